// Queued frames read into fixed-size buffers: what does not fit waits for the next read.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/gpu/audio_data.h"
#include "core/gpu/audio_frame.h"
#include "plugins/fmod/frame_reader.h"

namespace frame_reader_test {

using vyk::AudioData;
using vyk::FrameReader;

// The size asked for is in bytes, not samples. The frame is already in the queue when it is
// returned, so filling its buffer is all that is left to do.
void queue_samples(AudioData& data, const std::vector<int16_t>& samples)
{
    vyk::AudioFrame* frame = data.get_audio_frame(samples.size() * sizeof(int16_t));
    ASSERT_NE(frame, nullptr);
    std::memcpy(frame->buffer, samples.data(), samples.size() * sizeof(int16_t));
}

void queue_floats(AudioData& data, const std::vector<float>& samples)
{
    vyk::AudioFrame* frame = data.get_audio_frame(samples.size() * sizeof(float));
    ASSERT_NE(frame, nullptr);
    std::memcpy(frame->buffer, samples.data(), samples.size() * sizeof(float));
}

// The fill value marks samples the reader did not write, which tells an untouched buffer from one
// padded with silence.
std::vector<int16_t> read(FrameReader& reader, size_t samples, int16_t fill = 0x7777)
{
    std::vector<int16_t> out(samples, fill);
    reader.read(reinterpret_cast<uint8_t*>(out.data()), samples * sizeof(int16_t));
    return out;
}

TEST(FrameReader, APartialFrameIsFollowedBySilence)
{
    AudioData data;
    FrameReader reader(&data);
    queue_samples(data, {1, 2, 3});
    EXPECT_EQ(read(reader, 6), (std::vector<int16_t>{1, 2, 3, 0, 0, 0}));
    // A frame read to its end leaves the queue, even when the read wanted more than it held.
    EXPECT_EQ(data.get_num_audio_frames(), 0);
}

TEST(FrameReader, AFrameLargerThanTheBufferIsReadAcrossReads)
{
    AudioData data;
    FrameReader reader(&data);
    queue_samples(data, {1, 2, 3, 4, 5});
    queue_samples(data, {6, 7});
    EXPECT_EQ(read(reader, 2), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(read(reader, 2), (std::vector<int16_t>{3, 4}));
    // The third read takes the one sample left of the first frame, goes on into the second within
    // the same call, and pads only after both run out.
    EXPECT_EQ(read(reader, 4), (std::vector<int16_t>{5, 6, 7, 0}));
}

TEST(FrameReader, AnEmptyQueueLeavesTheBufferAlone)
{
    AudioData data;
    FrameReader reader(&data);
    EXPECT_EQ(read(reader, 3), (std::vector<int16_t>(3, 0x7777)));
    // Now the queue does hold a frame, but at 8 bits per sample the buffer is left alone just as
    // with an empty queue.
    data.bits_per_sample = 8;
    queue_samples(data, {1, 2});
    EXPECT_EQ(read(reader, 2), (std::vector<int16_t>(2, 0x7777)));
}

TEST(FrameReader, FloatFramesAreConvertedAndClamped)
{
    AudioData data;
    data.bits_per_sample = 32;
    FrameReader reader(&data);
    queue_floats(data, {0.5f, -0.5f, 2.0f});
    queue_floats(data, {-3.0f, 1.0f});
    // 0.5 * 32767 is 16383.5, and the fraction is dropped towards zero for both signs.
    EXPECT_EQ(read(reader, 2), (std::vector<int16_t>{16383, -16383}));
    // Starts with the 2.0 left over from the first frame, so conversion also holds across reads.
    // Values beyond full scale clamp to 32767 and -32767, never to -32768.
    EXPECT_EQ(read(reader, 4), (std::vector<int16_t>{32767, -32767, 32767, 0}));
}

TEST(FrameReader, APartReadFrameIsFreedWithTheReader)
{
    AudioData data;
    {
        // The inner scope destroys the reader while the data it points to is still alive.
        FrameReader reader(&data);
        queue_samples(data, {1, 2, 3, 4});
        EXPECT_EQ(read(reader, 1), (std::vector<int16_t>{1}));
    }  // the sanitizer run sees a leak if the rest of the frame stays
    EXPECT_EQ(data.get_num_audio_frames(), 0);
}

}  // namespace frame_reader_test
