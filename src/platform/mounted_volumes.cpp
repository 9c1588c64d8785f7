/*
 * Turns the mount table into a sorted list of browsable roots, and finds which root holds a path.
 * System mounts are dropped first, so no question is spent on them; the rest are asked together
 * under one deadline. Volumes, flags and answers share one index, so their order must stay the
 * same.
 */
#include "platform/mounted_volumes.h"

#include <QFile>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <sys/statvfs.h>
#include <utility>
#include <vector>

#include "platform/descriptor_paths.h"
#include "platform/file_system_questions.h"

namespace ty {

namespace {

// Compares whole path components: "/dev" takes in "/dev/shm" but not "/devices". The size test
// keeps the index inside sPath.
bool mbAt_or_Under(const std::string& sPath, const std::string& sFolder) {
    return sPath == sFolder ||
           (sPath.size() > sFolder.size() && sPath.starts_with(sFolder) && sPath[sFolder.size()] == '/');
}

// The kernel's own mounts and those that live in memory only, which no one chooses folders from.
bool mbPseudo(const MountListed& v) {
    for (const char* sFolder : {"/dev", "/proc", "/sys", "/var/run", "/var/lock"})
        if (mbAt_or_Under(v.sMount_Point, sFolder))
            return true;
    return v.sType == "rootfs";
}

} // namespace

QStringList gsMounted_Volume_Roots() {
    std::vector<MountListed> volumes = gMounts_Listed();
    std::erase_if(volumes, mbPseudo);
    std::vector<std::shared_ptr<bool>> holds_space;
    std::vector<FileSystemQuestion> questions;
    for (const MountListed& v : volumes) {
        // Question and list share the flag, so a statvfs that returns after this function has
        // given up still writes to live memory.
        auto bHolds = std::make_shared<bool>(false);
        holds_space.push_back(bHolds);
        questions.push_back({gsFile_System_Named(v), [bHolds, sRoot = v.sMount_Point] {
                                 struct statvfs st {};
                                 *bHolds = ::statvfs(sRoot.c_str(), &st) == 0 && st.f_blocks > 0;
                             }});
    }
    // Half the patience: the list comes up while the operator waits, and a volume that answers at
    // all answers a statvfs in far less.
    const std::vector<Asked> answered =
        gAsk_File_Systems(std::move(questions), {FileSystemClock::now() + kFile_System_Patience / 2});
    QStringList roots{QStringLiteral("/")};
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const QString sRoot = QFile::decodeName(QByteArray::fromStdString(volumes[i].sMount_Point));
        // The answer is tested first: the flag of a volume that was late may still be written by
        // its thread.
        if (answered[i] == Asked::Answered && *holds_space[i] && !roots.contains(sRoot))
            roots.push_back(sRoot);
    }
    roots.sort();
    return roots;
}

QString gsVolume_Root_of(const QStringList& roots, const QString& sPath) {
    QString sBest = QStringLiteral("/");
    // The added slash keeps "/media/a" from claiming "/media/ab/x"; "/" already ends in one.
    for (const QString& sRoot : roots)
        if ((sPath == sRoot || sPath.startsWith(sRoot.endsWith('/') ? sRoot : sRoot + '/')) &&
            sRoot.size() > sBest.size())
            sBest = sRoot;
    return sBest;
}

} // namespace ty
