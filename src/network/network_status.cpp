/*
 * Builds and refreshes two status windows, one for a client station and one for the master, from
 * the shared host records and task codes. The client window also owns the station's two sockets
 * and passes their events on to the connection procedures. The master window keeps one row of
 * labels per host slot, adding and removing rows as the host table changes, and shows the receive
 * queue of one chosen slot. Refreshes do nothing while a window is hidden, so each gActivate shows
 * its window first and refreshes it afterwards. Closing a window by hand merely hides it.
 */
#include "network/network_status.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "network/client_connection.h"
#include "network/host_table.h"
#include "network/master_discovery.h"
#include "network/net_trap.h"
#include "network/tcp_transport.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/network_globals.h"
#include "shell/station_globals.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

// These values hold blue in the high byte and red in the low one, so 0x00FFFF is red plus green.
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kYellow = 0x00FFFF;

// Latin-1 maps each byte to one character, so any received byte can be shown and the length stays
// the same.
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

// Makes a white value box. A plain QLabel does not paint its own background, so
// setAutoFillBackground is needed for the colour to show. Text is plain so that a host name or
// queue holding "<" is not taken for markup.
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

// A mark is a value box with a fixed text that starts hidden; refreshes only switch its visibility
// and never rewrite its text.
QLabel* mMark(QWidget* parent, const char* sName, const QString& sText, int32_t lBack, double dPoints,
              double l, double t, double w, double h) {
    QLabel* label = mValue(parent, sName, l, t, w, h);
    label->setText(sText);
    label->setFont(gFont("Arial", dPoints, true));
    gSet_Back_Color(label, lBack);
    label->setVisible(false);
    return label;
}

// The station's own row, the same on both windows.
struct OwnRow {
    // References to the window's own pointers, so mCreate_Own_Row can set them through a temporary
    // OwnRow. Both windows fill the struct by position, so the order of these fields must match
    // those initialiser lists.
    QLabel*& lblMyName;
    QLabel*& lblMyIP;
    QLabel*& lblMyTCPport;
    QLabel*& lblMyPrimaryID;
    QLabel*& lblMySecondaryID;
    QLabel*& lblMyTertiaryID;
    QLabel*& lblMyRef;
    QLabel*& lblMyTMK;
};

// Titles differ in top and height but share a bottom edge: 360 + 360 for one line, 0 + 720 for
// those given room to wrap.
void mCreate_Own_Row(QWidget* w, const OwnRow& row) {
    mTitle(w, "My HostName", 118, 360, 1999, 360);
    mTitle(w, "My IPaddress", 2462, 360, 1999, 360);
    mTitle(w, "My TCP Port", 4805, 0, 1477, 720);
    mTitle(w, "Primary Task", 6627, 0, 1477, 720);
    mTitle(w, "Secondary Task", 8449, 0, 1477, 720);
    mTitle(w, "Tertiary Task", 10270, 0, 1477, 720);
    row.lblMyName = mValue(w, "lblMyName", 118, 720, 1999, 360);
    row.lblMyIP = mValue(w, "lblMyIP", 2462, 700, 1999, 360);
    row.lblMyTCPport = mValue(w, "lblMyTCPport", 4805, 700, 1477, 360);
    row.lblMyPrimaryID = mValue(w, "lblMyPrimaryID", 6627, 700, 1477, 360);
    row.lblMySecondaryID = mValue(w, "lblMySecondaryID", 8449, 700, 1477, 360);
    row.lblMyTertiaryID = mValue(w, "lblMyTertiaryID", 10270, 700, 1477, 360);
    row.lblMyRef = mMark(w, "lblMyRef", "REF", kYellow, 9.75, 12092, 750, 492, 300);
    row.lblMyTMK = mMark(w, "lblMyTMK", "TMK", kWhite, 14.25, 12929, 700, 681, 360);
}

