#pragma once
// One take of the data folder: from the moment this program holds its lock (at the station
// selection, or when the folder is taken back through another mount of its path) until it lets the
// folder go or takes it again. A save belongs to the take held when it was handed over: it runs on
// that take's file system, through the take's own descriptor of the folder, whatever the program's
// descriptor of the folder leads to by then, and its answer counts only while that take is held.
// A share that hangs may answer a save long after the folder was taken again elsewhere.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace ty {

// The call that looks at a take's folder, as fstat does (null: ::fstat); tests play a share that
// does not answer with their own (gSet_Held_Folder_Stat, data_folder_reach.h).
using Folder_Stat = int (*)(int fdFolder, struct stat* st);

struct FolderTake {
    FolderTake(int iNumber_, int fdFolder_, int fdLock_, std::string sFile_System_, std::string sBy_Path_);
    ~FolderTake();
    FolderTake(const FolderTake&) = delete;
    FolderTake& operator=(const FolderTake&) = delete;

    const int iNumber;
    // A descriptor of the folder of the take's own, closed on its file system once no save of the
    // take needs it.
    const int fdFolder;
    // The lock this program holds in the folder now (-1: none); a descriptor the program closes only
    // by a question queued on the take's file system, after the saves that read it.
    std::atomic<int> fdLock;
    // The file system its questions go to (file_system_questions.h).
    const std::string sFile_System;
    // Where its files are reached: through the take's own descriptor ("/proc/self/fd/N"), or, without
    // /proc, by the folder's path (sBy_Path), which must still lead to the folder.
    const std::string sRoute;
    const std::string sBy_Path;
    // On one of this computer's own disks: the take's saves waiting when one begins are written as
    // one, their renames together (save_there.h); on a share one after another, each with its newest
    // content by its turn. Either way each file is flushed on its own and the folder once after them.
    // The kernel answers such a disk from memory, so every save there looks at the folder and its
    // lock first, however recently they were vouched for.
    const bool bWrite_As_One;
    // Held by the program now (read and set on the program's thread).
    bool bHeld = true;
    // The last look at the folder and its lock that found them as they should be, or the last save
    // that went through there: the saves that follow within a few seconds are not checked again.
    std::atomic<std::chrono::steady_clock::rep> lastVouched{0};
    // The call its saves look at the folder with (set once, as the take is made).
    Folder_Stat pStat = nullptr;
};

inline constexpr std::chrono::seconds kCheck_Again_After{5};

// A new take of the folder open at fdFolder (the program's own descriptor: the take duplicates it),
// whose lock is held at fdLock; null when no descriptor can be had.
std::shared_ptr<FolderTake> gNew_Folder_Take(int fdFolder, int fdLock, const std::string& sFile_System,
                                             const std::string& sBy_Path);

// The folder and its lock were found as they should be now; and whether they were within the last
// kCheck_Again_After.
void gVouch(FolderTake& take);
bool gbVouched(const FolderTake& take);
// The lock held changed (taken again, or lost): what was vouched no longer holds.
void gSet_Take_Lock(FolderTake& take, int fdLock);

} // namespace ty
