/*
 * Lets the operator mix the text and background colours of one screen element and hands them to
 * the owner window once they settle. A moved bar writes its value into its box, and the box's
 * change handler clamps it, rebuilds both colours and repaints the dialog as a preview. These
 * working colours stay apart from the shared glColor variables until a 100 ms timer finds them
 * unchanged since its last tick; it then copies them over and calls the owner. mbReady is false
 * while code fills the controls, so that their change signals do not run the handlers.
 */
#include "shell/frm_color_adjust.h"

#include <QCloseEvent>
#include <QEvent>
#include <cmath>

#include "engine/colon_fields.h"
#include "engine/text_utilities.h"
#include "platform/colors.h"
#include "platform/event_handlers.h"
#include "platform/fonts.h"
#include "platform/precise_timer.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/color_exchange.h"
#include "shell/error_trap.h"
#include "shell/station_globals.h"

namespace ty {

namespace {

constexpr int32_t kSelected = 0x0000FF;
constexpr int32_t kNot_Selected = 0x00FFFF;
constexpr int kSend_Interval = 100;
// The plain labels keep their own face, whatever colour the dialog takes.
constexpr int32_t kLabel_Face = 0xF0F0F0;
// The first three bars are red, green and blue of the text, the last three those of the
// background. The same index 0 to 5 runs through lblRGB, vscrRGB, txtRGB and miRGB.
constexpr std::array<double, 6> kBar_Lefts{270, 780, 1290, 3360, 3870, 4380};

// Packs the parts with red lowest: 255, 128, 0 gives 255 + 32768 = 33023, or 0x0080FF. A part
// outside 0 to 255 would spill into its neighbour, which is why txtRGB_Change clamps first.
int32_t mlColor(int16_t iRed, int16_t iGreen, int16_t iBlue) {
    return int32_t(iRed) + 256 * int32_t(iGreen) + 65536 * int32_t(iBlue);
}

// The element's name, or empty for a number the owner did not name.
QString msElement_Name(int iElement) {
    // Elements count from 1 and entry 0 of the list is passed over: with four entries, 1 to 3 have
    // names.
    if (iElement < 1 || iElement >= int(gsColor_Element_Names.size()))
        return QString();
    return QString::fromLatin1(gsColor_Element_Names[iElement]);
}

QLabel* mLabel(QWidget* parent, const char* sName, const QString& sText, const QFont& font, double l,
               double t, double w, double h) {
    auto* label = new QLabel(sText, parent);
    label->setObjectName(sName);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    gPlace_Control(label, l, t, w, h);
    return label;
}

QPushButton* mButton(QWidget* parent, const char* sName, const QString& sText, const QFont& font, double l,
                     double t, double w, double h) {
    auto* b = new QPushButton(sText, parent);
    b->setObjectName(sName);
    b->setFont(font);
    gPlace_Control(b, l, t, w, h);
    return b;
}

} // namespace

frmColorAdjust::frmColorAdjust()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
    setObjectName("frmColorAdjust");
    setWindowTitle("Color Adjustment");
    // Closing also deletes the dialog, so the accessors at the end of the file must cope with one
    // that is on its way out.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    gRegister_Window(this);
    gTrap("frmColorAdjust: Form_Load", [this] {
        setFont(gFont("Arial", 8.25));
        lblTitle = mLabel(this, "lblTitle", QString(), gFont("Arial", 12, true), 0, 0, 5115, 405);
        lblTitle->setFrameShape(QFrame::Box);
        gSet_Back_Color(lblTitle, 0xFFFFFF);
        gSet_Text_Color(lblTitle, 0x000000);
        lblTextTitle = mLabel(this, "lblTextTitle", "Text", gFont("Arial", 15.75, true), 0, 650, 1940, 500);
        lblBackgroundTitle = mLabel(this, "lblBackgroundTitle", "Background", gFont("Arial", 15.75, true),
                                    3075, 650, 1940, 500);
        for (int i = 0; i < 6; ++i) {
            static const char* const kLetters[] = {"R", "G", "B"};
            lblRGB[i] =
                mLabel(this, "lblRGB", kLetters[i % 3], gFont("Arial", 8.25), kBar_Lefts[i], 1200, 396, 300);
            gSet_Back_Color(lblRGB[i], kLabel_Face);
            gSet_Text_Color(lblRGB[i], 0x000000);

            auto* bar = new QScrollBar(Qt::Vertical, this);
            bar->setObjectName("vscrRGB");
            bar->setRange(0, 255);
            // 255 at the top, 0 at the bottom.
            bar->setInvertedAppearance(true);
            bar->setInvertedControls(true);
            bar->setSingleStep(1);
            bar->setPageStep(16);
            gPlace_Control(bar, kBar_Lefts[i], 1605, 396, 3000);
            vscrRGB[i] = bar;
            connect(bar, &QScrollBar::valueChanged, this, [this, i] { vscrRGB_Change(i); });

            auto* box = new QLineEdit(this);
            box->setObjectName("txtRGB");
            box->setFont(gFont("Arial", 8.25));
            box->setAlignment(Qt::AlignCenter);
            gPlace_Control(box, kBar_Lefts[i], 4680, 396, 315);
            // Lets eventFilter see the box gain the focus and select its text.
            box->installEventFilter(this);
            txtRGB[i] = box;
            connect(box, &QLineEdit::textChanged, this, [this, i] { txtRGB_Change(i); });
        }
        chkDefault = mButton(this, "chkDefault", "Default", gFont("Arial", 12, true), 1915, 1605, 1200, 615);
        chkDefault->setCheckable(true);
        connect(chkDefault, &QPushButton::clicked, this, &frmColorAdjust::chkDefault_Click);
        lblResetAll = mLabel(this, "lblResetAll", "Reset all colors for:", gFont("Arial", 12, true), 1825,
                             2520, 1380, 660);
        gSet_Back_Color(lblResetAll, kLabel_Face);
        gSet_Text_Color(lblResetAll, 0x000000);
        cmdMonitor = mButton(this, "cmdMonitor", "Monitor", gFont("Arial", 12, true), 1915, 3300, 1200, 555);
        cmdProjector =
            mButton(this, "cmdProjector", "Projector", gFont("Arial", 12, true), 1920, 4005, 1200, 555);
        gSet_Back_Color(cmdMonitor, 0xFFFFFF);
        gSet_Back_Color(cmdProjector, 0xFFFFFF);
        connect(cmdMonitor, &QPushButton::clicked, this, &frmColorAdjust::cmdMonitor_Click);
        connect(cmdProjector, &QPushButton::clicked, this, &frmColorAdjust::cmdProjector_Click);

        fraSelection = new QFrame(this);
        fraSelection->setObjectName("fraSelection");
        fraSelection->setFrameShape(QFrame::NoFrame);
        gSet_Back_Color(fraSelection, 0xE0E0E0);
        gPlace_Control(fraSelection, 5115, 0, 2500, 5665);
        // Fourteen rows of 405 make 5670, the inner height of the dialog. gActivate shows just the
        // rows the owner has names for.
        for (int i = 0; i < 14; ++i) {
            QPushButton* b = mButton(fraSelection, "cmdSelection", QString(),
                                     gFont("Arial Narrow", 14.25, true), 0, 405.0 * i, 2500, 405);
            cmdSelection[i] = b;
            connect(b, &QPushButton::clicked, this, [this, i] { cmdSelection_Click(i); });
        }

        tmrSend_Color = gNew_Timer(this);
        tmrSend_Color->setObjectName("tmrSend_Color");
        gOn_Timeout(tmrSend_Color, this, &frmColorAdjust::tmrSend_Color_Timer);

        gSet_Inner_Twips(this, QSizeF(7620, 5670));
        mScaling.mScale_at_Creation(this);
    });
}

