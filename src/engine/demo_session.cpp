/*
 * Supplies two built-in groups and loads them as a ready session. The tables are turned into
 * athlete data strings, which are built once and kept, and loading parses these strings into
 * records, so the groups go through the regular extraction routine. Group A becomes the open
 * session 99, entered but not yet lifted; group B becomes session 98, with its results. Loading
 * replaces the shared session state, and the preparation step runs only after both groups are in
 * place.
 */
#include "engine/demo_session.h"

#include <array>
#include <exception>

#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "engine/session_files.h"

namespace ty {

namespace {

// Texts are plain pointers to literals and must not contain ':', which would shift every later
// field of the data string.
struct DemoAthlete {
    int iStart;
    int iLot;
    const char* sGiven;
    const char* sFamily;
    int iAge;
    const char* sBody_Weight;
    const char* sNation;
    const char* sTeam;
    int iEntry_Total;
    int iSN_Opener;
    int iCJ_Opener;
    // Finished group only: results, best lifts, total and places (total, snatch, C&J).
    std::array<const char*, 3> sSN_Results{};
    const char* sBest_Snatch = nullptr;
    std::array<const char*, 3> sCJ_Results{};
    const char* sBest_CJ = nullptr;
    // Null marks an athlete without results; mDemo_String looks at this member alone, so a row
    // with a total must fill the other result members too.
    const char* sTotal = nullptr;
    std::array<const char*, 3> sPlaces{};
};

// The rows end at the C&J opener, so the remaining members keep their null defaults.
const DemoAthlete kGroup_A[] = {
    {1, 51, "Brannoc", "VELDHAUSER", 26, "145.93", "GER", "Germany", 446, 198, 246},
    {2, 139, "Tavik", "OSMUNDRE", 27, "155.49", "KOR", "Korea", 397, 195, 220},
    {3, 170, "Ilmar", "KRESTOVAL", 34, "144.97", "LAT", "Latvia", 455, 198, 242},
    {4, 193, "Dorek", "ZABLOTNIC", 31, "131.16", "POL", "Poland", 425, 185, 232},
    {5, 201, "Semyr", "KOLDANEV", 29, "124.13", "RUS", "Russia", 457, 200, 247},
    {6, 221, "Yarel", "DOVBRENKO", 22, "130.25", "UKR", "Ukraine", 414, 193, 217},
    {7, 229, "Oskan", "MIRVELENKO", 28, "144.09", "UKR", "Ukraine", 450, 197, 235},
};

// A leading "-" marks a failed attempt. Best lifts, totals and places are copied as written, not
// calculated, so a changed result needs them changed by hand: in the first row 165 and 221 make
// 386.
const DemoAthlete kGroup_B[] = {
    {1,
     18,
     "Corwen",
     "ASHGARET",
     25,
     "154.15",
     "AUS",
     "Australia",
     378,
     165,
     211,
     {"165", "-170", "-170"},
     "165",
     {"-211", "211", "221"},
     "221",
     "386",
     {"3", "5", "3"}},
    {2,
     27,
     "Lemmet Joralt",
     "QUINSEBY",
     19,
     "122.96",
     "COK",
     "Cook Islands, South Pacific",
     340,
     148,
     188,
     {"148", "-155", "155"},
     "155",
     {"-188", "188", "195"},
     "195",
     "350",
     {"6", "6", "6"}},
    {3,
     42,
     "Taavo",
     "RINNESKAR",
     27,
     "130.04",
     "FIN",
     "Finland",
     375,
     166,
     195,
     {"-166", "166", "171"},
     "171",
     {"195", "-201", "-201"},
     "195",
     "366",
     {"5", "4", "5"}},
    {4,
     87,
     "Edrim",
     "VOSSKELT",
     27,
     "132.16",
     "GER",
     "Germany",
     402,
     180,
     220,
     {"180", "184", "188"},
     "188",
     {"220", "225", "-230"},
     "225",
     "413",
     {"2", "2", "2"}},
    {5,
     104,
     "Pellan",
     "ZARIMEH",
     24,
     "142.89",
     "IRI",
     "Islamic Republic Of Iran",
     426,
     188,
     238,
     {"188", "192", "196"},
     "196",
     {"230", "-238", "-238"},
     "230",
     "426",
     {"1", "1", "1"}},
    {6,
     175,
     "Orlu",
     "KAPARENGO",
     22,
     "148.48",
     "NRU",
     "Nauru",
     379,
     165,
     205,
     {"165", "170", "175"},
     "175",
     {"205", "210", "-215"},
     "210",
     "385",
     {"4", "3", "4"}},
    {7,
     213,
     "Talo",
     "VAIHAMOLU",
     40,
     "135.13",
     "TGA",
     "Tonga, Kingdom",
     320,
     127,
     173,
     {"127", "135", "140"},
     "140",
     {"173", "-185", "-185"},
     "173",
     "313",
     {"7", "7", "7"}},
};

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The athlete data string of one built-in athlete; fields are numbered as in the record.
std::string mDemo_String(const DemoAthlete& a, int iSession, const char* sGroup) {
    // Fields not set stay empty but still take their place, so those after them keep their
    // numbers. The highest one used is 77, the last place.
    std::array<std::string, 77> f;
    // Field numbers start at 1, array indexes at 0.
    auto set = [&f](int iField, std::string s) { f[iField - 1] = std::move(s); };
    // Ages count back from 2008, so 26 gives 1982. The day and month are derived from start
    // number, lot and age: start 1, lot 51 and age 26 give 1 + 55 % 28 = 28 and month index 77 %
    // 12 = 5, hence "28-Jun-1982". The day never passes 28, so it exists in every month.
    int iBirth_Year = 2008 - a.iAge;
    set(1, std::to_string(iSession));
    set(3, std::to_string(a.iLot));
    set(4, std::to_string(a.iStart));
    set(5, "m");
    set(6, a.sGiven);
    set(7, a.sFamily);
    set(8, std::string(a.sFamily) + " " + a.sGiven);
    set(10, std::to_string(1 + (a.iStart * 4 + a.iLot) % 28) + "-" + kMonths[(a.iLot + a.iAge) % 12] + "-" +
                std::to_string(iBirth_Year));
    set(11, std::to_string(iBirth_Year));
    set(12, std::to_string(a.iAge));
    set(13, "Sr.");
    set(15, a.sBody_Weight);
    set(16, "+105");
    set(17, sGroup);
    set(18, a.sNation);
    set(19, a.sTeam);
    set(22, std::to_string(a.iEntry_Total));
    set(23, std::to_string(a.iEntry_Total - 20));
    set(24, "26");
    set(25, std::to_string(a.iSN_Opener));
    set(26, std::to_string(a.iCJ_Opener));
    // Also keeps null pointers away from std::string, which cannot be built from one. The best
    // snatch (58) lies between the snatch results (55 to 57) and the C&J results (59 to 61).
    if (a.sTotal) {
        for (int i = 0; i < 3; ++i) {
            set(55 + i, a.sSN_Results[i]);
            set(59 + i, a.sCJ_Results[i]);
            set(75 + i, a.sPlaces[i]);
        }
        set(58, a.sBest_Snatch);
        set(62, a.sBest_CJ);
        set(63, a.sTotal);
    }
    std::string s;
    // Every field, the last one too, is closed by ':', so the string holds 77 of them.
    for (const std::string& field : f)
        s += field + ":";
    return s;
}

// Taking the array by reference lets N follow the table, so an added row needs no count changed.
template <std::size_t N>
std::vector<std::string> mDemo_Strings(const DemoAthlete (&group)[N], int iSession, const char* sGroup) {
    std::vector<std::string> v;
    for (const DemoAthlete& a : group)
        v.push_back(mDemo_String(a, iSession, sGroup));
    return v;
}

void mFill_Group(std::vector<AthleteRecord>& group, const std::vector<std::string>& strings) {
    // Starts with one blank record, which the first string fills; each further string adds its
    // own. No blank row is left at the end, but an empty list would leave the single blank record.
    group.assign(1, AthleteRecord{});
    for (std::size_t i = 0; i < strings.size(); ++i) {
        if (i > 0)
            group.emplace_back();
        // A copy of its own, so the kept strings stay as they were built.
        std::string sLine = strings[i];
        gExtract_Athlete_Data_from_String(sLine, group.back());
    }
}

} // namespace

const std::vector<std::string>& gDemo_Group_A_Strings() {
    // Built on the first call; later calls return the same list.
    static const std::vector<std::string> v = mDemo_Strings(kGroup_A, 99, "A");
    return v;
}

const std::vector<std::string>& gDemo_Group_B_Strings() {
    static const std::vector<std::string> v = mDemo_Strings(kGroup_B, 98, "B");
    return v;
}

void mLoad_Demo_Session_Data() {
    try {
        giSession_Number = 99;
        gsSession_Platform.clear();
        mFill_Group(gCURRENT, gDemo_Group_A_Strings());
        // The size is the true count here, seven for this group, because mFill_Group adds no blank
        // row after the last athlete.
        giAthlete_Count = static_cast<int16_t>(gCURRENT.size());
        mFill_Group(gSESSION_B, gDemo_Group_B_Strings());
        gbB_Session_Present = true;
        // Runs once both groups, the count and the session number are set.
        mPrepare_Session();
        giCompetition_Status = 1;
    } catch (const std::exception& e) {
        // The exception ends here as an error report. Whatever was set before it stays set, such
        // as the session number, while the competition status is not reached.
        gReport_Error("'TallyMaster: mLoad_Demo_Session_Data'", 5, e.what());
    }
}

} // namespace ty
