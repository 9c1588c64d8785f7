#pragma once
// The athlete introduction list: the group on the platform by start number, one row per athlete
// with start number, name and team. The operator steps through the rows with Enter; the row
// with the focus is green. It changes no competition data and does not follow later changes.

#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/window_scaling.h"

namespace ty {

// One row of the list.
struct IntroductionRow {
    int16_t iStart = 0;
    std::string sName;
    std::string sTeam;

    friend bool operator==(const IntroductionRow&, const IntroductionRow&) = default;
};

// The athletes of gCURRENT in start-number order (rows without a start number left out).
std::vector<IntroductionRow> gIntroduction_Rows();

// "Session 3  /  Platform A  Athlete Introducction".
std::string gsIntroduction_Title();

class frmIntroduction : public QWidget {
    Q_OBJECT
public:
    frmIntroduction();

    QLabel* lblFormTitle;
    std::vector<QLabel*> lblStart;
    std::vector<QLineEdit*> txtAthlete;
    std::vector<QLabel*> lblTeam;

    // Rebuilds the rows from gCURRENT and shows the window; nothing for fewer than two rows.
    void gActivate();

    // The row step in twips (the title's height).
    double gdRow_Step() const { return mdRow_Step; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mExpand_Form(size_t iRows);
    void mContract_Form();
    void mLoad_and_Sort_Athletes(const std::vector<IntroductionRow>& rows);
    void mAdd_Row(size_t i);
    void txtAthlete_Change(size_t Index);
    void txtAthlete_GotFocus(size_t Index);
    void txtAthlete_LostFocus(size_t Index);
    // True when the key was taken (Enter moves the focus to the next row).
    bool txtAthlete_KeyPress(size_t Index, int iKey);
    int mIndex_of(const QObject* box) const;

    std::vector<std::string> msAthlete_Names;
    bool mbIgnore_Events = false;
    bool mbShown_Before = false;
    double mdRow_Step = 720;
    WindowScaling mScaling;
};

// The window, created at its first use.
frmIntroduction& gfrmIntroduction();
frmIntroduction* gfrmIntroduction_If_Loaded();

} // namespace ty
