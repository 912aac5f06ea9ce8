// The facade through which the main program drives the host library. Every operation reads
// only process-wide state, so any number of instances behave as one. Each fetches the host
// kernel, takes its core, resolves a window id where it has one (0: the current window) and
// calls one operation; a missing core or window gives a fixed answer, never a message.
// app_engine.cpp holds the life cycle, traces, settings and plug-ins, app_engine_windows.cpp
// the windows, frames, window nodes, scenes, input and live edits, and
// app_engine_log_messages.cpp the compile messages and their file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/export.h"
#include "host/base/utils.h"
#include "host/core/input_mouse_button.h"
#include "host/plugin_api/script_language.h"
#include "host/scene/gpu_shader_type.h"

namespace vyk {
class RenderWindow;
class Renderer;
class RendererGpu;
}  // namespace vyk

namespace qoz {

struct create_window3d_params;

class QOZ_API AppEngine {
public:
    AppEngine() {}
    ~AppEngine() {}

    // ---- Life cycle, versions and identity ----
    // Starts the engine kernel, then the host kernel with its core (not started). False when
    // the engine kernel does not start; nothing else is done then.
    bool init();
    // Frees the scripting log, stops and destroys the core, stops the engine kernel; true.
    // False, with the core and the engine kernel left running, when a script thread would not
    // end: the program then exits with a failure status.
    bool cleanup();
    void setVersion(int major, int minor, int patch, int build);
    int getVersionMajor();
    int getVersionMinor();
    int getVersionPatch();
    int getVersionBuild();
    void set_hw_platform(const char* name);
    const char* get_hw_platform();
    const char* get_copyright_info();

