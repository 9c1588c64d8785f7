#include "network/master_receivers.h"

#include <algorithm>
#include <functional>
#include <set>

#include "engine/athlete_data_string.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/master_clock.h"
#include "engine/session_files.h"
#include "network/items_not_applied.h"
#include "network/master_fixture.h"
#include "platform/held_for_act.h"
#include "platform/message_box.h"
#include "platform/share_wait.h"
#include "shell/clock_setting.h"
#include "shell/time_keeper_window.h"
#include "support/fake_time_keeper.h"

namespace ty {
namespace {

using test::FakeStation;
using test::gbWait_Until;
using test::gSettle;
using test::MasterNet;

// A task window that does nothing: the master's window, as far as the receivers look at it.
class PlainWindow : public TaskWindow {
public:
    void gInitialize() override {}
    void gActivate() override {}
    void gDeactivate() override {}
    void gMsg_Update_Display(int16_t, const std::string&, bool) override {}
    void gBlink(bool) override {}
    void gScroll(bool&, bool&) override {}
    void gExecute_Menu_Selection(const std::string&) override {}
    void gHide_My_Menu_Button() override {}
    void gUpdate_Referee_Decision_Lights() override {}
    void gWrite_Color_File() override {}
};

class Receivers : public MasterNet {
protected:
    // What the notification list was asked to show: type, action text and weight text.
    std::vector<std::string> notes;

    void SetUp() override {
        MasterNet::SetUp();
        gServices.gNotify_User = [this] {
            notes.push_back(std::to_string(gNotification_Request.iType) + "|" + gsNotification_Text[4] + "|" +
                            gsNotification_Text[5]);
        };
    }

    // A group of three on the platform, in lift order.
    void mOpen_Group() {
        giSession_Number = 3;
        gsSession_Platform = "RED";
        gCURRENT.clear();
        mAdd_Athlete(1, "Alpha", 100, 120);
        mAdd_Athlete(2, "Bravo", 105, 125);
        mAdd_Athlete(3, "Charlie", 110, 130);
        giAthlete_Count = 3;
        mPrepare_Session();
        gTidy_and_Sort_CURRENT();
        fake.clear();
    }

