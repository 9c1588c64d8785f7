// Session files that could not be saved: told once, kept in memory, written again from memory
// as it is at the retry, and told once more when they are saved.

#include "engine/pending_saves.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <utility>

#include "data_folder_fixture.h"
#include "engine/data_folder_checks.h"
#include "engine/declarations.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/lift_undo.h"
#include "engine/officials_roster.h"
#include "engine/session_files.h"
#include "engine/text_files.h"
#include "engine/withdrawal.h"
#include "support/failing_system_calls.h"
#include "support/unwritable_folder.h"

namespace ty {
namespace {

namespace fs = std::filesystem;
using test::gCRLF;
using test::gLine;
using test::gSlurp;

// What makes the saves fail, and the reason the box must give.
struct Refusal {
    virtual ~Refusal() = default;
    virtual std::string sProblem() const { return {}; } // why it could not be set up
    virtual void release() = 0;
};
struct ReadOnly : Refusal {
    explicit ReadOnly(const fs::path& dir) : folder(dir.string()) {}
    std::string sProblem() const override { return folder.bSet() ? std::string() : folder.sWhy(); }
    void release() override { folder.release(); }
    test::UnwritableFolder folder;
};
struct Full : Refusal {
    void release() override { disk.release(); }
    test::FullDisk disk;
};

struct Cause {
    const char* sName;
    std::function<std::unique_ptr<Refusal>(const fs::path&)> make;
    const char* sWhy;
};

void PrintTo(const Cause& cause, std::ostream* os) {
    *os << cause.sName;
}

const Cause kREAD_ONLY{"ReadOnlyFolder", [](const fs::path& d) { return std::make_unique<ReadOnly>(d); },
                       "the folder is read-only or may not be written (error 75: "};
const Cause kFULL_DISK{"FullDisk", [](const fs::path&) { return std::make_unique<Full>(); },
                       "the disk is full (error 61: Disk full)"};

// A file's bytes as its writer leaves them: the rows in use, one a line.
template <class T, class Used, class Text>
std::string mLines(const std::vector<T>& rows, Used bUsed, Text text) {
    std::vector<std::string> lines;
    for (const T& row : rows)
        if (bUsed(row))
            lines.push_back(text(row));
    return gCRLF(lines);
}
std::string mAthlete_Lines(const std::vector<AthleteRecord>& rows) {
    return mLines(
        rows, [](const AthleteRecord& a) { return !a.sDisplay_Name.empty(); }, gLine);
}
std::string mDuty_Lines(const std::vector<DutyRecord>& rows) {
    return mLines(
        rows, [](const DutyRecord& d) { return !d.sTitle.empty(); }, gsDuty_to_String);
}
std::string mOfficial_Lines(const std::vector<TechnicalOfficialRecord>& rows) {
    return mLines(
        rows, [](const TechnicalOfficialRecord& o) { return !o.sFamily_Name.empty(); }, gsOfficial_to_String);
}

class PendingSaves : public test::DataFolderTest {
protected:
    int nChanged = 0;                // calls of the station's gPending_Saves_Changed
    std::vector<std::string> writes; // the names of the files whose write began
    TextFileWriteWatcher previous_watcher;

    void SetUp() override {
        DataFolderTest::SetUp();
        gServices.gPending_Saves_Changed = [this] { ++nChanged; };
        previous_watcher = gSet_Text_File_Write_Watcher(
            [this](const std::string& sPath) { writes.push_back(fs::path(sPath).filename().string()); });
        mPut_Session(5);
        mPut_Session(6);
        ASSERT_TRUE(gRead_Session(5, "RED"));
        gTidy_and_Sort_CURRENT();
        ASSERT_TRUE(gWrite_Current());
        services.clear();
        nChanged = 0;
        writes.clear();
    }
    void TearDown() override {
        gSet_Text_File_Write_Watcher(previous_watcher);
        DataFolderTest::TearDown();
    }

    // A stored session on RED: three athletes, a companion group, a roster, both queues, and the
    // officials list of no session.
    void mPut_Session(int16_t iSession) {
        const std::string sStem = "SESS0" + std::to_string(iSession) + "RED";
        std::vector<AthleteRecord> group;
        for (int16_t i = 1; i <= 3; ++i) {
            group.push_back(test::gAthlete(iSession, "RED", i));
            group.back().sngBody_Weight = 80.5f; // the totals of a decision need it
        }
        putAthletes(sStem + "_D.txt", group);
        putAthletes(sStem + "_B.txt", {test::gAthlete(iSession, "RED", 11)});
        DutyRecord duty{0, iSession, "RED", "Referee 1", 0, 1, "R1"};
        test::gPut(file(sStem + "_J.txt"), mDuty_Lines({duty}));
        test::gPut(file(sStem + "_U.txt"), mDuty_Lines({duty}));
        TechnicalOfficialRecord official{40, "", "", "", "f", "ADLER", "Ann", "GER", "Cat. 2"};
        test::gPut(file(sStem + "_T.txt"), mOfficial_Lines({official}));
        test::gPut(file("Technical_Officials.txt"), mOfficial_Lines({official}));
    }

    // Every file of the folder with its bytes.
    std::map<std::string, std::string> mSnapshot() const {
        std::map<std::string, std::string> m;
        for (const std::string& sName : files())
            m[sName] = gSlurp(file(sName));
        return m;
    }
    static std::vector<std::string> mPending_Names() {
        std::vector<std::string> names;
        for (const std::string& sPath : gPending_Save_Files())
            names.push_back(fs::path(sPath).filename().string());
        return names;
    }
    std::vector<std::string> mNotices() const { return services.only({"gTLY_Show_Message"}); }
    // The names a box lists, one a line, before its reasons.
    static std::vector<std::string> mListed(const std::string& sBox) {
        std::vector<std::string> names;
        const std::size_t end = sBox.find("\r\nWhy: ");
        for (std::size_t at = sBox.find("\r\n    "); at < end; at = sBox.find("\r\n    ", at + 2)) {
            const std::size_t from = at + 6;
            names.push_back(sBox.substr(from, sBox.find("\r\n", from) - from));
        }
        return names;
    }
};

// One way the master saves: what it changes in memory (a new state each generation), the save its
// caller makes, and the files that save writes, in the order written.
struct Target {
    const char* sName;
    std::function<void(int iGeneration)> change;
    std::function<void()> save;
    std::vector<std::string> files;
};

void PrintTo(const Target& target, std::ostream* os) {
    *os << target.sName;
}

// What a file must hold when written from memory as it is now.
std::string mFrom_Memory(const std::string& sName) {
    if (sName == "CURRENT_D.txt" || sName == "SESS05RED_D.txt")
        return mAthlete_Lines(gCURRENT);
    if (sName == "SESS05RED_B.txt")
        return mAthlete_Lines(gSESSION_B);
    if (sName == "SESS05RED_J.txt")
        return mDuty_Lines(gDuty_Roster);
    if (sName == "SESS05RED_U.txt")
        return mDuty_Lines(gDuty_Update_Pending);
    if (sName == "SESS05RED_T.txt")
        return mOfficial_Lines(gOfficials_Update_Pending);
    if (sName == "Technical_Officials.txt")
        return mOfficial_Lines(gTechnical_Officials);
    ADD_FAILURE() << "no memory for " << sName;
    return {};
}

const std::vector<Target>& mTargets() {
    static const std::vector<Target> targets{
        {"GoodLift",
         [](int iGeneration) {
             if (iGeneration > 1) // the decision itself is the first change
                 gCURRENT[1].sngCJ1_Change1 = static_cast<float>(150 + iGeneration);
         },
         [] { gGood_Lift(); },
         {"CURRENT_D.txt", "SESS05RED_D.txt"}},
        {"WorkingCopy",
         [](int g) { gCURRENT[0].sngSN1_Change1 = static_cast<float>(90 + g); },
         [] { gWrite_Current(); },
         {"CURRENT_D.txt"}},
        {"GroupFile",
         [](int g) { gCURRENT[0].sngSN1_Change1 = static_cast<float>(90 + g); },
         [] { gWrite_Session(5, "RED", false, false); },
         {"SESS05RED_D.txt"}},
        {"CompanionGroup",
         [](int g) { gSESSION_B[0].sngSN1_Change1 = static_cast<float>(90 + g); },
         [] { gWrite_Session(5, "RED", true, false); },
         {"SESS05RED_B.txt"}},
        {"DutyRoster",
         [](int g) { gDuty_Roster[0].lOfficial_ID = 40 + g; },
         [] { gWrite_Duty_Roster(5, "RED", false, false); },
         {"SESS05RED_J.txt"}},
        {"DutyRosterAndItsQueue",
         [](int g) { gDuty_Roster[0].lOfficial_ID = gDuty_Update_Pending[0].lOfficial_ID = 40 + g; },
         [] { gWrite_Duty_Roster(5, "RED", false, true); },
         {"SESS05RED_U.txt", "SESS05RED_J.txt"}},
        {"Officials",
         [](int g) { gTechnical_Officials[0].sRank = "Rank " + std::to_string(g); },
         [] { gWrite_Technical_Officials(5, "RED", false); },
         {"Technical_Officials.txt"}},
        {"OfficialsAndTheirQueue",
         [](int g) {
             gTechnical_Officials[0].sRank = gOfficials_Update_Pending[0].sRank = "R" + std::to_string(g);
         },
         [] { gWrite_Technical_Officials(5, "RED", true); },
         {"SESS05RED_T.txt", "Technical_Officials.txt"}},
    };
    return targets;
}

class SaveRetry : public PendingSaves, public ::testing::WithParamInterface<std::tuple<Target, Cause>> {};

TEST_P(SaveRetry, AFailedSaveIsToldOnceKeptAndWrittenAgainFromMemoryAsItIsThen) {
    const auto& [target, cause] = GetParam();
    int16_t iStart = 0, iLift = 0, iAttempt = 0;
    ASSERT_TRUE(gbAttempt_Up(iStart, iLift, iAttempt));
    const auto before = mSnapshot();
    std::unique_ptr<Refusal> refusal = cause.make(dir);
    ASSERT_EQ(refusal->sProblem(), "");

    target.change(1);
    target.save();
    EXPECT_EQ(mPending_Names(), target.files);
    EXPECT_GT(nChanged, 0); // the station starts its retries
    // The box waits until the station's work is done, so that it names every file of the save.
    EXPECT_EQ(services.errors, std::vector<std::string>{});
    gReport_Pending_Saves();
    ASSERT_EQ(services.errors.size(), 1u);
    const std::string& sBox = services.errors[0];
    EXPECT_EQ(sBox.substr(0, sBox.find('|')), "TallyMaster: session files not saved");
    EXPECT_NE(sBox.find("in the data folder " + dir.string() + ":\r\n"), std::string::npos) << sBox;
    for (const std::string& sName : target.files)
        EXPECT_NE(sBox.find("    " + sName + "\r\n"), std::string::npos) << sName << "\n" << sBox;
    EXPECT_NE(sBox.find("Why: " + std::string(cause.sWhy)), std::string::npos) << sBox;
    EXPECT_NE(sBox.find("The results are kept in memory"), std::string::npos) << sBox;
    EXPECT_NE(sBox.find("as soon as the folder can be written"), std::string::npos) << sBox;
    EXPECT_NE(sBox.find("Closing the program before then loses the results not saved."), std::string::npos)
        << sBox;
    EXPECT_EQ(mSnapshot(), before);

    // Another save and a retry while the folder still refuses: no second box, nothing written.
    target.change(2);
    target.save();
    writes.clear();
    gRetry_Pending_Saves();
    EXPECT_EQ(writes, target.files); // each tried once, in the callers' order
    gReport_Pending_Saves();
    EXPECT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(mPending_Names(), target.files);
    EXPECT_EQ(mSnapshot(), before);

    refusal->release();
    target.change(3); // memory moves on before the retry: the retry writes it as it is now
    writes.clear();
    gRetry_Pending_Saves();
    EXPECT_EQ(writes, target.files);
    EXPECT_FALSE(gbSaves_Pending());
    for (const std::string& sName : target.files)
        EXPECT_EQ(gSlurp(file(sName)), mFrom_Memory(sName)) << sName;
    gReport_Pending_Saves();
    gReport_Pending_Saves();
    EXPECT_EQ(services.errors.size(), 1u);
    ASSERT_EQ(mNotices().size(), 1u);
    EXPECT_NE(mNotices()[0].find("saved now in the data folder " + dir.string() + ": "), std::string::npos)
        << mNotices()[0];
    for (const std::string& sName : target.files)
        EXPECT_NE(mNotices()[0].find(sName), std::string::npos) << sName;

    // Saved: the next retry writes nothing.
    writes.clear();
    gRetry_Pending_Saves();
    EXPECT_EQ(writes, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryFileAndCause, SaveRetry,
                         ::testing::Combine(::testing::ValuesIn(mTargets()),
                                            ::testing::Values(kREAD_ONLY, kFULL_DISK)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).sName) + "_" +
                                    std::get<1>(info.param).sName;
                         });

TEST_F(PendingSaves, ALaterSaveOfTheSameFileClearsItsMark) {
    test::UnwritableFolder folder(dir.string());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    EXPECT_FALSE(gWrite_Session(5, "RED", false, false));
    gReport_Pending_Saves();
    folder.release();
    gCURRENT[0].sngSN1_Change1 = 93;
    EXPECT_TRUE(gWrite_Session(5, "RED", false, false));
    EXPECT_FALSE(gbSaves_Pending());
    writes.clear();
    gRetry_Pending_Saves();
    EXPECT_EQ(writes, std::vector<std::string>{});
    gReport_Pending_Saves();
    EXPECT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(mNotices().size(), 1u);
    EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), mAthlete_Lines(gCURRENT));
}

