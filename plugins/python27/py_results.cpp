/*
 * Each typed adder makes a Python object and passes it to `add`, the one place that stores values.
 * The first failure sticks: later values are dropped, and `finish` then answers null with that
 * first exception left to report.
 */
#include "plugins/python27/py_results.h"

#include <cstring>

namespace qoz {

void PyResults::add(PyObject* owned)
{
    // Owned before the checks, so an early return releases the value.
    PyRef value(owned);
    if (failed_)
        return;
    if (!value) {
        failed_ = true;
        return;
    }
    if (count_ == CAPACITY) {
        PyErr_SetString(PyExc_SystemError, "too many results");
        failed_ = true;
        return;
    }
    values_[count_++] = std::move(value);
}

void PyResults::reserve(int count)
{
    // Subtracting avoids overflow in the sum: with 30 values held, 2 more pass and 3 fail.
    if (failed_ || count <= CAPACITY - count_)
        return;
    PyErr_SetString(PyExc_SystemError, "too many results");
    failed_ = true;
}

void PyResults::add_int(long long value) { add(PyLong_FromLongLong(value)); }

void PyResults::add_unsigned(unsigned long long value)
{
    add(PyLong_FromUnsignedLongLong(value));
}

void PyResults::add_float(double value) { add(PyFloat_FromDouble(value)); }

void PyResults::add_text(const char* text)
{
    if (!text)
        add(Py_NewRef(Py_None));
    else
        add_text(text, std::strlen(text));
}

void PyResults::add_text(const char* text, size_t length)
{
    if (!text) {
        add(Py_NewRef(Py_None));
        return;
    }
    add(PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(length), "replace"));
}

PyObject* PyResults::finish()
{
    if (failed_)
        return nullptr;
    if (count_ == 0)
        Py_RETURN_NONE;
    if (count_ == 1) {
        count_ = 0;
        return values_[0].release();
    }
    PyObject* tuple = PyTuple_New(count_);
    if (!tuple)
        return nullptr;
    // The tuple steals each reference, hence `release`: keeping it here too would drop it twice.
    for (int i = 0; i < count_; ++i)
        PyTuple_SET_ITEM(tuple, i, values_[i].release());
    count_ = 0;
    return tuple;
}

}  // namespace qoz
