// Decoded pictures in engine textures on a real GL context: the texture a block prepares, the
// synchronous step frame by frame, uploads without a new picture, textures of another format,
// seeks, the end of the file and the single-stream operations, and the files they refuse.
#include "plugins/ffmpeg/simple_video_ffmpeg.h"

#include <GL/gl.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/renderer_gl/renderer_gl_texture_helpers.h"
#include "tests/plugins/ffmpeg/media_clips.h"

namespace video_texture_test {

using media_clips::AudioFormat;
using media_clips::ClipSpec;
using media_clips::Rgb;
using media_clips::VideoCodec;
using vyk::Texture;

const int MODE_RGB = 1;
const int MODE_BGR = 2;

std::string clip(VideoCodec codec, int frames = 20, AudioFormat audio = AudioFormat::NONE)
{
    ClipSpec wanted;
    wanted.video = codec;
    wanted.frames = frames;
    wanted.audio = audio;
    std::string error;
    const std::string path = media_clips::clip_file(wanted, &error);
    EXPECT_NE(path, "") << error;
    return path;
}

class VideoTextureGLTest : public gltest::TextureGLTest {
protected:
    void SetUp() override
    {
        gltest::TextureGLTest::SetUp();
        ASSERT_TRUE(plugin_.initialize());
        ASSERT_TRUE(plugin_.start());
    }
    void TearDown() override
    {
        plugin_.stop();
        for (Texture* texture : textures_)
            texture->_release(renderer_);
        gltest::TextureGLTest::TearDown();
    }

    // A texture held as a scene node holds it, released at the end of the test.
    Texture* new_texture()
    {
        Texture* texture = new Texture;
        texture->add_ref();
        textures_.push_back(texture);
        return texture;
    }

    // The colour of the texture's centre texel as the GL holds it, whatever its byte order.
    Rgb centre(Texture* texture)
    {
        const size_t w = texture->get_width(), h = texture->get_height();
        glBindTexture(GL_TEXTURE_2D, texture->get_data_ptr()->opengl_texture_id);
        const std::vector<unsigned char> pixels = read_level(GL_TEXTURE_2D, GL_RGB, GL_UNSIGNED_BYTE, w * h * 3);
        const size_t at = ((h / 2) * w + w / 2) * 3;
        return Rgb{pixels[at], pixels[at + 1], pixels[at + 2]};
    }

    int open_with_texture(const std::string& path, Texture* texture, int mode)
    {
        const int id = plugin_.decoder_open(path.c_str(), false);
        EXPECT_GE(id, 1);
        EXPECT_TRUE(plugin_.video_init_texture(id, renderer_, texture, mode));
        return id;
    }

