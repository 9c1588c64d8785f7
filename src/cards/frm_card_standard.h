#pragma once
// The athlete card: one athlete of the group on the platform, one lift at a time on two
// tabs, every weight of the three attempts in a grid of cells. A click on a cell puts the
// card into a mode (change, undo, reverse, correction) and opens the box of that mode over
// the cell; the buttons beside the grid record, undo and reverse decisions and withdraw or
// re-enter the athlete. On the master the actions apply at once; on the Marshal's station
// they go to the master. The card never redraws itself after an action: it disables itself,
// and the next push of the data into the station's main window activates it again.

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "cards/card_window.h"
#include "platform/twips.h"
#include "shell/window_scaling.h"

namespace ty {

struct AthleteRecord;

// Set on the card while the program itself asks it to close.
inline constexpr const char* kClosing_by_Code = "tyCard_Closing_by_Code";

class frmCard_Standard : public CardWindow {
    Q_OBJECT
public:
    frmCard_Standard();

    void gInitialize() override;
    void gActivate(int16_t iStart) override;
    void gDeactivate() override;

    // Header.
    QLabel* lblSessionTitle;
    QLabel* lblSession;
    QLabel* lblPlatform;
    QLabel* lblDate;
    QLabel* lblTime;
    QLabel* lblTeam;
    QLabel* lblName;
    QLabel* lblStartNumberTitle;
    QLabel* lblLotNumberTitle;
    QLabel* lblLotNumber;
    QLabel* lblCategoryTitle;
    QLabel* lblCategory;
    QLabel* lblAge_AgeGroupTitle;
    QLabel* lblAge_AgeGroup;
    QLabel* lblStartEntryTitle;
    QLabel* lblStartEntry;
    QLabel* lblBodyWeightTitle;
    QLabel* lblBodyWeight;
    QLabel* lblSignature_Bdy;
    QLabel* lblLiftTitle;
    QLabel* lblFirstTitle;
    QLabel* lblSecondTitle;
    QLabel* lblThirdTitle;

    // The boxes of the positions and their signature strips.
    QLabel* lblX;
    ControlLine* Line1;
    ControlLine* Line2;
    QLabel* lbl2nd_AutomaticTitle;
    QLabel* lbl3rd_AutomaticTitle;
    QLabel* lbl1st_DeclaredTitle;
    QLabel* lbl2nd_DeclaredTitle;
    QLabel* lbl3rd_DeclaredTitle;
    QLabel* lbl1st_1stChangeTitle;
    QLabel* lbl2nd_1stChangeTitle;
    QLabel* lbl3rd_1stChangeTitle;
    QLabel* lbl1st_2ndChangeTitle;
    QLabel* lbl2nd_2ndChangeTitle;
    QLabel* lbl3rd_2ndChangeTitle;
    QLabel* lblSignature_1D;
    QLabel* lblSignature_2D;
    QLabel* lblSignature_3D;
    QLabel* lblSignature_11;
    QLabel* lblSignature_21;
    QLabel* lblSignature_31;
    QLabel* lblSignature_12;
    QLabel* lblSignature_22;
    QLabel* lblSignature_32;

    // The weight cells by card cell index; null where a number is no cell.
    std::array<QLabel*, 32> lblWeight{};

    QTabWidget* sstLift;
    QLabel* lblBestSnatchTitle;
    QLabel* lblBestSnatch;
    QLabel* lblDoBTitle;
    QLabel* lblDoB;
    QLabel* lblBestJerkTitle;
    QLabel* lblBestJerk;
    QLabel* lblStartingCandJtitle;
    QLabel* lblStartingCandJ;
    QLabel* lblTotalTitle;
    QLabel* lblTotal;

    QPushButton* cmdGoodLift;
    QPushButton* cmdNoLift;
    QPushButton* cmdUnDoLift;
    QPushButton* cmdReverse;
    QPushButton* cmdEdit;
    QPushButton* cmdWithdraw;
    QPushButton* cmdReEnter;

    QLineEdit* txtChangeBox;
    QLineEdit* txtEditBox;
    QLabel* lblClickBox;
    QLabel* lblErrorMessage;

