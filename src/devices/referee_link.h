#pragma once
// The Online Referee System's serial text and line settings: "1L" followed by one character
// per referee ("+" good lift, "-" no lift), and settings "baud,parity,data bits,stop bits".

#include <string>

namespace ty {

inline constexpr const char* kDefault_Serial_Settings = "9600,n,8,1";

// Trims and lower-cases the text in place; true when it is four ","-separated parts: a
// number, the parity "n", data bits "8" or "7", stop bits "1", "1.5" or "2".
bool gbValid_Serial_Settings(std::string& sSettings);

struct SerialLineSettings {
    int iBaud = 9600;
    int iData_Bits = 8;
    double dStop_Bits = 1;
};
// The line settings of a valid settings text.
SerialLineSettings gRead_Serial_Settings(std::string sSettings);

// The three decisions of a report, "d1:d2:d3" (1 good lift, 2 no lift, 0 none), read from the
// characters after the first "1L" of the text; false when the text holds no "1L".
bool gbRead_Referee_Report(const std::string& sText, std::string& sDecisions);

} // namespace ty