// Needs the labels from mCreate_Own_Row, as the pointers are used without a test.
void mWrite_Own_Row(const OwnRow& row) {
    row.lblMyName->setText(msText(gMy_Host.sHostName));
    row.lblMyIP->setText(msText(gMy_Host.sHostIP));
    row.lblMyTCPport->setText(QString::number(gMy_Host.lTCPport));
    row.lblMyPrimaryID->setText(msText(gsTask_Codes[0]));
    row.lblMySecondaryID->setText(msText(gsTask_Codes[1]));
    row.lblMyTertiaryID->setText(msText(gsTask_Codes[2]));
    row.lblMyRef->setVisible(gbRJB_Enabled);
    row.lblMyTMK->setVisible(gbTMK_Panel_Shown);
}

void mFill_Window(QWidget* w) {
    w->setAutoFillBackground(true);
    gSet_Back_Color(w, kBlue);
    w->setFont(gFont("Arial", 12, true));
}

} // namespace

// Creates the sockets and connects their events before the labels are built. The handlers forward
// to free procedures, so the connection logic stays out of the window. The window starts disabled.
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
    // The arrived text is taken off the socket first and then handed on as a string, so
    // wsckCLI_DataArrival does not read the socket for it.
    wsckCLI->DataArrival = [this](int32_t) {
        std::string sArrived;
        wsckCLI->GetData(sArrived);
        wsckCLI_DataArrival(sArrived);
    };
    wsckTLY_UDP->DataArrival = [](int32_t) { wsckTLY_UDP_DataArrival(); };
    // Errors of the UDP socket are dropped here, while those of wsckCLI go on by number.
    wsckTLY_UDP->Error = [](int16_t, const std::string&) {};

    gTrap("frmNet_Client: Form_Initialize", [this] {
        mFill_Window(this);
        mCreate_Own_Row(this, {lblMyName, lblMyIP, lblMyTCPport, lblMyPrimaryID, lblMySecondaryID,
                               lblMyTertiaryID, lblMyRef, lblMyTMK});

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

        // The size is set once all labels are placed. The queue box ends at 3120 + 360 = 3480,
        // which leaves 150 below it.
        gSet_Inner_Twips(this, QSizeF(15015, 3630));
        mScaling.mScale_at_Creation(this);
        setEnabled(false);
    });
}

// Restores a minimised or maximised window to normal size before bringing it forward. The refresh
// comes last because it returns at once while the window is not visible.
void frmNet_Client::gActivate() {
    gTrap("'frmNet_Client: gActivate'", [this] {
        if (isMinimized() || isMaximized())
            showNormal();
        // Runs while gbNetwork_Active still has its earlier value; the master's gActivate sets the
        // flag before its check instead.
        gClient_Network_Check();
        gbNetwork_Active = true;
        gShow_In_Front(this);
        gCLIENT_Update_Network_Display();
    });
}

// Clears both flags before closing the UDP socket, so code that runs during the close already
// finds the network inactive. The window is disabled but not hidden.
void frmNet_Client::gDeactivate() {
    gTrap("'frmNet_Client: gDeactivate'", [this] {
        gbNetwork_Active = false;
        gbTLY_Connected = false;
        wsckTLY_UDP->Close();
        setEnabled(false);
    });
}

