/*
 * Moves sessions between a source folder and the data folder, and opens or closes the session in
 * use. One window has two views, switched by mbManage_View: two session lists with drag and drop
 * between them, and a chooser for the source folder. Folders are asked through gbAsk_Folder under
 * a ShareWaitAct, so the operator can give up a slow wait, and the lists then keep what they
 * showed. An item's text is the session's identity: a drag carries it, and gParse_Session_Platform
 * turns it back into number and platform. After the lists change, mSet_Session_Status brings
 * buttons, labels and arrows into line.
 */
#include "console/frm_session_manager.h"

#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "console/frm_tally_master.h"
#include "console/modal_wait.h"
#include "console/session_file_moves.h"
#include "console/unsaved_files_question.h"
#include "data_folder/folder_test.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "engine/session_status.h"
#include "engine/text_files.h"
#include "platform/colors.h"
#include "platform/descriptor_paths.h"
#include "platform/event_handlers.h"
#include "platform/file_system_questions.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/mounted_volumes.h"
#include "platform/program_windows.h"
#include "platform/share_wait.h"
#include "shell/error_trap.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

// Colours are written with blue in the highest byte and red in the lowest, so pure red is
// 0x0000FF, the reverse of the usual RRGGBB order.
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kLight_Yellow = 0x80FFFF;
constexpr int32_t kLight_Red = 0xC0C0FF;
constexpr int32_t kLight_Green = 0xC0FFC0;

// Marks an item of lstAvailable whose group file is damaged: it is listed, never offered to open.
constexpr int kDamaged_Role = Qt::UserRole;

// False for a null item and for one without the role set, since an empty QVariant reads as false;
// just the damaged items need marking.
bool mbDamaged(const QListWidgetItem* item) {
    return item && item->data(kDamaged_Role).toBool();
}

// mQ and mS are each other's inverse: paths are held as bytes in the local encoding and become
// QString only for Qt's calls and the screen.
QString mQ(const std::string& s) {
    return QString::fromLocal8Bit(s);
}

std::string mS(const QString& s) {
    return s.toLocal8Bit().toStdString();
}

// Where a link points, as a person finds it. A relative target is taken from the folder where the
// link is now: the held folder is reached as "/proc/self/fd/<n>", and a path cleaned before its
// route is translated folds "<n>/.." away and leads nowhere.
QString msLink_Target(const QFileInfo& link) {
    // read_symlink reads the link itself and does not need its target to exist, so a dangling link
    // can still be described. If even that fails, the link's own place is given.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(mS(link.filePath()), error);
    if (error)
        return gsWhere_Now(link.filePath());
    const QString sTarget = mQ(target.string());
    if (QDir::isAbsolutePath(sTarget))
        return QDir::cleanPath(gsWhere_Now(sTarget));
    // For a link in /data with the target ../old/s.txt, the joined path is /data/../old/s.txt,
    // which cleans to /old/s.txt.
    return QDir::cleanPath(gsWhere_Now(link.absolutePath()) + '/' + sTarget);
}

// The tip of a damaged stored session: what is wrong, where the results recorded in it are and
// what to do about it, which depends on what the file is. A garbled file holds the results and is
// mended; a link is not read through, and the file it points to belongs in its place; a pipe or a
// device holds nothing. An older copy of the same file, kept aside when it was found damaged
// before, lacks what was recorded after it: the remedy says when it is the best left.
QString msDamaged_Tip(const SessionStatus& row) {
    const QFileInfo file(mQ(row.sDamaged_File));
    const QDir folder = file.dir();
    const QString sName = file.fileName();
    // The names carry the date and time, so the last in name order is the newest.
    const QStringList kept =
        folder.entryList({file.completeBaseName() + "_damaged_*.txt"}, QDir::Files, QDir::Name);
    // Begins with a line break and ends without a full stop, because each branch below finishes
    // the sentence with its own advice. Empty when no older copy is kept, which the branches use
    // as their test.
    const QString sOlder = kept.isEmpty()
                               ? QString()
                               : "\nAn older copy, kept aside when this file was found damaged before: " +
                                     folder.filePath(kept.last()) + ". It lacks what was recorded after it";
    // Also left without a full stop: the branches continue it with what has to be removed or moved
    // first.
    const QString sGet_Again =
        " Getting the session from the Zuviduvarez Uziruraz again gives it back as it was "
        "delivered, without those results";
    QString sTip = mQ(row.sDamage) + "\n\n";
    // The link is asked about first, so that it gets its own remedy whatever it points to.
    if (file.isSymLink()) {
        sTip +=
            "The program reads no session file through a link, so the results recorded in this session are "
            "in the file the link points to, " +
            msLink_Target(file) +
            ", if anywhere: remove the link and put that file here in its place, under "
            "the name " +
            sName + "." + sGet_Again +
            "; remove the link from the data folder first, as an upload is not stored over a damaged file.";
        if (!sOlder.isEmpty())
            sTip += sOlder + ": put the file the link points to in its place rather than restore that copy.";
    } else if (!mQ(gsNot_Regular_File(row.sDamaged_File)).isEmpty()) {
        sTip += "Such an entry holds no results and cannot be mended.";
        if (sOlder.isEmpty())
            sTip +=
                " Remove it from the data folder: getting the session from the Zuviduvarez Uziruraz again "
                "then gives it back as it was delivered, without the results recorded since.";
        else
            sTip += " Remove it from the data folder." + sOlder +
                    ", but it is the best left: put it here in its place, under the name " + sName + ".";
    } else {
        sTip += "The results recorded in this session since it was delivered are in this file: mend it to "
                "keep them (an athlete a line, 77 fields each ended by \":\"; every line ends in CR LF, so "
                "use an editor that keeps them)." +
                sGet_Again +
                "; move this file out of the data folder first, as an upload is not stored over a "
                "damaged file.";
        if (!sOlder.isEmpty())
            sTip += sOlder + ": mend this file rather than restore that copy.";
    }
    return sTip;
}

