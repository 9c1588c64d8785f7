#pragma once
// The send that both sides of a connection share.

#include <string>

namespace ty {

class SocketControl;

// Writes sData + "[EOD]" on a socket that is connected or open and returns true; in any other
// state nothing is written and the result is false. A refusal of the socket raises SocketError.
bool gbSend_Item(SocketControl* socket, const std::string& sData);

} // namespace ty
