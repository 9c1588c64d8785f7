/*
 * Turns the system error that made the folder search pass over TYFOLDER into a box the operator
 * can act on. A helper maps the error number to two phrases, the reason and the remedy, and the
 * public function fits them into one message with the data folder in use.
 */
#include "shell/folder_passed_over.h"

#include <QString>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "platform/message_box.h"
#include "shell/station_settings.h"

namespace ty {

namespace {

// Why the folder failed the test, and what makes it usable.
void mWhy(int iError, std::string& sWhy, std::string& sWhat_Now) {
    // Both phrases are fragments: the reason lands after "cannot be used:" and the remedy between
    // "To use it," and "and start the program again", so a new case must fit there and carry no
    // full stop.
    switch (iError) {
    case EINVAL:
        // This case returns instead of breaking, so no system text follows a blank name.
        sWhy = "it is blank";
        sWhat_Now = "set TYFOLDER to a folder that exists";
        return;
    case ENOENT:
        sWhy = "it does not exist";
        sWhat_Now = "make sure it exists (a disk that is not mounted leaves it missing)";
        break;
    case ENOTDIR:
        sWhy = "it is not a folder";
        sWhat_Now = "set TYFOLDER to a folder that exists";
        break;
    case EROFS:
        sWhy = "it is on a read-only file system";
        sWhat_Now = "make its disk writable again (a disk error can leave it remounted read-only)";
        break;
    case ENOSPC:
        sWhy = "its disk has no free space or no free inodes";
        sWhat_Now = "make room on its disk";
        break;
    case EDQUOT:
        sWhy = "this user's disk quota there is used up";
        sWhat_Now = "make room in the quota";
        break;
    case EACCES:
    case EPERM:
        sWhy = "this user may not write in it";
        sWhat_Now = "let this user write in it";
        break;
    default:
        sWhy = "no file can be made in it";
        sWhat_Now = "check the folder and its disk";
        break;
    }
    // The system's own wording goes in brackets behind the reason, which tells apart errors that
    // share a case, such as EACCES and EPERM.
    sWhy += " (" + std::string(std::strerror(iError)) + ")";
}

} // namespace

void gTell_TYFOLDER_Passed_Over() {
    if (gsTYFOLDER_Passed_Over.empty())
        return;
    std::string sWhy, sWhat_Now;
    mWhy(giTYFOLDER_Error, sWhy, sWhat_Now);
    const std::string sInstead =
        gsData_Folder.empty()
            ? "No other folder could be used either: the program runs without a data folder."
            : "The program uses the data folder " + gsData_Folder +
                  " instead, with the settings and session files found there; nothing in the folder "
                  "TYFOLDER names is read or saved.";
    gMsgBox(MsgBoxKind::Warning, "TYFOLDER Not Used",
            QString::fromStdString("The folder " + gsTYFOLDER_Passed_Over +
                                   " that TYFOLDER names cannot be used: " + sWhy + ".\n\n" + sInstead +
                                   "\n\nTo use it, " + sWhat_Now + " and start the program again."));
}

} // namespace ty
