// The data folder's lock is kept while any call of the program may still change the folder. A save's
// rename held by an old mount of the folder (a FUSE file system of the test's own, mounted again at
// its path as an administrator does for a hard-mounted share), the folder taken back through the new
// mount and then let go: the lock stays held, its file in place, until the old mount answers, and
// goes then. And the let-go goes to the lane its take's saves ran on, behind them, not to the file
// system the program's descriptor of the folder names by now.

#include <QTest>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include "competition/held_file_system.h"
#include "data_folder/data_folder_lock.h"
#include "data_folder/data_folder_saves.h"
#include "data_folder/held_data_folder.h"
#include "engine/engine_state.h"
#include "engine/text_files.h"
#include "platform/descriptor_paths.h"
#include "platform/file_system_questions.h"
#include "shell/shell_fixture.h"
#include "support/data_folder_wait.h"
#include "support/file_system_wait.h"
#include "support/held_lane.h"
#include "support/wait_until.h"

namespace ty {
namespace {

namespace fs = std::filesystem;
using competition::HeldFileSystem;

// Whether a program holds the lock file at sPath: another hold on it is refused (the kernel keeps the
// holds of a file, whatever program asks). False too when there is no lock file.
bool mbLock_Held(const std::string& sPath) {
    const int fd = ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bHeld = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return bHeld;
}

class LockWithACallLeftBehind : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        gInitialize_Global_Variables();
        gInitialize_Session();
        fs::create_directories(gsFolder() + "/backing/Ax_TY");
        fs::create_directories(msMount_Point());
        mFirst = std::make_unique<HeldFileSystem>(gsFolder() + "/backing", msMount_Point());
        ASSERT_TRUE(mFirst->gbMounted()) << "the file system cannot be made here: " << mFirst->gsWhy();
        qputenv("TYFOLDER", QByteArray::fromStdString(msMount_Point()));
        ASSERT_TRUE(gbTake_Data_Folder());
    }
    void TearDown() override {
        if (mFirst)
            mFirst->gRelease();
        EXPECT_TRUE(test::gbWait_Until([] { return !gbLeft_Behind_Calls(); }, 20000));
        gRelease_Data_Folder();
        EXPECT_TRUE(gbFile_Systems_Done(FileSystemClock::now() + std::chrono::seconds(20)));
        gTake_File_System_Answers_Now();
        ShellTest::TearDown();
        mAgain.reset();
        mFirst.reset();
    }
    std::string msMount_Point() const { return gsFolder() + "/mounted"; }
    // The lock file as the mount at the folder's path reaches it: the kernel keeps a mount's holds.
    std::string msLock_File() const { return msMount_Point() + "/Ax_TY/" + kLock_File_Name; }

    std::unique_ptr<HeldFileSystem> mFirst, mAgain;
};

TEST_F(LockWithACallLeftBehind, StaysHeldAfterTheFolderIsLetGoUntilTheCallHasAnswered) {
    mFirst->gHold_Rename_Call("CURRENT_D");
    EngineError error{};
    ASSERT_TRUE(gbWrite_File_Bytes(gsData_Folder + "/CURRENT_D.txt", "older\r\n", error))
        << error.sDescription;
    ASSERT_TRUE(mFirst->gbWait_Held(std::chrono::seconds(20))) << "the rename was not held";
    // The old mount goes lazily, its rename still held; the same folder is mounted again at its path,
    // and taken back.
    ASSERT_EQ(::umount2(msMount_Point().c_str(), MNT_DETACH), 0) << std::strerror(errno);
    mAgain = std::make_unique<HeldFileSystem>(gsFolder() + "/backing", msMount_Point());
    ASSERT_TRUE(mAgain->gbMounted()) << mAgain->gsWhy();
    ASSERT_TRUE(gbTake_Data_Folder());
    ASSERT_TRUE(gbLeft_Behind_Calls()) << "the old rename was not left behind";
    ASSERT_TRUE(mbLock_Held(msLock_File())) << "the folder taken back holds no lock";

    gRelease_Data_Folder();
    // What the let-go would have done at once is done by now, the new mount answering at once.
    EXPECT_TRUE(test::gWait_For_File_Systems(
        {gsFile_System_at(msMount_Point())}, [] { return true; }, "none"));
    QTest::qWait(300);
    EXPECT_TRUE(mbLock_Held(msLock_File())) << "the lock was let go while the old rename could still land";
    EXPECT_TRUE(fs::exists(gsFolder() + "/backing/Ax_TY/" + kLock_File_Name));

    // The old mount answers: the lock goes then, its file with it.
    mFirst->gRelease();
    EXPECT_TRUE(test::gbWait_Until([this] { return !mbLock_Held(msLock_File()); }, 20000))
        << "the lock stayed once the old rename had answered";
    EXPECT_TRUE(test::gbWait_Until(
        [this] { return !fs::exists(gsFolder() + "/backing/Ax_TY/" + kLock_File_Name); }, 20000));
}

// The program's descriptor of the folder may lead to another file system by the time the folder is
// let go (here another folder put on its number, on a disk of its own): the let-go still waits its
// turn on the lane its take's saves ran on, behind a save that reads the lock's descriptor there.
TEST_F(LockWithACallLeftBehind, IsLetGoOnItsTakesLaneNotWhereItsDescriptorLeadsNow) {
    HeldFolder& h = gHeld_Folder();
    ASSERT_TRUE(h.pTake);
    const std::string sLane = h.pTake->sFile_System;
    const std::string sOther = "/dev/shm/tyother-" + std::to_string(::getpid());
    fs::create_directories(sOther);
    if (gsFile_System_at(sOther) == sLane)
        GTEST_SKIP() << "no other file system to lead to";
    auto held = std::make_shared<test::HeldLane>();
    test::gHold_Lane(sLane, held);
    EngineError error{};
    ASSERT_TRUE(gbWrite_File_Bytes(gsData_Folder + "/CURRENT_D.txt", "waits its turn\r\n", error))
        << error.sDescription;
    const int fdOther = ::open(sOther.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fdOther, 0);
    ASSERT_GE(::dup3(fdOther, h.fdFolder, O_CLOEXEC), 0);
    ::close(fdOther);
    gName_Taken_At(h.fdFolder, sOther);
    ASSERT_NE(gsFile_System_of(h.fdFolder), sLane);

    gRelease_Data_Folder();
    EXPECT_TRUE(
        gbFile_System_Done(gsFile_System_at(sOther), FileSystemClock::now() + std::chrono::seconds(20)));
    QTest::qWait(300);
    EXPECT_TRUE(mbLock_Held(msLock_File()))
        << "the lock was let go before the save queued on its take's lane";
    held->gLet_Go();
    EXPECT_TRUE(test::gbWait_Until([this] { return !mbLock_Held(msLock_File()); }, 20000))
        << "the lock stayed once its take's lane had run";
    fs::remove_all(sOther);
}

} // namespace
} // namespace ty
