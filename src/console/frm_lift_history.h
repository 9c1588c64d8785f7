#pragma once
// The lift history: the attempts already taken in the open session, one lift at a time, in the
// order taken, with lot, start number, name, attempt, weight ("x" after a no lift) and, in the
// clean and jerk, the athlete's total after the attempt. Opened from the menus of the master,
// the Marshal and the Jury; it reads the station's copies and changes nothing.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/window_scaling.h"

namespace ty {

// One listed attempt as the history shows it.
struct LiftHistoryRow {
    std::string sLot;
    std::string sStart;
    std::string sAthlete;
    std::string sAttempt;
    std::string sWeight;
    std::string sTotal;

    friend bool operator==(const LiftHistoryRow&, const LiftHistoryRow&) = default;
};

// The attempts of lift iLift (1 snatch, 2 clean and jerk) in gLift_Sequence, in its order.
std::vector<LiftHistoryRow> gLift_History_Rows(int16_t iLift);

class frmSequence : public QDialog {
    Q_OBJECT
public:
    frmSequence();

    QFrame* fraHeader;
    QLabel* lblTitle;
    std::array<QPushButton*, 2> cmdLift{};
    QLabel* lblLotTitle;
    QLabel* lblStartTitle;
    QLabel* lblAthleteTitle;
    QLabel* lblAttemptTitle;
    QLabel* lblWeightTitle;
    QLabel* lblTotalTitle;
    QFrame* fraData;
    std::vector<QLabel*> lblLot;
    std::vector<QLabel*> lblStart;
    std::vector<QLabel*> lblAthlete;
    std::vector<QLabel*> lblAttempt;
    std::vector<QLabel*> lblWeight;
    std::vector<QLabel*> lblTotal;
    QScrollBar* vscr;

    // Loads the snatch list and shows the window modally when it is not shown.
    void gActivate();
    void cmdLift_Click(int Index);
    void vscr_Change();

    int16_t giLift_Shown() const { return miLift; }

public slots:
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void mLoad_Sequence(int16_t iLift);
    void mScrub();
    QLabel* mRow_Label(const char* sName, const QLabel* above, Qt::Alignment align);

    int16_t miLift = 1;
    WindowScaling mScaling;
};

// The window, created at its first use.
frmSequence& gfrmSequence();
frmSequence* gfrmSequence_If_Loaded();

} // namespace ty
