#pragma once
// A file system's lane held by a test: a question queued there waits until the test lets it go (or a
// bound passes), as behind a call its server never answers, so that whatever is asked there after it
// waits behind it.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/file_system_questions.h"
#include "support/share_watchdog.h"

namespace ty::test {

struct HeldLane {
    std::mutex mutex;
    std::condition_variable let_go;
    bool bLet_Go = false;

    void gLet_Go() {
        {
            std::lock_guard lock(mutex);
            bLet_Go = true;
        }
        let_go.notify_all();
    }
};

// Queues on sFile_System's lane a question that waits, as a call on the share, until held is let go,
// or `most` has passed.
inline void gHold_Lane(const std::string& sFile_System, const std::shared_ptr<HeldLane>& held,
                       std::chrono::milliseconds most = std::chrono::milliseconds::max()) {
    gAsk_File_System({sFile_System,
                      [held, most] {
                          const ShareWatchdog::Waiting waiting;
                          std::unique_lock lock(held->mutex);
                          if (most == std::chrono::milliseconds::max())
                              held->let_go.wait(lock, [&held] { return held->bLet_Go; });
                          else
                              held->let_go.wait_for(lock, most, [&held] { return held->bLet_Go; });
                      }},
                     FileSystemWait::None());
}

} // namespace ty::test
