#include "shell/data_folder_lock.h"

#include <QFileInfo>
#include <QLockFile>
#include <QString>
#include <QSysInfo>
#include <memory>

#include "engine/engine_state.h"
#include "platform/message_box.h"
#include "shell/station_settings.h"

namespace ty {

namespace {

struct HeldFolder {
    std::string sFolder;
    std::unique_ptr<QLockFile> lock;
};

HeldFolder& held() {
    static HeldFolder h;
    return h;
}

bool& mbIn_Use() {
    static bool b = false;
    return b;
}

// Who holds the folder: process lProcess (0: unknown) of sProgram on the computer sHost (empty:
// this one).
std::string msIn_Use_Text(const std::string& sFolder, long long lProcess, const std::string& sProgram,
                          const std::string& sHost) {
    std::string sWho;
    if (lProcess > 0) {
        sWho = "process " + std::to_string(lProcess);
        if (!sProgram.empty())
            sWho += " (" + sProgram + ")";
        sWho += sHost.empty() ? " on this computer" : " on the computer " + sHost;
    } else {
        sWho = "its process could not be read from " + sFolder + "/" + kLock_File_Name;
    }
    return "The data folder " + sFolder + " is in use by another Tally Master program: " + sWho +
           ".\n\nTwo programs on one data folder would overwrite each other's session files, so this one "
           "does not start.\n\nA program may still be running after its windows were closed: if that one "
           "should not be running, end it and start this one again. To run another station on this computer, "
           "give it a data folder of its own: set the environment "
           "variable TYFOLDER to another folder that exists before starting the program, for example "
           "TYFOLDER=/srv/tally2, which keeps its data in /srv/tally2/" +
           kData_Folder_Name + ".";
}

} // namespace

bool gbTake_Data_Folder() {
    mbIn_Use() = false;
    mFind_Admin_Folder();
    const std::string sFolder = gsData_Folder;
    HeldFolder& h = held();
    if (h.lock && h.sFolder == sFolder)
        return true;
    gRelease_Data_Folder();
    if (sFolder.empty())
        return true;

    auto lock = std::make_unique<QLockFile>(QString::fromStdString(sFolder + "/" + kLock_File_Name));
    // A running program holds its lock however long it runs; only a lock whose process is gone
    // is stale, whatever its age.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        h.sFolder = sFolder;
        h.lock = std::move(lock);
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return true;

    mbIn_Use() = true;
    qint64 lProcess = 0;
    QString sHost, sProgram;
    if (!lock->getLockInfo(&lProcess, &sHost, &sProgram))
        lProcess = 0;
    if (sHost == QSysInfo::machineHostName())
        sHost.clear();
    gMsgBox(MsgBoxKind::Critical, "Data Folder in Use",
            QString::fromStdString(msIn_Use_Text(
                sFolder, lProcess, QFileInfo(sProgram).fileName().toStdString(), sHost.toStdString())));
    return false;
}

bool gbData_Folder_In_Use() {
    return mbIn_Use();
}

void gRelease_Data_Folder() {
    HeldFolder& h = held();
    h.lock.reset();
    h.sFolder.clear();
}

} // namespace ty
