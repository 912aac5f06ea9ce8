// An application-engine facade started as the host program starts it, with the zorvane names,
// traces and the scene-log file in a temporary folder, and the host's bring-up of a loaded
// scene's first window on a real headless view, with the test thread as its render thread.
// Frames do not swap, so that their picture stays in the back buffer for reading.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/core/app_engine.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"
#include "tests/core/gpu/temp_folder.h"

namespace hosttest {

class AppEngineGLTest : public ::testing::Test {
protected:
    static constexpr float FRAME_TIME = 0.05f;

    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        engine.set_app_name("Zorvane");
        engine.set_xml_root_node_name("zorvane");
        engine.set_scripting_module_lib_prefix("kq_");
        ASSERT_TRUE(engine.init_traces(folder.path("zorvane.log").c_str(), 3, true));
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.log_messages_init(folder.path("log_messages.txt").c_str(), true));
        ASSERT_TRUE(engine.core3d_start());
    }

    void TearDown() override
    {
        if (window_id)
            engine.core3d_kill_window3d(window_id);
        engine.core3d_stop();
        engine.log_messages_free();
        engine.cleanup();
        engine.cleanup_traces();
        if (view)
            platform::gl_view_destroy(view);
    }

    // The host's bring-up of the loaded scene's first window on a context of that GL version,
    // up to the start-up INIT run, whose answer is kept in init_ran.
    void bring_up_window(int gl_major, int gl_minor, bool core_profile)
    {
        width = engine.core3d_get_window3d_width_by_index(0);
        height = engine.core3d_get_window3d_height_by_index(0);
        view = platform::gl_view_create("scene window", 0, 0, width, height, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
        window_id = engine.core3d_create_window3d_v2(nullptr, nullptr, view, false, -1, width,
                                                     height, 32, 24, "Off", gl_major, gl_minor,
                                                     core_profile, false, false, false, 0,
                                                     nullptr);
        ASSERT_NE(window_id, 0);
        ASSERT_TRUE(engine.core3d_connect_window3d_with_scene3d(window_id, 0));
        engine.clear_scripting_traces();
        engine.core3d_abort_compile_at_first_error(true);
        ASSERT_TRUE(engine.core3d_compile_scene_window(window_id));
        // The host writes the file in one go: close, open, write, close.
        engine.log_messages_close_file();
        ASSERT_TRUE(engine.log_messages_open_file());
        ASSERT_TRUE(engine.log_messages_write_to_file());
        engine.log_messages_close_file();
        ASSERT_TRUE(engine.core3d_update_window3d_scene_data(window_id));
        init_ran = engine.core3d_run_scripts_init(window_id);
    }

    // One frame that leaves its picture in the back buffer for reading.
    void frame() { ASSERT_TRUE(engine.core3d_render_frame_v2(window_id, FRAME_TIME, false)); }

    std::string traces() { return engine.get_traces() ? engine.get_traces() : ""; }

    TempFolder folder;
    qoz::AppEngine engine;
    platform::GLView* view = nullptr;
    int window_id = 0;
    int width = 0;
    int height = 0;
    bool init_ran = false;
};

}  // namespace hosttest
