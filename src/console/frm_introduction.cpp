/*
 * Shows the athletes of gCURRENT as rows of start number, name and team, and lets Enter walk
 * through them. The constructor builds row 0 and mAdd_Row derives each further row from the one
 * above, so row 0 must survive mContract_Form. gActivate cuts the list back to row 0, adds the
 * rows needed and then fills them. The three control vectors and msAthlete_Names share one index
 * per row. mbIgnore_Events keeps the box handlers quiet while the code itself changes the rows.
 */
#include "console/frm_introduction.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/station_globals.h"

namespace ty {

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kGreen = 0x00FF00;

// Sets a flag for the life of the guard, and clears it on the way out, after an error too.
class Ignoring {
public:
    // The destructor clears the flag instead of restoring its earlier value, so guards on one flag
    // must not nest. txtAthlete_Change keeps to this by testing the flag before it makes its
    // guard.
    explicit Ignoring(bool& b) : mb(b) { mb = true; }
    ~Ignoring() { mb = false; }
    Ignoring(const Ignoring&) = delete;
    Ignoring& operator=(const Ignoring&) = delete;

private:
    bool& mb;
};

} // namespace

std::vector<IntroductionRow> gIntroduction_Rows() {
    std::vector<IntroductionRow> rows;
    for (const AthleteRecord& a : gCURRENT)
        if (a.iStart_Number > 0)
            rows.push_back(IntroductionRow{a.iStart_Number, a.sDisplay_Name, a.sTeam});
    // The stable sort keeps the order of gCURRENT among equal start numbers. Start numbers 5, 0
    // and 3 give the rows 3 and 5.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const IntroductionRow& x, const IntroductionRow& y) { return x.iStart < y.iStart; });
    return rows;
}

std::string gsIntroduction_Title() {
    return "Session " + std::to_string(giSession_Number) + "  /  Platform " + gsSession_Platform +
           "  Athlete Introducction";
}

frmIntroduction::frmIntroduction() : QWidget(nullptr, Qt::Window) {
    setObjectName("frmIntroduction");
    gRegister_Window(this);
    setWindowTitle("Athlete Introduction");
    gSet_Back_Color(this, 0xFF0000);
    gSet_Text_Color(this, kWhite);
    setFont(gFont("Arial", 14.25));

    lblFormTitle = new QLabel(this);
    lblFormTitle->setObjectName("lblFormTitle");
    lblFormTitle->setFont(gFont("Arial", 18, true, true));
    lblFormTitle->setAlignment(Qt::AlignCenter);
    gSet_Text_Color(lblFormTitle, kWhite);
    gPlace_Control(lblFormTitle, 0, 0, 15000, 720);

    auto* start = new QLabel(this);
    start->setObjectName("lblStart");
    start->setFont(gFont("Arial", 20.25));
    start->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gSet_Text_Color(start, kWhite);
    gPlace_Control(start, 0, 720, 480, 450);
    lblStart.push_back(start);

    auto* name = new QLineEdit(this);
    name->setObjectName("txtAthlete");
    name->setFont(gFont("Arial", 20.25));
    name->setFrame(false);
    gSet_Back_Color(name, kWhite);
    gPlace_Control(name, 540, 720, 7140, 480);
    name->installEventFilter(this);
    connect(name, &QLineEdit::textChanged, this, [this, name] {
        // The index is looked up when the signal comes, not captured. A box is found only once it
        // stands in txtAthlete; until then a change is ignored.
        const int i = mIndex_of(name);
        if (i >= 0)
            txtAthlete_Change(static_cast<size_t>(i));
    });
    txtAthlete.push_back(name);

    auto* team = new QLabel(this);
    team->setObjectName("lblTeam");
    team->setFont(gFont("Arial", 20.25));
    gSet_Text_Color(team, 0x000000);
    gSet_Back_Color(team, kWhite);
    gPlace_Control(team, 7800, 720, 7140, 450);
    lblTeam.push_back(team);

    gTrap("frmIntroduction: Form_Initialize", [this] {
        gSet_Inner_Twips(this, QSizeF(15000, 1530));
        mScaling.mScale_at_Creation(this);
    });
}

int frmIntroduction::mIndex_of(const QObject* box) const {
    for (size_t i = 0; i < txtAthlete.size(); ++i)
        if (txtAthlete[i] == box)
            return static_cast<int>(i);
    return -1;
}

