// The note the stop's watchdog writes should the program be ended while files are not saved: it
// names the files at once, at every change, but reads the mount table for the folder's name only
// once the handler that changed them has returned, so that a decision's items are not held behind
// a mount table that changes all the time.
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <string>

#include "engine/engine_state.h"
#include "platform/descriptor_paths.h"
#include "platform/stop_requests.h"
#include "shell/program_stop.h"
#include "shell/shell_fixture.h"

namespace ty {
namespace {

Mount_Table_Read gpKernels_Read = nullptr;
int giTable_Reads = 0;

std::string msCounted_Read(int fdTable) {
    ++giTable_Reads;
    return gpKernels_Read(fdTable);
}

class UnsavedFilesNote : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        gpKernels_Read = gSet_Mount_Table_Read(msCounted_Read);
    }
    void TearDown() override {
        gKeep_Unsaved_Files_Note({});
        QCoreApplication::processEvents();
        gSet_Mount_Table_Read(gpKernels_Read);
        ShellTest::TearDown();
    }
};

TEST_F(UnsavedFilesNote, NamesTheFilesAtOnceAndTheFolderAfterTheHandler) {
    const std::string sCurrent = gsData_Folder + "/CURRENT_D.txt";
    const std::string sGroup = gsData_Folder + "/SESS05MAIN_D.txt";
    gKeep_Unsaved_Files_Note({sCurrent});
    QCoreApplication::processEvents();
    const std::string sNamed =
        "These session files were not saved in the data folder " + gsWhere_Now(gsData_Folder);

    // The mount table changed (a mount came or went): the next change of the files is noted
    // without reading it, in the words of the folder as last named.
    gSet_Mount_Table_Read(msCounted_Read);
    giTable_Reads = 0;
    gKeep_Unsaved_Files_Note({sCurrent, sGroup});
    EXPECT_EQ(giTable_Reads, 0) << "the mount table was read inside the handler";
    const std::string sNote = gsStop_Watchdog_Note().toStdString();
    EXPECT_EQ(sNote.rfind(sNamed, 0), 0u) << sNote;
    EXPECT_NE(sNote.find("\n    CURRENT_D.txt\n    SESS05MAIN_D.txt"), std::string::npos) << sNote;

    // Once the handler has returned, the folder is looked at again.
    QCoreApplication::processEvents();
    EXPECT_GE(giTable_Reads, 1) << "the folder's name was never looked at again";
    EXPECT_EQ(gsStop_Watchdog_Note().toStdString(), sNote);

    gKeep_Unsaved_Files_Note({});
    EXPECT_TRUE(gsStop_Watchdog_Note().isEmpty());
}

} // namespace
} // namespace ty
