#include "shell/task_window.h"

#include "platform/program_windows.h"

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

} // namespace ty
