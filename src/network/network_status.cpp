#include "network/network_status.h"

#include <QCloseEvent>
#include <QResizeEvent>

#include "console/tally_master_state.h"
#include "network/client_connection.h"
#include "network/master_discovery.h"
#include "network/network_globals.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/station_globals.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kYellow = 0x00FFFF;

QString msText(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QLabel* mTitle(QWidget* parent, const QString& sText, double l, double t, double w, double h,
               Qt::Alignment align = Qt::AlignCenter) {
    auto* label = new QLabel(sText, parent);
    label->setFont(gFont("Arial", 12, true));
    label->setAlignment(align);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    gSet_Text_Color(label, kWhite);
    gPlace_Control(label, l, t, w, h);
    return label;
}

QLabel* mValue(QWidget* parent, const char* sName, double l, double t, double w, double h,
               Qt::Alignment align = Qt::AlignCenter) {
    auto* label = new QLabel(parent);
    label->setObjectName(sName);
    label->setFont(gFont("Arial", 14.25, true));
    label->setAlignment(align);
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(true);
    gSet_Back_Color(label, kWhite);
    gSet_Text_Color(label, 0);
    gPlace_Control(label, l, t, w, h);
    return label;
}

QLabel* mMark(QWidget* parent, const char* sName, const QString& sText, int32_t lBack, double dPoints,
              double l, double t, double w, double h) {
    QLabel* label = mValue(parent, sName, l, t, w, h);
    label->setText(sText);
    label->setFont(gFont("Arial", dPoints, true));
    gSet_Back_Color(label, lBack);
    label->setVisible(false);
    return label;
}

} // namespace

frmNet_Client::frmNet_Client() : QWidget(nullptr, Qt::Window) {
    setObjectName("frmNet_Client");
    setWindowTitle("Client Network Connections");
    gRegister_Window(this);
    wsckCLI = new SocketControl(this);
    wsckTLY_UDP = new SocketControl(this);
    wsckTLY_UDP->Protocol = SocketProtocol::UDP;
    wsckCLI->Connect_Event = [] { wsckCLI_Connect(); };
    wsckCLI->Close_Event = [] { wsckCLI_Close(); };
    wsckCLI->Error = [](int16_t iNumber, const std::string&) { wsckCLI_Error(iNumber); };
    wsckCLI->DataArrival = [this](int32_t) {
        std::string sArrived;
        wsckCLI->GetData(sArrived);
        wsckCLI_DataArrival(sArrived);
    };
    wsckTLY_UDP->DataArrival = [](int32_t) { wsckTLY_UDP_DataArrival(); };
    wsckTLY_UDP->Error = [](int16_t, const std::string&) {};

    gTrap("frmNet_Client: Form_Initialize", [this] {
        setAutoFillBackground(true);
        gSet_Back_Color(this, kBlue);
        setFont(gFont("Arial", 12, true));

        mTitle(this, "My HostName", 118, 360, 1999, 360);
        mTitle(this, "My IPaddress", 2462, 360, 1999, 360);
        mTitle(this, "My TCP Port", 4805, 0, 1477, 720);
        mTitle(this, "Primary Task", 6627, 0, 1477, 720);
        mTitle(this, "Secondary Task", 8449, 0, 1477, 720);
        mTitle(this, "Tertiary Task", 10270, 0, 1477, 720);
        lblMyName = mValue(this, "lblMyName", 118, 720, 1999, 360);
        lblMyIP = mValue(this, "lblMyIP", 2462, 700, 1999, 360);
        lblMyTCPport = mValue(this, "lblMyTCPport", 4805, 700, 1477, 360);
        lblMyPrimaryID = mValue(this, "lblMyPrimaryID", 6627, 700, 1477, 360);
        lblMySecondaryID = mValue(this, "lblMySecondaryID", 8449, 700, 1477, 360);
        lblMyTertiaryID = mValue(this, "lblMyTertiaryID", 10270, 700, 1477, 360);
        lblMyRef = mMark(this, "lblMyRef", "REF", kYellow, 9.75, 12092, 750, 492, 300);
        lblMyTMK = mMark(this, "lblMyTMK", "TMK", kWhite, 14.25, 12929, 700, 681, 360);

        mTitle(this, "TLY HostName", 118, 1300, 1999, 720);
        mTitle(this, "TLY IPaddress", 2462, 1300, 1999, 720);
        mTitle(this, "TLY TCP Port", 4805, 1300, 1477, 720);
        mTitle(this, "Primary Task", 6627, 1300, 1477, 720);
        mTitle(this, "Secondary Task", 8449, 1300, 1477, 720);
        mTitle(this, "Tertiary Task", 10270, 1300, 1477, 720);
        mTitle(this, "Status", 12929, 1660, 1999, 360);
        lblTLYName = mValue(this, "lblTLYName", 118, 2020, 1999, 360);
        lblTLYip = mValue(this, "lblTLYip", 2462, 2020, 1999, 360);
        lblTLYtcpPort = mValue(this, "lblTLYtcpPort", 4805, 2020, 1477, 360);
        lblTLYprimaryID = mValue(this, "lblTLYprimaryID", 6627, 2020, 1477, 360);
        lblTLYsecondaryID = mValue(this, "lblTLYsecondaryID", 8449, 2025, 1470, 360);
        lblTLYtertiaryID = mValue(this, "lblTLYtertiaryID", 10270, 2020, 1477, 360);
        lblTLYstatus = mValue(this, "lblTLYstatus", 12929, 2040, 1999, 360);
        lblTLYref = mMark(this, "lblTLYref", "REF", kYellow, 9.75, 12092, 2070, 495, 300);

        lblReceiveQueueTitle =
            mTitle(this, "TLY Recption Queue", 100, 2760, 4920, 360, Qt::AlignLeft | Qt::AlignVCenter);
        lblReceiveQueueTitle->setObjectName("lblReceiveQueueTitle");
        lblReceive_Queue =
            mValue(this, "lblReceive_Queue", 118, 3120, 14504, 360, Qt::AlignLeft | Qt::AlignVCenter);

        gSet_Inner_Twips(this, QSizeF(15015, 3630));
        mScaling.mScale_at_Creation(this);
        setEnabled(false);
    });
}

