#pragma once
// Moving one session's files between the data folder and the Director's folder, and the texts
// by which the session manager names a session. No file is ever lost: each file is written at
// its new place by the program's one atomic write (a temporary file beside it, flushed, renamed
// over it, the folder flushed) and only then removed where it was; a failure leaves the file
// where it was. Names that are not session files of the expected form, files that are links or
// lie outside their folder, the open session's files and a move of a folder onto itself are
// refused.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/error_report.h"

namespace ty {

// The session's files in the order they move; Technical_Officials.txt is copied and stays.
struct SessionFileKind {
    const char* sSuffix; // empty for the officials file
    bool bMoved;         // false: copied only
};
const std::vector<SessionFileKind>& gSession_File_Kinds();

// A session as the lists show it: the number without leading zeros, one blank, the platform.
std::string gsSession_Item_Text(int16_t iSession, const std::string& sPlatform);

// Reads a list item (or a file-name stem) back: the leading digits are the session number, the
// trimmed rest the platform. Number 0 and an empty platform when there are no digits; a number
// beyond 32767 raises error 6 (Overflow).
void gParse_Session_Platform(const std::string& sText, int16_t& iSession, std::string& sPlatform);

// True when sName is the athletes file ("_D") of a session, written exactly as that session's
// file is named (so "SESS005A_D.txt" or a lower-case "_d" is not), with a number above 0 and a
// platform that may name session files.
bool gbSession_Athlete_File_Name(const std::string& sName, int16_t& iSession, std::string& sPlatform);

struct SessionMoveReport {
    std::vector<std::string> sMoved; // file names moved (or, for the officials file, copied)
    bool bOfficials_Kept = false;    // the data folder's officials file was left for the open session
    EngineError error;               // the failure, when the move returned false
};

// Runs fCalls, the file system calls about sFolder, on that folder's own file system's lane: the
// data folder's where it is the data folder (data_folder_checks.h), any other folder's own, so that
// a folder that hangs holds neither the windows nor the data folder. Waited for as an act of the
// operator's waits (share_wait.h), the patience elsewhere: true once they ran; else false with the
// error (they may still run later, so they work only on what they captured).
bool gbAsk_Folder(const std::string& sFolder, std::function<void()> fCalls, EngineError& error);

// Moves session iSession on sPlatform from sOrigin to sTarget, each folder asked on its own lane
// (gbAsk_Folder). Files the origin does not hold are
// skipped. A file already at the target is replaced whole. While a session is open, its own
// files are never moved or replaced, and a move into the data folder leaves the data folder's
// Technical_Officials.txt alone (the open session writes it back when it closes). Returns false
// at the first failure (the files before it stay moved, the rest stay where they were) or when
// the move is refused; report.error says why.
bool gbMove_Session_Files(int16_t iSession, const std::string& sPlatform, const std::string& sOrigin,
                          const std::string& sTarget, SessionMoveReport& report);

} // namespace ty
