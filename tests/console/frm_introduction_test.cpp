// The athlete introduction list: rows in start-number order, the title, the window's height by
// the number of rows, Enter stepping through the rows with the green highlight, and names that
// cannot be edited.

#include <QApplication>
#include <QTest>

#include "cards/card_access.h"
#include "console/frm_introduction.h"
#include "console_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/twips.h"

namespace ty {
namespace {

// Fills gCURRENT in lift order, activates the introduction window and checks that its parallel
// lists lblStart, txtAthlete and lblTeam hold one row per athlete, sorted by start number. The
// rows are built by gActivate(), so a test sets up the group first and activates again after
// changing it. Hiding the window keeps its rows and height, while closing it goes back to a single
// row. The focus tests also need the window to be active before they send keys.
class Introduction : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        giSession_Number = 3;
        gsSession_Platform.assign(1, 'A'); // not = "A", of which GCC 12 wrongly warns here (-Wrestrict)
    }
    // The group in lift order as given by its start numbers.
    static void mGroup(std::initializer_list<int> starts) {
        // Replaces the whole group and sets the separate athlete count to match. The names and
        // teams contain the start number, so a row whose columns come from different athletes is
        // noticed.
        gCURRENT.clear();
        for (int s : starts) {
            AthleteRecord a = test::gAthlete(static_cast<int16_t>(s), "NAME" + std::to_string(s), 100, 120);
            a.sTeam = "Team " + std::to_string(s);
            gCURRENT.push_back(a);
        }
        giAthlete_Count = static_cast<int16_t>(gCURRENT.size());
    }
    static std::vector<std::string> mTexts(const std::vector<QLabel*>& labels) {
        std::vector<std::string> texts;
        for (const QLabel* l : labels)
            texts.push_back(l->text().toStdString());
        return texts;
    }
    static double mInner_Height(const QWidget* w) { return gInner_Twips(w).height(); }
};

TEST_F(Introduction, RowsComeInStartNumberOrder) {
    mGroup({3, 1, 4, 2});
    frmIntroduction& f = gfrmIntroduction();
    f.gActivate();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), "Athlete Introduction");
    EXPECT_EQ(f.lblFormTitle->text(), "Session 3  /  Platform A  Athlete Introducction");
    // The group was given as 3, 1, 4, 2, so this order comes from the window's own sorting.
    EXPECT_EQ(mTexts(f.lblStart), (std::vector<std::string>{"1", "2", "3", "4"}));
    ASSERT_EQ(f.txtAthlete.size(), 4u);
    EXPECT_EQ(f.txtAthlete[0]->text(), "NAME1 Given");
    EXPECT_EQ(f.txtAthlete[3]->text(), "NAME4 Given");
    EXPECT_EQ(mTexts(f.lblTeam), (std::vector<std::string>{"Team 1", "Team 2", "Team 3", "Team 4"}));
    // Each row one row step (the title's height) below the one before.
    for (size_t k = 1; k < 4; ++k) {
        EXPECT_NEAR(gTwips_Geometry(f.lblStart[k]).top() - gTwips_Geometry(f.lblStart[k - 1]).top(),
                    f.gdRow_Step(), 1);
        EXPECT_NEAR(gTwips_Geometry(f.txtAthlete[k]).top() - gTwips_Geometry(f.txtAthlete[k - 1]).top(),
                    f.gdRow_Step(), 1);
    }
    EXPECT_EQ(glBack_Color(&f), 0xFF0000);
    EXPECT_EQ(glBack_Color(f.lblTeam[1]), 0xFFFFFF);
    EXPECT_EQ(glText_Color(f.lblTeam[3]), 0x000000);
    EXPECT_EQ(glText_Color(f.lblStart[3]), 0xFFFFFF);
    gSave_Picture(&f, "frmIntroduction_four");
}

