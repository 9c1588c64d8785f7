#pragma once
// The folder of the flag pictures, ended by "/": a station setting (station_settings.h) that the
// folder's choosers set (shared_utilities.h).

#include <string>

namespace ty {

inline std::string gsFlag_Folder;

} // namespace ty
