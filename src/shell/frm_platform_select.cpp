/*
 * Lets the operator edit the platform name and puts an accepted name into use. gActivate fills the
 * text box from gsMy_Platform, and each edit is brought into the form of gsPlatform_Name_Form at
 * once. The Accept button is visible only while the text differs from gsMy_Platform. Accepting
 * stores the name there first and then writes, shows and transmits it. mbUpdating marks changes
 * made by the code, so that they are not handled as typing.
 */
#include "shell/frm_platform_select.h"

#include <QKeyEvent>

#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/display_push.h"
#include "shell/error_trap.h"
#include "shell/shell_hooks.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

constexpr double kMinimum_Fraction = 0.2;

QLabel* mHeader(QWidget* parent, const char* sName, const char* sText, double dTop) {
    auto* label = new QLabel(sText, parent);
    label->setObjectName(sName);
    label->setFont(gFont("Arial", 14.25, true));
    label->setAlignment(Qt::AlignCenter);
    gSet_Text_Color(label, 0xFFFFFF);
    gPlace_Control(label, 0, dTop, 3600, 390);
    return label;
}

QString mQText(const std::string& s) {
    return QString::fromLatin1(s);
}

// A typed character outside Latin-1 does not survive this conversion; Qt puts a substitute,
// usually a question mark, in its place.
std::string msText(const QString& s) {
    return s.toLatin1().toStdString();
}

} // namespace

