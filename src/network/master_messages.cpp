/*
 * Composes the tagged items the master sends and decides which slots of the host table get them.
 * Typically a procedure builds a tag with colon-separated fields from the shared engine state and
 * passes it to an mSend_ helper, which picks slots by use, identification or role and hands each
 * copy to gTLY_Transmit_to_CLIENT. Session, officials and roster go out as an opening item, one
 * item per record and a closing item. Each public procedure runs inside gNet_Trap under a title
 * that names it.
 */
#include "network/master_messages.h"

#include <functional>

#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_sequence.h"
#include "engine/officials_roster.h"
#include "network/host_table.h"
#include "network/master_receivers.h"
#include "network/message_frame.h"
#include "network/net_trap.h"
#include "network/tcp_transport.h"
#include "platform/socket_control.h"
#include "shell/clock_rules.h"
#include "shell/network_globals.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

const std::string kFrm = "frmNet_TLY: ";

// Error titles: most name the procedure plainly, a few in single quotes.
std::string mPlain(const std::string& sName) {
    return kFrm + sName;
}
std::string mQuoted(const std::string& sName) {
    return "'" + kFrm + sName + "'";
}

int16_t mUpper() {
    // Signed, so an empty table gives -1 and the loops from 0 to mUpper() do not run at all.
    return static_cast<int16_t>(gHost_Table.size()) - 1;
}

bool mbIn_Table(int16_t iSlot) {
    return iSlot >= 0 && iSlot <= mUpper();
}

bool mbIdentified(int16_t iSlot) {
    // The range test must come first: it keeps a slot of -1 from being used as an index into
    // gsHost_Task_ID.
    return mbIn_Table(iSlot) && !gsHost_Task_ID[iSlot][0].empty();
}

// Sends to every slot of the host table that the filter admits, in ascending order.
void mSend_Where(const std::string& sData, const std::function<bool(int16_t)>& bAdmit) {
    // The bound is read again on each pass, so if the table gets shorter during a send, the loop
    // ends at the new last slot.
    for (int16_t i = 0; i <= mUpper(); ++i)
        if (bAdmit(i))
            gTLY_Transmit_to_CLIENT(i, sData);
}

void mSend_to_Every_Slot(const std::string& sData) {
    mSend_Where(sData, [](int16_t) { return true; });
}

// In use is not the same as identified: a slot with bInUse set gets the item even while its first
// task code is empty, and the Director's slot is not left out.
void mSend_to_Every_Slot_in_Use(const std::string& sData) {
    mSend_Where(sData, [](int16_t i) { return gHost_Table[i].bInUse; });
}

void mSend_to_Every_Slot_but_DIR(const std::string& sData) {
    mSend_Where(sData, [](int16_t i) { return i != giDIR_Slot; });
}

void mSend_to_Identified_but_DIR(const std::string& sData) {
    mSend_Where(sData, [](int16_t i) { return mbIdentified(i) && i != giDIR_Slot; });
}

// An index outside the table, negative ones included, drops the item without an error, so callers
// need not check first whether the role is held.
void mSend_to_Role_Slot(int16_t iSlot, const std::string& sData) {
    if (mbIn_Table(iSlot))
        gTLY_Transmit_to_CLIENT(iSlot, sData);
}

std::string mClock_Payload() {
    // Receivers get five fields told apart by position alone: the clock's minutes and seconds, the
    // minutes and seconds it was set to, then its state. Changing the order changes the meaning of
    // the item.
    return gsNet_Integer(giClock_Minutes) + ":" + gsNet_Seconds(giClock_Seconds) + ":" +
           gsNet_Integer(giClock_Set_Minutes) + ":" + gsNet_Seconds(giClock_Set_Seconds) + ":" +
           gsNet_Integer(giClock_State);
}

// Who is on the clock and at what weight, as the clock's start announces it.
std::string msClock_Starts() {
    // Athlete and weight are read at the moment of sending, so both must be up to date before a
    // start is announced.
    return "[CKB]" + gsNet_Integer(giAthlete_on_Clock) + ":" + gsNet_Single(gsngWeight_on_Clock);
}

// The clock-start block as it stands, for a Time Keeper station taking the clock: a block
// mirrored to it before the master took the clock over, or before its link went down, would
// otherwise stay set there until the next change on the platform.
std::string msStart_Block() {
    return gbClock_Start_Disabled ? "[CSD]" : "[CSE]";
}
} // namespace

