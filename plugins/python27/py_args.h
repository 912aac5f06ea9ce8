// How every Python module function reads its arguments: one reader per letter of Python 3's
// argument parser, with its rules and its exception texts, over the positional-argument tuple
// of a METH_VARARGS function. Arguments are numbered from 1, as the parser's messages count them.
//
// A reader never leaves the call: on a bad argument it sets the parser's exception, marks the
// call failed and answers its zero; every later reader then answers its zero without looking,
// so that the first exception stands. The function checks `failed()` after its reads and
// returns null before it calls anything. An argument past the last given reads as its zero
// (an optional argument left out); the count itself is checked first with `expect_count`.
//
// Kept from Python 2.7 on purpose: a float given for an integer letter is truncated toward zero
// ("i", "I", "l"), as the scripts written for it pass floats there. Use only while holding the
// interpreter lock.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugins/python27/py_ref.h"

namespace qoz {

// A text given with its length ("s#"): the bytes stay owned by the argument.
struct PyTextArg {
    const char* text;
    Py_ssize_t length;
};

class PyArgs {
public:
    // `args` is the borrowed argument tuple (null reads as no arguments).
    explicit PyArgs(PyObject* args);
    // The same for the call of `function` bound in `module`, whose name the readers' own
    // errors then give ("kq_mesh.create_box() argument 5: ...").
    PyArgs(PyObject* args, PyObject* module, PyCFunction function);
    PyArgs(const PyArgs&) = delete;
    PyArgs& operator=(const PyArgs&) = delete;

    // The parser's count check: false with its TypeError ("function takes exactly 2 arguments
    // (3 given)") unless between `least` and `most` arguments were given.
    bool expect_count(int least, int most);
    bool expect_count(int exactly) { return expect_count(exactly, exactly); }
    Py_ssize_t given() const { return given_; }
    // True once a reader has set an exception.
    bool failed() const { return failed_; }

    // "i": a 32-bit int; outside its range an OverflowError.
    int read_int(int n);
    // "I": an unsigned 32-bit int, taken modulo 2^32, so -1 reads 4294967295. Unlike the
    // parser's "I", a number beyond the signed and the unsigned 32-bit ranges is refused with
    // an OverflowError naming the argument: it would wrap into another id or count.
    uint32_t read_uint(int n);
    // "l": a 64-bit signed long.
    long read_long(int n);
    // "f": a float (any number, an int included), rounded to single precision.
    float read_float(int n);
    // "d": a double.
    double read_double(int n);
    // "s": the UTF-8 text of a str, owned by the argument; bytes or an embedded NUL are refused.
    const char* read_string(int n);
    // "s#": a str as UTF-8 or the bytes of a bytes object, with its length; NULs allowed.
    PyTextArg read_text(int n);
    // "O": the object itself, borrowed (null when absent).
    PyObject* read_object(int n);
    // Whether `value`, read from argument n as a float for an integer parameter `bits` wide
    // (32 or 64), fits that width signed or unsigned; else fails the call with the error an
    // integer letter raises (ValueError for NaN, OverflowError otherwise).
    bool check_integral(int n, double value, int bits);

    // "O" used as a sequence: the TypeError "expected a sequence" unless the argument can be
    // viewed as one. The view is kept for read_float_sequence.
    void check_sequence(int n);
    // The first `count` elements of the sequence at n, each through Python's float conversion,
    // into a block owned by this reader for the length of the call. Elements past the end of a
    // shorter sequence read 0; an element that is no number fails the call. Null for a count
    // below 1, which the caller passes on so that nothing is stored.
    float* read_float_sequence(int n, int count);
    // As read_float_sequence, but stops at the sequence's end: at most `most` elements, their
    // number through `read`. Null (and 0 read) when the call failed or nothing was read.
    float* read_float_sequence_prefix(int n, size_t most, size_t* read);

private:
    PyObject* item(int n) const;
    // Fails the call with an OverflowError: argument n is out of the range of a `bits`-bit
    // integer. Answers 0 for a reader's return.
    uint32_t out_of_range(int n, int bits);
    // "kq_mesh.create_box() " when the function is known, else "".
    std::string caller() const;
    // Marks the call failed; the exception is already set. Answers `zero` for a reader's return.
    template <class T>
    T fail(T zero = T())
    {
        failed_ = true;
        return zero;
    }
    PyObject* sequence_view(int n);
    // Converts elements of `view` from the first into `block`, at most `most` and never past
    // the view's end; how many, or -1 with the exception set.
    static Py_ssize_t convert_floats(PyObject* view, float* block, size_t most);
    float* new_float_block(size_t count);

    PyObject* args_;
    Py_ssize_t given_;
    PyObject* module_ = nullptr;
    PyCFunction function_ = nullptr;
    bool failed_ = false;
    struct View {
        int argument;
        PyRef view;
    };
    std::vector<View> views_;
    std::vector<std::unique_ptr<float[]>> blocks_;
};

}  // namespace qoz
