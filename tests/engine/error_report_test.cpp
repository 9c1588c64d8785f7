/*
 * Checks the exact text that an error report passes to the station, and that a report raised
 * without station services throws nothing.
 */
#include "engine/error_report.h"

#include <gtest/gtest.h>

#include "support/recording_services.h"

namespace ty {

TEST(ErrorReport, FollowsTheHouseConvention) {
    test::RecordingServices fake;
    gReport_Error("General: gbFile_Exists", 52, "Bad file name or number", "Path\\File:  /x/y.txt");
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.errors[0],
              "ERROR in procedure General: gbFile_Exists|Error number 52: Bad file name or number\n"
              "Path\\File:  /x/y.txt");
}

TEST(ErrorReport, SilentWithoutAStation) {
    // Default-built services stand for an engine without a station.
    gServices = EngineServices{};
    EXPECT_NO_THROW(gReport_Error("Here", 5, "Invalid procedure call"));
}

} // namespace ty
