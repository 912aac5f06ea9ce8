#include "core/base/thread.h"

namespace vyk {

Thread::Thread() : handle_(pthread_self()) {}

void Thread::update() { handle_ = pthread_self(); }

// pthread_t is opaque: only pthread_equal may compare two handles.
bool Thread::operator==(const Thread& other) const { return pthread_equal(handle_, other.handle_) != 0; }

bool Thread::operator!=(const Thread& other) const { return !(*this == other); }

}  // namespace vyk
