// Putting boards into service: the first board of each model to identify itself serves this
// station's role (the time keeper console the Time Keeper window, the jury box the Jury
// window on the Jury station, the referee junction box the master, directly or by the
// master's grant to a client), and leaves service when it goes away or the role stops.

#include "devices/device_flags.h"
#include "devices/device_protocol.h"
#include "devices/frm_arduino_usb.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "network/client_requests.h"
#include "officials_consoles/frm_jury.h"
#include "officials_consoles/jury_access.h"
#include "officials_consoles/jury_box.h"
#include "shell/error_trap.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/officials_roles.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"

namespace ty {

// bHide true takes the message away and false shows it. Without a window in slot 0 nothing
// happens.
void frmArduinoUSB::mShow_Main_Banner(int16_t iMsgNumber, bool bHide) {
    if (TaskWindow* w = gTask_Windows[0])
        w->gMsg_Update_Display(iMsgNumber, std::string(), bHide);
}

void frmArduinoUSB::mShow_Jury_Box_Status() {
    if (frmJury* jury = gJury_Form())
        jury->gSet_JuryBox_Status();
}

// Compares the row's model text with that of the other rows, in service or not. If row 0 already
// shows a jury box, a second one in row 1 gets false and its chkPrimary stays as it was. A bad row
// number is trapped and also gives false.
bool frmArduinoUSB::mbPrimary_Device(int16_t iRow) {
    bool bPrimary = false;
    gTrap("frmArduinoUSB mbPrimary_Device", [&] {
        if (iRow < 0 || iRow >= giRow_Count())
            throw EngineError{9, "Subscript out of range"};
        const QString sModel = lblModel[size_t(iRow)]->text();
        for (int16_t r = 0; r < giRow_Count(); ++r)
            if (r != iRow && lblModel[size_t(r)]->text() == sModel)
                return;
        chkPrimary[size_t(iRow)] = 1;
        bPrimary = true;
    });
    return bPrimary;
}

// Expects the row's model label to be filled and mbPrimary_Device to have marked the row; an
// unmarked row is left alone. The model then decides which role's flag, port and row are set.
void frmArduinoUSB::mPlace_Device_into_Service(int16_t iRow) {
    gTrap("frmArduinoUSB mPlace_Device_into_Service", [&] {
        if (iRow < 0 || iRow >= giRow_Count())
            throw EngineError{9, "Subscript out of range"};
        if (chkPrimary[size_t(iRow)] != 1)
            return;
        const std::string sModel = lblModel[size_t(iRow)]->text().toLatin1().toStdString();
        const int16_t iCom_Port = miRow_Com_Port(iRow);
        if (sModel == kModel_TK_Console) {
            gbTKconsole_In_Service = true;
            giTKconsole_Com_Port = iCom_Port;
            miTKconsole_Row = iRow;
            if (giMy_Task == 0) {
                // On task 0 a console that arrives while the control is 0 starts the time keeper
                // itself; any other value is left as it is.
                if (giTimeKeeper_Control == 0) {
                    giTimeKeeper_Control = 2;
                    gStart_TimeKeeper();
                    gbTMK_Panel_Shown = true;
                    gCall(gNet_Hooks.gTLY_Update_Host_Table_Display);
                }
                if (!gbTMK_Window_Detached && gfrmTallyMaster)
                    gfrmTallyMaster->gAdjust_Display_Size_Parameters();
            }
            if (gfrmTimeKeeper) {
                // Must follow the setting of miTKconsole_Row, because gSend_to_TKconsole addresses
                // the board through that row and sends nothing while it is -1.
                gSend_to_TKconsole("[ENA]");
                gCall(gServices.gTMK_Adjust_Buttons);
            }
        } else if (sModel == kModel_Jury_Box) {
            // On any other task the box keeps its row and primary mark but is not put into service
            // or sent "[ENA]".
            if (giMy_Task != 3)
                return;
            gbJuryBox_In_Service = true;
            giJuryBox_Com_Port = iCom_Port;
            miJuryBox_Row = iRow;
            gSend_to_JuryBox("[ENA]");
            mShow_Jury_Box_Status();
        } else if (sModel == kModel_Referee_Junction_Box) {
            if (giMy_Task == 0) {
                // A box that identifies itself again on the port already in service, say port 5
                // with giRJB_Com_Port 5, has to be enabled anew. Clearing the flag lets it pass
                // the next test, unless a network box is enabled.
                if (iCom_Port == giRJB_Com_Port)
                    gbRJB_Enabled = false;
                if (!gbRJB_Enabled && !gbRJB_Network_Enabled) {
                    miRJB_Waiting_Row = iRow;
                    gEnable_RefereeJunctionBox();
                }
            } else if (!gbRJB_Enabled) {
                // A client only asks here. The row is parked as waiting and goes into service when
                // gEnable_RefereeJunctionBox runs.
                miRJB_Waiting_Row = iRow;
                gCLIENT_Transmit_RJB_Request(true);
            }
        }
    });
}

// Undoes what mPlace_Device_into_Service set, but only if this row is the one serving the role.
// Setting the role's row back to -1 makes mSend drop later messages for it.
void frmArduinoUSB::mRemove_Device_from_Service(int16_t iRow) {
    gTrap("frmArduinoUSB mRemove_Device_from_Service", [&] {
        if (iRow < 0 || iRow >= giRow_Count())
            throw EngineError{9, "Subscript out of range"};
        if (chkPrimary[size_t(iRow)] == 1) {
            if (iRow == miTKconsole_Row) {
                gbTKconsole_In_Service = false;
                giTKconsole_Com_Port = 0;
                miTKconsole_Row = -1;
                if (giMy_Task == 0 && gfrmTallyMaster)
                    gfrmTallyMaster->gAdjust_Display_Size_Parameters();
                if (gfrmTimeKeeper)
                    gCall(gServices.gTMK_Adjust_Buttons);
            } else if (iRow == miJuryBox_Row) {
                gbJuryBox_In_Service = false;
                giJuryBox_Com_Port = 0;
                miJuryBox_Row = -1;
                mShow_Jury_Box_Status();
            } else if (iRow == miRJB_Row) {
                gbRJB_Enabled = false;
                giRJB_Com_Port = 0;
                miRJB_Row = -1;
                // A client gives its grant back to the master; the master holds the box directly
                // and has nobody to tell.
                if (giMy_Task != 0)
                    gCLIENT_Transmit_RJB_Request(false);
                // Message 3 is hidden and message 4 shown, the reverse of what
                // gEnable_RefereeJunctionBox does.
                mShow_Main_Banner(3, true);
                mShow_Main_Banner(4, false);
            }
        }
        // A box that goes while it waits for the grant no longer waits: a late grant is
        // then answered "[RBL]" instead of enabling an empty row.
        if (iRow == miRJB_Waiting_Row)
            miRJB_Waiting_Row = -1;
        // Reached for every valid row, primary or not, and kept last because the steps above still
        // read the row's chkPrimary mark.
        mRemove_USB_Row(iRow);
    });
}

// Moves the waiting box into service: at once on the master, after the grant on a client. With no
// box waiting it sends the request with false instead and changes nothing.
void frmArduinoUSB::gEnable_RefereeJunctionBox() {
    gTrap("frmArduinoUSB gEnable_RefereeJunctionBox", [&] {
        if (miRJB_Waiting_Row == -1) {
            gCLIENT_Transmit_RJB_Request(false);
            return;
        }
        // The row has to move from waiting to serving before "[ENA]" is sent, since the send goes
        // to miRJB_Row.
        miRJB_Row = miRJB_Waiting_Row;
        miRJB_Waiting_Row = -1;
        gbRJB_Enabled = true;
        giRJB_Com_Port = miRow_Com_Port(miRJB_Row);
        gSend_to_RefereeJunctionBox("[ENA]");
        mShow_Main_Banner(3, false);
        mShow_Main_Banner(4, true);
    });
}

void frmArduinoUSB::gDisable_RefereeJunctionBox() {
    gTrap("frmArduinoUSB gDisable_RefereeJunctionBox", [&] {
        // The master has taken the box's service away: the box leaves service here too, so
        // that it stops sending decisions nobody takes and the station shows it lost.
        if (gbRJB_Enabled && miRJB_Row != -1) {
            // Sent before miRJB_Row is cleared; afterwards mSend would find -1 and the box would
            // never hear that it was disabled.
            gSend_to_RefereeJunctionBox("[DIS]");
            gbRJB_Enabled = false;
            giRJB_Com_Port = 0;
            miRJB_Row = -1;
            mShow_Main_Banner(3, true);
            mShow_Main_Banner(4, false);
            return;
        }
        if (miRJB_Waiting_Row == -1) {
            gCLIENT_Transmit_RJB_Request(false);
            return;
        }
        miRJB_Waiting_Row = -1;
        gbRJB_Enabled = false;
        gSend_to_RefereeJunctionBox("[DIS]");
    });
}

} // namespace ty
