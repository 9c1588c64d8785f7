// A demonstration group run to its end from the master's buttons, as a newcomer would run it.

#include <QTest>
#include <filesystem>

#include "console/athlete_grid_texts.h"
#include "console_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "shell/task_slots.h"

namespace ty {
namespace {

// Drives the master window through a demonstration group: each test starts it with
// gStart_Master(true), works the real lift buttons and reads the outcome from the grid cells,
// gCURRENT and giCompetition_Status. A press records the lift for the athlete in the first athlete
// row, sorts the group again and hides both lift buttons. They come back when the timer handler
// runs, so the tests call tmrButton_Disable_Timer() themselves instead of waiting two seconds. A
// second press without that call would find the buttons hidden.
class DemoRun : public test::ConsoleTest {};

// Stops one row short of rowCount(), because the grid has a row below the athletes. With 12 rows
// and seven athletes it reads rows 4 to 10 and leaves out row 11.
std::vector<std::string> mColumn(const frmTallyMaster* m, int iCol) {
    std::vector<std::string> texts;
    for (int r = kTLY_First_Athlete_Row; r < m->grdSession->rowCount() - 1; ++r)
        texts.push_back(m->grdSession->item(r, iCol)->text().toStdString());
    return texts;
}

TEST_F(DemoRun, StartsWithTheDemonstrationGroupInLiftOrder) {
    frmTallyMaster* m = gStart_Master(true);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(giCompetition_Status, 1);
    // Seven athletes plus five fixed rows: four above the first athlete and one below the last.
    EXPECT_EQ(m->grdSession->rowCount(), 7 + 5);
    EXPECT_EQ(mColumn(m, 1), (std::vector<std::string>{"4", "6", "2", "7", "1", "3", "5"}));
    // The lightest requested weight lifts first. Start numbers 1 and 3 share 198 kg, so this order
    // also pins how that tie is resolved.
    EXPECT_EQ(mColumn(m, 8), (std::vector<std::string>{"185", "193", "195", "197", "198", "198", "200"}));
    EXPECT_EQ(m->grdSession->item(4, 2)->text(), "ZABLOTNIC Dorek");
    EXPECT_EQ(m->grdSession->item(2, 11)->text(), "2nd");
    EXPECT_EQ(m->grdSession->item(1, 11)->text(), "Snatch");
    EXPECT_EQ(m->windowTitle(), "   Session: 99   Platform: ");
    EXPECT_FALSE(m->cmdGoodLift->isHidden());
    EXPECT_FALSE(m->cmdNoLift->isHidden());
    EXPECT_FALSE(m->cmdMenu->isHidden());
    gSave_Picture(m, "frmTallyMaster_demo_1680x1050");
}

TEST_F(DemoRun, AClickRecordsTheLiftLocksTheButtonsAndRefillsTheGrid) {
    frmTallyMaster* m = gStart_Master(true);
    ASSERT_NE(m, nullptr);
    // Forgets the calls recorded while the window started, so the transmit check further down can
    // be met only by the click.
    fake.clear();
    QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);

    // Start number 4 made 185 kg: the result is his, the group is sorted again.
    EXPECT_EQ(gCURRENT[static_cast<size_t>(giCurrent_Row_Number(4))].sngSN_Result_1, 185);
    EXPECT_EQ(giCompetition_Status, 2);
    // His next attempt, 186 kg, is still the lightest: he stays up.
    EXPECT_EQ(mColumn(m, 1)[0], "4");
    EXPECT_EQ(mColumn(m, 8)[0], "186");
    EXPECT_EQ(mColumn(m, 9)[0], "2");
    // The row is looked up by start number because the sort after a lift may move an athlete. The
    // -1 makes the assertion below stop the test before item() is asked for a row that does not
    // exist.
    int iRow_of_4 = -1;
    for (int r = kTLY_First_Athlete_Row; r < m->grdSession->rowCount(); ++r)
        if (m->grdSession->item(r, 1)->text() == "4")
            iRow_of_4 = r;
    ASSERT_GT(iRow_of_4, 0);
    EXPECT_EQ(m->grdSession->item(iRow_of_4, 10)->text(), "185");
    EXPECT_EQ(glColor_Value(m->grdSession->item(iRow_of_4, 10)->background().color()), 0xFFFFFF);
    EXPECT_EQ(glColor_Value(m->grdSession->item(iRow_of_4, 10)->foreground().color()), 1);
    // The last lifter's row is highlighted in its first nine columns.
    EXPECT_EQ(glColor_Value(m->grdSession->item(iRow_of_4, 2)->background().color()), 0x606060);
    EXPECT_TRUE(fake.called("gTLY_Transmit_Update_to_MAR"));

