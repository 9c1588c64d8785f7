/*
 * Builds and runs the window of the athlete card: it shows one row of gCURRENT, marks the cells
 * that can be acted on and turns clicks and typed weights into declarations, corrections and
 * decisions. gActivate rebuilds the whole card. A click first hands on an open entry, then stores
 * its cell; mSet_Card_Mode derives the change, undo or reverse mode from that cell, and the mode
 * decides which buttons and which box appear. On the master (task 0) an action changes the group
 * directly, while the Marshal's station (task 1) sends its weights to the master.
 */
#include "cards/frm_card_standard.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QWindow>
#include <cmath>
#include <optional>

#include "cards/card_positions.h"
#include "console/frm_wt_chg_warning.h"
#include "engine/athlete_arrays.h"
#include "engine/colon_fields.h"
#include "engine/declarations.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_data_texts.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/lift_sequence.h"
#include "engine/lift_undo.h"
#include "engine/master_clock.h"
#include "engine/session_files.h"
#include "engine/text_utilities.h"
#include "engine/weight_change_rules.h"
#include "engine/withdrawal.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "shell/error_trap.h"
#include "shell/network_globals.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

// Outer design size; the inner size leaves room for a usual frame.
constexpr double kDesign_Outer_Width = 10305;
constexpr double kDesign_Outer_Height = 10530;
// Taken off the outer size in the constructor: 10305 - 120 = 10185 wide and 10530 - 360 = 10170
// high remain for the controls.
constexpr double kDesign_Frame_Width = 120;
constexpr double kDesign_Frame_Height = 360;

// The colours are written 0xBBGGRR, so 0x0000FF is red and 0xFFFF00 is cyan. A value copied from
// the usual RGB notation would have red and blue swapped.
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = 0x000000;
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kYellow = 0x00FFFF;
constexpr int32_t kCyan = 0xFFFF00;
constexpr int32_t kMagenta = 0xFF00FF;
// Not a colour but a mark: mNew_Label leaves the background alone when it finds this value.
constexpr int32_t kTransparent = -1;

// Left edges of the attempt columns, indexed by attempt - 1 and one column width apart.
constexpr double kColumn_Left[3] = {0, 2745, 5490};
constexpr double kColumn_Width = 2745;

// The 18 cells that may be corrected: every cell but the Automatic ones.
constexpr int16_t kEditable_Cells[] = {5, 6, 7, 9, 10, 11, 13, 14, 15, 21, 22, 23, 25, 26, 27, 29, 30, 31};

// Pairs (cell, next cell): the cell is struck through once the next one holds a weight.
constexpr int16_t kStrike_Pairs[][2] = {{5, 6},   {6, 7},   {9, 10},  {10, 11}, {13, 14}, {14, 15},
                                        {21, 22}, {22, 23}, {25, 26}, {26, 27}, {29, 30}, {30, 31}};

const std::string kCard = "frmCard_Standard: ";

// A weight of 0 has to come out as an empty text. The strike-through, the result colours and the
// choice of the starting clean and jerk all test the labels with isEmpty.
std::string msWeight(float sngValue) {
    return gsZero_to_Blank_Single(sngValue, "0", true);
}

// Each byte becomes one character, so the engine's texts must be Latin-1; an accented letter in
// UTF-8 would appear as two characters.
QString mq(const std::string& s) {
    return QString::fromLatin1(s);
}

// The constructor fills this struct by position (family, size, bold, alignment, border, back,
// fore), so a field inserted in the middle would shift the values of those initialisers.
struct LabelLook {
    QString sFamily = "Arial";
    double dSize = 12;
    bool bBold = true;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool bBorder = false;
    int32_t lBack = kTransparent;
    int32_t lFore = kBlack;
};

// Position and size are design values; mSet_Initial_Dimensions later scales the finished card as a
// whole.
QLabel* mNew_Label(QWidget* parent, const char* sName, const QString& sCaption, double l, double t, double w,
                   double h, const LabelLook& look) {
    auto* label = new QLabel(sCaption, parent);
    label->setObjectName(sName);
    label->setFont(gFont(look.sFamily, look.dSize, look.bBold));
    label->setAlignment(look.align);
    if (look.bBorder) {
        label->setFrameShape(QFrame::Box);
        label->setLineWidth(1);
    }
    if (look.lBack != kTransparent)
        gSet_Back_Color(label, look.lBack);
    gSet_Text_Color(label, look.lFore);
    gPlace_Control(label, l, t, w, h);
    return label;
}

// The buttons share one column at 8235, just right of the three attempt columns (3 x 2745 = 8235),
// and differ in name, caption, top and colour.
QPushButton* mNew_Button(QWidget* parent, const char* sName, const QString& sCaption, double dTop,
                         int32_t lBack) {
    auto* b = new QPushButton(sCaption, parent);
    b->setObjectName(sName);
    b->setFont(gFont("Arial", 14.25, true));
    // Without a focus policy a press on the button does not take the focus away from an open entry
    // box.
    b->setFocusPolicy(Qt::NoFocus);
    gSet_Back_Color(b, lBack);
    gPlace_Control(b, 8235, dTop, 1620, 600);
    return b;
}

// The box is created hidden at a provisional place; mPlace_over_Cell moves it onto the clicked
// cell before it is shown.
QLineEdit* mNew_Box(QWidget* parent, const char* sName, int32_t lBack) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(sName);
    box->setFont(gFont("Arial", 27.75, true));
    box->setAlignment(Qt::AlignCenter);
    gSet_Back_Color(box, lBack);
    gPlace_Control(box, 0, 4905, 2745, 705);
    box->hide();
    return box;
}

// The character code a key press carries: 13 for Enter, 9 for Tab.
int16_t miKey_Ascii(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab and ends an entry just as Tab does.
    case Qt::Key_Backtab:
        return 9;
    default:
        // Keys without text, such as the arrows, give 0; the test also keeps at(0) from being
        // called on an empty string.
        return e->text().isEmpty() ? int16_t{0} : static_cast<int16_t>(e->text().at(0).unicode());
    }
}

} // namespace

