#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "plugins/python27/kmod_python27.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "core/base/utils.h"
#include "core/foundation/plugin_life_cycle.h"
#include "host/plugin_api/hosted_script.h"
#include "plugins/python27/py_entry_guard.h"
#include "plugins/python27/py_lib_registry.h"
#include "plugins/python27/py_script_threads.h"
#include "plugins/python27/py_thread_grace.h"
#include "platform/platform_tasks.h"

namespace qoz {

namespace {

// Plug-ins are opened with local symbols, while the interpreter's extension modules (_json,
// math, ...) take Python's symbols from the global scope: the library is made global first.
// It also stays loaded when this plug-in goes: the extension modules stay loaded, bound to it.
const char* const PYTHON_LIBRARY = "libpython3.11.so.1.0";
const char* const PROGRAM_NAME = "Zorvane";
const char* const CHECK_FILE_NAME = "qoz_python_test";
// How long stop waits for the calls inside to leave before it gives up on finalizing.
constexpr std::chrono::milliseconds STOP_WAIT{1000};
// How long the end of a run waits for the threads the scripts started before it lets them go,
// and how long a new interpreter waits for those an earlier one let go.
constexpr std::chrono::milliseconds THREAD_GRACE{2000};
constexpr std::chrono::milliseconds THREAD_POLL{5};

using Clock = std::chrono::steady_clock;

// A script's compiled code: the code object and the interpreter run it belongs to. Code of an
// interpreter since finalized is dropped unreleased: releasing it would touch freed memory.
struct CompiledCode {
    PyObject* code;
    uint64_t generation;
};

// The text form of an object, empty when it has none.
std::string text_of(PyObject* object)
{
    std::string text;
    if (!object)
        return text;
    if (PyObject* str = PyObject_Str(object)) {
        if (const char* utf8 = PyUnicode_AsUTF8(str))
            text = utf8;
        Py_DECREF(str);
    }
    PyErr_Clear();
    return text;
}

// The pending exception, fetched and normalized; released with the holder.
struct PendingException {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;

    PendingException()
    {
        PyErr_Fetch(&type, &value, &traceback);
        PyErr_NormalizeException(&type, &value, &traceback);
    }
    ~PendingException()
    {
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
        PyErr_Clear();
    }
    PendingException(const PendingException&) = delete;
    PendingException& operator=(const PendingException&) = delete;

