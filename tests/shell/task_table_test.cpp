#include "shell/task_table.h"

#include <gtest/gtest.h>

namespace ty {

TEST(TaskTable, NamesAndCodesByNumber) {
    struct Row {
        int16_t iTask;
        const char* sCode;
        const char* sName;
    };
    const Row rows[] = {
        {0, "TLY", "Tally Master"},
        {1, "MAR", "Marshal"},
        {2, "TMK", "Time Keeper"},
        {3, "JUR", "Jury"},
        {4, "ATT", "Attempt Board - Detailed"},
        {5, "ATS", "Attempt Board - Simple"},
        {6, "SBR", "Score Board - Dynamic"},
        {7, "SBS", "Score Board - Static"},
        {8, "CLK", "Display Clock"},
        {9, "DLB", "Decision Lights"},
        {10, "LBD", "Loader Board"},
        {11, "WEB", "Broadcast Board"},
        {12, "DIR", "Zuviduvarez Uziruraz"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(gsTask_Number_to_Name(r.iTask), r.sName) << r.iTask;
        EXPECT_EQ(gsTask_Number_to_Code(r.iTask), r.sCode) << r.iTask;
        EXPECT_EQ(giTask_ID_to_Number(r.sCode), r.iTask) << r.sCode;
    }
}

TEST(TaskTable, UnknownNumbersAndCodes) {
    EXPECT_EQ(gsTask_Number_to_Name(-1), "Unknown Task");
    EXPECT_EQ(gsTask_Number_to_Name(13), "Unknown Task");
    EXPECT_EQ(gsTask_Number_to_Code(-1), "");
    for (const char* s : {"tly", " TLY", "TLY ", "", "XYZ"})
        EXPECT_EQ(giTask_ID_to_Number(s), -1) << '"' << s << '"';
}

} // namespace ty