SessionDragHandler& mDrag_Handler() {
    // A local static exists from the first call on, whatever the order in which other globals are
    // set up. It is returned by reference so that gSet_Session_Drag_Handler can replace it in
    // place.
    static SessionDragHandler handler;
    return handler;
}

// Null when there is no master window or it is of another class. Open and Close then skip the
// master's step and carry on with their own.
frmTallyMaster* mMaster() {
    return qobject_cast<frmTallyMaster*>(gfrmTallyMaster.data());
}

QLabel* mLabel(QWidget* parent, const char* sName, const char* sText, double l, double t, double w, double h,
               Qt::Alignment align = Qt::AlignCenter) {
    auto* label = new QLabel(QString::fromLatin1(sText), parent);
    label->setObjectName(QString::fromLatin1(sName));
    label->setAlignment(align);
    label->setWordWrap(true);
    gSet_Text_Color(label, kWhite);
    gPlace_Control(label, l, t, w, h);
    return label;
}

QPushButton* mButton(QWidget* parent, const char* sName, const char* sText, int32_t lBack, double l,
                     double t) {
    auto* b = new QPushButton(QString::fromLatin1(sText), parent);
    b->setObjectName(QString::fromLatin1(sName));
    // Qt makes push buttons in a dialog auto-default; without this the Enter key could press one
    // of them.
    b->setAutoDefault(false);
    gSet_Back_Color(b, lBack);
    gPlace_Control(b, l, t, 1400, 400);
    return b;
}

ControlLine* mLine(QWidget* parent, const char* sName, double x1, double y1, double x2, double y2) {
    auto* line = new ControlLine(parent);
    line->setObjectName(QString::fromLatin1(sName));
    line->gSet_Line_Color(Qt::white);
    line->gSet_Line(x1, y1, x2, y2);
    return line;
}

// Whether a session can be written into sFolder, asked of its own file system (the data folder's
// on its lane), never on the program's thread.
bool mbWritable_Folder(const std::string& sFolder) {
    if (sFolder.empty())
        return false;
    // The answer is held by a shared pointer and the folder name by value, so the question owns
    // all it touches, even if it should run on after this function has returned.
    auto bWritable = std::make_shared<bool>(false);
    EngineError error;
    const ShareWaitAct act(QStringLiteral("Browse"), ActHolds::Nothing, "the folder " + mQ(sFolder));
    // The order of the two tests matters: *bWritable is read only when gbAsk_Folder reports that
    // the question was answered.
    return gbAsk_Folder(
               sFolder, [bWritable, sFolder] { *bWritable = gbValid_Folder(sFolder); }, error) &&
           *bWritable;
}

} // namespace

// Returns the handler that was set before, so that the caller can put it back. Setting an empty
// handler restores the real drag, as mDrag_from tests for one.
SessionDragHandler gSet_Session_Drag_Handler(SessionDragHandler handler) {
    return std::exchange(mDrag_Handler(), std::move(handler));
}

// The lists.

SessionList::SessionList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own item dragging stays off because mDrag_from starts the drag itself on the mouse
    // press, with the item's text as data.
    setDragEnabled(false);
}

void SessionList::gAccept_Drops(bool bAccept) {
    setAcceptDrops(bAccept);
    // In a scroll area the viewport lies under the mouse and receives the drag events, so it has
    // to accept drops along with the list itself.
    viewport()->setAcceptDrops(bAccept);
}

void SessionList::mousePressEvent(QMouseEvent* event) {
    // The base class goes first: it makes the pressed row the current one, and onMouseDown reads
    // currentRow and currentItem.
    QListWidget::mousePressEvent(event);
    if (onMouseDown)
        onMouseDown();
}

void SessionList::dragEnterEvent(QDragEnterEvent* event) {
    if (onDragOver)
        onDragOver();
    // Anything dragged is accepted here, whatever its origin; the drop handlers of the window turn
    // away what they cannot use. The action is Move because that is the one action mDrag_from
    // offers.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void SessionList::dragMoveEvent(QDragMoveEvent* event) {
    if (onDragOver)
        onDragOver();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void SessionList::dropEvent(QDropEvent* event) {
    // The event is answered before onDrop runs, since the handler may move files and show messages
    // before it returns.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (onDrop)
        onDrop(event->mimeData());
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The full path is in the item's data, as its text is an indented folder name. It is
        // copied out before the call because gbSet_Path clears the list and deletes this item with
        // it. onChange follows only a path that was really taken.
        if (gbSet_Path(mS(item->data(Qt::UserRole).toString())) && onChange)
            onChange();
    });
}

