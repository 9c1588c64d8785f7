/*
 * Collects the items that came too late for their session and reports them to the operator in one
 * notice. gHeld_Item_For records session and station when an item is held; at its turn,
 * gbSession_Ended and gbSame_Station compare that record with the present state. gTell_Not_Applied
 * adds a line to a shared list and schedules the notice only when that list was empty, so later
 * items join it.
 */
#include "network/items_not_applied.h"

#include <QString>
#include <utility>
#include <vector>

#include "engine/engine_state.h"
#include "network/master_messages.h"
#include "platform/event_handlers.h"
#include "platform/message_box.h"
#include "shell/network_globals.h"

namespace ty {

namespace {

// The lines of the notice not shown yet.
std::vector<std::string>& mLines() {
    static std::vector<std::string> lines;
    return lines;
}

void mShow_Notice() {
    // The list is emptied before the notice is shown, so an item noted while it is up schedules a
    // notice of its own.
    std::vector<std::string> lines = std::exchange(mLines(), {});
    if (lines.empty())
        return;
    QString sText =
        QStringLiteral("Sent while the session they were for was being closed or opened, these were "
                       "not applied: that session is no longer open.\n");
    for (const std::string& sLine : lines)
        sText += QStringLiteral("\n- ") + QString::fromLatin1(sLine);
    sText += QStringLiteral("\n\nEach station that sent one was sent the session open now.");
    gShow_Notice(QString::fromLatin1(kNot_Applied_Title), sText, MsgBoxOrigin::Own_Message);
}

} // namespace

bool gbSame_Station(const HeldItemFor& held) {
    const int16_t iSlot = held.iSlot;
    // Both bounds are tested before the slot is used as an index. A slot whose first task code is
    // empty does not count, even if address and name still match.
    return iSlot >= 0 && static_cast<std::size_t>(iSlot) < gHost_Table.size() &&
           static_cast<std::size_t>(iSlot) < gsHost_Task_ID.size() && !gsHost_Task_ID[iSlot][0].empty() &&
           gHost_Table[iSlot].sHostIP == held.sHost_IP && gHost_Table[iSlot].sHostName == held.sHost_Name;
}

HeldItemFor gHeld_Item_For(int16_t iSlot) {
    HeldItemFor held{giSession_Number, gsSession_Platform, iSlot, {}, {}};
    if (iSlot >= 0 && static_cast<std::size_t>(iSlot) < gHost_Table.size()) {
        held.sHost_IP = gHost_Table[iSlot].sHostIP;
        held.sHost_Name = gHost_Table[iSlot].sHostName;
    }
    return held;
}

bool gbSession_Ended(const HeldItemFor& held) {
    // A session number of 0 or less means none was open when the item was held, so none can have
    // ended. The same number on another platform is a different session.
    return held.iSession > 0 && (held.iSession != giSession_Number || held.sPlatform != gsSession_Platform);
}

void gTell_Not_Applied(const std::string& sWhat, const HeldItemFor& held, bool bAnswer) {
    if (mLines().empty())
        gAfter_Handlers(nullptr, mShow_Notice);
    mLines().push_back(sWhat + ", for session " + std::to_string(held.iSession) + " " + held.sPlatform);
    // A station that left meanwhile, or whose slot another took, is not the sender any more.
    if (bAnswer && gbNetwork_Valid && gbSame_Station(held))
        mTransmit_Entire_Session(held.iSlot);
}

} // namespace ty
