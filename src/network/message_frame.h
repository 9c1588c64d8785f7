#pragma once
// The frame of the stations' TCP messages and the text forms of their fields. An item is a
// five-character tag ("[", three characters, "]"), the payload and the terminator "[EOD]";
// items follow one another on the stream with nothing between them. Fields are joined by ":"
// and carry no escape, so no field may hold ":" or "[EOD]".

#include <cstddef>
#include <cstdint>
#include <string>

namespace ty {

inline constexpr const char* kEOD = "[EOD]";
inline constexpr std::size_t kEOD_Length = 5;

// The longest text a master keeps in one slot's receive queue. No station sends that much
// without "[EOD]"; a slot that does has lost its framing and is closed.
inline constexpr std::size_t kMax_Slot_Queue_Length = 32767;

// The item as written to the socket: sData + "[EOD]". A "[EOD]" inside sData is left out.
std::string gsFrame_Item(const std::string& sData);

// Cuts the first complete item (the text before the first "[EOD]") off the front of the
// queue into sItem and returns true; false, with the queue unchanged, when it holds no "[EOD]".
bool gbCut_Item(std::string& sQueue, std::string& sItem);

// Field texts.
std::string gsNet_Integer(int32_t lValue);   // -1, 0, 12
std::string gsNet_Single(float sngValue);    // 102.5, 100, 0: at most seven significant digits
std::string gsNet_Seconds(int32_t lSeconds); // 05, 59
std::string gsNet_Boolean(bool bValue);      // "True", "False"
std::string gsNet_Flag(bool bValue);         // "X" or empty

// Field readers: each takes the next field off the front of the payload (gsParseColon). A
// missing or non-numeric field reads 0 (False, clear, empty).
std::string gsNet_Read_Text(std::string& sPayload);
// A whole number that does not fit 16 bits raises EngineError 6 "Overflow".
int16_t giNet_Read_Integer(std::string& sPayload);
int32_t glNet_Read_Long(std::string& sPayload);
float gsngNet_Read_Single(std::string& sPayload);
// "True" in any case or a non-zero number; anything else is False.
bool gbNet_Read_Boolean(std::string& sPayload);
// Any non-empty field is set.
bool gbNet_Read_Flag(std::string& sPayload);

} // namespace ty
