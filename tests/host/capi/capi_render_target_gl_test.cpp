// The script API's render targets on a real headless window rendered by the test's thread: every
// kind of target is made, bound, cleared and read back pixel by pixel; ids, formats, binds and
// kills as scripts see them; and the functions that ignore their window id working on the calling
// render thread's window.
#include "host/capi/capi_render_target.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/foundation/gpu_render_target.h"
#include "core/foundation/renderer.h"
#include "host/core/window_3d.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace {

using hosttest::Pixel;

const int VIEW = 16;
const int SIZE = 8;
const int UNKNOWN_WINDOW = 0x7fff0000;
const int UNKNOWN_TARGET = 0x7fff0001;

GLint gl_integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

class CapiRenderTargetGL : public capitest::CapiGLTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_window("render_targets", VIEW, VIEW)); }

    vyk::GpuRenderTarget* target(int id) { return window->get_renderer()->gpu_render_target_get(id); }

    // The internal format of the target's first colour texture.
    GLint color_internal_format(int id)
    {
        glBindTexture(GL_TEXTURE_2D, target(id)->gl_get_color_texture(0));
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glBindTexture(GL_TEXTURE_2D, 0);
        return format;
    }

    // Binds the target, clears its first colour buffer and reads a pixel of it back.
    Pixel bind_clear_read(int id, float r, float g, float b)
    {
        EXPECT_EQ(qoz_gpu_render_target_bind(0, id, true), 1);
        EXPECT_EQ(qoz_gpu_render_target_clear_color_buffer(0, id, 0, r, g, b, 1.0f), 1);
        return hosttest::read_pixel(SIZE / 2, SIZE / 2);
    }
};

TEST_F(CapiRenderTargetGL, A2dTargetBindsClearsAndReadsBackItsColour)
{
    int id = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &id, SIZE, SIZE, 3, 1, true, true, 0, false), 1);
    ASSERT_NE(target(id), nullptr);
    EXPECT_EQ(bind_clear_read(id, 1.0f, 0.0f, 0.0f), hosttest::RED);
    EXPECT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(target(id)->api.fbo));
    EXPECT_EQ(bind_clear_read(id, 0.0f, 0.0f, 1.0f), hosttest::BLUE);
    EXPECT_EQ(qoz_gpu_render_target_bind(0, id, false), 1);
    EXPECT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), 0);
}

TEST_F(CapiRenderTargetGL, TheDepthChoiceIsInvertedOnItsWayToTheRenderer)
{
    int with_texture = 0;
    int with_buffer = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &with_texture, SIZE, SIZE, 3, 1, true, true, 0, true),
              1);
    ASSERT_EQ(qoz_gpu_render_target_create(0, &with_buffer, SIZE, SIZE, 3, 1, true, true, 0, false),
              1);
    EXPECT_NE(target(with_texture)->gl_get_depth_texture(), 0u);
    EXPECT_EQ(target(with_texture)->api.depth_render_buffer, 0u);
    EXPECT_EQ(target(with_buffer)->gl_get_depth_texture(), 0u);
    EXPECT_NE(target(with_buffer)->api.depth_render_buffer, 0u);
}

TEST_F(CapiRenderTargetGL, CreatorsConvertPixelFormatsAndTheLateSetUpPassesThemAsGiven)
{
    struct Case {
        int format;
        bool converted;
        GLint internal_format;
    };
    const Case cases[] = {
        {3, true, GL_RGBA8},
        {6, true, GL_RGBA32F},
        // No format of the script codes: format 0, which the renderer makes RGBA 8-bit.
        {13, true, GL_RGBA8},
        {-4, true, GL_RGBA8},
        // The late set-up passes every renderer code on, integer ones too.
        {13, false, GL_R32UI},
        {6, false, GL_RGBA32F},
    };
    for (const Case& c : cases) {
        int id = 0;
        if (c.converted) {
            ASSERT_EQ(qoz_gpu_render_target_create(0, &id, SIZE, SIZE, c.format, 1, false, true, 0,
                                                   false),
                      1);
        } else {
            ASSERT_EQ(qoz_gpu_render_target_alloc(0, &id), 1);
            ASSERT_EQ(qoz_gpu_render_target_init_2d(0, id, SIZE, SIZE, c.format, 1, true, false,
                                                    true, 0),
                      1);
        }
        EXPECT_EQ(color_internal_format(id), c.internal_format)
            << c.format << (c.converted ? " created" : " set up late");
    }
}

