#pragma once
// The Online Referee System link on the master: choosing the serial port and its settings,
// connecting and disconnecting, and turning each report ("1L" and one character per referee)
// into the three referee decisions. The link outlives the window's visibility.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/window_scaling.h"

namespace ty {

class frmSerial : public QWidget {
    Q_OBJECT
public:
    frmSerial();

    QLabel* lblTitle = nullptr;
    QLabel* lblSettings = nullptr;
    QLineEdit* txtSettings = nullptr;
    std::vector<QRadioButton*> optCom; // element 0 always exists
    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdDisconnect = nullptr;
    QSerialPort* comSerial = nullptr;

    void gActivate();

    void cmdConnect_Click();
    void cmdDisconnect_Click();
    void optCom_Click(int iIndex);
    void txtSettings_LostFocus();
    void comSerial_OnComm();
    void mProcess_Data(const std::string& sText);

    void mSetup_Form();
    void mSet_Button_Status();
    void mConnect();
    int16_t miComPortNumber(int iIndex) const;
    int miComPortIndex(int16_t iCom_Port) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mShow();
    QRadioButton* mNew_Option();

    WindowScaling mScaling;
    bool mbLost_Focus_Busy = false;
    bool mbRebuilding = false;
};

// The station's link window, made on first use.
frmSerial& gfrmSerial();
frmSerial* gfrmSerial_If_Loaded();

} // namespace ty
