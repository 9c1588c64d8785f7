// The master's standard error takes nothing: a pipe nobody reads (a paused pager) or a terminal whose
// output is stopped (as ctrl-S stops it). While its first box is up, a Director floods it with
// refused headers, every one dropped from the full queue with a line on standard error: the master
// still handles the whole flood and answers a new station, a stop signal still stops it in order,
// and with the stop held the watchdog still ends it. Once standard error is read again, one line
// says how many lines were left out. A pipe whose reader has gone does not end the master either.
// The master is the real program in a process of its own, the stations real sockets from
// namespaces of their own.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "competition/open_session.h"
#include "competition/station_process.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace ty::competition {
namespace {

constexpr int kMaster_Port = 1440;
constexpr int kFlood = 3000;

// A socket made in another station's namespace, connected to the master; -1 when it could not be.
int miConnect_From(const std::string& sNamespace, const std::string& sMaster_IP) {
    int fd = -1;
    std::thread([&] {
        const int ns = ::open(("/run/netns/" + sNamespace).c_str(), O_RDONLY | O_CLOEXEC);
        if (ns < 0 || ::setns(ns, CLONE_NEWNET) != 0) {
            ADD_FAILURE() << "cannot enter " << sNamespace;
            if (ns >= 0)
                ::close(ns);
            return;
        }
        ::close(ns);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(kMaster_Port);
        ::inet_pton(AF_INET, sMaster_IP.c_str(), &a.sin_addr);
        // The master listens once its window is up; a hang guard, not a measure.
        gbWait_Until(
            [&] {
                fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
                    return true;
                ::close(fd);
                fd = -1;
                return false;
            },
            30s, 100ms);
    }).join();
    return fd;
}

void mSend_All(int fd, const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const ssize_t n = ::send(fd, s.data() + i, s.size() - i, MSG_NOSIGNAL);
        if (n <= 0) {
            ADD_FAILURE() << "the master took no more";
            return;
        }
        i += static_cast<size_t>(n);
    }
}

// What a descriptor holds now, without waiting; terminals' line ends as plain ones.
std::string msRead_Now(int fd) {
    std::string s;
    char buf[65536];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        s.append(buf, static_cast<size_t>(n));
    }
    std::erase(s, '\r');
    return s;
}

// Reads fd until it holds sItem (and its [EOD]); a hang guard bounds it, not a measure.
bool mbRead_Until(int fd, std::string& sBuffer, const std::string& sItem, std::chrono::seconds bound) {
    return gbWait_Until(
        [&] {
            sBuffer += msRead_Now(fd);
            const size_t i = sBuffer.find(sItem);
            return i != std::string::npos && sBuffer.find("[EOD]", i) != std::string::npos;
        },
        bound, 10ms);
}

std::string msRefused_Header(int i) {
    return "[SNW]1:Flood" + std::to_string(i) + "..x[EOD]";
}

// The first line of standard error that was cut short, if any: nearly all of it is lines of dropped
// boxes, each ending with the refused header's box text.
std::string msCut_Line(const std::string& sErr) {
    const std::string sHead = "Message box dropped", sEnd = "holds \"..\".";
    for (size_t i = 0; i < sErr.size();) {
        size_t iEnd = sErr.find('\n', i);
        if (iEnd == std::string::npos)
            iEnd = sErr.size();
        const std::string sLine = sErr.substr(i, iEnd - i);
        const bool bDropped_Box = sLine.rfind(sHead, 0) == 0;
        if (!sLine.empty() &&
            (sHead.rfind(sLine, 0) == 0 ||
             (bDropped_Box && (sLine.size() < sEnd.size() ||
                               sLine.compare(sLine.size() - sEnd.size(), sEnd.size(), sEnd) != 0))))
            return sLine;
        i = iEnd + 1;
    }
    return {};
}

enum class Output {
    Pipe,
    Terminal,
    Pipe_Without_Reader, // its reader has gone: writing it fails, and must not end the master
};

struct StderrCase {
    const char* sName;
    Output output;
    bool bRead_Again; // standard error is read again before the stop
    bool bHold_Stop;  // the stop's write of the settings file holds for good
};

void PrintTo(const StderrCase& c, std::ostream* os) {
    *os << c.sName;
}

const std::string kLeft_Out = " of standard error were left out: it took no more at the time.\n";

class MasterWithStderrThatTakesNothing : public ::testing::TestWithParam<StderrCase> {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("tyerr-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
        mNet = std::make_unique<PrivateNetwork>();
    }