void frmColorAdjust::gActivate(TaskWindow* frmParent) {
    gTrap("frmColorAdjust: gActivate", [this, frmParent] {
        mOwner = frmParent;
        setEnabled(true);
        // Owned by the owner window, so that it stays above it.
        if (frmParent && parentWidget() != frmParent)
            setParent(frmParent, windowFlags());
        // setParent hides a window, so the showing has to come after it. The flags are passed
        // there because setParent without them would turn the dialog into a child embedded in its
        // owner.
        gShow_In_Front(this);
        if (frmParent) {
            QRect o = frmParent->frameGeometry();
            QSize d = frameGeometry().size();
            // Centres the dialog on its owner: an owner at left 100 and 1000 wide with a dialog
            // 400 wide gives 100 + 300 = 400.
            move(o.left() + (o.width() - d.width()) / 2, o.top() + (o.height() - d.height()) / 2);
        }
        // The working and last colours both start from the shared ones and mbChanged is false, so
        // the timer sends nothing until the operator edits a value.
        mlColor_Background = glColor_Background;
        mlColor_Text = glColor_Text;
        mlLast_Background = mlColor_Background;
        mlLast_Text = mlColor_Text;
        mbChanged = false;
        mSet_Scroll_and_Text_Box_Colors();
        mShow_Current_Colors();
        // Entry 0 is not shown, so four entries give iUpper 3 and buttons 0 to 2 carry the names 1
        // to 3. Names beyond the fourteenth get no button.
        int iUpper = int(gsColor_Element_Names.size()) - 1;
        for (int i = 0; i < 14; ++i) {
            bool bShown = i < iUpper;
            cmdSelection[i]->setVisible(bShown);
            cmdSelection[i]->setText(bShown ? msElement_Name(i + 1) : QString());
        }
        mMark_Selection();
        gSet_Back_Color(chkDefault, glColor_Background_Default);
        gSet_Text_Color(chkDefault, glColor_Text_Default);
        // The dialog may be activated again while it is open, so the timer is restarted to give a
        // full interval.
        tmrSend_Color->stop();
        tmrSend_Color->setInterval(kSend_Interval);
        tmrSend_Color->start();
    });
}

