#pragma once
// The weight-change warning: tells the card's operator which competition rule a declared or
// changed weight breaks and asks whether to accept it all the same. YES accepts, NO drops
// the weight; a weight below the automatic one can only be dropped.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <functional>

#include "shell/window_scaling.h"

namespace ty {

class frmWtChgWarning : public QDialog {
    Q_OBJECT
public:
    frmWtChgWarning();

    QLabel* lblMessage;
    QLabel* lblVerify;
    QPushButton* cmdYes;
    QPushButton* cmdNo;

    // Shows the warning for code iWarning (1 to 7) next to objOwner and returns when it is
    // answered: iWarning is 0 after YES, unchanged otherwise. Any other code shows nothing.
    // lTop and lLeft place the top-left corner on the screen in twips; a negative one leaves
    // that coordinate where the system put it.
    void gActivate(int16_t& iWarning, QWidget* objOwner, float sngWeight, float sngRequestedWeight,
                   int32_t lTop, int32_t lLeft);

    int16_t giWarning() const { return miWarning; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void cmdYes_Click();
    void cmdNo_Click();

    int16_t miWarning = 0;
    WindowScaling mScaling;
};

frmWtChgWarning& gfrmWtChgWarning();

// Tests answer the warning instead of a modal wait: the handler gets the dialog shown
// modeless with its texts set and may press YES or NO; a warning it leaves open counts as NO.
using WtChgWarningHandler = std::function<void(frmWtChgWarning&)>;
WtChgWarningHandler gSet_WtChgWarning_Handler(WtChgWarningHandler handler);

} // namespace ty
