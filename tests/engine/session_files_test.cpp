/*
 * Checks how a session's files are read, written, closed and resumed, using real files in a test
 * data folder. A test puts bytes on disk, calls a reader or writer, and then compares three
 * things: the global arrays and counters of the open session, the exact bytes of the files, and
 * the messages collected in services.errors. The fixtures build on each other: SessionFiles
 * supplies a complete session 5 on RED, SessionNotOpened starts with it open, and
 * DamagedWorkingCopy starts with it saved and the memory reset. Since the globals are shared,
 * tests that loop over cases reset them, the files and the messages between rows.
 */
#include "engine/session_files.h"

#include <csignal>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data_folder_fixture.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/officials_roster.h"
#include "engine/session_status.h"
#include "engine/text_files.h"
#include "support/other_file_kinds.h"

namespace ty {
namespace {

namespace fs = std::filesystem;
using test::gPut;

using test::gAthlete;
using test::gCRLF;
using test::gLine;
using test::gSlurp;

// Start numbers run from 1 to iCount, so the row at index i carries start number i + 1. Many
// expectations rest on this, for example that gCURRENT[49] of a large group is start number 50.
std::vector<AthleteRecord> mGroup(int16_t iSession, const std::string& sPlatform, int iCount) {
    std::vector<AthleteRecord> v;
    for (int i = 1; i <= iCount; ++i)
        v.push_back(gAthlete(iSession, sPlatform, static_cast<int16_t>(i)));
    return v;
}

// The lines come without line ends. gCRLF adds CR LF after each of them, so a test can also join
// them by hand to get other line ends or none.
std::vector<std::string> mLines(const std::vector<AthleteRecord>& athletes) {
    std::vector<std::string> v;
    for (const AthleteRecord& a : athletes)
        v.push_back(gLine(a));
    return v;
}

// The default session is the one putSession5 stores. Tests pass another number when a row must be
// recognisable as belonging to a different session, and an empty title when the row is one the
// writer has to skip.
DutyRecord mDuty(const std::string& sTitle, int16_t iOrder, int16_t iSession = 5) {
    DutyRecord d;
    d.iSession = iSession;
    d.sPlatform = "RED";
    d.sTitle = sTitle;
    d.iIntro_Order = iOrder;
    d.sDuty_Code = "JR";
    return d;
}

// Only the identifier and the family name vary. An empty family name makes a row that the
// officials writer leaves out of the file.
TechnicalOfficialRecord mOfficial(int32_t lID, const std::string& sFamily) {
    TechnicalOfficialRecord o;
    o.lUnique_ID = lID;
    o.sFamily_Name = sFamily;
    o.sGiven_Name = "Ann";
    o.sNation = "GER";
    return o;
}

// Base fixture for the file tests. It adds one ready-made session to the data folder; nothing is
// stored until a test calls putSession5, so a test can also start from an empty folder and put
// down just the files it needs.
class SessionFiles : public test::DataFolderTest {
protected:
    // A stored session 5 on RED with a companion group, a roster, both queues and the officials.
    void putSession5() {
        putAthletes("SESS05RED_D.txt", mGroup(5, "RED", 3));
        // Companion start numbers begin at 11, clear of the 1 to 3 in the main group, so a row in
        // the combined list shows which file it came from.
        putAthletes("SESS05RED_B.txt", {gAthlete(5, "RED", 11), gAthlete(5, "RED", 12)});
        gPut(file("SESS05RED_J.txt"),
             gCRLF({gsDuty_to_String(mDuty("Jury President", 1)), gsDuty_to_String(mDuty("Referee 1", 2))}));
        gPut(file("SESS05RED_U.txt"), gCRLF({gsDuty_to_String(mDuty("Referee 1", 2))}));
        // The queued official has the same identifier, 40, as ADLER in the officials file but
        // another name. A reader that mixed up the two files would therefore show the wrong name
        // in the expectations.
        gPut(file("SESS05RED_T.txt"), gCRLF({gsOfficial_to_String(mOfficial(40, "QUEUED"))}));
        gPut(file("Technical_Officials.txt"), gCRLF({gsOfficial_to_String(mOfficial(40, "ADLER")),
                                                     gsOfficial_to_String(mOfficial(41, "BRANDT"))}));
    }
};

TEST_F(SessionFiles, OpensAStoredSessionWithEveryFileOfIt) {
    putSession5();
    ASSERT_TRUE(gRead_Session(5, "RED"));
    EXPECT_EQ(giSession_Number, 5);
    EXPECT_EQ(gsSession_Platform, "RED");
    EXPECT_EQ(giAthlete_Count, 3);
    ASSERT_EQ(gCURRENT.size(), 3u);
    EXPECT_EQ(gCURRENT[2].sFamily_Name, "FAMILY3");
    EXPECT_EQ(gCURRENT[0].iAthlete_Count, 3);
    EXPECT_TRUE(gbB_Session_Present);
    EXPECT_EQ(gSESSION_B.size(), 2u);
    // Three athletes, two companions and one closing empty row make 6. The companion group follows
    // the main group directly, so index 3 is start number 11 and index 5 is the blank row.
    ASSERT_EQ(gCOMBINED.size(), 6u);
    EXPECT_EQ(gCOMBINED[3].iStart_Number, 11);
    EXPECT_TRUE(gCOMBINED[5].sFamily_Name.empty());
    ASSERT_EQ(gDuty_Roster.size(), 2u);
    EXPECT_EQ(gDuty_Roster[1].sTitle, "Referee 1");
    EXPECT_EQ(gDuty_Update_Pending.size(), 1u);
    EXPECT_EQ(gTechnical_Officials[1].sFamily_Name, "BRANDT");
    EXPECT_EQ(gOfficials_Update_Pending[0].sFamily_Name, "QUEUED");
    // Queued changes saved before a restart drain without waiting for the next change.
    EXPECT_TRUE(gbDuty_Update_Pending);
    EXPECT_TRUE(gbOfficials_Update_Pending);
    EXPECT_TRUE(services.errors.empty());
}

TEST_F(SessionFiles, ReadsLinesEndedByLFAloneAndSkipsEmptyLines) {
    std::vector<std::string> lines = mLines(mGroup(5, "RED", 2));
    // The text holds an empty line first, LF after each athlete, and an empty line ended by CR LF
    // between the two. Only the two athletes may become rows: an empty line taken as a row would
    // raise the count, and a reader that splits at CR LF alone would not separate them properly.
    gPut(file("SESS05RED_D.txt"), "\n" + lines[0] + "\n\r\n" + lines[1] + "\n");
    ASSERT_TRUE(gRead_Session(5, "RED"));
    EXPECT_EQ(giAthlete_Count, 2);
    EXPECT_EQ(gCURRENT[1].iStart_Number, 2);
}

TEST_F(SessionFiles, WritesCRLFLinesAndKeeps8BitBytes) {
    std::vector<AthleteRecord> group = mGroup(5, "RED", 2);
    group[0].sFamily_Name = "M\xDCLLER";
    // The bytes 0xDC, 0xF6 and 0x80 stand alone here, which is not valid UTF-8. Any conversion of
    // the text on its way to the disk would change them, and the byte-for-byte comparisons below
    // would fail.
    group[0].sDisplay_Name = "M\xDCLLER J\xF6rg \x80";
    AthleteRecord nameless = gAthlete(5, "RED", 9);
    nameless.sDisplay_Name.clear(); // a row without display name is never written
    group.push_back(nameless);
    gCURRENT = group;
    giSession_Number = 5;
    gsSession_Platform = "RED";
    ASSERT_TRUE(gWrite_Session(5, "RED", false, false));
    EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), gCRLF({gLine(group[0]), gLine(group[1])}));
    ASSERT_TRUE(gWrite_Current());
    EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), gCRLF({gLine(group[0]), gLine(group[1])}));
    EXPECT_NE(gSlurp(file("CURRENT_D.txt")).find("M\xDCLLER J\xF6rg \x80:"), std::string::npos);
}

TEST_F(SessionFiles, ALineWithoutDisplayNameIsReplacedOnlyWhenItIsTheFirst) {
    std::vector<std::string> lines = mLines(mGroup(5, "RED", 3));
    const std::string sShort = "5:RED:150:50:m:Given:SHORT"; // stops before the display name
    // Of these five lines four become rows. The short line at the start is replaced by lines[0],
    // the same short line in third place stays as a row of its own, lines[1] follows, and the
    // blanks give a row without names. A line of blanks is thus not the same as an empty line,
    // which is skipped.
    gPut(file("SESS05RED_D.txt"), gCRLF({sShort, lines[0], sShort, lines[1], "   "}));
    ASSERT_TRUE(gRead_Session(5, "RED"));
    ASSERT_EQ(gCURRENT.size(), 4u); // the first short line gave way to the line after it
    EXPECT_EQ(gCURRENT[0].iStart_Number, 1);
    EXPECT_EQ(gCURRENT[1].sFamily_Name, "SHORT");
    EXPECT_EQ(gCURRENT[1].sDisplay_Name, "");
    EXPECT_EQ(gCURRENT[2].iStart_Number, 2);
    EXPECT_EQ(gCURRENT[3].sFamily_Name, ""); // a line of blanks is a row without names
    EXPECT_EQ(giAthlete_Count, 4);
    // Rows without display name are never written back.
    ASSERT_TRUE(gWrite_Session(5, "RED", false, false));
    // The expected text is built from the rows as they now stand in memory, at index 0 and 2,
    // because rows 1 and 3 have no display name and drop out of the file.
    AthleteRecord first = gCURRENT[0], second = gCURRENT[2];
    EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), gCRLF({gLine(first), gLine(second)}));
}

TEST_F(SessionFiles, AnUploadWithoutNamedRowsGivesAnEmptyFile) {
    AthleteRecord nameless = gAthlete(6, "RED", 1);
    nameless.sDisplay_Name.clear();
    // A received group is written even when no row of it can be: the result is a file of zero
    // bytes. This differs from the open group, where gWrite_Session refuses to replace the stored
    // file with an empty group.
    gPENDING = {nameless};
    ASSERT_TRUE(gWrite_Session(6, "RED", false, true));
    EXPECT_EQ(gSlurp(file("SESS06RED_D.txt")), "");
}

