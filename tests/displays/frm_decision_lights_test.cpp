/*
 * Checks the three red and three white lamps of the decision lights window, the option to number
 * them and the file that keeps this option. A decision travels through giReferee_Decision and
 * gbDecision_Lights_On: a test, a timer routine or a master's message changes them, and an update
 * then shows or hides the lamps. The helper lit reads the result back as a short text. The option
 * is held per window and stored per slot, so a board started later in the same slot finds it
 * again, unless the operator closed the one before.
 */
#include "displays/frm_decision_lights.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

#include "displays/referee_numbers_file.h"
#include "engine/engine_state.h"
#include "network/client_dispatcher.h"
#include "platform/colors.h"
#include "platform/twips.h"
#include "shell/board_roles.h"
#include "shell/display_push.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "small_display_fixture.h"

namespace ty {
namespace {

class DecisionLights : public test::SmallDisplayTest {
protected:
    // 9 is the task number of this board. The first extra board lands in slot 1 and a second one
    // in slot 2.
    frmLights* start_extra() { return gStart<frmLights>(9, true); }
    frmLights* start_primary() { return gStart<frmLights>(9, false); }
    std::string file(int iSlot) const {
        return gsFolder() + "/Colors_DLB_0" + std::to_string(iSlot) + ".txt";
    }

    // The lit lamps, as "W1 R2" (white or red, referee number); "-" when all are dark.
    static std::string lit(const frmLights* w) {
        std::string s;
        for (size_t i = 0; i < 3; ++i) {
            // The two colours are tested apart, so a referee with both lamps lit gives W1 R1 and
            // fails the comparison instead of passing for one of them.
            if (w->lblWhite[i]->isVisible())
                s += (s.empty() ? "W" : " W") + std::to_string(i + 1);
            if (w->lblRed[i]->isVisible())
                s += (s.empty() ? "R" : " R") + std::to_string(i + 1);
        }
        return s.empty() ? "-" : s;
    }
};

TEST_F(DecisionLights, EveryCombinationOfDecisionsWithTheLightsOnAndOff) {
    gBe_Master();
    frmLights* w = start_extra();
    ASSERT_NE(w, nullptr);
    // Four values for three referees make 64 combinations. 0 and 3 leave a referee's lamps dark:
    // {1, 3, 2} must read W1 R3.
    for (int16_t a = 0; a <= 3; ++a)
        for (int16_t b = 0; b <= 3; ++b)
            for (int16_t c = 0; c <= 3; ++c) {
                giReferee_Decision = {a, b, c};
                std::string expected;
                const int16_t d[3] = {a, b, c};
                for (int i = 0; i < 3; ++i)
                    if (d[i] == 1 || d[i] == 2)
                        expected += (expected.empty() ? "" : " ") + std::string(d[i] == 1 ? "W" : "R") +
                                    std::to_string(i + 1);
                gbDecision_Lights_On = true;
                gUpdate_My_Decision_Displays();
                EXPECT_EQ(lit(w), expected.empty() ? "-" : expected) << a << b << c;
                // With the lights off nothing shows, whatever is stored.
                gbDecision_Lights_On = false;
                gUpdate_My_Decision_Displays();
                EXPECT_EQ(lit(w), "-") << a << b << c;
            }
}

TEST_F(DecisionLights, TheMastersDecisionLightsComeOnAfterTheDelayAndGoOffSevenSecondsLater) {
    gBe_Master();
    frmLights* w = start_extra();
    // The timer routines reach the displays through this service entry, so it must lead to the
    // real push for the window to change.
    gServices.gUpdate_My_Decision_Displays = [] { gUpdate_My_Decision_Displays(); };
    giReferee_Decision = {1, 2, 1};
    frmTimers& t = gfrmTimers();
    // The timer routines are called directly and the seven seconds are only read from the
    // interval, so the test does not wait for them.
    t.tmrReferee_Decision_Delay_Timer();
    EXPECT_TRUE(gbDecision_Lights_On);
    EXPECT_EQ(lit(w), "W1 R2 W3");
    EXPECT_TRUE(t.tmrDecision_Lights_On->isActive());
    EXPECT_EQ(t.tmrDecision_Lights_On->interval(), 7000);
    gSave_Picture(w, "decision_lights_on");
    t.tmrDecision_Lights_On_Timer();
    EXPECT_FALSE(gbDecision_Lights_On);
    // Going off also clears the stored decisions, so switching the lights on again would not bring
    // the old ones back.
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{0, 0, 0}));
    EXPECT_EQ(lit(w), "-");
}

