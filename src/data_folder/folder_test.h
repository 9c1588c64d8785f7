#pragma once
// The folder test: whether a file can be made in a folder, as the data folder's search asks of
// every folder it looks in.

#include <string>

namespace ty {

// True when the trimmed path is not empty and a new file can be created, closed and
// deleted in the folder. The probe file takes a name no file in the folder has, so a
// file of the operator's is never touched.
bool gbValid_Folder(const std::string& sPath);
// The same test, telling why a folder fails it: 0 when it passes, else the error of the step
// that failed (ENOENT, ENOTDIR, EROFS, ENOSPC, EACCES, ...; EINVAL for a blank path).
int giFolder_Test_Error(const std::string& sPath);

} // namespace ty