// Shows sPath with its parents above and its subfolders below. On false, for an empty, missing,
// unreadable or unanswered folder, the list and msPath stay as they were, since nothing is touched
// before the answer is in. It does not call onChange; a caller that needs the change handled does
// so itself.
bool FolderList::gbSet_Path(const std::string& sPath) {
    if (sPath.empty())
        return false;
    // The folder's own file system is asked, never on the program's thread: a share that hangs
    // holds no window.
    struct Seen {
        // Stays false when the folder is missing or unreadable although the question was answered,
        // so both results are tested below.
        bool bListed = false;
        QString sClean;
        QStringList subs;
    };
    auto seen = std::make_shared<Seen>();
    EngineError error;
    {
        const ShareWaitAct act(QStringLiteral("Browse"), ActHolds::Nothing, "the folder " + mQ(sPath));
        if (!gbAsk_Folder(
                sPath,
                [seen, sPath] {
                    QDir dir(mQ(sPath));
                    if (!dir.exists() || !dir.isReadable())
                        return;
                    seen->sClean = dir.absolutePath();
                    seen->subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
                    seen->bListed = true;
                },
                error) ||
            !seen->bListed)
            return false;
    }
    const QString sClean = seen->sClean;
    clear();
    // For /srv/meet the rows are "/", "srv" after two spaces and "meet" after four; the subfolders
    // of meet follow after six. Each row stores its full path, such as /srv for the second.
    QStringList parts = sClean.split('/', Qt::SkipEmptyParts);
    QString sSoFar = "/";
    auto add = [this](const QString& sText, const QString& sFull, int iDepth) {
        auto* item = new QListWidgetItem(QString(iDepth * 2, ' ') + sText, this);
        item->setData(Qt::UserRole, sFull);
    };
    add("/", "/", 0);
    int iDepth = 1;
    for (const QString& part : parts) {
        // The root already ends in a slash, so it is joined without another: "/srv" and not
        // "//srv". The subfolders below get the same treatment.
        sSoFar = sSoFar == "/" ? "/" + part : sSoFar + "/" + part;
        add(part, sSoFar, iDepth++);
    }
    // Has to come before the subfolders are added, while the last row is still the folder itself.
    setCurrentRow(count() - 1);
    for (const QString& sub : seen->subs)
        add(sub, sClean == "/" ? "/" + sub : sClean + "/" + sub, iDepth);
    msPath = mS(sClean);
    return true;
}

// The window.

frmTransfer::frmTransfer() : QDialog(nullptr, Qt::Window | Qt::WindowCloseButtonHint) {
    setObjectName("frmTransfer");
    gRegister_Window(this);
    setWindowTitle("Import / Export Sessions");
    gSet_Back_Color(this, kBlue);
    gSet_Text_Color(this, kWhite);
    setFont(gFont("Arial", 15.75));

    lblTitle = mLabel(this, "lblTitle", "", 0, 120, 10005, 405);
    // The chooser's controls lie over the same area as the two session lists; mAdjust_View shows
    // one set at a time.
    drvSourceFolder = new QComboBox(this);
    drvSourceFolder->setObjectName("drvSourceFolder");
    gPlace_Control(drvSourceFolder, 500, 700, 9000, 390);
    dirSourceFolder = new FolderList(this);
    dirSourceFolder->setObjectName("dirSourceFolder");
    gPlace_Control(dirSourceFolder, 500, 1500, 9000, 3090);

    lblSourceTitle =
        mLabel(this, "lblSourceTitle", "Sessions from Zuviduvarez Uziruraz", 1000, 720, 3000, 700);
    lblAvailableTitle = mLabel(this, "lblAvailableTitle", "Available Sessions", 6500, 720, 2000, 700);
    lstSource = new SessionList(this);
    lstSource->setObjectName("lstSource");
    gPlace_Control(lstSource, 1600, 1620, 1800, 2580);
    lstAvailable = new SessionList(this);
    lstAvailable->setObjectName("lstAvailable");
    gPlace_Control(lstAvailable, 6600, 1620, 1800, 2580);
    lblDragDrop = mLabel(this, "lblDragDrop", "Drag and Drop", 3600, 2040, 2700, 495);
    lineArrowShaft = mLine(this, "lineArrowShaft", 3495, 2640, 6495, 2640);
    lineArrowLeftTop = mLine(this, "lineArrowLeftTop", 3480, 2645, 3680, 2445);
    lineArrowLeftBottom = mLine(this, "lineArrowLeftBottom", 3495, 2640, 3695, 2840);
    lineArrowRightTop = mLine(this, "lineArrowRightTop", 6300, 2445, 6500, 2645);
    lineArrowRightBottom = mLine(this, "lineArrowRightBottom", 6300, 2840, 6500, 2640);

    lblSessionTitle =
        mLabel(this, "lblSessionTitle", "", 960, 4200, 3900, 400, Qt::AlignRight | Qt::AlignVCenter);
    lblSession = mLabel(this, "lblSession", "", 5040, 4200, 1500, 400);
    gSet_Text_Color(lblSession, 0x000000);
    // Open and Close share one place, as mSet_Session_Status hides both and then shows at most one
    // of them.
    cmdOpen = mButton(this, "cmdOpen", "Open", 0x00FFFF, 6840, 4200);
    cmdClose = mButton(this, "cmdClose", "Close", 0xFFC0C0, 6840, 4200);
    line1 = mLine(this, "line1", 300, 4800, 9600, 4800);
    lblSourceFolderTitle = mLabel(this, "lblSourceFolderTitle", "Zuviduvarez Uziruraz Folder:", 495, 4860,
                                  4500, 360, Qt::AlignLeft | Qt::AlignVCenter);
    lblSourceFolder =
        mLabel(this, "lblSourceFolder", "", 495, 5235, 9000, 360, Qt::AlignLeft | Qt::AlignVCenter);
    lblSourceFolder->setWordWrap(false);
    lblSourceFolder->setFont(gFont("Arial", 14.25));
    gSet_Text_Color(lblSourceFolder, 0x000000);
    gSet_Back_Color(lblSourceFolder, kWhite);
    cmdSelect = mButton(this, "cmdSelect", "Select", 0x00FF00, 3000, 5640);
    cmdBrowse = mButton(this, "cmdBrowse", "Browse", 0x00FFFF, 4440, 5640);
    cmdCancel = mButton(this, "cmdCancel", "Cancel", 0x0000FF, 5880, 5640);

    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Also fires when the box is changed by code, which is why mSet_Drive_of blocks its signals
    // while it fills it.
    connect(drvSourceFolder, &QComboBox::currentIndexChanged, this, [this] { drvSourceFolder_Change(); });
    dirSourceFolder->onChange = [this] { dirSourceFolder_Change(); };
    lstAvailable->onMouseDown = [this] { lstAvailable_MouseDown(); };
    lstSource->onMouseDown = [this] { lstSource_MouseDown(); };
    lstAvailable->onDragOver = [this] { lstAvailable_OLEDragOver(); };
    lstSource->onDragOver = [this] { lstSource_OLEDragOver(); };
    lstAvailable->onDrop = [this](const QMimeData* data) { lstAvailable_OLEDragDrop(data); };
    lstSource->onDrop = [this](const QMimeData* data) { lstSource_OLEDragDrop(data); };

    gTrap("frmTransfer: Form_Initialize", [this] {
        // Done after the controls have been placed in design units, so that window and controls
        // are scaled from the same design.
        gSet_Inner_Twips(this, QSizeF(9885, 6180));
        mScaling.mScale_at_Creation(this);
    });
}

