#include "platform/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dropped_message_log.h"
#include "platform/event_handlers.h"
#include "support/box_operator.h"
#include "support/temporary_folder.h"
#include "support/wait_until.h"

namespace ty {

TEST(MessageBox, HandlerAnswersInsteadOfABlockingBox) {
    MsgBoxRequest seen{};
    auto previous = gSet_MsgBox_Handler([&](const MsgBoxRequest& r) {
        seen = r;
        return MsgBoxAnswer::No;
    });
    EXPECT_EQ(gMsgBox(MsgBoxKind::Question, "Close", "Close the session?"), MsgBoxAnswer::No);
    EXPECT_EQ(seen.kind, MsgBoxKind::Question);
    EXPECT_EQ(seen.sTitle, "Close");
    EXPECT_EQ(seen.sText, "Close the session?");
    gSet_MsgBox_Handler(previous);
}

namespace {

using test::gbWait_Until;
using test::gSettle;

const QString kMore_Like_It = QStringLiteral("\u2026 and %1 more like it");

// Every box handed to the installed handler, as a station's operator would see them.
class BoxFlood : public ::testing::Test {
protected:
    std::vector<MsgBoxRequest> seen;
    MsgBoxHandler previous;

    void SetUp() override {
        previous = gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
            seen.push_back(r);
            return MsgBoxAnswer::Ok;
        });
    }
    void TearDown() override {
        gSet_MsgBox_Handler(previous);
        gSet_Dropped_Message_Log({});
    }

    // Boxes raised under a socket's handler, one (title, text) pair after the other.
    static void mRaise_Under_Handler(const std::vector<std::pair<QString, QString>>& raised) {
        HandlerScope scope;
        for (const auto& [sTitle, sText] : raised)
            gMsgBox(MsgBoxKind::Critical, sTitle, sText);
    }

    bool mbAll_Shown(std::size_t nBoxes) {
        return gbWait_Until([&] { return seen.size() >= nBoxes && giWaiting_Message_Boxes() == 0; }) &&
               (gSettle(20), seen.size() == nBoxes);
    }
};

TEST_F(BoxFlood, CopiesOfAWaitingBoxAreShownOnceWithHowManyMoreCame) {
    struct Case {
        std::size_t nCopies;
        QString sCount; // as the last line shows it; empty: no such line
    };
    const Case cases[] = {
        {1, ""}, {2, "1"}, {1000, "999"}, {1001, "1 000"}, {20000, "19 999"}, {1234568, "1 234 567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCopies);
        seen.clear();
        const QString sText = QStringLiteral("Error number 6: Overflow");
        {
            HandlerScope scope;
            for (std::size_t i = 0; i < c.nCopies; ++i)
                gMsgBox(MsgBoxKind::Critical, "ERROR in procedure 'frmNet_TLY: mProcess_Data_from_MAR'",
                        sText);
        }
        EXPECT_EQ(giWaiting_Message_Boxes(), 1u);
        ASSERT_TRUE(mbAll_Shown(1)) << seen.size() << " boxes";
        EXPECT_EQ(seen[0].kind, MsgBoxKind::Critical);
        EXPECT_EQ(seen[0].sTitle, "ERROR in procedure 'frmNet_TLY: mProcess_Data_from_MAR'");
        if (c.sCount.isEmpty()) {
            EXPECT_EQ(seen[0].sText, sText);
        } else {
            EXPECT_TRUE(seen[0].sText.startsWith(sText + "\n")) << seen[0].sText.toStdString();
            EXPECT_TRUE(seen[0].sText.endsWith(kMore_Like_It.arg(c.sCount))) << seen[0].sText.toStdString();
        }
    }
}

TEST_F(BoxFlood, OnlyTheSameTitleAndTextAreOneBoxAndTheFirstOrderStays) {
    const QString sMAR = "ERROR in procedure 'frmNet_TLY: mProcess_Data_from_MAR'";
    const QString sJUR = "ERROR in procedure 'frmNet_TLY: mProcess_Data_from_JUR'";
    const QString sOverflow = "Error number 6: Overflow", sMismatch = "Error number 13: Type mismatch";
    const QString sLate = "The Marshal's weight was not applied: that attempt had already been taken.";
    std::vector<std::pair<QString, QString>> raised;
    for (int i = 0; i < 300; ++i) {
        raised.push_back({sMAR, sOverflow});
        raised.push_back({sJUR, sOverflow});
        if (i % 3 == 0)
            raised.push_back({sMAR, sMismatch});
    }
    raised.push_back({"Tally Master", sLate});
    mRaise_Under_Handler(raised);
    ASSERT_TRUE(mbAll_Shown(4)) << seen.size() << " boxes";
    const struct {
        QString sTitle, sText, sMore;
    } expected[] = {
        {sMAR, sOverflow, kMore_Like_It.arg(299)},
        {sJUR, sOverflow, kMore_Like_It.arg(299)},
        {sMAR, sMismatch, kMore_Like_It.arg(99)},
        {"Tally Master", sLate, ""},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].sTitle, expected[i].sTitle);
        EXPECT_TRUE(seen[i].sText.startsWith(expected[i].sText)) << seen[i].sText.toStdString();
        if (expected[i].sMore.isEmpty())
            EXPECT_EQ(seen[i].sText, expected[i].sText);
        else
            EXPECT_TRUE(seen[i].sText.endsWith(expected[i].sMore)) << seen[i].sText.toStdString();
    }
}

