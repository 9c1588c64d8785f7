#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace ty {

TEST(MessageBox, HandlerAnswersInsteadOfABlockingBox) {
    MsgBoxRequest seen{};
    auto previous = gSet_MsgBox_Handler([&](const MsgBoxRequest& r) {
        seen = r;
        return MsgBoxAnswer::No;
    });
    EXPECT_EQ(gMsgBox(MsgBoxKind::Question, "Close", "Close the session?"), MsgBoxAnswer::No);
    EXPECT_EQ(seen.kind, MsgBoxKind::Question);
    EXPECT_EQ(seen.sTitle, "Close");
    EXPECT_EQ(seen.sText, "Close the session?");
    gSet_MsgBox_Handler(previous);
}

} // namespace ty