// Brings up the manage view, both from outside and as the way back from the folder view. The
// choice in gsSource_Folder is read anew each time, which is how Select takes effect and Cancel
// drops what was browsed.
void frmTransfer::gActivate() {
    gTrap("frmTransfer: gActivate", [this] {
        mbManage_View = true;
        mAdjust_View();
        // With no folder chosen yet the current directory is shown. It goes into msSource_Folder
        // alone; the shared setting stays empty until Select.
        msSource_Folder = gsSource_Folder.empty() ? mS(QDir::currentPath()) : gsSource_Folder;
        lblSourceFolder->setText(mQ(msSource_Folder));
        gDisplay_Available_Session_List();
        mDisplay_Source_Session_List();
        setEnabled(true);
        // A visible window has merely been refreshed: showing it again would nest a second modal
        // loop inside the first.
        if (isVisible())
            return;
        // Centred the first time only, so that later openings do not undo a place the operator
        // gave it.
        if (!mbShown_Before) {
            gCentre_on_Screen(this);
            mbShown_Before = true;
        }
        gShow_Modal(*this);
    });
}

// Shows the controls of the view that mbManage_View names, so callers set the flag first. It reads
// no folder and leaves the lists' contents alone; drops are accepted in the manage view alone.
void frmTransfer::mAdjust_View() {
    gTrap("frmTransfer: mAdjust_View", [this] {
        const bool m = mbManage_View;
        const QString sCaption = m ? "Manage Sessions" : "Select Zuviduvarez Uziruraz Data Folder";
        setWindowTitle(sCaption);
        lblTitle->setText(sCaption);
        lblSourceTitle->setVisible(m);
        lblAvailableTitle->setVisible(m);
        lstSource->setVisible(m);
        lstAvailable->setVisible(m);
        lstSource->gAccept_Drops(m);
        lstAvailable->gAccept_Drops(m);
        lblSourceFolderTitle->show();
        lblSourceFolder->show();
        cmdBrowse->setVisible(m);
        drvSourceFolder->setVisible(!m);
        dirSourceFolder->setVisible(!m);
        // Shown once the folder shown is known to take a session (mSet_lblSourceFolder_Background).
        cmdSelect->hide();
        cmdCancel->setVisible(!m);
    });
    mSet_Session_Status();
}

void frmTransfer::gDisplay_Available_Session_List() {
    gTrap("'frmTransfer: gDisplay_Available_Session_List'", [this] {
        const ShareWaitAct act(QStringLiteral("the list of stored sessions"), ActHolds::Nothing);
        // Forgets the origin of a drag: until the next mouse press sets 1 or 2, both drop handlers
        // refuse what is dropped.
        miDrag_Origin = 0;
        const QListWidgetItem* selected = lstAvailable->currentItem();
        // Remembered by text, since the row may shift when the table is read again. A current item
        // need not be a selected one, hence the second test. The copy also outlives the clear()
        // below.
        const QString sRemembered = selected && selected->isSelected() ? selected->text() : QString();
        // The read comes before clear(), so a read that was given up leaves the old list in place.
        // The return ends only the trapped step; mSet_Session_Status still runs.
        if (!mbRead_Session_Status())
            return;
        lstAvailable->clear();
        int iSelect = -1;
        for (const SessionStatus& row : gSession_Status_Table) {
            // The open session is left out, as it is named beside the Close button instead; both
            // number and platform must match, because two platforms can hold the same session
            // number.
            if (row.iSession <= 0 ||
                (row.iSession == giSession_Number && row.sPlatform == gsSession_Platform))
                continue;
            const QString sItem = QString::fromLatin1(gsSession_Item_Text(row.iSession, row.sPlatform));
            auto* item = new QListWidgetItem(sItem, lstAvailable);
            if (row.bDamaged) {
                item->setData(kDamaged_Role, true);
                item->setBackground(gQColor(kLight_Red));
                item->setToolTip(gsWhere_Now(msDamaged_Tip(row)));
            }
            // The item was just appended, so its row is the count less one: found as the third
            // item, it gives row 2. If the session is no longer listed, iSelect stays -1 and
            // nothing is selected.
            if (!sRemembered.isEmpty() && sItem == sRemembered)
                iSelect = lstAvailable->count() - 1;
        }
        lstAvailable->setCurrentRow(iSelect);
    });
    mSet_Session_Status();
}

