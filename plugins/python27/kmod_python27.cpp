#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "plugins/python27/kmod_python27.h"

#include <string>

#include "plugins/python27/py_lib_registry.h"

namespace qoz {

struct Kmod_Python27::Data {
    std::string lib_prefix = "kq_";
    std::string home_dir;
    PyObject* main_module = nullptr;
    PyObject* main_dict = nullptr;
    PyThreadState* main_thread_state = nullptr;
};

Kmod_Python27::Kmod_Python27() : d(new Data)
{
    set_version(0, 1, 0);
    set_type(vyk::PLUGIN_TYPE_SCRIPT_LANGUAGE);
    set_name("Python27");
    set_description("Python 3.11 (64-bit) host api plugin for QOZ engine (Zorvane)");
    set_author("Zorvane");
    set_build_info("BUILD_DATE: [" __DATE__ "] - BUILD_TIME: [" __TIME__ "]");
}

Kmod_Python27::~Kmod_Python27() = default;

bool Kmod_Python27::initialize()
{
    if (is_initialized())
        return true;
    vyk::Plugin::initialize();
    tracef("initialization ok.");
    return true;
}

bool Kmod_Python27::terminate()
{
    if (is_initialized())
        vyk::Plugin::terminate();
    return true;
}

bool Kmod_Python27::start()
{
    if (is_started())
        return true;
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    config.site_import = 0;
    config.install_signal_handlers = 0;
    PyConfig_SetBytesString(&config, &config.program_name, "Zorvane");
    PyStatus status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status))
        return false;
    d->main_module = PyImport_AddModule("__main__");
    d->main_dict = PyModule_GetDict(d->main_module);
    d->main_thread_state = PyEval_SaveThread();
    vyk::Plugin::start();
    return true;
}

bool Kmod_Python27::stop()
{
    if (!is_started())
        return true;
    PyEval_RestoreThread(d->main_thread_state);
    d->main_module = nullptr;
    d->main_dict = nullptr;
    Py_FinalizeEx();
    vyk::Plugin::stop();
    return true;
}

bool Kmod_Python27::init_libs()
{
    PyGILState_STATE state = PyGILState_Ensure();
    const bool done = py_register_all_libs(d->lib_prefix.c_str());
    PyGILState_Release(state);
    return done;
}

SCRIPT_LANGUAGE Kmod_Python27::get_language() { return SCRIPT_LANGUAGE_PYTHON; }

bool Kmod_Python27::set_lib_prefix(const char* prefix)
{
    if (!prefix)
        return false;
    d->lib_prefix = prefix;
    return true;
}

bool Kmod_Python27::share_scripts_states(bool) { return true; }

bool Kmod_Python27::execute_string(const char* text, bool)
{
    if (!text || !is_started())
        return false;
    PyGILState_STATE state = PyGILState_Ensure();
    PyObject* result = PyRun_String(text, Py_file_input, d->main_dict, d->main_dict);
    const bool done = result != nullptr;
    Py_XDECREF(result);
    PyErr_Clear();
    PyGILState_Release(state);
    return done;
}

bool Kmod_Python27::execute_string_v2(void*, const char*, bool) { return false; }
bool Kmod_Python27::execute_script(Script*, bool) { return false; }
bool Kmod_Python27::check_script_validity(const char*, bool) { return false; }
bool Kmod_Python27::compile_script(Script*, bool) { return false; }
bool Kmod_Python27::cleanup_script(Script*) { return true; }
const char* Kmod_Python27::get_error_message() { return nullptr; }
void* Kmod_Python27::create_new_script_state() { return nullptr; }
bool Kmod_Python27::kill_script_state(void*) { return false; }

bool Kmod_Python27::python_set_home_dir(const char* dir)
{
    if (!dir || !*dir)
        return false;
    d->home_dir = dir;
    return true;
}

void Kmod_Python27::dump_all_funcs(int) {}

int Kmod_Python27::_acquire_gil() { return static_cast<int>(PyGILState_Ensure()); }

void Kmod_Python27::_release_gil(int token)
{
    PyGILState_Release(static_cast<PyGILState_STATE>(token));
}

}  // namespace qoz
