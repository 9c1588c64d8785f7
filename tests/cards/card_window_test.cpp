// The card window: its place on the screen, its views, the decoding of a click, the total
// toggle, closing and the calls of the other windows.

#include "app/wiring.h"
#include "cards/card_fixture.h"
#include "platform/twips.h"
#include "shell/executive_control.h"

namespace ty {

namespace {

using test::CardTest;

// Adds nothing to CardTest; it gives these tests a suite name of their own.
class CardWindowTest : public CardTest {};

// The card's outer size before scaling while it has no frame yet (never shown).
constexpr double kOuter_Width = 10185;
// Both sizes are in twips. At the 15 twips per pixel used below they come to 679 by 678 pixels.
constexpr double kOuter_Height = 10170;

} // namespace

// The expected geometry is the unscaled design in twips. It holds on this screen because a card of
// 10170 out of 15750 twips takes about 65 % of the height, inside the band, so the factor is 1.
TEST_F(CardWindowTest, LaysOutTheDesignAtTheReferenceScreen) {
    mThree_Athletes();
    frmCard_Standard& card = mCard(1);
    EXPECT_EQ(card.windowTitle(), "Athlete's Card");
    EXPECT_EQ(gTwips_Geometry(card.lblName), QRectF(0, 705, 8235, 600));
    EXPECT_EQ(gTwips_Geometry(card.lblWeight[9]), QRectF(2745, 4905, 2745, 705));
    EXPECT_EQ(gTwips_Geometry(card.lblWeight[21]), QRectF(0, 4935, 2745, 705));
    EXPECT_EQ(gTwips_Geometry(card.lblWeight[31]), QRectF(5490, 7455, 2745, 705));
    EXPECT_EQ(gTwips_Geometry(card.cmdReEnter), QRectF(8235, 7800, 1620, 600));
    EXPECT_EQ(gTwips_Geometry(card.sstLift), QRectF(0, 8460, 8235, 400));
    EXPECT_EQ(card.sstLift->tabText(0), "SNATCH");
    EXPECT_EQ(card.sstLift->tabText(1), "CLEAN and JERK");
    EXPECT_EQ(glBack_Color(card.cmdGoodLift), 0xFF00);
    EXPECT_EQ(glBack_Color(card.cmdReverse), 0xC0C0);
    EXPECT_EQ(card.cmdReEnter->text(), "UnWithdr.");
    EXPECT_EQ(glBack_Color(card.lblName), 0xC0FFFF);
    EXPECT_EQ(glBack_Color(card.lblStartNumberTitle), 0xFFA0FF);
    EXPECT_EQ(glBack_Color(card.lbl2nd_AutomaticTitle), 0xE0E0E0);
    EXPECT_EQ(card.lbl1st_DeclaredTitle->text(), "Declared weight:");
    EXPECT_EQ(card.lblSignature_32->text(), "Signature:");
    EXPECT_EQ(card.lblWeight[5]->font().pointSizeF(), 36);
    EXPECT_TRUE(card.isVisible());
    EXPECT_TRUE(card.isEnabled());
    // The reference screen leaves the card within the band: its size is kept, and it is centred.
    EXPECT_NEAR(gInner_Twips(&card).width(), kOuter_Width, 15);
    EXPECT_NEAR(gInner_Twips(&card).height(), kOuter_Height, 15);
    // Centred means (15750 - 10170) / 2 = 2790 from the top and (25200 - 10185) / 2 = 7507.5 from
    // the left. The tolerance of 15 twips is one pixel, as windows sit on whole pixels.
    EXPECT_NEAR(gWindow_Position_Twips(&card).y(), (15750 - kOuter_Height) / 2, 15);
    EXPECT_NEAR(gWindow_Position_Twips(&card).x(), (25200 - kOuter_Width) / 2, 15);
    gSave_Picture(card, "card_snatch");
}

// The larger of the card's two shares of the screen decides. Above 70 % it is brought down to 70
// %, below 40 % up to 40 %, and one factor serves both directions. In the first case the screen is
// 904 * 15 = 13560 twips high, the card takes 75 % of it, and the factor is 0.7 * 13560 / 10170,
// about 0.93.
TEST_F(CardWindowTest, ScalesIntoTheBandOfFortyToSeventyPercentOfTheScreen) {
    struct Case {
        QSize screen; // pixels
        double dFactor;
    };
    const Case cases[] = {
        {QSize(1358, 904), 0.7 * 904 * 15 / kOuter_Height},   // 75 % high, 50 % wide
        {QSize(1358, 2260), 1.0},                             // 50 % wide, 30 % high
        {QSize(2263, 1937), 0.4 * 1937 * 15 / kOuter_Height}, // 30 % wide, 35 % high
        {QSize(849, 2260), 0.7 * 849 * 15 / kOuter_Width},    // 80 % wide, 30 % high
    };
    for (const Case& c : cases) {
        gSet_Screen_Size_Pixels(c.screen);
        // A window of its own for each screen size, because the scaling is worked out in
        // gInitialize and has to start from the unscaled design.
        frmCard_Standard* card = new frmCard_Standard;
        card->gInitialize();
        EXPECT_NEAR(gOuter_Twips(card).width(), kOuter_Width * c.dFactor, 20) << c.screen.width();
        EXPECT_NEAR(gOuter_Twips(card).height(), kOuter_Height * c.dFactor, 20) << c.screen.width();
        EXPECT_NEAR(gTwips_Geometry(card->lblWeight[9]).left(), 2745 * c.dFactor, 1) << c.screen.width();
        EXPECT_NEAR(card->lblWeight[9]->font().pointSizeF(), 36 * c.dFactor, 0.01) << c.screen.width();
        EXPECT_TRUE(card->mbSizes_Saved);
        delete card;
    }
}

// Statuses 0 to 3 give the snatch view and 4 to 6 the clean and jerk. miLift counts from 1 and the
// view from 0, hence the + 1 at the end.
TEST_F(CardWindowTest, DefaultViewFollowsTheCompetitionStatus) {
    mThree_Athletes();
    const std::pair<int16_t, int16_t> cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}};
    for (auto [iStatus, iView] : cases) {
        giCompetition_Status = iStatus;
        frmCard_Standard& card = mCard(1);
        EXPECT_EQ(card.miCard_View, iView) << iStatus;
        EXPECT_EQ(card.sstLift->currentIndex(), iView) << iStatus;
        EXPECT_EQ(mText(card.lblLiftTitle), iView == 0 ? "SNATCH" : "CLEAN and JERK") << iStatus;
        EXPECT_EQ(card.lblWeight[5]->isVisible(), iView == 0) << iStatus;
        EXPECT_EQ(card.lblWeight[21]->isVisible(), iView == 1) << iStatus;
        EXPECT_EQ(card.lblDoB->isVisible(), iView == 0) << iStatus;
        EXPECT_EQ(card.lblStartingCandJ->isVisible(), iView == 0) << iStatus;
        EXPECT_EQ(card.lblTotal->isVisible(), iView == 1) << iStatus;
        EXPECT_EQ(card.lblBestSnatch->isVisible(), iView == 1) << iStatus;
        EXPECT_EQ(card.miLift, iView + 1) << iStatus;
    }
}

