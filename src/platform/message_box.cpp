#include "platform/message_box.h"

#include <QDateTime>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "platform/event_handlers.h"

namespace ty {

namespace {

MsgBoxHandler& handler() {
    static MsgBoxHandler h;
    return h;
}

struct QueuedBox {
    MsgBoxRequest request;
    QPointer<QWidget> parent;
    std::size_t nMore = 0; // copies raised after it, counted instead of queued
    QString sDropped;      // on the last box: what was dropped from a full queue, and where it is kept
};

struct BoxQueue {
    std::deque<QueuedBox> boxes;
    std::size_t nDropped = 0;
    std::size_t nNot_Logged = 0; // of those, the ones the log file could not take
    QString sLog_Failure;
    bool bDrain_Posted = false;
    bool bDraining = false;
    // The queued box on the screen now and its window, while the operator has not answered it:
    // copies raised meanwhile are counted on it and its text follows.
    QueuedBox* pUp = nullptr;
    QPointer<QMessageBox> up_window;
    bool bText_Posted = false;
};

BoxQueue& queue() {
    static BoxQueue q;
    return q;
}

QString& sLog_Path() {
    static QString s;
    return s;
}

// 19999 as "19 999".
QString msGrouped(std::size_t n) {
    QString s = QString::number(n);
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(' '));
    return s;
}

QString msShown_Text(const QueuedBox& box) {
    QString s = box.request.sText;
    if (box.nMore > 0)
        s += QStringLiteral("\n\n\u2026 and %1 more like it").arg(msGrouped(box.nMore));
    if (!box.sDropped.isEmpty())
        s += QStringLiteral("\n\n") + box.sDropped;
    return s;
}

// What the last box of the queue says of the boxes dropped since the queue was last empty.
QString msDropped_Note(const BoxQueue& q) {
    const bool bOne = q.nDropped == 1;
    QString s = bOne ? QStringLiteral("1 more message was dropped: too many were waiting.")
                     : QStringLiteral("%1 more messages were dropped: too many were waiting.")
                           .arg(msGrouped(q.nDropped));
    const QString sIt = bOne ? QStringLiteral("It") : QStringLiteral("They");
    if (sLog_Path().isEmpty())
        s += QStringLiteral(" %1 went to standard error only: no data folder is known.").arg(sIt);
    else if (q.nNot_Logged == 0)
        s += QStringLiteral(" %1 kept in this file: %2")
                 .arg(bOne ? QStringLiteral("It is") : QStringLiteral("They are"), sLog_Path());
    else
        s += QStringLiteral(" %1 of them could not be written to %2 (%3) and went to standard error only.")
                 .arg(msGrouped(q.nNot_Logged), sLog_Path(), q.sLog_Failure);
    return s;
}

// One entry: the time, the title and the text, as one write at the end of the file, so that a
// crash can cut only the entry being written.
bool mbAppend_to_Log(const MsgBoxRequest& r, QString& sWhy) {
    QString sEntry = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!r.sTitle.isEmpty())
        sEntry += QStringLiteral("  ") + r.sTitle;
    sEntry += QLatin1Char('\n') + r.sText + QStringLiteral("\n\n");
    sEntry.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    sEntry.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    sEntry.replace(QChar(0x2026), QStringLiteral("..."));
    const QByteArray bytes = sEntry.toLatin1();
    const QByteArray path = QFile::encodeName(sLog_Path());
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        sWhy = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    qsizetype iDone = 0;
    while (iDone < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + iDone, static_cast<size_t>(bytes.size() - iDone));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            sWhy = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return false;
        }
        iDone += n;
    }
    if (::close(fd) != 0) {
        sWhy = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// What the operator cannot be shown is kept on standard error and in the log file. nMessages:
// the box and the copies counted on it.
void mDrop(const MsgBoxRequest& r, std::size_t nMessages) {
    BoxQueue& q = queue();
    q.nDropped += nMessages;
    QString sLine = r.sTitle + QStringLiteral(": ") + r.sText;
    sLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "Message box dropped, too many waiting: %s\n", sLine.toLocal8Bit().constData());
    if (sLog_Path().isEmpty())
        return;
    QString sWhy;
    if (!mbAppend_to_Log(r, sWhy)) {
        q.nNot_Logged += nMessages;
        q.sLog_Failure = sWhy;
        std::fprintf(stderr, "It could not be written to %s: %s\n", sLog_Path().toLocal8Bit().constData(),
                     sWhy.toLocal8Bit().constData());
    }
}

bool mbSame(const MsgBoxRequest& a, const QString& sTitle, const QString& sText) {
    return a.sTitle == sTitle && a.sText == sText;
}

QMessageBox::Icon mIcon(MsgBoxKind kind) {
    switch (kind) {
    case MsgBoxKind::Warning:
        return QMessageBox::Warning;
    case MsgBoxKind::Critical:
        return QMessageBox::Critical;
    case MsgBoxKind::Question:
        return QMessageBox::Question;
    case MsgBoxKind::Information:
        break;
    }
    return QMessageBox::Information;
}

MsgBoxAnswer mShow(const MsgBoxRequest& r, QWidget* parent) {
    if (handler())
        return handler()(r);
    if (r.kind == MsgBoxKind::Question)
        return QMessageBox::question(parent, r.sTitle, r.sText) == QMessageBox::Yes ? MsgBoxAnswer::Yes
                                                                                    : MsgBoxAnswer::No;
    // Made on the heap and guarded: a parent deleted while the box is up takes the box with it.
    QPointer<QMessageBox> box = new QMessageBox(mIcon(r.kind), r.sTitle, r.sText, QMessageBox::Ok, parent);
    box->exec();
    delete box.data();
    return MsgBoxAnswer::Ok;
}

