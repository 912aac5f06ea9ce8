// The fixture of the OpenGL renderer's tests: real contexts on small offscreen views, one
// renderer per render window, every wait between threads bounded.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/foundation/render_window.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"
#include "platform/platform_gl.h"
#include "platform/platform_tasks.h"
#include "platform/platform_video.h"

namespace gltest {

// Long enough for llvmpipe on a loaded machine; no wait of these tests is longer.
const int WAIT_MS = 30000;
const int VIEW_SIZE = 64;

// The renderer with its GL state in reach of the tests.
class InspectableRenderer : public vyk::RendererOpenGL {
public:
    vyk::RendererOpenGLState& state() { return *gl_; }
};

inline vyk::RenderWindowData window_data(platform::GLView* view, int major, const char* msaa = "Off",
                                         int depth_bits = 24)
{
    vyk::RenderWindowData data;
    data.host_view = view;
    data.width = VIEW_SIZE;
    data.height = VIEW_SIZE;
    data.api_version_major = major;
    data.api_version_minor = major >= 3 ? 2 : 1;
    data.depth_bits = depth_bits;
    strncpy(data.msaa_mode, msaa, sizeof data.msaa_mode - 1);
    return data;
}

// Reads and drops every pending GL error, so that a check sees only the errors it makes.
inline void drain_gl_errors()
{
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

inline GLint gl_int(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Runs `work` on a thread of its own while this (the video) thread serves the platform's task
// queue; false when it did not finish in time (the thread is then still joined: its own waits
// are bounded by the task timeout).
inline bool run_served(const std::function<void()>& work)
{
    std::atomic<bool> finished{false};
    std::thread thread([&] {
        work();
        finished = true;
    });
    const bool done = platform::serve_tasks_until([&] { return finished.load(); }, WAIT_MS);
    thread.join();
    return done;
}

class RendererGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        ASSERT_TRUE(platform::on_video_thread());
    }

    void TearDown() override
    {
        renderers_.clear();
        for (platform::GLView* view : views_)
            platform::gl_view_destroy(view);
        platform::set_task_timeout_ms(5000);
    }

    platform::GLView* make_view(const char* title = "view")
    {
        platform::GLView* view = platform::gl_view_create(title, 0, 0, VIEW_SIZE, VIEW_SIZE, false);
        if (view)
            views_.push_back(view);
        return view;
    }

    // A renderer owned by the fixture (destroyed at the end of the test, before the views).
    InspectableRenderer* make_renderer()
    {
        renderers_.emplace_back(new InspectableRenderer);
        return renderers_.back().get();
    }

    // A renderer with one render window initialised on a new view (current on this thread) and
    // started; null when any step fails.
    InspectableRenderer* start_renderer(int major, vyk::RenderWindow** window_out = nullptr)
    {
        InspectableRenderer* renderer = make_renderer();
        vyk::RenderWindow* window = renderer->render_window_create();
        vyk::RenderWindowData data = window_data(make_view(), major);
        if (!renderer->render_window_initialize(window, &data, nullptr) || !renderer->start())
            return nullptr;
        if (window_out)
            *window_out = window;
        return renderer;
    }

    std::vector<platform::GLView*> views_;
    std::vector<std::unique_ptr<InspectableRenderer>> renderers_;
};

}  // namespace gltest
