#pragma once
// The simple attempt board (task 5, "ATS"): the clock across the top with the set time inside
// it and the flag beside it, the attempt as an ordinal and the barbell weight in kilograms,
// the start number, family and given names and team of the athlete up, and a "Referee
// Decision" frame with three circular lamps while the decisions are shown. It fills itself
// (gCopy_Current_to_ATS) when the shell pushes the current data. A show or hide request puts
// its major banners on the window's top edge; a re-layout centres them again.

#include <QGroupBox>
#include <QLabel>
#include <array>

#include "attempt_boards/display_board.h"
#include "platform/shape_circle.h"

namespace ty {

class frmAttemptBoardSmall : public DisplayBoard {
    Q_OBJECT
public:
    frmAttemptBoardSmall();

    void gClear_Board() override;
    void gUpdate_Referee_Decision_Lights() override;
    void gSet_Display_Colors() override;
    void gCopy_Current_to_ATS() override;

    QLabel* lblClock;
    QLabel* lblInitialClock;
    QLabel* lblAttempt;
    QLabel* lblWeight;
    QLabel* lblStartNumber;
    QLabel* lblFamilyName;
    QLabel* lblGivenName;
    QLabel* lblTeamName;
    QGroupBox* fraDecision;
    std::array<ShapeCircle*, 3> shpRef{};  // lamps 1 to 3
    std::array<QLabel*, 3> lblRefNumber{}; // "1", "2", "3" in front of them
    QLabel* lblActivate;

    static constexpr double kDesign_Width = 16080;
    static constexpr double kDesign_Height = 10950;

protected:
    void mFit_Flag() override;
    void mFlag_Looked_Up(BoardFlag::Outcome outcome) override;
    void mShow_Clock() override { mShow_Clock_Texts(lblClock, lblInitialClock); }

private:
    // The clock and the set time as wide as dWidth.
    void mSet_Clock_Width(double dWidth);
};

} // namespace ty