void frmIntroduction::gActivate() {
    gTrap("frmIntroduction: gActivate", [this] {
        if (gCURRENT.size() < 2)
            return;
        // Must be on before the first row goes, since deleting a focused box or setting a text can
        // raise events for rows that are being rebuilt.
        Ignoring ignoring(mbIgnore_Events);
        if (lblStart.size() > 1)
            mContract_Form();
        lblFormTitle->setText(QString::fromLatin1(gsIntroduction_Title()));
        const std::vector<IntroductionRow> rows = gIntroduction_Rows();
        mExpand_Form(std::max<size_t>(rows.size(), 1));
        mLoad_and_Sort_Athletes(rows);
    });
    // The return in the trapped block leaves only that block, so the test is repeated to keep the
    // window from being shown.
    if (gCURRENT.size() < 2)
        return;
    if (isVisible()) {
        gShow_In_Front(this);
        return;
    }
    if (!mbShown_Before) {
        gCentre_on_Screen(this);
        mbShown_Before = true;
    }
    gShow_In_Front(this);
    // The guard has ended by now, so the focus event can reach txtAthlete_GotFocus and turn the
    // first row green.
    txtAthlete[0]->setFocus();
}

// i must equal the present row count, because font and geometry are read from row i - 1. Taking
// them from the live controls gives the new row the window's current scale. With a step of 720 the
// row tops are 720, 1440 and 2160, and the inner height grows by 720 for each row added.
void frmIntroduction::mAdd_Row(size_t i) {
    auto place_below = [this](QWidget* w, const QWidget* above) {
        const QRectF r = gTwips_Geometry(above);
        gPlace_Control(w, r.left(), r.top() + mdRow_Step, r.width(), r.height());
        // A child made after its parent was shown stays hidden until it is shown itself.
        w->show();
    };
    auto* start = new QLabel(this);
    start->setObjectName("lblStart");
    start->setFont(lblStart[i - 1]->font());
    start->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gSet_Text_Color(start, kWhite);
    place_below(start, lblStart[i - 1]);
    lblStart.push_back(start);

    auto* name = new QLineEdit(this);
    name->setObjectName("txtAthlete");
    name->setFont(txtAthlete[i - 1]->font());
    name->setFrame(false);
    gSet_Back_Color(name, kWhite);
    place_below(name, txtAthlete[i - 1]);
    name->installEventFilter(this);
    connect(name, &QLineEdit::textChanged, this, [this, name] {
        const int k = mIndex_of(name);
        if (k >= 0)
            txtAthlete_Change(static_cast<size_t>(k));
    });
    txtAthlete.push_back(name);

    auto* team = new QLabel(this);
    team->setObjectName("lblTeam");
    team->setFont(lblTeam[i - 1]->font());
    gSet_Text_Color(team, 0x000000);
    gSet_Back_Color(team, kWhite);
    place_below(team, lblTeam[i - 1]);
    lblTeam.push_back(team);

    const QSizeF inner = gInner_Twips(this);
    gSet_Inner_Twips(this, QSizeF(inner.width(), inner.height() + mdRow_Step));
}

void frmIntroduction::mExpand_Form(size_t iRows) {
    gTrap("frmIntroduction: mExpand_Form", [&] {
        // Set before mAdd_Row uses it, both for the offset of a row and for the growth of the
        // window; mContract_Form takes off the same step.
        mdRow_Step = std::round(gTwips_Geometry(lblFormTitle).height());
        // Each new row changes the window's height, which can bring a resizeEvent and with it
        // mForm_Resize. The switch stays off until mSave has run on the finished rows.
        mScaling.mbResize_Enabled = false;
        for (size_t i = lblStart.size(); i < iRows; ++i)
            mAdd_Row(i);
        mScaling.mSave(this);
        mScaling.mbResize_Enabled = true;
    });
}

void frmIntroduction::mContract_Form() {
    gTrap("frmIntroduction: mContract_Form", [this] {
        mScaling.mbResize_Enabled = false;
        // Each pass removes one row and its height: three rows at 1530 + 2 * 720 = 2970 twips go
        // back to 1530.
        while (lblStart.size() > 1) {
            delete lblStart.back();
            lblStart.pop_back();
            delete txtAthlete.back();
            txtAthlete.pop_back();
            delete lblTeam.back();
            lblTeam.pop_back();
            const QSizeF inner = gInner_Twips(this);
            gSet_Inner_Twips(this, QSizeF(inner.width(), inner.height() - mdRow_Step));
        }
        mScaling.mSave(this);
        mScaling.mbResize_Enabled = true;
    });
}

