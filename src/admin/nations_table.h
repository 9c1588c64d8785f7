#pragma once
// The fixed list of nations an official can belong to: the name shown to the operator and the
// three-letter code stored with the official, in the order the officials editor lists them.

#include <array>
#include <cstddef>

namespace ty {

struct NationRow {
    const char* sCode;
    const char* sName;
};

inline constexpr std::size_t kNation_Count = 189;
// The row the officials editor chooses when it opens ("USA").
inline constexpr int kDefault_Nation_Row = 178;

const std::array<NationRow, kNation_Count>& gNations_Table();

} // namespace ty
