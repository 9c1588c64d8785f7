/*
 * Tests the editor for technical officials, from the rules that rewrite typed text up to the
 * window's modes. The window is viewing, entering a new official or editing the chosen one, and
 * its buttons follow from that mode and from whether the form differs from the stored record.
 * Accept writes to the global gTechnical_Officials, finding an edited record by its unique ID, and
 * on the master also queues the record and writes two files. Changes from other stations alter
 * that list first and reach the window when the update hook runs. The later tests cover the
 * hand-over with the roster window and the rights by station.
 */
#include <QTest>
#include <gtest/gtest.h>
#include <set>

#include "admin/frm_duty_roster.h"
#include "admin/frm_official.h"
#include "admin/nations_table.h"
#include "admin_fixture.h"
#include "engine/officials_roster.h"

namespace ty::test {
namespace {

// Names lose leading blanks but keep one trailing blank, because the rules run while typing and
// the blank in VAN DYK must survive until the D arrives. IDs are trimmed at both ends and keep
// inner blanks. Colons are dropped by all three rules.
TEST(OfficialEntryRules, RewritesWhatWasTyped) {
    struct Case {
        QString (*rule)(const QString&);
        const char* sTyped;
        const char* sShown;
    };
    // Family names go to capitals throughout, given names only in the first letter: jOHN becomes
    // JOHN because the rest stays as typed. Sharp s is kept, though QString's own toUpper would
    // make it SS. Its literal is split because the hex escape would otherwise take the following e
    // as a digit.
    const Case cases[] = {
        {gsFamily_Name_Entry, "  smith", "SMITH"},
        {gsFamily_Name_Entry, "SMITH   ", "SMITH "},
        {gsFamily_Name_Entry, "van dyk", "VAN DYK"},
        {gsFamily_Name_Entry, "   ", ""},
        {gsFamily_Name_Entry, "m\xfcller", "M\xdcLLER"},
        {gsFamily_Name_Entry,
         "stra\xdf"
         "e",
         "STRA\xdf"
         "E"}, // no single capital: kept
        {gsGiven_Name_Entry, "mary ann", "Mary ann"},
        {gsGiven_Name_Entry, " jOHN", "JOHN"},
        {gsGiven_Name_Entry, "anna  ", "Anna "},
        {gsGiven_Name_Entry, "", ""},
        {gsID_Entry, " 12", "12"},
        {gsID_Entry, "12 ", "12"},
        {gsID_Entry, "1 2", "1 2"},
        {gsFamily_Name_Entry, "o:brien", "OBRIEN"},
        {gsGiven_Name_Entry, ":ann", "Ann"},
        {gsID_Entry, "12:34", "1234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rule(QString::fromLatin1(c.sTyped)), QString::fromLatin1(c.sShown)) << c.sTyped;
}

TEST(NationsTable, RowsCodesAndDefault) {
    const auto& t = gNations_Table();
    ASSERT_EQ(t.size(), 189u);
    // Positions matter as much as contents: tests below pick a nation by its row, such as 12 for
    // BRN, and the form opens with the name in row 178.
    const std::pair<int, const char*> rows[] = {{0, "AFG"},   {12, "BRN"},  {30, "TPE"}, {41, "PRK"},
                                                {156, "SKN"}, {178, "USA"}, {188, "ZIM"}};
    for (auto [i, sCode] : rows)
        EXPECT_STREQ(t[static_cast<size_t>(i)].sCode, sCode) << i;
    EXPECT_STREQ(t[178].sName, "United States Of America");
    EXPECT_STREQ(t[156].sName, "Saint Kitts And Nevis");
    EXPECT_STREQ(t[188].sName, "Zimbabwe");
    std::set<std::string> codes, names;
    for (const NationRow& r : t) {
        codes.insert(r.sCode);
        names.insert(r.sName);
        EXPECT_EQ(std::string(r.sCode).size(), 3u);
    }
    // A set drops duplicates, so 189 entries left in each prove that no code and no name occurs
    // twice. A repeated code would make the way from a record's nation to a row ambiguous.
    EXPECT_EQ(codes.size(), 189u);
    EXPECT_EQ(names.size(), 189u);
}

class OfficialEditor : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        // Two duties are the least with which the roster window opens, and the hand-over test
        // below needs it open.
        gDuty_Roster = {mDuty("Referee 1", "RF", 1), mDuty("Marshal", "MA", 2)};
    }

    frmOfficial& mOpen() {
        frmOfficial& f = gfrmOfficial();
        f.gActivate();
        return f;
    }

    // Collects the buttons in a fixed order, Cancel, Accept, New, Done, so a test can compare the
    // whole set at once and also notices a button that should be hidden.
    static std::vector<std::string> mShown_Buttons(frmOfficial& f) {
        std::vector<std::string> v;
        for (QPushButton* b : {f.cmdCancel, f.cmdAccept, f.cmdNew, f.cmdDone})
            if (b->isVisibleTo(&f))
                v.push_back(b->text().toStdString());
        return v;
    }

    static std::vector<std::string> mList_Lines(frmOfficial& f) {
        std::vector<std::string> v;
        for (int i = 0; i < f.cboOfficial->count(); ++i)
            v.push_back(f.cboOfficial->itemText(i).toStdString());
        return v;
    }

    // Sends one key event per character, so the entry rules run on each intermediate text as they
    // do for a user; setText would hand over the finished text in one step.
    static void mType(QLineEdit* box, const char* sText) {
        box->setFocus();
        QTest::keyClicks(box, QString::fromLatin1(sText));
    }
};

TEST_F(OfficialEditor, OpensViewingWithDefaultsAndOnlyNewAndDone) {
    gTechnical_Officials = {mOfficial(10, "BAKER", "Ann")};
    frmOfficial& f = mOpen();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), "Technical Officials");
    EXPECT_EQ(f.lblTitle->text(), "Add / Edit Technical Officials");
    EXPECT_EQ(f.cboOfficial->currentIndex(), -1);
    EXPECT_EQ(mList_Lines(f), std::vector<std::string>{"BAKER Ann"});
    EXPECT_EQ(f.cboRank->count(), 5);
    EXPECT_EQ(f.cboRank->currentIndex(), 4);
    EXPECT_EQ(f.cboRank->currentText(), "");
    EXPECT_EQ(f.cboNation->currentText(), "United States Of America");
    // gsNation_Codes runs parallel to the chooser's entries, so the current index picks the code
    // that belongs to the name shown.
    EXPECT_EQ(f.gsNation_Codes()[static_cast<size_t>(f.cboNation->currentIndex())], "USA");
    for (QLineEdit* box : {f.txtLNm, f.txtFNm, f.txtMember, f.txtRefereeID, f.txtIntlID})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    EXPECT_FALSE(f.txtIntlID->isVisibleTo(&f));
    EXPECT_FALSE(f.lblIntlID->isVisibleTo(&f));
    EXPECT_EQ(mShown_Buttons(f), (std::vector<std::string>{"New", "Done"}));
    EXPECT_FALSE(f.gbNew_Official() || f.gbEdit_Official());
    // Opening again rebuilds the lists, not adds to them.
    f.gActivate();
    EXPECT_EQ(f.cboNation->count(), 189);
    EXPECT_EQ(f.cboRank->count(), 5);
    EXPECT_EQ(f.cboOfficial->count(), 1);
    // Filling the lists raised none of the window's reactions.
    EXPECT_EQ(mShown_Buttons(f), (std::vector<std::string>{"New", "Done"}));
    mSnapshot(&f, "frmOfficial_viewing");
}

