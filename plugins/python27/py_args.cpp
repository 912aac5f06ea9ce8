/*
 * Turns the positional arguments of one Python call into C++ values, with a Python exception set
 * whenever a value can't be taken. The readers fetch their argument through `item`, convert it
 * with the C API or the helpers below, and on a bad value set the exception and go through `fail`.
 * That raises the shared `failed_` flag, after which `item` answers null, so a later scalar or
 * text read can't replace the first exception. Sequence readers also keep views and float blocks
 * in the object, so the pointers they answer last only as long as it does.
 */
#include "plugins/python27/py_args.h"

#include "host/binding/binding_kinds.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace qoz {

namespace {

constexpr double TWO_POW_32 = 4294967296.0;
constexpr double TWO_POW_63 = 9223372036854775808.0;

// A float argument for an integer letter, truncated toward zero; false, with the exception
// that converting such a float to an int raises, for NaN and the infinities.
bool truncated_float(PyObject* item, double* value)
{
    const double number = PyFloat_AS_DOUBLE(item);
    if (std::isnan(number)) {
        PyErr_SetString(PyExc_ValueError, "cannot convert float NaN to integer");
        return false;
    }
    if (std::isinf(number)) {
        PyErr_SetString(PyExc_OverflowError, "cannot convert float infinity to integer");
        return false;
    }
    *value = std::trunc(number);
    return true;
}

// "l" without the sign of failure: false with the exception set.
bool long_of(PyObject* item, long* value)
{
    if (PyFloat_Check(item)) {
        double number = 0;
        if (!truncated_float(item, &number))
            return false;
        // The upper bound is `>=` because the largest 64-bit integer has no exact double:
        // 9223372036854775807 rounds up to 2^63, which no longer fits. The lower limit -2^63 is
        // exact and is accepted. The test must precede the cast, which is undefined for a value
        // outside the range.
        if (number >= TWO_POW_63 || number < -TWO_POW_63) {
            PyErr_SetString(PyExc_OverflowError, "Python int too large to convert to C long");
            return false;
        }
        *value = static_cast<long>(number);
        return true;
    }
    *value = PyLong_AsLong(item);
    // -1 is both a valid value and the C API's sign of failure, so only a pending exception tells
    // them apart.
    return !(*value == -1 && PyErr_Occurred());
}

// The name the parser's messages give an argument's type.
const char* type_name(PyObject* item)
{
    return item == Py_None ? "None" : Py_TYPE(item)->tp_name;
}

}  // namespace

// `given_` is computed from `args_`, so `args_` must stay declared first in the class: members
// initialize in declaration order. Anything but a tuple counts as no arguments.
PyArgs::PyArgs(PyObject* args)
    : args_(args && PyTuple_Check(args) ? args : nullptr),
      given_(args_ ? PyTuple_GET_SIZE(args_) : 0)
{
}

PyArgs::PyArgs(PyObject* args, PyObject* module, PyCFunction function) : PyArgs(args)
{
    module_ = module;
    function_ = function;
}

std::string PyArgs::caller() const
{
    if (!module_ || !function_ || !PyModule_Check(module_))
        return "";
    PyObject* functions = PyModule_GetDict(module_);
    const char* module_name = PyModule_GetName(module_);
    // Failing to find the name may leave an exception of its own; it is cleared because the caller
    // is about to raise the real one.
    if (!functions || !module_name) {
        PyErr_Clear();
        return "";
    }
    // Looked up only for an error: the module's functions hold their C function. A function
    // bound under two names is named by both, as the call itself is not told which it was.
    std::string names;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    Py_ssize_t position = 0;
    while (PyDict_Next(functions, &position, &key, &value)) {
        if (!PyCFunction_Check(value) || PyCFunction_GetFunction(value) != function_ ||
            !PyUnicode_Check(key))
            continue;
        const char* name = PyUnicode_AsUTF8(key);
        if (!name) {
            PyErr_Clear();
            return "";
        }
        // The module's name goes before the first match only, so two bindings of one function read
        // "kq_mesh.a() or b()".
        names += (names.empty() ? std::string(module_name) + "." : std::string(" or ")) + name +
                 "()";
    }
    return names.empty() ? "" : names + " ";
}

// The argument is fetched before `fail` runs, since `item` answers null once the call has failed
// and the message would then lose the value.
uint32_t PyArgs::out_of_range(int n, int bits)
{
    PyObject* argument = item(n);
    if (argument)
        PyErr_Format(PyExc_OverflowError,
                     "%sargument %d: %S is out of the range of a %d-bit integer",
                     caller().c_str(), n, argument, bits);
    else
        PyErr_Format(PyExc_OverflowError, "%sargument %d is out of the range of a %d-bit integer",
                     caller().c_str(), n, bits);
    return fail<uint32_t>(0);
}

