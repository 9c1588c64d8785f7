/*
 * Stands in for a real task window in tests. Its overrides push a line, prefixed with the window's
 * name, onto a log that the test owns, so several windows given the same log show the order of
 * calls between them. gScroll also answers its caller, through two flags the test sets beforehand.
 */
#pragma once
// A task window that logs every operation called on it, as "name:operation(args)".

#include <string>
#include <vector>

#include "shell/task_window.h"

namespace ty::test {

class RecordingWindow : public TaskWindow {
    Q_OBJECT
public:
    RecordingWindow(std::string sName, std::vector<std::string>& log) : msName(std::move(sName)), mLog(log) {}

    bool bSet_Movement = false; // what gScroll reports
    bool bSet_Blink = false;

    void gInitialize() override { add("gInitialize"); }
    void gActivate() override { add("gActivate"); }
    void gDeactivate() override { add("gDeactivate"); }
    void gMsg_Update_Display(int16_t i, const std::string& s, bool b) override {
        add("gMsg_Update_Display(" + std::to_string(i) + "," + s + "," + (b ? "True" : "False") + ")");
    }
    void gBlink(bool b) override { add(std::string("gBlink(") + (b ? "True" : "False") + ")"); }
    void gScroll(bool& bMovement, bool& bBlink) override {
        add("gScroll");
        // Written only when the flag is set: a false flag leaves the caller's value as it came in
        // and does not clear it.
        if (bSet_Movement)
            bMovement = true;
        if (bSet_Blink)
            bBlink = true;
    }
    void gExecute_Menu_Selection(const std::string& s) override { add("gExecute_Menu_Selection(" + s + ")"); }
    void gHide_My_Menu_Button() override { add("gHide_My_Menu_Button"); }
    void gUpdate_Referee_Decision_Lights() override { add("gUpdate_Referee_Decision_Lights"); }
    void gWrite_Color_File() override { add("gWrite_Color_File"); }
    void gClear_Board() override { add("gClear_Board"); }
    void gClose_Slave_Session() override { add("gClose_Slave_Session"); }

private:
    void add(const std::string& s) { mLog.push_back(msName + ":" + s); }
    std::string msName;
    // A reference to the test's own vector, which must outlive the window.
    std::vector<std::string>& mLog;
};

} // namespace ty::test
