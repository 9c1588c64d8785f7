/*
 * Checks what the master does when a station connects and sends its [HIN] item: what it answers
 * and in which order, which role and slot it books, and whom it refuses with [DUP]. Stations are
 * plain sockets on loopback addresses of their own, and results are read both from the items they
 * receive and from the master's global tables. A refused station still gets [VER] and [PFM], so
 * waiting for [PFM] marks the end of the handshake either way. Tests that go through several cases
 * take the network down and up between them, because slots, roles and clock control outlive a
 * single case.
 */
#include "network/master_handshake.h"

#include <functional>

#include "engine/athlete_arrays.h"
#include "engine/master_clock.h"
#include "engine/session_status.h"
#include "network/master_fixture.h"

namespace ty {
namespace {

using test::FakeStation;
using test::gbWait_Until;
using test::MasterNet;

using Handshake = MasterNet;

// Pumps the socket first, so the list includes whatever has arrived by now, then keeps the first
// five characters of each item: "[SNW]3:RED" becomes "[SNW]".
std::vector<std::string> mTags_Of(FakeStation& st) {
    st.mPump();
    return st.mTags(st.items);
}

TEST_F(Handshake, AnAcceptedBoardIsBroughtUpToDateInOrder) {
    gTechnical_Officials = {TechnicalOfficialRecord{}};
    gTechnical_Officials[0].lUnique_ID = 77;
    gTechnical_Officials[0].sFamily_Name = "Ref";
    gDuty_Roster = {DutyRecord{}};
    gDuty_Roster[0].sTitle = "Referee 1";
    // The same number as the official's lUnique_ID above; it ties the duty to that person.
    gDuty_Roster[0].lOfficial_ID = 77;
    giSession_Number = 3;
    gsSession_Platform = "RED";
    gCOMBINED.clear();
    gCURRENT.clear();
    mAdd_Athlete(5, "Alpha", 100, 120);
    gCOMBINED = gCURRENT;
    giAthlete_Count = 1;
    giClock_Minutes = 1;
    giClock_Seconds = 5;
    giClock_Set_Minutes = 2;
    giClock_Set_Seconds = 0;
    // The state is set by hand and the clock is not started, so [TIM] carries the 3 but no [CKB]
    // appears in the list expected below.
    giClock_State = 3;
    // One stop is raised and the jury's summons is left alone, so the items show both forms:
    // "[JTS]X" for a raised signal and a bare "[JST]" for one that is not.
    gbJury_Tech_Stop = true;
    gbChallenge = true;

    FakeStation& st = mIdentify(1, "SBR", "board-pc", "CLK");
    EXPECT_EQ(mTags_Of(st),
              (std::vector<std::string>{"[HIN]", "[TIM]", "[SNW]", "[AIN]", "[ASC]", "[TSN]", "[TON]",
                                        "[TSC]", "[DRN]", "[DUN]", "[DRC]", "[JTS]", "[JST]", "[MTS]",
                                        "[MST]", "[CHA]", "[STS]", "[VER]", "[PFM]"}));
    EXPECT_EQ(st.items[0], "[HIN]10.200.0.1:tallymaster:TLY::");
    // Time left, time set, then state; seconds are padded to two digits, so 1 minute 5 seconds of
    // 2 minutes in state 3 reads "1:05:2:00:3".
    EXPECT_EQ(st.items[1], "[TIM]1:05:2:00:3");
    EXPECT_EQ(st.items[2], "[SNW]3:RED");
    EXPECT_EQ(st.items[11], "[JTS]X");
    EXPECT_EQ(st.items[12], "[JST]");
    EXPECT_EQ(st.items[15], "[CHA]X");
    EXPECT_EQ(st.items[16], "[STS]");
    EXPECT_EQ(st.items[17], "[VER]VKQ 2.0");
    EXPECT_EQ(st.items[18], "[PFM]Platform A");

    EXPECT_EQ(gHost_Table[0].sStatus, "Connected");
    EXPECT_EQ(gHost_Table[0].sHostName, "board-pc");
    EXPECT_EQ(gsHost_Task_ID[0][0], "SBR");
    EXPECT_EQ(gsHost_Task_ID[0][1], "CLK");
    EXPECT_EQ(giHost_Task_Number[0][0], 6);
    EXPECT_EQ(giHost_Task_Number[0][1], 8);
    EXPECT_EQ(giHost_Task_Number[0][2], -1);
}

TEST_F(Handshake, OnlyTheIdentificationIsHandledTheItemsBehindItWaitForTheNextArrival) {
    FakeStation& st = mConnect(1);
    // Both items go out in one write, so [KAL] is already behind the identification when the
    // master reads it.
    st.mSend("[HIN]" + st.sIP + ":st1:SBR::[EOD][KAL][EOD]");
    ASSERT_TRUE(st.bWait_For("[PFM]Platform A"));
    EXPECT_EQ(gHost_Table[0].sReceive_Queue, "[KAL][EOD]");
    gHost_Table[0].iReceive_Count = 3;
    // An incomplete item is enough to wake the master: it takes the waiting [KAL], which puts the
    // count back from 3 to 12, and keeps the new fragment "[KAL" in the queue.
    st.mSend("[KAL");
    ASSERT_TRUE(gbWait_Until([] { return gHost_Table[0].sReceive_Queue == "[KAL"; }));
    EXPECT_EQ(gHost_Table[0].iReceive_Count, 12);
}

TEST_F(Handshake, NothingHappensUntilTheItemIsComplete) {
    FakeStation& st = mConnect(1);
    st.mSend("[HIN]" + st.sIP + ":st1:SB");
    // Waits until the master holds the fragment; without this the marker could overtake it and the
    // test would prove nothing.
    ASSERT_TRUE(gbWait_Until([&] { return gHost_Table[0].sReceive_Queue == "[HIN]" + st.sIP + ":st1:SB"; }));
    // Anything the master answered would arrive before a marker it sends now.
    mSync();
    EXPECT_EQ(st.items, std::vector<std::string>{"[MRK]"});
    // The end mark itself is split over two writes, so the master has to find "[EOD]" in the
    // joined queue and not in a single arrival.
    st.mSend("R::[EO");
    st.mSend("D]");
    ASSERT_TRUE(st.bWait_For("[PFM]Platform A"));
    EXPECT_EQ(gsHost_Task_ID[0][0], "SBR");
}

TEST_F(Handshake, AnUnidentifiedStationIsHeardOnlyThroughItsIdentification) {
    FakeStation& st = mConnect(1);
    mSeconds(5);
    st.mSend_Item("[KAL]");
    ASSERT_TRUE(gbWait_Until([] { return gHost_Table[0].sReceive_Queue.empty(); }));
    st.mSend_Item("[ATC]1:1:1:1:100");
    ASSERT_TRUE(gbWait_Until([] { return gHost_Table[0].sReceive_Queue.empty(); }));
    // The count starts at 12 and loses one a second: 12 - 5 = 7. Neither item put it back to 12,
    // as an identified station's would, so seven more seconds bring it to 0 and the slot is
    // closed.
    EXPECT_EQ(gHost_Table[0].iReceive_Count, 7);
    mSeconds(7);
    EXPECT_EQ(gHost_Table[0].sStatus, "Closed");
    ASSERT_TRUE(st.bWait_For("[KAL]"));
    EXPECT_EQ(st.items, std::vector<std::string>{"[KAL]"});
}

TEST_F(Handshake, ASecondMarshalFromAnotherComputerIsRefused) {
    FakeStation& first = mIdentify(1, "MAR", "marshal-pc");
    FakeStation& second = mIdentify(2, "MAR", "other-pc");
    // The refused station gets the holder's name and none of the session. Its slot keeps an empty
    // task code and the status "Accepted", and the Marshal's slot and name stay with the first
    // station.
    EXPECT_EQ(mTags_Of(second), (std::vector<std::string>{"[DUP]", "[VER]", "[PFM]"}));
    EXPECT_EQ(second.items[0], "[DUP]marshal-pc");
    EXPECT_EQ(gsHost_Task_ID[1][0], "");
    EXPECT_EQ(gHost_Table[1].sStatus, "Accepted");
    EXPECT_EQ(giMAR_Slot, 0);
    EXPECT_EQ(gsMAR_Name, "marshal-pc");
    EXPECT_FALSE(first.bClosed());
    // the refused station is closed by the silence walk; the Marshal, who speaks, stays
    mSeconds(11);
    // After 11 seconds both slots have 1 left. The repeated identification sent here renews the
    // first one's count, so the next second closes the second slot alone and its row leaves the
    // table.
    mWait_Handled(first);
    mSeconds(1);
    EXPECT_EQ(gHost_Table.size(), 1u);
    EXPECT_TRUE(gHost_Table[0].bInUse);
}

TEST_F(Handshake, TheSameNameFromAnotherAddressIsRefused) {
    mIdentify(1, "JUR", "jury-pc");
    FakeStation& imposter = mIdentify(2, "JUR", "jury-pc");
    EXPECT_TRUE(imposter.bHas("[DUP]jury-pc"));
    EXPECT_EQ(giJUR_Slot, 0);
}

TEST_F(Handshake, TheMarshalsComputerReconnectingGetsItsRoleBackWithoutRefusal) {
    FakeStation& old_one = mIdentify(1, "MAR", "marshal-pc");
    gbMarshal_Supreme = true;
    // Built by hand because mConnect waits for a slot with this address, and the old connection's
    // slot would satisfy that at once. The reference stays valid after the move, since the station
    // itself remains on the heap.
    auto again = std::make_unique<FakeStation>();
    FakeStation& st = *again;
    stations.push_back(std::move(again));
    ASSERT_TRUE(st.bConnect(mStation_IP(1), lPort));
    // The old link is closed by the new connection from its address, before any identification is
    // sent. Waiting here ensures that the role has no live holder when [HIN] arrives.
    ASSERT_TRUE(gbWait_Until([&] { return old_one.bClosed(); }));
    st.mSend_Item("[HIN]" + st.sIP + ":marshal-pc:MAR::");
    ASSERT_TRUE(st.bWait_For("[PFM]Platform A"));
    EXPECT_FALSE(st.bHas("[DUP]marshal-pc"));
    EXPECT_TRUE(st.bHas("[ASC]"));
    EXPECT_TRUE(gbMAR_Connected);
    EXPECT_EQ(giMAR_Slot, 0);
    EXPECT_EQ(gsHost_Task_ID[0][0], "MAR");
    EXPECT_FALSE(gbMarshal_Supreme) << "executive control ended with the old connection";
    // "card" is what the fixture records when the master calls gReactivate_Shown_Card.
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "card"), hooks.end());
}

