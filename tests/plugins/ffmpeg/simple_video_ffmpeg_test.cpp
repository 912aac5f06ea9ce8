// The video plug-in object on clips written at test time: its identity and version lines, the
// open's log lines and failures, block ids, the queries (durations, frame rates, sizes,
// frame numbers) and what an unknown id answers.
#include "plugins/ffmpeg/simple_video_ffmpeg.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/gpu/texture.h"
#include "tests/core/base/log_capture.h"
#include "tests/plugins/ffmpeg/media_clips.h"
#include "tests/plugins/ffmpeg/memory_input.h"
#include "tests/support/names_not_files.h"
#include "tests/support/recording_renderer.h"

extern "C" {
#include <libavcodec/version.h>
#include <libswscale/version.h>
}

namespace simple_video_ffmpeg_test {

using media_clips::AudioFormat;
using media_clips::ClipSpec;
using media_clips::VideoCodec;

// The plug-in's line as the log hands it on.
std::string line_of(const std::string& message) { return "[FFmpeg] " + message; }

// Any number of matching lines passes, so this shows that a line came at least once. Tests that
// need exactly one compare log.count() themselves.
bool has_line(LogCapture& log, const std::string& message) { return log.count(line_of(message)) > 0; }

// Only lines of that level or a more urgent one reach the capture from now on.
void capture_from_level(vyk::LOG_LEVEL level)
{
    // The threshold belongs to the default log that every logger shares, so it stays until the
    // next call changes it. Raising it to a level and then finding a line shows that the line was
    // logged at that level or a more urgent one.
    vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(level);
}

// A clip that can't be written fails the test here with the writer's error, but the function still
// returns the empty path and the caller goes on. The caller's own ASSERT on the block id then ends
// the test.
std::string clip(const ClipSpec& wanted)
{
    std::string error;
    const std::string path = media_clips::clip_file(wanted, &error);
    EXPECT_NE(path, "") << error;
    return path;
}

// Fields not set here keep ClipSpec's defaults, and the tests rely on these for the 64 x 48 size.
// The default 25 fps makes a frame last 40 ms, which the frame number test builds on.
ClipSpec video_clip(VideoCodec codec, AudioFormat audio = AudioFormat::NONE, int fps = 25)
{
    ClipSpec wanted;
    wanted.video = codec;
    wanted.audio = audio;
    wanted.fps = fps;
    return wanted;
}

// A WAVE file of 70 bytes whose tag list claims 2 GB and its first tag 1.25 GB.
void write_wave_claiming_gigabytes(const std::string& path)
{
    // RIFF stores its lengths with the low byte first. Each cast to char keeps the lowest eight
    // bits, so le32(16) gives the bytes 16, 0, 0, 0 on a host of any byte order.
    auto le32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    // The length is passed because the literal holds zero bytes. Without it the string would end
    // at the first of them and the chunk would be shorter than the 16 bytes its header states.
    const std::string format("\x01\x00\x02\x00\x44\xac\x00\x00\x10\xb1\x02\x00\x04\x00\x10\x00", 16);
    // Only the two inner lengths lie: LIST claims 0x7ffffff0 bytes and ISFT 0x50000000, with 16
    // bytes of text behind them. A reader that allocates what a length claims, before it checks
    // what the file holds, would ask for more than a gigabyte.
    const std::string body = "WAVEfmt " + le32(16) + format + "LIST" + le32(0x7ffffff0) + "INFO" +
                             "ISFT" + le32(0x50000000) + std::string(16, 'x');
    // The outer RIFF length is the true size of the body. The temporary stream closes at the end
    // of this statement, so the file is complete when the function returns.
    std::ofstream(path, std::ios::binary) << "RIFF" << le32(uint32_t(body.size())) << body;
}

// The most memory the process has held, in kB.
long peak_resident_kb()
{
    // ru_maxrss is a high-water mark for the whole process and does not fall when memory is freed.
    // A check made after the opens therefore still sees a large buffer that was released before
    // they returned.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Every test gets a fresh plug-in that is already initialized and started. log_ is declared before
// plugin_, so it is built first and destroyed last, and it is there to receive the lines of the
// plug-in's whole life.
class SimpleVideoFFmpegTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs on a
        // plug-in that did not start. TearDown still runs in that case.
        ASSERT_TRUE(plugin_.initialize());
        ASSERT_TRUE(plugin_.start());
    }
    void TearDown() override
    {
        // The reverse of SetUp's order. Blocks that a test leaves open are still there at this
        // point, so stop and terminate also run with open blocks.
        plugin_.stop();
        plugin_.terminate();
    }

