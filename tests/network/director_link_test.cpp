/*
 * Plays a Director's items over a socket to the master and checks the session files, the groups in
 * memory, the error boxes and what the stations are sent. An upload runs from a header through its
 * rows to a close. The pending header is shared by the main group, the duty roster and the
 * companion group, and "[BSC]" frees it, so the order of items decides what is stored. A session
 * with results or one that is open is merged by lot, while another is replaced whole. Further
 * tests cover listing, fetching and deleting, an unreachable data folder, and the dispatch table
 * row by row.
 */
#include "network/director_link.h"

#include <sys/socket.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "engine/data_folder_checks.h"
#include "engine/lift_order.h"
#include "engine/session_files.h"
#include "engine/session_status.h"
#include "engine/text_files.h"
#include "network/director_fixture.h"
#include "network/director_upload.h"
#include "support/data_folder_room_swap.h"

namespace ty {
namespace {

using test::DirectorNet;
using test::FakeStation;
using test::FolderGone;
using test::gbWait_Until;

class DirectorLink : public DirectorNet {
protected:
    // Gives each filled duty as title and official number, such as "Referee 1=19", so that a test
    // can look for one assignment in the open session's roster. Entries without a title are blank
    // places and are passed over.
    static std::vector<std::string> mTitles_in_Memory() {
        std::vector<std::string> out;
        for (const DutyRecord& d : gDuty_Roster)
            if (!d.sTitle.empty())
                out.push_back(d.sTitle + "=" + std::to_string(d.lOfficial_ID));
        return out;
    }
    // Builds one item for each row, the tag followed by the athlete's text line. The header before
    // them and the close after them are left to the caller, as the rows count for nothing without
    // a held header.
    std::vector<std::string> mUpload(const std::string& sTag, const std::vector<AthleteRecord>& rows) {
        std::vector<std::string> items;
        for (const AthleteRecord& a : rows)
            items.push_back(sTag + mLine(a));
        return items;
    }
};

TEST_F(DirectorLink, NewSessionIsStoredOnlyAtItsCloseThenListedAndTheCompanionEndsTheUpload) {
    FakeStation& dir = mDirector();
    // The header just reserves the upload: number and platform go to the pending globals, and
    // later rows are compared with them. The file has to wait for "[ASC]", so that an upload
    // broken off half-way leaves the stored group as it was.
    mSend(dir, {"[SNW]5:A"});
    EXPECT_EQ(giPending_Session_Number, 5);
    EXPECT_EQ(gsPending_Session_Platform, "A");
    mSend(dir, mUpload("[AIN]", {mAthlete(5, "A", 21, "Alpha"), mAthlete(5, "A", 22, "Bravo"),
                                 mAthlete(5, "A", 23, "Charlie")}));
    EXPECT_FALSE(std::filesystem::exists(mPath(5, "A", "_D"))) << "nothing is written before the close";

    // The two mSync calls bracket the close, so mBetween_Markers gives what the Director was sent
    // because of "[ASC]", without the traffic that came before it.
    mSync();
    mSend(dir, {"[ASC]"});
    mSync();
    const std::vector<std::string> got = dir.mBetween_Markers();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], "[SRS]");
    // The three flags after the platform depend on the session's state. This one is neither open
    // nor lifted and gives False:False:True; the open session further down gives True:False:True,
    // and one with a third CJ result gives False:True:False.
    EXPECT_TRUE(mbHas(got, "[SST]5:A:False:False:True"));
    EXPECT_EQ(mFamilies(mGroup_File(mPath(5, "A", "_D"))),
              (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
    EXPECT_EQ(giPending_Session_Number, 5) << "the header is held until the companion group";
    // An idle pending list holds one blank row, so size 1 means that the three uploaded rows have
    // left it. Code that counts pending athletes must therefore not read the size alone as a
    // number of athletes.
    EXPECT_EQ(gPENDING.size(), 1u);

    // No "[BAI]" comes between header and close, so the companion group is stored as a file of
    // zero bytes, not left out. This close is also the step that frees the header for the next
    // upload.
    mSend(dir, {"[BSN]5:A", "[BSC]"});
    EXPECT_TRUE(std::filesystem::exists(mPath(5, "A", "_B")));
    EXPECT_EQ(mBytes(mPath(5, "A", "_B")), "");
    EXPECT_EQ(giPending_Session_Number, 0);
    EXPECT_EQ(gsPending_Session_Platform, "");
    mExpect_No_Temporary_Files();
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(DirectorLink, HeldHeaderIgnoresOtherHeadersAndForeignRowsAreDroppedSilently) {
    mStore(3, "A", "_D", {mAthlete(3, "A", 21, "Stored")});
    FakeStation& dir = mDirector();
    // The first header wins until "[BSC]" frees it. If a later one could take its place, rows
    // already collected for 3:A would be closed under the name of session 4:B.
    mSend(dir, {"[SNW]3:A", "[SNW]4:B", "[BSN]4:B", "[DRN]4:B"});
    EXPECT_EQ(giPending_Session_Number, 3);
    EXPECT_EQ(gsPending_Session_Platform, "A");

    // The platform text is compared exactly: "a" is another session's row, as are those of
    // another session number; they are passed over and the rest of the group is stored.
    mSend(dir, mUpload("[AIN]", {mAthlete(3, "A", 21, "New"), mAthlete(3, "a", 22, "Lower"),
                                 mAthlete(4, "A", 23, "Other"), mAthlete(3, "A", 24, "Newer")}));
    // Four rows were sent and two belong to 3:A. The first of them fills the blank row of the idle
    // list and the second is appended, which makes 2 and not 3.
    EXPECT_EQ(gPENDING.size(), 2u);
    mSend(dir, {"[ASC]"});
    EXPECT_EQ(mFamilies(mGroup_File(mPath(3, "A", "_D"))), (std::vector<std::string>{"New", "Newer"}));
    mSend(dir, {"[BSN]3:A"});
    mSend(dir, mUpload("[BAI]", {mAthlete(3, "B", 31, "Foreign"), mAthlete(3, "A", 32, "Companion")}));
    mSend(dir, {"[BSC]"});
    EXPECT_EQ(mFamilies(mGroup_File(mPath(3, "A", "_B"))), (std::vector<std::string>{"Companion"}));
    EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);
    // Session 4:B was named by the ignored headers and 4:A by a dropped row; neither may have left
    // a file.
    EXPECT_FALSE(std::filesystem::exists(mPath(4, "B", "_D")));
    EXPECT_FALSE(std::filesystem::exists(mPath(4, "A", "_D")));
}

TEST_F(DirectorLink, RowsOfAnotherSessionOrPlatformAreDroppedWithoutAMessageWhateverTheyName) {
    // Each pair differs from the held 3:A in number, platform or both. Zero, a negative number and
    // an empty platform count here as just another session. Were they treated as unreadable rows
    // instead, they would raise a box and keep the whole group from being stored.
    const struct {
        int16_t iSession;
        const char* sPlatform;
    } foreign[] = {{0, "A"}, {3, ""}, {0, ""}, {4, "A"}, {3, "a"}, {-2, "A"}, {4, ""}};
    FakeStation& dir = mDirector();
    for (const auto& f : foreign) {
        SCOPED_TRACE(std::to_string(f.iSession) + ":" + f.sPlatform);
        // Stored afresh for each pair, because the round before has replaced the group with "New".
        mStore(3, "A", "_D", {mAthlete(3, "A", 21, "Stored")});
        fake.clear();
        mSend(dir, {"[SNW]3:A", "[AIN]" + mLine(mAthlete(f.iSession, f.sPlatform, 29, "Foreign")),
                    "[AIN]" + mLine(mAthlete(3, "A", 22, "New")), "[ASC]", "[BSN]3:A",
                    "[BAI]" + mLine(mAthlete(f.iSession, f.sPlatform, 39, "Foreign")),
                    "[BAI]" + mLine(mAthlete(3, "A", 32, "Companion")), "[BSC]"});
        EXPECT_EQ(mFamilies(mGroup_File(mPath(3, "A", "_D"))), std::vector<std::string>{"New"});
        EXPECT_EQ(mFamilies(mGroup_File(mPath(3, "A", "_B"))), std::vector<std::string>{"Companion"});
        EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);
        EXPECT_EQ(giPending_Session_Number, 0);
    }
}

TEST_F(DirectorLink, GarbageRowsNeverReplaceAStoredGroup) {
    mStore(3, "A", "_D", {mAthlete(3, "A", 21, "Stored"), mAthlete(3, "A", 22, "Kept")});
    const std::string sBefore = mBytes(mPath(3, "A", "_D"));
    FakeStation& dir = mDirector();
    // Three rows cannot be read: one without fields, one empty, and one whose lot 99999999 does
    // not fit an int16_t, which ends at 32767. A single refused row is enough to keep the stored
    // group byte for byte, so the readable row of lot 21 is not stored either. The box comes at
    // the close and gives the count.
    mSend(dir, {"[SNW]3:A", "[AIN]" + mLine(mAthlete(3, "A", 21, "New")), "[AIN]garbage", "[AIN]",
                "[AIN]3:A:99999999:1:", "[ASC]", "[BSN]3:A", "[BAI]junk", "[BSC]"});
    EXPECT_EQ(mBytes(mPath(3, "A", "_D")), sBefore);
    EXPECT_FALSE(std::filesystem::exists(mPath(3, "A", "_B"))) << "the companion group had a refused row too";
    EXPECT_TRUE(mbError_Has("3 athlete rows of the upload were refused"))
        << testing::PrintToString(fake.errors);
    EXPECT_TRUE(mbError_Has("1 athlete rows of the companion group were refused"));
    EXPECT_EQ(giPending_Session_Number, 0);

    // A whole companion group is not stored beside a main group that was refused.
    mStore(3, "A", "_B", {mAthlete(3, "A", 31, "StoredB")});
    const std::string sCompanion = mBytes(mPath(3, "A", "_B"));
    fake.clear();
    // The companion row is readable this time. What holds it back is the fate of the main group,
    // remembered while the header is held, which is also why there is one box and not two. Storing
    // it would put a new companion group beside an old main group.
    mSend(dir, {"[SNW]3:A", "[AIN]garbage", "[ASC]", "[BSN]3:A",
                "[BAI]" + mLine(mAthlete(3, "A", 32, "NewB")), "[BSC]"});
    EXPECT_EQ(mBytes(mPath(3, "A", "_D")), sBefore);
    EXPECT_EQ(mBytes(mPath(3, "A", "_B")), sCompanion);
    EXPECT_EQ(fake.errors.size(), 1u) << testing::PrintToString(fake.errors);
    EXPECT_EQ(giPending_Session_Number, 0);
}

// An upload without athletes, over the Director's socket: the group is emptied where an upload
// replaces it, and nothing changes where it is merged in. A refused row or a roster without a
// session still keeps everything as it was, and says so.
struct EmptyUpload {
    const char* sName;
    // What the folder and memory hold for the session beforehand: no file, two athletes without a
    // result, the same two with one result for lot 21, or session 3:RED read into memory. The last
    // two are the states in which a main group is merged and not replaced.
    enum Stored { Nothing, Not_Started, Started, Open } stored;
    // The first item must be a header, because the test cuts its five-character tag off and reads
    // the target session from the rest.
    std::vector<std::string> items;
    const char* sFile; // the group file the upload is for: "_D" or "_B" of its header's session
    // Emptied means that the target file ends with zero bytes and the rest of the folder is
    // unchanged; Kept means that the whole folder is unchanged.
    enum Result { Emptied, Kept } result;
    const char* sBox; // a part of the box raised; "" for none
};

// GoogleTest finds this overload through the argument's namespace and uses it when it prints a
// parameter, so a failure shows the case name and not a dump of the struct's bytes.
void PrintTo(const EmptyUpload& c, std::ostream* os) {
    *os << c.sName;
}

class EmptyUploads : public DirectorNet, public ::testing::WithParamInterface<EmptyUpload> {
protected:
    // Takes the whole folder as file name to content, so that a comparison also catches a file
    // that was added, removed or left over, and not just a change in the file under test.
    std::map<std::string, std::string> mFolder_Bytes() const {
        std::map<std::string, std::string> files;
        for (const std::string& sName : mFolder_Names())
            files[sName] = mBytes(gsData_Folder + "/" + sName);
        return files;
    }
    // Turns records into their text lines, so that two groups can be compared in one step over the
    // fields a line carries, with a readable difference on failure.
    static std::vector<std::string> mLines_of(const std::vector<AthleteRecord>& rows) {
        std::vector<std::string> lines;
        for (const AthleteRecord& a : rows)
            lines.push_back(mLine(a));
        return lines;
    }
};

TEST_P(EmptyUploads, ReplaceEmptiesMergeKeeps) {
    const EmptyUpload& c = GetParam();
    AthleteRecord lifted = mAthlete(3, "A", 21, "Alpha");
    // One result is what makes a stored session a started one. The same lot 21 without it gives
    // the Not_Started case, where the upload replaces the group.
    lifted.sngSN_Result_1 = 100;
    switch (c.stored) {
    case EmptyUpload::Nothing:
        break;
    case EmptyUpload::Not_Started:
    case EmptyUpload::Started:
        mStore(3, "A", "_D",
               {c.stored == EmptyUpload::Started ? lifted : mAthlete(3, "A", 21, "Alpha"),
                mAthlete(3, "A", 22, "Bravo")});
        mStore(3, "A", "_B", {mAthlete(3, "A", 31, "Bee")});
        break;
    case EmptyUpload::Open:
        // The companion file is laid down before the session is opened, so it is in the folder
        // when the session is read; mOpen_Red_Session stores the main group itself.
        mStore(3, "RED", "_B", {mAthlete(3, "RED", 31, "Bee")});
        mOpen_Red_Session();
        break;
    }
    const std::vector<std::string> current = mLines_of(gCURRENT);
    const std::vector<std::string> companion = mLines_of(gSESSION_B);
    const int16_t iCount = giAthlete_Count;
    // Cuts the tag off: "[SNW]3:RED" becomes "3:RED". Reading it with the link's own header
    // function keeps the expected file name in step with the one the upload uses.
    std::string sHeader = c.items[0].substr(5);
    const UploadHeader header = gRead_Upload_Header(sHeader);
    // A header of session 0 names no file, so the target stays empty. That is enough for the
    // roster case, whose result is Kept and which therefore does not use the target.
    const std::string sTarget = header.iSession > 0 ? mPath(header.iSession, header.sPlatform, c.sFile) : "";
    // The expectation starts as a snapshot taken before the upload, and at most one entry is
    // changed in it. Where the file does not exist yet, as in NewSessionMain, the assignment adds
    // the entry SESS03A_D.txt with no content, so the upload must create that file.
    std::map<std::string, std::string> expected = mFolder_Bytes();
    if (c.result == EmptyUpload::Emptied)
        expected[std::filesystem::path(sTarget).filename().string()] = "";

    mSend(mDirector(), c.items);

    EXPECT_EQ(mFolder_Bytes(), expected);
    if (c.sBox[0] == '\0')
        EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);
    else
        EXPECT_TRUE(mbError_Has(c.sBox)) << testing::PrintToString(fake.errors);
    // Memory: the open group is changed only by its own session's upload, and not by one that
    // carries no athlete.
    EXPECT_EQ(mLines_of(gCURRENT), current);
    EXPECT_EQ(mLines_of(gSESSION_B), companion);
    EXPECT_EQ(giAthlete_Count, iCount);
}

