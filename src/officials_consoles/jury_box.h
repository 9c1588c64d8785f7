#pragma once
// The jury box's side of the device protocol, without a port: the items it sends and
// expects, how one received item splits into tag and data, and how an item is closed for the
// line. The serial port itself is the device layer's.

#include <string>

namespace ty {

// Set by the device layer while a jury box is in service on this station, and its port.
inline bool gbJuryBox_In_Service = false;
inline int giJuryBox_Com_Port = 0;

// The box's votes of jurists 1 to 5, each 0, 1 or 2, joined by ":".
inline constexpr const char* kJuryBox_Votes = "[JBU]";
// To the box: a counted jurist's new vote arrived; the panel was reset.
inline constexpr const char* kJuryBox_Flash = "[FLS]";
inline constexpr const char* kJuryBox_Reset = "[RSJ]";
inline constexpr const char* kJuryBox_Enable = "[ENA]";
inline constexpr const char* kJuryBox_End_of_Data = "[EOD]";

struct JuryBoxItem {
    std::string sTag;
    std::string sData;
};

// One item as the box sends it: the tag is the five characters from the first "[", the data
// what follows it up to "[EOD]" (or to the end). Without "[" there is no tag and no data.
JuryBoxItem gSplit_JuryBox_Item(const std::string& sItem);
// An item as it goes to the box: the text followed by "[EOD]".
std::string gsJuryBox_Frame(const std::string& sData);

} // namespace ty
