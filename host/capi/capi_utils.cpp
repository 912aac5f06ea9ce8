// The host utilities of the script API.
#include "host/capi/capi_utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/base/utils.h"
#include "host/base/qoz_globals.h"
#include "host/base/utils.h"
#include "host/capi/app_data.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_utils_sized.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/window_3d.h"
#include "platform/platform_message_box.h"

namespace {

// Short texts go into the caller's 128-byte buffers as 127 characters, zero-padded.
constexpr size_t SHORT_TEXT_CHARS = 127;
// The size in bytes of one engine vertex, as scripts that lay out vertex data expect it.
constexpr int ENGINE_VERTEX_SIZE = 64;

// Hands out the pointer itself, not a copy of the text, so the caller must not free it or write
// through it. A null text is still stored and answers 1; only a null out-pointer gives 0.
int write_text_pointer(const char** out, const char* text)
{
    if (!out)
        return 0;
    *out = text;
    return 1;
}

// The box is modal on a display; headless nobody could close it, so the text goes to the log
// at the box's level instead.
int message_box(const char* text, void (*log)(const char*, ...))
{
    if (!text)
        return 0;
    // The text goes in as an argument of "%s", so a percent sign in a script's text is not read as
    // a format. Shown or logged, the answer is 1; only a null text gives 0.
    if (!platform::show_message_box("Zorvane", text))
        log("%s", text);
    return 1;
}

// The common answer of the open, save and folder dialogs. The caller's path buffer is not written,
// so a script must go by the 0 and not read the buffer.
int file_dialog_not_available()
{
    qoz::Utils::tracef_warning("File dialogs are not available on this platform.");
    return 0;
}

// Joins two hex digits into a byte and scales it to 0..1. Digits worth 15 and 15 give 16 * 15 + 15
// = 255, so 1.0; digits worth 8 and 0 give 128, about 0.502.
float hex_byte(char high, char low)
{
    return static_cast<float>(16 * qoz::Utils::to_hex(high) + qoz::Utils::to_hex(low)) / 255.0f;
}

// Takes the queued text at that position into the caller's buffer; see the header for the
// shape of the copy.
bool take_network_message(qoz::Core3D* core, unsigned long index, char* buffer,
                          unsigned long size, unsigned long* len)
{
    // The text lands in a local string first, so when nothing can be taken at that index both the
    // buffer and the length stay as the caller left them.
    std::string text;
    if (!core->network_messages_take(index, &text))
        return false;
    // For a size of 10, a 4-byte text copies 4 bytes and zeroes the other 6, while a 12-byte text
    // copies 10 and leaves no room for a closing zero. A reader must therefore go by the length.
    const size_t copied = std::min<size_t>(text.size(), size);
    memcpy(buffer, text.data(), copied);
    // The copied count is never above the size, so this unsigned subtraction cannot wrap round.
    memset(buffer + copied, 0, size - copied);
    // The length is optional and tells the bytes written, not the full length of a text that was
    // cut.
    if (len)
        *len = copied;
    return true;
}

}  // namespace

namespace qoz {
namespace capi {

// Here the caller states the size of its buffer. The exported qoz_utils_global_array_char_get has
// only a pointer and takes its bound from the array's own string size.
bool global_array_char_get(size_t index, char* buffer, size_t size)
{
    return Kernel::get()->global_array_char_get(index, buffer, size);
}

}  // namespace capi
}  // namespace qoz

