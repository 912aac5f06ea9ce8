// The script API's audio-video decoders: a decoder opened by file name is known by the id the
// video plug-in hands out; the caller makes a texture for its video, drives decoding on the
// plug-in's processing thread or frame by frame, uploads frames into the texture and reads the
// streams' indices, times, sizes, frame counts and codec names. The file's audio is played by
// the video plug-in. The decoding is the video plug-in's (the core's video slot).
//
// Every function answers 0 without the core or the plug-in. The leading window id is used only
// by the two texture functions (0: the current window). Where a function answers the plug-in's
// answer, an id that names no decoder gives what the plug-in gives.
#pragma once

#include "host/base/export.h"

extern "C" {

// Hands the audio plug-in, when one is loaded, to the video plug-in, then opens the file, its
// name used as given. The new id (0 when the file could not be opened) goes out through
// `decoder_id` when it is not null: a failed open still answers 1.
QOZ_API int qoz_av_decoder_open(int window_id, const char* filename, bool loop,
                                int* decoder_id);
QOZ_API int qoz_av_decoder_close(int window_id, int decoder_id);
// Sets the decoder's two processing switches and starts its processing thread.
QOZ_API int qoz_av_start_processing_thread(int window_id, int decoder_id, bool video,
                                           bool audio);
QOZ_API int qoz_av_stop_processing_thread(int window_id, int decoder_id);

// ---- Textures ----
// Files a texture node in the window and has the plug-in set it up for the decoder's frames
// (mode 2: BGR texels; the plug-in reads every other mode as RGB). The node's id goes out
// through `texture_id` when that is not null, whatever the plug-in answered, and the node
// stays: the script holds that id. 0 without the window, and no node then.
QOZ_API int qoz_av_video_init_texture(int window_id, int decoder_id, int* texture_id, int mode);
// Uploads the decoder's newest frame into the window's texture; 0 also when no new frame was
// ready, and without the window or the texture.
QOZ_API int qoz_av_video_update_texture(int window_id, int decoder_id, int texture_id);
// Sets the two switches, then decodes on the caller's thread up to one video frame; the
// decoding's answer.
QOZ_API int qoz_av_process_frame(int window_id, int decoder_id, bool video, bool audio);

// ---- Streams and playing ----
// -1 for a file without such a stream. 0 for a null index.
QOZ_API int qoz_av_video_stream_get_index(int window_id, int decoder_id, int* index);
QOZ_API int qoz_av_audio_stream_get_index(int window_id, int decoder_id, int* index);
// These three answer 1.
QOZ_API int qoz_av_audio_set_volume(int window_id, int decoder_id, float volume);
QOZ_API int qoz_av_pause(int window_id, int decoder_id, bool paused);
// Asks the decoder to start again from the beginning.
QOZ_API int qoz_av_reset_streams(int window_id, int decoder_id);

// ---- Readings ----
// 0 for a null out-pointer.
QOZ_API int qoz_av_get_elapsed_time(int window_id, int decoder_id, float* seconds);
// Whole seconds; 1 also for a null out-pointer, which is left alone.
QOZ_API int qoz_av_get_duration(int window_id, int decoder_id, int* seconds);
// The plug-in's answer (0 for a decoder without video); each size goes out where a pointer is
// given.
QOZ_API int qoz_av_video_get_resolution(int window_id, int decoder_id, int* width,
                                        int* height);
// The frame counts the file declares, each where a pointer is given; 1.
QOZ_API int qoz_av_get_num_frames(int window_id, int decoder_id, int* video_frames,
                                  int* audio_frames);
// Each codec name into its buffer of 128 bytes when the buffer is given, cut at 127 characters
// and terminated; a decoder the plug-in does not know gives empty texts. 1.
QOZ_API int qoz_av_get_codec_name(int window_id, int decoder_id, char* video_codec,
                                  char* audio_codec);

}  // extern "C"
