/*
 * Queues notifications and shows the oldest one, either in the frame of the first task window or
 * in a small window of its own. A change of the queue normally runs through one path: alter the
 * queue, refresh the caption, fill this window's labels, copy caption and labels into the host's
 * frame, then decide what is visible. This window's labels are therefore the source of the docked
 * copy, even while the window is hidden. Visibility follows from the queue and two shared flags,
 * gbNotification_Shown and gbNotification_Attached. The station's role is tested at the start of
 * the public operations, and gInitialize must run before the window counts as used.
 */
#include "console/frm_notification.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <algorithm>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/station_globals.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

// Sizes in twips. The height is seven lines of 450: the button, the number line and five more
// lines, 7 * 450 = 3150.
constexpr double kDesign_Width = 4005;
constexpr double kDesign_Height = 3150;
constexpr double kLine_Height = 450;
constexpr double kFont_Size = 14.25;

// Only the master and the Marshal's station keep notifications.
bool mbIn_Use() {
    return giMy_Task == 0 || giMy_Task == 1;
}

TaskWindow* mHost_Window() {
    return gTask_Windows[0];
}

// Null when slot 0 is empty or its window is not a NotificationHost, so callers test the result
// before they use the frame.
NotificationHost* mHost() {
    return dynamic_cast<NotificationHost*>(mHost_Window());
}

QLabel* mLabel(QWidget* parent, const char* sName, Qt::Alignment align) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(sName));
    l->setAlignment(align | Qt::AlignVCenter);
    l->setAutoFillBackground(true);
    return l;
}

} // namespace

frmNotification::frmNotification() : QWidget(nullptr) {
    setObjectName("frmNotification");
    gRegister_Window(this);
    setWindowTitle("No Updates");
    gSet_Back_Color(this, 0x404040);
    setFont(gFont("Arial", kFont_Size, true));
    // Stays disabled until gInitialize. gbQuery_Unload reads the disabled state as "never in use"
    // and lets such a window close.
    setEnabled(false);

    cmdAcknowledge = new QPushButton("Click to Acknowledge", this);
    cmdAcknowledge->setObjectName("cmdAcknowledge");
    gSet_Back_Color(cmdAcknowledge, 0x0040C0);
    lblNumberHash = mLabel(this, "lblNumberHash", Qt::AlignRight);
    lblNumberHash->setText("# ");
    lblNotification[0] = mLabel(this, "lblNotification", Qt::AlignLeft);
    // The first line shares its row with the "# " label and so is left-aligned right behind it;
    // the other five have a full row each and are centred.
    for (size_t i = 1; i < lblNotification.size(); ++i)
        lblNotification[i] = mLabel(this, "lblNotification", Qt::AlignHCenter);
    mClear_User_Notification_Display();

    connect(cmdAcknowledge, &QPushButton::clicked, this, [this] { gAcknowledge(); });
}

void frmNotification::gInitialize() {
    if (!mbIn_Use())
        return;
    gTrap("frmNotification: gInitialize", [&] {
        setEnabled(true);
        mSet_Initial_Dimensions();
        mQueue.mClear();
        if (NotificationHost* h = mHost())
            h->gNotification_Frame()->hide();
    });
}

void frmNotification::mSet_Initial_Dimensions() {
    gGet_Screen_Resolution(this);
    // Off while the controls are placed and the window is sized, or the resize event of
    // gSet_Inner_Twips would scale the controls a second time.
    mScaling.mbResize_Enabled = false;
    // Every initialisation starts again from the design, so that a second one (a detach after
    // a role start) does not scale the window twice.
    gPlace_Control(cmdAcknowledge, 0, 0, kDesign_Width, kLine_Height);
    gPlace_Control(lblNumberHash, 0, kLine_Height, 2000, kLine_Height);
    gPlace_Control(lblNotification[0], 2000, kLine_Height, kDesign_Width - 2000, kLine_Height);
    for (size_t i = 1; i < lblNotification.size(); ++i)
        gPlace_Control(lblNotification[i], 0, kLine_Height * double(i + 1), kDesign_Width, kLine_Height);
    for (QWidget* c : gControls(this))
        c->setFont(gFont("Arial", kFont_Size, true));
    gSet_Inner_Twips(this, QSizeF(kDesign_Width, kDesign_Height));
    const float f = gsngScreen_Factor();
    gScale_Controls(this, f);
    // Saved after the scaling to the screen, so that later resizes work from the scaled sizes and
    // not from the design.
    mScaling.mSave(this);
    mScaling.mbResize_Enabled = true;
    mPlace_at_Screen_Edge();
    mbPlace_Pending = !isVisible();
}

