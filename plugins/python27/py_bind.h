// Composes a Python module function from a row (host/binding/binding_row.h): the row's kinds
// read the positional arguments with the shared Python readers (py_args) and give back their
// values through the shared builder (py_results). Included by the module sources only, so that
// the templates stay out of every other file.
//
// A module row names the export and, where its parameter types do not say it, the kinds of its
// first parameters (binding_kinds.h):
//
//     {"getsize", py_fn<QOZ_C_Window_GetSize>, METH_VARARGS, "(win3d_id) - ..."},
//     {"bind", py_fn<qoz_camera_bind, CurrentWindow>, METH_VARARGS, ""},
//     {"create", py_fn<create, Out<int>, Text, Text, Optional<Text>>, METH_VARARGS, ""},  // "ss|s"
//
// `py_fn` gives back the outputs (none: None, one: the value, several: a tuple), `py_fn_result`
// the export's answer first, `py_fn_creator` zeros of the outputs' types when the export
// answered 0. The number of arguments is checked first, then every argument is read; the
// export runs only when all of them were read, else the function returns null with the
// parser's exception set. No C++ exception crosses into the interpreter. Once the run ends, a
// call from a thread that a script started itself raises SystemExit instead
// (py_script_threads.h).
//
// A hand-written function is `PyObject* name(PyObject* self, PyObject* args)` reading with
// PyArgs and building with PyResults; its row names it through `py_guarded<name>`.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <cstdint>

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"
#include "host/binding/described_row.h"
#include "host/binding/script_forms.h"
#include "plugins/python27/py_args.h"
#include "plugins/python27/py_guard.h"
#include "plugins/python27/py_results.h"
#include "plugins/python27/py_script_threads.h"

namespace qoz {

// What one call reads from and gives back to.
struct PyCallState {
    PyArgs& in;
    PyResults& out;
};

// The Python side of every row.
struct PyLanguage {
    static constexpr binding::ScriptLanguage LANGUAGE = binding::ScriptLanguage::Python;
    using State = PyCallState*;
    static constexpr int RESULT_ROOM = PyResults::CAPACITY;
    static void reserve_results(State state, int count) { state->out.reserve(count); }
    static bool failed(State state) { return state->in.failed() || state->out.failed(); }

    static double arg_number(State state, int n) { return state->in.read_double(n); }
    static float arg_float(State state, int n) { return state->in.read_float(n); }
    static int arg_int(State state, int n) { return state->in.read_int(n); }
    static int arg_integer(State state, int n) { return state->in.read_int(n); }
    static uint32_t arg_u32(State state, int n) { return state->in.read_uint(n); }
    static void check_integral(State state, int n, double value, int bits)
    {
        state->in.check_integral(n, value, bits);
    }
    // "l", its 64 bits taken as unsigned by the exports that count in sizes.
    static uint64_t arg_size(State state, int n)
    {
        return static_cast<uint64_t>(state->in.read_long(n));
    }
    static bool arg_flag(State state, int n) { return state->in.read_int(n) != 0; }
    static const char* arg_string(State state, int n) { return state->in.read_string(n); }
    static const char* arg_string_only(State state, int n) { return state->in.read_string(n); }
    // "s#": a str as UTF-8 or the bytes of a bytes object.
    static binding::ByteRun arg_bytes(State state, int n)
    {
        const PyTextArg text = state->in.read_text(n);
        return {text.text, static_cast<size_t>(text.length)};
    }

    static void check_table(State state, int n) { state->in.check_sequence(n); }
    static float* arg_table_floats(State state, int n, int count)
    {
        return state->in.read_float_sequence(n, count);
    }

    static int push_number(State state, double value)
    {
        state->out.add_float(value);
        return 1;
    }
    // Flags go out as the ints 1 and 0, as the builder's "i" gives them.
    static int push_flag(State state, bool value) { return push_int64(state, value ? 1 : 0); }
    static int push_text(State state, const char* text)
    {
        state->out.add_text(text);
        return 1;
    }
    static int push_text_of_length(State state, const char* text, size_t length)
    {
        state->out.add_text(text, length);
        return 1;
    }
    static int push_zeros(State state, int count)
    {
        for (int i = 0; i < count; ++i)
            state->out.add_int(0);
        return count > 0 ? count : 0;
    }
    static int push_integer(State state, long long value) { return push_int64(state, value); }
    static int push_int64(State state, long long value)
    {
        state->out.add_int(value);
        return 1;
    }
    static int push_uint64(State state, unsigned long long value)
    {
        state->out.add_unsigned(value);
        return 1;
    }

