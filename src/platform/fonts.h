#pragma once
// The fonts the windows are designed with, mapped once to the fonts installed here:
// Arial to Liberation Sans, Arial Narrow to Liberation Sans Narrow, Times New Roman to
// Liberation Serif, Courier New to Liberation Mono; the system's sans-serif font to
// Liberation Sans as well.

#include <QFont>
#include <QString>

namespace ty {

QFont gFont(const QString& sFamily, double dPoints, bool bBold = false, bool bUnderline = false);

// The installed family that stands in for a design family.
QString gsFont_Family(const QString& sFamily);

} // namespace ty