// The two Started cases differ in their outcome. A main group with results is merged by lot, and
// merging no rows changes nothing, so it is Kept. A companion group is replaced even when the main
// group has results, so it is Emptied. An unreadable row turns an emptying upload into a refused
// one, so "no athletes" and "no athlete could be read" must stay apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyUploads,
    ::testing::Values(
        EmptyUpload{
            "NewSessionMain", EmptyUpload::Nothing, {"[SNW]3:A", "[ASC]"}, "_D", EmptyUpload::Emptied, ""},
        EmptyUpload{"NotStartedMain",
                    EmptyUpload::Not_Started,
                    {"[SNW]3:A", "[ASC]"},
                    "_D",
                    EmptyUpload::Emptied,
                    ""},
        EmptyUpload{"StartedMain", EmptyUpload::Started, {"[SNW]3:A", "[ASC]"}, "_D", EmptyUpload::Kept, ""},
        EmptyUpload{"OpenMain", EmptyUpload::Open, {"[SNW]3:RED", "[ASC]"}, "_D", EmptyUpload::Kept, ""},
        EmptyUpload{"NotStartedCompanion",
                    EmptyUpload::Not_Started,
                    {"[BSN]3:A", "[BSC]"},
                    "_B",
                    EmptyUpload::Emptied,
                    ""},
        EmptyUpload{
            "StartedCompanion", EmptyUpload::Started, {"[BSN]3:A", "[BSC]"}, "_B", EmptyUpload::Emptied, ""},
        EmptyUpload{"OnlyUnreadableRows",
                    EmptyUpload::Not_Started,
                    {"[SNW]3:A", "[AIN]garbage", "[ASC]"},
                    "_D",
                    EmptyUpload::Kept,
                    "1 athlete rows of the upload were refused"},
        EmptyUpload{"RosterOfSessionZero",
                    EmptyUpload::Nothing,
                    {"[DRN]0:B", "[DRC]"},
                    "_J",
                    EmptyUpload::Kept,
                    "The duty roster names no session"}),
    [](const ::testing::TestParamInfo<EmptyUpload>& info) { return std::string(info.param.sName); });

// A session emptied by its upload is a session still to come: left out of the list, fetched
// without athletes, and opened with none.
TEST_F(DirectorLink, AnEmptiedSessionIsUnlistedFetchedEmptyAndOpensWithNone) {
    mStore(3, "A", "_D", {mAthlete(3, "A", 21, "Alpha")});
    mStore(4, "B", "_D", {mAthlete(4, "B", 21, "Other")});
    FakeStation& dir = mDirector();
    mSync();
    mSend(dir, {"[SNW]3:A", "[ASC]"});
    mSync();
    // Session 3:A still has its file, now without athletes, and is left out; 4:B shows that the
    // list itself was sent.
    EXPECT_EQ(dir.mBetween_Markers(), (std::vector<std::string>{"[SRS]", "[SST]4:B:False:False:True"}));
    mSend(dir, {"[SND]3:A"});
    mSync();
    // A header followed at once by the close tells the Director that the session exists and is
    // empty. Compare the fetch of a session without a file, where the close is missing.
    EXPECT_EQ(dir.mBetween_Markers(), (std::vector<std::string>{"[SNW]3:A", "[ASC]"}));
    ASSERT_TRUE(gRead_Session(3, "A"));
    EXPECT_EQ(giAthlete_Count, 0);
    // mFamilies passes over rows without a display name, so blank places that gCURRENT may hold do
    // not count as athletes.
    EXPECT_EQ(mFamilies(gCURRENT), std::vector<std::string>{});
    EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);
}