// Colons go before the trimming, so blanks next to a leading or trailing colon go too: " ring 1: a
// " becomes "RING 1 A", and ": b" becomes "B". Text of only blanks and colons gives an empty name.
// Applying it twice changes nothing more.
std::string gsPlatform_Name_Form(const std::string& sText) {
    std::string s;
    s.reserve(sText.size());
    for (char c : sText) {
        auto u = static_cast<unsigned char>(c);
        if (c == ':')
            continue;
        if (u >= 'a' && u <= 'z')
            u = static_cast<unsigned char>(u - 'a' + 'A');
        else if (u >= 0xE0 && u <= 0xFE && u != 0xF7) // the accented small letters of Latin-1
            u = static_cast<unsigned char>(u - 0x20);
        s.push_back(static_cast<char>(u));
    }
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

frmPlatformSelect::frmPlatformSelect() : QWidget(nullptr, Qt::Window) {
    setObjectName("frmPlatformSelect");
    setWindowTitle("Identify Platform");
    gRegister_Window(this);
    gTrap("frmPlatformSelect: Form_Initialize", [this] {
        gSet_Back_Color(this, 0xFF0000);
        gSet_Text_Color(this, 0xFFFFFF);
        setFont(gFont("Arial", 14.25));
        lblHeader = mHeader(this, "lblHeader", "Identify This Platform", 90);
        lblHeader2 = mHeader(this, "lblHeader2", "by Name", 480);
        txtPlatform = new QLineEdit(this);
        txtPlatform->setObjectName("txtPlatform");
        txtPlatform->setFont(gFont("Arial", 15.75));
        txtPlatform->setAlignment(Qt::AlignCenter);
        gPlace_Control(txtPlatform, 150, 840, 3300, 480);
        txtPlatform->installEventFilter(this);
        // textChanged also fires when the code calls setText, which is why mbUpdating is needed.
        connect(txtPlatform, &QLineEdit::textChanged, this, &frmPlatformSelect::txtPlatform_Change);
        cmdAccept = new QPushButton("Accept", this);
        cmdAccept->setObjectName("cmdAccept");
        cmdAccept->setFont(gFont("Arial", 14.25));
        gSet_Back_Color(cmdAccept, 0x00FFFF);
        // Enter on the focused button presses it.
        cmdAccept->setAutoDefault(true);
        gPlace_Control(cmdAccept, 1200, 1500, 1200, 480);
        connect(cmdAccept, &QPushButton::clicked, this, &frmPlatformSelect::cmdAccept_Click);
        gSet_Inner_Twips(this, QSizeF(3600, 2175));
        mScaling.mScale_at_Creation(this);
        gCentre_on_Screen(this);
    });
}

void frmPlatformSelect::gActivate() {
    gTrap("frmPlatformSelect: gActivate", [this] {
        mbUpdating = true;
        // The stored name gets the same form as the edited text, so that mSet_Button_Status
        // compares like with like and Accept starts hidden.
        gsMy_Platform = gsPlatform_Name_Form(gsMy_Platform);
        txtPlatform->setText(mQText(gsMy_Platform));
        // With the whole name selected, typing replaces it.
        txtPlatform->setSelection(0, int(txtPlatform->text().size()));
        mbUpdating = false;
        mSet_Button_Status();
        gShow_In_Front(this);
    });
    // Cleared again in case an error left the block above early; otherwise later typing would be
    // ignored.
    mbUpdating = false;
}

void frmPlatformSelect::txtPlatform_Change() {
    if (mbUpdating)
        return;
    mbUpdating = true;
    gTrap("frmPlatformSelect: txtPlatform_Change", [this] {
        // The caret is read first because setText moves it to the end. It is then limited to the
        // new length: "AB:" with the caret at 3 becomes "AB" with the caret at 2.
        int iCaret = txtPlatform->cursorPosition();
        QString sNew = mQText(gsPlatform_Name_Form(msText(txtPlatform->text())));
        if (sNew != txtPlatform->text()) {
            txtPlatform->setText(sNew);
            txtPlatform->setCursorPosition(std::min(iCaret, int(sNew.size())));
        }
        mSet_Button_Status();
    });
    mbUpdating = false;
}

bool frmPlatformSelect::txtPlatform_KeyPress(int iKey) {
    bool bSwallowed = false;
    gTrap("frmPlatformSelect:  txtPlatform_KeyPress", [&] {
        if (iKey != Qt::Key_Return && iKey != Qt::Key_Enter && iKey != Qt::Key_Tab)
            return;
        // The key is swallowed even while Accept is hidden, and the focus then stays in the text
        // box. With Accept showing, the first Enter moves to the button and a second one presses
        // it.
        bSwallowed = true;
        if (!cmdAccept->isHidden())
            cmdAccept->setFocus(Qt::TabFocusReason);
    });
    return bSwallowed;
}

void frmPlatformSelect::mSet_Button_Status() {
    gTrap("frmPlatformSelect: mSet_Button_Status",
          [this] { cmdAccept->setVisible(msText(txtPlatform->text()) != gsMy_Platform); });
}

void frmPlatformSelect::cmdAccept_Click() {
    gTrap("frmPlatformSelect: cmdAccept_Click", [this] {
        // gsMy_Platform must be set before the calls below, since none of them is given the name.
        gsMy_Platform = gsPlatform_Name_Form(msText(txtPlatform->text()));
        // A failed write is reported by the writer; the name still goes out for this run.
        gWrite_Admin_File();
        if (giMy_Task == 0 && gfrmTallyMaster)
            gfrmTallyMaster->gSet_Platform_Name();
        gCall(gShell_Hooks.gTLY_Transmit_Platform);
        gSet_Platform_Name();
        hide();
    });
}

bool frmPlatformSelect::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the key before the text box does, so Qt's own Tab handling cannot move the
    // focus elsewhere.
    if (watched == txtPlatform && event->type() == QEvent::KeyPress)
        if (txtPlatform_KeyPress(static_cast<QKeyEvent*>(event)->key()))
            return true;
    return QWidget::eventFilter(watched, event);
}

void frmPlatformSelect::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    gTrap("frmPlatformSelect: Form_Resize", [this] { mScaling.mForm_Resize(this, kMinimum_Fraction); });
}

frmPlatformSelect& gfrmPlatformSelect() {
    return LoadedWindow<frmPlatformSelect>::gLoad();
}

} // namespace ty
