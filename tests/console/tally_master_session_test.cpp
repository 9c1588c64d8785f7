// Opening and closing a session on the master: what is read, written, deleted and sent.

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <ostream>

#include "console/athlete_grid_texts.h"
#include "console_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"
#include "engine/session_status.h"
#include "shell/tally_master_state.h"
#include "support/data_folder_wait.h"
#include "support/other_file_kinds.h"

namespace ty {
namespace {

// Each test drives a real master window and then reads the engine's globals, the grid, the files
// of the data folder and the calls the fake recorded. The session to open is not passed as an
// argument: gTLY_Open_Session takes it from giSession_Number and gsSession_Platform, so a test
// sets both just before the call.
class TallyMasterSession : public test::ConsoleTest {
protected:
    std::vector<AthleteRecord> mGroup(int16_t iSession, const std::string& sPlatform) {
        return test::gGroup(iSession, sPlatform, 3);
    }
    // The master started without a session, then session 5 on RED opened from the manager.
    frmTallyMaster* mOpen_Session_5() {
        // Written before the opening, because gTLY_Open_Session refuses a session whose athlete
        // file is not there.
        gWrite_Athletes("SESS05RED_D.txt", mGroup(5, "RED"));
        frmTallyMaster* m = gStart_Master(false);
        // Copied after the start and before the opening, so the opening sees the connection the
        // test chose and not what the start left.
        gbDIR_Connected = bDIR_Connected;
        giSession_Number = 5;
        gsSession_Platform = "RED";
        // Drops what the start recorded, so that later counts and order checks concern the opening
        // alone.
        fake.clear();
        m->gTLY_Open_Session();
        // The working copy and the session file are handed over: on the disk once answered.
        EXPECT_TRUE(test::gWait_For_Data_Folder());
        return m;
    }
    // Set this before mOpen_Session_5, which copies it to the engine's own flag; a change made
    // afterwards has no effect on the opening.
    bool bDIR_Connected = false;
    // Counts the recorded calls whose text begins with the name and an opening bracket. The
    // bracket keeps a short name from matching a longer one: gTLY_Transmit_Session would not count
    // gTLY_Transmit_Session_Status. Each match adds 1, the comparison being a bool added to a
    // number.
    size_t mCount(const std::string& sName) const {
        size_t n = 0;
        for (const std::string& c : fake.calls)
            n += c.rfind(sName + "(", 0) == 0;
        return n;
    }
};

TEST_F(TallyMasterSession, OpeningShowsTheSessionWritesTheWorkingCopyAndSendsIt) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(giAthlete_Count, 3);
    EXPECT_EQ(giCompetition_Status, 1);
    // The grid without a session has 5 rows; with three athletes it has 8, the first athlete
    // standing on row 4, counted from 0.
    EXPECT_EQ(m->grdSession->rowCount(), 8);
    EXPECT_EQ(m->grdSession->item(4, 1)->text(), "2"); // 90 kg first
    EXPECT_EQ(m->windowTitle(), "   Session: 5   Platform: RED");
    EXPECT_TRUE(gbExists("CURRENT_D.txt"));
    EXPECT_EQ(mCount("gTLY_Transmit_Session_to_All_Clients"), 1u);
    EXPECT_FALSE(m->cmdGoodLift->isHidden());
    // Starts as false, so the check fails when session 5 has no row in the table as well as when
    // its row is marked closed.
    bool bOpen_Row = false;
    for (const SessionStatus& s : gSession_Status_Table)
        if (s.iSession == 5 && s.sPlatform == "RED")
            bOpen_Row = s.bOpen;
    EXPECT_TRUE(bOpen_Row);
    EXPECT_FALSE(fake.called("gTLY_Transmit_Session_Status")); // no Director connected
}

TEST_F(TallyMasterSession, ASessionWithoutAthletesOpensEmptyIsSentAndListed) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    m->gTLY_Close_Session();
    // The file exists but holds no athlete. This is a valid session, unlike a file that is
    // missing, which the opening refuses with a box.
    gWrite_File("SESS06RED_D.txt", "");
    giSession_Number = 6;
    gsSession_Platform = "RED";
    // What the stations are sent is read when it is sent: no athlete of the session before.
    int16_t iCount_Sent = -1;
    // This 99 and the -1 above are values that sending an empty session cannot leave, so the
    // checks for 0 also fail if the send never takes place.
    size_t nAthletes_Sent = 99;
    // Takes the place of the send service and looks at the engine's state at the moment of the
    // call. A check made after gTLY_Open_Session returns would miss arrays that were cleared too
    // late, after the stations had been sent the old athletes.
    gServices.gTLY_Transmit_Session_to_All_Clients = [&] {
        iCount_Sent = giAthlete_Count;
        nAthletes_Sent = 0;
        // Goes through the whole array and not just the first giAthlete_Count entries: with a
        // count of 0, a name left over from session 5 would otherwise go unseen.
        for (const AthleteRecord& a : gCOMBINED)
            nAthletes_Sent += !a.sDisplay_Name.empty();
    };
    fake.clear();
    m->gTLY_Open_Session();

