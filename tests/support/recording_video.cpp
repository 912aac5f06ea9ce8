/*
 * Answers a video plug-in's operations for tests from plain member values, and turns the recorded
 * calls into something a test can compare. The constructor fills the hooks with lambdas that hold
 * `this`, so a value the test changes later shows in the next answer. Opening hooks also mark the
 * texture with the decoder's id. Reading the record through take_calls empties it, which the other
 * queries then see.
 */
#include "tests/support/recording_video.h"

#include <cstdio>

#include "core/gpu/texture.h"

namespace vyk {

RecordingVideo::RecordingVideo()
{
#define VYK_PLUGIN_OP(result, name, params, args, table_answer)                                 \
    answer_bools_with(on_##name, answer);
#include "core/plugin_api/simple_video_ops.def"
    // These come after the loop over the bool operations because they set some of the same hooks,
    // such as on_video_init_texture; the later assignment stands, and with it the marking and the
    // out values.
    answer_decoders();
    answer_single_streams();
}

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

// A call with file name "a.avi" and the number 1 becomes "decoder_open(a.avi, 1)", one without
// either "start()". Objects handed over do not show in the text.
std::vector<std::string> RecordingVideo::take_calls()
{
    std::vector<std::string> texts;
    for (const VideoCall& call : calls) {
        std::string text = call.operation + "(";
        if (call.has_filename)
            text += call.filename + (call.numbers.empty() ? "" : ", ");
        for (size_t i = 0; i < call.numbers.size(); ++i) {
            char number[32];
            // %g keeps six significant digits, so 1234567 reads "1.23457e+06" and the buffer
            // suffices.
            snprintf(number, sizeof number, "%s%g", i ? ", " : "", call.numbers[i]);
            text += number;
        }
        texts.push_back(text + ")");
    }
    calls.clear();
    return texts;
}

// An id below 1 counts as unmarked; a texture already carrying 3 keeps 3. Null is ignored.
void RecordingVideo::mark(Texture* texture)
{
    if (texture && texture->get_audio_video_block_id() < 1)
        texture->set_audio_video_block_id(decoder);
}

bool RecordingVideo::start()
{
    record("start")();
    return answer;
}

void RecordingVideo::answer_decoders()
{
    // Does not look at `answer`: a failed open is scripted through `decoder` alone.
    on_decoder_open = [this](const char*, bool) { return decoder; };
    on_video_init_texture = [this](int, Renderer*, Texture* texture, int) {
        if (answer)
            mark(texture);
        return answer;
    };
    on_video_stream_get_index = [this](int) { return video_stream_index; };
    on_audio_stream_get_index = [this](int) { return audio_stream_index; };
    on_get_elapsed_time = [this](int) { return elapsed_time; };
    on_get_duration = [this](int) { return duration; };
    on_video_get_resolution = [this](int, int* width_out, int* height_out) {
        // A refusal leaves both out values untouched; on success a null one is skipped.
        if (!answer)
            return false;
        if (width_out)
            *width_out = width;
        if (height_out)
            *height_out = height;
        return true;
    };
    on_get_video_codec_name = [this](int) { return video_codec_name; };
    on_get_audio_codec_name = [this](int) { return audio_codec_name; };
    on_get_num_video_frames = [this](int) { return num_video_frames; };
    on_get_num_audio_frames = [this](int) { return num_audio_frames; };
    on_get_framerate = [this](int) { return framerate; };
    on_convert_frame_time_to_frame_number = [this](int, int) { return frame_number; };
    on_set_audio_plugin = [this](Audio* audio) { audio_ = audio; };
    on_get_audio_plugin = [this] { return audio_; };
}

// A stream is the texture's decoder mark.
void RecordingVideo::answer_single_streams()
{
    on_video_stream_open = [this](Renderer*, Texture* texture, const char*, int) {
        // Both must hold: with `decoder` 0 the open fails even while `answer` is true, and the
        // texture stays unmarked.
        const bool opened = answer && decoder >= 1;
        if (opened)
            mark(texture);
        return opened;
    };
    on_video_get_duration = [this](int, int* duration_out) {
        // A null out pointer is skipped without turning the result into a failure.
        if (answer && duration_out)
            *duration_out = duration;
        return answer;
    };
    on_video_get_framerate = [this](int, double* framerate_out) {
        if (answer && framerate_out)
            *framerate_out = framerate;
        return answer;
    };
    on_video_convert_frame_time_to_frame_number = [this](int, int, int* frame) {
        if (answer && frame)
            *frame = frame_number;
        return answer;
    };
}

}  // namespace vyk
