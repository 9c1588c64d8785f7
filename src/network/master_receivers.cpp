#include "network/master_receivers.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "engine/athlete_arrays.h"
#include "engine/clock_arithmetic.h"
#include "engine/conversions.h"
#include "engine/declarations.h"
#include "engine/duty_roster_rules.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_data_texts.h"
#include "engine/lift_recording.h"
#include "engine/lift_undo.h"
#include "engine/master_clock.h"
#include "engine/officials_roster.h"
#include "engine/session_files.h"
#include "engine/withdrawal.h"
#include "network/host_table.h"
#include "network/items_not_applied.h"
#include "network/master_handshake.h"
#include "network/master_messages.h"
#include "network/message_frame.h"
#include "network/net_trap.h"
#include "network/tcp_transport.h"
#include "platform/event_handlers.h"
#include "platform/held_for_act.h"
#include "shell/banner_raising.h"
#include "shell/clock_setting.h"
#include "shell/executive_control.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

// The handlers, declared here so that the table can come first; each is defined further down.
using MasterItem = void(const StationItem& item);
MasterItem mIdentification, mKeep_Alive, mBox_Requested, mBox_Given_Up, mBox_Announced, mBox_Decisions;
MasterItem mWeight_Change, mWeight_Correction, mWithdrawal_or_ReEntry, mTake_Control, mGive_Control,
    mMarshal_Tech_Stop, mMarshal_Summons, mMarshal_Decision;
MasterItem mDuty_Update_from_Station, mOfficial_Update_from_Station;
MasterItem mStation_Clock_Time, mStation_Clock_Begins, mStation_Clock_Ends, mClock_Taken, mClock_State;
MasterItem mJury_Tech_Stop, mJury_Summons, mChallenge, mJury_Reversal, mReferee_Summons;

// Everything the master understands from a station. A station that has not identified itself is
// heard only through the rows heard before identification, one item per data arrival. From an
// identified station every item counts as a sign of life; the tasks column then names the role
// the sending slot must hold (its first task, granted to this slot and still held). Another
// role's request is dropped without a reply, except the signals of kOther_Station_Signals below;
// so is an unknown tag. The Director's items go to the Director link first (director_link.cpp);
// what it leaves comes here.
constexpr DispatchRow<MasterItemHandler> kMaster_Items[] = {
    // Any station: its identification (the handshake; later, only its row is rewritten), a sign of
    // life, and the referee junction box: asked for, given up by its host, announced by a station
    // that has one, and the box's decisions (heard from its host only).
    {"[HIN]", mIdentification, kBefore_Identification, kEvery_Task},
    {"[KAL]", mKeep_Alive, kIdentified_Only, kEvery_Task},
    {"[RER]", mBox_Requested, kIdentified_Only, kEvery_Task},
    {"[RBL]", mBox_Given_Up, kIdentified_Only, kEvery_Task},
    {"[RBA]", mBox_Announced, kIdentified_Only, kEvery_Task},
    {"[RBU]", mBox_Decisions, kIdentified_Only, kEvery_Task},

    // The Marshal: declarations and changes, withdrawals, executive control, its signals, and the
    // decisions it may give while it holds executive control.
    {"[ATC]", mWeight_Change, kIdentified_Only, {kTask_MAR}},
    {"[ATE]", mWeight_Correction, kIdentified_Only, {kTask_MAR}},
    {"[WTH]", mWithdrawal_or_ReEntry, kIdentified_Only, {kTask_MAR}},
    {"[WTU]", mWithdrawal_or_ReEntry, kIdentified_Only, {kTask_MAR}},
    {"[MTC]", mTake_Control, kIdentified_Only, {kTask_MAR}},
    {"[MGC]", mGive_Control, kIdentified_Only, {kTask_MAR}},
    {"[MTS]", mMarshal_Tech_Stop, kIdentified_Only, {kTask_MAR}},
    {"[MST]", mMarshal_Summons, kIdentified_Only, {kTask_MAR}},
    {"[LFG]", mMarshal_Decision, kIdentified_Only, {kTask_MAR}},
    {"[LFN]", mMarshal_Decision, kIdentified_Only, {kTask_MAR}},
    {"[LFU]", mMarshal_Decision, kIdentified_Only, {kTask_MAR}},
    {"[LFR]", mMarshal_Decision, kIdentified_Only, {kTask_MAR}},

    // The Marshal and the Jury: a duty (within the sender's rights) and an official.
    {"[DUU]", mDuty_Update_from_Station, kIdentified_Only, {kTask_MAR, kTask_JUR}},
    {"[TOU]", mOfficial_Update_from_Station, kIdentified_Only, {kTask_MAR, kTask_JUR}},

    // The Time Keeper: its clock while it holds the clock, and the clock taken and ceded.
    {"[TIM]", mStation_Clock_Time, kIdentified_Only, {kTask_TMK}},
    {"[CKB]", mStation_Clock_Begins, kIdentified_Only, {kTask_TMK}},
    {"[CKE]", mStation_Clock_Ends, kIdentified_Only, {kTask_TMK}},
    {"[TKT]", mClock_Taken, kIdentified_Only, {kTask_TMK}},
    {"[TKC]", mClock_State, kIdentified_Only, {kTask_TMK}},

    // The Jury: its signals, the challenge, a reversed decision and the referees' summons.
    {"[JTS]", mJury_Tech_Stop, kIdentified_Only, {kTask_JUR}},
    {"[JST]", mJury_Summons, kIdentified_Only, {kTask_JUR}},
    {"[CHA]", mChallenge, kIdentified_Only, {kTask_JUR}},
    {"[JRD]", mJury_Reversal, kIdentified_Only, {kTask_JUR}},
    {"[RBZ]", mReferee_Summons, kIdentified_Only, {kTask_JUR}},
};

