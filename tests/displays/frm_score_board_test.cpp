/*
 * Drives a score board window through its own calls and reads back grid cells, colours, captions
 * and geometry. A test usually loads an athlete group, makes a board from a task number and a slot
 * number, then fills it with gCopy_Current_to_SBR for task 6 (lift order) or gCopy_Current_to_SBS
 * for task 7 (start number order). The group comes before the fill because the board reads global
 * session state, which the tests also set directly. Athlete k of the shown order stands on row 2k
 * - 1. Colours are in blue-green-red order, so 0x0000FF is red.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "displays/display_hooks.h"
#include "displays/flex_grid.h"
#include "displays/frm_score_board.h"
#include "displays/score_board_fit.h"
#include "displays_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/text_utilities.h"
#include "platform/colors.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/board_roles.h"
#include "shell/color_exchange.h"
#include "shell/display_push.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"

namespace ty::test {
namespace {

class ScoreBoardTest : public DisplaysTest {
protected:
    // Four athletes: 3 lifted 100 (good), 1 missed 100, 2 passed, 4 still to come.
    static void gFour_Athletes(int16_t iStatus) {
        // The sign of a result carries its meaning: 100 is a good lift, -100 a miss at 100 kg, and
        // -1 a pass that the board shows as "-". The requested snatch of a1 stays at 100 after its
        // miss, and that is the figure the board later shows as the next attempt.
        AthleteRecord a1 = gAthlete(1, "ONE Ann", 100, 120);
        a1.sngSN_Result_1 = -100;
        a1.iSN_Next_Attempt = 2;
        AthleteRecord a2 = gAthlete(2, "TWO Ben", 105, 125);
        a2.sngSN_Result_1 = -1;
        a2.iSN_Next_Attempt = 2;
        AthleteRecord a3 = gAthlete(3, "THREE Cy", 101, 130);
        a3.sngSN_Result_1 = 100;
        a3.sngBest_Snatch = 100;
        a3.iSN_Next_Attempt = 2;
        AthleteRecord a4 = gAthlete(4, "FOUR Di", 110, 140);
        // Lift order: 4 up, then 1, 3, 2.
        gSet_Client_Group({a4, a1, a3, a2}, iStatus);
    }
    static std::string gsText(QTableWidget* g, int r, int c) { return gsFlex_Text(g, r, c); }
};

TEST_F(ScoreBoardTest, LiftOrderFillOnAClientShowsEveryAthleteAndOneEmptyRow) {
    std::vector<AthleteRecord> group;
    for (int16_t i = 1; i <= 12; ++i)
        group.push_back(gAthlete(i, "ATHLETE " + std::to_string(i), 100 + i, 130));
    gSet_Client_Group(group, 1);
    frmScoreBoard* w = gNew_Score_Board(6, 0);
    w->gCopy_Current_to_SBR();
    // Row 0 comes before the athletes, each of the 12 takes two rows, and one more pair follows
    // for the empty place: 1 + 2 x 13 = 27. Athlete 12 is therefore on row 2 x 12 - 1 = 23.
    EXPECT_EQ(w->grdSession->rowCount(), 27);
    EXPECT_EQ(gsText(w->grdSession, 1, 2), "ATHLETE 1");
    EXPECT_EQ(gsText(w->grdSession, 23, 2), "ATHLETE 12");
    EXPECT_EQ(gsText(w->grdSession, 25, 2), "");
    // The empty place holds a single space in columns 6 and 20 but an empty string in the name
    // column. The comparison is exact, so the two are not interchangeable here.
    EXPECT_EQ(gsText(w->grdSession, 25, 6), " ");
    EXPECT_EQ(gsText(w->grdSession, 25, 20), " ");
    EXPECT_EQ(gsText(w->grdSession, 24, 2), "");
    EXPECT_EQ(w->windowTitle().toStdString(), "   Session: 7   Platform: RED");
    // The row index leads from a grid row back to the zero-based position in the group: row 23
    // gives 11, the twelfth athlete.
    EXPECT_EQ(w->giSession_Row_Index()[23], 11);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScoreBoardTest, AttemptCellsTakeTheirLookFromTheResult) {
    gFour_Athletes(2);
    frmScoreBoard* w = gNew_Score_Board(6, 0);
    w->gCopy_Current_to_SBR();
    QTableWidget* g = w->grdSession;
    // Row 3: athlete 1, a no lift and the next attempt 100 asked for.
    EXPECT_EQ(gsText(g, 3, 8), "-100");
    // Black in a grid cell is expected as 0x000001, while label colours elsewhere in these tests
    // read as plain 0x000000. The two must not be evened out.
    EXPECT_EQ(glFlex_Cell_Text_Color(g, 3, 8), 0x000001);
    EXPECT_EQ(glFlex_Cell_Back_Color(g, 3, 8), 0x0000FF);
    EXPECT_FALSE(gbFlex_Cell_Italic(g, 3, 8));
    // An attempt still to be taken shows the requested weight. The italics and the separate font
    // size are what tell it from a result such as the upright "-100" beside it.
    EXPECT_EQ(gsText(g, 3, 10), "100");
    EXPECT_TRUE(gbFlex_Cell_Italic(g, 3, 10));
    EXPECT_EQ(glFlex_Cell_Text_Color(g, 3, 10), 0xFFFFFF);
    EXPECT_EQ(giFlex_Cell_Font_Size(g, 3, 10), w->giNext_Attempt_Font_Size());
    EXPECT_EQ(gsText(g, 3, 14), "120"); // the clean and jerk opener shows as well
    // The third snatch is not the next attempt yet, so no weight appears, but the cell is already
    // italic like the other untaken ones.
    EXPECT_EQ(gsText(g, 3, 12), "");
    EXPECT_TRUE(gbFlex_Cell_Italic(g, 3, 12));
    // Row 7: athlete 2 passed: "-" in no-lift colours.
    EXPECT_EQ(gsText(g, 7, 8), "-");
    EXPECT_EQ(glFlex_Cell_Back_Color(g, 7, 8), 0x0000FF);
    // Row 5: athlete 3 made 100: good-lift colours.
    EXPECT_EQ(gsText(g, 5, 8), "100");
    EXPECT_EQ(glFlex_Cell_Text_Color(g, 5, 8), 0x000001);
    EXPECT_EQ(glFlex_Cell_Back_Color(g, 5, 8), 0xFFFFFF);
    EXPECT_EQ(giFlex_Cell_Font_Size(g, 5, 8), w->giGrid_Font_Size());
}

TEST_F(ScoreBoardTest, HiddenNextAttemptLeavesTheCellEmptyAndUpright) {
    gFour_Athletes(2);
    // The last argument is the task parameter and switches the next attempts off from the start.
    // The board echoes it in lblTask_Parameters.
    frmScoreBoard* w = gNew_Score_Board(6, 1, "No");
    EXPECT_FALSE(w->gbShow_Next_Attempt());
    EXPECT_EQ(w->lblTask_Parameters->text(), "No");
    w->gCopy_Current_to_SBR();
    EXPECT_EQ(gsText(w->grdSession, 3, 10), "");
    // With next attempts switched off, even the style goes back to that of a result cell. With
    // them on, an untaken cell is italic even when it is empty.
    EXPECT_FALSE(gbFlex_Cell_Italic(w->grdSession, 3, 10));
    EXPECT_EQ(giFlex_Cell_Font_Size(w->grdSession, 3, 10), w->giGrid_Font_Size());

    w->gExecute_Menu_Selection("Show Next Attempt");
    EXPECT_TRUE(w->gbShow_Next_Attempt());
    EXPECT_EQ(w->lblTask_Parameters->text(), "Yes");
    // No copy call stands between the menu choice and this check, so the menu command itself has
    // to repaint the grid.
    EXPECT_EQ(gsText(w->grdSession, 3, 10), "100");
    EXPECT_TRUE(gbFlex_Cell_Italic(w->grdSession, 3, 10));
}

TEST_F(ScoreBoardTest, LiftOrderBoardHighlightsTheLastLifter) {
    gFour_Athletes(2);
    // With a last lifter set, the highlight goes to that athlete's row and leaves the first row
    // plain. Where this variable is not set, the same group on a task 6 board has row 1
    // highlighted, as the monitor colours test expects.
    giLast_Snatch_Lifter = 3;
    frmScoreBoard* w = gNew_Score_Board(6, 0);
    w->gCopy_Current_to_SBR();
    QTableWidget* g = w->grdSession;
    EXPECT_EQ(glFlex_Cell_Back_Color(g, 5, 2), 0x606060);  // athlete 3
    EXPECT_EQ(glFlex_Cell_Back_Color(g, 5, 10), 0x606060); // an untaken attempt takes the row colour
    EXPECT_EQ(glFlex_Cell_Back_Color(g, 5, 8), 0xFFFFFF);  // the good lift keeps its colours
    EXPECT_EQ(glFlex_Cell_Back_Color(g, 1, 2), 0x000001);
    // The blinking next name belongs to the start number board, so in lift order the next lifter
    // stays 0.
    EXPECT_EQ(w->giNext_Lifter(), 0);
}

TEST_F(ScoreBoardTest, StartNumberOrderShowsEveryAthleteAlsoPastTheCount) {
    // The start numbers have a gap: the highest, 4, is larger than the count of three. A search
    // for numbers 1 to 3 only would lose FOUR. The rows are filled without a gap as well, so
    // number 4 lands on row 5 and not on row 7.
    gSet_Client_Group({gAthlete(4, "FOUR"), gAthlete(2, "TWO"), gAthlete(1, "ONE")}, 1);
    frmScoreBoard* w = gNew_Score_Board(7, 0);
    w->gCopy_Current_to_SBS();
    // Here the athletes fill the grid exactly, 1 + 2 x 3 = 7 rows, with no empty pair after them.
    EXPECT_EQ(w->grdSession->rowCount(), 7);
    EXPECT_EQ(w->giExtra_Row_Pairs(), 0);
    EXPECT_EQ(gsText(w->grdSession, 1, 2), "ONE");
    EXPECT_EQ(gsText(w->grdSession, 3, 2), "TWO");
    EXPECT_EQ(gsText(w->grdSession, 5, 1), "4");
    EXPECT_EQ(gsText(w->grdSession, 5, 2), "FOUR");
    // The athlete up (4) is highlighted; the next athlete (2) blinks.
    EXPECT_EQ(glFlex_Cell_Back_Color(w->grdSession, 5, 2), 0x606060);
    EXPECT_EQ(w->giNext_Lifter(), 2);
    EXPECT_TRUE(w->tmr_NextLifter->isActive());
}

TEST_F(ScoreBoardTest, StartNumberBoardHighlightsTheAthleteUpAndBlinksTheNextName) {
    gFour_Athletes(2);
    frmScoreBoard* w = gNew_Score_Board(7, 0);
    w->gCopy_Current_to_SBS();
    QTableWidget* g = w->grdSession;
    EXPECT_EQ(gsText(g, 7, 2), "FOUR Di");
    EXPECT_EQ(glFlex_Cell_Back_Color(g, 7, 2), 0x606060);
    EXPECT_EQ(w->giNext_Lifter(), 1);
    // Row colour first, then the highlight colour, every tick in turn.
    EXPECT_FALSE(w->gbBlink_Phase());
    // The timer's handler is called directly, so the blink is checked step by step without waiting
    // for real time.
    w->tmr_NextLifter_Timer();
    EXPECT_EQ(glFlex_Cell_Text_Color(g, 1, 2), 0xFFFFFF);
    // Row 3 carries the second of the two alternating row colours. It has to keep it through the
    // ticks, which shows that only the next athlete's name is repainted.
    EXPECT_EQ(glFlex_Cell_Text_Color(g, 3, 2), 0x80FF80);
    w->tmr_NextLifter_Timer();
    EXPECT_EQ(glFlex_Cell_Text_Color(g, 1, 2), 0x606060);
    EXPECT_EQ(glFlex_Cell_Text_Color(g, 3, 2), 0x80FF80);
    w->tmr_NextLifter_Timer();
    EXPECT_EQ(glFlex_Cell_Text_Color(g, 1, 2), 0xFFFFFF);
    EXPECT_TRUE(w->tmr_NextLifter->isActive());

    // Switched to lift order: the names are painted once more in their colours and the timer stops.
    w->gExecute_Menu_Selection("Lift Order");
    EXPECT_EQ(w->giMy_Task(), 6);
    // The menu choice alone does not stop the timer. The handler stops it on its next tick, once
    // it finds the board in the other order.
    w->tmr_NextLifter_Timer();
    EXPECT_FALSE(w->tmr_NextLifter->isActive());
}

TEST_F(ScoreBoardTest, ACompleteCompetitionHighlightsNoRowAndBlinksNoName) {
    gFour_Athletes(6);
    // A last lifter is set on purpose: with status 6 even that athlete's row must stay plain. The
    // two boards cover both orders, in slots 1 and 2.
    giLast_Clean_Lifter = 3;
    for (frmScoreBoard* w : {gNew_Score_Board(6, 1), gNew_Score_Board(7, 2)}) {
        if (w->giMy_Task() == 6)
            w->gCopy_Current_to_SBR();
        else
            w->gCopy_Current_to_SBS();
        // Rows 1, 3, 5 and 7 are those of the four athletes.
        for (int r = 1; r < 9; r += 2)
            EXPECT_EQ(glFlex_Cell_Back_Color(w->grdSession, r, 2), 0x000001)
                << w->giMy_Task() << " row " << r;
        EXPECT_EQ(w->giNext_Lifter(), 0);
    }
}

// The master closed its session: the board names none any more.
TEST_F(ScoreBoardTest, AnEmptyGroupLeavesTwoEmptyRowsAndNoSessionInTheCaption) {
    gFour_Athletes(2);
    frmScoreBoard* w = gNew_Score_Board(7, 0);
    w->gCopy_Current_to_SBS();
    EXPECT_EQ(w->windowTitle().toStdString(), "   Session: 7   Platform: RED");
    // The board is filled once with a session first, so that the second fill has to remove old
    // rows, the caption and the blinking name instead of merely finding nothing to show.
    gInitialize_Session();
    w->gCopy_Current_to_SBS();
    EXPECT_EQ(w->grdSession->rowCount(), 2);
    EXPECT_EQ(gsText(w->grdSession, 1, 2), "");
    EXPECT_EQ(w->giExtra_Row_Pairs(), 1);
    EXPECT_EQ(w->windowTitle().toStdString(), "Display of Athletes");
    // The timer may still be running from the first fill. It is expected to have stopped by the
    // end of two ticks without a next athlete.
    w->tmr_NextLifter_Timer();
    w->tmr_NextLifter_Timer();
    EXPECT_FALSE(w->tmr_NextLifter->isActive());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScoreBoardTest, PreviousGroupsShowTheClassOfTheAthleteUpFromTheCompanionGroup) {
    gFour_Athletes(2);
    AthleteRecord earlier1 = gAthlete(1, "EARLY One");
    earlier1.iSession = 6;
    earlier1.sngSN_Result_1 = 90;
    earlier1.sngTotal = 200;
    earlier1.iTotal_Place = 2;
    AthleteRecord earlier2 = gAthlete(2, "EARLY Two");
    earlier2.iSession = 6;
    earlier2.sngSN_Result_1 = -95;
    AthleteRecord other = gAthlete(3, "OTHER Class");
    other.iSession = 6;
    other.sCategory = "M89";
    gCOMBINED = gCURRENT;
    // The combined group is the current one with its last record taken off, the session 6 athletes
    // added, and an empty record at the end again. The athlete of class M89 stands between the
    // other two, so the filter has to skip a record in the middle and not just stop at it.
    gCOMBINED.pop_back();
    gCOMBINED.insert(gCOMBINED.end(), {earlier1, other, earlier2, AthleteRecord{}});
    gbB_Session_Present = true;
    frmScoreBoard* w = gNew_Score_Board(6, 0);
    w->gCopy_Current_to_SBR();
    w->gActivate();
    QTableWidget* p = w->grdPrevious;
    EXPECT_EQ(gsText(p, 1, 2), "EARLY One");
    EXPECT_EQ(gsText(p, 1, 1), "101");
    EXPECT_EQ(gsText(p, 1, 20), "200");
    // The place column shows "-" although the record has a total place of 2, while the total
    // itself is shown.
    EXPECT_EQ(gsText(p, 1, 21), "-");
    EXPECT_EQ(gsText(p, 3, 2), "EARLY Two");
    // With the other class left out, the two matching athletes take rows 1 and 3 and row 5 stays
    // empty.
    EXPECT_EQ(gsText(p, 5, 2), "");
    EXPECT_EQ(glFlex_Cell_Back_Color(p, 3, 8), 0x0000FF);
    EXPECT_EQ(glFlex_Cell_Text_Color(p, 1, 2), 0xFFFFFF);
    EXPECT_EQ(glFlex_Cell_Text_Color(p, 3, 2), 0x80FF80);
    EXPECT_EQ(glFlex_Cell_Text_Color(p, 5, 2), 0xFFFFFF);
    EXPECT_EQ(glFlex_Cell_Back_Color(p, 5, 8), 0x000001); // an empty row gets no attempt colours
    // In Qt isVisible is true only when the window itself is shown too, so this check depends on
    // the gActivate call above. The isHidden checks in other tests look at the widget's own state.
    EXPECT_TRUE(w->grdPrevious->isVisible());
    EXPECT_TRUE(w->lblPrevious->isVisible());
    gSave_Picture(w, "score_board_previous");
}

TEST_F(ScoreBoardTest, MonitorColoursPaintTheRowsAndProjectorTheLineUnderTheCaptions) {
    gFour_Athletes(2);
    frmScoreBoard* w = gNew_Score_Board(6, 0);
    w->gCopy_Current_to_SBR();
    w->gSet_Display_Colors();
    QTableWidget* g = w->grdSession;
    const std::vector<int32_t> lText{0xFFFFFF, 0x80FF80, 0xFFFFFF, 0x80FF80, 0xFFFFFF};
    // k = 0 to 4 stands for grid rows 1, 3, 5, 7 and 9. The text colours go on alternating into
    // row 9, which has no athlete.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(glFlex_Cell_Text_Color(g, 2 * k + 1, 2), lText[static_cast<size_t>(k)]) << k;
    EXPECT_EQ(glFlex_Cell_Back_Color(g, 1, 2), 0x606060); // the athlete up
    EXPECT_EQ(glFlex_Cell_Back_Color(g, 9, 2), 0x000001); // the empty extra row
    EXPECT_EQ(glFlex_Cell_Back_Color(w->grdTitle2, 2, 5), 0xFFFFFF);
    EXPECT_EQ(glBack_Color(w->lblClock), 0xFFFFFF);
    EXPECT_EQ(glText_Color(w->lblClock), 0x000000);

    // The argument true loads the projector colours into the board's variables. Nothing is
    // repainted until gSet_Display_Colors runs, so the two calls belong together in this order.
    w->gSet_Color_Variables_to_Default_Values(true);
    w->gSet_Display_Colors();
    EXPECT_EQ(glFlex_Cell_Back_Color(w->grdTitle2, 2, 5), 0x000001);
    EXPECT_EQ(glFlex_Cell_Text_Color(g, 1, 2), 0x000001);
    EXPECT_EQ(glFlex_Cell_Text_Color(g, 3, 2), 0x005F00);
    EXPECT_EQ(glFlex_Cell_Back_Color(g, 1, 2), 0x808080);
    EXPECT_EQ(glFlex_Cell_Text_Color(w->grdTitle1, 1, 1), 0x02686D);
}

TEST_F(ScoreBoardTest, ColourDialogElementsChangeTheirColoursAndTheHighlightIgnoresText) {
    frmScoreBoard* w = gNew_Score_Board(6, 0);
    // This follows the path of the colour dialog: the element number picks what to change, the
    // select call copies its colours into the two globals, the globals are edited, and the update
    // call writes them back. Without the select call the globals would still hold the colours of
    // another element.
    giColor_Element = 7;
    w->gSelect_Control_for_Color_Adjustment();
    EXPECT_EQ(glColor_Background, 0x606060);
    glColor_Text = 0x123456;
    glColor_Background = 0x222222;
    w->gUpdate_Control_Color();
    EXPECT_EQ(w->gColors().mlHighlight_Color, 0x222222);
    // Element 7 has only a background, so the text colour 0x123456 must not turn up in a
    // neighbouring setting.
    EXPECT_EQ(w->gColors().mlTitle_Text_Color, 0x80FFFF);

    giColor_Element = 2;
    w->gSelect_Control_for_Color_Adjustment();
    EXPECT_EQ(glColor_Text, 0xFFFFFF);
    glColor_Background = 0x400000;
    w->gUpdate_Control_Color();
    EXPECT_EQ(w->gColors().mlBackground_Color, 0x400000);
    EXPECT_EQ(glBack_Color(w), 0x400000);
    // The line under the captions follows the background through glMaximum, while the window
    // itself takes 0x400000 as it is.
    EXPECT_EQ(glFlex_Cell_Back_Color(w->grdTitle2, 2, 5), glMaximum(0x400000));
}

TEST_F(ScoreBoardTest, ColourFileOfTheSlotIsWrittenAndReadByTheNextBoardOfEitherKind) {
    frmScoreBoard* w = gNew_Score_Board(6, 1);
    // The file name contains the slot number but not the order, which is why a board of either
    // kind can read it.
    EXPECT_EQ(w->gsColor_File_Path(), gsFolder() + "/Colors_SBx_01.txt");
    giColor_Element = 5;
    glColor_Text = 0x0000AA;
    glColor_Background = 0x00AA00;
    w->gUpdate_Control_Color();
    w->gWrite_Color_File();
    const std::string sText = gsRead_File(w->gsColor_File_Path());
    // Colours are written in hexadecimal without leading zeros, one on a line, text before
    // background: 0x0000AA becomes &HAA& and 0x00AA00 becomes &HAA00&. The highlight colour
    // follows them.
    EXPECT_NE(sText.find("&HAA&\r\n&HAA00&\r\n&H606060&\r\n&HFFFFFF&\r\n"), std::string::npos) << sText;
    frmScoreBoard* again = gNew_Score_Board(7, 2);
    EXPECT_EQ(again->gColors(), ScoreBoardColors{}); // slot 2 has no file
    // The same text is stored under slot 0 before the board is made, because a board takes its
    // colours from the file when it starts. The writer was a task 6 board and the reader is a task
    // 7 one.
    gWrite_File(gsFolder() + "/Colors_SBx_00.txt", sText);
    frmScoreBoard* main = gNew_Score_Board(7, 0);
    EXPECT_EQ(main->gColors(), w->gColors());
}

TEST_F(ScoreBoardTest, OrderSwitchWithoutAthletesChangesTheSlotAndTheMenu) {
    frmScoreBoard* w = gNew_Score_Board(6, 1);
    w->gActivate();
    w->gExecute_Menu_Selection("Start # Order");
    EXPECT_EQ(w->giMy_Task(), 7);
    // The switch has to reach the shared task tables as well as the window, or the slot would
    // still be listed under its old task.
    EXPECT_EQ(giTask_Numbers[1], 7);
    EXPECT_EQ(gsTask_Codes[1], "SBS");
    EXPECT_EQ(w->lblMy_Task->text(), "7");
    EXPECT_EQ(w->grdSession->rowCount(), 3); // not refilled
    w->cmdMenu_Click();
    frmMenu& menu = gfrmMenu();
    EXPECT_EQ(menu.windowTitle().toStdString(), "Score Board - Static Menu");
    std::vector<std::string> captions;
    for (QPushButton* b : menu.cmdMenu)
        captions.push_back(b->text().toStdString());
    EXPECT_EQ(captions[1], "Lift Order");
    EXPECT_EQ(captions[2], "Change to New Task");
}

TEST_F(ScoreBoardTest, MenuButtonShowsOverItsPlaceOnTheClockAndHidesElsewhere) {
    frmScoreBoard* w = gNew_Score_Board(6, 0);
    w->gActivate();
    const QRectF b = gTwips_Geometry(w->cmdMenu);
    // Positions are in twips and refer to the window, so the button's own rectangle can be used
    // for a pointer that moves over the clock.
    w->lblClock_MouseMove(b.left() + 10, b.top() + 10);
    EXPECT_FALSE(w->cmdMenu->isHidden());
    EXPECT_TRUE(w->gbMenu_Button_Shown());
    w->gHide_My_Menu_Button();
    EXPECT_TRUE(w->cmdMenu->isHidden());
    // After the hide call the board still counts the button as shown. A move inside its rectangle
    // therefore does nothing, and only a move outside clears the flag and lets it appear again.
    w->lblClock_MouseMove(b.left() + 20, b.top() + 20);
    EXPECT_TRUE(w->cmdMenu->isHidden()); // the pointer must leave first
    w->lblClock_MouseMove(b.left() + b.width() + 30, b.top());
    EXPECT_FALSE(w->gbMenu_Button_Shown());
    // The far corner, exactly at left + width and top + height, still counts as inside.
    w->lblClock_MouseMove(b.left() + b.width(), b.top() + b.height());
    EXPECT_FALSE(w->cmdMenu->isHidden());
    w->grdSession_MouseMove();
    EXPECT_TRUE(w->cmdMenu->isHidden());
    EXPECT_FALSE(w->gbMenu_Button_Shown());
}

TEST_F(ScoreBoardTest, PlatformLabelColouredByTheExactName) {
    frmScoreBoard* w = gNew_Score_Board(6, 0);
    struct Case {
        const char* sName;
        int32_t lBack, lText;
    };
    // The comparison respects case: "RED" gets a red label, while "Red" falls back to the same
    // grey as an empty name. The text is updated in every case.
    for (const Case& c : {Case{"RED", 0x0000FF, 0}, Case{"Red", 0xC0C0C0, 0}, Case{"C", 0xFF0000, 0xFFFFFF},
                          Case{"", 0xC0C0C0, 0}}) {
        gsMy_Platform = c.sName;
        w->gSet_Platform_Name();
        EXPECT_EQ(w->lblPlatform->text().toStdString(), std::string("Platform  ") + c.sName);
        EXPECT_EQ(glBack_Color(w->lblPlatform), c.lBack) << c.sName;
        EXPECT_EQ(glText_Color(w->lblPlatform), c.lText) << c.sName;
    }
    // The menu renews a hidden label from the station's name and leaves it hidden.
    w->gExecute_Menu_Selection("Hide Platform Name");
    gsMy_Platform = "GREEN";
    w->cmdMenu_Click();
    EXPECT_TRUE(w->lblPlatform->isHidden());
    EXPECT_EQ(w->lblPlatform->text().toStdString(), "Platform  GREEN");
    w->gExecute_Menu_Selection("Show Platform Name");
    EXPECT_FALSE(w->lblPlatform->isHidden());
}

TEST_F(ScoreBoardTest, DecisionLightsShowOnlyWhileRevealed) {
    frmScoreBoard* w = gNew_Score_Board(6, 0);
    w->gActivate();
    EXPECT_TRUE(w->fraDecision->isHidden());
    // Value 2 gives a red light and 1 a white one. Decisions count from 0 and the lamps from 1, so
    // the first decision belongs to shpRef[1].
    giReferee_Decision = {2, 1, 1};
    gbDecision_Lights_On = true;
    w->gUpdate_Referee_Decision_Lights();
    EXPECT_FALSE(w->fraDecision->isHidden());
    EXPECT_EQ(w->shpRef[1]->glFill_Color(), 0x0000FF);
    EXPECT_EQ(w->shpRef[2]->glFill_Color(), 0xFFFFFF);
    EXPECT_EQ(w->shpRef[3]->glFill_Color(), 0xFFFFFF);
    gSave_Picture(w, "score_board_decision");
    giReferee_Decision = {0, 0, 0};
    gbDecision_Lights_On = false;
    w->gUpdate_Referee_Decision_Lights();
    EXPECT_TRUE(w->fraDecision->isHidden());
    // Switching off hides the frame and does not repaint the lamps, so the first one still has its
    // old red.
    EXPECT_EQ(w->shpRef[1]->glFill_Color(), 0x0000FF);
}

TEST_F(ScoreBoardTest, MinorMessageRisesFromTheBottomEdgeAndSinksBack) {
    frmScoreBoard* w = gNew_Score_Board(6, 0);
    w->gActivate();
    BannerPanels& b = w->mBanners;
    w->gMsg_Update_Display(3, "", false);
    bool bMovement = false, bBlink = false;
    // Each scroll step adds 25 twips, which makes 500 after 20 steps. The next one ends at 510
    // instead of 525 and sets the state to 2, fully open.
    for (int k = 1; k <= 20; ++k) {
        w->gScroll(bMovement, bBlink);
        EXPECT_EQ(b.glMsg_Frame_Height(), 25 * k);
    }
    w->gScroll(bMovement, bBlink);
    EXPECT_EQ(b.glMsg_Frame_Height(), 510);
    EXPECT_EQ(b.giMsg_State()[0], 2);
    EXPECT_TRUE(bMovement);
    EXPECT_FALSE(bBlink);
    const QRectF strip = gTwips_Geometry(b.fraMsgMinor);
    // The strip has to stay on the bottom edge while its height changes, so its top moves up as it
    // grows. The tolerance of 15 twips is one pixel at 96 dots per inch.
    EXPECT_NEAR(strip.top() + strip.height(), gInner_Twips(w).height(), 15);
    EXPECT_EQ(b.lblMsg[0]->text(), "USB Referee Junction Attached");
    EXPECT_EQ(glBack_Color(b.lblMsg[0]), 0xFFFFC0);
    EXPECT_FALSE(b.lblRemoveMsg[0]->isHidden());
    w->gMsg_Update_Display(3, "changed", false); // open: nothing changes
    EXPECT_EQ(b.lblMsg[0]->text(), "USB Referee Junction Attached");
    // The click only sets the state to -1, closing. The strip goes down in the scroll steps that
    // follow.
    QTest::mouseClick(b.lblRemoveMsg[0], Qt::LeftButton);
    EXPECT_EQ(b.giMsg_State()[0], -1);
    int iSteps = 0;
    // The limit of 50 ends the loop if the state never gets back to 0. The step count is checked
    // afterwards.
    while (b.giMsg_State()[0] != 0 && iSteps < 50) {
        w->gScroll(bMovement, bBlink);
        ++iSteps;
    }
    EXPECT_EQ(iSteps, 21);
    EXPECT_EQ(b.glMsg_Frame_Height(), 15);
    EXPECT_TRUE(b.fraMsgMinor->isHidden());
}

TEST_F(ScoreBoardTest, AnExtraBoardNeverOpensTheStripButShowsMajorBanners) {
    frmScoreBoard* w = gNew_Score_Board(7, 1);
    w->gActivate();
    BannerPanels& b = w->mBanners;
    // The single entry -1 matches no message number, so a minor message finds no place on a board
    // outside slot 0.
    EXPECT_EQ(b.giMsg_Numbers(), (std::vector<int16_t>{-1}));
    w->gMsg_Update_Display(3, "", false);
    EXPECT_EQ(b.giMsg_State()[0], 0);
    EXPECT_TRUE(b.fraMsgMajor->isHidden());
    for (int16_t i : {1, 2, 4, 5, 6, 7, 22, 23})
        w->gMsg_Update_Display(i, "", false);
    EXPECT_TRUE(b.fraMsgMajor->isHidden());
}

TEST_F(ScoreBoardTest, MajorBannersStackInListOrderOnTheBottomEdge) {
    frmScoreBoard* w = gNew_Score_Board(6, 0);
    w->gActivate();
    BannerPanels& b = w->mBanners;
    EXPECT_FALSE(b.fraMsgMajor->isHidden()); // message 11 of the main window
    // The messages are sent in the order 21, 24, 17, 20, but from top to bottom they must stand as
    // 24, 17, 20, 21. The place thus comes from the board's list and not from the time of arrival.
    w->gMsg_Update_Display(21, "SMITH John", false);
    w->gMsg_Update_Display(24, "", false);
    w->gMsg_Update_Display(17, "", false);
    w->gMsg_Update_Display(20, "", false);
    w->gMsg_Update_Display(11, "", true);
    const auto& numbers = b.giMsgMajor_Numbers();
    // Numbers and labels are parallel lists, so a position found in one is valid in the other. The
    // result is null for a number the board does not list.
    auto label = [&](int16_t n) {
        for (size_t j = 0; j < numbers.size(); ++j)
            if (numbers[j] == n)
                return b.lblMsgMajor[j];
        return static_cast<QLabel*>(nullptr);
    };
    std::vector<double> tops;
    for (int16_t n : {24, 17, 20, 21})
        tops.push_back(gTwips_Geometry(label(n)).top());
    EXPECT_LT(tops[0], tops[1]);
    EXPECT_LT(tops[1], tops[2]);
    EXPECT_LT(tops[2], tops[3]);
    EXPECT_EQ(label(21)->text(), "SMITH John");
    EXPECT_EQ(glBack_Color(label(20)), 0xFFFFC0);
    // Sending message 20 again while it is open changes its background from 0xFFFFC0 to 0xC0FFC0.
    w->gMsg_Update_Display(20, "", false);
    EXPECT_EQ(glBack_Color(label(20)), 0xC0FFC0);
    w->gMsg_Update_Display(18, "", false);
    EXPECT_EQ(glBack_Color(label(18)), 0xC0C0FF);
    const QRectF frame = gTwips_Geometry(b.fraMsgMajor);
    EXPECT_NEAR(frame.top() + frame.height(), gInner_Twips(w).height(), 15);
    for (QLabel* x : b.lblRemoveMsgMajor)
        EXPECT_TRUE(x->isHidden());
    gSave_Picture(w, "score_board_banners");
}

TEST_F(ScoreBoardTest, ShellStartsAnExtraBoardFilledAndItsCloseBoxStopsTheSlot) {
    gFour_Athletes(2);
    giTask_Numbers[0] = 6; // a primary role holds slot 0
    // The board has to show the athletes although this flag is false, which only a forced fill can
    // do. The flag is global, so the end of the test sets it to true again.
    gbBoard_Delay_Elapsed = false;
    gStart_ScoreBoard(true, true, false);
    auto* w = qobject_cast<frmScoreBoard*>(gTask_Windows[1].data());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(giTask_Numbers[1], 7);
    EXPECT_EQ(gsTask_Codes[1], "SBS");
    EXPECT_EQ(gsFlex_Text(w->grdSession, 1, 2), "ONE Ann"); // the forced first fill
    EXPECT_EQ(w->lblTask_Parameters->text(), "Yes");
    EXPECT_FALSE(w->isMaximized());
    w->gWrite_Color_File();
    w->close();
    // Closing only schedules the window's deletion, so the pending deletes must run before the
    // slot's pointer reads as null. After this call w must no longer be used.
    gProcess_Deletes();
    EXPECT_EQ(giTask_Numbers[1], -1);
    EXPECT_TRUE(gTask_Windows[1].isNull());
    EXPECT_FALSE(gsRead_File(gsFolder() + "/Colors_SBx_01.txt").empty());
    gbBoard_Delay_Elapsed = true;
}

TEST_F(ScoreBoardTest, ClosingTheMastersSessionEmptiesOnlyAnExtraBoard) {
    gFour_Athletes(2);
    frmScoreBoard* main = gNew_Score_Board(6, 0);
    frmScoreBoard* extra = gNew_Score_Board(6, 1);
    main->gCopy_Current_to_SBR();
    extra->gCopy_Current_to_SBR();
    // Session number 0 stands for a master that has closed its session. Both boards get the same
    // call, but the one in slot 0 keeps its rows and only the one in slot 1 is emptied.
    giSession_Number = 0;
    main->gClose_Slave_Session();
    extra->gClose_Slave_Session();
    EXPECT_EQ(gsFlex_Text(main->grdSession, 1, 2), "FOUR Di");
    EXPECT_EQ(gsFlex_Text(extra->grdSession, 1, 2), "");
    EXPECT_EQ(extra->windowTitle().toStdString(), "Display of Athletes");
}

TEST_F(ScoreBoardTest, FitFollowsTheWindowSize) {
    std::vector<AthleteRecord> group;
    for (int16_t i = 1; i <= 50; ++i)
        group.push_back(gAthlete(i, "ATHLETE " + std::to_string(i), 100, 130));
    gSet_Client_Group(group, 1);
    frmScoreBoard* w = gNew_Score_Board(6, 1);
    w->gCopy_Current_to_SBR();
    w->gActivate();
    gSet_Outer_Twips(w, QSizeF(25200, 12000));
    w->gAdjust_Display_Size_Parameters();
    // Fifty athletes in a normal window: rows at the 0.4 floor and the window as high as they need.
    EXPECT_EQ(w->giGrid_Font_Size(), 9);
    EXPECT_EQ(w->giNext_Attempt_Font_Size(), 7);
    EXPECT_EQ(glFlex_Row_Height(w->grdSession, 1), 240);
    // H is the height fifty athletes need at full scale. The window is therefore expected to be
    // 0.4 of it, within two pixels.
    const int32_t H = glSB_Needed_Height(w->glGrid_Line_Width(), 1, 50, false);
    EXPECT_NEAR(gInner_Twips(w).height(), 0.4 * H, 30);
    gSave_Picture(w, "score_board_fifty");

    gSet_Client_Group({group.begin(), group.begin() + 8}, 1);
    w->gCopy_Current_to_SBR();
    // The new width is 0.6 of the earlier 25200, the same factor that the font gets below: 24 x
    // 0.6 = 14.4, shown as 14. With eight athletes the rows no longer sit at their floor and come
    // out at 600.
    gSet_Outer_Twips(w, QSizeF(15120, 9420));
    w->gAdjust_Display_Size_Parameters();
    EXPECT_EQ(glFlex_Row_Height(w->grdSession, 1), 600);
    EXPECT_EQ(w->giGrid_Font_Size(), 14); // 24 x 0.6
    gSave_Picture(w, "score_board_reduced");
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace ty::test

namespace ty::test {
namespace {

TEST_F(ScoreBoardTest, ReducedAndResizedWindowsKeepTheirFloors) {
    // At 15 twips to the pixel this screen measures 28800 x 16200. The reduced window is 0.6 of it
    // each way, 17280 x 9720.
    gSet_Screen_Size_Pixels(QSize(1920, 1080));
    frmScoreBoard* w = gNew_Score_Board(6, 1);
    w->gActivate();
    w->gReduce_Window_Size();
    EXPECT_NEAR(gOuter_Twips(w).width(), 17280, 15);
    EXPECT_NEAR(gOuter_Twips(w).height(), 9720, 15);
    // A window made smaller than 0.4 of the screen grows back to it.
    gSet_Outer_Twips(w, QSizeF(6000, 3000));
    // The floor is applied in answer to the resize, so waiting events have to be handled before
    // the size is read.
    QCoreApplication::processEvents();
    EXPECT_GE(gOuter_Twips(w).width(), 0.4 * 28800 - 15);
    EXPECT_GE(gOuter_Twips(w).height(), 0.4 * 16200 - 15);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace ty::test
