/*
 * Turns a design family name into a ready font, swapping the family first.
 */
#include "platform/fonts.h"

namespace ty {

QString gsFont_Family(const QString& sFamily) {
    if (sFamily.compare("Times New Roman", Qt::CaseInsensitive) == 0)
        return "Liberation Serif";
    if (sFamily.compare("Arial Narrow", Qt::CaseInsensitive) == 0)
        return "Liberation Sans Narrow";
    if (sFamily.compare("Courier New", Qt::CaseInsensitive) == 0)
        return "Liberation Mono";
    // Whole names are compared, so "Arial" cannot catch "Arial Narrow", whatever the order of the
    // tests.
    if (sFamily.compare("Arial", Qt::CaseInsensitive) == 0 ||
        sFamily.compare("MS Sans Serif", Qt::CaseInsensitive) == 0)
        return "Liberation Sans";
    // Any other family passes through unchanged.
    return sFamily;
}

QFont gFont(const QString& sFamily, double dPoints, bool bBold, bool bUnderline) {
    QFont font(gsFont_Family(sFamily));
    // The size must be above zero, or Qt ignores it.
    font.setPointSizeF(dPoints);
    font.setBold(bBold);
    font.setUnderline(bUnderline);
    return font;
}

} // namespace ty
