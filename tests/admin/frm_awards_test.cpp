/*
 * Drives the awards window by clicks and direct calls and reads back its labels, cells, colours
 * and sizes. The fixture fills gCOMBINED with results and places set by hand; opening the window
 * sorts that array into groups, and the chosen group and lift then decide which athletes stand in
 * grid rows 1, 3 and 5. A handler takes the place of the modal wait, so opening returns to the
 * test with the window still up.
 */
#include "admin/frm_awards.h"

#include <QTest>
#include <gtest/gtest.h>

#include "admin/awards_layout.h"
#include "admin_fixture.h"
#include "console/modal_wait.h"
#include "engine/athlete_arrays.h"
#include "platform/colors.h"
#include "platform/twips.h"

namespace ty::test {
namespace {

constexpr int32_t kYellow = 0x00FFFF;

AthleteRecord mAthlete(int16_t iLot, const std::string& sName, const std::string& sSex,
                       const std::string& sCategory, float sngBody_Weight, const std::string& sGroup = "A") {
    AthleteRecord r;
    r.iSession = 3;
    r.iLot = iLot;
    r.iStart_Number = iLot;
    r.sDisplay_Name = sName;
    r.sSex = sSex;
    r.iAge = 25;
    r.iBirth_Year = 2001;
    r.sAge_Group = "Sr.";
    r.sngBody_Weight = sngBody_Weight;
    r.sCategory = sCategory;
    r.sGroup = sGroup;
    r.sNation = "GER";
    return r;
}

// The array res holds the three snatches, then the three clean and jerks. Total and places are
// passed in and not worked out, so callers must keep them in step: 105 + 125 = 230 for ANNA.
void mResults(AthleteRecord& r, std::array<float, 6> res, float sngTotal, int16_t iSN, int16_t iCJ,
              int16_t iT) {
    r.sngSN_Result_1 = res[0];
    r.sngSN_Result_2 = res[1];
    r.sngSN_Result_3 = res[2];
    r.sngCJ_Result_1 = res[3];
    r.sngCJ_Result_2 = res[4];
    r.sngCJ_Result_3 = res[5];
    r.sngTotal = sngTotal;
    r.iSnatch_Place = iSN;
    r.iCJ_Place = iCJ;
    r.iTotal_Place = iT;
}

class Awards : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        // Records the dialog's name and returns at once, where a real modal wait would hold the
        // test until the window closes.
        gSet_Modal_Wait_Handler([this](QDialog& d) { modal.push_back(d.objectName().toStdString()); });
        AthleteRecord a = mAthlete(11, "ANNA Alpha", "f", "55", 54.5f);
        mResults(a, {100, 105, -110, 120, -125, 125}, 230, 1, 2, 1);
        AthleteRecord b = mAthlete(12, "BEA Beta", "f", "55", 54.8f, "B");
        mResults(b, {95, -1, 0, 130, 0, 0}, 225, 2, 1, 2);
        AthleteRecord c = mAthlete(13, "CARA Gamma", "f", "55", 54.9f);
        // Three failed snatches mean no total and no place in it, yet she is third in the clean
        // and jerk, so CARA shows up only in that list.
        mResults(c, {-90, -90, -90, 110, 0, 0}, 0, 0, 3, 0);
        AthleteRecord m = mAthlete(21, "MAX Delta", "m", "81", 80.2f);
        mResults(m, {140, 0, 0, 170, 0, 0}, 310, 1, 1, 1);
        // Men first and the empty row last, as the engine might leave them.
        gCOMBINED = {m, a, b, c, AthleteRecord{}};
    }
    void TearDown() override {
        // The handler captures this, so it has to go before the fixture does.
        gSet_Modal_Wait_Handler({});
        AdminTest::TearDown();
    }

    frmAwards& mOpen() {
        gCall(gTLY_Hooks.gShow_Awards);
        frmAwards* f = gfrmAwards_If_Loaded();
        EXPECT_NE(f, nullptr);
        return *f;
    }

    static std::string mText(frmAwards& f, int r, int c) {
        return f.grdAwards->item(r, c)->text().toStdString();
    }
    static int32_t mFore(frmAwards& f, int r, int c) {
        return glColor_Value(f.grdAwards->item(r, c)->foreground().color());
    }
    static int32_t mBack(frmAwards& f, int r, int c) {
        return glColor_Value(f.grdAwards->item(r, c)->background().color());
    }
    static std::vector<std::string> mVisible_Groups(frmAwards& f) {
        std::vector<std::string> v;
        for (QLabel* l : f.cmdGroup)
            if (l->isVisibleTo(&f))
                v.push_back(l->text().toStdString());
        return v;
    }