    // The items that reached the station since the last marker, after a new marker.
    std::vector<std::string> mReceived(FakeStation& st) {
        (void)st;
        return st.mBetween_Markers();
    }
};

TEST_F(Receivers, SeveralItemsOfTheTimeKeeperInOneArrivalAreHandledInOrder) {
    FakeStation& tk = mIdentify(1, "TMK", "tk");
    FakeStation& board = mIdentify(2, "SBR");
    ASSERT_EQ(giTimeKeeper_Control, 1);
    giClock_State = 1;
    mSync();
    tk.mSend("[KAL][EOD][TIM]1:30:2:00:3[EOD][CKB][EOD][TIM]1:2");
    ASSERT_TRUE(gbWait_Until([] { return gHost_Table[0].sReceive_Queue == "[TIM]1:2"; }));
    EXPECT_EQ(giClock_Minutes, 1);
    EXPECT_EQ(giClock_Seconds, 30);
    EXPECT_EQ(giClock_Set_Minutes, 2);
    EXPECT_EQ(giClock_State, 3);
    EXPECT_TRUE(gbClock_Running);
    mSync();
    std::vector<std::string> got = board.mBetween_Markers();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "[TIM]1:30:2:00:3");
    EXPECT_EQ(got[1].substr(0, 5), "[CKB]");
    // the Time Keeper gets its own time back as the master's
    EXPECT_EQ(tk.mBetween_Markers()[0], "[TIM]1:30:2:00:3");
    EXPECT_TRUE(fake.called("gUpdate_My_Time_Displays"));
}

TEST_F(Receivers, TheTimeKeepersClockCountsOnlyWhileItHoldsTheClock) {
    FakeStation& tk = mIdentify(1, "TMK", "tk");
    FakeStation& board = mIdentify(2, "SBR");
    giTimeKeeper_Control = 3;
    giClock_Minutes = 1;
    giClock_Seconds = 0;
    giClock_State = 1;
    mSync();
    tk.mSend("[TIM]0:45:1:00:3[EOD][CKB][EOD][CKE][EOD]");
    mWait_Handled(tk);
    EXPECT_EQ(giClock_Seconds, 0);
    EXPECT_EQ(giClock_State, 1);
    EXPECT_FALSE(gbClock_Running);
    mSync();
    EXPECT_TRUE(board.mBetween_Markers().empty());
}

TEST_F(Receivers, AClockStartReportedByTheTimeKeeperTakesTheChangeBannersDown) {
    FakeStation& tk = mIdentify(1, "TMK", "tk");
    for (int16_t iEntry : {1, 4, 0}) {
        SCOPED_TRACE(iEntry);
        giClock_State = iEntry;
        fake.clear();
        tk.mSend("[TIM]1:00:1:00:3[EOD][TIM]0:59:1:00:3[EOD]");
        mWait_Handled(tk);
        const auto hidden = fake.only({"gTLY_Msg_Update_Display"});
        if (iEntry == 0) {
            EXPECT_TRUE(hidden.empty());
            continue;
        }
        const std::vector<std::string> once{
            "gTLY_Msg_Update_Display(17,,True)", "gTLY_Msg_Update_Display(20,,True)",
            "gTLY_Msg_Update_Display(21,,True)", "gTLY_Msg_Update_Display(18,,True)",
            "gTLY_Msg_Update_Display(19,,True)"};
        std::vector<std::string> twice = once;
        twice.insert(twice.end(), once.begin(), once.end());
        EXPECT_EQ(hidden, twice);
    }
}

TEST_F(Receivers, TheAttemptClockIsDecidedByTheCompetitionsPhase) {
    FakeStation& tk = mIdentify(1, "TMK", "tk");
    struct Case {
        int16_t iStatus;
        std::string sTime;
        bool bAttempt;
    };
    for (const Case& c :
         {Case{2, "2:00:2:00:1", true}, Case{5, "2:00:2:00:1", true}, Case{1, "1:00:1:00:1", true},
          Case{4, "10:00:10:00:1", false}, Case{6, "1:00:1:00:1", false}}) {
        giCompetition_Status = c.iStatus;
        gbClock_Is_Attempt_Clock = !c.bAttempt;
        tk.mSend_Item("[TIM]" + c.sTime);
        mWait_Handled(tk);
        EXPECT_EQ(gbClock_Is_Attempt_Clock, c.bAttempt) << c.iStatus << " " << c.sTime;
    }
}

// The setting for the athlete up asked of the Time Keeper station ("[SNC]") is owed until the
// station tells a time it set or starts the clock; a second counted by a clock that ran before
// the request leaves it owed.
TEST_F(Receivers, ASettingAskedOfTheTimeKeeperIsAnsweredByATimeItSetsNotByItsCount) {
    FakeStation& tk = mIdentify(1, "TMK", "tk");
    struct Case {
        const char* sItem;
        bool bOwed;
    };
    const Case cases[] = {
        {"[TIM]0:58:1:00:3", true},
        {"[TIM]1:00:1:00:1", false},
        {"[TIM]10:00:10:00:1", false},
        {"[TIM]0:00:1:00:5", false},
        {"[CKB]", false},
    };
    for (const Case& c : cases) {
        giCompetition_Status = 0; // no athlete up: a start is not an athlete's
        giTimeKeeper_Control = 1;
        giClock_State = 1;
        gbClock_Running = false;
        gbClock_Setting_Owed = true;
        tk.mSend_Item(c.sItem);
        mWait_Handled(tk);
        EXPECT_EQ(gbClock_Setting_Owed, c.bOwed) << c.sItem;
    }
}

// The master has usurped the clock and the station has ceded it ("[TKC]"): a setting asked of the
// station and not made is made by the master's own Time Keeper now, unless the station's clock
// runs on as the master's.
TEST_F(Receivers, ASettingTheStationOwedIsMadeByTheMasterOnceTheStationHasCeded) {
    test::FakeTimeKeeper window;
    gfrmTimeKeeper = &window;
    mOpen_Group();
    FakeStation& tk = mIdentify(1, "TMK", "tk");
    struct Case {
        const char* sState;
        bool bSet;
    };
    for (Case c : {Case{"1", true}, Case{"0", true}, Case{"3", false}}) {
        giTimeKeeper_Control = 3;
        giCompetition_Status = 2;
        gbClock_Is_Attempt_Clock = true;
        gbClock_Running = false;
        gbClock_Setting_Owed = true;
        window.settings.clear();
        // A count the station hands over runs on as the master's clock.
        gNet_Hooks.gTMK_Start_Timer = [] { gTLY_Start_Clock(); };
        tk.mSend_Item(std::string("[TKC]") + c.sState);
        mWait_Handled(tk);
        // Athlete 1 up for his first attempt, nobody's clock stopped: his minute.
        EXPECT_EQ(window.settings,
                  c.bSet ? std::vector<std::string>{"1:0 set 1:0"} : std::vector<std::string>{})
            << c.sState;
        EXPECT_FALSE(gbClock_Setting_Owed) << c.sState;
    }
    gfrmTimeKeeper = nullptr;
}

// What the Time Keeper station's clock reports make of what the master notes of the attempt since
// the station's clock was heard: its count heard while the master takes it as running, a clock it
// set, and its start are heard as they are now; a second of a count that was in flight as the
// master's decision stopped it is not.
TEST_F(Receivers, TheStationsClockIsHeardAsItIsNowUnlessItsCountWasStoppedMeanwhile) {
    mOpen_Group();
    FakeStation& tk = mIdentify(1, "TMK", "tk");
    struct Case {
        const char* sItem;
        bool bMaster_Running;
        SinceKeeperHeard after;
    };
    const Case cases[] = {
        {"[TIM]0:40:1:00:3", true, SinceKeeperHeard::Nothing},
        {"[TIM]0:40:1:00:3", false, SinceKeeperHeard::Attempt_Decided},
        {"[TIM]2:00:2:00:1", false, SinceKeeperHeard::Nothing},
        {"[CKB]", false, SinceKeeperHeard::Nothing},
    };
    for (const Case& c : cases) {
        giTimeKeeper_Control = 1;
        giCompetition_Status = 2;
        giClock_State = c.bMaster_Running ? 3 : 1;
        gbClock_Running = c.bMaster_Running;
        gSince_Keeper_Heard = SinceKeeperHeard::Attempt_Decided;
        tk.mSend_Item(c.sItem);
        mWait_Handled(tk);
        EXPECT_EQ(gSince_Keeper_Heard, c.after) << c.sItem << (c.bMaster_Running ? " running" : "");
    }
}

// The station's link ended while its clock ran and the master gave it up; the station is back and
// tells the master that its clock still runs. Rows: what became of the attempt meanwhile.
TEST_F(Receivers, AStationBackWithItsClockRunningCountsOnOnlyForTheSameAttempt) {
    mOpen_Group();
    FakeStation& tk = mIdentify(1, "TMK", "tk");
    struct Case {
        const char* sWhat;
        SinceKeeperHeard since;
    };
    const Case cases[] = {
        {"the same attempt", SinceKeeperHeard::Nothing},
        {"another athlete came up", SinceKeeperHeard::Attempt_Changed},
        {"a decision", SinceKeeperHeard::Attempt_Decided},
    };
    for (const Case& c : cases) {
        // The master's clock as the claim left it: the time it hands the station (a setting owed
        // made in it), stopped, the station keeping time.
        giTimeKeeper_Control = 1;
        giCompetition_Status = 2;
        giClock_Minutes = 2, giClock_Seconds = 0, giClock_Set_Minutes = 2, giClock_Set_Seconds = 0;
        giClock_State = 1;
        gbClock_Running = false;
        gSince_Keeper_Heard = c.since;
        mSync();
        fake.clear();
        tk.mSend("[TKT][EOD][TIM]0:40:1:00:3[EOD][CKB][EOD][TIM]0:39:1:00:3[EOD]");
        mWait_Handled(tk);
        mSync();
        const std::vector<std::string> got = tk.mBetween_Markers();
        if (c.since == SinceKeeperHeard::Nothing) {
            EXPECT_TRUE(gbClock_Running) << c.sWhat;
            EXPECT_EQ(giClock_Seconds, 39) << c.sWhat;
            EXPECT_EQ(tk.mTags(got), (std::vector<std::string>{"[TIM]", "[CKB]", "[TIM]"})) << c.sWhat;
            continue;
        }
        // The master's clock wins: the station's count stops, it is told of a decision, and it is
        // handed the master's clock with the word to take it again.
        std::vector<std::string> expected{"[CKE]", "[TIM]2:00:2:00:1", "[STL]1", "[CSE]"};
        if (c.since == SinceKeeperHeard::Attempt_Decided)
            expected.insert(expected.begin() + 1, "[TKN]");
        EXPECT_EQ(got, expected) << c.sWhat;
        EXPECT_FALSE(gbClock_Running) << c.sWhat;
        EXPECT_EQ(giClock_Minutes * 60 + giClock_Seconds, 120) << c.sWhat;
        EXPECT_EQ(std::ranges::count(fake.calls, std::string("gTLY_Msg_Update_Display(7,,False)")),
                  c.since == SinceKeeperHeard::Attempt_Decided ? 1 : 0)
            << c.sWhat << ": the master's operator is told of the decision too";
        EXPECT_FALSE(fake.called("gTLY_Transmit_Clock_Starts")) << c.sWhat;

        // Its answer: it has taken the clock, at the master's time.
        tk.mSend("[TKT][EOD][TIM]2:00:2:00:1[EOD]");
        mWait_Handled(tk);
        EXPECT_EQ(giClock_State, 1) << c.sWhat;
        EXPECT_EQ(giClock_Minutes * 60 + giClock_Seconds, 120) << c.sWhat;
        tk.mSend_Item("[TIM]1:59:2:00:3");
        mWait_Handled(tk);
        EXPECT_EQ(giClock_Seconds, 59) << c.sWhat << ": its reports count again";
    }
}

// A change on the platform while the Time Keeper station's clock runs, athlete 1's at 0:56 as the
// master last heard it. The master's forced stop is the athlete's stop, at once, at that time:
// every station hears the stop and the time, and the station is asked to set the time the master
// holds. What the station sends before it has heard of the stop (its count going on, a start) is
// not the clock; its answering stop does not move the athlete's stop; what it sets is heard.
TEST_F(Receivers, AChangeStopsTheStationsClockAtTheMastersTimeWhateverTheStationSendsBeforeItHears) {
    struct Case {
        const char* sWhat;
        const char* sChange;
        int16_t iUp;
        const char* sRequest; // the request to set the clock
    };
    const Case cases[] = {
        {"a change keeping athlete 1 up", "[ATC]1:1:1:2:101", 1, "[SNC]0:0:56:1:00"},
        {"a change putting athlete 2 up", "[ATC]1:1:1:2:106", 2, "[SNC]5:1:00:1:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sWhat);
        mOpen_Group();
        gServices.gSet_Clock = [](int16_t iDelay) { gSet_Clock(iDelay); };
        FakeStation& tk = mIdentify(stations.size() * 3 + 1, "TMK", "tk");
        FakeStation& mar = mIdentify(stations.size() * 3 + 2, "MAR", "mar");
        FakeStation& board = mIdentify(stations.size() * 3 + 3, "SBR", "board");
        ASSERT_EQ(giTimeKeeper_Control, 1);
        tk.mSend("[TIM]1:00:1:00:3[EOD][CKB][EOD][TIM]0:56:1:00:3[EOD]");
        mWait_Handled(tk);
        ASSERT_TRUE(gbClock_Running);
        ASSERT_EQ(giAthlete_on_Clock, 1);
        mSync();

        mar.mSend_Item(c.sChange);
        mWait_Handled(mar);
        mSync();
        ASSERT_EQ(gCURRENT[0].iStart_Number, c.iUp);
        EXPECT_FALSE(gbClock_Running);
        EXPECT_EQ(giClock_State, 1);
        EXPECT_EQ(giClock_Minutes * 60 + giClock_Seconds, 56);
        EXPECT_EQ(giStopped_Minutes * 60 + giStopped_Seconds, 56) << "athlete 1's stop";
        std::vector<std::string> to_board = board.mBetween_Markers();
        EXPECT_NE(std::ranges::find(to_board, "[CKE]"), to_board.end()) << "the board's copy stays running";
        EXPECT_NE(std::ranges::find(to_board, "[TIM]0:56:1:00:1"), to_board.end());
        const std::vector<std::string> to_keeper = tk.mBetween_Markers();
        const auto forced = std::ranges::find(to_keeper, "[FCS]");
        const auto request = std::ranges::find(to_keeper, std::string(c.sRequest));
        EXPECT_NE(forced, to_keeper.end());
        EXPECT_NE(request, to_keeper.end()) << "the request names the time the master holds";
        EXPECT_LT(forced, request);

        // Seconds of its count and a start sent before the stop reached it.
        tk.mSend("[TIM]0:55:1:00:3[EOD][TIM]0:54:1:00:3[EOD][CKB][EOD]");
        mWait_Handled(tk);
        mSync();
        EXPECT_FALSE(gbClock_Running);
        EXPECT_EQ(giClock_Minutes * 60 + giClock_Seconds, 56);
        EXPECT_EQ(giClock_State, 1);
        EXPECT_TRUE(board.mBetween_Markers().empty()) << "a count the master stopped reached the board";

        // Its answer, then the time it set as asked.
        const std::string sSet = c.iUp == 1 ? "[TIM]0:56:1:00:1" : "[TIM]1:00:1:00:1";
        tk.mSend("[CKE][EOD]" + sSet + "[EOD]");
        mWait_Handled(tk);
        mSync();
        EXPECT_EQ(giStopped_Minutes * 60 + giStopped_Seconds, 56) << "athlete 1's stop";
        EXPECT_EQ(board.mBetween_Markers(), std::vector<std::string>{sSet});
        EXPECT_FALSE(gbKeeper_Count_Stopped);
        // And its next count is the clock again.
        tk.mSend("[TIM]" + sSet.substr(5, 8) + ":3[EOD][CKB][EOD]");
        mWait_Handled(tk);
        EXPECT_TRUE(gbClock_Running);
        EXPECT_EQ(giAthlete_on_Clock, c.iUp);

        for (auto& st : stations)
            st->sock.abort();
        ASSERT_TRUE(gbWait_Until([] { return !gbTMK_Connected && !gbMAR_Connected; }));
        gbClock_Running = false;
    }
}

// The Time Keeper station's link goes silent while athlete 1's clock runs at 0:56: the Marshal's
// change stops it (the station never answers), the master gives the station up, and the station,
// back, tells that its clock still runs at 0:40. Whether the change kept athlete 1 up or took
// another up and a second change brought athlete 1 back, the master's stop holds: athlete 1 has
// 0:56 left, the station is handed that time, and no station hears the count it brought back.
TEST_F(Receivers, AStationBackWithACountTheMasterStoppedIsHandedTheAthletesTime) {
    struct Case {
        const char* sWhat;
        std::vector<const char*> changes;
    };
    const Case cases[] = {
        {"a change keeping athlete 1 up", {"[ATC]1:1:1:2:101"}},
        {"a change away and back", {"[ATC]1:1:1:2:106", "[ATC]1:1:1:3:104"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sWhat);
        mOpen_Group();
        gServices.gSet_Clock = [](int16_t iDelay) { gSet_Clock(iDelay); };
        const int n = static_cast<int>(stations.size());
        FakeStation* tk = &mIdentify(n + 1, "TMK", "tk");
        FakeStation& mar = mIdentify(n + 2, "MAR", "mar");
        FakeStation& board = mIdentify(n + 3, "SBR", "board");
        tk->mSend("[TIM]1:00:1:00:3[EOD][CKB][EOD][TIM]0:56:1:00:3[EOD]");
        mWait_Handled(*tk);
        ASSERT_TRUE(gbClock_Running);
        for (const char* sChange : c.changes) {
            mar.mSend_Item(sChange);
            mWait_Handled(mar);
        }
        ASSERT_EQ(gCURRENT[0].iStart_Number, 1);
        // The master gives the silent station up, the others heard meanwhile; nobody keeps time.
        for (int i = 0; i < 13; ++i) {
            mar.mSend_Item("[KAL]");
            board.mSend_Item("[KAL]");
            mWait_Handled(mar);
            mWait_Handled(board);
            mSeconds(1);
        }
        ASSERT_TRUE(gbWait_Until([] { return !gbTMK_Connected; }));
        tk->sock.abort();
        EXPECT_EQ(giTimeKeeper_Control, 0);
        EXPECT_EQ(giClock_Minutes * 60 + giClock_Seconds, 56);
        mSync();

        // Back, on a new connection: the master hands it the clock; it tells its count runs on.
        tk = &mIdentify(n + 4, "TMK", "tk");
        ASSERT_EQ(giTimeKeeper_Control, 1);
        EXPECT_NE(std::ranges::find(tk->items, "[TIM]0:56:1:00:1"), tk->items.end())
            << "the clock handed to the station as it connects";
        mSync();
        tk->mSend("[TKT][EOD][TIM]0:40:1:00:3[EOD][CKB][EOD]");
        mWait_Handled(*tk);
        mSync();
        EXPECT_FALSE(gbClock_Running);
        EXPECT_EQ(giClock_Minutes * 60 + giClock_Seconds, 56);
        EXPECT_EQ(giStopped_Minutes * 60 + giStopped_Seconds, 56);
        EXPECT_EQ(tk->mBetween_Markers(),
                  (std::vector<std::string>{"[CKE]", "[TIM]0:56:1:00:1", "[STL]1", "[CSD]"}));
        for (const std::string& sItem : board.mBetween_Markers())
            EXPECT_TRUE(sItem.rfind("[TIM]0:40", 0) != 0 && sItem.rfind("[CKB]", 0) != 0) << sItem;

        for (auto& st : stations)
            st->sock.abort();
        ASSERT_TRUE(gbWait_Until([] { return !gbTMK_Connected && !gbMAR_Connected; }));
        mSeconds(13);
    }
}

TEST_F(Receivers, TheTimeKeeperTakesAndCedesTheClock) {
    // The master's own Time Keeper window: as far as the receivers look at it, it exists.
    test::FakeTimeKeeper window;
    gfrmTimeKeeper = &window;
    FakeStation& tk = mIdentify(1, "TMK", "tk");
    // The station's claim made control 1 and the master told it to take the clock.
    giTimeKeeper_Control = 1;
    giClock_State = 3;
    fake.clear();
    tk.mSend_Item("[TKT]");
    mWait_Handled(tk);
    EXPECT_EQ(giTimeKeeper_Control, 1);
    EXPECT_EQ(giClock_State, 0);
    EXPECT_TRUE(fake.called("gTMK_Adjust_Buttons"));

    struct Case {
        std::string sState;
        std::string sCall;
    };
    for (const Case& c :
         {Case{"3", "gTMK_Start_Timer"}, Case{"0", "gTMK_Stop_Timer"}, Case{"1", "gTMK_Adjust_Buttons"}}) {
        fake.clear();
        hooks.clear();
        tk.mSend_Item("[TKC]" + c.sState);
        mWait_Handled(tk);
        EXPECT_EQ(giClock_State, std::stoi(c.sState));
        const bool bCalled =
            fake.called(c.sCall) || std::find(hooks.begin(), hooks.end(), c.sCall) != hooks.end();
        EXPECT_TRUE(bCalled) << c.sCall;
        EXPECT_EQ(giTimeKeeper_Control, 1) << "control is not changed by a cession";
    }
    gfrmTimeKeeper = nullptr;
}

// "Usurp Time Keeper": the station's answer ("[TKC]", the state its clock had as it ceded) counts for
// the clock the master held as its request left. Late (the station's link silent a while), it
// speaks of a clock the master has since started or stopped, or of a count the master had stopped
// that the station had not heard of: the master's clock holds. A running clock runs on.
TEST_F(Receivers, TheStationsAnswerToAUsurpCountsForTheClockItWasAskedAbout) {
    // The master's own Time Keeper window: as far as the receivers look at it, it exists.
    test::FakeTimeKeeper window;
    gfrmTimeKeeper = &window;
    FakeStation& tk = mIdentify(1, "TMK", "tk");
    struct Case {
        const char* sWhat;
        bool bRunning_at_Request;
        std::function<void()> meanwhile;
        bool bCount_Stopped;
        bool bStarted; // the master's clock started by the answer
    };
    const Case cases[] = {
        {"at once, its clock running unheard", false, [] {}, false, true},
        {"the master's clock running already", true, [] {}, false, false},
        {"after the master started its clock", false,
         [] {
             gbClock_Running = true;
             giClock_State = 3;
         },
         false, false},
        {"after the master stopped its clock", true,
         [] {
             gbClock_Running = false;
             giClock_State = 1;
         },
         false, false},
        {"about a count the master had stopped", false, [] {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sWhat);
        giTimeKeeper_Control = 3;
        giClock_Minutes = 0, giClock_Seconds = 47, giClock_Set_Minutes = 1, giClock_Set_Seconds = 0;
        gbClock_Running = c.bRunning_at_Request;
        giClock_State = c.bRunning_at_Request ? 3 : 1;
        gbKeeper_Count_Stopped = c.bCount_Stopped;
        gTLY_Transmit_Usurp_Request();
        c.meanwhile();
        const int16_t iState = giClock_State;
        hooks.clear();
        tk.mSend_Item("[TKC]3");
        mWait_Handled(tk);
        EXPECT_EQ(std::ranges::count(hooks, std::string("gTMK_Start_Timer")), c.bStarted ? 1 : 0);
        EXPECT_EQ(giClock_State, c.bStarted ? 3 : iState);
        EXPECT_EQ(giClock_Minutes * 60 + giClock_Seconds, 47);
        EXPECT_FALSE(gbKeeper_Count_Stopped);
    }
    gfrmTimeKeeper = nullptr;
}

// The station's clock runs out: its stop comes before it reports its last second, 0:00. The
// athlete's stop is at 0:00, not at the second before: up again, he has no time left.
TEST_F(Receivers, AStationsClockRunOutIsTheAthletesStopAtNoTimeLeft) {
    mOpen_Group();
    FakeStation& tk = mIdentify(1, "TMK", "tk");
    tk.mSend("[TIM]0:03:1:00:3[EOD][CKB][EOD][TIM]0:02:1:00:3[EOD][TIM]0:01:1:00:3[EOD]");
    mWait_Handled(tk);
    ASSERT_TRUE(gbClock_Running);
    ASSERT_EQ(giAthlete_on_Clock, 1);
    tk.mSend("[CKE][EOD][TIM]0:00:1:00:5[EOD]");
    mWait_Handled(tk);
    EXPECT_FALSE(gbClock_Running);
    EXPECT_EQ(giClock_State, 5);
    EXPECT_EQ(giStopped_Minutes * 60 + giStopped_Seconds, 0);
    EXPECT_EQ(giStopped_Set_Minutes * 60 + giStopped_Set_Seconds, 60);
    EXPECT_EQ(giAthlete_on_Clock, 1);
}

TEST_F(Receivers, TheMarshalsDecisionsCountOnlyUnderExecutiveControl) {
    mOpen_Group();
    FakeStation& mar = mIdentify(1, "MAR", "m");
    FakeStation& board = mIdentify(2, "SBR");
    const int16_t iUp = gCURRENT[0].iStart_Number;
    mSync();
    mar.mSend_Item("[LFG]" + std::to_string(iUp) + ":1:1:1:0");
    mWait_Handled(mar);
    EXPECT_EQ(gCURRENT[giCurrent_Row_Number(iUp)].sngSN_Result_1, 0);
    mSync();
    EXPECT_TRUE(board.mBetween_Markers().empty());
    EXPECT_TRUE(mar.mBetween_Markers().empty());

    mar.mSend_Item("[MTC]");
    mar.mSend_Item("[LFG]" + std::to_string(iUp) + ":1:1:1:0");
    mWait_Handled(mar);
    EXPECT_TRUE(gbMarshal_Supreme);
    EXPECT_GT(gCURRENT[giCurrent_Row_Number(iUp)].sngSN_Result_1, 0);
    mSync();
    const auto to_mar = mar.mTags(mar.mBetween_Markers());
    EXPECT_NE(std::find(to_mar.begin(), to_mar.end(), "[LFG]"), to_mar.end());
    const auto to_board = board.mTags(board.mBetween_Markers());
    EXPECT_NE(std::find(to_board.begin(), to_board.end(), "[AIU]"), to_board.end());

    mar.mSend_Item("[MGC]");
    mWait_Handled(mar);
    EXPECT_FALSE(gbMarshal_Supreme);
}

// Held through an operator's act, the Marshal's items are handled in the order they came and with the
// role the Marshal held as they came, though it left before the act was over: its executive control
// ends only after them.
TEST_F(Receivers, ItemsHeldForAnActCountInOrderForAMarshalThatLeftMeanwhile) {
    mOpen_Group();
    FakeStation& mar = mIdentify(1, "MAR", "m");
    const int16_t iUp = gCURRENT[0].iStart_Number;
    mar.mSend_Item("[MTC]");
    mWait_Handled(mar);
    ASSERT_TRUE(gbMarshal_Supreme);
    {
        const ShareWaitAct act(QStringLiteral("Open Session"), ActHolds::Items);
        mar.mSend_Item("[LFG]");
        mar.mSend_Item("[ATC]3:1:1:1:112");
        mar.mSend_Item("[LFR]" + std::to_string(iUp) + ":1:1");
        mWait_Handled(mar);
        mar.sock.close();
        ASSERT_TRUE(gbWait_Until([] { return !gbMAR_Connected; }));
        EXPECT_EQ(gCURRENT[giCurrent_Row_Number(iUp)].sngSN_Result_1, 0);
        EXPECT_TRUE(notes.empty());
        EXPECT_TRUE(gbMarshal_Supreme) << "the Marshal's control ended before its items counted";
    }
    ASSERT_TRUE(gbWait_Until([] { return !gbWork_Held(); })) << "the held items were not handled";
    EXPECT_LT(gCURRENT[giCurrent_Row_Number(iUp)].sngSN_Result_1, 0) << "good, then reversed";
    EXPECT_EQ(
        std::count_if(notes.begin(), notes.end(), [](const std::string& n) { return n.rfind("1|", 0) == 0; }),
        1);
    EXPECT_FALSE(gbMarshal_Supreme);
}

// Held while an act that replaces or ends the session is under way, a request that then finds its
// session no longer open (closed, or its opening given up) is not applied: the operator reads which,
// in one notice, and the Marshal that sent it is sent the session as it stands now, none. What
// changes no session (the clock) counts as it would have; and all of it counts when the session the
// requests came for is still the one open.
TEST_F(Receivers, HeldRequestsForASessionNoLongerOpenAreToldNotApplied) {
    std::vector<MsgBoxRequest> boxes;
    const MsgBoxHandler previous = gSet_MsgBox_Handler([&boxes](const MsgBoxRequest& r) {
        boxes.push_back(r);
        return MsgBoxAnswer::Ok;
    });
    FakeStation& mar = mIdentify(1, "MAR", "m");
    FakeStation& tk = mIdentify(2, "TMK", "tk");
    mar.mSend_Item("[MTC]");
    mWait_Handled(mar);
    ASSERT_TRUE(gbMarshal_Supreme);
    struct Case {
        const char* sAct;
        bool bSession_Ends;
    };
    for (const Case& c :
         {Case{"Close Session", true}, Case{"Open Session given up", true}, Case{"Open Session", false}}) {
        SCOPED_TRACE(c.sAct);
        mOpen_Group();
        giTimeKeeper_Control = 1;
        giClock_State = 1;
        boxes.clear();
        const int16_t iUp = gCURRENT[0].iStart_Number;
        mSync();
        {
            const ShareWaitAct act(QString::fromLatin1(c.sAct), ActHolds::Items);
            mar.mSend_Item("[LFG]");
            mar.mSend_Item("[ATC]3:1:1:1:112");
            tk.mSend_Item("[TIM]0:45:1:00:3");
            mWait_Handled(mar);
            mWait_Handled(tk);
            ASSERT_TRUE(gbWork_Held());
            if (c.bSession_Ends) {
                giSession_Number = 0;
                gsSession_Platform.clear();
            }
        }
        ASSERT_TRUE(gbWait_Until([] { return !gbWork_Held(); })) << "the held items were not handled";
        gSettle(20);
        mSync();
        EXPECT_EQ(giClock_Seconds, 45) << "the clock's item was not applied";
        const AthleteRecord& up = gCURRENT[giCurrent_Row_Number(iUp)];
        const AthleteRecord& other = gCURRENT[giCurrent_Row_Number(3)];
        std::vector<std::string> notices;
        for (const MsgBoxRequest& r : boxes)
            if (r.sTitle == QString::fromLatin1(kNot_Applied_Title))
                notices.push_back(r.sText.toStdString());
        const std::vector<std::string> to_mar = mar.mBetween_Markers();
        const bool bAnswered = std::any_of(to_mar.begin(), to_mar.end(),
                                           [](const std::string& s) { return s.rfind("[SNW]0:", 0) == 0; });
        if (c.bSession_Ends) {
            EXPECT_EQ(up.sngSN_Result_1, 0) << "a decision counted for a session no longer open";
            EXPECT_NE(other.sngSN_Requested_Weight, 112);
            ASSERT_EQ(notices.size(), 1u) << "the requests not applied were not told in one notice";
            EXPECT_NE(notices[0].find("- the Marshal's good lift, for session 3 RED"), std::string::npos)
                << notices[0];
            EXPECT_NE(notices[0].find("- the Marshal's weight change for start number 3, for session 3 RED"),
                      std::string::npos)
                << notices[0];
            EXPECT_EQ(notices[0].find("45"), std::string::npos) << notices[0];
            EXPECT_TRUE(bAnswered) << "the Marshal was not told the master has no session";
        } else {
            EXPECT_GT(up.sngSN_Result_1, 0);
            EXPECT_EQ(other.sngSN_Requested_Weight, 112);
            EXPECT_TRUE(notices.empty()) << notices[0];
            EXPECT_FALSE(bAnswered);
        }
    }
    gSet_MsgBox_Handler(previous);
}

// A station that says hello while an act replaces or ends the session is answered at once, but gets
// the session only once the act is over, as it stands then: the session opened, or none when the
// opening was given up.
TEST_F(Receivers, AStationThatSaysHelloDuringAnActGetsTheSessionOnceTheActIsOver) {
    for (const bool bGiven_Up : {false, true}) {
        SCOPED_TRACE(bGiven_Up ? "Open Session given up" : "Open Session");
        mOpen_Group();
        std::vector<std::string> during;
        FakeStation* board = nullptr;
        {
            const ShareWaitAct act(QStringLiteral("Open Session"), ActHolds::Items);
            board = &mIdentify(bGiven_Up ? 6 : 5, "SBR");
            mSync();
            during = board->mTags(board->items);
            if (bGiven_Up) {
                giSession_Number = 0;
                gsSession_Platform.clear();
                giAthlete_Count = 0;
            }
        }
        EXPECT_NE(std::find(during.begin(), during.end(), "[HIN]"), during.end());
        EXPECT_EQ(std::find(during.begin(), during.end(), "[SNW]"), during.end())
            << "the station was sent the session while Open Session was under way";
        ASSERT_TRUE(gbWait_Until([] { return !gbWork_Held(); }));
        mSync();
        const std::vector<std::string> after = board->mBetween_Markers();
        ASSERT_FALSE(after.empty()) << "the station was not sent the session once the act was over";
        EXPECT_EQ(after.front(), bGiven_Up ? "[SNW]0:" : "[SNW]3:RED");
        EXPECT_NE(std::find(after.begin(), after.end(), "[ASC]"), after.end());
    }
}

// Close Session leaves the closed group's athletes in memory: a request about one of them that comes
// once no session is open (one held while the close was under way) changes, sends and saves nothing.
TEST_F(Receivers, RequestsAboutAnAthleteOnceNoSessionIsOpenChangeNothing) {
    mOpen_Group();
    const int16_t iUp = gCURRENT[0].iStart_Number;
    gGood_Lift();
    FakeStation& mar = mIdentify(1, "MAR", "m");
    FakeStation& jury = mIdentify(2, "JUR", "j");
    gbMarshal_Supreme = true;
    giSession_Number = 0;
    gsSession_Platform.clear();
    giAthlete_Count = 0;
    const auto records = [] {
        std::vector<std::string> out;
        for (const AthleteRecord& a : gCURRENT) {
            std::string s;
            gWrite_Athlete_Data_to_String(a, s);
            out.push_back(s);
        }
        return out;
    };
    const std::vector<std::string> kept = records();
    notes.clear();
    fake.clear();
    mar.mSend_Item("[ATC]3:1:1:1:112");
    mar.mSend_Item("[ATE]3:1:1:2:114");
    mar.mSend_Item("[WTH]2:0:0:0:0");
    mar.mSend_Item("[LFU]" + std::to_string(iUp) + ":1:1");
    mar.mSend_Item("[LFG]");
    jury.mSend_Item("[JRD]" + std::to_string(iUp) + ":1:1");
    mWait_Handled(mar);
    mWait_Handled(jury);
    EXPECT_EQ(records(), kept);
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(fake.calls.empty()) << fake.calls[0];
}

TEST_F(Receivers, DeclarationsChangesAndCorrectionsAreNotifiedByType) {
    mOpen_Group();
    FakeStation& mar = mIdentify(1, "MAR", "m");
    mar.mSend_Item("[ATC]3:1:1:1:112");
    mar.mSend_Item("[ATC]3:1:1:2:113");
    mar.mSend_Item("[ATE]3:1:1:2:114");
    mWait_Handled(mar);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].substr(0, 2), "1|");
    EXPECT_EQ(notes[1].substr(0, 2), "2|");
    EXPECT_EQ(notes[2].substr(0, 2), "3|");
    EXPECT_EQ(notes[0].substr(notes[0].rfind('|') + 1), "112 kg");
    EXPECT_FLOAT_EQ(gCURRENT[giCurrent_Row_Number(3)].sngSN1_Change1, 114);
}

// The Marshal declares on its own copy, which can lag: a declaration that arrives after the
// master recorded that attempt must leave the recorded lift as it was.
TEST_F(Receivers, ADeclarationForAnAttemptAlreadyTakenIsNotApplied) {
    mOpen_Group();
    FakeStation& mar = mIdentify(1, "MAR", "m");
    const int16_t iUp = gCURRENT[0].iStart_Number;
    const float sngWeight = gCURRENT[0].sngSN_Requested_Weight;
    gGood_Lift();
    fake.clear();
    mar.mSend_Item("[ATC]" + std::to_string(iUp) +
                   ":1:1:2:" + std::to_string(static_cast<int>(sngWeight) + 3));
    mar.mSend_Item("[ATC]" + std::to_string(iUp) +
                   ":1:2:1:" + std::to_string(static_cast<int>(sngWeight) + 4));
    mWait_Handled(mar);
    const AthleteRecord& a = gCURRENT[giCurrent_Row_Number(iUp)];
    EXPECT_EQ(a.sngSN_Result_1, sngWeight);
    EXPECT_EQ(a.sngSN1_Change1, 0);
    EXPECT_EQ(a.sngSN2_Declaration, sngWeight + 4) << "the declaration for the open attempt still counts";
    ASSERT_EQ(fake.only({"gTLY_Show_Message"}).size(), 1u);
    EXPECT_NE(fake.only({"gTLY_Show_Message"})[0].find("already been taken"), std::string::npos);
    ASSERT_EQ(notes.size(), 1u) << "only the applied declaration is notified";
}

TEST_F(Receivers, WithdrawalAndReEntryAreNotifiedWithTheirWords) {
    mOpen_Group();
    FakeStation& mar = mIdentify(1, "MAR", "m");
    mar.mSend_Item("[WTH]2:0:0:0:0");
    mWait_Handled(mar);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "6|Withddraw|");
    mar.mSend_Item("[WTU]2:0:0:0:0");
    mWait_Handled(mar);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1], "7|ReEnter|");
}

