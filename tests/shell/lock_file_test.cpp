// The lock's take is one question to the data folder's file system, made of many calls. On a share
// that answers each call slowly, but each well within the silence, the take tells every return, so
// that the share never counts as not answering however long the whole take lasts.

#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/file_system_questions.h"
#include "shell/data_folder_lock.h"
#include "shell/lock_file.h"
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

} // namespace
} // namespace ty
