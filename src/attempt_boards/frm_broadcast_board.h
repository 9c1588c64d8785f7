#pragma once
// The broadcast board (task 11, "WEB"): the pieces a broadcaster takes into its picture, in
// very large type on a plain background — the clock with its set time, the three referees'
// decisions as circles in a "Referee Decision" frame, the attempt as an ordinal, the barbell
// weight, the start number, family and given names, team and national flag of the athlete up.
// Nothing of the athletes to follow. It fills itself (gCopy_Current_to_Web) when the shell
// pushes the current data, and holds a finished lift while the board-change hold runs.

#include <QGroupBox>
#include <QLabel>
#include <array>

#include "attempt_boards/display_board.h"
#include "platform/shape_circle.h"

namespace ty {

class frmBroadcastBoard : public DisplayBoard {
    Q_OBJECT
public:
    frmBroadcastBoard();

    void gClear_Board() override;
    void gUpdate_Referee_Decision_Lights() override;
    void gSet_Display_Colors() override;
    void gCopy_Current_to_Web() override;

    // In their stacking order, bottom first.
    QLabel* lblInitialClock;
    QLabel* lblFamilyName;
    QLabel* lblStartNumber;
    QLabel* lblTeamName;
    QLabel* lblAttempt;
    QLabel* lblWeight;
    QLabel* lblGivenName;
    QLabel* lblActivate;
    QLabel* lblClock;
    QGroupBox* fraDecision;
    std::array<QLabel*, 3> lblRefNumber{}; // "1", "2", "3"
    std::array<ShapeCircle*, 3> shpRef{};  // each over its number while shown

    static constexpr double kDesign_Width = 16080;
    static constexpr double kDesign_Height = 9405;

protected:
    // The flag box keeps its place: a re-layout gives it its width for its rescaled height.
    void mFit_Flag() override;
    // After a restored placement: as high as the clock, flush with the right edge.
    void mFit_Flag_After_Placement() override;
    void mFlag_Looked_Up(BoardFlag::Outcome) override {}
    void mShow_Clock() override { mShow_Clock_Texts(lblClock, lblInitialClock); }
};

} // namespace ty