    EXPECT_EQ(giSession_Number, 6);
    EXPECT_EQ(gsSession_Platform, "RED");
    EXPECT_EQ(giAthlete_Count, 0);
    EXPECT_EQ(iCount_Sent, 0);
    EXPECT_EQ(nAthletes_Sent, 0u);
    EXPECT_EQ(m->grdSession->rowCount(), 5); // the empty grid
    bool bOpen_Row = false;
    for (const SessionStatus& st : gSession_Status_Table)
        if (st.iSession == 6 && st.sPlatform == "RED")
            bOpen_Row = st.bOpen;
    EXPECT_TRUE(bOpen_Row);
    EXPECT_EQ(fake.errors, std::vector<std::string>{});

    // Closing it writes nothing over its file and shows nothing.
    m->gTLY_Close_Session();
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(gsRead_File("SESS06RED_D.txt"), "");
    EXPECT_FALSE(gbExists("CURRENT_D.txt"));
    EXPECT_EQ(fake.errors, std::vector<std::string>{});
}

TEST_F(TallyMasterSession, OpeningWithTheDirectorConnectedSendsItTheStatusList) {
    // Has to come first, since the opening inside mOpen_Session_5 is what sends the list.
    bDIR_Connected = true;
    mOpen_Session_5();
    EXPECT_EQ(mCount("gTLY_Transmit_Session_Status"), 1u);
}

TEST_F(TallyMasterSession, ClosingWritesTheSessionDeletesTheWorkingCopyAndTellsEveryStation) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    // Set directly, the session being open already; the member bDIR_Connected is only read during
    // the opening.
    gbDIR_Connected = true;
    // The two hooks write into the same list as the services, so that one comparison below can
    // check the order of all four calls.
    gTLY_Hooks.gClear_Notifications = [this] { fake.calls.push_back("gClear_Notifications()"); };
    gTLY_Hooks.gDeactivate_Card = [this] { fake.calls.push_back("gDeactivate_Card()"); };
    // Changed in memory only: no save is asked for here, so the close has to write the file from
    // the arrays for the lift to be in it.
    gCURRENT[0].sngSN_Result_1 = 90; // a lift recorded since the session opened
    // The opening's saves were waited for, so nothing still under way can bring this file back. If
    // it exists after the close, the close wrote it.
    std::filesystem::remove(gsPath("SESS05RED_D.txt"));
    fake.clear();
    m->gTLY_Close_Session();

    EXPECT_FALSE(gbExists("CURRENT_D.txt"));
    EXPECT_TRUE(gbExists("SESS05RED_D.txt"));
    EXPECT_NE(gsRead_File("SESS05RED_D.txt").find(":90:"), std::string::npos);
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(gsSession_Platform, "");
    EXPECT_EQ(giAthlete_Count, 0);
    EXPECT_EQ(giCompetition_Status, 0);
    EXPECT_FALSE(gbB_Session_Present);
    EXPECT_EQ(m->grdSession->rowCount(), 5);
    // Row 4 held the first athlete. It has to be blank now, while the headings on row 1 are still
    // there.
    EXPECT_EQ(m->grdSession->item(4, 1)->text(), "");
    EXPECT_EQ(m->grdSession->item(1, 11)->text(), "Snatch");
    EXPECT_EQ(m->grdSession->item(1, 13)->text(), "First");
    EXPECT_TRUE(m->cmdGoodLift->isHidden());
    EXPECT_TRUE(m->cmdNoLift->isHidden());
    EXPECT_TRUE(m->cmd3Function->isHidden());
    EXPECT_TRUE(m->cmdChallenge->isHidden());
    // The other calls are filtered out and the rest compared in order: the card and the
    // notifications are cleared first, then the clients are told to close, and the status list
    // goes out last.
    EXPECT_EQ(
        fake.only({"gDeactivate_Card", "gClear_Notifications", "gTLY_Close_Session_on_All_Clients",
                   "gTLY_Transmit_Session_Status"}),
        (std::vector<std::string>{"gDeactivate_Card()", "gClear_Notifications()",
                                  "gTLY_Close_Session_on_All_Clients()", "gTLY_Transmit_Session_Status()"}));
    // No row at all may still be open, not just the one of session 5.
    for (const SessionStatus& s : gSession_Status_Table)
        EXPECT_FALSE(s.bOpen) << s.iSession;
}