TEST_F(Introduction, GapsInTheStartNumbersLeaveNoAthleteOut) {
    // Three athletes with numbers up to 12: counting from 1 to the size of the group would find
    // none of them. Row 2 has to hold number 12.
    mGroup({12, 5, 7});
    frmIntroduction& f = gfrmIntroduction();
    f.gActivate();
    EXPECT_EQ(mTexts(f.lblStart), (std::vector<std::string>{"5", "7", "12"}));
    EXPECT_EQ(f.txtAthlete[2]->text(), "NAME12 Given");
    EXPECT_TRUE(fake.errors.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Introduction, AGroupOfOneOpensNothingAndLeavesAnOpenListAlone) {
    mGroup({1});
    frmIntroduction& f = gfrmIntroduction();
    f.gActivate();
    EXPECT_FALSE(f.isVisible());

    mGroup({2, 1, 3});
    f.gActivate();
    // The group shrinks to one while three rows are on show. Activating now changes nothing, so
    // the rows of the earlier group remain.
    mGroup({1});
    f.gActivate();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(mTexts(f.lblStart), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(Introduction, TheWindowGrowsOneRowStepARowAndOpensAgainAlike) {
    frmIntroduction& f = gfrmIntroduction();
    // Measured before the first activation, when the window has its single starting row. The
    // heights below build on this value.
    const double dOne_Row = mInner_Height(&f);
    mGroup({1, 2, 3, 4});
    f.gActivate();
    const double dFour = mInner_Height(&f);
    // Four athletes add three steps, as the first row is already part of the base height. The
    // tolerance is in twips and leaves room for rounding to whole pixels.
    EXPECT_NEAR(dFour, dOne_Row + 3 * f.gdRow_Step(), 30);
    // Activating a window that is already open must not add the row heights a second time.
    f.gActivate();
    EXPECT_NEAR(mInner_Height(&f), dFour, 1);
    f.hide();
    f.gActivate();
    EXPECT_NEAR(mInner_Height(&f), dFour, 1);
    // Unlike hide(), close() drops the extra rows and their height. The window object survives it
    // and is activated again below.
    f.close();
    EXPECT_EQ(f.lblStart.size(), 1u);
    EXPECT_NEAR(mInner_Height(&f), dOne_Row, 1);

    gCURRENT.clear();
    // Added from 50 down to 1, so the sorting has to reverse the list. giAthlete_Count still says
    // 4 from mGroup(), which shows that the number of rows follows gCURRENT itself.
    for (int s = 50; s >= 1; --s)
        gCURRENT.push_back(test::gAthlete(static_cast<int16_t>(s), "N", 100, 120));
    f.gActivate();
    EXPECT_EQ(f.lblStart.size(), 50u);
    EXPECT_NEAR(mInner_Height(&f), dOne_Row + 49 * f.gdRow_Step(), 30);
    EXPECT_EQ(f.lblStart[49]->text(), "50");
}

TEST_F(Introduction, EnterStepsThroughTheRowsWithTheGreenHighlight) {
    mGroup({1, 2, 3});
    frmIntroduction& f = gfrmIntroduction();
    f.gActivate();
    f.activateWindow();
    // Without an active window setFocus() gives no keyboard focus, and the checks on focus and
    // highlight would fail for that reason alone.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.txtAthlete[0]->setFocus();
    EXPECT_TRUE(f.txtAthlete[0]->hasFocus());
    EXPECT_EQ(glBack_Color(f.txtAthlete[0]), 0x00FF00);
    // The highlight covers the team label too, although only the name field can take the focus.
    EXPECT_EQ(glBack_Color(f.lblTeam[0]), 0x00FF00);
    EXPECT_EQ(glBack_Color(f.txtAthlete[1]), 0xFFFFFF);

    QTest::keyClick(f.txtAthlete[0], Qt::Key_Return);
    EXPECT_TRUE(f.txtAthlete[1]->hasFocus());
    EXPECT_EQ(glBack_Color(f.txtAthlete[0]), 0xFFFFFF);
    EXPECT_EQ(glBack_Color(f.lblTeam[0]), 0xFFFFFF);
    EXPECT_EQ(glBack_Color(f.lblTeam[1]), 0x00FF00);
    gSave_Picture(&f, "frmIntroduction_second_row");
    // Key_Enter is the key on the number pad and Key_Return the main one. Both have to step to the
    // next row.
    QTest::keyClick(f.txtAthlete[1], Qt::Key_Enter);
    EXPECT_TRUE(f.txtAthlete[2]->hasFocus());
    QTest::keyClick(f.txtAthlete[2], Qt::Key_Return);
    // From the last row the step wraps round to the first.
    EXPECT_TRUE(f.txtAthlete[0]->hasFocus());
    EXPECT_EQ(f.txtAthlete[0]->text(), "NAME1 Given");
}

TEST_F(Introduction, ANameCannotBeEdited) {
    mGroup({2, 1});
    frmIntroduction& f = gfrmIntroduction();
    f.gActivate();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.txtAthlete[1]->setFocus();
    QTest::keyClicks(f.txtAthlete[1], "xyz");
    QTest::keyClick(f.txtAthlete[1], Qt::Key_Backspace);
    EXPECT_EQ(f.txtAthlete[1]->text(), "NAME2 Given");
    // setText() works even on a read-only field, so the window itself has to put the name back.
    f.txtAthlete[0]->setText("pasted");
    EXPECT_EQ(f.txtAthlete[0]->text(), "NAME1 Given");
}

TEST_F(Introduction, TheCardOpeningHidesTheListAndKeepsItsRows) {
    mGroup({2, 1, 3});
    frmIntroduction& f = gfrmIntroduction();
    f.gActivate();
    const double dHeight = mInner_Height(&f);
    // The card reaches the list through this hook. It must hide the window and not close it, or
    // the rows checked below would be reduced to one.
    gCall(gCard_Hooks.gHide_Introduction_Window);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(mTexts(f.lblStart), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_NEAR(mInner_Height(&f), dHeight, 1);
}

TEST_F(Introduction, TheMastersIntroductionButtonOpensTheList) {
    mGroup({2, 1, 3});
    frmTallyMaster* m = gNew_Window();
    giCompetition_Status = 1;
    // The same button reads "Awards" at the end of a group, so the caption and the status are set
    // before its click handler is called.
    m->cmd3Function->setText("Introduction");
    m->cmd3Function_Click();
    frmIntroduction* f = gfrmIntroduction_If_Loaded();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->lblStart.size(), 3u);
}

} // namespace
} // namespace ty