// The Jury's and the Marshal's signals from a station that does not hold the role: the master
// raises its own flag and banner, and nothing more (no relay, no clock stop). A station that
// joins later still hears of the flag in its handshake.
struct OtherStationSignal {
    std::string_view sTag;
    bool* pbFlag;
    void (*pBanner)();
};
const OtherStationSignal kOther_Station_Signals[] = {
    {"[JTS]", &gbJury_Tech_Stop, gMsg_Update_Jury_Tech_Stop},
    {"[JST]", &gbJury_Summons_TC, gMsg_Update_Jury_Summons_TC},
    {"[MTS]", &gbMarshal_Tech_Stop, gMsg_Update_Marshal_Tech_Stop},
    {"[MST]", &gbMarshal_Summons_TC, gMsg_Update_Marshal_Summons_TC},
};

const std::string kCommon_Receiver = "'frmNet_TLY: mProcess_Data_Item_Common_to_All_Clients'";

bool mbSlot_Exists(int16_t iSlot) {
    return iSlot >= 0 && static_cast<std::size_t>(iSlot) < gHost_Table.size();
}

int16_t miHeld_Role(int16_t iSlot, int16_t iRole);

// An item as it arrived: the role its sender held then, and the clock's state when the slot's data
// arrival began. A held item is handled with these, whatever became of the sender meanwhile.
struct ArrivedItem {
    int16_t iSlot;
    int16_t iRole;
    int16_t iClock_State_on_Entry;
    std::string sTag;
    std::string sPayload;
};

using ArrivedItemHandler = void (*)(ArrivedItem& item);

// Answered while an operator's act is under way: a row open to every station (an identification,
// a sign of life, the referee box's hand-over; the box's decisions wait where the referee system's
// items enter, rjb_relay.cpp). Everything else a role sends (declarations, changes, decisions,
// clock and jury acts, signals, duties and officials) and all the Director sends changes the
// session or depends on it, and waits for the act's end.
bool mbAnswered_Meanwhile(const std::string& sTag) {
    const DispatchRow<MasterItemHandler>* row = gpFind_Row(gMaster_Item_Table(), sTag);
    return row != nullptr && row->tasks.bEvery_Task();
}

void mHandle(const std::string& sWhere, ArrivedItemHandler handle, ArrivedItem& item) {
    OutsideItemScope item_scope;
    gNet_Trap(sWhere, [&] { handle(item); });
}