TEST_F(BoxFlood, TheQueueHoldsABoundedNumberOfBoxesAndTellsWhatItDropped) {
    const std::size_t nExtra = 7;
    std::vector<std::pair<QString, QString>> raised;
    for (std::size_t i = 0; i < kMax_Waiting_Message_Boxes + nExtra; ++i)
        raised.push_back({"ERROR", "Bad item number " + QString::number(i)});
    // A copy of a box that is waiting is still counted when the queue is full.
    raised.push_back({"ERROR", "Bad item number 0"});
    testing::internal::CaptureStderr();
    mRaise_Under_Handler(raised);
    EXPECT_EQ(giWaiting_Message_Boxes(), kMax_Waiting_Message_Boxes);
    const bool bShown = mbAll_Shown(kMax_Waiting_Message_Boxes);
    const std::string sErr = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(bShown) << seen.size() << " boxes";
    for (std::size_t i = 0; i < kMax_Waiting_Message_Boxes; ++i)
        EXPECT_TRUE(seen[i].sText.startsWith("Bad item number " + QString::number(i))) << i;
    EXPECT_TRUE(seen.front().sText.endsWith(kMore_Like_It.arg(1))) << seen.front().sText.toStdString();
    const QString sLast = seen.back().sText;
    EXPECT_NE(sLast.indexOf(QString::number(nExtra) + " more messages were dropped"), -1)
        << sLast.toStdString();
    for (std::size_t i = 0; i + 1 < seen.size(); ++i)
        EXPECT_EQ(seen[i].sText.indexOf("dropped"), -1) << "only the last box tells the drops";
    for (std::size_t i = kMax_Waiting_Message_Boxes; i < kMax_Waiting_Message_Boxes + nExtra; ++i)
        EXPECT_NE(sErr.find("Bad item number " + std::to_string(i) + "\n"), std::string::npos) << sErr;
    EXPECT_NE(sErr.find(std::to_string(nExtra) + " message boxes were dropped"), std::string::npos) << sErr;

    // The count starts again: the next flood's boxes say nothing of the earlier drops.
    seen.clear();
    mRaise_Under_Handler({{"ERROR", "later"}});
    ASSERT_TRUE(mbAll_Shown(1));
    EXPECT_EQ(seen[0].sText, "later");
}

