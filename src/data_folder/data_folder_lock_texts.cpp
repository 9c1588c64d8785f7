/*
 * Builds the texts, boxes and error values that tell the operator why the data folder's lock was
 * refused, lost, taken again or not taken back. The functions get the outcome of a look at the
 * lock (LockTaking, LockLook, ComeBack) and turn it into words, keeping no state between calls.
 * Small helpers return phrases (a process, a computer, a kind of place), and the larger functions
 * set these into sentences, so each phrase must keep its grammatical form, its opening letter and
 * its missing or present full stop. For a folder that comes back, a NotTakenBack is filled first,
 * and the box and the read text are then made from it.
 */
#include "data_folder/data_folder_lock_texts.h"

#include <QFileInfo>
#include <QSysInfo>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "data_folder/data_folder_search.h"
#include "engine/pending_saves.h"
#include "platform/stop_requests.h"

namespace ty {

namespace {

// Starts in lower case and ends with a full stop, because callers put it last, after "or " or
// after a comma. The example shows that TYFOLDER names the folder above: with /srv/tally2 the data
// goes into a folder named kData_Folder_Name inside it, and /srv/tally2 itself has to exist
// beforehand.
std::string msAnother_Folder() {
    return "give it a data folder of its own: set the environment variable TYFOLDER to another folder that "
           "exists before starting the program, for example TYFOLDER=/srv/tally2, which keeps its data in "
           "/srv/tally2/" +
           std::string(kData_Folder_Name) + ".";
}

// A whole sentence with its full stop, handed to msIn_Use_Text as sWhy_Not where the plain reason
// is enough; the ending and waiting holders get a longer reason of their own.
const char* const kNot_Two =
    "Two programs on one data folder would overwrite each other's session files, so this one does not start.";

// Frame shared by the texts for a folder held or being started on from this computer. sWho is a
// phrase without a full stop, since one is added after it; sWhy_Not and sWhat_Now are whole
// sentences with theirs, since the advice about another station follows sWhat_Now directly.
std::string msIn_Use_Text(const std::string& sFolder, const std::string& sWho, const std::string& sWhy_Not,
                          const std::string& sWhat_Now) {
    return "The data folder " + sFolder + " is in use by another Tally Master program: " + sWho + ".\n\n" +
           sWhy_Not + "\n\n" + sWhat_Now + " To run another station on this computer, " + msAnother_Folder();
}

// Gives "process 4242 (tally)" for process 4242 and the program /usr/bin/tally: only the file name
// is kept of the path. With no program name the bracket is left out, giving "process 4242".
std::string msProcess(qint64 lProcess, const QString& sProgram) {
    std::string s = "process " + std::to_string(lProcess);
    const std::string sName = QFileInfo(sProgram).fileName().toStdString();
    if (!sName.empty())
        s += " (" + sName + ")";
    return s;
}

// Worded to follow "in use by another Tally Master program: ", where "one" refers back to that
// program.
const char* const kStarting = "one is just starting on it";

// An unwritten lock file names no process, so this text can name none. It asks for a second try
// after some seconds rather than for the file's removal: a program that is starting will have
// written the file by then, and a file left unwritten is taken over.
std::string msStarting_Text(const std::string& sFolder, const std::string& sLock_File) {
    return msIn_Use_Text(
        sFolder, std::string(kStarting) + " (its lock file " + sLock_File + " is not written yet)", kNot_Two,
        "If no program is starting, start this one again in a few seconds: a lock file that no "
        "program has written is then taken over.");
}

// sWhat is the rest of a sentence whose subject is the lock file, so it starts with a verb and has
// no full stop, as in "is a link, not a file". The advice to remove the file is tied to no program
// running on the folder, because several callers use this text when a holder could not be ruled
// out.
std::string msLocked_Text(const std::string& sFolder, const std::string& sLock_File,
                          const std::string& sWhat) {
    return "The data folder " + sFolder + " cannot be taken: its lock file " + sLock_File + " " + sWhat +
           ".\n\nWhen no Tally Master program runs on this data folder, remove " + sLock_File +
           " and start this program again.";
}

// Differs from msLocked_Text in not advising the removal of the lock file: nothing is known of
// that file, and a disk or share that does not answer would not carry out the removal either. The
// ways on are the disk itself or another folder.
std::string msUnlooked_Text(const std::string& sFolder, const std::string& sLock_File, int iError) {
    return "The data folder " + sFolder + " cannot be taken: its lock file " + sLock_File +
           " could not be looked at (" + std::strerror(iError) +
           "), so whether another Tally Master program holds the folder cannot be told. The disk or share "
           "that holds the folder may not answer.\n\nCheck that disk or share and start this program again, "
           "or " +
           msAnother_Folder();
}

// What stands at a lock's place when it is not a plain file.
std::string msPlace(LockPlace place) {
    // The phrases start with "is" so that they can follow the path in msLocked_Text, in
    // gLock_Write_Error and, with " now" added, in gFolder_Taken_Box.
    switch (place) {
    case LockPlace::Folder:
        return "is a folder, not a file";
    case LockPlace::Link:
        return "is a link, not a file";
    case LockPlace::FIFO:
        return "is a named pipe (FIFO), not a file";
    // No particular name fits these two, so they leave the switch for the general words below.
    // They are listed rather than covered by a default, so that a compiler that warns of unhandled
    // enumerators can point out a new one.
    case LockPlace::PlainFileOrNothing:
    case LockPlace::Other:
        break;
    }
    return "is not a plain file";
}

// Who holds the lock on this computer: the process the file names when it runs (the holder wrote
// it), else only that some program does.
std::string msHolder(const LockLook& look, const std::string& sLock_File) {
    // The named process is believed only while it runs. The lock is held in either case, so a name
    // that no longer runs does not mean the folder is free, only that the holder cannot be named.
    if (look.bNamed && gbProcess_Runs(look.lProcess))
        return msProcess(look.lProcess, look.sProgram) + " on this computer";
    std::string s = "a program on this computer that holds its lock file " + sLock_File;
    // Tells a file that names an ended process from one that names none. For process 4242 ended:
    // "a program on this computer that holds its lock file … (the process 4242 that the file names
    // no longer runs)".
    if (look.bNamed)
        s += " (the " + msProcess(look.lProcess, look.sProgram) + " that the file names no longer runs)";
    else
        s += " (the file names no process)";
    return s;
}

// Names the computer of a lock written elsewhere. When its host name equals this computer's, the
// name alone would send the operator to the wrong machine, so the text says that it is another one
// and shows the machine identity that tells them apart.
std::string msComputer(const LockLook& look) {
    const std::string sHost = look.sHost.toStdString();
    if (look.sHost == QSysInfo::machineHostName())
        return "another computer that is also named " + sHost + " (its machine identity " +
               look.sMachine.toStdString() + " is not this computer's)";
    // A lock without a host name still gives a readable phrase, "the computer (no name)", instead
    // of a gap in the sentence.
    return "the computer " + (sHost.empty() ? std::string("(no name)") : sHost);
}

// A process number means nothing on another computer, so this text, unlike msHolder's, makes no
// claim about whether the program still runs. It leaves that to the operator and makes the removal
// of the lock file depend on what is found there.
std::string msOther_Computer_Text(const std::string& sFolder, const std::string& sLock_File,
                                  const LockLook& look) {
    const std::string sHost = look.sHost.toStdString();
    // With an empty or equal host name the later sentence says "that computer", since "no program
    // on desk" would be read as this computer when both are named desk. msComputer has already
    // told the two apart by then.
    const bool bSame_Name = look.sHost == QSysInfo::machineHostName();
    return "The data folder " + sFolder + " may be in use by a Tally Master program on another computer: " +
           msProcess(look.lProcess, look.sProgram) + " on " + msComputer(look) + ", as its lock file " +
           sLock_File +
           " says.\n\nWhether that program still runs cannot be judged from this computer, and two "
           "programs on one data folder would overwrite each other's session files, so this one does not "
           "start.\n\nOnly when no Tally Master program on " +
           (sHost.empty() || bSame_Name ? std::string("that computer") : sHost) +
           " runs on this folder any more, remove the file " + sLock_File +
           " and start this one again. To run another station on this computer, " + msAnother_Folder();
}

// A stale lock that the removal lock beside it keeps this program from removing: what that
// removal lock is, and that it is to be removed.
LockRefusalText mRemoval_Lock_Left(const std::string& sFolder, const std::string& sLock_File,
                                   const LockLook& removal) {
    // Two files matter here: the lock file that no program holds, and the removal lock beside it
    // that blocks its removal. The operator is told to remove the second one only; the first is
    // then taken over at the next start.
    const std::string sRemoval_File = sFolder + "/" + kRemoval_Lock_Name;
    std::string sWhat;
    // The condition set before the advice to remove the file. Only the case of another computer
    // replaces it, because there the operator has to check that computer and not just this one.
    std::string sWhen = "When no Tally Master program runs on this data folder";
    // sWhat continues a sentence about the removal lock, so each case starts it with a verb and
    // leaves out the full stop. It is used twice below, in the box and in the short reason.
    switch (removal.state) {
    case LockState::OtherComputer: {
        const std::string sHost = removal.sHost.toStdString();
        sWhat = "was left by " + msProcess(removal.lProcess, removal.sProgram) + " on " +
                msComputer(removal) +
                ", and whether that program still runs cannot be judged from this computer";
        // Falls back to "that computer" for an empty or equal host name, as msOther_Computer_Text
        // does.
        sWhen = "Only when no Tally Master program on " +
                (sHost.empty() || removal.sHost == QSysInfo::machineHostName() ? std::string("that computer")
                                                                               : sHost) +
                " runs on this folder any more";
        break;
    }
    case LockState::Unreadable:
        sWhat = "cannot be read by this user, so whether a program holds it cannot be told";
        break;
    case LockState::Untestable:
        sWhat = "cannot be tested for a program that holds it (" +
                std::string(std::strerror(removal.iError)) + ")";
        break;
    // States without words of their own are told as a failed look, with the error text of the
    // removal lock's own look, not that of the lock file.
    default:
        sWhat = "could not be looked at (" + std::string(std::strerror(removal.iError)) + ")";
        break;
    }
    // The parts in order are the box title, the full text and a short clause without a full stop
    // that another sentence can take in. The full text says that a restart alone does not help,
    // because the removal lock would stop the next start just the same.
    return {"Data Folder Locked",
            "The data folder " + sFolder + " cannot be taken: its lock file " + sLock_File +
                " is held by no program, but the file " + sRemoval_File +
                " beside it, which a program holds only while it removes such a lock, " + sWhat +
                ". So this program removes neither file, and starting it again does not help while that "
                "file is there.\n\n" +
                sWhen + ", remove the file " + sRemoval_File +
                " and start this program again: the lock file that no program holds is then taken over.",
            "the lock file at its place is held by no program, and the file " + sRemoval_File +
                " beside it, which keeps this program from removing it, " + sWhat};
}

// Uses one predicate for both the full text and the short clause. The clause says "the lock file
// at its place" and leaves out the path, so it reads well inside a sentence that has already given
// it.
LockRefusalText mLocked(const std::string& sFolder, const std::string& sLock_File, const std::string& sWhat) {
    return {"Data Folder Locked", msLocked_Text(sFolder, sLock_File, sWhat),
            "the lock file at its place " + sWhat};
}

// Also the answer gLock_Refusal_Text gives when its switch ends without a return.
LockRefusalText mStarting(const std::string& sFolder, const std::string& sLock_File) {
    return {"Data Folder in Use", msStarting_Text(sFolder, sLock_File),
            "another Tally Master program is just starting on the folder (the lock file at its place "
            "is not written yet)"};
}

} // namespace

// Chooses by taken.refusal; taken.look adds who holds or wrote the lock, taken.place what stands
// there, and taken.iError the system's reason. The third part of each result is a clause that can
// follow "and now" or "since"; it stays empty for CannotBeWritten and Unlooked, which set the last
// part to true instead.
LockRefusalText gLock_Refusal_Text(const LockTaking& taken, const std::string& sFolder) {
    const std::string sLock_File = sFolder + "/" + kLock_File_Name;
    const LockLook& look = taken.look;
    switch (taken.refusal) {
    case LockRefusal::None:
        break;
    case LockRefusal::NotAFile:
        // The path is built from taken.sName and not from sLock_File, since the thing in the way
        // may stand under another name than the lock file's. The operator must be told to remove
        // the right one.
        return mLocked(sFolder, sFolder + "/" + taken.sName, msPlace(taken.place));
    case LockRefusal::CannotBeWritten:
        // Shares its title and text with the cases of a folder that cannot be written, so the same
        // trouble reads the same wherever it is met.
        return {kCannot_Be_Written_Title, gsCannot_Be_Written_Text(sFolder, taken.iError), {}, true};
    case LockRefusal::Unreadable:
        return mLocked(sFolder, sLock_File,
                       "cannot be read by this user, so whether a program holds it cannot be told");
    case LockRefusal::Unlooked:
        // Told as a folder that cannot be used: at a save the hold is kept and the write goes on.
        return {"Data Folder Cannot Be Read", msUnlooked_Text(sFolder, sLock_File, taken.iError), {}, true};
    case LockRefusal::Untestable:
        return mLocked(sFolder, sLock_File,
                       "cannot be tested for a program that holds it (" +
                           std::string(std::strerror(taken.iError)) + ")");
    case LockRefusal::Starting:
        return mStarting(sFolder, sLock_File);
    case LockRefusal::OtherComputer:
        return {"Data Folder in Use", msOther_Computer_Text(sFolder, sLock_File, look),
                "a Tally Master program on another computer may hold the folder: " +
                    msProcess(look.lProcess, look.sProgram) + " on " + msComputer(look) +
                    ", as the lock file at its place says"};
    // Three forms of the same refusal, tested in order: a holder still ending, one that has ended
    // but waits for its share, and a plain holder. A look with both flags set is told as ending.
    // The advice differs because the first goes by itself within a limit, the second may never go,
    // and the third may have to be ended by the operator.
    case LockRefusal::Held: {
        const std::string sWho = msHolder(look, sLock_File);
        if (look.bEnding)
            return {
                "Data Folder in Use",
                msIn_Use_Text(sFolder, sWho + ", which is still ending",
                              "Its windows are closed, but a call it made to the disk or share holding the "
                              "folder has not answered yet and may still change the session files there, "
                              "so it keeps the folder until then, making the files as they must be should "
                              "the call answer, and this one does not start.",
                              "That program ends by itself once the call answers, or within " +
                                  std::to_string(giSTOP_LONGEST_SECONDS) +
                                  " seconds at most; start this one again then, and it takes the folder "
                                  "unless that call still has not answered."),
                "another Tally Master program that is still ending holds the folder: " + sWho};
        if (look.bWaits_For_Share)
            return {"Data Folder in Use",
                    msIn_Use_Text(sFolder, sWho + ", which has ended but still waits for its disk or share",
                                  "Its windows are closed and it has stopped, but a call it made to the disk "
                                  "or share holding the folder has never answered, and would still change "
                                  "the session files there should it answer: so that program keeps the "
                                  "folder until then, and this one does not start.",
                                  "That program lets the folder go by itself should the disk or share "
                                  "answer. If it will not come back, the ways on are: have the mount of that "
                                  "disk or share ended by force (as the computer's administrator), or "
                                  "restart the computer, and start this one again then; or start this one "
                                  "on another data folder."),
                    "another Tally Master program that has ended but still waits for its disk or share "
                    "holds the folder: " +
                        sWho};
        return {"Data Folder in Use",
                msIn_Use_Text(sFolder, sWho, kNot_Two,
                              "A program may still be running after its windows were closed: if "
                              "that one should not be running, end it and start this one again."),
                "another Tally Master program holds the folder: " + sWho};
    }
    case LockRefusal::RemovalLockLeft:
        // For this refusal look describes the removal lock and not the lock file, which is why it
        // is passed on as the removal parameter.
        return mRemoval_Lock_Left(sFolder, sLock_File, look);
    case LockRefusal::Unremovable:
        // No program holds the lock here, so what fails is the removal itself, and iError gives
        // its reason. The name in the file is told only to help the operator recognise where the
        // file came from.
        return mLocked(sFolder, sLock_File,
                       (look.bNamed ? "names " + msProcess(look.lProcess, look.sProgram) + ", "
                                    : std::string("names no process, ")) +
                           "is held by no program, and cannot be removed (" + std::strerror(taken.iError) +
                           ")");
    }
    // Reached by LockRefusal::None, so that every way through the function returns a text.
    return mStarting(sFolder, sLock_File);
}

// Maps the error to a cause and a remedy that belong together. ENOSPC gives "the disk that holds
// it is full (No space left on device)" and "Make room on that disk". An iError of 0 means that no
// system reason is known: the opening words about the lock file stay and no bracket is added.
std::string gsCannot_Be_Written_Text(const std::string& sFolder, int iError) {
    std::string sWhy = "its lock file " + sFolder + "/" + kLock_File_Name + " could not be made";
    std::string sWhat_Now = "Check the folder and its disk";
    // EDQUOT, a used-up quota, is treated as a full disk, since the remedy for both is to free
    // room.
    if (iError == ENOSPC || iError == EDQUOT) {
        sWhy = "the disk that holds it is full";
        sWhat_Now = "Make room on that disk";
    } else if (iError == EROFS || iError == EACCES || iError == EPERM) {
        sWhy = "it is read-only, or this user may not write in it";
        sWhat_Now = "Make the folder writable";
    } else if (iError != 0) {
        // An error without a remedy of its own still replaces the words about the lock file, while
        // the advice stays general; the bracket added below then carries the detail.
        sWhy = "files cannot be made in it";
    }
    if (iError != 0)
        sWhy += " (" + std::string(std::strerror(iError)) + ")";
    // Explains why a folder that might still be readable is refused: without a lock file there,
    // nothing would keep a second program off the same files.
    return "The data folder " + sFolder + " cannot be written: " + sWhy +
           ".\n\nThe program keeps its settings and session files there, and without its lock file there a "
           "second program could start on the same files, so this one does not start.\n\n" +
           sWhat_Now + " and start the program again, or " + msAnother_Folder();
}

std::string gsLock_Taken_Again_Text(const LockTaking& seen, bool bWas_Lost, const std::string& sFolder,
                                    const std::string& sLock_File) {
    // Starts in lower case because it is put after "and ", "Now " or "so ", and ends with its own
    // full stop.
    const std::string sHeld_Again = "this program has made its lock file there again and holds it: no second "
                                    "program can start on this folder while this one runs.";
    // seen is what stood in the way before the lock was taken again, so these texts speak of the
    // past trouble. They are tested before bWas_Lost because a failed look or a failed try to make
    // the file explains the gap better than the general words below, whichever way bWas_Lost
    // stands.
    if (seen.refusal == LockRefusal::Unlooked || seen.refusal == LockRefusal::CannotBeWritten) {
        const std::string sWhy = seen.iError != 0 ? " (" + std::string(std::strerror(seen.iError)) + ")" : "";
        return "The lock file " + sLock_File + " of the data folder this program uses could not be " +
               (seen.refusal == LockRefusal::Unlooked
                    ? "looked at" + sWhy +
                          " after it was removed or replaced: the disk or share that holds the folder may "
                          "not "
                          "have answered. Now it answers, and "
                    : "made again" + sWhy + " after it was removed or replaced. Now ") +
               sHeld_Again;
    }
    // Something that was not a file stood at the lock's place, so no other program is mentioned:
    // only the obstacle had to go.
    if (bWas_Lost && seen.refusal == LockRefusal::NotAFile)
        return "What stood at the place of the lock file " + sLock_File + " of the data folder " + sFolder +
               " is gone, so " + sHeld_Again + " It saves its files there again.";
    // With bWas_Lost the operator is told that saving goes on again, since it had stopped. Without
    // it the lock was replaced with no break in the saves, so the text only tells that the file
    // was removed and made again.
    return bWas_Lost ? "No other Tally Master program holds the data folder " + sFolder +
                           " now. This program has taken its lock again, and saves its files there again."
                     : "The lock file " + sLock_File +
                           " of the data folder this program uses was removed or replaced while the program "
                           "ran, by someone else. No other Tally Master program held the folder, so this "
                           "program has made its lock file there again: no second program can start on this "
                           "folder while this one runs.";
}

// sWho has to be a clause with its own verb, since it follows "and now ", for example "another
// Tally Master program holds the folder: process 4242 on this computer". The short clauses made by
// gLock_Refusal_Text have this form. It is not used when something other than a file stands at the
// lock's place.
LockBox gFolder_Taken_Box(const LockTaking& seen, const std::string& sFolder, const std::string& sLock_File,
                          const std::string& sWho) {
    // Starts in lower case to follow "so " or a comma. The interval is a whole number of seconds
    // by integer division: 5000 milliseconds would be shown as 5, and 2500 as 2.
    const std::string sKept = "this program writes nothing more into the folder: the results are kept in "
                              "memory, and the session files not saved are named. It tries again every " +
                              std::to_string(giSAVE_RETRY_MILLISECONDS / 1000) + " seconds.";
    // This case has its own title and advice because there is no other program to end: while a
    // folder or link stands there, no program can hold the lock, and only its removal helps. For a
    // link the advice adds that the link itself is meant, so that the operator does not delete the
    // file it leads to.
    if (seen.refusal == LockRefusal::NotAFile) {
        const std::string sThere = sFolder + "/" + seen.sName;
        return {"Data Folder Lock Replaced",
                "The lock file " + sThere + " of the data folder " + sFolder +
                    ", which this program uses, was replaced while the program ran: it " +
                    msPlace(seen.place) +
                    " now. No Tally Master program can hold the folder while that stands at the lock file's "
                    "place, this one neither, so " +
                    sKept + "\n\nWhat to do: remove " + sThere +
                    (seen.place == LockPlace::Link ? " (the link itself, not what it leads to)" : "") +
                    "; this program then makes its lock file there again at its next try and saves its "
                    "files. Or close this program: the results not saved are then lost."};
    }
    return {
        "Data Folder Taken by Another Program",
        "The lock file " + sLock_File + " of the data folder " + sFolder +
            ", which this program uses, was removed or replaced by someone else while the program ran, " +
            "and now " + sWho +
            ".\n\nSo that the two programs do not overwrite each other's session files, " + sKept +
            "\n\nWhat to do: end that program (or, when no program runs on the folder, remove its "
            "lock file); this one then takes the lock again at its next try and saves its files. Or close "
            "this program: the results not saved are then lost."};
}

// Gives the failing write an error number and text in place of a box. What stands in the way is
// named when it is not a file; every other refusal becomes error 70, the number a write gets while
// another program holds the folder.
EngineError gLock_Write_Error(const LockTaking& seen) {
    if (seen.refusal == LockRefusal::NotAFile)
        return {58, seen.sName + " " + msPlace(seen.place)};
    return {70, "Permission denied"};
}

namespace {

// Begins with a space and ends with a full stop, so it is added straight after a finished
// sentence. Used only where files wait to be saved, since otherwise closing loses nothing.
const char* const kDo_Not_Close_Note =
    " Do not close the master or the program meanwhile: that loses the results not saved.";

// The folder at the path is not this program's own: what it is.
std::string msNot_Own_Folder_What(const LockLook& look) {
    // Built before the switch because several cases use it; the cases that do not name a process
    // ignore it.
    const std::string sProcess = msProcess(look.lProcess, look.sProgram);
    switch (look.state) {
    case LockState::Gone:
        return "it has no lock file, so nothing shows it is this program's data folder";
    case LockState::Held:
        // When the lock names this program's own process but another one holds it, giving the name
        // would tell the operator to end this very program, so the holder is left unnamed.
        return gbNames_This_Program(look)
                   ? "another Tally Master program holds it now"
                   : "another Tally Master program holds it: " + sProcess + " on this computer";
    case LockState::OtherComputer:
        return "its lock file names a Tally Master program on another computer: " + sProcess + " on " +
               msComputer(look);
    case LockState::NotAFile:
        return "something that is not a file stands at its lock file's place";
    case LockState::Unreadable:
    case LockState::Unlooked:
    case LockState::Untestable:
        return "its lock file cannot be read or tested, so nothing shows it is this program's data folder";
    // Written or not, a lock that no program is found to hold proves nothing by itself, so these
    // two go on to the test below of whether the file names anyone.
    case LockState::Fresh:
    case LockState::Free:
        break;
    }
    if (!look.bNamed)
        return "its lock file names no program";
    return "its lock file names another program, " + sProcess + ", which does not hold it";
}

// What the lock file of a folder come back says of it (lock: as judged).
std::string msThere_Lock(ThereLock lock, const LockLook& look) {
    // Words the judgement made of the lock (ThereLock), which says more than the bare state in
    // look: whether the named program has ended, still runs or is just starting. Judgements that
    // add nothing to the state go to msNot_Own_Folder_What at the end.
    const std::string sProcess = msProcess(look.lProcess, look.sProgram);
    switch (lock) {
    case ThereLock::None:
        return "it has no lock file";
    case ThereLock::Ended:
        if (!look.bNamed)
            return "its lock file names no program, and no program holds it";
        // A program from before the computer's last start is told apart, because its process
        // number may since have been given to an unrelated program.
        return "its lock file names another program, " + sProcess +
               (gbOf_An_Earlier_Start(look) ? ", which ran before this computer last started"
                                            : ", which has ended") +
               ", and no program holds it";
    case ThereLock::Running:
        return "its lock file names another program, " + sProcess + ", which still runs on this computer";
    case ThereLock::Starting:
        return "another Tally Master program is just starting on it (its lock file is not written yet)";
    case ThereLock::Unjudged:
        // Something that is not a file also counts as unjudged, but "cannot be read" would mislead
        // there, so that state leaves the switch and gets its words from msNot_Own_Folder_What.
        if (look.state != LockState::NotAFile)
            return "its lock file cannot be read or tested" +
                   (look.iError != 0 ? " (" + std::string(std::strerror(look.iError)) + ")" : std::string()) +
                   ", so whether another program uses it cannot be told";
        break;
    case ThereLock::Own:
    case ThereLock::Held:
    case ThereLock::OtherComputer:
        break;
    }
    return msNot_Own_Folder_What(look);
}

// The lock stands in the way of a take-back while a program may use the folder.
bool mbLock_in_the_Way(ThereLock lock) {
    // Lists the judgements that do not block and takes all others as blocking, so a judgement
    // added later keeps the folder from being taken until someone decides otherwise here.
    return lock != ThereLock::Own && lock != ThereLock::None && lock != ThereLock::Ended;
}

// What lets this program take its folder back at sFolder when the lock in its way goes, said
// without a full stop.
std::string msEnd_Holder(ThereLock lock, const LockLook& look, const std::string& sFolder) {
    const std::string sLock_File = sFolder + "/" + kLock_File_Name;
    // Closes every answer of this function with the promise that the program goes on by itself,
    // and with its condition: an unblocked lock is not enough if the session files have changed
    // meanwhile. gNot_Taken_Back_Box relies on this promise when bComplete is set.
    const std::string sThen =
        "; this program then takes the folder again by itself, if its session files are "
        "still as this program last saved them";
    switch (lock) {
    case ThereLock::Held:
    case ThereLock::Running:
        return "end that program (it may still run after its windows were closed)" + sThen;
    case ThereLock::OtherComputer: {
        const std::string sHost = look.sHost.toStdString();
        // Used twice in one sentence, so an empty or equal host name becomes "that computer" in
        // both places.
        const std::string sThere =
            sHost.empty() || look.sHost == QSysInfo::machineHostName() ? std::string("that computer") : sHost;
        return "end that program on " + sThere + "; then, only when no Tally Master program on " + sThere +
               " runs on this folder any more, remove the file " + sLock_File + sThen;
    }
    case ThereLock::Starting:
        return "end the program that is starting on it" + sThen;
    case ThereLock::Own:
    case ThereLock::None:
    case ThereLock::Ended:
    case ThereLock::Unjudged:
        break;
    }
    // Without a known holder no program can be named for ending, so the advice is to remove what
    // stands there, under the condition that none runs. gNot_Taken_Back calls this only for a lock
    // in the way, which leaves Unjudged as the case that gets here from it.
    return "when no Tally Master program runs on this folder, remove what stands at " + sLock_File + sThen;
}

// The first few names of files, and how many more.
std::string msNames(const std::vector<std::string>& names) {
    constexpr std::size_t kShown = 6;
    std::string s;
    // Seven names are shown in full, since "and 1 more" would take as much room as the name it
    // hides. With eight, six are shown and the rest become " and 2 more", so the count of hidden
    // names is at least 2.
    const std::size_t iShown = names.size() > kShown + 1 ? kShown : names.size();
    // The word "and" stands before the last name only when all are shown: three files give "a, b
    // and c". In a shortened list commas are used throughout, because the "and" comes with the
    // count that follows.
    for (std::size_t i = 0; i < iShown; ++i)
        s += (i == 0 ? "" : i + 1 == iShown && iShown == names.size() ? " and " : ", ") + names[i];
    if (iShown < names.size())
        s += " and " + std::to_string(names.size() - iShown) + " more";
    return s;
}

// Which session files are not as this program left them, and how.
std::string msChanged_Files(const std::vector<ChangedFile>& changed) {
    // Files are sorted by what happened to them, so each kind is told once with its names.
    // Unreadable files go into a string of their own, because each has its own error to show.
    std::vector<std::string> differ, gone, since;
    std::string sUnreadable;
    for (const ChangedFile& file : changed)
        switch (file.how) {
        case ChangedFile::How::Differs:
            differ.push_back(file.sName);
            break;
        case ChangedFile::How::Missing:
            gone.push_back(file.sName);
            break;
        case ChangedFile::How::WrittenSince:
            since.push_back(file.sName);
            break;
        case ChangedFile::How::Unreadable:
            sUnreadable += (sUnreadable.empty() ? "" : "; ") + file.sName + " could not be read (" +
                           std::strerror(file.iError) + ")";
            break;
        }
    std::string s;
    // Joins the kinds with "; " from the second one on. One changed file and two missing ones give
    // "a does not hold what this program last saved there; b and c, which this program saved
    // there, are gone".
    const auto add = [&s](const std::string& sPart) { s += (s.empty() ? "" : "; ") + sPart; };
    if (!differ.empty())
        add(msNames(differ) + (differ.size() == 1 ? " does" : " do") +
            " not hold what this program last saved there");
    if (!gone.empty())
        add(msNames(gone) + ", which this program saved there, " + (gone.size() == 1 ? "is" : "are") +
            " gone");
    if (!since.empty())
        add(msNames(since) + (since.size() == 1 ? " was" : " were") +
            " written after this program's last save "
            "there");
    if (!sUnreadable.empty())
        add(sUnreadable);
    // The list after the colon would be empty if no file had changed, so the caller checks that
    // there is at least one first.
    return "its session files are not as this program left them: " + s;
}

// Goes into sOtherwise, the second way on, for an operator who knows that the folder is the right
// one. It warns of the unsaved results before the restart, since starting again reads the files as
// they are now and drops what is in memory.
const char* const kChanged_by_Another =
    "If it is this program's data folder, another program wrote in it after this program's last save "
    "there, and this program does not write over that. To go on from the files as they are now, close this "
    "program and start it again on this folder: the results it has not saved are then lost, so note them "
    "from its windows first and enter them again.";

} // namespace

// Weighs the folder's session files before its lock, in three steps: files found changed, files as
// saved with a lock in the way, and the rest. bComplete marks an sWhat_to_Do that already says the
// program takes the folder again by itself, so that the texts made from it do not say it twice.
NotTakenBack gNot_Taken_Back(const std::string& sFolder, const ComeBack& back, const LockLook& look) {
    NotTakenBack not_taken;
    const std::string sLock = msThere_Lock(back.lock, look);
    const std::string sBring_Back =
        "if it is not this program's data folder, bring this program's own back to " + sFolder +
        " (put back the disk or share that holds it, if it went)";
    // Comes first because changed files forbid a take-back even when the lock is free: saving
    // there would write over someone else's work. bCompared is asked as well, since an empty or
    // unfinished list shows nothing about the files.
    if (back.bCompared && !back.changed.empty()) {
        not_taken.sWhat = sLock + ", and " + msChanged_Files(back.changed);
        not_taken.sWhy =
            "the folder now at " + sFolder + " is not the data folder this program holds: " + not_taken.sWhat;
        not_taken.sWhat_to_Do = sBring_Back;
        not_taken.sOtherwise = kChanged_by_Another;
        return not_taken;
    }
    // The files match the last save, so the folder is told as this program's own, and only the
    // lock has to go. That is why sWhy starts differently here and no second way on is needed.
    if (back.bAs_Saved && mbLock_in_the_Way(back.lock)) {
        not_taken.sWhat = sLock;
        not_taken.sWhy = "this program's data folder is back at " + sFolder +
                         ", as this program last saved it, but " + sLock;
        not_taken.sWhat_to_Do = msEnd_Holder(back.lock, look, sFolder);
        not_taken.bComplete = true;
        return not_taken;
    }
    // Here no changed file was found, but the folder was not shown to be this program's with only
    // a lock in its way. When the files could not be compared, the reason is added to what the
    // lock says.
    not_taken.sWhat = sLock;
    if (!back.bCompared)
        not_taken.sWhat +=
            ", and its session files could not be compared with what this program saved there (" +
            std::string(std::strerror(back.iError)) + ")";
    not_taken.sWhy =
        "the folder now at " + sFolder + " is not the data folder this program holds: " + not_taken.sWhat;
    // With both the files and the lock in doubt, the operator gets two ways: bring the right
    // folder back, or, if this is the right one, deal with the lock's holder. msEnd_Holder gives
    // no full stop, so one is added here.
    if (mbLock_in_the_Way(back.lock)) {
        not_taken.sWhat_to_Do = sBring_Back;
        not_taken.sOtherwise =
            "If it is this program's data folder, " + msEnd_Holder(back.lock, look, sFolder) + ".";
    } else {
        // The lock stands in no one's way, so nothing has to be ended or removed; once the files
        // can be read and match, the folder is taken without the operator.
        not_taken.sWhat_to_Do =
            "check that disk or share: once its session files can be read and are as this "
            "program left them, this program takes the folder again by itself";
        not_taken.bComplete = true;
    }
    return not_taken;
}

// For a folder known as this program's own whose lock could still not be taken. sWho is a clause
// naming the holder; when it is empty, general words take its place so that sWhy does not end in a
// bare colon.
NotTakenBack gLock_Not_Taken(const std::string& sFolder, const std::string& sWho) {
    NotTakenBack not_taken;
    not_taken.sWhat = sWho.empty() ? std::string("its lock cannot be taken") : sWho;
    not_taken.sWhy = "this program's data folder is back at " + sFolder +
                     ", but its lock cannot be taken there: " + not_taken.sWhat;
    not_taken.sWhat_to_Do =
        "end the other Tally Master program that uses it (or, when none does, remove what "
        "stands at its lock file's place, " +
        sFolder + "/" + kLock_File_Name + "); this program then takes the folder again by itself";
    not_taken.bComplete = true;
    return not_taken;
}

// Separates a read-only disk from missing rights, which gsCannot_Be_Written_Text tells as one,
// because the remedies differ: a switch or a new mount for EROFS, a change of rights for EACCES
// and EPERM. Other errors, and 0, keep the general words set first.
NotTakenBack gOwn_Folder_Not_Writable(const std::string& sFolder, int iError, bool bBy_Its_Lock) {
    std::string sWhy = "files cannot be made in it";
    std::string sWhat_Now = "check that disk or share";
    if (iError == EROFS) {
        sWhy = "its disk is read-only (a write-protect switch on the stick, or a disk this computer mounted "
               "read-only, as it may after an error)";
        sWhat_Now =
            "make the disk writable: turn the stick's write-protect switch off and put it back, or mount "
            "the disk read-write again";
    } else if (iError == EACCES || iError == EPERM) {
        sWhy = "this user may not write in it";
        sWhat_Now = "let this user write in it";
    } else if (iError == ENOSPC || iError == EDQUOT) {
        sWhy = "the disk that holds it is full";
        sWhat_Now = "make room on that disk";
    }
    NotTakenBack not_taken;
    not_taken.sWhat = sWhy + (iError != 0 ? " (" + std::string(std::strerror(iError)) + ")" : std::string());
    // The evidence that the folder is this program's own, either the name in its lock file or the
    // unchanged session files. It is kept apart from sWhy because the box shows it in a sentence
    // of its own.
    not_taken.sOwn = bBy_Its_Lock ? "its lock file there names this program"
                                  : "its session files there are as this program last saved them";
    not_taken.sWhy = "the folder back at " + sFolder + " is this program's data folder (" + not_taken.sOwn +
                     "), but it cannot be written: " + not_taken.sWhat;
    // Holds the remedy alone, without the promise to take the folder again; gNot_Taken_Back_Box
    // adds that itself in its branch for a folder that cannot be written.
    not_taken.sWhat_to_Do = sWhat_Now;
    not_taken.bNot_Writable = true;
    not_taken.iError = iError;
    return not_taken;
}

// bFiles_Wait changes both what is said of the results and the ending: the warning not to close
// the program appears only when something would be lost by it. sWhy_Gone tells why the held folder
// cannot be reached, and is used only in the second box.
LockBox gNot_Taken_Back_Box(const std::string& sFolder, const std::string& sWhy_Gone,
                            const NotTakenBack& not_taken, bool bFiles_Wait) {
    const std::string sMeanwhile = bFiles_Wait
                                       ? "the results are kept in memory, and the session files not saved "
                                         "are named."
                                       : "nothing waits to be saved now.";
    const std::string sThen = bFiles_Wait ? std::string(" and saves there by itself.") + kDo_Not_Close_Note
                                          : std::string(" by itself.");
    const std::string sEvery = std::to_string(giSAVE_RETRY_MILLISECONDS / 1000) + " seconds.";
    // Handled first because this folder has been recognised as the right one, so the words about
    // other programs' files in the box below would be wrong for it.
    if (not_taken.bNot_Writable)
        return {
            kCannot_Be_Written_Title,
            "The data folder " + sFolder + " that this program holds is back at its path: " + not_taken.sOwn +
                ". But the folder cannot be written: " + not_taken.sWhat +
                ". So this program cannot take its lock there again, and writes nothing there meanwhile: " +
                sMeanwhile + " It looks at the folder again every " + sEvery + "\n\nWhat to do: " +
                not_taken.sWhat_to_Do + "; the program then takes the folder again" + sThen};
    std::string sWhy = not_taken.sWhy;
    // sWhy is written to stand inside a sentence but starts one here, so its first letter is
    // raised. The empty string is skipped, and the cast to unsigned char is needed because
    // std::toupper is undefined for negative values other than EOF.
    if (!sWhy.empty())
        sWhy[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sWhy[0])));
    // A complete sWhat_to_Do needs just its full stop and, when files wait, the note about saving.
    // An incomplete one is a bare instruction such as bringing the disk back, so the promise that
    // the program goes on by itself is joined to it after a semicolon.
    const std::string sAfter =
        not_taken.bComplete
            ? "." + (bFiles_Wait
                         ? " It then saves there the results not saved." + std::string(kDo_Not_Close_Note)
                         : std::string())
            : "; the program then " + (bFiles_Wait
                                           ? "saves there by itself." + std::string(kDo_Not_Close_Note)
                                           : std::string("takes it again by itself."));
    return {kNot_Own_Folder_Title,
            "The data folder " + sFolder + " that this program holds cannot be reached: " + sWhy_Gone + ". " +
                sWhy +
                ".\n\nSo that no other competition's or program's files are overwritten, this program writes "
                "nothing there: " +
                sMeanwhile + " It tries again every " + sEvery + "\n\nWhat to do: " + not_taken.sWhat_to_Do +
                sAfter + (not_taken.sOtherwise.empty() ? std::string() : "\n\n" + not_taken.sOtherwise)};
}

