// The device table: its rows and ports, the scan at load, the arrivals and removals, the
// two-second pass, closing and unloading.

#include <QTest>

#include "device_fixture.h"
#include "devices/com_ports.h"
#include "platform/twips.h"

namespace ty::test {
namespace {

using Kind = DeviceNotification::Kind;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DeviceTable : public DeviceTest {};

double gdInner_Height(QWidget* w) {
    return gInner_Twips(w).height();
}

// The table loads hidden and keeps one blank row even without a board. With nothing queued and no
// removal pending, the timer has no reason to run.
TEST_F(DeviceTable, EmptyTableShowsTheHeaderAndOneEmptyRow) {
    gPlace_Main_Window(1);
    frmArduinoUSB* w = gLoad();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle().toStdString(), "USB Device Table");
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(w->giRow_Count(), 1);
    std::vector<std::string> captions;
    for (QLabel* l : {w->lblVIDTitle, w->lblPIDTitle, w->lblArduinoSerialTitle, w->lblModelTitle,
                      w->lblHWrevTitle, w->lblSerialTitle, w->lblFirmWareTitle, w->lblComTitle})
        captions.push_back(gsCell(l));
    EXPECT_EQ(captions, (std::vector<std::string>{"VID", "PID", "Arduino Serial Number", "Model #", "HW Rev.",
                                                  "Serial #", "Firmware", "COM"}));
    EXPECT_TRUE(w->lblVIDTitle->font().underline());
    EXPECT_EQ(gsCell(w->lblArduinoSerial[0]), "");
    EXPECT_EQ(gsCell(w->lblNewDeviceTitle), "New Device Queue");
    EXPECT_FALSE(w->tmrCom_Check->isActive());
    // The value -1 means that no row holds such a board.
    EXPECT_EQ(w->miTKconsole_Row, -1);
    EXPECT_EQ(w->miRJB_Waiting_Row, -1);
    EXPECT_TRUE(w->gbListening_for_Devices());
    EXPECT_TRUE(boxes.empty());
    gShow_USB_Devices();
    EXPECT_TRUE(w->isVisible());
    gSave_Picture(w, "usb_table_empty");
}

// The scan at load fills the queue but opens nothing. Each tick then takes one board from the
// front, so two boards need two ticks.
TEST_F(DeviceTable, ScanQueuesOnlyTheBoardsAndTheFirstTickOpensTheFirst) {
    PtyBoard uno, clone, other, mega;
    gList(uno, "7583335393435");
    gList(clone, "8543", "2A03", "0043");
    // This one fails on the product id, and the next on the lower case of its vendor id.
    gList(other, "A1", "2341", "0042");
    gList(mega, "B2", "2a03", "0043");
    SerialPortEntry plain; // a built-in port: no USB ids
    plain.sSystem_Location = "/dev/ttyS0";
    ports.push_back(plain);
    gPlace_Main_Window(1);
    frmArduinoUSB* w = gLoad();
    ASSERT_EQ(w->lstNewDeviceQueue->count(), 2);
    EXPECT_EQ(w->lstNewDeviceQueue->item(0)->text().toStdString(), "7583335393435");
    EXPECT_EQ(w->lstNewDeviceQueue->item(1)->text().toStdString(), "8543");
    // The vendor ids lie in a list beside the queue, in the same order, and must grow and shrink
    // together with it.
    EXPECT_EQ(w->lstVID, (std::vector<std::string>{"2341", "2A03"}));
    EXPECT_TRUE(w->tmrCom_Check->isActive());
    EXPECT_EQ(w->tmrCom_Check->interval(), 2000);

    // The tests call the tick directly, so they need not wait two seconds for the timer.
    w->tmrCom_Check_Timer();
    EXPECT_TRUE(uno.gbWait_for("[GET][EOD]\r\n"));
    EXPECT_EQ(uno.gsReceived(), "[GET][EOD]\r\n");
    EXPECT_EQ(gsCell(w->lblVID[0]), "2341");
    EXPECT_EQ(gsCell(w->lblPID[0]), "0043");
    EXPECT_EQ(gsCell(w->lblArduinoSerial[0]), "7583335393435");
    EXPECT_EQ(gsCell(w->lblCom[0]), std::to_string(giCom_Port_Number(uno.sPort())));
    // Cutting five characters removes "/dev/", since Qt names the port without it.
    EXPECT_EQ(w->comUSB[0]->portName().toStdString(), uno.sPort().substr(5)); // the port itself
    EXPECT_EQ(w->comUSB[0]->baudRate(), 9600);
    EXPECT_EQ(w->comUSB[0]->dataBits(), QSerialPort::Data8);
    EXPECT_EQ(w->comUSB[0]->parity(), QSerialPort::NoParity);
    EXPECT_EQ(w->comUSB[0]->stopBits(), QSerialPort::OneStop);
    EXPECT_EQ(w->lstNewDeviceQueue->count(), 1);
    // One board is still queued, so the timer has to go on.
    EXPECT_TRUE(w->tmrCom_Check->isActive());

    w->tmrCom_Check_Timer();
    EXPECT_TRUE(clone.gbWait_for("[GET][EOD]\r\n"));
    EXPECT_EQ(w->giRow_Count(), 2);
    EXPECT_EQ(gsCell(w->lblVID[1]), "2A03");
    // The queue is empty and no removal is pending, so the timer stops.
    EXPECT_FALSE(w->tmrCom_Check->isActive());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceTable, RowsGrowTheWindowAndShrinkItFromTheBottom) {
    gPlace_Main_Window(1);
    frmArduinoUSB* w = gLoad();
    const double dHeight0 = gdInner_Height(w);
    // One row takes the height of a label plus the gap below it; the window should grow by this
    // much for each row added.
    const double dPitch =
        gTwips_Geometry(w->lblArduinoSerial[0]).height() + gTwips_Geometry(w->lblGap).height();
    PtyBoard a, b, c;
    gPlug_In(w, a, "A");
    // The first board fills the blank row 0, so three boards make three rows and the window grows
    // by two pitches, not three.
    EXPECT_EQ(w->giRow_Count(), 1);
    gPlug_In(w, b, "B");
    gPlug_In(w, c, "C");
    ASSERT_EQ(w->giRow_Count(), 3);
    // The tolerance, in twips, leaves room for rounding to whole pixels.
    EXPECT_NEAR(gdInner_Height(w), dHeight0 + 2 * dPitch, 30);
    const QRectF r1 = gTwips_Geometry(w->lblArduinoSerial[1]);
    const QRectF r2 = gTwips_Geometry(w->lblArduinoSerial[2]);
    EXPECT_NEAR(r2.top() - r1.top(), dPitch, 30);
    EXPECT_GT(gTwips_Geometry(w->lblNewDeviceTitle).top(), r2.top());
    w->show();
    gSave_Picture(w, "usb_table_three_rows");

    // The middle board goes: its row stays, blank.
    gUnlist("B");
    // A removal does not say which board went. This call counts one, and the tick finds the row by
    // looking for serial numbers that are no longer listed.
    w->gPurge_USB_Device();
    w->tmrCom_Check_Timer();
    // Rows leave from the bottom only, so a blank row above a used one stays and the boards below
    // it keep their row numbers.
    EXPECT_EQ(w->giRow_Count(), 3);
    EXPECT_EQ(gsCell(w->lblArduinoSerial[1]), "");
    EXPECT_FALSE(w->comUSB[1]->isOpen());
    EXPECT_EQ(w->miRemovals_Pending, 0);
    EXPECT_FALSE(w->tmrCom_Check->isActive());

    // The next board takes the blank row.
    PtyBoard d;
    EXPECT_EQ(gPlug_In(w, d, "D"), 1);

    // The last two go: both rows leave, down to row 0.
    gUnlist("C");
    gUnlist("D");
    // Two boards went, so two removals are counted; a single tick settles both.
    w->gPurge_USB_Device();
    w->gPurge_USB_Device();
    w->tmrCom_Check_Timer();
    // D was in row 1 and C in row 2, so nothing in use is left below row 0 and the window returns
    // to its first height.
    EXPECT_EQ(w->giRow_Count(), 1);
    EXPECT_EQ(gsCell(w->lblArduinoSerial[0]), "A");
    EXPECT_NEAR(gdInner_Height(w), dHeight0, 30);

    // Row 0 stays even when its board goes.
    gUnlist("A");
    w->gPurge_USB_Device();
    w->tmrCom_Check_Timer();
    EXPECT_EQ(w->giRow_Count(), 1);
    EXPECT_EQ(gsCell(w->lblArduinoSerial[0]), "");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceTable, ABoardQueuedTwiceOpensOnce) {
    gPlace_Main_Window(1);
    frmArduinoUSB* w = gLoad();
    PtyBoard a;
    gPlug_In(w, a, "A");
    // The unfinished text shows later whether the second opening emptied the row's buffer.
    a.gSend("[IDN]TK"); // a partial message in the buffer
    ASSERT_TRUE(gbWait_Until([&] { return !w->lblComData[0].empty(); }));
    w->gAdd_New_USB_Device("2341", "0043", "A");
    w->tmrCom_Check_Timer();
    EXPECT_EQ(w->giRow_Count(), 1);
    EXPECT_EQ(w->lstNewDeviceQueue->count(), 0);
    // The row is found by its serial number and used again: its buffer is emptied, and the port
    // stays open.
    EXPECT_EQ(w->lblComData[0], "");
    EXPECT_TRUE(w->comUSB[0]->isOpen());
    gProcess_Events();
    // No second "[GET]" was written, so the board was not opened anew.
    EXPECT_EQ(a.gsReceived(), "");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceTable, AQueuedBoardGoneBeforeItsTickIsDropped) {
    gPlace_Main_Window(1);
    frmArduinoUSB* w = gLoad();
    // Queued but never listed, like a board pulled out before its turn. That is an ordinary event,
    // so no message box appears.
    w->gAdd_New_USB_Device("2341", "0043", "NOT-THERE");
    w->tmrCom_Check_Timer();
    EXPECT_EQ(w->lstNewDeviceQueue->count(), 0);
    EXPECT_EQ(gsCell(w->lblArduinoSerial[0]), "");
    EXPECT_FALSE(w->tmrCom_Check->isActive());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceTable, APortThatWillNotOpenIsReportedAndDropped) {
    gPlace_Main_Window(1);
    frmArduinoUSB* w = gLoad();
    SerialPortEntry e;
    // The path is listed with valid ids but does not open, so unlike a board that has gone this
    // gives an error box.
    e.sSystem_Location = "/dev/ttyACM97";
    e.sVendor_ID = "2341";
    e.sProduct_ID = "0043";
    e.sSerial_Number = "GHOST";
    ports.push_back(e);
    w->gAdd_New_USB_Device("2341", "0043", "GHOST");
    w->tmrCom_Check_Timer();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].sTitle.toStdString(), "ERROR in procedure frmArduinoUSB mbConfigure_Com_Port");
    // The entry leaves the queue after the failure, so the next ticks do not report it again.
    EXPECT_EQ(w->lstNewDeviceQueue->count(), 0);
    EXPECT_EQ(gsCell(w->lblCom[0]), "");
}

