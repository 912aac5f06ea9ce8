// The 3D core's script services: queued source updates, immediate commands, script files,
// compiling a scene's script nodes for a window and running a named script on request, inline
// or on a thread of its own, and the end of those threads at the stop.
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "core/base/regular_file.h"
#include "host/base/live_edit_report.h"
#include "host/base/utils.h"
#include "host/core/core_3d.h"
#include "host/core/core_3d_data.h"
#include "host/core/core_3d_script_command.h"
#include "host/core/script_run_nesting.h"
#include "host/plugin_api/kmod_script.h"
#include "host/plugin_api/script_thread_stop.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/script.h"
#include "host/scene/window_3d.h"
#include "platform/platform_tasks.h"

namespace qoz {

// What a script thread receives; the thread deletes it when it ends.
struct Core3D_ScriptThreadParams {
    Core3D* core = nullptr;
    Window3D* window = nullptr;
    SceneNodeScript* node = nullptr;
    Core3D_Thread_Data* thread_data = nullptr;
};

// One script thread, listed by the core from its start until a stop or a later start joins it.
// Phases: BUSY while the thread uses the core (setting up, winding up), IN_SCRIPT while only
// the script host runs, ABANDONED once a stop has given up waiting for it in its script: from
// then on the thread touches nothing but this record, so the core may go.
struct Core3D_Thread_Data {
    enum Phase : int { BUSY, IN_SCRIPT, ABANDONED };

