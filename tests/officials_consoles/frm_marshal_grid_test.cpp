// The Marshal window's lift-order grid: texts, titles and colours in every competition phase,
// the last lifter's highlight, the emptying, the full repaint, and the clicks that open and
// close the athlete card.

#include <QApplication>
#include <QTest>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "marshal_fixture.h"
#include "platform/colors.h"
#include "platform/program_windows.h"
#include "shell/display_push.h"
#include "shell/task_slots.h"
#include "support/double_click.h"

namespace ty {
namespace {

// Fills a Marshal window from the shared gCURRENT records and checks what the grid, caption,
// notification panel and athlete card do. A test loads the data, starts the window and calls
// gCopy_Current_to_MAR; a later change to gCURRENT reaches the grid with the next fill. Rows 1 and
// 2 hold titles, row 3 is a separator, and gCURRENT[i] lands on row i + 4.
class MarshalGrid : public test::MarshalTest {
protected:
    // Three athletes with results: the first lifted 105 and missed 107 in the snatch, the second
    // missed every snatch (bombed out, no body weight), the third has lifted nothing.
    void mLoad_Results() {
        // The group has to be loaded first: the lines below overwrite fields of gCURRENT[0] to
        // [2], whose start numbers are 4, 9 and 2.
        gLoad_Group();
        AthleteRecord& a = gCURRENT[0];
        a.sngBody_Weight = 61.3f;
        a.sngSN_Requested_Weight = 107;
        a.iSN_Next_Attempt = 3;
        a.sngSN_Result_1 = 105;
        // A negative result is a failed lift at that weight, so the best snatch and the total stay
        // at 105.
        a.sngSN_Result_2 = -107;
        a.sngCJ_Requested_Weight = 130;
        a.iCJ_Next_Attempt = 1;
        a.sngBest_Snatch = 105;
        a.sngTotal = 105;
        AthleteRecord& b = gCURRENT[1];
        b.sngBody_Weight = 0;
        b.sngSN_Result_1 = -100;
        // -1 is a passed attempt and shows as a bare dash, unlike the failed -100 on either side
        // of it.
        b.sngSN_Result_2 = -1;
        b.sngSN_Result_3 = -100;
        b.sngCJ_Requested_Weight = 125;
        b.iCJ_Next_Attempt = 1;
        gCURRENT[2].sngSN_Requested_Weight = 110;
        gCURRENT[2].iSN_Next_Attempt = 1;
        // The two phases name different athletes, 9 on row 5 and 2 on row 6, so a highlight taken
        // from the wrong variable lands on the wrong row.
        giLast_Snatch_Lifter = 9;
        giLast_Clean_Lifter = 2;
    }
    // The results in lift order on the Marshal's window, shown.
    frmMarshal* mStart_Sorted() {
        mLoad_Results();
        // Sorting decides who stands on row 4, so the tests that use this helper compare the card
        // with the start number read from the grid, not with a literal.
        gTidy_and_Sort_CURRENT();
        frmMarshal* w = gStart_Window();
        w->gCopy_Current_to_MAR();
        w->show();
        return w;
    }
    // Column 0 has no width and is left out, so element i of the result is grid column i + 1.
    std::vector<std::string> mRow(const frmMarshal* w, int iRow) const {
        std::vector<std::string> v;
        for (int c = 1; c <= 14; ++c)
            v.push_back(gsCell(w, iRow, c));
        return v;
    }
};

TEST_F(MarshalGrid, FillByCompetitionStatus) {
    struct Case {
        int16_t iStatus;
        std::vector<std::string> sTitle1, sTitle2, sFirst_Row, sBombed_Row;
        int16_t iHighlighted; // start number whose columns 1 to 9 are highlighted, 0 for none
    };
    const std::vector<std::string> kBlank(14);
    const std::vector<std::string> kSnatch1{"Strt", "",    "", "",       "Age", "Wt.",   "Body",
                                            "Next", "Att", "", "Snatch", "",    "First", ""};
    const std::vector<std::string> kSnatch2{"#",   "Athlete", "Team", "Age", "Group", "Cat.", "Wt.",
                                            "Wt.", "#",       "1st",  "2nd", "3rd",   "C&J",  "Total"};
    const std::vector<std::string> kClean1{"Strt", "",    "", "",        "Age", "Wt.",  "Body",
                                           "Next", "Att", "", "Cl & Jk", "",    "Best", ""};
    const std::vector<std::string> kClean2{"#",   "Athlete", "Team", "Age", "Group", "Cat.",   "Wt.",
                                           "Wt.", "#",       "1st",  "2nd", "3rd",   "Snatch", "Total"};
    const std::vector<std::string> kFirst_Snatch{
        "4",   "OSMUNDRE Given", "GER", "25",  "Sr.", "89", "61.30", "107", "3",
        "105", "-107",           "",    "130", "105"};
    const std::vector<std::string> kFirst_Clean{
        "4", "OSMUNDRE Given", "GER", "25", "Sr.", "89", "61.30", "130", "1", "", "", "", "105", "105"};
    // In the snatch layout column 13 is the first clean and jerk, here 125; in the clean and jerk
    // layout it is the best snatch, a dash for an athlete without a good one.
    const std::vector<std::string> kBombed_Snatch{
        "9", "MIRVELENKO Given", "GER", "25", "Sr.", "89", "", "", "", "-100", "-", "-100", "125", "-"};
    const std::vector<std::string> kBombed_Clean{
        "9", "MIRVELENKO Given", "GER", "25", "Sr.", "89", "", "125", "1", "", "", "", "-", "-"};
    // Keeps columns 1 to 7, start number to body weight; resize pads columns 8 to 14 with empty
    // strings. At status 0 the athletes are listed without weights, attempts or results.
    std::vector<std::string> kFirst_Only(kFirst_Snatch.begin(), kFirst_Snatch.begin() + 7);
    kFirst_Only.resize(14);
    std::vector<std::string> kBombed_Only(kBombed_Snatch.begin(), kBombed_Snatch.begin() + 7);
    kBombed_Only.resize(14);
    // Status 4 already has the clean and jerk titles and values but still highlights 9, the last
    // snatch lifter. At 5 and 6 the highlight follows giLast_Clean_Lifter, which is 2.
    const Case cases[] = {
        {0, kBlank, kBlank, kFirst_Only, kBombed_Only, 0},
        {1, kSnatch1, kSnatch2, kFirst_Snatch, kBombed_Snatch, 9},
        {2, kSnatch1, kSnatch2, kFirst_Snatch, kBombed_Snatch, 9},
        {4, kClean1, kClean2, kFirst_Clean, kBombed_Clean, 9},
        {5, kClean1, kClean2, kFirst_Clean, kBombed_Clean, 2},
        {6, kClean1, kClean2, kFirst_Clean, kBombed_Clean, 2},
    };
    for (const Case& c : cases) {
        mLoad_Results();
        giCompetition_Status = c.iStatus;
        frmMarshal* w = gStart_Window();
        w->gCopy_Current_to_MAR();
        const std::string sStatus = "status " + std::to_string(c.iStatus);
        // Three athletes give 8 rows: the zero-height row 0, two title rows, the separator, rows 4
        // to 6 and one blank row at the end.
        EXPECT_EQ(w->grdSession->rowCount(), 8) << sStatus;
        EXPECT_EQ(mRow(w, 1), c.sTitle1) << sStatus;
        EXPECT_EQ(mRow(w, 2), c.sTitle2) << sStatus;
        EXPECT_EQ(mRow(w, 3), kBlank) << sStatus;
        EXPECT_EQ(mRow(w, 4), c.sFirst_Row) << sStatus;
        EXPECT_EQ(mRow(w, 5), c.sBombed_Row) << sStatus;
        EXPECT_EQ(gsCell(w, 6, 1), "2") << sStatus;
        for (int r = 4; r <= 6; ++r) {
            // The lifter is found by start number: at status 5 row 6 reads "2" and must be
            // 0x606060, while rows 4 and 5 stay at 1. Columns 1, 5 and 9 sample the ends and
            // middle of the highlighted span.
            const bool bLifter = c.iHighlighted != 0 && gsCell(w, r, 1) == std::to_string(c.iHighlighted);
            for (int col : {1, 5, 9})
                EXPECT_EQ(glCell_Back_Color(w, r, col), bLifter ? 0x606060 : 1) << sStatus << " row " << r;
        }
        EXPECT_EQ(w->windowTitle(), "   Session: 7   Platform: RED") << sStatus;
        // The next status starts on a fresh fixture. Ending each pass with SetUp keeps the calls
        // paired, because the framework runs its own TearDown after the test body.
        TearDown();
        SetUp();
    }
}

TEST_F(MarshalGrid, ResultCellsTakeTheirLiftColours) {
    mLoad_Results();
    frmMarshal* w = gStart_Window();
    w->gCopy_Current_to_MAR();
    struct Case {
        int iRow, iCol;
        const char* sText;
        int32_t lText, lBack;
    };
    // Colour values carry red in the lowest byte and blue in the highest. Row 5 is start number 9,
    // the last snatch lifter, so its cells test results and highlight together.
    const Case cases[] = {
        {4, 10, "105", 0xFF0000, 0x00FF00}, // good lift: blue on green
        {4, 11, "-107", 1, 0x0000FF},       // no lift: black (given as 1) on red
        {4, 12, "", 0xFFFFFF, 1},           // not taken: the text colour on the background
        {5, 11, "-", 0xFFFFFF, 1},          // passed
        {5, 10, "-100", 1, 0x0000FF},       // the highlighted row keeps its result colours
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gsCell(w, c.iRow, c.iCol), c.sText);
        EXPECT_EQ(glCell_Text_Color(w, c.iRow, c.iCol), c.lText) << c.iRow << "," << c.iCol;
        EXPECT_EQ(glCell_Back_Color(w, c.iRow, c.iCol), c.lBack) << c.iRow << "," << c.iCol;
    }
    // The highlight covers columns 1 to 9 only.
    EXPECT_EQ(glCell_Back_Color(w, 5, 9), 0x606060);
    EXPECT_EQ(glCell_Back_Color(w, 5, 13), 1);
}

TEST_F(MarshalGrid, TheAthleteUpIsAlwaysOnRowFour) {
    mLoad_Results();
    frmMarshal* w = gStart_Window();
    w->gCopy_Current_to_MAR();
    EXPECT_EQ(gsCell(w, 4, 1), "4");
    // The fill follows the array order and does not sort. Swapping the outer two records puts 2 on
    // row 4 and 4 on row 6, while 9 stays at index 1 and is highlighted on row 5 again.
    std::swap(gCURRENT[0], gCURRENT[2]);
    w->gCopy_Current_to_MAR();
    EXPECT_EQ(gsCell(w, 4, 1), "2");
    EXPECT_EQ(gsCell(w, 4, 2), "KRESTOVAL Given");
    EXPECT_EQ(gsCell(w, 6, 1), "4");
    // The last lifter's row moved with him.
    EXPECT_EQ(glCell_Back_Color(w, 5, 2), 0x606060);
}

TEST_F(MarshalGrid, NoLastLifterLeavesTheBackgroundsAsTheyWere) {
    mLoad_Results();
    frmMarshal* w = gStart_Window();
    w->gCopy_Current_to_MAR();
    EXPECT_EQ(glCell_Back_Color(w, 5, 3), 0x606060);
    // With 0 no row matches as the last lifter, and the refill must leave these backgrounds alone:
    // row 5 keeps the highlight painted by the previous fill.
    giLast_Snatch_Lifter = 0;
    w->gCopy_Current_to_MAR();
    EXPECT_EQ(glCell_Back_Color(w, 5, 3), 0x606060);
    EXPECT_EQ(glCell_Back_Color(w, 4, 3), 1);
}

TEST_F(MarshalGrid, AnEmptyGroupEmptiesTheGridAndThePanelButNotTheCaption) {
    mLoad_Results();
    frmMarshal* w = gStart_Window();
    w->gCopy_Current_to_MAR();
    w->lblNotification[0]->setText("9");
    w->fraNTF->show();
    giAthlete_Count = 0;
    // An empty group is a zero count together with one nameless record. The grid then shrinks to 5
    // + 0 rows, numbered 0 to 4.
    gCURRENT.assign(1, AthleteRecord{});
    w->gCopy_Current_to_MAR();
    EXPECT_EQ(w->grdSession->rowCount(), 5);
    EXPECT_EQ(w->grdSession->columnCount(), 15);
    EXPECT_EQ(w->grdSession->rowHeight(0), 0);
    EXPECT_EQ(w->grdSession->columnWidth(0), 0);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 15; ++c)
            EXPECT_EQ(gsCell(w, r, c), "") << r << "," << c;
    EXPECT_EQ(w->grdSession->item(4, 1), nullptr); // no colour is left either
    EXPECT_EQ(w->lblNotification[0]->text(), "");
    EXPECT_TRUE(w->fraNTF->isHidden());
    EXPECT_EQ(w->windowTitle(), "   Session: 7   Platform: RED");
}