// When the queue is full, a box that gives way (a station's unreadable item) makes room for one
// that keeps its place (a message of the competition), which is dropped only when boxes of its
// own kind fill the queue. Nothing dropped is lost: it is in the log file the last box names.
TEST_F(BoxFlood, AFullQueueGivesWayToBoxesThatKeepTheirPlaceAndLogsEveryDroppedBox) {
    using enum MsgBoxStanding;
    struct Raised {
        QString sText;
        MsgBoxStanding standing;
        int nCopies = 1;
    };
    auto many = [](const QString& sPrefix, int iFirst, int iCount, MsgBoxStanding standing) {
        std::vector<Raised> v;
        for (int i = iFirst; i < iFirst + iCount; ++i)
            v.push_back({sPrefix + QString::number(i), standing});
        return v;
    };
    auto join = [](std::initializer_list<std::vector<Raised>> parts) {
        std::vector<Raised> v;
        for (const auto& part : parts)
            v.insert(v.end(), part.begin(), part.end());
        return v;
    };
    auto texts = [](const std::vector<Raised>& raised) {
        std::vector<QString> v;
        for (const Raised& r : raised)
            v.push_back(r.sText);
        return v;
    };
    enum class Log { In_Folder, None, Unwritable };
    struct Case {
        const char* sName;
        std::vector<Raised> raised;
        std::vector<QString> shown;   // texts of the boxes shown, in order (without added lines)
        std::vector<QString> dropped; // texts in the log, in the order they were dropped
        QString sCount;               // as the last box counts the dropped messages
        Log log = Log::In_Folder;
    };
    const QString sLate =
        "The Marshal's weight for start number 4, snatch attempt 1, was not applied: that attempt "
        "had already been taken.";
    const Case cases[] = {
        {"junk fills the queue, then a competition message",
         join({many("Upload refused: platform ", 0, 20, Gives_Way), {{sLate, Keeps_Place}}}),
         texts(join({many("Upload refused: platform ", 0, 19, Gives_Way), {{sLate, Keeps_Place}}})),
         {"Upload refused: platform 19"},
         "1 more message was"},
        {"twenty competition messages wait, then a twenty-first",
         many("Not applied ", 0, 21, Keeps_Place),
         texts(many("Not applied ", 0, 20, Keeps_Place)),
         {"Not applied 20"},
         "1 more message was"},
        {"junk gives way newest first, then competition messages drop",
         join({many("Kept ", 0, 10, Keeps_Place), many("Junk ", 0, 10, Gives_Way),
               many("Kept ", 10, 12, Keeps_Place)}),
         texts(many("Kept ", 0, 20, Keeps_Place)),
         {"Junk 9", "Junk 8", "Junk 7", "Junk 6", "Junk 5", "Junk 4", "Junk 3", "Junk 2", "Junk 1", "Junk 0",
          "Kept 20", "Kept 21"},
         "12 more messages were"},
        {"junk behind a full queue of junk is dropped",
         many("Junk ", 0, 23, Gives_Way),
         texts(many("Junk ", 0, 20, Gives_Way)),
         {"Junk 20", "Junk 21", "Junk 22"},
         "3 more messages were"},
        {"a junk box that gives way takes its copies with it",
         join({many("Junk ", 0, 19, Gives_Way), {{"Junk flood", Gives_Way, 5}}, {{sLate, Keeps_Place}}}),
         texts(join({many("Junk ", 0, 19, Gives_Way), {{sLate, Keeps_Place}}})),
         {"Junk flood\r\n\r\n... and 4 more like it"},
         "5 more messages were"},
        {"no data folder known",
         join({many("Junk ", 0, 20, Gives_Way), {{sLate, Keeps_Place}}}),
         texts(join({many("Junk ", 0, 19, Gives_Way), {{sLate, Keeps_Place}}})),
         {},
         "1 more message was",
         Log::None},
        {"the log cannot be written",
         join({many("Junk ", 0, 20, Gives_Way), {{sLate, Keeps_Place}}}),
         texts(join({many("Junk ", 0, 19, Gives_Way), {{sLate, Keeps_Place}}})),
         {},
         "1 more message was",
         Log::Unwritable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        seen.clear();
        test::TemporaryFolder folder("ty_dropped_");
        ASSERT_FALSE(folder.path().empty());
        const QString sFolder = QString::fromStdString(folder.path().string());
        const QString sLog = c.log == Log::Unwritable ? sFolder + "/missing/Dropped_Messages.txt"
                                                      : sFolder + "/Dropped_Messages.txt";
        gSet_Dropped_Message_Log(c.log == Log::None ? QString() : sLog);
        testing::internal::CaptureStderr();
        {
            // Every box comes from an outside item's handling; only the program's own messages
            // keep their place there.
            HandlerScope scope;
            OutsideItemScope item;
            for (const Raised& r : c.raised)
                for (int i = 0; i < r.nCopies; ++i)
                    gMsgBox(MsgBoxKind::Critical, "ERROR", r.sText, nullptr,
                            r.standing == Keeps_Place ? MsgBoxOrigin::Own_Message : MsgBoxOrigin::Any);
        }
        const bool bShown = mbAll_Shown(c.shown.size());
        const std::string sErr = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(bShown) << seen.size() << " boxes";
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_TRUE(seen[i].sText == c.shown[i] || seen[i].sText.startsWith(c.shown[i] + "\n"))
                << i << ": " << seen[i].sText.toStdString();
            if (i + 1 < c.shown.size()) {
                EXPECT_EQ(seen[i].sText.indexOf("dropped"), -1) << "only the last box tells the drops";
            }
        }
        for (std::size_t i = 0; i < c.shown.size(); ++i)
            for (const Raised& r : c.raised) {
                if (r.sText == c.shown[i]) {
                    EXPECT_EQ(seen[i].standing, r.standing) << i << ": " << seen[i].sText.toStdString();
                }
            }
        const QString sLast = seen.back().sText;
        EXPECT_NE(sLast.indexOf(c.sCount + " dropped: too many were waiting."), -1) << sLast.toStdString();
        QFile file(sLog);
        switch (c.log) {
        case Log::In_Folder:
            EXPECT_TRUE(sLast.endsWith("kept in this file: " + sLog)) << sLast.toStdString();
            break;
        case Log::None:
            EXPECT_TRUE(sLast.endsWith("standard error only: no data folder is known."))
                << sLast.toStdString();
            break;
        case Log::Unwritable:
            EXPECT_TRUE(sLast.endsWith("was not written to " + sLog +
                                       ": an error: " + QString::fromLocal8Bit(std::strerror(ENOENT)) + "."))
                << sLast.toStdString();
            EXPECT_FALSE(file.exists());
            break;
        }
        // Standard error keeps every dropped box, whatever became of the log.
        for (const Raised& r : c.raised) {
            if (std::find(c.shown.begin(), c.shown.end(), r.sText) == c.shown.end()) {
                EXPECT_NE(sErr.find(r.sText.toStdString()), std::string::npos) << sErr;
            }
        }
        if (c.log != Log::In_Folder)
            continue;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString sLogged = QString::fromLatin1(file.readAll());
        // One entry a dropped box, in the order dropped: its time and title, its text, a blank line;
        // every line ended by CR LF.
        static const QRegularExpression kHead("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  ERROR\r\n",
                                              QRegularExpression::MultilineOption);
        std::vector<qsizetype> starts;
        for (auto it = kHead.globalMatch(sLogged); it.hasNext();)
            starts.push_back(it.next().capturedStart());
        ASSERT_EQ(starts.size(), c.dropped.size()) << sLogged.toStdString();
        ASSERT_TRUE(starts.empty() || starts.front() == 0) << sLogged.toStdString();
        starts.push_back(sLogged.size());
        for (std::size_t i = 0; i < c.dropped.size(); ++i) {
            const QString sEntry = sLogged.mid(starts[i], starts[i + 1] - starts[i]);
            const qsizetype iBody = sEntry.indexOf("\r\n") + 2;
            EXPECT_EQ(sEntry.mid(iBody), c.dropped[i] + "\r\n\r\n") << sEntry.toStdString();
        }
        EXPECT_EQ(sLogged.count(QRegularExpression("[^\r]\n")), 0) << "a line not ended by CR LF";
    }
}

