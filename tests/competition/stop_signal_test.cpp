// The master stopped from outside (a logout's SIGTERM, a closed terminal's SIGHUP, ctrl-C, the
// end of the desktop session) while a lift is kept in memory only, because the data folder refused
// it: the program makes its last try of the files, names on standard error (and in the log, where
// it can be written) what is still lost, shows no box, and ends by its own exit routine, not by
// the watchdog. The master is the real program in a process of its own with a session opened from
// its data folder. The session's end comes as Qt hands it to the application (a Quit), or from a
// real session manager over XSMP with the master on an X server; a checkpoint of the session
// stops nothing and asks nothing, even where the manager lets the program ask. Before a logout
// whose manager lets the program ask, the master asks the close's question about the results not
// saved: kept open, the logout is cancelled and the master goes on (until a signal); the results
// given up, the logout goes on as where nothing may be asked; a signal while the master waits for
// its turn to ask stops it as any signal does. The X server's end, on which Qt ends the program by
// an exit of its own, makes the same last try, with no box.
//
// The master's own retry timer is stopped once the files are marked (the station's "savetimer"),
// so that the files can hold the lift only through the stop's last try, however busy the machine.
//
// A second signal, or the watchdog, ends the program at once, whenever it comes: standard error
// then says the request once and names exactly the files not saved at that moment, none that was:
// those whose save failed, and those of a save under way (a decision's, held as it writes a file,
// the stations told already), until each one's rename.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "competition/held_file_system.h"
#include "competition/open_session.h"
#include "competition/session_manager.h"
#include "competition/slow_stick.h"
#include "competition/station_process.h"
#include "competition/virtual_display.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"
#include "support/unwritable_folder.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace ty::competition {
namespace {

// The name the program gives its signals' thread (this program links no Qt: the program's header
// cannot be included here).
const char* const kSIGNALS_THREAD = "stop-signals";

// How the stop is cut short, if it is.
enum class Cut {
    None,
    Back_to_Back,       // SIGHUP and SIGTERM come together, before the loop turns
    Back_to_Back_Saved, // the same, once a later decision has saved both files again
    While_Held,         // SIGHUP while the last try holds, the working copy saved but not the group file
    While_Held_First,   // SIGHUP while the last try holds at its first file, the working copy
    Watchdog_While_Held_First, // the watchdog, the last try held at the working copy
};

// How the stop is asked for.
enum class Request {
    Signal,
    Quit_Event,            // the Quit Qt sends the application at the session manager's Die
    Session_Shutdown,      // over XSMP: save yourself (shutdown, the user not to be asked), then die
    Session_Shutdown_Lost, // the same, the user may be asked: the results are given up; then die
    Session_Shutdown_Kept, // the same, the master kept open: the shutdown cancelled; then the signal
    Session_Shutdown_Signal_Waiting, // the same, the signal while the master waits for its turn to ask
    Session_Checkpoint, // over XSMP: save yourself (no shutdown, the user may be asked), then the signal
    Display_Gone,       // the X server the master runs on is killed: Qt ends the program by exit(1)
};

struct StopCase {
    const char* sName;
    int iSignal;
    bool bWritable_Again; // the folder can be written again when the signal comes
    bool bLog_Exists;     // the log of message boxes is there from before (then it takes entries)
    bool bDialog_Up;      // the master's lift sequence window, a modal dialog, is up
    Cut cut = Cut::None;
    Request request = Request::Signal;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.sName;
}

// The master in a process of its own and its data folder, with what the tests do to it.
class MasterStop : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("tystop-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
        mNet = std::make_unique<PrivateNetwork>();
    }

    void TearDown() override {
        mFolder_Lock.reset();
        if (mMaster && mMaster->gbRunning()) {
            std::printf("--- the master still runs; its log ends:\n%s\n", mMaster->gsLog_Tail().c_str());
            mMaster->gKill();
        }
        mMaster.reset();
        mNet.reset();
        if (!HasFailure())
            fs::remove_all(mRoot);
    }

    fs::path mData_Folder() const { return mRoot / "master" / "Ax_TY"; }

    void mWrite_Session() { gWrite_Open_Session(mData_Folder()); }

    bool mbWait_Text(const std::string& sVerb, const std::string& sWidget, const std::string& sWant) {
        return gbWait_Text(*mMaster, sVerb, sWidget, sWant);
    }

    // The athlete up on the master (the first of its lift order) and the weight he asked for.
    bool mbAttempt_Up(int& iStart, float& sngWeight) {
        return gbFirst_Snatch_Up(*mMaster, iStart, sngWeight);
    }

    // The first snatch of athlete iStart as the file holds it.
    float msngFirst_Snatch(const std::string& sFile, int iStart) {
        std::vector<AthleteRecord> group;
        std::string sDamage;
        gsData_Folder = mData_Folder().string();
        EXPECT_EQ(mRead_Session_File((mData_Folder() / sFile).string(), group, sDamage), GroupRead::Whole)
            << sFile << ": " << sDamage;
        for (const AthleteRecord& a : group)
            if (a.iStart_Number == iStart)
                return a.sngSN_Result_1;
        ADD_FAILURE() << sFile << " holds no start number " << iStart;
        return -1;
    }

    static std::string msSignal(int iSignal) {
        return iSignal == SIGTERM ? "SIGTERM" : iSignal == SIGHUP ? "SIGHUP" : "SIGINT";
    }

    static bool mbOver_XSMP(const StopCase& c) {
        return c.request == Request::Session_Shutdown || c.request == Request::Session_Shutdown_Lost ||
               c.request == Request::Session_Shutdown_Kept ||
               c.request == Request::Session_Shutdown_Signal_Waiting ||
               c.request == Request::Session_Checkpoint;
    }

    // The master asks the close's question before the logout.
    static bool mbAsks(const StopCase& c) {
        return c.request == Request::Session_Shutdown_Lost || c.request == Request::Session_Shutdown_Kept;
    }

    // The status the program ends with by its own exit, or by Qt's when the display has gone.
    static int miStatus(const StopCase& c) { return c.request == Request::Display_Gone ? 1 : 0; }

    static std::string msCause(const StopCase& c) {
        if (c.request == Request::Quit_Event || c.request == Request::Session_Shutdown ||
            c.request == Request::Session_Shutdown_Lost)
            return "the end of the desktop session";
        return msSignal(c.iSignal);
    }

    // The master on an X server of the test's own, joined to the test's session manager.
    void mJoin_Session(std::vector<std::string>& environment) {
        mDisplay = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(mDisplay->gsDisplay().empty()) << mDisplay->gsWhy();
        mSession = std::make_unique<SessionManager>();
        ASSERT_FALSE(mSession->gsSession_Manager().empty()) << mSession->gsWhy();
        environment.push_back("QT_QPA_PLATFORM=xcb");
        environment.push_back("DISPLAY=" + mDisplay->gsDisplay());
        environment.push_back("SESSION_MANAGER=" + mSession->gsSession_Manager());
    }

    std::string msSession_Events() {
        std::string s;
        for (const std::string& e : mSession->gEvents())
            s += " '" + e + "'";
        return s;
    }

    bool mbSession_Saw(const std::string& sEvent, int iCount) {
        const bool ok = gbWait_Until([&] { return mSession->giCount(sEvent) >= iCount; }, 30s, 20ms);
        if (!ok)
            ADD_FAILURE() << "the session manager did not see '" << sEvent
                          << "'; it saw:" << msSession_Events();
        return ok;
    }

    // All that the manager has seen so far, in order.
    void mExpect_Session_Saw(const std::vector<std::string>& events) {
        EXPECT_EQ(mSession->gEvents(), events) << msSession_Events();
    }

    // The master goes on, its results still in memory only, and has said nothing of a stop.
    void mExpect_Master_Goes_On() {
        EXPECT_TRUE(mMaster->gCall("ping", 10s).bOK) << "the master no longer answers";
        EXPECT_TRUE(mbWait_Text("visible", "frmTallyMaster:grdSession", "1"));
        const std::string sErr = gsRead_Bytes(mRoot / "master.log");
        EXPECT_EQ(sErr.find("TallyMaster stops"), std::string::npos) << sErr;
    }