TEST_F(PendingSaves, ClosingTheSessionWhileItsSavesFailTellsWhatIsLostAndWritesItNoMore) {
    const std::string sStored_5 = gSlurp(file("SESS05RED_D.txt"));
    const std::string sStored_6 = gSlurp(file("SESS06RED_D.txt"));
    const std::string sWorking = gSlurp(file("CURRENT_D.txt"));
    test::UnwritableFolder folder(dir.string());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    gGood_Lift();
    gReport_Pending_Saves();
    ASSERT_EQ(services.errors.size(), 1u);

    EXPECT_FALSE(gbClose_Session_Files());
    ASSERT_EQ(services.errors.size(), 2u);
    const std::string& sBox = services.errors[1];
    EXPECT_NE(
        sBox.find("Session 5 RED was closed, but these files of it could not be saved in the data folder " +
                  dir.string()),
        std::string::npos)
        << sBox;
    for (const char* sName :
         {"CURRENT_D.txt", "SESS05RED_D.txt", "SESS05RED_T.txt", "SESS05RED_U.txt", "SESS05RED_J.txt"})
        EXPECT_NE(sBox.find(std::string("    ") + sName + "\r\n"), std::string::npos) << sName << "\n"
                                                                                      << sBox;
    EXPECT_NE(sBox.find("The results not saved in them are lost"), std::string::npos) << sBox;
    EXPECT_NE(sBox.find("The working copy CURRENT_D.txt is kept as it was last saved."), std::string::npos)
        << sBox;
    // The officials list belongs to no session: it stays in memory and is tried again.
    EXPECT_EQ(mPending_Names(), std::vector<std::string>{"Technical_Officials.txt"});

    // Another session is opened before the folder can be written: its group is never written
    // under the closed session's name.
    ASSERT_TRUE(gRead_Session(6, "RED"));
    folder.release();
    writes.clear();
    gRetry_Pending_Saves();
    EXPECT_EQ(writes, std::vector<std::string>{"Technical_Officials.txt"});
    EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), sStored_5);
    EXPECT_EQ(gSlurp(file("SESS06RED_D.txt")), sStored_6);
    EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), sWorking);
    gReport_Pending_Saves();
    EXPECT_EQ(services.errors.size(), 2u);
    ASSERT_EQ(mNotices().size(), 1u);
    EXPECT_NE(mNotices()[0].find(": Technical_Officials.txt."), std::string::npos) << mNotices()[0];
}

// Closing the session while its saves fail, the operator asked once the close has written what it
// writes: kept open, nothing is given up or told lost and the files stay marked; saved while the
// question was up, the close goes ahead as if nothing had failed, its working copy removed; lost
// as the operator chose before the close, nothing is asked again and the box says lost.
struct AskedCloseCase {
    const char* sName;
    bool bLoss_Chosen_Before;                            // "lose them" answered before the close
    std::function<bool(test::UnwritableFolder&)> answer; // the question's answer; none: never asked
    SessionFilesClosed closed;
};

void PrintTo(const AskedCloseCase& c, std::ostream* os) {
    *os << c.sName;
}

class CloseAskingFirst : public PendingSaves, public ::testing::WithParamInterface<AskedCloseCase> {};

TEST_P(CloseAskingFirst, LosesNothingUnasked) {
    const std::string sWorking = gSlurp(file("CURRENT_D.txt"));
    test::UnwritableFolder folder(dir.string());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    gGood_Lift();
    gReport_Pending_Saves();
    ASSERT_EQ(services.errors.size(), 1u);
    if (GetParam().bLoss_Chosen_Before)
        gGive_Up_Unsaved_Files(SavesDropped::Session_Close);
    int nAsked = 0;
    std::string sAsked;
    const SessionFilesClosed closed = gClose_Session_Files([&] {
        ++nAsked;
        sAsked = gsPending_Saves_Question(SavesDropped::Session_Close);
        return GetParam().answer && GetParam().answer(folder);
    });
    folder.release();
    EXPECT_EQ(closed, GetParam().closed);
    EXPECT_EQ(nAsked, GetParam().answer ? 1 : 0);
    if (GetParam().answer) {
        EXPECT_NE(sAsked.find("    SESS05RED_D.txt\r\n"), std::string::npos) << sAsked;
    }
    const bool bTold_Lost = services.errors.size() > 1 &&
                            services.errors.back().find("Session 5 RED was closed, but") != std::string::npos;
    EXPECT_EQ(bTold_Lost, closed == SessionFilesClosed::Failed)
        << (services.errors.empty() ? std::string() : services.errors.back());
    EXPECT_EQ(fs::exists(file("CURRENT_D.txt")), closed != SessionFilesClosed::Closed);
    switch (closed) {
    case SessionFilesClosed::Closed:
        EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), mAthlete_Lines(gCURRENT));
        break;
    case SessionFilesClosed::Kept_Open: {
        // Still marked, so the retry saves them once the folder can be written.
        const std::vector<std::string> pending = mPending_Names();
        EXPECT_NE(std::find(pending.begin(), pending.end(), "SESS05RED_D.txt"), pending.end())
            << ::testing::PrintToString(pending);
        gRetry_Pending_Saves();
        EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), mAthlete_Lines(gCURRENT));
        break;
    }
    case SessionFilesClosed::Failed:
        EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), sWorking);
        break;
    case SessionFilesClosed::Copy_Kept:
        ADD_FAILURE() << "the working copy's removal was not asked here";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseAskingFirst,
    ::testing::Values(AskedCloseCase{"KeptOpen", false, [](test::UnwritableFolder&) { return false; },
                                     SessionFilesClosed::Kept_Open},
                      AskedCloseCase{"SavedWhileAsked", false,
                                     [](test::UnwritableFolder& folder) {
                                         folder.release();
                                         gRetry_Pending_Saves();
                                         return true;
                                     },
                                     SessionFilesClosed::Closed},
                      AskedCloseCase{"LossChosenBefore", true, {}, SessionFilesClosed::Failed}),
    [](const auto& info) { return std::string(info.param.sName); });

// The close's files written, its working copy is not removed: its folder does not answer in time, the
// removal fails, or the operator gave the close up before it. The session stays open as the disk
// holds it, its working copy there; nothing is told lost and no box is raised, the station says why in
// its own words (the reason is handed back); a loss accepted for that close holds no more.
struct RemovalCase {
    const char* sName;
    bool bLoss_Accepted;           // "lose them" answered before the close
    std::function<void()> set_up;  // what stands in the removal's way
    std::function<bool()> goes_on; // the close not given up meanwhile
    SessionFilesClosed closed;
    int iNumber; // the reason handed back (0: none)
};

void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << c.sName;
}

class WorkingCopyKept : public PendingSaves, public ::testing::WithParamInterface<RemovalCase> {
protected:
    void TearDown() override {
        gData_Folder_Room().bRun_Calls = {};
        std::error_code ec;
        fs::remove_all(file("CURRENT_D.txt"), ec);
        PendingSaves::TearDown();
    }
};