void gTLY_Transmit_ID(int16_t iClient_Index) {
    gNet_Trap(mPlain("gTLY_Transmit_ID"), [iClient_Index] {
        const std::string sData = "[HIN]" + gMy_Host.sHostIP + ":" + gMy_Host.sHostName + ":" +
                                  gsTask_Codes[0] + ":" + gsTask_Codes[1] + ":" + gsTask_Codes[2];
        // A negative index means every slot in use; the handshake passes the slot of the station
        // it has just accepted.
        if (iClient_Index >= 0)
            gTLY_Transmit_to_CLIENT(iClient_Index, sData);
        else
            mSend_to_Every_Slot_in_Use(sData);
    });
}

void gTLY_Transmit_Platform() {
    // No filter applies here: unidentified slots and the Director's are sent the platform too.
    gNet_Trap(mPlain("gTLY_Transmit_Platform"), [] { mSend_to_Every_Slot("[PFM]" + gsMy_Platform); });
}

void gTLY_Transmit_Shutdown() {
    gNet_Trap(mPlain("gTLY_Transmit_Shutdown"), [] { mSend_to_Every_Slot("[TYD]"); });
}

void mTransmit_Entire_Session(int16_t iSlot) {
    gNet_Trap(mQuoted("mTransmit_Entire_Session"), [iSlot] {
        if (!gbNetwork_Valid)
            return;
        // Lives to the end of the block, so the opening item, the athletes and the closing item
        // leave together.
        SendBurst burst;
        // With giAthlete_Count at 0 the station still gets [SNW] and [ASC] with nothing between
        // them, and so learns that there are no athletes.
        gTLY_Transmit_to_CLIENT(iSlot, "[SNW]" + gsNet_Integer(giSession_Number) + ":" + gsSession_Platform);
        if (giAthlete_Count > 0) {
            std::string sLine;
            for (const AthleteRecord& athlete : gCOMBINED) {
                // Rows without a display name are skipped and do not end the loop, so a gap in
                // gCOMBINED does not cut off the athletes after it.
                if (athlete.sDisplay_Name.empty())
                    continue;
                gWrite_Athlete_Data_to_String(athlete, sLine);
                gTLY_Transmit_to_CLIENT(iSlot, "[AIN]" + sLine);
            }
        }
        // Must stay last: it marks the session as complete, and the station sets its clock rules
        // on that completion.
        gTLY_Transmit_to_CLIENT(iSlot, "[ASC]");
    });
}

void gTLY_Transmit_Session_to_All_Clients() {
    gNet_Trap(mQuoted("gTLY_Transmit_Session_to_All_Clients"), [] {
        if (!gbNetwork_Valid)
            return;
        SendBurst burst;
        // The Director's slot has to be left out here, because mTransmit_Entire_Session does not
        // test for it, unlike the senders of officials and roster.
        for (int16_t i = 0; i <= mUpper(); ++i)
            if (mbIdentified(i) && i != giDIR_Slot)
                mTransmit_Entire_Session(i);
    });
}

void gTLY_Transmit_Athlete_to_All_Clients(int16_t iRow) {
    gNet_Trap(mQuoted("gTLY_Transmit_Athlete_to_All_Clients"), [iRow] {
        // iRow is an index into gCURRENT, not into gCOMBINED, from which the entire session is
        // sent. A row out of range or without a display name sends nothing.
        if (iRow < 0 || static_cast<std::size_t>(iRow) >= gCURRENT.size())
            return;
        const AthleteRecord& athlete = gCURRENT[static_cast<std::size_t>(iRow)];
        if (athlete.sDisplay_Name.empty())
            return;
        std::string sLine;
        gWrite_Athlete_Data_to_String(athlete, sLine);
        mSend_to_Identified_but_DIR("[AIU]" + sLine);
    });
}

void gTLY_Transmit_Attempt_Taken() {
    gNet_Trap(mPlain("gTLY_Transmit_Attempt_Taken"), [] {
        mSend_to_Every_Slot_but_DIR("[LAT]" + gsNet_Integer(giLast_Snatch_Lifter) + ":" +
                                    gsNet_Integer(giLast_Clean_Lifter));
    });
}

void gTLY_Transmit_Sequence_Update() {
    gNet_Trap(mPlain("gTLY_Transmit_Sequence_Update"), [] {
        // Only the last entry of gLift_Sequence goes out, so this has to be called after an entry
        // is added and before the next one follows. An entry whose start number is 0 or less is
        // not announced.
        const LiftSequenceRecord& last = gLift_Sequence.back();
        if (last.iStart_Number <= 0)
            return;
        mSend_to_Every_Slot_in_Use("[USQ]" + gsLift_Sequence_to_String(last));
    });
}

