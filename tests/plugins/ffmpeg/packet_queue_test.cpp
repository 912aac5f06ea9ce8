// The packet queues between a block's demultiplexer and its decoders: first in, first out, a
// counter the read-ahead limit reads, and flushing that frees what is left (leak-checked).
#include "plugins/ffmpeg/packet_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/packet.h>
}

namespace packet_queue_test {

// A packet with `size` bytes of data, its first byte the tag.
AVPacket* tagged_packet(int tag, int size = 16)
{
    AVPacket* packet = av_packet_alloc();
    EXPECT_EQ(av_new_packet(packet, size), 0);
    packet->data[0] = uint8_t(tag);
    return packet;
}

TEST(PacketQueueTest, PopsInPushOrderAndCounts)
{
    vyk::PacketQueue queue;
    queue.set_name("video packets queue");
    for (int tag = 1; tag <= 3; ++tag)
        queue.push(tagged_packet(tag));
    EXPECT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue.counter(), 3u);

    for (int tag = 1; tag <= 3; ++tag) {
        AVPacket* packet = queue.pop();
        ASSERT_NE(packet, nullptr);
        EXPECT_EQ(packet->data[0], tag);
        av_packet_free(&packet);
    }
    EXPECT_EQ(queue.pop(), nullptr);
    EXPECT_EQ(queue.counter(), 0u);
    EXPECT_EQ(queue.name(), "video packets queue");
}

TEST(PacketQueueTest, FlushFreesEveryPacketAndTheQueueGoesOn)
{
    vyk::PacketQueue queue;
    for (int tag = 0; tag < 5; ++tag)
        queue.push(tagged_packet(tag, 4096));
    queue.flush();
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(queue.counter(), 0u);

    queue.push(tagged_packet(9));
    EXPECT_EQ(queue.counter(), 1u);
    // What is left when the queue goes is freed with it.
}

TEST(PacketQueueTest, OneThreadPushesWhileAnotherPopsEveryPacketOnce)
{
    vyk::PacketQueue queue;
    constexpr int COUNT = 2000;
    std::thread producer([&] {
        for (int i = 0; i < COUNT; ++i)
            queue.push(tagged_packet(i & 0xFF));
    });
    int taken = 0;
    int expected_tag = 0;
    while (taken < COUNT) {
        AVPacket* packet = queue.pop();
        if (!packet) {
            std::this_thread::yield();
            continue;
        }
        EXPECT_EQ(packet->data[0], expected_tag & 0xFF);
        ++expected_tag;
        ++taken;
        av_packet_free(&packet);
    }
    producer.join();
    EXPECT_EQ(queue.counter(), 0u);
}

}  // namespace packet_queue_test