void frmIntroduction::mLoad_and_Sort_Athletes(const std::vector<IntroductionRow>& rows) {
    gTrap("frmIntroduction: mLoad_and_Sort_Athletes", [&] {
        // Keeps the names that txtAthlete_Change puts back. There is at least one entry, as the
        // window has a row 0 even without athletes.
        msAthlete_Names.assign(std::max<size_t>(rows.size(), 1), std::string());
        for (size_t k = 0; k < rows.size() && k < txtAthlete.size(); ++k) {
            lblStart[k]->setText(QString::number(rows[k].iStart));
            msAthlete_Names[k] = rows[k].sName;
            txtAthlete[k]->setText(QString::fromLatin1(rows[k].sName));
            gSet_Back_Color(txtAthlete[k], kWhite);
            lblTeam[k]->setText(QString::fromLatin1(rows[k].sTeam));
            gSet_Back_Color(lblTeam[k], kWhite);
        }
    });
}

// Undoes typing by putting the stored name back, so a box can take the focus but not a new text.
// setText raises textChanged again, and the guard makes that inner call return at once.
void frmIntroduction::txtAthlete_Change(size_t Index) {
    if (mbIgnore_Events)
        return;
    gTrap("frmIntroduction: txtAthlete_Change", [&] {
        Ignoring ignoring(mbIgnore_Events);
        const std::string sName = Index < msAthlete_Names.size() ? msAthlete_Names[Index] : std::string();
        txtAthlete[Index]->setText(QString::fromLatin1(sName));
    });
}

void frmIntroduction::txtAthlete_GotFocus(size_t Index) {
    if (mbIgnore_Events)
        return;
    gSet_Back_Color(txtAthlete[Index], kGreen);
    gSet_Back_Color(lblTeam[Index], kGreen);
}

void frmIntroduction::txtAthlete_LostFocus(size_t Index) {
    if (mbIgnore_Events)
        return;
    gSet_Back_Color(txtAthlete[Index], kWhite);
    gSet_Back_Color(lblTeam[Index], kWhite);
}

bool frmIntroduction::txtAthlete_KeyPress(size_t Index, int iKey) {
    if (mbIgnore_Events || (iKey != Qt::Key_Return && iKey != Qt::Key_Enter))
        return false;
    // The last row leads back to the first: with three rows the focus goes 0, 1, 2, 0.
    const size_t next = Index + 1 < txtAthlete.size() ? Index + 1 : 0;
    txtAthlete[next]->setFocus();
    return true;
}

bool frmIntroduction::eventFilter(QObject* watched, QEvent* event) {
    const int i = mIndex_of(watched);
    if (i >= 0) {
        const auto Index = static_cast<size_t>(i);
        // Focus events are only watched and then passed on, so the box still does its own work
        // with them; an Enter that moved the focus ends here.
        switch (event->type()) {
        case QEvent::FocusIn:
            txtAthlete_GotFocus(Index);
            break;
        case QEvent::FocusOut:
            txtAthlete_LostFocus(Index);
            break;
        case QEvent::KeyPress:
            if (txtAthlete_KeyPress(Index, static_cast<QKeyEvent*>(event)->key()))
                return true;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmIntroduction::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    gTrap("frmIntroduction: Form_Resize", [this] { mScaling.mForm_Resize(this); });
}

void frmIntroduction::closeEvent(QCloseEvent* event) {
    // A close by the user drops all rows but row 0. When the window is being unloaded, by code or
    // with all the others, the rows are left alone.
    if (!gbUnloading_All_Forms && !gbUnloading_By_Code(this)) {
        Ignoring ignoring(mbIgnore_Events);
        mContract_Form();
    }
    event->accept();
}

frmIntroduction& gfrmIntroduction() {
    return LoadedWindow<frmIntroduction>::gLoad();
}

frmIntroduction* gfrmIntroduction_If_Loaded() {
    return LoadedWindow<frmIntroduction>::gIf_Loaded();
}

} // namespace ty
