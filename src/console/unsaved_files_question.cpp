#include "console/unsaved_files_question.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "platform/message_box.h"
#include "platform/share_wait.h"
#include "platform/shown_text.h"
#include "platform/stop_requests.h"

namespace ty {

namespace {

// The question before the act, with its buttons.
MsgBoxAnswer mAsk(SavesDropped act, const std::string& sText, QWidget* parent, MsgBoxQuestionNow fNow) {
    QString sYes, sNo;
    switch (act) {
    case SavesDropped::Role_Stop:
        sYes = QStringLiteral("Close the master and lose them");
        sNo = QStringLiteral("Keep the master open");
        break;
    case SavesDropped::Session_Close:
        sYes = QStringLiteral("Close the session and lose them");
        sNo = QStringLiteral("Keep the session open");
        break;
    }
    // It quotes no file, only the data folder's paths and its files' names: the file system's bytes.
    return gMsgBox_Ask(QStringLiteral("TallyMaster: results not saved"), gsShown_Text(sText), sYes, sNo,
                       parent, std::move(fNow));
}

// The question went by itself because what it named is saved now: the act goes ahead as the
// operator asked, and says so, so that nothing closes unannounced.
void mTell_Going_Ahead(SavesDropped act) {
    std::string sAct;
    switch (act) {
    case SavesDropped::Role_Stop:
        sAct = "closing the master";
        break;
    case SavesDropped::Session_Close:
        sAct = "closing session " + std::to_string(giSession_Number) + " " + gsSession_Platform;
        break;
    }
    gShow_Good_News(QStringLiteral("TallyMaster: results saved"),
                    gsShown_Text("The files the question named are saved now in the data folder " +
                                 gsData_Folder + ", so " + sAct + " goes ahead as asked: nothing was lost."),
                    MsgBoxOrigin::Own_Message);
}

// The results the master's close gives up will not be saved: the shell's notice that saving goes on
// while the disk or share answers slowly is no longer true. (The box of the files not saved gives way
// to the one that tells them lost, and the notice of a session kept open goes with the master's role.)
void mWithdraw_Promises() {
    gWithdraw_Boxes(QStringLiteral("TallyMaster: data folder answers slowly"));
}

// What the question says, and of which files.
struct Asked {
    std::vector<std::string> named;
    std::vector<ContentNumber> saved;
    std::string sText;
};

Asked mAsked_Now(SavesDropped act) {
    Asked asked{gPending_Saves_Dropped(act), {}, gsPending_Saves_Question(act)};
    for (const std::string& sPath : asked.named)
        asked.saved.push_back(giSaved_Content(sPath));
    return asked;
}

} // namespace

bool gbMay_Drop_Unsaved_Files(SavesDropped act, QWidget* parent) {
    if (gbStop_Requested() || gsPending_Saves_Question(act).empty())
        return true;
    // Tried once more first: files the folder takes by now are lost by nothing, and not asked about.
    gRetry_Pending_Saves();
    // Its saves are handed over: their answers are heard before the question says what waits and why.
    gbData_Folder_Saves_Done();
    bool bAsked = false;
    for (;;) {
        if (gbStop_Requested())
            return true;
        // Asked within an act whose wait the operator gave up (Cancel in its window): the act does not
        // go ahead, whatever the folder does after.
        if (gbAct_Cancelled())
            return false;
        Asked asked = mAsked_Now(act);
        if (asked.sText.empty()) {
            // Their notice comes at once, as the act may end the window that would show it later.
            if (!gbSaves_Pending())
                gReport_Pending_Saves();
            if (bAsked)
                mTell_Going_Ahead(act);
            return true;
        }
        // The retry goes on while the question is up, and the question stays up, in front: once the
        // files it names are no longer those the act would lose (saved meanwhile, or others failed), or
        // one it names is saved but named still, for a newer content not confirmed yet, it says what is
        // true now in the same box, so that a click meant for it still counts; it is not said anew at
        // every turn of a retry. Once none is left to lose, it goes by itself and the act goes ahead.
        bAsked = true;
        const MsgBoxAnswer answer = mAsk(act, asked.sText, parent, [act, &asked]() -> std::optional<QString> {
            // Cancel in the act's window, pressed while the question stands, takes it down.
            if (gbAct_Cancelled())
                return std::nullopt;
            const Asked now = mAsked_Now(act);
            if (now.named.empty())
                return std::nullopt;
            if (now.named != asked.named || (now.saved != asked.saved && now.sText != asked.sText))
                asked = now;
            return gsShown_Text(asked.sText);
        });
        if (answer == MsgBoxAnswer::Withdrawn) {
            if (gbAct_Cancelled())
                return false;
            // The retry's saves handed over meanwhile: their answers are heard before it says again
            // what waits, if anything.
            gbData_Folder_Saves_Done();
            continue;
        }
        if (answer != MsgBoxAnswer::Yes || gbAct_Cancelled())
            return false;
        // Given up: the act that follows waits on none of them.
        gGive_Up_Unsaved_Files(act);
        if (act == SavesDropped::Role_Stop)
            mWithdraw_Promises();
        return true;
    }
}

} // namespace ty
