// The streaming thread: keeps each stream's ring filled from its decoder or read callback. The
// read runs outside every lock, with the sound marked as the one being streamed, so releasing
// it waits for the thread to leave it. The streams take turns, one read each, so that none that
// keeps asking holds back those after it.
#include <chrono>

#include "core/base/log_mgr.h"

#include "plugins/fmod/fmod_layer/fmod_streamer.h"
#include "plugins/fmod/fmod_layer/fmod_system.h"
#include "plugins/fmod/fmod_layer/sound_record.h"

namespace fmod_layer {

namespace {

constexpr std::chrono::milliseconds STREAMER_IDLE{5};

struct Request {
    size_t frames = 0;
    uint64_t epoch = 0;
    bool rewind = false;
};

// What the sound needs now; no frames when its ring is full enough or its source is spent.
Request request_for(FMOD_SYSTEM& system, FMOD_SOUND& sound)
{
    std::lock_guard<std::mutex> guard(system.mixer);
    Request request;
    const size_t buffered = sound.ring.size() / sound.channels;
    if (sound.source_ended || buffered + sound.chunk_frames > sound.capacity_frames)
        return request;
    request.frames = sound.chunk_frames;
    request.epoch = sound.epoch;
    request.rewind = sound.rewind_wanted;
    sound.rewind_wanted = false;
    return request;
}

// Reads on the streaming thread; the frames made (fewer than asked at a file's end). A looping
// file that gives nothing from its start (emptied or cut while it plays) fails, or it would be
// rewound and read again for ever.
size_t read_source(FMOD_SOUND& sound, const Request& request, std::vector<int16_t>& samples, bool* failed)
{
    samples.assign(request.frames * sound.channels, 0);
    if (sound.decoder) {
        if (request.rewind && !sound.decoder->rewind()) {
            *failed = true;
            return 0;
        }
        const size_t made = size_t(sound.decoder->read(samples.data(), int(request.frames)));
        *failed = request.rewind && made == 0;
        return made;
    }
    const unsigned bytes = unsigned(samples.size() * sizeof(int16_t));
    *failed = sound.read_callback(&sound, samples.data(), bytes) != FMOD_OK;
    return *failed ? 0 : request.frames;
}

void deliver(FMOD_SYSTEM& system, FMOD_SOUND& sound, const Request& request, std::vector<int16_t>& samples,
             size_t made, bool failed)
{
    std::lock_guard<std::mutex> guard(system.mixer);
    if (request.epoch != sound.epoch)
        return;
    sound.ring.insert(sound.ring.end(), samples.begin(), samples.begin() + made * sound.channels);
    if (failed && sound.decoder)
        vyk::LogMgr::get()->tracef_error("[FMOD] error (%s): the looping stream reads nothing from its start, "
                                         "and ends", sound.name.c_str());
    if (failed)
        sound.source_ended = true;
    else if (made < request.frames && sound.decoder) {
        if (sound.loops())
            sound.rewind_wanted = true;
        else
            sound.source_ended = true;
    }
}

}  // namespace

void stream_sounds(FMOD_SYSTEM* system)
{
    std::vector<int16_t> samples;
    size_t turn = 0;  // where the next pass over the list starts
    std::unique_lock<std::mutex> lock(system->sounds_lock);
    while (!system->stopping) {
        bool read_any = false;
        const size_t count = system->sounds.size();
        for (size_t step = 0; step < count; ++step) {
            const size_t at = (turn + step) % count;
            FMOD_SOUND* sound = system->sounds[at];
            if (!sound->stream)
                continue;
            const Request request = request_for(*system, *sound);
            if (request.frames == 0)
                continue;
            turn = at + 1;
            system->streaming = sound;
            lock.unlock();
            bool failed = false;
            const size_t made = read_source(*sound, request, samples, &failed);
            deliver(*system, *sound, request, samples, made, failed);
            lock.lock();
            system->streaming = nullptr;
            system->sound_left.notify_all();
            read_any = true;
            break;  // the list may have changed meanwhile
        }
        if (!read_any)
            system->wake_streamer.wait_for(lock, STREAMER_IDLE);
    }
}

}  // namespace fmod_layer
