// Standard error that takes no more at once (a pipe, a socket or a terminal read slowly or not at
// all): lines are never waited for, those it does not take wait in memory up to the dropped boxes'
// cap and are written whole and in order as it takes them, those past the cap are counted, and
// once it is read again one line in their place says exactly how many were left out, lines from
// other threads (Qt's own messages) included.

#include "platform/standard_error.h"

#include <QtGlobal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/grouped_count.h"
#include "support/wait_until.h"

namespace ty {
namespace {

enum class Kind { Pipe, Socket, Terminal };

const char* msKind(Kind kind) {
    return kind == Kind::Pipe ? "Pipe" : kind == Kind::Socket ? "Socket" : "Terminal";
}

void PrintTo(Kind kind, std::ostream* os) {
    *os << msKind(kind);
}

// Ends the test program when the writes made while it lives never return (a hang guard; it measures
// nothing), telling so on the standard error the test started with: its own takes no more.
class NoWaitGuard {
public:
    explicit NoWaitGuard(int fd)
        : mWatch([this, fd] {
              std::unique_lock lock(mMutex);
              if (mChanged.wait_for(lock, std::chrono::seconds(20), [this] { return mbDone; }))
                  return;
              static const char kBlocked[] = "\nBLOCKED: gWrite_Stderr waited on a full standard error\n";
              [[maybe_unused]] const ssize_t n = ::write(fd, kBlocked, sizeof kBlocked - 1);
              ::_exit(3);
          }) {}
    ~NoWaitGuard() {
        {
            std::lock_guard lock(mMutex);
            mbDone = true;
        }
        mChanged.notify_one();
        mWatch.join();
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mbDone = false;
    std::thread mWatch;
};

class StandardError : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        int ends[2];
        if (GetParam() == Kind::Pipe) {
            ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
            ASSERT_GT(::fcntl(ends[1], F_SETPIPE_SZ, 4096), 0);
        } else if (GetParam() == Kind::Terminal) {
            // Raw, so that the bytes read are the bytes written.
            termios raw{};
            ::cfmakeraw(&raw);
            ASSERT_EQ(::openpty(&ends[0], &ends[1], nullptr, &raw, nullptr), 0);
            ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
            ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
        } else {
            ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
            const int iSize = 4096;
            ::setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &iSize, sizeof iSize);
            ::setsockopt(ends[0], SOL_SOCKET, SO_RCVBUF, &iSize, sizeof iSize);
        }
        mRead_End = ends[0];
        mSaved = ::dup(STDERR_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[1]);
        gUse_Stderr_Writer();
    }
    void TearDown() override {
        ::dup2(mSaved, STDERR_FILENO);
        ::close(mSaved);
        ::close(mRead_End);
    }

    std::string msRead_Now() {
        std::string s;
        char buf[65536];
        pollfd p{mRead_End, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(mRead_End, buf, sizeof buf);
            if (n <= 0)
                break;
            s.append(buf, static_cast<size_t>(n));
        }
        return s;
    }

    // What the descriptor holds now, read until nothing more comes for a while: a terminal hands on
    // what it holds in steps. The program's writer adds nothing meanwhile, as the loop does not turn.
    std::string msRead_Held() {
        std::string s;
        char buf[65536];
        pollfd p{mRead_End, POLLIN, 0};
        while (::poll(&p, 1, 200) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(mRead_End, buf, sizeof buf);
            if (n <= 0)
                break;
            s.append(buf, static_cast<size_t>(n));
        }
        return s;
    }

    int mRead_End = -1, mSaved = -1;
};

// Nobody reads: what the descriptor does not take waits, up to the cap; the lines past it are left
// out, and once it is read again every line kept arrives, then one count line in grouped form.
TEST_P(StandardError, LinesPastTheCapAreCountedAndToldOnceItTakesWritesAgain) {
    const std::string sPadding(60, '.');
    int nWritten = 0;
    {
        NoWaitGuard guard(mSaved);
        for (; gnStderr_Lines_Left_Out() < 1500 && nWritten < 100000; ++nWritten)
            gWrite_Stderr("Line " + std::to_string(nWritten) + " " + sPadding);
        // Qt's messages come from other threads too.
        std::thread([] { qWarning("A warning from another thread."); }).join();
    }
    ASSERT_EQ(gnStderr_Lines_Left_Out(), 1501u);

    std::string sRead = msRead_Held();
    const std::size_t nHeld = sRead.size();
    const std::string sTold = " lines of standard error were left out: it took no more at the time.\n";
    ASSERT_TRUE(test::gbWait_Until([&] {
        sRead += msRead_Now();
        return sRead.find(sTold) != std::string::npos;
    })) << sRead.substr(sRead.size() - std::min<size_t>(sRead.size(), 3000));
    EXPECT_EQ(gnStderr_Lines_Left_Out(), 0u);
    // The first lines whole and in order, then the count of all the others.
    int iLine = 0;
    size_t i = 0;
    for (; sRead.compare(i, 5, "Line ") == 0; ++iLine) {
        const std::string sLine = "Line " + std::to_string(iLine) + " " + sPadding + "\n";
        ASSERT_EQ(sRead.compare(i, sLine.size(), sLine), 0) << sRead.substr(i, 200);
        i += sLine.size();
    }
    // The lines kept fill the cap, beside what the descriptor held, and no more (the rest of a line
    // the descriptor took a part of waits beyond it).
    const std::size_t nLine = ("Line 99999 " + sPadding + "\n").size();
    EXPECT_GT(i, static_cast<size_t>(kDropped_Message_Stderr_Cap) - 100);
    EXPECT_LE(i, nHeld + static_cast<size_t>(kDropped_Message_Stderr_Cap) + nLine);
    EXPECT_EQ(sRead.substr(i),
              gsGrouped(static_cast<std::size_t>(nWritten + 1 - iLine)).toStdString() + sTold);
}