TEST_F(DeviceTable, ArrivalsAndRemovalsFromTheSystem) {
    gPlace_Main_Window(1);
    frmArduinoUSB* w = gLoad();
    auto arrival = [](std::string v, std::string p, std::string s) {
        DeviceNotification n;
        n.kind = Kind::Arrival;
        n.sVendor_ID = v;
        n.sProduct_ID = p;
        n.sSerial_Number = s;
        return n;
    };
    w->gDevice_Notification(arrival("2341", "0043", "S1"));
    w->gDevice_Notification(arrival("2A03", "0043", "S2"));
    // Without a serial number the board could not be found in the port list later, so it is not
    // queued.
    w->gDevice_Notification(arrival("2341", "0043", ""));   // no serial number
    w->gDevice_Notification(arrival("2341", "0001", "S3")); // another product
    w->gDevice_Notification(arrival("1A86", "7523", "S4")); // another maker
    ASSERT_EQ(w->lstNewDeviceQueue->count(), 2);
    EXPECT_EQ(w->lstNewDeviceQueue->item(1)->text().toStdString(), "S2");
    EXPECT_EQ(w->lstPID, (std::vector<std::string>{"0043", "0043"}));
    DeviceNotification removal;
    removal.kind = Kind::Removal;
    // The notice carries no ids; it raises the count and keeps the timer running until a tick
    // finds what has gone.
    w->gDevice_Notification(removal);
    EXPECT_EQ(w->miRemovals_Pending, 1);
    EXPECT_TRUE(w->tmrCom_Check->isActive());
}

