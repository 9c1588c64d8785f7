// Crash safety of the session files: a real master's saves (the save driver) are killed with
// SIGKILL at random instants. After every kill the files read back whole through the engine's
// own readers, and hold every decision the driver had reported saved. The next run starts from
// what the kill left, as the master does after a power cut.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
};

float msngResult(const AthleteRecord& a, int iLift, int iAttempt) {
    if (iLift == 1)
        return iAttempt == 1 ? a.sngSN_Result_1 : iAttempt == 2 ? a.sngSN_Result_2 : a.sngSN_Result_3;
    return iAttempt == 1 ? a.sngCJ_Result_1 : iAttempt == 2 ? a.sngCJ_Result_2 : a.sngCJ_Result_3;
}

class CrashSafety : public test::DataFolderTest {
protected:
    // Runs the driver and kills it the given time after it has opened the session and begun to
    // record (or lets it end when it finishes first).
    DriverRun mRun_and_Kill(std::chrono::microseconds kill_after) {
        DriverRun run;
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::execl(TY_SAVE_DRIVER, TY_SAVE_DRIVER, dir.c_str(), "5", "RED", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string sBuffer;
        std::chrono::steady_clock::time_point deadline{};
        bool bReady = false, bOpen = true;
        while (bOpen) {
            auto now = std::chrono::steady_clock::now();
            if (!bReady && sBuffer.find("R\n") != std::string::npos) {
                bReady = true;
                deadline = now + kill_after;
            }
            if (bReady && !run.bKilled && now >= deadline) {
                ::kill(pid, SIGKILL);
                run.bKilled = true;
            }
            // Busy until the kill, so that the instant is kept to the microsecond.
            int iWait = run.bKilled ? 1000 : bReady ? 0 : 10;
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, iWait) > 0) {
                char buf[4096];
                ssize_t n = ::read(fds[0], buf, sizeof buf);
                if (n <= 0)
                    bOpen = false;
                else
                    sBuffer.append(buf, static_cast<size_t>(n));
            }
        }
        ::close(fds[0]);
        ::waitpid(pid, &run.iStatus, 0);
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
    std::uniform_int_distribution<int> instant_us(0, 250000);

    mFresh_Session();
    std::map<Attempt, float> saved; // every decision reported saved since the fresh session
    int nKills = 0, nDecisions = 0;
    for (int iRun = 0; iRun < 20; ++iRun) {
        DriverRun run = mRun_and_Kill(std::chrono::microseconds(instant_us(random)));
        ASSERT_TRUE(run.bKilled || (WIFEXITED(run.iStatus) && WEXITSTATUS(run.iStatus) == 0))
            << "the driver failed, status " << run.iStatus;
        nKills += run.bKilled && WIFSIGNALED(run.iStatus);
        bool bFinished = false;
        for (const std::string& sLine : run.lines) {
            std::istringstream in(sLine);
            std::string sKind;
            int iStart = 0, iLift = 0, iAttempt = 0;
            float sngResult = 0;
            in >> sKind;
            if (sKind == "R")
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
    // The instants must really fall inside the saving, not only before or after it.
    EXPECT_GT(nKills, 8);
    EXPECT_GT(nDecisions, 0);
    std::printf("crash safety: %d kills, %d decisions reported saved, seed %u\n", nKills, nDecisions, uSeed);
}

} // namespace
} // namespace ty
