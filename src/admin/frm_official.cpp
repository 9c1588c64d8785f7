/*
 * Edits the list of technical officials in gTechnical_Officials and passes each accepted record on
 * to the other stations. Two flags set the mode: mbEdit_Official for the official selected,
 * mbNew_Official for one being entered, and neither for viewing only. Handlers change the flags
 * and the boxes and then call mSet_Status, which derives from them what is visible and enabled. An
 * official is tied to the window by its unique id and looked up again at each use, because the
 * shared list can change while the window is open. mbBusy marks changes made by code, so that the
 * handlers they set off return at once.
 */
#include "admin/frm_official.h"

#include <QCloseEvent>
#include <algorithm>

#include "admin/frm_duty_roster.h"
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

constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kWhite = 0xFFFFFF;

// Sets the flag for the life of the guard and gives it back its former value on the way out,
// after an error too.
class Busy {
public:
    // Keeps the former value because guards nest: cmdNew_Click holds one while mClear_Form takes
    // its own, and the end of the inner one must not clear the flag for the outer.
    explicit Busy(bool& b) : mb(b), mbBefore(b) { mb = true; }
    ~Busy() { mb = mbBefore; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool& mb;
    bool mbBefore;
};

// Only the ordinary space counts as a blank; a tab or a no-break space is kept as text.
bool mbBlank(QChar c) {
    return c == QLatin1Char(' ');
}

// A text of blanks only gives an empty one, since the count then reaches the text's end.
QString mRemove_Leading_Blanks(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && mbBlank(s[i]))
        ++i;
    return s.mid(i);
}

QString mRemove_Trailing_Blanks(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && mbBlank(s[n - 1]))
        --n;
    return s.left(n);
}

// So that a blank between two words can be typed, while a second one at the end goes at once.
QString mOne_Trailing_Blank(const QString& s) {
    // "ANNA" followed by three blanks is cut to "ANNA", which is shorter than the text, so one
    // blank is put back. "ANNA" alone comes back unchanged. The callers strip leading blanks
    // first, so a text of blanks only arrives here empty.
    const QString sCut = mRemove_Trailing_Blanks(s);
    return sCut.size() < s.size() ? sCut + QLatin1Char(' ') : s;
}

// Upper case by the locale's rules, one character for one; a letter whose capital the stored
// 8-bit text cannot hold stays as typed.
QChar mUpper(QChar c) {
    // For example é (0xE9) becomes É (0xC9), but the capital of ÿ is U+0178, above 0xFF, so ÿ
    // stays.
    const QChar u = c.toUpper();
    return u.unicode() <= 0xFF ? u : c;
}