TEST_F(Receivers, ALiftRequestWithANumberTooLargeChangesNothing) {
    mOpen_Group();
    FakeStation& mar = mIdentify(1, "MAR", "m");
    const LiftUpdate before = gWeight_Change_Notice;
    mar.mSend_Item("[ATC]3:1:99999:1:112");
    mar.mSend_Item("[ATC]3:1:1:1:112");
    mWait_Handled(mar);
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find("mProcess_Data_from_MAR"), std::string::npos);
    EXPECT_NE(fake.errors[0].find("Overflow"), std::string::npos);
    // the bad item was dropped, the next one in the same arrival was handled
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(before.iAttempt, 9999);
    EXPECT_FLOAT_EQ(gCURRENT[giCurrent_Row_Number(3)].sngSN1_Declaration, 112);
}

TEST_F(Receivers, TheMarshalsTechStopIsRelayedToEveryoneButTheMarshalAndStopsTheMastersClock) {
    FakeStation& mar = mIdentify(1, "MAR", "m");
    FakeStation& jury = mIdentify(2, "JUR", "j");
    FakeStation& board = mIdentify(3, "SBR");
    FakeStation& dir = mIdentify(4, "DIR", "d");
    giTimeKeeper_Control = 2;
    mSync();
    fake.clear();
    mar.mSend_Item("[MTS]X");
    mWait_Handled(mar);
    EXPECT_TRUE(gbMarshal_Tech_Stop);
    EXPECT_EQ(fake.only({"gTMK_Stop_Timer", "gTMK_Adjust_Buttons"}),
              (std::vector<std::string>{"gTMK_Stop_Timer()", "gTMK_Adjust_Buttons()"}));
    mSync();
    EXPECT_EQ(jury.mBetween_Markers(), std::vector<std::string>{"[MTS]X"});
    EXPECT_EQ(board.mBetween_Markers(), std::vector<std::string>{"[MTS]X"});
    EXPECT_EQ(dir.mBetween_Markers(), std::vector<std::string>{"[MTS]X"});
    EXPECT_TRUE(mar.mBetween_Markers().empty());

    fake.clear();
    mar.mSend_Item("[MTS]");
    mar.mSend_Item("[MST]X");
    mWait_Handled(mar);
    EXPECT_FALSE(gbMarshal_Tech_Stop);
    EXPECT_TRUE(gbMarshal_Summons_TC);
    EXPECT_EQ(fake.only({"gTMK_Stop_Timer", "gTMK_Adjust_Buttons"}),
              (std::vector<std::string>{"gTMK_Adjust_Buttons()"}));
    mSync();
    EXPECT_EQ(jury.mBetween_Markers(), (std::vector<std::string>{"[MTS]", "[MST]X"}));
}

