#pragma once
// The master's session files in the data folder: each session's group ("_D"), companion group
// ("_B"), records ("_R"), duty roster ("_J") and the two queues waiting for the Director ("_U",
// "_T"), the working copy of the open group (CURRENT_D.txt) and the officials file. These
// routines are the only code that reads or writes them. Every write replaces its file whole
// and atomically; a failed write returns false with the old file untouched, and the file is
// marked to be written again from memory (pending_saves.h), which reports it.
// In demonstration mode none of them touches the disk.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/athlete_record.h"
#include "engine/duty_record.h"
#include "engine/pending_saves.h"
#include "engine/technical_official_record.h"

namespace ty {

// Most athletes the platform holds.
inline constexpr int16_t giMAX_GROUP_ATHLETES = 50;

// One line of a records file: read and checked, kept nowhere.
struct RecordEntry {
    std::string sField_1;
    std::string sField_2;
    std::string sKind; // "SNA", "CnJ" or "TOT"
    std::string sField_4;
    std::string sField_5;
    std::string sField_6;
    std::string sField_7;
    std::string sField_8;
    float sngValue = 0;
    Date dtDate_1;
    Date dtDate_2;
    std::string sField_12;
};

// Reopens the group left open from CURRENT_D.txt with the rest of its session. True when a
// session was opened; false when there was none, or it could not be read (then nothing changed).
bool gRead_Current();

// Opens a stored session. True when it was opened, also with no athlete when its "_D" file holds
// none (its files are then never written from the empty group); when that file is missing,
// unreadable or its name is refused, or the data folder cannot be reached (gbData_Folder_Reachable),
// false: the open session, number and platform stay as they were.
bool gRead_Session(int16_t iSession, const std::string& sPlatform);

// A stored session's "_D" (or "_J") file into the caller's array, the open session untouched.
// False, with the array untouched, when the file is missing or cannot be read, or the data folder
// cannot be reached.
bool gRead_Stored_Session(int16_t iSession, const std::string& sPlatform,
                          std::vector<AthleteRecord>& athletes);
bool gRead_Stored_Duty_Roster(int16_t iSession, const std::string& sPlatform,
                              std::vector<DutyRecord>& roster);

// CURRENT_D.txt from gCURRENT (and the open group's athletes beyond the platform's 50).
bool gWrite_Current();

// One athlete file of the named session: "_D" from gCURRENT, "_B" from gSESSION_B, or with
// bReceived the Director's upload gPENDING / gPENDING_B. The open group is written only over its
// own session's file and never when it holds no athlete.
bool gWrite_Session(int16_t iSession, const std::string& sPlatform, bool bCompanion, bool bReceived);

// The open group after one change of it: CURRENT_D.txt, then the open session's "_D" file (or,
// with bCompanion, its "_B" file from gSESSION_B). Both are named not saved from the start, so
// that a program cut short meanwhile names the group file while the working copy is written.
void gWrite_Current_and_Session(bool bCompanion);

// The two files gWrite_Current_and_Session writes, as saves under way: none in demonstration
// mode or without a data folder.
std::vector<SaveUnderWay> gCurrent_and_Session_Saves(bool bCompanion);

// The open group takes a change in memory that its files must follow (a decision, a declaration or
// weight change, an undo or reversal, a withdrawal or re-entry, a card correction, an upload to the
// open session). Made at the moment memory takes it, before any item of it leaves for a station:
// from then on the files its save writes (gWrite_Current_and_Session) are named not saved, so that
// a program cut short before or during that save names them. The save takes each off at its
// rename; what no save took off (none came after all, a name refused) is named no more when this
// ends.
class GroupChange : public SaveNaming {
public:
    explicit GroupChange(bool bCompanion = false) : SaveNaming(gCurrent_and_Session_Saves(bCompanion)) {}
};

// With bPending the session's "_T" file from gOfficials_Update_Pending; then, always,
// Technical_Officials.txt from gTechnical_Officials.
bool gWrite_Technical_Officials(int16_t iSession, const std::string& sPlatform, bool bPending);

// With bReceived the session's "_J" file from gDuty_Roster_Received and nothing else; otherwise,
// with bPending, the "_U" file from gDuty_Update_Pending first, then "_J" from gDuty_Roster.
bool gWrite_Duty_Roster(int16_t iSession, const std::string& sPlatform, bool bReceived, bool bPending);

// The file part of closing the open session: its "_D" file, the officials, the roster and the
// queues, and then CURRENT_D.txt is deleted, but only when the "_D" file was saved. False when
// anything failed: one box tells what of the session is lost (gClose_Pending_Saves); the working
// copy then stays for the next start.
bool gbClose_Session_Files();

// How the close of the session's files ended. Copy_Kept: the files were written, but the working copy
// could not be removed (its folder did not answer in time, the wait for it was given up, or the removal
// failed): the session stays open, as the disk holds it, and nothing of it was given up or told lost.
enum class SessionFilesClosed { Closed, Failed, Kept_Open, Copy_Kept };
// gbClose_Session_Files, asking fMay_Lose first when files of the session would be lost once their
// saves were waited for (the folder does not answer, or fails), unless the operator chose to lose
// them already (gbSession_Loss_Accepted). Answered false, the close stops there: nothing is given up
// or told lost, the working copy stays and the saves go on by themselves (Kept_Open). Answered
// true, what it named and was saved meanwhile counts as saved: the working copy goes with a group
// file saved so. fGoes_On, when given, is asked before anything is given up, told lost or removed:
// false (the operator gave the close up meanwhile) keeps the session open as Kept_Open does. A
// removal of the working copy that did not answer or failed is not told here but in pNot_Removed
// (Copy_Kept); a removal still queued on a folder that answers late may land later.
SessionFilesClosed gClose_Session_Files(const std::function<bool()>& fMay_Lose,
                                        const std::function<bool()>& fGoes_On = {},
                                        EngineError* pNot_Removed = nullptr);

struct FolderFile;

// How a group file ("_D" or "_B") was read.
enum class GroupRead { Missing, Whole, Unreadable, Damaged };

// The one reader of a group file: every caller judges a file by the same rules. Whole: the
// file's athletes, one row a non-empty line. Missing: nothing shown. Unreadable: after the
// reader's box, which names the file and ends with sConsequence. Damaged: the damage in sDamage
// ("line 5 holds a byte that is not text (0x09)"), nothing shown, and the athletes of the lines
// before the damage in athletes. athletes is one empty row unless Whole or Damaged. A file that
// is not a regular file (a symbolic link, a FIFO, a device) is Damaged without being opened,
// sDamage saying what it is ("it is a FIFO, not a regular file"). fTold_Apart, when given, is asked
// first about an unreadable file's error: true when the caller tells that failure its own way, and
// the reader's box is not shown.
using ReadFailureTold = std::function<bool(const EngineError& error)>;
GroupRead mRead_Session_File(const std::string& sPath, std::vector<AthleteRecord>& athletes,
                             std::string& sDamage, const std::string& sConsequence = {},
                             const ReadFailureTold& fTold_Apart = {});
// The same reader for a file a folder's one question looked at and read already (text_files.h):
// judged by the same rules, with the same boxes, nothing asked of its file system again.
GroupRead mRead_Session_File(const FolderFile& file, std::vector<AthleteRecord>& athletes,
                             std::string& sDamage, const std::string& sConsequence = {},
                             const ReadFailureTold& fTold_Apart = {});

// Rebuilds gCOMBINED, derives the status, caps the platform at 50 athletes, stamps the count
// and rebuilds the lift sequence. Called with at least one athlete in gCURRENT.
void mPrepare_Session();

// Athletes of the open group beyond the platform's 50: kept in its files, never on the platform.
const std::vector<AthleteRecord>& gGroup_Overflow();

} // namespace ty