void gTLY_Transmit_Sequence_Create() {
    gNet_Trap(mPlain("gTLY_Transmit_Sequence_Create"), [] { mSend_to_Every_Slot_in_Use("[CSQ]"); });
}

void gTLY_Transmit_Update_to_MAR(const std::string& sTag, int16_t iStart, int16_t iLift, int16_t iAttempt,
                                 int16_t iSlot, float sngValue) {
    gNet_Trap(mPlain("gTLY_Transmit_Update_to_MAR"), [&] {
        // iSlot is one of the fields sent, not the destination, which is giMAR_Slot. With start
        // 12, lift 1, attempt 2 and slot 3, the caller's tag is followed by 12:1:2:3 and then the
        // value.
        mSend_to_Role_Slot(giMAR_Slot, sTag + gsNet_Integer(iStart) + ":" + gsNet_Integer(iLift) + ":" +
                                           gsNet_Integer(iAttempt) + ":" + gsNet_Integer(iSlot) + ":" +
                                           gsNet_Single(sngValue));
    });
}

void gTLY_Transmit_Clock_Time(int16_t iClient_Index) {
    gNet_Trap(mPlain("gTLY_Transmit_Clock_Time"), [iClient_Index] {
        const std::string sData = "[TIM]" + mClock_Payload();
        // An index inside the table means that one station, and the return below keeps the call
        // from going on to all of them. For the Director's slot this means nothing is sent. An
        // index outside the table, such as -1, addresses every slot but the Director's.
        if (mbIn_Table(iClient_Index)) {
            if (iClient_Index != giDIR_Slot)
                gTLY_Transmit_to_CLIENT(iClient_Index, sData);
            return;
        }
        if (giClient_Count <= 0)
            return;
        mSend_to_Every_Slot_but_DIR(sData);
    });
}

void gTLY_Transmit_Clock_Starts() {
    gNet_Trap(mPlain("gTLY_Transmit_Clock_Starts"), [] { mSend_to_Every_Slot_but_DIR(msClock_Starts()); });
}

// The same item as gTLY_Transmit_Clock_Starts, for the single slot of a station that joins while
// the clock runs. The Director's slot and an index outside the table are ignored.
void mTransmit_Clock_Starts(int16_t iSlot) {
    gNet_Trap(mPlain("mTransmit_Clock_Starts"), [iSlot] {
        if (mbIn_Table(iSlot) && iSlot != giDIR_Slot)
            gTLY_Transmit_to_CLIENT(iSlot, msClock_Starts());
    });
}

void gTLY_Transmit_Clock_Stops() {
    gNet_Trap(mPlain("gTLY_Transmit_Clock_Stops"), [] { mSend_to_Every_Slot_but_DIR("[CKE]"); });
}

void gTLY_Transmit_TMK_Caught_Napping() {
    gNet_Trap(mQuoted("gTLY_Transmit_TMK_Caught_Napping"), [] {
        // Only the first task's number decides, so a station that has one of these tasks in second
        // or third place is not sent the item.
        mSend_Where("[TKN]", [](int16_t i) {
            const int16_t iTask = giHost_Task_Number[i][0];
            return iTask == 3 || iTask == 2;
        });
    });
}

void mTransmit_Timer_Location_to_TMK(int16_t iSlot) {
    gNet_Trap(mPlain("mTransmit_Timer_Location_to_TMK"), [iSlot] {
        // Written straight to the socket: a socket that is not connected refuses with an error.
        TLYNetwork* net = gTLY_Network_If_Loaded();
        if (!net || !mbIn_Table(iSlot) || static_cast<std::size_t>(iSlot) >= net->wsckTCP.size())
            return;
        // Both items go in one SendData, each with its own frame, so the start block directly
        // follows the control state. Framing is done here because gTLY_Transmit_to_CLIENT is
        // bypassed.
        net->wsckTCP[static_cast<std::size_t>(iSlot)]->SendData(
            gsFrame_Item("[STL]" + gsNet_Integer(giTimeKeeper_Control)) + gsFrame_Item(msStart_Block()));
        // Set by hand because the write did not go through gTLY_Transmit_to_CLIENT. If SendData
        // raises, this line is not reached and the count stays as it was.
        gHost_Table[iSlot].iKAL_Count = 8;
    });
}

void gTLY_Transmit_Usurp_Request() {
    gNet_Trap(mPlain("gTLY_Transmit_Usurp_Request"), [] {
        // The clock the station's answer will speak of.
        gClock_at_Usurp = gClock_Now();
        // Sent only once the snapshot above is taken, so the clock to compare with is in place
        // whenever the answer arrives.
        mSend_to_Role_Slot(giTMK_Slot, "[TKU]");
    });
}