    void mRequest_Stop(const StopCase& c) {
        switch (c.request) {
        case Request::Signal:
            break;
        case Request::Quit_Event:
            mMaster->gDo("quit");
            return;
        case Request::Session_Shutdown:
            mSession->gSave_Yourself(true, false);
            ASSERT_TRUE(mbSession_Saw("save-done 1", 1));
            mExpect_Session_Saw({"register", "save-done 1"});
            mSession->gDie();
            return;
        case Request::Session_Shutdown_Lost:
            mMaster->gDo("answer yes");
            mSession->gSave_Yourself(true, true);
            ASSERT_TRUE(mbSession_Saw("save-done 1", 1));
            mExpect_Session_Saw({"register", "interact-request", "interact-done 0", "save-done 1"});
            mSession->gDie();
            return;
        case Request::Session_Shutdown_Kept:
            mMaster->gDo("answer no");
            mSession->gSave_Yourself(true, true);
            ASSERT_TRUE(mbSession_Saw("save-done 0", 1));
            mExpect_Session_Saw(
                {"register", "interact-request", "interact-done 1", "shutdown-cancelled", "save-done 0"});
            // The session goes on, and so does the master, until the signal.
            mExpect_Master_Goes_On();
            break;
        case Request::Display_Gone:
            mDisplay.reset();
            return;
        case Request::Session_Shutdown_Signal_Waiting:
            // Another program asks its user: the master's turn to ask does not come before the signal.
            mSession->gHold_Interaction();
            mSession->gSave_Yourself(true, true);
            ASSERT_TRUE(mbSession_Saw("interact-request", 1));
            break;
        case Request::Session_Checkpoint:
            mSession->gSave_Yourself(false, true);
            ASSERT_TRUE(mbSession_Saw("save-done 1", 1));
            mExpect_Session_Saw({"register", "save-done 1"});
            // The session goes on, and so does the master, until the signal.
            mExpect_Master_Goes_On();
            break;
        }
        ASSERT_EQ(::kill(mMaster->gPid(), c.iSignal), 0);
    }

    // The master started with a session open and the first attempt up: its athlete and weight.
    void mStart_Master(const std::vector<std::string>& environment, int& iStart, float& sngWeight) {
        mMaster = std::make_unique<StationProcess>("master", TY_STATION_PROGRAM, mNet->gsNamespace(1),
                                                   (mRoot / "master").string(),
                                                   (mRoot / "master.log").string(), environment);
        mMaster->gStart();
        ASSERT_TRUE(mbWait_Text("visible", "frmSplash:cmdGO", "1"));
        if (mSession) {
            ASSERT_TRUE(mbSession_Saw("register", 1));
        }
        mMaster->gDo("click frmSplash:cmdGO");
        ASSERT_TRUE(mbWait_Text("enabled", "frmAdmin:cmdOK", "1"));
        mMaster->gDo("click frmAdmin:optTask_0");
        mMaster->gDo("click frmAdmin:cmdOK");
        ASSERT_TRUE(mbWait_Text("visible", "frmTallyMaster:grdSession", "1"));
        ASSERT_TRUE(gbWait_Until([&] { return mbAttempt_Up(iStart, sngWeight); }, 30s)) << "no attempt up";
        ASSERT_TRUE(mbWait_Text("visible", "frmTallyMaster:cmdGoodLift", "1"));
    }

    // The signal sent to the master no longer waits to be taken: another one of its kind is not
    // merged with it.
    void mWait_Taken(int iSignal) {
        const std::string sStatus = "/proc/" + std::to_string(mMaster->gPid()) + "/status";
        ASSERT_TRUE(gbWait_Until(
            [&] {
                std::istringstream in(gsRead_Bytes(sStatus));
                for (std::string sLine; std::getline(in, sLine);)
                    if (sLine.rfind("ShdPnd:", 0) == 0)
                        return (std::stoull(sLine.substr(7), nullptr, 16) & (1ull << (iSignal - 1))) == 0;
                return false;
            },
            30s, 10ms))
            << "signal " << iSignal << " not taken";
    }

    // Every thread of the master has the stop signals blocked, so that only the signals' thread
    // takes them (from its descriptor, blocked there too): one that took them by a handler would be
    // the main thread held in a file system's wait, which runs no handler.
    void mExpect_Stop_Signals_Blocked() {
        const fs::path tasks = "/proc/" + std::to_string(mMaster->gPid()) + "/task";
        const unsigned long long lStop =
            (1ull << (SIGTERM - 1)) | (1ull << (SIGHUP - 1)) | (1ull << (SIGINT - 1));
        int nThreads = 0;
        bool bSignals_Thread = false;
        std::error_code ec;
        for (const fs::directory_entry& task : fs::directory_iterator(tasks, ec)) {
            std::string sName = gsRead_Bytes(task.path() / "comm");
            if (!sName.empty() && sName.back() == '\n')
                sName.pop_back();
            std::istringstream in(gsRead_Bytes(task.path() / "status"));
            for (std::string sLine; std::getline(in, sLine);)
                if (sLine.rfind("SigBlk:", 0) == 0) {
                    ++nThreads;
                    const unsigned long long lBlocked = std::stoull(sLine.substr(7), nullptr, 16);
                    EXPECT_EQ(lBlocked & lStop, lStop) << "thread " << task.path().filename() << " (" << sName
                                                       << ") has a stop signal unblocked: " << sLine;
                }
            bSignals_Thread = bSignals_Thread || sName == kSIGNALS_THREAD;
        }
        EXPECT_GE(nThreads, 2) << "the threads of " << tasks << " could not be read";
        EXPECT_TRUE(bSignals_Thread) << "no thread named " << kSIGNALS_THREAD;
    }

    void mWait_Held(const std::string& sFile) {
        const std::string sHeld = "held: " + sFile + "\n";
        ASSERT_TRUE(gbWait_Until(
            [&] { return gsRead_Bytes(mRoot / "master.log").find(sHeld) != std::string::npos; }, 30s, 10ms))
            << "the write of " << sFile << " was not held:\n"
            << gsRead_Bytes(mRoot / "master.log");
    }

    // The program ended at once: the status is the first signal's; standard error says the
    // request once, before the end, and ends with the note of exactly the files not saved then
    // (nothing when none); the files on disk agree with it, but for those renamed already whose
    // rename had not returned to the program (it cannot tell them from the files not renamed).
    // A file of answer_on_its_way was renamed on the data folder's thread a moment before the end:
    // named when its answer had not reached the program's thread yet (whatever its file holds),
    // else saved.
    void mExpect_Ended_at_Once(const std::vector<int>& first_signals, std::vector<std::string> unsaved,
                               int iStart, float sngWeight, std::chrono::milliseconds bound = 60s,
                               const std::vector<std::string>& renamed_unanswered = {},
                               const std::vector<std::string>& answer_on_its_way = {}) {
        const int rc = mMaster->giWait_Exit(bound);
        mEnded = std::chrono::steady_clock::now();
        mFolder_Lock.reset();
        const std::string sErr = gsRead_Bytes(mRoot / "master.log");
        bool bFirst = false;
        for (int iSignal : first_signals)
            bFirst = bFirst || rc == 128 + iSignal;
        EXPECT_TRUE(bFirst) << "status " << rc;
        const std::string sEnded =
            "The program is ended at once: its stop did not finish in time, or a second "
            "request to stop came.\n";
        const size_t iEnded = sErr.find(sEnded);
        ASSERT_NE(iEnded, std::string::npos) << sErr;
        const size_t iSaid = sErr.find("TallyMaster stops: ");
        EXPECT_LT(iSaid, iEnded) << sErr;
        EXPECT_EQ(iSaid, sErr.rfind("TallyMaster stops: ")) << sErr;
        bool bSaid_First = false;
        for (int iSignal : first_signals) {
            const std::string sSaid = "TallyMaster stops: " + msSignal(iSignal) + ".\n";
            bSaid_First = bSaid_First || sErr.compare(iSaid, sSaid.size(), sSaid) == 0;
        }
        EXPECT_TRUE(bSaid_First) << sErr;
        const std::string sTold = sErr.substr(iEnded + sEnded.size());
        std::vector<std::string> maybe_either;
        for (const std::string& sFile : answer_on_its_way)
            if (sTold.find("\n    " + sFile + "\n") != std::string::npos) {
                unsaved.insert(unsaved.begin(), sFile);
                maybe_either.push_back(sFile);
            }
        std::string sNote;
        if (!unsaved.empty()) {
            sNote = "These session files were not saved in the data folder " + mData_Folder().string() +
                    "; the results not saved in them are lost:";
            for (const std::string& sFile : unsaved)
                sNote += "\n    " + sFile;
            sNote += "\n";
        }
        EXPECT_EQ(sTold, sNote);
        for (const char* sFile : {"CURRENT_D.txt", "SESS05MAIN_D.txt"}) {
            SCOPED_TRACE(sFile);
            if (std::find(maybe_either.begin(), maybe_either.end(), sFile) != maybe_either.end())
                continue;
            const bool bSaved = std::find(unsaved.begin(), unsaved.end(), sFile) == unsaved.end() ||
                                std::find(renamed_unanswered.begin(), renamed_unanswered.end(), sFile) !=
                                    renamed_unanswered.end();
            EXPECT_EQ(msngFirst_Snatch(sFile, iStart), bSaved ? sngWeight : 0.0f);
        }
    }

