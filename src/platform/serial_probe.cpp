/*
 * Tries a port by opening it for both reading and writing; a blank name fails before any port is
 * tried.
 */
#include "platform/serial_probe.h"

#include <QSerialPort>

namespace ty {

bool gbSerial_Port_Opens(const QString& sPort_Name) {
    if (sPort_Name.trimmed().isEmpty())
        return false;
    QSerialPort port;
    port.setPortName(sPort_Name);
    if (!port.open(QIODevice::ReadWrite))
        return false;
    port.close();
    return true;
}

} // namespace ty
