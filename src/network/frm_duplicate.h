#pragma once
// The notice a refused client station shows: another station holds the role it claimed, or
// the master runs another version of the program. It counts 10 seconds down and then takes
// the station back to the station selection window.

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "shell/window_scaling.h"

namespace ty {

class frmDuplicate : public QWidget {
    Q_OBJECT
public:
    frmDuplicate();

    QLabel* lblMessage = nullptr;
    QLabel* lblTask = nullptr;
    QLabel* lblComputer = nullptr;
    QLabel* lblPortRange = nullptr;
    QLabel* lblCountDown = nullptr;
    QTimer* tmrCountDown = nullptr;

    // Fills and shows the notice; the count starts again at 10.
    void gActivate(const std::string& sMessage, const std::string& sItem1, const std::string& sItem2,
                   const std::string& sItem3);
    void gDeactivate();
    void tmrCountDown_Timer();
    int16_t giSeconds_Left() const { return miCount; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int16_t miCount = 10;
    WindowScaling mScaling;
};

frmDuplicate& gfrmDuplicate();
frmDuplicate* gfrmDuplicate_If_Loaded();

} // namespace ty
