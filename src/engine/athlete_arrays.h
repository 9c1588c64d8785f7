#pragma once
// The engine's athlete arrays. None is ever without rows: an emptied array holds exactly
// one empty row 0, so readers may always look at row 0.

#include <cstdint>
#include <vector>

#include "engine/athlete_record.h"

namespace ty {

inline std::vector<AthleteRecord> gCURRENT(1);   // the group on the platform, row 0 the athlete up
inline std::vector<AthleteRecord> gSESSION_B(1); // the session's companion group
inline std::vector<AthleteRecord> gCOMBINED(1);  // both groups, for places and awards
inline std::vector<AthleteRecord> gPENDING(1);   // a session being uploaded by the Director
inline std::vector<AthleteRecord> gPENDING_B(1); // its companion group

// Athletes in gCURRENT; 0 means no session is open for the engine.
inline int16_t giAthlete_Count = 0;

// Empties any of the program's growable arrays to its one blank row 0.
template <class T> void gEmpty_Array(std::vector<T>& array) {
    array.assign(1, T{});
}

// Index of the first row of gCURRENT holding that start number; 0 when iStart is 0 or
// below or no row holds it (callers that must tell this from row 0 compare row 0 themselves).
int16_t giCurrent_Row_Number(int16_t iStart);

// Stamps giAthlete_Count into every athlete row of gCURRENT.
void gSet_Current_Athlete_Count();

} // namespace ty
