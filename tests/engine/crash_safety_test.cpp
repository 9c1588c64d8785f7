// Crash safety of the session files: a real master's saves (the save driver) are killed with
// SIGKILL in the middle of a save. After every kill the files read back whole through the
// engine's own readers, and hold every decision the driver had reported saved. The next run
// starts from what the kill left, as the master does after a power cut.
//
// What a kill leaves on disk changes only at a system call, so the driver runs traced and is
// killed just before a random system call of a random save: every point of a save is reached
// on a slow build and a fast one alike, and the same seed kills at the same points.

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <tuple>

#include "data_folder_fixture.h"
#include "engine/session_files.h"

namespace ty {
namespace {

namespace fs = std::filesystem;
using test::gAthlete;

// Start number, lift, attempt.
using Attempt = std::tuple<int, int, int>;

struct DriverRun {
    std::vector<std::string> lines; // what it reported before it died
    int iStatus = 0;
    bool bKilled = false;
    bool bInside_Save = false; // killed between a save's mark and the driver's next report
};

// Where a run is killed: inside its iSave-th save (1 the first the run begins), just before a
// system call drawn by uDraw among as many as the run's shortest save so far made. (A save's
// calls are counted up to the next report, so a longer one may hold calls made after it.)
struct KillPoint {
    int iSave = 0;
    unsigned uDraw = 0;
};

float msngResult(const AthleteRecord& a, int iLift, int iAttempt) {
    if (iLift == 1)
        return iAttempt == 1 ? a.sngSN_Result_1 : iAttempt == 2 ? a.sngSN_Result_2 : a.sngSN_Result_3;
    return iAttempt == 1 ? a.sngCJ_Result_1 : iAttempt == 2 ? a.sngCJ_Result_2 : a.sngCJ_Result_3;
}

// The last whole line of what the driver reported so far.
std::string msLast_Line(const std::string& sBuffer) {
    size_t end = sBuffer.rfind('\n');
    if (end == std::string::npos)
        return {};
    size_t start = sBuffer.rfind('\n', end == 0 ? 0 : end - 1);
    start = start == std::string::npos || start >= end ? 0 : start + 1;
    return sBuffer.substr(start, end - start);
}

class CrashSafety : public test::DataFolderTest {
protected:
    // Runs the driver under trace and kills it at the given point, or lets it end when it
    // finishes the group first. The driver's reports (whole lines on its standard output) mark
    // where it is: "W" as a save begins, "S" once a decision has been saved.
    DriverRun mRun_and_Kill(KillPoint at) {
        DriverRun run;
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            ::execl(TY_SAVE_DRIVER, TY_SAVE_DRIVER, dir.c_str(), "5", "RED", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        std::string sBuffer;
        auto mDrain = [&] {
            char buf[4096];
            for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
                sBuffer.append(buf, static_cast<size_t>(n));
        };

        // The stop at the start of the driver's program; from here on every system call stops.
        int iStatus = 0;
        bool bTraced =
            ::waitpid(pid, &iStatus, 0) == pid && WIFSTOPPED(iStatus) &&
            ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) == 0;
        EXPECT_TRUE(bTraced) << "the driver could not be traced, status " << iStatus;
        if (!bTraced)
            ::kill(pid, SIGKILL);
        int iSaves = 0, iSignal = 0;
        bool bInside = false, bReporting = false, bEnded = false;
        unsigned uCalls = 0, uShortest_Save = 0, uTarget = 0;
        while (bTraced) {
            if (::ptrace(PTRACE_SYSCALL, pid, nullptr, iSignal) != 0 || ::waitpid(pid, &iStatus, 0) != pid)
                break;
            if (!WIFSTOPPED(iStatus)) {
                // It ended on its own while traced (an error of the driver).
                run.iStatus = iStatus;
                bEnded = true;
                break;
            }
            iSignal = 0;
            if (WSTOPSIG(iStatus) != (SIGTRAP | 0x80)) {
                iSignal = WSTOPSIG(iStatus) == SIGTRAP ? 0 : WSTOPSIG(iStatus);
                continue;
            }
            __ptrace_syscall_info info{};
            if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0)
                break;
            if (info.op == PTRACE_SYSCALL_INFO_EXIT && bReporting) {
                // A report has just been written: see which.
                bReporting = false;
                mDrain();
                const std::string sLast = msLast_Line(sBuffer);
                if (sLast.rfind("W ", 0) == 0) {
                    bInside = true;
                    uCalls = 0;
                    if (++iSaves == at.iSave)
                        uTarget = 1 + at.uDraw % std::max(1u, uShortest_Save);
                } else if (sLast == "F") {
                    // Finished: let it end on its own, with its own checks at exit.
                    ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
                    bTraced = false;
                }
                continue;
            }
            if (info.op != PTRACE_SYSCALL_INFO_ENTRY)
                continue;
            if (info.entry.nr == SYS_write && info.entry.args[0] == STDOUT_FILENO) {
                // A report begins, so the save before it (if any) is over.
                if (bInside && (uShortest_Save == 0 || uCalls < uShortest_Save))
                    uShortest_Save = uCalls;
                bInside = false;
                bReporting = true;
                if (iSaves == at.iSave) {
                    // The save made fewer calls than drawn: killed just after it.
                    ::kill(pid, SIGKILL);
                    run.bKilled = true;
                    break;
                }
                continue;
            }
            if (bInside && ++uCalls == uTarget && iSaves == at.iSave) {
                ::kill(pid, SIGKILL);
                run.bKilled = run.bInside_Save = true;
                break;
            }
        }
        if (!bEnded) {
            if (!run.bKilled && bTraced)
                ::kill(pid, SIGKILL); // the trace broke off: nothing may be left stopped
            ::waitpid(pid, &run.iStatus, 0);
        }
        ::fcntl(fds[0], F_SETFL, 0);
        mDrain();
        ::close(fds[0]);
        // Only whole lines were reported; a line cut by the kill was not.
        std::istringstream in(sBuffer.substr(0, sBuffer.rfind('\n') + 1));
        for (std::string sLine; std::getline(in, sLine);)
            run.lines.push_back(sLine);
        return run;
    }

