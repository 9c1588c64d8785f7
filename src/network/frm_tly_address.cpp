/*
 * Lets the operator choose which tally master a client station connects to, by hand or by a rule.
 * gAdd_TLY enters each announced master in three lists whose rows run in parallel (name, address,
 * seconds left), and a one-second timer removes those not heard again. A choice puts the address
 * and name in gsTLY_IP and gsTLY_Name, then mStart_Role starts the client, after a three-second
 * wait when a rule made the choice. mbBusy is set while code changes the controls, so that their
 * signals are not taken for clicks. gActivate resets the window for each new use.
 */
#include "network/frm_tly_address.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <cmath>

#include "engine/colon_fields.h"
#include "engine/conversions.h"
#include "engine/engine_state.h"
#include "network/client_connection.h"
#include "platform/colors.h"
#include "platform/event_handlers.h"
#include "platform/fonts.h"
#include "platform/precise_timer.h"
#include "platform/program_windows.h"
#include "shell/error_trap.h"
#include "shell/frm_admin.h"
#include "shell/network_globals.h"
#include "shell/officials_roles.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"

namespace ty {

namespace {

// Rows are added at the end, so when the list is full the row dropped for a new master is the one
// added last.
constexpr int kMax_Listed = 8;
// Colours are written blue, green, red from the high byte down, so 0xFF0000 is blue and 0x00FFFF
// is green plus red, yellow.
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kLight_Grey = 0xE0E0E0;
constexpr int32_t kYellow = 0x00FFFF;
constexpr int32_t kPale_Yellow = 0x80FFFF;
constexpr int32_t kGreen = 0x00FF00;

QString msText(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

std::string msStd(const QString& s) {
    return s.toLatin1().toStdString();
}

// Changes A to Z only; other bytes stay as they are. Names are lowered before they enter the list
// or the previous-name label, so later comparisons can be exact.
std::string msLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Sets the flag for as long as the window changes its own controls.
class BusyScope {
public:
    // The earlier value is kept and restored, not simply cleared: OptFirst_Click holds one scope
    // while mMode_Common calls mSelect_Row, which opens another, and the flag must still be set
    // when the inner one ends.
    explicit BusyScope(bool& bBusy) : mbBusy(bBusy), mbWas(bBusy) { mbBusy = true; }
    ~BusyScope() { mbBusy = mbWas; }

private:
    bool& mbBusy;
    bool mbWas;
};

QLabel* mLabel(QWidget* parent, const char* sName, const QString& sText, const QFont& font, double l,
               double t, double w, double h, Qt::Alignment align) {
    auto* label = new QLabel(sText, parent);
    label->setObjectName(sName);
    label->setFont(font);
    label->setAlignment(align);
    label->setTextFormat(Qt::PlainText);
    gPlace_Control(label, l, t, w, h);
    return label;
}

QListWidget* mList(QWidget* parent, const char* sName, double l, double t, double w, double h) {
    auto* list = new QListWidget(parent);
    list->setObjectName(sName);
    list->setFont(gFont("Arial", 14.25, true));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    gPlace_Control(list, l, t, w, h);
    return list;
}

QPushButton* mButton(QWidget* parent, const char* sName, const QString& sText, int32_t lBack, double l,
                     double t, double w, double h) {
    auto* button = new QPushButton(sText, parent);
    button->setObjectName(sName);
    button->setFont(gFont("Arial", 15.75));
    gSet_Back_Color(button, lBack);
    gPlace_Control(button, l, t, w, h);
    return button;
}

} // namespace

frmTLYaddress::frmTLYaddress() : QWidget(nullptr, Qt::Window) {
    setObjectName("frmTLYaddress");
    setWindowTitle("Connect to Tally Master");
    gRegister_Window(this);
    gTrap("frmTLYaddress: Form_Initialize", [this] {
        setAutoFillBackground(true);
        gSet_Back_Color(this, kBlue);
        setFont(gFont("Arial", 8.25, true));
        const QFont big = gFont("Arial", 14.25, true);

        lblPreviousTitle = mLabel(this, "lblPreviousTitle", "Previously connected to: ", big, 0, 200, 4000,
                                  450, Qt::AlignRight | Qt::AlignVCenter);
        gSet_Text_Color(lblPreviousTitle, kWhite);
        lblPreviousName = mLabel(this, "lblPreviousName", QString(), big, 4000, 200, 2400, 400,
                                 Qt::AlignLeft | Qt::AlignVCenter);
        lblPreviousName->setAutoFillBackground(true);
        lblPreviousName->setBackgroundRole(QPalette::Base);
        lblPreviousIP = mLabel(this, "lblPreviousIP", QString(), big, 6500, 200, 2400, 405,
                               Qt::AlignLeft | Qt::AlignVCenter);
        lblPreviousIP->setAutoFillBackground(true);
        gSet_Back_Color(lblPreviousIP, kLight_Grey);
        // A QLabel has no click signal, so eventFilter turns a mouse release on either label into
        // lblPrevious_Click.
        lblPreviousName->installEventFilter(this);
        lblPreviousIP->installEventFilter(this);

        Line1 = new ControlLine(this);
        Line1->setObjectName("Line1");
        Line1->gSet_Line(0, 720, 9195, 720);
        Line1->gSet_Line_Color(Qt::white);

        fraSelection = new QGroupBox("Connect to Which TallyMaster", this);
        fraSelection->setObjectName("fraSelection");
        fraSelection->setFont(gFont("Arial", 9.75));
        fraSelection->setAutoFillBackground(true);
        gSet_Back_Color(fraSelection, kBlue);
        gSet_Text_Color(fraSelection, kPale_Yellow);
        gPlace_Control(fraSelection, 200, 840, 3600, 2345);
        // These four arrays share one index: the caption, object name, member pointer and click
        // handler of an option must stand at the same place in each.
        const char* captions[] = {"Selected", "First Available", "Previous When Available",
                                  "Specific IP Address", "Specific Name"};
        const char* names[] = {"OptSelected", "OptFirst", "OptPrevious", "optAddress", "optHostName"};
        QRadioButton** options[] = {&OptSelected, &OptFirst, &OptPrevious, &optAddress, &optHostName};
        void (frmTLYaddress::*handlers[])() = {
            &frmTLYaddress::OptSelected_Click, &frmTLYaddress::OptFirst_Click,
            &frmTLYaddress::OptPrevious_Click, &frmTLYaddress::optAddress_Click,
            &frmTLYaddress::optHostName_Click};
        for (int i = 0; i < 5; ++i) {
            auto* opt = new QRadioButton(captions[i], fraSelection);
            opt->setObjectName(names[i]);
            opt->setFont(gFont("Arial", 9.75, true));
            opt->setAutoFillBackground(true);
            gSet_Back_Color(opt, kBlue);
            gSet_Text_Color(opt, kWhite);
            gPlace_Control(opt, 100, 300 + 400 * i, 3200, 300);
            auto handler = handlers[i];
            // toggled fires for the button going off as well as the one coming on, and also when
            // code calls setChecked; acting only on true runs one handler per change.
            connect(opt, &QRadioButton::toggled, this, [this, handler](bool bChecked) {
                if (bChecked)
                    (this->*handler)();
            });
            *options[i] = opt;
        }

        QFont underlined = gFont("Arial", 14.25, true, true);
        lblSelectionTitle = mLabel(this, "lblSelectionTitle", "Available Tally Masters", underlined, 4005,
                                   840, 4875, 450, Qt::AlignCenter);
        gSet_Text_Color(lblSelectionTitle, kWhite);
        lstAvailable = mList(this, "lstAvailable", 4005, 1300, 2400, 1710);
        lstAvailableIP = mList(this, "lstAvailableIP", 6480, 1300, 2400, 1710);
        gSet_Back_Color(lstAvailableIP, kLight_Grey);
        // Hidden: it holds the seconds left for each row as text, so that a row's lifetime is
        // removed together with its name and address.
        lstCountdown = mList(this, "lstCountdown", 8520, 3240, 375, 900);
        lstCountdown->setVisible(false);
        // currentRowChanged reports changes made by code as well as by the operator, which is why
        // the handlers first test mbBusy.
        connect(lstAvailable, &QListWidget::currentRowChanged, this, [this](int) { lstAvailable_Click(); });
        connect(lstAvailableIP, &QListWidget::currentRowChanged, this,
                [this](int) { lstAvailableIP_Click(); });

        txtSpecific = new QLineEdit(this);
        txtSpecific->setObjectName("txtSpecific");
        txtSpecific->setFont(big);
        txtSpecific->setAlignment(Qt::AlignCenter);
        gSet_Back_Color(txtSpecific, kYellow);
        gPlace_Control(txtSpecific, 4005, 3200, 2400, 450);
        txtSpecific->installEventFilter(this);
        connect(txtSpecific, &QLineEdit::textChanged, this, [this] { txtSpecific_Change(); });

        cmdAcceptSpecific = mButton(this, "cmdAcceptSpecific", "Accept", kPale_Yellow, 6480, 3200, 1600, 450);
        connect(cmdAcceptSpecific, &QPushButton::clicked, this, [this] { cmdAcceptSpecific_Click(); });

        lblMessage = mLabel(this, "lblMessage", QString(), big, 0, 3800, 9195, 450, Qt::AlignCenter);
        gSet_Text_Color(lblMessage, kYellow);
        cmdConnect = mButton(this, "cmdConnect", "Connect", kGreen, 4005, 3800, 1600, 450);
        connect(cmdConnect, &QPushButton::clicked, this, [this] { cmdConnect_Click(); });

        // The first timer is the wait before an automatic connection, the second the tick that
        // ages the list. Neither is started here.
        tmrConnection = gNew_Timer(this);
        tmrConnection->setInterval(3000);
        gOn_Timeout(tmrConnection, this, [this] { tmrConnection_Timer(); });
        tmrTLY_Remove = gNew_Timer(this);
        tmrTLY_Remove->setInterval(1000);
        gOn_Timeout(tmrTLY_Remove, this, [this] { tmrTLY_Remove_Timer(); });

        txtSpecific->setVisible(false);
        cmdAcceptSpecific->setVisible(false);
        cmdConnect->setVisible(false);

        gSet_Inner_Twips(this, QSizeF(9195, 4425));
        mScaling.mScale_at_Creation(this);
        gCentre_on_Screen(this);
    });
}

// A list can have a current row that is not selected; that counts as no choice, -1.
int frmTLYaddress::miSelected_Row(const QListWidget* list) const {
    const int r = list->currentRow();
    return r >= 0 && list->item(r)->isSelected() ? r : -1;
}

// Moves both lists together. A negative row clears the current row as well as the selection, so
// that clicking the same row later counts as a change and is reported again.
void frmTLYaddress::mSelect_Row(int iRow) {
    BusyScope busy(mbBusy);
    for (QListWidget* list : {lstAvailable, lstAvailableIP}) {
        if (iRow < 0) {
            list->clearSelection();
            list->setCurrentRow(-1);
        } else {
            list->setCurrentRow(iRow);
        }
    }
}

void frmTLYaddress::mRemove_Row(int iRow) {
    BusyScope busy(mbBusy);
    // Taken before the rows go, because removing items can move the list's current row. With row 2
    // selected, removing row 0 selects row 1, and removing row 2 selects nothing.
    const int iSelected = miSelected_Row(lstAvailable);
    for (QListWidget* list : {lstAvailable, lstAvailableIP, lstCountdown})
        delete list->takeItem(iRow);
    // A removed selection leaves no row selected; another selection stays on its row.
    if (iSelected == iRow)
        mSelect_Row(-1);
    else if (iSelected > iRow)
        mSelect_Row(iSelected - 1);
    else
        mSelect_Row(iSelected);
}

// With bRun_in_Background the window is not shown and mbBusy stays set, so the click handlers do
// nothing until a later call in the foreground clears it.
void frmTLYaddress::gActivate(bool bRun_in_Background) {
    mbWaiting_for_Choice = true;
    mbBusy = true;
    gClient_Network_Check();
    tmrConnection->setInterval(3000);
    tmrConnection->stop();
    lblMessage->setText(QString());
    mClear_Available_TLY_List();
    lblPreviousName->setText(msText(msLower(gsTLY_Name_Previous)));
    lblPreviousIP->setText(msText(gsTLY_IP_Previous));
    txtSpecific->setVisible(false);
    txtSpecific->clear();
    cmdAcceptSpecific->setVisible(false);
    OptPrevious->setEnabled(!gsTLY_IP_Previous.empty());
    // Done while mbBusy is set, so OptSelected_Click does not run and the message stays empty.
    OptSelected->setChecked(true);
    if (!bRun_in_Background) {
        mbBusy = false;
        gShow_In_Front(this);
    }
}

// A name and address that both match renew the row's time; a known name at a new address gets its
// address changed in place; a known address under a new name loses its old row and is added
// afresh.
void frmTLYaddress::gAdd_TLY(const std::string& sHostName, const std::string& sHostIP,
                             int16_t iTime_to_Keep) {
    const QString sName = msText(msLower(sHostName));
    const QString sIP = msText(sHostIP);
    bool bKnown = false;
    int i = 0;
    while (i < lstAvailable->count() && i < kMax_Listed) {
        const bool bSame_Address = lstAvailableIP->item(i)->text() == sIP;
        const bool bSame_Name = lstAvailable->item(i)->text() == sName;
        if (bSame_Address && bSame_Name) {
            lstCountdown->item(i)->setText(QString::number(iTime_to_Keep));
            bKnown = true;
            break;
        }
        if (bSame_Address) {
            // i is not advanced, since the next row has moved up into this place.
            mRemove_Row(i);
            continue;
        }
        if (bSame_Name) {
            lstAvailableIP->item(i)->setText(sIP);
            lstCountdown->item(i)->setText(QString::number(iTime_to_Keep));
            bKnown = true;
            break;
        }
        ++i;
    }
    if (!bKnown) {
        while (lstAvailable->count() >= kMax_Listed)
            mRemove_Row(lstAvailable->count() - 1);
        BusyScope busy(mbBusy);
        lstAvailable->addItem(sName);
        lstAvailableIP->addItem(sIP);
        lstCountdown->addItem(QString::number(iTime_to_Keep));
    }
    if (lstAvailable->count() > 0) {
        // Left alone when already running: a restart at each announcement would put off the tick
        // for the other rows.
        if (!tmrTLY_Remove->isActive())
            tmrTLY_Remove->start();
        if (miSelected_Row(lstAvailable) >= 0)
            cmdConnect->setVisible(true);
    }
    // Each announcement is also the moment the automatic options look for their master; a lookup
    // that finds nothing gives -1, which mConnect_to_Available_TLY ignores. OptSelected has no
    // branch, so there the operator must press Connect.
    if (OptFirst->isChecked())
        mConnect_to_Available_TLY(0);
    else if (OptPrevious->isChecked())
        mConnect_to_Available_TLY(miIndex_of_Specified_HostName(msStd(lblPreviousName->text())));
    else if (optAddress->isChecked())
        mConnect_to_Available_TLY(miIndex_of_Specified_Address(msStd(txtSpecific->text())));
    else if (optHostName->isChecked())
        mConnect_to_Available_TLY(miIndex_of_Specified_HostName(msStd(txtSpecific->text())));
}

void frmTLYaddress::tmrTLY_Remove_Timer() {
    gTrap("frmTLYaddress: tmrTLY_Remove_Timer", [this] {
        if (lstAvailable->count() == 0) {
            tmrTLY_Remove->stop();
            return;
        }
        // From the last row to the first, so that removing a row does not shift rows still to be
        // counted down.
        for (int i = lstCountdown->count() - 1; i >= 0; --i) {
            if (i >= lstCountdown->count())
                continue;
            const double d = std::trunc(gdblVal(msStd(lstCountdown->item(i)->text())));
            const long lLeft = static_cast<long>(d) - 1;
            lstCountdown->item(i)->setText(QString::number(lLeft));
            // A row entered with 3 goes to 2, then 1, and is removed at the third tick unless an
            // announcement has renewed it.
            if (lLeft == 0)
                mRemove_TLY(i);
        }
    });
}

void frmTLYaddress::mRemove_TLY(int iRow) {
    gTrap("frmTLYaddress: mRemove_TLY", [&] {
        // While a connection is about to start, the list is left as it is.
        if (tmrConnection->isActive())
            return;
        BusyScope busy(mbBusy);
        // The selection is dropped whichever row expires, so after this the operator has to pick
        // again.
        mSelect_Row(-1);
        if (iRow >= 0 && iRow < lstAvailable->count())
            mRemove_Row(iRow);
        if (lstAvailable->count() == 0) {
            tmrTLY_Remove->stop();
            cmdConnect->setVisible(false);
        }
    });
}

void frmTLYaddress::mClear_Available_TLY_List() {
    tmrTLY_Remove->stop();
    cmdConnect->setVisible(false);
    // Clearing a list can change its current row, which must not be taken for a click.
    BusyScope busy(mbBusy);
    lstAvailable->clear();
    lstAvailableIP->clear();
    lstCountdown->clear();
}

// Records the choice and starts the wait; nothing is connected until tmrConnection_Timer runs, and
// choosing another option before then cancels it through mMode_Common.
void frmTLYaddress::mConnect_to_Available_TLY(int iRow) {
    if (iRow < 0 || iRow >= lstAvailable->count())
        return;
    tmrTLY_Remove->stop();
    tmrConnection->start(3000);
    cmdConnect->setVisible(false);
    gbNetwork_Operation_Begun = true;
    gsTLY_IP = msStd(lstAvailableIP->item(iRow)->text());
    gsTLY_Name = msStd(lstAvailable->item(iRow)->text());
    lblMessage->setText("Connecting to " + msText(gsTLY_Name) + "...");
}

void frmTLYaddress::tmrConnection_Timer() {
    gTrap("frmTLYaddress: tmrConnection_Timer", [this] {
        // Stopped at once so that a further tick cannot start the role again.
        tmrConnection->stop();
        gWrite_Admin_File();
        // From here closeEvent no longer treats a close as the operator giving up, which would
        // shut the network the role is about to use.
        mbWaiting_for_Choice = false;
        hide();
        // The role's start may offer to reopen windows modally: not from inside this handler.
        gRun_Outside_Handlers(this, [this] { mStart_Role(); });
    });
}

void frmTLYaddress::mStart_Role() {
    // The operator's own choice supersedes a pick still pending, which would start the role again.
    tmrConnection->stop();
    gStart_Client();
}

void frmTLYaddress::cmdConnect_Click() {
    if (mbBusy)
        return;
    gTrap("frmTLYaddress: cmdConnect_Click", [this] {
        const int iName_Row = miSelected_Row(lstAvailable);
        const int iIP_Row = miSelected_Row(lstAvailableIP);
        // A press after an expiry has cleared the selection has no master to go to.
        if (iName_Row < 0 || iIP_Row < 0) {
            cmdConnect->setVisible(false);
            return;
        }
        gsTLY_IP = msStd(lstAvailableIP->item(iIP_Row)->text());
        gsTLY_Name = msStd(lstAvailable->item(iName_Row)->text());
        lblMessage->setText("Connecting to " + msText(gsTLY_Name) + "...");
        gbNetwork_Operation_Begun = true;
        gWrite_Admin_File();
        mbWaiting_for_Choice = false;
        hide();
        mStart_Role();
    });
}

void frmTLYaddress::lstAvailable_Click() {
    if (mbBusy)
        return;
    // The scope keeps the echo out: setting the other list's row fires its own handler, which
    // finds mbBusy set and returns.
    BusyScope busy(mbBusy);
    cmdConnect->setVisible(true);
    lblMessage->setText(QString());
    lstAvailableIP->setCurrentRow(lstAvailable->currentRow());
}

void frmTLYaddress::lstAvailableIP_Click() {
    if (mbBusy)
        return;
    BusyScope busy(mbBusy);
    cmdConnect->setVisible(true);
    lblMessage->setText(QString());
    lstAvailable->setCurrentRow(lstAvailableIP->currentRow());
}

void frmTLYaddress::lblPrevious_Click() {
    if (mbBusy || lblPreviousName->text().isEmpty() || !OptPrevious->isEnabled())
        return;
    // setChecked(true) on an option already checked emits no signal, so the handler is then called
    // directly to search again.
    if (OptPrevious->isChecked())
        OptPrevious_Click();
    else
        OptPrevious->setChecked(true);
}

// Shared start of the five options: it cancels a pending connection and clears the typed text and
// the selection, so that these do not carry over from the previous option.
void frmTLYaddress::mMode_Common(bool bShow_Text, const QString& sMessage) {
    tmrConnection->stop();
    txtSpecific->clear();
    txtSpecific->setVisible(bShow_Text);
    cmdAcceptSpecific->setVisible(false);
    cmdConnect->setVisible(false);
    lblMessage->setText(sMessage);
    lblMessage->setVisible(true);
    mSelect_Row(-1);
}

void frmTLYaddress::OptSelected_Click() {
    if (mbBusy)
        return;
    gTrap("frmTLYaddress: OptSelected_Click", [this] {
        BusyScope busy(mbBusy);
        mMode_Common(false, "Waiting for TallyMaster " + lblPreviousName->text() + "...");
    });
}

void frmTLYaddress::OptFirst_Click() {
    if (mbBusy)
        return;
    gTrap("frmTLYaddress: OptFirst_Click", [this] {
        BusyScope busy(mbBusy);
        mMode_Common(false, "Waiting for first available TallyMaster...");
        // A master already listed is taken at once; with an empty list gAdd_TLY makes the
        // connection when the first one is announced.
        if (lstAvailable->count() > 0)
            mConnect_to_Available_TLY(0);
    });
}

void frmTLYaddress::OptPrevious_Click() {
    if (mbBusy)
        return;
    gTrap("frmTLYaddress: OptPrevious_Click", [this] {
        BusyScope busy(mbBusy);
        mMode_Common(false, "Waiting for TallyMaster " + lblPreviousName->text() + "...");
        // The search goes by name, not address, so a master that has come back at a different
        // address is still found.
        mConnect_to_Available_TLY(miIndex_of_Specified_HostName(msStd(lblPreviousName->text())));
    });
}

void frmTLYaddress::optAddress_Click() {
    if (mbBusy)
        return;
    gTrap("frmTLYaddress: optAddress_Click", [this] {
        BusyScope busy(mbBusy);
        mMode_Common(true, "Enter IP Address of TallyMaster");
        txtSpecific->setFocus();
    });
}

void frmTLYaddress::optHostName_Click() {
    if (mbBusy)
        return;
    gTrap("frmTLYaddress: optHostName_Click", [this] {
        BusyScope busy(mbBusy);
        mMode_Common(true, "Enter name of TallyMaster");
        txtSpecific->setFocus();
    });
}

void frmTLYaddress::txtSpecific_Change() {
    gTrap("frmTLYaddress: txtSpecific_Change", [this] {
        const QString sNormal = txtSpecific->text().trimmed().toLower();
        // setText fires textChanged and so calls this method again with the corrected text; that
        // inner call sets the buttons, and this one only restores the caret. " Tally1" with the
        // caret at 7 becomes "tally1" with the caret at 6.
        if (sNormal != txtSpecific->text()) {
            const int iCaret = std::min<int>(txtSpecific->cursorPosition(), static_cast<int>(sNormal.size()));
            txtSpecific->setText(sNormal);
            txtSpecific->setCursorPosition(iCaret);
            return;
        }
        cmdConnect->setVisible(false);
        std::string sText = msStd(sNormal);
        // Any non-empty name will do, but an address has to be valid before Accept appears.
        const bool bUsable = optAddress->isChecked() ? gbValid_IP_Address(sText) : !sText.empty();
        cmdAcceptSpecific->setVisible(bUsable);
    });
}

bool frmTLYaddress::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the key: Tab cannot move the focus away, and Enter acts only while
    // the Accept button is visible.
    if (watched == txtSpecific && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (cmdAcceptSpecific->isVisible())
                gTrap("frmTLYaddress: txtSpecific_KeyPress", [this] { mAcceptSpecific(); });
            return true;
        }
    }
    if ((watched == lblPreviousName || watched == lblPreviousIP) &&
        event->type() == QEvent::MouseButtonRelease) {
        lblPrevious_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmTLYaddress::cmdAcceptSpecific_Click() {
    if (mbBusy)
        return;
    gTrap("frmTLYaddress: cmdAcceptSpecific_Click", [this] { mAcceptSpecific(); });
}

// A typed address connects straight away, even if no master has announced it. A typed name has no
// address yet, so it waits for gAdd_TLY to hear that name; the text box is therefore hidden but
// not cleared, because gAdd_TLY compares its text.
void frmTLYaddress::mAcceptSpecific() {
    gTrap("frmTLYaddress: mAcceptSpecific", [this] {
        cmdAcceptSpecific->setVisible(false);
        cmdConnect->setVisible(false);
        txtSpecific->setVisible(false);
        lblMessage->setVisible(true);
        std::string sText = msStd(txtSpecific->text());
        if (optAddress->isChecked()) {
            if (!gbValid_IP_Address(sText))
                return;
            gsTLY_IP = sText;
            // The name that belongs to a typed address is not known, so one left from an earlier
            // choice is cleared.
            gsTLY_Name.clear();
            gbNetwork_Operation_Begun = true;
            gWrite_Admin_File();
            mbWaiting_for_Choice = false;
            hide();
            mStart_Role();
        } else {
            lblMessage->setText("Waiting for TallyMaster " + msText(sText));
        }
    });
}

// Gives the first row whose text is exactly the same, or -1.
int16_t frmTLYaddress::miIndex_of_Specified_Address(const std::string& sAddress) const {
    if (sAddress.empty())
        return -1;
    for (int i = 0; i < lstAvailableIP->count(); ++i)
        if (msStd(lstAvailableIP->item(i)->text()) == sAddress)
            return static_cast<int16_t>(i);
    return -1;
}

int16_t frmTLYaddress::miIndex_of_Specified_HostName(const std::string& sHostName) const {
    // Without this an empty previous name or text box could match a master listed without a name.
    if (sHostName.empty())
        return -1;
    for (int i = 0; i < lstAvailable->count(); ++i)
        if (msStd(lstAvailable->item(i)->text()) == sHostName)
            return static_cast<int16_t>(i);
    return -1;
}

void frmTLYaddress::closeEvent(QCloseEvent* event) {
    event->accept();
    if (gbUnloading_All_Forms)
        return;
    tmrConnection->stop();
    tmrTLY_Remove->stop();
    // Only a close by the operator with no choice made goes back to the admin window. After a
    // choice mbWaiting_for_Choice is false, and the network has to stay up.
    if (mbWaiting_for_Choice && !gbUnloading_By_Code(this) && !gbProgram_Ending()) {
        gCLIENT_Deactivate_Network();
        gfrmAdmin().gActivate();
    }
}

void frmTLYaddress::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    gTrap("frmTLYaddress: Form_Resize", [this] { mScaling.mForm_Resize(this); });
}

frmTLYaddress* gfrmTLYaddress_If_Loaded() {
    return LoadedWindow<frmTLYaddress>::gIf_Loaded();
}

frmTLYaddress& gfrmTLYaddress() {
    return LoadedWindow<frmTLYaddress>::gLoad();
}

} // namespace ty
