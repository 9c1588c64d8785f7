// The program's start as a process of its own, for the one-program-per-folder test: the start of
// app/main.cpp, with every message box written to standard output as a line
// "BOX <title>|<text>" (line ends as " / ") instead of a box no one could answer. After the start
// it writes "STARTED" (the splash window is up, a role can be chosen) or "REFUSED" (the program
// ended at its start) and then runs until its standard input closes, when it ends the way the
// program ends. A line "SELECT" on its standard input brings the station selection up, as a
// role's stop does: "SELECTED" once a role can be chosen there; a refused data folder ends the
// program there, with the exit status its own exit gives.
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "app/program_wiring.h"
#include "data_folder/data_folder_lock.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "platform/share_wait.h"
#include "shell/frm_admin.h"
#include "shell/frm_splash.h"
#include "shell/program_entry.h"
#include "shell/program_exit.h"

namespace {

void mWrite_Line(std::string sLine) {
    for (std::size_t i = 0; (i = sLine.find('\n', i)) != std::string::npos;)
        sLine.replace(i, 1, " / ");
    std::printf("%s\n", sLine.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ty::gSet_MsgBox_Handler([](const ty::MsgBoxRequest& r) {
        mWrite_Line("BOX " + r.sTitle.toStdString() + "|" + r.sText.toStdString());
        return ty::MsgBoxAnswer::Ok;
    });
    ty::gWire_Program();
    if (!ty::gbWiring_Complete())
        return 2;
    ty::Main();
    if (ty::gbProgram_Ending()) {
        mWrite_Line("REFUSED");
        return ty::gbData_Folder_Refused() ? 1 : 0;
    }
    ty::frmSplash* splash = ty::LoadedWindow<ty::frmSplash>::gIf_Loaded();
    mWrite_Line(splash && splash->isVisible() ? "STARTED" : "NO SPLASH");
    QSocketNotifier input(0, QSocketNotifier::Read);
    QTimer selection_ready;
    selection_ready.setInterval(20);
    QObject::connect(&selection_ready, &QTimer::timeout, &app, [&selection_ready] {
        ty::frmAdmin& a = ty::gfrmAdmin();
        if (ty::gbProgram_Ending()) {
            selection_ready.stop();
        } else if (a.isEnabled() && a.cmdOK->isEnabled() && !ty::gbAct_Waits()) {
            // The selection's act turns the event loop while it waits for the data folder's answers:
            // it is ready only once the act has ended.
            selection_ready.stop();
            mWrite_Line("SELECTED");
        }
    });
    std::string sInput;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input, &sInput, &selection_ready] {
        char buf[256];
        const ssize_t lRead = ::read(0, buf, sizeof buf);
        if (lRead <= 0) {
            input.setEnabled(false);
            ty::gExit_Program();
            return;
        }
        sInput.append(buf, static_cast<std::size_t>(lRead));
        for (std::size_t iEnd; (iEnd = sInput.find('\n')) != std::string::npos; sInput.erase(0, iEnd + 1))
            if (sInput.compare(0, iEnd, "SELECT") == 0) {
                ty::gfrmAdmin().gActivate();
                selection_ready.start();
            }
    });
    return app.exec();
}