    void mFresh_Session() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::vector<AthleteRecord> group;
        for (int16_t i = 1; i <= 12; ++i) {
            AthleteRecord a = gAthlete(5, "RED", i);
            a.iAge = 26;
            a.sngBody_Weight = 80.5f;
            a.sCategory = "81";
            group.push_back(a);
        }
        putAthletes("SESS05RED_D.txt", group);
    }

    // The group as the named file holds it, read by the engine's own reader: no message allowed.
    std::map<int, AthleteRecord> mStored(bool bWorking_Copy) {
        std::map<int, AthleteRecord> byStart;
        services.clear();
        gInitialize_Global_Variables();
        gsData_Folder = dir.string();
        std::vector<AthleteRecord> group;
        if (bWorking_Copy) {
            if (!fs::exists(file("CURRENT_D.txt")))
                return byStart;
            EXPECT_TRUE(gRead_Current());
            group = gCURRENT;
        } else {
            EXPECT_TRUE(gRead_Stored_Session(5, "RED", group));
        }
        EXPECT_TRUE(services.errors.empty()) << (services.errors.empty() ? "" : services.errors[0]);
        for (const AthleteRecord& a : group)
            if (!a.sDisplay_Name.empty())
                byStart[a.iStart_Number] = a;
        return byStart;
    }
};

TEST_F(CrashSafety, EveryDecisionReportedSavedSurvivesAKillAtAnyInstant) {
    const char* sSeed = std::getenv("TY_CRASH_SEED");
    const unsigned uSeed = sSeed ? static_cast<unsigned>(std::strtoul(sSeed, nullptr, 10))
                                 : static_cast<unsigned>(std::random_device{}());
    RecordProperty("seed", std::to_string(uSeed));
    SCOPED_TRACE("TY_CRASH_SEED=" + std::to_string(uSeed));
    std::mt19937 random(uSeed);
    std::uniform_int_distribution<int> which_save(2, 12);
    std::uniform_int_distribution<unsigned> draw(0, 1u << 20);
    // Enough kills inside saves that every step of a save is hit a few times; the bound on
    // runs only keeps a broken driver from running the test forever.
    const int kINSIDE_KILLS = 30, kMAX_RUNS = 300;

    mFresh_Session();
    std::map<Attempt, float> saved; // every decision reported saved since the fresh session
    int nKills = 0, nInside = 0, nDecisions = 0, iRun = 0;
    for (; iRun < kMAX_RUNS && nInside < kINSIDE_KILLS; ++iRun) {
        DriverRun run = mRun_and_Kill({which_save(random), draw(random)});
        ASSERT_TRUE(run.bKilled || (WIFEXITED(run.iStatus) && WEXITSTATUS(run.iStatus) == 0))
            << "the driver failed, status " << run.iStatus;
        ASSERT_TRUE(!run.bKilled || (WIFSIGNALED(run.iStatus) && WTERMSIG(run.iStatus) == SIGKILL))
            << "the driver ended otherwise than by the kill, status " << run.iStatus;
        nKills += run.bKilled;
        nInside += run.bInside_Save;
        bool bFinished = false;
        for (const std::string& sLine : run.lines) {
            std::istringstream in(sLine);
            std::string sKind;
            int iStart = 0, iLift = 0, iAttempt = 0;
            float sngResult = 0;
            in >> sKind;
            if (sKind == "R" || sKind == "W")
                continue;
            if (sKind == "F") {
                bFinished = true;
                continue;
            }
            ASSERT_EQ(sKind, "S") << sLine;
            in >> iStart >> iLift >> iAttempt >> sngResult;
            saved[{iStart, iLift, iAttempt}] = sngResult;
            ++nDecisions;
        }

        // What the kill left: the save's temporary file at most, and whole files that hold
        // every decision reported.
        for (const std::string& sName : files())
            EXPECT_TRUE(sName == "SESS05RED_D.txt" || sName == "CURRENT_D.txt" || sName.rfind(".~", 0) == 0)
                << sName;
        for (bool bWorking_Copy : {true, false}) {
            std::map<int, AthleteRecord> group = mStored(bWorking_Copy);
            if (bWorking_Copy && group.empty() && saved.empty())
                continue; // killed before the first decision was saved
            ASSERT_EQ(group.size(), 12u) << (bWorking_Copy ? "CURRENT_D.txt" : "SESS05RED_D.txt");
            for (const auto& [attempt, sngResult] : saved) {
                const auto& [iStart, iLift, iAttempt] = attempt;
                EXPECT_EQ(msngResult(group[iStart], iLift, iAttempt), sngResult)
                    << (bWorking_Copy ? "CURRENT_D.txt" : "SESS05RED_D.txt") << ": start " << iStart
                    << ", lift " << iLift << ", attempt " << iAttempt;
            }
        }
        if (HasFailure())
            return;
        if (bFinished) {
            mFresh_Session();
            saved.clear();
        }
    }
    EXPECT_GE(nInside, kINSIDE_KILLS)
        << "only " << nInside << " of " << iRun << " runs were killed inside a save";
    EXPECT_GT(nDecisions, 0);
    std::printf("crash safety: %d runs, %d kills, %d inside a save, %d decisions reported saved, seed %u\n",
                iRun, nKills, nInside, nDecisions, uSeed);
}

} // namespace
} // namespace ty