// The standing is decided where the box is raised: while an outside item is handled a box gives
// way, unless its raiser names it one of the program's own messages; anywhere else (an
// operator's action, a timer, after the item) it keeps its place. The handler sees the decision,
// for a box shown at once as for one that waited in the queue.
TEST_F(BoxFlood, ABoxGivesWayWhileAnOutsideItemIsHandledUnlessItIsTheProgramsOwnMessage) {
    using enum MsgBoxStanding;
    enum class Where { Operator, Timer, Item, Item_in_Item, After_Item, Item_Outside_Handler };
    struct Case {
        const char* sName;
        Where where;
        MsgBoxOrigin origin;
        MsgBoxStanding expected;
    };
    const Case cases[] = {
        {"the operator's own action", Where::Operator, MsgBoxOrigin::Any, Keeps_Place},
        {"a timer's handler", Where::Timer, MsgBoxOrigin::Any, Keeps_Place},
        {"an item's error", Where::Item, MsgBoxOrigin::Any, Gives_Way},
        {"an item's own message", Where::Item, MsgBoxOrigin::Own_Message, Keeps_Place},
        {"an item handled inside another", Where::Item_in_Item, MsgBoxOrigin::Any, Gives_Way},
        {"after the inner item, inside the outer one", Where::After_Item, MsgBoxOrigin::Any, Gives_Way},
        {"an item fed outside any handler", Where::Item_Outside_Handler, MsgBoxOrigin::Any, Gives_Way},
        {"an own message fed outside any handler", Where::Item_Outside_Handler, MsgBoxOrigin::Own_Message,
         Keeps_Place},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        seen.clear();
        auto raise = [&] { gMsgBox(MsgBoxKind::Critical, "ERROR", c.sName, nullptr, c.origin); };
        switch (c.where) {
        case Where::Operator:
            raise();
            break;
        case Where::Timer: {
            HandlerScope scope;
            raise();
            break;
        }
        case Where::Item: {
            HandlerScope scope;
            OutsideItemScope item;
            raise();
            break;
        }
        case Where::Item_in_Item: {
            HandlerScope scope;
            OutsideItemScope outer;
            OutsideItemScope inner;
            raise();
            break;
        }
        case Where::After_Item: {
            HandlerScope scope;
            OutsideItemScope outer;
            { OutsideItemScope inner; }
            raise();
            break;
        }
        case Where::Item_Outside_Handler: {
            OutsideItemScope item;
            raise();
            break;
        }
        }
        ASSERT_TRUE(mbAll_Shown(1)) << seen.size() << " boxes";
        EXPECT_EQ(seen[0].sText, c.sName);
        EXPECT_EQ(seen[0].standing, c.expected);
        EXPECT_FALSE(gbHandling_Outside_Item()) << "the scope outlived the item";
    }
}

// The message boxes on the screen, in the order Qt lists the windows.
std::vector<QMessageBox*> mVisible_Boxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
            boxes.push_back(b);
    return boxes;
}

// Real boxes raised inside a socket's handler, the program's own doing: the first is up while a
// click through the window under it reaches that window's button (the master's Good Lift, say);
// copies raised while it is up are counted on it; a different
// box raised after them is the very next one, and comes only once the first is answered. The
// operator clicks through whatever box is up, so that a box that blocked the window would be
// answered all the same, and counted.
TEST(MessageBoxOnScreen, ABoxRaisedInAHandlerBlocksNoWindowAndTheNextFollowsOnceItIsAnswered) {
    auto previous = gSet_MsgBox_Handler({});
    QWidget window;
    window.resize(400, 300);
    auto* button = new QPushButton(QStringLiteral("Good Lift"), &window);
    button->setGeometry(20, 20, 120, 40);
    int nClicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++nClicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int nCopies = 500;
    struct Seen {
        QString sText;
        std::size_t nBoxes = 0;
        int nClicks = 0;
        bool bModal = false;
    };
    std::vector<Seen> seen;
    QTimer operator_;
    operator_.setInterval(10);
    QObject::connect(&operator_, &QTimer::timeout, [&] {
        const std::vector<QMessageBox*> boxes = mVisible_Boxes();
        if (boxes.empty())
            return;
        QMessageBox* box = boxes.front();
        if (!seen.empty() && seen.back().sText == box->text())
            return; // answered, not gone yet
        const int nBefore = nClicks;
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button->mapTo(&window, button->rect().center()));
        seen.push_back(
            {box->text(), boxes.size(), nClicks - nBefore, QApplication::activeModalWidget() != nullptr});
        if (seen.size() == 1) {
            // A socket's data arrival while the first box is up: the flood goes on, then a
            // different message. The operator reads the box a moment later.
            HandlerScope scope;
            for (int i = 0; i < nCopies; ++i)
                gMsgBox(MsgBoxKind::Critical, "ERROR in procedure 'frmNet_TLY: mProcess_Data_from_MAR'",
                        "Error number 6: Overflow");
            gMsgBox(MsgBoxKind::Warning, "Tally Master", "that attempt had already been taken.");
            return;
        }
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    });
    operator_.start();
    {
        HandlerScope scope;
        gMsgBox(MsgBoxKind::Critical, "ERROR in procedure 'frmNet_TLY: mProcess_Data_from_MAR'",
                "Error number 6: Overflow");
    }
    ASSERT_TRUE(gbWait_Until([&] { return seen.size() >= 3 && mVisible_Boxes().empty(); }));
    gSettle(50);
    operator_.stop();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].sText, "Error number 6: Overflow");
    EXPECT_TRUE(seen[1].sText.startsWith("Error number 6: Overflow")) << seen[1].sText.toStdString();
    EXPECT_TRUE(seen[1].sText.endsWith(kMore_Like_It.arg(nCopies))) << seen[1].sText.toStdString();
    EXPECT_EQ(seen[2].sText, "that attempt had already been taken.");
    for (const Seen& now : seen) {
        EXPECT_EQ(now.nBoxes, 1u) << now.sText.toStdString() << ": the next box came before it was answered";
        EXPECT_EQ(now.nClicks, 1) << now.sText.toStdString()
                                  << ": the click did not reach the window under it";
        EXPECT_FALSE(now.bModal) << now.sText.toStdString();
    }
    EXPECT_EQ(giWaiting_Message_Boxes(), 0u);
    gSet_MsgBox_Handler(previous);
}

