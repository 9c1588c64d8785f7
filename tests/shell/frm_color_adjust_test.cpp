/*
 * Drives the colour adjustment dialog together with a small window that owns it. The two work
 * through shared globals: the owner loads the colours and defaults of element giColor_Element into
 * them, the dialog shows and edits them, and a timer hands a changed colour back to the owner.
 * ColourOwner keeps its colours in arrays and paints them on labels, so a test can compare what
 * the owner shows with what the dialog shows. Colours are held as 0xBBGGRR, with red in the low
 * byte. The tests run the timer handler by hand through tick() instead of waiting for it.
 */
#include "shell/frm_color_adjust.h"

#include <QTest>
#include <gtest/gtest.h>

#include "platform/colors.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/color_exchange.h"
#include "shell/shell_fixture.h"
#include "shell/station_globals.h"

namespace ty {

namespace {

// A display window with three colour elements, each shown on a label of its own, with a
// monitor and a projector set of defaults.
class ColourOwner : public TaskWindow {
public:
    // The monitor and projector sets differ in each entry, and both differ from the starting
    // colours below, so a colour seen on a label tells which source it came from.
    static constexpr std::array<int32_t, 3> kMonitor_Text{0xFFFFFF, 0x00FFFF, 0x00FF00};
    static constexpr std::array<int32_t, 3> kMonitor_Back{0x000000, 0x800000, 0x000080};
    static constexpr std::array<int32_t, 3> kProjector_Text{0x000000, 0x0000C0, 0x008000};
    static constexpr std::array<int32_t, 3> kProjector_Back{0xFFFFFF, 0xC0FFFF, 0xE0E0E0};

    std::array<QLabel*, 3> lblElement{};
    // The three bytes of each colour differ, so exchanged channels, or text exchanged with
    // background, would show up in the checks.
    std::array<int32_t, 3> lText{0x102030, 0x405060, 0x708090};
    std::array<int32_t, 3> lBack{0x0A0B0C, 0x1A1B1C, 0x2A2B2C};
    int iWrite_Count = 0;
    int iSelect_Count = 0;
    bool bProjector_Set = false;

    ColourOwner() {
        for (int i = 0; i < 3; ++i) {
            lblElement[i] = new QLabel(QString("Element %1").arg(i + 1), this);
            gPlace_Control(lblElement[i], 300, 300 + 800 * i, 6000, 600);
        }
        gSet_Inner_Twips(this, QSizeF(12000, 9000));
        // In a constructor this virtual call runs ColourOwner's own version, even if a derived
        // class overrides the method.
        gSet_Display_Colors();
    }

    // What an owner does for "Adjust Window Colors".
    void open(int iElements = 3) {
        // Entry 0 is blank so that the names can be indexed by the element number, which starts at
        // 1. open(2) gives "", "Element 1", "Element 2".
        gsColor_Element_Names = {""};
        for (int i = 1; i <= iElements; ++i)
            gsColor_Element_Names.push_back("Element " + std::to_string(i));
        // The order matters: the element number decides which colours the next call puts into the
        // globals, and the dialog shows those globals when it is activated.
        giColor_Element = 1;
        gSelect_Control_for_Color_Adjustment();
        gfrmColorAdjust().gActivate(this);
    }

    // Reads the label and not the array, so a check on it also proves that the owner repainted
    // after its stored colour changed.
    int32_t text_shown(int i) const { return glText_Color(lblElement[i]); }
    int32_t back_shown(int i) const { return glBack_Color(lblElement[i]); }

