#pragma once
// The built-in session of demonstration mode: a group of seven about to lift (session 99, group
// A) and a finished companion group of seven (session 98, group B). No file is read or written.

#include <string>
#include <vector>

namespace ty {

// Fills the session from the built-in data and prepares it; the caller sorts it afterwards.
void mLoad_Demo_Session_Data();

// The fourteen athlete data strings, group A first.
const std::vector<std::string>& gDemo_Group_A_Strings();
const std::vector<std::string>& gDemo_Group_B_Strings();

} // namespace ty