// Goes to Latin-1, one byte per character, the form in which records are kept. A character outside
// Latin-1 does not survive this, which is why mbChanged compares the stored forms and not the text
// in the boxes.
std::string mStored(const QString& s) {
    const QByteArray b = s.toLatin1();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QString mShown(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QLabel* mLabel(QWidget* parent, const char* sName, const char* sCaption, double l, double t, double w,
               double h, bool bCentred) {
    auto* lbl = new QLabel(QString::fromLatin1(sCaption), parent);
    lbl->setObjectName(sName);
    lbl->setFont(gFont("Arial", 14.25));
    lbl->setAlignment((bCentred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    gSet_Text_Color(lbl, kWhite);
    gPlace_Control(lbl, l, t, w, h);
    return lbl;
}

QLineEdit* mBox(QWidget* parent, const char* sName, double l, double t, double w, double h, bool bCentred) {
    auto* txt = new QLineEdit(parent);
    txt->setObjectName(sName);
    txt->setFont(gFont("Arial", 14.25));
    if (bCentred)
        txt->setAlignment(Qt::AlignCenter);
    gPlace_Control(txt, l, t, w, h);
    return txt;
}

QPushButton* mButton(QWidget* parent, const char* sName, const char* sCaption, double l, double t,
                     int32_t lColor) {
    auto* cmd = new QPushButton(QString::fromLatin1(sCaption), parent);
    cmd->setObjectName(sName);
    cmd->setFont(gFont("Arial", 14.25));
    gSet_Back_Color(cmd, lColor);
    gPlace_Control(cmd, l, t, 1500, 450);
    return cmd;
}

QComboBox* mList(QWidget* parent, const char* sName, double l, double t, double w) {
    auto* cbo = new QComboBox(parent);
    cbo->setObjectName(sName);
    cbo->setFont(gFont("Arial", 14.25));
    cbo->setEditable(false);
    gPlace_Control(cbo, l, t, w, 450);
    return cbo;
}

QRadioButton* mOption(QWidget* parent, const char* sName, const char* sCaption, double l, double w) {
    auto* opt = new QRadioButton(QString::fromLatin1(sCaption), parent);
    opt->setObjectName(sName);
    opt->setFont(gFont("Arial", 14.25));
    opt->setAutoFillBackground(true);
    gSet_Back_Color(opt, kBlue);
    gSet_Text_Color(opt, kWhite);
    gPlace_Control(opt, l, 2400, w, 405);
    return opt;
}

// Gives the place in gTechnical_Officials, or -1. The place is good only until the list is sorted
// or replaced, so it is fetched anew for each use and not kept.
int mIndex_of_ID(int32_t lID) {
    for (std::size_t i = 0; i < gTechnical_Officials.size(); ++i)
        if (gTechnical_Officials[i].lUnique_ID == lID)
            return static_cast<int>(i);
    return -1;
}

// A ':' would split the official's text form into one field too many; it goes as it is typed,
// so the station's own list holds what every other station receives.
QString mNo_Colons(const QString& sText) {
    QString s = sText;
    s.remove(QLatin1Char(':'));
    return s;
}

} // namespace

// Colons go before the leading blanks: in ": smith" the blank becomes a leading one only when the
// colon is gone. The result there is "SMITH". Up to one blank may stay at the end while typing;
// mShown_Values removes it before the name is stored.
QString gsFamily_Name_Entry(const QString& sText) {
    QString s = mNo_Colons(sText);
    for (QChar& c : s)
        c = mUpper(c);
    return mOne_Trailing_Blank(mRemove_Leading_Blanks(s));
}

QString gsGiven_Name_Entry(const QString& sText) {
    // The leading blanks must be gone before the first letter is raised, or s[0] would be a blank.
    // " anna Maria" gives "Anna Maria"; letters after the first stay as typed.
    QString s = mRemove_Leading_Blanks(mNo_Colons(sText));
    if (!s.isEmpty())
        s[0] = mUpper(s[0]);
    return mOne_Trailing_Blank(s);
}

// Blanks within the text stay, those at either end go: " AB 12 " gives "AB 12". It serves the
// number boxes while typing, and it also trims the names when they are read for storing or
// comparing.
QString gsID_Entry(const QString& sText) {
    return mRemove_Trailing_Blanks(mRemove_Leading_Blanks(mNo_Colons(sText)));
}

// Builds the controls at their design places in twips and connects them. No officials, ranks or
// nations are loaded here; gActivate does that at each opening.
frmOfficial::frmOfficial() : QWidget(nullptr, Qt::Window) {
    setObjectName("frmOfficial");
    gRegister_Window(this);
    setWindowTitle("Technical Officials");
    gSet_Back_Color(this, kBlue);
    gSet_Text_Color(this, kWhite);
    setFont(gFont("Arial", 14.25));

    lblTitle = mLabel(this, "lblTitle", "Add / Edit Technical Officials", 0, 0, 12000, 405, true);
    lblTitle->setFont(gFont("Arial", 14.25, true, true));
    cboOfficial = mList(this, "cboOfficial", 480, 720, 11040);
    lblFamily = mLabel(this, "lblFamily", "Family Name", 480, 1320, 5400, 405, false);
    txtLNm = mBox(this, "txtLNm", 480, 1680, 5400, 450, false);
    lblGiven = mLabel(this, "lblGiven", "Given Name", 6120, 1320, 5400, 405, false);
    txtFNm = mBox(this, "txtFNm", 6120, 1680, 5400, 450, false);
    optMale = mOption(this, "optMale", "Male", 480, 1230);
    optFemale = mOption(this, "optFemale", "Female", 1710, 1410);
    cboRank = mList(this, "cboRank", 3420, 2400, 2100);
    cboNation = mList(this, "cboNation", 5760, 2400, 5760);
    lblMember = mLabel(this, "lblMember", "Member Number", 480, 3120, 2350, 405, true);
    txtMember = mBox(this, "txtMember", 480, 3480, 2350, 450, true);
    lblRefNumber = mLabel(this, "lblRefNumber", "Referee ID", 4560, 3120, 2355, 405, true);
    txtRefereeID = mBox(this, "txtRefereeID", 4560, 3480, 2350, 450, true);
    lblIntlID = mLabel(this, "lblIntlID", "Intl Masters ID", 9120, 3120, 2355, 405, true);
    txtIntlID = mBox(this, "txtIntlID", 9120, 3480, 2350, 450, true);
    // Hidden but still in use: mSelect_Official fills this box and mShown_Values reads it back, so
    // accepting an edit keeps the official's international id.
    lblIntlID->hide();
    txtIntlID->hide();
    cmdCancel = mButton(this, "cmdCancel", "Cancel", 2100, 4200, 0x0000FF);
    cmdAccept = mButton(this, "cmdAccept", "Accept", 4200, 4200, 0x00FF00);
    cmdNew = mButton(this, "cmdNew", "New", 6300, 4200, 0x00FFFF);
    cmdDone = mButton(this, "cmdDone", "Done", 8400, 4200, 0xFF80FF);
    // Checked before the signals are connected, so it runs no handler.
    optMale->setChecked(true);

    // activated reports the operator's choices only. The text boxes, option buttons and the rank
    // and nation lists below also signal changes made by code, and their handlers rely on mbBusy
    // to tell the two apart.
    connect(cboOfficial, qOverload<int>(&QComboBox::activated), this, [this] { cboOfficial_Click(); });
    connect(txtLNm, &QLineEdit::textChanged, this, [this] { mText_Change(txtLNm, gsFamily_Name_Entry); });
    connect(txtFNm, &QLineEdit::textChanged, this, [this] { mText_Change(txtFNm, gsGiven_Name_Entry); });
    connect(txtMember, &QLineEdit::textChanged, this, [this] { mText_Change(txtMember, gsID_Entry); });
    connect(txtRefereeID, &QLineEdit::textChanged, this, [this] { mText_Change(txtRefereeID, gsID_Entry); });
    connect(txtIntlID, &QLineEdit::textChanged, this, [this] { mText_Change(txtIntlID, gsID_Entry); });
    // A change of sex toggles both buttons, one off and one on. Acting only on the one switched on
    // gives one call per change.
    connect(optMale, &QRadioButton::toggled, this, [this](bool bOn) {
        if (bOn)
            optSex_Click("m");
    });
    connect(optFemale, &QRadioButton::toggled, this, [this](bool bOn) {
        if (bOn)
            optSex_Click("f");
    });
    auto status = [this] {
        if (!mbBusy)
            gTrap("frmOfficials: cboRank_Click", [this] { mSet_Status(); });
    };
    connect(cboRank, qOverload<int>(&QComboBox::currentIndexChanged), this, status);
    connect(cboNation, qOverload<int>(&QComboBox::currentIndexChanged), this, status);
    connect(cmdAccept, &QPushButton::clicked, this, [this] { cmdAccept_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDone, &QPushButton::clicked, this, [this] { cmdDone_Click(); });

    gTrap("frmOfficials: Form_Initialize", [this] {
        gSet_Inner_Twips(this, QSizeF(12000, 4890));
        mScaling.mScale_at_Creation(this);
    });
}

// Does nothing on a station that may not edit the roster. Otherwise each opening starts in viewing
// mode with freshly loaded lists and no official selected, whatever was on show before.
void frmOfficial::gActivate() {
    if (!gbRoster_Editing_Station(giMy_Task))
        return;
    gTrap("frmOfficials: gActivate", [this] {
        Busy busy(mbBusy);
        mClear_Form();
        mLoad_Officials();
        mLoad_Ranks();
        mLoad_Nations();
        // Only after the two loads, which set the default lines and leave their lists with nothing
        // selected.
        cboRank->setCurrentIndex(miDefault_Rank);
        cboNation->setCurrentIndex(miDefault_Nation);
        mbNew_Official = false;
        mbEdit_Official = false;
        mSet_Status();
    });
    // Forces the flag off even if it was set on entry; otherwise every handler of the window would
    // go on returning at once.
    mbBusy = false;
    if (!isVisible())
        gCentre_on_Screen(this);
    gShow_In_Front(this);
}

// Brings the window in line with a changed gTechnical_Officials. The selection is carried over by
// id, and what the operator has typed but not accepted is kept.
void frmOfficial::gUpdate_Official() {
    gTrap("frmOfficials: gUpdate_Official", [this] {
        if (cboOfficial->currentIndex() < 0)
            return;
        // Read before mLoad_Officials, which empties mlList_IDs and clears the selection.
        const int32_t lID = cboOfficial->currentIndex() < static_cast<int>(mlList_IDs.size())
                                ? mlList_IDs[static_cast<std::size_t>(cboOfficial->currentIndex())]
                                : 0;
        // mbShown_Changed is the result of the last mSet_Status, found against the record as it
        // was then. Calling mbChanged here would compare with the updated record, and a change
        // that came from elsewhere would look like the operator's typing.
        const bool bKeep_Boxes = mbShown_Changed || mbNew_Official;
        Busy busy(mbBusy);
        mLoad_Officials();
        const auto it = std::find(mlList_IDs.begin(), mlList_IDs.end(), lID);
        if (lID <= 0 || it == mlList_IDs.end() || mIndex_of_ID(lID) < 0) {
            // The official has left the list: nothing is shown for it any more.
            if (mbEdit_Official) {
                mClear_Form();
                mbEdit_Official = false;
            }
        } else if (bKeep_Boxes) {
            cboOfficial->setCurrentIndex(static_cast<int>(it - mlList_IDs.begin()));
        } else {
            // Nothing was typed, so the boxes are filled again from the record and show its new
            // values.
            mSelect_Official(-1, lID);
        }
        mSet_Status();
    });
}

// Applies a box's entry rule at each change of its text. The rule gives the whole corrected text,
// and the box is written only when that differs from what it holds.
void frmOfficial::mText_Change(QLineEdit* box, QString (*rule)(const QString&)) {
    if (mbBusy)
        return;
    gTrap("frmOfficials: " + box->objectName().toStdString() + "_Change", [&] {
        const int iCaret = box->cursorPosition();
        const QString sRewritten = rule(box->text());
        if (sRewritten != box->text()) {
            // setText raises textChanged again; the flag ends that inner call at once.
            Busy busy(mbBusy);
            box->setText(sRewritten);
        }
        // setText puts the caret at the end, so its former place is restored, cut to the new
        // length. Typing ':' after "AB" gives caret 3 and the text "AB", so the caret goes to
        // min(3, 2) = 2.
        box->setCursorPosition(std::min<int>(iCaret, static_cast<int>(sRewritten.size())));
        mSet_Status();
    });
}

void frmOfficial::optSex_Click(const char* sSex) {
    if (mbBusy)
        return;
    gTrap(std::string("frmOfficials: ") + (sSex[0] == 'f' ? "optFemale_Click" : "optMale_Click"), [&] {
        msSex = sSex;
        mSet_Status();
    });
}

// Choosing an official switches to edit mode and fills the boxes from its record. cmdAccept_Click
// calls it as well, to show the record just stored.
void frmOfficial::cboOfficial_Click() {
    if (mbBusy)
        return;
    gTrap("frmOfficials: cboOfficial_Click", [this] {
        Busy busy(mbBusy);
        mbNew_Official = false;
        mbEdit_Official = true;
        mSelect_Official(cboOfficial->currentIndex(), 0);
        mSet_Status();
    });
    mbBusy = false;
}

// Rank and nation keep what they last showed, since mClear_Form does not touch them. The selected
// line stays too, though the list is hidden, and cmdCancel_Click returns to it.
void frmOfficial::cmdNew_Click() {
    if (mbBusy)
        return;
    gTrap("frmOfficials: cmdNew_Click", [this] {
        Busy busy(mbBusy);
        mClear_Form();
        mbNew_Official = true;
        mbEdit_Official = false;
        // Comes before the focus is set: in viewing mode the boxes are disabled, and a disabled
        // box cannot take the focus.
        mSet_Status();
        if (txtLNm->isEnabled())
            txtLNm->setFocus();
    });
    mbBusy = false;
}

void frmOfficial::cmdCancel_Click() {
    if (mbBusy)
        return;
    gTrap("frmOfficials: cmdCancel_Click", [this] {
        Busy busy(mbBusy);
        mClear_Form();
        mbNew_Official = false;
        // Back to editing the official selected before, whose values the next line reads again
        // from the list. With none selected, or one that has left the list, the window goes to
        // viewing mode.
        mbEdit_Official = miSelected_Index() >= 0;
        mSelect_Official(cboOfficial->currentIndex(), 0);
        mSet_Status();
    });
    mbBusy = false;
}

// Hides this window before it opens the roster, so that only one of the two is on the screen. The
// roster's gActivate rebuilds its rows, and its lists then hold the officials just edited.
void frmOfficial::cmdDone_Click() {
    gTrap("frmOfficials: cmdDone_Click", [this] {
        if (!isVisible())
            return;
        hide();
        gfrmDutyRoster().gActivate();
    });
}

void frmOfficial::cmdAccept_Click() {
    if (mbBusy)
        return;
    gTrap("frmOfficials: cmdAccept_Click", [this] {
        TechnicalOfficialRecord values = mShown_Values();
        if (mbEdit_Official) {
            // The list may have changed under the window since the official was chosen: the
            // change goes to the official shown, found by its id, or nowhere.
            const int i = miSelected_Index();
            if (i < 0)
                return;
            TechnicalOfficialRecord& entry = gTechnical_Officials[static_cast<std::size_t>(i)];
            // mShown_Values leaves the id unset. It must be taken from the old entry before that
            // is overwritten, because duties refer to the official by this id.
            values.lUnique_ID = entry.lUnique_ID;
            entry = values;
            mLoad_Officials();
            const auto it = std::find(mlList_IDs.begin(), mlList_IDs.end(), values.lUnique_ID);
            {
                // The guard has a block of its own because it must be gone before
                // cboOfficial_Click, which returns at once while mbBusy is set. The selection has
                // to be made again since mLoad_Officials cleared it.
                Busy busy(mbBusy);
                cboOfficial->setCurrentIndex(
                    it == mlList_IDs.end() ? -1 : static_cast<int>(it - mlList_IDs.begin()));
            }
            cboOfficial_Click();
            mSet_Status();
            mTransmit(values);
        } else if (mbNew_Official) {
            // An id of zero or less means that none could be had. The entry is then not added, and
            // the boxes and the mode stay as they are.
            values.lUnique_ID = glUnique_TO_ID();
            if (values.lUnique_ID <= 0)
                return;
            // A list holding a single record with id 0 counts as empty. The new official replaces
            // that record; appended after it, the list would still begin with id 0 and
            // mLoad_Officials would show nothing.
            if (gTechnical_Officials.empty() ||
                (gTechnical_Officials.size() == 1 && gTechnical_Officials[0].lUnique_ID == 0))
                gTechnical_Officials.assign(1, values);
            else
                gTechnical_Officials.push_back(values);
            mTransmit(values);
            // Sorted before the list box is loaded, so that both have the same order. The new
            // official may now be anywhere, and so the next step selects it by id and not by line.
            gSort_Technical_Officials_by_Name();
            mLoad_Officials();
            mSelect_Official(-1, values.lUnique_ID);
            mbNew_Official = false;
            mbEdit_Official = true;
            mSet_Status();
        }
    });
}

// To be called once gTechnical_Officials holds the change, because the write below is not handed
// the official and can only store what the shared list contains. The master queues, saves and
// sends to all clients; another station sends to the master only.
void frmOfficial::mTransmit(const TechnicalOfficialRecord& official) {
    const std::string sMessage = "[TOU]" + gsOfficial_to_String(official);
    if (giMy_Task == 0) {
        gAdd_Official_to_Update_Pending_Array(official);
        gWrite_Technical_Officials(giSession_Number, gsSession_Platform, true);
        gTLY_Transmit_to_All_Clients(sMessage);
    } else {
        gCLIENT_Transmit_to_TLY(sMessage);
    }
}

// Empties the text boxes and sets the sex to male. The mode flags, the selected line, rank and
// nation are left to the caller.
void frmOfficial::mClear_Form() {
    gTrap("frmOfficials: mClear_Form", [this] {
        Busy busy(mbBusy);
        txtLNm->clear();
        txtFNm->clear();
        txtMember->clear();
        txtRefereeID->clear();
        txtIntlID->clear();
        optMale->setChecked(true);
    });
}

int frmOfficial::miSelected_Index() const {
    const int32_t lID = mlSelected_ID();
    return lID > 0 ? mIndex_of_ID(lID) : -1;
}

// Returns 0 for no selection; the callers take only ids above 0 as an official.
int32_t frmOfficial::mlSelected_ID() const {
    const int iLine = cboOfficial->currentIndex();
    if (iLine < 0 || iLine >= static_cast<int>(mlList_IDs.size()))
        return 0;
    return mlList_IDs[static_cast<std::size_t>(iLine)];
}

// Collects the boxes into a record in stored form, with the blank at the end of a name removed.
// lUnique_ID is for the caller to fill in. Without a nation selected sNation stays empty.
TechnicalOfficialRecord frmOfficial::mShown_Values() const {
    TechnicalOfficialRecord o;
    o.sFamily_Name = mStored(gsID_Entry(txtLNm->text()));
    o.sGiven_Name = mStored(gsID_Entry(txtFNm->text()));
    o.sSex = optFemale->isChecked() ? "f" : "m";
    o.sMember_Number = mStored(gsID_Entry(txtMember->text()));
    o.sReferee_ID = mStored(gsID_Entry(txtRefereeID->text()));
    o.sIntl_ID = mStored(gsID_Entry(txtIntlID->text()));
    o.sRank = mStored(cboRank->currentText());
    const int iNation = cboNation->currentIndex();
    if (iNation >= 0 && iNation < static_cast<int>(kNation_Count))
        o.sNation = msNation_Codes[static_cast<std::size_t>(iNation)];
    return o;
}

// Tells whether the boxes differ from the selected official's record. Without one to compare with,
// the entry counts as changed once both names are filled in.
bool frmOfficial::mbChanged() const {
    const int i = miSelected_Index();
    if (i < 0)
        return !txtLNm->text().isEmpty() && !txtFNm->text().isEmpty();
    const TechnicalOfficialRecord& o = gTechnical_Officials[static_cast<std::size_t>(i)];
    const int iNation = cboNation->currentIndex();
    const std::string sNation = iNation >= 0 && iNation < static_cast<int>(kNation_Count)
                                    ? msNation_Codes[static_cast<std::size_t>(iNation)]
                                    : std::string();
    // Names are trimmed for this, so a blank just typed after "SMITH" is not yet a change. The sex
    // comes from msSex and not from the buttons, which can show only two values.
    return mStored(gsID_Entry(txtLNm->text())) != o.sFamily_Name ||
           mStored(gsID_Entry(txtFNm->text())) != o.sGiven_Name || msSex != o.sSex ||
           mStored(cboRank->currentText()) != o.sRank || sNation != o.sNation ||
           mStored(txtMember->text()) != o.sMember_Number || mStored(txtRefereeID->text()) != o.sReferee_ID ||
           mStored(txtIntlID->text()) != o.sIntl_ID;
}

// The one place that decides which controls the operator can use. Viewing shows New and Done with
// the text boxes locked, as does an unchanged edit but with the boxes open. A changed edit shows
// Cancel, and Accept too if both names are filled in. A new entry has Cancel from the start and
// hides the list.
void frmOfficial::mSet_Status() {
    gTrap("frmOfficials: mSet_Status", [this] {
        const bool bBlank = txtLNm->text().isEmpty() || txtFNm->text().isEmpty();
        const bool bChanged = mbChanged();
        // Kept for gUpdate_Official, which needs this result after the record behind it has been
        // replaced.
        mbShown_Changed = bChanged;
        const bool bViewing = !mbNew_Official && !mbEdit_Official;
        cmdCancel->setVisible(!bViewing && (bChanged || mbNew_Official));
        cmdAccept->setVisible(!bViewing && bChanged && !bBlank);
        const bool bNew_Done = bViewing || (!bChanged && !mbNew_Official);
        cmdNew->setVisible(bNew_Done);
        cmdDone->setVisible(bNew_Done);
        for (QLineEdit* box : {txtLNm, txtFNm, txtMember, txtRefereeID, txtIntlID})
            box->setEnabled(!bViewing);
        cboOfficial->setVisible(!mbNew_Official);
    });
}

// Loads the list box and mlList_IDs side by side, so that line n of one belongs to entry n of the
// other; neither may be changed alone. A first record with an id of zero or less means that there
// are no officials.
void frmOfficial::mLoad_Officials() {
    gTrap("frmOfficials: mLoad_Officials", [this] {
        Busy busy(mbBusy);
        cboOfficial->clear();
        mlList_IDs.clear();
        if (gTechnical_Officials.empty() || gTechnical_Officials[0].lUnique_ID <= 0)
            return;
        for (const TechnicalOfficialRecord& o : gTechnical_Officials) {
            cboOfficial->addItem(mShown(o.sFamily_Name + " " + o.sGiven_Name));
            mlList_IDs.push_back(o.lUnique_ID);
        }
        // A combo box selects its first entry by itself when entries are added to an empty one.
        // That is undone here, and callers that want a line selected must do it afterwards.
        cboOfficial->setCurrentIndex(-1);
    });
}

// Fills the boxes from one official, chosen by lUnique_ID if that is above 0 and otherwise by
// line. iLine is ignored when an id is given. If the official is not found, boxes and selection
// stay as they are.
void frmOfficial::mSelect_Official(int iLine, int32_t lUnique_ID) {
    gTrap("frmOfficials: mSelect_Official", [&] {
        Busy busy(mbBusy);
        int iEntry = -1;
        if (lUnique_ID > 0) {
            iEntry = mIndex_of_ID(lUnique_ID);
            if (iEntry < 0)
                return;
            const auto it = std::find(mlList_IDs.begin(), mlList_IDs.end(), lUnique_ID);
            iLine = it == mlList_IDs.end() ? -1 : static_cast<int>(it - mlList_IDs.begin());
        } else {
            if (iLine < 0 || iLine >= static_cast<int>(mlList_IDs.size()))
                return;
            iEntry = mIndex_of_ID(mlList_IDs[static_cast<std::size_t>(iLine)]);
            if (iEntry < 0)
                return;
        }
        const TechnicalOfficialRecord o = gTechnical_Officials[static_cast<std::size_t>(iEntry)];
        txtLNm->setText(mShown(o.sFamily_Name));
        txtFNm->setText(mShown(o.sGiven_Name));
        // Takes the record's own text, even if it is neither "m" nor "f", so that mbChanged does
        // not report a change the operator never made.
        msSex = o.sSex;
        if (o.sSex == "m")
            optMale->setChecked(true);
        else if (o.sSex == "f")
            optFemale->setChecked(true);
        txtMember->setText(mShown(o.sMember_Number));
        txtRefereeID->setText(mShown(o.sReferee_ID));
        txtIntlID->setText(mShown(o.sIntl_ID));
        mSelect_Rank(o.sRank);
        mSelect_Nation(o.sNation);
        cboOfficial->setCurrentIndex(iLine);
    });
}

void frmOfficial::mLoad_Ranks() {
    gTrap("frmOfficials: mLoad_Ranks", [this] {
        Busy busy(mbBusy);
        cboRank->clear();
        for (const char* sRank : kOfficial_Ranks)
            cboRank->addItem(QString::fromLatin1(sRank));
        cboRank->setCurrentIndex(-1);
        // Counted from zero, so this is the fifth entry of kOfficial_Ranks. It is only noted here;
        // gActivate selects it.
        miDefault_Rank = 4;
    });
}

void frmOfficial::mSelect_Rank(const std::string& sRank) {
    for (std::size_t i = 0; i < kOfficial_Ranks.size(); ++i)
        if (sRank == kOfficial_Ranks[i]) {
            cboRank->setCurrentIndex(static_cast<int>(i));
            return;
        }
}

// The list box, msNation_Codes and the nations' table share one index. A selected line therefore
// gives its code directly, and none of the three may be sorted on its own.
void frmOfficial::mLoad_Nations() {
    gTrap("frmOfficials: mLoad_Nations", [this] {
        Busy busy(mbBusy);
        cboNation->clear();
        msNation_Codes.fill(std::string());
        const auto& table = gNations_Table();
        for (std::size_t i = 0; i < table.size(); ++i) {
            cboNation->addItem(QString::fromLatin1(table[i].sName));
            msNation_Codes[i] = table[i].sCode;
            if (msNation_Codes[i] == "USA")
                miDefault_Nation = static_cast<int>(i);
        }
        cboNation->setCurrentIndex(-1);
    });
}

// The reverse of that lookup: finds the line for a code and takes the first match. A code that is
// not in the table leaves the selection unchanged.
void frmOfficial::mSelect_Nation(const std::string& sNation) {
    for (std::size_t i = 0; i < msNation_Codes.size(); ++i)
        if (msNation_Codes[i] == sNation) {
            cboNation->setCurrentIndex(static_cast<int>(i));
            return;
        }
}

void frmOfficial::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    gTrap("frmOfficials: Form_Resize", [this] { mScaling.mForm_Resize(this); });
}

void frmOfficial::closeEvent(QCloseEvent* event) {
    event->accept();
    // When the program itself is closing the window, the roster must not be opened again.
    if (gbUnloading_All_Forms || gbUnloading_By_Code(this))
        return;
    // The close box drops an unaccepted change and gives the roster back; the window goes, and
    // the next opening creates it anew.
    const bool bShown = isVisible();
    hide();
    // The object is still handling its own close event, so it can only be deleted later, from the
    // event loop.
    deleteLater();
    // Forgotten now and not at the deletion: until the event loop gets there, gfrmOfficial would
    // otherwise hand out a window that is about to go.
    if (LoadedWindow<frmOfficial>::mWindow() == this)
        LoadedWindow<frmOfficial>::mWindow() = nullptr;
    // Uses the visibility read before hide. A window that was already hidden, as after Done, has
    // given the roster back before and does not open it a second time.
    if (bShown)
        gTrap("frmOfficials: Form_QueryUnload", [] { gfrmDutyRoster().gActivate(); });
}

frmOfficial& gfrmOfficial() {
    return LoadedWindow<frmOfficial>::gLoad();
}

frmOfficial* gfrmOfficial_If_Loaded() {
    return LoadedWindow<frmOfficial>::gIf_Loaded();
}

} // namespace ty
