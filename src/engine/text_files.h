#pragma once
// The one way the system reads and writes its text files: 8-bit lines, bytes kept as they
// are. A write replaces the file whole or not at all: the lines go to a temporary file beside
// the target, which is flushed to disk and then renamed over the target, so a failure at any
// step leaves the old file as it was.

#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/data_folder_checks.h"
#include "engine/error_report.h"

namespace ty {

// Reads the file into lines; CR LF and LF alone both end a line, and a last line without a
// line end counts. False with the error (53 file not found, 76 path not found, 75 access,
// 57 I/O) when the file cannot be read; the lines are then empty.
bool gbRead_Text_Lines(const std::string& sPath, std::vector<std::string>& lines, EngineError& error);

// Reads the file's bytes as they are; false with the error as above, or with the error the data
// folder's read check gives when the file lies there and the folder cannot be read now
// (data_folder_checks.h). Every file read this way
// lies in the data folder and is one the program writes: only a regular file is opened. Anything
// else named so (a symbolic link, a FIFO, a device, a socket, a folder) is refused without being
// opened, with error 75 naming the file and its kind ("<path> is a FIFO, not a regular file"),
// so that nothing blocks the caller nor is read through a link.
bool gbRead_File_Bytes(const std::string& sPath, std::string& data, EngineError& error);

// Why gbRead_File_Bytes refuses the file, looked at without following a link and without opening
// it ("is a symbolic link", "is a FIFO, not a regular file", ...), or "" for a regular file, when
// nothing is there, or for a folder (which the reader refuses as a file it cannot read).
std::string gsNot_Regular_File(const std::string& sPath);
// Its look itself, here, with no check: for the thread that reads the data folder.
std::string gsNot_Regular_File_Here(const std::string& sPath);

// The lines of a file's bytes, as gbRead_Text_Lines gives them.
std::vector<std::string> gText_Lines(const std::string& data);

// Walks a file's bytes line by line as the writer leaves them, every line ended by CR LF (or by
// LF alone too, when bLF_Alone), and hands each whole line, without its line end, to fLine with
// its place ("line 3"). The first damage ends the walk and is returned: a CR or LF inside a line
// ("line 3 holds a stray line break"), a last line without its line end ("line 3 has no line
// end"), or the first text fLine returns that is not empty. "" when every line is whole.
using LineCheck = std::function<std::string(const std::string& sWhere, const std::string& sLine)>;
std::string gsScan_Lines(const std::string& data, const LineCheck& fLine, bool bLF_Alone = false);

// The first control byte of a text (below 0x20, or 0x7F) written as "0x09", or "" when it holds
// none. Bytes from 0x80 up are letters and signs of the 8-bit text, never control bytes.
std::string gsControl_Byte(const std::string& sText);

// The error says that the disk or share holding a file is gone or does not answer (a share
// unmounted or unreachable, a disk pulled), not that the file may not be written.
bool gbDevice_Unavailable(int iErrno);

// Writes the lines, each ended by CR LF, replacing the file atomically (gbWrite_File_Bytes).
bool gbWrite_Text_Lines(const std::string& sPath, const std::vector<std::string>& lines, EngineError& error,
                        const FileRenamed& fRenamed = {}, const FileFailed& fFailed = {});

// The program's one atomic write: the bytes go to a temporary file beside the target, which is
// flushed to disk and renamed over the target, and then the folder is flushed so that the rename
// itself survives a power cut. The target is either the old file or the whole new one. False
// with the error (76 path not found, 75 access, 61 disk full, 57 I/O, 68 the disk or share holding
// it does not answer) when it could not; the old file is then untouched and no temporary file is
// left behind. fRenamed is called once the target holds the new bytes, before the folder's flush:
// the file is saved from then on.
// A file in the data folder goes to the station first (gHand_Over_Save): written here only when its
// write check lets it; or taken over, to be written in its turn apart from the caller's thread:
// then true at once, and the outcome comes later, on the caller's thread, through fRenamed or
// fFailed (so a caller that must hear of a failure gives fFailed); or refused with its error.
bool gbWrite_File_Bytes(const std::string& sPath, const std::string& data, EngineError& error,
                        const FileRenamed& fRenamed = {}, const FileFailed& fFailed = {});

// The write itself, here, with neither hand-over nor check: for the thread the station's saves to
// the data folder run on. The write's watcher (below) sees it unless bWatched is false (a save
// gbWrite_File_Bytes has shown it already).
// fStill_Wanted, when given, is asked just before the rename, the write's last step: false leaves
// the target as it was (error 75, "not wanted any more").
bool gbWrite_File_Here(const std::string& sPath, const std::string& data, EngineError& error,
                       const FileRenamed& fRenamed = {}, bool bWatched = true,
                       const std::function<bool()>& fStill_Wanted = {});

// One file of a write of several (gWrite_Files_Here): its target, its bytes (held by the caller
// until the write returns), and what came of it.
struct FileWrite {
    std::string sPath;
    std::string_view data;
    // Asked before its temporary file is written and again just before its rename: false leaves the
    // target as it was (bNot_Wanted, error 75 "not wanted any more").
    std::function<bool()> fStill_Wanted;
    // Once its temporary file is made, with that file's name in the folder (made once in the run:
    // no other write makes it again).
    std::function<void(const std::string& sTemporary)> fTemporary_Made;
    // Once the target holds the new bytes, before the folder's flush.
    FileRenamed fRenamed;
    bool bWritten = false;
    bool bNot_Wanted = false;
    EngineError error;
};

// Writes several files of one folder, here, each replacing its target whole as gbWrite_File_Here
// does: every temporary file is written, their write-back started together and waited for, then each
// is flushed on its own (on a journalling file system the first flush's commit carries them all, the
// others' finding theirs made), then each is renamed over its target in their order, so that the
// renames of the files of one change come close together.
// Each file's outcome is in its own fields; true when one was renamed: the caller then flushes their
// folder once (gFlush_Folder_Here).
bool gbWrite_Files_Here(std::vector<FileWrite>& files);
// The flush of a folder after renames in it, so that they survive a power cut.
void gFlush_Folder_Here(const std::string& sFolder);

// The read of gbRead_File_Bytes itself, here, with no check: for the thread that reads the data
// folder for the station.
bool gbRead_File_Here(const std::string& sPath, std::string& data, EngineError& error);

// The flush of a file or folder to its disk (fsync) the routines here make after each write, and
// before the rename is durable: a test puts a slow one in its place (a USB stick whose flush takes
// seconds). Returns the one it replaces; null puts ::fsync back.
using FileFlush = int (*)(int fd);
FileFlush gSet_File_Flush(FileFlush fFlush);

// Moves a damaged file aside, so that nothing the program writes later replaces it: to a free
// name beside it, its name with "_damaged_" and the local date and time before the extension
// ("TY_Admin_damaged_20261214_100000.txt"), which no reader of the folder takes for its own. The
// new path, or "" with the reason in sWhy when it could not be moved.
std::string gsKeep_Damaged_File(const std::string& sPath, std::string& sWhy);

// Moves a damaged file aside (gsKeep_Damaged_File) and gives the sentence that tells the
// operator what became of it: "It is kept as <new path> for inspection; the next save writes a
// new one." or "It could not be moved aside (<why>)."
std::string gsSet_Damaged_File_Aside(const std::string& sPath);

// Removes from the folder the temporary files of saves that were killed half-way, or that a stop
// left: only names of the writer's own pattern (".~" target "." process "." count ".tmp") whose
// process is no longer running (or is this one), so a save in flight in another station sharing the
// folder is left alone. With bHeld, the caller holds the folder's lock (data_folder_lock.h): no other
// program writes there, so a name of another process still running is stale too, its number given
// again to some other process since the one that wrote it ended.
// The names removed, sorted; nothing else in the folder is touched.
std::vector<std::string> gRemove_Stale_Temporary_Files(const std::string& sFolder, bool bHeld = false);

// Tests watch the moment a write (gbWrite_File_Bytes) begins, before anything on disk changes: the watcher
// gets the target's path. None by default. Returns the previous watcher.
using TextFileWriteWatcher = std::function<void(const std::string& sPath)>;
TextFileWriteWatcher gSet_Text_File_Write_Watcher(TextFileWriteWatcher watcher);
// The same at the moment after the rename (after fRenamed), before the folder is flushed.
TextFileWriteWatcher gSet_Text_File_Renamed_Watcher(TextFileWriteWatcher watcher);

// The files of a folder read in one question to its file system: listed, each looked at and read
// there, and all of it answered at once. A share that answers each question over the network costs
// the program's thread a hand-over per question; a list of many files read one question a call
// would make the start follow the processor's load rather than the share.

// A file as one question found it, in the steps the one-file readers take, each made only when the
// one before let it: why it is not read without being opened (gsNot_Regular_File: "is a FIFO, not a
// regular file"; "" for a regular file, nothing there, or a folder); then the look (gbLook_For_File:
// its errno, 0 when there to be read); then the read (gbRead_File_Here: its bytes, or its error).
struct FolderFile {
    std::string sPath;
    std::string sRefused;
    bool bLooked = false;
    int iLook_Error = 0;
    bool bRead = false;
    std::string data;
    EngineError error;
};

// Takes a listed file's name ("SESS05RED_D.txt"): only those are looked at and read.
using FolderFileWanted = std::function<bool(const std::string& sName)>;
// Asked on the thread that reads, once a file is read or refused: true when the files after it are
// not read (the folder's disk failed at it). It works only on the file it is given.
using FolderFileLast = std::function<bool(const FolderFile& file)>;

// What the question found: the listing's error (then no file is read), or the files wanted, in name
// order, none a folder.
struct FolderFiles {
    std::error_code listing;
    std::vector<FolderFile> files;
};

// Lists sFolder in the data folder, and looks at and reads each file wanted, all in one question
// (gbAsk_Data_Folder), every call there told as answered. False with the error when that question
// did not run in time (the folder's runner tells the operator as it decides). The functions given
// are copied into the question.
bool gbRead_Folder_Files(const std::string& sFolder, const FolderFileWanted& fWanted,
                         const FolderFileLast& fLast, FolderFiles& found, EngineError& error);

// The steps above for one file, here, with no check: for the thread that reads the data folder.
void gLook_and_Read_Here(FolderFile& file);

// Tests watch the moment each listed file is about to be looked at, on the thread that reads it,
// the folder listed already: the watcher gets the file's path. None by default. Returns the one
// before.
using FolderFileWatcher = std::function<void(const std::string& sPath)>;
FolderFileWatcher gSet_Folder_File_Watcher(FolderFileWatcher watcher);

} // namespace ty
