// The Online Referee System link on the master: the port list, settings, connecting and
// disconnecting, and reports turned into the referees' decisions, over a serial line.

#include <QTest>

#include "device_fixture.h"
#include "devices/com_ports.h"
#include "devices/frm_serial.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"

namespace ty::test {
namespace {

// Runs the station as the master, task 0, with one plain serial port in its list. The line
// outlives TearDown, so it is still open while the windows unload.
class SerialLink : public DeviceTest {
protected:
    PtyBoard referee_system;

    void SetUp() override {
        // The base must come first, since it resets the globals that the main window then sets.
        DeviceTest::SetUp();
        gPlace_Main_Window(0);
        gList(referee_system, "", "", ""); // a plain serial port: no USB ids
    }
    int16_t giPort() { return giCom_Port_Number(referee_system.sPort()); }
    static std::vector<std::string> gsOptions(const frmSerial& w) {
        std::vector<std::string> out;
        // Looks at the button's own hidden state, which can be read even while the window itself
        // is not shown.
        for (const QRadioButton* o : w.optCom)
            out.push_back(o->text().toStdString() + (o->isHidden() ? " (hidden)" : ""));
        return out;
    }
    // Connects as a user would, by choosing the port and pressing the button. The checks are of
    // the kind that lets the function go on, because it has to return a reference.
    frmSerial& gConnected() {
        frmSerial& w = gfrmSerial();
        w.gActivate();
        const int i = w.miComPortIndex(giPort());
        EXPECT_GE(i, 0);
        QTest::mouseClick(w.optCom[size_t(i)], Qt::LeftButton);
        QTest::mouseClick(w.cmdConnect, Qt::LeftButton);
        EXPECT_TRUE(gSerial_Interface.bConnected);
        return w;
    }
};

TEST_F(SerialLink, OffersTheFreePortsAndConnectsTheChosenOne) {
    PtyBoard other;
    gList(other, "", "", "");
    SerialPortEntry absent; // listed, but cannot be opened
    // This port is in the list but must not be offered, so two options are expected and not three.
    absent.sSystem_Location = "/dev/ttyACM96";
    ports.push_back(absent);
    frmSerial& w = gfrmSerial();
    ASSERT_TRUE(gTLY_Hooks.gActivate_Serial);
    gTLY_Hooks.gActivate_Serial(); // the master menu's "Online Referee System"
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle().toStdString(), "Serial Port");
    EXPECT_EQ(w.lblTitle->text().toStdString(), "Comm Port for Online Referee Interface");
    EXPECT_EQ(glBack_Color(w.lblTitle), 0xC0FFFF);
    EXPECT_EQ(w.txtSettings->text().toStdString(), "9600,n,8,1");
    // The option shows the station's port number and the device name without "/dev/", in the form
    // "Com12 (pts/3)".
    const std::string sFirst =
        "Com" + std::to_string(giPort()) + " (" + referee_system.sPort().substr(5) + ")";
    const std::string sSecond =
        "Com" + std::to_string(giCom_Port_Number(other.sPort())) + " (" + other.sPort().substr(5) + ")";
    EXPECT_EQ(gsOptions(w), (std::vector<std::string>{sFirst, sSecond}));
    // Neither button shows before a port is chosen, as there is nothing yet to connect.
    EXPECT_FALSE(w.cmdConnect->isVisible());
    EXPECT_FALSE(w.cmdDisconnect->isVisible());
    gSave_Picture(&w, "serial_ports");

