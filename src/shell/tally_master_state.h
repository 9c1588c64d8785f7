#pragma once
// Program-wide values the master console owns, and the steps of its routines that other
// windows of the station carry out (the athlete card, the notification list, the menu's
// commands, the awards and introduction windows, the serial referee link). A window that
// arrives fills its member; an empty member is skipped where the master window calls it.

#include <cstdint>
#include <functional>
#include <string>

namespace ty {

class TaskWindow;

// The master keeps time on its own Time Keeper panel, or shows that panel as a window apart.
inline bool gbTMK_Panel_Shown = false;
inline bool gbTMK_Window_Detached = false;
// Notifications are shown at all, and docked in the master window rather than detached.
inline bool gbNotification_Shown = false;
inline bool gbNotification_Attached = true;
// A time keeper console is in service on this station (the device layer writes it).
inline bool gbTKconsole_In_Service = false;

struct TallyMasterHooks {
    // The athlete card: opening it for a left click on a grid row, closing a visible card,
    // closing it whatever it shows, and showing a visible card's athlete again after a refill.
    std::function<void(int16_t iGrid_Row)> mActivate_Card_Form;
    std::function<void()> gDeactivate_Visible_Card;
    std::function<void()> gDeactivate_Card;
    std::function<void()> gRefresh_Visible_Card;

    // The notification list.
    std::function<void()> gInitialize_Notification;
    std::function<void()> gAcknowledge_Notification;
    std::function<void()> gClear_Notifications;
    std::function<void()> gNotification_to_Front;

    // The colour dialog: opened with this window as its owner, and hidden when the operator
    // goes on with the grid or the menu.
    std::function<void(TaskWindow* owner)> gActivate_Color_Dialog;
    std::function<void()> gHide_Color_Dialog;

    // The third button's awards window (modal).
    std::function<void()> gShow_Awards;
    // The serial referee link saved in the settings.
    std::function<void()> gActivate_Serial;
    // The station's own address for the master's address banner.
    std::function<std::string()> gsMy_Host_IP;
};

inline TallyMasterHooks gTLY_Hooks;

} // namespace ty