TEST_F(Handshake, AStationAnnouncingTheMarshalsAddressAndNameFromElsewhereIsRefused) {
    FakeStation& old_one = mIdentify(1, "MAR", "marshal-pc");
    // what a station says of itself is not where it is: only the Marshal's own address may take over
    FakeStation& st = mConnect(2);
    st.mSend_Item("[HIN]" + old_one.sIP + ":marshal-pc:MAR::");
    ASSERT_TRUE(st.bWait_For("[DUP]marshal-pc"));
    EXPECT_FALSE(old_one.bClosed());
    EXPECT_EQ(gHost_Table[0].sStatus, "Connected");
    EXPECT_EQ(giMAR_Slot, 0);
    EXPECT_TRUE(gbMAR_Connected);
}

TEST_F(Handshake, TimeKeeperAndDirectorHaveNoTakeover) {
    for (const char* sCode : {"TMK", "DIR"}) {
        SCOPED_TRACE(sCode);
        FakeStation& first = mIdentify(1, sCode, "same-pc");
        FakeStation& again = mIdentify(2, sCode, "same-pc");
        EXPECT_TRUE(again.bHas("[DUP]same-pc"));
        EXPECT_FALSE(first.bClosed());
        // Restarting the network frees the slots and the role for the next code. Otherwise the
        // second round would meet the first round's stations, still connected from the same two
        // addresses.
        gTLY_Deactivate_Network();
        gTLY_Activate_Network();
        stations.clear();
    }
}

