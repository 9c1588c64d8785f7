/*
 * Builds the board table's window and keeps its rows, their serial ports and the window height in
 * step. One index is shared by the eight label columns, lblComData, chkPrimary and comUSB, so
 * adding or dropping a row must touch them together. Loading records the window and then runs
 * Form_Load, which scans for boards. miFind_Table_Row picks a row, mbConfigure_Com_Port opens its
 * port, received bytes reach comUSB_OnComm by the port's current position, and mRemove_USB_Row
 * frees the row. Form_Unload ends service before it closes the ports.
 */
#include "devices/frm_arduino_usb.h"

#include <QCloseEvent>
#include <QPointer>
#include <QResizeEvent>

#include "devices/com_ports.h"
#include "devices/device_protocol.h"
#include "engine/error_report.h"
#include "officials_consoles/jury_box.h"
#include "platform/colors.h"
#include "platform/event_handlers.h"
#include "platform/fonts.h"
#include "platform/precise_timer.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/network_globals.h"
#include "shell/station_globals.h"
#include "shell/tally_master_state.h"

namespace ty {

namespace {

constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr double kRow0_Top = 405;
constexpr double kRow_Height = 405;
// Port buffers as the boards were designed for.
constexpr qint64 kPort_Buffer = 32767;

// Left edge and width of the eight columns.
struct Column {
    const char* sCaption;
    double dLeft;
    double dWidth;
};
// Positions are in twips. The order must match mColumns and the two title arrays in the
// constructor, which pair by index. The last column ends at 11700 + 795 = 12495, inside the window
// width of 12585.
constexpr Column kColumns[8] = {
    {"VID", 100, 800},         {"PID", 1100, 800},      {"Arduino Serial Number", 2100, 3600},
    {"Model #", 5900, 1200},   {"HW Rev.", 7300, 1200}, {"Serial #", 8700, 1200},
    {"Firmware", 10100, 1400}, {"COM", 11700, 795}};

QLabel* mTitle(QWidget* parent, const char* sName, const char* sCaption, double dLeft, double dTop,
               double dWidth) {
    auto* label = new QLabel(sCaption, parent);
    label->setObjectName(sName);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(gFont("Arial", 14.25, false, true));
    gSet_Text_Color(label, kWhite);
    gSet_Back_Color(label, kBlue);
    gPlace_Control(label, dLeft, dTop, dWidth, kRow_Height);
    return label;
}

QString msText(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// Creates the controls and row 0 without touching a board: the timer is not started and the port
// is not opened here. Scaling is set up last, once the controls exist.
frmArduinoUSB::frmArduinoUSB() : QWidget(nullptr, Qt::Window) {
    setObjectName("frmArduinoUSB");
    setWindowTitle("USB Device Table");
    gRegister_Window(this);
    gTrap("frmArduinoUSB Form_Initialize", [this] {
        setAutoFillBackground(true);
        gSet_Back_Color(this, kBlue);
        setFont(gFont("Arial", 14.25));
        QLabel** titles[8] = {&lblVIDTitle,   &lblPIDTitle,    &lblArduinoSerialTitle, &lblModelTitle,
                              &lblHWrevTitle, &lblSerialTitle, &lblFirmWareTitle,      &lblComTitle};
        const char* names[8] = {"lblVIDTitle",   "lblPIDTitle",    "lblArduinoSerialTitle", "lblModelTitle",
                                "lblHWrevTitle", "lblSerialTitle", "lblFirmWareTitle",      "lblComTitle"};
        for (int i = 0; i < 8; ++i)
            *titles[i] =
                mTitle(this, names[i], kColumns[i].sCaption, kColumns[i].dLeft, 0, kColumns[i].dWidth);
        for (int i = 0; i < 8; ++i) {
            QLabel* cell = mNew_Cell(0, *mColumn(i));
            gPlace_Control(cell, kColumns[i].dLeft, kRow0_Top, kColumns[i].dWidth, kRow_Height);
        }
        lblComData.assign(1, std::string());
        chkPrimary.assign(1, 0);
        lblGap = new QLabel(this);
        lblGap->setObjectName("lblGap");
        // The hidden label is a ruler: its height of 195 plus a row of 405 gives a row pitch of
        // 600 at design size.
        gPlace_Control(lblGap, 0, 810, 100, 195);
        lblGap->hide();
        lblNewDeviceTitle = mTitle(this, "lblNewDeviceTitle", "New Device Queue", 1095, 1010, 3600);
        lstNewDeviceQueue = new QListWidget(this);
        lstNewDeviceQueue->setObjectName("lstNewDeviceQueue");
        lstNewDeviceQueue->setFont(gFont("Arial", 14.25));
        gPlace_Control(lstNewDeviceQueue, 1100, 1410, 7200, 1050);
        tmrCom_Check = gNew_Timer(this);
        tmrCom_Check->setInterval(2000);
        gOn_Timeout(tmrCom_Check, this, [this] { tmrCom_Check_Timer(); });
        mNew_Port();
        gSet_Inner_Twips(this, QSizeF(12585, 2535));
        mScaling.mScale_at_Creation(this);
    });
}

frmArduinoUSB::~frmArduinoUSB() {
    if (mNotifier)
        mNotifier->gStop();
    if (LoadedWindow<frmArduinoUSB>::mWindow() == this)
        LoadedWindow<frmArduinoUSB>::mWindow() = nullptr;
}

// Appends the cell to its column but does not place it; the caller does. Later rows copy row 0's
// current font and palette, so row 0 must exist first.
QLabel* frmArduinoUSB::mNew_Cell(int16_t iRow, std::vector<QLabel*>& column) {
    auto* cell = new QLabel(this);
    cell->setTextFormat(Qt::PlainText);
    cell->setAlignment(Qt::AlignCenter);
    cell->setAutoFillBackground(true);
    gSet_Back_Color(cell, kWhite);
    gSet_Text_Color(cell, 0);
    if (iRow == 0) {
        cell->setFont(gFont("Arial", 14.25));
    } else {
        QLabel* first = column[0];
        cell->setFont(first->font());
        cell->setPalette(first->palette());
    }
    column.push_back(cell);
    return cell;
}

// Adds a closed port at the end of comUSB. The handler looks up the port's index when data arrives
// instead of storing it, and the guard turns null if the port is deleted first.
void frmArduinoUSB::mNew_Port() {
    auto* port = new QSerialPort(this);
    comUSB.push_back(port);
    QPointer<QSerialPort> guard(port);
    gOn_Event(port, &QSerialPort::readyRead, this, [this, guard] {
        if (!guard)
            return;
        for (size_t i = 0; i < comUSB.size(); ++i)
            if (comUSB[i] == guard.data()) {
                comUSB_OnComm(static_cast<int16_t>(i));
                return;
            }
    });
    // A board that goes away leaves an unreadable port: close it so it cannot keep the loop
    // busy; the removal pass then clears the row. A line gone is told as a resource error, or as
    // a read error that comes again on every turn of the loop (a read finding an end of file):
    // both close it.
    gOn_Event(port, &QSerialPort::errorOccurred, this, [guard](QSerialPort::SerialPortError e) {
        if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError)
            return;
        // The close waits until the running handlers are done. The port may be gone or already
        // closed by then, hence both tests.
        gAfter_Handlers(guard, [guard] {
            if (guard && guard->isOpen())
                guard->close();
        });
    });
}

bool frmArduinoUSB::mbPort_Open(int16_t iRow) const {
    return iRow >= 0 && size_t(iRow) < comUSB.size() && comUSB[size_t(iRow)] &&
           comUSB[size_t(iRow)]->isOpen();
}

// Reads the port number back from the COM cell. "7" gives 7; empty text, words, zero, negatives or
// 40000, which is above INT16_MAX, give 0 for no port.
int16_t frmArduinoUSB::miRow_Com_Port(int16_t iRow) const {
    if (iRow < 0 || iRow >= giRow_Count())
        return 0;
    bool ok = false;
    const int n = lblCom[size_t(iRow)]->text().trimmed().toInt(&ok);
    return ok && n > 0 && n <= INT16_MAX ? static_cast<int16_t>(n) : 0;
}

// Scaling is held off while code changes the height, so a resize event delivered meanwhile does
// not rescale the controls. mSave comes before it is switched back on, so that the new size is on
// record by then.
void frmArduinoUSB::mSet_Height(double dHeight) {
    mScaling.mbResize_Enabled = false;
    const QSizeF inner = gInner_Twips(this);
    gSet_Inner_Twips(this, QSizeF(inner.width(), dHeight));
    mScaling.mSave(this);
    mScaling.mbResize_Enabled = true;
}

// Rows.

void frmArduinoUSB::mAdd_New_Row() {
    gTrap("frmArduinoUSB mAdd_New_Row", [this] {
        // Taken once before the loop, because lblArduinoSerial grows in the middle of it and
        // giRow_Count would change.
        const int16_t n = giRow_Count();
        if (n == INT16_MAX)
            throw EngineError{6, "Overflow"};
        for (std::vector<QLabel*>* column : mColumns()) {
            QLabel* cell = mNew_Cell(n, *column);
            // New cells start on top of row 0; mResize_Control_Array_Elements below moves them to
            // their place.
            const QRectF r0 = gTwips_Geometry((*column)[0]);
            gPlace_Control(cell, r0.left(), r0.top(), r0.width(), r0.height());
            cell->show();
        }
        lblComData.emplace_back();
        chkPrimary.push_back(0);
        mNew_Port();
        const double dPitch =
            gTwips_Geometry(lblArduinoSerial[0]).height() + gTwips_Geometry(lblGap).height();
        mSet_Height(gInner_Twips(this).height() + dPitch);
        mResize_Control_Array_Elements();
        mScaling.mSave(this);
    });
}

// Stacks the rows from the top down, each placed from the one above, so the loop order matters. At
// design size row 1 lands at 405 + 405 + 195 = 1005 and row 2 at 1605. Row 0 sets the left edge
// and size and is not moved.
void frmArduinoUSB::mResize_Control_Array_Elements() {
    gTrap("frmArduinoUSB mResize_Control_Array_Elements", [this] {
        const double dGap = gTwips_Geometry(lblGap).height();
        for (std::vector<QLabel*>* column : mColumns()) {
            const QRectF r0 = gTwips_Geometry((*column)[0]);
            for (size_t i = 1; i < column->size(); ++i) {
                const QRectF above = gTwips_Geometry((*column)[i - 1]);
                gSet_Twips_Geometry((*column)[i], QRectF(r0.left(), above.top() + above.height() + dGap,
                                                         r0.width(), r0.height()));
            }
        }
        const QRectF last = gTwips_Geometry(lblArduinoSerial.back());
        QRectF title = gTwips_Geometry(lblNewDeviceTitle);
        // The queue stays one gap below the last row, where the design puts it under row 0,
        // so that it moves exactly as far as the window grows.
        title.moveTop(last.top() + last.height() + dGap);
        gSet_Twips_Geometry(lblNewDeviceTitle, title);
        QRectF list = gTwips_Geometry(lstNewDeviceQueue);
        list.moveTop(title.top() + title.height());
        gSet_Twips_Geometry(lstNewDeviceQueue, list);
    });
}

// Empties the row in place, then deletes empty rows from the end, stopping at row 0. With boards
// in rows 0, 1 and 2, removing row 1 leaves a hole so that row 2 keeps its index; removing row 2
// afterwards deletes both. Stored row numbers such as miJuryBox_Row depend on this.
void frmArduinoUSB::mRemove_USB_Row(int16_t iRow) {
    gTrap("frmArduinoUSB mRemove_USB_Row", [&] {
        if (iRow < 0 || iRow >= giRow_Count())
            return;
        for (std::vector<QLabel*>* column : mColumns())
            (*column)[size_t(iRow)]->clear();
        lblComData[size_t(iRow)].clear();
        if (mbPort_Open(iRow))
            comUSB[size_t(iRow)]->close();
        chkPrimary[size_t(iRow)] = 0;
        bool bRemoved = false;
        for (int16_t u = giRow_Count() - 1; u > 0 && lblArduinoSerial[size_t(u)]->text().isEmpty(); --u) {
            for (std::vector<QLabel*>* column : mColumns()) {
                delete column->back();
                column->pop_back();
            }
            lblComData.pop_back();
            chkPrimary.pop_back();
            QSerialPort* port = comUSB.back();
            // The port leaves the list before it is closed, so the readyRead lookup can no longer
            // match it. deleteLater keeps the object alive until control is back in the event
            // loop, in case one of its own signals led here.
            comUSB.pop_back();
            port->close();
            port->deleteLater();
            const double dPitch =
                gTwips_Geometry(lblArduinoSerial[0]).height() + gTwips_Geometry(lblGap).height();
            mSet_Height(gInner_Twips(this).height() - dPitch);
            bRemoved = true;
        }
        if (bRemoved)
            mResize_Control_Array_Elements();
        mScaling.mSave(this);
    });
}

// Returns the first row whose serial cell is empty or holds this number, so a freed row is
// refilled before the table grows. With no such row, iRow has reached the old count, which is the
// index of the row then added. A trapped error returns 0.
int16_t frmArduinoUSB::miFind_Table_Row(const std::string& sSerialNumber) {
    int16_t iRow = 0;
    const bool bDone = gTrap("frmArduinoUSB miFind_Table_Row", [&] {
        const QString s = msText(sSerialNumber);
        for (iRow = 0; iRow < giRow_Count(); ++iRow) {
            const QString sCell = lblArduinoSerial[size_t(iRow)]->text();
            if (sCell.isEmpty() || sCell == s)
                return;
        }
        mAdd_New_Row();
        // mAdd_New_Row traps its own errors, so the count is what tells whether the row was added.
        if (iRow >= giRow_Count())
            throw EngineError{9, "Subscript out of range"};
    });
    return bDone ? iRow : int16_t(0);
}

// True just when this call opened the port; a port that was already open gives false, though its
// leftover text is dropped as well. The line runs at 9600 baud with 8 data bits, no parity and 1
// stop bit.
bool frmArduinoUSB::mbConfigure_Com_Port(int16_t iCom_Port, int16_t iRow) {
    bool bOpened = false;
    gTrap("frmArduinoUSB mbConfigure_Com_Port", [&] {
        if (iRow < 0 || iRow >= giRow_Count())
            throw EngineError{9, "Subscript out of range"};
        lblComData[size_t(iRow)].clear();
        QSerialPort* port = comUSB[size_t(iRow)];
        if (port->isOpen())
            return;
        const std::string sName = gsCom_Port_Name(iCom_Port);
        if (sName.empty())
            throw EngineError{8002, "Invalid port number"};
        port->setPortName(QString::fromLocal8Bit(sName));
        port->setBaudRate(9600);
        port->setDataBits(QSerialPort::Data8);
        port->setParity(QSerialPort::NoParity);
        port->setStopBits(QSerialPort::OneStop);
        port->setFlowControl(QSerialPort::NoFlowControl);
        port->setReadBufferSize(kPort_Buffer);
        if (!port->open(QIODevice::ReadWrite)) {
            // Number and text are taken before clearError wipes them.
            const int iNumber = port->error() == QSerialPort::DeviceNotFoundError ? 8002 : 8010;
            const std::string sWhy = port->errorString().toLocal8Bit().toStdString();
            port->clearError();
            throw EngineError{iNumber, sWhy};
        }
        // A port without modem lines (a pseudo-terminal) refuses these; the board works without them.
        port->setDataTerminalReady(true);
        port->setRequestToSend(true);
        port->clearError();
        bOpened = true;
    });
    return bOpened;
}

// Life cycle.

void frmArduinoUSB::Form_Load() {
    // Puts the table back to its starting state first, since the scan may fill rows and record
    // which row holds which board. The scan finds boards already plugged in; the handler set up
    // after it is for later changes.
    gTrap("frmArduinoUSB Form_Load", [this] {
        mbLoaded = true;
        mbCom_Check_Busy = false;
        miRemovals_Pending = 0;
        for (std::vector<QLabel*>* column : mColumns())
            (*column)[0]->clear();
        lblComData[0].clear();
        chkPrimary[0] = 0;
        lstNewDeviceQueue->clear();
        lstVID.clear();
        lstPID.clear();
        tmrCom_Check->stop();
        tmrCom_Check->setInterval(2000);
        miTKconsole_Row = -1;
        miJuryBox_Row = -1;
        miRJB_Row = -1;
        miRJB_Waiting_Row = -1;
        mFind_Connected_Arduino_Devices();
        gSetup_USB_Event_Handler();
    });
}

// Runs its body once per load: the flag drops first, so a second call, or one made during the
// shutdown, returns at once.
void frmArduinoUSB::Form_Unload() {
    if (!mbLoaded)
        return;
    mbLoaded = false;
    gTrap("frmArduinoUSB Form_Unload", [this] {
        tmrCom_Check->stop();
        // Each board in service is told the station is shutting down, then leaves service.
        auto shut_down = [this](bool bIn_Service, int16_t iRow) {
            if (!bIn_Service)
                return;
            // Has its own trap, so a failed write to a board does not keep it from leaving
            // service.
            gTrap("frmArduinoUSB Form_Unload", [&] {
                if (mbPort_Open(iRow))
                    mWrite(iRow, gsDevice_Line_Frame("[SHT]"));
            });
            mRemove_Device_from_Service(iRow);
        };
        shut_down(gbTKconsole_In_Service, miTKconsole_Row);
        shut_down(gbJuryBox_In_Service, miJuryBox_Row);
        shut_down(gbRJB_Enabled, miRJB_Row);
        gShutdown_USB_Event_Handler();
    });
    // Stands outside the trap, so the ports close even if a step above fails.
    for (QSerialPort* port : comUSB)
        if (port->isOpen())
            port->close();
}

// An ordinary close just hides the window, so its ports and timer go on working. Form_Unload runs
// when code or the end of the program closes it.
void frmArduinoUSB::closeEvent(QCloseEvent* event) {
    if (gbUnloading_All_Forms || gbProgram_Ending() || gbUnloading_By_Code(this)) {
        Form_Unload();
        event->accept();
        return;
    }
    event->ignore();
    hide();
}

void frmArduinoUSB::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    gTrap("frmArduinoUSB Form_Resize", [this] { mScaling.mForm_Resize(this); });
}

// The station's one table.

frmArduinoUSB* gfrmArduinoUSB_If_Loaded() {
    return LoadedWindow<frmArduinoUSB>::gIf_Loaded();
}

void gLoad_USB_Device_Window() {
    if (gfrmArduinoUSB_If_Loaded())
        return;
    auto* w = new frmArduinoUSB;
    // Recorded before Form_Load, so that code reached from the scan can find the table through
    // gfrmArduinoUSB_If_Loaded.
    LoadedWindow<frmArduinoUSB>::mWindow() = w;
    w->Form_Load();
}

void gUnload_USB_Device_Window() {
    if (frmArduinoUSB* w = gfrmArduinoUSB_If_Loaded())
        gUnload_Window(w);
}

void gShow_USB_Devices() {
    gTrap("frmArduinoUSB Show", [] {
        gLoad_USB_Device_Window();
        if (frmArduinoUSB* w = gfrmArduinoUSB_If_Loaded())
            gShow_In_Front(w);
    });
}

} // namespace ty
