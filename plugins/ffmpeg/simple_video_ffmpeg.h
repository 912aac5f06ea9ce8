// The video plug-in: media files decoded by FFmpeg into audio/video blocks that scripts name by
// id, their pictures copied into textures and their sound played by the block itself.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "core/foundation/held_node.h"
#include "core/foundation/plugin_life_cycle.h"
#include "core/plugin_api/simple_video.h"

struct AVIOContext;

namespace vyk {

class AudioVideoBlock;

class SimpleVideoFFmpeg : public SimpleVideo {
public:
    static constexpr PluginIdentity IDENTITY = {PLUGIN_TYPE_VIDEO, "FFmpeg",
                                                "FFmpeg plugin (audio / video)"};

    SimpleVideoFFmpeg();
    // Blocks still open are closed here too, so that no thread outlives the library.
    ~SimpleVideoFFmpeg() override;

    bool initialize() override;
    bool terminate() override;
    bool start() override;
    bool stop() override;

    int decoder_open(const char* filename, bool loop) override;
    // The same open for bytes that come through `io` (the fuzz harness reads them from
    // memory), which its owner frees after the block closes; `filename` only names them.
    int decoder_open_io(const char* filename, AVIOContext* io, bool loop);
    bool decoder_close(int decoder) override;
    bool start_processing_thread(int decoder, bool video, bool audio) override;
    bool stop_processing_thread(int decoder) override;
    bool video_init_texture(int decoder, Renderer* renderer, Texture* texture, int mode) override;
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
    // The texture and renderer that the single-stream open prepared, kept for its grabs. The
    // stream holds a reference to the texture, and the texture through a holder: a kill that
    // ends it whatever holds it (a script's, of the id it reached) leaves a stream that grabs
    // into nothing.
    struct StreamTarget {
        int block = 0;
        Renderer* renderer = nullptr;
        HeldNode<Texture> texture;
    };

    // The first block with that id; null when none.
    AudioVideoBlock* find(int id);
    // Stops its threads, takes it off the list and frees it; false when no block has the id.
    bool close_block(int id);
    void close_all();
    StreamTarget* find_stream(int id);

    std::mutex blocks_lock_;
    std::vector<std::unique_ptr<AudioVideoBlock>> blocks_;
    // Each target in a place of its own: its holder is registered by address.
    std::vector<std::unique_ptr<StreamTarget>> streams_;
    Audio* audio_plugin_ = nullptr;
};

}  // namespace vyk