    // The program ended by its own exit once its stop had waited its time for the data folder's
    // answers: standard error says the request once, names exactly the files not saved then in the
    // stop's report of what is lost, and no end at once; the files on disk agree, but for those
    // renamed already whose rename had not returned to the program.
    void mExpect_Ended_by_Its_Stop(const std::vector<std::string>& unsaved, int iStart, float sngWeight,
                                   std::chrono::milliseconds bound,
                                   const std::vector<std::string>& renamed_unanswered = {}) {
        const int rc = mMaster->giWait_Exit(bound);
        mEnded = std::chrono::steady_clock::now();
        const std::string sErr = gsRead_Bytes(mRoot / "master.log");
        ASSERT_EQ(rc, 0) << "the master did not end by its own exit; its error output:\n" << sErr;
        EXPECT_EQ(sErr.find("The program is ended at once"), std::string::npos) << sErr;
        const size_t iSaid = sErr.find("TallyMaster stops: SIGTERM.\n");
        EXPECT_NE(iSaid, std::string::npos) << sErr;
        EXPECT_EQ(iSaid, sErr.rfind("TallyMaster stops: ")) << sErr;
        std::string sLost =
            "TallyMaster: session files not saved: The program stops, and these files could not "
            "be saved in the data folder " +
            mData_Folder().string() + ":\n";
        for (const std::string& sFile : unsaved)
            sLost += "    " + sFile + "\n";
        EXPECT_NE(sErr.find(sLost + "\n"), std::string::npos) << sErr;
        for (const char* sFile : {"CURRENT_D.txt", "SESS05MAIN_D.txt"}) {
            SCOPED_TRACE(sFile);
            const bool bSaved = std::find(unsaved.begin(), unsaved.end(), sFile) == unsaved.end() ||
                                std::find(renamed_unanswered.begin(), renamed_unanswered.end(), sFile) !=
                                    renamed_unanswered.end();
            EXPECT_EQ(msngFirst_Snatch(sFile, iStart), bSaved ? sngWeight : 0.0f);
        }
    }

    // The stop cut short, as the case says.
    void mCut_Short(const StopCase& c, int iStart, float sngWeight) {
        std::vector<std::string> unsaved{"CURRENT_D.txt", "SESS05MAIN_D.txt"};
        std::vector<std::string> on_its_way;
        std::vector<int> first_signals{c.iSignal};
        switch (c.cut) {
        case Cut::Back_to_Back_Saved:
            // The next decision, the folder writable again, saves both files: nothing is lost.
            ASSERT_TRUE(
                mbWait_Text("visible", "frmTallyMaster:cmdGoodLift", "1")); // shown again after a while
            mMaster->gDo("click frmTallyMaster:cmdGoodLift");
            ASSERT_TRUE(gbWait_Until(
                [&] {
                    return gsngFirst_Snatch(mData_Folder(), "CURRENT_D.txt", iStart) == sngWeight &&
                           gsngFirst_Snatch(mData_Folder(), "SESS05MAIN_D.txt", iStart) == sngWeight;
                },
                30s))
                << "the later decision did not save the files";
            mMaster->gDo("ping"); // the decision's handler has returned
            unsaved.clear();
            [[fallthrough]];
        case Cut::Back_to_Back:
            // Stopped, the program takes both as one when it goes on: its loop cannot turn between.
            ASSERT_EQ(::kill(mMaster->gPid(), SIGSTOP), 0);
            ASSERT_EQ(::kill(mMaster->gPid(), SIGHUP), 0);
            ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
            ASSERT_EQ(::kill(mMaster->gPid(), SIGCONT), 0);
            first_signals = {SIGHUP, SIGTERM}; // whichever the program takes first
            break;
        case Cut::While_Held:
            ASSERT_EQ(::kill(mMaster->gPid(), c.iSignal), 0);
            ASSERT_NO_FATAL_FAILURE(mWait_Held("SESS05MAIN_D.txt"));
            ASSERT_EQ(::kill(mMaster->gPid(), SIGHUP), 0);
            unsaved = {"SESS05MAIN_D.txt"};
            on_its_way = {"CURRENT_D.txt"};
            break;
        case Cut::While_Held_First:
        case Cut::Watchdog_While_Held_First:
            ASSERT_EQ(::kill(mMaster->gPid(), c.iSignal), 0);
            ASSERT_NO_FATAL_FAILURE(mWait_Held("CURRENT_D.txt"));
            if (c.cut == Cut::While_Held_First) {
                ASSERT_EQ(::kill(mMaster->gPid(), SIGHUP), 0);
            }
            break;
        case Cut::None:
            return;
        }
        mExpect_Ended_at_Once(first_signals, unsaved, iStart, sngWeight, 60s, {}, on_its_way);
    }

    fs::path mRoot;
    std::unique_ptr<PrivateNetwork> mNet;
    std::unique_ptr<StationProcess> mMaster;
    std::unique_ptr<test::UnwritableFolder> mFolder_Lock;
    std::unique_ptr<VirtualDisplay> mDisplay;
    std::unique_ptr<SessionManager> mSession;
    std::chrono::steady_clock::time_point mEnded; // seen ended at once, by mExpect_Ended_at_Once
};

class MasterStopsOnSignal : public MasterStop, public ::testing::WithParamInterface<StopCase> {};