// Closing the session empties the grid; the window's caption is left as it was.
TEST_F(TallyMasterSession, ClosingLeavesTheCaptionAsItWas) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->windowTitle(), "   Session: 5   Platform: RED");
    m->gTLY_Close_Session();
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(m->windowTitle(), "   Session: 5   Platform: RED");
}

TEST_F(TallyMasterSession, ClosingWithNoSessionDoesNothing) {
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    // Written after the start, because a working copy found by the start would be examined there.
    // A close without a session must not delete it, although a close with one deletes
    // CURRENT_D.txt.
    gWrite_File("CURRENT_D.txt", "");
    fake.clear();
    m->gTLY_Close_Session();
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(gbExists("CURRENT_D.txt"));
}

TEST_F(TallyMasterSession, ASessionLeftOpenComesBackAtStartUp) {
    gWrite_Athletes("SESS05RED_D.txt", mGroup(5, "RED"));
    // The working copy is what brings the session back: this test sets no session number and never
    // calls gTLY_Open_Session.
    gWrite_Athletes("CURRENT_D.txt", mGroup(5, "RED"));
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(giSession_Number, 5);
    EXPECT_EQ(gsSession_Platform, "RED");
    EXPECT_EQ(m->grdSession->rowCount(), 8);
    EXPECT_EQ(m->grdSession->item(4, 2)->text(), "BRAVO Given");
    EXPECT_EQ(m->windowTitle(), "   Session: 5   Platform: RED");
    EXPECT_FALSE(m->cmdGoodLift->isHidden());
}

TEST_F(TallyMasterSession, AWorkingCopyCutShortIsSetAsideAndTheSessionComesBackWhole) {
    gWrite_Athletes("SESS05RED_D.txt", mGroup(5, "RED"));
    gWrite_Athletes("CURRENT_D.txt", mGroup(5, "RED"));
    const std::string sWhole = gsRead_File("CURRENT_D.txt");
    const std::string sCut = sWhole.substr(0, sWhole.size() - 30); // the third athlete cut short
    gWrite_File("CURRENT_D.txt", sCut);
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(giSession_Number, 5);
    EXPECT_EQ(giAthlete_Count, 3);
    EXPECT_EQ(m->grdSession->rowCount(), 8);
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find(gsPath("CURRENT_D.txt") + " is damaged: line 3 has no line end"),
              std::string::npos)
        << fake.errors[0];
    EXPECT_NE(fake.errors[0].find("Session 5 RED was opened from its file " + gsPath("SESS05RED_D.txt")),
              std::string::npos)
        << fake.errors[0];
    // The copy set aside must hold exactly the cut bytes, neither repaired nor shortened further.
    EXPECT_EQ(gsRead_File("CURRENT_D_damaged_20261214_100000.txt"), sCut);
    const std::string sNew = gsRead_File("CURRENT_D.txt"); // whole again, all three athletes
    // One line for each of the three athletes, with the last line end back in place: the new copy
    // came from the session file and not from the cut one.
    EXPECT_EQ(std::count(sNew.begin(), sNew.end(), '\n'), 3);
    EXPECT_EQ(sNew.substr(sNew.size() - 2), "\r\n");
}

