#include "platform/platform_audio.h"

#include <SDL.h>

#include <mutex>
#include <set>
#include <string>

#include "platform/platform_report.h"

namespace platform {

namespace {

// Silent stand-ins for a sound card, tried in order. SDL's disk driver writing to /dev/null
// comes first: it keeps each device's pace and, unlike the dummy driver, opens more than one
// output device, so several sources still play side by side.
struct Fallback {
    const char* driver;
    const char* device;  // the name devices open under; null for the driver's default
};
const Fallback FALLBACKS[] = {{"disk", "/dev/null"}, {"dummy", nullptr}};

// Guards the count, the open devices and every start and stop of the subsystem.
std::mutex g_audio_mutex;
int g_audio_count = 0;
std::set<unsigned> g_open_devices;
const Fallback* g_fallback = nullptr;  // the stand-in in use; null while SDL chose the driver

thread_local std::string t_audio_error;

void keep_error(const std::string& text) { t_audio_error = text; }

// nullptr leaves the choice to SDL (and to SDL_AUDIODRIVER). A driver named here overrides the
// environment for this start only.
bool start_subsystem_with(const char* driver)
{
    if (driver)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (driver)
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return started;
}

bool start_fallback(const std::string& reason)
{
    for (const Fallback& fallback : FALLBACKS) {
        if (!start_subsystem_with(fallback.driver))
            continue;
        g_fallback = &fallback;
        report_info("Audio: no sound device (%s); SDL's \"%s\" driver plays in silence", reason.c_str(),
                    fallback.driver);
        return true;
    }
    return false;
}

void stop_subsystem()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_fallback = nullptr;
}

// With g_audio_mutex held from here on.

bool init_locked()
{
    if (g_audio_count == 0 && !start_subsystem_with(nullptr) && !start_fallback(SDL_GetError())) {
        keep_error(SDL_GetError());
        return false;
    }
    ++g_audio_count;
    return true;
}

void quit_locked()
{
    if (g_audio_count > 0 && --g_audio_count == 0)
        stop_subsystem();
}

// A driver can start and still open no device (ALSA without a card). While no device is open
// on it, the subsystem moves to the fallback driver; the counts held stay valid across.
bool restart_on_fallback_locked(const std::string& reason)
{
    if (!g_open_devices.empty() || g_fallback)
        return false;
    stop_subsystem();
    if (start_fallback(reason))
        return true;
    start_subsystem_with(nullptr);
    return false;
}

unsigned open_locked(const AudioSpec& wanted, SDL_AudioSpec* obtained)
{
    SDL_AudioSpec request;
    SDL_zero(request);
    request.freq = wanted.frequency;
    request.format = AUDIO_S16SYS;
    request.channels = static_cast<Uint8>(wanted.channels);
    request.samples = static_cast<Uint16>(wanted.samples);
    request.callback = wanted.callback;
    request.userdata = wanted.user;
    // Without "allowed changes" SDL converts to the device's format itself.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(g_fallback ? g_fallback->device : nullptr, 0, &request, obtained, 0);
    if (!device && restart_on_fallback_locked(SDL_GetError()))
        device = SDL_OpenAudioDevice(g_fallback->device, 0, &request, obtained, 0);
    return device;
}

}  // namespace

bool audio_init()
{
    std::lock_guard<std::mutex> guard(g_audio_mutex);
    return init_locked();
}

void audio_quit()
{
    std::lock_guard<std::mutex> guard(g_audio_mutex);
    quit_locked();
}

bool audio_is_initialised()
{
    std::lock_guard<std::mutex> guard(g_audio_mutex);
    return g_audio_count > 0;
}

unsigned audio_open_device(const AudioSpec& wanted, AudioSpec* obtained)
{
    if (wanted.frequency <= 0 || wanted.channels < 1 || wanted.channels > 255 || wanted.samples < 1 ||
        wanted.samples > 65535 || !wanted.callback) {
        keep_error("invalid audio device settings");
        return 0;
    }
    std::lock_guard<std::mutex> guard(g_audio_mutex);
    if (!init_locked())
        return 0;
    SDL_AudioSpec got;
    SDL_zero(got);
    const unsigned device = open_locked(wanted, &got);
    if (!device) {
        keep_error(SDL_GetError());
        quit_locked();
        return 0;
    }
    g_open_devices.insert(device);
    if (obtained) {
        *obtained = wanted;
        obtained->frequency = got.freq;
        obtained->channels = got.channels;
        obtained->samples = got.samples;
    }
    return device;
}

void audio_close_device(unsigned device)
{
    {
        std::lock_guard<std::mutex> guard(g_audio_mutex);
        if (!g_open_devices.count(device))
            return;
    }
    // Outside the lock: closing waits for the device's callback, and other devices open and
    // close meanwhile. The device stays listed until it is gone, so the subsystem is not
    // restarted under it.
    SDL_PauseAudioDevice(device, 1);
    SDL_CloseAudioDevice(device);
    std::lock_guard<std::mutex> guard(g_audio_mutex);
    g_open_devices.erase(device);
    quit_locked();
}

void audio_pause_device(unsigned device, bool paused)
{
    if (device)
        SDL_PauseAudioDevice(device, paused ? 1 : 0);
}

int audio_driver_count() { return SDL_GetNumAudioDrivers(); }

const char* audio_driver_at(int index) { return SDL_GetAudioDriver(index); }

const char* audio_driver_name()
{
    std::lock_guard<std::mutex> guard(g_audio_mutex);
    const char* driver = g_audio_count > 0 ? SDL_GetCurrentAudioDriver() : nullptr;
    return driver ? driver : "";
}

const char* audio_last_error() { return t_audio_error.c_str(); }

}  // namespace platform
