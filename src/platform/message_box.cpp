#include "platform/message_box.h"

#include <QMessageBox>

namespace ty {

namespace {
MsgBoxHandler& handler() {
    static MsgBoxHandler h;
    return h;
}
} // namespace

MsgBoxHandler gSet_MsgBox_Handler(MsgBoxHandler h) {
    MsgBoxHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

MsgBoxAnswer gMsgBox(MsgBoxKind kind, const QString& sTitle, const QString& sText, QWidget* parent) {
    if (handler())
        return handler()({kind, sTitle, sText});
    switch (kind) {
    case MsgBoxKind::Question:
        return QMessageBox::question(parent, sTitle, sText) == QMessageBox::Yes ? MsgBoxAnswer::Yes
                                                                                : MsgBoxAnswer::No;
    case MsgBoxKind::Warning:
        QMessageBox::warning(parent, sTitle, sText);
        break;
    case MsgBoxKind::Critical:
        QMessageBox::critical(parent, sTitle, sText);
        break;
    case MsgBoxKind::Information:
        QMessageBox::information(parent, sTitle, sText);
        break;
    }
    return MsgBoxAnswer::Ok;
}

} // namespace ty
