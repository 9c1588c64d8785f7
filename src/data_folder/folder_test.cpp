/*
 * Judges a folder by making a file in it and deleting it again, as its mode bits alone would not
 * show a read-only mount.
 */
#include "data_folder/folder_test.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system_questions.h"

namespace ty {

int giFolder_Test_Error(const std::string& sPath) {
    const QString sFolder = QString::fromLocal8Bit(sPath).trimmed();
    if (sFolder.isEmpty())
        return EINVAL;
    const QByteArray folder = QFile::encodeName(sFolder);
    struct stat st {};
    if (gTold(::stat(folder.constData(), &st)) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    QByteArray probe = folder + "/TY_probe_XXXXXX.tmp";
    // The 4 is the length of ".tmp", which must follow the six X's; mkstemps writes the name it
    // made over them in probe itself, so the unlink below removes that very file.
    const int fd = gTold(::mkstemps(probe.data(), 4));
    if (fd < 0)
        return errno;
    gTold(::close(fd));
    return gTold(::unlink(probe.constData())) == 0 ? 0 : errno;
}

bool gbValid_Folder(const std::string& sPath) {
    return giFolder_Test_Error(sPath) == 0;
}

} // namespace ty
