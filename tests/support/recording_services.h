#pragma once
// A recording stand-in for the station: every outward call of the engine is logged as
// "name(arg,arg,...)" in the order made, so tests can assert what the engine sent,
// pushed and showed, and in which order.

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "engine/engine_services.h"

namespace ty::test {

class RecordingServices {
public:
    RecordingServices();  // installs itself into gServices
    ~RecordingServices(); // leaves gServices empty
    // Puts every recorder into gServices again, over what a wiring put there since.
    void gInstall();

    std::vector<std::string> calls;
    std::vector<std::string> errors; // "title|text" of every error box
    // The competition's message each error box and each notice (gTLY_Show_Message) named, in the
    // order raised.
    std::vector<CompetitionMessage> error_messages, notice_messages;
    std::tm now{}; // what gNow returns; 2026-12-14 10:00:00 by default
    // What giTask_in_Slot answers for slots 0 to 2.
    std::array<int16_t, 3> task_in_slot{-1, -1, -1};
    // What gbTLY_Send_to_DIR answers: whether the send to the Director went out.
    bool dir_send_succeeds = true;
    // What giHost_Table_Count answers.
    int16_t host_table_count = 0;

    void clear() { calls.clear(), errors.clear(), error_messages.clear(), notice_messages.clear(); }
    // The calls whose name is one of the given names, in order.
    std::vector<std::string> only(std::initializer_list<std::string> names) const;
    bool called(const std::string& name) const;
};

} // namespace ty::test
