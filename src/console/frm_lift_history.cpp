/*
 * Lists the attempts of the session for one lift at a time, 1 for the snatch and 2 for the clean
 * and jerk, in the order of gLift_Sequence. gLift_History_Rows makes the texts, and mLoad_Sequence
 * puts them into labels after mScrub has cut each column back to its first label. The columns are
 * parallel vectors, one index per row, with their labels in fraData. Scrolling moves that whole
 * frame up behind fraHeader. miLift remembers the lift shown, which decides the button that gets
 * the focus.
 */
#include "console/frm_lift_history.h"

#include <cmath>

#include "console/modal_wait.h"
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

constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kWhite = 0xFFFFFF;
// At design size fraData is 7200 twips high and a row 360, so 20 rows fit.
constexpr int kVisible_Rows = 20;

// std::lround rounds halves away from zero, so 82.5 shows as 83.
std::string msWhole(float sngValue) {
    return std::to_string(std::lround(static_cast<double>(sngValue)));
}

QLabel* mTitle(QWidget* parent, const char* sName, const char* sText, double dLeft, double dWidth) {
    auto* l = new QLabel(QString::fromLatin1(sText), parent);
    l->setObjectName(QString::fromLatin1(sName));
    l->setFont(gFont("Arial", 14.25, false, true));
    l->setAlignment(Qt::AlignCenter);
    gSet_Text_Color(l, kWhite);
    gPlace_Control(l, dLeft, 1200, dWidth, 360);
    return l;
}

} // namespace

std::vector<LiftHistoryRow> gLift_History_Rows(int16_t iLift) {
    std::vector<LiftHistoryRow> rows;
    for (const LiftSequenceRecord& r : gLift_Sequence) {
        if (r.iStart_Number <= 0 || r.iLift != iLift)
            continue;
        LiftHistoryRow row;
        row.sLot = std::to_string(r.iLot);
        row.sStart = std::to_string(r.iStart_Number);
        // Stays when no athlete in gCURRENT has the start number, so the attempt is still listed;
        // otherwise the first match gives the name.
        row.sAthlete = "????";
        for (const AthleteRecord& a : gCURRENT)
            if (a.iStart_Number == r.iStart_Number) {
                row.sAthlete = a.sDisplay_Name;
                break;
            }
        row.sAttempt = std::to_string(r.iAttempt);
        // A lift that was not good carries an x: 100 becomes 100x.
        row.sWeight = msWhole(r.sngWeight) + (r.bGood_Lift ? "" : "x");
        // For lift 1 the total stays an empty text, which leaves its column blank.
        if (r.iLift == 2)
            row.sTotal = msWhole(r.sngRunning_Total);
        rows.push_back(std::move(row));
    }
    return rows;
}

