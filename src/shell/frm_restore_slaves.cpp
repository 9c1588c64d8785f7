/*
 * Offers to reopen the task windows remembered for slots 1 and 2, with one check box for each, and
 * starts the ticked ones. gActivate collects the remembered slots, rebuilds the layout, starts a
 * countdown and shows the dialog modally. OK and an expired countdown both lead to
 * mProceed_with_Startup, which starts the windows and then clears what was remembered. Closing the
 * dialog starts nothing. miSlot_of_Box links a box to its slot, and boxes are counted from 1.
 */
#include "shell/frm_restore_slaves.h"

#include "platform/colors.h"
#include "platform/event_handlers.h"
#include "platform/fonts.h"
#include "platform/precise_timer.h"
#include "platform/program_windows.h"
#include "platform/tick_count.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/task_placement.h"
#include "shell/task_table.h"

namespace ty {

namespace {

// The clock is compared with a deadline at every poll, so the offer may run up to about a quarter
// of a second past the 20 seconds.
constexpr int kCountdown_Milliseconds = 20000;
// How often the countdown looks at the clock.
constexpr int kCountdown_Poll = 250;
constexpr double kBox_Step = 500;
constexpr double kWidth = 5760;
constexpr double kHeight = 1830;
constexpr int32_t kBack = 0xFF0000;
constexpr int32_t kText = 0xFFFFFF;

QCheckBox* mNew_Box(QWidget* parent) {
    auto* box = new QCheckBox(parent);
    box->setObjectName("chkTask");
    box->setFont(gFont("Arial", 18));
    gSet_Back_Color(box, kBack);
    gSet_Text_Color(box, kText);
    return box;
}

} // namespace

frmRestoreSlaves::frmRestoreSlaves()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmRestoreSlaves");
    setWindowTitle("Restore Additional Tasks");
    gRegister_Window(this);
    gTrap("frmRestoreSlaves: Form_Load", [this] {
        gSet_Back_Color(this, kBack);
        gSet_Text_Color(this, kText);
        setFont(gFont("Arial", 14.25));
        lblTitle = new QLabel("Restore Previous Task Windows", this);
        lblTitle->setObjectName("lblTitle");
        lblTitle->setAlignment(Qt::AlignCenter);
        gSet_Text_Color(lblTitle, kText);
        // Box 1 lives as long as the dialog. Box 2 is created when two windows are remembered and
        // deleted before the next layout.
        chkTask[1] = mNew_Box(this);
        // Connected to clicked, which setChecked does not emit, so only the user's own clicks
        // extend the countdown.
        connect(chkTask[1], &QCheckBox::clicked, this, [this] { chkTask_Click(1); });
        cmdOK = new QPushButton("OK", this);
        cmdOK->setObjectName("cmdOK");
        gSet_Back_Color(cmdOK, 0x00C000);
        connect(cmdOK, &QPushButton::clicked, this, &frmRestoreSlaves::cmdOK_Click);
        tmrActivation = gNew_Timer(this);
        tmrActivation->setObjectName("tmrActivation");
        gOn_Timeout(tmrActivation, this, &frmRestoreSlaves::tmrActivation_Timer);
        mLay_Out();
    });
}

// The design layout with one box. Every showing starts from it, so that the scaling of an
// earlier showing is never applied twice.
void frmRestoreSlaves::mLay_Out() {
    lblTitle->setFont(gFont("Arial", 18, false, true));
    gPlace_Control(lblTitle, 0, 0, kWidth, 500);
    chkTask[1]->setFont(gFont("Arial", 18));
    gPlace_Control(chkTask[1], 200, 600, 5360, 400);
    cmdOK->setFont(gFont("Arial", 18, true));
    gPlace_Control(cmdOK, 2280, 1200, 1200, 500);
    gSet_Inner_Twips(this, QSizeF(kWidth, kHeight));
}

void frmRestoreSlaves::gActivate() {
    // The offer waits modally: a role started from a timer or a socket's event shows it once
    // that handler has returned.
    if (gbInside_Handler()) {
        gAfter_Handlers(this, [this] { gActivate(); });
        return;
    }
    gTrap("frmRestoreSlaves: gActivate", [this] {
        gGet_Screen_Resolution(this);
        tmrActivation->stop();
        tmrActivation->setInterval(kCountdown_Poll);
        mbCounting = false;
        miCount = 0;
        // A task of -1 marks a slot with nothing to restore. Filled slots are packed together:
        // with only slot 2 remembered, miCount is 1 and miSlot_of_Box[1] is 2.
        for (int16_t iSlot = 1; iSlot <= 2; ++iSlot)
            if (gTaskWindow_Coordinates[iSlot].iTask != -1)
                miSlot_of_Box[++miCount] = iSlot;
        if (miCount == 0)
            return;
        mScaling.mbResize_Enabled = false;
        // Back to the one-box design before boxes are added, because mAdd_CheckBoxes moves OK and
        // the window edge from where they stand.
        mRemove_CheckBoxes();
        mAdd_CheckBoxes();
        // The scale follows the screen width: a glScreen_Width of 30000 gives 1.0 and 15000 gives
        // 0.5.
        float sngFactor = static_cast<float>(glScreen_Width) * 0.2f / 6000.0f;
        mScaling.mScale_at_Creation(this, sngFactor);
        // The countdown and its timer must run before the modal call, which returns only when the
        // dialog has ended.
        mRestart_Countdown();
        tmrActivation->start();
        gExec_Modal(*this);
    });
}

