#include "tests/support/recording_video.h"

#include <cstdio>
#include <utility>

#include "core/gpu/texture.h"

namespace vyk {

RecordingVideo::RecordingVideo() = default;
RecordingVideo::~RecordingVideo() = default;

std::vector<VideoCall> RecordingVideo::calls_of(const std::string& operation) const
{
    std::vector<VideoCall> found;
    for (const VideoCall& call : calls)
        if (call.operation == operation)
            found.push_back(call);
    return found;
}

size_t RecordingVideo::count(const std::string& operation) const
{
    return calls_of(operation).size();
}

std::vector<std::string> RecordingVideo::take_calls()
{
    std::vector<std::string> texts;
    for (const VideoCall& call : calls) {
        std::string text = call.operation + "(";
        if (call.has_filename)
            text += call.filename + (call.numbers.empty() ? "" : ", ");
        for (size_t i = 0; i < call.numbers.size(); ++i) {
            char number[32];
            snprintf(number, sizeof number, "%s%g", i ? ", " : "", call.numbers[i]);
            text += number;
        }
        texts.push_back(text + ")");
    }
    calls.clear();
    return texts;
}

VideoCall& RecordingVideo::record(const char* operation, std::vector<double> numbers)
{
    VideoCall call;
    call.operation = operation;
    call.numbers = std::move(numbers);
    calls.push_back(std::move(call));
    return calls.back();
}

bool RecordingVideo::record_answer(const char* operation, std::vector<double> numbers)
{
    record(operation, std::move(numbers));
    return answer;
}

void RecordingVideo::mark(Texture* texture)
{
    if (texture && texture->get_audio_video_block_id() < 1)
        texture->set_audio_video_block_id(decoder);
}

bool RecordingVideo::start()
{
    record("start");
    return answer;
}

// ---- Decoders ----

int RecordingVideo::decoder_open(const char* filename, bool loop)
{
    VideoCall& call = record("decoder_open", {double(loop)});
    call.has_filename = filename != nullptr;
    call.filename = filename ? filename : "";
    return decoder;
}

bool RecordingVideo::decoder_close(int decoder)
{
    return record_answer("decoder_close", {double(decoder)});
}

bool RecordingVideo::start_processing_thread(int decoder, bool video, bool audio)
{
    return record_answer("start_processing_thread", {double(decoder), double(video), double(audio)});
}

bool RecordingVideo::stop_processing_thread(int decoder)
{
    return record_answer("stop_processing_thread", {double(decoder)});
}

bool RecordingVideo::video_init_texture(int decoder, Renderer* renderer, Texture* texture,
                                        int mode)
{
    VideoCall& call = record("video_init_texture", {double(decoder), double(mode)});
    call.renderer = renderer;
    call.texture = texture;
    if (answer)
        mark(texture);
    return answer;
}

bool RecordingVideo::video_update_texture(int decoder, Renderer* renderer, Texture* texture)
{
    VideoCall& call = record("video_update_texture", {double(decoder)});
    call.renderer = renderer;
    call.texture = texture;
    return answer;
}

bool RecordingVideo::process_frame(int decoder)
{
    return record_answer("process_frame", {double(decoder)});
}

bool RecordingVideo::set_process_states(int decoder, bool video, bool audio)
{
    return record_answer("set_process_states", {double(decoder), double(video), double(audio)});
}

// ---- Streams and playing ----

int RecordingVideo::video_stream_get_index(int decoder)
{
    record("video_stream_get_index", {double(decoder)});
    return video_stream_index;
}

int RecordingVideo::audio_stream_get_index(int decoder)
{
    record("audio_stream_get_index", {double(decoder)});
    return audio_stream_index;
}

bool RecordingVideo::pause(int decoder, bool paused)
{
    return record_answer("pause", {double(decoder), double(paused)});
}

bool RecordingVideo::reset_streams(int decoder)
{
    return record_answer("reset_streams", {double(decoder)});
}

float RecordingVideo::get_elapsed_time(int decoder)
{
    record("get_elapsed_time", {double(decoder)});
    return elapsed_time;
}

bool RecordingVideo::audio_set_volume(int decoder, float volume)
{
    return record_answer("audio_set_volume", {double(decoder), volume});
}

int RecordingVideo::get_duration(int decoder)
{
    record("get_duration", {double(decoder)});
    return duration;
}

bool RecordingVideo::video_get_resolution(int decoder, int* width_out, int* height_out)
{
    if (!record_answer("video_get_resolution", {double(decoder)}))
        return false;
    if (width_out)
        *width_out = width;
    if (height_out)
        *height_out = height;
    return true;
}

const char* RecordingVideo::get_video_codec_name(int decoder)
{
    record("get_video_codec_name", {double(decoder)});
    return video_codec_name;
}

const char* RecordingVideo::get_audio_codec_name(int decoder)
{
    record("get_audio_codec_name", {double(decoder)});
    return audio_codec_name;
}

int RecordingVideo::get_num_video_frames(int decoder)
{
    record("get_num_video_frames", {double(decoder)});
    return num_video_frames;
}

int RecordingVideo::get_num_audio_frames(int decoder)
{
    record("get_num_audio_frames", {double(decoder)});
    return num_audio_frames;
}

double RecordingVideo::get_framerate(int decoder)
{
    record("get_framerate", {double(decoder)});
    return framerate;
}

int RecordingVideo::convert_frame_time_to_frame_number(int decoder, int time_ms)
{
    record("convert_frame_time_to_frame_number", {double(decoder), double(time_ms)});
    return frame_number;
}

bool RecordingVideo::seek_frame_time(int decoder, int time_s)
{
    return record_answer("seek_frame_time", {double(decoder), double(time_s)});
}

bool RecordingVideo::seek_frame(int decoder, int frame)
{
    return record_answer("seek_frame", {double(decoder), double(frame)});
}

bool RecordingVideo::seek_audio_frame(int decoder, int frame)
{
    return record_answer("seek_audio_frame", {double(decoder), double(frame)});
}

void RecordingVideo::set_audio_plugin(Audio* audio)
{
    record("set_audio_plugin").audio = audio;
    audio_ = audio;
}

Audio* RecordingVideo::get_audio_plugin()
{
    record("get_audio_plugin");
    return audio_;
}

// ---- The single-stream calls: a stream is the texture's decoder mark ----

bool RecordingVideo::video_stream_open(Renderer* renderer, Texture* texture,
                                       const char* filename, int mode)
{
    VideoCall& call = record("video_stream_open", {double(mode)});
    call.renderer = renderer;
    call.texture = texture;
    call.has_filename = filename != nullptr;
    call.filename = filename ? filename : "";
    const bool opened = answer && decoder >= 1;
    if (opened)
        mark(texture);
    return opened;
}

bool RecordingVideo::video_stream_grab_frame(int stream)
{
    return record_answer("video_stream_grab_frame", {double(stream)});
}

bool RecordingVideo::video_get_duration(int stream, int* duration_out)
{
    if (!record_answer("video_get_duration", {double(stream)}))
        return false;
    if (duration_out)
        *duration_out = duration;
    return true;
}

bool RecordingVideo::video_get_framerate(int stream, double* framerate_out)
{
    if (!record_answer("video_get_framerate", {double(stream)}))
        return false;
    if (framerate_out)
        *framerate_out = framerate;
    return true;
}

bool RecordingVideo::video_convert_frame_time_to_frame_number(int stream, int time, int* frame)
{
    if (!record_answer("video_convert_frame_time_to_frame_number", {double(stream), double(time)}))
        return false;
    if (frame)
        *frame = frame_number;
    return true;
}

bool RecordingVideo::video_seek_frame_time(int stream, int time)
{
    return record_answer("video_seek_frame_time", {double(stream), double(time)});
}

bool RecordingVideo::video_seek_frame(int stream, int frame)
{
    return record_answer("video_seek_frame", {double(stream), double(frame)});
}

bool RecordingVideo::video_stream_close(int stream)
{
    return record_answer("video_stream_close", {double(stream)});
}

}  // namespace vyk
