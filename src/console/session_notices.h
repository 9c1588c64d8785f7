#pragma once
// The master's notices of a session that an act of the operator's left as it was (not opened, not
// closed), in the program's own words: why, how the data folder's disk or share stands, and what
// comes of it. Each says what held when it came: once that session is opened or closed after all,
// a close of it tried again, the master's role ending or the results not saved given up, it is no
// longer true and goes.

#include <cstdint>
#include <string>

namespace ty {

// How the disk or share holding the data folder stands now, as a verb's phrase: "answers slowly",
// "has not answered for 7 seconds", "is no longer mounted".
std::string gsData_Folder_Stands();

// Open Session was given up: the session was not opened.
void gTell_Session_Not_Opened(int16_t iSession, const std::string& sPlatform);
// The session was opened after all: the notice that it was not is no longer true.
void gWithdraw_Not_Opened(int16_t iSession, const std::string& sPlatform);

// Close Session left the session open; sWhy, a sentence, says why. The notice says that it stays
// open and that its files are saved by themselves as soon as the folder answers.
void gTell_Session_Not_Closed(int16_t iSession, const std::string& sPlatform, const std::string& sWhy);
// The notices that the session was not closed; with iSession 0, those of every session.
void gWithdraw_Not_Closed(int16_t iSession, const std::string& sPlatform);

} // namespace ty
