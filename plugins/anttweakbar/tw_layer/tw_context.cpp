/*
 * Keeps the state of the whole layer in one object behind a mutex: the bar records, the GUI
 * context, the input queue and what the last frame left for answering input. init() loads the GL
 * entry points, makes the GUI context and notes its thread; draw() on that thread creates the GL
 * objects at first use, feeds the queued input, builds a frame from the visible bars and renders
 * it. Input calls queue their event and answer at once from the last frame's rectangles and
 * keyboard wish. Bars can be made and defined with no GUI up, since the records do not depend on
 * it.
 */
#include <GL/glew.h>

#include "plugins/anttweakbar/tw_layer/tw_context.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "core/base/log_mgr.h"
#include "core/gui/imgui_wrapper.h"
#include "plugins/anttweakbar/tw_layer/tw_definition.h"

namespace tw_context {

// ImGui needs a time step above zero, which two draws in quick succession might not give.
const float SHORTEST_FRAME_SECONDS = 0.001f;
const char* const GLOBAL_TARGET = "GLOBAL";

vyk::LogMgr* log() { return vyk::LogMgr::get(); }

// Debian's GLEW is built for GLX: under the headless EGL context it answers "no GLX display"
// after it has loaded the GL entry points, which work.
bool glew_started(GLenum answer)
{
    return answer == GLEW_OK || answer == GLEW_ERROR_NO_GLX_DISPLAY;
}

// The two numberings differ: middle is 2 in both, but right is 3 here and 1 in ImGui. Any other
// value counts as left, so the result stays within 0..2 and can index taken_.
int imgui_button(ETwMouseButtonID button)
{
    switch (button) {
    case TW_MOUSE_RIGHT:
        return 1;
    case TW_MOUSE_MIDDLE:
        return 2;
    default:
        return 0;
    }
}

}  // namespace tw_context

namespace twc = tw_context;

TwContext& TwContext::get()
{
    static TwContext context;
    return context;
}

// Unloading the library with the GUI still up: no GL context can be assumed here.
TwContext::~TwContext()
{
    renderer_.abandon();
    vyk::imgui::destroy_context(gui_);
}

// ---- Life and drawing ----

int TwContext::init(ETwGraphAPI graph_api)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A second call succeeds without changing anything: the graphics API and the drawing thread
    // stay those of the first.
    if (initialized_)
        return 1;
    if (graph_api != TW_OPENGL && graph_api != TW_OPENGL_CORE) {
        twc::log()->tracef_error("tweak bars: graphics API %d is not supported", graph_api);
        return 0;
    }
    // Has to be set before glewInit, so that GLEW loads entry points that a core context does not
    // announce in the old extension string.
    glewExperimental = GL_TRUE;
    const GLenum answer = glewInit();
    if (!twc::glew_started(answer)) {
        twc::log()->tracef_error("tweak bars: GL entry points unavailable: %s",
                                 reinterpret_cast<const char*>(glewGetErrorString(answer)));
        return 0;
    }
    gui_ = vyk::imgui::create_context();
    if (gui_ == nullptr) {
        twc::log()->tracef_error("tweak bars: no GUI context");
        return 0;
    }
    // Kept for make_drawable(), which creates the GL objects later and needs to know the kind of
    // context.
    core_ = graph_api == TW_OPENGL_CORE;
    {
        // ImGui::GetIO() works on the current context, so gui_ has to be made current first.
        vyk::imgui::ContextSwitch use(gui_);
        TwInputQueue::map_keys(ImGui::GetIO());
    }
    // The GL objects wait for the first draw: every window starts the bars, few scenes draw
    // them, and the program and font atlas cost a shader compile and its memory.
    drawable_ = Drawable::NOT_YET;
    owner_ = std::this_thread::get_id();
    input_.clear();
    drawn_.clear();
    // terminate() leaves these flags alone. A button held down at that moment would otherwise make
    // every motion in the new GUI count as a drag.
    for (bool& taken : taken_)
        taken = false;
    wants_keyboard_ = false;
    // Starting the clock here keeps the time without a GUI out of the first frame's step.
    last_frame_ = std::chrono::steady_clock::now();
    // The records outlived the last GUI: impose their settings on the new windows.
    for (auto& bar : bars_)
        bar->layout_changed = true;
    initialized_ = true;
    return 1;
}

// The caller holds the mutex. The renderer goes first and the GUI context after it.
void TwContext::release_gui()
{
    if (std::this_thread::get_id() == owner_) {
        renderer_.release();
    } else {
        // The GL names die with their context; this thread cannot reach them.
        twc::log()->tracef_debug("tweak bars: terminated off the drawing thread, GL names left "
                                 "to their context");
        renderer_.abandon();
    }
    vyk::imgui::destroy_context(gui_);
    gui_ = nullptr;
}