// Reads the table of stored sessions again and returns false when the operator gave the read up;
// the table is then put back as it was, so that it still agrees with the list on show.
bool frmTransfer::mbRead_Session_Status() {
    const std::vector<SessionStatus> before = gSession_Status_Table;
    // Must exist before the read starts, so that messages raised during it can still be withdrawn
    // if the operator cancels.
    const MsgBoxHold hold;
    gReAccess_Session_Status_All();
    if (!gbAct_Cancelled())
        return true;
    // The operator gave the read up: what the list showed stays, and the reads that failed since
    // (each file's, and the folder's own) are not told one by one.
    gSession_Status_Table = before;
    // Held messages are withdrawn by their title, so these texts have to match the titles under
    // which the failures are raised.
    hold.gWithdraw(QStringLiteral("ERROR in procedure 'TallyMaster: mRead_Session_File'"));
    hold.gWithdraw(QString::fromLatin1(kData_Folder_Not_Read_Title));
    return false;
}

namespace {

// The Zuviduvarez Uziruraz folder's disk or share fails or does not answer: told in words, not as a
// failed procedure. The station told it already where the folder is the data folder's.
void mTell_Source_Not_Read(const std::string& sFolder, const EngineError& error, QWidget* parent) {
    // Keeps one failure from being reported twice.
    if (error.bTold)
        return;
    gMsgBox(MsgBoxKind::Critical, QStringLiteral("TallyMaster: Zuviduvarez Uziruraz folder cannot be read"),
            mQ("The Zuviduvarez Uziruraz folder " + sFolder +
               " cannot be read now: the list of sessions to import stays empty.\r\n\r\nWhy: " +
               error.sDescription + " (error " + std::to_string(error.iNumber) +
               ").\r\n\r\nWhat to do: choose the folder again once its disk or share answers, or choose "
               "another."),
            parent);
}

} // namespace

void frmTransfer::mDisplay_Source_Session_List() {
    const std::string sWhere = "'frmTransfer: mDisplay_Source_Session_List'";
    gTrap(sWhere, [&] {
        namespace fs = std::filesystem;
        // The Zuviduvarez Uziruraz folder is asked on its own file system's lane: a share or stick
        // there that hangs holds neither the windows nor the data folder.
        const ShareWaitAct act(QStringLiteral("the list of sessions to import"), ActHolds::Nothing,
                               QStringLiteral("the Zuviduvarez Uziruraz folder"));
        miDrag_Origin = 0;
        struct Listed {
            std::vector<std::string> names;
            std::error_code ec;
        };
        // Shared with the question for the same reason as in mbWritable_Folder; the names are
        // gathered there and used here only after it was answered.
        auto listed = std::make_shared<Listed>();
        EngineError error;
        if (!gbAsk_Folder(
                msSource_Folder,
                [listed, sFolder = msSource_Folder] {
                    std::error_code& ec = listed->ec;
                    // increment(ec) records a failure where ++ would throw; the loop then stops
                    // and the error is judged below, after the answer.
                    for (fs::directory_iterator it(sFolder, ec), end; !ec && it != end; it.increment(ec)) {
                        gFile_System_Call_Answered();
                        std::error_code ec_type;
                        // symlink_status does not follow links, so a link to a session file is
                        // left out, as are folders. It has an error code of its own: an entry that
                        // cannot be examined is skipped without ending the listing.
                        const fs::file_status st = it->symlink_status(ec_type);
                        if (!ec_type && fs::is_regular_file(st))
                            listed->names.push_back(it->path().filename().string());
                    }
                },
                error)) {
            // Given up by the operator: the list stays what it showed.
            if (gbAct_Cancelled())
                return;
            // The folder could not be read, so the names on show are no longer known to be there;
            // only a wait given up by the operator keeps them.
            lstSource->clear();
            mTell_Source_Not_Read(msSource_Folder, error, this);
            return;
        }
        lstSource->clear();
        // A folder whose disk or share fails is there all the same: not a path not found.
        if (const std::error_code& ec = listed->ec;
            ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
            mTell_Source_Not_Read(msSource_Folder, {ec == std::errc::io_error ? 57 : 68, ec.message()}, this);
            return;
        }
        // What is left here is a path that does not exist or is not a folder. The throw ends the
        // trapped step with the list already emptied.
        if (listed->ec) {
            gMsgBox(
                MsgBoxKind::Critical, mQ("ERROR in procedure " + sWhere),
                mQ("Path " + msSource_Folder + " not found!!\n\nPlease correct the problem or go find Varn."),
                this);
            throw EngineError{76, "Path not found"};
        }
        std::vector<std::string>& names = listed->names;
        // A directory is listed in no particular order; sorting by name gives the same list at
        // each reading.
        std::sort(names.begin(), names.end());
        for (const std::string& sName : names) {
            int16_t iSession = 0;
            std::string sPlatform;
            // Fills iSession and sPlatform from the file name; names that are not those of a
            // session's athlete file are passed over.
            if (!gbSession_Athlete_File_Name(sName, iSession, sPlatform))
                continue;
            if (iSession == giSession_Number && sPlatform == gsSession_Platform)
                continue;
            lstSource->addItem(QString::fromLatin1(gsSession_Item_Text(iSession, sPlatform)));
        }
        lstSource->setCurrentRow(-1);
    });
    mSet_Session_Status();
}

