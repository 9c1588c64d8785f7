#include "shell/host_record.h"

namespace ty {

void gClear_Host_Info(HostRecord& host) {
    host = HostRecord{};
}

} // namespace ty