    std::vector<std::string> modal;
};

TEST_F(Awards, OpensModallyOnTheFirstGroupWithTheTotal) {
    frmAwards& f = mOpen();
    EXPECT_EQ(modal, std::vector<std::string>{"frmAwards"});
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), "Awards");
    EXPECT_EQ(mVisible_Groups(f), (std::vector<std::string>{"Women / Sr. / 55", "Men / Sr. / 81"}));
    EXPECT_FALSE(f.cmdMore[0]->isVisibleTo(&f));
    EXPECT_FALSE(f.cmdMore[1]->isVisibleTo(&f));
    EXPECT_EQ(f.giSelected_Group(), 0);
    // The lift is kept as a code, not as the label index: 4 for the total at cmdLift[2], 1 for the
    // snatch at cmdLift[0].
    EXPECT_EQ(f.giSelected_Lift(), 4);
    EXPECT_EQ(glBack_Color(f.cmdGroup[0]), kYellow);
    EXPECT_EQ(f.cmdGroup[0]->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(glBack_Color(f.cmdGroup[1]), 0xC0FFC0);
    EXPECT_EQ(f.cmdGroup[1]->frameShape(), QFrame::Box);
    EXPECT_EQ(glBack_Color(f.cmdLift[2]), kYellow);
    EXPECT_EQ(glBack_Color(f.cmdLift[0]), 0xFFFFC0);
    EXPECT_EQ(f.cmdLift[1]->text(), "Clean and Jerk");

    // Places by total: ANNA, then BEA of group B; nobody third.
    EXPECT_EQ(mText(f, 1, 2), "ANNA Alpha");
    EXPECT_EQ(mText(f, 1, 1), "11");
    EXPECT_EQ(mText(f, 1, 3), "GER");
    EXPECT_EQ(mText(f, 1, 4), "2001");
    EXPECT_EQ(mText(f, 1, 5), "Sr.");
    EXPECT_EQ(mText(f, 1, 6), "55 A");
    EXPECT_EQ(mText(f, 1, 20), "230");
    EXPECT_EQ(mText(f, 1, 21), "1");
    EXPECT_EQ(mText(f, 3, 2), "BEA Beta");
    EXPECT_EQ(mText(f, 3, 6), "55 B");
    EXPECT_EQ(mText(f, 5, 2), "");
    // Row 2 is the narrow gap between first and second place and must stay blank.
    for (int c = 1; c <= 23; ++c)
        EXPECT_EQ(mText(f, 2, c), "") << c;
    // The combined array stays in the awards order.
    EXPECT_EQ(gCOMBINED.back().sDisplay_Name, "MAX Delta");
    // Totals blink.
    EXPECT_TRUE(f.tmrBlink->isActive());
    EXPECT_EQ(f.tmrBlink->interval(), 500);
    // One entry for each place: the total in column 20 for ANNA and BEA, -1 for the vacant third.
    EXPECT_EQ(f.gBest_Lift_Columns(), (std::array<int, 3>{20, 20, -1}));
    EXPECT_TRUE(boxes.empty());
    mSnapshot(&f, "frmAwards_total");
}

