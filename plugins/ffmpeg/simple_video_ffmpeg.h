// The video plug-in: media files decoded by FFmpeg into audio/video blocks that scripts name by
// id, their pictures copied into textures and their sound played by the block itself.
//
// Every window's render thread may call it, on its own blocks or another's. An operation holds
// its block's call lock from the lookup to its end; a close takes the block off the list, then
// that lock, so that it waits for the operations already on the block, and those after it find
// no block. Two windows' operations on one block take turns; on two blocks they run at once.
#pragma once

#include <atomic>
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
    // One open block as the plug-in lists it.
    struct OpenBlock {
        std::mutex calls;
        bool closed = false;  // under `calls`
        std::unique_ptr<AudioVideoBlock> block;
        // The texture and renderer that the single-stream open prepared, kept for its grabs.
        // The stream holds a reference to the texture, and the texture through a holder: a
        // kill that ends it whatever holds it (a script's, of the id it reached) leaves a
        // stream that grabs into nothing.
        bool stream = false;
        Renderer* stream_renderer = nullptr;
        HeldNode<Texture> stream_texture;
    };

    // A discovered block for the file, null (with the reason logged) when it does not open.
    std::unique_ptr<AudioVideoBlock> open_block(const char* filename, AVIOContext* io, bool loop);
    // Lists the block under its id and answers the id.
    int list(std::shared_ptr<OpenBlock> record);
    std::shared_ptr<OpenBlock> find(int id);
    // Takes the record off the list: null when no block has the id.
    std::shared_ptr<OpenBlock> take(int id);
    // `call(record)` under the record's call lock; `missing` when no open block has the id.
    template <class Result, class Call>
    Result with_record(int id, Result missing, Call call);
    template <class Result, class Call>
    Result with_block(int id, Result missing, Call call);
    // Stops the block's threads and frees it and its stream texture; under the call lock.
    static void close(OpenBlock& record, Renderer* renderer);
    bool close_block(int id);
    void close_all();

    std::mutex blocks_lock_;
    std::vector<std::shared_ptr<OpenBlock>> blocks_;
    // Set by every window's decoder open.
    std::atomic<Audio*> audio_plugin_{nullptr};
};

}  // namespace vyk