TEST_P(WorkingCopyKept, TheSessionStaysOpenAndNothingIsToldLost) {
    const RemovalCase& c = GetParam();
    if (c.set_up)
        c.set_up();
    if (c.bLoss_Accepted)
        gGive_Up_Unsaved_Files(SavesDropped::Session_Close);
    EngineError why{0, {}};
    const SessionFilesClosed closed = gClose_Session_Files([] { return true; }, c.goes_on, &why);
    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(why.iNumber, c.iNumber) << why.sDescription;
    EXPECT_TRUE(fs::exists(file("CURRENT_D.txt")));
    EXPECT_EQ(services.errors, std::vector<std::string>{});
    EXPECT_FALSE(gbSession_Loss_Accepted());
    EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), mAthlete_Lines(gCURRENT));
}

INSTANTIATE_TEST_SUITE_P(
    Table, WorkingCopyKept,
    ::testing::Values(
        RemovalCase{"RemovalNotAnswered",
                    true,
                    [] {
                        gData_Folder_Room().bRun_Calls = [](std::function<void()>, EngineError& error, bool) {
                            error = {68, "Device unavailable"};
                            return false;
                        };
                    },
                    {},
                    SessionFilesClosed::Copy_Kept,
                    68},
        RemovalCase{"RemovalFails",
                    false,
                    [] {
                        // Something the removal of a file cannot take away stands in its place.
                        const std::string sCopy = gsData_Folder + "/CURRENT_D.txt";
                        fs::remove(sCopy);
                        fs::create_directory(sCopy);
                        test::gPut(sCopy + "/kept.txt", "kept");
                    },
                    {},
                    SessionFilesClosed::Copy_Kept,
                    75},
        RemovalCase{
            "GivenUpBeforeTheRemoval", true, {}, [] { return false; }, SessionFilesClosed::Kept_Open, 0}),
    [](const auto& info) { return std::string(info.param.sName); });

// Closing the session while saves of it are marked: what the close tells as lost, and whether
// the working copy stays for the next start.
struct CloseCase {
    const char* sName;
    std::function<void()> fail; // the save that fails before the close, the folder unwritable
    bool bWritable_At_Close;
    std::vector<std::string> lost; // the files the close tells as lost, in order; none: no box
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.sName;
}

class CloseWithPendingSaves : public PendingSaves, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseWithPendingSaves, TellsLostOnlyWhatTheCloseCouldNotSave) {
    const std::string sWorking = gSlurp(file("CURRENT_D.txt"));
    test::UnwritableFolder folder(dir.string());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    GetParam().fail();
    ASSERT_TRUE(gbSaves_Pending());
    gReport_Pending_Saves();
    ASSERT_EQ(services.errors.size(), 1u);
    if (GetParam().bWritable_At_Close)
        folder.release();

    const bool bClosed = gbClose_Session_Files();
    gReport_Pending_Saves();
    folder.release();
    const std::vector<std::string>& lost = GetParam().lost;
    // The working copy goes exactly when the group file holding all of it was saved.
    const bool bGroup_Saved = std::find(lost.begin(), lost.end(), "SESS05RED_D.txt") == lost.end();
    EXPECT_EQ(bClosed, lost.empty());
    EXPECT_EQ(fs::exists(file("CURRENT_D.txt")), !bGroup_Saved);
    if (bGroup_Saved)
        EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), mAthlete_Lines(gCURRENT));
    else
        EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), sWorking);
    if (lost.empty()) {
        EXPECT_EQ(services.errors.size(), 1u) << services.errors.back();
    } else {
        ASSERT_EQ(services.errors.size(), 2u);
        EXPECT_NE(services.errors[1].find("Session 5 RED was closed"), std::string::npos)
            << services.errors[1];
        EXPECT_EQ(mListed(services.errors[1]), lost) << services.errors[1];
    }
    // Nothing of the closed session is written again.
    for (const std::string& sName : mPending_Names())
        EXPECT_EQ(sName, "Technical_Officials.txt");
}

INSTANTIATE_TEST_SUITE_P(
    WhatTheCloseSaved, CloseWithPendingSaves,
    ::testing::Values(CloseCase{"WorkingCopyFailedGroupFileSavedAtClose",
                                [] {
                                    gCURRENT[0].sngSN1_Change1 = 93;
                                    gWrite_Current();
                                },
                                true,
                                {}},
                      CloseCase{"DecisionFailedGroupFileSavedAtClose", [] { gGood_Lift(); }, true, {}},
                      CloseCase{"WorkingCopyFailedNothingSavedAtClose",
                                [] {
                                    gCURRENT[0].sngSN1_Change1 = 93;
                                    gWrite_Current();
                                },
                                false,
                                {"CURRENT_D.txt", "SESS05RED_D.txt", "SESS05RED_T.txt", "SESS05RED_U.txt",
                                 "SESS05RED_J.txt"}}),
    [](const auto& info) { return std::string(info.param.sName); });

TEST_F(PendingSaves, ASessionSwitchedMeanwhileIsNeverWrittenIntoAndItsLossIsTold) {
    const std::string sStored_5 = gSlurp(file("SESS05RED_D.txt"));
    test::UnwritableFolder folder(dir.string());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    gCURRENT[0].sngSN1_Change1 = 93;
    EXPECT_FALSE(gWrite_Session(5, "RED", false, false));
    gReport_Pending_Saves();
    ASSERT_TRUE(gRead_Session(6, "RED")); // gCURRENT now holds session 6
    folder.release();
    writes.clear();
    gRetry_Pending_Saves();
    EXPECT_EQ(writes, std::vector<std::string>{});
    EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), sStored_5);
    EXPECT_FALSE(gbSaves_Pending());
    ASSERT_EQ(services.errors.size(), 2u);
    EXPECT_NE(services.errors[1].find("no longer open"), std::string::npos) << services.errors[1];
    EXPECT_NE(services.errors[1].find("    SESS05RED_D.txt\r\n"), std::string::npos) << services.errors[1];
    EXPECT_NE(services.errors[1].find("lost"), std::string::npos) << services.errors[1];
    gReport_Pending_Saves();
    EXPECT_EQ(mNotices(), std::vector<std::string>{}); // nothing was saved
}

struct StopCase {
    const char* sName;
    bool bWritable_Again;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.sName;
}

