#pragma once
// The session manager of the master: which stored session to open, closing the open one, and
// moving a session's files by drag and drop between the data folder and the folder in which
// the Zuviduvarez Uziruraz leaves its sessions (the Director's folder), which the operator
// picks in a folder view of the same window.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/twips.h"
#include "shell/window_scaling.h"

class QDrag;
class QMimeData;

namespace ty {

// A list of sessions that starts a drag at the press of a button and passes drags over it and
// drops on it to its window.
class SessionList : public QListWidget {
    Q_OBJECT
public:
    explicit SessionList(QWidget* parent);
    void gAccept_Drops(bool bAccept);

    std::function<void()> onMouseDown;
    std::function<void()> onDragOver;
    std::function<void(const QMimeData*)> onDrop;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The folders of one mounted volume, as a list: the folders from the volume's top down to the
// folder shown, then that folder's own subfolders. Activating an entry shows that folder.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent);
    const std::string& gsPath() const { return msPath; }
    // False (error 76 raised by the caller) when the folder cannot be listed; nothing changes then.
    bool gbSet_Path(const std::string& sPath);

    std::function<void()> onChange;

private:
    std::string msPath;
};

class frmTransfer : public QDialog {
    Q_OBJECT
public:
    frmTransfer();

    QLabel* lblTitle;
    QComboBox* drvSourceFolder;
    FolderList* dirSourceFolder;
    QLabel* lblSourceTitle;
    QLabel* lblAvailableTitle;
    SessionList* lstSource;
    SessionList* lstAvailable;
    QLabel* lblDragDrop;
    ControlLine* lineArrowShaft;
    ControlLine* lineArrowLeftTop;
    ControlLine* lineArrowLeftBottom;
    ControlLine* lineArrowRightTop;
    ControlLine* lineArrowRightBottom;
    QLabel* lblSessionTitle;
    QLabel* lblSession;
    QPushButton* cmdOpen;
    QPushButton* cmdClose;
    ControlLine* line1;
    QLabel* lblSourceFolderTitle;
    QLabel* lblSourceFolder;
    QPushButton* cmdSelect;
    QPushButton* cmdBrowse;
    QPushButton* cmdCancel;

    // The management view with fresh lists; shown modally when the window is not shown.
    void gActivate();
    // Refreshes the stored sessions and the status line.
    void gDisplay_Available_Session_List();

    void cmdOpen_Click();
    void cmdClose_Click();
    void cmdBrowse_Click();
    void cmdSelect_Click();
    void cmdCancel_Click();
    void drvSourceFolder_Change();
    void dirSourceFolder_Change();

    // The drag and drop of the two lists (the press starts the drag).
    void lstAvailable_MouseDown();
    void lstSource_MouseDown();
    void lstAvailable_OLEDragOver();
    void lstSource_OLEDragOver();
    void lstAvailable_OLEDragDrop(const QMimeData* data);
    void lstSource_OLEDragDrop(const QMimeData* data);

    bool gbManage_View() const { return mbManage_View; }
    const std::string& gsSource_Folder_in_Use() const { return msSource_Folder; }
    int16_t giDrag_Origin() const { return miDrag_Origin; }

public slots:
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Reads the stored sessions into the status table; false, the table as it was, when the
    // operator gave up the wait for the share.
    bool mbRead_Session_Status();
    void mDisplay_Source_Session_List();
    void mSet_Session_Status();
    void mAdjust_View();
    void mSet_lblSourceFolder_Background();
    void mMove_Session_to_Folder(int16_t iSession, const std::string& sPlatform, const std::string& sOrigin,
                                 const std::string& sTarget);
    void mDrag_from(SessionList* list, int16_t iOrigin);
    void mSet_Drive_of(const std::string& sFolder);

    std::string msSource_Folder;
    bool mbManage_View = true;
    bool mbShown_Before = false;
    int16_t miDrag_Origin = 0;
    int miAvailable_Index = -1;
    int miSource_Index = -1;
    WindowScaling mScaling;
};

// The window, created at its first use.
frmTransfer& gfrmTransfer();
frmTransfer* gfrmTransfer_If_Loaded();

// After a session uploaded by the Director is stored: the manager, when shown, lists the stored
// sessions again; otherwise only the session-status table is rebuilt.
void gRefresh_Stored_Sessions();

// Tests play the drag instead of the system's drag loop: the handler gets the drag, with its
// text, when it would start, and sends the drag and drop events it wants to the lists.
using SessionDragHandler = std::function<void(QDrag&)>;
SessionDragHandler gSet_Session_Drag_Handler(SessionDragHandler handler);

} // namespace ty
