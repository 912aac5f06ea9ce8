// A non-recursive mutex, made at the first acquire and released by its holder.
#pragma once

namespace vyk {

class ThreadLock {
public:
    ThreadLock();
    ~ThreadLock();
    ThreadLock(const ThreadLock&) = delete;
    ThreadLock& operator=(const ThreadLock&) = delete;

    void acquire();
    void release();

private:
    struct Data;
    Data* d;
};

// Holds a lock for the lifetime of a scope.
class ThreadLockGuard {
public:
    explicit ThreadLockGuard(ThreadLock& lock) : lock_(lock) { lock_.acquire(); }
    ~ThreadLockGuard() { lock_.release(); }
    ThreadLockGuard(const ThreadLockGuard&) = delete;
    ThreadLockGuard& operator=(const ThreadLockGuard&) = delete;

private:
    ThreadLock& lock_;
};

}  // namespace vyk