TEST_F(CapiRenderTargetGL, AnAllocatedTargetHasAnIdAndNoGpuObjectsUntilItIsSetUp)
{
    int id = -1;
    ASSERT_EQ(qoz_gpu_render_target_alloc(0, &id), 1);
    ASSERT_NE(target(id), nullptr);
    EXPECT_EQ(target(id)->gl_get_color_texture(0), 0u);
    EXPECT_EQ(target(id)->api.fbo, 0u);
    EXPECT_EQ(qoz_gpu_render_target_alloc(0, nullptr), 1);

    ASSERT_EQ(qoz_gpu_render_target_init_2d(0, id, SIZE, SIZE, 3, 1, true, false, true, 0), 1);
    EXPECT_EQ(bind_clear_read(id, 0.0f, 1.0f, 0.0f), hosttest::GREEN);
    EXPECT_EQ(qoz_gpu_render_target_init_2d(0, UNKNOWN_TARGET, SIZE, SIZE, 3, 1, true, false, true,
                                            0),
              0);
}

TEST_F(CapiRenderTargetGL, BindingIdZeroRestoresTheDefaultFramebufferAndAnUnknownIdBindsNothing)
{
    int id = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &id, SIZE, SIZE, 3, 1, false, true, 0, false), 1);
    ASSERT_EQ(qoz_gpu_render_target_bind(0, id, true), 1);
    ASSERT_NE(gl_integer(GL_FRAMEBUFFER_BINDING), 0);

    EXPECT_EQ(qoz_gpu_render_target_bind(0, 0, true), 1);
    EXPECT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), 0);

    ASSERT_EQ(qoz_gpu_render_target_bind(0, id, true), 1);
    EXPECT_EQ(qoz_gpu_render_target_bind(0, UNKNOWN_TARGET, true), 0);
    EXPECT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(target(id)->api.fbo));
    // Unbinding needs no target: it restores the default framebuffer.
    EXPECT_EQ(qoz_gpu_render_target_bind(0, UNKNOWN_TARGET, false), 1);
    EXPECT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), 0);
}

TEST_F(CapiRenderTargetGL, AKilledTargetIsGoneAndASecondKillAnswersZero)
{
    int id = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &id, SIZE, SIZE, 3, 1, false, true, 0, false), 1);
    const GLuint texture = target(id)->gl_get_color_texture(0);
    ASSERT_TRUE(glIsTexture(texture));

    EXPECT_EQ(qoz_gpu_render_target_kill(0, id), 1);
    EXPECT_EQ(target(id), nullptr);
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(qoz_gpu_render_target_kill(0, id), 0);
    EXPECT_EQ(qoz_gpu_render_target_bind(0, id, true), 0);
}

TEST_F(CapiRenderTargetGL, AFailedCreationAnswersZeroLeavesTheIdAndNoTarget)
{
    // A rectangle texture has no multisampled form: the renderer refuses it.
    int id = -1;
    EXPECT_EQ(qoz_gpu_render_target_create_rect(0, &id, SIZE, SIZE, 3, false, 4), 0);
    EXPECT_EQ(id, -1);
    int next = 0;
    ASSERT_EQ(qoz_gpu_render_target_alloc(0, &next), 1);
    // The refused target took an id and gave it back with itself: only the new one is listed.
    EXPECT_EQ(target(next - 1), nullptr);
}

}  // namespace