TEST_F(SessionFiles, WriteSessionChoosesFileAndArrayByItsTwoFlags) {
    giSession_Number = 5;
    gsSession_Platform = "RED";
    gCURRENT = {gAthlete(5, "RED", 1)};
    gSESSION_B = {gAthlete(5, "RED", 2)};
    gPENDING = {gAthlete(6, "RED", 3)};
    gPENDING_B = {gAthlete(6, "RED", 4)};
    // Each of the four arrays holds one athlete with its own start number, 1 to 4, so the number
    // found in the file tells which array was written. The third argument picks the suffix _D or
    // _B, the fourth picks the open arrays or the pending ones. Received groups go to session 6
    // while session 5 stays open, so the writer must accept a session other than the open one in
    // that case.
    struct Case {
        bool bCompanion, bReceived;
        int16_t iSession;
        const char* sFile;
        int16_t iStart;
    } cases[] = {{false, false, 5, "SESS05RED_D.txt", 1},
                 {true, false, 5, "SESS05RED_B.txt", 2},
                 {false, true, 6, "SESS06RED_D.txt", 3},
                 {true, true, 6, "SESS06RED_B.txt", 4}};
    for (const Case& c : cases) {
        ASSERT_TRUE(gWrite_Session(c.iSession, "RED", c.bCompanion, c.bReceived)) << c.sFile;
        std::string sLine = gSlurp(file(c.sFile));
        AthleteRecord back;
        // The last two characters are CR LF and must go before the line is parsed. This works
        // because each file holds exactly one line.
        ASSERT_TRUE(gExtract_Athlete_Data_from_String(sLine.substr(0, sLine.size() - 2), back));
        EXPECT_EQ(back.iStart_Number, c.iStart) << c.sFile;
    }
}

TEST_F(SessionFiles, MissingCompanionFileLeavesOneEmptyRowAndNoMessage) {
    // Two rows from an earlier session and a raised flag are left in memory on purpose. Opening a
    // session without a companion file has to clear both, or the old companions would appear to
    // belong to the new session.
    gSESSION_B = {gAthlete(9, "OLD", 1), gAthlete(9, "OLD", 2)};
    gbB_Session_Present = true;
    putAthletes("SESS05RED_D.txt", mGroup(5, "RED", 2));
    ASSERT_TRUE(gRead_Session(5, "RED"));
    // An empty array is one blank row, not zero rows, so size() alone does not tell whether
    // athletes are present.
    EXPECT_EQ(gSESSION_B.size(), 1u);
    EXPECT_TRUE(gSESSION_B[0].sFamily_Name.empty());
    EXPECT_FALSE(gbB_Session_Present);
    EXPECT_TRUE(services.errors.empty());
}

TEST_F(SessionFiles, MissingRosterQueueAndOfficialsFilesKeepWhatWasThere) {
    // Unlike the companion group, these four lists are kept when their file does not exist. The
    // rows carry session 4 or names found in no file, so the expectations can tell kept rows from
    // rows read anew.
    gDuty_Roster = {mDuty("Jury President", 1, 4)};
    gTechnical_Officials = {mOfficial(7, "KEPT")};
    gOfficials_Update_Pending = {mOfficial(8, "WAITING")};
    gDuty_Update_Pending = {mDuty("Referee 2", 3, 4)};
    putAthletes("SESS05RED_D.txt", mGroup(5, "RED", 1));
    ASSERT_TRUE(gRead_Session(5, "RED"));
    EXPECT_EQ(gDuty_Roster[0].iSession, 4);
    EXPECT_EQ(gTechnical_Officials[0].sFamily_Name, "KEPT");
    EXPECT_EQ(gOfficials_Update_Pending[0].sFamily_Name, "WAITING");
    EXPECT_EQ(gDuty_Update_Pending[0].sTitle, "Referee 2");
}

// A session that cannot be opened leaves the open one exactly as it was.
class SessionNotOpened : public SessionFiles {
protected:
    // The open group as it was right after the successful read. Comparing whole rows against it
    // also catches a failed open that changes a single field.
    std::vector<AthleteRecord> before;
    void SetUp() override {
        SessionFiles::SetUp();
        putSession5();
        ASSERT_TRUE(gRead_Session(5, "RED"));
        before = gCURRENT;
        // Clearing here means that the message counts in the tests cover only the refused open and
        // nothing from the preparation.
        services.clear();
    }
    // Checks the identity, the count and the rows together, because a failed open that changed
    // only some of them would leave a group standing under another session's number.
    void expectSession5StillOpen() {
        EXPECT_EQ(giSession_Number, 5);
        EXPECT_EQ(gsSession_Platform, "RED");
        EXPECT_EQ(giAthlete_Count, 3);
        EXPECT_EQ(gCURRENT, before);
    }
};

TEST_F(SessionNotOpened, WhenItsGroupFileIsMissing) {
    EXPECT_FALSE(gRead_Session(6, "RED"));
    expectSession5StillOpen();
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_NE(services.errors[0].find("SESS06RED_D.txt"), std::string::npos) << services.errors[0];
}

TEST_F(SessionNotOpened, WhenItsGroupFileCannotBeRead) {
    fs::create_directory(file("SESS06RED_D.txt")); // opens, but reading it fails
    EXPECT_FALSE(gRead_Session(6, "RED"));
    expectSession5StillOpen();
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(services.errors[0].substr(0, services.errors[0].find('|')),
              "ERROR in procedure 'TallyMaster: mRead_Session_File'");
}

TEST_F(SessionNotOpened, WhenALineOfItsGroupCannotBeRead) {
    std::vector<std::string> lines = mLines(mGroup(6, "RED", 3));
    // 99999 does not fit into 16 bits, whose largest signed value is 32767. The line still has all
    // its fields and its line end, so only the range check can reject it, and one bad line out of
    // three is enough to refuse the whole group.
    lines[1].replace(lines[1].find(":2:"), 3, ":99999:"); // a start number beyond 16 bits
    gPut(file("SESS06RED_D.txt"), gCRLF(lines));
    std::string sStored = gSlurp(file("SESS06RED_D.txt"));
    EXPECT_FALSE(gRead_Session(6, "RED"));
    expectSession5StillOpen();
    EXPECT_FALSE(services.errors.empty());
    EXPECT_EQ(gSlurp(file("SESS06RED_D.txt")), sStored);
}

// A stored session without athletes opens with none, and the group of the session open before
// leaves nothing behind that could be sent or written under the new number.
TEST_F(SessionFiles, AGroupFileWithoutAthletesOpensAnEmptySession) {
    putSession5();
    ASSERT_TRUE(gRead_Session(5, "RED"));
    gPut(file("SESS06RED_J.txt"), gCRLF({gsDuty_to_String(mDuty("Referee 3", 4, 6))}));
    // Both forms of a file without athletes are tried: no bytes at all, and line ends only. The
    // first pass replaces the open session 5, the second opens session 6 again over itself.
    for (const std::string& sEmpty : {std::string(""), std::string("\r\n\r\n")}) {
        gPut(file("SESS06RED_D.txt"), sEmpty);
        services.clear();
        ASSERT_TRUE(gRead_Session(6, "RED"));
        EXPECT_EQ(giSession_Number, 6);
        EXPECT_EQ(gsSession_Platform, "RED");
        EXPECT_EQ(giAthlete_Count, 0);
        EXPECT_EQ(giCompetition_Status, 0);
        // The count is 0 while the array still has its one blank row. Code that goes by the size
        // of the array would take that row for an athlete.
        EXPECT_EQ(gCURRENT.size(), 1u);
        EXPECT_TRUE(gCURRENT[0].sFamily_Name.empty());
        EXPECT_EQ(gCOMBINED.size(), 1u);
        EXPECT_TRUE(gCOMBINED[0].sFamily_Name.empty());
        EXPECT_FALSE(gbB_Session_Present);
        ASSERT_EQ(gDuty_Roster.size(), 1u); // its roster is read, so closing keeps it
        EXPECT_EQ(gDuty_Roster[0].sTitle, "Referee 3");
        EXPECT_TRUE(services.errors.empty());
    }

    // Opening writes the working copy and closing the group file: both have nothing to keep, the
    // stored file stays as it was, and no message is shown.
    EXPECT_TRUE(gWrite_Current());
    EXPECT_FALSE(fs::exists(file("CURRENT_D.txt")));
    EXPECT_TRUE(gbClose_Session_Files());
    // The last pass of the loop left two line ends in the file. Finding them unchanged shows that
    // closing did not rewrite the file, not even as an empty one.
    EXPECT_EQ(gSlurp(file("SESS06RED_D.txt")), "\r\n\r\n");
    EXPECT_EQ(gSlurp(file("SESS06RED_J.txt")), gCRLF({gsDuty_to_String(mDuty("Referee 3", 4, 6))}));
    EXPECT_TRUE(services.errors.empty());
}

TEST_F(SessionNotOpened, WhenItsNameIsRefused) {
    // The platform becomes part of a file name and a field of each line. The separators '/' and
    // ".." could lead to another folder, and ':' is what divides the fields of a line. Each is
    // refused with one message before anything is opened.
    for (const std::string& sPlatform : {std::string("../RED"), std::string("a/b"), std::string("x:y")}) {
        services.clear();
        EXPECT_FALSE(gRead_Session(6, sPlatform)) << sPlatform;
        expectSession5StillOpen();
        ASSERT_EQ(services.errors.size(), 1u);
        EXPECT_NE(services.errors[0].find("Session refused"), std::string::npos) << services.errors[0];
    }
    // Session numbers of zero or below are refused too. The value 0 is what giSession_Number holds
    // when no session is open, so it cannot name a stored one.
    EXPECT_FALSE(gRead_Session(0, "RED"));
    EXPECT_FALSE(gRead_Session(-2, "RED"));
    expectSession5StillOpen();
}

