// The plug-in object: its life cycle over the sound system, the sound list and every operation
// that names a sound by id and a play by channel index.
#include "plugins/fmod/audio_fmod.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "core/base/global_id.h"
#include "core/foundation/plugin_life_cycle.h"
#include "core/gpu/audio_data.h"
#include "plugins/fmod/fmod_sound.h"
#include "plugins/fmod/frame_reader.h"
#include "plugins/fmod/spectrum_window.h"
#include "plugins/fmod/tone_generator.h"

namespace vyk {

namespace {

// Passed to FMOD_System_Init() as the number of channels the system can play at once, over all
// sounds together.
constexpr int FMOD_VOICES = 128;
constexpr unsigned STREAM_BUFFER_BYTES = 65536;
// Differs from FILE_SOUND_MODE only by FMOD_CREATESTREAM: a stream is decoded while it plays, a
// plain sound is decoded whole when it is created.
constexpr FMOD_MODE FILE_STREAM_MODE = FMOD_CREATESTREAM | FMOD_HARDWARE | FMOD_2D | FMOD_LOOP_OFF;
constexpr FMOD_MODE FILE_SOUND_MODE = FMOD_HARDWARE | FMOD_2D | FMOD_LOOP_OFF;
// FMOD_OPENUSER means there is no file behind the sound: the name passed is null, and format, rate
// and samples come from the FMOD_CREATESOUNDEXINFO and its read callback.
constexpr FMOD_MODE TONE_MODE = FMOD_OPENUSER | FMOD_2D;
// The loop mode keeps a queue going past its nominal length: at the end of the FRAME_QUEUE_SECONDS
// the stream wraps and goes on asking the callback for samples.
constexpr FMOD_MODE FRAME_QUEUE_MODE = FMOD_OPENUSER | FMOD_CREATESTREAM | FMOD_2D | FMOD_LOOP_NORMAL;
// Queued frames are always played as 16-bit samples, whatever width they arrive in.
constexpr unsigned PCM16_BYTES = 2;
constexpr unsigned FRAME_QUEUE_SECONDS = 2;

// Samples made on demand have no position to move to, so a seek, such as the one at a loop's
// start, is answered with success and changes nothing.
FMOD_RESULT ignore_set_position(FMOD_SOUND*, int, unsigned int, FMOD_TIMEUNIT) { return FMOD_OK; }

// Describes a callback-fed sound for both tones and frame queues. `length` is in bytes but
// `decode_frames` is in samples per channel, so the two must not be swapped. `user` is the object
// the read callback works on and has to live as long as the sound.
FMOD_CREATESOUNDEXINFO user_stream_info(const AudioData& data, unsigned length, unsigned decode_frames,
                                        FMOD_SOUND_PCMREADCALLBACK read, void* user)
{
    FMOD_CREATESOUNDEXINFO info = {};
    // FMOD tells the structure's version by this size, so it must be set; the fields not named
    // here stay zero, which asks for the defaults.
    info.cbsize = sizeof info;
    info.length = length;
    info.numchannels = data.num_channels;
    info.defaultfrequency = data.sample_rate;
    info.format = FMOD_SOUND_FORMAT_PCM16;
    info.decodebuffersize = decode_frames;
    info.pcmreadcallback = read;
    info.pcmsetposcallback = ignore_set_position;
    info.userdata = user;
    return info;
}

}  // namespace

AudioFmod::AudioFmod(unsigned reported_version) : reported_version_(reported_version)
{
    vyk::set_plugin_identity(*this, IDENTITY, VYK_PLUGIN_BUILD_INFO);
}

AudioFmod::~AudioFmod()
{
    terminate();
    // Still set when create_system() made the system but a later step, such as the version check,
    // failed. After a full terminate() it is null, so nothing is released twice.
    if (system_)
        FMOD_System_Release(system_);
}

// ---- Life cycle ----

bool AudioFmod::create_system()
{
    FMOD_RESULT result = FMOD_OK;
    // A system left by an earlier failed attempt is used again, so a repeated initialize() does
    // not create a second one.
    if (!system_) {
        result = FMOD_System_Create(&system_);
        if (result != FMOD_OK) {
            system_ = nullptr;
            return check(result);
        }
        // Has to come before FMOD_System_GetVersion(), since the replaced version is the one the
        // check below compares.
        if (reported_version_)
            FMOD_System_SetReportedVersion(system_, reported_version_);
    }
    unsigned version = 0;
    if (!check(FMOD_System_GetVersion(system_, &version)))
        return false;
    tracef("FMOD version: %08x.", version);
    // The version is packed with the major number in the highest digits, so a plain unsigned
    // comparison orders versions: 0x00044430 is refused, 0x00044431 and 0x00044500 pass.
    if (version < REQUIRED_VERSION) {
        tracef_error("error: you are using an old version of FMOD %08x. This program requires %08x", version,
                     REQUIRED_VERSION);
        return false;
    }
    return check(FMOD_System_Init(system_, FMOD_VOICES, FMOD_INIT_NORMAL, nullptr));
}

bool AudioFmod::initialize()
{
    // Held over the check and the creation, so that two threads initializing together make one
    // system; the second finds the plug-in initialized and answers true.
    std::lock_guard<std::mutex> guard(lock_);
    if (is_initialized())
        return true;
    if (!create_system())
        return false;
    tracef("initialization ok.");
    return Plugin::initialize();
}

bool AudioFmod::terminate()
{
    // The order inside matters: stop, then drop the sounds, then close and release the system they
    // were made from. Clearing system_ last makes the operations that test it answer false or 0
    // from then on.
    return vyk::terminate_plugin_with(*this, [this] {
        // Runs before the lock is taken, because stop() reaches sound_killall(), which locks the
        // same non-recursive mutex and would deadlock.
        if (is_started())
            stop();
        std::lock_guard<std::mutex> guard(lock_);
        kill_all();
        FMOD_System_Close(system_);
        FMOD_System_Release(system_);
        system_ = nullptr;
    });
}

bool AudioFmod::start()
{
    return vyk::start_plugin_with(*this, [this] { return Plugin::start(); });
}

bool AudioFmod::stop()
{
    // Stopping destroys the sounds and does not merely silence them: their ids find nothing after
    // a restart, and scripts have to create them again.
    return vyk::stop_plugin_with(*this, [this] { sound_killall(); });
}

bool AudioFmod::update()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!system_)
        return false;
    FMOD_System_Update(system_);
    return true;
}

