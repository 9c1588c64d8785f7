/*
 * Fills the label arrays of a window's two banner frames, pairing a message label with a close box
 * for each number in a list. Both populate functions take the pair from arrays that grow by copies
 * of element 0, then set place, text and colour from the banner's entry and hide the pair. The
 * close box comes last in each slot, since it takes its top and colour from the finished label.
 */
#include "shell/banner_frames.h"

#include "engine/error_report.h"
#include "platform/colors.h"
#include "platform/twips.h"
#include "shell/banner_table.h"

namespace ty {

namespace {

// Element i of a label array, made when it does not exist yet.
QLabel* mElement(std::vector<QLabel*>& array, size_t i) {
    // Element 0 is the pattern for the copies, so nothing can be made without it.
    if (array.empty() || !array[0])
        throw EngineError{91, "Object variable or With block variable not set"};
    while (array.size() <= i)
        array.push_back(gNew_Label_Element(array[0]));
    return array[i];
}

void mSet_Top(QLabel* l, double dTop) {
    QRectF r = gTwips_Geometry(l);
    gPlace_Control(l, r.left(), dTop, r.width(), r.height());
}

void mSet_Left_Top(QLabel* l, double dLeft, double dTop) {
    QRectF r = gTwips_Geometry(l);
    gPlace_Control(l, dLeft, dTop, r.width(), r.height());
}

// The close box at its label's top, against the frame's right edge, in the label's colour.
void mPlace_Close_Box(QFrame* frame, QLabel* label, QLabel* box) {
    double dFrame_Width = gTwips_Geometry(frame).width();
    double dBox_Width = gTwips_Geometry(box).width();
    // The frame must have its width by now: in a frame 6000 twips wide, a box of 240 goes to 5760.
    mSet_Left_Top(box, dFrame_Width - dBox_Width, gTwips_Geometry(label).top());
    gSet_Back_Color(box, glBack_Color(label));
    box->hide();
}

} // namespace

QLabel* gNew_Label_Element(QLabel* l0) {
    auto* l = new QLabel(l0->parentWidget());
    l->setObjectName(l0->objectName());
    l->setFont(l0->font());
    l->setFrameShape(l0->frameShape());
    l->setFrameShadow(l0->frameShadow());
    l->setLineWidth(l0->lineWidth());
    l->setAlignment(l0->alignment());
    l->setWordWrap(l0->wordWrap());
    l->setPalette(l0->palette());
    l->setAutoFillBackground(l0->autoFillBackground());
    l->setText(l0->text());
    QRectF r = gTwips_Geometry(l0);
    // Also marks the copy as a control, so that gControls lists it with the window's others.
    gPlace_Control(l, r.left(), r.top(), r.width(), r.height());
    // An explicit hide keeps the copy hidden when its window is shown.
    l->hide();
    return l;
}

void gMsg_Populate_Minor_Frame(QFrame* fraMsgMinor, std::vector<QLabel*>& lblMsg,
                               std::vector<QLabel*>& lblRemoveMsg, const std::vector<int16_t>& miMsg_Numbers,
                               std::vector<int16_t>& miMsg_State, std::vector<bool>& mbMsg_Blink,
                               std::vector<bool>& mbMsg_Removable, bool bOpen_Downward) {
    const size_t n = miMsg_Numbers.size();
    miMsg_State.assign(n, 0);
    mbMsg_Blink.assign(n, false);
    mbMsg_Removable.assign(n, false);
    for (size_t i = 0; i < n; ++i) {
        QLabel* label = mElement(lblMsg, i);
        QLabel* box = mElement(lblRemoveMsg, i);
        // Slots after the first copy the top of the one before, so they share slot 0's top: if its
        // label is 300 twips high and the strip opens downward, every slot starts at -300.
        if (i >= 1)
            mSet_Top(label, gTwips_Geometry(lblMsg[i - 1]).top());
        else
            mSet_Top(label, bOpen_Downward ? -gTwips_Geometry(label).height() : 0);
        // The order within a pair matters: lowering the box first, or raising it last, leaves it
        // directly in front of its own label.
        if (bOpen_Downward) {
            box->lower();
            label->lower();
        } else {
            label->raise();
            box->raise();
        }
        const BannerMessage& m = gMinor_Banner(miMsg_Numbers[i]);
        label->setText(QString::fromLatin1(m.sText));
        gSet_Back_Color(label, m.lColor);
        mbMsg_Blink[i] = m.bBlink;
        mbMsg_Removable[i] = true;
        mSet_Left_Top(label, 0, gTwips_Geometry(label).top());
        label->hide();
        mPlace_Close_Box(fraMsgMinor, label, box);
        miMsg_State[i] = 0;
    }
}

void gMsg_Populate_Major_Frame(QFrame* fraMsgMajor, std::vector<QLabel*>& lblMsgMajor,
                               std::vector<QLabel*>& lblRemoveMsgMajor,
                               const std::vector<int16_t>& miMsgMajor_Numbers,
                               std::vector<bool>& mbMsgMajor_Removable, bool bClosable) {
    const size_t n = miMsgMajor_Numbers.size();
    mbMsgMajor_Removable.assign(n, false);
    for (size_t i = 0; i < n; ++i) {
        QLabel* label = mElement(lblMsgMajor, i);
        QLabel* box = mElement(lblRemoveMsgMajor, i);
        // Major slots all lie at the frame's top left corner, over one another, and their stacking
        // order is not changed here.
        mSet_Top(label, 0);
        const BannerMessage& m = gMajor_Banner(miMsgMajor_Numbers[i]);
        label->setText(QString::fromLatin1(m.sText));
        gSet_Back_Color(label, m.lColor);
        // Decided number by number, whereas each minor banner is marked removable.
        mbMsgMajor_Removable[i] = gbMajor_Banner_Removable(miMsgMajor_Numbers[i], bClosable);
        mSet_Left_Top(label, 0, 0);
        label->hide();
        mPlace_Close_Box(fraMsgMajor, label, box);
    }
}

} // namespace ty
