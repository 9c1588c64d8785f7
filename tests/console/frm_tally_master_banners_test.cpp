// The master window's banners: the strip slots opening and closing step by step on the bottom
// edge, the major stack with its beep and colour alternation, the close boxes, the blinking
// phase, re-placement on a resize, and the requests passed on to the Time Keeper window.

#include <QTest>

#include "console_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/twips.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/tally_master_banners.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "support/fake_time_keeper.h"

namespace ty {
namespace {

// Drives the master window's banner code through gMsg_Update_Display, the close boxes and gScroll,
// then reads the result back from the labels, frames and state values. A strip slot runs through
// states 0 closed, 1 opening, 2 open and -1 closing. A request only sets the direction and later
// scroll ticks do the moving, so most strip tests settle the strip before they measure it. The
// major stack needs no ticks: each request lays it out again at once. Strip labels are addressed
// by slot index, major labels by message number.
class MasterBanners : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // Set before the window is made, so that its construction already sees task 0.
        giMy_Task = 0;
        m = gNew_Window();
    }
    // Scroll ticks until nothing moves; returns the number of ticks that moved something.
    int mScroll_Until_Still() {
        // Calls gScroll directly instead of waiting for the timer, which makes the tick count
        // exact. Both flags start false on every pass, so a true can only come from that tick. The
        // last, motionless tick is not counted. The loop has no limit and relies on the strip
        // coming to rest.
        int n = 0;
        for (;;) {
            bool bMovement = false, bBlink = false;
            m->gScroll(bMovement, bBlink);
            if (!bMovement)
                return n;
            ++n;
        }
    }
    // Turns a message number into its index in the major list, which is also the index of its
    // label and close box. An unlisted number gives -1, which is no valid index for mMajor and
    // mMajor_Box, so they take listed numbers only.
    int mMajor_Slot(int16_t iMsgNumber) const {
        for (size_t j = 0; j < kTLY_Major_Msg_Numbers.size(); ++j)
            if (kTLY_Major_Msg_Numbers[j] == iMsgNumber)
                return static_cast<int>(j);
        return -1;
    }
    QLabel* mMajor(int16_t iMsgNumber) const { return m->lblMsgMajor.at(mMajor_Slot(iMsgNumber)); }
    QLabel* mMajor_Box(int16_t iMsgNumber) const { return m->lblRemoveMsgMajor.at(mMajor_Slot(iMsgNumber)); }
    frmTallyMaster* m = nullptr;
};

TEST_F(MasterBanners, BuiltFromTheMastersListsAllClosedAndHidden) {
    ASSERT_EQ(m->lblMsg.size(), 6u);
    ASSERT_EQ(m->lblMsgMajor.size(), 12u);
    // Texts in slot order, which is top to bottom on the strip: message 7 has slot 0 and message 1
    // has slot 5.
    const char* sMinor[] = {"Referee decision while clock running",
                            "USB Referee Junction Attached",
                            "Referee Junction on Network",
                            "Connection to Ref System lost",
                            "TK Console Attached",
                            "TallyMaster address"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(m->lblMsg[i]->text(), sMinor[i]);
        EXPECT_TRUE(m->lblMsg[i]->isHidden());
        EXPECT_EQ(glBack_Color(m->lblRemoveMsg[i]), glBack_Color(m->lblMsg[i]));
        EXPECT_EQ(m->giMsg_States()[i], 0);
    }
    EXPECT_EQ(glBack_Color(m->lblMsg[3]), 0x0000FF);
    EXPECT_TRUE(m->fraMsgMinor->isHidden());
    EXPECT_TRUE(m->fraMsgMajor->isHidden());
    EXPECT_EQ(mMajor(23)->text(), "Marshal has Executive Control");
    EXPECT_EQ(mMajor(25)->text(), "Tech stop - Speaker");
    EXPECT_EQ(mMajor(21)->text(), "");
    // The closed strip: 7200 wide, 15 high, on the bottom edge.
    const QRectF f = gTwips_Geometry(m->fraMsgMinor);
    // The tolerance of 15 twips is one pixel at 96 dpi (1440 / 96), which absorbs the rounding of
    // positions to whole pixels.
    EXPECT_NEAR(f.width(), 7200, 15);
    EXPECT_NEAR(f.height(), 15, 15);
    EXPECT_TRUE(m->gbShow_IP_Address());
}

