// The Python binding layer over a probe module whose exports only record what they received:
// the argument letters' rules and exceptions, the results' types and shapes, sequences, C++
// exceptions kept out of the interpreter, and no reference left behind on any path.
#include "plugins/python27/py_bind.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>

#include "host/binding/row_descriptions.h"
#include "plugins/python27/py_lib_registry.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/python_test_fixture.h"

namespace py_bind_test {

using namespace qoz::binding;
using py_outcome::outcome_of;
using qoz::py_fn;
using qoz::py_fn_creator;
using qoz::py_fn_result;

// ---- The probe's exports: each writes what it received into `received` ----

std::string received;

// The attribute has the compiler check each caller's arguments against its format string. It
// stands on a declaration of its own because GCC does not accept one after the parameter list of a
// definition.
int receive(const char* format, ...) __attribute__((format(printf, 1, 2)));
int receive(const char* format, ...)
{
    // vsnprintf cuts the text to fit and terminates it, so a record holds at most 127 characters.
    // A new case with a longer record would compare against the cut text.
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    received = text;
    // The constant 1 lets the exports below record and report success in one return statement.
    // Rows made with py_fn do not show it to the script: take_int(-5) comes back as None.
    return 1;
}

// The parameter's type alone picks the reading rule, since this row names no kinds: 2**40 raises
// OverflowError here, while take_unsigned below accepts -1 and receives 4294967295.
int take_int(int value) { return receive("int %d", value); }
int take_unsigned(unsigned int value) { return receive("unsigned %u", value); }
// The cases expect a 64-bit unsigned long: -1 arrives as 18446744073709551615 and 2**40 + 0.5 as
// 1099511627776, which 32 bits could not hold.
int take_size(unsigned long value) { return receive("size %lu", value); }
// The row reads the score as FromFloat<unsigned int>, so a fraction is dropped before the number
// wraps: -1.5 becomes -1 and arrives as 4294967295.
int take_score(int id, unsigned int score) { return receive("score %d %u", id, score); }
// %g prints six significant digits, which hides the rounding of 0.1 to a float. 1e300 is beyond a
// float's range and is recorded as inf.
int take_float(float value) { return receive("float %g", value); }
// Seventeen significant digits tell any two doubles apart, so 0.1 must print as
// 0.10000000000000001. A value that had passed through a float on the way would print other
// digits.
int take_double(double value) { return receive("double %.17g", value); }
int take_text(const char* text) { return receive("text %s", text); }
int take_int_int_text(int a, int b, const char* text) { return receive("%d %d %s", a, b, text); }
int take_texts(const char* first, const char* second, const char* third)
{
    // Passing null to %s is undefined, so an optional text left out is recorded as the word null.
    // The first text is required by the row and needs no such check.
    return receive("%s %s %s", first, second ? second : "null", third ? third : "null");
}
// The elements made, then the count the script asked for.
int take_floats(qoz::binding::TableElements<float> elements)
{
    std::string text = "floats";
    // The loop is bounded by the elements made, not by the number asked for: with 2147483647 asked
    // for, the row makes four, and reading on would leave the array.
    for (int i = 0; i < elements.count; ++i)
        text += " " + std::to_string(elements.values[i]).substr(0, 4);
    // to_string gives six decimals and the cut keeps four characters, so 2.5 turns from 2.500000
    // into 2.50. That is two decimals only for values from 0 up to 10, which the cases keep to.
    received = text + " of " + std::to_string(elements.asked);
    return 1;
}
int take_nothing() { return receive("nothing"); }
// The most elements take_floats makes from its sequence.
constexpr int FLOATS_MOST = 4;
// Its bytes in hexadecimal, then the number after them.
int take_bytes(const unsigned char* bytes, unsigned long length, int after)
{
    // One script argument fills both the pointer and the length, so the script passes two
    // arguments for these three parameters.
    std::string text = "bytes";
    // The length ends the loop, not a NUL, so the bytes of b'a\0b' are recorded as 61 00 62. The
    // pointer is tested first, so a null one is never read.
    for (unsigned long i = 0; bytes && i < length; ++i) {
        // Room for a space, two hexadecimal digits and the terminator.
        char hex[4];
        snprintf(hex, sizeof hex, " %02x", bytes[i]);
        text += hex;
    }
    return receive("%s (%lu) %d", text.c_str(), length, after);
}

// The pointer is an output: the script calls give_int() without arguments and gets the value
// written here as its result. The returned int says whether there was something to give.
int give_int(int* value) {
    *value = -7;
    return 1;
}
// The value lies above the largest signed 32-bit integer, so a result passed on as a signed int
// would show up as a negative number.
int give_unsigned(unsigned int* value) {
    *value = 4000000000u;
    return 1;
}
// One half is exact in binary, so its repr is 0.5 whether it is held as a float or a double.
int give_float(float* value) {
    *value = 0.5f;
    return 1;
}
int give_pair(int id, int* a, float* b)
{
    // Leaves both outputs unwritten, so the (0, 0.0) expected from give_pair(2) has to come from
    // the binding and not from this export.
    if (id != 1)
        return 0;
    *a = 3;
    *b = 0.25f;
    return 1;
}
// Fills all eight characters the row allows with TextOut<8> and writes no terminator. The expected
// 'abcdefgh' shows that a full text is neither cut short nor read past its end.
int give_full_text(char* text)
{
    for (int i = 0; i < 8; ++i)
        text[i] = static_cast<char>('a' + i);
    return 1;
}
// The byte 0xff occurs nowhere in valid UTF-8, so the result has to be the replacement character
// instead of a decoding error. Nothing is written after it, so the one-character result relies on
// the following bytes already being zero.
int give_bad_utf8(char* text) {
    text[0] = '\xff';
    return 1;
}
// Its row uses py_fn_result, which hands the returned value itself to the script. A true flag
// arrives as the integer 1, not as True.
bool give_flag() { return true; }
// A null text becomes None, where an empty one would be a str.
const char* give_null_text() { return nullptr; }
// Writes its outputs whether or not it succeeds, as a careless creator may.
int create(int succeed, int* id, float* size)
{
    *id = 9;
    *size = 1.5f;
    // With 0 the values written above must not reach the script: create(0) gives (0, 0.0), not (9,
    // 1.5).
    return succeed;
}
// The text given here becomes the message of the Python RuntimeError.
int throw_runtime_error() { throw std::runtime_error("probe failure"); }
// Expected as a MemoryError with an empty message, so the text of bad_alloc's what() is not passed
// on.
int throw_bad_alloc() { throw std::bad_alloc(); }

// "s#" read by hand over the readers.
PyObject* text_and_length(PyObject*, PyObject* args)
{
    qoz::PyArgs in(args);
    // A null return tells Python that an exception is set, so each early return here relies on the
    // reader having set one. The count comes first, before any argument is touched.
    if (!in.expect_count(1))
        return nullptr;
    const qoz::PyTextArg text = in.read_text(1);
    // The text and its length may be used only after this check, since a refused argument, such as
    // a bytearray, leaves nothing valid to hand back.
    if (in.failed())
        return nullptr;
    // Two results make finish() return a tuple. Passing the length along with the text keeps an
    // embedded NUL: b'a\0b' gives (3, 'a\x00b'), where reading up to the NUL would give 'a'.
    qoz::PyResults out;
    out.add_int(text.length);
    out.add_text(text.text, static_cast<size_t>(text.length));
    return out.finish();
}

// Plain py_fn<f> takes its rules from the C++ signature. Kinds are spelled out where the signature
// cannot tell them, such as a text buffer's size, optional arguments or a pointer paired with its
// length. The all-null row ends the table, and since CPython's function objects point at their
// PyMethodDef, the table has to outlive the module.
PyMethodDef PROBE_ROWS[] = {
    {"take_int", py_fn<take_int>, METH_VARARGS, ""},
    {"take_unsigned", py_fn<take_unsigned>, METH_VARARGS, ""},
    {"take_size", py_fn<take_size>, METH_VARARGS, ""},
    {"take_score", py_fn<take_score, In<int>, FromFloat<unsigned int>>, METH_VARARGS, ""},
    {"take_float", py_fn<take_float>, METH_VARARGS, ""},
    {"take_double", py_fn<take_double>, METH_VARARGS, ""},
    {"take_text", py_fn<take_text>, METH_VARARGS, ""},
    {"take_int_int_text", py_fn<take_int_int_text>, METH_VARARGS, ""},
    {"take_texts",
     py_fn<take_texts, In<const char*>, Optional<In<const char*>>, Optional<In<const char*>>>,
     METH_VARARGS, ""},
    {"take_floats", py_fn<take_floats, TableArray<float, 1, FLOATS_MOST>>, METH_VARARGS,
     ""},
    {"take_nothing", py_fn<take_nothing>, METH_VARARGS, ""},
    {"take_bytes", py_fn<take_bytes, Bytes<const unsigned char>, BytesLength<1>>, METH_VARARGS,
     ""},
    {"give_int", py_fn<give_int>, METH_VARARGS, ""},
    {"give_unsigned", py_fn<give_unsigned>, METH_VARARGS, ""},
    {"give_float", py_fn<give_float>, METH_VARARGS, ""},
    {"give_pair", py_fn<give_pair>, METH_VARARGS, ""},
    {"give_full_text", py_fn<give_full_text, TextOut<8>>, METH_VARARGS, ""},
    {"give_bad_utf8", py_fn<give_bad_utf8, TextOut<4>>, METH_VARARGS, ""},
    {"give_flag", py_fn_result<give_flag>, METH_VARARGS, ""},
    {"give_null_text", py_fn_result<give_null_text>, METH_VARARGS, ""},
    {"create", py_fn_creator<create>, METH_VARARGS, ""},
    {"throw_runtime_error", py_fn_result<throw_runtime_error>, METH_VARARGS, ""},
    {"throw_bad_alloc", py_fn_result<throw_bad_alloc>, METH_VARARGS, ""},
    {"text_and_length", qoz::py_guarded<text_and_length>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

// Gives each test a running interpreter with test_probe registered and imported, and an empty
// record. An import made here stays visible to the expressions and commands the tests run later.
class PyBindTest : public python_test::PythonTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp only returns from that function. Without this
        // wrapper the lines below would go on to use an interpreter that may not be up.
        ASSERT_NO_FATAL_FAILURE(python_test::PythonTest::SetUp());
        // Registering touches Python objects, so this thread must hold the interpreter lock. The
        // result is asserted only after the release, because a failing ASSERT returns at once and
        // would leave the lock held.
        PyGILState_STATE state = PyGILState_Ensure();
        const bool registered = qoz::QOZ_Python_Register_lib("test_", "probe", PROBE_ROWS);
        PyGILState_Release(state);
        ASSERT_TRUE(registered);
        ASSERT_TRUE(python_test::run("import test_probe"));
        received.clear();
    }
};

// What a call gives (its repr, or its exception) and what the export received ("" when the
// export was not called).
struct Case {
    // Written without the module name, which expect_cases puts in front.
    const char* call;
    const char* outcome;
    // Compared with the global of the same name, which is cleared before each call. An empty
    // string therefore states that no export recorded anything, as for a refused argument or for
    // the give_ exports, which record nothing.
    const char* received;
};

// Runs the cases from begin up to, but not including, end. The checks do not stop the loop, so one
// wrong row leaves the others tested, and the call is printed to tell which row failed.
void expect_cases(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c) {
        received.clear();
        EXPECT_EQ(outcome_of(std::string("test_probe.") + c->call), c->outcome) << c->call;
        EXPECT_EQ(received, c->received) << c->call;
    }
}