class StopWithPendingSaves : public PendingSaves, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopWithPendingSaves, TheMasterStoppingTriesOnceMoreAndTellsWhatIsLost) {
    const auto before = mSnapshot();
    test::UnwritableFolder folder(dir.string());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    gGood_Lift();
    gReport_Pending_Saves();
    ASSERT_EQ(services.errors.size(), 1u);
    if (GetParam().bWritable_Again)
        folder.release();
    gStop_Pending_Saves("The program stops");
    EXPECT_FALSE(gbSaves_Pending());
    if (GetParam().bWritable_Again) {
        EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), mAthlete_Lines(gCURRENT));
        EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), mAthlete_Lines(gCURRENT));
        EXPECT_EQ(services.errors.size(), 1u);
        EXPECT_EQ(mNotices().size(), 1u);
    } else {
        EXPECT_EQ(mSnapshot(), before);
        ASSERT_EQ(services.errors.size(), 2u);
        EXPECT_NE(services.errors[1].find("The program stops, and these files could not be saved"),
                  std::string::npos)
            << services.errors[1];
        EXPECT_NE(services.errors[1].find("are lost"), std::string::npos) << services.errors[1];
        EXPECT_EQ(mNotices(), std::vector<std::string>{});
    }
    // The marks went with the stop: a retry after it writes nothing.
    folder.release();
    writes.clear();
    gRetry_Pending_Saves();
    EXPECT_EQ(writes, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(FolderAtTheStop, StopWithPendingSaves,
                         ::testing::Values(StopCase{"StillUnwritable", false},
                                           StopCase{"WritableAgain", true}),
                         [](const auto& info) { return std::string(info.param.sName); });

// The station is told the files not saved at every change, at once: what it holds at any moment
// (where a stop cut short names them) is exactly the files not saved then, those of a save under
// way from its start, a file lost named until the box that tells it. Events: "write <file>" as a write of a
// session file begins, "told <files>" for each telling, "box" for each box.
struct UnsavedCase {
    const char* sName;
    std::function<void()> fail; // the saves that fail, the folder unwritable
    bool bWritable_After;       // the folder can be written again before what follows
    std::function<void()> then;
    std::vector<std::string> events; // from the failure on
};

void PrintTo(const UnsavedCase& c, std::ostream* os) {
    *os << c.sName;
}

class UnsavedFilesTold : public PendingSaves, public ::testing::WithParamInterface<UnsavedCase> {
protected:
    std::vector<std::string> events;

    void SetUp() override {
        PendingSaves::SetUp();
        gServices.gUnsaved_Files_Changed = [this](const std::vector<std::string>& sPaths) {
            std::string s = "told";
            for (const std::string& sPath : sPaths)
                s += " " + fs::path(sPath).filename().string();
            events.push_back(s);
        };
        auto show = gServices.gShow_Error_Box;
        gServices.gShow_Error_Box = [this, show](const std::string& sTitle, const std::string& sText,
                                                 CompetitionMessage message) {
            events.push_back("box");
            show(sTitle, sText, message);
        };
        gSet_Text_File_Write_Watcher([this](const std::string& sPath) {
            const std::string sName = fs::path(sPath).filename().string();
            if (sName == "CURRENT_D.txt" || sName == "SESS05RED_D.txt")
                events.push_back("write " + sName);
        });
    }
};

TEST_P(UnsavedFilesTold, AtEveryChangeExactlyTheFilesNotSavedThen) {
    test::UnwritableFolder folder(dir.string());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    GetParam().fail();
    gReport_Pending_Saves();
    if (GetParam().bWritable_After)
        folder.release();
    GetParam().then();
    EXPECT_EQ(events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UnsavedFilesTold,
    ::testing::Values(
        UnsavedCase{"TheStopsLastTrySavesOneFileAfterTheOther",
                    [] { gGood_Lift(); },
                    true,
                    [] { gStop_Pending_Saves("The program stops"); },
                    {"told CURRENT_D.txt SESS05RED_D.txt", "write CURRENT_D.txt", "write SESS05RED_D.txt",
                     "box", "write CURRENT_D.txt", "told SESS05RED_D.txt", "write SESS05RED_D.txt", "told"}},
        UnsavedCase{"TheStopsLastTryFailsAgain",
                    [] { gGood_Lift(); },
                    false,
                    [] { gStop_Pending_Saves("The program stops"); },
                    {"told CURRENT_D.txt SESS05RED_D.txt", "write CURRENT_D.txt", "write SESS05RED_D.txt",
                     "box", "write CURRENT_D.txt", "write SESS05RED_D.txt", "box", "told"}},
        UnsavedCase{
            "ALaterSaveOfTheFile",
            [] { gWrite_Session(5, "RED", false, false); },
            true,
            [] { gWrite_Session(5, "RED", false, false); },
            {"told SESS05RED_D.txt", "write SESS05RED_D.txt", "box", "write SESS05RED_D.txt", "told"}},
        UnsavedCase{"TheSessionClosedItsGroupFileSaved",
                    [] { gWrite_Current(); },
                    true,
                    [] { gbClose_Session_Files(); },
                    {"told CURRENT_D.txt", "write CURRENT_D.txt", "box", "told CURRENT_D.txt SESS05RED_D.txt",
                     "write SESS05RED_D.txt", "told CURRENT_D.txt",
                     "told CURRENT_D.txt Technical_Officials.txt", "told CURRENT_D.txt",
                     "told CURRENT_D.txt SESS05RED_T.txt Technical_Officials.txt",
                     "told CURRENT_D.txt Technical_Officials.txt", "told CURRENT_D.txt",
                     "told CURRENT_D.txt SESS05RED_J.txt", "told CURRENT_D.txt",
                     "told CURRENT_D.txt SESS05RED_U.txt SESS05RED_J.txt",
                     "told CURRENT_D.txt SESS05RED_J.txt", "told CURRENT_D.txt", "told"}},
        UnsavedCase{"ASessionSwitchedMeanwhileItsFileNamedUntilTold",
                    [] {
                        gWrite_Session(5, "RED", false, false);
                        gWrite_Technical_Officials(5, "RED", false);
                    },
                    true,
                    [] {
                        ASSERT_TRUE(gRead_Session(6, "RED"));
                        gRetry_Pending_Saves();
                    },
                    {"told SESS05RED_D.txt", "write SESS05RED_D.txt",
                     "told SESS05RED_D.txt Technical_Officials.txt", "box", "told SESS05RED_D.txt", "box",
                     "told"}},
        UnsavedCase{"MarksForgotten",
                    [] { gWrite_Current(); },
                    false,
                    [] { gForget_Pending_Saves(); },
                    {"told CURRENT_D.txt", "write CURRENT_D.txt", "box", "told"}}),
    [](const auto& info) { return std::string(info.param.sName); });

// A save under way names its files from before the first byte of the first: as a file's write
// begins, the station holds it and the files of the same save still to come; once the file is
// renamed over the old one, before the folder's flush, no more; and nothing once the save is over,
// a file it did not write included.
struct UnderWayCase {
    const char* sName;
    std::function<void(const fs::path& dir)> before; // what comes before the save, told too
    std::function<void()> save;
    const char* sWatched;
    const char* sAt_Start;  // what the station holds as the watched file's write begins
    const char* sAt_Rename; // and right after its rename
};

void PrintTo(const UnderWayCase& c, std::ostream* os) {
    *os << c.sName;
}

class SaveUnderWay : public PendingSaves, public ::testing::WithParamInterface<UnderWayCase> {
protected:
    std::string sTold; // the files the station was last told, by name
    std::vector<std::string> at_start, at_rename;
    TextFileWriteWatcher previous_renamed;

    void SetUp() override {
        PendingSaves::SetUp();
        gServices.gUnsaved_Files_Changed = [this](const std::vector<std::string>& sPaths) {
            sTold.clear();
            for (const std::string& sPath : sPaths)
                sTold += (sTold.empty() ? "" : " ") + fs::path(sPath).filename().string();
        };
        gSet_Text_File_Write_Watcher([this](const std::string& sPath) {
            if (fs::path(sPath).filename() == GetParam().sWatched)
                at_start.push_back(sTold);
        });
        previous_renamed = gSet_Text_File_Renamed_Watcher([this](const std::string& sPath) {
            if (fs::path(sPath).filename() == GetParam().sWatched)
                at_rename.push_back(sTold);
        });
    }
    void TearDown() override {
        gSet_Text_File_Renamed_Watcher(previous_renamed);
        PendingSaves::TearDown();
    }
};

TEST_P(SaveUnderWay, ItsFilesAreNamedFromItsStartEachUntilItsRename) {
    const UnderWayCase& c = GetParam();
    c.before(dir);
    at_start.clear();
    at_rename.clear();
    c.save();
    EXPECT_EQ(at_start, std::vector<std::string>{c.sAt_Start});
    EXPECT_EQ(at_rename, std::vector<std::string>{c.sAt_Rename});
    EXPECT_EQ(sTold, "");
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SaveUnderWay,
    ::testing::Values(
        UnderWayCase{"ADecisionItsWorkingCopy", [](const fs::path&) {}, [] { gGood_Lift(); }, "CURRENT_D.txt",
                     "CURRENT_D.txt SESS05RED_D.txt", "SESS05RED_D.txt"},
        UnderWayCase{"ADecisionItsGroupFile", [](const fs::path&) {}, [] { gGood_Lift(); }, "SESS05RED_D.txt",
                     "SESS05RED_D.txt", ""},
        UnderWayCase{"AnUndo", [](const fs::path&) { gGood_Lift(); },
                     [] { gUnDo_Lift(gLift_Sequence.back().iStart_Number, 1, 1); }, "CURRENT_D.txt",
                     "CURRENT_D.txt SESS05RED_D.txt", "SESS05RED_D.txt"},
        UnderWayCase{
            "ADeclaration",
            [](const fs::path&) {
                const AthleteRecord& a = gCURRENT[0];
                gWeight_Change_Notice = LiftUpdate{a.iStart_Number, 1, 1, 1, a.sngSN_Requested_Weight + 5};
            },
            [] { gInsert_Attempt_Change_Weight(); }, "CURRENT_D.txt", "CURRENT_D.txt SESS05RED_D.txt",
            "SESS05RED_D.txt"},
        UnderWayCase{"TheWorkingCopyAlone", [](const fs::path&) {}, [] { gWrite_Current(); }, "CURRENT_D.txt",
                     "CURRENT_D.txt", ""},
        UnderWayCase{"ARetry",
                     [](const fs::path& dir) {
                         test::UnwritableFolder folder(dir.string());
                         ASSERT_TRUE(folder.bSet()) << folder.sWhy();
                         gWrite_Session(5, "RED", false, false);
                     },
                     [] { gRetry_Pending_Saves(); }, "SESS05RED_D.txt", "SESS05RED_D.txt", ""},
        UnderWayCase{"TheOfficialsAndTheirQueueOfARefusedName", [](const fs::path&) {},
                     [] { gWrite_Technical_Officials(5, "R..D", true); }, "Technical_Officials.txt",
                     "SESS05R..D_T.txt Technical_Officials.txt", "SESS05R..D_T.txt"}),
    [](const auto& info) { return std::string(info.param.sName); });

// A change of the open group names its two files from the moment memory takes it: the stations,
// the board-hold and clock timers and the repaint each hear of it while both are named, which they
// stay until the save renames each. A change refused after all names nothing.
struct ChangeCase {
    const char* sName;
    std::function<void()> before; // what comes before the change, saved already
    std::function<void()> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.sName;
}

class ChangeNamed : public PendingSaves, public ::testing::WithParamInterface<ChangeCase> {
protected:
    std::string sTold;
    int nTold = 0;
    std::vector<std::string> seen; // "service: the files named then" for every outward call watched

    void SetUp() override {
        PendingSaves::SetUp();
        giMy_Task = 0;
        gServices.gUnsaved_Files_Changed = [this](const std::vector<std::string>& sPaths) {
            ++nTold;
            sTold.clear();
            for (const std::string& sPath : sPaths)
                sTold += (sTold.empty() ? "" : " ") + fs::path(sPath).filename().string();
        };
        mWatch(&EngineServices::gBegin_Send_Burst, "gBegin_Send_Burst");
        mWatch(&EngineServices::gTLY_Transmit_Attempt_Taken, "gTLY_Transmit_Attempt_Taken");
        mWatch(&EngineServices::gTLY_Transmit_Update_to_MAR, "gTLY_Transmit_Update_to_MAR");
        mWatch(&EngineServices::gTLY_Transmit_Athlete_to_All_Clients, "gTLY_Transmit_Athlete_to_All_Clients");
        mWatch(&EngineServices::gTLY_Transmit_Sequence_Update, "gTLY_Transmit_Sequence_Update");
        mWatch(&EngineServices::gTLY_Transmit_Sequence_Create, "gTLY_Transmit_Sequence_Create");
        mWatch(&EngineServices::gTLY_Transmit_Set_New_Clock, "gTLY_Transmit_Set_New_Clock");
        mWatch(&EngineServices::gStart_Delay_Timer, "gStart_Delay_Timer");
        mWatch(&EngineServices::gSet_Clock, "gSet_Clock");
        mWatch(&EngineServices::gCopy_Current_to_Display, "gCopy_Current_to_Display");
    }
    void TearDown() override {
        giMy_Task = -1;
        PendingSaves::TearDown();
    }

    template <class... A>
    void mWatch(std::function<void(A...)> EngineServices::*member, const char* sService) {
        std::function<void(A...)>& service = gServices.*member;
        service = [this, sService, recorder = service](A... args) {
            seen.push_back(std::string(sService) + ": " + sTold);
            if (recorder)
                recorder(args...);
        };
    }
};

TEST_P(ChangeNamed, ItsFilesAreNamedBeforeAnyoneHearsOfItUntilTheirSave) {
    const ChangeCase& c = GetParam();
    c.before();
    ASSERT_EQ(sTold, "");
    seen.clear();
    writes.clear();
    c.change();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& sSeen) {
        return sSeen.rfind("gTLY_Transmit", 0) == 0;
    })) << "no station heard of it";
    for (const std::string& sSeen : seen)
        EXPECT_EQ(sSeen.substr(sSeen.find(": ") + 2), "CURRENT_D.txt SESS05RED_D.txt") << sSeen;
    EXPECT_EQ(writes, (std::vector<std::string>{"CURRENT_D.txt", "SESS05RED_D.txt"}));
    EXPECT_EQ(sTold, "");
    EXPECT_FALSE(gbSaves_Pending());
}