// The master closed its session (a new session of none, as the station hears it): the window names
// none any more.
TEST_F(MarshalGrid, ASessionClosedOnTheMasterLeavesNoSessionInTheCaption) {
    mLoad_Results();
    frmMarshal* w = gStart_Window();
    w->gCopy_Current_to_MAR();
    ASSERT_EQ(w->windowTitle(), "   Session: 7   Platform: RED");
    // Here the session itself is reset, not just the athletes as in the test before, so the refill
    // falls back to the general caption.
    gInitialize_Session();
    w->gCopy_Current_to_MAR();
    EXPECT_EQ(w->grdSession->rowCount(), 5);
    EXPECT_EQ(w->windowTitle(), "Display of Athletes");
}

TEST_F(MarshalGrid, ARowWithoutAnAthleteIsBlank) {
    mLoad_Results();
    // giAthlete_Count is still 3, so the grid keeps 8 rows; this record has index 3 and falls on
    // row 7.
    gCURRENT.push_back(AthleteRecord{}); // the one element without a name
    frmMarshal* w = gStart_Window();
    w->gCopy_Current_to_MAR();
    EXPECT_EQ(w->grdSession->rowCount(), 8);
    EXPECT_EQ(mRow(w, 7), std::vector<std::string>(14));
}

TEST_F(MarshalGrid, FullRepaintColoursRowsColumnsAndSeparator) {
    mLoad_Results();
    frmMarshal* w = gStart_Window();
    w->gCopy_Current_to_MAR();
    w->gSet_Display_Colors();
    EXPECT_EQ(glCell_Text_Color(w, 1, 4), 0x80FFFF); // title rows
    EXPECT_EQ(glCell_Text_Color(w, 2, 14), 0x80FFFF);
    EXPECT_EQ(glCell_Back_Color(w, 3, 7), 0xFFFFFF); // separator: the complement of black
    EXPECT_EQ(glCell_Text_Color(w, 4, 2), 0xFFFFFF); // row 4: odd
    EXPECT_EQ(glCell_Text_Color(w, 5, 2), 0x80FF80); // row 5: even
    EXPECT_EQ(glCell_Text_Color(w, 6, 2), 0xFFFFFF);
    // Columns 8 and 9 have text colours that win over the row's: by row alone these two cells
    // would be 0x80FF80 and 0xFFFFFF.
    EXPECT_EQ(glCell_Text_Color(w, 5, 8), 0x80FFFF);  // next weight
    EXPECT_EQ(glCell_Text_Color(w, 6, 9), 0xD0D0FF);  // attempt
    EXPECT_EQ(glCell_Back_Color(w, 5, 2), 1);         // the repaint drops the highlight
    EXPECT_EQ(glCell_Back_Color(w, 4, 10), 0x00FF00); // results keep their colours
    EXPECT_EQ(glCell_Text_Color(w, 4, 11), 1);
    EXPECT_EQ(glCell_Back_Color(w, 4, 12), 1);
    EXPECT_EQ(glColor_Value(w->grdSession->palette().color(QPalette::Base)), 0);
}