// What an item would have done to the session, for the operator's notice when it is not applied
// ("the Marshal's good lift"); empty for what changes no session (the clock, the signals, executive
// control, the Director's uploads), for a sender that does not hold the role the row asks for, and
// for a decision sent without executive control, which is dropped unsaid in any case.
std::string msSession_Change(const ArrivedItem& item) {
    static const std::pair<std::string_view, const char*> kChanges[] = {
        {"[ATC]", "weight change"},
        {"[ATE]", "weight correction"},
        {"[WTH]", "withdrawal"},
        {"[WTU]", "re-entry"},
        {"[LFG]", "good lift"},
        {"[LFN]", "no lift"},
        {"[LFU]", "decision voided"},
        {"[LFR]", "decision reversed"},
        {"[JRD]", "decision reversed"},
        {"[DUU]", "duty roster update"},
        {"[TOU]", "technical official update"}};
    const auto change = std::find_if(std::begin(kChanges), std::end(kChanges),
                                     [&item](const auto& c) { return c.first == item.sTag; });
    const DispatchRow<MasterItemHandler>* row = gpFind_Row(gMaster_Item_Table(), item.sTag);
    if (change == std::end(kChanges) || !row || !row->tasks.bNames(item.iRole))
        return {};
    if (item.sTag.starts_with("[LF") && !gbMarshal_Supreme)
        return {};
    std::string s = std::string(item.iRole == kTask_JUR ? "the Jury's " : "the Marshal's ") + change->second;
    // The athlete's start number leads the fields of those that name one.
    const std::size_t iDigits = item.sPayload.find_first_not_of("0123456789");
    if (item.sTag != "[LFG]" && item.sTag != "[LFN]" && item.sTag != "[DUU]" && item.sTag != "[TOU]" &&
        iDigits > 0 && iDigits != std::string::npos && item.sPayload[iDigits] == ':')
        s += " for start number " + item.sPayload.substr(0, iDigits);
    return s;
}

bool mbHeld(const std::string& sWhere, ArrivedItemHandler handle, const ArrivedItem& item);

// Every complete item of the slot's queue, in order. Each item leaves the queue before it is
// handled; an item that fails is reported and lost, and the loop goes on with the next one.
// Whatever box an item raises gives way to the competition's own messages. iRole_Kind is the
// kind of role the slot's first task names (-1 none).
void mItem_Loop(int16_t iSlot, const std::string& sName, int16_t iRole_Kind, ArrivedItemHandler handle) {
    if (!mbSlot_Exists(iSlot))
        return;
    gHost_Table[iSlot].iReceive_Count = 12;
    const int16_t iState_on_Entry = giClock_State;
    const std::string sWhere = "'frmNet_TLY: " + sName + "'";
    std::string sItem;
    while (mbSlot_Exists(iSlot) && gbCut_Item(gHost_Table[iSlot].sReceive_Queue, sItem)) {
        std::string sTag = gsExtract_TCP_Tag(sItem);
        ArrivedItem item{iSlot, miHeld_Role(iSlot, iRole_Kind), iState_on_Entry, std::move(sTag), sItem};
        if (mbAnswered_Meanwhile(item.sTag) || !mbHeld(sWhere, handle, item))
            mHandle(sWhere, handle, item);
        TLYNetwork* net = gTLY_Network_If_Loaded();
        if (net && iSlot == net->iQueue_Slot && mbSlot_Exists(iSlot))
            gCall(gNet_Hooks.gTLY_Show_Receive_Queue, gHost_Table[iSlot].sReceive_Queue);
    }
}

// Held while an operator's act replaces or ends the session: handled once the act is over, unless
// the session it came for is no longer open then (or the master's role ends first), in which case
// what it would have changed is told and not applied.
bool mbHeld(const std::string& sWhere, ArrivedItemHandler handle, const ArrivedItem& item) {
    const HeldItemFor held = gHeld_Item_For(item.iSlot);
    return gbHold_for_Act(
        [sWhere, handle, item = item, held]() mutable {
            if (gbSession_Ended(held))
                if (const std::string sChange = msSession_Change(item); !sChange.empty()) {
                    gTell_Not_Applied(sChange, held, true);
                    return;
                }
            mHandle(sWhere, handle, item);
        },
        [item, held] {
            // The stations hear that the role ended, and with it the session, right after.
            if (const std::string sChange = msSession_Change(item); held.iSession > 0 && !sChange.empty())
                gTell_Not_Applied(sChange, held, false);
        });
}

// The item as received, to every slot whose first task is not the sender's role.
void mRelay(const std::string& sTag, const std::string& sPayload, int16_t iRole) {
    for (int16_t i = 0; static_cast<std::size_t>(i) < gHost_Table.size(); ++i)
        if (giHost_Task_Number[i][0] != iRole)
            gTLY_Transmit_to_CLIENT(i, sTag + sPayload);
}

bool mbFlag(const std::string& sPayload) {
    std::string s = sPayload;
    return gbNet_Read_Flag(s);
}

// The athlete up, before a request changes the lift order.
void mSave_Previous_Lifter() {
    giPrevious_Lifter = gCURRENT[0].iStart_Number;
}

void mSave_Previous_Weight() {
    const AthleteRecord& up = gCURRENT[0];
    gsngPrevious_Weight = up.iSN_Next_Attempt > 0 ? up.sngSN_Requested_Weight : up.sngCJ_Requested_Weight;
}