int16_t miUp() {
    return gCURRENT[0].iStart_Number;
}
// The athlete a change is for, noted before it while he is up.
int16_t giNoted = 0;
void mNote_Up() {
    giNoted = miUp();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeNamed,
    ::testing::Values(
        ChangeCase{"AGoodLift", [] {}, [] { gGood_Lift(); }},
        ChangeCase{"ANoLift", [] {}, [] { gNo_Lift(); }},
        ChangeCase{
            "ADeclaration",
            [] {
                gWeight_Change_Notice = LiftUpdate{miUp(), 1, 1, 1, gCURRENT[0].sngSN_Requested_Weight + 5};
            },
            [] { gInsert_Attempt_Change_Weight(); }},
        ChangeCase{"AnUndo", [] { gGood_Lift(); },
                   [] { gUnDo_Lift(gLift_Sequence.back().iStart_Number, 1, 1); }},
        ChangeCase{"AReversal", [] { gGood_Lift(); },
                   [] { gReverse_Lift(gLift_Sequence.back().iStart_Number, 1, 1); }},
        ChangeCase{"AWithdrawal", [] {}, [] { gWithdraw(miUp()); }},
        ChangeCase{"AReEntry",
                   [] {
                       mNote_Up();
                       gWithdraw(giNoted);
                   },
                   [] { gReEnter(giNoted); }}),
    [](const auto& info) { return std::string(info.param.sName); });

class ChangeRefused : public ChangeNamed {};

TEST_P(ChangeRefused, NamesNothing) {
    const ChangeCase& c = GetParam();
    c.before();
    const auto before = mSnapshot();
    nTold = 0;
    writes.clear();
    c.change();
    EXPECT_EQ(nTold, 0) << "named: " << sTold;
    EXPECT_EQ(writes, std::vector<std::string>{});
    EXPECT_EQ(mSnapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeRefused,
    ::testing::Values(ChangeCase{"ADecisionWithNoAttemptUp", [] { gCURRENT[0].sngSN_Requested_Weight = 0; },
                                 [] { gGood_Lift(); }},
                      ChangeCase{"AnUndoOfAnAttemptALaterOneFollowed",
                                 [] {
                                     mNote_Up();
                                     gGood_Lift();
                                     while (miUp() != giNoted)
                                         gGood_Lift();
                                     gGood_Lift();
                                 },
                                 [] { gUnDo_Lift(giNoted, 1, 1); }},
                      ChangeCase{"AnUndoOfAnAttemptNotTaken", [] {}, [] { gUnDo_Lift(miUp(), 1, 1); }},
                      ChangeCase{"AReversalOfAnAttemptNotTaken", [] {}, [] { gReverse_Lift(miUp(), 1, 1); }},
                      ChangeCase{"ADeclarationOfNoWeight",
                                 [] {
                                     gWeight_Change_Notice = LiftUpdate{miUp(), 1, 1, 1, -5};
                                 },
                                 [] { gInsert_Attempt_Change_Weight(); }},
                      ChangeCase{"AWithdrawalOfNoOneInTheGroup", [] {}, [] { gWithdraw(99); }},
                      ChangeCase{"AWithdrawalOffTheMaster", [] { giMy_Task = 1; },
                                 [] { gWithdraw(miUp()); }}),
    [](const auto& info) { return std::string(info.param.sName); });

TEST_F(PendingSaves, DemonstrationModeMarksNothingAndShowsNothing) {
    const auto before = mSnapshot();
    int nNamed = 0;
    gServices.gUnsaved_Files_Changed = [&nNamed](const std::vector<std::string>&) { ++nNamed; };
    gbDemo_Mode = true;
    test::UnwritableFolder folder(dir.string());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    gGood_Lift();
    EXPECT_FALSE(gbSaves_Pending());
    EXPECT_EQ(nChanged, 0);
    gRetry_Pending_Saves();
    gReport_Pending_Saves();
    EXPECT_EQ(services.errors, std::vector<std::string>{});
    EXPECT_EQ(writes, std::vector<std::string>{});
    EXPECT_EQ(nNamed, 0);
    EXPECT_EQ(mSnapshot(), before);
}

TEST_F(PendingSaves, AnUploadForAClosedSessionThatFailsIsToldAtOnceAndNotKept) {
    gPENDING = {test::gAthlete(7, "RED", 1)};
    test::UnwritableFolder folder(dir.string());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    EXPECT_FALSE(gWrite_Session(7, "RED", false, true));
    EXPECT_FALSE(gbSaves_Pending());
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_NE(services.errors[0].find(file("SESS07RED_D.txt").string()), std::string::npos)
        << services.errors[0];
    EXPECT_NE(services.errors[0].find("The upload was not stored"), std::string::npos) << services.errors[0];
}

TEST_F(PendingSaves, WithoutAStationToWaitForTheBoxComesAtOnce) {
    gServices.gPending_Saves_Changed = nullptr;
    test::UnwritableFolder folder(dir.string());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    EXPECT_FALSE(gWrite_Current());
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_NE(services.errors[0].find("    CURRENT_D.txt\r\n"), std::string::npos) << services.errors[0];
    EXPECT_TRUE(gbSaves_Pending());
}

// The disk or share holding the data folder went (the station's check refuses every write there
// until it is back): the box says what to do and what not to do; once the station has taken the
// folder back, one notice says so and that the files are saved now. Taken back with no file
// waiting, the notice says so alone.
TEST_F(PendingSaves, AFolderThatWentIsToldWhatBringsItBackAndItsReturnOnceWithTheSavedFiles) {
    gsData_Folder_Path = "/media/stick/Ax_TY";
    bool bGone = true;
    const DataFolderWriteCheck previous =
        std::exchange(gData_Folder_Room().bMay_Write, [&bGone](EngineError& error) {
            if (bGone)
                error = {
                    68,
                    "Device unavailable (the disk or share holding the data folder is no longer mounted)"};
            return !bGone;
        });
    const auto before = mSnapshot();
    gGood_Lift();
    gReport_Pending_Saves();
    ASSERT_EQ(services.errors.size(), 1u);
    const std::string& sBox = services.errors[0];
    EXPECT_NE(sBox.find("Why: the disk or share holding the data folder does not answer or is no longer "
                        "mounted (error 68: "),
              std::string::npos)
        << sBox;
    EXPECT_NE(sBox.find("put it back so that the folder is at /media/stick/Ax_TY again; the program then "
                        "saves there by itself. Do not close the master or the program meanwhile"),
              std::string::npos)
        << sBox;
    EXPECT_EQ(mSnapshot(), before);

    bGone = false;
    gData_Folder_Back("The data folder /media/stick/Ax_TY can be reached again.");
    gRetry_Pending_Saves();
    gReport_Pending_Saves();
    gReport_Pending_Saves();
    EXPECT_FALSE(gbSaves_Pending());
    ASSERT_EQ(mNotices().size(), 1u);
    EXPECT_EQ(mNotices()[0], "gTLY_Show_Message(The data folder /media/stick/Ax_TY can be reached again. The "
                             "session files that could not be saved are saved now in the data folder " +
                                 dir.string() + ": CURRENT_D.txt, SESS05RED_D.txt.)");

    gData_Folder_Back("The data folder /media/stick/Ax_TY can be reached again.");
    EXPECT_GT(nChanged, 0);
    gReport_Pending_Saves();
    ASSERT_EQ(mNotices().size(), 2u);
    EXPECT_EQ(mNotices()[1], "gTLY_Show_Message(The data folder /media/stick/Ax_TY can be reached again.)");
    EXPECT_EQ(services.errors.size(), 1u);
    gData_Folder_Room().bMay_Write = previous;
    gsData_Folder_Path.clear();
}

// A folder that comes and goes (a share that flaps): the notice that the last run's files are saved
// now goes as a new run of failures is told, whichever box tells it: the box of the files not saved,
// or the box of files lost at a session's close that names what is still kept.
struct NewRunCase {
    const char* sName;
    std::function<void(const std::string& sGroup, const std::string& sOfficials)> fail_again;
};

void PrintTo(const NewRunCase& c, std::ostream* os) {
    *os << c.sName;
}

class NewRunOfFailures : public PendingSaves, public ::testing::WithParamInterface<NewRunCase> {};

const EngineError kGone{68, "Device unavailable (the disk or share holding the data folder does not answer)"};

TEST_P(NewRunOfFailures, TakesTheSavedNoticeOfTheRunBeforeDown) {
    const std::string sGroup = file("SESS05RED_D.txt").string();
    const std::string sOfficials = file("Technical_Officials.txt").string();
    gSave_Failed(SaveTarget::Group, 5, "RED", sGroup, kGone);
    gReport_Pending_Saves();
    gSave_Succeeded(sGroup);
    gReport_Pending_Saves();
    ASSERT_EQ(mNotices().size(), 1u);
    ASSERT_EQ(services.errors.size(), 1u);
    services.clear();

    GetParam().fail_again(sGroup, sOfficials);
    ASSERT_EQ(services.errors.size(), 1u) << "the new run was not told";
    const std::vector<std::string> told = services.only({"gWithdraw_Message", "gShow_Error_Box"});
    EXPECT_EQ(told, (std::vector<std::string>{"gWithdraw_Message(File_Not_Saved)",
                                              "gShow_Error_Box(TallyMaster: session files not saved)"}));
    gForget_Pending_Saves();
}

INSTANTIATE_TEST_SUITE_P(
    EveryBox, NewRunOfFailures,
    ::testing::Values(NewRunCase{"TheBoxOfTheFilesNotSaved",
                                 [](const std::string& sGroup, const std::string&) {
                                     gSave_Failed(SaveTarget::Group, 5, "RED", sGroup, kGone);
                                     gReport_Pending_Saves();
                                 }},
                      NewRunCase{"TheBoxOfTheSessionsCloseNamingWhatIsKept",
                                 [](const std::string& sGroup, const std::string& sOfficials) {
                                     gSave_Failed(SaveTarget::Group, 5, "RED", sGroup, kGone);
                                     gSave_Failed(SaveTarget::Officials, 5, "RED", sOfficials, kGone);
                                     gClose_Pending_Saves(5, "RED");
                                 }}),
    [](const auto& info) { return std::string(info.param.sName); });

// The disk or share holding the data folder answers a save with an error that says it failed, is
// gone or does not answer (a disk that fails, a share whose server is away or whose mount went):
// the box tells it as such, with the system's own words, and says what brings the folder back;
// once the folder answers again, the retry saves the files.
class SaveOnADiskThatFails : public PendingSaves, public ::testing::WithParamInterface<test::DeviceError> {
protected:
    void TearDown() override {
        gsData_Folder_Path.clear();
        PendingSaves::TearDown();
    }
};

TEST_P(SaveOnADiskThatFails, IsToldAsTheDiskOrShareWithWhatBringsItBack) {
    const test::DeviceError& e = GetParam();
    gsData_Folder_Path = "/media/stick/Ax_TY";
    const auto before = mSnapshot();
    // The writer flushes each file to disk before its rename, and the flush fails, as it does on
    // such a disk or share.
    std::string sWhy;
    if (!test::gbRun_With_Failing_Calls(
            {{SYS_fsync}}, e.iErrno, [] { gGood_Lift(); }, sWhy))
        GTEST_SKIP() << sWhy;
    EXPECT_EQ(mPending_Names(), (std::vector<std::string>{"CURRENT_D.txt", "SESS05RED_D.txt"}));
    EXPECT_EQ(mSnapshot(), before);
    gReport_Pending_Saves();
    ASSERT_EQ(services.errors.size(), 1u);
    const std::string& sBox = services.errors[0];
    const std::string sReason =
        e.iErrno == EIO ? "the disk failed to write (error 57: Device I/O error)"
                        : "the disk or share holding the data folder does not answer or is no longer mounted "
                          "(error 68: Device unavailable (" +
                              std::string(std::strerror(e.iErrno)) + "))";
    EXPECT_NE(sBox.find("\r\nWhy: " + sReason + ".\r\n"), std::string::npos) << sBox;
    EXPECT_NE(
        sBox.find("What to do: if the disk or share holding the data folder was pulled out or unmounted, "
                  "put it back so that the folder is at /media/stick/Ax_TY again; the program then "
                  "saves there by itself. Do not close the master or the program meanwhile"),
        std::string::npos)
        << sBox;

    gRetry_Pending_Saves();
    EXPECT_FALSE(gbSaves_Pending());
    EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), mAthlete_Lines(gCURRENT));
    EXPECT_EQ(gSlurp(file("SESS05RED_D.txt")), mAthlete_Lines(gCURRENT));
}

