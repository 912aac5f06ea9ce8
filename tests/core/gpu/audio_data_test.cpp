// The audio frame queue between a producer and a consumer thread, the format and
// tone settings, and the tone generators.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "core/base/thread_lock.h"
#include "core/base/utils.h"
#include "core/gpu/audio_data.h"
#include "core/gpu/audio_frame.h"

namespace {

using vyk::AudioData;
using vyk::AudioFrame;

// Answers true for a size of 0, without touching the pointer.
bool all_zero(const uint8_t* bytes, uint64_t size)
{
    for (uint64_t i = 0; i < size; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

TEST(AudioDataTest, NewObjectHasTheDefaultFormatAndToneAndAnEmptyQueue)
{
    AudioData data;
    EXPECT_EQ(data.num_seconds, 5);
    EXPECT_EQ(data.num_channels, 2);
    EXPECT_EQ(data.sample_rate, 44100);
    EXPECT_EQ(data.bits_per_sample, 16);
    EXPECT_FALSE(data.stream_created);
    EXPECT_EQ(data.pcm_buffer, nullptr);
    EXPECT_EQ(data.pcm_buffer_size, 0u);
    EXPECT_EQ(data.frame_size, 0);
    EXPECT_EQ(data.sample_counter, 0);
    EXPECT_EQ(data.frequency, 500);
    EXPECT_EQ(data.generator_param, 0.0f);
    EXPECT_EQ(data.amplitude, 0.6f);
    EXPECT_EQ(data.generator_type, 0);
    EXPECT_EQ(data.next_frame_number, 0);
    EXPECT_EQ(data.pop_audio_frame(), nullptr);
    EXPECT_EQ(data.get_next_ready_audio_frame(), nullptr);
    EXPECT_EQ(data.get_num_audio_frames(), 0);
    EXPECT_EQ(data.get_num_ready_audio_frames(), 0);
}

// Frames take the process's next ids, in turn.
TEST(AudioDataTest, NewFramesAreEmptyZeroFilledAndNumberedInTurn)
{
    AudioData data;
    // This call uses up one id itself, so the three frames get before + 1 to before + 3 and the
    // later gen_id call gets before + 4. An id drawn in between by anything else would break the
    // sums.
    const int32_t before = vyk::utils::gen_id();
    // The size of 0 checks that a frame object is still made and numbered when it has no bytes to
    // hold.
    const uint64_t sizes[] = {4096, 1, 0};
    std::vector<AudioFrame*> frames;
    for (uint64_t size : sizes) {
        SCOPED_TRACE(size);
        AudioFrame* frame = data.new_audio_frame(size);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->id, before + 1 + int(frames.size()));
        EXPECT_EQ(frame->number, int64_t(frames.size()));
        EXPECT_EQ(frame->buffer_size, size);
        EXPECT_EQ(frame->data_size, 0u);
        EXPECT_TRUE(frame->consumed);
        EXPECT_FALSE(frame->ready);
        EXPECT_EQ(frame->timestamp, 0.0f);
        EXPECT_EQ(frame->producer_data0, 0);
        EXPECT_EQ(frame->producer_data1, 0);
        if (size) {
            EXPECT_TRUE(frame->buffer && all_zero(frame->buffer, size));
        }
        frames.push_back(frame);
    }
    EXPECT_EQ(data.next_frame_number, 3);
    EXPECT_EQ(vyk::utils::gen_id(), before + 4) << "frames take their ids from the process-wide counter";
    EXPECT_EQ(data.get_num_audio_frames(), 0) << "a new frame is not queued";
    for (AudioFrame* frame : frames)
        data.del_audio_frame(frame);
    data.del_audio_frame(nullptr);
}

TEST(AudioDataTest, FramesComeOutInTheOrderTheyWentIn)
{
    AudioData data;
    AudioFrame* first = data.new_audio_frame(8);
    ASSERT_TRUE(data.push_audio_frame(first));
    // get_audio_frame makes a frame and queues it in one step, while new_audio_frame leaves the
    // queueing to push_audio_frame. Mixing both shows that they share one order.
    AudioFrame* second = data.get_audio_frame(8);
    AudioFrame* third = data.new_audio_frame(8);
    ASSERT_TRUE(data.push_audio_frame(third));
    EXPECT_FALSE(data.push_audio_frame(nullptr)) << "a null frame would read as an empty queue";
    EXPECT_EQ(data.get_num_audio_frames(), 3);
    EXPECT_EQ(data.get_num_ready_audio_frames(), 3) << "ready or not, every queued frame counts";

    EXPECT_EQ(data.pop_audio_frame(), first);
    // This call also takes the frame out of the queue, which is why the next pop gives the third
    // one. None of the frames was marked ready, so the flag does not hold a frame back.
    EXPECT_EQ(data.get_next_ready_audio_frame(), second);
    EXPECT_EQ(data.pop_audio_frame(), third);
    EXPECT_EQ(data.pop_audio_frame(), nullptr);
    EXPECT_EQ(data.get_num_audio_frames(), 0);
    // A popped frame is no longer the queue's to free, so the test deletes each of them itself.
    for (AudioFrame* frame : {first, second, third})
        data.del_audio_frame(frame);
}

// Under the address sanitizer a frame left behind shows up as a leak.
TEST(AudioDataTest, QueuedFramesAreDeletedByKillAndByTheDestructor)
{
    AudioData data;
    for (int i = 0; i < 3; ++i)
        data.get_audio_frame(64);
    // The pointers returned in the loop were dropped because the queue owns the frames; after this
    // call such pointers would be dangling.
    data.kill_audio_frames();
    EXPECT_EQ(data.get_num_audio_frames(), 0);
    EXPECT_EQ(data.pop_audio_frame(), nullptr);

    AudioFrame* later = data.get_audio_frame(64);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->number, 3) << "killing frames does not restart their numbers";
    // Two frames are left queued on purpose, so that the destructor has something to release at
    // the end of the test.
    data.get_audio_frame(64);
    EXPECT_EQ(data.get_num_audio_frames(), 2);
}

// Under the address sanitizer the first buffer would show up as a leak.
TEST(AudioDataTest, AllocatingThePcmBufferAgainReplacesTheFirst)
{
    AudioData data;
    ASSERT_TRUE(data.alloc_pcm_buffer(256));
    ASSERT_NE(data.pcm_buffer, nullptr);
    EXPECT_TRUE(all_zero(data.pcm_buffer, 256));
    // Dirtying the first buffer makes sure that zeros found after the next allocation come from
    // clearing and not from untouched old content.
    memset(data.pcm_buffer, 0xAB, 256);

    ASSERT_TRUE(data.alloc_pcm_buffer(1024));
    EXPECT_EQ(data.pcm_buffer_size, 1024u);
    ASSERT_NE(data.pcm_buffer, nullptr);
    EXPECT_TRUE(all_zero(data.pcm_buffer, 1024));

    // A size of 0 counts as success: it releases the old buffer and leaves a null pointer with
    // size 0.
    ASSERT_TRUE(data.alloc_pcm_buffer(0));
    EXPECT_EQ(data.pcm_buffer, nullptr);
    EXPECT_EQ(data.pcm_buffer_size, 0u);
}

TEST(AudioDataTest, CopyTakesFormatAndToneOnly)
{
    AudioData source;
    source.num_seconds = 9;
    source.num_channels = 1;
    source.sample_rate = 22050;
    source.bits_per_sample = 32;
    source.frequency = 880;
    source.amplitude = 0.25f;
    source.generator_type = 3;
    source.generator_param = 2.0f;
    // From here on the source gets values that must stay behind. Each differs from what the target
    // holds, so a field copied by mistake shows.
    source.stream_created = true;
    source.frame_size = 4096;
    source.sample_counter = 77;
    source.next_frame_number = 12;
    source.alloc_pcm_buffer(32);
    source.get_audio_frame(16);

    AudioData target;
    target.alloc_pcm_buffer(8);
    // The address is kept so that the check after the copy can tell the same buffer from a new one
    // of equal size.
    uint8_t* target_buffer = target.pcm_buffer;
    target.sample_counter = 5;
    AudioFrame* queued = target.get_audio_frame(4);

    target.copy_from(source);
    EXPECT_EQ(target.num_seconds, 9);
    EXPECT_EQ(target.num_channels, 1);
    EXPECT_EQ(target.sample_rate, 22050);
    EXPECT_EQ(target.bits_per_sample, 32);
    EXPECT_EQ(target.frequency, 880);
    EXPECT_EQ(target.amplitude, 0.25f);
    EXPECT_EQ(target.generator_type, 3);
    EXPECT_EQ(target.generator_param, 2.0f);

    EXPECT_FALSE(target.stream_created);
    EXPECT_EQ(target.frame_size, 0);
    EXPECT_EQ(target.sample_counter, 5);
    EXPECT_EQ(target.next_frame_number, 1);
    EXPECT_EQ(target.pcm_buffer, target_buffer);
    EXPECT_EQ(target.pcm_buffer_size, 8u);
    EXPECT_EQ(target.get_num_audio_frames(), 1);
    EXPECT_EQ(target.pop_audio_frame(), queued);
    target.del_audio_frame(queued);

    // Copying an object onto itself has to return and leave the settings as they were.
    target.copy_from(target);
    EXPECT_EQ(target.frequency, 880);
}

TEST(AudioDataTest, GeneratorsGiveTheirSamples)
{
    struct Case {
        int type;
        float param;
        float phase;
        float expected;
    };
    // The sine rows follow sin(param * pi * phase): param 2 at phase 0.25 gives sin(pi / 2) = 1.
    // The sawtooth rows follow 2 * phase - 1 inside the cycle, so 0.25 gives -0.5 and 0.75 gives
    // 0.5, but phase 0 gives 0. The square is 1 below phase 0.5 and -1 from 0.5 on.
    const Case cases[] = {
        // sine: param counts half periods per cycle
        {1, 2.0f, 0.25f, 1.0f},
        {1, 2.0f, 0.75f, -1.0f},
        {1, 2.0f, 0.0f, 0.0f},
        {1, 1.0f, 0.5f, 1.0f},
        {1, 0.0f, 0.3f, 0.0f},
        // sawtooth
        {2, 0.0f, 0.0f, 0.0f},
        {2, 0.0f, 0.25f, -0.5f},
        {2, 7.0f, 0.5f, 0.0f},
        {2, 0.0f, 0.75f, 0.5f},
        // square
        {3, 0.0f, 0.0f, 1.0f},
        {3, 0.0f, 0.25f, 1.0f},
        {3, 0.0f, 0.4999f, 1.0f},
        {3, 0.0f, 0.5f, -1.0f},
        {3, 5.0f, 0.99f, -1.0f},
        // every other type is silence
        {0, 2.0f, 0.25f, 0.0f},
        {5, 2.0f, 0.25f, 0.0f},
        {-1, 2.0f, 0.25f, 0.0f},
        {1000, 2.0f, 0.25f, 0.0f},
    };
    typedef float (*Direct)(float, float);
    // The array is indexed by generator type. Slot 0 is null because type 0 has no function, and
    // the range check in the loop keeps the index between 1 and 3.
    const Direct direct[] = {nullptr, AudioData::gen_sine_wave, AudioData::gen_sawtooth, AudioData::gen_square};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " param " << c.param << " phase " << c.phase);
        EXPECT_NEAR(AudioData::generator(c.param, c.phase, c.type), c.expected, 1e-5f);
        if (c.type >= 1 && c.type <= 3) {
            EXPECT_EQ(direct[c.type](c.param, c.phase), AudioData::generator(c.param, c.phase, c.type));
        }
    }
}

