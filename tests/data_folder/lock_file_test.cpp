// The lock's take is one question to the data folder's file system, made of many calls. On a share
// that answers each call slowly, but each well within the silence, the take tells every return, so
// that the share never counts as not answering however long the whole take lasts.

#include <QSysInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "data_folder/data_folder_lock.h"
#include "data_folder/data_folder_lock_texts.h"
#include "data_folder/lock_file.h"
#include "platform/file_system_questions.h"
#include "support/wait_until.h"

namespace ty {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kSilence{600};
// Each look at a lock file's place takes this long: well within the silence on a loaded machine.
constexpr std::chrono::milliseconds kLook{150};

int giLooks = 0;

int mSlow_Look(int fdFolder, const char* sName, struct stat* st, int iFlags) {
    ++giLooks;
    std::this_thread::sleep_for(kLook);
    return ::fstatat(fdFolder, sName, st, iFlags);
}

class LockOnASlowShare : public ::testing::Test {
protected:
    void SetUp() override { mBefore = gSet_File_System_Silence(kSilence); }
    void TearDown() override {
        gSet_Lock_Place_Stat(nullptr);
        gSet_File_System_Silence(mBefore);
        if (fdFolder >= 0)
            ::close(fdFolder);
    }

    QTemporaryDir dir;
    int fdFolder = ::open(dir.path().toLocal8Bit().constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);

private:
    std::chrono::milliseconds mBefore{};
};

// A lock left by a program that ended is looked at, removed and made anew: many looks, longer than
// the silence all together.
TEST_F(LockOnASlowShare, ALockLeftBehindIsTakenOverWithoutTheShareFallingSilent) {
    ASSERT_GE(fdFolder, 0);
    const LockTaking left = gTake_Folder_Lock(fdFolder);
    ASSERT_GE(left.fdLock, 0);
    ::close(left.fdLock);

    giLooks = 0;
    gSet_Lock_Place_Stat(mSlow_Look);
    const std::string sShare = "share slow lock " + std::to_string(::getpid());
    LockTaking taken;
    ASSERT_EQ(gAsk_File_System({sShare, [this, &taken] { taken = gTake_Folder_Lock(fdFolder); }},
                               FileSystemWait::None()),
              Asked::Late);
    bool bEver_Silent = false;
    // The take's looks last about a second in all, however loaded the machine: 30 s is a take stuck.
    const bool bDone = test::gbWait_Until(
        [&] {
            bEver_Silent = bEver_Silent || gbFile_System_Silent(sShare);
            return !gbFile_System_Busy(sShare);
        },
        30000);
    ASSERT_TRUE(bDone) << "the lock's take had not ended 30 s after it was asked";
    ASSERT_GT(giLooks * kLook, kSilence) << "the take was not longer than the silence: it shows nothing";
    EXPECT_FALSE(bEver_Silent) << "a share whose every call answered within the silence was told silent";
    EXPECT_GE(taken.fdLock, 0);
    EXPECT_EQ(taken.refusal, LockRefusal::None);
    if (taken.fdLock >= 0)
        ::close(taken.fdLock);
}

// Another program on this computer holds the folder's lock: one that runs; one that lingers at its
// end, its windows gone, for a call left behind (named so, as the program names itself then); or one
// that has ended but still waits for its share, its main thread gone while another of its threads
// waits still (in a share's call that has not answered, here in a read of a pipe the test holds). The
// second is told still ending, to be started again then; the third is told it waits for its share,
// with the ways on; each one's folder is taken over once it has ended.
enum class Holder { Running, Lingering, Waits_For_Share };

struct HolderRow {
    const char* sName;
    Holder holder;
};

void PrintTo(const HolderRow& row, std::ostream* os) {
    *os << row.sName;
}

class LockHeldByAnotherProgram : public ::testing::TestWithParam<HolderRow> {
protected:
    void TearDown() override {
        if (mChild > 0) {
            ::kill(mChild, SIGKILL);
            ::waitpid(mChild, nullptr, 0);
        }
        if (fdFolder >= 0)
            ::close(fdFolder);
    }
    QTemporaryDir dir;
    int fdFolder = ::open(dir.path().toLocal8Bit().constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    pid_t mChild = -1;
};

TEST_P(LockHeldByAnotherProgram, IsToldWhetherItIsEndingAndTakenOverOnceItHasEnded) {
    ASSERT_GE(fdFolder, 0);
    // The lines a lock holds, as a program on this computer writes them; the child writes them with
    // its own process number, and only system calls.
    const QByteArray sTail = "\ntallymaster\n" + QSysInfo::machineHostName().toUtf8() + "\n" +
                             QSysInfo::machineUniqueId() + "\n" + QSysInfo::bootUniqueId() + "\n";
    int toChild[2], ready[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(ready), 0);
    const Holder holder = GetParam().holder;
    const bool bEnding = holder == Holder::Waits_For_Share;
    mChild = ::fork();
    ASSERT_GE(mChild, 0);
    if (mChild == 0) {
        ::close(toChild[1]);
        ::close(ready[0]);
        const int fd = ::openat(fdFolder, kLock_File_Name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        char sPid[32];
        const int n = std::snprintf(sPid, sizeof sPid, "%d", static_cast<int>(::getpid()));
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::write(fd, sPid, n) != n ||
            ::write(fd, sTail.constData(), sTail.size()) != sTail.size())
            ::_exit(2);
        static int fdWait;
        fdWait = toChild[0];
        // Waits until the test closes its end, then ends, and the process with it.
        const auto wait = [](void*) -> void* {
            char c;
            while (::read(fdWait, &c, 1) > 0) {
            }
            return nullptr;
        };
        pthread_t waiting;
        if (bEnding && ::pthread_create(&waiting, nullptr, wait, nullptr) != 0)
            ::_exit(3);
        if (holder == Holder::Lingering)
            gShow_Process_Ending();
        if (::write(ready[1], "r", 1) != 1)
            ::_exit(4);
        // The main thread alone ends, as the kernel ends it (nothing of the test's to unwind): the
        // process ends with its last thread.
        if (bEnding)
            ::syscall(SYS_exit, 0);
        wait(nullptr);
        ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the other program did not take the lock";
    ::close(ready[0]);
    // Bound: its main thread ends at once.
    if (bEnding) {
        ASSERT_TRUE(test::gbWait_Until([this] { return gbProcess_Ends(mChild); }))
            << "it never showed ending";
    }
    EXPECT_FALSE(gbProcess_Ends(::getpid()));
    EXPECT_FALSE(gbProcess_Lingers(::getpid()));
    EXPECT_EQ(gbProcess_Lingers(mChild), holder == Holder::Lingering);

    const LockTaking refused = gTake_Folder_Lock(fdFolder);
    EXPECT_LT(refused.fdLock, 0);
    ASSERT_EQ(refused.refusal, LockRefusal::Held);
    const std::string sFolder = dir.path().toStdString();
    const LockRefusalText text = gLock_Refusal_Text(refused, sFolder);
    EXPECT_NE(text.sText.find("The data folder " + sFolder + " is in use"), std::string::npos) << text.sText;
    EXPECT_NE(text.sText.find("process " + std::to_string(mChild) + " (tallymaster) on this computer"),
              std::string::npos)
        << text.sText;
    EXPECT_EQ(text.sText.find("which is still ending") != std::string::npos, holder == Holder::Lingering)
        << text.sText;
    EXPECT_EQ(text.sText.find("start this one again then, and it takes the folder") != std::string::npos,
              holder == Holder::Lingering)
        << text.sText;
    // Held for good, as far as anyone can tell: that it waits for its share, and every way on.
    for (const char* sPart : {"which has ended but still waits for its disk or share", "ended by force",
                              "restart the computer", "on another data folder", "TYFOLDER="})
        EXPECT_EQ(text.sText.find(sPart) != std::string::npos,
                  holder == Holder::Waits_For_Share || std::string(sPart) == "TYFOLDER=")
            << sPart << " in: " << text.sText;

    ::close(toChild[1]);
    int iStatus = -1;
    ASSERT_EQ(::waitpid(mChild, &iStatus, 0), mChild);
    mChild = -1;
    EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0) << iStatus;
    const LockTaking taken = gTake_Folder_Lock(fdFolder);
    EXPECT_GE(taken.fdLock, 0) << "the folder was not taken over once the other program had ended";
    if (taken.fdLock >= 0)
        ::close(taken.fdLock);
}

INSTANTIATE_TEST_SUITE_P(Table, LockHeldByAnotherProgram,
                         ::testing::Values(HolderRow{"Running", Holder::Running},
                                           HolderRow{"LingeringForACallLeftBehind", Holder::Lingering},
                                           HolderRow{"EndedWaitingForItsShare", Holder::Waits_For_Share}),
                         [](const ::testing::TestParamInfo<HolderRow>& info) {
                             return std::string(info.param.sName);
                         });

} // namespace
} // namespace ty
