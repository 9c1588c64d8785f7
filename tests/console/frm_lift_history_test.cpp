// The lift history window: its rows for a group played from the master's buttons, the two
// lifts, the scroll bar past twenty rows, the focus between the two buttons, and closing.

#include <QApplication>
#include <QTest>

#include "console/frm_lift_history.h"
#include "console/modal_wait.h"
#include "console_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/twips.h"
#include "shell/frm_menu.h"

namespace ty {
namespace {

// Covers the lift history from its data to its window: gLift_History_Rows() turns gLift_Sequence
// into text rows for one lift, taking names from gCURRENT, and frmSequence shows them in parallel
// label lists where index k is row k. The window holds a snapshot that is renewed by gActivate()
// or cmdLift_Click(), not by new attempts. Button 0 stands for the snatch and button 1 for the
// clean and jerk, while giLift_Shown() and iLift count them as 1 and 2. The fixture's handler
// replaces the modal wait, so gActivate() returns and the test can go on with the window open.
class LiftHistory : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // Notes the name of the dialog and returns at once. The size of the list tells how often a
        // window was shown modally.
        gSet_Modal_Wait_Handler([this](QDialog& d) { modal.push_back(d.objectName().toStdString()); });
    }
    void TearDown() override {
        // The handler captured this fixture, so it is removed before the fixture goes away.
        gSet_Modal_Wait_Handler({});
        ConsoleTest::TearDown();
    }
    static std::vector<std::string> mColumn(const std::vector<QLabel*>& labels) {
        std::vector<std::string> texts;
        for (const QLabel* l : labels)
            texts.push_back(l->text().toStdString());
        return texts;
    }
    // A group of n athletes, and for each an attempt of lift iLift in start-number order.
    static void mSequence(int n, int16_t iLift) {
        // Lots and weights follow from the start number: athlete 3 gets lot 43 and 103 kg. The
        // running total is not set, which is why the clean and jerk list later shows "0".
        gCURRENT.clear();
        gLift_Sequence.clear();
        for (int i = 1; i <= n; ++i) {
            gCURRENT.push_back(test::gAthlete(static_cast<int16_t>(i), "A" + std::to_string(i), 100, 120));
            LiftSequenceRecord r;
            r.iStart_Number = static_cast<int16_t>(i);
            r.iLot = static_cast<int16_t>(40 + i);
            r.iLift = iLift;
            r.iAttempt = 1;
            r.sngWeight = 100.0f + static_cast<float>(i);
            r.bGood_Lift = true;
            gLift_Sequence.push_back(r);
        }
        giAthlete_Count = static_cast<int16_t>(n);
    }
    static double mTop(const QWidget* w) { return gTwips_Geometry(w).top(); }

    std::vector<std::string> modal;
};

TEST_F(LiftHistory, RowsOfBothLifts) {
    gCURRENT = {test::gAthlete(7, "SEVEN", 120, 150), test::gAthlete(3, "THREE", 110, 140)};
    auto row = [](int16_t iStart, int16_t iLot, int16_t iLift, int16_t iAttempt, float w, float total,
                  bool good) {
        LiftSequenceRecord r;
        r.iStart_Number = iStart, r.iLot = iLot, r.iLift = iLift, r.iAttempt = iAttempt;
        r.sngWeight = w, r.sngRunning_Total = total, r.bGood_Lift = good;
        return r;
    };
    gLift_Sequence = {row(3, 12, 1, 1, 110, 0, true),     row(0, 0, 0, 0, 0, 0, false),
                      row(7, 33, 1, 1, 120.4f, 0, false), row(9, 2, 1, 2, 111, 0, true),
                      row(3, 12, 2, 1, 130, 240, true),   row(7, 33, 2, 1, 130, 120, false)};
    // Weights are shown without decimals and a miss gets an "x", so a failed 120.4 becomes "120x".
    // Snatch rows leave the total empty.
    EXPECT_EQ(gLift_History_Rows(1), (std::vector<LiftHistoryRow>{{"12", "3", "THREE Given", "1", "110", ""},
                                                                  {"33", "7", "SEVEN Given", "1", "120x", ""},
                                                                  {"2", "9", "????", "2", "111", ""}}));
    // The total is shown for the clean and jerk only: 110 + 130 gives 240, while the missed 130
    // leaves athlete 7 at his snatch of 120.
    EXPECT_EQ(gLift_History_Rows(2),
              (std::vector<LiftHistoryRow>{{"12", "3", "THREE Given", "1", "130", "240"},
                                           {"33", "7", "SEVEN Given", "1", "130x", "120"}}));
}