    LogCapture log_;
    vyk::SimpleVideoFFmpeg plugin_;
    std::vector<Texture*> textures_;
};

::testing::AssertionResult shows_frame(Rgb colour, int frame)
{
    const Rgb expected = media_clips::frame_colour(frame);
    if (media_clips::colour_near(colour, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "texel (" << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b) << ") is not frame "
           << frame << "'s (" << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b) << ")";
}

TEST_F(VideoTextureGLTest, EachStepUploadsTheNextFramesColourInEitherByteOrder)
{
    struct Case {
        VideoCodec codec;
        int mode;
        vyk::PIXEL_FORMAT format;
        AudioFormat audio;
    };
    // Audio packets between the pictures are decoded and played on the way.
    const Case cases[] = {
        {VideoCodec::FFV1, MODE_BGR, vyk::PIXEL_FORMAT_BGR_U8, AudioFormat::NONE},
        {VideoCodec::FFV1, 0, vyk::PIXEL_FORMAT_RGB_U8, AudioFormat::S16},
        {VideoCodec::MPEG4, MODE_RGB, vyk::PIXEL_FORMAT_RGB_U8, AudioFormat::FLTP},
        {VideoCodec::H264, MODE_BGR, vyk::PIXEL_FORMAT_BGR_U8, AudioFormat::FLT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.codec) * 10 + c.mode);
        Texture* texture = new_texture();
        const int id = open_with_texture(clip(c.codec, 20, c.audio), texture, c.mode);
        EXPECT_EQ(texture->get_audio_video_block_id(), id);
        EXPECT_EQ(texture->get_width(), 64u);
        EXPECT_EQ(texture->get_height(), 48u);
        EXPECT_EQ(texture->get_pixel_format(), c.format);
        for (int frame = 0; frame < 20; ++frame) {
            ASSERT_TRUE(plugin_.process_frame(id));
            ASSERT_TRUE(plugin_.video_update_texture(id, renderer_, texture)) << "frame " << frame;
            EXPECT_TRUE(shows_frame(centre(texture), frame));
        }
        EXPECT_FALSE(plugin_.video_update_texture(id, renderer_, texture)) << "no new picture";
        EXPECT_TRUE(plugin_.decoder_close(id));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VideoTextureGLTest, TheFirstPreparationHoldsAndABoundTextureStaysAsItIs)
{
    Texture* texture = new_texture();
    const int id = open_with_texture(clip(VideoCodec::FFV1), texture, MODE_BGR);
    // Another mode keeps the block's conversion; a texture that a block feeds is left alone.
    Texture* other = new_texture();
    other->set_audio_video_block_id(12345);
    EXPECT_TRUE(plugin_.video_init_texture(id, renderer_, other, MODE_RGB));
    EXPECT_EQ(other->get_audio_video_block_id(), 12345);
    EXPECT_EQ(other->get_width(), 0u);
    EXPECT_TRUE(plugin_.video_init_texture(id, renderer_, nullptr, MODE_RGB));
    Texture* late = new_texture();
    EXPECT_TRUE(plugin_.video_init_texture(id, renderer_, late, MODE_RGB));
    EXPECT_EQ(late->get_pixel_format(), vyk::PIXEL_FORMAT_BGR_U8);
    ASSERT_TRUE(plugin_.process_frame(id));
    EXPECT_TRUE(plugin_.video_update_texture(id, renderer_, late));
    EXPECT_TRUE(shows_frame(centre(late), 0));
}

TEST_F(VideoTextureGLTest, TexturesOfAnotherFormatOrSizeAreRefused)
{
    Texture* texture = new_texture();
    const int id = open_with_texture(clip(VideoCodec::FFV1), texture, MODE_RGB);
    struct Case {
        const char* what;
        unsigned long width, height;
        vyk::PIXEL_FORMAT format;
        bool logged;
    };
    const Case cases[] = {
        {"RGBA: the copy would read past the RGB picture", 64, 48, vyk::PIXEL_FORMAT_RGBA_U8, true},
        {"BGR against an RGB conversion", 64, 48, vyk::PIXEL_FORMAT_BGR_U8, true},
        {"another size", 32, 48, vyk::PIXEL_FORMAT_RGB_U8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture* wrong = new_texture();
        ASSERT_TRUE(wrong->create_2d(c.width, c.height, c.format, true));
        // As the plug-in makes its own: Mesa keeps blocks of its mipmap generation past the
        // driver's unloading, where the leak checker sees them without a module to blame.
        wrong->gen_mipmaps(false);
        ASSERT_TRUE(wrong->upload(renderer_, 0, true));
        log_.clear();
        ASSERT_TRUE(plugin_.process_frame(id));
        EXPECT_FALSE(plugin_.video_update_texture(id, renderer_, wrong));
        EXPECT_EQ(!log_.lines().empty(), c.logged);
    }
    EXPECT_FALSE(plugin_.video_update_texture(id, renderer_, nullptr));
}

TEST_F(VideoTextureGLTest, SeeksLandOnAKeyFrameAtOrBeforeTheirTimeAndStepToIt)
{
    struct Case {
        const char* what;
        VideoCodec codec;
        std::function<bool(vyk::SimpleVideoFFmpeg&, int)> seek;
        int target;
    };
    // The container indexes key frames more sparsely than every frame: a seek lands on one at
    // or before the target, from where the steps show each frame up to it. 25 frames a second.
    const Case cases[] = {
        {"one second", VideoCodec::FFV1, [](vyk::SimpleVideoFFmpeg& p, int id) { return p.seek_frame_time(id, 1); }, 25},
        {"frame 37", VideoCodec::FFV1, [](vyk::SimpleVideoFFmpeg& p, int id) { return p.seek_frame(id, 37); }, 37},
        {"MPEG-4 frame 33", VideoCodec::MPEG4, [](vyk::SimpleVideoFFmpeg& p, int id) { return p.seek_frame(id, 33); }, 30},
        {"back to the start", VideoCodec::FFV1, [](vyk::SimpleVideoFFmpeg& p, int id) { return p.video_seek_frame(id, 0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture* texture = new_texture();
        const int id = open_with_texture(clip(c.codec, 60), texture, MODE_RGB);
        for (int step = 0; step < 3; ++step)
            ASSERT_TRUE(plugin_.process_frame(id));
        ASSERT_TRUE(c.seek(plugin_, id));
        std::vector<Rgb> shown;
        while (shown.size() < size_t(media_clips::kDistinctColours) &&
               !(!shown.empty() && media_clips::colour_near(shown.back(), media_clips::frame_colour(c.target)))) {
            ASSERT_TRUE(plugin_.process_frame(id));
            ASSERT_TRUE(plugin_.video_update_texture(id, renderer_, texture));
            shown.push_back(centre(texture));
        }
        const int landed = c.target + 1 - int(shown.size());
        ASSERT_GE(landed, 0) << "the target was never shown";
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shows_frame(shown[i], landed + int(i)));
    }
}

TEST_F(VideoTextureGLTest, TheEndOfTheFileIsLoggedAndALoopStartsAgain)
{
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        Texture* texture = new_texture();
        const int id = plugin_.decoder_open(clip(VideoCodec::FFV1).c_str(), loop);
        ASSERT_TRUE(plugin_.video_init_texture(id, renderer_, texture, MODE_RGB));
        EXPECT_FALSE(plugin_.video_update_texture(id, renderer_, texture)) << "nothing decoded yet";
        for (int frame = 0; frame < 20; ++frame)
            ASSERT_TRUE(plugin_.process_frame(id));
        log_.clear();
        EXPECT_TRUE(plugin_.process_frame(id));
        EXPECT_TRUE(log_.has_line_starting("") &&
                    log_.lines().back().find("[FFmpeg] audio_video_process_frame - AVERROR_EOF") !=
                        std::string::npos);
        // The last picture uploads; a rewind leaves nothing new until its first picture.
        EXPECT_EQ(plugin_.video_update_texture(id, renderer_, texture), !loop);
        EXPECT_FALSE(plugin_.video_update_texture(id, renderer_, texture));
        ASSERT_TRUE(plugin_.process_frame(id));
        EXPECT_EQ(plugin_.video_update_texture(id, renderer_, texture), loop);
        if (loop) {
            EXPECT_TRUE(shows_frame(centre(texture), 0));
        }
    }
}

TEST_F(VideoTextureGLTest, ProcessingRunsSynchronouslyOnlyWhileTheThreadsAreStopped)
{
    const int id = plugin_.decoder_open(clip(VideoCodec::FFV1).c_str(), false);
    ASSERT_TRUE(plugin_.start_processing_thread(id, true, false));
    EXPECT_FALSE(plugin_.process_frame(id));
    ASSERT_TRUE(plugin_.stop_processing_thread(id));
    EXPECT_TRUE(plugin_.process_frame(id));
}

TEST_F(VideoTextureGLTest, TheSingleStreamOperationsKeepTheirTextureUntilClosed)
{
    Texture* texture = new_texture();
    ASSERT_TRUE(plugin_.video_stream_open(renderer_, texture, clip(VideoCodec::FFV1, 60).c_str(), MODE_BGR));
    const int id = texture->get_audio_video_block_id();
    ASSERT_GE(id, 1);
    EXPECT_EQ(texture->get_ref(), 2) << "the stream holds it";
    EXPECT_EQ(texture->get_pixel_format(), vyk::PIXEL_FORMAT_BGR_U8);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(plugin_.video_stream_grab_frame(id));
        EXPECT_TRUE(shows_frame(centre(texture), frame));
    }
    int duration = -1;
    EXPECT_TRUE(plugin_.video_get_duration(id, &duration));
    EXPECT_EQ(duration, 2) << "2.4 s";
    EXPECT_FALSE(plugin_.video_stream_grab_frame(id + 1000));
    EXPECT_TRUE(plugin_.video_stream_close(id));
    EXPECT_EQ(texture->get_audio_video_block_id(), 0);
    EXPECT_EQ(texture->get_ref(), 1);
    EXPECT_FALSE(plugin_.video_stream_grab_frame(id));
    EXPECT_FALSE(plugin_.video_stream_close(id));

    const std::string missing = media_clips::temp_dir() + "/missing.mkv";
    EXPECT_FALSE(plugin_.video_stream_open(renderer_, new_texture(), missing.c_str(), MODE_RGB));
}

// A kill that ends the texture whatever holds it (a script's, of the id it reached) leaves a
// stream that grabs into nothing and closes without touching the texture.
TEST_F(VideoTextureGLTest, AStreamWhoseTextureWasKilledGrabsNothingAndStillCloses)
{
    auto* texture = new Texture;
    texture->add_ref();
    ASSERT_TRUE(plugin_.video_stream_open(renderer_, texture, clip(VideoCodec::FFV1, 20).c_str(), MODE_RGB));
    const int id = texture->get_audio_video_block_id();
    ASSERT_GE(id, 1);
    texture->reset_ref();
    texture->release(renderer_, nullptr);
    EXPECT_FALSE(plugin_.video_stream_grab_frame(id));
    EXPECT_TRUE(plugin_.video_stream_close(id));
}

size_t open_descriptors()
{
    size_t count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder))
            ++count;
        closedir(folder);
    }
    return count;
}

