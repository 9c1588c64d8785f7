#pragma once
// The clock display ("Display Clock", task 8): the competition clock's time left in digits that
// fill the window, the set time small in the lower right corner, and, while the referees'
// decisions are revealed, a black frame with three decision circles. Its two colours (one
// colour-dialog element, "Clock") are kept in the colour file of its slot, "Colors_CLK_nn.txt".

#include <QGroupBox>
#include <QLabel>
#include <array>
#include <cstdint>
#include <string>

#include "displays/small_display.h"

namespace ty {

class frmClockDisplay : public BannerDisplay {
    Q_OBJECT
public:
    frmClockDisplay();

    // TaskWindow.
    void gInitialize() override;
    void gActivate() override;
    void gUpdate_Referee_Decision_Lights() override;
    void gWrite_Color_File() override;

    // The colour dialog's owner: white and black for either set.
    void gSet_Color_Variables_to_Default_Values(bool bProjector) override;
    void gSet_Display_Colors() override;
    void gSelect_Control_for_Color_Adjustment() override;
    void gUpdate_Control_Color() override;
    // The menu's "Adjust Window Colors".
    void mActivate_ColorAdjust_Form();

    // Controls, under their design names.
    QLabel* lblClock = nullptr;
    QLabel* lblInitialClock = nullptr;
    QGroupBox* fraDecision = nullptr;
    std::array<ShapeCircle*, 3> shpRef{};
    std::array<QLabel*, 3> lblRefNumber{};

    // Read by tests.
    int32_t glBackground_Color() const { return mlBackground_Color; }
    int32_t glText_Color() const { return mlText_Color; }
    std::string gsColor_File_Path() const;

protected:
    void mAdd_Last_Menu_Items(frmMenu& menu) override;
    bool mbExecute_Own_Selection(const std::string& sSelection) override;
    void mRemove_Color_File() override;

private:
    void mLay_Out_Design();
    void mRead_Color_File() override;

    int32_t mlBackground_Color = 0xFFFFFF;
    int32_t mlText_Color = 0x000000;
    bool mbShown_Before = false;
};

} // namespace ty