// Lines left out, then standard error takes more again: the line that counts them stands in their
// place, after the lines kept before them and before the lines written after them.
TEST_P(StandardError, TheCountLineStandsInThePlaceOfTheLinesItCounts) {
    const std::string sPadding(60, '.');
    int nWritten = 0;
    {
        NoWaitGuard guard(mSaved);
        for (; gnStderr_Lines_Left_Out() < 10 && nWritten < 100000; ++nWritten)
            gWrite_Stderr("Line " + std::to_string(nWritten) + " " + sPadding);
    }
    ASSERT_EQ(gnStderr_Lines_Left_Out(), 10u);
    // Read, the descriptor takes part of the lines waiting at the next write: there is room again.
    std::string sRead = msRead_Held();
    {
        NoWaitGuard guard(mSaved);
        gWrite_Stderr("After the lines left out.");
    }
    const std::string sAfter = "After the lines left out.\n";
    ASSERT_TRUE(test::gbWait_Until([&] {
        sRead += msRead_Now();
        return sRead.find(sAfter) != std::string::npos;
    })) << sRead.substr(sRead.size() - std::min<size_t>(sRead.size(), 3000));
    test::gSettle(50);
    sRead += msRead_Now();
    std::size_t i = 0;
    for (int iLine = 0; sRead.compare(i, 5, "Line ") == 0; ++iLine) {
        const std::string sLine = "Line " + std::to_string(iLine) + " " + sPadding + "\n";
        ASSERT_EQ(sRead.compare(i, sLine.size(), sLine), 0) << sRead.substr(i, 200);
        i += sLine.size();
    }
    EXPECT_EQ(sRead.substr(i),
              "10 lines of standard error were left out: it took no more at the time.\n" + sAfter);
    EXPECT_EQ(gnStderr_Lines_Left_Out(), 0u);
}

// Read all along by a reader slower than the writer: a burst many times what the descriptor holds,
// within the cap, arrives whole and in order, none left out.
TEST_P(StandardError, ABurstWithinTheCapArrivesWholeWhileItIsRead) {
    std::mutex m;
    std::string sRead;
    std::atomic<bool> bStop{false};
    std::thread reader([&] {
        char buf[512];
        while (!bStop) {
            pollfd p{mRead_End, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN))
                continue;
            const ssize_t n = ::read(mRead_End, buf, sizeof buf);
            if (n <= 0)
                break;
            std::lock_guard lock(m);
            sRead.append(buf, static_cast<size_t>(n));
        }
    });
    const std::string sPadding(90, '.');
    const int nLines = 2000;
    std::string sWant;
    {
        NoWaitGuard guard(mSaved);
        for (int i = 0; i < nLines; ++i) {
            const std::string sLine = "Burst " + std::to_string(i) + " " + sPadding + "\n";
            sWant += sLine;
            gWrite_Stderr(sLine);
        }
    }
    ASSERT_LT(sWant.size(), static_cast<size_t>(kDropped_Message_Stderr_Cap));
    EXPECT_EQ(gnStderr_Lines_Left_Out(), 0u);
    const bool bAll = test::gbWait_Until([&] {
        std::lock_guard lock(m);
        return sRead.size() >= sWant.size();
    });
    bStop = true;
    reader.join();
    ASSERT_TRUE(bAll) << sRead.size() << " of " << sWant.size() << " bytes; the last read:\n"
                      << sRead.substr(sRead.size() - std::min<size_t>(sRead.size(), 500));
    EXPECT_EQ(sRead, sWant);
}

// A line longer than the descriptor holds is cut where it took no more, its rest waiting. A
// handler ending the program then writes at once: its text starts a line of its own, as the rest of
// the cut line will never come.
TEST_P(StandardError, AWriteAtOnceAfterALineCutShortStartsALineOfItsOwn) {
    const std::string sLong(300000, 'x');
    {
        NoWaitGuard guard(mSaved);
        gWrite_Stderr(sLong);
    }
    const std::string sCut = msRead_Now();
    ASSERT_GT(sCut.size(), 0u);
    ASSERT_LT(sCut.size(), sLong.size());
    ASSERT_EQ(sCut.find_first_not_of('x'), std::string::npos);
    static const char kEnded[] = "The program is ended at once.\n";
    gWrite_Stderr_At_Once(kEnded, sizeof kEnded - 1);
    EXPECT_EQ(msRead_Now(), std::string("\n") + kEnded);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StandardError, ::testing::Values(Kind::Pipe, Kind::Socket, Kind::Terminal),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(msKind(info.param));
                         });

} // namespace
} // namespace ty
