#pragma once
// The detailed attempt board (task 4, "ATT"): the athlete on the platform with start number,
// name, team, flag, age group and category, the attempt and barbell weight of the lift in
// progress, the clock with its set time, the three referees' lamps, the next three athletes
// in lift order and an empty record block. It has no copy operation of its own: the shell's
// gCopy_Current_to_AttemptBoard writes its labels by their names.

#include <QLabel>
#include <array>

#include "attempt_boards/display_board.h"

namespace ty {

class frmAttemptBoard : public DisplayBoard {
    Q_OBJECT
public:
    frmAttemptBoard();

    void gClear_Board() override;
    void gUpdate_Referee_Decision_Lights() override;
    void gSet_Display_Colors() override;

    // Content, under the names the shell writes them by.
    QLabel* lblStartNumber;
    QLabel* lblAthleteName;
    QLabel* lblSpacer;
    QLabel* lblTeamName;
    QLabel* lblAttemptTitle;
    QLabel* lblAttempt;
    QLabel* lblWeightTitle;
    QLabel* lblWeight;
    std::array<QLabel*, 3> lblRef{}; // lamps 1 to 3 ("lblRef_1" ...)
    QLabel* lblAgeGroupTitle;
    QLabel* lblAgeGroup;
    QLabel* lblWeightCategoryTitle;
    QLabel* lblWeightCategory;
    QLabel* lblClock;
    QLabel* lblInitialClock;
    QLabel* lblRecordTitle;
    std::array<QLabel*, 2> lblScope{};
    std::array<QLabel*, 2> lblLift{};
    std::array<QLabel*, 2> lblRecordLift{};
    std::array<QLabel*, 2> lblTotal{};
    std::array<QLabel*, 2> lblRecordTotal{};
    QLabel* lblNextTitle;
    std::array<QLabel*, 3> lblNextStart{};   // "lblNextStart_0" ...
    std::array<QLabel*, 3> lblNextAthlete{}; // "lblNextAthlete_0" ...
    std::array<QLabel*, 3> lblNextWeight{};  // "lblNextWeight_0" ...

    // The design client area, in twips on the design screen.
    static constexpr double kDesign_Width = 16080;
    static constexpr double kDesign_Height = 10950;

protected:
    void mFit_Flag() override;
    void mFlag_Looked_Up(BoardFlag::Outcome outcome) override;
    void mShow_Clock() override { mShow_Clock_Texts(lblClock, lblInitialClock); }
};

} // namespace ty