TEST_F(DirectorLink, UploadCutOffByTheDirectorLeavingIsDroppedAndTheNextUploadStandsAlone) {
    mStore(3, "A", "_D",
           {mAthlete(3, "A", 21, "Old1"), mAthlete(3, "A", 22, "Old2"), mAthlete(3, "A", 23, "Old3")});
    const std::string sBefore = mBytes(mPath(3, "A", "_D"));
    FakeStation& first = mDirector(5);
    mSend(first, {"[SNW]3:A", "[AIN]" + mLine(mAthlete(3, "A", 21, "Half"))});
    // Adds an unfinished officials upload and an unfinished roster to the unfinished athletes, so
    // that the loss of the connection has three transfers to drop.
    mSend(first, {"[TSN]", "[TON]17:M:I:R:f:Smith:Anna:GBR:1", "[DRN]3:A", "[DUN]17:3:A:Referee 1:0:1:R1"});
    EXPECT_EQ(mBytes(mPath(3, "A", "_D")), sBefore) << "a partial upload writes nothing";
    first.sock.disconnectFromHost();
    // The master learns of the lost connection through its own events. The state below may be read
    // once it has marked the Director as gone, not right after the call that closes the socket.
    ASSERT_TRUE(gbWait_Until([] { return !gbDIR_Connected; }));
    EXPECT_EQ(giPending_Session_Number, 0);
    EXPECT_EQ(gPENDING.size(), 1u);
    // The size cannot tell a cleared list from one that still holds the single row "Half", since
    // both are 1. Session number 0 shows that the row left is the blank one.
    EXPECT_EQ(gPENDING[0].iSession, 0);

    EXPECT_EQ(gDuty_Roster_Received.size(), 1u) << "nor does its roster";
    EXPECT_FALSE(gbOfficials_Upload_Begun) << "nor its officials";
    EXPECT_EQ(gTechnical_Officials_Received.size(), 1u);

    FakeStation& second = mDirector(6);
    // The new upload names another session than the one cut off. Were 3:A still held, the header
    // 4:B would be ignored and its row dropped as foreign.
    mSend(second, {"[SNW]4:B", "[AIN]" + mLine(mAthlete(4, "B", 31, "Bee")), "[ASC]", "[BSN]4:B", "[BSC]"});
    EXPECT_EQ(mBytes(mPath(3, "A", "_D")), sBefore);
    EXPECT_EQ(mFamilies(mGroup_File(mPath(4, "B", "_D"))), (std::vector<std::string>{"Bee"}));
    EXPECT_FALSE(std::filesystem::exists(mPath(3, "A", "_J")));
    EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);
}

TEST_F(DirectorLink, HeadersThatCannotNameASessionFileAreRefused) {
    // The platform becomes part of a file name, so either kind of slash is refused, and with it
    // any step out of the data folder. The 41-character platform is refused too, as are a negative
    // number and 70000, which lies beyond the int16_t range of a session number.
    const std::vector<std::string> bad = {"3:../evil", "3:a/b",  "3:a\\b", "3:" + std::string(41, 'x'),
                                          "-2:A",      "70000:A"};
    FakeStation& dir = mDirector();
    const std::vector<std::string> before = mFolder_Names();
    for (const std::string& sHeader : bad) {
        fake.clear();
        mSend(dir, {"[SNW]" + sHeader});
        EXPECT_EQ(giPending_Session_Number, 0) << sHeader;
        EXPECT_EQ(fake.errors.size(), 1u) << sHeader;
        // The rest of such an upload arrives with no header held: its row has no session to belong
        // to and its closes have nothing to store. The unchanged folder listing after the loop
        // proves it for all the headers.
        mSend(dir, {"[AIN]" + mLine(mAthlete(3, "A", 21, "X")), "[ASC]", "[BSN]" + sHeader, "[BSC]"});
    }
    EXPECT_EQ(mFolder_Names(), before);

    // Number 0 holds no header: it keeps the platform and leaves the header free.
    fake.clear();
    mSend(dir, {"[SNW]0:Z"});
    EXPECT_EQ(giPending_Session_Number, 0);
    EXPECT_EQ(gsPending_Session_Platform, "Z");
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(DirectorLink, NotStartedStoredSessionIsReplacedWhole) {
    mStore(3, "A", "_D",
           {mAthlete(3, "A", 21, "Alpha"), mAthlete(3, "A", 22, "Bravo"), mAthlete(3, "A", 23, "Charlie")});
    FakeStation& dir = mDirector();
    AthleteRecord renamed = mAthlete(3, "A", 21, "Alpha2");
    // The stored opener is 100. Finding 90 in the file afterwards shows a replacement; in a merge,
    // as in the next test, the stored declaration would stay. Bravo and Charlie are not in the
    // upload and so are gone.
    renamed.sngSN1_Declaration = 90;
    mSend(dir,
          {"[SNW]3:A", "[AIN]" + mLine(renamed), "[AIN]" + mLine(mAthlete(3, "A", 24, "Delta")), "[ASC]"});
    const std::vector<AthleteRecord> stored = mGroup_File(mPath(3, "A", "_D"));
    EXPECT_EQ(mFamilies(stored), (std::vector<std::string>{"Alpha2", "Delta"}));
    EXPECT_EQ(stored[0].sngSN1_Declaration, 90);
    mExpect_No_Temporary_Files();
}

TEST_F(DirectorLink, StartedStoredSessionKeepsResultsTakesNewIdentityAndAddsNewLots) {
    AthleteRecord lifted = mAthlete(3, "A", 21, "Alpha");
    // This result makes the session a started one, so the close merges by lot. Lot 21 is on both
    // sides and takes the new identity, lot 22 is just in the file and stays, and lot 25 is just
    // in the upload and is added, which gives Alpha2, Bravo, Echo.
    lifted.sngSN_Result_1 = 100;
    lifted.sngSN2_Automatic = 101;
    mStore(3, "A", "_D", {lifted, mAthlete(3, "A", 22, "Bravo")});
    FakeStation& dir = mDirector();
    AthleteRecord renamed = mAthlete(3, "A", 21, "Alpha2");
    renamed.sNation = "NOR";
    renamed.sTeam = "Oslo";
    renamed.sGroup = "B";
    renamed.iBirth_Year = 1999;
    renamed.sngEntry_Total = 250;
    renamed.sngSN1_Declaration = 80; // not an identity field: the stored one stays
    mSend(dir,
          {"[SNW]3:A", "[AIN]" + mLine(renamed), "[AIN]" + mLine(mAthlete(3, "A", 25, "Echo")), "[ASC]"});

    const std::vector<AthleteRecord> stored = mGroup_File(mPath(3, "A", "_D"));
    EXPECT_EQ(mFamilies(stored), (std::vector<std::string>{"Alpha2", "Bravo", "Echo"}));
    const AthleteRecord* a = mBy_Lot(stored, 21);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->sngSN_Result_1, 100);
    EXPECT_EQ(a->sngSN2_Automatic, 101);
    EXPECT_EQ(a->sngSN1_Declaration, 100);
    EXPECT_EQ(a->sNation, "NOR");
    EXPECT_EQ(a->sTeam, "Oslo");
    EXPECT_EQ(a->sGroup, "B");
    EXPECT_EQ(a->iBirth_Year, 1999);
    EXPECT_EQ(a->sngEntry_Total, 250);
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(DirectorLink, OpenSessionUploadIsMergedReSortedWrittenAndSentToEveryStationButTheDirector) {
    mOpen_Red_Session();
    FakeStation& board = mIdentify(1, "SBR");
    FakeStation& dir = mDirector();
    mSync();
    // The uploaded opener of 300 must not be taken. With it, lot 22 would sort behind Charlie's
    // 110, so both the order and the declaration checked below would give it away.
    AthleteRecord renamed = mAthlete(3, "RED", 22, "Bravissimo", 300);
    renamed.sNation = "NOR";
    AthleteRecord newcomer = mAthlete(3, "RED", 24, "Delta", 95);
    mSend(dir, {"[SNW]3:RED", "[AIN]" + mLine(renamed), "[AIN]" + mLine(newcomer), "[ASC]"});
    mSync();

    EXPECT_EQ(giAthlete_Count, 4);
    // The openers after the merge are 95, 100, 105 and 110, for lots 24, 21, 22 and 23. This order
    // is expected in memory and in both files, which shows that the sort comes before the writes.
    EXPECT_EQ(gCURRENT[0].iLot, 24) << "the newcomer's lighter opener puts him first";
    // The sort has moved the rows, so the athlete is found again by start number: the fixture
    // gives lot 22 the number 22 - 20 = 2.
    const int16_t iRow = giCurrent_Row_Number(2);
    EXPECT_EQ(gCURRENT[iRow].sFamily_Name, "Bravissimo");
    EXPECT_EQ(gCURRENT[iRow].sNation, "NOR");
    EXPECT_EQ(gCURRENT[iRow].sngSN1_Declaration, 105) << "the declaration is the master's";
    EXPECT_EQ(mFamilies(mGroup_File(mPath(3, "RED", "_D"))),
              (std::vector<std::string>{"Delta", "Alpha", "Bravissimo", "Charlie"}));
    EXPECT_EQ(mFamilies(mGroup_File(gsData_Folder + "/CURRENT_D.txt")),
              (std::vector<std::string>{"Delta", "Alpha", "Bravissimo", "Charlie"}));
    EXPECT_TRUE(mbHas(fake.calls, "gCopy_Current_to_Display(-1,False)"))
        << testing::PrintToString(fake.calls);

    const std::vector<std::string> seen = board.mBetween_Markers();
    // The board gets the complete session, all four athletes, and not just the two rows that were
    // uploaded. The Director, who sent them, gets the session list alone.
    EXPECT_EQ(board.mTags(seen),
              (std::vector<std::string>{"[SNW]", "[AIN]", "[AIN]", "[AIN]", "[AIN]", "[ASC]"}));
    EXPECT_EQ(seen[0], "[SNW]3:RED");
    const std::vector<std::string> told = dir.mBetween_Markers();
    EXPECT_EQ(dir.mTags(told), (std::vector<std::string>{"[SRS]", "[SST]"}));
    EXPECT_EQ(told[1], "[SST]3:RED:True:False:True");
    EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);
}

