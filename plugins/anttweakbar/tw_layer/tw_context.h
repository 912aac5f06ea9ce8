// The tweak-bar layer's one state: the bar records, the ImGui context and GL objects they are
// drawn with while initialised (the GL objects from the first draw on), the input queued for the next frame and the rectangles of the
// last one. Behind the Tw calls (tw_api.cpp); every member runs under the context's lock.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "plugins/anttweakbar/tw_layer/anttweakbar.h"
#include "plugins/anttweakbar/tw_layer/tw_bar.h"
#include "plugins/anttweakbar/tw_layer/tw_bar_window.h"
#include "plugins/anttweakbar/tw_layer/tw_gl_renderer.h"
#include "plugins/anttweakbar/tw_layer/tw_input_queue.h"

struct ImGuiContext;

class TwContext {
public:
    static TwContext& get();

    int init(ETwGraphAPI graph_api);
    int terminate();
    int window_size(int width, int height);
    int draw();

    int mouse_motion(int x, int y);
    int mouse_button(ETwMouseAction action, ETwMouseButtonID button);
    int key_pressed(int key, int modifiers);

    int define(const char* definition);
    TwBar* new_bar(const char* name);
    int delete_bar(TwBar* bar);
    // Adds the row to a listed bar and applies its definition (may be null).
    int add_row(TwBar* bar, TwRow row, const char* definition);

    // Holds the lock under which the bars edit their variables, for a reader on another thread.
    std::unique_lock<std::mutex> hold() { return std::unique_lock<std::mutex>(mutex_); }
    // Under hold(): the first bar of that name (null when none) and the GLOBAL help text.
    const TwBar* find_bar(const std::string& name) const;
    const std::string& global_help() const { return global_help_; }
    // Under hold(): how many windows the GUI keeps, drawn this frame or not.
    size_t gui_window_count() const;
    bool is_initialized() const { return initialized_; }

    ~TwContext();
    TwContext(const TwContext&) = delete;
    TwContext& operator=(const TwContext&) = delete;

private:
    TwContext() = default;

    bool listed(const TwBar* bar) const;
    TwBar* bar_named(const std::string& name);
    bool define_target(const TwTargetSettings& group);
    bool pointer_in_a_bar() const;
    bool owned_by_caller(const char* operation);
    void release_gui();
    // The GL objects, made at the first draw; false when this context cannot have them.
    bool make_drawable();
    void build_frame();

    std::mutex mutex_;
    bool initialized_ = false;
    bool core_ = false;
    std::thread::id owner_;
    std::set<std::thread::id> foreign_threads_told_;
    ImGuiContext* gui_ = nullptr;
    enum class Drawable { NOT_YET, YES, NO };
    Drawable drawable_ = Drawable::NOT_YET;
    TwGlRenderer renderer_;
    std::vector<std::unique_ptr<TwBar>> bars_;
    int bars_made_ = 0;
    // The serials of killed bars, for the next bars: the GUI keeps a window for every serial
    // drawn, so a new serial for every bar would grow it with each bar made, drawn and killed.
    std::set<int> free_serials_;
    std::string global_help_;
    int width_ = 0;
    int height_ = 0;
    TwInputQueue input_;
    std::vector<TwRect> drawn_;
    float mouse_x_ = -1.0f;
    float mouse_y_ = -1.0f;
    // Per ImGui button: its press was taken, so the bar keeps the drag and the release.
    bool taken_[3] = {false, false, false};
    bool wants_keyboard_ = false;
    std::chrono::steady_clock::time_point last_frame_;
};
