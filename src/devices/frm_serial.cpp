/*
 * Runs a serial link to an outside referee system, from choosing the port to handing on its
 * decisions. mSetup_Form offers the free ports, a click stores the number in
 * gSerial_Interface.iCom_Port, and mConnect opens that port and sets bConnected. Those two shared
 * fields decide which controls show and what gActivate does, with port 0 meaning none chosen.
 * Received bytes go through comSerial_OnComm to mProcess_Data, which passes the decisions on as a
 * "[RBU]" item. An ordinary close hides the window and leaves an open link running.
 */
#include "devices/frm_serial.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <algorithm>

#include "devices/com_ports.h"
#include "devices/referee_link.h"
#include "engine/colon_fields.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "network/rjb_relay.h"
#include "platform/colors.h"
#include "platform/event_handlers.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/serial_port_list.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/network_globals.h"
#include "shell/shared_utilities.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"

namespace ty {

namespace {

constexpr double kOption_Left = 240;
constexpr double kOption_Top = 1170;
constexpr double kOption_Width = 3300;
constexpr double kButton_Left = 715;
constexpr double kButton_Width = 2200;
constexpr double kOption_Height = 330;
constexpr double kButton_Gap = 45;
constexpr double kButton_Height = 420;

QString msText(const std::string& s) {
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

// Both buttons get the same place; mSet_Button_Status shows at most one of them.
QPushButton* mButton(QWidget* parent, const char* sName, const char* sCaption, int32_t lBack) {
    auto* b = new QPushButton(sCaption, parent);
    b->setObjectName(sName);
    b->setFont(gFont("Arial", 14.25));
    gSet_Back_Color(b, lBack);
    gSet_Text_Color(b, 0);
    gPlace_Control(b, kOption_Left, kOption_Top + kOption_Height + kButton_Gap, kOption_Width,
                   kButton_Height);
    return b;
}

// The ports the system offers, by number.
std::vector<int16_t> mPort_Numbers() {
    std::vector<int16_t> numbers;
    for (const SerialPortEntry& e : gSerial_Port_List()) {
        const int16_t n = giCom_Port_Number(e.sSystem_Location);
        // Locations without a port number are skipped, and a number found twice is kept once: 5,
        // 3, 5 becomes 3, 5 after the sort.
        if (n > 0 && std::find(numbers.begin(), numbers.end(), n) == numbers.end())
            numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool mbPort_Free(int16_t iCom_Port) {
    const std::string sName = gsCom_Port_Name(iCom_Port);
    return !sName.empty() && gbCOMAvailable(sName);
}

// "Com", the number and the system's name for the port, so the operator can tell them apart.
QString msOption_Caption(int16_t iCom_Port) {
    // /dev/ttyUSB0 under number 5 reads "Com5 (ttyUSB0)". miComPortNumber reads the number back
    // from this text, so it must stay right after the three letters, and the bracket keeps digits
    // in the name apart from it.
    std::string sName = gsCom_Port_Name(iCom_Port);
    if (sName.rfind("/dev/", 0) == 0)
        sName.erase(0, 5);
    return "Com" + QString::number(iCom_Port) + " (" + msText(sName) + ")";
}

} // namespace

frmSerial::frmSerial() : QWidget(nullptr, Qt::Window) {
    setObjectName("frmSerial");
    setWindowTitle("Serial Port");
    gRegister_Window(this);
    gTrap("frmSerial: Form_Initialize", [this] {
        setAutoFillBackground(true);
        gSet_Back_Color(this, 0xFF0000);
        gSet_Text_Color(this, 0xFFFFFF);
        setFont(gFont("Arial", 14.25));
        lblTitle = new QLabel("Comm Port for Online Referee Interface", this);
        lblTitle->setObjectName("lblTitle");
        lblTitle->setFont(gFont("Arial", 14.25));
        lblTitle->setAlignment(Qt::AlignCenter);
        lblTitle->setWordWrap(true);
        lblTitle->setAutoFillBackground(true);
        gSet_Back_Color(lblTitle, 0xC0FFFF);
        gSet_Text_Color(lblTitle, 0);
        gPlace_Control(lblTitle, 0, 0, 3630, 650);
        lblSettings = new QLabel("Settings", this);
        lblSettings->setObjectName("lblSettings");
        lblSettings->setFont(gFont("Arial", 14.25));
        gSet_Text_Color(lblSettings, 0xFFFFFF);
        gPlace_Control(lblSettings, 100, 720, 1100, 375);
        txtSettings = new QLineEdit(this);
        txtSettings->setObjectName("txtSettings");
        txtSettings->setFont(gFont("Arial", 14.25));
        txtSettings->setAlignment(Qt::AlignCenter);
        txtSettings->setMaxLength(64);
        txtSettings->installEventFilter(this);
        gPlace_Control(txtSettings, 1250, 700, 2250, 405);
        optCom.push_back(mNew_Option());
        // The bare caption "Com" marks that no port is on offer; mSet_Button_Status tests for this
        // exact text.
        optCom[0]->setText("Com");
        cmdConnect = mButton(this, "cmdConnect", "Connect", 0x00C000);
        cmdDisconnect = mButton(this, "cmdDisconnect", "Disconnect", 0x8080FF);
        connect(cmdConnect, &QPushButton::clicked, this, [this] { cmdConnect_Click(); });
        connect(cmdDisconnect, &QPushButton::clicked, this, [this] { cmdDisconnect_Click(); });
        comSerial = new QSerialPort(this);
        gOn_Event(comSerial, &QSerialPort::readyRead, this, [this] { comSerial_OnComm(); });
        gSet_Inner_Twips(this, QSizeF(3630, 2025));
        mScaling.mScale_at_Creation(this);
    });
}

// Creates the option but does not store it. The caller must push it on optCom at once, because
// iIndex is the present size and has to match the option's position. Later options take their
// place and size from the one above.
QRadioButton* frmSerial::mNew_Option() {
    auto* opt = new QRadioButton(this);
    opt->setObjectName("optCom");
    opt->setFont(gFont("Arial", 14.25));
    gSet_Text_Color(opt, 0xFFFFFF);
    const int iIndex = int(optCom.size());
    connect(opt, &QRadioButton::clicked, this, [this, iIndex] { optCom_Click(iIndex); });
    if (optCom.empty()) {
        gPlace_Control(opt, kOption_Left, kOption_Top, kOption_Width, kOption_Height);
    } else {
        const QRectF above = gTwips_Geometry(optCom.back());
        gPlace_Control(opt, above.left(), above.top() + above.height(), above.width(), above.height());
    }
    return opt;
}

// Settings and ports.

void frmSerial::mSetup_Form() {
    // Rebuilds the list in two passes: back down to option 0, then one option per free port. With
    // three free ports two options are added, so at design size the buttons move from 1545 to 2205
    // and the window grows from 2025 to 2685.
    gTrap("frmSerial: mSetup_Form", [this] {
        // Makes resizeEvent skip rescaling while code changes the window's height.
        mbRebuilding = true;
        if (!gbValid_Serial_Settings(gsSerial_Settings))
            gsSerial_Settings = kDefault_Serial_Settings;
        txtSettings->setText(msText(gsSerial_Settings));
        const double dOption_Height = gTwips_Geometry(optCom[0]).height();
        while (optCom.size() > 1) {
            delete optCom.back();
            optCom.pop_back();
            for (QPushButton* b : {cmdConnect, cmdDisconnect}) {
                QRectF r = gTwips_Geometry(b);
                r.moveTop(r.top() - dOption_Height);
                gSet_Twips_Geometry(b, r);
            }
            const QSizeF inner = gInner_Twips(this);
            gSet_Inner_Twips(this, QSizeF(inner.width(), inner.height() - dOption_Height));
        }
        optCom[0]->setText("Com");
        optCom[0]->setProperty("tyCom_Port", 0);
        // An auto-exclusive radio button that is checked refuses to be unchecked, so the rule is
        // lifted for a moment.
        optCom[0]->setAutoExclusive(false);
        optCom[0]->setChecked(false);
        optCom[0]->setAutoExclusive(true);
        bool bFirst = true;
        // The first free port takes over option 0; with none free, its caption stays "Com".
        for (int16_t n : mPort_Numbers()) {
            if (!mbPort_Free(n))
                continue;
            QRadioButton* opt = optCom[0];
            if (!bFirst) {
                opt = mNew_Option();
                optCom.push_back(opt);
                for (QPushButton* b : {cmdConnect, cmdDisconnect}) {
                    QRectF r = gTwips_Geometry(b);
                    r.moveTop(r.top() + dOption_Height);
                    gSet_Twips_Geometry(b, r);
                }
                const QSizeF inner = gInner_Twips(this);
                gSet_Inner_Twips(this, QSizeF(inner.width(), inner.height() + dOption_Height));
            }
            opt->setText(msOption_Caption(n));
            opt->setProperty("tyCom_Port", int(n));
            opt->setVisible(true);
            bFirst = false;
        }
        mScaling.mSave(this);
        mbRebuilding = false;
    });
    // Repeated outside the trap, or a failure above would leave rescaling switched off.
    mbRebuilding = false;
}

// Connect needs a real port on offer, a chosen one and no link. While linked, just the option of
// the port in use stays visible and the settings are locked.
void frmSerial::mSet_Button_Status() {
    gTrap("frmSerial: mSet_Button_Status", [this] {
        const bool bConnected = gSerial_Interface.bConnected;
        cmdConnect->setVisible(optCom[0]->text() != "Com" && gSerial_Interface.iCom_Port > 0 && !bConnected);
        cmdDisconnect->setVisible(bConnected);
        for (size_t i = 0; i < optCom.size(); ++i)
            optCom[i]->setVisible(!bConnected || miComPortNumber(int(i)) == gSerial_Interface.iCom_Port);
        txtSettings->setEnabled(!bConnected);
    });
}

// Turns an option's caption into its port number: "Com5 (ttyUSB0)" gives 5. A bad index or a value
// outside 1 to 32767 gives 0.
int16_t frmSerial::miComPortNumber(int iIndex) const {
    if (iIndex < 0 || size_t(iIndex) >= optCom.size())
        return 0;
    // The caption after "Com": its leading number.
    const std::string s = optCom[size_t(iIndex)]->text().mid(3).toStdString();
    const double d = gdblVal(s);
    return d >= 1 && d <= INT16_MAX ? static_cast<int16_t>(d) : 0;
}

// Gives -1 when the port is not in the list, as after a rebuild in which it was not free.
int frmSerial::miComPortIndex(int16_t iCom_Port) const {
    for (size_t i = 0; i < optCom.size(); ++i)
        if (miComPortNumber(int(i)) == iCom_Port)
            return int(i);
    return -1;
}

void frmSerial::optCom_Click(int iIndex) {
    gTrap("frmSerial: optCom_Click", [&] {
        gSerial_Interface.iCom_Port = miComPortNumber(iIndex);
        mSet_Button_Status();
    });
}

// Checks the typed settings and writes the accepted text back to the field, with the default in
// place of invalid text. The busy flag stops a nested call while this one runs.
void frmSerial::txtSettings_LostFocus() {
    if (mbLost_Focus_Busy)
        return;
    mbLost_Focus_Busy = true;
    gTrap("frmSerial: txtSettings_LostFocus", [this] {
        std::string s = txtSettings->text().toLocal8Bit().toStdString();
        if (!gbValid_Serial_Settings(s))
            s = kDefault_Serial_Settings;
        gsSerial_Settings = s;
        txtSettings->setText(msText(gsSerial_Settings));
    });
    mbLost_Focus_Busy = false;
}

// The link.

void frmSerial::mConnect() {
    // Starts from a closed port, so that the attempt applies the present settings. Success alone
    // sets bConnected; the catch block returns before that line.
    gTrap("frmSerial: mConnect", [this] {
        gSerial_Interface.bConnected = false;
        if (comSerial->isOpen())
            comSerial->close();
        if (!gbValid_Serial_Settings(gsSerial_Settings))
            gsSerial_Settings = kDefault_Serial_Settings;
        // Pending events can destroy this window, so self is tested before a member is used again.
        QPointer<frmSerial> self(this);
        gProcess_Pending_Events();
        if (!self)
            return;
        // Read after the events, which may change the choice, and kept so the message can still
        // name the port once the shared field is 0.
        const int16_t iCom_Port = gSerial_Interface.iCom_Port;
        try {
            const SerialLineSettings line = gRead_Serial_Settings(gsSerial_Settings);
            const std::string sName = gsCom_Port_Name(iCom_Port);
            if (sName.empty())
                throw EngineError{8002, "Invalid port number"};
            comSerial->setPortName(msText(sName));
            const bool bSettings =
                comSerial->setBaudRate(line.iBaud) &&
                comSerial->setDataBits(line.iData_Bits == 7 ? QSerialPort::Data7 : QSerialPort::Data8) &&
                comSerial->setParity(QSerialPort::NoParity) &&
                comSerial->setStopBits(line.dStop_Bits == 2     ? QSerialPort::TwoStop
                                       : line.dStop_Bits == 1.5 ? QSerialPort::OneAndHalfStop
                                                                : QSerialPort::OneStop) &&
                comSerial->setFlowControl(QSerialPort::NoFlowControl);
            if (!bSettings || line.iBaud <= 0)
                throw EngineError{380, "Invalid property value"};
            comSerial->setReadBufferSize(32767);
            if (!comSerial->isOpen() && !comSerial->open(QIODevice::ReadWrite))
                throw EngineError{comSerial->error() == QSerialPort::DeviceNotFoundError ? 8002 : 8010,
                                  comSerial->errorString().toLocal8Bit().toStdString()};
            comSerial->setDataTerminalReady(true);
            comSerial->setRequestToSend(true);
            comSerial->clearError();
        } catch (const EngineError& e) {
            comSerial->clearError();
            if (comSerial->isOpen())
                comSerial->close();
            // Forgets the port, so the next gActivate offers the list instead of trying the same
            // port again.
            gSerial_Interface.iCom_Port = 0;
            gReport_Error("frmSerial: mConnect", e.iNumber,
                          e.sDescription + "Cannot open comm port " + std::to_string(iCom_Port));
            return;
        }
        gSerial_Interface.bConnected = true;
    });
}

// A failed connect sets the port to 0, so the status call hides Connect until an option is clicked
// again.
void frmSerial::cmdConnect_Click() {
    gTrap("frmSerial: cmdConnect_Click", [this] {
        mConnect();
        mSet_Button_Status();
    });
}

// The port is closed before the rebuild, because mSetup_Form lists just the ports that test as
// free.
void frmSerial::cmdDisconnect_Click() {
    gTrap("frmSerial: cmdDisconnect_Click", [this] {
        if (comSerial->isOpen())
            comSerial->close();
        gSerial_Interface.bConnected = false;
        mSetup_Form();
        mSet_Button_Status();
    });
}

void frmSerial::comSerial_OnComm() {
    gTrap("frmSerial: comSerial_OnComm", [this] {
        // Read before the test, so that data arriving while either flag is set is thrown away and
        // not left in the buffer to be taken later.
        const QByteArray received = comSerial->readAll();
        if (gbRJB_Enabled || gbRJB_Network_Enabled)
            return;
        mProcess_Data(received.toStdString());
    });
}

void frmSerial::mProcess_Data(const std::string& sText) {
    // Whatever box the referee report raises gives way to the competition's own messages.
    OutsideItemScope item_scope;
    gTrap("frmSerial: mProcess_Data", [&] {
        // The link stays open when the master role stops; another role takes no decisions.
        if (giMy_Task != 0)
            return;
        std::string sDecisions;
        if (!gbRead_Referee_Report(sText, sDecisions))
            return;
        gTLY_Process_data_item_from_REF("[RBU]", sDecisions);
    });
}

// Showing and hiding.

void frmSerial::mShow() {
    gCall(gTLY_Hooks.gDeactivate_Visible_Card);
    gShow_In_Front(this);
    mSet_Button_Status();
}

// Works by cases. A live link just shows the window; with no chosen port the list is rebuilt and
// shown; a chosen port that is not free is forgotten without showing anything, so the next call
// offers the list; a free one is connected without bringing the window up.
void frmSerial::gActivate() {
    gTrap("frmSerial: gActivate", [this] {
        if (gSerial_Interface.bConnected) {
            if (gSerial_Interface.iCom_Port > 0)
                mShow();
            return;
        }
        if (gSerial_Interface.iCom_Port <= 0) {
            mSetup_Form();
            mShow();
            return;
        }
        if (!mbPort_Free(gSerial_Interface.iCom_Port)) {
            gSerial_Interface.iCom_Port = 0;
            return;
        }
        mSetup_Form();
        // Looked up after the rebuild, which renumbers the options. setChecked does not emit
        // clicked, so optCom_Click does not run and the stored port stays as it is.
        const int i = miComPortIndex(gSerial_Interface.iCom_Port);
        if (i >= 0)
            optCom[size_t(i)]->setChecked(true);
        mConnect();
        mSet_Button_Status();
    });
}

// Closing without a link also forgets the chosen port; with a link, both the open port and the
// choice stay. The event is ignored unless code asked for the unload, so the window object lives
// on, hidden.
void frmSerial::closeEvent(QCloseEvent* event) {
    if (gbUnloading_All_Forms || gbProgram_Ending()) {
        event->accept();
        return;
    }
    const bool bBy_Code = gbUnloading_By_Code(this);
    gTrap("frmSerial: Form_QueryUnload", [this] {
        if (!gSerial_Interface.bConnected)
            gSerial_Interface.iCom_Port = 0;
        hide();
    });
    if (bBy_Code)
        event->accept();
    else
        event->ignore();
}

void frmSerial::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (mbRebuilding)
        return;
    gTrap("frmSerial: Form_Resize", [this] { mScaling.mForm_Resize(this); });
}

// Acts on the focus-out and then returns the base class's answer, so the field still handles the
// event itself.
bool frmSerial::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtSettings && event->type() == QEvent::FocusOut)
        txtSettings_LostFocus();
    return QWidget::eventFilter(watched, event);
}

frmSerial* gfrmSerial_If_Loaded() {
    return LoadedWindow<frmSerial>::gIf_Loaded();
}

// Loads the window when needed, whereas gfrmSerial_If_Loaded leaves an unloaded one alone.
frmSerial& gfrmSerial() {
    return LoadedWindow<frmSerial>::gLoad();
}

} // namespace ty
