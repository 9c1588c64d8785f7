// The Jury's signals: technical stop and resume, the summonses of the technical controller and
// of the referees with their automatic releases on the station's tick, the challenge and its
// answer from the master, the reversal of the last decision and the last-lift line.

#include <QTest>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/jury_votes.h"
#include "jury_fixture.h"
#include "network/client_hooks.h"
#include "officials_consoles/jury_hooks.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "shell/officials_roles.h"
#include "shell/task_slots.h"

namespace ty {
namespace {

using Log = std::vector<std::string>;

class JurySignals : public test::JuryTest {
protected:
    // A real mouse event tests the button's connection as well as its handler. Tests that call a
    // handler such as cmdReverse_Click directly reach it even when the button is hidden.
    static void mClick(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    static std::string mText(const QPushButton* b) { return b->text().toStdString(); }
};

TEST_F(JurySignals, StartLooks) {
    frmJury* w = gStart_Jury();
    EXPECT_EQ(mText(w->cmdTechStop), "Tech Stop");
    EXPECT_EQ(glBack_Color(w->cmdTechStop), 0x00FFFF);
    EXPECT_EQ(mText(w->cmdSummonTC), "Summon TC");
    EXPECT_EQ(glBack_Color(w->cmdSummonTC), 0xFFFF80);
    EXPECT_EQ(mText(w->cmdChallenge), "Challenge");
    EXPECT_EQ(glBack_Color(w->cmdChallenge), 0x00DDDD);
    // Challenge shows at the start, while Reverse and the last-lift line wait for an attempt. A
    // copy of the current athletes without any attempt hides Challenge too, as NoAttemptYet shows.
    EXPECT_FALSE(w->cmdChallenge->isHidden());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mText(w->cmdSummon_Ref[i]), std::to_string(i + 1));
        EXPECT_EQ(glBack_Color(w->cmdSummon_Ref[i]), 0xFFFF80);
    }
    EXPECT_TRUE(w->cmdReverse->isHidden());
    EXPECT_TRUE(w->lblMostRecent->isHidden());
    EXPECT_TRUE(w->chkReset->isChecked());
    // The signal buttons act only once this is true; during the set-up their handlers do nothing.
    EXPECT_TRUE(w->gbFeatures_Set());
    EXPECT_EQ(giJury_Reset_Countdown, 15);
}

TEST_F(JurySignals, SetUpResetsThePanelAndReleasesTheReferees) {
    giClock_Minutes = 2;
    giClock_Seconds = 5;
    giClock_Set_Minutes = 3;
    gbJury_Auto_Reset = false;
    // The window is made by hand because gStart_Jury hands over an empty log, and here the
    // messages of the set-up itself are wanted. The clock and the reset option are set beforehand
    // since gInitialize reads them.
    auto* w = new frmJury;
    gfrmJury = w;
    gTask_Windows[0] = w;
    giTask_Numbers[0] = 3;
    w->lblMy_Task->setText("3");
    w->lblTask_Position->setText("0");
    w->gInitialize();
    // The set-up releases all three referees though none is summoned. A later reset sends a
    // release just for those who are.
    EXPECT_EQ(log, (Log{"box [RSJ][EOD]", "send [RBZ]1:0", "send [RBZ]2:0", "send [RBZ]3:0"}));
    EXPECT_FALSE(w->chkReset->isChecked()); // the set-up's tick is no click
    EXPECT_FALSE(gbJury_Auto_Reset);
    // Seconds are padded to two digits: 2 and 5 give "2:05".
    EXPECT_EQ(w->lblClock->text(), "2:05");
    EXPECT_EQ(w->lblInitialClock->text(), "3:00");
}

TEST_F(JurySignals, TechStopAndResume) {
    frmJury* w = gStart_Jury();
    // The extra window records banner requests. Banner 13 is not on the Jury's own list, so its
    // effect can be seen only on another window.
    gAdd_Extra_Window();
    mClick(w->cmdTechStop);
    EXPECT_TRUE(gbJury_Tech_Stop);
    EXPECT_EQ(mText(w->cmdTechStop), "Resume");
    EXPECT_EQ(glBack_Color(w->cmdTechStop), 0x00FF00);
    mClick(w->cmdTechStop);
    EXPECT_FALSE(gbJury_Tech_Stop);
    EXPECT_EQ(mText(w->cmdTechStop), "Tech Stop");
    EXPECT_EQ(glBack_Color(w->cmdTechStop), 0x00FFFF);
    // An X after the tag switches the stop on and the bare tag switches it off; the message goes
    // out before the banner each time.
    EXPECT_EQ(log, (Log{"send [JTS]X", "extra banner 13 show", "send [JTS]", "extra banner 13 hide"}));
}

TEST_F(JurySignals, ResumeClearsTheRefereeLights) {
    frmJury* w = gStart_Jury();
    mClick(w->cmdTechStop);
    giReferee_Decision = {1, 2, 1};
    w->gUpdate_Referee_Decision_Lights();
    // One light is checked while lit, so that the dark lights after the resume prove a change.
    EXPECT_EQ(glBack_Color(w->lblRefereeDecision[1]), 0x0000FF);
    mClick(w->cmdTechStop);
    for (QLabel* l : w->lblRefereeDecision)
        EXPECT_EQ(glBack_Color(l), 0xFF0000);
}

TEST_F(JurySignals, SummonTCReleasedByHand) {
    frmJury* w = gStart_Jury();
    gAdd_Extra_Window();
    mClick(w->cmdSummonTC);
    EXPECT_TRUE(gbJury_Summons_TC);
    EXPECT_EQ(giTC_Summons_Countdown, 10);
    EXPECT_EQ(mText(w->cmdSummonTC), "Release TC");
    EXPECT_EQ(glBack_Color(w->cmdSummonTC), 0x00FF00);
    // Four of the ten ticks pass, so the release by hand comes with 6 left.
    gTick(4);
    mClick(w->cmdSummonTC);
    EXPECT_FALSE(gbJury_Summons_TC);
    EXPECT_EQ(mText(w->cmdSummonTC), "Summon TC");
    EXPECT_EQ(glBack_Color(w->cmdSummonTC), 0xFFFF80);
    // Twenty ticks are more than the 6 left; a count still running would send a second "[JST]".
    gTick(20);
    EXPECT_EQ(gOnly("send"), (Log{"send [JST]X", "send [JST]"}));
    EXPECT_EQ(gOnly("extra"), (Log{"extra banner 14 show", "extra banner 14 hide"}));
    EXPECT_EQ(giTC_Summons_Countdown, 6); // kept; the next summons starts again at 10
}

TEST_F(JurySignals, SummonTCReleasesItselfOnTheTenthTick) {
    frmJury* w = gStart_Jury();
    mClick(w->cmdSummonTC);
    // The count runs from 10 to 1 and the summons must still stand; the next tick releases it with
    // the same message as a release by hand.
    gTick(9);
    EXPECT_EQ(mText(w->cmdSummonTC), "Release TC");
    EXPECT_EQ(gOnly("send"), (Log{"send [JST]X"}));
    gTick(1);
    EXPECT_EQ(mText(w->cmdSummonTC), "Summon TC");
    EXPECT_FALSE(gbJury_Summons_TC);
    EXPECT_EQ(gOnly("send"), (Log{"send [JST]X", "send [JST]"}));
}

TEST_F(JurySignals, RefereeSummonsToggledAndReleasedOnTheSeventhTick) {
    frmJury* w = gStart_Jury();
    // Index 1 is referee 2: the messages count from 1, the arrays from 0. The number after the
    // colon is the 7 seconds of a summons, or 0 for a release.
    mClick(w->cmdSummon_Ref[1]);
    EXPECT_TRUE(gbReferee_Summoned[1]);
    EXPECT_EQ(glBack_Color(w->cmdSummon_Ref[1]), 0xC000C0);
    // Three ticks take the count from 7 to 4, where the release by hand leaves it.
    gTick(3);
    mClick(w->cmdSummon_Ref[1]); // released at once
    EXPECT_FALSE(gbReferee_Summoned[1]);
    EXPECT_EQ(glBack_Color(w->cmdSummon_Ref[1]), 0xFFFF80);
    EXPECT_EQ(giReferee_Summons_Countdown[1], 4);
    mClick(w->cmdSummon_Ref[1]); // summoned again with a fresh 7 seconds
    EXPECT_EQ(giReferee_Summons_Countdown[1], 7);
    mClick(w->cmdSummon_Ref[2]);
    // Both counts now stand at 7, so six ticks leave 1 on each and the seventh releases referee 2
    // and then referee 3.
    gTick(6);
    EXPECT_EQ(glBack_Color(w->cmdSummon_Ref[1]), 0xC000C0);
    gTick(1);
    EXPECT_EQ(glBack_Color(w->cmdSummon_Ref[1]), 0xFFFF80);
    EXPECT_EQ(glBack_Color(w->cmdSummon_Ref[2]), 0xFFFF80);
    EXPECT_EQ(log, (Log{"send [RBZ]2:7", "send [RBZ]2:0", "send [RBZ]2:7", "send [RBZ]3:7", "send [RBZ]2:0",
                        "send [RBZ]3:0"}));
    // The clicks must not leave the focus on a button, where the space bar would press it again.
    EXPECT_EQ(w->focusWidget(), w->txtDummyFocus);
}

TEST_F(JurySignals, ReleaseOfAnUnknownRefereeDoesNothing) {
    frmJury* w = gStart_Jury();
    // Valid numbers are 1 to 3. As a number less one, 0 and 4 would index -1 and 3, just outside
    // the three referees, so both must be turned away before any array is used.
    w->gJUR_Release_Referee(0);
    w->gJUR_Release_Referee(4);
    EXPECT_TRUE(log.empty());
}

TEST_F(JurySignals, ChallengeWaitsForTheMastersAnswer) {
    frmJury* w = gStart_Jury();
    mClick(w->cmdChallenge);
    // The button keeps no state of its own: until the master answers, a second click repeats the
    // same request and the caption stays.
    mClick(w->cmdChallenge);
    EXPECT_EQ(mText(w->cmdChallenge), "Challenge");
    EXPECT_FALSE(gbChallenge);
    // The master's "[CHA]" with "X", as the dispatcher hands it over.
    gbChallenge = true;
    gClient_Hooks.gJUR_Set_Challenge_Button();
    EXPECT_EQ(mText(w->cmdChallenge), "Resolve");
    EXPECT_EQ(glBack_Color(w->cmdChallenge), 0x00FF00);
    // With gbChallenge set, the same button sends the bare tag, which asks for the end of the
    // challenge.
    mClick(w->cmdChallenge);
    gbChallenge = false;
    gClient_Hooks.gJUR_Set_Challenge_Button();
    EXPECT_EQ(mText(w->cmdChallenge), "Challenge");
    EXPECT_EQ(glBack_Color(w->cmdChallenge), 0x00DDDD);
    EXPECT_EQ(log, (Log{"send [CHA]X", "send [CHA]X", "send [CHA]"}));
}

class JuryLastLift : public JurySignals {
protected:
    void SetUp() override {
        // The base set-up runs first, so the athletes entered below are not touched by it
        // afterwards.
        JurySignals::SetUp();
        // Replaces the whole list with two blank records; the lifts in the tests refer to them by
        // start numbers 3 and 8.
        gCURRENT.assign(2, AthleteRecord{});
        gCURRENT[0].iStart_Number = 3;
        gCURRENT[0].sNation = "FRA";
        gCURRENT[0].sDisplay_Name = "DURAND Luc";
        gCURRENT[1].iStart_Number = 8;
        gCURRENT[1].sNation = "ITA";
        gCURRENT[1].sDisplay_Name = "ROSSI Gino";
    }
};

TEST_F(JuryLastLift, NoAttemptYet) {
    frmJury* w = gStart_Jury();
    gClient_Hooks.gJUR_Copy_Current();
    EXPECT_TRUE(w->lblMostRecent->isHidden());
    EXPECT_TRUE(w->cmdReverse->isHidden());
    EXPECT_TRUE(w->cmdChallenge->isHidden());
    // Called directly because the button is hidden; without an attempt there is nothing to reverse
    // and no message may go out.
    w->cmdReverse_Click();
    EXPECT_TRUE(log.empty());
}

TEST_F(JuryLastLift, FailedSecondCleanAndJerkInRedAndItsReversal) {
    frmJury* w = gStart_Jury();
    gLift_Sequence[0] = LiftSequenceRecord{3, 1, 1, 1, 100, 0, 0, 0, 0, true};
    // The last record is the one shown, so this failed lift of number 8 hides the good one of
    // number 3 before it. The weight keeps its half kilo as "120.5kg".
    gLift_Sequence.push_back(LiftSequenceRecord{8, 2, 2, 2, 120.5f, 0, 0, 0, 0, false});
    w->gCopy_Current_to_JUR();
    EXPECT_EQ(w->lblMostRecent->text(), "2nd Clean  - ITA - 120.5kg - 8 ROSSI Gino");
    EXPECT_EQ(glBack_Color(w->lblMostRecent), 0x0000FF);
    // The expected family goes through gsFont_Family as well, so the check also holds where
    // another font stands in for the named one.
    EXPECT_EQ(w->lblMostRecent->font().family(), gsFont_Family("Courier New"));
    EXPECT_TRUE(w->lblMostRecent->font().bold());
    EXPECT_FALSE(w->lblMostRecent->isHidden());
    EXPECT_FALSE(w->cmdReverse->isHidden());
    EXPECT_FALSE(w->cmdChallenge->isHidden());

    mClick(w->cmdReverse);
    // The request names the lift by start number 8 and the record's lift and attempt, both 2 here.
    EXPECT_EQ(log, (Log{"send [JRD]8:2:2"}));
    // The master's answer: the reversed result in a new sequence turns the line green.
    gLift_Sequence.back().bGood_Lift = true;
    gClient_Hooks.gJUR_Copy_Current();
    EXPECT_EQ(glBack_Color(w->lblMostRecent), 0x00FF00);
    EXPECT_EQ(w->lblMostRecent->text(), "2nd Clean  - ITA - 120.5kg - 8 ROSSI Gino");
}

TEST_F(JuryLastLift, ReverseAndOfficialsWorkWhileTheFeaturesAreBeingSet) {
    frmJury* w = gStart_Jury();
    gLift_Sequence[0] = LiftSequenceRecord{3, 1, 1, 1, 100, 0, 0, 0, 0, true};
    w->cmdDutyRoster_Click(); // no session open
    giSession_Number = 4;
    w->cmdDutyRoster_Click();
    // The request is built from the lift sequence itself; no copy to the window has been made
    // before.
    w->cmdReverse_Click();
    // One "duty roster" for two calls: the call without a session did nothing.
    EXPECT_EQ(log, (Log{"duty roster", "send [JRD]3:1:1"}));
}

TEST_F(JurySignals, ResetEndsTheStopAndReleasesEverySummons) {
    frmJury* w = gStart_Jury();
    gAdd_Extra_Window();
    mClick(w->cmdTechStop);
    mClick(w->cmdSummonTC);
    mClick(w->cmdSummon_Ref[0]);
    mClick(w->cmdSummon_Ref[2]);
    log.clear();
    mClick(w->cmdReset);
    // The reset works in a fixed order: the technical controller, the referees, the stop, then the
    // box. Referee 2 was not summoned, so no "[RBZ]2:0" appears.
    EXPECT_EQ(log, (Log{"send [JST]", "extra banner 14 hide", "send [RBZ]1:0", "send [RBZ]3:0", "send [JTS]",
                        "extra banner 13 hide", "box [RSJ][EOD]"}));
    EXPECT_EQ(mText(w->cmdTechStop), "Tech Stop");
    EXPECT_EQ(mText(w->cmdSummonTC), "Summon TC");
    EXPECT_EQ(glBack_Color(w->cmdSummon_Ref[0]), 0xFFFF80);
    EXPECT_FALSE(gbJury_Tech_Stop || gbJury_Summons_TC || gbReferee_Summoned[0] || gbReferee_Summoned[2]);
}

TEST_F(JurySignals, ButtonsDoNothingWhileTheFeaturesAreBeingSet) {
    // A box request during the set-up's own reset: the window's buttons must not act yet.
    gJUR_Hooks.gSend_to_JuryBox = [](const std::string&) {
        // The cast gives null for an empty slot or another kind of window, and the request then
        // passes without effect.
        if (auto* w = qobject_cast<frmJury*>(gTask_Windows[0].data())) {
            w->cmdTechStop_Click();
            w->cmdSummonTC_Click();
            w->cmdSummon_Ref_Click(1);
            w->cmdChallenge_Click();
        }
    };
    // The hook has to be in place before this call, since the set-up sends its request to the box
    // from within it and so runs the handlers above in mid set-up.
    gStart_Jury();
    EXPECT_FALSE(gbJury_Tech_Stop);
    EXPECT_FALSE(gbJury_Summons_TC);
    EXPECT_FALSE(gbReferee_Summoned[0]);
}

} // namespace
} // namespace ty