    // ---- Traces ----
    // Formatted into a buffer on the caller's stack: texts longer than TRACE_LENGTH characters
    // are cut there. A null format traces nothing.
    static constexpr size_t TRACE_LENGTH = 4095;
    void tracef(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void tracef_debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void tracef_warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void tracef_error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Without the line header.
    void simple_tracef(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void trace(const char* text);
    // To the scripting log, then the default log; nothing at all while there is no
    // scripting log.
    void scripting_trace(const char* text);
    void scripting_tracef(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Creates the scripting log once; a second call keeps the first. False for a null name,
    // which would otherwise hand back the default log.
    bool init_scripting_traces(const char* log_filename, bool enabled);
    bool free_scripting_traces();
    bool add_scripting_trace(const char* text, bool new_line);
    bool clear_scripting_traces();
    const char* get_scripting_traces();
    // Starts the default log and captures its lines into the globals' trace text. Levels 1 to
    // 4 set the threshold; any other gives 3.
    bool init_traces(const char* log_filename, int level, bool enabled);
    bool cleanup_traces();
    void clear_traces();
    const char* get_traces();
    void trace_install_callback(TraceCallback callback, void* user_data);
    void trace_uninstall_callback();
    // Settings of the default log; false while there is none.
    bool traces_set_header_type(int type);
    bool write_traces_to_file(bool state);
    bool send_traces_to_terminal(bool state);

    // ---- Names, directories and settings ----
    // They reach the core when it starts.
    void set_command_line(const char* text);
    bool set_app_directory(const char* dir);
    const char* get_app_directory();
    bool set_scripting_libs_directory(const char* dir);
    const char* get_scripting_libs_directory();
    void set_xml_root_node_name(const char* name);
    const char* get_xml_root_node_name();
    void set_app_name(const char* name);
    const char* get_app_name();
    void set_platform_name(const char* name);
    const char* get_platform_name();
    bool set_scripting_module_lib_prefix(const char* prefix);
    void set_lua_scripts_share_state(bool state);
    bool set_forced_buffer_object_usage(unsigned int vbo_usage, unsigned int ibo_usage);
    // The core's settings: false without a core.
    void set_state_quit_demo_at_first_error(bool state);
    bool get_state_quit_demo_at_first_error();
    bool core3d_abort_compile_at_first_error(bool state);
    bool core3d_set_render_black_screen_state(bool state);
    // The core keeps one flag for every window: the id is not used.
    bool set_check_opengl_errors_state(int window_id, bool state);
    // False for a null directory, which keeps the one there is.
    bool set_demo_dir(const char* dir);

    // ---- Core start and stop ----
    // Makes the core when there is none and starts it with the kernel's settings.
    bool core3d_start();
    bool core3d_stop();
    // The end of a run's first step, before its windows go (Core3D::end_script_threads): true
    // without a core, which has no script thread.
    bool core3d_end_script_threads();
    bool core3d_script_threads_ended();
    bool core3d_script_threads_left_running();
    bool load_core_image_plugins();

    // ---- Plug-ins and scripting modules ----
    void set_load_plugin_use_seach_path_state(bool state);
    bool get_load_plugin_use_seach_path_state();
    // The plug-in id; 0 without a core or when nothing was loaded.
    int load_plugin(const char* filename);
    // -1 for an id that names no plug-in, else the references left; 0 without a core.
    int unload_plugin(int id);
    bool unload_all_plugins();
    bool add_dir_to_plugin_search_path(const char* dir);
    bool start_all_plugins();
    bool stop_all_plugins();
    bool initialize_all_plugins();
    bool terminate_all_plugins();
    int load_lua_core_plugin();
    bool unload_lua_core_plugin();
    int load_python_27_plugin(const char* filename);
    int unload_python_27_plugin();
    bool core3d_set_python_27_plugin_filename(const char* filename);
    bool python_set_home_dir(const char* dir);
    bool core3d_python_27_init(const char* plugin_filename);
    bool core3d_python_27_cleanup();

    // ---- Windows ----
    // Made for the calling thread, which renders it. A shared-window id of 0 or more names
    // the window whose context is shared (0: the current window); a negative one shares none.
    // The new window's id, 0 when it could not be made.
    int core3d_create_window3d_v2(const char* renderer_name, void* host_handle, void* host_view,
                                  bool worker_window, int shared_window_id, int width,
                                  int height, int color_bits, int depth_bits, const char* msaa,
                                  int gl_major, int gl_minor, bool core_profile,
                                  bool debug_profile, bool sw_renderer, bool vsync,
                                  uint64_t gpu_index, create_window3d_params* params);
    int core3d_create_window3d(void* host_handle, void* host_view, bool worker_window,
                               int shared_window_id, int width, int height, int color_bits,
                               int depth_bits, const char* msaa, int gl_major, int gl_minor,
                               bool core_profile, bool debug_profile, bool sw_renderer);
    int core3d_create_window3d_osx(void* nsgl_context);
    // 0 when the parent id names no window.
    int core3d_create_worker_window3d(int parent_window_id);
    bool core3d_kill_window3d(int window_id);
    // The host handle is not compared: views identify windows.
    int core3d_get_window3d_from_handle(void* host_handle, void* host_view);
    bool core3d_apply_window3d_ctx(int window_id, bool make_current);
    bool core3d_display_window3d_framebuffer(int window_id);
    bool core3d_drop_window3d_render_contex(int window_id, bool drop);
    bool core3d_set_server_window3d(int window_id);
    bool core3d_cleanup_server_scene_graph();
    // Binds the window to the scene's window node at that index: the window takes the node's
    // name and layer, the node the window's id.
    bool core3d_connect_window3d_with_scene3d(int window_id, uint64_t window_node_index);
    // The live window bound to the first window node of that name (names compared on their
    // first 127 characters); 0 when none matches or none is bound.
    int core3d_get_window3d_id(const char* window_node_name);
    vyk::Renderer* core3d_get_renderer(int window_id);
    vyk::RenderWindow* core3d_get_render_window(int window_id);
    vyk::RendererGpu* core3d_get_renderer_gpu(int window_id);
    bool core3d_init_scene3d(int window_id);
    // True and nothing done for an id that names no window.
    bool core3d_cleanup_scene3d(int window_id);
    bool core3d_update_window_size(int window_id, int width, int height);
    bool core3d_update_window3d_scene_data(int window_id);

    // ---- Frame steps: false without a core or a window ----
    bool core3d_render_frame_v2(int window_id, float elapsed, bool display);
    bool core3d_render_frame(int window_id, float elapsed);
    bool core3d_render_frame_begin(int window_id, float elapsed, bool make_current);
    bool core3d_render_frame_run_scripts_init(int window_id, float elapsed);
    bool core3d_render_frame_live_coding_update(int window_id);
    bool core3d_render_frame_run_im_scripts(int window_id);
    bool core3d_render_frame_can_run_scripts_timer(int window_id);
    bool core3d_render_frame_run_scripts_timer(int window_id);
    bool core3d_render_frame_run_scripts_size(int window_id, float elapsed);
    bool core3d_render_frame_run_scripts_frame(int window_id, float elapsed);
    bool core3d_render_frame_run_scripts_frame2(int window_id, float elapsed);
    bool core3d_render_frame_end(int window_id, float elapsed);
    // Makes the window's context current first.
    bool core3d_run_scripts_init(int window_id);
    bool lua_scripts_init_master_state(int window_id);
    // True and nothing drawn for an id that names no window.
    bool core3d_render_wait_screen(int window_id);
    uint64_t core3d_get_num_active_frame_scripts();

    // ---- Window nodes of the loaded scene, by index in declaration order ----
    // Without a core, or at or past the end of the list, each answers its default. Texts point
    // into the node and stay valid while it lives.
    uint64_t core3d_get_num_window3d();
    int core3d_get_window3d_id_by_index(uint64_t index);
    const char* core3d_get_window3d_name_by_index(uint64_t index);
    const char* core3d_get_window3d_title_by_index(uint64_t index);
    int core3d_get_window3d_width_by_index(uint64_t index);
    int core3d_get_window3d_height_by_index(uint64_t index);
    int core3d_get_window3d_x_offset_by_index(uint64_t index);
    int core3d_get_window3d_y_offset_by_index(uint64_t index);
    int core3d_get_window3d_init_delay_by_index(uint64_t index);
    bool core3d_get_window3d_build_gl_ext_list_by_index(uint64_t index);
    bool core3d_get_window3d_display_waitscreen_by_index(uint64_t index);
    bool core3d_get_window3d_resizable_by_index(uint64_t index);
    bool core3d_get_window3d_menubar_by_index(uint64_t index);
    int core3d_get_window3d_style_by_index(uint64_t index);
    bool core3d_get_window3d_fullscreen_by_index(uint64_t index);
    bool core3d_get_window3d_use_desktop_resolution_by_index(uint64_t index);
    bool core3d_get_window3d_update_title_bar_by_index(uint64_t index);
    const char* core3d_get_window3d_shared_win3d_name_by_index(uint64_t index);
    int core3d_get_window3d_gl_version_major_by_index(uint64_t index);
    int core3d_get_window3d_gl_version_minor_by_index(uint64_t index);
    bool core3d_get_window3d_gl_core_profile_by_index(uint64_t index);
    bool core3d_get_window3d_gl_debug_profile_by_index(uint64_t index);
    bool core3d_get_window3d_sw_renderer_by_index(uint64_t index);
    const char* core3d_get_window3d_msaa_by_index(uint64_t index);
    bool core3d_get_window3d_vsync_by_index(uint64_t index);
    uint64_t core3d_get_window3d_gpu_index_by_index(uint64_t index);
    float core3d_get_window3d_alpha_by_index(uint64_t index);
    int core3d_get_window3d_rpi_alpha_flag_by_index(uint64_t index);
    int core3d_get_window3d_render_timer_interval(uint64_t index);
    bool core3d_get_window3d_separate_render_thread(uint64_t index);
    int core3d_get_window3d_color_bits(uint64_t index);
    int core3d_get_window3d_depth_bits(uint64_t index);
    bool core3d_get_window3d_syphon_enabled_state(uint64_t index);
    const char* core3d_get_window3d_renderer_type(uint64_t index);
    const char* core3d_get_window3d_vulkan_instance_layers_by_index(uint64_t index);
    const char* core3d_get_window3d_vulkan_instance_extensions_by_index(uint64_t index);
    const char* core3d_get_window3d_vulkan_device_layers_by_index(uint64_t index);
    const char* core3d_get_window3d_vulkan_device_extensions_by_index(uint64_t index);
    // Of the live window bound to the node: 0 and null while none is. The caption is a copy
    // owned by the calling thread, valid until that thread asks again: scripts rewrite the
    // window's own caption while the wait screen polls it.
    float core3d_get_window3d_progress_bar_percent_by_index(uint64_t index);
    const char* core3d_get_window3d_progress_bar_caption_by_index(uint64_t index);

    // ---- Scenes, compilation and scene files ----
    bool isRequiredVersionSupported();
    // -1 without a core or for a component the scene did not give.
    int getRequiredVersionMajor();
    int getRequiredVersionMinor();
    int getRequiredVersionPatch();
    int getRequiredVersionBuild();
    bool readXmlSceneVersionRequired(const char* filename);
    bool readXmlSceneVersionRequiredFromMemory(const char* text);
    // Into the core's scene; an empty file name loads the built-in default scene of that size.
    bool core3d_load_xml_scene_graph(const char* filename, int width, int height);
    bool core3d_load_xml_scene_graph_from_memory(const char* text, size_t length, int width,
                                                 int height);
    bool core3d_load_error_xml_scene_graph();
    bool core3d_compile_scene_window(int window_id);
    bool core3d_import_binary_scene_file(const char* filename, unsigned char* key1,
                                         size_t key1_len, unsigned char* key2, size_t key2_len);
    bool core3d_export_binary_scene_file(const char* filename, unsigned char* key1,
                                         size_t key1_len, unsigned char* key2, size_t key2_len);
    bool core3d_is_binary_scene_file(const char* filename);
    bool core3d_is_xml_scene_graph(const char* filename);
    bool core3d_is_xml_valid(const char* filename);

    // ---- Syphon texture sharing: 0 without a core or a window ----
    unsigned int core3d_syphon_get_gl_texture_name(int window_id);
    int core3d_syphon_get_gl_texture_width(int window_id);
    int core3d_syphon_get_gl_texture_height(int window_id);
    bool core3d_syphon_blit_render_target_color_buffer(int window_id);

    // ---- Signals, input and the keyboard ----
    int core3d_get_signal();
    bool core3d_post_signal(int signal);
    int core3d_peek_signal_win3d(int window_id);
    int core3d_get_signal_win3d(int window_id);
    // True for an id that names no window once there is a core.
    bool core3d_event_mouse_down(int window_id, INPUT_MOUSE_BUTTON button, int x, int y,
                                 unsigned int flags);
    bool core3d_event_mouse_up(int window_id, INPUT_MOUSE_BUTTON button, int x, int y,
                               unsigned int flags);
    bool core3d_event_mouse_move(int window_id, int x, int y, unsigned int flags);
    bool core3d_event_mouse_wheel(int window_id, int x, int y, int delta, unsigned int flags);
    // The current window's keyboard; false without one.
    bool keyboard_clear_key_buffer_current_wind3d();
    bool keyboard_set_virtual_key_state_current_wind3d(int vk, char state);

    // ---- Live edits, script commands, dropped files and the next scene ----
    bool core3d_is_gpu_program_shader_valid(int window_id, GPU_SHADER_TYPE stage,
                                            const char* source, char* log, uint64_t log_size);
    bool core3d_update_gpu_program_shader(int program_id, const char* program_name,
                                          GPU_SHADER_TYPE stage, const char* source,
                                          uint64_t length);
    bool core3d_execute_script_command(const char* text, SCRIPT_LANGUAGE language);
    // The syntax check of the core's first window's host of that language; false when it has
    // none.
    bool core3d_check_script_command(const char* text, SCRIPT_LANGUAGE language);
    bool core3d_drop_files_add(const char* path);
    bool core3d_drop_files_notify();
    // Without a core: nothing, "" and 0. The name is a copy owned by the calling thread,
    // valid until that thread asks again.
    void load_new_scene_reset_filename();
    const char* load_new_scene_get_filename();
    uint64_t load_new_scene_get_filename_len();

    // ---- Compile messages and the log-messages file ----
    // Each answers false (or 0, or null) while the host kernel has no core.
    // Creates the log of the file once; a second call changes nothing.
    bool log_messages_init(const char* filename, bool enabled);
    bool log_messages_free();
    void log_messages_clear_all();
    // The file is emptied at each open; the host writes it in one go: close, open, write.
    bool log_messages_open_file();
    bool log_messages_close_file();
    bool log_messages_write_to_file();
    size_t log_messages_gpu_program_get_num();
    size_t log_messages_script_lua_get_num();
    size_t log_messages_script_python_get_num();
    // Texts owned by the core, valid until the messages are cleared; null past the count.
    const char* log_messages_gpu_program_get(size_t index);
    const char* log_messages_script_lua_get(size_t index);
    const char* log_messages_script_python_get(size_t index);
};

}  // namespace qoz
