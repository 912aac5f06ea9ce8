// The video plug-in as the program has it: its module file loaded by name from the output
// folder through the engine's plug-in manager into the "FFmpeg" slot, and the script API's
// decoder and video-texture functions bringing a clip's frames into a headless window's
// textures.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/plugin_api/simple_video.h"
#include "host/capi/capi_av.h"
#include "host/capi/capi_texture_video.h"
#include "host/core/kernel.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/plugins/ffmpeg/media_clips.h"

namespace ffmpeg_capi_module_test {

using media_clips::Rgb;

const int WIDTH = 96;
const int HEIGHT = 64;
const char* const MODULE = "plugin_vyk_ffmpeg_x64.so";
const int MODE_RGB = 1;
const int MODE_BGR = 2;
const int FRAMES = 20;

std::string ModuleFolder()
{
    const std::string module = ZORVANE_FFMPEG_MODULE;
    return module.substr(0, module.find_last_of('/') + 1);
}

class FFmpegCapiModule : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("ffmpeg module", WIDTH, HEIGHT));
        ASSERT_TRUE(kernel()->add_dir_to_plugin_search_path(ModuleFolder().c_str()));
        ASSERT_GT(kernel()->load_plugin(MODULE), 0);
        ASSERT_NE(core->get_plugin_video(), nullptr);
        std::string error;
        clip_ = media_clips::clip_file(media_clips::ClipSpec(), &error);
        ASSERT_NE(clip_, "") << error;
    }
    void TearDown() override
    {
        // While the window's context is still there for the textures the plug-in filled.
        kernel()->unload_all_plugins();
        CapiGLTest::TearDown();
    }

    static qoz::Kernel* kernel() { return qoz::Kernel::get(); }

    // The centre texel of the window's texture node as the GL holds it, in RGB whatever the
    // texture's byte order.
    Rgb centre(int texture_id)
    {
        auto* texture = static_cast<vyk::Texture*>(
            core->get_scene3d()->get_scene_data()->get_VYK_node(texture_id));
        EXPECT_NE(texture, nullptr);
        if (!texture || !texture->get_data_ptr())
            return Rgb{0, 0, 0};
        const size_t w = texture->get_width(), h = texture->get_height();
        EXPECT_EQ(w, 64u);
        EXPECT_EQ(h, 48u);
        std::vector<unsigned char> pixels(w * h * 3);
        glBindTexture(GL_TEXTURE_2D, texture->get_data_ptr()->opengl_texture_id);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        const size_t at = ((h / 2) * w + w / 2) * 3;
        return Rgb{pixels[at], pixels[at + 1], pixels[at + 2]};
    }

    std::string clip_;
};

::testing::AssertionResult ShowsFrame(Rgb colour, int frame)
{
    const Rgb expected = media_clips::frame_colour(frame);
    if (media_clips::colour_near(colour, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "texel (" << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b)
           << ") is not frame " << frame << "'s (" << int(expected.r) << ", " << int(expected.g)
           << ", " << int(expected.b) << ")";
}

TEST_F(FFmpegCapiModule, DecoderFunctionsBringEachFrameIntoTheWindowsTexture)
{
    for (int mode : {MODE_RGB, MODE_BGR}) {
        SCOPED_TRACE(mode);
        LogCapture log;
        int decoder = 0;
        ASSERT_EQ(qoz_av_decoder_open(0, clip_.c_str(), false, &decoder), 1);
        ASSERT_GT(decoder, 0);
        int width = 0, height = 0;
        EXPECT_EQ(qoz_av_video_get_resolution(0, decoder, &width, &height), 1);
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 48);
        int texture = 0;
        ASSERT_EQ(qoz_av_video_init_texture(0, decoder, &texture, mode), 1);
        ASSERT_GT(texture, 0);
        for (int frame = 0; frame < FRAMES; ++frame) {
            ASSERT_EQ(qoz_av_process_frame(0, decoder, true, false), 1) << frame;
            ASSERT_EQ(qoz_av_video_update_texture(0, decoder, texture), 1) << frame;
            EXPECT_TRUE(ShowsFrame(centre(texture), frame));
        }
        EXPECT_EQ(qoz_av_video_update_texture(0, decoder, texture), 0) << "no new picture";
        EXPECT_EQ(qoz_av_decoder_close(0, decoder), 1);
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find("error"), std::string::npos) << line;
    }
    // A file that is not there opens no decoder; the call itself succeeds.
    int missing = -1;
    const std::string absent = media_clips::temp_dir() + "/absent.mkv";
    EXPECT_EQ(qoz_av_decoder_open(0, absent.c_str(), false, &missing), 1);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FFmpegCapiModule, AVideoStreamTextureShowsEachGrabbedFrameUntilClosed)
{
    int texture = 0;
    ASSERT_EQ(qoz_video_stream_open(0, &texture, clip_.c_str(), 1, MODE_BGR), 1);
    ASSERT_GT(texture, 0);
    double fps = 0.0;
    EXPECT_EQ(qoz_video_get_framerate(0, texture, &fps), 1);
    EXPECT_DOUBLE_EQ(fps, 25.0);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(qoz_video_stream_grab_frame(0, texture), 1) << frame;
        EXPECT_TRUE(ShowsFrame(centre(texture), frame));
    }
    EXPECT_EQ(qoz_video_stream_close(0, texture), 1);
    EXPECT_EQ(qoz_video_stream_grab_frame(0, texture), 0) << "closed";
    // The texture stays in the scene with the last frame it showed.
    EXPECT_TRUE(ShowsFrame(centre(texture), 2));

    int refused = -1;
    const std::string absent = media_clips::temp_dir() + "/absent.mkv";
    EXPECT_EQ(qoz_video_stream_open(0, &refused, absent.c_str(), 1, MODE_RGB), 0);
}

}  // namespace ffmpeg_capi_module_test
