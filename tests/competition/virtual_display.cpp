#include "competition/virtual_display.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ty::competition {

namespace {

// The pid in the server lock file of display iNumber; 0 when there is none.
pid_t miLock_Holder(int iNumber) {
    std::ifstream lock("/tmp/.X" + std::to_string(iNumber) + "-lock");
    long lPid = 0;
    return lock >> lPid ? static_cast<pid_t>(lPid) : 0;
}

// A client can connect to display iNumber through its socket file, as a station in a network
// namespace of its own does (the abstract socket is the namespace's own).
bool mbAccepts(int iNumber) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string sPath = "/tmp/.X11-unix/X" + std::to_string(iNumber);
    std::strncpy(address.sun_path, sPath.c_str(), sizeof address.sun_path - 1);
    const bool bConnected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bConnected;
}

} // namespace

// A server told its number takes the lock file of that number and refuses one another server
// holds, whatever network namespace either runs in. One left to choose its own (-displayfd) takes
// no lock: started in another namespace, it chooses the same number as one running here and takes
// over its socket file, through which a station in a namespace of its own connects. So the number
// is chosen here, from one of this process's own well above those such servers choose first, each
// tried in turn until a server holds it.
VirtualDisplay::VirtualDisplay() {
    const int iFirst = 100 + static_cast<int>(::getpid() % 400);
    for (int i = 0; i < 200; ++i)
        if (mbStart(iFirst + i)) {
            mDisplay = ":" + std::to_string(iFirst + i);
            mWhy.clear();
            return;
        } else if (!mWhy.empty()) {
            return;
        }
    mWhy = "no display number was free";
}

bool VirtualDisplay::mbStart(int iNumber) {
    if (miLock_Holder(iNumber) != 0 && ::kill(miLock_Holder(iNumber), 0) == 0)
        return false;
    const std::string sDisplay = ":" + std::to_string(iNumber);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // What a server refused its number says is of no interest.
        const int fdNull = ::open("/dev/null", O_WRONLY);
        ::dup2(fdNull, 1);
        ::dup2(fdNull, 2);
        ::execlp("Xvfb", "Xvfb", sDisplay.c_str(), "-screen", "0", "1920x1200x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0) {
        mWhy = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    // Only a guard against a server that hangs at its start.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < give_up) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
                mWhy = "Xvfb could not be started";
            return false;
        }
        if (miLock_Holder(iNumber) == pid && mbAccepts(iNumber)) {
            mPid = pid;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    mWhy = "Xvfb did not accept clients on display :" + std::to_string(iNumber) + " within 60 s";
    return false;
}

VirtualDisplay::~VirtualDisplay() {
    if (mPid <= 0)
        return;
    ::kill(mPid, SIGTERM);
    int status = 0;
    while (::waitpid(mPid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace ty::competition