    pthread_t thread{};
    std::string script_name;
    // Read by the Lua hook of the thread's state, and by the Python host through
    // ScriptThreadStop: once set, the script meets an error.
    std::atomic<bool> stop_requested{false};
    std::atomic<int> phase{BUSY};
    // The thread's last write: it may be joined then.
    std::atomic<bool> finished{false};
};

namespace {

// The whole regular file; an empty file reads as empty text. False, with the reason, when it
// is no regular file (a folder, a pipe, a device is refused before it is opened) or cannot be
// read.
bool read_whole_file(const std::string& path, std::string* text, std::string* reason)
{
    const char* refusal = nullptr;
    if (vyk::utils::read_regular_file(path.c_str(), text, &refusal))
        return true;
    *reason = refusal ? refusal : "it cannot be read";
    return false;
}

}  // namespace

bool Core3D::load_script_file(SceneNodeScript* node, const char* filename, bool absolute_path)
{
    if (!node || !filename || !*filename)
        return false;
    if (node->get_script()->get_source_code_len() > 0)
        return true;
    const std::string path =
        absolute_path ? filename : std::string(get_scenegraph_directory()) + filename;
    std::string text;
    std::string reason;
    if (!read_whole_file(path, &text, &reason)) {
        // The scene's reading and each compilation try the file again: a failure is logged
        // when it is new.
        const std::string error = "Lua/Python - loading " + path + " failed - " + reason + ".";
        if (node->get_file_error() != error) {
            Utils::tracef_error("%s", error.c_str());
            node->set_file_error(error);
        }
        node->set_active_state(false);
        return false;
    }
    // Written only when it changes: each window's render thread reads every script file of
    // the scene, possibly at the same moment.
    if (!node->get_file_error().empty())
        node->set_file_error("");
    // From here the record names its file by the path read, taken as written: a watched
    // script reads that file again, wherever the program's working folder is. Written only
    // when it changes, as the error above.
    Script* script = node->get_script();
    const char* named = script->get_filename();
    if (!script->get_absolute_path() || !named || path != named) {
        node->set_filename(path.c_str());
        script->set_absolute_path(true);
    }
    if (text.empty()) {
        // The script runs no text until its file holds one; the compilations read it again.
        if (node->first_empty_file_report())
            Utils::tracef_error("Lua/Python - loading %s failed - the file is empty.",
                                path.c_str());
        return false;
    }
    // A NUL inside the file ends the script there.
    node->set_source_code(("\r\n" + std::string(text.c_str())).c_str());
    script->set_source_place(path.c_str(), 1);
    // A watched script takes its file again only once these bytes change.
    script->note_file_bytes(text);
    return true;
}

// ---- Queued source updates ----

bool Core3D::is_script_valid(SCRIPT_LANGUAGE language, const char* text)
{
    KmodScript* module = nullptr;
    if (language == SCRIPT_LANGUAGE_LUA)
        module = get_lua_module();
    else if (language == SCRIPT_LANGUAGE_PYTHON)
        module = get_python_module();
    return module && module->check_script_validity(text, false);
}

bool Core3D::update_script(int id, const char* source, SCRIPT_LANGUAGE language,
                           SCRIPT_RUN_MODE run_mode)
{
    if (!source)
        return false;
    vyk::ThreadLockGuard guard(script_update_lock);
    int layer = 0;
    SceneData* scene_data = _get_scene_data(nullptr);
    if (SceneNodeScript* existing = scene_data ? scene_data->get_script(id) : nullptr) {
        language = existing->get_language();
        run_mode = existing->get_run_mode();
        layer = existing->get_layer_id();
    }
    std::list<SceneNodeScript*>& pending = data->pending_script_updates;
    std::list<SceneNodeScript*>::iterator queued =
        std::find_if(pending.begin(), pending.end(),
                     [id](SceneNodeScript* update) { return update->getid() == id; });
    SceneNodeScript* update = queued == pending.end() ? nullptr : *queued;
    if (!update) {
        update = new SceneNodeScript;
        update->setid(id);
        // Should it join the scene as a new node, its script host needs a name to file the
        // compiled script under.
        update->get_script()->set_name(update->get_name());
        pending.push_back(update);
        data->num_pending_script_updates = pending.size();
    }
    update->set_layer_id(layer);
    update->set_language(language);
    update->set_run_mode(run_mode);
    update->set_source_code(source);
    update->set_compiled(false);
    update->get_script()->set_compiled(false);
    update->get_script()->set_errors_state(false);
    return true;
}

void Core3D::render_scene_update_scripts(Scene3D* scene)
{
    if (!scene || data->num_pending_script_updates == 0)
        return;
    vyk::ThreadLockGuard guard(script_update_lock);
    SceneData* scene_data = scene->get_scene_data();
    // A script's source is replaced under the store's lock: the live-update server reads it
    // from its own threads.
    for (SceneNodeScript* update : data->pending_script_updates) {
        auto take_source = [update](SceneNode& existing) {
            static_cast<SceneNodeScript&>(existing).update(update);
        };
        if (scene_data->with_node(SCENE_NODE_TYPE_SCRIPT, update->getid(), take_source))
            delete update;
        else
            scene_data->add_node(update);
    }
    data->pending_script_updates.clear();
    data->num_pending_script_updates = 0;
}

bool Core3D::cleanup_script_messages_list()
{
    vyk::ThreadLockGuard guard(script_update_lock);
    for (SceneNodeScript* update : data->pending_script_updates)
        delete update;
    data->pending_script_updates.clear();
    data->num_pending_script_updates = 0;
    return true;
}

// ---- Immediate commands ----

bool Core3D::script_send_im_command(const char* text, SCRIPT_LANGUAGE language)
{
    if (!text)
        return false;
    Core3D_ScriptCommand* command = new Core3D_ScriptCommand(text, language);
    vyk::ThreadLockGuard guard(data->im_commands_lock);
    data->im_commands.push_back(command);
    data->num_im_commands = data->im_commands.size();
    return true;
}

bool Core3D::render_frame_execute_im_scripts(Window3D* window)
{
    if (!window)
        return false;
    if (data->num_im_commands == 0)
        return true;
    // Taken whole and run outside the lock: a command may queue another, which then waits for
    // the next frame.
    std::list<Core3D_ScriptCommand*> commands;
    {
        vyk::ThreadLockGuard guard(data->im_commands_lock);
        commands.swap(data->im_commands);
        data->num_im_commands = 0;
    }
    KmodScript* lua = window->get_lua_module();
    KmodScript* python = window->get_python_module();
    // The draining window's own state, so that a command sees this window's script globals.
    void* state = window->get_master_lua_state();
    for (Core3D_ScriptCommand* command : commands) {
        if (command->get_language() == SCRIPT_LANGUAGE_LUA && lua) {
            if (state)
                lua->execute_string_v2(state, command->get_text(), false);
            else
                lua->execute_string(command->get_text(), false);
        } else if (command->get_language() == SCRIPT_LANGUAGE_PYTHON && python) {
            python->execute_string(command->get_text(), false);
        }
        delete command;
    }
    return true;
}

bool Core3D::cleanup_script_im_commands()
{
    vyk::ThreadLockGuard guard(data->im_commands_lock);
    for (Core3D_ScriptCommand* command : data->im_commands)
        delete command;
    data->im_commands.clear();
    data->num_im_commands = 0;
    return true;
}

// ---- Compiling ----

namespace {

KmodScript* module_of(Window3D* window, SCRIPT_LANGUAGE language)
{
    if (language == SCRIPT_LANGUAGE_LUA)
        return window->get_lua_module();
    if (language == SCRIPT_LANGUAGE_PYTHON)
        return window->get_python_module();
    return nullptr;
}

SceneNodeScript* as_script(SceneNode* node) { return static_cast<SceneNodeScript*>(node); }

// A script compiled in one state is a global of that state only: moved to another, it
// compiles anew at its next run.
void move_script_to_state(Script* script, void* state)
{
    if (script->get_script_state() == state)
        return;
    script->set_script_state(state);
    script->set_compiled(false);
}

}  // namespace

bool Core3D::lua_scripts_init_master_state(Window3D* window)
{
    if (!window)
        return false;
    if (window->get_master_lua_state())
        return true;
    KmodScript* lua = window->get_lua_module();
    if (!lua)
        return false;
    void* state = lua->create_new_script_state();
    window->set_master_lua_state(state);
    SceneData* scene_data = window->get_scene_data();
    if (!scene_data)
        return false;
    for (SceneNode* node : scene_data->get_nodes(SCENE_NODE_TYPE_SCRIPT))
        as_script(node)->get_script()->set_script_state(state);
    return true;
}

bool Core3D::compile_script_nodes(Scene3D* scene, Window3D* window)
{
    return compile_script_nodes_for(scene, window, false);
}

bool Core3D::compile_script_nodes_v1(Scene3D* scene, Window3D* window)
{
    return compile_script_nodes_for(scene, window, true);
}

bool Core3D::compile_script_nodes_for(Scene3D* scene, Window3D* window, bool stop_rules)
{
    SceneData* scene_data = _get_scene_data(scene);
    if (!window || !scene_data)
        return false;
    const std::vector<SceneNode*> nodes = scene_data->get_nodes(SCENE_NODE_TYPE_SCRIPT);
    // A scene without scripts has nothing to fail: its frames run.
    if (nodes.empty())
        return true;
    SceneNodeWindow* first_node =
        static_cast<SceneNodeWindow*>(scene_data->get_node_by_index(SCENE_NODE_TYPE_WINDOW, 0));
    const bool first_window = first_node && first_node->get_win3d() == window;
    // Only this window's state: another window's state belongs to that window's thread.
    lua_scripts_init_master_state(window);
    for (SceneNode* node : nodes) {
        Script* script = as_script(node)->get_script();
        load_script_file(as_script(node), script->get_filename(), script->get_absolute_path());
    }

    size_t errors = 0;
    for (SceneNode* node : nodes) {
        SceneNodeScript* script_node = as_script(node);
        if (script_node->get_run_mode() == SCRIPT_RUN_MODE_ZOMBIE || node->is_compiled())
            continue;
        // Layer-0 scripts belong to the scene's first window, which compiles them on its own
        // thread with its own host and state.
        if (node->get_layer_id() != window->get_layer_id()) {
            if (node->get_layer_id() != 0 || !first_window)
                continue;
            node->set_layer_id(window->get_layer_id());
        }
        const SCRIPT_LANGUAGE language = script_node->get_language();
        if (language != SCRIPT_LANGUAGE_LUA && language != SCRIPT_LANGUAGE_PYTHON)
            continue;
        KmodScript* module = module_of(window, language);
        // A Python script waits for a window that has a Python host.
        if (language == SCRIPT_LANGUAGE_PYTHON && !module)
            continue;
        script_node->get_script()->set_script_state(window->get_master_lua_state());
        if (compile_script_node(script_node, module)) {
            SceneData* own = window->get_scene_data();
            if (own && own->get_script(node->getid()) != script_node)
                own->add_node(node);
            continue;
        }
        ++errors;
        if (!stop_rules)
            continue;
        if (quit_demo_at_first_error)
            return false;
        if (script_node->get_run_mode() == SCRIPT_RUN_MODE_INIT) {
            for (SceneNode* other : nodes)
                if (as_script(other)->get_language() == language)
                    other->set_active_state(false);
            break;
        }
    }
    if (!stop_rules)
        return errors == 0;

    const bool any_active = std::any_of(nodes.begin(), nodes.end(), [](SceneNode* node) {
        return node->get_active_state();
    });
    if (!any_active)
        window->set_bgcolor(1.0f, 0.0f, 0.0f, 1.0f);
    set_render_black_screen_state(!any_active);
    return true;
}

void Core3D::release_scene_scripts(Scene3D* scene)
{
    SceneData* store = scene ? scene->get_scene_data() : nullptr;
    if (!store)
        return;
    // Scripts a window listed were handed over when it went: a host finds nothing left of them.
    for (SceneNode* node : store->get_nodes(SCENE_NODE_TYPE_SCRIPT)) {
        Script* script = as_script(node)->get_script();
        KmodScript* module = nullptr;
        if (script->get_language() == SCRIPT_LANGUAGE_LUA)
            module = get_lua_module();
        else if (script->get_language() == SCRIPT_LANGUAGE_PYTHON)
            module = get_python_module();
        if (module)
            module->cleanup_script(script);
    }
}

bool Core3D::compile_script_node(SceneNodeScript* node, KmodScript* module)
{
    if (!node || !module)
        return false;
    Script* script = node->get_script();
    // A script whose file cannot be read has no text to run: the start fails on it, as on a
    // texture whose file cannot be read. Its loading logged why.
    if (!load_script_file(node, script->get_filename(), script->get_absolute_path()) &&
        !node->get_file_error().empty())
        return false;
    if (!module->compile_script(script, false)) {
        const char* error = module->get_error_message();
        if (!error)
            error = "";
        if (script->get_language() == SCRIPT_LANGUAGE_LUA)
            log_message_script_lua("script %s: %s", node->get_name(), error);
        else if (script->get_language() == SCRIPT_LANGUAGE_PYTHON)
            log_message_script_python("script %s: %s", node->get_name(), error);
        return false;
    }
    node->set_compiled(true);
    return true;
}

// ---- Running a script node ----

bool Core3D::run_script_node(KmodScript* module, SceneNodeScript* node)
{
    Script* script = node->get_script();
    const Script::Running running(script);
    const bool done = module->execute_script(script, false);
    const Script::LiveEdit edit = script->take_live_edit();
    if (edit == Script::LIVE_EDIT_NONE)
        return done;
    const char* file = script->get_filename();
    const char* name = node->get_name();
    const std::string what = edit == Script::LIVE_EDIT_FROM_FILE && file
                                 ? std::string(file)
                                 : std::string("script ") + (name ? name : "");
    if (done)
        LiveEditReport::applied(what);
    else
        LiveEditReport::failed(what, module->get_error_message());
    return done;
}

bool Core3D::retake_watched_file(SceneNodeScript* node, float t)
{
    Script* script = node->get_script();
    if (!script->get_update_from_file_every_frame())
        return false;
    script->update_time(t);
    std::string before;
    script->copy_source_code(&before);
    if (!script->get_frame_update_state() || !script->update_from_file(nullptr))
        return false;
    std::string after;
    script->copy_source_code(&after);
    if (after == before)
        return false;
    script->set_compiled(false);
    script->set_errors_state(false);
    return true;
}

// ---- Running a named script ----

bool Core3D::execute_script(const char* name, Window3D* window, bool on_thread,
                            bool worker_window, unsigned int, std::string* refusal)
{
    SceneData* scene_data = _get_scene_data(nullptr);
    if (!name || !scene_data)
        return false;
    SceneNodeScript* node = nullptr;
    for (SceneNode* candidate : scene_data->get_nodes(SCENE_NODE_TYPE_SCRIPT)) {
        const char* candidate_name = candidate->get_name();
        if (candidate_name && std::strncmp(candidate_name, name, 127) == 0) {
            node = as_script(candidate);
            break;
        }
    }
    if (!node)
        return false;
    Script* script = node->get_script();
    if (on_thread) {
        if (window)
            move_script_to_state(script, window->get_master_lua_state());
        return start_script_thread(node, window, worker_window);
    }

    // Counted before anything changes: a refused run leaves the script as it was.
    ScriptRunNesting nesting;
    if (!nesting.entered()) {
        const std::string reason = std::string("script '") + node->get_name() +
                                   "' is not run: a thread runs at most " +
                                   std::to_string(ScriptRunNesting::LIMIT) +
                                   " scripts inside one another";
        if (refusal)
            *refusal = reason;
        else
            Utils::tracef_error("Core3D - %s.", reason.c_str());
        return false;
    }
    if (window)
        move_script_to_state(script, window->get_master_lua_state());
    // Kept: with no current window, or no host for the language there, nothing runs and the
    // answer is still true; so is a failing run's.
    Window3D* current = get_window3d(0);
    KmodScript* module = current ? module_of(current, node->get_language()) : nullptr;
    if (module)
        run_script_inline(node, module);
    return true;
}

void Core3D::run_script_inline(SceneNodeScript* node, KmodScript* module)
{
    Script* script = node->get_script();
    const Script::Running running(script);
    if (node->get_language() != SCRIPT_LANGUAGE_LUA || !script->get_lua_create_new_state()) {
        module->execute_script(script, false);
        return;
    }
    // Nothing but this run reaches its state: closed when the run ends, as a script thread's
    // is. The script goes back to the state it had, in which its next run compiles it anew;
    // what it made in the scene stays.
    void* previous_state = script->get_script_state();
    void* own_state = module->create_new_script_state();
    // The host logged why it made none: the run would otherwise make one of its own.
    if (!own_state)
        return;
    move_script_to_state(script, own_state);
    module->execute_script(script, false);
    module->kill_script_state(own_state);
    script->set_script_state(previous_state);
    script->set_compiled(false);
}

// ---- Script threads ----

namespace {

void* worker_thread_entry(void* params)
{
    execute_script_thread(params);
    return nullptr;
}

void* plain_thread_entry(void* params)
{
    execute_script_thread_v2(params);
    return nullptr;
}

}  // namespace

void execute_script_thread(void* params)
{
    Core3D_ScriptThreadParams* record = static_cast<Core3D_ScriptThreadParams*>(params);
    record->core->run_script_thread(record, true);
}

void execute_script_thread_v2(void* params)
{
    Core3D_ScriptThreadParams* record = static_cast<Core3D_ScriptThreadParams*>(params);
    record->core->run_script_thread(record, false);
}

bool Core3D::_add_aux_thread_data(Core3D_Thread_Data* record)
{
    data->aux_threads.push_back(record);
    return true;
}

void Core3D::reap_finished_script_threads()
{
    std::list<Core3D_Thread_Data*>& threads = data->aux_threads;
    for (std::list<Core3D_Thread_Data*>::iterator it = threads.begin(); it != threads.end();) {
        Core3D_Thread_Data* record = *it;
        if (!record->finished) {
            ++it;
            continue;
        }
        pthread_join(record->thread, nullptr);
        delete record;
        it = threads.erase(it);
    }
}

bool Core3D::start_script_thread(SceneNodeScript* node, Window3D* window, bool worker_window)
{
    Core3D_Thread_Data* record = new Core3D_Thread_Data;
    record->script_name = node->get_name();
    Core3D_ScriptThreadParams* params = new Core3D_ScriptThreadParams;
    params->core = this;
    params->window = window;
    params->node = node;
    params->thread_data = record;

    // Listed under the same lock as the start, so that a stop sees every thread it must end.
    vyk::ThreadLockGuard guard(data->aux_threads_lock);
    int failure = -1;
    if (!data->script_threads_refused) {
        // Threads that ended since the last start are joined here, not kept until the stop.
        // Never while a stop runs: it still looks at their records.
        reap_finished_script_threads();
        failure = pthread_create(&record->thread, nullptr,
                                 worker_window ? worker_thread_entry : plain_thread_entry, params);
    }
    if (failure != 0) {
        Utils::tracef_error("Core3D - script %s: %s", record->script_name.c_str(),
                            failure < 0 ? "no script thread starts while the core stops."
                                        : "the script thread could not be started.");
        delete params;
        delete record;
        return false;
    }
    return _add_aux_thread_data(record);
}

void Core3D::run_script_thread(Core3D_ScriptThreadParams* params, bool worker_window)
{
    Core3D_Thread_Data* record = params->thread_data;
    SceneNodeScript* node = params->node;
    Script* script = node->get_script();
    const SCRIPT_LANGUAGE language = node->get_language();

    Window3D* host = params->window;
    if (worker_window) {
        host = create_worker_window3d(params->window, vyk::Thread());
        if (host)
            host->apply_ctx(true);
    }
    KmodScript* module = host ? module_of(host, language) : nullptr;
    void* previous_state = script->get_script_state();
    const bool previous_new_state = script->get_lua_create_new_state();
    void* own_state = nullptr;
    bool wind_up = true;
    if (module && !record->stop_requested) {
        script->set_compiled(false);
        script->set_lua_create_new_state(true);
        if (language == SCRIPT_LANGUAGE_LUA) {
            own_state = module->create_new_script_state();
            script->set_script_state(own_state);
            module->set_stop_flag(own_state, &record->stop_requested);
        }
        record->phase = Core3D_Thread_Data::IN_SCRIPT;
        {
            ScriptThreadStop stop(&record->stop_requested);
            const Script::Running running(script);
            module->execute_script(script, false);
        }
        int expected = Core3D_Thread_Data::IN_SCRIPT;
        // Fails only when a stop gave up on this thread: the core may be gone by now.
        wind_up = record->phase.compare_exchange_strong(expected, Core3D_Thread_Data::BUSY);
    }
    if (wind_up) {
        if (own_state)
            module->kill_script_state(own_state);
        // The script goes back to the state it had, which its next run compiles it in anew:
        // the thread's own state is closed.
        if (language == SCRIPT_LANGUAGE_LUA) {
            script->set_script_state(previous_state);
            script->set_compiled(false);
        }
        script->set_lua_create_new_state(previous_new_state);
        if (worker_window && host)
            kill_window3d(host);
    }
    delete params;
    record->finished = true;
    platform::wake_task_waiters();
}

bool Core3D::cleanup_aux_threads() { return join_script_threads(tell_script_threads_to_end()); }

std::vector<Core3D_Thread_Data*> Core3D::tell_script_threads_to_end()
{
    std::vector<Core3D_Thread_Data*> threads;
    {
        vyk::ThreadLockGuard guard(data->aux_threads_lock);
        data->script_threads_refused = true;
        threads.assign(data->aux_threads.begin(), data->aux_threads.end());
    }
    for (Core3D_Thread_Data* record : threads)
        record->stop_requested = true;
    return threads;
}

bool Core3D::join_script_threads(const std::vector<Core3D_Thread_Data*>& threads)
{
    // Serving the video thread's tasks: a worker window going away needs them.
    platform::serve_tasks_until(
        [&threads] {
            return std::all_of(threads.begin(), threads.end(),
                               [](Core3D_Thread_Data* record) { return record->finished.load(); });
        },
        SCRIPT_THREAD_JOIN_TIMEOUT_MS);
    // A thread still in its script is given up on; one still busy with the core has only
    // bounded work left (making or removing its worker window) and gets one more wait.
    platform::serve_tasks_until(
        [&threads] {
            return std::all_of(threads.begin(), threads.end(), [](Core3D_Thread_Data* record) {
                int expected = Core3D_Thread_Data::IN_SCRIPT;
                record->phase.compare_exchange_strong(expected, Core3D_Thread_Data::ABANDONED);
                return record->finished || record->phase == Core3D_Thread_Data::ABANDONED;
            });
        },
        SCRIPT_THREAD_JOIN_TIMEOUT_MS);

    vyk::ThreadLockGuard guard(data->aux_threads_lock);
    reap_finished_script_threads();
    for (Core3D_Thread_Data* record : data->aux_threads)
        Utils::tracef_error("Core3D - the thread of script %s did not end within %d ms: the core "
                            "keeps its windows, scene and script states.",
                            record->script_name.c_str(), SCRIPT_THREAD_JOIN_TIMEOUT_MS);
    return data->aux_threads.empty();
}

bool Core3D::end_script_threads()
{
    vyk::ThreadLockGuard guard(data->script_threads_end_lock);
    if (data->script_threads_ended.load(std::memory_order_acquire)) {
        // A thread given up on before may have ended since.
        if (!data->script_threads_end_ok)
            data->script_threads_end_ok = cleanup_aux_threads();
        return data->script_threads_end_ok;
    }
    // Both languages stop taking calls and are told to end before either is waited for.
    const std::vector<Core3D_Thread_Data*> threads = tell_script_threads_to_end();
    for (KmodScript* host : {get_lua_module(), get_python_module()}) {
        if (host)
            host->end_script_threads();
    }
    data->script_threads_end_ok = join_script_threads(threads);
    data->script_threads_ended.store(true, std::memory_order_release);
    platform::wake_task_waiters();
    return data->script_threads_end_ok;
}

bool Core3D::script_threads_ended() const
{
    return data->script_threads_ended.load(std::memory_order_acquire);
}

bool Core3D::script_threads_left_running() const
{
    return script_threads_ended() && !data->script_threads_end_ok.load();
}

void Core3D::accept_script_threads()
{
    {
        vyk::ThreadLockGuard guard(data->script_threads_end_lock);
        data->script_threads_ended.store(false, std::memory_order_release);
        data->script_threads_end_ok = true;
    }
    vyk::ThreadLockGuard guard(data->aux_threads_lock);
    data->script_threads_refused = false;
}

}  // namespace qoz
