// Media files through the video plug-in: each input written as a file and opened as a block,
// its streams discovered and queried, a few synchronous decoding steps taken (pictures
// converted, for some inputs sound decoded and played), a seek, then closed. The same file goes
// through the audio plug-in's decoder, read whole as a sound is made and in small blocks as a
// stream reads it. The input's bytes also go through both sample conversions in the format its
// first byte picks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "plugins/ffmpeg/sample_conversion.h"
#include "plugins/ffmpeg/simple_video_ffmpeg.h"
#include "plugins/fmod/fmod_layer/file_decoder.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

vyk::SimpleVideoFFmpeg* plugin = nullptr;
std::string path;

const int SYNCHRONOUS_STEPS = 4;
const int MAX_CHANNELS = 8;

const AVSampleFormat SAMPLE_FORMATS[] = {
    AV_SAMPLE_FMT_U8,  AV_SAMPLE_FMT_S16,  AV_SAMPLE_FMT_S32,  AV_SAMPLE_FMT_FLT,
    AV_SAMPLE_FMT_DBL, AV_SAMPLE_FMT_U8P,  AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_S32P,
    AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_DBLP, AV_SAMPLE_FMT_S64,
};

// Playing sound waits on the device's pace at every close: one input in eight plays its sound,
// the others decode pictures alone.
void decode(const char* file, bool with_sound)
{
    const int id = plugin->decoder_open(file, false);
    if (id < 1)
        return;
    plugin->set_process_states(id, true, with_sound);
    int width = 0, height = 0;
    plugin->video_get_resolution(id, &width, &height);
    plugin->get_framerate(id);
    plugin->get_duration(id);
    plugin->convert_frame_time_to_frame_number(id, 1000);
    // The conversion alone, as a texture would prepare it.
    plugin->video_init_texture(id, nullptr, nullptr, 2);
    for (int step = 0; step < SYNCHRONOUS_STEPS; ++step)
        plugin->process_frame(id);
    plugin->seek_frame(id, 1);
    plugin->seek_audio_frame(id, 1);
    plugin->process_frame(id);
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
    std::vector<uint8_t> staged(192032);
    vyk::sample_conversion::convert_with_volume(in, 0.5f, staged.data(), staged.size());
}

// The audio decoder's output as the mixer asks for it: 44,100 Hz, stereo or (odd sizes) mono.
void decode_audio(const char* file, size_t size)
{
    constexpr int RATE = 44100;
    constexpr int WHOLE_BLOCK_FRAMES = 4096;
    constexpr int STREAM_READS_BEFORE_REWIND = 3;
    const int channels = size % 2 == 0 ? 2 : 1;
    std::unique_ptr<fmod_layer::FileDecoder> decoder;
    if (fmod_layer::FileDecoder::open(file, RATE, channels, &decoder) != FMOD_OK)
        return;
    decoder->announced_frames();
    std::vector<int16_t> block(size_t(WHOLE_BLOCK_FRAMES) * size_t(channels));
    while (decoder->read(block.data(), WHOLE_BLOCK_FRAMES) > 0) {
    }
    // A stream's reads: a few small ones of sizes the input picks, back to the start, then on to
    // the end.
    if (!decoder->rewind())
        return;
    const int stream_frames = 1 + int(size % 1021);
    for (int read = 0; read < STREAM_READS_BEFORE_REWIND; ++read)
        decoder->read(block.data(), stream_frames);
    if (!decoder->rewind())
        return;
    while (decoder->read(block.data(), stream_frames) > 0) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    av_log_set_level(AV_LOG_QUIET);
    // Sound plays into nothing.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    path = fuzz::input_file("media", ".bin");
    plugin = new vyk::SimpleVideoFFmpeg;
    plugin->initialize();
    plugin->start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::write_input_file(path, data, size);
    decode(path.c_str(), size % 8 == 0);
    decode_audio(path.c_str(), size);
    convert(data, size);
    return 0;
}
