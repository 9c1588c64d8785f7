/*
 * Checks the table that turns a task's number into its code and name, and a code back into its
 * number. One test walks the thirteen tasks in both directions, one tries values just outside the
 * table, and the last holds the texts of two data folder boxes against the name the table gives
 * for task 12.
 */
#include "shell/task_table.h"

#include <gtest/gtest.h>

#include "data_folder/data_folder_lock_texts.h"
#include "engine/pending_saves.h"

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
    // Each row must survive the round trip: 4 gives "ATT", and "ATT" gives 4 again. The value
    // streamed after a check names the row, as the loop goes on after a failure.
    for (const Row& r : rows) {
        EXPECT_EQ(gsTask_Number_to_Name(r.iTask), r.sName) << r.iTask;
        EXPECT_EQ(gsTask_Number_to_Code(r.iTask), r.sCode) << r.iTask;
        EXPECT_EQ(giTask_ID_to_Number(r.sCode), r.iTask) << r.sCode;
    }
}

TEST(TaskTable, UnknownNumbersAndCodes) {
    EXPECT_EQ(gsTask_Number_to_Name(-1), "Unknown Task");
    // 13 is the first number past the last task, as -1 is the last one before the first.
    EXPECT_EQ(gsTask_Number_to_Name(13), "Unknown Task");
    EXPECT_EQ(gsTask_Number_to_Code(-1), "");
    // A code has to match exactly: lower case, a space on either side and the empty string all
    // give -1.
    for (const char* s : {"tly", " TLY", "TLY ", "", "XYZ"})
        EXPECT_EQ(giTask_ID_to_Number(s), -1) << '"' << s << '"';
}

// The boxes that tell what a data folder out of reach leaves undone name the session-delivery
// program as every screen does, by the task table's name for it.
TEST(TaskTable, BoxesNameTheDirectorAsTheScreensDo) {
    const std::string sName = gsTask_Number_to_Name(12);
    const NotTakenBack not_taken = gLock_Not_Taken("/media/stick/Ax_TY", "another program holds it");
    const struct {
        const char* sBox;
        std::string sText;
    } boxes[] = {
        {"a read refused while the folder is gone", gsData_Folder_Not_Read_Text({68, "Device unavailable"})},
        {"a read refused while the folder back is not taken",
         gsFolder_Not_Taken_Read_Text("/media/stick/Ax_TY", not_taken, false)},
    };
    for (const auto& box : boxes) {
        EXPECT_NE(box.sText.find("deleted, sent to the " + sName + " or stored from it"), std::string::npos)
            << box.sBox << ":\n"
            << box.sText;
        EXPECT_EQ(box.sText.find("Director"), std::string::npos) << box.sBox << ":\n" << box.sText;
    }
}

} // namespace ty
