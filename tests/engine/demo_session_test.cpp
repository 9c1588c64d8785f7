/*
 * Loads the built-in demonstration session into the engine's globals and checks it from three
 * sides: the contents of the records, the sums in the finished group, and the order the lift sort
 * gives the group still to lift. The fixture builds on the data folder one and turns demo mode on,
 * so that the first test can also show that the write, close and status calls leave the folder
 * empty. Each test loads the session afresh.
 */
#include "engine/demo_session.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "data_folder_fixture.h"
#include "engine/lift_order.h"
#include "engine/session_files.h"
#include "engine/session_status.h"

namespace ty {
namespace {

class DemoSession : public test::DataFolderTest {
protected:
    void SetUp() override {
        test::DataFolderTest::SetUp();
        // Set after the base SetUp, so that nothing the base does can switch it off again.
        gbDemo_Mode = true;
    }
};

TEST_F(DemoSession, LoadsTwoGroupsOfSevenAndTouchesNoFile) {
    gEmpty_Array(gLift_Sequence);
    mLoad_Demo_Session_Data();
    EXPECT_EQ(giSession_Number, 99);
    EXPECT_EQ(gsSession_Platform, "");
    EXPECT_EQ(giAthlete_Count, 7);
    ASSERT_EQ(gCURRENT.size(), 7u);
    ASSERT_EQ(gSESSION_B.size(), 7u);
    EXPECT_TRUE(gbB_Session_Present);
    // Seven and seven athletes plus one empty row make 15, so the second seven start at index 7
    // and index 14 is the empty row.
    ASSERT_EQ(gCOMBINED.size(), 15u);
    EXPECT_TRUE(gCOMBINED[14].sFamily_Name.empty());
    EXPECT_EQ(gCOMBINED[7].sFamily_Name, "ASHGARET");
    EXPECT_EQ(giCompetition_Status, 1);
    // An emptied list still holds one default record; size 1 with start number 0 therefore means
    // that loading added no lifts.
    EXPECT_EQ(gLift_Sequence.size(), 1u);
    EXPECT_EQ(gLift_Sequence[0].iStart_Number, 0);
    EXPECT_EQ(gCURRENT[3].iAthlete_Count, 7);
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(services.errors.empty());

    // Nothing of it reaches the disk or the stored-session list.
    EXPECT_TRUE(gWrite_Current());
    EXPECT_TRUE(gbClose_Session_Files());
    gReAccess_Session_Status_All();
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(gSession_Status_Table.size(), 1u);
}

TEST_F(DemoSession, AthletesCarryTheirEntryData) {
    mLoad_Demo_Session_Data();
    const AthleteRecord& a = gCURRENT[0];
    EXPECT_EQ(a.iSession, 99);
    EXPECT_EQ(a.iStart_Number, 1);
    EXPECT_EQ(a.iLot, 51);
    EXPECT_EQ(a.sDisplay_Name, "VELDHAUSER Brannoc");
    EXPECT_EQ(a.sSex, "m");
    EXPECT_EQ(a.sAge_Group, "Sr.");
    EXPECT_EQ(a.sCategory, "+105");
    EXPECT_EQ(a.sGroup, "A");
    EXPECT_EQ(a.sTeam, "Germany");
    EXPECT_FLOAT_EQ(a.sngBody_Weight, 145.93f);
    EXPECT_EQ(a.sngEntry_Total, 446);
    // 446 less the 20 kg of the rule.
    EXPECT_EQ(a.sngStart_Total, 426);
    EXPECT_EQ(a.sngMinimum_Weight, 26);
    EXPECT_EQ(a.iBirth_Year, 1982);
    EXPECT_EQ(a.dtBirth_Date.iYear, 1982);
    const AthleteRecord& b = gSESSION_B[1];
    EXPECT_EQ(b.iSession, 98);
    EXPECT_EQ(b.sGroup, "B");
    EXPECT_EQ(b.sDisplay_Name, "QUINSEBY Lemmet Joralt");
    EXPECT_EQ(b.sTeam, "Cook Islands, South Pacific");
    EXPECT_EQ(b.iBirth_Year, 1989);
    EXPECT_EQ(gSESSION_B[4].sngCJ1_Declaration, 238);
    EXPECT_EQ(gSESSION_B[4].sngCJ_Result_1, 230);
    EXPECT_EQ(gSESSION_B[6].iTotal_Place, 7);
    for (const AthleteRecord& r : gCURRENT) {
        EXPECT_EQ(r.sngSN_Result_1, 0) << r.sDisplay_Name;
        EXPECT_TRUE(r.sPlatform.empty());
        // The twenty-kilogram rule holds for every opening pair.
        EXPECT_GE(r.sngSN1_Declaration + r.sngCJ1_Declaration, r.sngStart_Total) << r.sDisplay_Name;
    }
}

TEST_F(DemoSession, FinishedGroupAddsUp) {
    mLoad_Demo_Session_Data();
    for (const AthleteRecord& r : gSESSION_B) {
        // Attempts without a good lift are negative, so the 0 in the maximum gives such a lift a
        // best of 0 instead of a negative one.
        float sn = std::max({r.sngSN_Result_1, r.sngSN_Result_2, r.sngSN_Result_3, 0.f});
        float cj = std::max({r.sngCJ_Result_1, r.sngCJ_Result_2, r.sngCJ_Result_3, 0.f});
        EXPECT_EQ(r.sngBest_Snatch, sn) << r.sDisplay_Name;
        EXPECT_EQ(r.sngBest_CJ, cj) << r.sDisplay_Name;
        EXPECT_EQ(r.sngTotal, sn + cj) << r.sDisplay_Name;
        EXPECT_EQ(r.sngSN2_Automatic, 0) << r.sDisplay_Name;
        EXPECT_EQ(r.iSN_Sort_Status, 0) << r.sDisplay_Name;
    }
}

TEST_F(DemoSession, SortsIntoLiftOrderBySnatchOpener) {
    mLoad_Demo_Session_Data();
    gTidy_and_Sort_CURRENT();
    std::vector<int16_t> order;
    for (const AthleteRecord& r : gCURRENT)
        if (!r.sDisplay_Name.empty())
            order.push_back(r.iStart_Number);
    // Nobody has lifted yet, so the lightest opener goes first: number 4 with 185.
    EXPECT_EQ(order, (std::vector<int16_t>{4, 6, 2, 7, 1, 3, 5}));
    EXPECT_EQ(gCURRENT[0].sngSN_Requested_Weight, 185);
}

} // namespace
} // namespace ty
