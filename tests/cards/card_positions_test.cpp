/*
 * Checks the rules that tell, from an athlete's record alone, which card cell is open, which can
 * be undone, reversed, edited or erased, and how low a correction may go. A cell number is 16 for
 * the clean and jerk, plus 4 times the attempt, plus the slot: 0 automatic, 1 declaration, 2 and 3
 * the changes. Lift 2, attempt 2, slot 2 thus gives 16 + 8 + 2 = 26. In a record 0 means empty, a
 * negative result a failed lift and -1 a withdrawal. Each test fills a record by hand and compares
 * the cells with a worked-out answer.
 */
#include "cards/card_positions.h"

#include <gtest/gtest.h>

#include <vector>

namespace ty {

namespace {

// The edit list is a fixed array ended by the first 0, which is no cell number. Cutting it there
// lets the tests compare just the listed cells.
std::vector<int16_t> mList(const std::array<int16_t, 33>& cells) {
    std::vector<int16_t> out;
    for (int16_t c : cells) {
        if (c == 0)
            break;
        out.push_back(c);
    }
    return out;
}

// The starting point of most position tests: only cells 5 (80) and 21 (100) are filled and nothing
// is decided.
AthleteRecord mOpeners() {
    AthleteRecord a;
    a.iStart_Number = 7;
    a.sngSN1_Declaration = 80;
    a.sngCJ1_Declaration = 100;
    return a;
}

} // namespace

TEST(CardCells, NumbersAndTheirPartsFollowLiftAttemptAndSlot) {
    struct Case {
        int16_t iLift, iAttempt, iSlot, iCell;
    };
    const Case cases[] = {{1, 1, 1, 5},  {1, 1, 3, 7},  {1, 2, 0, 8},  {1, 3, 0, 12},
                          {1, 3, 3, 15}, {2, 1, 1, 21}, {2, 2, 2, 26}, {2, 3, 3, 31}};
    for (const Case& c : cases) {
        EXPECT_EQ(giCard_Cell(c.iLift, c.iAttempt, c.iSlot), c.iCell);
        EXPECT_EQ(giCell_Lift(c.iCell), c.iLift) << c.iCell;
        EXPECT_EQ(giCell_Attempt(c.iCell), c.iAttempt) << c.iCell;
        EXPECT_EQ(giCell_Slot(c.iCell), c.iSlot) << c.iCell;
        EXPECT_TRUE(gbIs_Card_Cell(c.iCell));
    }
    // Each lift has 3 + 4 + 4 cells, because a first attempt has no automatic weight. That makes
    // 22 in all and leaves 4 and 20 as gaps inside the numbering.
    int iCount = 0;
    for (int16_t i = 0; i < 40; ++i)
        iCount += gbIs_Card_Cell(i);
    EXPECT_EQ(iCount, 22);
    for (int16_t i : {0, 3, 4, 16, 20, 32})
        EXPECT_FALSE(gbIs_Card_Cell(i)) << i;
}

TEST(CardCells, EachCellShowsItsOwnField) {
    AthleteRecord a;
    // Cell 10 is 8 + 2, the second snatch's 1st change; 28 is 16 + 12 + 0, the third clean and
    // jerk's automatic weight; 23 is 16 + 4 + 3, the first clean and jerk's 2nd change.
    a.sngSN2_Change1 = 101;
    a.sngCJ3_Automatic = 140;
    a.sngCJ1_Change2 = -1;
    EXPECT_EQ(gsngCard_Cell_Value(a, 10), 101);
    EXPECT_EQ(gsngCard_Cell_Value(a, 28), 140);
    EXPECT_EQ(gsngCard_Cell_Value(a, 23), -1);
    EXPECT_EQ(gsngCard_Cell_Value(a, 9), 0);
    EXPECT_EQ(gpsngCard_Cell_Field(a, 4), nullptr);
    EXPECT_EQ(gpsngCard_Cell_Field(a, 20), nullptr);
}

// With the opener filled, the next free slot is the 1st change: 6 for the snatch, 22 for the clean
// and jerk. Without a decision there is nothing to undo or reverse.
TEST(CardPositions, OnlyTheOpenersEntered) {
    AthleteRecord a = mOpeners();
    EXPECT_EQ(giOpen_Cell(a, 1), 6);
    EXPECT_EQ(giOpen_Cell(a, 2), 22);
    EXPECT_EQ(giUnDo_Cell(a, 1), 0);
    EXPECT_EQ(giUnDo_Cell(a, 2), 0);
    EXPECT_EQ(gReverse_Cells(a), (std::array<int16_t, 6>{}));
    EXPECT_EQ(mList(gEdit_Cells(a)), (std::vector<int16_t>{5, 21}));
}

TEST(CardPositions, FirstSnatchGoodAtTheOpener) {
    AthleteRecord a = mOpeners();
    a.sngSN_Result_1 = 80;
    a.sngSN2_Automatic = 81;
    EXPECT_EQ(giOpen_Cell(a, 1), 9);
    EXPECT_EQ(giUnDo_Cell(a, 1), 5);
    EXPECT_EQ(gReverse_Cells(a)[0], 5);
    // A decided attempt also offers the empty cell behind a filled one, hence 6. The automatic
    // weight in cell 8 is not offered, and the undecided second attempt lists nothing until its
    // declaration is filled.
    EXPECT_EQ(mList(gEdit_Cells(a)), (std::vector<int16_t>{5, 6, 21}));

    a.sngSN2_Declaration = 83;
    EXPECT_EQ(giOpen_Cell(a, 1), 10);
    EXPECT_EQ(mList(gEdit_Cells(a)), (std::vector<int16_t>{5, 6, 9, 21}));
}

TEST(CardPositions, NoLiftAtTheFirstChange) {
    AthleteRecord a = mOpeners();
    a.sngSN1_Change1 = 82;
    a.sngSN_Result_1 = -82;
    a.sngSN2_Automatic = 82;
    // Undo points at the cell whose weight was lifted, the last one filled: 6 with its 82, not the
    // opener.
    EXPECT_EQ(giUnDo_Cell(a, 1), 6);
    EXPECT_EQ(gReverse_Cells(a)[0], 6);
    EXPECT_EQ(giOpen_Cell(a, 1), 9);
}

TEST(CardPositions, SecondAttemptTakenAtItsAutomaticWeight) {
    AthleteRecord a = mOpeners();
    a.sngSN_Result_1 = 80;
    a.sngSN2_Automatic = 81;
    a.sngSN_Result_2 = 81;
    a.sngSN3_Automatic = 82;
    a.sngSN3_Declaration = 84;
    EXPECT_EQ(mList(gEdit_Cells(a)), (std::vector<int16_t>{5, 6, 9, 13, 21}));
    EXPECT_EQ(giOpen_Cell(a, 1), 14);
    // The second attempt had no declaration, so its automatic cell 8 is the weight lifted and the
    // one to undo. Reversing keeps one cell for each decided attempt, here 5 and 8.
    EXPECT_EQ(giUnDo_Cell(a, 1), 8);
    EXPECT_EQ(gReverse_Cells(a)[0], 5);
    EXPECT_EQ(gReverse_Cells(a)[1], 8);
}

TEST(CardPositions, AllSnatchesDecidedLeavesNoSnatchCellOpen) {
    AthleteRecord a = mOpeners();
    a.sngSN_Result_1 = 80;
    a.sngSN2_Automatic = 81;
    a.sngSN_Result_2 = -81;
    a.sngSN3_Automatic = 81;
    a.sngSN_Result_3 = 81;
    EXPECT_EQ(giOpen_Cell(a, 1), 0);
    EXPECT_EQ(giOpen_Cell(a, 2), 22);
    EXPECT_EQ(giUnDo_Cell(a, 1), 12);
    // Entries 0 to 2 belong to the snatch attempts and 3 to 5 to the clean and jerk; 0 stands for
    // an undecided attempt.
    EXPECT_EQ(gReverse_Cells(a), (std::array<int16_t, 6>{5, 8, 12, 0, 0, 0}));
}

TEST(CardPositions, WithdrawalAfterTheFirstSnatch) {
    AthleteRecord a = mOpeners();
    a.sngSN_Result_1 = -80;
    a.sngSN2_Automatic = -1;
    a.sngSN3_Automatic = -1;
    a.sngSN_Result_2 = -1;
    a.sngSN_Result_3 = -1;
    a.sSN_Status = "-";
    EXPECT_EQ(giOpen_Cell(a, 1), 0);
    EXPECT_EQ(giUnDo_Cell(a, 1), 5) << "a withdrawal's -1 is no decision to undo";
    EXPECT_EQ(gReverse_Cells(a)[1], 8);
    EXPECT_EQ(gReverse_Cells(a)[2], 12);
    // Attempts 2 and 3 are walked as decided ones: their Declarations are listed.
    EXPECT_EQ(mList(gEdit_Cells(a)), (std::vector<int16_t>{5, 6, 9, 13, 21}));
}

// All three slots of the opener are used and no result has opened the second attempt, so 0 is
// returned for no open cell.
TEST(CardPositions, UndecidedOpenerWithBothChangesHasNoOpenCell) {
    AthleteRecord a = mOpeners();
    a.sngSN1_Change1 = 82;
    a.sngSN1_Change2 = 83;
    EXPECT_EQ(giOpen_Cell(a, 1), 0);
    EXPECT_EQ(mList(gEdit_Cells(a)), (std::vector<int16_t>{5, 6, 7, 21}));
}

TEST(CardPositions, DecidedAttemptListsEachChangeWhoseCellBeforeIsFilled) {
    AthleteRecord a = mOpeners();
    a.sngSN_Result_1 = 80;
    a.sngSN2_Automatic = 81;
    a.sngSN2_Change1 = 84; // a 1st Change without a Declaration
    a.sngSN_Result_2 = 84;
    // Cell 9 is listed because the automatic weight before it is filled, and 11 because 10 is.
    // Cell 10 is left out although it holds 84, since 9 before it is empty.
    EXPECT_EQ(mList(gEdit_Cells(a)), (std::vector<int16_t>{5, 6, 9, 11, 21}));
}

TEST(CardPositions, LastFilledCellFallsBackToTheOpenerOrTheAutomaticCell) {
    AthleteRecord a;
    EXPECT_EQ(giLast_Filled_Cell(a, 1, 1), 5);
    EXPECT_EQ(giLast_Filled_Cell(a, 2, 2), 24);
    a.sngCJ2_Change1 = 120;
    EXPECT_EQ(giLast_Filled_Cell(a, 2, 2), 26);
}

TEST(CardCorrection, OpenerMustReachTheStartTotalWithTheOtherOpener) {
    AthleteRecord a;
    a.sngStart_Total = 200;
    a.sngCJ1_Declaration = 115;
    a.sngCJ1_Change1 = 118;
    // The lower bound is the start total less the other lift's last filled opener cell: 200 - 118
    // = 82, then 200 - 120 = 80 once the 2nd change is there. For the clean and jerk it is 200 -
    // 85 = 115.
    EXPECT_EQ(gsngLowest_Correction(a, 1, 1), 82);
    a.sngCJ1_Change2 = 120;
    EXPECT_EQ(gsngLowest_Correction(a, 1, 1), 80);
    a.sngSN1_Declaration = 85;
    EXPECT_EQ(gsngLowest_Correction(a, 2, 1), 115);
    a.sngSN3_Automatic = 101;
    // From the second attempt on, the start total no longer counts; the attempt's own automatic
    // weight of 101 is the bound.
    EXPECT_EQ(gsngLowest_Correction(a, 1, 3), 101);
}

TEST(CardCorrection, OnlyTheLastOfTheChainIsErased) {
    AthleteRecord a;
    a.sngSN1_Declaration = 80;
    a.sngSN1_Change1 = 82;
    a.sngSN1_Change2 = 83;
    a.sngSN2_Declaration = 85;
    EXPECT_FALSE(gbErasable(a, 1, 1, 1)) << "the opener";
    EXPECT_FALSE(gbErasable(a, 1, 1, 2)) << "a 2nd Change stands behind it";
    EXPECT_TRUE(gbErasable(a, 1, 1, 3));
    EXPECT_TRUE(gbErasable(a, 1, 2, 1));
    EXPECT_FALSE(gbErasable(a, 1, 2, 2)) << "empty";
    EXPECT_FALSE(gbErasable(a, 1, 2, 0)) << "the automatic weight";
}

} // namespace ty
