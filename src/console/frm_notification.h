#pragma once
// The notification window: the queue of changes made at another station (on the master, the
// Marshal's; on the Marshal's station, the master's). The oldest entry is shown, either docked
// in the frame of the station's primary window (the host) or in this small window of its own
// at the right edge of the screen. Only the master and the Marshal's station use it; on any
// other station every operation does nothing.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <cstdint>

#include "console/notification_queue.h"
#include "shell/window_scaling.h"

namespace ty {

// What a primary task window offers to the notification window: its frame and the labels
// the shown entry is copied into. Its layout (gAdjust_Display_Size_Parameters) shows the frame
// when the first line is filled and notifications are shown docked; gClear_Notification
// blanks the lines and hides the frame.
class NotificationHost {
public:
    virtual ~NotificationHost() = default;
    virtual QGroupBox* gNotification_Frame() = 0;
    virtual QLabel* gNotification_Number_Hash() = 0;
    virtual QLabel* gNotification_Line(int i) = 0;
};

class frmNotification : public QWidget {
    Q_OBJECT
public:
    frmNotification();

    QPushButton* cmdAcknowledge;
    QLabel* lblNumberHash;
    std::array<QLabel*, 6> lblNotification{};

    void gInitialize();
    // Queues gNotification_Request and shows the oldest entry.
    void gNotify_User();
    void gAcknowledge();
    void gClear_Old_Notifications(int16_t iStart);
    void gClear_Notifications();
    void gShow_Notification();

    const NotificationQueue& gQueue() const { return mQueue; }
    bool gbSizes_Saved() const { return mScaling.mbResize_Enabled; }
    // The close box: docks the window again (or lets it go while it is unused or all
    // windows are unloaded). Returns true when the window may close.
    bool gbQuery_Unload();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void mSet_Initial_Dimensions();
    void mPlace_at_Screen_Edge();
    void mSet_Caption();
    void mDisplay_Top_Queue_Entry();
    void mClear_User_Notification_Display();
    void mCopy_Notification_to_Display_frame();

    NotificationQueue mQueue;
    WindowScaling mScaling;
    bool mbPlace_Pending = false;
};

// The station's notification window, created hidden and disabled at its first use.
frmNotification& gfrmNotification();
frmNotification* gfrmNotification_If_Loaded();

// The role start loads the window; the role stop docks and hides it when it is in use, or
// unloads it when it never was.
void gLoad_Notification_Window();
void gUnload_Notification_Window();

} // namespace ty
