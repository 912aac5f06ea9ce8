// The fixture of the GUI's tests: a GUI started against a recording renderer whose back end
// counts the frames it is given to draw, in a working folder of its own (ImGui writes its
// settings file, imgui.ini, into the working folder), and frames run with a given mouse.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/gui/imgui_session.h"
#include "core/gui/imgui_wrapper.h"
#include "tests/support/recording_renderer.h"

namespace guitest {

// A new temporary folder as the working and the application folder (ZORVANE_APP_DIR), where
// the GUI keeps its settings file, and both back afterwards, the folder removed with what ImGui
// wrote: no test reads a window layout another left.
class WorkingFolder {
public:
    WorkingFolder()
    {
        previous_ = std::filesystem::current_path();
        if (const char* app_dir = std::getenv("ZORVANE_APP_DIR")) previous_app_dir_ = app_dir;
        char pattern[] = "/tmp/zorvane_gui_XXXXXX";
        if (mkdtemp(pattern) != nullptr) path_ = pattern;
        EXPECT_FALSE(path_.empty());
        if (path_.empty()) return;
        std::filesystem::current_path(path_);
        setenv("ZORVANE_APP_DIR", path_.c_str(), 1);
    }
    ~WorkingFolder()
    {
        std::filesystem::current_path(previous_);
        if (previous_app_dir_.empty())
            unsetenv("ZORVANE_APP_DIR");
        else
            setenv("ZORVANE_APP_DIR", previous_app_dir_.c_str(), 1);
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::string previous_app_dir_;
    std::string path_;
};

// The default log's lines while it lives (the log has no file then).
class LogLines {
public:
    LogLines()
    {
        vyk::LogMgr* logs = vyk::LogMgr::get();
        EXPECT_TRUE(logs->start(nullptr, true));
        if (logs->get_default_log() != nullptr) {
            logs->get_default_log()->set_trace_callback(&LogLines::collect, this);
        }
    }
    ~LogLines() { vyk::LogMgr::get()->stop(); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    size_t count_containing(const std::string& part) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t count = 0;
        for (const std::string& line : lines_) count += line.find(part) != std::string::npos;
        return count;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;

    static void collect(const char* text, void* user)
    {
        LogLines* self = static_cast<LogLines*>(user);
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->lines_.push_back(text);
    }
};

// What the draw function registered by the recording back end was given.
struct DrawLog {
    static inline int frames_drawn = 0;
    static inline int last_list_count = 0;
    static inline int last_vertex_count = 0;

    static void draw(ImDrawData* data)
    {
        ++frames_drawn;
        last_list_count = data->CmdListsCount;
        last_vertex_count = data->TotalVtxCount;
    }
    static void reset()
    {
        frames_drawn = 0;
        last_list_count = 0;
        last_vertex_count = 0;
    }
};

// A recording renderer whose GUI back end hands its draw function over, and clears it, through
// the hooks the GUI registered, as the GL back end does; it builds no font texture, so the
// wrapper builds the atlas on the CPU.
class GuiRecordingRenderer : public vyk::RecordingRenderer {
public:
    GuiRecordingRenderer()
    {
        set_hook("imgui_initialize", [this](vyk::RenderWindow*) { hand_over(&DrawLog::draw); });
        set_hook("imgui_terminate", [this] { hand_over(nullptr); });
    }

private:
    void hand_over(vyk::Renderer::GuiHooks::DrawFunction draw)
    {
        if (get_gui_hooks().take_draw_function)
            get_gui_hooks().take_draw_function(draw);
    }
};

struct Mouse {
    int x = -1;
    int y = -1;
    bool left = false;
    bool right = false;
};

const int FRAME_WIDTH = 640;
const int FRAME_HEIGHT = 480;
const float FRAME_TIME = 1.0f / 60.0f;

// One frame of the standard size with the given mouse, and the body's GUI calls inside it. The
// body runs only when the frame opened, so it may call ImGui directly.
inline void run_frame(const std::function<void()>& body = {}, Mouse mouse = {},
                      int width = FRAME_WIDTH, int height = FRAME_HEIGHT)
{
    vyk::imgui::frame_begin(width, height, mouse.x, mouse.y, mouse.left, mouse.right,
                            FRAME_TIME);
    if (body && vyk::imgui::session::in_frame()) body();
    vyk::imgui::frame_end();
}

// A frame with one small window in it, which the back end must be given to draw.
inline void run_frame_with_window(const char* name = "probe")
{
    run_frame([name] {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(100, 80));
        ImGui::Begin(name);
        ImGui::Text("probe");
        ImGui::End();
    });
}

// A running GUI over a recording renderer, stopped after each test.
class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        DrawLog::reset();
        ASSERT_TRUE(vyk::imgui::init(&renderer_, nullptr));
    }
    void TearDown() override { vyk::imgui::terminate(&renderer_); }

    WorkingFolder folder_;
    GuiRecordingRenderer renderer_;
};

}  // namespace guitest
