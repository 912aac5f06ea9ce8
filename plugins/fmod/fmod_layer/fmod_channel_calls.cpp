// Channel handles and the calls on them. A handle packs (system slot + 1, voice generation,
// voice index); a voice whose generation moved on has finished (it is idle) or plays another
// sound (it is active), which the handle's calls answer with FMOD_ERR_INVALID_HANDLE or
// FMOD_ERR_CHANNEL_STOLEN.
#include <cstdint>

#include "plugins/fmod/fmod_layer/fmod_channel_calls.h"
#include "plugins/fmod/fmod_layer/fmod_mixer.h"
#include "plugins/fmod/fmod_layer/fmod_system.h"
#include "plugins/fmod/fmod_layer/sound_record.h"
#include "plugins/fmod/fmod_layer/spectrum.h"

namespace fmod_layer {

namespace {

constexpr int MAX_SYSTEMS = 64;
// The voice index fills bits 0 to 7, the generation bits 8 to 39 and the slot number the bits from
// 40 up. Eight bits hold indexes up to 255, enough for FMOD_MAX_VOICES. Raising that limit past
// 256 needs more bits here.
constexpr int HANDLE_VOICE_BITS = 8;
constexpr int HANDLE_GENERATION_BITS = 32;

// Guards the registry and is taken before a system's mixer lock, never while holding it.
std::mutex registry_lock;
FMOD_SYSTEM* registry[MAX_SYSTEMS] = {};

struct HandleParts {
    uint64_t slot;
    uint32_t generation;
    size_t voice;
};

// Undoes channel_handle: 0x10000000102 gives slot 1, generation 1, voice 2. The cast to 32 bits
// cuts the slot off the generation. A null handle gives slot 0, which with_voice refuses.
HandleParts split(FMOD_CHANNEL* channel)
{
    const uint64_t value = uint64_t(reinterpret_cast<uintptr_t>(channel));
    return {(value >> (HANDLE_VOICE_BITS + HANDLE_GENERATION_BITS)),
            uint32_t(value >> HANDLE_VOICE_BITS), size_t(value & ((1u << HANDLE_VOICE_BITS) - 1))};
}

// Runs `call` on the handle's voice under its system's mixer lock.
template <class Call>
FMOD_RESULT with_voice(FMOD_CHANNEL* channel, Call call)
{
    const HandleParts parts = split(channel);
    std::unique_lock<std::mutex> registered(registry_lock);
    if (parts.slot == 0 || parts.slot > MAX_SYSTEMS || !registry[parts.slot - 1])
        return FMOD_ERR_INVALID_HANDLE;
    FMOD_SYSTEM& system = *registry[parts.slot - 1];
    // The mixer lock is taken before the registry lock is let go, so the system can't be closed in
    // between: FMOD_System_Close unregisters it first, then needs this mixer lock to clear the
    // voices. `call` runs with the mixer lock held and must not take it again.
    std::lock_guard<std::mutex> guard(system.mixer);
    registered.unlock();
    if (parts.voice >= system.voices.size())
        return FMOD_ERR_INVALID_HANDLE;
    Voice& voice = system.voices[parts.voice];
    // Finishing and playing each raise the generation. A first play gets 1, its end makes it 2 and
    // the next play 3, so handle 1 is invalid while the voice idles at 2 and stolen once it plays
    // at 3.
    if (voice.generation != parts.generation)
        return voice.active ? FMOD_ERR_CHANNEL_STOLEN : FMOD_ERR_INVALID_HANDLE;
    if (!voice.active)
        return FMOD_ERR_INVALID_HANDLE;
    return call(voice);
}

}  // namespace

bool register_system(FMOD_SYSTEM* system)
{
    std::lock_guard<std::mutex> guard(registry_lock);
    for (int slot = 0; slot < MAX_SYSTEMS; ++slot) {
        if (!registry[slot]) {
            registry[slot] = system;
            system->slot = slot;
            return true;
        }
    }
    return false;
}

void unregister_system(FMOD_SYSTEM* system)
{
    std::lock_guard<std::mutex> guard(registry_lock);
    // The slot is -1 while the system is not registered, so a second call changes nothing.
    if (system->slot >= 0)
        registry[system->slot] = nullptr;
    system->slot = -1;
}

// The slot is stored plus one so that no handle of a registered system is null.
FMOD_CHANNEL* channel_handle(const FMOD_SYSTEM& system, size_t index)
{
    const uint64_t value = (uint64_t(system.slot + 1) << (HANDLE_VOICE_BITS + HANDLE_GENERATION_BITS)) |
                           (uint64_t(system.voices[index].generation) << HANDLE_VOICE_BITS) | index;
    return reinterpret_cast<FMOD_CHANNEL*>(uintptr_t(value));
}

}  // namespace fmod_layer

