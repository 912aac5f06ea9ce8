// Interface of the video (and audio) decoder plug-in. A decoder is an integer id that
// decoder_open hands out (below 1 on failure).
#pragma once

#include "core/foundation/plugin.h"

namespace vyk {

class Audio;
class Renderer;
class Texture;

class SimpleVideo : public Plugin {
public:
    SimpleVideo();
    ~SimpleVideo() override;

    virtual int decoder_open(const char* filename, bool loop) = 0;
    virtual bool decoder_close(int decoder) = 0;
    // Starts and stops the decoder's reading and decoding threads.
    virtual bool start_processing_thread(int decoder, bool video, bool audio) = 0;
    virtual bool stop_processing_thread(int decoder) = 0;
    // The caller creates the texture; the plug-in gives the int its meaning.
    virtual bool video_init_texture(int decoder, Renderer* renderer, Texture* texture,
                                    int mode) = 0;
    virtual bool video_update_texture(int decoder, Renderer* renderer, Texture* texture) = 0;
    virtual bool process_frame(int decoder) = 0;
    // Which of the decoder's streams process_frame handles.
    virtual bool set_process_states(int decoder, bool video, bool audio) = 0;
    virtual int video_stream_get_index(int decoder) = 0;
    virtual int audio_stream_get_index(int decoder) = 0;
    virtual bool pause(int decoder, bool paused) = 0;
    virtual bool reset_streams(int decoder) = 0;
    // Seconds.
    virtual float get_elapsed_time(int decoder) = 0;
    virtual bool audio_set_volume(int decoder, float volume) = 0;
    virtual int get_duration(int decoder) = 0;
    virtual bool video_get_resolution(int decoder, int* width, int* height) = 0;
    virtual const char* get_video_codec_name(int decoder) = 0;
    virtual const char* get_audio_codec_name(int decoder) = 0;
    virtual int get_num_video_frames(int decoder) = 0;
    virtual int get_num_audio_frames(int decoder) = 0;
    virtual double get_framerate(int decoder) = 0;
    virtual int convert_frame_time_to_frame_number(int decoder, int time_ms) = 0;
    virtual bool seek_frame_time(int decoder, int time_s) = 0;
    virtual bool seek_frame(int decoder, int frame) = 0;
    virtual bool seek_audio_frame(int decoder, int frame) = 0;
    // The audio plug-in through which decoded audio may be played; not owned.
    virtual void set_audio_plugin(Audio* audio) = 0;
    virtual Audio* get_audio_plugin() = 0;

    // ---- The older single-stream API ----
    // Opens a decoder for the file as decoder_open with no loop and prepares the texture as
    // video_init_texture with the same int.
    virtual bool video_stream_open(Renderer* renderer, Texture* texture, const char* filename,
                                   int mode) = 0;
    virtual bool video_stream_grab_frame(int stream) = 0;
    virtual bool video_get_duration(int stream, int* duration) = 0;
    virtual bool video_get_framerate(int stream, double* framerate) = 0;
    virtual bool video_convert_frame_time_to_frame_number(int stream, int time, int* frame) = 0;
    virtual bool video_seek_frame_time(int stream, int time) = 0;
    virtual bool video_seek_frame(int stream, int frame) = 0;
    virtual bool video_stream_close(int stream) = 0;
};

}  // namespace vyk
