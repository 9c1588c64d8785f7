#include "platform/folder_dialog.h"

#include <QFileDialog>

#include "platform/event_handlers.h"

namespace ty {

namespace {
FolderHandler& handler() {
    static FolderHandler h;
    return h;
}
} // namespace

QString gsChoose_Folder(QWidget* owner, const QString& sPrompt, const QString& sInitial_Folder) {
    if (handler())
        return handler()({sPrompt, sInitial_Folder});
    // The browser runs a loop of its own: never under a handler, where it counts as cancelled.
    if (gbInside_Handler())
        return {};
    return QFileDialog::getExistingDirectory(owner, sPrompt, sInitial_Folder);
}

FolderHandler gSet_Folder_Handler(FolderHandler h) {
    FolderHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

} // namespace ty
