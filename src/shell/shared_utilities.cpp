#include "shell/shared_utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/error_report.h"
#include "platform/file_system_questions.h"
#include "platform/folder_dialog.h"
#include "platform/serial_probe.h"
#include "shell/station_settings.h"

namespace ty {

int giFolder_Test_Error(const std::string& sPath) {
    const QString sFolder = QString::fromLocal8Bit(sPath).trimmed();
    if (sFolder.isEmpty())
        return EINVAL;
    const QByteArray folder = QFile::encodeName(sFolder);
    struct stat st {};
    if (gTold(::stat(folder.constData(), &st)) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    QByteArray probe = folder + "/TY_probe_XXXXXX.tmp";
    const int fd = gTold(::mkstemps(probe.data(), 4));
    if (fd < 0)
        return errno;
    gTold(::close(fd));
    return gTold(::unlink(probe.constData())) == 0 ? 0 : errno;
}

bool gbValid_Folder(const std::string& sPath) {
    return giFolder_Test_Error(sPath) == 0;
}

bool gbCOMAvailable(const std::string& sPort_Name) {
    try {
        return gbSerial_Port_Opens(QString::fromLocal8Bit(sPort_Name));
    } catch (const std::exception& e) {
        gReport_Error("Ardex_Subroutines: gbCOMAvailable", 5, e.what());
        return false;
    }
}

std::string gsBrowse_For_Folder(QWidget* owner, const std::string& sInitial_Folder,
                                const std::string& sPrompt) {
    QString sChosen =
        gsChoose_Folder(owner, QString::fromLocal8Bit(sPrompt), QString::fromLocal8Bit(sInitial_Folder));
    if (sChosen.isEmpty())
        return sInitial_Folder;
    return QDir::toNativeSeparators(sChosen).toLocal8Bit().toStdString();
}

void gSet_Flag_Folder() {
    std::string sFolder = gsBrowse_For_Folder(nullptr, gsFlag_Folder, "Select Folder with Flag Images");
    if (!sFolder.empty() && sFolder.back() != '/')
        sFolder += '/';
    gsFlag_Folder = sFolder;
}

void gSet_Default_Flag_Folder() {
    try {
        gsFlag_Folder = QCoreApplication::applicationDirPath().toLocal8Bit().toStdString() + "/flags";
        if (!gbValid_Folder(gsFlag_Folder)) {
            gsFlag_Folder = "/flags";
            if (!gbValid_Folder(gsFlag_Folder))
                gsFlag_Folder.clear();
        }
        if (!gsFlag_Folder.empty() && gsFlag_Folder.back() != '/')
            gsFlag_Folder += '/';
    } catch (const std::exception& e) {
        gReport_Error("General: gSet_Default_Flag_Folder", 5, e.what());
    }
}

void gDebug_Print(const std::string&) {}

} // namespace ty