// The master's own window, which shows the banners: what it was asked to show or hide.
class BannerWindow : public PlainWindow {
public:
    std::vector<std::string> shown;
    void gMsg_Update_Display(int16_t iMsg, const std::string&, bool bHide) override {
        shown.push_back(std::to_string(iMsg) + (bHide ? " hidden" : " shown"));
    }
};

TEST_F(Receivers, ASignalFromAStationThatDoesNotHoldItsRoleRaisesOnlyTheMastersFlagAndBanner) {
    BannerWindow window;
    gTask_Windows[0] = &window;
    FakeStation& mar = mIdentify(1, "MAR", "m");
    FakeStation& jury = mIdentify(2, "JUR", "j");
    FakeStation& tk = mIdentify(3, "TMK", "tk");
    FakeStation& board = mIdentify(4, "SBR");
    FakeStation& dir = mIdentify(5, "DIR", "d");
    FakeStation* const all[] = {&mar, &jury, &tk, &board, &dir};
    const struct Signal {
        std::string sTag;
        FakeStation* owner; // the station that holds the signal's role
        bool* pbFlag;
        int16_t iBanner;
        bool bStops_Clock;
    } rows[] = {
        {"[JTS]", &jury, &gbJury_Tech_Stop, 13, true},
        {"[JST]", &jury, &gbJury_Summons_TC, 14, false},
        {"[MTS]", &mar, &gbMarshal_Tech_Stop, 16, true},
        {"[MST]", &mar, &gbMarshal_Summons_TC, 15, false},
    };
    for (const Signal& sig : rows)
        for (FakeStation* from : all) {
            const bool bOwn = from == sig.owner;
            SCOPED_TRACE(sig.sTag + " from " + gsHost_Task_ID[mSlot_of(*from)][0]);
            for (const Signal& other : rows)
                *other.pbFlag = false;
            giTimeKeeper_Control = 2;
            fake.clear();
            window.shown.clear();
            mSync();
            from->mSend_Item(sig.sTag + "X");
            mWait_Handled(*from);
            EXPECT_TRUE(*sig.pbFlag);
            EXPECT_EQ(window.shown, std::vector<std::string>{std::to_string(sig.iBanner) + " shown"});
            EXPECT_EQ(fake.called("gTMK_Stop_Timer"), bOwn && sig.bStops_Clock);
            mSync();
            // from the role's own slot the signal goes to every other station; from any other
            // station to none
            for (FakeStation* st : all) {
                const bool bRelayed = bOwn && st != sig.owner;
                EXPECT_EQ(st->mBetween_Markers(),
                          bRelayed ? std::vector<std::string>{sig.sTag + "X"} : std::vector<std::string>{})
                    << "at " << gsHost_Task_ID[mSlot_of(*st)][0];
            }

            // the same station ends it
            window.shown.clear();
            from->mSend_Item(sig.sTag);
            mWait_Handled(*from);
            EXPECT_FALSE(*sig.pbFlag);
            EXPECT_EQ(window.shown, std::vector<std::string>{std::to_string(sig.iBanner) + " hidden"});
        }

    // a flag raised by a display station reaches a station that joins later in its handshake
    gbJury_Tech_Stop = false;
    board.mSend_Item("[JTS]X");
    mWait_Handled(board);
    ASSERT_TRUE(gbJury_Tech_Stop);
    FakeStation& late = mIdentify(6, "ATT");
    EXPECT_TRUE(late.bHas("[JTS]X"));
    EXPECT_FALSE(late.bHas("[JTS]"));
    gTask_Windows[0] = nullptr;
}

