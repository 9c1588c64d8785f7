/*
 * Groups a count's digits in threes.
 */
#include "platform/grouped_count.h"

namespace ty {

QString gsGrouped(std::size_t n) {
    QString s = QString::number(n);
    // 1234567 is split at 4, then 1.
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(' '));
    return s;
}

} // namespace ty
