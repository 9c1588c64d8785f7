#pragma once
// The engine's only way out. The engine decides; the station carries the decisions to
// windows, sockets and timers. The station fills this table at start-up; tests fill it
// with recording fakes. A member left empty does nothing, which is also what a role
// without that window or connection wants.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ty {

// The competition's own messages to the operator, the one list of them. A box raised while the
// station handles an item from a station, the Director, a device or the referee system gives
// way to others when more wait than the operator can be shown, whatever raised it; a box that
// names one of these keeps its place there. Every other box names None.
enum class CompetitionMessage {
    None,
    Declaration_Not_Applied, // a declaration or weight change refused or not applied
    Decision_Not_Applied,    // a referee decision not applied
    Undo_or_Reversal,        // an undo or a reversal refused
    File_Not_Saved,          // a file that could not be saved, and its later save
    Damaged_File,            // a damaged file found
    Data_Folder_Back,        // the data folder reached again, with no file waiting to be saved
};

struct EngineServices {
    // Error and message boxes. Title and text follow the house convention
    // ("ERROR in procedure ..." / "Error number ..."); the box names the competition's message it
    // is, if any.
    std::function<void(const std::string& sTitle, const std::string& sText, CompetitionMessage message)>
        gShow_Error_Box;
    // Local wall clock, for the competition year, session dates and official identifiers.
    std::function<std::tm()> gNow;
    std::function<void()> gBeep;
    // A box raised before (gShow_Error_Box) is no longer true: the boxes of that title whose text
    // begins with sText_Start go, whether up or waiting.
    std::function<void(const std::string& sTitle, const std::string& sText_Start)> gWithdraw_Error_Box;

    // Station globals owned by other subsystems, reset with the engine's own.
    std::function<void()> gInitialize_Station_Globals;

    // Display pushes, timers and banners of the task windows.
    std::function<void(int16_t iSlot, bool bForce)> gCopy_Current_to_Display;
    std::function<void()> gStart_Delay_Timer;
    std::function<void()> gStop_Board_Change_Delay;
    std::function<void()> gUpdate_SBS_ATT;
    std::function<void()> gUpdate_My_Time_Displays;
    std::function<void()> gUpdate_My_Decision_Displays;
    std::function<void(int16_t iDelay)> gSet_Clock;
    // The two-second block of clock starts: arming restarts the full interval; its expiry
    // stops the timer and calls gTLY_Enable_Clock.
    std::function<void()> gStart_Clock_Start_Disable;
    std::function<void()> gStop_Clock_Start_Disable;
    std::function<void()> gMsg_Update_Challenge;
    std::function<void()> gMsg_Update_TLY_Tech_Stop;

    // The master console.
    std::function<void(int16_t iMsgNumber, const std::string& sMessage, bool bHide)> gTLY_Msg_Update_Display;
    std::function<void()> gNotify_User;
    std::function<void(int16_t iStart)> gClear_Old_Notifications;
    std::function<void()> gSet_Challenge_Button;
    std::function<void()> gAdjust_Buttons;
    std::function<void()> gMinimize_Card; // the athlete card, when it is visible
    // A plain notice to the master's operator (no error, nothing to answer), of the competition:
    // a declaration or decision refused, an undo or a reversal, files saved after all. It names
    // which of the competition's messages it is.
    std::function<void(const std::string& sText, CompetitionMessage message)> gTLY_Show_Message;
    // A notice told before (gTLY_Show_Message) of that message is no longer true: it goes, whether
    // up or waiting.
    std::function<void(CompetitionMessage message)> gWithdraw_Message;
    // The session files marked as not saved (pending_saves.h) changed: while any is marked the
    // station tries them again every giSAVE_RETRY_MILLISECONDS (gRetry_Pending_Saves), and once
    // its current work is done it calls gReport_Pending_Saves. Empty: the report is made at once.
    std::function<void()> gPending_Saves_Changed;
    // The session files not saved now changed (a save failed; a marked file was saved, also one
    // by one in a try of several; marks given up or forgotten): sPaths are those files, in the
    // order they are written again, empty when none. The station keeps them where an end of the
    // program cut short still names them.
    std::function<void(const std::vector<std::string>& sPaths)> gUnsaved_Files_Changed;
    // The Time Keeper window's clock, on the master reached without a task slot.
    std::function<void()> gTMK_Stop_Timer;
    std::function<void()> gTMK_Adjust_Buttons;
    std::function<void(int16_t iMsgNumber, const std::string& sMessage, bool bHide)> gTMK_Msg_Update_Display;

