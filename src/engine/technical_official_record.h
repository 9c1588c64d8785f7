#pragma once

#include <cstdint>
#include <string>

namespace ty {

// One technical official; a default record is the blank one (identifier 0, texts empty).
struct TechnicalOfficialRecord {
    int32_t lUnique_ID = 0;
    std::string sMember_Number;
    std::string sIntl_ID;
    std::string sReferee_ID;
    std::string sSex;
    std::string sFamily_Name;
    std::string sGiven_Name;
    std::string sNation;
    std::string sRank;

    friend bool operator==(const TechnicalOfficialRecord&, const TechnicalOfficialRecord&) = default;
};

} // namespace ty
