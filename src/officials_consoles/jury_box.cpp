/*
 * Takes a jury box item apart into tag and data, and closes outgoing text for the line.
 */
#include "officials_consoles/jury_box.h"

namespace ty {

JuryBoxItem gSplit_JuryBox_Item(const std::string& sItem) {
    JuryBoxItem item;
    const std::size_t iOpen = sItem.find('[');
    if (iOpen == std::string::npos)
        return item;
    item.sTag = sItem.substr(iOpen, 5);
    // Starting a substr beyond the end would throw, so an item cut short inside its tag returns
    // here with empty data.
    if (iOpen + 5 >= sItem.size())
        return item;
    const std::string sRest = sItem.substr(iOpen + 5);
    item.sData = sRest.substr(0, sRest.find(kJuryBox_End_of_Data));
    return item;
}

std::string gsJuryBox_Frame(const std::string& sData) {
    return sData + kJuryBox_End_of_Data;
}

} // namespace ty
