#pragma once

#include <cstdint>
#include <string>

namespace ty {

// One duty of a session's duty roster; a default record is the blank one.
struct DutyRecord {
    int32_t lOfficial_ID = 0; // lUnique_ID of the official on duty; 0 nobody
    int16_t iSession = 0;
    std::string sPlatform;
    std::string sTitle; // the key of a duty within a roster
    int16_t iExtra = 0;
    int16_t iIntro_Order = 0; // the roster's sort key
    std::string sDuty_Code;

    friend bool operator==(const DutyRecord&, const DutyRecord&) = default;
};

} // namespace ty