TEST_F(MarshalGrid, ColourChangesReachTheWholeWindow) {
    mLoad_Results();
    frmMarshal* w = gStart_Window();
    w->gCopy_Current_to_MAR();
    // Element 5 "Attempt": its background is the window's.
    giColor_Element = 5;
    // Selecting copies the element's current colours into the glColor_ globals.
    // gUpdate_Control_Color goes the other way: it stores the edited globals in the window's set
    // and repaints.
    w->gSelect_Control_for_Color_Adjustment();
    EXPECT_EQ(glColor_Text, 0xD0D0FF);
    EXPECT_EQ(glColor_Background, 0);
    EXPECT_EQ(glColor_Text_Default, 0xD0D0FF);
    glColor_Text = 0x00FFFF;
    glColor_Background = 0x404040;
    w->gUpdate_Control_Color();
    EXPECT_EQ(w->gColors().mlColor_Background, 0x404040);
    EXPECT_EQ(w->gColors().mlColor_Attempt_Text, 0x00FFFF);
    // The separator follows the new background as its complement: 0xFFFFFF - 0x404040 = 0xBFBFBF.
    EXPECT_EQ(glCell_Back_Color(w, 3, 1), 0xBFBFBF);
    EXPECT_EQ(glCell_Back_Color(w, 6, 2), 0x404040);
    EXPECT_EQ(glCell_Text_Color(w, 6, 9), 0x00FFFF);
    EXPECT_EQ(glBack_Color(w), 0x404040);
    // Element 8 "Clock": the clock's label.
    giColor_Element = 8;
    glColor_Text = 0x0000FF;
    glColor_Background = 0x00FFFF;
    // No selection comes first this time: the update works from giColor_Element and the globals as
    // they were set above.
    w->gUpdate_Control_Color();
    EXPECT_EQ(glText_Color(w->lblClock), 0x0000FF);
    EXPECT_EQ(glBack_Color(w->lblClock), 0x00FFFF);
    EXPECT_EQ(glText_Color(w->lblInitialClock), 0x0000FF);
    // An element outside 1 to 8 stores nothing and still repaints.
    const MarshalColors before = w->gColors();
    giColor_Element = 9;
    w->gUpdate_Control_Color();
    EXPECT_EQ(w->gColors(), before);
    // "Monitor" and "Projector" give the same set.
    w->gSet_Color_Variables_to_Default_Values(true);
    const MarshalColors projector = w->gColors();
    w->gSet_Color_Variables_to_Default_Values(false);
    EXPECT_EQ(w->gColors(), projector);
    // Equality with a freshly built MarshalColors shows that the changes made to elements 5 and 8
    // are gone as well.
    EXPECT_EQ(w->gColors(), MarshalColors{});
}