TEST_F(Awards, ResultCellsColouredAndTheBestSnatchBlinks) {
    frmAwards& f = mOpen();
    QTest::mouseClick(f.cmdLift[0], Qt::LeftButton);
    EXPECT_EQ(f.giSelected_Lift(), 1);
    EXPECT_EQ(glBack_Color(f.cmdLift[0]), kYellow);
    EXPECT_EQ(glBack_Color(f.cmdLift[2]), 0xFFFFC0);
    ASSERT_EQ(mText(f, 1, 2), "ANNA Alpha");
    struct Cell {
        int r, c;
        const char* sText;
        int32_t lFore, lBack;
    };
    // BEA's row 3 has the special cases: -1 becomes a dash in the colours of a failure, and 0 an
    // empty cell on background 1. The place in column 22 has background 0 instead.
    const Cell cells[] = {
        {1, 8, "100", 0xFF0000, 0x00FF00}, {1, 10, "105", 0xFF0000, 0x00FF00}, {1, 12, "-110", 0, 0x0000FF},
        {1, 16, "-125", 0, 0x0000FF},      {3, 10, "-", 0, 0x0000FF},          {3, 12, "", 0xFFFFFF, 1},
        {3, 20, "225", 0xFFFFFF, 1},       {3, 22, "1", 0xFFFFFF, 0},
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(mText(f, c.r, c.c), c.sText) << c.r << "," << c.c;
        EXPECT_EQ(mFore(f, c.r, c.c), c.lFore) << c.r << "," << c.c;
        EXPECT_EQ(mBack(f, c.r, c.c), c.lBack) << c.r << "," << c.c;
    }
    // The last good snatch blinks: column 10 of ANNA, column 8 of BEA.
    EXPECT_EQ(f.gBest_Lift_Columns(), (std::array<int, 3>{10, 8, -1}));
    EXPECT_FALSE(f.gbBlink_Phase());
    // The tick is called by hand to avoid waiting 500 ms. It colours by the current phase and then
    // flips it: the first, with false, gives yellow text on 1; the second, with true, the reverse.
    f.tmrBlink_Timer();
    EXPECT_EQ(mBack(f, 1, 10), 1);
    EXPECT_EQ(mFore(f, 1, 10), kYellow);
    EXPECT_TRUE(f.gbBlink_Phase());
    f.tmrBlink_Timer();
    EXPECT_EQ(mBack(f, 3, 8), kYellow);
    EXPECT_EQ(mFore(f, 3, 8), 1);
    // Switching the lift keeps the phase, clears and rewrites the rows.
    QTest::mouseClick(f.cmdLift[1], Qt::LeftButton);
    EXPECT_FALSE(f.gbBlink_Phase());
    EXPECT_EQ(mText(f, 1, 2), "BEA Beta");
    EXPECT_EQ(mText(f, 5, 2), "CARA Gamma");
    EXPECT_EQ(mText(f, 5, 20), "0");
    EXPECT_EQ(mText(f, 5, 21), "-");
    EXPECT_EQ(mText(f, 5, 23), "-");
    // In order of the clean and jerk places: BEA's 130 in column 14, ANNA's 125 in column 18
    // because her second attempt failed, CARA's 110 in column 14.
    EXPECT_EQ(f.gBest_Lift_Columns(), (std::array<int, 3>{14, 18, 14}));
    mSnapshot(&f, "frmAwards_clean");
    // Another group.
    QTest::mouseClick(f.cmdGroup[1], Qt::LeftButton);
    EXPECT_EQ(f.giSelected_Group(), 1);
    EXPECT_EQ(mText(f, 1, 2), "MAX Delta");
    EXPECT_EQ(mText(f, 3, 2), "");
    // A cleared cell has background 0, whereas a result of 0 would leave 1.
    EXPECT_EQ(mBack(f, 3, 10), 0);
}

TEST_F(Awards, FiveLabelsForSixGroupsAndNoneForNoGroup) {
    gCOMBINED.clear();
    for (int16_t i = 0; i < 6; ++i) {
        // Categories run from 45 to 70 and body weights rise with them from 44 to 69, so the group
        // order follows i. The sixth group, 70, finds no label, which makes 65 the last one shown.
        AthleteRecord a = mAthlete(static_cast<int16_t>(i + 1), "N" + std::to_string(i), "f",
                                   std::to_string(45 + 5 * i), 44.0f + 5 * i);
        mResults(a, {50, 0, 0, 60, 0, 0}, 110, 1, 1, 1);
        gCOMBINED.push_back(a);
    }
    frmAwards& f = mOpen();
    EXPECT_EQ(f.gMedal_Groups().size(), 6u);
    EXPECT_EQ(mVisible_Groups(f).size(), 5u);
    EXPECT_EQ(mVisible_Groups(f).back(), "Women / Sr. / 65");
    f.reject();
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.tmrBlink->isActive());

    // Only group B athletes: no medal group, nothing shown, nothing blinks.
    for (AthleteRecord& a : gCOMBINED)
        a.sGroup = "B";
    frmAwards& g = mOpen();
    EXPECT_TRUE(mVisible_Groups(g).empty());
    EXPECT_EQ(mText(g, 1, 2), "");
    EXPECT_FALSE(g.tmrBlink->isActive());
    // Without a group the click still marks the lift label, but there are no rows to fill and the
    // timer must not start.
    QTest::mouseClick(g.cmdLift[0], Qt::LeftButton);
    EXPECT_EQ(glBack_Color(g.cmdLift[0]), kYellow);
    EXPECT_EQ(mText(g, 1, 2), "");
    EXPECT_FALSE(g.tmrBlink->isActive());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Awards, ClearingAPlaceRow) {
    frmAwards& f = mOpen();
    // A tick during the test could recolour the cells being checked.
    f.tmrBlink->stop();
    ASSERT_EQ(mText(f, 3, 2), "BEA Beta");
    const int32_t lFore = mFore(f, 3, 20);
    // Row 7 is not a place row, so BEA's row must come through this call unchanged.
    f.mClear_Row(7);
    EXPECT_EQ(mText(f, 3, 2), "BEA Beta");
    f.mClear_Row(3);
    for (int c = 1; c <= 23; ++c) {
        EXPECT_EQ(mText(f, 3, c), "") << c;
        EXPECT_EQ(mBack(f, 3, c), 0) << c;
    }
    // Clearing resets text and background; the text colour stays as it was.
    EXPECT_EQ(mFore(f, 3, 20), lFore);
    EXPECT_EQ(mText(f, 1, 2), "ANNA Alpha");
}