int TwContext::terminate()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_)
        return 0;
    release_gui();
    input_.clear();
    drawn_.clear();
    // bars_ is left as it is, so the TwBar pointers that callers hold stay valid.
    initialized_ = false;
    return 1;
}

// Works before init() as well. A zero is accepted and makes build_frame() take the viewport's
// size, for both sides even if just one is zero.
int TwContext::window_size(int width, int height)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (width < 0 || height < 0)
        return 0;
    width_ = width;
    height_ = height;
    return 1;
}

bool TwContext::owned_by_caller(const char* operation)
{
    const std::thread::id caller = std::this_thread::get_id();
    if (caller == owner_)
        return true;
    // Once per thread: a frame loop on the wrong thread would repeat it every frame.
    if (foreign_threads_told_.insert(caller).second)
        twc::log()->tracef_error("tweak bars: %s from a thread that did not initialise them",
                                 operation);
    return false;
}

// Needs the mutex held, gui_ current and the GL context on this thread.
void TwContext::build_frame()
{
    ImGuiIO& io = ImGui::GetIO();
    int width = width_;
    int height = height_;
    if (width <= 0 || height <= 0) {
        // No size given: the bars cover the viewport the window draws into.
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        width = viewport[2];
        height = viewport[3];
    }
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    const auto now = std::chrono::steady_clock::now();
    const float elapsed = std::chrono::duration<float>(now - last_frame_).count();
    // After 0.0002 s the step is raised to 0.001; after 0.016 s it is taken as measured.
    io.DeltaTime = elapsed > twc::SHORTEST_FRAME_SECONDS ? elapsed : twc::SHORTEST_FRAME_SECONDS;
    last_frame_ = now;
    // The queued events must reach ImGui before NewFrame, which works them into the state the
    // widgets see.
    input_.feed(io);
    ImGui::NewFrame();
    // Rebuilding the list each frame makes bars that were hidden or deleted since stop taking the
    // mouse.
    drawn_.clear();
    // The index counts hidden bars too, so a bar's default place does not depend on which others
    // are visible.
    for (size_t i = 0; i < bars_.size(); ++i) {
        if (bars_[i]->visible)
            drawn_.push_back(TwBarWindow::show(*bars_[i], static_cast<int>(i)));
    }
    ImGui::Render();
    // Copied out so that key_pressed() can answer from any thread without touching ImGui.
    wants_keyboard_ = io.WantTextInput;
}

bool TwContext::make_drawable()
{
    // The attempt is made once for each init(): a failure leaves NO, and later draws return
    // without trying again.
    if (drawable_ == Drawable::NOT_YET) {
        std::string error;
        drawable_ = renderer_.init(core_, error) ? Drawable::YES : Drawable::NO;
        if (drawable_ == Drawable::NO) {
            // Once: the bars keep their records and take input, and draw nothing.
            twc::log()->tracef_error("tweak bars: cannot draw on this context: %s", error.c_str());
            renderer_.release();
        }
    }
    return drawable_ == Drawable::YES;
}

int TwContext::draw()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The order matters, as owner_ means something only after init(), and neither ImGui nor GL may
    // be touched from another thread.
    if (!initialized_ || !owned_by_caller("drawing"))
        return 0;
    vyk::imgui::ContextSwitch use(gui_);
    if (!make_drawable())
        return 0;
    build_frame();
    if (const ImDrawData* data = ImGui::GetDrawData())
        renderer_.draw(*data);
    return 1;
}

// ---- Input ----

bool TwContext::pointer_in_a_bar() const
{
    for (const TwRect& rect : drawn_) {
        if (rect.holds(mouse_x_, mouse_y_))
            return true;
    }
    return false;
}

int TwContext::mouse_motion(int x, int y)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_)
        return 0;
    mouse_x_ = static_cast<float>(x);
    mouse_y_ = static_cast<float>(y);
    input_.move(x, y);
    // A press that began in a bar keeps the motion for the bars even when the pointer leaves them,
    // so dragging a value does not also move the scene.
    const bool dragging = taken_[0] || taken_[1] || taken_[2];
    return dragging || pointer_in_a_bar() ? 1 : 0;
}

int TwContext::mouse_button(ETwMouseAction action, ETwMouseButtonID button)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_)
        return 0;
    const int index = twc::imgui_button(button);
    const bool pressed = action == TW_MOUSE_PRESSED;
    input_.button(index, pressed);
    // A button event has no position of its own, so the one from the last mouse_motion() counts.
    const bool inside = pointer_in_a_bar();
    if (pressed) {
        taken_[index] = inside;
        return inside ? 1 : 0;
    }
    // A release belongs to the bars if its press did or if it happens over one. Pressed inside and
    // let go outside still answers 1, so the bar gets both halves of the click.
    const bool taken = taken_[index] || inside;
    taken_[index] = false;
    return taken ? 1 : 0;
}

