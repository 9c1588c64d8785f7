#pragma once
// The folder-choosing dialog. Tests install a handler that answers instead of the dialog.

#include <QString>
#include <functional>

class QWidget;

namespace ty {

struct FolderRequest {
    QString sPrompt;
    QString sInitial_Folder;
};
// The chosen folder, or an empty text when the operator cancels.
using FolderHandler = std::function<QString(const FolderRequest&)>;

QString gsChoose_Folder(QWidget* owner, const QString& sPrompt, const QString& sInitial_Folder);

// Replaces the dialog (an empty handler brings it back). Returns the previous one.
FolderHandler gSet_Folder_Handler(FolderHandler handler);

} // namespace ty
