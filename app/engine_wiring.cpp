#include "app/wiring.h"

#include <QApplication>
#include <ctime>

#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/items_not_applied.h"
#include "platform/message_box.h"
#include "platform/shown_text.h"
#include "platform/socket_control.h"
#include "shell/banner_raising.h"
#include "shell/clock_setting.h"
#include "shell/frm_timers.h"
#include "shell/program_stop.h"
#include "shell/station_globals.h"
#include "shell/station_globals_reset.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

MsgBoxOrigin mOrigin(CompetitionMessage message) {
    return message == CompetitionMessage::None ? MsgBoxOrigin::Any : MsgBoxOrigin::Own_Message;
}

// The engine's texts are 8-bit Windows-1252, as the files they quote; Latin-1 is its printable
// subset here. Those of files not saved, and of the data folder reached again, name the data
// folder's paths, which are the file system's own bytes (UTF-8), beside its files' names, which may
// hold a platform's 8-bit name: each is read as what it is.
QString msShown(const std::string& sText, CompetitionMessage message) {
    const bool bPaths =
        message == CompetitionMessage::File_Not_Saved || message == CompetitionMessage::Data_Folder_Back;
    return bPaths ? gsShown_Text(sText) : QString::fromLatin1(sText);
}

// The notice that files are saved after all, shown and withdrawn by its title.
const QString kSaved_Title = QStringLiteral("TallyMaster: session files saved");

} // namespace

void gShow_Station_Error_Box(const std::string& sTitle, const std::string& sText,
                             CompetitionMessage message) {
    // That files are not saved comes unasked, from a save's answer or the retry timer, while the
    // operator records lifts, the clock runs and the card is open: it blocks none of them.
    if (message == CompetitionMessage::File_Not_Saved) {
        gShow_Notice(MsgBoxKind::Critical, msShown(sTitle, message), msShown(sText, message),
                     mOrigin(message));
        return;
    }
    gMsgBox(MsgBoxKind::Critical, msShown(sTitle, message), msShown(sText, message), nullptr,
            mOrigin(message));
}

void gWithdraw_Station_Error_Box(const std::string& sTitle, const std::string& sText_Start) {
    const QString sStart = gsShown_Text(sText_Start);
    gWithdraw_Boxes(gsShown_Text(sTitle),
                    [sStart](const QString& sText) { return sText.startsWith(sStart); });
}

void gShow_Station_Message(const std::string& sText, CompetitionMessage message) {
    // That the files are saved after all comes from the retry timer, unasked, while the operator
    // records lifts: a box that blocked the master would take the clicks meant for its buttons.
    // Both are good news only: they stand aside and go by themselves.
    if (message == CompetitionMessage::File_Not_Saved) {
        gShow_Good_News(kSaved_Title, msShown(sText, message), mOrigin(message));
        return;
    }
    if (message == CompetitionMessage::Data_Folder_Back) {
        gShow_Good_News(QStringLiteral("TallyMaster: data folder reached again"), msShown(sText, message),
                        mOrigin(message));
        return;
    }
    // A station's request that was not applied is told under the title of every such request.
    const QString sTitle = message == CompetitionMessage::Declaration_Not_Applied
                               ? QString::fromLatin1(kNot_Applied_Title)
                               : QString();
    gMsgBox(MsgBoxKind::Information, sTitle, msShown(sText, message), nullptr, mOrigin(message));
}

void gWithdraw_Station_Message(CompetitionMessage message) {
    if (message == CompetitionMessage::File_Not_Saved)
        gWithdraw_Boxes(kSaved_Title);
}

void gWire_Engine_Services() {
    gServices.gShow_Error_Box = gShow_Station_Error_Box;
    gServices.gWithdraw_Error_Box = gWithdraw_Station_Error_Box;
    gServices.gTLY_Show_Message = gShow_Station_Message;
    gServices.gWithdraw_Message = gWithdraw_Station_Message;
    gServices.gNow = [] {
        std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        return local;
    };
    gServices.gBeep = [] { QApplication::beep(); };
    gServices.gBegin_Send_Burst = [] { gBegin_Send_Burst(); };
    gServices.gEnd_Send_Burst = [] { gEnd_Send_Burst(); };
    gServices.gInitialize_Station_Globals = [] { gInitialize_Station_Globals(); };
    gServices.gStart_Delay_Timer = [] { gStart_Delay_Timer(); };
    gServices.gStop_Board_Change_Delay = [] { gStop_Board_Change_Delay(); };
    gServices.giTask_in_Slot = [](int16_t iSlot) {
        return iSlot >= 0 && iSlot <= 2 ? giTask_Numbers[iSlot] : int16_t(-1);
    };
    gServices.gClear_Board = [](int16_t iSlot) {
        if (iSlot >= 0 && iSlot <= 2 && gTask_Windows[iSlot])
            gTask_Windows[iSlot]->gClear_Board();
    };
    gServices.gClose_Slave_Session = [](int16_t iSlot) {
        if (iSlot >= 0 && iSlot <= 2 && gTask_Windows[iSlot])
            gTask_Windows[iSlot]->gClose_Slave_Session();
    };
    gServices.gTask_Msg_Update_Display = [](int16_t iSlot, int16_t iMsgNumber, const std::string& sMessage,
                                            bool bHide) {
        if (iSlot >= 0 && iSlot <= 2 && gTask_Windows[iSlot])
            gTask_Windows[iSlot]->gMsg_Update_Display(iMsgNumber, sMessage, bHide);
    };
    gServices.gStart_Clock_Start_Disable = [] { gStart_Clock_Start_Disable(); };
    gServices.gStop_Clock_Start_Disable = [] {
        if (frmTimers* t = gfrmTimers_If_Loaded())
            t->tmrClock_Start_Disable->stop();
    };
    gServices.gSet_Clock = [](int16_t iDelay) { gSet_Clock(iDelay); };
    gServices.gUpdate_My_Time_Displays = [] { gUpdate_My_Time_Displays(); };
    gServices.gMsg_Update_Challenge = [] { gMsg_Update_Challenge(); };
    gServices.gMsg_Update_TLY_Tech_Stop = [] { gMsg_Update_TLY_Tech_Stop(); };
    gServices.gUnsaved_Files_Changed = gKeep_Unsaved_Files_Note;
}

} // namespace ty
