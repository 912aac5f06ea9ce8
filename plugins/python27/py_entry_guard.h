// The door of the interpreter: counts the calls inside and, once closed, lets no new call in,
// so that whoever finalizes the interpreter knows nobody is using it (Python ends any thread
// that takes the interpreter lock while it finalizes).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qoz {

class PyEntryGuard {
public:
    // Lets calls in.
    void open();
    // False, counting nothing, when closed; a true answer asks for one leave.
    bool enter();
    void leave();
    // Lets no new call in and waits at most `bound` for the calls inside to leave: true when
    // none is left. The door stays closed either way.
    bool close_and_wait(std::chrono::milliseconds bound);

private:
    std::mutex lock_;
    std::condition_variable left_;
    int inside_ = 0;
    bool open_ = false;
};

}  // namespace qoz
