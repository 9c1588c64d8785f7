#include "engine/placements.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/athlete_arrays.h"

namespace ty {

namespace {

// What the result order compares of one row for one lift, taken out once per sort so that
// the comparisons do not walk the records again and again.
struct RankKey {
    int iClass; // position of the row's class in the class order
    float sngValue;
    int16_t iSession;
    float sngBest_Snatch;
    int iLast_Good;  // attempt of the last good lift: 3, 2 or 1
    float sngJump_A; // on 3: third minus |second|; on 2: second minus |first|
    float sngJump_B; // on 3: |second| minus |first|
    int16_t iLot;
};

float msngValue(const AthleteRecord& r, int16_t iLift) {
    switch (iLift) {
    case kLift_Snatch:
        return r.sngBest_Snatch;
    case kLift_Clean:
        return r.sngBest_CJ;
    case kLift_Total:
        return r.sngTotal;
    default:
        return 0;
    }
}

RankKey mRank_Key(const AthleteRecord& r, int16_t iLift, int iClass = 0) {
    RankKey k{iClass, msngValue(r, iLift), r.iSession, r.sngBest_Snatch, 1, 0, 0, r.iLot};
    const bool bSnatch = iLift == kLift_Snatch;
    const float r1 = bSnatch ? r.sngSN_Result_1 : r.sngCJ_Result_1;
    const float r2 = bSnatch ? r.sngSN_Result_2 : r.sngCJ_Result_2;
    const float r3 = bSnatch ? r.sngSN_Result_3 : r.sngCJ_Result_3;
    if (r3 > 0) {
        k.iLast_Good = 3;
        k.sngJump_A = r3 - std::fabs(r2);
        k.sngJump_B = std::fabs(r2) - std::fabs(r1);
    } else if (r2 > 0) {
        k.iLast_Good = 2;
        k.sngJump_A = r2 - std::fabs(r1);
    }
    return k;
}

// Ahead by value and tie-breaks; the class is not looked at.
bool mbAhead(const RankKey& a, const RankKey& b, int16_t iLift) {
    if (a.sngValue != b.sngValue)
        return a.sngValue > b.sngValue;
    if (a.iSession != b.iSession)
        return a.iSession < b.iSession;
    if (iLift == kLift_Total && a.sngBest_Snatch != b.sngBest_Snatch)
        return a.sngBest_Snatch > b.sngBest_Snatch;
    if (a.iLast_Good != b.iLast_Good)
        return a.iLast_Good < b.iLast_Good;
    if (a.sngJump_A != b.sngJump_A)
        return a.sngJump_A > b.sngJump_A;
    if (a.sngJump_B != b.sngJump_B)
        return a.sngJump_B > b.sngJump_B;
    return a.iLot < b.iLot;
}

// The class order: sex ascending, age group descending, category ascending.
bool mbClass_Before(const AthleteRecord& q, const AthleteRecord& p) {
    if (int c = q.sSex.compare(p.sSex))
        return c < 0;
    if (int c = q.sAge_Group.compare(p.sAge_Group))
        return c > 0;
    return q.sCategory.compare(p.sCategory) < 0;
}

bool mbSame_Class(const AthleteRecord& a, const AthleteRecord& b) {
    return a.sSex == b.sSex && a.sAge_Group == b.sAge_Group && a.sCategory == b.sCategory;
}

// Numbers the classes of all rows in class order, so the sorts compare one integer where
// they would compare three texts; rows of one class get the same number.
std::vector<int> mClass_Ranks(const std::vector<AthleteRecord>& athletes) {
    std::vector<int> byClass(athletes.size());
    std::iota(byClass.begin(), byClass.end(), 0);
    std::sort(byClass.begin(), byClass.end(), [&](int a, int b) {
        return mbClass_Before(athletes[static_cast<size_t>(a)], athletes[static_cast<size_t>(b)]);
    });
    std::vector<int> ranks(athletes.size());
    int iRank = 0;
    for (size_t i = 0; i < byClass.size(); ++i) {
        const size_t iRow = static_cast<size_t>(byClass[i]);
        if (i > 0 && !mbSame_Class(athletes[static_cast<size_t>(byClass[i - 1])], athletes[iRow]))
            ++iRank;
        ranks[iRow] = iRank;
    }
    return ranks;
}

// Result order: class first, then ahead by value and tie-breaks.
bool mbComes_Before(const RankKey& q, const RankKey& p, int16_t iLift) {
    if (q.iClass != p.iClass)
        return q.iClass < p.iClass;
    return mbAhead(q, p, iLift);
}

// Stable-sorts the row indices in order (absolute indices of athletes) into the result order
// of one lift.
void mOrder_by(const std::vector<AthleteRecord>& athletes, const std::vector<int>& classes,
               std::vector<int>& order, int16_t iLift) {
    std::vector<RankKey> keys;
    keys.reserve(athletes.size());
    for (size_t i = 0; i < athletes.size(); ++i)
        keys.push_back(mRank_Key(athletes[i], iLift, classes[i]));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return mbComes_Before(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)], iLift);
    });
}

