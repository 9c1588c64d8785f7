#pragma once
// The serial ports the system offers, with what it knows of the USB device behind each. Tests
// fill the list themselves.

#include <functional>
#include <string>
#include <vector>

namespace ty {

struct SerialPortEntry {
    std::string sSystem_Location; // "/dev/ttyUSB0"
    std::string sDescription;
    std::string sManufacturer;
    std::string sVendor_ID;  // four upper-case hexadecimal digits; empty when not a USB device
    std::string sProduct_ID; // likewise
    std::string sSerial_Number;
};

// The ports as the system lists them now (or as the installed provider gives them).
std::vector<SerialPortEntry> gSerial_Port_List();

using SerialPortListProvider = std::function<std::vector<SerialPortEntry>()>;
// Replaces the system's list (an empty provider brings it back). Returns the previous one.
SerialPortListProvider gSet_Serial_Port_List_Provider(SerialPortListProvider provider);

// A 16-bit USB id as four upper-case hexadecimal digits.
std::string gsUSB_ID_Text(unsigned iID);

} // namespace ty
