#include "console/unsaved_files_question.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/data_folder_checks.h"
#include "platform/message_box.h"
#include "platform/shown_text.h"
#include "platform/stop_requests.h"

namespace ty {

namespace {

// The question before the act, with its buttons.
MsgBoxAnswer mAsk(SavesDropped act, const std::string& sText, QWidget* parent,
                  std::function<bool()> fStill_True) {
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
                       parent, std::move(fStill_True));
}

} // namespace

bool gbMay_Drop_Unsaved_Files(SavesDropped act, QWidget* parent) {
    if (gbStop_Requested() || gsPending_Saves_Question(act).empty())
        return true;
    // Tried once more first: files the folder takes by now are lost by nothing, and not asked about.
    gRetry_Pending_Saves();
    // Its saves are handed over: their answers are heard before the question says what waits and why.
    gbData_Folder_Saves_Done();
    for (;;) {
        if (gbStop_Requested())
            return true;
        const std::string sText = gsPending_Saves_Question(act);
        if (sText.empty()) {
            // Their notice comes at once, as the act may end the window that would show it later.
            if (!gbSaves_Pending())
                gReport_Pending_Saves();
            return true;
        }
        // The retry goes on while the question is up: once the files it names are no longer those
        // the act would lose (saved meanwhile, or others failed), it goes by itself, and the act
        // goes on as if it had found nothing waiting, or asks of what waits now. A file it names
        // may be saved and named still, for a newer content not confirmed yet: then it is asked
        // anew once what it says of the files has changed, and not at every turn of a retry.
        const std::vector<std::string> named = gPending_Saves_Dropped(act);
        std::vector<ContentNumber> saved;
        for (const std::string& sPath : named)
            saved.push_back(giSaved_Content(sPath));
        const MsgBoxAnswer answer = mAsk(act, sText, parent, [act, named, saved, sText] {
            if (gPending_Saves_Dropped(act) != named)
                return false;
            for (std::size_t i = 0; i < named.size(); ++i)
                if (giSaved_Content(named[i]) != saved[i])
                    return gsPending_Saves_Question(act) == sText;
            return true;
        });
        if (answer == MsgBoxAnswer::Withdrawn) {
            // What it named changed under it, the retry's saves handed over meanwhile: their answers
            // are heard before it says again what waits and why.
            gbData_Folder_Saves_Done();
            continue;
        }
        // Given up: the act that follows waits on none of them.
        if (answer == MsgBoxAnswer::Yes)
            gGive_Up_Unsaved_Files(act);
        return answer == MsgBoxAnswer::Yes;
    }
}

} // namespace ty
