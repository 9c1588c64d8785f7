/*
 * Tests the functions that turn athlete records into what a score board shows: the cell texts of a
 * session row and of a previous-group row, the look of an attempt and the cells for the next
 * attempts. A second group of functions picks rows instead, returning indexes into the arrays or
 * start numbers to highlight. Throughout, the sign of a result carries its meaning: positive is a
 * good lift, negative a missed or passed one, and 0 not taken. An empty record can sit anywhere in
 * a group's array, so the row pickers must cope with it at the top, in the middle or at the end.
 */
#include <gtest/gtest.h>

#include "displays/score_board_rows.h"
#include "displays_fixture.h"

namespace ty::test {
namespace {

TEST(ScoreBoardRows, SessionRowShowsEveryColumnWithResultsAndPlaces) {
    // The fixture supplies the nation, birth year, age group and category expected below; the test
    // sets just the results and places.
    AthleteRecord a = gAthlete(12, "SMITH John");
    a.sngSN_Result_1 = 100;
    a.sngSN_Result_2 = -105;
    a.sngSN_Result_3 = -1;
    a.sngCJ_Result_1 = 130;
    a.sngBest_Snatch = 100;
    a.sngBest_CJ = 130;
    a.sngTotal = 230;
    a.iSnatch_Place = 2;
    a.iTotal_Place = 1;
    const ScoreRowTexts t = gSB_Session_Row_Texts(a);
    EXPECT_EQ(t.sCell[1], "12");
    EXPECT_EQ(t.sCell[2], "SMITH John");
    EXPECT_EQ(t.sCell[3], "NOR");
    EXPECT_EQ(t.sCell[4], "1990");
    EXPECT_EQ(t.sCell[5], "SR");
    EXPECT_EQ(t.sCell[6], "M81 A");
    EXPECT_EQ(t.sCell[8], "100");
    EXPECT_EQ(t.sCell[10], "-105");
    // A result of -1 is a pass and shows as a bare dash, while a miss keeps its weight, as in
    // -105.
    EXPECT_EQ(t.sCell[12], "-");
    EXPECT_EQ(t.sCell[14], "130");
    EXPECT_EQ(t.sCell[16], "");
    EXPECT_EQ(t.sCell[20], "230");
    EXPECT_EQ(t.sCell[21], "2");
    // No place is set for the clean and jerk, and a session row leaves that cell blank; the
    // previous-group row shows a dash instead.
    EXPECT_EQ(t.sCell[22], "");
    EXPECT_EQ(t.sCell[23], "1");
    // These columns lie between the result columns. The row must leave them unwritten, which
    // bWritten records separately from the text.
    for (int c : {7, 9, 11, 13, 15, 17, 19})
        EXPECT_FALSE(t.bWritten[static_cast<size_t>(c)]) << c;
}

TEST(ScoreBoardRows, EmptyRecordShowsOnlyTheLoneBlanks) {
    AthleteRecord empty;
    empty.iBirth_Year = 1990; // no name: no year either
    const ScoreRowTexts t = gSB_Session_Row_Texts(empty);
    EXPECT_EQ(t.sCell[1], "");
    EXPECT_EQ(t.sCell[4], "");
    // Both blanks are a single space, not an empty string, so a comparison with "" would fail for
    // these two columns.
    EXPECT_EQ(t.sCell[6], " ");
    EXPECT_EQ(t.sCell[20], " ");
}

TEST(ScoreBoardRows, TotalColumnSaysWhenNoTotalIsLeft) {
    struct Case {
        float sn1, sn2, sn3, cj1, cj2, cj3, best_sn, best_cj, total;
        const char* expected;
    };
    // A dash appears once three attempts of either lift are used up without a good one, whether
    // missed or passed. While an attempt is still open the text is a space. The last case rounds
    // 230.5 up to 231; rounding half to even would give 230.
    const Case cases[] = {
        {100, 0, 0, 0, 0, 0, 100, 0, 0, " "},          // snatch made, no clean and jerk yet
        {100, 0, 0, -120, -120, 0, 100, 0, 0, " "},    // two missed
        {100, 0, 0, -120, -120, -120, 100, 0, 0, "-"}, // third missed
        {100, 0, 0, -120, -1, -1, 100, 0, 0, "-"},     // the rest passed
        {-100, -100, -100, 0, 0, 0, 0, 0, 0, "-"},     // three snatches missed
        {-100, -100, -100, 130, 0, 0, 0, 130, 0, "-"}, // whatever follows
        {-100, -100, 0, 0, 0, 0, 0, 0, 0, " "},        // a snatch still to come
        {100, 0, 0, 130, 0, 0, 100, 130, 230, "230"},  // both lifts made
        {100, 0, 0, 130.5f, 0, 0, 100, 130.5f, 230.5f, "231"},
    };
    for (const Case& c : cases) {
        AthleteRecord a = gAthlete(1, "A");
        a.sngSN_Result_1 = c.sn1, a.sngSN_Result_2 = c.sn2, a.sngSN_Result_3 = c.sn3;
        a.sngCJ_Result_1 = c.cj1, a.sngCJ_Result_2 = c.cj2, a.sngCJ_Result_3 = c.cj3;
        a.sngBest_Snatch = c.best_sn, a.sngBest_CJ = c.best_cj, a.sngTotal = c.total;
        EXPECT_EQ(gsSB_Total_Text(a), c.expected) << c.sn1 << " " << c.cj3;
    }
}

TEST(ScoreBoardRows, PreviousRowShowsLotTotalAndDashesForMissingPlaces) {
    AthleteRecord a = gAthlete(3, "EARLIER One");
    a.iLot = 0;
    a.sngTotal = 0;
    a.iSnatch_Place = 0;
    a.iCJ_Place = -1;
    a.iTotal_Place = 4;
    ScoreRowTexts t = gSB_Previous_Row_Texts(a);
    // Column 1 holds the lot number here, not the start number 3, and a lot of 0 is left blank.
    EXPECT_EQ(t.sCell[1], "");
    EXPECT_EQ(t.sCell[20], "0");
    // Both 0 and -1 count as no place, so the test covers one of each.
    EXPECT_EQ(t.sCell[21], "-");
    EXPECT_EQ(t.sCell[22], "-");
    EXPECT_EQ(t.sCell[23], "4");
    a.iLot = 17;
    a.sngTotal = 212.5f;
    t = gSB_Previous_Row_Texts(a);
    EXPECT_EQ(t.sCell[1], "17");
    // Unlike the session row, which rounds a total of 230.5 to 231, this row keeps the half kilo.
    EXPECT_EQ(t.sCell[20], "212.5");
}

TEST(ScoreBoardRows, AttemptLookBySignOfResult) {
    EXPECT_EQ(gSB_Attempt_Look(-105), AttemptLook::NoLift);
    // A pass takes the same look as a miss, since the look depends on the sign alone.
    EXPECT_EQ(gSB_Attempt_Look(-1), AttemptLook::NoLift);
    EXPECT_EQ(gSB_Attempt_Look(105), AttemptLook::GoodLift);
    EXPECT_EQ(gSB_Attempt_Look(0), AttemptLook::NotTaken);
}

TEST(ScoreBoardRows, NextAttemptCellsOfBothLifts) {
    AthleteRecord a = gAthlete(1, "A", 102.5f, 130);
    a.iSN_Next_Attempt = 2;
    std::vector<NextAttemptCell> cells = gSB_Next_Attempt_Cells(a, true);
    ASSERT_EQ(cells.size(), 2u);
    // The column follows from the attempt number: 6 + 2 x attempt for the snatch, so 2 gives 10,
    // and 12 + 2 x attempt for the clean and jerk, so 1 gives 14.
    EXPECT_EQ(cells[0].iCol, 10);
    EXPECT_EQ(cells[0].sText, "102.5");
    EXPECT_EQ(cells[1].iCol, 14);
    EXPECT_EQ(cells[1].sText, "130");

    // Snatch done, clean and jerk 2 next: only column 16 gets a weight; 0 shows as 0.
    a.iSN_Next_Attempt = 0;
    a.iCJ_Next_Attempt = 2;
    a.sngCJ_Requested_Weight = 0;
    cells = gSB_Next_Attempt_Cells(a, true);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].iCol, 16);
    EXPECT_EQ(cells[0].sText, "0");
    // With false the cell for column 16 is still returned, but its text is empty instead of "0".
    // Callers therefore get a cell to blank out rather than no cell at all.
    cells = gSB_Next_Attempt_Cells(a, false);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].sText, "");

    // A next attempt of 0 means none is left in that lift; with both at 0 there is nothing to
    // return.
    a.iCJ_Next_Attempt = 0;
    EXPECT_TRUE(gSB_Next_Attempt_Cells(a, true).empty());
}

