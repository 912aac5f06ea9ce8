// Media files through the video plug-in: each input opened as a block, its streams discovered
// and queried, a few synchronous decoding steps taken (pictures converted, sound decoded and
// played), a seek, then closed. The same bytes go through the audio plug-in's decoder, read in
// whole blocks as a sound is made and in small blocks as a stream reads it. The input's bytes
// also go through both sample conversions in the format its first byte picks.
//
// Both readers take the bytes through an FFmpeg I/O context over the input, which reads as a
// file would. The decoders' reads stop after a few blocks: beyond them a long stream only
// repeats the same decoding steps.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/silent_audio.h"
#include "plugins/ffmpeg/sample_conversion.h"
#include "plugins/ffmpeg/simple_video_ffmpeg.h"
#include "plugins/fmod/fmod_layer/file_decoder.h"
#include "tests/plugins/ffmpeg/memory_input.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

vyk::SimpleVideoFFmpeg* plugin = nullptr;

// The name the readers see: FFmpeg's probe weighs the extension, which says nothing here.
const char* const INPUT_NAME = "media.bin";
const int SYNCHRONOUS_STEPS = 4;
const int MAX_CHANNELS = 8;

const AVSampleFormat SAMPLE_FORMATS[] = {
    AV_SAMPLE_FMT_U8,  AV_SAMPLE_FMT_S16,  AV_SAMPLE_FMT_S32,  AV_SAMPLE_FMT_FLT,
    AV_SAMPLE_FMT_DBL, AV_SAMPLE_FMT_U8P,  AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_S32P,
    AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_DBLP, AV_SAMPLE_FMT_S64,
};
// The threaded path's staging buffer, as the audio output sizes it.
constexpr size_t STAGING_SIZE = 192032;

// The sound plays on stand-in devices (silent_audio.h), whose buffers are filled after each
// step.
void decode(const uint8_t* data, size_t size)
{
    media_clips::MemoryInput input(data, size);
    const int id = plugin->decoder_open_io(INPUT_NAME, input.io(), false);
    if (id < 1)
        return;
    plugin->set_process_states(id, true, true);
    int width = 0, height = 0;
    plugin->video_get_resolution(id, &width, &height);
    plugin->get_framerate(id);
    plugin->get_duration(id);
    plugin->convert_frame_time_to_frame_number(id, 1000);
    // The conversion alone, as a texture would prepare it.
    plugin->video_init_texture(id, nullptr, nullptr, 2);
    for (int step = 0; step < SYNCHRONOUS_STEPS; ++step) {
        plugin->process_frame(id);
        fuzz::play_audio_buffers();
    }
    plugin->seek_frame(id, 1);
    plugin->seek_audio_frame(id, 1);
    plugin->process_frame(id);
    fuzz::play_audio_buffers();
    plugin->decoder_close(id);
}

// The bytes after the first two as the planes of `channels` channels of the picked format.
void convert(const uint8_t* data, size_t size)
{
    if (size < 2)
        return;
    const AVSampleFormat format = SAMPLE_FORMATS[data[0] % (sizeof SAMPLE_FORMATS / sizeof SAMPLE_FORMATS[0])];
    const int channels = 1 + data[1] % MAX_CHANNELS;
    const std::vector<uint8_t> bytes(data + 2, data + size);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const size_t plane_size = planar ? bytes.size() / size_t(channels) : bytes.size();
    std::vector<const uint8_t*> planes(size_t(channels), nullptr);
    for (int c = 0; c < channels; ++c)
        planes[size_t(c)] = bytes.data() + (planar ? plane_size * size_t(c) : 0);
    vyk::sample_conversion::DecodedSamples in;
    in.planes = planes.data();
    in.format = format;
    in.plane_size = int(plane_size);
    in.channels = channels;
    std::vector<uint8_t> out(vyk::sample_conversion::plain_size(in));
    vyk::sample_conversion::convert_plain(in, out.data(), out.size());
    // Made once, as the audio output keeps its own for its whole life.
    static std::vector<uint8_t> staged(STAGING_SIZE);
    vyk::sample_conversion::convert_with_volume(in, 0.5f, staged.data(), staged.size());
}

// Reads of `frames` frames until the end or `reads` of them.
void read_blocks(fmod_layer::FileDecoder& decoder, std::vector<int16_t>& block, int frames, int reads)
{
    for (int read = 0; read < reads && decoder.read(block.data(), frames) > 0; ++read) {
    }
}

// The audio decoder's output as the mixer asks for it: 44,100 Hz, stereo or (odd sizes) mono.
void decode_audio(const uint8_t* data, size_t size)
{
    constexpr int RATE = 44100;
    constexpr int WHOLE_BLOCK_FRAMES = 4096;
    constexpr int WHOLE_BLOCK_READS = 4;
    constexpr int STREAM_READS_BEFORE_REWIND = 3;
    constexpr int STREAM_READS = 8;
    const int channels = size % 2 == 0 ? 2 : 1;
    media_clips::MemoryInput input(data, size);
    std::unique_ptr<fmod_layer::FileDecoder> decoder;
    if (fmod_layer::FileDecoder::open(INPUT_NAME, RATE, channels, &decoder, input.io()) != FMOD_OK)
        return;
    decoder->announced_frames();
    std::vector<int16_t> block(size_t(WHOLE_BLOCK_FRAMES) * size_t(channels));
    read_blocks(*decoder, block, WHOLE_BLOCK_FRAMES, WHOLE_BLOCK_READS);
    // A stream's reads: a few small ones of sizes the input picks, back to the start, then on.
    if (!decoder->rewind())
        return;
    const int stream_frames = 1 + int(size % 1021);
    read_blocks(*decoder, block, stream_frames, STREAM_READS_BEFORE_REWIND);
    if (!decoder->rewind())
        return;
    read_blocks(*decoder, block, stream_frames, STREAM_READS);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    av_log_set_level(AV_LOG_QUIET);
    plugin = new vyk::SimpleVideoFFmpeg;
    plugin->initialize();
    plugin->start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    decode(data, size);
    decode_audio(data, size);
    convert(data, size);
    return 0;
}