    void gSelect_Control_for_Color_Adjustment() override {
        ++iSelect_Count;
        // Element numbers start at 1 and the arrays at 0, so element 3 uses index 2.
        // giColor_Element has to be 1 to 3 here.
        int e = giColor_Element - 1;
        glColor_Text = lText[e];
        glColor_Background = lBack[e];
        // The globals take over the chosen set of defaults only when this method runs. A change of
        // bProjector_Set alone leaves the earlier defaults in them, which the projector test
        // depends on.
        glColor_Text_Default = bProjector_Set ? kProjector_Text[e] : kMonitor_Text[e];
        glColor_Background_Default = bProjector_Set ? kProjector_Back[e] : kMonitor_Back[e];
    }
    void gUpdate_Control_Color() override {
        // Text and background are both stored even if only one was adjusted, so the globals must
        // hold a complete pair before this is called.
        lText[giColor_Element - 1] = glColor_Text;
        lBack[giColor_Element - 1] = glColor_Background;
        gSet_Display_Colors();
    }
    void gSet_Color_Variables_to_Default_Values(bool bProjector) override {
        // Changes only the flag and the stored colours. The labels stay as they are until
        // gSet_Display_Colors runs, and the colour globals are not refreshed.
        bProjector_Set = bProjector;
        lText = bProjector ? kProjector_Text : kMonitor_Text;
        lBack = bProjector ? kProjector_Back : kMonitor_Back;
    }
    void gSet_Display_Colors() override {
        for (int i = 0; i < 3; ++i) {
            gSet_Text_Color(lblElement[i], lText[i]);
            gSet_Back_Color(lblElement[i], lBack[i]);
        }
    }
    // Only counts the calls, so that the closing tests can tell one write from none or two.
    void gWrite_Color_File() override { ++iWrite_Count; }

    void gInitialize() override {}
    void gActivate() override {}
    void gDeactivate() override {}
    void gMsg_Update_Display(int16_t, const std::string&, bool) override {}
    void gBlink(bool) override {}
    void gScroll(bool&, bool&) override {}
    void gExecute_Menu_Selection(const std::string&) override {}
    void gHide_My_Menu_Button() override {}
    void gUpdate_Referee_Decision_Lights() override {}
};

class ColorAdjust : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        owner = new ColourOwner;
        owner->show();
        gMove_Window_Twips(owner, 1500, 1500);
    }

    frmColorAdjust& dlg() { return gfrmColorAdjust(); }
    // Gives red, green, blue of the text colour, then red, green, blue of the background. A box
    // without a number reads as 0.
    std::array<int, 6> boxes_shown() {
        std::array<int, 6> v{};
        for (int i = 0; i < 6; ++i)
            v[i] = dlg().txtRGB[i]->text().toInt();
        return v;
    }
    // Replaces a box's text by typing, as the operator does after the box took the focus.
    void type(int iBox, const QString& sText) {
        // The old text is selected and deleted first, so the keys replace it instead of adding to
        // it. The dialog reacts to each change on the way, not just to the final text.
        QLineEdit* box = dlg().txtRGB[iBox];
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, sText);
    }
    // Stands for one run of the 100 ms timer, so a test decides exactly how many ticks lie between
    // two changes.
    void tick() { dlg().tmrSend_Color_Timer(); }

    ColourOwner* owner = nullptr;
};

} // namespace

