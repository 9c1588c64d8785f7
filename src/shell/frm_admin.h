#pragma once
// The station selection window: where every station starts and where it returns when its
// role stops. The operator chooses the role, the port and, for the master, demonstration
// mode; OK saves the choice in the settings file and starts the role. Each time the window
// comes up every other window is unloaded, the program-wide state is reset and the data folder
// is looked for again, its lock taken before anything there is used. Closing it ends the
// program, and so does a data folder whose lock is refused.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <vector>

#include "shell/window_scaling.h"

namespace ty {

class frmAdmin : public QWidget {
    Q_OBJECT
public:
    frmAdmin();

    QLabel* lblTaskTitle = nullptr;
    std::array<QRadioButton*, 12> optTask{};
    QCheckBox* chkDemo = nullptr;
    QLabel* lblPortNumberTitle = nullptr;
    QLineEdit* txtPortNumber = nullptr;
    QLabel* lblValidRangeTitle = nullptr;
    QLabel* lblValidPorts = nullptr;
    QPushButton* cmdDefaultPort = nullptr;
    QPushButton* cmdOK = nullptr;
    QTimer* tmrActivation = nullptr;

    // Brings the window up waiting, unloads every other window and, 50 ms later, resets
    // the program-wide state, takes the data folder's lock and reads the settings file.
    void gActivate();
    void gWrite_Admin_File();

    void optTask_Click(int iIndex);
    void txtPortNumber_Change();
    void cmdDefaultPort_Click();
    void cmdOK_Click();
    void tmrActivation_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void mActivate();
    void mSetup_Task_Menu();
    void mCheck_Port_Number();
    void mUser_Selections(bool bEnabled);
    void mUnLoad_Forms();
    void mChoose_Task(int iIndex);
    void mColor_Options();
    void mMount_Table_Changed();

    WindowScaling mScaling;
    // The mounts over each folder the last search passed over, as it found them: a disk put back
    // at one of those paths while the window is up brings the search again.
    std::vector<std::vector<int>> mMounts_Passed_Over;
};

// The selection window, created at its first use; it stays for the program's life.
frmAdmin& gfrmAdmin();

} // namespace ty
