// The Marshal window laid out: its controls scaled from the design screen to the window, the
// grid fitted to the window and the group, the smallest size it springs back to, a minimised
// window left alone, and the reduced window.

#include <QTest>
#include <cmath>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "marshal_fixture.h"
#include "officials_consoles/marshal_layout.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/tally_master_state.h"
#include "shell/window_scaling.h"

namespace ty {
namespace {

class MarshalLayout : public test::MarshalTest {
protected:
    // A normal window of iWidth x iHeight pixels on a screen of the same size.
    frmMarshal* mWindow_at(QSize screen) {
        gSet_Screen_Size_Pixels(screen);
        gLoad_Group();
        frmMarshal* w = gStart_Window();
        w->gCopy_Current_to_MAR();
        w->setWindowState(Qt::WindowNoState);
        w->resize(screen);
        return w;
    }
    // A control stands where its design place scaled by the window's ratios puts it.
    static void mExpect_Scaled(const frmMarshal* w, const QWidget* c, double dLeft, double dTop,
                               double dWidth, double dHeight) {
        const QSizeF inner = gInner_Twips(w);
        const double rx = inner.width() / w->glNominal_Scale_Width();
        const double ry = inner.height() / w->glNominal_Scale_Height();
        const std::string sName = c->objectName().toStdString();
        EXPECT_NEAR(c->x(), dLeft * rx / 15, 1) << sName;
        EXPECT_NEAR(c->y(), dTop * ry / 15, 1) << sName;
        EXPECT_NEAR(c->width(), dWidth * rx / 15, 1) << sName;
        EXPECT_NEAR(c->height(), dHeight * ry / 15, 1) << sName;
    }
};

TEST_F(MarshalLayout, ControlsAndGridAtTwoScreenSizes) {
    struct Case {
        QSize screen;
        const char* sName;
        int16_t iFont;
    };
    for (const Case c : {Case{QSize(1680, 1050), "1680x1050", 24}, Case{QSize(1024, 768), "1024x768", 14}}) {
        frmMarshal* w = mWindow_at(c.screen);
        EXPECT_EQ(w->size(), c.screen) << c.sName;
        EXPECT_EQ(w->glNominal_Scale_Width(), 25200 - w->glBorder_Width()) << c.sName;
        mExpect_Scaled(w, w->cmdMenu, 0, 0, 1455, 600);
        mExpect_Scaled(w, w->fraClock, 2695, 0, 1995, 1335);
        mExpect_Scaled(w, w->cmdTechStop, 10080, 0, 2100, 600);
        mExpect_Scaled(w, w->cmdSummonTC, 13095, 0, 2100, 600);
        mExpect_Scaled(w, w->cmdRelinquish, 16200, 0, 4620, 600);
        // The decision frame in the top-right corner, the notification frame in the bottom-right.
        EXPECT_NEAR(w->fraDecision->x() + w->fraDecision->width(), w->width(), 1) << c.sName;
        EXPECT_EQ(w->fraDecision->y(), 0) << c.sName;
        EXPECT_NEAR(w->fraNTF->x() + w->fraNTF->width(), w->width(), 1) << c.sName;
        EXPECT_NEAR(w->fraNTF->y() + w->fraNTF->height(), w->height(), 1) << c.sName;
        EXPECT_NEAR(w->cmdTechStop->font().pointSizeF(),
                    12 * std::min(c.screen.width() * 15.0 / 25200, c.screen.height() * 15.0 / 15700), 0.01)
            << c.sName;

        // The grid: the whole width, columns in proportion, rows and font by the fit.
        MarshalGridFitInput in;
        in.lWidth = in.lScaleWidth = c.screen.width() * 15;
        in.lHeight = in.lScaleHeight = c.screen.height() * 15;
        in.lMenu_Height = static_cast<int32_t>(std::lround(gTwips_Geometry(w->cmdMenu).height()));
        in.lGrid_Line_Width = 15;
        in.iAthlete_Count = 3;
        const MarshalGridFit fit = gMAR_Grid_Fit(in);
        EXPECT_EQ(fit.iFont_Size, c.iFont) << c.sName;
        EXPECT_EQ(w->grdSession->width(), c.screen.width()) << c.sName;
        EXPECT_NEAR(w->grdSession->y(), 630 * gInner_Twips(w).height() / w->glNominal_Scale_Height() / 15, 1);
        EXPECT_NEAR(w->grdSession->height(), fit.lGrid_Height / 15.0, 1) << c.sName;
        EXPECT_EQ(w->grdSession->rowCount(), 8) << c.sName;
        EXPECT_EQ(w->grdSession->rowHeight(0), 0) << c.sName;
        // Rows are whole pixels, rounded down so that the group stays inside the window.
        EXPECT_EQ(w->grdSession->rowHeight(3), std::max(1, fit.lSeparator_Height / 15)) << c.sName;
        EXPECT_EQ(w->grdSession->rowHeight(6), fit.lRow_Height / 15) << c.sName;
        EXPECT_EQ(w->grdSession->columnWidth(0), 0) << c.sName;
        EXPECT_EQ(w->grdSession->columnWidth(2), giPixels(fit.lCol_Width[2])) << c.sName;
        EXPECT_EQ(w->grdSession->columnWidth(14), giPixels(fit.lCol_Width[14])) << c.sName;
        EXPECT_EQ(w->grdSession->item(4, 2)->font().pointSize(), c.iFont) << c.sName;
        EXPECT_EQ(w->grdSession->item(4, 2)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
        EXPECT_EQ(w->grdSession->item(1, 13)->textAlignment(), int(Qt::AlignCenter));
        gSave_Picture(w, std::string("frmMarshal_") + c.sName);
        TearDown();
        SetUp();
    }
}

TEST_F(MarshalLayout, AtTheReferenceSizeFiftyAthletesShrinkTheRows) {
    gSet_Screen_Size_Pixels(QSize(1680, 1050));
    gLoad_Group();
    gCURRENT.resize(50, gCURRENT[0]);
    for (size_t i = 0; i < gCURRENT.size(); ++i)
        gCURRENT[i].iStart_Number = static_cast<int16_t>(i + 1);
    giAthlete_Count = 50;
    frmMarshal* w = gStart_Window();
    w->setWindowState(Qt::WindowNoState);
    w->resize(1680, 1050);
    w->gCopy_Current_to_MAR();
    // P = 602 + (15 + 550) x 54 + 20 = 31132 twips for 15750 twips of client height: f = 0.5059,
    // rows of 278 twips.
    EXPECT_EQ(w->grdSession->rowCount(), 55);
    EXPECT_EQ(w->grdSession->rowHeight(10), 278 / 15);
    EXPECT_EQ(w->grdSession->rowHeight(3), 1);
    EXPECT_EQ(w->grdSession->item(50, 2)->font().pointSize(), 12);
    // The last athlete stands whole inside the window.
    EXPECT_LE(w->grdSession->y() + w->grdSession->rowViewportPosition(54) + w->grdSession->rowHeight(54),
              w->height());
    gSave_Picture(w, "frmMarshal_50");
}

TEST_F(MarshalLayout, AWindowDraggedTooSmallSpringsBackInThatDimensionOnly) {
    frmMarshal* w = mWindow_at(QSize(1680, 1050));
    // 0.3 of the screen's width becomes 0.4 of it; half its height stays.
    const QSize frame = w->frameGeometry().size() - w->size();
    w->resize(QSize(504, 525) - frame);
    EXPECT_EQ(w->frameGeometry().width(), 672);
    EXPECT_EQ(w->frameGeometry().height(), 525);
    mExpect_Scaled(w, w->cmdSummonTC, 13095, 0, 2100, 600);
    EXPECT_EQ(w->grdSession->width(), w->width());
    gSave_Picture(w, "frmMarshal_small");
    // No other minimum: the rows and font shrink with the window.
    w->resize(QSize(840, 420) - frame);
    EXPECT_EQ(w->frameGeometry().size(), QSize(840, 420));
}

TEST_F(MarshalLayout, AMinimisedWindowIsLeftAsItWas) {
    frmMarshal* w = mWindow_at(QSize(1680, 1050));
    const QRect grid = w->grdSession->geometry();
    const QRect button = w->cmdTechStop->geometry();
    const int iRow_Height = w->grdSession->rowHeight(5);
    w->setWindowState(Qt::WindowMinimized);
    w->gAdjust_Display_Size_Parameters();
    w->resize(600, 400);
    EXPECT_EQ(w->grdSession->geometry(), grid);
    EXPECT_EQ(w->cmdTechStop->geometry(), button);
    EXPECT_EQ(w->grdSession->rowHeight(5), iRow_Height);
}

TEST_F(MarshalLayout, TheReducedWindowIsThreeFifthsOfTheScreen) {
    frmMarshal* w = mWindow_at(QSize(1680, 1050));
    w->gReduce_Window_Size();
    EXPECT_FALSE(w->isMaximized());
    EXPECT_EQ(w->frameGeometry().width() * 15, 25200 * 3 / 5);
    EXPECT_EQ(w->frameGeometry().height() * 15, 15750 * 3 / 5);
}

TEST_F(MarshalLayout, TheDockedPanelMakesRoomOnlyWhenItHasSomethingToShow) {
    frmMarshal* w = mWindow_at(QSize(1680, 1050));
    w->gAdjust_Display_Size_Parameters();
    EXPECT_TRUE(w->fraNTF->isHidden());
    w->lblNotification[0]->setText("4");
    w->gAdjust_Display_Size_Parameters();
    EXPECT_FALSE(w->fraNTF->isHidden());
    gbNotification_Attached = false;
    w->gAdjust_Display_Size_Parameters();
    EXPECT_TRUE(w->fraNTF->isHidden());
}

} // namespace
} // namespace ty
