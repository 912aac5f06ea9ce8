// The frame pipeline and the wait screen on a real headless context, the test thread being the
// window's render thread: what the black screen and the wait screen leave in the frame buffer,
// and frames that draw nothing while another thread holds the window's context.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/script.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_tasks.h"
#include "platform/platform_video.h"
#include "tests/host/core/script_run_recorder.h"
#include "tests/host/gl_quad.h"

namespace core_3d_frame_gl_test {

namespace {

using hosttest::MarkerLog;
using hosttest::ScriptRunRecorder;
using qoz::Core3D;
using qoz::Window3D;
using hosttest::BLUE;
using hosttest::GREEN;
using hosttest::Pixel;
using hosttest::RED;

// Long enough for llvmpipe on a loaded machine.
const int WAIT_MS = 30000;
const int WIDTH = 64;
const int HEIGHT = 48;
const float DT = 0.02f;

const Pixel MAGENTA{255, 0, 255, 255};
const Pixel WHITE{255, 255, 255, 255};
const Pixel BLACK{0, 0, 0, 255};

void clear_to(const Pixel& colour)
{
    glClearColor(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The back buffer of the context current on the calling thread, bottom row first.
std::vector<Pixel> read_back()
{
    return hosttest::read_frame(WIDTH, HEIGHT);
}

Pixel pixel_at(int x, int y) { return hosttest::read_pixel(x, y); }

// A second thread that runs the jobs posted to it in order, each answering a future.
class Helper {
public:
    Helper() : thread_([this] { loop(); }) {}
    ~Helper()
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    std::future<bool> post(std::function<bool()> job)
    {
        std::packaged_task<bool()> task(std::move(job));
        std::future<bool> answer = task.get_future();
        {
            std::lock_guard<std::mutex> guard(mutex_);
            jobs_.push_back(std::move(task));
        }
        wake_.notify_one();
        return answer;
    }

private:
    void loop()
    {
        for (;;) {
            std::packaged_task<bool()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<bool()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

// The job's answer, or false when it did not end in time.
bool answer_of(std::future<bool>& job)
{
    const bool ended = platform::serve_tasks_until(
        [&job] { return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        WAIT_MS);
    return ended && job.get();
}

class FrameGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        view = platform::gl_view_create("frame", 0, 0, WIDTH, HEIGHT, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
        ASSERT_TRUE(core.create_scene3d());
        window = core.create_window3d_v2(nullptr, vyk::Thread(), nullptr, view, false, WIDTH,
                                         HEIGHT, 32, 24, "Off", nullptr, 3, 2, false, false,
                                         false, false, 0, nullptr);
        ASSERT_NE(window, nullptr);
        window->set_lua_module(&lua);
        // A FRAME script that clears to green.
        auto* node = new qoz::SceneNodeScript;
        node->get_script()->set_name("frame");
        node->set_run_mode(qoz::SCRIPT_RUN_MODE_FRAME);
        core.get_scene3d()->get_scene_data()->add_node(node);
        lua.set_action("frame", [] { clear_to(GREEN); });
    }

    void TearDown() override
    {
        core.kill_all_window3d();
        if (view)
            platform::gl_view_destroy(view);
    }

    // A frame without the swap, so that the back buffer can be read.
    bool frame() { return core.render_frame_v2(window, DT, false); }

    MarkerLog log;
    ScriptRunRecorder lua{qoz::SCRIPT_LANGUAGE_LUA, &log};
    Core3D core;
    platform::GLView* view = nullptr;
    Window3D* window = nullptr;
};

TEST_F(FrameGLTest, TheBlackScreenShowsOnlyTheBackgroundColour)
{
    window->set_bgcolor(0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(frame());
    EXPECT_EQ(pixel_at(WIDTH / 2, HEIGHT / 2), GREEN);

    core.set_render_black_screen_state(true);
    ASSERT_TRUE(frame());
    EXPECT_EQ(log.count("frame"), 2u);
    for (const Pixel& pixel : read_back())
        ASSERT_EQ(pixel, BLUE);
}

TEST_F(FrameGLTest, TheWaitScreenIsBlackWithAWhiteBarAlongTheLowerLeft)
{
    clear_to(RED);
    ASSERT_TRUE(core.render_loading_data_begin(window, true));
    ASSERT_TRUE(core.render_loading_data_draw_progress_bar(window));
    const std::vector<Pixel> pixels = read_back();
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const bool in_bar = x < WIDTH / 2 && y < 20;
            ASSERT_EQ(pixels[y * WIDTH + x], in_bar ? WHITE : BLACK) << x << ", " << y;
        }
    }
}

TEST_F(FrameGLTest, WhileAnotherThreadHoldsTheContextFramesDrawNothing)
{
    ASSERT_TRUE(frame());
    ASSERT_EQ(log.count("frame"), 1u);

    Helper other;
    std::future<bool> asked = other.post([this] { return core.drop_win3d_ctx(window, true); });
    ASSERT_TRUE(platform::serve_tasks_until([this] { return window->drop_ctx_request.load(); },
                                            WAIT_MS));
    // This frame lets go of the context; the asking thread takes it and draws.
    EXPECT_TRUE(frame());
    ASSERT_TRUE(answer_of(asked));
    std::future<bool> drew = other.post([this] {
        if (!window->apply_ctx(true))
            return false;
        clear_to(MAGENTA);
        glFinish();
        return true;
    });
    ASSERT_TRUE(answer_of(drew));

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(frame());
    EXPECT_EQ(log.count("frame"), 1u);
    Pixel seen{};
    std::future<bool> read = other.post([&seen] {
        seen = pixel_at(WIDTH / 2, HEIGHT / 2);
        return true;
    });
    ASSERT_TRUE(answer_of(read));
    EXPECT_EQ(seen, MAGENTA);

    // Given back: the next frame takes the context and draws again.
    std::future<bool> gave_back = other.post([this] {
        return window->apply_ctx(false) && core.drop_win3d_ctx(window, false);
    });
    ASSERT_TRUE(answer_of(gave_back));
    EXPECT_TRUE(frame());
    EXPECT_EQ(log.count("frame"), 2u);
    EXPECT_EQ(pixel_at(WIDTH / 2, HEIGHT / 2), GREEN);
}

}  // namespace

}  // namespace core_3d_frame_gl_test
