#pragma once
// The technical officials editor: one official of the station's list is chosen and changed, or a
// new one entered, with names, sex, rank, nation and identification numbers. An accepted change
// goes into the station's own list at once; a client sends it to the master, the master queues it
// for the Director, rewrites the officials files and passes it to every client. Reached from the
// duty roster window, which it brings back when it is done.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "admin/nations_table.h"
#include "engine/technical_official_record.h"
#include "shell/window_scaling.h"

namespace ty {

// The text-entry rules of the editor's boxes: the rewritten text for what was typed.
// Family name: upper case, no leading blanks, a trailing run of blanks cut to one.
QString gsFamily_Name_Entry(const QString& sText);
// Given name: no leading blanks, first letter upper case, a trailing run of blanks cut to one.
QString gsGiven_Name_Entry(const QString& sText);
// Member number, referee id and masters id: no blanks at either end.
QString gsID_Entry(const QString& sText);

// The rank list, top to bottom; the last entry (the empty text) is the default.
inline constexpr std::array<const char*, 5> kOfficial_Ranks{"IWF Cat 1", "IWF Cat 2", "National", "Local",
                                                            ""};

class frmOfficial : public QWidget {
    Q_OBJECT
public:
    frmOfficial();

    QLabel* lblTitle;
    QComboBox* cboOfficial;
    QLabel* lblFamily;
    QLineEdit* txtLNm;
    QLabel* lblGiven;
    QLineEdit* txtFNm;
    QRadioButton* optMale;
    QRadioButton* optFemale;
    QComboBox* cboRank;
    QComboBox* cboNation;
    QLabel* lblMember;
    QLineEdit* txtMember;
    QLabel* lblRefNumber;
    QLineEdit* txtRefereeID;
    QLabel* lblIntlID;
    QLineEdit* txtIntlID;
    QPushButton* cmdCancel;
    QPushButton* cmdAccept;
    QPushButton* cmdNew;
    QPushButton* cmdDone;

    // Opens in Viewing mode with no official chosen; nothing on a station that may not edit
    // officials.
    void gActivate();
    // The officials list changed under the shown window: the list's lines follow it and the
    // chosen official is shown again (an unaccepted change in the boxes is kept).
    void gUpdate_Official();

    // The operator's choice of list line i (as a click on it).
    void cboOfficial_Click();

    bool gbNew_Official() const { return mbNew_Official; }
    bool gbEdit_Official() const { return mbEdit_Official; }
    const std::array<std::string, kNation_Count>& gsNation_Codes() const { return msNation_Codes; }
    int giDefault_Nation() const { return miDefault_Nation; }
    int giDefault_Rank() const { return miDefault_Rank; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void mText_Change(QLineEdit* box, QString (*rule)(const QString&));
    void optSex_Click(const char* sSex);
    void cmdAccept_Click();
    void cmdNew_Click();
    void cmdCancel_Click();
    void cmdDone_Click();

    void mClear_Form();
    void mSet_Status();
    void mLoad_Officials();
    void mSelect_Official(int iPosition, int32_t lUnique_ID);
    void mLoad_Ranks();
    void mSelect_Rank(const std::string& sRank);
    void mLoad_Nations();
    void mSelect_Nation(const std::string& sNation);
    void mTransmit(const TechnicalOfficialRecord& official);
    // The entry of gTechnical_Officials behind the chosen list line; none when nothing is chosen
    // or that official has left the list.
    int miSelected_Index() const;
    int32_t mlSelected_ID() const;
    bool mbChanged() const;
    TechnicalOfficialRecord mShown_Values() const;

    bool mbBusy = false;
    std::string msSex = "m";
    std::array<std::string, kNation_Count> msNation_Codes;
    int miDefault_Nation = kDefault_Nation_Row;
    int miDefault_Rank = 4;
    bool mbNew_Official = false;
    bool mbEdit_Official = false;
    // The unique id behind each line of the official list: a line always stands for the official
    // it shows, however the list was re-sorted or refilled since.
    std::vector<int32_t> mlList_IDs;
    // Whether the boxes differed from the chosen official when the buttons were last set.
    bool mbShown_Changed = false;
    WindowScaling mScaling;
};

// The editor, created at its first use and again after its close box destroyed it.
frmOfficial& gfrmOfficial();
frmOfficial* gfrmOfficial_If_Loaded();

} // namespace ty
