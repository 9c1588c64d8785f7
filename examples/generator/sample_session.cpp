/*
 * Turns constant tables of athletes, officials and duties into the engine's shared arrays, then
 * has the session-file writers save them. Filling replaces whatever those arrays held, so a call
 * discards any upload waiting there. Row order matters for athletes and duties: start numbers and
 * introduction order are counted from it, not stored. Duties point to officials by ID alone.
 * Writing fills the arrays itself, so no earlier call is needed.
 */
#include "sample_session.h"

#include <vector>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/officials_roster.h"
#include "engine/session_files.h"

namespace ty {

namespace {

// Ages are counted to the year of the competition, so the files never change with the date.
constexpr int16_t kCompetition_Year = 2026;

// Holds only what differs between athletes; mAthlete adds what is common or derived. The rows of
// kAthletes are initialised by position, so moving or inserting a field means changing every row.
struct SampleAthlete {
    int16_t iLot;
    const char* sGiven;
    const char* sFamily;
    Date dtBorn;
    float sngBody_Weight;
    const char* sCategory;
    const char* sNation;
    const char* sTeam;
    float sngEntry_Total;
    float sngSN_Opener;
    float sngCJ_Opener;
};

// Men, 73 kg and 81 kg, group A; in draw order, which gives the start numbers. Every pair of
// openers keeps to the 20-kilogram rule.
const SampleAthlete kAthletes[] = {
    {4, "Arvid", "TELLMANSTAD", {1998, 4, 12}, 72.41f, "73", "NOR", "Fjordvik AK", 278, 122, 150},
    {9, "Joonas", "VAARIKALLIO", {2001, 9, 3}, 80.62f, "81", "FIN", "Tammerlahti WL", 296, 130, 160},
    {12, "Matteo", "FERRAGUSTI", {1996, 1, 27}, 72.88f, "73", "ITA", "Corvara Pesistica", 285, 126, 154},
    {15, "Emil", "BRANDQVAST", {2004, 6, 15}, 70.95f, "73", "SWE", "Norrvik TK", 252, 110, 137},
    {21, "Dariusz", "KOWELTSKI", {1999, 11, 8}, 80.17f, "81", "POL", "Stal Brzemin", 305, 135, 164},
    {26, "Lukas", "HOFSTREITER", {1997, 2, 22}, 78.34f, "81", "AUT", "ASK Lindenau", 290, 128, 158},
    {30, "Pieter", "VANDERKLOOST", {2002, 7, 30}, 72.10f, "73", "NED", "Zwaluwen Haarsted", 260, 114, 142},
    {34, "Ciaran", "BRENNAGH", {2007, 3, 19}, 69.87f, "73", "IRL", "Clonmore BC", 248, 108, 136},
    {38, "Mateus", "CARVALHEIRA", {1995, 5, 5}, 80.91f, "81", "POR", "Clube Ribafria", 300, 132, 163},
    {42, "Andrei", "MOLDAVERESCU", {1998, 10, 14}, 72.64f, "73", "ROU", "CS Dunareni", 292, 130, 157},
    {47, "Kenji", "TAKAMURO", {2000, 12, 9}, 72.97f, "73", "JPN", "Hokusei Club", 288, 128, 155},
    {53, "Rhys", "PENMARRICK", {2003, 8, 1}, 79.48f, "81", "GBR", "Trevellan BC", 270, 118, 147},
    {58, "Sandor", "KERTAVOLGYI", {1994, 1, 17}, 80.76f, "81", "HUN", "Vasvari SE", 312, 138, 169},
    {63, "Tobias", "WELLENKAMP", {1999, 9, 28}, 76.20f, "81", "GER", "AC Kranstedt", 282, 124, 153},
    {69, "Nikos", "ARGYRAKIDIS", {1997, 6, 11}, 71.55f, "73", "GRE", "Pelion AC", 275, 121, 149},
    {74, "Jakub", "HRADECNIK", {2002, 3, 25}, 80.05f, "81", "CZE", "TJ Sokol Lesany", 286, 126, 155},
    {80, "Mathis", "LEFEUVRIER", {2001, 7, 7}, 72.33f, "73", "FRA", "HC Saint-Aubrac", 268, 118, 145},
};

// In name order, as the Director keeps them.
const TechnicalOfficialRecord kOfficials[] = {
    {288417203, "NOR-1187", "", "R-0415", "f", "ASKELUND", "Maren", "NOR", "IWF Cat 1"},
    {288417264, "ITA-0932", "", "R-0188", "m", "BERTOLACCI", "Renzo", "ITA", "IWF Cat 1"},
    {290115730, "FRA-2210", "", "R-0731", "f", "CHALMONT", "Yvette", "FRA", "IWF Cat 2"},
    {290115781, "POL-0456", "", "R-0302", "m", "DRAVENSKI", "Piotr", "POL", "IWF Cat 1"},
    {291602118, "GER-3307", "", "R-0864", "f", "EICHWALDER", "Jutta", "GER", "IWF Cat 2"},
    {291602166, "GRE-0719", "", "R-1120", "m", "FAROULIS", "Stavros", "GRE", "National"},
    {293880542, "SWE-1403", "", "R-0957", "m", "GRANHOLT", "Leif", "SWE", "IWF Cat 2"},
    {293880597, "FIN-0821", "", "R-1203", "f", "HAAPAMERI", "Sanna", "FIN", "National"},
    {295034410, "SRB-0264", "", "R-0226", "m", "JOVANDRIC", "Milos", "SRB", "IWF Cat 1"},
    {295034477, "AUT-1598", "", "", "m", "KESTERMANN", "Bernd", "AUT", "National"},
    {297511903, "ITA-2675", "", "", "f", "LOMBARDINI", "Chiara", "ITA", "Local"},
    {297511958, "GBR-1342", "", "", "f", "MORVELLAN", "Gwen", "GBR", "National"},
    {299264021, "NOR-2046", "", "", "m", "NYSTRAND", "Ola", "NOR", "Local"},
    {299264087, "POL-2913", "", "", "f", "OKONSKA", "Halina", "POL", "Local"},
    {301748335, "SWE-2281", "", "R-1377", "m", "QUARNSTROM", "Erik", "SWE", "National"},
};

// Several posts can share one code, and the title tells them apart: the three referees and the
// reserve all carry RF.
struct SampleDuty {
    const char* sTitle;
    const char* sDuty_Code;
    // Has to equal the ID that opens a row of kOfficials. The compiler does not tie the two tables
    // together, so an ID changed in one must be changed in the other.
    int32_t lOfficial_ID;
};

// In introduction order; titles fit the roster window's title column. The last official of the
// list is on no duty.
const SampleDuty kDuties[] = {
    {"Jury President", "JR", 288417264},  {"Jury Member 1", "JR", 295034410},
    {"Jury Member 2", "JR", 288417203},   {"Referee 1", "RF", 290115730},
    {"Referee 2", "RF", 290115781},       {"Referee 3", "RF", 291602118},
    {"Reserve Referee", "RF", 293880542}, {"Controller 1", "TC", 291602166},
    {"Controller 2", "TC", 293880597},    {"Marshal 1", "MA", 295034477},
    {"Marshal 2", "MA", 297511958},       {"Timekeeper", "TK", 299264021},
    {"Speaker", "SP", 297511903},         {"Doctor", "CD", 299264087},
};

// Fields not set here keep what AthleteRecord's default construction gives them.
AthleteRecord mAthlete(const SampleAthlete& s, int16_t iStart_Number) {
    AthleteRecord a;
    a.iSession = giSAMPLE_SESSION;
    a.sPlatform = gsSAMPLE_PLATFORM;
    a.iLot = s.iLot;
    a.iStart_Number = iStart_Number;
    // The table has no field for sex, as it lists men only; a women's row would need one.
    a.sSex = "m";
    a.sGiven_Name = s.sGiven;
    a.sFamily_Name = s.sFamily;
    // Built from the two name fields just set, so it has to come after them.
    a.sDisplay_Name = a.sFamily_Name + " " + a.sGiven_Name;
    a.dtBirth_Date = s.dtBorn;
    a.iBirth_Year = s.dtBorn.iYear;
    // Only the years count: someone born in November 1999 is 27 for the whole of 2026. The
    // subtraction is done in int, hence the cast back.
    a.iAge = static_cast<int16_t>(kCompetition_Year - s.dtBorn.iYear);
    // Twenty is still junior, so birth years from 2006 on give "Jr."; 2007 gives 19, while 2004
    // gives 22 and "Sr.".
    a.sAge_Group = a.iAge <= 20 ? "Jr." : "Sr.";
    a.sngBody_Weight = s.sngBody_Weight;
    a.sCategory = s.sCategory;
    a.sGroup = "A";
    a.sNation = s.sNation;
    a.sTeam = s.sTeam;
    a.sngEntry_Total = s.sngEntry_Total;
    // The least the two openers may add up to. For lot 4 that is 278 - 20 = 258, and the openers
    // give 122 + 150 = 272.
    a.sngStart_Total = s.sngEntry_Total - 20;
    a.sngMinimum_Weight = 26;
    a.sngSN1_Declaration = s.sngSN_Opener;
    a.sngCJ1_Declaration = s.sngCJ_Opener;
    return a;
}

} // namespace

void gFill_Sample_Session() {
    // Without this, a second call would append the group again.
    gPENDING.clear();
    // Raised before each use, so lot 4 gets start number 1 and lot 80, the last row, gets 17.
    int16_t iStart_Number = 0;
    for (const SampleAthlete& s : kAthletes)
        gPENDING.push_back(mAthlete(s, ++iStart_Number));

    // Assigning replaces the old list, so no clear is needed here.
    gTechnical_Officials.assign(std::begin(kOfficials), std::end(kOfficials));

    gDuty_Roster_Received.clear();
    // Runs from 1 for the Jury President to 14 for the Doctor.
    int16_t iIntro_Order = 0;
    for (const SampleDuty& d : kDuties)
        gDuty_Roster_Received.push_back(
            {d.lOfficial_ID, giSAMPLE_SESSION, gsSAMPLE_PLATFORM, d.sTitle, 0, ++iIntro_Order, d.sDuty_Code});
}

bool gbWrite_Sample_Session() {
    gFill_Sample_Session();
    // The same flags, false and true, store a group placed in gPENDING in
    // fuzz_director_upload.cpp; the open group is written there with false and false.
    bool bOK = gWrite_Session(giSAMPLE_SESSION, gsSAMPLE_PLATFORM, false, true);
    // The call stands left of && so that it runs even when an earlier write failed. With bOK
    // first, one failure would skip the remaining files.
    bOK = gWrite_Duty_Roster(giSAMPLE_SESSION, gsSAMPLE_PLATFORM, true, false) && bOK;
    bOK = gWrite_Technical_Officials(giSAMPLE_SESSION, gsSAMPLE_PLATFORM, false) && bOK;
    return bOK;
}

} // namespace ty
