// The system's life cycle, its device and streaming thread, and playing sounds on its voices.
#include <algorithm>

#include "platform/platform_audio.h"
#include "plugins/fmod/fmod_layer/fmod_channel_calls.h"
#include "plugins/fmod/fmod_layer/fmod_mixer.h"
#include "plugins/fmod/fmod_layer/fmod_streamer.h"
#include "plugins/fmod/fmod_layer/fmod_system.h"
#include "plugins/fmod/fmod_layer/sound_record.h"

namespace {

// These are what the device is asked for; what it grants is stored in the system and used from
// then on.
constexpr int MIXER_RATE = 44100;
constexpr int MIXER_CHANNELS = 2;
constexpr int MIXER_DEVICE_SAMPLES = 1024;

FMOD_RESULT open_output(FMOD_SYSTEM& system)
{
    if (!platform::audio_init())
        return FMOD_ERR_OUTPUT_INIT;
    platform::AudioSpec wanted;
    wanted.frequency = MIXER_RATE;
    wanted.channels = MIXER_CHANNELS;
    wanted.samples = MIXER_DEVICE_SAMPLES;
    wanted.callback = fmod_layer::mix_output;
    // The device keeps this pointer, so the system must stay at its address until the device is
    // closed.
    wanted.user = &system;
    platform::AudioSpec obtained;
    system.device = platform::audio_open_device(wanted, &obtained);
    if (!system.device) {
        // Balances the audio_init above, as FMOD_System_Close won't do it for a system that failed
        // to initialise.
        platform::audio_quit();
        return FMOD_ERR_OUTPUT_INIT;
    }
    system.rate = obtained.frequency;
    system.out_channels = obtained.channels;
    system.device_samples = obtained.samples;
    return FMOD_OK;
}

// The voice a new play takes: the first idle one, else the one playing longest.
size_t free_voice(const FMOD_SYSTEM& system)
{
    // `order` grows with each play, so the lowest is the oldest. Paused voices are active and can
    // be taken too. At least one voice must exist, which FMOD_System_Init ensures by refusing a
    // count of 0.
    size_t oldest = 0;
    for (size_t i = 0; i < system.voices.size(); ++i) {
        if (!system.voices[i].active)
            return i;
        if (system.voices[i].order < system.voices[oldest].order)
            oldest = i;
    }
    return oldest;
}

// A stream plays on one voice at a time, from its start.
void restart_stream(FMOD_SYSTEM& system, FMOD_SOUND& sound)
{
    // The ring serves a single reader: a second voice would lose the frames that trim_ring drops
    // behind the first.
    for (fmod_layer::Voice& voice : system.voices)
        if (voice.active && voice.sound == &sound)
            fmod_layer::finish_voice(voice);
    // A first play keeps what was buffered since creation. Later ones empty the ring and ask for a
    // rewind, and the new epoch makes the streaming thread discard a read begun before it. A user
    // stream has no decoder and carries on from its buffered frames.
    if (sound.played && sound.decoder) {
        sound.ring.clear();
        sound.ring_start = 0;
        sound.source_ended = false;
        sound.rewind_wanted = true;
        ++sound.epoch;
    }
    sound.played = true;
}

}  // namespace

// Only makes the record; the device, the voices and the thread come with FMOD_System_Init.
FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM** system)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = new FMOD_SYSTEM;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_SetReportedVersion(FMOD_SYSTEM* system, unsigned int version)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    system->version = version;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_GetVersion(FMOD_SYSTEM* system, unsigned int* version)
{
    if (!system || !version)
        return FMOD_ERR_INVALID_PARAM;
    *version = system->version;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM* system, int maxchannels, FMOD_INITFLAGS, void*)
{
    if (!system || maxchannels <= 0)
        return FMOD_ERR_INVALID_PARAM;
    if (system->initialised)
        return FMOD_ERR_INITIALIZED;
    if (!fmod_layer::register_system(system))
        return FMOD_ERR_MEMORY;
    {
        std::lock_guard<std::mutex> guard(system->mixer);
        system->voices.assign(std::min<size_t>(size_t(maxchannels), FMOD_MAX_VOICES), fmod_layer::Voice());
        // A provisional size, 16384 samples, for a callback that might come before the device's
        // real block size is known; it is replaced below.
        system->mix_buffer.assign(size_t(MIXER_DEVICE_SAMPLES) * 8 * MIXER_CHANNELS, 0);
    }
    const FMOD_RESULT opened = open_output(*system);
    if (opened != FMOD_OK) {
        fmod_layer::unregister_system(system);
        return opened;
    }
    {
        std::lock_guard<std::mutex> guard(system->mixer);
        system->mix_buffer.assign(size_t(system->device_samples) * system->out_channels, 0);
    }
    // Reset so that a closed system can be initialised again.
    system->stopping = false;
    // Started after the device has opened, so a failure above leaves no thread to join.
    system->streamer = std::thread(fmod_layer::stream_sounds, system);
    system->initialised = true;
    // Sound starts last, when voices, buffer and thread are ready.
    platform::audio_pause_device(system->device, false);
    return FMOD_OK;
}

