// scripts/stations.sh, the way to try several stations on one machine, ended by Ctrl-C (SIGINT to
// its whole process group, as the terminal sends it), by a SIGTERM or by a SIGHUP: every station it
// started ends, with what a station's shell started in turn, before the script itself ends, and the
// namespaces it made are removed. The stations are small commands of the test's own: a program on
// its own, a shell with a child, and a shell that takes a moment to end after its SIGTERM.
// The test process takes in what the script leaves behind (a child subreaper), so that every
// process of the script's group, the script too, is reaped here, also after a failed assertion.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "competition/station_process.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace ty::competition {
namespace {

struct ScriptEnd {
    const char* sName;
    int iSignal;
    bool bWhole_Group; // to the script's process group, as a terminal's Ctrl-C; else to the script
    int iStatus;       // the script's exit status
};

void PrintTo(const ScriptEnd& c, std::ostream* os) {
    *os << c.sName;
}

// A process that has ended (perhaps not reaped yet by whoever inherited it).
bool mbEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string sLine;
    if (!std::getline(stat, sLine))
        return true;
    const std::size_t iState = sLine.rfind(") ");
    return iState == std::string::npos || iState + 2 >= sLine.size() || sLine[iState + 2] == 'Z' ||
           sLine[iState + 2] == 'X';
}

