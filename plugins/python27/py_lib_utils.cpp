#include "plugins/python27/py_lib_utils.h"

#include <cmath>
#include <cstddef>

#include "core/foundation/math.h"
#include "core/foundation/utils.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_gpumon.h"
#include "host/capi/capi_utils.h"
#include "host/capi/capi_utils_data_dylib.h"
#include "host/capi/capi_utils_dylib.h"
#include "host/capi/capi_utils_helpers.h"
#include "host/capi/capi_utils_picking.h"
#include "host/capi/capi_utils_screenshot.h"
#include "host/capi/capi_utils_shared_variable.h"
#include "host/capi/capi_utils_spout.h"
#include "host/capi/capi_utils_webcam.h"
#include "host/core/app_data.h"
#include "host/core/utils.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::FloatsOut;
using binding::Floats;
using binding::In;
using binding::NullPointer;
using binding::Out;
using binding::StringLength;
using binding::TextOut;
using binding::UnsignedIndex;

namespace {

// The script API copies at most 127 characters of a short text into these.
constexpr size_t SHORT_TEXT_BUFFER = 128;
// Paths (a dropped file, a dialog's choice): at most 1023 characters.
constexpr size_t PATH_BUFFER = 1024;

using ShortText = TextOut<SHORT_TEXT_BUFFER>;
using PathText = TextOut<PATH_BUFFER>;
// A text the host keeps and hands out by pointer: None while it has none.
using HeldText = Out<const char*>;

// A count or size the export gives in 64 bits, given back as its low 32 bits: what the
// scripts' unsigned ints hold.
template <class T>
struct Low32Out : Out<T> {
    template <class L>
    static int push(typename L::State state, const T& value)
    {
        return binding::push_value<L>(state, static_cast<unsigned int>(value));
    }
};


// ---- Adapters where the script's values come in another shape than the export's ----

// The dialogs give back the chosen path first, then whether one was chosen.
int nfd_open_dialog_path_first(const char* filters, const char* default_path, char* path,
                               int* chosen)
{
    *chosen = qoz_utils_nfd_open_dialog(filters, default_path, path);
    return 1;
}

int nfd_save_dialog_path_first(const char* filters, const char* default_path, char* path,
                               int* chosen)
{
    *chosen = qoz_utils_nfd_save_dialog(filters, default_path, path);
    return 1;
}

int nfd_pick_folder_path_first(const char* default_path, char* path, int* chosen)
{
    *chosen = qoz_utils_nfd_pick_folder(default_path, path);
    return 1;
}

// Always asks for the capture to start; the script sees 1 when it did, -1 when it did not.
int webcam_start_one_or_minus_one(int window_id, int webcam_id, int* started)
{
    *started = qoz_utils_webcam_start(window_id, webcam_id, 1) ? 1 : -1;
    return 1;
}

// min + (max - min) * 2^-31 * n in single precision, n from the process-wide `rand`, which
// this module never seeds.
int random_unit(float* value)
{
    *value = vyk::Math::rnd(0.0f, 1.0f);
    return 1;
}

// Single precision throughout: a negative value gives NaN.
int square_root(float value, float* root)
{
    *root = std::sqrt(value);
    return 1;
}

// The four integers go back as four values, as the four floats do.
int shared_variable_get_value_4i(int window_id, const char* name, int* x, int* y, int* z, int* w)
{
    int values[4] = {0, 0, 0, 0};
    const int found = qoz_utils_shared_variable_get_value_4i(window_id, name, values);
    *x = values[0];
    *y = values[1];
    *z = values[2];
    *w = values[3];
    return found;
}

// An unknown library or one without the entry point gives the empty text, never None.
int dylib_get_message(int window_id, int dylib_id, const char** text)
{
    const char* message = qoz_utils_dylib_get_message(window_id, dylib_id);
    *text = message != nullptr ? message : "";
    return 1;
}

// The script always sees 0, whether or not the keyframe exists.
int spline_set_keyframe_answering_zero(int window_id, int spline_id, unsigned long index,
                                       float time, float x, float y, float z, int* answer)
{
    qoz_utils_spline_set_keyframe(window_id, spline_id, index, time, x, y, z);
    *answer = 0;
    return 1;
}

// On a hit the face index (its low 32 bits), the distance and the hit point; on a miss -1 and
// four zeros, whatever the engine left in its outputs.
int cast_ray(int object_id, const float* origin, const float* direction, bool bounding_sphere_test,
             long long* face, float* distance, float* hit_point)
{
    unsigned long face_index = 0;
    if (!qoz_utils_raycast_object(0, origin, direction, object_id, &face_index, distance,
                                  hit_point, bounding_sphere_test)) {
        *face = -1;
        *distance = 0.0f;
        hit_point[0] = hit_point[1] = hit_point[2] = 0.0f;
        return 0;
    }
    *face = static_cast<unsigned int>(face_index);
    return 1;
}

// Object id, origin and direction, then the bounding-sphere test: given or always on.
template <class BoundingSphereTest>
constexpr PyCFunction ray_cast = py_fn<cast_ray, Int, Floats<3>, Floats<3>, BoundingSphereTest,
                                       Out<long long>, Out<float>, FloatsOut<3>>;

// ---- Hand-written functions ----

// Sleeps without the interpreter lock, so that other threads' scripts run meanwhile; a
// negative delay sleeps not at all rather than for an endless unsigned count.
PyObject* thread_sleep(PyObject*, PyObject* args)
{
    PyArgs in(args);
    if (!in.expect_count(1))
        return nullptr;
    const int delay = in.read_int(1);
    if (in.failed())
        return nullptr;
    const unsigned long milliseconds = delay > 0 ? static_cast<unsigned long>(delay) : 0;
    PyThreadState* saved = PyEval_SaveThread();
    vyk::ThreadSleep(milliseconds);
    PyEval_RestoreThread(saved);
    return PyResults().finish();
}

// Only the sizes are logged; the bytes themselves are not looked at.
PyObject* read_buffer(PyObject*, PyObject* args)
{
    PyArgs in(args);
    if (!in.expect_count(3))
        return nullptr;
    const PyTextArg buffer = in.read_text(1);
    const long width = in.read_long(2);
    const long height = in.read_long(3);
    if (in.failed())
        return nullptr;
    Utils::tracef("Buffer - size=%zd, width=%ld, height=%ld", buffer.length, width, height);
    return PyResults().finish();
}

}  // namespace