TEST_F(DecisionLights, AClientFollowsTheMastersDecisionMessages) {
    frmLights* w = start_primary();
    // The connection is only declared here; the messages are handed straight to the dispatcher.
    gbTLY_Connected = true;
    // Three decisions in the order of the referees, parted by colons: 2:1:2 lights red, white and
    // red.
    std::string sData = "2:1:2";
    mProcess_Item_from_TLY("[RBU]", sData);
    EXPECT_EQ(lit(w), "R1 W2 R3");
    // One decision missing: the lights stay off.
    sData = "2:0:2";
    // In a message one 0 darkens the whole board, whereas a 0 put directly into giReferee_Decision
    // with the lights on darkens only its own referee's lamps.
    mProcess_Item_from_TLY("[RBU]", sData);
    EXPECT_EQ(lit(w), "-");
    sData = "1:1:1";
    mProcess_Item_from_TLY("[RBU]", sData);
    EXPECT_EQ(lit(w), "W1 W2 W3");
    // The master's "all clear" seven seconds later.
    sData = "0:0:0";
    mProcess_Item_from_TLY("[RBU]", sData);
    EXPECT_EQ(lit(w), "-");
}

TEST_F(DecisionLights, TheLampsTileTheWindowAtAnyShape) {
    gBe_Master();
    frmLights* w = start_extra();
    for (QSizeF size : {QSizeF(20000, 9000), QSizeF(12000, 14000)}) {
        gSet_Inner_Twips(w, size);
        // The size is read back because a window can only take whole pixels of 15 twips, and the
        // checks below allow no more than 2.
        const QSizeF inner = gInner_Twips(w);
        const double sx = inner.width() / w->gScaling().mlNominal_ScaleWidth;
        const double sy = inner.height() / w->gScaling().mlNominal_ScaleHeight;
        const QRectF red3 = gTwips_Geometry(w->lblRed[2]);
        const QRectF white1 = gTwips_Geometry(w->lblWhite[0]);
        EXPECT_NEAR(red3.left() + red3.width(), inner.width(), 2);
        EXPECT_NEAR(white1.top() + white1.height(), inner.height(), 2);
        // The white row starts at 5490 and the third column at 10680 in design units. Each is
        // scaled by the factor of its own direction, which is what keeps the last row and column
        // flush with the window's edges.
        EXPECT_NEAR(white1.top(), 5490 * sy, 2);
        EXPECT_NEAR(red3.left(), 10680 * sx, 2);
        // Only the font uses the smaller factor for both directions, so that a digit fits the
        // lamp's narrower side.
        EXPECT_NEAR(w->lblRed[0]->font().pointSizeF(), 120 * std::min(sx, sy), 0.5);
    }
    // 3000 twips lie below the minimum of four tenths of the screen, so the window ends up at
    // 10080 by 6300 twips.
    gSet_Outer_Twips(w, QSizeF(3000, 3000));
    EXPECT_NEAR(gOuter_Twips(w).width(), 1680 * 15 * 0.4, 15);
    EXPECT_NEAR(gOuter_Twips(w).height(), 1050 * 15 * 0.4, 15);
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(DecisionLights, RefereeNumbersShowOnlyOnLitLamps) {
    gBe_Master();
    frmLights* w = start_extra();
    EXPECT_FALSE(w->gbReferee_Numbers_Shown());
    w->gExecute_Menu_Selection("Show Referee Numbers");
    EXPECT_TRUE(w->gbReferee_Numbers_Shown());
    // The numbers are set on the dark lamps too, so lighting a lamp later needs no change of its
    // text.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(w->lblRed[i]->text(), QString::number(i + 1));
        EXPECT_EQ(w->lblWhite[i]->text(), QString::number(i + 1));
    }
    EXPECT_EQ(lit(w), "-");
    giReferee_Decision = {2, 1, 2};
    gbDecision_Lights_On = true;
    w->gUpdate_Referee_Decision_Lights();
    EXPECT_TRUE(w->lblWhite[1]->isVisible());
    EXPECT_EQ(w->lblWhite[1]->text(), "2");
    EXPECT_EQ(glBack_Color(w->lblRed[0]), 0x0000FF);
    gSave_Picture(w, "decision_lights_numbers");
    // The menu choice alone has written the file; the test did not call gWrite_Color_File.
    EXPECT_EQ(gsRead_File(file(1)), " 1 \r\n");
    w->gExecute_Menu_Selection("Hide Referee Numbers");
    EXPECT_EQ(w->lblWhite[1]->text(), "");
    EXPECT_EQ(gsRead_File(file(1)), " 0 \r\n");
}

