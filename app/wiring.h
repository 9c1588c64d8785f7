#pragma once
// Each subsystem's part of the program: what it gives the hook tables of the others. The
// composition root (program_wiring.h) calls them all; a test calls the ones its windows need.

#include <string>

#include "engine/engine_services.h"

namespace ty {

// The engine's error box on this station: the critical message box, with the engine's 8-bit
// texts shown as Latin-1; those of files not saved and of the data folder reached again, which
// quote only paths and file names, in the file system's encoding. That files are not saved comes
// unasked, and blocks no window (gShow_Notice). A box that names one of the competition's messages
// keeps its place among the waiting boxes even when an item from outside raised it.
void gShow_Station_Error_Box(const std::string& sTitle, const std::string& sText, CompetitionMessage message);
// Withdraws the engine's boxes of that title whose text begins so (the engine's gWithdraw_Error_Box).
void gWithdraw_Station_Error_Box(const std::string& sTitle, const std::string& sText_Start);
// The engine's plain notice to the operator on this station, as the error box is shown; the ones
// that files are saved after all and that the data folder was reached again have titles of their own,
// block no window and go by themselves (gShow_Good_News).
void gShow_Station_Message(const std::string& sText, CompetitionMessage message);
// Withdraws that notice (the engine's gWithdraw_Message).
void gWithdraw_Station_Message(CompetitionMessage message);
// The engine's station services: the message box, the wall clock, the beep, the station's
// globals, the board-hold and clock timers, the task slots and the time and challenge banners.
void gWire_Engine_Services();
// Gives the engine the master's senders and the shell the master's network steps: start and
// stop, the network check, the one-second duties, the station's identification and platform;
// the Director link with them.
void gWire_Network_Master();
// The Director link's items and the stored sessions' status to the Director.
void gWire_Director_Link();
// Gives the engine the client station's senders and the master's decision relay, the shell
// the connect window, the station's port, the client's steps and one-second duties and the
// referee signals, and the windows their network status window.
void gWire_Client_Network();
// Gives the engine and the shell the master window's buttons, the display push and the
// notification window.
void gWire_Master_Console();
// Gives the engine and the shell the display push into the task windows.
void gWire_Display_Push();
// Gives the role starts the program's window of each kind.
void gWire_Role_Windows();
// Hands the board starts and stops to the shell's task-window routines.
void gWire_Board_Roles();
// Hands the Time Keeper and Marshal windows their role stops, and the master's menu its Time
// Keeper start and stop.
void gWire_Officials_Roles();
// Gives the role starts the restore offer and the master window the colour dialog.
void gWire_Shell_Windows();
// Fills the shell's, the master window's and the engine's calls to the athlete card.
void gWire_Athlete_Card();
// Gives the engine and the shared tick the Time Keeper window's clock operations.
void gWire_Time_Keeper();
// The Jury window's one-second duty, the client network's calls into it and its requests.
void gWire_Jury();
// The Marshal window's one-second duty, its relinquish button and its network window.
void gWire_Marshal();
// Gives the network, the master's menu and button, the officials' consoles and the athlete
// card the officials editor, the duty roster and the awards window.
void gWire_Admin();
// How the rest of the station reaches the devices: the device table's load and unload at a
// role's start and stop, "View USB Devices" on every menu, the sends to the boards in
// service, the master's grant of the referee junction box, and the Online Referee System link.
void gWire_Devices();

} // namespace ty
