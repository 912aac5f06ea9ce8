// 3D windows of the core on real headless GL: each with its own renderer and context, made on
// the thread that renders it; the current-window rule across render threads, script threads
// and the host thread; the registry's limit; the context handshake.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/base/utils.h"
#include "core/foundation/plugin_mgr.h"
#include "core/foundation/plugin_type.h"
#include "core/foundation/render_window.h"
#include "core/foundation/renderer.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_tasks.h"
#include "platform/platform_video.h"

namespace {

using qoz::Core3D;
using qoz::Window3D;

// Long enough for llvmpipe on a loaded machine; no wait of these tests is longer.
const int WAIT_MS = 30000;
const int VIEW_SIZE = 32;

// A thread that runs the jobs given to it, in order, while the caller (the video thread)
// serves the platform's task queue, as a render thread or a script thread of the host does.
class JobThread {
public:
    JobThread() : thread_([this] { loop(); }) {}
    ~JobThread()
    {
        run([] { platform::gl_release_current(); });
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    // False when the job did not end in time.
    bool run(const std::function<void()>& job)
    {
        std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
        {
            std::lock_guard<std::mutex> guard(mutex_);
            jobs_.push_back([job, done] {
                job();
                *done = true;
            });
        }
        wake_.notify_one();
        return platform::serve_tasks_until([done] { return done->load(); }, WAIT_MS);
    }

    // What `lookup` answers on this thread.
    template <class T>
    T answer(const std::function<T()>& lookup)
    {
        T result{};
        EXPECT_TRUE(run([&] { result = lookup(); }));
        return result;
    }

private:
    void loop()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty())
                    return;
                job = jobs_.front();
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

class WindowsGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        ASSERT_TRUE(platform::on_video_thread());
    }

    void TearDown() override
    {
        core.kill_all_window3d();
        for (platform::GLView* view : views)
            platform::gl_view_destroy(view);
    }

    platform::GLView* make_view()
    {
        platform::GLView* view =
            platform::gl_view_create("window", 0, 0, VIEW_SIZE, VIEW_SIZE, false);
        EXPECT_NE(view, nullptr) << platform::last_error();
        views.push_back(view);
        return view;
    }

    // A window of the core rendered by the calling thread.
    Window3D* create(int gl_major = 3, bool core_profile = false, const char* msaa = "Off",
                     unsigned long gpu_index = 0, void* view = nullptr)
    {
        return core.create_window3d_v2(nullptr, vyk::Thread(), nullptr, view ? view : make_view(),
                                       false, VIEW_SIZE, VIEW_SIZE, 32, 24, msaa, nullptr,
                                       gl_major, gl_major >= 3 ? 2 : 1, core_profile, false,
                                       false, false, gpu_index, nullptr);
    }

    // A window rendered by `thread`, made there.
    Window3D* create_on(JobThread& thread)
    {
        platform::GLView* view = make_view();
        Window3D* window = nullptr;
        EXPECT_TRUE(thread.run([&] { window = create(3, false, "Off", 0, view); }));
        return window;
    }

    Core3D core;
    std::vector<platform::GLView*> views;
};

TEST_F(WindowsGLTest, AWindowHasARendererAndAContextOfItsOwn)
{
    Window3D* first = create();
    ASSERT_NE(first, nullptr);
    Window3D* second = create();
    ASSERT_NE(second, nullptr);
    for (Window3D* window : {first, second}) {
        ASSERT_NE(window->get_renderer(), nullptr);
        EXPECT_EQ(window->get_renderer()->get_type(), vyk::PLUGIN_TYPE_RENDERER);
        ASSERT_NE(window->get_render_window(), nullptr);
        EXPECT_NE(window->get_renderer_gpu(), nullptr);
        EXPECT_EQ(window->get_width(), VIEW_SIZE);
        ASSERT_NE(window->get_scene_data(), nullptr);
        EXPECT_TRUE(window->get_scene_data()->get_view_mode());
        EXPECT_TRUE(window->get_thread() == vyk::Thread());
    }
    EXPECT_NE(first->get_renderer(), second->get_renderer());
    EXPECT_NE(first->get_render_window(), second->get_render_window());
    EXPECT_TRUE(first->apply_ctx(true));
    EXPECT_TRUE(first->display_framebuffer());
    EXPECT_TRUE(first->apply_ctx(false));
}