    // The line of the traceback, -1 without one.
    int line() const
    {
        if (!traceback)
            return -1;
        PyObject* number = PyObject_GetAttrString(traceback, "tb_lineno");
        const long line = number ? PyLong_AsLong(number) : -1;
        Py_XDECREF(number);
        PyErr_Clear();
        return static_cast<int>(line);
    }
};

// An attribute of the object, a new reference; null, with no exception left, when it has none.
PyObject* attribute_of(PyObject* object, const char* name)
{
    PyObject* value = object ? PyObject_GetAttrString(object, name) : nullptr;
    if (!value)
        PyErr_Clear();
    return value;
}

// The attribute as a whole number, -1 when it is none.
long number_attribute(PyObject* object, const char* name)
{
    PyObject* value = attribute_of(object, name);
    const long number = value && PyLong_Check(value) ? PyLong_AsLong(value) : -1;
    Py_XDECREF(value);
    PyErr_Clear();
    return number;
}

// Where a failed run of a script stopped: the traceback's deepest line in the script's own file,
// which is the file of the traceback's outermost entry (the code the script compiled to), so that
// an error raised inside a library names the script's line that called it. A syntax error has
// no traceback: it carries its place itself.
void place_of(const PendingException& error, std::string* file, int* line)
{
    if (error.value && PyErr_GivenExceptionMatches(error.type, PyExc_SyntaxError)) {
        PyObject* filename = attribute_of(error.value, "filename");
        if (filename && filename != Py_None)
            *file = text_of(filename);
        Py_XDECREF(filename);
        *line = static_cast<int>(number_attribute(error.value, "lineno"));
        return;
    }
    PyObject* entry = error.traceback;
    Py_XINCREF(entry);
    while (entry && entry != Py_None) {
        PyObject* frame = attribute_of(entry, "tb_frame");
        PyObject* code = attribute_of(frame, "f_code");
        PyObject* filename = attribute_of(code, "co_filename");
        const std::string entry_file = text_of(filename);
        if (file->empty() || entry_file == *file) {
            *file = entry_file;
            *line = static_cast<int>(number_attribute(entry, "tb_lineno"));
        }
        Py_XDECREF(filename);
        Py_XDECREF(code);
        Py_XDECREF(frame);
        PyObject* next = attribute_of(entry, "tb_next");
        Py_DECREF(entry);
        entry = next;
    }
    Py_XDECREF(entry);
}

// The pending exception as Lua words its errors: "file:line: Type: text", the place left out
// where there is none (the message of a syntax error is its own text, without the place it
// repeats).
std::string placed_error_text(int* line)
{
    PendingException error;
    std::string file;
    *line = -1;
    place_of(error, &file, line);
    std::string text;
    if (!file.empty())
        text = file + ":" + (*line >= 0 ? std::to_string(*line) + ":" : std::string()) + " ";
    text += error.type ? PyExceptionClass_Name(error.type) : "error";
    std::string detail;
    if (error.value && PyErr_GivenExceptionMatches(error.type, PyExc_SyntaxError)) {
        PyObject* message = attribute_of(error.value, "msg");
        detail = text_of(message);
        Py_XDECREF(message);
    } else {
        detail = text_of(error.value);
    }
    if (!detail.empty())
        text += ": " + detail;
    return text;
}

// Re-reads a live script's file. A text that changed is a new edit: its first failure is logged
// again, while a text left broken stays quiet however often it runs.
void reload_live_source(HostedScript* script)
{
    std::string before;
    script->copy_source_code(&before);
    if (!script->update_from_file(nullptr))
        return;
    std::string after;
    script->copy_source_code(&after);
    if (after != before)
        script->set_error_count(0);
}

// Raises at every line once the script thread's stop flag is set, so that an `except` around
// the loop cannot keep the thread alive: the handler's own lines raise again.
int stop_trace(PyObject* flag, PyFrameObject*, int what, PyObject*)
{
    if (what != PyTrace_LINE)
        return 0;
    const auto* stop = static_cast<const std::atomic<bool>*>(PyCapsule_GetPointer(flag, nullptr));
    if (!stop || !stop->load())
        return 0;
    PyErr_SetString(PyExc_SystemExit, "script stopped: its thread has to end");
    return -1;
}

// Installs stop_trace for one run when the calling thread is a script thread, and gives the
// thread's earlier trace back after it: a script run from inside another's keeps the outer
// run's trace.
class StopTrace {
public:
    StopTrace()
    {
        const std::atomic<bool>* stop = KmodScript::thread_stop_request();
        if (!stop)
            return;
        flag_ = PyCapsule_New(const_cast<std::atomic<bool>*>(stop), nullptr, nullptr);
        PyErr_Clear();
        if (!flag_)
            return;
        PyThreadState* thread = PyThreadState_Get();
        previous_ = thread->c_tracefunc;
        previous_object_ = thread->c_traceobj;
        Py_XINCREF(previous_object_);
        PyEval_SetTrace(stop_trace, flag_);
    }
    ~StopTrace()
    {
        if (!flag_)
            return;
        PyEval_SetTrace(previous_, previous_object_);
        Py_XDECREF(previous_object_);
        Py_DECREF(flag_);
    }
    StopTrace(const StopTrace&) = delete;
    StopTrace& operator=(const StopTrace&) = delete;

private:
    PyObject* flag_ = nullptr;
    Py_tracefunc previous_ = nullptr;
    PyObject* previous_object_ = nullptr;
};

}  // namespace

struct Kmod_Python27::Data {
    std::string lib_prefix = "kq_";
    std::string home_dir;
    PyObject* main_module = nullptr;
    PyObject* main_dict = nullptr;
    // The thread state of the starting thread, given back for the finalization.
    PyThreadState* main_thread_state = nullptr;
    // Python cannot start again in a process where its initialization failed.
    bool start_failed = false;
    // Never closed: the library stays for the process (PYTHON_LIBRARY).
    void* python_made_global = nullptr;
    PyEntryGuard entry;
    // Counts the interpreter's starts and stops: code is of the running interpreter when its
    // generation is this one.
    std::atomic<uint64_t> generation{0};
    std::mutex errors_lock;
    std::unordered_map<std::thread::id, std::string> errors;
    // Why no call enters the interpreter while it is not running: the error a refused compile
    // or run leaves for its caller's message list. Guarded by errors_lock.
    std::string not_running = "the Python interpreter has not started";
    // When the grace of the scripts' threads ends, once the run's end has begun: the
    // finalization waits for them no longer. On the thread that ends the run.
    Clock::time_point threads_deadline{};
};

// One operation's stay in the interpreter: through the guard, holding the interpreter lock.
class Kmod_Python27::Call {
public:
    explicit Call(Kmod_Python27& host) : entry_(host.d->entry)
    {
        inside_ = entry_.enter();
        if (inside_)
            gil_ = PyGILState_Ensure();
    }
    ~Call()
    {
        if (!inside_)
            return;
        PyGILState_Release(gil_);
        entry_.leave();
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    explicit operator bool() const { return inside_; }

private:
    // The scripts' own threads never come in here: what does is the host's.
    PyScriptThreads::HostCall host_call_;
    PyEntryGuard& entry_;
    bool inside_ = false;
    PyGILState_STATE gil_{};
};

Kmod_Python27::Kmod_Python27() : d(new Data)
{
    vyk::set_plugin_identity(*this, IDENTITY, VYK_PLUGIN_BUILD_INFO);
}

Kmod_Python27::~Kmod_Python27() = default;

bool Kmod_Python27::initialize() { return vyk::initialize_plugin(*this); }
bool Kmod_Python27::terminate() { return vyk::terminate_plugin(*this); }

// ---- Life cycle ----

bool Kmod_Python27::start()
{
    // Running already: open to calls again, should a stop have closed it and given up.
    if (is_started()) {
        d->entry.open();
        return true;
    }
    if (d->start_failed)
        return false;
    if (const size_t left = threads_of_the_last_run()) {
        _keep_refusal_reason("The Python interpreter does not start again while " +
                                 std::to_string(left) +
                                 " thread(s) of its last run still run: no Python script runs.",
                             true);
        return false;
    }
    if (!d->python_made_global)
        d->python_made_global =
            dlopen(PYTHON_LIBRARY, RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD | RTLD_NODELETE);
    if (!_initialize_interpreter()) {
        d->start_failed = true;
        return false;
    }
    tracef("Python version: %s", Py_GetVersion());
    tracef("Python compiler: %s", Py_GetCompiler());
    tracef("Python build info: %s", Py_GetBuildInfo());
    if (d->home_dir.empty()) {
        if (const wchar_t* home = Py_GetPythonHome()) {
            PyObject* text = PyUnicode_FromWideChar(home, -1);
            tracef("Python home: %s", text_of(text).c_str());
            Py_XDECREF(text);
        }
    }
    d->main_module = PyImport_AddModule("__main__");
    d->main_dict = d->main_module ? PyModule_GetDict(d->main_module) : nullptr;
    _import_site();
    d->main_thread_state = PyEval_SaveThread();
    ++d->generation;
    PyScriptThreads::take_calls();
    d->entry.open();
    tracef("initialization ok.");
    vyk::Plugin::start();
    return true;
}

bool Kmod_Python27::_initialize_interpreter()
{
    // The program's locale stays as it is; texts in and out are UTF-8.
    PyPreConfig preconfig;
    PyPreConfig_InitPythonConfig(&preconfig);
    preconfig.configure_locale = 0;
    preconfig.utf8_mode = 1;
    PyStatus status = Py_PreInitialize(&preconfig);
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    // SIGINT and SIGTERM stay the program's.
    config.install_signal_handlers = 0;
    config.site_import = 0;
    if (!PyStatus_Exception(status))
        status = PyConfig_SetBytesString(&config, &config.program_name, PROGRAM_NAME);
    if (!PyStatus_Exception(status) && !d->home_dir.empty()) {
        tracef("Python home directory: %s", d->home_dir.c_str());
        status = PyConfig_SetBytesString(&config, &config.home, d->home_dir.c_str());
    }
    // A failure comes back as a status, never as the process's exit.
    if (!PyStatus_Exception(status))
        status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status)) {
        const std::string where = status.func ? std::string(status.func) + ": " : std::string();
        _keep_refusal_reason("The Python interpreter did not start (" + where +
                                 (status.err_msg ? status.err_msg : "no reason given") +
                                 "): no Python script runs.",
                             true);
        return false;
    }
    return true;
}