// Decoding takes the cell number apart into lift, attempt and slot: 12 is the third snatch's
// automatic weight, since 12 = 0 + 3 * 4 + 0.
TEST_F(CardWindowTest, ClickedCellIsDecodedIntoLiftAttemptAndSlot) {
    mThree_Athletes();
    giCompetition_Status = 2;
    frmCard_Standard& card = mCard(3);
    mClick_Cell(card, 12);
    EXPECT_EQ(card.miClicked_Cell, 12);
    EXPECT_EQ(card.miLift, 1);
    EXPECT_EQ(card.miAttempt, 3);
    EXPECT_EQ(card.miSlot, 0);
    EXPECT_EQ(card.mctlClicked_Weight, card.lblWeight[12]);

    giCompetition_Status = 4;
    card.gActivate(3);
    mClick_Cell(card, 21);
    EXPECT_EQ(card.miLift, 2);
    EXPECT_EQ(card.miAttempt, 1);
    EXPECT_EQ(card.miSlot, 1);
    mClick_Cell(card, 26);
    // 26 splits into a lift offset of 16, an attempt offset of 8 and a slot of 2. The attempt is
    // the offset divided by 4, so 2.
    EXPECT_EQ(card.miCell_Lift_Offset, 16);
    EXPECT_EQ(card.miCell_Attempt_Offset, 8);
    EXPECT_EQ(card.miCell_Slot, 2);
    EXPECT_EQ(card.miLift, 2);
    EXPECT_EQ(card.miAttempt, 2);
    EXPECT_EQ(card.miSlot, 2);
}

