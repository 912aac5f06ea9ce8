// Stand-in sound devices for the media harness (silent_audio.h).
#include "fuzz/silent_audio.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/platform_audio.h"

namespace {

struct Device {
    platform::AudioSpec spec;
    bool paused = true;
};

// Counts audio_init calls and open devices together; audio counts as initialised while it is above
// 0.
int initialisations = 0;
// Ids start at 1, since audio_open_device answers 0 for a refusal.
unsigned next_device = 1;
std::map<unsigned, Device> devices;
const char* const DRIVER = "silent";
const char* error_text = "";

}  // namespace

namespace fuzz {

void play_audio_buffers()
{
    // A callback must not close its own device: the loop still stands on that map element.
    for (auto& [id, device] : devices) {
        if (device.paused)
            continue;
        // Signed 16-bit samples, as the platform's devices play.
        std::vector<uint8_t> buffer(size_t(device.spec.samples) * size_t(device.spec.channels) * 2);
        // 4,096 samples of 2 channels make 16,384 bytes. The limits checked at opening keep the
        // size within an int: at most 65,535 * 255 * 2 = 33,422,850.
        device.spec.callback(device.spec.user, buffer.data(), int(buffer.size()));
    }
}

}  // namespace fuzz

namespace platform {

bool audio_init()
{
    ++initialisations;
    return true;
}

void audio_quit()
{
    if (initialisations > 0)
        --initialisations;
}

bool audio_is_initialised() { return initialisations > 0; }

// The platform's own limits on what a device may be asked for.
unsigned audio_open_device(const AudioSpec& wanted, AudioSpec* obtained)
{
    if (wanted.frequency <= 0 || wanted.channels < 1 || wanted.channels > 255 || wanted.samples < 1 ||
        wanted.samples > 65535 || !wanted.callback) {
        error_text = "invalid audio device settings";
        return 0;
    }
    // The device holds an initialisation of its own until it is closed, so an audio_quit in
    // between leaves audio initialised.
    ++initialisations;
    const unsigned id = next_device++;
    devices[id].spec = wanted;
    if (obtained)
        *obtained = wanted;
    return id;
}

void audio_close_device(unsigned device)
{
    // An unknown or already closed id erases nothing, so the device's initialisation is given back
    // once.
    if (devices.erase(device) > 0)
        audio_quit();
}

void audio_pause_device(unsigned device, bool paused)
{
    auto found = devices.find(device);
    if (found != devices.end())
        found->second.paused = paused;
}

int audio_driver_count() { return 1; }

const char* audio_driver_at(int index) { return index == 0 ? DRIVER : nullptr; }

const char* audio_driver_name() { return initialisations > 0 ? DRIVER : ""; }

const char* audio_last_error() { return error_text; }

}  // namespace platform
