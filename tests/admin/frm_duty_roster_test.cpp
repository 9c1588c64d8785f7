/*
 * Checks the session duty roster first as plain rules (row colours, rights, title), then as the
 * window that draws them. The window tests share global state: the fixture fills
 * gTechnical_Officials and gDuty_Roster, giMy_Task selects the station, and gActivate sorts the
 * duties and builds one row for each. A choice in a row's box goes back into gDuty_Roster and, on
 * the master, into the pending queue and the session files. Changes from elsewhere reach the
 * window through hooks, so a test alters the globals first and calls the hook afterwards.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "admin/frm_duty_roster.h"
#include "admin/frm_official.h"
#include "admin_fixture.h"
#include "cards/card_access.h"
#include "console/frm_tally_master_menu.h"
#include "engine/duty_roster_rules.h"
#include "engine/officials_roster.h"
#include "platform/colors.h"
#include "platform/twips.h"

namespace ty::test {
namespace {

// Blue sits in the high byte and red in the low one, so 0x80FFFF is a yellow and 0xCCCCFF a light
// red.
constexpr int32_t Y = 0x80FFFF, G = 0xCCFFCC, R = 0xCCCCFF;

std::vector<DutyRecord> mCodes(std::initializer_list<const char*> codes) {
    std::vector<DutyRecord> v;
    int16_t i = 0;
    for (const char* c : codes) {
        DutyRecord d;
        d.sTitle = "T" + std::to_string(i);
        d.iIntro_Order = ++i;
        d.sDuty_Code = c;
        v.push_back(d);
    }
    return v;
}

TEST(DutyRosterRules, RowColoursCycleByRunsOfOneCode) {
    // The colour steps through Y, G, R when the code differs from the row above. Runs of 2, 3, 1
    // and 1 rows give Y Y, G G G, R, and MA wraps round to Y.
    EXPECT_EQ(glDuty_Row_Colors(mCodes({"JR", "JR", "RF", "RF", "RF", "TC", "MA"})),
              (std::vector<int32_t>{Y, Y, G, G, G, R, Y}));
    // A code that comes back does not regain its first colour: the second JR is the third run and
    // gets R.
    EXPECT_EQ(glDuty_Row_Colors(mCodes({"JR", "RF", "JR"})), (std::vector<int32_t>{Y, G, R}));
    // An empty first code counts as no change, so row 0 keeps R, the colour before Y in the cycle,
    // and RF makes the first step to Y.
    EXPECT_EQ(glDuty_Row_Colors(mCodes({"", "RF"})), (std::vector<int32_t>{R, Y}));
}

TEST(DutyRosterRules, RightsByStationAndCode) {
    struct Case {
        const char* sCode;
        int iMaster, iMarshal, iJury;
    };
    // 1 grants, 0 refuses and -1 means the code is unknown. Case counts, which is why ma yields -1
    // while MA is granted at all three stations.
    const Case cases[] = {{"CD", 0, 0, 0}, {"JR", 1, 0, 1}, {"MA", 1, 1, 1},
                          {"RF", 1, 0, 1}, {"SP", 1, 0, 1}, {"TC", 1, 0, 1},
                          {"TK", 1, 0, 1}, {"WI", 0, 0, 0}, {"ma", -1, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(giDuty_Right(c.sCode, 0), c.iMaster) << c.sCode;
        EXPECT_EQ(giDuty_Right(c.sCode, 1), c.iMarshal) << c.sCode;
        EXPECT_EQ(giDuty_Right(c.sCode, 3), c.iJury) << c.sCode;
        for (int16_t iOther : {-1, 2, 4, 9, 12})
            EXPECT_NE(giDuty_Right(c.sCode, iOther), 1) << c.sCode << " task " << iOther;
    }
    // An unknown code takes the decision of the row before it; row 0 is read-only.
    EXPECT_EQ(gbAssignable_Rows(mCodes({"XX", "MA", "??", "CD", "??"}), 1),
              (std::vector<bool>{false, true, true, false, false}));
    EXPECT_EQ(gsDuty_Roster_Title(3, "BLUE"), "Session 3  /  Platform BLUE  Duty Roster");
}

class DutyRoster : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        gTechnical_Officials = {mOfficial(10, "BAKER", "Ann", "f", "GER", "National"),
                                mOfficial(20, "CLARK", "Bob", "m", "USA", "IWF Cat 1"),
                                mOfficial(30, "DAVIS", "Cy", "m", "FRA", "Local")};
        // Intro orders 5, 2, 1, 9, 2, 7 sort to Jury President, Referee 1, Referee 2, Marshal,
        // Weigh-In, Doctor; the two with order 2 keep their given order. Tests index rows by this
        // sorted order. Official 99 is not in the list and 0 stands for nobody.
        gDuty_Roster = {mDuty("Marshal", "MA", 5, 30),        mDuty("Referee 1", "RF", 2, 10),
                        mDuty("Jury President", "JR", 1, 20), mDuty("Doctor", "CD", 9, 0),
                        mDuty("Referee 2", "RF", 2, 99),      mDuty("Weigh-In", "WI", 7, 10)};
    }

    static std::vector<std::string> mTitles(frmDutyRoster& f) {
        std::vector<std::string> v;
        for (QLabel* l : f.lblTitle)
            v.push_back(l->text().toStdString());
        return v;
    }
    // Tells row by row whether the choice box is offered, and checks that exactly one of box and
    // label shows. isVisibleTo asks relative to the form, so the answer does not depend on the
    // form being on screen.
    static std::vector<bool> mChoosers(frmDutyRoster& f) {
        std::vector<bool> v;
        for (size_t i = 0; i < f.cboOfficial.size(); ++i) {
            EXPECT_NE(f.cboOfficial[i]->isVisibleTo(&f), f.lblOfficial[i]->isVisibleTo(&f)) << i;
            v.push_back(f.cboOfficial[i]->isVisibleTo(&f));
        }
        return v;
    }
};

TEST_F(DutyRoster, OpensSortedWithHeaderColoursNamesAndChoosersOnTheMaster) {
    frmDutyRoster& f = gfrmDutyRoster();
    f.gActivate();
    ASSERT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), "Session Duty Roster");
    EXPECT_EQ(f.lblFormTitle->text(), "Session 3  /  Platform BLUE  Duty Roster");
    EXPECT_EQ(mTitles(f), (std::vector<std::string>{"Jury President", "Referee 1", "Referee 2", "Marshal",
                                                    "Weigh-In", "Doctor"}));
    EXPECT_EQ(mChoosers(f), (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_TRUE(f.cmdAdd->isVisibleTo(&f));
    // Names, nations and ranks; an official nobody knows shows nothing.
    EXPECT_EQ(f.lblOfficial[1]->text(), "BAKER Ann");
    EXPECT_EQ(f.lblNation[1]->text(), "GER");
    EXPECT_EQ(f.lblRank[1]->text(), "National");
    EXPECT_EQ(f.lblNation[2]->text(), "");
    EXPECT_EQ(f.cboOfficial[2]->currentIndex(), 0);
    EXPECT_EQ(f.lblOfficial[4]->text(), "BAKER Ann");
    EXPECT_EQ(f.lblOfficial[5]->text(), "");
    // One empty entry plus three officials: entry n stands for the official at n - 1, so CLARK, at
    // index 1, is entry 2.
    EXPECT_EQ(f.cboOfficial[0]->count(), 4);
    EXPECT_EQ(f.cboOfficial[0]->itemText(0), "");
    EXPECT_EQ(f.cboOfficial[0]->itemText(2), "CLARK Bob");
    EXPECT_EQ(f.cboOfficial[0]->currentText(), "CLARK Bob");
    EXPECT_EQ(f.cboOfficial[3]->currentText(), "DAVIS Cy");
    // Runs of one code: JR yellow, RF green, MA light red, WI yellow, CD green.
    const std::vector<int32_t> expected{Y, G, G, R, Y, G};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(glBack_Color(f.lblNation[i]), expected[i]) << i;
        EXPECT_EQ(glBack_Color(f.lblRank[i]), expected[i]) << i;
        EXPECT_EQ(glBack_Color(f.lblOfficial[i]), expected[i]) << i;
    }
    // Rows one header's height apart.
    const double dStep = gTwips_Geometry(f.lblTitle[1]).top() - gTwips_Geometry(f.lblTitle[0]).top();
    EXPECT_NEAR(dStep, f.glRow_Step(), 0.5);
    EXPECT_NEAR(f.glRow_Step(), gTwips_Geometry(f.lblFormTitle).height(), 0.5);
    // Opening it said nothing and sent nothing.
    EXPECT_FALSE(gbDuty_Update_Pending);
    EXPECT_TRUE(boxes.empty());
    mSnapshot(&f, "frmDutyRoster_master");
}

TEST_F(DutyRoster, TheMarshalAssignsOnlyTheMarshalDutyAndOtherStationsNone) {
    struct Case {
        int16_t iTask;
        std::vector<bool> choosers;
        bool bAdd;
    };
    // Row 3 is the Marshal duty, the one code station 1 may assign. The Add button appears just
    // where a station can assign something.
    const Case cases[] = {
        {1, {false, false, false, true, false, false}, true},
        {3, {true, true, true, true, false, false}, true},
        {2, {false, false, false, false, false, false}, false},
        {4, {false, false, false, false, false, false}, false},
    };
    for (const Case& c : cases) {
        // The station must be set before gActivate, which works out the rights anew for a window
        // that may already be open.
        giMy_Task = c.iTask;
        frmDutyRoster& f = gfrmDutyRoster();
        f.gActivate();
        EXPECT_EQ(mChoosers(f), c.choosers) << c.iTask;
        EXPECT_EQ(f.cmdAdd->isVisibleTo(&f), c.bAdd) << c.iTask;
        // A row the station may not assign sends nothing, even when asked to.
        for (size_t i = 0; i < c.choosers.size(); ++i)
            if (!c.choosers[i])
                f.cboOfficial_Click(static_cast<int>(i));
        EXPECT_FALSE(gbDuty_Update_Pending) << c.iTask;
        // Index 4 is Weigh-In because opening sorted gDuty_Roster itself, not a copy.
        EXPECT_EQ(gDuty_Roster[4].lOfficial_ID, 10);
    }
}

TEST_F(DutyRoster, ChoosingOnTheMasterQueuesWritesAndChangesTheDuty) {
    frmDutyRoster& f = gfrmDutyRoster();
    f.gActivate();
    // Entry 3 is DAVIS, whose ID is 30; the duty must store that ID and not the entry's index.
    mChoose(f.cboOfficial[1], 3);
    EXPECT_EQ(gDuty_Roster[1].lOfficial_ID, 30);
    EXPECT_EQ(f.lblNation[1]->text(), "FRA");
    EXPECT_EQ(f.lblRank[1]->text(), "Local");
    ASSERT_EQ(gDuty_Update_Pending.size(), 1u);
    EXPECT_EQ(gDuty_Update_Pending[0], gDuty_Roster[1]);
    EXPECT_TRUE(gbDuty_Update_Pending);
    EXPECT_EQ(mRead_File("SESS03BLUE_U.txt"), gsDuty_to_String(gDuty_Roster[1]) + "\r\n");
    EXPECT_NE(mRead_File("SESS03BLUE_J.txt").find(gsDuty_to_String(gDuty_Roster[1])), std::string::npos);

    // The empty entry clears nation and rank and takes the official off, and still goes out.
    mChoose(f.cboOfficial[1], 0);
    EXPECT_EQ(gDuty_Roster[1].lOfficial_ID, 0);
    EXPECT_EQ(f.lblNation[1]->text(), "");
    EXPECT_EQ(f.lblRank[1]->text(), "");
    // A second change to the same duty is appended, not merged with the first.
    EXPECT_EQ(gDuty_Update_Pending.size(), 2u);
}

TEST_F(DutyRoster, WithNoOfficialsAChooserHoldsTwoEmptyEntries) {
    // An empty officials list is kept as one blank record. The chooser puts its own empty entry
    // above it, hence two, and both have to store 0.
    gTechnical_Officials.assign(1, TechnicalOfficialRecord{});
    frmDutyRoster& f = gfrmDutyRoster();
    f.gActivate();
    ASSERT_EQ(f.cboOfficial[0]->count(), 2);
    mChoose(f.cboOfficial[0], 1);
    EXPECT_EQ(gDuty_Roster[0].lOfficial_ID, 0);
    mChoose(f.cboOfficial[0], 0);
    EXPECT_EQ(gDuty_Roster[0].lOfficial_ID, 0);
}

TEST_F(DutyRoster, OneDutyOpensNothingTwoOpenTwoRowsTwentyBuildTwenty) {
    gDuty_Roster = {mDuty("Marshal", "MA", 1)};
    frmDutyRoster& f = gfrmDutyRoster();
    f.gActivate();
    EXPECT_FALSE(f.isVisible());
    gDuty_Roster.push_back(mDuty("Referee 1", "RF", 2));
    f.gActivate();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.lblTitle.size(), 2u);

    gDuty_Roster.clear();
    for (int16_t i = 0; i < 20; ++i)
        gDuty_Roster.push_back(mDuty("Duty " + std::to_string(i), "TC", i));
    // The window is already open with two rows, so this proves that rows are replaced: 20, not 22.
    // It must also be registered just once.
    f.gActivate();
    EXPECT_EQ(f.lblTitle.size(), 20u);
    EXPECT_EQ(gLoaded_Windows().count(&f), 1);
    // Room for the header and fourteen rows.
    EXPECT_LE(gTwips_Geometry(f.lblTitle[13]).bottom(), gInner_Twips(&f).height());
    EXPECT_GT(gTwips_Geometry(f.lblTitle[19]).bottom(), gInner_Twips(&f).height());
    mSnapshot(&f, "frmDutyRoster_twenty");

    f.close();
    // Closing cuts the rows back to one, yet the object stays in place, as f is still read here.
    EXPECT_EQ(f.lblTitle.size(), 1u);
    EXPECT_EQ(f.cboOfficial.size(), 1u);
}

TEST_F(DutyRoster, RefreshFollowsTheOfficialsAndNeverChangesADuty) {
    frmDutyRoster& f = gfrmDutyRoster();
    f.gActivate();
    // Another station renames an official and adds one that sorts first.
    gUpdate_Technical_Officials(mOfficial(10, "BAKER", "Anna", "f", "AUT", "Local"));
    // ID 10 is known and is overwritten; ID 5 is new and is added. Sorting is a separate call, and
    // the window learns of all this through the hook.
    gUpdate_Technical_Officials(mOfficial(5, "ABEL", "Al"));
    gSort_Technical_Officials_by_Name();
    gCall(gNet_Hooks.gUpdate_Roster);
    // The box must follow the person, not the position: BAKER moved from entry 1 to entry 2 when
    // ABEL came in front.
    EXPECT_EQ(f.cboOfficial[1]->currentText(), "BAKER Anna");
    EXPECT_EQ(f.lblNation[1]->text(), "AUT");
    EXPECT_EQ(f.cboOfficial[1]->itemText(1), "ABEL Al");
    // The duty whose official this station lacks shows the empty entry and keeps its official.
    EXPECT_EQ(f.cboOfficial[2]->currentIndex(), 0);
    EXPECT_EQ(gDuty_Roster[2].lOfficial_ID, 99);
    EXPECT_FALSE(gbDuty_Update_Pending);
    // Each entry stands for the official it shows.
    mChoose(f.cboOfficial[2], 1);
    // Entry 1 was BAKER before the refresh. Storing 5 shows that the IDs behind the entries were
    // rebuilt together with the texts.
    EXPECT_EQ(gDuty_Roster[2].lOfficial_ID, 5);
}

TEST_F(DutyRoster, ADutyArrivingWhileShownRebuildsTheRows) {
    frmDutyRoster& f = gfrmDutyRoster();
    f.gActivate();
    // Order 3 falls between the referees at 2 and the Marshal at 5, so this duty becomes row 3 and
    // the later rows move down.
    gUpdate_Duty_Roster(mDuty("Technical Controller", "TC", 3, 20));
    gCall(gNet_Hooks.gUpdate_Roster);
    EXPECT_EQ(f.lblTitle.size(), 7u);
    EXPECT_EQ(f.lblTitle[3]->text(), "Technical Controller");
    EXPECT_EQ(f.lblOfficial[3]->text(), "CLARK Bob");
    EXPECT_EQ(f.cboOfficial[3]->currentText(), "CLARK Bob");
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(gbDuty_Update_Pending);
}

TEST_F(DutyRoster, OpenedByTheMenuOnlyWithASessionAndGivesWayToTheCard) {
    // With session 0 the hook must stop before the window is even created, hence the null pointer.
    giSession_Number = 0;
    gCall(gTLY_Menu_Hooks.gActivate_Duty_Roster);
    EXPECT_EQ(gfrmDutyRoster_If_Loaded(), nullptr);
    giSession_Number = 3;
    gCall(gTLY_Menu_Hooks.gActivate_Duty_Roster);
    frmDutyRoster* f = gfrmDutyRoster_If_Loaded();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    gCall(gCard_Hooks.gHide_Duty_Roster_Window);
    EXPECT_FALSE(f->isVisible());
    // Hidden windows are not refreshed.
    gDuty_Roster[3].lOfficial_ID = 10;
    gCall(gNet_Hooks.gUpdate_Roster);
    EXPECT_EQ(f->lblOfficial[3]->text(), "DAVIS Cy");

    f->gActivate();
    QTest::mouseClick(f->cmdAdd, Qt::LeftButton);
    frmOfficial* o = gfrmOfficial_If_Loaded();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->isVisible());
    gCall(gCard_Hooks.gHide_Official_Window);
    EXPECT_FALSE(o->isVisible());

    // The Jury's "Officials" button, with the Jury's rights.
    f->close();
    // f stays valid after close(), and the hook shows that same window again with the rights of
    // station 3.
    giMy_Task = 3;
    gCall(gJUR_Hooks.gActivate_Duty_Roster);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->gbJury_Station());
}

} // namespace
} // namespace ty::test
