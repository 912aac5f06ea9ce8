// The network-message queue: texts from the live-update server's client threads, taken by the
// scripts on the render threads. Every access holds the queue's lock for the whole check and
// change, so two takers never get the same text.
#include <cstring>
#include <iterator>
#include <string>

#include "host/base/utils.h"
#include "host/core/core_3d.h"

namespace qoz {

bool Core3D::network_messages_push(const char* text)
{
    if (!text)
        return false;
    std::string copy(text, strnlen(text, NETWORK_MESSAGE_TEXT_LIMIT));
    {
        vyk::ThreadLockGuard guard(network_messages_lock);
        if (network_messages.size() < NETWORK_MESSAGES_CAPACITY) {
            network_messages.push_back(std::move(copy));
            return true;
        }
    }
    Utils::tracef_error("Network message queue full (%zu messages): message dropped.",
                        NETWORK_MESSAGES_CAPACITY);
    return false;
}

bool Core3D::network_messages_take(size_t index, std::string* text)
{
    vyk::ThreadLockGuard guard(network_messages_lock);
    if (index >= network_messages.size())
        return false;
    auto message = std::next(network_messages.begin(), static_cast<std::ptrdiff_t>(index));
    if (text)
        *text = std::move(*message);
    network_messages.erase(message);
    return true;
}

size_t Core3D::network_messages_get_num()
{
    vyk::ThreadLockGuard guard(network_messages_lock);
    return network_messages.size();
}

void Core3D::network_messages_clear()
{
    vyk::ThreadLockGuard guard(network_messages_lock);
    network_messages.clear();
}

}  // namespace qoz
