// Windows made through the application-engine facade on real headless GL: owned by the
// calling thread, sharing the context of the window the shared-window id names.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/base/thread.h"
#include "host/core/app_engine.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"

namespace app_engine_gl_test {

namespace {

using qoz::AppEngine;
using qoz::Kernel;

// The view and the window made on it both take this size, so the two agree.
const int VIEW_SIZE = 32;

class AppEngineGL : public ::testing::Test {
protected:
    // Video comes up before the kernel, because the tests create GL views as soon as the core
    // exists. The engine member is never initialised here: it works on the core that the kernel
    // singleton holds.
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        Kernel::get()->init();
        ASSERT_NE(Kernel::get()->get_core3d(), nullptr);
    }

    void TearDown() override
    {
        // The kernel goes first. Windows that a test did not kill were made on these views, so the
        // views must outlive it.
        Kernel::kill();
        for (platform::GLView* view : views)
            platform::gl_view_destroy(view);
    }

    // A GL 3.2 window on a view of its own, rendered by the calling thread.
    int create(int shared_window_id)
    {
        platform::GLView* view =
            platform::gl_view_create("window", 0, 0, VIEW_SIZE, VIEW_SIZE, false);
        EXPECT_NE(view, nullptr) << platform::last_error();
        views.push_back(view);
        return engine.core3d_create_window3d_v2(nullptr, nullptr, view, false, shared_window_id,
                                                VIEW_SIZE, VIEW_SIZE, 32, 24, "Off", 3, 2, true,
                                                false, false, false, 0, nullptr);
    }

    // Whether the window's context sees the texture.
    bool sees_texture(int window_id, GLuint texture)
    {
        // glIsTexture asks the context that is current, so the window's own is applied first. It
        // stays current afterwards, and later GL calls in the test go to that window.
        EXPECT_TRUE(engine.core3d_apply_window3d_ctx(window_id, true));
        return glIsTexture(texture) == GL_TRUE;
    }

    AppEngine engine;
    std::vector<platform::GLView*> views;
};

TEST_F(AppEngineGL, AWindowIsMadeForTheCallingThreadAndKilledById)
{
    const int id = create(-1);
    ASSERT_NE(id, 0);
    qoz::Window3D* window = Kernel::get()->core3d_get_window3d(id);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->get_thread() == vyk::Thread());
    EXPECT_EQ(engine.core3d_get_window3d_from_handle(nullptr, window->get_host_view()), id);
    EXPECT_NE(engine.core3d_get_renderer(id), nullptr);
    EXPECT_NE(engine.core3d_get_render_window(id), nullptr);
    EXPECT_NE(engine.core3d_get_renderer_gpu(id), nullptr);
    EXPECT_TRUE(engine.core3d_apply_window3d_ctx(id, true));
    EXPECT_TRUE(engine.core3d_display_window3d_framebuffer(id));

    EXPECT_TRUE(engine.core3d_kill_window3d(id));
    EXPECT_EQ(engine.core3d_get_renderer(id), nullptr);
    // The view itself still exists until TearDown. Only the window's entry is gone, so the handle
    // lookup answers 0.
    EXPECT_EQ(engine.core3d_get_window3d_from_handle(nullptr, views[0]), 0);
}

TEST_F(AppEngineGL, SharedWindowIdZeroSharesTheOnlyWindowAndMinusOneNone)
{
    const int first = create(-1);
    ASSERT_NE(first, 0);
    ASSERT_TRUE(engine.core3d_apply_window3d_ctx(first, true));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // A generated name becomes a texture only when it is first bound. Without this bind
    // glIsTexture would answer false even in the first window.
    glBindTexture(GL_TEXTURE_2D, texture);
    // Completes the texture's creation before another context looks for it.
    glFinish();

    // With one window registered, id 0 is that window.
    const int sharing = create(0);
    ASSERT_NE(sharing, 0);
    EXPECT_TRUE(sees_texture(sharing, texture));

    const int alone = create(-1);
    ASSERT_NE(alone, 0);
    // No texture was generated in this unshared context, so the name means nothing there.
    EXPECT_FALSE(sees_texture(alone, texture));

    // Shows that the texture was still alive when the unshared window missed it, and makes the
    // first context current again, so that the delete below reaches the right texture.
    EXPECT_TRUE(sees_texture(first, texture));
    glDeleteTextures(1, &texture);
}

}  // namespace

}  // namespace app_engine_gl_test
