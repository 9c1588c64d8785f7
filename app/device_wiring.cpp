/*
 * Gives the shell, the menus, the consoles and the network their way to the USB device window and
 * to the serial window. One function that shows the devices serves five hook tables. Data for a
 * board goes through the USB device window, which is looked up at each send, so data sent while it
 * is not loaded is dropped without an answer. The referee junction box's grant differs, for there
 * the master is told.
 */
#include "app/wiring.h"

#include "attempt_boards/board_hooks.h"
#include "console/frm_tally_master_menu.h"
#include "devices/frm_arduino_usb.h"
#include "devices/frm_serial.h"
#include "displays/display_hooks.h"
#include "network/client_hooks.h"
#include "network/client_requests.h"
#include "officials_consoles/jury_hooks.h"
#include "shell/network_hooks.h"
#include "shell/shell_hooks.h"
#include "shell/tally_master_state.h"
#include "shell/time_keeper_hooks.h"

namespace ty {

void gWire_Devices() {
    gShell_Hooks.gLoad_USB_Device_Window = [] { gLoad_USB_Device_Window(); };
    gShell_Hooks.gUnload_USB_Device_Window = [] { gUnload_USB_Device_Window(); };

    gTLY_Menu_Hooks.gShow_USB_Devices = [] { gShow_USB_Devices(); };
    gTMK_Hooks.gShow_USB_Devices = [] { gShow_USB_Devices(); };
    gJUR_Hooks.gShow_USB_Devices = [] { gShow_USB_Devices(); };
    gBoard_Hooks.gShow_USB_Devices = [] { gShow_USB_Devices(); };
    gDisplay_Hooks.gShow_USB_Devices = [] { gShow_USB_Devices(); };

    // The window is looked up at each send and not captured here, because it can be loaded and
    // unloaded again after the wiring has run.
    gTMK_Hooks.gSend_to_TKconsole = [](const std::string& sData) {
        if (frmArduinoUSB* w = gfrmArduinoUSB_If_Loaded())
            w->gSend_to_TKconsole(sData);
    };
    gJUR_Hooks.gSend_to_JuryBox = [](const std::string& sData) {
        if (frmArduinoUSB* w = gfrmArduinoUSB_If_Loaded())
            w->gSend_to_JuryBox(sData);
    };
    gNet_Hooks.gSend_to_RefereeJunctionBox = [](const std::string& sData) {
        if (frmArduinoUSB* w = gfrmArduinoUSB_If_Loaded())
            w->gSend_to_RefereeJunctionBox(sData);
    };
    // Without the table no box can be waiting: the grant is declined.
    gClient_Hooks.gEnable_RefereeJunctionBox = [] {
        if (frmArduinoUSB* w = gfrmArduinoUSB_If_Loaded())
            w->gEnable_RefereeJunctionBox();
        else
            gCLIENT_Transmit_RJB_Request(false);
    };
    // Unlike the grant above, a withdrawal sends no refusal when the window is not loaded: there
    // is nothing to disable, and the call just ends.
    gClient_Hooks.gDisable_RefereeJunctionBox = [] {
        if (frmArduinoUSB* w = gfrmArduinoUSB_If_Loaded())
            w->gDisable_RefereeJunctionBox();
    };

    gTLY_Hooks.gActivate_Serial = [] { gfrmSerial().gActivate(); };
}

} // namespace ty
