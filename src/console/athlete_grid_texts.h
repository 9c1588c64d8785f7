#pragma once
// What the master's athlete grid shows, decided without the grid: cell texts by phase,
// the title rows, which result cells look like good or no lifts, which rows are highlighted.

#include <array>
#include <cstdint>
#include <string>

#include "engine/athlete_record.h"

namespace ty {

inline constexpr int kTLY_Grid_Columns = 15; // column 0 hidden
inline constexpr int kTLY_First_Athlete_Row = 4;

// Columns 1 to 14 of one athlete row; index 0 is unused. Columns 8 to 14 are only written
// in the phases 1 to 6; bPhase_Columns tells whether they were.
struct GridRowTexts {
    std::array<std::string, kTLY_Grid_Columns> sCell;
    bool bPhase_Columns = false;
};

GridRowTexts gTLY_Athlete_Row_Texts(const AthleteRecord& athlete, int16_t iCompetition_Status);

// Rows 1 and 2 of the title; bWritten tells which columns the title writes.
struct GridTitleRows {
    std::array<std::string, kTLY_Grid_Columns> sRow1;
    std::array<std::string, kTLY_Grid_Columns> sRow2;
    std::array<bool, kTLY_Grid_Columns> bWritten{};
};

GridTitleRows gTLY_Title_Rows_Snatch();
GridTitleRows gTLY_Title_Rows_Clean_and_Jerk();
// The titles laid out when the window is activated with no athlete shown, by giDisplay_Mode
// (1 snatch, 2 clean and jerk, 4 both); any other mode writes none.
GridTitleRows gTLY_Title_Rows_for_Display_Mode(int16_t iDisplay_Mode);

// By the leading number of the cell text: above 0 a good lift, below 0 a no lift; empty
// text and "-" (a passed attempt) look like an attempt not taken.
enum class ResultLook { Plain, GoodLift, NoLift };
ResultLook gTLY_Result_Look(const std::string& sCell_Text);

// Athlete rows 4, 6, 8 ... take the odd-row text colour, 5, 7, 9 ... the even-row one.
bool gbTLY_Odd_Row(int iGrid_Row);

// "   Session: 99   Platform: RED"; with no session open (0), the windows' own "Display of Athletes".
std::string gsTLY_Window_Caption(int16_t iSession_Number, const std::string& sSession_Platform);

// The start number whose row is highlighted after a fill in that phase; 0 for none.
int16_t giTLY_Highlight_Start(int16_t iCompetition_Status, int16_t iLast_Snatch_Lifter,
                              int16_t iLast_Clean_Lifter);

} // namespace ty