TEST_F(Handshake, ATimeKeeperArrivingWhileTheMasterKeepsTimeLeavesTheClockWithTheMaster) {
    // 2 means that the master keeps time itself. A Time Keeper arriving then turns it into 3 and
    // is told "[STL]3"; from 0, nobody keeping time, it becomes 1 with "[STL]1", as the next test
    // shows.
    giTimeKeeper_Control = 2;
    giFollow_Oneself_Minutes = 3;
    FakeStation& st = mIdentify(1, "TMK", "tk-pc");
    EXPECT_EQ(giTimeKeeper_Control, 3);
    EXPECT_EQ(giTMK_Slot, 0);
    std::vector<std::string> tags = mTags_Of(st);
    ASSERT_GE(tags.size(), 5u);
    // The clock first, so that a station taking the clock goes on from the master's time.
    EXPECT_EQ(tags[1], "[TIM]");
    EXPECT_EQ(st.items[2], "[STL]3");
    EXPECT_EQ(st.items[3], "[CSE]");
    // Carries giFollow_Oneself_Minutes, set to 3 above; it is not the clock control, which happens
    // to be 3 as well.
    EXPECT_EQ(st.items[4], "[FOS]3");
}

TEST_F(Handshake, ATimeKeeperArrivingToAnIdleClockTakesIt) {
    FakeStation& st = mIdentify(1, "TMK", "tk-pc");
    EXPECT_EQ(giTimeKeeper_Control, 1);
    EXPECT_TRUE(st.bHas("[STL]1"));
}

