// What the card does: declarations and changes with the weight-change warning, corrections,
// and the decision, withdrawal and Edit buttons, on the master and on the Marshal's station.
#include "cards/card_fixture.h"
#include "engine/lift_recording.h"
#include "platform/twips.h"

namespace ty {

namespace {

using test::CardTest;

class CardActionsTest : public CardTest {
protected:
    // Selects the box's whole text, so that what is typed next replaces it.
    static void mClear_Box(QLineEdit* box) {
        box->selectAll();
        // Backspace removes the selection, so the box ends up empty. Pressing Enter on it then
        // asks for the weight to be erased.
        QTest::keyClick(box, Qt::Key_Backspace);
    }
};

} // namespace

// ---- Declarations and changes

TEST_F(CardActionsTest, MasterCommitsAChangeTellsTheMarshalAndRedrawsTheCard) {
    mThree_Athletes();
    frmCard_Standard& card = mCard(1);
    // Cell 5 is the declaration of the first snatch, 6 its first change and 7 its second.
    mClick_Cell(card, 6);
    ASSERT_TRUE(card.txtChangeBox->isVisible());
    mType_Enter(card.txtChangeBox, "105");
    EXPECT_EQ(mRow(1).sngSN1_Change1, 105);
    // The five numbers are athlete, lift (1 snatch, 2 clean and jerk), attempt, entry (1
    // declaration, 2 first change, 3 second change) and weight. The notice below holds the same
    // five.
    EXPECT_EQ(mSent()[0], "gTLY_Transmit_Update_to_MAR([ATC],1,1,1,2,105)") << "the Marshal hears first";
    EXPECT_EQ(aiu_starts, (std::vector<int16_t>{1}));
    EXPECT_EQ(push_count, 1);
    EXPECT_EQ(gWeight_Change_Notice, (LiftUpdate{1, 1, 1, 2, 105}));
    // These two keep who was up before the change and at what weight, here athlete 2 with 90.
    EXPECT_EQ(giPrevious_Lifter, 2);
    EXPECT_EQ(gsngPrevious_Weight, 90);
    // Redrawn by the push: the new weight, the declaration struck, the next cell open.
    EXPECT_EQ(mText(card.lblWeight[6]), "105");
    EXPECT_TRUE(card.lblWeight[5]->font().strikeOut());
    EXPECT_EQ(card.miChange_Cell_Snatch, 7);
    EXPECT_FALSE(card.txtChangeBox->isVisible());
    EXPECT_EQ(card.txtChangeBox->text(), "");
    EXPECT_FALSE(card.mbChange_Mode);
    EXPECT_TRUE(card.isEnabled());
    EXPECT_TRUE(card.cmdEdit->isVisible());
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(CardActionsTest, EntryIsReadAsItsLeadingNumberWithoutSign) {
    mThree_Athletes();
    struct Case {
        const char* sEntry;
        float sngStored; // 0: nothing committed
    };
    // A minus sign is dropped and reading ends at the first character that can't belong to the
    // number, so "102,5" gives 102 while "102.5" keeps its half. A result of 0 counts as no entry:
    // the box closes and nothing is sent.
    const Case cases[] = {{"-105", 105}, {"102,5", 102}, {"102.5", 102.5f}, {"104kg", 104},
                          {"abc", 0},    {"", 0},        {"0", 0}};
    frmCard_Standard& card = mCard(1);
    for (const Case& c : cases) {
        // Clearing the change and activating the card again makes cell 6 the open one for the next
        // entry.
        mRow(1).sngSN1_Change1 = 0;
        card.gActivate(1);
        fake.clear();
        mClick_Cell(card, 6);
        mType_Enter(card.txtChangeBox, c.sEntry);
        EXPECT_EQ(mRow(1).sngSN1_Change1, c.sngStored) << c.sEntry;
        // The number of calls is compared with a truth value, so exactly one message is expected
        // for a stored weight and none otherwise.
        EXPECT_EQ(fake.called("gTLY_Transmit_Update_to_MAR"), c.sngStored != 0) << c.sEntry;
        EXPECT_FALSE(card.txtChangeBox->isVisible()) << c.sEntry;
        EXPECT_FALSE(card.mbChange_Mode) << c.sEntry;
        EXPECT_TRUE(card.isEnabled()) << c.sEntry;
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(CardActionsTest, TabKeyCommitsLikeEnter) {
    mThree_Athletes();
    frmCard_Standard& card = mCard(3);
    mClick_Cell(card, 6);
    QTest::keyClicks(card.txtChangeBox, "97");
    // Tab normally moves the focus on. The box has to take the key itself, because losing the
    // focus enacts nothing, as a later test shows.
    QTest::keyClick(card.txtChangeBox, Qt::Key_Tab);
    EXPECT_EQ(mRow(3).sngSN1_Change1, 97);
    EXPECT_EQ(card.txtChangeBox->text(), "");
}

TEST_F(CardActionsTest, ChangeBackToTheDeclarationIsNoChange) {
    mThree_Athletes();
    frmCard_Standard& card = mCard(1);
    mClick_Cell(card, 6);
    // 100 is already the declared weight, so the entry is dropped before anything is stored, sent
    // or pushed, and no warning appears.
    mType_Enter(card.txtChangeBox, "100");
    EXPECT_EQ(mRow(1).sngSN1_Change1, 0);
    EXPECT_TRUE(mSent().empty());
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(push_count, 0);
}

TEST_F(CardActionsTest, FocusLeavingTheBoxEnactsNothing) {
    mThree_Athletes();
    frmCard_Standard& card = mCard(1);
    mClick_Cell(card, 6);
    QTest::keyClicks(card.txtChangeBox, "104");
    // The event is sent by hand, as if another window had become active. The typed text has to
    // survive, so that the operator can carry on afterwards.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(card.txtChangeBox, &out);
    EXPECT_TRUE(card.txtChangeBox->isVisible());
    EXPECT_EQ(card.txtChangeBox->text(), "104");
    EXPECT_EQ(mRow(1).sngSN1_Change1, 0);
    // A new activation drops the entry not yet handed on.
    card.gActivate(1);
    EXPECT_FALSE(card.txtChangeBox->isVisible());
    EXPECT_EQ(card.txtChangeBox->text(), "");
    EXPECT_EQ(mRow(1).sngSN1_Change1, 0);
}

TEST_F(CardActionsTest, RefusedChangeShowsTheWarningBelowTheCellAndNoDropsIt) {
    mThree_Athletes();
    // Once 90 has been lifted, a lower weight for a waiting athlete breaks the order of calling.
    // Without this lift, 89 would raise no such warning.
    gGood_Lift(); // 2 lifts 90
    ASSERT_EQ(mRow(2).sngSN_Result_1, 90);
    frmCard_Standard& card = mCard(3);
    mClick_Cell(card, 6);
    // The lower-left corner of the cell in screen coordinates, which is where the warning has to
    // appear.
    const QPoint corner = card.lblWeight[6]->mapToGlobal(QPoint(0, card.lblWeight[6]->height()));
    // Drops the messages sent for the good lift, so that mSent holds only what the change causes.
    fake.clear();
    answer = Answer::No;
    mType_Enter(card.txtChangeBox, "89");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(
        warnings[0].sMessage,
        "This would violate the order of calling rule.  Cannot lower Barbell Weight to less than 90kg !!");
    EXPECT_TRUE(warnings[0].bYes_Shown);
    EXPECT_TRUE(warnings[0].bNo_Shown);
    EXPECT_EQ(warnings[0].at, corner);
    EXPECT_EQ(mRow(3).sngSN1_Change1, 0);
    EXPECT_TRUE(mSent().empty());
    EXPECT_EQ(gWeight_Change_Notice, (LiftUpdate{3, 1, 1, 2, 89})) << "the declined request stays noted";
    EXPECT_FALSE(card.txtChangeBox->isVisible());
    EXPECT_TRUE(card.isEnabled());
}

TEST_F(CardActionsTest, WeightAcceptedWithYesIsCommittedAsTyped) {
    mThree_Athletes();
    gGood_Lift();
    frmCard_Standard& card = mCard(3);
    mClick_Cell(card, 6);
    fake.clear();
    // The order-of-calling warning can be overridden. Yes stores the 89 unchanged, not raised to
    // the 90 the message names.
    answer = Answer::Yes;
    mType_Enter(card.txtChangeBox, "89");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(mRow(3).sngSN1_Change1, 89);
    EXPECT_EQ(mSent()[0], "gTLY_Transmit_Update_to_MAR([ATC],3,1,1,2,89)");
}

TEST_F(CardActionsTest, BelowTheAutomaticWeightIsNeverCommitted) {
    mAdd(1, "Alpha", 100, 120);
    // A good 100 makes 101 the automatic weight of the second attempt. Cell 9 is the declaration
    // of that attempt.
    mRow(1).sngSN_Result_1 = 100;
    mRow(1).sngSN2_Automatic = 101;
    mOpen();
    frmCard_Standard& card = mCard(1);
    mClick_Cell(card, 9);
    // The answer is Yes, but this warning offers only No, so the weight is refused whatever the
    // operator wants.
    answer = Answer::Yes;
    mType_Enter(card.txtChangeBox, "100");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].sMessage, "Cannot be less weight than automatic.");
    EXPECT_FALSE(warnings[0].bYes_Shown);
    EXPECT_TRUE(warnings[0].bNo_Shown);
    EXPECT_EQ(mRow(1).sngSN2_Declaration, 0);
    EXPECT_TRUE(mSent().empty());
}

TEST_F(CardActionsTest, WarningLeftUnansweredCountsAsNo) {
    mThree_Athletes();
    gGood_Lift();
    frmCard_Standard& card = mCard(3);
    mClick_Cell(card, 6);
    // The warning is left without an answer. Only an explicit Yes commits, so the change stays at
    // 0.
    answer = Answer::Leave_Open;
    mType_Enter(card.txtChangeBox, "85");
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(mRow(3).sngSN1_Change1, 0);
}

TEST_F(CardActionsTest, AcceptedWeightOfASessionClosedMeanwhileIsDropped) {
    mThree_Athletes();
    gGood_Lift();
    frmCard_Standard& card = mCard(3);
    mClick_Cell(card, 6);
    fake.clear();
    // Replaces the usual answer with one that changes the session number first and then presses
    // Yes. The card has to compare the session after the warning closes, or the weight would go to
    // an athlete of another session.
    gSet_WtChgWarning_Handler([&](frmWtChgWarning& w) {
        giSession_Number = 4; // another session opened while the warning was up
        QTest::mouseClick(w.cmdYes, Qt::LeftButton);
    });
    mType_Enter(card.txtChangeBox, "89");
    EXPECT_EQ(mRow(3).sngSN1_Change1, 0);
    EXPECT_TRUE(mSent().empty());
}

TEST_F(CardActionsTest, CleanAndJerkChangeDuringTheSnatchComparesCleanAndJerkWeights) {
    mThree_Athletes();
    giCompetition_Status = 2;
    // Read before the change, because committing it may put the group in another order.
    const float sngUp_CJ = gCURRENT[0].sngCJ_Requested_Weight;
    frmCard_Standard& card = mCard(1);
    // The clean-and-jerk cells are on the second tab, so it has to be opened before cell 22, the
    // first change of the first clean and jerk, can be clicked.
    QTest::mouseClick(card.sstLift->tabBar(), Qt::LeftButton, {},
                      card.sstLift->tabBar()->tabRect(1).center());
    mClick_Cell(card, 22);
    mType_Enter(card.txtChangeBox, "125");
    EXPECT_EQ(mRow(1).sngCJ1_Change1, 125);
    EXPECT_EQ(gWeight_Change_Notice.iLift, 2);
    // The snatch is under way, yet the weight noted is a clean-and-jerk weight. The lift of the
    // changed cell decides, not the phase.
    EXPECT_EQ(gsngPrevious_Weight, sngUp_CJ);
    EXPECT_EQ(mSent()[0], "gTLY_Transmit_Update_to_MAR([ATC],1,2,1,2,125)");
}

TEST_F(CardActionsTest, MarshalsDeclarationGoesToTheMasterAndChangesNothingHere) {
    mThree_Athletes();
    // Task 1 makes this the Marshal's station. The same entry then becomes a request to the master
    // and touches neither the row nor the boards.
    giMy_Task = 1;
    frmCard_Standard& card = mCard(1);
    mClick_Cell(card, 6);
    mType_Enter(card.txtChangeBox, "105");
    EXPECT_EQ(mSent(), (std::vector<std::string>{"gMAR_Transmit_Update_to_TLY([ATC],1,1,1,2,105)"}));
    EXPECT_EQ(mRow(1).sngSN1_Change1, 0);
    EXPECT_EQ(push_count, 0);
    EXPECT_EQ(mText(card.lblWeight[6]), "") << "the old weight until the master answers";
    EXPECT_TRUE(card.isEnabled());
}

TEST_F(CardActionsTest, ClickOnAnotherCellHandsTheEntryOnForTheCellThatWasOpen) {
    mThree_Athletes();
    frmCard_Standard& card = mCard(1);
    mClick_Cell(card, 6);
    QTest::keyClicks(card.txtChangeBox, "103");
    // The click first commits the open entry and only then opens the new cell. In the opposite
    // order the 103 would land in the clean and jerk.
    mClick_Cell(card, 22);
    EXPECT_EQ(mRow(1).sngSN1_Change1, 103);
    EXPECT_EQ(mRow(1).sngCJ1_Change1, 0);
    EXPECT_EQ(gWeight_Change_Notice, (LiftUpdate{1, 1, 1, 2, 103}));
    EXPECT_TRUE(card.mbChange_Mode) << "then the new click opens the clean-and-jerk cell";
    EXPECT_EQ(card.miClicked_Cell, 22);
}

// ---- Corrections

class CardCorrectionTest : public CardActionsTest {
protected:
    // 1 took a good first snatch at 100 and declared 105 for the second (automatic 101).
    void mAthlete_With_Second_Declared() {
        mAdd(1, "Alpha", 100, 120);
        mAdd(2, "Bravo", 90, 110);
        mRow(1).sngSN_Result_1 = 100;
        mRow(1).sngSN2_Automatic = 101;
        mRow(1).sngSN2_Declaration = 105;
        mOpen();
    }
};

TEST_F(CardCorrectionTest, RefusedCorrectionKeepsTheEditBoxOpenWithTheReasonBelow) {
    mAthlete_With_Second_Declared();
    frmCard_Standard& card = mCard(1);
    mPress(card.cmdEdit);
    mClick_Cell(card, 9);
    // 100 is below the automatic weight of 101. Unlike a change, a correction isn't followed by a
    // warning window; the reason appears on the card and the box stays open.
    mType_Enter(card.txtEditBox, "100");
    EXPECT_EQ(mRow(1).sngSN2_Declaration, 105);
    EXPECT_TRUE(mSent().empty());
    ASSERT_TRUE(card.lblErrorMessage->isVisible());
    EXPECT_EQ(mText(card.lblErrorMessage), "Must be at least 101");
    const QRectF box = gTwips_Geometry(card.txtEditBox);
    const QRectF line = gTwips_Geometry(card.lblErrorMessage);
    EXPECT_EQ(line.top(), box.top() + box.height());
    EXPECT_EQ(line.left(), box.left());
    EXPECT_EQ(line.width(), box.width());
    // The message line is half as high as the box, rounded to whole twips first and then cut down.
    EXPECT_EQ(line.height(), std::trunc(std::nearbyint(box.height()) / 2));
    EXPECT_TRUE(card.txtEditBox->isVisible());
    EXPECT_TRUE(card.mbEdit_Mode);
    // The refused text is left selected, so the 101 typed next replaces it instead of being added
    // to it.
    EXPECT_EQ(card.txtEditBox->selectedText(), "100");
    EXPECT_TRUE(card.isEnabled());

    mType_Enter(card.txtEditBox, "101");
    EXPECT_EQ(mRow(1).sngSN2_Declaration, 101);
    ASSERT_EQ(mSent().size(), 2u);
    EXPECT_EQ(mSent()[0], "gTLY_Transmit_Update_to_MAR([ATE],1,1,2,1,101)");
    EXPECT_EQ(aiu_starts, (std::vector<int16_t>{1}));
    EXPECT_EQ(push_count, 1);
    // The file now differs from the copy taken during the push, which fixes the order: push first,
    // then save.
    EXPECT_NE(mSession_File(), session_at_push) << "session file written after the push";
    EXPECT_FALSE(card.txtEditBox->isVisible());
    EXPECT_FALSE(card.lblErrorMessage->isVisible());
    EXPECT_FALSE(card.mbEdit_Mode);
    EXPECT_EQ(mText(card.lblWeight[9]), "101");
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(CardCorrectionTest, OpenerIsHeldToTheStartTotalWithTheOtherOpener) {
    mAdd(1, "Alpha", 85, 115);
    mAdd(2, "Bravo", 90, 110);
    // The openers must reach the start total together. The latest clean-and-jerk entry counts, so
    // the snatch needs at least 200 - 120 = 80. The declaration of 115 would have given 85.
    mRow(1).sngStart_Total = 200;
    mRow(1).sngCJ1_Change1 = 118;
    mRow(1).sngCJ1_Change2 = 120;
    mOpen();
    frmCard_Standard& card = mCard(1);
    mPress(card.cmdEdit);
    mClick_Cell(card, 5);
    mType_Enter(card.txtEditBox, "79");
    EXPECT_EQ(mText(card.lblErrorMessage), "Must be at least 80");
    mType_Enter(card.txtEditBox, "80");
    EXPECT_EQ(mRow(1).sngSN1_Declaration, 80);
}

TEST_F(CardCorrectionTest, CorrectionToTheSameWeightChangesNothing) {
    mAthlete_With_Second_Declared();
    // The file is read before the correction and compared whole afterwards, so even a rewrite with
    // other content would be noticed.
    const std::string sBefore = mSession_File();
    frmCard_Standard& card = mCard(1);
    mPress(card.cmdEdit);
    mClick_Cell(card, 9);
    mType_Enter(card.txtEditBox, "105");
    EXPECT_TRUE(mSent().empty());
    EXPECT_EQ(push_count, 0);
    EXPECT_EQ(mSession_File(), sBefore);
    EXPECT_FALSE(card.mbEdit_Mode);
    EXPECT_FALSE(card.txtEditBox->isVisible());
}

TEST_F(CardCorrectionTest, OnlyTheLastChangeOfAnAttemptIsErased) {
    mAdd(1, "Alpha", 100, 120);
    mAdd(2, "Bravo", 90, 110);
    mRow(1).sngSN1_Change1 = 102;
    mRow(1).sngSN1_Change2 = 103;
    mOpen();
    frmCard_Standard& card = mCard(1);
    // Repeats the full way to an erasure: Edit, the cell, an empty box, Return. A failed ASSERT
    // leaves only this lambda, not the whole test.
    auto erase = [&](int16_t iCell) {
        mPress(card.cmdEdit);
        mClick_Cell(card, iCell);
        ASSERT_TRUE(card.txtEditBox->isVisible()) << iCell;
        mClear_Box(card.txtEditBox);
        QTest::keyClick(card.txtEditBox, Qt::Key_Return);
    };
    // A second change still stands, so erasing the first would leave a gap in the sequence. The
    // request is dropped and edit mode ends.
    erase(6);
    EXPECT_EQ(mRow(1).sngSN1_Change1, 102) << "a 2nd Change stands behind it";
    EXPECT_TRUE(mSent().empty());
    EXPECT_FALSE(card.mbEdit_Mode);
    erase(7);
    EXPECT_EQ(mRow(1).sngSN1_Change2, 0);
    EXPECT_EQ(mSent()[0], "gTLY_Transmit_Update_to_MAR([ATE],1,1,1,3,0)");
    fake.clear();
    // With the second change gone the first is the last one, so the same step now succeeds. A
    // weight of 0 in the message means erased.
    erase(6);
    EXPECT_EQ(mRow(1).sngSN1_Change1, 0);
    EXPECT_EQ(mSent()[0], "gTLY_Transmit_Update_to_MAR([ATE],1,1,1,2,0)");
    EXPECT_EQ(mText(card.lblWeight[6]), "");
}

TEST_F(CardCorrectionTest, MarshalSendsTheWeightItStored) {
    mAdd(1, "Alpha", 100, 120);
    mRow(1).sngMinimum_Weight = 95;
    mOpen();
    giMy_Task = 1;
    frmCard_Standard& card = mCard(1);
    mPress(card.cmdEdit);
    mClick_Cell(card, 5);
    // 85 is below the minimum of 95 and is raised, not refused. The message carries the stored 95,
    // so both stations hold the same weight. A correction is kept on the Marshal's side, whereas a
    // declaration there waits for the master.
    mType_Enter(card.txtEditBox, "85");
    EXPECT_EQ(mRow(1).sngSN1_Declaration, 95) << "raised to the minimum barbell weight, kept here";
    EXPECT_EQ(mSent(), (std::vector<std::string>{"gMAR_Transmit_Update_to_TLY([ATE],1,1,1,1,95)"}));
    EXPECT_EQ(push_count, 0);
}

TEST_F(CardCorrectionTest, RefusedCorrectionOnAClickOpensTheEditBoxOverTheNewCell) {
    mAthlete_With_Second_Declared();
    frmCard_Standard& card = mCard(1);
    mPress(card.cmdEdit);
    mClick_Cell(card, 9);
    QTest::keyClicks(card.txtEditBox, "100");
    // The click hands 100 on for cell 9, where it is refused as below 101. The box then moves over
    // cell 5 with the refused text still in it.
    mClick_Cell(card, 5);
    EXPECT_EQ(mRow(1).sngSN2_Declaration, 105);
    EXPECT_FALSE(card.lblErrorMessage->isVisible()) << "the new click hid the reason";
    EXPECT_TRUE(card.mbEdit_Mode);
    ASSERT_TRUE(card.txtEditBox->isVisible());
    EXPECT_EQ(card.txtEditBox->geometry(), card.lblWeight[5]->geometry());
    EXPECT_EQ(card.txtEditBox->text(), "100");
}

// ---- Action buttons

TEST_F(CardActionsTest, MasterRecordsDecisionsOnThePressOfAnyMouseButton) {
    mThree_Athletes();
    frmCard_Standard& card = mCard(2);
    ASSERT_TRUE(card.cmdGoodLift->isVisible());
    // Uses the right button on purpose: the decision is taken on the press, whichever button it
    // is.
    mPress(card.cmdGoodLift, Qt::RightButton);
    EXPECT_EQ(mRow(2).sngSN_Result_1, 90);
    EXPECT_TRUE(card.isVisible());
    EXPECT_TRUE(card.isEnabled()) << "redrawn by the push";
    EXPECT_EQ(mBack(card.lblWeight[5]), 0x00FF00);

    // After the lift is recorded, a click on its cell brings up the buttons that change it.
    // Reverse turns the sign of the result, from 90 to -90, and undo sets it to 0.
    mClick_Cell(card, 5);
    ASSERT_TRUE(card.cmdReverse->isVisible());
    mPress(card.cmdReverse);
    EXPECT_EQ(mRow(2).sngSN_Result_1, -90);
    EXPECT_EQ(mBack(card.lblWeight[5]), 0x0000FF);

    mClick_Cell(card, 5);
    ASSERT_TRUE(card.cmdUnDoLift->isVisible());
    mPress(card.cmdUnDoLift);
    EXPECT_EQ(mRow(2).sngSN_Result_1, 0);
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(CardActionsTest, MasterNoLiftAndWithdrawal) {
    mThree_Athletes();
    frmCard_Standard& card = mCard(2);
    mPress(card.cmdNoLift);
    // A missed lift is stored as the negative weight, so the result still tells what was on the
    // bar.
    EXPECT_EQ(mRow(2).sngSN_Result_1, -90);
    card.gActivate(1);
    ASSERT_TRUE(card.cmdWithdraw->isVisible());
    mPress(card.cmdWithdraw);
    // "-" in the snatch status marks the withdrawal and swaps the withdraw button for the one that
    // lets the athlete back in, which clears the status.
    EXPECT_EQ(mRow(1).sSN_Status, "-");
    EXPECT_TRUE(card.cmdReEnter->isVisible());
    mPress(card.cmdReEnter);
    EXPECT_EQ(mRow(1).sSN_Status, "");
}

TEST_F(CardActionsTest, MarshalWithExecutiveControlSendsDecisionRequests) {
    mThree_Athletes();
    mRow(1).sngSN_Result_1 = 100;
    mRow(1).sngSN2_Automatic = 101;
    giMy_Task = 1;
    // Only with this flag may the Marshal send decisions. They go out as requests, and the results
    // stored here stay as they are.
    gbMarshal_Supreme = true;
    frmCard_Standard& card = mCard(2);
    mClick_Cell(card, 7); // a cell without a position: no mode, the slot is recorded
    ASSERT_TRUE(card.cmdNoLift->isVisible());
    mPress(card.cmdNoLift);
    // The fourth number, 3, is the entry recorded by the click on cell 7, even though that click
    // opened no box.
    EXPECT_EQ(mSent(), (std::vector<std::string>{"gMAR_Transmit_Update_to_TLY([LFN],2,1,1,3,0)"}));
    EXPECT_TRUE(card.isEnabled());
    EXPECT_TRUE(card.cmdNoLift->isVisible()) << "the Marshal's card stays as it was";
    EXPECT_EQ(mRow(2).sngSN_Result_1, 0);

    fake.clear();
    card.gActivate(1);
    mClick_Cell(card, 5);
    ASSERT_TRUE(card.cmdUnDoLift->isVisible());
    mPress(card.cmdUnDoLift);
    // Both requests can follow each other from the same card, because sending neither disables it
    // nor changes the result it shows.
    mPress(card.cmdReverse);
    EXPECT_EQ(mSent(), (std::vector<std::string>{"gMAR_Transmit_Update_to_TLY([LFU],1,1,1,0,0)",
                                                 "gMAR_Transmit_Update_to_TLY([LFR],1,1,1,0,0)"}));
    EXPECT_EQ(mRow(1).sngSN_Result_1, 100);
}

TEST_F(CardActionsTest, MarshalWithoutExecutiveControlSendsNoDecision) {
    mThree_Athletes();
    giMy_Task = 1;
    frmCard_Standard& card = mCard(2);
    // The handlers are called directly, so the check for executive control has to be inside them
    // and can't depend on which buttons are shown.
    card.cmdGoodLift_MouseDown();
    card.cmdNoLift_MouseDown();
    card.cmdUnDoLift_MouseDown();
    card.cmdReverse_MouseDown();
    EXPECT_TRUE(mSent().empty());
    EXPECT_TRUE(card.isEnabled());
}

TEST_F(CardActionsTest, MarshalsWithdrawalWaitsForTheMastersAnswer) {
    mThree_Athletes();
    giMy_Task = 1;
    frmCard_Standard& card = mCard(3);
    // A withdrawal disables the card and hides its button until the master answers, so the request
    // can't be sent twice.
    mPress(card.cmdWithdraw);
    EXPECT_FALSE(card.isEnabled());
    EXPECT_FALSE(card.cmdWithdraw->isVisible());
    EXPECT_EQ(mSent(), (std::vector<std::string>{"gMAR_Transmit_Update_to_TLY([WTH],3,0,0,0,0)"}));
    mRow(3).sSN_Status = "-"; // the master's "[AIU]" arrives and the Marshal's grid is refilled
    // Refreshing the card from the new row enables it again and offers the way back in.
    gRefresh_Visible_Card();
    EXPECT_TRUE(card.isEnabled());
    EXPECT_TRUE(card.cmdReEnter->isVisible());
}

TEST_F(CardActionsTest, DisabledCardTakesNoPress) {
    mThree_Athletes();
    giMy_Task = 1;
    frmCard_Standard& card = mCard(3);
    mPress(card.cmdWithdraw);
    fake.clear();
    // The button is shown by hand, so that the disabled card is what stops the press and not a
    // hidden button.
    card.cmdEdit->show();
    mPress(card.cmdEdit);
    mClick_Cell(card, 6);
    EXPECT_FALSE(card.mbEdit_Mode);
    EXPECT_FALSE(card.mbChange_Mode);
}

} // namespace ty