    void TearDown() override {
        for (int fd : {mDirector, mStation, mRead_End, mWrite_End, mTop_Up})
            if (fd >= 0)
                ::close(fd);
        if (mMaster && mMaster->gbRunning())
            mMaster->gKill();
        mMaster.reset();
        mNet.reset();
        if (!HasFailure())
            fs::remove_all(mRoot);
    }

    fs::path mData_Folder() const { return mRoot / "master" / "Ax_TY"; }

    void mWrite_Session() { gWrite_Open_Session(mData_Folder()); }

    // Standard error that takes nothing: a pipe of four pages nobody reads, or a terminal whose
    // output is stopped.
    void mMake_Stderr(Output output) {
        if (output != Output::Terminal) {
            int p[2];
            ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
            mRead_End = p[0];
            mWrite_End = p[1];
            ASSERT_GT(::fcntl(mWrite_End, F_SETPIPE_SZ, 16384), 0);
            return;
        }
        ASSERT_EQ(::openpty(&mRead_End, &mWrite_End, nullptr, nullptr, nullptr), 0);
        ::fcntl(mRead_End, F_SETFD, FD_CLOEXEC);
        ::fcntl(mWrite_End, F_SETFD, FD_CLOEXEC);
        termios t{};
        ASSERT_EQ(::tcgetattr(mWrite_End, &t), 0);
        ASSERT_TRUE(t.c_iflag & IXON);
        ASSERT_EQ(::tcflow(mWrite_End, TCOOFF), 0);
    }

    bool mbWait_Text(const std::string& sVerb, const std::string& sWidget, const std::string& sWant) {
        const bool ok = gbWait_Until(
            [&] {
                Reply r = mMaster->gCall(sVerb + " " + sWidget, 10s);
                return r.bOK && r.sText == sWant;
            },
            30s);
        if (!ok)
            ADD_FAILURE() << sVerb << " " << sWidget << " never became '" << sWant << "'";
        return ok;
    }

    fs::path mRoot;
    std::unique_ptr<PrivateNetwork> mNet;
    std::unique_ptr<StationProcess> mMaster;
    int mRead_End = -1, mWrite_End = -1, mTop_Up = -1, mDirector = -1, mStation = -1;
};