TEST_F(MasterBanners, AStripSlotOpensInTwentyOneStepsOnTheBottomEdgeAndClosesAgain) {
    m->gMsg_Update_Display(1, "Tally Master: 10.200.0.1", false);
    EXPECT_EQ(m->giMsg_States()[5], 1);
    EXPECT_TRUE(gfrmTimers().tmrScroll->isActive());
    EXPECT_EQ(mScroll_Until_Still(), 21);
    EXPECT_EQ(m->giMsg_States()[5], 2);
    // The height is 510 per slot that is not closed, and 15 is only the resting height when none
    // is. Two open slots therefore give 1020, not 15 + 2 * 495 = 1005.
    EXPECT_EQ(m->glMsg_Frame_Height(), 510);
    EXPECT_FALSE(m->fraMsgMinor->isHidden());
    EXPECT_FALSE(m->lblMsg[5]->isHidden());
    EXPECT_FALSE(m->lblRemoveMsg[5]->isHidden());
    EXPECT_EQ(m->lblMsg[5]->text(), "Tally Master: 10.200.0.1");
    const QRectF f = gTwips_Geometry(m->fraMsgMinor);
    // Top plus height stays at the window's inner height, so the strip grows upwards from the
    // bottom edge.
    EXPECT_NEAR(f.top() + f.height(), gInner_Twips(m).height(), 15);
    EXPECT_NEAR(f.height(), 510, 15);

    // Open: a new text changes nothing.
    m->gMsg_Update_Display(1, "Tally Master: 10.200.0.2", false);
    EXPECT_EQ(m->lblMsg[5]->text(), "Tally Master: 10.200.0.1");

    // A second slot opens above: 7 stands at the top of the strip.
    m->gMsg_Update_Display(7, "", false);
    mScroll_Until_Still();
    EXPECT_EQ(m->glMsg_Frame_Height(), 1020);
    EXPECT_LT(gTwips_Geometry(m->lblMsg[0]).top(), gTwips_Geometry(m->lblMsg[5]).top());

    m->gMsg_Update_Display(1, "", true);
    m->gMsg_Update_Display(7, "", true);
    // The hide request only turns the slot to closing. Its labels and the frame disappear once the
    // ticks have brought it to 0.
    EXPECT_EQ(m->giMsg_States()[5], -1);
    mScroll_Until_Still();
    EXPECT_EQ(m->giMsg_States()[5], 0);
    EXPECT_EQ(m->glMsg_Frame_Height(), 15);
    EXPECT_TRUE(m->lblMsg[5]->isHidden());
    EXPECT_TRUE(m->lblRemoveMsg[5]->isHidden());
    EXPECT_TRUE(m->fraMsgMinor->isHidden());
}

TEST_F(MasterBanners, TheSharedScrollTimerSlidesTheStripOpenAndShut) {
    m->gMsg_Update_Display(4, "", false);
    // Here the real timer does the work: qWaitFor runs the event loop until the state is reached
    // or 10 seconds have passed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m->giMsg_States()[3] == 2; }, 10000));
    EXPECT_EQ(m->glMsg_Frame_Height(), 510);
    // Waited for separately, because the timer may still be running at the moment the slot reaches
    // state 2.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !gfrmTimers().tmrScroll->isActive(); }, 10000));
    m->gMsg_Update_Display(4, "", true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m->giMsg_States()[3] == 0; }, 10000));
    EXPECT_TRUE(m->fraMsgMinor->isHidden());
}

TEST_F(MasterBanners, RequestsWhileASlotMovesAndForAClosedSlot) {
    // Hide of a closed slot: nothing, and the scroll timer is not started.
    m->gMsg_Update_Display(3, "", true);
    EXPECT_EQ(m->giMsg_States()[1], 0);
    EXPECT_FALSE(gfrmTimers().tmrScroll->isActive());

    // Show and hide before the next tick: it closes at once, the strip stays hidden.
    m->gMsg_Update_Display(3, "", false);
    m->gMsg_Update_Display(3, "", true);
    // One tick instead of 21: the slot had not begun to grow, so there is nothing to slide back.
    EXPECT_EQ(mScroll_Until_Still(), 1);
    EXPECT_EQ(m->giMsg_States()[1], 0);
    EXPECT_TRUE(m->fraMsgMinor->isHidden());

    // While opening or closing, a show replaces the text.
    m->gMsg_Update_Display(3, "first", false);
    bool bMovement = false, bBlink = false;
    // One tick puts the slot truly in mid-opening, so the next show meets a moving slot rather
    // than a fresh request.
    m->gScroll(bMovement, bBlink);
    m->gMsg_Update_Display(3, "second", false);
    EXPECT_EQ(m->lblMsg[1]->text(), "second");
    mScroll_Until_Still();
    m->gMsg_Update_Display(3, "", true);
    m->gScroll(bMovement, bBlink);
    m->gMsg_Update_Display(3, "third", false);
    // A show during closing turns the slot round from -1 to 1 without passing through 0, and the
    // new text is taken at once.
    EXPECT_EQ(m->giMsg_States()[1], 1);
    EXPECT_EQ(m->lblMsg[1]->text(), "third");
    EXPECT_FALSE(bBlink);
}