// A queued box, as it is shown: with its count of copies, which a real box keeps updating until
// the operator answers it.
void mShow_Queued(QueuedBox& box) {
    BoxQueue& q = queue();
    const MsgBoxRequest shown{box.request.kind, box.request.sTitle, msShown_Text(box), box.request.standing};
    if (handler()) {
        handler()(shown);
        return;
    }
    QPointer<QMessageBox> window =
        new QMessageBox(mIcon(shown.kind), shown.sTitle, shown.sText, QMessageBox::Ok, box.parent);
    q.pUp = &box;
    q.up_window = window;
    window->exec();
    q.pUp = nullptr;
    q.up_window = nullptr;
    q.bText_Posted = false; // a text update still posted goes with the window
    delete window.data();
}

// The next box of the queue; the last one says how many were dropped.
QueuedBox mTake_Front() {
    BoxQueue& q = queue();
    QueuedBox box = std::move(q.boxes.front());
    q.boxes.pop_front();
    if (q.boxes.empty() && q.nDropped > 0) {
        box.sDropped = msDropped_Note(q);
        std::fprintf(stderr, "%zu message box%s dropped in all: too many were waiting.\n", q.nDropped,
                     q.nDropped == 1 ? " was" : "es were");
        q.nDropped = 0;
        q.nNot_Logged = 0;
        q.sLog_Failure.clear();
    }
    return box;
}

// One box after the other, in the order they were raised; a box raised while one is up joins
// the queue and follows it.
void mDrain() {
    BoxQueue& q = queue();
    q.bDrain_Posted = false;
    if (q.bDraining)
        return;
    q.bDraining = true;
    while (!q.boxes.empty()) {
        QueuedBox box = mTake_Front();
        mShow_Queued(box);
    }
    q.bDraining = false;
}

void mPost_Drain() {
    BoxQueue& q = queue();
    if (q.bDrain_Posted || q.bDraining)
        return;
    q.bDrain_Posted = true;
    gAfter_Handlers(nullptr, mDrain);
}

void mQueue(MsgBoxKind kind, const QString& sTitle, const QString& sText, QWidget* parent,
            MsgBoxStanding standing) {
    BoxQueue& q = queue();
    if (q.pUp && mbSame(q.pUp->request, sTitle, sText)) {
        ++q.pUp->nMore;
        // Laid out anew once the handler has returned, not once for every copy of a flood.
        if (q.up_window && !q.bText_Posted) {
            q.bText_Posted = true;
            gAfter_Handlers(q.up_window, [] {
                BoxQueue& queued = queue();
                queued.bText_Posted = false;
                if (queued.pUp && queued.up_window)
                    queued.up_window->setText(msShown_Text(*queued.pUp));
            });
        }
        return;
    }
    for (QueuedBox& box : q.boxes)
        if (mbSame(box.request, sTitle, sText)) {
            ++box.nMore;
            if (standing == MsgBoxStanding::Keeps_Place)
                box.request.standing = standing;
            return;
        }
    if (q.boxes.size() >= kMax_Waiting_Message_Boxes) {
        auto yielding = q.boxes.end();
        if (standing == MsgBoxStanding::Keeps_Place)
            for (auto it = q.boxes.begin(); it != q.boxes.end(); ++it)
                if (it->request.standing == MsgBoxStanding::Gives_Way)
                    yielding = it;
        if (yielding == q.boxes.end()) {
            mDrop({kind, sTitle, sText}, 1);
            return;
        }
        QueuedBox given_way = std::move(*yielding);
        q.boxes.erase(yielding);
        mDrop({given_way.request.kind, given_way.request.sTitle, msShown_Text(given_way)},
              1 + given_way.nMore);
    }
    QueuedBox box;
    box.request = {kind, sTitle, sText, standing};
    box.parent = parent;
    q.boxes.push_back(std::move(box));
    mPost_Drain();
}

} // namespace

MsgBoxHandler gSet_MsgBox_Handler(MsgBoxHandler h) {
    // Boxes still waiting were raised while the outgoing handler was in place: it answers them,
    // so that none outlives it as a real box.
    BoxQueue& q = queue();
    if (handler() && !gbInside_Handler() && !q.bDraining) {
        while (!q.boxes.empty()) {
            QueuedBox box = mTake_Front();
            handler()({box.request.kind, box.request.sTitle, msShown_Text(box), box.request.standing});
        }
    }
    MsgBoxHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

void gSet_Dropped_Message_Log(const QString& sPath) {
    sLog_Path() = sPath;
}

MsgBoxAnswer gMsgBox(MsgBoxKind kind, const QString& sTitle, const QString& sText, QWidget* parent,
                     MsgBoxOrigin origin) {
    // Decided here, once for every raiser: whatever an outside item caused gives way.
    const MsgBoxStanding standing = gbHandling_Outside_Item() && origin != MsgBoxOrigin::Own_Message
                                        ? MsgBoxStanding::Gives_Way
                                        : MsgBoxStanding::Keeps_Place;
    if (gbInside_Handler()) {
        // Nothing in the program asks a question from a handler; were it to, the safe answer is
        // given without a box, since the operator cannot be asked there.
        if (kind == MsgBoxKind::Question)
            return MsgBoxAnswer::No;
        mQueue(kind, sTitle, sText, parent, standing);
        return MsgBoxAnswer::Ok;
    }
    return mShow({kind, sTitle, sText, standing}, parent);
}

std::size_t giWaiting_Message_Boxes() {
    return queue().boxes.size();
}

} // namespace ty