TEST_P(MasterStopsOnSignal, MakesTheLastTryNamesWhatIsLostAndEndsByItsOwnExit) {
    const StopCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(mWrite_Session());
    const fs::path log_file = mData_Folder() / "Dropped_Messages.txt";
    if (c.bLog_Exists)
        std::ofstream(log_file, std::ios::binary).flush();
    const std::string sWorking_Before = gsRead_Bytes(mData_Folder() / "CURRENT_D.txt");

    std::vector<std::string> environment;
    if (c.cut == Cut::While_Held)
        environment.push_back("TY_TEST_HOLD_STOP_WRITE=SESS05MAIN_D.txt");
    if (c.cut == Cut::While_Held_First || c.cut == Cut::Watchdog_While_Held_First)
        environment.push_back("TY_TEST_HOLD_STOP_WRITE=CURRENT_D.txt");
    if (mbOver_XSMP(c)) {
        ASSERT_NO_FATAL_FAILURE(mJoin_Session(environment));
    }
    if (c.request == Request::Display_Gone) {
        mDisplay = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(mDisplay->gsDisplay().empty()) << mDisplay->gsWhy();
        environment.push_back("QT_QPA_PLATFORM=xcb");
        environment.push_back("DISPLAY=" + mDisplay->gsDisplay());
    }
    int iStart = 0;
    float sngWeight = 0;
    ASSERT_NO_FATAL_FAILURE(mStart_Master(environment, iStart, sngWeight));

    mFolder_Lock = std::make_unique<test::UnwritableFolder>(mData_Folder().string());
    ASSERT_TRUE(mFolder_Lock->bSet()) << mFolder_Lock->sWhy();
    mMaster->gDo("click frmTallyMaster:cmdGoodLift");
    auto failure_told = [&] {
        for (const std::string& box : mMaster->gBoxes())
            if (box.find("session files not saved") != std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(gbWait_Until(failure_told, 30s)) << "the master did not tell the failed save";
    EXPECT_EQ(mMaster->gDo("savetimer").sText, "1") << "the master's retry timer was not running";
    int iNext = 0;
    float sngNext = 0;
    ASSERT_TRUE(gbWait_Until([&] { return !mbAttempt_Up(iNext, sngNext) || iNext != iStart; }, 20s))
        << "the lift is not in the master's memory";
    EXPECT_EQ(gsRead_Bytes(mData_Folder() / "CURRENT_D.txt"), sWorking_Before);
    if (c.bDialog_Up) {
        mMaster->gDo("menu frmTallyMaster View Lift Sequence");
        ASSERT_TRUE(gbWait_Until(
            [&] { return mMaster->gCall("windows").sText.find("frmSequence") != std::string::npos; }, 20s))
            << "the lift sequence window did not come up";
    }
    const size_t nBoxes_Before = mMaster->gBoxes().size();

    if (c.bWritable_Again)
        mFolder_Lock->release();
    const std::string sFolder = mData_Folder().string();
    if (c.cut != Cut::None) {
        ASSERT_NO_FATAL_FAILURE(mCut_Short(c, iStart, sngWeight));
        return;
    }
    ASSERT_NO_FATAL_FAILURE(mRequest_Stop(c));
    // The watchdog ends a stop that does not finish with 128 + the signal; the program's own exit
    // routine ends it with 0, Qt's exit with 1 once the last try is made.
    const int rc = mMaster->giWait_Exit(60s);
    mFolder_Lock.reset();
    const std::string sErr = gsRead_Bytes(mRoot / "master.log");
    ASSERT_EQ(rc, miStatus(c)) << "the master did not end by its own exit, or Qt's; its error output:\n"
                               << sErr;

    if (c.request != Request::Display_Gone) {
        EXPECT_NE(sErr.find("TallyMaster stops: " + msCause(c) + "."), std::string::npos) << sErr;
    }
    // Only the operator's choice to keep the master open cancels the session's end.
    if (mbOver_XSMP(c)) {
        EXPECT_EQ(mSession->giCount("interact-done 1"), c.request == Request::Session_Shutdown_Kept ? 1 : 0)
            << msSession_Events();
    }
    // Before the logout, the close's question, naming the files not saved; after the request to stop,
    // no box.
    const std::vector<std::string> boxes = mMaster->gBoxes();
    ASSERT_EQ(boxes.size(), nBoxes_Before + (mbAsks(c) ? 1 : 0)) << "a box was shown after the signal";
    if (mbAsks(c)) {
        const std::string& sQuestion = boxes.back();
        EXPECT_EQ(sQuestion.rfind("Question|TallyMaster: results not saved|", 0), 0u) << sQuestion;
        for (const char* sFile : {"CURRENT_D.txt", "SESS05MAIN_D.txt"})
            EXPECT_NE(sQuestion.find(sFile), std::string::npos) << sQuestion;
    }
    const std::string sLog = gsRead_Bytes(log_file);
    for (const char* sFile : {"CURRENT_D.txt", "SESS05MAIN_D.txt"}) {
        SCOPED_TRACE(sFile);
        EXPECT_EQ(msngFirst_Snatch(sFile, iStart), c.bWritable_Again ? sngWeight : 0.0f);
    }
    if (c.bWritable_Again) {
        EXPECT_EQ(sErr.find("these files could not be saved"), std::string::npos) << sErr;
        const std::string sSaved =
            "saved now in the data folder " + sFolder + ": CURRENT_D.txt, SESS05MAIN_D.txt.";
        EXPECT_NE(sErr.find(sSaved), std::string::npos) << sErr;
        EXPECT_NE(sLog.find(sSaved), std::string::npos) << sLog;
    } else {
        const std::string sLost =
            "The program stops, and these files could not be saved in the data folder " + sFolder +
            ":\n    CURRENT_D.txt\n    SESS05MAIN_D.txt\n";
        EXPECT_NE(sErr.find("TallyMaster: session files not saved: " + sLost), std::string::npos) << sErr;
        EXPECT_NE(sErr.find("The results not saved in them are lost"), std::string::npos) << sErr;
        if (c.bLog_Exists) {
            std::string sLost_in_Log = sLost;
            for (size_t i = 0; (i = sLost_in_Log.find('\n', i)) != std::string::npos; i += 2)
                sLost_in_Log.replace(i, 1, "\r\n");
            EXPECT_NE(sLog.find(sLost_in_Log), std::string::npos) << sLog;
        } else {
            EXPECT_FALSE(fs::exists(log_file));
            EXPECT_NE(sErr.find("could not be written to the log"), std::string::npos) << sErr;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, MasterStopsOnSignal,
    ::testing::Values(
        StopCase{"TermFolderWritableAgain", SIGTERM, true, false, false},
        StopCase{"TermFolderStillUnwritable", SIGTERM, false, false, false},
        StopCase{"HangUpFolderWritableAgain", SIGHUP, true, false, false},
        StopCase{"InterruptFolderStillUnwritableLogThere", SIGINT, false, true, false},
        StopCase{"TermWhileADialogIsUp", SIGTERM, true, false, true},
        StopCase{"TwoSignalsBeforeTheLoopTurns", SIGTERM, true, false, false, Cut::Back_to_Back},
        StopCase{"TwoSignalsOnceALaterDecisionSavedTheFiles", SIGTERM, true, false, false,
                 Cut::Back_to_Back_Saved},
        StopCase{"SecondSignalWhileTheLastTryHolds", SIGTERM, true, false, false, Cut::While_Held},
        StopCase{"SecondSignalWhileTheLastTryHoldsItsFirstFile", SIGTERM, true, false, false,
                 Cut::While_Held_First},
        StopCase{"WatchdogWhileTheLastTryHoldsItsFirstFile", SIGTERM, true, false, false,
                 Cut::Watchdog_While_Held_First},
        StopCase{"QuitFolderStillUnwritable", SIGTERM, false, false, false, Cut::None, Request::Quit_Event},
        StopCase{"SessionCheckpointThenTerm", SIGTERM, false, false, false, Cut::None,
                 Request::Session_Checkpoint},
        StopCase{"SessionShutdownFolderWritableAgain", SIGTERM, true, false, false, Cut::None,
                 Request::Session_Shutdown},
        StopCase{"SessionShutdownFolderStillUnwritable", SIGTERM, false, false, false, Cut::None,
                 Request::Session_Shutdown},
        StopCase{"SessionShutdownAskedResultsGivenUp", SIGTERM, false, false, false, Cut::None,
                 Request::Session_Shutdown_Lost},
        StopCase{"SessionShutdownAskedMasterKeptThenTerm", SIGTERM, false, false, false, Cut::None,
                 Request::Session_Shutdown_Kept},
        StopCase{"SessionShutdownTermWhileWaitingToAsk", SIGTERM, false, false, false, Cut::None,
                 Request::Session_Shutdown_Signal_Waiting},
        // The display server's end: Qt's exit makes the stop's last try all the same.
        StopCase{"DisplayGoneFolderWritableAgain", SIGTERM, true, false, false, Cut::None,
                 Request::Display_Gone},
        StopCase{"DisplayGoneFolderStillUnwritable", SIGTERM, false, false, false, Cut::None,
                 Request::Display_Gone}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.sName); });

// A decision the stations have already heard of, its save held as it writes a file (a folder
// that no longer answers): the stop never comes to run, and whatever ends the program names the
// files that save has not renamed yet.
struct HeldCase {
    const char* sName;
    const char* sHeld;   // the file whose write holds
    bool bSecond_Signal; // else the watchdog
    std::vector<std::string> unsaved;
    // Renamed before the held write, on the data folder's thread: its answer may not have reached
    // the program's thread by the end.
    std::vector<std::string> on_its_way = {};
};

void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.sName;
}

class MasterCutShortWhileADecisionIsSaved : public MasterStop,
                                            public ::testing::WithParamInterface<HeldCase> {};

TEST_P(MasterCutShortWhileADecisionIsSaved, NamesTheFilesItsSaveHasNotRenamed) {
    const HeldCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(mWrite_Session());
    int iStart = 0;
    float sngWeight = 0;
    ASSERT_NO_FATAL_FAILURE(mStart_Master({}, iStart, sngWeight));
    mMaster->gDo(std::string("hold ") + c.sHeld);
    mMaster->gDo("click frmTallyMaster:cmdGoodLift");
    ASSERT_NO_FATAL_FAILURE(mWait_Held(c.sHeld));
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    if (c.bSecond_Signal) {
        ASSERT_NO_FATAL_FAILURE(mWait_Taken(SIGTERM));
        ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    }
    mExpect_Ended_at_Once({SIGTERM}, c.unsaved, iStart, sngWeight, 60s, {}, c.on_its_way);
}

INSTANTIATE_TEST_SUITE_P(
    Held, MasterCutShortWhileADecisionIsSaved,
    ::testing::Values(
        HeldCase{
            "SecondSignalAtTheWorkingCopy", "CURRENT_D.txt", true, {"CURRENT_D.txt", "SESS05MAIN_D.txt"}},
        HeldCase{
            "SecondSignalAtTheGroupFile", "SESS05MAIN_D.txt", true, {"SESS05MAIN_D.txt"}, {"CURRENT_D.txt"}},
        HeldCase{"WatchdogAtTheWorkingCopy", "CURRENT_D.txt", false, {"CURRENT_D.txt", "SESS05MAIN_D.txt"}}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.sName); });

// A decision held after the master's memory took it and before its save began (at its first items
// for the stations, or at the repaint that follows them): a second signal there names both files,
// which hold nothing of it.
struct BeforeSaveCase {
    const char* sName;
    const char* sPoint; // where the decision holds ("holdat")
    int iSecond;        // the second signal
};

void PrintTo(const BeforeSaveCase& c, std::ostream* os) {
    *os << c.sName;
}

class MasterCutShortBeforeADecisionsSave : public MasterStop,
                                           public ::testing::WithParamInterface<BeforeSaveCase> {};

TEST_P(MasterCutShortBeforeADecisionsSave, NamesBothFiles) {
    const BeforeSaveCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(mWrite_Session());
    int iStart = 0;
    float sngWeight = 0;
    ASSERT_NO_FATAL_FAILURE(mStart_Master({}, iStart, sngWeight));
    mMaster->gDo(std::string("holdat ") + c.sPoint);
    mMaster->gDo("click frmTallyMaster:cmdGoodLift");
    ASSERT_NO_FATAL_FAILURE(mWait_Held(c.sPoint));
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    ASSERT_NO_FATAL_FAILURE(mWait_Taken(SIGTERM));
    ASSERT_EQ(::kill(mMaster->gPid(), c.iSecond), 0);
    mExpect_Ended_at_Once({SIGTERM}, {"CURRENT_D.txt", "SESS05MAIN_D.txt"}, iStart, sngWeight);
}

INSTANTIATE_TEST_SUITE_P(
    Held, MasterCutShortBeforeADecisionsSave,
    ::testing::Values(BeforeSaveCase{"SecondSignalAtTheRepaint", "repaint", SIGTERM},
                      BeforeSaveCase{"InterruptAtTheFirstItemsForTheStations", "sends", SIGINT}),
    [](const ::testing::TestParamInfo<BeforeSaveCase>& info) { return std::string(info.param.sName); });

// The data folder on a disk of the computer's own that answers slowly (each flush takes far longer
// than the stop's watchdog; a loaded machine, a USB stick), a decision's save under way when the
// signal comes: the stop waits for the saves handed over no longer than its own time, then names
// both files of the decision as lost and ends by its own exit, never by its watchdog. The temporary
// files that save had made are left, each named on standard error; the next start of the program on
// that folder removes them, and with them one whose writer's process number is given to a program
// that runs now but holds no data folder (the test's own).
TEST_F(MasterStop, OnADiskThatAnswersSlowlyEndsByItsOwnExitNamingTheFilesNotConfirmed) {
    ASSERT_NO_FATAL_FAILURE(mWrite_Session());
    int iStart = 0;
    float sngWeight = 0;
    ASSERT_NO_FATAL_FAILURE(mStart_Master({}, iStart, sngWeight));
    mMaster->gDo("slowflush 30000");
    mMaster->gDo("click frmTallyMaster:cmdGoodLift");
    ASSERT_TRUE(gbWait_Writes_Begun(*mMaster, "CURRENT_D.txt", 1)) << "the decision's save did not begin";
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    // Well past the watchdog's time, with a margin for a loaded machine: the status tells who ended it.
    ASSERT_NO_FATAL_FAILURE(
        mExpect_Ended_by_Its_Stop({"CURRENT_D.txt", "SESS05MAIN_D.txt"}, iStart, sngWeight, 60s));
    const auto temporaries = [this] {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(mData_Folder()))
            if (const std::string sName = entry.path().filename().string(); sName.rfind(".~", 0) == 0)
                names.push_back(sName);
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> left = temporaries();
    const std::string sErr = gsRead_Bytes(mRoot / "master.log");
    EXPECT_EQ(left.size(), 2u) << ::testing::PrintToString(left);
    const std::string sNamed = "These temporary files of those saves are left there; the next start of Tally "
                               "Master on that folder removes them:\n";
    const std::size_t iNamed = sErr.find(sNamed);
    ASSERT_NE(iNamed, std::string::npos) << sErr;
    for (const std::string& sLeft : left)
        EXPECT_NE(sErr.find("    " + sLeft + "\n", iNamed), std::string::npos) << sLeft << ":\n" << sErr;
    std::ofstream(mData_Folder() / (".~TY_Admin.txt." + std::to_string(::getpid()) + ".0.tmp")) << "x";

    mMaster = std::make_unique<StationProcess>("master", TY_STATION_PROGRAM, mNet->gsNamespace(1),
                                               (mRoot / "master").string(), (mRoot / "again.log").string());
    mMaster->gStart();
    ASSERT_TRUE(mbWait_Text("visible", "frmSplash:cmdGO", "1"));
    mMaster->gDo("click frmSplash:cmdGO");
    ASSERT_TRUE(mbWait_Text("enabled", "frmAdmin:cmdOK", "1"));
    EXPECT_TRUE(gbWait_Until([&] { return temporaries().empty(); }, 30s))
        << "left after the next start: " << ::testing::PrintToString(temporaries());
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0);
}

