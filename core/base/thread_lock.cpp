#include "core/base/thread_lock.h"

#include <pthread.h>

#include <atomic>
#include <mutex>

namespace vyk {

struct ThreadLock::Data {
    // Read before the once-flag: every call into call_once costs as much as the lock itself.
    std::atomic<bool> created{false};
    pthread_mutex_t mutex;
    pthread_mutexattr_t attributes;
    // Two threads may make their first acquire together: the mutex is made once.
    std::once_flag made;
};

ThreadLock::ThreadLock() : d(new Data) {}

ThreadLock::~ThreadLock()
{
    if (d->created) {
        pthread_mutex_destroy(&d->mutex);
        pthread_mutexattr_destroy(&d->attributes);
    }
    delete d;
}

void ThreadLock::acquire()
{
    if (!d->created.load(std::memory_order_acquire)) {
        std::call_once(d->made, [this] {
            pthread_mutexattr_init(&d->attributes);
            pthread_mutex_init(&d->mutex, &d->attributes);
            d->created.store(true, std::memory_order_release);
        });
    }
    pthread_mutex_lock(&d->mutex);
}

void ThreadLock::release()
{
    if (d->created.load(std::memory_order_acquire))
        pthread_mutex_unlock(&d->mutex);
}

}  // namespace vyk