    // The station's task slots (0 to 2): the task running in a slot (-1 when free), and the
    // session-closing operations of the board in a slot.
    std::function<int16_t(int16_t iSlot)> giTask_in_Slot;
    std::function<void(int16_t iSlot)> gClear_Board;
    std::function<void(int16_t iSlot)> gClose_Slave_Session;
    // The banner routine of the window in a task slot; nothing for a free slot. An empty text
    // leaves the banner's text as it is.
    std::function<void(int16_t iSlot, int16_t iMsgNumber, const std::string& sMessage, bool bHide)>
        gTask_Msg_Update_Display;

    // Senders of the master. giHost_Table_Count: rows of the master's host table (client
    // slots 0 to count - 1, free ones included).
    std::function<int16_t()> giHost_Table_Count;
    std::function<void(int16_t iClient_Index, const std::string& sData)> gTLY_Transmit_to_CLIENT;
    // A send to the Director, telling whether it really went out on the Director's connection;
    // the Director's upload queues drop an entry only then.
    std::function<bool(const std::string& sData)> gbTLY_Send_to_DIR;
    std::function<void()> gTLY_Transmit_Attempt_Taken;
    std::function<void(const std::string& sTag, int16_t iStart, int16_t iLift, int16_t iAttempt,
                       int16_t iSlot, float sngValue)>
        gTLY_Transmit_Update_to_MAR;
    std::function<void(int16_t iRow)> gTLY_Transmit_Athlete_to_All_Clients;
    std::function<void()> gTLY_Transmit_Sequence_Update;
    std::function<void()> gTLY_Transmit_Sequence_Create;
    std::function<void()> gTLY_Close_Session_on_All_Clients;
    std::function<void()> gTLY_Transmit_TMK_Caught_Napping;
    std::function<void()> gTLY_Transmit_Clock_Starts;
    std::function<void()> gTLY_Transmit_Clock_Stops;
    std::function<void()> gTLY_Transmit_Force_Clock_Stop;
    std::function<void(int16_t iDelay)> gTLY_Transmit_Set_New_Clock;
    std::function<void(bool bHide)> gTLY_Transmit_Athlete_Change;
    std::function<void(bool bHide)> gTLY_Transmit_Weight_Change;
    std::function<void(const std::string& sName, bool bHide)> gTLY_Transmit_New_Athlete;
    std::function<void(const std::string& sWeight, bool bHide)> gTLY_Transmit_New_Weight;
    std::function<void(int16_t iClient_Index)> gTLY_Transmit_Clock_Time;
    std::function<void()> gTLY_Transmit_Referee_Decision;
    std::function<void()> gTLY_Transmit_Session_Status;
    std::function<void()> gTLY_Transmit_Session_to_All_Clients;
    std::function<void()> gTLY_Transmit_Tech_Stop;
    std::function<void()> gTLY_Transmit_Shutdown;
    std::function<void()> gREF_Send_Reset;
    // Sends between the two calls leave together, one write per station, when the second is
    // called; calls nest. Empty: every send leaves at once.
    std::function<void()> gBegin_Send_Burst;
    std::function<void()> gEnd_Send_Burst;

    // Senders of a client station.
    std::function<void(const std::string& sData)> gCLIENT_Transmit_to_TLY;
    std::function<void(const std::string& sTag, int16_t iStart, int16_t iLift, int16_t iAttempt,
                       int16_t iSlot, float sngValue)>
        gMAR_Transmit_Update_to_TLY;
    std::function<void()> gTMK_Send_Time_to_TLY;
};

inline EngineServices gServices;

// Calls an outward service when the station has provided it; an empty one does nothing.
template <class F, class... Args> void gCall(const std::function<F>& service, Args&&... args) {
    if (service)
        service(std::forward<Args>(args)...);
}

// The items of one decision or change, sent as one burst that has left for the stations when
// this goes out of scope: before the caller saves or repaints.
class StationSends {
public:
    StationSends() { gCall(gServices.gBegin_Send_Burst); }
    ~StationSends() { gCall(gServices.gEnd_Send_Burst); }
    StationSends(const StationSends&) = delete;
    StationSends& operator=(const StationSends&) = delete;
};

} // namespace ty
