#include "core/foundation/node_name.h"

namespace vyk {

void NodeName::set(const char* text)
{
    if (!text)
        return;
    // The new text is made, and the old one freed, outside the lock.
    std::string fresh(text);
    {
        std::lock_guard<std::mutex> guard(lock());
        text_.swap(fresh);
    }
}

std::string NodeName::copy() const
{
    std::lock_guard<std::mutex> guard(lock());
    return text_;
}

std::mutex& NodeName::lock()
{
    // Never destroyed: nodes that outlive the process's static objects still take it.
    static std::mutex* names = new std::mutex;
    return *names;
}

}  // namespace vyk
