// Finding the boards: the scan of the system's serial ports at load, the arrivals and
// removals the system reports, and the two-second pass that opens one queued board at a time
// and looks for boards that have gone.

#include <QPointer>

#include "devices/com_ports.h"
#include "devices/device_protocol.h"
#include "devices/frm_arduino_usb.h"
#include "engine/error_report.h"
#include "platform/message_box.h"
#include "platform/serial_port_list.h"
#include "shell/error_trap.h"

namespace ty {

namespace {

// Latin-1 maps each byte to one character and back, so a key read from the list or a label with
// toLatin1 still equals the one msDevice_Key builds.
QString msText(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// A board is known by its USB serial number; one without a serial number by its port.
std::string msDevice_Key(const SerialPortEntry& e) {
    return e.sSerial_Number.empty() ? e.sSystem_Location : e.sSerial_Number;
}

bool mbUSB(const SerialPortEntry& e) {
    return !e.sVendor_ID.empty();
}

} // namespace

// Enabling the running timer leaves its rhythm alone.
void frmArduinoUSB::mEnable_Com_Check() {
    if (!tmrCom_Check->isActive())
        tmrCom_Check->start();
}

void frmArduinoUSB::gAdd_New_USB_Device(const std::string& sVID, const std::string& sPid,
                                        const std::string& sSerialNumber) {
    gTrap("frmArduinoUSB gAdd_New_USB_Device", [&] {
        // The list widget, lstPID and lstVID are parallel: the same index in each describes one
        // board. Add to all three together, and take out through mQueue_Pop.
        lstNewDeviceQueue->addItem(msText(sSerialNumber));
        lstPID.push_back(sPid);
        lstVID.push_back(sVID);
        mEnable_Com_Check();
    });
}

void frmArduinoUSB::gPurge_USB_Device() {
    gTrap("frmArduinoUSB gPurge_USB_Device", [&] {
        // The notice is counted without noting which board left; the timer pass finds that out by
        // comparing known boards with the port list. The cap keeps the int16_t counter from
        // overflowing.
        if (miRemovals_Pending < INT16_MAX)
            ++miRemovals_Pending;
        mEnable_Com_Check();
    });
}

void frmArduinoUSB::gDevice_Notification(const DeviceNotification& n) {
    gTrap("Oxi_Miscellaneous: gMyWindowProc", [&] {
        if (n.kind == DeviceNotification::Kind::Arrival) {
            // An arrival needs a serial number here, since that text becomes the key for finding
            // the board's port. The return leaves only the lambda.
            if (!gbArduino_Device(n.sVendor_ID, n.sProduct_ID) || n.sSerial_Number.empty())
                return;
            gAdd_New_USB_Device(n.sVendor_ID, n.sProduct_ID, n.sSerial_Number);
        } else if (n.kind == DeviceNotification::Kind::Removal) {
            gPurge_USB_Device();
        }
    });
}

// Queues under msDevice_Key, the key that miComPortNumber and mbDevice_Exists also compute, so a
// board without a serial number can still be found again by its port's location.
void frmArduinoUSB::mFind_Connected_Arduino_Devices() {
    gTrap("frmArduinoUSB mFind_Connected_Arduino_Devices", [&] {
        for (const SerialPortEntry& e : gSerial_Port_List())
            if (mbUSB(e) && gbArduino_Device(e.sVendor_ID, e.sProduct_ID))
                gAdd_New_USB_Device(e.sVendor_ID, e.sProduct_ID, msDevice_Key(e));
    });
}

// Gives 0 when no port matches or the match has no positive number. The loop does not stop at a
// match, so of several matching ports the last with a positive number wins.
int16_t frmArduinoUSB::miComPortNumber(const std::string& sSerialNumber) {
    int16_t iCom_Port = 0;
    gTrap("frmArduinoUSB miComPortNumber", [&] {
        for (const SerialPortEntry& e : gSerial_Port_List())
            if (mbUSB(e) && msDevice_Key(e) == sSerialNumber) {
                const int16_t n = giCom_Port_Number(e.sSystem_Location);
                if (n > 0)
                    iCom_Port = n;
            }
    });
    return iCom_Port;
}

bool frmArduinoUSB::mbDevice_Exists(const std::string& sSerialNumber) {
    bool bExists = false;
    gTrap("frmArduinoUSB mbDevice_Exists", [&] {
        for (const SerialPortEntry& e : gSerial_Port_List())
            if (mbUSB(e) && msDevice_Key(e) == sSerialNumber) {
                bExists = true;
                return;
            }
    });
    return bExists;
}

void frmArduinoUSB::mQueue_Pop(size_t i) {
    // takeItem hands the item's ownership to the caller, so it must be deleted here. The item's
    // text is gone afterwards; callers copy it first.
    delete lstNewDeviceQueue->takeItem(int(i));
    if (i < lstVID.size())
        lstVID.erase(lstVID.begin() + std::ptrdiff_t(i));
    if (i < lstPID.size())
        lstPID.erase(lstPID.begin() + std::ptrdiff_t(i));
}

// One pass opens at most the front board of the queue, then settles pending removals, first in the
// queue and then in the table. The timer goes on only while either kind of work is left.
void frmArduinoUSB::tmrCom_Check_Timer() {
    // Turns null if the form is destroyed during one of the calls below, which is why self is
    // tested between steps before members are used again.
    QPointer<frmArduinoUSB> self(this);
    const bool bDone = gTrap("frmArduinoUSB tmrCom_Check_Timer", [&] {
        // A tick that arrives while an earlier pass is still inside one of its calls must not work
        // on the same queue entry, so it does nothing here.
        if (mbCom_Check_Busy)
            return;
        mbCom_Check_Busy = true;
        if (lstNewDeviceQueue->count() > 0) {
            const std::string s = lstNewDeviceQueue->item(0)->text().toLatin1().toStdString();
            const std::string v = lstVID.empty() ? std::string() : lstVID.front();
            const std::string p = lstPID.empty() ? std::string() : lstPID.front();
            // A result of 0 means the board has no usable port now; it is then not configured, but
            // still leaves the queue below.
            const int16_t c = miComPortNumber(s);
            if (self && c > 0) {
                const int16_t r = miFind_Table_Row(s);
                // The row is filled in only after its port was configured, and the identity
                // request comes last. The board's model is learned later, from its "[IDN]" answer.
                if (self && mbConfigure_Com_Port(c, r) && self) {
                    lblVID[size_t(r)]->setText(msText(v));
                    lblPID[size_t(r)]->setText(msText(p));
                    lblArduinoSerial[size_t(r)]->setText(msText(s));
                    lblCom[size_t(r)]->setText(QString::number(c));
                    lblCom[size_t(r)]->setToolTip(QString::fromLocal8Bit(gsCom_Port_Name(c)));
                    mRequest_Device_ID(r);
                }
            }
            if (!self)
                return;
            // The front entry goes whether or not its port opened, so a board that fails does not
            // hold up those behind it. The count is read again because the calls above may have
            // changed the queue.
            if (lstNewDeviceQueue->count() > 0)
                mQueue_Pop(0);
        }
        if (miRemovals_Pending > 0) {
            // Gone devices at the front of the queue leave it; the walk stops at one still there.
            size_t i = 0;
            // With two removals pending and a queue of A (gone) and B (present), A is popped, the
            // count falls to 1 and the walk stops at B; the table walk below then looks for the
            // other. Popping moves the next entry to index i, so i advances only past blank
            // entries.
            while (self && i < size_t(lstNewDeviceQueue->count())) {
                const std::string s = lstNewDeviceQueue->item(int(i))->text().toLatin1().toStdString();
                if (s.empty()) {
                    ++i;
                    continue;
                }
                if (mbDevice_Exists(s))
                    break;
                if (!self)
                    return;
                mQueue_Pop(i);
                --miRemovals_Pending;
            }
            // Unlike the queue walk, this one passes over boards that are still present and looks
            // at the remaining rows too.
            for (int16_t r = 0; self && r < giRow_Count(); ++r) {
                const std::string s = lblArduinoSerial[size_t(r)]->text().toLatin1().toStdString();
                if (s.empty() || mbDevice_Exists(s) || !self)
                    continue;
                mRemove_Device_from_Service(r);
                --miRemovals_Pending;
            }
        }
        if (self)
            mbCom_Check_Busy = false;
    });
    if (!self)
        return;
    // A failed pass gives the guard back, so that the next tick can work.
    if (!bDone) {
        mbCom_Check_Busy = false;
        return;
    }
    // A removal count still above zero keeps the timer running, so a board that the port list
    // still showed on this pass is looked for again on the next.
    if (lstNewDeviceQueue->count() > 0 || miRemovals_Pending > 0)
        mEnable_Com_Check();
    else
        tmrCom_Check->stop();
}

void frmArduinoUSB::gSetup_USB_Event_Handler() {
    gTrap("Oxi_Miscellaneous: gSetup_USB_Event_Handler", [&] {
        // The notifier is made and given its callback on the first call; later calls only start it
        // again.
        if (!mNotifier) {
            mNotifier = new DeviceNotifier(this);
            mNotifier->mOn_Notification = [this](const DeviceNotification& n) { gDevice_Notification(n); };
        }
        int iError = 0;
        if (!mNotifier->gbStart(iError))
            gMsgBox(MsgBoxKind::Information, QString(),
                    QString("RegisterDeviceNotification failed: ") + QString::number(iError));
    });
}

void frmArduinoUSB::gShutdown_USB_Event_Handler() {
    gTrap("Oxi_Miscellaneous: gShutdown_USB_Event_Handler", [&] {
        // Only stopped, not deleted, so gSetup_USB_Event_Handler can start the same object again.
        if (mNotifier)
            mNotifier->gStop();
    });
}

} // namespace ty