    LogCapture log_;
    vyk::SimpleVideoFFmpeg plugin_;
};

// This test does without the fixture, whose SetUp would already have made the first initialize.
// Here the capture exists before the object, and the test makes both initialize calls itself.
TEST(SimpleVideoFFmpegLifeTest, TheObjectNamesItselfAndLogsTheLibraryVersionsOnce)
{
    LogCapture log;
    vyk::SimpleVideoFFmpeg plugin;
    EXPECT_EQ(plugin.get_type(), vyk::PLUGIN_TYPE_VIDEO);
    EXPECT_STREQ(plugin.get_name(), "FFmpeg");
    EXPECT_STREQ(plugin.get_description(), "FFmpeg plugin (audio / video)");
    // The three parts are folded into one number, so version 0.1.0 gives 0 * 100 + 1 * 10 + 0 =
    // 10.
    EXPECT_EQ(plugin.get_version_major() * 100 + plugin.get_version_minor() * 10 + plugin.get_version_patch(), 10);
    // rfind with position 0 can match only at the very start, so this checks the prefix and leaves
    // the rest of the build text open.
    EXPECT_EQ(std::string(plugin.get_build_info()).rfind("BUILD_DATE: [", 0), 0u);

    ASSERT_TRUE(plugin.initialize());
    ASSERT_TRUE(plugin.initialize());
    // The expected text is made from the macros of the headers this test is compiled with, so a
    // library update needs no change here.
    const std::string codec = "libavcodec: version " + std::to_string(LIBAVCODEC_VERSION_MAJOR) + "." +
                              std::to_string(LIBAVCODEC_VERSION_MINOR) + "." +
                              std::to_string(LIBAVCODEC_VERSION_MICRO);
    const std::string scale = "libswscale: version " + std::to_string(LIBSWSCALE_VERSION_MAJOR) + "." +
                              std::to_string(LIBSWSCALE_VERSION_MINOR) + "." +
                              std::to_string(LIBSWSCALE_VERSION_MICRO);
    const std::vector<std::string> lines = log.lines();
    // A line that is absent yields lines.size(), one past the last index. The three comparisons
    // below form a rising chain that ends under that size, so they prove the order and also that
    // all three lines are there.
    const auto at = [&lines](const std::string& message) {
        return std::find(lines.begin(), lines.end(), line_of(message)) - lines.begin();
    };
    EXPECT_LT(at(codec), at(scale));
    EXPECT_LT(at(scale), at("initialization ok."));
    EXPECT_LT(at("initialization ok."), std::ptrdiff_t(lines.size()));
    EXPECT_EQ(log.count(line_of("initialization ok.")), 1u) << "a second initialize logs nothing";
    EXPECT_TRUE(plugin.start());
    EXPECT_TRUE(plugin.stop());
    EXPECT_TRUE(plugin.terminate());
    EXPECT_FALSE(plugin.is_initialized());
}

