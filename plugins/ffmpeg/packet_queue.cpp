/*
 * Passes packets from the reading thread to a decoder, owning each one from push until pop or
 * flush. The deque and the counter change together under the lock.
 */
#include "plugins/ffmpeg/packet_queue.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace vyk {

PacketQueue::~PacketQueue() { flush(); }

size_t PacketQueue::size()
{
    ThreadLockGuard guard(lock_);
    return packets_.size();
}

void PacketQueue::push(AVPacket* packet)
{
    ThreadLockGuard guard(lock_);
    packets_.push_back(packet);
    counter_.fetch_add(1, std::memory_order_relaxed);
}

AVPacket* PacketQueue::pop()
{
    ThreadLockGuard guard(lock_);
    if (packets_.empty())
        return nullptr;
    AVPacket* packet = packets_.front();
    packets_.pop_front();
    counter_.fetch_sub(1, std::memory_order_relaxed);
    return packet;
}

void PacketQueue::flush()
{
    ThreadLockGuard guard(lock_);
    // The loop variable is a copy: freeing nulls only that copy, so the deque holds stale pointers
    // until the clear below.
    for (AVPacket* packet : packets_) {
        // Freeing unreferences the packet's data first.
        av_packet_free(&packet);
        counter_.fetch_sub(1, std::memory_order_relaxed);
    }
    packets_.clear();
}

}  // namespace vyk