    // Two seconds of lock-out, then the buttons come back.
    EXPECT_FALSE(m->gbLift_Buttons_Unlocked());
    EXPECT_TRUE(m->tmrButton_Disable->isActive());
    EXPECT_EQ(m->tmrButton_Disable->interval(), 2000);
    EXPECT_TRUE(m->cmdGoodLift->isHidden());
    EXPECT_TRUE(m->cmdNoLift->isHidden());
    // Runs the timer's handler directly in place of the 2000 ms wait. It has to stop the timer as
    // well as show the buttons.
    m->tmrButton_Disable_Timer();
    EXPECT_FALSE(m->tmrButton_Disable->isActive());
    EXPECT_FALSE(m->cmdGoodLift->isHidden());
    EXPECT_FALSE(m->cmdNoLift->isHidden());
}

TEST_F(DemoRun, NoLiftShowsTheMissedWeightInTheNoLiftColours) {
    frmTallyMaster* m = gStart_Master(true);
    ASSERT_NE(m, nullptr);
    QTest::mouseClick(m->cmdNoLift, Qt::LeftButton);
    const AthleteRecord& a = gCURRENT[static_cast<size_t>(giCurrent_Row_Number(4))];
    // A miss is stored as the negative weight: -185 is a failed 185 kg, which keeps it apart from
    // both a good lift and the 0 of an attempt not yet taken.
    EXPECT_EQ(a.sngSN_Result_1, -185);
    for (int r = kTLY_First_Athlete_Row; r < m->grdSession->rowCount(); ++r)
        if (m->grdSession->item(r, 1)->text() == "4") {
            EXPECT_EQ(m->grdSession->item(r, 10)->text(), "-185");
            EXPECT_EQ(glColor_Value(m->grdSession->item(r, 10)->background().color()), 0x0000FF);
        }
}

TEST_F(DemoRun, TheButtonsRunTheGroupToItsEnd) {
    frmTallyMaster* m = gStart_Master(true);
    ASSERT_NE(m, nullptr);
    int iClicks = 0;
    bool bSaw_Clean_Titles = false;
    // The limit of 60 lies above the 42 clicks a full group needs, so a group that never reaches
    // status 6 fails the checks below instead of looping for ever.
    while (giCompetition_Status != 6 && iClicks < 60) {
        // Clicks 2, 5, 8 and so on are misses, so the run mixes 28 good lifts with 14 failed ones.
        QPushButton* button = (iClicks % 3 == 2) ? m->cmdNoLift : m->cmdGoodLift;
        ASSERT_FALSE(button->isHidden()) << "click " << iClicks << ", status " << giCompetition_Status;
        QTest::mouseClick(button, Qt::LeftButton);
        // This also runs after the last click, so the hidden buttons checked below prove that the
        // handler does not bring them back once the status is 6.
        m->tmrButton_Disable_Timer();
        if (m->grdSession->item(1, 11)->text() == "Cl & Jk")
            bSaw_Clean_Titles = true;
        ++iClicks;
    }
    // Seven athletes, three snatches and three clean and jerks each.
    EXPECT_EQ(giCompetition_Status, 6);
    EXPECT_EQ(iClicks, 42);
    EXPECT_TRUE(bSaw_Clean_Titles);
    EXPECT_TRUE(m->cmdGoodLift->isHidden());
    EXPECT_TRUE(m->cmdNoLift->isHidden());
    EXPECT_FALSE(m->cmdChallenge->isHidden());
    EXPECT_EQ(m->cmd3Function->text(), "Awards");
    EXPECT_FALSE(m->cmd3Function->isHidden()); // the group is group "A"
    for (const AthleteRecord& a : gCURRENT)
        EXPECT_NE(a.sngCJ_Result_3, 0) << a.iStart_Number;
    // Every row shows its results and its total.
    for (int r = kTLY_First_Athlete_Row; r < kTLY_First_Athlete_Row + 7; ++r)
        EXPECT_FALSE(m->grdSession->item(r, 14)->text().isEmpty()) << r;
    gSave_Picture(m, "frmTallyMaster_demo_complete");

    // Demonstration mode wrote no session file.
    for (const auto& entry : std::filesystem::directory_iterator(gsFolder())) {
        // rfind() with position 0 can match only at the start of the name, so a result other than
        // 0 means the name does not begin with "SESS".
        const std::string sName = entry.path().filename().string();
        EXPECT_TRUE(sName.rfind("SESS", 0) != 0 && sName != "CURRENT_D.txt") << sName;
    }
}

} // namespace
} // namespace ty
