// A data folder whose path has letters beyond ASCII (a stick labelled "CLÉ"): the boxes that name
// the folder (the files not saved, the question before they are lost, the folder that cannot be
// read, the notice that they are saved after all) spell its path as the file system holds it, both
// where they say which folder and where they say what to do, never as 8-bit text read wrong; so
// does the notice that the folder is reached again.
#include <QCoreApplication>
#include <QString>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

#include <QTest>
#include <map>
#include <string>
#include <sys/stat.h>

#include "app/wiring.h"
#include "console/unsaved_files_question.h"
#include "data_folder/data_folder_hooks.h"
#include "data_folder/data_folder_lock.h"
#include "data_folder/data_folder_reach.h"
#include "engine/athlete_arrays.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "engine/session_files.h"
#include "engine/text_files.h"
#include "platform/descriptor_paths.h"
#include "shell/shell_fixture.h"

namespace ty {
namespace {

namespace fs = std::filesystem;

// The held folder's file system fails (EIO) while this is set: a disk that fails.
bool gbHeld_Folder_Fails = false;
int mHeld_Stat(int fdFolder, struct stat* st) {
    if (gbHeld_Folder_Fails) {
        errno = EIO;
        return -1;
    }
    return ::fstat(fdFolder, st);
}

class DataFolderPathSpelling : public test::ShellTest {
protected:
    void TearDown() override {
        gSet_Held_Folder_Stat(nullptr);
        gbHeld_Folder_Fails = false;
        gForget_Pending_Saves();
        gCURRENT.assign(1, AthleteRecord{});
        giSession_Number = 0;
        gsSession_Platform.clear();
        ShellTest::TearDown();
    }
};

TEST_F(DataFolderPathSpelling, EveryBoxSpellsThePathAsTheFileSystemHoldsIt) {
    // "CLÉ" as the file system holds it: UTF-8.
    const std::string sStick = gsFolder() + "/CL\xC3\x89";
    const std::string sData_Folder = sStick + "/Ax_TY";
    fs::create_directories(sStick);
    qputenv("TYFOLDER", QByteArray::fromStdString(sStick));
    ASSERT_TRUE(gbTake_Data_Folder());
    gActivate_Selection();
    ASSERT_EQ(gsWhere_Now(gsData_Folder), sData_Folder);
    ASSERT_EQ(gsData_Folder_Path, sData_Folder);
    // Session 5 on RED open, one athlete on the platform.
    giSession_Number = 5;
    gsSession_Platform = "RED";
    AthleteRecord a;
    a.iSession = 5;
    a.sPlatform = "RED";
    a.iStart_Number = 1;
    a.iLot = 1;
    a.sFamily_Name = "ALPHA";
    a.sGiven_Name = "Given";
    a.sDisplay_Name = "ALPHA Given";
    gCURRENT = {a};
    // The station's own boxes for the engine's.
    gServices.gShow_Error_Box = gShow_Station_Error_Box;
    gServices.gTLY_Show_Message = gShow_Station_Message;
    boxes.clear();

    // The disk fails: the working copy is not saved, its box says what to do.
    gSet_Held_Folder_Stat(mHeld_Stat);
    gbHeld_Folder_Fails = true;
    // Handed over at once, as on a share; it fails once the disk has answered.
    EXPECT_TRUE(gWrite_Current());
    ASSERT_TRUE(QTest::qWaitFor([] { return gbSaves_Pending(); }, 10000));
    gReport_Pending_Saves();
    // The master's close asks first (no is answered).
    EXPECT_FALSE(gbMay_Drop_Unsaved_Files(SavesDropped::Role_Stop, nullptr));
    // A read is refused.
    EXPECT_FALSE(gbData_Folder_Reachable());
    QCoreApplication::processEvents();

    // The folder removed meanwhile and a copy of it, lock and all, put back at its path: the disk
    // is back, the folder is taken again and the files are saved there.
    const std::string sCopy = sStick + "/copy";
    fs::copy(sData_Folder, sCopy, fs::copy_options::recursive);
    fs::remove_all(sData_Folder);
    fs::rename(sCopy, sData_Folder);
    gbHeld_Folder_Fails = false;
    // The look at its path takes it back, as it looks at a share that failed; the retry then saves
    // there.
    int iReached = 0;
    gData_Folder_Hooks.gData_Folder_Reached_Again = [&iReached] { ++iReached; };
    ASSERT_TRUE(QTest::qWaitFor([&iReached] { return iReached > 0; }, 20000));
    gData_Folder_Hooks.gData_Folder_Reached_Again = nullptr;
    gRetry_Pending_Saves();
    EXPECT_TRUE(QTest::qWaitFor([] { return !gbSaves_Pending() && gHanded_Over_Files().empty(); }, 10000));
    gReport_Pending_Saves();
    QCoreApplication::processEvents();
    // Once more with nothing waiting to be saved: a read takes it again, and a notice of its own
    // says so.
    fs::copy(sData_Folder, sCopy, fs::copy_options::recursive);
    fs::remove_all(sData_Folder);
    fs::rename(sCopy, sData_Folder);
    EXPECT_TRUE(gbData_Folder_Reachable());
    gReport_Pending_Saves();
    QCoreApplication::processEvents();

    const QString sRight = QString::fromUtf8(sData_Folder);
    // Each box, and how many times at least it names the folder.
    const std::map<QString, int> named = {{"TallyMaster: session files not saved", 2},
                                          {"TallyMaster: results not saved", 2},
                                          {kData_Folder_Not_Read_Title, 2},
                                          {"TallyMaster: session files saved", 2},
                                          {"TallyMaster: data folder reached again", 1}};
    std::map<QString, int> seen;
    for (const MsgBoxRequest& box : boxes) {
        const auto it = named.find(box.sTitle);
        if (it == named.end())
            continue;
        ++seen[box.sTitle];
        const std::string sText = box.sText.toStdString();
        // Every path in it is the folder's (or a file's in it), spelled as it is.
        EXPECT_EQ(box.sText.count(sRight), box.sText.count(QStringLiteral("Ax_TY"))) << sText;
        EXPECT_GE(box.sText.count(sRight), it->second) << sText;
        EXPECT_FALSE(box.sText.contains(QStringLiteral("CL\u00C3"))) << sText;
    }
    for (const auto& [sTitle, n] : named)
        EXPECT_EQ(seen[sTitle], 1) << sTitle.toStdString();
}

} // namespace
} // namespace ty
