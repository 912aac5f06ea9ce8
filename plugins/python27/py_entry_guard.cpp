/*
 * One mutex covers the open flag and the count of calls inside, so each call is either refused or
 * already counted when close_and_wait starts waiting.
 */
#include "plugins/python27/py_entry_guard.h"

namespace qoz {

void PyEntryGuard::open()
{
    std::lock_guard<std::mutex> guard(lock_);
    open_ = true;
}

bool PyEntryGuard::enter()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!open_)
        return false;
    ++inside_;
    return true;
}

void PyEntryGuard::leave()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (--inside_ == 0)
        left_.notify_all();
}

bool PyEntryGuard::close_and_wait(std::chrono::milliseconds bound)
{
    std::unique_lock<std::mutex> guard(lock_);
    open_ = false;
    // The wait releases the mutex, so leave() can count down; with nobody inside it returns true
    // at once.
    return left_.wait_for(guard, bound, [this] { return inside_ == 0; });
}

}  // namespace qoz