// Nobody kept time when a decision came: athlete 7, up again after his own attempt, is owed his
// two minutes. The station that arrives takes the clock with them, not with the time his clock
// stood at; while the master keeps time itself, the setting stays the master's to make.
TEST_F(Handshake, ATimeKeeperTakingTheClockIsHandedTheSettingOwedTheAthleteUp) {
    gCURRENT.assign(1, AthleteRecord{});
    gCURRENT[0].iStart_Number = 7;
    gLift_Sequence.assign(1, LiftSequenceRecord{});
    gLift_Sequence[0].iStart_Number = 7;
    struct Case {
        int16_t iControl;
        const char* sClock; // the clock the station is handed
    };
    // With control 0 the newcomer takes the clock, so the owed setting is made first: 0:04 of 1:00
    // becomes 2:00 of 2:00 and the debt is cleared. With control 2 the master goes on, the
    // newcomer hears 0:04 of 1:00 unchanged, and the setting stays owed.
    for (Case c : {Case{0, "[TIM]2:00:2:00:1"}, Case{2, "[TIM]0:04:1:00:1"}}) {
        // Everything the handshake may change is set again for each round, since the first round
        // alters both the clock and the debt.
        giCompetition_Status = 2;
        giTimeKeeper_Control = c.iControl;
        giClock_Minutes = 0, giClock_Seconds = 4, giClock_Set_Minutes = 1, giClock_Set_Seconds = 0;
        giClock_State = 1;
        gbClock_Is_Attempt_Clock = true;
        gbClock_Running = false;
        gbClock_Setting_Owed = true;
        FakeStation& st = mIdentify(1, "TMK", "tk-pc");
        ASSERT_GE(st.items.size(), 3u);
        EXPECT_EQ(st.items[1], c.sClock) << c.iControl;
        EXPECT_EQ(st.items[2], c.iControl == 0 ? "[STL]1" : "[STL]3");
        EXPECT_EQ(gbClock_Setting_Owed, c.iControl != 0) << c.iControl;
        gTLY_Deactivate_Network();
        gTLY_Activate_Network();
        stations.clear();
    }
}

TEST_F(Handshake, TheDirectorGetsOnlyTheIdentificationVersionAndPlatform) {
    // Three rows are planted so that a rebuilt list, which comes out with one, can be told from an
    // untouched one. The same is done again before the refused Director.
    gSession_Status_Table.assign(3, SessionStatus{});
    gSession_Status_Table[1].iSession = 9;
    FakeStation& dir = mIdentify(1, "DIR", "director");
    EXPECT_EQ(mTags_Of(dir), (std::vector<std::string>{"[HIN]", "[VER]", "[PFM]"}));
    EXPECT_TRUE(gbDIR_Connected);
    EXPECT_EQ(giDIR_Slot, 0);
    EXPECT_EQ(gSession_Status_Table.size(), 1u) << "the stored sessions were listed again";

    // a refused Director still has the list rebuilt
    gSession_Status_Table.assign(3, SessionStatus{});
    FakeStation& second = mIdentify(2, "DIR", "director2");
    EXPECT_TRUE(second.bHas("[DUP]director"));
    EXPECT_EQ(gSession_Status_Table.size(), 1u);
}