// ---- Creation ----

int AudioFmod::add(std::unique_ptr<FmodSound> sound)
{
    sound->id = GlobalId::get()->id();
    try {
        // If the list cannot grow, push_back() leaves `sound` unmoved, so the record is still
        // owned here and is destroyed on return instead of leaking.
        sounds_.push_back(std::move(sound));
    } catch (const std::bad_alloc&) {
        tracef_error("error: %s", FMOD_ErrorString(FMOD_ERR_MEMORY));
        return 0;
    }
    return sounds_.back()->id;
}

int AudioFmod::sound_create(const char* filename, int stream, int)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!system_ || !filename)
        return 0;
    // A setting of the system that applies to streams opened after it, hence set before each
    // creation. It counts raw file bytes, not decoded samples.
    FMOD_System_SetStreamBufferSize(system_, STREAM_BUFFER_BYTES, FMOD_TIMEUNIT_RAWBYTES);
    std::unique_ptr<FmodSound> sound(new FmodSound);
    const FMOD_RESULT result =
        stream ? FMOD_System_CreateStream(system_, filename, FILE_STREAM_MODE, nullptr, &sound->sound)
               : FMOD_System_CreateSound(system_, filename, FILE_SOUND_MODE, nullptr, &sound->sound);
    if (result != FMOD_OK) {
        tracef_error("error (%s): %s", filename, FMOD_ErrorString(result));
        return 0;
    }
    return add(std::move(sound));
}

