// Decoding runs packet by packet; converted samples wait in `pending` until read() takes them.
#include "plugins/fmod/fmod_layer/file_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include "core/base/regular_file.h"

namespace fmod_layer {

namespace {

// The input rates a file may have, from the lowest telephone-like rates to the highest studio
// ones. Beyond them the resampler's filter takes seconds to build, or a short file grows to
// gigabytes of output.
constexpr int LOWEST_INPUT_RATE = 1000;
constexpr int HIGHEST_INPUT_RATE = 768000;

}  // namespace

struct FileDecoder::Data {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int rate = 0;
    int channels = 0;
    // What the resampler was made for.
    int in_format = AV_SAMPLE_FMT_NONE;
    int in_rate = 0;
    int in_channels = 0;
    bool input_ended = false;
    bool flushed = false;
    std::vector<int16_t> pending;
    size_t pending_start = 0;

    ~Data()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    FMOD_RESULT open_codec()
    {
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (stream < 0)
            return FMOD_ERR_FORMAT;
        const AVCodecParameters* parameters = format->streams[stream]->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
        if (!decoder)
            return FMOD_ERR_FORMAT;
        codec = avcodec_alloc_context3(decoder);
        if (!codec)
            return FMOD_ERR_MEMORY;
        if (avcodec_parameters_to_context(codec, parameters) < 0 || avcodec_open2(codec, decoder, nullptr) < 0)
            return FMOD_ERR_FORMAT;
        if (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0)
            return FMOD_ERR_FORMAT;
        if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&codec->ch_layout, codec->ch_layout.nb_channels);
        return FMOD_OK;
    }

    FMOD_RESULT open_resampler()
    {
        if (!set_up_resampler(codec->ch_layout, codec->sample_fmt, codec->sample_rate))
            return FMOD_ERR_FORMAT;
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        return packet && frame ? FMOD_OK : FMOD_ERR_MEMORY;
    }

    // The resampler for input of this layout, format and rate; false when it cannot be made.
    bool set_up_resampler(const AVChannelLayout& layout, int format, int sample_rate)
    {
        swr_free(&resampler);
        if (sample_rate < LOWEST_INPUT_RATE || sample_rate > HIGHEST_INPUT_RATE || layout.nb_channels <= 0)
            return false;
        AVChannelLayout in_layout = {};  // copying into a layout first clears it
        if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in_layout, layout.nb_channels);
        else if (av_channel_layout_copy(&in_layout, &layout) < 0)
            return false;
        AVChannelLayout out_layout;
        av_channel_layout_default(&out_layout, channels);
        const int failed = swr_alloc_set_opts2(&resampler, &out_layout, AV_SAMPLE_FMT_S16, rate, &in_layout,
                                               AVSampleFormat(format), sample_rate, 0, nullptr);
        av_channel_layout_uninit(&out_layout);
        av_channel_layout_uninit(&in_layout);
        if (failed < 0 || swr_init(resampler) < 0) {
            swr_free(&resampler);
            return false;
        }
        in_format = format;
        in_rate = sample_rate;
        in_channels = layout.nb_channels;
        return true;
    }

    // Some decoders change a stream's channel count, format or rate from one frame to the next
    // (MPEG audio between mono and stereo frames): the resampler, which reads as many planes as
    // it was made for, is made again for them, after what it holds of the old input.
    bool fit_resampler(const AVFrame& input)
    {
        if (resampler && input.format == in_format && input.sample_rate == in_rate &&
            input.ch_layout.nb_channels == in_channels)
            return true;
        convert(nullptr);
        return set_up_resampler(input.ch_layout, input.format, input.sample_rate);
    }

    // Appends the converted samples of `input` (null drains the resampler).
    void convert(const AVFrame* input)
    {
        if (!resampler)
            return;
        const int in_samples = input ? input->nb_samples : 0;
        const int room = swr_get_out_samples(resampler, in_samples);
        if (room <= 0)
            return;
        const size_t old = pending.size();
        pending.resize(old + size_t(room) * channels);
        uint8_t* out = reinterpret_cast<uint8_t*>(pending.data() + old);
        const int made = swr_convert(resampler, &out, room, input ? const_cast<const uint8_t**>(input->extended_data) : nullptr,
                                     in_samples);
        pending.resize(old + size_t(std::max(made, 0)) * channels);
    }

    // Decodes until samples are pending or the input is spent.
    void decode_more()
    {
        while (pending_start >= pending.size() && !flushed) {
            pending.clear();
            pending_start = 0;
            const int got = avcodec_receive_frame(codec, frame);
            if (got == 0) {
                if (fit_resampler(*frame))
                    convert(frame);
                av_frame_unref(frame);
            } else if (got == AVERROR(EAGAIN) && !input_ended) {
                feed_packet();
            } else {
                convert(nullptr);
                flushed = true;
            }
        }
    }

    void feed_packet()
    {
        while (av_read_frame(format, packet) >= 0) {
            const bool ours = packet->stream_index == stream;
            if (ours)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            if (ours)
                return;
        }
        input_ended = true;
        avcodec_send_packet(codec, nullptr);
    }
};