TEST_F(MasterBanners, ActivationOpensTheAddressBannerWithTheStationsAddress) {
    // Must be set before gActivate, which builds the banner text from it.
    gMy_Host.sHostIP = "10.200.0.1";
    m->gActivate();
    EXPECT_EQ(m->giMsg_States()[5], 1);
    EXPECT_EQ(m->lblMsg[5]->text(), "Tally Master: 10.200.0.1");
    mScroll_Until_Still();
    EXPECT_FALSE(m->lblMsg[5]->isHidden());
    EXPECT_TRUE(m->gbShow_IP_Address());
}

TEST_F(MasterBanners, ClosingTheAddressBannerWithItsCloseBoxChangesTheMenuChoice) {
    m->gMsg_Update_Display(1, "Tally Master: 10.200.0.1", false);
    mScroll_Until_Still();
    // The slot is already open by now, and a show request leaves an open slot as it is, so
    // activation cannot disturb the state under test.
    m->gActivate(); // shown, so that the click reaches the close box
    QTest::mouseClick(m->lblRemoveMsg[5], Qt::LeftButton);
    EXPECT_EQ(m->giMsg_States()[5], -1);
    // The menu choice goes off with the click itself, while the slot is still at -1 and has yet to
    // slide shut.
    EXPECT_FALSE(m->gbShow_IP_Address());
    mScroll_Until_Still();
    EXPECT_TRUE(m->lblMsg[5]->isHidden());

    // Another strip banner's close box leaves the address choice alone.
    m->gMsg_Update_Display(1, "", false);
    m->gMsg_Update_Display(6, "", false);
    mScroll_Until_Still();
    QTest::mouseClick(m->lblRemoveMsg[4], Qt::LeftButton);
    EXPECT_EQ(m->giMsg_States()[4], -1);
    EXPECT_EQ(m->giMsg_States()[5], 2);
}

TEST_F(MasterBanners, MajorBannersStackInListOrderAndTheMarshalsBannerBeeps) {
    // Requested in the reverse of the list order: 24 comes first, yet 23 ends up at 0 and 24 below
    // it at 990, one banner height further down.
    m->gMsg_Update_Display(24, "", false);
    m->gMsg_Update_Display(23, "", false);
    EXPECT_EQ(fake.only({"gBeep"}).size(), 1u);
    EXPECT_FALSE(m->fraMsgMajor->isHidden());
    EXPECT_NEAR(gTwips_Geometry(mMajor(23)).top(), 0, 1);
    EXPECT_NEAR(gTwips_Geometry(mMajor(24)).top(), 990, 15);
    const QRectF f = gTwips_Geometry(m->fraMsgMajor);
    EXPECT_NEAR(f.height(), 1980, 15);
    // The stack is centred on the window's outer height, whereas the strip is placed by the inner
    // height.
    EXPECT_NEAR(f.top(), gdCentred(gOuter_Twips(m).height(), f.height()), 15);
    EXPECT_TRUE(mMajor_Box(23)->isHidden());
    EXPECT_TRUE(mMajor_Box(24)->isHidden());

    // Every show of 23 beeps, also while it is up; a hide does not.
    m->gMsg_Update_Display(23, "", false);
    m->gMsg_Update_Display(23, "", true);
    // The log is cumulative: one beep from the first show of 23 and one from the repeat. The hide
    // added none.
    EXPECT_EQ(fake.only({"gBeep"}).size(), 2u);
    EXPECT_TRUE(mMajor(23)->isHidden());
    // With 23 gone, 24 moves up from 990 to 0 and the frame shrinks from 1980 to 990, all within
    // the hide request.
    EXPECT_NEAR(gTwips_Geometry(mMajor(24)).top(), 0, 1);
    EXPECT_NEAR(gTwips_Geometry(m->fraMsgMajor).height(), 990, 15);

    m->gMsg_Update_Display(24, "", true);
    EXPECT_TRUE(m->fraMsgMajor->isHidden());
    // Hiding what is not shown only restacks.
    m->gMsg_Update_Display(13, "", true);
    EXPECT_TRUE(m->fraMsgMajor->isHidden());
}