TEST_F(MarshalGrid, EveryFillRefreshesAVisibleCardOnly) {
    mLoad_Results();
    frmMarshal* w = gStart_Window();
    test::RecordingCard* card = gCard();
    card->gActivate(9);
    // Clearing drops the activation just made, so the entry expected next comes from the fill,
    // which activates the card again for the same start number.
    card->calls.clear();
    w->gCopy_Current_to_MAR();
    EXPECT_EQ(card->calls, (std::vector<std::string>{"gActivate(9)"}));
    card->calls.clear();
    // A minimised card counts as not visible here, just like the hidden one below.
    card->showMinimized();
    w->gCopy_Current_to_MAR();
    EXPECT_TRUE(card->calls.empty());
    card->hide();
    w->gCopy_Current_to_MAR();
    EXPECT_TRUE(card->calls.empty());
}

TEST_F(MarshalGrid, TheDisplayPushFillsTheMarshalsSlot) {
    mLoad_Results();
    frmMarshal* w = gStart_Window();
    // The general push is called in place of gCopy_Current_to_MAR, so filled cells show that it
    // reaches this window.
    gCopy_Current_to_Display(-1, false);
    EXPECT_EQ(gsCell(w, 4, 2), "OSMUNDRE Given");
    EXPECT_EQ(gsCell(w, 6, 2), "KRESTOVAL Given");
}

