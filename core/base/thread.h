// The identity of one thread, kept by whatever must be used on the thread that owns it.
#pragma once

#include <pthread.h>

namespace vyk {

class Thread {
public:
    Thread();

    // Makes the calling thread the recorded one.
    void update();

    bool operator==(const Thread& other) const;
    bool operator!=(const Thread& other) const;

private:
    pthread_t handle_;
};

}  // namespace vyk
