#include "platform/descriptor_paths.h"

#include <QFile>
#include <cerrno>
#include <climits>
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

// Where descriptor iFd's file is now; empty when that cannot be told.
std::string msWhere(int iFd) {
    const std::string sLink = std::string(kThrough_Descriptor) + std::to_string(iFd);
    char sTarget[PATH_MAX + 1];
    const ssize_t n = ::readlink(sLink.c_str(), sTarget, PATH_MAX);
    if (n <= 0 || sTarget[0] != '/')
        return {};
    std::string sWhere(sTarget, static_cast<std::size_t>(n));
    // The suffix alone could be part of a name: only a file without a link left was removed.
    struct stat st {};
    if (sWhere.size() > kDeleted.size() && sWhere.ends_with(kDeleted) && ::fstat(iFd, &st) == 0 &&
        st.st_nlink == 0)
        sWhere.replace(sWhere.size() - kDeleted.size(), kDeleted.size(), " (removed)");
    return sWhere;
}

} // namespace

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
                ? msWhere(iFd)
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
        const std::string sWhere = bNumber ? msWhere(iFd) : std::string();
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