// Sets the lower part of the window from the present state: all of it is hidden first, then each
// case shows what it needs, so nothing lingers from the state before. It has to run after a change
// of view, list, selection or open session.
void frmTransfer::mSet_Session_Status() {
    gTrap("frmTransfer: mSet_Session_Status", [this] {
        cmdOpen->hide();
        cmdClose->hide();
        lblDragDrop->hide();
        for (ControlLine* line :
             {lineArrowShaft, lineArrowLeftTop, lineArrowLeftBottom, lineArrowRightTop, lineArrowRightBottom})
            line->hide();
        if (!mbManage_View) {
            lblSessionTitle->hide();
            lblSession->hide();
            return;
        }
        if (giCompetition_Status != 0) {
            lblSessionTitle->setText("Currently Opened Session:");
            lblSession->setText(
                QString::fromLatin1(gsSession_Item_Text(giSession_Number, gsSession_Platform)));
            gSet_Back_Color(lblSession, kLight_Yellow);
            cmdClose->show();
        } else {
            lblSessionTitle->setText("Selected Session:");
            const QListWidgetItem* selected = lstAvailable->currentItem();
            // Qt can keep a current item that is not selected, so both are asked; otherwise Open
            // would be offered for a session that does not look chosen.
            if (!selected || !selected->isSelected()) {
                lblSession->setText("none");
                gSet_Back_Color(lblSession, kLight_Red);
            } else if (mbDamaged(selected)) {
                // Opening it would only be refused.
                lblSessionTitle->setText("Damaged Session:");
                lblSession->setText(selected->text());
                gSet_Back_Color(lblSession, kLight_Red);
            } else {
                lblSession->setText(selected->text());
                gSet_Back_Color(lblSession, kLight_Green);
                cmdOpen->show();
            }
        }
        lblSessionTitle->show();
        lblSession->show();
        const bool bAvailable = lstAvailable->count() > 0;
        const bool bSource = lstSource->count() > 0;
        // Each arrow head appears when the list it leads away from has something to move: with
        // three stored sessions and an empty source list, the shaft and the left head show and the
        // right one does not.
        lblDragDrop->setVisible(bAvailable || bSource);
        lineArrowShaft->setVisible(bAvailable || bSource);
        lineArrowLeftTop->setVisible(bAvailable);
        lineArrowLeftBottom->setVisible(bAvailable);
        lineArrowRightTop->setVisible(bSource);
        lineArrowRightBottom->setVisible(bSource);
    });
}

// Open and Close.

void frmTransfer::cmdOpen_Click() {
    gTrap("frmTransfer: cmdOpen_Click", [this] {
        const QListWidgetItem* selected = lstAvailable->currentItem();
        // Opening over an open session would drop it without its closing writes.
        if (!selected || !selected->isSelected() || mbDamaged(selected) || giSession_Number > 0)
            return;
        int16_t iSession = 0;
        std::string sPlatform;
        gParse_Session_Platform(mS(selected->text()), iSession, sPlatform);
        if (iSession <= 0)
            return;
        // gTLY_Open_Session takes no arguments, so the session has to be in these two globals
        // before the call.
        giSession_Number = iSession;
        gsSession_Platform = sPlatform;
        // Given up on a share that answers slowly: the window stays as it was, the list unread.
        if (frmTallyMaster* m = mMaster(); m && !m->gTLY_Open_Session())
            return;
        // Not read again for a window that goes now: each stored session is a few calls of a share
        // that may answer slowly, and gActivate reads the list whenever it shows it again.
        hide();
    });
}

void frmTransfer::cmdClose_Click() {
    gTrap("frmTransfer: cmdClose_Click", [this] {
        // Asked before anything is closed: when the operator declines, the session stays open and
        // the window unchanged.
        if (!gbMay_Drop_Unsaved_Files(SavesDropped::Session_Close, this))
            return;
        // A close that kept the session open, or whose wait was given up, changed nothing listed.
        if (frmTallyMaster* m = mMaster(); m && !m->gTLY_Close_Session())
            return;
        // The list leaves the open session out, so after the close it must be read again for that
        // session to appear in it.
        gDisplay_Available_Session_List();
    });
}

// The folder view.

void frmTransfer::mSet_Drive_of(const std::string& sFolder) {
    // Without the blocker, filling the box would fire drvSourceFolder_Change, which would move the
    // folder list to a volume's root and lose the folder being shown.
    const QSignalBlocker blocker(drvSourceFolder);
    drvSourceFolder->clear();
    // A share that does not answer is left out rather than freezing the window.
    const QStringList roots = gsMounted_Volume_Roots();
    drvSourceFolder->addItems(roots);
    // indexOf gives -1 for a root that is not in the list; the maximum turns that into the first
    // entry.
    drvSourceFolder->setCurrentIndex(std::max<int>(0, roots.indexOf(gsVolume_Root_of(roots, mQ(sFolder)))));
}

