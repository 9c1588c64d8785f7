#include "shell/role_windows.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "console/frm_tally_master.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/master_role.h"
#include "shell/station_globals.h"
#include "shell/task_table.h"
#include "shell/window_scaling.h"

namespace ty {

TaskWindow* gNew_TallyMaster_Window() {
    return new frmTallyMaster;
}

frmRole_Placeholder::frmRole_Placeholder() {
    setObjectName("frmRole_Placeholder");
    gSet_Back_Color(this, 0x404040);
    lblNotice = new QLabel(this);
    lblNotice->setObjectName("lblNotice");
    lblNotice->setFont(gFont("Arial", 14));
    lblNotice->setAlignment(Qt::AlignCenter);
    lblNotice->setWordWrap(true);
    gSet_Text_Color(lblNotice, 0xFFFFFF);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblNotice);
}

void frmRole_Placeholder::gInitialize() {
    QString sName = QString::fromLatin1(gsTask_Number_to_Name(giMy_Task_Number()));
    setWindowTitle(sName);
    lblNotice->setText("The " + sName +
                       " window is not part of this build yet.\n\nClose this window to stop the role.");
    gGet_Screen_Resolution(this);
    float f = gsngScreen_Factor();
    gSet_Outer_Twips(this, QSizeF(12000 * f, 6000 * f));
}

void frmRole_Placeholder::gActivate() {
    gCentre_on_Screen(this);
    show();
}

void frmRole_Placeholder::gDeactivate() {
    if (giMy_Task_Number() == 0)
        gStop_TallyMaster();
}

void frmRole_Placeholder::closeEvent(QCloseEvent* event) {
    if (!gbUnloading_By_Code(this) && !gbUnloading_All_Forms && !gbProgram_Ending())
        gTrap("frmRole_Placeholder: Form_QueryUnload", [this] { gDeactivate(); });
    event->accept();
}

} // namespace ty
