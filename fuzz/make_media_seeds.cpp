// The media harness's seeds, written at fuzz time with the test clip writer: short clips in
// each video codec with each kind of sound, and WAV files in each sample format.
// make_media_seeds <folder>
#include <cstdio>
#include <string>

#include "tests/plugins/ffmpeg/media_clips.h"

using media_clips::AudioFormat;
using media_clips::ClipSpec;
using media_clips::VideoCodec;
using media_clips::WavFormat;

// A clip or WAV file that fails is reported and counted but does not stop the others, so one run
// names each file that went wrong. The exit status is 2 for a wrong argument count, 1 after a
// failed write and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_media_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Clip {
        const char* name;
        VideoCodec video;
        AudioFormat audio;
    };
    const Clip clips[] = {
        {"ffv1_s16.mkv", VideoCodec::FFV1, AudioFormat::S16},
        {"mpeg4_flt.mkv", VideoCodec::MPEG4, AudioFormat::FLT},
        {"h264_fltp.mkv", VideoCodec::H264, AudioFormat::FLTP},
        {"audio_only.mkv", VideoCodec::NONE, AudioFormat::S16},
    };
    int failures = 0;
    for (const Clip& clip : clips) {
        // A new spec for each clip, so the fields not set below keep their defaults and nothing
        // carries over from the clip before.
        ClipSpec wanted;
        wanted.video = clip.video;
        wanted.audio = clip.audio;
        wanted.width = 16;
        wanted.height = 16;
        wanted.frames = 3;
        const std::string error = media_clips::write_clip(folder + "/" + clip.name, wanted);
        if (!error.empty()) {
            fprintf(stderr, "%s: %s\n", clip.name, error.c_str());
            ++failures;
        }
    }
    const WavFormat wavs[] = {WavFormat::U8, WavFormat::S16, WavFormat::FLT};
    for (WavFormat format : wavs) {
        // The format's numeric value goes into the name, which keeps the three files apart;
        // renumbering the enum would rename the seeds.
        const std::string name = folder + "/wave_" + std::to_string(int(format)) + ".wav";
        const std::string error =
            media_clips::write_wav(name, 8000, 2, format, media_clips::square_wave(400, 2, 0.5));
        if (!error.empty()) {
            fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
