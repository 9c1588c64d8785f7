/*
 * These tests cover the notice a client shows when it is turned away, either as a duplicate or for
 * a wrong version. Both entry functions load the same window, which returns to the selection
 * window by countdown or when closed. The timer handler is called directly, so no test waits.
 */
#include "network/frm_duplicate.h"

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "engine/engine_state.h"
#include "network/client_dispatcher.h"
#include "shell/frm_admin.h"
#include "shell/network_globals.h"
#include "shell/task_slots.h"
#include "support/screenshots.h"

namespace ty {

namespace {

using test::ClientTest;

class RefusedNotice : public ClientTest {};

TEST_F(RefusedNotice, CountsTenSecondsDownThenReturnsToTheSelectionWindow) {
    // A visible task window in slot 0 gives the notice something to hide and supplies the task
    // name, shown in capitals.
    gPlace_Window(0, 2, "tmk")->show();
    gbTLY_Connected = true;
    gbNetwork_Active = true;
    mDuplicate("TIMEPC");
    frmDuplicate* notice = gfrmDuplicate_If_Loaded();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->windowTitle(), "Invalid Operation");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->lblTask->text(), "Task: TMK");
    EXPECT_FALSE(gbTLY_Connected);
    EXPECT_FALSE(gbNetwork_Active);
    EXPECT_FALSE(gTask_Windows[0]->isVisible());
    EXPECT_EQ(notice->tmrCountDown->interval(), 1000);
    test::gSave_Screenshot(*notice, "frmDuplicate");
    std::vector<std::string> shown;
    for (int i = 0; i < 10; ++i) {
        notice->tmrCountDown_Timer();
        shown.push_back(notice->lblCountDown->text().toStdString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    // Ten ticks bring the display to 0 without leaving the notice. The eleventh returns, so 0
    // stays readable for one interval.
    EXPECT_FALSE(gfrmAdmin().isVisible());
    notice->tmrCountDown_Timer();
    EXPECT_TRUE(gfrmAdmin().isVisible());
    EXPECT_FALSE(notice->tmrCountDown->isActive());
}

TEST_F(RefusedNotice, ClosingItReturnsAtOnce) {
    mWrong_Version("VKQ 1.9");
    frmDuplicate* notice = gfrmDuplicate_If_Loaded();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->lblComputer->text(), "Is: VKQ 1.9");
    notice->close();
    EXPECT_TRUE(gfrmAdmin().isVisible());
}

TEST_F(RefusedNotice, NothingToHideStillShowsTheNotice) {
    mDuplicate("<b>PC</b>");
    frmDuplicate* notice = gfrmDuplicate_If_Loaded();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    // A QLabel detects rich text by default, so the format must be set explicitly.
    EXPECT_EQ(notice->lblComputer->textFormat(), Qt::PlainText) << "a peer's text is never markup";
}

} // namespace

} // namespace ty
