/*
 * Builds a window with a minor and a major banner frame, each holding one label and one close box,
 * and lets the populate routines grow those arrays to one slot per message number. Slot i belongs
 * to numbers[i], in the order given, and the state, blink and removable vectors come back indexed
 * the same way. The tests then read texts, colours, positions and stacking from the widgets
 * themselves. Slots start hidden, so visibility says nothing here about which of them can be
 * closed.
 */
#include "shell/banner_frames.h"

#include <QFrame>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "shell/shell_fixture.h"

namespace ty {

namespace {

// A window's banner controls as designed: both frames with element 0 of each label array.
struct BannerWindow {
    // Declared first because the frames' initialisers call window.get(), and members are
    // initialised in order of declaration. The window owns the frames and, through them, the
    // labels, so the raw pointers below must not be deleted or used after it is gone.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QFrame* fraMsgMinor = new QFrame(window.get());
    QFrame* fraMsgMajor = new QFrame(window.get());
    // The constructor puts in element 0 of each array, the pattern for the copies; the populate
    // routines append the rest.
    std::vector<QLabel*> lblMsg, lblRemoveMsg, lblMsgMajor, lblRemoveMsgMajor;

    BannerWindow() {
        // Only one pixel high, so the 510 twips by which the top strip's slots are shifted come
        // from the label's height and not from the frame's.
        gPlace_Control(fraMsgMinor, 0, 9000, 7200, 15);
        gPlace_Control(fraMsgMajor, 3000, 4000, 10800, 990);
        lblMsg.push_back(mLabel(fraMsgMinor, "lblMsg", 7200, 510, 18));
        lblRemoveMsg.push_back(mLabel(fraMsgMinor, "lblRemoveMsg", 345, 510, 18));
        lblMsgMajor.push_back(mLabel(fraMsgMajor, "lblMsgMajor", 10800, 990, 36));
        lblRemoveMsgMajor.push_back(mLabel(fraMsgMajor, "lblRemoveMsgMajor", 345, 495, 18));
        lblMsg[0]->setFrameShape(QFrame::Box);
        lblRemoveMsg[0]->setText("X");
        lblRemoveMsgMajor[0]->setText("X");
    }
    static QLabel* mLabel(QFrame* frame, const char* sName, double dWidth, double dHeight, int iPoints) {
        auto* l = new QLabel(frame);
        l->setObjectName(sName);
        l->setFont(gFont("Arial", iPoints, true));
        l->setAlignment(Qt::AlignCenter);
        gPlace_Control(l, 0, 0, dWidth, dHeight);
        return l;
    }
};

// Qt keeps children in stacking order, the last one in front, and moves them in the list when they
// are raised or lowered. A higher index therefore means nearer the viewer, but only between
// children of the same parent; a widget without a parent must not be passed.
int iStack_Index(QWidget* w) {
    return static_cast<int>(w->parentWidget()->children().indexOf(w));
}

class BannerFrames : public test::ShellTest {};

} // namespace

TEST_F(BannerFrames, BottomStripGetsOneClosedHiddenSlotPerNumberWithTextColourAndCloseBox) {
    BannerWindow b;
    std::vector<int16_t> numbers{7, 3, 2, 4, 6, 1};
    // One stale entry on purpose: it must be replaced, not kept in front of the new ones, so that
    // exactly six zeros come back.
    std::vector<int16_t> state{9};
    std::vector<bool> blink, removable;
    gMsg_Populate_Minor_Frame(b.fraMsgMinor, b.lblMsg, b.lblRemoveMsg, numbers, state, blink, removable,
                              false);

    ASSERT_EQ(b.lblMsg.size(), 6u);
    ASSERT_EQ(b.lblRemoveMsg.size(), 6u);
    EXPECT_EQ(state, std::vector<int16_t>(6, 0));
    EXPECT_EQ(blink, std::vector<bool>(6, false));
    EXPECT_EQ(removable, std::vector<bool>(6, true));
    const char* texts[] = {"Referee decision while clock running",
                           "USB Referee Junction Attached",
                           "Referee Junction on Network",
                           "Connection to Ref System lost",
                           "TK Console Attached",
                           "TallyMaster address"};
    // Red is in the low byte: 0x0000FF is red, used for the lost connection of number 4, and
    // 0xFFFFC0 is a pale cyan.
    const int32_t colors[] = {0xFFFFFF, 0xFFFFC0, 0xFFFFC0, 0x0000FF, 0xFFFFC0, 0xE0A0E0};
    for (size_t i = 0; i < 6; ++i) {
        QLabel* l = b.lblMsg[i];
        QLabel* x = b.lblRemoveMsg[i];
        EXPECT_EQ(l->text().toStdString(), texts[i]) << i;
        EXPECT_EQ(glBack_Color(l), colors[i]) << i;
        EXPECT_EQ(glBack_Color(x), colors[i]) << i;
        EXPECT_TRUE(l->isHidden()) << i;
        EXPECT_TRUE(x->isHidden()) << i;
        QRectF r = gTwips_Geometry(l);
        EXPECT_DOUBLE_EQ(r.top(), 0) << i;
        EXPECT_DOUBLE_EQ(r.left(), 0) << i;
        EXPECT_DOUBLE_EQ(r.height(), 510) << i;
        // The copies keep element 0's font, border and alignment.
        EXPECT_EQ(l->font(), b.lblMsg[0]->font()) << i;
        EXPECT_EQ(l->frameShape(), QFrame::Box) << i;
        EXPECT_EQ(l->alignment(), Qt::AlignCenter) << i;
        EXPECT_EQ(l->parentWidget(), b.fraMsgMinor) << i;
        QRectF rx = gTwips_Geometry(x);
        // The close box sits flush with the label's right edge: 7200 - 345 = 6855.
        EXPECT_DOUBLE_EQ(rx.left(), 7200 - 345) << i;
        EXPECT_DOUBLE_EQ(rx.top(), r.top()) << i;
        EXPECT_EQ(x->text(), "X");
        // Each later slot lies in front of the earlier ones, each close box in front of its label.
        EXPECT_GT(iStack_Index(x), iStack_Index(l)) << i;
        // Slot 0 has no earlier slot to compare with. From back to front the order is label 0, box
        // 0, label 1, box 1 and so on.
        if (i > 0) {
            EXPECT_GT(iStack_Index(l), iStack_Index(b.lblRemoveMsg[i - 1])) << i;
        }
    }
}

TEST_F(BannerFrames, TopStripStartsAboveTheFrameWithLaterSlotsBehind) {
    BannerWindow b;
    std::vector<int16_t> numbers{6, 5, 99};
    std::vector<int16_t> state;
    std::vector<bool> blink, removable;
    gMsg_Populate_Minor_Frame(b.fraMsgMinor, b.lblMsg, b.lblRemoveMsg, numbers, state, blink, removable,
                              true);
    ASSERT_EQ(b.lblMsg.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // A top of -510 with a height of 510 ends exactly at the frame's upper edge, so the slot
        // is wholly outside the frame and would be clipped even if shown.
        EXPECT_DOUBLE_EQ(gTwips_Geometry(b.lblMsg[i]).top(), -510) << i;
        EXPECT_DOUBLE_EQ(gTwips_Geometry(b.lblRemoveMsg[i]).top(), -510) << i;
        EXPECT_LT(iStack_Index(b.lblMsg[i]), iStack_Index(b.lblRemoveMsg[i])) << i;
        if (i > 0) {
            // Slots run backwards here but each box stays in front of its own label. From back to
            // front: label 2, box 2, label 1, box 1, label 0, box 0.
            EXPECT_LT(iStack_Index(b.lblRemoveMsg[i]), iStack_Index(b.lblMsg[i - 1])) << i;
        }
    }
    // A number the strip does not know: a red, blinking "Invalid message number" with a close box.
    EXPECT_EQ(b.lblMsg[2]->text(), "Invalid message number");
    EXPECT_EQ(glBack_Color(b.lblMsg[2]), 0x0000FF);
    EXPECT_EQ(blink, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(removable, (std::vector<bool>{true, true, true}));
}

TEST_F(BannerFrames, AOneEntryStripCreatesNoNewLabel) {
    BannerWindow b;
    QLabel* l0 = b.lblMsg[0];
    std::vector<int16_t> numbers{5};
    std::vector<int16_t> state;
    std::vector<bool> blink, removable;
    gMsg_Populate_Minor_Frame(b.fraMsgMinor, b.lblMsg, b.lblRemoveMsg, numbers, state, blink, removable,
                              false);
    EXPECT_EQ(b.lblMsg.size(), 1u);
    EXPECT_EQ(b.lblMsg[0], l0);
    // Counts the label and its close box, so an extra label created but left out of the arrays
    // would show up too.
    EXPECT_EQ(b.fraMsgMinor->findChildren<QLabel*>().size(), 2);
    EXPECT_EQ(l0->text(), "Jury Console Attached");
}

TEST_F(BannerFrames, MajorStackHasTheTableTextsAndCloseBoxesOnlyWhereAsked) {
    for (bool bClosable : {true, false}) {
        // A new window for each pass, because the arrays of the first one have already grown to
        // thirteen slots.
        BannerWindow b;
        std::vector<int16_t> numbers{23, 13, 14, 16, 15, 17, 20, 21, 18, 19, 24, 25, 40};
        std::vector<bool> removable;
        gMsg_Populate_Major_Frame(b.fraMsgMajor, b.lblMsgMajor, b.lblRemoveMsgMajor, numbers, removable,
                                  bClosable);
        ASSERT_EQ(b.lblMsgMajor.size(), numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i) {
            int16_t n = numbers[i];
            QLabel* l = b.lblMsgMajor[i];
            // Numbers 17 to 21 are the ones whose close box depends on bClosable: 17 is removable
            // in the first pass and not in the second. The unknown 40 is removable in both, and
            // the others in neither.
            bool bChange = n >= 17 && n <= 21;
            EXPECT_EQ(removable[i], n == 40 || (bChange && bClosable)) << n;
            EXPECT_TRUE(l->isHidden()) << n;
            // A close box exists for every slot, even one that is not removable; the removable
            // vector alone makes the difference.
            EXPECT_TRUE(b.lblRemoveMsgMajor[i]->isHidden()) << n;
            EXPECT_DOUBLE_EQ(gTwips_Geometry(l).top(), 0) << n;
            EXPECT_DOUBLE_EQ(gTwips_Geometry(b.lblRemoveMsgMajor[i]).left(), 10800 - 345) << n;
            EXPECT_EQ(glBack_Color(b.lblRemoveMsgMajor[i]), glBack_Color(l)) << n;
        }
        // The indexes are places in numbers, not message numbers: 0 is number 23, 7 is 21, 10 is
        // 24 and 12 is 40.
        EXPECT_EQ(b.lblMsgMajor[0]->text(), "Marshal has Executive Control");
        EXPECT_EQ(glBack_Color(b.lblMsgMajor[0]), 0x0000FF);
        EXPECT_EQ(b.lblMsgMajor[7]->text(), ""); // 21: the text comes with each show request
        EXPECT_EQ(b.lblMsgMajor[9]->text(), ""); // 19
        EXPECT_EQ(glBack_Color(b.lblMsgMajor[10]), 0x00DDDD);
        EXPECT_EQ(b.lblMsgMajor[12]->text(), "Invalid message number");
        EXPECT_EQ(glBack_Color(b.lblMsgMajor[12]), 0x0000FF);
    }
}

TEST_F(BannerFrames, AWindowWithoutItsDesignLabelGetsTheErrorNotACrash) {
    BannerWindow b;
    std::vector<QLabel*> none;
    std::vector<int16_t> numbers{1, 2};
    std::vector<int16_t> state;
    std::vector<bool> blink, removable;
    // With no element 0 there is nothing to copy font and size from. The close box array still has
    // its own, so the empty label array is the only thing amiss.
    EXPECT_ANY_THROW(gMsg_Populate_Minor_Frame(b.fraMsgMinor, none, b.lblRemoveMsg, numbers, state, blink,
                                               removable, false));
}

} // namespace ty
