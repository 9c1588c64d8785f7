/*
 * Checks how a weight change is turned into text and back, in the form
 * start:lift:attempt:slot:weight, and how its numbers become words. gParse_Lift_Data is the
 * centre: it reads the fields one after another into gWeight_Change_Notice, then fills
 * gNotification_Request and six display texts, finding the athlete's name in gCURRENT by start
 * number. The fixture therefore resets the globals first and loads two named athletes; the word
 * tests need no athletes.
 */
#include "engine/lift_data_texts.h"

#include <gtest/gtest.h>

#include "support/recording_services.h"

namespace ty {
namespace {

class LiftDataTexts : public ::testing::Test {
protected:
    void SetUp() override {
        gInitialize_Global_Variables();
        // Has to follow the reset, which empties gCURRENT. Two rows get names; the third stays
        // blank.
        gCURRENT.assign(3, AthleteRecord{});
        const char* names[] = {"UPPER", "MIDDLE"};
        for (int i = 0; i < 2; ++i) {
            gCURRENT[i].iStart_Number = static_cast<int16_t>(i == 0 ? 5 : 12);
            gCURRENT[i].sFamily_Name = names[i];
            gCURRENT[i].sDisplay_Name = std::string(names[i]) + " Given";
        }
        giAthlete_Count = 2;
    }
    test::RecordingServices fake;
};

TEST(LiftDataWords, LiftAttemptAndSlotTexts) {
    EXPECT_EQ(gsLift_Number_to_Name(1), "Snatch");
    EXPECT_EQ(gsLift_Number_to_Name(2), "Clean and Jerk");
    EXPECT_EQ(gsLift_Number_to_Name(0), "");
    EXPECT_EQ(gsLift_Number_to_Name(4), "");
    EXPECT_EQ(gsFormat_Attempt_Number(1), "1st Attempt");
    EXPECT_EQ(gsFormat_Attempt_Number(2), "2nd Attempt");
    EXPECT_EQ(gsFormat_Attempt_Number(3), "3rd Attempt");
    EXPECT_EQ(gsFormat_Attempt_Number(0), "");
    EXPECT_EQ(gsFormat_Attempt_Number(4), "");

    // The correction wording counts changes, not slots: slot 2 is Change 1. Slot 0 reads the same
    // both ways, and numbers outside 0 to 3 give an empty text.
    struct {
        int16_t iSlot;
        const char* sPlain;
        const char* sCorrection;
    } const cases[] = {{0, "Automatic", "Automatic"},
                       {1, "Declaration", "Declaration Correction"},
                       {2, "1st Change", "Change 1 Correction"},
                       {3, "2nd Change", "Change 2 Correction"},
                       {4, "", ""},
                       {-1, "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(gsFormat_Slot_Number(c.iSlot, false), c.sPlain) << c.iSlot;
        EXPECT_EQ(gsFormat_Slot_Number(c.iSlot, true), c.sCorrection) << c.iSlot;
    }
}

TEST(LiftDataWords, TextFormWritesWholeWeightsWithoutDecimals) {
    EXPECT_EQ(gsLift_Data_to_String(12, 1, 2, 2, 107.0f), "12:1:2:2:107");
    EXPECT_EQ(gsLift_Data_to_String(LiftUpdate{7, 2, 3, 0, 102.5f}), "7:2:3:0:102.5");
    EXPECT_EQ(gsLift_Data_to_String(7, 1, 1, 0, -100.0f), "7:1:1:0:-100");
    EXPECT_EQ(gsLift_Data_to_String(9, 0, 0, 0, 0.0f), "9:0:0:0:0");
    // A stream with default precision would write 1e+06 here.
    EXPECT_EQ(gsPlain_Number(1000000.0f), "1000000");
}

TEST_F(LiftDataTexts, ReadsAChangeAndPreparesTheNotification) {
    std::string sData = "12:1:2:2:107";
    bool bCorrection = false;
    // The string is used up in the call, so it has to be a variable and is empty afterwards.
    gParse_Lift_Data(sData, bCorrection);
    EXPECT_EQ(gWeight_Change_Notice, (LiftUpdate{12, 1, 2, 2, 107.0f}));
    EXPECT_EQ(sData, "");
    EXPECT_EQ(gNotification_Request.iStart, 12);
    EXPECT_EQ(gNotification_Request.iLift, 1);
    EXPECT_EQ(gNotification_Request.iAttempt, 2);
    EXPECT_EQ(gNotification_Request.iSlot, 2);
    EXPECT_EQ(gNotification_Request.sngWeight, 107.0f);
    EXPECT_EQ(gsNotification_Text,
              (std::array<std::string, 6>{"12", "MIDDLE", "Snatch", "2nd Attempt", "1st Change", "107 kg"}));
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(LiftDataTexts, CorrectionFlagNamesTheCorrectedCell) {
    std::string sData = "12:1:2:2:107";
    bool bCorrection = true;
    gParse_Lift_Data(sData, bCorrection);
    EXPECT_EQ(gsNotification_Text[4], "Change 1 Correction");
}

TEST_F(LiftDataTexts, WithdrawalPayloadHasNoLiftOrAttemptText) {
    // Lift and attempt 0 have no words, while slot 0 has one and weight 0 is still written with
    // its unit.
    std::string sData = "5:0:0:0:0";
    bool bCorrection = false;
    gParse_Lift_Data(sData, bCorrection);
    EXPECT_EQ(gsNotification_Text, (std::array<std::string, 6>{"5", "UPPER", "", "", "Automatic", "0 kg"}));
}

TEST_F(LiftDataTexts, WeightsKeepTheirHalfKilogram) {
    std::string sData = "5:2:1:1:102.5";
    bool bCorrection = false;
    gParse_Lift_Data(sData, bCorrection);
    EXPECT_EQ(gWeight_Change_Notice.sngValue, 102.5f);
    EXPECT_EQ(gsNotification_Text[5], "102.5 kg");
}

TEST_F(LiftDataTexts, UnknownStartNumberNamesNobody) {
    // No row has number 99. The notice and the number text are still filled.
    std::string sData = "99:1:1:1:80";
    bool bCorrection = false;
    gParse_Lift_Data(sData, bCorrection);
    EXPECT_EQ(gWeight_Change_Notice.iStart, 99);
    EXPECT_EQ(gsNotification_Text[0], "99");
    EXPECT_EQ(gsNotification_Text[1], ""); // not the athlete up
}

TEST_F(LiftDataTexts, MissingAndNonNumericFieldsReadAsZero) {
    // The x reads as 0, and so do slot and weight, which are cut off.
    std::string sData = "12:x:2";
    bool bCorrection = false;
    gParse_Lift_Data(sData, bCorrection);
    EXPECT_EQ(gWeight_Change_Notice, (LiftUpdate{12, 0, 2, 0, 0.0f}));
}

TEST_F(LiftDataTexts, IntegersRoundHalvesToEven) {
    // 12.5 goes to 12 and 1.5 to 2, the even neighbours; 2.4 and 2.6 round normally to 2 and 3.
    std::string sData = "12.5:1.5:2.4:2.6:100";
    bool bCorrection = false;
    gParse_Lift_Data(sData, bCorrection);
    EXPECT_EQ(gWeight_Change_Notice, (LiftUpdate{12, 2, 2, 3, 100.0f}));
}

TEST_F(LiftDataTexts, OverflowIsReportedAndKeepsTheFieldsReadBefore) {
    gWeight_Change_Notice = LiftUpdate{1, 1, 1, 1, 1.0f};
    // 40000 is above 32767, the largest 16-bit integer. Start 12 is already stored by then; lift
    // and attempt keep the 1 preset above, and the 3 in the text is not taken over.
    std::string sData = "12:40000:3:1:90";
    bool bCorrection = false;
    gParse_Lift_Data(sData, bCorrection);
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.errors[0],
              "ERROR in procedure 'Ardex_Subroutines: gParse_Lift_Data'|Error number 6: Overflow");
    EXPECT_EQ(gWeight_Change_Notice.iStart, 12);
    EXPECT_EQ(gWeight_Change_Notice.iLift, 1); // untouched from here on
    EXPECT_EQ(gWeight_Change_Notice.iAttempt, 1);
}

} // namespace
} // namespace ty
