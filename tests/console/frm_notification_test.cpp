// The notification window with the master window as its host: queued changes shown docked in
// the master's frame or detached, acknowledged, cleared by athlete and as a whole, re-docked
// by the close box, and left alone on stations that keep no notifications.

#include <QTest>

#include "console/frm_notification.h"
#include "console_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/tally_master_state.h"

namespace ty {
namespace {

// Drives the notification queue the way the program does, by filling a request and calling service
// hooks, and then reads what two faces show: the frame fraNTF in the master window and the
// notification window itself. gbNotification_Shown decides whether a notice is displayed, and
// gbNotification_Attached decides which of the two faces displays it. Both are globals that the
// tests set directly, and a change to a notice already queued takes effect at the next
// gShow_Notification. SetUp makes this station task 0, which keeps notifications, and gives it a
// group of three athletes.
class Notifications : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        giMy_Task = 0;
        giSession_Number = 3;
        // Start numbers 1, 3, 2 sit at indexes 0, 1, 2, so a name found by using the start number
        // as an index would be wrong: number 3 is MIRVELENKO at index 1.
        gCURRENT = {test::gAthlete(1, "OSMUNDRE", 195, 220), test::gAthlete(3, "MIRVELENKO", 197, 235),
                    test::gAthlete(2, "KRESTOVAL", 198, 242)};
        giAthlete_Count = 3;
        giCompetition_Status = 2;
        master = gNew_Window();
        master->gActivate();
    }
    static void mNotify(int16_t iStart, int16_t iLift, int16_t iAttempt, int16_t iSlot, int16_t iType,
                        float sngWeight) {
        // The service takes no arguments; it reads the notice from this global, which therefore
        // has to be filled before the call.
        gNotification_Request = NotificationEntry{iStart, iLift, iAttempt, iSlot, iType, sngWeight};
        gCall(gServices.gNotify_User);
    }
    // Returns the frame's label texts in label order: start number, name, lift, attempt, kind of
    // change, weight. One comparison thus checks the whole notice.
    std::vector<std::string> mHost_Lines() const {
        std::vector<std::string> v;
        for (QLabel* l : master->lblNotification)
            v.push_back(l->text().toStdString());
        return v;
    }
    frmTallyMaster* master = nullptr;
};

TEST_F(Notifications, QueuedOnTheMasterButShownOnlyOnceTheOperatorAsks) {
    frmNotification& n = gfrmNotification();
    // Enabled marks a window in use; one freshly loaded by the role start is disabled, as the role
    // stop test shows.
    EXPECT_TRUE(n.isEnabled());
    EXPECT_FALSE(gbNotification_Shown);
    EXPECT_TRUE(gbNotification_Attached);

    // Lift 1 reads "Snatch" and attempt 2 "2nd Attempt". Type 2 counts changes one below the slot:
    // slot 2 gives "1st Change" here, and slot 3 gives "2nd Change" in the detached test.
    mNotify(3, 1, 2, 2, 2, 201);
    EXPECT_EQ(n.gQueue().giCount(), 1);
    EXPECT_EQ(n.windowTitle(), "1 Update");
    EXPECT_TRUE(master->fraNTF->isHidden());
    EXPECT_FALSE(n.isVisible());

    // "Show Notification" on the menu.
    gbNotification_Shown = true;
    n.gShow_Notification();
    EXPECT_FALSE(master->fraNTF->isHidden());
    EXPECT_FALSE(n.isVisible());
    EXPECT_EQ(master->fraNTF->title(), "1 Update");
    EXPECT_EQ(master->lblNumberHash->text(), "# ");
    // Colours are written blue, green, red: 0x80FFFF is half blue with full green and red, a light
    // yellow.
    EXPECT_EQ(glBack_Color(master->lblNumberHash), 0x80FFFF);
    EXPECT_EQ(mHost_Lines(),
              (std::vector<std::string>{"3", "MIRVELENKO", "Snatch", "2nd Attempt", "1st Change", "201 kg"}));
    for (QLabel* l : master->lblNotification)
        EXPECT_EQ(glBack_Color(l), 0x80FFFF);
    // The window's own labels are filled too, although only the frame is visible.
    EXPECT_EQ(n.lblNotification[1]->text(), "MIRVELENKO");

    // A second notice waits behind the first; the caption counts both.
    mNotify(1, 1, 1, 1, 6, 0);
    EXPECT_EQ(master->fraNTF->title(), "2 Updates");
    EXPECT_EQ(master->lblNotification[0]->text(), "3");
}

