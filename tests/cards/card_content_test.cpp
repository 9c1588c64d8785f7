// What the card shows: the athlete's data, the weights with the replaced ones struck
// through, the colours of completed attempts and the open cells.
#include "cards/card_fixture.h"

namespace ty {

namespace {

using test::CardTest;

// Each test fills athlete rows, opens the group with mOpen, shows one athlete through mCard and
// reads the labels back. The card copies the row only when it is activated, so a test that changes
// a row afterwards calls gActivate again before it checks. The helpers turn a cell's font and
// background into values to compare. Colours are written blue-green-red: 00FFFF is yellow, 0000FF
// red and 00FF00 green.
class CardContentTest : public CardTest {
protected:
    // A replaced weight differs from a current one in three font attributes at once. mbPlain
    // demands the opposite of all three, so a cell that was only partly reset fails both checks.
    static bool mbStruck(const QLabel* cell) {
        const QFont f = cell->font();
        return f.strikeOut() && f.italic() && !f.bold();
    }
    static bool mbPlain(const QLabel* cell) {
        const QFont f = cell->font();
        return !f.strikeOut() && !f.italic() && f.bold();
    }
    // The painted cells of the card, as "cell:colour".
    static std::vector<std::string> mPainted(const frmCard_Standard& card) {
        std::vector<std::string> out;
        // Ascending order fixes the order of the result, so expected lists must be sorted by cell
        // number. Indexes in the range that have no label are skipped by the null check.
        for (int16_t i = 5; i <= 31; ++i) {
            if (card.lblWeight[i] && frmCard_Standard::giBack_Style(card.lblWeight[i])) {
                char buf[32];
                // The six-digit padding keeps leading zeros: cell 5 in 0x0000FF gives "5:0000FF",
                // not "5:FF".
                std::snprintf(buf, sizeof buf, "%d:%06X", i, glBack_Color(card.lblWeight[i]));
                out.push_back(buf);
            }
        }
        return out;
    }
};

} // namespace

TEST_F(CardContentTest, HeaderAndFooterShowTheAthletesRow) {
    AthleteRecord& a = mAdd(4, "Delta", 100, 130);
    // A lot number of 0 is shown as "0", unlike a body weight of 0, which is shown empty.
    a.iLot = 0;
    a.iAge = 34;
    a.sAge_Group = "M30";
    a.sngBody_Weight = 67.5f;
    a.sCategory = "73";
    // The hex escape ends before the t because t is not a hex digit. The byte C9 must reach the
    // label as U+00C9, so the team is compared as a QString.
    a.sTeam = "Club \xC9toile"; // Windows-1252 text
    // Deliberately not the sum of the openers, 100 + 130 = 230, so the check for "225" proves that
    // the label shows the stored entry total.
    a.sngEntry_Total = 225;
    a.dtBirth_Date = Date{1990, 3, 7};
    // The change replaces the declared 130 as the starting clean and jerk, so both
    // lblStartingCandJ and cell 22 show 133, while cell 21 keeps the 130.
    a.sngCJ1_Change1 = 133;
    mOpen();
    frmCard_Standard& card = mCard(4);
    EXPECT_EQ(mText(card.lblSession), "3");
    EXPECT_EQ(mText(card.lblPlatform), "RED");
    EXPECT_EQ(mText(card.lblDate), "");
    EXPECT_EQ(mText(card.lblTime), "");
    EXPECT_EQ(mText(card.lblLotNumber), "0");
    EXPECT_EQ(mText(card.lblName), "Delta Given");
    EXPECT_EQ(card.lblTeam->text(), QString::fromUtf8("Club \u00C9toile"));
    EXPECT_EQ(mText(card.lblAge_AgeGroup), "34 / M30");
    EXPECT_EQ(mText(card.lblBodyWeight), "67.50");
    EXPECT_EQ(mText(card.lblCategory), "73");
    EXPECT_EQ(mText(card.lblStartEntryTitle), "Entry Total:");
    EXPECT_EQ(mText(card.lblStartEntry), "225");
    EXPECT_EQ(mText(card.lblStartNumber), "4");
    EXPECT_EQ(mText(card.lblDoB), "7-Mar-1990");
    EXPECT_EQ(mText(card.lblStartingCandJ), "133");
    EXPECT_EQ(mText(card.lblBestSnatch), "") << "no snatch taken yet";
    EXPECT_EQ(mText(card.lblBestJerk), "");
    EXPECT_EQ(mText(card.lblTotal), "");
    EXPECT_EQ(mText(card.lblWeight[5]), "100");
    EXPECT_EQ(mText(card.lblWeight[21]), "130");
    EXPECT_EQ(mText(card.lblWeight[22]), "133");
}

TEST_F(CardContentTest, ZeroBodyWeightIsEmptyAndTheStartingCleanAndJerkFallsBack) {
    mAdd(1, "Alpha", 100, 130);
    mAdd(2, "Bravo", 100, 0);
    mRow(1).sngBody_Weight = 0;
    mOpen();
    frmCard_Standard& card = mCard(1);
    EXPECT_EQ(mText(card.lblBodyWeight), "");
    EXPECT_EQ(mText(card.lblStartingCandJ), "130");
    // The same form is filled again for another athlete, so the 130 of athlete 1 must be cleared
    // and not merely left unwritten.
    card.gActivate(2);
    EXPECT_EQ(mText(card.lblStartingCandJ), "") << "no declaration";
}

TEST_F(CardContentTest, ReplacedWeightsAreStruckThrough) {
    mAdd(1, "Alpha", 100, 130);
    mAdd(2, "Bravo", 100, 130);
    mRow(1).sngSN1_Change1 = 102;
    mRow(1).sngSN_Result_1 = 102;
    // Cell 8 takes this automatic weight and cell 9 the declaration. The 105 supersedes the 103,
    // yet cell 8 stays plain.
    mRow(1).sngSN2_Automatic = 103;
    mRow(1).sngSN2_Declaration = 105;
    mRow(1).sngCJ2_Change1 = -1; // a "-" counts as filled
    mOpen();
    frmCard_Standard& card = mCard(1);
    EXPECT_EQ(mText(card.lblWeight[5]), "100");
    EXPECT_TRUE(mbStruck(card.lblWeight[5]));
    EXPECT_EQ(mText(card.lblWeight[6]), "102");
    EXPECT_TRUE(mbPlain(card.lblWeight[6]));
    EXPECT_EQ(mText(card.lblWeight[7]), "");
    EXPECT_TRUE(mbPlain(card.lblWeight[8])) << "an automatic weight is never struck";
    EXPECT_TRUE(mbPlain(card.lblWeight[9]));
    EXPECT_EQ(mText(card.lblWeight[26]), "-");
    // No declaration is set for this attempt; the strike depends on the following cell being
    // filled, not on cell 25 having a weight of its own.
    EXPECT_TRUE(mbStruck(card.lblWeight[25]));

    // A second change strikes both weights before it, 100 and 102. The row is changed in memory,
    // so the card shows it only after the next gActivate.
    mRow(1).sngSN1_Change2 = 103;
    card.gActivate(1);
    EXPECT_TRUE(mbStruck(card.lblWeight[5]));
    EXPECT_TRUE(mbStruck(card.lblWeight[6]));
    EXPECT_EQ(mText(card.lblWeight[7]), "103");
    EXPECT_TRUE(mbPlain(card.lblWeight[7]));

    // Fonts stay with the labels when the athlete changes. The loop covers the declaration and
    // first change of each attempt, the cells a later entry can strike, to show that nothing of
    // athlete 1's strikes remains.
    card.gActivate(2);
    for (int16_t i : {5, 6, 9, 10, 13, 14, 21, 22, 25, 26, 29, 30})
        EXPECT_TRUE(mbPlain(card.lblWeight[i])) << i;
    card.gActivate(2);
    EXPECT_EQ(mText(card.lblWeight[5]), "100") << "activating twice gives the same card";
}

TEST_F(CardContentTest, WithdrawnAutomaticWeightsShowADash) {
    mAdd(1, "Alpha", 100, 130);
    AthleteRecord& a = mRow(1);
    // A negative weight is a no lift at that weight, while -1 marks an attempt given up; the
    // automatic cells 8 and 12 show that -1 as a dash.
    a.sngSN_Result_1 = -100;
    a.sngSN2_Automatic = -1;
    a.sngSN3_Automatic = -1;
    a.sngSN_Result_2 = -1;
    a.sngSN_Result_3 = -1;
    a.sSN_Status = "-";
    mOpen();
    frmCard_Standard& card = mCard(1);
    EXPECT_EQ(mText(card.lblWeight[8]), "-");
    EXPECT_EQ(mText(card.lblWeight[12]), "-");
}

TEST_F(CardContentTest, BestLiftsAndTotalShowOnceTheFirstAttemptIsTaken) {
    mAdd(1, "Alpha", 100, 130);
    AthleteRecord& a = mRow(1);
    a.sngSN_Result_1 = 100;
    a.sngBest_Snatch = 100;
    // The first clean and jerk is taken but missed, so the best stays 0 and its label stays empty,
    // just as it would before any attempt.
    a.sngCJ_Result_1 = -130;
    a.sngBest_CJ = 0;
    a.sngTotal = 0;
    mOpen();
    giCompetition_Status = 5;
    frmCard_Standard& card = mCard(1);
    EXPECT_EQ(mText(card.lblBestSnatch), "100");
    EXPECT_EQ(mText(card.lblBestJerk), "");
    EXPECT_EQ(mText(card.lblTotal), "") << "a total of 0 shows empty";
    // Assigning a result does not recalculate anything, so the best lift and the total, 100 + 130
    // = 230, are written by hand with it.
    mRow(1).sngCJ_Result_1 = 130;
    mRow(1).sngBest_CJ = 130;
    mRow(1).sngTotal = 230;
    card.gActivate(1);
    EXPECT_EQ(mText(card.lblBestJerk), "130");
    EXPECT_EQ(mText(card.lblTotal), "230");
}

TEST_F(CardContentTest, CompletedAttemptsArePaintedAtTheirLastWeight) {
    mAdd(1, "Alpha", 100, 130);
    AthleteRecord& a = mRow(1);
    // The colour goes to the last filled cell of an attempt. Attempt one has only its declaration,
    // so cell 5 turns red; attempt two is filled up to its second change, so cell 11 turns green
    // and cells 8 to 10 stay unpainted.
    a.sngSN_Result_1 = -100; // no lift at the declared opener
    a.sngSN2_Automatic = 100;
    a.sngSN2_Declaration = 101;
    a.sngSN2_Change1 = 102;
    a.sngSN2_Change2 = 103;
    a.sngSN_Result_2 = 103; // good at the 2nd Change
    a.sngSN3_Automatic = 104;
    a.sngSN_Result_3 = -1; // passed, only its automatic cell filled
    a.sngCJ_Result_1 = 130;
    a.sngCJ2_Automatic = 131;
    a.sngCJ_Result_3 = 140; // ignored: the second clean and jerk is not taken
    mOpen();
    giCompetition_Status = 5;
    frmCard_Standard& card = mCard(1);
    // Cell 25 is yellow because it is the open declaration of the second clean and jerk, the next
    // undecided attempt. The other four entries are decided attempts.
    const std::vector<std::string> expected{"5:0000FF", "11:00FF00", "12:0000FF", "21:00FF00", "25:00FFFF"};
    EXPECT_EQ(mPainted(card), expected);
    EXPECT_EQ(mBack(card.lblWeight[8]), -1);
    EXPECT_EQ(glBack_Color(card.lblWeight[8]), 0xFFFFFF) << "unpainted: transparent over white";
    // This method paints decided attempts only; the yellow of open cells comes with activation.
    // Calling it twice shows that it clears the old colours before it paints.
    card.mSet_Background_Color_for_Completed_Lifts();
    card.mSet_Background_Color_for_Completed_Lifts();
    const std::vector<std::string> painted_twice{"5:0000FF", "11:00FF00", "12:0000FF", "21:00FF00"};
    EXPECT_EQ(mPainted(card), painted_twice) << "the repaint takes the yellow off and paints the same";
}

TEST_F(CardContentTest, FirstSnatchNotTakenStopsTheSnatchButNotTheCleanAndJerk) {
    mAdd(1, "Alpha", 100, 130);
    // The second snatch has a result but the first has none, so the walk through the snatch ends
    // at once and the 101 is not painted. The clean and jerk is walked separately and still gets
    // its red cell.
    mRow(1).sngSN_Result_2 = 101;
    mRow(1).sngSN2_Automatic = 101;
    mRow(1).sngCJ_Result_1 = -130;
    mOpen();
    frmCard_Standard& card = mCard(1);
    card.mSet_Background_Color_for_Completed_Lifts();
    EXPECT_EQ(mPainted(card), (std::vector<std::string>{"21:0000FF"}));
}

TEST_F(CardContentTest, SixAttemptsTakenPaintSixCellsOnBothTabs) {
    mAdd(1, "Alpha", 100, 130);
    AthleteRecord& a = mRow(1);
    a.sngSN_Result_1 = 100, a.sngSN2_Automatic = 101, a.sngSN_Result_2 = -101;
    a.sngSN3_Automatic = 101, a.sngSN_Result_3 = 101;
    a.sngCJ_Result_1 = 130, a.sngCJ2_Automatic = 131, a.sngCJ_Result_2 = 131;
    a.sngCJ3_Automatic = 132, a.sngCJ_Result_3 = -132;
    mOpen();
    giCompetition_Status = 6;
    frmCard_Standard& card = mCard(1);
    // Without declarations or changes, attempts two and three are painted at their automatic
    // cells: 8 and 12, then 24 and 28. No yellow appears, since no attempt is left open.
    EXPECT_EQ(mPainted(card), (std::vector<std::string>{"5:00FF00", "8:0000FF", "12:00FF00", "21:00FF00",
                                                        "24:00FF00", "28:0000FF"}));
    gSave_Picture(card, "card_clean_and_jerk");
}

TEST_F(CardContentTest, OpenCellsArePaintedYellowUnlessAMarshalIsConnected) {
    mThree_Athletes();
    frmCard_Standard& card = mCard(1);
    EXPECT_EQ(card.miChange_Cell_Snatch, 6);
    EXPECT_EQ(card.miChange_Cell_CJ, 22);
    EXPECT_EQ(mBack(card.lblWeight[6]), 0x00FFFF);
    EXPECT_EQ(mBack(card.lblWeight[22]), 0x00FFFF);
    // The declarations are filled and can be corrected, while the first changes, cells 6 and 22,
    // are still open. A 0 marks an unused entry in the list.
    EXPECT_EQ(card.miEdit_Cells[0], 5);
    EXPECT_EQ(card.miEdit_Cells[1], 21);
    EXPECT_EQ(card.miEdit_Cells[2], 0);

    // With a Marshal connected the master gives up its open cells: both positions become 0, the
    // yellow goes, and a click on cell 6 has nothing to open.
    gbMAR_Connected = true;
    card.gActivate(1);
    EXPECT_EQ(card.miChange_Cell_Snatch, 0);
    EXPECT_EQ(card.miChange_Cell_CJ, 0);
    EXPECT_EQ(mBack(card.lblWeight[6]), -1);
    EXPECT_EQ(card.miEdit_Cells[1], 21) << "the other positions are determined as usual";
    mClick_Cell(card, 6);
    EXPECT_FALSE(card.mbChange_Mode);
    EXPECT_FALSE(card.txtChangeBox->isVisible());

    // On the Marshal's own station the open cells are always there.
    giMy_Task = 1;
    // The Marshal is still flagged as connected here, so it is the station's own task that brings
    // the open cell back.
    card.gActivate(1);
    EXPECT_EQ(card.miChange_Cell_Snatch, 6);
}

TEST_F(CardContentTest, DeactivationEmptiesTheCardAndItsPositions) {
    mAdd(1, "Alpha", 100, 130);
    mRow(1).sngSN_Result_1 = 100;
    mRow(1).sngSN2_Automatic = 101;
    mOpen();
    frmCard_Standard& card = mCard(1);
    // Opens the click box first, so that the checks after deactivation have a visible box and a
    // text to see cleared.
    mClick_Cell(card, 5);
    ASSERT_TRUE(card.lblClickBox->isVisible());
    // Deactivation hides the form but does not destroy it, so the reference can still be read
    // below.
    card.gDeactivate();
    EXPECT_FALSE(card.isVisible());
    EXPECT_EQ(card.miRow, -1);
    EXPECT_EQ(card.miStart_Number, 0);
    EXPECT_EQ(card.miUnDo_Cell_Snatch, 0);
    EXPECT_EQ(card.miReverse_Cells, (std::array<int16_t, 6>{}));
    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ(card.miEdit_Cells[i], 0) << i;
    // The card itself is hidden now, so isVisible would be false whatever the box's own state.
    // isVisibleTo asks whether the box would show if the card did.
    EXPECT_FALSE(card.lblClickBox->isVisibleTo(&card));
    EXPECT_EQ(mText(card.lblClickBox), "");
    EXPECT_EQ(mText(card.lblWeight[5]), "");
    EXPECT_EQ(mBack(card.lblWeight[5]), -1);
}

} // namespace ty