// Controls are created in stacking order, because Qt puts a later sibling on top: the title boxes
// come first, then the weight cells, and at the end the entry boxes, the click box and the error
// message that have to cover them. Controls that react to the mouse or to Enter and Tab get this
// window as event filter, and eventFilter passes their events on to the handlers.
frmCard_Standard::frmCard_Standard() {
    setObjectName("frmCard_Standard");
    gRegister_Window(this);
    setWindowTitle("Athlete's Card");
    gSet_Back_Color(this, kWhite);
    setFont(gFont("Arial", 8.25));

    const Qt::Alignment centre = Qt::AlignCenter;
    LabelLook title{"Arial", 11.25, true, Qt::AlignLeft | Qt::AlignTop, false, kWhite};
    lblSessionTitle = mNew_Label(this, "lblSessionTitle", "Session:", 0, 0, 2745, 255, title);
    LabelLook value{"Arial", 12, true, Qt::AlignLeft | Qt::AlignTop};
    LabelLook right = value;
    right.align = Qt::AlignRight | Qt::AlignTop;
    lblSession = mNew_Label(this, "lblSession", "", 1350, 0, 300, 255, right);
    lblPlatform = mNew_Label(this, "lblPlatform", "", 1750, 0, 1200, 255, value);
    LabelLook dated{"Arial", 11.25, true, centre, false, kWhite};
    lblDate = mNew_Label(this, "lblDate", "", 2745, 0, 2745, 255, dated);
    lblTime = mNew_Label(this, "lblTime", "", 5490, 0, 2745, 255, dated);
    lblTeam = mNew_Label(this, "lblTeam", "", 0, 255, 8235, 450,
                         {"Arial", 18, true, centre, false, kBlack, kWhite});
    lblName =
        mNew_Label(this, "lblName", "", 0, 705, 8235, 600, {"Arial", 20.25, true, centre, true, 0xC0FFFF});

    LabelLook narrow_title{"Arial Narrow", 9.75, true, Qt::AlignLeft | Qt::AlignTop, true, kWhite};
    LabelLook start_title = narrow_title;
    start_title.lBack = 0xFFA0FF;
    lblStartNumberTitle =
        mNew_Label(this, "lblStartNumberTitle", "Start Number:", 0, 1305, 2745, 750, start_title);
    lblStartNumber =
        mNew_Label(this, "lblStartNumber", "", 450, 1305, 2295, 750, {"Arial", 36, true, centre});
    lblLotNumberTitle = mNew_Label(this, "lblLotNumberTitle", " Lot:", 2175, 1305, 570, 300,
                                   {"Arial Narrow", 9.75, true, Qt::AlignHCenter | Qt::AlignTop});
    lblLotNumber = mNew_Label(this, "lblLotNumber", "", 2175, 1560, 570, 375, {"Arial", 14.25, true, centre});
    LabelLook narrow_value{"Arial Narrow", 24, true, centre};
    lblCategoryTitle = mNew_Label(this, "lblCategoryTitle", "Category:", 2750, 1305, 2750, 750, narrow_title);
    lblCategory = mNew_Label(this, "lblCategory", "", 2750, 1450, 2755, 500, narrow_value);
    lblAge_AgeGroupTitle =
        mNew_Label(this, "lblAge_AgeGroupTitle", "Age / Age Group:", 5490, 1305, 2745, 750, narrow_title);
    lblAge_AgeGroup = mNew_Label(this, "lblAge_AgeGroup", "", 5490, 1450, 2745, 500, narrow_value);
    lblStartEntryTitle =
        mNew_Label(this, "lblStartEntryTitle", "Entry Total:", 0, 2055, 2745, 750, narrow_title);
    lblStartEntry = mNew_Label(this, "lblStartEntry", "", 0, 2250, 2745, 500, narrow_value);
    lblBodyWeightTitle =
        mNew_Label(this, "lblBodyWeightTitle", "Body Weight:", 2750, 2055, 2745, 750, narrow_title);
    lblBodyWeight = mNew_Label(this, "lblBodyWeight", "", 2750, 2250, 2745, 500, narrow_value);
    LabelLook signature{"Arial", 12, true, Qt::AlignLeft | Qt::AlignTop, true, 0x808080};
    lblSignature_Bdy = mNew_Label(this, "lblSignature_Bdy", "Signature:", 5490, 2055, 2745, 750, signature);
    lblLiftTitle = mNew_Label(this, "lblLiftTitle", "", 0, 2805, 8245, 510,
                              {"Arial", 21.75, true, centre, false, kBlack, kWhite});
    LabelLook heading{"Arial", 12, true, centre, true, kWhite};
    lblFirstTitle = mNew_Label(this, "lblFirstTitle", "1st Attempt", 0, 3315, kColumn_Width, 300, heading);
    lblSecondTitle =
        mNew_Label(this, "lblSecondTitle", "2nd Attempt", 2745, 3315, kColumn_Width, 300, heading);
    lblThirdTitle = mNew_Label(this, "lblThirdTitle", "3rd Attempt", 5490, 3315, kColumn_Width, 300, heading);

    // The boxes of the positions, their titles in the top left corner.
    LabelLook box{"Arial", 12, true, Qt::AlignLeft | Qt::AlignTop, true, kWhite};
    LabelLook automatic = box;
    automatic.lBack = 0xE0E0E0;
    lblX = mNew_Label(this, "lblX", "", 0, 3615, kColumn_Width, 1020, box);
    Line1 = new ControlLine(this);
    Line1->setObjectName("Line1");
    Line1->gSet_Line(0, 3615, kColumn_Width, 3615 + 1020);
    Line2 = new ControlLine(this);
    Line2->setObjectName("Line2");
    Line2->gSet_Line(kColumn_Width, 3615, 0, 3615 + 1020);
    lbl2nd_AutomaticTitle = mNew_Label(this, "lbl2nd_AutomaticTitle", "Automatic Increment:", 2745, 3615,
                                       kColumn_Width, 1020, automatic);
    lbl3rd_AutomaticTitle = mNew_Label(this, "lbl3rd_AutomaticTitle", "Automatic Increment:", 5490, 3615,
                                       kColumn_Width, 1020, automatic);
    lbl1st_DeclaredTitle =
        mNew_Label(this, "lbl1st_DeclaredTitle", "Declared weight:", 0, 4635, kColumn_Width, 1000, box);
    lbl2nd_DeclaredTitle =
        mNew_Label(this, "lbl2nd_DeclaredTitle", "Declared weight:", 2745, 4635, kColumn_Width, 1000, box);
    lbl3rd_DeclaredTitle =
        mNew_Label(this, "lbl3rd_DeclaredTitle", "Declared weight:", 5490, 4635, kColumn_Width, 1000, box);
    lbl1st_1stChangeTitle =
        mNew_Label(this, "lbl1st_1stChangeTitle", "1st Change", 0, 5910, kColumn_Width, 1000, box);
    lbl2nd_1stChangeTitle =
        mNew_Label(this, "lbl2nd_1stChangeTitle", "1st Change", 2745, 5910, kColumn_Width, 1000, box);
    lbl3rd_1stChangeTitle =
        mNew_Label(this, "lbl3rd_1stChangeTitle", "1st Change", 5490, 5910, kColumn_Width, 1005, box);
    lbl1st_2ndChangeTitle =
        mNew_Label(this, "lbl1st_2ndChangeTitle", "2nd Change", 0, 7185, kColumn_Width, 1000, box);
    lbl2nd_2ndChangeTitle =
        mNew_Label(this, "lbl2nd_2ndChangeTitle", "2nd Change", 2745, 7185, kColumn_Width, 1000, box);
    lbl3rd_2ndChangeTitle =
        mNew_Label(this, "lbl3rd_2ndChangeTitle", "2nd Change", 5490, 7185, kColumn_Width, 1005, box);

    // The weight cells: the snatch and the clean-and-jerk cell of an attempt and slot share a place.
    const double kCell_Top[4] = {3885, 4905, 6180, 7455};
    // Gives each lift 11 labels, 5 to 15 and 21 to 31. The numbers 16 to 20 have no label, which
    // is why loops from the first to the last cell test the pointer before using it.
    for (int16_t iLift = 1; iLift <= 2; ++iLift) {
        for (int16_t iAttempt = 1; iAttempt <= 3; ++iAttempt) {
            for (int16_t iSlot = iAttempt == 1 ? 1 : 0; iSlot <= 3; ++iSlot) {
                const int16_t i = giCard_Cell(iLift, iAttempt, iSlot);
                const double dTop = i == 21 ? 4935 : kCell_Top[iSlot];
                auto* cell = new QLabel(this);
                cell->setObjectName(QString("lblWeight_%1").arg(i));
                cell->setFont(gFont("Arial", 36, true));
                cell->setAlignment(centre);
                gSet_Text_Color(cell, kBlack);
                gPlace_Control(cell, kColumn_Left[iAttempt - 1], dTop, kColumn_Width, 705);
                lblWeight[i] = cell;
                // Style 0 stores the colour without painting it, so the title box beneath the cell
                // shows through.
                mSet_Cell_Back(cell, 0xE0E0E0, 0);
                cell->installEventFilter(this);
            }
        }
    }

    const char* const kSignature_Names[3][3] = {{"lblSignature_1D", "lblSignature_2D", "lblSignature_3D"},
                                                {"lblSignature_11", "lblSignature_21", "lblSignature_31"},
                                                {"lblSignature_12", "lblSignature_22", "lblSignature_32"}};
    const double kSignature_Top[3] = {5610, 6885, 8160};
    QLabel* strips[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            strips[r][c] = mNew_Label(this, kSignature_Names[r][c], "Signature:", kColumn_Left[c],
                                      kSignature_Top[r], kColumn_Width, 300, signature);
    lblSignature_1D = strips[0][0], lblSignature_2D = strips[0][1], lblSignature_3D = strips[0][2];
    lblSignature_11 = strips[1][0], lblSignature_21 = strips[1][1], lblSignature_31 = strips[1][2];
    lblSignature_12 = strips[2][0], lblSignature_22 = strips[2][1], lblSignature_32 = strips[2][2];

    sstLift = new QTabWidget(this);
    sstLift->setObjectName("sstLift");
    sstLift->setFont(gFont("Arial", 9.75, true));
    // Both pages stay empty. The weight cells are children of the card itself, and mSet_Card_View
    // shows or hides them when the tab changes.
    sstLift->addTab(new QWidget, "SNATCH");
    sstLift->addTab(new QWidget, "CLEAN and JERK");
    sstLift->setFocusPolicy(Qt::NoFocus);
    gPlace_Control(sstLift, 0, 8460, 8235, 400);
    // Connected after the tabs are added: the first addTab changes the current index and would
    // otherwise run sstLift_Click before the buttons and entry boxes exist.
    connect(sstLift, &QTabWidget::currentChanged, this, [this] { sstLift_Click(); });

    // The foot fields of the two views share places, for example the date of birth and the best
    // clean and jerk at 2750. mSet_Card_View has to hide one set when it shows the other.
    LabelLook foot_title{"Arial", 12, true, centre};
    LabelLook foot_value{"Arial", 27.75, true, centre, true, kWhite};
    lblBestSnatchTitle =
        mNew_Label(this, "lblBestSnatchTitle", "Best Snatch", 0, 9060, 2745, 300, foot_title);
    lblBestSnatch = mNew_Label(this, "lblBestSnatch", "", 0, 9360, 2745, 795, foot_value);
    lblDoBTitle = mNew_Label(this, "lblDoBTitle", "Date of Birth", 2750, 9060, 2745, 300, foot_title);
    lblDoB = mNew_Label(this, "lblDoB", "", 2750, 9420, 2745, 500, narrow_value);
    lblBestJerkTitle =
        mNew_Label(this, "lblBestJerkTitle", "Best Clean and Jerk", 2750, 9060, 2745, 300, foot_title);
    lblBestJerk = mNew_Label(this, "lblBestJerk", "", 2750, 9360, 2745, 795, foot_value);
    lblStartingCandJtitle = mNew_Label(this, "lblStartingCandJtitle", "Starting Clean and Jerk", 5460, 9060,
                                       2805, 300, foot_title);
    lblStartingCandJ = mNew_Label(this, "lblStartingCandJ", "", 5490, 9360, 2745, 800, foot_value);
    lblTotalTitle = mNew_Label(this, "lblTotalTitle", "Total", 5490, 9060, 2745, 300, foot_title);
    lblTotal = mNew_Label(this, "lblTotal", "", 5490, 9360, 2745, 795, foot_value);

    cmdGoodLift = mNew_Button(this, "cmdGoodLift", "Good Lift", 1305, 0xFF00);
    cmdNoLift = mNew_Button(this, "cmdNoLift", "No Lift", 2055, 0xFF);
    cmdUnDoLift = mNew_Button(this, "cmdUnDoLift", "UnDo Lift", 3600, 0xFFC0C0);
    cmdReverse = mNew_Button(this, "cmdReverse", "Reverse", 4355, 0xC0C0);
    cmdEdit = mNew_Button(this, "cmdEdit", "Edit", 5110, 0xFFFF80);
    cmdWithdraw = mNew_Button(this, "cmdWithdraw", "Withdraw", 7050, 0xC0C0FF);
    cmdReEnter = mNew_Button(this, "cmdReEnter", "UnWithdr.", 7800, 0xC0FFC0);
    for (QPushButton* b : {cmdGoodLift, cmdNoLift, cmdUnDoLift, cmdReverse, cmdEdit, cmdWithdraw, cmdReEnter})
        b->installEventFilter(this);

    txtChangeBox = mNew_Box(this, "txtChangeBox", kYellow);
    txtEditBox = mNew_Box(this, "txtEditBox", kCyan);
    for (QLineEdit* box : {txtChangeBox, txtEditBox})
        box->installEventFilter(this);
    lblClickBox =
        mNew_Label(this, "lblClickBox", "", 0, 4905, 2745, 705, {"Arial", 36, true, centre, true, kMagenta});
    lblClickBox->hide();
    lblErrorMessage = mNew_Label(this, "lblErrorMessage", "", 0, 5610, 2745, 352,
                                 {"Arial", 12, true, centre, true, kYellow});
    lblErrorMessage->setWordWrap(true);
    lblErrorMessage->hide();

    // Title and value are both watched, so a click anywhere on the entry-total box switches it.
    for (QLabel* l : {lblStartEntryTitle, lblStartEntry})
        l->installEventFilter(this);

    gSet_Inner_Twips(
        this, QSizeF(kDesign_Outer_Width - kDesign_Frame_Width, kDesign_Outer_Height - kDesign_Frame_Height));
    // The card starts in the snatch view; gActivate then picks the view by the competition status.
    mSet_Card_View(0);
}

// Reads back the style that mSet_Cell_Back set: 1 when the cell paints its background, 0 when it
// is transparent.
int16_t frmCard_Standard::giBack_Style(const QLabel* cell) {
    return cell->autoFillBackground() ? 1 : 0;
}

// Colour and painting are set separately: with style 0 the palette keeps the colour although
// nothing is painted.
void frmCard_Standard::mSet_Cell_Back(QLabel* cell, int32_t lColor, int16_t iStyle) {
    QPalette p = cell->palette();
    p.setColor(cell->backgroundRole(), gQColor(lColor));
    cell->setPalette(p);
    cell->setAutoFillBackground(iStyle == 1);
}

// Looks the row up anew on each call, since gCURRENT can be sorted or refilled between two events;
// the pointer should not be kept across such a step. Null means that the card shows nobody, which
// miRow = -1 stands for, and callers have to test for it.
AthleteRecord* frmCard_Standard::mpAthlete() {
    if (miRow < 0 || static_cast<size_t>(miRow) >= gCURRENT.size())
        return nullptr;
    return &gCURRENT[static_cast<size_t>(miRow)];
}

// ---- The window

void frmCard_Standard::gInitialize() {
    gTrap(kCard + "gInitialize", [this] {
        mSet_Initial_Dimensions();
        giCard_Type = 1;
        // While this is true, tab clicks are accepted and gActivate chooses the view by itself.
        mbView_Click_Enabled = true;
    });
}

// Fits the card to the screen. Its share of the screen's height and width is held between 0.4 and
// 0.7, and the smaller of the two factors is used for both directions, so the proportions stay. An
// outer size of 10305 x 10530 on a screen of 28800 x 16200 gives shares of 0.36, raised to 0.4,
// and 0.65; the factors are about 1.12 and 1, so the card keeps its size.
void frmCard_Standard::mSet_Initial_Dimensions() {
    gTrap(kCard + "mSet_Initial_Dimensions", [this] {
        gGet_Screen_Resolution(this);
        const QSizeF outer = gOuter_Twips(this);
        const float sngWindow_Height = static_cast<float>(outer.height());
        const float sngWindow_Width = static_cast<float>(outer.width());
        float h = sngWindow_Height / static_cast<float>(glScreen_Height);
        float w = sngWindow_Width / static_cast<float>(glScreen_Width);
        for (float* r : {&h, &w}) {
            if (*r > 0.7f)
                *r = 0.7f;
            if (*r < 0.4f)
                *r = 0.4f;
        }
        const float fw = w * static_cast<float>(glScreen_Width) / sngWindow_Width;
        const float fh = h * static_cast<float>(glScreen_Height) / sngWindow_Height;
        const float f = fw > fh ? fh : fw;
        // While this is false resizeEvent does nothing, so the scaling here is not answered with a
        // second one from the old saved sizes. It is set again once gSave_Sizes has stored the new
        // sizes as the base for later resizes.
        mbSizes_Saved = false;
        gScale_Controls(this, f);
        int32_t lWidth = 0, lHeight = 0;
        gSave_Sizes(this, mControl_Sizes, lWidth, lHeight);
        msngDesign_Width = static_cast<float>(lWidth);
        msngDesign_Height = static_cast<float>(lHeight);
        mbSizes_Saved = true;
        // The size is measured again after the scaling; half of the free space then goes to the
        // left and half above, cut to whole units.
        const QSizeF now = gOuter_Twips(this);
        const double dTop = std::nearbyint(glScreen_Height - now.height());
        const double dLeft = std::nearbyint(glScreen_Width - now.width());
        gMove_Window_Twips(this, std::trunc(dLeft / 2), std::trunc(dTop / 2));
    });
}

// The card belongs to the role's main window while shown. setParent needs the Window flag again,
// or the card would become a control inside its owner, and Qt hides a widget that gets a new
// parent, so this has to run before show.
void frmCard_Standard::mAdopt_Owner() {
    QWidget* owner = gTask_Windows[0];
    if (parentWidget() != owner)
        setParent(owner, windowFlags() | Qt::Window);
}

// Rebuilds the card in a fixed order: show the window, clear everything, find the row, copy the
// data, mark the cells, determine the positions, and last derive mode and buttons from them.
// Clearing sets miClicked_Cell to 0, so the card comes out without a mode: a refresh drops a
// selection or an entry that was under way.
void frmCard_Standard::gActivate(int16_t iStart) {
    gTrap(kCard + "gActivate", [&] {
        setEnabled(true);
        if (!isVisible()) {
            mAdopt_Owner();
            show();
        }
        // closeEvent and gMinimize_Visible_Card leave the window minimised, so it is brought back
        // here; a maximised card returns to its normal size.
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        if (isMaximized())
            setWindowState(windowState() & ~Qt::WindowMaximized);
        // Must be off before mClear_Card hides the entry boxes: hiding takes the focus away, and
        // the lost focus would otherwise enact a half-typed weight.
        mbAct_on_Lost_Focus = false;
        mClear_Card();
        // A start number the group does not hold shows an empty card, not the athlete up.
        const int16_t iRow = giCurrent_Row_Number(iStart);
        const bool bHeld = iStart >= 1 && iRow >= 0 && static_cast<size_t>(iRow) < gCURRENT.size() &&
                           gCURRENT[static_cast<size_t>(iRow)].iStart_Number == iStart;
        miRow = bHeld ? iRow : int16_t{-1};
        miStart_Number = iStart;
        giCard_Start_Number = iStart;
        miAttempt = 0;
        // False while sstLift_Click is at work. A refresh set off by the entry it hands on then
        // leaves the operator's choice of view alone.
        if (mbView_Click_Enabled) {
            mDefault_Card_View();
            {
                // Without the blocker setCurrentIndex would emit currentChanged and run
                // sstLift_Click as if the operator had chosen the tab.
                const QSignalBlocker quiet(sstLift);
                sstLift->setCurrentIndex(miCard_View);
            }
            mSet_Card_View(miCard_View);
        }
        // The data come first: strike-through and result colours test the texts of the labels, so
        // they would work on the cleared cells if they ran earlier.
        mCopy_Athlete_Data_to_Card();
        mStrikeThrough_Weight_Changes();
        mSet_Background_Color_for_Completed_Lifts();
        mDetermine_Declaration_or_Change_Positions();
        mDetermine_UnDo_Positions();
        mDetermine_Reverse_Positions();
        mDetermine_Edit_Positions();
        mSet_Card_Mode();
        mSet_Button_Status();
    });
}

// The window is kept, hidden and disabled, and eventFilter refuses input for it until gActivate
// enables it again.
void frmCard_Standard::gDeactivate() {
    gTrap(kCard + "gDeactivate", [this] {
        giCard_Start_Number = 0;
        mClear_Card();
        if (isVisible())
            hide();
        setEnabled(false);
    });
}

// Status 0 to 3 gives view 0, the snatch; any other value, negative ones included, gives view 1.
// This just sets miCard_View, and the caller still has to show the view.
void frmCard_Standard::mDefault_Card_View() {
    miCard_View = (giCompetition_Status >= 0 && giCompetition_Status <= 3) ? 0 : 1;
}

// Sets miLift along with the view. It then holds for the buttons until a click on a cell takes the
// lift from the cell's number.
void frmCard_Standard::mSet_Card_View(int16_t iView) {
    gTrap(kCard + "mSet_Card_View", [&] {
        const bool bSnatch = iView == 0;
        miLift = bSnatch ? 1 : 2;
        lblLiftTitle->setText(bSnatch ? "SNATCH" : "CLEAN and JERK");
        // Cells below 16 belong to the snatch. A snatch cell and its clean-and-jerk twin, 16
        // higher, cover the same place, so one of the two must be hidden.
        for (int16_t i = kFirst_Card_Cell; i <= kLast_Card_Cell; ++i)
            if (lblWeight[i])
                lblWeight[i]->setVisible((i < 16) == bSnatch);
        for (QLabel* l : {lblStartingCandJtitle, lblStartingCandJ, lblDoBTitle, lblDoB})
            l->setVisible(bSnatch);
        for (QLabel* l :
             {lblBestSnatchTitle, lblBestSnatch, lblBestJerkTitle, lblBestJerk, lblTotalTitle, lblTotal})
            l->setVisible(!bSnatch);
    });
}

// The open entries are handed on first, while miLift, miAttempt and miSlot still describe the cell
// they were typed for; taking the new cell earlier would book the weight to the wrong attempt.
void frmCard_Standard::lblWeight_Click(int16_t iIndex) {
    gTrap(kCard + "lblWeight_Click", [&] {
        mProcess_txtChangeBox_Data();
        mProcess_txtEditBox_Data();
        miClicked_Cell = iIndex;
        // The lift comes from the cell: handing the entry on may have refreshed the card and
        // put it back to its default view.
        miCell_Lift_Offset = static_cast<int16_t>(iIndex & 16);
        // Cell 27 gives 27 & 16 = 16, 27 & 12 = 8 and 27 & 3 = 3: clean and jerk, attempt 2, 2nd
        // Change.
        miCell_Attempt_Offset = static_cast<int16_t>(iIndex & 12);
        miCell_Slot = static_cast<int16_t>(iIndex & 3);
        miSlot = static_cast<int16_t>(iIndex & 3);
        miAttempt = static_cast<int16_t>(miCell_Attempt_Offset / 4);
        miLift = miCell_Lift_Offset == 16 ? 2 : 1;
        // Assigned after the entries are handed on, because a refresh during that step runs
        // mClear_Card, which sets the pointer to null.
        mctlClicked_Weight = lblWeight[iIndex];
        mClick_Position_on_Card();
    });
}

// Treats a change of tab like a click that hits no cell: open entries are handed on, the marks are
// redrawn, and then the view is switched. The flag keeps the handler from being entered again
// meanwhile.
void frmCard_Standard::sstLift_Click() {
    if (!mbView_Click_Enabled)
        return;
    mbView_Click_Enabled = false;
    gTrap(kCard + "sstLift_Click", [this] {
        miCard_View = static_cast<int16_t>(sstLift->currentIndex());
        mProcess_txtChangeBox_Data();
        mProcess_txtEditBox_Data();
        // -1 equals no stored cell number, so it ends an edit mode and yields no other mode. 0
        // would not do: the unused entries of miEdit_Cells are 0, and mbOn_Edit_Position would
        // take it for a cell that may be corrected.
        miClicked_Cell = -1;
        // A cell of the chosen lift replaces the one clicked before, so the pointer does not stay
        // on a cell of the view being hidden. No box opens over it, as -1 yields no mode.
        mctlClicked_Weight = lblWeight[miCard_View == 0 ? 15 : 31];
        mClick_Position_on_Card();
        mSet_Card_View(miCard_View);
    });
    mbView_Click_Enabled = true;
}

// The title's text is the state: it tells which total is shown and which comes next.
// gbShow_Minimum_Start keeps the choice beyond the current athlete, and mCopy_Athlete_Data_to_Card
// reads it at the next refresh.
void frmCard_Standard::lblStartEntry_Click() {
    gTrap(kCard + "lblStartEntry_Click", [this] {
        const AthleteRecord* a = mpAthlete();
        if (lblStartEntryTitle->text() == "Entry Total:") {
            lblStartEntryTitle->setText("Start Total:");
            lblStartEntry->setText(a ? mq(msWeight(a->sngStart_Total)) : QString());
            gbShow_Minimum_Start = true;
        } else {
            lblStartEntryTitle->setText("Entry Total:");
            lblStartEntry->setText(a ? mq(msWeight(a->sngEntry_Total)) : QString());
            gbShow_Minimum_Start = false;
        }
    });
}

// Without a clicked cell the box stays where it was.
void frmCard_Standard::mPlace_over_Cell(QWidget* box) {
    if (mctlClicked_Weight)
        gSet_Twips_Geometry(box, gTwips_Geometry(mctlClicked_Weight));
}

// Scales from the sizes stored by mSet_Initial_Dimensions and does nothing before they exist. A
// minimised window is left out, as its size says nothing about the card.
void frmCard_Standard::resizeEvent(QResizeEvent* event) {
    CardWindow::resizeEvent(event);
    if (isMinimized() || !mbSizes_Saved)
        return;
    gTrap(kCard + "Form_Resize", [this] {
        gResize_Controls(this, mControl_Sizes, static_cast<int32_t>(msngDesign_Width),
                         static_cast<int32_t>(msngDesign_Height));
        // An open text box stays over its cell, and the click box keeps the cell's font.
        for (QLineEdit* box : {txtChangeBox, txtEditBox})
            if (box->isVisible())
                mPlace_over_Cell(box);
        if (lblClickBox->isVisible() && mctlClicked_Weight)
            lblClickBox->setFont(mctlClicked_Weight->font());
        // Follows the scaling of the cells, and the message comes after the edit box whose place
        // it is measured from.
        mPosition_ClickBox();
        mPosition_ErrorMsg();
    });
}

// The window may really close just when all forms are unloaded or the program ends. Otherwise the
// event is ignored, because gActivate uses the same window again.
void frmCard_Standard::closeEvent(QCloseEvent* event) {
    if (gbUnloading_All_Forms || gbProgram_Ending()) {
        event->accept();
        return;
    }
    // The operator's close empties the card; a close the program asks for only finds it
    // already emptied. Either way the window stays, minimised.
    if (!property(kClosing_by_Code).toBool() && !gbUnloading_By_Code(this))
        gDeactivate();
    event->ignore();
    setWindowState(windowState() | Qt::WindowMinimized);
}

// ---- Content

void frmCard_Standard::mClear_Card() {
    // Besides the texts, this resets the clicked cell, the modes and the lists of positions, so no
    // click position outlives the athlete it belonged to. With miRow at -1, mpAthlete returns null
    // until gActivate has found a new row.
    gTrap(kCard + "mClear_Card", [this] {
        for (QLabel* l : {lblSession, lblPlatform, lblDate, lblTime, lblTeam, lblName, lblStartNumber,
                          lblCategory, lblAge_AgeGroup, lblStartEntry, lblBodyWeight, lblDoB, lblLiftTitle})
            l->clear();
        for (int16_t i = kFirst_Card_Cell; i <= kLast_Card_Cell; ++i)
            if (lblWeight[i])
                lblWeight[i]->clear();
        for (QLabel* l : {lblStartingCandJ, lblBestSnatch, lblBestJerk, lblTotal, lblClickBox})
            l->clear();
        txtChangeBox->clear();
        txtEditBox->clear();
        lblClickBox->hide();
        txtChangeBox->hide();
        txtEditBox->hide();
        lblErrorMessage->hide();
        mReset_Background_Color();
        mctlClicked_Weight = nullptr;
        miStart_Number = 0;
        miRow = -1;
        miAttempt = 0;
        miSlot = 0;
        mbEdit_Mode = mbChange_Mode = mbUnDo_Mode = mbReverse_Mode = false;
        miClicked_Cell = miCell_Lift_Offset = miCell_Attempt_Offset = miCell_Slot = 0;
        miChange_Cell_Snatch = miChange_Cell_CJ = miUnDo_Cell_Snatch = miUnDo_Cell_CJ = 0;
        miReverse_Cells.fill(0);
        for (size_t i = 0; i < 32; ++i)
            miEdit_Cells[i] = 0;
    });
}

void frmCard_Standard::mCopy_Athlete_Data_to_Card() {
    gTrap(kCard + "mCopy_Athlete_Data_to_Card", [this] {
        const AthleteRecord* a = mpAthlete();
        if (!a)
            return;
        lblSession->setText(QString::number(a->iSession));
        lblPlatform->setText(mq(gsSession_Platform));
        lblDate->clear();
        lblTime->clear();
        lblLotNumber->setText(QString::number(a->iLot));
        lblName->setText(mq(a->sDisplay_Name));
        lblTeam->setText(mq(a->sTeam));
        lblAge_AgeGroup->setText(QString::number(a->iAge) + " / " + mq(a->sAge_Group));
        lblBodyWeight->setText(mq(gsZero_to_Blank_Single(a->sngBody_Weight, "0.00", true)));
        lblCategory->setText(mq(a->sCategory));
        lblStartEntry->setText(mq(msWeight(gbShow_Minimum_Start ? a->sngStart_Total : a->sngEntry_Total)));
        lblStartEntryTitle->setText(gbShow_Minimum_Start ? "Start Total:" : "Entry Total:");
        lblStartNumber->setText(QString::number(a->iStart_Number));
        lblDoB->setText(mq(gsDate_to_Text(a->dtBirth_Date)));
        // The cell number leads straight to the record's field, so labels and record cannot get
        // out of step here; an unfilled cell gets an empty text.
        for (int16_t i = kFirst_Card_Cell; i <= kLast_Card_Cell; ++i)
            if (lblWeight[i])
                lblWeight[i]->setText(mq(msWeight(gsngCard_Cell_Value(*a, i))));
        // The starting clean and jerk is the latest entry of attempt 1: with 140 declared and 142
        // as 1st Change, the empty 2nd Change is passed over and 142 is shown.
        lblStartingCandJ->setText(mq(msWeight(a->sngCJ1_Change2)));
        if (lblStartingCandJ->text().isEmpty())
            lblStartingCandJ->setText(mq(msWeight(a->sngCJ1_Change1)));
        if (lblStartingCandJ->text().isEmpty())
            lblStartingCandJ->setText(mq(msWeight(a->sngCJ1_Declaration)));
        // Best lifts and total stay blank until the first attempt of the lift concerned has a
        // result.
        lblBestSnatch->setText(a->sngSN_Result_1 == 0 ? QString() : mq(msWeight(a->sngBest_Snatch)));
        lblBestJerk->setText(a->sngCJ_Result_1 == 0 ? QString() : mq(msWeight(a->sngBest_CJ)));
        lblTotal->setText(a->sngCJ_Result_1 == 0 ? QString() : mq(msWeight(a->sngTotal)));
    });
}

// With 120 declared and 122 as 1st Change, cell 5 is struck through and cell 6 is not, until cell
// 7 is filled. The pairs stay within one attempt, and Automatic cells are not struck.
void frmCard_Standard::mStrikeThrough_Weight_Changes() {
    gTrap(kCard + "mStrikeThrough_Weight_Changes", [this] {
        for (const auto& pair : kStrike_Pairs)
            mLift_Strikethrough(lblWeight[pair[0]], !lblWeight[pair[1]]->text().isEmpty());
    });
}

// Sets all three properties both ways, so a cell whose later change was erased returns to upright
// bold type.
void frmCard_Standard::mLift_Strikethrough(QLabel* cell, bool bStrike) {
    gTrap(kCard + "mLift_Strikethrough", [&] {
        QFont f = cell->font();
        f.setStrikeOut(bStrike);
        f.setItalic(bStrike);
        f.setBold(!bStrike);
        cell->setFont(f);
    });
}

// ---- Colours of completed lifts

void frmCard_Standard::mReset_Background_Color() {
    gTrap(kCard + "mReset_Background_Color", [this] {
        // The stored colour is reset as well as the painting. mActivate_ClickBox recognises a no
        // lift by the cell's red, so a colour left behind could be mistaken for one.
        for (int16_t i = kFirst_Card_Cell; i <= kLast_Card_Cell; ++i)
            if (lblWeight[i])
                mSet_Cell_Back(lblWeight[i], kWhite, giBack_Style(lblWeight[i]));
        for (int16_t i = kFirst_Card_Cell; i <= kLast_Card_Cell; ++i)
            if (lblWeight[i])
                lblWeight[i]->setAutoFillBackground(false);
    });
}

// Starts from unpainted cells, which also wipes yellow and cyan marks; a caller that needs those
// must set them again afterwards. Then the last filled cell of each decided attempt is painted,
// green for a positive result and red for a negative one.
void frmCard_Standard::mSet_Background_Color_for_Completed_Lifts() {
    gTrap(kCard + "mSet_Background_Color_for_Completed_Lifts", [this] {
        mReset_Background_Color();
        const AthleteRecord* a = mpAthlete();
        if (!a)
            return;
        for (int16_t iLift = 1; iLift <= 2; ++iLift) {
            for (int16_t iAttempt = 1; iAttempt <= 3; ++iAttempt) {
                const float r = gsngCard_Result(*a, iLift, iAttempt);
                // The first attempt without a result ends the lift, since later attempts are taken
                // to be open as well.
                if (r == 0)
                    break;
                // The search goes from the 2nd Change down, because the latest entry is the weight
                // that was on the bar. Snatch 2 with 121 automatic, 125 declared and result -125
                // paints cell 9 red and leaves cell 8 unpainted.
                for (int16_t iSlot = 3; iSlot >= (iAttempt == 1 ? 1 : 0); --iSlot) {
                    QLabel* cell = lblWeight[giCard_Cell(iLift, iAttempt, iSlot)];
                    if (!cell->text().isEmpty()) {
                        mSet_Cell_Back(cell, r > 0 ? kGreen : kRed, 1);
                        break;
                    }
                }
            }
        }
    });
}

// ---- Positions

void frmCard_Standard::mDetermine_Declaration_or_Change_Positions() {
    gTrap(kCard + "mDetermine_Declaration_or_Change_Positions", [this] {
        // No open cell is left over from an earlier determination: a click on it would
        // otherwise count as a click on an open cell.
        miChange_Cell_Snatch = 0;
        miChange_Cell_CJ = 0;
        // While a Marshal is connected the master takes no declarations or changes: both cells
        // stay 0 and none is marked yellow.
        if (giMy_Task == 0 && gbMAR_Connected)
            return;
        const AthleteRecord* a = mpAthlete();
        if (!a)
            return;
        miChange_Cell_Snatch = giOpen_Cell(*a, 1);
        miChange_Cell_CJ = giOpen_Cell(*a, 2);
        // Both lifts are marked, although just one is in view, so the mark is already there when
        // the operator changes the tab.
        for (int16_t iCell : {miChange_Cell_Snatch, miChange_Cell_CJ})
            if (iCell != 0)
                mSet_Cell_Back(lblWeight[iCell], kYellow, 1);
    });
}

void frmCard_Standard::mDetermine_UnDo_Positions() {
    gTrap(kCard + "mDetermine_UnDo_Positions", [this] {
        // Without an athlete the zeros set by mClear_Card remain, and 0 stands for no cell.
        if (const AthleteRecord* a = mpAthlete()) {
            miUnDo_Cell_Snatch = giUnDo_Cell(*a, 1);
            miUnDo_Cell_CJ = giUnDo_Cell(*a, 2);
        }
    });
}

void frmCard_Standard::mDetermine_Reverse_Positions() {
    gTrap(kCard + "mDetermine_Reverse_Positions", [this] {
        if (const AthleteRecord* a = mpAthlete())
            miReverse_Cells = gReverse_Cells(*a);
    });
}

void frmCard_Standard::mDetermine_Edit_Positions() {
    gTrap(kCard + "mDetermine_Edit_Positions", [this] {
        if (const AthleteRecord* a = mpAthlete()) {
            // gEdit_Cells fills at most 18 of its 33 entries, so copying 32 loses no cell; the
            // rest are zeros.
            const std::array<int16_t, 33> cells = gEdit_Cells(*a);
            for (size_t i = 0; i < 32; ++i)
                miEdit_Cells[i] = cells[i];
        }
    });
}

// ---- Buttons

void frmCard_Standard::mDisable_All_Buttons() {
    // Hides the buttons instead of greying them out. The handlers of the actions call it first, so
    // the same decision cannot be given twice while it is being carried out.
    for (QPushButton* b : {cmdWithdraw, cmdReEnter, cmdGoodLift, cmdNoLift, cmdUnDoLift, cmdReverse, cmdEdit})
        b->hide();
}

// Hides everything, then shows what role and mode allow. The master loses the lift buttons when
// gbMarshal_Supreme is set, and withdrawal and Edit also when a Marshal is merely connected; undo
// and reverse depend on the mode alone. The Marshal has withdrawal and Edit in any case, and gets
// the decisions with gbMarshal_Supreme.
void frmCard_Standard::mSet_Button_Status() {
    gTrap(kCard + "mSet_Button_Status", [this] {
        mDisable_All_Buttons();
        // A card that shows nobody offers nothing.
        if (!mpAthlete())
            return;
        if (giMy_Task == 0) {
            if (!gbMarshal_Supreme)
                mSet_Status_of_Lift_Buttons();
            cmdUnDoLift->setVisible(mbUnDo_Mode);
            cmdReverse->setVisible(mbReverse_Mode);
            if (!gbMAR_Connected && !gbMarshal_Supreme) {
                mSet_Status_of_Withdraw_Buttons();
                mSet_Status_of_Edit_Button();
            }
        } else if (giMy_Task == 1) {
            if (gbMarshal_Supreme) {
                mSet_Status_of_Lift_Buttons();
                cmdUnDoLift->setVisible(mbUnDo_Mode);
                cmdReverse->setVisible(mbReverse_Mode);
            }
            mSet_Status_of_Withdraw_Buttons();
            mSet_Status_of_Edit_Button();
        }
    });
}

void frmCard_Standard::mSet_Status_of_Lift_Buttons() {
    gTrap(kCard + "mSet_Status_of_Lift_Buttons", [this] {
        cmdGoodLift->hide();
        cmdNoLift->hide();
        const bool bNo_Mode = !mbEdit_Mode && !mbChange_Mode && !mbUnDo_Mode && !mbReverse_Mode;
        const int16_t s = giCompetition_Status;
        // A lift can be judged for the athlete up, who is row 0, in status 1, 2, 4 or 5. An open
        // mode hides the pair, because the buttons then shown refer to the clicked attempt.
        if (bNo_Mode && miRow == 0 && (s == 1 || s == 2 || s == 4 || s == 5)) {
            cmdGoodLift->show();
            cmdNoLift->show();
        }
    });
}

void frmCard_Standard::mSet_Status_of_Withdraw_Buttons() {
    gTrap(kCard + "mSet_Status_of_Withdraw_Buttons", [this] {
        cmdWithdraw->hide();
        cmdReEnter->hide();
        if (mbEdit_Mode || mbChange_Mode || mbUnDo_Mode || mbReverse_Mode)
            return;
        const AthleteRecord* a = mpAthlete();
        if (!a)
            throw EngineError{9, "Subscript out of range"};
        // Both buttons can appear together: an athlete withdrawn from the snatch alone, with the
        // clean and jerk still open, can be re-entered or withdrawn from the rest.
        if (!a->sSN_Status.empty() || !a->sCJ_Status.empty())
            cmdReEnter->show();
        if ((a->sSN_Status.empty() && a->sngSN_Result_3 == 0) ||
            (a->sCJ_Status.empty() && a->sngCJ_Result_3 == 0))
            cmdWithdraw->show();
    });
}

void frmCard_Standard::mSet_Status_of_Edit_Button() {
    gTrap(kCard + "mSet_Status_of_Edit_Button", [this] {
        cmdEdit->show();
        // Undo mode needs no test of its own: an undo cell is the last filled cell of a decided
        // attempt and so also a reverse cell, which means that mbReverse_Mode is set with it.
        if (mbChange_Mode || mbReverse_Mode || mbEdit_Mode)
            cmdEdit->hide();
    });
}

// ---- Modes and clicks

void frmCard_Standard::mClick_Position_on_Card() {
    // The common end of each click and each finished entry. It closes the boxes, redraws the marks
    // from the record and then takes one of these ways: a withdrawn lift ends here, a correctable
    // cell in edit mode opens the edit box, and any other cell ends the edit mode, gets a new mode
    // and opens the box that goes with it.
    gTrap(kCard + "mClick_Position_on_Card", [this] {
        txtChangeBox->hide();
        txtEditBox->hide();
        lblErrorMessage->hide();
        // The colours must come first, because they wipe the yellow marks that the next call sets.
        mSet_Background_Color_for_Completed_Lifts();
        mDetermine_Declaration_or_Change_Positions();
        const AthleteRecord* a = mpAthlete();
        if (!a)
            return;
        // Without a clicked cell (0 or -1) the lift follows from the view: miCard_View 0 gives
        // lift 1.
        const int16_t iLift_Shown =
            miClicked_Cell > 0 ? giCell_Lift(miClicked_Cell) : int16_t(miCard_View + 1);
        if ((iLift_Shown == 1 && a->sSN_Status == "-") || (iLift_Shown == 2 && a->sCJ_Status == "-")) {
            // Nothing may be done on a withdrawn lift. The modes of the previous click go too:
            // their buttons would act on this click's lift and attempt.
            mbEdit_Mode = mbChange_Mode = mbUnDo_Mode = mbReverse_Mode = false;
            mSet_Button_Status();
            return;
        }
        // After Edit was pressed, a click on one of the listed cells opens the box; a click
        // elsewhere falls through and ends the edit mode.
        if (mbOn_Edit_Position() && mbEdit_Mode) {
            mActivate_Edit_Box();
            return;
        }
        mbEdit_Mode = false;
        mDetermine_Edit_Positions();
        mDetermine_Reverse_Positions();
        mDetermine_UnDo_Positions();
        mSet_Card_Mode();
        mSet_Button_Status();
        if (mbChange_Mode)
            mActivate_Change_Box();
        else if (mbReverse_Mode || mbUnDo_Mode)
            mActivate_ClickBox();
    });
}

// Derives the mode from the clicked cell. The open cell excludes the other two modes, while undo
// and reverse can be set together. mbEdit_Mode is not touched, since it comes from the Edit button
// and not from the cell.
void frmCard_Standard::mSet_Card_Mode() {
    gTrap(kCard + "mSet_Card_Mode", [this] {
        mbChange_Mode = mbReverse_Mode = mbUnDo_Mode = false;
        // 0 has to leave early: it also stands for no cell in the position variables and would
        // match each that is unset.
        if (miClicked_Cell == 0)
            return;
        if (miClicked_Cell == miChange_Cell_Snatch || miClicked_Cell == miChange_Cell_CJ) {
            mbChange_Mode = true;
            return;
        }
        if (miClicked_Cell == miUnDo_Cell_Snatch || miClicked_Cell == miUnDo_Cell_CJ)
            mbUnDo_Mode = true;
        for (int16_t iCell : miReverse_Cells)
            if (miClicked_Cell == iCell)
                mbReverse_Mode = true;
    });
}

void frmCard_Standard::mHighlight_Positions_for_Edit() {
    gTrap(kCard + "mHighlight_Positions_for_Edit", [this] {
        // Matching against the list of editable cells keeps the zeros in miEdit_Cells from being
        // used as an index into lblWeight.
        for (size_t i = 0; i < 32; ++i)
            for (int16_t iCell : kEditable_Cells)
                if (miEdit_Cells[i] == iCell)
                    mSet_Cell_Back(lblWeight[iCell], kCyan, 1);
    });
}

bool frmCard_Standard::mbOn_Edit_Position() {
    bool bOn = false;
    // A return ends just the lambda, so the answer is carried out through the captured bOn.
    gTrap(kCard + "mbOn_Edit_Position", [this, &bOn] {
        for (size_t i = 0; i < 32; ++i)
            if (miEdit_Cells[i] == miClicked_Cell) {
                bOn = true;
                return;
            }
    });
    return bOn;
}

// ---- Entry boxes

void frmCard_Standard::mActivate_Change_Box() {
    gTrap(kCard + "mActivate_Change_Box", [this] {
        mSet_Background_Color_for_Completed_Lifts();
        // mbChange_Mode stays set, because mProcess_txtChangeBox_Data takes the typed weight only
        // while it is.
        mbEdit_Mode = false;
        mbReverse_Mode = false;
        mPlace_over_Cell(txtChangeBox);
        txtChangeBox->setText(mctlClicked_Weight ? mctlClicked_Weight->text() : QString());
        gSet_Back_Color(txtChangeBox, kYellow);
        txtChangeBox->show();
        txtChangeBox->setSelection(0, static_cast<int>(txtChangeBox->text().size()));
        txtChangeBox->raise();
        txtChangeBox->setFocus();
    });
}

void frmCard_Standard::mActivate_Edit_Box() {
    gTrap(kCard + "mActivate_Edit_Box", [this] {
        // Wipes the cyan marks of the other correctable cells now that one of them has been
        // chosen.
        mSet_Background_Color_for_Completed_Lifts();
        mbChange_Mode = false;
        mbReverse_Mode = false;
        mSet_Background_Color_for_Completed_Lifts();
        mPlace_over_Cell(txtEditBox);
        txtEditBox->setText(mctlClicked_Weight ? mctlClicked_Weight->text() : QString());
        gSet_Back_Color(txtEditBox, kCyan);
        txtEditBox->show();
        // The old weight is selected, so the first digit typed replaces it.
        txtEditBox->setSelection(0, static_cast<int>(txtEditBox->text().size()));
        txtEditBox->raise();
        txtEditBox->setFocus();
    });
}

void frmCard_Standard::mActivate_ClickBox() {
    gTrap(kCard + "mActivate_ClickBox", [this] {
        // Recolouring comes before the test for red further down, which depends on the clicked
        // cell having its result colour.
        mSet_Background_Color_for_Completed_Lifts();
        mbEdit_Mode = false;
        mbChange_Mode = false;
        mPosition_ClickBox();
        if (!mctlClicked_Weight)
            return;
        lblClickBox->setText(mctlClicked_Weight->text());
        lblClickBox->setFont(mctlClicked_Weight->font());
        gSet_Back_Color(lblClickBox, kMagenta);
        // The cell holds the weight without a sign. If it is red, the box shows it negated: 125 in
        // a red cell appears as -125, so the operator sees which decision would be undone or
        // reversed.
        const double v = gdblVal(mctlClicked_Weight->text().toStdString());
        if (v > 0 && glBack_Color(mctlClicked_Weight) == kRed)
            lblClickBox->setText(mq(gsPlain_Number(static_cast<float>(-v))));
        lblClickBox->show();
        lblClickBox->raise();
    });
}

void frmCard_Standard::mPosition_ClickBox() {
    gTrap(kCard + "mPosition_ClickBox", [this] { mPlace_over_Cell(lblClickBox); });
}

void frmCard_Standard::mPosition_ErrorMsg() {
    gTrap(kCard + "mPosition_ErrorMsg", [this] {
        const QRectF box = gTwips_Geometry(txtEditBox);
        // The message sits directly under the edit box, as wide as the box and half as high: a
        // height of 705 gives 352.
        const double dHeight = std::trunc(std::nearbyint(box.height()) / 2);
        gSet_Twips_Geometry(lblErrorMessage,
                            QRectF(box.left(), box.top() + box.height(), box.width(), dHeight));
    });
}

// Runs before each new click is taken up, so it has to leave the card alone when no entry is open;
// mbChange_Mode tells. Mode and box are reset even if the enactment refused the weight.
void frmCard_Standard::mProcess_txtChangeBox_Data() {
    gTrap(kCard + "mProcess_txtChangeBox_Data", [this] {
        lblClickBox->hide();
        if (mbChange_Mode) {
            mEnact_Declaration_or_Change();
            mbChange_Mode = false;
            txtChangeBox->hide();
            txtChangeBox->clear();
        }
    });
}

void frmCard_Standard::mProcess_txtEditBox_Data() {
    gTrap(kCard + "mProcess_txtEditBox_Data", [this] {
        lblClickBox->hide();
        // txtEditBox_LostFocus acts while this flag is set, and this method is where the class
        // sets it. A correction is therefore enacted by Enter, Tab or a click on another cell or
        // tab, and not by the focus merely leaving the box.
        mbAct_on_Lost_Focus = true;
        if (txtEditBox->isVisible())
            txtEditBox_LostFocus();
        mbAct_on_Lost_Focus = false;
    });
    // Repeated outside the trapped block, in case that was left before its last line.
    mbAct_on_Lost_Focus = false;
}

void frmCard_Standard::txtChangeBox_KeyPress(int16_t& iKeyAscii) {
    gTrap(kCard + "txtChangeBox_KeyPress", [&] {
        if (iKeyAscii != 13 && iKeyAscii != 9)
            return;
        // 0 tells eventFilter that the key is used up; a Tab passed on would move the focus.
        iKeyAscii = 0;
        mProcess_txtChangeBox_Data();
        // With no cell selected, the following call leaves the card without a mode and offers the
        // normal buttons again.
        miClicked_Cell = 0;
        mClick_Position_on_Card();
    });
}

void frmCard_Standard::txtEditBox_KeyPress(int16_t& iKeyAscii) {
    gTrap(kCard + "txtEditBox_KeyPress", [&] {
        if (iKeyAscii != 13 && iKeyAscii != 9)
            return;
        iKeyAscii = 0;
        mProcess_txtEditBox_Data();
        // A refused correction leaves mbEdit_Mode set. The selection is then kept, so box and
        // error message stay open for another try.
        if (!mbEdit_Mode) {
            miClicked_Cell = 0;
            mClick_Position_on_Card();
        }
    });
}

void frmCard_Standard::txtChangeBox_LostFocus() {
    if (!mbAct_on_Lost_Focus || mbEnacting)
        return;
    gTrap(kCard + "txtChangeBox_LostFocus", [this] { mProcess_txtChangeBox_Data(); });
}

void frmCard_Standard::txtEditBox_LostFocus() {
    // mEnact_Card_Correction disables the card, which takes the focus from the box and leads back
    // in here while the flag is still set; mbEnacting stops that second run.
    if (!mbAct_on_Lost_Focus || mbEnacting)
        return;
    gTrap(kCard + "txtEditBox_LostFocus", [this] {
        lblErrorMessage->hide();
        if (mbEdit_Mode)
            mEnact_Card_Correction();
    });
}

// ---- Declaring or changing a weight

void frmCard_Standard::mEnact_Declaration_or_Change() {
    // Takes a declaration or change from typed text to the record: compute the minimum, have the
    // request checked, ask the operator if there is a warning, then record it (master) or send it
    // (Marshal). The card is disabled meanwhile, so no second entry can start while the warning is
    // open.
    mbEnacting = true;
    gTrap(kCard + "mEnact_Declaration_or_Change", [this] {
        // A typed sign is dropped, so -120 counts as 120; 0 leaves without any change.
        const float sngWeight = static_cast<float>(std::fabs(gdblVal(txtChangeBox->text().toStdString())));
        if (sngWeight == 0)
            return;
        // The request as typed; a redraw during the warning must not change what is sent.
        const LiftUpdate request{miStart_Number, miLift, miAttempt, miSlot, sngWeight};
        gWeight_Change_Notice = request;
        setEnabled(false);
        mDisable_All_Buttons();
        mbChange_Mode = false;
        int16_t iWarning = 0;
        const AthleteRecord* a = mpAthlete();
        if (!a)
            throw EngineError{9, "Subscript out of range"};
        const bool bSnatch = miLift == 1;
        float sngProgression_2 = bSnatch ? a->sngSN_Progression_2 : a->sngCJ_Progression_2;
        float sngProgression_3 = bSnatch ? a->sngSN_Progression_3 : a->sngCJ_Progression_3;
        // Stores who is up and at what weight before the change is recorded; taken after
        // gInsert_Attempt_Change_Weight the values could already be the new ones.
        auto mSave_Platform = [bSnatch] {
            gsngPrevious_Weight =
                bSnatch ? gCURRENT[0].sngSN_Requested_Weight : gCURRENT[0].sngCJ_Requested_Weight;
            giPrevious_Lifter = gCURRENT[0].iStart_Number;
        };
        mSave_Platform();
        float sngMinimum =
            gsngMinimum_Next_Weight(miStart_Number, miAttempt, sngProgression_2, sngProgression_3, miLift);
        const float sngPrevious = gsngPrevious_Declaration_or_Change(miRow, miAttempt, miLift, miSlot);
        // Typing the weight already in force counts as no change: nothing is checked, sent or
        // recorded.
        if (sngWeight != sngPrevious) {
            gBarbell_Weight_Change_Request(miRow, miLift, request.iAttempt, miSlot, sngWeight, sngMinimum,
                                           iWarning);
            if (iWarning != 0) {
                const int16_t iSession = giSession_Number;
                const std::string sPlatform = gsSession_Platform;
                // -1 means that no place is known. Otherwise the warning receives the lower left
                // corner of the clicked cell on the screen, converted from pixels to twips.
                int32_t lTop = -1, lLeft = -1;
                if (mctlClicked_Weight) {
                    const QPoint corner =
                        mctlClicked_Weight->mapToGlobal(QPoint(0, mctlClicked_Weight->height()));
                    lTop = corner.y() * kTwips_Per_Pixel;
                    lLeft = corner.x() * kTwips_Per_Pixel;
                }
                // iWarning comes back as 0 when the weight may go ahead after all; any other value
                // drops the request.
                gfrmWtChgWarning().gActivate(iWarning, this, sngMinimum, sngWeight, lTop, lLeft);
                // A weight accepted for a session that closed meanwhile would land in another.
                if (iWarning == 0 && (giSession_Number != iSession || gsSession_Platform != sPlatform))
                    iWarning = wcwCheck_Failed;
                // The group may have moved on while the warning was shown.
                mSave_Platform();
            }
            if (iWarning == 0) {
                if (giMy_Task == 0) {
                    // Named before the Marshal hears of it: the weight is the group's from here.
                    const GroupChange change;
                    gCall(gServices.gTLY_Transmit_Update_to_MAR, std::string("[ATC]"), request.iStart,
                          request.iLift, request.iAttempt, request.iSlot, request.sngValue);
                    // Set a second time, because the warning and the transmission lie between and
                    // the global may have been overwritten by another request.
                    gWeight_Change_Notice = request;
                    gInsert_Attempt_Change_Weight();
                    gCheck_for_Change_on_Platform();
                } else if (giMy_Task == 1) {
                    // This station sends the request and records nothing itself; the master
                    // decides what becomes of it.
                    gCall(gServices.gMAR_Transmit_Update_to_TLY, std::string("[ATC]"), request.iStart,
                          request.iLift, request.iAttempt, request.iSlot, request.sngValue);
                }
            }
        }
        txtChangeBox->hide();
    });
    // Outside the trapped block, so the early return for a weight of 0 passes here too. Otherwise
    // mbEnacting would stay set and both LostFocus handlers would stay blocked.
    mbEnacting = false;
    setEnabled(true);
}

// ---- Correcting a weight

void frmCard_Standard::mEnact_Card_Correction() {
    // Writes the corrected weight straight into the record, has the lift verified and then
    // distributes the result. Unlike a declaration, the correction also changes the Marshal's own
    // copy before it is sent.
    mbEnacting = true;
    gTrap(kCard + "mEnact_Card_Correction", [this] {
        mbEdit_Mode = false;
        setEnabled(false);
        mDisable_All_Buttons();
        float sngWeight = static_cast<float>(std::fabs(gdblVal(txtEditBox->text().toStdString())));
        bool bChanged = false, bError = false;
        AthleteRecord* a = mpAthlete();
        if (!a)
            throw EngineError{9, "Subscript out of range"};
        float* cell = gpsngCard_Cell_Field(*a, giCard_Cell(miLift, miAttempt, miSlot));
        // A number that is no cell gives null, and slot 0, the Automatic weight, is not open to
        // correction by hand.
        if (!cell || miSlot < 1)
            throw EngineError{5, "Invalid procedure call"};
        float sngLowest = 0;
        // On the master the group's files are named from the moment its memory takes the change.
        std::optional<GroupChange> change;
        // On the master change is created with the write itself and lives until the lambda ends,
        // so it spans the transmission, the sorting and the saving below. A refused or unchanged
        // weight does not create it.
        auto mCorrect = [&](float sngNew) {
            if (giMy_Task == 0)
                change.emplace();
            *cell = sngNew;
            bChanged = true;
        };
        if (sngWeight != 0) {
            // The weight is first raised to the athlete's minimum and then tested against the
            // attempt's lower limit. With a minimum of 26 and a limit of 110, a typed 20 becomes
            // 26 and is refused with "Must be at least 110".
            if (sngWeight < a->sngMinimum_Weight)
                sngWeight = a->sngMinimum_Weight;
            sngLowest = gsngLowest_Correction(*a, miLift, miAttempt);
            if (sngWeight < sngLowest)
                bError = true;
            else if (*cell != sngWeight)
                mCorrect(sngWeight);
        } else if (gbErasable(*a, miLift, miAttempt, miSlot)) {
            // 0 or an empty box clears the slot. Where gbErasable says no, the record stays as it
            // is and no message appears.
            mCorrect(0);
        }
        if (bError) {
            lblErrorMessage->setText(mq("Must be at least " + gsPlain_Number(sngLowest)));
            mPosition_ErrorMsg();
            lblErrorMessage->show();
            lblErrorMessage->raise();
            txtEditBox->show();
            mbEdit_Mode = true;
            txtEditBox->setSelection(0, 5);
        } else if (bChanged) {
            // Kept in a local, since a refresh of the card sets miRow to -1 and the calls below
            // still need the row.
            const int16_t iRow = miRow;
            gVerify_Lifts(iRow, miLift);
            mbEdit_Mode = false;
            if (giMy_Task == 0) {
                gCall(gServices.gTLY_Transmit_Update_to_MAR, std::string("[ATE]"), miStart_Number, miLift,
                      miAttempt, miSlot, sngWeight);
                // Must come before gTidy_and_Sort_CURRENT: sorting can move the athlete, and iRow
                // would then name someone else.
                gCall(gServices.gTLY_Transmit_Athlete_to_All_Clients, iRow);
                gTidy_and_Sort_CURRENT();
                gCall(gServices.gCopy_Current_to_Display, int16_t{-1}, false);
                // Saving comes last, so the files hold the sorted group.
                gWrite_Current_and_Session(false);
            } else if (giMy_Task == 1) {
                // What goes out is the weight as written, after any raise to the minimum; 0 stands
                // for an erased slot.
                gCall(gServices.gMAR_Transmit_Update_to_TLY, std::string("[ATE]"), miStart_Number, miLift,
                      miAttempt, miSlot, sngWeight);
            }
        }
        gCreate_Attempt_Sequence();
    });
    mbEnacting = false;
    setEnabled(true);
    // Enabling the card does not return the focus that the box lost when the card was disabled.
    // After a refusal the operator can thus type on at once.
    if (mbEdit_Mode && txtEditBox->isVisible())
        txtEditBox->setFocus();
}

// ---- Action buttons

void frmCard_Standard::cmdGoodLift_MouseDown() {
    // The master judges the lift itself, whereas a Marshal with gbMarshal_Supreme asks the master
    // to. The message carries 0 as weight, since a decision has none. On the master the card stays
    // disabled until gActivate runs for it again.
    gTrap(kCard + "cmdGoodLift_MouseDown", [this] {
        if (giMy_Task == 1 && gbMarshal_Supreme)
            gCall(gServices.gMAR_Transmit_Update_to_TLY, std::string("[LFG]"), miStart_Number, miLift,
                  miAttempt, miSlot, 0.0f);
        if (giMy_Task == 0) {
            setEnabled(false);
            mDisable_All_Buttons();
            gGood_Lift();
        }
    });
}

void frmCard_Standard::cmdNoLift_MouseDown() {
    // Takes the same path as Good Lift, with its own message code and gNo_Lift.
    gTrap(kCard + "cmdNoLift_MouseDown", [this] {
        if (giMy_Task == 1 && gbMarshal_Supreme)
            gCall(gServices.gMAR_Transmit_Update_to_TLY, std::string("[LFN]"), miStart_Number, miLift,
                  miAttempt, miSlot, 0.0f);
        if (giMy_Task == 0) {
            setEnabled(false);
            mDisable_All_Buttons();
            gNo_Lift();
        }
    });
}

void frmCard_Standard::cmdUnDoLift_MouseDown() {
    gTrap(kCard + "cmdUnDoLift_MouseDown", [this] {
        // Undoing concerns the attempt as a whole, so slot 0 is sent. miLift and miAttempt come
        // from the clicked cell, which undo mode requires.
        if (giMy_Task == 1 && gbMarshal_Supreme)
            gCall(gServices.gMAR_Transmit_Update_to_TLY, std::string("[LFU]"), miStart_Number, miLift,
                  miAttempt, int16_t{0}, 0.0f);
        if (giMy_Task == 0) {
            setEnabled(false);
            mDisable_All_Buttons();
            gUnDo_Lift(miStart_Number, miLift, miAttempt);
        }
    });
}

void frmCard_Standard::cmdReverse_MouseDown() {
    gTrap(kCard + "cmdReverse_MouseDown", [this] {
        // Works like undo with its own message, but any decided attempt can be clicked for it, not
        // just the latest one.
        if (giMy_Task == 1 && gbMarshal_Supreme)
            gCall(gServices.gMAR_Transmit_Update_to_TLY, std::string("[LFR]"), miStart_Number, miLift,
                  miAttempt, int16_t{0}, 0.0f);
        if (giMy_Task == 0) {
            setEnabled(false);
            mDisable_All_Buttons();
            gReverse_Lift(miStart_Number, miLift, miAttempt);
        }
    });
}

void frmCard_Standard::cmdWithdraw_MouseDown() {
    // There is no branch by task here: both stations call gWithdraw. The start number is read back
    // from the label, so the athlete withdrawn is the one the operator sees on the card.
    gTrap(kCard + "cmdWithdraw_MouseDown", [this] {
        setEnabled(false);
        mDisable_All_Buttons();
        int16_t iStart = 0;
        gbCInt16(gdblVal(lblStartNumber->text().toStdString()), iStart);
        gWithdraw(iStart);
    });
}

void frmCard_Standard::cmdReEnter_MouseDown() {
    // The counterpart of the withdrawal, with the athlete again taken from the label.
    gTrap(kCard + "cmdReEnter_MouseDown", [this] {
        setEnabled(false);
        mDisable_All_Buttons();
        int16_t iStart = 0;
        gbCInt16(gdblVal(lblStartNumber->text().toStdString()), iStart);
        gReEnter(iStart);
    });
}

void frmCard_Standard::cmdEdit_MouseDown() {
    // Just switches the mode: the correctable cells turn cyan, and the next click on one of them
    // opens the edit box. mSet_Button_Status runs last, so it sees the new mode and hides Edit.
    gTrap(kCard + "cmdEdit_MouseDown", [this] {
        mbEdit_Mode = true;
        mHighlight_Positions_for_Edit();
        mSet_Card_Mode();
        mSet_Button_Status();
    });
}

// ---- Events

bool frmCard_Standard::eventFilter(QObject* watched, QEvent* event) {
    // Receives the events of the watched controls before they do. Returning true ends the event
    // here, as for button presses, clicks on cells, Enter and Tab; the rest goes on to the
    // control.
    const QEvent::Type type = event->type();
    // A disabled card takes no clicks and no keys.
    auto* target = qobject_cast<QWidget*>(watched);
    // Qt calls event filters for disabled widgets too, so the state has to be tested here.
    const bool bInput =
        type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::KeyPress;
    if (bInput && target && !target->isEnabled())
        return CardWindow::eventFilter(watched, event);
    // The buttons act on the press, whichever mouse button it is. As the press is swallowed,
    // QPushButton does not see it and emits no clicked signal; new buttons have to be added to
    // this chain.
    if (type == QEvent::MouseButtonPress) {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button) {
            if (button == cmdGoodLift)
                cmdGoodLift_MouseDown();
            else if (button == cmdNoLift)
                cmdNoLift_MouseDown();
            else if (button == cmdUnDoLift)
                cmdUnDoLift_MouseDown();
            else if (button == cmdReverse)
                cmdReverse_MouseDown();
            else if (button == cmdEdit)
                cmdEdit_MouseDown();
            else if (button == cmdWithdraw)
                cmdWithdraw_MouseDown();
            else if (button == cmdReEnter)
                cmdReEnter_MouseDown();
            return true;
        }
    }
    // Cells and the entry total react to the release of the left button. The loop finds the cell's
    // number from its label.
    if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lblStartEntryTitle || watched == lblStartEntry) {
            lblStartEntry_Click();
            return true;
        }
        for (int16_t i = kFirst_Card_Cell; i <= kLast_Card_Cell; ++i) {
            if (lblWeight[i] && watched == lblWeight[i]) {
                lblWeight_Click(i);
                return true;
            }
        }
    }
    if (type == QEvent::KeyPress && (watched == txtChangeBox || watched == txtEditBox)) {
        int16_t iKeyAscii = miKey_Ascii(static_cast<QKeyEvent*>(event));
        // Other keys fall through to the line edit, which handles the typing itself.
        if (iKeyAscii == 13 || iKeyAscii == 9) {
            if (watched == txtChangeBox)
                txtChangeBox_KeyPress(iKeyAscii);
            else
                txtEditBox_KeyPress(iKeyAscii);
            return iKeyAscii == 0;
        }
    }
    // The handlers just look on: the event still reaches the box, which needs it to stop its
    // cursor.
    if (type == QEvent::FocusOut) {
        if (watched == txtChangeBox)
            txtChangeBox_LostFocus();
        else if (watched == txtEditBox)
            txtEditBox_LostFocus();
    }
    return CardWindow::eventFilter(watched, event);
}

// Creates the card on first use. QPointer becomes null if the window is destroyed, so the next
// call builds a new one instead of returning a reference to a deleted object.
frmCard_Standard& gfrmCard_Standard() {
    static QPointer<frmCard_Standard> p;
    if (!p)
        p = new frmCard_Standard;
    return *p;
}

} // namespace ty