TEST_F(SessionFiles, TheOpenGroupIsNeverWrittenOverAnotherSessionsFile) {
    putSession5();
    putAthletes("SESS06RED_D.txt", mGroup(6, "RED", 4));
    std::string sStored = gSlurp(file("SESS06RED_D.txt"));
    ASSERT_TRUE(gRead_Session(5, "RED"));
    // The console moved on to session 6, whose file could not be opened.
    giSession_Number = 6;
    services.clear();
    EXPECT_FALSE(gWrite_Session(6, "RED", false, false));
    EXPECT_EQ(gSlurp(file("SESS06RED_D.txt")), sStored);
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_NE(services.errors[0].find("is not session 6 RED"), std::string::npos) << services.errors[0];
}

TEST_F(SessionFiles, AnEmptyGroupIsNeverWrittenOverTheStoredFile) {
    putAthletes("SESS05RED_D.txt", mGroup(5, "RED", 3));
    std::string sStored = gSlurp(file("SESS05RED_D.txt"));
    ASSERT_TRUE(gRead_Session(5, "RED"));
    // The session number and platform still match the stored file, so only the emptiness of the
    // group can stop the writers. Both refuse and each shows one message, which makes the two
    // errors counted below.
    gEmpty_Array(gCURRENT);
    EXPECT_FALSE(gWrite_Session(5, "RED", false, false));
    EXPECT_FALSE(gWrite_Current());
    EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), sStored);
    EXPECT_FALSE(fs::exists(file("CURRENT_D.txt")));
    EXPECT_EQ(services.errors.size(), 2u);
}

TEST_F(SessionFiles, AGroupBuiltOutsideTheFilesIsWrittenToItsOwnSession) {
    // The group never came from a file, so the writer cannot depend on an earlier read. It is
    // accepted because the rows, the globals and the arguments all say session 7 on BLUE. The file
    // name shows the number padded to two digits.
    gCURRENT = mGroup(7, "BLUE", 2);
    giSession_Number = 7;
    gsSession_Platform = "BLUE";
    EXPECT_TRUE(gWrite_Session(7, "BLUE", false, false));
    EXPECT_TRUE(fs::exists(file("SESS07BLUE_D.txt")));
}

TEST_F(SessionFiles, AGroupOfSixtyKeepsFiftyOnThePlatformAndAllSixtyInItsFiles) {
    putAthletes("SESS05RED_D.txt", mGroup(5, "RED", 60));
    putAthletes("SESS05RED_B.txt", {gAthlete(5, "RED", 100)});
    ASSERT_TRUE(gRead_Session(5, "RED"));
    EXPECT_EQ(giAthlete_Count, 50);
    // The platform list stops at 50 athletes and is closed by a blank row, hence 51. The combined
    // list takes all 60, the one companion and its own blank row, hence 62, with the companion at
    // index 60. The ten athletes left over, start numbers 51 to 60, are held by gGroup_Overflow.
    ASSERT_EQ(gCURRENT.size(), 51u);
    EXPECT_EQ(gCURRENT[49].iStart_Number, 50);
    EXPECT_TRUE(gCURRENT[50].sFamily_Name.empty());
    EXPECT_EQ(gCURRENT[0].iAthlete_Count, 50);
    ASSERT_EQ(gCOMBINED.size(), 62u);
    EXPECT_EQ(gCOMBINED[59].iStart_Number, 60);
    EXPECT_EQ(gCOMBINED[60].iStart_Number, 100);
    ASSERT_EQ(gGroup_Overflow().size(), 10u);
    // The operator is told which athletes are not on the platform.
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_NE(services.errors[0].find("holds 60 athletes"), std::string::npos) << services.errors[0];
    EXPECT_NE(services.errors[0].find("51, 52, 53, 54, 55, 56, 57, 58, 59, 60."), std::string::npos);

    // A change on the platform is saved with the ten beyond it still in both files.
    gCURRENT[0].sngSN1_Change1 = 90;
    ASSERT_TRUE(gWrite_Current());
    ASSERT_TRUE(gWrite_Session(5, "RED", false, false));
    std::string sStored = gSlurp(file("SESS05RED_D.txt"));
    EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), sStored);
    std::vector<std::string> lines;
    // Splits the text at each CR LF and continues two characters further on. Anything after the
    // last CR LF is not collected, so 60 lines also means that the last athlete has a line end.
    for (std::size_t b = 0, e; (e = sStored.find("\r\n", b)) != std::string::npos; b = e + 2)
        lines.push_back(sStored.substr(b, e - b));
    ASSERT_EQ(lines.size(), 60u);
    for (int i = 0; i < 60; ++i) {
        AthleteRecord back;
        ASSERT_TRUE(gExtract_Athlete_Data_from_String(lines[i], back));
        EXPECT_EQ(back.iStart_Number, i + 1);
        EXPECT_EQ(back.sngSN1_Change1, i == 0 ? 90 : 0);
    }

    // A restart resumes the same fifty and keeps the same ten aside.
    gInitialize_Session();
    ASSERT_TRUE(gRead_Current());
    EXPECT_EQ(giAthlete_Count, 50);
    EXPECT_EQ(gCURRENT[0].sngSN1_Change1, 90);
    EXPECT_EQ(gGroup_Overflow().size(), 10u);
    EXPECT_EQ(gGroup_Overflow()[0].iStart_Number, 51);
}

TEST_F(SessionFiles, ResumesTheOpenGroupFromItsWorkingCopy) {
    putSession5();
    // The working copy is ahead of the group file: a change and an athlete more.
    std::vector<AthleteRecord> group = mGroup(5, "RED", 4);
    group[1].sngSN1_Change1 = 95;
    putAthletes("CURRENT_D.txt", group);
    ASSERT_TRUE(gRead_Current());
    EXPECT_EQ(giSession_Number, 5);
    EXPECT_EQ(gsSession_Platform, "RED");
    EXPECT_EQ(giAthlete_Count, 4);
    EXPECT_EQ(gCURRENT[1].sngSN1_Change1, 95);
    EXPECT_TRUE(services.errors.empty());
    EXPECT_TRUE(gbB_Session_Present);
    EXPECT_EQ(gDuty_Roster.size(), 2u);
}

// A working copy that is not exactly what its writer leaves (whole lines of 77 fields, each
// ended by CR LF) is never opened: the session comes from its own group file, which is never
// replaced by the short group, and the damaged copy is kept aside under a new name.
class DamagedWorkingCopy : public SessionFiles {
protected:
    // The name carries a stamp of day and time, so comparing it exactly works only while the clock
    // used by the tests stands still.
    const std::string sKept = "CURRENT_D_damaged_20261214_100000.txt";
    std::string sStored; // the seven athletes of session 5 as its group file holds them
    std::string sWhole;  // the working copy as the writer left it
    void SetUp() override {
        SessionFiles::SetUp();
        putSession5();
        putAthletes("SESS05RED_D.txt", mGroup(5, "RED", 7));
        ASSERT_TRUE(gRead_Session(5, "RED"));
        // Both files are made by the real writers from the same seven athletes, so they are equal
        // byte for byte. The tests then damage a copy of that text, which keeps the damage they
        // describe the only difference from what the writer leaves.
        ASSERT_TRUE(gWrite_Current());
        ASSERT_TRUE(gWrite_Session(5, "RED", false, false));
        sStored = gSlurp(file("SESS05RED_D.txt"));
        sWhole = gSlurp(file("CURRENT_D.txt"));
        ASSERT_EQ(sWhole, sStored);
        gInitialize_Global_Variables(); // the master starts again
        // The folder is set again after the reset so that the reads that follow look in the test
        // folder. Clearing the messages comes last, so that nothing from the preparation is
        // counted.
        gsData_Folder = dir.string();
        services.clear();
    }
    // Returns the text of the working copy damaged in the way that is named. Nothing is written
    // here; the caller puts the text on disk. A name that matches none of the branches falls
    // through to the noise at the end, so a misspelt name in a table gives random bytes and not an
    // error.
    std::string cut(const std::string& sWhat) const {
        std::vector<std::string> lines;
        for (std::size_t b = 0, e; (e = sWhole.find("\r\n", b)) != std::string::npos; b = e + 2)
            lines.push_back(sWhole.substr(b, e - b));
        // Three of the seven lines, the third without CR LF. It serves as the base for two cases:
        // used as it is, all fields are present and only the line end is lacking, while cutting
        // off 40 characters also removes fields.
        std::string sThird = gCRLF({lines[0], lines[1]}) + lines[2];
        if (sWhat == "mid-line")
            return sThird.substr(0, sThird.size() - 40);
        if (sWhat == "no line end")
            return sThird;
        if (sWhat == "few fields") // a line cut short and then ended
            return gCRLF({lines[0], lines[1].substr(0, lines[1].size() / 2), lines[2]});
        if (sWhat == "out of range") {
            std::string sBad = lines[2];
            sBad.replace(sBad.find(":3:"), 3, ":99999:");
            return gCRLF({lines[0], lines[1], sBad});
        }
        if (sWhat == "LF only") {
            std::string s = sWhole;
            // Each pass finds the next CR LF and erases one character, the CR, so the LF stays.
            // The loop ends when no pair is left.
            for (std::size_t i; (i = s.find("\r\n")) != std::string::npos;)
                s.erase(i, 1);
            return s;
        }
        if (sWhat == "other session")
            return gCRLF({lines[0], gLine(gAthlete(6, "RED", 9))});
        if (sWhat == "stray colon") { // a ':' inside the family name shifts every later field
            std::string sBad = lines[1];
            // Inserting after the third letter turns FAMILY2 into FAM:ILY2. The line then splits
            // into 78 fields, and each field behind the name would be read one place too late.
            sBad.insert(sBad.find("FAMILY2") + 3, ":");
            return gCRLF({lines[0], sBad, lines[2], lines[3], lines[4], lines[5], lines[6]});
        }
        if (sWhat == "empty")
            return "";
        if (sWhat == "empty lines")
            return "\r\n\r\n\n";
        std::string sNoise; // random bytes
        // A fixed seed gives the same bytes in each run, so a failure can be repeated. The
        // arithmetic is unsigned and wraps around by definition, and the shift takes the byte from
        // the higher bits of the number.
        unsigned x = 12345;
        for (int i = 0; i < 900; ++i)
            sNoise += static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
        return sNoise;
    }
};