TEST_F(WindowsGLTest, GL3AndUpAlwaysMakesACoreProfileWindow)
{
    struct Case {
        int gl_major;
        bool core_profile;
        bool expected;
    };
    const Case cases[] = {{3, false, true}, {3, true, true}, {2, false, false}, {2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gl_major) + (c.core_profile ? " core" : " any"));
        Window3D* window = create(c.gl_major, c.core_profile);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->get_core_profile_state(), c.expected);
        EXPECT_EQ(window->get_render_window()->data.api_version_major, c.gl_major);
        EXPECT_TRUE(core.kill_window3d(window));
    }
}

TEST_F(WindowsGLTest, AMissingMsaaTextAsksForOff)
{
    struct Case {
        const char* msaa;
        const char* expected;
    };
    const Case cases[] = {{nullptr, "Off"}, {"", "Off"}, {"4X MSAA", "4X MSAA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msaa ? c.msaa : "null");
        Window3D* window = create(3, false, c.msaa);
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(window->get_render_window()->data.msaa_mode, c.expected);
        EXPECT_TRUE(core.kill_window3d(window));
    }
}

TEST_F(WindowsGLTest, AnUnknownGpuIndexFallsBackToTheFirstGpu)
{
    Window3D* window = create(3, false, "Off", 7);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->get_render_window()->data.gpu_index, 0u);
    EXPECT_EQ(window->get_renderer_gpu(), window->get_renderer()->renderer_gpu_get_by_index(0));
}

TEST_F(WindowsGLTest, AFailedInitLeavesNoPluginBehind)
{
    const size_t plugins = vyk::PluginMgr::get()->get_num_plugins();
    // No view to attach a context to.
    Window3D* window = core.create_window3d_v2(nullptr, vyk::Thread(), nullptr, nullptr, false,
                                               VIEW_SIZE, VIEW_SIZE, 32, 24, "Off", nullptr, 3,
                                               2, false, false, false, false, 0, nullptr);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(vyk::PluginMgr::get()->get_num_plugins(), plugins);
    EXPECT_EQ(core.get_window3d(0), nullptr);
}

TEST_F(WindowsGLTest, WindowIdZeroIsTheCurrentWindow)
{
    JobThread render_a, render_b, script, other;
    std::function<Window3D*()> current = [this] { return core.get_window3d(0); };

    // One window: the main window, from any thread.
    Window3D* a = create_on(render_a);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(core.get_window3d(0), a);
    EXPECT_EQ(render_a.answer(current), a);
    EXPECT_EQ(other.answer(current), a);

    // Two windows: each render thread's own; none for the host thread.
    Window3D* b = create_on(render_b);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(render_a.answer(current), a);
    EXPECT_EQ(render_b.answer(current), b);
    EXPECT_EQ(core.get_window3d(0), nullptr);

    // A worker of window a, made on its script thread: the script thread's own.
    Window3D* worker = script.answer<Window3D*>(
        [this, a] { return core.create_worker_window3d(a, vyk::Thread()); });
    ASSERT_NE(worker, nullptr);
    EXPECT_TRUE(worker->is_worker_window());
    EXPECT_EQ(worker->get_width(), 4);
    EXPECT_EQ(script.answer(current), worker);
    EXPECT_EQ(render_a.answer(current), a);
    EXPECT_EQ(core.get_first_window3d(true), worker);
    EXPECT_TRUE(script.run([&] { EXPECT_TRUE(core.kill_window3d(worker)); }));

    // Killing the first window clears the main window: the window left is nobody's current.
    EXPECT_TRUE(render_a.run([&] { EXPECT_TRUE(core.kill_window3d(a)); }));
    EXPECT_EQ(core.get_first_window3d(false), b);
    EXPECT_EQ(core.get_window3d(0), nullptr);
    EXPECT_EQ(render_b.answer(current), nullptr);
    EXPECT_EQ(other.answer(current), nullptr);
    EXPECT_TRUE(render_b.run([&] { EXPECT_TRUE(core.kill_window3d(b)); }));
}