TEST_F(Receivers, TheJurysSignalsAreRelayedAndItsChallengeEchoedToEverySlot) {
    FakeStation& jury = mIdentify(1, "JUR", "j");
    FakeStation& mar = mIdentify(2, "MAR", "m");
    giTimeKeeper_Control = 3;
    mSync();
    fake.clear();
    jury.mSend_Item("[JTS]X");
    jury.mSend_Item("[JST]X");
    jury.mSend_Item("[CHA]X");
    mWait_Handled(jury);
    EXPECT_TRUE(gbJury_Tech_Stop);
    EXPECT_TRUE(gbJury_Summons_TC);
    EXPECT_TRUE(gbChallenge);
    EXPECT_TRUE(fake.called("gTMK_Stop_Timer"));
    mSync();
    EXPECT_EQ(mar.mBetween_Markers(), (std::vector<std::string>{"[JTS]X", "[JST]X", "[CHA]X"}));
    EXPECT_EQ(jury.mBetween_Markers(), std::vector<std::string>{"[CHA]X"});
}

TEST_F(Receivers, TheJuryReversesADecisionWithoutExecutiveControl) {
    mOpen_Group();
    FakeStation& jury = mIdentify(1, "JUR", "j");
    const int16_t iUp = gCURRENT[0].iStart_Number;
    gGood_Lift();
    const int16_t iRow = giCurrent_Row_Number(iUp);
    ASSERT_GT(gCURRENT[iRow].sngSN_Result_1, 0);
    jury.mSend_Item("[JRD]" + std::to_string(iUp) + ":1:1");
    mWait_Handled(jury);
    EXPECT_LT(gCURRENT[giCurrent_Row_Number(iUp)].sngSN_Result_1, 0);
}

TEST_F(Receivers, TheJurysRefereeSummonsGoesWhereTheBoxIs) {
    FakeStation& jury = mIdentify(1, "JUR", "j");
    FakeStation& host = mIdentify(2, "SBR");
    mSync();
    jury.mSend_Item("[RBZ]2:30");
    mWait_Handled(jury);
    mSync();
    EXPECT_TRUE(host.mBetween_Markers().empty()) << "no box anywhere: dropped";

    host.mSend_Item("[RER]");
    ASSERT_TRUE(host.bWait_For("[RGE]"));
    jury.mSend_Item("[RBZ]2:30");
    ASSERT_TRUE(host.bWait_For("[RBZ]2:30"));

    gbRJB_Network_Enabled = false;
    gbRJB_Enabled = true;
    jury.mSend_Item("[RBZ]1:0");
    mWait_Handled(jury);
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "box [RBZ]1:0"), hooks.end());
}

TEST_F(Receivers, ADutyUpdateReachesEveryStationButTheDirectorAndWaitsForTheDirector) {
    FakeStation& jury = mIdentify(1, "JUR", "j");
    FakeStation& mar = mIdentify(2, "MAR", "m");
    FakeStation& board = mIdentify(3, "SBR");
    FakeStation& dir = mIdentify(4, "DIR", "d");
    giSession_Number = 3;
    gsSession_Platform = "RED";
    gDuty_Roster = {DutyRecord{0, 3, "RED", "Referee 1", 0, 1, "RF"}};
    mSync();
    const std::string sDuty = "77:3:RED:Referee 1:0:1:RF";
    jury.mSend_Item("[DUU]" + sDuty);
    mWait_Handled(jury);
    mSync();
    for (FakeStation* st : {&jury, &mar, &board})
        EXPECT_EQ(st->mBetween_Markers(), std::vector<std::string>{"[DUU]" + sDuty}) << st->sIP;
    EXPECT_TRUE(dir.mBetween_Markers().empty());
    EXPECT_TRUE(gbDuty_Update_Pending);
    EXPECT_EQ(gDuty_Update_Pending[0].sTitle, "Referee 1");
    EXPECT_EQ(gDuty_Roster[0].sTitle, "Referee 1");
    EXPECT_EQ(gDuty_Roster[0].lOfficial_ID, 77);
    EXPECT_EQ(gDuty_Update.sTitle, "") << "emptied after use";
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "gUpdate_Roster"), hooks.end());
    EXPECT_TRUE(std::filesystem::exists(folder / "SESS03RED_J.txt"));
}

