#include "engine/pending_saves.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "engine/data_folder_checks.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"
#include "engine/session_names.h"

namespace ty {

namespace {

// When a file joined one of the lists below (0: it is not in it). A later one is higher, and the
// lists are named in that order.
using Joined = uint64_t;
Joined miLast_Joined = 0;
Joined mJoin() {
    return ++miLast_Joined;
}

// All that is known of one file written from memory.
struct FileState {
    std::string sPath;
    // What writes it from memory: its newest save begun or failed.
    SaveTarget target = SaveTarget::Working_Copy;
    int16_t iSession = 0;
    std::string sPlatform;
    EngineError error; // why its newest failed save failed

    // Marked to be written again: the newest content that failed (0: not marked), and when it was
    // marked; the marked files are written again in the order of SaveTarget, then of marking.
    ContentNumber iMarked = 0;
    Joined marked = 0;
    bool bDue = false;         // the try under way took it off its mark and has not had its answer yet
    Joined writing = 0;        // a save of it under way, not renamed yet
    Joined handed = 0;         // a save of it taken over by the station, not answered yet
    ContentNumber iHanded = 0; // the newest content taken over
    Joined behind = 0;         // saves of it left behind on a folder no longer held
    int nBehind = 0;           // how many of them may still rename and have not answered yet
    bool bFrom_Memory = false; // memory held it when one was left behind: written again from there
    // One of the files of this run of failures, told saved once each holds a content as new as the
    // newest that failed there in this run.
    Joined in_run = 0;
    ContentNumber iFailed = 0;
    ContentNumber iSaved = 0; // the newest content confirmed saved
};
std::map<std::string, FileState> mFiles;

// The run of failures: what of it is not of one file.
struct RunOfFailures {
    bool bReported = false;         // the box of this run of failures was shown
    bool bReported_Gone = false;    // it told the folder's disk or share gone
    bool bGiven_Up = false;         // the operator chose to lose them at the master's close
    bool bSession_Given_Up = false; // ... or at the session's close
    bool bRetrying = false;         // the station is told once the whole try is over
    std::string sBack_Note;         // the data folder came back: said with the next notice
};
RunOfFailures mRun;
// The files not saved, as the station was last told them.
std::vector<std::string> mTold_Unsaved;

const char* const kTITLE = "TallyMaster: session files not saved";
const char* const kNOT_SAVED_TITLE = "TallyMaster: files not saved";

FileState& mFile(const std::string& sPath) {
    FileState& f = mFiles[sPath];
    f.sPath = sPath;
    return f;
}

// The files for which bPick holds, in the order of their key.
template <class Pick, class Key> std::vector<FileState> mList(Pick bPick, Key key) {
    std::vector<FileState> list;
    for (const auto& [sPath, f] : mFiles)
        if (bPick(f))
            list.push_back(f);
    std::sort(list.begin(), list.end(),
              [&](const FileState& a, const FileState& b) { return key(a) < key(b); });
    return list;
}

std::vector<FileState> mMarked() {
    return mList([](const FileState& f) { return f.iMarked != 0; },
                 [](const FileState& f) { return std::pair(f.target, f.marked); });
}

std::vector<FileState> mHanded() {
    return mList([](const FileState& f) { return f.handed != 0; },
                 [](const FileState& f) { return f.handed; });
}

std::vector<std::string> msPaths(const std::vector<FileState>& files) {
    std::vector<std::string> paths;
    for (const FileState& f : files)
        paths.push_back(f.sPath);
    return paths;
}

// A file of the open session, or the officials list, which belongs to no session.
bool mbStill_Writable(const FileState& f) {
    return f.target == SaveTarget::Officials ||
           (f.iSession == giSession_Number && f.sPlatform == gsSession_Platform);
}

// A file of session iSession sPlatform; the officials list belongs to no session.
bool mbOf_Session(const FileState& f, int16_t iSession, const std::string& sPlatform) {
    return f.target != SaveTarget::Officials && f.iSession == iSession && f.sPlatform == sPlatform;
}

bool mbGroup_Marked(int16_t iSession, const std::string& sPlatform) {
    return std::any_of(mFiles.begin(), mFiles.end(), [&](const auto& file) {
        const FileState& f = file.second;
        return f.iMarked != 0 && mbOf_Session(f, iSession, sPlatform) && f.target == SaveTarget::Group;
    });
}

// A marked file of a session that closes is lost, but for its working copy when its group file is
// not marked: the group file the close saves holds all the copy held, and the copy goes.
bool mbLost_at_Close(const FileState& f, bool bGroup_Marked) {
    return f.target != SaveTarget::Working_Copy || bGroup_Marked;
}

std::string msName(const std::string& sPath) {
    const std::size_t slash = sPath.find_last_of('/');
    return slash == std::string::npos ? sPath : sPath.substr(slash + 1);
}

// A failure of the disk or share holding the folder itself: it failed, went or does not answer.
bool mbDevice_Failure(const EngineError& error) {
    return error.iNumber == 57 || error.iNumber == 68;
}

// The reason of a failure, in the words of how the folder's disk or share stands now.
std::string msWhy(const EngineError& error, const FolderStanding& standing) {
    std::string sWhy;
    switch (error.iNumber) {
    case 61:
        sWhy = "the disk is full";
        break;
    case 75:
        sWhy = "the folder is read-only or may not be written";
        break;
    case 76:
        sWhy = "the folder was not found";
        break;
    case 57:
        sWhy = "the disk failed to write";
        break;
    case 58:
        sWhy = "something that is not a lock file stands at the place of the data folder's lock file, so "
               "this program cannot hold the folder: remove it";
        break;
    case 68:
        sWhy = "the disk or share holding the data folder does not answer or is no longer mounted";
        break;
    case 70:
        sWhy = "another Tally Master program holds the data folder now";
        break;
    case 71:
        sWhy = "the disk or share holding the data folder answers slowly: it had not answered in time";
        break;
    default:
        sWhy = "the file could not be written";
        break;
    }
    const std::string sDisk = "the disk or share holding the data folder";
    if (mbDevice_Failure(error))
        switch (standing.stand) {
        case FolderStand::Gone:
            sWhy = sDisk + " is no longer mounted";
            break;
        case FolderStand::Silent:
            sWhy = sDisk + " is still mounted but has not answered for " +
                   std::to_string(standing.iSilent_Seconds) + " seconds";
            break;
        case FolderStand::Answering:
            if (error.iNumber == 68)
                sWhy = sDisk + " is still mounted but did not answer in time";
            break;
        case FolderStand::Failing:
            if (error.iNumber == 68)
                sWhy = sDisk + " fails, though it is still mounted";
            break;
        case FolderStand::Unknown:
            break;
        }
    return sWhy + " (error " + std::to_string(error.iNumber) + ": " + error.sDescription + ")";
}

// The folder, one file a line, and every distinct reason (files: FileState, FileNotWritten).
template <class File> std::string msFiles_and_Why(const std::vector<File>& saves) {
    std::string sFiles, sWhy;
    std::vector<std::string> reasons;
    const FolderStanding standing = gData_Folder_Standing();
    for (const File& p : saves) {
        sFiles += "    " + msName(p.sPath) + "\r\n";
        const std::string s = msWhy(p.error, standing);
        if (std::find(reasons.begin(), reasons.end(), s) == reasons.end()) {
            sWhy += (reasons.empty() ? "" : "; ") + s;
            reasons.push_back(s);
        }
    }
    return " the data folder " + gsData_Folder + ":\r\n" + sFiles + "\r\nWhy: " + sWhy + ".";
}

// The folder's disk or share failed, went or does not answer: what the operator does about it.
bool mbFolder_Unreachable(const std::vector<FileState>& saves) {
    return std::any_of(saves.begin(), saves.end(),
                       [](const FileState& p) { return mbDevice_Failure(p.error); });
}

// What to do about the folder's disk or share, as it stands: put it back only once its mount is gone;
// leave it in while it is still mounted and slow. sThen: what the program then does by itself;
// sWhen_It_Answers: what it does by itself once a disk still mounted answers.
std::string msBring_Back(const std::string& sThen, const std::string& sWhen_It_Answers) {
    switch (gData_Folder_Standing().stand) {
    case FolderStand::Gone:
        return "What to do: the disk or share holding the data folder was pulled out or unmounted: put it "
               "back so that the folder is at " +
               gsData_Folder_Path + " again; " + sThen;
    case FolderStand::Silent:
    case FolderStand::Answering:
        return "What to do: leave the disk or share holding the data folder at " + gsData_Folder_Path +
               " as it is: it is still mounted, and " + sWhen_It_Answers +
               " Do not pull the disk out or switch the computer off meanwhile: that may lose the results "
               "it is writing.";
    case FolderStand::Failing:
        return "What to do: check the disk or share holding the data folder (is it still plugged in and "
               "switched on, is its server there?), so that the folder at " +
               gsData_Folder_Path + " can be reached again; " + sThen;
    case FolderStand::Unknown:
        break;
    }
    return "What to do: if the disk or share holding the data folder was pulled out or unmounted, put it "
           "back so that the folder is at " +
           gsData_Folder_Path + " again; " + sThen;
}

const char* const kDo_Not_Close =
    " Do not close the master or the program meanwhile: that loses the results not saved.";

// What brings back a folder whose disk or share failed, went or does not answer; empty for any
// other failure.
std::string msWhat_to_Do(const std::vector<FileState>& saves) {
    if (!mbFolder_Unreachable(saves) || gsData_Folder_Path.empty())
        return {};
    return "\r\n\r\n" + msBring_Back("the program then saves there by itself.",
                                     "the program saves there by itself, in the order of the results, as "
                                     "soon as it answers.");
}

const char* const kKept_Text_Start = "These files could not be saved in";

std::string msKept_Text(const std::vector<FileState>& saves) {
    std::string sText =
        kKept_Text_Start + msFiles_and_Why(saves) +
        "\r\n\r\nThe results are kept in memory, and the files on disk stay as they were last saved. "
        "They will be saved as soon as the folder can be written: the program tries again every " +
        std::to_string(giSAVE_RETRY_MILLISECONDS / 1000) +
        " seconds, and keeps later changes the same way. Closing the program before then loses the "
        "results not saved.";
    if (const std::string sWhat = msWhat_to_Do(saves); !sWhat.empty())
        sText += sWhat + kDo_Not_Close;
    return sText;
}

// The files not saved now: those marked, those a try under way took off their marks to write
// them again and has not written yet, and those of every save under way or taken over. In the
// order of SaveTarget; of one target, the marked files and those of the try first, as they were
// marked, then those under way and those taken over, each as it began or was taken.
std::vector<std::string> msUnsaved() {
    return msPaths(mList(
        [](const FileState& f) {
            return f.iMarked != 0 || (mRun.bRetrying && f.bDue) || f.writing != 0 || f.handed != 0;
        },
        [](const FileState& f) {
            if (f.iMarked != 0 || (mRun.bRetrying && f.bDue))
                return std::tuple(f.target, f.iMarked != 0 ? 0 : 1, f.marked);
            return f.writing != 0 ? std::tuple(f.target, 2, f.writing) : std::tuple(f.target, 3, f.handed);
        }));
}

// At once, not once the station's work is done: a stop cut short at any moment names exactly the
// files not saved then.
void mTell_Unsaved() {
    std::vector<std::string> now = msUnsaved();
    if (now == mTold_Unsaved)
        return;
    mTold_Unsaved = std::move(now);
    gCall(gServices.gUnsaved_Files_Changed, mTold_Unsaved);
}

void mNotify() {
    if (mRun.bRetrying)
        return;
    if (gServices.gPending_Saves_Changed)
        gServices.gPending_Saves_Changed();
    else
        gReport_Pending_Saves(); // no station to wait for
}

// The box of these files, shown now, would tell the folder's disk or share gone.
bool mbTold_Gone(const std::vector<FileState>& saves) {
    return mbFolder_Unreachable(saves) && gData_Folder_Standing().stand == FolderStand::Gone;
}

// A new run of failures is told: the notice that an earlier run's files are saved now, if still
// up, is no longer true beside it.
void mWithdraw_Saved_Notice() {
    gCall(gServices.gWithdraw_Message, CompetitionMessage::File_Not_Saved);
}

// The box of the files kept and to be saved (msKept_Text) is no longer true.
void mWithdraw_Kept_Box() {
    gCall(gServices.gWithdraw_Error_Box, std::string(kTITLE), std::string(kKept_Text_Start));
}

// Files that will not be written again: one box says which and why, and what is still kept.
void mTell_Lost(const std::string& sOpening, const std::vector<FileState>& lost, const std::string& sExtra) {
    for (const FileState& f : lost)
        mFile(f.sPath).in_run = 0;
    std::string sText = sOpening + msFiles_and_Why(lost) +
                        "\r\n\r\nThe results not saved in them are lost; each file keeps what it held at its "
                        "last save." +
                        sExtra;
    // The box told before promised these would be saved: it goes, and what is still kept is told in
    // this one.
    if (mRun.bReported)
        mWithdraw_Kept_Box();
    if (const std::vector<FileState> marked = mMarked(); marked.empty()) {
        for (auto& [sPath, f] : mFiles)
            f.in_run = 0;
        mRun.bReported = false;
    } else {
        mRun.bReported = true;
        mRun.bReported_Gone = mbTold_Gone(marked);
        mWithdraw_Saved_Notice();
        sText += "\r\n\r\n" + msKept_Text(marked);
    }
    gShow_Error_Box(kTITLE, sText, CompetitionMessage::File_Not_Saved);
    mTell_Unsaved(); // named until told
}

// A save of f answered for content iContent: what was taken over of it up to that content is
// answered; a newer content taken over waits still. In a try, the file is tried.
void mAnswered(FileState& f, ContentNumber iContent) {
    if (mRun.bRetrying)
        f.bDue = false;
    f.writing = 0;
    if (f.handed != 0 && f.iHanded <= iContent)
        f.handed = 0;
}

// The files of this run of failures, in the order they joined it.
std::vector<FileState> mIn_Run() {
    return mList([](const FileState& f) { return f.in_run != 0; },
                 [](const FileState& f) { return f.in_run; });
}

// Every file of this run of failures holds a content as new as the last one that failed there.
bool mbRun_Saved() {
    return std::all_of(mFiles.begin(), mFiles.end(), [](const auto& file) {
        return file.second.in_run == 0 || file.second.iSaved >= file.second.iFailed;
    });
}

void mJoin_Run(FileState& f, ContentNumber iFailed) {
    if (f.in_run == 0)
        f.in_run = mJoin();
    f.iFailed = std::max(f.iFailed, iFailed);
}

// The files a save left behind may still put older content in (in the order they were left behind).
std::vector<FileState> mBehind() {
    return mList([](const FileState& f) { return f.nBehind != 0; },
                 [](const FileState& f) { return f.behind; });
}

// The folder and the files that a save left behind may still put older content in, and why.
std::string msOlder_Text(const std::vector<FileState>& older) {
    std::string sFiles;
    for (const FileState& f : older)
        sFiles += "    " + msName(f.sPath) + "\r\n";
    return " the data folder " + gsData_Folder + ":\r\n" + sFiles +
           "\r\nWhy: a save handed to the disk or share before the folder was taken again through another "
           "mount has not answered; its rename may still put the older content it carried there. Should it "
           "answer while this program still holds the folder, the program makes the file as it should be "
           "again at once.";
}

const char* const kMay_Come_Back = " these files may come back with older content in";

// The files of this run are told saved once they are: the box said they were not, or the folder
// came back with files waiting.
bool mbSaved_Notice_Due() {
    return mRun.bReported || !mRun.sBack_Note.empty();
}

// The marks and the run of failures are forgotten; what a save left behind may still do to its file
// is kept, for the program's whole run, and no longer written from memory.
void mForget_All_But_Left_Behind() {
    for (auto it = mFiles.begin(); it != mFiles.end();) {
        const FileState& f = it->second;
        if (f.nBehind == 0) {
            it = mFiles.erase(it);
            continue;
        }
        FileState kept;
        kept.sPath = f.sPath;
        kept.target = f.target, kept.iSession = f.iSession, kept.sPlatform = f.sPlatform;
        kept.behind = f.behind, kept.nBehind = f.nBehind;
        (it++)->second = std::move(kept);
    }
    mRun = RunOfFailures{};
    mTell_Unsaved();
}

// The files marked, then those taken over by the station and not confirmed yet, with the reason
// they are not saved.
std::vector<FileState> mWaiting() {
    std::vector<FileState> waiting = mMarked();
    for (FileState f : mHanded())
        if (f.iMarked == 0) {
            f.error = {
                71, "Disk not ready (the save was handed to the disk or share, which has not confirmed it)"};
            waiting.push_back(f);
        }
    return waiting;
}

void mWrite_Again(const FileState& f) {
    switch (f.target) {
    case SaveTarget::Working_Copy:
        gWrite_Current();
        break;
    case SaveTarget::Group:
        gWrite_Session(f.iSession, f.sPlatform, false, false);
        break;
    case SaveTarget::Companion:
        gWrite_Session(f.iSession, f.sPlatform, true, false);
        break;
    case SaveTarget::Official_Updates:
        gWrite_Technical_Officials(f.iSession, f.sPlatform, true);
        break;
    case SaveTarget::Officials:
        gWrite_Technical_Officials(f.iSession, f.sPlatform, false);
        break;
    case SaveTarget::Duty_Updates:
        gWrite_Duty_Roster(f.iSession, f.sPlatform, false, true);
        break;
    case SaveTarget::Duty_Roster:
        gWrite_Duty_Roster(f.iSession, f.sPlatform, false, false);
        break;
    }
}

// The marked files an act would lose now.
std::vector<FileState> mDropped(SavesDropped act) {
    if (gbDemo_Mode)
        return {};
    const bool bGroup_Marked = mbGroup_Marked(giSession_Number, gsSession_Platform);
    std::vector<FileState> dropped;
    for (const FileState& f : mWaiting())
        if (act == SavesDropped::Role_Stop ||
            (mbOf_Session(f, giSession_Number, gsSession_Platform) && mbLost_at_Close(f, bGroup_Marked)))
            dropped.push_back(f);
    return dropped;
}

// The station files not saved, as their box tells them, each with the number of its newest save that
// failed; and of each, the newest save renamed into place.
struct StationFile {
    FileNotWritten file;
    ContentNumber iSave = 0;
};
std::vector<StationFile> mStation_Files;
std::map<std::string, ContentNumber> mStation_Saved;

const char* const kStation_Going_Start = "These files are not saved yet in";
const char* const kStation_Failed_Start = "These station files could not be saved in";

void mWithdraw_Station_Box() {
    for (const char* sStart : {kStation_Going_Start, kStation_Failed_Start})
        gCall(gServices.gWithdraw_Error_Box, std::string(kNOT_SAVED_TITLE), std::string(sStart));
}

// The box of the station files not saved: those whose save goes on, then those whose save failed.
std::string msStation_Text() {
    std::vector<FileNotWritten> going, failed;
    for (const StationFile& f : mStation_Files)
        (f.file.error.bGoes_On ? going : failed).push_back(f.file);
    std::string sText;
    if (!going.empty())
        sText = kStation_Going_Start + msFiles_and_Why(going) +
                "\r\n\r\nThey are saved there by themselves as soon as it answers: nothing of them is lost "
                "while the program runs, and each keeps what it held at its last save until then.";
    if (!failed.empty())
        sText += (sText.empty() ? std::string() : std::string("\r\n\r\n")) + kStation_Failed_Start +
                 msFiles_and_Why(failed) +
                 "\r\n\r\nEach keeps what it held at its last save: what changed since then is saved there "
                 "at its next save.";
    if (!gsData_Folder_Path.empty())
        sText +=
            "\r\n\r\n" + (going.empty() ? msBring_Back("their next saves then write them there.",
                                                       "their next saves write them there once it answers.")
                                        : msBring_Back("what waits is then saved there.",
                                                       "what waits is saved there by itself as soon as it "
                                                       "answers."));
    return sText;
}

} // namespace

void gStation_File_Not_Saved(const std::string& sPath, const EngineError& error, ContentNumber iSave) {
    // Those of a data folder no longer in use are of no concern now.
    std::erase_if(mStation_Files, [](const StationFile& f) { return !gbIn_Data_Folder(f.file.sPath); });
    // A late failure of a save older than one renamed since changes nothing.
    if (const auto saved = mStation_Saved.find(sPath);
        saved != mStation_Saved.end() && saved->second >= iSave)
        return;
    const auto it = std::find_if(mStation_Files.begin(), mStation_Files.end(),
                                 [&sPath](const StationFile& f) { return f.file.sPath == sPath; });
    // Told once: a file told already is told again only once what it says of it changes.
    if (it != mStation_Files.end()) {
        it->iSave = std::max(it->iSave, iSave);
        if (it->file.error.bGoes_On == error.bGoes_On)
            return;
        it->file.error = error;
    } else {
        mStation_Files.push_back({{sPath, error}, iSave});
    }
    mWithdraw_Station_Box();
    gShow_Error_Box(kNOT_SAVED_TITLE, msStation_Text(), CompetitionMessage::File_Not_Saved);
}

void gStation_File_Saved(const std::string& sPath, ContentNumber iSave) {
    ContentNumber& iSaved = mStation_Saved[sPath];
    iSaved = std::max(iSaved, iSave);
    const std::size_t nBefore = mStation_Files.size();
    std::erase_if(mStation_Files, [&sPath, iSave](const StationFile& f) {
        return f.file.sPath == sPath && f.iSave <= iSave;
    });
    // What the box says is no longer true of them all.
    if (mStation_Files.empty() && nBefore > 0)
        mWithdraw_Station_Box();
}

ContentNumber giNew_Content() {
    static ContentNumber iLast = 0;
    return ++iLast;
}

void gSave_Failed(SaveTarget target, int16_t iSession, const std::string& sPlatform, const std::string& sPath,
                  const EngineError& error, ContentNumber iContent) {
    if (iContent == 0)
        iContent = giNew_Content();
    FileState& f = mFile(sPath);
    mAnswered(f, iContent);
    // A late failure of an older content changes nothing once a newer one is saved.
    if (f.iSaved >= iContent) {
        mTell_Unsaved();
        return;
    }
    f.target = target, f.iSession = iSession, f.sPlatform = sPlatform, f.error = error;
    f.iMarked = std::max(iContent, f.iMarked);
    f.marked = mJoin();
    mJoin_Run(f, f.iMarked);
    mTell_Unsaved();
    mNotify();
}

void gSave_Succeeded(const std::string& sPath, ContentNumber iContent) {
    if (iContent == 0)
        iContent = giNew_Content();
    FileState& f = mFile(sPath);
    f.iSaved = std::max(f.iSaved, iContent);
    mAnswered(f, iContent);
    // A mark of a newer content than this one stays: memory holds more than this save wrote.
    const bool bWas_Marked = f.iMarked != 0 && f.iMarked <= iContent;
    if (bWas_Marked)
        f.iMarked = 0;
    mTell_Unsaved();
    if (bWas_Marked || (mbSaved_Notice_Due() && f.in_run != 0))
        mNotify();
}

void gSaves_Begin(const std::vector<SaveUnderWay>& saves) {
    for (const SaveUnderWay& s : saves)
        if (FileState& f = mFile(s.sPath); f.writing == 0) {
            f.target = s.target, f.iSession = s.iSession, f.sPlatform = s.sPlatform;
            f.writing = mJoin();
        }
    mTell_Unsaved();
}

void gSaves_End(const std::vector<SaveUnderWay>& saves) {
    for (const SaveUnderWay& s : saves)
        mFile(s.sPath).writing = 0;
    mTell_Unsaved();
}

void gSave_Handed_Over(const std::string& sPath, ContentNumber iContent) {
    FileState& f = mFile(sPath);
    if (f.handed != 0) {
        f.iHanded = std::max(f.iHanded, iContent);
        return;
    }
    if (f.writing == 0)
        return; // not a save from memory: never named
    f.handed = mJoin();
    f.iHanded = iContent;
    mTell_Unsaved();
}

void gSave_Left_Behind(const std::string& sPath) {
    FileState& f = mFile(sPath);
    if (f.nBehind++ == 0)
        f.behind = mJoin();
    // Written again from memory only while something writes it from there: the save it is, told
    // failed meanwhile, or under way.
    f.bFrom_Memory = f.bFrom_Memory || f.handed != 0 || f.iMarked != 0 || f.writing != 0;
}

bool gbSave_Left_Behind_Answered(const std::string& sPath, bool bMay_Have_Renamed) {
    const auto it = mFiles.find(sPath);
    if (it == mFiles.end() || it->second.nBehind == 0)
        return !bMay_Have_Renamed;
    FileState& f = it->second;
    if (--f.nBehind == 0)
        f.behind = 0;
    if (!bMay_Have_Renamed)
        return true;
    // A file of a session no longer open holds what memory no longer does.
    if (!f.bFrom_Memory || !mbStill_Writable(f))
        return false;
    mWrite_Again(FileState(f)); // named not saved from its start until it is confirmed
    return true;
}

void gWrite_Handed_Over_Again() {
    const std::vector<FileState> handed = mHanded();
    const SavesTogether together;
    for (const FileState& f : handed)
        if (mbStill_Writable(f))
            mWrite_Again(f);
}

std::vector<std::string> gHanded_Over_Files() {
    return msPaths(mHanded());
}

bool gbFile_Not_Saved(const std::string& sPath) {
    const std::vector<std::string> unsaved = msUnsaved();
    return std::find(unsaved.begin(), unsaved.end(), sPath) != unsaved.end();
}

ContentNumber giSaved_Content(const std::string& sPath) {
    const auto it = mFiles.find(sPath);
    return it == mFiles.end() ? 0 : it->second.iSaved;
}

bool gbSaves_Pending() {
    return !mMarked().empty();
}

bool gbFiles_Wait_to_Be_Saved() {
    return !msUnsaved().empty();
}

std::vector<std::string> gPending_Save_Files() {
    return msPaths(mMarked());
}

void gReport_Pending_Saves() {
    if (const std::vector<FileState> marked = mMarked(); !marked.empty()) {
        // Told once a run, unless its disk or share went since the box was shown: what to do then is
        // to put it back, and the box says so in place of the one before.
        const bool bGone = mbTold_Gone(marked);
        if (mRun.bReported && (mRun.bReported_Gone || !bGone))
            return;
        if (mRun.bReported)
            mWithdraw_Kept_Box();
        mRun.bReported = true;
        mRun.bReported_Gone = bGone;
        mWithdraw_Saved_Notice();
        gShow_Error_Box(kTITLE, msKept_Text(marked), CompetitionMessage::File_Not_Saved);
        return;
    }
    // Written again, but not confirmed yet: saved only once the folder says so.
    if (!mbRun_Saved())
        return;
    const std::vector<FileState> run = mIn_Run();
    // Saved now only where they were told not saved: a folder back with nothing told waiting says so alone.
    const bool bTell = mRun.bReported && !run.empty();
    std::string sNames;
    for (const FileState& f : run)
        sNames += (sNames.empty() ? "" : ", ") + msName(f.sPath);
    for (auto& [sPath, f] : mFiles)
        f.in_run = 0, f.iFailed = 0;
    mRun.bReported = false;
    std::string sText = std::exchange(mRun.sBack_Note, {});
    if (bTell)
        sText += (sText.empty() ? "" : " ") +
                 std::string("The session files that could not be saved are saved now in the data folder ") +
                 gsData_Folder + ": " + sNames + ".";
    // The box that the files could not be saved is no longer true.
    if (bTell)
        mWithdraw_Kept_Box();
    // With no file saved now, the notice says only that the folder is back.
    if (!sText.empty())
        gCall(gServices.gTLY_Show_Message, sText,
              bTell ? CompetitionMessage::File_Not_Saved : CompetitionMessage::Data_Folder_Back);
}

std::string gsData_Folder_Not_Read_Text(const EngineError& error) {
    return "The data folder " + gsData_Folder +
           " cannot be read now: the list of stored sessions stays empty, and no session is opened, moved, "
           "deleted, sent to the Zuviduvarez Uziruraz or stored from it until the folder can be reached "
           "again.\r\n\r\nWhy: " +
           msWhy(error, gData_Folder_Standing()) + ".\r\n\r\n" +
           msBring_Back(
               "the program looks at that path every " + std::to_string(giSAVE_RETRY_MILLISECONDS / 1000) +
                   " seconds and takes the folder again by itself; then do again what could not be done.",
               "the program takes the folder again by itself as soon as it answers; then do again what could "
               "not be done.") +
           (gbSaves_Pending() ? kDo_Not_Close : "");
}

void gData_Folder_Stand_Changed() {
    if (mRun.bReported && gbSaves_Pending())
        mNotify();
}

void gData_Folder_Back(const std::string& sNote) {
    mRun.sBack_Note = sNote;
    // What waited unconfirmed on the folder as it went is written there again from memory: the note
    // waits until that is saved, and heads the notice that names it.
    for (const FileState& f : mHanded())
        if (mbStill_Writable(f))
            mJoin_Run(mFile(f.sPath), f.iHanded);
    mNotify();
}

void gRetry_Pending_Saves() {
    if (gbDemo_Mode)
        mForget_All_But_Left_Behind(); // nothing is written to disk
    std::vector<FileState> lost;
    {
        struct Trying {
            Trying() {
                mRun.bRetrying = true;
                for (auto& [sPath, f] : mFiles)
                    f.bDue = f.iMarked != 0;
            }
            ~Trying() {
                mRun.bRetrying = false;
                for (auto& [sPath, f] : mFiles)
                    f.bDue = false;
            }
        } trying;
        const std::vector<FileState> due = mMarked();
        const SavesTogether together;
        for (const FileState& d : due) {
            FileState& f = mFile(d.sPath);
            // Written with an earlier file of this try, or no longer marked.
            if (!f.bDue || f.iMarked == 0)
                continue;
            f.iMarked = 0;
            const FileState now = f;
            if (mbStill_Writable(now))
                mWrite_Again(now); // marks the file again when it fails again
            else
                lost.push_back(now);
        }
    }
    if (!lost.empty())
        mTell_Lost("The session these files belong to is no longer open, so they were not saved again in",
                   lost, "");
    mTell_Unsaved();
    mNotify();
}

void gClose_Pending_Saves(int16_t iSession, const std::string& sPlatform) {
    mRun.bSession_Given_Up = false;
    const bool bGroup_Lost = mbGroup_Marked(iSession, sPlatform);
    std::vector<FileState> lost;
    bool bChanged = false;
    for (const FileState& m : mMarked()) {
        if (!mbOf_Session(m, iSession, sPlatform))
            continue;
        FileState& f = mFile(m.sPath);
        if (mbLost_at_Close(f, bGroup_Lost))
            lost.push_back(f);
        else
            f.in_run = 0;
        f.iMarked = 0;
        bChanged = true;
    }
    // A save of the session's files left behind that has not answered by now may still put the
    // older content it carried there, the working copy back once the close removed it.
    std::vector<FileState> older = mBehind();
    std::erase_if(older, [&](const FileState& f) { return !mbOf_Session(f, iSession, sPlatform); });
    const std::string sOlder = older.empty() ? std::string() : kMay_Come_Back + msOlder_Text(older);
    if (!lost.empty())
        mTell_Lost("Session " + std::to_string(iSession) + " " + sPlatform +
                       " was closed, but these files of it could not be saved in",
                   lost,
                   (bGroup_Lost ? " The working copy " + std::string(gsCURRENT_FILE_NAME) +
                                      " is kept as it was last saved."
                                : std::string()) +
                       (sOlder.empty() ? std::string() : "\r\n\r\nAnd" + sOlder));
    else if (!sOlder.empty())
        gShow_Error_Box(kTITLE,
                        "Session " + std::to_string(iSession) + " " + sPlatform + " was closed, and" + sOlder,
                        CompetitionMessage::File_Not_Saved);
    if (bChanged) {
        mTell_Unsaved();
        mNotify();
    }
}

void gStop_Pending_Saves(const std::string& sStopping, const std::vector<FileNotWritten>& also) {
    const std::string sAlso = also.empty() ? std::string()
                                           : msFiles_and_Why(also) +
                                                 "\r\n\r\nEach keeps what it held at its last save: the "
                                                 "settings and colours changed since then are not kept.";
    const auto bAny_Waits = [] {
        return std::any_of(mFiles.begin(), mFiles.end(), [](const auto& file) {
            const FileState& f = file.second;
            return f.iMarked != 0 || f.handed != 0 || f.nBehind != 0;
        });
    };
    bool bTold = false;
    if (bAny_Waits() && !gbDemo_Mode) {
        // Saves taken over by the station are waited for as it decides, unless the operator chose to
        // lose them; what it has not confirmed by then is given up, so that it is not written after
        // all, and named with what failed.
        if (!mRun.bGiven_Up) {
            if (gbSaves_Pending())
                gRetry_Pending_Saves();
            gbData_Folder_Saves_Done(true);
        }
        const std::vector<FileState> lost = mWaiting();
        if (mRun.bGiven_Up)
            gGive_Up_Data_Folder_Saves(msPaths(lost));
        // A save left behind that has not answered by now may still land after the stop.
        const std::vector<FileState> older = mBehind();
        const std::string sOlder = older.empty() ? std::string() : kMay_Come_Back + msOlder_Text(older);
        const std::string sNor =
            sAlso.empty() ? std::string() : "\r\n\r\nNor could these files be saved in" + sAlso;
        if (!lost.empty()) {
            for (auto& [sPath, f] : mFiles)
                f.iMarked = 0, f.handed = 0;
            mTell_Lost(sStopping + ", and these files could not be saved in", lost,
                       (sOlder.empty() ? std::string() : "\r\n\r\nAnd" + sOlder) + sNor);
            bTold = true;
        } else {
            gReport_Pending_Saves();
            if (!sOlder.empty()) {
                gShow_Error_Box(kTITLE, sStopping + ", and" + sOlder + sNor,
                                CompetitionMessage::File_Not_Saved);
                bTold = true;
            }
        }
    }
    mForget_All_But_Left_Behind();
    if (!bTold && !also.empty())
        gShow_Error_Box(kNOT_SAVED_TITLE, sStopping + ", and these files could not be saved in" + sAlso,
                        CompetitionMessage::File_Not_Saved);
}

void gGive_Up_Unsaved_Files(SavesDropped act) {
    if (act == SavesDropped::Session_Close) {
        // The close writes them once more first: what of that is not saved then is given up.
        mRun.bSession_Given_Up = true;
        return;
    }
    mRun.bGiven_Up = true;
    // At once, before the close hands over anything of its own: none of them writes its file now.
    gGive_Up_Data_Folder_Saves(gPending_Saves_Dropped(act));
}

bool gbSession_Loss_Accepted() {
    return mRun.bSession_Given_Up;
}

void gSession_Kept_Open() {
    mRun.bSession_Given_Up = false;
}

void gForget_Pending_Saves() {
    mFiles.clear();
    mRun = RunOfFailures{};
    mTell_Unsaved();
}

void gForget_Session_Saves() {
    mForget_All_But_Left_Behind();
}

std::vector<std::string> gPending_Saves_Dropped(SavesDropped act) {
    return msPaths(mDropped(act));
}

std::string gsPending_Saves_Question(SavesDropped act) {
    const std::vector<FileState> dropped = mDropped(act);
    if (dropped.empty())
        return {};
    std::string sLoses;
    switch (act) {
    case SavesDropped::Role_Stop:
        sLoses = "Closing the master now loses them";
        break;
    case SavesDropped::Session_Close:
        sLoses = "Closing session " + std::to_string(giSession_Number) + " " + gsSession_Platform +
                 " now loses them";
        break;
    }
    // A save left behind may still put older content in one: not a file that keeps its last save.
    std::vector<FileState> older = mBehind();
    if (act == SavesDropped::Session_Close)
        std::erase_if(
            older, [](const FileState& f) { return !mbOf_Session(f, giSession_Number, gsSession_Platform); });
    return "These files are not saved in" + msFiles_and_Why(dropped) +
           "\r\n\r\nThe results not saved in them are kept in memory only. " + sLoses +
           (older.empty() ? ": each file keeps what it held at its last save."
                          : ": each file keeps what it held at its last save, unless it is named below.") +
           " Otherwise the program saves them by itself as soon as the folder can be written: it tries again "
           "every " +
           std::to_string(giSAVE_RETRY_MILLISECONDS / 1000) + " seconds." + msWhat_to_Do(dropped) +
           (older.empty() ? std::string()
                          : "\r\n\r\nAnd" + std::string(kMay_Come_Back) + msOlder_Text(older));
}

} // namespace ty
