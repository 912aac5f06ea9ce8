#include "plugins/python27/py_lib_utils.h"

#include <cmath>
#include <cstddef>

#include "core/foundation/math.h"
#include "core/foundation/utils.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_utils.h"
#include "host/core/app_data.h"
#include "host/core/utils.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::FloatsOut;
using binding::Floats;
using binding::In;
using binding::Out;
using binding::StringLength;
using binding::TextOut;

namespace {

// The script API copies at most 127 characters of a short text into these.
constexpr size_t SHORT_TEXT_BUFFER = 128;
// Paths (a dropped file, a dialog's choice): at most 1023 characters.
constexpr size_t PATH_BUFFER = 1024;

using ShortText = TextOut<SHORT_TEXT_BUFFER>;
using PathText = TextOut<PATH_BUFFER>;
using Text = In<const char*>;
using Int = In<int>;
using Float = In<float>;
using Flag = In<bool>;
using Unsigned = In<unsigned int>;
// A text the host keeps and hands out by pointer: None while it has none.
using HeldText = Out<const char*>;

template <auto F, class... Kinds>
constexpr PyCFunction on_window = py_fn<F, CurrentWindow, Kinds...>;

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
    {"cpu_usage_init", py_fn_result<qoz_utils_cpu_usage_init>, METH_VARARGS, ""},
    {"cpu_usage_cleanup", py_fn<qoz_utils_cpu_usage_cleanup>, METH_VARARGS, ""},
    {"cpu_usage_update", py_fn<qoz_utils_cpu_usage_update>, METH_VARARGS, ""},
    {"cpu_usage_get_core_count", py_fn_result<qoz_utils_cpu_usage_get_core_count>, METH_VARARGS,
     ""},
    {"cpu_usage_get_physical_core_count",
     py_fn_result<qoz_utils_cpu_usage_get_physical_core_count>, METH_VARARGS, ""},
    {"cpu_usage_get_core_usage", py_fn_result<qoz_utils_cpu_usage_get_core_usage, Unsigned>,
     METH_VARARGS, ""},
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
    {"random", py_fn<random_unit>, METH_VARARGS, ""},
    {"sys_exec", py_fn<qoz_utils_sys_exec>, METH_VARARGS, ""},
    {"thread_sleep", py_guarded<thread_sleep>, METH_VARARGS, ""},
    {"trace", py_fn<Utils::trace>, METH_VARARGS, ""},
    // The very function of kq_app's stop_demo.
    {"stop_demo", py_fn<qoz_app_set_stop_demo_state, Fixed<1>>, METH_VARARGS, ""},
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
    {"get_vertex_size", py_fn_result<qoz_utils_get_vertex_size>, METH_VARARGS, ""},
    {"get_date_str", py_fn<qoz_utils_get_date_str, ShortText>, METH_VARARGS, ""},
    {"get_scripting_libs_dir", py_fn<qoz_utils_get_scripting_libs_dir, HeldText>, METH_VARARGS,
     ""},
    {"get_host_app_dir", py_fn<qoz_utils_get_host_app_dir, HeldText>, METH_VARARGS, ""},
    {"get_scenegraph_dir", py_fn<QOZ_C_Utils_GetScenegraphDirectory, HeldText>, METH_VARARGS,
     ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
