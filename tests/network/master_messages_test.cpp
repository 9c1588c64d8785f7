/*
 * Drives the master's outgoing messages against fake stations on real connections and checks which
 * station receives which exact text. A test first connects its stations and sets the master's
 * global state by hand, then calls the transmit functions and compares the items that arrived.
 * Arrivals are read between two markers: one mSync ends the earlier traffic, the operation runs,
 * and the next mSync closes the interval. Most expectations come in pairs, the stations that must
 * get a message and those that must not, with the Director in slot 0 as the usual exception.
 */
#include "network/master_messages.h"

#include <fstream>

#include "engine/athlete_data_string.h"
#include "engine/master_clock.h"
#include "engine/session_files.h"
#include "network/master_fixture.h"

namespace ty {
namespace {

using test::FakeStation;
using test::gbWait_Until;
using test::MasterNet;

// A Marshal, a Time Keeper, a Jury, a board, the Director and a station not yet identified.
class Messages : public MasterNet {
protected:
    // These pointers stay null until mConnect_All runs. The stations belong to the fixture, so
    // nothing here deletes them, and a test that connects its own stations must not use these
    // pointers.
    FakeStation* mar = nullptr;
    FakeStation* tmk = nullptr;
    FakeStation* jur = nullptr;
    FakeStation* board = nullptr;
    FakeStation* dir = nullptr;
    FakeStation* unknown = nullptr;

    // The Director must connect first, because the tests rely on it holding slot 0, which the
    // assertion confirms. The last station connects without identifying itself, which separates
    // messages for every slot in use from those for identified stations. The closing mSync keeps
    // the traffic of the connections out of the first mGot.
    void mConnect_All() {
        dir = &mIdentify(1, "DIR", "director"); // slot 0
        mar = &mIdentify(2, "MAR", "marshal");
        tmk = &mIdentify(3, "TMK", "timekeeper");
        jur = &mIdentify(4, "JUR", "jury");
        board = &mIdentify(5, "SBR", "board");
        unknown = &mConnect(6);
        ASSERT_EQ(giDIR_Slot, 0);
        mSync();
    }

