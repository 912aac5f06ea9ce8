// Queued frames as a stream's samples: the sound system's read callback takes frames from an
// AudioData's queue, on the streaming thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugins/fmod/fmod_layer/fmod.h"

namespace vyk {

class AudioData;
struct AudioFrame;

class FrameReader {
public:
    explicit FrameReader(AudioData* data);
    // Hands a part-read frame back to the AudioData for deletion.
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // Fills `bytes` of 16-bit output from the oldest frames: 16-bit frames as they are, 32-bit
    // float frames converted (clamped to -1..1). What does not fit of a frame is kept for the
    // next read; when the queue runs dry the rest is silence. With nothing queued or another
    // sample width the buffer is left as it is.
    void read(uint8_t* out, size_t bytes);

    // The read callback of a frame-queue stream; its user data is the FrameReader.
    static FMOD_RESULT read_callback(FMOD_SOUND* sound, void* out, unsigned int bytes);

private:
    // The frame being read, taking the next one from the queue when the last is spent.
    AudioFrame* current();
    void drop_current();

    AudioData* data_;
    AudioFrame* pending_ = nullptr;
    size_t pending_offset_ = 0;
};

}  // namespace vyk