TEST_F(Handshake, InDemonstrationModeTheDirectorIsAnUnnamedStation) {
    gbDemo_Mode = true;
    FakeStation& dir = mIdentify(1, "DIR", "director");
    // The code DIR is dropped and not refused: no role or slot is booked and the task code stays
    // empty, yet the status is "Connected", where a refused station would stay at "Accepted".
    EXPECT_FALSE(gbDIR_Connected);
    EXPECT_EQ(giDIR_Slot, -1);
    EXPECT_EQ(gsHost_Task_ID[0][0], "");
    EXPECT_EQ(gHost_Table[0].sStatus, "Connected");
    EXPECT_FALSE(dir.bHas("[DUP]"));
    // its requests keep coming to the first-contact handler and are not served
    dir.mSend_Item("[RQ1]");
    ASSERT_TRUE(gbWait_Until([] { return gHost_Table[0].sReceive_Queue.empty(); }));
}

TEST_F(Handshake, EmptyAndUnlistedCodesAreAcceptedWithoutCheck) {
    FakeStation& unnamed = mIdentify(1, "");
    EXPECT_TRUE(unnamed.bHas("[VER]VKQ 2.0"));
    EXPECT_EQ(gsHost_Task_ID[0][0], "");
    EXPECT_EQ(giHost_Task_Number[0][0], -1);
    FakeStation& odd = mIdentify(2, "XYZ");
    EXPECT_TRUE(odd.bHas("[VER]VKQ 2.0"));
    // An unlisted code is kept as text but has no task number, so -1 here does not mean that the
    // station is unidentified; the empty code in the slot tells that.
    EXPECT_EQ(gsHost_Task_ID[1][0], "XYZ");
    EXPECT_EQ(giHost_Task_Number[1][0], -1);
    // identified under an unlisted code, it is a display station: a role's signal raises only the
    // master's flag, and it may ask for the junction box
    odd.mSend_Item("[JTS]X");
    odd.mSend_Item("[RER]");
    // One connection keeps its order, so the answer to [RER] shows that the [JTS] sent before it
    // has been handled and the flag can be read.
    ASSERT_TRUE(odd.bWait_For("[RGE]"));
    EXPECT_TRUE(gbJury_Tech_Stop);
}

TEST_F(Handshake, EveryIdentificationSendsThePlatformToEverySlot) {
    FakeStation& first = mIdentify(1, "SBR");
    const std::size_t n = first.items.size();
    mIdentify(2, "MAR", "m");
    // Waits for growth and not for the item itself, because the first station already had a
    // "[PFM]" from its own handshake and bWait_For would return at once.
    ASSERT_TRUE(gbWait_Until([&] {
        first.mPump();
        return first.items.size() > n;
    }));
    EXPECT_EQ(first.items.back(), "[PFM]Platform A");
}

TEST_F(Handshake, AStationThatIdentifiesAsSomethingElseGivesUpItsRole) {
    FakeStation& st = mIdentify(1, "TMK", "tk-pc");
    ASSERT_TRUE(gbTMK_Connected);
    // it unidentifies itself, then comes back as a board
    st.mSend_Item("[HIN]" + st.sIP + ":tk-pc:::");
    ASSERT_TRUE(gbWait_Until([] { return gsHost_Task_ID[0][0].empty(); }));
    st.mSend_Item("[HIN]" + st.sIP + ":tk-pc:SBR::");
    ASSERT_TRUE(gbWait_Until([] { return gsHost_Task_ID[0][0] == "SBR"; }));
    EXPECT_FALSE(gbTMK_Connected);
    EXPECT_EQ(giTMK_Slot, -1);
    FakeStation& tk = mIdentify(2, "TMK", "new-tk");
    EXPECT_FALSE(tk.bHas("[DUP]tk-pc"));
    // The second station is in slot 1. It gets the role without a [DUP] because the first one's
    // change to a board cleared both gbTMK_Connected and the slot number.
    EXPECT_EQ(giTMK_Slot, 1);
}

