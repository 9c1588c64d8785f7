/*
 * Asks the user to confirm or refuse a requested weight that has raised a numbered warning. One
 * dialog is built on first use and reused; gActivate fills in the text, places the window and
 * waits for the answer. The answer travels through miWarning, which the YES button sets to 0 and
 * the NO button leaves alone, and goes back to the caller in the same argument that brought the
 * warning number. A handler, when set, takes the place of the modal wait.
 */
#include "console/frm_wt_chg_warning.h"

#include "platform/event_handlers.h"

#include <QPointer>
#include <QResizeEvent>
#include <QWindow>

#include "engine/weight_change_rules.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/error_trap.h"

namespace ty {

namespace {

// The design size is the inner size: the buttons reach down to 2520 twips.
constexpr double kWidth = 7200;
constexpr double kHeight = 2610;

// Held in a function so that it is constructed on first use, whatever the order in which other
// files' globals start. Empty means that the dialog is run modally.
WtChgWarningHandler& handler() {
    static WtChgWarningHandler h;
    return h;
}

} // namespace

frmWtChgWarning::frmWtChgWarning() : QDialog(nullptr) {
    setObjectName("frmWtChgWarning");
    gRegister_Window(this);
    setWindowTitle("Weight Change Warning");
    setWindowModality(Qt::ApplicationModal);
    gSet_Back_Color(this, 0xFF0000);
    setFont(gFont("Arial", 14.25));

    lblMessage = new QLabel(this);
    lblMessage->setObjectName("lblMessage");
    lblMessage->setFont(gFont("Times New Roman", 15.75));
    lblMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMessage->setWordWrap(true);
    gSet_Text_Color(lblMessage, 0xFFFFFF);
    gPlace_Control(lblMessage, 60, 60, 7080, 780);

    lblVerify = new QLabel("ARE YOU ABSOLUTELY SURE THAT YOU WANT TO ACCEPT THE REQUESTED WEIGHT?", this);
    lblVerify->setObjectName("lblVerify");
    lblVerify->setFont(gFont("Times New Roman", 14.25));
    lblVerify->setAlignment(Qt::AlignCenter);
    lblVerify->setWordWrap(true);
    gSet_Text_Color(lblVerify, 0x000000);
    gSet_Back_Color(lblVerify, 0x00FFFF);
    gPlace_Control(lblVerify, 300, 990, 6600, 660);

    cmdYes = new QPushButton("YES", this);
    cmdYes->setObjectName("cmdYes");
    cmdYes->setFont(gFont("Arial", 14.25, true));
    // Neither button is an automatic default, so a stray Enter does not answer the question.
    cmdYes->setAutoDefault(false);
    gSet_Back_Color(cmdYes, 0x0000FF);
    gPlace_Control(cmdYes, 2220, 1920, 1200, 600);
    connect(cmdYes, &QPushButton::clicked, this, [this] { cmdYes_Click(); });

    cmdNo = new QPushButton("NO", this);
    cmdNo->setObjectName("cmdNo");
    cmdNo->setFont(gFont("Arial", 14.25, true));
    cmdNo->setAutoDefault(false);
    gSet_Back_Color(cmdNo, 0x00FF00);
    gPlace_Control(cmdNo, 3780, 1920, 1200, 600);
    connect(cmdNo, &QPushButton::clicked, this, [this] { cmdNo_Click(); });

    gSet_Inner_Twips(this, QSizeF(kWidth, kHeight));
    mScaling.mScale_at_Creation(this);
}

// iWarning goes in as 1 to 7 and comes out as 0 after YES or unchanged after NO: 3 gives 0 or 3.
// Warning 7 always comes back as 7. A number outside the range returns unchanged and nothing is
// shown.
void frmWtChgWarning::gActivate(int16_t& iWarning, QWidget* objOwner, float sngWeight,
                                float sngRequestedWeight, int32_t lTop, int32_t lLeft) {
    gTrap("frmWtChgWarning: gActivate", [&] {
        // The dialog is reused, and an earlier warning 7 may have left YES hidden.
        cmdNo->show();
        cmdYes->show();
        miWarning = iWarning;
        if (iWarning < 1 || iWarning > 7)
            return;
        lblMessage->setText(
            QString::fromLatin1(gsWeight_Change_Warning_Text(iWarning, sngWeight, sngRequestedWeight)));
        if (iWarning == 7)
            cmdYes->hide();
        if (objOwner && objOwner->windowHandle()) {
            // Forces the native window into being; before that windowHandle() can be null.
            winId();
            windowHandle()->setTransientParent(objOwner->windowHandle());
        }
        // A negative coordinate keeps its present value: lLeft 300 with lTop -1 moves the window
        // sideways only.
        QPointF at = gWindow_Position_Twips(this);
        if (lLeft >= 0)
            at.setX(lLeft);
        if (lTop >= 0)
            at.setY(lTop);
        if (lLeft >= 0 || lTop >= 0)
            gMove_Window_Twips(this, at.x(), at.y());
        if (handler()) {
            show();
            handler()(*this);
            hide();
        } else {
            gExec_Modal(*this);
        }
        // Below the automatic weight there is no YES to give.
        iWarning = iWarning == 7 ? iWarning : miWarning;
    });
}

void frmWtChgWarning::cmdYes_Click() {
    // Set before the dialog closes, because gActivate reads it as soon as the wait ends.
    miWarning = 0;
    accept();
}

void frmWtChgWarning::cmdNo_Click() {
    reject();
}

void frmWtChgWarning::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    mScaling.mForm_Resize(this);
}

frmWtChgWarning& gfrmWtChgWarning() {
    // QPointer turns null if the dialog is deleted, and the next call then builds a new one.
    static QPointer<frmWtChgWarning> p;
    if (!p)
        p = new frmWtChgWarning;
    return *p;
}

// Hands back the former handler so that the caller can restore it later.
WtChgWarningHandler gSet_WtChgWarning_Handler(WtChgWarningHandler h) {
    WtChgWarningHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

} // namespace ty