// A row without a display name for a lot the open group holds would blank that athlete's name,
// and the files, which keep only named rows, would lose him with his results.
TEST_F(DirectorLink, AnUploadRowWithoutADisplayNameNeverDropsTheAthleteOfItsLot) {
    mOpen_Red_Session();
    FakeStation& dir = mDirector();
    mSync();
    const std::string sGroup = mBytes(mPath(3, "RED", "_D"));
    const std::string sCopy = mBytes(gsData_Folder + "/CURRENT_D.txt");
    AthleteRecord nameless = mAthlete(3, "RED", 22, "Bravo", 300);
    nameless.sDisplay_Name.clear();
    // The readable row of lot 21 shares the upload with the nameless one. The group is taken whole
    // or not at all, so "Alphonse" must not reach the files either, and both must stay byte for
    // byte as they were.
    mSend(dir, {"[SNW]3:RED", "[AIN]" + mLine(mAthlete(3, "RED", 21, "Alphonse")), "[AIN]" + mLine(nameless),
                "[ASC]"});
    mSync();

    EXPECT_EQ(giAthlete_Count, 3);
    const int16_t iRow = giCurrent_Row_Number(2);
    EXPECT_EQ(gCURRENT[iRow].iLot, 22);
    EXPECT_FALSE(gCURRENT[iRow].sDisplay_Name.empty());
    EXPECT_EQ(mBytes(mPath(3, "RED", "_D")), sGroup);
    EXPECT_EQ(mBytes(gsData_Folder + "/CURRENT_D.txt"), sCopy);
    EXPECT_TRUE(mbError_Has("1 athlete rows of the upload were refused"))
        << testing::PrintToString(fake.errors);
}

TEST_F(DirectorLink, CompanionGroupOfTheOpenSessionHoldsExactlyTheUpload) {
    mOpen_Red_Session();
    mStore(3, "RED", "_B", {mAthlete(3, "RED", 40, "OldB")});
    FakeStation& board = mIdentify(1, "SBR");
    FakeStation& dir = mDirector();
    mSync();
    mSend(dir, {"[BSN]3:RED", "[BAI]" + mLine(mAthlete(3, "RED", 31, "Bee1")),
                "[BAI]" + mLine(mAthlete(3, "RED", 32, "Bee2")), "[BSC]"});
    mSync();
    // OldB is gone: a companion group is replaced even for the open session, where the main group
    // would be merged.
    EXPECT_EQ(mFamilies(gSESSION_B), (std::vector<std::string>{"Bee1", "Bee2"}));
    EXPECT_TRUE(gbB_Session_Present);
    EXPECT_EQ(mFamilies(mGroup_File(mPath(3, "RED", "_B"))), (std::vector<std::string>{"Bee1", "Bee2"}));
    EXPECT_EQ(giPending_Session_Number, 0);
    const std::vector<std::string> seen = board.mBetween_Markers();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "[ASC]"), 1);
    // Three athletes of the main group and two of the companion group make five, sent within one
    // session, hence the single "[ASC]" counted above.
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const std::string& s) { return s.rfind("[AIN]", 0) == 0; }),
              5)
        << "both groups of the session";
    EXPECT_EQ(giAthlete_Count, 3) << "the platform's group is unchanged";

    // A companion upload without athletes leaves the session without companion group.
    mSend(dir, {"[BSN]3:RED", "[BSC]"});
    EXPECT_EQ(mFamilies(gSESSION_B), std::vector<std::string>{});
    EXPECT_EQ(mBytes(mPath(3, "RED", "_B")), "");
}

// An upload to the open session writes the working copy and a group file. A kill as any of those
// writes begins leaves the files as they are at that instant: the next start resumes the session
// from them without a box, with every athlete either file holds.
TEST_F(DirectorLink, AKillAsAnyWriteOfAnUploadBeginsLeavesFilesThatResumeWithEveryAthlete) {
    FakeStation& dir = mDirector();
    const struct {
        const char* sName;
        std::vector<std::string> items;
    } cases[] = {
        {"a newcomer in the group",
         {"[SNW]3:RED", "[AIN]" + mLine(mAthlete(3, "RED", 24, "Delta", 95)), "[ASC]"}},
        {"a companion group", {"[BSN]3:RED", "[BAI]" + mLine(mAthlete(3, "RED", 31, "Bee1")), "[BSC]"}},
    };
    const std::vector<std::string> names = {"CURRENT_D.txt", "SESS03RED_D.txt", "SESS03RED_B.txt"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sName);
        // Each case must start without a companion file, which the case before may have left. The
        // main group needs no such step, as opening the session below stores it again.
        std::filesystem::remove(mPath(3, "RED", "_B"));
        mOpen_Red_Session();
        std::vector<std::map<std::string, std::string>> at_write; // the files as each write begins
        // The watcher is called as a write begins, so each snapshot holds the results of the
        // writes before it and nothing of its own. A file that does not exist yet gets no entry,
        // which is how the replay below knows to leave it out.
        gSet_Text_File_Write_Watcher([&](const std::string&) {
            std::map<std::string, std::string>& files = at_write.emplace_back();
            for (const std::string& sName : names)
                if (std::filesystem::exists(folder / sName))
                    files[sName] = mBytes((folder / sName).string());
        });
        mSend(dir, c.items);
        gSet_Text_File_Write_Watcher({});
        // One write for the working copy and one for the group file. A third would be a further
        // moment for a kill that has to be replayed as well.
        ASSERT_EQ(at_write.size(), 2u);

        for (std::size_t i = 0; i < at_write.size(); ++i) {
            SCOPED_TRACE("killed as write " + std::to_string(i + 1) + " began");
            // Collects the lots that either main file holds at that instant. The companion file is
            // left out, because its athletes do not belong to gCURRENT, with which the set is
            // compared.
            std::set<int16_t> held;
            for (const std::string& sName : names) {
                // Removed before it is written back, so that a file missing from the snapshot is
                // also missing at the restart and does not survive from a later state.
                std::filesystem::remove(folder / sName);
                if (!at_write[i].count(sName))
                    continue;
                mWrite_Bytes((folder / sName).string(), at_write[i][sName]);
                if (sName != "SESS03RED_B.txt")
                    for (const AthleteRecord& a : mGroup_File((folder / sName).string()))
                        held.insert(a.iLot);
            }
            // Clears the session from memory. Without this, gRead_Current could seem to resume
            // athletes who were just left over from the upload.
            gInitialize_Session();
            fake.clear();
            ASSERT_TRUE(gRead_Current());
            EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);
            std::set<int16_t> resumed;
            for (const AthleteRecord& a : gCURRENT)
                if (!a.sDisplay_Name.empty())
                    resumed.insert(a.iLot);
            // For the newcomer, the first snapshot has lots 21 to 23 in both files. In the second,
            // the working copy already has lot 24 and the group file does not, and the resumed
            // session must hold all four.
            EXPECT_EQ(resumed, held);
        }
    }
}

