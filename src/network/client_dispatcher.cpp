#include "network/client_dispatcher.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <new>
#include <optional>
#include <utility>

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
#include "platform/event_handlers.h"
#include "shell/banner_raising.h"
#include "shell/clock_rules.h"
#include "shell/display_push.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_table.h"

namespace ty {

namespace {

// The handlers, declared here so that the table can come first; each is defined further down.
using ClientItem = void(const std::string& sTag, std::string& sData);
ClientItem mMaster_Shutting_Down, mConnected_Master_ID, mTask_Refused, mVersion_Check;
ClientItem mNew_Session, mAthlete_Received, mSession_Complete, mAthlete_Update, mLast_Lifters, mSequence_Row,
    mSequence_Rebuilt, mPlatform_Name, mCompetition, mSession_Date;
ClientItem mAttempt_Change, mAttempt_Correction, mGood_Lift_Notice, mNo_Lift_Notice, mReversed_Notice,
    mVoided_Notice, mWithdrawal_Notice, mReEntry_Notice;
ClientItem mClock_Time, mClock_Begins, mClock_Ends, mClock_Start_Enabled, mClock_Start_Disabled,
    mForce_Clock_Stop, mFollow_Oneself_Time, mSet_Clock, mClock_Usurped, mClock_Returned, mTimer_Location,
    mTime_Keeper_Notice;
ClientItem mReferee_Lights, mEarly_Decisions, mBox_Signal, mReferee_Summons, mBox_Granted, mBox_Revoked;
ClientItem mJury_Tech_Stop, mJury_Summons, mChallenge, mMarshal_Tech_Stop, mMarshal_Summons,
    mMaster_Tech_Stop, mAthlete_Change_Banner, mWeight_Change_Banner, mNew_Athlete_or_Weight_Banner;
ClientItem mOfficials_Begin, mOfficial, mOfficials_Complete, mRoster_Begin, mDuty, mRoster_Complete,
    mDuty_Update;

// Everything a client station understands from the master. Every item resets the silence count
// first; a tag that is not here is ignored. Until the master has accepted the station (its "[HIN]"),
// only the rows heard before identification act. The tasks column names the station's own task
// for the items only some stations act on.
constexpr DispatchRow<ClientItemHandler> kClient_Items[] = {
    // The master's word on the connection itself, heard whether or not the station is accepted:
    // shutting down, accepted (its identity and tasks), the task refused as held by the named
    // computer, its farewell (the close that follows is what counts), its program version.
    {"[TYD]", mMaster_Shutting_Down, kBefore_Identification, kEvery_Task},
    {"[HIN]", mConnected_Master_ID, kBefore_Identification, kEvery_Task},
    {"[DUP]", mTask_Refused, kBefore_Identification, kEvery_Task},
    {"[TRM]", nullptr, kBefore_Identification, kEvery_Task},
    {"[VER]", mVersion_Check, kBefore_Identification, kEvery_Task},

    // The session: a new one, its athletes one by one, its end; later changes.
    {"[SNW]", mNew_Session, kIdentified_Only, kEvery_Task},
    {"[AIN]", mAthlete_Received, kIdentified_Only, kEvery_Task},
    {"[ASC]", mSession_Complete, kIdentified_Only, kEvery_Task},
    {"[AIU]", mAthlete_Update, kIdentified_Only, kEvery_Task},
    {"[LAT]", mLast_Lifters, kIdentified_Only, kEvery_Task},
    {"[USQ]", mSequence_Row, kIdentified_Only, kEvery_Task},
    {"[CSQ]", mSequence_Rebuilt, kIdentified_Only, kEvery_Task},
    {"[PFM]", mPlatform_Name, kIdentified_Only, kEvery_Task},
    {"[CMP]", mCompetition, kIdentified_Only, kEvery_Task},
    {"[SDT]", mSession_Date, kIdentified_Only, kEvery_Task},

    // What the master recorded, for the notification list.
    {"[ATC]", mAttempt_Change, kIdentified_Only, kEvery_Task},
    {"[ATE]", mAttempt_Correction, kIdentified_Only, kEvery_Task},
    {"[LFG]", mGood_Lift_Notice, kIdentified_Only, kEvery_Task},
    {"[LFN]", mNo_Lift_Notice, kIdentified_Only, kEvery_Task},
    {"[LFR]", mReversed_Notice, kIdentified_Only, kEvery_Task},
    {"[LFU]", mVoided_Notice, kIdentified_Only, kEvery_Task},
    {"[WTH]", mWithdrawal_Notice, kIdentified_Only, kEvery_Task},
    {"[WTU]", mReEntry_Notice, kIdentified_Only, kEvery_Task},

    // The clock, and who keeps it.
    {"[TIM]", mClock_Time, kIdentified_Only, kEvery_Task},
    {"[CKB]", mClock_Begins, kIdentified_Only, kEvery_Task},
    {"[CKE]", mClock_Ends, kIdentified_Only, kEvery_Task},
    {"[CSE]", mClock_Start_Enabled, kIdentified_Only, kEvery_Task},
    {"[CSD]", mClock_Start_Disabled, kIdentified_Only, kEvery_Task},
    {"[FCS]", mForce_Clock_Stop, kIdentified_Only, {kTask_TMK}},
    // Only the Time Keeper takes it, but every station reads its number (and reports a bad one).
    {"[FOS]", mFollow_Oneself_Time, kIdentified_Only, kEvery_Task},
    {"[SNC]", mSet_Clock, kIdentified_Only, {kTask_TMK}},
    {"[TKU]", mClock_Usurped, kIdentified_Only, {kTask_TMK}},
    {"[TKR]", mClock_Returned, kIdentified_Only, {kTask_TMK}},
    {"[STL]", mTimer_Location, kIdentified_Only, {kTask_TMK}},
    {"[TKN]", mTime_Keeper_Notice, kIdentified_Only, {kTask_TMK, kTask_JUR}},

    // Referee decisions, and the referee junction box on this station's port.
    {"[RBU]", mReferee_Lights, kIdentified_Only, kEvery_Task},
    {"[RBE]", mEarly_Decisions, kIdentified_Only, {kTask_JUR}},
    {"[T30]", mBox_Signal, kIdentified_Only, kEvery_Task},
    {"[T90]", mBox_Signal, kIdentified_Only, kEvery_Task},
    {"[T00]", mBox_Signal, kIdentified_Only, kEvery_Task},
    {"[RSR]", mBox_Signal, kIdentified_Only, kEvery_Task},
    {"[RBZ]", mReferee_Summons, kIdentified_Only, kEvery_Task},
    {"[RGE]", mBox_Granted, kIdentified_Only, kEvery_Task},
    {"[RVK]", mBox_Revoked, kIdentified_Only, kEvery_Task},

    // Technical stops, summonses, the challenge and the change banners.
    {"[JTS]", mJury_Tech_Stop, kIdentified_Only, kEvery_Task},
    {"[JST]", mJury_Summons, kIdentified_Only, kEvery_Task},
    {"[CHA]", mChallenge, kIdentified_Only, kEvery_Task},
    {"[MTS]", mMarshal_Tech_Stop, kIdentified_Only, kEvery_Task},
    {"[MST]", mMarshal_Summons, kIdentified_Only, kEvery_Task},
    {"[STS]", mMaster_Tech_Stop, kIdentified_Only, kEvery_Task},
    {"[XAC]", mAthlete_Change_Banner, kIdentified_Only, kEvery_Task},
    {"[XWC]", mWeight_Change_Banner, kIdentified_Only, kEvery_Task},
    {"[XNA]", mNew_Athlete_or_Weight_Banner, kIdentified_Only, kEvery_Task},
    {"[XNW]", mNew_Athlete_or_Weight_Banner, kIdentified_Only, kEvery_Task},

    // Technical officials and the duty roster: a new list, its rows, its end; single updates.
    {"[TSN]", mOfficials_Begin, kIdentified_Only, kEvery_Task},
    {"[TON]", mOfficial, kIdentified_Only, kEvery_Task},
    {"[TOU]", mOfficial, kIdentified_Only, kEvery_Task},
    {"[TSC]", mOfficials_Complete, kIdentified_Only, kEvery_Task},
    {"[DRN]", mRoster_Begin, kIdentified_Only, kEvery_Task},
    {"[DUN]", mDuty, kIdentified_Only, kEvery_Task},
    {"[DRC]", mRoster_Complete, kIdentified_Only, kEvery_Task},
    {"[DUU]", mDuty_Update, kIdentified_Only, kEvery_Task},
};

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

// The master's clock as last heard by a Time Keeper station that runs the clock itself: the time the
// master hands it just before its word to take the clock (or to cede it), when it connects again,
// and the time the master holds when it stops the station's count.
struct HeardClock {
    int16_t iMinutes = 0, iSeconds = 0, iSet_Minutes = 0, iSet_Seconds = 0, iState = 0;
};
std::optional<HeardClock> mMaster_Clock;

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

void mCede_Clock() {
    gCall(gClient_Hooks.gTMK_Cede_TimeKeeper_Control);
}

// The station cedes the clock to the master: the clock it shows from now is the master's, from its
// last word of it (come just before), not a count the station went on with meanwhile.
void mCede_to_Master() {
    const std::optional<HeardClock> handed = std::exchange(mMaster_Clock, std::nullopt);
    if (handed) {
        giClock_Minutes = handed->iMinutes;
        giClock_Seconds = handed->iSeconds;
        giClock_Set_Minutes = handed->iSet_Minutes;
        giClock_Set_Seconds = handed->iSet_Seconds;
    }
    mCede_Clock();
    if (handed)
        gCall(gServices.gUpdate_My_Time_Displays);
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

void mMaster_Shutting_Down(const std::string&, std::string&) {
    gbTLY_Shutting_Down = true;
    gMsg_TLY_Shutting_Down();
}

void mConnected_Master_ID(const std::string&, std::string& sData) {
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

void mTask_Refused(const std::string&, std::string& sData) {
    mDuplicate(sData);
}

void mVersion_Check(const std::string&, std::string& sData) {
    if (sData != kProgram_Version)
        mWrong_Version(sData);
}

void mNew_Session(const std::string&, std::string& sData) {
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

void mAthlete_Received(const std::string&, std::string& sData) {
    if (gCOMBINED.size() < kMax_Combined_Rows)
        gAdd_Athlete_to_Combined(sData);
}

void mSession_Complete(const std::string&, std::string&) {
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

void mAthlete_Update(const std::string&, std::string& sData) {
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

void mLast_Lifters(const std::string&, std::string& sData) {
    giLast_Snatch_Lifter = giNet_Read_Integer(sData);
    giLast_Clean_Lifter = giNet_Read_Integer(sData);
    gCall(gServices.gStart_Delay_Timer);
    giAthlete_on_Clock = 0;
    gsngWeight_on_Clock = 0;
    giStopped_Minutes = 0;
    giStopped_Seconds = 0;
    giStopped_Set_Minutes = 0;
    giStopped_Set_Seconds = 0;
}

void mSequence_Row(const std::string&, std::string& sData) {
    if (gLift_Sequence.size() < kMax_Sequence_Rows)
        gParse_Sequence_Data(sData);
    if (mbJury())
        gCall(gClient_Hooks.gJUR_Copy_Current);
}

void mSequence_Rebuilt(const std::string&, std::string&) {
    gCreate_Attempt_Sequence();
    if (mbJury())
        gCall(gClient_Hooks.gJUR_Copy_Current);
}

void mPlatform_Name(const std::string&, std::string& sData) {
    gsMy_Platform = sData;
    gSet_Platform_Name();
}

void mCompetition(const std::string&, std::string& sData) {
    giCompetition_Year = giNet_Read_Integer(sData);
    gsCompetition_Name = gsNet_Read_Text(sData);
}

void mSession_Date(const std::string&, std::string& sData) {
    const std::string sDate = gsNet_Read_Text(sData);
    Date dt;
    if (!sDate.empty() && gbText_to_Date(sDate, dt))
        gdSession_Date = dt;
}

void mAttempt_Change(const std::string&, std::string& sData) {
    mMarshal_Notification(sData, 2, nullptr, true);
}

void mAttempt_Correction(const std::string&, std::string& sData) {
    mMarshal_Notification(sData, 3, nullptr, true);
}

void mGood_Lift_Notice(const std::string&, std::string& sData) {
    mMarshal_Notification(sData, 8, "GOOD Lift", true);
}

void mNo_Lift_Notice(const std::string&, std::string& sData) {
    mMarshal_Notification(sData, 9, "NO Lift", true);
}

void mReversed_Notice(const std::string&, std::string& sData) {
    mMarshal_Notification(sData, 4, "Decision Reversed", true);
}

void mVoided_Notice(const std::string&, std::string& sData) {
    mMarshal_Notification(sData, 5, "Decision Voided", true);
}

void mWithdrawal_Notice(const std::string&, std::string& sData) {
    mMarshal_Notification(sData, 6, "Withddraw", false);
}

void mReEntry_Notice(const std::string&, std::string& sData) {
    mMarshal_Notification(sData, 7, "ReEnter", false);
}

void mClock_Time(const std::string&, std::string& sData) {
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
        // Shown as it is: a word of the master's clock heard before, while this station kept the
        // clock, is older than this one.
        mMaster_Clock.reset();
    } else {
        mMaster_Clock =
            HeardClock{iMinutes, iSeconds, iSet_Minutes, iSet_Seconds, miPeer_Clock_State(iState)};
    }
    gCall(gServices.gUpdate_My_Time_Displays);
    if (mbMarshal())
        gCall(gClient_Hooks.gMAR_Check_Notification);
}

void mClock_Begins(const std::string&, std::string& sData) {
    giAthlete_on_Clock = giNet_Read_Integer(sData);
    gsngWeight_on_Clock = gsngNet_Read_Single(sData);
    // The master names an athlete exactly when the clock it started is his attempt clock. Before
    // the group's first attempt nothing else tells this station so, and its card would take a
    // change the master's card refuses.
    gbClock_Is_Attempt_Clock = giAthlete_on_Clock > 0;
    gbClock_Running = true;
    if (mbJury())
        mSlot_Banner(0, 7, true);
    for (int16_t iSlot = 0; iSlot < 3; ++iSlot)
        for (int16_t iMsg : {17, 18, 19, 20, 21})
            mSlot_Banner(iSlot, iMsg, true);
}

// A Time Keeper station whose count the master stops: the clock stops at the time the master holds
// (its last word of the clock), not at a count the master no longer took, so that every station
// shows one time and the athlete's stop here is the master's.
void mTake_Masters_Time_at_Stop() {
    if (!mbTMK_In_Control() || !gbClock_Running || !mMaster_Clock)
        return;
    giClock_Minutes = mMaster_Clock->iMinutes;
    giClock_Seconds = mMaster_Clock->iSeconds;
    giClock_Set_Minutes = mMaster_Clock->iSet_Minutes;
    giClock_Set_Seconds = mMaster_Clock->iSet_Seconds;
    gCall(gServices.gUpdate_My_Time_Displays);
}

void mClock_Ends(const std::string&, std::string&) {
    mTake_Masters_Time_at_Stop();
    giStopped_Minutes = giClock_Minutes;
    giStopped_Seconds = giClock_Seconds;
    giStopped_Set_Minutes = giClock_Set_Minutes;
    giStopped_Set_Seconds = giClock_Set_Seconds;
    gbClock_Running = false;
}

void mClock_Start_Enabled(const std::string&, std::string&) {
    gbClock_Start_Disabled = false;
}

void mClock_Start_Disabled(const std::string&, std::string&) {
    gbClock_Start_Disabled = true;
}

// The Time Keeper obeys the master's clock commands only while it runs the clock.
void mForce_Clock_Stop(const std::string&, std::string&) {
    if (giTimeKeeper_Control != 1)
        return;
    mTake_Masters_Time_at_Stop();
    gCall(gServices.gTMK_Stop_Timer);
}

void mFollow_Oneself_Time(const std::string&, std::string& sData) {
    const int16_t iMinutes = miWhole_Payload_Integer(sData);
    if (mbTime_Keeper() && (iMinutes == 2 || iMinutes == 3))
        gCall(gClient_Hooks.gTMK_Set_Follow_Oneself_Time, iMinutes);
}

void mSet_Clock(const std::string&, std::string& sData) {
    if (giTimeKeeper_Control != 1)
        return;
    const int16_t iDelay = giNet_Read_Integer(sData);
    // The time the master holds due to the athlete up, when it names one the clock can hold.
    gMaster_Clock_Setting.reset();
    if (!sData.empty()) {
        ClockSetting c;
        c.iMinutes = giNet_Read_Integer(sData);
        c.iSeconds = giNet_Read_Integer(sData);
        c.iSet_Minutes = giNet_Read_Integer(sData);
        c.iSet_Seconds = giNet_Read_Integer(sData);
        if (mbClock_Time_in_Range(c.iMinutes, c.iSeconds) &&
            mbClock_Time_in_Range(c.iSet_Minutes, c.iSet_Seconds))
            gMaster_Clock_Setting = c;
    }
    gCall(gServices.gSet_Clock, iDelay);
}

void mClock_Usurped(const std::string&, std::string&) {
    if (giClock_State == 0)
        giClock_State = 1;
    gCLIENT_Transmit_to_TLY("[TKC]" + gsNet_Integer(giClock_State));
    mCede_to_Master();
}

void mClock_Returned(const std::string&, std::string& sData) {
    // The clock comes back in any case; a state it cannot take leaves it stopped.
    const int16_t iState = miWhole_Payload_Integer(sData);
    giClock_State = mbClock_State_in_Range(iState) ? miPeer_Clock_State(iState) : int16_t{1};
    gCall(gClient_Hooks.gTMK_Resume_TimeKeeper_Control);
}

void mTimer_Location(const std::string&, std::string& sData) {
    const int16_t iControl = giNet_Read_Integer(sData);
    if (iControl == 0 || iControl == 1) {
        // A station that kept the clock through a lost link counts on: the athlete's clock runs
        // here, and the master, which froze its copy when it gave the link up, takes its time.
        // Should that attempt be over, the master stops the count ("[CKE]") and says this again.
        const bool bCounts_On = giTimeKeeper_Control == 1 && gbClock_Running && giClock_State == 3;
        // Otherwise the master's clock came just before: its time left is the one this station
        // goes on from, with the buttons of its state, also for a station that kept the clock
        // through the lost link (a setting owed the athlete up meanwhile is made in it). A count
        // nobody here started is a stopped clock.
        const std::optional<HeardClock> handed = std::exchange(mMaster_Clock, std::nullopt);
        // A clock this station does not count on is not running here, whatever the master said of
        // it while the station had ceded the clock (its start, with no stop heard since).
        if (!bCounts_On)
            gbClock_Running = false;
        if (!bCounts_On && giTimeKeeper_Control == 1 && handed) {
            giClock_Minutes = handed->iMinutes;
            giClock_Seconds = handed->iSeconds;
            giClock_Set_Minutes = handed->iSet_Minutes;
            giClock_Set_Seconds = handed->iSet_Seconds;
            giClock_State = handed->iState;
            gCall(gServices.gUpdate_My_Time_Displays);
        }
        giTimeKeeper_Control = 1;
        if (!bCounts_On) {
            if (giClock_State == 0 || giClock_State == 3)
                gCall(gServices.gTMK_Stop_Timer);
            else
                gCall(gServices.gTMK_Adjust_Buttons);
        }
        gCLIENT_Transmit_to_TLY("[TKT]");
        gTMK_Send_Time_to_TLY();
        if (bCounts_On)
            gTMK_Send_Clock_Event(true, false);
        gCall(gClient_Hooks.gTMK_Hide_TLY_Notice);
    } else {
        mCede_to_Master();
    }
}

void mTime_Keeper_Notice(const std::string&, std::string&) {
    gCall(gServices.gTask_Msg_Update_Display, int16_t{0}, int16_t{7}, std::string(), false);
}

void mReferee_Lights(const std::string&, std::string& sData) {
    mReferee_Decisions(sData, true);
    gUpdate_My_Decision_Displays();
}

void mEarly_Decisions(const std::string&, std::string& sData) {
    mReferee_Decisions(sData, false);
    gCall(gClient_Hooks.gJUR_Update_Referee_Decision_Lights);
}

void mBox_Signal(const std::string& sTag, std::string&) {
    mTo_Own_Box(sTag);
}

void mReferee_Summons(const std::string& sTag, std::string& sData) {
    mTo_Own_Box(sTag + sData);
}

void mBox_Granted(const std::string&, std::string&) {
    gCall(gClient_Hooks.gEnable_RefereeJunctionBox);
}

void mBox_Revoked(const std::string&, std::string&) {
    if (gbRJB_Enabled)
        gCall(gClient_Hooks.gDisable_RefereeJunctionBox);
}

void mJury_Tech_Stop(const std::string&, std::string& sData) {
    gbJury_Tech_Stop = gbNet_Read_Flag(sData);
    gMsg_Update_Jury_Tech_Stop();
    // The end of a tech stop gives the Time Keeper its buttons back.
    mStop_Clock_on_Signal(gbJury_Tech_Stop, true);
}

void mJury_Summons(const std::string&, std::string& sData) {
    gbJury_Summons_TC = gbNet_Read_Flag(sData);
    gMsg_Update_Jury_Summons_TC();
}

void mChallenge(const std::string&, std::string& sData) {
    gbChallenge = gbNet_Read_Flag(sData);
    if (mbJury())
        gCall(gClient_Hooks.gJUR_Set_Challenge_Button);
    gMsg_Update_Challenge();
    mStop_Clock_on_Signal(gbChallenge, false);
}

void mMarshal_Tech_Stop(const std::string&, std::string& sData) {
    gbMarshal_Tech_Stop = gbNet_Read_Flag(sData);
    gMsg_Update_Marshal_Tech_Stop();
    mStop_Clock_on_Signal(gbMarshal_Tech_Stop, true);
}

void mMarshal_Summons(const std::string&, std::string& sData) {
    gbMarshal_Summons_TC = gbNet_Read_Flag(sData);
    gMsg_Update_Marshal_Summons_TC();
}

void mMaster_Tech_Stop(const std::string&, std::string& sData) {
    gbTLY_Tech_Stop = gbNet_Read_Flag(sData);
    gMsg_Update_TLY_Tech_Stop();
    mStop_Clock_on_Signal(gbTLY_Tech_Stop, true);
}

void mAthlete_Change_Banner(const std::string&, std::string& sData) {
    gMsg_Update_Athlete_Change(mbBoolean_Text(sData));
}

void mWeight_Change_Banner(const std::string&, std::string& sData) {
    gMsg_Update_Weight_Change(mbBoolean_Text(sData));
}

void mNew_Athlete_or_Weight_Banner(const std::string& sTag, std::string& sData) {
    std::string sField = gsParseColon(sData);
    const bool bHide = mbBoolean_Text(sField);
    if (sTag == "[XNA]")
        gMsg_Update_New_Athlete(bHide, sData);
    else
        gMsg_Update_New_Weight(bHide, sData);
}

void mOfficials_Begin(const std::string&, std::string&) {
    gEmpty_Array(gTechnical_Officials);
}

void mOfficial(const std::string&, std::string& sData) {
    mProcess_Technical_Official(sData);
}

void mOfficials_Complete(const std::string&, std::string&) {
    gSort_Technical_Officials_by_Name();
}

void mRoster_Begin(const std::string&, std::string&) {
    gEmpty_Array(gDuty_Roster);
}

void mDuty(const std::string&, std::string& sData) {
    mProcess_Duty_Roster(sData);
}

void mRoster_Complete(const std::string&, std::string&) {
    gSort_Duty_Roster_by_Introduction();
    gCall(gNet_Hooks.gUpdate_Roster);
    gCall(gNet_Hooks.gUpdate_Official);
}

void mDuty_Update(const std::string& sTag, std::string& sData) {
    mProcess_Duty_Roster(sData);
    mRoster_Complete(sTag, sData);
}

void mDispatch(const std::string& sTag, std::string& sData) {
    gMy_Host.iReceive_Count = 12;
    const DispatchRow<ClientItemHandler>* row = gpFind_Row(gClient_Item_Table(), sTag);
    if (row == nullptr || row->pHandler == nullptr)
        return;
    if (!row->bBefore_Identification && !gbTLY_Connected)
        return;
    if (!row->tasks.bAdmits(giMy_Task))
        return;
    row->pHandler(sTag, sData);
}

} // namespace

std::span<const DispatchRow<ClientItemHandler>> gClient_Item_Table() {
    return kClient_Items;
}

void mProcess_Item_from_TLY(const std::string& sTag, std::string& sData) {
    // Whatever box the master's item raises gives way to the competition's own messages.
    OutsideItemScope item_scope;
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