// A notice raised by a timer's handler, on the screen for real: a click through the window under
// it reaches that window's button while it is up; copies raised meanwhile are counted on it, not
// shown as more windows; answered, it goes. The operator acts on whatever box is up, so that a
// notice that blocked the window would be answered all the same.
TEST(MessageBoxOnScreen, ANoticeBlocksNoWindowAndCountsItsCopies) {
    auto previous = gSet_MsgBox_Handler({});
    QWidget window;
    window.resize(400, 300);
    auto* button = new QPushButton(QStringLiteral("Good Lift"), &window);
    button->setGeometry(20, 20, 120, 40);
    int nClicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++nClicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString sTitle = QStringLiteral("TallyMaster: session files saved");
    const QString sText = QStringLiteral("The session files that could not be saved are saved now.");
    auto visible_boxes = [] {
        std::vector<QMessageBox*> boxes;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                boxes.push_back(b);
        return boxes;
    };
    struct Seen {
        QString sTitle, sText;
        int nClicks = 0;
        std::size_t nBoxes = 0;
    };
    std::vector<Seen> seen;
    QTimer operator_;
    operator_.setInterval(10);
    QObject::connect(&operator_, &QTimer::timeout, [&] {
        const std::vector<QMessageBox*> boxes = visible_boxes();
        if (boxes.empty())
            return;
        QMessageBox* box = boxes.front();
        if (seen.empty()) {
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              button->mapTo(&window, button->rect().center()));
            seen.push_back({box->windowTitle(), box->text(), nClicks, boxes.size()});
            HandlerScope scope;
            for (int i = 0; i < 3; ++i)
                gShow_Notice(sTitle, sText);
            return;
        }
        seen.push_back({box->windowTitle(), box->text(), nClicks, boxes.size()});
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    });
    operator_.start();
    {
        HandlerScope scope;
        gShow_Notice(sTitle, sText);
    }
    ASSERT_TRUE(gbWait_Until([&] { return seen.size() >= 2 && visible_boxes().empty(); }));
    gSettle(50);
    operator_.stop();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].sTitle, sTitle);
    EXPECT_EQ(seen[0].sText, sText);
    EXPECT_EQ(seen[0].nClicks, 1) << "the click did not reach the window under the notice";
    EXPECT_EQ(seen[1].nBoxes, 1u);
    EXPECT_EQ(seen[1].sText, sText + "\n\n" + kMore_Like_It.arg(3));
    EXPECT_TRUE(visible_boxes().empty());
    gSet_MsgBox_Handler(previous);
}

// A question whose Yes gives something up, on the screen for real: its buttons say what they do,
// and only a click on the Yes button answers Yes; the default button (Enter), Escape, the box's
// close button, the No button and the box taken down by the program (a stop) all answer No.
struct AskAnswer {
    const char* sName;
    std::function<void(QMessageBox&)> answer;
    MsgBoxAnswer expected;
};

void PrintTo(const AskAnswer& a, std::ostream* os) {
    *os << a.sName;
}

// Where a key the operator presses goes: the box's focus widget.
QWidget* mFocus(QMessageBox& box) {
    return box.focusWidget() ? box.focusWidget() : &box;
}

QAbstractButton* mButton(QMessageBox& box, const QString& sText) {
    for (QAbstractButton* b : box.buttons())
        if (b->text() == sText)
            return b;
    return nullptr;
}

const QString kYes = QStringLiteral("Close the master and lose them");
const QString kNo = QStringLiteral("Keep the master open");

class AskOnScreen : public ::testing::TestWithParam<AskAnswer> {};

TEST_P(AskOnScreen, OnlyTheYesButtonAnswersYes) {
    auto previous = gSet_MsgBox_Handler({});
    test::BoxOperator operator_(QStringLiteral("TallyMaster: results not saved"), {kYes, kNo},
                                GetParam().answer);
    const MsgBoxAnswer answer = gMsgBox_Ask(QStringLiteral("TallyMaster: results not saved"),
                                            QStringLiteral("Lose them?"), kYes, kNo);
    operator_.gStop();
    gSet_MsgBox_Handler(previous);
    const std::vector<test::BoxSeen>& seen = operator_.gSeen();
    EXPECT_EQ(answer, GetParam().expected);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].sTitle, "TallyMaster: results not saved");
    EXPECT_EQ(seen[0].sText, "Lose them?");
    EXPECT_EQ(seen[0].buttons, (QStringList{kYes, kNo}));
    EXPECT_EQ(seen[0].sDefault, kNo);
    EXPECT_EQ(seen[0].sEscape, kNo);
    EXPECT_EQ(seen[0].icon, QMessageBox::Question);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    EveryAnswer, AskOnScreen,
    ::testing::Values(
        AskAnswer{"Enter", [](QMessageBox& box) { QTest::keyClick(mFocus(box), Qt::Key_Return); },
                  MsgBoxAnswer::No},
        AskAnswer{"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
                  MsgBoxAnswer::No},
        AskAnswer{"CloseButton", [](QMessageBox& box) { box.close(); }, MsgBoxAnswer::No},
        AskAnswer{"TakenDown", [](QMessageBox& box) { box.reject(); }, MsgBoxAnswer::No},
        AskAnswer{"NoButton", [](QMessageBox& box) { QTest::mouseClick(mButton(box, kNo), Qt::LeftButton); },
                  MsgBoxAnswer::No},
        AskAnswer{"YesButton",
                  [](QMessageBox& box) { QTest::mouseClick(mButton(box, kYes), Qt::LeftButton); },
                  MsgBoxAnswer::Yes}),
    [](const auto& info) { return std::string(info.param.sName); });

