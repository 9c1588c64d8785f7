/*
 * These tests drive the window in which a station chooses its Tally Master. Masters that are heard
 * enter through gAdd_TLY into three lists for name, address and remaining seconds, where one row
 * index stands for one master. Depending on the chosen mode, a matching master is picked and the
 * role starts after a delay, or the operator starts it at once with Accept or Connect. Timer
 * handlers are called by hand, so countdowns and delays take no real time.
 */
#include "network/frm_tly_address.h"

#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "client_fixture.h"
#include "engine/engine_state.h"
#include "network/network_status.h"
#include "shell/frm_admin.h"
#include "shell/network_globals.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"
#include "support/screenshots.h"

namespace ty {

namespace {

using test::ClientTest;

class ConnectWindow : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // This is the task number that started() expects to find in slot 0 after a successful
        // start.
        giMy_Task = 6;
    }
    // Tests that need a previous master set its globals before calling this, so that the labels
    // and OptPrevious reflect them on activation.
    frmTLYaddress& open() {
        frmTLYaddress& w = gfrmTLYaddress();
        w.gActivate(false);
        return w;
    }
    static std::vector<std::string> names(const QListWidget* list) {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i)
            out.push_back(list->item(i)->text().toStdString());
        return out;
    }
    // Binary mode keeps the \r\n line ends that one test searches for. If the file cannot be
    // opened the result is an empty string, and a search in it fails.
    std::string settings() const {
        std::ifstream in(gsAdmin_File, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A click on the option's button, where a click selects it.
    static void choose(QRadioButton* option) {
        // A radio button reacts only over its indicator and label, so the click goes near the left
        // edge; the centre of a wide button could miss both.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }
    // The station's role has started: its window stands in slot 0.
    static bool started() { return giTask_Numbers[0] == 6 && gTask_Windows[0] != nullptr; }
};

TEST_F(ConnectWindow, OpensWaitingWithThePreviousMaster) {
    gsTLY_Name_Previous = "TallyHost";
    gsTLY_IP_Previous = "10.200.0.1";
    frmTLYaddress& w = open();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Connect to Tally Master");
    EXPECT_EQ(w.lblPreviousName->text(), "tallyhost");
    EXPECT_EQ(w.lblPreviousIP->text(), "10.200.0.1");
    EXPECT_TRUE(w.OptSelected->isChecked());
    EXPECT_TRUE(w.OptPrevious->isEnabled());
    EXPECT_EQ(w.lblMessage->text(), "");
    EXPECT_FALSE(w.txtSpecific->isVisible());
    EXPECT_FALSE(w.cmdAcceptSpecific->isVisible());
    EXPECT_FALSE(w.cmdConnect->isVisible());
    EXPECT_FALSE(w.lstCountdown->isVisible());
    EXPECT_EQ(w.fraSelection->title(), "Connect to Which TallyMaster");
    EXPECT_EQ(w.OptPrevious->text(), "Previous When Available");
    EXPECT_TRUE(gbNetwork_Valid) << "the network check ran at activation";
    test::gSave_Screenshot(w, "frmTLYaddress");
}

// Without a stored address there is nothing to wait for, so the mode cannot be chosen.
TEST_F(ConnectWindow, PreviousModeIsOffWithoutAPreviousAddress) {
    frmTLYaddress& w = open();
    EXPECT_FALSE(w.OptPrevious->isEnabled());
}

TEST_F(ConnectWindow, AMasterIsListedOnceInLowerCaseAndRefreshedInPlace) {
    frmTLYaddress& w = open();
    w.gAdd_TLY("Alpha", "10.200.0.5", 10);
    w.gAdd_TLY("BRAVO", "10.200.0.6", 10);
    w.lstAvailable->setCurrentRow(1);
    EXPECT_TRUE(w.cmdConnect->isVisible());
    EXPECT_EQ(w.lstAvailableIP->currentRow(), 1) << "the row is selected in both lists";
    // One tick takes both rows from 10 to 9. When Bravo is heard again only its row returns to 10,
    // which separates a refresh from a new entry and leaves alpha ageing.
    w.tmrTLY_Remove_Timer();
    w.gAdd_TLY("Bravo", "10.200.0.6", 10);
    EXPECT_EQ(names(w.lstAvailable), (std::vector<std::string>{"alpha", "bravo"}));
    EXPECT_EQ(names(w.lstCountdown), (std::vector<std::string>{"9", "10"}));
    EXPECT_EQ(w.lstAvailable->currentRow(), 1);
    EXPECT_TRUE(w.tmrTLY_Remove->isActive());
}

// An address belongs to one row and so does a name. Charlie arrives on alpha's address, so alpha's
// row goes and charlie is added at the end. Bravo arrives with a new address and keeps its row,
// where only the address changes.
TEST_F(ConnectWindow, AnAddressTakenOverMovesTheNameToTheEndAKnownNameTakesTheNewAddress) {
    frmTLYaddress& w = open();
    w.gAdd_TLY("alpha", "10.200.0.5", 10);
    w.gAdd_TLY("bravo", "10.200.0.6", 10);
    w.gAdd_TLY("charlie", "10.200.0.5", 10);
    EXPECT_EQ(names(w.lstAvailable), (std::vector<std::string>{"bravo", "charlie"}));
    EXPECT_EQ(names(w.lstAvailableIP), (std::vector<std::string>{"10.200.0.6", "10.200.0.5"}));
    w.gAdd_TLY("bravo", "10.200.0.9", 10);
    EXPECT_EQ(names(w.lstAvailable), (std::vector<std::string>{"bravo", "charlie"}));
    EXPECT_EQ(names(w.lstAvailableIP), (std::vector<std::string>{"10.200.0.9", "10.200.0.5"}));
}

// The lists hold eight rows. The ninth master replaces the eighth, so m8 is gone, m9 stands last
// and all three lists keep equal length.
TEST_F(ConnectWindow, ANinthMasterTakesTheLastPlace) {
    frmTLYaddress& w = open();
    for (int i = 1; i <= 9; ++i)
        w.gAdd_TLY("m" + std::to_string(i), "10.200.0." + std::to_string(10 + i), 10);
    EXPECT_EQ(names(w.lstAvailable),
              (std::vector<std::string>{"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m9"}));
    EXPECT_EQ(w.lstAvailableIP->count(), 8);
    EXPECT_EQ(w.lstCountdown->count(), 8);
}

// Alpha has used one tick when bravo arrives with 10. Nine more ticks take alpha to 0 and remove
// it, while bravo stands at 1 and moves from row 1 to row 0. The selection is cleared although it
// was on bravo, so the operator has to select again.
TEST_F(ConnectWindow, ASilentMasterLeavesAfterTenSecondsAndTheSelectionGoesWithAnyExpiry) {
    frmTLYaddress& w = open();
    w.gAdd_TLY("alpha", "10.200.0.5", 10);
    w.tmrTLY_Remove_Timer();
    w.gAdd_TLY("bravo", "10.200.0.6", 10);
    w.lstAvailable->setCurrentRow(1);
    for (int i = 0; i < 9; ++i)
        w.tmrTLY_Remove_Timer();
    EXPECT_EQ(names(w.lstAvailable), (std::vector<std::string>{"bravo"}));
    EXPECT_EQ(w.lstAvailable->currentRow(), -1);
    EXPECT_EQ(w.lstAvailableIP->currentRow(), -1);
    EXPECT_TRUE(w.cmdConnect->isVisible()) << "rows remain";
    w.tmrTLY_Remove_Timer();
    EXPECT_EQ(w.lstAvailable->count(), 0);
    EXPECT_FALSE(w.cmdConnect->isVisible());
    EXPECT_FALSE(w.tmrTLY_Remove->isActive());
    // With the list empty and no row selected, a click that still reaches the button must not
    // start the role.
    QTest::mouseClick(w.cmdConnect, Qt::LeftButton);
    EXPECT_FALSE(started());
}

TEST_F(ConnectWindow, FirstAvailableWaitsThenPicksAndStartsThreeSecondsLater) {
    frmTLYaddress& w = open();
    choose(w.OptFirst);
    EXPECT_TRUE(w.OptFirst->isChecked());
    EXPECT_EQ(w.lblMessage->text(), "Waiting for first available TallyMaster...");
    w.gAdd_TLY("Alpha", "10.200.0.5", 10);
    // The choice is already made at this point: the address and name globals are set when the
    // master is picked, while the role starts only when the connection timer fires.
    EXPECT_TRUE(gbNetwork_Operation_Begun);
    EXPECT_EQ(gsTLY_IP, "10.200.0.5");
    EXPECT_EQ(gsTLY_Name, "alpha");
    EXPECT_EQ(w.lblMessage->text(), "Connecting to alpha...");
    EXPECT_TRUE(w.tmrConnection->isActive());
    EXPECT_EQ(w.tmrConnection->interval(), 3000);
    // Ageing stops with the pick, so rows do not count down during the three-second delay.
    EXPECT_FALSE(w.tmrTLY_Remove->isActive());
    EXPECT_FALSE(started());
    w.tmrConnection_Timer();
    EXPECT_TRUE(started());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.gbWaiting_for_Choice());
    EXPECT_NE(settings().find("TLY_IP:10.200.0.5"), std::string::npos);
    EXPECT_NE(settings().find("TLY_NAME:alpha"), std::string::npos);
}

TEST_F(ConnectWindow, PreviousWhenAvailablePicksThePreviousMasterWhenItIsHeard) {
    gsTLY_Name_Previous = "Bravo";
    gsTLY_IP_Previous = "10.200.0.6";
    frmTLYaddress& w = open();
    w.gAdd_TLY("alpha", "10.200.0.5", 10);
    // A click on the label of the previous master selects the mode just as the option itself does.
    // Alpha is already listed by then but does not match, so nothing is picked until bravo is
    // heard.
    QTest::mouseClick(w.lblPreviousName, Qt::LeftButton);
    EXPECT_TRUE(w.OptPrevious->isChecked());
    EXPECT_EQ(w.lblMessage->text(), "Waiting for TallyMaster bravo...");
    EXPECT_FALSE(w.tmrConnection->isActive());
    w.gAdd_TLY("BRAVO", "10.200.0.6", 10);
    EXPECT_TRUE(w.tmrConnection->isActive());
    EXPECT_EQ(gsTLY_Name, "bravo");
}

TEST_F(ConnectWindow, ATypedAddressIsAcceptedOnlyWhenValidAndStartsAtOnce) {
    frmTLYaddress& w = open();
    choose(w.optAddress);
    EXPECT_TRUE(w.txtSpecific->isVisible());
    EXPECT_EQ(w.lblMessage->text(), "Enter IP Address of TallyMaster");
    // Loopback, the zero address and link-local addresses are refused although they are well
    // formed. The last two fail on form: one has three parts, the other a part above 255.
    for (const char* s : {"127.0.0.1", "0.0.0.0", "169.254.0.7", "10.200.0", "10.200.0.300"}) {
        w.txtSpecific->setText(s);
        EXPECT_FALSE(w.cmdAcceptSpecific->isVisible()) << s;
    }
    w.txtSpecific->clear();
    // Real key events are used here because setText would skip the handling of typed input; the
    // leading space must not reach the field.
    QTest::keyClicks(w.txtSpecific, " 10.200.0.7");
    EXPECT_EQ(w.txtSpecific->text(), "10.200.0.7");
    EXPECT_TRUE(w.cmdAcceptSpecific->isVisible());
    // Return in the field does the same as the Accept button, and the role starts without the
    // connection timer.
    QTest::keyClick(w.txtSpecific, Qt::Key_Return);
    EXPECT_TRUE(started());
    EXPECT_EQ(gsTLY_IP, "10.200.0.7");
    EXPECT_EQ(gsTLY_Name, "");
    // The line end directly after the colon proves that an empty name was saved. Searching for the
    // key alone would also match a name left from an earlier connection.
    EXPECT_NE(settings().find("TLY_NAME:\r\n"), std::string::npos);
    EXPECT_FALSE(w.isVisible());
}

// Typed text is lowered as it is entered, because listed names are lower case too. The match is
// made when a master is heard, so bravo is picked while alpha, heard first, is passed over.
TEST_F(ConnectWindow, ATypedNameIsLowerCaseAndPicksWhenItsMasterIsHeard) {
    frmTLYaddress& w = open();
    choose(w.optHostName);
    QTest::keyClicks(w.txtSpecific, "BrAvo");
    EXPECT_EQ(w.txtSpecific->text(), "bravo");
    EXPECT_TRUE(w.cmdAcceptSpecific->isVisible());
    w.gAdd_TLY("alpha", "10.200.0.5", 10);
    EXPECT_FALSE(w.tmrConnection->isActive());
    w.gAdd_TLY("Bravo", "10.200.0.6", 10);
    EXPECT_TRUE(w.tmrConnection->isActive()) << "picked before Accept";
    EXPECT_EQ(gsTLY_IP, "10.200.0.6");
}

// A master heard while the operator chooses is picked on its own, three seconds later; the
// operator's Accept or Connect meanwhile starts the role at once, and the pick pending then
// would start it a second time, with a second window.
class OperatorStart : public ConnectWindow, public ::testing::WithParamInterface<bool> {};

// The parameter selects the button: true types an address and uses Accept, false selects a row and
// uses Connect. Each branch first makes sure that a pick is pending, since otherwise the final
// check would prove nothing.
TEST_P(OperatorStart, EndsAPendingPickSoTheRoleStartsOnce) {
    const bool bTyped_Address = GetParam();
    frmTLYaddress& w = open();
    if (bTyped_Address) {
        choose(w.optAddress);
        QTest::keyClicks(w.txtSpecific, "10.200.0.5");
        w.gAdd_TLY("alpha", "10.200.0.5", 10);
        ASSERT_TRUE(w.tmrConnection->isActive()) << "heard while typing";
        QTest::mouseClick(w.cmdAcceptSpecific, Qt::LeftButton);
    } else {
        w.gAdd_TLY("alpha", "10.200.0.5", 10);
        choose(w.OptFirst);
        ASSERT_TRUE(w.tmrConnection->isActive());
        w.lstAvailableIP->setCurrentRow(0);
        ASSERT_TRUE(w.cmdConnect->isVisible());
        QTest::mouseClick(w.cmdConnect, Qt::LeftButton);
    }
    EXPECT_TRUE(started());
    EXPECT_FALSE(w.tmrConnection->isActive()) << "a pick is still pending";
}

// The lambda names the two runs after their button, so a failure shows which path broke instead of
// an index.
INSTANTIATE_TEST_SUITE_P(AcceptAndConnect, OperatorStart, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Accept" : "Connect"; });

TEST_F(ConnectWindow, AModeClickAbandonsAPendingPickAndTheListStaysAsItIs) {
    frmTLYaddress& w = open();
    w.gAdd_TLY("alpha", "10.200.0.5", 10);
    choose(w.OptFirst);
    EXPECT_TRUE(w.tmrConnection->isActive());
    choose(w.OptSelected);
    EXPECT_FALSE(w.tmrConnection->isActive());
    // Abandoning the pick stops only the timer; the flag set by the pick stays true.
    EXPECT_TRUE(gbNetwork_Operation_Begun);
    // No master is announced between the two clicks, so choosing the mode must itself search the
    // rows already listed.
    choose(w.OptFirst);
    EXPECT_TRUE(w.tmrConnection->isActive()) << "still picks from the unchanged list";
}

TEST_F(ConnectWindow, ConnectOnASelectedRowStartsWithoutDelay) {
    frmTLYaddress& w = open();
    w.gAdd_TLY("alpha", "10.200.0.5", 10);
    w.gAdd_TLY("bravo", "10.200.0.6", 10);
    // Selecting in the address list moves the name list to the same row, so Connect takes bravo's
    // name and address together.
    w.lstAvailableIP->setCurrentRow(1);
    EXPECT_EQ(w.lstAvailable->currentRow(), 1);
    ASSERT_TRUE(w.cmdConnect->isVisible());
    QTest::mouseClick(w.cmdConnect, Qt::LeftButton);
    EXPECT_TRUE(started());
    EXPECT_EQ(gsTLY_IP, "10.200.0.6");
    EXPECT_EQ(gsTLY_Name, "bravo");
    EXPECT_EQ(w.lblMessage->text(), "Connecting to bravo...");
}

TEST_F(ConnectWindow, ClosingBeforeAStartGoesBackToTheSelectionWindow) {
    frmTLYaddress& w = open();
    w.gAdd_TLY("alpha", "10.200.0.5", 10);
    choose(w.OptFirst);
    // The flag is set by hand so that finding it false afterwards shows that closing cleared it.
    gbNetwork_Active = true;
    // A pick is pending when the window closes. If its timer kept running, the role would start
    // after the operator had gone back to the selection window.
    w.close();
    EXPECT_FALSE(w.tmrConnection->isActive());
    EXPECT_FALSE(w.tmrTLY_Remove->isActive());
    EXPECT_FALSE(gbNetwork_Active) << "the client network is deactivated";
    EXPECT_TRUE(gfrmAdmin().isVisible());
    EXPECT_FALSE(started());
}

} // namespace

} // namespace ty
