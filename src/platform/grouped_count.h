#pragma once
// A count as the program shows it to a person.

#include <QString>
#include <cstddef>

namespace ty {

// 19999 as "19 999": counts of messages as the boxes, the log and standard error show them.
QString gsGrouped(std::size_t n);

} // namespace ty
