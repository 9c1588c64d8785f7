#include "platform/mounted_volumes.h"

#include <QFile>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/statvfs.h>
#include <utility>
#include <vector>

#include "platform/descriptor_paths.h"
#include "platform/file_system_questions.h"

namespace ty {

namespace {

struct Volume {
    std::string sId;
    std::string sRoot;
    std::string sType;
};

// Each line of /proc/self/mountinfo: "36 35 98:0 /root /mount/point options... - type source ...".
std::vector<Volume> mVolumes_Listed() {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    std::vector<Volume> volumes;
    if (!table.open(QIODevice::ReadOnly))
        return volumes;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype iDash = fields.indexOf("-");
        if (fields.size() < 5 || iDash < 5 || iDash + 1 >= fields.size())
            continue;
        volumes.push_back({fields[0].toStdString(), gsMount_Table_Field(fields[4].toStdString()),
                           fields[iDash + 1].toStdString()});
    }
    return volumes;
}

bool mbAt_or_Under(const std::string& sPath, const std::string& sFolder) {
    return sPath == sFolder ||
           (sPath.size() > sFolder.size() && sPath.starts_with(sFolder) && sPath[sFolder.size()] == '/');
}

// The kernel's own mounts and those that live in memory only, which no one chooses folders from.
bool mbPseudo(const Volume& v) {
    for (const char* sFolder : {"/dev", "/proc", "/sys", "/var/run", "/var/lock"})
        if (mbAt_or_Under(v.sRoot, sFolder))
            return true;
    return v.sType == "rootfs";
}

} // namespace

QStringList gsMounted_Volume_Roots() {
    std::vector<Volume> volumes = mVolumes_Listed();
    std::erase_if(volumes, mbPseudo);
    std::vector<std::shared_ptr<bool>> holds_space;
    std::vector<std::pair<std::string, std::function<void()>>> questions;
    for (const Volume& v : volumes) {
        auto bHolds = std::make_shared<bool>(false);
        holds_space.push_back(bHolds);
        questions.push_back(
            {(gbLocal_File_System(v.sType) ? "disk " : "share ") + v.sId, [bHolds, sRoot = v.sRoot] {
                 struct statvfs st {};
                 *bHolds = ::statvfs(sRoot.c_str(), &st) == 0 && st.f_blocks > 0;
             }});
    }
    const std::vector<bool> answered = gAsk_File_Systems(questions);
    QStringList roots{QStringLiteral("/")};
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const QString sRoot = QFile::decodeName(QByteArray::fromStdString(volumes[i].sRoot));
        if (answered[i] && *holds_space[i] && !roots.contains(sRoot))
            roots.push_back(sRoot);
    }
    roots.sort();
    return roots;
}

QString gsVolume_Root_of(const QStringList& roots, const QString& sPath) {
    QString sBest = QStringLiteral("/");
    for (const QString& sRoot : roots)
        if ((sPath == sRoot || sPath.startsWith(sRoot.endsWith('/') ? sRoot : sRoot + '/')) &&
            sRoot.size() > sBest.size())
            sBest = sRoot;
    return sBest;
}

} // namespace ty
