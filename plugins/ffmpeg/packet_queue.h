// The packets a block's demultiplexer has read and its decoders have not taken yet: one queue
// for the video stream, one for the audio stream.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "core/base/thread_lock.h"

struct AVPacket;

namespace vyk {

class PacketQueue {
public:
    PacketQueue() = default;
    ~PacketQueue();
    PacketQueue(const PacketQueue&) = delete;
    PacketQueue& operator=(const PacketQueue&) = delete;

    void set_name(const std::string& name) { name_ = name; }
    const std::string& name() const { return name_; }

    size_t size();
    // Takes the packet over.
    void push(AVPacket* packet);
    // The oldest packet, now the caller's; null when the queue is empty.
    AVPacket* pop();
    // Unreferences and frees every packet.
    void flush();
    // Packets pushed minus packets taken out: read without the lock by the read-ahead limit.
    uint64_t counter() const { return counter_.load(std::memory_order_relaxed); }

private:
    ThreadLock lock_;
    std::deque<AVPacket*> packets_;
    std::string name_;
    std::atomic<uint64_t> counter_{0};
};

}  // namespace vyk
