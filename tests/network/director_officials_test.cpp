/*
 * Plays a Director and other stations against the network code and checks what happens to
 * officials, rosters and single changes sent by message. Uploads are gathered row by row and take
 * effect only at the closing message, whereas single changes act at once or enter a queue that is
 * emptied one entry a second. A test sets up the open session, the lists in memory and the stored
 * files, sends messages, then compares memory, files, errors and what the stations received. Those
 * lists, the queues and their flags are globals shared with the code under test. In these tests
 * mSync precedes each read of a station's traffic.
 */
#include "network/director_officials.h"

#include "network/director_fixture.h"

namespace ty {
namespace {

using test::DirectorNet;
using test::FakeStation;
using test::FolderGone;
using test::gbWait_Until;

// Official rows are split by colons: the first field is the identifier and the sixth the family
// name, so this row is official 20, Zeta. Alpha is lower in identifier and in name alike, so
// either key sorts it first.
const std::string kZeta = "20:M2:I2:R2:m:Zeta:Bob:NOR:2";
const std::string kAlpha = "17:M1:I1:R1:f:Alpha:Anna:GBR:1";

// The fixture reduces records to short strings, so that an expectation can state a whole list and
// its order in one line.
class DirectorOfficials : public DirectorNet {
protected:
    // Records with an empty family name are skipped, so a blank entry in the list does not show in
    // the result. Where that matters, a test has to check the size of the list itself.
    std::vector<std::string> mOfficial_Families() const {
        std::vector<std::string> out;
        for (const TechnicalOfficialRecord& o : gTechnical_Officials)
            if (!o.sFamily_Name.empty())
                out.push_back(o.sFamily_Name);
        return out;
    }
    // Joins each title to the official holding it: duty "18:3:RED:Referee 1:0:1:R1" becomes
    // "Referee 1=18". Untitled records are left out, so a roster of blank entries compares equal
    // to an empty one.
    std::vector<std::string> mTitles(const std::vector<DutyRecord>& roster) const {
        std::vector<std::string> out;
        for (const DutyRecord& d : roster)
            if (!d.sTitle.empty())
                out.push_back(d.sTitle + "=" + std::to_string(d.lOfficial_ID));
        return out;
    }
    std::string mOfficials_File() const { return gsData_Folder + "/Technical_Officials.txt"; }
    // Replaces the whole list in memory with one official and writes no file. Tests can therefore
    // take the presence of the officials file as proof that the code under test wrote it.
    void mHave_Old_Official() {
        TechnicalOfficialRecord old;
        old.lUnique_ID = 5;
        old.sFamily_Name = "Old";
        gTechnical_Officials.assign(1, old);
    }
    // One second of the master's tick, as far as the Director's queues go.
    static void mOne_Second() {
        // The flag decides, not the contents of the queue: entries stay where they are while it is
        // false. The two queues are tested independently, so one tick can send an official and a
        // duty.
        if (gbOfficials_Update_Pending)
            gProcess_Pending_Officials_Updates();
        if (gbDuty_Update_Pending)
            gProcess_Pending_Duty_Roster_Updates();
    }
};

TEST_F(DirectorOfficials, OfficialsUploadReplacesTheListAtItsClose) {
    mHave_Old_Official();
    FakeStation& board = mIdentify(1, "SBR");
    FakeStation& dir = mDirector();
    mSync();
    // Zeta is sent first on purpose, so that order of arrival and sorted order differ in the
    // checks below.
    mSend(dir, {"[TSN]", "[TON]" + kZeta, "[TON]" + kAlpha});
    EXPECT_EQ(mOfficial_Families(), std::vector<std::string>{"Old"}) << "the list in use until the close";
    EXPECT_FALSE(std::filesystem::exists(mOfficials_File()));

    mSend(dir, {"[TSC]"});
    mSync();
    // Memory and the station get the sorted list, while the file keeps the rows as they arrived. A
    // change to the sorting must leave the file's order alone.
    EXPECT_EQ(mOfficial_Families(), (std::vector<std::string>{"Alpha", "Zeta"}));
    EXPECT_EQ(mLines(mOfficials_File()), (std::vector<std::string>{kZeta, kAlpha})) << "the order of arrival";
    EXPECT_EQ(board.mBetween_Markers(),
              (std::vector<std::string>{"[TSN]", "[TON]" + kAlpha, "[TON]" + kZeta, "[TSC]"}));
    // The sender gets no copy of its own upload back.
    EXPECT_TRUE(dir.mBetween_Markers().empty());
    EXPECT_TRUE(mbHas(hooks, "gUpdate_Official"));
    mExpect_No_Temporary_Files();
    EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);
}

TEST_F(DirectorOfficials, OfficialsUploadWithARefusedRowKeepsTheListAndSendsNothing) {
    mHave_Old_Official();
    FakeStation& board = mIdentify(1, "SBR");
    FakeStation& dir = mDirector();
    mSync();
    // One good row stands with two bad ones: "garbage" has no fields, and the other has the nine
    // fields of a good row but identifier 0. Refusal covers the whole upload, so Alpha is dropped
    // as well.
    mSend(dir, {"[TSN]", "[TON]" + kAlpha, "[TON]garbage", "[TON]0:M:I:R:f:Nobody:X:Y:1", "[TSC]"});
    mSync();
    EXPECT_EQ(mOfficial_Families(), std::vector<std::string>{"Old"});
    EXPECT_FALSE(std::filesystem::exists(mOfficials_File()));
    EXPECT_TRUE(board.mBetween_Markers().empty());
    EXPECT_TRUE(mbError_Has("2 official rows of the upload were refused"))
        << testing::PrintToString(fake.errors);
    // The close ends the upload even when it is refused; a flag left set would make a later lone
    // [TON] look like part of an upload.
    EXPECT_FALSE(gbOfficials_Upload_Begun);
}

TEST_F(DirectorOfficials, OfficialOutsideAnUploadIsAddedAndWritten) {
    mHave_Old_Official();
    FakeStation& dir = mDirector();
    // With no [TSN] before them, these rows are added one at a time instead of being held for a
    // close.
    mSend(dir, {"[TON]" + kAlpha, "[TON]" + kAlpha});
    EXPECT_EQ(mOfficial_Families(), (std::vector<std::string>{"Old", "Alpha", "Alpha"}))
        << "the same identifier twice is added twice";
    // Old existed only in memory until now, so three lines show that the whole list is written and
    // not just the new rows.
    EXPECT_EQ(mLines(mOfficials_File()).size(), 3u);
    mSend(dir, {"[TON]junk"});
    EXPECT_EQ(mOfficial_Families().size(), 3u);
    EXPECT_TRUE(mbError_Has("Official refused"));
}

TEST_F(DirectorOfficials, DirectorsOwnOfficialChangeWaitsUnmarkedInTheQueue) {
    mOpen_Red_Session();
    mHave_Old_Official();
    FakeStation& board = mIdentify(1, "SBR");
    FakeStation& marshal = mIdentify(2, "MAR");
    FakeStation& dir = mDirector();
    mSync();
    mSend(dir, {"[TOU]" + kAlpha});
    mSync();
    EXPECT_EQ(mOfficial_Families(), std::vector<std::string>{"Old"}) << "the officials list is unchanged";
    // The change takes the first place in the queue, but the flag stays false, so the next tick
    // sends nothing.
    EXPECT_EQ(gOfficials_Update_Pending[0].sFamily_Name, "Alpha");
    EXPECT_FALSE(gbOfficials_Update_Pending);
    // The change is kept in the session's _T file, while the general officials file is written
    // with the unchanged list.
    EXPECT_EQ(mLines(mPath(3, "RED", "_T")), std::vector<std::string>{kAlpha});
    EXPECT_EQ(mLines(mOfficials_File()), std::vector<std::string>{"5:::::Old:::"});
    EXPECT_TRUE(board.mBetween_Markers().empty());
    mOne_Second();
    mSync();
    EXPECT_TRUE(dir.mBetween_Markers().empty()) << "unmarked, the queue waits";

    // A change made at a station marks the queue: both go to the Director, one a second.
    mSend(marshal, {"[TOU]" + kZeta});
    EXPECT_TRUE(gbOfficials_Update_Pending);
    mSync();
    mOne_Second();
    mSync();
    EXPECT_EQ(dir.mBetween_Markers(), std::vector<std::string>{"[TOU]" + kAlpha});
    mOne_Second();
    mSync();
    EXPECT_EQ(dir.mBetween_Markers(), std::vector<std::string>{"[TOU]" + kZeta});
    EXPECT_FALSE(gbOfficials_Update_Pending);
}

TEST_F(DirectorOfficials, DirectorsOfficialChangeWithoutOpenSessionIsNotStored) {
    FakeStation& dir = mDirector();
    mSend(dir, {"[TOU]" + kAlpha});
    // With no session open the queue still has its single blank entry, so its size alone cannot
    // tell whether a change is waiting; the name has to be checked too.
    EXPECT_TRUE(gOfficials_Update_Pending[0].sFamily_Name.empty());
    EXPECT_EQ(gOfficials_Update_Pending.size(), 1u);
    EXPECT_TRUE(mbHas(hooks, "gUpdate_Official"));
    EXPECT_EQ(mFolder_Names(), std::vector<std::string>{});
}

TEST_F(DirectorOfficials, StationChangesReachTheDirectorOneASecondOldestFirst) {
    mOpen_Red_Session();
    FakeStation& marshal = mIdentify(2, "MAR");
    FakeStation& dir = mDirector();
    const std::vector<std::string> officials = {"31:::::One:A:X:1", "32:::::Two:B:X:1", "33:::::Three:C:X:1"};
    // duties the Marshal may assign
    gDuty_Roster = {DutyRecord{0, 3, "RED", "Marshal 1", 0, 1, "MA"},
                    DutyRecord{0, 3, "RED", "Marshal 2", 0, 2, "MA"}};
    const std::vector<std::string> duties = {"31:3:RED:Marshal 1:0:1:MA", "32:3:RED:Marshal 2:0:2:MA"};
    for (const std::string& s : officials)
        mSend(marshal, {"[TOU]" + s});
    for (const std::string& s : duties)
        mSend(marshal, {"[DUU]" + s});
    mSync();
    // Each inner list is one tick. With three officials and two duties, the first two ticks carry
    // one of each, the third only an official, and the fourth nothing.
    const std::vector<std::vector<std::string>> expected = {
        {"[TOU]" + officials[0], "[DUU]" + duties[0]},
        {"[TOU]" + officials[1], "[DUU]" + duties[1]},
        {"[TOU]" + officials[2]},
        {},
    };
    for (const std::vector<std::string>& second : expected) {
        mOne_Second();
        mSync();
        EXPECT_EQ(dir.mBetween_Markers(), second);
    }
    EXPECT_FALSE(gbOfficials_Update_Pending);
    EXPECT_FALSE(gbDuty_Update_Pending);
}

TEST_F(DirectorOfficials, QueuedChangesWaitForADirectorAndFollowOneASecond) {
    mOpen_Red_Session();
    FakeStation& marshal = mIdentify(2, "MAR");
    mSend(marshal, {"[TOU]31:::::One:A:X:1", "[TOU]32:::::Two:B:X:1"});
    // Ticks without a Director must not use up the queue: after three of them both entries and the
    // flag are still there.
    for (int i = 0; i < 3; ++i)
        mOne_Second();
    EXPECT_EQ(gOfficials_Update_Pending.size(), 2u);
    EXPECT_TRUE(gbOfficials_Update_Pending);

    FakeStation& dir = mDirector();
    mSync();
    mOne_Second();
    mSync();
    EXPECT_EQ(dir.mBetween_Markers(), std::vector<std::string>{"[TOU]31:::::One:A:X:1"});
    mOne_Second();
    mSync();
    EXPECT_EQ(dir.mBetween_Markers(), std::vector<std::string>{"[TOU]32:::::Two:B:X:1"});
}

TEST_F(DirectorOfficials, RosterUploadOfTheOpenSessionIsStoredSortedAndDistributed) {
    mOpen_Red_Session();
    FakeStation& board = mIdentify(1, "SBR");
    FakeStation& dir = mDirector();
    const std::string sSecond = "17:3:RED:Referee 2:0:2:R2";
    const std::string sFirst = "18:3:RED:Referee 1:0:1:R1";
    mSync();
    // The header names session 3 on platform RED for the rows that follow. Referee 2 is sent
    // before Referee 1 so that sorting is visible.
    mSend(dir, {"[DRN]3:RED", "[DUN]" + sSecond, "[DUN]" + sFirst});
    EXPECT_FALSE(std::filesystem::exists(mPath(3, "RED", "_J"))) << "nothing before the close";
    mSend(dir, {"[DRC]"});
    mSync();
    EXPECT_EQ(mLines(mPath(3, "RED", "_J")), (std::vector<std::string>{sSecond, sFirst}));
    EXPECT_EQ(mTitles(gDuty_Roster), (std::vector<std::string>{"Referee 1=18", "Referee 2=17"}));
    EXPECT_EQ(board.mBetween_Markers(),
              (std::vector<std::string>{"[DRN]", "[DUN]" + sFirst, "[DUN]" + sSecond, "[DRC]"}));
    EXPECT_TRUE(dir.mBetween_Markers().empty());
    EXPECT_TRUE(mbHas(hooks, "gUpdate_Roster"));
    // The close does not clear the held session number, so code or tests that go on to another
    // roster must reckon with the old one.
    EXPECT_EQ(giPending_Session_Number, 3) << "the header stays held";
    EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);
}

