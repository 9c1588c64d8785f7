#pragma once
// Builds a task window's banner controls from its lists of message numbers: one strip slot per
// minor number in fraMsgMinor (lblMsg with its close box lblRemoveMsg), one major slot per
// major number in fraMsgMajor (lblMsgMajor with lblRemoveMsgMajor). Element 0 of each label
// array is the window's own design label; the others are made here as copies of it. Every slot
// starts closed and hidden. Call once, from the window's initialisation, before the window
// records its initial dimensions.

#include <QFrame>
#include <QLabel>
#include <cstdint>
#include <vector>

namespace ty {

// A new element of a label control array: a copy of element 0 (font, border, alignment,
// colours, caption and size) in the same container, hidden.
QLabel* gNew_Label_Element(QLabel* l0);

// bOpen_Downward: the strip hangs from the window's top edge (slot 0 starts just above the
// frame, later slots lie behind earlier ones); otherwise it sits at the bottom (slot 0 at the
// frame's top, later slots in front of earlier ones). miMsg_State, mbMsg_Blink and
// mbMsg_Removable are sized to the list here.
void gMsg_Populate_Minor_Frame(QFrame* fraMsgMinor, std::vector<QLabel*>& lblMsg,
                               std::vector<QLabel*>& lblRemoveMsg, const std::vector<int16_t>& miMsg_Numbers,
                               std::vector<int16_t>& miMsg_State, std::vector<bool>& mbMsg_Blink,
                               std::vector<bool>& mbMsg_Removable, bool bOpen_Downward);

// bClosable: whether the change banners 17 to 21 offer their close box. mbMsgMajor_Removable
// is sized to the list here.
void gMsg_Populate_Major_Frame(QFrame* fraMsgMajor, std::vector<QLabel*>& lblMsgMajor,
                               std::vector<QLabel*>& lblRemoveMsgMajor,
                               const std::vector<int16_t>& miMsgMajor_Numbers,
                               std::vector<bool>& mbMsgMajor_Removable, bool bClosable);

} // namespace ty
