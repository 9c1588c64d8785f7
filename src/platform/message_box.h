#pragma once
// The one way the program shows a message box or asks a modal question. Tests install a
// handler that answers instead of a blocking box.
//
// Raised inside a socket, serial, device or timer handler (see event_handlers.h), a box waits
// in a queue and is shown, or handed to the installed handler, once every handler has returned;
// the call itself returns Ok at once. A question cannot wait: inside a handler it is answered
// No without a box.

#include <QString>
#include <cstddef>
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

// Boxes raised inside a handler and not shown yet.
std::size_t giWaiting_Message_Boxes();

MsgBoxAnswer gMsgBox(MsgBoxKind kind, const QString& sTitle, const QString& sText, QWidget* parent = nullptr);

} // namespace ty
