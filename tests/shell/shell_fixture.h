#pragma once
// A station under test: a data folder of its own (through TYFOLDER), the reference screen,
// a clock the test advances, message boxes and the end of the program caught instead of
// shown or done, and every window of the program gone again after the test.

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/engine_services.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/tick_count.h"
#include "shell/shell_hooks.h"
#include "support/recording_services.h"

namespace ty {
class frmAdmin;
}

namespace ty::test {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Destroys the windows the program has unloaded (what the event loop does next).
    static void gProcess_Deletes();
    // Brings the station selection up as the program does and lets its activation run.
    static frmAdmin& gActivate_Selection();
    // Unloads every window of the program and destroys it.
    static void gUnload_All();
    std::string gsFolder() const { return dir.path().toStdString(); }
    std::string gsRead_File(const std::string& sPath) const;
    void gWrite_File(const std::string& sPath, const std::string& sText) const;
    // A picture of the window, when TY_SCREENSHOTS asks for one.
    static void gSave_Picture(QWidget* window, const char* sName);

    QTemporaryDir dir;
    RecordingServices fake;
    std::vector<MsgBoxRequest> boxes;
    int iQuit_Count = 0;
    uint64_t lNow = 5000000;
    QByteArray previous_tyfolder;
};

} // namespace ty::test
