#pragma once
// The Jury window's design without widgets: every control's place, size and font on the
// reference screen, its banner lists and its menu by the station's state.

#include <cstdint>
#include <string>
#include <vector>

namespace ty {

// The client area as designed, in twips.
inline constexpr double kJury_Design_Width = 17610;
inline constexpr double kJury_Design_Height = 9990;

// One control (iIndex 1.. for the members of a control array, else 0) in its container.
struct JuryControlDesign {
    const char* sName;
    int iIndex;
    double dLeft;
    double dTop;
    double dWidth;
    double dHeight;
    const char* sFont; // nullptr: the window's own font
    double dPoints;
    bool bBold;
};
const std::vector<JuryControlDesign>& gJury_Design();

// Banners: minor numbers in the strip at the bottom edge, major numbers across the middle.
inline const std::vector<int16_t> kJury_Minor_Msg_Numbers{7, 3};
inline const std::vector<int16_t> kJury_Major_Msg_Numbers{11, 12, 16, 15, 24, 25};

struct JuryMenuState {
    bool bFive_Person = false;
    int16_t iSession_Number = 0;
    int16_t iTask_Window_Count = 1;
    int16_t iTask_Position = 0;
    bool bSequence_Shown = false;
};
struct JuryMenuButton {
    std::string sCaption;
    int32_t lColor;
    friend bool operator==(const JuryMenuButton&, const JuryMenuButton&) = default;
};
// The menu's commands in their order, with their colours.
std::vector<JuryMenuButton> gJury_Menu_Buttons(const JuryMenuState& s);

} // namespace ty
