// The process-wide counter from which nodes, plug-ins, servers, windows and buffers take ids.
#pragma once

#include <cstdint>

#include "core/base/thread_lock.h"

namespace vyk {

class GlobalId {
public:
    static GlobalId* get();
    static GlobalId* instance_ptr;

    int32_t id();
    // For callers that already exclude other threads.
    int32_t id_fast();
    int64_t get_resource_index();

private:
    GlobalId() = default;

    int32_t id_counter_ = 1;
    int64_t resource_index_ = 0;
    ThreadLock lock_;
};

}  // namespace vyk