PyMethodDef PyLibQozUtils::ROWS[] = {
    // Processor and memory, from the GPU monitor plug-in: zeros and the empty text without it.
    {"cpu_get_mem_available_size_mb",
     py_fn<qoz_quorv_get_cpu_mem_available_size_mb, Low32Out<unsigned long long>>, METH_VARARGS,
     ""},
    {"cpu_get_mem_size_mb", py_fn<qoz_quorv_get_cpu_mem_size_mb, Low32Out<unsigned long long>>,
     METH_VARARGS, ""},
    {"cpu_get_name", py_fn<qoz_quorv_get_cpu_name, ShortText>, METH_VARARGS, ""},
    {"cpu_get_speed_mhz", py_fn<qoz_quorv_get_cpu_speed_mhz, Low32Out<size_t>>, METH_VARARGS,
     ""},
    {"cpu_usage_init", py_fn_result<qoz_utils_cpu_usage_init>, METH_VARARGS, ""},
    {"cpu_usage_cleanup", py_fn<qoz_utils_cpu_usage_cleanup>, METH_VARARGS, ""},
    {"cpu_usage_update", py_fn<qoz_utils_cpu_usage_update>, METH_VARARGS, ""},
    {"cpu_usage_get_core_count", py_fn_result<qoz_utils_cpu_usage_get_core_count>, METH_VARARGS,
     ""},
    {"cpu_usage_get_physical_core_count",
     py_fn_result<qoz_utils_cpu_usage_get_physical_core_count>, METH_VARARGS, ""},
    {"cpu_usage_get_core_usage", py_fn_result<qoz_utils_cpu_usage_get_core_usage, Unsigned>,
     METH_VARARGS, ""},
    // Screenshots are JPEG files whatever the name or format says.
    {"do_screenshot", on_window<qoz_do_screenshot>, METH_VARARGS, ""},
    {"do_screenshot_v2", on_window<qoz_do_screenshot_v2>, METH_VARARGS, ""},
    {"do_screenshot_v3", on_window<qoz_do_screenshot_v3>, METH_VARARGS, ""},
    {"do_screenshot_v4", on_window<qoz_do_screenshot_v4>, METH_VARARGS, ""},
    {"drop_files_get_num_files", py_fn<qoz_utils_drop_files_get_num_files>, METH_VARARGS, ""},
    // A negative index reads as one past every file: the empty text.
    {"drop_files_get_file_by_index", py_fn<qoz_utils_drop_files_get_file_by_index, Int, PathText>,
     METH_VARARGS, ""},
    // A threaded run always gets a worker window.
    {"exe_script", py_fn<QOZ_C_Utils_Core3DExecuteScript, Text, CurrentWindow>, METH_VARARGS,
     ""},
    {"exe_script_v2", py_fn<qoz_utils_execute_script, Text, CurrentWindow, Flag, Flag, Fixed<0>>,
     METH_VARARGS, ""},
    {"exe_script_v3", py_fn<qoz_utils_execute_script, Text, CurrentWindow>, METH_VARARGS, ""},
    {"set_thread_affinity_mask", py_fn<qoz_utils_set_thread_affinity_mask>, METH_VARARGS, ""},
    {"font_create", py_fn_creator<QOZ_C_Utils_BitmapFontCreate, CurrentWindow>, METH_VARARGS,
     ""},
    {"font_set_viewport_info", on_window<QOZ_C_Utils_BitmapFontSetViewportInfo>, METH_VARARGS,
     ""},
    // The length is the text's UTF-8 byte count.
    {"font_render",
     on_window<QOZ_C_Utils_BitmapFontRender, Int, Int, Int, Float, Float, Float, Float, Text,
               StringLength<8>>,
     METH_VARARGS, ""},
    {"font_render3d",
     on_window<qoz_utils_bitmap_font_render_3d, Int, Float, Float, Float, Float, Float, Float,
               Float, Text, StringLength<9>>,
     METH_VARARGS, ""},
    // The text plug-in's rows: each does nothing and gives 0 or None without the plug-in.
    {"ftgl_font_add_text2d", py_fn<qoz_utils_ftgl_text2d_add>, METH_VARARGS, ""},
    {"ftgl_font_add_text3d", py_fn<qoz_utils_ftgl_text3d_add>, METH_VARARGS, ""},
    {"ftgl_font_clear", py_fn<qoz_utils_ftgl_text2d_clear>, METH_VARARGS, ""},
    // Font 0 makes nothing; the plug-in's default vertex format.
    {"ftgl_font_create", py_fn_creator<qoz_utils_ftgl_text2d_init, Out<int>, Int, NullPointer>,
     METH_VARARGS, ""},
    {"ftgl_font_kill", py_fn<qoz_utils_ftgl_text2d_cleanup>, METH_VARARGS, ""},
    {"ftgl_font_render", py_fn<qoz_utils_ftgl_text2d_render>, METH_VARARGS, ""},
    {"ftgl_font_texture_kill", py_fn<qoz_utils_ftgl_font_kill>, METH_VARARGS, ""},
    // File, pixel size, atlas width and height, render mode, outline thickness.
    {"ftgl_font_texture_load",
     py_fn_creator<qoz_utils_ftgl_font_load, Out<int>, Text, Float, Unsigned, Unsigned>,
     METH_VARARGS, ""},
    {"get_app_version", py_fn<qoz_utils_get_version>, METH_VARARGS, ""},
    {"get_app_dir", py_fn<qoz_utils_get_host_app_dir, HeldText>, METH_VARARGS, ""},
    {"get_demo_dir", py_fn<QOZ_C_Utils_GetScenegraphDirectory, HeldText>, METH_VARARGS, ""},
    {"get_lib_dir", py_fn<qoz_utils_get_scripting_libs_dir, HeldText>, METH_VARARGS, ""},
    {"get_command_line", py_fn<qoz_utils_get_command_line, HeldText>, METH_VARARGS, ""},
    {"get_elapsed_time", py_fn<QOZ_C_Utils_GetElapsedTime>, METH_VARARGS, ""},
    {"get_os_info", py_fn<qoz_utils_get_os_info, ShortText, ShortText>, METH_VARARGS, ""},
    {"get_platform", py_fn_result<qoz_utils_get_platform>, METH_VARARGS, ""},
    {"get_platform_name", py_fn<qoz_utils_get_platform_name, HeldText>, METH_VARARGS, ""},
    {"get_hw_platform", py_fn<qoz_utils_get_hw_platform, ShortText>, METH_VARARGS, ""},
    {"get_time_step", py_fn<qoz_utils_get_time_step>, METH_VARARGS, ""},
    {"get_uptime", py_fn<qoz_utils_get_uptime>, METH_VARARGS, ""},
    {"grid_create", on_window<qoz_utils_grid_create>, METH_VARARGS, ""},
    {"grid_set_geometry_params", on_window<qoz_utils_grid_set_geometry_params>, METH_VARARGS,
     ""},
    {"grid_set_lines_color", on_window<qoz_utils_grid_set_lines_color>, METH_VARARGS, ""},
    {"grid_set_main_lines_color", on_window<qoz_utils_grid_set_main_lines_color>, METH_VARARGS,
     ""},
    {"grid_set_main_x_axis_color", on_window<qoz_utils_grid_set_main_x_axis_color>,
     METH_VARARGS, ""},
    {"grid_set_main_z_axis_color", on_window<qoz_utils_grid_set_main_z_axis_color>,
     METH_VARARGS, ""},
    {"grid_set_display_lines_options", on_window<qoz_utils_grid_set_display_lines_options>,
     METH_VARARGS, ""},
    // Another length than 3 or 6 digits leaves the three zeros.
    {"hex_color_to_rgb", py_fn<qoz_utils_hex_color_to_rgb, Text, FloatsOut<3>>, METH_VARARGS,
     ""},
    {"is_rpi", py_fn_result<qoz_utils_is_rpi>, METH_VARARGS, ""},
    {"is_sbc", py_fn_result<qoz_utils_is_sbc>, METH_VARARGS, ""},
    {"is_tinker_board", py_fn_result<qoz_utils_is_tinker_board>, METH_VARARGS, ""},
    {"is_64bit", py_fn_result<qoz_utils_is_64bit>, METH_VARARGS, ""},
    {"nfd_open_dialog", py_fn<nfd_open_dialog_path_first, Text, Text, PathText>, METH_VARARGS,
     ""},
    {"nfd_save_dialog", py_fn<nfd_save_dialog_path_first, Text, Text, PathText>, METH_VARARGS,
     ""},
    {"nfd_pick_folder", py_fn<nfd_pick_folder_path_first, Text, PathText>, METH_VARARGS, ""},
    {"open_url", py_fn<qoz_utils_open_url>, METH_VARARGS, ""},
    {"progress_bar_set", py_fn<qoz_utils_progress_bar_set_params>, METH_VARARGS, ""},
    {"progress_bar_inc", py_fn<qoz_utils_progress_bar_inc>, METH_VARARGS, ""},
    {"random", py_fn<random_unit>, METH_VARARGS, ""},
    // The bounding-sphere test first, then the faces.
    {"raycast_cast_ray", ray_cast<Fixed<1>>, METH_VARARGS, ""},
    {"raycast_cast_ray_v2", ray_cast<Flag>, METH_VARARGS, ""},
    // Origin then direction; zeros when the camera is not found.
    {"raycast_get_ray",
     on_window<qoz_utils_raycast_get_ray, Int, Int, Int, FloatsOut<3>, FloatsOut<3>, Fixed<0>>,
     METH_VARARGS, ""},
    {"raycast_get_ray_ortho_cam",
     on_window<qoz_utils_raycast_get_ray, Int, Int, Int, FloatsOut<3>, FloatsOut<3>, Fixed<1>>,
     METH_VARARGS, ""},
    // The store is the whole process's: every window's and thread's scripts see one variable.
    {"shared_variable_create", on_window<qoz_utils_shared_variable_create, Out<int>, Text>,
     METH_VARARGS, ""},
    {"shared_variable_kill", on_window<qoz_utils_shared_variable_kill>, METH_VARARGS, ""},
    {"shared_variable_is_exist", py_fn_result<qoz_utils_shared_variable_is_exist, CurrentWindow>,
     METH_VARARGS, ""},
    {"shared_variable_set_value_4f", on_window<qoz_utils_shared_variable_set_value_4f>,
     METH_VARARGS, ""},
    {"shared_variable_get_value_4f",
     on_window<qoz_utils_shared_variable_get_value_4f, Text, FloatsOut<4>>, METH_VARARGS, ""},
    {"shared_variable_set_value_str", on_window<qoz_utils_shared_variable_set_value_str>,
     METH_VARARGS, ""},
    // None when no variable has the name; the text is this thread's own copy.
    {"shared_variable_get_value_str",
     on_window<qoz_utils_shared_variable_get_value_str, Text, Out<char*>>, METH_VARARGS, ""},
    {"shared_variable_create_array",
     on_window<qoz_utils_shared_variable_create_v2, Out<int>, Text, Text, Unsigned>,
     METH_VARARGS, ""},
    {"shared_variable_set_array_value_1f",
     on_window<qoz_utils_shared_variable_set_array_value_1f, Text, Unsigned>, METH_VARARGS, ""},
    {"shared_variable_get_array_value_1f",
     on_window<qoz_utils_shared_variable_get_array_value_1f, Text, Unsigned>, METH_VARARGS, ""},
    {"shared_variable_set_array_value_1i",
     on_window<qoz_utils_shared_variable_set_array_value_1i, Text, Unsigned>, METH_VARARGS, ""},
    {"shared_variable_get_array_value_1i",
     on_window<qoz_utils_shared_variable_get_array_value_1i, Text, Unsigned>, METH_VARARGS, ""},
    {"shared_variable_set_array_value_str",
     on_window<qoz_utils_shared_variable_set_array_value_str, Text, Unsigned>, METH_VARARGS, ""},
    {"shared_variable_get_array_value_str",
     on_window<qoz_utils_shared_variable_get_array_value_str, Text, Unsigned, Out<char*>>,
     METH_VARARGS, ""},
    {"sys_exec", py_fn<qoz_utils_sys_exec>, METH_VARARGS, ""},
    {"thread_sleep", py_guarded<thread_sleep>, METH_VARARGS, ""},
    {"trace", py_fn<Utils::trace>, METH_VARARGS, ""},
    {"tripod_visualizer_camera_render", on_window<qoz_utils_tripod_visualizer_camera_render>,
     METH_VARARGS, ""},
    // This platform has no webcams: every row answers as for a camera that is not there.
    {"webcam_get_num", on_window<qoz_utils_webcam_get_num, Low32Out<unsigned long>>,
     METH_VARARGS, ""},
    {"webcam_get_name", on_window<qoz_utils_webcam_get_name, Int, ShortText>, METH_VARARGS, ""},
    {"webcam_create", on_window<qoz_utils_webcam_create>, METH_VARARGS, ""},
    {"webcam_kill", on_window<qoz_utils_webcam_kill>, METH_VARARGS, ""},
    {"webcam_start", on_window<webcam_start_one_or_minus_one>, METH_VARARGS, ""},
    {"webcam_stop", on_window<qoz_utils_webcam_stop>, METH_VARARGS, ""},
    {"webcam_grab_frame", on_window<qoz_utils_webcam_grab_frame>, METH_VARARGS, ""},
    {"webcam_get_frame_size", on_window<qoz_utils_webcam_get_frame_size>, METH_VARARGS, ""},
    {"webcam_update_texture", on_window<qoz_utils_webcam_update_texture>, METH_VARARGS, ""},
    // The very function of kq_app's stop_demo.
    {"stop_demo", py_fn<qoz_app_set_stop_demo_state, Fixed<1>>, METH_VARARGS, ""},
    {"project_3d_to_2d_v1", py_fn<qoz_utils_project_3d_to_2d_v1, Int, Int, Floats<4>, FloatsOut<2>>,
     METH_VARARGS, ""},
    // In window pixels, y up from the bottom edge.
    {"project_3d_to_2d_v2", py_fn<qoz_utils_project_3d_to_2d_v2, Int, Floats<4>, FloatsOut<2>>,
     METH_VARARGS, ""},
    {"spline_create", on_window<qoz_utils_create_spline>, METH_VARARGS, ""},
    {"spline_add_keyframe", on_window<qoz_utils_spline_add_keyframe>, METH_VARARGS, ""},
    // A negative index reads as one past every keyframe: nothing changes.
    {"spline_set_keyframe", on_window<spline_set_keyframe_answering_zero, Int, UnsignedIndex>,
     METH_VARARGS, ""},
    {"spline_get_value", on_window<qoz_utils_spline_get_value, Int, Float, FloatsOut<3>>,
     METH_VARARGS, ""},
    {"font_bm_create", py_fn_creator<qoz_utils_bm_font_create, CurrentWindow>, METH_VARARGS, ""},
    {"font_bm_get_charset_texture", on_window<qoz_utils_bm_font_get_charset_texture>,
     METH_VARARGS, ""},
    {"font_bm_draw_text_2d", on_window<qoz_utils_bm_font_draw_text_2d>, METH_VARARGS, ""},
    {"font_bm_draw_text_3d", on_window<qoz_utils_bm_font_draw_text_3d>, METH_VARARGS, ""},
    {"font_bm_draw_reset", on_window<qoz_utils_bm_font_draw_reset>, METH_VARARGS, ""},
    {"font_bm_update", on_window<qoz_utils_bm_font_update>, METH_VARARGS, ""},
    {"font_bm_render", on_window<qoz_utils_bm_font_render>, METH_VARARGS, ""},
    {"_read_buffer", py_guarded<read_buffer>, METH_VARARGS, ""},
    {"math_sqrt", py_fn<square_root>, METH_VARARGS, ""},
    // The null vector leaves the three zeros.
    {"math_normalize_vec3", py_fn<qoz_utils_math_normalize_vec3, Floats<3>, FloatsOut<3>>,
     METH_VARARGS, ""},
    {"math_length_vec3", py_fn<qoz_utils_math_length_vec3, Floats<3>, Floats<3>>, METH_VARARGS,
     ""},
    // User libraries are the scene's own native code, run as the program's.
    {"dylib_load", on_window<qoz_utils_dylib_load>, METH_VARARGS, ""},
    {"dylib_unload", on_window<qoz_utils_dylib_unload>, METH_VARARGS, ""},
    {"dylib_start", on_window<qoz_utils_dylib_start>, METH_VARARGS, ""},
    {"dylib_stop", on_window<qoz_utils_dylib_stop>, METH_VARARGS, ""},
    {"dylib_frame", on_window<qoz_utils_dylib_frame>, METH_VARARGS, ""},
    {"dylib_resize", on_window<qoz_utils_dylib_resize>, METH_VARARGS, ""},
    {"dylib_set_message", on_window<qoz_utils_dylib_set_message>, METH_VARARGS, ""},
    {"dylib_get_message", on_window<dylib_get_message, Int, Out<const char*>>, METH_VARARGS, ""},
    {"box_create", on_window<qoz_utils_box_create>, METH_VARARGS, ""},
    {"box_update_size", on_window<qoz_utils_box_update_size>, METH_VARARGS, ""},
    {"sphere_create", on_window<qoz_utils_sphere_create, Out<int>, Float, Unsigned>,
     METH_VARARGS, ""},
    {"sphere_update_radius", on_window<qoz_utils_sphere_update_radius>, METH_VARARGS, ""},
    {"circle_create", on_window<qoz_utils_circle_create, Out<int>, Float, Unsigned>,
     METH_VARARGS, ""},
    {"circle_update_radius", on_window<qoz_utils_circle_update_radius>, METH_VARARGS, ""},
    {"line_create", on_window<qoz_utils_line_create>, METH_VARARGS, ""},
    {"line_set_start_position", on_window<qoz_utils_line_set_start_position>, METH_VARARGS, ""},
    {"line_set_end_position", on_window<qoz_utils_line_set_end_position>, METH_VARARGS, ""},
    {"line_set_start_color", on_window<qoz_utils_line_set_start_color>, METH_VARARGS, ""},
    {"line_set_end_color", on_window<qoz_utils_line_set_end_color>, METH_VARARGS, ""},
    // Frame sharing through the Spout plug-in's slot: 0 from every row without it.
    {"spout_create_sender", py_fn_creator<qoz_utils_spout_create_sender, CurrentWindow>,
     METH_VARARGS, ""},
    {"spout_kill_sender", py_fn_result<qoz_utils_spout_kill_sender, CurrentWindow>, METH_VARARGS,
     ""},
    {"spout_send_texture", py_fn_result<qoz_utils_spout_send_texture, CurrentWindow>,
     METH_VARARGS, ""},
    // Sender, render target, attachment, width, height.
    {"spout_send_texture_rt",
     py_fn_result<qoz_utils_spout_send_texture_rt, CurrentWindow, Int, Int, Unsigned>,
     METH_VARARGS, ""},
    {"spout_register_directshow_filter", py_fn_result<qoz_utils_spout_register_directshow_filter>,
     METH_VARARGS, ""},
    {"get_vertex_size", py_fn_result<qoz_utils_get_vertex_size>, METH_VARARGS, ""},
    // Listed twice in the module's table: the second row sets the same function again.
    {"tripod_visualizer_camera_render", on_window<qoz_utils_tripod_visualizer_camera_render>,
     METH_VARARGS, ""},
    {"tripod_visualizer_object_render", on_window<qoz_utils_tripod_visualizer_object_render>,
     METH_VARARGS, ""},
    {"get_date_str", py_fn<qoz_utils_get_date_str, ShortText>, METH_VARARGS, ""},
    {"get_scripting_libs_dir", py_fn<qoz_utils_get_scripting_libs_dir, HeldText>, METH_VARARGS,
     ""},
    {"get_host_app_dir", py_fn<qoz_utils_get_host_app_dir, HeldText>, METH_VARARGS, ""},
    {"get_scenegraph_dir", py_fn<QOZ_C_Utils_GetScenegraphDirectory, HeldText>, METH_VARARGS,
     ""},
    {"ftgl_font_texture_killall", py_fn<qoz_utils_ftgl_font_killall>, METH_VARARGS, ""},
    {"convert_file_to_bin", py_fn<qoz_utils_convert_file_to_bin>, METH_VARARGS, ""},
    {"set_progress_bar_percent", on_window<qoz_utils_set_progress_bar_percent>, METH_VARARGS,
     ""},
    {"set_progress_bar_caption", on_window<qoz_utils_set_progress_bar_caption>, METH_VARARGS,
     ""},
    {"shared_variable_set_value_4i", on_window<qoz_utils_shared_variable_set_value_4i>,
     METH_VARARGS, ""},
    {"shared_variable_get_value_4i", on_window<shared_variable_get_value_4i>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
