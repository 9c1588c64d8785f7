// The master's standard error takes nothing for a while, or takes it slowly: a pipe nobody reads (a
// paused pager), a terminal whose output is stopped (as ctrl-S stops it), a terminal whose reader
// is slower than the flood. While its first box is up, a Director floods it with refused headers,
// every one dropped from the full queue with a line on standard error: the master still handles the
// whole flood and answers a new station, a stop signal still stops it in order, and with the stop
// held the watchdog still ends it. The lines wait in the master up to the dropped boxes' cap and
// arrive whole and in order once standard error is read. A pipe whose reader has gone does not end
// the master either.
// Started with its standard descriptors closed, the master opens /dev/null on them, so that
// nothing it opens later (a socket, the display connection, a file of the data folder) is taken as
// standard error.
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
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "competition/open_session.h"
#include "competition/station_process.h"
#include "competition/virtual_display.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace ty::competition {
namespace {

constexpr int kMaster_Port = 1440;
// Different boxes that wait behind the one up; the others are dropped.
constexpr int kWaiting_Boxes = 20;
// The dropped boxes' cap on standard error, which is also the most that waits for it.
constexpr size_t kStderr_Cap = 256 << 10;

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

const std::string kDropped_Head = "Message box dropped";
const std::string kCap_Reached = "Dropped messages are no longer written to standard error";

// The Director connects and sends refused items numbered 0 to nFlood, then a request: the first
// one's box stays up, the others wait behind it or are dropped. The master must answer the request
// (a bound that guards against a master held for good; it measures nothing).
void mFlood_From_Director(PrivateNetwork& net, StationProcess& master, int& fdDirector, int nFlood) {
    fdDirector = miConnect_From(net.gsNamespace(2), PrivateNetwork::gsAddress(1));
    ASSERT_GE(fdDirector, 0);
    std::string sFrom_Director;
    mSend_All(fdDirector, "[HIN]" + PrivateNetwork::gsAddress(2) + ":DIRstation:DIR::[EOD]");
    ASSERT_TRUE(mbRead_Until(fdDirector, sFrom_Director, "[HIN]", 30s)) << "the Director was not answered";
    mSend_All(fdDirector, msRefused_Header(0));
    ASSERT_TRUE(gbWait_Until([&] { return !master.gBoxes().empty(); }, 30s)) << "no box came up";
    std::string sFlood;
    for (int i = 1; i <= nFlood; ++i)
        sFlood += msRefused_Header(i);
    mSend_All(fdDirector, sFlood + "[RQ1][EOD]");
    EXPECT_TRUE(mbRead_Until(fdDirector, sFrom_Director, "[SRS]", 60s))
        << "the refused items were not handled";
}

// A new station connects and greets the master, which must answer it within bound.
void mConnect_New_Station(PrivateNetwork& net, int& fdStation, std::chrono::seconds bound) {
    fdStation = miConnect_From(net.gsNamespace(3), PrivateNetwork::gsAddress(1));
    ASSERT_GE(fdStation, 0);
    const auto t0 = std::chrono::steady_clock::now();
    std::string sFrom_Station;
    mSend_All(fdStation, "[HIN]" + PrivateNetwork::gsAddress(3) + ":board-pc:SBR::[EOD]");
    EXPECT_TRUE(mbRead_Until(fdStation, sFrom_Station, "[HIN]", bound))
        << "the new station was not answered within " << bound.count() << " s";
    std::printf("the new station was answered in %.3f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
}

// The refused headers' numbers in the lines of dropped boxes, in the order written, and the bytes
// of those lines.
std::vector<int> mFlood_Numbers(const std::string& sErr, size_t* pBytes = nullptr) {
    std::vector<int> numbers;
    if (pBytes)
        *pBytes = 0;
    for (size_t i = sErr.find(kDropped_Head); i != std::string::npos; i = sErr.find(kDropped_Head, i + 1)) {
        const size_t iEnd = sErr.find('\n', i);
        const size_t iFlood = sErr.find("\"Flood", i);
        if (iEnd == std::string::npos || iFlood == std::string::npos || iFlood > iEnd)
            continue;
        numbers.push_back(std::stoi(sErr.substr(iFlood + 6)));
        if (pBytes)
            *pBytes += iEnd + 1 - i;
    }
    return numbers;
}

// Numbers that break the run from the first: a line missing, repeated or out of order.
std::string msBreaks(const std::vector<int>& numbers) {
    std::string s;
    for (size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i] != numbers[i - 1] + 1)
            s += " " + std::to_string(numbers[i - 1]) + "->" + std::to_string(numbers[i]);
    return s;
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
    Terminal_Read,       // a terminal read all along, by a reader slower than the flood
};

struct StderrCase {
    const char* sName;
    Output output;
    bool bRead_Again; // standard error is read again before the stop
    bool bHold_Stop;  // the stop's write of the settings file holds for good
    int nFlood = 3000;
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
        mStop_Reader();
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
    // output is stopped; or a terminal read all along.
    void mMake_Stderr(Output output) {
        if (output != Output::Terminal && output != Output::Terminal_Read) {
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
        if (output == Output::Terminal) {
            ASSERT_EQ(::tcflow(mWrite_End, TCOOFF), 0);
        }
    }

    // Reads standard error all along, a little at a time with pauses, as a terminal's window slower
    // than the flood does.
    void mStart_Reader() {
        mReader = std::thread([this] {
            char buf[1024];
            while (!mbStop_Reading) {
                pollfd p{mRead_End, POLLIN, 0};
                if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN))
                    continue;
                const ssize_t n = ::read(mRead_End, buf, sizeof buf);
                if (n <= 0)
                    break;
                {
                    std::lock_guard lock(mRead_Mutex);
                    mRead.append(buf, static_cast<size_t>(n));
                }
                std::this_thread::sleep_for(1ms);
            }
        });
    }
    void mStop_Reader() {
        mbStop_Reading = true;
        if (mReader.joinable())
            mReader.join();
    }
    std::string msRead_So_Far() {
        std::lock_guard lock(mRead_Mutex);
        std::string s = mRead;
        std::erase(s, '\r');
        return s;
    }

