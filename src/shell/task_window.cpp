/*
 * Holds what the kinds of task window share: registration at creation, the identity read back from
 * hidden labels, the starting colours and the closing of the window. The role start writes the
 * labels, so number and slot mean something only after that.
 */
#include "shell/task_window.h"

#include <QCloseEvent>

#include "platform/program_windows.h"
#include "shell/error_trap.h"
#include "shell/station_globals.h"

namespace ty {

namespace {
QLabel* hidden_label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->hide();
    return l;
}
} // namespace

TaskWindow::TaskWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), lblMy_Task(hidden_label(this, "lblMy_Task")),
      lblTask_Position(hidden_label(this, "lblTask_Position")),
      lblTask_Parameters(hidden_label(this, "lblTask_Parameters")) {
    gRegister_Window(this);
}

// Text that isn't a whole number gives -1, and so does a label still empty.
int16_t TaskWindow::giMy_Task_Number() const {
    bool ok = false;
    int n = lblMy_Task->text().toInt(&ok);
    return ok ? static_cast<int16_t>(n) : int16_t(-1);
}

int16_t TaskWindow::giMy_Slot() const {
    bool ok = false;
    int n = lblTask_Position->text().toInt(&ok);
    return ok ? static_cast<int16_t>(n) : int16_t(-1);
}

void TaskWindow::gLoad_Flag(const std::string&, const std::string&) {}

void TaskWindow::gSet_Color_Variables_to_Default_Values(bool) {}

// The three colour steps are virtual, so a kind calls this from its own constructor or later;
// during this base constructor they would reach the empty versions.
void TaskWindow::mSet_Initial_Colors(const std::string& sWindow, const std::function<void()>& fThen) {
    gTrap(sWindow + ": mSet_Initial_Colors", [&] {
        gSet_Color_Variables_to_Default_Values(false);
        mRead_Color_File();
        gSet_Display_Colors();
        if (fThen)
            fThen();
    });
}

bool gbClosed_by_Operator(const QWidget* window) {
    return !gbUnloading_By_Code(window) && !gbUnloading_All_Forms && !gbProgram_Ending();
}

void TaskWindow::mClose(QCloseEvent* event, const std::string& sWindow,
                        const std::function<void()>& fQuery_Unload) {
    // Accepted first, so the window closes whatever fQuery_Unload does.
    event->accept();
    if (gbClosed_by_Operator(this))
        gTrap(sWindow + ": Form_QueryUnload", fQuery_Unload);
}

} // namespace ty