// Fills boxes and bars from the working colours. mbReady changes outside the trap, so an error in
// between cannot leave the change handlers switched off.
void frmColorAdjust::mSet_Scroll_and_Text_Box_Colors() {
    mbReady = false;
    gTrap("frmColorAdjust: mSet_Scroll_and_Text_Box_Colors", [this] {
        gLongToRGB(mlColor_Text, miRGB[0], miRGB[1], miRGB[2]);
        gLongToRGB(mlColor_Background, miRGB[3], miRGB[4], miRGB[5]);
        for (int i = 0; i < 6; ++i) {
            txtRGB[i]->setText(QString::number(miRGB[i]));
            vscrRGB[i]->setValue(miRGB[i]);
        }
    });
    mbReady = true;
}

void frmColorAdjust::mShow_Current_Colors() {
    // The dialog itself is the preview: its background takes the one colour, its two titles the
    // other.
    gSet_Back_Color(this, mlColor_Background);
    gSet_Text_Color(lblTextTitle, mlColor_Text);
    gSet_Text_Color(lblBackgroundTitle, mlColor_Text);
}

void frmColorAdjust::mMark_Selection() {
    // giColor_Element counts from 1 and the buttons from 0, so element 3 marks button 2. Each
    // button is painted, which clears the earlier mark as well.
    for (int i = 0; i < 14; ++i)
        gSet_Back_Color(cmdSelection[i], i == giColor_Element - 1 ? kSelected : kNot_Selected);
    lblTitle->setText(msElement_Name(giColor_Element));
}

void frmColorAdjust::txtRGB_Change(int iIndex) {
    if (!mbReady)
        return;
    // The handler sets its own box and bar below; with mbReady false, the signals from those calls
    // return at once instead of coming back here.
    mbReady = false;
    gTrap("frmColorAdjust: txtRGB_Change", [this, iIndex] {
        double d = std::nearbyint(gdblVal(txtRGB[iIndex]->text().toStdString()));
        // Written as !(d >= 0) so that a value that is not a number becomes 0 along with the
        // negatives: -5 gives 0 and 300 gives 255.
        int16_t iValue = !(d >= 0) ? 0 : d > 255 ? 255 : static_cast<int16_t>(d);
        miRGB[iIndex] = iValue;
        QString sValue = QString::number(iValue);
        // Rewritten only when it differs, because setText moves the caret to the end, which would
        // disturb typing in the middle of a number.
        if (txtRGB[iIndex]->text() != sValue)
            txtRGB[iIndex]->setText(sValue);
        vscrRGB[iIndex]->setValue(iValue);
        mlColor_Text = mlColor(miRGB[0], miRGB[1], miRGB[2]);
        mlColor_Background = mlColor(miRGB[3], miRGB[4], miRGB[5]);
        mShow_Current_Colors();
        mbChanged = true;
    });
    mbReady = true;
}

void frmColorAdjust::vscrRGB_Change(int iIndex) {
    if (!mbReady)
        return;
    // Setting the text is all that is needed: it fires txtRGB_Change, which does the rest. mbReady
    // has to stay true here, or that handler would ignore the change.
    gTrap("frmColorAdjust: vscrRGB_Change",
          [this, iIndex] { txtRGB[iIndex]->setText(QString::number(vscrRGB[iIndex]->value())); });
}