TEST_P(MasterWithStderrThatTakesNothing, AnswersStopsAndTellsWhatWasLeftOut) {
    const StderrCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(mWrite_Session());
    ASSERT_NO_FATAL_FAILURE(mMake_Stderr(c.output));
    std::vector<std::string> environment{"TY_TEST_BOXES_STAY_UP=1"};
    if (c.bHold_Stop)
        environment.push_back("TY_TEST_HOLD_STOP_WRITE=TY_Admin.txt");
    mMaster = std::make_unique<StationProcess>("master", TY_STATION_PROGRAM, mNet->gsNamespace(1),
                                               (mRoot / "master").string(), (mRoot / "master.log").string(),
                                               environment);
    mMaster->gSet_Stderr(mWrite_End);
    mMaster->gStart();
    if (c.output == Output::Pipe_Without_Reader) {
        ::close(mRead_End);
        mRead_End = -1;
        ::close(mWrite_End);
        mWrite_End = -1;
    } else if (c.output == Output::Pipe) {
        // A description of the test's own, that never waits, to fill the pipe to its last byte.
        mTop_Up = ::open(("/proc/self/fd/" + std::to_string(mWrite_End)).c_str(),
                         O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(mTop_Up, 0);
        ::close(mWrite_End);
        mWrite_End = -1;
    }
    ASSERT_TRUE(mbWait_Text("visible", "frmSplash:cmdGO", "1"));
    mMaster->gDo("click frmSplash:cmdGO");
    ASSERT_TRUE(mbWait_Text("enabled", "frmAdmin:cmdOK", "1"));
    mMaster->gDo("click frmAdmin:optTask_0");
    mMaster->gDo("click frmAdmin:cmdOK");
    ASSERT_TRUE(mbWait_Text("visible", "frmTallyMaster:grdSession", "1"));

    const std::string sMaster_IP = PrivateNetwork::gsAddress(1);
    mDirector = miConnect_From(mNet->gsNamespace(2), sMaster_IP);
    ASSERT_GE(mDirector, 0);
    std::string sFrom_Director;
    mSend_All(mDirector, "[HIN]" + PrivateNetwork::gsAddress(2) + ":DIRstation:DIR::[EOD]");
    ASSERT_TRUE(mbRead_Until(mDirector, sFrom_Director, "[HIN]", 30s)) << "the Director was not answered";

    // The first refused header's box stays up; the flood waits behind it or is dropped.
    mSend_All(mDirector, msRefused_Header(0));
    ASSERT_TRUE(gbWait_Until([&] { return !mMaster->gBoxes().empty(); }, 30s)) << "no box came up";
    std::string sFlood;
    for (int i = 1; i <= kFlood; ++i)
        sFlood += msRefused_Header(i);
    mSend_All(mDirector, sFlood + "[RQ1][EOD]");
    // Bounds here and below only guard against a master held for good; they measure nothing.
    EXPECT_TRUE(mbRead_Until(mDirector, sFrom_Director, "[SRS]", 60s)) << "the flood was not handled";

    mStation = miConnect_From(mNet->gsNamespace(3), sMaster_IP);
    ASSERT_GE(mStation, 0);
    const auto t0 = std::chrono::steady_clock::now();
    std::string sFrom_Station;
    mSend_All(mStation, "[HIN]" + PrivateNetwork::gsAddress(3) + ":board-pc:SBR::[EOD]");
    EXPECT_TRUE(mbRead_Until(mStation, sFrom_Station, "[HIN]", 30s)) << "the new station was not answered";
    std::printf("the new station was answered in %.3f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());

    std::string sErr;
    if (c.bRead_Again) {
        if (c.output == Output::Terminal) {
            ASSERT_EQ(::tcflow(mWrite_End, TCOON), 0);
        }
        EXPECT_TRUE(gbWait_Until(
            [&] {
                sErr += msRead_Now(mRead_End);
                return sErr.find(kLeft_Out) != std::string::npos;
            },
            30s, 10ms))
            << "no line told what was left out; standard error read:\n"
            << sErr.substr(sErr.size() > 3000 ? sErr.size() - 3000 : 0);
    }
    if (c.bHold_Stop) {
        ASSERT_EQ(mMaster->gNotes(), std::vector<std::string>{});
    }

    if (c.output == Output::Pipe && !c.bRead_Again) {
        // What the master left out leaves room for shorter lines: none is left now (empty lines).
        while (::write(mTop_Up, "\n", 1) == 1) {
        }
    }
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    if (c.bHold_Stop) {
        EXPECT_TRUE(gbWait_Until([&] { return !mMaster->gNotes().empty(); }, 30s)) << "the stop was not held";
    }
    // The watchdog ends a held stop with 128 + the signal; the program's own exit ends it with 0.
    const int rc = mMaster->giWait_Exit(60s);
    EXPECT_EQ(rc, c.bHold_Stop ? 128 + SIGTERM : 0);
    if (c.bHold_Stop) {
        EXPECT_EQ(mMaster->gNotes(), std::vector<std::string>{"held: TY_Admin.txt"});
    }

    const std::string sLast = msRead_Now(mRead_End);
    sErr += sLast;
    if (c.bRead_Again) {
        EXPECT_NE(sErr.find("TallyMaster stops: SIGTERM.\n"), std::string::npos) << sErr;
        const size_t iLeft_Out = sErr.find(kLeft_Out);
        ASSERT_NE(iLeft_Out, std::string::npos);
        const size_t iHead = sErr.rfind('\n', iLeft_Out);
        const std::string sCount = sErr.substr(iHead == std::string::npos ? 0 : iHead + 1);
        EXPECT_GT(std::stoul(sCount), 1u) << sCount.substr(0, 100);
    } else if (c.output == Output::Pipe) {
        // The pipe was filled: what the master wrote before it took no more.
        EXPECT_GT(sErr.size(), 3000u) << sErr;
    }
    if (c.output == Output::Pipe) {
        EXPECT_EQ(msCut_Line(sErr), "") << "a line was cut";
        EXPECT_TRUE(sErr.empty() || sErr.back() == '\n')
            << "the last line was cut: " << sErr.substr(sErr.size() - std::min<size_t>(sErr.size(), 300));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, MasterWithStderrThatTakesNothing,
    ::testing::Values(StderrCase{"PipeNobodyReads", Output::Pipe, false, false},
                      StderrCase{"PipeReadAgain", Output::Pipe, true, false},
                      StderrCase{"PipeNobodyReadsStopHeld", Output::Pipe, false, true},
                      StderrCase{"PipeWithoutReader", Output::Pipe_Without_Reader, false, false},
                      StderrCase{"TerminalStopped", Output::Terminal, false, false},
                      StderrCase{"TerminalStartedAgain", Output::Terminal, true, false},
                      StderrCase{"TerminalStoppedStopHeld", Output::Terminal, false, true}),
    [](const ::testing::TestParamInfo<StderrCase>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty::competition