// ---- Arguments ----

TEST_F(PyBindTest, IntegerLettersRefuseWhatPython3RefusesAndTruncateFloats)
{
    // A signed int is checked in two steps, which shows in the messages: 2**40 fits a C long but
    // not an int, while 2**70 does not even fit the long. Floats are cut towards zero before
    // anything else, so -2.5 becomes -2 and wraps to 4294967294, and 2.0**32 - 0.5 still fits as
    // 4294967295.
    const Case cases[] = {
        {"take_int(-5)", "None", "int -5"},
        {"take_int(True)", "None", "int 1"},
        {"take_int(2.9)", "None", "int 2"},
        {"take_int(-2.9)", "None", "int -2"},
        {"take_int('5')", "TypeError: 'str' object cannot be interpreted as an integer", ""},
        {"take_int(None)", "TypeError: 'NoneType' object cannot be interpreted as an integer", ""},
        {"take_int(2**40)", "OverflowError: signed integer is greater than maximum", ""},
        {"take_int(-2**40)", "OverflowError: signed integer is less than minimum", ""},
        {"take_int(2**70)", "OverflowError: Python int too large to convert to C long", ""},
        {"take_int(2.0**40)", "OverflowError: signed integer is greater than maximum", ""},
        {"take_int(float('nan'))", "ValueError: cannot convert float NaN to integer", ""},
        {"take_int(float('-inf'))", "OverflowError: cannot convert float infinity to integer",
         ""},
        {"take_unsigned(-1)", "None", "unsigned 4294967295"},
        {"take_unsigned(-2.5)", "None", "unsigned 4294967294"},
        {"take_unsigned(-2**31)", "None", "unsigned 2147483648"},
        {"take_unsigned(2**32 - 1)", "None", "unsigned 4294967295"},
        {"take_unsigned(2.0**32 - 0.5)", "None", "unsigned 4294967295"},
        {"take_unsigned('1')", "TypeError: 'str' object cannot be interpreted as an integer", ""},
        {"take_unsigned(float('nan'))", "ValueError: cannot convert float NaN to integer", ""},
        {"take_size(-1)", "None", "size 18446744073709551615"},
        {"take_size(2**40 + 0.5)", "None", "size 1099511627776"},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

// A number that no integer of the argument's width holds, signed or unsigned, would wrap into
// another id or count: it raises OverflowError naming the function and the argument, and the
// export is not called.
TEST_F(PyBindTest, NumbersNoIntegerOfTheirWidthHoldsAreRefused)
{
    // The accepted range runs from -2**31 to 2**32 - 1, and the cases sit just outside both ends.
    // Wrapped instead, 2**40 + 5 would arrive as 5, a plausible id. The message quotes the number
    // as the script gave it, so a float keeps its fraction: 4294967303.9.
    const Case cases[] = {
        {"take_unsigned(2**32)",
         "OverflowError: test_probe.take_unsigned() argument 1: 4294967296 is out of the range "
         "of a 32-bit integer",
         ""},
        {"take_unsigned(2**40 + 5)",
         "OverflowError: test_probe.take_unsigned() argument 1: 1099511627781 is out of the "
         "range of a 32-bit integer",
         ""},
        {"take_unsigned(-2**31 - 1)",
         "OverflowError: test_probe.take_unsigned() argument 1: -2147483649 is out of the range "
         "of a 32-bit integer",
         ""},
        {"take_unsigned(2**70)",
         "OverflowError: test_probe.take_unsigned() argument 1: 1180591620717411303424 is out "
         "of the range of a 32-bit integer",
         ""},
        {"take_unsigned(2.0**32 + 7.9)",
         "OverflowError: test_probe.take_unsigned() argument 1: 4294967303.9 is out of the "
         "range of a 32-bit integer",
         ""},
        {"take_score(1, 2.0**32)",
         "OverflowError: test_probe.take_score() argument 2: 4294967296.0 is out of the range "
         "of a 32-bit integer",
         ""},
        {"take_score(1, float('inf'))",
         "OverflowError: cannot convert float infinity to integer", ""},
        {"take_score(1, float('nan'))", "ValueError: cannot convert float NaN to integer", ""},
        // Within the unsigned range a score wraps as it always has.
        {"take_score(1, -1.5)", "None", "score 1 4294967295"},
        {"take_score(1, 2.0**31 + 0.5)", "None", "score 1 2147483648"},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

TEST_F(PyBindTest, FloatAndTextLettersFollowPython3)
{
    const Case cases[] = {
        {"take_float(3)", "None", "float 3"},
        {"take_float(0.1)", "None", "float 0.1"},
        {"take_float(1e300)", "None", "float inf"},
        {"take_float('1')", "TypeError: must be real number, not str", ""},
        {"take_float(None)", "TypeError: must be real number, not NoneType", ""},
        {"take_double(0.1)", "None", "double 0.10000000000000001"},
        {"take_text('h\\u00e9')", "None", "text h\xc3\xa9"},
        {"take_text('')", "None", "text "},
        {"take_text(b'abc')", "TypeError: argument 1 must be str, not bytes", ""},
        {"take_text('a\\0b')", "ValueError: embedded null character", ""},
        {"take_text(None)", "TypeError: argument 1 must be str, not None", ""},
        {"take_text(5)", "TypeError: argument 1 must be str, not int", ""},
        {"take_text('\\udc80')",
         "UnicodeEncodeError: 'utf-8' codec can't encode character '\\udc80' in position 0: "
         "surrogates not allowed",
         ""},
        {"text_and_length(b'a\\0b')", "(3, 'a\\x00b')", ""},
        {"text_and_length('h\\u00e9')", "(3, 'hé')", ""},
        {"text_and_length(bytearray(b'x'))",
         "TypeError: argument 1 must be read-only bytes-like object, not bytearray", ""},
        {"text_and_length(5)", "TypeError: a bytes-like object is required, not 'int'", ""},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

// "s#" as a row kind: the export receives every byte and their number, NULs included.
TEST_F(PyBindTest, BytesReachTheExportWithTheirLength)
{
    // In the case with a good first and a bad second argument, the bytes have already been read
    // when the number fails, and the export must still not run.
    const Case cases[] = {
        {"take_bytes(b'a\\0b', 7)", "None", "bytes 61 00 62 (3) 7"},
        {"take_bytes(b'', -1)", "None", "bytes (0) -1"},
        {"take_bytes('h\\u00e9', 0)", "None", "bytes 68 c3 a9 (3) 0"},
        {"take_bytes(bytearray(b'x'), 0)",
         "TypeError: argument 1 must be read-only bytes-like object, not bytearray", ""},
        {"take_bytes(None, 0)", "TypeError: a bytes-like object is required, not 'NoneType'",
         ""},
        {"take_bytes(b'x', 'y')", "TypeError: 'str' object cannot be interpreted as an integer",
         ""},
        {"take_bytes(b'x')", "TypeError: function takes exactly 2 arguments (1 given)", ""},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

// The count is checked before any argument; the first bad argument stops the reading.
TEST_F(PyBindTest, TheArgumentCountIsCheckedAndNothingRunsAfterAFailedRead)
{
    // The call with 'x' and 5 has two wrong arguments, and only the error of the first is
    // expected. The counts also fix the wording: "1 argument" but "0 arguments".
    const Case cases[] = {
        {"take_int_int_text(1, 2, 'x')", "None", "1 2 x"},
        {"take_int_int_text(1, 2)", "TypeError: function takes exactly 3 arguments (2 given)",
         ""},
        {"take_int_int_text(1, 2, 'x', 4)",
         "TypeError: function takes exactly 3 arguments (4 given)", ""},
        {"take_int(1, 2)", "TypeError: function takes exactly 1 argument (2 given)", ""},
        {"take_nothing(1)", "TypeError: function takes exactly 0 arguments (1 given)", ""},
        {"take_nothing()", "None", "nothing"},
        {"take_int_int_text(1, 'x', 5)",
         "TypeError: 'str' object cannot be interpreted as an integer", ""},
        {"take_int_int_text(1, 2, b'x')", "TypeError: argument 3 must be str, not bytes", ""},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

// Optional texts left out reach the export as null.
TEST_F(PyBindTest, OptionalArgumentsLeftOutArriveAsNone)
{
    // Leaving an argument out is not the same as passing None, which is refused like any other
    // value that is not a str. One required and two optional texts give the bounds "at least 1"
    // and "at most 3".
    const Case cases[] = {
        {"take_texts('a', 'b', 'c')", "None", "a b c"},
        {"take_texts('a', 'b')", "None", "a b null"},
        {"take_texts('a')", "None", "a null null"},
        {"take_texts()", "TypeError: function takes at least 1 argument (0 given)", ""},
        {"take_texts('a', 'b', 'c', 'd')",
         "TypeError: function takes at most 3 arguments (4 given)", ""},
        {"take_texts('a', None)", "TypeError: argument 2 must be str, not None", ""},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

// Run as a command, a bad argument fails it and leaves the parser's text as the error line.
TEST_F(PyBindTest, ABadArgumentFailsTheCommandWithTheParsersErrorLine)
{
    EXPECT_FALSE(python_test::run("test_probe.take_int('x')"));
    // The record was cleared in SetUp and nothing has written to it since, so an empty one shows
    // that the export did not run.
    EXPECT_EQ(received, "");
    const char* error = python_test::host().get_error_message();
    // Fatal on purpose: building a std::string from a null pointer is undefined.
    ASSERT_NE(error, nullptr);
    // Searches for the parser's text rather than comparing the whole message, which leaves room
    // for whatever the host puts around it.
    EXPECT_NE(std::string(error).find("'str' object cannot be interpreted as an integer"),
              std::string::npos)
        << error;
}

TEST_F(PyBindTest, SequencesGiveTheirCountOfNumbers)
{
    // Converting the first element runs script code that empties the very list being read. A
    // reader that relied on the length it saw at the start would reach for elements that are gone;
    // the expected result is 4.0 from the first element and zeros after it.
    ASSERT_TRUE(python_test::run("class Shrinking:\n"
                                 "    def __float__(self):\n"
                                 "        shrinking.clear()\n"
                                 "        return 4.0\n"
                                 "shrinking = [Shrinking(), 2.0, 3.0]\n"));
    // The count comes from the script and need not match the sequence. The generator could give
    // five numbers but is asked for two, (1,) leaves two zeros, and 2**31 - 1 is held to
    // FLOATS_MOST, so four elements are made. A negative count makes none, yet still arrives as
    // asked.
    const Case cases[] = {
        {"take_floats(3, [1, 2.5, 3])", "None", "floats 1.00 2.50 3.00 of 3"},
        {"take_floats(2, (x / 2 for x in range(5)))", "None", "floats 0.00 0.50 of 2"},
        // A shorter sequence is not read past its end: the rest reads 0.
        {"take_floats(3, (1,))", "None", "floats 1.00 0.00 0.00 of 3"},
        // An element emptying its own list stops the reading there.
        {"take_floats(3, shrinking)", "None", "floats 4.00 0.00 0.00 of 3"},
        {"take_floats(0, [])", "None", "floats of 0"},
        // A count makes no more elements than the row's limit, whatever it asks for.
        {"take_floats(2**31 - 1, [1])", "None", "floats 1.00 0.00 0.00 0.00 of 2147483647"},
        {"take_floats(-2, [1])", "None", "floats of -2"},
        {"take_floats(2, 5)", "TypeError: expected a sequence", ""},
        {"take_floats(2, [1, 'x'])", "TypeError: must be real number, not str", ""},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

// ---- Results ----

TEST_F(PyBindTest, ResultsComeBackAsNoneTheValueOrATupleOfTypedValues)
{
    // A single output comes back bare and two come back as a tuple. give_pair(2) and create(0)
    // look alike to the script, although the first export wrote nothing and the second wrote
    // values that are dropped.
    const Case cases[] = {
        {"take_nothing()", "None", "nothing"},
        {"give_int()", "-7", ""},
        {"give_unsigned()", "4000000000", ""},
        {"give_float()", "0.5", ""},
        {"give_pair(1)", "(3, 0.25)", ""},
        // A getter that finds nothing gives its zeros, not an exception.
        {"give_pair(2)", "(0, 0.0)", ""},
        {"give_full_text()", "'abcdefgh'", ""},
        {"give_bad_utf8()", "'\xef\xbf\xbd'", ""},
        {"give_flag()", "1", ""},
        {"give_null_text()", "None", ""},
        {"create(1)", "(9, 1.5)", ""},
        // A failed creation gives the zeros of its outputs' types, whatever it wrote.
        {"create(0)", "(0, 0.0)", ""},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

// A C++ exception must not unwind through the interpreter's C frames, so it has to be turned into
// a Python one before the call returns.
TEST_F(PyBindTest, CppExceptionsBecomePythonExceptions)
{
    EXPECT_EQ(outcome_of("test_probe.throw_runtime_error()"), "RuntimeError: probe failure");
    EXPECT_EQ(outcome_of("test_probe.throw_bad_alloc()"), "MemoryError: ");
}

// Every result shape and every failing parse, 10,000 times each: the interpreter's block count
// and None's reference count come back to where they were.
TEST_F(PyBindTest, NoReferenceIsLeftBehindByAnyPath)
{
    // Each tuple is a callable followed by its arguments. The script leaves its two measurements
    // in globals, which are read back below.
    ASSERT_TRUE(python_test::run(python_test::growth_over_calls(
        "    (test_probe.take_nothing,), (test_probe.give_int,), (test_probe.give_float,),\n"
        "    (test_probe.give_pair, 1), (test_probe.give_pair, 2), (test_probe.give_full_text,),\n"
        "    (test_probe.give_null_text,), (test_probe.create, 0), (test_probe.create, 1),\n"
        "    (test_probe.take_text, 'abc'), (test_probe.take_floats, 3, [1, 2, 3]),\n"
        "    (test_probe.text_and_length, b'ab'),\n"
        "    (test_probe.take_int, 'x'), (test_probe.take_int, None), (test_probe.take_int, 2**40),\n"
        "    (test_probe.take_text, b'x'), (test_probe.take_text, 'a\\0b'),\n"
        "    (test_probe.take_int, 1, 2), (test_probe.take_int_int_text, 1, 2),\n"
        "    (test_probe.take_int_int_text, 1, 2, 3), (test_probe.take_floats, 2, 5),\n"
        "    (test_probe.take_floats, 2, [1, 'x']), (test_probe.throw_runtime_error,),\n"
        "    (test_probe.text_and_length, 5),\n"
        "    (test_probe.take_bytes, b'ab', 1), (test_probe.take_bytes, 'h\\u00e9', 1),\n"
        "    (test_probe.take_bytes, 5, 1), (test_probe.take_bytes, b'ab', 'x'),\n")));
    const int block_growth = std::stoi(python_test::global_repr("block_growth"));
    const int none_growth = std::stoi(python_test::global_repr("none_growth"));
    // One block lost per call would add 10,000, far above the 8 allowed for the interpreter's own
    // small changes. The absolute value matters most for None below: a reference given away
    // without being counted makes its count fall instead of rise.
    EXPECT_LE(std::abs(block_growth), 8);
    EXPECT_LE(std::abs(none_growth), 2);
}

// ---- Ints handed on as bytes ----

int take_colour_bytes(unsigned char r, unsigned char g, unsigned char b)
{
    // Unsigned chars are promoted to int when passed through the ellipsis, and their values of 0
    // to 255 print the same with %u.
    return receive("bytes %u %u %u", r, g, b);
}

PyMethodDef BYTE_PROBE_ROWS[] = {
    {"take_colour_bytes", py_fn<take_colour_bytes>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

TEST_F(PyBindTest, IntsHandedOnAsBytesKeepTheirLow8Bits)
{
    // Registered within the test, since the fixture only sets up test_probe. As there, the lock is
    // released before the result is asserted.
    PyGILState_STATE state = PyGILState_Ensure();
    const bool registered = qoz::QOZ_Python_Register_lib("test_", "byte_probe", BYTE_PROBE_ROWS);
    PyGILState_Release(state);
    ASSERT_TRUE(registered);
    ASSERT_TRUE(python_test::run("import test_byte_probe"));
    const char* const read_as_int =
        "TypeError: 'str' object cannot be interpreted as an integer";
    // Each number is first read as a signed int and then loses all but its low 8 bits: 256 gives
    // 0, -1 gives 255, 300 gives 300 - 256 = 44, and -2.9 is cut to -2 and gives 254. A number too
    // big for an int is therefore refused, not reduced.
    const Case cases[] = {
        {"take_colour_bytes(255, 128, 0)", "None", "bytes 255 128 0"},
        {"take_colour_bytes(256, -1, 300)", "None", "bytes 0 255 44"},
        {"take_colour_bytes(2.9, -2.9, True)", "None", "bytes 2 254 1"},
        // They are read by the "i" rule first.
        {"take_colour_bytes(2**31, 0, 0)",
         "OverflowError: signed integer is greater than maximum", ""},
        {"take_colour_bytes(0, 0, '1')", read_as_int, ""},
    };
    // Repeats the loop of expect_cases because that one always calls into test_probe.
    for (const Case& c : cases) {
        received.clear();
        EXPECT_EQ(outcome_of(std::string("test_byte_probe.") + c.call), c.outcome) << c.call;
        EXPECT_EQ(received, c.received) << c.call;
    }
}

// ---- What the rows tell the script reference ----

std::string kinds(int count, const KindWord* words)
{
    // Joins the words with single spaces, as in "integer number", with none before the first. A
    // count of 0 gives an empty string and never reads the array, so the pointer does not matter
    // then.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(i ? " " : "") + text_of(words[i]);
    return text;
}

// Python gives whole numbers back as ints, where Lua's same row gives floats.
TEST(PyBindDescriptionTest, PythonsRowsTellIntegerResultsOptionalTextsAndTheCreatorsForm)
{
    // What is expected of one row's description. The counts and words follow what a script passes
    // and gets, not the C++ parameters.
    struct Described {
        const char* row;
        // The description is looked up by this function, so it must be the same instantiation,
        // with the same kinds, as in PROBE_ROWS.
        PyCFunction function;
        const char* arguments;
        int optional;
        const char* results;
        // True just for the creator's row. give_pair's row says false, even though give_pair(2)
        // gives zeros as well.
        bool zeros_on_failure;
    };
    // The bytes and their length are three C++ parameters with the number after them, but two
    // script arguments: "bytes integer". take_floats goes the other way, its one parameter being a
    // count and a sequence: "integer table". Outputs appear only among the results.
    const Described cases[] = {
        {"give_pair", py_fn<give_pair>, "integer", 0, "integer number", false},
        {"give_flag", py_fn_result<give_flag>, "", 0, "flag", false},
        {"take_texts",
         py_fn<take_texts, In<const char*>, Optional<In<const char*>>, Optional<In<const char*>>>,
         "text text text", 2, "", false},
        {"take_bytes", py_fn<take_bytes, Bytes<const unsigned char>, BytesLength<1>>,
         "bytes integer", 0, "", false},
        {"create", py_fn_creator<create>, "integer", 0, "integer number", true},
        {"take_floats", py_fn<take_floats, TableArray<float, 1, FLOATS_MOST>>,
         "integer table", 0, "", false},
    };
    for (const Described& c : cases) {
        const RowDescription* row = qoz::binding::RowDescriptions::of(c.function);
        // Fatal, because the checks below read through the pointer.
        ASSERT_NE(row, nullptr) << c.row;
        EXPECT_EQ(kinds(row->arguments, row->argument_kinds), c.arguments) << c.row;
        EXPECT_EQ(row->optional_arguments, c.optional) << c.row;
        EXPECT_EQ(kinds(row->results, row->result_kinds), c.results) << c.row;
        EXPECT_EQ(row->zeros_on_failure, c.zeros_on_failure) << c.row;
    }
    // A function written by hand and wrapped with py_guarded has no kinds to describe, so the
    // lookup gives null, and users of it have to expect that.
    EXPECT_EQ(qoz::binding::RowDescriptions::of(qoz::py_guarded<text_and_length>), nullptr);
}

}  // namespace py_bind_test
