#pragma once
// The connect window "Connect to Tally Master": lists every master the station hears
// announce itself (at most 8, each dropped 10 seconds after it was last heard) and picks one,
// by the operator's choice of a row and "Connect", by a typed address, or by one of the
// automatic selection modes. The pick is saved in the settings file and starts the station's
// role, which connects to the picked master.

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "platform/twips.h"
#include "shell/window_scaling.h"

namespace ty {

class frmTLYaddress : public QWidget {
    Q_OBJECT
public:
    frmTLYaddress();

    QLabel* lblPreviousTitle = nullptr;
    QLabel* lblPreviousName = nullptr;
    QLabel* lblPreviousIP = nullptr;
    ControlLine* Line1 = nullptr;
    QGroupBox* fraSelection = nullptr;
    QRadioButton* OptSelected = nullptr;
    QRadioButton* OptFirst = nullptr;
    QRadioButton* OptPrevious = nullptr;
    QRadioButton* optAddress = nullptr;
    QRadioButton* optHostName = nullptr;
    QLabel* lblSelectionTitle = nullptr;
    QListWidget* lstAvailable = nullptr;
    QListWidget* lstAvailableIP = nullptr;
    QListWidget* lstCountdown = nullptr;
    QLineEdit* txtSpecific = nullptr;
    QPushButton* cmdAcceptSpecific = nullptr;
    QPushButton* cmdConnect = nullptr;
    QLabel* lblMessage = nullptr;
    QTimer* tmrConnection = nullptr;
    QTimer* tmrTLY_Remove = nullptr;

    // Prepares the window and, unless bRun_in_Background, shows it.
    void gActivate(bool bRun_in_Background);
    // One heard master, kept iTime_to_Keep seconds; then the selected mode may pick.
    void gAdd_TLY(const std::string& sHostName, const std::string& sHostIP, int16_t iTime_to_Keep);

    // Events.
    void OptSelected_Click();
    void OptFirst_Click();
    void OptPrevious_Click();
    void optAddress_Click();
    void optHostName_Click();
    void lstAvailable_Click();
    void lstAvailableIP_Click();
    void lblPrevious_Click();
    void cmdConnect_Click();
    void cmdAcceptSpecific_Click();
    void txtSpecific_Change();
    void tmrConnection_Timer();
    void tmrTLY_Remove_Timer();

    bool gbWaiting_for_Choice() const { return mbWaiting_for_Choice; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mRemove_TLY(int iRow);
    void mClear_Available_TLY_List();
    void mConnect_to_Available_TLY(int iRow);
    void mAcceptSpecific();
    int16_t miIndex_of_Specified_Address(const std::string& sAddress) const;
    int16_t miIndex_of_Specified_HostName(const std::string& sHostName) const;
    // Common first steps of the five mode handlers.
    void mMode_Common(bool bShow_Text, const QString& sMessage);
    void mRemove_Row(int iRow);
    void mSelect_Row(int iRow);
    int miSelected_Row(const QListWidget* list) const;
    void mStart_Role();

    bool mbBusy = false;
    bool mbWaiting_for_Choice = false;
    WindowScaling mScaling;
};

// The connect window, created at its first use (again after it was unloaded).
frmTLYaddress& gfrmTLYaddress();
frmTLYaddress* gfrmTLYaddress_If_Loaded();

} // namespace ty