class StationsScript : public ::testing::TestWithParam<ScriptEnd> {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "stations.sh needs root";
        // What the script started becomes this process's child when its parent ends before it.
        ASSERT_EQ(::prctl(PR_GET_CHILD_SUBREAPER, &miWas_Subreaper), 0) << std::strerror(errno);
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0) << std::strerror(errno);
        mbSubreaper = true;
        mRoot = fs::temp_directory_path() / ("tystations-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
    }

    void TearDown() override {
        if (mGroup > 0) {
            // Not reaped whole yet, so the group's number is still its own.
            ::kill(-mGroup, SIGKILL);
            EXPECT_TRUE(mbGroup_Reaped(60s)) << "processes of the script's group are left after a kill";
        }
        if (mbSubreaper)
            ::prctl(PR_SET_CHILD_SUBREAPER, miWas_Subreaper);
        if (mScript_Pid > 0)
            for (const std::string& sName : mNamespaces())
                std::system(("ip netns del " + sName + " 2>/dev/null").c_str());
        if (!HasFailure() && !mRoot.empty())
            fs::remove_all(mRoot);
    }

    // The script with its station commands, in a process group of its own, its output in files.
    void mStart(const std::vector<std::string>& commands) {
        std::vector<std::string> args = {"bash", TY_STATIONS_SCRIPT};
        args.insert(args.end(), commands.begin(), commands.end());
        std::vector<char*> argv;
        for (std::string& s : args)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        const std::string sOut = (mRoot / "out.txt").string(), sErr = (mRoot / "err.txt").string();
        mScript = ::fork();
        ASSERT_GE(mScript, 0);
        if (mScript == 0) {
            ::setpgid(0, 0);
            const int out = ::open(sOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(sErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::execvp("bash", argv.data());
            ::_exit(127);
        }
        ::setpgid(mScript, mScript);
        mScript_Pid = mGroup = mScript;
    }

    // Reaps every process of the script's group as it ends (the script, its stations, and what
    // they started: orphans come to this process); true once none is left, false when some still
    // run after timeout.
    bool mbGroup_Reaped(std::chrono::milliseconds timeout) {
        const bool bReaped = gbWait_Until(
            [&] {
                for (;;) {
                    const pid_t pid = ::waitpid(-mGroup, nullptr, WNOHANG);
                    if (pid > 0) {
                        if (pid == mScript)
                            mScript = -1;
                        continue;
                    }
                    return pid < 0 && errno == ECHILD;
                }
            },
            timeout);
        if (bReaped)
            mGroup = -1;
        return bReaped;
    }

    // The station processes the script has said it started, in order.
    std::vector<pid_t> mStations() const {
        std::vector<pid_t> pids;
        std::ifstream out(mRoot / "out.txt");
        for (std::string sLine; std::getline(out, sLine);) {
            const std::size_t iAt = sLine.find(", process ");
            if (sLine.rfind("station ", 0) == 0 && iAt != std::string::npos)
                pids.push_back(static_cast<pid_t>(std::stol(sLine.substr(iAt + 10))));
        }
        return pids;
    }

    // The namespaces the script makes, by their names.
    std::vector<std::string> mNamespaces() const {
        std::vector<std::string> names = {"tyhub" + std::to_string(mScript_Pid)};
        for (int i = 1; i <= 3; ++i)
            names.push_back("tysta" + std::to_string(mScript_Pid) + "-" + std::to_string(i));
        return names;
    }

    pid_t mRead_Pid(const char* sFile) const {
        std::ifstream in(mRoot / sFile);
        long lPid = 0;
        return in >> lPid ? static_cast<pid_t>(lPid) : 0;
    }

    std::string msErrors() const { return gsRead_Bytes(mRoot / "err.txt"); }

    fs::path mRoot;
    pid_t mScript = -1;     // the script while the test has not reaped it
    pid_t mScript_Pid = -1; // the script's process, which its namespaces are named after
    pid_t mGroup = -1;      // the script's process group while some of it may be left unreaped
    int miWas_Subreaper = 0;
    bool mbSubreaper = false;
};

TEST_P(StationsScript, EndsEveryStationAndRemovesItsNamespaces) {
    const ScriptEnd& c = GetParam();
    const std::string sRoot = mRoot.string();
    ASSERT_NO_FATAL_FAILURE(mStart({
        "sleep 1000",
        "sleep 1001 & echo $! >" + sRoot + "/child; wait",
        "trap 'sleep 1; echo ended >" + sRoot + "/ended; exit 0' TERM; echo $$ >" + sRoot +
            "/slow; while :; do sleep 0.2; done",
    }));
    ASSERT_TRUE(gbWait_Until(
        [&] { return mStations().size() == 3 && mRead_Pid("child") > 0 && mRead_Pid("slow") > 0; }, 60s))
        << "the stations did not start:\n"
        << gsRead_Bytes(mRoot / "out.txt") << msErrors();
    std::vector<pid_t> started = mStations();
    started.push_back(mRead_Pid("child"));
    for (const std::string& sName : mNamespaces()) {
        EXPECT_TRUE(fs::exists("/run/netns/" + sName)) << sName;
    }

    ASSERT_EQ(::kill(c.bWhole_Group ? -mScript : mScript, c.iSignal), 0);
    int iStatus = 0;
    ASSERT_TRUE(gbWait_Until([&] { return ::waitpid(mScript, &iStatus, WNOHANG) == mScript; }, 60s))
        << "the script did not end:\n"
        << msErrors();
    mScript = -1;

    EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == c.iStatus) << "status " << iStatus << "\n"
                                                                         << msErrors();
    for (pid_t pid : started) {
        EXPECT_TRUE(mbEnded(pid)) << "process " << pid << " still runs\n" << gsRead_Bytes(mRoot / "out.txt");
    }
    // Nor is anything else the script or a station started left running (a station's orphaned
    // child gets a moment for its SIGTERM).
    EXPECT_TRUE(mbGroup_Reaped(10s)) << "processes of the script's group still run after it ended";
    EXPECT_TRUE(fs::exists(mRoot / "ended")) << "the script ended before the station it stopped";
    for (const std::string& sName : mNamespaces()) {
        EXPECT_FALSE(fs::exists("/run/netns/" + sName)) << sName << " is left";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StationsScript,
    ::testing::Values(ScriptEnd{"CtrlC", SIGINT, true, 130}, ScriptEnd{"Interrupt", SIGINT, false, 130},
                      ScriptEnd{"Terminate", SIGTERM, false, 143}, ScriptEnd{"HangUp", SIGHUP, false, 129}),
    [](const ::testing::TestParamInfo<ScriptEnd>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty::competition