// Creates the tone and also starts it paused, so its first play is already registered at channel
// index 0 and sound_set_paused() can make it heard without sound_play(). The id is returned even
// when that play fails.
int AudioFmod::sound_create_v2(AudioData* data)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!system_ || !data)
        return 0;
    std::unique_ptr<FmodSound> sound(new FmodSound);
    // The tone gets its own copy, so the caller may change or free `data` afterwards; later
    // changes go through sound_set_audio_data().
    sound->audio_data = new AudioData;
    sound->owns_audio_data = true;
    sound->audio_data->copy_from(*data);
    const AudioData& tone = *sound->audio_data;
    // Length in bytes: 44100 Hz, 2 channels, 16 bits and 5 seconds give 44100 * 2 * 2 * 5 =
    // 882000. The 64-bit start keeps the product from overflowing int before it is narrowed.
    const unsigned length = unsigned(int64_t(tone.sample_rate) * tone.num_channels * (tone.bits_per_sample / 8) *
                                     tone.num_seconds);
    // The callback's user pointer is the record's copy, the same object sound_set_audio_data()
    // writes to, and the decode buffer holds one second of samples.
    FMOD_CREATESOUNDEXINFO info =
        user_stream_info(tone, length, unsigned(tone.sample_rate), tone_read_callback, sound->audio_data);
    FMOD_System_SetStreamBufferSize(system_, STREAM_BUFFER_BYTES, FMOD_TIMEUNIT_RAWBYTES);
    if (!check(FMOD_System_CreateStream(system_, nullptr, TONE_MODE, &info, &sound->sound)))
        return 0;
    // Taken before the move: the record stays at its heap address when the list takes over the
    // pointer. When add() answers 0 the record is gone, so `id` must be tested before `made` is
    // used.
    FmodSound& made = *sound;
    const int id = add(std::move(sound));
    FMOD_CHANNEL* handle = nullptr;
    if (id && check(FMOD_System_PlaySound(system_, FMOD_CHANNEL_FREE, made.sound, 1, &handle)))
        register_channel(made, handle);
    return id;
}

// Keeps the caller's pointer where sound_create_v2() copies, so `data` must stay valid until the
// sound is killed. Starts no play; that is left to sound_play().
int AudioFmod::sound_create_v3(AudioData* data, float)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!system_ || !data)
        return 0;
    unsigned buffer_length = 0;
    int buffers = 0;
    FMOD_System_GetDSPBufferSize(system_, &buffer_length, &buffers);
    tracef("DSP buffer lenght: %lu - num buffers: %d", static_cast<unsigned long>(buffer_length), buffers);
    std::unique_ptr<FmodSound> sound(new FmodSound);
    sound->audio_data = data;
    sound->frame_reader.reset(new FrameReader(data));
    // At 48000 Hz in stereo this is 2 * 48000 * 2 * 2 = 384000 bytes, and the decode buffer below
    // covers the same two seconds as 96000 frames.
    const unsigned length = PCM16_BYTES * unsigned(data->sample_rate) * unsigned(data->num_channels) * FRAME_QUEUE_SECONDS;
    FMOD_CREATESOUNDEXINFO info = user_stream_info(*data, length, FRAME_QUEUE_SECONDS * unsigned(data->sample_rate),
                                                   FrameReader::read_callback, sound->frame_reader.get());
    if (!check(FMOD_System_CreateSound(system_, nullptr, FRAME_QUEUE_MODE, &info, &sound->sound)))
        return 0;
    return add(std::move(sound));
}

// ---- Records ----

FmodSound* AudioFmod::find(int id)
{
    for (const std::unique_ptr<FmodSound>& sound : sounds_)
        if (sound->id == id)
            return sound.get();
    return nullptr;
}

// Null without a system, for an unknown id or for an index no play has had, so the callers need
// one test before they touch the handle.
FmodChannel* AudioFmod::find_channel(int id, size_t channel)
{
    FmodSound* sound = system_ ? find(id) : nullptr;
    if (!sound || channel >= sound->channels.size())
        return nullptr;
    return sound->channels[channel].get();
}

