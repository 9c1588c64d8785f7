/*
 * Fits windows to the screen and keeps their controls in proportion. At creation a window is
 * scaled by one factor and its layout recorded; each later resize computes the controls from that
 * record, not from their present geometry, so rounding doesn't build up over many resizes. The
 * record is a list in the order of the window's controls, and each control carries its own index
 * into it as a property. The last functions report a window's rectangle and state and centre it.
 */
#include "shell/window_scaling.h"

#include <QComboBox>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "engine/error_report.h"
#include "platform/screen.h"
#include "platform/twips.h"

namespace ty {

namespace {

// A control's font counts when it was given one of its own.
bool mbHas_Font(const QWidget* w) {
    return w->testAttribute(Qt::WA_SetFont);
}

// Each control remembers which record is its own: a change of the stacking order (raising a
// banner or a button over the others) reorders the window's children, not the record.
const char* const kSize_Index = "tySizeIndex";

// A control without the property, such as one added after the last record, falls back to its
// position in the list.
qsizetype miSize_Index(const QWidget* w, qsizetype iPosition) {
    bool ok = false;
    const qsizetype i = w->property(kSize_Index).toLongLong(&ok);
    return ok ? i : iPosition;
}

// Combo boxes keep their present height; their position, width and font still follow the scale.
bool mbKeeps_Height(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) != nullptr;
}

// Skips controls that inherit their font, since setFont would give them one of their own. A size
// of 0 or less is skipped too: 0 is the record's mark for no own font, and Qt reports -1 for a
// font sized in pixels.
void mSet_Font_Size(QWidget* w, double dPoints) {
    if (!mbHas_Font(w) || !(dPoints > 0))
        return;
    QFont f = w->font();
    f.setPointSizeF(dPoints);
    w->setFont(f);
}

} // namespace

void gGet_Screen_Resolution(QWidget*) {
    QSize px = gScreen_Size_Pixels();
    glScreen_Height = static_cast<int32_t>(std::lround(double(px.height()) * kTwips_Per_Pixel));
    glScreen_Width = static_cast<int32_t>(std::lround(double(px.width()) * kTwips_Per_Pixel));
}

// Taking the smaller ratio makes the scaled design fit in both directions: a screen of 12600 x
// 15700 twips gives 0.5 and 1, so the factor is 0.5.
float gsngScreen_Factor() {
    float sx = static_cast<float>(glScreen_Width) / kDesign_Screen_Width;
    float sy = static_cast<float>(glScreen_Height) / kDesign_Screen_Height;
    return std::min(sx, sy);
}

// Works on the present geometry, so a second call scales what the first has already scaled.
void gScale_Controls(QWidget* window, float f) {
    if (window->isMinimized())
        return;
    try {
        QSizeF outer = gOuter_Twips(window);
        QSizeF inner = gInner_Twips(window);
        double dNon_Client_Width = outer.width() - inner.width();
        for (QWidget* c : gControls(window)) {
            if (auto* line = qobject_cast<ControlLine*>(c)) {
                line->gSet_Line(line->X1() * f, line->Y1() * f, line->X2() * f, line->Y2() * f);
                continue;
            }
            QRectF r = gTwips_Geometry(c);
            double dHeight = mbKeeps_Height(c) ? r.height() : r.height() * f;
            mSet_Font_Size(c, c->font().pointSizeF() * f);
            gSet_Twips_Geometry(c, QRectF(r.left() * f, r.top() * f, r.width() * f, dHeight));
        }
        // The frame doesn't scale, so it is taken off after the outer width is scaled: outer
        // 10000, inner 9800 and factor 0.5 give 5000 - 200 = 4800. The height scales the inner
        // measure directly.
        double dNew_Inner_Width = outer.width() * f - dNon_Client_Width;
        gSet_Inner_Twips(window, QSizeF(dNew_Inner_Width, gInner_Twips(window).height() * f));
    } catch (const std::exception& e) {
        gReport_Error("General: gScale_Controls", 5, e.what());
    }
}

void gSave_Sizes(QWidget* window, std::vector<ControlSize>& sizes, int32_t& lWidth, int32_t& lHeight) {
    try {
        QList<QWidget*> controls = gControls(window);
        // Starts from a fresh list, so no entries of removed controls stay behind.
        sizes.assign(controls.size(), ControlSize{});
        for (qsizetype i = 0; i < controls.size(); ++i) {
            QWidget* c = controls[i];
            ControlSize& e = sizes[i];
            c->setProperty(kSize_Index, static_cast<qlonglong>(i));
            if (auto* line = qobject_cast<ControlLine*>(c)) {
                e.sngLeft = float(line->X1());
                e.sngTop = float(line->Y1());
                e.sngWidth = float(line->X2() - line->X1());
                e.sngHeight = float(line->Y2() - line->Y1());
                continue;
            }
            QRectF r = gTwips_Geometry(c);
            e.sngLeft = float(r.left());
            e.sngTop = float(r.top());
            e.sngFontSize = mbHas_Font(c) ? float(c->font().pointSizeF()) : 0.0f;
            e.sngWidth = float(r.width());
            e.sngHeight = float(r.height());
        }
        QSizeF inner = gInner_Twips(window);
        lWidth = static_cast<int32_t>(std::lround(inner.width()));
        lHeight = static_cast<int32_t>(std::lround(inner.height()));
    } catch (const std::exception& e) {
        gReport_Error("General: gSave_Sizes", 5, e.what());
    }
}