void Kmod_Python27::_import_site()
{
    // Imported after the start, not during it: a home without the standard library's site
    // module still gives a running interpreter.
    PyObject* site = PyImport_ImportModule("site");
    PyObject* done = site ? PyObject_CallMethod(site, "main", nullptr) : nullptr;
    if (done)
        tracef("Python installation detected. Happy coding!");
    else
        tracef_warning("No Python installation found. Some scripts may not run.");
    Py_XDECREF(done);
    Py_XDECREF(site);
    PyErr_Clear();
}

bool Kmod_Python27::stop()
{
    if (!is_started())
        return true;
    if (!d->entry.close_and_wait(STOP_WAIT)) {
        _keep_refusal_reason("stop: a call is still inside the interpreter after " +
                                 std::to_string(STOP_WAIT.count()) +
                                 " ms; the interpreter stays up and takes no new call.",
                             true);
        return false;
    }
    PyEval_RestoreThread(d->main_thread_state);
    d->main_module = nullptr;
    d->main_dict = nullptr;
    ++d->generation;
    _finalize();
    d->main_thread_state = nullptr;
    _keep_refusal_reason("the Python interpreter has stopped", false);
    vyk::Plugin::stop();
    return true;
}

bool Kmod_Python27::end_script_threads()
{
    const Clock::time_point deadline = Clock::now() + THREAD_GRACE;
    bool running = true;
    // The main thread serves what the render threads post to it meanwhile.
    platform::serve_tasks_until(
        [this, &running] {
            Call call(*this);
            // An interpreter that does not run has no script running, nor a thread of one.
            running = call && _ask_script_threads_to_end() > 0;
            return !running;
        },
        static_cast<int>(THREAD_GRACE.count()));
    // Those still running are let go at the finalization, at the same deadline.
    if (running)
        d->threads_deadline = deadline;
    return true;
}

