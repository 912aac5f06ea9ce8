// Making and releasing sounds: files decoded whole or opened as streams, user sounds described by
// their creation information and filled by their read callback.
#include <algorithm>

#include "plugins/fmod/fmod_layer/fmod_mixer.h"
#include "plugins/fmod/fmod_layer/fmod_system.h"
#include "plugins/fmod/fmod_layer/sound_record.h"

namespace {

// Stream reads take at most this share of the stream buffer, so the ring is topped up often.
constexpr size_t STREAM_READS_PER_BUFFER = 4;
// More interleaved channels than any sound format carries: a larger count is a bad description.
constexpr int MAX_USER_CHANNELS = 32;

// The size check comes before the other fields are read, so a structure of another layout is
// turned down by its first field. Only PCM16 is taken, as samples are held as int16_t throughout.
bool valid_user_info(const FMOD_CREATESOUNDEXINFO* info)
{
    return info && info->cbsize == int(sizeof(FMOD_CREATESOUNDEXINFO)) && info->numchannels > 0 &&
           info->numchannels <= MAX_USER_CHANNELS &&
           info->defaultfrequency > 0 && info->format == FMOD_SOUND_FORMAT_PCM16 && info->pcmreadcallback;
}

FMOD_RESULT describe_user_sound(FMOD_SOUND& sound, const FMOD_CREATESOUNDEXINFO* info)
{
    if (!valid_user_info(info))
        return FMOD_ERR_INVALID_PARAM;
    sound.channels = info->numchannels;
    sound.frequency = info->defaultfrequency;
    // Bytes become whole frames: 176400 bytes of stereo make 44100, and a partial frame at the end
    // is dropped.
    sound.length_frames = info->length / (sizeof(int16_t) * unsigned(info->numchannels));
    sound.read_callback = info->pcmreadcallback;
    sound.userdata = info->userdata;
    return FMOD_OK;
}

// A whole user sound is read through its callback once, at creation.
FMOD_RESULT read_user_sound(FMOD_SOUND& sound)
{
    try {
        sound.samples.assign(size_t(sound.length_frames) * sound.channels, 0);
    } catch (const std::bad_alloc&) {
        return FMOD_ERR_MEMORY;
    }
    // An empty sound is still created, without calling the callback; played, it ends at the first
    // mix.
    if (sound.samples.empty())
        return FMOD_OK;
    // This call runs on the thread creating the sound, not the streaming thread. Channels, rate
    // and user data are already set, so the callback can ask for them. An error from it makes the
    // creation fail.
    return sound.read_callback(&sound, sound.samples.data(), unsigned(sound.samples.size() * sizeof(int16_t)));
}

// Decodes block by block until the decoder gives nothing more. The length is counted from the
// frames that came out, and a short last block adds only the frames it made.
FMOD_RESULT read_file_sound(FMOD_SOUND& sound, fmod_layer::FileDecoder& decoder)
{
    constexpr int BLOCK_FRAMES = 4096;
    std::vector<int16_t> block(size_t(BLOCK_FRAMES) * sound.channels);
    try {
        for (int made; (made = decoder.read(block.data(), BLOCK_FRAMES)) > 0;)
            sound.samples.insert(sound.samples.end(), block.begin(), block.begin() + size_t(made) * sound.channels);
    } catch (const std::bad_alloc&) {
        return FMOD_ERR_MEMORY;
    }
    sound.length_frames = sound.samples.size() / sound.channels;
    return FMOD_OK;
}

FMOD_RESULT describe_sound(FMOD_SYSTEM& system, FMOD_SOUND& sound, const char* name,
                           const FMOD_CREATESOUNDEXINFO* info)
{
    if (sound.mode & FMOD_OPENUSER) {
        const FMOD_RESULT described = describe_user_sound(sound, info);
        // A user stream is only described here; the streaming thread calls its callback once the
        // sound is listed.
        if (described != FMOD_OK || sound.stream)
            return described;
        return read_user_sound(sound);
    }
    if (!name)
        return FMOD_ERR_INVALID_PARAM;
    // File sounds take the device's rate and channel count, with which the decoder is opened too,
    // so mix_voice steps through them one frame at a time.
    sound.channels = system.out_channels;
    sound.frequency = system.rate;
    const FMOD_RESULT opened = fmod_layer::FileDecoder::open(name, system.rate, system.out_channels, &sound.decoder);
    if (opened != FMOD_OK)
        return opened;
    if (sound.stream) {
        // A stream keeps its decoder for the streaming thread and its name for that thread's error
        // message. Its length is the one the decoder announces, as nothing has been read yet.
        sound.name = name;
        sound.length_frames = sound.decoder->announced_frames();
        return FMOD_OK;
    }
    const FMOD_RESULT read = read_file_sound(sound, *sound.decoder);
    sound.decoder.reset();
    return read;
}

// With 16384 bytes and stereo frames of 4 bytes, the ring holds 4096 frames and a read takes 1024,
// or 512 if the description asks for that. Both are at least 1, and a read is never larger than
// the ring, or the streaming thread would never find room for one.
void size_stream(const FMOD_SYSTEM& system, FMOD_SOUND& sound, const FMOD_CREATESOUNDEXINFO* info)
{
    const size_t frame_bytes = sizeof(int16_t) * size_t(sound.channels);
    sound.capacity_frames = std::max<size_t>(system.stream_buffer_bytes / frame_bytes, 1);
    size_t chunk = std::max<size_t>(sound.capacity_frames / STREAM_READS_PER_BUFFER, 1);
    if (info && info->decodebuffersize)
        chunk = std::min<size_t>(chunk, info->decodebuffersize);
    sound.chunk_frames = chunk;
}

FMOD_RESULT create(FMOD_SYSTEM* system, const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* info,
                   FMOD_SOUND** made)
{
    if (!system || !made)
        return FMOD_ERR_INVALID_PARAM;
    *made = nullptr;
    if (!system->initialised)
        return FMOD_ERR_UNINITIALIZED;
    // Owned here until the end, so each early return frees the half-made sound.
    std::unique_ptr<FMOD_SOUND> sound(new FMOD_SOUND);
    sound->system = system;
    sound->mode = (mode & FMOD_LOOP_NORMAL) ? mode : (mode | FMOD_LOOP_OFF);
    sound->stream = (mode & FMOD_CREATESTREAM) != 0;
    const FMOD_RESULT described = describe_sound(*system, *sound, name, info);
    if (described != FMOD_OK)
        return described;
    if (sound->stream)
        size_stream(*system, *sound, info);
    {
        // The sound is listed only when fully described and sized, because the streaming thread
        // may pick it up as soon as this lock is released.
        std::lock_guard<std::mutex> guard(system->sounds_lock);
        system->sounds.push_back(sound.get());
    }
    // Wakes the streaming thread so that a stream's ring starts to fill before it is played.
    system->wake_streamer.notify_all();
    *made = sound.release();
    return FMOD_OK;
}

}  // namespace

FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM* system, const char* name, FMOD_MODE mode,
                                    FMOD_CREATESOUNDEXINFO* exinfo, FMOD_SOUND** sound)
{
    return create(system, name, mode, exinfo, sound);
}

FMOD_RESULT FMOD_System_CreateStream(FMOD_SYSTEM* system, const char* name, FMOD_MODE mode,
                                     FMOD_CREATESOUNDEXINFO* exinfo, FMOD_SOUND** sound)
{
    return create(system, name, mode | FMOD_CREATESTREAM, exinfo, sound);
}

// The sound leaves the list first, so no new read starts; then its voices end, so the mixer lets
// go of it; then a read under way is waited for, and only then is it deleted. Calling this from
// the sound's own read callback would wait for ever.
FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND* sound)
{
    if (!sound)
        return FMOD_ERR_INVALID_PARAM;
    FMOD_SYSTEM& system = *sound->system;
    {
        std::unique_lock<std::mutex> lock(system.sounds_lock);
        auto found = std::find(system.sounds.begin(), system.sounds.end(), sound);
        if (found == system.sounds.end())
            return FMOD_ERR_INVALID_HANDLE;
        system.sounds.erase(found);
        {
            // The mixer lock is taken inside the list lock, the same order as on the streaming
            // thread; the reverse could deadlock.
            std::lock_guard<std::mutex> guard(system.mixer);
            for (fmod_layer::Voice& voice : system.voices)
                if (voice.active && voice.sound == sound)
                    fmod_layer::finish_voice(voice);
        }
        system.sound_left.wait(lock, [&system, sound] { return system.streaming != sound; });
    }
    delete sound;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_SetMode(FMOD_SOUND* sound, FMOD_MODE mode)
{
    if (!sound)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<std::mutex> guard(sound->system->mixer);
    const FMOD_MODE loop_bits = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL;
    // Only the loop bits can change after creation: 0x81 set to 0x2 becomes 0x82, still a stream.
    // A mode with neither loop bit changes nothing.
    if (mode & loop_bits)
        sound->mode = (sound->mode & ~loop_bits) | (mode & loop_bits);
    return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_GetLength(FMOD_SOUND* sound, unsigned int* length, FMOD_TIMEUNIT unit)
{
    if (!sound || !length)
        return FMOD_ERR_INVALID_PARAM;
    return sound->frames_in_unit(sound->length_frames, unit, length);
}

// Takes no lock, so a read callback, which is given only the sound, can use it to reach its own
// data.
FMOD_RESULT FMOD_Sound_GetUserData(FMOD_SOUND* sound, void** userdata)
{
    if (!sound || !userdata)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = sound->userdata;
    return FMOD_OK;
}
