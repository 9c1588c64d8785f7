#pragma once
// The offer to reopen the extra task windows a station had open when its role last
// stopped. At each primary-role start it lists the windows remembered in the settings file,
// each ticked, and reopens the ticked ones at their old places when the operator presses
// OK, or by itself 20 seconds after the last click. Nothing remembered: nothing is shown.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <cstdint>

#include "shell/window_scaling.h"

namespace ty {

class frmRestoreSlaves : public QDialog {
    Q_OBJECT
public:
    frmRestoreSlaves();

    QLabel* lblTitle = nullptr;
    // Boxes 1 and 2; box 2 exists only while two windows are offered.
    std::array<QCheckBox*, 3> chkTask{};
    QPushButton* cmdOK = nullptr;
    // Looks at the monotonic clock; the offer proceeds once 20 s have passed since it was
    // shown or last clicked.
    QTimer* tmrActivation = nullptr;

    // Shows the offer modal when windows are remembered and returns once it has closed and
    // the chosen windows have been started.
    void gActivate();

    // The number of windows offered at the last showing.
    int16_t giOffered() const { return miCount; }
    // Milliseconds until the offer proceeds by itself (0 once due or stopped).
    int64_t glMilliseconds_Left() const;

    void chkTask_Click(int iIndex);
    void cmdOK_Click();
    void tmrActivation_Timer();

public slots:
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void mLay_Out();
    void mAdd_CheckBoxes();
    void mRemove_CheckBoxes();
    void mProceed_with_Startup();
    void mRestart_Countdown();

    int16_t miCount = 0;
    // The remembered slot (1 or 2) each box stands for.
    std::array<int16_t, 3> miSlot_of_Box{0, 1, 2};
    uint64_t mlDeadline = 0;
    bool mbCounting = false;
    WindowScaling mScaling;
};

// The offer window, created at its first use.
frmRestoreSlaves& gfrmRestoreSlaves();

} // namespace ty