TEST_F(DamagedWorkingCopy, TheSessionOpensFromItsGroupFileAndNoAthleteIsLost) {
    struct Case {
        const char* sDamage;
        const char* sWhy;
    } cases[] = {{"mid-line", "line 3 has no line end"},
                 {"no line end", "line 3 has no line end"},
                 {"few fields", "line 2 holds 17 of the 77 fields of an athlete"},
                 {"stray colon", "line 2 holds 78 fields where an athlete has 77"},
                 {"out of range", "line 3: field 4 (99999) is beyond its range"},
                 {"LF only", "line 1 holds a stray line break"},
                 {"other session", "line 2 belongs to another session"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sDamage);
        const std::string sDamaged = cut(c.sDamage);
        gPut(file("CURRENT_D.txt"), sDamaged);
        services.clear();
        gInitialize_Session();

        ASSERT_TRUE(gRead_Current());
        EXPECT_EQ(giSession_Number, 5);
        EXPECT_EQ(giAthlete_Count, 7);
        EXPECT_EQ(gCURRENT[6].iStart_Number, 7);
        EXPECT_TRUE(gbB_Session_Present);
        // Damage, the name of the kept file and the file used instead must all be in a single
        // message, so that the operator gets one box and not three.
        ASSERT_EQ(services.errors.size(), 1u);
        const std::string& sBox = services.errors[0];
        EXPECT_NE(sBox.find(file("CURRENT_D.txt").string() + " is damaged: " + c.sWhy + "."),
                  std::string::npos)
            << sBox;
        EXPECT_NE(sBox.find("It was not opened; it is kept as " + file(sKept).string() + " for inspection."),
                  std::string::npos)
            << sBox;
        EXPECT_NE(sBox.find("Session 5 RED was opened from its file " + file("SESS05RED_D.txt").string() +
                            " instead."),
                  std::string::npos)
            << sBox;
        // By the time gRead_Current returns, three things have happened: the damaged bytes have
        // moved to the kept name, the group file has been read but not changed, and a new working
        // copy has been written from it.
        EXPECT_EQ(gSlurp(file(sKept)), sDamaged);
        EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), sStored);
        EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), sStored); // whole again

        // The first decision saves all seven athletes.
        gCURRENT[0].sngSN_Result_1 = 81;
        ASSERT_TRUE(gWrite_Current());
        ASSERT_TRUE(gWrite_Session(5, "RED", false, false));
        std::vector<AthleteRecord> stored;
        ASSERT_TRUE(gRead_Stored_Session(5, "RED", stored));
        EXPECT_EQ(stored.size(), 7u);
        // Prepares the next row. A kept file left behind would make the next one get a different
        // name, and the group file now holds the result entered above.
        fs::remove(file(sKept));
        gPut(file("SESS05RED_D.txt"), sStored);
    }
}

TEST_F(DamagedWorkingCopy, WithoutAWholeGroupFileNoSessionOpensAndNothingIsOverwritten) {
    struct Case {
        const char* sDamage;
        const char* sGroup_File; // "whole", "missing", "unreadable"
        const char* sWhy;
        const char* sConsequence;
    } cases[] = {
        {"empty", "whole", "it is empty",
         "It does not say which session was open, so no session was opened."},
        {"empty lines", "whole", "line 1 holds 0 of the 77 fields", "It does not say which session was open"},
        {"noise", "whole", "line 1 ", "It does not say which session was open"},
        {"mid-line", "missing", "line 3 has no line end",
         "Session 5 RED was not opened: its file %D is missing."},
        {"few fields", "unreadable", "line 2 holds 17",
         "Session 5 RED was not opened: its file %D cannot be read either."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sDamage);
        const std::string sDamaged = cut(c.sDamage);
        gPut(file("CURRENT_D.txt"), sDamaged);
        // The row before may have left a folder under this name, and remove_all deletes a file and
        // a folder alike.
        fs::remove_all(file("SESS05RED_D.txt"));
        if (std::string(c.sGroup_File) == "whole")
            gPut(file("SESS05RED_D.txt"), sStored);
        else if (std::string(c.sGroup_File) == "unreadable")
            fs::create_directory(file("SESS05RED_D.txt"));
        services.clear();
        gInitialize_Session();
        std::vector<std::string> before = files();

        EXPECT_FALSE(gRead_Current());
        EXPECT_EQ(giSession_Number, 0);
        EXPECT_EQ(giAthlete_Count, 0);
        ASSERT_FALSE(services.errors.empty());
        // The last message is used because the one about the working copy may not be the only one:
        // a group file that cannot be read can add a message of its own first.
        const std::string& sBox = services.errors.back();
        std::string sConsequence = c.sConsequence;
        if (sConsequence.find("%D") != std::string::npos)
            sConsequence.replace(sConsequence.find("%D"), 2, file("SESS05RED_D.txt").string());
        EXPECT_NE(sBox.find(file("CURRENT_D.txt").string() + " is damaged: " + c.sWhy), std::string::npos)
            << sBox;
        EXPECT_NE(sBox.find("it is kept as " + file(sKept).string()), std::string::npos) << sBox;
        EXPECT_NE(sBox.find(sConsequence), std::string::npos) << sBox;
        EXPECT_EQ(gSlurp(file(sKept)), sDamaged);
        // The expected folder is the old list with a single name exchanged. The new name can sort
        // differently, so the list is sorted again before it is compared. Equality then shows that
        // no file was created, lost or left over from a half-finished write.
        std::replace(before.begin(), before.end(), std::string("CURRENT_D.txt"), sKept);
        std::sort(before.begin(), before.end());
        EXPECT_EQ(files(), before); // moved aside, nothing else written
        if (std::string(c.sGroup_File) == "whole") {
            EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), sStored);
        }
        fs::remove(file(sKept));
    }
}

TEST_F(DamagedWorkingCopy, ADamagedCopyIsKeptUnderAFreeName) {
    // The stamp has a resolution of one second, so two damaged copies can ask for the same name.
    // The second one gets "_2" and the earlier file is not overwritten.
    gPut(file(sKept), "an earlier one");
    gPut(file("CURRENT_D.txt"), cut("mid-line"));
    ASSERT_TRUE(gRead_Current());
    EXPECT_EQ(gSlurp(file(sKept)), "an earlier one");
    EXPECT_EQ(gSlurp(file("CURRENT_D_damaged_20261214_100000_2.txt")), cut("mid-line"));
}

// The start numbers of a group file's athletes, sorted; a line that does not read gives -1.
std::vector<int> mStart_Numbers(const fs::path& p) {
    std::vector<int> v;
    for (const std::string& sLine : gText_Lines(gSlurp(p))) {
        AthleteRecord a;
        // Duplicates are kept and an unreadable line counts as -1, so comparing the result with a
        // list of numbers finds lost, doubled and damaged athletes at once.
        if (!sLine.empty())
            v.push_back(gExtract_Athlete_Data_from_String(sLine, a) ? a.iStart_Number : -1);
    }
    std::sort(v.begin(), v.end());
    return v;
}

// A FIFO or a link as the working copy is never opened nor read through: it is damaged, moved
// aside itself, and whatever it leads to stays as it was; the session opens again from its file.
TEST_F(DamagedWorkingCopy, AFIFOOrALinkAsTheWorkingCopyIsSetAsideItselfAndNothingIsLost) {
    // The file lies beside the data folder and takes its name from it, so tests in other folders
    // do not collide with it. Being outside, it is removed by hand at the end.
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "_outside.txt");
    // The link targets hold a perfectly good working copy. A reader that followed the link would
    // open the session without complaint, so the refusal shows that the kind of the entry is
    // examined and not merely its content.
    gPut(outside, sWhole);
    for (test::OtherKind kind :
         {test::OtherKind::Fifo, test::OtherKind::Link_Inside, test::OtherKind::Link_Outside}) {
        SCOPED_TRACE(test::gsKind_Name(kind));
        ASSERT_TRUE(test::gbPut_Other_Kind(kind, file("CURRENT_D.txt"), file("SESS05RED_D.txt"), outside));
        gInitialize_Session();
        services.clear();
        bool bOpened = true;
        {
            // Opening a FIFO for reading normally waits until someone opens it for writing, which
            // nobody does here. The guard covers only the block around the read.
            test::NoBlockGuard guard("gRead_Current with a FIFO or link as working copy");
            bOpened = gRead_Current();
        }
        EXPECT_FALSE(bOpened);
        EXPECT_EQ(giSession_Number, 0);
        ASSERT_EQ(services.errors.size(), 1u);
        const std::string& sBox = services.errors[0];
        for (const std::string& sPart :
             {file("CURRENT_D.txt").string() + " is damaged: it " + test::gsKind_Reason(kind) + ".",
              "It was not opened; it is kept as " + file(sKept).string() + " for inspection.",
              std::string("so no session was opened")})
            EXPECT_NE(sBox.find(sPart), std::string::npos) << sBox;
        EXPECT_TRUE(test::gbIs_Kind(kind, file(sKept)));
        // fs::exists on the path alone follows a link and reports on its target. Asking for
        // symlink_status first looks at the entry itself, so a link left behind is noticed even if
        // it leads nowhere.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file("CURRENT_D.txt"))));
        EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), sStored);
        EXPECT_EQ(gSlurp(outside), sWhole);

        // Opened from the session manager, its next save is a working copy of its own.
        ASSERT_TRUE(gRead_Session(5, "RED"));
        ASSERT_TRUE(gWrite_Current());
        // The save has to create a file of its own. Writing through a link would leave the link in
        // place and change its target, which the comparisons with sStored and sWhole would also
        // show.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file("CURRENT_D.txt"))));
        EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), sStored);
        EXPECT_TRUE(test::gbIs_Kind(kind, file(sKept)));
        EXPECT_EQ(gSlurp(outside), sWhole);
        fs::remove(file(sKept));
    }
    fs::remove(outside);
}