void frmRestoreSlaves::mAdd_CheckBoxes() {
    for (int i = 1; i <= miCount; ++i) {
        if (i > 1) {
            // A second box needs room, so the window and OK move first: the inner height goes from
            // 1830 to 2330 and OK from 1200 to 1700, and the box lands at 1100, one step below the
            // first.
            QSizeF inner = gInner_Twips(this);
            gSet_Inner_Twips(this, QSizeF(inner.width(), inner.height() + kBox_Step));
            QRectF ok = gTwips_Geometry(cmdOK);
            gSet_Twips_Geometry(cmdOK, ok.translated(0, kBox_Step));
            chkTask[i] = mNew_Box(this);
            connect(chkTask[i], &QCheckBox::clicked, this, [this, i] { chkTask_Click(i); });
            QRectF above = gTwips_Geometry(chkTask[i - 1]);
            gPlace_Control(chkTask[i], above.left(), above.top() + kBox_Step, above.width(), above.height());
            chkTask[i]->setVisible(true);
        }
        chkTask[i]->setText(
            QString::fromLatin1(gsTask_Number_to_Name(gTaskWindow_Coordinates[miSlot_of_Box[i]].iTask)));
        // Every box starts ticked, so a countdown that runs out untouched reopens all the
        // remembered windows.
        chkTask[i]->setChecked(true);
    }
}

void frmRestoreSlaves::mRemove_CheckBoxes() {
    if (chkTask[2]) {
        delete chkTask[2];
        chkTask[2] = nullptr;
    }
    mLay_Out();
}

void frmRestoreSlaves::mRestart_Countdown() {
    mlDeadline = gGetTickCount64() + kCountdown_Milliseconds;
    mbCounting = true;
}

int64_t frmRestoreSlaves::glMilliseconds_Left() const {
    if (!mbCounting)
        return 0;
    // The clock is read once and compared before subtracting; the values are unsigned, and a
    // passed deadline would otherwise wrap to a huge number.
    uint64_t lNow = gGetTickCount64();
    return lNow >= mlDeadline ? 0 : static_cast<int64_t>(mlDeadline - lNow);
}

// Any click on a box gives the user the full 20 seconds again, whichever box it was.
void frmRestoreSlaves::chkTask_Click(int) {
    gTrap("frmRestoreSlaves: chkTask_Click", [this] {
        if (mbCounting)
            mRestart_Countdown();
    });
}

void frmRestoreSlaves::cmdOK_Click() {
    gTrap("frmRestoreSlaves: cmdOK_Click", [this] { mProceed_with_Startup(); });
}

void frmRestoreSlaves::tmrActivation_Timer() {
    gTrap("frmRestoreSlaves: tmrActivation_Timer", [this] {
        // The mbCounting test keeps a late tick from starting the windows after OK or a close has
        // ended the offer.
        if (!mbCounting || gGetTickCount64() < mlDeadline)
            return;
        tmrActivation->stop();
        mProceed_with_Startup();
    });
}

void frmRestoreSlaves::mProceed_with_Startup() {
    tmrActivation->stop();
    mbCounting = false;
    // Ends the modal showing once this handler is done.
    done(QDialog::Accepted);
    for (int i = 1; i <= 2; ++i) {
        // The second box may not exist, so the pointer is tested before it is used. The test
        // against miCount keeps out a box that has no slot in this showing.
        if (!chkTask[i] || !chkTask[i]->isChecked() || i > miCount)
            continue;
        int16_t iSlot = miSlot_of_Box[i];
        // The start call is given only the task number, so the placement and parameters are put
        // into these globals before it.
        gRestore_Placement = gTaskWindow_Coordinates[iSlot];
        gsRestore_Parameters = gsTask_Parameters[iSlot];
        // A board that fails reports it itself; the next one is still started.
        gTrap("frmRestoreSlaves: mProceed_with_Startup",
              [&] { gStart_Task_Window(gRestore_Placement.iTask, true, true); });
    }
    // Only after the loop, which still reads both tables. Windows whose boxes were unticked are
    // forgotten as well, unlike after a close.
    gClear_TaskWindow_Coordinates();
    for (std::string& s : gsTask_Parameters)
        s.clear();
    // Boards started later are not reopened ones.
    gRestore_Placement = TaskWindowPlacement{};
    gsRestore_Parameters.clear();
}

void frmRestoreSlaves::reject() {
    // The close box or Escape: nothing is reopened and the remembered windows stay.
    if (!gbUnloading_All_Forms) {
        tmrActivation->stop();
        mbCounting = false;
    }
    QDialog::reject();
}

void frmRestoreSlaves::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    gTrap("frmRestoreSlaves: Form_Resize", [this] { mScaling.mForm_Resize(this); });
}

frmRestoreSlaves& gfrmRestoreSlaves() {
    return LoadedWindow<frmRestoreSlaves>::gLoad();
}

} // namespace ty