// A FIFO left as the working copy: the master starts without waiting on it, says what it is, moves
// it aside itself and lists the session, which opens from its own file.
TEST_F(TallyMasterSession, AWorkingCopyThatIsAFIFODoesNotHoldTheStartAndIsSetAside) {
    gWrite_Athletes("SESS05RED_D.txt", mGroup(5, "RED"));
    const std::string sStored = gsRead_File("SESS05RED_D.txt");
    // Opening a FIFO for reading normally blocks until some process opens it for writing, and none
    // does here, so a plain read of the working copy would hang the start.
    ASSERT_TRUE(test::gbPut_Other_Kind(test::OtherKind::Fifo, gsPath("CURRENT_D.txt"), {}, {}));
    frmTallyMaster* m = nullptr;
    {
        // The inner block limits the guard to the start alone; the checks and the opening that
        // follow are outside it.
        test::NoBlockGuard guard("starting the master with a FIFO as working copy");
        m = gStart_Master(false);
    }
    ASSERT_NE(m, nullptr);
    // Unlike the copy cut short, a FIFO brings no session back, so the test opens session 5 itself
    // further down.
    EXPECT_EQ(giSession_Number, 0);
    ASSERT_EQ(fake.errors.size(), 1u);
    for (const std::string& sPart :
         {gsPath("CURRENT_D.txt") + " is damaged: it is a FIFO, not a regular file.",
          "it is kept as " + gsPath("CURRENT_D_damaged_20261214_100000.txt") + " for inspection"})
        EXPECT_NE(fake.errors[0].find(sPart), std::string::npos) << fake.errors[0];
    // The entry itself was moved, so what is kept under the new name is still a FIFO.
    EXPECT_TRUE(test::gbIs_Kind(test::OtherKind::Fifo, gsPath("CURRENT_D_damaged_20261214_100000.txt")));
    // symlink_status looks at the directory entry without following a link or opening it, so this
    // check cannot block on a FIFO.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(gsPath("CURRENT_D.txt"))));
    EXPECT_EQ(gsRead_File("SESS05RED_D.txt"), sStored);
    giSession_Number = 5;
    gsSession_Platform = "RED";
    m->gTLY_Open_Session();
    EXPECT_EQ(giAthlete_Count, 3);
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    // The opening only hands the working copy over to be saved, hence the wait above; then an
    // ordinary file stands where the FIFO was.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(gsPath("CURRENT_D.txt"))));
}

// Damage in a session's group files met when the master starts again or opens the session from
// the manager: one box names the files, the damaged bytes are kept, and the first Good Lift saves
// every athlete of the session in its file.
struct GroupDamage {
    const char* sName;
    bool bStart_Up;               // the master starts again; else the session is opened from the manager
    const char* sCopy;            // how CURRENT_D.txt, SESS05RED_D.txt and SESS05RED_B.txt are made:
    const char* sGroup;           // "whole", "none", "line N only", "0xNN in line N", "cut in line N",
    const char* sCompanion;       // "no last line end"
    // When false, the test also requires both session files to keep their bytes exactly.
    bool bOpened;                 // session 5 is open afterwards
    // The name without ".txt", because the test adds the ending of a file set aside. An empty
    // string means that nothing is moved.
    const char* sKept;            // the file moved aside, if any
    std::vector<std::string> box; // parts of the one box; %C, %D, %B the files, %K the kept file
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const GroupDamage& c, std::ostream* os) {
    *os << c.sName;
}