TEST_F(Receivers, ADutyUpdateOutsideTheSendersRightsIsDropped) {
    FakeStation& jury = mIdentify(1, "JUR", "j");
    FakeStation& mar = mIdentify(2, "MAR", "m");
    giSession_Number = 3;
    gsSession_Platform = "RED";
    const std::vector<DutyRecord> roster = {DutyRecord{0, 3, "RED", "Jury 1", 0, 1, "JR"},
                                            DutyRecord{0, 3, "RED", "Marshal", 0, 2, "MA"}};
    gDuty_Roster = roster;
    mSync();
    struct Case {
        FakeStation* from;
        std::string sDuty;
        const char* why;
    } const cases[] = {
        {&mar, "77:3:RED:Jury 1:0:1:JR", "the Marshal may not assign the jury"},
        {&mar, "77:3:RED:Jury 1:0:1:MA", "nor by giving the duty another code"},
        {&jury, "77:3:RED:Chief Steward:0:3:MA", "no station invents a duty"},
    };
    for (const Case& c : cases) {
        c.from->mSend_Item("[DUU]" + c.sDuty);
        mWait_Handled(*c.from);
        mSync();
        EXPECT_EQ(gDuty_Roster, roster) << c.why;
        EXPECT_FALSE(gbDuty_Update_Pending) << c.why;
        EXPECT_TRUE(jury.mBetween_Markers().empty()) << c.why;
    }
    mar.mSend_Item("[DUU]88:3:RED:Marshal:0:2:MA");
    mWait_Handled(mar);
    EXPECT_EQ(gDuty_Roster[1].lOfficial_ID, 88) << "its own duty goes through";
}

TEST_F(Receivers, AnOfficialUpdateFromTheMarshalGoesTheSameWay) {
    FakeStation& mar = mIdentify(1, "MAR", "m");
    FakeStation& dir = mIdentify(2, "DIR", "d");
    mSync();
    const std::string sOfficial = "501:M1:I1:R1:F:Smith:Ann:GBR:1";
    mar.mSend_Item("[TOU]" + sOfficial);
    mWait_Handled(mar);
    mSync();
    EXPECT_EQ(mar.mBetween_Markers(), std::vector<std::string>{"[TOU]" + sOfficial});
    EXPECT_TRUE(dir.mBetween_Markers().empty());
    EXPECT_TRUE(gbOfficials_Update_Pending);
    EXPECT_EQ(gTechnical_Officials.back().lUnique_ID, 501);
    EXPECT_EQ(gOfficial_Update.lUnique_ID, 0);
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "gUpdate_Official"), hooks.end());
    EXPECT_TRUE(std::filesystem::exists(folder / "Technical_Officials.txt"));
}

TEST_F(Receivers, UnknownTagsAndItemsWithoutTagAreIgnoredButCountAsLife) {
    FakeStation& board = mIdentify(1, "SBR");
    mSync();
    gHost_Table[0].iReceive_Count = 2;
    board.mSend("[ZZZ]1:2[EOD]no tag[EOD][EOD]");
    ASSERT_TRUE(gbWait_Until([] { return gHost_Table[0].iReceive_Count == 12; }));
    mWait_Handled(board);
    mSync();
    EXPECT_TRUE(board.mBetween_Markers().empty());
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(Receivers, ARoleRequestFromASlotNotHoldingTheRoleIsDropped) {
    mOpen_Group();
    FakeStation& board = mIdentify(1, "SBR");
    board.mSend_Item("[MTC]");
    board.mSend_Item("[ATC]3:1:1:1:112");
    board.mSend_Item("[TKT]");
    board.mSend_Item("[CHA]X");
    mWait_Handled(board);
    EXPECT_FALSE(gbMarshal_Supreme);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(giTimeKeeper_Control, 0);
    EXPECT_FALSE(gbChallenge);

    // a station that renames its primary task "MAR" without claiming the role is no Marshal
    board.mSend_Item("[HIN]" + board.sIP + ":st1:MAR::");
    ASSERT_TRUE(gbWait_Until([] { return gsHost_Task_ID[0][0] == "MAR"; }));
    board.mSend_Item("[MTC]");
    board.mSend_Item("[ATC]3:1:1:1:112");
    mWait_Handled(board);
    EXPECT_FALSE(gbMarshal_Supreme);
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(gbMAR_Connected);
}

TEST_F(Receivers, AnIdentifiedStationsNewIdentificationOnlyRewritesItsRow) {
    FakeStation& mar = mIdentify(1, "MAR", "m");
    mar.mSend_Item("[HIN]10.200.0.9:renamed:MAR:SBR:CLK");
    ASSERT_TRUE(gbWait_Until([] { return gHost_Table[0].sHostName == "renamed"; }));
    EXPECT_EQ(gHost_Table[0].sHostIP, "10.200.0.9");
    EXPECT_EQ(gsHost_Task_ID[0][1], "SBR");
    EXPECT_EQ(gsHost_Task_ID[0][2], "CLK");
    EXPECT_EQ(giHost_Task_Number[0][1], -1) << "task numbers are left as they are";
    EXPECT_EQ(gsMAR_Name, "m");
    EXPECT_TRUE(gbMAR_Connected);
}

TEST_F(Receivers, JunctionBoxRequestsFollowWhereTheBoxIs) {
    FakeStation& a = mIdentify(1, "SBR");
    FakeStation& b = mIdentify(2, "SBS");
    a.mSend_Item("[RER]");
    ASSERT_TRUE(a.bWait_For("[RGE]"));
    EXPECT_EQ(giRJB_Host_Slot, 0);
    EXPECT_EQ(gsRJB_Host_IP, a.sIP);
    EXPECT_TRUE(gHost_Table[0].bREF);

    mSync();
    b.mSend_Item("[RER]");
    b.mSend_Item("[RBL]");
    b.mSend_Item("[RBU]1:1:1");
    mWait_Handled(b);
    mSync();
    EXPECT_TRUE(b.mBetween_Markers().empty()) << "refused without a reply";
    EXPECT_EQ(giRJB_Host_Slot, 0);
    EXPECT_TRUE(hooks.empty() || std::find(hooks.begin(), hooks.end(), "ref [RBU]1:1:1") == hooks.end());

    b.mSend_Item("[RBA]");
    ASSERT_TRUE(b.bWait_For("[RVK]"));
    EXPECT_EQ(giRJB_Host_Slot, 0);

    a.mSend_Item("[RBU]1:2:1");
    mWait_Handled(a);
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "ref [RBU]1:2:1"), hooks.end());

    // the host announces its box again: it keeps the grant, marked again
    gHost_Table[0].bREF = false;
    mSync();
    a.mSend_Item("[RBA]");
    mWait_Handled(a);
    EXPECT_TRUE(gHost_Table[0].bREF);
    mSync();
    EXPECT_TRUE(a.mBetween_Markers().empty());

    a.mSend_Item("[RBL]");
    ASSERT_TRUE(a.bWait_For("[RVK]"));
    EXPECT_FALSE(gbRJB_Network_Enabled);
    EXPECT_EQ(giRJB_Host_Slot, -1);
    EXPECT_FALSE(gHost_Table[0].bREF);

    // with no box anywhere, the box of a station the box was never granted to is adopted, and its
    // decisions count from then on
    mSync();
    b.mSend_Item("[RBA]");
    mWait_Handled(b);
    EXPECT_TRUE(gbRJB_Network_Enabled);
    EXPECT_EQ(giRJB_Host_Slot, 1);
    mSync();
    EXPECT_TRUE(b.mBetween_Markers().empty()) << "adopted without an answer";
    b.mSend_Item("[RBU]1:1:1");
    mWait_Handled(b);
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "ref [RBU]1:1:1"), hooks.end());

    // a box on the master's own port refuses every request
    gbRJB_Network_Enabled = false;
    giRJB_Host_Slot = -1;
    gbRJB_Enabled = true;
    mSync();
    a.mSend_Item("[RER]");
    mWait_Handled(a);
    mSync();
    EXPECT_TRUE(a.mBetween_Markers().empty());
}

TEST_F(Receivers, TheStationGrantedTheBoxTakesItBackAfterItsConnectionWasLostThenNoOtherCan) {
    FakeStation& board = mIdentify(1, "SBR");
    FakeStation& host = mIdentify(2, "SBS");
    host.mSend_Item("[RER]");
    ASSERT_TRUE(host.bWait_For("[RGE]"));
    ASSERT_EQ(giRJB_Host_Slot, 1);

    // the host's link breaks: the grant ends with it
    host.sock.abort();
    ASSERT_TRUE(gbWait_Until([] { return !gbRJB_Network_Enabled; }));
    EXPECT_EQ(giRJB_Host_Slot, -1);

    // the host comes back, even under another name, and takes its box back without a new grant
    FakeStation& back = mIdentify(2, "SBS", "renamed");
    mSync();
    back.mSend_Item("[RBA]");
    mWait_Handled(back);
    const int16_t iSlot = mSlot_of(back);
    EXPECT_EQ(giRJB_Host_Slot, iSlot);
    EXPECT_TRUE(gbRJB_Network_Enabled);
    EXPECT_TRUE(gHost_Table[iSlot].bREF);
    mSync();
    EXPECT_TRUE(back.mBetween_Markers().empty()) << "adopted without an answer";
    back.mSend_Item("[RBU]1:2:1");
    mWait_Handled(back);
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "ref [RBU]1:2:1"), hooks.end());

    // now a display station that announces a box of its own is refused
    board.mSend_Item("[RBA]");
    ASSERT_TRUE(board.bWait_For("[RVK]"));
    EXPECT_EQ(giRJB_Host_Slot, iSlot);
    board.mSend_Item("[RBU]1:1:1");
    mWait_Handled(board);
    EXPECT_EQ(std::find(hooks.begin(), hooks.end(), "ref [RBU]1:1:1"), hooks.end());
}