TEST_F(DirectorOfficials, RosterUploadOfAStoredSessionOnlyWritesItsFile) {
    mOpen_Red_Session();
    FakeStation& board = mIdentify(1, "SBR");
    FakeStation& dir = mDirector();
    mSync();
    // Session 4 on B is not the open one, so the roster goes to its own file, leaving memory and
    // the stations untouched.
    mSend(dir, {"[DRN]4:B", "[DUN]17:4:B:Referee 1:0:1:R1", "[DRC]"});
    mSync();
    EXPECT_EQ(mLines(mPath(4, "B", "_J")), std::vector<std::string>{"17:4:B:Referee 1:0:1:R1"});
    EXPECT_EQ(mTitles(gDuty_Roster), std::vector<std::string>{});
    EXPECT_TRUE(board.mBetween_Markers().empty());
}

TEST_F(DirectorOfficials, BrokenRostersAreNotStored) {
    mStore_Lines(mPath(4, "B", "_J"), {"17:4:B:Referee 1:0:1:R1"});
    const std::string sBefore = mBytes(mPath(4, "B", "_J"));
    FakeStation& dir = mDirector();
    struct Case {
        std::vector<std::string> items;
        std::string sError;
    };
    // In turn: a row that cannot be split, a row with "x" in a numeric field, a close with no
    // header, and a header with session 0. The good row beside "garbage" is not stored either, as
    // the unchanged bytes show.
    const Case cases[] = {
        {{"[DRN]4:B", "[DUN]18:4:B:Referee 2:0:2:R2", "[DUN]garbage", "[DRC]"}, "1 duty rows of the roster"},
        {{"[DRN]4:B", "[DUN]18:4:B:Referee 2:0:x:R2", "[DRC]"}, "1 duty rows of the roster"},
        {{"[DRC]"}, "closed without being begun"},
        {{"[DRN]0:B", "[DUN]18:4:B:Referee 2:0:2:R2", "[DRC]"}, "names no session"},
    };
    for (const Case& c : cases) {
        fake.clear();
        mSend(dir, c.items);
        // The held session outlives a close, so without this reset the lone [DRC] case would start
        // with session 4 still held from the case before.
        giPending_Session_Number = 0; // the next case names its own session
        gsPending_Session_Platform.clear();
        EXPECT_TRUE(mbError_Has(c.sError)) << c.sError << testing::PrintToString(fake.errors);
        EXPECT_EQ(mBytes(mPath(4, "B", "_J")), sBefore) << c.sError;
    }
    EXPECT_EQ(mFolder_Names(), std::vector<std::string>{"SESS04B_J.txt"});
}