TEST_F(DeviceTable, RemovalPassDropsGoneQueueEntriesFromTheFront) {
    gPlace_Main_Window(1);
    frmArduinoUSB* w = gLoad();
    PtyBoard present;
    gList(present, "HERE");
    w->gAdd_New_USB_Device("2341", "0043", "GONE1");
    w->gAdd_New_USB_Device("2341", "0043", "GONE2");
    w->gAdd_New_USB_Device("2341", "0043", "HERE");
    w->gAdd_New_USB_Device("2341", "0043", "GONE3");
    // Three removals are counted for the three boards that are not listed.
    w->gPurge_USB_Device();
    w->gPurge_USB_Device();
    w->gPurge_USB_Device();
    w->tmrCom_Check_Timer();
    // The tick's own entry (GONE1) had no port; the walk then drops GONE2 and stops at HERE.
    ASSERT_EQ(w->lstNewDeviceQueue->count(), 2);
    EXPECT_EQ(w->lstNewDeviceQueue->item(0)->text().toStdString(), "HERE");
    // Dropping GONE1 as the tick's own entry uses up no removal, while dropping GONE2 uses one, so
    // three become two.
    EXPECT_EQ(w->miRemovals_Pending, 2);
    w->tmrCom_Check_Timer();
    EXPECT_TRUE(present.gbWait_for("[GET]"));
    // With HERE opened, GONE3 is at the front and goes.
    EXPECT_EQ(w->lstNewDeviceQueue->count(), 0);
    // GONE3 uses one more. The last removal finds nothing to match and stays pending.
    EXPECT_EQ(w->miRemovals_Pending, 1);
    EXPECT_EQ(w->lstVID.size(), 0u);
}