INSTANTIATE_TEST_SUITE_P(EveryError, SaveOnADiskThatFails, ::testing::ValuesIn(test::kDevice_Errors),
                         test::gsDevice_Error_Name);

// How the data folder's disk or share stands decides what the box of the files not saved, the
// close's question and the box of a refused read say of a failure there: to put it back only once
// its mount is gone; while it is still mounted and does not answer, for how long, that saving goes
// on by itself, and not to pull it out or switch off; while it fails, to check it. The engine alone,
// which cannot tell, says both.
struct StandCase {
    const char* sName;
    FolderStanding standing;
    std::vector<std::string> said;   // in each of the three
    std::vector<std::string> unsaid; // in none of them
};

void PrintTo(const StandCase& c, std::ostream* os) {
    *os << c.sName;
}

class FolderStands : public PendingSaves, public ::testing::WithParamInterface<StandCase> {
protected:
    void TearDown() override {
        gData_Folder_Room().standing = nullptr;
        gsData_Folder_Path.clear();
        PendingSaves::TearDown();
    }
};

TEST_P(FolderStands, TheBoxesSayWhatIsTrueOfTheDisk) {
    const StandCase& c = GetParam();
    gsData_Folder_Path = "/media/stick/Ax_TY";
    gData_Folder_Room().standing = [&c] { return c.standing; };
    const EngineError error{68, "Device unavailable (Connection timed out)"};
    gSave_Failed(SaveTarget::Working_Copy, 5, "RED", file("CURRENT_D.txt").string(), error);
    gReport_Pending_Saves();
    ASSERT_EQ(services.errors.size(), 1u);
    for (const std::string& sText : {services.errors[0], gsPending_Saves_Question(SavesDropped::Role_Stop),
                                     gsData_Folder_Not_Read_Text(error)}) {
        for (const std::string& sPart : c.said)
            EXPECT_NE(sText.find(sPart), std::string::npos) << sPart << "\n" << sText;
        for (const std::string& sPart : c.unsaid)
            EXPECT_EQ(sText.find(sPart), std::string::npos) << sPart << "\n" << sText;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stand, FolderStands,
    ::testing::Values(
        StandCase{"MountGone",
                  {FolderStand::Gone, 0},
                  {"Why: the disk or share holding the data folder is no longer mounted (error 68: ",
                   "put it back so that the folder is at /media/stick/Ax_TY again"},
                  {"still mounted", "does not answer"}},
        StandCase{
            "StillMountedAndSilent",
            {FolderStand::Silent, 7},
            {"Why: the disk or share holding the data folder is still mounted but has not answered for 7 "
             "seconds (error 68: ",
             "as soon as it answers", "Do not pull the disk out or switch the computer off meanwhile"},
            {"put it back", "no longer mounted"}},
        StandCase{"StillMountedAnsweringAgain",
                  {FolderStand::Answering, 0},
                  {"is still mounted but did not answer in time (error 68: ",
                   "Do not pull the disk out or switch the computer off meanwhile"},
                  {"put it back", "no longer mounted"}},
        StandCase{"StillMountedAndFailing",
                  {FolderStand::Failing, 0},
                  {"fails, though it is still mounted (error 68: ",
                   "check the disk or share holding the data folder"},
                  {"put it back", "no longer mounted"}},
        StandCase{"NotKnown",
                  {FolderStand::Unknown, 0},
                  {"does not answer or is no longer mounted (error 68: ",
                   "if the disk or share holding the data folder was pulled out or unmounted, put it back"},
                  {"still mounted"}}),
    [](const auto& info) { return std::string(info.param.sName); });

// A disk told failing or slow whose mount goes while its files are told not saved: the box is told
// again, saying to put it back, in place of the one before; once only.
TEST_F(PendingSaves, ADiskWhoseMountGoesAfterTheBoxIsToldAgainToBePutBack) {
    gsData_Folder_Path = "/media/stick/Ax_TY";
    FolderStanding standing{FolderStand::Silent, 6};
    gData_Folder_Room().standing = [&standing] { return standing; };
    gSave_Failed(SaveTarget::Working_Copy, 5, "RED", file("CURRENT_D.txt").string(),
                 {68, "Device unavailable (Connection timed out)"});
    gReport_Pending_Saves();
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(services.errors[0].find("put it back"), std::string::npos) << services.errors[0];

    standing = {FolderStand::Gone, 0};
    gData_Folder_Stand_Changed();
    gReport_Pending_Saves();
    ASSERT_EQ(services.errors.size(), 2u);
    EXPECT_NE(services.errors[1].find("put it back so that the folder is at /media/stick/Ax_TY again"),
              std::string::npos)
        << services.errors[1];
    EXPECT_EQ(services.only({"gWithdraw_Error_Box"}).size(), 1u);

    gData_Folder_Stand_Changed();
    gReport_Pending_Saves();
    EXPECT_EQ(services.errors.size(), 2u);
    gData_Folder_Room().standing = nullptr;
    gsData_Folder_Path.clear();
}

// The operator's acts that drop marked files from memory ask first: the question names exactly
// the files the act would lose, in the words of the box of the files not saved, and says what the
// act does to them; an act that would lose none asks nothing.
struct QuestionCase {
    const char* sName;
    std::function<void()> fail; // the saves that fail, the folder unwritable
    SavesDropped act;
    std::vector<std::string> asked; // the files the question names; none: no question
    const char* sLoses;
};

void PrintTo(const QuestionCase& c, std::ostream* os) {
    *os << c.sName;
}

void mFail_Officials() {
    gTechnical_Officials[0].sRank = "Cat. 1";
    gWrite_Technical_Officials(5, "RED", false);
}

void mFail_Working_Copy() {
    gCURRENT[0].sngSN1_Change1 = 93;
    gWrite_Current();
}

class PendingSavesQuestion : public PendingSaves, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(PendingSavesQuestion, NamesWhatTheActWouldLoseAndWhy) {
    test::UnwritableFolder folder(dir.string());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    GetParam().fail();
    const std::string sQuestion = gsPending_Saves_Question(GetParam().act);
    folder.release();
    if (GetParam().asked.empty()) {
        EXPECT_EQ(sQuestion, "");
        return;
    }
    EXPECT_EQ(sQuestion.rfind("These files are not saved in the data folder " + dir.string() + ":\r\n", 0),
              0u)
        << sQuestion;
    EXPECT_EQ(mListed(sQuestion), GetParam().asked) << sQuestion;
    EXPECT_NE(sQuestion.find("\r\nWhy: the folder is read-only or may not be written (error 75: "),
              std::string::npos)
        << sQuestion;
    EXPECT_NE(sQuestion.find(
                  "The results not saved in them are kept in memory only. " + std::string(GetParam().sLoses) +
                  ": each file keeps what it held at its last save. Otherwise the program saves them "
                  "by itself as soon as the folder can be written: it tries again every 5 seconds."),
              std::string::npos)
        << sQuestion;
    EXPECT_EQ(sQuestion.find("What to do"), std::string::npos) << sQuestion;
    // Asking changes nothing: the files are still marked, and nothing is told.
    EXPECT_TRUE(gbSaves_Pending());
    EXPECT_EQ(services.errors.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EveryAct, PendingSavesQuestion,
    ::testing::Values(
        QuestionCase{"MastersCloseAfterADecision",
                     [] { gGood_Lift(); },
                     SavesDropped::Role_Stop,
                     {"CURRENT_D.txt", "SESS05RED_D.txt"},
                     "Closing the master now loses them"},
        QuestionCase{"MastersCloseAfterTheOfficials",
                     mFail_Officials,
                     SavesDropped::Role_Stop,
                     {"Technical_Officials.txt"},
                     "Closing the master now loses them"},
        QuestionCase{"NothingFailedMastersClose", [] {}, SavesDropped::Role_Stop, {}, ""},
        QuestionCase{"SessionCloseAfterADecision",
                     [] { gGood_Lift(); },
                     SavesDropped::Session_Close,
                     {"CURRENT_D.txt", "SESS05RED_D.txt"},
                     "Closing session 5 RED now loses them"},
        QuestionCase{
            "SessionCloseAfterTheWorkingCopyAlone", mFail_Working_Copy, SavesDropped::Session_Close, {}, ""},
        QuestionCase{"SessionCloseAfterTheOfficials", mFail_Officials, SavesDropped::Session_Close, {}, ""}),
    [](const auto& info) { return std::string(info.param.sName); });

// The disk holding the folder went: the question says what brings it back, as the box does.
TEST_F(PendingSaves, TheQuestionOfAFolderThatWentSaysWhatBringsItBack) {
    gsData_Folder_Path = "/media/stick/Ax_TY";
    const DataFolderWriteCheck previous = std::exchange(gData_Folder_Room().bMay_Write, [](EngineError&
                                                                                               error) {
        error = {68, "Device unavailable (the disk or share holding the data folder is no longer mounted)"};
        return false;
    });
    gGood_Lift();
    const std::string sQuestion = gsPending_Saves_Question(SavesDropped::Role_Stop);
    gData_Folder_Room().bMay_Write = previous;
    gsData_Folder_Path.clear();
    EXPECT_NE(sQuestion.find("Why: the disk or share holding the data folder does not answer or is no longer "
                             "mounted (error 68: "),
              std::string::npos)
        << sQuestion;
    EXPECT_NE(
        sQuestion.find("\r\n\r\nWhat to do: if the disk or share holding the data folder was pulled out "
                       "or unmounted, put it back so that the folder is at /media/stick/Ax_TY again; the "
                       "program then saves there by itself."),
        std::string::npos)
        << sQuestion;
}

// A session opened while the officials list waits to be saved keeps memory's list, which is newer
// than the file's: the open loses none of it, and the retry saves it.
TEST_F(PendingSaves, ASessionOpenedWhileTheOfficialsWaitKeepsThem) {
    test::UnwritableFolder folder(dir.string());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    mFail_Officials();
    const std::string sNot_Saved = mOfficial_Lines(gTechnical_Officials);
    ASSERT_NE(gSlurp(file("Technical_Officials.txt")), sNot_Saved);
    ASSERT_TRUE(gRead_Session(6, "RED"));
    EXPECT_EQ(mOfficial_Lines(gTechnical_Officials), sNot_Saved);
    EXPECT_EQ(mPending_Names(), std::vector<std::string>{"Technical_Officials.txt"});
    folder.release();
    gRetry_Pending_Saves();
    EXPECT_FALSE(gbSaves_Pending());
    EXPECT_EQ(gSlurp(file("Technical_Officials.txt")), sNot_Saved);
}

} // namespace
} // namespace ty

