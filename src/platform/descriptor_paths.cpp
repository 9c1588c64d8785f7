#include "platform/descriptor_paths.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/file_system_questions.h"
#include "platform/share_wait.h"

namespace ty {

namespace {

constexpr std::string_view kThrough_Descriptor = "/proc/self/fd/";
// What the kernel adds to the path of a file no longer linked anywhere, or whose file system no
// longer vouches for its name (one that fails).
constexpr std::string_view kDeleted = " (deleted)";

bool mbDigit(char c) {
    return c >= '0' && c <= '9';
}

// A folder as it was when it was taken.
struct TakenAt {
    std::string sPath;
    int iMount = -1;          // the id of the mount it is on; -1 not known (no /proc)
    bool bListed = false;     // that mount was in the mount table then
    std::string sFile_System; // its name for the questions asked of it (gsFile_System_of)
};

// What follows is kept for the main thread, but a line for standard error may be named from
// another thread (Qt's messages): one at a time. Never destroyed, as the rest.
std::mutex& mMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Never destroyed: folders are let go, and named, by the exit's own handlers too.
std::map<int, TakenAt>& mTaken_At() {
    static auto* taken = new std::map<int, TakenAt>;
    return *taken;
}

unsigned& miTakings() {
    static unsigned n = 0;
    return n;
}

// The number that starts sText; -1 when none does, or when it is not followed by cEnd.
int miNumber_At(std::string_view sText, char cEnd) {
    int i = -1;
    const auto [pEnd, ec] = std::from_chars(sText.data(), sText.data() + sText.size(), i);
    if (ec != std::errc() || pEnd == sText.data() + sText.size() || *pEnd != cEnd || i < 0)
        return -1;
    return i;
}

// The mounts a mount table lists, in its order: each line's first number, whole (mount 35 is not
// listed by a line of mount 350), and its fifth field, the mount point.
std::vector<MountListed> mMounts_Listed(std::string_view sTable) {
    std::vector<MountListed> listed;
    for (std::size_t iLine = 0; iLine < sTable.size();) {
        const std::size_t iEnd = std::min(sTable.find('\n', iLine), sTable.size());
        const std::string_view sLine = sTable.substr(iLine, iEnd - iLine);
        iLine = iEnd + 1;
        const int iMount = miNumber_At(sLine, ' ');
        if (iMount < 0)
            continue;
        // Past the id, the parent's id, the device and the root.
        std::size_t iField = 0;
        for (int iSpace = 0; iSpace < 4 && iField != std::string_view::npos; ++iSpace)
            iField = sLine.find(' ', iSpace == 0 ? 0 : iField + 1);
        std::string sMount_Point;
        if (iField != std::string_view::npos) {
            const std::size_t iField_End = std::min(sLine.find(' ', iField + 1), sLine.size());
            sMount_Point = gsMount_Table_Field(sLine.substr(iField + 1, iField_End - iField - 1));
        }
        // The type follows the optional fields, past " - ".
        std::string sType;
        if (const std::size_t iDash = sLine.find(" - "); iDash != std::string_view::npos) {
            const std::size_t iType = iDash + 3;
            sType = std::string(sLine.substr(iType, std::min(sLine.find(' ', iType), sLine.size()) - iType));
        }
        listed.push_back({iMount, std::move(sMount_Point), std::move(sType)});
    }
    return listed;
}

// The whole file (a table of the kernel's) from the descriptor's start; "" when it cannot be read.
std::string msRead_Table(int fdTable) {
    if (::lseek(fdTable, 0, SEEK_SET) != 0)
        return {};
    std::string sTable;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fdTable, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            return sTable;
        sTable.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

// A small file of the kernel's (/proc), whole; "" when it cannot be read.
std::string msRead_Proc(const std::string& sPath) {
    const int fd = ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string sBytes = msRead_Table(fd);
    ::close(fd);
    return sBytes;
}

// The id of the mount descriptor iFd's file is on; -1 when /proc cannot tell.
int miMount_of(int iFd) {
    const std::string sInfo = msRead_Proc("/proc/self/fdinfo/" + std::to_string(iFd));
    const std::size_t iAt = sInfo.find("mnt_id:");
    if (iAt == std::string::npos)
        return -1;
    std::size_t i = iAt + 7;
    while (i < sInfo.size() && (sInfo[i] == ' ' || sInfo[i] == '\t'))
        ++i;
    return miNumber_At(std::string_view(sInfo).substr(i), '\n');
}

// This process's mount table, kept from one change of it to the next. The kernel marks an open
// descriptor of it at each change of the mount namespace's table; a poll reports the mark once and
// clears it.
struct MountTable {
    pid_t iPid = 0; // the process that opened fdTable: a child forked since may have a namespace of its own
    int fdTable = -1;
    bool bCurrent = false;           // listed holds the table as it is since the last mark
    std::vector<int> listed;         // the ids, sorted
    std::vector<MountListed> mounts; // in the table's order
    unsigned iReads = 0;
    Mount_Table_Read pRead = msRead_Table;
};

// Never destroyed, as mTaken_At.
MountTable& mTable() {
    static auto* table = new MountTable;
    return *table;
}

enum class Mark { None, Changed, Closed };

Mark mMark(int fdTable) {
    pollfd p{fdTable, POLLPRI, 0};
    int n = 0;
    while ((n = ::poll(&p, 1, 0)) < 0 && errno == EINTR) {
    }
    if (n == 0)
        return Mark::None;
    if (n > 0 && (p.revents & POLLNVAL) != 0)
        return Mark::Closed;
    return n < 0 || (p.revents & (POLLPRI | POLLERR)) != 0 ? Mark::Changed : Mark::None;
}

// The mount table brought up to date: read again only when it changed since it was read; false
// when it cannot be read (no /proc). Under mMutex, as what follows.
bool mbTable_Now() {
    MountTable& t = mTable();
    if (const pid_t iPid = ::getpid(); t.iPid != iPid) {
        if (t.fdTable >= 0 && t.iPid != 0)
            ::close(t.fdTable); // the parent's, inherited by the fork
        t.fdTable = -1;
        t.iPid = iPid;
    }
    if (t.fdTable >= 0 && t.bCurrent) {
        const Mark mark = mMark(t.fdTable);
        if (mark == Mark::None)
            return true;
        if (mark == Mark::Closed)
            t.fdTable = -1;
    }
    if (t.fdTable < 0) {
        t.bCurrent = false;
        t.fdTable = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        if (t.fdTable < 0)
            return false;
    }
    // A table changed again while it was read is read again; one that keeps changing is read again
    // at the next look as well.
    for (int iTry = 0;; ++iTry) {
        const std::string sTable = t.pRead(t.fdTable);
        if (sTable.empty()) {
            t.bCurrent = false;
            return false;
        }
        t.mounts = mMounts_Listed(sTable);
        t.listed.clear();
        for (const MountListed& m : t.mounts)
            t.listed.push_back(m.iId);
        std::sort(t.listed.begin(), t.listed.end());
        t.bCurrent = true;
        ++t.iReads;
        if (mMark(t.fdTable) == Mark::None)
            return true;
        if (iTry == 2) {
            t.bCurrent = false;
            return true;
        }
    }
}

// The name a mount's file system goes by for the questions asked of it: "disk <id>" for a file
// system of this computer's own disks, "share <id>" for any other (under mMutex, the table now).
std::string msFile_System_Named(int iMount) {
    for (const MountListed& m : mTable().mounts)
        if (m.iId == iMount)
            return gsFile_System_Named(m);
    return "share " + std::to_string(iMount);
}

bool mbListed(int iMount) {
    const std::vector<int>& listed = mTable().listed;
    return std::binary_search(listed.begin(), listed.end(), iMount);
}

// The mount a taken folder is on was listed when the folder was taken and is no longer: it was
// detached (a disk pulled and unmounted lazily, "umount -l"). What is written through it then
// lands where no one can find it. Where /proc cannot tell, it is not taken for detached.
bool mbDetached(const TakenAt* pTaken) {
    return pTaken && pTaken->bListed && mbTable_Now() && !mbListed(pTaken->iMount);
}

// Whether the path still leads to the file st describes; false when its file system does not answer.
bool mbStill_At(const std::string& sPath, const struct stat& st) {
    auto there = std::make_shared<std::optional<struct stat>>();
    if (!gbAsk_And_Wait(gsFile_System_at(sPath), [there, sPath] {
            struct stat at {};
            if (::lstat(sPath.c_str(), &at) == 0)
                *there = at;
        }))
        return false;
    return there->has_value() && (*there)->st_dev == st.st_dev && (*there)->st_ino == st.st_ino;
}

// The attributes of the file open at iFd, asked of its file system within the patience: its error
// (ETIMEDOUT when it did not answer in time, or was not asked), or 0 and st filled.
int miStat_Bounded(int iFd, struct stat& st) {
    struct Answer {
        int iError = ETIMEDOUT;
        struct stat st {};
    };
    auto answer = std::make_shared<Answer>();
    if (!gbAsk_And_Wait(gsFile_System_of(iFd),
                        [answer, iFd] { answer->iError = ::fstat(iFd, &answer->st) == 0 ? 0 : errno; }))
        return ETIMEDOUT;
    st = answer->st;
    return answer->iError;
}

// Mount point sMount_Point lies at sPath or above it.
bool mbOver(const std::string& sMount_Point, std::string_view sPath) {
    if (sMount_Point.empty() || !sPath.starts_with(sMount_Point))
        return false;
    return sPath.size() == sMount_Point.size() || sMount_Point.back() == '/' ||
           sPath[sMount_Point.size()] == '/';
}

} // namespace

DescriptorPlace gDescriptor_Place(int iFd, bool bAsk_File_System) {
    DescriptorPlace place;
    const std::string sLink = std::string(kThrough_Descriptor) + std::to_string(iFd);
    char sTarget[PATH_MAX + 1];
    const ssize_t n = ::readlink(sLink.c_str(), sTarget, PATH_MAX);
    if (n <= 0 || sTarget[0] != '/')
        return place;
    place.sPath.assign(sTarget, static_cast<std::size_t>(n));
    std::optional<TakenAt> taken;
    {
        std::lock_guard lock(mMutex());
        if (const auto it = mTaken_At().find(iFd); it != mTaken_At().end())
            taken = it->second;
        if (mbDetached(taken ? &*taken : nullptr)) {
            place.reach = Reach::Detached;
            place.sPath = taken->sPath;
            return place;
        }
    }
    // The suffix alone could be part of a name: only a file without a link left was removed.
    const bool bMarked_Deleted = place.sPath.size() > kDeleted.size() && place.sPath.ends_with(kDeleted);
    if (!bAsk_File_System && !bMarked_Deleted)
        return place;
    struct stat st {};
    // A share is not asked for a name alone: its answer may be long in coming. Only the file system
    // asked on purpose, or a disk of the computer's own (its thread asked, waited for a while at
    // most), tells removed from failing.
    const std::string sFile_System = gsFile_System_of(iFd);
    const int iStat = bAsk_File_System || gbAsked_Here() || sFile_System.starts_with("disk ")
                          ? miStat_Bounded(iFd, st)
                          : ETIMEDOUT;
    if (iStat != 0) {
        place.reach = Reach::Not_Answering;
        place.iError = iStat;
    } else if (st.st_nlink == 0) {
        place.reach = Reach::Removed;
    } else if (bMarked_Deleted && mbStill_At(place.sPath, st)) {
        return place; // the kernel's suffix is the name's own end
    }
    if (!bMarked_Deleted)
        return place;
    // A removed one is named by its last path. One marked though not removed, the kernel no
    // longer vouches for its name (a file system that fails): it is named as it was taken, or as
    // the kernel last knew it.
    if (place.reach != Reach::Removed && taken)
        place.sPath = taken->sPath;
    else
        place.sPath.resize(place.sPath.size() - kDeleted.size());
    return place;
}

bool gbDescriptor_Detached(int iFd) {
    std::lock_guard lock(mMutex());
    const auto it = mTaken_At().find(iFd);
    return it != mTaken_At().end() && mbDetached(&it->second);
}

std::string gsShown(const DescriptorPlace& place) {
    if (place.sPath.empty())
        return {};
    switch (place.reach) {
    case Reach::Removed:
        return place.sPath + " (removed)";
    case Reach::Detached:
        return place.sPath + " (the disk or share holding it is no longer mounted)";
    case Reach::Reachable:
    case Reach::Not_Answering:
        break;
    }
    return place.sPath;
}

void gName_Taken_At(int iFd, const std::string& sPath) {
    TakenAt taken{sPath, sPath.empty() ? -1 : miMount_of(iFd), false, {}};
    std::lock_guard lock(mMutex());
    ++miTakings();
    if (sPath.empty()) {
        mTaken_At().erase(iFd);
        return;
    }
    taken.bListed = taken.iMount >= 0 && mbTable_Now() && mbListed(taken.iMount);
    taken.sFile_System =
        taken.iMount < 0 ? "descriptor " + std::to_string(iFd) : msFile_System_Named(taken.iMount);
    mTaken_At()[iFd] = std::move(taken);
}

std::string gsMount_Table_Field(std::string_view sField) {
    std::string s;
    s.reserve(sField.size());
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    for (std::size_t i = 0; i < sField.size(); ++i) {
        if (sField[i] == '\\' && sField.size() - i > 3 && octal(sField[i + 1]) && octal(sField[i + 2]) &&
            octal(sField[i + 3])) {
            s.push_back(static_cast<char>((sField[i + 1] - '0') * 64 + (sField[i + 2] - '0') * 8 +
                                          (sField[i + 3] - '0')));
            i += 3;
        } else {
            s.push_back(sField[i]);
        }
    }
    return s;
}

std::vector<MountListed> gMounts_Listed() {
    std::lock_guard lock(mMutex());
    if (!mbTable_Now())
        return {};
    return mTable().mounts;
}

std::vector<int> gMounts_Over(std::string_view sPath) {
    std::vector<int> over;
    std::lock_guard lock(mMutex());
    if (!mbTable_Now())
        return over;
    for (const MountListed& m : mTable().mounts)
        if (mbOver(m.sMount_Point, sPath))
            over.push_back(m.iId);
    return over;
}

std::string gsFile_System_at(std::string_view sPath) {
    // A path through a descriptor leads into the file open there.
    if (sPath.starts_with(kThrough_Descriptor)) {
        const std::string_view sRest = sPath.substr(kThrough_Descriptor.size());
        int iFd = -1;
        const auto [pEnd, ec] = std::from_chars(sRest.data(), sRest.data() + sRest.size(), iFd);
        if (ec == std::errc() && iFd >= 0 && (pEnd == sRest.data() + sRest.size() || *pEnd == '/'))
            return gsFile_System_of(iFd);
    }
    std::lock_guard lock(mMutex());
    if (!mbTable_Now())
        return "path " + std::string(sPath);
    // Links are followed as far as they lie on the computer's own disks, which answer a readlink
    // from memory: a link into a share leads to the share. What lies on a share is that share's.
    std::string sTo_Do(sPath), sDone;
    const MountListed* pInto = nullptr;
    for (int iLinks = 0; !sTo_Do.empty();) {
        const std::size_t iStart = sTo_Do.find_first_not_of('/');
        if (iStart == std::string::npos)
            break;
        const std::size_t iEnd = sTo_Do.find('/', iStart);
        const std::string sName = sTo_Do.substr(iStart, iEnd - iStart);
        sTo_Do.erase(0, iEnd == std::string::npos ? sTo_Do.size() : iEnd);
        if (sName == ".")
            continue;
        if (sName == "..") {
            sDone.erase(std::min(sDone.size(), sDone.rfind('/') == std::string::npos ? 0 : sDone.rfind('/')));
            continue;
        }
        const std::string sNext = sDone + "/" + sName;
        pInto = nullptr;
        for (const MountListed& m : mTable().mounts)
            if (mbOver(m.sMount_Point, sNext))
                pInto = &m;
        if (!pInto || !gbLocal_File_System(pInto->sType) || iLinks >= 40) {
            sDone = sNext;
            break;
        }
        char sTarget[PATH_MAX];
        const ssize_t n = ::readlink(sNext.c_str(), sTarget, sizeof sTarget);
        if (n <= 0) {
            sDone = sNext;
            continue;
        }
        ++iLinks;
        const std::string sLink(sTarget, static_cast<std::size_t>(n));
        sTo_Do = sLink + "/" + sTo_Do;
        if (sLink.front() == '/')
            sDone.clear();
    }
    if (sDone.empty())
        sDone = "/";
    pInto = nullptr;
    for (const MountListed& m : mTable().mounts)
        if (mbOver(m.sMount_Point, sDone))
            pInto = &m;
    return pInto ? gsFile_System_Named(*pInto) : "path " + std::string(sPath);
}

std::string gsFile_System_Named(const MountListed& mount) {
    return (gbLocal_File_System(mount.sType) ? "disk " : "share ") + std::to_string(mount.iId);
}

std::string gsFile_System_of(int iFd) {
    {
        std::lock_guard lock(mMutex());
        if (const auto it = mTaken_At().find(iFd); it != mTaken_At().end())
            return it->second.sFile_System;
    }
    const int iMount = miMount_of(iFd);
    if (iMount < 0)
        return "descriptor " + std::to_string(iFd);
    std::lock_guard lock(mMutex());
    mbTable_Now();
    return msFile_System_Named(iMount);
}

bool gbLocal_File_System(std::string_view sType) {
    // Kept by the kernel for a disk of this computer's: none waits on a server or on a program.
    static constexpr std::string_view kLocal[] = {
        "ext2",   "ext3",     "ext4",     "xfs",     "btrfs",   "vfat",     "msdos", "exfat", "ntfs3",
        "f2fs",   "jfs",      "hfs",      "hfsplus", "udf",     "iso9660",  "tmpfs", "ramfs", "squashfs",
        "nilfs2", "reiserfs", "bcachefs", "erofs",   "overlay", "devtmpfs", "proc",  "sysfs"};
    return std::find(std::begin(kLocal), std::end(kLocal), sType) != std::end(kLocal);
}

unsigned giPlaces_Changed() {
    std::lock_guard lock(mMutex());
    mbTable_Now();
    return mTable().iReads + miTakings();
}

Mount_Table_Read gSet_Mount_Table_Read(Mount_Table_Read pRead) {
    std::lock_guard lock(mMutex());
    MountTable& t = mTable();
    const Mount_Table_Read pBefore = t.pRead;
    t.pRead = pRead ? pRead : msRead_Table;
    t.bCurrent = false;
    return pBefore;
}

std::string gsWhere_Now(std::string_view sText) {
    std::string sShown;
    std::size_t iFrom = 0;
    for (std::size_t iAt; (iAt = sText.find(kThrough_Descriptor, iFrom)) != std::string_view::npos;) {
        std::size_t iEnd = iAt + kThrough_Descriptor.size();
        int iFd = 0;
        while (iEnd < sText.size() && mbDigit(sText[iEnd]) && iFd < INT_MAX / 10 - 1)
            iFd = iFd * 10 + (sText[iEnd++] - '0');
        const std::string sWhere =
            iEnd > iAt + kThrough_Descriptor.size() && (iEnd == sText.size() || !mbDigit(sText[iEnd]))
                ? gsShown(gDescriptor_Place(iFd))
                : std::string();
        sShown.append(sText.substr(iFrom, iAt - iFrom));
        sShown.append(sWhere.empty() ? sText.substr(iAt, iEnd - iAt) : std::string_view(sWhere));
        iFrom = iEnd;
    }
    sShown.append(sText.substr(iFrom));
    return sShown;
}

std::string gsDescriptor_Links(std::string_view sText) {
    std::string sLinks;
    for (std::size_t iAt = 0; (iAt = sText.find(kThrough_Descriptor, iAt)) != std::string_view::npos;) {
        std::size_t iEnd = iAt + kThrough_Descriptor.size();
        while (iEnd < sText.size() && mbDigit(sText[iEnd]))
            ++iEnd;
        char sLink[PATH_MAX];
        const ssize_t n = ::readlink(std::string(sText.substr(iAt, iEnd - iAt)).c_str(), sLink, sizeof sLink);
        sLinks.append(sLink, n > 0 ? static_cast<std::size_t>(n) : 0).push_back('\n');
        iAt = iEnd;
    }
    return sLinks;
}

QString gsWhere_Now(const QString& sText) {
    const QLatin1StringView through(kThrough_Descriptor.data(),
                                    static_cast<qsizetype>(kThrough_Descriptor.size()));
    if (!sText.contains(through))
        return sText;
    QString sShown;
    qsizetype iFrom = 0;
    for (qsizetype iAt; (iAt = sText.indexOf(through, iFrom)) >= 0;) {
        qsizetype iEnd = iAt + through.size();
        int iFd = 0;
        auto digit = [&](qsizetype i) { return i < sText.size() && mbDigit(sText[i].toLatin1()); };
        while (digit(iEnd) && iFd < INT_MAX / 10 - 1)
            iFd = iFd * 10 + (sText[iEnd++].toLatin1() - '0');
        const bool bNumber = iEnd > iAt + through.size() && !digit(iEnd);
        const std::string sWhere = bNumber ? gsShown(gDescriptor_Place(iFd)) : std::string();
        sShown += QStringView(sText).mid(iFrom, iAt - iFrom);
        if (sWhere.empty())
            sShown += QStringView(sText).mid(iAt, iEnd - iAt);
        else
            sShown += QFile::decodeName(QByteArray::fromStdString(sWhere));
        iFrom = iEnd;
    }
    sShown += QStringView(sText).mid(iFrom);
    return sShown;
}

} // namespace ty
