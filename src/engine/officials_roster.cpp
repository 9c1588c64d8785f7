/*
 * Officials and duties arrive here as colon-joined text, are kept in shared engine-wide arrays,
 * and on the master go out again as text to the Director. The arrays follow one convention: a list
 * may hold a single blank element 0 that stands for "empty", so the adding and removing helpers
 * treat that element specially. A change for the Director is queued first and leaves in a later
 * processing call, one entry a call, while the network is valid and the Director connected. New
 * identifiers are drawn from the clock but checked against the arrays, so they must be made while
 * those are loaded.
 */
#include "engine/officials_roster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <exception>

#include "engine/colon_fields.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"

namespace ty {

namespace {

void mReport(const char* sProcedure, const std::exception& e) {
    gReport_Error(std::string("Ardex_Functions: ") + sProcedure, 5, e.what());
}

// Nearest 32-bit integer of a field's number, halves to the even one.
bool mbCLng(const std::string& sField, int32_t& lResult) {
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    double d = std::nearbyint(gdblVal(sField));
    // The range is tested on the double, before the cast, because casting a value beyond int32_t
    // is undefined. On failure lResult keeps what it held.
    if (d < INT32_MIN || d > INT32_MAX)
        return false;
    lResult = static_cast<int32_t>(d);
    return true;
}

// Days from 1 January 1970 of a proleptic Gregorian date.
long long mDays_From_Civil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so that a leap day falls at the very end; January and February
    // belong to the year before. For 1 January 2017, y becomes 2016, era 5, yoe 16, doy 306 and
    // doe 6150, which gives 730485 + 6150 - 719468 = 17167.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 to round down instead.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

std::tm mNow() {
    if (gServices.gNow)
        return gServices.gNow();
    std::time_t t = std::time(nullptr);
    std::tm now{};
    localtime_r(&t, &now);
    return now;
}

// Fills a blank element 0 before growing the list, so no blank entry stays in front of real ones.
// bElement0_Used decides what blank means for the type.
template <class T, class Used> void mAppend(std::vector<T>& list, const T& item, Used bElement0_Used) {
    if (list.empty())
        list.resize(1);
    if (list.size() == 1 && !bElement0_Used(list[0]))
        list[0] = item;
    else
        list.push_back(item);
}

// Removes the oldest entry; the last one leaves one blank entry behind.
template <class T> bool mbRemove_Oldest(std::vector<T>& queue) {
    // True tells the caller that nothing is left waiting, which is its cue to clear the pending
    // flag.
    if (queue.size() <= 1) {
        queue.assign(1, T{});
        return true;
    }
    queue.erase(queue.begin());
    return false;
}

// Without a send service this is false, which counts as not sent, so the entry stays queued.
bool mbSend_to_DIR(const std::string& sData) {
    return gServices.gbTLY_Send_to_DIR && gServices.gbTLY_Send_to_DIR(sData);
}

} // namespace

// The order of the fields must match the reads in gExtract_Official_from_String; change both
// together.
std::string gsOfficial_to_String(const TechnicalOfficialRecord& o) {
    // A ':' or line break inside a text would shift every later field, in a file and a message alike.
    auto t = [](const std::string& s) { return gsField_Text(s); };
    return std::to_string(o.lUnique_ID) + ":" + t(o.sMember_Number) + ":" + t(o.sIntl_ID) + ":" +
           t(o.sReferee_ID) + ":" + t(o.sSex) + ":" + t(o.sFamily_Name) + ":" + t(o.sGiven_Name) + ":" +
           t(o.sNation) + ":" + t(o.sRank);
}

std::string gsDuty_to_String(const DutyRecord& d) {
    auto t = [](const std::string& s) { return gsField_Text(s); };
    return std::to_string(d.lOfficial_ID) + ":" + std::to_string(d.iSession) + ":" + t(d.sPlatform) + ":" +
           t(d.sTitle) + ":" + std::to_string(d.iExtra) + ":" + std::to_string(d.iIntro_Order) + ":" +
           t(d.sDuty_Code);
}

// The text is a clause, such as "its identifier is beyond its range", and replaces what *psWhy
// held. A successful read leaves *psWhy alone, so a caller who tests it must clear it first.
static void mOverflow(const char* sProcedure, std::string* psWhy, const char* sField) {
    if (psWhy)
        *psWhy = std::string("its ") + sField + " is beyond its range";
    else
        gReport_Error(std::string("Ardex_Functions: ") + sProcedure, 6, "Overflow");
}

void gExtract_Official_from_String(std::string& sText, TechnicalOfficialRecord& o, std::string* psWhy) {
    if (!mbCLng(gsParseColon(sText), o.lUnique_ID)) {
        mOverflow("gExtract_Official_from_String", psWhy, "identifier");
        return;
    }
    o.sMember_Number = gsParseColon(sText);
    o.sIntl_ID = gsParseColon(sText);
    o.sReferee_ID = gsParseColon(sText);
    o.sSex = gsParseColon(sText);
    o.sFamily_Name = gsParseColon(sText);
    o.sGiven_Name = gsParseColon(sText);
    o.sNation = gsParseColon(sText);
    o.sRank = gsParseColon(sText);
}

void gExtract_Duty_from_String(std::string& sText, DutyRecord& d, std::string* psWhy) {
    auto cint = [](const std::string& s, int16_t& i) { return gbCInt16(gdblVal(s), i); };
    // The fields are taken strictly left to right: when the official's number fails, the session
    // is not even read.
    if (!mbCLng(gsParseColon(sText), d.lOfficial_ID) || !cint(gsParseColon(sText), d.iSession)) {
        mOverflow("gExtract_Duty_from_String", psWhy, "official or session number");
        return;
    }
    d.sPlatform = gsParseColon(sText);
    d.sTitle = gsParseColon(sText);
    // A failure here leaves d partly filled, with the official, session, platform and title
    // already replaced.
    if (!cint(gsParseColon(sText), d.iExtra) || !cint(gsParseColon(sText), d.iIntro_Order)) {
        mOverflow("gExtract_Duty_from_String", psWhy, "introduction order");
        return;
    }
    d.sDuty_Code = gsParseColon(sText);
}

void gErase_Official(TechnicalOfficialRecord& official) {
    official = TechnicalOfficialRecord{};
}

void gErase_Duty(DutyRecord& duty) {
    duty = DutyRecord{};
}

int32_t glUnique_TO_ID() {
    std::tm now = mNow();
    // One minute past midnight on 2 January 2017 gives 86400 + 60 = 86460.
    long long llSeconds = (mDays_From_Civil(now.tm_year + 1900LL, static_cast<unsigned>(now.tm_mon + 1),
                                            static_cast<unsigned>(now.tm_mday)) -
                           mDays_From_Civil(2017, 1, 1)) *
                              86400LL +
                          now.tm_hour * 3600LL + now.tm_min * 60LL + now.tm_sec;
    // Starting from the last one issued covers an official not yet stored in any array, and a
    // clock that was set back.
    long long llLargest = glLast_Issued_TO_ID;
    for (const TechnicalOfficialRecord& o : gTechnical_Officials)
        llLargest = std::max<long long>(llLargest, o.lUnique_ID);
    for (const TechnicalOfficialRecord& o : gOfficials_Update_Pending)
        llLargest = std::max<long long>(llLargest, o.lUnique_ID);
    // A duty may name an official absent from the list; reusing that number would attach the duty
    // to a different person.
    for (const DutyRecord& d : gDuty_Roster)
        llLargest = std::max<long long>(llLargest, d.lOfficial_ID);
    // Worked out in 64 bits, so adding one to the largest 32-bit identifier cannot wrap before the
    // range check.
    long long llID = std::max(llSeconds, llLargest + 1);
    if (llID > INT32_MAX || llID < 1) {
        gReport_Error("Ardex_Functions: glUnique_TO_ID", 6, "Overflow");
        // 0 is the number giOfficial_Index_for_UniqueID takes as nobody; the last issued
        // identifier stays unchanged.
        return 0;
    }
    glLast_Issued_TO_ID = static_cast<int32_t>(llID);
    return glLast_Issued_TO_ID;
}

int16_t giOfficial_Index_for_UniqueID(const DutyRecord& duty) {
    if (duty.lOfficial_ID == 0)
        return -1;
    // The index must fit the int16_t returned, so entries beyond 32767 are not found.
    for (std::size_t i = 0; i < gTechnical_Officials.size() && i <= INT16_MAX; ++i)
        if (gTechnical_Officials[i].lUnique_ID == duty.lOfficial_ID)
            return static_cast<int16_t>(i);
    return -1;
}

// Sorting moves the entries, so an index obtained earlier from giOfficial_Index_for_UniqueID must
// be looked up again.
void gSort_Technical_Officials_by_Name() {
    // A stable sort on "sorts before" gives exactly the order of an exchange sort.
    std::stable_sort(gTechnical_Officials.begin(), gTechnical_Officials.end(),
                     [](const TechnicalOfficialRecord& a, const TechnicalOfficialRecord& b) {
                         return a.sFamily_Name < b.sFamily_Name ||
                                (a.sFamily_Name == b.sFamily_Name && a.sGiven_Name < b.sGiven_Name);
                     });
}

// Duties with the same introduction order keep their present sequence.
void gSort_Duty_Roster_by_Introduction() {
    std::stable_sort(gDuty_Roster.begin(), gDuty_Roster.end(), [](const DutyRecord& a, const DutyRecord& b) {
        return a.iIntro_Order < b.iIntro_Order;
    });
}

void gUpdate_Technical_Officials(const TechnicalOfficialRecord& official) {
    try {
        for (TechnicalOfficialRecord& o : gTechnical_Officials)
            if (o.lUnique_ID == official.lUnique_ID) {
                o = official;
                return;
            }
        mAppend(gTechnical_Officials, official,
                [](const TechnicalOfficialRecord& o) { return o.lUnique_ID >= 1; });
    } catch (const std::exception& e) {
        mReport("gUpdate_Technical_Officials", e);
    }
}

void gUpdate_Duty_Roster(const DutyRecord& duty) {
    try {
        // The title is the key, so giving a title to another official replaces the former holder
        // in place.
        for (DutyRecord& d : gDuty_Roster)
            if (d.sTitle == duty.sTitle) {
                d = duty;
                return;
            }
        mAppend(gDuty_Roster, duty, [](const DutyRecord& d) { return !d.sTitle.empty(); });
    } catch (const std::exception& e) {
        mReport("gUpdate_Duty_Roster", e);
    }
}

// Unlike gUpdate_Duty_Roster, this does not look for the title, so a roster can hold it twice.
void gAdd_Duty_to_Duty_Roster(const DutyRecord& duty, std::vector<DutyRecord>& roster) {
    try {
        mAppend(roster, duty, [](const DutyRecord& d) { return !d.sTitle.empty(); });
    } catch (const std::exception& e) {
        mReport("gAdd_Duty_to_Duty_Roster", e);
    }
}

void gAdd_Official_to_Update_Pending_Array(const TechnicalOfficialRecord& official) {
    try {
        mAppend(gOfficials_Update_Pending, official,
                [](const TechnicalOfficialRecord& o) { return o.lUnique_ID >= 1; });
        // Set only after the append, so an exception there leaves the flag as it was. Two changes
        // to one official are queued separately and go out in the order made.
        gbOfficials_Update_Pending = true;
    } catch (const std::exception& e) {
        mReport("gAdd_Official_to_Update_Pending_Array", e);
    }
}

void gAdd_Duty_to_Update_Pending_Array(const DutyRecord& duty) {
    try {
        mAppend(gDuty_Update_Pending, duty, [](const DutyRecord& d) { return !d.sTitle.empty(); });
        gbDuty_Update_Pending = true;
    } catch (const std::exception& e) {
        mReport("gAdd_Duty_to_Update_Pending_Array", e);
    }
}

void gProcess_Pending_Officials_Updates() {
    if (!gbNetwork_Valid || !gbDIR_Connected)
        return;
    if (gOfficials_Update_Pending.empty())
        gOfficials_Update_Pending.resize(1);
    const TechnicalOfficialRecord& oldest = gOfficials_Update_Pending[0];
    // The test on the name comes first, so a blank entry skips the send and falls through to
    // removal.
    if (!oldest.sFamily_Name.empty() && !mbSend_to_DIR("[TOU]" + gsOfficial_to_String(oldest)))
        return; // not sent: it stays first in the queue for the next second
    // With two entries waiting, the first call removes one and leaves the flag set; the second
    // leaves the blank and clears it.
    if (mbRemove_Oldest(gOfficials_Update_Pending))
        gbOfficials_Update_Pending = false;
}

void gProcess_Pending_Duty_Roster_Updates() {
    if (!gbNetwork_Valid || !gbDIR_Connected)
        return;
    if (gDuty_Update_Pending.empty())
        gDuty_Update_Pending.resize(1);
    const DutyRecord& oldest = gDuty_Update_Pending[0];
    // A failed send returns before the removal, so later duties cannot overtake this one.
    if (!oldest.sTitle.empty() && !mbSend_to_DIR("[DUU]" + gsDuty_to_String(oldest)))
        return;
    if (mbRemove_Oldest(gDuty_Update_Pending))
        gbDuty_Update_Pending = false;
}

} // namespace ty