void frmColorAdjust::cmdSelection_Click(int iIndex) {
    gTrap("frmColorAdjust: cmdSelection_Click", [this, iIndex] {
        // The number is set before the owner is called and the shared colours are copied after it,
        // so whatever the owner loads for the new element is what the dialog shows.
        giColor_Element = static_cast<int16_t>(iIndex + 1);
        if (mOwner)
            mOwner->gSelect_Control_for_Color_Adjustment();
        mlColor_Text = glColor_Text;
        mlColor_Background = glColor_Background;
        mMark_Selection();
        mSet_Scroll_and_Text_Box_Colors();
        mShow_Current_Colors();
    });
}

void frmColorAdjust::chkDefault_Click() {
    gTrap("frmColorAdjust: chkDefault_Click", [this] {
        // Unchecked at once, so the checkable button behaves like a plain one.
        chkDefault->setChecked(false);
        mlColor_Text = glColor_Text_Default;
        mlColor_Background = glColor_Background_Default;
        mShow_Current_Colors();
        mSet_Scroll_and_Text_Box_Colors();
    });
}

// Serves both reset buttons; bProjector only tells the owner which set of colours to reset. The
// defaults are read after that call, so a change the owner makes to them is taken up. Without an
// owner only the dialog's own colours change.
void frmColorAdjust::mReset_Colors(bool bProjector) {
    if (mOwner)
        mOwner->gSet_Color_Variables_to_Default_Values(bProjector);
    mlColor_Background = glColor_Background_Default;
    mlColor_Text = glColor_Text_Default;
    if (mOwner)
        mOwner->gSet_Display_Colors();
    mShow_Current_Colors();
}

void frmColorAdjust::cmdMonitor_Click() {
    gTrap("frmColorAdjust: cmdMonitor_Click", [this] { mReset_Colors(false); });
}

void frmColorAdjust::cmdProjector_Click() {
    gTrap("frmColorAdjust: cmdProjector_Click", [this] { mReset_Colors(true); });
}

// Holds back while a bar is being dragged. If the last change falls at 130 ms, the tick at 200
// sees a new colour and merely records it; the tick at 300 finds it unchanged and sends it,
// provided it differs from the shared one.
void frmColorAdjust::tmrSend_Color_Timer() {
    gTrap("frmColorAdjust: tmrSend_Color_Timer", [this] {
        if (!mbChanged)
            return;
        bool bStable = mlColor_Background == mlLast_Background && mlColor_Text == mlLast_Text;
        bool bDifferent = mlColor_Background != glColor_Background || mlColor_Text != glColor_Text;
        if (bStable && bDifferent) {
            // The shared colours are set first, because the owner's update takes no arguments.
            glColor_Background = mlColor_Background;
            glColor_Text = mlColor_Text;
            if (mOwner)
                mOwner->gUpdate_Control_Color();
            mbChanged = false;
        }
        mlLast_Background = mlColor_Background;
        mlLast_Text = mlColor_Text;
    });
}

void frmColorAdjust::closeEvent(QCloseEvent* event) {
    // Disabling marks the dialog as finished, since its deletion comes only after this event: a
    // second close does not write the file again, and the accessors below pass it over. In a mass
    // unload the file is not written at all.
    if (!gbUnloading_All_Forms && isEnabled()) {
        gTrap("frmColorAdjust: Form_QueryUnload", [this] {
            if (mOwner)
                mOwner->gWrite_Color_File();
        });
        mOwner = nullptr;
        setEnabled(false);
        tmrSend_Color->stop();
    }
    QDialog::closeEvent(event);
}

void frmColorAdjust::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    gTrap("frmColorAdjust: Form_Resize", [this] { mScaling.mForm_Resize(this); });
}

// Selects the whole value when a box gains the focus, so that typing replaces it. The event is
// still passed on to the base class.
bool frmColorAdjust::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            // After the click that gave the focus has placed the caret.
            gSingle_Shot(0, box, [box] { box->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

// Returns a dialog that can be used, creating one when there is none. A closed dialog may still
// exist while it waits for deletion, so one that is unloading or disabled is replaced as well.
frmColorAdjust& gfrmColorAdjust() {
    static QPointer<frmColorAdjust> p;
    if (!p || gbUnloading_By_Code(p) || !p->isEnabled())
        p = new frmColorAdjust;
    return *p;
}

// Finds the open dialog without creating one; callers must expect null. It applies the same tests
// as gfrmColorAdjust, so a dialog that is closing counts as not loaded.
frmColorAdjust* gfrmColorAdjust_If_Loaded() {
    for (QWidget* w : gLoaded_Windows())
        if (auto* d = qobject_cast<frmColorAdjust*>(w); d && !gbUnloading_By_Code(d) && d->isEnabled())
            return d;
    return nullptr;
}

} // namespace ty
