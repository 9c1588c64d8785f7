/*
 * Lists serial ports as plain strings, taken from an installed provider or, without one, from Qt.
 * The provider is a single shared function that replaces the system's list entirely, and its
 * entries are passed on unchanged.
 */
#include "platform/serial_port_list.h"

#include <QSerialPortInfo>
#include <cstdio>

namespace ty {

namespace {

SerialPortListProvider& mProvider() {
    static SerialPortListProvider provider;
    return provider;
}

std::string mText(const QString& s) {
    return s.toLocal8Bit().toStdString();
}

} // namespace

std::string gsUSB_ID_Text(unsigned iID) {
    // The mask leaves at most four digits, which fit the buffer with their terminator: 0x403 gives
    // "0403", and so does 0x10403.
    char s[8];
    std::snprintf(s, sizeof s, "%04X", iID & 0xFFFFu);
    return s;
}

std::vector<SerialPortEntry> gSerial_Port_List() {
    if (mProvider())
        return mProvider()();
    std::vector<SerialPortEntry> list;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry e;
        e.sSystem_Location = mText(info.systemLocation());
        e.sDescription = mText(info.description());
        e.sManufacturer = mText(info.manufacturer());
        // Without this test a port with no USB id would show "0000" instead of an empty text.
        if (info.hasVendorIdentifier())
            e.sVendor_ID = gsUSB_ID_Text(info.vendorIdentifier());
        if (info.hasProductIdentifier())
            e.sProduct_ID = gsUSB_ID_Text(info.productIdentifier());
        e.sSerial_Number = mText(info.serialNumber());
        list.push_back(std::move(e));
    }
    return list;
}

SerialPortListProvider gSet_Serial_Port_List_Provider(SerialPortListProvider provider) {
    SerialPortListProvider previous = std::move(mProvider());
    mProvider() = std::move(provider);
    return previous;
}

} // namespace ty