// Reads the lift fields into the weight-change notice and the notification, after checking on a
// copy that every number fits, so that a bad request changes nothing.
void mParse_Lift_Data(std::string& sPayload, bool bCorrection) {
    std::string sCheck = sPayload;
    for (int i = 0; i < 4; ++i)
        giNet_Read_Integer(sCheck);
    gsngNet_Read_Single(sCheck);
    gParse_Lift_Data(sPayload, bCorrection);
}

void mNotify(int16_t iType) {
    gNotification_Request.iType = iType;
    gCall(gServices.gNotify_User);
}

// The attempt named by start number:lift:attempt.
void mRead_Attempt(std::string& sPayload, int16_t& iStart, int16_t& iLift, int16_t& iAttempt) {
    iStart = giNet_Read_Integer(sPayload);
    iLift = giNet_Read_Integer(sPayload);
    iAttempt = giNet_Read_Integer(sPayload);
}

// A technical stop halts the master's own clock while the master keeps time.
void mTech_Stop_Clock(bool bOn) {
    if (giTimeKeeper_Control != 2 && giTimeKeeper_Control != 3)
        return;
    if (bOn)
        gCall(gServices.gTMK_Stop_Timer);
    gCall(gServices.gTMK_Adjust_Buttons);
}

// A station may only put an official on a duty of the open roster that its role may assign,
// as its own roster window allows: the duty must exist under that title, keep its code, and be
// assignable by the sender. Anything else is dropped without a reply, like any request that is
// not allowed, so a Marshal cannot assign a jury member or invent a duty.
bool mbDuty_Update_Allowed(const DutyRecord& duty, int16_t iTask) {
    const std::vector<bool> assignable = gbAssignable_Rows(gDuty_Roster, iTask);
    for (std::size_t i = 0; i < gDuty_Roster.size(); ++i)
        if (!gDuty_Roster[i].sTitle.empty() && gDuty_Roster[i].sTitle == duty.sTitle)
            return gDuty_Roster[i].sDuty_Code == duty.sDuty_Code && assignable[i];
    return false;
}

void mDuty_Update(std::string& sPayload, int16_t iTask) {
    gExtract_Duty_from_String(sPayload, gDuty_Update);
    if (!mbDuty_Update_Allowed(gDuty_Update, iTask)) {
        gErase_Duty(gDuty_Update);
        return;
    }
    gUpdate_Duty_Roster(gDuty_Update);
    gAdd_Duty_to_Update_Pending_Array(gDuty_Update);
    mTransmit_Duty_Update(gDuty_Update, false, true);
    gCall(gNet_Hooks.gUpdate_Roster);
    gErase_Duty(gDuty_Update);
    gWrite_Duty_Roster(giSession_Number, gsSession_Platform, false, false);
}

void mOfficial_Update(std::string& sPayload) {
    gExtract_Official_from_String(sPayload, gOfficial_Update);
    gUpdate_Technical_Officials(gOfficial_Update);
    gAdd_Official_to_Update_Pending_Array(gOfficial_Update);
    mTransmit_Technical_Official_Update(gOfficial_Update, false, true);
    gCall(gNet_Hooks.gUpdate_Official);
    gCall(gNet_Hooks.gUpdate_Roster);
    gErase_Official(gOfficial_Update);
    gWrite_Technical_Officials(giSession_Number, gsSession_Platform, false);
}

void mIdentification(const StationItem& item) {
    if (!item.bIdentified) {
        mHandle_Identification(item.iSlot, item.sPayload);
        return;
    }
    const int16_t iSlot = item.iSlot;
    gHost_Table[iSlot].sHostIP = gsNet_Read_Text(item.sPayload);
    gHost_Table[iSlot].sHostName = gsNet_Read_Text(item.sPayload);
    for (int t = 0; t < 3; ++t)
        gsHost_Task_ID[iSlot][t] = gsNet_Read_Text(item.sPayload);
    gTLY_Update_Host_Table_Display();
}

void mKeep_Alive(const StationItem& item) {
    gHost_Table[item.iSlot].iReceive_Count = 12;
}

void mBox_Requested(const StationItem& item) {
    if (!gbRJB_Enabled && !gbRJB_Network_Enabled)
        gTLY_Transmit_RJB_Enable(item.iSlot, true);
}

void mBox_Given_Up(const StationItem& item) {
    const int16_t iSlot = item.iSlot;
    if (iSlot == giRJB_Host_Slot) {
        gTLY_Transmit_RJB_Enable(iSlot, false);
        gCall(gServices.gTLY_Msg_Update_Display, int16_t{4}, std::string{}, false);
        gCall(gServices.gTLY_Msg_Update_Display, int16_t{2}, std::string{}, true);
    }
}

