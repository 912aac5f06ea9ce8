// The frame of one 3D window, step by step, the run rules of each script run mode and the
// core's own wait screen. Everything here runs on the render thread of the window it is given.
#include <atomic>
#include <functional>

#include "core/base/utils.h"
#include "core/base/vec4.h"
#include "core/foundation/renderer.h"
#include "host/core/core_3d.h"
#include "host/plugin_api/kmod_script.h"
#include "host/plugin_api/open_vr_interface.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/window_3d.h"

namespace qoz {

namespace {

const int LOADING_BAR_HEIGHT = 20;

// ---- The context handshake and the window's context ----

// While another thread holds the window's context, the render thread lets go of it at every
// frame and draws nothing. True when the context was handed over.
bool hand_over_context(Window3D* window)
{
    if (!window->drop_ctx_request)
        return false;
    window->apply_ctx(false);
    // Only once the context is released may the asking thread take it.
    window->drop_ctx_ack = true;
    vyk::ThreadSleep(10);
    return true;
}

void take_context(Window3D* window, bool make_current)
{
    window->apply_ctx(make_current);
    window->update_ctx();
}

// The headset plug-in's frame hooks, when one is loaded; they take no argument of use.
OpenVRInterface* headset(Core3D& core)
{
    return dynamic_cast<OpenVRInterface*>(core.get_plugin_openvr());
}

// Frame begin. True when the context went to another thread instead: then nothing may be
// drawn.
bool begin_frame_or_hand_over(Core3D& core, Window3D* window, float dt, bool make_current)
{
    if (hand_over_context(window))
        return true;
    take_context(window, make_current);
    if (OpenVRInterface* vr = headset(core))
        vr->frame_begin(nullptr);
    window->render_frame_begin();
    window->update_elapsed_time(dt);
    return false;
}

// Wait-screen begin, with the same answer.
bool begin_loading_data_or_hand_over(Window3D* window, bool make_current)
{
    if (hand_over_context(window))
        return true;
    take_context(window, make_current);
    return false;
}

// ---- Running scripts ----

KmodScript* module_for(Window3D* window, SCRIPT_LANGUAGE language)
{
    switch (language) {
    case SCRIPT_LANGUAGE_LUA:
        return window->get_lua_module();
    case SCRIPT_LANGUAGE_PYTHON:
        return window->get_python_module();
    }
    return nullptr;
}

// The frame pipeline takes no lock of its own around a run.
bool run_script(KmodScript* module, SceneNodeScript* node)
{
    return Core3D::run_script_node(module, node);
}

// Calls `visit` for each active script node of the window's layer, in list order, reading the
// list's size again at each turn: a script may add nodes. `visit` answers false to end the
// walk.
void for_each_script_of_layer(Window3D* window, const std::function<bool(SceneNodeScript*)>& visit)
{
    SceneData* scene_data = window->get_scene_data();
    for (size_t i = 0; i < scene_data->get_num_script_nodes(); ++i) {
        SceneNodeScript* node = scene_data->get_script_by_index(i);
        if (!node || node->get_layer_id() != window->get_layer_id() || !node->get_active_state())
            continue;
        if (!visit(node))
            return;
    }
}

// What a failed run does to the walk of one run mode.
enum class OnFailure {
    STOP,                 // stop; the node stays active
    DEACTIVATE_AND_STOP,  // deactivate the node, then stop
    IGNORE,               // go on with the next node
};

struct RunRule {
    SCRIPT_RUN_MODE mode;
    // Scripts whose last compilation failed are not handed to the host.
    bool skip_errors;
    // The live-coding clock of the script advances with the window's time before the run.
    bool update_time;
    OnFailure on_failure;
    // A script whose language has no module on the window counts as failed; else it is
    // passed over.
    bool missing_module_fails;
};

const RunRule FRAME_RULE{SCRIPT_RUN_MODE_FRAME, true, true, OnFailure::STOP, true};
const RunRule FRAME2_RULE{SCRIPT_RUN_MODE_FRAME2, false, false, OnFailure::DEACTIVATE_AND_STOP,
                          true};
const RunRule SIZE_RULE{SCRIPT_RUN_MODE_SIZE, false, false, OnFailure::DEACTIVATE_AND_STOP, true};
const RunRule TIMER_RULE{SCRIPT_RUN_MODE_TIMER, false, false, OnFailure::DEACTIVATE_AND_STOP,
                         true};
const RunRule DRAG_N_DROP_RULE{SCRIPT_RUN_MODE_DRAG_N_DROP, false, false,
                               OnFailure::DEACTIVATE_AND_STOP, true};
const RunRule TERMINATE_RULE{SCRIPT_RUN_MODE_TERMINATE, true, false, OnFailure::IGNORE, false};

// A window without scene data runs nothing and answers false. One whose scene has no scripts
// has nothing to fail: true, so that its frames run through to the swap.
bool has_script_list(Window3D* window) { return window && window->get_scene_data(); }

// Stopping means: with the stop-at-first-error flag set, false at once, the remaining nodes
// unrun; with it clear, the walk goes on.
bool run_scripts_by_rule(Window3D* window, const RunRule& rule, bool stop_at_first_error)
{
    if (!has_script_list(window))
        return false;
    bool stopped = false;
    for_each_script_of_layer(window, [&](SceneNodeScript* node) {
        if (node->get_run_mode() != rule.mode)
            return true;
        if (rule.skip_errors && node->get_errors_state() &&
            !Core3D::retake_watched_file(node, window->get_elapsed_time()))
            return true;
        if (rule.update_time)
            node->update_time(window->get_elapsed_time());
        KmodScript* module = module_for(window, node->get_language());
        if (!module && !rule.missing_module_fails)
            return true;
        if ((module && run_script(module, node)) || rule.on_failure == OnFailure::IGNORE)
            return true;
        if (rule.on_failure == OnFailure::DEACTIVATE_AND_STOP)
            node->set_active_state(false);
        stopped = stop_at_first_error;
        return !stopped;
    });
    return !stopped;
}

// A failed INIT script takes every script of its language with it, of every layer and run
// mode: they were written against what INIT should have set up.
void deactivate_language(SceneData* scene_data, SCRIPT_LANGUAGE language)
{
    for (size_t i = 0; i < scene_data->get_num_script_nodes(); ++i) {
        SceneNodeScript* node = scene_data->get_script_by_index(i);
        if (node && node->get_language() == language)
            node->set_active_state(false);
    }
}

void reset_render_states(Window3D* window)
{
    if (vyk::Renderer* renderer = window->get_renderer())
        renderer->reset_render_states();
}

// INIT runs at most once per window, failed or not: the flag is taken before the run, so
// that the frame and the host's start-up run never both run it.
bool run_pending_init(Core3D& core, Window3D* window)
{
    if (!window->scripts_init_pending.exchange(false))
        return true;
    reset_render_states(window);
    return core.run_scripts_init(window);
}

// Covers whatever the scripts drew with the window's background colour.
void draw_black_screen(Window3D* window)
{
    vyk::Renderer* renderer = window->get_renderer();
    if (!renderer)
        return;
    renderer->set_viewport(window->get_renderer_gpu(), 0, 0, window->get_width(),
                           window->get_height());
    renderer->clear_color_buffer(window->get_bgcolor());
}

}  // namespace

// ---- The frame ----

bool Core3D::render_frame_v2(Window3D* window, float dt, bool display)
{
    if (!window)
        return false;
    update_uptime(dt);
    update_window3d_scene_data(window);

    // Frame begin always succeeds. Nothing may touch the context while another thread holds
    // it: the frame ends there.
    if (begin_frame_or_hand_over(*this, window, dt, true))
        return true;

    const std::function<bool()> steps[] = {
        [&] { return render_frame_run_scripts_init(window, dt); },
        [&] { return render_frame_live_coding_update(window); },
        [&] { return render_frame_run_scripts_size(window, dt); },
        [&] { return render_frame_execute_im_scripts(window); },
        [&] { return render_frame_run_scripts_drag_n_drop(window, dt); },
        [&] { return render_frame_run_scripts_timer(window); },
        [&] { return render_frame_run_scripts_frame(window, dt); },
        [&] { return render_frame_run_scripts_frame2(window, dt); },
        [&] { return render_frame_end_v2(window, dt, display); },
    };
    for (const std::function<bool()>& step : steps) {
        if (!step() && quit_demo_at_first_error)
            return false;
    }
    return true;
}

bool Core3D::render_frame(Window3D* window, float dt) { return render_frame_v2(window, dt, true); }

void Core3D::update_uptime(float dt)
{
    // The render threads of every window add to it at once.
    float seen = uptime.load();
    while (!uptime.compare_exchange_weak(seen, seen + dt)) {
    }
}

float Core3D::get_uptime() { return uptime.load(); }

bool Core3D::render_frame_begin(Window3D* window, float dt, bool make_current)
{
    if (!window)
        return false;
    begin_frame_or_hand_over(*this, window, dt, make_current);
    return true;
}

bool Core3D::render_frame_run_scripts_init(Window3D* window, float)
{
    if (!window)
        return false;
    if (!window->scripts_init_pending)
        return true;
    return run_pending_init(*this, window);
}

bool Core3D::render_frame_live_coding_update(Window3D* window)
{
    if (!window)
        return false;
    update_all_gpu_programs_from_file(window->get_elapsed_time());
    render_scene_update_gpu_programs(window, get_scene3d());
    render_scene_update_scripts(get_scene3d());
    return true;
}

// The flags are taken before the run, so that a resize or a drop reported while the scripts
// run is seen by the next frame instead of being cleared after this one.
bool Core3D::render_frame_run_scripts_size(Window3D* window, float)
{
    if (!window)
        return false;
    if (!window->scripts_size_pending.exchange(false))
        return true;
    return run_scripts_size(window);
}

bool Core3D::render_frame_run_scripts_drag_n_drop(Window3D* window, float)
{
    if (!window)
        return false;
    if (!drop_files_is_notified())
        return true;
    // A drop belongs to the first window that reaches this step: the others pass, also while
    // its scripts still read the paths.
    if (drop_files_run_claimed.exchange(true))
        return true;
    // Another window may have run and emptied the list between the look and the claim.
    bool result = true;
    if (drop_files_is_notified()) {
        drop_files_clear_notified();
        result = run_scripts_drag_n_drop(window);
    }
    drop_files_run_claimed = false;
    return result;
}

bool Core3D::render_frame_run_scripts_timer(Window3D* window)
{
    if (!window)
        return false;
    if (!window->can_run_scripts_timer.exchange(false))
        return true;
    return run_scripts_timer(window);
}

bool Core3D::render_frame_run_scripts_frame(Window3D* window, float)
{
    if (!window)
        return false;
    return !window->scripts_frame_enabled || run_scripts_frame(window);
}

bool Core3D::render_frame_run_scripts_frame2(Window3D* window, float)
{
    if (!window)
        return false;
    return !window->scripts_frame2_enabled || run_scripts_frame2(window);
}

bool Core3D::render_frame_end_v2(Window3D* window, float, bool display)
{
    if (!window)
        return false;
    if (render_black_screen)
        draw_black_screen(window);
    const bool ended = window->render_frame_end();
    if (ended && display)
        return window->display_framebuffer();
    // Kept: a swapped frame does not reach the headset's frame-end hook.
    if (OpenVRInterface* vr = headset(*this))
        vr->frame_end(nullptr);
    return ended;
}

bool Core3D::render_frame_end(Window3D* window, float dt)
{
    return render_frame_end_v2(window, dt, true);
}

bool Core3D::render_frame_can_run_scripts_timer(Window3D* window)
{
    if (!window)
        return false;
    window->can_run_scripts_timer = true;
    return true;
}

bool Core3D::render_frame_test(Window3D* window, float dt)
{
    if (!window)
        return false;
    if (hand_over_context(window))
        return true;
    window->apply_ctx(true);
    if (scene3d)
        scene3d->update_elapsed_time(dt);
    if (window->scripts_init_pending)
        run_pending_init(*this, window);
    render_scene_update_gpu_programs(window, get_scene3d());
    render_scene_update_scripts(get_scene3d());
    if (window->scripts_size_pending.exchange(false))
        run_scripts_size(window);
    if (window->scripts_frame_enabled)
        run_scripts_frame(window);
    if (window->scripts_frame2_enabled)
        run_scripts_frame2(window);
    if (render_black_screen)
        draw_black_screen(window);
    window->display_framebuffer();
    return true;
}

// ---- Run rules ----

bool Core3D::run_scripts_init(Window3D* window)
{
    if (!has_script_list(window))
        return false;
    bool answer = true;
    for_each_script_of_layer(window, [&](SceneNodeScript* node) {
        if (node->get_run_mode() != SCRIPT_RUN_MODE_INIT)
            return true;
        KmodScript* module = module_for(window, node->get_language());
        if (!module || run_script(module, node))
            return true;
        if (quit_demo_at_first_error) {
            answer = false;
            return false;
        }
        deactivate_language(window->get_scene_data(), node->get_language());
        return false;
    });
    return answer;
}

bool Core3D::run_scripts_frame(Window3D* window)
{
    return run_scripts_by_rule(window, FRAME_RULE, quit_demo_at_first_error);
}

bool Core3D::run_scripts_frame2(Window3D* window)
{
    return run_scripts_by_rule(window, FRAME2_RULE, quit_demo_at_first_error);
}

bool Core3D::run_scripts_size(Window3D* window)
{
    return run_scripts_by_rule(window, SIZE_RULE, quit_demo_at_first_error);
}

bool Core3D::run_scripts_timer(Window3D* window)
{
    return run_scripts_by_rule(window, TIMER_RULE, quit_demo_at_first_error);
}

bool Core3D::run_scripts_drag_n_drop(Window3D* window)
{
    if (!has_script_list(window))
        return false;
    // Kept: a scene without scripts leaves the paths listed for the next run.
    if (window->get_scene_data()->get_num_script_nodes() == 0)
        return true;
    // Paths dropped while the scripts run are left for the next run.
    const size_t seen = drop_files_get_num_files();
    const bool result = run_scripts_by_rule(window, DRAG_N_DROP_RULE, quit_demo_at_first_error);
    drop_files_remove_first(seen);
    return result;
}

bool Core3D::run_scripts_terminate(Window3D* window)
{
    return run_scripts_by_rule(window, TERMINATE_RULE, quit_demo_at_first_error);
}

// ---- Wait screen ----

bool Core3D::render_loading_data_draw_scene(Window3D* window)
{
    if (!window)
        return true;
    if (!begin_loading_data_or_hand_over(window, true)) {
        render_loading_data_draw_progress_bar(window);
        render_loading_data_end(window);
    }
    return true;
}

bool Core3D::render_loading_data_begin(Window3D* window, bool make_current)
{
    if (!window)
        return false;
    begin_loading_data_or_hand_over(window, make_current);
    return true;
}

// An opaque black window with a white bar along the lower left, half the window wide.
bool Core3D::render_loading_data_draw_progress_bar(Window3D* window)
{
    if (!window || !window->get_renderer())
        return false;
    vyk::Renderer* renderer = window->get_renderer();
    vyk::RendererGpu* gpu = window->get_renderer_gpu();
    const int width = window->get_width();
    const int bar_width = width / 2;
    renderer->set_viewport(gpu, 0, 0, width, window->get_height());
    renderer->clear_color_buffer(0.0f, 0.0f, 0.0f, 1.0f);
    renderer->set_viewport(gpu, 0, 0, bar_width, LOADING_BAR_HEIGHT);
    renderer->set_scissor(gpu, 0, 0, bar_width, LOADING_BAR_HEIGHT);
    renderer->set_scissor_state(true);
    renderer->clear_color_buffer(1.0f, 1.0f, 1.0f, 1.0f);
    renderer->set_scissor_state(false);
    return true;
}

bool Core3D::render_loading_data_end(Window3D* window)
{
    if (!window)
        return false;
    window->display_framebuffer();
    return true;
}

// Unlike the frame's INIT step, a window whose INIT already ran answers false.
bool Core3D::render_loading_data_run_scripts_init(Window3D* window)
{
    if (!window || !window->scripts_init_pending)
        return false;
    return run_pending_init(*this, window);
}

}  // namespace qoz
