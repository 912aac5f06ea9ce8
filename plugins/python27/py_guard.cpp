#include "plugins/python27/py_guard.h"

#include "host/binding/call_failure.h"

namespace qoz {

namespace {

// Constant-initialised: entries link themselves while their library loads, in any order.
const PyGuard::Entry* g_first_guarded = nullptr;

}  // namespace

PyGuard::Entry::Entry(PyCFunction guarded) : function(guarded), next(g_first_guarded)
{
    g_first_guarded = this;
}

bool PyGuard::covers(PyCFunction function)
{
    for (const Entry* entry = g_first_guarded; entry; entry = entry->next)
        if (entry->function == function)
            return true;
    return false;
}

PyObject* py_raise_current_exception()
{
    // The thread's end is thrown on: no error, and nothing of the interpreter is left to
    // raise it in.
    const binding::CallFailure failure = binding::CallFailure::of_current_exception();
    if (failure.out_of_memory)
        PyErr_NoMemory();
    else
        PyErr_SetString(PyExc_RuntimeError, failure.what);
    return nullptr;
}

}  // namespace qoz