size_t Kmod_Python27::_ask_script_threads_to_end()
{
    PyScriptThreads::refuse_calls();
    return PyScriptThreads::ask_to_end();
}

size_t Kmod_Python27::threads_of_the_last_run()
{
    // They end as soon as they come back to the interpreter, which has gone: each is waited
    // for within the grace.
    const Clock::time_point deadline = Clock::now() + THREAD_GRACE;
    size_t left = PyThreadGrace::threads_still_running();
    while (left > 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(THREAD_POLL);
        left = PyThreadGrace::threads_still_running();
    }
    return left;
}

void Kmod_Python27::_finalize()
{
    // Threads that TERMINATE scripts started after the run's end are told to end as well; the
    // wait for them all ends where the end's own wait did.
    _ask_script_threads_to_end();
    const Clock::time_point deadline = d->threads_deadline == Clock::time_point{}
                                           ? Clock::now() + THREAD_GRACE
                                           : d->threads_deadline;
    d->threads_deadline = Clock::time_point{};
    const auto grace = std::max(std::chrono::milliseconds(0),
                                std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - Clock::now()));
    PyThreadGrace threads;
    const bool bounded = threads.bound_the_wait(grace, [this](const char* name) {
        tracef_warning("Python thread [%s] did not end within %d ms of the stop: the "
                       "interpreter stops without waiting for it.",
                       name, static_cast<int>(THREAD_GRACE.count()));
    });
    if (!bounded)
        tracef_warning("stop: the wait for the scripts' threads cannot be bounded; a thread "
                       "that never ends holds the stop.");
    Py_FinalizeEx();
    threads.after_finalization();
}

bool Kmod_Python27::init_libs()
{
    Call call(*this);
    if (!call)
        return false;
    return py_register_all_libs(d->lib_prefix.c_str());
}

SCRIPT_LANGUAGE Kmod_Python27::get_language() { return SCRIPT_LANGUAGE_PYTHON; }

bool Kmod_Python27::set_lib_prefix(const char* prefix)
{
    if (!prefix)
        return false;
    Call call(*this);
    d->lib_prefix = prefix;
    return true;
}