TEST_F(DeviceTable, RemovalOfAnotherDeviceKeepsTheTimerLooking) {
    gPlace_Main_Window(1);
    frmArduinoUSB* w = gLoad();
    PtyBoard a;
    gPlug_In(w, a, "A");
    // A is still listed, so this removal must belong to some other device.
    w->gPurge_USB_Device();
    w->tmrCom_Check_Timer();
    // The count stays at one, because the notice may arrive before the port list has changed; the
    // timer goes on looking.
    EXPECT_EQ(w->miRemovals_Pending, 1);
    EXPECT_TRUE(w->tmrCom_Check->isActive());
    EXPECT_EQ(gsCell(w->lblArduinoSerial[0]), "A");
    gUnlist("A");
    // No new notice is needed: the removal still pending is matched to A as soon as A is off the
    // list.
    w->tmrCom_Check_Timer();
    EXPECT_EQ(w->miRemovals_Pending, 0);
    EXPECT_FALSE(w->tmrCom_Check->isActive());
    EXPECT_EQ(gsCell(w->lblArduinoSerial[0]), "");
}

TEST_F(DeviceTable, ABusyPassIsSkippedButKeepsTheTimer) {
    gPlace_Main_Window(1);
    frmArduinoUSB* w = gLoad();
    w->gAdd_New_USB_Device("2341", "0043", "X");
    // Set by hand to act as a pass still at work, as when a tick arrives while an earlier one is
    // running events.
    w->mbCom_Check_Busy = true;
    w->tmrCom_Check_Timer();
    // The skipped tick leaves the queue as it was, and the running timer brings the next try.
    EXPECT_EQ(w->lstNewDeviceQueue->count(), 1);
    EXPECT_TRUE(w->tmrCom_Check->isActive());
    w->mbCom_Check_Busy = false;
    w->tmrCom_Check_Timer();
    EXPECT_EQ(w->lstNewDeviceQueue->count(), 0);
    EXPECT_FALSE(w->tmrCom_Check->isActive());
}