// The data folder on a USB stick whose every flush takes seconds, the stick still mounted and every
// call returning in the end: what the operator reads says slow, never gone; a stop waits for its
// saves while they go on; and the operator's choice to lose them closes the master at once.
class MasterOnASlowStick : public MasterStop {
protected:
    // The decisions the master takes, each once the button is back, until fDone or the time is up.
    void mDecide_Until(const std::function<bool()>& fDone, std::chrono::milliseconds bound) {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (!fDone() && std::chrono::steady_clock::now() < end) {
            if (mMaster->gCall("visible frmTallyMaster:cmdGoodLift").sText == "1") {
                mMaster->gDo("click frmTallyMaster:cmdGoodLift");
                ++mnDecisions;
            }
            std::this_thread::sleep_for(100ms);
        }
    }
    int mnDecisions = 0;
};

// Each flush takes longer than the 5 s after which a call counts as not answering, while the
// decisions go on every two seconds. Where the stick's device completes nothing during a flush, the
// files not saved may be told, but as a disk still mounted that has not answered for a while, never
// as one to put back. Where it completes a request of its own every second (one flush waiting for
// several of the device's), the stick answers all the while: no file is ever told not saved, and
// once the oldest result still waiting has waited 30 s, the notice says that saving goes on slowly,
// counting from the first result that waits (a newer one does not start the count again).
struct EveryFlushCase {
    const char* sName;
    int iFlush_ms;
    int iDevice_Every_ms; // 0: the device completes a request only as the flush ends
};

void PrintTo(const EveryFlushCase& c, std::ostream* os) {
    *os << c.sName;
}

class MasterOnAStickWhoseEveryFlushPassesTheSilence : public MasterOnASlowStick,
                                                      public ::testing::WithParamInterface<EveryFlushCase> {};

TEST_P(MasterOnAStickWhoseEveryFlushPassesTheSilence, IsToldSlowAndNeverGone) {
    const EveryFlushCase& c = GetParam();
    const bool bAnswers = c.iDevice_Every_ms > 0;
    ASSERT_NO_FATAL_FAILURE(mWrite_Session());
    int iStart = 0;
    float sngWeight = 0;
    ASSERT_NO_FATAL_FAILURE(mStart_Master({}, iStart, sngWeight));
    mMaster->gDo("slowflush " + std::to_string(c.iFlush_ms) + " " + std::to_string(c.iDevice_Every_ms));
    const char* const kSlow = "TallyMaster: data folder answers slowly";
    const auto first = std::chrono::steady_clock::now();
    if (bAnswers)
        mDecide_Until([&] { return !gsBox_With(*mMaster, kSlow).empty(); }, 90s);
    else
        mDecide_Until([] { return false; }, 30s);
    const auto told = std::chrono::steady_clock::now();
    const std::vector<std::string> boxes = mMaster->gBoxes();
    const std::string sSlow = gsBox_With(*mMaster, kSlow);
    if (bAnswers) {
        ASSERT_FALSE(sSlow.empty()) << "no notice that saving goes on slowly after " << mnDecisions
                                    << " decisions";
    }
    if (!sSlow.empty()) {
        // The wait it counts: 30 s at least, and no longer than since the first decision.
        const std::size_t iFor = sSlow.find("answers slowly: for ");
        ASSERT_NE(iFor, std::string::npos) << sSlow;
        const long lWaited = std::atol(sSlow.c_str() + iFor + std::strlen("answers slowly: for "));
        EXPECT_GE(lWaited, 30) << sSlow;
        // Whole seconds: the notice may round up what the test's clock, read after it, still counts
        // short.
        EXPECT_LE(lWaited, std::chrono::ceil<std::chrono::seconds>(told - first).count()) << sSlow;
        std::printf(
            "The notice that saving goes on slowly came %ld s after the first decision.\n",
            static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(told - first).count()));
    }
    for (const std::string& box : boxes) {
        EXPECT_EQ(box.find("put it back"), std::string::npos) << box;
        EXPECT_EQ(box.find("no longer mounted"), std::string::npos) << box;
        if (box.find("session files not saved") != std::string::npos) {
            EXPECT_FALSE(bAnswers) << "a stick that answers was told not saved: " << box;
            EXPECT_NE(box.find("is still mounted but has not answered for"), std::string::npos) << box;
            EXPECT_NE(box.find("Do not pull the disk out or switch the computer off"), std::string::npos)
                << box;
        }
    }
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_NE(mMaster->giWait_Exit(60s), -1) << "the master did not end";
}

INSTANTIATE_TEST_SUITE_P(Flush, MasterOnAStickWhoseEveryFlushPassesTheSilence,
                         ::testing::Values(EveryFlushCase{"ItsDeviceStillDuringEachFlush", 5500, 0},
                                           EveryFlushCase{"ItsDeviceCompletingEverySecond", 8000, 1000}),
                         [](const ::testing::TestParamInfo<EveryFlushCase>& info) {
                             return std::string(info.param.sName);
                         });

// A stop half a second after a decision, the stick's flush taking a second, or four and a half (its
// files renamed only after the 3.5 s the stop waits for a folder that does not answer), or six or
// eight seconds, a call far past the silence, or twenty, while the stick's device completes a request
// of its own every second: the stop waits while the stick answers, and the decision is in both files
// when the program has ended by its own exit. At twenty seconds a flush, the files are renamed only
// after their two flushes, some 40 s after the stop came, which only the stop's longest wait of 60 s
// lets it wait for.
struct SlowStickCase {
    int iFlush_ms;
    int iDevice_Every_ms; // 0: the device completes a request only as the flush ends
};

