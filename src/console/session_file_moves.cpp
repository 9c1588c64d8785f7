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
    int fd = ::open(sPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = mError_from_Errno(errno, sPath);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = {75, sPath + " is not a plain file; it is left where it is."};
        return false;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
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

// The bytes are written by the program's one atomic write, so the target is either the old file
// or the whole new one, and the rename is flushed to disk with the folder.
bool mbCopy_Whole(const std::string& sFrom, const std::string& sTo, EngineError& error, SavedFile& copied) {
    std::string data;
    if (!mbRead_File(sFrom, data, error))
        return false;
    if (gbWrite_File_Here(sTo, data, error)) {
        copied = {data.size(), glContent_Hash(data)};
        return true;
    }
    error.sDescription += ": " + sTo;
    return false;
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

// What a move did to the data folder's files, noted on the program's thread once it is over.
struct MovedHere {
    std::vector<std::string> removed;
    std::vector<std::pair<std::string, SavedFile>> saved;
};

// The move itself, where the data folder's file system is asked (sData_Folder: the data folder's
// route; the open session's number and platform).
bool mbMove_There(int16_t iSession, const std::string& sPlatform, const std::string& sOrigin,
                  const std::string& sTarget, SessionMoveReport& report, const std::string& sData_Folder,
                  int16_t iOpen_Session, const std::string& sOpen_Platform, MovedHere& here) {
    report = SessionMoveReport{};
    auto fail = [&](int iNumber, const std::string& sDescription) {
        report.error = EngineError{iNumber, sDescription};
        return false;
    };
    const std::string sSession = std::to_string(iSession) + " " + sPlatform;
    std::string sWhy;
    if (!gbValid_Session_Name(iSession, sPlatform, sWhy))
        return fail(52, "Bad file name: session \"" + sSession + "\" cannot name session files. " + sWhy);
    if (iOpen_Session > 0 && iSession == iOpen_Session && sPlatform == sOpen_Platform)
        return fail(75,
                    "Session " + sSession + " is open; its files are not moved. Close the session first.");

    std::error_code ec;
    if (!fs::is_directory(sOrigin, ec))
        return fail(76, "Path not found: " + sOrigin);
    if (!fs::is_directory(sTarget, ec))
        return fail(76, "Path not found: " + sTarget);
    const fs::path origin = fs::canonical(sOrigin, ec);
    if (ec)
        return fail(76, "Path not found: " + sOrigin + " (" + ec.message() + ")");
    const fs::path target = fs::canonical(sTarget, ec);
    if (ec)
        return fail(76, "Path not found: " + sTarget + " (" + ec.message() + ")");
    if (fs::equivalent(origin, target, ec) || origin == target)
        return fail(75, "The Zuviduvarez Uziruraz folder and the data folder are the same folder (" +
                            origin.string() + "); session " + sSession + " stays where it is.");
    auto is_data = [&](const fs::path& folder) {
        std::error_code ec_data;
        return !sData_Folder.empty() && fs::equivalent(folder, fs::path(sData_Folder), ec_data) && !ec_data;
    };
    const bool bTarget_Is_Data = is_data(target);
    // The data folder's files go through the folder whose lock is held, never by a path that may
    // come to lead to another folder while they are moved.
    const std::string sFrom_Folder = is_data(origin) ? sData_Folder : origin.string();
    const std::string sTo_Folder = bTarget_Is_Data ? sData_Folder : target.string();

    for (const SessionFileKind& kind : gSession_File_Kinds()) {
        const std::string sName =
            *kind.sSuffix
                ? fs::path(gsSession_FileName(iSession, sPlatform, "", kind.sSuffix)).filename().string()
                : std::string(gsOFFICIALS_FILE_NAME);
        const std::string sFrom = sFrom_Folder + "/" + sName;
        const std::string sTo = sTo_Folder + "/" + sName;
        if (!mbDirectly_In(sFrom, sFrom_Folder, origin, sData_Folder) ||
            !mbDirectly_In(sTo, sTo_Folder, target, sData_Folder))
            return fail(52, "Bad file name: " + sName + " does not lie inside its folder.");

        const fs::file_status from = fs::symlink_status(sFrom, ec);
        if (ec && ec != std::errc::no_such_file_or_directory)
            return fail(75, "Path/File access error: " + sFrom + " (" + ec.message() + ")");
        if (!fs::exists(from))
            continue;
        if (fs::is_symlink(from) || !fs::is_regular_file(from))
            return fail(75, sFrom + " is not a plain file; it is left where it is.");
        if (!kind.bMoved && bTarget_Is_Data && iOpen_Session > 0) {
            report.bOfficials_Kept = true;
            continue;
        }
        EngineError error{0, {}};
        SavedFile copied;
        if (!mbCopy_Whole(sFrom, sTo, error, copied))
            return fail(error.iNumber, error.sDescription);
        if (bTarget_Is_Data)
            here.saved.emplace_back(sTo, copied);
        if (kind.bMoved && ::unlink(sFrom.c_str()) != 0) {
            EngineError e = mError_from_Errno(errno, sFrom);
            return fail(e.iNumber,
                        e.sDescription + "; the file was copied to " + sTo + " and is now in both folders.");
        }
        if (kind.bMoved && !bTarget_Is_Data)
            here.removed.push_back(sFrom);
        report.sMoved.push_back(sName);
    }
    return true;
}

} // namespace

bool gbMove_Session_Files(int16_t iSession, const std::string& sPlatform, const std::string& sOrigin,
                          const std::string& sTarget, SessionMoveReport& report) {
    report = SessionMoveReport{};
    // Both folders' files are asked where the data folder's file system is asked: apart from the
    // program's thread when it is a share, waited for as the act waits.
    struct Moved {
        bool bMoved = false;
        SessionMoveReport report;
        MovedHere here;
    };
    auto moved = std::make_shared<Moved>();
    EngineError error;
    const std::string sData_Folder = gsData_Folder;
    if (!gbAsk_Data_Folder(
            sData_Folder.empty() ? sOrigin : sData_Folder,
            [moved, iSession, sPlatform, sOrigin, sTarget, sData_Folder, iOpen = giSession_Number,
             sOpen = gsSession_Platform] {
                moved->bMoved = mbMove_There(iSession, sPlatform, sOrigin, sTarget, moved->report,
                                             sData_Folder, iOpen, sOpen, moved->here);
            },
            error)) {
        report.error = error;
        return false;
    }
    for (const std::string& sRemoved : moved->here.removed)
        gNote_Removed_File(sRemoved);
    for (const auto& [sSaved, saved] : moved->here.saved)
        gNote_Saved_File(sSaved, saved);
    report = moved->report;
    return moved->bMoved;
}

} // namespace ty
