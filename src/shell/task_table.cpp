/*
 * Translates between a task's number, code and display name through one constant table, where both
 * name and code lookups check the range before they index.
 */
#include "shell/task_table.h"

#include <array>

namespace ty {

namespace {

struct Task {
    const char* sCode;
    const char* sName;
};

// A row's position is its task number ("TMK" is 2), so rows can't be reordered freely. Raising
// kTask_Count without adding a row would leave null strings there.
constexpr std::array<Task, kTask_Count> kTasks{{
    {"TLY", "Tally Master"},
    {"MAR", "Marshal"},
    {"TMK", "Time Keeper"},
    {"JUR", "Jury"},
    {"ATT", "Attempt Board - Detailed"},
    {"ATS", "Attempt Board - Simple"},
    {"SBR", "Score Board - Dynamic"},
    {"SBS", "Score Board - Static"},
    {"CLK", "Display Clock"},
    {"DLB", "Decision Lights"},
    {"LBD", "Loader Board"},
    {"WEB", "Broadcast Board"},
    {"DIR", "Zuviduvarez Uziruraz"},
}};

} // namespace

std::string gsTask_Number_to_Name(int16_t iTask) {
    if (iTask < 0 || iTask >= kTask_Count)
        return "Unknown Task";
    return kTasks[iTask].sName;
}

std::string gsTask_Number_to_Code(int16_t iTask) {
    if (iTask < 0 || iTask >= kTask_Count)
        return {};
    return kTasks[iTask].sCode;
}

int16_t giTask_ID_to_Number(const std::string& sCode) {
    for (int16_t i = 0; i < kTask_Count; ++i)
        if (sCode == kTasks[i].sCode)
            return i;
    return -1;
}

} // namespace ty