TEST(ScoreBoardRows, StartNumberOrderShowsEveryAthleteOfTheGroupAscending) {
    struct Case {
        const char* sWhat;
        std::vector<int16_t> starts; // the group in lift order; 0 stands for the empty record
        int16_t n;                   // the group's count
        std::vector<size_t> expected;
    };
    // The expected values are indexes into the array, not start numbers. In the gap case, starts
    // 4, 2, 1 sit at indexes 0, 1, 2, so ascending order reads 2, 1, 0. Equal numbers keep their
    // array order, and the empty record neither appears nor uses up the count.
    const std::vector<Case> cases{
        {"numbers 1 to n", {3, 1, 2, 0}, 3, {1, 2, 0}},
        {"a gap and a number above the count", {4, 2, 1, 0}, 3, {2, 1, 0}},
        {"all above the count", {12, 10, 11, 0}, 3, {1, 2, 0}},
        {"a number held twice", {2, 1, 2, 0}, 3, {1, 0, 2}},
        {"one athlete", {7, 0}, 1, {0}},
        {"no athlete", {0}, 0, {}},
        // Once an athlete has finished the lift, the lift order puts the empty record between
        // the athletes still to lift and the finished ones.
        {"the empty record before a finished athlete", {2, 0, 1}, 2, {2, 0}},
        {"the empty record in a group of seven", {6, 3, 0, 7, 1, 5, 2, 4}, 7, {4, 6, 1, 7, 5, 0, 3}},
        // With every athlete finished it sorts first.
        {"the empty record first", {0, 3, 1, 2}, 3, {2, 3, 1}},
        {"no empty record", {2, 3, 1}, 3, {2, 0, 1}},
        {"a count below the athletes held keeps the lowest numbers", {5, 1, 0, 3}, 2, {1, 3}},
    };
    for (const Case& c : cases) {
        std::vector<AthleteRecord> current;
        for (int16_t s : c.starts)
            current.push_back(s == 0 ? AthleteRecord{} : gAthlete(s, "X" + std::to_string(s)));
        EXPECT_EQ(gSB_Start_Number_Rows(current, c.n), c.expected) << c.sWhat;
    }
    // A count above the records held reads no further than they go.
    std::vector<AthleteRecord> current{gAthlete(2, "B"), gAthlete(1, "A")};
    // The count is 5 but two records exist; the result stops at two instead of indexing past the
    // end.
    EXPECT_EQ(gSB_Start_Number_Rows(current, 5), (std::vector<size_t>{1, 0}));
}

