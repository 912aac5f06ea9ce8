// One owned reference to a Python object, released when the owner goes: the binding layer keeps
// every new reference in one, so that no path out of a call leaks it. Use only while holding
// the interpreter lock.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace qoz {

class PyRef {
public:
    PyRef() = default;
    // Takes over a new reference (null for none).
    explicit PyRef(PyObject* owned) : object_(owned) {}
    PyRef(const PyRef&) = delete;
    PyRef& operator=(const PyRef&) = delete;
    PyRef(PyRef&& other) noexcept : object_(other.release()) {}
    PyRef& operator=(PyRef&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~PyRef() { Py_XDECREF(object_); }

    PyObject* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Hands the reference over to the caller.
    PyObject* release()
    {
        PyObject* object = object_;
        object_ = nullptr;
        return object;
    }
    void reset(PyObject* owned = nullptr)
    {
        PyObject* old = object_;
        object_ = owned;
        Py_XDECREF(old);
    }

private:
    PyObject* object_ = nullptr;
};

}  // namespace qoz
