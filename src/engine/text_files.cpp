#include "engine/text_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/data_folder_checks.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/saved_contents.h"
#include "engine/text_utilities.h"

namespace ty {

namespace {

// Read on the file systems' threads while a test may set it: the flush of one file or folder.
std::atomic<FileFlush> gpFlush{::fsync};

// One call to the file system has answered.
void mAnswered() {
    if (const FileCallAnswered fAnswered = gData_Folder_Room().fCall_Answered)
        fAnswered();
}

std::string mFolder_of(const std::string& sPath) {
    size_t slash = sPath.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : sPath.substr(0, slash);
}

EngineError mError_from_Errno(int err, const std::string& sPath, bool bReading) {
    switch (err) {
    case ENOENT:
        if (bReading && std::filesystem::is_directory(mFolder_of(sPath)))
            return {53, "File not found"};
        return {76, "Path not found"};
    case ENOTDIR:
    case ENAMETOOLONG:
        return {76, "Path not found"};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {61, "Disk full"};
    case EIO:
        return {57, "Device I/O error"};
    default:
        if (gbDevice_Unavailable(err))
            return {68, std::string("Device unavailable (") + std::strerror(err) + ")"};
        return {75, std::string("Path/File access error (") + std::strerror(err) + ")"};
    }
}

bool mbWrite_All(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        mAnswered();
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

const char* const kTEMP_HEAD = ".~";
const char* const kTEMP_TAIL = ".tmp";

// A hidden name in the target's folder, so the rename stays on one file system and no scan of
// the folder's files mistakes a temporary file for a real one. Made once: the count never starts
// again while the process runs, so that a rename an old mount still holds in the kernel never
// finds a newer save's file under its name; another run has another process number.
std::atomic<unsigned long> giTemporary_Count{0};

std::string msTemporary_Name(const std::string& sName, long lProcess) {
    return kTEMP_HEAD + sName + "." + std::to_string(lProcess) + "." + std::to_string(giTemporary_Count++) +
           kTEMP_TAIL;
}

bool mbAll_Digits(const std::string& s) {
    return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
}

// The writing process of a temporary name, or 0 when the name is not of the writer's pattern.
long mlTemporary_Owner(const std::string& sName) {
    const std::string sHead = kTEMP_HEAD, sTail = kTEMP_TAIL;
    if (sName.size() <= sHead.size() + sTail.size() || sName.compare(0, sHead.size(), sHead) != 0 ||
        sName.compare(sName.size() - sTail.size(), sTail.size(), sTail) != 0)
        return 0;
    std::string sMiddle = sName.substr(sHead.size(), sName.size() - sHead.size() - sTail.size());
    size_t dot2 = sMiddle.rfind('.');
    if (dot2 == std::string::npos || !mbAll_Digits(sMiddle.substr(dot2 + 1)))
        return 0;
    size_t dot1 = dot2 == 0 ? std::string::npos : sMiddle.rfind('.', dot2 - 1);
    if (dot1 == std::string::npos || dot1 == 0 || !mbAll_Digits(sMiddle.substr(dot1 + 1, dot2 - dot1 - 1)))
        return 0;
    long lProcess = std::stol(sMiddle.substr(dot1 + 1, dot2 - dot1 - 1));
    return lProcess > 0 ? lProcess : 0;
}

// Why a file of this kind is not read nor opened, or "" for a regular file.
std::string msKind_Refused(mode_t mode) {
    if (S_ISREG(mode))
        return {};
    if (S_ISLNK(mode))
        return "is a symbolic link";
    const char* sKind = S_ISFIFO(mode)   ? "a FIFO"
                        : S_ISCHR(mode)  ? "a character device"
                        : S_ISBLK(mode)  ? "a block device"
                        : S_ISSOCK(mode) ? "a socket"
                        : S_ISDIR(mode)  ? "a folder"
                                         : "of an unknown kind";
    return std::string("is ") + sKind + ", not a regular file";
}

// The process's file mode creation mask, read once without changing it (umask() would, for every
// thread at once): a new file's mode is 0666 less it.
mode_t mUmask() {
    static const mode_t mask = [] {
        std::FILE* f = std::fopen("/proc/self/status", "r");
        unsigned int u = 022;
        if (f) {
            char sLine[256];
            while (std::fgets(sLine, sizeof sLine, f))
                if (std::sscanf(sLine, "Umask: %o", &u) == 1)
                    break;
            std::fclose(f);
        }
        return static_cast<mode_t>(u);
    }();
    return mask;
}

bool mbProcess_Running(long lProcess) {
    return ::kill(static_cast<pid_t>(lProcess), 0) == 0 || errno == EPERM;
}

} // namespace

bool gbDevice_Unavailable(int iErrno) {
    switch (iErrno) {
    case ESTALE:
    case ENOTCONN:
    case ENODEV:
    case ENXIO:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ECONNABORTED:
        return true;
    default:
        return false;
    }
}

std::string gsNot_Regular_File(const std::string& sPath) {
    // Not looked at in time: the reader that follows asks again, and says why it could not.
    auto mode = std::make_shared<mode_t>(S_IFDIR);
    EngineError error;
    if (!gbAsk_Data_Folder(
            sPath,
            [mode, sPath] {
                struct stat st {};
                if (::lstat(sPath.c_str(), &st) == 0)
                    *mode = st.st_mode;
                mAnswered();
            },
            error))
        return {};
    return S_ISDIR(*mode) ? std::string() : msKind_Refused(*mode);
}

std::string gsNot_Regular_File_Here(const std::string& sPath) {
    struct stat st {};
    const int iLooked = ::lstat(sPath.c_str(), &st);
    mAnswered();
    return iLooked != 0 || S_ISDIR(st.st_mode) ? std::string() : msKind_Refused(st.st_mode);
}

bool gbRead_File_Bytes(const std::string& sPath, std::string& data, EngineError& error) {
    data.clear();
    if (!gbData_Folder_May_Be_Read(sPath, error))
        return false;
    struct Read {
        bool bRead = false;
        std::string data;
        EngineError error;
    };
    auto read = std::make_shared<Read>();
    if (!gbAsk_Data_Folder(
            sPath, [read, sPath] { read->bRead = gbRead_File_Here(sPath, read->data, read->error); }, error))
        return false;
    if (!read->bRead) {
        error = read->error;
        return false;
    }
    data = std::move(read->data);
    gNote_Read_File(sPath, data);
    return true;
}

bool gbRead_File_Here(const std::string& sPath, std::string& data, EngineError& error) {
    data.clear();
    // Looked at before it is opened: opening a FIFO waits for a writer, and opening a device may
    // do what the device does on an open; a link may lead anywhere.
    struct stat named {};
    const int iNamed = ::lstat(sPath.c_str(), &named);
    mAnswered();
    if (iNamed != 0) {
        error = mError_from_Errno(errno, sPath, true);
        return false;
    }
    if (std::string sRefused = msKind_Refused(named.st_mode); !sRefused.empty()) {
        error = {75, sPath + " " + sRefused};
        return false;
    }
    // What was looked at may be replaced before the open: the open neither follows a link nor
    // waits, and what it opened must be the very file looked at.
    const int fd = ::open(sPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    mAnswered();
    if (fd < 0) {
        const int err = errno;
        error = err == ELOOP ? EngineError{75, sPath + " is a symbolic link"}
                             : mError_from_Errno(err, sPath, true);
        return false;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino) {
        ::close(fd);
        error = {75, sPath + " was replaced while it was opened"};
        return false;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        mAnswered();
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            data.clear();
            error = mError_from_Errno(err, sPath, true);
            return false;
        }
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

std::string gsScan_Lines(const std::string& data, const LineCheck& fLine, bool bLF_Alone) {
    std::size_t start = 0;
    for (std::size_t iLine = 1; start < data.size(); ++iLine) {
        const std::string sWhere = "line " + std::to_string(iLine);
        std::size_t end = data.find('\n', start);
        std::size_t next = end == std::string::npos ? data.size() : end + 1;
        if (end != std::string::npos && end > start && data[end - 1] == '\r')
            --end;
        else if (end != std::string::npos && !bLF_Alone)
            return sWhere + " holds a stray line break";
        const std::string sLine = data.substr(start, (end == std::string::npos ? data.size() : end) - start);
        if (sLine.find_first_of("\r\n") != std::string::npos)
            return sWhere + " holds a stray line break";
        if (end == std::string::npos)
            return sWhere + " has no line end";
        std::string sDamage = fLine(sWhere, sLine);
        if (!sDamage.empty())
            return sDamage;
        start = next;
    }
    return {};
}

std::string gsControl_Byte(const std::string& sText) {
    for (unsigned char c : sText)
        if (c < 0x20 || c == 0x7F) {
            char sByte[8];
            std::snprintf(sByte, sizeof sByte, "0x%02X", c);
            return sByte;
        }
    return {};
}

bool gbRead_Text_Lines(const std::string& sPath, std::vector<std::string>& lines, EngineError& error) {
    lines.clear();
    std::string data;
    if (!gbRead_File_Bytes(sPath, data, error))
        return false;
    lines = gText_Lines(data);
    return true;
}

std::vector<std::string> gText_Lines(const std::string& data) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(data.substr(start));
            break;
        }
        size_t len = end - start;
        if (len > 0 && data[end - 1] == '\r')
            --len;
        lines.push_back(data.substr(start, len));
        start = end + 1;
    }
    return lines;
}

namespace {
TextFileWriteWatcher& write_watcher() {
    static TextFileWriteWatcher w;
    return w;
}
TextFileWriteWatcher& renamed_watcher() {
    static TextFileWriteWatcher w;
    return w;
}
} // namespace

TextFileWriteWatcher gSet_Text_File_Write_Watcher(TextFileWriteWatcher watcher) {
    TextFileWriteWatcher previous = std::move(write_watcher());
    write_watcher() = std::move(watcher);
    return previous;
}

TextFileWriteWatcher gSet_Text_File_Renamed_Watcher(TextFileWriteWatcher watcher) {
    TextFileWriteWatcher previous = std::move(renamed_watcher());
    renamed_watcher() = std::move(watcher);
    return previous;
}

FileFlush gSet_File_Flush(FileFlush fFlush) {
    return gpFlush.exchange(fFlush ? fFlush : ::fsync);
}

bool gbWrite_Text_Lines(const std::string& sPath, const std::vector<std::string>& lines, EngineError& error,
                        const FileRenamed& fRenamed, const FileFailed& fFailed) {
    std::string data;
    size_t total = 0;
    for (const std::string& line : lines)
        total += line.size() + 2;
    data.reserve(total);
    for (const std::string& line : lines) {
        data += line;
        data += "\r\n";
    }
    return gbWrite_File_Bytes(sPath, data, error, fRenamed, fFailed);
}

bool gbWrite_File_Bytes(const std::string& sPath, const std::string& data, EngineError& error,
                        const FileRenamed& fRenamed, const FileFailed& fFailed) {
    if (write_watcher())
        write_watcher()(sPath);
    gNote_Must_Hold(sPath, data);
    switch (gHand_Over_Save(sPath, data, fRenamed, fFailed, error)) {
    case SaveHandOver::Taken:
        return true;
    case SaveHandOver::Refused:
        return false;
    case SaveHandOver::Caller_Writes:
        break;
    }
    if (!gbData_Folder_May_Be_Written(sPath, error))
        return false;
    // Noted on the station's thread, before fRenamed tells anyone the file is saved.
    return gbWrite_File_Here(
        sPath, data, error,
        [&sPath, &data, &fRenamed] {
            gNote_Saved_File(sPath, data);
            if (fRenamed)
                fRenamed();
        },
        false);
}

namespace {

// One file of a write under way: its temporary file, open until it is flushed.
struct Temporary {
    std::string sTemp;
    int fd = -1;
    bool bOk = false;
};

// Writes file.data to a new temporary file beside the target, not flushed yet; false with the error
// when it could not (nothing is left behind but an open temporary file the caller removes).
bool mbWrite_Temporary(FileWrite& file, Temporary& t) {
    const std::string& sPath = file.sPath;
    size_t slash = sPath.find_last_of('/');
    std::string sPrefix = slash == std::string::npos ? std::string{} : sPath.substr(0, slash + 1);
    std::string sName = slash == std::string::npos ? sPath : sPath.substr(slash + 1);
    for (int attempt = 0; attempt < 100 && t.fd < 0; ++attempt) {
        t.sTemp = sPrefix + msTemporary_Name(sName, ::getpid());
        t.fd = ::open(t.sTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        mAnswered();
        if (t.fd < 0 && errno != EEXIST)
            break;
    }
    if (t.fd < 0) {
        file.error = mError_from_Errno(errno, sPath, false);
        t.sTemp.clear();
        return false;
    }
    if (file.fTemporary_Made)
        file.fTemporary_Made(t.sTemp.substr(sPrefix.size()));

    // The target's own mode, never that of what a link there points to: the rename replaces a link.
    struct stat old {};
    // Asked only when it differs from the new file's: one call less on a share that answers slowly.
    if (::lstat(sPath.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        (old.st_mode & 07777) != (0666 & ~mUmask()))
        ::fchmod(t.fd, old.st_mode & 07777);
    mAnswered();

    if (!mbWrite_All(t.fd, file.data.data(), file.data.size())) {
        file.error = mError_from_Errno(errno, sPath, false);
        return false;
    }
    return true;
}

// The temporary file is given up: closed when still open, and removed.
void mDrop_Temporary(Temporary& t) {
    if (t.fd >= 0) {
        ::close(t.fd);
        t.fd = -1;
    }
    if (!t.sTemp.empty())
        ::unlink(t.sTemp.c_str());
    t.bOk = false;
}

// The folder is flushed, so that the renames in it survive a power cut; the files are complete
// either way.
void mFlush_Folder(const std::string& sFolder) {
    int dir = ::open(sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    mAnswered();
    if (dir >= 0) {
        gpFlush.load()(dir);
        ::close(dir);
        mAnswered();
    }
}

} // namespace

bool gbWrite_Files_Here(std::vector<FileWrite>& files) {
    std::vector<Temporary> temps(files.size());
    const auto wanted = [&files](std::size_t i) {
        FileWrite& file = files[i];
        if (!file.fStill_Wanted || file.fStill_Wanted())
            return true;
        file.bNot_Wanted = true;
        file.error = {75, "Path/File access error (" + file.sPath + ": not wanted any more)"};
        return false;
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].bWritten = false;
        if (!wanted(i))
            continue;
        temps[i].bOk = mbWrite_Temporary(files[i], temps[i]);
        if (!temps[i].bOk)
            mDrop_Temporary(temps[i]);
    }
    // Every temporary file's write-back under way before the first flush, and done: the journal
    // commit the first flush makes then carries them all, and the others' flushes find theirs made.
    // Flushed one after another, each file would begin its write-back only at its own flush and
    // make a commit of its own. One file alone needs none of this.
    if (std::count_if(temps.begin(), temps.end(), [](const Temporary& t) { return t.bOk; }) > 1)
        for (const unsigned iHow :
             {unsigned{SYNC_FILE_RANGE_WRITE},
              unsigned{SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER}})
            for (const Temporary& t : temps)
                if (t.bOk) {
                    // A file system that cannot do it flushes each file all the same below.
                    ::sync_file_range(t.fd, 0, 0, iHow);
                    mAnswered();
                }
    // Each temporary file on the disk before any rename, by a flush of its own: a flush of the whole
    // file system would wait for whatever else is written to that disk, and answer for its errors.
    for (std::size_t i = 0; i < files.size(); ++i) {
        Temporary& t = temps[i];
        if (!t.bOk)
            continue;
        bool bOk = gpFlush.load()(t.fd) == 0;
        int err = errno;
        mAnswered();
        if (::close(t.fd) != 0 && bOk)
            bOk = false, err = errno;
        t.fd = -1;
        mAnswered();
        if (!bOk) {
            files[i].error = mError_from_Errno(err, files[i].sPath, false);
            mDrop_Temporary(t);
        }
    }
    bool bRenamed = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        Temporary& t = temps[i];
        if (!t.bOk)
            continue;
        if (!wanted(i)) {
            mDrop_Temporary(t);
            continue;
        }
        FileWrite& file = files[i];
        if (::rename(t.sTemp.c_str(), file.sPath.c_str()) != 0) {
            const int err = errno;
            mAnswered();
            mDrop_Temporary(t);
            file.error = mError_from_Errno(err, file.sPath, false);
            continue;
        }
        mAnswered();
        file.bWritten = true;
        if (file.fRenamed)
            file.fRenamed();
        if (renamed_watcher())
            renamed_watcher()(file.sPath);
        bRenamed = true;
    }
    return bRenamed;
}

void gFlush_Folder_Here(const std::string& sFolder) {
    mFlush_Folder(sFolder);
}

bool gbWrite_File_Here(const std::string& sPath, const std::string& data, EngineError& error,
                       const FileRenamed& fRenamed, bool bWatched,
                       const std::function<bool()>& fStill_Wanted) {
    if (bWatched && write_watcher())
        write_watcher()(sPath);
    std::vector<FileWrite> files(1);
    FileWrite& file = files[0];
    file.sPath = sPath;
    file.data = data;
    file.fRenamed = fRenamed;
    // Asked just before the rename only, as its callers look before they write.
    bool bAsked = false;
    if (fStill_Wanted)
        file.fStill_Wanted = [&] { return !std::exchange(bAsked, true) || fStill_Wanted(); };
    if (!gbWrite_Files_Here(files)) {
        error = file.error;
        return false;
    }
    // Make the rename itself durable; the file is already complete either way.
    mFlush_Folder(mFolder_of(sPath));
    return true;
}

std::string gsKeep_Damaged_File(const std::string& sPath, std::string& sWhy) {
    std::tm now = gServices.gNow ? gServices.gNow() : std::tm{};
    char sStamp[96];
    std::snprintf(sStamp, sizeof sStamp, "_damaged_%04d%02d%02d_%02d%02d%02d", now.tm_year + 1900,
                  now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    size_t slash = sPath.find_last_of('/');
    size_t dot = sPath.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        dot = sPath.size();
    const std::string sBase = sPath.substr(0, dot) + sStamp, sExtension = sPath.substr(dot);
    struct Kept {
        std::string sKept;
        std::string sWhy;
    };
    auto kept = std::make_shared<Kept>();
    EngineError error;
    if (!gbAsk_Data_Folder(
            sPath,
            [kept, sPath, sBase, sExtension] {
                std::string sKept = sBase + sExtension;
                std::error_code ec;
                for (int i = 2; std::filesystem::exists(sKept, ec) && i < 1000; ++i)
                    sKept = sBase + "_" + std::to_string(i) + sExtension;
                std::filesystem::rename(sPath, sKept, ec);
                mAnswered();
                if (ec)
                    kept->sWhy = ec.message();
                else
                    kept->sKept = sKept;
            },
            error)) {
        sWhy = error.sDescription;
        return {};
    }
    sWhy = kept->sWhy;
    if (!kept->sKept.empty())
        gNote_Removed_File(sPath);
    return kept->sKept;
}

std::string gsSet_Damaged_File_Aside(const std::string& sPath) {
    std::string sWhy;
    const std::string sKept = gsKeep_Damaged_File(sPath, sWhy);
    if (sKept.empty())
        return "It could not be moved aside (" + sWhy + ").";
    return "It is kept as " + sKept + " for inspection; the next save writes a new one.";
}

std::vector<std::string> gRemove_Stale_Temporary_Files(const std::string& sFolder, bool bHeld) {
    auto removed = std::make_shared<std::vector<std::string>>();
    EngineError error;
    if (!gbAsk_Data_Folder(
            sFolder,
            [removed, sFolder, bHeld] {
                std::error_code ec;
                std::filesystem::directory_iterator it(sFolder, ec), end;
                for (; !ec && it != end; it.increment(ec)) {
                    mAnswered();
                    std::string sName = it->path().filename().string();
                    long lOwner = mlTemporary_Owner(sName);
                    std::error_code ec_type;
                    // This process's saves to the folder run one after another where this runs, so none
                    // is in flight now: a name with its own number was left by an earlier run that had
                    // the same number, or by a save an old mount of the folder still holds, whose rename
                    // then finds nothing to put in place.
                    if (lOwner == 0 || (!bHeld && lOwner != ::getpid() && mbProcess_Running(lOwner)) ||
                        !it->is_regular_file(ec_type))
                        continue;
                    std::error_code ec_remove;
                    if (std::filesystem::remove(it->path(), ec_remove))
                        removed->push_back(sName);
                }
            },
            error))
        return {};
    std::sort(removed->begin(), removed->end());
    return *removed;
}

namespace {

FolderFileWatcher& mFolder_File_Watcher() {
    static FolderFileWatcher w;
    return w;
}

} // namespace

FolderFileWatcher gSet_Folder_File_Watcher(FolderFileWatcher watcher) {
    return std::exchange(mFolder_File_Watcher(), std::move(watcher));
}

void gLook_and_Read_Here(FolderFile& file) {
    file.sRefused = gsNot_Regular_File_Here(file.sPath);
    if (!file.sRefused.empty())
        return;
    file.bLooked = true;
    file.iLook_Error = giLook_For_File_Here(file.sPath);
    if (file.iLook_Error == 0)
        file.bRead = gbRead_File_Here(file.sPath, file.data, file.error);
}

bool gbRead_Folder_Files(const std::string& sFolder, const FolderFileWanted& fWanted,
                         const FolderFileLast& fLast, FolderFiles& found, EngineError& error) {
    found = {};
    auto answer = std::make_shared<FolderFiles>();
    if (!gbAsk_Data_Folder(
            sFolder,
            [answer, sFolder, fWanted, fLast, fAnswered = gData_Folder_Room().fCall_Answered,
             fWatcher = mFolder_File_Watcher()] {
                std::vector<std::string> paths;
                std::error_code& ec = answer->listing;
                // Each read of the folder's entries is a call of its own, told as answered.
                for (std::filesystem::directory_iterator it(sFolder, ec), end; !ec && it != end;
                     it.increment(ec)) {
                    if (fAnswered)
                        fAnswered();
                    // Whatever bears a wanted name is looked at, a link, a FIFO or a device too (it
                    // is refused unopened); a folder is no file.
                    std::error_code ec_type;
                    if (it->symlink_status(ec_type).type() != std::filesystem::file_type::directory &&
                        fWanted(it->path().filename().string()))
                        paths.push_back(it->path().string());
                }
                if (ec)
                    return;
                // Name order, so that neither the reads nor the list depend on the file system's order.
                std::sort(paths.begin(), paths.end());
                for (const std::string& sPath : paths) {
                    if (fWatcher)
                        fWatcher(sPath);
                    FolderFile& file = answer->files.emplace_back();
                    file.sPath = sPath;
                    gLook_and_Read_Here(file);
                    if (fLast && fLast(file))
                        return;
                }
            },
            error))
        return false;
    found = std::move(*answer);
    return true;
}

} // namespace ty
