/*
 * Fills the engine's service table with this program's message box, clock, beep, station reset and
 * timers, so that engine code reaches them through gServices without including Qt or shell
 * headers.
 */
#include "shell/engine_wiring.h"

#include <QApplication>
#include <ctime>

#include "engine/engine_services.h"
#include "platform/message_box.h"
#include "shell/frm_timers.h"
#include "shell/station_globals.h"

namespace ty {

// The lambdas capture nothing, so they stay valid after this returns.
void gWire_Engine_Services() {
    gServices.gShow_Error_Box = [](const std::string& sTitle, const std::string& sText) {
        // The engine's texts are 8-bit Windows-1252; Latin-1 is its printable subset here.
        gMsgBox(MsgBoxKind::Critical, QString::fromLatin1(sTitle), QString::fromLatin1(sText));
    };
    // Returns local time as a std::tm: years count from 1900 and months from 0, so January 2025 is
    // tm_year 125, tm_mon 0. localtime_r fills the caller's own struct, not a buffer shared
    // between threads.
    gServices.gNow = [] {
        std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        return local;
    };
    gServices.gBeep = [] { QApplication::beep(); };
    gServices.gInitialize_Station_Globals = [] { gInitialize_Station_Globals(); };
    gServices.gStart_Delay_Timer = [] { gStart_Delay_Timer(); };
    gServices.gStop_Board_Change_Delay = [] { gStop_Board_Change_Delay(); };
}

} // namespace ty