    // Window variables.
    int16_t miCard_View = 0; // 0 snatch, 1 clean and jerk
    int16_t miStart_Number = 0;
    int16_t miRow = -1;
    int16_t miClicked_Cell = 0; // 0 none, -1 after a change of lift tab
    int16_t miCell_Lift_Offset = 0;
    int16_t miCell_Attempt_Offset = 0;
    int16_t miCell_Slot = 0;
    int16_t miLift = 1;
    int16_t miAttempt = 0;
    int16_t miSlot = 0;
    QLabel* mctlClicked_Weight = nullptr;
    bool mbView_Click_Enabled = true;
    bool mbAct_on_Lost_Focus = false;
    bool mbSizes_Saved = false;
    std::vector<ControlSize> mControl_Sizes;
    float msngDesign_Width = 0;
    float msngDesign_Height = 0;

    bool mbEdit_Mode = false;
    bool mbChange_Mode = false;
    bool mbUnDo_Mode = false;
    bool mbReverse_Mode = false;

    int16_t miChange_Cell_Snatch = 0;
    int16_t miChange_Cell_CJ = 0;
    int16_t miUnDo_Cell_Snatch = 0;
    int16_t miUnDo_Cell_CJ = 0;
    std::array<int16_t, 6> miReverse_Cells{};
    std::array<int16_t, 33> miEdit_Cells{};

    // Back style of a weight cell: 1 opaque (painted), 0 transparent.
    static int16_t giBack_Style(const QLabel* cell);

    // Window layout and views.
    void mSet_Initial_Dimensions();
    void mDefault_Card_View();
    void mSet_Card_View(int16_t iView);
    void lblWeight_Click(int16_t iIndex);
    void sstLift_Click();
    void lblStartEntry_Click();

    // Content.
    void mClear_Card();
    void mCopy_Athlete_Data_to_Card();
    void mStrikeThrough_Weight_Changes();
    void mLift_Strikethrough(QLabel* cell, bool bStrike);

    // Colours of completed lifts.
    void mReset_Background_Color();
    void mSet_Background_Color_for_Completed_Lifts();

    // Positions.
    void mDetermine_Declaration_or_Change_Positions();
    void mDetermine_UnDo_Positions();
    void mDetermine_Reverse_Positions();
    void mDetermine_Edit_Positions();

    // Buttons.
    void mSet_Button_Status();
    void mSet_Status_of_Lift_Buttons();
    void mSet_Status_of_Withdraw_Buttons();
    void mSet_Status_of_Edit_Button();
    void mDisable_All_Buttons();

    // Modes and clicks.
    void mClick_Position_on_Card();
    void mSet_Card_Mode();
    void mHighlight_Positions_for_Edit();
    bool mbOn_Edit_Position();

    // Entry boxes.
    void mActivate_Change_Box();
    void mActivate_Edit_Box();
    void mActivate_ClickBox();
    void mPosition_ClickBox();
    void mPosition_ErrorMsg();
    void mProcess_txtChangeBox_Data();
    void mProcess_txtEditBox_Data();
    void txtChangeBox_KeyPress(int16_t& iKeyAscii);
    void txtEditBox_KeyPress(int16_t& iKeyAscii);
    void txtChangeBox_LostFocus();
    void txtEditBox_LostFocus();

    // Actions.
    void mEnact_Declaration_or_Change();
    void mEnact_Card_Correction();
    void cmdGoodLift_MouseDown();
    void cmdNoLift_MouseDown();
    void cmdUnDoLift_MouseDown();
    void cmdReverse_MouseDown();
    void cmdWithdraw_MouseDown();
    void cmdReEnter_MouseDown();
    void cmdEdit_MouseDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The athlete shown, or null when the card shows nobody.
    AthleteRecord* mpAthlete();
    void mSet_Cell_Back(QLabel* cell, int32_t lColor, int16_t iStyle);
    void mPlace_over_Cell(QWidget* box);
    void mAdopt_Owner();

    // True while a declaration or correction is being enacted: the focus loss that
    // disabling the window causes must not enact it a second time.
    bool mbEnacting = false;
};

// The station's card window, created on first use and kept until the program ends.
frmCard_Standard& gfrmCard_Standard();

} // namespace ty