bool Kmod_Python27::share_scripts_states(bool) { return true; }

// ---- Running ----

bool Kmod_Python27::execute_string(const char* text, bool)
{
    if (!text)
        return false;
    Call call(*this);
    if (!call)
        return false;
    PyObject* result = PyRun_String(text, Py_file_input, d->main_dict, d->main_dict);
    if (result) {
        Py_DECREF(result);
        return true;
    }
    _py_error_handler(nullptr);
    tracef_error("Command [%s] has a runtime error: %s.", text, _get_error_msg());
    return false;
}

bool Kmod_Python27::execute_string_v2(void*, const char*, bool) { return false; }

bool Kmod_Python27::execute_script(HostedScript* script, bool)
{
    if (!script)
        return false;
    Call call(*this);
    if (!call)
        return _refused();
    _drop_stale_code(script);
    // Released code (cleanup_script keeps the compiled flag) is compiled again too.
    if ((!script->is_compiled() || !script->get_bytecode()) && !_compile(script))
        return false;
    StopTrace stop_trace;
    if (script->get_update_from_file_every_frame())
        return _run_live(script);
    // Held for the run: the interpreter lock passes to other threads during it, and one of
    // them may compile the script again and release this code.
    PyObject* code = static_cast<CompiledCode*>(script->get_bytecode())->code;
    Py_INCREF(code);
    PyObject* result = PyEval_EvalCode(code, d->main_dict, d->main_dict);
    Py_DECREF(code);
    if (result) {
        Py_DECREF(result);
        return true;
    }
    script->set_error_count(script->get_error_count() + 1);
    _py_error_handler(script);
    // One line for the script's life: a script failing on every frame would flood the log.
    if (script->get_error_count() < 2)
        tracef_error("Script [%s] has a runtime error. %s", script->get_name(),
                     _get_error_msg());
    return false;
}

bool Kmod_Python27::_run_live(HostedScript* script)
{
    // A reload that finds the file empty or unreadable runs the source the script had.
    if (script->get_frame_update_state())
        reload_live_source(script);
    PyObject* code = _compile_source(script);
    PyObject* result = code ? PyEval_EvalCode(code, d->main_dict, d->main_dict) : nullptr;
    Py_XDECREF(code);
    if (result) {
        Py_DECREF(result);
        return true;
    }
    _live_error(script, code == nullptr);
    return false;
}

void Kmod_Python27::_live_error(HostedScript* script, bool compiling)
{
    if (!PyErr_Occurred())
        return;
    int line = -1;
    const std::string text = placed_error_text(&line);
    script->set_error_line(line);
    script->set_error_msg(text.c_str());
    _set_error_msg(text.c_str());
    // The text is compiled and run at every frame: its failure is worth one line.
    const bool first = script->get_error_count() < 1;
    script->set_error_count(script->get_error_count() + 1);
    if (first)
        tracef_error("Script [%s] has a %s error: %s", script->get_name(),
                     compiling ? "syntax" : "runtime", text.c_str());
}

bool Kmod_Python27::check_script_validity(const char* text, bool)
{
    if (!text)
        return false;
    Call call(*this);
    if (!call)
        return false;
    if (PyObject* code = Py_CompileString(text, CHECK_FILE_NAME, Py_file_input)) {
        Py_DECREF(code);
        return true;
    }
    PendingException error;
    if (error.type)
        tracef_error("errobj: %s", text_of(error.type).c_str());
    if (error.value)
        tracef_error("errdata: %s", text_of(error.value).c_str());
    return false;
}

bool Kmod_Python27::compile_script(HostedScript* script, bool)
{
    if (!script)
        return false;
    Call call(*this);
    if (!call)
        return _refused();
    _drop_stale_code(script);
    return _compile(script);
}

bool Kmod_Python27::_compile(HostedScript* script)
{
    PyObject* code = _compile_source(script);
    if (!code) {
        if (PyErr_Occurred()) {
            _py_error_handler(script);
            // An error, not information: the script cannot run, and a failed run shows its
            // errors.
            tracef_error("Script [%s] has a syntax error: %s", script->get_name(),
                         _get_error_msg());
            script->set_errors_state(true);
        }
        script->set_compiled(false);
        return false;
    }
    _free_script_bytecode(script);
    script->set_bytecode(new CompiledCode{code, d->generation});
    script->set_errors_state(false);
    script->set_compiled(true);
    // A script compiles after each new text: its first failure is logged again.
    script->set_error_count(0);
    return true;
}

