// A Marshal station over a real connection to a stand-in master on loopback: the session the
// master sends filling the Marshal's grid, the master's signals and notices on the window, and
// the Marshal's requests as the master receives them.

#include "marshal_link_fixture.h"

namespace ty {
namespace {

using test::MarshalLink;
using test::StandInMaster;

TEST_F(MarshalLink, TheSessionTheSignalsAndTheRequests) {
    StandInMaster master;
    frmMarshal* w = gConnect_Station(master);
    EXPECT_TRUE(w->fraMsgMajor->isHidden()) << "the master's identity hides 'No Connection'";

    // The session fills the grid in lift order with the snatch titles.
    master.gSend(gsSession());
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->grdSession->rowCount() == 8; }, 5000));
    EXPECT_EQ(w->windowTitle(), "   Session: 12   Platform: BLUE");
    EXPECT_EQ(gsCell(w, 1, 11), "Snatch");
    // 100 for the second attempt comes before 105 and 110 for the first.
    EXPECT_EQ(gsCell(w, 4, 2), "OSMUNDRE Given");
    EXPECT_EQ(gsCell(w, 4, 8), "100");
    EXPECT_EQ(gsCell(w, 4, 10), "100");
    EXPECT_EQ(gsCell(w, 5, 2), "MIRVELENKO Given");
    EXPECT_EQ(gsCell(w, 6, 2), "KRESTOVAL Given");

    // The Marshal's signals go to the master.
    QTest::mouseClick(w->cmdTechStop, Qt::LeftButton);
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[MTS]X[EOD]");
    QTest::mouseClick(w->cmdTechStop, Qt::LeftButton);
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[MTS][EOD]");
    gStart_Heartbeat(false);
    QTest::mouseClick(w->cmdSummonTC, Qt::LeftButton);
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[MST]X[EOD]");
    for (int i = 0; i < 10; ++i) {
        lNow += 1000;
        gfrmTimers().tmrClient_Timer();
    }
    // The keep-alive of the eighth quiet second, then the release at the tenth.
    EXPECT_EQ(master.gsReceived_Up_To("[MST][EOD]"), "[KAL][EOD][MST][EOD]");
    EXPECT_EQ(w->cmdSummonTC->text(), "Summon TC");
    w->gExecute_Menu_Selection("Executive Control");
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[MTC][EOD]");
    EXPECT_FALSE(w->cmdRelinquish->isHidden());
    QTest::mouseClick(w->cmdRelinquish, Qt::LeftButton);
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[MGC][EOD]");

    // A no lift the master recorded is shown; the clock running down clears it.
    master.gSend("[LFN]" + gsLift_Data_to_String(2, 1, 1, 0, 105) + "[EOD][TIM]1:00:1:00:1[EOD]");
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->fraNTF->isHidden(); }, 5000));
    EXPECT_EQ(w->lblNotification[0]->text(), "2");
    master.gSend("[TIM]0:59:1:00:3[EOD]");
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->fraNTF->isHidden(); }, 5000));
    EXPECT_EQ(w->lblClock->text(), "0:59");

    // The connection drops while the Marshal holds control: control is given back here and
    // "No Connection" comes back.
    // A lift just before puts the boards on hold.
    w->gExecute_Menu_Selection("Executive Control");
    EXPECT_EQ(master.gsReceived_Up_To("[EOD]"), "[MTC][EOD]");
    master.gSend("[LAT]2:0[EOD]");
    ASSERT_TRUE(QTest::qWaitFor([] { return !gbBoard_Delay_Elapsed; }, 5000));
    master.gDrop_Client();
    ASSERT_TRUE(QTest::qWaitFor([] { return !gbTLY_Connected; }, 5000));
    EXPECT_FALSE(gbMarshal_Supreme);
    EXPECT_TRUE(w->cmdRelinquish->isHidden());
    EXPECT_FALSE(w->lblMsgMajor[0]->isHidden());
    // The station's data was reset: the grid shows no athlete, and the hold is over, so the
    // boards take the next push without waiting for another lift.
    EXPECT_EQ(giAthlete_Count, 0);
    for (int r = 0; r < w->grdSession->rowCount(); ++r)
        EXPECT_EQ(gsCell(w, r, 2), "") << "row " << r;
    EXPECT_TRUE(gbBoard_Delay_Elapsed);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace ty
