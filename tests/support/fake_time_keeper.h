#pragma once
// A Time Keeper window for tests, in place of the master's own or a Time Keeper station's: it
// logs its operations as "name:operation(args)", each clock setting as
// "gSet_Countdown_Clock(m,s,setm,sets)", into the test's log or, given none, its own; it keeps the
// settings apart as well, and carries the two clock controls the time displays write,
// lblClockDisplay and txtNewTime. As the real window does, its gInitialize, gActivate and
// gDeactivate stop the pending clock setting. No Q_OBJECT: the support library is not run
// through moc, and the tests need no meta-object of its own.

#include <QLabel>
#include <QLineEdit>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "shell/time_keeper_window.h"

namespace ty::test {

class FakeTimeKeeper : public TimeKeeperWindow {
public:
    explicit FakeTimeKeeper(std::string sName = "tmk") : FakeTimeKeeper(std::move(sName), own_log) {}
    FakeTimeKeeper(std::string sName, std::vector<std::string>& log) : msName(std::move(sName)), mLog(log) {
        lblClockDisplay = new QLabel(this);
        lblClockDisplay->setObjectName("lblClockDisplay");
        txtNewTime = new QLineEdit(this);
        txtNewTime->setObjectName("txtNewTime");
    }

    QLabel* lblClockDisplay;
    QLineEdit* txtNewTime;
    // The log kept when the test gives none.
    std::vector<std::string> own_log;
    // The clock settings made, in order, as "m:s set setm:sets".
    std::vector<std::string> settings;
    // The clock state and who kept time when the window was initialised.
    int16_t iClock_State_at_Initialize = -99;
    int16_t iControl_at_Initialize = -99;

    void gSet_Countdown_Clock(int16_t iMinutes, int16_t iSeconds, int16_t iSet_Minute,
                              int16_t iSet_Second) override {
        settings.push_back(std::to_string(iMinutes) + ":" + std::to_string(iSeconds) + " set " +
                           std::to_string(iSet_Minute) + ":" + std::to_string(iSet_Second));
        add("gSet_Countdown_Clock(" + std::to_string(iMinutes) + "," + std::to_string(iSeconds) + "," +
            std::to_string(iSet_Minute) + "," + std::to_string(iSet_Second) + ")");
    }
    void gInitialize() override {
        iClock_State_at_Initialize = giClock_State;
        iControl_at_Initialize = giTimeKeeper_Control;
        tmrClock_Set_Delay->stop();
        add("gInitialize");
    }
    void gActivate() override {
        tmrClock_Set_Delay->stop();
        add("gActivate");
    }
    void gDeactivate() override {
        tmrClock_Set_Delay->stop();
        add("gDeactivate");
    }
    void gMsg_Update_Display(int16_t i, const std::string& s, bool b) override {
        add("gMsg_Update_Display(" + std::to_string(i) + "," + s + "," + (b ? "True" : "False") + ")");
    }
    void gBlink(bool) override {}
    void gScroll(bool&, bool&) override {}
    void gExecute_Menu_Selection(const std::string&) override {}
    void gHide_My_Menu_Button() override {}
    void gUpdate_Referee_Decision_Lights() override {}
    void gWrite_Color_File() override { add("gWrite_Color_File"); }

private:
    void add(const std::string& s) { mLog.push_back(msName + ":" + s); }
    std::string msName;
    std::vector<std::string>& mLog;
};

} // namespace ty::test