namespace ty {
namespace {

// Saves taken over by the station, answered when and as the test says: late, out of their order, or
// after a newer content of the same file was refused.
class HandedOver : public PendingSaves {
protected:
    struct Taken {
        std::string sName;
        std::string data;
        FileRenamed fRenamed;
        FileFailed fFailed;
    };
    std::vector<Taken> taken;
    bool bRefuse = false;
    DataFolderSaveHandOver previous;

    void SetUp() override {
        PendingSaves::SetUp();
        previous = std::exchange(
            gData_Folder_Room().handOver,
            [this](const std::string& sPath, const std::string& data, const FileRenamed& fRenamed,
                   const FileFailed& fFailed, EngineError& error) {
                if (bRefuse) {
                    error = {
                        68, "Device unavailable (the disk or share holding the data folder does not answer)"};
                    return SaveHandOver::Refused;
                }
                taken.push_back({fs::path(sPath).filename().string(), data, fRenamed, fFailed});
                return SaveHandOver::Taken;
            });
    }
    void TearDown() override {
        gData_Folder_Room().handOver = previous;
        PendingSaves::TearDown();
    }
    // The i-th save taken over answers: written, or failed.
    void mWritten(std::size_t i) {
        ASSERT_LT(i, taken.size());
        test::gPut(file(taken[i].sName), taken[i].data);
        taken[i].fRenamed();
    }
    void mFailed(std::size_t i) {
        ASSERT_LT(i, taken.size());
        taken[i].fFailed(
            {68, "Device unavailable (the disk or share holding the data folder does not answer)"});
    }
    bool mbNamed(const std::string& sName) { return gbFile_Not_Saved(file(sName).string()); }
};

// What happens to CURRENT_D.txt: its first content taken over, a second content after a change, and
// the answers in the row's order.
// Back: the folder went with the saves taken over unanswered and was taken back, as the station
// does it: the note that it is back, then what waited written again from memory.
enum class Step { Take, Refuse, Write_First, Fail_First, Write_Second, Fail_Second, Retry, Back, Report };

const char* const kBack_Note = "The data folder /media/stick/Ax_TY can be reached again.";

struct HandedCase {
    const char* sName;
    std::vector<Step> steps;
    bool bNamed;         // CURRENT_D.txt still named not saved at the end
    bool bMarked;        // and marked to be written again
    int nSaved_Notices;  // "saved now" notices told
    int nBack_Alone = 0; // notices that the folder is back, with no file saved now
};

void PrintTo(const HandedCase& c, std::ostream* os) {
    *os << c.sName;
}

class HandedOverRows : public HandedOver, public ::testing::WithParamInterface<HandedCase> {};

TEST_P(HandedOverRows, AnAnswerCountsOnlyForTheContentItCarried) {
    const HandedCase& c = GetParam();
    std::size_t nTaken = 0;
    std::vector<std::size_t> order; // the saves taken, by content
    for (Step step : c.steps) {
        switch (step) {
        case Step::Take:
            gCURRENT[0].sngSN1_Change1 = static_cast<float>(90 + nTaken);
            ASSERT_TRUE(gWrite_Current());
            order.push_back(nTaken++);
            break;
        case Step::Refuse:
            bRefuse = true;
            gCURRENT[0].sngSN1_Change1 = 99;
            EXPECT_FALSE(gWrite_Current());
            bRefuse = false;
            break;
        case Step::Write_First:
            mWritten(order.at(0));
            break;
        case Step::Fail_First:
            mFailed(order.at(0));
            break;
        case Step::Write_Second:
            mWritten(order.at(1));
            break;
        case Step::Fail_Second:
            mFailed(order.at(1));
            break;
        case Step::Retry:
            gRetry_Pending_Saves();
            nTaken = taken.size();
            if (!taken.empty())
                order.push_back(taken.size() - 1);
            break;
        case Step::Back:
            gData_Folder_Back(kBack_Note);
            gWrite_Handed_Over_Again();
            if (taken.size() > nTaken)
                order.push_back(taken.size() - 1);
            nTaken = taken.size();
            break;
        case Step::Report:
            gReport_Pending_Saves();
            break;
        }
    }
    EXPECT_EQ(mbNamed("CURRENT_D.txt"), c.bNamed);
    const std::vector<std::string> marked = mPending_Names();
    EXPECT_EQ(std::find(marked.begin(), marked.end(), "CURRENT_D.txt") != marked.end(), c.bMarked);
    int nSaved = 0, nBack_Alone = 0;
    const bool bBack = std::find(c.steps.begin(), c.steps.end(), Step::Back) != c.steps.end();
    for (const std::string& sNotice : mNotices()) {
        const bool bSaved_Now = sNotice.find("are saved now") != std::string::npos;
        nSaved += bSaved_Now;
        nBack_Alone += !bSaved_Now;
        // After a take-back the note heads whichever notice comes.
        if (bBack) {
            EXPECT_EQ(sNotice.rfind("gTLY_Show_Message(" + std::string(kBack_Note), 0), 0u) << sNotice;
        }
    }
    EXPECT_EQ(nSaved, c.nSaved_Notices) << testing::PrintToString(mNotices());
    EXPECT_EQ(nBack_Alone, c.nBack_Alone) << testing::PrintToString(mNotices());
    // The box that they could not be saved goes with the notice that they are.
    const std::vector<std::string> withdrawn = services.only({"gWithdraw_Error_Box"});
    EXPECT_EQ(withdrawn.size(), static_cast<std::size_t>(c.nSaved_Notices));
    for (const std::string& sCall : withdrawn)
        EXPECT_NE(sCall.find("TallyMaster: session files not saved|These files could not be saved in"),
                  std::string::npos)
            << sCall;
}

INSTANTIATE_TEST_SUITE_P(
    OneFile, HandedOverRows,
    ::testing::Values(
        HandedCase{"ConfirmedIsNoLongerNamed", {Step::Take, Step::Write_First}, false, false, 0},
        HandedCase{"NotAnsweredStaysNamed", {Step::Take}, true, false, 0},
        HandedCase{
            "OlderConfirmedNewerStillNamed", {Step::Take, Step::Take, Step::Write_First}, true, false, 0},
        HandedCase{"NewerConfirmedFirstOlderLateFailureChangesNothing",
                   {Step::Take, Step::Take, Step::Write_Second, Step::Fail_First, Step::Report},
                   false,
                   false,
                   0},
        HandedCase{"OlderLateSuccessKeepsTheNewerRefusedMarked",
                   {Step::Take, Step::Refuse, Step::Report, Step::Write_First, Step::Report},
                   true,
                   true,
                   0},
        HandedCase{"SavedNowOnlyOnceTheRetryIsConfirmed",
                   {Step::Take, Step::Fail_First, Step::Report, Step::Retry, Step::Report},
                   true,
                   false,
                   0},
        HandedCase{"SavedNowOnceConfirmed",
                   {Step::Take, Step::Fail_First, Step::Report, Step::Retry, Step::Report, Step::Write_Second,
                    Step::Report},
                   false,
                   false,
                   1},
        HandedCase{"TakenBackWithNothingWaitingIsToldAlone",
                   {Step::Take, Step::Write_First, Step::Back, Step::Report},
                   false,
                   false,
                   0,
                   1},
        HandedCase{"TakenBackItsWriteAgainNotConfirmedToldNothing",
                   {Step::Take, Step::Back, Step::Report},
                   true,
                   false,
                   0,
                   0},
        // Nothing told not saved: the folder back is told alone, never "saved now".
        HandedCase{"TakenBackItsWriteAgainConfirmedNothingToldNotSavedIsBackAlone",
                   {Step::Take, Step::Back, Step::Report, Step::Write_Second, Step::Report},
                   false,
                   false,
                   0,
                   1},
        HandedCase{"TakenBackItsRetryConfirmedSavedNowUnderTheNote",
                   {Step::Take, Step::Fail_First, Step::Report, Step::Back, Step::Retry, Step::Report,
                    Step::Write_Second, Step::Report},
                   false,
                   false,
                   1,
                   0}),
    [](const auto& info) { return std::string(info.param.sName); });

// The master stops with a save taken over: the stop waits for it as the station decides; one
// confirmed meanwhile is not named lost, one still not confirmed is, and is given up.
TEST_F(HandedOver, TheStopWaitsForWhatWasTakenOverAndNamesOnlyWhatIsNotConfirmed) {
    for (bool bConfirmed : {true, false}) {
        SCOPED_TRACE(bConfirmed ? "confirmed while the stop waits" : "not confirmed");
        services.clear();
        taken.clear();
        gCURRENT[0].sngSN1_Change1 = bConfirmed ? 95 : 96;
        ASSERT_TRUE(gWrite_Current());
        ASSERT_TRUE(mbNamed("CURRENT_D.txt"));
        std::vector<bool> waits; // what each wait was told of the saves not done by its end
        const DataFolderSavesDone before =
            std::exchange(gData_Folder_Room().bSaves_Done, [&](bool bGive_Up_The_Rest) {
                waits.push_back(bGive_Up_The_Rest);
                if (bConfirmed)
                    mWritten(0);
                return bConfirmed;
            });
        gStop_Pending_Saves("The program stops");
        gData_Folder_Room().bSaves_Done = before;
        EXPECT_EQ(waits, std::vector<bool>{true}) << "the stop did not wait, giving up the rest";
        const bool bNamed_Lost =
            std::any_of(services.errors.begin(), services.errors.end(), [](const std::string& s) {
                return s.find("    CURRENT_D.txt\r\n") != std::string::npos;
            });
        EXPECT_EQ(bNamed_Lost, !bConfirmed) << testing::PrintToString(services.errors);
        if (bConfirmed) {
            EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), mAthlete_Lines(gCURRENT));
        }
        EXPECT_FALSE(mbNamed("CURRENT_D.txt"));
    }
}

