// The detailed attempt board: what a push of the current data shows, the hold of a finished
// lift, the referee lamps, the flag beside the name rows, the layout and its colours.

#include "attempt_boards/frm_attempt_board.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "attempt_boards/board_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/clock_setting.h"
#include "shell/color_exchange.h"
#include "shell/display_push.h"
#include "shell/frm_color_adjust.h"
#include "shell/frm_timers.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"

namespace ty {
namespace {

// Checks the detailed attempt board, which shows the athlete up, the next three, the referee
// lamps, the clocks, a flag and a set of adjustable colours. Rows go into the engine's current
// group and reach the board through the general push; lamps, clocks and colours each have a
// trigger of their own. Tests therefore set the shared globals first, make the matching call, and
// then read the labels. Flag and colour files are written to the fixture's folders before the step
// that loads them, and load failures are collected in the fixture's error list.
class AttemptBoard : public test::BoardTest {
protected:
    static std::string text(QLabel* l) { return l->text().toStdString(); }
    // The nine lines of "Athletes to Follow", start number, name and weight a line.
    static std::vector<std::string> next_lines(frmAttemptBoard* w) {
        std::vector<std::string> lines;
        // Index 0 is the athlete after the one up, so line i belongs to row i + 1 of the group. An
        // unused line reads "||".
        for (int i = 0; i < 3; ++i)
            lines.push_back(text(w->lblNextStart[i]) + "|" + text(w->lblNextAthlete[i]) + "|" +
                            text(w->lblNextWeight[i]));
        return lines;
    }
    static QRectF geo(QWidget* w) { return gTwips_Geometry(w); }
};

TEST_F(AttemptBoard, APushShowsTheAthleteUpAndTheNextThree) {
    frmAttemptBoard* w = gStart_Detailed(1);
    AthleteRecord up = gAthlete(12, "KOWALSKI Jan");
    up.sAge_Group = "Junior";
    up.sCategory = "M81";
    up.iCJ_Next_Attempt = 2;
    up.sngCJ_Requested_Weight = 145;
    AthleteRecord b = gAthlete(3, "BROWN Bo");
    b.sngCJ_Requested_Weight = 150;
    // Start number 0 is shown as blank, a requested weight of -1 as "-" and a weight of 0 as
    // blank. The rows b, c and d cover these cases in one push.
    AthleteRecord c = gAthlete(0, "CHEN Li");
    c.sngCJ_Requested_Weight = -1;
    AthleteRecord d = gAthlete(8, "DIAZ Ana");
    d.sngCJ_Requested_Weight = 0;
    // Five rows are given, but the board has room for the first and three more, so EVANS must not
    // appear.
    gSet_Group({up, b, c, d, gAthlete(9, "EVANS Ed")}, 5);
    gCopy_Current_to_Display(1, false);
    EXPECT_EQ(text(w->lblStartNumber), "12");
    EXPECT_EQ(text(w->lblAthleteName), "KOWALSKI Jan");
    EXPECT_EQ(text(w->lblTeamName), "Team KOWALSKI Jan");
    EXPECT_EQ(text(w->lblAgeGroup), "Junior");
    EXPECT_EQ(text(w->lblWeightCategory), "M81");
    EXPECT_EQ(text(w->lblAttempt), "2");
    EXPECT_EQ(text(w->lblWeight), "145");
    EXPECT_EQ(next_lines(w), (std::vector<std::string>{"3|BROWN Bo|150", "|CHEN Li|-", "8|DIAZ Ana|"}));
    // The record fields are joined before comparing, so a single check per row fails if one of the
    // five holds text.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(text(w->lblScope[i]) + text(w->lblLift[i]) + text(w->lblRecordLift[i]) +
                      text(w->lblTotal[i]) + text(w->lblRecordTotal[i]),
                  "");
    EXPECT_EQ(text(w->lblRecordTitle), "Record");
    gSave_Picture(w, "frmAttemptBoard");
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(AttemptBoard, APushDuringTheHoldKeepsTheFinishedLiftUntilTheHoldEnds) {
    frmAttemptBoard* w = gStart_Detailed(1);
    gSet_Group({gAthlete(1, "FIRST"), gAthlete(2, "SECOND")}, 2);
    gCopy_Current_to_Display(1, false);
    // The hold starts after FIRST is on the board. The rows are then swapped, so a push that got
    // through would change both the name and the first following line.
    gStart_Delay_Timer();
    gSet_Group({gAthlete(2, "SECOND"), gAthlete(1, "FIRST")}, 2);
    gCopy_Current_to_Display(1, false);
    // Repeating the push with the other flag value, and then with -1 as the first argument, shows
    // that neither gets past the hold.
    gCopy_Current_to_Display(1, true);
    gCopy_Current_to_Display(-1, true);
    EXPECT_EQ(text(w->lblAthleteName), "FIRST");
    EXPECT_EQ(text(w->lblNextAthlete[0]), "SECOND");
    // The handler is called directly instead of waiting. It marks the delay as elapsed and fills
    // the board from the rows as they are now, without a further push.
    gfrmTimers().tmrBoard_Change_Delay_Timer(); // the 7 seconds are over
    EXPECT_TRUE(gbBoard_Delay_Elapsed);
    EXPECT_EQ(text(w->lblAthleteName), "SECOND");
    EXPECT_EQ(text(w->lblNextAthlete[0]), "FIRST");
}

TEST_F(AttemptBoard, AthletesToFollowEndAtTheGroupOrAtTheFirstRowWithoutAName) {
    frmAttemptBoard* w = gStart_Detailed(1);
    gSet_Group({gAthlete(1, "UP"), gAthlete(2, "NEXT")}, 1);
    gCopy_Current_to_Display(1, false);
    EXPECT_EQ(next_lines(w), (std::vector<std::string>{"2|NEXT|100", "||", "||"}));
    // LATER would fit on the third line, but the nameless row before it ends the list. Rows behind
    // a gap are not moved up.
    gSet_Group({gAthlete(1, "UP"), gAthlete(2, "NEXT"), gAthlete(3, ""), gAthlete(4, "LATER")}, 1);
    gCopy_Current_to_Display(1, false);
    EXPECT_EQ(next_lines(w), (std::vector<std::string>{"2|NEXT|100", "||", "||"}));
}

TEST_F(AttemptBoard, ACountAheadOfTheRowsShowsOnlyTheRowsThereAre) {
    frmAttemptBoard* w = gStart_Detailed(1);
    gSet_Group({gAthlete(1, "UP"), gAthlete(2, "NEXT")}, 1);
    // The count is raised after the rows are set, so it claims 5 where only 2 exist. The fill has
    // to stop at the real rows, since following the count would read past their end.
    giAthlete_Count = 5;
    gCopy_Current_to_Display(1, false);
    EXPECT_EQ(next_lines(w), (std::vector<std::string>{"2|NEXT|100", "||", "||"}));
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(AttemptBoard, OutsideTheLiftsAttemptAndWeightsStayBlank) {
    frmAttemptBoard* w = gStart_Detailed(1);
    struct Case {
        int16_t iStatus;
        const char* sAttempt;
        const char* sWeight;
        const char* sNext;
    };
    // The fixture's athletes request 100 in SN and 130 in CJ. Status 3 still takes the SN value
    // and status 4 already the CJ value, so these two cases mark the switch between the lifts; 0
    // and 6 lie outside both.
    for (Case c : {Case{0, "", "", "2|B|"}, Case{6, "", "", "2|B|"}, Case{3, "1", "100", "2|B|100"},
                   Case{4, "1", "130", "2|B|130"}}) {
        gSet_Group({gAthlete(1, "A"), gAthlete(2, "B")}, c.iStatus);
        gCopy_Current_to_Display(1, true);
        EXPECT_EQ(text(w->lblAttempt), c.sAttempt) << c.iStatus;
        EXPECT_EQ(text(w->lblWeight), c.sWeight) << c.iStatus;
        EXPECT_EQ(next_lines(w)[0], c.sNext) << c.iStatus;
    }
}

TEST_F(AttemptBoard, AFinishedGroupLeavesOnlyTheClockHeadingsAndAnEmptyFlagBox) {
    gWrite_Jpeg("N1.jpg", 30, 20);
    // The time is set before the board is created, and no update is called, so the first clock
    // checks show that a new board picks up the current time by itself.
    giClock_Minutes = 0;
    giClock_Seconds = 7;
    frmAttemptBoard* w = gStart_Detailed(1);
    EXPECT_EQ(text(w->lblClock), "0:07");
    EXPECT_EQ(text(w->lblInitialClock), "1:00");
    gSet_Group({gAthlete(1, "A"), gAthlete(2, "B")}, 5);
    gCopy_Current_to_Display(1, false);
    // The flag must be visible before the group ends; otherwise the box found later would say
    // nothing about what finishing does.
    ASSERT_TRUE(w->mFlag.picFlag->isVisibleTo(w));
    // The result of the first row alone ends the group here: B has none and is still emptied from
    // the list. A negative result counts as much as a lifted weight.
    gCURRENT[0].sngCJ_Result_3 = -1;
    gCopy_Current_to_Display(1, false);
    for (QLabel* l : {w->lblStartNumber, w->lblAthleteName, w->lblTeamName, w->lblAgeGroup,
                      w->lblWeightCategory, w->lblAttempt, w->lblWeight})
        EXPECT_EQ(text(l), "") << l->objectName().toStdString();
    EXPECT_EQ(next_lines(w), (std::vector<std::string>{"||", "||", "||"}));
    EXPECT_EQ(text(w->lblClock), "0:07");
    EXPECT_EQ(text(w->lblNextTitle), "Athletes to Follow");
    // The box stays, but its picture is gone and the aspect is back to 0. A visible box is
    // therefore no sign that a flag is loaded.
    EXPECT_TRUE(w->mFlag.picFlag->isVisibleTo(w));
    EXPECT_TRUE(w->mFlag.picFlag->gPicture().isNull());
    EXPECT_EQ(w->gsngFlag_Aspect(), 0);
}

TEST_F(AttemptBoard, TheClockLabelsFollowTheStationsTimeDisplays) {
    frmAttemptBoard* w = gStart_Detailed(2);
    giClock_Minutes = 12;
    giClock_Seconds = 30;
    giClock_Set_Minutes = 2;
    giClock_Set_Seconds = 0;
    // One call refreshes both labels, the running time and the time the clock was set to. Seconds
    // are padded to two digits, so 2 and 0 give "2:00".
    gUpdate_My_Time_Displays();
    EXPECT_EQ(text(w->lblClock), "12:30");
    EXPECT_EQ(text(w->lblInitialClock), "2:00");
}

TEST_F(AttemptBoard, TheLampsShowTheDecisionsWhileTheLightsAreOn) {
    frmAttemptBoard* w = gStart_Detailed(1);
    auto lamps = [&] {
        std::string s;
        for (QLabel* l : w->lblRef)
            s += !l->isVisibleTo(w)            ? "-"
                 : glBack_Color(l) == 0xFFFFFF ? "W"
                 : glBack_Color(l) == 0xFF     ? "R"
                                               : "?";
        return s;
    };
    EXPECT_EQ(lamps(), "---");
    // 1 is white and 2 is red, so {1, 2, 2} reads "WRR".
    giReferee_Decision = {1, 2, 2};
    gbDecision_Lights_On = true;
    gUpdate_My_Decision_Displays();
    EXPECT_EQ(lamps(), "WRR");
    EXPECT_EQ(text(w->lblRef[0]) + text(w->lblRef[1]) + text(w->lblRef[2]), "123");
    gSave_Picture(w, "frmAttemptBoard_lamps");
    gbDecision_Lights_On = false;
    // The decisions are zeroed together with the lights, but it is the lights flag that hides the
    // lamps: zeros with the lights on leave them visible, as the last decision below shows.
    giReferee_Decision = {0, 0, 0};
    gUpdate_My_Decision_Displays();
    EXPECT_EQ(lamps(), "---");
    giReferee_Decision = {2, 1, 1};
    gbDecision_Lights_On = true;
    gUpdate_My_Decision_Displays();
    EXPECT_EQ(lamps(), "RWW");
    // A decision of 0 leaves a lamp as it was.
    giReferee_Decision = {0, 2, 0};
    gUpdate_My_Decision_Displays();
    EXPECT_EQ(lamps(), "RRW");
    // The lights flag is still on, so clearing has to hide the lamps regardless of it.
    w->gClear_Board();
    EXPECT_EQ(lamps(), "---");
}

TEST_F(AttemptBoard, AFlagStandsFlushRightBesideTheNameRows) {
    frmAttemptBoard* w = gStart_Detailed(1);
    gWrite_Jpeg("N1.jpg", 30, 20); // aspect 1.5
    gSet_Group({gAthlete(1, "A")}, 2);
    gCopy_Current_to_Display(1, false);
    EXPECT_FLOAT_EQ(w->gsngFlag_Aspect(), 1.5f);
    // The two name rows are 1200 + 900 = 2100 high, so the flag is 2100 * 1.5 = 3150 wide and
    // starts at 16080 - 3150 = 12930.
    EXPECT_EQ(geo(w->mFlag.picFlag), QRectF(12930, 0, 3150, 2100));
    EXPECT_TRUE(w->mFlag.picFlag->isVisibleTo(w));
    // Each row gives up the flag's width from its own left edge: 16080 - 1410 - 3150 = 11520 for
    // the name and 16080 - 2000 - 3150 = 10930 for the team.
    EXPECT_EQ(geo(w->lblAthleteName).width(), 11520);
    EXPECT_EQ(geo(w->lblTeamName).width(), 10930);
    gSave_Picture(w, "frmAttemptBoard_flag");
    // A saved placement applied at the same size gives the same sizes.
    w->gAdjust_Display_Size_Parameters();
    EXPECT_EQ(geo(w->mFlag.picFlag), QRectF(12930, 0, 3150, 2100));
    EXPECT_EQ(geo(w->lblAthleteName).width(), 11520);
    EXPECT_EQ(geo(w->lblTeamName).width(), 10930);
    // A wider window keeps the flag's proportions at the rows' height.
    gSet_Inner_Twips(w, QSizeF(16080 * 1.5, 10950));
    QCoreApplication::processEvents();
    // Only the width grew, to 24120, so the row height and with it the flag stay the same size and
    // the flag moves to 20970. The name's left edge does scale, to 2115, which leaves 24120 - 2115
    // - 3150 = 18855 for the name.
    EXPECT_EQ(geo(w->mFlag.picFlag), QRectF(16080 * 1.5 - 3150, 0, 3150, 2100));
    EXPECT_EQ(geo(w->lblAthleteName).width(), 16080 * 1.5 - 1410 * 1.5 - 3150);

    // The next athlete has no flag: the box goes and the rows reach the right edge again.
    gSet_Inner_Twips(w, QSizeF(16080, 10950));
    QCoreApplication::processEvents();
    gSet_Group({gAthlete(2, "B")}, 2);
    gCopy_Current_to_Display(1, false);
    EXPECT_FALSE(w->mFlag.picFlag->isVisibleTo(w));
    EXPECT_EQ(w->gsngFlag_Aspect(), 0);
    EXPECT_EQ(geo(w->lblAthleteName), QRectF(1410, 0, 14670, 1200));
    EXPECT_EQ(geo(w->lblTeamName), QRectF(2000, 1200, 14080, 900));
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(AttemptBoard, TheFlagComesFromTheNationCodeBeforeTheAlternativeNameAndAJpegBeforeAGif) {
    frmAttemptBoard* w = gStart_Detailed(1);
    // The three files have the aspects 1.5, 1 and 2, so the aspect alone tells which one was
    // loaded.
    gWrite_Jpeg("ARG.jpg", 30, 20, Qt::blue);
    gWrite_Gif("ARG.gif", 20, 20);
    gWrite_Gif("OLY.gif", 40, 20);
    AthleteRecord a = gAthlete(1, "A");
    a.sNation = "ARG";
    a.sAltFlag = "OLY";
    gSet_Group({a}, 2);
    gCopy_Current_to_Display(1, false);
    EXPECT_FLOAT_EQ(w->gsngFlag_Aspect(), 1.5f);
    // JPEG is lossy, so the pure blue of 255 comes back as 254. The GIF further down keeps its
    // colours and can be compared exactly.
    EXPECT_EQ(w->mFlag.picFlag->gPicture().toImage().pixelColor(15, 10).blue(), 254);
    // No file exists for XXX, so the search moves on to the alternative name OLY. Its width is
    // 2100 * 2 = 4200.
    gCURRENT[0].sNation = "XXX";
    gCopy_Current_to_Display(1, false);
    EXPECT_FLOAT_EQ(w->gsngFlag_Aspect(), 2.0f);
    EXPECT_EQ(w->mFlag.picFlag->gPicture().toImage().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(geo(w->mFlag.picFlag).width(), 4200);
}

TEST_F(AttemptBoard, WithoutAFlagFolderNoFlagIsEverShown) {
    frmAttemptBoard* w = gStart_Detailed(1);
    gWrite_Jpeg("N1.jpg", 30, 20);
    // The picture is on disk before the folder name is cleared, so the missing folder is the only
    // reason for no flag. That is a normal setup, and the rest of the board is filled as usual.
    gsFlag_Folder.clear();
    gSet_Group({gAthlete(1, "A")}, 2);
    gCopy_Current_to_Display(1, false);
    EXPECT_FALSE(w->mFlag.picFlag->isVisibleTo(w));
    EXPECT_EQ(w->gsngFlag_Aspect(), 0);
    EXPECT_EQ(text(w->lblTeamName), "Team A");
}

TEST_F(AttemptBoard, AFileThatIsNoPictureIsReportedAndShowsNoFlag) {
    frmAttemptBoard* w = gStart_Detailed(1);
    gWrite_Text(gsFlags() + "N1.jpg", "not a picture");
    // A good picture is ready under the alternative name, yet the aspect stays 0. The search ends
    // at the first file found, even if that file cannot be loaded.
    gWrite_Jpeg("ALT.jpg", 30, 20);
    AthleteRecord a = gAthlete(1, "A");
    a.sAltFlag = "ALT";
    gSet_Group({a}, 2);
    gCopy_Current_to_Display(1, false);
    // An ASSERT guards the index in the next check. The count of 1 also shows that the bad file is
    // reported once for a push.
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.errors[0],
              "ERROR in procedure frmAttemptBoard: gLoad_Flag|Error number 481: Invalid picture");
    EXPECT_EQ(w->gsngFlag_Aspect(), 0);
    EXPECT_TRUE(w->mFlag.picFlag->gPicture().isNull());
    // The rest of the board is filled.
    EXPECT_EQ(text(w->lblTeamName), "Team A");
}

TEST_F(AttemptBoard, TheDesignLayoutAtScreenFactor1) {
    frmAttemptBoard* w = gStart_Detailed(1);
    struct Case {
        QWidget* control;
        QRectF r;
        double dFont;
    };
    // The numbers fit together: the name row ends at 1410 + 14670 = 16080, the full width, and the
    // initial clock starts at 5595 + 1500 = 7095, right below the clock. A moved label usually
    // needs its neighbour moved too.
    const Case cases[] = {
        {w->lblStartNumber, {0, 0, 1410, 1200}, 48},
        {w->lblAthleteName, {1410, 0, 14670, 1200}, 51.75},
        {w->lblWeight, {3300, 3705, 3600, 1400}, 63.75},
        {w->lblRef[2], {11020, 3000, 1800, 2200}, 48},
        {w->lblClock, {1800, 5595, 3500, 1500}, 72},
        {w->lblInitialClock, {1800, 7095, 3495, 300}, 14.25},
        {w->lblRecordTotal[1], {11985, 10215, 1995, 900}, 36},
        {w->lblNextWeight[2], {5500, 10350, 900, 600}, 24},
        {w->cmdMenu, {20, 20, 1600, 500}, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geo(c.control), c.r) << c.control->objectName().toStdString();
        EXPECT_DOUBLE_EQ(c.control->font().pointSizeF(), c.dFont) << c.control->objectName().toStdString();
    }
    EXPECT_EQ(text(w->lblWeightCategoryTitle), "Category");
    EXPECT_EQ(w->windowTitle(), "Attempt Board");
    EXPECT_TRUE(w->lblNextAthlete[0]->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(w->lblInitialClock->alignment() & Qt::AlignRight);
    EXPECT_FALSE(w->lblNextTitle->autoFillBackground());
    EXPECT_TRUE(w->lblTeamName->autoFillBackground());
}

TEST_F(AttemptBoard, ALargerScreenScalesTheBoardByItsSmallerRatio) {
    gSet_Screen_Size_Pixels(QSize(1920, 1080)); // 28800 x 16200 twips
    // The cast is unchecked, so 4 has to remain the number under which this board is created.
    auto* w = static_cast<frmAttemptBoard*>(gStart_Board(4, 1, false));
    // The height gives the smaller ratio, 16200 / 15700, or about 1.032. Both the layout and the
    // fonts use it: the clock's 72 points become about 74.3.
    const double f = 16200.0 / 15700.0;
    EXPECT_NEAR(w->gScaling().mlNominal_ScaleHeight, 10950 * f, 15);
    EXPECT_NEAR(w->lblClock->font().pointSizeF(), 72 * f, 0.01);
    // Both sides are too small this time and are raised to four tenths of the screen: 28800 * 0.4
    // = 11520 and 16200 * 0.4 = 6480.
    gSet_Outer_Twips(w, QSizeF(3000, 3000));
    QCoreApplication::processEvents();
    EXPECT_NEAR(gOuter_Twips(w).width(), 11520, 15);
    EXPECT_NEAR(gOuter_Twips(w).height(), 6480, 15);
}

TEST_F(AttemptBoard, TheDefaultColoursAndTheirFile) {
    frmAttemptBoard* w = gStart_Detailed(0);
    EXPECT_EQ(glBack_Color(w), 0x0);
    EXPECT_EQ(glBack_Color(w->lblSpacer), 0x404040);
    EXPECT_EQ(glBack_Color(w->lblClock), 0xFFFFFF);
    EXPECT_EQ(glText_Color(w->lblAthleteName), 0xFFFF);
    EXPECT_EQ(glText_Color(w->lblRecordTitle), 0x8080FF);
    EXPECT_EQ(glText_Color(w->lblNextWeight[1]), 0x50FF50);
    EXPECT_EQ(glText_Color(w->lblRecordLift[0]), 0x50FFFF);
    w->gWrite_Color_File();
    // The file has 15 lines, one for each colour in number order. The board's number, padded to
    // two digits, ends the file name, so boards do not share their colours.
    EXPECT_EQ(gsRead_Text(gsData_Folder + "/Colors_ATT_00.txt"),
              "&H0&\r\n&H404040&\r\n&HFFFFFF&\r\n&HFFFF&\r\n&HFFFF&\r\n&HFFFFFF&\r\n&HFFFFFF&\r\n"
              "&HFFFFFF&\r\n&HFFFFFF&\r\n&H0&\r\n&H8080FF&\r\n&HFFFFFF&\r\n&H50FF50&\r\n&HC0E0FF&\r\n"
              "&H50FFFF&\r\n");
}

TEST_F(AttemptBoard, AColourFileIsReadAtCreationEitherLineFormAlike) {
    // Colours 2 and 3 are the same value with and without the closing ampersand. The "&H1&" after
    // the empty line would show up as colour 5 or 6 if reading went on.
    gWrite_Text(gsData_Folder + "/Colors_ATT_01.txt",
                "&H102030&\r\n&H50FF50\r\n&H50FF50&\r\n&HFFFF\r\n\r\n&H1&\r\n");
    frmAttemptBoard* w = gStart_Detailed(1);
    EXPECT_EQ(w->glColor(1), 0x102030);
    EXPECT_EQ(w->glColor(2), 0x50FF50);
    EXPECT_EQ(w->glColor(3), 0x50FF50);
    EXPECT_EQ(w->glColor(4), 0xFFFF);
    EXPECT_EQ(w->glColor(5), 0xFFFF); // after the empty line: the defaults
    EXPECT_EQ(w->glColor(6), 0xFFFFFF);
    EXPECT_EQ(glBack_Color(w), 0x102030);
    EXPECT_EQ(glBack_Color(w->lblWeight), 0x50FF50);
    // A file whose first line is empty gives the defaults.
    gWrite_Text(gsData_Folder + "/Colors_ATT_02.txt", "\r\n&H102030&\r\n");
    // The good second line must not count either, so colour 1 is the default 0 and not 0x102030.
    EXPECT_EQ(gStart_Detailed(2)->glColor(1), 0x0);
}

TEST_F(AttemptBoard, TheTwelveColourItemsAndTheBackgroundsTheyShare) {
    frmAttemptBoard* w = gStart_Detailed(1);
    w->mActivate_ColorAdjust_Form();
    // The names start with an empty entry, so an item number can be used as the index directly and
    // Athlete is item 1, the one selected on opening.
    EXPECT_EQ(
        gsColor_Element_Names,
        (std::vector<std::string>{"", "Athlete", "Team", "Headers", "Attempt", "Weight", "Group", "Category",
                                  "Clock", "Next Athletes", "Next Attempts", "Record Names", "Records"}));
    EXPECT_EQ(giColor_Element, 1);
    EXPECT_EQ(glColor_Text, 0xFFFF);
    EXPECT_EQ(glColor_Background, 0x404040);
    EXPECT_EQ(gfrmColorAdjust().gOwner(), w);
    struct Case {
        int16_t iItem;
        int32_t lText, lBack;
    };
    // These items come from different colour pairs: 3, 10 and 12 stand on the window's background
    // and 8 on the clock's white. No colour has been changed yet, so the current values and the
    // defaults must agree.
    for (Case c :
         {Case{3, 0x8080FF, 0x0}, Case{8, 0x0, 0xFFFFFF}, Case{10, 0x50FF50, 0x0}, Case{12, 0x50FFFF, 0x0}}) {
        giColor_Element = c.iItem;
        w->gSelect_Control_for_Color_Adjustment();
        EXPECT_EQ(glColor_Text, c.lText) << c.iItem;
        EXPECT_EQ(glColor_Background, c.lBack) << c.iItem;
        EXPECT_EQ(glColor_Text_Default, c.lText) << c.iItem;
        EXPECT_EQ(glColor_Background_Default, c.lBack) << c.iItem;
    }
    // A new background for "Team" is the background of all eight labels of colour 2.
    giColor_Element = 2;
    // Selecting first loads Team's own text colour, so the update that follows changes only the
    // background.
    w->gSelect_Control_for_Color_Adjustment();
    glColor_Background = 0x203040;
    w->gUpdate_Control_Color();
    for (QLabel* l : {w->lblStartNumber, w->lblAthleteName, w->lblSpacer, w->lblTeamName, w->lblAttempt,
                      w->lblWeight, w->lblAgeGroup, w->lblWeightCategory})
        EXPECT_EQ(glBack_Color(l), 0x203040) << l->objectName().toStdString();
    // One for "Next Athletes" is the window's.
    giColor_Element = 9;
    w->gSelect_Control_for_Color_Adjustment();
    glColor_Background = 0x300000;
    glColor_Text = 0x00EE00;
    w->gUpdate_Control_Color();
    EXPECT_EQ(glBack_Color(w), 0x300000);
    EXPECT_EQ(glText_Color(w->lblNextAthlete[2]), 0x00EE00);
    // An item outside the list changes nothing and still applies the colours.
    giColor_Element = 13;
    glColor_Text = 0x111111;
    w->gUpdate_Control_Color();
    EXPECT_EQ(glText_Color(w->lblNextAthlete[2]), 0x00EE00);
}

TEST_F(AttemptBoard, APrimaryBoardInItsFullLook) {
    gWrite_Jpeg("POL.jpg", 60, 40, Qt::red);
    frmAttemptBoard* w = gStart_Detailed(0);
    // The athlete gets a nation code with a matching file, so the picture shows a real flag next
    // to a full list of three followers.
    AthleteRecord a = gAthlete(27, "NOWAK Piotr");
    a.sNation = "POL";
    gSet_Group({a, gAthlete(3, "SILVA Rui"), gAthlete(14, "TANAKA Ken"), gAthlete(5, "MEYER Jo")}, 2);
    gCopy_Current_to_Display(0, true);
    // The lamps read white, white, red. They are set after the push, so the picture shows a
    // decision over the athlete's data.
    giReferee_Decision = {1, 1, 2};
    gbDecision_Lights_On = true;
    gUpdate_My_Decision_Displays();
    // Banner 16 appears in the major stack, which is the part checked below, while the flag has to
    // remain visible with it.
    w->gMsg_Update_Display(16, "", false);
    gSave_Picture(w, "frmAttemptBoard_full");
    EXPECT_TRUE(w->mBanners.fraMsgMajor->isVisibleTo(w));
    EXPECT_TRUE(w->mFlag.picFlag->isVisibleTo(w));
}

} // namespace
} // namespace ty
