#pragma once
// Session files whose save failed (a full disk, a read-only data folder). The failed save left
// the file on disk as it was last saved and the results in memory; the file is marked here and
// written again from memory as it is at that moment, every few seconds, until a save of it
// succeeds. The operator hears of it once when saves begin to fail and once when they succeed
// again, not once a file nor once a try. Uploads received for a session that is not open are not
// kept in memory and so are not marked: their failure is told at once.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/error_report.h"

namespace ty {

// How often the station tries the marked files again.
inline constexpr int giSAVE_RETRY_MILLISECONDS = 5000;

// The files that can be written again from memory, in the order they are written again: the
// working copy before the group file, each queue before the list it feeds.
enum class SaveTarget {
    Working_Copy,     // CURRENT_D.txt from gCURRENT
    Group,            // "_D" from gCURRENT
    Companion,        // "_B" from gSESSION_B
    Official_Updates, // "_T" from gOfficials_Update_Pending
    Officials,        // Technical_Officials.txt from gTechnical_Officials, of no session
    Duty_Updates,     // "_U" from gDuty_Update_Pending
    Duty_Roster,      // "_J" from gDuty_Roster
};

// Each content of a file written from memory has its number, higher for a newer one
// (giNew_Content): a save's answer may come long after it was made, behind newer saves of the same
// file, and it answers only for the content it carried.
using ContentNumber = uint64_t;
ContentNumber giNew_Content();

// The writers tell every failed and every successful save, with the number of the content it
// carried (0: a content newer than any so far). A failure marks the file (with the session open
// when it was written) and lets the station know (gPending_Saves_Changed), unless a newer content of
// the file is saved already; a success clears the file's mark and what waits of it only as far as
// its own content goes: a newer content marked or taken over stays named. Every change of the files
// not saved is told to the station at once (gUnsaved_Files_Changed), each file a save writes as it
// is saved.
void gSave_Failed(SaveTarget target, int16_t iSession, const std::string& sPlatform, const std::string& sPath,
                  const EngineError& error, ContentNumber iContent = 0);
void gSave_Succeeded(const std::string& sPath, ContentNumber iContent = 0);

// A save from memory under way: its files are not saved, and named so, from before the first
// byte of the first until each one's rename is done (gSave_Succeeded) or fails (gSave_Failed).
// A save of several files from one change of memory names them all at its start; those it did
// not write in the end (nothing to write, a name refused) are taken off at gSaves_End.
struct SaveUnderWay {
    SaveTarget target;
    int16_t iSession;
    std::string sPlatform;
    std::string sPath;
};
void gSaves_Begin(const std::vector<SaveUnderWay>& saves);
void gSaves_End(const std::vector<SaveUnderWay>& saves);

// The files of one save, or of one change of memory that a save follows, named from this on until
// each is saved; those no save has taken off are named no more when this ends.
class SaveNaming {
public:
    explicit SaveNaming(std::vector<SaveUnderWay> saves) : mSaves(std::move(saves)) { gSaves_Begin(mSaves); }
    ~SaveNaming() { gSaves_End(mSaves); }
    SaveNaming(const SaveNaming&) = delete;
    SaveNaming& operator=(const SaveNaming&) = delete;

private:
    std::vector<SaveUnderWay> mSaves;
};

// A save of sPath (content iContent), named under way, was taken over by the station
// (data_folder_checks.h): it is written in its turn apart from the station's thread, and the file
// stays named not saved until the outcome of that content or a newer one comes (gSave_Succeeded or
// gSave_Failed), whatever ends meanwhile.
void gSave_Handed_Over(const std::string& sPath, ContentNumber iContent);
// The files taken over and not saved yet, in the order taken.
std::vector<std::string> gHanded_Over_Files();
// The saves taken over were made for a folder no longer held (its disk or share was taken again
// through another mount): their answers no longer count, and every such file is written again from
// memory now, to the folder held.
void gWrite_Handed_Over_Again();

// A save of sPath taken over and begun for a folder no longer held (taken again through another
// mount) cannot be called back once its rename may be in the kernel: it may still put the older
// content it carries over what the folder held holds. Until it answers, the master's close, Close
// Session, the question before them and the stop name the file as one that may come back with older
// content. Followed for the program's whole run, not its role's or session's.
void gSave_Left_Behind(const std::string& sPath);
// Such a save answered, or was found unable to rename any more: when it may have renamed
// (bMay_Have_Renamed) and memory holds the file still (a file of the session open, written from
// memory), the file is written again from memory now, to the folder held, and is not saved until that
// write is confirmed. False when it may have renamed and memory does not hold the file: the caller
// makes it as it should be again.
bool gbSave_Left_Behind_Answered(const std::string& sPath, bool bMay_Have_Renamed);

// The file is not saved now: marked, or its save under way or taken over.
bool gbFile_Not_Saved(const std::string& sPath);
// The newest content of the file confirmed saved (0: none since the marks were last forgotten).
ContentNumber giSaved_Content(const std::string& sPath);

bool gbSaves_Pending();
// Files wait to be saved: marked, or of a save under way (named from before its first byte on), as
// the station is told them (gUnsaved_Files_Changed).
bool gbFiles_Wait_to_Be_Saved();
// The marked files, in the order they are written again.
std::vector<std::string> gPending_Save_Files();

// Shows what is due once the station's current work is done: while files are marked, the one box
// of this run of failures (the folder, the files, why, the results kept and lost on closing);
// once none is marked after such a box, the one notice that the files are saved now.
void gReport_Pending_Saves();

// The disk or share holding the data folder went while the files not saved were told: the box is
// told again, saying to put it back, once the station's current work is done.
void gData_Folder_Stand_Changed();

// The data folder came back (its disk or share put back at its path) and the station took it
// again: sNote says so, once, at the head of the notice that the files not saved are saved now (those
// marked, and those taken over and not confirmed when it went, which the station writes again), or
// alone, in a notice of its own (CompetitionMessage::Data_Folder_Back), when no file waited to be
// saved.
void gData_Folder_Back(const std::string& sNote);

// The data folder cannot be read now because it cannot be reached (its disk or share went; error:
// what a write there fails with, 57, 68 or 76): the station's box for a read it refused, in the
// words of the box of files not saved: the folder, why, what stays undone, and what brings it back.
inline const char* const kData_Folder_Not_Read_Title = "TallyMaster: data folder cannot be read";
std::string gsData_Folder_Not_Read_Text(const EngineError& error);

// The station's timer: every marked file is written again from memory as it is now. A file of a
// session that is no longer open is not written (its group may be another session's by now): it
// is told as lost.
void gRetry_Pending_Saves();

// Closing the session, after its files were written: what of the session is still marked is lost
// and told in one box. A working copy whose group file was saved needs no saving.
void gClose_Pending_Saves(int16_t iSession, const std::string& sPlatform);

// The master stops: one last try, and what still fails is told as lost, in one box with the
// other files that could not be saved as it stops (its settings and colours, say), which keep
// what they held at their last save, and with the files a save left behind may still put older
// content in (gSave_Left_Behind); sStopping says what stops ("The program stops"). Where the
// operator chose to lose the files (gGive_Up_Unsaved_Files), no last try and no wait: they are given
// up at once and told lost.
void gStop_Pending_Saves(const std::string& sStopping, const std::vector<FileNotWritten>& also = {});

// Forgets every mark and the run of failures, and the saves left behind (the program starts).
void gForget_Pending_Saves();
// The same as the session's arrays are reset, but for the saves left behind, which may still answer:
// followed for the program's whole run.
void gForget_Session_Saves();

// A station file (the settings, a window's colours: written whole at each save, never again from
// memory) not saved because the disk or share holding the data folder is slow, hangs or fails: told
// in the words of the box of the files not saved, one box for the files not saved now. One whose
// save goes on (error.bGoes_On) is told not saved yet, to be saved by itself once the folder
// answers; one whose save failed keeps what it held at its last save. Told again only when another
// file joins them; the box goes once they are all saved (gStation_File_Saved). iSave numbers the
// save (giNew_Content): a save answers only for its own content and the older ones.
void gStation_File_Not_Saved(const std::string& sPath, const EngineError& error, ContentNumber iSave);
// A station file's save renamed it into place.
void gStation_File_Saved(const std::string& sPath, ContentNumber iSave);

// Acts of the operator that drop marked files from memory, and which files each drops.
enum class SavesDropped {
    Role_Stop,     // the master's role stops: every file (gStop_Pending_Saves)
    Session_Close, // the open session closes: its files, the working copy only with its group file
                   // (gClose_Pending_Saves)
};

// The operator answered the master's close's question (SavesDropped::Role_Stop) by losing the files
// it named: their saves taken over are given up at once, and the close that follows makes no last
// try of them and waits on none of their saves (gStop_Pending_Saves), whose box of them lost takes
// the place of the one that promised they would be saved. Forgotten with the marks. At
// the session's close (SavesDropped::Session_Close) the close writes them once more, and what of
// that is still not saved is given up then, and told lost (gbSession_Loss_Accepted).
void gGive_Up_Unsaved_Files(SavesDropped act);
// The operator chose to lose the session's files not saved at its close; forgotten once it closed
// (gClose_Pending_Saves), or once the close kept it open after all (gSession_Kept_Open).
bool gbSession_Loss_Accepted();
// The session's close kept it open after all (given up, or its working copy still there): a loss the
// operator accepted for that close holds no more, and its files not saved stay marked, tried again
// as ever.
void gSession_Kept_Open();

// What the operator is asked before such an act goes ahead, in the words of the box of the files
// not saved: what the act would lose (the folder, each file, why), that the program saves them by
// itself meanwhile, and what brings a folder that went back. Empty when the act loses nothing.
std::string gsPending_Saves_Question(SavesDropped act);
// The files that question names: those the act would lose now, in the order it names them.
std::vector<std::string> gPending_Saves_Dropped(SavesDropped act);

} // namespace ty