void mBox_Announced(const StationItem& item) {
    const int16_t iSlot = item.iSlot;
    // A station whose box is already in service hosts it whenever the master has none in
    // service and none granted elsewhere, whoever granted it (a master restarted since the grant
    // knows nothing of it): a free box goes to any station that asks, as with "[RER]".
    if (gbRJB_Enabled || (gbRJB_Network_Enabled && giRJB_Host_Slot != iSlot)) {
        gTLY_Transmit_to_CLIENT(iSlot, "[RVK]");
    } else {
        gbRJB_Network_Enabled = true;
        giRJB_Host_Slot = iSlot;
        gsRJB_Host_IP = gHost_Table[iSlot].sHostIP;
        gHost_Table[iSlot].bREF = true;
        gTLY_Update_Host_Table_Display();
        gCall(gServices.gTLY_Msg_Update_Display, int16_t{2}, std::string{}, false);
        gCall(gServices.gTLY_Msg_Update_Display, int16_t{4}, std::string{}, true);
    }
}

void mBox_Decisions(const StationItem& item) {
    if (item.iSlot == giRJB_Host_Slot)
        gCall(gNet_Hooks.gTLY_Process_data_item_from_REF, item.sTag, item.sPayload);
}

// A closed session keeps its athletes in memory until the next one is read: a request about one of
// them (one held while the close was under way, or one sent just before it) must not change and
// save a session that is no longer open.
bool mbSession_Open() {
    return giSession_Number > 0;
}

void mWeight_Change(const StationItem& item) {
    std::string& sPayload = item.sPayload;
    mSave_Previous_Lifter();
    mSave_Previous_Weight();
    mParse_Lift_Data(sPayload, false);
    if (!mbSession_Open())
        return;
    // The Marshal's copy lags the master's by the time a message takes: a declaration made
    // there for an attempt the master has just recorded must not rewrite that lift.
    if (gbNotice_Attempt_Taken(gWeight_Change_Notice)) {
        const LiftUpdate& n = gWeight_Change_Notice;
        gCall(gServices.gTLY_Show_Message,
              "The Marshal's weight for start number " + std::to_string(n.iStart) + ", " +
                  (n.iLift == 1 ? "snatch" : "clean and jerk") + " attempt " + std::to_string(n.iAttempt) +
                  ", was not applied: that attempt had already been taken.\n\nThe Marshal was sent the "
                  "session open now.",
              CompetitionMessage::Declaration_Not_Applied);
        // As any request not applied: its sender stops counting on it, and sees what was applied.
        mTransmit_Entire_Session(item.iSlot);
        return;
    }
    gInsert_Attempt_Change_Weight();
    gCheck_for_Change_on_Platform();
    mNotify(gWeight_Change_Notice.iSlot == 1 ? 1 : 2);
}

void mWeight_Correction(const StationItem& item) {
    mSave_Previous_Lifter();
    mParse_Lift_Data(item.sPayload, true);
    if (!mbSession_Open())
        return;
    gNotification_Request.iType = 3;
    gInsert_Attempt_Change_Weight();
    gCall(gServices.gNotify_User);
    gCheck_for_Change_on_Platform();
}

void mWithdrawal_or_ReEntry(const StationItem& item) {
    const bool bWithdraw = item.sTag == "[WTH]";
    mSave_Previous_Lifter();
    mParse_Lift_Data(item.sPayload, false);
    if (!mbSession_Open())
        return;
    gNotification_Request.iType = bWithdraw ? 6 : 7;
    if (bWithdraw)
        gWithdraw(gWeight_Change_Notice.iStart);
    else
        gReEnter(gWeight_Change_Notice.iStart);
    gsNotification_Text[4] = bWithdraw ? "Withddraw" : "ReEnter";
    gsNotification_Text[5].clear();
    gCall(gServices.gNotify_User);
    gCheck_for_Change_on_Platform();
}

void mTake_Control(const StationItem&) {
    gTLY_Executive_Control(true);
}

void mGive_Control(const StationItem&) {
    gTLY_Executive_Control(false);
}

void mMarshal_Tech_Stop(const StationItem& item) {
    mRelay(item.sTag, item.sPayload, 1);
    gbMarshal_Tech_Stop = mbFlag(item.sPayload);
    gMsg_Update_Marshal_Tech_Stop();
    mTech_Stop_Clock(gbMarshal_Tech_Stop);
}

void mMarshal_Summons(const StationItem& item) {
    mRelay(item.sTag, item.sPayload, 1);
    gbMarshal_Summons_TC = mbFlag(item.sPayload);
    gMsg_Update_Marshal_Summons_TC();
}