PyObject* Kmod_Python27::_compile_source(HostedScript* script)
{
    // A copy: the live-update server may read or replace the source meanwhile.
    std::string source;
    if (!script->copy_source_code(&source))
        return nullptr;
    std::string file;
    int first_line = 0;
    if (script->get_source_place(&file, &first_line)) {
        // Compiled under the file the source comes from, its lines numbered as there: the
        // opening line break is the host's, not the file's.
        source.erase(0, HostedScript::opening_line_break(source.data(), source.size()));
        source.insert(0, static_cast<size_t>(first_line - 1), '\n');
        _cleanup_crlf(source.data());
        return Py_CompileString(source.c_str(), file.c_str(), Py_file_input);
    }
    _cleanup_crlf(source.data());
    const char* name = script->get_name();
    return Py_CompileString(source.c_str(), name ? name : "", Py_file_input);
}

void Kmod_Python27::_cleanup_crlf(char* text) { vyk::utils::cleanup_crlf(text); }

bool Kmod_Python27::cleanup_script(HostedScript* script)
{
    if (!script)
        return false;
    if (!script->get_bytecode())
        return true;
    Call call(*this);
    // Without the interpreter the code is of one finalized or out of reach: dropped unreleased.
    if (!call)
        _forget_code(script);
    else
        _free_script_bytecode(script);
    return true;
}

void Kmod_Python27::_free_script_bytecode(HostedScript* script)
{
    auto* compiled = static_cast<CompiledCode*>(script->get_bytecode());
    if (compiled && compiled->generation == d->generation)
        Py_DECREF(compiled->code);
    _forget_code(script);
}

void Kmod_Python27::_forget_code(HostedScript* script)
{
    delete static_cast<CompiledCode*>(script->get_bytecode());
    script->set_bytecode(nullptr);
}

void Kmod_Python27::_drop_stale_code(HostedScript* script)
{
    auto* compiled = static_cast<CompiledCode*>(script->get_bytecode());
    if (!compiled || compiled->generation == d->generation)
        return;
    _forget_code(script);
    script->set_compiled(false);
}

// ---- Errors ----

void Kmod_Python27::_py_error_handler(HostedScript* script)
{
    if (!PyErr_Occurred())
        return;
    PendingException error;
    const int line = error.line();
    std::string message = "Python error handler";
    // The script's code was compiled under the file its text comes from (the scene file for a
    // script written inside it), whose lines the error's line counts.
    std::string file;
    if (script && script->get_source_place(&file, nullptr))
        message += " - Error file: " + file;
    if (line >= 0)
        message += " - Error line: " + std::to_string(line);
    if (error.type)
        message += " - Error object: " + text_of(error.type);
    if (error.value)
        message += " - Error data: " + text_of(error.value);
    if (script) {
        script->set_error_line(line);
        script->set_error_msg(message.c_str());
    }
    _set_error_msg(message.c_str());
}

void Kmod_Python27::_set_error_msg(const char* text)
{
    if (!text || !*text)
        return;
    std::lock_guard<std::mutex> guard(d->errors_lock);
    d->errors[std::this_thread::get_id()] = text;
}

const char* Kmod_Python27::_get_error_msg()
{
    std::lock_guard<std::mutex> guard(d->errors_lock);
    auto found = d->errors.find(std::this_thread::get_id());
    return found == d->errors.end() ? nullptr : found->second.c_str();
}

const char* Kmod_Python27::get_error_message() { return _get_error_msg(); }

void Kmod_Python27::_keep_refusal_reason(const std::string& reason, bool log_it)
{
    if (log_it)
        tracef_error("%s", reason.c_str());
    std::lock_guard<std::mutex> guard(d->errors_lock);
    d->not_running = reason;
}

bool Kmod_Python27::_refused()
{
    std::lock_guard<std::mutex> guard(d->errors_lock);
    d->errors[std::this_thread::get_id()] = d->not_running;
    return false;
}

// ---- What this host has not ----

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