    bool mbWait_Text(const std::string& sVerb, const std::string& sWidget, const std::string& sWant) {
        return gbWait_Text(*mMaster, sVerb, sWidget, sWant);
    }

    fs::path mRoot;
    std::unique_ptr<PrivateNetwork> mNet;
    std::unique_ptr<StationProcess> mMaster;
    int mRead_End = -1, mWrite_End = -1, mTop_Up = -1, mDirector = -1, mStation = -1;
    std::thread mReader;
    std::atomic<bool> mbStop_Reading{false};
    std::mutex mRead_Mutex;
    std::string mRead;
};

TEST_P(MasterWithStderrThatTakesNothing, AnswersStopsAndWritesWhatWaitsOnceRead) {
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
    if (c.output == Output::Terminal_Read)
        mStart_Reader();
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
    ASSERT_NO_FATAL_FAILURE(gChoose_Master_Role(*mMaster));

    // Bounds here and below only guard against a master held for good; they measure nothing.
    ASSERT_NO_FATAL_FAILURE(mFlood_From_Director(*mNet, *mMaster, mDirector, c.nFlood));
    ASSERT_NO_FATAL_FAILURE(mConnect_New_Station(*mNet, mStation, 30s));

    std::string sErr;
    if (c.bRead_Again) {
        if (c.output == Output::Terminal) {
            ASSERT_EQ(::tcflow(mWrite_End, TCOON), 0);
        }
        // The flood's lines end with the line saying the cap is reached, or, where that line was
        // itself past what waits, with the count of lines left out.
        EXPECT_TRUE(gbWait_Until(
            [&] {
                sErr += msRead_Now(mRead_End);
                return sErr.find(kCap_Reached) != std::string::npos ||
                       sErr.find(kLeft_Out) != std::string::npos;
            },
            30s, 10ms))
            << "the flood's lines did not all come; standard error read:\n"
            << sErr.substr(sErr.size() > 3000 ? sErr.size() - 3000 : 0);
    } else if (c.output == Output::Terminal_Read) {
        const std::string sLast_Line = "\"Flood" + std::to_string(c.nFlood) + "..x\"";
        EXPECT_TRUE(
            gbWait_Until([&] { return msRead_So_Far().find(sLast_Line) != std::string::npos; }, 30s, 10ms))
            << "the flood's last line did not come; standard error read:\n"
            << msRead_So_Far().substr(msRead_So_Far().size() -
                                      std::min<size_t>(msRead_So_Far().size(), 3000));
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

    if (c.output == Output::Terminal_Read) {
        mStop_Reader();
        sErr = msRead_So_Far();
    }
    const std::string sLast = msRead_Now(mRead_End);
    sErr += sLast;
    const std::string sErr_Tail = sErr.substr(sErr.size() - std::min<size_t>(sErr.size(), 3000));
    if (c.bRead_Again || c.output == Output::Terminal_Read) {
        EXPECT_NE(sErr.find("TallyMaster stops: SIGTERM.\n"), std::string::npos) << sErr_Tail;
        EXPECT_EQ(msCut_Line(sErr), "") << "a line was cut";
        // Every line that waited arrived, in order.
        size_t nBytes = 0;
        const std::vector<int> numbers = mFlood_Numbers(sErr, &nBytes);
        ASSERT_FALSE(numbers.empty()) << sErr_Tail;
        EXPECT_EQ(msBreaks(numbers), "") << "lines of dropped boxes missing or out of order";
        if (c.output == Output::Terminal_Read) {
            // Well within the cap: all but the boxes that wait, and nothing left out.
            EXPECT_EQ(numbers.front(), kWaiting_Boxes + 1);
            EXPECT_EQ(numbers.back(), c.nFlood);
            EXPECT_EQ(sErr.find(kLeft_Out), std::string::npos) << sErr_Tail;
            EXPECT_EQ(sErr.find(kCap_Reached), std::string::npos) << sErr_Tail;
        } else {
            // As many as the cap holds, beside other lines waiting with them; the count of lines
            // left out, if any, after them.
            EXPECT_GT(nBytes, kStderr_Cap - 2048);
            const size_t iLeft_Out = sErr.find(kLeft_Out);
            if (iLeft_Out != std::string::npos) {
                EXPECT_GT(iLeft_Out, sErr.rfind(kDropped_Head));
            }
        }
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
                      StderrCase{"TerminalStoppedStopHeld", Output::Terminal, false, true},
                      StderrCase{"TerminalReadSlowly", Output::Terminal_Read, false, false, 1400}),
    [](const ::testing::TestParamInfo<StderrCase>& info) { return std::string(info.param.sName); });

struct ClosedCase {
    const char* sName;
    std::vector<int> closed; // the standard descriptors the master starts with closed
    bool bX11;               // on an X server of the test's own, where the display connection is opened
};

void PrintTo(const ClosedCase& c, std::ostream* os) {
    *os << c.sName;
}

class MasterStartedWithClosedDescriptors : public ::testing::TestWithParam<ClosedCase> {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("tyclosed-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "runtime");
        fs::permissions(mRoot / "runtime", fs::perms::owner_all);
        mNet = std::make_unique<PrivateNetwork>();
    }
    void TearDown() override {
        for (int fd : {mDirector, mStation})
            if (fd >= 0)
                ::close(fd);
        if (mMaster && mMaster->gbRunning())
            mMaster->gKill();
        mMaster.reset();
        mDisplay.reset();
        mNet.reset();
        if (!HasFailure())
            fs::remove_all(mRoot);
    }

    bool mbWait_Text(const std::string& sVerb, const std::string& sWidget, const std::string& sWant) {
        return gbWait_Text(*mMaster, sVerb, sWidget, sWant);
    }

    // Files of the data folder holding a line the master writes only to standard error.
    std::vector<std::string> mFiles_With_Stderr_Text() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(mRoot / "master")) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string s((std::istreambuf_iterator<char>(in)), {});
            for (const char* sMark : {"Message box dropped", "TallyMaster stops:", "QStandardPaths"})
                if (s.find(sMark) != std::string::npos)
                    found.push_back(entry.path().filename().string() + ": " + sMark);
        }
        return found;
    }

    fs::path mRoot;
    std::unique_ptr<PrivateNetwork> mNet;
    std::unique_ptr<VirtualDisplay> mDisplay;
    std::unique_ptr<StationProcess> mMaster;
    int mDirector = -1, mStation = -1;
};