void frmTransfer::cmdBrowse_Click() {
    gTrap("frmTransfer: cmdBrowse_Click", [this] {
        // The folder is asked of its disk first, the event loop turning while it answers: the view
        // changes only once what it shows is known.
        if (!dirSourceFolder->gbSet_Path(msSource_Folder))
            dirSourceFolder->gbSet_Path("/");
        mbManage_View = false;
        mAdjust_View();
        // The path is taken from the folder list and not from msSource_Folder, since the list may
        // have fallen back to "/" when the source folder could not be read.
        mSet_Drive_of(dirSourceFolder->gsPath());
        lblSourceFolder->setText(mQ(dirSourceFolder->gsPath()));
        mSet_lblSourceFolder_Background();
    });
}

void frmTransfer::drvSourceFolder_Change() {
    gTrap("frmTransfer: drvSourceFolder_Change", [this] {
        lblSourceFolder->setText(QString());
        const std::string sDrive = mS(drvSourceFolder->currentText());
        if (!dirSourceFolder->gbSet_Path(sDrive)) {
            // A volume that is gone: the list goes back to the folder's own, without a message.
            mSet_Drive_of(dirSourceFolder->gsPath());
            return;
        }
        // Called directly because gbSet_Path does not announce a change by itself.
        dirSourceFolder_Change();
    });
}

void frmTransfer::dirSourceFolder_Change() {
    gTrap("frmTransfer: dirSourceFolder_Change", [this] {
        lblSourceFolder->setText(mQ(dirSourceFolder->gsPath()));
        mSet_lblSourceFolder_Background();
    });
}

void frmTransfer::mSet_lblSourceFolder_Background() {
    gTrap("frmTransfer: mSet_lblSourceFolder_Background", [this] {
        // Sessions are also moved out of the data folder into this one, so it must take files: if
        // it does not, or gives no answer, the path turns red and Select stays hidden.
        const bool bWritable = mbWritable_Folder(dirSourceFolder->gsPath());
        gSet_Back_Color(lblSourceFolder, bWritable ? kWhite : kRed);
        cmdSelect->setVisible(bWritable);
    });
}

void frmTransfer::cmdSelect_Click() {
    gTrap("frmTransfer: cmdSelect_Click", [this] {
        // Takes the path on show and makes it the shared setting; gActivate then copies it into
        // msSource_Folder and reads both lists. The window is already visible, so no second modal
        // loop starts.
        gsSource_Folder = mS(lblSourceFolder->text());
        gActivate();
    });
}

void frmTransfer::cmdCancel_Click() {
    // The setting was not touched while browsing, so activating again returns to the source folder
    // used before.
    gActivate();
}

// Escape and the close box of a QDialog both end here. In the folder view they act like Cancel and
// go back to the lists; only from the manage view does the window close. When all windows are
// being unloaded it closes at once, whichever view is showing.
void frmTransfer::reject() {
    if (gbUnloading_All_Forms) {
        QDialog::reject();
        return;
    }
    if (!mbManage_View) {
        gActivate();
        return;
    }
    // No drops are taken once the window closes; mAdjust_View turns them on again at the next
    // gActivate.
    lstSource->gAccept_Drops(false);
    lstAvailable->gAccept_Drops(false);
    QDialog::reject();
}

void frmTransfer::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    gTrap("frmTransfer: Form_Resize", [this] { mScaling.mForm_Resize(this); });
}

// Drag and drop.

void frmTransfer::mDrag_from(SessionList* list, int16_t iOrigin) {
    const QListWidgetItem* selected = list->currentItem();
    auto* data = new QMimeData;
    data->setText(selected && selected->isSelected() ? selected->text() : QString());
    // Set before the drag starts, because the drop handler runs while gExec_Drag is still waiting
    // and checks this number: 1 for the available list, 2 for the source list.
    miDrag_Origin = iOrigin;
    auto* drag = new QDrag(list); // the drag deletes itself once it is over
    drag->setMimeData(data);
    if (SessionDragHandler handler = mDrag_Handler()) {
        handler(*drag);
        // A drag given to a handler is not executed by Qt here, so it has to be released by hand;
        // deleteLater leaves it valid until control is back in the event loop.
        drag->deleteLater();
    } else {
        gExec_Drag(*drag, Qt::MoveAction);
    }
}

void frmTransfer::lstAvailable_MouseDown() {
    gTrap("frmTransfer: lstAvailable_MouseDown", [this] {
        // The row is kept in a member and not in a local, because the drag-over handlers change it
        // while the drag is running.
        miAvailable_Index = lstAvailable->currentRow();
        miSource_Index = -1;
        // Only one of the lists has a selection at a time, so the other one is cleared.
        lstSource->setCurrentRow(-1);
        miDrag_Origin = 1;
        mDrag_from(lstAvailable, 1);
        // After a drag that never reached the other list this selects the pressed row again. If it
        // did reach it, miAvailable_Index is -1 by now and nothing is selected, as the row may
        // have gone or hold another session.
        lstAvailable->setCurrentRow(miAvailable_Index);
        mSet_Session_Status();
    });
}

