#pragma once
// The awards window of the master: places 1 to 3 of one medal group (sex, age group, weight
// category) in one lift (snatch, clean and jerk, total), chosen with up to five group labels and
// three lift labels; the cell of each medallist's best lift blinks. Modal; it only reads the
// combined array's places, and leaves the array in the awards order.

#include <QDialog>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <array>
#include <cstdint>
#include <vector>

#include "admin/awards_places.h"
#include "shell/window_scaling.h"

namespace ty {

class frmAwards : public QDialog {
    Q_OBJECT
public:
    frmAwards();

    std::array<QLabel*, 2> cmdMore{};
    std::array<QLabel*, 5> cmdGroup{};
    std::array<QLabel*, 3> cmdLift{};
    QTableWidget* grdTitle1;
    QTableWidget* grdTitle2;
    QTableWidget* grdAwards;
    QTimer* tmrBlink;

    // Grid structure, titles and the design geometry; the blink stopped.
    void gInitialize();
    // Finds the medal groups, shows the first with the total, and shows the window modally.
    void gActivate();
    void gDeactivate() {}

    // Lays the grids out for the window's present size.
    void gAdjust_Display_Size_Parameters();
    // Blanks place row iRow of grdAwards (a row beyond the grid is left alone).
    void mClear_Row(int iRow);

    void cmdGroup_Click(int Index);
    void cmdLift_Click(int Index);
    void cmdMore_Click(int) {}
    void tmrBlink_Timer();

    int giSelected_Group() const { return miSelected_Group; }
    int16_t giSelected_Lift() const { return miSelected_Lift; }
    bool gbBlink_Phase() const { return mbBlink_Phase; }
    const std::array<int, 3>& gBest_Lift_Columns() const { return miBest_Lift_Column; }
    const std::vector<MedalGroup>& gMedal_Groups() const { return mMedal_Groups; }
    bool gbResize_Ready() const { return mbResize_Ready; }

public slots:
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void mSet_Task_Specific_Features();
    void mSet_Initial_Dimensions();
    void mAdjust_Grid_Columns();
    void mFind_Groups_for_Awards();
    void mLoad_Group_Buttons();
    void mSelect_Group();
    void mCopy_Row_to_Awards_Grid(const AthleteRecord& athlete, int iRow);
    void mSet_Completed_Lift_Colors(int iRow, int iCol, float sngResult);
    void mSet_Best_Lift_Colors();

    std::vector<MedalGroup> mMedal_Groups;
    std::array<int, kAward_Group_Labels> miGroup_of_Button{-1, -1, -1, -1, -1};
    bool mbGroups_Found = false;
    int miSelected_Group = 0;
    int16_t miSelected_Lift = 4;
    bool mbBlink_Phase = false;
    std::array<int, 3> miBest_Lift_Column{20, 20, 20};
    bool mbResize_Ready = false;
    std::vector<ControlSize> mControl_Sizes;
    int32_t mlNominal_Scale_Width = 0;
    int32_t mlNominal_Scale_Height = 0;
};

// The window, created at its first use.
frmAwards& gfrmAwards();
frmAwards* gfrmAwards_If_Loaded();

} // namespace ty