void PrintTo(const SlowStickCase& c, std::ostream* os) {
    *os << c.iFlush_ms << " ms, the device every " << c.iDevice_Every_ms << " ms";
}

class MasterStoppedOnASlowStick : public MasterOnASlowStick,
                                  public ::testing::WithParamInterface<SlowStickCase> {
protected:
    // The decision given half a second before the stop is in both files once the program has ended
    // by its own exit, and nothing is named as not saved.
    void mExpect_Kept_Over_A_Stop() {
        ASSERT_NO_FATAL_FAILURE(mWrite_Session());
        int iStart = 0;
        float sngWeight = 0;
        // The real stick is judged by the kernel's count of its device.
        ASSERT_NO_FATAL_FAILURE(mStart_Master(
            mStick ? std::vector<std::string>{"TY_TEST_KERNEL_DISK_COUNTS=1"} : std::vector<std::string>{},
            iStart, sngWeight));
        if (mStick)
            mStick->gSet_Flush(std::chrono::milliseconds(GetParam().iFlush_ms));
        else
            mMaster->gDo("slowflush " + std::to_string(GetParam().iFlush_ms) + " " +
                         std::to_string(GetParam().iDevice_Every_ms));
        mMaster->gDo("click frmTallyMaster:cmdGoodLift");
        std::this_thread::sleep_for(500ms);
        ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
        const int rc = mMaster->giWait_Exit(90s);
        const std::string sErr = gsRead_Bytes(mRoot / "master.log");
        ASSERT_EQ(rc, 0) << "the master did not end by its own exit; its error output:\n" << sErr;
        for (const char* sFile : {"CURRENT_D.txt", "SESS05MAIN_D.txt"}) {
            SCOPED_TRACE(sFile);
            EXPECT_EQ(sErr.find(sFile), std::string::npos) << sErr;
            EXPECT_EQ(msngFirst_Snatch(sFile, iStart), sngWeight);
        }
    }
    // The real stick, when the row has one: quick until the decision, so that the master's start
    // leaves nothing waiting on it.
    std::unique_ptr<SlowStick> mStick;
};

TEST_P(MasterStoppedOnASlowStick, HalfASecondAfterADecisionKeepsItInBothFiles) {
    mExpect_Kept_Over_A_Stop();
}

INSTANTIATE_TEST_SUITE_P(Flush, MasterStoppedOnASlowStick,
                         ::testing::Values(SlowStickCase{1000, 0}, SlowStickCase{4500, 0},
                                           SlowStickCase{6000, 1000}, SlowStickCase{8000, 1000},
                                           SlowStickCase{20000, 1000}),
                         [](const ::testing::TestParamInfo<SlowStickCase>& info) {
                             return "Of" + std::to_string(info.param.iFlush_ms) + "ms" +
                                    (info.param.iDevice_Every_ms > 0 ? "ItsDeviceCompletingEverySecond" : "");
                         });

// The same on a real stick: an ext4 file system on a loop device whose every flush takes three
// seconds, so that one fsync, which waits for a journal commit of two of the device's flushes, lasts
// six; the program judges the stick by the kernel's own count of what the device completes.
class MasterStoppedOnARealStick : public MasterStoppedOnASlowStick {
protected:
    void SetUp() override {
        MasterStoppedOnASlowStick::SetUp();
        // Only a machine without loop devices or FUSE cannot have the stick; anywhere else it must be made.
        if (::access("/dev/loop-control", R_OK | W_OK) != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "no loop devices or FUSE on this machine";
        mStick = std::make_unique<SlowStick>((mRoot / "stick").string(), (mRoot / "master").string(),
                                             std::chrono::milliseconds(0));
        ASSERT_TRUE(mStick->gbReady()) << "the stick cannot be made here: " << mStick->gsWhy();
    }
    void TearDown() override {
        if (mMaster && mMaster->gbRunning()) {
            std::printf("--- the master still runs; its log ends:\n%s\n", mMaster->gsLog_Tail().c_str());
            mMaster->gKill();
        }
        mMaster.reset();
        mStick.reset();
        MasterStoppedOnASlowStick::TearDown();
    }
};

TEST_P(MasterStoppedOnARealStick, HalfASecondAfterADecisionKeepsItInBothFiles) {
    mExpect_Kept_Over_A_Stop();
    EXPECT_GT(mStick->giFlushes(), 2) << "the stick's device was not flushed";
}

INSTANTIATE_TEST_SUITE_P(Flush, MasterStoppedOnARealStick, ::testing::Values(SlowStickCase{3000, 0}),
                         [](const ::testing::TestParamInfo<SlowStickCase>& info) {
                             return "Of" + std::to_string(info.param.iFlush_ms) + "ms";
                         });

// A logout's stop while decisions flow, on a real stick whose every flush takes 2 or 3 s (one fsync
// waits for a journal commit of two of them), plain or partitioned as sticks come (the file system on
// its first partition, whose own count holds no flushes): a decision is made every second or so until
// the stick has begun its second save, one more right then, and SIGTERM comes as soon as the master
// has taken it, the stick far behind, the save just begun under way and the newest results waiting
// behind it. The stop keeps every result the master took, in both files, the stick answering all the
// while (never told silent), and ends by its own exit; a temporary file it leaves is one it named.
struct FlowCase {
    const char* sName;
    int iFlush_ms;
    SlowStick::Layout layout;
};

void PrintTo(const FlowCase& c, std::ostream* os) {
    *os << c.sName;
}

class MasterStoppedWhileDecisionsFlow : public MasterOnASlowStick,
                                        public ::testing::WithParamInterface<FlowCase> {
protected:
    void SetUp() override {
        MasterOnASlowStick::SetUp();
        if (::access("/dev/loop-control", R_OK | W_OK) != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "no loop devices or FUSE on this machine";
        mStick = std::make_unique<SlowStick>((mRoot / "stick").string(), (mRoot / "master").string(),
                                             std::chrono::milliseconds(0), 64, GetParam().layout);
        ASSERT_TRUE(mStick->gbReady()) << "the stick cannot be made here: " << mStick->gsWhy();
    }
    void TearDown() override {
        if (mMaster && mMaster->gbRunning()) {
            std::printf("--- the master still runs; its log ends:\n%s\n", mMaster->gsLog_Tail().c_str());
            mMaster->gKill();
        }
        mMaster.reset();
        mStick.reset();
        MasterOnASlowStick::TearDown();
    }

    // The temporary files in the data folder whose names begin ".~<sOf>", looked at as often as the
    // test likes without its looks costing the stick anything: a look that set the folder's time of
    // access would be a change for its journal to commit, two of its slow flushes more.
    std::vector<std::string> mTemporaries(const std::string& sOf = "") const {
        std::vector<std::string> names;
        const int fd = ::open(mData_Folder().c_str(), O_RDONLY | O_DIRECTORY | O_NOATIME | O_CLOEXEC);
        DIR* folder = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!folder) {
            if (fd >= 0)
                ::close(fd);
            return names;
        }
        while (const dirent* entry = ::readdir(folder)) {
            const std::string sName = entry->d_name;
            if (sName.rfind(".~" + sOf, 0) == 0 && sName.size() > 4 &&
                sName.compare(sName.size() - 4, 4, ".tmp") == 0)
                names.push_back(sName);
        }
        ::closedir(folder);
        return names;
    }

    // The results the working copy holds, read the same way (from a copy off the stick).
    int miResults_Quietly() const {
        const int fd = ::open((mData_Folder() / "CURRENT_D.txt").c_str(), O_RDONLY | O_NOATIME | O_CLOEXEC);
        std::string data;
        char buf[65536];
        for (ssize_t n = 0; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;)
            data.append(buf, static_cast<std::size_t>(n));
        if (fd >= 0)
            ::close(fd);
        const fs::path copy = mRoot / "copy";
        fs::create_directories(copy);
        std::ofstream(copy / "CURRENT_D.txt", std::ios::binary) << data;
        return giResults(copy, "CURRENT_D.txt");
    }

    std::unique_ptr<SlowStick> mStick;
};

TEST_P(MasterStoppedWhileDecisionsFlow, KeepsEveryAcknowledgedResult) {
    const FlowCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(mWrite_Session());
    int iStart = 0;
    float sngWeight = 0;
    ASSERT_NO_FATAL_FAILURE(mStart_Master({"TY_TEST_KERNEL_DISK_COUNTS=1"}, iStart, sngWeight));
    mStick->gSet_Flush(std::chrono::milliseconds(c.iFlush_ms));
    // Each save of the working copy makes a temporary file of a name of its own: a second name seen
    // is the second save begun.
    std::vector<std::string> seen;
    const auto saves_begun = [&] {
        for (const std::string& sName : mTemporaries("CURRENT_D.txt."))
            if (std::find(seen.begin(), seen.end(), sName) == seen.end())
                seen.push_back(sName);
        return seen.size();
    };
    const auto decide = [&] {
        if (mMaster->gCall("visible frmTallyMaster:cmdGoodLift").sText != "1")
            return false;
        mMaster->gDo("click frmTallyMaster:cmdGoodLift");
        ++mnDecisions;
        return true;
    };
    auto next = std::chrono::steady_clock::now();
    const auto give_up = next + 120s;
    while (saves_begun() < 2 && std::chrono::steady_clock::now() < give_up) {
        if (std::chrono::steady_clock::now() >= next && decide())
            next = std::chrono::steady_clock::now() + 1s;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_GE(seen.size(), 2u) << "the stick's second save did not begin after " << mnDecisions
                               << " decisions";
    // One more, waiting behind the save just begun.
    ASSERT_TRUE(gbWait_Until(decide, 30s, 20ms)) << "the master took no decision after the second save began";
    // Taken once its click has been handled: the stations have been told.
    ASSERT_TRUE(mMaster->gCall("ping").bOK);
    const int nOn_Stick = miResults_Quietly();
    ASSERT_LT(nOn_Stick, mnDecisions) << "the stick had every result before the stop";
    // Slow, never silent: no box told the results not saved, nor the stick not answering.
    for (const std::string& sBox : mMaster->gBoxes())
        EXPECT_EQ(sBox.find("not saved"), std::string::npos) << sBox;
    const auto requested = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    const int rc = mMaster->giWait_Exit(150s);
    const auto ended = std::chrono::steady_clock::now();
    const std::string sErr = gsRead_Bytes(mRoot / "master.log");
    ASSERT_EQ(rc, 0) << "the master did not end by its own exit; its error output:\n" << sErr;
    std::printf(
        "%d decisions, %d of them on the stick at the stop; the stop took %ld ms.\n", mnDecisions, nOn_Stick,
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(ended - requested).count()));
    EXPECT_EQ(sErr.find("could not be saved"), std::string::npos) << sErr;
    EXPECT_EQ(sErr.find("has not answered"), std::string::npos) << sErr;
    for (const char* sFile : {"CURRENT_D.txt", "SESS05MAIN_D.txt"}) {
        SCOPED_TRACE(sFile);
        EXPECT_EQ(giResults(mData_Folder(), sFile), mnDecisions) << sErr;
    }
    for (const std::string& sLeft : mTemporaries())
        EXPECT_NE(sErr.find("\n    " + sLeft + "\n"), std::string::npos) << sLeft << " was left unnamed:\n"
                                                                         << sErr;
    // The session files' last save carried them alone: the settings and colours, when the stop had
    // time left for them, were renamed by a save of their own, begun only once the session files'
    // folder had been flushed, a flush of the stick at least after their renames.
    const auto changed = [&](const char* sFile) {
        struct stat st {};
        EXPECT_EQ(::stat((mData_Folder() / sFile).c_str(), &st), 0) << sFile;
        return std::chrono::seconds(st.st_ctim.tv_sec) + std::chrono::nanoseconds(st.st_ctim.tv_nsec);
    };
    const auto session = std::max(changed("CURRENT_D.txt"), changed("SESS05MAIN_D.txt"));
    for (const char* sFile : {"TY_Admin.txt", "Colors_TYM.txt"}) {
        const bool bNot_Kept = sErr.find("colours changed since their last save") != std::string::npos ||
                               sErr.find("\n    " + std::string(sFile) + "\n") != std::string::npos;
        if (!bNot_Kept) {
            EXPECT_GE(changed(sFile) - session, std::chrono::milliseconds(c.iFlush_ms))
                << sFile << " was saved with the session files";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stick, MasterStoppedWhileDecisionsFlow,
    ::testing::Values(FlowCase{"Of2000ms", 2000, SlowStick::Layout::Whole},
                      FlowCase{"Of3000ms", 3000, SlowStick::Layout::Whole},
                      FlowCase{"Of3000msPartitioned", 3000, SlowStick::Layout::Partitioned}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.sName); });

// The master's close on a stick whose flush does not end until the test lets it, a decision's save
// under way: the operator chooses to lose what is not saved, and the station selection comes back
// while the stick still flushes, not once it has written everything. Timed from the close, which
// first hears the saves' answers for a second before it asks.
TEST_F(MasterOnASlowStick, LosingTheResultsAtTheCloseBringsTheStationSelectionAtOnce) {
    ASSERT_NO_FATAL_FAILURE(mWrite_Session());
    int iStart = 0;
    float sngWeight = 0;
    ASSERT_NO_FATAL_FAILURE(mStart_Master({}, iStart, sngWeight));
    mMaster->gDo("slowflush hold");
    // The decision's saves are handed over as it is made: its files wait on the stick's first flush.
    mMaster->gDo("click frmTallyMaster:cmdGoodLift");
    mMaster->gDo("answer Close the master and lose them");
    const auto closed = std::chrono::steady_clock::now();
    mMaster->gCall("close frmTallyMaster", 120s);
    ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmAdmin", "1", 120s))
        << "the station selection waited for the stick";
    std::printf("The station selection came back %ld ms after the close.\n",
                static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - closed)
                                      .count()));
    EXPECT_FALSE(gsBox_With(*mMaster, "Question|TallyMaster: results not saved|").empty())
        << "the close did not ask";
    // No flush has ended: the decision is in neither file.
    for (const char* sFile : {"CURRENT_D.txt", "SESS05MAIN_D.txt"})
        EXPECT_NE(msngFirst_Snatch(sFile, iStart), sngWeight) << sFile;
    mMaster->gDo("slowflush 0");
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_NE(mMaster->giWait_Exit(60s), -1) << "the master did not end";
}