// A save taken over for a folder that was then taken again through another mount, begun there: it
// is left behind. The take-back writes the file from memory, a newer change is saved over it; then
// the old save answers. When it may have renamed (it may have put its older content over the newer),
// the file is written again from memory at once, while memory holds it, and named not saved until
// that write is confirmed; once the role stopped, memory holds it no more and the caller is told to
// make it as it should be; when it renamed nothing, nothing more is written. One that has not
// answered is named, as a file that may come back with older content, by whatever ends meanwhile:
// the stop, also after the role was stopped and started again (it is followed for the whole run),
// Close Session, and the question before the master's close.
enum class End { Stop, Role_Stopped_Then_Stop, Close_Session, Asked };

struct BehindCase {
    const char* sName;
    bool bAnswers;          // it answers before the end
    bool bMay_Have_Renamed; // and its rename was made
    End end;
};

void PrintTo(const BehindCase& c, std::ostream* os) {
    *os << c.sName;
}

class LeftBehind : public HandedOver, public ::testing::WithParamInterface<BehindCase> {};

TEST_P(LeftBehind, ItsFileNeverKeepsOlderContentUnsaid) {
    const BehindCase& c = GetParam();
    const std::string sCurrent = file("CURRENT_D.txt").string();
    gCURRENT[0].sngSN1_Change1 = 90;
    ASSERT_TRUE(gWrite_Current());
    gSave_Left_Behind(sCurrent);
    gWrite_Handed_Over_Again();
    ASSERT_EQ(taken.size(), 2u);
    mWritten(1);
    gCURRENT[0].sngSN1_Change1 = 91;
    ASSERT_TRUE(gWrite_Current());
    ASSERT_EQ(taken.size(), 3u);
    mWritten(2);
    ASSERT_FALSE(mbNamed("CURRENT_D.txt"));
    const int16_t iSession = giSession_Number;
    const std::string sPlatform = gsSession_Platform;
    const bool bMemory = c.end != End::Role_Stopped_Then_Stop;
    if (!bMemory)
        gInitialize_Session(); // the master's role stops and starts again: memory holds no session
    if (c.bAnswers) {
        if (c.bMay_Have_Renamed)
            test::gPut(file("CURRENT_D.txt"), taken[0].data);
        const bool bWritten = c.bMay_Have_Renamed && bMemory;
        EXPECT_EQ(gbSave_Left_Behind_Answered(sCurrent, c.bMay_Have_Renamed), !c.bMay_Have_Renamed || bMemory)
            << "the caller was told wrongly whether the file is made as it should be";
        ASSERT_EQ(taken.size(), bWritten ? 4u : 3u) << "written again from memory, or not";
        EXPECT_EQ(mbNamed("CURRENT_D.txt"), bWritten);
        if (bWritten) {
            EXPECT_EQ(taken[3].data, mAthlete_Lines(gCURRENT));
            mWritten(3);
            EXPECT_FALSE(mbNamed("CURRENT_D.txt"));
            EXPECT_EQ(gSlurp(file("CURRENT_D.txt")), mAthlete_Lines(gCURRENT));
        }
        // Answered once: a second answer of no save left behind writes nothing.
        EXPECT_FALSE(gbSave_Left_Behind_Answered(sCurrent, true));
        EXPECT_EQ(taken.size(), bWritten ? 4u : 3u);
    }
    services.clear();
    std::string sTold, sOlder;
    switch (c.end) {
    case End::Stop:
    case End::Role_Stopped_Then_Stop:
        gStop_Pending_Saves("The program stops");
        sOlder = "The program stops, and these files may come back with older content in the data folder ";
        break;
    case End::Close_Session:
        gClose_Pending_Saves(iSession, sPlatform);
        sOlder = "Session " + std::to_string(iSession) + " " + sPlatform +
                 " was closed, and these files may come back with older content in the data folder ";
        break;
    case End::Asked:
        // A change the folder refuses: the question before the master's close is asked.
        bRefuse = true;
        gCURRENT[0].sngSN1_Change1 = 92;
        EXPECT_FALSE(gWrite_Current());
        bRefuse = false;
        sTold = gsPending_Saves_Question(SavesDropped::Role_Stop);
        ASSERT_NE(sTold, "");
        sOlder = "And these files may come back with older content in the data folder ";
        break;
    }
    for (const std::string& sError : services.errors)
        if (sError.find(sOlder) != std::string::npos)
            sTold = sError;
    const std::size_t iOlder = sTold.find(sOlder);
    if (c.bAnswers) {
        EXPECT_EQ(iOlder, std::string::npos) << sTold;
    } else {
        ASSERT_NE(iOlder, std::string::npos) << testing::PrintToString(services.errors) << sTold;
        EXPECT_EQ(mListed(sTold.substr(iOlder)), std::vector<std::string>{"CURRENT_D.txt"}) << sTold;
        EXPECT_EQ(sTold.find("are lost"), std::string::npos) << "nothing was lost: " << sTold;
    }
    if (c.end == End::Asked && !c.bAnswers) {
        EXPECT_NE(sTold.find("each file keeps what it held at its last save, unless it is named below"),
                  std::string::npos)
            << sTold;
    }
}

INSTANTIATE_TEST_SUITE_P(
    OneFile, LeftBehind,
    ::testing::Values(
        BehindCase{"AnswersHavingRenamed", true, true, End::Stop},
        BehindCase{"AnswersHavingRenamedNothing", true, false, End::Stop},
        BehindCase{"NotAnsweredAtTheStop", false, false, End::Stop},
        BehindCase{"AnswersHavingRenamedOnceTheRoleStopped", true, true, End::Role_Stopped_Then_Stop},
        BehindCase{"NotAnsweredAtTheStopAfterTheRoleStopped", false, false, End::Role_Stopped_Then_Stop},
        BehindCase{"NotAnsweredAtCloseSession", false, false, End::Close_Session},
        BehindCase{"AnsweredBeforeCloseSession", true, true, End::Close_Session},
        BehindCase{"NotAnsweredWhenTheCloseAsks", false, false, End::Asked}),
    [](const auto& info) { return std::string(info.param.sName); });

// The settings and a window's colours, written whole at each save and never again from memory, not
// saved while the disk or share holding the data folder does not answer: one box names those not
// saved now, told once; another file joining them, or one whose save failed for good meanwhile, tells
// it again; a save answers only for itself and older ones, and the box goes once the newest save of
// each is renamed into place. A late failure of a save older than one renamed changes nothing.
TEST_F(PendingSaves, StationFilesNotSavedAreToldOnceAndTheirBoxGoesWithTheirNewestSaves) {
    const std::string sAdmin = (dir / "TY_Admin.txt").string();
    const std::string sColors = (dir / "Colors_TYM.txt").string();
    EngineError silent{68, "Device unavailable (the disk or share holding the data folder does not answer)"};
    silent.bGoes_On = true;
    const EngineError failed{57, "Device I/O error"};
    const auto mWithdrawals = [this] {
        return std::count_if(services.calls.begin(), services.calls.end(),
                             [](const std::string& s) { return s.rfind("gWithdraw_Error_Box(", 0) == 0; });
    };

    gStation_File_Not_Saved(sAdmin, silent, 5);
    gStation_File_Not_Saved(sAdmin, silent, 6);
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(
        services.errors[0].rfind("TallyMaster: files not saved|These files are not saved yet in the data "
                                 "folder " +
                                     gsData_Folder + ":\r\n    TY_Admin.txt\r\n\r\nWhy: ",
                                 0),
        0u)
        << services.errors[0];
    EXPECT_EQ(services.error_messages[0], CompetitionMessage::File_Not_Saved);

    gStation_File_Not_Saved(sColors, silent, 7);
    ASSERT_EQ(services.errors.size(), 2u);
    EXPECT_NE(services.errors[1].find(":\r\n    TY_Admin.txt\r\n    Colors_TYM.txt\r\n\r\nWhy: "),
              std::string::npos)
        << services.errors[1];

    // The colours are saved, then an older save of the settings answers: the newer one still waits,
    // and so does the box.
    const auto nWithdrawn = mWithdrawals();
    gStation_File_Saved(sColors, 7);
    gStation_File_Saved(sAdmin, 5);
    EXPECT_EQ(mWithdrawals(), nWithdrawn) << "withdrawn while the newest save of the settings waits";

    gStation_File_Not_Saved(sAdmin, failed, 6);
    ASSERT_EQ(services.errors.size(), 3u);
    EXPECT_EQ(
        services.errors[2].rfind("TallyMaster: files not saved|These station files could not be saved in the "
                                 "data folder " +
                                     gsData_Folder +
                                     ":\r\n    TY_Admin.txt\r\n\r\nWhy: the disk failed to write (error "
                                     "57: Device I/O error).",
                                 0),
        0u)
        << services.errors[2];

    const auto nBefore_Saved = mWithdrawals();
    gStation_File_Saved(sAdmin, 8);
    EXPECT_GT(mWithdrawals(), nBefore_Saved) << "the box stays once every file is saved";
    gStation_File_Not_Saved(sAdmin, silent, 6);
    EXPECT_EQ(services.errors.size(), 3u) << services.errors.back();
}

} // namespace
} // namespace ty
