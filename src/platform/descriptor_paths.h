#pragma once
// A folder or file held open is reached through its descriptor as "/proc/self/fd/<n>", a path
// that keeps leading to it when it is renamed or moved. Such a path tells a person nothing, so
// whatever the program shows or writes for a person names instead where that file is now.

#include <QString>
#include <string>
#include <string_view>

namespace ty {

// sText with every "/proc/self/fd/<n>" in it replaced by where descriptor n's file is now, one
// that was removed as "<its last path> (removed)". A descriptor that is not open, or not a file
// of a file system (a socket, a pipe), is left as it is.
std::string gsWhere_Now(std::string_view sText);
QString gsWhere_Now(const QString& sText);

} // namespace ty