TEST_F(SimpleVideoFFmpegTest, TheOpenLogsTheFileAndEachStream)
{
    const std::string path = clip(video_clip(VideoCodec::FFV1, AudioFormat::S16));
    const int id = plugin_.decoder_open(path.c_str(), false);
    ASSERT_GE(id, 1);
    // The order of the lines is not checked, only that each is present. The video stream is number
    // 0 and the audio stream number 1 in the file, although the audio lines are listed first here.
    const char* expected[] = {
        "Information about %s:", "  - num streams: 2", "  - audio stream (1):",
        "    . codec: pcm_s16le", "    . sample format: s16", "    . num channels: 2",
        "    . bit/sample: 16", "    . sampling rate: 44100", "  - video stream (0):",
        "    . codec: ffv1", "    . size: 64 x 48 pixels",
    };
    for (const char* line : expected) {
        std::string message = line;
        // Only the first expected line has the placeholder, which is replaced by the path of the
        // clip. The other lines are compared as they stand.
        const size_t at = message.find("%s");
        if (at != std::string::npos)
            message.replace(at, 2, path);
        EXPECT_TRUE(has_line(log_, message)) << message;
    }
    EXPECT_EQ(plugin_.video_stream_get_index(id), 0);
    EXPECT_EQ(plugin_.audio_stream_get_index(id), 1);
    EXPECT_STREQ(plugin_.get_video_codec_name(id), "ffv1");
    EXPECT_STREQ(plugin_.get_audio_codec_name(id), "pcm_s16le");
    EXPECT_TRUE(plugin_.decoder_close(id));
}

// Three ways to fail, each of which must answer 0, the id that stands for no block, and log the
// same error with the path in it. A null path must answer 0 as well.
TEST_F(SimpleVideoFFmpegTest, FilesThatDoNotOpenLogTheirErrorAndLeaveNoBlock)
{
    // Nothing creates this file, in contrast to the two below, which exist but can't be read as
    // media.
    const std::string missing = media_clips::temp_dir() + "/no_such_clip.mkv";
    const std::string garbage = media_clips::temp_dir() + "/garbage.mkv";
    std::ofstream(garbage) << std::string(300, '\x1a') << "not a media file";
    const std::string claims = media_clips::temp_dir() + "/claims_gigabytes.wav";
    write_wave_claiming_gigabytes(claims);
    struct Case {
        const char* what;
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {"a missing file", missing, "Unable to open the file " + missing},
        {"bytes of no known format", garbage, "Unable to open the file " + garbage},
        {"chunk lengths that claim gigabytes", claims, "Unable to open the file " + claims},
    };
    // With the threshold at error, finding the line also proves its level, because a warning would
    // not reach the capture.
    capture_from_level(vyk::LOG_LEVEL_ERROR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the capture ties each case to its own lines, so a line left by the case before
        // can't satisfy the check.
        log_.clear();
        EXPECT_EQ(plugin_.decoder_open(c.path.c_str(), false), 0);
        EXPECT_TRUE(has_line(log_, c.error));
    }
    EXPECT_EQ(plugin_.decoder_open(nullptr, false), 0);
    // The claimed gigabytes were never allocated.
    EXPECT_LT(peak_resident_kb(), 1024 * 1024);
}

// A media file's name taken by a folder, a named pipe, a device or nothing: no block, the
// error naming the file once, and no wait on the pipe, which FFmpeg's own open would make.
TEST_F(SimpleVideoFFmpegTest, NamesThatAreNoRegularFileOpenNoBlockAndAreNeverWaitedOn)
{
    // mkdtemp writes the chosen letters over the six X, so the pattern has to be a writable array
    // and not a pointer to a literal. Afterwards it holds the folder's real name.
    char pattern[] = "/tmp/zorvane_media_names_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    capture_from_level(vyk::LOG_LEVEL_ERROR);
    {
        // The inner scope ends the life of names before the folder is removed below, so its
        // destructor still finds the folder in place.
        const NamesNotFiles names(pattern, "clip.mkv");
        for (const NameInPlace& name : names.all()) {
            SCOPED_TRACE(name.kind);
            log_.clear();
            // Starting at -1 keeps a call that never stored its result apart from one that
            // answered 0.
            int id = -1;
            EXPECT_TRUE(returns_without_waiting(
                name, [&] { id = plugin_.decoder_open(name.path.c_str(), false); }));
            EXPECT_EQ(id, 0);
            EXPECT_TRUE(has_line(log_, "Unable to open the file " + name.path));
        }
    }
    std::system((std::string("rm -rf '") + pattern + "'").c_str());
}