void mMarshal_Decision(const StationItem& item) {
    const std::string& sTag = item.sTag;
    // The Marshal's decisions count only while the Marshal holds executive control.
    if (!gbMarshal_Supreme)
        return;
    int16_t iStart = 0, iLift = 0, iAttempt = 0;
    if (sTag == "[LFU]" || sTag == "[LFR]")
        mRead_Attempt(item.sPayload, iStart, iLift, iAttempt);
    if (!mbSession_Open())
        return;
    if (sTag == "[LFG]")
        gGood_Lift();
    else if (sTag == "[LFN]")
        gNo_Lift();
    else if (sTag == "[LFU]")
        gUnDo_Lift(iStart, iLift, iAttempt);
    else
        gReverse_Lift(iStart, iLift, iAttempt);
}

// The sender's role is the task whose rights the duty is checked against.
void mDuty_Update_from_Station(const StationItem& item) {
    mDuty_Update(item.sPayload, item.iRole);
}

void mOfficial_Update_from_Station(const StationItem& item) {
    mOfficial_Update(item.sPayload);
}

// The station came back with its clock running, but since its clock was last heard the attempt it
// counted was decided or another came up (or the master ran the clock): the master's clock wins. The
// station hears its clock stop, after a decision also that the decision came while its clock ran
// (as a decision does while it keeps time), and takes the clock again, from the master's time.
void mDrop_Brought_Back_Count(int16_t iSlot) {
    SendBurst burst;
    gbTMK_Count_Dropped = true;
    giClock_State = giStopped_Clock_State(ClockTime{giClock_Minutes, giClock_Seconds});
    gTLY_Transmit_to_CLIENT(iSlot, "[CKE]");
    if (gSince_Keeper_Heard == SinceKeeperHeard::Attempt_Decided) {
        gTLY_Transmit_to_CLIENT(iSlot, "[TKN]");
        gCall(gServices.gTLY_Msg_Update_Display, int16_t{7}, std::string{}, false);
    }
    gTLY_Transmit_Clock_Time(iSlot);
    mTransmit_Timer_Location_to_TMK(iSlot);
}

void mStation_Clock_Time(const StationItem& item) {
    std::string& sPayload = item.sPayload;
    // The station's clock counts only while the station holds the clock.
    if (giTimeKeeper_Control != 1 || gbTMK_Count_Dropped)
        return;
    const int16_t iMinutes = giNet_Read_Integer(sPayload);
    const int16_t iSeconds = giNet_Read_Integer(sPayload);
    const int16_t iSet_Minutes = giNet_Read_Integer(sPayload);
    const int16_t iSet_Seconds = giNet_Read_Integer(sPayload);
    const int16_t iState = giNet_Read_Integer(sPayload);
    // Its first report since it took the clock ("[TKT]" set state 0), and its clock runs: a count
    // kept through a lost link. It counts on only for the attempt it counted.
    if (giClock_State == 0 && iState == 3 && !gbClock_Running &&
        gSince_Keeper_Heard != SinceKeeperHeard::Nothing) {
        mDrop_Brought_Back_Count(item.iSlot);
        return;
    }
    // A count the master has stopped, sent before the station heard of the stop (a second in
    // flight, a link silent for a while): the master's stop holds, and the station, which hears of
    // it next, stops at the master's time.
    if (iState == 3 && !gbClock_Running && gbKeeper_Count_Stopped)
        return;
    if (iState != 3)
        gbKeeper_Count_Stopped = false;
    // Its count, while the master takes its clock as running, or a clock it stopped or set: heard
    // as it is now. A report of a count that was in flight as a decision stopped it is not.
    if (iState != 3 || gbClock_Running)
        gSince_Keeper_Heard = SinceKeeperHeard::Nothing;
    giClock_Minutes = iMinutes;
    giClock_Seconds = iSeconds;
    giClock_Set_Minutes = iSet_Minutes;
    giClock_Set_Seconds = iSet_Seconds;
    giClock_State = iState;
    // A time the station set (its delayed setting, a preset, a typed time) answers the setting
    // asked of it; a second counted by a clock that ran before the request does not.
    if (iState != 3)
        gbClock_Setting_Owed = false;
    gTLY_Transmit_Clock_Time(-1);
    gCall(gServices.gUpdate_My_Time_Displays);
    if (giCompetition_Status == 2 || giCompetition_Status == 5)
        gbClock_Is_Attempt_Clock = true;
    else if (giCompetition_Status == 1 || giCompetition_Status == 3 || giCompetition_Status == 4)
        gbClock_Is_Attempt_Clock = giClock_Set_Minutes == 1 && giClock_Set_Seconds == 0;
    else
        gbClock_Is_Attempt_Clock = false;
    // Its clock run out: the station's stop came before its last second, the athlete's stop is at
    // 0:00.
    if (iState == 5 && !gbClock_Running && giClock_Minutes == 0 && giClock_Seconds == 0)
        gKeep_Stopped_Clock();
    if (giClock_State == 3 && (item.iClock_State_on_Entry == 1 || item.iClock_State_on_Entry == 4))
        for (int16_t iMsg : {17, 20, 21, 18, 19})
            gCall(gServices.gTLY_Msg_Update_Display, iMsg, std::string{}, true);
}