TEST_F(DirectorOfficials, DutyUpdateOfTheOpenSessionReplacesItsRowAndReachesTheStations) {
    mStore_Lines(mPath(3, "RED", "_J"), {"17:3:RED:Referee 1:0:1:R1", "18:3:RED:Referee 2:0:2:R2"});
    mOpen_Red_Session();
    FakeStation& board = mIdentify(1, "SBR");
    FakeStation& dir = mDirector();
    mSync();
    // Referee 1 has a row, which is replaced in place, so 17 becomes 19. Jury 1 has none and is
    // added, which only happens for the open session.
    mSend(dir, {"[DUU]19:3:RED:Referee 1:0:1:R1", "[DUU]20:3:RED:Jury 1:0:5:J1"});
    mSync();
    EXPECT_EQ(mTitles(gDuty_Roster), (std::vector<std::string>{"Referee 1=19", "Referee 2=18", "Jury 1=20"}));
    EXPECT_EQ(mLines(mPath(3, "RED", "_J")),
              (std::vector<std::string>{"19:3:RED:Referee 1:0:1:R1", "18:3:RED:Referee 2:0:2:R2",
                                        "20:3:RED:Jury 1:0:5:J1"}));
    // The change goes straight into the _J roster, with no separate _U file left beside it.
    EXPECT_FALSE(std::filesystem::exists(mPath(3, "RED", "_U")));
    EXPECT_EQ(board.mBetween_Markers(),
              (std::vector<std::string>{"[DUU]19:3:RED:Referee 1:0:1:R1", "[DUU]20:3:RED:Jury 1:0:5:J1"}));
    EXPECT_TRUE(dir.mBetween_Markers().empty());
    // The entry used for an incoming duty must be blank again afterwards, so that nothing of one
    // change carries over into the next.
    EXPECT_EQ(gDIR_Duty_Entry, DutyRecord{});
    EXPECT_TRUE(mbHas(hooks, "gUpdate_Roster"));
}

