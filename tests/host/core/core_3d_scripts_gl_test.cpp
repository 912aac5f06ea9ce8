// Scripts run on threads of their own with a worker window: the worker shares the window's GL
// context on the script thread and goes when the script ends; the stop ends such a thread
// while it serves the video thread's tasks the worker needs to go.
#include <gtest/gtest.h>

#include <string>

#include "core/base/thread.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/script.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_tasks.h"
#include "platform/platform_video.h"
#include "tests/core/base/log_capture.h"

namespace core_3d_scripts_gl_test {

namespace {

using qoz::Core3D;
using qoz::Window3D;

// Long enough for llvmpipe on a loaded machine; only the end of a wait is asserted.
const int WAIT_MS = 30000;
const int VIEW_SIZE = 32;

class ScriptThreadsGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        ASSERT_TRUE(core.start());
        view = platform::gl_view_create("window", 0, 0, VIEW_SIZE, VIEW_SIZE, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
        window = core.create_window3d_v2(nullptr, vyk::Thread(), nullptr, view, false, VIEW_SIZE,
                                         VIEW_SIZE, 32, 24, "Off", nullptr, 3, 2, false, false,
                                         false, false, 0, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(core.lua_scripts_init_master_state(window));
    }

    void TearDown() override
    {
        core.stop();
        if (view)
            platform::gl_view_destroy(view);
    }

    qoz::SceneNodeScript* add_script(const char* name, const char* source)
    {
        qoz::SceneNodeScript* node = core._scene_graph_create_default_node_script(nullptr);
        node->set_name(name);
        node->get_script()->set_name(name);
        node->set_source_code(source);
        return node;
    }

    // Serves the video thread's tasks, as a host's main thread does, until the line is logged.
    bool logged(const std::string& start)
    {
        return platform::serve_tasks_until([this, &start] { return log.has_line_starting(start); },
                                           WAIT_MS);
    }

    LogCapture log;
    Core3D core;
    platform::GLView* view = nullptr;
    Window3D* window = nullptr;
};

TEST_F(ScriptThreadsGLTest, AScriptRunsOnItsThreadWithAWorkerWindowSharingTheContext)
{
    // Reading the GL version needs a current context on the script thread.
    qoz::SceneNodeScript* node =
        add_script("on_worker", "\r\nprint('worker gl ' .. gl.GetString(gl.VERSION))");
    EXPECT_TRUE(core.execute_script("on_worker", window, true, true, 0));
    ASSERT_TRUE(logged("worker gl "));

    // Joined: the worker is gone and the script has its state back.
    EXPECT_TRUE(core.cleanup_aux_threads());
    EXPECT_EQ(core.get_first_window3d(true), nullptr);
    EXPECT_EQ(core.get_window3d(window->getid()), window);
    EXPECT_EQ(node->get_script()->get_script_state(), window->get_master_lua_state());
    EXPECT_FALSE(node->get_script()->get_lua_create_new_state());
}

TEST_F(ScriptThreadsGLTest, StopEndsAnEndlessLoopOnAWorkerThread)
{
    add_script("spinning", "\r\nprint('spinning') while true do gl.GetError() end");
    EXPECT_TRUE(core.execute_script("spinning", window, true, true, 0));
    ASSERT_TRUE(logged("spinning"));
    EXPECT_TRUE(core.stop());
    EXPECT_EQ(core.get_first_window3d(true), nullptr);
    EXPECT_EQ(core.get_scene3d(), nullptr);
}

}  // namespace

}  // namespace core_3d_scripts_gl_test
