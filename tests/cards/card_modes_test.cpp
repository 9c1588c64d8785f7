// Which action buttons show by the station's situation and the card's mode, what a click on
// a cell decides, the correctable cells in Edit mode, and the click box.
#include "cards/card_fixture.h"
#include "engine/lift_recording.h"
#include "platform/twips.h"

namespace ty {

namespace {

using test::CardTest;

// These tests set the station's globals and the athletes' rows, activate the card, click cells or
// buttons, and compare the mode flags with the buttons on offer. Activation works out the
// positions and buttons from those globals and rows, so changes to either must come before it. A
// click then picks a mode by the position it hits: undo and reverse for the latest decided
// attempt, reverse for an earlier one, change for the open cell, or none.
class CardModesTest : public CardTest {
protected:
    // Three athletes; 2 is up. 1 has taken a good first snatch at 100 and declared 105 for
    // the second; 3 is withdrawn from the snatch after a no lift.
    void SetUp() override {
        // The base must run first: it resets the globals and hooks and prepares the group to which
        // the athletes are added.
        CardTest::SetUp();
        mAdd(1, "Alpha", 100, 120);
        mAdd(2, "Bravo", 90, 110);
        mAdd(3, "Charlie", 95, 115);
        // These values fix the cells used below: 5 holds the decided first snatch, 8 the automatic
        // 101, 9 the declared 105, and 10, the first change, is the open cell.
        AthleteRecord& a = mRow(1);
        a.sngSN_Result_1 = 100;
        a.sngSN2_Automatic = 101;
        a.sngSN2_Declaration = 105;
        AthleteRecord& c = mRow(3);
        // The first snatch is a real no lift at 95, while the two -1 results are the attempts
        // given up by withdrawing. Several tests depend on that difference.
        c.sngSN_Result_1 = -95;
        c.sngSN2_Automatic = -1;
        c.sngSN3_Automatic = -1;
        c.sngSN_Result_2 = -1;
        c.sngSN_Result_3 = -1;
        c.sSN_Status = "-";
        mOpen();
        giCompetition_Status = 2;
    }