void gTLY_Transmit_Relinquish_Request() {
    gNet_Trap(mPlain("gTLY_Transmit_Relinquish_Request"), [] {
        // Two separate sends through the usual path, request first. With no valid Time Keeper slot
        // neither goes out.
        mSend_to_Role_Slot(giTMK_Slot, "[TKR]" + gsNet_Integer(giClock_State));
        mSend_to_Role_Slot(giTMK_Slot, msStart_Block());
    });
}

void gTLY_Transmit_Force_Clock_Stop() {
    gNet_Trap(mPlain("gTLY_Transmit_Force_Clock_Stop"), [] { mSend_to_Role_Slot(giTMK_Slot, "[FCS]"); });
}

// Goes by giTMK_Slot and takes no slot of its own. In the handshake it reaches the newcomer
// because the claim has already stored that station's slot there.
void gTLY_Transmit_Follow_Oneself_Time() {
    gNet_Trap(mPlain("gTLY_Transmit_Follow_Oneself_Time"),
              [] { mSend_to_Role_Slot(giTMK_Slot, "[FOS]" + gsNet_Integer(giFollow_Oneself_Minutes)); });
}

void gTLY_Transmit_Set_New_Clock(int16_t iDelay) {
    gNet_Trap(mPlain("gTLY_Transmit_Set_New_Clock"), [iDelay] {
        // The time the master holds due to the athlete up follows the delay: the station's own
        // record of whose clock stopped at what time may be older than the master's (a stop it did
        // not hear of, a station started afresh). A station that reads the delay alone chooses the
        // time itself.
        const ClockSetting c = gNext_Attempt_Clock();
        // After the delay come the same four time fields, in the same order, as in [TIM], but
        // without the clock's state at the end.
        mSend_to_Role_Slot(giTMK_Slot, "[SNC]" + gsNet_Integer(iDelay) + ":" + gsNet_Integer(c.iMinutes) +
                                           ":" + gsNet_Seconds(c.iSeconds) + ":" +
                                           gsNet_Integer(c.iSet_Minutes) + ":" +
                                           gsNet_Seconds(c.iSet_Seconds));
    });
}

void gTLY_Transmit_Tech_Stop() {
    // Every slot is sent this flag, the Director's included, whereas the athlete and weight
    // announcements below leave that one out.
    gNet_Trap(mPlain("gTLY_Transmit_Tech_Stop"),
              [] { mSend_to_Every_Slot("[STS]" + gsNet_Flag(gbTLY_Tech_Stop)); });
}

void gTLY_Transmit_Athlete_Change(bool bHide) {
    gNet_Trap(mPlain("gTLY_Transmit_Athlete_Change"),
              [bHide] { mSend_to_Every_Slot_but_DIR("[XAC]" + gsNet_Boolean(bHide)); });
}

void gTLY_Transmit_New_Athlete(const std::string& sName, bool bHide) {
    // The flag comes first and the free text last, so a colon inside the name cannot shift the
    // flag's position.
    gNet_Trap(mPlain("gTLY_Transmit_New_Athlete"),
              [&] { mSend_to_Every_Slot_but_DIR("[XNA]" + gsNet_Boolean(bHide) + ":" + sName); });
}

void gTLY_Transmit_Weight_Change(bool bHide) {
    gNet_Trap(mPlain("gTLY_Transmit_Weight_Change"),
              [bHide] { mSend_to_Every_Slot_but_DIR("[XWC]" + gsNet_Boolean(bHide)); });
}

void gTLY_Transmit_New_Weight(const std::string& sWeight, bool bHide) {
    gNet_Trap(mPlain("gTLY_Transmit_New_Weight"),
              [&] { mSend_to_Every_Slot_but_DIR("[XNW]" + gsNet_Boolean(bHide) + ":" + sWeight); });
}

void mTransmit_Technical_Officials(int16_t iSlot) {
    gNet_Trap(mQuoted("mTransmit_Technical_Officials"), [iSlot] {
        // The checks are made here for every caller, so the handshake and the loop over all
        // clients may pass a slot without testing for the Director.
        if (!mbIdentified(iSlot) || !gbNetwork_Valid || iSlot == giDIR_Slot)
            return;
        // [TSN] and [TSC] go out even when no record has a lUnique_ID above 0, so a list that has
        // become empty reaches the station as well.
        gTLY_Transmit_to_CLIENT(iSlot, "[TSN]");
        for (const TechnicalOfficialRecord& official : gTechnical_Officials)
            if (official.lUnique_ID > 0)
                gTLY_Transmit_to_CLIENT(iSlot, "[TON]" + gsOfficial_to_String(official));
        gTLY_Transmit_to_CLIENT(iSlot, "[TSC]");
    });
}

