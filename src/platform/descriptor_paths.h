#pragma once
// A folder or file held open is reached through its descriptor as "/proc/self/fd/<n>", a path
// that keeps leading to it when it is renamed or moved. Such a path tells a person nothing, so
// whatever the program shows or writes for a person names instead where that file is now.

#include <QString>
#include <string>
#include <string_view>

namespace ty {

// How a file held open can be reached now.
enum class Reach {
    Reachable,     // at its path now
    Removed,       // removed: no path leads to it any more
    Detached,      // the disk or share holding it is no longer mounted (pulled, or unmounted lazily)
    Not_Answering, // its file system answers with an error (a disk failing, a share gone)
};

struct DescriptorPlace {
    Reach reach = Reach::Reachable;
    // Where it is now; a removed one's last path; a detached one's path as it was taken (see
    // gName_Taken_At), since what the kernel keeps of it is a path inside a mount that is gone. ""
    // when the descriptor is not open or not a file of a file system (a socket, a pipe).
    std::string sPath;
    int iError = 0; // why it does not answer
};

// Where descriptor iFd's file is now, read from the kernel's own tables. Only with bAsk_File_System
// is its file system asked too (whether it answers), which a share that hangs may not do for long.
DescriptorPlace gDescriptor_Place(int iFd, bool bAsk_File_System = false);

// The place for a person: the path, "<path> (removed)", or "<path> (the disk or share holding it
// is no longer mounted)"; "" when it is not known.
std::string gsShown(const DescriptorPlace& place);

// The path the folder open at iFd was taken at, by which it is named once the disk or share
// holding it is no longer mounted; "" forgets it.
void gName_Taken_At(int iFd, const std::string& sPath);

// sText with every "/proc/self/fd/<n>" in it replaced by where descriptor n's file is now
// (gsShown). A descriptor that is not open, or not a file of a file system (a socket, a pipe), is
// left as it is.
std::string gsWhere_Now(std::string_view sText);
QString gsWhere_Now(const QString& sText);

} // namespace ty
