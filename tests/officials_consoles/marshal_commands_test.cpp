// The Marshal's commands without the window: signal button looks, the menu by the station's
// state, and the clock running down.

#include "officials_consoles/marshal_commands.h"

#include <gtest/gtest.h>
#include <string>

namespace ty {
namespace {

// Reduces a menu to its captions in order, so that one comparison checks both which entries appear
// and where they stand; the colours are dropped.
std::vector<std::string> mCaptions(const std::vector<MenuButton>& menu) {
    std::vector<std::string> v;
    for (const MenuButton& b : menu)
        v.push_back(b.sCaption);
    return v;
}

TEST(MarshalCommands, SignalButtonsLookByState) {
    EXPECT_STREQ(gMAR_Tech_Stop_Look(false).sCaption, "Tech Stop");
    EXPECT_EQ(gMAR_Tech_Stop_Look(false).lColor, 0x00FFFF);
    EXPECT_STREQ(gMAR_Tech_Stop_Look(true).sCaption, "RESUME");
    EXPECT_EQ(gMAR_Tech_Stop_Look(true).lColor, 0x00FF00);
    EXPECT_STREQ(gMAR_Summons_Look(false).sCaption, "Summon TC");
    EXPECT_EQ(gMAR_Summons_Look(false).lColor, 0xFFFF80);
    EXPECT_STREQ(gMAR_Summons_Look(true).sCaption, "Release TC");
    EXPECT_EQ(gMAR_Summons_Look(true).lColor, 0x00FF00);
}

TEST(MarshalCommands, MenuEntriesByStationState) {
    // One state is carried through the whole test and changed step by step, so each expectation
    // also depends on the fields set further up.
    MarshalMenuState s;
    s.bNotification_Shown = true;
    // Not connected, no session, the lift sequence not shown.
    EXPECT_EQ(mCaptions(gMAR_Menu_Buttons(s)),
              (std::vector<std::string>{"View Network Status", "View USB Devices", "Hide Notification",
                                        "Launch Task Window", "View Lift Sequence", "Set Flag Folder",
                                        "Adjust Window Colors"}));

    // Taken together, these five changes bring in "Executive Control" and "Technical Officials",
    // turn the notification entry to "Show", and drop "Launch Task Window" and "View Lift
    // Sequence".
    s.bTLY_Connected = true;
    s.iSession_Number = 3;
    s.bNotification_Shown = false;
    s.iTask_Window_Count = 3;
    s.bSequence_Visible = true;
    EXPECT_EQ(mCaptions(gMAR_Menu_Buttons(s)),
              (std::vector<std::string>{"Executive Control", "View Network Status", "View USB Devices",
                                        "Technical Officials", "Show Notification", "Set Flag Folder",
                                        "Adjust Window Colors"}));
    s.bMarshal_Supreme = true;
    const std::vector<MenuButton> menu = gMAR_Menu_Buttons(s);
    EXPECT_EQ(menu.front(), (MenuButton{"Resume Operation", 0x00FF00}));
    EXPECT_EQ(menu.back(), (MenuButton{"Adjust Window Colors", 42495}));

    // Only the window in slot 0 offers extra windows.
    s.iTask_Window_Count = 2;
    // With the count down to 2, only the slot differs between the two checks. Slot 1 still gives
    // seven entries; slot 0 adds the launch entry at index 5, right after "Show Notification".
    s.iTask_Slot = 1;
    EXPECT_EQ(mCaptions(gMAR_Menu_Buttons(s)).size(), 7u);
    s.iTask_Slot = 0;
    EXPECT_EQ(mCaptions(gMAR_Menu_Buttons(s))[5], "Launch Task Window");
}

TEST(MarshalCommands, ClockRunsDownOnlyWhenTheTimeLeftFalls) {
    struct Case {
        int16_t iMin, iSec, iLast_Min, iLast_Sec;
        bool bDown;
    };
    // Each row holds the new time, then the last one. 0:59 after 1:00 is a fall although the
    // seconds rise from 0 to 59, so minutes and seconds must be weighed together; an equal time is
    // no fall.
    const Case cases[] = {
        {0, 59, 1, 0, true},  {1, 0, 0, 59, false}, {1, 0, 1, 0, false},
        {1, 29, 1, 30, true}, {1, 0, 0, 0, false}, // the first message after a clearing
    };
    for (const Case& c : cases)
        EXPECT_EQ(gbMAR_Clock_Ran_Down(c.iMin, c.iSec, c.iLast_Min, c.iLast_Sec), c.bDown)
            << c.iMin << ":" << c.iSec << " after " << c.iLast_Min << ":" << c.iLast_Sec;
}

} // namespace
} // namespace ty
