/*
 * Looks up a banner's caption and colour by number and computes the single steps that slide a
 * strip slot open or shut. Each step moves one slot by at most kStep, shifts the slots after it by
 * the same amount and adjusts the frame height, and it sets the state to open or closed on
 * arrival. The caller repeats steps until then. In a bottom strip a slot's height is the gap to
 * the next top, or to the frame height for the last slot; in a top strip the slot's own top moves.
 */
#include "shell/banner_table.h"

#include <algorithm>
#include <array>

#include "engine/error_report.h"

namespace ty {

namespace {

// A 510-twip line takes 21 steps: twenty of 25 and a last one of 10.
constexpr int32_t kStep = 25;

constexpr std::array<BannerMessage, 7> kMinor{{
    {1, "TallyMaster address", 0xE0A0E0, false},
    {2, "Referee Junction on Network", 0xFFFFC0, false},
    {3, "USB Referee Junction Attached", 0xFFFFC0, false},
    {4, "Connection to Ref System lost", 0x0000FF, false},
    {5, "Jury Console Attached", 0xFFFFC0, false},
    {6, "TK Console Attached", 0xFFFFC0, false},
    {7, "Referee decision while clock running", 0xFFFFFF, false},
}};

constexpr std::array<BannerMessage, 15> kMajor{{
    {11, "No Connection to TallyMaster", 0x0000FF, false},
    {12, "Operator shutdown TallyMaster", 0x00FFFF, false},
    {13, "Tech Stop - Jury", 0xC0FFFF, false},
    {14, "TC report to Jury", 0x0080FF, false},
    {15, "TC report to Marshal", 0xFF80FF, false},
    {16, "Tech stop - Marshal", 0x8080FF, false},
    {17, "Automatic Clock Stop", 0x00FFFF, false},
    {18, "Change of weight", 0xC0C0C0, false},
    // 19 and 21 carry the text of each show request.
    {19, "", 0xC0C0C0, false},
    {20, "Change of athlete", 0xC0FFC0, false},
    {21, "", 0xC0FFC0, false},
    {22, "Tally Master can change weights", 0x808080, false},
    {23, "Marshal has Executive Control", 0x0000FF, false},
    {24, "Decision Challenged", 0x00DDDD, false},
    {25, "Tech stop - Speaker", 0x00FFFF, false},
}};

constexpr BannerMessage kInvalid_Minor{0, kInvalid_Message_Text, kInvalid_Message_Color, true};
constexpr BannerMessage kInvalid_Major{0, kInvalid_Message_Text, kInvalid_Message_Color, false};

// Returns null for an unknown number. A found entry lies in a static table, so references handed
// out by the lookups stay valid for the whole run.
template <size_t N>
const BannerMessage* mFind(const std::array<BannerMessage, N>& table, int16_t iMsgNumber) {
    for (const BannerMessage& m : table)
        if (m.iNumber == iMsgNumber)
            return &m;
    return nullptr;
}

// The slot index must name a slot of the tops array: anything else is a fault of the caller.
void mCheck_Slot(const std::vector<int32_t>& mlMsg_Top, int16_t iSlot) {
    if (iSlot < 0 || static_cast<size_t>(iSlot) >= mlMsg_Top.size())
        throw EngineError{9, "Subscript out of range"};
}

} // namespace

const BannerMessage& gMinor_Banner(int16_t iMsgNumber) {
    const BannerMessage* m = mFind(kMinor, iMsgNumber);
    return m ? *m : kInvalid_Minor;
}

const BannerMessage& gMajor_Banner(int16_t iMsgNumber) {
    const BannerMessage* m = mFind(kMajor, iMsgNumber);
    return m ? *m : kInvalid_Major;
}

// For example, 18 follows bClosable, 13 gives false even with bClosable true, and 99 gives true.
bool gbMajor_Banner_Removable(int16_t iMsgNumber, bool bClosable) {
    if (!mFind(kMajor, iMsgNumber))
        return true;
    return iMsgNumber >= 17 && iMsgNumber <= 21 ? bClosable : false;
}

void gMsg_Open_Upward(int32_t& lFrame_Height, std::vector<int32_t>& mlMsg_Top, int32_t lLine_Height,
                      int16_t iSlot, int16_t& iState, bool& bMovement) {
    mCheck_Slot(mlMsg_Top, iSlot);
    const size_t k = static_cast<size_t>(iSlot);
    // An empty list would wrap this to a huge number, but the check above has already thrown, as
    // no index fits an empty list.
    const size_t U = mlMsg_Top.size() - 1;
    int32_t lTarget = mlMsg_Top[k] + lLine_Height;
    int32_t lNext = k < U ? mlMsg_Top[k + 1] : lFrame_Height;
    // If the slot already stands past its target, for instance after the line height shrank, e is
    // negative and pulls it back in one step.
    int32_t e = std::min(lTarget - lNext, kStep);
    for (size_t j = k + 1; j <= U; ++j)
        mlMsg_Top[j] += e;
    // The closed height of 15 is replaced, not added to: the first step gives 25, not 40, so a
    // single slot ends at exactly 510.
    lFrame_Height = lFrame_Height > 15 ? lFrame_Height + e : e;
    if (lNext + e == lTarget)
        iState = 2;
    bMovement = true;
}

void gMsg_Close_Downward(int32_t& lFrame_Height, std::vector<int32_t>& mlMsg_Top, int32_t, int16_t iSlot,
                         int16_t& iState, bool& bMovement) {
    mCheck_Slot(mlMsg_Top, iSlot);
    const size_t k = static_cast<size_t>(iSlot);
    const size_t U = mlMsg_Top.size() - 1;
    int32_t lCur = mlMsg_Top[k];
    int32_t lNext = k < U ? mlMsg_Top[k + 1] : lFrame_Height;
    int32_t d = std::min(lNext - lCur, kStep);
    for (size_t j = k + 1; j <= U; ++j)
        mlMsg_Top[j] -= d;
    // The height stops at 15, but the test below uses lNext as read before this step. For a single
    // slot at 15, d is 15 and lNext - d reaches 0, so the slot still counts as closed.
    lFrame_Height = lFrame_Height - d > 15 ? lFrame_Height - d : 15;
    if (lNext - d == lCur)
        iState = 0;
    bMovement = true;
}

void gMsg_Open_Downward(int32_t& lFrame_Height, std::vector<int32_t>& mlMsg_Top, int32_t lLine_Height,
                        int16_t iSlot, int16_t& iState, bool& bMovement) {
    mCheck_Slot(mlMsg_Top, iSlot);
    const size_t k = static_cast<size_t>(iSlot);
    int32_t lPos = mlMsg_Top[k] + kStep;
    int32_t lStep = kStep;
    // Slot 0 opens to the frame's top, a later slot to one line below its predecessor.
    int32_t lTarget = k >= 1 ? mlMsg_Top[k - 1] + lLine_Height : 0;
    if (lPos >= lTarget) {
        // Cuts off the overshoot: from -10 the full step gives 15, so lStep becomes 10 and the
        // slot lands on 0. Frame and later slots must move by this shortened step too.
        lStep = kStep - (lPos - lTarget);
        lPos = lTarget;
        iState = 2;
    }
    mlMsg_Top[k] = lPos;
    lFrame_Height = lFrame_Height > 15 ? lFrame_Height + lStep : lStep;
    bMovement = true;
    for (size_t j = k + 1; j < mlMsg_Top.size(); ++j)
        mlMsg_Top[j] += lStep;
}

void gMsg_Close_Upward(int32_t& lFrame_Height, std::vector<int32_t>& mlMsg_Top, int32_t lLine_Height,
                       int16_t iSlot, int16_t& iState, bool& bMovement) {
    mCheck_Slot(mlMsg_Top, iSlot);
    const size_t k = static_cast<size_t>(iSlot);
    int32_t lCur = mlMsg_Top[k];
    int32_t lPos = lCur - kStep;
    int32_t lStep = kStep;
    // Slot 0 leaves above the frame, while a later slot slides up until it shares its
    // predecessor's top.
    int32_t lTarget = k >= 1 ? mlMsg_Top[k - 1] : -lLine_Height;
    if (lPos <= lTarget) {
        lPos = lTarget;
        iState = 0;
        lStep = lCur - lTarget;
    }
    mlMsg_Top[k] = lPos;
    // Here the height can fall to 0 rather than 15; the opening step treats both as closed.
    lFrame_Height = lStep > lFrame_Height ? 0 : lFrame_Height - lStep;
    for (size_t j = k + 1; j < mlMsg_Top.size(); ++j)
        mlMsg_Top[j] -= lStep;
    bMovement = true;
}

} // namespace ty
