#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "plugins/python27/py_script_threads.h"

namespace qoz {

namespace {

// How deep the calling thread is in the host's operations.
thread_local int t_host_calls = 0;

// The identities of the threads a script started that still run: every thread of the threading
// module but the records it keeps of threads it did not start (the one that imported it first,
// and the host's threads, which it sees as dummies).
const char* const LIVE_SCRIPT_THREADS_SOURCE = R"(
def live_script_threads(threading):
    me = threading.current_thread()
    return [t.ident or 0 for t in threading.enumerate() if t is not me and
            not isinstance(t, (threading._MainThread, threading._DummyThread))]
)";

// The function the source defines, a new reference; null when it does not compile.
PyObject* live_script_threads_function()
{
    PyObject* globals = PyDict_New();
    if (!globals)
        return nullptr;
    PyObject* function = nullptr;
    if (PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins()) == 0) {
        PyObject* done =
            PyRun_String(LIVE_SCRIPT_THREADS_SOURCE, Py_file_input, globals, globals);
        Py_XDECREF(done);
        function = done ? PyDict_GetItemString(globals, "live_script_threads") : nullptr;
        Py_XINCREF(function);
    }
    Py_DECREF(globals);
    return function;
}

}  // namespace

std::atomic<bool> PyScriptThreads::refusing_{false};

PyScriptThreads::HostCall::HostCall() { ++t_host_calls; }
PyScriptThreads::HostCall::~HostCall() { --t_host_calls; }

void PyScriptThreads::refuse_calls() { refusing_.store(true, std::memory_order_relaxed); }
void PyScriptThreads::take_calls() { refusing_.store(false, std::memory_order_relaxed); }

bool PyScriptThreads::refused_here()
{
    if (t_host_calls > 0)
        return false;
    PyErr_SetString(PyExc_SystemExit, "the run ends: a script's thread calls nothing any more");
    return true;
}

size_t PyScriptThreads::ask_to_end()
{
    // Without the module no script started a thread through it.
    PyObject* modules = PySys_GetObject("modules");
    PyObject* threading = modules ? PyDict_GetItemString(modules, "threading") : nullptr;
    if (!threading)
        return 0;
    Py_INCREF(threading);
    PyObject* list_them = live_script_threads_function();
    PyObject* live = list_them ? PyObject_CallOneArg(list_them, threading) : nullptr;
    size_t running = 0;
    if (live && PyList_Check(live)) {
        running = static_cast<size_t>(PyList_GET_SIZE(live));
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(live); ++i) {
            // 0: a thread that has not begun to run yet; it is asked at the next turn.
            const unsigned long id = PyLong_AsUnsignedLong(PyList_GET_ITEM(live, i));
            if (id != 0 && id != static_cast<unsigned long>(-1))
                PyThreadState_SetAsyncExc(id, PyExc_SystemExit);
        }
    }
    Py_XDECREF(live);
    Py_XDECREF(list_them);
    Py_DECREF(threading);
    PyErr_Clear();
    return running;
}

}  // namespace qoz
