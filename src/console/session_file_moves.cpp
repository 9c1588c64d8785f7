#include "console/session_file_moves.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "engine/saved_contents.h"
#include "engine/session_names.h"
#include "engine/text_files.h"
#include "platform/descriptor_paths.h"
#include "platform/file_system_questions.h"
#include "platform/share_wait.h"

namespace ty {

namespace fs = std::filesystem;

namespace {

EngineError mError_from_Errno(int err, const std::string& sPath) {
    std::string sWhat = std::strerror(err);
    switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return {76, "Path not found: " + sPath + " (" + sWhat + ")"};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {61, "Disk full: " + sPath};
    case EIO:
        return {57, "Device I/O error: " + sPath};
    default:
        if (gbDevice_Unavailable(err))
            return {68, "Device unavailable: " + sPath + " (" + sWhat + ")"};
        return {75, "Path/File access error: " + sPath + " (" + sWhat + ")"};
    }
}

// Reads a plain file without following a link, and without waiting on a FIFO or opening a device
// put there since it was looked at.
bool mbRead_File(const std::string& sPath, std::string& data, EngineError& error) {
    int fd = gTold(::open(sPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd < 0) {
        error = mError_from_Errno(errno, sPath);
        return false;
    }
    struct stat st {};
    if (gTold(::fstat(fd, &st)) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = {75, sPath + " is not a plain file; it is left where it is."};
        return false;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = gTold(::read(fd, buf, sizeof buf));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = mError_from_Errno(errno, sPath);
            ::close(fd);
            return false;
        }
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// True when the path, resolved, names an entry directly inside the folder (itself resolved). The
// data folder, reached through the descriptor its lock is held by, is that folder wherever it is
// now, so a name directly under that route is inside it.
bool mbDirectly_In(const std::string& sPath, const std::string& sFolder, const fs::path& folder,
                   const std::string& sData_Folder) {
    if (!sData_Folder.empty() && sFolder == sData_Folder) {
        const fs::path name = fs::path(sPath).filename();
        return fs::path(sPath).parent_path() == fs::path(sFolder) && !name.empty() && name != "." &&
               name != "..";
    }
    std::error_code ec;
    // The entry itself may be a link: its own name counts, not where it points.
    const fs::path p = fs::weakly_canonical(fs::path(sPath).parent_path(), ec) / fs::path(sPath).filename();
    if (ec)
        return false;
    return p.parent_path() == folder && p.filename() != "." && p.filename() != "..";
}

std::string mTrim_Blanks(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

} // namespace

const std::vector<SessionFileKind>& gSession_File_Kinds() {
    static const std::vector<SessionFileKind> kinds{{"_D", true}, {"_B", true}, {"_R", true}, {"_J", true},
                                                    {"_U", true}, {"", false},  {"_T", true}};
    return kinds;
}

std::string gsSession_Item_Text(int16_t iSession, const std::string& sPlatform) {
    return std::to_string(iSession) + " " + sPlatform;
}

void gParse_Session_Platform(const std::string& sText, int16_t& iSession, std::string& sPlatform) {
    iSession = 0;
    sPlatform.clear();
    std::string s = mTrim_Blanks(sText);
    size_t n = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9')
        ++n;
    long lValue = 0;
    for (size_t i = 0; i < n; ++i) {
        lValue = lValue * 10 + (s[i] - '0');
        if (lValue > 32767)
            throw EngineError{6, "Overflow"};
    }
    iSession = static_cast<int16_t>(lValue);
    sPlatform = mTrim_Blanks(s.substr(n));
}

bool gbSession_Athlete_File_Name(const std::string& sName, int16_t& iSession, std::string& sPlatform) {
    iSession = 0;
    sPlatform.clear();
    const std::string sHead = "SESS", sTail = "_D.txt";
    if (sName.size() <= sHead.size() + sTail.size() || sName.compare(0, sHead.size(), sHead) != 0 ||
        sName.compare(sName.size() - sTail.size(), sTail.size(), sTail) != 0)
        return false;
    int16_t iNumber = 0;
    std::string sRest;
    try {
        gParse_Session_Platform(sName.substr(sHead.size(), sName.size() - sHead.size() - sTail.size()),
                                iNumber, sRest);
    } catch (const EngineError&) {
        return false;
    }
    std::string sWhy;
    if (iNumber < 1 || !gbValid_Session_Name(iNumber, sRest, sWhy))
        return false;
    if (gsSession_FileName(iNumber, sRest, "", "_D") != "/" + sName)
        return false;
    iSession = iNumber;
    sPlatform = sRest;
    return true;
}

namespace {

// A folder as its own file system answers for it.
struct FolderSeen {
    bool bFolder = false;
    fs::path canonical; // links resolved
    std::error_code ec; // why it could not be resolved
    dev_t device = 0;
    ino_t inode = 0;
};

// Asks sFolder's file system what the folder is; false with the error when it did not answer.
bool mbSee(const std::string& sFolder, FolderSeen& seen, EngineError& error) {
    auto there = std::make_shared<FolderSeen>();
    if (!gbAsk_Folder(
            sFolder,
            [there, sFolder] {
                std::error_code ec;
                there->bFolder = gTold(fs::is_directory(sFolder, ec));
                if (!there->bFolder)
                    return;
                there->canonical = fs::canonical(sFolder, there->ec);
                gFile_System_Call_Answered();
                struct stat st {};
                if (gTold(::stat(sFolder.c_str(), &st)) == 0) {
                    there->device = st.st_dev;
                    there->inode = st.st_ino;
                }
            },
            error))
        return false;
    seen = *there;
    return true;
}

bool mbSame_Folder(const FolderSeen& a, const FolderSeen& b) {
    return (a.inode != 0 && a.device == b.device && a.inode == b.inode) || a.canonical == b.canonical;
}

// One file's step at its origin: whether it is there to move, and its bytes.
struct Origin {
    bool bFailed = false;
    bool bThere = false;
    std::string data;
    EngineError error;
};

} // namespace

bool gbAsk_Folder(const std::string& sFolder, std::function<void()> fCalls, EngineError& error) {
    if (!gsData_Folder.empty() && (sFolder == gsData_Folder || gbIn_Data_Folder(sFolder)))
        return gbAsk_Data_Folder(sFolder, std::move(fCalls), error);
    const std::string sFile_System = gsFile_System_at(sFolder);
    if (gbAsk_And_Wait(sFile_System, std::move(fCalls)))
        return true;
    error = gbFile_System_Silent(sFile_System)
                ? EngineError{68, "Device unavailable (the disk or share holding " + sFolder +
                                      " does not answer)"}
                : EngineError{71, "Disk not ready (the disk or share holding " + sFolder +
                                      " answers slowly: it was not read in time)"};
    return false;
}

namespace {

// A refusal or a failure, told in report's words: false, to be returned.
bool mbFailed(EngineError& error, int iNumber, const std::string& sDescription) {
    error = EngineError{iNumber, sDescription};
    return false;
}

// A move decided on: the folders the files go from and to, as they are reached, and what the open
// session keeps of the data folder.
struct MovePlan {
    std::string sData_Folder;
    std::string sFrom_Folder;
    std::string sTo_Folder;
    FolderSeen origin;
    FolderSeen target;
    bool bTarget_Is_Data = false;
    int16_t iOpen_Session = 0;
};

// Decides whether session iSession on sPlatform may move from sOrigin to sTarget, and where its
// files go: false with the error when the move is refused or a folder did not answer. Nothing is
// moved here.
bool mbPlan_Move(int16_t iSession, const std::string& sPlatform, const std::string& sOrigin,
                 const std::string& sTarget, MovePlan& plan, EngineError& error) {
    const std::string sSession = std::to_string(iSession) + " " + sPlatform;
    const std::string sData_Folder = gsData_Folder;
    // Whether the session's files would lie inside the data folder (not through a link out of it)
    // is a question to the data folder's file system, asked on its lane.
    struct Named {
        bool bValid = false;
        std::string sWhy;
    };
    auto named = std::make_shared<Named>();
    if (!gbAsk_Folder(
            sData_Folder.empty() ? sOrigin : sData_Folder,
            [named, iSession, sPlatform] {
                named->bValid = gbValid_Session_Name(iSession, sPlatform, named->sWhy);
            },
            error))
        return false;
    if (!named->bValid)
        return mbFailed(error, 52,
                        "Bad file name: session \"" + sSession + "\" cannot name session files. " +
                            named->sWhy);
    if (giSession_Number > 0 && iSession == giSession_Number && sPlatform == gsSession_Platform)
        return mbFailed(
            error, 75, "Session " + sSession + " is open; its files are not moved. Close the session first.");

    // Each folder is asked on its own file system's lane, apart from the program's thread, and
    // waited for as the act waits: a folder that does not answer holds neither the windows nor the
    // other folder's file system. The data folder is the one whose lock is held, reached through it,
    // never by a path that may come to lead to another folder while the files move.
    FolderSeen origin, target, data;
    if (!mbSee(sOrigin, origin, error) || !mbSee(sTarget, target, error))
        return false;
    if (!origin.bFolder)
        return mbFailed(error, 76, "Path not found: " + sOrigin);
    if (!target.bFolder)
        return mbFailed(error, 76, "Path not found: " + sTarget);
    if (origin.ec)
        return mbFailed(error, 76, "Path not found: " + sOrigin + " (" + origin.ec.message() + ")");
    if (target.ec)
        return mbFailed(error, 76, "Path not found: " + sTarget + " (" + target.ec.message() + ")");
    if (mbSame_Folder(origin, target))
        return mbFailed(error, 75,
                        "The Zuviduvarez Uziruraz folder and the data folder are the same folder (" +
                            origin.canonical.string() + "); session " + sSession + " stays where it is.");
    if (!sData_Folder.empty() && !mbSee(sData_Folder, data, error))
        return false;
    const auto is_data = [&](const FolderSeen& folder) {
        return !sData_Folder.empty() && data.bFolder && mbSame_Folder(folder, data);
    };
    plan.sData_Folder = sData_Folder;
    plan.bTarget_Is_Data = is_data(target);
    plan.sFrom_Folder = is_data(origin) ? sData_Folder : origin.canonical.string();
    plan.sTo_Folder = plan.bTarget_Is_Data ? sData_Folder : target.canonical.string();
    plan.origin = origin;
    plan.target = target;
    plan.iOpen_Session = giSession_Number;
    return true;
}

// The file's name in its folder: the session's file of that kind, or the officials file.
std::string msFile_Name(int16_t iSession, const std::string& sPlatform, const SessionFileKind& kind) {
    return *kind.sSuffix
               ? fs::path(gsSession_FileName(iSession, sPlatform, "", kind.sSuffix)).filename().string()
               : std::string(gsOFFICIALS_FILE_NAME);
}

// At the origin: is the file there, a plain file, and what it holds (its bytes are not read when
// the data folder keeps its officials file). False with the error when the folder did not answer.
bool mbRead_at_Origin(const MovePlan& plan, const std::string& sFrom, bool bOfficials_Kept, Origin& origin,
                      EngineError& error) {
    auto from = std::make_shared<Origin>();
    if (!gbAsk_Folder(
            plan.sFrom_Folder,
            [from, sFrom, sFrom_Folder = plan.sFrom_Folder, sData_Folder = plan.sData_Folder,
             folder = plan.origin.canonical, bOfficials_Kept] {
                const auto failed = [&from](const EngineError& why) {
                    from->bFailed = true;
                    from->error = why;
                };
                if (!mbDirectly_In(sFrom, sFrom_Folder, folder, sData_Folder))
                    return failed({52, "Bad file name: " + fs::path(sFrom).filename().string() +
                                           " does not lie inside its folder."});
                std::error_code ec;
                const fs::file_status st = fs::symlink_status(sFrom, ec);
                gFile_System_Call_Answered();
                if (ec && ec != std::errc::no_such_file_or_directory)
                    return failed({75, "Path/File access error: " + sFrom + " (" + ec.message() + ")"});
                if (!fs::exists(st))
                    return;
                if (fs::is_symlink(st) || !fs::is_regular_file(st))
                    return failed({75, sFrom + " is not a plain file; it is left where it is."});
                from->bThere = true;
                if (bOfficials_Kept)
                    return;
                EngineError read_error{0, {}};
                if (!mbRead_File(sFrom, from->data, read_error))
                    failed(read_error);
            },
            error))
        return false;
    origin = std::move(*from);
    return true;
}

// At the target: written whole by the program's one atomic write. False with the error when the
// folder did not answer or the write failed.
bool mbStore_at_Target(const MovePlan& plan, const std::string& sTo, const std::string& data,
                       EngineError& error) {
    struct Written {
        bool bWritten = false;
        EngineError error{0, {}};
    };
    auto written = std::make_shared<Written>();
    // What the file must hold from now on, as for every file stored into the data folder: should
    // an older save of it answer late, the file is made so again. Put back should the store fail:
    // the file stays as it was.
    const MustHoldNoted before = gMust_Hold_Noted(sTo);
    if (plan.bTarget_Is_Data)
        gNote_Must_Hold(sTo, data);
    if (!gbAsk_Folder(
            plan.sTo_Folder,
            [written, sTo, sTo_Folder = plan.sTo_Folder, sData_Folder = plan.sData_Folder,
             folder = plan.target.canonical, data] {
                if (!mbDirectly_In(sTo, sTo_Folder, folder, sData_Folder)) {
                    written->error = {52, "Bad file name: " + fs::path(sTo).filename().string() +
                                              " does not lie inside its folder."};
                    return;
                }
                written->bWritten = gbWrite_File_Here(sTo, data, written->error);
                if (!written->bWritten)
                    written->error.sDescription += ": " + sTo;
            },
            error))
        return false;
    if (!written->bWritten) {
        if (plan.bTarget_Is_Data)
            gPut_Back_Must_Hold(before);
        return mbFailed(error, written->error.iNumber, written->error.sDescription);
    }
    if (plan.bTarget_Is_Data)
        gNote_Saved_File(sTo, data);
    return true;
}

// Only once written at the target is the file removed at the origin. False with the error, which
// says the file is now in both folders (or may be).
bool mbRemove_at_Origin(const MovePlan& plan, const std::string& sName, const std::string& sFrom,
                        const std::string& sTo, EngineError& error) {
    auto removed = std::make_shared<int>(0);
    if (!gbAsk_Folder(
            plan.sFrom_Folder,
            [removed, sFrom] { *removed = gTold(::unlink(sFrom.c_str())) == 0 ? 0 : errno; }, error)) {
        error.sDescription += "; " + sName + " was copied to " + sTo + " and may be in both folders.";
        return false;
    }
    if (*removed != 0) {
        EngineError e = mError_from_Errno(*removed, sFrom);
        return mbFailed(error, e.iNumber,
                        e.sDescription + "; the file was copied to " + sTo + " and is now in both folders.");
    }
    if (!plan.bTarget_Is_Data)
        gNote_Removed_File(sFrom);
    return true;
}

} // namespace

bool gbMove_Session_Files(int16_t iSession, const std::string& sPlatform, const std::string& sOrigin,
                          const std::string& sTarget, SessionMoveReport& report) {
    report = SessionMoveReport{};
    MovePlan plan;
    if (!mbPlan_Move(iSession, sPlatform, sOrigin, sTarget, plan, report.error))
        return false;

    for (const SessionFileKind& kind : gSession_File_Kinds()) {
        const std::string sName = msFile_Name(iSession, sPlatform, kind);
        const std::string sFrom = plan.sFrom_Folder + "/" + sName;
        const std::string sTo = plan.sTo_Folder + "/" + sName;
        const bool bOfficials_Kept = !kind.bMoved && plan.bTarget_Is_Data && plan.iOpen_Session > 0;

        Origin from;
        if (!mbRead_at_Origin(plan, sFrom, bOfficials_Kept, from, report.error))
            return false;
        if (from.bFailed)
            return mbFailed(report.error, from.error.iNumber, from.error.sDescription);
        if (!from.bThere)
            continue;
        if (bOfficials_Kept) {
            report.bOfficials_Kept = true;
            continue;
        }
        if (!mbStore_at_Target(plan, sTo, from.data, report.error))
            return false;
        if (kind.bMoved && !mbRemove_at_Origin(plan, sName, sFrom, sTo, report.error))
            return false;
        report.sMoved.push_back(sName);
    }
    return true;
}

} // namespace ty