TEST_F(DecisionLights, TheOptionOfTheColourFile) {
    gBe_Master();
    // A file the board cannot have written (anything but one line of 1 or 0, blanks allowed) is
    // told, kept aside and not taken; one only cut short is told and taken.
    struct Case {
        const char* sFile;
        bool bShown;
        bool bTold;
    };
    // No file at all is not told, but an empty one is. 1 without a line end counts as cut short:
    // it is taken and told. A second line after a sound first one is ignored without a message.
    const Case cases[] = {{nullptr, false, false},
                          {" 1 \r\n", true, false},
                          {"1", true, true},
                          {"7\r\n", false, true},
                          {" 0 \r\n", false, false},
                          {"\r\n", false, true},
                          {"abc\r\n", false, true},
                          {"", false, true},
                          {" 0 \r\n1\r\n", false, false},
                          {"-2\r\n", false, true},
                          {"  3.5 kg\r\n", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sFile ? c.sFile : "(no file)");
        std::remove(file(1).c_str());
        // Messages pile up over the passes, so the list is emptied to count only those of this
        // case.
        fake.errors.clear();
        if (c.sFile)
            gWrite_File(file(1), c.sFile);
        frmLights* w = start_extra();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->gbReferee_Numbers_Shown(), c.bShown);
        // This must be an ASSERT: the check below reads errors[0] and may not be reached with an
        // empty list.
        ASSERT_EQ(fake.errors.size(), c.bTold ? 1u : 0u);
        if (c.bTold) {
            EXPECT_NE(fake.errors[0].find("|Color File Name: " + file(1) + "\nThe file is damaged: "),
                      std::string::npos)
                << fake.errors[0];
        }
        // Frees slot 1, so that the next board starts there and reads the file of the next case.
        gStop_Decision_Lights_Board(1);
        gProcess_Deletes();
    }
    // The line is built without its line end; carriage return and line feed are added when the
    // file is written.
    EXPECT_EQ(gsReferee_Numbers_Line(true), " 1 ");
    EXPECT_FALSE(gbReferee_Numbers_On(" 0 "));
}

TEST_F(DecisionLights, EachSlotKeepsItsOwnOptionAndTheCloseBoxDeletesIt) {
    gBe_Master();
    frmLights* first = start_extra();
    frmLights* second = start_extra();
    ASSERT_EQ(second->giTask_Slot(), 2);
    // The option goes on in slot 2 alone, so the two files must differ afterwards.
    second->gExecute_Menu_Selection("Show Referee Numbers");
    first->gWrite_Color_File();
    EXPECT_EQ(gsRead_File(file(1)), " 0 \r\n");
    EXPECT_EQ(gsRead_File(file(2)), " 1 \r\n");
    // Ended by the shell: the file stays, and the next board in that slot takes the option.
    second->gDeactivate();
    gProcess_Deletes();
    EXPECT_TRUE(gbExists(file(2)));
    // Slot 1 is still taken, so this board lands in slot 2 and finds the file left there.
    frmLights* again = start_extra();
    ASSERT_EQ(again->giTask_Slot(), 2);
    EXPECT_TRUE(again->gbReferee_Numbers_Shown());
    // Closed by the operator: the file goes.
    again->close();
    gProcess_Deletes();
    EXPECT_FALSE(gbExists(file(2)));
    EXPECT_EQ(giTask_Numbers[2], -1);
    EXPECT_TRUE(gbExists(file(1)));
}

TEST_F(DecisionLights, PrimaryBoardLoadsNoDeviceWindowAndMakesNoOfferAndItsCloseDeletesTheFile) {
    frmLights* w = start_primary();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Decision Lights");
    EXPECT_TRUE(w->isMaximized());
    EXPECT_EQ(steps, (std::vector<std::string>{"gCLIENT_Begin_Network_Operation", "gCLIENT_Transmit_ID"}));
    EXPECT_TRUE(w->mBanners.lblMsgMajor[0]->isVisibleTo(w));
    EXPECT_EQ(glBack_Color(w), 0x000000);
    // Choosing the option writes the file of slot 0, so the close below has something to delete.
    w->gExecute_Menu_Selection("Show Referee Numbers");
    w->close();
    gProcess_Deletes();
    EXPECT_EQ(giTask_Numbers[0], -1);
    EXPECT_FALSE(gbExists(file(0)));
}

