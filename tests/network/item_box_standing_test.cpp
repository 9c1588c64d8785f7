// Every item the master or a client station acts on that can raise a box (a refused one, a failed
// request, a field that cannot be read), fed to the station's real dispatch with the station's
// real error box, and the box's standing as the handler saw it: whatever an item from outside
// causes gives way when more boxes wait than the operator can be shown; only the competition's own
// messages keep their place (a declaration not applied, an undo refused, a file not saved, a
// damaged file).

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "client_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/session_files.h"
#include "engine/session_names.h"
#include "master_fixture.h"
#include "network/client_dispatcher.h"
#include "network/director_link.h"
#include "network/rjb_relay.h"
#include "platform/event_handlers.h"
#include "platform/message_box.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "support/unwritable_folder.h"

namespace ty {
namespace {

using enum MsgBoxStanding;
using test::FakeStation;
using test::gbWait_Until;

// What the master holds before the item comes.
enum class Before {
    Nothing,
    Group_Open,           // session 3 RED on the platform: start numbers 1, 2 and 3
    Lifts_Taken,          // and start number 1's first two snatches good, the Marshal in control
    Stored_Group_Damaged, // session 7 B's group file in the data folder cannot be read
    Folder_Unwritable,    // the group open, and the data folder refuses every write
    Folder_Missing,       // the data folder is gone
};

// One case for the master: who sends, what is prepared, and which box must come. The items are
// delivered in order and together may raise exactly one box, so the earlier ones in a list have to
// pass silently.
struct MasterRow {
    const char* sName;
    const char* sRole; // the sender's first task; empty: a station not identified yet
    Before before;
    std::vector<std::string> items;
    const char* sText; // a part of the one box's text
    MsgBoxStanding standing;
};

// The row is written by the program's own writer, so it has the format that the reader expects.
// Session and platform are parameters because the row has to belong to the group being uploaded.
std::string msAthlete(int16_t iSession, const std::string& sPlatform) {
    AthleteRecord a;
    a.iSession = iSession;
    a.sPlatform = sPlatform;
    a.iLot = 21;
    a.iStart_Number = 1;
    a.sSex = "m";
    a.sFamily_Name = "Delta";
    a.sGiven_Name = "Given";
    a.sDisplay_Name = "Delta Given";
    a.sngBody_Weight = 80.5f;
    a.sngSN1_Declaration = 100;
    a.sngCJ1_Declaration = 120;
    std::string s;
    gWrite_Athlete_Data_to_String(a, s);
    return s;
}

// 99999999999 is past 4294967295, the largest 32-bit value, so reading it as an official's ID
// overflows while the other fields of the item stay readable.
const std::string kOverflow_ID = "99999999999";

// The rows are grouped by sender. In the bad-field rows, 70000 is past 32767, the largest 16-bit
// value, and raises "Overflow". The rows that refuse a lift change need Lifts_Taken: with two
// snatches done, a new declaration for start number 1's first attempt comes too late, and that
// attempt can no longer be voided. The names holding "..", as in P..x, are refused as session
// names before any file is looked for, whereas 1:A is a proper name whose file is missing.
const MasterRow kMaster_Rows[] = {
    // The Marshal.
    {"MarshalsDeclarationBadField", "MAR", Before::Nothing, {"[ATC]4:1:70000:1:190"}, "Overflow", Gives_Way},
    {"MarshalsCorrectionBadField", "MAR", Before::Nothing, {"[ATE]4:1:70000:1:190"}, "Overflow", Gives_Way},
    {"MarshalsWithdrawalBadField", "MAR", Before::Nothing, {"[WTH]4:1:70000:1:0"}, "Overflow", Gives_Way},
    {"MarshalsReEntryBadField", "MAR", Before::Nothing, {"[WTU]4:1:70000:1:0"}, "Overflow", Gives_Way},
    {"MarshalsUndoBadField", "MAR", Before::Lifts_Taken, {"[LFU]1:1:70000"}, "Overflow", Gives_Way},
    {"MarshalsReversalBadField", "MAR", Before::Lifts_Taken, {"[LFR]1:1:70000"}, "Overflow", Gives_Way},
    {"MarshalsDutyBadField",
     "MAR",
     Before::Group_Open,
     {"[DUU]" + kOverflow_ID + ":3:RED:Referee 1:0:2:R1"},
     "Overflow",
     Gives_Way},
    {"MarshalsOfficialBadField",
     "MAR",
     Before::Group_Open,
     {"[TOU]" + kOverflow_ID + ":M1:I1:R1:f:Jones:Ann:XYZ:Intl"},
     "Overflow",
     Gives_Way},
    {"MarshalsLateDeclarationNotApplied",
     "MAR",
     Before::Lifts_Taken,
     {"[ATC]1:1:1:1:120"},
     "was not applied: that attempt had already been taken",
     Keeps_Place},
    {"MarshalsUndoRefused",
     "MAR",
     Before::Lifts_Taken,
     {"[LFU]1:1:1"},
     "Cannot void the 1st Attempt",
     Keeps_Place},
    {"MarshalsOfficialNotSaved",
     "MAR",
     Before::Folder_Unwritable,
     {"[TOU]17:M1:I1:R1:f:Jones:Ann:XYZ:Intl"},
     "could not be saved",
     Keeps_Place},
    // A station not identified yet, claiming the Director's role.
    {"DirectorsIdentificationWithoutDataFolder",
     "",
     Before::Folder_Missing,
     {"[HIN]127.0.0.11:dir:DIR::"},
     "Path not found",
     Gives_Way},
    // The Time Keeper.
    {"TimeKeepersClockBadField", "TMK", Before::Nothing, {"[TIM]1:70000:1:00:3"}, "Overflow", Gives_Way},
    {"TimeKeepersClockStateBadField", "TMK", Before::Nothing, {"[TKC]70000"}, "Overflow", Gives_Way},
    // The Jury.
    {"JurysReversalBadField", "JUR", Before::Lifts_Taken, {"[JRD]1:1:70000"}, "Overflow", Gives_Way},
    {"JurysDutyBadField",
     "JUR",
     Before::Group_Open,
     {"[DUU]" + kOverflow_ID + ":3:RED:Referee 1:0:2:R1"},
     "Overflow",
     Gives_Way},
    {"JurysOfficialBadField",
     "JUR",
     Before::Group_Open,
     {"[TOU]" + kOverflow_ID + ":M1:I1:R1:f:Jones:Ann:XYZ:Intl"},
     "Overflow",
     Gives_Way},
    // The Director.
    {"DirectorsUploadRefused", "DIR", Before::Nothing, {"[SNW]1:P..x"}, "Upload refused", Gives_Way},
    {"DirectorsUploadBadField", "DIR", Before::Nothing, {"[SNW]70000:A"}, "Overflow", Gives_Way},
    {"DirectorsCompanionUploadRefused", "DIR", Before::Nothing, {"[BSN]1:P..x"}, "Upload refused", Gives_Way},
    {"DirectorsUploadRowsRefused",
     "DIR",
     Before::Nothing,
     {"[SNW]1:A", "[AIN]x", "[ASC]"},
     "athlete rows of the upload were refused",
     Gives_Way},
    {"DirectorsCompanionRowsRefused",
     "DIR",
     Before::Nothing,
     {"[SNW]1:A", "[BAI]x", "[BSC]"},
     "athlete rows of the companion group were refused",
     Gives_Way},
    {"DirectorsUploadNotStored",
     "DIR",
     Before::Folder_Unwritable,
     {"[SNW]1:A", "[AIN]" + msAthlete(1, "A"), "[ASC]"},
     "The upload was not stored",
     Keeps_Place},
    {"DirectorsOfficialsRefused",
     "DIR",
     Before::Nothing,
     {"[TSN]", "[TON]x", "[TSC]"},
     "official rows of the upload were refused",
     Gives_Way},
    {"DirectorsOfficialRefused", "DIR", Before::Nothing, {"[TOU]x"}, "names no official", Gives_Way},
    {"DirectorsRosterBadField", "DIR", Before::Nothing, {"[DRN]70000:A"}, "Overflow", Gives_Way},
    {"DirectorsRosterRowsRefused",
     "DIR",
     Before::Nothing,
     {"[DRN]1:A", "[DUN]x", "[DRC]"},
     "duty rows of the roster were refused",
     Gives_Way},
    {"DirectorsRosterNotBegun", "DIR", Before::Nothing, {"[DRC]"}, "closed without being begun", Gives_Way},
    {"DirectorsDutyRefused", "DIR", Before::Nothing, {"[DUU]x"}, "names no duty", Gives_Way},
    {"DirectorsSessionNotFound", "DIR", Before::Nothing, {"[SND]1:A"}, "File not found", Gives_Way},
    {"DirectorsSessionRefused", "DIR", Before::Nothing, {"[SND]1:P..x"}, "Session refused", Gives_Way},
    {"DirectorsSessionDamaged", "DIR", Before::Stored_Group_Damaged, {"[SND]7:B"}, "is damaged", Keeps_Place},
    {"DirectorsDeletionBadField", "DIR", Before::Nothing, {"[DMP]70000:A"}, "Overflow", Gives_Way},
    {"DirectorsDeletionRefused", "DIR", Before::Nothing, {"[DMP]1:P..x"}, "Session refused", Gives_Way},
    {"DirectorsDeletionOfTheOpenSession",
     "DIR",
     Before::Group_Open,
     {"[DMP]3:RED"},
     "is open on this master",
     Gives_Way},
};

// Adds the station's real box functions and item handlers to the master fixture, and catches the
// boxes at the last step, where the request with its final standing is handed over for display.
class MasterItemBox : public test::MasterNet, public ::testing::WithParamInterface<MasterRow> {
protected:
    std::vector<MsgBoxRequest> boxes;
    MsgBoxHandler previous;

