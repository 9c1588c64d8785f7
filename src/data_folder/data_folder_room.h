#pragma once
// Every call to the data folder's file system goes through here, on that file system's own thread
// (file_system_questions.h), whatever the disk: the saves (data_folder_saves.h), the reads, waited
// for within the patience (or, inside an act of the operator's, for as long as the operator lets
// them: share_wait.h), the listings and removals, and the closes of descriptors there. Nothing of
// it runs on the program's thread. Asked off that thread (on the file system's own), a call runs at
// once, where it is asked.

#include <functional>
#include <string>

namespace ty {

// Asks sFile_System, the data folder's, fQuestion within the patience, or within an act of the
// operator's for as long as the operator waits (share_wait.h): true when it ran whole in time. At
// once, where it is asked, off the program's thread.
bool gbAsk_There(const std::string& sFile_System, std::function<void()> fQuestion);

// Closes fd, open on sFile_System, after every call queued there before it: a close there may wait
// on the file system (a FUSE share flushes at each close).
void gClose_There(const std::string& sFile_System, int fd);

} // namespace ty
