// One block of audio samples on its way from a producer to a consumer.
#pragma once

#include <cstdint>

namespace vyk {

// Belongs to exactly one side at a time: the producer until it is pushed, the
// queue until it is popped, then the consumer, who deletes it.
struct AudioFrame {
    AudioFrame();
    ~AudioFrame();
    AudioFrame(const AudioFrame&) = delete;
    AudioFrame& operator=(const AudioFrame&) = delete;

    int32_t id;
    int64_t number = 0;
    int64_t producer_data0 = 0;
    int64_t producer_data1 = 0;
    uint8_t* buffer = nullptr;
    uint64_t buffer_size = 0;
    uint64_t data_size = 0;
    bool consumed = true;
    bool ready = false;
    float timestamp = 0.0f;
};

}  // namespace vyk
