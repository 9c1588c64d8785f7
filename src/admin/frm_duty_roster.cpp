/*
 * Shows the duties in gDuty_Roster as rows of widgets and turns a choice in a row into a change of
 * that duty. The widgets of one row share an index in the parallel lists, and that index is also
 * the duty's place in gDuty_Roster. gActivate builds the window through mBuild, which sorts the
 * roster before it adds rows and fills them last; gUpdate_Roster refreshes the rows and returns to
 * mBuild when they no longer match the duties. While a build or refresh runs, mbBusy keeps
 * cboOfficial_Click from acting.
 */
#include "admin/frm_duty_roster.h"

#include <QCloseEvent>
#include <algorithm>
#include <cmath>

#include "admin/frm_official.h"
#include "engine/duty_roster_rules.h"
#include "engine/engine_state.h"
#include "engine/officials_roster.h"
#include "engine/session_files.h"
#include "network/client_requests.h"
#include "network/tcp_transport.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/station_globals.h"

namespace ty {

namespace {

// Colours are written as 0xBBGGRR, with red in the low byte: 0xFF0000 is blue, and the 0x00FFFF of
// cmdAdd is yellow.
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = 0x000000;
constexpr int kVisible_Rows = 14;

// Sets a flag for the life of the guard and then restores the value it found, not false. Guards
// can therefore nest: when mFill_ComboBox ends inside gUpdate_Roster, mbBusy is still true for the
// outer refresh.
class Busy {
public:
    explicit Busy(bool& b) : mb(b), mbBefore(b) { mb = true; }
    ~Busy() { mb = mbBefore; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool& mb;
    bool mbBefore;
};

// Painting stays suspended for the life of the guard, also when the refresh fails.
class NoPaint {
public:
    explicit NoPaint(QWidget* w) : mw(w), mbBefore(w->updatesEnabled()) { mw->setUpdatesEnabled(false); }
    ~NoPaint() { mw->setUpdatesEnabled(mbBefore); }
    NoPaint(const NoPaint&) = delete;
    NoPaint& operator=(const NoPaint&) = delete;

private:
    QWidget* mw;
    bool mbBefore;
};

// The stored text holds one Latin-1 byte per character, so it must not be read as UTF-8: an
// accented letter would come out wrong.
QString mShown(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// A list-only combo box paints its face with the button colour.
void mSet_Combo_Back(QComboBox* cbo, int32_t lColor) {
    gSet_Back_Color(cbo, lColor);
    QPalette p = cbo->palette();
    p.setColor(QPalette::Button, gQColor(lColor));
    cbo->setPalette(p);
}

QLabel* mRow_Label(QWidget* parent, const char* sName, Qt::Alignment align, int32_t lText) {
    auto* lbl = new QLabel(parent);
    lbl->setObjectName(sName);
    lbl->setFont(gFont("Arial", 15.75));
    lbl->setAlignment(align | Qt::AlignVCenter);
    gSet_Text_Color(lbl, lText);
    return lbl;
}

} // namespace

// Makes the header, the button and row 0. Row 0 is the pattern for the others: mAdd_Row derives
// each further row from the one above it, and mContract_Form never removes row 0.
frmDutyRoster::frmDutyRoster() : QWidget(nullptr, Qt::Window) {
    setObjectName("frmDutyRoster");
    gRegister_Window(this);
    setWindowTitle("Session Duty Roster");
    gSet_Back_Color(this, kBlue);
    gSet_Text_Color(this, kWhite);
    setFont(gFont("Arial", 14.25));

    lblFormTitle = new QLabel(this);
    lblFormTitle->setObjectName("lblFormTitle");
    lblFormTitle->setFont(gFont("Arial", 18, true, true));
    lblFormTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    gSet_Text_Color(lblFormTitle, kWhite);
    gPlace_Control(lblFormTitle, 0, 0, 12060, 600);

    cmdAdd = new QPushButton("Add / Edit", this);
    cmdAdd->setObjectName("cmdAdd");
    cmdAdd->setFont(gFont("Arial", 12, true));
    gSet_Back_Color(cmdAdd, 0x00FFFF);
    gPlace_Control(cmdAdd, 10410, 120, 1500, 360);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });

