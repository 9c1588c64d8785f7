#pragma once
// The windows of the roles. Until a role's own window is part of the program, its start
// opens a stand-in that says so; closing the stand-in stops the role.

#include <cstdint>

#include "shell/task_window.h"

class QLabel;

namespace ty {

// The master's window for task slot 0.
TaskWindow* gNew_TallyMaster_Window();

// Stands in for a role window that is not part of the program yet.
class frmRole_Placeholder : public TaskWindow {
    Q_OBJECT
public:
    frmRole_Placeholder();

    QLabel* lblNotice = nullptr;

    void gInitialize() override;
    void gActivate() override;
    void gDeactivate() override;
    void gMsg_Update_Display(int16_t, const std::string&, bool) override {}
    void gBlink(bool) override {}
    void gScroll(bool&, bool&) override {}
    void gExecute_Menu_Selection(const std::string&) override {}
    void gHide_My_Menu_Button() override {}
    void gUpdate_Referee_Decision_Lights() override {}
    void gWrite_Color_File() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace ty
