#pragma once
// The banner messages every task window can lay over its content: minor ones (1 to 7) in a
// strip that slides open at one edge, major ones (11 to 25) stacked across the middle. The
// table and the sliding arithmetic need no window, so they hold no Qt.

#include <cstdint>
#include <string>
#include <vector>

namespace ty {

struct BannerMessage {
    int16_t iNumber;
    const char* sText; // the caption the banner is built with; a show request may replace it
    int32_t lColor;    // back colour, blue-green-red
    bool bBlink;
};

// A number the tables do not hold shows this on red; on the strip it blinks.
inline constexpr const char* kInvalid_Message_Text = "Invalid message number";
inline constexpr int32_t kInvalid_Message_Color = 0x0000FF;

// The minor banner of a number (1 to 7); any other number gives the invalid banner, blinking.
const BannerMessage& gMinor_Banner(int16_t iMsgNumber);
// The major banner of a number (11 to 25); any other number gives the invalid banner.
const BannerMessage& gMajor_Banner(int16_t iMsgNumber);
// Whether a major banner offers its close box: 17 to 21 as the window asks (bClosable), the
// other numbers of the table never, a number the table does not hold always.
bool gbMajor_Banner_Removable(int16_t iMsgNumber, bool bClosable);

// One step of one strip slot. lFrame_Height is the strip's height (15 or less: closed),
// mlMsg_Top the slots' tops inside the strip, lLine_Height the height of one open slot,
// iSlot the moving slot and iState its state (0 closed, 1 opening, 2 open, -1 closing); the
// step is 25 twips at most. bMovement is set true and never cleared.
// A strip anchored at the window's bottom edge:
void gMsg_Open_Upward(int32_t& lFrame_Height, std::vector<int32_t>& mlMsg_Top, int32_t lLine_Height,
                      int16_t iSlot, int16_t& iState, bool& bMovement);
void gMsg_Close_Downward(int32_t& lFrame_Height, std::vector<int32_t>& mlMsg_Top, int32_t lLine_Height,
                         int16_t iSlot, int16_t& iState, bool& bMovement);
// A strip anchored at the window's top edge:
void gMsg_Open_Downward(int32_t& lFrame_Height, std::vector<int32_t>& mlMsg_Top, int32_t lLine_Height,
                        int16_t iSlot, int16_t& iState, bool& bMovement);
void gMsg_Close_Upward(int32_t& lFrame_Height, std::vector<int32_t>& mlMsg_Top, int32_t lLine_Height,
                       int16_t iSlot, int16_t& iState, bool& bMovement);

} // namespace ty
