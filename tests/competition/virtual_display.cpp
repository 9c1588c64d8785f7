#include "competition/virtual_display.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ty::competition {

VirtualDisplay::VirtualDisplay() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        mWhy = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The server writes its display number on this descriptor once it accepts clients.
        const int fd = ::dup(fds[1]);
        const std::string sFd = std::to_string(fd);
        ::execlp("Xvfb", "Xvfb", "-displayfd", sFd.c_str(), "-screen", "0", "1920x1200x24", "-nolisten",
                 "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        mWhy = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        return;
    }
    mPid = pid;
    std::string sNumber;
    // Only a guard against a server that hangs at its start.
    pollfd p{fds[0], POLLIN, 0};
    while (sNumber.find('\n') == std::string::npos && ::poll(&p, 1, 60000) > 0) {
        char buf[32];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        sNumber.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (sNumber.empty() || sNumber.back() != '\n') {
        mWhy = "Xvfb gave no display number";
        return;
    }
    sNumber.pop_back();
    mDisplay = ":" + sNumber;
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
