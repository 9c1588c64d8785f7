#pragma once
// The volumes mounted on this computer, as a folder browser lists them: the mount table gives
// them, and each is asked whether it holds any space on a thread of its own, all together, within
// the patience a file system is given (file_system_questions.h). A share that does not answer (its
// server went) is left out of the list rather than freezing the window that lists it.

#include <QString>
#include <QStringList>

namespace ty {

// The root folders of the mounted volumes, "/" first, then sorted; pseudo file systems (/proc,
// /sys, /dev and the like, and those that hold no space) and volumes that do not answer left out.
QStringList gsMounted_Volume_Roots();

// The root of the listed volume that holds sPath: the longest of roots that is sPath or above it
// ("/" when none is).
QString gsVolume_Root_of(const QStringList& roots, const QString& sPath);

} // namespace ty
