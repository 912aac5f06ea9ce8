// A Python host for the plug-in slot tests: a scripting plug-in (type 9, "Python27") that
// runs nothing. It keeps the home folder it was handed and the prefix and library
// registrations it received, which the tests read through the functions at the end.
#include <string>

#include "host/plugin_api/kmod_script.h"

namespace {

// What the plug-in receives is kept outside the object, so the tests can still read it after the
// plug-in is destroyed, as long as the library stays loaded.
std::string g_home_dir;
std::string g_lib_prefix;
// Counts over all instances of the plug-in; nothing sets it back to 0.
int g_init_libs_calls = 0;

// Set-up calls report success, so a host can take the plug-in through its start, while running,
// checking or compiling a script reports failure.
class PythonFake : public qoz::KmodScript {
public:
    PythonFake()
    {
        set_type(vyk::PLUGIN_TYPE_SCRIPT_LANGUAGE);
        set_name("Python27");
        set_description("Python host of the tests");
    }
    ~PythonFake() override = default;

    bool initialize() override { return Plugin::initialize(); }
    bool terminate() override { return Plugin::terminate(); }
    bool start() override { return Plugin::start(); }
    bool stop() override { return Plugin::stop(); }
    bool init_libs() override
    {
        ++g_init_libs_calls;
        return true;
    }
    qoz::SCRIPT_LANGUAGE get_language() override { return qoz::SCRIPT_LANGUAGE_PYTHON; }
    bool set_lib_prefix(const char* prefix) override
    {
        // A null prefix is stored as an empty text, because a std::string must not be assigned a
        // null pointer.
        g_lib_prefix = prefix ? prefix : "";
        return true;
    }
    bool share_scripts_states(bool) override { return true; }
    bool execute_string(const char*, bool) override { return false; }
    bool execute_string_v2(void*, const char*, bool) override { return false; }
    bool execute_script(qoz::HostedScript*, bool) override { return false; }
    bool check_script_validity(const char*, bool) override { return false; }
    bool compile_script(qoz::HostedScript*, bool) override { return false; }
    bool cleanup_script(qoz::HostedScript*) override { return true; }
    const char* get_error_message() override { return nullptr; }
    void* create_new_script_state() override { return nullptr; }
    bool kill_script_state(void*) override { return false; }
    bool python_set_home_dir(const char* dir) override
    {
        // Null gets a text of its own, so a test can tell it from an empty folder name.
        g_home_dir = dir ? dir : "(null)";
        return true;
    }
    void dump_all_funcs(int) override {}
};

}  // namespace

// The pointer belongs to the global string: callers must not free it, and the next change of the
// folder may invalidate it.
extern "C" const char* python_fake_home_dir() { return g_home_dir.c_str(); }
extern "C" const char* python_fake_lib_prefix() { return g_lib_prefix.c_str(); }
extern "C" int python_fake_init_libs_calls() { return g_init_libs_calls; }

extern "C" vyk::Plugin* vyk_plugin_create() { return new PythonFake; }

extern "C" int vyk_plugin_destroy(vyk::Plugin* plugin)
{
    // Deleted in the library that created it, so both use the same allocator. A null pointer is
    // harmless here and also returns 1.
    delete plugin;
    return 1;
}
