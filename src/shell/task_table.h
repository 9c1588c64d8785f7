#pragma once
// The tasks a station can run: number, three-letter code and display name.

#include <cstdint>
#include <string>

namespace ty {

inline constexpr int16_t kTask_Count = 13; // 0..11 the roles, 12 the Zuviduvarez Uziruraz

// The task's display name; "Unknown Task" for any number outside 0..12.
std::string gsTask_Number_to_Name(int16_t iTask);
// The task's code ("TLY" ... "DIR"); empty outside 0..12.
std::string gsTask_Number_to_Code(int16_t iTask);
// The number of a task code, compared exactly; -1 for any other text.
int16_t giTask_ID_to_Number(const std::string& sCode);

} // namespace ty