TEST_F(Handshake, AReconnectionOnTheSameSlotFreesTheTimeKeepersRole) {
    FakeStation& old_one = mIdentify(1, "TMK", "tk-pc");
    giTimeKeeper_Control = 1;
    auto again = std::make_unique<FakeStation>();
    FakeStation& st = *again;
    stations.push_back(std::move(again));
    ASSERT_TRUE(st.bConnect(mStation_IP(1), lPort));
    ASSERT_TRUE(gbWait_Until([&] { return old_one.bClosed(); }));
    st.mSend_Item("[HIN]" + st.sIP + ":tk-pc:TMK::");
    ASSERT_TRUE(st.bWait_For("[PFM]Platform A"));
    EXPECT_FALSE(st.bHas("[DUP]tk-pc"));
    // The old keeper's role went with its connection, so the same computer gets the clock again as
    // a newcomer would; a role left booked would have brought "[DUP]tk-pc".
    EXPECT_TRUE(st.bHas("[STL]1"));
    EXPECT_EQ(giTMK_Slot, 0);
}

// The clock as a station finds it when it joins, and what its handshake tells it of the clock.
class ClockOnJoining : public MasterNet {
protected:
    // A group whose snatch is under way: start number 7 is up at 105 kg, 8 follows at 110 kg.
    void SetUp() override {
        // The base comes first because it resets the globals that the lines below fill in.
        MasterNet::SetUp();
        giSession_Number = 3;
        gsSession_Platform = "RED";
        gCURRENT.clear();
        // The returned reference points into gCURRENT and is used at once, since adding the next
        // athlete may move the records.
        mAdd_Athlete(7, "Upton", 105, 130).sngSN_Requested_Weight = 105;
        mAdd_Athlete(8, "Nexter", 110, 135).sngSN_Requested_Weight = 110;
        // Copied after both requested weights are set, so the two lists agree on them.
        gCOMBINED = gCURRENT;
        giAthlete_Count = 2;
        giCompetition_Status = 2;
    }
    // The master's own clock started on the athlete up, then counted down to 0:21 of 1:00.
    static void mMaster_Clock_at_21() {
        giTimeKeeper_Control = 2;
        giClock_Minutes = 1;
        giClock_Seconds = 0;
        giClock_Set_Minutes = 1;
        giClock_Set_Seconds = 0;
        giClock_State = 3;
        // The start is what puts the athlete on the clock, giving the "7:105" that joiners hear.
        // It is made at the full 1:00, and the time left is then overwritten to stand for 39
        // seconds of counting.
        gTLY_Start_Clock();
        giClock_Minutes = 0;
        giClock_Seconds = 21;
    }
    // A Time Keeper station takes the clock, starts it and reports 0:21 of 1:00, as its station
    // sends them.
    FakeStation& mTime_Keeper_Clock_at_21() {
        FakeStation& tk = mIdentify(1, "TMK", "tk-pc");
        // The station's [CKB] names nobody; the master fills in start number and weight from its
        // own lists, so a joiner later hears "[CKB]7:105".
        tk.mSend("[TKT][EOD][TIM]1:00:1:00:0[EOD][TIM]1:00:1:00:3[EOD][CKB][EOD][TIM]0:21:1:00:3[EOD]");
        // Returns once the master has worked through the whole batch; a station joining earlier
        // could be told 1:00 in place of 0:21.
        mWait_Handled(tk);
        return tk;
    }
    // What the station heard between the master's identification and the session.
    static std::vector<std::string> mBefore_Session(FakeStation& st) {
        st.mPump();
        std::vector<std::string> out;
        // Starts at 1 to skip the master's [HIN] and stops at the first item that begins with
        // [SNW]. For [HIN], [TIM], [CKB], [SNW] it returns the middle two.
        for (std::size_t i = 1; i < st.items.size() && st.items[i].rfind("[SNW]", 0) != 0; ++i)
            out.push_back(st.items[i]);
        return out;
    }
};