TEST_F(SimpleVideoFFmpegTest, AVideoOnlyFileOpensWithoutAudio)
{
    const std::string path = clip(video_clip(VideoCodec::FFV1));
    const std::string missing_audio = "Unable to find any audio stream in the file " + path;
    // The same file is opened twice at two thresholds. The line is absent at warning and present
    // at information, and together this pins its level to information.
    capture_from_level(vyk::LOG_LEVEL_WARNING);
    EXPECT_GE(plugin_.decoder_open(path.c_str(), false), 1);
    EXPECT_FALSE(has_line(log_, missing_audio)) << "not a warning or an error";
    capture_from_level(vyk::LOG_LEVEL_INFORMATION);
    const int id = plugin_.decoder_open(path.c_str(), false);
    ASSERT_GE(id, 1);
    EXPECT_TRUE(has_line(log_, missing_audio));
    EXPECT_EQ(plugin_.audio_stream_get_index(id), -1);
    EXPECT_EQ(plugin_.video_stream_get_index(id), 0);
    // An open block without audio answers an empty string, while a closed id answers a null
    // pointer, as the block test below shows. Callers can tell the two apart.
    EXPECT_STREQ(plugin_.get_audio_codec_name(id), "");
    int width = 0, height = 0;
    EXPECT_TRUE(plugin_.video_get_resolution(id, &width, &height));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    // Both outputs may be null on a block that has video. The call then only answers whether there
    // is a resolution to give.
    EXPECT_TRUE(plugin_.video_get_resolution(id, nullptr, nullptr));
}

TEST_F(SimpleVideoFFmpegTest, EachOpenIsABlockOfItsOwnClosedOnce)
{
    const std::string path = clip(video_clip(VideoCodec::FFV1));
    const int first = plugin_.decoder_open(path.c_str(), false);
    const int second = plugin_.decoder_open(path.c_str(), false);
    ASSERT_GE(first, 1);
    ASSERT_GE(second, 1);
    // The path is the same for both opens, so different ids show that blocks are not shared by
    // file name.
    EXPECT_NE(first, second);
    EXPECT_TRUE(plugin_.decoder_close(first));
    // Closing the same id twice must fail the second time and must not touch the second block,
    // which is checked next.
    EXPECT_FALSE(plugin_.decoder_close(first));
    EXPECT_EQ(plugin_.video_stream_get_index(second), 0) << "the other block stays";

    // A closed id names nothing any more.
    EXPECT_FALSE(plugin_.process_frame(first));
    // Null outputs are accepted for an open block with video, so the false here comes from the
    // closed id and not from the pointers.
    EXPECT_FALSE(plugin_.video_get_resolution(first, nullptr, nullptr));
    EXPECT_EQ(plugin_.get_video_codec_name(first), nullptr);
    EXPECT_EQ(plugin_.get_framerate(first), 0.0);
    EXPECT_FALSE(plugin_.pause(first, true));
    EXPECT_FALSE(plugin_.start_processing_thread(first, true, true));
    EXPECT_FALSE(plugin_.seek_frame(first, 1));
}

// Adds nothing to the fixture. It gives the thread test a suite name of its own, by which it can
// be picked out in a test filter.
class SimpleVideoFFmpegThreads : public SimpleVideoFFmpegTest {};