// An upload to the open session changes the group in memory: the working copy and the group file
// the upload fills are named not saved from then on, before any station is sent the session, while
// the working copy is written, and until each is renamed.
TEST_F(DirectorLink, AnUploadToTheOpenSessionNamesItsFilesFromTheChangeUntilEachIsSaved) {
    FakeStation& board = mIdentify(1, "SBR");
    FakeStation& dir = mDirector();
    // What the master has sent the board and the board has not read yet, read without taking it.
    auto msBoard_Holds_Session = [&board] {
        std::string s(1 << 16, '\0');
        const ssize_t n = ::recv(static_cast<int>(board.sock.socketDescriptor()), s.data(), s.size(),
                                 MSG_PEEK | MSG_DONTWAIT);
        // With MSG_DONTWAIT, recv gives -1 when nothing is waiting, and it gives 0 on a closed
        // connection. Both become an empty text here and so read as "not sent".
        s.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return s.find("[SNW]3:RED") != std::string::npos ? std::string("sent") : std::string("not sent");
    };
    const struct {
        const char* sName;
        std::vector<std::string> items;
        std::string sGroup;
    } cases[] = {
        {"the group",
         {"[SNW]3:RED", "[AIN]" + mLine(mAthlete(3, "RED", 24, "Delta", 95)), "[ASC]"},
         "SESS03RED_D.txt"},
        {"the companion group",
         {"[BSN]3:RED", "[BAI]" + mLine(mAthlete(3, "RED", 31, "Bee1")), "[BSC]"},
         "SESS03RED_B.txt"},
    };
    // Kept so that the hook can be put back after each case; the replacement captures variables
    // that live for one round of the loop.
    const auto repaint = gServices.gCopy_Current_to_Display;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sName);
        mOpen_Red_Session();
        mSync();
        std::string sNamed;
        std::vector<std::string> seen; // what was named, and whether the board was sent the session
        // The hook is given the complete list of unsaved files each time. Just the change from
        // none to some is recorded as an event; later calls update sNamed, which the repaint and
        // write hooks then add to their own entries.
        gServices.gUnsaved_Files_Changed = [&](const std::vector<std::string>& sPaths) {
            const bool bFirst = sNamed.empty();
            sNamed.clear();
            for (const std::string& sPath : sPaths)
                sNamed += (sNamed.empty() ? "" : " ") + std::filesystem::path(sPath).filename().string();
            if (bFirst && !sNamed.empty())
                seen.push_back("named " + sNamed + ", the session " + msBoard_Holds_Session());
        };
        gServices.gCopy_Current_to_Display = [&](int16_t, bool) {
            seen.push_back("repaint: " + sNamed + ", the session " + msBoard_Holds_Session());
        };
        gSet_Text_File_Write_Watcher([&](const std::string& sPath) {
            seen.push_back("write " + std::filesystem::path(sPath).filename().string() + ": " + sNamed);
        });
        mSend(dir, c.items);
        // The hooks hold references to sNamed and seen, which end with this round, so they are
        // taken off before the loop goes on.
        gSet_Text_File_Write_Watcher({});
        gServices.gUnsaved_Files_Changed = nullptr;
        gServices.gCopy_Current_to_Display = repaint;

        const std::string sBoth = "CURRENT_D.txt " + c.sGroup;
        // The order protects the operator's view: the files are named before a station hears of
        // the change, and both are still named at the repaint and at the first write. By the
        // second write the working copy has been saved, so just the group file is left, and the
        // list ends empty.
        EXPECT_EQ(seen, (std::vector<std::string>{"named " + sBoth + ", the session not sent",
                                                  "repaint: " + sBoth + ", the session sent",
                                                  "write CURRENT_D.txt: " + sBoth,
                                                  "write " + c.sGroup + ": " + c.sGroup}));
        EXPECT_EQ(sNamed, "");
        EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);
    }
}

TEST_F(DirectorLink, AthletesBeyondTheFiftyStayInTheFilesAndOffThePlatformAfterAnUpload) {
    std::vector<AthleteRecord> rows;
    // Lots 101 to 152 are 52 athletes for 50 places, so two go to gGroup_Overflow. The upload
    // further down renames lot 152 as one of these and lot 101 as one on the platform, so the
    // merge has to search both lists.
    for (int16_t i = 0; i < 52; ++i)
        rows.push_back(mAthlete(3, "RED", static_cast<int16_t>(101 + i), "Name" + std::to_string(101 + i)));
    mStore(3, "RED", "_D", rows);
    ASSERT_TRUE(gRead_Session(3, "RED"));
    gTidy_and_Sort_CURRENT();
    ASSERT_EQ(giAthlete_Count, 50);
    ASSERT_EQ(gGroup_Overflow().size(), 2u);
    fake.clear();

    FakeStation& dir = mDirector();
    AthleteRecord extra = mAthlete(3, "RED", 152, "RenamedExtra");
    AthleteRecord on_platform = mAthlete(3, "RED", 101, "RenamedFirst");
    mSend(dir, {"[SNW]3:RED", "[AIN]" + mLine(extra), "[AIN]" + mLine(on_platform), "[ASC]"});

    EXPECT_EQ(giAthlete_Count, 50);
    EXPECT_EQ(giNamed_Athletes(gCURRENT), 50u);
    for (const std::string& sPath : {mPath(3, "RED", "_D"), gsData_Folder + "/CURRENT_D.txt"}) {
        const std::vector<AthleteRecord> stored = mGroup_File(sPath);
        EXPECT_EQ(mFamilies(stored).size(), 52u) << sPath;
        ASSERT_NE(mBy_Lot(stored, 152), nullptr) << sPath;
        EXPECT_EQ(mBy_Lot(stored, 152)->sFamily_Name, "RenamedExtra");
        ASSERT_NE(mBy_Lot(stored, 101), nullptr) << sPath;
        EXPECT_EQ(mBy_Lot(stored, 101)->sFamily_Name, "RenamedFirst");
    }
    EXPECT_TRUE(mbError_Has("platform takes 50"));

    // A later save of the open group keeps both extras once each.
    ASSERT_TRUE(gWrite_Session(3, "RED", false, false));
    // Still 52: a count of 50 would mean that the save lost the overflow, and 54 that it was added
    // a second time.
    EXPECT_EQ(mFamilies(mGroup_File(mPath(3, "RED", "_D"))).size(), 52u);
}

TEST_F(DirectorLink, SessionListOnRequestAndFromTheConsole) {
    FakeStation& dir = mDirector();
    mSync();
    mSend(dir, {"[RQ1]"});
    mSync();
    EXPECT_EQ(dir.mBetween_Markers(), std::vector<std::string>{"[SRS]"});

    AthleteRecord done = mAthlete(4, "B", 21, "Done");
    done.sngSN_Result_1 = 100;
    // A result in the third CJ field marks the session as done, also when it is negative, and the
    // list then shows it as False:True:False.
    done.sngCJ_Result_3 = -130;
    mStore(3, "A", "_D", {mAthlete(3, "A", 21, "Fresh")});
    mStore(4, "B", "_D", {done});
    // The request answers from the status table in memory. The two files just stored are not in it
    // until gReAccess_Session_Status_All reads the folder again, so the list is still empty here.
    mSend(dir, {"[RQ1]"});
    mSync();
    EXPECT_EQ(dir.mBetween_Markers(), std::vector<std::string>{"[SRS]"}) << "the table as it stands";

    gReAccess_Session_Status_All();
    ASSERT_TRUE(gServices.gTLY_Transmit_Session_Status);
    gServices.gTLY_Transmit_Session_Status();
    mSync();
    EXPECT_EQ(dir.mBetween_Markers(),
              (std::vector<std::string>{"[SRS]", "[SST]3:A:False:False:True", "[SST]4:B:False:True:False"}));
}

TEST_F(DirectorLink, StoredSessionIsFetchedOnTheDirectorsSlotOnly) {
    AthleteRecord nameless = mAthlete(3, "A", 23, "");
    // This athlete has a display name but no family name. The fetch leaves such a row out, so
    // three stored rows give two "[AIN]" items.
    nameless.sDisplay_Name = "Shown";
    mStore(3, "A", "_D", {mAthlete(3, "A", 21, "Alpha"), nameless, mAthlete(3, "A", 22, "Bravo")});
    FakeStation& board = mIdentify(1, "SBR");
    FakeStation& dir = mDirector();
    mSync();
    mSend(dir, {"[SND]3:A"});
    mSync();
    const std::vector<std::string> got = dir.mBetween_Markers();
    EXPECT_EQ(dir.mTags(got), (std::vector<std::string>{"[SNW]", "[AIN]", "[AIN]", "[ASC]"}));
    EXPECT_EQ(got[0], "[SNW]3:A");
    // A search that may start at position 0 alone is a test of how the text begins. It covers
    // session, platform, lot, start number, sex and the three names, and leaves the later fields
    // open.
    EXPECT_EQ(got[1].rfind("[AIN]3:A:21:1:m:Given:Alpha:Alpha Given:", 0), 0u) << got[1];
    EXPECT_EQ(got[2].rfind("[AIN]3:A:22:2:m:Given:Bravo:Bravo Given:", 0), 0u) << got[2];
    EXPECT_TRUE(board.mBetween_Markers().empty());
}

