/*
 * Hands out increasing ids from one instance, made on first use and never deleted.
 */
#include "core/base/global_id.h"

#include <mutex>

namespace vyk {

GlobalId* GlobalId::instance_ptr = nullptr;

GlobalId* GlobalId::get()
{
    static std::once_flag created;
    std::call_once(created, [] { instance_ptr = new GlobalId; });
    return instance_ptr;
}

int32_t GlobalId::id()
{
    ThreadLockGuard guard(lock_);
    // Counting up from 1 before returning makes the first id 2.
    return ++id_counter_;
}

int32_t GlobalId::id_fast() { return ++id_counter_; }

int64_t GlobalId::get_resource_index()
{
    ThreadLockGuard guard(lock_);
    return ++resource_index_;
}

}  // namespace vyk