// Tells the same refusal to someone who tried to read stored sessions. sWhy follows "since " and
// so keeps its lower-case start, unlike in the box. The line breaks here are "\r\n" where the
// boxes use "\n".
std::string gsFolder_Not_Taken_Read_Text(const std::string& sFolder, const NotTakenBack& not_taken,
                                         bool bFiles_Wait) {
    const std::string sLooks = "the program looks at that path every " +
                               std::to_string(giSAVE_RETRY_MILLISECONDS / 1000) + " seconds";
    return "The data folder " + sFolder +
           " cannot be read now: a folder is back at that path, but this program has not taken it again, "
           "since " +
           not_taken.sWhy +
           ". The list of stored sessions stays empty, and no session is opened, moved, deleted, sent to the "
           "Zuviduvarez Uziruraz or stored from it until the folder is taken again.\r\n\r\nWhat to do: " +
           not_taken.sWhat_to_Do +
           (not_taken.bComplete ? "; " + sLooks + ". Then do again what could not be done."
                                : "; " + sLooks +
                                      " and takes the folder again by itself; then do again what "
                                      "could not be done.") +
           (bFiles_Wait ? kDo_Not_Close_Note : "") +
           (not_taken.sOtherwise.empty() ? std::string() : "\r\n\r\n" + not_taken.sOtherwise);
}

// Tells only that the folder is back and taken; it promises nothing about files still waiting to
// be saved.
std::string gsFolder_Back_Note(const std::string& sFolder) {
    return "The data folder " + sFolder +
           " can be reached again: the disk or share holding it is back, and this program has taken it "
           "again.";
}

} // namespace ty