TEST_F(Notifications, AcknowledgeOnTheMasterShowsTheNextUntilNoneIsLeft) {
    gbNotification_Shown = true;
    mNotify(3, 1, 2, 1, 1, 200);
    // A half kilogram keeps its decimal, "221.5 kg", while a whole weight such as 201 is shown
    // without one.
    mNotify(1, 2, 1, 1, 3, 221.5f);
    QTest::mouseClick(master->cmdAcknowledge, Qt::LeftButton);
    EXPECT_EQ(mHost_Lines(), (std::vector<std::string>{"1", "OSMUNDRE", "Clean and Jerk", "1st Attempt",
                                                       "Declaration Correction", "221.5 kg"}));
    // A declaration correction stands out in full yellow, without the blue part of the usual light
    // yellow.
    EXPECT_EQ(glBack_Color(master->lblNotification[3]), 0x00FFFF);
    EXPECT_EQ(master->fraNTF->title(), "1 Update");
    EXPECT_FALSE(master->fraNTF->isHidden());

    QTest::mouseClick(master->cmdAcknowledge, Qt::LeftButton);
    EXPECT_TRUE(gfrmNotification().gQueue().gbEmpty());
    EXPECT_EQ(gfrmNotification().windowTitle(), "No Updates");
    EXPECT_TRUE(master->fraNTF->isHidden());
    for (QLabel* l : master->lblNotification) {
        EXPECT_EQ(l->text(), "");
        EXPECT_EQ(glBack_Color(l), 0xFFFFFF);
    }
    // Once more on the empty queue: nothing changes, everything stays hidden.
    QTest::mouseClick(master->cmdAcknowledge, Qt::LeftButton);
    EXPECT_TRUE(master->fraNTF->isHidden());
    EXPECT_FALSE(gfrmNotification().isVisible());
    EXPECT_EQ(gfrmNotification().windowTitle(), "No Updates");
}

TEST_F(Notifications, DetachedWindowAtTheRightEdgeAndItsCloseBoxDocksItAgain) {
    gbNotification_Shown = true;
    mNotify(3, 1, 2, 1, 1, 200);
    // "Detach Notification window": the queue starts afresh in the window of its own.
    gbNotification_Attached = false;
    frmNotification& n = gfrmNotification();
    n.gInitialize();
    n.gShow_Notification();
    EXPECT_TRUE(n.gQueue().gbEmpty());
    // An empty queue keeps the detached window hidden even though gbNotification_Shown is true.
    EXPECT_FALSE(n.isVisible());
    EXPECT_TRUE(master->fraNTF->isHidden());

    mNotify(2, 1, 3, 3, 2, 205);
    EXPECT_TRUE(n.isVisible());
    EXPECT_TRUE(master->fraNTF->isHidden());
    EXPECT_EQ(n.lblNotification[4]->text(), "2nd Change");
    EXPECT_EQ(n.cmdAcknowledge->text(), "Click to Acknowledge");
    const QSizeF outer = gOuter_Twips(&n);
    const QPointF pos = gWindow_Position_Twips(&n);
    // Positions are in twips, 15 to a pixel. The right edge belongs at 1680 * 15 = 25200 and the
    // lower edge at half the screen height, 1050 * 15 / 2 = 7875, each within one pixel.
    EXPECT_NEAR(pos.x() + outer.width(), 1680 * 15, 15);
    EXPECT_NEAR(pos.y() + outer.height(), 1050 * 15 / 2, 15);
    EXPECT_NEAR(gInner_Twips(&n).width(), 4005, 15);
    gSave_Picture(&n, "notification_detached");

    // Closing neither unloads the window nor empties its queue: the same notice moves to the frame
    // and the same object stays loaded.
    n.close();
    EXPECT_TRUE(gbNotification_Attached);
    EXPECT_FALSE(n.isVisible());
    EXPECT_FALSE(master->fraNTF->isHidden());
    EXPECT_EQ(master->lblNotification[1]->text(), "KRESTOVAL");
    EXPECT_EQ(gfrmNotification_If_Loaded(), &n);
}