    // "i" handed on as an unsigned byte: its low 8 bits.
    static unsigned char arg_byte(State state, int n)
    {
        return static_cast<unsigned char>(state->in.read_int(n));
    }
};

// Calls row R over the argument tuple: the function body of py_fn and its siblings, which
// name themselves and their module for the readers' errors.
template <class R>
PyObject* py_call_row(PyObject* module, PyObject* args, PyCFunction function) noexcept
{
    static_assert(R::results <= PyResults::CAPACITY, "more results than a call may give");
    if (PyScriptThreads::refused())
        return nullptr;
    try {
        PyArgs in(args, module, function);
        if (!in.expect_count(R::arguments - R::optional_arguments, R::arguments))
            return nullptr;
        PyResults out;
        PyCallState state{in, out};
        if (binding::call<PyLanguage, R>(&state) == binding::CALL_FAILED)
            return nullptr;
        return out.finish();
    } catch (...) {
        return py_raise_current_exception();
    }
}

// ---- What a module row names ----

// Each form names its row's description (binding/described_row.h) for the script reference,
// and its entry in the guard's list (py_guard.h) for the test that holds every module function
// to the guard: the entries are linked when the library loads, and naming them adds nothing to
// the call. The forms
// are hidden in the library that composes them: its tables and entries then hold addresses the
// loader fixes up without looking a symbol up.

// Reads the arguments, calls F and gives back its outputs.
template <auto F, class... Kinds>
__attribute__((visibility("hidden"))) PyObject* py_fn(PyObject* module, PyObject* args)
{
    using R = binding::Row<F, binding::Answer::Outputs, binding::KindIn<PyLanguage, Kinds>...>;
    (void)&binding::DescribedRow<PyLanguage, R, &py_fn<F, Kinds...>>::entry;
    (void)&PyGuardEntry<&py_fn<F, Kinds...>>::entry;
    return py_call_row<R>(module, args, &py_fn<F, Kinds...>);
}

// As py_fn, with F's answer first.
template <auto F, class... Kinds>
__attribute__((visibility("hidden"))) PyObject* py_fn_result(PyObject* module, PyObject* args)
{
    using R = binding::Row<F, binding::Answer::Result, binding::KindIn<PyLanguage, Kinds>...>;
    (void)&binding::DescribedRow<PyLanguage, R, &py_fn_result<F, Kinds...>>::entry;
    (void)&PyGuardEntry<&py_fn_result<F, Kinds...>>::entry;
    return py_call_row<R>(module, args, &py_fn_result<F, Kinds...>);
}

// As py_fn, but a failed creation gives zeros whatever F left in its outputs.
template <auto F, class... Kinds>
__attribute__((visibility("hidden"))) PyObject* py_fn_creator(PyObject* module, PyObject* args)
{
    using R = binding::Row<F, binding::Answer::Creator, binding::KindIn<PyLanguage, Kinds>...>;
    (void)&binding::DescribedRow<PyLanguage, R, &py_fn_creator<F, Kinds...>>::entry;
    (void)&PyGuardEntry<&py_fn_creator<F, Kinds...>>::entry;
    return py_call_row<R>(module, args, &py_fn_creator<F, Kinds...>);
}

// A hand-written function behind the guard that keeps C++ exceptions out of the interpreter.
template <PyObject* (*Function)(PyObject*, PyObject*)>
__attribute__((visibility("hidden"))) PyObject* py_guarded(PyObject* self, PyObject* args)
{
    (void)&PyGuardEntry<&py_guarded<Function>>::entry;
    if (PyScriptThreads::refused())
        return nullptr;
    try {
        return Function(self, args);
    } catch (...) {
        return py_raise_current_exception();
    }
}

// As py_fn for a row that reads no argument and takes whatever it is given: the arguments are
// neither counted nor looked at, so no call of it raises the parser's TypeError.
template <auto F, class... Kinds>
__attribute__((visibility("hidden"))) PyObject* py_fn_any_arguments(PyObject*, PyObject*)
{
    using R = binding::Row<F, binding::Answer::Outputs, binding::KindIn<PyLanguage, Kinds>...>;
    static_assert(R::arguments == 0, "a row that takes any arguments reads none of them");
    (void)&binding::DescribedRow<PyLanguage, R, &py_fn_any_arguments<F, Kinds...>>::entry;
    (void)&PyGuardEntry<&py_fn_any_arguments<F, Kinds...>>::entry;
    PyObject* nothing = PyTuple_New(0);
    if (!nothing)
        return nullptr;
    PyObject* result = py_call_row<R>(nullptr, nothing, nullptr);
    Py_DECREF(nothing);
    return result;
}

// ---- The kinds and row shapes the modules share ----

// An int, unsigned 32-bit int, float, flag (any int but 0) or text argument.
using Int = binding::In<int>;
using Unsigned = binding::In<unsigned int>;
using Float = binding::In<float>;
using Flag = binding::In<bool>;
using Text = binding::In<const char*>;
// The id of the object a row works on, and the one a creator gives back.
using Id = binding::In<int>;
using NewId = binding::Out<int>;
// Four floats r, g, b, a in 0..1, passed as one array.
using Colour = binding::Floats<4>;

// Argument Index read as K, counted in the row's arguments: rows whose export takes the
// script's arguments in another order.
template <int Index, class K>
using From = binding::ArgAtCounted<Index, K>;

// The forms by the names a library's table gives them: on_window works on the current window
// of the calling render thread, creator_on_window gives zeros for its outputs when the export
// answered 0.
QOZ_SCRIPT_FORMS(PyLanguage, PyCFunction, py_fn, py_fn_result, py_fn_creator,
                 py_fn_any_arguments)
template <auto F, class... Kinds>
constexpr PyCFunction creator = creator_on_window<F, Kinds...>;


}  // namespace qoz