// A question whose subject changes while it is up: once it is no longer true it goes by itself,
// answered Withdrawn, though the operator answered nothing; while it stays true the operator's
// answer stands.
TEST(MessageBox, AQuestionNoLongerTrueGoesByItself) {
    auto previous = gSet_MsgBox_Handler({});
    const QString sTitle = QStringLiteral("TallyMaster: results not saved");
    bool bTrue = true;
    int nUp = 0;
    test::BoxOperator operator_(sTitle, {kYes, kNo}, [&](QMessageBox& box) {
        if (++nUp == 1)
            bTrue = false; // the files it names are saved meanwhile
        else
            QTest::mouseClick(mButton(box, kYes), Qt::LeftButton);
    });
    const auto fNow = [&bTrue]() -> std::optional<QString> {
        if (!bTrue)
            return std::nullopt;
        return QStringLiteral("Lose them?");
    };
    EXPECT_EQ(gMsgBox_Ask(sTitle, QStringLiteral("Lose them?"), kYes, kNo, nullptr, fNow),
              MsgBoxAnswer::Withdrawn);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    bTrue = true;
    EXPECT_EQ(gMsgBox_Ask(sTitle, QStringLiteral("Lose them?"), kYes, kNo, nullptr, fNow), MsgBoxAnswer::Yes);
    operator_.gStop();
    gSet_MsgBox_Handler(previous);
    EXPECT_EQ(nUp, 2);
    EXPECT_EQ(operator_.gSeen().size(), 2u);
}

// A question whose words change while it is up (other files fail, one is saved but named still)
// says what is true now in the same box: a click meant for it, made just as its words change,
// answers it and is not lost with a box taken down and asked anew.
TEST(MessageBox, AQuestionWhoseWordsChangeSaysThemInTheSameBoxAndTheClickCounts) {
    auto previous = gSet_MsgBox_Handler({});
    const QString sTitle = QStringLiteral("TallyMaster: results not saved");
    QString sNow = QStringLiteral("These files are not saved: CURRENT_D.txt");
    QPointer<QMessageBox> first;
    std::vector<std::string> texts;
    QTimer operator_;
    operator_.setInterval(10);
    QObject::connect(&operator_, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!first) {
            first = box;
            texts.push_back(box->text().toStdString());
            sNow = QStringLiteral("These files are not saved: SESS05RED_D.txt");
            return;
        }
        if (box->text().toStdString() == texts.back())
            return;
        texts.push_back(box->text().toStdString());
        EXPECT_EQ(box, first.data()) << "the question was taken down and asked anew";
        QTest::mouseClick(mButton(*box, kYes), Qt::LeftButton);
    });
    operator_.start();
    const MsgBoxAnswer answer =
        gMsgBox_Ask(sTitle, sNow, kYes, kNo, nullptr, [&sNow]() -> std::optional<QString> { return sNow; });
    operator_.stop();
    gSet_MsgBox_Handler(previous);
    EXPECT_EQ(answer, MsgBoxAnswer::Yes);
    EXPECT_EQ(texts, (std::vector<std::string>{"These files are not saved: CURRENT_D.txt",
                                               "These files are not saved: SESS05RED_D.txt"}));
}

// A test's handler is told the buttons' captions; inside a socket's or a timer's handler the
// question is answered No without a box, as the operator cannot be asked there.
TEST(MessageBox, AQuestionWithCaptionsGoesToTheHandlerAndIsAnsweredNoInsideAHandler) {
    std::vector<MsgBoxRequest> seen;
    auto previous = gSet_MsgBox_Handler([&](const MsgBoxRequest& r) {
        seen.push_back(r);
        return MsgBoxAnswer::Yes;
    });
    EXPECT_EQ(gMsgBox_Ask("Close", "Lose them?", kYes, kNo), MsgBoxAnswer::Yes);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, MsgBoxKind::Question);
    EXPECT_EQ(seen[0].sYes, kYes);
    EXPECT_EQ(seen[0].sNo, kNo);
    {
        HandlerScope scope;
        EXPECT_EQ(gMsgBox_Ask("Close", "Lose them?", kYes, kNo), MsgBoxAnswer::No);
    }
    gSettle(20);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(giWaiting_Message_Boxes(), 0u);
    gSet_MsgBox_Handler(previous);
}

// A notice that comes while a modal window is up (a dialog in exec()), or is up when one comes:
// a real click on its OK, through the window system as the operator's, closes it while the dialog
// is still up, and it stands beside the dialog, not over it, as the screen has room there. Left
// unanswered, it outlives the dialog, owned by none, and is answered once the dialog has gone.
// These rows run on the offscreen platform and once more on an X server under a window manager
// (tests/CMakeLists.txt), which frames each window only after it is shown.
struct NoticeOverModal {
    const char* sName;
    bool bNotice_First;  // the notice is up before the dialog comes
    bool bAnswer_During; // the operator answers it while the dialog is up
};

void PrintTo(const NoticeOverModal& c, std::ostream* os) {
    *os << c.sName;
}