TEST_F(DirectorLink, FetchOfTheOpenSessionAMissingOneOrABadNameSendsNoSession) {
    mOpen_Red_Session();
    FakeStation& dir = mDirector();
    struct Case {
        std::string sPayload;
        std::vector<std::string> items;
        std::string sError; // a part of the error box's title and text; empty: no box
    };
    // The answers differ in how far a fetch gets. The open session, number 0 and an empty payload
    // end it silently. For 9:Z the header goes out before the file is found missing, so the
    // Director sees "[SNW]" without a close, and the box names error 53. A bad platform is refused
    // before anything is sent, with error 75.
    const Case cases[] = {
        {"3:RED", {}, ""},
        {"0:A", {}, ""},
        {"", {}, ""},
        {"9:Z", {"[SNW]9:Z"}, "'frmNet_TLY: mTransmit_Specified_Session'|Error number 53: File not found"},
        {"3:a/b", {}, "'frmNet_TLY: mTransmit_Specified_Session'|Error number 75: Session refused"},
    };
    for (const Case& c : cases) {
        fake.clear();
        mSync();
        mSend(dir, {"[SND]" + c.sPayload});
        mSync();
        EXPECT_EQ(dir.mBetween_Markers(), c.items) << c.sPayload;
        if (c.sError.empty())
            EXPECT_TRUE(fake.errors.empty()) << c.sPayload << testing::PrintToString(fake.errors);
        else
            EXPECT_TRUE(mbError_Has(c.sError)) << c.sPayload << testing::PrintToString(fake.errors);
    }
}

TEST_F(DirectorLink, DeletionRemovesOnlyTheNamedSessionsFilesAndListsTheRest) {
    for (const char* s : {"_D", "_B", "_J", "_T"})
        mStore(3, "A", s, {mAthlete(3, "A", 21, "Alpha")});
    mStore(4, "A", "_D", {mAthlete(4, "A", 21, "Other")});
    // Platform "AB" begins with the letter of platform "A". A deletion that matched file names by
    // their beginning would take this file too.
    mStore(3, "AB", "_D", {mAthlete(3, "AB", 21, "Longer")});
    mWrite_Bytes(gsData_Folder + "/notes.txt", "keep");
    FakeStation& dir = mDirector();
    mSync();
    mSend(dir, {"[DMP]3:A"});
    mSync();
    EXPECT_EQ(mFolder_Names(), (std::vector<std::string>{"SESS03AB_D.txt", "SESS04A_D.txt", "notes.txt"}));
    EXPECT_EQ(dir.mBetween_Markers(),
              (std::vector<std::string>{"[SRS]", "[SST]3:AB:False:False:True", "[SST]4:A:False:False:True"}));
    EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);
}

// While the data folder cannot be reached (its disk or share gone; the station's check says so and
// tells the operator why), nothing of the Director's reaches it or comes from it: an upload is not
// stored, a stored session not sent, a deletion not made, and no box of the link's own is added.
// Reached again, the same acts are done.
TEST_F(DirectorLink, NothingIsStoredSentOrDeletedWhileTheDataFolderCannotBeReached) {
    mStore(3, "A", "_D", {mAthlete(3, "A", 21, "Alpha")});
    bool bReachable = false;
    test::RoomSwap checked(&DataFolderRoom::bReachable, [&bReachable] { return bReachable; });
    FakeStation& dir = mDirector();
    const auto upload = [&] {
        mSend(dir, {"[SNW]5:A"});
        mSend(dir, mUpload("[AIN]", {mAthlete(5, "A", 21, "Uploaded")}));
        mSend(dir, {"[ASC]", "[BSN]5:A", "[BSC]"});
    };
    // Gives the tags alone, as the cases differ in whether a session is sent at all: nothing while
    // the folder is out, and header, one athlete and close when it is back.
    const auto fetch = [&] {
        mSync();
        mSend(dir, {"[SND]3:A"});
        mSync();
        return dir.mTags(dir.mBetween_Markers());
    };
    upload();
    EXPECT_FALSE(std::filesystem::exists(mPath(5, "A", "_D"))) << "the upload was stored";
    EXPECT_FALSE(std::filesystem::exists(mPath(5, "A", "_B"))) << "its companion group was stored";
    EXPECT_EQ(fetch(), std::vector<std::string>{}) << "the stored session was sent";
    mSend(dir, {"[DMP]3:A"});
    EXPECT_TRUE(std::filesystem::exists(mPath(3, "A", "_D"))) << "the session was deleted";
    EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);

    bReachable = true;
    EXPECT_EQ(fetch(), (std::vector<std::string>{"[SNW]", "[AIN]", "[ASC]"}));
    upload();
    EXPECT_EQ(mFamilies(mGroup_File(mPath(5, "A", "_D"))), std::vector<std::string>{"Uploaded"});
    mSend(dir, {"[DMP]3:A"});
    EXPECT_FALSE(std::filesystem::exists(mPath(3, "A", "_D")));
}

// An upload of a session not open while the data folder's disk is out, each item in an arrival of
// its own. Its fate is decided at its main group and carried to its companion group: the upload is
// told in one box, the station's, never as an error in a procedure, and its companion group is
// stored only beside a main group that was, also when the folder came back between the two.
TEST_F(DirectorLink, AnUploadWhileTheFolderIsOutIsToldOnceAndItsCompanionFollowsItsMainGroup) {
    struct Case {
        const char* sName;
        bool bMain;             // the upload carries a main group
        bool bOut_at_Main;      // the folder out from the header to "[ASC]"
        bool bOut_at_Companion; // the folder out from "[BSN]" to "[BSC]"
        bool bMain_Stored;
        bool bCompanion_Stored;
    };
    // The second case is the one that needs a memory of the main group: the folder is back when
    // the companion group arrives, and it still must not be stored. The fourth has no main group,
    // so the companion group meets the missing folder itself and raises the box.
    const Case cases[] = {
        {"out throughout", true, true, true, false, false},
        {"taken back between the two groups", true, true, false, false, false},
        {"out after the main group", true, false, true, true, false},
        {"a companion group alone", false, false, true, false, false},
        {"reached throughout", true, false, false, true, true},
    };
    FakeStation& dir = mDirector();
    FolderGone gone;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        gone.bGone = false;
        // Old groups are stored for both parts in each round, so that a group that was kept, with
        // the same bytes, can be told from one that was replaced.
        mStore(5, "A", "_D", {mAthlete(5, "A", 21, "Old")});
        mStore(5, "A", "_B", {mAthlete(5, "A", 31, "OldB")});
        const std::string sMain = mBytes(mPath(5, "A", "_D"));
        const std::string sCompanion = mBytes(mPath(5, "A", "_B"));
        fake.clear();

        gone.bGone = c.bOut_at_Main;
        if (c.bMain)
            for (const std::string& s :
                 std::vector<std::string>{"[SNW]5:A", "[AIN]" + mLine(mAthlete(5, "A", 21, "New")), "[ASC]"})
                mSend(dir, {s});
        gone.bGone = c.bOut_at_Companion;
        for (const std::string& s :
             std::vector<std::string>{"[BSN]5:A", "[BAI]" + mLine(mAthlete(5, "A", 31, "NewB")), "[BSC]"})
            mSend(dir, {s});
        gone.bGone = false;

        if (c.bMain_Stored)
            EXPECT_EQ(mFamilies(mGroup_File(mPath(5, "A", "_D"))), std::vector<std::string>{"New"});
        else
            EXPECT_EQ(mBytes(mPath(5, "A", "_D")), sMain);
        if (c.bCompanion_Stored)
            EXPECT_EQ(mFamilies(mGroup_File(mPath(5, "A", "_B"))), std::vector<std::string>{"NewB"});
        else
            EXPECT_EQ(mBytes(mPath(5, "A", "_B")), sCompanion);
        // A missing folder at the main group counts just when there is a main group to store. For
        // "taken back between the two groups" the first part is true, which gives one box; with
        // the folder out at both groups it is still one.
        const bool bOut = (c.bMain && c.bOut_at_Main) || c.bOut_at_Companion;
        EXPECT_EQ(mBox_Titles(),
                  bOut ? std::vector<std::string>{kData_Folder_Not_Read_Title} : std::vector<std::string>{})
            << testing::PrintToString(fake.errors);
        EXPECT_EQ(giPending_Session_Number, 0) << "the companion group ends the upload";
        mExpect_No_Temporary_Files();
    }
}

