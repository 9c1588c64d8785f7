/*
 * Passes a question on and waits for its outcome, whereas a close is queued without waiting.
 */
#include "data_folder/data_folder_room.h"

#include <unistd.h>
#include <utility>

#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "platform/descriptor_paths.h"
#include "platform/file_system_questions.h"
#include "platform/share_wait.h"

namespace ty {

bool gbAsk_There(const std::string& sFile_System, std::function<void()> fQuestion) {
    return gbAsk_And_Wait(sFile_System, std::move(fQuestion));
}

void gClose_There(const std::string& sFile_System, int fd) {
    // A failed open's -1 queues nothing.
    if (fd < 0)
        return;
    // fd is captured by value, since the close may run after this returns.
    gAsk_File_System({sFile_System, [fd] { ::close(fd); }, {}, true}, FileSystemWait::None());
}

} // namespace ty