class NoticeOverAModalWindow : public ::testing::TestWithParam<NoticeOverModal> {
protected:
    static QMessageBox* mNotice() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                return b;
        return nullptr;
    }
    // A click on its OK as the window system delivers it, which Qt refuses to a blocked window.
    static void mClick_OK(QMessageBox* notice) {
        QAbstractButton* ok = notice->buttons().front();
        QTest::mouseClick(notice->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          ok->mapTo(notice, ok->rect().center()));
    }
    // The dialog's loop, bounded as every wait of the tests: an operator who never gets to act
    // fails the test instead of holding it.
    static void mExec(QDialog& dialog) {
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &dialog, &QDialog::reject);
        bound.start(15000);
        dialog.exec();
    }
    // Where the operator sees the two windows once the window system is done with them: both on
    // the screen and neither moved for a few turns of the loop. At once on the offscreen platform;
    // under a window manager, after it has framed them and the notice has been put by its frame.
    class Settled {
    public:
        bool operator()(const QWidget& notice, const QWidget& window) {
            const QWindow* n = notice.windowHandle();
            const QWindow* w = window.windowHandle();
            if (!n || !w || !n->isExposed() || !w->isExposed()) {
                nSame = 0;
                return false;
            }
            nSame = n->frameGeometry() == mNotice && w->frameGeometry() == mWindow ? nSame + 1 : 0;
            mNotice = n->frameGeometry();
            mWindow = w->frameGeometry();
            return nSame >= 10;
        }

    private:
        QRect mNotice, mWindow;
        int nSame = 0;
    };
    static void mRaise() {
        gSingle_Shot(0, nullptr, [] {
            gShow_Notice(QStringLiteral("TallyMaster: session files saved"),
                         QStringLiteral("The session files that could not be saved are saved now."));
        });
    }
};

TEST_P(NoticeOverAModalWindow, IsAnsweredWhileTheWindowIsUpAndStandsBesideIt) {
    auto previous = gSet_MsgBox_Handler({});
    if (GetParam().bNotice_First) {
        mRaise();
        ASSERT_TRUE(gbWait_Until([] { return mNotice() != nullptr; }));
    }
    auto* dialog = new QDialog;
    dialog->setWindowTitle(QStringLiteral("Manage Sessions"));
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    dialog->setGeometry(room.left() + 40, room.top() + 40, room.width() / 3, room.height() / 2);
    struct Seen {
        bool bNotice_Up = false, bDialog_Up = false;
        QRect notice, dialog;
        QWidget* owner = nullptr;
        bool bOn_Top = false;
    };
    std::vector<Seen> seen;
    Settled settled;
    bool bRaised = GetParam().bNotice_First;
    QTimer operator_;
    operator_.setInterval(10);
    QObject::connect(&operator_, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != dialog)
            return;
        if (!bRaised) {
            bRaised = true;
            mRaise();
            return;
        }
        QMessageBox* notice = mNotice();
        if (seen.empty()) {
            if (!notice || !settled(*notice, *dialog))
                return;
            Seen now;
            now.bNotice_Up = true;
            now.notice = notice->windowHandle()->frameGeometry();
            now.dialog = dialog->windowHandle()->frameGeometry();
            now.owner = notice->parentWidget();
            now.bOn_Top = notice->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            seen.push_back(now);
            if (GetParam().bAnswer_During)
                mClick_OK(notice);
            return;
        }
        Seen now;
        now.bNotice_Up = notice != nullptr;
        now.bDialog_Up = dialog->isVisible();
        seen.push_back(now);
        dialog->accept();
    });
    operator_.start();
    mExec(*dialog);
    operator_.stop();
    delete dialog;
    gSettle(20);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].notice.isValid());
    EXPECT_FALSE(seen[0].notice.intersects(seen[0].dialog))
        << "the notice at " << seen[0].notice.x() << "," << seen[0].notice.y() << " "
        << seen[0].notice.width() << "x" << seen[0].notice.height() << " covers the dialog at "
        << seen[0].dialog.x() << "," << seen[0].dialog.y() << " " << seen[0].dialog.width() << "x"
        << seen[0].dialog.height();
    EXPECT_TRUE(room.contains(seen[0].notice));
    EXPECT_EQ(seen[0].owner, nullptr);
    EXPECT_TRUE(seen[0].bOn_Top);
    EXPECT_TRUE(seen[1].bDialog_Up);
    EXPECT_EQ(seen[1].bNotice_Up, !GetParam().bAnswer_During)
        << (GetParam().bAnswer_During ? "the click on OK did not reach the notice"
                                      : "the notice went unasked");
    if (!GetParam().bAnswer_During) {
        QMessageBox* notice = mNotice();
        ASSERT_NE(notice, nullptr) << "the notice went with the dialog";
        mClick_OK(notice);
        EXPECT_TRUE(gbWait_Until([] { return mNotice() == nullptr; }))
            << "the click on OK did not reach the notice";
    }
    gSet_MsgBox_Handler(previous);
}

INSTANTIATE_TEST_SUITE_P(WhenTheNoticeComes, NoticeOverAModalWindow,
                         ::testing::Values(NoticeOverModal{"WhileTheDialogIsUp", false, true},
                                           NoticeOverModal{"BeforeTheDialogCame", true, true},
                                           NoticeOverModal{"LeftUpWhenTheDialogGoes", false, false}),
                         [](const auto& info) { return std::string(info.param.sName); });

