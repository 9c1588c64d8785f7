// Boards talking to the device table over a serial line: identity, message cutting, the
// bounded buffer, bad input and a board that goes away, and sends that find no board.

#include <QSerialPort>
#include <QTest>
#include <random>

#include "device_fixture.h"
#include "engine/engine_state.h"
#include "platform/twips.h"
#include "shell/network_globals.h"
#include "shell/tally_master_state.h"

namespace ty::test {
namespace {

class DeviceLine : public DeviceTest {
protected:
    frmArduinoUSB* w = nullptr;
    PtyBoard board;
    int16_t iRow = -1;

    void SetUp() override {
        DeviceTest::SetUp();
        gPlace_Main_Window(1); // a Marshal station: no board of any model serves it but the junction box
        w = gLoad();
        iRow = gPlug_In(w, board, "7583335393435");
    }

    // The number of identity requests the board has received.
    size_t giRequests() {
        const std::string& s = board.gsReceived();
        size_t n = 0;
        for (size_t p = s.find("[GET][EOD]\r\n"); p != std::string::npos; p = s.find("[GET][EOD]\r\n", p + 1))
            ++n;
        return n;
    }
};

TEST_F(DeviceLine, IdentityFillsTheRow) {
    board.gSend("[IDN]TKC:16:2:1:0[EOD]");
    ASSERT_TRUE(gbWait_Until([&] { return gsCell(w->lblModel[0]) == "TKC"; }));
    EXPECT_EQ(gsCell(w->lblHWrev[0]), "1602");
    EXPECT_EQ(gsCell(w->lblSerial[0]), "0001");
    EXPECT_EQ(gsCell(w->lblFirmWare[0]), "0000");
    EXPECT_EQ(w->chkPrimary[0], 1);
    // A console on a station without a Time Keeper window is in service but told nothing.
    EXPECT_TRUE(gbTKconsole_In_Service);
    EXPECT_EQ(w->miTKconsole_Row, 0);
    gProcess_Events();
    EXPECT_EQ(board.gsReceived(), "");

    PtyBoard jury;
    const int16_t r = gPlug_In(w, jury, "JURY");
    jury.gSend("[IDN]JBX:1:0:27:3[EOD]");
    ASSERT_TRUE(gbWait_Until([&] { return gsCell(w->lblModel[size_t(r)]) == "JBX"; }));
    EXPECT_EQ(gsCell(w->lblHWrev[size_t(r)]), "0100");
    EXPECT_EQ(gsCell(w->lblSerial[size_t(r)]), "0027");
    EXPECT_EQ(gsCell(w->lblFirmWare[size_t(r)]), "0003");
    // A jury box anywhere but on the Jury station stays out of service.
    EXPECT_EQ(w->miJuryBox_Row, -1);
    w->show();
    gSave_Picture(w, "usb_table_identified");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceLine, MessagesAreCutWhereverTheReadsFall) {
    board.gSend("[ACT][EOD][ACT][EOD]");
    ASSERT_TRUE(gbWait_Until([&] { return giRequests() == 2; }));
    // The station cuts each read as it arrives: once the read text sits in the row's buffer, it
    // has been handled.
    board.gSend("[AC");
    ASSERT_TRUE(gbWait_Until([&] { return w->lblComData[0] == "[AC"; }));
    EXPECT_EQ(giRequests(), 2u);
    board.gSend("T][E");
    ASSERT_TRUE(gbWait_Until([&] { return w->lblComData[0] == "[ACT][E"; }));
    EXPECT_EQ(giRequests(), 2u);
    board.gSend("OD]\r\n[ACT][EOD]no tag[EOD][act][EOD][ACT]");
    ASSERT_TRUE(gbWait_Until([&] { return w->lblComData[0] == "[ACT]"; }));
    EXPECT_EQ(giRequests(), 4u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceLine, AnIdentityThatOverflowsStopsTheBufferUntilTheNextReception) {
    board.gSend("[IDN]RJB:1:0:5:5[EOD]");
    ASSERT_TRUE(gbWait_Until([&] { return gsCell(w->lblModel[0]) == "RJB"; }));
    board.gClear();
    board.gSend("[IDN]TKC:99999:0:1:1[EOD][ACT][EOD]");
    ASSERT_TRUE(gbWait_Until([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].sTitle.toStdString(), "ERROR in procedure frmArduinoUSB mProcess_Com_Data");
    EXPECT_EQ(boxes[0].sText.toStdString(), "Error number 6: Overflow");
    EXPECT_EQ(gsCell(w->lblModel[0]), "RJB");
    EXPECT_EQ(gsCell(w->lblHWrev[0]), "0100");
    // Nothing but a reception can show that the buffer is not taken up again before it, so a
    // short wait stands in.
    QTest::qWait(50);
    EXPECT_EQ(giRequests(), 0u);
    EXPECT_EQ(w->lblComData[0], "[ACT][EOD]");
    board.gSend("\r\n");
    EXPECT_TRUE(gbWait_Until([&] { return giRequests() == 1; }));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(DeviceLine, GarbageAndEndlessTextNeitherCrashNorHang) {
    std::mt19937 rng(7);
    std::string sJunk(200000, '\0');
    for (char& c : sJunk)
        c = char(rng() & 0xFF);
    // No "[EOD]" may appear by chance: that would be a message.
    for (size_t p = sJunk.find("[EOD]"); p != std::string::npos; p = sJunk.find("[EOD]"))
        sJunk[p] = 'x';
    // The junk ends as one message of its own, which names no tag; the next one is heard. The
    // buffer stays bounded all the while.
    board.gSend(sJunk);
    board.gSend(std::string(100000, '['));
    board.gSend("[EOD][ACT][EOD]");
    size_t iLongest = 0;
    EXPECT_TRUE(gbWait_Until([&] {
        iLongest = std::max(iLongest, w->lblComData[0].size());
        return giRequests() == 1;
    }));
    EXPECT_LE(iLongest, size_t(4096));
    // Many small messages with odd tags and payloads.
    std::string sMany;
    for (int i = 0; i < 2000; ++i)
        sMany += "[Z" + std::to_string(i % 10) + "]" + std::string(size_t(i % 50), ':') + "[EOD]";
    board.gSend(sMany + "[ACT][EOD]");
    EXPECT_TRUE(gbWait_Until([&] { return giRequests() == 2; }));
    EXPECT_TRUE(boxes.empty());
}

// However the line's going away is told: its reads fail (a resource error), or they find an end
// of file, which the serial port tells as a read error, or as either, depending on an error
// number it reads that no call set; the read error then comes again on every turn of the loop.
class BoardGone : public DeviceLine, public ::testing::WithParamInterface<bool> {};

TEST_P(BoardGone, ClosesItsPort) {
    if (GetParam())
        emit w->comUSB[0]->errorOccurred(QSerialPort::ReadError);
    else
        board.gUnplug();
    ASSERT_TRUE(gbWait_Until([&] { return !w->comUSB[0]->isOpen(); }));
    board.gUnplug();
    gUnlist("7583335393435");
    w->gPurge_USB_Device();
    w->tmrCom_Check_Timer();
    EXPECT_EQ(gsCell(w->lblArduinoSerial[0]), "");
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(UnpluggedOrReadError, BoardGone, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ReadError" : "Unplugged"; });

TEST_F(DeviceLine, SendsWithoutABoardInServiceWriteNothing) {
    w->gSend_to_TKconsole("[ENA]");
    w->gSend_to_JuryBox("[FLS]");
    w->gSend_to_RefereeJunctionBox("[T90]");
    // A board in service whose port has closed.
    board.gSend("[IDN]TKC:1:0:1:1[EOD]");
    ASSERT_TRUE(gbWait_Until([&] { return w->miTKconsole_Row == 0; }));
    w->comUSB[0]->close();
    w->gSend_to_TKconsole("[FLS]");
    ASSERT_TRUE(board.gbWait_Written());
    EXPECT_EQ(board.gsReceived(), "");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceLine, AnIdentityRequestToAClosedPortIsReported) {
    w->comUSB[0]->close();
    w->mRequest_Device_ID(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].sTitle.toStdString(), "ERROR in procedure frmArduinoUSB mRequest_Device_ID");
}

} // namespace
} // namespace ty::test
