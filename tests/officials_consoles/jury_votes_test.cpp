// The Jury's panel and texts without a window: votes and lights of a three- and a five-person
// jury, the countdowns of the summonses and of the automatic reset, the jury box's items, the
// last-lift line and the menu.

#include <gtest/gtest.h>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/jury_votes.h"
#include "officials_consoles/jury_box.h"
#include "officials_consoles/jury_last_lift.h"
#include "officials_consoles/jury_layout.h"

namespace ty {
namespace {

using Votes = std::array<int16_t, 5>;
using Lights = std::array<int32_t, 5>;
// On a three-person jury the votes at indices 0 to 2 appear in the lights at indices 1 to 3, so
// {D, W, R, W, D} means good, no, good with the outer lights dark. On a five-person jury vote and
// light share the index.
constexpr int32_t D = kLight_Dark;
constexpr int32_t G = kLight_Voted;
constexpr int32_t W = kLight_Good;
constexpr int32_t R = kLight_No;

class JuryVotes : public ::testing::Test {
protected:
    // The panel is new for each test but the jury state is global, so it is set to its start
    // values before and after.
    void SetUp() override {
        gInitialize_Global_Variables();
        gInitialize_Jury_Globals();
    }
    void TearDown() override {
        gInitialize_Global_Variables();
        gInitialize_Jury_Globals();
    }
    // Takes a "[JBU]" data text as the window does; returns whether "[FLS]" is due.
    bool mVote(const std::string& sData) {
        Votes v{};
        EXPECT_TRUE(gbRead_Jury_Votes(sData, v)) << sData;
        // The panel compares the votes with those it held, so this call decides about the flash.
        // The lights change only with the redraw that follows, which a test reading them relies
        // on.
        const bool bFlash = panel.gbTake_Votes(v);
        panel.gRedraw_Jurist_Lights();
        return bFlash;
    }
    JuryPanel panel;
};

TEST_F(JuryVotes, StartValuesOfTheSharedJuryState) {
    gbJury_Five_Person = true;
    // Automatic reset is the one value here that starts switched on, so it is turned off first;
    // the others are moved away from false or zero. Otherwise an initialization that did nothing
    // could pass.
    gbJury_Auto_Reset = false;
    gbJury_All_Voted = true;
    giJury_Reset_Countdown = 4;
    giTC_Summons_Countdown = 3;
    gbReferee_Summoned = {true, false, true};
    giReferee_Summons_Countdown = {5, 0, 2};
    gInitialize_Jury_Globals();
    EXPECT_FALSE(gbJury_Five_Person);
    EXPECT_TRUE(gbJury_Auto_Reset);
    EXPECT_FALSE(gbJury_All_Voted);
    EXPECT_EQ(giJury_Reset_Countdown, 0);
    EXPECT_EQ(giTC_Summons_Countdown, 0);
    EXPECT_EQ(gbReferee_Summoned, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(giReferee_Summons_Countdown, (std::array<int16_t, 3>{0, 0, 0}));
}

TEST_F(JuryVotes, VoteFieldsReadAsNumbersWithMissingOnesZero) {
    struct Case {
        const char* sData;
        Votes expected;
    };
    // Text without a leading number counts as 0, "2abc" gives 2 and a sixth field is ignored.
    // Fractions are rounded, 1.6 to 2 and 0.4 to 0. A negative number passes through, so reading
    // does not limit votes to the values 0 to 2.
    const Case cases[] = {
        {"1:1:0:2:2", {1, 1, 0, 2, 2}}, {"2:1", {2, 1, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0}},          {" 1 : x : 2abc : : -1 :7", {1, 0, 2, 0, -1}},
        {"1.6:0.4:2", {2, 0, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        // The nines show that fields absent from the text are overwritten with zero and not left
        // alone.
        Votes v{9, 9, 9, 9, 9};
        EXPECT_TRUE(gbRead_Jury_Votes(c.sData, v)) << c.sData;
        EXPECT_EQ(v, c.expected) << c.sData;
    }
}

TEST_F(JuryVotes, AVoteBeyondAWholeNumberLeavesTheVotesAsTheyWere) {
    Votes v{1, 2, 1, 0, 0};
    // Reading is all or nothing: the valid fields after the oversized one would turn the third and
    // fourth votes into 2 and 1 if they were stored.
    EXPECT_FALSE(gbRead_Jury_Votes("1:99999999999:2:1:1", v));
    EXPECT_EQ(v, (Votes{1, 2, 1, 0, 0}));
}

TEST_F(JuryVotes, ThreePersonJuryHidesVotesUntilAllHaveVoted) {
    // The third jurist is still at 0, so the first two lights show only that a vote was given. The
    // trailing 2:2 belongs to jurists who do not count here and does not complete the jury.
    EXPECT_TRUE(mVote("1:1:0:2:2"));
    EXPECT_EQ(panel.lJurist_Light, (Lights{D, G, G, D, D}));
    EXPECT_FALSE(gbJury_All_Voted);

    // The third vote completes the jury, and the redraw turns the two neutral lights into their
    // decisions as well.
    EXPECT_TRUE(mVote("1:1:2:2:2"));
    EXPECT_EQ(panel.lJurist_Light, (Lights{D, W, W, R, D}));
    EXPECT_TRUE(gbJury_All_Voted);
    // The previous votes are those of the call before, with the third still 0, not the set just
    // taken.
    EXPECT_EQ(panel.iJurist_Previous_Vote, (Votes{1, 1, 0, 2, 2}));
}

TEST_F(JuryVotes, TheSameVotesTwiceAskForNoSecondFlash) {
    EXPECT_TRUE(mVote("1:0:0:0:0"));
    const Lights before = panel.lJurist_Light;
    // A box that repeats its state must not set off another flash, so only a difference from the
    // votes already held counts.
    EXPECT_FALSE(mVote("1:0:0:0:0"));
    EXPECT_EQ(panel.lJurist_Light, before);
}

TEST_F(JuryVotes, FourthAndFifthVotesDoNotCountOnAThreePersonJury) {
    EXPECT_FALSE(mVote("0:0:0:1:2"));
    EXPECT_EQ(panel.lJurist_Light, (Lights{D, D, D, D, D}));
    // The extra votes are stored although they neither light a lamp nor ask for a flash.
    EXPECT_EQ(panel.iJurist_Vote, (Votes{0, 0, 0, 1, 2}));
}

TEST_F(JuryVotes, AChangedVoteAfterAllVotedShowsAtOnce) {
    mVote("1:1:1:0:0");
    EXPECT_EQ(panel.lJurist_Light, (Lights{D, W, W, W, D}));
    // The second jurist goes from 1 to 2 while nobody is at 0, so the jury stays complete: the
    // light changes straight from good to no, and a flash is due again.
    EXPECT_TRUE(mVote("1:2:1:0:0"));
    EXPECT_EQ(panel.lJurist_Light, (Lights{D, W, R, W, D}));
}

TEST_F(JuryVotes, AVoteFallingBackToZeroHidesTheOthersAgain) {
    mVote("1:2:1:0:0");
    // A withdrawal is a change, yet it asks for no flash. It also makes the jury incomplete, so
    // the two remaining votes return to the neutral colour.
    EXPECT_FALSE(mVote("1:0:1:0:0"));
    // The jurist who withdrew keeps the colour last shown.
    EXPECT_EQ(panel.lJurist_Light, (Lights{D, G, R, G, D}));
    EXPECT_FALSE(gbJury_All_Voted);
}

TEST_F(JuryVotes, FivePersonJuryUsesEveryLight) {
    // The size must be set before votes are taken, because it decides which votes count and which
    // light each one uses.
    gbJury_Five_Person = true;
    EXPECT_TRUE(mVote("2:1:1:0:0"));
    EXPECT_EQ(panel.lJurist_Light, (Lights{G, G, G, D, D}));
    EXPECT_TRUE(mVote("2:1:1:1:2"));
    EXPECT_EQ(panel.lJurist_Light, (Lights{R, W, W, W, R}));
    EXPECT_TRUE(gbJury_All_Voted);
}

TEST_F(JuryVotes, LightsByJurySize) {
    const auto five = gJury_Lights_for_Size(true);
    const auto three = gJury_Lights_for_Size(false);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(five[i].bVisible);
        EXPECT_EQ(five[i].sCaption, std::to_string(i + 1));
    }
    EXPECT_FALSE(three[0].bVisible);
    EXPECT_FALSE(three[4].bVisible);
    EXPECT_EQ(three[0].sCaption, "1");
    EXPECT_EQ(three[4].sCaption, "5");
    // The captions shift with the votes: the light at index 1 is now jurist 1. The hidden outer
    // lights keep "1" and "5", so a caption alone does not identify a light in use.
    EXPECT_EQ(three[1].sCaption, "1");
    EXPECT_EQ(three[2].sCaption, "2");
    EXPECT_EQ(three[3].sCaption, "3");
    EXPECT_TRUE(three[1].bVisible && three[2].bVisible && three[3].bVisible);
}

TEST_F(JuryVotes, ClearingThePanel) {
    mVote("1:2:1:0:0");
    panel.gPaint_Referee_Lights({1, 2, 1});
    panel.gClear_Votes();
    EXPECT_EQ(panel.iJurist_Vote, (Votes{}));
    EXPECT_EQ(panel.iJurist_Previous_Vote, (Votes{}));
    EXPECT_EQ(panel.lJurist_Light, (Lights{D, D, D, D, D}));
    EXPECT_FALSE(gbJury_All_Voted);
    // The referees' lights are cleared separately, so emptying the votes leaves their decisions on
    // show.
    EXPECT_EQ(panel.lReferee_Light, (std::array<int32_t, 3>{W, R, W}));
    panel.gClear_Referee_Lights();
    EXPECT_EQ(panel.lReferee_Light, (std::array<int32_t, 3>{D, D, D}));
}

TEST_F(JuryVotes, RefereeLightsTakeOnlyGivenDecisions) {
    panel.gPaint_Referee_Lights({1, 0, 0});
    EXPECT_EQ(panel.lReferee_Light, (std::array<int32_t, 3>{W, D, D}));
    panel.gPaint_Referee_Lights({1, 2, 0});
    EXPECT_EQ(panel.lReferee_Light, (std::array<int32_t, 3>{W, R, D}));
    // A zero means no decision and leaves the light as it was, so painting zeros cannot darken the
    // row; that takes gClear_Referee_Lights.
    panel.gPaint_Referee_Lights({0, 0, 0});
    EXPECT_EQ(panel.lReferee_Light, (std::array<int32_t, 3>{W, R, D}));
    // A new decision replaces an older one, while 7 is no decision and is treated like 0, so the
    // third light stays dark.
    panel.gPaint_Referee_Lights({2, 1, 7});
    EXPECT_EQ(panel.lReferee_Light, (std::array<int32_t, 3>{R, W, D}));
}

TEST_F(JuryVotes, TechnicalControllerSummonsReleasesOnTheTenthSecond) {
    EXPECT_FALSE(gbTC_Summons_Second()); // no summons, no count
    EXPECT_EQ(giTC_Summons_Countdown, 0);
    gbJury_Summons_TC = true;
    // The flag and the countdown belong together: the flag lets the seconds count, and the
    // countdown says how many remain. Nine calls return false and the tenth asks for the release.
    giTC_Summons_Countdown = kTC_Summons_Seconds;
    for (int i = 1; i < 10; ++i)
        EXPECT_FALSE(gbTC_Summons_Second()) << i;
    EXPECT_TRUE(gbTC_Summons_Second());
}

TEST_F(JuryVotes, RefereeSummonsReleasesOnTheSeventhSecond) {
    gbReferee_Summoned[1] = true;
    giReferee_Summons_Countdown[1] = kReferee_Summons_Seconds;
    // Each referee has a separate countdown, so the calls for 0 and 2, who are not summoned, must
    // neither report a release nor use up referee 1's seconds.
    for (int i = 1; i < 7; ++i) {
        EXPECT_FALSE(gbReferee_Summons_Second(0));
        EXPECT_FALSE(gbReferee_Summons_Second(1)) << i;
        EXPECT_FALSE(gbReferee_Summons_Second(2));
    }
    EXPECT_TRUE(gbReferee_Summons_Second(1));
    EXPECT_EQ(giReferee_Summons_Countdown[1], 0);
    // Numbers outside 0 to 2 are answered with false, so a caller need not check the range first.
    EXPECT_FALSE(gbReferee_Summons_Second(3));
    EXPECT_FALSE(gbReferee_Summons_Second(-1));
}

TEST_F(JuryVotes, AutomaticResetCountsOnlyWhileEveryConditionHolds) {
    giJury_Reset_Countdown = kJury_Reset_Seconds;
    EXPECT_FALSE(gbJury_Reset_Second()); // not all voted
    EXPECT_EQ(giJury_Reset_Countdown, 15);
    gbJury_All_Voted = true;
    // Five seconds with a complete jury take the count from 15 to 10.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(gbJury_Reset_Second());
    EXPECT_EQ(giJury_Reset_Countdown, 10);
    // A technical stop, like switching automatic reset off below, pauses the count without
    // restarting it: it is still 10 afterwards.
    gbJury_Tech_Stop = true;
    EXPECT_FALSE(gbJury_Reset_Second());
    gbJury_Tech_Stop = false;
    gbJury_Auto_Reset = false;
    EXPECT_FALSE(gbJury_Reset_Second());
    EXPECT_EQ(giJury_Reset_Countdown, 10);
    gbJury_Auto_Reset = true;
    // Nine more seconds bring 10 down to 1, and the tenth reaches 0 and reports that the reset is
    // due.
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(gbJury_Reset_Second());
    EXPECT_TRUE(gbJury_Reset_Second());
    EXPECT_EQ(giJury_Reset_Countdown, 0);
    EXPECT_FALSE(gbJury_Reset_Second()); // nothing left until the reset sets it again
}

TEST_F(JuryVotes, JuryBoxItemsSplitAndFramed) {
    struct Case {
        const char* sItem;
        const char* sTag;
        const char* sData;
    };
    // Anything before the first bracket is dropped, and without "[EOD]" the data runs to the end
    // of the text. A tag that is never closed is returned as it stands with no data, and text
    // without a bracket gives two empty parts.
    const Case cases[] = {
        {"[JBU]1:1:0:2:2[EOD]", "[JBU]", "1:1:0:2:2"},
        {"[JBU]1:2", "[JBU]", "1:2"},
        {"noise[ACT][EOD]", "[ACT]", ""},
        {"[JB", "[JB", ""},
        {"no tag at all", "", ""},
    };
    for (const Case& c : cases) {
        const JuryBoxItem item = gSplit_JuryBox_Item(c.sItem);
        EXPECT_EQ(item.sTag, c.sTag) << c.sItem;
        EXPECT_EQ(item.sData, c.sData) << c.sItem;
    }
    EXPECT_EQ(gsJuryBox_Frame(kJuryBox_Flash), "[FLS][EOD]");
    EXPECT_EQ(gsJuryBox_Frame(kJuryBox_Reset), "[RSJ][EOD]");
}

TEST_F(JuryVotes, LastLiftLine) {
    AthleteRecord a;
    a.iStart_Number = 17;
    a.sNation = "GER";
    a.sDisplay_Name = "MUELLER Max";
    struct Case {
        int16_t iLift, iAttempt;
        float sngWeight;
        const char* sLine;
    };
    // "Clean" is padded to the length of "Snatch", hence its two blanks before the dash. Whole
    // weights show no decimals, and a fourth attempt gets a plain number because only the first
    // three have an ordinal.
    const Case cases[] = {
        {1, 1, 100, "1st Snatch - GER - 100kg - 17 MUELLER Max"},
        {2, 2, 130.5f, "2nd Clean  - GER - 130.5kg - 17 MUELLER Max"},
        {2, 3, 131, "3rd Clean  - GER - 131kg - 17 MUELLER Max"},
        {1, 4, 90, "4 Snatch - GER - 90kg - 17 MUELLER Max"},
    };
    for (const Case& c : cases) {
        LiftSequenceRecord row;
        row.iStart_Number = 17;
        row.iLift = c.iLift;
        row.iAttempt = c.iAttempt;
        row.sngWeight = c.sngWeight;
        EXPECT_EQ(gsJury_Last_Lift_Line(row, &a), c.sLine);
    }
    // A record left at its defaults gives an empty line even though an athlete is passed in.
    LiftSequenceRecord none;
    EXPECT_EQ(gsJury_Last_Lift_Line(none, &a), "");
}

TEST_F(JuryVotes, LastLiftFromTheSequenceAndTheGroup) {
    gCURRENT.assign(2, AthleteRecord{});
    gCURRENT[0].iStart_Number = 3;
    gCURRENT[0].sNation = "FRA";
    gCURRENT[0].sDisplay_Name = "DURAND Luc";
    gCURRENT[1].iStart_Number = 8;
    gCURRENT[1].sNation = "ITA";
    gCURRENT[1].sDisplay_Name = "ROSSI Gino";
    EXPECT_EQ(gJury_Last_Lift().sLine, ""); // the blank entry of an empty sequence

    // An empty sequence already holds one blank entry, so the first lift overwrites index 0 and
    // later ones are appended. In these rows the first value is the start number, the third to
    // fifth are lift, attempt and weight, and the last tells whether the lift was good.
    gLift_Sequence[0] = LiftSequenceRecord{3, 1, 1, 1, 100, 0, 0, 0, 0, true};
    gLift_Sequence.push_back(LiftSequenceRecord{8, 2, 2, 2, 120, 0, 0, 0, 0, false});
    JuryLastLift last = gJury_Last_Lift();
    // The line comes from the last entry, and its athlete is found by start number 8 in the group.
    EXPECT_EQ(last.sLine, "2nd Clean  - ITA - 120kg - 8 ROSSI Gino");
    EXPECT_FALSE(last.bGood_Lift);

    // A start number that is not in the group names nobody rather than the athlete up.
    gLift_Sequence.push_back(LiftSequenceRecord{44, 9, 1, 3, 95, 0, 0, 0, 0, true});
    last = gJury_Last_Lift();
    // Nation and name stay empty but their separators remain, so the line keeps its layout and
    // ends in a blank.
    EXPECT_EQ(last.sLine, "3rd Snatch -  - 95kg - 44 ");
    EXPECT_TRUE(last.bGood_Lift);
}

TEST_F(JuryVotes, MenuByTheStationsState) {
    auto captions = [](const JuryMenuState& s) {
        std::vector<std::string> v;
        for (const JuryMenuButton& b : gJury_Menu_Buttons(s))
            v.push_back(b.sCaption);
        return v;
    };
    JuryMenuState s;
    EXPECT_EQ(gJury_Menu_Buttons(s), (std::vector<JuryMenuButton>{
                                         {"View Network Status", 0xFFFF00},
                                         {"View USB Devices", 0xFFFF00},
                                         {"Five (5) Person Jury", 0xFF00FF},
                                         {"Launch Task Window", 0x00FFFF},
                                         {"View Lift Sequence", 0xFF00FF},
                                         {"Set Flag Folder", 0x00FFFF},
                                     }));
    // The size button names the jury to change to, so a five-person jury is offered the
    // three-person one.
    s.bFive_Person = true;
    s.iSession_Number = 4;
    s.iTask_Window_Count = 3;
    s.bSequence_Shown = true;
    EXPECT_EQ(captions(s),
              (std::vector<std::string>{"View Network Status", "View USB Devices", "Three (3) Person Jury",
                                        "Technical Officials", "Set Flag Folder"}));
    s.iTask_Window_Count = 2;
    // The window count has dropped again, but at position 1 the list still has five entries, so
    // the launch button does not come back.
    s.iTask_Position = 1;
    EXPECT_EQ(captions(s).size(), 5u); // only slot 0 launches further windows
}

} // namespace
} // namespace ty
