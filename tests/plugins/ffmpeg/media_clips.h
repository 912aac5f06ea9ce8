// Media files the video plug-in's tests decode, written at test time with libavformat and
// libavcodec: short Matroska clips of solid-colour frames with a square-wave sound, and WAV files
// of exact sample counts.
//
// Video: frame i is one solid colour, frame_colour(i), over the whole picture, encoded from
// YUV 4:2:0 (BT.601, limited range). After decoding and conversion back to RGB each channel lies
// within kColourTolerance of frame_colour(i) for every codec here; distinct colours differ by at
// least 127 in some channel, so frame_index_of() tells frames apart without doubt.
// MPEG-4 and H.264 clips have a key frame every kKeyFrameInterval frames (FFV1: every frame).
//
// Audio: a square wave, the same on every channel: sample n is +amplitude in the first half of
// each kSquarePeriod-sample period and -amplitude in the second (waveform_sample()). It lasts
// clip_frame_time(spec, frames) seconds, as long as the video: frames / fps, longer for MPEG-4's
// skipped steps (below). S16 stores lrint(value * 32767), FLT the value
// itself: both are exact, so a peak read back equals the amplitude (volume 0.5 halves it).
// FLTP is AAC, lossy: its first 1024 samples are the encoder's priming (near silence), and the
// wave's edges ring, so measure its amplitude as a mean of |sample|, not a peak.
//
// Frame rates, as libavformat reads them back (the streams' r_frame_rate and avg_frame_rate):
//   FFV1, H.264: regular 1/fps steps and the rate announced (Matroska's default duration):
//                both read fps.
//   MPEG-4: frames sit on the 1/fps grid but every fourth step is skipped (clip_frame_time()),
//           and no rate is announced: r_frame_rate, the base rate the timestamps fit, reads fps;
//           avg_frame_rate reads 0/0 (unknown). A reader taking the average gets nothing here.
//   The plug-in takes avg_frame_rate for H.264 and r_frame_rate for the others, so every clip
//   here should report fps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media_clips {

enum class VideoCodec { NONE, FFV1, MPEG4, H264 };
// The sample format the audio is encoded in (and decodes to): S16 → pcm_s16le, FLT → pcm_f32le,
// FLTP → AAC.
enum class AudioFormat { NONE, S16, FLT, FLTP };

struct ClipSpec {
    VideoCodec video = VideoCodec::FFV1;
    AudioFormat audio = AudioFormat::NONE;
    int width = 64, height = 48, fps = 25, frames = 20;
    int sample_rate = 44100, channels = 2;
    double audio_amplitude = 0.5;  // of the square wave, 0..1
};

struct Rgb {
    uint8_t r, g, b;
};

constexpr int kColourTolerance = 24;
constexpr int kSquarePeriod = 100;
constexpr int kKeyFrameInterval = 10;
// Distinct colours before they repeat: frame_colour(i + kDistinctColours) == frame_colour(i).
constexpr int kDistinctColours = 26;

// The solid colour of frame `index`: channels from {0, 128, 255}, never black (an unfilled
// texture is black), and red differs from blue in frame 0 so a BGR picture shows itself.
Rgb frame_colour(int index);
// Each channel of `a` within `tolerance` of `b`'s.
bool colour_near(Rgb a, Rgb b, int tolerance = kColourTolerance);
// The frame in [0, frames) whose colour is near `colour`, the first one when colours repeat;
// -1 when none is.
int frame_index_of(Rgb colour, int frames);

// Seconds from the start at which frame `index` of a clip is shown.
double clip_frame_time(const ClipSpec& spec, int index);
// The audio's sample `index` (per channel) as -1..1.
double waveform_sample(int64_t index, double amplitude);
// `sample_frames` samples per channel of the square wave, interleaved for `channels`.
std::vector<double> square_wave(int64_t sample_frames, int channels, double amplitude);

// Writes a Matroska clip at `path`; "" on success, else the error text.
std::string write_clip(const std::string& path, const ClipSpec& spec);

enum class WavFormat { U8, S16, FLT };
// Writes a WAV file of `samples` (interleaved): U8 stores 128 + lrint(value * 127) and S16
// lrint(value * 32767), both clamped to -1..1; FLT stores the value as it is, beyond ±1 too.
// "" on success, else the error text. Its duration is samples.size() / channels / sample_rate.
std::string write_wav(const std::string& path, int sample_rate, int channels, WavFormat format,
                      const std::vector<double>& samples);

// A per-process scratch folder, removed at exit.
std::string temp_dir();

// The clip of `spec` written once per process into temp_dir(), its path; "" when writing failed
// (the error text in *error when given).
std::string clip_file(const ClipSpec& spec, std::string* error = nullptr);
// The WAV file of a square wave lasting exactly `sample_frames` samples per channel, written once
// per process; "" when writing failed.
std::string wav_file(int sample_rate, int channels, WavFormat format, int64_t sample_frames,
                     double amplitude = 0.5, std::string* error = nullptr);

}  // namespace media_clips