// Right edge on the screen's right edge, bottom edge on the screen's middle.
void frmNotification::mPlace_at_Screen_Edge() {
    const QSizeF outer = gOuter_Twips(this);
    // With an outer size of 4005 by 3150 on a screen of 19200 by 10800 twips, the left edge is
    // 19200 - 4005 = 15195 and the top 5400 - 3150 = 2250.
    gMove_Window_Twips(this, glScreen_Width - outer.width(), glScreen_Height / 2.0 - outer.height());
}

void frmNotification::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (mScaling.mbResize_Enabled && !isMinimized())
        gTrap("frmNotification: Form_Resize", [&] {
            gResize_Controls(this, mScaling.mNominal_Sizes, mScaling.mlNominal_ScaleWidth,
                             mScaling.mlNominal_ScaleHeight);
        });
}

void frmNotification::mSet_Caption() {
    setWindowTitle(QString::fromStdString(gsNotification_Caption(mQueue.giCount())));
}

// The caller fills gNotification_Request first. The entry on show stays the oldest, so with others
// waiting a new request changes just the count handed to the caption.
void frmNotification::gNotify_User() {
    if (!mbIn_Use())
        return;
    gTrap("frmNotification: mAdd_Entry_to_User_Notification_Queue", [&] {
        mQueue.mAdd_Entry(gNotification_Request);
        mSet_Caption();
    });
    mDisplay_Top_Queue_Entry();
    mCopy_Notification_to_Display_frame();
    gShow_Notification();
}

void frmNotification::gAcknowledge() {
    if (!mbIn_Use())
        return;
    gTrap("frmNotification: mRemove_Entry_from_User_Notification_Queue", [&] {
        // This return leaves only the trapped step; the three calls below still run and refresh
        // both places.
        if (mQueue.gbEmpty())
            return;
        mQueue.mRemove_Entry(0);
        mSet_Caption();
    });
    mDisplay_Top_Queue_Entry();
    mCopy_Notification_to_Display_frame();
    gShow_Notification();
}

void frmNotification::gClear_Old_Notifications(int16_t iStart) {
    if (!mbIn_Use())
        return;
    gTrap("frmNotification: gClear_Old_Notifications", [&] {
        const int16_t iBefore = mQueue.giCount();
        // Start numbers are not row numbers: a group's numbers can run past its size, so
        // the guard is that some athlete of the group holds the number.
        const int16_t iRow = giCurrent_Row_Number(iStart);
        // The row is checked against the size before it is used as an index. If row 3 holds start
        // number 12, then 12 passes even in a group of eight; a number nobody holds removes
        // nothing.
        if (iStart >= 1 && iRow < static_cast<int16_t>(gCURRENT.size()) &&
            gCURRENT[iRow].iStart_Number == iStart)
            mQueue.mRemove_Athlete(iStart);
        if (mQueue.giCount() != iBefore)
            mSet_Caption();
    });
    mDisplay_Top_Queue_Entry();
    mCopy_Notification_to_Display_frame();
    gShow_Notification();
}

// Does not take the usual path: it blanks this window's labels directly and has the task window
// blank its own lines and hide its frame.
void frmNotification::gClear_Notifications() {
    if (!mbIn_Use())
        return;
    gTrap("frmNotification: gClear_Notifications", [&] {
        mQueue.mClear();
        mClear_User_Notification_Display();
        if (TaskWindow* w = mHost_Window())
            w->gClear_Notification();
        if (isVisible())
            hide();
    });
}

