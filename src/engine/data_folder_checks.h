#pragma once
// The station's say over the data folder's files: before a file there is written or read, and
// before an act of the operator's or the Director's reads the folder, the station is asked whether
// it can be done now. Its disk or share may have gone, may not answer, or another program may hold
// the folder; the engine cannot tell, so the station installs the checks. None is installed by
// default, and with no data folder in use nothing is checked.

#include <functional>
#include <string>
#include <vector>

#include "engine/error_report.h"

namespace ty {

// The path lies in the data folder in use (under gsData_Folder).
bool gbIn_Data_Folder(const std::string& sPath);

// A save's outcome, told on the station's thread: fRenamed once the file holds the new bytes (before
// the folder's own flush), fFailed with the error when the save failed and the old file stands.
using FileRenamed = std::function<void()>;
using FileFailed = std::function<void(const EngineError& error)>;

// What the station does with a save of a file in the data folder (gbWrite_File_Bytes): it leaves it
// to the caller, who writes it on its own thread now, after the write check below (Caller_Writes:
// asked off the station's thread, on the folder's file system's lane itself), takes it over (Taken:
// it is written in its turn on that lane, and the station's thread goes on at once; fRenamed or
// fFailed tells the outcome later), or refuses it now with the error (Refused).
enum class SaveHandOver { Caller_Writes, Taken, Refused };
using DataFolderSaveHandOver =
    std::function<SaveHandOver(const std::string& sPath, const std::string& data, const FileRenamed& fRenamed,
                               const FileFailed& fFailed, EngineError& error)>;
// The installed hand-over's answer for a file at sPath; Caller_Writes when it lies outside the data
// folder or none is installed.
SaveHandOver gHand_Over_Save(const std::string& sPath, const std::string& data, const FileRenamed& fRenamed,
                             const FileFailed& fFailed, EngineError& error);

// Waits, as the station decides, for every save it took over to be done, their outcomes told by
// then (fRenamed, fFailed): true when none is left. With bGive_Up_The_Rest, those still not done
// then are given up: none of them writes its file afterwards, so that they can be told lost. True
// at once when none is installed.
using DataFolderSavesDone = std::function<bool(bool bGive_Up_The_Rest)>;
bool gbData_Folder_Saves_Done(bool bGive_Up_The_Rest = false);

// While one lives, the saves the station takes over are held and go to the data folder's file
// system together when the last one ends, so that the files of one change of memory are written
// as one (with one flush for them all where the disk allows) rather than one by one. Nothing is
// held where no station is installed.
using DataFolderSavesTogether = std::function<void(bool bBegins)>;
class SavesTogether {
public:
    SavesTogether();
    ~SavesTogether();
    SavesTogether(const SavesTogether&) = delete;
    SavesTogether& operator=(const SavesTogether&) = delete;
};

// The saves of these files taken over are given up now, without waiting: none of them writes its
// file from now on. Nothing when none is installed.
using DataFolderGiveUp = std::function<void(const std::vector<std::string>& paths)>;
void gGive_Up_Data_Folder_Saves(const std::vector<std::string>& paths);

// Runs fCalls, the file system calls that read, list, stat or remove something in the data folder,
// where the station asks that folder's file system, and waits for them as the station decides: true
// once they have run; false with the error when they did not run in time (they may still run
// later, or never, so they work only on what they captured by value). Without bWait they run only
// where they are asked here (off the station's thread, on the file system's lane itself); from the
// station's thread false is returned at once, nothing asked. The station installs the runner; none
// by default, and for a path outside the data folder (nor the folder itself), fCalls run at once,
// here.
using DataFolderCalls = std::function<bool(std::function<void()> fCalls, EngineError& error, bool bWait)>;
bool gbAsk_Data_Folder(const std::string& sPath, std::function<void()> fCalls, EngineError& error,
                       bool bWait = true);

// Asked by gbWrite_File_Bytes before it writes a file in the data folder: true when this program
// may write there now; else false with the error the write fails with, before anything on disk
// changes. The station installs the check that its folder can be reached and its lock is still its
// own.
using DataFolderWriteCheck = std::function<bool(EngineError& error)>;
// The installed check's answer for a file at sPath; true when it lies outside the data folder.
bool gbData_Folder_May_Be_Written(const std::string& sPath, EngineError& error);

// Asked by gbRead_File_Bytes before it reads a file in the data folder (a settings or colour file,
// a session file): true when the folder can be read now; else false with the error the read fails
// with. It tells the operator nothing itself.
using DataFolderReadCheck = std::function<bool(EngineError& error)>;
bool gbData_Folder_May_Be_Read(const std::string& sPath, EngineError& error);

// Asked before the data folder is read for the operator or the Director (the list of stored
// sessions, a session opened, moved, asked for or uploaded): true when it can be read now. The
// station installs the check that its folder can be reached, which takes the folder back first
// when its disk or share came back at its path, and itself tells the operator why it cannot be
// read, once for the act.
using DataFolderReachCheck = std::function<bool()>;
// The installed check's answer; true when none is installed or no data folder is used.
bool gbData_Folder_Reachable();

// How the disk or share holding the data folder stands now, as the station sees it, for the words of
// a box that tells of saves or reads there that failed (error 57 or 68): Gone once its mount is gone
// (put it back), Silent while a call there has waited the file systems' silence or longer
// (iSilent_Seconds) with its mount still there (a slow stick: keep it in), Failing while its calls
// fail with its mount still there, Answering when it answers; Unknown with no station, which alone
// can tell.
enum class FolderStand { Unknown, Answering, Silent, Failing, Gone };
struct FolderStanding {
    FolderStand stand = FolderStand::Unknown;
    int iSilent_Seconds = 0;
};
using DataFolderStandingLook = std::function<FolderStanding()>;
FolderStanding gData_Folder_Standing();

// Each call the engine's file routines make to a file system tells this once it has answered, on
// the thread that made it: a watcher tells a file system that answers slowly from one that stopped.
using FileCallAnswered = void (*)();

// The station's one way into the data folder's file system: the checks, the hand-over of saves and
// the wait for them, the runner of the other calls, and who hears each call answered. The station
// installs it at its start; a member left empty does what the engine does alone: the call is made
// here, at once, and nothing is checked. Tests set members and put back what they found.
struct DataFolderRoom {
    DataFolderWriteCheck bMay_Write;
    DataFolderReadCheck bMay_Read;
    DataFolderReachCheck bReachable;
    DataFolderSaveHandOver handOver;
    DataFolderSavesDone bSaves_Done;
    DataFolderGiveUp fGive_Up;
    DataFolderSavesTogether fSaves_Together;
    DataFolderCalls bRun_Calls;
    DataFolderStandingLook standing;
    FileCallAnswered fCall_Answered = nullptr;
};
DataFolderRoom& gData_Folder_Room();

} // namespace ty