void frmNet_Client::gActivate() {
    gTrap("'frmNet_Client: gActivate'", [this] {
        if (isMinimized() || isMaximized())
            showNormal();
        gClient_Network_Check();
        gbNetwork_Active = true;
        if (!isVisible())
            show();
        gCLIENT_Update_Network_Display();
    });
}

void frmNet_Client::gDeactivate() {
    gTrap("'frmNet_Client: gDeactivate'", [this] {
        gbNetwork_Active = false;
        gbTLY_Connected = false;
        wsckTLY_UDP->Close();
        setEnabled(false);
    });
}

void frmNet_Client::gCLIENT_Update_Network_Display() {
    gTrap("'frmNet_Client: gCLIENT_Update_Network_Display'", [this] {
        if (!isVisible())
            return;
        lblMyName->setText(msText(gMy_Host.sHostName));
        lblMyIP->setText(msText(gMy_Host.sHostIP));
        lblMyTCPport->setText(QString::number(gMy_Host.lTCPport));
        lblMyPrimaryID->setText(msText(gsTask_Codes[0]));
        lblMySecondaryID->setText(msText(gsTask_Codes[1]));
        lblMyTertiaryID->setText(msText(gsTask_Codes[2]));
        lblMyRef->setVisible(gbRJB_Enabled);
        lblMyTMK->setVisible(gbTMK_Panel_Shown);
        lblTLYName->setText(msText(gTLY_Host.sHostName));
        lblTLYip->setText(msText(gTLY_Host.sHostIP));
        lblTLYtcpPort->setText(QString::number(gTLY_Host.lTCPport));
        lblTLYprimaryID->setText(msText(gsTLY_Task_Codes[0]));
        lblTLYsecondaryID->setText(msText(gsTLY_Task_Codes[1]));
        lblTLYtertiaryID->setText(msText(gsTLY_Task_Codes[2]));
        lblTLYref->setVisible(gTLY_Host.bREF);
        lblTLYstatus->setText(msText(gTLY_Host.sStatus));
    });
}

void frmNet_Client::gShow_Receive_Queue() {
    if (isVisible())
        lblReceive_Queue->setText(msText(gMy_Host.sReceive_Queue));
}

void frmNet_Client::closeEvent(QCloseEvent* event) {
    if (gbUnloading_All_Forms || gbUnloading_By_Code(this) || gbProgram_Ending()) {
        event->accept();
        return;
    }
    hide();
    event->ignore();
}

void frmNet_Client::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    gTrap("frmNet_Client: Form_Resize", [this] { mScaling.mForm_Resize(this); });
}

namespace {
QPointer<frmNet_Client>& mClient_Window() {
    static QPointer<frmNet_Client> p;
    return p;
}
} // namespace

frmNet_Client* gfrmNet_Client_If_Loaded() {
    QPointer<frmNet_Client>& p = mClient_Window();
    if (!p || gbUnloading_By_Code(p))
        return nullptr;
    return p;
}

frmNet_Client& gfrmNet_Client() {
    QPointer<frmNet_Client>& p = mClient_Window();
    if (!p || gbUnloading_By_Code(p))
        p = new frmNet_Client;
    return *p;
}

void gCLIENT_Update_Network_Display() {
    if (frmNet_Client* w = gfrmNet_Client_If_Loaded())
        w->gCLIENT_Update_Network_Display();
}

void gCLIENT_Deactivate_Network() {
    if (frmNet_Client* w = gfrmNet_Client_If_Loaded()) {
        w->gDeactivate();
        return;
    }
    gbNetwork_Active = false;
    gbTLY_Connected = false;
}

} // namespace ty
