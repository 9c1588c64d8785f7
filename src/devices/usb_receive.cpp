// The device table's side of the board protocol: reading a row's port, cutting its text into
// messages and handing each to whoever serves that board; writing to the boards in service.

#include <QPointer>

#include "devices/device_flags.h"
#include "devices/device_protocol.h"
#include "devices/frm_arduino_usb.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "network/client_requests.h"
#include "network/rjb_relay.h"
#include "officials_consoles/frm_jury.h"
#include "officials_consoles/frm_time_keeper.h"
#include "officials_consoles/jury_access.h"
#include "officials_consoles/time_keeper_access.h"
#include "platform/event_handlers.h"
#include "platform/held_for_act.h"
#include "shell/error_trap.h"
#include "shell/network_globals.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

QString msText(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

void frmArduinoUSB::comUSB_OnComm(int16_t iIndex) {
    gTrap("frmArduinoUSB comUSB_OnComm", [&] {
        if (iIndex < 0 || iIndex >= giRow_Count())
            return;
        const QByteArray received = comUSB[size_t(iIndex)]->readAll();
        gAppend_Device_Text(lblComData[size_t(iIndex)], received.toStdString());
    });
    mProcess_Com_Data(iIndex);
}

void frmArduinoUSB::mProcess_Com_Data(int16_t iRow) {
    // Whatever box the boards' messages raise, its report here included, gives way to the
    // competition's own messages.
    OutsideItemScope item_scope;
    QPointer<frmArduinoUSB> self(this);
    gTrap("frmArduinoUSB mProcess_Com_Data", [&] {
        std::string sItem;
        // A handler may wait in a message box, and the table may be gone when it returns.
        while (self && iRow >= 0 && iRow < giRow_Count() &&
               gbNext_Device_Item(lblComData[size_t(iRow)], sItem)) {
            DeviceMessage m;
            if (!gbSplit_Device_Item(sItem, m))
                continue;
            if (m.sTag == "[ACT]") {
                mRequest_Device_ID(iRow);
            } else if (m.sTag == "[IDN]") {
                const DeviceIdentity id = gRead_Device_Identity(m.sPayload);
                lblModel[size_t(iRow)]->setText(msText(id.sModel));
                lblHWrev[size_t(iRow)]->setText(msText(gsHW_Revision_Text(id)));
                lblSerial[size_t(iRow)]->setText(msText(gsSerial_Text(id)));
                lblFirmWare[size_t(iRow)]->setText(msText(gsFirmware_Text(id)));
                if (mbPrimary_Device(iRow))
                    mPlace_Device_into_Service(iRow);
            } else {
                mRoute_Board_Message(iRow, m);
            }
        }
    });
}

// Every other message goes to whoever serves the row's board in service; a board not in
// service has its messages dropped.
void frmArduinoUSB::mRoute_Board_Message(int16_t iRow, DeviceMessage& m) {
    if (frmTimeKeeper* tk = gTime_Keeper_Form(); tk && iRow == miTKconsole_Row) {
        // On the master, the clock's console and the Jury's box act on the session as a station's
        // request does: while an operator's act is under way they wait for its end.
        if (giMy_Task == 0 && gbHold_for_Act([tk = QPointer<frmTimeKeeper>(tk), m]() mutable {
                gTrap("frmArduinoUSB: mRoute_Board_Message", [&] {
                    if (tk)
                        tk->gProcess_Data_from_TKconsole(m.sTag, m.sPayload);
                });
            }))
            return;
        tk->gProcess_Data_from_TKconsole(m.sTag, m.sPayload);
    } else if (frmJury* jury = gJury_Form(); jury && iRow == miJuryBox_Row) {
        if (giMy_Task == 0 && gbHold_for_Act([jury = QPointer<frmJury>(jury), m]() mutable {
                gTrap("frmArduinoUSB: mRoute_Board_Message", [&] {
                    if (jury)
                        jury->gProcess_Data_from_JuryBox(m.sTag, m.sPayload);
                });
            }))
            return;
        jury->gProcess_Data_from_JuryBox(m.sTag, m.sPayload);
    } else if (iRow == miRJB_Row) {
        if (giMy_Task == 0)
            gTLY_Process_data_item_from_REF(m.sTag, m.sPayload);
        else if (gbTLY_Connected)
            gCLIENT_Transmit_to_TLY(m.sTag + m.sPayload);
    }
}

void frmArduinoUSB::mWrite(int16_t iRow, const std::string& sBytes) {
    if (!mbPort_Open(iRow))
        throw EngineError{8012, "The device is not open"};
    QSerialPort* port = comUSB[size_t(iRow)];
    const qint64 n = port->write(sBytes.data(), static_cast<qint64>(sBytes.size()));
    if (n != static_cast<qint64>(sBytes.size())) {
        const std::string sWhy = port->errorString().toLocal8Bit().toStdString();
        port->clearError();
        throw EngineError{8018, sWhy};
    }
    port->flush();
}

void frmArduinoUSB::mSend(const char* sWhere, int16_t iRow, const std::string& sData) {
    gTrap(sWhere, [&] {
        if (iRow == -1 || !mbPort_Open(iRow))
            return;
        mWrite(iRow, gsDevice_Frame(sData));
    });
}

void frmArduinoUSB::gSend_to_TKconsole(const std::string& sData) {
    mSend("frmArduinoUSB gSend_to_TKconsole", miTKconsole_Row, sData);
}

void frmArduinoUSB::gSend_to_JuryBox(const std::string& sData) {
    mSend("frmArduinoUSB gSend_to_JuryBox", miJuryBox_Row, sData);
}

void frmArduinoUSB::gSend_to_RefereeJunctionBox(const std::string& sData) {
    mSend("frmArduinoUSB gSend_to_RefereeJunctionBox", miRJB_Row, sData);
}

void frmArduinoUSB::mRequest_Device_ID(int16_t iRow) {
    gTrap("frmArduinoUSB mRequest_Device_ID", [&] { mWrite(iRow, gsDevice_Line_Frame("[GET]")); });
}

} // namespace ty