void mStation_Clock_Begins(const StationItem&) {
    if (giTimeKeeper_Control != 1 || gbTMK_Count_Dropped || gbKeeper_Count_Stopped)
        return;
    gTLY_Start_Clock();
    gSince_Keeper_Heard = SinceKeeperHeard::Nothing;
}

// The station's stop. Of a clock the master holds stopped it is the station's answer to the
// master's own stop (or a stop of a stopped clock): the athlete's stop stays the master's.
void mStation_Clock_Ends(const StationItem&) {
    if (giTimeKeeper_Control != 1 || gbTMK_Count_Dropped)
        return;
    gbKeeper_Count_Stopped = false;
    if (gbClock_Running)
        gTLY_Stop_Clock();
}

void mClock_Taken(const StationItem&) {
    // The station may take the clock only while the master does not keep it: after the
    // master's usurp (3) or while its own panel runs the clock (2), a late "[TKT]" is dropped.
    if (giTimeKeeper_Control != 0 && giTimeKeeper_Control != 1)
        return;
    giClock_State = 0;
    giTimeKeeper_Control = 1;
    gbTMK_Count_Dropped = false;
    gbKeeper_Count_Stopped = false;
    if (gfrmTimeKeeper)
        gCall(gServices.gTMK_Adjust_Buttons);
}

void mClock_State(const StationItem& item) {
    const int16_t iState = giNet_Read_Integer(item.sPayload);
    // An answer late (the station's link silent a while) to a clock the master has run or stopped
    // since, or about a count the master had stopped: the master's clock holds. A running clock runs on.
    const std::optional<ClockAtUsurp> asked = std::exchange(gClock_at_Usurp, std::nullopt);
    const bool bStale = (asked && *asked != gClock_Now()) || gbKeeper_Count_Stopped;
    gbKeeper_Count_Stopped = false;
    if (gbClock_Running || bStale) {
        if (gfrmTimeKeeper)
            gCall(gServices.gTMK_Adjust_Buttons);
    } else {
        giClock_State = iState;
        if (gfrmTimeKeeper) {
            if (giClock_State == 3)
                gCall(gNet_Hooks.gTMK_Start_Timer);
            else if (giClock_State == 0)
                gCall(gServices.gTMK_Stop_Timer);
            else
                gCall(gServices.gTMK_Adjust_Buttons);
        }
    }
    // The master keeps time now that the station has ceded: a setting asked of the station and
    // not made is the master's to make, and the station, which shows the master's clock now,
    // shows it.
    gMake_Owed_Clock_Setting();
}

void mJury_Tech_Stop(const StationItem& item) {
    mRelay(item.sTag, item.sPayload, 3);
    gbJury_Tech_Stop = mbFlag(item.sPayload);
    gMsg_Update_Jury_Tech_Stop();
    mTech_Stop_Clock(gbJury_Tech_Stop);
}

void mJury_Summons(const StationItem& item) {
    mRelay(item.sTag, item.sPayload, 3);
    gbJury_Summons_TC = mbFlag(item.sPayload);
    gMsg_Update_Jury_Summons_TC();
}

void mChallenge(const StationItem& item) {
    gbChallenge = mbFlag(item.sPayload);
    gTLY_Challenge();
}

void mJury_Reversal(const StationItem& item) {
    int16_t iStart = 0, iLift = 0, iAttempt = 0;
    mRead_Attempt(item.sPayload, iStart, iLift, iAttempt);
    if (mbSession_Open())
        gReverse_Lift(iStart, iLift, iAttempt);
}

void mReferee_Summons(const StationItem& item) {
    if (gbRJB_Enabled)
        gCall(gNet_Hooks.gSend_to_RefereeJunctionBox, item.sTag + item.sPayload);
    else if (gbRJB_Network_Enabled && giRJB_Host_Slot >= 0)
        gTLY_Transmit_to_CLIENT(giRJB_Host_Slot, item.sTag + item.sPayload);
}

