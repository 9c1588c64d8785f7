#include "shell/frm_splash.h"

#include <QCloseEvent>

#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/frm_admin.h"
#include "shell/program_exit.h"
#include "shell/station_globals.h"

namespace ty {

namespace {

QLabel* mLabel(QWidget* parent, const char* name, const QFont& font, double l, double t, double w, double h) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    gPlace_Control(label, l, t, w, h);
    return label;
}

} // namespace

frmSplash::frmSplash() : QWidget(nullptr, Qt::Window) {
    setObjectName("frmSplash");
    setWindowTitle("Welcome!");
    gRegister_Window(this);
    gTrap("frmSplash: Form_Initialize", [this] {
        lblTitle = mLabel(this, "lblTitle", gFont("Times New Roman", 36, true), 250, 600, 13000, 975);
        lblFrom = mLabel(this, "lblFrom", gFont("Times New Roman", 14.25), 6000, 1920, 1500, 375);
        lblLogo = mLabel(this, "lblLogo", gFont("Arial", 26.25), 5250, 2640, 3400, 2415);
        lblVersion = mLabel(this, "lblVersion", gFont("MS Sans Serif", 9.75), 5240, 5400, 3000, 240);
        lblLastUpdate = mLabel(this, "lblLastUpdate", gFont("Arial", 11.25), 5800, 6000, 1900, 240);
        cmdGO = new QPushButton("GO", this);
        cmdGO->setObjectName("cmdGO");
        cmdGO->setFont(gFont("Times New Roman", 20.25, true));
        gPlace_Control(cmdGO, 6240, 6900, 1000, 735);
        lblOrvane = mLabel(this, "lblOrvane", gFont("Arial", 8.25), 3550, 7930, 6400, 255);
        gSet_Inner_Twips(this, QSizeF(13485, 8595));
        mScaling.mScale_at_Creation(this);
        gCentre_on_Screen(this);
        connect(cmdGO, &QPushButton::clicked, this, &frmSplash::cmdGO_Click);
    });
}

void frmSplash::gActivate() {
    gTrap("frmSplash: gActivate", [this] {
        gSet_Back_Color(this, 0x000000);
        lblTitle->setText("Weightlifting Competition Tally Master");
        gSet_Text_Color(lblTitle, 0x0000FF);
        gSet_Back_Color(lblTitle, 0x000000);
        lblFrom->setText("from");
        gSet_Text_Color(lblFrom, 0xFFFFFF);
        gSet_Back_Color(lblFrom, 0x000000);
        lblLogo->setText("The Tally Master Team");
        gSet_Text_Color(lblLogo, 0xFF0000);
        gSet_Back_Color(lblLogo, 0x000000);
        lblVersion->setText("VKQ 2.0");
        gSet_Text_Color(lblVersion, 0xFFFFFF);
        gSet_Back_Color(lblVersion, 0x000000);
        lblVersion->setVisible(true);
        lblLastUpdate->setText("2021-9-18");
        gSet_Text_Color(lblLastUpdate, 0xFF00FF);
        gSet_Back_Color(lblLastUpdate, 0x000000);
        lblLastUpdate->setVisible(true);
        lblOrvane->setText(QString());
        gSet_Text_Color(lblOrvane, 0x00FFFF);
        show();
    });
}

void frmSplash::cmdGO_Click() {
    gTrap("frmSplash: cmdGO_Click", [this] {
        hide();
        gfrmAdmin().gActivate();
    });
}

void frmSplash::closeEvent(QCloseEvent* event) {
    if (!gbUnloading_By_Code(this) && !gbUnloading_All_Forms && !gbProgram_Ending())
        gExit_Program();
    event->accept();
}

void frmSplash::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    gTrap("frmSplash: Form_Resize", [this] { mScaling.mForm_Resize(this); });
}

frmSplash& gfrmSplash() {
    return LoadedWindow<frmSplash>::gLoad();
}

} // namespace ty