size_t AudioFmod::register_channel(FmodSound& sound, FMOD_CHANNEL* handle)
{
    // A handle that is already listed keeps its index. Records are appended and not removed while
    // the sound lives, so an index handed to a script stays in range.
    for (size_t i = 0; i < sound.channels.size(); ++i)
        if (sound.channels[i]->handle == handle)
            return i;
    try {
        sound.channels.emplace_back(new FmodChannel);
    } catch (const std::bad_alloc&) {
        tracef_error("error: %s", FMOD_ErrorString(FMOD_ERR_MEMORY));
        return SIZE_MAX;
    }
    sound.channels.back()->handle = handle;
    return sound.channels.size() - 1;
}

bool AudioFmod::check(FMOD_RESULT result)
{
    if (result == FMOD_OK)
        return true;
    tracef_error("error: %s", FMOD_ErrorString(result));
    return false;
}

// Answers true for a channel that has ended or been taken over, so a true from the operations
// built on it does not prove that a value was read.
bool AudioFmod::check_channel(FMOD_RESULT result)
{
    if (result == FMOD_ERR_CHANNEL_STOLEN || result == FMOD_ERR_INVALID_HANDLE)
        return true;
    return check(result);
}

// Hands out the live object, not a copy: a tone's own data, or the object the caller gave to
// sound_create_v3().
AudioData* AudioFmod::sound_get_audio_data(int id)
{
    std::lock_guard<std::mutex> guard(lock_);
    FmodSound* sound = find(id);
    return sound ? sound->audio_data : nullptr;
}

bool AudioFmod::sound_set_audio_data(int id, const AudioData* data)
{
    std::lock_guard<std::mutex> guard(lock_);
    FmodSound* sound = find(id);
    if (!sound || !sound->audio_data || !data)
        return false;
    sound->audio_data->copy_from(*data);
    return true;
}

// The sound is released under the lock: its release waits for the streaming thread to leave
// it, and the streaming thread's callbacks never take the lock.
bool AudioFmod::sound_kill(int id)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto found = std::find_if(sounds_.begin(), sounds_.end(),
                              [id](const std::unique_ptr<FmodSound>& sound) { return sound->id == id; });
    if (found == sounds_.end())
        return false;
    if (!(*found)->channels.empty())
        FMOD_Channel_Stop((*found)->channels[0]->handle);
    sounds_.erase(found);
    return true;
}

bool AudioFmod::sound_killall()
{
    std::lock_guard<std::mutex> guard(lock_);
    kill_all();
    return true;
}

// Takes no lock, since terminate() and sound_killall() call it with the lock held; clearing the
// list destroys the records.
void AudioFmod::kill_all() { sounds_.clear(); }

