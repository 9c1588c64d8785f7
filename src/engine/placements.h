#pragma once
// Places within a class (sex, age group, weight category) for the snatch, the clean and
// jerk and the total, the result orders they are numbered in, and the awards order.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/athlete_record.h"

namespace ty {

// Lift codes of the places.
inline constexpr int16_t kLift_Snatch = 1;
inline constexpr int16_t kLift_Clean = 2;
inline constexpr int16_t kLift_Total = 4;

// Brings gCURRENT's athletes into gCOMBINED (matched by draw number), numbers the three
// places of every named row of gCOMBINED and copies them back into gCURRENT. Leaves
// gCOMBINED in the result order of the total.
void gDetermine_Placement();

// Put rows iFirst..iLast into the result order of one lift: by class, then best value, then
// the tie-breaks of gCompare_Placements.
void gSort_Athletes_by_Snatch(std::vector<AthleteRecord>& athletes, const int16_t& iFirst,
                              const int16_t& iLast);
void gSort_Athletes_by_Clean(std::vector<AthleteRecord>& athletes, const int16_t& iFirst,
                             const int16_t& iLast);
void gSort_Athletes_by_Total(std::vector<AthleteRecord>& athletes, const int16_t& iFirst,
                             const int16_t& iLast);

// True when A ranks ahead of B for the lift code; equal values never tie.
bool gCompare_Placements(const AthleteRecord& A, const AthleteRecord& B, int16_t iLift);

// The awards order: women before men, then by age where the age groups differ, then by body
// weight where the categories differ.
void gSort_Athletes_by_Group(std::vector<AthleteRecord>& athletes);

// Rearranges rows iFirst.. so that position iFirst + i receives the row that stood at
// order[i] (absolute indices, a permutation of the range); each row moves once.
void gApply_Row_Order(std::vector<AthleteRecord>& athletes, int iFirst, const std::vector<int>& order);

// Stable sort of rows iFirst..iLast by a "comes before" predicate. The result is the one the
// classic adjacent-exchange sort gives, without copying whole records on every exchange.
template <class Before>
void gSort_Rows_Stable(std::vector<AthleteRecord>& athletes, int iFirst, int iLast, Before bBefore) {
    if (iFirst < 0 || iLast >= static_cast<int>(athletes.size()) || iLast - iFirst < 1)
        return;
    std::vector<int> order(static_cast<size_t>(iLast - iFirst + 1));
    std::iota(order.begin(), order.end(), iFirst);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return bBefore(athletes[static_cast<size_t>(a)], athletes[static_cast<size_t>(b)]);
    });
    gApply_Row_Order(athletes, iFirst, order);
}

} // namespace ty