TEST_F(OfficialEditor, TypingFollowsTheEntryRulesAndKeepsTheCaret) {
    frmOfficial& f = mOpen();
    QTest::mouseClick(f.cmdNew, Qt::LeftButton);
    // The two leading blanks vanish as they are typed, and blanks after the first trailing one are
    // cut back. That leaves six characters with the caret behind the last.
    mType(f.txtLNm, "  smith   ");
    EXPECT_EQ(f.txtLNm->text(), "SMITH ");
    EXPECT_EQ(f.txtLNm->cursorPosition(), 6);
    mType(f.txtFNm, "mary");
    EXPECT_EQ(f.txtFNm->text(), "Mary");
    QTest::keyClick(f.txtFNm, Qt::Key_Backspace);
    QTest::keyClick(f.txtFNm, Qt::Key_Backspace);
    QTest::keyClick(f.txtFNm, Qt::Key_Backspace);
    // The last backspace leaves an empty box, where the given name rule has no first letter to
    // capitalise.
    QTest::keyClick(f.txtFNm, Qt::Key_Backspace);
    EXPECT_EQ(f.txtFNm->text(), "");
    mType(f.txtMember, "12");
    // At the front the blank is removed, yet the caret keeps the place it had after the key, 1. In
    // the middle the blank stays and the caret is at 2. At the end the blank is cut, and a caret
    // that would stand at 4 is held to the text's length, 3.
    f.txtMember->setCursorPosition(0);
    QTest::keyClick(f.txtMember, Qt::Key_Space);
    EXPECT_EQ(f.txtMember->text(), "12");
    EXPECT_EQ(f.txtMember->cursorPosition(), 1);
    f.txtMember->setCursorPosition(1);
    QTest::keyClick(f.txtMember, Qt::Key_Space);
    EXPECT_EQ(f.txtMember->text(), "1 2");
    EXPECT_EQ(f.txtMember->cursorPosition(), 2);
    f.txtMember->setCursorPosition(3);
    QTest::keyClick(f.txtMember, Qt::Key_Space);
    EXPECT_EQ(f.txtMember->text(), "1 2");
    EXPECT_EQ(f.txtMember->cursorPosition(), 3);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OfficialEditor, NewModeOffersAcceptOnlyWithBothNames) {
    frmOfficial& f = mOpen();
    QTest::mouseClick(f.cmdNew, Qt::LeftButton);
    EXPECT_TRUE(f.gbNew_Official());
    EXPECT_FALSE(f.cboOfficial->isVisibleTo(&f));
    EXPECT_TRUE(f.txtLNm->isEnabled());
    EXPECT_EQ(mShown_Buttons(f), std::vector<std::string>{"Cancel"});
    mType(f.txtLNm, "lee");
    EXPECT_EQ(mShown_Buttons(f), std::vector<std::string>{"Cancel"});
    mType(f.txtFNm, "kim");
    EXPECT_EQ(mShown_Buttons(f), (std::vector<std::string>{"Cancel", "Accept"}));
    // clear() changes the text from code, not by keys, so the buttons must react to the changed
    // text and not just to typing.
    f.txtLNm->clear();
    EXPECT_EQ(mShown_Buttons(f), std::vector<std::string>{"Cancel"});
    // Cancel with nobody chosen goes back to viewing.
    QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(f.gbNew_Official() || f.gbEdit_Official());
    EXPECT_EQ(f.txtFNm->text(), "");
    EXPECT_EQ(mShown_Buttons(f), (std::vector<std::string>{"New", "Done"}));
}

