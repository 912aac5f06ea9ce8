// How every Python module function builds its result, as the value builder's letters do: the
// values are gathered one by one, then handed back as None (no value), the value itself (one)
// or a tuple of them in order (several). Integers come back as int, floats and doubles as
// float, texts as str (a null text as None).
//
// Every value is owned here until `finish` hands it over: a function that fails on the way
// (an exception already set) simply returns null and the values go with this object. Use only
// while holding the interpreter lock.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>

#include "plugins/python27/py_ref.h"

namespace qoz {

class PyResults {
public:
    // The most values one function gives back: a 4x4 matrix and some room.
    static constexpr int CAPACITY = 32;

    PyResults() = default;
    PyResults(const PyResults&) = delete;
    PyResults& operator=(const PyResults&) = delete;

    // "i", "I", "l": an int.
    void add_int(long long value);
    void add_unsigned(unsigned long long value);
    // "f", "d": a float.
    void add_float(double value);
    // "s": a copy of the text, None for null. Bytes that are not UTF-8 become U+FFFD rather
    // than an exception of the call's own.
    void add_text(const char* text);
    void add_text(const char* text, size_t length);
    // A new reference made by the caller; null (its exception set) fails the result.
    void add(PyObject* owned);
    // SystemError unless `count` more values fit.
    void reserve(int count);

    int count() const { return count_; }
    bool failed() const { return failed_; }
    // The result to return: null when something failed (the exception is set), else None,
    // the one value or a tuple. The values are handed over.
    PyObject* finish();

private:
    PyRef values_[CAPACITY];
    int count_ = 0;
    bool failed_ = false;
};

}  // namespace qoz