void frmNotification::gShow_Notification() {
    if (!mbIn_Use())
        return;
    gTrap("frmNotification: gShow_Notification", [&] {
        NotificationHost* h = mHost();
        // bDocked and bDetached cannot both be true, and both are false when the queue is empty or
        // notifications are switched off. With two entries, shown and not attached, the frame is
        // hidden and the window appears.
        const bool bShow = !mQueue.gbEmpty() && gbNotification_Shown;
        const bool bDocked = bShow && gbNotification_Attached;
        const bool bDetached = bShow && !gbNotification_Attached;
        if (h)
            h->gNotification_Frame()->setVisible(bDocked);
        if (bDetached) {
            show();
            // The frame exists only once the window is shown; the place allowed for none.
            if (mbPlace_Pending) {
                mbPlace_Pending = false;
                mPlace_at_Screen_Edge();
            }
            raise();
        } else {
            hide();
        }
        // Comes last because the host's layout goes by the first line's text and the docking
        // state; the copy into the frame must have been made before.
        if (TaskWindow* w = mHost_Window())
            w->gAdjust_Display_Size_Parameters();
    });
}

void frmNotification::mClear_User_Notification_Display() {
    for (QLabel* l : lblNotification) {
        l->setText("");
        gSet_Back_Color(l, 0xFFFFFF);
    }
}

void frmNotification::mDisplay_Top_Queue_Entry() {
    gTrap("frmNotification: mDisplay_Top_Queue_Entry", [&] {
        if (mQueue.gbEmpty()) {
            mClear_User_Notification_Display();
            return;
        }
        const NotificationEntry& e = mQueue.gOldest();
        const int32_t lColor = glNotification_Color(e.iType);
        const std::array<std::string, 6> sLines = gsNotification_Lines(e);
        lblNumberHash->setText("# ");
        gSet_Back_Color(lblNumberHash, lColor);
        // The index runs over the labels, so gsNotification_Lines must supply as many lines as
        // there are labels, six now.
        for (size_t i = 0; i < lblNotification.size(); ++i) {
            lblNotification[i]->setText(QString::fromLatin1(sLines[i]));
            gSet_Back_Color(lblNotification[i], lColor);
        }
    });
}

// Reads the caption and the labels of this window, not the queue, so mSet_Caption and
// mDisplay_Top_Queue_Entry have to run first.
void frmNotification::mCopy_Notification_to_Display_frame() {
    gTrap("frmNotification: mCopy_Notification_to_Display_frame", [&] {
        NotificationHost* h = mHost();
        if (!h)
            return;
        h->gNotification_Frame()->setTitle(windowTitle());
        QLabel* hash = h->gNotification_Number_Hash();
        hash->setText(lblNumberHash->text());
        gSet_Back_Color(hash, glBack_Color(lblNumberHash));
        for (int i = 0; i < static_cast<int>(lblNotification.size()); ++i) {
            QLabel* line = h->gNotification_Line(i);
            line->setText(lblNotification[i]->text());
            gSet_Back_Color(line, glBack_Color(lblNotification[i]));
        }
    });
}

bool frmNotification::gbQuery_Unload() {
    if (gbUnloading_All_Forms || !isEnabled())
        return true;
    gTrap("frmNotification: Form_QueryUnload", [&] {
        // Recorded in the shared flag, so that the next gShow_Notification keeps the entry docked
        // instead of opening this window again.
        gbNotification_Attached = true;
        if (NotificationHost* h = mHost())
            h->gNotification_Frame()->show();
        if (TaskWindow* w = mHost_Window())
            w->gAdjust_Display_Size_Parameters();
        hide();
    });
    return false;
}

void frmNotification::closeEvent(QCloseEvent* event) {
    // The unloading by code is tested first: a window that is being unloaded closes without
    // docking itself on the way.
    if (gbUnloading_By_Code(this) || gbQuery_Unload())
        event->accept();
    else
        event->ignore();
}

frmNotification& gfrmNotification() {
    return LoadedWindow<frmNotification>::gLoad();
}

frmNotification* gfrmNotification_If_Loaded() {
    return LoadedWindow<frmNotification>::gIf_Loaded();
}

void gLoad_Notification_Window() {
    gfrmNotification();
}

void gUnload_Notification_Window() {
    // Asks for the loaded window only, so that stopping a role does not create one just to unload
    // it.
    frmNotification* w = gfrmNotification_If_Loaded();
    if (!w)
        return;
    // A window in use only docks and hides; it goes with the unloading of all windows.
    if (w->gbQuery_Unload())
        gUnload_Window(w);
}

} // namespace ty