    static std::string mShown(const frmCard_Standard& card) {
        // The buttons are visited in a fixed order, so expected strings must list the texts in
        // that order, joined by commas. An empty string means that no button is offered.
        std::string s;
        for (const QPushButton* b : {card.cmdGoodLift, card.cmdNoLift, card.cmdUnDoLift, card.cmdReverse,
                                     card.cmdEdit, card.cmdWithdraw, card.cmdReEnter})
            if (b->isVisibleTo(&card))
                s += (s.empty() ? "" : ",") + b->text().toStdString();
        return s;
    }
};

} // namespace

TEST_F(CardModesTest, ButtonsFollowTheStationAndTheAthlete) {
    // The rows named "athlete up" only make sense if athlete 2 is the current one, so the test
    // stops here if the lifting order differs.
    ASSERT_EQ(gCURRENT[0].iStart_Number, 2);
    struct Case {
        const char* sSituation;
        int16_t iTask;
        bool bMAR_Connected, bSupreme;
        int16_t iStatus, iStart;
        const char* sShown;
    };
    // Good Lift and No Lift need the athlete who is up and status 1, 2 or 5. They belong to the
    // master until the Marshal is supreme, then to the Marshal. Edit and Withdraw leave the master
    // as soon as a Marshal connects. With task 1, connected and supreme, status 2 and athlete 2,
    // the Marshal therefore gets all four.
    const Case cases[] = {
        {"master, athlete up", 0, false, false, 2, 2, "Good Lift,No Lift,Edit,Withdraw"},
        {"master, athlete not up", 0, false, false, 2, 1, "Edit,Withdraw"},
        {"master, snatch not started", 0, false, false, 1, 2, "Good Lift,No Lift,Edit,Withdraw"},
        {"master, clean and jerk under way", 0, false, false, 5, 2, "Good Lift,No Lift,Edit,Withdraw"},
        {"master, status 3", 0, false, false, 3, 2, "Edit,Withdraw"},
        {"master, complete", 0, false, false, 6, 2, "Edit,Withdraw"},
        {"master, Marshal connected", 0, true, false, 2, 2, "Good Lift,No Lift"},
        {"master, Marshal connected, not up", 0, true, false, 2, 1, ""},
        {"master, Marshal supreme", 0, true, true, 2, 2, ""},
        {"Marshal", 1, true, false, 2, 2, "Edit,Withdraw"},
        {"Marshal supreme", 1, true, true, 2, 2, "Good Lift,No Lift,Edit,Withdraw"},
        {"master, withdrawn from the snatch", 0, false, false, 2, 3, "Edit,Withdraw,UnWithdr."},
        {"Marshal, withdrawn from the snatch", 1, true, false, 2, 3, "Edit,Withdraw,UnWithdr."},
        {"another station", 4, false, false, 2, 2, ""},
    };
    frmCard_Standard& card = mCard(2);
    for (const Case& c : cases) {
        // Each row sets all four globals again, so no case inherits a value from the one before.
        // They are set ahead of gActivate because that call decides the buttons.
        giMy_Task = c.iTask;
        gbMAR_Connected = c.bMAR_Connected;
        gbMarshal_Supreme = c.bSupreme;
        giCompetition_Status = c.iStatus;
        card.gActivate(c.iStart);
        EXPECT_EQ(mShown(card), c.sShown) << c.sSituation;
    }
}

TEST_F(CardModesTest, WithdrawHidesOnceEachLiftIsWithdrawnOrFinished) {
    frmCard_Standard& card = mCard(3);
    // With the snatch already withdrawn, this leaves no lift to withdraw from, so Withdraw goes
    // while the way back stays.
    mRow(3).sCJ_Status = "-";
    card.gActivate(3);
    EXPECT_EQ(mShown(card), "Edit,UnWithdr.");
    mRow(3).sCJ_Status.clear();
    mRow(3).sSN_Status.clear();
    // With both statuses cleared, only results count. The third snatch is still -1 from SetUp and
    // the third clean and jerk is -1 too, so both lifts are finished and neither withdrawing nor
    // its reversal is offered.
    mRow(3).sngCJ_Result_1 = 115, mRow(3).sngCJ_Result_2 = -116, mRow(3).sngCJ_Result_3 = -1;
    card.gActivate(3);
    EXPECT_EQ(mShown(card), "Edit") << "both third attempts decided, a -1 included";
}

TEST_F(CardModesTest, ClickOnTheUndoCellSetsUndoAndReverseAndShowsTheClickBox) {
    frmCard_Standard& card = mCard(1);
    mClick_Cell(card, 5);
    EXPECT_TRUE(card.mbUnDo_Mode);
    EXPECT_TRUE(card.mbReverse_Mode);
    EXPECT_FALSE(card.mbChange_Mode);
    EXPECT_EQ(mShown(card), "UnDo Lift,Reverse");
    ASSERT_TRUE(card.lblClickBox->isVisible());
    EXPECT_EQ(mText(card.lblClickBox), "100") << "a good lift shows its weight";
    // The click box lies exactly over the clicked cell and copies its font, so it hides the cell's
    // own text and colour.
    EXPECT_EQ(card.lblClickBox->geometry(), card.lblWeight[5]->geometry());
    EXPECT_EQ(glBack_Color(card.lblClickBox), 0xFF00FF);
    EXPECT_EQ(card.lblClickBox->font(), card.lblWeight[5]->font());

    // On the Marshal's station without executive control the two stay hidden.
    giMy_Task = 1;
    card.gActivate(1);
    // The click still sets the mode on this station; only the buttons are held back. Mode flags
    // and button visibility must therefore be checked separately.
    mClick_Cell(card, 5);
    EXPECT_TRUE(card.mbUnDo_Mode);
    EXPECT_EQ(mShown(card), "");
}

TEST_F(CardModesTest, ClickBoxOverANoLiftShowsTheNegatedWeight) {
    // Clearing the status reopens the cells but keeps the -1 results, so the search for the undo
    // cell has to step back over attempts three and two to the -95 in cell 5.
    mRow(3).sSN_Status.clear(); // the snatch cells take clicks again
    frmCard_Standard& card = mCard(3);
    mClick_Cell(card, 5);
    EXPECT_TRUE(card.mbUnDo_Mode) << "a withdrawal's -1 is passed over";
    EXPECT_TRUE(card.mbReverse_Mode);
    EXPECT_EQ(mText(card.lblClickBox), "-95");
    // The passed second attempt: Reverse alone, a dash stays a dash.
    mClick_Cell(card, 8);
    EXPECT_FALSE(card.mbUnDo_Mode);
    EXPECT_TRUE(card.mbReverse_Mode);
    EXPECT_EQ(mText(card.lblClickBox), "-");
    EXPECT_EQ(mShown(card), "Reverse");
}

TEST_F(CardModesTest, ClickOnAnEarlierDecisionSetsReverseOnly) {
    // A decided second attempt moves the undo position from cell 5 to cell 9, where the 105 was
    // declared. The first attempt is then no longer the latest and can only be reversed.
    mRow(1).sngSN_Result_2 = 105;
    mRow(1).sngSN3_Automatic = 106;
    frmCard_Standard& card = mCard(1);
    mClick_Cell(card, 5);
    EXPECT_FALSE(card.mbUnDo_Mode);
    EXPECT_TRUE(card.mbReverse_Mode);
    EXPECT_EQ(mShown(card), "Reverse");
    mClick_Cell(card, 9);
    EXPECT_TRUE(card.mbUnDo_Mode);
    EXPECT_TRUE(card.mbReverse_Mode);
}

TEST_F(CardModesTest, ClickOnTheOpenCellOpensTheChangeBoxAndOffersNoButton) {
    frmCard_Standard& card = mCard(1);
    // Attempt two has its declaration of 105 in cell 9, so its first change, cell 10, is the next
    // one to fill.
    mClick_Cell(card, 10);
    EXPECT_TRUE(card.mbChange_Mode);
    EXPECT_EQ(mShown(card), "");
    ASSERT_TRUE(card.txtChangeBox->isVisible());
    EXPECT_EQ(card.txtChangeBox->geometry(), card.lblWeight[10]->geometry());
    EXPECT_EQ(card.txtChangeBox->text(), "");
    EXPECT_EQ(glBack_Color(card.txtChangeBox), 0x00FFFF);
    // The card's own focusWidget is asked, which does not depend on the card being the active
    // window.
    EXPECT_EQ(card.focusWidget(), card.txtChangeBox);
    EXPECT_EQ(mBack(card.lblWeight[10]), -1) << "the box opens on a repainted card";
}

TEST_F(CardModesTest, ClickOnACellWithoutAPositionLeavesNoMode) {
    frmCard_Standard& card = mCard(2);
    for (int16_t i : {7, 8, 12}) { // empty, not open; Automatic cells of undecided attempts
        // The card is not activated again between clicks, so a mode left behind by one cell would
        // show up at the next.
        mClick_Cell(card, i);
        EXPECT_FALSE(card.mbChange_Mode || card.mbUnDo_Mode || card.mbReverse_Mode || card.mbEdit_Mode) << i;
        EXPECT_FALSE(card.lblClickBox->isVisible()) << i;
        EXPECT_FALSE(card.txtChangeBox->isVisible()) << i;
        EXPECT_EQ(mShown(card), "Good Lift,No Lift,Edit,Withdraw") << i;
    }
}

TEST_F(CardModesTest, EditHighlightsTheCorrectableCellsAndAClickOpensTheEditBox) {
    frmCard_Standard& card = mCard(1);
    // mPress sends a press without a release, so Edit mode has to start on the press itself.
    mPress(card.cmdEdit);
    EXPECT_TRUE(card.mbEdit_Mode);
    EXPECT_EQ(mShown(card), "");
    // Cell 6 is empty but belongs to the decided first attempt, so it can be corrected. Cell 10,
    // the open cell, is not in the list.
    for (int16_t i : {5, 6, 9, 21})
        EXPECT_EQ(mBack(card.lblWeight[i]), 0xFFFF00) << i;
    EXPECT_EQ(mBack(card.lblWeight[8]), -1) << "automatic cells are never listed";
    card.mHighlight_Positions_for_Edit();
    EXPECT_EQ(mBack(card.lblWeight[9]), 0xFFFF00) << "highlighting twice is highlighting once";

    mClick_Cell(card, 9);
    EXPECT_TRUE(card.mbEdit_Mode);
    ASSERT_TRUE(card.txtEditBox->isVisible());
    EXPECT_EQ(card.txtEditBox->geometry(), card.lblWeight[9]->geometry());
    EXPECT_EQ(card.txtEditBox->text(), "105");
    // The old weight is preselected, so typing a new one replaces it instead of adding digits to
    // it.
    EXPECT_EQ(card.txtEditBox->selectedText(), "105");
    EXPECT_EQ(glBack_Color(card.txtEditBox), 0xFFFF00);
    EXPECT_EQ(mBack(card.lblWeight[6]), -1) << "the other highlights went with the repaint";

    // A cell that is not listed ends Edit mode and is handled as in no mode.
    mClick_Cell(card, 10);
    EXPECT_FALSE(card.mbEdit_Mode);
    EXPECT_TRUE(card.mbChange_Mode);
    EXPECT_TRUE(card.txtChangeBox->isVisible());
    EXPECT_FALSE(card.txtEditBox->isVisible());
}

TEST_F(CardModesTest, WithdrawnLiftTakesNoClickAndDropsTheModesOfTheLastOne) {
    // The first clean and jerk was changed from 115 to 117 and lifted, so its undo cell is 22, the
    // last filled one, not 21.
    mRow(3).sngCJ1_Change1 = 117;
    mRow(3).sngCJ_Result_1 = 117;
    mRow(3).sngCJ2_Automatic = 118;
    giCompetition_Status = 5;
    frmCard_Standard& card = mCard(3);
    // Status 5 brings the card up on the clean and jerk tab, which is needed for the click on cell
    // 22 to land on a visible cell.
    ASSERT_EQ(card.miCard_View, 1);
    mClick_Cell(card, 22); // the clean and jerk's undo cell
    ASSERT_TRUE(card.mbUnDo_Mode);
    ASSERT_EQ(mShown(card), "UnDo Lift,Reverse");
    // Clicks the centre of the first tab, as a user would, so that the card's own handling of a
    // tab change runs and drops the modes.
    QTest::mouseClick(card.sstLift->tabBar(), Qt::LeftButton, {},
                      card.sstLift->tabBar()->tabRect(0).center());
    EXPECT_EQ(card.miLift, 1);
    // UnDo Lift must not stay offered: it would now undo the snatch attempt of the last click.
    EXPECT_FALSE(card.mbUnDo_Mode || card.mbReverse_Mode);
    EXPECT_EQ(mShown(card), "Edit,Withdraw,UnWithdr.");
    // The snatch is still marked as withdrawn here, so the same cell that could be undone with the
    // status cleared now takes no click.
    mClick_Cell(card, 5);
    EXPECT_FALSE(card.lblClickBox->isVisible());
    EXPECT_FALSE(card.mbReverse_Mode);
    EXPECT_EQ(mBack(card.lblWeight[5]), 0x0000FF) << "the colours are still repainted";
}

} // namespace ty
