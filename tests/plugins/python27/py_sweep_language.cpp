/*
 * Calls functions of the host's Python modules with sweep values and reports what came back.
 * start() has to succeed before call(), because make() hands out the two objects that start()
 * stores. call() takes the interpreter lock, has make() build the argument tuple, and passes the
 * answer through read() or the raised exception through py_sweep_fetch_error(). make(), read() and
 * the error helper take no lock themselves and rely on their caller holding it.
 */
#include "tests/plugins/python27/py_sweep_language.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "tests/plugins/python27/python_test_fixture.h"

namespace sweep {

namespace {

// The interpreter's texts for a function that broke the calling protocol (it raises
// SystemError in their place).
bool py_sweep_causeless(const std::string& error)
{
    return error.find("without setting an exception") != std::string::npos ||
           error.find("with an exception set") != std::string::npos;
}

// Takes the pending exception off the interpreter and gives it as type and message, such as
// "TypeError: an integer is required", or "error" when none is pending.
std::string py_sweep_fetch_error()
{
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    std::string text = type ? reinterpret_cast<PyTypeObject*>(type)->tp_name : "error";
    if (value) {
        if (PyObject* shown = PyObject_Str(value)) {
            if (const char* utf8 = PyUnicode_AsUTF8(shown))
                text += std::string(": ") + utf8;
            Py_DECREF(shown);
        }
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    // Making the text can itself raise, for instance in an exception's own __str__; that second
    // error must not stay pending into the next call.
    PyErr_Clear();
    return text;
}

}  // namespace

bool PySweepLanguage::start(std::string* why)
{
    qoz::Kmod_Python27& host = python_test::host();
    if (!host.is_started() || !host.init_libs()) {
        *why = "the Python host did not start or register its modules";
        return false;
    }
    PyGILState_STATE gil = PyGILState_Ensure();
    const std::string large(LARGE_TEXT_BYTES, 'x');
    large_text_ = PyUnicode_FromStringAndSize(large.data(), static_cast<Py_ssize_t>(large.size()));
    // The dictionary lends this reference, so the object needs one of its own to outlast the
    // lookup.
    no_kind_ = PyDict_GetItemString(PyEval_GetBuiltins(), "len");
    Py_XINCREF(no_kind_);
    PyGILState_Release(gil);
    if (!large_text_ || !no_kind_) {
        *why = "the interpreter made no large text";
        return false;
    }
    return true;
}

// Gives the caller a new reference in every case, which is why the shared objects are counted up
// before they are returned: the argument tuple drops one reference per item when it goes.
PyObject* PySweepLanguage::make(const Value& value)
{
    switch (value.type) {
    case ValueType::Nil:
        Py_RETURN_NONE;
    case ValueType::Integer:
        return PyLong_FromLongLong(value.integer);
    case ValueType::Number:
        return PyFloat_FromDouble(value.number);
    case ValueType::Text:
        return PyUnicode_FromStringAndSize(value.text.data(),
                                           static_cast<Py_ssize_t>(value.text.size()));
    case ValueType::LargeText:
        Py_INCREF(large_text_);
        return large_text_;
    case ValueType::EmptyTable:
        return PyList_New(0);
    case ValueType::NumberTable:
        return Py_BuildValue("[iiii]", 1, 2, 3, 4);
    case ValueType::Flag:
        Py_RETURN_TRUE;
    case ValueType::Function:
        Py_INCREF(no_kind_);
        return no_kind_;
    case ValueType::Pointer:
        // Python hands out no addresses: the closest a script comes is an integer.
        return PyLong_FromVoidPtr(value.pointer);
    }
    Py_RETURN_NONE;
}

Value PySweepLanguage::read(PyObject* object)
{
    // bool is a subclass of int, so the integer test below would match True and False too.
    if (PyBool_Check(object))
        return Value::of_integer(object == Py_True ? 1 : 0);
    // An integer outside the range of long long reads as -1 and leaves an OverflowError pending,
    // which call() clears once it has read the answer.
    if (PyLong_Check(object))
        return Value::of_integer(PyLong_AsLongLong(object));
    if (PyFloat_Check(object))
        return Value::of_number(PyFloat_AsDouble(object));
    if (PyUnicode_Check(object)) {
        // Null for a string that has no UTF-8 form, such as one with a lone surrogate; it then
        // reads as empty text.
        const char* utf8 = PyUnicode_AsUTF8(object);
        return Value::of_text(utf8 ? utf8 : "");
    }
    return Value::nil();
}

CallResult PySweepLanguage::call(const std::string& library, const std::string& function,
                                 const std::vector<Value>& arguments) noexcept
{
    CallResult result;
    PyGILState_STATE gil = PyGILState_Ensure();
    // Looks among the modules already imported and imports nothing. The reference is borrowed, so
    // module is not released below.
    PyObject* module = PyDict_GetItemString(PyImport_GetModuleDict(), ("kq_" + library).c_str());
    PyObject* callable = module ? PyObject_GetAttrString(module, function.c_str()) : nullptr;
    PyObject* tuple = callable ? PyTuple_New(static_cast<Py_ssize_t>(arguments.size())) : nullptr;
    // A null tuple stands for any of three failures: no module, no such attribute, or no memory
    // for the tuple. The lookup may have left an AttributeError pending, and callable may be null
    // or held.
    if (!tuple) {
        PyErr_Clear();
        Py_XDECREF(callable);
        PyGILState_Release(gil);
        result.error = "no such function";
        return result;
    }
    // The tuple takes over the reference make() returns, so the items are not released here.
    for (size_t i = 0; i < arguments.size(); ++i)
        PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(i), make(arguments[i]));
    PyObject* answer = PyObject_Call(callable, tuple, nullptr);
    if (answer) {
        result.returned = true;
        // A tuple counts as several results: (1, "a") gives two and () gives none, while a bare
        // None gives one nil.
        if (PyTuple_Check(answer)) {
            for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(answer); ++i)
                result.results.push_back(read(PyTuple_GET_ITEM(answer, i)));
        } else {
            result.results.push_back(read(answer));
        }
        Py_DECREF(answer);
        PyErr_Clear();
    } else {
        result.error = py_sweep_fetch_error();
        result.causeless = py_sweep_causeless(result.error);
    }
    // Reference counts may change only under the interpreter lock, so both releases come before it
    // is given up.
    Py_DECREF(tuple);
    Py_DECREF(callable);
    PyGILState_Release(gil);
    return result;
}

}  // namespace sweep