void mSort_by(std::vector<AthleteRecord>& athletes, int16_t iFirst, int16_t iLast, int16_t iLift) {
    if (iFirst < 0 || iLast >= static_cast<int>(athletes.size()) || iLast - iFirst < 1)
        return;
    std::vector<int> order(static_cast<size_t>(iLast - iFirst + 1));
    std::iota(order.begin(), order.end(), iFirst);
    mOrder_by(athletes, mClass_Ranks(athletes), order, iLift);
    gApply_Row_Order(athletes, iFirst, order);
}

// Numbers one place field along the result order; unnamed rows are skipped and keep theirs.
void mNumber_Places(const std::vector<int>& order, const std::vector<int>& classes, int16_t iLift,
                    int16_t AthleteRecord::*pPlace) {
    int iPrevious_Class = -1;
    int16_t iCount = 1;
    for (int i : order) {
        AthleteRecord& row = gCOMBINED[static_cast<size_t>(i)];
        if (row.sDisplay_Name.empty())
            continue;
        const int iClass = classes[static_cast<size_t>(i)];
        if (iPrevious_Class >= 0 && iClass != iPrevious_Class)
            iCount = 1;
        iPrevious_Class = iClass;
        if (msngValue(row, iLift) == 0) {
            row.*pPlace = 0;
        } else {
            row.*pPlace = iCount;
            ++iCount;
        }
    }
}

// The rows of gCOMBINED by draw number; of equal draw numbers the first row counts.
class LotIndex {
public:
    LotIndex() {
        entries.reserve(gCOMBINED.size());
        for (size_t i = 0; i < gCOMBINED.size(); ++i)
            entries.push_back({gCOMBINED[i].iLot, static_cast<int>(i)});
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.iLot < b.iLot; });
    }
    // Row index of the draw number, -1 when no row has it.
    int iRow(int16_t iLot) const {
        auto it = std::lower_bound(entries.begin(), entries.end(), iLot,
                                   [](const Entry& e, int16_t lot) { return e.iLot < lot; });
        return it != entries.end() && it->iLot == iLot ? it->iIndex : -1;
    }

private:
    struct Entry {
        int16_t iLot;
        int iIndex;
    };
    std::vector<Entry> entries;
};

} // namespace

void gApply_Row_Order(std::vector<AthleteRecord>& athletes, int iFirst, const std::vector<int>& order) {
    const int n = static_cast<int>(order.size());
    std::vector<bool> bPlaced(order.size(), false);
    for (int i = 0; i < n; ++i) {
        if (bPlaced[static_cast<size_t>(i)] || order[static_cast<size_t>(i)] == iFirst + i)
            continue;
        // Follow the cycle through position i, each row moved once.
        AthleteRecord held = std::move(athletes[static_cast<size_t>(iFirst + i)]);
        int j = i;
        while (true) {
            bPlaced[static_cast<size_t>(j)] = true;
            int k = order[static_cast<size_t>(j)] - iFirst;
            if (k == i) {
                athletes[static_cast<size_t>(iFirst + j)] = std::move(held);
                break;
            }
            athletes[static_cast<size_t>(iFirst + j)] = std::move(athletes[static_cast<size_t>(iFirst + k)]);
            j = k;
        }
    }
}