// A FIFO or a link as the group file of the session a whole working copy resumes: the session goes
// on from its working copy, the entry is moved aside itself, and the next save writes a file of
// its own, never through the link. Opening that session from the list is refused with the reason.
TEST_F(DamagedWorkingCopy, AFIFOOrALinkAsTheGroupFileIsSetAsideAndTheSessionResumes) {
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "_outside.txt");
    gPut(outside, sStored);
    // Session 6 is the target of the inside link. If the save of session 5 went through that link,
    // it would replace the two athletes of session 6, so its bytes are remembered and compared at
    // the end.
    putAthletes("SESS06RED_D.txt", mGroup(6, "RED", 2));
    const std::string sOther = gSlurp(file("SESS06RED_D.txt"));
    const fs::path kept = file("SESS05RED_D_damaged_20261214_100000.txt");
    for (test::OtherKind kind :
         {test::OtherKind::Fifo, test::OtherKind::Link_Inside, test::OtherKind::Link_Outside}) {
        SCOPED_TRACE(test::gsKind_Name(kind));
        gPut(file("CURRENT_D.txt"), sWhole);
        ASSERT_TRUE(test::gbPut_Other_Kind(kind, file("SESS05RED_D.txt"), file("SESS06RED_D.txt"), outside));
        gInitialize_Session();
        services.clear();
        bool bOpened = true;
        std::vector<AthleteRecord> stored;
        {
            test::NoBlockGuard guard("reading a FIFO or link as group file");
            EXPECT_FALSE(gRead_Session(5, "RED"));
            EXPECT_FALSE(gRead_Stored_Session(5, "RED", stored));
            ASSERT_EQ(services.errors.size(), 2u);
            for (const std::string& sBox : services.errors)
                EXPECT_NE(sBox.find(kind == test::OtherKind::Link_Outside
                                        ? std::string("does not lie inside the data folder")
                                        : " is damaged: it " + test::gsKind_Reason(kind) + "."),
                          std::string::npos)
                    << sBox;
            EXPECT_TRUE(test::gbIs_Kind(kind, file("SESS05RED_D.txt"))); // left as it is
            services.clear();
            // The two readers above refuse the entry and leave it where it is. Resuming goes
            // further and moves it aside, because the resumed session will be saved under that
            // name again.
            bOpened = gRead_Current();
        }
        ASSERT_TRUE(bOpened);
        EXPECT_EQ(giSession_Number, 5);
        EXPECT_EQ(giAthlete_Count, 7);
        ASSERT_EQ(services.errors.size(), 1u);
        const std::string& sBox = services.errors[0];
        for (const std::string& sPart :
             {file("SESS05RED_D.txt").string() + " is damaged: it " + test::gsKind_Reason(kind) + ".",
              "It was not read; it is kept as " + kept.string() + " for inspection.",
              "Session 5 RED was resumed from its working copy " + file("CURRENT_D.txt").string()})
            EXPECT_NE(sBox.find(sPart), std::string::npos) << sBox;
        EXPECT_TRUE(test::gbIs_Kind(kind, kept));

        // Sorting comes before the decision, since the good lift is given to the athlete in the
        // first row. The decision itself saves, so no writer is called here before the files are
        // checked.
        gTidy_and_Sort_CURRENT();
        gGood_Lift();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file("SESS05RED_D.txt"))));
        EXPECT_EQ(mStart_Numbers(file("SESS05RED_D.txt")), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), gSlurp(file("SESS05RED_D.txt")));
        EXPECT_EQ(gSlurp(file("SESS06RED_D.txt")), sOther);
        EXPECT_EQ(gSlurp(outside), sStored);
        EXPECT_TRUE(test::gbIs_Kind(kind, kept));
        fs::remove(kept);
    }
    fs::remove(outside);
}

// Damage met in the session's group files when the master starts again: what is whole is opened,
// the damaged bytes are kept (in place, or aside when the file would be written again), one
// message names the files, and the next decision saves every athlete of the session.
TEST_F(DamagedWorkingCopy, DamagedGroupFilesAtResumptionNeverSpreadIntoTheSessionFile) {
    std::vector<std::string> lines;
    for (std::size_t b = 0, e; (e = sWhole.find("\r\n", b)) != std::string::npos; b = e + 2)
        lines.push_back(sWhole.substr(b, e - b));
    ASSERT_EQ(lines.size(), 7u);
    const std::string sCompanion = gSlurp(file("SESS05RED_B.txt"));
    // The lines with a byte put into the given name of line iLine (from 1).
    auto with_byte = [](std::string sText, int iLine, char c) {
        std::size_t at = 0;
        // Steps over iLine - 1 line ends to reach the start of the wanted line, then looks for the
        // given name from there. The byte goes in after two letters: "Given" with a ':' becomes
        // "Gi:ven", which gives the line one field more, while a control byte leaves the number of
        // fields as it is.
        for (int i = 1; i < iLine; ++i)
            at = sText.find("\r\n", at) + 2;
        sText.insert(sText.find("Given", at) + 2, 1, c);
        return sText;
    };
    // The first n lines, each whole and with its line end. Such a text shows no fault by itself;
    // that athletes are gone appears only when it is compared with the group file.
    auto first = [&](std::size_t n) { return gCRLF({lines.begin(), lines.begin() + n}); };
    std::string sNoise;
    for (unsigned x = 99, i = 0; i < 700; ++i)
        sNoise += static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    const std::vector<int> all{1, 2, 3, 4, 5, 6, 7};

    struct Case {
        const char* sName;
        std::string sCopy, sGroup, sCompanion; // CURRENT_D.txt, SESS05RED_D.txt, SESS05RED_B.txt
        bool bOpened;
        const char* sKept;                // the file moved aside: "CURRENT_D", "SESS05RED_D", "SESS05RED_B"
        std::vector<std::string> message; // in the one message; %C, %D, %B the files, %K the kept one
    } cases[] = {
        {"working copy lost whole lines",
         first(3),
         sStored,
         sCompanion,
         true,
         "CURRENT_D",
         {"%C is damaged: it lacks start numbers 4, 5, 6, 7, which %D holds.",
          "It was not opened; it is kept as %K for inspection.",
          "Session 5 RED was opened from its file %D instead."}},
        {"working copy lost one line",
         first(6),
         sStored,
         sCompanion,
         true,
         "CURRENT_D",
         {"%C is damaged: it lacks start number 7, which %D holds."}},
        {"tab in the group file",
         sWhole,
         with_byte(sStored, 4, '\t'),
         sCompanion,
         true,
         "SESS05RED_D",
         {"%D is damaged: line 4 holds a byte that is not text (0x09).",
          "It was not read; it is kept as %K for inspection.",
          "Session 5 RED was resumed from its working copy %C", "the next save writes a new %D."}},
        {"group file without its last line end",
         sWhole,
         sStored.substr(0, sStored.size() - 2),
         sCompanion,
         true,
         "SESS05RED_D",
         {"%D is damaged: line 7 has no line end."}},
        {"a ':' in a name of the group file",
         sWhole,
         with_byte(sStored, 4, ':'),
         sCompanion,
         true,
         "SESS05RED_D",
         {"%D is damaged: line 4 holds 78 fields where an athlete has 77.",
          "Session 5 RED was resumed from its working copy %C"}},
        {"noise as the group file",
         sWhole,
         sNoise,
         sCompanion,
         true,
         "SESS05RED_D",
         {"%D is damaged: line 1 "}},
        {"both: lines lost, the group file damaged after them",
         first(3),
         with_byte(sStored, 6, '\x01'),
         sCompanion,
         false,
         "CURRENT_D",
         {"%C is damaged: it lacks start numbers 4, 5, which %D holds.", "it is kept as %K",
          "Session 5 RED was not opened: its file %D is damaged too: line 6 holds a byte that is not text "
          "(0x01). It is left as it is."}},
        {"both: copy and group file cut",
         cut("mid-line"),
         sStored.substr(0, sStored.size() - 30),
         sCompanion,
         false,
         "CURRENT_D",
         {"%C is damaged: line 3 has no line end", "its file %D is damaged too: line 7 has no line end."}},
        {"DEL in the companion group",
         sWhole,
         sStored,
         with_byte(sCompanion, 2, '\x7F'),
         true,
         "SESS05RED_B",
         {"%B is damaged: line 2 holds a byte that is not text (0x7F).",
          "It was not read; it is kept as %K for inspection.",
          "The session goes on with an empty companion group."}},
        {"noise as the companion group",
         sWhole,
         sStored,
         sNoise,
         true,
         "SESS05RED_B",
         {"%B is damaged: line 1 "}},
        {"companion group without its last line end",
         sWhole,
         sStored,
         sCompanion.substr(0, sCompanion.size() - 2),
         true,
         "SESS05RED_B",
         {"%B is damaged: line 2 has no line end."}},
        {"a ':' in a name of the companion group",
         sWhole,
         sStored,
         with_byte(sCompanion, 1, ':'),
         true,
         "SESS05RED_B",
         {"%B is damaged: line 1 holds 78 fields where an athlete has 77."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        // Kept files of the row before are removed first. Otherwise the plain stamped name would
        // be taken and the new file would get another one than the test expects.
        for (const std::string& sName : files())
            if (sName.find("_damaged_") != std::string::npos)
                fs::remove(file(sName));
        gPut(file("CURRENT_D.txt"), c.sCopy);
        gPut(file("SESS05RED_D.txt"), c.sGroup);
        gPut(file("SESS05RED_B.txt"), c.sCompanion);
        const std::string sDamaged = std::string(c.sKept) == "CURRENT_D"     ? c.sCopy
                                     : std::string(c.sKept) == "SESS05RED_D" ? c.sGroup
                                                                             : c.sCompanion;
        const fs::path kept = file(std::string(c.sKept) + "_damaged_20261214_100000.txt");
        gInitialize_Session();
        services.clear();

        EXPECT_EQ(gRead_Current(), c.bOpened);
        ASSERT_EQ(services.errors.size(), 1u);
        // Each part is taken by value because its markers are replaced in place. The inner loop
        // goes on until the marker no longer occurs, so a part may name the same file more than
        // once; every marker is two characters long.
        for (std::string sPart : c.message) {
            for (auto [sKey, sValue] :
                 {std::pair<std::string, std::string>{"%C", file("CURRENT_D.txt").string()},
                  {"%D", file("SESS05RED_D.txt").string()},
                  {"%B", file("SESS05RED_B.txt").string()},
                  {"%K", kept.string()}})
                for (std::size_t at; (at = sPart.find(sKey)) != std::string::npos;)
                    sPart.replace(at, 2, sValue);
            EXPECT_NE(services.errors[0].find(sPart), std::string::npos) << services.errors[0];
        }
        EXPECT_EQ(gSlurp(kept), sDamaged);

        if (!c.bOpened) {
            // Nothing is opened and nothing written: the group file keeps its damaged bytes.
            EXPECT_EQ(giSession_Number, 0);
            EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), c.sGroup);
            EXPECT_EQ(gSlurp(file("SESS05RED_B.txt")), c.sCompanion);
            EXPECT_FALSE(fs::exists(file("CURRENT_D.txt")));
            continue;
        }
        EXPECT_EQ(giSession_Number, 5);
        EXPECT_EQ(giAthlete_Count, 7);
        // The companion group counts as present except when its own file was the one set aside. In
        // that case the file must also be gone from its old name, so that a later opening does not
        // meet the same damage again.
        EXPECT_EQ(gbB_Session_Present, std::string(c.sKept) != "SESS05RED_B");
        if (std::string(c.sKept) == "SESS05RED_B") {
            EXPECT_FALSE(fs::exists(file("SESS05RED_B.txt")));
        }

        // The next decision saves all seven athletes to the session's file and the working copy.
        gTidy_and_Sort_CURRENT();
        // The start number is noted before the decision, because the order of the rows may change
        // with it. Afterwards the athlete is found by number in the stored file, and a first
        // snatch result above 0 shows that the decision itself was saved too.
        const int16_t iUp = gCURRENT[0].iStart_Number;
        gGood_Lift();
        EXPECT_EQ(mStart_Numbers(file("SESS05RED_D.txt")), all);
        EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), gSlurp(file("SESS05RED_D.txt")));
        std::vector<AthleteRecord> saved;
        ASSERT_TRUE(gRead_Stored_Session(5, "RED", saved));
        EXPECT_TRUE(std::any_of(saved.begin(), saved.end(), [&](const AthleteRecord& a) {
            return a.iStart_Number == iUp && a.sngSN_Result_1 > 0;
        }));
        EXPECT_EQ(gSlurp(kept), sDamaged); // the damaged bytes outlive the save
    }
}