class DamagedGroupFile : public TallyMasterSession, public ::testing::WithParamInterface<GroupDamage> {
protected:
    // The file's bytes made from its whole form by the recipe.
    static std::string mMade(const std::string& sWhole, const std::string& sHow) {
        // Splits at each CRLF; text after the last one would be dropped, which loses nothing as
        // the whole form ends with a line end.
        std::vector<std::string> lines;
        for (std::size_t b = 0, e; (e = sWhole.find("\r\n", b)) != std::string::npos; b = e + 2)
            lines.push_back(sWhole.substr(b, e - b));
        // Holds the lines by reference, so it joins them as they are at the call, after a recipe
        // has changed them.
        auto joined = [&] {
            std::string s;
            for (const std::string& l : lines)
                s += l + "\r\n";
            return s;
        };
        const std::size_t at = sHow.find("line ");
        const std::size_t iLine = at == std::string::npos ? 0 : static_cast<std::size_t>(sHow[at + 5] - '1');
        if (sHow == "whole")
            return sWhole;
        if (sHow.rfind("line ", 0) == 0)
            return lines[iLine] + "\r\n";
        if (sHow.rfind("0x", 0) == 0) {
            lines[iLine].insert(10, 1, static_cast<char>(std::stoi(sHow.substr(2, 2), nullptr, 16)));
            return joined();
        }
        if (sHow.rfind("cut in", 0) == 0) {
            // Drops the lines after the named one, then takes 20 bytes off the end: the CRLF and
            // the last 18 characters of that line.
            lines.resize(iLine + 1);
            return joined().substr(0, joined().size() - 20);
        }
        // Everything else ends here, "none" included; the caller does not write the result for
        // "none".
        return sWhole.substr(0, sWhole.size() - 2); // no last line end
    }
};