    void SetUp() override {
        // The base set-up comes first, so that the assignments below replace what it put into the
        // service and hook tables and are not overwritten by it.
        MasterNet::SetUp();
        // The station's own error box and notice, the Director link and the referee relay.
        gServices.gShow_Error_Box = gShow_Station_Error_Box;
        gServices.gTLY_Show_Message = gShow_Station_Message;
        gNet_Hooks.gProcess_Item_from_DIR = gbProcess_Item_from_DIR;
        gNet_Hooks.gTLY_Process_data_item_from_REF = gTLY_Process_data_item_from_REF;
        // The handler stores a copy of the request for later checks and answers Ok at once, so no
        // box waits for an operator. It captures this fixture and must therefore be taken out
        // before the fixture is destroyed.
        previous = gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
            boxes.push_back(r);
            return MsgBoxAnswer::Ok;
        });
    }
    void TearDown() override {
        // A case may end inside an upload: the companion rows case sends [SNW] but no [ASC].
        // Dropping the upload here keeps it from reaching the next case.
        gAbandon_Director_Upload();
        // The network's closing may raise boxes of its own: they are answered here too.
        MasterNet::TearDown();
        // The earlier handler returns last, after the base class has closed the network.
        gSet_MsgBox_Handler(previous);
    }

    // Opens session 3 RED with three athletes, their opening snatches at 100, 105 and 110. Start
    // number 1 has the lowest weight and so is the first to lift, which the Lifts_Taken
    // preparation depends on.
    void mOpen_Group() {
        giSession_Number = 3;
        gsSession_Platform = "RED";
        gCURRENT.clear();
        mAdd_Athlete(1, "Alpha", 100, 120);
        mAdd_Athlete(2, "Bravo", 105, 125);
        mAdd_Athlete(3, "Charlie", 110, 130);
        // The count is kept apart from the gCURRENT array and has to match the three athletes
        // added above.
        giAthlete_Count = 3;
        mPrepare_Session();
        // Sorting can move athletes to other rows, so later code finds an athlete with
        // giCurrent_Row_Number and not by the order of adding.
        gTidy_and_Sort_CURRENT();
    }
};

