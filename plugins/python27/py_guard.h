// The guard between Python and our C functions: what a module function throws ends its call
// with a Python exception, and the interpreter, the script and the program go on. No C++
// exception may cross into the interpreter, which is C.
//
// The row forms of py_bind.h guard themselves; a hand-written function is named in its table
// through `py_guarded<function>`. Every guarded function is listed (PyGuard::covers), so that a
// test can hold every C function a module holds to the guard.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace qoz {

class PyGuard {
public:
    // One guarded function, linked at load into the list of every guarded function of the
    // library that holds it. The list is only read (by tests), never unlinked.
    struct Entry {
        explicit Entry(PyCFunction function);
        PyCFunction function;
        const Entry* next;
    };
    // Whether `function` goes through the guard.
    static bool covers(PyCFunction function);
};

// The entry of Function, hidden in the library that holds it.
template <PyCFunction Function>
struct __attribute__((visibility("hidden"))) PyGuardEntry {
    static inline const PyGuard::Entry entry{Function};
};

// What a function left by a C++ exception returns, called inside the catch block: null, with
// MemoryError for an allocation that failed and RuntimeError with the exception's text
// otherwise. The unwinding that ends a thread goes on: the interpreter ends so a thread that
// takes its lock while it finalizes.
PyObject* py_raise_current_exception();

}  // namespace qoz
