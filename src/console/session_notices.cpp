/*
 * Words the notices of a session that was not opened or not closed, and takes them down again. A
 * notice is found later by its box title and the beginning of its text, so a gTell function and
 * its gWithdraw partner must keep the same title, session wording and opening words. No list of
 * the notices on show is kept here.
 */
#include "console/session_notices.h"

#include <QString>

#include "engine/data_folder_checks.h"
#include "platform/message_box.h"
#include "platform/shown_text.h"

namespace ty {

namespace {

const QString kOpen_Title = QStringLiteral("TallyMaster: Open Session");
const QString kClose_Title = QStringLiteral("TallyMaster: Close Session");

std::string msSession(int16_t iSession, const std::string& sPlatform) {
    return "Session " + std::to_string(iSession) + " " + sPlatform;
}

// The notices of that title whose text begins with sStart (as shown) go.
void mWithdraw(const QString& sTitle, const std::string& sStart) {
    // The notice was put up through gsShown_Text, so the prefix goes through it too before the two
    // are compared.
    const QString sShown = gsShown_Text(sStart);
    gWithdraw_Boxes(sTitle, [sShown](const QString& sText) { return sText.startsWith(sShown); });
}

} // namespace

std::string gsData_Folder_Stands() {
    const FolderStanding standing = gData_Folder_Standing();
    switch (standing.stand) {
    case FolderStand::Silent:
        return "has not answered for " + std::to_string(standing.iSilent_Seconds) +
               (standing.iSilent_Seconds == 1 ? " second" : " seconds");
    case FolderStand::Gone:
        return "is no longer mounted";
    case FolderStand::Failing:
        return "fails, though it is still mounted";
    // A folder that answers again by the time of this call, or whose state is unknown, still gets
    // a phrase that completes the caller's sentence.
    case FolderStand::Answering:
    case FolderStand::Unknown:
        break;
    }
    return "answers slowly";
}

void gTell_Session_Not_Opened(int16_t iSession, const std::string& sPlatform) {
    gShow_Notice(kOpen_Title, gsShown_Text(msSession(iSession, sPlatform) +
                                           " was not opened: the disk or share holding the data folder "
                                           "answers slowly."));
}

void gWithdraw_Not_Opened(int16_t iSession, const std::string& sPlatform) {
    // The prefix stops before the colon, so the reason after it can be reworded freely.
    mWithdraw(kOpen_Title, msSession(iSession, sPlatform) + " was not opened");
}

void gTell_Session_Not_Closed(int16_t iSession, const std::string& sPlatform, const std::string& sWhy) {
    gShow_Notice(kClose_Title,
                 gsShown_Text(msSession(iSession, sPlatform) + " was not closed: " + sWhy +
                              " The session stays open, and its files are saved there by themselves as soon "
                              "as the folder answers: nothing is lost while the program runs. Close the "
                              "session again then."));
}

void gWithdraw_Not_Closed(int16_t iSession, const std::string& sPlatform) {
    // Without a session number the title alone decides, and sPlatform is not used.
    if (iSession <= 0)
        gWithdraw_Boxes(kClose_Title);
    else
        mWithdraw(kClose_Title, msSession(iSession, sPlatform) + " was not closed");
}

} // namespace ty