TEST_F(Receivers, AnAnnouncedBoxIsAdoptedWheneverNoOtherBoxIsInService) {
    FakeStation& announcer = mIdentify(1, "SBR");
    FakeStation& other = mIdentify(2, "SBS");
    const int16_t iAnnouncer = mSlot_of(announcer);
    const int16_t iOther = mSlot_of(other);
    const struct {
        const char* sWhere; // where a box is in service before the announcement
        bool bMaster_Box;
        int16_t iGranted_Slot; // -1: granted to nobody
        bool bAdopted;
    } cases[] = {
        {"nowhere", false, -1, true},
        {"granted to the announcing station", false, iAnnouncer, true},
        {"granted to another station", false, iOther, false},
        {"on the master's own port", true, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sWhere);
        gbRJB_Enabled = c.bMaster_Box;
        gbRJB_Network_Enabled = c.iGranted_Slot >= 0;
        giRJB_Host_Slot = c.iGranted_Slot;
        gHost_Table[iAnnouncer].bREF = false;
        gHost_Table[iOther].bREF = c.iGranted_Slot == iOther;
        fake.clear();
        hooks.clear();
        mSync();
        announcer.mSend_Item("[RBA]");
        mWait_Handled(announcer);
        mSync();
        EXPECT_EQ(announcer.mBetween_Markers(),
                  c.bAdopted ? std::vector<std::string>{} : std::vector<std::string>{"[RVK]"});
        EXPECT_TRUE(other.mBetween_Markers().empty());
        EXPECT_EQ(gbRJB_Enabled, c.bMaster_Box);
        EXPECT_EQ(gbRJB_Network_Enabled, c.bAdopted || c.iGranted_Slot >= 0);
        EXPECT_EQ(giRJB_Host_Slot, c.bAdopted ? iAnnouncer : c.iGranted_Slot);
        EXPECT_EQ(gHost_Table[iAnnouncer].bREF, c.bAdopted);
        EXPECT_EQ(gHost_Table[iOther].bREF, c.iGranted_Slot == iOther);
        const std::vector<std::string> banners =
            c.bAdopted ? std::vector<std::string>{"gTLY_Msg_Update_Display(2,,False)",
                                                  "gTLY_Msg_Update_Display(4,,True)"}
                       : std::vector<std::string>{};
        EXPECT_EQ(fake.only({"gTLY_Msg_Update_Display"}), banners);

        // the decisions count from the box's host only
        announcer.mSend_Item("[RBU]1:2:1");
        other.mSend_Item("[RBU]2:2:2");
        mWait_Handled(announcer);
        mWait_Handled(other);
        const auto heard = [this](const std::string& s) {
            return std::find(hooks.begin(), hooks.end(), s) != hooks.end();
        };
        EXPECT_EQ(heard("ref [RBU]1:2:1"), c.bAdopted);
        EXPECT_EQ(heard("ref [RBU]2:2:2"), c.iGranted_Slot == iOther);
    }
}

TEST_F(Receivers, AfterAMasterRestartTheStationHostingTheBoxKeepsItAndItsDecisionsCount) {
    FakeStation& host = mIdentify(1, "SBR");
    host.mSend_Item("[RER]");
    ASSERT_TRUE(host.bWait_For("[RGE]"));
    ASSERT_EQ(giRJB_Host_Slot, mSlot_of(host));

    // The master stops and starts again on the same port: it knows nothing of the grant. The
    // station comes back with its box still in service and announces it on the master's "[HIN]".
    gTLY_Deactivate_Network();
    gUnload_TLY_Network();
    ASSERT_TRUE(gbWait_Until([&] { return host.bClosed(); }));
    gInitialize_Network_Globals();
    gbNetwork_Valid = false;
    gTLY_Network_Check();
    gTLY_Activate_Network();
    ASSERT_EQ(gTLY_Network().wsckDiscover->State(), sckListening);
    ASSERT_FALSE(gbRJB_Network_Enabled);

    FakeStation& back = mIdentify(1, "SBR");
    FakeStation& board = mIdentify(2, "SBS");
    const std::vector<std::string> tags = back.mTags(back.mSince_Marker());
    ASSERT_NE(std::find(tags.begin(), tags.end(), "[HIN]"), tags.end()) << "the master made itself known";
    fake.clear();
    mSync();
    back.mSend_Item("[RBA]");
    mWait_Handled(back);
    const int16_t iSlot = mSlot_of(back);
    EXPECT_TRUE(gbRJB_Network_Enabled);
    EXPECT_EQ(giRJB_Host_Slot, iSlot);
    EXPECT_EQ(gsRJB_Host_IP, back.sIP);
    EXPECT_TRUE(gHost_Table[iSlot].bREF);
    EXPECT_EQ(
        fake.only({"gTLY_Msg_Update_Display"}),
        (std::vector<std::string>{"gTLY_Msg_Update_Display(2,,False)", "gTLY_Msg_Update_Display(4,,True)"}));
    mSync();
    EXPECT_TRUE(back.mBetween_Markers().empty()) << "adopted without a grant or a refusal";
    back.mSend_Item("[RBU]1:2:1");
    mWait_Handled(back);
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "ref [RBU]1:2:1"), hooks.end());

    // a second station's box while that one is in service is refused, and its decisions dropped
    board.mSend_Item("[RBA]");
    ASSERT_TRUE(board.bWait_For("[RVK]"));
    EXPECT_EQ(giRJB_Host_Slot, iSlot);
    board.mSend_Item("[RBU]2:2:2");
    mWait_Handled(board);
    EXPECT_EQ(std::find(hooks.begin(), hooks.end(), "ref [RBU]2:2:2"), hooks.end());
}

TEST_F(Receivers, TheTimeKeeperTakesTheClockOnlyWhileTheMasterDoesNotKeepIt) {
    FakeStation& tk = mIdentify(1, "TMK", "tk");
    const struct { int16_t iControl_Before, iControl_After; } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}};
    for (const auto& c : cases) {
        giTimeKeeper_Control = c.iControl_Before;
        giClock_State = 3;
        tk.mSend_Item("[TKT]");
        mWait_Handled(tk);
        EXPECT_EQ(giTimeKeeper_Control, c.iControl_After) << c.iControl_Before;
        EXPECT_EQ(giClock_State, c.iControl_After == 1 ? 0 : 3) << c.iControl_Before;
    }
    // after the usurp the station's clock reports stay dropped
    giTimeKeeper_Control = 3;
    giClock_Seconds = 7;
    tk.mSend_Item("[TKT]");
    tk.mSend_Item("[TIM]0:45:1:00:3");
    mWait_Handled(tk);
    EXPECT_EQ(giTimeKeeper_Control, 3);
    EXPECT_EQ(giClock_Seconds, 7);
}

TEST_F(Receivers, TheDirectorsItemsGoToTheDirectorLinkFirst) {
    std::vector<std::string> link;
    gNet_Hooks.gProcess_Item_from_DIR = [&](int16_t iSlot, const std::string& sTag, std::string& sPayload) {
        link.push_back(std::to_string(iSlot) + sTag + sPayload);
        return sTag == "[RQ1]";
    };
    FakeStation& dir = mIdentify(1, "DIR", "d");
    gHost_Table[0].iReceive_Count = 3;
    dir.mSend("[RQ1][EOD][KAL][EOD]");
    ASSERT_TRUE(gbWait_Until([&] { return link.size() == 2; }));
    EXPECT_EQ(link, (std::vector<std::string>{"0[RQ1]", "0[KAL]"}));
    EXPECT_EQ(gHost_Table[0].iReceive_Count, 12);

    // no other station reaches the link
    FakeStation& board = mIdentify(2, "SBR");
    board.mSend_Item("[RQ1]");
    mWait_Handled(board);
    EXPECT_EQ(link.size(), 2u);

    // during an operator's act its signs of life reach the link at once, the rest once the act is
    // over, in order; a Director that left meanwhile has its unfinished upload dropped only then
    link.clear();
    {
        const ShareWaitAct act(QStringLiteral("Close Session"), ActHolds::Items);
        dir.mSend("[SNW]5:A[EOD][KAL][EOD][RQ1][EOD]");
        ASSERT_TRUE(gbWait_Until([&] { return link.size() == 1; }));
        EXPECT_EQ(link, (std::vector<std::string>{"0[KAL]"}));
        giPending_Session_Number = 5;
        dir.sock.close();
        ASSERT_TRUE(gbWait_Until([] { return !gbDIR_Connected; }));
        EXPECT_EQ(giPending_Session_Number, 5) << "the upload was dropped before the Director's items";
    }
    ASSERT_TRUE(gbWait_Until([&] { return link.size() == 3; }));
    EXPECT_EQ(link, (std::vector<std::string>{"0[KAL]", "0[SNW]5:A", "0[RQ1]"}));
    ASSERT_TRUE(gbWait_Until([] { return !gbWork_Held(); }));
    EXPECT_EQ(giPending_Session_Number, 0);
}

// The master's table, row by row: each tag reaches its handler (seen by what the handler does)
// from a station the row admits; a row heard only from identified stations does nothing for a
// station that has not identified itself; a row of some roles does nothing from the slot of any
// other role or of a station without a role.
class MasterItemRows : public Receivers, public ::testing::WithParamInterface<std::string> {
protected:
    enum Sender { Marshal, Time_Keeper, Jury, Board, Stranger };
    struct Case {
        std::string sTag;
        Sender sender; // a station the row admits
        std::string sPayload;
        std::function<void(int16_t iSlot)> setup;
        std::function<bool(int16_t iSlot)> effect;
    };

    FakeStation* st[5] = {};
    // The master's window, where the banners of the signals go.
    PlainWindow window;

    void SetUp() override {
        Receivers::SetUp();
        gTask_Windows[0] = &window;
        st[Marshal] = &mIdentify(1, "MAR", "m");
        st[Time_Keeper] = &mIdentify(2, "TMK", "tk");
        st[Jury] = &mIdentify(3, "JUR", "j");
        st[Board] = &mIdentify(4, "SBR");
        st[Stranger] = &mConnect(5);
    }

    bool hook(const std::string& s) const { return std::find(hooks.begin(), hooks.end(), s) != hooks.end(); }
    bool noted(const std::string& sPrefix) const {
        return std::any_of(notes.begin(), notes.end(),
                           [&](const std::string& n) { return n.compare(0, sPrefix.size(), sPrefix) == 0; });
    }
    // The first athlete up of mOpen_Group, start number 1: his first snatch.
    static float mFirst_Snatch() { return gCURRENT[giCurrent_Row_Number(1)].sngSN_Result_1; }

