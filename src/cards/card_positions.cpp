/*
 * Does the arithmetic of the cell numbers and works out from one record which cells can be filled,
 * undone, reversed, corrected or erased. The queries build numbers with giCard_Cell, read weights
 * through gsngCard_Cell_Value and take decisions from gsngCard_Result. Nothing is cached, so an
 * answer holds until the record changes.
 */
#include "cards/card_positions.h"

#include "engine/lift_fields.h"

namespace ty {

namespace {

// Read-only view of one lift's fields.
LiftFields mLift(const AthleteRecord& athlete, int16_t iLift) {
    LiftFields f;
    // gbLift_Fields hands out writable pointers, hence the const_cast; the code here reads through
    // them and does not write.
    gbLift_Fields(const_cast<AthleteRecord&>(athlete), iLift, f);
    return f;
}

bool mbFilled(const AthleteRecord& athlete, int16_t iCell) {
    return gsngCard_Cell_Value(athlete, iCell) != 0;
}

// The opener of a lift as it now stands: 2nd Change, else 1st Change, else Declaration.
float msngOpener(const AthleteRecord& athlete, int16_t iLift) {
    for (int16_t iSlot = 3; iSlot >= 1; --iSlot) {
        float w = gsngCard_Cell_Value(athlete, giCard_Cell(iLift, 1, iSlot));
        if (w != 0 || iSlot == 1)
            return w;
    }
    return 0;
}

struct EditList {
    // At most 18 entries arise, 9 per lift: the opener, two changes of attempt 1 and three cells
    // each for attempts 2 and 3.
    std::array<int16_t, 33> cells{};
    size_t n = 0;
    void add(int16_t iCell) { cells[n++] = iCell; }
};

// One lift's walk: a decided attempt lists its first cell that may be corrected and each
// change whose cell before is filled; an undecided one lists its filled cells and ends the walk.
void mWalk_Lift(const AthleteRecord& athlete, int16_t iLift, EditList& list) {
    // Snatch 1 decided with cell 6 filled lists 6 and 7; snatch 2 undecided with just its
    // declaration filled adds 9 and ends the walk.
    for (int16_t iAttempt = 1; iAttempt <= 3; ++iAttempt) {
        const int16_t iFirst_Slot = iAttempt == 1 ? 2 : 1;
        if (gsngCard_Result(athlete, iLift, iAttempt) == 0) {
            for (int16_t iSlot = iFirst_Slot; iSlot <= 3; ++iSlot) {
                int16_t iCell = giCard_Cell(iLift, iAttempt, iSlot);
                if (mbFilled(athlete, iCell))
                    list.add(iCell);
            }
            return;
        }
        list.add(giCard_Cell(iLift, iAttempt, iFirst_Slot));
        for (int16_t iSlot = static_cast<int16_t>(iFirst_Slot + 1); iSlot <= 3; ++iSlot) {
            if (mbFilled(athlete, giCard_Cell(iLift, iAttempt, static_cast<int16_t>(iSlot - 1))))
                list.add(giCard_Cell(iLift, iAttempt, iSlot));
        }
    }
}

} // namespace

int16_t giCard_Cell(int16_t iLift, int16_t iAttempt, int16_t iSlot) {
    // Clean and jerk, attempt 2, 1st Change: 16 + 8 + 2 = 26.
    return static_cast<int16_t>(16 * (iLift - 1) + 4 * iAttempt + iSlot);
}

bool gbIs_Card_Cell(int16_t iCell) {
    if (iCell < kFirst_Card_Cell || iCell > kLast_Card_Cell)
        return false;
    // 16 to 19 give attempt 0, and 20 would be an Automatic cell of attempt 1, so these numbers
    // drop out although they lie between the limits.
    const int16_t iAttempt = giCell_Attempt(iCell);
    return iAttempt >= 1 && !(iAttempt == 1 && giCell_Slot(iCell) == 0);
}

float* gpsngCard_Cell_Field(AthleteRecord& athlete, int16_t iCell) {
    if (!gbIs_Card_Cell(iCell))
        return nullptr;
    return gpsngWeight_Slot(athlete, giCell_Lift(iCell), giCell_Attempt(iCell), giCell_Slot(iCell));
}

float gsngCard_Cell_Value(const AthleteRecord& athlete, int16_t iCell) {
    const float* p = gpsngCard_Cell_Field(const_cast<AthleteRecord&>(athlete), iCell);
    return p ? *p : 0;
}

float gsngCard_Result(const AthleteRecord& athlete, int16_t iLift, int16_t iAttempt) {
    if (iAttempt < 1 || iAttempt > 3)
        return 0;
    LiftFields f = mLift(athlete, iLift);
    return f.sngResult[iAttempt] ? *f.sngResult[iAttempt] : 0;
}

int16_t giLast_Filled_Cell(const AthleteRecord& athlete, int16_t iLift, int16_t iAttempt) {
    for (int16_t iSlot = 3; iSlot >= 1; --iSlot) {
        int16_t iCell = giCard_Cell(iLift, iAttempt, iSlot);
        if (mbFilled(athlete, iCell))
            return iCell;
    }
    return giCard_Cell(iLift, iAttempt, iAttempt == 1 ? 1 : 0);
}

int16_t giOpen_Cell(const AthleteRecord& athlete, int16_t iLift) {
    for (int16_t iAttempt = 1; iAttempt <= 3; ++iAttempt) {
        if (gsngCard_Result(athlete, iLift, iAttempt) != 0)
            continue;
        for (int16_t iSlot = iAttempt == 1 ? 2 : 1; iSlot <= 3; ++iSlot) {
            int16_t iCell = giCard_Cell(iLift, iAttempt, iSlot);
            if (!mbFilled(athlete, iCell))
                return iCell;
        }
        // The search ends at the first undecided attempt, even when its cells are used up; later
        // attempts are not offered.
        return 0;
    }
    return 0;
}

int16_t giUnDo_Cell(const AthleteRecord& athlete, int16_t iLift) {
    for (int16_t iAttempt = 3; iAttempt >= 1; --iAttempt) {
        float r = gsngCard_Result(athlete, iLift, iAttempt);
        // Results 100, -105 and -1 give the last filled cell of attempt 2.
        if (r != 0 && r != -1)
            return giLast_Filled_Cell(athlete, iLift, iAttempt);
    }
    return 0;
}

std::array<int16_t, 6> gReverse_Cells(const AthleteRecord& athlete) {
    std::array<int16_t, 6> cells{};
    for (int16_t iLift = 1; iLift <= 2; ++iLift)
        for (int16_t iAttempt = 1; iAttempt <= 3; ++iAttempt)
            if (gsngCard_Result(athlete, iLift, iAttempt) != 0)
                cells[3 * (iLift - 1) + iAttempt - 1] = giLast_Filled_Cell(athlete, iLift, iAttempt);
    return cells;
}

std::array<int16_t, 33> gEdit_Cells(const AthleteRecord& athlete) {
    EditList list;
    // The openers, 5 and 21, are listed whatever they hold, because mWalk_Lift starts attempt 1 at
    // slot 2.
    list.add(5);
    mWalk_Lift(athlete, 1, list);
    list.add(21);
    mWalk_Lift(athlete, 2, list);
    return list.cells;
}

float gsngLowest_Correction(const AthleteRecord& athlete, int16_t iLift, int16_t iAttempt) {
    // With a start total of 250 and a clean-and-jerk opener of 140, the snatch opener may not go
    // below 110.
    if (iAttempt == 1)
        return athlete.sngStart_Total - msngOpener(athlete, iLift == 1 ? 2 : 1);
    return gsngCard_Cell_Value(athlete, giCard_Cell(iLift, iAttempt, 0));
}

bool gbErasable(const AthleteRecord& athlete, int16_t iLift, int16_t iAttempt, int16_t iSlot) {
    if (iSlot < 1 || iSlot > 3 || (iAttempt == 1 && iSlot == 1))
        return false;
    if (gsngCard_Cell_Value(athlete, giCard_Cell(iLift, iAttempt, iSlot)) <= 0)
        return false;
    // Slot 3 is tested first, since slot 4 would come out as the next attempt's Automatic cell.
    return iSlot == 3 ||
           gsngCard_Cell_Value(athlete, giCard_Cell(iLift, iAttempt, static_cast<int16_t>(iSlot + 1))) == 0;
}

} // namespace ty