    // Runs the operation and returns what each station received from it.
    template <class F> void mRun(F&& operation) {
        // The operation must lie between two mSync calls: the one before it, from mConnect_All or
        // an earlier mRun, opens the interval and the one after closes it. The result is read with
        // mGot.
        std::forward<F>(operation)();
        mSync();
    }
    // Reading does not use the items up, so a test may ask for the same station's items several
    // times until the next mSync starts a new interval.
    std::vector<std::string> mGot(FakeStation* st) { return st->mBetween_Markers(); }
};

TEST_F(Messages, TheIdentificationGoesToOneSlotOrToEverySlotInUse) {
    mConnect_All();
    // The empty third code still takes its place in the message, which is why the expected text
    // ends in a colon after SBR.
    gsTask_Codes = {"TLY", "SBR", ""};
    mRun([] { gTLY_Transmit_ID(-1); });
    for (FakeStation* st : {dir, mar, tmk, jur, board, unknown})
        EXPECT_EQ(mGot(st), std::vector<std::string>{"[HIN]10.200.0.1:tallymaster:TLY:SBR:"}) << st->sIP;
    // A slot number in place of -1 narrows the same message to one station: the board gets one
    // item and the Marshal none.
    mRun([this] { gTLY_Transmit_ID(mSlot_of(*board)); });
    EXPECT_EQ(mGot(board).size(), 1u);
    EXPECT_TRUE(mGot(mar).empty());
}

TEST_F(Messages, TheClockTimeLeavesTheDirectorOutAndIsNotSentWithoutClients) {
    mConnect_All();
    // Minutes are written as they are and seconds with two digits: 1 and 5 give 1:05, the set time
    // 2 and 0 gives 2:00, and the state 3 closes the item.
    giClock_Minutes = 1;
    giClock_Seconds = 5;
    giClock_Set_Minutes = 2;
    giClock_Set_Seconds = 0;
    giClock_State = 3;
    mRun([] { gTLY_Transmit_Clock_Time(-1); });
    for (FakeStation* st : {mar, tmk, jur, board, unknown})
        EXPECT_EQ(mGot(st), std::vector<std::string>{"[TIM]1:05:2:00:3"}) << st->sIP;
    EXPECT_TRUE(mGot(dir).empty());
    mRun([] { gTLY_Transmit_Clock_Time(0); });
    EXPECT_TRUE(mGot(dir).empty()) << "not even when named";
    // Only the count is set to zero; the stations remain connected. This shows that the broadcast
    // depends on the count while a send to a named slot does not. The real count is put back at
    // the end.
    const int16_t iCount = giClient_Count;
    giClient_Count = 0;
    mRun([] { gTLY_Transmit_Clock_Time(-1); });
    EXPECT_TRUE(mGot(board).empty());
    mRun([this] { gTLY_Transmit_Clock_Time(mSlot_of(*board)); });
    EXPECT_EQ(mGot(board).size(), 1u) << "one named slot still gets it";
    giClient_Count = iCount;
}

TEST_F(Messages, ClockEventsAndTheTimeKeepersCommands) {
    mConnect_All();
    giAthlete_on_Clock = 0;
    gsngWeight_on_Clock = 0;
    giFollow_Oneself_Minutes = 3;
    giTimeKeeper_Control = 1;
    giClock_State = 1;
    mRun([] {
        gTLY_Transmit_Clock_Starts();
        gTLY_Transmit_Clock_Stops();
    });
    EXPECT_EQ(mGot(board), (std::vector<std::string>{"[CKB]0:0", "[CKE]"}));
    EXPECT_TRUE(mGot(dir).empty());
    // With an athlete and a weight set, the start names both, 12:102.5; the earlier start, with
    // both at zero, gave 0:0.
    giAthlete_on_Clock = 12;
    gsngWeight_on_Clock = 102.5f;
    mRun([] { gTLY_Transmit_Clock_Starts(); });
    EXPECT_EQ(mGot(tmk), std::vector<std::string>{"[CKB]12:102.5"});

    // the Director in slot 0 does not keep these from the Time Keeper
    mRun([] {
        // Five calls produce six items: giving the clock back sends [TKR] and then the state of
        // the clock-start block, here [CSE] because starting is not blocked. In [SNC] the 5 passed
        // in comes first, then the time left and the set time, both 1:00.
        gTLY_Transmit_Force_Clock_Stop();
        gTLY_Transmit_Follow_Oneself_Time();
        gTLY_Transmit_Set_New_Clock(5);
        gTLY_Transmit_Usurp_Request();
        gTLY_Transmit_Relinquish_Request();
    });
    // The request to set the clock names the time the master holds due to the athlete up: another
    // athlete's clock ran, so his minute.
    EXPECT_EQ(mGot(tmk),
              (std::vector<std::string>{"[FCS]", "[FOS]3", "[SNC]5:1:00:1:00", "[TKU]", "[TKR]1", "[CSE]"}));
    EXPECT_TRUE(mGot(board).empty());
    EXPECT_TRUE(mGot(dir).empty());

    mRun([this] { mTransmit_Timer_Location_to_TMK(mSlot_of(*tmk)); });
    EXPECT_EQ(mGot(tmk), (std::vector<std::string>{"[STL]1", "[CSE]"}));

    // A Time Keeper station taking the clock during the master's clock-start block gets the block
    // with it: the one mirrored to it before may never have been ended there.
    gbClock_Start_Disabled = true;
    // Both ways of handing over the clock end with the block's state, so [CSD] appears twice, once
    // after [STL] and once after [TKR].
    mRun([this] {
        mTransmit_Timer_Location_to_TMK(mSlot_of(*tmk));
        gTLY_Transmit_Relinquish_Request();
    });
    EXPECT_EQ(mGot(tmk), (std::vector<std::string>{"[STL]1", "[CSD]", "[TKR]1", "[CSD]"}));
    gbClock_Start_Disabled = false;

    // This notice goes to the Time Keeper and the Jury alike, while the Marshal and the board hear
    // nothing.
    mRun([] { gTLY_Transmit_TMK_Caught_Napping(); });
    EXPECT_EQ(mGot(tmk), std::vector<std::string>{"[TKN]"});
    EXPECT_EQ(mGot(jur), std::vector<std::string>{"[TKN]"});
    EXPECT_TRUE(mGot(mar).empty());
    EXPECT_TRUE(mGot(board).empty());
}

TEST_F(Messages, TheTimeKeepersMessagesWithoutATimeKeeperGoNowhere) {
    // The only station is a display board, so neither the Time Keeper's nor the Marshal's role is
    // held. The messages for those roles must be dropped without falling back to the board in slot
    // 0.
    mIdentify(1, "SBR");
    mSync();
    mRun([] {
        gTLY_Transmit_Force_Clock_Stop();
        gTLY_Transmit_Set_New_Clock(5);
        gTLY_Transmit_Update_to_MAR("[LFG]", 1, 1, 1, 0, 0);
    });
    EXPECT_TRUE(mGot(stations[0].get()).empty());
    // a role slot beyond the table sends nothing either
    giTMK_Slot = 7;
    mRun([] { gTLY_Transmit_Follow_Oneself_Time(); });
    EXPECT_TRUE(mGot(stations[0].get()).empty());
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(Messages, TheTimerLocationRefusedByAClosedSocketIsReported) {
    FakeStation& st = mConnect(1);
    const int16_t iSlot = mSlot_of(st);
    // Closing the master's own end makes the send fail while the slot number is still a valid one,
    // so the failure reaches the error report.
    gTLY_Network().wsckTCP[iSlot]->Close();
    mTransmit_Timer_Location_to_TMK(iSlot);
    ASSERT_EQ(fake.errors.size(), 1u);
    // Only the text before the first bar is compared, which names the procedure; the error's
    // details after it are left open.
    EXPECT_EQ(fake.errors[0].substr(0, fake.errors[0].find('|')),
              "ERROR in procedure frmNet_TLY: mTransmit_Timer_Location_to_TMK");
}

TEST_F(Messages, SignalsAndBanners) {
    mConnect_All();
    // The flag decides the payload: off sends a bare [STS], on sends [STS]X. The Director hears
    // this signal but none of the banner messages sent with it.
    gbTLY_Tech_Stop = false;
    mRun([] {
        gTLY_Transmit_Tech_Stop();
        gTLY_Transmit_Athlete_Change(false);
        gTLY_Transmit_New_Athlete("Smith John", false);
        gTLY_Transmit_Weight_Change(false);
        gTLY_Transmit_New_Weight("Barbell Weight = 105 kg", false);
    });
    EXPECT_EQ(mGot(board), (std::vector<std::string>{"[STS]", "[XAC]False", "[XNA]False:Smith John",
                                                     "[XWC]False", "[XNW]False:Barbell Weight = 105 kg"}));
    EXPECT_EQ(mGot(dir), std::vector<std::string>{"[STS]"});
    gbTLY_Tech_Stop = true;
    mRun([] { gTLY_Transmit_Tech_Stop(); });
    EXPECT_EQ(mGot(unknown), std::vector<std::string>{"[STS]X"});
}

TEST_F(Messages, TheSessionGoesAthleteByAthleteToIdentifiedStationsButTheDirector) {
    mConnect_All();
    giSession_Number = 4;
    gsSession_Platform = "BLUE";
    gCURRENT.clear();
    mAdd_Athlete(1, "Alpha", 100, 120);
    // The name is cleared on the stored record, so this row counts as unused whatever mAdd_Athlete
    // filled in. Three rows therefore give two [AIN] items between the header and the end.
    mAdd_Athlete(2, "", 100, 120).sDisplay_Name.clear();
    mAdd_Athlete(3, "Charlie", 100, 120);
    // Copied after the name was cleared, so both tables hold the same blank row.
    gCOMBINED = gCURRENT;
    giAthlete_Count = 3;
    mRun([] { gTLY_Transmit_Session_to_All_Clients(); });
    const auto got = mGot(mar);
    ASSERT_EQ(mar->mTags(got), (std::vector<std::string>{"[SNW]", "[AIN]", "[AIN]", "[ASC]"}));
    EXPECT_EQ(got[0], "[SNW]4:BLUE");
    EXPECT_EQ(got[2].substr(0, 5), "[AIN]");
    EXPECT_EQ(mGot(board), got);
    EXPECT_TRUE(mGot(dir).empty());
    EXPECT_TRUE(mGot(unknown).empty());

    // no athletes: the header and the end
    giAthlete_Count = 0;
    // The rows are still in gCURRENT; the count of zero alone leaves the athletes out.
    mRun([this] { mTransmit_Entire_Session(mSlot_of(*board)); });
    EXPECT_EQ(mGot(board), (std::vector<std::string>{"[SNW]4:BLUE", "[ASC]"}));
    // With no session open the header is still sent, as number 0 and an empty platform, so a
    // station can tell that there is none.
    giSession_Number = 0;
    gsSession_Platform.clear();
    mRun([this] { mTransmit_Entire_Session(mSlot_of(*board)); });
    EXPECT_EQ(mGot(board), (std::vector<std::string>{"[SNW]0:", "[ASC]"}));
}

TEST_F(Messages, AStoredSessionWithoutAthletesReachesTheStationsAsHeaderAndEnd) {
    mConnect_All();
    // The session open before held athletes; the next one's file holds none.
    giSession_Number = 5;
    gsSession_Platform = "RED";
    gCURRENT.clear();
    mAdd_Athlete(1, "Alpha", 100, 120);
    gCOMBINED = gCURRENT;
    giAthlete_Count = 1;
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before gRead_Session opens the file. Binary mode keeps the line end exactly as written.
    std::ofstream(folder / "SESS06RED_D.txt", std::ios::binary) << "\r\n";
    // Reading must replace the number, the platform and the athlete count of session 5; a count
    // left at 1 would send an athlete of the old group under the new header.
    ASSERT_TRUE(gRead_Session(6, "RED"));
    mRun([] { gTLY_Transmit_Session_to_All_Clients(); });
    for (FakeStation* st : {mar, tmk, jur, board})
        EXPECT_EQ(mGot(st), (std::vector<std::string>{"[SNW]6:RED", "[ASC]"})) << st->sIP;
    EXPECT_TRUE(mGot(dir).empty());
}

TEST_F(Messages, OneAthleteGoesOnlyWhenTheRowIsNamed) {
    mConnect_All();
    gCURRENT.clear();
    mAdd_Athlete(7, "Alpha", 100, 120);
    mAdd_Athlete(8, "", 100, 120).sDisplay_Name.clear();
    // Of the four rows asked for, 0 holds a named athlete, 1 has no display name, 2 is just past
    // the end and -1 lies before the start. Only row 0 may produce an item.
    mRun([] {
        gTLY_Transmit_Athlete_to_All_Clients(0);
        gTLY_Transmit_Athlete_to_All_Clients(1);
        gTLY_Transmit_Athlete_to_All_Clients(2);
        gTLY_Transmit_Athlete_to_All_Clients(-1);
    });
    const auto got = mGot(board);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].substr(0, 5), "[AIU]");
    // The first five characters are the tag; the athlete's data, from which start number 7 is
    // read, begins after them.
    EXPECT_EQ(giStart_Number_from_Data_Stream(got[0].substr(5)), 7);
    EXPECT_TRUE(mGot(dir).empty());
    EXPECT_TRUE(mGot(unknown).empty());
}

TEST_F(Messages, TheLiftHistoryAndTheLastLifters) {
    mConnect_All();
    // A single blank record stands for a history without lifts, so the update sends nothing and
    // only [LAT] arrives.
    gLift_Sequence.assign(1, LiftSequenceRecord{});
    giLast_Snatch_Lifter = 7;
    giLast_Clean_Lifter = 0;
    mRun([] {
        gTLY_Transmit_Sequence_Update();
        gTLY_Transmit_Attempt_Taken();
    });
    EXPECT_EQ(mGot(board), std::vector<std::string>{"[LAT]7:0"}) << "no lift taken: no [USQ]";
    gLift_Sequence[0] = LiftSequenceRecord{7, 33, 1, 2, 125, 5, 0, 0, 0, true};
    // The update carries the newest record only: with two in the list, the one for start number 8
    // is sent and the one for 7 is not.
    gLift_Sequence.push_back(LiftSequenceRecord{8, 34, 1, 1, 110, 0, 0, 0, 0, false});
    mRun([] {
        gTLY_Transmit_Sequence_Update();
        gTLY_Transmit_Sequence_Create();
    });
    EXPECT_EQ(mGot(board), (std::vector<std::string>{"[USQ]8:34:1:1:110:0:0:0:0:False", "[CSQ]"}));
    EXPECT_EQ(mGot(dir), mGot(board));
    EXPECT_EQ(mGot(unknown), mGot(board)) << "every slot in use";
}

TEST_F(Messages, LiftUpdatesGoToTheMarshalOnly) {
    mConnect_All();
    mRun([] { gTLY_Transmit_Update_to_MAR("[ATC]", 12, 1, 2, 1, 102.5f); });
    EXPECT_EQ(mGot(mar), std::vector<std::string>{"[ATC]12:1:2:1:102.5"});
    EXPECT_TRUE(mGot(board).empty());
}

TEST_F(Messages, OfficialsAndRosterSkipUnusedRows) {
    mConnect_All();
    // Of the three officials, with IDs 0, 501 and -4, only the positive one is sent. In the roster
    // a row counts as used when it has a title, so one of two goes out.
    gTechnical_Officials.assign(3, TechnicalOfficialRecord{});
    gTechnical_Officials[1].lUnique_ID = 501;
    gTechnical_Officials[1].sFamily_Name = "Smith";
    gTechnical_Officials[2].lUnique_ID = -4;
    gDuty_Roster.assign(2, DutyRecord{});
    gDuty_Roster[0].sTitle = "Referee 1";
    mRun([] {
        mTransmit_Technical_Officials_to_All_Clients();
        mTransmit_Duty_Roster_to_All_Clients();
    });
    EXPECT_EQ(board->mTags(mGot(board)),
              (std::vector<std::string>{"[TSN]", "[TON]", "[TSC]", "[DRN]", "[DUN]", "[DRC]"}));
    // Empty fields keep their colons, so Smith remains the sixth of nine fields and the receiver
    // can read by position.
    EXPECT_EQ(mGot(board)[1], "[TON]501:::::Smith:::");
    EXPECT_TRUE(mGot(dir).empty());
    EXPECT_TRUE(mGot(unknown).empty());

    // Empty tables still send their start and end items, which tells a station that the list is
    // complete and has no entries.
    gEmpty_Array(gTechnical_Officials);
    gEmpty_Array(gDuty_Roster);
    mRun([this] {
        mTransmit_Technical_Officials(mSlot_of(*board));
        mTransmit_Duty_Roster(mSlot_of(*board));
    });
    EXPECT_EQ(mGot(board), (std::vector<std::string>{"[TSN]", "[TSC]", "[DRN]", "[DRC]"}));

    DutyRecord duty;
    duty.sTitle = "Jury 1";
    gbDIR_Connected = false;
    // The second argument asks for the Director and the third for the other stations. Both are set
    // here, yet the Director gets nothing because gbDIR_Connected is off.
    mRun([&] { mTransmit_Duty_Update(duty, true, true); });
    EXPECT_EQ(mGot(board).size(), 1u);
    EXPECT_TRUE(mGot(dir).empty()) << "the Director only while it is connected as such";
    gbDIR_Connected = true;
    mRun([&] { mTransmit_Duty_Update(duty, true, false); });
    EXPECT_EQ(mGot(dir).size(), 1u);
    EXPECT_TRUE(mGot(board).empty());
}

TEST_F(Messages, TheDirectorGetsOnlyTheMessagesMeantForEverySlot) {
    mConnect_All();
    // Set so that the Director's silence below comes from the choice of receivers and not from its
    // being taken as absent.
    gbDIR_Connected = true;
    // The history needs a real lift, since a blank one would send no [USQ] and the expected list
    // would be one short.
    gLift_Sequence.assign(1, LiftSequenceRecord{7, 33, 1, 2, 125, 5, 0, 0, 0, true});
    gCURRENT.clear();
    mAdd_Athlete(7, "Alpha", 100, 120);
    gCOMBINED = gCURRENT;
    giAthlete_Count = 1;
    mRun([] {
        gTLY_Transmit_ID(-1);
        gTLY_Transmit_Platform();
        gTLY_Transmit_Shutdown();
        gTLY_Transmit_Session_to_All_Clients();
        gTLY_Transmit_Athlete_to_All_Clients(0);
        gTLY_Transmit_Attempt_Taken();
        gTLY_Transmit_Sequence_Update();
        gTLY_Transmit_Sequence_Create();
        gTLY_Transmit_Update_to_MAR("[LFG]", 7, 1, 1, 0, 0);
        gTLY_Transmit_Clock_Time(-1);
        gTLY_Transmit_Clock_Starts();
        gTLY_Transmit_Clock_Stops();
        gTLY_Transmit_TMK_Caught_Napping();
        gTLY_Transmit_Follow_Oneself_Time();
        gTLY_Transmit_Set_New_Clock(5);
        gTLY_Transmit_Force_Clock_Stop();
        gTLY_Transmit_Tech_Stop();
        gTLY_Transmit_Athlete_Change(false);
        gTLY_Transmit_New_Athlete("A", false);
        gTLY_Transmit_Weight_Change(false);
        gTLY_Transmit_New_Weight("B", false);
        mTransmit_Technical_Officials_to_All_Clients();
        mTransmit_Duty_Roster_to_All_Clients();
        mTransmit_Technical_Official_Update(TechnicalOfficialRecord{}, false, true);
        mTransmit_Duty_Update(DutyRecord{}, false, true);
        gbChallenge = true;
        gTLY_Challenge();
    });
    // The list is compared whole and in order, so a message newly sent to the Director fails here
    // even if its own test does not check for that.
    EXPECT_EQ(dir->mTags(mGot(dir)),
              (std::vector<std::string>{"[HIN]", "[PFM]", "[TYD]", "[USQ]", "[CSQ]", "[STS]", "[CHA]"}));
}

TEST_F(Messages, TheJunctionBoxGrantAndItsWithdrawal) {
    mConnect_All();
    mRun([this] { gTLY_Transmit_RJB_Enable(mSlot_of(*board), true); });
    EXPECT_EQ(mGot(board), std::vector<std::string>{"[RGE]"});
    EXPECT_TRUE(gbRJB_Network_Enabled);
    EXPECT_EQ(giRJB_Host_Slot, mSlot_of(*board));
    EXPECT_EQ(gsRJB_Host_IP, board->sIP);
    // The last value means hide: the grant shows message 2 and hides message 4.
    EXPECT_EQ(
        fake.only({"gTLY_Msg_Update_Display"}),
        (std::vector<std::string>{"gTLY_Msg_Update_Display(2,,False)", "gTLY_Msg_Update_Display(4,,True)"}));
    mRun([this] { gTLY_Transmit_RJB_Enable(mSlot_of(*board), false); });
    EXPECT_EQ(mGot(board), std::vector<std::string>{"[RVK]"});
    EXPECT_FALSE(gbRJB_Network_Enabled);
    EXPECT_EQ(giRJB_Host_Slot, -1);
    // never to the Director
    mRun([] { gTLY_Transmit_RJB_Enable(0, true); });
    EXPECT_TRUE(mGot(dir).empty());
    // The refused grant must leave the state alone as well; otherwise the master would take slot 0
    // as the host of a box it was never given.
    EXPECT_FALSE(gbRJB_Network_Enabled);
}

TEST_F(Messages, NothingIsSentWhileTheAddressIsNotValid) {
    mConnect_All();
    gbNetwork_Valid = false;
    // These calls are made outside mRun so that the address can be made valid again before mSync
    // sets the closing marker.
    gTLY_Transmit_Platform();
    gTLY_Transmit_Shutdown();
    gTLY_Transmit_Session_to_All_Clients();
    gbNetwork_Valid = true;
    mSync();
    EXPECT_TRUE(mGot(board).empty());
    EXPECT_EQ(gHost_Table[mSlot_of(*board)].iKAL_Count, 8);
}

TEST_F(Messages, ASendSetsTheKeepAliveCountOnlyWhenItGoesOut) {
    FakeStation& st = mIdentify(1, "SBR");
    // Starting from 3, a value other than 8, shows whether the send wrote the count: it becomes 8
    // when the item goes out and stays 3 once the slot is free.
    gHost_Table[0].iKAL_Count = 3;
    gTLY_Transmit_to_CLIENT(0, "[PFM]x");
    EXPECT_EQ(gHost_Table[0].iKAL_Count, 8);
    st.sock.disconnectFromHost();
    // The master learns of the disconnection through its events, so the test waits until the slot
    // is released before sending to it again.
    ASSERT_TRUE(gbWait_Until([] { return !gHost_Table[0].bInUse; }));
    gHost_Table[0].iKAL_Count = 3;
    gTLY_Transmit_to_CLIENT(0, "[PFM]x");
    EXPECT_EQ(gHost_Table[0].iKAL_Count, 3);
    // a slot that does not exist is no error
    gTLY_Transmit_to_CLIENT(9, "[PFM]x");
    gTLY_Transmit_to_CLIENT(-1, "[PFM]x");
    EXPECT_TRUE(fake.errors.empty());
}

} // namespace
} // namespace ty
