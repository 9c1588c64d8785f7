/*
 * Runs a handler on a label's left click, through an event filter that the label owns.
 */
#include "platform/label_click.h"

#include <QEvent>
#include <QMouseEvent>

namespace ty {

namespace {

class LabelClick : public QObject {
public:
    LabelClick(QLabel* label, std::function<void()> onClick) : QObject(label), mOn_Click(std::move(onClick)) {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            auto* w = static_cast<QWidget*>(watched);
            // A press dragged off the label still sends its release here: on a 40 by 20 label, one
            // at (45, 10) runs nothing.
            if (w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                mOn_Click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> mOn_Click;
};

} // namespace

void gOn_Label_Click(QLabel* label, std::function<void()> onClick) {
    // Called twice for one label, the newer filter sees the release first and consumes it.
    new LabelClick(label, std::move(onClick));
}

} // namespace ty
