#pragma once
// The windows of the roles, one factory per kind. The shell knows the windows only as task
// windows: the composition root hands it the makers of the program's own. A kind without a
// window of its own gets a stand-in that says so; the role starts and stops around it as
// around the real window, and closing the stand-in stops the role.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "shell/task_window.h"
#include "shell/time_keeper_window.h"

class QLabel;

namespace ty {

// The master's window for task slot 0.
TaskWindow* gNew_TallyMaster_Window();
// A new Marshal or Jury window for slot 0 of a client station.
TaskWindow* gNew_Marshal_Window();
TaskWindow* gNew_Jury_Window();
// The Time Keeper window; made once per station (see gTime_Keeper_Instance).
TimeKeeperWindow* gNew_TimeKeeper_Window();
// A new display board window of task iTask (4 to 11: attempt board, simple attempt board,
// dynamic and static score board, clock display, decision lights, loader board, broadcast
// board), for any slot.
TaskWindow* gNew_Board_Window(int16_t iTask);

// The program's window of each kind (gNew_Board takes the task number, 4 to 11).
struct RoleWindowHooks {
    std::function<TaskWindow*()> gNew_TallyMaster;
    std::function<TaskWindow*()> gNew_Marshal;
    std::function<TaskWindow*()> gNew_Jury;
    std::function<TimeKeeperWindow*()> gNew_TimeKeeper;
    std::function<TaskWindow*(int16_t iTask)> gNew_Board;
};
inline RoleWindowHooks gRole_Window_Hooks;

// Tests stand windows of their own in for a kind's: a maker that is set makes the window,
// before the program's.
struct RoleWindowMakers {
    std::function<TaskWindow*()> gMarshal;
    std::function<TaskWindow*()> gJury;
    std::function<TaskWindow*(int16_t iTask)> gBoard;
};
inline RoleWindowMakers gRole_Window_Makers;

// The banners a stand-in shows, as lines of text under its notice.
class PlaceholderBanners {
public:
    // Shows or hides banner iMsgNumber (1 to 7, 11 to 25; others change nothing); a non-empty
    // sMessage replaces the table's text.
    void gUpdate(QLabel* lblBanners, int16_t iMsgNumber, const std::string& sMessage, bool bHide);

private:
    std::map<int16_t, std::string> mShown;
};

// Stands in for a role window that is not part of the program yet.
class frmRole_Placeholder : public TaskWindow {
    Q_OBJECT
public:
    frmRole_Placeholder();

    QLabel* lblNotice = nullptr;
    QLabel* lblBanners = nullptr;

    void gInitialize() override;
    void gActivate() override;
    // Ends the window's own task: the role's stop, or the stop of the board's slot (once).
    void gDeactivate() override;
    void gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) override {
        mBanners.gUpdate(lblBanners, iMsgNumber, sMessage, bHide);
    }
    void gBlink(bool) override {}
    void gScroll(bool&, bool&) override {}
    void gExecute_Menu_Selection(const std::string&) override {}
    void gHide_My_Menu_Button() override {}
    void gUpdate_Referee_Decision_Lights() override {}
    void gWrite_Color_File() override {}
    // Normal window state, 3/5 of the screen's width and height.
    void gReduce_Window_Size() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PlaceholderBanners mBanners;
};

} // namespace ty
