#pragma once
// Whether a serial port can be opened right now: it is opened and closed again at once.

#include <QString>

namespace ty {

// The port is named by its system name ("/dev/ttyUSB0") or a name QSerialPort resolves.
bool gbSerial_Port_Opens(const QString& sPort_Name);

} // namespace ty