// A whole upload (main group, duty roster and companion group, the roster before or after the
// main group) while the data folder's disk is out, or pulled part-way: one box tells the upload,
// never an error in a procedure, and nothing of it is stored from the part that found the folder out
// on. An upload of the open session is kept in memory: one box names its files not saved.
TEST_F(DirectorLink, AWholeUploadWhileTheFolderIsOutIsToldInOneBox) {
    struct Case {
        const char* sName;
        bool bRoster_First;
        bool bOpen;            // the upload names the open session
        bool bOut_at_Main;     // the folder out while the main group comes
        bool bOut_from_Roster; // out from the roster on, to the end
        bool bMain_Stored;     // in its file
        const char* sBox;      // the one box's title; nullptr: none
    };
    const Case cases[] = {
        {"out throughout", false, false, true, true, false, kData_Folder_Not_Read_Title},
        {"out throughout, the roster first", true, false, true, true, false, kData_Folder_Not_Read_Title},
        {"pulled after the main group", false, false, false, true, true, kData_Folder_Not_Read_Title},
        {"reached throughout", false, false, false, false, true, nullptr},
        {"the open session, out throughout", false, true, true, true, false,
         "TallyMaster: session files not saved"},
    };
    const std::string sDuty = "19:5:A:Referee 1:0:1:R1";
    FakeStation& dir = mDirector();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        // The case with the open session leaves it in memory with unsaved files. Both are cleared,
        // so that no case inherits a session to merge into or a save still waiting.
        gForget_Pending_Saves();
        gInitialize_Session();
        std::error_code ec;
        for (const char* sSuffix : {"_D", "_B", "_J"})
            std::filesystem::remove(mPath(5, "A", sSuffix), ec);
        mStore(5, "A", "_D", {mAthlete(5, "A", 21, "Old")});
        mStore(5, "A", "_B", {mAthlete(5, "A", 31, "OldB")});
        mStore_Lines(mPath(5, "A", "_J"), {"17:5:A:Referee 1:0:1:R1"});
        // Opened while the folder is still reachable. The upload then goes into memory, where it
        // can be kept although no file can be written.
        if (c.bOpen) {
            ASSERT_TRUE(gRead_Session(5, "A"));
            gTidy_and_Sort_CURRENT();
        }
        std::map<std::string, std::string> before;
        for (const char* sSuffix : {"_D", "_B", "_J"})
            before[sSuffix] = mBytes(mPath(5, "A", sSuffix));
        // Made anew for each case and switched to reachable at once, so that it does not disturb
        // anything until one of the parts below sets it.
        FolderGone gone;
        gone.bGone = false;
        fake.clear();

        const auto main_group = [&] {
            gone.bGone = c.bOut_at_Main;
            for (const std::string& s :
                 std::vector<std::string>{"[SNW]5:A", "[AIN]" + mLine(mAthlete(5, "A", 21, "New")), "[ASC]"})
                mSend(dir, {s});
        };
        // Each part sets the folder's state as it starts, and nothing resets it afterwards. The
        // companion group therefore meets the state left by whichever part ran last.
        const auto roster = [&] {
            gone.bGone = c.bOut_from_Roster;
            for (const std::string& s : std::vector<std::string>{"[DRN]5:A", "[DUN]" + sDuty, "[DRC]"})
                mSend(dir, {s});
        };
        if (c.bRoster_First) {
            roster();
            main_group();
        } else {
            main_group();
            roster();
        }
        for (const std::string& s :
             std::vector<std::string>{"[BSN]5:A", "[BAI]" + mLine(mAthlete(5, "A", 31, "NewB")), "[BSC]"})
            mSend(dir, {s});
        gone.bGone = false;

        EXPECT_EQ(mBox_Titles(), c.sBox ? std::vector<std::string>{c.sBox} : std::vector<std::string>{})
            << testing::PrintToString(fake.errors);
        EXPECT_FALSE(mbError_Has("ERROR in procedure")) << testing::PrintToString(fake.errors);
        if (c.bMain_Stored)
            EXPECT_EQ(mFamilies(mGroup_File(mPath(5, "A", "_D"))), std::vector<std::string>{"New"});
        else
            EXPECT_EQ(mBytes(mPath(5, "A", "_D")), before["_D"]);
        // The case without a box is the one in which all three parts are stored. "Pulled after the
        // main group" stores the main group alone: the roster finds the folder out, and the
        // companion group follows.
        const bool bAll_Stored = c.sBox == nullptr;
        if (bAll_Stored) {
            EXPECT_EQ(mLines(mPath(5, "A", "_J")), std::vector<std::string>{sDuty});
            EXPECT_EQ(mFamilies(mGroup_File(mPath(5, "A", "_B"))), std::vector<std::string>{"NewB"});
        } else {
            EXPECT_EQ(mBytes(mPath(5, "A", "_J")), before["_J"]);
            EXPECT_EQ(mBytes(mPath(5, "A", "_B")), before["_B"]);
        }
        if (c.bOpen) {
            // The stored roster names official 17, the uploaded one 19. Finding 19 in memory shows
            // that the upload was taken although its file could not be written, and a save must be
            // pending for it.
            EXPECT_TRUE(mbHas(mTitles_in_Memory(), "Referee 1=19")) << "the open session's roster is kept";
            EXPECT_TRUE(gbSaves_Pending());
        }
        EXPECT_EQ(giPending_Session_Number, 0) << "the companion group ends the upload";
        mExpect_No_Temporary_Files();
    }
    gForget_Pending_Saves();
}

TEST_F(DirectorLink, DeletionRefusesTheOpenSessionBadNamesAndWhatIsNotAPlainFile) {
    mOpen_Red_Session();
    mStore(3, "RED", "_B", {mAthlete(3, "RED", 40, "B")});
    // The target of the link lies beside the data folder, under a name made from the folder's own,
    // so a deletion that followed the link would reach outside.
    const std::filesystem::path outside =
        folder.parent_path() / (folder.filename().string() + "_outside.txt");
    mWrite_Bytes(outside.string(), "precious");
    mStore(5, "A", "_D", {mAthlete(5, "A", 21, "Five")});
    std::filesystem::create_symlink(outside, mPath(5, "A", "_B"));
    std::filesystem::create_directory(mPath(5, "A", "_J"));
    FakeStation& dir = mDirector();

    mSend(dir, {"[DMP]3:RED"});
    EXPECT_TRUE(std::filesystem::exists(mPath(3, "RED", "_D")));
    EXPECT_TRUE(std::filesystem::exists(mPath(3, "RED", "_B")));
    EXPECT_TRUE(mbError_Has("is open on this master"));

    fake.clear();
    // A platform with a path in it and session number 0 are refused one by one, with a box for
    // each.
    mSend(dir, {"[DMP]3:../RED", "[DMP]0:A"});
    EXPECT_EQ(fake.errors.size(), 2u);

    fake.clear();
    // One request meets three kinds of entry: the plain file is removed, while the symbolic link
    // and the directory stay and raise a box each. A refusal for one suffix does not stop the
    // deletion of another.
    mSend(dir, {"[DMP]5:A"});
    EXPECT_FALSE(std::filesystem::exists(mPath(5, "A", "_D")));
    EXPECT_TRUE(std::filesystem::is_symlink(mPath(5, "A", "_B")));
    EXPECT_TRUE(std::filesystem::is_directory(mPath(5, "A", "_J")));
    EXPECT_EQ(mBytes(outside.string()), "precious");
    EXPECT_EQ(fake.errors.size(), 2u);
    // The file lies outside the data folder, so it is removed here by hand.
    std::filesystem::remove(outside);
}

TEST_F(DirectorLink, DemonstrationModeHearsNothingFromTheDirector) {
    mStore(3, "A", "_D", {mAthlete(3, "A", 21, "Alpha")});
    gbDemo_Mode = true;
    std::string sPayload = "3:A";
    // True means that the item has been dealt with, not that anything was done. In demonstration
    // mode it is swallowed, so that it does not pass on to the common receiver.
    EXPECT_TRUE(gbProcess_Item_from_DIR(0, "[SNW]", sPayload));
    EXPECT_EQ(giPending_Session_Number, 0);
    // Set again so that the second call does not depend on what the first left in the string.
    sPayload = "3:A";
    EXPECT_TRUE(gbProcess_Item_from_DIR(0, "[DMP]", sPayload));
    EXPECT_TRUE(std::filesystem::exists(mPath(3, "A", "_D")));
    gbDemo_Mode = false;
}

TEST_F(DirectorLink, ItemsOfOtherKindsGoToTheCommonReceiver) {
    std::string sPayload;
    // False hands the item back for the common receiver. "[CMP]" and "[SDT]" return true although
    // their rows have no handler: they are known items of the Director that ask for nothing.
    EXPECT_FALSE(gbProcess_Item_from_DIR(0, "[KAL]", sPayload));
    EXPECT_FALSE(gbProcess_Item_from_DIR(0, "", sPayload));
    EXPECT_TRUE(gbProcess_Item_from_DIR(0, "[CMP]", sPayload));
    EXPECT_TRUE(gbProcess_Item_from_DIR(0, "[SDT]", sPayload));
}

// The Director link's table, row by row: each tag from the Director reaches its handler (seen by
// what the handler does); the same item from a station without the Director's role, or from one
// that has not identified itself, does nothing.
class DirectorItemRows : public DirectorNet, public ::testing::WithParamInterface<std::string> {
protected:
    // The values are the indexes into st, so their order and count must match that array.
    enum Sender { Director, Board, Stranger };
    struct Case {
        std::string sTag;
        std::string sPayload;
        // Runs before each delivery and must bring the state to a point where effect gives false.
        // The same case is played for three senders in turn, so it may not count on a fresh
        // master.
        std::function<void()> setup;
        std::function<bool()> effect; // empty for a row that asks for nothing
    };

    FakeStation* st[3] = {};
    // How often the Director had received the expected item before the delivery. It is set in the
    // set-up and read by the effect, as a socket's history can be counted but not taken back.
    std::size_t nBaseline = 0;

    void SetUp() override {
        DirectorNet::SetUp();
        st[Director] = &mDirector();
        st[Board] = &mIdentify(6, "SBR");
        st[Stranger] = &mConnect(7);
        // With no session open, 3:RED is just a stored session: its upload goes to a file, and it
        // may be fetched and deleted. Cases that need it open set it themselves.
        giSession_Number = 0;
    }

