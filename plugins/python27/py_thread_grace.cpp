#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "plugins/python27/py_thread_grace.h"

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace qoz {

namespace {

// Put first into the threading module's exit callbacks, which run last first: it runs after
// the others (a thread pool's, which wake their workers so they end) and right before the
// module joins its threads. A thread let go leaves the set of locks that join waits on.
const char* const BOUNDED_WAIT_SOURCE = R"(
def bound_the_wait(threading, monotonic, grace, report):
    # Taken now: a module without them fails the arming, not the exit.
    locks, locks_lock = threading._shutdown_locks, threading._shutdown_locks_lock
    exit_callbacks = threading._threading_atexits

    def wait_then_let_go():
        deadline = monotonic() + grace
        me = threading.current_thread()
        # The records of threads the host made are not the scripts' threads.
        started = [t for t in threading.enumerate() if t is not me and
                   not isinstance(t, (threading._MainThread, threading._DummyThread))]
        for thread in started:
            if not thread.daemon:
                try:
                    thread.join(max(0.0, deadline - monotonic()))
                except RuntimeError:
                    pass
        for thread in started:
            if thread.is_alive():
                report(thread.name, thread.native_id or 0, thread.daemon)
                if not thread.daemon:
                    with locks_lock:
                        locks.discard(thread._tstate_lock)
        # The module's main-thread record is of the thread that imported it first. When that
        # is not the thread stopping the interpreter (which starts on the window thread that
        # first has Python to run), nothing releases the record's lock, and the join would
        # wait on it for ever.
        main = threading.main_thread()
        if main is not me:
            with locks_lock:
                locks.discard(main._tstate_lock)

    exit_callbacks.insert(0, wait_then_let_go)
)";

// The native ids of the threads let go, for the whole process: this file stays loaded once
// there is one (after_finalization).
std::mutex g_left_lock;
std::vector<pid_t> g_left_threads;

bool thread_runs(pid_t id) { return syscall(SYS_tgkill, getpid(), id, 0) == 0; }

PyObject* report_thread(PyObject* self, PyObject* args)
{
    const char* name = nullptr;
    unsigned long native_id = 0;
    int daemon = 0;
    if (!PyArg_ParseTuple(args, "skp", &name, &native_id, &daemon))
        return nullptr;
    auto* grace = static_cast<PyThreadGrace*>(PyCapsule_GetPointer(self, nullptr));
    if (grace)
        grace->left_running(name, native_id, daemon != 0);
    Py_RETURN_NONE;
}

PyMethodDef REPORT_THREAD = {"report_thread", report_thread, METH_VARARGS, nullptr};

// The module's attribute, a new reference; null with no error when it has none.
PyObject* loaded_module(const char* name)
{
    PyObject* modules = PySys_GetObject("modules");
    PyObject* module = modules ? PyDict_GetItemString(modules, name) : nullptr;
    Py_XINCREF(module);
    return module;
}

// The function the source defines, compiled in a dictionary of its own; a new reference.
PyObject* bounded_wait_function()
{
    PyObject* globals = PyDict_New();
    if (!globals)
        return nullptr;
    PyObject* function = nullptr;
    if (PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins()) == 0) {
        PyObject* done = PyRun_String(BOUNDED_WAIT_SOURCE, Py_file_input, globals, globals);
        Py_XDECREF(done);
        function = done ? PyDict_GetItemString(globals, "bound_the_wait") : nullptr;
        Py_XINCREF(function);
    }
    Py_DECREF(globals);
    return function;
}

}  // namespace

bool PyThreadGrace::bound_the_wait(std::chrono::milliseconds grace, Report report)
{
    report_ = std::move(report);
    // Without the module no script started a thread through it, and nothing waits.
    PyObject* threading = loaded_module("threading");
    if (!threading)
        return true;
    PyObject* time = PyImport_ImportModule("time");
    PyObject* monotonic = time ? PyObject_GetAttrString(time, "monotonic") : nullptr;
    PyObject* self = PyCapsule_New(this, nullptr, nullptr);
    PyObject* report_function = self ? PyCFunction_New(&REPORT_THREAD, self) : nullptr;
    PyObject* arm = bounded_wait_function();
    PyObject* done = nullptr;
    if (monotonic && report_function && arm) {
        done = PyObject_CallFunction(arm, "OOdO", threading, monotonic,
                                     std::chrono::duration<double>(grace).count(),
                                     report_function);
    }
    const bool armed = done != nullptr;
    Py_XDECREF(done);
    Py_XDECREF(arm);
    Py_XDECREF(report_function);
    Py_XDECREF(self);
    Py_XDECREF(monotonic);
    Py_XDECREF(time);
    Py_DECREF(threading);
    PyErr_Clear();
    return armed;
}

void PyThreadGrace::left_running(const char* name, unsigned long native_id, bool daemon)
{
    any_left_ = true;
    if (native_id != 0) {
        std::lock_guard<std::mutex> guard(g_left_lock);
        g_left_threads.push_back(static_cast<pid_t>(native_id));
    }
    if (!daemon && report_)
        report_(name ? name : "");
}

void PyThreadGrace::after_finalization()
{
    if (!any_left_)
        return;
    // A thread let go may sleep in one of this plug-in's functions, which it returns into.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&report_thread), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

size_t PyThreadGrace::threads_still_running()
{
    std::lock_guard<std::mutex> guard(g_left_lock);
    g_left_threads.erase(std::remove_if(g_left_threads.begin(), g_left_threads.end(),
                                        [](pid_t id) { return !thread_runs(id); }),
                         g_left_threads.end());
    return g_left_threads.size();
}

}  // namespace qoz
