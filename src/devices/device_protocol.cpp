/*
 * Cuts a stream of received text into messages and decodes the identity one, and builds the frames
 * sent back. Received text is appended to a buffer the caller owns, items are taken off its front
 * one per call until none is complete, and each is then split into tag and payload. No state is
 * kept here between calls.
 */
#include "devices/device_protocol.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "engine/colon_fields.h"
#include "engine/error_report.h"

namespace ty {

namespace {

// Nearest whole number, halves to even, within [lMin, lMax]; else an overflow.
int64_t mlWhole(const std::string& sField, int64_t lMin, int64_t lMax) {
    const double d = gdblVal(sField);
    const int iPrevious = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(d);
    std::fesetround(iPrevious);
    // The range is tested after rounding, so 32767.4 fits 16 bits while 32767.5 becomes 32768 and
    // overflows. Written as a negation, the test also refuses a NaN.
    if (!(r >= double(lMin) && r <= double(lMax)))
        throw EngineError{6, "Overflow"};
    return static_cast<int64_t>(r);
}

int16_t miWhole16(const std::string& sField) {
    return static_cast<int16_t>(
        mlWhole(sField, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

} // namespace

bool gbArduino_Device(const std::string& sVendor_ID, const std::string& sProduct_ID) {
    return (sVendor_ID == "2341" || sVendor_ID == "2A03") && sProduct_ID == "0043";
}

std::string gsDevice_Frame(const std::string& sData) {
    return sData + kDevice_End_of_Data;
}

std::string gsDevice_Line_Frame(const std::string& sTag) {
    return sTag + kDevice_End_of_Data + "\r\n";
}

void gAppend_Device_Text(std::string& sBuffer, const std::string& sReceived) {
    sBuffer += sReceived;
    // Whole messages still waiting at the front are dropped too, so items should be taken off
    // before the limit is reached.
    if (sBuffer.size() > kDevice_Buffer_Limit)
        sBuffer.erase(0, sBuffer.size() - kDevice_Buffer_Limit);
}

bool gbNext_Device_Item(std::string& sBuffer, std::string& sItem) {
    const size_t pos = sBuffer.find(kDevice_End_of_Data);
    if (pos == std::string::npos)
        return false;
    sItem = sBuffer.substr(0, pos);
    // The 5 is the marker's length and must change with it. Text after the marker, perhaps the
    // start of the next message, stays.
    sBuffer.erase(0, pos + 5);
    return true;
}

bool gbSplit_Device_Item(const std::string& sItem, DeviceMessage& message) {
    const size_t pos = sItem.find('[');
    if (pos == std::string::npos)
        return false;
    message.sTag = sItem.substr(pos, 5);
    // Without the size test, an item cut short such as "[AB" would make substr throw, its start
    // lying past the end.
    message.sPayload = sItem.size() > pos + 5 ? sItem.substr(pos + 5) : std::string();
    return true;
}

// Each call takes the next field off the local copy, so the order of these statements is the order
// of the fields.
DeviceIdentity gRead_Device_Identity(std::string sPayload) {
    DeviceIdentity id;
    id.sModel = gsParseColonNZ(sPayload);
    id.iHW_Major = miWhole16(gsParseColon(sPayload));
    id.iHW_Minor = miWhole16(gsParseColon(sPayload));
    id.lSerial = static_cast<int32_t>(mlWhole(gsParseColon(sPayload), std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max()));
    id.iFirmware = miWhole16(gsParseColon(sPayload));
    return id;
}

// The sign is not counted as a digit: -7 to two digits gives "-07". Longer numbers are never cut.
std::string gsZero_Padded(int64_t lValue, int iDigits) {
    std::string sDigits = std::to_string(lValue < 0 ? -lValue : lValue);
    if (int(sDigits.size()) < iDigits)
        sDigits.insert(0, size_t(iDigits) - sDigits.size(), '0');
    return lValue < 0 ? "-" + sDigits : sDigits;
}

std::string gsHW_Revision_Text(const DeviceIdentity& id) {
    return gsZero_Padded(id.iHW_Major, 2) + gsZero_Padded(id.iHW_Minor, 2);
}

std::string gsSerial_Text(const DeviceIdentity& id) {
    return gsZero_Padded(id.lSerial, 4);
}

std::string gsFirmware_Text(const DeviceIdentity& id) {
    return gsZero_Padded(id.iFirmware, 4);
}

} // namespace ty