bool PyArgs::expect_count(int least, int most)
{
    if (given_ >= least && given_ <= most)
        return true;
    // The limit that was broken is the one named: with 2 to 3 allowed, 1 given says "at least 2"
    // and 4 given says "at most 3".
    const int named = given_ < least ? least : most;
    PyErr_Format(PyExc_TypeError, "function takes %s %d argument%s (%zd given)",
                 least == most ? "exactly" : given_ < least ? "at least" : "at most", named,
                 named == 1 ? "" : "s", given_);
    return fail(false);
}

// The one gate to the tuple: a failed call, a number below 1 and an argument left out all give
// null, which readers turn into their zero. The reference is borrowed from the tuple.
PyObject* PyArgs::item(int n) const
{
    if (failed_ || n < 1 || n > given_)
        return nullptr;
    return PyTuple_GET_ITEM(args_, n - 1);
}

int PyArgs::read_int(int n)
{
    PyObject* argument = item(n);
    if (!argument)
        return 0;
    long value = 0;
    if (!long_of(argument, &value))
        return fail(0);
    if (value > INT_MAX) {
        PyErr_SetString(PyExc_OverflowError, "signed integer is greater than maximum");
        return fail(0);
    }
    if (value < INT_MIN) {
        PyErr_SetString(PyExc_OverflowError, "signed integer is less than minimum");
        return fail(0);
    }
    return static_cast<int>(value);
}

uint32_t PyArgs::read_uint(int n)
{
    PyObject* argument = item(n);
    if (!argument)
        return 0;
    if (PyFloat_Check(argument)) {
        double number = 0;
        if (!truncated_float(argument, &number))
            return fail<uint32_t>(0);
        if (!binding::fits_integer<32>(number))
            return out_of_range(n, 32);
        // `fmod` keeps the sign of its first operand, so a negative number needs 2^32 added: -1.0
        // gives -1, then 4294967295. Casting the negative double straight to unsigned would be
        // undefined.
        double wrapped = std::fmod(number, TWO_POW_32);
        if (wrapped < 0)
            wrapped += TWO_POW_32;
        return static_cast<uint32_t>(wrapped);
    }
    // Through the index conversion, as the parser's mask takes it: an object with __index.
    PyRef whole(PyNumber_Index(argument));
    if (!whole)
        return fail<uint32_t>(0);
    // A number too large for `long long` raises nothing here; it only sets `overflow`, which is
    // why that is tested beside the range.
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(whole.get(), &overflow);
    if (value == -1 && PyErr_Occurred())
        return fail<uint32_t>(0);
    if (overflow != 0 || value < INT32_MIN || value > static_cast<long long>(UINT32_MAX))
        return out_of_range(n, 32);
    return static_cast<uint32_t>(static_cast<unsigned long long>(value));
}

long PyArgs::read_long(int n)
{
    PyObject* argument = item(n);
    if (!argument)
        return 0;
    long value = 0;
    if (!long_of(argument, &value))
        return fail(0L);
    return value;
}

double PyArgs::read_double(int n)
{
    PyObject* argument = item(n);
    if (!argument)
        return 0;
    const double value = PyFloat_AsDouble(argument);
    if (value == -1.0 && PyErr_Occurred())
        return fail(0.0);
    return value;
}