TEST_F(ClockOnJoining, AStationJoiningWhileTheClockRunsHearsWhoIsOnIt) {
    struct Case {
        const char* sWhat;
        // Brings the clock into the state the joiner is to find; it runs after the common reset in
        // the loop.
        std::function<void()> clock;
        const char* sCode; // the station that joins
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"the master keeps time", [] { mMaster_Clock_at_21(); }, "MAR", {"[TIM]0:21:1:00:3", "[CKB]7:105"}},
        {"a Time Keeper station keeps time",
         [this] { mTime_Keeper_Clock_at_21(); },
         "MAR",
         {"[TIM]0:21:1:00:3", "[CKB]7:105"}},
        {"a board", [] { mMaster_Clock_at_21(); }, "SBR", {"[TIM]0:21:1:00:3", "[CKB]7:105"}},
        {"a Time Keeper station while the master keeps time",
         [] { mMaster_Clock_at_21(); },
         "TMK",
         {"[TIM]0:21:1:00:3", "[STL]3", "[CSE]", "[FOS]2", "[CKB]7:105"}},
        {"the clock stopped at 0:21",
         [] {
             mMaster_Clock_at_21();
             // Stopping keeps the time left but turns state 3 into 1, and the joiner gets no
             // [CKB], since nobody is on a running clock.
             gTLY_Stop_Clock();
         },
         "MAR",
         {"[TIM]0:21:1:00:1"}},
        {"the clock set for the athlete up and not started",
         [] { giTimeKeeper_Control = 2; },
         "MAR",
         {"[TIM]1:00:1:00:1"}},
        // Nobody counts the clock of a keeper whose link ended: it stopped at the last time the
        // keeper sent, and a Marshal joining hears it stopped; a Time Keeper taking the clock
        // hears that time before its word to take it, and goes on from it.
        {"the Time Keeper's link lost while its clock ran",
         [this] {
             FakeStation& tk = mTime_Keeper_Clock_at_21();
             tk.sock.abort();
             // The master notices the lost link only when it handles the disconnection. Control
             // back at 0 is the sign that it has, and without the wait the joiner could still find
             // a running clock.
             ASSERT_TRUE(gbWait_Until([] { return giTimeKeeper_Control == 0; }));
         },
         "MAR",
         {"[TIM]0:21:1:00:1"}},
        {"a Time Keeper station taking the clock whose keeper's link was lost",
         [this] {
             FakeStation& tk = mTime_Keeper_Clock_at_21();
             tk.sock.abort();
             // The wait matters twice here: with the old keeper still booked, the newcomer would
             // be refused and not given the clock.
             ASSERT_TRUE(gbWait_Until([] { return giTimeKeeper_Control == 0; }));
         },
         "TMK",
         {"[TIM]0:21:1:00:1", "[STL]1", "[CSE]", "[FOS]2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sWhat);
        // The preceding case leaves its own control, time and athlete behind. Without this reset,
        // the 7 at 105 kg of a running case could reach a case that expects no [CKB].
        giTimeKeeper_Control = 0;
        giClock_Minutes = giClock_Set_Minutes = 1;
        giClock_Seconds = giClock_Set_Seconds = 0;
        giClock_State = 1;
        gbClock_Running = false;
        giAthlete_on_Clock = 0;
        gsngWeight_on_Clock = 0;
        // A failed ASSERT inside the lambda leaves only the lambda; this check ends the test as
        // well.
        ASSERT_NO_FATAL_FAILURE(c.clock());
        FakeStation& st = mIdentify(5, c.sCode, "joiner");
        EXPECT_EQ(st.items[0], "[HIN]10.200.0.1:tallymaster:TLY::");
        EXPECT_EQ(mBefore_Session(st), c.heard);
        EXPECT_TRUE(st.bHas("[ASC]")) << "the session follows";
        gTLY_Deactivate_Network();
        stations.clear();
        gTLY_Activate_Network();
    }
}

TEST_F(ClockOnJoining, TheDirectorHearsNothingOfTheClock) {
    // The clock is running with an athlete on it, so a [TIM] or [CKB] would be due to other
    // stations; the list below shows that the Director gets neither.
    mMaster_Clock_at_21();
    FakeStation& dir = mIdentify(1, "DIR", "director");
    EXPECT_EQ(mTags_Of(dir), (std::vector<std::string>{"[HIN]", "[VER]", "[PFM]"}));
}

} // namespace
} // namespace ty