frmSequence::frmSequence() : QDialog(nullptr, Qt::Window) {
    setObjectName("frmSequence");
    gRegister_Window(this);
    setWindowTitle("Sequence of Lifting in Session");
    gSet_Back_Color(this, kBlue);
    gSet_Text_Color(this, kWhite);
    setFont(gFont("Arial", 14.25));
    setSizeGripEnabled(false);

    fraHeader = new QFrame(this);
    fraHeader->setObjectName("fraHeader");
    fraHeader->setFrameShape(QFrame::NoFrame);
    gSet_Back_Color(fraHeader, kBlue);
    gPlace_Control(fraHeader, 0, 0, 9330, 1560);

    lblTitle = new QLabel("Lift Sequence for Session", fraHeader);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setFont(gFont("Arial", 20.25, false, true));
    lblTitle->setAlignment(Qt::AlignCenter);
    gSet_Text_Color(lblTitle, kWhite);
    gPlace_Control(lblTitle, 0, 0, 9300, 495);

    const char* sCaptions[2] = {"Snatch", "Clean and Jerk"};
    const double dLeft[2] = {1200, 5350};
    const double dHeight[2] = {540, 615};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(sCaptions[i]), fraHeader);
        b->setObjectName(QString("cmdLift_%1").arg(i));
        b->setFont(gFont("Arial", 14.25));
        b->setFocusPolicy(Qt::StrongFocus);
        gSet_Back_Color(b, 0x00FFFF);
        gPlace_Control(b, dLeft[i], 600, 2400, dHeight[i]);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdLift_Click(i); });
        cmdLift[i] = b;
    }
    lblLotTitle = mTitle(fraHeader, "lblLotTitle", "Lot", 0, 600);
    lblStartTitle = mTitle(fraHeader, "lblStartTitle", "Start", 720, 660);
    lblAthleteTitle = mTitle(fraHeader, "lblAthleteTitle", "Athlete", 1500, 2400);
    lblAttemptTitle = mTitle(fraHeader, "lblAttemptTitle", "Att", 5700, 600);
    lblWeightTitle = mTitle(fraHeader, "lblWeightTitle", "Weight", 6600, 1050);
    lblTotalTitle = mTitle(fraHeader, "lblTotalTitle", "Total", 7800, 1050);

    fraData = new QFrame(this);
    fraData->setObjectName("fraData");
    fraData->setFrameShape(QFrame::NoFrame);
    gSet_Back_Color(fraData, kBlue);
    gPlace_Control(fraData, 0, 1560, 8925, 7200);
    // The first label of each column has none above it to copy from, so its place is set by hand
    // below; later rows take place and font from here.
    lblLot.push_back(mRow_Label("lblLot", nullptr, Qt::AlignCenter));
    lblStart.push_back(mRow_Label("lblStart", nullptr, Qt::AlignCenter));
    lblAthlete.push_back(mRow_Label("lblAthlete", nullptr, Qt::AlignLeft | Qt::AlignVCenter));
    lblAttempt.push_back(mRow_Label("lblAttempt", nullptr, Qt::AlignCenter));
    lblWeight.push_back(mRow_Label("lblWeight", nullptr, Qt::AlignCenter));
    lblTotal.push_back(mRow_Label("lblTotal", nullptr, Qt::AlignCenter));
    gPlace_Control(lblLot[0], 0, 0, 600, 360);
    gPlace_Control(lblStart[0], 720, 0, 600, 360);
    gPlace_Control(lblAthlete[0], 1500, 0, 4200, 360);
    gPlace_Control(lblAttempt[0], 5700, 0, 600, 360);
    gPlace_Control(lblWeight[0], 6600, 0, 1050, 360);
    gPlace_Control(lblTotal[0], 7800, 0, 1050, 360);

    vscr = new QScrollBar(Qt::Vertical, this);
    vscr->setObjectName("vscr");
    vscr->setSingleStep(1);
    vscr->setPageStep(1);
    gPlace_Control(vscr, 8925, 1560, 375, 7200);
    vscr->hide();
    connect(vscr, &QScrollBar::valueChanged, this, [this] { vscr_Change(); });
    // fraData was created later and would lie over the header. Once raised, the header covers the
    // rows that scroll up behind it.
    fraHeader->raise();

    gTrap("frmSequence: Form_Initialize", [this] {
        gSet_Inner_Twips(this, QSizeF(9300, 8760));
        mScaling.mScale_at_Creation(this);
    });
}

QLabel* frmSequence::mRow_Label(const char* sName, const QLabel* above, Qt::Alignment align) {
    auto* l = new QLabel(fraData);
    l->setObjectName(QString::fromLatin1(sName));
    l->setAlignment(align);
    gSet_Text_Color(l, kWhite);
    l->setFont(above ? above->font() : gFont("Arial", 14.25));
    // The new label goes directly under the one above and takes its present size, so added rows
    // match the window's current scale. It must be shown by hand because the frame may already be
    // visible.
    if (above) {
        const QRectF r = gTwips_Geometry(above);
        gPlace_Control(l, r.left(), r.top() + r.height(), r.width(), r.height());
        l->show();
    }
    return l;
}

void frmSequence::gActivate() {
    gTrap("frmSequence: gActivate", [this] {
        mLoad_Sequence(1);
        // A window that is already up is only loaded afresh, back to the snatch.
        if (!isVisible())
            gShow_Modal(*this);
    });
}

