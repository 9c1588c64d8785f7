#include "shell/program_exit.h"

#include "data_folder/data_folder_lock.h"
#include "platform/program_windows.h"

namespace ty {

void gExit_Program() {
    // A refused data folder ends the program with the same status at a later station selection
    // as at the start.
    gQuit_Program(gbData_Folder_Refused() ? 1 : 0);
}

} // namespace ty