TEST(AudioDataTest, WhiteNoiseFollowsTheProcessRandomSequence)
{
    constexpr int DRAWS = 10000;
    // The expected values are drawn first; seeding again with the same number then makes the
    // generator meet the same sequence. A generator that drew more or less than one number per
    // sample would drift away from it.
    srand(1234);
    std::vector<float> expected;
    // The factor is 2 to the power of -31, so a draw of 2^30 becomes 0.5.
    for (int i = 0; i < DRAWS; ++i)
        expected.push_back(static_cast<float>(rand()) * 0x1p-31f);

    srand(1234);
    for (int i = 0; i < DRAWS; ++i) {
        // param and phase play no part
        float value = AudioData::generator(float(i), float(i % 7) / 7.0f, 4);
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        ASSERT_FLOAT_EQ(value, expected[i]) << "draw " << i;
    }
    // Seeding before each of the two calls gives both the same draw, so equal results show that
    // the differing arguments are ignored.
    srand(99);
    float first = AudioData::gen_white_noise(0.0f, 0.0f);
    srand(99);
    EXPECT_EQ(AudioData::gen_white_noise(3.0f, 0.5f), first);
}

// The producer fills each frame with its sequence number before pushing it; the
// consumer checks and deletes every frame it pops, counting as it goes.
TEST(AudioDataTest, ProducerAndConsumerThreadsPassEveryFrameOnceInOrder)
{
    constexpr int FRAMES = 3000;
    constexpr uint64_t FRAME_BYTES = 256;
    AudioData data;
    std::atomic<bool> producer_done{false};

    std::thread producer([&] {
        for (int n = 0; n < FRAMES; ++n) {
            AudioFrame* frame = data.new_audio_frame(FRAME_BYTES);
            frame->consumed = false;
            // The memset comes first because the memcpy then overwrites the leading bytes with the
            // whole number. For n = 300 the frame starts with 300 and its last byte is 300 & 0xFF
            // = 44, so the consumer can check both ends.
            memset(frame->buffer, n & 0xFF, FRAME_BYTES);
            memcpy(frame->buffer, &n, sizeof n);
            frame->data_size = FRAME_BYTES;
            frame->ready = true;
            // The push hands the frame over: the consumer may delete it at once, so every field
            // must be set before this line and none touched after it.
            data.push_audio_frame(frame);
        }
        // Set only after the last push, so a consumer that sees true knows that no further frame
        // will come.
        producer_done = true;
    });

    std::vector<int> received;
    std::vector<uint8_t> output(FRAME_BYTES);
    for (;;) {
        AudioFrame* frame = data.pop_audio_frame();
        // A null pop alone may only mean that the producer is slower. The flag is read before the
        // count, because with the opposite order the last frame could be pushed between the two
        // reads and be lost.
        if (!frame) {
            // Only an empty queue after the producer has finished ends the stream.
            if (producer_done && data.get_num_ready_audio_frames() == 0)
                break;
            std::this_thread::yield();
            continue;
        }
        EXPECT_TRUE(frame->ready);
        EXPECT_FALSE(frame->consumed);
        ASSERT_EQ(frame->data_size, FRAME_BYTES);
        memcpy(output.data(), frame->buffer, frame->data_size);
        int n = 0;
        memcpy(&n, output.data(), sizeof n);
        // A single producer makes the frames of a new object in loop order, so the frame number,
        // which starts at 0, matches the number stored in the bytes.
        EXPECT_EQ(frame->number, n);
        EXPECT_EQ(output.back(), uint8_t(n & 0xFF));
        frame->consumed = true;
        frame->ready = false;
        received.push_back(n);
        data.del_audio_frame(frame);
    }
    producer.join();

    ASSERT_EQ(received.size(), size_t(FRAMES)) << "frames lost or duplicated";
    for (int n = 0; n < FRAMES; ++n)
        ASSERT_EQ(received[n], n) << "out of order, lost or duplicated";
}

