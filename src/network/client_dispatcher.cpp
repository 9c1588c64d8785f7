#include "network/client_dispatcher.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <exception>
#include <new>

#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/colon_fields.h"
#include "engine/declarations.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/lift_data_texts.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/lift_sequence.h"
#include "engine/officials_roster.h"
#include "engine/text_utilities.h"
#include "network/client_connection.h"
#include "network/client_hooks.h"
#include "network/client_requests.h"
#include "network/message_frame.h"
#include "shell/banner_raising.h"
#include "shell/display_push.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_table.h"

namespace ty {

namespace {

// A lift sequence holds at most six attempts of each athlete of a group.
constexpr std::size_t kMax_Sequence_Rows = 6 * 50;

bool mbMarshal() {
    return giMy_Task == 1;
}
bool mbTime_Keeper() {
    return giMy_Task == 2;
}
bool mbJury() {
    return giMy_Task == 3;
}
// The Time Keeper station runs the clock itself.
bool mbTMK_In_Control() {
    return mbTime_Keeper() && giTimeKeeper_Control == 1;
}

int16_t miTask_in_Slot(int16_t iSlot) {
    return gServices.giTask_in_Slot ? gServices.giTask_in_Slot(iSlot) : int16_t{-1};
}

void mSlot_Banner(int16_t iSlot, int16_t iMsgNumber, bool bHide) {
    gCall(gServices.gTask_Msg_Update_Display, iSlot, iMsgNumber, std::string(), bHide);
}

// The banner tags carry "True" or "False"; any other text is a type mismatch.
bool mbBoolean_Text(const std::string& sText) {
    std::string s = sText;
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    std::string sLower = s;
    std::transform(sLower.begin(), sLower.end(), sLower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (sLower == "true")
        return true;
    if (sLower == "false")
        return false;
    if (gbIs_Numeric(s))
        return gdblVal(s) != 0;
    throw EngineError{13, "Type mismatch"};
}

int16_t miWhole_Payload_Integer(const std::string& sData) {
    std::string s = sData;
    return giNet_Read_Integer(s);
}

// The clock never holds more than 59:59, and its state is one of the six of the state table.
bool mbClock_Time_in_Range(int16_t iMinutes, int16_t iSeconds) {
    return iMinutes >= 0 && iMinutes <= 59 && iSeconds >= 0 && iSeconds <= 59;
}

bool mbClock_State_in_Range(int16_t iState) {
    return iState >= 0 && iState <= 5;
}

// A state taken over from another station: typing a time (2) belongs to the station where the
// keys are, so a peer's 2 is a stopped clock here.
int16_t miPeer_Clock_State(int16_t iState) {
    return iState == 2 ? int16_t{1} : iState;
}

// A referee decision field: exactly 1 or exactly 2, anything else counts as none.
int16_t miDecision(std::string& sData) {
    const double d = gdblVal(gsParseColon(sData));
    if (d == 1.0)
        return 1;
    if (d == 2.0)
        return 2;
    return 0;
}

void mConnected_Master_ID(std::string& sData) {
    gbTLY_Connected = true;
    gbTLY_Shutting_Down = false;
    gTLY_Host.sHostIP = gsNet_Read_Text(sData);
    gTLY_Host.sHostName = gsNet_Read_Text(sData);
    for (int i = 0; i < 3; ++i) {
        gsTLY_Task_Codes[i] = gsNet_Read_Text(sData);
        giTLY_Task_Numbers[i] = giTask_ID_to_Number(gsTLY_Task_Codes[i]);
    }
    gsTLY_IP = gTLY_Host.sHostIP;
    gsTLY_Name = gTLY_Host.sHostName;
    const bool bNew_Master = gsTLY_IP_Previous != gsTLY_IP || gsTLY_Name_Previous != gsTLY_Name;
    gsTLY_IP_Previous = gsTLY_IP;
    gsTLY_Name_Previous = gsTLY_Name;
    // Kept in the settings file at once: a station that crashes later still offers this master.
    if (bNew_Master && !gsAdmin_File.empty())
        gWrite_Admin_File();
    gCLIENT_Update_Network_Display();
    for (int16_t iSlot = 0; iSlot < 3; ++iSlot) {
        if (miTask_in_Slot(iSlot) == -1)
            continue;
        mSlot_Banner(iSlot, 11, true);
        mSlot_Banner(iSlot, 12, true);
    }
    if (gbRJB_Enabled)
        gCLIENT_Transmit_to_TLY("[RBA]");
}

void mNew_Session(std::string& sData) {
    gCall(gTLY_Hooks.gDeactivate_Card);
    gUnload_Color_Adjust_If_Shown();
    gInitialize_Session();
    const int16_t iSession = giNet_Read_Integer(sData);
    const std::string sPlatform = gsNet_Read_Text(sData);
    giSession_Number = iSession;
    gsSession_Platform = sPlatform;
    gCall(gServices.gStart_Delay_Timer);
    gCopy_Current_to_Display(-1, false);
    gCall(gTLY_Hooks.gClear_Notifications);
}

void mSession_Complete() {
    gCopy_from_Combined_to_Current();
    if (giAthlete_Count <= 0) {
        giSession_Number = 0;
        gsSession_Platform.clear();
    }
    gSet_Current_Athlete_Count();
    gSet_Status();
    gTidy_and_Sort_CURRENT();
    gCreate_Attempt_Sequence();
    gCopy_Current_to_Display(-1, true);
    gSet_Initial_Display_Colors(-1);
    gAdjust_Client_Display(-1);
}

void mAthlete_Update(const std::string& sData) {
    const double dStart = giStart_Number_from_Data_Stream(sData);
    int16_t iStart = 0;
    if (!gbCInt16(dStart, iStart))
        throw EngineError{6, "Overflow"};
    const int16_t iRow = giCurrent_Row_Number(iStart);
    // An athlete this station does not hold would otherwise overwrite the athlete up: the copy
    // is out of step, and the next session the master sends puts it right.
    if (iStart <= 0 || iRow < 0 || static_cast<std::size_t>(iRow) >= gCURRENT.size() ||
        gCURRENT[iRow].iStart_Number != iStart)
        return;
    gExtract_Athlete_Data_from_String(sData, gCURRENT[iRow]);
    gCalculate_Total(iRow);
    gSet_Status();
    gTidy_and_Sort_CURRENT();
    gCopy_Current_to_Display(-1, false);
}

void mMarshal_Notification(std::string& sData, int16_t iType, const char* sAction, bool bKeep_Weight) {
    bool bCorrection = false;
    gParse_Lift_Data(sData, bCorrection);
    gNotification_Request.iType = iType;
    if (sAction)
        gsNotification_Text[4] = sAction;
    if (!bKeep_Weight)
        gsNotification_Text[5].clear();
    gCall(gServices.gNotify_User);
}

void mClock_Time(std::string& sData) {
    const int16_t iMinutes = giNet_Read_Integer(sData);
    const int16_t iSeconds = giNet_Read_Integer(sData);
    const int16_t iSet_Minutes = giNet_Read_Integer(sData);
    const int16_t iSet_Seconds = giNet_Read_Integer(sData);
    const int16_t iState = giNet_Read_Integer(sData);
    // A time or state the clock cannot hold is dropped whole.
    if (!mbClock_Time_in_Range(iMinutes, iSeconds) || !mbClock_Time_in_Range(iSet_Minutes, iSet_Seconds) ||
        !mbClock_State_in_Range(iState))
        return;
    if (!mbTMK_In_Control()) {
        giClock_Minutes = iMinutes;
        giClock_Seconds = iSeconds;
        giClock_Set_Minutes = iSet_Minutes;
        giClock_Set_Seconds = iSet_Seconds;
        if (mbTime_Keeper())
            giClock_State = miPeer_Clock_State(iState);
    }
    gCall(gServices.gUpdate_My_Time_Displays);
    if (mbMarshal())
        gCall(gClient_Hooks.gMAR_Check_Notification);
}

void mClock_Begins(std::string& sData) {
    giAthlete_on_Clock = giNet_Read_Integer(sData);
    gsngWeight_on_Clock = gsngNet_Read_Single(sData);
    gbClock_Running = true;
    if (mbJury())
        mSlot_Banner(0, 7, true);
    for (int16_t iSlot = 0; iSlot < 3; ++iSlot)
        for (int16_t iMsg : {17, 18, 19, 20, 21})
            mSlot_Banner(iSlot, iMsg, true);
}

void mCede_Clock() {
    gCall(gClient_Hooks.gTMK_Cede_TimeKeeper_Control);
}

void mTimer_Location(std::string& sData) {
    const int16_t iControl = giNet_Read_Integer(sData);
    if (iControl == 0 || iControl == 1) {
        giTimeKeeper_Control = 1;
        if (giClock_State == 0)
            gCall(gServices.gTMK_Stop_Timer);
        gCLIENT_Transmit_to_TLY("[TKT]");
        gTMK_Send_Time_to_TLY();
        gCall(gClient_Hooks.gTMK_Hide_TLY_Notice);
    } else {
        mCede_Clock();
    }
}

void mStop_Clock_on_Signal(bool bSet, bool bAlways_Adjust) {
    if (!mbTMK_In_Control())
        return;
    if (bSet)
        gCall(gServices.gTMK_Stop_Timer);
    if (bSet || bAlways_Adjust)
        gCall(gServices.gTMK_Adjust_Buttons);
}

void mReferee_Decisions(std::string& sData, bool bLights) {
    if (bLights)
        gbDecision_Lights_On = true;
    for (int i = 0; i < 3; ++i) {
        giReferee_Decision[i] = miDecision(sData);
        if (bLights && giReferee_Decision[i] == 0)
            gbDecision_Lights_On = false;
    }
}

void mTo_Own_Box(const std::string& sText) {
    if (gbRJB_Enabled)
        gCall(gNet_Hooks.gSend_to_RefereeJunctionBox, sText);
}

void mRoster_Complete() {
    gSort_Duty_Roster_by_Introduction();
    gCall(gNet_Hooks.gUpdate_Roster);
    gCall(gNet_Hooks.gUpdate_Official);
}

// The tags that act on a station the master has not (or no longer) accepted. True when the
// tag was one of them.
bool mbFirst_Stage(const std::string& sTag, std::string& sData) {
    if (sTag == "[TYD]") {
        gbTLY_Shutting_Down = true;
        gMsg_TLY_Shutting_Down();
    } else if (sTag == "[HIN]") {
        mConnected_Master_ID(sData);
    } else if (sTag == "[DUP]") {
        mDuplicate(sData);
    } else if (sTag == "[TRM]") {
    } else if (sTag == "[VER]") {
        if (sData != kProgram_Version)
            mWrong_Version(sData);
    } else {
        return false;
    }
    return true;
}

void mSession_Tags(const std::string& sTag, std::string& sData) {
    if (sTag == "[SNW]") {
        mNew_Session(sData);
    } else if (sTag == "[AIN]") {
        if (gCOMBINED.size() < kMax_Combined_Rows)
            gAdd_Athlete_to_Combined(sData);
    } else if (sTag == "[ASC]") {
        mSession_Complete();
    } else if (sTag == "[AIU]") {
        mAthlete_Update(sData);
    } else if (sTag == "[LAT]") {
        giLast_Snatch_Lifter = giNet_Read_Integer(sData);
        giLast_Clean_Lifter = giNet_Read_Integer(sData);
        gCall(gServices.gStart_Delay_Timer);
        giAthlete_on_Clock = 0;
        gsngWeight_on_Clock = 0;
        giStopped_Minutes = 0;
        giStopped_Seconds = 0;
        giStopped_Set_Minutes = 0;
        giStopped_Set_Seconds = 0;
    } else if (sTag == "[USQ]") {
        if (gLift_Sequence.size() < kMax_Sequence_Rows)
            gParse_Sequence_Data(sData);
        if (mbJury())
            gCall(gClient_Hooks.gJUR_Copy_Current);
    } else if (sTag == "[CSQ]") {
        gCreate_Attempt_Sequence();
        if (mbJury())
            gCall(gClient_Hooks.gJUR_Copy_Current);
    } else if (sTag == "[PFM]") {
        gsMy_Platform = sData;
        gSet_Platform_Name();
    } else if (sTag == "[CMP]") {
        giCompetition_Year = giNet_Read_Integer(sData);
        gsCompetition_Name = gsNet_Read_Text(sData);
    } else if (sTag == "[SDT]") {
        const std::string sDate = gsNet_Read_Text(sData);
        Date dt;
        if (!sDate.empty() && gbText_to_Date(sDate, dt))
            gdSession_Date = dt;
    }
}

void mNotification_Tags(const std::string& sTag, std::string& sData) {
    if (sTag == "[ATC]")
        mMarshal_Notification(sData, 2, nullptr, true);
    else if (sTag == "[ATE]")
        mMarshal_Notification(sData, 3, nullptr, true);
    else if (sTag == "[LFG]")
        mMarshal_Notification(sData, 8, "GOOD Lift", true);
    else if (sTag == "[LFN]")
        mMarshal_Notification(sData, 9, "NO Lift", true);
    else if (sTag == "[LFR]")
        mMarshal_Notification(sData, 4, "Decision Reversed", true);
    else if (sTag == "[LFU]")
        mMarshal_Notification(sData, 5, "Decision Voided", true);
    else if (sTag == "[WTH]")
        mMarshal_Notification(sData, 6, "Withddraw", false);
    else if (sTag == "[WTU]")
        mMarshal_Notification(sData, 7, "ReEnter", false);
}

void mClock_Tags(const std::string& sTag, std::string& sData) {
    if (sTag == "[TIM]") {
        mClock_Time(sData);
    } else if (sTag == "[CKB]") {
        mClock_Begins(sData);
    } else if (sTag == "[CKE]") {
        giStopped_Minutes = giClock_Minutes;
        giStopped_Seconds = giClock_Seconds;
        giStopped_Set_Minutes = giClock_Set_Minutes;
        giStopped_Set_Seconds = giClock_Set_Seconds;
        gbClock_Running = false;
    } else if (sTag == "[CSE]") {
        gbClock_Start_Disabled = false;
    } else if (sTag == "[CSD]") {
        gbClock_Start_Disabled = true;
    } else if (sTag == "[FCS]") {
        if (mbTMK_In_Control())
            gCall(gServices.gTMK_Stop_Timer);
    } else if (sTag == "[FOS]") {
        const int16_t iMinutes = miWhole_Payload_Integer(sData);
        if (mbTime_Keeper() && (iMinutes == 2 || iMinutes == 3))
            gCall(gClient_Hooks.gTMK_Set_Follow_Oneself_Time, iMinutes);
    } else if (sTag == "[SNC]") {
        if (mbTMK_In_Control())
            gCall(gServices.gSet_Clock, giNet_Read_Integer(sData));
    } else if (sTag == "[TKU]") {
        if (mbTime_Keeper()) {
            if (giClock_State == 0)
                giClock_State = 1;
            gCLIENT_Transmit_to_TLY("[TKC]" + gsNet_Integer(giClock_State));
            mCede_Clock();
        }
    } else if (sTag == "[TKR]") {
        if (mbTime_Keeper()) {
            // The clock comes back in any case; a state it cannot take leaves it stopped.
            const int16_t iState = miWhole_Payload_Integer(sData);
            giClock_State = mbClock_State_in_Range(iState) ? miPeer_Clock_State(iState) : int16_t{1};
            gCall(gClient_Hooks.gTMK_Resume_TimeKeeper_Control);
        }
    } else if (sTag == "[STL]") {
        if (mbTime_Keeper())
            mTimer_Location(sData);
    } else if (sTag == "[TKN]") {
        if (mbJury() || mbTime_Keeper())
            gCall(gServices.gTask_Msg_Update_Display, int16_t{0}, int16_t{7}, std::string(), false);
    }
}

void mDecision_Tags(const std::string& sTag, std::string& sData) {
    if (sTag == "[RBU]") {
        mReferee_Decisions(sData, true);
        gUpdate_My_Decision_Displays();
    } else if (sTag == "[RBE]") {
        if (mbJury()) {
            mReferee_Decisions(sData, false);
            gCall(gClient_Hooks.gJUR_Update_Referee_Decision_Lights);
        }
    } else if (sTag == "[T30]" || sTag == "[T90]" || sTag == "[T00]" || sTag == "[RSR]") {
        mTo_Own_Box(sTag);
    } else if (sTag == "[RBZ]") {
        mTo_Own_Box(sTag + sData);
    } else if (sTag == "[RGE]") {
        gCall(gClient_Hooks.gEnable_RefereeJunctionBox);
    } else if (sTag == "[RVK]") {
        if (gbRJB_Enabled)
            gCall(gClient_Hooks.gDisable_RefereeJunctionBox);
    }
}

void mSignal_Tags(const std::string& sTag, std::string& sData) {
    if (sTag == "[JTS]") {
        gbJury_Tech_Stop = gbNet_Read_Flag(sData);
        gMsg_Update_Jury_Tech_Stop();
        // The end of a tech stop gives the Time Keeper its buttons back.
        mStop_Clock_on_Signal(gbJury_Tech_Stop, true);
    } else if (sTag == "[JST]") {
        gbJury_Summons_TC = gbNet_Read_Flag(sData);
        gMsg_Update_Jury_Summons_TC();
    } else if (sTag == "[CHA]") {
        gbChallenge = gbNet_Read_Flag(sData);
        if (mbJury())
            gCall(gClient_Hooks.gJUR_Set_Challenge_Button);
        gMsg_Update_Challenge();
        mStop_Clock_on_Signal(gbChallenge, false);
    } else if (sTag == "[MTS]") {
        gbMarshal_Tech_Stop = gbNet_Read_Flag(sData);
        gMsg_Update_Marshal_Tech_Stop();
        mStop_Clock_on_Signal(gbMarshal_Tech_Stop, true);
    } else if (sTag == "[MST]") {
        gbMarshal_Summons_TC = gbNet_Read_Flag(sData);
        gMsg_Update_Marshal_Summons_TC();
    } else if (sTag == "[STS]") {
        gbTLY_Tech_Stop = gbNet_Read_Flag(sData);
        gMsg_Update_TLY_Tech_Stop();
        mStop_Clock_on_Signal(gbTLY_Tech_Stop, true);
    } else if (sTag == "[XAC]") {
        gMsg_Update_Athlete_Change(mbBoolean_Text(sData));
    } else if (sTag == "[XWC]") {
        gMsg_Update_Weight_Change(mbBoolean_Text(sData));
    } else if (sTag == "[XNA]" || sTag == "[XNW]") {
        std::string sField = gsParseColon(sData);
        const bool bHide = mbBoolean_Text(sField);
        if (sTag == "[XNA]")
            gMsg_Update_New_Athlete(bHide, sData);
        else
            gMsg_Update_New_Weight(bHide, sData);
    }
}

void mOfficials_Tags(const std::string& sTag, std::string& sData) {
    if (sTag == "[TSN]") {
        gEmpty_Array(gTechnical_Officials);
    } else if (sTag == "[TON]" || sTag == "[TOU]") {
        mProcess_Technical_Official(sData);
    } else if (sTag == "[TSC]") {
        gSort_Technical_Officials_by_Name();
    } else if (sTag == "[DRN]") {
        gEmpty_Array(gDuty_Roster);
    } else if (sTag == "[DUN]") {
        mProcess_Duty_Roster(sData);
    } else if (sTag == "[DRC]") {
        mRoster_Complete();
    } else if (sTag == "[DUU]") {
        mProcess_Duty_Roster(sData);
        mRoster_Complete();
    }
}

void mDispatch(const std::string& sTag, std::string& sData) {
    gMy_Host.iReceive_Count = 12;
    if (mbFirst_Stage(sTag, sData))
        return;
    if (!gbTLY_Connected)
        return;
    mSession_Tags(sTag, sData);
    mNotification_Tags(sTag, sData);
    mClock_Tags(sTag, sData);
    mDecision_Tags(sTag, sData);
    mSignal_Tags(sTag, sData);
    mOfficials_Tags(sTag, sData);
}

} // namespace

void mProcess_Item_from_TLY(const std::string& sTag, std::string& sData) {
    const char* sWhere = "'frmNet_Client: mProcess_Item_from_TLY'";
    auto extra = [&] { return "while processing data tag: " + sTag + "\nData: " + sData; };
    try {
        mDispatch(sTag, sData);
    } catch (const EngineError& e) {
        gReport_Error(sWhere, e, extra());
    } catch (const std::bad_alloc&) {
        gReport_Error(sWhere, 7, "Out of memory", extra());
    } catch (const std::exception& e) {
        gReport_Error(sWhere, 5, e.what(), extra());
    }
}

void mProcess_Technical_Official(std::string sOfficial) {
    try {
        if (giSession_Number <= 0)
            return;
        TechnicalOfficialRecord official;
        gExtract_Official_from_String(sOfficial, official);
        if (official.lUnique_ID != 0)
            gUpdate_Technical_Officials(official);
    } catch (const EngineError& e) {
        gReport_Error("frmNet_Client: mProcess_Technical_Official", e);
    } catch (const std::exception& e) {
        gReport_Error("frmNet_Client: mProcess_Technical_Official", 5, e.what());
    }
}

void mProcess_Duty_Roster(std::string sDuty) {
    try {
        if (giSession_Number <= 0)
            return;
        DutyRecord duty;
        gExtract_Duty_from_String(sDuty, duty);
        if (!duty.sTitle.empty())
            gUpdate_Duty_Roster(duty);
    } catch (const EngineError& e) {
        gReport_Error("frmNet_Client: mProcess_Duty_Roster", e);
    } catch (const std::exception& e) {
        gReport_Error("frmNet_Client: mProcess_Duty_Roster", 5, e.what());
    }
}

} // namespace ty
