#pragma once
// The text protocol of the USB boards (time keeper console, jury box, referee junction box):
// 9600 baud, 8 data bits, no parity, 1 stop bit; each message a five-character tag, a payload
// of ':'-separated fields and "[EOD]". Cutting received text into messages, reading the
// identity message and writing frames; no port is touched here.

#include <cstdint>
#include <string>

namespace ty {

inline constexpr const char* kDevice_End_of_Data = "[EOD]";

// Board model codes as the identity message gives them.
inline constexpr const char* kModel_TK_Console = "TKC";
inline constexpr const char* kModel_Jury_Box = "JBX";
inline constexpr const char* kModel_Referee_Junction_Box = "RJB";

// The boards' USB ids: vendor "2341" or "2A03", product "0043" (compared exactly).
bool gbArduino_Device(const std::string& sVendor_ID, const std::string& sProduct_ID);

// A frame as the station writes it: the text (tag and payload) and "[EOD]".
std::string gsDevice_Frame(const std::string& sData);
// "[GET]" and "[SHT]" are followed by CR LF as well.
std::string gsDevice_Line_Frame(const std::string& sTag);

// A row's receive buffer holds at most this much text; beyond it the oldest text goes, so a
// board that never ends a message cannot make the buffer grow without end.
inline constexpr size_t kDevice_Buffer_Limit = 4096;
void gAppend_Device_Text(std::string& sBuffer, const std::string& sReceived);

// Takes the text before the first "[EOD]" off the buffer into sItem (the marker is dropped);
// false, with the buffer unchanged, when it holds no "[EOD]".
bool gbNext_Device_Item(std::string& sBuffer, std::string& sItem);

struct DeviceMessage {
    std::string sTag; // the five characters from the first "[" (fewer when the item is shorter)
    std::string sPayload;
};
// Splits an item into tag and payload, ignoring what precedes the first "["; false when the
// item holds no "[".
bool gbSplit_Device_Item(const std::string& sItem, DeviceMessage& message);

// "[IDN]" model:hwMajor:hwMinor:serial:firmware. The numbers go to the nearest whole number,
// halves to even; one that does not fit its width (16 bits, the serial 32 bits) raises
// EngineError 6 "Overflow".
struct DeviceIdentity {
    std::string sModel; // a field "0" reads as empty, a non-zero number as a whole number
    int16_t iHW_Major = 0;
    int16_t iHW_Minor = 0;
    int32_t lSerial = 0;
    int16_t iFirmware = 0;
};
DeviceIdentity gRead_Device_Identity(std::string sPayload);

// The table's texts of an identity: the hardware revision as two two-digit numbers joined
// ("0102"), the serial and firmware to at least four digits ("0027").
std::string gsHW_Revision_Text(const DeviceIdentity& id);
std::string gsSerial_Text(const DeviceIdentity& id);
std::string gsFirmware_Text(const DeviceIdentity& id);
// A whole number with leading zeros to at least iDigits digits, a minus sign in front.
std::string gsZero_Padded(int64_t lValue, int iDigits);

} // namespace ty