using fmod_layer::Voice;
using fmod_layer::with_voice;

FMOD_RESULT FMOD_Channel_Stop(FMOD_CHANNEL* channel)
{
    return with_voice(channel, [](Voice& voice) {
        fmod_layer::finish_voice(voice);
        return FMOD_OK;
    });
}

// A paused voice still counts as playing, since only its active flag is checked. The answer is set
// to 0 first, so a handle that fails leaves 0 behind along with the error.
FMOD_RESULT FMOD_Channel_IsPlaying(FMOD_CHANNEL* channel, FMOD_BOOL* playing)
{
    if (playing)
        *playing = 0;
    return with_voice(channel, [playing](Voice&) {
        if (playing)
            *playing = 1;
        return FMOD_OK;
    });
}

FMOD_RESULT FMOD_Channel_GetPosition(FMOD_CHANNEL* channel, unsigned int* position, FMOD_TIMEUNIT unit)
{
    if (!position)
        return FMOD_ERR_INVALID_PARAM;
    return with_voice(channel, [position, unit](Voice& voice) {
        const FMOD_SOUND& sound = *voice.sound;
        // A stream's position counts the frames of its ring, so the frame it started at is taken
        // off. A looping stream counts on past its length: at 2500 frames into a sound of 1000,
        // the position given is 500.
        uint64_t frames = uint64_t(voice.position) - voice.origin;
        if (sound.loops() && sound.length_frames)
            frames %= sound.length_frames;
        return sound.frames_in_unit(frames, unit, position);
    });
}

FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL* channel, FMOD_BOOL paused)
{
    return with_voice(channel, [paused](Voice& voice) {
        voice.paused = paused != 0;
        return FMOD_OK;
    });
}

FMOD_RESULT FMOD_Channel_GetPaused(FMOD_CHANNEL* channel, FMOD_BOOL* paused)
{
    if (!paused)
        return FMOD_ERR_INVALID_PARAM;
    return with_voice(channel, [paused](Voice& voice) {
        *paused = voice.paused;
        return FMOD_OK;
    });
}

FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL* channel, float volume)
{
    return with_voice(channel, [volume](Voice& voice) {
        // Volumes are held between 0 and 1, so 1.5 is stored, and later read back, as 1.
        voice.volume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
        return FMOD_OK;
    });
}

FMOD_RESULT FMOD_Channel_GetVolume(FMOD_CHANNEL* channel, float* volume)
{
    if (!volume)
        return FMOD_ERR_INVALID_PARAM;
    return with_voice(channel, [volume](Voice& voice) {
        *volume = voice.volume;
        return FMOD_OK;
    });
}

FMOD_RESULT FMOD_Channel_GetSpectrum(FMOD_CHANNEL* channel, float* spectrumarray, int numvalues,
                                     int channeloffset, FMOD_DSP_FFT_WINDOW window)
{
    if (!spectrumarray || numvalues <= 0 || numvalues > FMOD_SPECTRUM_VALUES || channeloffset < 0 ||
        channeloffset > 1)
        return FMOD_ERR_INVALID_PARAM;
    float samples[FMOD_SPECTRUM_WINDOW_SIZE];
    // Only the copy is made under the mixer lock; the analysis runs after it, so the device's
    // thread isn't kept waiting. `history_next` is the slot written next and so the oldest: from
    // 10, the copy reads 10 to 255, then 0 to 9.
    const FMOD_RESULT result = with_voice(channel, [&samples, channeloffset](Voice& voice) {
        for (int n = 0; n < FMOD_SPECTRUM_WINDOW_SIZE; ++n)
            samples[n] = voice.history[(voice.history_next + n) % FMOD_SPECTRUM_WINDOW_SIZE][channeloffset];
        return FMOD_OK;
    });
    if (result != FMOD_OK)
        return result;
    return fmod_layer::spectrum_magnitudes(samples, window, spectrumarray, numvalues) ? FMOD_OK : FMOD_ERR_MEMORY;
}