int TwContext::key_pressed(int key, int /*modifiers*/)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Keys are taken only while a text field is being edited; otherwise they are left to the
    // caller. Refusing zero and negatives also keeps the cast below from making huge codes.
    if (!initialized_ || !wants_keyboard_ || key <= 0)
        return 0;
    input_.key(static_cast<unsigned int>(key));
    return 1;
}

// ---- Bars ----

bool TwContext::listed(const TwBar* bar) const
{
    // Compares addresses without reading through `bar`, so the pointer may be checked before it is
    // known to be alive.
    for (const auto& held : bars_) {
        if (held.get() == bar)
            return true;
    }
    return false;
}

// Bars may share a name, and the one made first answers. No lock is taken here, so the list must
// not change meanwhile.
TwBar* TwContext::bar_named(const std::string& name)
{
    for (auto& bar : bars_) {
        if (bar->name == name)
            return bar.get();
    }
    return nullptr;
}

const TwBar* TwContext::find_bar(const std::string& name) const
{
    return const_cast<TwContext*>(this)->bar_named(name);
}

bool TwContext::define_target(const TwTargetSettings& group)
{
    if (group.target == twc::GLOBAL_TARGET) {
        for (const TwSetting& setting : group.settings) {
            if (setting.key == "help")
                global_help_ = setting.value;
            else
                twc::log()->tracef_debug("tweak bars: GLOBAL key '%s' ignored",
                                         setting.key.c_str());
        }
        return true;
    }
    // The whole target is tried as a bar's name before it is split, so a bar called "a/b" wins
    // over variable b of bar a. The split is at the last slash: "a/b/c" means row "c" of bar
    // "a/b".
    if (TwBar* bar = bar_named(group.target))
        return bar->apply(group.settings);
    const size_t slash = group.target.rfind('/');
    TwBar* bar = slash == std::string::npos ? nullptr : bar_named(group.target.substr(0, slash));
    TwRow* row = bar ? bar->find_row(group.target.substr(slash + 1)) : nullptr;
    if (!row) {
        twc::log()->tracef_error("tweak bars: definition of '%s', which names no bar or variable",
                                 group.target.c_str());
        return false;
    }
    return bar->apply(*row, group.settings);
}

int TwContext::define(const char* definition)
{
    if (definition == nullptr)
        return 0;
    std::vector<TwTargetSettings> groups;
    std::string error;
    // Parsing comes before the lock and before any change, so a malformed definition applies
    // nothing at all.
    if (!TwDefinition::parse_targets(definition, groups, error)) {
        twc::log()->tracef_error("tweak bars: definition \"%s\": %s", definition, error.c_str());
        return 0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    bool all_good = true;
    // define_target() stands left of the &&, so the remaining groups are still applied after one
    // has failed.
    for (const TwTargetSettings& group : groups)
        all_good = define_target(group) && all_good;
    return all_good ? 1 : 0;
}

TwBar* TwContext::new_bar(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        twc::log()->tracef_error("tweak bars: a bar needs a name");
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Serials start at 1, and freed ones are used before new ones. If bars 1 to 3 exist and 2 is
    // deleted, the next bar gets 2 and with it the window "###tw2", which keeps ImGui's window
    // list from growing with every bar made.
    int serial = 0;
    if (free_serials_.empty()) {
        serial = ++bars_made_;
    } else {
        serial = *free_serials_.begin();
        free_serials_.erase(free_serials_.begin());
    }
    // Each record has its own allocation, so the pointer given out stays good while the list
    // grows.
    bars_.push_back(std::make_unique<TwBar>(name, serial));
    return bars_.back().get();
}

int TwContext::delete_bar(TwBar* bar)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = bars_.begin(); it != bars_.end(); ++it) {
        if (it->get() == bar) {
            // The serial has to be read before the erase, which destroys the record.
            free_serials_.insert(bar->serial);
            bars_.erase(it);
            return 1;
        }
    }
    return 0;
}

size_t TwContext::gui_window_count() const { return gui_ ? size_t(gui_->Windows.Size) : 0; }

// A definition that does not parse adds no row. A bad value in one that does parse answers 0 too,
// but the row stays in the bar, so its variable must still outlive the bar.
int TwContext::add_row(TwBar* bar, TwRow row, const char* definition)
{
    std::vector<TwSetting> settings;
    std::string error;
    if (definition != nullptr && !TwDefinition::parse_settings(definition, settings, error)) {
        twc::log()->tracef_error("tweak bars: definition \"%s\" of '%s': %s", definition,
                                 row.name.c_str(), error.c_str());
        return 0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked under the lock and before `bar` is used, so a null or unknown pointer ends in a log
    // line.
    if (!listed(bar)) {
        twc::log()->tracef_error("tweak bars: '%s' added to no bar", row.name.c_str());
        return 0;
    }
    bar->rows.push_back(std::move(row));
    return bar->apply(bar->rows.back(), settings) ? 1 : 0;
}
