// A save left behind on a mount the data folder was taken again from, whose file memory does not
// write (a colour file here): its rename was made there, its answer held. The folder is taken back
// through a new mount of its path, and the removal of its temporary file finds it gone: the file is
// made as it should be on the take held now, from what the program last handed over for it (a newer
// content, dropped with the old take before it began), or removed again where the program noted it
// removed meanwhile. The data folder is on a FUSE file system of the test's own, mounted again at its
// path as an administrator does for a hard-mounted share.
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/mount.h>

#include "competition/held_file_system.h"
#include "data_folder/data_folder_lock.h"
#include "data_folder/data_folder_reach.h"
#include "data_folder/data_folder_saves.h"
#include "engine/engine_state.h"
#include "engine/saved_contents.h"
#include "engine/text_files.h"
#include "shell/shell_fixture.h"
#include "support/data_folder_wait.h"
#include "support/file_system_wait.h"
#include "support/held_lane.h"

namespace ty {
namespace {

namespace fs = std::filesystem;
using competition::HeldFileSystem;

enum class MustHold { Newer_Content, Nothing };

struct MustHoldRow {
    const char* sName;
    MustHold must;
};

void PrintTo(const MustHoldRow& row, std::ostream* os) {
    *os << row.sName;
}

class FolderOnAShare : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        gInitialize_Global_Variables();
        gInitialize_Session();
        fs::create_directories(msBacking() + "/Ax_TY");
        fs::create_directories(msMount_Point());
        mFirst = std::make_unique<HeldFileSystem>(msBacking(), msMount_Point());
        ASSERT_TRUE(mFirst->gbMounted()) << "the file system cannot be made here: " << mFirst->gsWhy();
        qputenv("TYFOLDER", QByteArray::fromStdString(msMount_Point()));
        ASSERT_TRUE(gbTake_Data_Folder());
    }
    void TearDown() override {
        if (mFirst)
            mFirst->gRelease();
        if (mFirst || mAgain) {
            EXPECT_TRUE(test::gWait_For_File_Systems_At({msMount_Point()}));
            EXPECT_TRUE(test::gWait_For_Data_Folder());
        }
        gRelease_Data_Folder();
        if (mFirst || mAgain) {
            EXPECT_TRUE(test::gWait_For_File_Systems_At({msMount_Point()}));
        }
        ShellTest::TearDown();
        mAgain.reset();
        mFirst.reset();
    }

    std::string msBacking() const { return gsFolder() + "/backing"; }
    std::string msMount_Point() const { return gsFolder() + "/mounted"; }

    // A save of sPath whose rename the first mount holds before making it; then sPath must hold
    // nothing; then the first mount goes lazily, its rename still held, the same folder is mounted
    // again at its path, and the station selection takes it back.
    void mLeft_Behind_Then_Removed(const std::string& sPath, int iFails_Once = 0) {
        mFirst->gHold_Rename_Call("Colors_TYM");
        EngineError error{};
        ASSERT_TRUE(gbWrite_File_Bytes(sPath, "older\r\n", error)) << error.sDescription;
        ASSERT_TRUE(mFirst->gbWait_Held(std::chrono::seconds(20))) << "the rename was not held";
        gNote_Removed_File(sPath);
        ASSERT_EQ(::umount2(msMount_Point().c_str(), MNT_DETACH), 0) << std::strerror(errno);
        mAgain = std::make_unique<HeldFileSystem>(msBacking(), msMount_Point());
        ASSERT_TRUE(mAgain->gbMounted()) << mAgain->gsWhy();
        // The removal of the old rename's temporary file through the new mount fails.
        if (iFails_Once != 0)
            mAgain->gFail_Once(iFails_Once, ".~Colors_TYM");
        ASSERT_TRUE(gbTake_Data_Folder());
    }

    std::unique_ptr<HeldFileSystem> mFirst, mAgain;
};

class TakenBackWithASaveLeftBehind : public FolderOnAShare,
                                     public ::testing::WithParamInterface<MustHoldRow> {};

