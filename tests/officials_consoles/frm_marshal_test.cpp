// The Marshal window's commands and signals: technical stop, summons of the technical
// controller with its release by the one-second tick, executive control, the "Clean and Jerk"
// button, the menu, the notification panel and its clearing by the clock, the referee lights,
// the banners and the window's close.

#include <QTest>
#include <fstream>

#include "console/frm_notification.h"
#include "console/frm_tally_master_menu.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/jury_votes.h"
#include "engine/lift_order.h"
#include "marshal_fixture.h"
#include "officials_consoles/marshal_hooks.h"
#include "platform/colors.h"
#include "platform/tick_count.h"
#include "shell/clock_setting.h"
#include "shell/display_push.h"
#include "shell/executive_control.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"

namespace ty {
namespace {

// Another task window of the station: it records the banners it is asked to show or hide.
class BannerRecorder : public TaskWindow {
public:
    // The empty overrides let the recorder sit in a task slot and take every call made to a
    // station window, while gMsg_Update_Display alone leaves a trace.
    void gInitialize() override {}
    void gActivate() override {}
    void gDeactivate() override {}
    // The number and the direction are kept and the text is dropped, so showing and then hiding
    // banner 16 leaves "16 show" and "16 hide" in that order.
    void gMsg_Update_Display(int16_t iMsgNumber, const std::string&, bool bHide) override {
        banners.push_back(std::to_string(iMsgNumber) + (bHide ? " hide" : " show"));
    }
    void gBlink(bool) override {}
    void gScroll(bool&, bool&) override {}
    void gExecute_Menu_Selection(const std::string&) override {}
    void gHide_My_Menu_Button() override {}
    void gUpdate_Referee_Decision_Lights() override {}
    void gWrite_Color_File() override {}
    std::vector<std::string> banners;
};

// Fixture with a hand-driven time source: seconds pass when a test calls mSecond, so countdowns
// can be checked at an exact tick without waiting.
class Marshal : public test::MarshalTest {
protected:
    // The base set-up runs first, then the tick source is swapped. The lambda holds this fixture's
    // address, so it must be taken out again before the fixture is destroyed.
    void SetUp() override {
        MarshalTest::SetUp();
        previous_tick = gSet_Tick_Source([this] { return now; });
    }
    // Undoes SetUp in reverse order: the tick source that reads this fixture goes first, then the
    // base class clears its own state.
    void TearDown() override {
        gSet_Tick_Source(previous_tick);
        MarshalTest::TearDown();
    }
    // The extra window in slot 1.
    BannerRecorder* mRecorder() {
        // The window pointer and the task number are set together for slot 1, because the slots
        // are kept in two parallel arrays.
        auto* r = new BannerRecorder;
        gTask_Windows[1] = r;
        giTask_Numbers[1] = 6;
        return r;
    }
    // The client tick, started now; each call lets one more whole second pass.
    void mStart_Tick() { gStart_Heartbeat(false); }
    // The time moves on before the timer routine runs, since that routine finds the elapsed
    // seconds from the tick source. Called without the step, it would see no new second.
    void mSecond() {
        now += 1000;
        gfrmTimers().tmrClient_Timer();
    }
    // Queues a notification for one start number, the other values being fixed. The hook takes no
    // arguments, so the request must be in the global before the call.
    static void mNotify(int16_t iStart) {
        gNotification_Request = NotificationEntry{iStart, 1, 2, 1, 2, 105};
        gCall(gServices.gNotify_User);
    }
    uint64_t now = 50000;
    // What gSet_Tick_Source handed back in SetUp, kept so that TearDown can reinstall it for the
    // tests that follow.
    TickSource previous_tick;
};

// A click moves four things together: the global flag, the caption, the colour and the message to
// the master. A second click must take every one of them back.
TEST_F(Marshal, TechStopTogglesWithEachClick) {
    frmMarshal* w = gStart_Window();
    BannerRecorder* other = mRecorder();
    QTest::mouseClick(w->cmdTechStop, Qt::LeftButton);
    EXPECT_TRUE(gbMarshal_Tech_Stop);
    EXPECT_EQ(w->cmdTechStop->text(), "RESUME");
    EXPECT_EQ(glBack_Color(w->cmdTechStop), 0x00FF00);
    QTest::mouseClick(w->cmdTechStop, Qt::LeftButton);
    EXPECT_FALSE(gbMarshal_Tech_Stop);
    EXPECT_EQ(w->cmdTechStop->text(), "Tech Stop");
    EXPECT_EQ(glBack_Color(w->cmdTechStop), 0x00FFFF);
    // The payload carries the direction: "X" after the tag raises the tech stop and an empty
    // payload ends it.
    EXPECT_EQ(gsSent(), (std::vector<std::string>{"gCLIENT_Transmit_to_TLY([MTS]X)",
                                                  "gCLIENT_Transmit_to_TLY([MTS])"}));
    // Banner 16 goes up and down on the station's other windows; the Marshal's own shows none.
    EXPECT_EQ(other->banners, (std::vector<std::string>{"16 show", "16 hide"}));
    // The label texts are searched, not their visibility, so the check also catches a banner that
    // was given its text but left hidden.
    for (QLabel* l : w->lblMsgMajor)
        EXPECT_NE(l->text(), "Tech stop - Marshal");
}

// The countdown starts at 10 and loses one per second. After nine seconds it stands at 1 with the
// summons still up, and the tenth second releases it just as a click would.
TEST_F(Marshal, ASummonsLeftAloneReleasesItselfAtTheTenthTick) {
    frmMarshal* w = gStart_Window();
    BannerRecorder* other = mRecorder();
    mStart_Tick();
    QTest::mouseClick(w->cmdSummonTC, Qt::LeftButton);
    EXPECT_TRUE(gbMarshal_Summons_TC);
    // The count is loaded by the click itself; the first second that passes takes it to 9.
    EXPECT_EQ(giTC_Summons_Countdown, 10);
    EXPECT_EQ(w->cmdSummonTC->text(), "Release TC");
    EXPECT_EQ(glBack_Color(w->cmdSummonTC), 0x00FF00);
    for (int i = 1; i <= 9; ++i)
        mSecond();
    EXPECT_TRUE(gbMarshal_Summons_TC);
    EXPECT_EQ(giTC_Summons_Countdown, 1);
    // Nine ticks have added no message: the summons goes out once on the click and is not repeated
    // while the count runs.
    EXPECT_EQ(gsSent(), (std::vector<std::string>{"gCLIENT_Transmit_to_TLY([MST]X)"}));
    mSecond();
    EXPECT_FALSE(gbMarshal_Summons_TC);
    EXPECT_EQ(w->cmdSummonTC->text(), "Summon TC");
    EXPECT_EQ(glBack_Color(w->cmdSummonTC), 0xFFFF80);
    // The release by the tick sends the same clearing message as a release by the button, so the
    // master cannot tell them apart.
    EXPECT_EQ(gsSent(), (std::vector<std::string>{"gCLIENT_Transmit_to_TLY([MST]X)",
                                                  "gCLIENT_Transmit_to_TLY([MST])"}));
    EXPECT_EQ(other->banners, (std::vector<std::string>{"15 show", "15 hide"}));
    // Nothing more follows.
    for (int i = 0; i < 5; ++i)
        mSecond();
    EXPECT_EQ(gsSent().size(), 2u);
}

// Releasing by hand must also end the countdown, or the tick would send a second clearing message
// later.
TEST_F(Marshal, ASummonsReleasedByTheButtonSendsOnce) {
    frmMarshal* w = gStart_Window();
    mStart_Tick();
    QTest::mouseClick(w->cmdSummonTC, Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        mSecond();
    QTest::mouseClick(w->cmdSummonTC, Qt::LeftButton);
    EXPECT_EQ(w->cmdSummonTC->text(), "Summon TC");
    // Three of the ten seconds were used before the release, so a countdown still alive would run
    // out within seven more. Twelve seconds leave room to see that it does not.
    for (int i = 0; i < 12; ++i)
        mSecond();
    EXPECT_EQ(gsSent(), (std::vector<std::string>{"gCLIENT_Transmit_to_TLY([MST]X)",
                                                  "gCLIENT_Transmit_to_TLY([MST])"}));
}

// The global flags can be changed by the master's messages while the captions record what the
// operator did. The two may disagree, and the buttons must still work from there.
TEST_F(Marshal, TheMastersFlagsLeaveTheButtonsAsTheOperatorSetThem) {
    frmMarshal* w = gStart_Window();
    mStart_Tick();
    QTest::mouseClick(w->cmdSummonTC, Qt::LeftButton);
    QTest::mouseClick(w->cmdTechStop, Qt::LeftButton);
    // The master's "[MST]" and "[MTS]" with empty payloads clear the flags on connection.
    gbMarshal_Summons_TC = false;
    gbMarshal_Tech_Stop = false;
    // Twelve seconds exceed the full countdown of ten, yet with the flag already down the tick
    // neither sends a release nor restores the caption.
    for (int i = 0; i < 12; ++i)
        mSecond();
    EXPECT_EQ(w->cmdSummonTC->text(), "Release TC");
    EXPECT_EQ(w->cmdTechStop->text(), "RESUME");
    // The two messages are those of the operator's own clicks.
    EXPECT_EQ(gsSent().size(), 2u);
    // The next clicks send the clearing messages again and restore the captions.
    fake.clear();
    // Both flags are false here, so a click that simply inverted its flag would send "X" again.
    // The expected empty payloads show that the button's own state decides.
    QTest::mouseClick(w->cmdSummonTC, Qt::LeftButton);
    QTest::mouseClick(w->cmdTechStop, Qt::LeftButton);
    EXPECT_EQ(gsSent(),
              (std::vector<std::string>{"gCLIENT_Transmit_to_TLY([MST])", "gCLIENT_Transmit_to_TLY([MTS])"}));
    EXPECT_EQ(w->cmdSummonTC->text(), "Summon TC");
    EXPECT_EQ(w->cmdTechStop->text(), "Tech Stop");
}

// The menu's first entry depends on the connection and on who holds control: network status when
// unconnected, "Executive Control" when connected, "Resume Operation" while the Marshal holds it.
TEST_F(Marshal, ExecutiveControlIsOfferedOnlyWhileConnected) {
    frmMarshal* w = gStart_Window();
    std::vector<std::string> requests;
    // The hook that would carry the request to the network is replaced by a recorder, with true
    // noted as "[MTC]" and false as "[MGC]".
    gShell_Hooks.gMAR_Supreme = [&](bool b) { requests.push_back(b ? "[MTC]" : "[MGC]"); };
    // The menu window is shared and refilled each time it is opened, so the captions are read
    // afresh after every opening.
    auto captions = [] {
        std::vector<std::string> v;
        for (QPushButton* b : gfrmMenu().cmdMenu)
            v.push_back(b->text().toStdString());
        return v;
    };
    QTest::mouseClick(w->cmdMenu, Qt::LeftButton);
    EXPECT_EQ(gfrmMenu().giTask_Slot(), 0);
    EXPECT_EQ(gfrmMenu().giDelay(), 10);
    EXPECT_EQ(captions().front(), "View Network Status");

    gbTLY_Connected = true;
    // The entries are chosen when the menu opens, so a change of the connection flag shows only
    // after the menu button's handler has run again.
    w->cmdMenu_Click();
    EXPECT_EQ(captions().front(), "Executive Control");
    w->gExecute_Menu_Selection("Executive Control");
    EXPECT_TRUE(gbMarshal_Supreme);
    EXPECT_FALSE(w->cmdRelinquish->isHidden());
    w->cmdMenu_Click();
    EXPECT_EQ(captions().front(), "Resume Operation");

    // The button on the window and the menu entry "Resume Operation" are two ways to the same
    // release. The list of requests below must show one "[MGC]" for each.
    QTest::mouseClick(w->cmdRelinquish, Qt::LeftButton);
    EXPECT_FALSE(gbMarshal_Supreme);
    EXPECT_TRUE(w->cmdRelinquish->isHidden());
    w->gExecute_Menu_Selection("Executive Control");
    w->gExecute_Menu_Selection("Resume Operation");
    EXPECT_EQ(requests, (std::vector<std::string>{"[MTC]", "[MGC]", "[MTC]", "[MGC]"}));

    // The connection drops while the Marshal holds control: the network gives it back here.
    w->gExecute_Menu_Selection("Executive Control");
    // The connection flag falls before control is handed back, the order in which a lost
    // connection would be noticed. The button must go although nobody clicked it.
    gbTLY_Connected = false;
    gMarshal_Supreme_Commander(false);
    EXPECT_TRUE(w->cmdRelinquish->isHidden());
    w->cmdMenu_Click();
    EXPECT_EQ(captions().front(), "View Network Status");
}

// Brings the group to the end of the snatch, then checks that the button shows at status 3 alone
// and that its click moves the competition to status 4.
TEST_F(Marshal, TheCleanAndJerkButtonOpensTheSecondLift) {
    gLoad_Group();
    for (AthleteRecord& a : gCURRENT) {
        // Each athlete gets three finished attempts. From a first declaration of 100 the results
        // become 100, -103 and 103, the third attempt repeating the weight of the negative second
        // one.
        a.sngSN_Result_1 = a.sngSN1_Declaration;
        a.sngSN_Result_2 = -(a.sngSN1_Declaration + 3);
        a.sngSN_Result_3 = a.sngSN1_Declaration + 3;
        a.sngSN2_Declaration = a.sngSN1_Declaration + 3;
        a.sngSN3_Declaration = a.sngSN1_Declaration + 3;
    }
    // The order depends on the results just written, so the sort must come after the loop and
    // before the window copies the group.
    gTidy_and_Sort_CURRENT();
    frmMarshal* w = gStart_Window();
    for (int16_t iStatus = 0; iStatus <= 6; ++iStatus) {
        giCompetition_Status = iStatus;
        w->gAdjust_Buttons();
        EXPECT_EQ(!w->cmdClean->isHidden(), iStatus == 3) << "status " << iStatus;
    }
    // The loop above ended with status 6, so the status has to go back to 3 before the button can
    // appear again.
    giCompetition_Status = 3;
    w->gCopy_Current_to_MAR();
    EXPECT_FALSE(w->cmdClean->isHidden());
    // A notification is left waiting on purpose, so that the click can be seen to empty the queue.
    mNotify(4);
    ASSERT_EQ(gfrmNotification().gQueue().giCount(), 1);

    QTest::mouseClick(w->cmdClean, Qt::LeftButton);
    EXPECT_EQ(giCompetition_Status, 4);
    EXPECT_EQ(gfrmNotification().gQueue().giCount(), 0);
    EXPECT_TRUE(w->cmdClean->isHidden());
    // The group in clean-and-jerk order, the grid refreshed with its titles.
    EXPECT_EQ(gCURRENT[0].iStart_Number, 4);
    // The grid is read after the click without any refresh by the test, so the handler itself must
    // have copied the re-sorted group into it.
    EXPECT_EQ(gsCell(w, 1, 11), "Cl & Jk");
    EXPECT_EQ(gsCell(w, 4, 8), "120");
    EXPECT_EQ(gsCell(w, 6, 8), "140");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Marshal, TheMenuEntriesDoTheirWork) {
    // "Technical Officials" needs a session. With number 3 it opens the roster; further down it is
    // chosen again with 0 and must add nothing to the list.
    giSession_Number = 3;
    frmMarshal* w = gStart_Window();
    std::vector<std::string> opened;
    // The three hooks stand in for windows outside the test and note their call, so order and
    // number of openings can be compared at once.
    gMAR_Hooks.gActivate_Net_Client = [&] { opened.push_back("network"); };
    gTLY_Menu_Hooks.gShow_USB_Devices = [&] { opened.push_back("usb"); };
    gTLY_Menu_Hooks.gActivate_Duty_Roster = [&] { opened.push_back("roster"); };
    w->gExecute_Menu_Selection("View Network Status");
    w->gExecute_Menu_Selection("View USB Devices");
    w->gExecute_Menu_Selection("Technical Officials");
    giSession_Number = 0;
    w->gExecute_Menu_Selection("Technical Officials");
    EXPECT_EQ(opened, (std::vector<std::string>{"network", "usb", "roster"}));

    // The panel is switched off and on again.
    mNotify(9);
    EXPECT_FALSE(w->fraNTF->isHidden());
    // Hiding switches the panel off but keeps the queue, which is why the entry for start number 9
    // is back as soon as the panel is switched on.
    w->gExecute_Menu_Selection("Hide Notification");
    EXPECT_FALSE(gbNotification_Shown);
    EXPECT_TRUE(w->fraNTF->isHidden());
    w->gExecute_Menu_Selection("Show Notification");
    EXPECT_FALSE(w->fraNTF->isHidden());

    // The colour dialog opens on the first element with the window as its owner.
    TaskWindow* owner = nullptr;
    gTLY_Hooks.gActivate_Color_Dialog = [&](TaskWindow* o) { owner = o; };
    w->gExecute_Menu_Selection("Adjust Window Colors");
    EXPECT_EQ(owner, w);
    // The names are indexed from 0, so "Clock" at index 8 is the last of nine, while the selected
    // element is counted from 1.
    EXPECT_EQ(gsColor_Element_Names.size(), 9u);
    EXPECT_EQ(gsColor_Element_Names[8], "Clock");
    EXPECT_EQ(giColor_Element, 1);
    EXPECT_EQ(glColor_Text, 0x80FFFF);
    EXPECT_EQ(glColor_Text_Default, 0x80FFFF);
    EXPECT_EQ(glColor_Background, 0);
    EXPECT_EQ(glColor_Background_Default, 0);

    // An unknown caption does nothing.
    w->gExecute_Menu_Selection("Open Session");
    EXPECT_TRUE(boxes.empty());
}

// The panel shows the oldest entry of the queue. The clock check clears the queue when the time
// has fallen below the one it saw before, and leaves it alone otherwise.
TEST_F(Marshal, NotificationsStayDockedAndGoWhenTheClockRunsDown) {
    gLoad_Group();
    frmMarshal* w = gStart_Window();
    EXPECT_TRUE(gbNotification_Shown);
    EXPECT_TRUE(gbNotification_Attached);
    EXPECT_TRUE(w->fraNTF->isHidden());
    mNotify(9);
    // The second entry waits behind the first: the panel still shows 9 and only the title counts
    // both. Acknowledging 9 brings up 2.
    mNotify(2);
    EXPECT_FALSE(w->fraNTF->isHidden());
    EXPECT_EQ(w->lblNotification[0]->text(), "9");
    EXPECT_EQ(w->fraNTF->title(), "2 Updates");
    QTest::mouseClick(w->cmdAcknowledge, Qt::LeftButton);
    EXPECT_EQ(w->lblNotification[0]->text(), "2");

    // 1:00, again 1:00, then a new time of 2:00: the notifications stay.
    for (int16_t iMinutes : {1, 1, 2}) {
        giClock_Minutes = iMinutes;
        giClock_Seconds = 0;
        // The check compares with the time of the previous call. An equal or a higher time, such
        // as 1:00 followed by 2:00, means that the clock was set and not that it runs.
        w->gCheck_Notification();
        EXPECT_FALSE(w->fraNTF->isHidden());
    }
    // 1:59: the clock runs; the panel and the queue are cleared.
    giClock_Minutes = 1;
    giClock_Seconds = 59;
    w->gCheck_Notification();
    EXPECT_TRUE(w->fraNTF->isHidden());
    EXPECT_EQ(gfrmNotification().gQueue().giCount(), 0);
    // The labels are emptied too, not merely hidden with their frame, so an old entry cannot
    // reappear when the panel opens next.
    for (QLabel* l : w->lblNotification) {
        EXPECT_EQ(l->text(), "");
        EXPECT_EQ(glBack_Color(l), 0xFFFFFF);
    }
    // The clock runs on: a notice that came meanwhile goes with the next second.
    mNotify(4);
    giClock_Seconds = 58;
    w->gCheck_Notification();
    EXPECT_TRUE(w->fraNTF->isHidden());
    // After a clearing from elsewhere (a new session) the next time seen is only remembered.
    gfrmNotification().gClear_Notifications();
    mNotify(4);
    // 1:57 is below the 1:58 seen before, but the clearing has dropped that remembered time. With
    // nothing to compare, this call stores 1:57 and keeps the entry.
    giClock_Seconds = 57;
    w->gCheck_Notification();
    EXPECT_FALSE(w->fraNTF->isHidden());
}

TEST_F(Marshal, RefereeLightsShowThreeDecisionsOnly) {
    frmMarshal* w = gStart_Window();
    EXPECT_TRUE(w->fraDecision->isHidden());
    // The three values go in order to the lights numbered 1 to 3. With 1, 2, 1 the middle light
    // differs from its neighbours.
    giReferee_Decision = {1, 2, 1};
    gbDecision_Lights_On = true;
    gUpdate_My_Decision_Displays();
    EXPECT_FALSE(w->fraDecision->isHidden());
    EXPECT_EQ(w->shpRef[1]->glFill_Color(), 0xFFFFFF);
    EXPECT_EQ(w->shpRef[2]->glFill_Color(), 0x0000FF);
    EXPECT_EQ(w->shpRef[3]->glFill_Color(), 0xFFFFFF);
    EXPECT_EQ(w->lblRefNumber[2]->text(), "2");
    gSave_Picture(w, "frmMarshal_lights");
    // The display routine has to be called after both globals are changed, because it reads them
    // at that moment.
    giReferee_Decision = {0, 0, 0};
    gbDecision_Lights_On = false;
    gUpdate_My_Decision_Displays();
    EXPECT_TRUE(w->fraDecision->isHidden());
    EXPECT_EQ(w->shpRef[2]->glFill_Color(), 0x0000FF); // a 0 leaves the light as it was
}

TEST_F(Marshal, BannersOfTheMarshalsLists) {
    frmMarshal* w = gStart_Window();
    // Banner 11 from activation on, until the master's "[HIN]".
    ASSERT_EQ(w->giMsgMajor_Numbers(), (std::vector<int16_t>{11, 12, 13, 14, 24, 25}));
    // The labels follow the positions in the list above, not the banner numbers: 11 is at index 0,
    // 13 at index 2 and 24 at index 4.
    EXPECT_FALSE(w->fraMsgMajor->isHidden());
    EXPECT_FALSE(w->lblMsgMajor[0]->isHidden());
    EXPECT_EQ(w->lblMsgMajor[0]->text(), "No Connection to TallyMaster");
    EXPECT_EQ(glBack_Color(w->lblMsgMajor[0]), 0x0000FF);
    // The major banners offer no close control to the operator; they go when the program hides
    // them.
    for (QLabel* x : w->lblRemoveMsgMajor)
        EXPECT_TRUE(x->isHidden());
    w->gMsg_Update_Display(11, "", true);
    EXPECT_TRUE(w->fraMsgMajor->isHidden());

    // The Marshal's own signals never show here.
    for (int16_t n : {15, 16, 23, 17, 20})
        w->gMsg_Update_Display(n, "", false);
    EXPECT_TRUE(w->fraMsgMajor->isHidden());

    // Two banners stack in list order, centred on the window.
    w->gMsg_Update_Display(24, "", false);
    // Banner 24 was raised first, yet 13 must come out on top, since the stack follows the list
    // and not the order of arrival. The frame is as high as the two visible labels.
    w->gMsg_Update_Display(13, "", false);
    EXPECT_FALSE(w->fraMsgMajor->isHidden());
    EXPECT_EQ(w->lblMsgMajor[2]->y(), 0);
    EXPECT_EQ(w->lblMsgMajor[4]->y(), w->lblMsgMajor[2]->height());
    EXPECT_EQ(w->fraMsgMajor->height(), 2 * w->lblMsgMajor[2]->height());
    // Centred on the window's outer size, frame included.
    EXPECT_NEAR(w->fraMsgMajor->x() + w->fraMsgMajor->width() / 2.0, w->frameGeometry().width() / 2.0, 1);
    // The tolerance of one pixel covers the half pixel lost when an odd size is centred.
    EXPECT_NEAR(w->fraMsgMajor->y() + w->fraMsgMajor->height() / 2.0, w->frameGeometry().height() / 2.0, 1);
    gSave_Picture(w, "frmMarshal_banners");

    // The minor strip: banner 3 opens upward from the bottom edge, closable.
    ASSERT_EQ(w->giMsg_Numbers(), (std::vector<int16_t>{3}));
    w->gMsg_Update_Display(3, "", false);
    // The state runs from 1, opening, to 2, open; a click on the close label makes it -1, closing,
    // and it ends at 0, gone.
    EXPECT_EQ(w->giMsg_States()[0], 1);
    // Each gScroll call moves the strip one step. The limit of 40 makes a strip that sticks fail
    // the test instead of looping for ever.
    for (int i = 0; i < 40 && w->giMsg_States()[0] != 2; ++i) {
        bool bMovement = false, bBlink = false;
        w->gScroll(bMovement, bBlink);
    }
    EXPECT_EQ(w->giMsg_States()[0], 2);
    EXPECT_EQ(w->glMsg_Frame_Height(), 510);
    EXPECT_FALSE(w->fraMsgMinor->isHidden());
    EXPECT_EQ(w->lblMsg[0]->text(), "USB Referee Junction Attached");
    EXPECT_FALSE(w->lblRemoveMsg[0]->isHidden());
    EXPECT_EQ(w->fraMsgMinor->y() + w->fraMsgMinor->height(), w->height());
    // Unlike the major banners, the strip is measured against the inner width and height of the
    // window, without its frame.
    EXPECT_NEAR(w->fraMsgMinor->x() + w->fraMsgMinor->width() / 2.0, w->width() / 2.0, 1);
    // The click only starts the closing, so the frame is still there at -1 and the scrolling must
    // be driven again.
    QTest::mouseClick(w->lblRemoveMsg[0], Qt::LeftButton);
    EXPECT_EQ(w->giMsg_States()[0], -1);
    for (int i = 0; i < 40 && w->giMsg_States()[0] != 0; ++i) {
        bool bMovement = false, bBlink = false;
        w->gScroll(bMovement, bBlink);
    }
    EXPECT_TRUE(w->fraMsgMinor->isHidden());
}

// Banners 11 and 12 close an open card and banner 13 does not. The card records its calls, so
// closing can be told from never having been asked.
TEST_F(Marshal, TheCardClosesWhenTheMasterIsGone) {
    frmMarshal* w = gStart_Window();
    test::RecordingCard* card = gCard();
    card->gActivate(4);
    w->gMsg_Update_Display(13, "", false);
    EXPECT_TRUE(card->isVisible());
    for (int16_t n : {11, 12}) {
        // Each pass opens the card again because the previous one closed it. The record is then
        // emptied, so that the opening itself does not count.
        card->gActivate(4);
        card->calls.clear();
        w->gMsg_Update_Display(n, "", false);
        EXPECT_EQ(card->calls, (std::vector<std::string>{"gDeactivate()"})) << n;
        w->gMsg_Update_Display(n, "", true);
    }
    // Hiding them, or showing them with no card on show, closes nothing.
    card->calls.clear();
    w->gMsg_Update_Display(12, "", false);
    EXPECT_TRUE(card->calls.empty());
}

TEST_F(Marshal, ClosingTheWindowStopsTheRole) {
    frmMarshal* w = gStart_Window();
    int iStops = 0;
    gMAR_Hooks.gStop_Marshal = [&] { ++iStops; };
    w->close();
    EXPECT_EQ(iStops, 1);
    // Closing the window and deactivating it both reach the stop hook, and each adds one to the
    // count.
    w->gDeactivate();
    EXPECT_EQ(iStops, 2);
    // An unload by the program does not stop it again.
    gMAR_Hooks.gStop_Marshal = [&] { ++iStops; };
    // The flag tells the close handler that the program is unloading its windows. It is a global,
    // so it is lowered again right after the close.
    gbUnloading_All_Forms = true;
    w->close();
    gbUnloading_All_Forms = false;
    EXPECT_EQ(iStops, 2);
}

TEST_F(Marshal, ColoursComeFromTheFileAndGoBackToIt) {
    {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the window is created and reads it.
        std::ofstream(gsData_Folder + "/Colors_MAR.txt", std::ios::binary)
            << "&H404040\r\n&H0\r\n&HFFFFFF\r\n&HFF\r\n";
    }
    frmMarshal* w = gStart_Window();
    EXPECT_EQ(w->gColors().mlColor_Background, 0x404040);
    EXPECT_EQ(w->gColors().mlColor_Title_Text, 0xFF);
    EXPECT_EQ(w->gColors().mlColor_Odd_Row_Text, 0xFFFFFF);
    EXPECT_EQ(glBack_Color(w), 0x404040);
    // The menu button has its own colour, which the window's background from the file does not
    // replace.
    EXPECT_EQ(glBack_Color(w->cmdMenu), 0xFFC0C0);
    w->gWrite_Color_File();
    std::ifstream in(gsData_Folder + "/Colors_MAR.txt", std::ios::binary);
    std::string sFirst;
    std::getline(in, sFirst);
    // The file is read in binary mode and getline removes only the line feed, so the carriage
    // return proves that the line ending was written as it was read.
    EXPECT_EQ(sFirst, "&H404040\r");
}

TEST_F(Marshal, ClockCaptionsFromTheStartAndTheTimeDisplays) {
    // The clock globals are set before the window exists, since its captions are filled from them
    // during the start.
    giClock_Minutes = 2;
    giClock_Seconds = 5;
    giClock_Set_Minutes = 3;
    giClock_Set_Seconds = 0;
    frmMarshal* w = gStart_Window();
    EXPECT_EQ(w->lblClock->text(), "2:05");
    EXPECT_EQ(w->lblInitialClock->text(), "3:00");
    giClock_Seconds = 4;
    gUpdate_My_Time_Displays();
    EXPECT_EQ(w->lblClock->text(), "2:04");
    // Here the caption takes the text passed in, although the clock globals were last set to 2:04.
    w->gUpdate_Time_Display("0:30");
    EXPECT_EQ(w->lblClock->text(), "0:30");
}

} // namespace
} // namespace ty
