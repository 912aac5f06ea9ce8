/*
 * Stands in for the Python host until a script needs it. Settings and registration requests that
 * arrive earlier go through keep_or_forward, whose first function stores them in the fields and
 * whose second passes them to the live host. Compiling, running and checking obtain that host
 * through work(), while cleanup and error queries use made_work() and do without one. prepare and
 * bring_up replay what was stored.
 */
#include "plugins/python27/deferred_python_host.h"

#include "core/foundation/plugin_life_cycle.h"
#include "plugins/python27/kmod_python27.h"

namespace qoz {

DeferredPythonHost::DeferredPythonHost() : DeferredPlugin("plugin_qoz_python_27_work_x64.so")
{
    vyk::set_plugin_identity(*this, Kmod_Python27::IDENTITY, VYK_PLUGIN_BUILD_INFO);
}

void DeferredPythonHost::prepare(KmodScript& python)
{
    // The host reads the home folder only while it starts the interpreter, so it has to be set
    // before that.
    if (!home_dir_.empty())
        python.python_set_home_dir(home_dir_.c_str());
}

void DeferredPythonHost::bring_up(KmodScript& python)
{
    // Registration uses the prefix in force, so each request is replayed under its own: "a_",
    // init_libs, "b_", init_libs, "c_" registers under a_ and b_, then leaves c_ set.
    for (const std::string& prefix : libs_wanted_) {
        python.set_lib_prefix(prefix.c_str());
        python.init_libs();
    }
    libs_wanted_.clear();
    python.set_lib_prefix(lib_prefix_.c_str());
}

// ---- Kept until the interpreter runs ----

bool DeferredPythonHost::init_libs()
{
    return keep_or_forward(
        [this] {
            // A copy of the current prefix, so a later set_lib_prefix does not change this
            // request. True here means noted, not yet registered.
            libs_wanted_.push_back(lib_prefix_);
            return true;
        },
        [](KmodScript& python) { return python.init_libs(); });
}

bool DeferredPythonHost::set_lib_prefix(const char* prefix)
{
    if (!prefix)
        return false;
    return keep_or_forward(
        [this, prefix] {
            lib_prefix_ = prefix;
            return true;
        },
        [prefix](KmodScript& python) { return python.set_lib_prefix(prefix); });
}

bool DeferredPythonHost::python_set_home_dir(const char* dir)
{
    // An empty home_dir_ stands for none given, so an empty folder is refused.
    if (!dir || !*dir)
        return false;
    return keep_or_forward(
        [this, dir] {
            home_dir_ = dir;
            return true;
        },
        [dir](KmodScript& python) { return python.python_set_home_dir(dir); });
}

// ---- Running: the interpreter starts here ----

bool DeferredPythonHost::execute_string(const char* text, bool lock)
{
    KmodScript* python = text ? work() : nullptr;
    return python && python->execute_string(text, lock);
}

bool DeferredPythonHost::execute_script(HostedScript* script, bool lock)
{
    KmodScript* python = script ? work() : nullptr;
    return python && python->execute_script(script, lock);
}

bool DeferredPythonHost::check_script_validity(const char* text, bool lock)
{
    KmodScript* python = text ? work() : nullptr;
    return python && python->check_script_validity(text, lock);
}

bool DeferredPythonHost::compile_script(HostedScript* script, bool lock)
{
    KmodScript* python = script ? work() : nullptr;
    return python && python->compile_script(script, lock);
}

bool DeferredPythonHost::cleanup_script(HostedScript* script)
{
    if (!script)
        return false;
    KmodScript* python = made_work();
    return !python || python->cleanup_script(script);
}

bool DeferredPythonHost::end_script_threads()
{
    KmodScript* python = made_work();
    return !python || python->end_script_threads();
}

const char* DeferredPythonHost::get_error_message()
{
    // Null too when the running host holds no error for the calling thread.
    KmodScript* python = made_work();
    return python ? python->get_error_message() : nullptr;
}

// ---- What the Python host answers without an interpreter ----

SCRIPT_LANGUAGE DeferredPythonHost::get_language() { return SCRIPT_LANGUAGE_PYTHON; }
bool DeferredPythonHost::share_scripts_states(bool) { return true; }
bool DeferredPythonHost::execute_string_v2(void*, const char*, bool) { return false; }
void* DeferredPythonHost::create_new_script_state() { return nullptr; }
bool DeferredPythonHost::kill_script_state(void*) { return false; }
void DeferredPythonHost::dump_all_funcs(int) {}

}  // namespace qoz
