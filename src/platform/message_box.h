#pragma once
// The one way the program shows a message box or asks a modal question. Tests install a
// handler that answers instead of a blocking box.

#include <QString>
#include <functional>

class QWidget;

namespace ty {

enum class MsgBoxKind { Information, Warning, Critical, Question };
enum class MsgBoxAnswer { Ok, Yes, No };

struct MsgBoxRequest {
    MsgBoxKind kind;
    QString sTitle;
    QString sText;
};

using MsgBoxHandler = std::function<MsgBoxAnswer(const MsgBoxRequest&)>;

// Replaces the real box (an empty handler brings the real box back). Returns the previous one.
MsgBoxHandler gSet_MsgBox_Handler(MsgBoxHandler handler);

MsgBoxAnswer gMsgBox(MsgBoxKind kind, const QString& sTitle, const QString& sText, QWidget* parent = nullptr);

} // namespace ty
