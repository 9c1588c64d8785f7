#pragma once
// The banner routines every task window shares (the master window, the Marshal, the Jury, the
// Time Keeper, and the boards and displays through their banner panels): a strip of small
// banners that slides open and shut with the shared scroll timer on the window's bottom or top
// edge, and a stack of major banners across the window's middle. The window keeps the controls
// and their state; it hands a view of them to each routine, which moves and colours the
// controls with the figures of tally_master_banners.h.

#include <QFrame>
#include <QLabel>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ty {

// What a window records of its banners beside the controls, in nominal twips and points.
struct BannerState {
    // The strip.
    std::vector<int16_t> miMsg_Numbers;
    std::vector<int16_t> miMsg_State;
    std::vector<bool> mbMsg_Blink;
    std::vector<bool> mbMsg_Removable;
    std::vector<int32_t> mlMsg_Top;
    int32_t mlMsg_Frame_Height = 15;
    int32_t mlMsg_Frame_Left = 0;
    int32_t mlMsg_X_Width = 345;
    int16_t miMsg_Font_Size = 18;
    int16_t miMsg_X_Font_Size = 18;
    // The major stack.
    std::vector<int16_t> miMsgMajor_Numbers;
    std::vector<bool> mbMsgMajor_Removable;
    int16_t miMsgMajor_Font_Size = 36;
    int16_t miMsgMajor_X_Font_Size = 18;
};

struct BannerView {
    QWidget* window;
    QFrame* fraMsgMinor;
    std::vector<QLabel*>& lblMsg;
    std::vector<QLabel*>& lblRemoveMsg;
    QFrame* fraMsgMajor;
    std::vector<QLabel*>& lblMsgMajor;
    std::vector<QLabel*>& lblRemoveMsgMajor;
    BannerState& state;
    // The client size the nominal figures were recorded at.
    int32_t lNominal_Width;
    int32_t lNominal_Height;
    // The strip hangs from the top edge and slides down open, instead of standing on the
    // bottom edge and sliding up.
    bool bTop_Strip = false;
};

// Deletes every banner control but element 0 of each array.
void gDrop_Banner_Copies(const BannerView& b);
// Both panels populated from the window's lists (see banner_frames.h), every strip slot
// closed. bClosable: whether the change banners offer their close box.
void gPopulate_Banners(const BannerView& b, const std::vector<int16_t>& miMinor_Numbers,
                       const std::vector<int16_t>& miMajor_Numbers, bool bClosable);
// Each close box runs its handler with its slot's index; a box is connected once, however often
// the panels are populated. An empty onMajor leaves the major boxes unconnected.
void gConnect_Close_Boxes(const BannerView& b, const std::function<void(int)>& onMinor,
                          const std::function<void(int)>& onMajor);
// A show or hide request for a strip number: the slot starts to move (a text given with a show
// becomes its caption) and the scroll timer runs. False when the strip does not hold the number.
bool gbStrip_Banner_Update(const BannerView& b, int16_t iMsgNumber, const std::string& sMessage, bool bHide);
// A strip slot's close box: slot iIndex starts to close and the scroll timer runs; an index
// outside the strip changes nothing.
void gClose_Strip_Slot(std::vector<int16_t>& miMsg_State, int iIndex);
// One step of every moving strip slot; the strip is shown exactly while a slot is not closed.
void gScroll_Strip(const BannerView& b, bool& bMovement, bool& bBlink);
// The blinking slots' text in their back colour (bTurn_Off) or black again.
void gBlink_Strip(const BannerView& b, bool bTurn_Off);
// The strip on the client area's bottom or top edge for the window's present size.
void gPlace_Strip(const BannerView& b);
// Shows or hides the major banner of a number, then stacks the visible ones in list order and
// centres the stack on the window (hidden when none is visible).
void gUpdate_Major_Banner(const BannerView& b, int16_t iMsgNumber, const std::string& sMessage, bool bHide);
// The major stack for the window's present size.
void gResize_Major_Banners(const BannerView& b);

} // namespace ty