TEST_F(ColorAdjust, OpensOnTheOwnersFirstElement) {
    owner->open();
    frmColorAdjust& d = dlg();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.isModal());
    EXPECT_EQ(d.gOwner(), owner);
    EXPECT_EQ(d.parentWidget(), owner);
    EXPECT_EQ(d.windowTitle(), "Color Adjustment");
    EXPECT_EQ(d.lblTitle->text(), "Element 1");
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(d.cmdSelection[i]->isVisible(), i < 3) << i;
        // The selected element's button is red (0x0000FF) and the others are yellow (0x00FFFF).
        // Button i belongs to element i + 1.
        EXPECT_EQ(glBack_Color(d.cmdSelection[i]), i == 0 ? 0x0000FF : 0x00FFFF) << i;
    }
    EXPECT_EQ(d.cmdSelection[1]->text(), "Element 2");
    EXPECT_EQ(d.cmdSelection[3]->text(), "");
    // Text 0x102030 is red 0x30, green 0x20, blue 0x10; background 0x0A0B0C likewise.
    EXPECT_EQ(boxes_shown(), (std::array<int, 6>{0x30, 0x20, 0x10, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(d.vscrRGB[0]->value(), 0x30);
    EXPECT_EQ(d.vscrRGB[5]->value(), 0x0A);
    EXPECT_EQ(glBack_Color(&d), 0x0A0B0C);
    EXPECT_EQ(glText_Color(d.lblTextTitle), 0x102030);
    EXPECT_EQ(glText_Color(d.lblBackgroundTitle), 0x102030);
    // The Default box is painted in the element's default colours, here entry 0 of the monitor
    // set, and not in its current ones.
    EXPECT_EQ(glBack_Color(d.chkDefault), 0x000000);
    EXPECT_EQ(glText_Color(d.chkDefault), 0xFFFFFF);
    EXPECT_TRUE(d.tmrSend_Color->isActive());
    EXPECT_EQ(d.tmrSend_Color->interval(), 100);
    // Centred over its owner.
    QPoint centre = owner->frameGeometry().center();
    EXPECT_LE(std::abs(d.frameGeometry().center().x() - centre.x()), 1);
    EXPECT_LE(std::abs(d.frameGeometry().center().y() - centre.y()), 1);
    gSave_Picture(&d, "frmColorAdjust");
}

TEST_F(ColorAdjust, ATypedValueIsBroughtIntoRangeAndRounded) {
    owner->open();
    // Numbers outside 0 to 255 go to the nearer limit, and empty or unreadable text becomes 0. A
    // half goes to the even neighbour: 12.5 gives 12, while 13.5 gives 14.
    const std::vector<std::pair<QString, int>> cases{{"300", 255}, {"-5", 0},    {"", 0},    {"12.5", 12},
                                                     {"13.5", 14}, {"200", 200}, {"abc", 0}, {"7.6", 8}};
    for (const auto& [sTyped, iShown] : cases) {
        dlg().txtRGB[1]->setText(sTyped);
        EXPECT_EQ(dlg().txtRGB[1]->text(), QString::number(iShown)) << sTyped.toStdString();
        EXPECT_EQ(dlg().vscrRGB[1]->value(), iShown) << sTyped.toStdString();
    }
    // Typed key by key, a value above 255 stops at 255.
    type(3, "2");
    type(3, "260");
    EXPECT_EQ(dlg().txtRGB[3]->text(), "255");
    EXPECT_EQ(dlg().glCurrent_Background() & 0xFF, 255);
}

TEST_F(ColorAdjust, ABarMovementChangesTheDialogAtOnceAndTheOwnerOnTheSecondTick) {
    owner->open();
    frmColorAdjust& d = dlg();
    // The bar goes to 255, so only the low byte of 0x102030 changes and the text colour becomes
    // 0x1020FF.
    d.vscrRGB[0]->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(d.txtRGB[0]->text(), "255");
    EXPECT_EQ(d.glCurrent_Text(), 0x1020FF);
    EXPECT_EQ(glText_Color(d.lblTextTitle), 0x1020FF);
    EXPECT_EQ(owner->text_shown(0), 0x102030);
    // The first tick only meets the new colour. It is handed over when the next tick finds it
    // unchanged, which keeps the owner from repainting for each step of a moving bar.
    tick();
    EXPECT_EQ(owner->text_shown(0), 0x102030);
    tick();
    EXPECT_EQ(owner->text_shown(0), 0x1020FF);
    EXPECT_EQ(owner->back_shown(0), 0x0A0B0C);
    EXPECT_EQ(glColor_Text, 0x1020FF);
    // Handed over once: further ticks change nothing.
    owner->lText[0] = 0x111111;
    tick();
    tick();
    EXPECT_EQ(owner->lText[0], 0x111111);
}

TEST_F(ColorAdjust, AColourStillChangingIsNotHandedOver) {
    owner->open();
    // Each new value before a tick starts the wait again. 100 and 110 are both replaced too early
    // and never reach the owner; 120 (0x78) survives two ticks and arrives as 0x0A0B78.
    type(3, "100");
    tick();
    type(3, "110");
    tick();
    EXPECT_EQ(owner->back_shown(0), 0x0A0B0C);
    type(3, "120");
    tick();
    EXPECT_EQ(owner->back_shown(0), 0x0A0B0C);
    tick();
    EXPECT_EQ(owner->back_shown(0), 0x0A0B78);
}

TEST_F(ColorAdjust, SelectingAnotherElementLoadsItsColoursAndDropsTheChangeNotHandedOver) {
    owner->open();
    // Leaves a change waiting, with no tick before the other element is selected. If it were kept,
    // it could reach element 1 late or be written to element 3 by mistake.
    type(0, "1");
    QTest::mouseClick(dlg().cmdSelection[2], Qt::LeftButton);
    frmColorAdjust& d = dlg();
    EXPECT_EQ(giColor_Element, 3);
    EXPECT_EQ(d.lblTitle->text(), "Element 3");
    EXPECT_EQ(glBack_Color(d.cmdSelection[2]), 0x0000FF);
    EXPECT_EQ(glBack_Color(d.cmdSelection[0]), 0x00FFFF);
    EXPECT_EQ(boxes_shown(), (std::array<int, 6>{0x90, 0x80, 0x70, 0x2C, 0x2B, 0x2A}));
    EXPECT_EQ(glBack_Color(&d), 0x2A2B2C);
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_EQ(owner->text_shown(0), 0x102030);
    EXPECT_EQ(owner->text_shown(2), 0x708090);
    // A change of the new element reaches it.
    type(4, "0");
    tick();
    tick();
    EXPECT_EQ(owner->back_shown(2), 0x2A002C);
}

TEST_F(ColorAdjust, WithOneElementOnlyTheFirstButtonIsShown) {
    owner->open(1);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(dlg().cmdSelection[i]->isVisible(), i == 0) << i;
}

TEST_F(ColorAdjust, DefaultLoadsTheDefaultsIntoTheDialogOnly) {
    owner->open();
    frmColorAdjust& d = dlg();
    QTest::mouseClick(d.chkDefault, Qt::LeftButton);
    // The box works like a push button: it springs back after the click, so the defaults can be
    // loaded again with another click.
    EXPECT_FALSE(d.chkDefault->isChecked());
    EXPECT_EQ(boxes_shown(), (std::array<int, 6>{255, 255, 255, 0, 0, 0}));
    EXPECT_EQ(glBack_Color(&d), 0x000000);
    EXPECT_EQ(glText_Color(d.lblTextTitle), 0xFFFFFF);
    // Loading the defaults does not count as a change to hand over, so even two ticks leave the
    // owner alone.
    tick();
    tick();
    EXPECT_EQ(owner->text_shown(0), 0x102030);
    // The next adjustment hands over the defaults with it.
    type(5, "64");
    tick();
    tick();
    EXPECT_EQ(owner->text_shown(0), 0xFFFFFF);
    EXPECT_EQ(owner->back_shown(0), 0x400000);
}

TEST_F(ColorAdjust, ProjectorResetsTheWholeOwnerAtOnce) {
    owner->open();
    frmColorAdjust& d = dlg();
    // The owner's labels change without any tick, since this button does not go through the
    // delayed handover.
    QTest::mouseClick(d.cmdProjector, Qt::LeftButton);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(owner->text_shown(i), ColourOwner::kProjector_Text[i]);
        EXPECT_EQ(owner->back_shown(i), ColourOwner::kProjector_Back[i]);
    }
    // The dialog shows the selected element's defaults as the owner last gave them; its
    // boxes keep the earlier values.
    EXPECT_EQ(glBack_Color(&d), 0x000000);
    EXPECT_EQ(glText_Color(d.lblTextTitle), 0xFFFFFF);
    EXPECT_EQ(boxes_shown(), (std::array<int, 6>{0x30, 0x20, 0x10, 0x0C, 0x0B, 0x0A}));
    tick();
    tick();
    EXPECT_EQ(owner->text_shown(0), ColourOwner::kProjector_Text[0]);
    // The next change hands over the colour made from the boxes.
    type(0, "0");
    tick();
    tick();
    EXPECT_EQ(owner->text_shown(0), 0x102000);
    EXPECT_EQ(owner->back_shown(0), 0x0A0B0C);

    QTest::mouseClick(d.cmdMonitor, Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(owner->back_shown(i), ColourOwner::kMonitor_Back[i]);
}

TEST_F(ColorAdjust, ClosingWritesTheColourFileOnceAndHidingNothing) {
    owner->open();
    // Hiding keeps the dialog attached to its owner and saves nothing; only closing ends the
    // adjustment.
    dlg().hide();
    EXPECT_EQ(owner->iWrite_Count, 0);
    EXPECT_EQ(dlg().gOwner(), owner);
    owner->open();
    // The dialog outlives close() until the pending deletes are run, so a QPointer is needed to
    // look at it in between and then to see that it is gone.
    QPointer<frmColorAdjust> d = &dlg();
    d->close();
    EXPECT_EQ(owner->iWrite_Count, 1);
    EXPECT_FALSE(d->isEnabled());
    EXPECT_FALSE(d->tmrSend_Color->isActive());
    EXPECT_EQ(d->gOwner(), nullptr);
    gProcess_Deletes();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(gfrmColorAdjust_If_Loaded(), nullptr);
    // Still 1 after the deletion, so destroying the dialog does not write the file a second time.
    EXPECT_EQ(owner->iWrite_Count, 1);
}

TEST_F(ColorAdjust, AnUnloadByTheProgramWritesTheFileButUnloadingAllWindowsDoesNot) {
    owner->open();
    gUnload_Window(&dlg());
    EXPECT_EQ(owner->iWrite_Count, 1);
    // The unloaded dialog has to be gone before the next open(), so that the second half starts
    // with a new one.
    gProcess_Deletes();
    owner->open();
    gbUnloading_All_Forms = true;
    gUnload_Window(&dlg());
    gbUnloading_All_Forms = false;
    // The count stays at the 1 from the first unload, so the second one added no write.
    EXPECT_EQ(owner->iWrite_Count, 1);
    gProcess_Deletes();
    EXPECT_EQ(gfrmColorAdjust_If_Loaded(), nullptr);
}

TEST_F(ColorAdjust, AnotherOwnerTakesTheDialogOverWithoutAFileWrite) {
    owner->open();
    auto* second = new ColourOwner;
    second->show();
    // Opening from a second owner moves the one dialog over: owner and parent both change, and
    // later colours and the file write go to the second window only.
    second->open(2);
    EXPECT_EQ(owner->iWrite_Count, 0);
    EXPECT_EQ(dlg().gOwner(), second);
    EXPECT_EQ(dlg().parentWidget(), second);
    type(0, "0");
    tick();
    tick();
    EXPECT_EQ(second->text_shown(0), 0x102000);
    EXPECT_EQ(owner->text_shown(0), 0x102030);
    dlg().close();
    EXPECT_EQ(second->iWrite_Count, 1);
    EXPECT_EQ(owner->iWrite_Count, 0);
}

TEST_F(ColorAdjust, ABoxTakingTheFocusSelectsItsText) {
    owner->open();
    QLineEdit* box = dlg().txtRGB[2];
    box->deselect();
    // The event is sent straight to the box, so the test does not depend on the window system
    // giving it the focus.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(box, &focus);
    QCoreApplication::processEvents();
    // With an empty box the comparison below would hold without any selection.
    ASSERT_FALSE(box->text().isEmpty());
    EXPECT_EQ(box->selectedText(), box->text());
}

} // namespace ty