TEST_P(MasterItemBox, TheBoxOfAnItemGivesWayUnlessItIsTheCompetitionsOwnMessage) {
    const MasterRow& row = GetParam();
    // An empty role string begins with its terminating zero, which tests as false, so that case
    // connects without identifying itself. The others are identified before the preparation
    // starts.
    FakeStation& sender = *row.sRole ? mIdentify(1, row.sRole) : mConnect(1);
    ASSERT_TRUE(gbWait_Until([] { return giWaiting_Message_Boxes() == 0; }));
    // Declared outside the switch so that the folder stays unwritable while the items are handled.
    // Inside the case it would be undone at the closing of that block; here it ends with the test
    // body, before TearDown.
    std::optional<test::UnwritableFolder> unwritable;
    switch (row.before) {
    case Before::Nothing:
        break;
    case Before::Group_Open:
        mOpen_Group();
        break;
    case Before::Lifts_Taken:
        mOpen_Group();
        // Both lifts go to start number 1. After a good lift at 100 the next attempt stands at
        // 101, still below the 105 of start number 2, so the same athlete lifts again.
        gGood_Lift();
        gGood_Lift();
        // Confirms that the second snatch was recorded at 101 for start number 1. Otherwise the
        // late declaration and the refused undo would be tested against the wrong state.
        ASSERT_EQ(gCURRENT[static_cast<std::size_t>(giCurrent_Row_Number(1))].sngSN_Result_2, 101);
        gbMarshal_Supreme = true;
        break;
    // The braces give the stream its own scope, without which later case labels would jump past
    // its initialisation. They also close the file, so its content is on disk before the item asks
    // for it.
    case Before::Stored_Group_Damaged: {
        std::ofstream file(gsSession_FileName(7, "B", gsData_Folder, "_D"), std::ios::binary);
        file << "7:B:\x01\r\n"; // a byte that is not text
        break;
    }
    case Before::Folder_Unwritable:
        // The group is opened while the folder still accepts writes, so the refusal falls on the
        // item under test and not on the preparation.
        mOpen_Group();
        unwritable.emplace(gsData_Folder);
        // If the folder cannot be made unwritable on this machine, the case stops here with the
        // reason instead of failing later for want of a box.
        ASSERT_TRUE(unwritable->bSet()) << unwritable->sWhy();
        break;
    case Before::Folder_Missing:
        // The path is pointed at a subfolder that was not created, so the real data folder need
        // not be deleted.
        gsData_Folder += "/gone";
        break;
    }
    // Boxes raised by the preparation are dropped, so that the count below covers the items alone.
    boxes.clear();
    for (const std::string& sItem : row.items)
        mDeliver(sender, sItem);
    // The items travel over a socket and boxes may queue, so the wait asks for two things: a box
    // has been seen and none is still waiting.
    ASSERT_TRUE(gbWait_Until([&] { return !boxes.empty() && giWaiting_Message_Boxes() == 0; }))
        << "no box for " << row.items.back();
    // A second box could still follow the first. The short pause gives it time to appear before
    // exactly one is asserted.
    test::gSettle(20);
    ASSERT_EQ(boxes.size(), 1u) << boxes.back().sText.toStdString();
    EXPECT_NE(boxes[0].sText.indexOf(row.sText), -1) << boxes[0].sText.toStdString();
    EXPECT_EQ(boxes[0].standing, row.standing) << boxes[0].sTitle.toStdString() << "\n"
                                               << boxes[0].sText.toStdString();
}