// A failed read passes through as 0. NaN fails both comparisons and reaches the cast, staying NaN.
float PyArgs::read_float(int n)
{
    const double value = read_double(n);
    // Past the float range the parser's cast gives an infinity; written out, as such a cast
    // is undefined in C++.
    if (value > FLT_MAX)
        return HUGE_VALF;
    if (value < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(value);
}

const char* PyArgs::read_string(int n)
{
    PyObject* argument = item(n);
    if (!argument)
        return nullptr;
    if (!PyUnicode_Check(argument)) {
        PyErr_Format(PyExc_TypeError, "argument %d must be str, not %.50s", n,
                     type_name(argument));
        return fail<const char*>(nullptr);
    }
    Py_ssize_t length = 0;
    const char* text = PyUnicode_AsUTF8AndSize(argument, &length);
    if (!text)
        return fail<const char*>(nullptr);
    // `strlen` stops at the first NUL, so a differing length reveals one inside: "ab\0c" measures
    // 2 against 4. Passed on, the text would be silently cut.
    if (std::strlen(text) != static_cast<size_t>(length)) {
        PyErr_SetString(PyExc_ValueError, "embedded null character");
        return fail<const char*>(nullptr);
    }
    return text;
}

PyTextArg PyArgs::read_text(int n)
{
    PyObject* argument = item(n);
    if (!argument)
        return {nullptr, 0};
    if (PyUnicode_Check(argument)) {
        Py_ssize_t length = 0;
        const char* text = PyUnicode_AsUTF8AndSize(argument, &length);
        if (!text)
            return fail<PyTextArg>({nullptr, 0});
        return {text, length};
    }
    if (PyBytes_Check(argument))
        return {PyBytes_AS_STRING(argument), PyBytes_GET_SIZE(argument)};
    // Other buffers may change or move while the engine reads them: refused, as the parser does.
    if (PyObject_CheckBuffer(argument))
        PyErr_Format(PyExc_TypeError, "argument %d must be read-only bytes-like object, not %.50s",
                     n, type_name(argument));
    else
        PyErr_Format(PyExc_TypeError, "a bytes-like object is required, not '%.100s'",
                     Py_TYPE(argument)->tp_name);
    return fail<PyTextArg>({nullptr, 0});
}

PyObject* PyArgs::read_object(int n) { return item(n); }

bool PyArgs::check_integral(int n, double value, int bits)
{
    if (failed_)
        return false;
    if (bits == 64 ? binding::fits_integer<64>(value) : binding::fits_integer<32>(value))
        return true;
    if (std::isnan(value)) {
        PyErr_SetString(PyExc_ValueError, "cannot convert float NaN to integer");
        return fail(false);
    }
    if (std::isinf(value)) {
        PyErr_SetString(PyExc_OverflowError, "cannot convert float infinity to integer");
        return fail(false);
    }
    // Reached only by finite numbers; its zero result is dropped, as this check answers a bool.
    out_of_range(n, bits);
    return false;
}

// One view per argument is kept and reused. An iterator is drained into a list when its view is
// made, so a second one would come out empty after `check_sequence`.
PyObject* PyArgs::sequence_view(int n)
{
    for (const View& view : views_)
        if (view.argument == n)
            return view.view.get();
    PyObject* argument = item(n);
    if (!argument)
        return nullptr;
    PyRef view(PySequence_Fast(argument, "expected a sequence"));
    if (!view)
        return fail<PyObject*>(nullptr);
    views_.push_back({n, std::move(view)});
    return views_.back().view.get();
}

void PyArgs::check_sequence(int n) { sequence_view(n); }

float* PyArgs::new_float_block(size_t count)
{
    // The trailing `()` zeroes the block, which is what makes elements past a short sequence's end
    // read 0. `nothrow` lets a failed allocation become a MemoryError rather than a C++ exception.
    std::unique_ptr<float[]> block(new (std::nothrow) float[count]());
    if (!block) {
        PyErr_NoMemory();
        return fail<float*>(nullptr);
    }
    // Growth of `blocks_` moves the owners, not the arrays, so pointers answered earlier stay
    // valid.
    blocks_.push_back(std::move(block));
    return blocks_.back().get();
}

Py_ssize_t PyArgs::convert_floats(PyObject* view, float* block, size_t most)
{
    // A list's view is the list itself, which an element's __float__ may change: its length
    // is read again for each element, and the element is held while it converts.
    Py_ssize_t i = 0;
    for (; static_cast<size_t>(i) < most && i < PySequence_Fast_GET_SIZE(view); ++i) {
        PyRef element(Py_NewRef(PySequence_Fast_GET_ITEM(view, i)));
        const double value = PyFloat_AsDouble(element.get());
        if (value == -1.0 && PyErr_Occurred())
            return -1;
        block[i] = value > FLT_MAX ? HUGE_VALF
                   : value < -FLT_MAX ? -HUGE_VALF
                                      : static_cast<float>(value);
    }
    return i;
}

// The view is made before `count` is looked at, so a non-sequence raises even for a count of 0.
// With a count of 4, a sequence of 1.5 and 2 gives 1.5, 2, 0, 0.
float* PyArgs::read_float_sequence(int n, int count)
{
    PyObject* view = sequence_view(n);
    if (!view || count < 1)
        return nullptr;
    float* block = new_float_block(static_cast<size_t>(count));
    if (!block)
        return nullptr;
    if (convert_floats(view, block, static_cast<size_t>(count)) < 0)
        return fail<float*>(nullptr);
    return block;
}

float* PyArgs::read_float_sequence_prefix(int n, size_t most, size_t* read)
{
    *read = 0;
    PyObject* view = sequence_view(n);
    if (!view || most == 0)
        return nullptr;
    // No more room than the sequence holds now: a count from the script may be far larger.
    const size_t length = static_cast<size_t>(PySequence_Fast_GET_SIZE(view));
    // With 3 elements and `most` at 1000000, only 3 floats are allocated.
    const size_t room = length < most ? length : most;
    if (room == 0)
        return nullptr;
    float* block = new_float_block(room);
    if (!block)
        return nullptr;
    const Py_ssize_t converted = convert_floats(view, block, room);
    // `read` is still 0 here, so elements converted before the failing one are not reported.
    if (converted < 0)
        return fail<float*>(nullptr);
    *read = static_cast<size_t>(converted);
    return converted > 0 ? block : nullptr;
}

}  // namespace qoz