TEST_F(DirectorOfficials, DutyUpdateOfAStoredSessionPatchesItsFileOnlyAndStaysOffTheStations) {
    mOpen_Red_Session();
    mStore_Lines(mPath(4, "B", "_J"),
                 {"17:4:B:Referee 1:0:1:R1", "18:4:B:Jury 1:0:5:J1", "21:4:B:Referee 1:0:3:R1"});
    FakeStation& board = mIdentify(1, "SBR");
    FakeStation& dir = mDirector();
    mSync();
    mSend(dir, {"[DUU]19:4:B:Referee 1:0:1:R1", "[DUU]30:4:B:Timekeeper:0:9:TK"});
    mSync();
    // Rows are matched by title and every match is replaced whole: 17 and 21 both become the new
    // Referee 1 row, and the latter's 3 turns into 1. Timekeeper matches no row and is dropped
    // without an error.
    EXPECT_EQ(mLines(mPath(4, "B", "_J")),
              (std::vector<std::string>{"19:4:B:Referee 1:0:1:R1", "18:4:B:Jury 1:0:5:J1",
                                        "19:4:B:Referee 1:0:1:R1"}));
    EXPECT_TRUE(board.mBetween_Markers().empty()) << "the stations hold only the open session's roster";
    EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);

    // Three changes, three errors: session 5 has no roster file and none is created, "junk" is not
    // a duty row, and "../C" is refused as a platform, which forms part of the file name.
    mSend(dir, {"[DUU]19:5:C:Referee 1:0:1:R1", "[DUU]junk", "[DUU]19:5:../C:Referee 1:0:1:R1"});
    EXPECT_FALSE(std::filesystem::exists(mPath(5, "C", "_J")));
    EXPECT_TRUE(mbError_Has("ERROR in procedure frmNet_TLY: mProcess_Duty_Roster_Update|Error number 53"));
    EXPECT_TRUE(mbError_Has("Duty refused"));
    EXPECT_EQ(fake.errors.size(), 3u) << testing::PrintToString(fake.errors);
    EXPECT_EQ(gDIR_Duty_Entry, DutyRecord{});
}