TEST_F(LiftHistory, APlayedGroupIsListedInTheOrderLifted) {
    frmTallyMaster* m = gStart_Master(true);
    ASSERT_NE(m, nullptr);
    for (QPushButton* b : {m->cmdGoodLift, m->cmdNoLift, m->cmdGoodLift, m->cmdGoodLift}) {
        QTest::mouseClick(b, Qt::LeftButton);
        // Brings the buttons back after the lock-out, without which the next click would meet a
        // hidden button.
        m->tmrButton_Disable_Timer();
    }
    m->gExecute_Menu_Selection("View Lift Sequence");
    frmSequence* s = gfrmSequence_If_Loaded();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(modal, std::vector<std::string>{"frmSequence"});
    EXPECT_EQ(s->windowTitle(), "Sequence of Lifting in Session");
    EXPECT_EQ(s->lblTitle->text(), "Lift Sequence for Session");
    EXPECT_EQ(s->lblWeightTitle->text(), "Snatch");
    EXPECT_EQ(s->giLift_Shown(), 1);

    // The same rows are computed here as a reference for the labels. The literal values for start
    // number 4 tie them to the lifts actually made.
    const std::vector<LiftHistoryRow> rows = gLift_History_Rows(1);
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_EQ(s->lblLot.size(), 4u);
    // Start number 4 made 185 kg and missed 186 kg; the next athletes came on after him.
    EXPECT_EQ(mColumn(s->lblStart)[0], "4");
    EXPECT_EQ(mColumn(s->lblAthlete)[0], "ZABLOTNIC Dorek");
    EXPECT_EQ(mColumn(s->lblWeight)[0], "185");
    EXPECT_EQ(mColumn(s->lblWeight)[1], "186x");
    EXPECT_EQ(mColumn(s->lblAttempt),
              (std::vector<std::string>{"1", "2", rows[2].sAttempt, rows[3].sAttempt}));
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(s->lblLot[k]->text().toStdString(), rows[k].sLot);
        EXPECT_EQ(s->lblStart[k]->text().toStdString(), rows[k].sStart);
        EXPECT_EQ(s->lblAthlete[k]->text().toStdString(), rows[k].sAthlete);
        EXPECT_EQ(s->lblWeight[k]->text().toStdString(), rows[k].sWeight);
        EXPECT_TRUE(s->lblTotal[k]->text().isEmpty());
        EXPECT_FALSE(s->lblLot[k]->isHidden());
    }
    // Each row one row's height below the one before.
    EXPECT_NEAR(mTop(s->lblLot[3]) - mTop(s->lblLot[2]), gTwips_Geometry(s->lblLot[0]).height(), 1);
    EXPECT_TRUE(s->vscr->isHidden());
    EXPECT_EQ(glBack_Color(s), 0xFF0000);
    EXPECT_EQ(glText_Color(s->lblStart[0]), 0xFFFFFF);
    gSave_Picture(s, "frmSequence_played_group");

    // The menu no longer offers the history while it is shown.
    QTest::mouseClick(m->cmdMenu, Qt::LeftButton);
    for (QPushButton* b : gfrmMenu().cmdMenu)
        EXPECT_NE(b->text(), "View Lift Sequence");
}

TEST_F(LiftHistory, ALiftWithoutAttemptsShowsOneEmptyRow) {
    // All three attempts are snatches, so the clean and jerk list has nothing to show.
    mSequence(3, 1);
    frmSequence& s = gfrmSequence();
    s.gActivate();
    s.cmdLift_Click(1);
    EXPECT_EQ(s.giLift_Shown(), 2);
    EXPECT_EQ(s.lblWeightTitle->text(), "C & J");
    // An empty list keeps row 0 with blank texts, so a size of 1 does not by itself mean that
    // there is an attempt.
    ASSERT_EQ(s.lblLot.size(), 1u);
    for (const std::vector<QLabel*>* labels :
         {&s.lblLot, &s.lblStart, &s.lblAthlete, &s.lblAttempt, &s.lblWeight, &s.lblTotal})
        EXPECT_TRUE((*labels)[0]->text().isEmpty());
    EXPECT_TRUE(s.vscr->isHidden());
}