TEST_F(MarshalGrid, AClickOnAnAthleteOpensTheCardForHisStartNumber) {
    mLoad_Results();
    frmMarshal* w = gStart_Window();
    w->gCopy_Current_to_MAR();
    w->show();
    test::RecordingCard* card = gCard();
    gClick_Cell(w, 5, 4);
    // The card gets the start number of row 5, which is 9, not the row or the array index 1.
    EXPECT_EQ(card->calls, (std::vector<std::string>{"gActivate(9)"}));
    EXPECT_EQ(w->giClicked_Row(), 5);
    EXPECT_EQ(w->giClicked_Col(), 4);
    EXPECT_EQ(w->grdSession->currentRow(), 5);

    // A right click on any row closes the visible card and opens nothing.
    card->calls.clear();
    gClick_Cell(w, 6, 2, Qt::RightButton);
    EXPECT_EQ(card->calls, (std::vector<std::string>{"gDeactivate()"}));
    EXPECT_EQ(w->grdSession->currentRow(), 6);
    card->calls.clear();
    // The previous right click has already closed the card, so this one calls nothing but still
    // moves the current row.
    gClick_Cell(w, 4, 2, Qt::RightButton);
    EXPECT_TRUE(card->calls.empty());
    EXPECT_EQ(w->grdSession->currentRow(), 4);
}