TEST_F(WindowsGLTest, ASeventeenthWindowIsDestroyedAndOrderIsKept)
{
    std::vector<Window3D*> windows;
    for (size_t i = 0; i < Core3D::WINDOWS_CAPACITY; ++i) {
        windows.push_back(create());
        ASSERT_NE(windows.back(), nullptr) << i;
    }
    const size_t plugins = vyk::PluginMgr::get()->get_num_plugins();
    EXPECT_EQ(create(), nullptr);
    EXPECT_EQ(vyk::PluginMgr::get()->get_num_plugins(), plugins);

    EXPECT_TRUE(core.kill_window3d(windows[0]));
    EXPECT_EQ(core.get_first_window3d(false), windows[1]);
    EXPECT_TRUE(core.kill_window3d(windows[2]));
    EXPECT_TRUE(core.kill_window3d(windows[1]));
    EXPECT_EQ(core.get_first_window3d(false), windows[3]);
    // Room again: a new window is registered behind the others.
    Window3D* last = create();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(core.get_window3d(last->getid()), last);
    EXPECT_EQ(core.get_first_window3d(false), windows[3]);
}

TEST_F(WindowsGLTest, AWorkerSharesItsParentsObjectsWhateverTheParentsVersion)
{
    for (int gl_major : {3, 2}) {
        SCOPED_TRACE(gl_major);
        Window3D* parent = create(gl_major);
        ASSERT_NE(parent, nullptr);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glFinish();
        JobThread script;
        Window3D* worker = script.answer<Window3D*>(
            [this, parent] { return core.create_worker_window3d(parent, vyk::Thread()); });
        ASSERT_NE(worker, nullptr);
        // Current on the script thread, sharing the parent's objects.
        EXPECT_TRUE(script.answer<bool>([texture] { return glIsTexture(texture) == GL_TRUE; }));
        glDeleteTextures(1, &texture);
        EXPECT_EQ(core.get_window3d_from_handle(nullptr, parent->get_host_view()), parent);
        EXPECT_TRUE(script.run([&] { EXPECT_TRUE(core.kill_window3d(worker)); }));
        EXPECT_TRUE(core.kill_window3d(parent));
    }
}

TEST_F(WindowsGLTest, AnUnansweredContextRequestIsWithdrawn)
{
    Window3D* window = create();
    ASSERT_NE(window, nullptr);
    // The window's own thread holds the context already.
    EXPECT_TRUE(core.drop_win3d_ctx(window, true));
    EXPECT_FALSE(window->drop_ctx_request);

    // Nobody renders the window: the request times out and is taken back.
    JobThread other;
    bool answer = true;
    EXPECT_TRUE(other.run([&] { answer = core.drop_win3d_ctx(window, true); }));
    EXPECT_FALSE(answer);
    EXPECT_FALSE(window->drop_ctx_request);
    EXPECT_TRUE(core.drop_win3d_ctx(window, false));
}

TEST_F(WindowsGLTest, ARenderThreadHandsItsContextOver)
{
    platform::GLView* view = make_view();
    std::atomic<Window3D*> window{nullptr};
    std::atomic<bool> created{false}, stop{false}, finished{false};
    // A render thread that makes its window, then at each frame begin lets go of the context
    // while another thread asks for it, as the frame pipeline does.
    std::thread render([&] {
        window = create(3, false, "Off", 0, view);
        created = true;
        Window3D* own = window;
        bool released = false;
        while (own && !stop) {
            if (own->drop_ctx_request && !released) {
                released = own->apply_ctx(false);
                own->drop_ctx_ack = true;
            } else if (!own->drop_ctx_request && released) {
                released = !own->apply_ctx(true);
            }
            vyk::ThreadSleep(10);
        }
        if (own)
            core.kill_window3d(own);
        finished = true;
    });
    ASSERT_TRUE(platform::serve_tasks_until([&] { return created.load(); }, WAIT_MS));
    Window3D* taken = window;
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(core.drop_win3d_ctx(taken, true));
    EXPECT_TRUE(taken->drop_ctx_ack);
    EXPECT_TRUE(taken->apply_ctx(true));
    EXPECT_TRUE(taken->apply_ctx(false));
    EXPECT_TRUE(core.drop_win3d_ctx(taken, false));
    EXPECT_FALSE(taken->drop_ctx_request);
    stop = true;
    EXPECT_TRUE(platform::serve_tasks_until([&] { return finished.load(); }, WAIT_MS));
    render.join();
}

}  // namespace