// What the other writers of a group file leave is no damage: lines of fewer than 77 fields
// (the Director's), start numbers shared between lines, 8-bit names, LF alone as line end.
TEST_F(SessionFiles, GroupFilesAsOtherWritersLeaveThemOpenAndResumeWithoutAMessage) {
    std::vector<AthleteRecord> group = mGroup(5, "RED", 4);
    group[3].iStart_Number = 3; // shared with the third
    group[1].sFamily_Name = "M\xDCLLER \x80\x8D\x9F\xA0\xFF";
    group[1].sDisplay_Name = group[1].sFamily_Name + " J\xF6rg";
    std::vector<std::string> lines = mLines(group);
    const std::string sShort = "5:RED:150:9:m:Given:SHORT:SHORT Given:"; // a line of the Director's
    // Each oddity stands for something a reader might wrongly call damage: an LF alone after the
    // second line, an empty line, a line of few fields with start number 9, and number 3 used
    // twice. The empty line gives no row, which leaves five athletes.
    gPut(file("SESS05RED_D.txt"),
         lines[0] + "\r\n" + sShort + "\n" + lines[1] + "\r\n\r\n" + lines[2] + "\r\n" + lines[3] + "\r\n");
    gPut(file("SESS05RED_B.txt"), gLine(gAthlete(5, "RED", 11)) + "\n" + sShort + "\r\n");
    ASSERT_TRUE(gRead_Session(5, "RED"));
    EXPECT_EQ(giAthlete_Count, 5);
    EXPECT_EQ(gSESSION_B.size(), 2u);
    gTidy_and_Sort_CURRENT();
    ASSERT_TRUE(gWrite_Current());

    gInitialize_Session(); // the master starts again
    ASSERT_TRUE(gRead_Current());
    EXPECT_EQ(giAthlete_Count, 5);
    EXPECT_EQ(gSESSION_B.size(), 2u);
    // The message text is evaluated only when the expectation fails, and then the list has at
    // least one entry, so errors[0] is not read from an empty list.
    EXPECT_TRUE(services.errors.empty()) << services.errors[0];
    gTidy_and_Sort_CURRENT();
    gGood_Lift();
    // Both athletes with number 3 are still there. A save that treated the start number as a
    // unique key would have dropped one of them.
    EXPECT_EQ(mStart_Numbers(file("SESS05RED_D.txt")), (std::vector<int>{1, 2, 3, 3, 9}));
    EXPECT_NE(gSlurp(file("SESS05RED_D.txt")).find("M\xDCLLER \x80\x8D\x9F\xA0\xFF J\xF6rg:"),
              std::string::npos);
    EXPECT_TRUE(services.errors.empty()) << services.errors[0];
}

