#pragma once
// The session duty roster: one row per duty of the open session with the official on it (name,
// nation, rank). The master, the Marshal's and the Jury's stations choose the official of the
// duties their role may assign; every other row is read-only. A choice on a client goes to the
// master; the master stores it, queues it for the Director and sends it to every station.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/window_scaling.h"

namespace ty {

class frmDutyRoster : public QWidget {
    Q_OBJECT
public:
    frmDutyRoster();

    QLabel* lblFormTitle;
    QPushButton* cmdAdd;
    std::vector<QLabel*> lblTitle;
    std::vector<QComboBox*> cboOfficial;
    std::vector<QLabel*> lblOfficial;
    std::vector<QLabel*> lblNation;
    std::vector<QLabel*> lblRank;

    // Builds the rows for the open session's roster and shows the window (rebuilt in place when
    // shown); nothing for a roster of fewer than two duties.
    void gActivate();
    // Names, nations, ranks and choices of every row from gDuty_Roster and gTechnical_Officials.
    // Never changes or sends a duty by itself. A roster whose duties no longer match the built
    // rows is built again.
    void gUpdate_Roster();

    // The operator's choice in row Index.
    void cboOfficial_Click(int Index);

    // The row step in twips (the header's height).
    int32_t glRow_Step() const { return mlRow_Step; }
    bool gbMaster_Station() const { return mbMaster_Station; }
    bool gbMarshal_Station() const { return mbMarshal_Station; }
    bool gbJury_Station() const { return mbJury_Station; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdAdd_Click();
    void mBuild();
    void mExpand_Form();
    void mContract_Form();
    void mSetup_Titles_and_Colors();
    void mUpdate_ComboBoxes();
    void mFill_ComboBox(size_t iRow);
    void mAdd_Row(size_t i);
    bool mbRows_in_Step() const;
    int mIndex_of(const QObject* box) const;

    bool mbMaster_Station = false;
    bool mbMarshal_Station = false;
    bool mbJury_Station = false;
    bool mbBusy = false;
    bool mbBuilding = false;
    bool mbShown_Before = false;
    int32_t mlRow_Step = 600;
    // Which rows this station may assign, and the titles and codes the rows were built for.
    std::vector<bool> mbAssignable;
    std::vector<std::string> msBuilt_Titles;
    std::vector<std::string> msBuilt_Codes;
    WindowScaling mScaling;
};

// The window, created at its first use.
frmDutyRoster& gfrmDutyRoster();
frmDutyRoster* gfrmDutyRoster_If_Loaded();

} // namespace ty
