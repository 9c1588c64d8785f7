/*
 * Builds a session of three athletes in the engine's global state, saves it as a group file and a
 * working copy, and reads such files back for checking. The writer fills the globals before it has
 * the engine prepare, sort and save them. The readers point gsData_Folder at the folder asked for
 * and load into a local vector.
 */
#include "competition/open_session.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/demo_session.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/session_files.h"

namespace ty::competition {

void gWrite_Open_Session(const std::filesystem::path& data_folder,
                         const std::function<void(AthleteRecord&)>& adjust) {
    std::filesystem::create_directories(data_folder);
    gsData_Folder = data_folder.string();
    gbDemo_Mode = false;
    const auto& demo = gDemo_Group_A_Strings();
    gCURRENT.clear();
    for (int i = 0; i < 3; ++i) {
        AthleteRecord a;
        // A failed assertion leaves only this function; the caller goes on unless it checks for
        // fatal failures itself.
        ASSERT_TRUE(gExtract_Athlete_Data_from_String(demo[static_cast<size_t>(i)], a));
        a.iSession = 5;
        a.sPlatform = "MAIN";
        a.iStart_Number = static_cast<int16_t>(i + 1);
        // Comes after the fields set above, so adjust can override those too.
        if (adjust)
            adjust(a);
        gCURRENT.push_back(a);
    }
    giSession_Number = 5;
    gsSession_Platform = "MAIN";
    giAthlete_Count = 3;
    mPrepare_Session();
    gTidy_and_Sort_CURRENT();
    ASSERT_TRUE(gWrite_Session(5, "MAIN", false, false));
    ASSERT_TRUE(gWrite_Current());
}

int giResults(const std::filesystem::path& data_folder, const char* sFile, std::string* sWhy) {
    std::vector<AthleteRecord> group;
    std::string sDamage;
    gsData_Folder = data_folder.string();
    if (const GroupRead read = mRead_Session_File((data_folder / sFile).string(), group, sDamage);
        read != GroupRead::Whole) {
        if (sWhy)
            *sWhy = read == GroupRead::Missing      ? "missing"
                    : read == GroupRead::Unreadable ? "unreadable"
                                                    : "damaged: " + sDamage;
        return -1;
    }
    // An attempt counts when its stored result is not zero, whatever its sign: 100, -105 and 0
    // with three more zeros give 2.
    int iResults = 0;
    for (const AthleteRecord& a : group)
        for (float f : {a.sngSN_Result_1, a.sngSN_Result_2, a.sngSN_Result_3, a.sngCJ_Result_1,
                        a.sngCJ_Result_2, a.sngCJ_Result_3})
            iResults += f != 0;
    return iResults;
}

float gsngFirst_Snatch(const std::filesystem::path& data_folder, const char* sFile, int iStart) {
    std::vector<AthleteRecord> group;
    std::string sDamage;
    gsData_Folder = data_folder.string();
    if (mRead_Session_File((data_folder / sFile).string(), group, sDamage) != GroupRead::Whole)
        return -1;
    for (const AthleteRecord& a : group)
        if (a.iStart_Number == iStart)
            return a.sngSN_Result_1;
    return -1;
}

// A file not read whole gives -1, which equals no count of zero or more, so it makes the answer
// false just as a wrong count does.
bool gbResults_In(const std::filesystem::path& data_folder, int iResults) {
    for (const char* sFile : {"CURRENT_D.txt", "SESS05MAIN_D.txt"})
        if (giResults(data_folder, sFile) != iResults)
            return false;
    return true;
}

} // namespace ty::competition
