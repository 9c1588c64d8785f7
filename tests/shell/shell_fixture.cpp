/*
 * Gives each test a station of its own by swapping the program's outside connections, such as the
 * data folder, screen size, clock, message boxes and quitting, for ones the test controls.
 * TearDown undoes this in a fixed order: windows go first, then the lock and hooks, then queued
 * events, and the handlers last.
 */
#include "shell/shell_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <fstream>
#include <sstream>

#include "data_folder/data_folder_hooks.h"
#include "data_folder/data_folder_lock.h"
#include "shell/frm_admin.h"
#include "shell/station_globals.h"
#include "shell/station_globals_reset.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"
#include "support/screenshots.h"

namespace ty::test {

void ShellTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    // A null result means that TYFOLDER was not set; TearDown uses this to unset it again and not
    // leave it empty.
    previous_tyfolder = qgetenv("TYFOLDER");
    qputenv("TYFOLDER", dir.path().toLocal8Bit());
    gSet_Screen_Size_Pixels(QSize(1680, 1050));
    gServices.gInitialize_Station_Globals = [] { gInitialize_Station_Globals(); };
    gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
        boxes.push_back(r);
        return MsgBoxAnswer::Ok;
    });
    gSet_Quit_Handler([this] { ++iQuit_Count; });
    // Reads lNow at each call, so a test moves the clock by changing that field.
    gSet_Tick_Source([this] { return lNow; });
    gShell_Hooks = ShellHooks{};
    gData_Folder_Hooks = DataFolderHooks{};
}

void ShellTest::TearDown() {
    // Done while hooks and handlers are still in place, so whatever unloading sets off is still
    // caught.
    gUnload_All();
    // The temporary folder goes next, with the lock a start may have put in it.
    gRelease_Data_Folder();
    gShell_Hooks = ShellHooks{};
    gData_Folder_Hooks = DataFolderHooks{};
    // What the test left queued (a late answer's look, a folder's "reached again") runs now, with
    // its boxes still recorded and no hook of the test's: never inside the next test.
    QCoreApplication::sendPostedEvents();
    gClear_Task_Slots();
    gTask_Window_Placements = {};
    gfrmTallyMaster = nullptr;
    gfrmTimeKeeper = nullptr;
    gSet_Tick_Source({});
    gSet_Quit_Handler({});
    gSet_MsgBox_Handler({});
    gSet_Screen_Size_Pixels(QSize());
    if (previous_tyfolder.isNull())
        qunsetenv("TYFOLDER");
    else
        qputenv("TYFOLDER", previous_tyfolder);
}

void ShellTest::gProcess_Deletes() {
    // Without a running event loop, objects given to deleteLater stay alive until their
    // DeferredDelete events are sent like this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

frmAdmin& ShellTest::gActivate_Selection() {
    frmAdmin& a = gfrmAdmin();
    a.gActivate();
    gProcess_Deletes();
    a.tmrActivation_Timer();
    return a;
}

void ShellTest::gUnload_All() {
    // Tells the windows, while they unload, that the whole program is closing.
    gbUnloading_All_Forms = true;
    for (QWidget* w : gLoaded_Windows())
        gUnload_Window(w);
    gbUnloading_All_Forms = false;
    gProcess_Deletes();
}

std::string ShellTest::gsRead_File(const std::string& sPath) const {
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(sPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void ShellTest::gWrite_File(const std::string& sPath, const std::string& sText) const {
    std::ofstream out(sPath, std::ios::binary);
    out << sText;
}

void ShellTest::gSave_Picture(QWidget* window, const char* sName) {
    gSave_Screenshot(*window, sName);
}

} // namespace ty::test