// Each row's sName becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryItem, MasterItemBox, ::testing::ValuesIn(kMaster_Rows),
                         [](const ::testing::TestParamInfo<MasterRow>& info) { return info.param.sName; });

// One case for a client station. It has no column for the standing, because each box caused by an
// item from the master must give way. Tag and data are separate since the item goes straight to
// the dispatcher and not through a socket.
struct ClientRow {
    const char* sName;
    int16_t iTask; // the station's own task
    bool bSession; // a session is open on the station
    const char* sTag;
    const char* sData;
    const char* sText; // a part of the one box's text
};

// Three kinds of bad field are used: 70000 or 99999 where a 16-bit number is read, 99999999999 for
// an ID, and the letter X where a number is needed, which gives "Type mismatch" instead of
// "Overflow". The rows with bSession true name session 3 B or athletes in it, so they need that
// group open.
const ClientRow kClient_Rows[] = {
    {"NewSession", 1, false, "[SNW]", "70000:B", "Overflow"},
    {"Athlete", 1, true, "[AIN]", "3:B:70000", "Overflow"},
    {"LastLifters", 1, false, "[LAT]", "99999:7", "Overflow"},
    {"SequenceRow", 1, true, "[USQ]", "70000:1:1", "Overflow"},
    {"AttemptChange", 1, true, "[ATC]", "4:1:70000:1:190", "Overflow"},
    {"AttemptCorrection", 1, true, "[ATE]", "4:1:70000:1:190", "Overflow"},
    {"GoodLift", 1, true, "[LFG]", "4:1:70000:0:190", "Overflow"},
    {"NoLift", 1, true, "[LFN]", "4:1:70000:0:190", "Overflow"},
    {"Reversed", 1, true, "[LFR]", "4:1:70000:0:190", "Overflow"},
    {"Voided", 1, true, "[LFU]", "4:1:70000:0:190", "Overflow"},
    {"Withdrawal", 1, true, "[WTH]", "4:1:70000:0:0", "Overflow"},
    {"ReEntry", 1, true, "[WTU]", "4:1:70000:0:0", "Overflow"},
    {"ClockTime", 1, false, "[TIM]", "1:70000:1:00:3", "Overflow"},
    {"ClockBegins", 1, false, "[CKB]", "70000:100", "Overflow"},
    {"FollowOneselfTime", 1, false, "[FOS]", "70000", "Overflow"},
    {"ClockReturned", 2, false, "[TKR]", "70000", "Overflow"},
    {"TimerLocation", 2, false, "[STL]", "70000", "Overflow"},
    {"AthleteChangeBanner", 1, false, "[XAC]", "X", "Type mismatch"},
    {"WeightChangeBanner", 1, false, "[XWC]", "X", "Type mismatch"},
    {"NewAthleteBanner", 1, false, "[XNA]", "X:John", "Type mismatch"},
    {"NewWeightBanner", 1, false, "[XNW]", "X:105 kg", "Type mismatch"},
    {"Official", 1, true, "[TON]", "99999999999:M1:I1:R1:f:Jones:Ann:XYZ:Intl", "Overflow"},
    {"OfficialUpdate", 1, true, "[TOU]", "99999999999:M1:I1:R1:f:Jones:Ann:XYZ:Intl", "Overflow"},
    {"Duty", 1, true, "[DUN]", "99999999999:3:B:Referee 1:0:2:R1", "Overflow"},
    {"DutyUpdate", 1, true, "[DUU]", "99999999999:3:B:Referee 1:0:2:R1", "Overflow"},
};