TEST_F(DecisionLights, AFailedWriteIsReportedUnderTheWindowsOwnName) {
    gBe_Master();
    frmLights* w = start_extra();
    // The folder does not exist, so the file cannot be opened for writing. The next SetUp points
    // this global to a folder of its own again.
    gsData_Folder = gsFolder() + "/no such folder";
    w->gWrite_Color_File();
    ASSERT_EQ(fake.errors.size(), 1u);
    // A bar splits the report: the procedure stands before it, the details with the full path
    // after it.
    EXPECT_EQ(fake.errors[0].substr(0, fake.errors[0].find('|')),
              "ERROR in procedure 'frmlights: gWrite_Color_File'");
    EXPECT_NE(fake.errors[0].find("Color File Name: " + gsData_Folder + "/Colors_DLB_01.txt"),
              std::string::npos);
}

TEST_F(DecisionLights, MenuBySlot) {
    frmLights* w = start_primary();
    w->cmdMenu_Click();
    EXPECT_EQ(gfrmMenu().windowTitle(), "Decision Lights Menu");
    const std::vector<std::string> primary{"View Network Status",  "View USB Devices",
                                           "Launch Task Window",   "Show Referee Numbers",
                                           "Remove Window Border", "Set Flag Folder"};
    EXPECT_EQ(gsMenu_Captions(), primary);
    frmLights* extra = start_extra();
    start_extra();
    // Only the primary board's option changes: its own menu now offers Hide, while the extra
    // board's menu further down still offers Show.
    w->gExecute_Menu_Selection("Show Referee Numbers");
    w->cmdMenu_Click();
    const std::vector<std::string> full{"View Network Status", "View USB Devices", "Hide Referee Numbers",
                                        "Remove Window Border", "Set Flag Folder"};
    EXPECT_EQ(gsMenu_Captions(), full);
    extra->cmdMenu_Click();
    const std::vector<std::string> slot1{"Change to New Task", "Show Referee Numbers",
                                         "Remove Window Border"};
    EXPECT_EQ(gsMenu_Captions(), slot1);
    extra->gExecute_Menu_Selection("Change to New Task");
    const std::vector<std::string> change = gsMenu_Captions();
    EXPECT_EQ(std::count(change.begin(), change.end(), "Decision Lights Board"), 0);
    // The slot goes on with another task, so both tables change together: the number to 11 and the
    // code to WEB.
    extra->gExecute_Menu_Selection("Broadcast Board");
    gProcess_Deletes();
    EXPECT_EQ(giTask_Numbers[1], 11);
    EXPECT_EQ(gsTask_Codes[1], "WEB");
}

TEST_F(DecisionLights, OnlyTheFirstRedLampBringsTheMenuButtonUp) {
    gBe_Master();
    frmLights* w = start_extra();
    giReferee_Decision = {2, 2, 2};
    gbDecision_Lights_On = true;
    w->gUpdate_Referee_Decision_Lights();
    auto move_over = [](QWidget* lamp, QPointF at) {
        QMouseEvent e(QEvent::MouseMove, at, lamp->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(lamp, &e);
    };
    // The points are pixels counted from the lamp's own corner. Close to that corner the button
    // comes up, and at 300, 300 it goes again.
    move_over(w->lblRed[0], QPointF(3, 3));
    EXPECT_TRUE(w->cmdMenu->isVisible());
    // Over the second red lamp: neither shown nor hidden.
    move_over(w->lblRed[1], QPointF(3, 3));
    EXPECT_TRUE(w->cmdMenu->isVisible());
    move_over(w->lblRed[0], QPointF(300, 300));
    EXPECT_FALSE(w->cmdMenu->isVisible());
    move_over(w->lblRed[1], QPointF(3, 3));
    EXPECT_FALSE(w->cmdMenu->isVisible());
    // With the lamps dark the window itself takes the pointer.
    gbDecision_Lights_On = false;
    w->gUpdate_Referee_Decision_Lights();
    // The window's handler is called directly here, with no event sent to a lamp.
    w->Form_MouseMove(100, 100);
    EXPECT_TRUE(w->cmdMenu->isVisible());
}

} // namespace
} // namespace ty