// The role of kind iRole while the slot holds it; a slot that no longer holds the role its first
// task names is heard as any station (-1).
int16_t miHeld_Role(int16_t iSlot, int16_t iRole) {
    switch (iRole) {
    case kTask_MAR:
        return iSlot == giMAR_Slot && gbMAR_Connected ? iRole : int16_t{-1};
    case kTask_TMK:
        return iSlot == giTMK_Slot && gbTMK_Connected ? iRole : int16_t{-1};
    case kTask_JUR:
        return iSlot == giJUR_Slot && gbJUR_Connected ? iRole : int16_t{-1};
    case kTask_DIR:
        return iSlot == giDIR_Slot && gbDIR_Connected ? iRole : int16_t{-1};
    default:
        return -1;
    }
}

// A role's item from a station that does not hold the role: only the signals count.
void mSignal_from_Other_Station(const StationItem& item) {
    for (const OtherStationSignal& signal : kOther_Station_Signals)
        if (signal.sTag == item.sTag) {
            *signal.pbFlag = mbFlag(item.sPayload);
            signal.pBanner();
            return;
        }
}

// An identified station's item: a row open to every station runs under the common receiver's
// name, a row of a role in full only when the sender holds that role.
void mReceive(const StationItem& item) {
    const DispatchRow<MasterItemHandler>* row = gpFind_Row(gMaster_Item_Table(), item.sTag);
    if (row == nullptr || row->pHandler == nullptr)
        return;
    if (row->tasks.bEvery_Task())
        gNet_Trap(kCommon_Receiver, [&] {
            if (mbSlot_Exists(item.iSlot))
                row->pHandler(item);
        });
    else if (row->tasks.bNames(item.iRole))
        row->pHandler(item);
    else
        gNet_Trap(kCommon_Receiver, [&] { mSignal_from_Other_Station(item); });
}

// An item of a slot whose first task names a role (or none): heard with the role the slot held
// when it arrived.
void mRole_Item(ArrivedItem& item) {
    mReceive(StationItem{item.iSlot, item.iRole, true, item.iClock_State_on_Entry, item.sTag, item.sPayload});
}

// An item of the Director's slot: to the Director link while the slot holds the role, and what the
// link does not take to the common receiver.
void mDirector_Item(ArrivedItem& item) {
    if (item.iRole == kTask_DIR && gNet_Hooks.gProcess_Item_from_DIR &&
        gNet_Hooks.gProcess_Item_from_DIR(item.iSlot, item.sTag, item.sPayload))
        return;
    mRole_Item(item);
}

} // namespace

std::span<const DispatchRow<MasterItemHandler>> gMaster_Item_Table() {
    return kMaster_Items;
}

void gTLY_Executive_Control(bool bTakeControl) {
    gMarshal_Supreme_Commander(bTakeControl);
}

void mProcess_Item_from_Unidentified(int16_t iSlot, const std::string& sTag, std::string& sPayload) {
    const DispatchRow<MasterItemHandler>* row = gpFind_Row(gMaster_Item_Table(), sTag);
    if (row == nullptr || row->pHandler == nullptr || !row->bBefore_Identification)
        return;
    row->pHandler(StationItem{iSlot, -1, false, giClock_State, sTag, sPayload});
}

void mProcess_Data_from_MAR(int16_t iSlot) {
    mItem_Loop(iSlot, "mProcess_Data_from_MAR", kTask_MAR, mRole_Item);
}

void mProcess_Data_from_TMK(int16_t iSlot) {
    mItem_Loop(iSlot, "mProcess_Data_from_TMK", kTask_TMK, mRole_Item);
}

void mProcess_Data_from_JUR(int16_t iSlot) {
    mItem_Loop(iSlot, "mProcess_Data_from_JUR", kTask_JUR, mRole_Item);
}

void mProcess_Data_from_Drone(int16_t iSlot) {
    mItem_Loop(iSlot, "mProcess_Data_from_Drone", -1, mRole_Item);
}

void mProcess_Data_from_DIR(int16_t iSlot) {
    mItem_Loop(iSlot, "mProcess_Data_from_DIR", kTask_DIR, mDirector_Item);
}

void mProcess_Data_Item_Common_to_All_Clients(int16_t iSlot, const std::string& sTag, std::string& sPayload) {
    mReceive(StationItem{iSlot, -1, true, giClock_State, sTag, sPayload});
}

ClockAtUsurp gClock_Now() {
    return {gbClock_Running, giClock_Minutes, giClock_Seconds, giClock_State};
}

} // namespace ty