void frmSequence::mLoad_Sequence(int16_t iLift) {
    gTrap("frmSequence: mLoad_Sequence", [&] {
        // Set before mScrub, whose setValue(0) can call vscr_Change, and that reads miLift to
        // choose the button for the focus.
        miLift = iLift;
        lblWeightTitle->setText(iLift == 1 ? "Snatch" : "C & J");
        mScrub();
        const std::vector<LiftHistoryRow> rows = gLift_History_Rows(iLift);
        for (size_t k = 0; k < rows.size(); ++k) {
            // The first label of each column is there from the constructor, so labels are added
            // from k = 1 on. With no attempts one blank row remains.
            if (k > 0) {
                lblLot.push_back(mRow_Label("lblLot", lblLot[k - 1], Qt::AlignCenter));
                lblStart.push_back(mRow_Label("lblStart", lblStart[k - 1], Qt::AlignCenter));
                lblAthlete.push_back(
                    mRow_Label("lblAthlete", lblAthlete[k - 1], Qt::AlignLeft | Qt::AlignVCenter));
                lblAttempt.push_back(mRow_Label("lblAttempt", lblAttempt[k - 1], Qt::AlignCenter));
                lblWeight.push_back(mRow_Label("lblWeight", lblWeight[k - 1], Qt::AlignCenter));
                lblTotal.push_back(mRow_Label("lblTotal", lblTotal[k - 1], Qt::AlignCenter));
            }
            const LiftHistoryRow& row = rows[k];
            lblLot[k]->setText(QString::fromLatin1(row.sLot));
            lblStart[k]->setText(QString::fromLatin1(row.sStart));
            lblAthlete[k]->setText(QString::fromLatin1(row.sAthlete));
            lblAttempt[k]->setText(QString::fromLatin1(row.sAttempt));
            lblWeight[k]->setText(QString::fromLatin1(row.sWeight));
            lblTotal[k]->setText(QString::fromLatin1(row.sTotal));
            // The frame is stretched to the lower edge of the newest row, since a child is clipped
            // at its parent's edge. At design size 25 rows make 25 * 360 = 9000 twips.
            const QRectF last = gTwips_Geometry(lblLot[k]);
            const QRectF data = gTwips_Geometry(fraData);
            gSet_Twips_Geometry(fraData,
                                QRectF(data.left(), data.top(), data.width(), last.top() + last.height()));
        }
        const int iLast = static_cast<int>(lblLot.size()) - 1;
        // iLast is an index, so 19 means 20 rows, which all fit. With 25 rows it is 24 and the
        // maximum is 24 - 19 = 5; at 5 the rows 5 to 24 are in view.
        if (iLast < kVisible_Rows) {
            vscr->hide();
        } else {
            vscr->setMinimum(0);
            vscr->setMaximum(iLast - (kVisible_Rows - 1));
            vscr->setEnabled(true);
            vscr->show();
        }
        // Comes after the last change to labels and frame, so that mScaling sees the finished
        // layout.
        mScaling.mSave(this);
    });
}

void frmSequence::mScrub() {
    gTrap("frmSequence: mScrub", [this] {
        // Row 0 is kept as the pattern for mRow_Label. Each deleted label leaves its vector at
        // once, so no dead pointer stays behind.
        for (std::vector<QLabel*>* labels :
             {&lblLot, &lblStart, &lblAthlete, &lblAttempt, &lblWeight, &lblTotal})
            while (labels->size() > 1) {
                delete labels->back();
                labels->pop_back();
            }
        const QRectF header = gTwips_Geometry(fraHeader);
        const QRectF data = gTwips_Geometry(fraData);
        // Puts the frame back under the header, one row high. This cannot be left to setValue(0)
        // below, which raises vscr_Change only when the bar was not at 0 already.
        gSet_Twips_Geometry(fraData, QRectF(data.left(), header.top() + header.height(), data.width(),
                                            gTwips_Geometry(lblLot[0]).height()));
        for (std::vector<QLabel*>* labels :
             {&lblLot, &lblStart, &lblAthlete, &lblAttempt, &lblWeight, &lblTotal})
            (*labels)[0]->clear();
        vscr->setValue(0);
        vscr->hide();
    });
}

void frmSequence::cmdLift_Click(int Index) {
    gTrap("frmSequence: cmdLift_Click", [&] {
        if (Index == 0) {
            mLoad_Sequence(1);
            // The focus goes to the button of the other lift, so the keyboard can switch straight
            // back.
            cmdLift[1]->setFocus();
        } else {
            mLoad_Sequence(2);
            cmdLift[0]->setFocus();
        }
    });
}

void frmSequence::vscr_Change() {
    gTrap("frmSequence: vscr_Change", [this] {
        const QRectF header = gTwips_Geometry(fraHeader);
        const QRectF data = gTwips_Geometry(fraData);
        const double dRow = gTwips_Geometry(lblLot[0]).height();
        // One step of the bar moves the frame by one row: at value 3 its top is 1560 - 3 * 360 =
        // 480. The row height is read from a label, so this holds at other scales too.
        gSet_Twips_Geometry(fraData,
                            QRectF(data.left(), header.top() + header.height() - vscr->value() * dRow,
                                   data.width(), data.height()));
        fraData->lower();
        // Takes the focus from the scroll bar and gives it to the button of the lift not shown, as
        // cmdLift_Click does.
        cmdLift[miLift == 1 ? 1 : 0]->setFocus();
    });
}

void frmSequence::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    gTrap("frmSequence: Form_Resize", [this] { mScaling.mForm_Resize(this); });
}

// In a QDialog both Escape and the window's close button lead here. The extra rows are dropped
// before the dialog ends, except while all windows are being unloaded.
void frmSequence::reject() {
    if (!gbUnloading_All_Forms)
        mScrub();
    QDialog::reject();
}

frmSequence& gfrmSequence() {
    return LoadedWindow<frmSequence>::gLoad();
}

frmSequence* gfrmSequence_If_Loaded() {
    return LoadedWindow<frmSequence>::gIf_Loaded();
}

} // namespace ty