    QLabel* title = mRow_Label(this, "lblTitle", Qt::AlignRight, kWhite);
    gPlace_Control(title, 0, 720, 2400, 375);
    lblTitle.push_back(title);

    auto* cbo = new QComboBox(this);
    cbo->setObjectName("cboOfficial");
    cbo->setFont(gFont("Arial", 15.75));
    gPlace_Control(cbo, 2520, 675, 6600, 450);
    cbo->hide();
    // QComboBox::activated comes from the operator only, not from setCurrentIndex. The row is
    // looked up at the time of the click from the box itself, so the connection holds no row
    // number that could go stale.
    connect(cbo, qOverload<int>(&QComboBox::activated), this, [this, cbo] {
        const int i = mIndex_of(cbo);
        if (i >= 0)
            cboOfficial_Click(i);
    });
    cboOfficial.push_back(cbo);

    QLabel* official = mRow_Label(this, "lblOfficial", Qt::AlignLeft, kBlack);
    gSet_Back_Color(official, kWhite);
    gPlace_Control(official, 2520, 720, 6600, 375);
    lblOfficial.push_back(official);

    QLabel* nation = mRow_Label(this, "lblNation", Qt::AlignHCenter, kBlack);
    gSet_Back_Color(nation, 0xE0E0E0);
    gPlace_Control(nation, 9210, 720, 900, 360);
    lblNation.push_back(nation);

    QLabel* rank = mRow_Label(this, "lblRank", Qt::AlignHCenter, kBlack);
    gSet_Back_Color(rank, 0xE0E0E0);
    gPlace_Control(rank, 10200, 720, 1800, 360);
    lblRank.push_back(rank);

