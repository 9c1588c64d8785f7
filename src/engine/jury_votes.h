#pragma once
// The Jury's panel without widgets: the jury's size and options, the summonses' countdowns,
// the jurists' votes from the jury box and what each light shows, and the one-second
// countdowns of the summonses and of the automatic reset. The Jury window applies the
// colours and sends what the results ask for.

#include <array>
#include <cstdint>
#include <string>

namespace ty {

// Program-wide; put back to these values with every reset of the shared globals.
inline bool gbJury_Five_Person = false; // false: three-person jury
inline bool gbJury_Auto_Reset = true;   // "Automatic reset after 15 seconds"
inline bool gbJury_All_Voted = false;
inline int16_t giJury_Reset_Countdown = 0;
inline int16_t giTC_Summons_Countdown = 0;
inline std::array<bool, 3> gbReferee_Summoned{};
inline std::array<int16_t, 3> giReferee_Summons_Countdown{};

inline constexpr int16_t kTC_Summons_Seconds = 10;
inline constexpr int16_t kReferee_Summons_Seconds = 7;
inline constexpr int16_t kJury_Reset_Seconds = 15;

void gInitialize_Jury_Globals();

// The lights' colours, blue-green-red. Dark is the back colour of the lights' frames.
inline constexpr int32_t kLight_Dark = 0xFF0000;
inline constexpr int32_t kLight_Voted = 0x00FF00;
inline constexpr int32_t kLight_Good = 0xFFFFFF;
inline constexpr int32_t kLight_No = 0x0000FF;

// Which of the five jurist lights show, and their captions, for the jury's size.
struct JuryLight {
    bool bVisible = true;
    std::string sCaption;
};
std::array<JuryLight, 5> gJury_Lights_for_Size(bool bFive_Person);

// The light (0..4) that shows jurist j (0..4) on a jury of that size.
int giJurist_Light(int iJurist, bool bFive_Person);
// Whether jurist j (0..4) counts on a jury of that size.
bool gbJurist_Counted(int iJurist, bool bFive_Person);

// Reads the five votes of a "[JBU]" item's data, fields taken in turn with gsParseColon; a
// missing or empty field, or one that does not begin with a number, reads 0. A number beyond
// a 16-bit integer makes the whole item unreadable: false, and iVotes is not changed.
bool gbRead_Jury_Votes(std::string sData, std::array<int16_t, 5>& iVotes);

// The panel of one Jury window.
struct JuryPanel {
    std::array<int16_t, 5> iJurist_Vote{};
    std::array<int16_t, 5> iJurist_Previous_Vote{};
    std::array<int32_t, 5> lJurist_Light{kLight_Dark, kLight_Dark, kLight_Dark, kLight_Dark, kLight_Dark};
    std::array<int32_t, 3> lReferee_Light{kLight_Dark, kLight_Dark, kLight_Dark};

    // Takes a new set of votes; true when a counted jurist's vote changed to one that is not 0
    // (the box is then told once with "[FLS]").
    bool gbTake_Votes(const std::array<int16_t, 5>& iVotes);
    // Green for every counted jurist who has voted; with every counted jurist voted
    // (gbJury_All_Voted), the votes themselves: white for 1, red for 2.
    void gRedraw_Jurist_Lights();
    // Votes and previous votes 0, jurist lights dark, gbJury_All_Voted false.
    void gClear_Votes();
    void gClear_Referee_Lights();
    // Decision 1 white, 2 red; any other value leaves that light as it is.
    void gPaint_Referee_Lights(const std::array<int16_t, 3>& iDecisions);
};

// One second of the station's tick. Each gives true when its release or reset is due now.
// The technical controller's summons, while it is in force: one second less.
bool gbTC_Summons_Second();
// Referee i's (0..2) summons, while in force: one second less while any is left.
bool gbReferee_Summons_Second(int i);
// The automatic reset, while there is no jury technical stop, every counted jurist has voted,
// the option is on and seconds are left: one second less. The count neither runs nor
// restarts while a condition fails.
bool gbJury_Reset_Second();

} // namespace ty
