// Mixing on the device's thread: each voice steps through its sound at the sound's rate
// (nearest sample), scaled by its volume; its output is kept for spectra.
#include <algorithm>
#include <cstring>

#include "plugins/fmod/fmod_layer/fmod_mixer.h"
#include "plugins/fmod/fmod_layer/fmod_system.h"
#include "plugins/fmod/fmod_layer/sound_record.h"

namespace fmod_layer {

namespace {

// SAMPLE moves the voice on, WAIT plays silence and holds its position, and END finishes it.
enum class Fetch { SAMPLE, WAIT, END };

// The frame at the voice's position, left and right (mono on both).
Fetch fetch_frame(Voice& voice, int16_t* left, int16_t* right)
{
    FMOD_SOUND& sound = *voice.sound;
    const uint64_t played = uint64_t(voice.position) - voice.origin;
    // A length of 0 sets no end for a stream, which then runs until its source ends.
    if (sound.length_frames && played >= sound.length_frames && !sound.loops())
        return Fetch::END;
    const int16_t* frame = nullptr;
    if (!sound.stream) {
        if (sound.length_frames == 0)
            return Fetch::END;
        // Taking off one length keeps the fraction, so loops don't drift: 100.5 in a sound of 100
        // frames becomes 0.5. A step longer than the sound can still land past the end, which the
        // clamp below catches.
        if (played >= sound.length_frames)
            voice.position -= double(sound.length_frames);  // looping: back to the start
        const uint64_t index = std::min<uint64_t>(uint64_t(voice.position) - voice.origin, sound.length_frames - 1);
        frame = sound.samples.data() + index * sound.channels;
    } else {
        const uint64_t index = uint64_t(voice.position);
        const size_t buffered = sound.ring.size() / sound.channels;
        // The ring's first frame has number `ring_start`: with 500 there and 200 buffered, index
        // 650 is the ring's frame 150. The lower bound is tested first because the unsigned
        // subtraction would wrap.
        if (index < sound.ring_start || index - sound.ring_start >= buffered)
            return sound.source_ended ? Fetch::END : Fetch::WAIT;
        const size_t at = size_t(index - sound.ring_start) * sound.channels;
        *left = sound.ring[at];
        *right = sound.channels > 1 ? sound.ring[at + 1] : *left;
        return Fetch::SAMPLE;
    }
    *left = frame[0];
    *right = sound.channels > 1 ? frame[1] : frame[0];
    return Fetch::SAMPLE;
}

// Drops the stream frames the voice has passed.
void trim_ring(Voice& voice)
{
    FMOD_SOUND& sound = *voice.sound;
    const uint64_t index = uint64_t(voice.position);
    // If the ring empties first, `ring_start` stops at the number of the next frame to be
    // delivered, so the numbering stays true.
    while (sound.ring_start < index && !sound.ring.empty()) {
        sound.ring.erase(sound.ring.begin(), sound.ring.begin() + std::min<size_t>(sound.channels, sound.ring.size()));
        ++sound.ring_start;
    }
}

void mix_voice(FMOD_SYSTEM& system, Voice& voice, int frames)
{
    // A sound at 22050 on a 44100 device steps by 0.5, playing each frame twice.
    const double step = double(voice.sound->frequency) / system.rate;
    const int out = system.out_channels;
    for (int f = 0; f < frames; ++f) {
        // These zeros are what a waiting stream adds to the mix and its history.
        int16_t left = 0, right = 0;
        const Fetch fetched = fetch_frame(voice, &left, &right);
        if (fetched == Fetch::END) {
            finish_voice(voice);
            return;
        }
        const float l = left * voice.volume, r = right * voice.volume;
        if (out == 1) {
            system.mix_buffer[f] += int32_t((l + r) / 2);
        } else {
            // With more than two output channels, only the first two receive sound.
            system.mix_buffer[size_t(f) * out] += int32_t(l);
            system.mix_buffer[size_t(f) * out + 1] += int32_t(r);
        }
        voice.history[voice.history_next][0] = l / 32768.0f;
        voice.history[voice.history_next][1] = r / 32768.0f;
        voice.history_next = (voice.history_next + 1) % FMOD_SPECTRUM_WINDOW_SIZE;
        if (fetched == Fetch::SAMPLE) {
            voice.position += step;
            if (voice.sound->stream)
                trim_ring(voice);
        }
    }
}

}  // namespace

// Clearing `sound` leaves no pointer to a sound about to be deleted, and the new generation cuts
// off the old handle.
void finish_voice(Voice& voice)
{
    voice.active = false;
    voice.sound = nullptr;
    ++voice.generation;
}

void mix_output(void* user, uint8_t* stream, int length)
{
    FMOD_SYSTEM& system = *static_cast<FMOD_SYSTEM*>(user);
    const int frames = length / int(sizeof(int16_t) * system.out_channels);
    std::lock_guard<std::mutex> guard(system.mixer);
    const size_t needed = size_t(frames) * system.out_channels;
    // The buffer is sized at initialisation and not grown on the device's thread. A larger request
    // gets silence, and no voice moves on.
    if (system.mix_buffer.size() < needed) {
        std::memset(stream, 0, size_t(length));
        return;
    }
    std::fill(system.mix_buffer.begin(), system.mix_buffer.begin() + needed, 0);
    for (Voice& voice : system.voices)
        if (voice.active && !voice.paused)
            mix_voice(system, voice, frames);
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    // Voices are summed in 32 bits and cut to range only here: 30000 plus 10000 gives 32767
    // instead of wrapping to a negative sample.
    for (size_t i = 0; i < needed; ++i)
        out[i] = int16_t(std::clamp<int32_t>(system.mix_buffer[i], -32768, 32767));
}

}  // namespace fmod_layer
