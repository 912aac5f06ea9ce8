// The frame of one 3D window, step by step, the run rules of each script run mode and the
// core's own wait screen.
#include "host/core/core_3d.h"

namespace qoz {

// Built next.
bool Core3D::render_frame_v2(Window3D*, float, bool) { return false; }
bool Core3D::render_frame(Window3D* window, float dt) { return render_frame_v2(window, dt, true); }
void Core3D::update_uptime(float) {}
float Core3D::get_uptime() { return uptime; }
bool Core3D::render_frame_begin(Window3D*, float, bool) { return false; }
bool Core3D::render_frame_run_scripts_init(Window3D*, float) { return false; }
bool Core3D::render_frame_live_coding_update(Window3D* window) { return window != nullptr; }
bool Core3D::render_frame_run_scripts_size(Window3D*, float) { return false; }
bool Core3D::render_frame_run_scripts_drag_n_drop(Window3D*, float) { return false; }
bool Core3D::render_frame_run_scripts_timer(Window3D*) { return false; }
bool Core3D::render_frame_run_scripts_frame(Window3D*, float) { return false; }
bool Core3D::render_frame_run_scripts_frame2(Window3D*, float) { return false; }
bool Core3D::render_frame_end_v2(Window3D*, float, bool) { return false; }
bool Core3D::render_frame_end(Window3D* window, float dt) { return render_frame_end_v2(window, dt, true); }
bool Core3D::render_frame_can_run_scripts_timer(Window3D*) { return false; }
bool Core3D::render_frame_test(Window3D*, float) { return false; }
bool Core3D::run_scripts_init(Window3D*) { return false; }
bool Core3D::run_scripts_frame(Window3D*) { return false; }
bool Core3D::run_scripts_frame2(Window3D*) { return false; }
bool Core3D::run_scripts_size(Window3D*) { return false; }
bool Core3D::run_scripts_timer(Window3D*) { return false; }
bool Core3D::run_scripts_drag_n_drop(Window3D*) { return false; }
bool Core3D::run_scripts_terminate(Window3D*) { return false; }
bool Core3D::render_loading_data_draw_scene(Window3D*) { return true; }
bool Core3D::render_loading_data_begin(Window3D*, bool) { return false; }
bool Core3D::render_loading_data_draw_progress_bar(Window3D*) { return false; }
bool Core3D::render_loading_data_end(Window3D*) { return false; }
bool Core3D::render_loading_data_run_scripts_init(Window3D*) { return false; }

}  // namespace qoz
