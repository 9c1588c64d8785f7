// A program started with some of its standard descriptors closed gets /dev/null on each of those,
// writable where output goes, inherited by what it starts; those that were open are left as they are.

#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ty {
namespace {

// In a child of the test, so that the test's own descriptors stay: fds in `closed` are closed, the
// others are a pipe's write end; the exit status is 0 when all is as it should be, else the number of
// the first descriptor that is not.
int miCheck_In_Child(const std::vector<int>& closed) {
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid != 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    struct stat pipe_st {};
    ::fstat(ends[1], &pipe_st);
    for (int fd = 0; fd <= 2; ++fd)
        ::dup2(ends[1], fd);
    ::close(ends[0]);
    ::close(ends[1]);
    for (int fd : closed)
        ::close(fd);
    gOpen_Closed_Standard_Descriptors();
    struct stat null_st {};
    ::stat("/dev/null", &null_st);
    for (int fd = 0; fd <= 2; ++fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            ::_exit(10 + fd);
        const bool bClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
        if (!bClosed) {
            if (st.st_ino != pipe_st.st_ino || st.st_dev != pipe_st.st_dev)
                ::_exit(20 + fd);
            continue;
        }
        if (!S_ISCHR(st.st_mode) || st.st_rdev != null_st.st_rdev)
            ::_exit(30 + fd);
        if ((::fcntl(fd, F_GETFL) & O_ACCMODE) != (fd == 0 ? O_RDONLY : O_WRONLY))
            ::_exit(40 + fd);
        if (::fcntl(fd, F_GETFD) & FD_CLOEXEC)
            ::_exit(50 + fd);
    }
    ::_exit(0);
}

// Exit statuses: 1x a descriptor not open, 2x an open one replaced, 3x not /dev/null, 4x the wrong
// access, 5x not inherited; x the descriptor.
TEST(StandardDescriptors, EachClosedOneIsDevNullAndTheOthersAreLeft) {
    for (const std::vector<int>& closed :
         std::vector<std::vector<int>>{{}, {0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2}}) {
        std::string sClosed;
        for (int fd : closed)
            sClosed += std::to_string(fd) + " ";
        EXPECT_EQ(miCheck_In_Child(closed), 0) << "closed: " << sClosed;
    }
}

} // namespace
} // namespace ty
