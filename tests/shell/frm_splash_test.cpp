/*
 * Checks the welcome window that Main puts up: its texts, colours and fonts, its scaling to the
 * screen, and the two ways out of it. Closing it ends the program, while the GO button hands over
 * to the selection window and must not. The tests compare the quit counter and the list of loaded
 * windows to tell these two ends apart.
 */
#include "shell/frm_splash.h"

#include <QTest>
#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/twips.h"
#include "shell/frm_admin.h"
#include "shell/program_entry.h"
#include "shell/shell_fixture.h"

namespace ty {

namespace {
class Splash : public test::ShellTest {};
} // namespace

TEST_F(Splash, ProgramEntryShowsTheSplashWindow) {
    // A leftover role number is planted first, so the -1 expected below proves that Main itself
    // clears it.
    giMy_Task = 3;
    Main();
    frmSplash& s = gfrmSplash();
    EXPECT_EQ(giMy_Task, -1);
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.windowTitle(), "Welcome!");
    EXPECT_EQ(glBack_Color(&s), 0x000000);
    struct Label {
        QLabel* label;
        const char* sText;
        int32_t lColor;
        const char* sFamily;
        double dPoints;
    };
    // The row's text is added to each failure message after the first check, since the loop would
    // otherwise not tell which label failed.
    for (const Label& l :
         {Label{s.lblTitle, "Weightlifting Competition Tally Master", 0x0000FF, "Liberation Serif", 36},
          Label{s.lblFrom, "from", 0xFFFFFF, "Liberation Serif", 14.25},
          Label{s.lblVersion, "VKQ 2.0", 0xFFFFFF, "Liberation Sans", 9.75},
          Label{s.lblLastUpdate, "2021-9-18", 0xFF00FF, "Liberation Sans", 11.25},
          Label{s.lblLogo, "The Tally Master Team", 0xFF0000, "Liberation Sans", 26.25}}) {
        EXPECT_EQ(l.label->text(), l.sText);
        EXPECT_EQ(glText_Color(l.label), l.lColor) << l.sText;
        EXPECT_TRUE(l.label->isVisible()) << l.sText;
        EXPECT_EQ(l.label->font().family(), l.sFamily) << l.sText;
        EXPECT_DOUBLE_EQ(l.label->font().pointSizeF(), l.dPoints) << l.sText;
    }
    EXPECT_TRUE(s.lblTitle->font().bold());
    EXPECT_EQ(s.cmdGO->text(), "GO");
    EXPECT_EQ(gTwips_Geometry(s.cmdGO), QRectF(6240, 6900, 1000, 735));
    EXPECT_EQ(gTwips_Geometry(s.lblTitle), QRectF(250, 600, 13000, 975));
    EXPECT_EQ(glText_Color(s.lblOrvane), 0x00FFFF);
    EXPECT_TRUE(s.lblOrvane->text().isEmpty());
    gSave_Picture(&s, "frmSplash");
}

TEST_F(Splash, ScaledToASmallerScreenAndCentred) {
    // The screen size has to be set before Main, which lays out and shows the window.
    gSet_Screen_Size_Pixels(QSize(1366, 768));
    Main();
    frmSplash& s = gfrmSplash();
    QRectF r = gTwips_Geometry(s.cmdGO);
    // One factor applies to positions, sizes and fonts alike: 6240 becomes about 4578.65 twips,
    // 735 about 539.31, and 20.25 points about 14.86.
    EXPECT_NEAR(r.left(), 6240 * 0.733758, 0.01);
    EXPECT_NEAR(r.height(), 735 * 0.733758, 0.01);
    EXPECT_NEAR(s.cmdGO->font().pointSizeF(), 20.25 * 0.733758, 0.01);
    QRect g = s.frameGeometry();
    // Half of 1366 by 768 is 683 by 384. The frame is measured, title bar included, with two
    // pixels of slack.
    EXPECT_NEAR(g.center().x(), 683, 2);
    EXPECT_NEAR(g.center().y(), 384, 2);
}

TEST_F(Splash, TheCloseBoxEndsTheProgram) {
    Main();
    gfrmSplash().close();
    EXPECT_EQ(iQuit_Count, 1);
    // The splash is still the one loaded window, so closing it opened nothing else.
    EXPECT_EQ(gLoaded_Windows(), QList<QWidget*>{&gfrmSplash()});
}

TEST_F(Splash, GoOpensTheSelectionWindowAndTheSplashIsUnloadedWithoutEndingTheProgram) {
    Main();
    // A guarded pointer is needed because the click leads to the window's deletion; it turns null
    // then, where calling gfrmSplash again could build a new window.
    QPointer<frmSplash> s = &gfrmSplash();
    QTest::mouseClick(s->cmdGO, Qt::LeftButton);
    EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(gfrmAdmin().isVisible());
    // The click only hides the splash. The object goes when pending deletions are processed, so
    // the null check has to come after this call.
    gProcess_Deletes();
    EXPECT_FALSE(s);
    EXPECT_EQ(iQuit_Count, 0);
    EXPECT_EQ(gLoaded_Windows(), QList<QWidget*>{&gfrmAdmin()});
}

} // namespace ty