// With a nominal size of 8000 x 4000 and a window now 12000 x 4000, sx is 1.5, sy and sf are 1: a
// control at left 1000, 2000 wide, moves to 1500 and becomes 3000 wide, while its height and font
// stay. A nominal size of 0, as before the first record, does nothing and so avoids a division by
// zero.
void gResize_Controls(QWidget* window, const std::vector<ControlSize>& sizes, int32_t lWidth,
                      int32_t lHeight) {
    if (window->isMinimized() || lWidth <= 0 || lHeight <= 0)
        return;
    QSizeF inner = gInner_Twips(window);
    float sx = static_cast<float>(inner.width()) / lWidth;
    float sy = static_cast<float>(inner.height()) / lHeight;
    float sf = std::min(sx, sy);
    QList<QWidget*> controls = gControls(window);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget* c = controls[i];
        const qsizetype k = miSize_Index(c, i);
        // With three records, an unrecorded control at position 3 ends the layout here, and the
        // controls after it keep their old geometry. Calling mSave after adding controls prevents
        // this.
        if (k < 0 || k >= qsizetype(sizes.size())) {
            gReport_Error("General: gResize_Controls", 9, "Subscript out of range");
            return;
        }
        const ControlSize& e = sizes[static_cast<size_t>(k)];
        if (auto* line = qobject_cast<ControlLine*>(c)) {
            float x1 = sx * e.sngLeft;
            float y1 = sy * e.sngTop;
            // The record holds extents, so the end point is the scaled start plus the scaled
            // extent.
            line->gSet_Line(x1, y1, x1 + sx * e.sngWidth, y1 + sy * e.sngHeight);
            continue;
        }
        QRectF r = gTwips_Geometry(c);
        mSet_Font_Size(c, sf * e.sngFontSize);
        double dHeight = mbKeeps_Height(c) ? r.height() : double(sy * e.sngHeight);
        gSet_Twips_Geometry(c, QRectF(sx * e.sngLeft, sy * e.sngTop, sx * e.sngWidth, dHeight));
    }
}

void WindowScaling::mScale_at_Creation(QWidget* window, float sngFactor,
                                       const std::function<void()>& fnNominal) {
    gGet_Screen_Resolution(window);
    // Scaling changes the window's size, and a resize handled now would lay the controls out from
    // an empty or outdated record. Resizing is enabled again only once the new record exists.
    mbResize_Enabled = false;
    gScale_Controls(window, sngFactor > 0 ? sngFactor : gsngScreen_Factor());
    if (fnNominal)
        fnNominal();
    mSave(window);
    mbResize_Enabled = true;
}

void WindowScaling::mSave(QWidget* window) {
    gSave_Sizes(window, mNominal_Sizes, mlNominal_ScaleWidth, mlNominal_ScaleHeight);
}

void WindowScaling::mForm_Resize(QWidget* window, double dMinimum_Fraction) {
    if (window->isMinimized() || !mbResize_Enabled)
        return;
    gGet_Screen_Resolution(window);
    if (dMinimum_Fraction > 0) {
        QSizeF outer = gOuter_Twips(window);
        QSizeF inner = gInner_Twips(window);
        double dMin_Width = glScreen_Width * dMinimum_Fraction;
        double dMin_Height = glScreen_Height * dMinimum_Fraction;
        if (outer.width() < dMin_Width || outer.height() < dMin_Height) {
            // Each direction is raised on its own, and the frame is taken off because the inner
            // size is what gets set: outer width 5000, frame 200 and minimum 6000 give an inner
            // width of 5800.
            double w = std::max(outer.width(), dMin_Width) - (outer.width() - inner.width());
            double h = std::max(outer.height(), dMin_Height) - (outer.height() - inner.height());
            gSet_Inner_Twips(window, QSizeF(w, h));
        }
    }
    // Measures the inner size itself, after any enlargement above.
    gResize_Controls(window, mNominal_Sizes, mlNominal_ScaleWidth, mlNominal_ScaleHeight);
}

WindowRect gWindow_Rect_Twips(const QWidget* window) {
    QRect g = window->frameGeometry();
    if ((window->isMaximized() || window->isMinimized()) && window->normalGeometry().isValid()) {
        // The normal rectangle is the inner one; add the frame so that it reads like the
        // rectangle of a normal window and comes back at the same place.
        QRect inner = window->geometry();
        // With a frame 8 pixels wide at the left and 30 high at the top, a normal rectangle at
        // (100, 100) becomes one at (92, 70).
        g = window->normalGeometry().adjusted(g.left() - inner.left(), g.top() - inner.top(),
                                              g.right() - inner.right(), g.bottom() - inner.bottom());
    }
    return WindowRect{g.top() * kTwips_Per_Pixel, g.left() * kTwips_Per_Pixel, g.height() * kTwips_Per_Pixel,
                      g.width() * kTwips_Per_Pixel};
}

// Minimised is tested first because Qt can hold both states at once; a maximised window that was
// then minimised gives 1.
int16_t giWindow_State(const QWidget* window) {
    if (window->isMinimized())
        return 1;
    if (window->isMaximized())
        return 2;
    return 0;
}

// A window larger than the screen gets negative coordinates: 1200 pixels on a screen of 1000
// starts at -100.
void gCentre_on_Screen(QWidget* window) {
    QSize screen = gScreen_Size_Pixels();
    QSize size = window->frameGeometry().size();
    window->move((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
}

} // namespace ty
