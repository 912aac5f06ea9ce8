// The facade's life cycle, traces, names and settings, the core's start and stop, and the
// plug-ins and scripting modules.
#include "host/core/app_engine.h"

#include <cstdarg>
#include <cstdio>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "core/engine/kernel.h"
#include "host/base/qoz_globals.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"

namespace qoz {

namespace {

// Inside this namespace a plain Kernel is qoz::Kernel, the host's; the engine's is spelled
// vyk::Kernel. The answer may be null, so each caller below tests it before use and falls back to
// a fixed answer or does nothing.
Core3D* core() { return Kernel::get()->get_core3d(); }

// Formats on the caller's stack, so that any thread may trace at any time; longer texts are
// cut at the buffer's end.
void format_and_send(void (vyk::LogMgr::*send)(const char*), const char* format, va_list args)
{
    // vsnprintf has no defined behaviour for a null format, so a null one sends nothing.
    if (!format)
        return;
    // The extra byte is for the terminating zero: vsnprintf writes at most sizeof text - 1
    // characters, so a text of TRACE_LENGTH + 10 characters keeps its first TRACE_LENGTH and loses
    // the last 10.
    char text[AppEngine::TRACE_LENGTH + 1] = {};
    vsnprintf(text, sizeof text, format, args);
    (vyk::LogMgr::get()->*send)(text);
}

// Turns the caller's plain int into a log level.
vyk::LOG_LEVEL threshold_of(int level)
{
    // Tested before the cast, so that no value outside the enum's span gets through. A number
    // below ERROR or above DEBUG becomes INFORMATION, not the nearer end of the range.
    if (level < vyk::LOG_LEVEL_ERROR || level > vyk::LOG_LEVEL_DEBUG)
        return vyk::LOG_LEVEL_INFORMATION;
    return static_cast<vyk::LOG_LEVEL>(level);
}

}  // namespace

// ---- Life cycle, versions and identity ----

bool AppEngine::init()
{
    vyk::LogMgr* log = vyk::LogMgr::get();
    log->trace_debug("vyk::Kernel is starting up...");
    vyk::Kernel* engine = vyk::Kernel::get();
    // The engine's kernel has to be up before the host's kernel is initialized on top of it. When
    // it does not start, init ends here and the host's init is never reached.
    if (!engine->start()) {
        log->trace_warning("vyk::Kernel starting up failed!");
        return false;
    }
    log->trace_debug("vyk::Kernel started up ok.");
    // The codename may be null, and a null must not reach the %s below.
    if (const char* codename = engine->get_codename())
        log->tracef_debug("qoz3d codename: %s.", codename);
    log->trace_debug("qoz::Kernel is initializing...");
    Kernel::get()->init();
    log->trace_debug("qoz::Kernel initialized ok.");
    log->trace_debug("vyk::Kernel init done.");
    return true;
}

// Takes things down in the reverse order of init: the host's kernel first, the engine's kernel
// last. False means that the engine's kernel was not stopped.
bool AppEngine::cleanup()
{
    // Not undone when the kernel's cleanup fails below: from here on scripting_trace and
    // scripting_tracef drop their texts until init_scripting_traces is called again.
    free_scripting_traces();
    vyk::LogMgr* log = vyk::LogMgr::get();
    log->trace_debug("qoz::Kernel cleaning up...");
    if (!Kernel::get()->cleanup()) {
        // The engine kernel's stop would unload the Lua host under a script thread that is
        // still running: everything stays, and the program ends with a failure status.
        log->trace_error("qoz::Kernel cleaning up failed: a script thread did not end.");
        return false;
    }
    log->trace_debug("qoz::Kernel cleaned up ok.");
    log->trace_debug("vyk::Kernel shutting down...");
    vyk::Kernel::get()->stop();
    log->trace_debug("vyk::Kernel shutdown ok.");
    return true;
}

void AppEngine::setVersion(int major, int minor, int patch, int build)
{
    Kernel::get()->set_app_version(major, minor, patch, build);
}

// The four getters pick one part each by index: 0 major, 1 minor, 2 patch, 3 build. They read the
// qoz version in G, while setVersion hands an app version to the kernel.
int AppEngine::getVersionMajor() { return G.get_qoz_version(0); }
int AppEngine::getVersionMinor() { return G.get_qoz_version(1); }
int AppEngine::getVersionPatch() { return G.get_qoz_version(2); }
int AppEngine::getVersionBuild() { return G.get_qoz_version(3); }
void AppEngine::set_hw_platform(const char* name) { Kernel::get()->set_hw_platform(name); }
const char* AppEngine::get_hw_platform() { return Kernel::get()->get_hw_platform(); }

const char* AppEngine::get_copyright_info()
{
    // Adjacent literals join into one constant string. It lives as long as the program, so the
    // caller neither frees nor changes it.
    return "Zorvane: real-time 3D programming and demo coding.\n"
           "Copyright (c) the Zorvane developers. All rights reserved.\n"
           "Built on OpenGL, Lua, SDL2 and tinyxml2.\n";
}

// ---- Traces ----

#define QOZ_APP_ENGINE_FORMATTED_TRACE(name, send)                                            \
    void AppEngine::name(const char* format, ...)                                            \
    {                                                                                        \
        va_list args;                                                                        \
        va_start(args, format);                                                              \
        format_and_send(&vyk::LogMgr::send, format, args);                                   \
        va_end(args);                                                                        \
    }

// Each use defines one printf-style method; the second name is the LogMgr method that gets the
// finished text. For example, tracef_error("%d", 5) sends "5" through trace_error.
QOZ_APP_ENGINE_FORMATTED_TRACE(tracef, trace)
QOZ_APP_ENGINE_FORMATTED_TRACE(tracef_debug, trace_debug)
QOZ_APP_ENGINE_FORMATTED_TRACE(tracef_warning, trace_warning)
QOZ_APP_ENGINE_FORMATTED_TRACE(tracef_error, trace_error)
QOZ_APP_ENGINE_FORMATTED_TRACE(simple_tracef, simple_trace)

#undef QOZ_APP_ENGINE_FORMATTED_TRACE

void AppEngine::trace(const char* text) { vyk::LogMgr::get()->trace(text); }

// Writes the text twice, to the scripting log and through the log manager. Without a scripting log
// it goes to neither, so scripting traces stay silent until init_scripting_traces has succeeded.
void AppEngine::scripting_trace(const char* text)
{
    vyk::Log* log = G.scripting_log.load();
    if (!log || !text)
        return;
    log->trace(vyk::LOG_LEVEL_INFORMATION, text);
    vyk::LogMgr::get()->trace(text);
}

void AppEngine::scripting_tracef(const char* format, ...)
{
    // Checked first: without a scripting log nothing is formatted.
    if (!G.scripting_log.load() || !format)
        return;
    char text[TRACE_LENGTH + 1] = {};
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Reads the log pointer again, so a text whose log was taken away during the formatting is
    // dropped there.
    scripting_trace(text);
}

bool AppEngine::init_scripting_traces(const char* log_filename, bool enabled)
{
    // A second call keeps the log that is already open and answers true, ignoring its own file
    // name and state, even a null name. To switch files, call free_scripting_traces first.
    if (G.scripting_log.load())
        return true;
    if (!log_filename)
        return false;
    vyk::Log* log = vyk::LogMgr::get()->create_log(log_filename, enabled);
    if (!log)
        return false;
    log->set_trace_level_threshold(vyk::LOG_LEVEL_INFORMATION);
    log->set_trace_header_mode(1);
    // Stored last: other threads find the log through this pointer, and must not see it before its
    // threshold and header mode are set.
    G.scripting_log.store(log);
    return true;
}

bool AppEngine::free_scripting_traces()
{
    // The exchange takes the pointer and leaves null in one step, so when two calls meet only one
    // of them gets the log and kills it. With no log there is nothing to do, and the answer is
    // still true.
    if (vyk::Log* log = G.scripting_log.exchange(nullptr))
        vyk::LogMgr::get()->kill_log(log);
    return true;
}

bool AppEngine::add_scripting_trace(const char* text, bool new_line)
{
    // Goes straight to G, without the test for an open scripting log that scripting_trace makes.
    return G.add_scripting_trace(text, new_line);
}

bool AppEngine::clear_scripting_traces() { return G.clear_scripting_traces(); }
const char* AppEngine::get_scripting_traces() { return G.get_scripting_traces(); }

bool AppEngine::init_traces(const char* log_filename, int level, bool enabled)
{
    vyk::LogMgr* manager = vyk::LogMgr::get();
    // Only this result is returned. The steps after it run even when the start fails.
    const bool started = manager->start(log_filename, enabled);
    // Passes null for both the callback and its data, so a caller that wants a callback installs
    // it after init_traces, not before.
    trace_install_callback(nullptr, nullptr);
    // There may be no default log, in which case the level is not kept anywhere. An out-of-range
    // level is set as INFORMATION.
    if (vyk::Log* log = manager->get_default_log())
        log->set_trace_level_threshold(threshold_of(level));
    return started;
}

bool AppEngine::cleanup_traces()
{
    // The same call as in clear_traces; this one only adds a fixed true.
    Utils::clear_traces();
    return true;
}

void AppEngine::clear_traces() { Utils::clear_traces(); }
const char* AppEngine::get_traces() { return Utils::get_traces(); }

void AppEngine::trace_install_callback(TraceCallback callback, void* user_data)
{
    Utils::trace_install_callback(callback, user_data);
}

void AppEngine::trace_uninstall_callback() { Utils::trace_uninstall_callback(); }

bool AppEngine::traces_set_header_type(int type)
{
    // Here and in the two functions below, the answer says whether a default log was there to take
    // the setting, not whether the setting changed anything.
    vyk::Log* log = vyk::LogMgr::get()->get_default_log();
    if (log)
        log->set_trace_header_mode(type);
    return log != nullptr;
}

bool AppEngine::write_traces_to_file(bool state)
{
    vyk::Log* log = vyk::LogMgr::get()->get_default_log();
    if (log)
        log->write_to_file(state);
    return log != nullptr;
}

bool AppEngine::send_traces_to_terminal(bool state)
{
    vyk::Log* log = vyk::LogMgr::get()->get_default_log();
    if (log)
        log->send_to_terminal(state);
    return log != nullptr;
}

// ---- Names, directories and settings ----

void AppEngine::set_command_line(const char* text) { Kernel::get()->set_command_line(text); }
bool AppEngine::set_app_directory(const char* dir) { return Kernel::get()->set_app_directory(dir); }
const char* AppEngine::get_app_directory() { return Kernel::get()->get_app_directory(); }

bool AppEngine::set_scripting_libs_directory(const char* dir)
{
    return Kernel::get()->set_scripting_libs_directory(dir);
}

const char* AppEngine::get_scripting_libs_directory()
{
    return Kernel::get()->get_scripting_libs_directory();
}

void AppEngine::set_xml_root_node_name(const char* name)
{
    Kernel::get()->set_xml_root_node_name(name);
}

const char* AppEngine::get_xml_root_node_name() { return Kernel::get()->get_xml_root_node_name(); }
void AppEngine::set_app_name(const char* name) { Kernel::get()->set_app_name(name); }
const char* AppEngine::get_app_name() { return Kernel::get()->get_app_name(); }
void AppEngine::set_platform_name(const char* name) { Kernel::get()->set_platform_name(name); }
const char* AppEngine::get_platform_name() { return Kernel::get()->get_platform_name(); }

bool AppEngine::set_scripting_module_lib_prefix(const char* prefix)
{
    Kernel::get()->set_kmod_scripting_module_lib_prefix(prefix);
    return true;
}

void AppEngine::set_lua_scripts_share_state(bool state)
{
    Kernel::get()->set_lua_scripts_share_state(state);
}

bool AppEngine::set_forced_buffer_object_usage(unsigned int vbo_usage, unsigned int ibo_usage)
{
    // Each usage number is converted on its own by the host's kernel, and only the converted value
    // is cast to the engine's enum. Casting the caller's number directly would skip that mapping.
    return Kernel::get()->force_buffer_object_usage(
        static_cast<vyk::BUFFER_OBJECT_USAGE>(Kernel::convert_buffer_object_usage(vbo_usage)),
        static_cast<vyk::BUFFER_OBJECT_USAGE>(Kernel::convert_buffer_object_usage(ibo_usage)));
}

void AppEngine::set_state_quit_demo_at_first_error(bool state)
{
    // Without a core the state is dropped, not remembered for later, and the getter below then
    // answers false.
    if (Core3D* core3d = core())
        core3d->set_state_quit_demo_at_first_error(state);
}

bool AppEngine::get_state_quit_demo_at_first_error()
{
    Core3D* core3d = core();
    return core3d && core3d->get_state_quit_demo_at_first_error();
}

bool AppEngine::core3d_abort_compile_at_first_error(bool state)
{
    Core3D* core3d = core();
    if (!core3d)
        return false;
    core3d->abort_scene_compile_at_first_error(state);
    return true;
}

bool AppEngine::core3d_set_render_black_screen_state(bool state)
{
    Core3D* core3d = core();
    if (!core3d)
        return false;
    core3d->set_render_black_screen_state(state);
    return true;
}

bool AppEngine::set_check_opengl_errors_state(int window_id, bool state)
{
    Core3D* core3d = core();
    if (!core3d)
        return false;
    // The window id is passed on unchecked: true means that the core exists, not that the window
    // was found.
    core3d->set_check_opengl_errors_state(window_id, state);
    return true;
}

bool AppEngine::set_demo_dir(const char* dir)
{
    Core3D* core3d = core();
    // The && stops at a null core, so the call is made only on an existing one; otherwise the
    // answer is the core's own.
    return core3d && core3d->_set_scenegraph_directory(dir);
}

// ---- Core start and stop ----

bool AppEngine::core3d_start() { return Kernel::get()->start_core3d(); }
bool AppEngine::core3d_stop() { return Kernel::get()->stop_core3d(); }

bool AppEngine::core3d_end_script_threads()
{
    Core3D* core3d = core();
    // No core means no script threads to wait for, so this and the next function answer true
    // without one. core3d_script_threads_left_running answers false for the same reason.
    return !core3d || core3d->end_script_threads();
}

bool AppEngine::core3d_script_threads_ended()
{
    Core3D* core3d = core();
    return !core3d || core3d->script_threads_ended();
}

bool AppEngine::core3d_script_threads_left_running()
{
    Core3D* core3d = core();
    return core3d && core3d->script_threads_left_running();
}

bool AppEngine::load_core_image_plugins()
{
    return vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
}

// ---- Plug-ins and scripting modules ----

void AppEngine::set_load_plugin_use_seach_path_state(bool state)
{
    Kernel::get()->set_load_plugin_use_seach_path_state(state);
}

bool AppEngine::get_load_plugin_use_seach_path_state()
{
    return Kernel::get()->get_load_plugin_use_seach_path_state();
}

// Loading and unloading go through the host's kernel, which gives and takes the plug-in ids.
int AppEngine::load_plugin(const char* filename) { return Kernel::get()->load_plugin(filename); }
int AppEngine::unload_plugin(int id) { return Kernel::get()->unload_plugin(id); }
bool AppEngine::unload_all_plugins() { return Kernel::get()->unload_all_plugins(); }

bool AppEngine::add_dir_to_plugin_search_path(const char* dir)
{
    return vyk::Kernel::get()->plugin_search_path_add_dir(dir);
}

// Unlike loading, these four act on the engine's kernel directly, as the search path does.
bool AppEngine::start_all_plugins() { return vyk::Kernel::get()->start_all_plugins(); }
bool AppEngine::stop_all_plugins() { return vyk::Kernel::get()->stop_all_plugins(); }
bool AppEngine::initialize_all_plugins() { return vyk::Kernel::get()->initialize_all_plugins(); }
bool AppEngine::terminate_all_plugins() { return vyk::Kernel::get()->terminate_all_plugins(); }

int AppEngine::load_lua_core_plugin()
{
    Core3D* core3d = core();
    // The scripting plug-ins are loaded by the core, not by load_plugin. The functions that return
    // an int answer 0 without a core, those that return a bool answer false.
    return core3d ? core3d->load_lua_core_plugin() : 0;
}

bool AppEngine::unload_lua_core_plugin()
{
    Core3D* core3d = core();
    return core3d && core3d->unload_lua_core_plugin();
}

int AppEngine::load_python_27_plugin(const char* filename)
{
    Core3D* core3d = core();
    return core3d ? core3d->load_python_27_plugin(filename) : 0;
}

int AppEngine::unload_python_27_plugin()
{
    Core3D* core3d = core();
    return core3d ? core3d->unload_python_27_plugin() : 0;
}

bool AppEngine::core3d_set_python_27_plugin_filename(const char* filename)
{
    Core3D* core3d = core();
    return core3d && core3d->set_python_27_plugin_filename(filename);
}

bool AppEngine::python_set_home_dir(const char* dir)
{
    Core3D* core3d = core();
    return core3d && core3d->python_set_home_dir(dir);
}

bool AppEngine::core3d_python_27_init(const char* plugin_filename)
{
    Core3D* core3d = core();
    return core3d && core3d->python_27_init(plugin_filename);
}

bool AppEngine::core3d_python_27_cleanup()
{
    Core3D* core3d = core();
    return core3d && core3d->python_27_cleanup();
}

}  // namespace qoz