// Two windows' render threads on one plug-in: each opens, shows and closes streams of its own,
// and decodes and reads the decoder the other opened, which the other closes meanwhile, between
// any lookup and its use. Every call answers and nothing is read after it is freed.
TEST_F(SimpleVideoFFmpegThreads, TwoWindowsUsingAndClosingBlocksAtOnceFindAnOpenBlockOrNone)
{
    const std::string path = clip(video_clip(VideoCodec::FFV1));
    constexpr int ROUNDS = 40;
    // Each thread writes its own slot and reads the other's. Both start at 0, which is no block,
    // so a thread that runs ahead of its partner at first calls with an id that names nothing.
    std::atomic<int> latest[2] = {{0}, {0}};
    auto window = [&](int own) {
        vyk::RecordingRenderer renderer;
        for (int i = 0; i < ROUNDS; ++i) {
            // Every round has its own texture, and its reference is taken before the open and
            // given back after the close. The texture therefore lives as long as the stream that
            // draws into it.
            vyk::Texture* texture = new vyk::Texture;
            texture->add_ref();
            EXPECT_TRUE(plugin_.video_stream_open(&renderer, texture, path.c_str(), 1));
            const int stream = texture->get_audio_video_block_id();
            const int decoder = plugin_.decoder_open(path.c_str(), false);
            latest[own] = decoder;
            // The id is read once and used for all four steps, while its owner may close that
            // block at any moment. The answers of these calls are left unchecked, since both
            // success and failure are right.
            const int other = latest[1 - own];
            for (int step = 0; step < 4; ++step) {
                plugin_.video_stream_grab_frame(stream);
                plugin_.process_frame(other);
                int duration = 0, width = 0, height = 0;
                plugin_.video_get_duration(other, &duration);
                plugin_.video_get_resolution(other, &width, &height);
                // The name is null once the other block is closed. When it is not null, the text
                // is read after the call has returned, when the owner may already have closed the
                // block, so the string has to outlive the block.
                if (const char* codec = plugin_.get_video_codec_name(other)) {
                    EXPECT_STREQ(codec, "ffv1");
                }
                plugin_.seek_frame(other, 0);
            }
            // Only this thread closes its own decoder and stream, so both closes must succeed,
            // whatever the other thread is calling on them at that moment.
            EXPECT_TRUE(plugin_.decoder_close(decoder));
            EXPECT_TRUE(plugin_.video_stream_close(stream));
            texture->_release(&renderer);
        }
    };
    std::thread first(window, 0);
    std::thread second(window, 1);
    first.join();
    second.join();
    // Both threads have ended and each closed its last decoder, so the id left in the slot must
    // name nothing.
    EXPECT_FALSE(plugin_.process_frame(latest[0]));
}

TEST_F(SimpleVideoFFmpegTest, DurationsRoundToTheNearestSecondFromFiveMilliseconds)
{
    // 8000 samples a second: 9.994 s and 9.996 s are whole sample counts.
    struct Case {
        int64_t samples;
        int seconds;
    };
    // 79952 / 8000 is 9.994 s and answers 9, although 10 is nearer. 79968 / 8000 is 9.996 s and
    // answers 10. The answer moves up only in the last few milliseconds before a whole second.
    const Case cases[] = {{79952, 9}, {79968, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        const std::string path = media_clips::wav_file(8000, 1, media_clips::WavFormat::S16, c.samples);
        ASSERT_NE(path, "");
        const int id = plugin_.decoder_open(path.c_str(), false);
        ASSERT_GE(id, 1);
        EXPECT_EQ(plugin_.get_duration(id), c.seconds);
        EXPECT_EQ(plugin_.video_stream_get_index(id), -1);
        EXPECT_TRUE(has_line(log_, "Unable to find any video stream in the file " + path));
        // The outputs are null here too, but this block has no video stream, so the answer is
        // false. The rate of 0.0 and the frame number 0 below follow from the same lack.
        EXPECT_FALSE(plugin_.video_get_resolution(id, nullptr, nullptr));
        EXPECT_EQ(plugin_.get_framerate(id), 0.0);
        EXPECT_EQ(plugin_.convert_frame_time_to_frame_number(id, 1000), 0);
    }
}

TEST_F(SimpleVideoFFmpegTest, FrameRatesAreH264sAverageAndTheOthersBaseRate)
{
    struct Case {
        VideoCodec codec;
        int fps;
    };
    // MPEG-4 clips skip grid steps: their average rate is unknown, their base rate is the fps.
    const Case cases[] = {{VideoCodec::H264, 30}, {VideoCodec::MPEG4, 25}, {VideoCodec::FFV1, 20}};
    // Each codec has a different rate, so a fixed answer or one carried over from the block before
    // would fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        const std::string path = clip(video_clip(c.codec, AudioFormat::NONE, c.fps));
        const int id = plugin_.decoder_open(path.c_str(), false);
        ASSERT_GE(id, 1);
        EXPECT_DOUBLE_EQ(plugin_.get_framerate(id), c.fps);
        double rate = 0.0;
        EXPECT_TRUE(plugin_.video_get_framerate(id, &rate));
        EXPECT_DOUBLE_EQ(rate, c.fps);
    }
}

