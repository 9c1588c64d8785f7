#pragma once
// Pictures of the windows the tests check, for a look at them by eye. They are written only
// when TY_SCREENSHOTS names a folder; otherwise a test run writes no picture at all.

#include <QString>
#include <QWidget>
#include <string>

namespace ty::test {

inline void gSave_Screenshot(QWidget& window, const std::string& sName) {
    const QString sFolder = qEnvironmentVariable("TY_SCREENSHOTS");
    if (sFolder.isEmpty())
        return;
    window.grab().save(sFolder + "/" + QString::fromStdString(sName) + ".png");
}

} // namespace ty::test
