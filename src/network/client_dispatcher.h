#pragma once
// A client station's reader of the master's messages: every item cut from the connection
// comes here once, in arrival order, and keeps the station's copy of the session, the clock,
// the decisions, the signals, the officials and the duty roster in step with the master.

#include <cstddef>
#include <span>
#include <string>

#include "network/dispatch_table.h"

namespace ty {

// The most athlete rows a session sent by the master may fill (both groups of a session and
// room to spare); further "[AIN]" items are dropped rather than grow the copy without end.
inline constexpr std::size_t kMax_Combined_Rows = 200;

// A handler of the client's table: the item's tag and its payload, consumed field by field.
using ClientItemHandler = void (*)(const std::string& sTag, std::string& sData);

// What a client station understands from the master, tag by tag: the table at the top of
// client_dispatcher.cpp.
std::span<const DispatchRow<ClientItemHandler>> gClient_Item_Table();

// One item: its five-character tag (empty when the item had none) and its payload, which is
// consumed field by field. An error of the item's own steps ends that item with one error box.
void mProcess_Item_from_TLY(const std::string& sTag, std::string& sData);

// Officials and duties sent while a session is open.
void mProcess_Technical_Official(std::string sOfficial);
void mProcess_Duty_Roster(std::string sDuty);

// The two refusals of the master: the role is held by the named computer ("[DUP]"), or the
// master runs another version of the program ("[VER]").
void mDuplicate(const std::string& sHolder);
void mWrong_Version(const std::string& sVersion);

} // namespace ty
