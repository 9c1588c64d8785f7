// The Jury's panel on the window: the jurists' votes from the jury box (items as the box sends
// them), the jury size from the menu, the referees' lights from the master's decisions, the
// jury box's label, and the automatic reset on the station's tick.

#include <QTest>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/jury_votes.h"
#include "jury_fixture.h"
#include "network/client_hooks.h"
#include "officials_consoles/jury_box.h"
#include "platform/colors.h"

namespace ty {
namespace {

using Log = std::vector<std::string>;
using Colors = std::vector<int32_t>;
constexpr int32_t D = 0xFF0000; // dark: the frame's blue
// Green hides the content of a vote while others on the panel are still out; W for a 1 and R for a
// 2 appear once the votes are complete.
constexpr int32_t G = 0x00FF00;
constexpr int32_t W = 0xFFFFFF;
// The colour bytes run blue, green, red, so the low byte here is red and the high byte in D is
// blue.
constexpr int32_t R = 0x0000FF;

class JuryPanel : public test::JuryTest {
protected:
    // Hidden labels are read too, so the list has five entries at either jury size and a
    // three-person jury fills positions 1 to 3 between two dark ends.
    static Colors mJurists(const frmJury* w) {
        Colors c;
        for (const QLabel* l : w->lblJuristDecision)
            c.push_back(glBack_Color(l));
        return c;
    }
    static Colors mReferees(const frmJury* w) {
        Colors c;
        for (const QLabel* l : w->lblRefereeDecision)
            c.push_back(glBack_Color(l));
        return c;
    }
    // A hidden label gives a dash, so "-123-" proves both which labels show and how they are
    // numbered. isHidden reads the label's own state, not whether the window is on screen.
    static std::string mShown_Captions(const frmJury* w) {
        std::string s;
        for (const QLabel* l : w->lblJuristDecision)
            s += l->isHidden() ? "-" : l->text().toStdString();
        return s;
    }
};

TEST_F(JuryPanel, ThreePersonJuryVotesFromTheBox) {
    frmJury* w = gStart_Jury();
    EXPECT_EQ(mShown_Captions(w), "-123-");
    // The fourth and fifth fields lie beyond a three-person jury: they light nothing and do not
    // count as votes. The third is 0, so the two votes cast stay green.
    gFrom_Box(w, "[JBU]1:1:0:2:2[EOD]");
    EXPECT_EQ(mJurists(w), (Colors{D, G, G, D, D}));
    EXPECT_EQ(log, (Log{"box [FLS][EOD]"}));
    gFrom_Box(w, "[JBU]1:1:2:2:2[EOD]");
    EXPECT_EQ(mJurists(w), (Colors{D, W, W, R, D}));
    EXPECT_EQ(log, (Log{"box [FLS][EOD]", "box [FLS][EOD]"}));
    // The same votes again add no request to the box; the log stays at two entries.
    gFrom_Box(w, "[JBU]1:1:2:2:2[EOD]");
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(JuryPanel, FivePersonJuryFromTheMenu) {
    frmJury* w = gStart_Jury();
    gAdd_Extra_Window();
    w->cmdTechStop_Click();
    w->cmdSummonTC_Click();
    gFrom_Box(w, "[JBU]1:1:1:0:0[EOD]");
    // Clears what the stop, the summons and the votes logged, so the comparison below holds just
    // the messages of the size change, in their order.
    log.clear();
    w->gExecute_Menu_Selection("Five (5) Person Jury");
    EXPECT_TRUE(gbJury_Five_Person);
    EXPECT_EQ(mShown_Captions(w), "12345");
    EXPECT_EQ(mJurists(w), (Colors{D, D, D, D, D}));
    // The change of size is a jury reset: summons released, stop ended, box told.
    EXPECT_EQ(log, (Log{"send [JST]", "extra banner 14 hide", "send [JTS]", "extra banner 13 hide",
                        "box [RSJ][EOD]"}));
    // Four fields for five jurists: the missing fifth counts as not voted, so the others stay
    // green.
    gFrom_Box(w, "[JBU]2:1:1:1[EOD]");
    EXPECT_EQ(mJurists(w), (Colors{G, G, G, G, D}));
    gFrom_Box(w, "[JBU]2:1:1:1:2[EOD]");
    EXPECT_EQ(mJurists(w), (Colors{R, W, W, W, R}));

    w->gExecute_Menu_Selection("Three (3) Person Jury");
    EXPECT_FALSE(gbJury_Five_Person);
    EXPECT_EQ(mShown_Captions(w), "-123-");
    // Back at three, index 1 is renumbered from "2" to "1" while the hidden ends keep their "1"
    // and "5". Captions therefore depend on the jury size, not on the index.
    EXPECT_EQ(w->lblJuristDecision[0]->text(), "1");
    EXPECT_EQ(w->lblJuristDecision[4]->text(), "5");
}

TEST_F(JuryPanel, OtherItemsAndUnreadableVotes) {
    frmJury* w = gStart_Jury();
    gFrom_Box(w, "[JBU]1:1:1[EOD]");
    const Colors shown = mJurists(w);
    gFrom_Box(w, "[ACT][EOD]");
    // An item with another tag must not be taken for votes, though its fields would read as such,
    // and it is no error either.
    gFrom_Box(w, "[XYZ]2:2:2[EOD]");
    EXPECT_EQ(mJurists(w), shown);
    EXPECT_TRUE(fake.errors.empty());
    // 123456789 does not fit a 16-bit vote, whose limit is 32767. The two readable fields before
    // it must not be stored either: an item counts whole or not at all.
    gFrom_Box(w, "[JBU]2:2:123456789[EOD]");
    EXPECT_EQ(mJurists(w), shown);
    // Votes are stored from index 0 at either size, while a three-person jury lights labels 1 to
    // 3; the shift by one belongs to the display.
    EXPECT_EQ(w->gPanel().iJurist_Vote, (std::array<int16_t, 5>{1, 1, 1, 0, 0}));
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find("frmJury: gProcess_Data_from_JuryBox"), std::string::npos);
    EXPECT_NE(fake.errors[0].find("Overflow"), std::string::npos);
}

TEST_F(JuryPanel, RefereeLightsFromTheMasterAsTheyCome) {
    frmJury* w = gStart_Jury();
    giReferee_Decision = {1, 0, 0}; // "[RBE]" 1:0:0
    // Unlike the jurists' lights, a referee's light takes its final colour at once, without
    // waiting for the other two.
    gClient_Hooks.gJUR_Update_Referee_Decision_Lights();
    EXPECT_EQ(mReferees(w), (Colors{W, D, D}));
    giReferee_Decision = {1, 2, 0};
    gClient_Hooks.gJUR_Update_Referee_Decision_Lights();
    EXPECT_EQ(mReferees(w), (Colors{W, R, D}));
    giReferee_Decision = {0, 0, 0}; // the reveal's end, "[RBU]" 0:0:0
    // All zeros leave the lit lights alone, so the decisions stay readable until the reset darkens
    // them.
    w->gUpdate_Referee_Decision_Lights();
    EXPECT_EQ(mReferees(w), (Colors{W, R, D}));
    w->cmdReset_Click();
    EXPECT_EQ(mReferees(w), (Colors{D, D, D}));
}

TEST_F(JuryPanel, AutomaticResetFifteenSecondsAfterTheLastVote) {
    frmJury* w = gStart_Jury();
    gFrom_Box(w, "[JBU]1:2:1[EOD]");
    // The count starts at 15, so 14 ticks leave one and the votes must still show.
    gTick(14);
    EXPECT_EQ(mJurists(w), (Colors{D, W, R, W, D}));
    EXPECT_EQ(gOnly("box [RSJ]").size(), 0u);
    gTick(1);
    EXPECT_EQ(mJurists(w), (Colors{D, D, D, D, D}));
    EXPECT_EQ(gOnly("box [RSJ]"), (Log{"box [RSJ][EOD]"}));
    // The reset loads the count again for the next votes.
    EXPECT_EQ(giJury_Reset_Countdown, 15);
    gTick(30); // nothing voted: no further reset
    EXPECT_EQ(gOnly("box [RSJ]").size(), 1u);
}

TEST_F(JuryPanel, WithTheOptionOffTheVotesStayUntilReset) {
    frmJury* w = gStart_Jury();
    // The box's layout runs right to left, which puts its indicator at the right end; the click is
    // aimed there, 10 pixels in from the edge.
    QTest::mouseClick(w->chkReset, Qt::LeftButton, {},
                      QPoint(w->chkReset->width() - 10, w->chkReset->height() / 2));
    ASSERT_FALSE(w->chkReset->isChecked());
    EXPECT_FALSE(gbJury_Auto_Reset);
    gFrom_Box(w, "[JBU]1:1:1[EOD]");
    gTick(40);
    EXPECT_EQ(mJurists(w), (Colors{D, W, W, W, D}));
    QTest::mouseClick(w->cmdReset, Qt::LeftButton);
    EXPECT_EQ(mJurists(w), (Colors{D, D, D, D, D}));
    EXPECT_EQ(gOnly("box"), (Log{"box [FLS][EOD]", "box [RSJ][EOD]"}));
}

TEST_F(JuryPanel, TechStopSuspendsTheCountWhichGoesOnAfterResume) {
    frmJury* w = gStart_Jury();
    gFrom_Box(w, "[JBU]1:1:1[EOD]");
    gTick(5);
    w->cmdTechStop_Click();
    // The stop freezes the count at 15 - 5 = 10, however many ticks pass.
    gTick(30);
    EXPECT_EQ(giJury_Reset_Countdown, 10);
    w->cmdTechStop_Click();
    // Resume clears the referee lights only; the votes still show.
    EXPECT_EQ(mJurists(w), (Colors{D, W, W, W, D}));
    // Nine of the remaining ten ticks leave the votes standing; the tenth clears them.
    gTick(9);
    EXPECT_EQ(mJurists(w), (Colors{D, W, W, W, D}));
    gTick(1);
    EXPECT_EQ(mJurists(w), (Colors{D, D, D, D, D}));
}

TEST_F(JuryPanel, JuryBoxLabelFollowsTheDevice) {
    frmJury* w = gStart_Jury();
    EXPECT_TRUE(w->lblJuryBox->isHidden());
    gbJuryBox_In_Service = true;
    w->gSet_JuryBox_Status();
    EXPECT_FALSE(w->lblJuryBox->isHidden());
    EXPECT_EQ(w->lblJuryBox->text(), "Jury Box Attached");
    // A single field is enough: the two missing votes count as not cast, so one green light shows.
    gFrom_Box(w, "[JBU]1[EOD]");
    gbJuryBox_In_Service = false;
    w->gSet_JuryBox_Status();
    EXPECT_TRUE(w->lblJuryBox->isHidden());
    EXPECT_EQ(mJurists(w), (Colors{D, G, D, D, D})); // the panel keeps its state
}

TEST_F(JuryPanel, APanelInUse) {
    frmJury* w = gStart_Jury();
    w->gExecute_Menu_Selection("Five (5) Person Jury");
    gFrom_Box(w, "[JBU]1:1:2:1:1[EOD]");
    giReferee_Decision = {1, 1, 2};
    w->gUpdate_Referee_Decision_Lights();
    // The handler takes the referee's number from 1, so 3 means cmdSummon_Ref[2].
    w->cmdSummon_Ref_Click(3);
    w->cmdTechStop_Click();
    gCURRENT[0].iStart_Number = 21;
    gCURRENT[0].sNation = "COL";
    gCURRENT[0].sDisplay_Name = "PEREZ Ana";
    // Start number 21 finds the nation and name in gCURRENT. The 2 and 3 become "3rd Clean", 112
    // prints without decimals, and the closing true turns the line green.
    gLift_Sequence[0] = LiftSequenceRecord{21, 4, 2, 3, 112, 0, 0, 0, 0, true};
    w->gCopy_Current_to_JUR();
    gbJuryBox_In_Service = true;
    w->gSet_JuryBox_Status();
    EXPECT_EQ(mJurists(w), (Colors{W, W, R, W, W}));
    EXPECT_EQ(mReferees(w), (Colors{W, W, R}));
    EXPECT_EQ(w->lblMostRecent->text(), "3rd Clean  - COL - 112kg - 21 PEREZ Ana");
    EXPECT_EQ(glBack_Color(w->lblMostRecent), G);
    gSave_Picture(w, "jury_in_use");
}

} // namespace
} // namespace ty