// A duty change for a stored session while the data folder's disk is out: nothing of the folder is
// looked at, read or written, whether the session has a roster or not, and the station's box alone
// tells it, never an error in a procedure. With the folder back, the same change is made.
TEST_F(DirectorOfficials, DutyUpdateOfAStoredSessionWhileTheFolderIsOutIsToldOnceAndChangesNothing) {
    mStore_Lines(mPath(4, "B", "_J"), {"17:4:B:Referee 1:0:1:R1", "18:4:B:Jury 1:0:5:J1"});
    const std::string sBefore = mBytes(mPath(4, "B", "_J"));
    FakeStation& dir = mDirector();
    FolderGone gone;
    // The first duty belongs to a session with a stored roster, the second to one without. Both
    // must give the same single box, since the folder is not consulted to tell them apart.
    for (const std::string sDuty : {"19:4:B:Referee 1:0:1:R1", "19:5:C:Referee 1:0:1:R1"}) {
        SCOPED_TRACE(sDuty);
        fake.clear();
        mSend(dir, {"[DUU]" + sDuty});
        EXPECT_EQ(mBox_Titles(), std::vector<std::string>{kData_Folder_Not_Read_Title})
            << testing::PrintToString(fake.errors);
        EXPECT_EQ(gDIR_Duty_Entry, DutyRecord{});
    }
    // These reads happen while bGone is still set: the files remain on disk and only the code
    // under test finds the folder out.
    EXPECT_EQ(mBytes(mPath(4, "B", "_J")), sBefore);
    EXPECT_EQ(mFolder_Names(), std::vector<std::string>{"SESS04B_J.txt"});

    gone.bGone = false;
    fake.clear();
    mSend(dir, {"[DUU]19:4:B:Referee 1:0:1:R1"});
    EXPECT_EQ(mLines(mPath(4, "B", "_J")),
              (std::vector<std::string>{"19:4:B:Referee 1:0:1:R1", "18:4:B:Jury 1:0:5:J1"}));
    EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);
}

} // namespace
} // namespace ty