TEST_P(DamagedGroupFile, NeverSpreadsIntoTheSessionFile) {
    const GroupDamage& c = GetParam();
    // Start numbers 7 and 8 do not occur in the main group, which has 1, 2 and 3, so companion
    // athletes that slipped into its file would show in the final check.
    std::vector<AthleteRecord> companion{test::gAthlete(7, "DELTA", 80, 100),
                                         test::gAthlete(8, "ECHO", 82, 101)};
    for (AthleteRecord& a : companion) {
        a.iSession = 5;
        a.sPlatform = "RED";
    }
    gWrite_Athletes("SESS05RED_D.txt", mGroup(5, "RED"));
    gWrite_Athletes("SESS05RED_B.txt", companion);
    // All three contents are made before any file is overwritten. The working copy is derived from
    // SESS05RED_D.txt too, and would inherit the group file's damage if that were written first.
    const std::string sGroup = mMade(gsRead_File("SESS05RED_D.txt"), c.sGroup);
    const std::string sCompanion = mMade(gsRead_File("SESS05RED_B.txt"), c.sCompanion);
    const std::string sCopy = mMade(gsRead_File("SESS05RED_D.txt"), c.sCopy);
    gWrite_File("SESS05RED_D.txt", sGroup);
    gWrite_File("SESS05RED_B.txt", sCompanion);
    if (std::string(c.sCopy) != "none")
        gWrite_File("CURRENT_D.txt", sCopy);
    const std::string sKept = std::string(c.sKept) + "_damaged_20261214_100000.txt";

    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    if (!c.bStart_Up) {
        // These cases have no working copy, so the start must leave no session open; the damage is
        // met only when the session is opened.
        ASSERT_EQ(giSession_Number, 0);
        giSession_Number = 5;
        gsSession_Platform = "RED";
        m->gTLY_Open_Session();
    }
    // One box in every case, even where the working copy and the group file are both damaged.
    ASSERT_EQ(fake.errors.size(), 1u);
    for (std::string sPart : c.box) {
        // Puts the full path in place of each two-character key, as often as it occurs. The part
        // is a copy, so the shared case data stays unchanged.
        for (auto [sKey, sName] : {std::pair<std::string, std::string>{"%C", "CURRENT_D.txt"},
                                   {"%D", "SESS05RED_D.txt"},
                                   {"%B", "SESS05RED_B.txt"},
                                   {"%K", sKept}})
            for (std::size_t at; (at = sPart.find(sKey)) != std::string::npos;)
                sPart.replace(at, 2, gsPath(sName));
        EXPECT_NE(fake.errors[0].find(sPart), std::string::npos) << fake.errors[0];
    }
    // Picks the damaged bytes that belong to the file set aside. With an empty name it falls
    // through to the companion's, which are then not compared.
    const std::string sDamaged = std::string(c.sKept) == "CURRENT_D"     ? sCopy
                                 : std::string(c.sKept) == "SESS05RED_D" ? sGroup
                                                                         : sCompanion;
    // True when the name is not empty: the first character of an empty string is the terminating
    // zero.
    if (*c.sKept) {
        EXPECT_EQ(gsRead_File(sKept), sDamaged);
    }

    if (!c.bOpened) {
        EXPECT_EQ(giSession_Number, 0);
        EXPECT_EQ(m->grdSession->rowCount(), 5);
        EXPECT_TRUE(m->cmdGoodLift->isHidden());
        EXPECT_EQ(gsRead_File("SESS05RED_D.txt"), sGroup); // never written over
        EXPECT_EQ(gsRead_File("SESS05RED_B.txt"), sCompanion);
        return;
    }
    EXPECT_EQ(giSession_Number, 5);
    EXPECT_EQ(m->grdSession->rowCount(), 8);
    // The companion group counts as present unless its own file was the one set aside.
    EXPECT_EQ(gbB_Session_Present, std::string(c.sKept) != "SESS05RED_B");
    // Read before the click, so the later check does not depend on where the lift leaves this
    // athlete in gCURRENT.
    const int16_t iUp = gCURRENT[0].iStart_Number;
    QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
    std::vector<AthleteRecord> stored;
    ASSERT_TRUE(gRead_Stored_Session(5, "RED", stored));
    std::vector<int> starts;
    for (const AthleteRecord& a : stored) {
        starts.push_back(a.iStart_Number);
        if (a.iStart_Number == iUp) {
            EXPECT_GT(a.sngSN_Result_1, 0);
        }
    }
    // The order of the lines in the file does not matter here, only that each athlete of the group
    // is there exactly once and nobody else is.
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(gsRead_File("CURRENT_D.txt"), gsRead_File("SESS05RED_D.txt"));
    // Compared a second time, because the save made by the lift must not touch the evidence
    // either.
    if (*c.sKept) {
        EXPECT_EQ(gsRead_File(sKept), sDamaged);
    }
    EXPECT_EQ(fake.errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    TallyMasterSession, DamagedGroupFile,
    ::testing::Values(
        GroupDamage{"copy lost whole lines",
                    true,
                    "line 2 only",
                    "whole",
                    "whole",
                    true,
                    "CURRENT_D",
                    {"%C is damaged: it lacks start numbers 1, 3, which %D holds.", "it is kept as %K",
                     "Session 5 RED was opened from its file %D instead."}},
        GroupDamage{"tab in the group file",
                    true,
                    "whole",
                    "0x09 in line 2",
                    "whole",
                    true,
                    "SESS05RED_D",
                    {"%D is damaged: line 2 holds a byte that is not text (0x09).", "it is kept as %K",
                     "Session 5 RED was resumed from its working copy %C"}},
        GroupDamage{"companion group cut",
                    true,
                    "whole",
                    "whole",
                    "no last line end",
                    true,
                    "SESS05RED_B",
                    {"%B is damaged: line 2 has no line end", "it is kept as %K",
                     "The session goes on with an empty companion group."}},
        GroupDamage{"both damaged",
                    true,
                    "line 1 only",
                    "cut in line 3",
                    "whole",
                    false,
                    "CURRENT_D",
                    {"%C is damaged: it lacks start number 2, which %D holds.",
                     "Session 5 RED was not opened: its file %D is damaged too: line 3 has no line end"}},
        GroupDamage{"control byte in the group file opened",
                    false,
                    "none",
                    "0x01 in line 3",
                    "whole",
                    false,
                    "",
                    {"%D is damaged: line 3 holds a byte that is not text (0x01).",
                     "Session 5 RED was not opened; the file is left as it is."}},
        GroupDamage{"control byte in the companion group opened",
                    false,
                    "none",
                    "whole",
                    "0x1F in line 1",
                    true,
                    "SESS05RED_B",
                    {"%B is damaged: line 1 holds a byte that is not text (0x1F)."}}));

TEST_F(TallyMasterSession, WithoutAWorkingCopyTheMasterStartsEmpty) {
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(giCompetition_Status, 0);
    EXPECT_EQ(m->grdSession->rowCount(), 5);
    EXPECT_EQ(m->windowTitle(), "Display of Athletes");
    EXPECT_TRUE(m->cmdGoodLift->isHidden());
    // The titles of an empty grid follow the display mode, equal neighbours drawn as one.
    EXPECT_EQ(m->grdSession->item(2, 4)->text(), "Grp");
    // Columns 9, 10 and 11 of row 1 form a single merged cell.
    EXPECT_EQ(m->grdSession->columnSpan(1, 9), 3);
}

TEST_F(TallyMasterSession, AVanishedAthleteFileIsRefusedAndNothingIsWrittenOrSent) {
    // Session 5 was worked on and closed: its athletes stay in the arrays.
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    m->gTLY_Close_Session();
    ASSERT_EQ(giSession_Number, 0);
    // Session 6 was listed, but its file is gone by the time Open is clicked.
    giSession_Number = 6;
    gsSession_Platform = "RED";
    fake.clear();
    m->gTLY_Open_Session();

    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find("SESS06RED_D.txt"), std::string::npos);
    // The test had set both to session 6; the refused opening has to take them back, or the engine
    // would go on as if a session were open.
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(gsSession_Platform, "");
    EXPECT_EQ(giAthlete_Count, 0);
    EXPECT_FALSE(gbExists("CURRENT_D.txt"));
    // The refusal must not create the missing file either, as an empty one would pass for a
    // session without athletes next time.
    EXPECT_FALSE(gbExists("SESS06RED_D.txt"));
    EXPECT_FALSE(fake.called("gTLY_Transmit_Session_to_All_Clients"));
    EXPECT_FALSE(fake.called("gTLY_Transmit_Session_Status"));
    EXPECT_EQ(m->grdSession->rowCount(), 5);
    EXPECT_TRUE(m->cmdGoodLift->isHidden());
    // The session listed before must be gone from the status table, since its file no longer
    // exists.
    for (const SessionStatus& s : gSession_Status_Table)
        EXPECT_NE(s.iSession, 6);
}

TEST_F(TallyMasterSession, DemonstrationCloseLeavesARealWorkingCopyAlone) {
    const std::string sWorking_Copy = "a working copy of a real session\r\n";
    // Written before the demonstration starts, so the comparison at the end covers the start as
    // well as the close.
    gWrite_File("CURRENT_D.txt", sWorking_Copy);
    frmTallyMaster* m = gStart_Master(true);
    ASSERT_NE(m, nullptr);
    // The demonstration runs as session 99, which is why the close is checked for leaving no
    // SESS99_D.txt behind.
    ASSERT_EQ(giSession_Number, 99);
    fake.clear();
    m->gTLY_Close_Session();
    EXPECT_EQ(gsRead_File("CURRENT_D.txt"), sWorking_Copy);
    EXPECT_FALSE(gbExists("SESS99_D.txt"));
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(m->grdSession->rowCount(), 5);
    // The clients are told all the same; the status list is not kept in demonstration mode.
    EXPECT_TRUE(fake.called("gTLY_Close_Session_on_All_Clients"));
    EXPECT_FALSE(fake.called("gTLY_Transmit_Session_Status"));
}

} // namespace
} // namespace ty
