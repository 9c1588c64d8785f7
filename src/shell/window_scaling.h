#pragma once
// Windows are designed for a screen of 25200 x 15700 twips. A window is scaled once at
// creation by the smaller of the two ratios of the real screen to that size, then records
// its controls' geometry as its nominal layout; every later resize lays the controls out
// again from that record, horizontal measures by the window's width ratio, vertical ones
// by its height ratio and fonts by the smaller of the two.

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace ty {

inline constexpr int32_t kDesign_Screen_Width = 25200;
inline constexpr int32_t kDesign_Screen_Height = 15700;

// The screen's size in twips; set at every reset of the program-wide values and measured
// again before every scaling.
inline int32_t glScreen_Width = 0;
inline int32_t glScreen_Height = 0;

// One control's nominal geometry: left, top, width, height in twips (a line's X1, Y1 and
// its extent X2 - X1, Y2 - Y1) and its font size in points (0 without a font of its own).
struct ControlSize {
    float sngLeft = 0;
    float sngTop = 0;
    float sngWidth = 0;
    float sngHeight = 0;
    float sngFontSize = 0;
};

void gGet_Screen_Resolution(QWidget* window = nullptr);
// The smaller of screen width / 25200 and screen height / 15700.
float gsngScreen_Factor();
void gScale_Controls(QWidget* window, float sngFactor);
void gSave_Sizes(QWidget* window, std::vector<ControlSize>& sizes, int32_t& lWidth, int32_t& lHeight);
void gResize_Controls(QWidget* window, const std::vector<ControlSize>& sizes, int32_t lWidth,
                      int32_t lHeight);

// The four scaling variables every scaled window keeps, with the two steps every window
// takes: scaling at creation and laying out again on a resize.
struct WindowScaling {
    std::vector<ControlSize> mNominal_Sizes;
    int32_t mlNominal_ScaleWidth = 0;
    int32_t mlNominal_ScaleHeight = 0;
    bool mbResize_Enabled = false;

    // Measures the screen, scales by sngFactor (the screen factor when 0) and records; a given
    // fnNominal runs between the scaling and the record (it sets controls whose nominal
    // geometry is plain twips, such as banner panels).
    void mScale_at_Creation(QWidget* window, float sngFactor = 0,
                            const std::function<void()>& fnNominal = {});
    // Records the present layout as the nominal one (after controls were added or removed).
    void mSave(QWidget* window);
    // The resize handler: nothing while minimised or disabled; else keeps the window at
    // least dMinimum_Fraction of the screen in each direction and lays the controls out.
    void mForm_Resize(QWidget* window, double dMinimum_Fraction = 0);
};

// A window's place in twips (frame included) and its state: 0 normal, 1 minimised, 2 maximised.
struct WindowRect {
    int32_t lTop = 0;
    int32_t lLeft = 0;
    int32_t lHeight = 0;
    int32_t lWidth = 0;
};
WindowRect gWindow_Rect_Twips(const QWidget* window);
int16_t giWindow_State(const QWidget* window);

// Centres a window on the screen.
void gCentre_on_Screen(QWidget* window);

} // namespace ty
