// The script API's sound: sounds loaded from audio files or generated as tones, played on
// channels, with loop, pause, volume, play position, duration and a frequency spectrum. The
// audio plug-in does the work; these functions find it in the core's slot, resolve file names,
// fill a tone description and forward.
//
// Every function answers 0 and writes nothing without a core or the audio plug-in. Sounds are
// the plug-in's ids (0: not created); a channel index picks one playback of a sound, as
// qoz_audio_sound_play handed it out. Nothing here writes a message: the plug-in logs its own
// errors.
#pragma once

#include <cstddef>

#include "host/base/export.h"

extern "C" {

// The plug-in's per-frame housekeeping; its answer.
QOZ_API int qoz_audio_update();

// Unless `absolute_path` is set, the name is appended to the scene directory as it is, with no
// separator added. A non-zero `stream` plays from the file instead of decoding it whole. The
// plug-in's id is written, 0 included; 1 for an id above 0. 0 with nothing written for a null
// name or a null `sound_id`.
QOZ_API int qoz_audio_sound_create(const char* filename, int absolute_path, int stream,
                                   int* sound_id);
// A generated tone: generator type 1 sine, 2 sawtooth, 3 square, 4 white noise, any other
// silence; each sample is scaled by the amplitude; the factor goes to the generator. The
// plug-in keeps its own copy of the description and opens the sound paused on channel 0.
// Written and answered as qoz_audio_sound_create; 0 at once for a null `sound_id`.
QOZ_API int qoz_audio_sound_create_v2(int sample_rate, int num_channels, int duration_seconds,
                                      int bits_per_sample, int frequency, int generator_type,
                                      float amplitude, float generator_factor, int* sound_id);
// New tone settings for a generated sound, heard from its next buffer on. 0 for a sound loaded
// from a file or an unknown one.
QOZ_API int qoz_audio_sound_update_audio_data_params(int sound, int sample_rate,
                                                     int num_channels, int duration_seconds,
                                                     int bits_per_sample, int frequency,
                                                     int generator_type, float amplitude,
                                                     float generator_factor);
// 1 whenever the plug-in is there, known sound or not.
QOZ_API int qoz_audio_sound_kill(int sound);

// ---- Playback: the plug-in's answers ----
// Writes the channel's index when `channel` is given.
QOZ_API int qoz_audio_sound_play(int sound, size_t* channel);
// 0 for a null `playing`; else 1, with whether that channel plays written.
QOZ_API int qoz_audio_sound_is_playing(int sound, bool* playing, size_t channel);
QOZ_API int qoz_audio_sound_set_loop_state(int sound, bool loop);
QOZ_API int qoz_audio_sound_set_volume(int sound, float volume, size_t channel);
QOZ_API int qoz_audio_sound_set_paused(int sound, bool paused, size_t channel);
// These answer 0 for a null out-pointer without asking the plug-in.
QOZ_API int qoz_audio_sound_get_volume(int sound, float* volume, size_t channel);
QOZ_API int qoz_audio_sound_get_duration_ms(int sound, unsigned* milliseconds);
QOZ_API int qoz_audio_sound_get_position_ms(int sound, unsigned* milliseconds, size_t channel);

// ---- Spectrum ----
// Reads what the channel plays now, through the plug-in's default analysis window; the count
// and the values then tell that reading.
QOZ_API int qoz_audio_sound_spectrum_read(int sound, size_t channel);
QOZ_API int qoz_audio_sound_spectrum_get_num_values(int sound, size_t* count, size_t channel);
QOZ_API int qoz_audio_sound_spectrum_get_value(int sound, size_t index, float* value,
                                               size_t channel);

}  // extern "C"
