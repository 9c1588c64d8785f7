/*
 * Finds a row of gCURRENT by start number and stamps giAthlete_Count into the rows with a family
 * name, each in one pass from row 0.
 */
#include "engine/athlete_arrays.h"

namespace ty {

int16_t giCurrent_Row_Number(int16_t iStart) {
    if (iStart <= 0)
        return 0;
    for (size_t i = 0; i < gCURRENT.size(); ++i)
        if (gCURRENT[i].iStart_Number == iStart)
            return static_cast<int16_t>(i);
    return 0;
}

void gSet_Current_Athlete_Count() {
    for (AthleteRecord& row : gCURRENT)
        if (!row.sFamily_Name.empty())
            row.iAthlete_Count = giAthlete_Count;
}

} // namespace ty