// The device's callback and the streaming thread both use the sounds, so the device is closed and
// the thread joined before any sound is deleted. A system that isn't initialised has nothing to
// undo and gets FMOD_OK.
FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM* system)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    if (!system->initialised)
        return FMOD_OK;
    platform::audio_close_device(system->device);
    platform::audio_quit();
    system->device = 0;
    {
        std::lock_guard<std::mutex> guard(system->sounds_lock);
        // Set under the lock the streaming thread holds when it tests the flag, so the wake-up
        // can't fall between its test and its wait.
        system->stopping = true;
    }
    system->wake_streamer.notify_all();
    system->streamer.join();
    fmod_layer::unregister_system(system);
    std::vector<FMOD_SOUND*> sounds;
    {
        std::lock_guard<std::mutex> guard(system->sounds_lock);
        sounds.swap(system->sounds);
    }
    {
        // Also waits for a channel call that found the system before it was unregistered.
        std::lock_guard<std::mutex> guard(system->mixer);
        system->voices.clear();
    }
    // Sounds not yet released are deleted here, and their pointers must not be used afterwards.
    for (FMOD_SOUND* sound : sounds)
        delete sound;
    system->initialised = false;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM* system)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    FMOD_System_Close(system);
    delete system;
    return FMOD_OK;
}

// Does no work, as mixing and streaming run on their own threads.
FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM* system)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    return system->initialised ? FMOD_OK : FMOD_ERR_UNINITIALIZED;
}

FMOD_RESULT FMOD_System_SetStreamBufferSize(FMOD_SYSTEM* system, unsigned int size, FMOD_TIMEUNIT unit)
{
    if (!system || size == 0 || unit != FMOD_TIMEUNIT_RAWBYTES)
        return FMOD_ERR_INVALID_PARAM;
    // Read when a stream is created, so existing streams keep their size.
    system->stream_buffer_bytes = size;
    return FMOD_OK;
}

// Either pointer may be null. Before initialisation the length is the default of 1024.
FMOD_RESULT FMOD_System_GetDSPBufferSize(FMOD_SYSTEM* system, unsigned int* length, int* numbuffers)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    if (length)
        *length = unsigned(system->device_samples);
    if (numbuffers)
        *numbuffers = 1;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM* system, FMOD_CHANNELINDEX index, FMOD_SOUND* sound,
                                  FMOD_BOOL paused, FMOD_CHANNEL** channel)
{
    if (!system || !sound || sound->system != system || index != FMOD_CHANNEL_FREE)
        return FMOD_ERR_INVALID_PARAM;
    if (!system->initialised)
        return FMOD_ERR_UNINITIALIZED;
    std::lock_guard<std::mutex> guard(system->mixer);
    // Comes before the search for a voice, so the one this stream was playing on is idle again and
    // another sound need not be cut off. It may also reset `ring_start`, which the origin below is
    // taken from.
    if (sound->stream)
        restart_stream(*system, *sound);
    const size_t at = free_voice(*system);
    fmod_layer::Voice& voice = system->voices[at];
    // Carried across the reset of the voice; starting again from 0 could make old handles match a
    // new sound.
    const uint32_t generation = voice.generation + 1;
    voice = fmod_layer::Voice();
    voice.generation = generation;
    voice.sound = sound;
    voice.active = true;
    voice.paused = paused != 0;
    voice.origin = sound->stream ? sound->ring_start : 0;
    voice.position = double(voice.origin);
    voice.order = ++system->plays;
    // Made under the mixer lock, so the handle holds the generation of this very play.
    if (channel)
        *channel = fmod_layer::channel_handle(*system, at);
    return FMOD_OK;
}