    // How many of sItem the Director has received, once everything sent to it before has arrived.
    std::size_t mReceived_by_Director(const std::string& sItem) {
        FakeStation& dir = *st[Director];
        // The marker goes out last on the same connection. When its count rises, everything sent
        // earlier has arrived, so an unchanged count of sItem means "not sent" and not "not yet
        // here".
        const std::size_t nMarkers = mCount(dir, "[MRK]");
        gTLY_Transmit_to_CLIENT(mSlot_of(dir), "[MRK]");
        EXPECT_TRUE(gbWait_Until([&] { return mCount(dir, "[MRK]") > nMarkers; }));
        return mCount(dir, sItem);
    }
    // Builds a case for a row whose effect is an answer. The set-up stores what is to be fetched,
    // if anything, and then takes the baseline; the effect is a count above it.
    Case sent_to_director(const std::string& sTag, const std::string& sPayload, const std::string& sItem,
                          std::function<void()> setup = {}) {
        return {sTag, sPayload,
                [this, sItem, setup] {
                    if (setup)
                        setup();
                    nBaseline = mReceived_by_Director(sItem);
                },
                [this, sItem] { return mReceived_by_Director(sItem) > nBaseline; }};
    }
    static void header() {
        // A held header makes the link ignore the next one, so an earlier upload is dropped before
        // 3:RED is taken.
        gAbandon_Director_Upload();
        std::string s = "3:RED";
        mTake_Upload_Header(s);
    }
    static bool has_official(const std::vector<TechnicalOfficialRecord>& list) {
        return std::any_of(list.begin(), list.end(),
                           [](const TechnicalOfficialRecord& o) { return o.lUnique_ID == 501; });
    }

    std::vector<Case> cases() {
        const std::string sAlpha = mLine(mAthlete(3, "RED", 21, "Alpha"));
        const std::string sOfficial = "501:M1:I1:R1:F:Smith:Ann:GBR:1";
        const std::string sDuty = "77:3:RED:Referee 1:0:1:RF";
        const auto stored = [] { mStore(3, "RED", "_D", {mAthlete(3, "RED", 21, "Alpha")}); };
        return {
            sent_to_director("[RQ1]", "", "[SRS]"),
            {"[SNW]", "3:RED", [] { gAbandon_Director_Upload(); },
             [] { return giPending_Session_Number == 3; }},
            {"[BSN]", "3:RED", [] { gAbandon_Director_Upload(); },
             [] { return giPending_Session_Number == 3; }},
            {"[AIN]", sAlpha, header,
             [] { return mFamilies(gPENDING) == std::vector<std::string>{"Alpha"}; }},
            {"[ASC]", "",
             [sAlpha] {
                 // The close needs a held header and a collected row, but no file yet; the file is
                 // what the effect looks for.
                 header();
                 mAdd_Athlete_to_Pending(sAlpha, false);
             },
             [] { return std::filesystem::exists(mPath(3, "RED", "_D")); }},
            {"[BAI]", sAlpha, header,
             [] { return mFamilies(gPENDING_B) == std::vector<std::string>{"Alpha"}; }},
            {"[BSC]", "", header, [] { return giPending_Session_Number == 0; }},

            {"[TSN]", "", [] { gAbandon_Director_Officials_Upload(); },
             [] { return gbOfficials_Upload_Begun; }},
            {"[TON]", sOfficial,
             [] {
                 // With no officials upload begun, an official goes straight into the live list.
                 // That list is cut to one blank entry first, so that number 501 can have come
                 // from the item alone.
                 gAbandon_Director_Officials_Upload();
                 gTechnical_Officials = {TechnicalOfficialRecord{}};
             },
             [] { return has_official(gTechnical_Officials); }},
            {"[TSC]", "",
             [sOfficial] {
                 // Here the upload is begun and the official collected, but the live list must not
                 // show him yet. It takes "[TSC]" to move him there, which is what separates this
                 // case from the one above.
                 gAbandon_Director_Officials_Upload();
                 gTechnical_Officials = {TechnicalOfficialRecord{}};
                 mBegin_Officials_Upload();
                 mProcess_Technical_Official(sOfficial, false);
             },
             [] { return has_official(gTechnical_Officials); }},
            {"[TOU]", sOfficial,
             [] {
                 // Marks 3:RED as the open session for this update; the entry is then looked for
                 // in gOfficials_Update_Pending, not in the live list.
                 giSession_Number = 3;
                 gsSession_Platform = "RED";
                 gOfficials_Update_Pending = {TechnicalOfficialRecord{}};
             },
             [] { return has_official(gOfficials_Update_Pending); }},
            {"[DRN]", "3:RED", [] { gAbandon_Director_Upload(); }, [] { return gbDuty_Roster_Upload_Begun; }},
            {"[DUN]", sDuty,
             [] {
                 gAbandon_Director_Upload();
                 std::string s = "3:RED";
                 mBegin_Duty_Roster_Upload(s);
             },
             [] {
                 return std::any_of(gDuty_Roster_Received.begin(), gDuty_Roster_Received.end(),
                                    [](const DutyRecord& d) { return d.lOfficial_ID == 77; });
             }},
            {"[DRC]", "",
             [sDuty] {
                 gAbandon_Director_Upload();
                 std::string s = "3:RED";
                 mBegin_Duty_Roster_Upload(s);
                 mAdd_Duty_to_Received_Roster(sDuty);
             },
             [] { return std::filesystem::exists(mPath(3, "RED", "_J")); }},
            {"[DUU]", sDuty,
             [] {
                 giSession_Number = 3;
                 gsSession_Platform = "RED";
                 // The roster holds the same duty with official 0, so the update is seen as 77
                 // taking that place in the first entry, not as an added row.
                 gDuty_Roster = {DutyRecord{0, 3, "RED", "Referee 1", 0, 1, "RF"}};
             },
             [] { return gDuty_Roster[0].lOfficial_ID == 77; }},
            sent_to_director("[SND]", "3:RED", "[SNW]3:RED", stored),
            {"[DMP]", "3:RED", stored, [] { return !std::filesystem::exists(mPath(3, "RED", "_D")); }},
            {"[CMP]", "2026:Nationals", {}, {}},
            {"[SDT]", "5-Mar-2026", {}, {}},
        };
    }

    // The item from the given station after the case's set-up; whether the row's handler acted.
    bool acts(const Case& c, Sender from) {
        if (c.setup)
            c.setup();
        fake.clear();
        // Guards against a hollow success: if the effect showed before the delivery, a sender
        // whose item was ignored would look as if it had acted.
        EXPECT_FALSE(c.effect()) << c.sTag << ": the set-up already shows the effect";
        mDeliver(*st[from], c.sTag + c.sPayload);
        const bool bActed = c.effect();
        // An item that is not acted on must also be silent, so that a station without the role
        // cannot raise boxes on the master.
        if (!bActed) {
            EXPECT_TRUE(fake.errors.empty()) << c.sTag << ": " << (fake.errors.empty() ? "" : fake.errors[0]);
        }
        return bActed;
    }
};

TEST_P(DirectorItemRows, ActsOnlyFromTheDirector) {
    const DispatchRow<DirectorItemHandler>* row = gpFind_Row(gDirector_Item_Table(), GetParam());
    ASSERT_NE(row, nullptr);
    const std::vector<Case> all = cases();
    // The case is found by its tag, so a row added to the table without a case fails here and does
    // not go untested.
    const auto c = std::find_if(all.begin(), all.end(), [&](const Case& k) { return k.sTag == row->sTag; });
    ASSERT_NE(c, all.end()) << "no case for the row " << row->sTag;
    EXPECT_FALSE(row->bBefore_Identification);
    EXPECT_TRUE(row->tasks.bNames(kTask_DIR));
    // Rows without a handler, "[CMP]" and "[SDT]", end here. Their case must have no effect
    // either, so giving such a row a handler calls for a real case.
    if (!row->pHandler) {
        EXPECT_FALSE(c->effect) << "the row asks for nothing";
        return;
    }
    ASSERT_TRUE(c->effect);
    // The Director comes last because his delivery changes the state. The file stored by "[ASC]",
    // for example, would still be there at the next set-up and show the effect too early.
    EXPECT_FALSE(acts(*c, Board)) << row->sTag << " taken from a station without the Director's role";
    EXPECT_FALSE(acts(*c, Stranger)) << row->sTag << " taken from a station that has not identified itself";
    EXPECT_TRUE(acts(*c, Director)) << row->sTag;
}

// Reads the tags from the table under test, so a new row gets its own test without a second list
// to keep.
std::vector<std::string> mDirector_Tags() {
    std::vector<std::string> tags;
    for (const auto& row : gDirector_Item_Table())
        tags.emplace_back(row.sTag);
    return tags;
}

INSTANTIATE_TEST_SUITE_P(EveryRow, DirectorItemRows, ::testing::ValuesIn(mDirector_Tags()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Turns "[SNW]" into "SNW", as a test name may not contain brackets.
                             return info.param.substr(1, 3);
                         });

TEST(DirectorItemTable, EachTagHasOneRow) {
    std::set<std::string> seen;
    for (const auto& row : gDirector_Item_Table()) {
        // Five characters are the two brackets and the three letters between them. The suffix
        // above cuts the tag on this assumption.
        EXPECT_EQ(row.sTag.size(), 5u) << row.sTag;
        // The insertion reports false for a tag already in the set, which names the duplicate at
        // the row where it occurs.
        EXPECT_TRUE(seen.insert(std::string(row.sTag)).second) << row.sTag << " has two rows";
    }
}

} // namespace
} // namespace ty
