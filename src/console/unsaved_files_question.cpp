#include "console/unsaved_files_question.h"

#include <QString>
#include <string>

#include "platform/message_box.h"
#include "platform/shown_text.h"
#include "platform/stop_requests.h"

namespace ty {

bool gbMay_Drop_Unsaved_Files(SavesDropped act, QWidget* parent) {
    if (gbStop_Requested() || gsPending_Saves_Question(act).empty())
        return true;
    // Tried once more first: files the folder takes by now are lost by nothing, and not asked about.
    // Their notice comes at once, as the act may end the window that would show it later.
    gRetry_Pending_Saves();
    const std::string sText = gsPending_Saves_Question(act);
    if (sText.empty()) {
        if (!gbSaves_Pending())
            gReport_Pending_Saves();
        return true;
    }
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
                       parent) == MsgBoxAnswer::Yes;
}

} // namespace ty