// The data folder on a network share that stops answering in the middle of a decision's save: a
// file system of the test's own holds the write of the working copy's new version, and the data
// folder's thread waits in it (no signal brings it back, as from a hard-mounted share whose server
// is gone). The stop gives up waiting for it once its time for its waits has passed and ends by its
// own exit, or a second signal ends the program at once, either naming the files of the decision,
// while the share still holds.
struct ShareCase {
    const char* sName;
    bool bSecond_Signal; // else the stop's own time
};

void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << c.sName;
}

// The stop's watchdog in the program.
constexpr auto kWATCHDOG = 5s;

// The master's data folder on a share of the test's own.
class MasterOnAShare : public MasterStop {
protected:
    void SetUp() override {
        MasterStop::SetUp();
        fs::create_directories(mRoot / "share");
        fs::create_directories(mRoot / "master");
        mShare = std::make_unique<HeldFileSystem>((mRoot / "share").string(), (mRoot / "master").string());
        if (!mShare->gbMounted())
            GTEST_SKIP() << "the share cannot be made here: " << mShare->gsWhy();
    }

    void TearDown() override {
        if (mShare)
            mShare->gRelease();
        if (mMaster && mMaster->gbRunning()) {
            std::printf("--- the master still runs; its log ends:\n%s\n", mMaster->gsLog_Tail().c_str());
            mMaster->gKill();
        }
        mShare.reset();
        MasterStop::TearDown();
    }

    std::unique_ptr<HeldFileSystem> mShare;
};

class MasterOnAShareThatStopsAnswering : public MasterOnAShare,
                                         public ::testing::WithParamInterface<ShareCase> {};

TEST_P(MasterOnAShareThatStopsAnswering, EndsInTimeAndNamesTheDecisionsFiles) {
    const ShareCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(mWrite_Session());
    int iStart = 0;
    float sngWeight = 0;
    ASSERT_NO_FATAL_FAILURE(mStart_Master({}, iStart, sngWeight));
    mShare->gHold(".~CURRENT_D.txt.");
    mMaster->gDo("click frmTallyMaster:cmdGoodLift");
    ASSERT_TRUE(mShare->gbWait_Held(30s)) << "the working copy's write did not reach the share";
    // The share's thread waits now: no thread but the signals' own may take a signal.
    mExpect_Stop_Signals_Blocked();
    const auto first = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    auto second = first;
    if (c.bSecond_Signal) {
        ASSERT_NO_FATAL_FAILURE(mWait_Taken(SIGTERM));
        second = std::chrono::steady_clock::now();
        ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    }
    // Past the watchdog's time, with a margin for a loaded machine: the status tells who ended it.
    if (!c.bSecond_Signal) {
        ASSERT_NO_FATAL_FAILURE(mExpect_Ended_by_Its_Stop({"CURRENT_D.txt", "SESS05MAIN_D.txt"}, iStart,
                                                          sngWeight, kWATCHDOG + 25s));
    } else {
        ASSERT_NO_FATAL_FAILURE(mExpect_Ended_at_Once({SIGTERM}, {"CURRENT_D.txt", "SESS05MAIN_D.txt"},
                                                      iStart, sngWeight, kWATCHDOG + 25s));
        // The second signal is told from the watchdog by when the program ends (the same line, the
        // same status): about a second after it, well before the watchdog's time.
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(mEnded - second), 1500ms);
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(mEnded - first), kWATCHDOG - 1s);
    }
    // The write was held until the program ended, and the share holds still.
    EXPECT_EQ(mShare->giGave_Up(), 1);
    EXPECT_EQ(mShare->giHeld(), 0);
}

