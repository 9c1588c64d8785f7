/*
 * Puts serial port probing and folder choosing behind plain std::string calls, converting to and
 * from Qt's strings in the local 8-bit encoding. The two flag folder routines share gsFlag_Folder
 * and leave it either empty or ended by "/".
 */
#include "shell/shared_utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "data_folder/folder_test.h"
#include "engine/error_report.h"
#include "platform/file_system_questions.h"
#include "platform/folder_dialog.h"
#include "platform/serial_probe.h"
#include "shell/flag_folder.h"

namespace ty {

bool gbCOMAvailable(const std::string& sPort_Name) {
    try {
        // A probe that throws is reported and counts as a port that is not available.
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
    // An empty folder stays empty: adding "/" to it would name the root of the file system.
    if (!sFolder.empty() && sFolder.back() != '/')
        sFolder += '/';
    gsFlag_Folder = sFolder;
}

void gSet_Default_Flag_Folder() {
    try {
        gsFlag_Folder = QCoreApplication::applicationDirPath().toLocal8Bit().toStdString() + "/flags";
        // Each candidate is tested without its closing slash, which is added below once one has
        // passed.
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
