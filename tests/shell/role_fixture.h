/*
 * Drives a client station through its start with mouse clicks and direct timer calls, so no test
 * has to wait. SetUp fills the shell's hooks with lambdas that append to steps; some also note the
 * station's state at that moment, which lets a test check the order of the calls and their
 * circumstances. to_selection runs the entry, the splash click and the selection's activation,
 * start adds the click on OK, and back_at_selection repeats the activation after a role has
 * stopped.
 */
#pragma once
// A client station under test: from the program's entry to the station selection window, a
// role chosen there, the discovery window standing in as "a master is chosen at once", and
// every step the role starts and stops hand to other subsystems logged by name.

#include <QTest>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "console/frm_tally_master_menu.h"
#include "engine/engine_state.h"
#include "shell/board_roles.h"
#include "shell/frm_admin.h"
#include "shell/frm_splash.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/officials_roles.h"
#include "shell/program_entry.h"
#include "shell/role_windows.h"
#include "shell/shell_fixture.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"
#include "shell/time_keeper_hooks.h"

namespace ty::test {

class RoleTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        fake.calls.clear();
        gbTLY_Connected = false;
        // Has to follow ShellTest::SetUp, which replaces gShell_Hooks with an empty set and would
        // wipe these.
        log_steps();
    }
    void TearDown() override {
        giMy_Task = -1;
        gbTLY_Connected = false;
        gbMAR_Connected = gbJUR_Connected = false;
        // These tables are globals and would otherwise carry this test's wiring into the next one.
        gRole_Window_Makers = RoleWindowMakers{};
        gTMK_Hooks = TimeKeeperHooks{};
        gTLY_Menu_Hooks = TallyMasterMenuHooks{};
        gfrmMarshal = nullptr;
        gfrmJury = nullptr;
        ShellTest::TearDown();
        // Cleared after the base's TearDown, which is where the windows are unloaded and
        // destroyed.
        gfrmTimeKeeper_Instance = nullptr;
    }
    void log_steps() {
        // Makes a hook that logs a fixed name. The lambda keeps the bare pointer, so pass string
        // literals.
        auto step = [this](const char* s) { return [this, s] { steps.push_back(s); }; };
        ShellHooks& h = gShell_Hooks;
        h.gActivate_TLY_Address = [this](bool) {
            steps.push_back("gActivate_TLY_Address");
            // Runs inside the hook, so the steps of the client's start follow this one in the log.
            gStart_Client();
        };
        h.gSet_Card_Type = [this](int16_t i) {
            steps.push_back("gSet_Card_Type(" + std::to_string(i) + ")");
        };
        h.gLoad_Notification_Window = step("gLoad_Notification_Window");
        h.gCLIENT_Begin_Network_Operation = [this] {
            steps.push_back("gCLIENT_Begin_Network_Operation");
            shown_at_network = gTask_Windows[0] && gTask_Windows[0]->isVisible();
            title_at_network = gTask_Windows[0] ? gTask_Windows[0]->windowTitle().toStdString() : "";
        };
        h.gLoad_USB_Device_Window = step("gLoad_USB_Device_Window");
        h.gActivate_Restore_Offer = [this] {
            steps.push_back("gActivate_Restore_Offer");
            tick_at_offer = gfrmTimers().tmrClient->isActive();
            if (offer)
                offer();
        };
        h.gCLIENT_Transmit_ID = [this] { steps.push_back("gCLIENT_Transmit_ID(" + task_codes() + ")"); };
        h.gTLY_Transmit_ID = [this](int16_t i) {
            steps.push_back("gTLY_Transmit_ID(" + std::to_string(i) + "," + task_codes() + ")");
        };
        h.gUnload_USB_Device_Window = step("gUnload_USB_Device_Window");
        h.gCLIENT_Deactivate_Network = [this] {
            steps.push_back("gCLIENT_Deactivate_Network");
            // Read at this very moment, so a test can tell what the settings file held when the
            // network went down.
            file_at_network_down = gsRead_File(gsAdmin_File);
        };
        h.gClose_Card_Window = step("gClose_Card_Window");
        h.gUnload_Notification_Window = step("gUnload_Notification_Window");
        h.gShow_lblMyTMK = [this](bool b) {
            steps.push_back(std::string("gShow_lblMyTMK(") + (b ? "1" : "0") + ")");
        };
        gWire_Board_Roles();
        gWire_Officials_Roles();
    }
    static std::string task_codes() {
        return gsTask_Codes[0] + "/" + gsTask_Codes[1] + "/" + gsTask_Codes[2];
    }
    // From the program's entry to the selection window, role iTask chosen, ready for OK.
    frmAdmin& to_selection(int iTask) {
        Main();
        QTest::mouseClick(gfrmSplash().cmdGO, Qt::LeftButton);
        gProcess_Deletes();
        frmAdmin& a = gfrmAdmin();
        // Called by hand instead of waiting for the timer to fire.
        a.tmrActivation_Timer();
        a.optTask[static_cast<size_t>(iTask)]->click();
        return a;
    }
    frmAdmin& start(int iTask) {
        frmAdmin& a = to_selection(iTask);
        QTest::mouseClick(a.cmdOK, Qt::LeftButton);
        return a;
    }
    // The selection window comes up again: windows unloaded, the reset 50 ms later.
    void back_at_selection(frmAdmin& a) {
        gProcess_Deletes();
        a.tmrActivation_Timer();
    }
    // The banners a stand-in lists, or the major banners a real board shows.
    static QString banners(TaskWindow* w) {
        if (auto* l = w->findChild<QLabel*>("lblBanners"))
            return l->text();
        if (!w->findChild<QLabel*>("lblMsgMajor"))
            return QString("(none)");
        QStringList shown;
        for (QLabel* l : w->findChildren<QLabel*>("lblMsgMajor"))
            if (l->isVisibleTo(w))
                shown << l->text();
        return shown.join('\n');
    }

    std::vector<std::string> steps;
    std::function<void()> offer;
    // Starts as true, so a test that finds false knows the hook has run; tick_at_offer works the
    // same way.
    bool shown_at_network = true;
    std::string title_at_network;
    bool tick_at_offer = true;
    std::string file_at_network_down;
};

} // namespace ty::test
