// The Jury window as a task window: its layout on two screens and after a resize, the strip of
// small banners on its bottom edge, the banners across its middle, the Menu button that stays,
// and its menu.

#include <QCoreApplication>
#include <QTest>

#include "console/frm_lift_history.h"
#include "console/modal_wait.h"
#include "engine/engine_state.h"
#include "engine/jury_votes.h"
#include "jury_fixture.h"
#include "network/network_status.h"
#include "officials_consoles/jury_hooks.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/officials_roles.h"
#include "shell/shell_hooks.h"
#include "shell/task_slots.h"

namespace ty {
namespace {

using Log = std::vector<std::string>;

class JuryWindow : public test::JuryTest {
protected:
    static QRectF mTwips(const QWidget* w) { return gTwips_Geometry(w); }
    // The window as the role's start makes and sets it up, not yet activated.
    frmJury* mSet_Up() {
        giMy_Task = 3;
        giTask_Numbers[0] = 3;
        gsTask_Codes[0] = "JUR";
        auto* w = new frmJury;
        gfrmJury = w;
        gTask_Windows[0] = w;
        w->lblMy_Task->setText("3");
        w->lblTask_Position->setText("0");
        giTask_Window_Count = 1;
        // Activation is left to the test because gActivate maximises the window and raises the
        // connection banner, which would disturb a check of the design layout.
        w->gInitialize();
        return w;
    }
    // Drives the strip by hand in place of the timer and returns the number of steps that moved
    // something; the final step, which finds everything at rest, is not counted.
    static int mScroll_Until_Still(frmJury* w) {
        int iSteps = 0;
        // The limit of 200 ends the loop if the strip never comes to rest, so a test fails instead
        // of hanging.
        for (bool bMovement = true; bMovement && iSteps < 200;) {
            bMovement = false;
            bool bBlink = false;
            w->gScroll(bMovement, bBlink);
            if (bMovement)
                ++iSteps;
        }
        return iSteps;
    }
    // The texts come in label order, which is the order of giMsgMajor_Numbers, not the order in
    // which the banners were raised.
    static std::vector<std::string> mShown_Major(const frmJury* w) {
        std::vector<std::string> shown;
        for (const QLabel* l : w->lblMsgMajor)
            if (!l->isHidden())
                shown.push_back(l->text().toStdString());
        return shown;
    }
    // The menu is one window shared through gfrmMenu(), so this reads whatever it was last filled
    // with.
    static std::vector<std::string> mMenu() {
        std::vector<std::string> v;
        for (const QPushButton* b : gfrmMenu().cmdMenu)
            v.push_back(b->text().toStdString());
        return v;
    }
};

TEST_F(JuryWindow, DesignLayoutOnTheReferenceScreen) {
    frmJury* w = mSet_Up();
    EXPECT_EQ(gInner_Twips(w), QSizeF(17610, 9990));
    EXPECT_EQ(w->windowTitle(), "JURY");
    EXPECT_EQ(glBack_Color(w), 0xFF0000);
    struct Case {
        const QWidget* control;
        QRectF place;
        const char* sFamily;
        double dPoints;
        bool bBold;
    };
    // Places count from the parent's corner: lblJuristDecision[4] ends at 5550 + 1200 = 6750,
    // inside the 6900 of fraJuryDecision.
    const Case cases[] = {
        {w->cmdMenu, {20, 20, 1600, 500}, "Arial", 12, true},
        {w->cmdDutyRoster, {1815, 495, 1800, 675}, "Arial", 21.75, false},
        {w->cmdReset, {3825, 495, 1500, 675}, "Arial", 21.75, false},
        {w->cmdTechStop, {5535, 495, 2400, 675}, "Arial", 21.75, false},
        {w->cmdSummonTC, {8145, 495, 3000, 675}, "Arial", 21.75, false},
        {w->cmdChallenge, {11355, 495, 2400, 675}, "Arial", 21.75, false},
        {w->lblPlatformTitle, {3000, 0, 1600, 405}, "Arial", 14.25, true},
        {w->chkReset, {6000, 1320, 5000, 450}, "Arial", 14.25, false},
        {w->lblClock, {0, 0, 2505, 1200}, "Arial", 48, true},
        {w->lblInitialClock, {1675, 900, 825, 300}, "Arial", 12, false},
        {w->lblJuristDecision[4], {5550, 375, 1200, 1200}, "Arial", 48, true},
        {w->lblRefereeDecision[0], {150, 360, 1200, 1200}, "Arial", 48, true},
        {w->cmdSummon_Ref[2], {2250, 375, 900, 900}, "Arial", 27.75, true},
        {w->cmdReverse, {600, 3840, 3000, 450}, "Arial", 15.75, false},
        {w->lblMostRecent, {3900, 3840, 13320, 405}, "Courier New", 14.25, true},
        {w->lblJuryBox, {12360, 9540, 3510, 450}, "Arial", 14.25, true},
    };
    for (const Case& c : cases) {
        // Adds the control's name to a failure, since the checks in this loop share the same
        // lines.
        SCOPED_TRACE(c.control->objectName().toStdString());
        EXPECT_EQ(mTwips(c.control), c.place);
        EXPECT_EQ(c.control->font().family(), gsFont_Family(c.sFamily));
        EXPECT_DOUBLE_EQ(c.control->font().pointSizeF(), c.dPoints);
        EXPECT_EQ(c.control->font().bold(), c.bBold);
    }
    EXPECT_EQ(mTwips(w->fraJuryDecision), QRectF(5245, 1800, 6900, 1725));
    EXPECT_EQ(mTwips(w->fraRefereeDecision), QRectF(13065, 1800, 4200, 1725));
    EXPECT_EQ(mTwips(w->fraSummon), QRectF(13965, 300, 3300, 1425));
    EXPECT_EQ(mTwips(w->fraClock), QRectF(1815, 1995, 2500, 1200));
    EXPECT_EQ(w->fraJuryDecision->title(), "Jury Decisions");
    EXPECT_EQ(w->fraRefereeDecision->title(), "Referee  Decisions");
    EXPECT_EQ(w->fraSummon->title(), "Summon Referee");
    EXPECT_EQ(w->cmdDutyRoster->text(), "Officials");
    EXPECT_EQ(glBack_Color(w->cmdDutyRoster), 0x00FF00);
    EXPECT_EQ(glBack_Color(w->cmdReset), 0x8080FF);
    EXPECT_EQ(glBack_Color(w->cmdMenu), 0xFFC0C0);
    EXPECT_EQ(glBack_Color(w->cmdReverse), 0x00FFFF);
    EXPECT_EQ(glBack_Color(w->lblJuryBox), 0xC0FFFF);
    EXPECT_EQ(glBack_Color(w->lblClock), 0xFFFFFF);
    EXPECT_EQ(w->chkReset->text(), "Automatic reset after 15 seconds");
    EXPECT_EQ(w->chkReset->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(glText_Color(w->chkReset), 0xFFFFFF);
    EXPECT_EQ(w->lblSessiontitle->text(), "Session:");
    EXPECT_EQ(w->lblSession->text(), "");
    EXPECT_EQ(w->lblPlatform->text(), "");
    EXPECT_EQ(w->lblClock->text(), "1:00");
    // The banners in actual twips: the strip closed and centred on the bottom edge.
    EXPECT_EQ(mTwips(w->fraMsgMinor), QRectF(5205, 9990, 7200, 15));
    // The strip's left is (17610 - 7200) / 2 = 5205 and its top equals the inner height of 9990,
    // so while closed it lies just below the visible area. Its banners keep their full 510 inside
    // it.
    EXPECT_EQ(mTwips(w->lblMsg[0]), QRectF(0, 0, 7200, 510));
    // The close mark ends flush with the banner: 6855 + 345 = 7200. The same holds for the large
    // banners, with 10455 + 345 = 10800.
    EXPECT_EQ(mTwips(w->lblRemoveMsg[0]), QRectF(6855, 0, 345, 510));
    EXPECT_EQ(mTwips(w->lblMsgMajor[0]).size(), QSizeF(10800, 990));
    EXPECT_EQ(mTwips(w->lblRemoveMsgMajor[0]), QRectF(10455, 0, 345, 495));
    EXPECT_TRUE(w->fraMsgMajor->isHidden());
    // The position in this list is the label's index: message 7 belongs to lblMsg[0] and message 3
    // to lblMsg[1].
    EXPECT_EQ(w->giMsg_Numbers(), (std::vector<int16_t>{7, 3}));
    // The list also fixes the stacking order, in which 16 comes before 15; a number missing from
    // both lists is ignored by this window.
    EXPECT_EQ(w->giMsgMajor_Numbers(), (std::vector<int16_t>{11, 12, 16, 15, 24, 25}));

    w->gActivate();
    EXPECT_TRUE(w->isMaximized());
    // The test has no connection, so activation itself raises this banner; before it the frame was
    // hidden.
    EXPECT_EQ(mShown_Major(w), (std::vector<std::string>{"No Connection to TallyMaster"}));
    gSave_Picture(w, "jury_start");
}

TEST_F(JuryWindow, ScaledByTheScreenFactorAtCreation) {
    // The screen size has to be set before the window is made, because the factor is applied at
    // creation. At 15 twips to the pixel, 1080 pixels give 16200.
    gSet_Screen_Size_Pixels(QSize(1920, 1080)); // 28800 x 16200 twips
    frmJury* w = mSet_Up();
    // The factor is about 1.032 and comes from the height alone: the inner width of 17610 becomes
    // about 18171.
    const double f = 16200.0 / 15700.0;
    EXPECT_NEAR(gInner_Twips(w).width(), 17610 * f, 15);
    for (const auto& [control, place] : std::vector<std::pair<QWidget*, QRectF>>{
             {w->cmdTechStop, {5535, 495, 2400, 675}},
             {w->fraJuryDecision, {5245, 1800, 6900, 1725}},
             {w->lblJuristDecision[2], {2850, 375, 1200, 1200}},
             {w->lblMostRecent, {3900, 3840, 13320, 405}},
         }) {
        SCOPED_TRACE(control->objectName().toStdString());
        const QRectF r = mTwips(control);
        // One twip is finer than a pixel's 15, so this also proves that places are kept without
        // rounding to pixels: 5535 becomes about 5711, where the nearest whole pixel would give
        // 5715.
        EXPECT_NEAR(r.left(), place.left() * f, 1);
        EXPECT_NEAR(r.top(), place.top() * f, 1);
        EXPECT_NEAR(r.width(), place.width() * f, 1);
        EXPECT_NEAR(r.height(), place.height() * f, 1);
    }
    EXPECT_NEAR(w->lblJuristDecision[0]->font().pointSizeF(), 48 * f, 0.01);
    EXPECT_EQ(mTwips(w->lblMsg[0]).size(), QSizeF(7200, 510)) << "banners are laid out in actual twips";
}

TEST_F(JuryWindow, ResizedFromTheRecordedLayoutAndNeverBelowFourTenths) {
    frmJury* w = gStart_Jury();
    // The start leaves the window maximised; it must return to its normal state before a size can
    // be given to it.
    w->showNormal();
    // Three quarters of the width, half the height: horizontal measures by the one, vertical
    // ones by the other, fonts by the smaller.
    gSet_Inner_Twips(w, QSizeF(17610 * 0.75, 9990 * 0.75));
    // Delivers the first resize on its own. The second one then shows that measures come from the
    // recorded layout: scaling the current ones again would put cmdSummonTC near 8145 x 0.75 x
    // 0.75 = 4582 instead of 6109.
    QCoreApplication::processEvents();
    gSet_Inner_Twips(w, QSizeF(17610 * 0.75, 9990 * 0.65));
    QCoreApplication::processEvents();
    // The ratios are measured from the size the window really took, which may differ a little from
    // the one asked for; the tolerances of 15 twips allow one pixel.
    const double rw = gInner_Twips(w).width() / 17610;
    const double rh = gInner_Twips(w).height() / 9990;
    EXPECT_NEAR(rw, 0.75, 0.01);
    EXPECT_NEAR(rh, 0.65, 0.01);
    EXPECT_NEAR(mTwips(w->cmdSummonTC).left(), 8145 * rw, 15);
    EXPECT_NEAR(mTwips(w->cmdSummonTC).top(), 495 * rh, 15);
    EXPECT_NEAR(mTwips(w->cmdSummonTC).width(), 3000 * rw, 15);
    EXPECT_NEAR(mTwips(w->cmdSummonTC).height(), 675 * rh, 15);
    // The height ratio of 0.65 is the smaller one, so it sets the font: 21.75 becomes about 14.1
    // points.
    EXPECT_NEAR(w->cmdSummonTC->font().pointSizeF(), 21.75 * rh, 0.1);
    // An empty text with false raises banner 11 with its own caption, so that the frame is laid
    // out at the new size.
    w->gMsg_Update_Display(11, "", false);
    const QRectF major = mTwips(w->fraMsgMajor);
    EXPECT_NEAR(major.width(), 10800 * rw, 15);
    // The large banners are centred on the outer width, while the strip at the bottom uses the
    // inner one.
    EXPECT_NEAR(major.left(), (gOuter_Twips(w).width() - major.width()) / 2, 15);
    gSave_Picture(w, "jury_smaller");

    // Far below the limit on purpose: the window must stop at four tenths of 25200 x 15750, which
    // is 10080 x 6300 twips.
    gSet_Inner_Twips(w, QSizeF(3000, 2000));
    QCoreApplication::processEvents();
    EXPECT_GE(gOuter_Twips(w).width(), 25200 * 0.4 - 15);
    EXPECT_GE(gOuter_Twips(w).height(), 15750 * 0.4 - 15);
}

TEST_F(JuryWindow, ReducedWindowSize) {
    frmJury* w = gStart_Jury();
    // Also ends the maximised state, without which the new size of 15120 x 9450 twips would not
    // show.
    w->gReduce_Window_Size();
    EXPECT_FALSE(w->isMaximized());
    EXPECT_NEAR(gOuter_Twips(w).width(), 25200 * 0.6, 15);
    EXPECT_NEAR(gOuter_Twips(w).height(), 15750 * 0.6, 15);
}

TEST_F(JuryWindow, StripBannersOpenUpwardFromTheBottomEdge) {
    frmJury* w = gStart_Jury();
    w->gMsg_Update_Display(7, "", false);
    // The request merely starts the timer; the opening itself happens in gScroll, which the helper
    // below calls step by step.
    EXPECT_TRUE(gfrmTimers().tmrScroll->isActive());
    EXPECT_EQ(mScroll_Until_Still(w), 21);
    w->gMsg_Update_Display(3, "", false);
    mScroll_Until_Still(w);
    // A state of 2 is fully open, 0 is closed, and -1, seen below, is on its way to closing.
    EXPECT_EQ(w->giMsg_State(), (std::vector<int16_t>{2, 2}));
    // Two open banners of 510 each.
    EXPECT_EQ(w->glMsg_Frame_Height(), 1020);
    const QSizeF inner = gInner_Twips(w);
    const QRectF strip = mTwips(w->fraMsgMinor);
    // Top plus height stays at the inner height, so the strip grows upward as banners open.
    EXPECT_NEAR(strip.top() + strip.height(), inner.height(), 1) << "on the bottom edge";
    EXPECT_NEAR(strip.left() + strip.width() / 2, inner.width() / 2, 30) << "centred";
    EXPECT_EQ(w->lblMsg[0]->text(), "Referee decision while clock running");
    EXPECT_EQ(w->lblMsg[1]->text(), "USB Referee Junction Attached");
    EXPECT_FALSE(w->lblRemoveMsg[0]->isHidden());
    gSave_Picture(w, "jury_strip");

    QTest::mouseClick(w->lblRemoveMsg[0], Qt::LeftButton);
    // The click only starts the closing; the banner reaches 0 after the scroll steps that follow.
    EXPECT_EQ(w->giMsg_State()[0], -1);
    mScroll_Until_Still(w);
    EXPECT_EQ(w->giMsg_State(), (std::vector<int16_t>{0, 2}));
    EXPECT_EQ(w->glMsg_Frame_Height(), 510);
    // A text given with a minor message replaces its caption.
    w->gMsg_Update_Display(7, "Decision during the clock", false);
    EXPECT_EQ(w->lblMsg[0]->text(), "Decision during the clock");
}

TEST_F(JuryWindow, MajorBannersOfTheJuryListOnly) {
    frmJury* w = gStart_Jury();
    gAdd_Extra_Window();
    // True as the last argument takes a banner away; for one that is not up this must not bring up
    // the frame.
    w->gMsg_Update_Display(11, "", true);
    EXPECT_TRUE(w->fraMsgMajor->isHidden());
    // None of these numbers is on either of the Jury's lists. Among them are 13 and 14, which its
    // own stop and summons raise on other windows.
    for (int16_t i : {13, 14, 17, 18, 19, 20, 21, 22, 23, 1, 2, 4})
        w->gMsg_Update_Display(i, "some text", false);
    EXPECT_TRUE(w->fraMsgMajor->isHidden());
    EXPECT_EQ(w->giMsg_State(), (std::vector<int16_t>{0, 0}));

    // The text is ignored: a large banner keeps its own caption, unlike a small one, which takes
    // the text given.
    w->gMsg_Update_Display(24, "other text", false);
    w->gMsg_Update_Display(16, "", false);
    // Banner 16 was raised second but stands first, as in the list.
    EXPECT_EQ(mShown_Major(w), (std::vector<std::string>{"Tech stop - Marshal", "Decision Challenged"}));
    for (const QLabel* x : w->lblRemoveMsgMajor)
        EXPECT_TRUE(x->isHidden()) << "no close mark on the Jury's banners";
    const QRectF frame = mTwips(w->fraMsgMajor);
    // Centred on the outer height, as the width is on the outer width.
    EXPECT_NEAR(frame.top(), (gOuter_Twips(w).height() - frame.height()) / 2, 15);
    // The label for 24 sits directly under the one for 16: banner 15 between them in the list is
    // not up and leaves no gap.
    EXPECT_NEAR(mTwips(w->lblMsgMajor[4]).top(), mTwips(w->lblMsgMajor[2]).height(), 1);
    gSave_Picture(w, "jury_banners");
    w->gMsg_Update_Display(16, "", true);
    EXPECT_EQ(mShown_Major(w), (std::vector<std::string>{"Decision Challenged"}));
}

TEST_F(JuryWindow, MenuButtonStaysAndTheMenuFollowsTheStation) {
    frmJury* w = gStart_Jury();
    EXPECT_FALSE(w->cmdMenu->isHidden());
    // The call that hides a window's menu button has no effect on the Jury's.
    w->gHide_My_Menu_Button();
    EXPECT_FALSE(w->cmdMenu->isHidden());

    QTest::mouseClick(w->cmdMenu, Qt::LeftButton);
    EXPECT_TRUE(gfrmMenu().isVisible());
    EXPECT_EQ(gfrmMenu().giDelay(), 5);
    EXPECT_EQ(gfrmMenu().giTask_Slot(), 0);
    // The third entry offers the jury size not in use, here five, since three is the size at the
    // start.
    EXPECT_EQ(mMenu(),
              (std::vector<std::string>{"View Network Status", "View USB Devices", "Five (5) Person Jury",
                                        "Launch Task Window", "View Lift Sequence", "Set Flag Folder"}));
    EXPECT_EQ(glBack_Color(gfrmMenu().cmdMenu[2]), 0xFF00FF);
    // Closed first so that the next click fills the menu anew from the changed state.
    gfrmMenu().hide();

    // A session, a five-person jury and three task windows change two entries: the jury size
    // offered turns to three, and "Technical Officials" takes the place of "Launch Task Window".
    giSession_Number = 3;
    gbJury_Five_Person = true;
    giTask_Window_Count = 3;
    QTest::mouseClick(w->cmdMenu, Qt::LeftButton);
    EXPECT_EQ(mMenu(),
              (std::vector<std::string>{"View Network Status", "View USB Devices", "Three (3) Person Jury",
                                        "Technical Officials", "View Lift Sequence", "Set Flag Folder"}));
    gfrmMenu().hide();
}

TEST_F(JuryWindow, MenuSelections) {
    frmJury* w = gStart_Jury();
    // Launching a board is replaced by a log entry, so no second window is opened.
    gShell_Hooks.gStart_Board = [this](int16_t iTask, bool bAdditional, bool bRestore) {
        log.push_back("board " + std::to_string(iTask) + (bAdditional ? " extra" : "") +
                      (bRestore ? " restored" : ""));
    };
    int iModal = 0;
    // A modal dialog would wait for a user; this handler counts it and returns at once.
    ModalWaitHandler previous = gSet_Modal_Wait_Handler([&iModal](QDialog&) { ++iModal; });

    w->gExecute_Menu_Selection("View USB Devices");
    // Without a session the selection does nothing, which is why the log below holds one "duty
    // roster" for two selections.
    w->gExecute_Menu_Selection("Technical Officials"); // no session open
    giSession_Number = 2;
    w->gExecute_Menu_Selection("Technical Officials");
    // This entry opens a second level in the same menu, with eight choices and a delay of 10
    // instead of the 5 of the main menu.
    w->gExecute_Menu_Selection("Launch Task Window");
    EXPECT_EQ(gfrmMenu().giDelay(), 10);
    EXPECT_EQ(gfrmMenu().cmdMenu.size(), 8u);
    gfrmMenu().hide();
    w->gExecute_Menu_Selection("Launch Loader Board");
    w->gExecute_Menu_Selection("View Lift Sequence");
    EXPECT_EQ(iModal, 1);
    // An entry this window does not know is passed over without a log entry or an error.
    w->gExecute_Menu_Selection("Adjust Window Colors"); // not the Jury's
    EXPECT_EQ(log, (Log{"usb devices", "duty roster", "board 10 extra"}));

    w->gExecute_Menu_Selection("View Network Status");
    // The network window must exist before its visibility is asked for, hence the assertion that
    // ends the test on null.
    ASSERT_NE(gfrmNet_Client_If_Loaded(), nullptr);
    EXPECT_TRUE(gfrmNet_Client_If_Loaded()->isVisible());
    // The counting handler refers to the local iModal, which ends with this test, so the former
    // handler is put back.
    gSet_Modal_Wait_Handler(previous);
    EXPECT_TRUE(fake.errors.empty());
}

} // namespace
} // namespace ty
