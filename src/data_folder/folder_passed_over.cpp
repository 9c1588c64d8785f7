/*
 * Turns the error records the last folder search left in gFolders_Passed_Over and
 * gTYFOLDER_Passed_Over into sentences for the operator. Each record becomes a pair of phrases,
 * why the folder was not used and what makes it usable again, which the public functions build
 * into a message box or a returned text. Where a data folder in use was replaced, a FolderLeft
 * taken through its open descriptor adds where that folder is now and whether a session was left
 * open in it. The records are those of the latest search, so the texts are right only when made
 * after that search and before the next one.
 */
#include "data_folder/folder_passed_over.h"

#include <QString>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "data_folder/data_folder_room.h"
#include "data_folder/data_folder_search.h"
#include "engine/engine_state.h"
#include "engine/session_names.h"
#include "platform/descriptor_paths.h"
#include "platform/file_system_questions.h"
#include "platform/message_box.h"

namespace ty {

namespace {

// Why the folder failed the test, and what makes it usable.
void mWhy_Folder(int iError, std::string& sWhy, std::string& sWhat_Now) {
    // Both phrases are fragments set into longer sentences: sWhy follows a colon and sWhat_Now
    // follows words such as "To use it, ". They therefore have no capital and no full stop, and a
    // new case has to keep to that. ENOSPC, for one, ends as "its disk has no free space or no
    // free inodes (No space left on device)".
    switch (iError) {
    case EINVAL:
        sWhy = "it is blank";
        sWhat_Now = "set TYFOLDER to a folder that exists";
        // Returns instead of breaking, so that the system's words for EINVAL are not added to a
        // reason that is complete without them.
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
    // Added for the default case too, so that an error with no wording of its own, such as EIO, is
    // still told by the system's text.
    sWhy += " (" + std::string(std::strerror(iError)) + ")";
}

// What makes a data folder that cannot be written usable again.
std::string msWhat_Makes_Writable(const std::string& sData_Folder, int iError) {
    // The same errors as in mWhy_Folder, but the advice names the data folder in full: "it" could
    // be taken for the folder that holds it.
    switch (iError) {
    case EROFS:
        return "make the disk of " + sData_Folder +
               " writable again (a disk error can leave it remounted read-only)";
    case ENOSPC:
        return "make room on the disk of " + sData_Folder;
    case EDQUOT:
        return "make room in this user's disk quota";
    case EACCES:
    case EPERM:
        return "let this user write in " + sData_Folder;
    default:
        return "check " + sData_Folder + " and its disk";
    }
}

// Why the data folder in a usable folder could not be made, used or written, with sSubject naming
// it ("its data folder ...", or "it" in a text about that data folder), and what makes it usable.
void mWhy_Data_Folder(const PassedOverFolder& passed, const std::string& sSubject, std::string& sWhy,
                      std::string& sWhat_Now) {
    const std::string& sData_Folder = passed.sData_Folder;
    const int iError = passed.iError;
    // The three flags are tested before the error number, because each calls for its own
    // explanation whatever iError holds. The first two also return before the link is looked at
    // below, so no question is put here to a disk that is gone or does not answer.
    if (passed.bDisk_Gone) {
        sWhy = sSubject +
               " is on a disk or share that is no longer mounted, and no data folder is made at its path "
               "while it is gone: it would be made on this computer's own disk, in the mount point left "
               "empty";
        sWhat_Now =
            "put back the disk or share that holds it, so that the folder is at " + sData_Folder + " again";
        return;
    }
    if (passed.bNot_Answering) {
        sWhy = sSubject + " is on a disk or share that does not answer (it did not answer within a second)";
        sWhat_Now = "make the disk or share that holds it answer again (a share whose server went, a disk "
                    "that stopped answering), so that the folder can be reached at " +
                    sData_Folder;
        return;
    }
    if (passed.bNot_Writable) {
        std::string sReason, sUnused;
        // Only the reason is taken from mWhy_Folder. EACCES on /srv/tally/Ax_TY gives "cannot be
        // written: this user may not write in it (Permission denied)", with the advice "let this
        // user write in /srv/tally/Ax_TY".
        mWhy_Folder(iError, sReason, sUnused);
        sWhy = sSubject + " cannot be written: " + sReason;
        sWhat_Now = msWhat_Makes_Writable(sData_Folder, iError);
        return;
    }
    sWhy = sSubject;
    std::error_code ec;
    // Looks at the link itself, not at what it leads to, so a link whose target is missing still
    // counts as one. With ec given, a failure yields false instead of an exception. The path is
    // asked now, while iError dates from the search.
    const bool bLink = std::filesystem::is_symlink(sData_Folder, ec);
    if (iError == ELOOP) {
        sWhy += " is a link that leads round in a loop of links";
        sWhat_Now = "make " + sData_Folder + " a folder, or a link to one";
    } else if (iError == ENOENT && bLink) {
        // ENOENT on a path that is a link means that the target is missing, not the link. The call
        // sets ec anew; when the link can't be read, "a folder" stands in for the target's name.
        // ENOENT without a link falls through to the last branch.
        const std::filesystem::path target = std::filesystem::read_symlink(sData_Folder, ec);
        sWhy += " is a link to " + (ec ? std::string("a folder") : target.string()) +
                ", which does not exist (a share that is not mounted leaves it so)";
        sWhat_Now =
            "make what the link leads to available (mount the share), or make " + sData_Folder + " a folder";
    } else if (iError == ENOTDIR) {
        sWhy += bLink ? " is a link to something that is not a folder" : " is not a folder";
        sWhat_Now = "move it away, or make it a folder";
    } else if (iError == EACCES || iError == EPERM) {
        sWhy += " cannot be opened or made by this user";
        sWhat_Now = "let this user open it";
    } else {
        sWhy += " cannot be made or used";
        sWhat_Now = "check the folder and its disk";
    }
    sWhy += " (" + std::string(std::strerror(iError)) + ")";
}

void mWhy(const PassedOverFolder& passed, std::string& sWhy, std::string& sWhat_Now) {
    // An empty sData_Folder means that the folder itself failed the folder test, so iError is
    // about that folder and not about a data folder in it.
    if (passed.sData_Folder.empty())
        mWhy_Folder(passed.iError, sWhy, sWhat_Now);
    else
        mWhy_Data_Folder(passed, "its data folder " + passed.sData_Folder, sWhy, sWhat_Now);
}

// The data folder a passed-over folder stands for: the one that could not be made, used or
// written, or the one its folder would have held.
std::string msData_Folder_of(const PassedOverFolder& passed) {
    // Gives each record a data folder path that can be compared with the one left. A record of
    // /srv/tally alone, when that is not a data folder itself, stands for /srv/tally/Ax_TY.
    return passed.sData_Folder.empty() ? gsData_Folder_In(passed.sFolder) : passed.sData_Folder;
}

// Why the data folder a passed-over folder stands for was passed over, told of that data folder.
void mWhy_of_Data_Folder(const PassedOverFolder& passed, std::string& sWhy, std::string& sWhat_Now) {
    // Three cases: the data folder itself failed; the folder searched is the data folder, so its
    // own error is the reason; or the folder holding it failed, which must then be named, since
    // the text around it speaks of the data folder.
    if (!passed.sData_Folder.empty()) {
        mWhy_Data_Folder(passed, "it", sWhy, sWhat_Now);
    } else if (gsData_Folder_In(passed.sFolder) == passed.sFolder) {
        mWhy_Folder(passed.iError, sWhy, sWhat_Now);
    } else {
        std::string sReason;
        mWhy_Folder(passed.iError, sReason, sWhat_Now);
        sWhy = "the folder " + passed.sFolder + " that holds it cannot be used: " + sReason;
    }
}

// Why the last search did not give the data folder sLeft, which it replaced by sFound; true, with
// what makes it usable again, when the search passed it over, false when it did not reach it.
bool mbWhy_Left(const std::string& sLeft, const std::string& sFound, const FolderLeft& left,
                std::string& sWhy, std::string& sWhat_Now) {
    // The first matching record decides. Paths are compared as text, so sLeft must be spelled as
    // the search spells it. A match comes before the comparison with sFound below.
    for (const PassedOverFolder& passed : gFolders_Passed_Over)
        if (msData_Folder_of(passed) == sLeft) {
            mWhy_of_Data_Folder(passed, sWhy, sWhat_Now);
            return true;
        }
    // Neither passed over nor replaced: this case serves gsFolder_Left_Note, as
    // gTell_Folder_Passed_Over returns early when nothing was found.
    if (sFound.empty()) {
        sWhy = "the folder search no longer finds it";
    } else if (sLeft == sFound) {
        // Renamed or removed and another made in its place, a link on the path changed, a disk
        // mounted there: what was seen is the folder at the path, and where this one is now.
        sWhy = "the folder at that path is another folder now";
        // These branches only add what became of the old folder. The last one needs a known path
        // other than sLeft, or the text would say that the folder has moved to where it was.
        if (left.reach == Reach::Removed)
            sWhy += ", and the folder this program has used was removed";
        else if (left.reach == Reach::Detached)
            sWhy += ", and the disk or share holding the folder this program has used is no longer mounted";
        else if (left.reach == Reach::Not_Answering)
            sWhy += ", and the disk or share holding the folder this program has used does not answer (" +
                    std::string(std::strerror(left.iError)) + ")";
        else if (!left.sNow.empty() && left.sNow != sLeft)
            sWhy += ", and the folder this program has used is at " + left.sNow + " now";
    } else {
        sWhy = "a folder the search looks in before it now gives a data folder, " + sFound;
    }
    // sWhat_Now is left untouched on this way out, so a caller must not use it after false.
    return false;
}

void mTell_Move(const std::string& sLeft, const std::string& sFound, const FolderLeft& left) {
    std::string sWhy, sWhat_Now;
    // False means there is no advice to give, and the closing paragraph of the box is then left
    // out.
    const bool bPassed_Over = mbWhy_Left(sLeft, sFound, left, sWhy, sWhat_Now);
    // Where the folder left is now: its path leads to the folder now used when they are one.
    const bool bSame_Path = sLeft == sFound;
    const bool bDisk_Gone = left.reach == Reach::Detached;
    // With one path for both folders, naming sLeft would say that nothing in the folder now used
    // is read. If /media/a/Ax_TY was renamed to /media/a/old and another made in its place,
    // left.sNow gives /media/a/old; without a known path the words "the folder left" serve.
    const std::string sLeft_Now = bDisk_Gone           ? "the folder on the disk or share that went"
                                  : !bSame_Path        ? sLeft
                                  : !left.sNow.empty() ? left.sNow
                                                       : "the folder left";
    std::string sText = "The data folder " + sLeft +
                        " that this program has used until now is passed over: " + sWhy +
                        ".\n\nThe program now uses the data folder " + sFound +
                        (bSame_Path ? ", the folder now at that path," : ",") +
                        " with the settings and session files found there; nothing in " + sLeft_Now +
                        " is read or saved any more.";
    // Where it is, found through the folder itself, even when its path leads elsewhere now; on a
    // disk that went, as memory knows it.
    if (bDisk_Gone && !left.sSession_Left.empty())
        sText += "\n\nSession " + left.sSession_Left + ", left open in " + sLeft +
                 " on the disk or share that went (its working copy " + gsCURRENT_FILE_NAME +
                 " there), stays there: the master does not open it from the data folder now used.";
    else if (left.bSession_Open)
        sText += "\n\nThe session left open in " + (left.sNow.empty() ? sLeft_Now : left.sNow) +
                 " (its working copy " + gsCURRENT_FILE_NAME +
                 ") stays there: the master does not open it from the data folder now used.";
    // Left out when TYFOLDER's data folder is the one left, since the reason above has told it
    // already. Only the reason is used here; the advice at the end of the box is for sLeft alone.
    if (!gTYFOLDER_Passed_Over.sFolder.empty() && msData_Folder_of(gTYFOLDER_Passed_Over) != sLeft) {
        std::string sTY_Why, sTY_What_Now;
        mWhy(gTYFOLDER_Passed_Over, sTY_Why, sTY_What_Now);
        sText += "\n\nThe folder " + gTYFOLDER_Passed_Over.sFolder +
                 " that TYFOLDER names cannot be used either: " + sTY_Why + ".";
    }
    if (bPassed_Over)
        sText += "\n\nTo use " + sLeft + " again, " + sWhat_Now +
                 ": the station selection looks for the data folder each time it comes up.";
    gMsgBox(MsgBoxKind::Warning, "Data Folder Changed", QString::fromStdString(sText));
}

} // namespace

FolderLeft gLook_at_Folder_Left(int fdFolder) {
    FolderLeft left;
    // A negative descriptor means no folder was held, and the result keeps its defaults. The
    // descriptor is only borrowed: it is not closed here.
    if (fdFolder < 0)
        return left;
    const DescriptorPlace place = gDescriptor_Place(fdFolder, true);
    left.reach = place.reach;
    left.iError = place.iError;
    // A removed or detached folder has no path worth telling, so sNow stays empty and no session
    // is looked for.
    if (place.reach == Reach::Removed || place.reach == Reach::Detached)
        return left;
    left.sNow = place.sPath;
    // The path is kept, but the folder is not asked for its session file, as its disk does not
    // answer.
    if (place.reach == Reach::Not_Answering)
        return left;
    // The question holds its own share of this flag, so an answer that comes after this function
    // has returned is still written to live memory. The flag is read only when the question
    // reports that it was answered.
    auto bOpen = std::make_shared<bool>(false);
    const std::string sFile_System = gsFile_System_of(fdFolder);
    if (gbAsk_There(sFile_System, [bOpen, fdFolder] {
            struct stat st {};
            *bOpen = ::fstatat(fdFolder, gsCURRENT_FILE_NAME, &st, AT_SYMLINK_NOFOLLOW) == 0;
        }))
        left.bSession_Open = *bOpen;
    return left;
}

void gTell_Folder_Passed_Over(const std::string& sLeft, const std::string& sFound, const FolderLeft& left) {
    // With no folder found there is no move to tell.
    if (sFound.empty())
        return;
    // No folder was in use before, so the one thing left to tell is a TYFOLDER that was not used.
    if (sLeft.empty())
        gTell_TYFOLDER_Passed_Over();
    else
        mTell_Move(sLeft, sFound, left);
}

std::string gsFolder_Left_Note(const std::string& sLeft, const std::string& sFound, const FolderLeft& left) {
    // The note begins with a blank line because it is appended to another text; an empty one can
    // be appended just as well.
    if (sLeft.empty())
        return {};
    std::string sWhy, sWhat_Now;
    // The result is ignored, because the note gives the reason without advice.
    mbWhy_Left(sLeft, sFound, left, sWhy, sWhat_Now);
    if (sLeft == sFound)
        return "\n\nUntil now this program used the folder that was at " + sLeft + ": " + sWhy +
               ". The program has let it go.";
    return "\n\nUntil now this program used the data folder " + sLeft +
           "; the folder search passes it over now (" + sWhy + "), so the program has let it go.";
}

void gTell_TYFOLDER_Passed_Over() {
    // The box names the folder used instead, so gsData_Folder must be set first
    // (gUse_Data_Folder); before that nothing is shown.
    if (gTYFOLDER_Passed_Over.sFolder.empty() || gsData_Folder.empty())
        return;
    std::string sWhy, sWhat_Now;
    mWhy(gTYFOLDER_Passed_Over, sWhy, sWhat_Now);
    gMsgBox(MsgBoxKind::Warning, "TYFOLDER Not Used",
            QString::fromStdString("The folder " + gTYFOLDER_Passed_Over.sFolder +
                                   " that TYFOLDER names cannot be used: " + sWhy + ".\n\nThe program uses " +
                                   "the data folder " + gsData_Folder +
                                   " instead, with the settings and session files found there; nothing in "
                                   "the folder TYFOLDER names is read or saved.\n\nTo use it, " +
                                   sWhat_Now + " and start the program again."));
}

std::string gsNo_Data_Folder_Text() {
    std::string sList;
    for (std::size_t i = 0; i < gFolders_Passed_Over.size(); ++i) {
        const PassedOverFolder& passed = gFolders_Passed_Over[i];
        std::string sWhy, sWhat_Now;
        mWhy(passed, sWhy, sWhat_Now);
        // Rests on TYFOLDER being the first folder looked in: when it was passed over, its record
        // is the first in the list. Were the search order changed, the mark would stand beside
        // another folder.
        const bool bTYFOLDER = i == 0 && !gTYFOLDER_Passed_Over.sFolder.empty();
        sList += "\n" + passed.sFolder + (bTYFOLDER ? " (TYFOLDER)" : "") + ": " + sWhy + ".";
    }
    // Each entry of sList brings its own line break in front, so the text also reads well when the
    // list is empty. The advice for single folders is dropped in favour of the general one at the
    // end.
    return "No data folder can be used: none of the folders the program looks in can hold its data "
           "folder " +
           std::string(kData_Folder_Name) + "." + sList +
           "\n\nThe program keeps its settings and session files in its data folder and writes them "
           "nowhere else, so it does not start.\n\nSet the environment variable TYFOLDER to a folder that "
           "exists and can be written before starting the program, for example TYFOLDER=/srv/tally, "
           "which keeps its data in /srv/tally/" +
           std::string(kData_Folder_Name) +
           ", or make one of these folders usable, and start the program again.";
}

} // namespace ty
