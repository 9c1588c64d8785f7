#include "shell/task_banners.h"

#include <gtest/gtest.h>

#include "shell/frm_timers.h"
#include "shell/shell_fixture.h"

namespace ty {

namespace {
class StripCloseBox : public test::ShellTest {};
} // namespace

TEST_F(StripCloseBox, ASlotOfTheStripStartsToCloseWithTheScrollTimer) {
    // The index of the box clicked, and the strip after it: a strip of three slots, open, opening
    // and closed.
    const struct {
        int iIndex;
        std::vector<int16_t> after;
        bool bScrolls;
    } cases[] = {
        {0, {-1, 1, 0}, true},  {1, {2, -1, 0}, true}, {2, {2, 1, -1}, true},
        {-1, {2, 1, 0}, false}, {3, {2, 1, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iIndex);
        std::vector<int16_t> miMsg_State{2, 1, 0};
        gfrmTimers().tmrScroll->stop();
        gClose_Strip_Slot(miMsg_State, c.iIndex);
        EXPECT_EQ(miMsg_State, c.after);
        EXPECT_EQ(gfrmTimers().tmrScroll->isActive(), c.bScrolls);
    }
}

} // namespace ty