TEST_F(OfficialEditor, FirstOfficialTakesTheBlankEntryAndTheMasterQueuesAndWritesIt) {
    // An empty list is one blank record. The first official has to overwrite it, so the size stays
    // 1 instead of growing to 2.
    ASSERT_EQ(gTechnical_Officials.size(), 1u);
    frmOfficial& f = mOpen();
    QTest::mouseClick(f.cmdNew, Qt::LeftButton);
    // The rule leaves one trailing blank in the box while typing; Accept removes it, as the stored
    // LEE shows.
    mType(f.txtLNm, "lee  ");
    mType(f.txtFNm, "kim");
    QTest::mouseClick(f.optFemale, Qt::LeftButton);
    mChoose(f.cboRank, 0);
    mChoose(f.cboNation, 12);
    mType(f.txtMember, "77");
    mSnapshot(&f, "frmOfficial_new");
    QTest::mouseClick(f.cmdAccept, Qt::LeftButton);

    ASSERT_EQ(gTechnical_Officials.size(), 1u);
    const TechnicalOfficialRecord o = gTechnical_Officials[0];
    EXPECT_GT(o.lUnique_ID, 0);
    EXPECT_EQ(o.sFamily_Name, "LEE");
    EXPECT_EQ(o.sGiven_Name, "Kim");
    EXPECT_EQ(o.sSex, "f");
    EXPECT_EQ(o.sRank, "IWF Cat 1");
    EXPECT_EQ(o.sNation, "BRN");
    EXPECT_EQ(o.sMember_Number, "77");
    EXPECT_EQ(mList_Lines(f), std::vector<std::string>{"LEE Kim"});
    EXPECT_EQ(f.cboOfficial->currentIndex(), 0);
    // After Accept the new official is the chosen one and the form equals its record, so the
    // window edits with nothing to accept.
    EXPECT_TRUE(f.gbEdit_Official());
    EXPECT_EQ(mShown_Buttons(f), (std::vector<std::string>{"New", "Done"}));
    // Queued for the Director, in the session's "_T" file and the officials file.
    ASSERT_EQ(gOfficials_Update_Pending.size(), 1u);
    EXPECT_EQ(gOfficials_Update_Pending[0], o);
    EXPECT_TRUE(gbOfficials_Update_Pending);
    EXPECT_EQ(mRead_File("Technical_Officials.txt"), gsOfficial_to_String(o) + "\r\n");
    EXPECT_EQ(mRead_File("SESS03BLUE_T.txt"), gsOfficial_to_String(o) + "\r\n");
}

