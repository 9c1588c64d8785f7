// The master window laid out at two screen sizes, its resizing and reduction, and its close.

#include <QTest>

#include "console_fixture.h"
#include "engine/engine_state.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/frm_admin.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"

namespace ty {
namespace {

// Checks the geometry of the real master window against the layout it computed, then its minimum
// and reduced sizes and the two ways it can go away. The layout works in twips and the widgets in
// pixels, so sizes are compared through giPixels or the factor of 15 twips to a pixel. The screen
// size is a global setting and must be in place before the window is laid out. Closing and
// unloading are told apart by whether the clients receive a shutdown message.
class TallyMasterWindowLayout : public test::ConsoleTest {
protected:
    // The window's controls stand where the layout put them, to the pixel.
    static void mExpect_Placed(const QWidget* w, const ControlPlace& p) {
        const QRect px = w->geometry();
        EXPECT_EQ(px.x(), giPixels(p.rect.lLeft)) << w->objectName().toStdString();
        EXPECT_EQ(px.y(), giPixels(p.rect.lTop)) << w->objectName().toStdString();
        EXPECT_EQ(px.width(), giPixels(p.rect.lWidth)) << w->objectName().toStdString();
        EXPECT_EQ(px.height(), giPixels(p.rect.lHeight)) << w->objectName().toStdString();
    }
};

TEST_F(TallyMasterWindowLayout, DemonstrationGroupAtTwoScreenSizes) {
    struct Case {
        QSize screen;
        const char* sName;
    };
    for (const Case c : {Case{QSize(1920, 1080), "1920x1080"}, Case{QSize(1024, 768), "1024x768"}}) {
        // Set before the master starts, so its first layout already uses this screen.
        gSet_Screen_Size_Pixels(c.screen);
        frmTallyMaster* m = gStart_Master(true);
        ASSERT_NE(m, nullptr);
        // A normal window the size of the screen, laid out as the master lays itself out.
        m->setWindowState(Qt::WindowNoState);
        m->resize(c.screen);
        // Raised before the adjustment, which reads it to decide whether the panel or the small
        // clock is shown.
        gbTMK_Panel_Shown = true; // the master keeps time: the panel stands bottom right
        m->gAdjust_Display_Size_Parameters();
        const TallyMasterLayout& lay = m->gLast_Layout();
        // 1920 pixels give 28800 twips, and 1024 give 15360.
        EXPECT_EQ(lay.lScaleWidth, c.screen.width() * 15) << c.sName;
        mExpect_Placed(m->cmdMenu, lay.cmdMenu);
        mExpect_Placed(m->cmdGoodLift, lay.cmdGoodLift);
        mExpect_Placed(m->cmdNoLift, lay.cmdNoLift);
        mExpect_Placed(m->cmdPlatform, lay.cmdPlatform);
        // The window's referee labels are numbered one higher than the layout's places, so label 3
        // belongs to place 2.
        mExpect_Placed(m->lblRef[3], lay.lblRef[2]);
        mExpect_Placed(m->fraTMK, lay.fraTMK);
        mExpect_Placed(m->cmdStopClock, lay.cmdStopClock);
        EXPECT_EQ(m->grdSession->y(), 40) << c.sName; // 600 twips at every size
        EXPECT_EQ(m->grdSession->width(), c.screen.width()) << c.sName;
        EXPECT_EQ(m->grdSession->rowCount(), 12) << c.sName;
        EXPECT_EQ(m->grdSession->rowHeight(5), giPixels(lay.lRow_Height[5])) << c.sName;
        EXPECT_EQ(m->grdSession->columnWidth(2), giPixels(lay.lCol_Width[2])) << c.sName;
        EXPECT_EQ(m->grdSession->item(4, 2)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
        EXPECT_EQ(m->grdSession->item(4, 3)->textAlignment(), int(Qt::AlignCenter));
        EXPECT_EQ(m->grdSession->item(1, 13)->textAlignment(), int(Qt::AlignCenter));
        EXPECT_FALSE(m->fraTMK->isHidden()) << c.sName;
        EXPECT_TRUE(m->fraClock->isHidden()) << c.sName;
        gSave_Picture(m, std::string("frmTallyMaster_") + c.sName);
        // Runs the fixture's cycle by hand so that the second size starts with a new window; m and
        // lay are dead from here on. The closing SetUp leaves a complete fixture for the
        // framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(TallyMasterWindowLayout, ANormalWindowDraggedSmallSpringsBack) {
    frmTallyMaster* m = gNew_Window();
    m->setWindowState(Qt::WindowNoState);
    m->show();
    // Whole-number division gives 533 by 333 pixels, well under the smallest size, so the resize
    // must be answered by a larger one.
    m->resize(8000 / 15, 5000 / 15);
    // The outer size, frame included, springs back to 10080 x 6280 twips.
    EXPECT_EQ(m->frameGeometry().width() * 15, 10080);
    // 6280 twips are 418.67 pixels, which no window can have, so a difference of one pixel is
    // allowed. The width needs no tolerance: 10080 is exactly 672 pixels.
    EXPECT_NEAR(m->frameGeometry().height() * 15, 6280, 15);
    EXPECT_FLOAT_EQ(m->gLast_Layout().sngFactor, 0.4f);
    EXPECT_EQ(m->cmdGoodLift->geometry(), QRect(70, 0, 64, 16));
    gSave_Picture(m, "frmTallyMaster_smallest");
}

TEST_F(TallyMasterWindowLayout, AMinimisedWindowIsNotLaidOut) {
    frmTallyMaster* m = gNew_Window();
    m->show();
    const QRect before = m->cmdGoodLift->geometry();
    m->setWindowState(Qt::WindowMinimized);
    // Called directly, since the adjustment itself must decline to lay out a minimised window.
    m->gAdjust_Display_Size_Parameters();
    EXPECT_EQ(m->cmdGoodLift->geometry(), before);
}

TEST_F(TallyMasterWindowLayout, ReducedWindowIsThreeFifthsOfTheScreen) {
    gSet_Screen_Size_Pixels(QSize(1920, 1080));
    frmTallyMaster* m = gNew_Window();
    m->gReduce_Window_Size();
    // 1920 pixels are 28800 twips, and three fifths of that is 17280; the height goes from 16200
    // to 9720.
    EXPECT_EQ(m->frameGeometry().width() * 15, 17280);
    EXPECT_EQ(m->frameGeometry().height() * 15, 9720);
}

TEST_F(TallyMasterWindowLayout, ClosingTheWindowTellsTheClientsAndStopsTheMaster) {
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    fake.clear();
    m->close();
    // The window is destroyed by a deferred delete, so its global pointer turns null only after
    // the pending deletes have been carried out.
    gProcess_Deletes();
    EXPECT_EQ(fake.only({"gTLY_Transmit_Shutdown"}), (std::vector<std::string>{"gTLY_Transmit_Shutdown()"}));
    EXPECT_FALSE(gfrmTallyMaster);
    EXPECT_EQ(giTask_Numbers[0], -1);
    EXPECT_TRUE(gfrmAdmin().isVisible());
}

TEST_F(TallyMasterWindowLayout, UnloadingByTheProgramSendsNothing) {
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    fake.clear();
    // The program's own way out: the window disappears just as after close(), but the clients are
    // not told of a shutdown.
    m->gDeactivate();
    gProcess_Deletes();
    EXPECT_FALSE(fake.called("gTLY_Transmit_Shutdown"));
    EXPECT_FALSE(gfrmTallyMaster);
}

} // namespace
} // namespace ty