class ClientItemBox : public test::ClientTest, public ::testing::WithParamInterface<ClientRow> {
protected:
    // The data is taken by value, which lets a case pass literals or leave it out, as for [ASC],
    // while the dispatcher gets a string of its own.
    void item(const std::string& sTag, std::string sData = {}) { mProcess_Item_from_TLY(sTag, sData); }
};

TEST_P(ClientItemBox, TheBoxOfAnItemFromTheMasterGivesWay) {
    const ClientRow& row = GetParam();
    // Connection and task are set before the first item, so that both the preparing items and the
    // tested one are handled by a connected station with the row's task.
    gbTLY_Connected = true;
    giMy_Task = row.iTask;
    // The three items form a complete upload of session 3 B with one athlete: begin, one row,
    // close. The athlete's session and platform match the header.
    if (row.bSession) {
        item("[SNW]", "3:B");
        item("[AIN]", msAthlete(3, "B"));
        item("[ASC]");
    }
    // The preparation must raise no box, since the list is not cleared afterwards and a box from
    // here would be taken for the tested item's. The text after << is evaluated only on failure,
    // when boxes[0] exists.
    ASSERT_TRUE(boxes.empty()) << boxes[0].sText.toStdString();
    item(row.sTag, row.sData);
    // The dispatcher is called directly, so the box is there on return and no wait is needed. The
    // size is asserted first because the next lines read boxes[0].
    ASSERT_EQ(boxes.size(), 1u) << "no box, or more than one, for " << row.sTag << row.sData;
    EXPECT_NE(boxes[0].sText.indexOf(row.sText), -1) << boxes[0].sText.toStdString();
    EXPECT_EQ(boxes[0].standing, Gives_Way) << boxes[0].sTitle.toStdString() << "\n"
                                            << boxes[0].sText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryItem, ClientItemBox, ::testing::ValuesIn(kClient_Rows),
                         [](const ::testing::TestParamInfo<ClientRow>& info) { return info.param.sName; });

} // namespace
} // namespace ty