TEST_F(OfficialEditor, NewOfficialsAreSortedInAndGetDistinctIdsWithinOneSecond) {
    frmOfficial& f = mOpen();
    // ADAMS goes in front of ZORN and MILLER between them, so the new official's index differs
    // from the end of the list. The selection has to follow the official to the sorted place.
    for (const char* sName : {"zorn", "adams", "miller"}) {
        QTest::mouseClick(f.cmdNew, Qt::LeftButton);
        mType(f.txtLNm, sName);
        mType(f.txtFNm, "x");
        QTest::mouseClick(f.cmdAccept, Qt::LeftButton);
        EXPECT_EQ(f.txtLNm->text().toStdString(), gsFamily_Name_Entry(sName).toStdString());
        EXPECT_EQ(f.cboOfficial->currentText().toStdString(), f.txtLNm->text().toStdString() + " X");
    }
    EXPECT_EQ(mList_Lines(f), (std::vector<std::string>{"ADAMS X", "MILLER X", "ZORN X"}));
    std::set<int32_t> ids;
    for (const TechnicalOfficialRecord& o : gTechnical_Officials)
        ids.insert(o.lUnique_ID);
    // The accepts follow each other without a pause, so an ID taken from a clock in whole seconds
    // alone would repeat and leave fewer than three.
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(OfficialEditor, EditingKeepsThePositionAndTheIdAndCancelBringsBackTheStoredData) {
    gTechnical_Officials = {mOfficial(10, "BAKER", "Ann"), mOfficial(20, "CLARK", "Bob")};
    frmOfficial& f = mOpen();
    mChoose(f.cboOfficial, 0);
    EXPECT_TRUE(f.gbEdit_Official());
    EXPECT_EQ(f.txtLNm->text(), "BAKER");
    EXPECT_EQ(f.txtRefereeID->text(), "R10");
    // The international number is filled in even though its box is hidden; the stored I10 has to
    // survive the accept further down.
    EXPECT_EQ(f.txtIntlID->text(), "I10");
    EXPECT_EQ(f.cboRank->currentText(), "National");
    EXPECT_EQ(f.cboNation->currentText(), "Germany");
    EXPECT_EQ(mShown_Buttons(f), (std::vector<std::string>{"New", "Done"}));

    f.txtLNm->selectAll();
    mType(f.txtLNm, "zed");
    EXPECT_EQ(mShown_Buttons(f), (std::vector<std::string>{"Cancel", "Accept"}));
    QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
    // With an official chosen, Cancel reloads the stored record and stays in edit mode, unlike
    // Cancel in New mode with nobody chosen.
    EXPECT_EQ(f.txtLNm->text(), "BAKER");
    EXPECT_TRUE(f.gbEdit_Official());
    EXPECT_EQ(mShown_Buttons(f), (std::vector<std::string>{"New", "Done"}));

    // Undoing the difference by hand makes the window unchanged again.
    QTest::mouseClick(f.optFemale, Qt::LeftButton);
    EXPECT_EQ(mShown_Buttons(f), (std::vector<std::string>{"Cancel", "Accept"}));
    QTest::mouseClick(f.optMale, Qt::LeftButton);
    EXPECT_EQ(mShown_Buttons(f), (std::vector<std::string>{"New", "Done"}));

    f.txtLNm->selectAll();
    mType(f.txtLNm, "zed");
    QTest::mouseClick(f.cmdAccept, Qt::LeftButton);
    // An edit does not sort the list: ZED stays in front of CLARK, at the place BAKER had.
    EXPECT_EQ(mList_Lines(f), (std::vector<std::string>{"ZED Ann", "CLARK Bob"}));
    EXPECT_EQ(gTechnical_Officials[0].lUnique_ID, 10);
    EXPECT_EQ(gTechnical_Officials[0].sFamily_Name, "ZED");
    EXPECT_EQ(gTechnical_Officials[0].sIntl_ID, "I10");
    EXPECT_EQ(f.cboOfficial->currentIndex(), 0);
    EXPECT_EQ(gOfficials_Update_Pending[0].sFamily_Name, "ZED");
}

TEST_F(OfficialEditor, UnknownRankOrNationKeepsTheChoiceAndCountsAsChanged) {
    gTechnical_Officials = {mOfficial(10, "BAKER", "Ann", "m", "GER", "Local"),
                            mOfficial(20, "CLARK", "Bob", "x", "XXX", "Grand Master")};
    frmOfficial& f = mOpen();
    // Choosing BAKER first gives the form known values, Local, Germany and male, which then remain
    // when CLARK's rank, nation and sex match no entry.
    mChoose(f.cboOfficial, 0);
    EXPECT_EQ(mShown_Buttons(f), (std::vector<std::string>{"New", "Done"}));
    mChoose(f.cboOfficial, 1);
    EXPECT_EQ(f.cboRank->currentText(), "Local");
    EXPECT_EQ(f.cboNation->currentText(), "Germany");
    EXPECT_TRUE(f.optMale->isChecked());
    // The values left over from BAKER differ from CLARK's record, so Accept is offered without a
    // keystroke. Taking it replaces Grand Master, XXX and x by what the form shows.
    EXPECT_EQ(mShown_Buttons(f), (std::vector<std::string>{"Cancel", "Accept"}));
    QTest::mouseClick(f.cmdAccept, Qt::LeftButton);
    EXPECT_EQ(gTechnical_Officials[1].sRank, "Local");
    EXPECT_EQ(gTechnical_Officials[1].sNation, "GER");
    EXPECT_EQ(gTechnical_Officials[1].sSex, "m");
    EXPECT_EQ(gTechnical_Officials[1].lUnique_ID, 20);
}

TEST_F(OfficialEditor, AcceptStoresIntoTheOfficialShownWhateverHappenedToTheList) {
    gTechnical_Officials = {mOfficial(10, "BAKER", "Ann"), mOfficial(20, "CLARK", "Bob")};
    frmOfficial& f = mOpen();
    // Entry 1 is CLARK, ID 20. Once ABEL is sorted in front, CLARK is at index 2, so storing by
    // entry number would put Robert into BAKER's record.
    mChoose(f.cboOfficial, 1);
    f.txtFNm->selectAll();
    mType(f.txtFNm, "Robert");
    // Another station's official arrives and the list is sorted, without a refresh of the window.
    gUpdate_Technical_Officials(mOfficial(5, "ABEL", "Cy"));
    gSort_Technical_Officials_by_Name();
    QTest::mouseClick(f.cmdAccept, Qt::LeftButton);
    EXPECT_EQ(gTechnical_Officials[0].sGiven_Name, "Cy");
    EXPECT_EQ(gTechnical_Officials[1].sGiven_Name, "Ann");
    EXPECT_EQ(gTechnical_Officials[2].sGiven_Name, "Robert");
    EXPECT_EQ(gTechnical_Officials[2].lUnique_ID, 20);

    // An official that has left the list gets nothing.
    mChoose(f.cboOfficial, 0);
    f.txtFNm->selectAll();
    mType(f.txtFNm, "Zoe");
    // The list is now the single blank record and no longer holds the ID shown. Accept must
    // neither fill the blank nor append, and it shows no message.
    gTechnical_Officials.assign(1, TechnicalOfficialRecord{});
    QTest::mouseClick(f.cmdAccept, Qt::LeftButton);
    EXPECT_EQ(gTechnical_Officials, std::vector<TechnicalOfficialRecord>(1));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OfficialEditor, RefreshShowsTheChangedOfficialButKeepsAnUnacceptedChange) {
    gTechnical_Officials = {mOfficial(10, "BAKER", "Ann"), mOfficial(20, "CLARK", "Bob")};
    frmOfficial& f = mOpen();
    // Nothing chosen: nothing to do.
    gUpdate_Technical_Officials(mOfficial(30, "DAVIS", "Cat"));
    // The global list has three officials by now, but with nobody chosen the refresh returns
    // before refilling, so the chooser still counts two.
    f.gUpdate_Official();
    EXPECT_EQ(f.cboOfficial->count(), 2);

    mChoose(f.cboOfficial, 1);
    TechnicalOfficialRecord changed = mOfficial(20, "CLARK", "Bobby");
    gUpdate_Technical_Officials(changed);
    gSort_Technical_Officials_by_Name();
    // The chosen official is found again by ID after the sort. The form held no change of its own,
    // so it is reloaded and shows Bobby.
    gCall(gNet_Hooks.gUpdate_Official);
    EXPECT_EQ(f.cboOfficial->count(), 3);
    EXPECT_EQ(f.cboOfficial->currentText(), "CLARK Bobby");
    EXPECT_EQ(f.txtFNm->text(), "Bobby");
    EXPECT_EQ(mShown_Buttons(f), (std::vector<std::string>{"New", "Done"}));

    f.txtFNm->selectAll();
    mType(f.txtFNm, "Rob");
    gUpdate_Technical_Officials(mOfficial(20, "CLARK", "Bo"));
    // The form now holds Rob, not yet accepted. The refresh changes the entry in the list to Bo
    // but leaves the form alone, and Cancel then loads the newest stored name, not the Bobby that
    // editing began with.
    gCall(gNet_Hooks.gUpdate_Official);
    EXPECT_EQ(f.txtFNm->text(), "Rob");
    EXPECT_EQ(f.cboOfficial->currentText(), "CLARK Bo");
    QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(f.txtFNm->text(), "Bo");

    // The official leaves the list: the form empties.
    gTechnical_Officials = {mOfficial(10, "BAKER", "Ann")};
    gCall(gNet_Hooks.gUpdate_Official);
    EXPECT_EQ(f.cboOfficial->currentIndex(), -1);
    EXPECT_EQ(f.txtLNm->text(), "");
    EXPECT_EQ(mShown_Buttons(f), (std::vector<std::string>{"New", "Done"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OfficialEditor, DoneAndTheCloseBoxGiveTheRosterBack) {
    gTechnical_Officials = {mOfficial(10, "BAKER", "Ann")};
    frmDutyRoster& r = gfrmDutyRoster();
    r.gActivate();
    QTest::mouseClick(r.cmdAdd, Qt::LeftButton);
    // Opening the editor hides the roster, so both ways of leaving tried here, Done and the close
    // box, have to bring it back.
    EXPECT_FALSE(r.isVisible());
    frmOfficial* f = gfrmOfficial_If_Loaded();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    QTest::mouseClick(f->cmdDone, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(r.isVisible());

    // The close box in New mode stores nothing, and the window goes.
    QTest::mouseClick(r.cmdAdd, Qt::LeftButton);
    // Fetched anew because a closed editor may be gone, which would leave the earlier pointer
    // dangling.
    f = gfrmOfficial_If_Loaded();
    QTest::mouseClick(f->cmdNew, Qt::LeftButton);
    mType(f->txtLNm, "new");
    mType(f->txtFNm, "one");
    f->close();
    // Lets a deletion that waits for the event loop happen before the null check.
    mProcess_Events();
    EXPECT_EQ(gfrmOfficial_If_Loaded(), nullptr);
    EXPECT_TRUE(r.isVisible());
    EXPECT_EQ(gTechnical_Officials.size(), 1u);
    // Index 0 can be read because the queue starts with a blank entry; its empty name shows that
    // nothing was queued.
    EXPECT_TRUE(gOfficials_Update_Pending[0].sFamily_Name.empty());
}

TEST_F(OfficialEditor, OnlyTheMasterMarshalAndJuryStationsEditOfficials) {
    for (int16_t iTask : {2, 4, 7, 11}) {
        giMy_Task = iTask;
        // The window object is created for these stations too; it is gActivate that declines to
        // show it, going by the station set just before.
        frmOfficial& f = gfrmOfficial();
        f.gActivate();
        EXPECT_FALSE(f.isVisible()) << iTask;
    }
    giMy_Task = 3;
    gfrmOfficial().gActivate();
    EXPECT_TRUE(gfrmOfficial().isVisible());
}

TEST_F(OfficialEditor, ClientWithoutConnectionChangesItsListAndSendsNothing) {
    giMy_Task = 1;
    frmOfficial& f = mOpen();
    QTest::mouseClick(f.cmdNew, Qt::LeftButton);
    mType(f.txtLNm, "lee");
    mType(f.txtFNm, "kim");
    QTest::mouseClick(f.cmdAccept, Qt::LeftButton);
    // The client's own list changes at once, with the new record in place of the blank one,
    // although nothing can be sent.
    EXPECT_EQ(gTechnical_Officials[0].sFamily_Name, "LEE");
    // A client keeps no queue and writes no officials file; the master does that.
    EXPECT_FALSE(gbOfficials_Update_Pending);
    EXPECT_EQ(mRead_File("Technical_Officials.txt"), "");
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace ty::test
