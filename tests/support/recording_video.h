// A video plug-in for tests: every operation is recorded with what it was handed, and answers
// what the test set. Built into test plug-in libraries, so a test loads it as the host loads
// the real one and reads the record back through the pointer the host hands out.
#pragma once

#include <string>
#include <vector>

#include "core/plugin_api/simple_video.h"
#include "tests/support/plugin_call_log.h"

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

inline void note_argument(VideoCall& call, Renderer* renderer) { call.renderer = renderer; }
inline void note_argument(VideoCall& call, Texture* texture) { call.texture = texture; }
inline void note_argument(VideoCall& call, Audio* audio) { call.audio = audio; }
inline void note_argument(VideoCall& call, const char* filename)
{
    call.has_filename = filename != nullptr;
    call.filename = filename ? filename : "";
}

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

    // Every operation of simple_video_ops.def, recorded and then answered by its hook
    // `on_<name>`. The constructor sets hooks that answer from the values above; a test may
    // replace one.
#define VYK_PLUGIN_OP VYK_RECORDING_PLUGIN_OP
#include "core/plugin_api/simple_video_ops.def"

private:
    CallRecorder<VideoCall> record(const char* operation)
    {
        return CallRecorder<VideoCall>(&calls, operation);
    }
    // The hooks by area.
    void answer_decoders();
    void answer_single_streams();
    // Marks an unmarked texture with the decoder, as an opening that took does.
    void mark(Texture* texture);

    Audio* audio_ = nullptr;
};

}  // namespace vyk