void frmTransfer::lstSource_MouseDown() {
    gTrap("frmTransfer: lstSource_MouseDown", [this] {
        miSource_Index = lstSource->currentRow();
        miAvailable_Index = -1;
        lstAvailable->setCurrentRow(-1);
        miDrag_Origin = 2;
        mDrag_from(lstSource, 2);
        // Works as in lstAvailable_MouseDown, with miSource_Index reset by the drag-over handler
        // of the available list.
        lstSource->setCurrentRow(miSource_Index);
        mSet_Session_Status();
    });
}

void frmTransfer::lstAvailable_OLEDragOver() {
    // A source session dragged as far as this list may be about to move, so its old row must not
    // be selected again when lstSource_MouseDown resumes.
    miSource_Index = -1;
}

void frmTransfer::lstSource_OLEDragOver() {
    // The counterpart for a session dragged from the available list: lstAvailable_MouseDown finds
    // -1 and selects nothing.
    miAvailable_Index = -1;
}

void frmTransfer::lstAvailable_OLEDragDrop(const QMimeData* data) {
    gTrap("frmTransfer: lstAvailable_OLEDragDrop", [&] {
        // Only a drag begun in the source list counts. A session dropped back on its own list, or
        // text from another program while no drag is under way here, moves nothing; the lists are
        // read again all the same.
        if (!data || !data->hasText() || miDrag_Origin != 2)
            return;
        int16_t iSession = 0;
        std::string sPlatform;
        gParse_Session_Platform(mS(data->text()), iSession, sPlatform);
        if (iSession > 0)
            mMove_Session_to_Folder(iSession, sPlatform, msSource_Folder, gsData_Folder);
    });
    gDisplay_Available_Session_List();
    mDisplay_Source_Session_List();
}

void frmTransfer::lstSource_OLEDragDrop(const QMimeData* data) {
    gTrap("frmTransfer: lstSource_OLEDragDrop", [&] {
        // The mirror of the other drop: origin 1 is the available list, and the move runs from the
        // data folder to the source folder.
        if (!data || !data->hasText() || miDrag_Origin != 1)
            return;
        int16_t iSession = 0;
        std::string sPlatform;
        gParse_Session_Platform(mS(data->text()), iSession, sPlatform);
        if (iSession > 0)
            mMove_Session_to_Folder(iSession, sPlatform, gsData_Folder, msSource_Folder);
    });
    gDisplay_Available_Session_List();
    mDisplay_Source_Session_List();
}

// Serves both directions; the order of the two folders decides which. The checks come before the
// first file is touched: the data folder must be reachable, then the target must take files. Both
// lists are read again at the end whatever the outcome.
void frmTransfer::mMove_Session_to_Folder(int16_t iSession, const std::string& sPlatform,
                                          const std::string& sOrigin, const std::string& sTarget) {
    gTrap("frmTransfer: mMove_Session_to_Folder", [&] {
        // Neither folder is the session's while its files move: what the stations send meanwhile is
        // handled as it comes.
        const ShareWaitAct act(
            QStringLiteral("the move of session %1").arg(mQ(gsSession_Item_Text(iSession, sPlatform))),
            ActHolds::Nothing, QStringLiteral("the data folder and the Zuviduvarez Uziruraz folder"));
        // Every move takes files out of the data folder or puts them in.
        if (!gbData_Folder_Reachable())
            return;
        auto bWritable = std::make_shared<bool>(false);
        EngineError error;
        if (!gbAsk_Folder(
                sTarget, [bWritable, sTarget] { *bWritable = gbValid_Folder(sTarget); }, error)) {
            // A wait the operator gave up ends quietly; any other failure to get an answer is
            // thrown and left to the trap.
            if (gbAct_Cancelled())
                return;
            throw error;
        }
        // Nothing has been moved yet at this point, so leaving here keeps both folders as they
        // were.
        if (!*bWritable)
            return;
        SessionMoveReport report;
        // May stop part way: files moved before a failure are not brought back, and the report
        // carries the error.
        if (!gbMove_Session_Files(iSession, sPlatform, sOrigin, sTarget, report)) {
            // Given up by the operator: what moved stays moved, the rest where it was.
            if (gbAct_Cancelled())
                return;
            throw report.error;
        }
        if (report.bOfficials_Kept)
            gMsgBox(MsgBoxKind::Information, "Technical Officials",
                    mQ("Technical_Officials.txt in the data folder was not replaced while session " +
                       gsSession_Item_Text(giSession_Number, gsSession_Platform) +
                       " is open: the open session writes it when it closes. The copy in " + sOrigin +
                       " stays there."),
                    this);
    });
    // Needed even after a failed or cancelled move, since some files may already be in the other
    // folder and the lists have to show where things are now.
    gDisplay_Available_Session_List();
    mDisplay_Source_Session_List();
}

frmTransfer& gfrmTransfer() {
    return LoadedWindow<frmTransfer>::gLoad();
}

frmTransfer* gfrmTransfer_If_Loaded() {
    return LoadedWindow<frmTransfer>::gIf_Loaded();
}

void gRefresh_Stored_Sessions() {
    // A visible window reads the table as part of showing it, so only one of the two branches is
    // needed. A window that was never loaded is not created for this, and a hidden one reads its
    // list when gActivate shows it.
    if (frmTransfer* t = gfrmTransfer_If_Loaded(); t && t->isVisible())
        t->gDisplay_Available_Session_List();
    else
        gReAccess_Session_Status_All();
}

} // namespace ty