TEST_F(Notifications, ADecisionClearsTheAthletesNoticesOnlyForAStartNumberOfTheGroup) {
    gbNotification_Shown = true;
    mNotify(3, 1, 2, 1, 1, 200);
    mNotify(1, 1, 2, 1, 1, 200);
    mNotify(3, 1, 3, 1, 1, 205); // drops 3's attempt-2 notice
    frmNotification& n = gfrmNotification();
    // The queue went from 3, 1 to 1, 3: the newer notice for 3 replaced the older one and joined
    // at the end, so 1 now leads.
    EXPECT_EQ(n.gQueue().giCount(), 2);

    gCall(gServices.gClear_Old_Notifications, int16_t{0});
    gCall(gServices.gClear_Old_Notifications, int16_t{7}); // no athlete of the group holds 7
    EXPECT_EQ(n.gQueue().giCount(), 2);
    EXPECT_EQ(master->lblNotification[0]->text(), "1");

    gCall(gServices.gClear_Old_Notifications, int16_t{1});
    EXPECT_EQ(n.gQueue().giCount(), 1);
    EXPECT_EQ(master->lblNotification[0]->text(), "3");
    EXPECT_EQ(master->fraNTF->title(), "1 Update");
}

TEST_F(Notifications, ADecisionClearsNoticesOfAStartNumberBeyondTheGroupSize) {
    gbNotification_Shown = true;
    gCURRENT[1].iStart_Number = 12; // start numbers need not run from 1 to the count
    mNotify(12, 1, 2, 1, 1, 200);
    mNotify(1, 1, 2, 1, 1, 200);
    frmNotification& n = gfrmNotification();
    ASSERT_EQ(n.gQueue().giCount(), 2);
    // Number 12 exceeds the athlete count of 3, so a range check against giAthlete_Count would
    // wrongly leave this notice queued.
    gCall(gServices.gClear_Old_Notifications, int16_t{12});
    EXPECT_EQ(n.gQueue().giCount(), 1);
    EXPECT_EQ(master->lblNotification[0]->text(), "1");
}

TEST_F(Notifications, ClearingEmptiesTheQueueAndHidesBothFaces) {
    gbNotification_Shown = true;
    mNotify(3, 1, 2, 1, 1, 200);
    gCall(gTLY_Hooks.gClear_Notifications);
    EXPECT_TRUE(gfrmNotification().gQueue().gbEmpty());
    EXPECT_TRUE(master->fraNTF->isHidden());
    for (QLabel* l : gfrmNotification().lblNotification) {
        EXPECT_EQ(l->text(), "");
        EXPECT_EQ(glBack_Color(l), 0xFFFFFF);
    }
    EXPECT_EQ(master->lblNotification[0]->text(), "");

    gbNotification_Attached = false;
    // While detached, a new notice brings the window up by itself, with no call of
    // gShow_Notification.
    mNotify(3, 1, 2, 1, 1, 200);
    EXPECT_TRUE(gfrmNotification().isVisible());
    gCall(gTLY_Hooks.gClear_Notifications);
    EXPECT_FALSE(gfrmNotification().isVisible());
}

