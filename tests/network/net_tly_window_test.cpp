/*
 * Drives the master's connection window with fake stations that join, send and leave, and compares
 * its labels and layout with the host table. The fixture points the network hooks at the window,
 * so a change on a station's socket travels through the master and a hook to the labels. Tests
 * wait with gbWait_Until where that path needs the event loop, and call the refresh themselves
 * where they set globals by hand.
 */
#include <gtest/gtest.h>

#include "master_fixture.h"
#include "network/network_status.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/station_globals.h"
#include "shell/tally_master_state.h"
#include "support/screenshots.h"

namespace ty {

namespace {

class MasterNetworkWindow : public test::MasterNet {
protected:
    void SetUp() override {
        test::MasterNet::SetUp();
        gSet_Screen_Size_Pixels(QSize(1680, 1050));
        gNet_Hooks.gTLY_Update_Host_Table_Display = [] {
            if (frmNet_TLY* w = gfrmNet_TLY_If_Loaded())
                w->gTLY_Update_Host_Table_Display();
        };
        gNet_Hooks.gTLY_Show_Receive_Queue = [](const std::string& s) {
            if (frmNet_TLY* w = gfrmNet_TLY_If_Loaded())
                w->gShow_Receive_Queue(s);
        };
    }
    void TearDown() override {
        if (frmNet_TLY* w = gfrmNet_TLY_If_Loaded()) {
            // The flag is up only around this unload. The close box merely hides the window, so
            // closing it would not take it down between tests.
            gbUnloading_All_Forms = true;
            gUnload_Window(w);
            gbUnloading_All_Forms = false;
            // Qt carries out a deferred delete only when its event is delivered, so it is
            // delivered here, before the base fixture is torn down.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        gSet_Screen_Size_Pixels(QSize());
        test::MasterNet::TearDown();
    }
    static double top(QWidget* w) { return gTwips_Geometry(w).top(); }
};

TEST_F(MasterNetworkWindow, OneRowPerSlotGrowingAndShrinkingBackToItsLayout) {
    frmNet_TLY& w = gfrmNet_TLY();
    w.gActivate();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Client Network Connections");
    EXPECT_EQ(w.lblMyName->text(), "tallymaster");
    EXPECT_EQ(w.lblMyIP->text(), "10.200.0.1");
    EXPECT_EQ(w.lblMyPrimaryID->text(), "TLY");
    ASSERT_EQ(w.rows.size(), 1u);
    // Position and height with a single row are the baseline: three rows must lie two steps lower,
    // two rows one step, and one row exactly here again.
    const double dQueue_Top = top(w.lblReceive_Queue);
    const int iHeight = w.height();

    mIdentify(1, "MAR", "marshalpc", "SBS");
    mIdentify(2, "SBR");
    test::FakeStation& third = mIdentify(3, "ATT");
    ASSERT_EQ(gHost_Table.size(), 3u);
    ASSERT_EQ(w.rows.size(), 3u);
    EXPECT_EQ(w.rows[0].lblHostName->text(), "marshalpc");
    EXPECT_EQ(w.rows[0].lblHostPrimaryID->text(), "MAR");
    EXPECT_EQ(w.rows[0].lblHostSecondaryID->text(), "SBS");
    EXPECT_EQ(w.rows[0].lblStatus->text(), "Connected");
    EXPECT_FALSE(w.rows[0].lblHostTCPport->text().isEmpty());
    EXPECT_EQ(w.rows[2].lblHostPrimaryID->text(), "ATT");
    const double dStep = top(w.rows[1].lblHostName) - top(w.rows[0].lblHostName);
    // Rows are one and a quarter label heights apart, so a label 400 twips high would give a step
    // of 500.
    EXPECT_NEAR(dStep, 1.25 * gTwips_Geometry(w.rows[0].lblHostName).height(), 1.0);
    EXPECT_NEAR(top(w.lblReceive_Queue), dQueue_Top + 2 * dStep, 1.0);
    EXPECT_GT(w.height(), iHeight);
    test::gSave_Screenshot(w, "frmNet_TLY");

    third.sock.disconnectFromHost();
    ASSERT_TRUE(test::gbWait_Until([&] { return w.rows.size() == 2; }));
    EXPECT_EQ(w.rows[1].lblHostPrimaryID->text(), "SBR") << "rows 0 and 1 unchanged";
    EXPECT_NEAR(top(w.lblReceive_Queue), dQueue_Top + dStep, 1.0);
    stations[0]->sock.disconnectFromHost();
    stations[1]->sock.disconnectFromHost();
    // Both remaining stations leave, yet one row stays: the table keeps its last slot and shows it
    // as closed.
    ASSERT_TRUE(test::gbWait_Until([&] { return w.rows.size() == 1; }));
    EXPECT_NEAR(top(w.lblReceive_Queue), dQueue_Top, 1.0);
    EXPECT_EQ(w.height(), iHeight);
    EXPECT_EQ(w.rows[0].lblStatus->text(), "Closed");
    EXPECT_EQ(w.rows[0].lblHostTCPport->text(), "") << "a slot with port 0 shows no port";
}

TEST_F(MasterNetworkWindow, TheQueueShownIsTheChosenSlotsAndTheReferenceMarksFollow) {
    frmNet_TLY& w = gfrmNet_TLY();
    w.gActivate();
    mIdentify(1, "SBR", "boardpc");
    test::FakeStation& second = mIdentify(2, "ATT", "attpc");
    w.lblHostName_Click(1);
    EXPECT_EQ(w.lblReceiveQueueTitle->text(), "Receive Queue - attpc");
    // [EOD] ends the first item, which is cut from the queue. The unfinished [PF has no end mark
    // yet, so it stays and is what the label shows.
    second.mSend("[KAL][EOD][PF");
    ASSERT_TRUE(test::gbWait_Until([&] { return w.lblReceive_Queue->text() == "[PF"; }));
    // With two slots the highest index is 1, so 7 becomes 1 and the title does not change.
    w.lblHostName_Click(7);
    EXPECT_EQ(w.lblReceiveQueueTitle->text(), "Receive Queue - attpc") << "clamped to the highest slot";

    // These globals are set directly, which runs no hook, so the marks appear only after the
    // explicit refresh below.
    gHost_Table[1].bREF = true;
    gbTMK_Panel_Shown = true;
    w.gTLY_Update_Host_Table_Display();
    EXPECT_TRUE(w.rows[1].lblHostRef->isVisible());
    EXPECT_FALSE(w.rows[0].lblHostRef->isVisible());
    EXPECT_TRUE(w.lblMyTMK->isVisible());
    gbTMK_Panel_Shown = false;

    w.gActivate();
    EXPECT_EQ(w.lblReceiveQueueTitle->text(), "Receive Queue - boardpc") << "opening starts with slot 0";
}

TEST_F(MasterNetworkWindow, TheCloseBoxHidesAndTheEndOfTheNetworkTakesTheWindowDown) {
    frmNet_TLY& w = gfrmNet_TLY();
    w.gActivate();
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_NE(gfrmNet_TLY_If_Loaded(), nullptr);
    w.gActivate();
    EXPECT_TRUE(w.isEnabled());
    // Deactivating also disables the window, unlike the close box path above, and gActivate is
    // what enables it again.
    w.gDeactivate();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.isEnabled());
}

} // namespace

} // namespace ty