TEST_P(TakenBackWithASaveLeftBehind, ItsFileIsMadeAsItShouldBeOnTheTakeHeldNow) {
    const MustHold must = GetParam().must;
    const std::string sPath = gsData_Folder + "/Colors_TYM.txt";
    const std::string sBacking_File = msBacking() + "/Ax_TY/Colors_TYM.txt";
    mFirst->gHold_Rename("Colors_TYM");
    EngineError error{};
    ASSERT_TRUE(gbWrite_File_Bytes(sPath, "older\r\n", error)) << error.sDescription;
    ASSERT_TRUE(mFirst->gbWait_Held(std::chrono::seconds(20))) << "the rename's answer was not held";
    ASSERT_EQ(gsRead_File(sBacking_File), "older\r\n") << "the rename was not made";
    if (must == MustHold::Newer_Content)
        ASSERT_TRUE(gbWrite_File_Bytes(sPath, "newer\r\n", error)) << error.sDescription;
    else
        gNote_Removed_File(sPath);

    // The old mount goes lazily, its call still held; the same folder is mounted again at its path,
    // and the station selection takes it back.
    ASSERT_EQ(::umount2(msMount_Point().c_str(), MNT_DETACH), 0) << std::strerror(errno);
    mAgain = std::make_unique<HeldFileSystem>(msBacking(), msMount_Point());
    ASSERT_TRUE(mAgain->gbMounted()) << mAgain->gsWhy();
    ASSERT_TRUE(gbTake_Data_Folder());
    // Bound: the new mount answers at once.
    const bool bMade = QTest::qWaitFor(
        [&] {
            const bool bThere = fs::exists(sBacking_File);
            return must == MustHold::Nothing ? !bThere : bThere && gsRead_File(sBacking_File) == "newer\r\n";
        },
        20000);
    EXPECT_TRUE(bMade) << "the file holds \"" << gsRead_File(sBacking_File)
                       << "\" (there: " << fs::exists(sBacking_File) << ")";
    mFirst->gRelease();
    EXPECT_TRUE(test::gWait_For_File_Systems_At({msMount_Point()}));
    EXPECT_EQ(fs::exists(sBacking_File), must == MustHold::Newer_Content);
    if (must == MustHold::Newer_Content) {
        EXPECT_EQ(gsRead_File(sBacking_File), "newer\r\n");
    }
}

// The file must hold nothing, and the old rename lands all the same (the removal of its temporary file
// through the new mount failed, and is asked again only later): the removal that makes the file as it
// must be fails once too, and is asked again until it is done.
TEST_F(FolderOnAShare, AFailedRemovalOfAFileThatMustHoldNothingIsAskedAgain) {
    const std::string sPath = gsData_Folder + "/Colors_TYM.txt";
    const std::string sBacking_File = msBacking() + "/Ax_TY/Colors_TYM.txt";
    ASSERT_NO_FATAL_FAILURE(mLeft_Behind_Then_Removed(sPath, EIO));
    ASSERT_TRUE(QTest::qWaitFor([this] { return mAgain->giFailed_Once() == 1; }, 20000))
        << "the temporary file's removal was not asked of the new mount";
    mAgain->gFail_Once(EIO, "Colors_TYM");
    mFirst->gRelease();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gsRead_File(sBacking_File) == "older\r\n"; }, 20000))
        << "the old rename did not land";
    // Bound: a retry comes every few seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fs::exists(sBacking_File); }, 30000))
        << "the file holds \"" << gsRead_File(sBacking_File) << "\"";
    EXPECT_EQ(mAgain->giFailed_Once(), 2) << "the removal never failed";
}

// The removal that makes a file as it must be waits its turn in the saves' own queue: a newer save of
// the file handed over before it began replaces it, and is not overtaken by it, though the save of
// another file waiting before them writes the newer one with it.
TEST_F(FolderOnAShare, ARemovalInTheQueueIsReplacedByANewerSaveNeverOvertaken) {
    const std::string sPath = gsData_Folder + "/Colors_TYM.txt";
    const std::string sBacking_File = msBacking() + "/Ax_TY/Colors_TYM.txt";
    ASSERT_NO_FATAL_FAILURE(mLeft_Behind_Then_Removed(sPath));
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    // What follows waits its turn behind a call the new mount holds.
    auto held = std::make_shared<test::HeldLane>();
    test::gHold_Lane(gsHeld_Folder_File_System(), held);
    EngineError error{};
    ASSERT_TRUE(gbWrite_File_Bytes(gsData_Folder + "/TY_Admin.txt", "settings\r\n", error))
        << error.sDescription;
    // The old rename answers (its temporary file gone): every file is to be made as it must be.
    mFirst->gRelease();
    ASSERT_TRUE(QTest::qWaitFor([] { return !gbLeft_Behind_Calls(); }, 20000))
        << "the old rename never answered";
    ASSERT_TRUE(gbWrite_File_Bytes(sPath, "newer\r\n", error)) << error.sDescription;
    held->gLet_Go();
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    EXPECT_EQ(gsRead_File(sBacking_File), "newer\r\n") << "there: " << fs::exists(sBacking_File);
    EXPECT_EQ(gsRead_File(msBacking() + "/Ax_TY/TY_Admin.txt"), "settings\r\n");
}

INSTANTIATE_TEST_SUITE_P(Table, TakenBackWithASaveLeftBehind,
                         ::testing::Values(MustHoldRow{"ItsNewerContent", MustHold::Newer_Content},
                                           MustHoldRow{"NothingOnceRemoved", MustHold::Nothing}),
                         [](const ::testing::TestParamInfo<MustHoldRow>& info) {
                             return std::string(info.param.sName);
                         });

} // namespace
} // namespace ty