FileDecoder::FileDecoder() : d(new Data) {}
FileDecoder::~FileDecoder() = default;

FMOD_RESULT FileDecoder::open(const char* path, int rate, int channels, std::unique_ptr<FileDecoder>* decoder,
                              AVIOContext* io)
{
    std::unique_ptr<FileDecoder> made(new FileDecoder);
    Data& data = *made->d;
    data.rate = rate;
    data.channels = channels;
    // A context that holds its I/O when it opens leaves that I/O to its owner.
    if (io) {
        data.format = avformat_alloc_context();
        if (!data.format)
            return FMOD_ERR_MEMORY;
        data.format->pb = io;
    }
    // FFmpeg opens the name itself, and would wait on a named pipe: it gets only a name that is
    // a regular file, or nothing at all, which it reports as missing. Anything else is refused
    // as FFmpeg refuses a folder.
    if (!io && path && !vyk::utils::is_regular_file(path) && !vyk::utils::is_missing_file(path))
        return FMOD_ERR_FORMAT;
    const int opened = avformat_open_input(&data.format, path, nullptr, nullptr);
    if (opened < 0)
        return opened == AVERROR(ENOENT) ? FMOD_ERR_FILE_NOTFOUND : FMOD_ERR_FORMAT;
    if (avformat_find_stream_info(data.format, nullptr) < 0)
        return FMOD_ERR_FORMAT;
    FMOD_RESULT result = data.open_codec();
    if (result == FMOD_OK)
        result = data.open_resampler();
    if (result == FMOD_OK)
        *decoder = std::move(made);
    return result;
}

int FileDecoder::read(int16_t* out, int frames)
{
    int done = 0;
    while (done < frames) {
        d->decode_more();
        const size_t available = (d->pending.size() - d->pending_start) / d->channels;
        if (available == 0)
            break;
        const int take = int(std::min<size_t>(available, size_t(frames - done)));
        std::memcpy(out + size_t(done) * d->channels, d->pending.data() + d->pending_start,
                    size_t(take) * d->channels * sizeof(int16_t));
        d->pending_start += size_t(take) * d->channels;
        done += take;
    }
    return done;
}

bool FileDecoder::rewind()
{
    if (av_seek_frame(d->format, d->stream, 0, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(d->codec);
    if (d->resampler)
        swr_init(d->resampler);
    d->pending.clear();
    d->pending_start = 0;
    d->input_ended = false;
    d->flushed = false;
    return true;
}

uint64_t FileDecoder::announced_frames() const
{
    const AVStream* stream = d->format->streams[d->stream];
    if (stream->duration > 0)
        return uint64_t(av_rescale_q(stream->duration, stream->time_base, AVRational{1, d->rate}));
    if (d->format->duration > 0)
        return uint64_t(av_rescale(d->format->duration, d->rate, AV_TIME_BASE));
    return 0;
}

}  // namespace fmod_layer
