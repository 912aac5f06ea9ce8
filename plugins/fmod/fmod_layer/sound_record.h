// The record behind a sound handle: a whole sound's samples, or a stream's decoder or read
// callback with the ring the streaming thread fills. Only the layer's own files include this.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "plugins/fmod/fmod_layer/file_decoder.h"
#include "plugins/fmod/fmod_layer/fmod.h"

struct FMOD_SOUND {
    FMOD_SYSTEM* system = nullptr;
    FMOD_MODE mode = 0;
    int channels = 2;
    int frequency = 44100;
    uint64_t length_frames = 0;  // 0: unknown (a stream whose container does not say)
    std::vector<int16_t> samples;  // a whole sound's interleaved samples

    // Streams: filled on the streaming thread from the decoder or the user's callback.
    bool stream = false;
    FMOD_SOUND_PCMREADCALLBACK read_callback = nullptr;
    void* userdata = nullptr;
    std::unique_ptr<fmod_layer::FileDecoder> decoder;  // touched by the streaming thread only
    std::string name;  // the file a decoder reads, for the log
    size_t capacity_frames = 0;
    size_t chunk_frames = 0;

    // Guarded by the system's mixer lock.
    std::deque<int16_t> ring;
    uint64_t ring_start = 0;  // stream frame number of the ring's first frame
    bool source_ended = false;
    bool rewind_wanted = false;
    bool played = false;
    uint64_t epoch = 0;  // grows on every restart, so a read in flight is dropped

    bool loops() const { return (mode & FMOD_LOOP_NORMAL) != 0; }

    // `frames` of this sound in `unit`: milliseconds, frames or bytes of its 16-bit samples;
    // FMOD_ERR_FORMAT, with nothing written, for any other unit.
    FMOD_RESULT frames_in_unit(uint64_t frames, FMOD_TIMEUNIT unit, unsigned* out) const
    {
        if (unit == FMOD_TIMEUNIT_MS)
            *out = unsigned(frames * 1000 / unsigned(frequency));
        else if (unit == FMOD_TIMEUNIT_PCM)
            *out = unsigned(frames);
        else if (unit == FMOD_TIMEUNIT_PCMBYTES)
            *out = unsigned(frames * channels * sizeof(int16_t));
        else
            return FMOD_ERR_FORMAT;
        return FMOD_OK;
    }
};