// 40 refused uploads while the first one's box is up, most dropped with a line on standard error:
// a new station is still answered within a second, the stop is in order, and no line of standard
// error went into a file of the data folder (nor, on X, into the display connection).
TEST_P(MasterStartedWithClosedDescriptors, NothingItOpensLaterIsTakenAsStandardError) {
    const ClosedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(gWrite_Open_Session(mRoot / "master" / "Ax_TY"));
    std::vector<std::string> environment{"TY_TEST_BOXES_STAY_UP=1",
                                         "XDG_RUNTIME_DIR=" + (mRoot / "runtime").string()};
    if (c.bX11) {
        mDisplay = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(mDisplay->gsDisplay().empty()) << mDisplay->gsWhy();
        environment.push_back("QT_QPA_PLATFORM=xcb");
        environment.push_back("DISPLAY=" + mDisplay->gsDisplay());
    }
    mMaster = std::make_unique<StationProcess>("master", TY_STATION_PROGRAM, mNet->gsNamespace(1),
                                               (mRoot / "master").string(), (mRoot / "master.log").string(),
                                               environment);
    mMaster->gClose_At_Start(c.closed);
    mMaster->gStart();
    ASSERT_NO_FATAL_FAILURE(gChoose_Master_Role(*mMaster));
    // Each one closed is /dev/null.
    for (int fd : c.closed) {
        std::error_code error;
        const fs::path where =
            fs::read_symlink("/proc/" + std::to_string(mMaster->gPid()) + "/fd/" + std::to_string(fd), error);
        EXPECT_EQ(where, "/dev/null") << "descriptor " << fd;
    }

    ASSERT_NO_FATAL_FAILURE(mFlood_From_Director(*mNet, *mMaster, mDirector, 39));
    ASSERT_NO_FATAL_FAILURE(mConnect_New_Station(*mNet, mStation, 1s));

    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0);
    EXPECT_EQ(mFiles_With_Stderr_Text(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Closed, MasterStartedWithClosedDescriptors,
    ::testing::Values(ClosedCase{"Stderr", {2}, false}, ClosedCase{"AllThree", {0, 1, 2}, false},
                      ClosedCase{"StderrOnX11", {2}, true}, ClosedCase{"AllThreeOnX11", {0, 1, 2}, true}),
    [](const ::testing::TestParamInfo<ClosedCase>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty::competition