    gTrap("frmDutyRoster: Form_Initialize", [this] {
        gSet_Inner_Twips(this, QSizeF(12060, 1530));
        mScaling.mScale_at_Creation(this);
    });
}

// Gives the row whose combo box this is, or -1 when the box is in no row; the click handlers then
// do nothing.
int frmDutyRoster::mIndex_of(const QObject* box) const {
    for (size_t i = 0; i < cboOfficial.size(); ++i)
        if (cboOfficial[i] == box)
            return static_cast<int>(i);
    return -1;
}

// The role flags must be set before mBuild, because mUpdate_ComboBoxes reads them to decide which
// rows get a combo box.
void frmDutyRoster::gActivate() {
    if (gDuty_Roster.size() < 2)
        return;
    gTrap("frmDutyRoster: gActivate", [this] {
        mbMaster_Station = giMy_Task == 0;
        mbMarshal_Station = giMy_Task == 1;
        mbJury_Station = giMy_Task == 3;
        Busy busy(mbBusy);
        cmdAdd->setVisible(gbRoster_Editing_Station(giMy_Task));
        mBuild();
    });
    // Clears the flag whatever its value was on entry; the guard above would only have put a
    // former true back, and the combo boxes would then stay dead.
    mbBusy = false;
    // Centred at the first showing only. After that the window comes back where the operator left
    // it, for instance on the return from the officials' window.
    if (!isVisible() && !mbShown_Before) {
        gCentre_on_Screen(this);
        mbShown_Before = true;
    }
    gShow_In_Front(this);
}

// The order matters. Old rows go first, the sort comes before any row gets its title, since row i
// stands for duty i, and gUpdate_Roster comes last because it needs the recorded titles and the
// assignable rows.
void frmDutyRoster::mBuild() {
    if (cboOfficial.size() > 1)
        mContract_Form();
    lblFormTitle->setText(mShown(gsDuty_Roster_Title(giSession_Number, gsSession_Platform)));
    gSort_Duty_Roster_by_Introduction();
    mExpand_Form();
    mSetup_Titles_and_Colors();
    mUpdate_ComboBoxes();
    gUpdate_Roster();
}

// Needs i >= 1 and a finished row i - 1, whose place and font it copies one step lower. At the
// design size the title of row 0 is at 720 and the step is 600, so row 1 gets 1320 and row 2 gets
// 1920.
void frmDutyRoster::mAdd_Row(size_t i) {
    auto place_below = [this](QWidget* w, const QWidget* above) {
        const QRectF r = gTwips_Geometry(above);
        gPlace_Control(w, r.left(), r.top() + mlRow_Step, r.width(), r.height());
        w->setFont(above->font());
    };
    QLabel* title = mRow_Label(this, "lblTitle", Qt::AlignRight, kWhite);
    place_below(title, lblTitle[i - 1]);
    // A child added to a window that is already visible stays hidden until it is shown. The combo
    // box is left hidden on purpose; mUpdate_ComboBoxes decides between it and the label.
    title->show();
    lblTitle.push_back(title);

    auto* cbo = new QComboBox(this);
    cbo->setObjectName("cboOfficial");
    place_below(cbo, cboOfficial[i - 1]);
    cbo->hide();
    connect(cbo, qOverload<int>(&QComboBox::activated), this, [this, cbo] {
        const int k = mIndex_of(cbo);
        if (k >= 0)
            cboOfficial_Click(k);
    });
    cboOfficial.push_back(cbo);

    QLabel* official = mRow_Label(this, "lblOfficial", Qt::AlignLeft, kBlack);
    place_below(official, lblOfficial[i - 1]);
    official->show();
    lblOfficial.push_back(official);

    QLabel* nation = mRow_Label(this, "lblNation", Qt::AlignHCenter, kBlack);
    place_below(nation, lblNation[i - 1]);
    nation->show();
    lblNation.push_back(nation);

    QLabel* rank = mRow_Label(this, "lblRank", Qt::AlignHCenter, kBlack);
    place_below(rank, lblRank[i - 1]);
    rank->show();
    lblRank.push_back(rank);
}

// Adds the rows that are lacking, up to the roster's length. Resizing is switched off meanwhile,
// because the new window height is meant to make room for rows and not to stretch the controls.
void frmDutyRoster::mExpand_Form() {
    gTrap("frmDutyRoster: mExpand_Form", [this] {
        const double dHeader = gTwips_Geometry(lblFormTitle).height();
        // Taken from the header's present height, so the step follows a window that was scaled.
        // With a header of 600 the height set below is 2.5 * 600 + 14 * 600 = 9900 twips.
        mlRow_Step = static_cast<int32_t>(std::nearbyint(dHeader));
        mScaling.mbResize_Enabled = false;
        for (size_t i = lblTitle.size(); i < gDuty_Roster.size(); ++i)
            mAdd_Row(i);
        // Room for the header and fourteen rows, whatever the roster's length.
        gSet_Outer_Twips(this,
                         QSizeF(gOuter_Twips(this).width(), 2.5 * dHeader + kVisible_Rows * mlRow_Step));
        mScaling.mSave(this);
        mScaling.mbResize_Enabled = true;
    });
    // Repeated outside the trap: if an error ends the steps above early, resizing must not stay
    // off.
    mScaling.mbResize_Enabled = true;
}

// Takes the window back to the header and row 0. With a header of 600 its height becomes 1500
// twips.
void frmDutyRoster::mContract_Form() {
    gTrap("frmDutyRoster: mContract_Form", [this] {
        mScaling.mbResize_Enabled = false;
        for (auto* list : {&lblTitle, &lblOfficial, &lblNation, &lblRank})
            while (list->size() > 1) {
                // Deleting a QWidget also takes it out of its parent, so only the pointer in the
                // list remains to be dropped.
                delete list->back();
                list->pop_back();
            }
        while (cboOfficial.size() > 1) {
            delete cboOfficial.back();
            cboOfficial.pop_back();
        }
        const double dHeader = gTwips_Geometry(lblFormTitle).height();
        gSet_Outer_Twips(this, QSizeF(gOuter_Twips(this).width(), 2.5 * dHeader));
        mScaling.mSave(this);
    });
    mScaling.mbResize_Enabled = true;
    // With these lists empty mbRows_in_Step fails for any roster of two or more duties. A click is
    // then refused, and the next gUpdate_Roster builds the rows again.
    msBuilt_Titles.clear();
    msBuilt_Codes.clear();
    mbAssignable.clear();
}

// Besides painting the rows, this records the title and code each row was built for.
// mbRows_in_Step compares the roster with that record.
void frmDutyRoster::mSetup_Titles_and_Colors() {
    gTrap("frmDutyRoster: mSetup_Titles_and_Colors", [this] {
        if (gDuty_Roster.size() < 2)
            return;
        const std::vector<int32_t> colors = glDuty_Row_Colors(gDuty_Roster);
        msBuilt_Titles.clear();
        msBuilt_Codes.clear();
        for (size_t i = 0; i < gDuty_Roster.size() && i < lblTitle.size(); ++i) {
            const DutyRecord& d = gDuty_Roster[i];
            msBuilt_Titles.push_back(d.sTitle);
            msBuilt_Codes.push_back(d.sDuty_Code);
            lblTitle[i]->setText(mShown(d.sTitle));
            gSet_Back_Color(lblOfficial[i], colors[i]);
            mSet_Combo_Back(cboOfficial[i], colors[i]);
            gSet_Back_Color(lblNation[i], colors[i]);
            gSet_Back_Color(lblRank[i], colors[i]);
        }
    });
}

// The combo box and the label of a row lie in the same place, so exactly one of them is made
// visible. A station other than master, Marshal or Jury passes -1 as its role.
void frmDutyRoster::mUpdate_ComboBoxes() {
    gTrap("frmDutyRoster: mUpdate_ComboBoxes", [this] {
        if (gDuty_Roster.size() < 2)
            return;
        const int16_t iStation = mbMaster_Station ? 0 : mbMarshal_Station ? 1 : mbJury_Station ? 3 : -1;
        mbAssignable = gbAssignable_Rows(gDuty_Roster, iStation);
        for (size_t i = 0; i < mbAssignable.size() && i < cboOfficial.size(); ++i) {
            cboOfficial[i]->setVisible(mbAssignable[i]);
            lblOfficial[i]->setVisible(!mbAssignable[i]);
            if (mbAssignable[i])
                mFill_ComboBox(i);
        }
    });
}

void frmDutyRoster::mFill_ComboBox(size_t iRow) {
    gTrap("frmDutyRoster: mFill_ComboBox", [&] {
        if (gDuty_Roster.empty() || gDuty_Roster[0].sTitle.empty())
            return;
        // Each entry carries the id of the official it shows, so a choice always stands for
        // that official, however the list was sorted or refilled since.
        QComboBox* cbo = cboOfficial[iRow];
        // Clearing and refilling moves the current entry, which must not count as a choice.
        Busy busy(mbBusy);
        cbo->clear();
        // The blank entry with id 0 comes first and means that nobody has the duty. The official
        // at position k of gTechnical_Officials therefore stands at entry k + 1.
        cbo->addItem(QString(), 0);
        for (const TechnicalOfficialRecord& o : gTechnical_Officials)
            cbo->addItem(mShown(o.sFamily_Name + " " + o.sGiven_Name), o.lUnique_ID);
    });
}

// Compares titles and codes but not the officials: a new official on a duty only needs new text in
// the row, while a duty added, removed or moved needs a rebuild.
bool frmDutyRoster::mbRows_in_Step() const {
    if (cboOfficial.size() != gDuty_Roster.size() || msBuilt_Titles.size() != gDuty_Roster.size())
        return false;
    for (size_t i = 0; i < gDuty_Roster.size(); ++i)
        if (gDuty_Roster[i].sTitle != msBuilt_Titles[i] || gDuty_Roster[i].sDuty_Code != msBuilt_Codes[i])
            return false;
    return true;
}

void frmDutyRoster::gUpdate_Roster() {
    gTrap("frmDutyRoster: gUpdate_Roster", [this] {
        if (gDuty_Roster.size() < 2)
            return;
        NoPaint no_paint(this);
        Busy busy(mbBusy);
        if (!mbRows_in_Step()) {
            // A duty came or went, or the order changed, while the window was shown.
            if (!mbBuilding) {
                // mBuild ends with a call to gUpdate_Roster. Should the rows still not match then,
                // this flag makes the inner call return instead of building again without end.
                Busy building(mbBuilding);
                mBuild();
            }
            return;
        }
        for (size_t i = 0; i < gDuty_Roster.size(); ++i) {
            const DutyRecord& d = gDuty_Roster[i];
            const int16_t b = giOfficial_Index_for_UniqueID(d);
            // Cleared first, so that a duty without a known official does not keep the name,
            // nation and rank of the one before.
            lblOfficial[i]->clear();
            lblNation[i]->clear();
            lblRank[i]->clear();
            if (b >= 0) {
                const TechnicalOfficialRecord& o = gTechnical_Officials[static_cast<size_t>(b)];
                lblOfficial[i]->setText(mShown(o.sFamily_Name + " " + o.sGiven_Name));
                lblNation[i]->setText(mShown(o.sNation));
                lblRank[i]->setText(mShown(o.sRank));
            }
            if (i < mbAssignable.size() && mbAssignable[i]) {
                mFill_ComboBox(i);
                // An official this station does not know shows as the empty entry; the duty
                // keeps its official, since only the operator's choice changes a duty.
                const int iEntry = b >= 0 ? cboOfficial[i]->findData(d.lOfficial_ID) : 0;
                // findData gives -1 for an id that is not in the list, and max turns that into
                // entry 0, the blank one.
                cboOfficial[i]->setCurrentIndex(std::max(iEntry, 0));
            }
        }
    });
}

// A negative Index becomes a huge size_t and fails the first bounds test. The row must also still
// match its duty, or the choice would go to whichever duty has moved to that place.
void frmDutyRoster::cboOfficial_Click(int Index) {
    if (mbBusy)
        return;
    gTrap("frmDutyRoster: cboOfficial_Click", [&] {
        const auto i = static_cast<size_t>(Index);
        // Only a row this station may assign, and only while it stands for that duty.
        if (i >= gDuty_Roster.size() || i >= mbAssignable.size() || !mbAssignable[i] || !mbRows_in_Step())
            return;
        DutyRecord& d = gDuty_Roster[i];
        QComboBox* cbo = cboOfficial[i];
        if (cbo->currentText().trimmed().isEmpty()) {
            lblNation[i]->clear();
            lblRank[i]->clear();
            d.lOfficial_ID = 0;
        } else {
            // The id stored with the entry decides, not the name, so two officials of the same
            // name stay distinct.
            const int32_t lID = cbo->currentData().toInt();
            for (const TechnicalOfficialRecord& o : gTechnical_Officials)
                if (o.lUnique_ID == lID && lID > 0) {
                    lblNation[i]->setText(mShown(o.sNation));
                    lblRank[i]->setText(mShown(o.sRank));
                    d.lOfficial_ID = lID;
                    break;
                }
        }
        // Made after the choice was put into d, so both routes send the duty as it now stands. A
        // client has already changed its own copy at this point.
        const std::string s = gsDuty_to_String(d);
        if (giMy_Task != 0) {
            gCLIENT_Transmit_to_TLY("[DUU]" + s);
        } else {
            gAdd_Duty_to_Update_Pending_Array(d);
            gWrite_Duty_Roster(giSession_Number, gsSession_Platform, false, true);
            gTLY_Transmit_to_All_Clients("[DUU]" + s);
        }
    });
}

void frmDutyRoster::cmdAdd_Click() {
    gTrap("frmDutyRoster: cmdAdd_Click", [this] {
        // Hidden rather than closed, since closeEvent would take the rows down. The officials'
        // window leads back here through gActivate.
        hide();
        gfrmOfficial().gActivate();
    });
}

void frmDutyRoster::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    gTrap("frmDutyRoster: Form_Resize", [this] { mScaling.mForm_Resize(this); });
}

// When the user closes the window, the rows are folded back to row 0 and the next gActivate adds
// them anew. When the program closes it, the rows are left alone.
void frmDutyRoster::closeEvent(QCloseEvent* event) {
    if (!gbUnloading_All_Forms && !gbUnloading_By_Code(this)) {
        Busy busy(mbBusy);
        mContract_Form();
    }
    event->accept();
}

frmDutyRoster& gfrmDutyRoster() {
    return LoadedWindow<frmDutyRoster>::gLoad();
}

frmDutyRoster* gfrmDutyRoster_If_Loaded() {
    return LoadedWindow<frmDutyRoster>::gIf_Loaded();
}

} // namespace ty
