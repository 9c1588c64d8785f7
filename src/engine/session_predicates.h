#pragma once
// Yes-or-no questions about the session that the master asks at fixed moments.

#include <vector>

#include "engine/athlete_record.h"

namespace ty {

// The data folder holds the open-session working copy ("CURRENT_D.txt"): a session was
// left open when the program last ran.
bool gbSession_Already_Open();

// Every row, named or not, has all six results set (a pass or withdrawal, -1, counts).
bool gbSession_Complete(const std::vector<AthleteRecord>& athletes);

// No row has any of its six results set.
bool gbSession_Virgin(const std::vector<AthleteRecord>& athletes);

// Some named row of gCOMBINED is in group "A" or in no group.
bool gbA_Group_in_Session();

} // namespace ty