bool AudioFmod::sound_set_loop_state(int id, bool loop)
{
    std::lock_guard<std::mutex> guard(lock_);
    FmodSound* sound = find(id);
    if (!sound)
        return false;
    FMOD_Sound_SetMode(sound->sound, loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    return true;
}

// ---- Playing ----

bool AudioFmod::sound_play(int id, size_t* channel)
{
    std::lock_guard<std::mutex> guard(lock_);
    FmodSound* sound = system_ ? find(id) : nullptr;
    if (!sound)
        return false;
    FMOD_CHANNEL* handle = nullptr;
    // The 0 starts the play unpaused. FMOD_CHANNEL_FREE asks for an unused channel, so the same
    // sound can play several times over itself.
    if (!check(FMOD_System_PlaySound(system_, FMOD_CHANNEL_FREE, sound->sound, 0, &handle)))
        return false;
    const size_t index = register_channel(*sound, handle);
    if (index == SIZE_MAX)
        return false;
    if (channel)
        *channel = index;
    return true;
}

bool AudioFmod::sound_is_playing(int id, size_t channel)
{
    std::lock_guard<std::mutex> guard(lock_);
    FmodChannel* record = find_channel(id, channel);
    if (!record)
        return false;
    FMOD_BOOL playing = 0;
    const FMOD_RESULT result = FMOD_Channel_IsPlaying(record->handle, &playing);
    // Any failure means not playing; check_channel() is called only to log the unexpected ones,
    // and the comma drops its answer.
    return result == FMOD_OK ? playing != 0 : (check_channel(result), false);
}

bool AudioFmod::sound_get_position_ms(int id, unsigned* ms, size_t channel)
{
    std::lock_guard<std::mutex> guard(lock_);
    FmodChannel* record = find_channel(id, channel);
    if (!record || !ms)
        return false;
    return check_channel(FMOD_Channel_GetPosition(record->handle, ms, FMOD_TIMEUNIT_MS));
}

// Needs no play, as the length belongs to the sound and not to a channel.
bool AudioFmod::sound_get_duration_ms(int id, unsigned* ms)
{
    std::lock_guard<std::mutex> guard(lock_);
    FmodSound* sound = system_ ? find(id) : nullptr;
    if (!sound || !ms)
        return false;
    return check_channel(FMOD_Sound_GetLength(sound->sound, ms, FMOD_TIMEUNIT_MS));
}

bool AudioFmod::sound_set_paused(int id, bool paused, size_t channel)
{
    std::lock_guard<std::mutex> guard(lock_);
    FmodChannel* record = find_channel(id, channel);
    return record && check_channel(FMOD_Channel_SetPaused(record->handle, paused));
}

bool AudioFmod::sound_get_paused(int id, bool* paused, size_t channel)
{
    std::lock_guard<std::mutex> guard(lock_);
    FmodChannel* record = find_channel(id, channel);
    if (!record || !paused)
        return false;
    FMOD_BOOL state = 0;
    const FMOD_RESULT result = FMOD_Channel_GetPaused(record->handle, &state);
    // Written only on success: for an ended channel the method answers true and leaves *paused as
    // the caller set it.
    if (result == FMOD_OK)
        *paused = state != 0;
    return check_channel(result);
}

bool AudioFmod::sound_get_volume(int id, float* volume, size_t channel)
{
    std::lock_guard<std::mutex> guard(lock_);
    FmodChannel* record = find_channel(id, channel);
    if (!record || !volume)
        return false;
    return check_channel(FMOD_Channel_GetVolume(record->handle, volume));
}

bool AudioFmod::sound_set_volume(int id, float volume, size_t channel)
{
    std::lock_guard<std::mutex> guard(lock_);
    FmodChannel* record = find_channel(id, channel);
    return record && check_channel(FMOD_Channel_SetVolume(record->handle, volume));
}

// ---- Spectrum ----

bool AudioFmod::sound_spectrum_read(int id, size_t channel, const char* window_name)
{
    std::lock_guard<std::mutex> guard(lock_);
    FmodChannel* record = find_channel(id, channel);
    if (!record)
        return false;
    return check_channel(FMOD_Channel_GetSpectrum(record->handle, record->spectrum, FMOD_SPECTRUM_VALUES, 0,
                                                  spectrum_window_from_name(window_name)));
}

// Reads what the last sound_spectrum_read() stored and asks the sound system nothing, so the
// values stay readable after the play has ended.
bool AudioFmod::sound_spectrum_get_value(int id, size_t index, float* value, size_t channel)
{
    std::lock_guard<std::mutex> guard(lock_);
    FmodSound* sound = find(id);
    if (!sound || channel >= sound->channels.size() || !value || index >= size_t(FMOD_SPECTRUM_VALUES))
        return false;
    *value = sound->channels[channel]->spectrum[index];
    return true;
}

bool AudioFmod::sound_spectrum_get_num_values(int id, size_t* count, size_t channel)
{
    std::lock_guard<std::mutex> guard(lock_);
    FmodSound* sound = find(id);
    if (!sound || channel >= sound->channels.size() || !count)
        return false;
    *count = FMOD_SPECTRUM_VALUES;
    return true;
}

}  // namespace vyk
