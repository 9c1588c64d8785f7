#pragma once
// The network status windows, captioned "Client Network Connections": this station's own host
// name, address, port and tasks, the other end of the network (the master as a client sees it,
// or one row per client connection on the master), each connection's status and the raw text
// waiting in a receive queue. The windows own the station's sockets, so they stay loaded while
// a role runs; the close box only hides them.

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/socket_control.h"
#include "shell/window_scaling.h"

namespace ty {

class frmNet_Client : public QWidget {
    Q_OBJECT
public:
    frmNet_Client();

    QLabel* lblMyName = nullptr;
    QLabel* lblMyIP = nullptr;
    QLabel* lblMyTCPport = nullptr;
    QLabel* lblMyPrimaryID = nullptr;
    QLabel* lblMySecondaryID = nullptr;
    QLabel* lblMyTertiaryID = nullptr;
    QLabel* lblMyRef = nullptr;
    QLabel* lblMyTMK = nullptr;
    QLabel* lblTLYName = nullptr;
    QLabel* lblTLYip = nullptr;
    QLabel* lblTLYtcpPort = nullptr;
    QLabel* lblTLYprimaryID = nullptr;
    QLabel* lblTLYsecondaryID = nullptr;
    QLabel* lblTLYtertiaryID = nullptr;
    QLabel* lblTLYstatus = nullptr;
    QLabel* lblTLYref = nullptr;
    QLabel* lblReceiveQueueTitle = nullptr;
    QLabel* lblReceive_Queue = nullptr;

    // The connection to the master, and the receiver of the masters' announcements.
    SocketControl* wsckCLI = nullptr;
    SocketControl* wsckTLY_UDP = nullptr;

    // Opens the window ("View Network Status"); from then on the network check runs
    // periodically until the role stops.
    void gActivate();
    // The role stops: no more counting, no more announcements, the window disabled. The
    // connection stays until the window is unloaded.
    void gDeactivate();
    // Writes every value; only while the window is shown.
    void gCLIENT_Update_Network_Display();
    // The receive queue's line, while the window is shown.
    void gShow_Receive_Queue();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    WindowScaling mScaling;
};

// The master's network window: its own row, and one row per host-table slot, each slot's
// status and the receive queue of one chosen slot.
class frmNet_TLY : public QWidget {
    Q_OBJECT
public:
    frmNet_TLY();

    // One host row: name, address, port, three task codes, status and the "REF" mark.
    struct HostRow {
        QLabel* lblHostName = nullptr;
        QLabel* lblHostIP = nullptr;
        QLabel* lblHostTCPport = nullptr;
        QLabel* lblHostPrimaryID = nullptr;
        QLabel* lblHostSecondaryID = nullptr;
        QLabel* lblHostTertiaryID = nullptr;
        QLabel* lblStatus = nullptr;
        QLabel* lblHostRef = nullptr;
    };

    QLabel* lblMyName = nullptr;
    QLabel* lblMyIP = nullptr;
    QLabel* lblMyTCPport = nullptr;
    QLabel* lblMyPrimaryID = nullptr;
    QLabel* lblMySecondaryID = nullptr;
    QLabel* lblMyTertiaryID = nullptr;
    QLabel* lblMyRef = nullptr;
    QLabel* lblMyTMK = nullptr;
    std::vector<HostRow> rows;
    QLabel* lblReceiveQueueTitle = nullptr;
    QLabel* lblReceive_Queue = nullptr;

    // Opens the window (the master console's "View Network Status"), showing slot 0's queue.
    void gActivate();
    // The window's part of the end of the master's network: marks hidden, window hidden and
    // disabled.
    void gDeactivate();
    // Writes every value and adds or removes host rows to match the host table; only while
    // the window is shown.
    void gTLY_Update_Host_Table_Display();
    // A click on the host name of row iIndex: that slot's queue is shown.
    void lblHostName_Click(int iIndex);
    void gShow_Receive_Queue(const std::string& sQueue);
    void gSet_Queue_Title(const std::string& sTitle);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mAdd_Slot_to_Status_Display();
    void mRemove_Slot_from_Status_Display();
    double mdRow_Step() const;
    void mShow_Queue();
    WindowScaling mScaling;
};

// The client network window, created at its first use (again after it was unloaded).
frmNet_Client& gfrmNet_Client();
frmNet_Client* gfrmNet_Client_If_Loaded();
// The master network window, likewise.
frmNet_TLY& gfrmNet_TLY();
frmNet_TLY* gfrmNet_TLY_If_Loaded();

} // namespace ty
