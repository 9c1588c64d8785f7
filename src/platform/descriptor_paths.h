#pragma once
// A folder or file held open is reached through its descriptor as "/proc/self/fd/<n>", a path
// that keeps leading to it when it is renamed or moved. Such a path tells a person nothing, so
// whatever the program shows or writes for a person names instead where that file is now.

#include <QString>
#include <string>
#include <string_view>
#include <vector>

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
    // gName_Taken_At), since what the kernel keeps of it is a path inside a mount that is gone; the
    // same for one the kernel marks " (deleted)" though it was not removed (a file system that
    // fails). "" when the descriptor is not open or not a file of a file system (a socket, a pipe).
    std::string sPath;
    int iError = 0; // why it does not answer
};

// Where descriptor iFd's file is now, read from the kernel's own tables. Only with bAsk_File_System
// is its file system asked too (whether it answers), which a share that hangs may not do for long.
// The mount table is asked first, so a folder whose disk or share was detached is told so without
// asking its file system at all. Only a folder taken (gName_Taken_At) can be told detached, and
// only when its mount was listed in the table when it was taken: a plain chroot's root, which the
// table never lists, is never taken for detached.
DescriptorPlace gDescriptor_Place(int iFd, bool bAsk_File_System = false);

// Whether the folder taken at iFd was detached: gDescriptor_Place's first answer, from the kernel's
// tables alone, never asking a file system.
bool gbDescriptor_Detached(int iFd);

// The place for a person: the path, "<path> (removed)", or "<path> (the disk or share holding it
// is no longer mounted)"; "" when it is not known.
std::string gsShown(const DescriptorPlace& place);

// The folder open at iFd was taken at sPath, by which it is named once its disk or share is no
// longer mounted or does not answer; its mount is looked up now. Called again whenever another
// folder is put on the same descriptor number (dup3). "" forgets it.
void gName_Taken_At(int iFd, const std::string& sPath);

// Goes up whenever where a taken folder is may have changed as far as the kernel's tables tell
// without asking any file system: the mount table changed, or a folder was taken. A name made
// from gDescriptor_Place ahead of need can be kept until it does (a folder merely renamed keeps
// its old name until then).
unsigned giPlaces_Changed();

// The kernel's own links of the descriptors sText goes through ("/proc/self/fd/N"), one after the
// other: no file system is asked and the mount table is not read, so it costs a call a descriptor.
// It changes when such a folder is renamed, moved, removed, or its disk or share detached (its
// link then starts at the detached mount's root), or another folder is put on the number.
std::string gsDescriptor_Links(std::string_view sText);

// The mount table (/proc/self/mountinfo) is read again only when the kernel has marked it changed,
// which each look polls (one call: never stale, also between two looks inside one handler).
// Tests: the table is read through pRead from now on (nullptr: the program's own read, which reads
// the whole table from the descriptor given), and read again at the next look; returns the read
// used until now.
using Mount_Table_Read = std::string (*)(int fdTable);
Mount_Table_Read gSet_Mount_Table_Read(Mount_Table_Read pRead);

// A mount as the mount table lists it.
struct MountListed {
    int iId = -1;
    std::string sMount_Point;
    std::string sType; // the file system's type ("ext4", "nfs4", "fuse.sshfs")
};
// The mounts the mount table lists now, in its order, from the table the looks keep (read again
// only when the kernel marked it changed); empty when it cannot be read (no /proc).
std::vector<MountListed> gMounts_Listed();

// A field of the mount table (/proc/self/mountinfo) as it names a path: a space, tab, line break
// or backslash in it is written there as a backslash and three octal digits.
std::string gsMount_Table_Field(std::string_view sField);

// The ids of the mounts that lie at sPath or above it, in the mount table's order (the last is the
// one the path leads into, unless a link on the way leads elsewhere), from the kernel's table alone;
// empty when the table cannot be read. They change when a disk or share is mounted or unmounted on
// the way to sPath.
std::vector<int> gMounts_Over(std::string_view sPath);
// The file system a question about sPath goes to, as a name for file_system_questions.h: its mount,
// "disk 36" for a file system of this computer's own disks (gbLocal_File_System), "share 36" for any
// other (a network share, a FUSE file system), or "path <sPath>" where the table cannot tell.
std::string gsFile_System_at(std::string_view sPath);
// The name of a listed mount's file system, as above.
std::string gsFile_System_Named(const MountListed& mount);
// The same for the file open at iFd: the mount it was taken on, or the one it is on now.
std::string gsFile_System_of(int iFd);
// A file system of that type lives on this computer's own disks (or in its memory), so the kernel
// answers a question about a file open there without waiting on a server or a program: ext4, vfat,
// tmpfs... Not a network share (nfs, cifs) nor a FUSE file system (fuse.sshfs, fuseblk).
bool gbLocal_File_System(std::string_view sType);

// sText with every "/proc/self/fd/<n>" in it replaced by where descriptor n's file is now
// (gsShown). A descriptor that is not open, or not a file of a file system (a socket, a pipe), is
// left as it is.
std::string gsWhere_Now(std::string_view sText);
QString gsWhere_Now(const QString& sText);

} // namespace ty
