#pragma once
// Steps of the data folder's routines that the station above carries out. The composition root
// (app/) fills every member; an empty one (in tests) is skipped.

#include <functional>

namespace ty {

struct DataFolderHooks {
    // The data folder was taken back, its disk or share put back at its path: what was left
    // unread while it could not be reached (the master's lists of stored sessions) is read again.
    // Called once the station's current work is done.
    std::function<void()> gData_Folder_Reached_Again;
};

inline DataFolderHooks gData_Folder_Hooks;

} // namespace ty
