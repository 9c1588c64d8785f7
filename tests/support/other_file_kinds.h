#pragma once
// Things put where the program expects one of its own files, and a guard for calls that must not
// block on them.
//
// NoBlockGuard watches the calls made while it lives from a thread of its own: a call that blocks
// (an open of a FIFO waits for a writer for ever) ends the test program with a message naming the
// call, which fails the test at once instead of holding it until the test runner gives up. It
// measures no time: a call that returns at all passes. A thread, not an alarm, so that a program
// that takes SIGALRM for itself (the stop's watchdog) does not take the guard's place.

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace ty::test {

class NoBlockGuard {
public:
    explicit NoBlockGuard(const char* sCall, int iSeconds = 20)
        : mWatch([this, sCall, iSeconds] {
              std::unique_lock<std::mutex> lock(mMutex);
              if (mDone.wait_for(lock, std::chrono::seconds(iSeconds), [this] { return mbReturned; }))
                  return;
              const std::string sText = std::string("\nBLOCKED: this call never returned: ") + sCall + "\n";
              [[maybe_unused]] ssize_t n = ::write(2, sText.data(), sText.size());
              ::_exit(3);
          }) {}
    ~NoBlockGuard() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mbReturned = true;
        }
        mDone.notify_one();
        mWatch.join();
    }
    NoBlockGuard(const NoBlockGuard&) = delete;
    NoBlockGuard& operator=(const NoBlockGuard&) = delete;

private:
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mbReturned = false;
    std::thread mWatch;
};

// The kinds of entry that may stand where a file of the data folder is expected: a FIFO, a
// symbolic link to a file inside the folder, or to one outside it.
enum class OtherKind { Fifo, Link_Inside, Link_Outside };

inline const char* gsKind_Name(OtherKind kind) {
    return kind == OtherKind::Fifo ? "FIFO" : kind == OtherKind::Link_Inside ? "link inside" : "link outside";
}

// What the program tells for the kind: "is a FIFO, not a regular file" or "is a symbolic link".
inline std::string gsKind_Reason(OtherKind kind) {
    return kind == OtherKind::Fifo ? "is a FIFO, not a regular file" : "is a symbolic link";
}

// Puts the kind at path: a FIFO, or a link to sInside or sOutside.
inline bool gbPut_Other_Kind(OtherKind kind, const std::filesystem::path& path,
                             const std::filesystem::path& inside, const std::filesystem::path& outside) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (kind == OtherKind::Fifo)
        return ::mkfifo(path.c_str(), 0666) == 0;
    std::filesystem::create_symlink(kind == OtherKind::Link_Inside ? inside : outside, path, ec);
    return !ec;
}

// The entry itself is still the kind put there (not replaced, not followed).
inline bool gbIs_Kind(OtherKind kind, const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    return !ec &&
           (kind == OtherKind::Fifo ? std::filesystem::is_fifo(status) : std::filesystem::is_symlink(status));
}

} // namespace ty::test