extern "C" {

// ---- Paths, platform and version ----

QOZ_API int qoz_utils_get_host_app_dir(const char** dir)
{
    return write_text_pointer(dir, qoz::Kernel::get()->get_app_directory());
}

QOZ_API int qoz_utils_get_scripting_libs_dir(const char** dir)
{
    return write_text_pointer(dir, qoz::Kernel::get()->get_scripting_libs_directory());
}

QOZ_API int qoz_utils_get_command_line(const char** text)
{
    return write_text_pointer(text, qoz::Kernel::get()->get_command_line());
}

QOZ_API int QOZ_C_Utils_GetScenegraphDirectory(const char** dir)
{
    qoz::Core3D* core = qoz::capi::core();
    // Unlike the kernel's directories above, this one belongs to the core: without a core the
    // answer is 0 and the out-pointer is not written.
    return core ? write_text_pointer(dir, core->get_scenegraph_directory()) : 0;
}

QOZ_API int qoz_utils_get_platform() { return vyk::utils::get_platform_type(); }

QOZ_API int qoz_utils_get_platform_name(const char** name)
{
    // Runs before the name is read on every call, so a script needs no set-up call of its own
    // first.
    vyk::utils::init_platform_information();
    return write_text_pointer(name, vyk::utils::get_platform_name());
}

QOZ_API int qoz_utils_is_rpi() { return 0; }
QOZ_API int qoz_utils_is_tinker_board() { return 0; }
QOZ_API int qoz_utils_is_sbc() { return 0; }
QOZ_API int qoz_utils_is_64bit() { return vyk::Is64BitApp() ? 1 : 0; }

// Each out-pointer is optional and a null one is skipped. A text buffer must hold at least 127
// bytes however short the name is, because strncpy fills up the rest with zeros: a 5-character
// name is followed by 122 of them.
QOZ_API int qoz_utils_get_os_info(char* name, char* codename, int* major, int* minor, int* build)
{
    if (name)
        strncpy(name, vyk::utils::get_os_name(), SHORT_TEXT_CHARS);
    if (codename)
        strncpy(codename, vyk::utils::get_os_codename(), SHORT_TEXT_CHARS);
    if (major)
        *major = vyk::utils::get_os_version_major();
    if (minor)
        *minor = vyk::utils::get_os_version_minor();
    if (build)
        *build = vyk::utils::get_os_version_build();
    return 1;
}

QOZ_API int qoz_utils_get_version(int* major, int* minor, int* patch, int* build)
{
    qoz::Kernel::get()->get_app_version(major, minor, patch, build);
    return 1;
}

QOZ_API int qoz_utils_get_hw_platform(char* buffer)
{
    const char* name = qoz::Kernel::get()->get_hw_platform();
    // An unknown platform, given as a null or empty name, answers 0 and leaves the buffer as it
    // was.
    if (!buffer || !name || !*name)
        return 0;
    strncpy(buffer, name, SHORT_TEXT_CHARS);
    return 1;
}

QOZ_API int qoz_utils_get_vertex_size() { return ENGINE_VERTEX_SIZE; }

QOZ_API int qoz_utils_get_date_str(char* buffer) { return buffer ? 1 : 0; }

// ---- Time ----

QOZ_API int qoz_utils_get_uptime(float* seconds)
{
    qoz::Core3D* core = qoz::capi::core();
    if (!core || !seconds)
        return 0;
    *seconds = core->get_uptime();
    return 1;
}

// Id 0 means the current window, so this time depends on which window is current, whereas the
// uptime above is read from the core.
QOZ_API int QOZ_C_Utils_GetElapsedTime(float* seconds)
{
    qoz::Window3D* window = qoz::capi::window(0);
    if (!window || !seconds)
        return 0;
    *seconds = window->get_elapsed_time();
    return 1;
}

QOZ_API int qoz_utils_get_time_step(float* seconds)
{
    qoz::Window3D* window = qoz::capi::window(0);
    if (!window || !seconds)
        return 0;
    *seconds = window->get_dt();
    return 1;
}

QOZ_API int qoz_utils_thread_sleep(unsigned long milliseconds)
{
    vyk::ThreadSleep(milliseconds);
    return 1;
}

// ---- Window objects, signals and messages ----

QOZ_API int QOZ_C_Utils_GetRendererPtr(int window_id, void** renderer)
{
    // Only a null out-pointer gives 0. An id without a window stores null and still answers 1, so
    // a script must test the pointer it received and not the answer.
    if (!renderer)
        return 0;
    qoz::Window3D* window = qoz::capi::window(window_id);
    *renderer = window ? window->get_renderer() : nullptr;
    return 1;
}

QOZ_API int QOZ_C_Utils_GetRenderWindowPtr(int window_id, void** render_window)
{
    if (!render_window)
        return 0;
    qoz::Window3D* window = qoz::capi::window(window_id);
    *render_window = window ? window->get_render_window() : nullptr;
    return 1;
}

QOZ_API int QOZ_C_Utils_Core3DPostSignal(int signal)
{
    qoz::Core3D* core = qoz::capi::core();
    return core && core->post_signal(signal) ? 1 : 0;
}

QOZ_API int QOZ_C_Utils_Core3DGetSignal(int* signal)
{
    qoz::Core3D* core = qoz::capi::core();
    if (!core || !signal)
        return 0;
    *signal = core->get_signal();
    return 1;
}

QOZ_API int QOZ_C_Utils_Core3DPostMessage(const char* name, float value)
{
    qoz::Core3D* core = qoz::capi::core();
    // A null name becomes an empty one before it reaches the core, so the core always gets a
    // readable string.
    return core && core->post_message(name ? name : "", value) ? 1 : 0;
}

QOZ_API int QOZ_C_Utils_Core3DGetMessage(char* name, float* value)
{
    qoz::Core3D* core = qoz::capi::core();
    return core && core->get_message(name, value) ? 1 : 0;
}

// ---- Scripts, the next scene and dropped files ----

QOZ_API int QOZ_C_Utils_Core3DExecuteScript(const char* name, int window_id, bool threaded)
{
    // The shorter form of qoz_utils_execute_script, with the worker window always asked for.
    return qoz_utils_execute_script(name, window_id, threaded, true, 0);
}

QOZ_API int qoz_utils_execute_script(const char* name, int window_id, bool threaded,
                                     bool create_worker_window, unsigned int)
{
    // The last, unnamed parameter has no effect. The null at the end means that a script gets only
    // 0 when the core refuses, without the refusal text that a host caller can ask for.
    return qoz::capi::execute_script(name, window_id, threaded, create_worker_window, nullptr);
}

QOZ_API int qoz_utils_set_new_scene_filename(const char* filename)
{
    qoz::Core3D* core = qoz::capi::core();
    if (!core)
        return 0;
    // A null or empty name leaves the core's next scene untouched and still answers 1, so 0 means
    // only that there is no core.
    if (filename && *filename)
        core->load_new_scene_set_filename(filename);
    return 1;
}

QOZ_API int qoz_utils_stop_demo() { return qoz_app_set_stop_demo_state(true) ? 1 : 0; }

QOZ_API int qoz_utils_drop_files_get_num_files(unsigned long* count)
{
    qoz::Core3D* core = qoz::capi::core();
    if (!core || !count)
        return 0;
    *count = core->drop_files_get_num_files();
    return 1;
}

QOZ_API int qoz_utils_drop_files_get_file_by_index(unsigned long index, char* buffer)
{
    qoz::Core3D* core = qoz::capi::core();
    return core && core->drop_files_get_file_by_index(index, buffer) ? 1 : 0;
}

// ---- Global arrays ----

QOZ_API int qoz_utils_global_array_int_alloc(unsigned long count)
{
    // The global arrays are reached through the kernel, so these functions need no core or window
    // lookup. Each one turns the kernel's yes or no into 1 or 0.
    return qoz::Kernel::get()->global_array_int_alloc(count) ? 1 : 0;
}

QOZ_API int qoz_utils_global_array_float_alloc(unsigned long count)
{
    return qoz::Kernel::get()->global_array_float_alloc(count) ? 1 : 0;
}

// The string size chosen here also bounds what qoz_utils_global_array_char_get copies out later,
// so every buffer passed to that function must be at least this large.
QOZ_API int qoz_utils_global_array_char_alloc(unsigned long count, unsigned long string_size)
{
    return qoz::Kernel::get()->global_array_char_alloc(count, string_size) ? 1 : 0;
}

QOZ_API int qoz_utils_global_array_int_set(unsigned long index, int value)
{
    return qoz::Kernel::get()->global_array_int_set(index, value) ? 1 : 0;
}

QOZ_API int qoz_utils_global_array_int_get(unsigned long index, int* value)
{
    return qoz::Kernel::get()->global_array_int_get(index, value) ? 1 : 0;
}

QOZ_API int qoz_utils_global_array_float_set(unsigned long index, float value)
{
    return qoz::Kernel::get()->global_array_float_set(index, value) ? 1 : 0;
}

QOZ_API int qoz_utils_global_array_float_get(unsigned long index, float* value)
{
    return qoz::Kernel::get()->global_array_float_get(index, value) ? 1 : 0;
}

QOZ_API int qoz_utils_global_array_char_set(unsigned long index, const char* text)
{
    return qoz::Kernel::get()->global_array_char_set(index, text) ? 1 : 0;
}

// The string size that bounds the copy is read under the same lock as the element: read
// apart, a reallocation in between could make the copy longer than the caller's buffer.
QOZ_API int qoz_utils_global_array_char_get(unsigned long index, char* buffer)
{
    return qoz::G.script_array_char_get_padded(index, buffer) ? 1 : 0;
}

// ---- Colours and vectors ----

QOZ_API int qoz_utils_hex_color_to_rgb(const char* text, float* rgb)
{
    if (!text || !rgb)
        return 0;
    // Only one leading # is skipped; a second one counts as a character of the text.
    if (*text == '#')
        ++text;
    const size_t length = strlen(text);
    // For "#FF8000" the pairs FF, 80 and 00 give 1.0, about 0.502 and 0.0.
    if (length == 6) {
        for (int i = 0; i < 3; ++i)
            rgb[i] = hex_byte(text[2 * i], text[2 * i + 1]);
        return 1;
    }
    // In the short form each digit stands for a doubled one, so "F80" reads as "FF8800": its
    // middle digit gives 16 * 8 + 8 = 136, about 0.533.
    if (length == 3) {
        for (int i = 0; i < 3; ++i)
            rgb[i] = hex_byte(text[i], text[i]);
        return 1;
    }
    // Any other length, such as eight digits with an alpha pair, is refused before a component is
    // written.
    return 0;
}

QOZ_API int qoz_utils_math_normalize_vec3(const float* in, float* out)
{
    if (!in || !out)
        return 0;
    const float squared = in[0] * in[0] + in[1] * in[1] + in[2] * in[2];
    // A zero vector has no direction, and going on would divide by zero. The output is left
    // untouched.
    if (squared == 0.0f)
        return 0;
    // For (3, 0, 4) the squared length is 25 and the scale 0.2, which gives (0.6, 0, 0.8). The
    // scale is complete before the first write, so input and output may be the same array.
    const float scale = 1.0f / std::sqrt(squared);
    for (int i = 0; i < 3; ++i)
        out[i] = in[i] * scale;
    return 1;
}

QOZ_API int qoz_utils_math_length_vec3(const float* a, const float* b, float* length)
{
    // One of the two vectors may be null, but not both: with two the result is the distance
    // between them, with one the length of that one.
    if (!length || (!a && !b))
        return 0;
    float d[3];
    // From (1, 1, 1) to (1, 4, 5) the difference is (0, 3, 4) and the length 5. With (1, 2, 2)
    // alone the components are taken as they are, and the length is 3.
    for (int i = 0; i < 3; ++i)
        d[i] = a && b ? b[i] - a[i] : (a ? a[i] : b[i]);
    *length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return 1;
}

// ---- The log ----

QOZ_API void qoz_utils_trace(const char* text) { qoz::Utils::trace(text); }

QOZ_API void qoz_utils_trace_v2(const char* text) { qoz::Utils::trace_v2(text); }

QOZ_API void qoz_utils_trace_warning(const char* text)
{
    // A null text is dropped without a log line, and "%s" keeps percent signs in the text from
    // being read as a format.
    if (text)
        qoz::Utils::tracef_warning("%s", text);
}

// ---- System services ----

QOZ_API int qoz_utils_open_url(const char* url) { return qoz::Utils::open_url(url) ? 1 : 0; }

QOZ_API int qoz_utils_sys_exec(const char*, const char*, const char*) { return 0; }

QOZ_API int qoz_utils_messagebox_info(const char* text)
{
    return message_box(text, qoz::Utils::tracef);
}

// The message box functions share one path and differ only in the log function, which matters only
// when no box could be shown.
QOZ_API int qoz_utils_messagebox_warning(const char* text)
{
    return message_box(text, qoz::Utils::tracef_warning);
}

QOZ_API int qoz_utils_messagebox_error(const char* text)
{
    return message_box(text, qoz::Utils::tracef_error);
}

QOZ_API int qoz_utils_messagebox_question(const char* text, int*)
{
    return message_box(text, qoz::Utils::tracef);
}

QOZ_API int qoz_utils_nfd_open_dialog(const char*, const char*, char*)
{
    return file_dialog_not_available();
}

QOZ_API int qoz_utils_nfd_save_dialog(const char*, const char*, char*)
{
    return file_dialog_not_available();
}

QOZ_API int qoz_utils_nfd_pick_folder(const char*, char*) { return file_dialog_not_available(); }

QOZ_API int qoz_utils_cpu_usage_init() { return 0; }
QOZ_API void qoz_utils_cpu_usage_cleanup() {}
QOZ_API void qoz_utils_cpu_usage_update() {}
// With a core count of 0, a script that loops over the cores asks for no usage at all.
QOZ_API int qoz_utils_cpu_usage_get_core_count() { return 0; }
QOZ_API int qoz_utils_cpu_usage_get_physical_core_count() { return 0; }
QOZ_API float qoz_utils_cpu_usage_get_core_usage(unsigned long) { return 0.0f; }
QOZ_API int qoz_utils_set_thread_affinity_mask(unsigned int) { return 0; }

// ---- Network messages ----

QOZ_API int qoz_utils_network_messages_push(const char* text)
{
    qoz::Core3D* core = qoz::capi::core();
    return core && core->network_messages_push(text) ? 1 : 0;
}

QOZ_API int qoz_utils_network_messages_pop(char* buffer, unsigned long size, unsigned long* len)
{
    qoz::Core3D* core = qoz::capi::core();
    if (!core || !buffer)
        return 0;
    // Position 0 is the front of the queue. An empty message also gives a length of 0, so it is
    // the answer 1 that tells it from an empty queue.
    if (take_network_message(core, 0, buffer, size, len))
        return 1;
    // take_network_message leaves the length alone when it fails, so it is reset here to keep a
    // script from reusing the length of an earlier message.
    if (len)
        *len = 0;
    return 0;
}

QOZ_API int qoz_utils_network_messages_get_num_(unsigned long* count)
{
    qoz::Core3D* core = qoz::capi::core();
    if (!core)
        return 0;
    // The count is optional here: a null pointer still answers 1 when there is a core.
    if (count)
        *count = core->network_messages_get_num();
    return 1;
}

QOZ_API int qoz_utils_network_messages_get_by_index(unsigned long index, char* buffer,
                                                    unsigned long size, unsigned long* len)
{
    qoz::Core3D* core = qoz::capi::core();
    // Takes the message the way the pop does, but at the given index. On failure the length is not
    // reset, so it means something only after an answer of 1.
    return core && buffer && take_network_message(core, index, buffer, size, len) ? 1 : 0;
}

QOZ_API int qoz_utils_network_messages_clear()
{
    qoz::Core3D* core = qoz::capi::core();
    if (!core)
        return 0;
    core->network_messages_clear();
    return 1;
}

}  // extern "C"

namespace qoz {
namespace capi {

int execute_script(const char* name, int window_id, bool threaded, bool create_worker_window,
                   std::string* refusal)
{
    // The local cannot be called core, since that name would hide the function core() in its own
    // initializer.
    Core3D* the_core = core();
    if (!the_core)
        return 0;
    Window3D* window = the_core->get_window3d(window_id);
    // The refusal pointer may be null, as it is when the exported functions call, and goes to the
    // core as given.
    return the_core->execute_script(name, window, threaded, create_worker_window, 0, refusal)
               ? 1
               : 0;
}

}  // namespace capi
}  // namespace qoz
