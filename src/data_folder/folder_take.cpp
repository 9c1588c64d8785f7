#include "data_folder/folder_take.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/file_system_questions.h"

namespace ty {

namespace {

using Clock = std::chrono::steady_clock;

std::string msRoute(int fdFolder, const std::string& sBy_Path) {
    if (!sBy_Path.empty())
        return sBy_Path;
    return "/proc/self/fd/" + std::to_string(fdFolder);
}

} // namespace

FolderTake::FolderTake(int iNumber_, int fdFolder_, int fdLock_, std::string sFile_System_,
                       std::string sBy_Path_)
    : iNumber(iNumber_), fdFolder(fdFolder_), fdLock(fdLock_), sFile_System(std::move(sFile_System_)),
      sRoute(msRoute(fdFolder_, sBy_Path_)), sBy_Path(std::move(sBy_Path_)),
      bWrite_As_One(sFile_System.starts_with("disk ")) {}

FolderTake::~FolderTake() {
    // Closed after every question queued there before: off the program's thread at once, on the
    // file system's own thread (the last save of the take), where it belongs. Not asked there: that
    // thread may let the save's answer go, and with it the take, while it holds the asker's lock.
    const int fd = fdFolder;
    if (gbAsked_Here()) {
        ::close(fd);
        return;
    }
    gAsk_File_System({sFile_System, [fd] { ::close(fd); }, {}, true}, FileSystemWait::None());
}

std::shared_ptr<FolderTake> gNew_Folder_Take(int fdFolder, int fdLock, const std::string& sFile_System,
                                             const std::string& sBy_Path) {
    static int iLast = 0;
    const int fdOwn = ::fcntl(fdFolder, F_DUPFD_CLOEXEC, 0);
    if (fdOwn < 0)
        return nullptr;
    return std::make_shared<FolderTake>(++iLast, fdOwn, fdLock, sFile_System, sBy_Path);
}

void gVouch(FolderTake& take) {
    take.lastVouched = Clock::now().time_since_epoch().count();
}

bool gbVouched(const FolderTake& take) {
    // Reached by its path, the folder is looked for there at every save: the path may lead to
    // another folder by now.
    if (take.bWrite_As_One || !take.sBy_Path.empty())
        return false;
    const Clock::rep last = take.lastVouched.load();
    return last != 0 && Clock::now() - Clock::time_point(Clock::duration(last)) < kCheck_Again_After;
}

void gSet_Take_Lock(FolderTake& take, int fdLock) {
    take.lastVouched = 0;
    take.fdLock = fdLock;
}

} // namespace ty