    Case flag(const std::string& sTag, Sender sender, bool& bFlag) {
        return {sTag, sender, "X", [&bFlag](int16_t) { bFlag = false; }, [&bFlag](int16_t) { return bFlag; }};
    }
    // A role's signal: from any identified station it raises the flag; only the role's own
    // handling relays it to the other stations (here seen at the Time Keeper's).
    Case role_signal(const std::string& sTag, Sender sender, bool& bFlag) {
        return {sTag, sender, "X",
                [this, &bFlag](int16_t) {
                    bFlag = false;
                    mSync();
                },
                [this, &bFlag, sTag](int16_t) {
                    mSync();
                    const std::vector<std::string> got = st[Time_Keeper]->mBetween_Markers();
                    return bFlag && std::find(got.begin(), got.end(), sTag + "X") != got.end();
                }};
    }
    Case notice(const std::string& sTag, const std::string& sPayload, const std::string& sNote) {
        return {sTag, Marshal, sPayload, [this](int16_t) { mOpen_Group(), notes.clear(); },
                [this, sNote](int16_t) { return noted(sNote); }};
    }
    Case decision(const std::string& sTag, Sender sender, bool bGood_First, bool bMarshal_Supreme,
                  std::function<bool(float)> result) {
        return {sTag, sender, "1:1:1",
                [this, bGood_First, bMarshal_Supreme](int16_t) {
                    mOpen_Group();
                    gbMarshal_Supreme = bMarshal_Supreme;
                    if (bGood_First)
                        gGood_Lift();
                },
                [result](int16_t) { return result(mFirst_Snatch()); }};
    }

    std::vector<Case> cases() {
        const auto no_box = [](int16_t) {
            gbRJB_Enabled = false;
            gbRJB_Network_Enabled = false;
            giRJB_Host_Slot = -1;
        };
        return {
            {"[HIN]",
             Board,
             "10.200.0.77:renamed:SBR::",
             {},
             [](int16_t iSlot) { return gHost_Table[iSlot].sHostName == "renamed"; }},
            {"[KAL]", Board, "", [](int16_t iSlot) { gHost_Table[iSlot].iReceive_Count = 2; },
             [](int16_t iSlot) { return gHost_Table[iSlot].iReceive_Count == 12; }},
            {"[RER]", Board, "", no_box,
             [](int16_t iSlot) { return gbRJB_Network_Enabled && giRJB_Host_Slot == iSlot; }},
            {"[RBL]", Board, "",
             [](int16_t iSlot) {
                 gbRJB_Network_Enabled = true;
                 giRJB_Host_Slot = iSlot;
             },
             [](int16_t) { return giRJB_Host_Slot == -1; }},
            {"[RBA]", Board, "",
             [no_box](int16_t iSlot) {
                 no_box(iSlot);
                 giRJB_Host_Slot = iSlot;
                 gHost_Table[iSlot].bREF = false;
             },
             [](int16_t iSlot) { return gbRJB_Network_Enabled && gHost_Table[iSlot].bREF; }},
            {"[RBU]", Board, "1:2:1", [](int16_t iSlot) { giRJB_Host_Slot = iSlot; },
             [this](int16_t) { return hook("ref [RBU]1:2:1"); }},

            notice("[ATC]", "3:1:1:1:112", "1|"),
            notice("[ATE]", "3:1:1:2:114", "3|"),
            notice("[WTH]", "2:0:0:0:0", "6|Withddraw|"),
            notice("[WTU]", "2:0:0:0:0", "7|ReEnter|"),
            {"[MTC]", Marshal, "", [](int16_t) { gbMarshal_Supreme = false; },
             [](int16_t) { return gbMarshal_Supreme; }},
            {"[MGC]", Marshal, "", [](int16_t) { gbMarshal_Supreme = true; },
             [](int16_t) { return !gbMarshal_Supreme; }},
            role_signal("[MTS]", Marshal, gbMarshal_Tech_Stop),
            role_signal("[MST]", Marshal, gbMarshal_Summons_TC),
            decision("[LFG]", Marshal, false, true, [](float r) { return r > 0; }),
            decision("[LFN]", Marshal, false, true, [](float r) { return r < 0; }),
            decision("[LFU]", Marshal, true, true, [](float r) { return r == 0; }),
            decision("[LFR]", Marshal, true, true, [](float r) { return r < 0; }),

            {"[DUU]", Jury, "77:3:RED:Marshal:0:1:MA",
             [](int16_t) {
                 giSession_Number = 3;
                 gsSession_Platform = "RED";
                 gDuty_Roster = {DutyRecord{0, 3, "RED", "Marshal", 0, 1, "MA"}};
             },
             [](int16_t) { return gDuty_Roster[0].lOfficial_ID == 77; }},
            {"[TOU]", Marshal, "501:M1:I1:R1:F:Smith:Ann:GBR:1",
             [](int16_t) { gTechnical_Officials = {TechnicalOfficialRecord{}}; },
             [](int16_t) { return gTechnical_Officials.back().lUnique_ID == 501; }},

            {"[TIM]", Time_Keeper, "0:45:1:00:3",
             [](int16_t) {
                 giTimeKeeper_Control = 1;
                 giClock_Seconds = 0;
             },
             [](int16_t) { return giClock_Seconds == 45; }},
            {"[CKB]", Time_Keeper, "",
             [](int16_t) {
                 giTimeKeeper_Control = 1;
                 gbClock_Running = false;
             },
             [](int16_t) { return gbClock_Running; }},
            {"[CKE]", Time_Keeper, "",
             [](int16_t) {
                 giTimeKeeper_Control = 1;
                 gbClock_Running = true;
             },
             [](int16_t) { return !gbClock_Running; }},
            {"[TKT]", Time_Keeper, "", [](int16_t) { giTimeKeeper_Control = 0; },
             [](int16_t) { return giTimeKeeper_Control == 1; }},
            {"[TKC]", Time_Keeper, "4", [](int16_t) { giClock_State = 1; },
             [](int16_t) { return giClock_State == 4; }},

            role_signal("[JTS]", Jury, gbJury_Tech_Stop),
            role_signal("[JST]", Jury, gbJury_Summons_TC),
            flag("[CHA]", Jury, gbChallenge),
            decision("[JRD]", Jury, true, false, [](float r) { return r < 0; }),
            {"[RBZ]", Jury, "2:30", [](int16_t) { gbRJB_Enabled = true; },
             [this](int16_t) { return hook("box [RBZ]2:30"); }},
        };
    }

    // The item from the given station after the case's set-up; whether the row's handler acted.
    bool acts(const Case& c, Sender from) {
        const int16_t iSlot = mSlot_of(*st[from]);
        if (c.setup)
            c.setup(iSlot);
        hooks.clear();
        fake.clear();
        EXPECT_FALSE(c.effect(iSlot)) << c.sTag << ": the set-up already shows the effect";
        mDeliver(*st[from], c.sTag + c.sPayload);
        const bool bActed = c.effect(iSlot);
        // A dropped item leaves no trace, not even an error box.
        if (!bActed) {
            EXPECT_TRUE(fake.errors.empty()) << c.sTag << ": " << (fake.errors.empty() ? "" : fake.errors[0]);
        }
        return bActed;
    }
};

TEST_P(MasterItemRows, ActsOnlyWhenItsColumnsAllow) {
    const DispatchRow<MasterItemHandler>* row = gpFind_Row(gMaster_Item_Table(), GetParam());
    ASSERT_NE(row, nullptr);
    const std::vector<Case> all = cases();
    const auto c = std::find_if(all.begin(), all.end(), [&](const Case& k) { return k.sTag == row->sTag; });
    ASSERT_NE(c, all.end()) << "no case for the row " << row->sTag;
    ASSERT_NE(row->pHandler, nullptr);
    const int16_t roles[] = {kTask_MAR, kTask_TMK, kTask_JUR, -1};
    ASSERT_TRUE(row->tasks.bAdmits(roles[c->sender]));
    for (Sender other : {Marshal, Time_Keeper, Jury, Board})
        if (!row->tasks.bAdmits(roles[other])) {
            EXPECT_FALSE(acts(*c, other)) << row->sTag << " taken from station " << other;
        }
    if (!row->bBefore_Identification) {
        EXPECT_FALSE(acts(*c, Stranger))
            << row->sTag << " taken from a station that has not identified itself";
    }
    EXPECT_TRUE(acts(*c, c->sender)) << row->sTag;
    if (row->bBefore_Identification) {
        EXPECT_TRUE(acts(*c, Stranger)) << row->sTag << " from a station that has not identified itself";
    }
}

// While an operator's act is under way, a row open to every station is heard at once; every other
// row waits, and acts once the act is over.
TEST_P(MasterItemRows, WaitsForAnOperatorsActUnlessAnyStationMaySendIt) {
    const DispatchRow<MasterItemHandler>* row = gpFind_Row(gMaster_Item_Table(), GetParam());
    ASSERT_NE(row, nullptr);
    const std::vector<Case> all = cases();
    const auto c = std::find_if(all.begin(), all.end(), [&](const Case& k) { return k.sTag == row->sTag; });
    ASSERT_NE(c, all.end()) << "no case for the row " << row->sTag;
    const int16_t iSlot = mSlot_of(*st[c->sender]);
    if (c->setup)
        c->setup(iSlot);
    hooks.clear();
    fake.clear();
    {
        const ShareWaitAct act(QStringLiteral("Open Session"), ActHolds::Items);
        mDeliver(*st[c->sender], c->sTag + c->sPayload);
        EXPECT_EQ(c->effect(iSlot), row->tasks.bEvery_Task())
            << row->sTag << (row->tasks.bEvery_Task() ? " waited for the act" : " acted inside the act");
    }
    EXPECT_TRUE(gbWait_Until([&] { return c->effect(iSlot); })) << row->sTag << " lost after the act";
    EXPECT_TRUE(fake.errors.empty()) << row->sTag << ": " << (fake.errors.empty() ? "" : fake.errors[0]);
}

std::vector<std::string> mMaster_Tags() {
    std::vector<std::string> tags;
    for (const auto& row : gMaster_Item_Table())
        tags.emplace_back(row.sTag);
    return tags;
}

INSTANTIATE_TEST_SUITE_P(EveryRow, MasterItemRows, ::testing::ValuesIn(mMaster_Tags()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(1, 3);
                         });

TEST(MasterItemTable, EachTagHasOneRowAndOnlyTheIdentificationIsHeardFirst) {
    std::set<std::string> seen;
    for (const auto& row : gMaster_Item_Table()) {
        EXPECT_EQ(row.sTag.size(), 5u) << row.sTag;
        EXPECT_TRUE(seen.insert(std::string(row.sTag)).second) << row.sTag << " has two rows";
        EXPECT_EQ(row.bBefore_Identification, row.sTag == "[HIN]") << row.sTag;
    }
}

} // namespace
} // namespace ty