    QTest::mouseClick(w.optCom[0], Qt::LeftButton);
    EXPECT_EQ(gSerial_Interface.iCom_Port, giPort());
    EXPECT_TRUE(w.cmdConnect->isVisible());
    QTest::mouseClick(w.cmdConnect, Qt::LeftButton);
    EXPECT_TRUE(gSerial_Interface.bConnected);
    EXPECT_TRUE(w.comSerial->isOpen());
    EXPECT_EQ(w.comSerial->baudRate(), 9600);
    EXPECT_FALSE(w.cmdConnect->isVisible());
    EXPECT_TRUE(w.cmdDisconnect->isVisible());
    // While connected, the other port cannot be chosen and the settings cannot be changed, so the
    // screen keeps matching the open line.
    EXPECT_EQ(gsOptions(w), (std::vector<std::string>{sFirst, sSecond + " (hidden)"}));
    EXPECT_FALSE(w.txtSettings->isEnabled());
    gSave_Picture(&w, "serial_connected");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SerialLink, WithNoFreePortOnlyABareOption) {
    ports.clear();
    frmSerial& w = gfrmSerial();
    w.gActivate();
    // One option always remains, here without a number because no port stands behind it.
    EXPECT_EQ(gsOptions(w), (std::vector<std::string>{"Com"}));
    EXPECT_FALSE(w.cmdConnect->isVisible());
}

TEST_F(SerialLink, SettingsAreCheckedWhenTheBoxIsLeft) {
    frmSerial& w = gfrmSerial();
    w.gActivate();
    // This text is refused as a whole, not corrected in parts, and the box returns to 9600,n,8,1.
    w.txtSettings->setText("19200,E,8,1");
    w.txtSettings_LostFocus();
    EXPECT_EQ(w.txtSettings->text().toStdString(), "9600,n,8,1");
    EXPECT_EQ(gsSerial_Settings, "9600,n,8,1");
    // Spaces around the text are removed and the parity letter becomes lower case before it is
    // stored.
    w.txtSettings->setText("  4800,N,7,2 ");
    w.txtSettings_LostFocus();
    EXPECT_EQ(w.txtSettings->text().toStdString(), "4800,n,7,2");
    EXPECT_EQ(gsSerial_Settings, "4800,n,7,2");
    gConnected();
    // The stored text takes effect when the port is opened: 4800 baud, 7 data bits and 2 stop
    // bits.
    EXPECT_EQ(w.comSerial->baudRate(), 4800);
    EXPECT_EQ(w.comSerial->dataBits(), QSerialPort::Data7);
    EXPECT_EQ(w.comSerial->stopBits(), QSerialPort::TwoStop);
}

TEST_F(SerialLink, ReportsBecomeTheRefereesDecisions) {
    gConnected();
    // A report is "1L" and one sign for each of the three referees. A plus is stored as 1 and a
    // minus as 2, so "+-+" becomes 1, 2, 1.
    referee_system.gSend("1L+-+");
    ASSERT_TRUE(gbWait_Until([] { return gbAll_Decisions_In; }));
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{1, 2, 1}));
    // With no junction box anywhere the decisions show after a tenth of a second.
    EXPECT_EQ(gfrmTimers().tmrReferee_Decision_Delay->interval(), 100);
}

TEST_F(SerialLink, EachReadStandsAlone) {
    gConnected();
    // A sign other than plus or minus counts as no decision, so "+x-" gives 1, 0, 2.
    referee_system.gSend("1L+x-");
    ASSERT_TRUE(gbWait_Until([] { return giReferee_Decision[2] == 2; }));
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{1, 0, 2}));
    // The missing signs are read as no decision and replace the earlier values, so the third
    // referee goes from 2 back to 0.
    referee_system.gSend("1L+");
    ASSERT_TRUE(gbWait_Until([] { return giReferee_Decision[2] == 0; }));
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{1, 0, 0}));
    // The referee system answers nothing and every read is taken alone, so anything sent behind
    // the fragment could join its read: short waits stand in for a sentinel.
    QTest::qWait(50);
    // Had the fragment been kept, this would complete it to "1L+-+" and give 1, 2, 1. On its own
    // it has no "1L" and changes nothing.
    referee_system.gSend("-+");
    QTest::qWait(100);
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{1, 0, 0}));
    EXPECT_FALSE(gbAll_Decisions_In);
}

TEST_F(SerialLink, ReportsAreDroppedWhileAJunctionBoxServes) {
    gConnected();
    // Nothing comes back on this line and nothing is heard while reports are dropped: short
    // waits stand in for a sentinel.
    for (bool* flag : {&gbRJB_Enabled, &gbRJB_Network_Enabled}) {
        *flag = true;
        // Three plus signs would turn all the decisions to 1, so the zeros show that the report
        // was not used.
        referee_system.gSend("1L+++");
        QTest::qWait(100);
        EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{0, 0, 0}));
        *flag = false;
    }
    // And on a station that no longer runs the master.
    giMy_Task = 1;
    referee_system.gSend("1L+++");
    QTest::qWait(100);
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{0, 0, 0}));
}