// A damaged group file is never opened from the session manager, and nothing is written over it;
// a damaged companion group is set aside and the session opens without it.
TEST_F(SessionFiles, ADamagedGroupFileIsNotOpenedAndADamagedCompanionGroupIsSetAside) {
    putSession5();
    ASSERT_TRUE(gRead_Session(5, "RED"));
    const std::vector<AthleteRecord> open_group = gCURRENT;
    // Session 6 gets one whole line and a second one that is damaged in various ways. The same
    // text is used once as the main group and once as the companion group.
    const std::string sLine = gLine(gAthlete(6, "RED", 1)), sOther = gLine(gAthlete(6, "RED", 2));
    struct Case {
        const char* sName;
        std::string sBytes;
        const char* sDamage;
    } cases[] = {
        {"cut short", sLine + "\r\n" + sOther.substr(0, 50), "line 2 has no line end."},
        {"whole lines, the last without its end", sLine + "\r\n" + sOther, "line 2 has no line end"},
        {"a control byte", sLine + "\r\n" + sOther.substr(0, 30) + "\x1B" + sOther.substr(30) + "\r\n",
         "line 2 holds a byte that is not text (0x1B)"},
        {"a lone CR", sLine + "\r" + sOther + "\r\n", "line 1 holds a stray line break"},
        {"a ':' in a name",
         sLine + "\r\n" + sOther.substr(0, sOther.find("FAMILY") + 3) + ":" +
             sOther.substr(sOther.find("FAMILY") + 3) + "\r\n",
         "line 2 holds 78 fields where an athlete has 77."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        for (const char* sSuffix : {"_D", "_B"}) {
            const bool bCompanion = std::string(sSuffix) == "_B";
            const std::string sPath = file(std::string("SESS06RED") + sSuffix + ".txt").string();
            const fs::path kept = file(std::string("SESS06RED") + sSuffix + "_damaged_20261214_100000.txt");
            fs::remove(kept);
            gPut(file("SESS06RED_D.txt"), bCompanion ? sLine + "\r\n" : c.sBytes);
            gPut(file("SESS06RED_B.txt"), bCompanion ? c.sBytes : sOther + "\r\n");
            services.clear();
            // The same damage has two outcomes. In the main group it prevents the opening and
            // session 5 stays open; in the companion group the session opens without it. The
            // expected return value is therefore the flag that says which file was damaged.
            EXPECT_EQ(gRead_Session(6, "RED"), bCompanion);
            ASSERT_EQ(services.errors.size(), 1u);
            EXPECT_NE(services.errors[0].find(sPath + " is damaged: " + c.sDamage), std::string::npos)
                << services.errors[0];
            if (!bCompanion) {
                EXPECT_NE(services.errors[0].find("Session 6 RED was not opened; the file is left as it is."),
                          std::string::npos)
                    << services.errors[0];
                EXPECT_EQ(giSession_Number, 5);
                EXPECT_EQ(gCURRENT, open_group);
                EXPECT_EQ(gSlurp(sPath), c.sBytes);
                // A row that belongs to no file. It has to survive the failed read, which shows
                // that the caller's list is filled only after the whole file has been accepted.
                std::vector<AthleteRecord> untouched = {gAthlete(1, "X", 1)};
                services.clear();
                EXPECT_FALSE(gRead_Stored_Session(6, "RED", untouched));
                EXPECT_EQ(untouched[0].sPlatform, "X");
                EXPECT_EQ(services.errors.size(), 1u);
                continue;
            }
            EXPECT_EQ(giSession_Number, 6);
            EXPECT_EQ(giAthlete_Count, 1);
            EXPECT_FALSE(gbB_Session_Present);
            EXPECT_EQ(gCOMBINED.size(), 2u); // the one athlete and the closing empty row
            EXPECT_FALSE(fs::exists(sPath));
            EXPECT_EQ(gSlurp(kept), c.sBytes);
            EXPECT_NE(services.errors[0].find("it is kept as " + kept.string()), std::string::npos);
            // The companion pass has opened session 6. Session 5 is opened again because the next
            // pass expects it to be the one that stays open.
            ASSERT_TRUE(gRead_Session(5, "RED"));
        }
    }
}

// Each file of a session damaged in each way the disk or a hand can damage it: the message names
// the file and what follows from it, and the damaged bytes survive opening and closing the
// session, in place or kept aside, however the lists are written back.
TEST_F(SessionFiles, EveryDamagedFileOfASessionIsNamedWithItsConsequenceAndKept) {
    std::string sNoise;
    unsigned x = 777;
    for (int i = 0; i < 300; ++i)
        sNoise += static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    const std::string sDuty = gsDuty_to_String(mDuty("Referee 1", 2));
    const std::string sOfficial = gsOfficial_to_String(mOfficial(40, "ADLER"));
    const std::string sAthlete = gLine(gAthlete(5, "RED", 11));
    std::string sAthlete_Overflow = gLine(gAthlete(5, "RED", 11));
    // The text ":11:" is four characters long, the start number with both its separators.
    // Replacing the separators along with it keeps the field count at 77, so the range is the only
    // thing wrong.
    sAthlete_Overflow.replace(sAthlete_Overflow.find(":11:"), 4, ":99999:");
    std::string sOther_Session_Overflow = gLine(gAthlete(7, "RED", 1));
    sOther_Session_Overflow.replace(sOther_Session_Overflow.find(":1:"), 3, ":99999:");
    // An empty sConsequence means that no message is expected. This covers two different
    // situations: a roster file of zero bytes, which is simply an empty roster, and the damaged
    // group of session 7, which is not being opened and shows up only in the session list.
    struct Case {
        const char* sFile;
        std::string sBytes; // "" with bFolder: a folder in the file's place, which cannot be read
        bool bFolder;
        const char* sDamage;      // "" when nothing is wrong
        const char* sConsequence; // what the message says follows
    } cases[] = {
        {"SESS05RED_J.txt", sDuty + "\r\n" + sDuty.substr(0, 9), false, "line 2 has no line end",
         "No duty was taken from it"},
        {"SESS05RED_J.txt", sNoise, false, "line 1 ", "No duty was taken from it"},
        {"SESS05RED_J.txt", "99999999999:5:RED:Referee 1:0:2:JR\r\n", false,
         "line 1: its official or session number is beyond its range", "No duty was taken from it"},
        {"SESS05RED_J.txt", "", false, "", ""},
        {"SESS05RED_J.txt", "", true, "Error number 75", "No duty was taken from it"},
        {"SESS05RED_U.txt", sDuty.substr(0, 12), false, "line 1 has no line end",
         "No duty was taken from it"},
        {"SESS05RED_T.txt", sOfficial + "\r\n" + sOfficial + ":extra\r\n", false,
         "line 2 holds 10 fields where 9 are written", "No official was taken from it"},
        {"Technical_Officials.txt", sOfficial.substr(0, 20), false, "line 1 has no line end",
         "No official was taken from it"},
        {"Technical_Officials.txt", "99999999999:1:2:3:m:ADLER:Ann:GER:\r\n", false,
         "line 1: its identifier is beyond its range", "No official was taken from it"},
        {"Technical_Officials.txt", sNoise, false, "line 1 ", "No official was taken from it"},
        {"SESS05RED_B.txt", sAthlete_Overflow + "\r\n", false, "line 1: field 4 (99999) is beyond its range",
         "The companion group was not read."},
        {"SESS05RED_B.txt", "", true, "Error number 75", "The companion group was not read."},
        {"SESS05RED_R.txt", sNoise, false, "Type mismatch", "the records after it were not read."},
        {"SESS05RED_R.txt", "", true, "Error number 75", "The records were not read."},
        // A stored group of another session: the session list shows it damaged, without a box.
        {"SESS07RED_D.txt", sNoise, false, "line 1 ", ""},
        {"SESS07RED_D.txt", sOther_Session_Overflow + "\r\n", false,
         "line 1: field 4 (99999) is beyond its range", ""},
    };
    int iCase = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sFile) + " case " + std::to_string(++iCase));
        // Starts each row with a new folder and reset globals. Without that, lists kept from the
        // row before or an earlier file set aside could make the survival check at the end succeed
        // for the wrong reason.
        fs::remove_all(dir);
        fs::create_directories(dir);
        gInitialize_Global_Variables();
        gsData_Folder = dir.string();
        putSession5();
        fs::remove(file(c.sFile));
        if (c.bFolder)
            fs::create_directories(file(c.sFile) / "inside");
        else
            gPut(file(c.sFile), c.sBytes);
        services.clear();

        ASSERT_TRUE(gRead_Session(5, "RED"));
        EXPECT_EQ(giAthlete_Count, 3);
        // Builds the session list again, which looks at the stored group of session 7 as well. It
        // runs before the messages are counted, so the count also shows that the list adds none of
        // its own.
        gReAccess_Session_Status_All();
        if (*c.sConsequence == 0) {
            EXPECT_TRUE(services.errors.empty()) << services.errors[0];
            const auto row = std::find_if(gSession_Status_Table.begin(), gSession_Status_Table.end(),
                                          [](const SessionStatus& r) { return r.iSession == 7; });
            // Both sides are true only for a damaged session 7. In the row with the empty roster
            // there is no session 7 in the list, so the left side is false, and sDamage is empty
            // too.
            EXPECT_EQ(row != gSession_Status_Table.end() && row->bDamaged, *c.sDamage != 0);
            if (row != gSession_Status_Table.end()) {
                EXPECT_NE(row->sDamage.find(file(c.sFile).string() + " is damaged: " + c.sDamage),
                          std::string::npos)
                    << row->sDamage;
            }
        } else {
            ASSERT_EQ(services.errors.size(), 1u);
            const std::string& sBox = services.errors[0];
            EXPECT_NE(sBox.find(file(c.sFile).string()), std::string::npos) << sBox;
            EXPECT_NE(sBox.find(c.sDamage), std::string::npos) << sBox;
            EXPECT_NE(sBox.find(c.sConsequence), std::string::npos) << sBox;
        }

        // Closing writes the roster and the officials back; the damaged bytes stay somewhere.
        gbClose_Session_Files();
        if (c.bFolder) {
            EXPECT_TRUE(fs::exists(file(c.sFile) / "inside"));
            continue;
        }
        // It is enough that the exact bytes exist once, either under the original name or in a
        // file set aside. Which of the two applies depends on whether the file was written again.
        bool bKept = gSlurp(file(c.sFile)) == c.sBytes;
        for (const std::string& sName : files())
            bKept =
                bKept || (sName.find("_damaged_") != std::string::npos && gSlurp(file(sName)) == c.sBytes);
        EXPECT_TRUE(bKept);
    }
}

TEST_F(SessionFiles, AWorkingCopyNamingAPathOutsideIsRefused) {
    // The lines are whole and correctly ended, so this is not a damaged copy. The session name
    // comes out of the file's content here, and it has to pass the same check as a name given by a
    // caller.
    putAthletes("CURRENT_D.txt", mGroup(5, "../../tmp/x", 2));
    EXPECT_FALSE(gRead_Current());
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(giAthlete_Count, 0);
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_NE(services.errors[0].find("Session refused"), std::string::npos);
    EXPECT_NE(services.errors[0].find("no session was opened"), std::string::npos);
}

TEST_F(SessionFiles, StoredSessionAndRosterAreReadWithoutTouchingTheOpenSession) {
    putSession5();
    putAthletes("SESS06RED_D.txt", mGroup(6, "RED", 4));
    ASSERT_TRUE(gRead_Session(5, "RED"));
    std::vector<AthleteRecord> open_group = gCURRENT;
    std::vector<AthleteRecord> stored;
    ASSERT_TRUE(gRead_Stored_Session(6, "RED", stored));
    EXPECT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[3].iSession, 6);
    // The list starts with one blank row and must end with exactly the two stored duties, so the
    // reader replaces the content of the list and does not add to it.
    std::vector<DutyRecord> roster(1);
    ASSERT_TRUE(gRead_Stored_Duty_Roster(5, "RED", roster));
    EXPECT_EQ(roster.size(), 2u);
    EXPECT_EQ(gCURRENT, open_group);
    EXPECT_EQ(giSession_Number, 5);

    std::vector<AthleteRecord> untouched = {gAthlete(1, "X", 1)};
    // Session 8 has no files. A failed read returns false and leaves the caller's list as it was,
    // for athletes and for duties alike.
    EXPECT_FALSE(gRead_Stored_Session(8, "RED", untouched));
    EXPECT_EQ(untouched.size(), 1u);
    EXPECT_EQ(untouched[0].sPlatform, "X");
    std::vector<DutyRecord> untouched_roster = {mDuty("Keep", 1)};
    EXPECT_FALSE(gRead_Stored_Duty_Roster(8, "RED", untouched_roster));
    EXPECT_EQ(untouched_roster[0].sTitle, "Keep");
}

TEST_F(SessionFiles, RosterAndOfficialsWritersFollowTheirFlags) {
    gDuty_Roster = {mDuty("Jury President", 1), mDuty("", 2), mDuty("Referee 1", 3)};
    gDuty_Update_Pending = {mDuty("Referee 1", 3)};
    gDuty_Roster_Received = {mDuty("Received", 1, 6)};
    gTechnical_Officials = {mOfficial(1, "ADLER"), mOfficial(2, "")};
    gOfficials_Update_Pending = {mOfficial(1, "ADLER")};

    // The third argument selects the received roster, the fourth asks for the queue file as well.
    // With a received roster the queue is left alone even though the fourth argument is true: the
    // folder holds nothing but the roster of session 6.
    ASSERT_TRUE(gWrite_Duty_Roster(6, "RED", true, true));
    EXPECT_EQ(files(), std::vector<std::string>{"SESS06RED_J.txt"});
    EXPECT_EQ(gSlurp(file("SESS06RED_J.txt")), gCRLF({gsDuty_to_String(mDuty("Received", 1, 6))}));

    ASSERT_TRUE(gWrite_Duty_Roster(5, "RED", false, false));
    EXPECT_FALSE(fs::exists(file("SESS05RED_U.txt")));
    // Three duties are in memory but the one without a title is not written, so rows 0 and 2
    // follow each other in the file.
    EXPECT_EQ(gSlurp(file("SESS05RED_J.txt")),
              gCRLF({gsDuty_to_String(gDuty_Roster[0]), gsDuty_to_String(gDuty_Roster[2])}));
    ASSERT_TRUE(gWrite_Duty_Roster(5, "RED", false, true));
    EXPECT_EQ(gSlurp(file("SESS05RED_U.txt")), gCRLF({gsDuty_to_String(gDuty_Update_Pending[0])}));

    ASSERT_TRUE(gWrite_Technical_Officials(5, "RED", false));
    EXPECT_FALSE(fs::exists(file("SESS05RED_T.txt")));
    EXPECT_EQ(gSlurp(file("Technical_Officials.txt")),
              gCRLF({gsOfficial_to_String(gTechnical_Officials[0])}));
    // The officials file is shared by all sessions, while the queue of pending officials is stored
    // under the session's name. The last argument decides whether that queue file is written.
    ASSERT_TRUE(gWrite_Technical_Officials(5, "RED", true));
    EXPECT_EQ(gSlurp(file("SESS05RED_T.txt")), gCRLF({gsOfficial_to_String(gOfficials_Update_Pending[0])}));
    // The officials file belongs to no session: it is written with no session open too.
    EXPECT_TRUE(gWrite_Technical_Officials(0, "", false));
    EXPECT_TRUE(services.errors.empty());
}

