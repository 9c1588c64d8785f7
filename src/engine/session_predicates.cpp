/*
 * Answers yes-or-no questions about a session from athlete rows or the data folder, changing
 * neither. A result of 0 counts as not taken; any other value, -1 included, counts as set.
 */
#include "engine/session_predicates.h"

#include <string>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/session_names.h"
#include "engine/text_utilities.h"

namespace ty {

namespace {

bool mbAny_Result_Untaken(const AthleteRecord& r) {
    return r.sngSN_Result_1 == 0 || r.sngSN_Result_2 == 0 || r.sngSN_Result_3 == 0 || r.sngCJ_Result_1 == 0 ||
           r.sngCJ_Result_2 == 0 || r.sngCJ_Result_3 == 0;
}

// Not the opposite of mbAny_Result_Untaken: with sngSN_Result_1 at 100 and the other five at 0
// both are true, so such a session is neither complete nor virgin.
bool mbAny_Result_Set(const AthleteRecord& r) {
    return r.sngSN_Result_1 != 0 || r.sngSN_Result_2 != 0 || r.sngSN_Result_3 != 0 || r.sngCJ_Result_1 != 0 ||
           r.sngCJ_Result_2 != 0 || r.sngCJ_Result_3 != 0;
}

} // namespace

bool gbSession_Already_Open() {
    // No data folder yet: never look for the file relative to the file-system root.
    if (gsData_Folder.empty())
        return false;
    return gbFile_Exists(gsData_Folder_File(gsCURRENT_FILE_NAME));
}

bool gbSession_Complete(const std::vector<AthleteRecord>& athletes) {
    for (const AthleteRecord& row : athletes)
        if (mbAny_Result_Untaken(row))
            return false;
    // An empty list also ends here, so it counts as complete, and gbSession_Virgin is true for it
    // too.
    return true;
}

bool gbSession_Virgin(const std::vector<AthleteRecord>& athletes) {
    for (const AthleteRecord& row : athletes)
        if (mbAny_Result_Set(row))
            return false;
    return true;
}

bool gbA_Group_in_Session() {
    // Unnamed rows are passed over, so their empty group does not count as group A.
    for (const AthleteRecord& row : gCOMBINED)
        if (!row.sDisplay_Name.empty() && (row.sGroup == "A" || row.sGroup.empty()))
            return true;
    return false;
}

} // namespace ty