TEST_F(LiftHistory, TwentyRowsFitTwentyOneScroll) {
    mSequence(20, 1);
    frmSequence& s = gfrmSequence();
    s.gActivate();
    EXPECT_EQ(s.lblLot.size(), 20u);
    EXPECT_TRUE(s.vscr->isHidden());

    mSequence(21, 1);
    // The window is already open, so pressing the snatch button is enough to load the 21 rows.
    s.cmdLift_Click(0);
    ASSERT_EQ(s.lblLot.size(), 21u);
    EXPECT_FALSE(s.vscr->isHidden());
    EXPECT_TRUE(s.vscr->isEnabled());
    EXPECT_EQ(s.vscr->minimum(), 0);
    // The scroll range is the number of rows that do not fit: 21 - 20 = 1.
    EXPECT_EQ(s.vscr->maximum(), 1);

    const double dHeader_Bottom = gTwips_Geometry(s.fraHeader).bottom();
    const double dRow = gTwips_Geometry(s.lblLot[0]).height();
    EXPECT_NEAR(mTop(s.fraData), dHeader_Bottom, 1);
    // One scroll step moves the whole data frame up by a row's height. A label's place in the
    // window is the frame's top plus its own top inside the frame, which is how the second row
    // reaches the header's edge.
    s.vscr->setValue(1);
    // The second attempt now stands right under the header, the first passed under it.
    EXPECT_NEAR(mTop(s.fraData), dHeader_Bottom - dRow, 1);
    EXPECT_NEAR(mTop(s.fraData) + mTop(s.lblLot[1]), dHeader_Bottom, 1);
    EXPECT_EQ(s.lblStart[20]->text(), "21");
    gSave_Picture(&s, "frmSequence_21_scrolled");

    // The clean and jerk list starts from its first row again.
    mSequence(21, 2);
    s.cmdLift_Click(1);
    // The bar stood at 1. Loading the other list resets both the bar and the frame, or the new
    // list would open with its first row hidden.
    EXPECT_EQ(s.vscr->value(), 0);
    EXPECT_NEAR(mTop(s.fraData), dHeader_Bottom, 1);
    // A total of zero is written out in the clean and jerk list, whereas the snatch list leaves
    // the column blank.
    EXPECT_EQ(s.lblTotal[0]->text(), "0");
}

TEST_F(LiftHistory, TheSpaceBarSwitchesBetweenTheTwoLists) {
    mSequence(2, 1);
    frmSequence& s = gfrmSequence();
    s.gActivate();
    s.activateWindow();
    // The focus checks below hold only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    s.cmdLift[0]->setFocus();
    // Pressing button 0 loads the snatch, which is already shown, and then passes the focus to
    // button 1.
    QTest::keyClick(s.cmdLift[0], Qt::Key_Space);
    EXPECT_EQ(s.giLift_Shown(), 1);
    EXPECT_TRUE(s.cmdLift[1]->hasFocus());
    // The key goes to whichever button has the focus now, so repeated presses alternate between
    // the lists: lift 2 here, lift 1 again after the next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(s.giLift_Shown(), 2);
    EXPECT_TRUE(s.cmdLift[0]->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(s.giLift_Shown(), 1);
}

TEST_F(LiftHistory, TheListDoesNotFollowNewAttemptsUntilAButtonIsPressed) {
    mSequence(2, 1);
    frmSequence& s = gfrmSequence();
    s.gActivate();
    EXPECT_EQ(s.lblLot.size(), 2u);
    mSequence(3, 1);
    // The window still has two rows although gLift_Sequence now holds three attempts.
    EXPECT_EQ(s.lblLot.size(), 2u);
    s.gActivate(); // already shown: reloaded, not shown again
    EXPECT_EQ(s.lblLot.size(), 3u);
    // Two activations led to one modal wait, since a second wait on an open window would nest
    // inside the first.
    EXPECT_EQ(modal.size(), 1u);
}

TEST_F(LiftHistory, ClosingClearsTheRows) {
    mSequence(5, 1);
    frmSequence& s = gfrmSequence();
    s.gActivate();
    ASSERT_EQ(s.lblLot.size(), 5u);
    s.close();
    EXPECT_FALSE(s.isVisible());
    // Closing leaves the one blank row an empty list has. The window object itself remains and can
    // still be read.
    EXPECT_EQ(s.lblLot.size(), 1u);
    EXPECT_TRUE(s.lblStart[0]->text().isEmpty());
}

TEST_F(LiftHistory, RowsFollowTheWindowsSize) {
    mSequence(3, 2);
    frmSequence& s = gfrmSequence();
    s.gActivate();
    // The attempts were made for lift 2, so the clean and jerk list must be loaded before row 2
    // exists.
    s.cmdLift_Click(1);
    const QRectF before = gTwips_Geometry(s.lblWeight[2]);
    const QSizeF inner = gInner_Twips(&s);
    gSet_Inner_Twips(&s, QSizeF(inner.width() * 2, inner.height() * 2));
    // Lets pending resize events be handled before the label is measured again.
    QApplication::processEvents();
    const QRectF after = gTwips_Geometry(s.lblWeight[2]);
    // Position scales with the window: twice the width gives twice the left edge, within a
    // tolerance for rounding to pixels.
    EXPECT_NEAR(after.left(), before.left() * 2, 30);
    EXPECT_NEAR(after.top(), before.top() * 2, 30);
}

} // namespace
} // namespace ty
