#pragma once
// The USB device table: one row per board found on this station, each with its own serial
// port. It finds the boards (at load and as they are plugged in and out), reads their
// messages, asks them who they are, and puts the first board of each model into service for
// this station's role. Hidden unless the operator asks to see it; closing it only hides it.

#include <QLabel>
#include <QListWidget>
#include <QSerialPort>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/device_notifications.h"
#include "shell/window_scaling.h"

namespace ty {

struct DeviceMessage;

class frmArduinoUSB : public QWidget {
    Q_OBJECT
public:
    frmArduinoUSB();
    ~frmArduinoUSB() override;

    // Column captions.
    QLabel* lblVIDTitle = nullptr;
    QLabel* lblPIDTitle = nullptr;
    QLabel* lblArduinoSerialTitle = nullptr;
    QLabel* lblModelTitle = nullptr;
    QLabel* lblHWrevTitle = nullptr;
    QLabel* lblSerialTitle = nullptr;
    QLabel* lblFirmWareTitle = nullptr;
    QLabel* lblComTitle = nullptr;

    // One element per row; row 0 always exists.
    std::vector<QLabel*> lblVID;
    std::vector<QLabel*> lblPID;
    std::vector<QLabel*> lblArduinoSerial; // the device's USB serial number: the row's key, empty = free
    std::vector<QLabel*> lblModel;
    std::vector<QLabel*> lblHWrev;
    std::vector<QLabel*> lblSerial;
    std::vector<QLabel*> lblFirmWare;
    std::vector<QLabel*> lblCom;
    std::vector<std::string> lblComData; // received text not yet cut into messages
    std::vector<int16_t> chkPrimary;     // 1: the row's board is the one of its model
    std::vector<QSerialPort*> comUSB;

    QLabel* lblGap = nullptr; // hidden: its height is the gap between rows
    QLabel* lblNewDeviceTitle = nullptr;
    QListWidget* lstNewDeviceQueue = nullptr; // serial numbers waiting for their port
    std::vector<std::string> lstVID;
    std::vector<std::string> lstPID;
    QTimer* tmrCom_Check = nullptr;

    int16_t miTKconsole_Row = -1;
    int16_t miJuryBox_Row = -1;
    int16_t miRJB_Row = -1;
    int16_t miRJB_Waiting_Row = -1;
    bool mbCom_Check_Busy = false;
    int16_t miRemovals_Pending = 0;

    int16_t giRow_Count() const { return static_cast<int16_t>(lblArduinoSerial.size()); }
    bool gbListening_for_Devices() const { return mNotifier && mNotifier->gbListening(); }

    void Form_Load();
    void Form_Unload();

    // Receiving and sending.
    void comUSB_OnComm(int16_t iIndex);
    void mProcess_Com_Data(int16_t iRow);
    void gSend_to_TKconsole(const std::string& sData);
    void gSend_to_JuryBox(const std::string& sData);
    void gSend_to_RefereeJunctionBox(const std::string& sData);
    void gDeactivate() {}

    // Discovery.
    void gAdd_New_USB_Device(const std::string& sVID, const std::string& sPid,
                             const std::string& sSerialNumber);
    void gPurge_USB_Device();
    // An arrival or removal the system reported.
    void gDevice_Notification(const DeviceNotification& notification);
    void mFind_Connected_Arduino_Devices();
    void tmrCom_Check_Timer();
    int16_t miComPortNumber(const std::string& sSerialNumber);
    bool mbDevice_Exists(const std::string& sSerialNumber);
    void mRequest_Device_ID(int16_t iRow);
    void gSetup_USB_Event_Handler();
    void gShutdown_USB_Event_Handler();

    // Rows and ports.
    void mAdd_New_Row();
    void mRemove_USB_Row(int16_t iRow);
    void mResize_Control_Array_Elements();
    int16_t miFind_Table_Row(const std::string& sSerialNumber);
    bool mbConfigure_Com_Port(int16_t iCom_Port, int16_t iRow);

    // Boards in service.
    bool mbPrimary_Device(int16_t iRow);
    void mPlace_Device_into_Service(int16_t iRow);
    void mRemove_Device_from_Service(int16_t iRow);
    void gEnable_RefereeJunctionBox();
    void gDisable_RefereeJunctionBox();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* mNew_Cell(int16_t iRow, std::vector<QLabel*>& column);
    void mNew_Port();
    // The eight visible columns, left to right.
    std::array<std::vector<QLabel*>*, 8> mColumns() {
        return {&lblVID, &lblPID, &lblArduinoSerial, &lblModel, &lblHWrev, &lblSerial, &lblFirmWare, &lblCom};
    }
    std::vector<QLabel*>* mColumn(int i) { return mColumns()[size_t(i)]; }
    bool mbPort_Open(int16_t iRow) const;
    // Writes the bytes to the row's port; an error is raised for a closed port or a failed write.
    void mRoute_Board_Message(int16_t iRow, DeviceMessage& m);
    void mWrite(int16_t iRow, const std::string& sBytes);
    void mSend(const char* sWhere, int16_t iRow, const std::string& sData);
    void mQueue_Pop(size_t i);
    void mEnable_Com_Check();
    void mSet_Height(double dHeight);
    void mShow_Main_Banner(int16_t iMsgNumber, bool bHide);
    void mShow_Jury_Box_Status();
    int16_t miRow_Com_Port(int16_t iRow) const;

    WindowScaling mScaling;
    DeviceNotifier* mNotifier = nullptr;
    bool mbLoaded = false;
};

// The station's one device table, while loaded.
frmArduinoUSB* gfrmArduinoUSB_If_Loaded();
// Loads the table (hidden) when it is not loaded: the scan and the device monitor start.
void gLoad_USB_Device_Window();
// Unloads it: boards in service get "[SHT]" and leave service, every port closes.
void gUnload_USB_Device_Window();
// "View USB Devices": shows the table, loading it first when needed.
void gShow_USB_Devices();

} // namespace ty