TEST_F(Notifications, HiddenNotificationsAreCountedAndShownLater) {
    // Three different athletes, so no notice displaces another and the count reaches 3.
    for (int16_t i : {1, 3, 2})
        mNotify(i, 1, 2, 2, 2, 200);
    frmNotification& n = gfrmNotification();
    EXPECT_EQ(n.windowTitle(), "3 Updates");
    EXPECT_TRUE(master->fraNTF->isHidden());
    gbNotification_Shown = true;
    n.gShow_Notification();
    EXPECT_EQ(master->lblNotification[0]->text(), "1");
    EXPECT_FALSE(master->fraNTF->isHidden());
    gSave_Picture(master, "master_notification");
    // "Hide Notification".
    gbNotification_Shown = false;
    n.gShow_Notification();
    EXPECT_TRUE(master->fraNTF->isHidden());
}

TEST_F(Notifications, OtherStationsKeepNoNotifications) {
    // Cleared while the station is still task 0, so the empty queue and "No Updates" are the state
    // that the calls made as task 2 must leave unchanged.
    gfrmNotification().gClear_Notifications();
    giMy_Task = 2;
    gbNotification_Shown = true;
    mNotify(3, 1, 2, 1, 1, 200);
    gfrmNotification().gAcknowledge();
    gfrmNotification().gShow_Notification();
    EXPECT_TRUE(gfrmNotification().gQueue().gbEmpty());
    EXPECT_EQ(gfrmNotification().windowTitle(), "No Updates");
    EXPECT_TRUE(master->fraNTF->isHidden());
}

TEST_F(Notifications, RoleStopDocksAWindowInUseAndUnloadsAnUnusedOne) {
    gbNotification_Attached = false;
    gbNotification_Shown = true;
    mNotify(3, 1, 2, 1, 1, 200);
    frmNotification* n = &gfrmNotification();
    gCall(gShell_Hooks.gUnload_Notification_Window);
    // Deletions are deferred, so they are carried out before asking whether the window is still
    // loaded.
    gProcess_Deletes();
    EXPECT_EQ(gfrmNotification_If_Loaded(), n);
    EXPECT_FALSE(n->isVisible());
    EXPECT_TRUE(gbNotification_Attached);

    // All windows unloaded: the window goes, and the next role start loads a fresh, unused one.
    gbUnloading_All_Forms = true;
    // With gbUnloading_All_Forms set the window really goes instead of docking. After the deletes
    // below, n points to nothing and must not be used.
    gUnload_Window(n);
    gbUnloading_All_Forms = false;
    gProcess_Deletes();
    EXPECT_EQ(gfrmNotification_If_Loaded(), nullptr);
    gCall(gShell_Hooks.gLoad_Notification_Window);
    frmNotification* fresh = gfrmNotification_If_Loaded();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->isEnabled());
    EXPECT_TRUE(fresh->gQueue().gbEmpty());
    // The same hook that only docked the used window removes this one, because it was never
    // enabled.
    gCall(gShell_Hooks.gUnload_Notification_Window);
    gProcess_Deletes();
    EXPECT_EQ(gfrmNotification_If_Loaded(), nullptr);
}

} // namespace
} // namespace ty

namespace ty {
namespace {

using NotificationWindowUnloaded = test::ConsoleTest;

TEST_F(NotificationWindowUnloaded, ClearingLoadsNoWindow) {
    giMy_Task = 3;
    gCall(gTLY_Hooks.gClear_Notifications);
    gCall(gServices.gClear_Old_Notifications, int16_t{1});
    // Asked through the If_Loaded function, which returns null when there is no window. This
    // fixture skips the SetUp above, so no master window has been opened here.
    EXPECT_EQ(gfrmNotification_If_Loaded(), nullptr);
}

} // namespace
} // namespace ty
