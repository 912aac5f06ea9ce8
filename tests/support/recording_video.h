// A video plug-in for tests: every operation is recorded with what it was handed, and answers
// what the test set. Built into test plug-in libraries, so a test loads it as the host loads
// the real one and reads the record back through the pointer the host hands out.
#pragma once

#include <string>
#include <vector>

#include "core/plugin_api/simple_video.h"

namespace vyk {

// One call: the operation's name, the objects and file name it was given (null or empty where
// it takes none) and its numbers in argument order (ids, flags, modes, times alike).
struct VideoCall {
    std::string operation;
    const void* renderer = nullptr;
    const void* texture = nullptr;
    const void* audio = nullptr;
    bool has_filename = false;
    std::string filename;
    std::vector<double> numbers;
};

class RecordingVideo : public SimpleVideo {
public:
    RecordingVideo();
    ~RecordingVideo() override;

    // ---- What was called ----
    std::vector<VideoCall> calls;
    std::vector<VideoCall> calls_of(const std::string& operation) const;
    size_t count(const std::string& operation) const;
    // The calls since the last look as texts, "operation(file name, numbers)" each (numbers as
    // %g), and forgets them.
    std::vector<std::string> take_calls();

    // ---- What it answers ----
    // start and every bool operation.
    bool answer = true;
    // decoder_open's id; below 1 is a failed open. An opening that took marks its texture with
    // it, as the plug-in does, unless the texture is marked already.
    int decoder = 7;
    int video_stream_index = 0;
    int audio_stream_index = 1;
    float elapsed_time = 2.5f;
    int duration = 42;
    int width = 640;
    int height = 360;
    int num_video_frames = 1000;
    int num_audio_frames = 2000;
    double framerate = 25.0;
    int frame_number = 12;
    // The codec names handed out; null as a plug-in answers for a decoder it does not know.
    const char* video_codec_name = "h264";
    const char* audio_codec_name = "aac";

    bool start() override;

    int decoder_open(const char* filename, bool loop) override;
    bool decoder_close(int decoder) override;
    bool start_processing_thread(int decoder, bool video, bool audio) override;
    bool stop_processing_thread(int decoder) override;
    bool video_init_texture(int decoder, Renderer* renderer, Texture* texture,
                            int mode) override;
    bool video_update_texture(int decoder, Renderer* renderer, Texture* texture) override;
    bool process_frame(int decoder) override;
    bool set_process_states(int decoder, bool video, bool audio) override;
    int video_stream_get_index(int decoder) override;
    int audio_stream_get_index(int decoder) override;
    bool pause(int decoder, bool paused) override;
    bool reset_streams(int decoder) override;
    float get_elapsed_time(int decoder) override;
    bool audio_set_volume(int decoder, float volume) override;
    int get_duration(int decoder) override;
    bool video_get_resolution(int decoder, int* width, int* height) override;
    const char* get_video_codec_name(int decoder) override;
    const char* get_audio_codec_name(int decoder) override;
    int get_num_video_frames(int decoder) override;
    int get_num_audio_frames(int decoder) override;
    double get_framerate(int decoder) override;
    int convert_frame_time_to_frame_number(int decoder, int time_ms) override;
    bool seek_frame_time(int decoder, int time_s) override;
    bool seek_frame(int decoder, int frame) override;
    bool seek_audio_frame(int decoder, int frame) override;
    void set_audio_plugin(Audio* audio) override;
    Audio* get_audio_plugin() override;

    bool video_stream_open(Renderer* renderer, Texture* texture, const char* filename,
                           int mode) override;
    bool video_stream_grab_frame(int stream) override;
    bool video_get_duration(int stream, int* duration) override;
    bool video_get_framerate(int stream, double* framerate) override;
    bool video_convert_frame_time_to_frame_number(int stream, int time, int* frame) override;
    bool video_seek_frame_time(int stream, int time) override;
    bool video_seek_frame(int stream, int frame) override;
    bool video_stream_close(int stream) override;

private:
    VideoCall& record(const char* operation, std::vector<double> numbers = {});
    bool record_answer(const char* operation, std::vector<double> numbers = {});
    // Marks an unmarked texture with the decoder, as an opening that took does.
    void mark(Texture* texture);

    Audio* audio_ = nullptr;
};

}  // namespace vyk
