#pragma once
// The small window in which the master's operator names the competition platform this
// master serves. Accept stores the name in the settings file, shows it on the master
// console and the score boards, and sends it to every client station.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "shell/window_scaling.h"

namespace ty {

class frmPlatformSelect : public QWidget {
    Q_OBJECT
public:
    frmPlatformSelect();

    QLabel* lblHeader = nullptr;
    QLabel* lblHeader2 = nullptr;
    QLineEdit* txtPlatform = nullptr;
    QPushButton* cmdAccept = nullptr;

    // Shows the window, not modal, with the current name selected in the text box.
    void gActivate();

    void cmdAccept_Click();
    void txtPlatform_Change();
    // Enter and Tab: true when swallowed.
    bool txtPlatform_KeyPress(int iKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void mSet_Button_Status();

    bool mbUpdating = false;
    WindowScaling mScaling;
};

// The platform name as this window keeps it: blanks trimmed off both ends, letters upper
// case, and no ":" (the name travels as the last field of the master's broadcast, which
// the clients read only up to the next ":").
std::string gsPlatform_Name_Form(const std::string& sText);

// The window, created at its first use.
frmPlatformSelect& gfrmPlatformSelect();

} // namespace ty