// A box over the dialog when the notice comes: the notice stands beside the box and, once the box
// has gone, a click on its OK still reaches it while the dialog is up.
TEST_F(NoticeOverAModalWindow, FollowsTheModalWindowsAsTheyGo) {
    auto previous = gSet_MsgBox_Handler({});
    QDialog dialog;
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    dialog.setGeometry(room.left() + 40, room.top() + 40, room.width() / 3, room.height() / 2);
    QPointer<QDialog> box;
    Settled settled;
    int iStep = 0;
    QRect notice_at, box_at;
    bool bNotice_Up_After_Click = true, bDialog_Up = false;
    QTimer operator_;
    operator_.setInterval(10);
    QObject::connect(&operator_, &QTimer::timeout, [&] {
        switch (iStep) {
        case 0: // the dialog is up: a box comes over it, modal as a box is
            if (QApplication::activeModalWidget() != &dialog)
                return;
            box = new QDialog(&dialog);
            box->setWindowModality(Qt::ApplicationModal);
            box->setGeometry(dialog.geometry().adjusted(20, 20, -20, -20));
            box->show();
            ++iStep;
            return;
        case 1:
            if (QApplication::activeModalWidget() != box)
                return;
            mRaise();
            ++iStep;
            return;
        case 2:
            if (!mNotice() || !settled(*mNotice(), *box))
                return;
            notice_at = mNotice()->windowHandle()->frameGeometry();
            box_at = box->windowHandle()->frameGeometry();
            delete box.data();
            ++iStep;
            return;
        case 3:
            if (QApplication::activeModalWidget() != &dialog)
                return;
            if (QMessageBox* notice = mNotice())
                mClick_OK(notice);
            ++iStep;
            return;
        default:
            bNotice_Up_After_Click = mNotice() != nullptr;
            bDialog_Up = dialog.isVisible();
            dialog.accept();
        }
    });
    operator_.start();
    mExec(dialog);
    operator_.stop();
    gSettle(20);
    EXPECT_EQ(iStep, 4);
    EXPECT_FALSE(notice_at.intersects(box_at))
        << "the notice at " << notice_at.x() << "," << notice_at.y() << " " << notice_at.width() << "x"
        << notice_at.height() << " covers the box at " << box_at.x() << "," << box_at.y() << " "
        << box_at.width() << "x" << box_at.height();
    EXPECT_TRUE(bDialog_Up);
    EXPECT_FALSE(bNotice_Up_After_Click) << "the click on OK did not reach the notice";
    if (QMessageBox* notice = mNotice())
        notice->close();
    gSet_MsgBox_Handler(previous);
}

// Put beside the dialog, the notice is moved by the operator (over the dialog, even): it stays
// where it was put, for as long as the dialog is up.
TEST_F(NoticeOverAModalWindow, StaysWhereTheOperatorMovesIt) {
    auto previous = gSet_MsgBox_Handler({});
    QDialog dialog;
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    dialog.setGeometry(room.left() + 40, room.top() + 40, room.width() / 3, room.height() / 2);
    const QPoint moved_to = dialog.geometry().center();
    Settled settled;
    int iStep = 0;
    QRect beside, dialog_at, after_move;
    QTimer operator_;
    operator_.setInterval(10);
    QObject::connect(&operator_, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != &dialog)
            return;
        QMessageBox* notice = mNotice();
        switch (iStep) {
        case 0:
            mRaise();
            ++iStep;
            return;
        case 1:
            if (!notice || !settled(*notice, dialog))
                return;
            beside = notice->windowHandle()->frameGeometry();
            dialog_at = dialog.windowHandle()->frameGeometry();
            notice->windowHandle()->setFramePosition(moved_to);
            settled = Settled();
            ++iStep;
            return;
        case 2:
            if (!notice || !settled(*notice, dialog))
                return;
            after_move = notice->windowHandle()->frameGeometry();
            notice->close();
            dialog.accept();
            ++iStep;
        }
    });
    operator_.start();
    mExec(dialog);
    operator_.stop();
    gSettle(20);
    EXPECT_EQ(iStep, 3);
    EXPECT_FALSE(beside.intersects(dialog_at));
    EXPECT_EQ(after_move.topLeft(), moved_to) << "the notice moved to " << moved_to.x() << "," << moved_to.y()
                                              << " is at " << after_move.x() << "," << after_move.y();
    gSet_MsgBox_Handler(previous);
}

// The dialog moved by the operator while the notice stands beside it: the notice keeps beside it.
TEST_F(NoticeOverAModalWindow, KeepsBesideTheWindowAsItMoves) {
    auto previous = gSet_MsgBox_Handler({});
    QDialog dialog;
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    dialog.setGeometry(room.left() + 40, room.top() + 40, room.width() / 3, room.height() / 2);
    Settled settled;
    int iStep = 0;
    QRect before, notice_at, dialog_at;
    QTimer operator_;
    operator_.setInterval(10);
    QObject::connect(&operator_, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != &dialog)
            return;
        QMessageBox* notice = mNotice();
        switch (iStep) {
        case 0:
            mRaise();
            ++iStep;
            return;
        case 1:
            if (!notice || !settled(*notice, dialog))
                return;
            before = notice->windowHandle()->frameGeometry();
            dialog.windowHandle()->setFramePosition(dialog.windowHandle()->framePosition() + QPoint(100, 60));
            settled = Settled();
            ++iStep;
            return;
        case 2:
            if (!notice || !settled(*notice, dialog))
                return;
            notice_at = notice->windowHandle()->frameGeometry();
            dialog_at = dialog.windowHandle()->frameGeometry();
            notice->close();
            dialog.accept();
            ++iStep;
        }
    });
    operator_.start();
    mExec(dialog);
    operator_.stop();
    gSettle(20);
    EXPECT_EQ(iStep, 3);
    EXPECT_FALSE(notice_at.intersects(dialog_at))
        << "the notice at " << notice_at.x() << "," << notice_at.y() << " " << notice_at.width() << "x"
        << notice_at.height() << " covers the dialog moved to " << dialog_at.x() << "," << dialog_at.y()
        << " " << dialog_at.width() << "x" << dialog_at.height();
    EXPECT_NE(notice_at.topLeft(), before.topLeft()) << "the notice stayed where it was";
    gSet_MsgBox_Handler(previous);
}

} // namespace
} // namespace ty