bool gCompare_Placements(const AthleteRecord& A, const AthleteRecord& B, int16_t iLift) {
    return mbAhead(mRank_Key(A, iLift), mRank_Key(B, iLift), iLift);
}

void gSort_Athletes_by_Snatch(std::vector<AthleteRecord>& athletes, const int16_t& iFirst,
                              const int16_t& iLast) {
    mSort_by(athletes, iFirst, iLast, kLift_Snatch);
}

void gSort_Athletes_by_Clean(std::vector<AthleteRecord>& athletes, const int16_t& iFirst,
                             const int16_t& iLast) {
    mSort_by(athletes, iFirst, iLast, kLift_Clean);
}

void gSort_Athletes_by_Total(std::vector<AthleteRecord>& athletes, const int16_t& iFirst,
                             const int16_t& iLast) {
    mSort_by(athletes, iFirst, iLast, kLift_Total);
}

void gDetermine_Placement() {
    const LotIndex lots;
    std::vector<int> current_rows(gCURRENT.size(), -1);
    for (size_t i = 0; i < gCURRENT.size(); ++i) {
        const AthleteRecord& row = gCURRENT[i];
        if (row.sDisplay_Name.empty())
            continue;
        current_rows[i] = lots.iRow(row.iLot);
        if (current_rows[i] >= 0)
            gCOMBINED[static_cast<size_t>(current_rows[i])] = row;
    }
    // The three result sorts follow one another on the same array; sorting the row indices
    // in the same chain gives the same orders, and the rows move only once, at the end.
    const std::vector<int> classes = mClass_Ranks(gCOMBINED);
    std::vector<int> order(gCOMBINED.size());
    std::iota(order.begin(), order.end(), 0);
    mOrder_by(gCOMBINED, classes, order, kLift_Snatch);
    mNumber_Places(order, classes, kLift_Snatch, &AthleteRecord::iSnatch_Place);
    mOrder_by(gCOMBINED, classes, order, kLift_Clean);
    mNumber_Places(order, classes, kLift_Clean, &AthleteRecord::iCJ_Place);
    mOrder_by(gCOMBINED, classes, order, kLift_Total);
    mNumber_Places(order, classes, kLift_Total, &AthleteRecord::iTotal_Place);
    for (size_t i = 0; i < gCURRENT.size(); ++i) {
        if (current_rows[i] < 0)
            continue;
        const AthleteRecord& combined = gCOMBINED[static_cast<size_t>(current_rows[i])];
        gCURRENT[i].iSnatch_Place = combined.iSnatch_Place;
        gCURRENT[i].iCJ_Place = combined.iCJ_Place;
        gCURRENT[i].iTotal_Place = combined.iTotal_Place;
    }
    gApply_Row_Order(gCOMBINED, 0, order);
}

void gSort_Athletes_by_Group(std::vector<AthleteRecord>& athletes) {
    const size_t n = athletes.size();
    for (size_t p = 1; p < n; ++p) {
        for (size_t k = 0; k + p < n; ++k) {
            const AthleteRecord& upper = athletes[k];
            const AthleteRecord& lower = athletes[k + 1];
            bool bExchange;
            if (upper.sSex != lower.sSex)
                bExchange = upper.sSex == "m";
            else if (upper.sAge_Group != lower.sAge_Group)
                bExchange = upper.iAge > lower.iAge;
            else if (upper.sCategory != lower.sCategory)
                bExchange = upper.sngBody_Weight > lower.sngBody_Weight;
            else
                bExchange = false;
            if (bExchange)
                std::swap(athletes[k], athletes[k + 1]);
        }
    }
}

} // namespace ty
