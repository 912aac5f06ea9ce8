// Test support for the demo and its render threads: a started engine and main demo, host
// windows brought up by hand as the program's bring-up does, waits on their flags that serve
// the main thread's posted window work, and a frame hook that reads each frame's middle pixel.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/demo.h"
#include "app/render_thread.h"
#include "app/structures.h"
#include "app/window_structure.h"
#include "app/window_utils.h"
#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "host/base/utils.h"
#include "host/capi/app_data.h"
#include "host/core/app_engine.h"
#include "platform/platform_tasks.h"
#include "platform/platform_video.h"
#include "tests/app/fresh_globals.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/gl_quad.h"

namespace demotest {

// Bounds every wait; a correct run never comes near it.
const int WAIT_MS = 120000;

// A scene of 32 x 32 windows, window i on layer i (each window runs its own layer's scripts);
// `body` holds the rest of its elements.
inline std::string scene(const char* title, const std::string& body, int windows = 1)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<quill_scope>\n";
    for (int i = 0; i < windows; ++i)
        text += "<window name=\"win3d0" + std::to_string(i + 1) + "\" title=\"" + title +
                (i ? std::to_string(i + 1) : std::string()) + "\" layer=\"" + std::to_string(i) +
                "\" width=\"32\" height=\"32\" gl_version_major=\"2\" gl_version_minor=\"1\" />\n";
    return text + body + "</quill_scope>\n";
}

inline std::string script(const char* name, const char* run_mode, const std::string& lua,
                          int layer = 0)
{
    return std::string("<script name=\"") + name + "\" run_mode=\"" + run_mode + "\" layer=\"" +
           std::to_string(layer) + "\"><raw_data><![CDATA[\n" + lua + "\n]]></raw_data></script>\n";
}

// A FRAME script clearing the view in a colour given as four Lua numbers.
inline std::string clear_frame(const char* rgba, int layer = 0)
{
    return script(layer ? "frame_of_layer" : "frame", "FRAME",
                  std::string("gl.ClearColor(") + rgba + ")\ngl.Clear(gl.COLOR_BUFFER_BIT)",
                  layer);
}

// What the frame hook saw, written on render threads.
struct FrameRecord {
    std::atomic<int> frames{0};
    // RGBA of the middle pixel of the last frame, one byte each, red highest.
    std::atomic<uint32_t> middle{0};
    // The same, by the window's index in the scene.
    std::atomic<uint32_t> middle_of_window[2] = {{0}, {0}};
    // Every frame ran with the window fully set up.
    std::atomic<bool> set_up_in_every_frame{true};
    std::atomic<int> last_width{0}, last_height{0};
    // At this frame count the hook asks for the scripts' stop, with this score when > 0.
    std::atomic<int> stop_request_at{0};
    std::atomic<uint32_t> stop_score{0};
};

inline FrameRecord& frame_record()
{
    static FrameRecord record;
    return record;
}

inline uint32_t rgba(int r, int g, int b, int a)
{
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | uint32_t(a);
}

inline void record_frame(QOZAPP_Window* window)
{
    FrameRecord& record = frame_record();
    const int width = window->current_width.load();
    const int height = window->current_height.load();
    const hosttest::Pixel pixel = hosttest::read_pixel(width / 2, height / 2);
    const uint32_t middle = rgba(pixel[0], pixel[1], pixel[2], pixel[3]);
    record.middle = middle;
    if (window->scene_window_index < 2)
        record.middle_of_window[window->scene_window_index] = middle;
    record.last_width = width;
    record.last_height = height;
    const bool set_up = window->render_window_init_done && window->compile_ok &&
                        window->compile_done && window->init_scripts_done && window->ready &&
                        !window->init_error;
    if (!set_up)
        record.set_up_in_every_frame = false;
    const int frames = ++record.frames;
    if (frames == record.stop_request_at.load()) {
        if (record.stop_score > 0)
            qoz_app_set_benchmark_score(record.stop_score, 60, 50, 70);
        qoz_app_set_stop_demo_state(true);
    }
}

class DemoWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_globals();
        new (&frame_record()) FrameRecord();
        reset_app_data();
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        vyk::LogMgr::get()->start(nullptr, true);
        vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(
            vyk::LOG_LEVEL_INFORMATION);
        qoz::Utils::trace_install_callback(&collect, this);
        QOZ = new qoz::AppEngine;
        QOZ->set_app_name("Zorvane");
        QOZ->set_xml_root_node_name("quill_scope");
        QOZ->set_scripting_module_lib_prefix("kq_");
        // As the program runs: each window its own Lua states, so that windows on two threads
        // never share one.
        QOZ->set_lua_scripts_share_state(false);
        ASSERT_TRUE(QOZ->init());
        G.scene_init_log_filename = folder.path("_scene_init_log.txt");
        ASSERT_TRUE(QOZ->log_messages_init(G.scene_init_log_filename.c_str(), true));
        demo = new QOZAPP_Demo;
        G.main_demo = demo;
        ASSERT_TRUE(demo->initialize());
        ASSERT_TRUE(demo->start());
        g_render_thread_frame_hook = &record_frame;
    }

    void TearDown() override
    {
        for (QOZAPP_Window* window : demo ? demo->windows : std::vector<QOZAPP_Window*>())
            end(window);
        g_render_thread_frame_hook = nullptr;
        if (demo) {
            demo->stop();
            demo->terminate();
            G.main_demo = nullptr;
            delete demo;
        }
        if (QOZ) {
            QOZ->log_messages_free();
            QOZ->cleanup();
            delete QOZ;
            QOZ = nullptr;
        }
        qoz::Utils::trace_uninstall_callback();
        reset_app_data();
    }

    // A new case in the same test: the windows end, G and the records start afresh and the
    // demo starts again on the same engine.
    void restart()
    {
        for (QOZAPP_Window* window : demo->windows)
            end(window);
        demo->stop();
        reset_globals();
        G.scene_init_log_filename = folder.path("_scene_init_log.txt");
        G.main_demo = demo;
        new (&frame_record()) FrameRecord();
        reset_app_data();
        {
            std::lock_guard<std::mutex> guard(lines_lock);
            lines.clear();
        }
        ASSERT_TRUE(demo->start());
    }

    static void reset_app_data()
    {
        qoz_app_set_stop_demo_state(false);
        qoz_app_set_benchmark_score(0, 0, 0, 0);
        qoz_app_set_benchmark_completed_state(false);
    }

    void load(const std::string& text)
    {
        ASSERT_TRUE(demo->load_xml_scene_from_memory(text.c_str(), text.size()));
    }

    // The host window of the scene's window `index`, filled as the bring-up fills it, its
    // render thread started; `prepare` may change the record before the thread starts.
    QOZAPP_Window* start_window(uint64_t index = 0,
                                const std::function<void(QOZAPP_Window*)>& prepare = nullptr)
    {
        const int width = QOZ->core3d_get_window3d_width_by_index(index);
        const int height = QOZ->core3d_get_window3d_height_by_index(index);
        QOZAPP_Window* window = QOZAPP_CreateWindow(width, height, -1, -1, false, nullptr, false,
                                                    false, false, 1.0f, 0, 1);
        EXPECT_NE(window->gl_view, nullptr) << platform::last_error();
        window->set_name(QOZ->core3d_get_window3d_name_by_index(index));
        window->set_title(QOZ->core3d_get_window3d_title_by_index(index));
        window->gl_version_major = QOZ->core3d_get_window3d_gl_version_major_by_index(index);
        window->gl_version_minor = QOZ->core3d_get_window3d_gl_version_minor_by_index(index);
        window->current_width = window->pending_width = width;
        window->current_height = window->pending_height = height;
        window->scene_window_index = index;
        demo->windows.push_back(window);
        if (!G.main_window)
            G.main_window = window;
        if (prepare)
            prepare(window);
        EXPECT_TRUE(demo->run_window_scene(window));
        return window;
    }

    // Serves the main thread's posted window work while it waits.
    static bool wait_for(const std::function<bool()>& done)
    {
        return platform::serve_tasks_until(done, WAIT_MS);
    }

    // The bring-up's wait: until the thread compiled the scene (or failed before).
    static bool wait_compiled(QOZAPP_Window* window)
    {
        return wait_for([window] {
            return window->render_window_init_done &&
                   (window->init_error || window->compile_done);
        });
    }

    // The thread has ended; its last window work is served meanwhile. A window whose run ends
    // (it asked the program to quit, or did not come up) waits for the end of the scripts'
    // threads before it goes: given here as the program's end gives it.
    static void join(QOZAPP_Window* window)
    {
        if (!window->render_thread.joinable())
            return;
        std::atomic<bool> joined{false};
        std::thread joiner([&] {
            window->render_thread.join();
            joined = true;
        });
        const auto run_ends = [window] {
            return G.quit || window->quit_requested || window->init_error;
        };
        EXPECT_TRUE(wait_for([&] { return joined.load() || run_ends(); }));
        if (!joined && run_ends())
            QOZ->core3d_end_script_threads();
        EXPECT_TRUE(wait_for([&] { return joined.load(); }));
        joiner.join();
    }

    static void end(QOZAPP_Window* window)
    {
        window->stop = true;
        join(window);
    }

    // Lines logged so far that contain the text.
    std::vector<std::string> lines_with(const std::string& text)
    {
        std::lock_guard<std::mutex> guard(lines_lock);
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }

    // Everything logged so far, for the messages of failed expectations.
    std::string log_text()
    {
        std::lock_guard<std::mutex> guard(lines_lock);
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    int count(const std::string& text) { return static_cast<int>(lines_with(text).size()); }

    // Where the first line containing the text was logged; -1 when none was.
    int position(const std::string& text)
    {
        std::lock_guard<std::mutex> guard(lines_lock);
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    }

    std::string scene_init_log()
    {
        const std::vector<unsigned char> bytes = TempFolder::read(G.scene_init_log_filename);
        return std::string(bytes.begin(), bytes.end());
    }

    TempFolder folder;
    QOZAPP_Demo* demo = nullptr;
    // Called with each logged line on the thread that logs it, while the log is locked: a test
    // can hold a thread at a line it logs. Set before the threads start.
    std::function<void(const char*)> on_line;

private:
    static void collect(const char* text, void* user_data)
    {
        auto* self = static_cast<DemoWindows*>(user_data);
        {
            std::lock_guard<std::mutex> guard(self->lines_lock);
            self->lines.push_back(text);
        }
        if (self->on_line)
            self->on_line(text);
    }

    std::mutex lines_lock;
    std::vector<std::string> lines;
};

}  // namespace demotest
