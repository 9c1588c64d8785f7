#pragma once
// The colour adjustment dialog: the text and background colours of one display window's
// parts, changed live. The window that opens it is its owner; the two exchange the selected
// element's colours through the globals of color_exchange.h and the owner's colour
// operations. A change reaches the owner once it has stood still for one tick of the send
// timer. Closing the dialog makes the owner write its colour file. There is one dialog in
// the program; opening it for another window takes it over.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <array>
#include <cstdint>

#include "shell/task_window.h"
#include "shell/window_scaling.h"

namespace ty {

class frmColorAdjust : public QDialog {
    Q_OBJECT
public:
    frmColorAdjust();

    QLabel* lblTitle = nullptr;
    QLabel* lblTextTitle = nullptr;
    QLabel* lblBackgroundTitle = nullptr;
    std::array<QLabel*, 6> lblRGB{};      // "R", "G", "B" over each bar
    std::array<QScrollBar*, 6> vscrRGB{}; // 0..2 text red, green, blue; 3..5 background
    std::array<QLineEdit*, 6> txtRGB{};
    QPushButton* chkDefault = nullptr; // a check box drawn as a button
    QLabel* lblResetAll = nullptr;
    QPushButton* cmdMonitor = nullptr;
    QPushButton* cmdProjector = nullptr;
    QFrame* fraSelection = nullptr;
    std::array<QPushButton*, 14> cmdSelection{};
    QTimer* tmrSend_Color = nullptr;

    // Opens the dialog for frmParent, which has filled the exchange globals for element 1.
    void gActivate(TaskWindow* frmParent);
    TaskWindow* gOwner() const { return mOwner; }

    // The colours the dialog shows now.
    int32_t glCurrent_Text() const { return mlColor_Text; }
    int32_t glCurrent_Background() const { return mlColor_Background; }

    void txtRGB_Change(int iIndex);
    void vscrRGB_Change(int iIndex);
    void cmdSelection_Click(int iIndex);
    void chkDefault_Click();
    void cmdMonitor_Click();
    void cmdProjector_Click();
    void tmrSend_Color_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mSet_Scroll_and_Text_Box_Colors();
    void mShow_Current_Colors();
    void mMark_Selection();
    void mReset_Colors(bool bProjector);

    QPointer<TaskWindow> mOwner;
    int32_t mlColor_Text = 0;
    int32_t mlColor_Background = 0;
    int32_t mlLast_Text = 0;
    int32_t mlLast_Background = 0;
    bool mbChanged = false;
    std::array<int16_t, 6> miRGB{};
    bool mbReady = false;
    WindowScaling mScaling;
};

// The dialog, created at its first use (again after it was closed).
frmColorAdjust& gfrmColorAdjust();
frmColorAdjust* gfrmColorAdjust_If_Loaded();

} // namespace ty