TEST_F(SerialLink, GarbageNeverHurts) {
    gConnected();
    std::string sJunk;
    for (int i = 0; i < 300000; ++i)
        sJunk += char((i * 7919) & 0xFF);
    // A report behind the junk is heard: the junk, which never holds "1L", has been read by then.
    referee_system.gSend(sJunk);
    referee_system.gSend("1L+-+");
    ASSERT_TRUE(gbWait_Until([] { return gbAll_Decisions_In; }));
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{1, 2, 1}));
    EXPECT_TRUE(gSerial_Interface.bConnected);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SerialLink, DisconnectKeepsThePortAndActivationReconnectsIt) {
    frmSerial& w = gConnected();
    const int16_t iPort = gSerial_Interface.iCom_Port;
    QTest::mouseClick(w.cmdDisconnect, Qt::LeftButton);
    EXPECT_FALSE(gSerial_Interface.bConnected);
    EXPECT_FALSE(w.comSerial->isOpen());
    // The port number is kept, and it is what lets the next activation connect without a new
    // choice.
    EXPECT_EQ(gSerial_Interface.iCom_Port, iPort);
    EXPECT_TRUE(w.cmdConnect->isVisible());
    EXPECT_TRUE(w.txtSettings->isEnabled());
    w.hide();
    // With a port remembered, activation connects at once and leaves the window hidden; without
    // one it shows the window for a choice.
    w.gActivate();
    EXPECT_TRUE(gSerial_Interface.bConnected);
    EXPECT_TRUE(w.isHidden());
}

TEST_F(SerialLink, ClosingWhileDisconnectedForgetsThePort) {
    frmSerial& w = gfrmSerial();
    w.gActivate();
    QTest::mouseClick(w.optCom[0], Qt::LeftButton);
    ASSERT_GT(gSerial_Interface.iCom_Port, 0);
    w.close();
    EXPECT_TRUE(w.isHidden());
    // A port that was chosen but never connected is dropped, so the next activation does not open
    // it unasked.
    EXPECT_EQ(gSerial_Interface.iCom_Port, 0);
    // Closing hides the window and keeps it loaded, so the reference w stays valid for the rest of
    // the test.
    EXPECT_EQ(gfrmSerial_If_Loaded(), &w);
    // Connected, a close only hides it.
    gConnected();
    w.close();
    EXPECT_TRUE(w.isHidden());
    EXPECT_TRUE(gSerial_Interface.bConnected);
    EXPECT_EQ(gSerial_Interface.iCom_Port, giPort());
}

TEST_F(SerialLink, TheSavedPortConnectsSilentlyAtMasterStart) {
    // Sets what a saved configuration would have put in place, then activates as the master does
    // at its start.
    gSerial_Interface.iCom_Port = giPort();
    gsSerial_Settings = "9600,n,8,1";
    gfrmSerial().gActivate();
    EXPECT_TRUE(gSerial_Interface.bConnected);
    EXPECT_TRUE(gfrmSerial().isHidden());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SerialLink, ASavedPortNoLongerThereIsForgottenSilently) {
    gSerial_Interface.iCom_Port = 299; // /dev/ttyACM98
    gfrmSerial().gActivate();
    // Setting the number to 0 keeps later activations from trying the missing port again. No box
    // appears, because nobody asked for this connection.
    EXPECT_EQ(gSerial_Interface.iCom_Port, 0);
    EXPECT_FALSE(gSerial_Interface.bConnected);
    EXPECT_TRUE(gfrmSerial().isHidden());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SerialLink, AFailedConnectIsReportedAndForgetsThePort) {
    frmSerial& w = gfrmSerial();
    w.gActivate();
    // Set directly, because a port that does not exist is not among the options to click.
    gSerial_Interface.iCom_Port = 298; // /dev/ttyACM97: not there
    // A connect asked for by the user reports its failure in a box, unlike the silent try with a
    // saved port.
    w.cmdConnect_Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].sTitle.toStdString(), "ERROR in procedure frmSerial: mConnect");
    EXPECT_TRUE(boxes[0].sText.startsWith("Error number 8002: "));
    EXPECT_TRUE(boxes[0].sText.endsWith("Cannot open comm port 298"));
    EXPECT_EQ(gSerial_Interface.iCom_Port, 0);
    EXPECT_FALSE(gSerial_Interface.bConnected);
    // With the port forgotten there is nothing to connect, so the button stays hidden until a new
    // choice is made.
    EXPECT_FALSE(w.cmdConnect->isVisible());
}

} // namespace
} // namespace ty::test