TEST_F(MasterBanners, ChangeBannersAlternateColourAtEveryShowing) {
    // The first colour returns at the third showing. The fourth, after the hide below, is due the
    // second colour again, so a hide does not use up a turn.
    const int32_t expected[] = {0xFFFFC0, 0xC0FFC0, 0xFFFFC0};
    for (int32_t lColor : expected) {
        m->gMsg_Update_Display(20, "", false);
        EXPECT_EQ(glBack_Color(mMajor(20)), lColor);
        EXPECT_EQ(glBack_Color(mMajor_Box(20)), lColor);
        EXPECT_FALSE(mMajor_Box(20)->isHidden());
    }
    // Hiding in between does not reset the alternation.
    m->gMsg_Update_Display(20, "", true);
    m->gMsg_Update_Display(20, "", false);
    EXPECT_EQ(glBack_Color(mMajor(20)), 0xC0FFC0);

    m->gMsg_Update_Display(19, "Barbell Weight = 201 kg", false);
    EXPECT_EQ(glBack_Color(mMajor(19)), 0xC0C0FF);
    // An empty text keeps the previous one but still counts as a showing, so the colour moves on
    // to the second of this banner's own pair.
    m->gMsg_Update_Display(19, "", false);
    EXPECT_EQ(mMajor(19)->text(), "Barbell Weight = 201 kg");
    EXPECT_EQ(glBack_Color(mMajor(19)), 0xC0C0C0);

    m->gMsg_Update_Display(13, "", false);
    EXPECT_FALSE(mMajor(13)->isHidden());
    EXPECT_TRUE(mMajor_Box(13)->isHidden());
}

TEST_F(MasterBanners, NumbersTheMasterDoesNotListShowNothing) {
    // All these requests go to the same window, so a number that did open something would also
    // fail the checks after it. The streamed n names the number in the failure message.
    for (int16_t n : {5, 11, 12, 22, 99}) {
        m->gMsg_Update_Display(n, "x", false);
        EXPECT_TRUE(m->fraMsgMajor->isHidden()) << n;
        EXPECT_TRUE(m->fraMsgMinor->isHidden()) << n;
    }
    EXPECT_FALSE(gfrmTimers().tmrScroll->isActive());
}

TEST_F(MasterBanners, AMajorCloseBoxHidesTheBannerHereOnly) {
    m->gActivate();
    gbJury_Tech_Stop = true;
    m->gMsg_Update_Display(17, "", false);
    m->gMsg_Update_Display(13, "", false);
    // Drops what the setup recorded, so that the empty log below speaks for the click alone.
    fake.clear();
    QTest::mouseClick(mMajor_Box(17), Qt::LeftButton);
    EXPECT_TRUE(mMajor(17)->isHidden());
    EXPECT_FALSE(mMajor(13)->isHidden());
    EXPECT_NEAR(gTwips_Geometry(mMajor(13)).top(), 0, 1);
    // The close box touches only this window's display: the jury's stop stays in force, no outside
    // call is made, and a later show brings the banner back.
    EXPECT_TRUE(gbJury_Tech_Stop);
    EXPECT_TRUE(fake.calls.empty());
    m->gMsg_Update_Display(17, "", false);
    EXPECT_FALSE(mMajor(17)->isHidden());
}

TEST_F(MasterBanners, EveryRequestReachesTheTimeKeeperWindowWithoutItsText) {
    auto* tk = new test::FakeTimeKeeper("tmk");
    gfrmTimeKeeper = tk;
    m->gMsg_Update_Display(21, "VELDHAUSER Brannoc", false);
    m->gMsg_Update_Display(6, "", true);
    // The master does not list 5 and shows nothing for it, yet the request is still passed on. The
    // same goes for the hide of 6, whose slot is already closed.
    m->gMsg_Update_Display(5, "", false);
    EXPECT_EQ(tk->own_log, (std::vector<std::string>{"tmk:gMsg_Update_Display(21,,False)",
                                                     "tmk:gMsg_Update_Display(6,,True)",
                                                     "tmk:gMsg_Update_Display(5,,False)"}));
    EXPECT_EQ(mMajor(21)->text(), "VELDHAUSER Brannoc");
    // Cleared before the delete, so that the global never points to a destroyed window.
    gfrmTimeKeeper = nullptr;
    delete tk;
}

