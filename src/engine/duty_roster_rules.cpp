/*
 * Decides which duties of a roster can be assigned, how its rows are coloured and what its title
 * says, keeping nothing between calls. One table of rights answers for a code and a task. The two
 * row functions walk the roster once and carry a decision or colour forward, so a row's result
 * depends on the rows above it.
 */
#include "engine/duty_roster_rules.h"

#include <array>

namespace ty {

namespace {

struct DutyRight {
    const char* sCode;
    bool bMaster;
    bool bMarshal;
    bool bJury;
};

constexpr std::array<DutyRight, 8> kDuty_Rights{{
    {"CD", false, false, false},
    {"JR", true, false, true},
    {"MA", true, true, true},
    {"RF", true, false, true},
    {"SP", true, false, true},
    {"TC", true, false, true},
    {"TK", true, false, true},
    {"WI", false, false, false},
}};

constexpr int32_t kYellow = 0x80FFFF;
constexpr int32_t kGreen = 0xCCFFCC;
constexpr int32_t kRed = 0xCCCCFF;

} // namespace

bool gbRoster_Editing_Station(int16_t iTask) {
    return iTask == 0 || iTask == 1 || iTask == 3;
}

// The code is looked up before the task, so an unknown one gives -1 whatever the task, while a
// known one gives 0 for task 2.
int giDuty_Right(const std::string& sDuty_Code, int16_t iTask) {
    for (const DutyRight& r : kDuty_Rights) {
        if (sDuty_Code != r.sCode)
            continue;
        switch (iTask) {
        case 0:
            return r.bMaster ? 1 : 0;
        case 1:
            return r.bMarshal ? 1 : 0;
        case 3:
            return r.bJury ? 1 : 0;
        default:
            return 0;
        }
    }
    return -1;
}

std::vector<bool> gbAssignable_Rows(const std::vector<DutyRecord>& roster, int16_t iTask) {
    std::vector<bool> rows;
    rows.reserve(roster.size());
    bool bPrevious = false;
    for (const DutyRecord& d : roster) {
        const int iRight = giDuty_Right(d.sDuty_Code, iTask);
        // Only a known code changes the carried decision: for task 1, the codes MA, XX, CD, XX
        // give yes, yes, no, no.
        if (iRight >= 0)
            bPrevious = iRight == 1;
        rows.push_back(bPrevious);
    }
    return rows;
}

std::vector<int32_t> glDuty_Row_Colors(const std::vector<DutyRecord>& roster) {
    std::vector<int32_t> colors;
    colors.reserve(roster.size());
    // Starting at red makes the first non-empty code yellow: CD, CD, JR, WI, MA give yellow,
    // yellow, green, red, yellow.
    int32_t lColor = kRed;
    std::string sPrevious;
    for (const DutyRecord& d : roster) {
        if (d.sDuty_Code != sPrevious)
            lColor = lColor == kYellow ? kGreen : lColor == kGreen ? kRed : kYellow;
        sPrevious = d.sDuty_Code;
        colors.push_back(lColor);
    }
    return colors;
}

std::string gsDuty_Roster_Title(int16_t iSession, const std::string& sPlatform) {
    return "Session " + std::to_string(iSession) + "  /  Platform " + sPlatform + "  Duty Roster";
}

} // namespace ty