TEST(ScoreBoardRows, PreviousGroupsTakeTheFirstThreeOfTheClassFromEarlierSessions) {
    auto athlete = [](int16_t iSession, const char* sAge, const char* sCat) {
        AthleteRecord a = gAthlete(1, "X");
        a.iSession = iSession;
        a.sAge_Group = sAge;
        a.sCategory = sCat;
        return a;
    };
    const std::vector<AthleteRecord> combined{
        athlete(7, "SR", "M81"), // this session
        athlete(6, "SR", "M81"), athlete(6, "JR", "M81"), athlete(6, "sr", "M81"),
        athlete(6, "SR", "M89"), athlete(6, "SR", "M81"), athlete(8, "SR", "M81"),
        athlete(5, "SR", "M81"), athlete(6, "SR", "M81"), AthleteRecord{}};
    const std::vector<AthleteRecord> current{athlete(7, "SR", "M81"), AthleteRecord{}};
    // Index 0 is the same session, 2 another age group, 3 differs in letter case, 4 another
    // category and 6 a later session. Index 8 would match, but three rows have been found by then.
    EXPECT_EQ(gSB_Previous_Rows(combined, current, "SR", "M81", 7), (std::vector<size_t>{1, 5, 7}));
    // An empty category next to a given age group is not replaced by the group's own class, so
    // nothing matches.
    EXPECT_TRUE(gSB_Previous_Rows(combined, current, "SR", "", 7).empty());
    // Both empty: the class of the group's last row, here the empty record: none.
    EXPECT_TRUE(gSB_Previous_Rows(combined, current, "", "", 7).empty());
    const std::vector<AthleteRecord> named_last{athlete(7, "SR", "M81")};
    // Here the group's last row is a real athlete, so the class comes from it, SR and M81, and the
    // same three rows are found.
    EXPECT_EQ(gSB_Previous_Rows(combined, named_last, "", "", 7).size(), 3u);
}

TEST(ScoreBoardRows, FirstHighlightByBoardKindAndPhase) {
    const std::vector<AthleteRecord> current{gAthlete(5, "UP"), gAthlete(9, "NEXT"), AthleteRecord{}};
    struct Case {
        bool bStatic;
        int16_t iStatus;
        bool bHighlight;
        int16_t iStart, iNext;
    };
    // A static board takes the start numbers from the first two rows of the group, 5 and 9, in
    // phases 1 and 4. The other kind uses the numbers passed in, 21 in phases 1 and 2 and 33 in
    // phases 4 and 5, and has no next one. Phase 2 thus separates the two kinds.
    const Case cases[] = {
        {true, 1, true, 5, 9},   {true, 4, true, 5, 9},   {true, 2, false, 0, 0},  {true, 6, false, 0, 0},
        {false, 1, true, 21, 0}, {false, 2, true, 21, 0}, {false, 4, true, 33, 0}, {false, 5, true, 33, 0},
        {false, 6, false, 0, 0}, {false, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        const FirstHighlight h = gSB_First_Highlight(c.bStatic, c.iStatus, current, 21, 33);
        EXPECT_EQ(h.bHighlight, c.bHighlight) << c.bStatic << " " << c.iStatus;
        EXPECT_EQ(h.iStart, c.iStart) << c.bStatic << " " << c.iStatus;
        EXPECT_EQ(h.iNext, c.iNext) << c.bStatic << " " << c.iStatus;
    }
    // A group whose array has no row 1 counts the missing row as an empty record.
    const FirstHighlight h = gSB_First_Highlight(true, 1, {gAthlete(5, "ALONE")}, 0, 0);
    EXPECT_EQ(h.iStart, 5);
    // The start number of an empty record is 0, so a group of one has no next athlete to
    // highlight.
    EXPECT_EQ(h.iNext, 0);
}

} // namespace
} // namespace ty::test