TEST_F(MasterBanners, NoStripSlotOfTheMasterBlinks) {
    // Every number the master lists has its message, so the blink phase leaves every text as it is.
    for (int16_t n : kTLY_Minor_Msg_Numbers)
        m->gMsg_Update_Display(n, "", false);
    // bMovement starts true only to enter the loop and is cleared before each tick. bBlink is not
    // cleared in between.
    bool bMovement = true, bBlink = false;
    while (bMovement) {
        bMovement = false;
        m->gScroll(bMovement, bBlink);
    }
    EXPECT_FALSE(bBlink);
    // One slot's text colour serves as the reference for all six, so this also requires that they
    // share it.
    const int32_t lText = glText_Color(m->lblMsg[0]);
    m->gBlink(true);
    for (QLabel* l : m->lblMsg)
        EXPECT_EQ(glText_Color(l), lText);
    EXPECT_EQ(m->glMsg_Frame_Height(), 6 * 510);
}

TEST_F(MasterBanners, AResizeReplacesStripAndStackFromTheNominalValues) {
    m->gActivate();
    m->gMsg_Update_Display(1, "Tally Master: 10.200.0.1", false);
    mScroll_Until_Still();
    m->gMsg_Update_Display(24, "", false);
    const QSizeF inner = gInner_Twips(m);
    // A maximised or full-screen state is dropped first, since such a window would not keep the
    // size set next.
    m->setWindowState(Qt::WindowNoState);
    gSet_Inner_Twips(m, QSizeF(inner.width() / 2, inner.height()));
    // Delivers the pending resize events, so that the banners are placed anew before anything is
    // measured.
    QCoreApplication::processEvents();
    const QSizeF now = gInner_Twips(m);
    ASSERT_NEAR(now.width(), inner.width() / 2, 15);
    // The scale is taken from the size actually reached, about 0.5. The strip then goes from 7200
    // to about 3600 and the stack from 10800 to about 5400. The inner height is unchanged, so 510
    // and 990 still hold.
    const double sx = now.width() / inner.width();
    EXPECT_NEAR(gTwips_Geometry(m->fraMsgMinor).width(), 7200 * sx, 15);
    EXPECT_NEAR(gTwips_Geometry(m->fraMsgMinor).height(), 510, 15);
    EXPECT_EQ(m->lblMsg[5]->font().pointSize(), 9);
    EXPECT_EQ(m->lblRemoveMsg[5]->font().pointSize(), 9);
    EXPECT_NEAR(gTwips_Geometry(m->fraMsgMajor).width(), 10800 * sx, 15);
    EXPECT_NEAR(gTwips_Geometry(mMajor(24)).height(), 990, 15);
    EXPECT_EQ(mMajor(24)->font().pointSize(), 18);
    EXPECT_EQ(mMajor_Box(24)->font().pointSize(), 9);
    const QRectF s = gTwips_Geometry(m->fraMsgMinor);
    EXPECT_NEAR(s.top() + s.height(), now.height(), 15);
}

TEST_F(MasterBanners, PictureWithBannersAndNotifications) {
    gCURRENT = {test::gAthlete(1, "VELDHAUSER", 198, 246), test::gAthlete(2, "OSMUNDRE", 195, 220),
                test::gAthlete(3, "KRESTOVAL", 198, 242)};
    giAthlete_Count = 3;
    giSession_Number = 4;
    giCompetition_Status = 2;
    m->gActivate();
    m->gCopy_Current_to_TLY();
    m->gMsg_Update_Display(1, "Tally Master: 10.200.0.1", false);
    m->gMsg_Update_Display(3, "", false);
    // Lets both strip slots finish opening, so that the picture shows them at full height.
    mScroll_Until_Still();
    m->gMsg_Update_Display(20, "", false);
    m->gMsg_Update_Display(21, "OSMUNDRE Given", false);
    m->gMsg_Update_Display(24, "", false);
    // The flag and the entry are in place before the notify service is called, so that it finds a
    // notification to show.
    gbNotification_Shown = true;
    gNotification_Request = NotificationEntry{2, 1, 2, 2, 2, 197};
    gCall(gServices.gNotify_User);
    EXPECT_FALSE(m->fraNTF->isHidden());
    EXPECT_FALSE(m->fraMsgMajor->isHidden());
    EXPECT_FALSE(m->fraMsgMinor->isHidden());
    // Saves the picture under this name without comparing it with anything. The checks above only
    // establish that all three frames are visible together.
    gSave_Picture(m, "master_banners");
}

} // namespace
} // namespace ty
