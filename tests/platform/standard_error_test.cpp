// Standard error that takes no more (a pipe nobody reads, a socket whose peer reads nothing): lines
// are never waited for, only whole lines reach it, those left out are counted, and once it is read
// again one line says exactly how many were left out, lines from other threads (Qt's own messages)
// included.

#include "platform/standard_error.h"

#include <QtGlobal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "support/wait_until.h"

namespace ty {
namespace {

enum class Kind { Pipe, Socket };

void PrintTo(Kind kind, std::ostream* os) {
    *os << (kind == Kind::Pipe ? "pipe" : "socket");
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

    int mRead_End = -1, mSaved = -1;
};

TEST_P(StandardError, LinesLeftOutAreCountedAndToldOnceItTakesWritesAgain) {
    const std::string sPadding(60, '.');
    int nWritten = 0;
    {
        NoWaitGuard guard(mSaved);
        for (; gnStderr_Lines_Left_Out() < 50 && nWritten < 100000; ++nWritten)
            gWrite_Stderr("Line " + std::to_string(nWritten) + " " + sPadding);
        // Qt's messages come from other threads too.
        std::thread([] { qWarning("A warning from another thread."); }).join();
    }
    ASSERT_EQ(gnStderr_Lines_Left_Out(), 51u);

    std::string sRead;
    const std::string sTold = " lines of standard error were left out: it took no more at the time.\n";
    ASSERT_TRUE(test::gbWait_Until([&] {
        sRead += msRead_Now();
        return sRead.find(sTold) != std::string::npos;
    })) << sRead;
    EXPECT_EQ(gnStderr_Lines_Left_Out(), 0u);
    // The first lines whole and in order, then the count of all the others.
    int iLine = 0;
    size_t i = 0;
    for (; sRead.compare(i, 5, "Line ") == 0; ++iLine) {
        const std::string sLine = "Line " + std::to_string(iLine) + " " + sPadding + "\n";
        ASSERT_EQ(sRead.compare(i, sLine.size(), sLine), 0) << sRead.substr(i, 200);
        i += sLine.size();
    }
    EXPECT_GT(iLine, 0);
    EXPECT_EQ(sRead.substr(i), std::to_string(nWritten + 1 - iLine) + sTold);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StandardError, ::testing::Values(Kind::Pipe, Kind::Socket),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param == Kind::Pipe ? "Pipe" : "Socket");
                         });

} // namespace
} // namespace ty
