// The Time Keeper panel's buttons for each clock state without widgets, and the platform
// colours by name.

#include <array>
#include <gtest/gtest.h>

#include "console/platform_color.h"
#include "console/tally_master_clock_panel.h"

namespace ty {
namespace {

// States 1, 4 and 5 offer the same buttons, state 2 leaves only "?" on show but disabled, with the
// box open, and state 3 leaves only STOP. States 0 and 7 offer nothing.
TEST(ClockPanelRules, ButtonsByClockState) {
    // Offered: ?, 15, 10, 2, 1, RESET, START, STOP; then "?" enabled and the box enabled.
    struct Case {
        int16_t iState;
        std::array<bool, 8> bShown;
        bool bChoose_Enabled;
        bool bBox;
    };
    const std::array<bool, 8> kSetting{true, true, true, true, true, true, true, false};
    for (const Case& c :
         {Case{0, {}, false, false}, Case{1, kSetting, true, false},
          Case{2, {true, false, false, false, false, false, false, false}, false, true},
          Case{3, {false, false, false, false, false, false, false, true}, false, false},
          Case{4, kSetting, true, false}, Case{5, kSetting, true, false}, Case{7, {}, false, false}}) {
        const ClockPanelButtons b = gTLY_TMK_Buttons(c.iState, false);
        // The order here must match the columns of the table, since the arrays are compared by
        // position.
        const std::array<bool, 8> shown{b.bChooseTime, b.b15Minutes,  b.b10Minutes,  b.b2Minutes,
                                        b.b1Minute,    b.bResetClock, b.bStartClock, b.bStopClock};
        EXPECT_EQ(shown, c.bShown) << c.iState;
        EXPECT_EQ(b.bChooseTime_Enabled, c.bChoose_Enabled) << c.iState;
        EXPECT_EQ(b.bNewTime_Enabled, c.bBox) << c.iState;
    }
    // With the second argument true, the checked buttons and the box are withdrawn even in states
    // that otherwise offer some of them.
    for (int16_t iState : {1, 2, 3, 5}) {
        const ClockPanelButtons b = gTLY_TMK_Buttons(iState, true);
        EXPECT_FALSE(b.bChooseTime || b.bStartClock || b.bStopClock || b.bNewTime_Enabled || b.b1Minute)
            << iState;
    }
}

// Colours hold red in the lowest byte, so RED is 0x0000FF and BLUE is 0xFF0000. Names must match
// exactly: "red" in small letters and "RED " with a trailing blank both fall to the grey 0xC0C0C0,
// as GOLD does. Of the names listed, only BLUE and its letter C take white text; the others keep
// black.
TEST(PlatformColors, EveryNameOfTheTable) {
    struct Case {
        const char* sName;
        int32_t lBack, lText;
    };
    for (const Case& c : {Case{"RED", 0x0000FF, 0}, Case{"A", 0x0000FF, 0}, Case{"WHITE", 0xFFFFFF, 0},
                          Case{"B", 0xFFFFFF, 0}, Case{"BLUE", 0xFF0000, 0xFFFFFF},
                          Case{"C", 0xFF0000, 0xFFFFFF}, Case{"STARS", 0xC0FFFF, 0}, Case{"D", 0xC0FFFF, 0},
                          Case{"STRIPES", 0xFFC0FF, 0}, Case{"E", 0xFFC0FF, 0}, Case{"ORANGE", 0x0080FF, 0},
                          Case{"YELLOW", 0x00FFFF, 0}, Case{"PURPLE", 0xFF00FF, 0},
                          Case{"GREEN", 0x00FF00, 0}, Case{"F", 0xC0C0C0, 0}, Case{"GOLD", 0xC0C0C0, 0},
                          Case{"red", 0xC0C0C0, 0}, Case{"RED ", 0xC0C0C0, 0}, Case{"", 0xC0C0C0, 0}}) {
        const PlatformColor p = gPlatform_Color(c.sName);
        EXPECT_EQ(p.lBack, c.lBack) << c.sName;
        EXPECT_EQ(p.lText, c.lText) << c.sName;
    }
}

} // namespace
} // namespace ty