TEST_F(SimpleVideoFFmpegTest, FrameNumbersAreMillisecondsTimesTheFrameRate)
{
    const std::string path = clip(video_clip(VideoCodec::FFV1));
    const int id = plugin_.decoder_open(path.c_str(), false);
    ASSERT_GE(id, 1);
    // At 25 fps, 39 ms is 0.975 of a frame and is cut to 0, while 40 ms is exactly 1. In the last
    // pair 100000000 * 25 no longer fits 32 bits, although the result 2500000 does, so the product
    // needs a wider type.
    const int cases[][2] = {{0, 0}, {39, 0}, {40, 1}, {1000, 25}, {100000000, 2500000}};
    for (const auto& c : cases)
        EXPECT_EQ(plugin_.convert_frame_time_to_frame_number(id, c[0]), c[1]) << c[0] << " ms";
    int frame = -1;
    EXPECT_TRUE(plugin_.video_convert_frame_time_to_frame_number(id, 2000, &frame));
    EXPECT_EQ(frame, 50);
}

// What the fuzz harness opens: the file's bytes through an I/O context, under a name of its own.
TEST_F(SimpleVideoFFmpegTest, AFileReadThroughAnIOContextOpensAndDecodesAsTheFileDoes)
{
    const std::string path = clip(video_clip(VideoCodec::MPEG4, AudioFormat::FLT));
    std::ifstream file(path, std::ios::binary);
    // The stream buffer iterators copy the raw bytes. Formatted reading would skip every byte that
    // looks like white space.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    media_clips::MemoryInput input(bytes.data(), bytes.size());
    const int from_file = plugin_.decoder_open(path.c_str(), false);
    // The name serves the log line and does not have to exist as a file. Its ending says nothing
    // about the format, so that must be found from the bytes.
    const int from_memory = plugin_.decoder_open_io("in_memory.bin", input.io(), false);
    ASSERT_GE(from_file, 1);
    ASSERT_GE(from_memory, 1);
    EXPECT_TRUE(has_line(log_, "Information about in_memory.bin:"));
    for (int id : {from_file, from_memory}) {
        SCOPED_TRACE(id == from_file ? "from the file" : "from memory");
        int width = 0, height = 0;
        EXPECT_TRUE(plugin_.video_get_resolution(id, &width, &height));
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 48);
        EXPECT_STREQ(plugin_.get_video_codec_name(id), "mpeg4");
        EXPECT_STREQ(plugin_.get_audio_codec_name(id), "pcm_f32le");
        EXPECT_DOUBLE_EQ(plugin_.get_framerate(id), 25.0);
        // Decoding and seeking read the file on, back and on again.
        EXPECT_TRUE(plugin_.process_frame(id));
        EXPECT_TRUE(plugin_.seek_frame(id, 4));
        EXPECT_TRUE(plugin_.process_frame(id));
    }
    // The two blocks are compared with each other and not with fixed numbers, so the check holds
    // whatever length the clip has.
    EXPECT_EQ(plugin_.get_duration(from_memory), plugin_.get_duration(from_file));
    EXPECT_EQ(plugin_.get_num_video_frames(from_memory), plugin_.get_num_video_frames(from_file));
    // The context stays its owner's, freed after the block.
    EXPECT_TRUE(plugin_.decoder_close(from_memory));
}

}  // namespace simple_video_ffmpeg_test