// A file whose stream cannot be shown (sound only) is refused, and its decoder is closed with
// it: no stream holds that decoder and no id reaches the caller, so a script trying again every
// frame would otherwise keep one more file open each time.
TEST_F(VideoTextureGLTest, AStreamThatCannotBeShownLeavesNoDecoderOpen)
{
    const std::string sound_only = clip(VideoCodec::NONE, 20, AudioFormat::S16);
    EXPECT_FALSE(plugin_.video_stream_open(renderer_, new_texture(), sound_only.c_str(), MODE_RGB));
    const size_t before = open_descriptors();
    for (int attempt = 0; attempt < 5; ++attempt) {
        Texture* texture = new_texture();
        EXPECT_FALSE(plugin_.video_stream_open(renderer_, texture, sound_only.c_str(), MODE_RGB));
        EXPECT_EQ(texture->get_audio_video_block_id(), 0);
        EXPECT_EQ(texture->get_ref(), 1) << "no stream holds it";
    }
    EXPECT_EQ(open_descriptors(), before);
}

TEST_F(VideoTextureGLTest, AfterThePluginStopsTheWindowStillRenders)
{
    const int id = plugin_.decoder_open(clip(VideoCodec::FFV1).c_str(), false);
    ASSERT_TRUE(plugin_.start_processing_thread(id, true, true));
    ASSERT_TRUE(plugin_.stop());
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace video_texture_test
