#pragma once
// The composition root: what the program is made of. Every hook table is filled here, and
// nowhere else; a member left empty would be skipped silently where it is called, so the
// program refuses to start with one.

#include <string>
#include <vector>

namespace ty {

// Fills every hook table with the program's subsystems.
void gWire_Program();

// The members of the hook tables that are empty, as "table.member"; none once gWire_Program ran.
std::vector<std::string> gsUnwired_Members();

// After gWire_Program: true when every member is filled; otherwise the empty members are
// shown in an error box (and on the standard error) and the program must not go on.
bool gbWiring_Complete();

} // namespace ty