void mTransmit_Technical_Officials_to_All_Clients() {
    gNet_Trap(mQuoted("mTransmit_Technical_Officials_to_All_Clients"), [] {
        if (!gbNetwork_Valid)
            return;
        // The Director's slot passes this test when identified, but mTransmit_Technical_Officials
        // turns it away.
        for (int16_t i = 0; i <= mUpper(); ++i)
            if (mbIdentified(i))
                mTransmit_Technical_Officials(i);
    });
}

void mTransmit_Technical_Official_Update(const TechnicalOfficialRecord& official, bool bTo_DIR,
                                         bool bTo_Stations) {
    gNet_Trap(mQuoted("mTransmit_Technical_Official_Update"), [&] {
        // One text serves both destinations, and the flags are independent: both set sends to the
        // Director and the stations, neither set sends nothing. A caller can so leave out one
        // side.
        const std::string sData = "[TOU]" + gsOfficial_to_String(official);
        if (bTo_DIR)
            gTLY_Transmit_to_DIR(sData);
        if (bTo_Stations)
            mSend_to_Identified_but_DIR(sData);
    });
}

void mTransmit_Duty_Roster(int16_t iSlot) {
    gNet_Trap(mQuoted("mTransmit_Duty_Roster"), [iSlot] {
        if (!mbIdentified(iSlot) || !gbNetwork_Valid || iSlot == giDIR_Slot)
            return;
        // Built like the list of officials, except that a record counts as filled by its title. An
        // empty roster still sends the opening and closing items.
        gTLY_Transmit_to_CLIENT(iSlot, "[DRN]");
        for (const DutyRecord& duty : gDuty_Roster)
            if (!duty.sTitle.empty())
                gTLY_Transmit_to_CLIENT(iSlot, "[DUN]" + gsDuty_to_String(duty));
        gTLY_Transmit_to_CLIENT(iSlot, "[DRC]");
    });
}

void mTransmit_Duty_Roster_to_All_Clients() {
    gNet_Trap(mQuoted("mTransmit_Duty_Roster_to_All_Clients"), [] {
        if (!gbNetwork_Valid)
            return;
        for (int16_t i = 0; i <= mUpper(); ++i)
            if (mbIdentified(i))
                mTransmit_Duty_Roster(i);
    });
}

void mTransmit_Duty_Update(const DutyRecord& duty, bool bTo_DIR, bool bTo_Stations) {
    gNet_Trap(mQuoted("mTransmit_Duty_Update"), [&] {
        // The flags work as in mTransmit_Technical_Official_Update. The stations' copy leaves out
        // the Director's slot, so only bTo_DIR brings the change there.
        const std::string sData = "[DUU]" + gsDuty_to_String(duty);
        if (bTo_DIR)
            gTLY_Transmit_to_DIR(sData);
        if (bTo_Stations)
            mSend_to_Identified_but_DIR(sData);
    });
}

void gTLY_Transmit_RJB_Enable(int16_t iClient_Index, bool bEnable) {
    gNet_Trap(mQuoted("gTLY_Transmit_RJB_Enable"), [&] {
        // Apart from refusing the Director, this keeps an index outside the table from reaching
        // gHost_Table below, in either branch.
        if (iClient_Index == giDIR_Slot || !mbIn_Table(iClient_Index))
            return;
        if (bEnable) {
            // The station is told before the master records the grant, so an error that escapes
            // the send would leave the RJB state untouched.
            gTLY_Transmit_to_CLIENT(iClient_Index, "[RGE]");
            gbRJB_Network_Enabled = true;
            // Slot and address are recorded together and describe one station only; enabling
            // another overwrites both.
            giRJB_Host_Slot = iClient_Index;
            gsRJB_Host_IP = gHost_Table[iClient_Index].sHostIP;
            gHost_Table[iClient_Index].bREF = true;
            gTLY_Update_Host_Table_Display();
            gCall(gServices.gTLY_Msg_Update_Display, int16_t{2}, std::string{}, false);
            gCall(gServices.gTLY_Msg_Update_Display, int16_t{4}, std::string{}, true);
        } else {
            gTLY_Transmit_to_CLIENT(iClient_Index, "[RVK]");
            gbRJB_Network_Enabled = false;
            // -1 lies outside the table, and the address is cleared with it, so neither value
            // still points to the station.
            giRJB_Host_Slot = -1;
            gsRJB_Host_IP.clear();
            gTLY_Update_Host_Table_Display();
            gHost_Table[iClient_Index].bREF = false;
        }
    });
}

} // namespace ty