TEST_F(MarshalGrid, ClicksOutsideTheAthletesOpenNothing) {
    mLoad_Results();
    gCURRENT.push_back(AthleteRecord{}); // row 7: no name
    frmMarshal* w = gStart_Window();
    w->gCopy_Current_to_MAR();
    w->show();
    test::RecordingCard* card = gCard();
    // Titles, separator and the nameless record. giClicked_Row changes even so, which shows that
    // the click arrived and was turned down rather than lost.
    for (int iRow : {1, 2, 3, 7}) {
        gClick_Cell(w, iRow, 2);
        EXPECT_TRUE(card->calls.empty()) << "row " << iRow;
        EXPECT_EQ(w->giClicked_Row(), iRow);
    }
    // Any click while no lift is under way.
    giCompetition_Status = 0;
    // Row 4 still shows an athlete from the earlier fill; the status at the time of the click is
    // what keeps the card shut.
    gClick_Cell(w, 4, 2);
    EXPECT_TRUE(card->calls.empty());
}

TEST_F(MarshalGrid, AnAthleteRowWithoutAStartNumberClosesTheCard) {
    mLoad_Results();
    // The name remains, so row 5 still counts as an athlete's row, but 0 cannot be activated. The
    // click calls gDeactivate, whereas a nameless row calls nothing.
    gCURRENT[1].iStart_Number = 0;
    frmMarshal* w = gStart_Window();
    w->gCopy_Current_to_MAR();
    w->show();
    test::RecordingCard* card = gCard();
    gClick_Cell(w, 5, 2);
    EXPECT_EQ(card->calls, (std::vector<std::string>{"gDeactivate()"}));
}

TEST_F(MarshalGrid, TheFirstClickSetsTheCardUp) {
    // The role's start sets the card up, hidden; a card unloaded since is set up by the click.
    for (const bool bUnloaded : {false, true}) {
        frmMarshal* w = mStart_Sorted();
        ASSERT_TRUE(gCard_Form) << "the Marshal's start sets the card up";
        EXPECT_FALSE(gCard_Form->isVisible());
        if (bUnloaded) {
            gUnload_Window(gCard_Form);
            // Deletions are processed before the click, so that gCard_Form is already null and the
            // click has to set the card up again.
            gProcess_Deletes();
            ASSERT_FALSE(gCard_Form);
        }
        gClick_Cell(w, 4, 2);
        ASSERT_TRUE(gCard_Form) << bUnloaded;
        EXPECT_TRUE(gCard_Form->isVisible()) << bUnloaded;
        EXPECT_EQ(gCard_Form->lblStartNumber->text(), QString::fromStdString(gsCell(w, 4, 1))) << bUnloaded;
        TearDown();
        SetUp();
    }
}

TEST_F(MarshalGrid, ADoubleClickBringsTheCardInFrontAlsoWhenItIsShownBehind) {
    frmMarshal* w = mStart_Sorted();
    ASSERT_TRUE(gCard_Form) << "the Marshal's start sets the card up";
    // The first pass opens a hidden card. The second finds it still visible for row 4 and must
    // both switch it to row 5's athlete and bring it forward.
    for (int iRow : {4, 5}) {
        // The operator is on the Marshal window; from the second row on the card is shown behind it.
        w->activateWindow();
        // Activation completes after the call returns. Without this wait the card could still be
        // the active window, and the last check would prove nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTableWidget* g = w->grdSession;
        // An item view takes mouse input on its viewport, and visualRect is in viewport
        // coordinates, so the event goes there and not to the table itself.
        test::gDouble_Click(g->viewport(), g->visualRect(g->model()->index(iRow, 2)).center());
        ASSERT_TRUE(gCard_Form->isVisible()) << iRow;
        EXPECT_EQ(gCard_Form->lblStartNumber->text(), QString::fromStdString(gsCell(w, iRow, 1)));
        // Polled rather than checked once, because the change of active window arrives through the
        // event loop.
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == gCard_Form; })) << iRow;
    }
}

} // namespace
} // namespace ty
