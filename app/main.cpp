#include <QApplication>

#include "app/program_wiring.h"
#include "data_folder/data_folder_lock.h"
#include "platform/program_windows.h"
#include "platform/standard_descriptors.h"
#include "platform/standard_error.h"
#include "platform/stop_requests.h"
#include "shell/program_entry.h"

int main(int argc, char** argv) {
    ty::gOpen_Closed_Standard_Descriptors();
    // Before the application starts threads, which take the signals' mask from this one: only the
    // thread of their own takes the stop signals.
    ty::gBlock_Stop_Signals();
    ty::gUse_Stderr_Writer();
    QApplication app(argc, argv);
    // The program ends only through its own exit routine, not when a window closes.
    app.setQuitOnLastWindowClosed(false);
    ty::gWire_Program();
    if (!ty::gbWiring_Complete())
        return 1;
    ty::Main();
    // Ended before its event loop ran: the status gExit_Program gives the loop, 1 for a refused
    // data folder as at a later station selection.
    if (ty::gbProgram_Ending())
        return ty::gbData_Folder_Refused() ? 1 : 0;
    return app.exec();
}
