/*
 * Puts up a red countdown notice when a client station has been turned away and leads the operator
 * back to the admin window. mDuplicate and mWrong_Version word the two cases and hand them to
 * mRefused, which shuts the client network, fills the notice and hides the station's own windows.
 * A one-second timer then counts to zero; closing the notice by hand takes the same way out at
 * once.
 */
#include "network/frm_duplicate.h"

#include <QCloseEvent>

#include "network/client_connection.h"
#include "network/client_dispatcher.h"
#include "platform/colors.h"
#include "platform/event_handlers.h"
#include "platform/fonts.h"
#include "platform/precise_timer.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/frm_admin.h"
#include "shell/network_globals.h"
#include "shell/station_globals.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

QString msText(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QLabel* mLabel(QWidget* parent, const char* sName, const char* sCaption, double dTop, double dHeight,
               double dWidth, double dPoints) {
    auto* label = new QLabel(sCaption, parent);
    label->setObjectName(sName);
    label->setFont(gFont("Arial", dPoints, true));
    label->setAlignment(Qt::AlignCenter);
    // Plain text keeps names and versions from being read as rich text, as a QLabel would
    // otherwise do with anything that looks like markup.
    label->setTextFormat(Qt::PlainText);
    gPlace_Control(label, 0, dTop, dWidth, dHeight);
    return label;
}

void mRefused(const char* sWhere, const std::string& sMessage, const std::string& sItem1,
              const std::string& sItem2) {
    gTrap(sWhere, [&] {
        // The network goes down first, so the station is already off line when the notice appears.
        gCLIENT_Deactivate_Network();
        // The last item is empty, which blanks the port range label's built-in caption.
        gfrmDuplicate().gActivate(sMessage, sItem1, sItem2, std::string());
        if (TaskWindow* w = gTask_Windows[0]; w && w->isVisible())
            w->hide();
        if (gfrmTimeKeeper)
            gfrmTimeKeeper->hide();
    });
}

} // namespace

frmDuplicate::frmDuplicate() : QWidget(nullptr, Qt::Window) {
    setObjectName("frmDuplicate");
    setWindowTitle("Invalid Operation");
    gRegister_Window(this);
    gTrap("frmDuplicate: Form_Initialize", [this] {
        setAutoFillBackground(true);
        gSet_Back_Color(this, 0x0000FF);
        lblMessage = mLabel(this, "lblMessage", "Duplicate Task Detected", 0, 700, 7900, 27.75);
        lblTask = mLabel(this, "lblTask", "Task: ", 700, 700, 7900, 27.75);
        lblComputer = mLabel(this, "lblComputer", "Computer: ", 1400, 600, 7905, 24);
        lblPortRange = mLabel(this, "lblPortRange", "Port Range: ", 2100, 600, 7905, 24);
        lblCountDown = mLabel(this, "lblCountDown", "10", 2800, 600, 7905, 24);
        tmrCountDown = gNew_Timer(this);
        gOn_Timeout(tmrCountDown, this, [this] { tmrCountDown_Timer(); });
        gSet_Inner_Twips(this, QSizeF(7875, 3870));
        mScaling.mScale_at_Creation(this);
        gCentre_on_Screen(this);
    });
}

void frmDuplicate::gActivate(const std::string& sMessage, const std::string& sItem1,
                             const std::string& sItem2, const std::string& sItem3) {
    setEnabled(true);
    lblMessage->setText(msText(sMessage));
    lblTask->setText(msText(sItem1));
    lblComputer->setText(msText(sItem2));
    lblPortRange->setText(msText(sItem3));
    // Starting a running QTimer restarts it, so a second refusal while the notice is up gets the
    // full count again.
    miCount = 10;
    lblCountDown->setText("10");
    tmrCountDown->setInterval(1000);
    tmrCountDown->start();
    show();
    raise();
    activateWindow();
}

void frmDuplicate::gDeactivate() {
    gTrap("frmDuplicate: gDeactivate", [this] { hide(); });
}

void frmDuplicate::tmrCountDown_Timer() {
    gTrap("frmDuplicate: tmrCountDown_Timer", [this] {
        // The tick that brings the count to 0 still only shows it; the next one leaves. From 10
        // that makes ten ticks to show 0 and an eleventh to open the admin window.
        if (miCount > 0) {
            --miCount;
            lblCountDown->setText(QString::number(miCount));
            return;
        }
        tmrCountDown->stop();
        gfrmAdmin().gActivate();
    });
}

void frmDuplicate::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closes made by the program itself must not open the admin window; only a close by the
    // operator goes on.
    if (gbUnloading_All_Forms || gbUnloading_By_Code(this) || gbProgram_Ending())
        return;
    // Stopped first, or a later tick would open the admin window a second time.
    tmrCountDown->stop();
    gfrmAdmin().gActivate();
}

void frmDuplicate::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    gTrap("frmDuplicate: Form_Resize", [this] { mScaling.mForm_Resize(this); });
}

frmDuplicate* gfrmDuplicate_If_Loaded() {
    return LoadedWindow<frmDuplicate>::gIf_Loaded();
}

frmDuplicate& gfrmDuplicate() {
    return LoadedWindow<frmDuplicate>::gLoad();
}

void mDuplicate(const std::string& sHolder) {
    mRefused("'frmNet_Client: mDuplicate'", "Duplicate Task Detected", "Task: " + gsTask_Codes[0],
             "Computer: " + sHolder);
}

void mWrong_Version(const std::string& sVersion) {
    mRefused("'frmNet_Client: mWrong_Version'", "Incorrect Program Version",
             std::string("Should be: ") + kProgram_Version, "Is: " + sVersion);
}

} // namespace ty
