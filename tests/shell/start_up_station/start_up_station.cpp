// The program's start as a process of its own, for the one-program-per-folder test: the start of
// app/main.cpp, with every message box written to standard output as a line
// "BOX <title>|<text>" (line ends as " / ") instead of a box no one could answer. After the start
// it writes "STARTED" (the splash window is up, a role can be chosen) or "REFUSED" (the program
// ended at its start) and then runs until its standard input closes, when it ends the way the
// program ends.
#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "app/program_wiring.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "shell/data_folder_lock.h"
#include "shell/frm_splash.h"
#include "shell/program_entry.h"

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
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buf[256];
        if (::read(0, buf, sizeof buf) <= 0) {
            input.setEnabled(false);
            ty::gExit_Program();
        }
    });
    return app.exec();
}
