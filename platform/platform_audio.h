// Sound output through SDL's audio subsystem, shared by every part of the process that plays.
//
// The subsystem is started and stopped by count, so one user's stop never ends another's
// devices, and SDL itself (the host's video) is never shut down from here. Each caller opens a
// device of its own, so several sources play at once. Without a working driver (no sound card,
// no sound server) a silent SDL driver takes over with one information line: callbacks keep
// running at the device's pace, so playback keeps its timing.
#pragma once

#include <cstdint>

namespace platform {

// Fills `length` bytes of `stream` on SDL's audio thread.
typedef void (*AudioCallback)(void* user, uint8_t* stream, int length);

// Samples are signed 16-bit in the machine's byte order, interleaved by channel.
struct AudioSpec {
    int frequency = 44100;
    int channels = 2;
    int samples = 4096;  // per callback, per channel
    AudioCallback callback = nullptr;
    void* user = nullptr;
};

// Takes a count on the audio subsystem and starts it on the first one; false (nothing counted)
// when not even a silent driver starts.
bool audio_init();
// Gives a count back; the subsystem stops when the last one goes.
void audio_quit();
// True while any count is held.
bool audio_is_initialised();

// Opens a device under a count of its own; it starts paused. 0 on failure, the reason in
// audio_last_error(). `obtained`, when given, receives what the device plays.
unsigned audio_open_device(const AudioSpec& wanted, AudioSpec* obtained);
// Pauses and closes the device (waiting for a running callback to return) and gives its count
// back. 0 and unknown devices are ignored.
void audio_close_device(unsigned device);
void audio_pause_device(unsigned device, bool paused);

// The drivers SDL was built with, in the order it tries them; null past the end.
int audio_driver_count();
const char* audio_driver_at(int index);
// The driver in use ("pulseaudio", "alsa", "disk" standing in, ...), empty while the subsystem is stopped.
const char* audio_driver_name();
// The last error text of the audio layer on the calling thread.
const char* audio_last_error();

}  // namespace platform
