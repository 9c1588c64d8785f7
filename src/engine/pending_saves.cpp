#include "engine/pending_saves.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/data_folder_checks.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"
#include "engine/session_names.h"

namespace ty {

namespace {

struct PendingSave {
    SaveTarget target;
    int16_t iSession;
    std::string sPlatform;
    std::string sPath;
    EngineError error;
    // The content it names: the one that failed (marked), or the newest taken over (handed).
    ContentNumber iContent = 0;
};

struct PendingSaves {
    std::vector<PendingSave> marked;  // in the order of SaveTarget, then of marking
    std::vector<std::string> episode; // the files marked since the failures began, lost ones left out
    bool bReported = false;           // the box of this run of failures was shown
    bool bReported_Gone = false;      // it told the folder's disk or share gone
    bool bGiven_Up = false;           // the operator chose to lose them at the master's close
    bool bRetrying = false;           // the station is told once the whole try is over
    std::vector<std::string> tried;   // the files written in the try under way
    std::vector<PendingSave> due;     // the files the try under way took off their marks
    std::vector<PendingSave> writing; // the files of saves under way, not renamed yet
    std::vector<PendingSave> handed;  // the files of saves taken over by the station, not done yet
    std::string sBack_Note;           // the data folder came back: said with the next notice
    // The files of saves left behind on a folder no longer held, and how many of them have not
    // answered yet.
    std::vector<std::pair<PendingSave, int>> behind;
    // Of each file, the newest content saved, and the newest whose save failed in this run of
    // failures: the run is over for a file once the one is at least the other.
    std::map<std::string, ContentNumber> saved, failed;
};
PendingSaves mSaves;
// The files not saved, as the station was last told them.
std::vector<std::string> mTold_Unsaved;

const char* const kTITLE = "TallyMaster: session files not saved";
const char* const kNOT_SAVED_TITLE = "TallyMaster: files not saved";

std::vector<PendingSave>::iterator mFind(const std::string& sPath) {
    return std::find_if(mSaves.marked.begin(), mSaves.marked.end(),
                        [&](const PendingSave& p) { return p.sPath == sPath; });
}

// A file of the open session, or the officials list, which belongs to no session.
bool mbStill_Writable(const PendingSave& p) {
    return p.target == SaveTarget::Officials ||
           (p.iSession == giSession_Number && p.sPlatform == gsSession_Platform);
}

// A marked file of session iSession sPlatform; the officials list belongs to no session.
bool mbOf_Session(const PendingSave& p, int16_t iSession, const std::string& sPlatform) {
    return p.target != SaveTarget::Officials && p.iSession == iSession && p.sPlatform == sPlatform;
}

bool mbGroup_Marked(int16_t iSession, const std::string& sPlatform) {
    return std::any_of(mSaves.marked.begin(), mSaves.marked.end(), [&](const PendingSave& p) {
        return mbOf_Session(p, iSession, sPlatform) && p.target == SaveTarget::Group;
    });
}

// A marked file of a session that closes is lost, but for its working copy when its group file is
// not marked: the group file the close saves holds all the copy held, and the copy goes.
bool mbLost_at_Close(const PendingSave& p, bool bGroup_Marked) {
    return p.target != SaveTarget::Working_Copy || bGroup_Marked;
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

// The folder, one file a line, and every distinct reason (files: PendingSave, FileNotWritten).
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
bool mbFolder_Unreachable(const std::vector<PendingSave>& saves) {
    return std::any_of(saves.begin(), saves.end(),
                       [](const PendingSave& p) { return mbDevice_Failure(p.error); });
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
std::string msWhat_to_Do(const std::vector<PendingSave>& saves) {
    if (!mbFolder_Unreachable(saves) || gsData_Folder_Path.empty())
        return {};
    return "\r\n\r\n" + msBring_Back("the program then saves there by itself.",
                                     "the program saves there by itself, in the order of the results, as "
                                     "soon as it answers.");
}

const char* const kKept_Text_Start = "These files could not be saved in";

std::string msKept_Text(const std::vector<PendingSave>& saves) {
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

bool mbNamed(const std::vector<PendingSave>& saves, const std::string& sPath) {
    return std::any_of(saves.begin(), saves.end(), [&](const PendingSave& p) { return p.sPath == sPath; });
}

// The files not saved now: those marked, those a try under way took off their marks to write
// them again and has not written yet, and those of every save under way.
std::vector<std::string> msUnsaved() {
    std::vector<PendingSave> unsaved = mSaves.marked;
    if (mSaves.bRetrying)
        for (const PendingSave& p : mSaves.due)
            if (std::find(mSaves.tried.begin(), mSaves.tried.end(), p.sPath) == mSaves.tried.end() &&
                !mbNamed(unsaved, p.sPath))
                unsaved.push_back(p);
    for (const std::vector<PendingSave>* under_way : {&mSaves.writing, &mSaves.handed})
        for (const PendingSave& p : *under_way)
            if (!mbNamed(unsaved, p.sPath))
                unsaved.push_back(p);
    std::stable_sort(unsaved.begin(), unsaved.end(),
                     [](const PendingSave& a, const PendingSave& b) { return a.target < b.target; });
    std::vector<std::string> paths;
    for (const PendingSave& p : unsaved)
        paths.push_back(p.sPath);
    return paths;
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
    if (mSaves.bRetrying)
        return;
    if (gServices.gPending_Saves_Changed)
        gServices.gPending_Saves_Changed();
    else
        gReport_Pending_Saves(); // no station to wait for
}

// The box of these files, shown now, would tell the folder's disk or share gone.
bool mbTold_Gone(const std::vector<PendingSave>& saves) {
    return mbFolder_Unreachable(saves) && gData_Folder_Standing().stand == FolderStand::Gone;
}

// A new run of failures is told: the notice that an earlier run's files are saved now, if still
// up, is no longer true beside it.
void mWithdraw_Saved_Notice() {
    gCall(gServices.gWithdraw_Message, CompetitionMessage::File_Not_Saved);
}

// Files that will not be written again: one box says which and why, and what is still kept.
void mTell_Lost(const std::string& sOpening, const std::vector<PendingSave>& lost,
                const std::string& sExtra) {
    for (const PendingSave& p : lost)
        mSaves.episode.erase(std::remove(mSaves.episode.begin(), mSaves.episode.end(), p.sPath),
                             mSaves.episode.end());
    std::string sText = sOpening + msFiles_and_Why(lost) +
                        "\r\n\r\nThe results not saved in them are lost; each file keeps what it held at its "
                        "last save." +
                        sExtra;
    if (mSaves.marked.empty()) {
        mSaves.episode.clear();
        mSaves.bReported = false;
    } else if (!mSaves.bReported) {
        mSaves.bReported = true;
        mSaves.bReported_Gone = mbTold_Gone(mSaves.marked);
        mWithdraw_Saved_Notice();
        sText += "\r\n\r\n" + msKept_Text(mSaves.marked);
    }
    gShow_Error_Box(kTITLE, sText, CompetitionMessage::File_Not_Saved);
    mTell_Unsaved(); // named until told
}

void mTake_Off(std::vector<PendingSave>& saves, const std::string& sPath) {
    std::erase_if(saves, [&](const PendingSave& p) { return p.sPath == sPath; });
}

// A save of sPath answered for content iContent: what was taken over of it up to that content is
// answered; a newer content taken over waits still.
void mTake_Off_Writing(const std::string& sPath, ContentNumber iContent) {
    mTake_Off(mSaves.writing, sPath);
    std::erase_if(mSaves.handed,
                  [&](const PendingSave& p) { return p.sPath == sPath && p.iContent <= iContent; });
}

ContentNumber mSaved(const std::string& sPath) {
    const auto it = mSaves.saved.find(sPath);
    return it == mSaves.saved.end() ? 0 : it->second;
}

// Every file of this run of failures holds a content as new as the last one that failed there.
bool mbEpisode_Saved() {
    return std::all_of(mSaves.episode.begin(), mSaves.episode.end(),
                       [](const std::string& sPath) { return mSaved(sPath) >= mSaves.failed[sPath]; });
}

bool mbIn_Episode(const std::string& sPath) {
    return std::find(mSaves.episode.begin(), mSaves.episode.end(), sPath) != mSaves.episode.end();
}

// The folder and the files that a save left behind may still put older content in, and why.
std::string msOlder_Text(const std::vector<PendingSave>& older) {
    std::string sFiles;
    for (const PendingSave& p : older)
        sFiles += "    " + msName(p.sPath) + "\r\n";
    return " the data folder " + gsData_Folder + ":\r\n" + sFiles +
           "\r\nWhy: a save handed to the disk or share before the folder was taken again through another "
           "mount has not answered; it may still put the older content it carried there.";
}

// The files of this run are told saved once they are: the box said they were not, or the folder
// came back with files waiting.
bool mbSaved_Notice_Due() {
    return mSaves.bReported || !mSaves.sBack_Note.empty();
}

// The saves taken over by the station and not confirmed yet, with the reason they are not saved.
std::vector<PendingSave> mUnconfirmed() {
    std::vector<PendingSave> unconfirmed = mSaves.handed;
    for (PendingSave& p : unconfirmed)
        p.error = {71,
                   "Disk not ready (the save was handed to the disk or share, which has not confirmed it)"};
    return unconfirmed;
}

void mWrite_Again(const PendingSave& p) {
    switch (p.target) {
    case SaveTarget::Working_Copy:
        gWrite_Current();
        break;
    case SaveTarget::Group:
        gWrite_Session(p.iSession, p.sPlatform, false, false);
        break;
    case SaveTarget::Companion:
        gWrite_Session(p.iSession, p.sPlatform, true, false);
        break;
    case SaveTarget::Official_Updates:
        gWrite_Technical_Officials(p.iSession, p.sPlatform, true);
        break;
    case SaveTarget::Officials:
        gWrite_Technical_Officials(p.iSession, p.sPlatform, false);
        break;
    case SaveTarget::Duty_Updates:
        gWrite_Duty_Roster(p.iSession, p.sPlatform, false, true);
        break;
    case SaveTarget::Duty_Roster:
        gWrite_Duty_Roster(p.iSession, p.sPlatform, false, false);
        break;
    }
}

} // namespace

ContentNumber giNew_Content() {
    static ContentNumber iLast = 0;
    return ++iLast;
}

void gSave_Failed(SaveTarget target, int16_t iSession, const std::string& sPlatform, const std::string& sPath,
                  const EngineError& error, ContentNumber iContent) {
    if (iContent == 0)
        iContent = giNew_Content();
    if (mSaves.bRetrying)
        mSaves.tried.push_back(sPath);
    mTake_Off_Writing(sPath, iContent);
    // A late failure of an older content changes nothing once a newer one is saved.
    if (mSaved(sPath) >= iContent) {
        mTell_Unsaved();
        return;
    }
    auto it = mFind(sPath);
    if (it != mSaves.marked.end()) {
        iContent = std::max(iContent, it->iContent);
        mSaves.marked.erase(it);
    }
    auto place = std::find_if(mSaves.marked.begin(), mSaves.marked.end(),
                              [&](const PendingSave& p) { return p.target > target; });
    mSaves.marked.insert(place, PendingSave{target, iSession, sPlatform, sPath, error, iContent});
    if (!mbIn_Episode(sPath))
        mSaves.episode.push_back(sPath);
    mSaves.failed[sPath] = std::max(mSaves.failed[sPath], iContent);
    mTell_Unsaved();
    mNotify();
}

void gSave_Succeeded(const std::string& sPath, ContentNumber iContent) {
    if (iContent == 0)
        iContent = giNew_Content();
    if (mSaves.bRetrying)
        mSaves.tried.push_back(sPath);
    mSaves.saved[sPath] = std::max(mSaved(sPath), iContent);
    mTake_Off_Writing(sPath, iContent);
    auto it = mFind(sPath);
    // A mark of a newer content than this one stays: memory holds more than this save wrote.
    const bool bWas_Marked = it != mSaves.marked.end() && it->iContent <= iContent;
    if (bWas_Marked)
        mSaves.marked.erase(it);
    mTell_Unsaved();
    if (bWas_Marked || (mbSaved_Notice_Due() && mbIn_Episode(sPath)))
        mNotify();
}

void gSaves_Begin(const std::vector<SaveUnderWay>& saves) {
    for (const SaveUnderWay& s : saves)
        if (!mbNamed(mSaves.writing, s.sPath))
            mSaves.writing.push_back(PendingSave{s.target, s.iSession, s.sPlatform, s.sPath, {}});
    mTell_Unsaved();
}

void gSaves_End(const std::vector<SaveUnderWay>& saves) {
    for (const SaveUnderWay& s : saves)
        mTake_Off(mSaves.writing, s.sPath);
    mTell_Unsaved();
}

void gSave_Handed_Over(const std::string& sPath, ContentNumber iContent) {
    const auto handed = std::find_if(mSaves.handed.begin(), mSaves.handed.end(),
                                     [&](const PendingSave& p) { return p.sPath == sPath; });
    if (handed != mSaves.handed.end()) {
        handed->iContent = std::max(handed->iContent, iContent);
        return;
    }
    const auto it = std::find_if(mSaves.writing.begin(), mSaves.writing.end(),
                                 [&](const PendingSave& p) { return p.sPath == sPath; });
    if (it == mSaves.writing.end())
        return; // not a save from memory: never named
    mSaves.handed.push_back(*it);
    mSaves.handed.back().iContent = iContent;
    mTell_Unsaved();
}

void gSave_Left_Behind(const std::string& sPath) {
    const auto left = std::find_if(mSaves.behind.begin(), mSaves.behind.end(),
                                   [&](const auto& b) { return b.first.sPath == sPath; });
    if (left != mSaves.behind.end()) {
        ++left->second;
        return;
    }
    // What writes it from memory: the save it is, told failed meanwhile, or under way.
    for (const std::vector<PendingSave>* saves : {&mSaves.handed, &mSaves.marked, &mSaves.writing})
        for (const PendingSave& p : *saves)
            if (p.sPath == sPath) {
                mSaves.behind.emplace_back(p, 1);
                return;
            }
}

void gSave_Left_Behind_Answered(const std::string& sPath, bool bMay_Have_Renamed) {
    const auto left = std::find_if(mSaves.behind.begin(), mSaves.behind.end(),
                                   [&](const auto& b) { return b.first.sPath == sPath; });
    if (left == mSaves.behind.end())
        return;
    const PendingSave p = left->first;
    if (--left->second <= 0)
        mSaves.behind.erase(left);
    // A file of a session no longer open holds what memory no longer does.
    if (bMay_Have_Renamed && mbStill_Writable(p))
        mWrite_Again(p); // named not saved from its start until it is confirmed
}

void gWrite_Handed_Over_Again() {
    const std::vector<PendingSave> handed = mSaves.handed;
    const SavesTogether together;
    for (const PendingSave& p : handed)
        if (mbStill_Writable(p))
            mWrite_Again(p);
}

std::vector<std::string> gHanded_Over_Files() {
    std::vector<std::string> paths;
    for (const PendingSave& p : mSaves.handed)
        paths.push_back(p.sPath);
    return paths;
}

bool gbFile_Not_Saved(const std::string& sPath) {
    const std::vector<std::string> unsaved = msUnsaved();
    return std::find(unsaved.begin(), unsaved.end(), sPath) != unsaved.end();
}

ContentNumber giSaved_Content(const std::string& sPath) {
    return mSaved(sPath);
}

bool gbSaves_Pending() {
    return !mSaves.marked.empty();
}

bool gbFiles_Wait_to_Be_Saved() {
    return !msUnsaved().empty();
}

std::vector<std::string> gPending_Save_Files() {
    std::vector<std::string> paths;
    for (const PendingSave& p : mSaves.marked)
        paths.push_back(p.sPath);
    return paths;
}

void gReport_Pending_Saves() {
    if (!mSaves.marked.empty()) {
        // Told once a run, unless its disk or share went since the box was shown: what to do then is
        // to put it back, and the box says so in place of the one before.
        const bool bGone = mbTold_Gone(mSaves.marked);
        if (mSaves.bReported && (mSaves.bReported_Gone || !bGone))
            return;
        if (mSaves.bReported)
            gCall(gServices.gWithdraw_Error_Box, std::string(kTITLE), std::string(kKept_Text_Start));
        mSaves.bReported = true;
        mSaves.bReported_Gone = bGone;
        mWithdraw_Saved_Notice();
        gShow_Error_Box(kTITLE, msKept_Text(mSaves.marked), CompetitionMessage::File_Not_Saved);
        return;
    }
    // Written again, but not confirmed yet: saved only once the folder says so.
    if (!mbEpisode_Saved())
        return;
    const bool bTell = mbSaved_Notice_Due() && !mSaves.episode.empty();
    std::string sNames;
    for (const std::string& sPath : mSaves.episode)
        sNames += (sNames.empty() ? "" : ", ") + msName(sPath);
    mSaves.episode.clear();
    mSaves.failed.clear();
    mSaves.bReported = false;
    std::string sText = std::exchange(mSaves.sBack_Note, {});
    if (bTell)
        sText += (sText.empty() ? "" : " ") +
                 std::string("The session files that could not be saved are saved now in the data folder ") +
                 gsData_Folder + ": " + sNames + ".";
    // The box that the files could not be saved is no longer true.
    if (bTell)
        gCall(gServices.gWithdraw_Error_Box, std::string(kTITLE), std::string(kKept_Text_Start));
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
           (mSaves.marked.empty() ? "" : kDo_Not_Close);
}

void gData_Folder_Stand_Changed() {
    if (mSaves.bReported && !mSaves.marked.empty())
        mNotify();
}

void gData_Folder_Back(const std::string& sNote) {
    mSaves.sBack_Note = sNote;
    // What waited unconfirmed on the folder as it went is written there again from memory: the note
    // waits until that is saved, and heads the notice that names it.
    for (const PendingSave& p : mSaves.handed) {
        if (!mbStill_Writable(p))
            continue;
        if (!mbIn_Episode(p.sPath))
            mSaves.episode.push_back(p.sPath);
        mSaves.failed[p.sPath] = std::max(mSaves.failed[p.sPath], p.iContent);
    }
    mNotify();
}

void gRetry_Pending_Saves() {
    if (gbDemo_Mode)
        gForget_Pending_Saves(); // nothing is written to disk
    std::vector<PendingSave> lost;
    {
        struct Trying {
            Trying() { mSaves.bRetrying = true, mSaves.tried.clear(), mSaves.due = mSaves.marked; }
            ~Trying() { mSaves.bRetrying = false, mSaves.tried.clear(), mSaves.due.clear(); }
        } trying;
        const std::vector<PendingSave> due = mSaves.due;
        const SavesTogether together;
        for (const PendingSave& p : due) {
            if (std::find(mSaves.tried.begin(), mSaves.tried.end(), p.sPath) != mSaves.tried.end())
                continue; // written with an earlier file of this try
            auto it = mFind(p.sPath);
            if (it == mSaves.marked.end())
                continue;
            const PendingSave now = *it;
            mSaves.marked.erase(it);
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
    const bool bGroup_Lost = mbGroup_Marked(iSession, sPlatform);
    std::vector<PendingSave> lost;
    bool bChanged = false;
    for (auto it = mSaves.marked.begin(); it != mSaves.marked.end();) {
        if (!mbOf_Session(*it, iSession, sPlatform)) {
            ++it;
            continue;
        }
        if (mbLost_at_Close(*it, bGroup_Lost))
            lost.push_back(*it);
        else
            mSaves.episode.erase(std::remove(mSaves.episode.begin(), mSaves.episode.end(), it->sPath),
                                 mSaves.episode.end());
        it = mSaves.marked.erase(it);
        bChanged = true;
    }
    if (!lost.empty())
        mTell_Lost("Session " + std::to_string(iSession) + " " + sPlatform +
                       " was closed, but these files of it could not be saved in",
                   lost,
                   bGroup_Lost ? " The working copy " + std::string(gsCURRENT_FILE_NAME) +
                                     " is kept as it was last saved."
                               : std::string());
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
    bool bTold = false;
    if ((!mSaves.marked.empty() || !mSaves.handed.empty() || !mSaves.behind.empty()) && !gbDemo_Mode) {
        // Saves taken over by the station are waited for as it decides, unless the operator chose to
        // lose them; what it has not confirmed by then is given up, so that it is not written after
        // all, and named with what failed.
        if (!mSaves.bGiven_Up) {
            if (!mSaves.marked.empty())
                gRetry_Pending_Saves();
            gbData_Folder_Saves_Done(true);
        }
        std::vector<PendingSave> lost = mSaves.marked;
        for (const PendingSave& p : mUnconfirmed())
            if (!mbNamed(lost, p.sPath))
                lost.push_back(p);
        if (mSaves.bGiven_Up) {
            std::vector<std::string> paths;
            for (const PendingSave& p : lost)
                paths.push_back(p.sPath);
            gGive_Up_Data_Folder_Saves(paths);
        }
        // A save left behind that has not answered by now may still land after the stop.
        std::string sOlder;
        if (!mSaves.behind.empty()) {
            std::vector<PendingSave> older;
            for (const auto& [p, nWaiting] : mSaves.behind)
                older.push_back(p);
            sOlder = " these files may hold older content than their last save in" + msOlder_Text(older);
        }
        const std::string sNor =
            sAlso.empty() ? std::string() : "\r\n\r\nNor could these files be saved in" + sAlso;
        if (!lost.empty()) {
            mSaves.marked.clear();
            mSaves.handed.clear();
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
    gForget_Pending_Saves();
    if (!bTold && !also.empty())
        gShow_Error_Box(kNOT_SAVED_TITLE, sStopping + ", and these files could not be saved in" + sAlso,
                        CompetitionMessage::File_Not_Saved);
}

void gGive_Up_Unsaved_Files(SavesDropped act) {
    if (act != SavesDropped::Role_Stop)
        return;
    mSaves.bGiven_Up = true;
    // At once, before the close hands over anything of its own: none of them writes its file now.
    gGive_Up_Data_Folder_Saves(gPending_Saves_Dropped(act));
}

void gForget_Pending_Saves() {
    mSaves = PendingSaves{};
    mTell_Unsaved();
}

namespace {

// The marked files an act would lose now.
std::vector<PendingSave> mDropped(SavesDropped act) {
    if (gbDemo_Mode)
        return {};
    const bool bGroup_Marked = mbGroup_Marked(giSession_Number, gsSession_Platform);
    std::vector<PendingSave> dropped;
    std::vector<PendingSave> waiting = mSaves.marked;
    for (const PendingSave& p : mUnconfirmed())
        if (!mbNamed(waiting, p.sPath))
            waiting.push_back(p);
    for (const PendingSave& p : waiting)
        if (act == SavesDropped::Role_Stop ||
            (mbOf_Session(p, giSession_Number, gsSession_Platform) && mbLost_at_Close(p, bGroup_Marked)))
            dropped.push_back(p);
    return dropped;
}

} // namespace

std::vector<std::string> gPending_Saves_Dropped(SavesDropped act) {
    std::vector<std::string> paths;
    for (const PendingSave& p : mDropped(act))
        paths.push_back(p.sPath);
    return paths;
}

std::string gsPending_Saves_Question(SavesDropped act) {
    const std::vector<PendingSave> dropped = mDropped(act);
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
    return "These files are not saved in" + msFiles_and_Why(dropped) +
           "\r\n\r\nThe results not saved in them are kept in memory only. " + sLoses +
           ": each file keeps what it held at its last save. Otherwise the program saves them by itself as "
           "soon as the folder can be written: it tries again every " +
           std::to_string(giSAVE_RETRY_MILLISECONDS / 1000) + " seconds." + msWhat_to_Do(dropped);
}

} // namespace ty