TEST_F(Awards, GridsAtTheDesignSizeAndInASmallNormalWindow) {
    frmAwards& f = gfrmAwards();
    f.gInitialize();
    // The design size: the grids stack from 1800 down, the titles in place.
    EXPECT_NEAR(gTwips_Geometry(f.grdTitle1).top(), 1800, 15);
    EXPECT_NEAR(gTwips_Geometry(f.grdTitle2).top(), 2465, 15);
    EXPECT_NEAR(gTwips_Geometry(f.grdAwards).top(), 3175, 15);
    // Row heights are in pixels of 15 twips: 650 / 15 = 43 in whole numbers, 600 / 15 = 40 and 90
    // / 15 = 6. The tolerance of 15 above is therefore one pixel.
    EXPECT_EQ(f.grdTitle1->rowHeight(1), 650 / 15 + 0);
    EXPECT_EQ(f.grdAwards->rowHeight(1), 40);
    EXPECT_EQ(f.grdAwards->rowHeight(2), 6);
    // Row and column 0 are squeezed to nothing, which is why the texts start at index 1.
    EXPECT_EQ(f.grdTitle1->columnWidth(0), 0);
    EXPECT_EQ(f.grdTitle1->rowHeight(0), 0);
    EXPECT_EQ(f.grdTitle1->item(1, 1)->text(), "Lot");
    EXPECT_EQ(f.grdTitle1->item(1, 10)->text(), "Clean and Jerk");
    EXPECT_EQ(f.grdTitle2->item(1, 20)->text(), "Total");
    EXPECT_EQ(glColor_Value(f.grdTitle1->item(1, 8)->foreground().color()), 0xC0E0FF);
    EXPECT_EQ(glColor_Value(f.grdTitle2->item(1, 8)->foreground().color()), 0xC0FFFF);
    EXPECT_EQ(glColor_Value(f.grdTitle2->item(2, 5)->background().color()), 0xFFFFFF);
    EXPECT_NEAR(f.grdAwards->item(1, 2)->font().pointSizeF(), 24, 0.01);
    EXPECT_NEAR(f.cmdLift[0]->font().pointSizeF(), 22, 0.01);
    EXPECT_FALSE(f.tmrBlink->isActive());

    // A small window in the normal state grows to 0.6 of the design size; fonts 14.4.
    f.show();
    gSet_Outer_Twips(&f, QSizeF(12000, 8000));
    f.gAdjust_Display_Size_Parameters();
    // 12000 / 25200 is below 0.6, so the width becomes 0.6 * 25200 = 15120. The place rows shrink
    // to 360 twips, which is 24 pixels.
    EXPECT_NEAR(gOuter_Twips(&f).width(), 15120, 15);
    EXPECT_NEAR(gOuter_Twips(&f).height(), 9420, 15);
    EXPECT_EQ(f.grdAwards->rowHeight(1), 24);
    EXPECT_NEAR(f.grdAwards->item(1, 2)->font().pointSizeF(), 14.4, 0.01);
    EXPECT_NEAR(f.grdTitle1->item(1, 1)->font().pointSizeF(), 14.4, 0.01);
    EXPECT_FALSE(f.gbResize_Ready());
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace ty::test