TEST_F(DeviceTable, TheTimerOpensABoardOnItsOwn) {
    PtyBoard a;
    gList(a, "A");
    gPlace_Main_Window(1);
    frmArduinoUSB* w = gLoad();
    // Here the real timer does the work. Its period is two seconds, so five seconds leave room for
    // a late tick.
    EXPECT_TRUE(a.gbWait_for("[GET][EOD]\r\n", 5000));
    EXPECT_EQ(gsCell(w->lblArduinoSerial[0]), "A");
    EXPECT_TRUE(gbWait_Until([&] { return !w->tmrCom_Check->isActive(); }, 5000));
}

TEST_F(DeviceTable, CloseBoxHidesAndTheBoardsStay) {
    gPlace_Main_Window(1);
    frmArduinoUSB* w = gLoad();
    PtyBoard a;
    gPlug_In(w, a, "A");
    gShow_USB_Devices();
    ASSERT_TRUE(w->isVisible());
    // Closing must not unload the window, because the open ports and the rows belong to it.
    w->close();
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(gfrmArduinoUSB_If_Loaded(), w);
    EXPECT_TRUE(w->comUSB[0]->isOpen());
    gShow_USB_Devices();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(gsCell(w->lblArduinoSerial[0]), "A");
}

TEST_F(DeviceTable, ShowingItLoadsItWhenNeeded) {
    gPlace_Main_Window(9);
    EXPECT_EQ(gfrmArduinoUSB_If_Loaded(), nullptr);
    gShow_USB_Devices();
    frmArduinoUSB* w = gfrmArduinoUSB_If_Loaded();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    gUnload_USB_Device_Window();
    // The window goes when its deferred deletion runs, so the events are processed before looking
    // again.
    gProcess_Events();
    EXPECT_EQ(gfrmArduinoUSB_If_Loaded(), nullptr);
    gUnload_USB_Device_Window(); // not loaded: nothing
}

TEST_F(DeviceTable, ResizingScalesEveryRow) {
    gPlace_Main_Window(1);
    frmArduinoUSB* w = gLoad();
    PtyBoard a, b;
    gPlug_In(w, a, "A");
    gPlug_In(w, b, "B");
    w->show();
    ASSERT_GE(w->giRow_Count(), 2);
    // Row 1 was added after loading, so this also checks that rows made later take part in the
    // scaling.
    const QRectF before = gTwips_Geometry(w->lblArduinoSerial[1]);
    const QSizeF inner = gInner_Twips(w);
    gSet_Inner_Twips(w, QSizeF(inner.width() * 1.5, inner.height() * 1.5));
    gProcess_Events();
    const QRectF after = gTwips_Geometry(w->lblArduinoSerial[1]);
    // Position and width both grow by half; the tolerance is wider than above, as the rounding
    // grows too.
    EXPECT_NEAR(after.top(), before.top() * 1.5, 45);
    EXPECT_NEAR(after.width(), before.width() * 1.5, 45);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace ty::test