// The group file's rename made on the share, its answer not yet back when the program is ended:
// the program cannot know the rename is done, and names the file, which holds the decision.
TEST_P(MasterOnAShareThatStopsAnswering, NamesAFileWhoseRenameIsMadeButNotAnswered) {
    const ShareCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(mWrite_Session());
    int iStart = 0;
    float sngWeight = 0;
    ASSERT_NO_FATAL_FAILURE(mStart_Master({}, iStart, sngWeight));
    mShare->gHold_Rename("SESS05MAIN_D.txt");
    mMaster->gDo("click frmTallyMaster:cmdGoodLift");
    ASSERT_TRUE(mShare->gbWait_Held(30s)) << "the group file's rename did not reach the share";
    // CURRENT_D.txt's save went through before; its answer reaches the program's thread in a turn
    // of its event loop, which two commands answered make sure of. Without it the program rightly
    // names that file too, not having heard it was saved.
    mMaster->gDo("ping");
    mMaster->gDo("ping");
    const auto first = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    auto bound = std::chrono::duration_cast<std::chrono::milliseconds>(kWATCHDOG + 25s);
    if (c.bSecond_Signal) {
        ASSERT_NO_FATAL_FAILURE(mWait_Taken(SIGTERM));
        ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
        bound = std::chrono::duration_cast<std::chrono::milliseconds>(first + kWATCHDOG -
                                                                      std::chrono::steady_clock::now());
    }
    if (c.bSecond_Signal) {
        ASSERT_NO_FATAL_FAILURE(mExpect_Ended_at_Once({SIGTERM}, {"SESS05MAIN_D.txt"}, iStart, sngWeight,
                                                      bound, {"SESS05MAIN_D.txt"}));
    } else {
        ASSERT_NO_FATAL_FAILURE(
            mExpect_Ended_by_Its_Stop({"SESS05MAIN_D.txt"}, iStart, sngWeight, bound, {"SESS05MAIN_D.txt"}));
    }
    EXPECT_EQ(mShare->giGave_Up(), 1);
}

// The stop waits for the saves handed over: one the share confirms meanwhile is heard then, and not
// named with the one it still holds when the stop's time for its waits has passed.
TEST_F(MasterOnAShare, HearsASaveConfirmedWhileItStops) {
    ASSERT_NO_FATAL_FAILURE(mWrite_Session());
    int iStart = 0;
    float sngWeight = 0;
    ASSERT_NO_FATAL_FAILURE(mStart_Master({}, iStart, sngWeight));
    mShare->gHold_Rename("CURRENT_D.txt");
    mMaster->gDo("click frmTallyMaster:cmdGoodLift");
    ASSERT_TRUE(mShare->gbWait_Held(30s)) << "the current file's rename did not reach the share";
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    ASSERT_NO_FATAL_FAILURE(mWait_Taken(SIGTERM));
    // Once the stop waits for the saves handed over (well before its time for them has passed), the
    // current file's rename answers; the group file's, after it, holds.
    std::this_thread::sleep_for(kWATCHDOG / 3);
    mShare->gHold_Rename("SESS05MAIN_D.txt");
    ASSERT_NO_FATAL_FAILURE(mExpect_Ended_by_Its_Stop({"SESS05MAIN_D.txt"}, iStart, sngWeight,
                                                      kWATCHDOG + 25s, {"SESS05MAIN_D.txt"}));
    EXPECT_EQ(mShare->giGave_Up(), 1);
}

INSTANTIATE_TEST_SUITE_P(Share, MasterOnAShareThatStopsAnswering,
                         ::testing::Values(ShareCase{"StopsOwnTime", false}, ShareCase{"SecondSignal", true}),
                         [](const ::testing::TestParamInfo<ShareCase>& info) {
                             return std::string(info.param.sName);
                         });

// The share fails (every call answers an I/O error), or is detached lazily ("umount -l") in the
// master's mount namespace while it fails or while it answers nothing about the data folder at
// all. The save of the next decision asks the mount table before the share: a detached share is
// told as no longer mounted at once, even one that would hold any question put to it; one that
// fails and is still mounted is told as failing. The box and the stop's last words name the
// folder by the path it was taken at, never as the kernel shows a folder whose file system no
// longer vouches for its name ("... (deleted)"), nor by the kernel's last path for it when it was
// renamed inside the share before the share failed and someone looked at it there since: that name
// is not vouched for either.
enum class ShareFault { Fails, Fails_After_Rename, Fails_Detached, Holds_Detached };

struct FaultCase {
    const char* sName;
    ShareFault fault;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.sName;
}

class MasterOnAShareThatFails : public MasterOnAShare, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(MasterOnAShareThatFails, NamesTheFolderByThePathItWasTakenAt) {
    const FaultCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(mWrite_Session());
    int iStart = 0;
    float sngWeight = 0;
    ASSERT_NO_FATAL_FAILURE(mStart_Master({}, iStart, sngWeight));
    const bool bDetached = c.fault == ShareFault::Fails_Detached || c.fault == ShareFault::Holds_Detached;
    if (c.fault == ShareFault::Fails_After_Rename)
        fs::rename(mData_Folder(), mRoot / "master" / "Renamed");
    if (bDetached) {
        ASSERT_TRUE(gbRun("nsenter -t " + std::to_string(mMaster->gPid()) + " -m umount -l " +
                          (mRoot / "master").string()));
    }
    if (c.fault == ShareFault::Holds_Detached)
        mShare->gHold_Attributes(mData_Folder().filename().string());
    else
        mShare->gFail(EIO);
    if (c.fault == ShareFault::Fails_After_Rename) {
        // A look at it by its new name (a file manager's), which fails: the kernel marks the name.
        struct stat st {};
        ASSERT_NE(::stat((mRoot / "master" / "Renamed").c_str(), &st), 0);
        bool bMarked = false;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(mMaster->gPid()) + "/fd")) {
            std::error_code error;
            bMarked =
                bMarked || fs::read_symlink(fd.path(), error) == (mRoot / "master" / "Renamed (deleted)");
        }
        if (!bMarked)
            GTEST_SKIP() << "this kernel does not mark the name of a folder whose share fails a look at it";
    }
    mMaster->gDo("click frmTallyMaster:cmdGoodLift");
    const char* const kNot_Saved = "TallyMaster: session files not saved";
    ASSERT_TRUE(gbWait_Box(*mMaster, kNot_Saved, 30s)) << "the save waits on the share, or was made";
    const std::string sBox = gsBox_With(*mMaster, kNot_Saved);
    const std::string sFolder =
        mData_Folder().string() + (bDetached ? " (the disk or share holding it is no longer mounted)" : "");
    EXPECT_NE(sBox.find("in the data folder " + sFolder + ":"), std::string::npos) << sBox;
    EXPECT_NE(sBox.find(bDetached ? "(error 68: " : "(error 57: "), std::string::npos) << sBox;
    EXPECT_EQ(sBox.find("(deleted)"), std::string::npos) << sBox;
    EXPECT_EQ(sBox.find("Renamed"), std::string::npos) << sBox;
    EXPECT_EQ(mShare->giHeld(), 0) << "the share was asked about the folder";
    // Nor by the look made every 5 seconds while the folder cannot be reached, and the take-back it
    // tries: a share detached holds whatever it is asked.
    if (c.fault == ShareFault::Holds_Detached) {
        EXPECT_FALSE(gbWait_Until([this] { return mShare->giHeld() > 0; }, 6s))
            << "the share was asked about the folder after the box";
    }

    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end by its own exit";
    const std::string sErr = gsRead_Bytes(mRoot / "master.log");
    EXPECT_NE(sErr.find("The program stops, and these files could not be saved in the data folder " +
                        sFolder + ":\n    CURRENT_D.txt\n    SESS05MAIN_D.txt\n"),
              std::string::npos)
        << sErr;
    EXPECT_EQ(sErr.find("(deleted)"), std::string::npos) << sErr;
    EXPECT_EQ(sErr.find("Renamed"), std::string::npos) << sErr;
}

INSTANTIATE_TEST_SUITE_P(
    Share, MasterOnAShareThatFails,
    ::testing::Values(FaultCase{"Fails", ShareFault::Fails},
                      FaultCase{"FailsAfterARenameInside", ShareFault::Fails_After_Rename},
                      FaultCase{"FailsDetachedLazily", ShareFault::Fails_Detached},
                      FaultCase{"HoldsDetachedLazily", ShareFault::Holds_Detached}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty::competition
