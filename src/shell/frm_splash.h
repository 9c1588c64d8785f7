#pragma once
// The splash window: the first thing the program shows. GO leads to the station selection
// window; closing the splash window ends the program.

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "shell/window_scaling.h"

namespace ty {

class frmSplash : public QWidget {
    Q_OBJECT
public:
    frmSplash();

    QLabel* lblTitle = nullptr;
    QLabel* lblFrom = nullptr;
    QLabel* lblLogo = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblLastUpdate = nullptr;
    QPushButton* cmdGO = nullptr;
    QLabel* lblOrvane = nullptr;

    void gActivate();
    void cmdGO_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    WindowScaling mScaling;
};

// The splash window, created at its first use.
frmSplash& gfrmSplash();

} // namespace ty
