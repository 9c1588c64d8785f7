/*
 * Frames one item and sends it, returning false for a null socket or one that is neither connected
 * nor open.
 */
#include "network/item_send.h"

#include "network/message_frame.h"
#include "platform/socket_control.h"

namespace ty {

bool gbSend_Item(SocketControl* socket, const std::string& sData) {
    if (!socket)
        return false;
    const int16_t iState = socket->State();
    if (iState != sckConnected && iState != sckOpen)
        return false;
    socket->SendData(gsFrame_Item(sData));
    return true;
}

} // namespace ty