TEST_F(SessionFiles, RecordsFileIsCheckedAndChangesNothing) {
    putAthletes("SESS05RED_D.txt", mGroup(5, "RED", 1));
    // A record line has twelve fields. The ninth must be a number and the tenth and eleventh
    // dates; this line shows two accepted spellings of a date, day with month name and
    // month/day/year.
    gPut(file("SESS05RED_R.txt"), gCRLF({"a:b:SNA:d:e:f:g:h:150.5:5-Mar-1990:9/22/1986:l"}));
    ASSERT_TRUE(gRead_Session(5, "RED"));
    EXPECT_TRUE(services.errors.empty());

    // One fault per line: a weight that is no number, a date that is none, a line that ends after
    // nine fields, and blanks only.
    for (const std::string& sBad : {std::string("a:b:SNA:d:e:f:g:h:heavy:5-Mar-1990:5-Mar-1990:l"),
                                    std::string("a:b:TOT:d:e:f:g:h:150:notadate:5-Mar-1990:l"),
                                    std::string("a:b:CnJ:d:e:f:g:h:150"), std::string("   ")}) {
        services.clear();
        // The bad line is written twice but only one message is expected, since reading stops at
        // the first line that is not a record. The session opens all the same.
        gPut(file("SESS05RED_R.txt"), gCRLF({sBad, sBad}));
        ASSERT_TRUE(gRead_Session(5, "RED")) << sBad;
        ASSERT_EQ(services.errors.size(), 1u) << sBad;
        EXPECT_EQ(services.errors[0], "ERROR in procedure 'TallyMaster: mRead_Record_File'|Error number 13: "
                                      "Type mismatch\r\n\r\nFile: " +
                                          file("SESS05RED_R.txt").string() +
                                          "\r\nLine 1 is not a record; the records after it were not read.");
        EXPECT_EQ(giAthlete_Count, 1);
    }
}

TEST_F(SessionFiles, WritingIntoAMissingFolderSaysTheFolderWasNotFound) {
    gsData_Folder = (dir / "gone").string();
    gCURRENT = mGroup(5, "RED", 1);
    giSession_Number = 5;
    gsSession_Platform = "RED";
    EXPECT_FALSE(gWrite_Current());
    ASSERT_EQ(services.errors.size(), 1u);
    // The comparison ends where the paragraph about keeping the results begins, so it fixes the
    // file name, the folder and the reason but not the advice that follows.
    EXPECT_EQ(services.errors[0].substr(0, services.errors[0].find("\r\n\r\nThe results are kept")),
              "TallyMaster: session files not saved|These files could not be saved in the data folder " +
                  (dir / "gone").string() +
                  ":\r\n    CURRENT_D.txt\r\n\r\nWhy: the folder was not found (error 76: Path not found).");
}

// Runs a save in a child process that may write only a few bytes, so the save fails half-way
// even for the super-user. The child's exit code: 0 the save returned false as it must,
// 1 it claimed success, 2 it showed no error box.
template <class Save> int mSave_With_No_Room(Save save) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // Going over the file size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored the write returns an error instead, and the code under test gets the
        // chance to report it.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{10, 10}; // less than any line of these files
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Created in the child, so its list starts empty and records only what this save reports.
        // The limit and all changes to memory end with the child and do not reach the parent test.
        test::RecordingServices child_services;
        // The child leaves through _exit, which runs no exit handlers. It must not return into the
        // test framework, or the remaining tests would run a second time in the child.
        bool bSaved = save();
        ::_exit(bSaved ? 1 : child_services.errors.empty() ? 2 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1, so a crash during the save cannot
    // pass for the expected 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SessionFiles, ASaveThatFailsHalfWayIsReportedAndLeavesTheOldFileWhole) {
    putSession5();
    putAthletes("SESS05RED_D.txt", mGroup(5, "RED", 50));
    ASSERT_TRUE(gRead_Session(5, "RED"));
    ASSERT_TRUE(gWrite_Current());
    std::string sStored = gSlurp(file("SESS05RED_D.txt"));
    std::string sWorking = gSlurp(file("CURRENT_D.txt"));
    std::string sRoster = gSlurp(file("SESS05RED_J.txt"));
    std::string sOfficials = gSlurp(file("Technical_Officials.txt"));
    std::vector<std::string> before = files();
    // Each of the lists is changed first, so that a save which replaced its file after all would
    // leave different bytes and be noticed.
    gCURRENT[0].sngSN1_Change1 = 99;
    gDuty_Roster[0].lOfficial_ID = 41;
    gTechnical_Officials[0].sRank = "Cat. 1";

    EXPECT_EQ(mSave_With_No_Room([] { return gWrite_Session(5, "RED", false, false); }), 0);
    EXPECT_EQ(mSave_With_No_Room([] { return gWrite_Current(); }), 0);
    EXPECT_EQ(mSave_With_No_Room([] { return gWrite_Duty_Roster(5, "RED", false, true); }), 0);
    EXPECT_EQ(mSave_With_No_Room([] { return gWrite_Technical_Officials(5, "RED", true); }), 0);
    EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), sStored);
    EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), sWorking);
    EXPECT_EQ(gSlurp(file("SESS05RED_J.txt")), sRoster);
    EXPECT_EQ(gSlurp(file("Technical_Officials.txt")), sOfficials);
    EXPECT_EQ(files(), before); // no temporary file left behind
}

TEST_F(SessionFiles, ClosingDeletesTheWorkingCopyOnlyAfterTheGroupFileWasSaved) {
    putSession5();
    ASSERT_TRUE(gRead_Session(5, "RED"));
    ASSERT_TRUE(gWrite_Current());
    // The result is saved to the working copy only, so the group file is now behind it. If closing
    // deleted the working copy without a successful save of the group, this result would be lost.
    gCURRENT[0].sngSN_Result_1 = 86;
    ASSERT_TRUE(gWrite_Current());
    std::string sWorking = gSlurp(file("CURRENT_D.txt"));

    // The group file cannot be replaced (a folder stands in its place): the close fails and
    // the working copy stays for the next start.
    fs::remove(file("SESS05RED_D.txt"));
    fs::create_directory(file("SESS05RED_D.txt"));
    // A folder with something in it cannot be replaced by renaming a file over it, nor deleted by
    // a plain remove, so the save of the group file must fail.
    test::gPut(file("SESS05RED_D.txt") / "blocker", "x");
    EXPECT_FALSE(gbClose_Session_Files());
    EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), sWorking);
    EXPECT_FALSE(services.errors.empty());

    fs::remove_all(file("SESS05RED_D.txt"));
    services.clear();
    // Once the obstacle is gone the same call succeeds, which shows that the failed close left the
    // session complete in memory. The group file then equals the former working copy, result
    // included.
    EXPECT_TRUE(gbClose_Session_Files());
    EXPECT_FALSE(fs::exists(file("CURRENT_D.txt")));
    EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), sWorking);
    EXPECT_TRUE(fs::exists(file("SESS05RED_U.txt")));
    EXPECT_TRUE(fs::exists(file("SESS05RED_T.txt")));
    EXPECT_TRUE(services.errors.empty());
}

TEST_F(SessionFiles, DemonstrationModeTouchesNoFile) {
    putSession5();
    putAthletes("CURRENT_D.txt", mGroup(5, "RED", 2));
    std::vector<std::string> before = files();
    std::string sWorking = gSlurp(file("CURRENT_D.txt"));
    // From here on the readers return false and the writers return true, though neither touches
    // the disk. A caller therefore cannot conclude from a true result in this mode that a file was
    // written.
    gbDemo_Mode = true;
    // The demonstration group has number 99 and no platform, while the files on disk belong to
    // session 5. Writers are called for session 5 below, so one that ignored the mode would put
    // demonstration rows or messages where the real session is.
    gCURRENT = mGroup(99, "", 3);
    giSession_Number = 99;
    giAthlete_Count = 3;
    gDuty_Roster = {mDuty("Demo", 1)};
    std::vector<AthleteRecord> current = gCURRENT;

    EXPECT_FALSE(gRead_Current());
    EXPECT_FALSE(gRead_Session(5, "RED"));
    std::vector<AthleteRecord> stored = {gAthlete(1, "X", 1)};
    EXPECT_FALSE(gRead_Stored_Session(5, "RED", stored));
    std::vector<DutyRecord> roster = {mDuty("Keep", 1)};
    EXPECT_FALSE(gRead_Stored_Duty_Roster(5, "RED", roster));
    EXPECT_TRUE(gWrite_Current());
    EXPECT_TRUE(gWrite_Session(5, "RED", false, false));
    EXPECT_TRUE(gWrite_Session(5, "RED", true, true));
    EXPECT_TRUE(gWrite_Technical_Officials(5, "RED", true));
    EXPECT_TRUE(gWrite_Duty_Roster(5, "RED", false, true));
    EXPECT_TRUE(gWrite_Duty_Roster(5, "RED", true, false));
    EXPECT_TRUE(gbClose_Session_Files());

    // The list of names shows that nothing was created or deleted, and the comparison of the
    // working copy that its content is untouched, even though gbClose_Session_Files normally
    // deletes it.
    EXPECT_EQ(files(), before);
    EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), sWorking); // a real session's working copy survives
    EXPECT_EQ(gCURRENT, current);
    EXPECT_EQ(giSession_Number, 99);
    EXPECT_EQ(stored[0].sPlatform, "X");
    EXPECT_EQ(roster[0].sTitle, "Keep");
    EXPECT_EQ(gDuty_Roster[0].sTitle, "Demo");
    EXPECT_TRUE(services.errors.empty());
}

} // namespace
} // namespace ty