// A host thread changes the tone of a playing sound while the audio thread reads
// it: every read must see one whole setting, never half of each.
TEST(AudioDataTest, ToneChangesReachAReaderWhole)
{
    // The two settings differ in all four fields, so any mixture of them matches neither.
    AudioData low, high, playing;
    low.frequency = 220;
    low.amplitude = 0.1f;
    low.generator_type = 1;
    low.generator_param = 2.0f;
    high.frequency = 880;
    high.amplitude = 0.9f;
    high.generator_type = 3;
    high.generator_param = 4.0f;
    playing.copy_from(low);

    constexpr int COPIES = 20000;
    std::atomic<bool> done{false};
    std::thread host([&] {
        // Even steps copy high and odd steps low. The last step is 19999, which is odd, so playing
        // must end with the frequency 220.
        for (int i = 0; i < COPIES; ++i)
            playing.copy_from(i % 2 ? low : high);
        done = true;
    });

    int torn = 0;
    while (!done) {
        int frequency, type;
        float amplitude, param;
        {
            // The reader takes the same lock that guards the copy, so the four fields are read as
            // one group. The inner scope releases it before the queue is used below.
            vyk::ThreadLockGuard guard(playing.queue_lock);
            frequency = playing.frequency;
            amplitude = playing.amplitude;
            type = playing.generator_type;
            param = playing.generator_param;
        }
        // Exact comparison of floats is right here, because the values are only copied and never
        // computed.
        bool is_low = frequency == 220 && amplitude == 0.1f && type == 1 && param == 2.0f;
        bool is_high = frequency == 880 && amplitude == 0.9f && type == 3 && param == 4.0f;
        if (!is_low && !is_high)
            ++torn;
        // the queue stays usable between reads
        EXPECT_EQ(playing.pop_audio_frame(), nullptr);
    }
    host.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(playing.frequency, 220);
}

}  // namespace