TEST_F(CardWindowTest, TabChangeLeavesNoCellClickedAndTheNextRefreshRestoresTheDefaultView) {
    mThree_Athletes();
    frmCard_Standard& card = mCard(1);
    mClick_Cell(card, 6); // the open cell: change box
    ASSERT_TRUE(card.mbChange_Mode);
    QTabBar* bar = card.sstLift->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(card.miCard_View, 1);
    // The -1 is what says that no cell is clicked. mctlClicked_Weight still points at a label, and
    // the attempt and slot still come from the earlier click on cell 6, so none of these can be
    // used to tell.
    EXPECT_EQ(card.miClicked_Cell, -1);
    EXPECT_EQ(card.mctlClicked_Weight, card.lblWeight[31]);
    EXPECT_EQ(card.miLift, 2);
    EXPECT_EQ(card.miAttempt, 1) << "the last click's attempt stays recorded";
    EXPECT_EQ(card.miSlot, 2);
    EXPECT_FALSE(card.mbChange_Mode || card.mbUnDo_Mode || card.mbReverse_Mode || card.mbEdit_Mode);
    EXPECT_FALSE(card.txtChangeBox->isVisible());
    EXPECT_FALSE(card.lblClickBox->isVisible());
    EXPECT_TRUE(card.lblWeight[21]->isVisible());
    EXPECT_FALSE(card.lblWeight[5]->isVisible());

    // A refresh chooses the view again from the competition status, so a tab picked by hand lasts
    // only until the next one.
    gRefresh_Visible_Card();
    EXPECT_EQ(card.miCard_View, 0);
    EXPECT_EQ(card.sstLift->currentIndex(), 0);
    EXPECT_TRUE(card.lblWeight[5]->isVisible());
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(CardWindowTest, TabChangeHandsAPendingDeclarationOnFirst) {
    mThree_Athletes();
    frmCard_Standard& card = mCard(1);
    mClick_Cell(card, 6);
    // No Return is sent. The weight is still pending in the change box when the tab is clicked,
    // and the tab change has to hand it on.
    QTest::keyClicks(card.txtChangeBox, "102");
    QTabBar* bar = card.sstLift->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    // Handing the weight on refreshes the card, which by itself would go back to the default view.
    // The chosen tab must therefore be set after that, or the operator's click would be lost.
    EXPECT_EQ(mRow(1).sngSN1_Change1, 102);
    EXPECT_EQ(card.miCard_View, 1) << "the tab the operator chose is shown";
    EXPECT_TRUE(card.lblWeight[21]->isVisible());
    EXPECT_EQ(mText(card.lblWeight[6]), "102");
}

TEST_F(CardWindowTest, PendingDeclarationHandedOnBeforeAClickOnTheOtherLiftIsDecoded) {
    mThree_Athletes();
    giCompetition_Status = 2;
    frmCard_Standard& card = mCard(1);
    QTabBar* bar = card.sstLift->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    mClick_Cell(card, 22); // the open clean-and-jerk cell
    ASSERT_TRUE(card.txtChangeBox->isVisible());
    QTest::keyClicks(card.txtChangeBox, "125");
    // The click first hands on the pending 125 for cell 22, and the refresh that follows switches
    // the view. Cell 21 must be decoded afterwards from its own number, 16 + 4 + 1, and not from
    // the view then showing.
    mClick_Cell(card, 21);
    EXPECT_EQ(mRow(1).sngCJ1_Change1, 125);
    EXPECT_EQ(card.miCard_View, 0) << "the refresh put the card back to the snatch view";
    EXPECT_EQ(card.miClicked_Cell, 21);
    EXPECT_EQ(card.miLift, 2) << "the click is still recorded for the clean and jerk";
    EXPECT_EQ(card.miAttempt, 1);
}

// The choice is kept in the global gbShow_Minimum_Start and not with the athlete, so it survives a
// change of athlete. Both the title and the value switch it.
TEST_F(CardWindowTest, EntryTotalToggleHoldsForTheNextAthlete) {
    mAdd(1, "Alpha", 100, 120);
    mAdd(2, "Bravo", 90, 110);
    mRow(1).sngEntry_Total = 230;
    mRow(1).sngStart_Total = 210;
    mRow(2).sngStart_Total = 190;
    mOpen();
    frmCard_Standard& card = mCard(1);
    EXPECT_EQ(mText(card.lblStartEntryTitle), "Entry Total:");
    EXPECT_EQ(mText(card.lblStartEntry), "230");
    mClick(card.lblStartEntryTitle);
    EXPECT_EQ(mText(card.lblStartEntryTitle), "Start Total:");
    EXPECT_EQ(mText(card.lblStartEntry), "210");
    EXPECT_TRUE(gbShow_Minimum_Start);
    card.gActivate(2);
    EXPECT_EQ(mText(card.lblStartEntryTitle), "Start Total:");
    EXPECT_EQ(mText(card.lblStartEntry), "190");
    mClick(card.lblStartEntry);
    EXPECT_EQ(mText(card.lblStartEntryTitle), "Entry Total:");
    EXPECT_EQ(mText(card.lblStartEntry), "") << "an entry total of 0 shows empty";
    EXPECT_FALSE(gbShow_Minimum_Start);
}

TEST_F(CardWindowTest, OperatorsCloseEmptiesHidesAndMinimisesTheCard) {
    mThree_Athletes();
    frmCard_Standard& card = mCard(2);
    ASSERT_EQ(giCard_Start_Number, 2);
    // close() must leave the window object alive, because gCard_Form goes on pointing at it and
    // the next click on the grid shows the same window.
    card.close();
    EXPECT_FALSE(card.isVisible());
    EXPECT_FALSE(card.isEnabled());
    EXPECT_TRUE(card.isMinimized());
    EXPECT_EQ(giCard_Start_Number, 0);
    EXPECT_EQ(mText(card.lblStartNumber), "");
    EXPECT_EQ(gCard_Form, &card) << "the window lives on";

    // Opening has to undo all three effects of the close: hidden, disabled and minimised. The
    // start number picks the athlete, not the row; a later test opens number 3 from row 6.
    gTLY_Activate_Card_Form(5, "3", "Charlie Given");
    EXPECT_TRUE(card.isVisible());
    EXPECT_FALSE(card.isMinimized());
    EXPECT_TRUE(card.isEnabled());
    EXPECT_EQ(mText(card.lblStartNumber), "3");
}

TEST_F(CardWindowTest, RoleStopLeavesTheSameWindowForTheNextRole) {
    mThree_Athletes();
    gWire_Athlete_Card();
    gShell_Hooks.gSet_Card_Type(0);
    frmCard_Standard* first = &gfrmCard_Standard();
    ASSERT_EQ(gCard_Form, first);
    EXPECT_FALSE(first->isVisible()) << "taken up and initialised, not shown";
    first->gActivate(1);
    // The role stop lets go of the card by emptying gCard_Form but does not delete the window.
    // Code running between two roles must expect a null pointer there.
    gShell_Hooks.gClose_Card_Window();
    EXPECT_EQ(gCard_Form, nullptr);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(first->isMinimized());
    EXPECT_EQ(giCard_Start_Number, 0);
    // Runs any deletion the close may have scheduled, so that the comparison below proves the
    // window was really kept.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gShell_Hooks.gSet_Card_Type(0);
    EXPECT_EQ(gCard_Form, first);
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(CardWindowTest, OtherWindowsReachTheCardThroughItsOperations) {
    mThree_Athletes();
    gWire_Athlete_Card();
    frmCard_Standard& card = mCard(3);
    // The command menu hides it without closing it.
    gShell_Hooks.gHide_Card_Window();
    // Hiding keeps the athlete's start number, unlike closing, which sets it to 0. The refresh
    // therefore has to look at the window's visibility and not at the number.
    EXPECT_FALSE(card.isVisible());
    EXPECT_EQ(giCard_Start_Number, 3);
    gRefresh_Visible_Card();
    EXPECT_FALSE(card.isVisible()) << "a hidden card is not refreshed";
    card.gActivate(3);
    // A change of athlete on the platform minimises it; a minimised card is not refreshed.
    gServices.gMinimize_Card();
    EXPECT_TRUE(card.isMinimized());
    // The record changes while the card is minimised. Cell 6 stays empty through the refresh, and
    // the 97 appears only when the card is activated again and reads the record afresh.
    mRow(3).sngSN1_Change1 = 97;
    gRefresh_Visible_Card();
    EXPECT_EQ(mText(card.lblWeight[6]), "");
    card.gActivate(3);
    EXPECT_FALSE(card.isMinimized());
    EXPECT_EQ(mText(card.lblWeight[6]), "97");
    // A right click on the grid closes it.
    gDeactivate_Visible_Card();
    EXPECT_FALSE(card.isVisible());
    EXPECT_EQ(giCard_Start_Number, 0);
}

TEST_F(CardWindowTest, ExecutiveControlReachesTheCardOnBothStations) {
    mThree_Athletes();
    gWire_Athlete_Card();
    // Task 1 is the Marshal's station and task 0 the master's. The same call has opposite effects
    // on them: the decision buttons appear on the Marshal's card, while the master's card closes.
    giMy_Task = 1;
    gbMAR_Connected = true;
    frmCard_Standard& card = mCard(2);
    EXPECT_FALSE(card.cmdGoodLift->isVisible());
    gMarshal_Supreme_Commander(true);
    EXPECT_TRUE(card.isVisible());
    EXPECT_TRUE(card.cmdGoodLift->isVisible()) << "the Marshal's card offers the decisions now";
    gMarshal_Supreme_Commander(false);
    EXPECT_FALSE(card.cmdGoodLift->isVisible());

    giMy_Task = 0;
    card.gActivate(2);
    gMarshal_Supreme_Commander(true);
    EXPECT_FALSE(card.isVisible()) << "the master's card closes when the Marshal takes control";
    // The master can open its card again while the Marshal is in control, but without the decision
    // buttons. They come back on the open card once control is returned.
    card.gActivate(2);
    EXPECT_FALSE(card.cmdGoodLift->isVisible());
    gMarshal_Supreme_Commander(false);
    EXPECT_TRUE(card.cmdGoodLift->isVisible());
}

TEST_F(CardWindowTest, ResizeScalesEveryControlAndKeepsTheClickBoxOverItsCell) {
    mAdd(1, "Alpha", 100, 120);
    mRow(1).sngSN_Result_1 = 100;
    mRow(1).sngSN2_Automatic = 101;
    mOpen();
    frmCard_Standard& card = mCard(1);
    // The first snatch is decided, so cell 5 can be acted on and the click box is laid over it.
    // The box must then follow its cell through the resize.
    mClick_Cell(card, 5);
    ASSERT_TRUE(card.lblClickBox->isVisible());
    const QSizeF inner = gInner_Twips(&card);
    // Different factors for width and height show that positions scale by direction: left is 2745
    // * 1.5 = 4117.5 and top 4905 * 1.2 = 5886. The font can take only one factor, here 1.2.
    gSet_Inner_Twips(&card, QSizeF(inner.width() * 1.5, inner.height() * 1.2));
    EXPECT_NEAR(gTwips_Geometry(card.lblWeight[9]).left(), 2745 * 1.5, 20);
    EXPECT_NEAR(gTwips_Geometry(card.lblWeight[9]).top(), 4905 * 1.2, 20);
    EXPECT_NEAR(card.lblWeight[9]->font().pointSizeF(), 36 * 1.2, 0.1);
    EXPECT_EQ(card.lblClickBox->geometry(), card.lblWeight[5]->geometry());
    EXPECT_EQ(card.lblClickBox->font(), card.lblWeight[5]->font());

    const QRect before = card.lblWeight[9]->geometry();
    // The window state is set before the size, so the resize reaches a card that is already
    // minimised and must leave the controls as they are.
    card.setWindowState(Qt::WindowMinimized);
    gSet_Inner_Twips(&card, QSizeF(inner.width() * 0.8, inner.height() * 0.8));
    EXPECT_EQ(card.lblWeight[9]->geometry(), before) << "nothing is laid out while minimised";
}

TEST_F(CardWindowTest, StartNumberNotInTheGroupShowsAnEmptyCard) {
    mThree_Athletes();
    frmCard_Standard& card = mCard(2);
    // An unknown number still shows the card but leaves miRow at -1. Whatever uses miRow as an
    // index has to check for that first, as the click on cell 5 below shows.
    card.gActivate(44);
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.miRow, -1);
    EXPECT_EQ(mText(card.lblName), "");
    EXPECT_EQ(mText(card.lblStartNumber), "");
    EXPECT_EQ(mText(card.lblWeight[5]), "");
    for (QPushButton* b : {card.cmdGoodLift, card.cmdNoLift, card.cmdEdit, card.cmdWithdraw})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    mClick_Cell(card, 5);
    EXPECT_FALSE(card.lblClickBox->isVisible());
    EXPECT_TRUE(fake.errors.empty());
}

// The master window's left click on its athlete grid.
TEST_F(CardWindowTest, GridClickOpensTheCardForTheRowsAthlete) {
    mThree_Athletes();
    int iHidden = 0;
    // Counts the calls of the hook: opening the card from the grid must hide the introduction
    // window once.
    gCard_Hooks.gHide_Introduction_Window = [&] { ++iHidden; };
    gTLY_Activate_Card_Form(4, "2", "Bravo Given");
    ASSERT_NE(gCard_Form, nullptr);
    EXPECT_TRUE(gCard_Form->isVisible());
    EXPECT_EQ(mText(gCard_Form->lblStartNumber), "2");
    EXPECT_EQ(iHidden, 1);
    // Another row replaces the athlete without closing the card.
    gTLY_Activate_Card_Form(6, "3", "Charlie Given");
    EXPECT_TRUE(gCard_Form->isVisible());
    EXPECT_EQ(mText(gCard_Form->lblStartNumber), "3");
    EXPECT_EQ(giCard_Start_Number, 3);
}

// None of these clicks may open a card: a title row, blank rows above and below the athletes, a
// row past the group even though it carries a start number, and a valid row while the status is 0.
TEST_F(CardWindowTest, GridClickOnTitlesEmptyRowsOrWithoutASessionDoesNothing) {
    mThree_Athletes();
    struct Case {
        int16_t iStatus, iRow;
        const char* sStart;
        const char* sName;
    };
    const Case cases[] = {
        {2, 1, "", "Name"}, {2, 3, "", ""}, {2, 8, "9", "Far Below"}, {2, 7, "", ""}, {0, 4, "2", "Bravo"}};
    for (const Case& c : cases) {
        giCompetition_Status = c.iStatus;
        gTLY_Activate_Card_Form(c.iRow, c.sStart, c.sName);
        // The card may not have been taken up yet at this point, so a null gCard_Form counts as
        // not shown.
        EXPECT_TRUE(!gCard_Form || !gCard_Form->isVisible()) << c.iRow << " " << c.iStatus;
    }
    giCompetition_Status = 2;
    gTLY_Activate_Card_Form(4, "2", "Bravo Given");
    ASSERT_TRUE(gCard_Form->isVisible());
    // With the card already open, a start number of 0 on an athlete row is not ignored like the
    // cases above. It closes the card, so the former athlete does not stay on show.
    gTLY_Activate_Card_Form(5, "0", "Nobody");
    EXPECT_FALSE(gCard_Form->isVisible()) << "a start number below 1 closes the card";
    EXPECT_TRUE(fake.errors.empty());
}

} // namespace ty
