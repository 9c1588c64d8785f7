#include "platform/descriptor_paths.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace ty {

namespace {

constexpr std::string_view kThrough_Descriptor = "/proc/self/fd/";
// What the kernel adds to the path of a file no longer linked anywhere.
constexpr std::string_view kDeleted = " (deleted)";

bool mbDigit(char c) {
    return c >= '0' && c <= '9';
}

// Never destroyed: folders are let go, and named, by the exit's own handlers too.
std::map<int, std::string>& mTaken_At() {
    static auto* paths = new std::map<int, std::string>;
    return *paths;
}

// A small file of the kernel's (/proc), whole; "" when it cannot be read.
std::string msRead_Proc(const std::string& sPath) {
    const int fd = ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string sBytes;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sBytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return sBytes;
}

// The mount the descriptor's file is on is no longer in this process's table of mounts: it was
// detached (a disk pulled and unmounted lazily, "umount -l"). What is written through it then
// lands where no one can find it. Where /proc cannot tell, it is not taken for detached.
bool mbDetached(int iFd) {
    const std::string sInfo = msRead_Proc("/proc/self/fdinfo/" + std::to_string(iFd));
    const std::size_t iAt = sInfo.find("mnt_id:");
    if (iAt == std::string::npos)
        return false;
    std::size_t i = iAt + 7;
    while (i < sInfo.size() && (sInfo[i] == ' ' || sInfo[i] == '\t'))
        ++i;
    const std::size_t iDigits = i;
    while (i < sInfo.size() && mbDigit(sInfo[i]))
        ++i;
    if (i == iDigits)
        return false;
    const std::string sMount = sInfo.substr(iDigits, i - iDigits) + " ";
    const std::string sMounts = msRead_Proc("/proc/self/mountinfo");
    if (sMounts.empty())
        return false;
    for (std::size_t iLine = 0; iLine < sMounts.size();) {
        if (sMounts.compare(iLine, sMount.size(), sMount) == 0)
            return false;
        const std::size_t iEnd = sMounts.find('\n', iLine);
        iLine = iEnd == std::string::npos ? sMounts.size() : iEnd + 1;
    }
    return true;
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
    if (mbDetached(iFd)) {
        place.reach = Reach::Detached;
        if (const auto it = mTaken_At().find(iFd); it != mTaken_At().end())
            place.sPath = it->second;
        return place;
    }
    // The suffix alone could be part of a name: only a file without a link left was removed.
    const bool bMarked_Deleted = place.sPath.size() > kDeleted.size() && place.sPath.ends_with(kDeleted);
    if (!bAsk_File_System && !bMarked_Deleted)
        return place;
    struct stat st {};
    if (::fstat(iFd, &st) != 0) {
        place.reach = Reach::Not_Answering;
        place.iError = errno;
    } else if (st.st_nlink == 0) {
        place.reach = Reach::Removed;
        if (bMarked_Deleted)
            place.sPath.resize(place.sPath.size() - kDeleted.size());
    }
    return place;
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
    if (sPath.empty())
        mTaken_At().erase(iFd);
    else
        mTaken_At()[iFd] = sPath;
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
