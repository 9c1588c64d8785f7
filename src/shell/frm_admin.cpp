/*
 * Carries a station from the end of one role to the start of the next. gActivate disables the
 * window and starts a 50 ms timer, whose ticks unload the other windows until this one alone is
 * left; mActivate then resets the globals, takes the data folder's lock and fills the controls
 * from the settings, in that order. OK puts the port and role into the globals, saves them and
 * hands over to the master, its demonstration or the discovery window. A mount change while the
 * operator is choosing runs mActivate again.
 */
#include "shell/frm_admin.h"

#include <QCloseEvent>
#include <QPointer>
#include <cmath>

#include "data_folder/data_folder_lock.h"
#include "engine/colon_fields.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/text_files.h"
#include "platform/colors.h"
#include "platform/descriptor_paths.h"
#include "platform/event_handlers.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/mount_table_watch.h"
#include "platform/precise_timer.h"
#include "platform/program_windows.h"
#include "platform/share_wait.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/master_role.h"
#include "shell/program_exit.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"
#include "shell/task_table.h"

namespace ty {

namespace {

// Colours keep red in the low byte and blue in the high one, so 0xFF0000 is blue and 0x8080FF a
// light red.
constexpr int32_t kChosen_Text = 0x010101;
constexpr int32_t kChosen_Back = 0x8080FF;
constexpr int32_t kOther_Text = 0xFF00FF;
constexpr int32_t kOther_Back = 0xFF0000;

// Rounds to the nearest whole number, halves to even in the default rounding mode, so 1440.5 gives
// 1440. The range is tested before the cast, because converting a double that int32_t cannot hold
// is undefined; such a number raises error 6, which the caller's trap reports.
int32_t mlPort_Number(const QString& sText) {
    double d = std::nearbyint(gdblVal(sText.toLatin1().toStdString()));
    if (d < -2147483648.0 || d > 2147483647.0)
        throw EngineError{6, "Overflow"};
    return static_cast<int32_t>(d);
}

QLabel* mLabel(QWidget* parent, const char* name, const QString& sText, const QFont& font, double l, double t,
               double w, double h) {
    auto* label = new QLabel(sText, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    gSet_Text_Color(label, 0xFFFFFF);
    gPlace_Control(label, l, t, w, h);
    return label;
}

} // namespace

frmAdmin::frmAdmin() : QWidget(nullptr, Qt::Window) {
    setObjectName("frmAdmin");
    setWindowTitle("Select:  Task / Port");
    gRegister_Window(this);
    gTrap("frmAdmin: Form_Initialize", [this] {
        gSet_Back_Color(this, 0xFF0000);
        setFont(gFont("Arial", 12));
        const QFont big = gFont("Arial", 15.75);
        const QFont normal = gFont("Arial", 12);

        lblTaskTitle =
            mLabel(this, "lblTaskTitle", "My Task", gFont("Arial", 15.75, false, true), 1250, 200, 2500, 400);
        // The index is the task number itself. Option 11 ends at 700 + 5500 + 400 = 6600, just
        // above the demonstration box at 6800, so a thirteenth option would need the controls
        // below moved down.
        for (int i = 0; i < 12; ++i) {
            auto* opt = new QRadioButton(this);
            opt->setObjectName(QString("optTask_%1").arg(i));
            opt->setFont(big);
            gPlace_Control(opt, 200, 700 + 500 * i, 4550, 400);
            connect(opt, &QRadioButton::clicked, this, [this, i] { optTask_Click(i); });
            optTask[i] = opt;
        }
        chkDemo = new QCheckBox("Demonstration Mode", this);
        chkDemo->setObjectName("chkDemo");
        chkDemo->setFont(big);
        gSet_Text_Color(chkDemo, 0xC0C0FF);
        gSet_Back_Color(chkDemo, 0xFF0000);
        gPlace_Control(chkDemo, 800, 6800, 3400, 375);

        lblPortNumberTitle = mLabel(this, "lblPortNumberTitle", "Port Number",
                                    gFont("Arial", 15.75, false, true), 1250, 7400, 2500, 480);
        txtPortNumber = new QLineEdit("1440", this);
        txtPortNumber->setObjectName("txtPortNumber");
        txtPortNumber->setFont(big);
        txtPortNumber->setAlignment(Qt::AlignCenter);
        gPlace_Control(txtPortNumber, 2000, 8000, 1000, 480);
        // textChanged fires for text set by code too, unlike the options' clicked signal, which
        // only a user's click or click() brings.
        connect(txtPortNumber, &QLineEdit::textChanged, this, [this] { txtPortNumber_Change(); });

        lblValidRangeTitle = mLabel(this, "lblValidRangeTitle", "Valid Range:", normal, 750, 8700, 3500, 300);
        lblValidPorts = mLabel(this, "lblValidPorts", QString(), normal, 750, 9000, 3500, 300);

        cmdDefaultPort = new QPushButton(" Default Port Number", this);
        cmdDefaultPort->setObjectName("cmdDefaultPort");
        cmdDefaultPort->setFont(normal);
        gSet_Back_Color(cmdDefaultPort, 0x00C0C0);
        gPlace_Control(cmdDefaultPort, 1150, 9420, 2700, 400);
        connect(cmdDefaultPort, &QPushButton::clicked, this, [this] { cmdDefaultPort_Click(); });

        cmdOK = new QPushButton("OK", this);
        cmdOK->setObjectName("cmdOK");
        cmdOK->setFont(big);
        gSet_Back_Color(cmdOK, 0x00FF00);
        gPlace_Control(cmdOK, 1800, 10020, 1400, 400);
        connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

        tmrActivation = gNew_Timer(this);
        gOn_Timeout(tmrActivation, this, [this] { tmrActivation_Timer(); });
        gWatch_Mount_Table(this, [this] { mMount_Table_Changed(); });

        gSet_Inner_Twips(this, QSizeF(4875, 10650));
        mScaling.mScale_at_Creation(this);
        gCentre_on_Screen(this);
        mSetup_Task_Menu();
    });
}

void frmAdmin::mSetup_Task_Menu() {
    for (int i = 0; i < 12; ++i) {
        optTask[i]->setText(QString::fromLatin1(gsTask_Number_to_Name(static_cast<int16_t>(i))));
        optTask[i]->setVisible(true);
        optTask[i]->setEnabled(true);
    }
}

void frmAdmin::mColor_Options() {
    for (int i = 0; i < 12; ++i) {
        bool bChosen = optTask[i]->isChecked();
        gSet_Text_Color(optTask[i], bChosen ? kChosen_Text : kOther_Text);
        gSet_Back_Color(optTask[i], bChosen ? kChosen_Back : kOther_Back);
    }
}

void frmAdmin::gActivate() {
    gTrap("frmAdmin: gActivate", [this] {
        // The window stays disabled until mActivate enables it, which also keeps
        // mMount_Table_Changed out while the activation is pending.
        setEnabled(false);
        tmrActivation->setInterval(50);
        tmrActivation->start();
        for (QRadioButton* opt : optTask) {
            gSet_Text_Color(opt, kOther_Text);
            gSet_Back_Color(opt, kOther_Back);
        }
        mUser_Selections(false);
        // Shown before the others are unloaded, so this window is already up while they go.
        show();
        mUnLoad_Forms();
    });
}

void frmAdmin::mUnLoad_Forms() {
    // The flag tells close handlers that this is a mass unload; frmColorAdjust, for one, then
    // skips writing its colour file.
    gbUnloading_All_Forms = true;
    for (QWidget* w : gLoaded_Windows())
        if (w != this)
            gUnload_Window(w);
    gbUnloading_All_Forms = false;
}

void frmAdmin::tmrActivation_Timer() {
    gTrap("frmAdmin: tmrActivation_Timer", [this] {
        // This window counts as one, so more than one means that another is still loaded: try
        // again and leave the timer running for the next tick.
        if (gLoaded_Windows().size() > 1) {
            mUnLoad_Forms();
            return;
        }
        tmrActivation->stop();
        // The data folder's refusal is a modal box, and the end of the program follows it.
        gRun_Outside_Handlers(this, [this] { mActivate(); });
    });
}

void frmAdmin::mActivate() {
    gTrap("frmAdmin: mActivate", [this] {
        gInitialize_Global_Variables();
        // Both calls are needed: in Qt, enabling a window does not enable children that were
        // disabled on their own.
        setEnabled(true);
        mUser_Selections(true);
        mChoose_Task(0);
        chkDemo->setChecked(false);
        chkDemo->setVisible(true);
        const ShareWaitAct act(QStringLiteral("the station selection"), ActHolds::Items);
        // No role starts on a folder whose lock another program holds: as at the start, the
        // refusal says why and the program ends, having let go of the folder it held.
        if (!gbTake_Data_Folder()) {
            mUser_Selections(false);
            setEnabled(false);
            gExit_Program();
            return;
        }
        // Kept index for index with gFolders_Passed_Over, which mMount_Table_Changed relies on
        // when it compares the two.
        mMounts_Passed_Over.clear();
        for (const PassedOverFolder& passed : gFolders_Passed_Over)
            mMounts_Passed_Over.push_back(gMounts_Over(gsData_Folder_In(passed.sFolder)));
        // A save killed half-way, or cut short by a stop, leaves its hidden temporary file beside the
        // intact target. The folder's lock is this program's now: whatever process a temporary
        // file's name gives, running or not, it writes there no more.
        gRemove_Stale_Temporary_Files(gsData_Folder, true);
        mRead_Admin_File();
        // The earlier choice of task 0 was only a starting state; this one shows the role held in
        // giMy_Task once the settings have been read.
        mChoose_Task(giMy_Task);
        lblValidRangeTitle->setText("Valid Range:");
        lblValidPorts->setText(QString("%1-%2").arg(kLowest_TCP_Port).arg(kHighest_TCP_Port));
        // With signals blocked the new text does not start the port check. The call below runs it
        // once, also when the text is the same as before and no signal would come.
        txtPortNumber->blockSignals(true);
        txtPortNumber->setText(QString::number(glTCP_Port));
        txtPortNumber->blockSignals(false);
        mCheck_Port_Number();
    });
}

// While the window waits for the operator, a disk or share mounted or unmounted on the way to a
// folder the search passed over (a USB stick put back) brings the search again, as if the window
// came up anew, so that OK starts the role on the folder found now, not on the one found before.
void frmAdmin::mMount_Table_Changed() {
    // Nothing is searched while a role runs (window hidden), while an activation is pending, or
    // while the recorded list does not match the last search.
    if (!isVisible() || !isEnabled() || tmrActivation->isActive() ||
        mMounts_Passed_Over.size() != gFolders_Passed_Over.size())
        return;
    bool bChanged = false;
    for (std::size_t i = 0; i < gFolders_Passed_Over.size() && !bChanged; ++i)
        bChanged = gMounts_Over(gsData_Folder_In(gFolders_Passed_Over[i].sFolder)) != mMounts_Passed_Over[i];
    if (!bChanged)
        return;
    // The emptied list no longer matches gFolders_Passed_Over in size, so a second mount change
    // before mActivate has run returns at the top instead of queueing another search.
    mMounts_Passed_Over.clear();
    gRun_Outside_Handlers(this, [this] { mActivate(); });
}

// Selects a role from code. setChecked does not emit clicked, so the click handler is called
// directly; an index outside 0 to 11, say 12 from the settings, selects task 0.
void frmAdmin::mChoose_Task(int iIndex) {
    if (iIndex < 0 || iIndex > 11)
        iIndex = 0;
    optTask[iIndex]->setChecked(true);
    optTask_Click(iIndex);
}

void frmAdmin::optTask_Click(int iIndex) {
    gTrap("frmAdmin: optTask_Click", [&] {
        giMy_Task = static_cast<int16_t>(iIndex);
        if (!optTask[iIndex]->isChecked())
            optTask[iIndex]->setChecked(true);
        // Demonstration mode belongs to the master alone. The box is cleared as well as hidden,
        // because cmdOK_Click reads its tick whatever the role.
        if (iIndex != 0) {
            chkDemo->setVisible(false);
            chkDemo->setChecked(false);
        } else {
            chkDemo->setVisible(true);
        }
        mColor_Options();
    });
}

// The default port button is not switched here; it is out of reach whenever the whole window is
// disabled.
void frmAdmin::mUser_Selections(bool bEnabled) {
    for (QRadioButton* opt : optTask)
        opt->setEnabled(bEnabled);
    chkDemo->setEnabled(bEnabled);
    txtPortNumber->setEnabled(bEnabled);
    cmdOK->setEnabled(bEnabled);
}

void frmAdmin::txtPortNumber_Change() {
    mCheck_Port_Number();
}

// Shows the state of the port by colour: white for the default, cyan for another port in range,
// red for one outside it. Hiding OK is what enforces the range, as cmdOK_Click does not repeat the
// test.
void frmAdmin::mCheck_Port_Number() {
    gTrap("frmAdmin: mCheck_Port_Number", [this] {
        int32_t lPort = mlPort_Number(txtPortNumber->text());
        if (lPort == kDefault_TCP_Port) {
            cmdOK->setVisible(true);
            cmdDefaultPort->setVisible(false);
            gSet_Back_Color(txtPortNumber, 0xFFFFFF);
        } else if (lPort >= kLowest_TCP_Port && lPort <= kHighest_TCP_Port) {
            cmdOK->setVisible(true);
            cmdDefaultPort->setVisible(true);
            gSet_Back_Color(txtPortNumber, 0xFFFF00);
        } else {
            cmdOK->setVisible(false);
            cmdDefaultPort->setVisible(true);
            gSet_Back_Color(txtPortNumber, 0x0000FF);
        }
    });
}

void frmAdmin::cmdDefaultPort_Click() {
    gTrap("frmAdmin: cmdDefaultPort_Click", [this] {
        glTCP_Port = kDefault_TCP_Port;
        glUDP_TLY_Port = kDefault_TCP_Port + 1;
        glUDP_Client_Port = kDefault_TCP_Port + 2;
        txtPortNumber->setText(QString::number(kDefault_TCP_Port));
        // Checked explicitly, since setText emits no change when the box already holds the
        // default.
        mCheck_Port_Number();
    });
}

void frmAdmin::cmdOK_Click() {
    gTrap("frmAdmin: cmdOK_Click", [this] {
        int32_t lPort = mlPort_Number(txtPortNumber->text());
        // The three ports are consecutive: 1440 in the box gives 1440 for TCP and 1441 and 1442
        // for UDP. Role and ports must be in the globals before the settings are written, because
        // the writer takes no arguments.
        glTCP_Port = lPort;
        glUDP_TLY_Port = lPort + 1;
        glUDP_Client_Port = lPort + 2;
        gWrite_Admin_File();
        gbDemo_Mode = chkDemo->isChecked();
        giTask_Numbers[0] = giMy_Task;
        gCall(gShell_Hooks.gSet_My_Host_Port, lPort);
        // Hidden and disabled before the role starts, so that a mount change cannot bring a new
        // folder search under a running role.
        hide();
        setEnabled(false);
        if (giMy_Task != 0) {
            if (gShell_Hooks.gActivate_TLY_Address) {
                gShell_Hooks.gActivate_TLY_Address(false);
            } else {
                gMsgBox(MsgBoxKind::Information, windowTitle(),
                        QString::fromLatin1(gsTask_Number_to_Name(giMy_Task)) +
                            " cannot start yet: this build has no master discovery window.");
                // Without the discovery hook no role can start, so the window comes back by the
                // full activation, reset included.
                gActivate();
            }
        } else if (gbDemo_Mode) {
            gStart_TallyMaster_Demo();
        } else {
            gStart_TallyMaster();
        }
    });
}

void frmAdmin::gWrite_Admin_File() {
    // The qualified name reaches the free function; without it the member would call itself
    // without end.
    ty::gWrite_Admin_File();
}

void frmAdmin::closeEvent(QCloseEvent* event) {
    // Only a close by the operator ends the program. An unload by code, or a close during the exit
    // already under way, must not start the exit again.
    if (!gbUnloading_By_Code(this) && !gbProgram_Ending())
        gExit_Program();
    event->accept();
}

void frmAdmin::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    gTrap("frmAdmin: Form_Resize", [this] { mScaling.mForm_Resize(this); });
}

frmAdmin& gfrmAdmin() {
    // QPointer turns null when the window is deleted, so a later call builds a new one instead of
    // returning a dangling reference.
    static QPointer<frmAdmin> p;
    if (!p)
        p = new frmAdmin;
    return *p;
}

} // namespace ty
