#pragma once
// The operator at the screen while an act shows real message boxes (no handler installed): the
// box awaited, known by its title and its buttons' captions, is answered as it comes up. A box that
// is not the one awaited, or the one awaited still up long after it was answered, fails the test,
// naming what was awaited and every box up, and is taken down: a caption that changed fails the
// test with the reason instead of holding it in the box's loop for ever.

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ty::test {

// A box as the operator saw it when it came up; buttons sorted by caption.
struct BoxSeen {
    QString sTitle, sText, sDefault, sEscape;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
};

inline BoxSeen gBox_Seen(const QMessageBox& box) {
    BoxSeen seen;
    seen.sTitle = box.windowTitle();
    seen.sText = box.text();
    seen.sDefault = box.defaultButton() ? box.defaultButton()->text() : QString();
    seen.sEscape = box.escapeButton() ? box.escapeButton()->text() : QString();
    for (const QAbstractButton* b : box.buttons())
        seen.buttons.push_back(b->text());
    seen.buttons.sort();
    seen.icon = box.icon();
    seen.parent = box.parentWidget();
    return seen;
}

// Every message box on the screen: its title and its buttons' captions.
inline std::string gsBoxes_Up() {
    std::string s;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
            const BoxSeen seen = gBox_Seen(*box);
            s += "\n  '" + seen.sTitle.toStdString() + "' [" + seen.buttons.join(" | ").toStdString() + "]";
        }
    return s.empty() ? std::string(" none") : s;
}

class BoxOperator {
public:
    // Answers with fAnswer each modal box titled sTitle that has every button of buttons, as it
    // comes up; iBound_Milliseconds: how long one may stay up once answered.
    BoxOperator(QString sTitle, QStringList buttons, std::function<void(QMessageBox&)> fAnswer,
                int iBound_Milliseconds = 10000)
        : msTitle(std::move(sTitle)), mButtons(std::move(buttons)), mfAnswer(std::move(fAnswer)),
          miBound(iBound_Milliseconds) {
        mTimer.setInterval(10);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { mLook(); });
        mTimer.start();
    }
    BoxOperator(const BoxOperator&) = delete;
    BoxOperator& operator=(const BoxOperator&) = delete;

    // Every box that came up, the awaited one or not, in the order they came.
    const std::vector<BoxSeen>& gSeen() const { return mSeen; }
    void gStop() { mTimer.stop(); }

private:
    std::string msAwaited() const {
        return "'" + msTitle.toStdString() + "' [" + mButtons.join(" | ").toStdString() + "]";
    }
    bool mbAwaited(const BoxSeen& seen) const {
        if (seen.sTitle != msTitle)
            return false;
        for (const QString& sButton : mButtons)
            if (!seen.buttons.contains(sButton))
                return false;
        return true;
    }
    void mLook() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (box == mAnswered) {
            if (mAnswered_At.hasExpired()) {
                ADD_FAILURE() << "the box " << msAwaited() << " is still up " << miBound
                              << " ms after it was answered; boxes up:" << gsBoxes_Up();
                box->reject();
            }
            return;
        }
        mSeen.push_back(gBox_Seen(*box));
        if (!mbAwaited(mSeen.back())) {
            ADD_FAILURE() << "awaited the box " << msAwaited() << "; boxes up:" << gsBoxes_Up();
            box->reject();
            return;
        }
        mAnswered = box;
        mAnswered_At = QDeadlineTimer(miBound);
        mfAnswer(*box);
    }

    QString msTitle;
    QStringList mButtons;
    std::function<void(QMessageBox&)> mfAnswer;
    int miBound;
    QTimer mTimer;
    std::vector<BoxSeen> mSeen;
    QPointer<QMessageBox> mAnswered;
    QDeadlineTimer mAnswered_At;
};

} // namespace ty::test
