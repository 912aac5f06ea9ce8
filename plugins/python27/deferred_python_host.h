// The Python script host as the host loads it: the interpreter (Kmod_Python27 over libpython,
// in plugin_qoz_python_27_work) starts with the first Python script that a scene compiles or
// runs, so a run without Python pays nothing for it. What the host hands the plug-in before
// then (the Python home folder, the library prefix, the requests to register the modules) is
// kept and handed on when the interpreter comes up, in the order the host gave it.
#pragma once

#include <string>
#include <vector>

#include "host/plugin_api/kmod_script.h"
#include "plugins/common/deferred_plugin.h"

namespace qoz {

class DeferredPythonHost : public plugin_common::DeferredPlugin<KmodScript> {
public:
    DeferredPythonHost();

    // Kept until the interpreter runs; registered at once afterwards.
    bool init_libs() override;
    SCRIPT_LANGUAGE get_language() override;
    bool set_lib_prefix(const char* prefix) override;
    bool share_scripts_states(bool share) override;
    // These four start the interpreter; a null argument answers false without starting it.
    bool execute_string(const char* text, bool lock) override;
    bool execute_script(HostedScript* script, bool lock) override;
    bool check_script_validity(const char* text, bool lock) override;
    bool compile_script(HostedScript* script, bool lock) override;
    bool execute_string_v2(void* state, const char* text, bool lock) override;
    // Before the interpreter runs no script holds code of it: nothing to release.
    bool cleanup_script(HostedScript* script) override;
    // Before the interpreter runs no script has started a thread.
    bool end_script_threads() override;
    const char* get_error_message() override;
    void* create_new_script_state() override;
    bool kill_script_state(void* state) override;
    bool python_set_home_dir(const char* dir) override;
    void dump_all_funcs(int style) override;

private:
    void prepare(KmodScript& python) override;
    void bring_up(KmodScript& python) override;

    // Written under the plug-in's lock (keep_or_forward), read by prepare and bring_up.
    std::string home_dir_;
    std::string lib_prefix_ = "kq_";
    std::vector<std::string> libs_wanted_;
};

}  // namespace qoz
