#pragma once
// The decision lights board ("Decision Lights", task 9): six lamps filling the window, for each
// referee (referee 1 on the left) a red lamp above and a white lamp below. While the decisions
// are revealed a referee's white lamp lights for a good lift and the red lamp for a no lift;
// otherwise every lamp is dark. An option puts each referee's number on that referee's lamps;
// the board's colour file ("Colors_DLB_nn.txt") keeps that option, not colours.

#include <QLabel>
#include <array>
#include <cstdint>
#include <string>

#include "displays/small_display.h"

namespace ty {

class frmLights : public BannerDisplay {
    Q_OBJECT
public:
    frmLights();

    // TaskWindow.
    void gInitialize() override;
    void gActivate() override;
    void gUpdate_Referee_Decision_Lights() override;
    void gWrite_Color_File() override;
    // All six lamps dark.
    void gHide_Lights();

    // Controls, under their design names; element 0 is referee 1.
    std::array<QLabel*, 3> lblRed{};
    std::array<QLabel*, 3> lblWhite{};
    QLabel* lblClock = nullptr;
    QLabel* lblInitialClock = nullptr;

    // Read by tests.
    bool gbReferee_Numbers_Shown() const { return !lblRed[0]->text().isEmpty(); }
    std::string gsColor_File_Path() const;

protected:
    void mAdd_Own_Menu_Items(frmMenu& menu) override;
    bool mbExecute_Own_Selection(const std::string& sSelection) override;
    void mRemove_Color_File() override;

private:
    void mLay_Out_Design();
    void mSet_Task_Specific_Features();
    void mRead_Color_File() override;
    void mShow_Referee_Numbers(bool bShow);
};

} // namespace ty