// Copies the current records into the labels; nothing is kept here between calls. Changes made
// while the window is hidden show up at the next call after it is visible. The receive queue has
// its own procedure and is not touched.
void frmNet_Client::gCLIENT_Update_Network_Display() {
    gTrap("'frmNet_Client: gCLIENT_Update_Network_Display'", [this] {
        if (!isVisible())
            return;
        mWrite_Own_Row({lblMyName, lblMyIP, lblMyTCPport, lblMyPrimaryID, lblMySecondaryID, lblMyTertiaryID,
                        lblMyRef, lblMyTMK});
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

// Separate from the full refresh, so a change in the queue rewrites one label only.
void frmNet_Client::gShow_Receive_Queue() {
    if (isVisible())
        lblReceive_Queue->setText(msText(gMy_Host.sReceive_Queue));
}

// A close by the user is turned into a hide, because the sockets and their handlers belong to this
// window and must outlive it being on screen. The close is accepted only when forms are being
// unloaded or the program is ending.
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

// May return null, so callers test the result before using it.
frmNet_Client* gfrmNet_Client_If_Loaded() {
    return LoadedWindow<frmNet_Client>::gIf_Loaded();
}

frmNet_Client& gfrmNet_Client() {
    return LoadedWindow<frmNet_Client>::gLoad();
}

// Does nothing when the window is not loaded; a refresh must not create it.
void gCLIENT_Update_Network_Display() {
    if (frmNet_Client* w = gfrmNet_Client_If_Loaded())
        w->gCLIENT_Update_Network_Display();
}

// Without a window there is no socket to close, so only the two flags that gDeactivate would clear
// are cleared here.
void gCLIENT_Deactivate_Network() {
    if (frmNet_Client* w = gfrmNet_Client_If_Loaded()) {
        w->gDeactivate();
        return;
    }
    gbNetwork_Active = false;
    gbTLY_Connected = false;
}

} // namespace ty

namespace ty {

namespace {

// The slot whose queue the window shows lives with the master's sockets.
int16_t& miQueue_Slot() {
    return gTLY_Network().iQueue_Slot;
}

// With three hosts, 5 becomes 2 and -1 becomes 0. For an empty table iTop is -1, and the inner max
// raises it to 0, since std::clamp requires its low bound not to exceed the high one. The result
// is then 0 although no such record exists, so callers must still check the table size.
int16_t miClamp_Slot(int iIndex) {
    const int iTop = static_cast<int>(gHost_Table.size()) - 1;
    return static_cast<int16_t>(std::clamp(iIndex, 0, std::max(iTop, 0)));
}

} // namespace

// Builds the own row, the titles and a single host row; further rows are added by the refresh.
// Unlike the client window it creates no sockets.
frmNet_TLY::frmNet_TLY() : QWidget(nullptr, Qt::Window) {
    setObjectName("frmNet_TLY");
    setWindowTitle("Client Network Connections");
    gRegister_Window(this);
    gTrap("frmNet_TLY: Form_Initialize", [this] {
        mFill_Window(this);
        mCreate_Own_Row(this, {lblMyName, lblMyIP, lblMyTCPport, lblMyPrimaryID, lblMySecondaryID,
                               lblMyTertiaryID, lblMyRef, lblMyTMK});
        mTitle(this, "Client HostName", 118, 1300, 1999, 720);
        mTitle(this, "Client IPaddress", 2462, 1300, 1999, 720);
        mTitle(this, "Client TCP Port", 4805, 1300, 1477, 720);
        mTitle(this, "Primary Task", 6627, 1300, 1477, 720);
        mTitle(this, "Secondary Task", 8449, 1300, 1477, 720);
        mTitle(this, "Tertiary Task", 10270, 1300, 1477, 720);
        mTitle(this, "Status", 12929, 1660, 1999, 360);
        // Row 0 exists from the start and is never removed: mdRow_Step measures it, and each added
        // row is copied from the one above.
        HostRow row;
        row.lblHostName = mValue(this, "lblHostName_0", 118, 2020, 1999, 360);
        row.lblHostIP = mValue(this, "lblHostIP_0", 2462, 2020, 1999, 360);
        row.lblHostTCPport = mValue(this, "lblHostTCPport_0", 4805, 2020, 1477, 360);
        row.lblHostPrimaryID = mValue(this, "lblHostPrimaryID_0", 6627, 2020, 1477, 360);
        row.lblHostSecondaryID = mValue(this, "lblHostSecondaryID_0", 8449, 2025, 1470, 360);
        row.lblHostTertiaryID = mValue(this, "lblHostTertiaryID_0", 10270, 2020, 1477, 360);
        row.lblStatus = mValue(this, "lblStatus_0", 12929, 2040, 1999, 360);
        row.lblHostRef = mMark(this, "lblHostRef_0", "REF", kYellow, 9.75, 12092, 2070, 495, 300);
        // QLabel has no click signal, so eventFilter watches the name label and turns a mouse
        // release into a click.
        row.lblHostName->installEventFilter(this);
        rows.push_back(row);
        lblReceiveQueueTitle =
            mTitle(this, "Receive Queue", 100, 2760, 4920, 360, Qt::AlignLeft | Qt::AlignVCenter);
        lblReceiveQueueTitle->setObjectName("lblReceiveQueueTitle");
        lblReceive_Queue =
            mValue(this, "lblReceive_Queue", 118, 3120, 14504, 360, Qt::AlignLeft | Qt::AlignVCenter);
        gSet_Inner_Twips(this, QSizeF(15015, 3630));
        mScaling.mScale_at_Creation(this);
        setEnabled(false);
    });
}

// Selects slot 0 and marks the network active before the check runs. As on the client, the window
// must be visible before the refresh, which would otherwise return without filling anything.
void frmNet_TLY::gActivate() {
    gNet_Trap("'frmNet_TLY: gActivate'", [this] {
        if (isMinimized() || isMaximized())
            showNormal();
        miQueue_Slot() = 0;
        gbNetwork_Active = true;
        gTLY_Network_Check();
        gShow_In_Front(this);
        gTLY_Update_Host_Table_Display();
    });
}

// Host rows are left as they are; the next gActivate refills them through the refresh.
void frmNet_TLY::gDeactivate() {
    gNet_Trap("'frmNet_TLY: gDeactivate'", [this] {
        if (isVisible()) {
            lblMyRef->setVisible(false);
            lblMyTMK->setVisible(false);
            hide();
        }
        setEnabled(false);
    });
}

// Matches rows to the host table in one pass: missing rows are added as they are reached, each is
// filled, surplus ones are taken off the end, and the chosen slot is then brought back into range.
// Row i always shows slot i.
void frmNet_TLY::gTLY_Update_Host_Table_Display() {
    gNet_Trap("'frmNet_TLY: gTLY_Update_Host_Table_Display'", [this] {
        if (!isVisible())
            return;
        TLYNetwork* net = gTLY_Network_If_Loaded();
        // The If_Loaded form is used so that a mere display refresh does not load the master's
        // network; with none loaded the window is disabled.
        setEnabled(net && net->bEnabled);
        mWrite_Own_Row({lblMyName, lblMyIP, lblMyTCPport, lblMyPrimaryID, lblMySecondaryID, lblMyTertiaryID,
                        lblMyRef, lblMyTMK});
        for (std::size_t i = 0; i < gHost_Table.size(); ++i) {
            // mAdd_Slot_to_Status_Display traps its own errors and returns normally after a
            // failure. The second size test catches that case before rows[i] would be read past
            // the end.
            if (rows.size() <= i) {
                mAdd_Slot_to_Status_Display();
                if (rows.size() <= i)
                    return;
            }
            const HostRecord& host = gHost_Table[i];
            const HostRow& row = rows[i];
            row.lblHostName->setText(msText(host.sHostName));
            row.lblHostIP->setText(msText(host.sHostIP));
            // A port of 0 or less is shown as blank rather than as a number.
            row.lblHostTCPport->setText(host.lTCPport < 1 ? QString() : QString::number(host.lTCPport));
            // The task codes are in a separate table that may be shorter than the host table; a
            // slot beyond its end shows three empty codes.
            const std::array<std::string, 3> codes =
                i < gsHost_Task_ID.size() ? gsHost_Task_ID[i] : std::array<std::string, 3>{};
            row.lblHostPrimaryID->setText(msText(codes[0]));
            row.lblHostSecondaryID->setText(msText(codes[1]));
            row.lblHostTertiaryID->setText(msText(codes[2]));
            row.lblHostRef->setVisible(host.bREF);
            row.lblStatus->setText(msText(host.sStatus));
        }
        // One row stays even for an empty table, since new rows need a model to copy. With four
        // rows and two hosts, two rows go; with no hosts, three go.
        while (rows.size() > std::max<std::size_t>(gHost_Table.size(), 1))
            mRemove_Slot_from_Status_Display();
        // If slot 4 was chosen and only two hosts are left, slot 1 is shown from now on.
        miQueue_Slot() = miClamp_Slot(miQueue_Slot());
        mShow_Queue();
    });
}

// Shows the name and queue of the chosen slot. With an empty table the slot is 0 and has no
// record, so a blank HostRecord stands in and both texts come out without content.
void frmNet_TLY::mShow_Queue() {
    const int16_t iSlot = miQueue_Slot();
    const HostRecord host =
        static_cast<std::size_t>(iSlot) < gHost_Table.size() ? gHost_Table[iSlot] : HostRecord{};
    lblReceiveQueueTitle->setText("Receive Queue - " + msText(host.sHostName));
    lblReceive_Queue->setText(msText(host.sReceive_Queue));
}

// The choice is stored outside the window, so later refreshes keep showing the same slot. The
// clamp covers a row whose host has left the table since the last refresh.
void frmNet_TLY::lblHostName_Click(int iIndex) {
    gNet_Trap("frmNet_TLY: lblHostName_Click", [&] {
        miQueue_Slot() = miClamp_Slot(iIndex);
        mShow_Queue();
    });
}

// Writes the text as given, without checking which slot is chosen; the caller must pass the queue
// of the slot on show.
void frmNet_TLY::gShow_Receive_Queue(const std::string& sQueue) {
    lblReceive_Queue->setText(msText(sQueue));
}

void frmNet_TLY::gSet_Queue_Title(const std::string& sTitle) {
    lblReceiveQueueTitle->setText(msText(sTitle));
}

// Distance from one row to the next: a label 360 high gives 450. It is measured from row 0 as it
// now stands, so a resized window gets a step in proportion. Needs at least one row.
double frmNet_TLY::mdRow_Step() const {
    return std::round(1.25 * gTwips_Geometry(rows[0].lblHostName).height());
}

// Moves the queue title and box down one step, copies the last row into the gap, and makes the
// window one step taller. At creation size the first added row takes the height from 3630 to 4080.
void frmNet_TLY::mAdd_Slot_to_Status_Display() {
    gNet_Trap("'frmNet_TLY: mAdd_Slot_to_Status_Display'", [this] {
        const double dStep = mdRow_Step();
        // Taken before the new row is appended, so it equals that row's index: with one row
        // present the new names end in "_1".
        const std::string sIndex = std::to_string(rows.size());
        for (QLabel* label : {lblReceiveQueueTitle, lblReceive_Queue}) {
            QRectF r = gTwips_Geometry(label);
            r.translate(0, dStep);
            gSet_Twips_Geometry(label, r);
        }
        // This reference points into rows, and push_back may move the storage, so it must not be
        // used after the new row is appended.
        const HostRow& top = rows.back();
        // Position, alignment and font come from the model label, not from the creation constants,
        // so a copy matches a row that has been scaled. show() is needed because Qt leaves a child
        // hidden when it is added to a parent already on screen.
        auto copy = [&](QLabel* model, const char* sName) {
            QRectF r = gTwips_Geometry(model);
            QLabel* label = mValue(this, (sName + sIndex).c_str(), r.left(), r.top() + dStep, r.width(),
                                   r.height(), model->alignment());
            label->setFont(model->font());
            label->show();
            return label;
        };
        HostRow row;
        row.lblHostName = copy(top.lblHostName, "lblHostName_");
        row.lblHostIP = copy(top.lblHostIP, "lblHostIP_");
        row.lblHostTCPport = copy(top.lblHostTCPport, "lblHostTCPport_");
        row.lblHostPrimaryID = copy(top.lblHostPrimaryID, "lblHostPrimaryID_");
        row.lblHostSecondaryID = copy(top.lblHostSecondaryID, "lblHostSecondaryID_");
        row.lblHostTertiaryID = copy(top.lblHostTertiaryID, "lblHostTertiaryID_");
        row.lblStatus = copy(top.lblStatus, "lblStatus_");
        row.lblHostRef = copy(top.lblHostRef, "lblHostRef_");
        // copy() yields a visible white box without text, so the mark's text, colour and hidden
        // state have to be set again.
        row.lblHostRef->setText("REF");
        gSet_Back_Color(row.lblHostRef, kYellow);
        row.lblHostRef->setVisible(false);
        row.lblHostName->installEventFilter(this);
        rows.push_back(row);
        // Changing the height can raise resizeEvent, which calls mForm_Resize. The flag is off
        // during the change, and mSave runs on the new layout before it is set back; keep this
        // order.
        mScaling.mbResize_Enabled = false;
        const QSizeF inner = gInner_Twips(this);
        gSet_Inner_Twips(this, QSizeF(inner.width(), inner.height() + dStep));
        mScaling.mSave(this);
        mScaling.mbResize_Enabled = true;
    });
}

// Reverse of adding: drops the last row, moves the queue labels up and shortens the window by the
// same step. Row 0 is refused.
void frmNet_TLY::mRemove_Slot_from_Status_Display() {
    gNet_Trap("'frmNet_TLY: mRemove_Slot_from_Status_Display'", [this] {
        if (rows.size() <= 1)
            return;
        // Uses row 0, which survives, so the step equals the one used for adding as long as the
        // window has not been resized in between.
        const double dStep = mdRow_Step();
        // The row is copied and taken out of the list before its labels are deleted, so
        // eventFilter and the refresh find no pointer to a deleted label in rows. Deleting a child
        // widget also detaches it from its parent, so the window does not delete it again.
        const HostRow row = rows.back();
        rows.pop_back();
        for (QLabel* label : {row.lblHostName, row.lblHostIP, row.lblHostTCPport, row.lblHostPrimaryID,
                              row.lblHostSecondaryID, row.lblHostTertiaryID, row.lblStatus, row.lblHostRef})
            delete label;
        for (QLabel* label : {lblReceiveQueueTitle, lblReceive_Queue}) {
            QRectF r = gTwips_Geometry(label);
            r.translate(0, -dStep);
            gSet_Twips_Geometry(label, r);
        }
        mScaling.mbResize_Enabled = false;
        const QSizeF inner = gInner_Twips(this);
        gSet_Inner_Twips(this, QSizeF(inner.width(), inner.height() - dStep));
        mScaling.mSave(this);
        mScaling.mbResize_Enabled = true;
    });
}

// Compares the watched object with the name label of each row to find the slot. The button is not
// examined, so a release of any mouse button selects the row. The handled release is consumed; all
// other events take the default path.
bool frmNet_TLY::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease)
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (watched == rows[i].lblHostName) {
                lblHostName_Click(static_cast<int>(i));
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

// Same rule as for the client window: a close by the user hides it, which keeps the rows for the
// next gActivate.
void frmNet_TLY::closeEvent(QCloseEvent* event) {
    if (gbUnloading_All_Forms || gbUnloading_By_Code(this) || gbProgram_Ending()) {
        event->accept();
        return;
    }
    hide();
    event->ignore();
}

// The base class handles the event first; the labels are then rescaled under the trap. Adding or
// removing a row also leads here, with mbResize_Enabled off.
void frmNet_TLY::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    gTrap("frmNet_TLY: Form_Resize", [this] { mScaling.mForm_Resize(this); });
}

// Lets callers reach the window without creating it; the result may be null.
frmNet_TLY* gfrmNet_TLY_If_Loaded() {
    return LoadedWindow<frmNet_TLY>::gIf_Loaded();
}

frmNet_TLY& gfrmNet_TLY() {
    return LoadedWindow<frmNet_TLY>::gLoad();
}

} // namespace ty
