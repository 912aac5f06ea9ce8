// The kinds of a script function's parameters, shared by every script language: for each
// parameter of a script-API export, how many script arguments it takes, how many values it
// gives back, what the call keeps for it and what the export receives. How one script value
// becomes a number or a text, and how a result becomes a script value, is each language's
// own: a kind reads and pushes only through the language it is given (see "A language" below).
// Included by the library sources and the row machinery (binding_row.h) only, so that the
// templates stay out of every other file.
//
// Each kind tells for one parameter of the export:
//   Value                       what the call keeps for it, zeroed at the start
//   width                       how many script arguments it takes
//   results                     how many values it gives back after the call
//   read<L>(state, first)       its value, from the arguments first .. first + width - 1
//   pass(value)                 what the export receives
//   push<L>(state, value)       gives back its values after the call, answers how many
//
// ---- A language ----
// A struct of static functions that the kinds read and push through. Arguments are numbered
// from 1, as scripts count them in error messages; an argument past the last given reads as
// none, which each reader turns into its own "nothing" (0, null). A language needs only the
// functions that the kinds of its rows call.
//   State                       what one call reads from and pushes to
//   RESULT_ROOM                 how many values a call may push without asking for room
//   reserve_results(state, n)   room for n values
// Readers, one per rule, each named after the parameter type or the rule it serves:
//   arg_number (double), arg_float, arg_int, arg_byte (unsigned char), arg_u32 (unsigned int),
//   arg_size (unsigned 64 bits), arg_flag (bool), arg_integer (an int by the language's own
//   integer rule), arg_string (a text, converting what the language converts), arg_string_only
//   (a text only from a text), arg_float_if_number(state, n, fallback),
//   arg_int_if_number(state, n, fallback), arg_any_as_text(state, n, buffer, rule) (any
//   value shown as a text by the ShowRule, written into buffer unless it is a text already),
//   arg_pointer, arg_any_as_wide_text(state, n, buffer) (any value shown as a wide text,
//   written into buffer unless it is a text already)
// The integer readers (arg_int, arg_byte, arg_u32, arg_size, arg_flag, arg_integer and the
// table arrays of ints and sizes) refuse a number that no integer of their width holds, signed
// or unsigned (fits_integer), with the language's error naming the function and the argument:
// an id or a count past its width never wraps into another one. check_integral(state, n,
// value, bits) refuses so a value a kind read by another reader.
// Table arrays: check_table(state, n) (the one reader that may fail the call), then
//   arg_table_ints, arg_table_floats, arg_table_sizes (state, n, count) and
//   arg_table_vectors(state, n, count, components), each giving a block the language owns for
//   the length of the call; arg_table_colour_bytes(state, n, count), three bytes a colour.
// arg_pointer_room(state, n): the bytes behind a pointer argument when the language owns its
//   block, else the largest value.
// arg_bytes(state, n): a block of bytes given with its length (ByteRun), a text or the
//   language's byte string, embedded NULs included; the bytes stay the argument's for the call.
// Pushers, each answering how many values it pushed:
//   push_number(double), push_flag(bool), push_text(const char*, null for none),
//   push_text_of_length(const char*, length), push_pointer(const void*), push_zeros(count)
//   push_integer(long long), for IntegerOut: the language's own integer type where it has one
// Optional:
//   push_int64(long long), push_uint64(unsigned long long): integral results as the language's
//   own integers, for a language whose scripts tell integers and floats apart (Python); without
//   them every number goes out through push_number
//   failed(state): true once a reader has failed the call, for a language whose readers cannot
//   leave it (Python sets an exception and returns); the call then stops before the export
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qoz {
namespace binding {

// The characters of a text that arg_any_as_text writes, its terminator included.
constexpr size_t ANY_TEXT_BUFFER = 32;

// How arg_any_as_text shows the values that are neither texts nor numbers: each language's rule
// of that name. Values: nil as "nil", a boolean as the integer the language makes of it. Gui:
// nil as "[nil]", a boolean not allowed. FontText2D: as Values, but the values that are not
// allowed give an empty text. FontText3D: as Gui.
enum class ShowRule { Values, Gui, FontText2D, FontText3D };

// The wide characters of a text that arg_any_as_wide_text writes, its terminator included.
constexpr size_t ANY_WIDE_TEXT_BUFFER = 32;

// ---- Giving back one value, by its type ----

template <class L, class = void>
struct GivesWholeNumbers : std::false_type {};
template <class L>
struct GivesWholeNumbers<
    L, std::void_t<decltype(L::push_int64(std::declval<typename L::State>(), 0LL))>>
    : std::true_type {};
// Whether the language gives integral results back as its own integers (push_int64).
template <class L>
constexpr bool gives_whole_numbers_v = GivesWholeNumbers<L>::value;

template <class L, class T>
int push_value(typename L::State state, const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return L::push_flag(state, value);
    else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
        return L::push_text(state, value);
    else if constexpr (std::is_pointer_v<T>)
        return L::push_pointer(state, value);
    else if constexpr (std::is_integral_v<T> && gives_whole_numbers_v<L>) {
        if constexpr (std::is_signed_v<T>)
            return L::push_int64(state, static_cast<long long>(value));
        else
            return L::push_uint64(state, static_cast<unsigned long long>(value));
    } else
        return L::push_number(state, static_cast<double>(value));
}

// A float truncated toward zero and taken modulo 2^bits of T, as a C cast of an in-range value
// gives; NaN and infinities give 0. Written out because a cast of an out-of-range float is
// undefined.
template <class T>
T wrap_float(double value)
{
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4, "32 bits at most");
    if (!(value - value == 0.0))
        return 0;
    const double range = 4294967296.0;
    double wrapped = std::fmod(std::trunc(value), range);
    if (wrapped < 0)
        wrapped += range;
    return static_cast<T>(static_cast<uint32_t>(wrapped));
}

// Whether an integer parameter Bits wide (32 or 64) takes `number`: its integral part lies
// within the signed or the unsigned range of that width, so -1 and 2^32 - 1 fit 32 bits and
// 2^32 does not. NaN and the infinities fit no width. A number that does not fit is refused
// with the language's error rather than wrapped into another id or size; both languages refuse
// by this one rule.
template <int Bits>
bool fits_integer(double number)
{
    static_assert(Bits == 32 || Bits == 64, "32 or 64 bits");
    if constexpr (Bits == 32)
        return number > -2147483649.0 && number < 4294967296.0;
    else
        // No double lies strictly between -(2^63) - 1 and -(2^63): the integral part needs no
        // look of its own.
        return number >= -9223372036854775808.0 && number < 18446744073709551616.0;
}

struct NoValue {};

// ---- Inputs ----

// A value read from one argument by the reader of its type. The types and the range each
// reader gives: int (32 bits, signed), float, double, bool, unsigned char (8 bits), unsigned
// int (32 bits), unsigned long and unsigned long long (64 bits), long and long long (a signed
// 64-bit offset), const char* (a text, null for none) and void* (a pointer the script holds).
template <class T>
struct In {
    using Value = T;
    static constexpr int width = 1;
    static constexpr int results = 0;
    template <class L>
    static Value read(typename L::State state, int index)
    {
        if constexpr (std::is_same_v<T, int>)
            return L::arg_int(state, index);
        else if constexpr (std::is_same_v<T, float>)
            return L::arg_float(state, index);
        else if constexpr (std::is_same_v<T, double>)
            return L::arg_number(state, index);
        else if constexpr (std::is_same_v<T, bool>)
            return L::arg_flag(state, index);
        else if constexpr (std::is_same_v<T, unsigned char>)
            return L::arg_byte(state, index);
        else if constexpr (std::is_same_v<T, unsigned int>)
            return L::arg_u32(state, index);
        else if constexpr (std::is_same_v<T, unsigned long> ||
                           std::is_same_v<T, unsigned long long>)
            return static_cast<T>(L::arg_size(state, index));
        else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, long long>)
            // The size's 64 bits taken as signed: truncated toward zero (-2.5 reads -2), and
            // a number past the signed range, within the unsigned one, wraps as the size does.
            return static_cast<T>(L::arg_size(state, index));
        else if constexpr (std::is_same_v<T, const char*>)
            return L::arg_string(state, index);
        else if constexpr (std::is_same_v<T, void*>)
            return L::arg_pointer(state, index);
        else
            static_assert(sizeof(T) == 0, "no reader for this parameter type");
    }
    static T pass(Value& value) { return value; }
    template <class L>
    static int push(typename L::State, const Value&)
    {
        return 0;
    }
};

// An integer the script gives as a float (read by the float reader), passed as T: truncated
// toward zero and wrapped as wrap_float does. A float beyond 32 bits, NaN or an infinity is
// refused (check_integral).
template <class T>
struct FromFloat : In<float> {
    template <class L>
    static float read(typename L::State state, int index)
    {
        const float value = L::arg_float(state, index);
        L::check_integral(state, index, value, 32);
        return value;
    }
    static T pass(Value& value) { return wrap_float<T>(value); }
};

// K for an argument the script may leave out, which then reads as none (a null text). The
// optional arguments come last; a language that checks the number of arguments (Python) asks
// for the others only.
template <class K>
struct Optional : K {
    static constexpr bool optional = true;
};
template <class K, class = void>
struct IsOptional : std::false_type {};
template <class K>
struct IsOptional<K, std::void_t<decltype(K::optional)>> : std::bool_constant<K::optional> {};

// An int read by the language's own integer rule (Lua: booleans read 0, 2.5 is refused).
struct Integer : In<int> {
    template <class L>
    static int read(typename L::State state, int index)
    {
        return L::arg_integer(state, index);
    }
};

// A flag true only when the number reads 1 as an int (2 and -1 are false), for the rows whose
// flag is an exact choice rather than "anything but 0".
struct FlagIfOne : In<bool> {
    template <class L>
    static bool read(typename L::State state, int index)
    {
        return L::arg_int(state, index) == 1;
    }
};

// A count read as a 32-bit int and widened with its sign to 64 bits: -1 reads the largest
// count, which the export must refuse itself.
struct SignedCount : In<unsigned long> {
    template <class L>
    static unsigned long read(typename L::State state, int index)
    {
        return static_cast<unsigned long>(static_cast<long>(L::arg_int(state, index)));
    }
};

// An index read as a 32-bit int whose bits are widened without sign to 64 bits: -1 reads
// 2^32 - 1, an index past any list, which the export refuses itself.
struct UnsignedIndex : In<unsigned long> {
    template <class L>
    static unsigned long read(typename L::State state, int index)
    {
        return static_cast<unsigned long>(static_cast<uint32_t>(L::arg_int(state, index)));
    }
};

// The same count read by the language's own integer rule (Lua: 2.5 and 2^32 + 5 are refused).
struct IntegerSignedCount : In<unsigned long> {
    template <class L>
    static unsigned long read(typename L::State state, int index)
    {
        return static_cast<unsigned long>(static_cast<long>(L::arg_integer(state, index)));
    }
};

// A float taken only from an argument that is a number, else Fallback.
template <int Fallback>
struct FloatIfNumber : In<float> {
    template <class L>
    static float read(typename L::State state, int index)
    {
        return L::arg_float_if_number(state, index, static_cast<float>(Fallback));
    }
};

// An int taken only from an argument that is a number (a numeric text does not count), else
// Fallback.
template <int Fallback>
struct IntIfNumber : In<int> {
    template <class L>
    static int read(typename L::State state, int index)
    {
        return L::arg_int_if_number(state, index, Fallback);
    }
};

// A text only from an argument that is a text; anything else, a number included, is null.
struct StringOnly : In<const char*> {
    template <class L>
    static const char* read(typename L::State state, int index)
    {
        return L::arg_string_only(state, index);
    }
};

// A text shown whatever its argument's type (arg_any_as_text), by the rule.
template <ShowRule Rule>
struct AnyAsTextBy {
    struct Value {
        const char* text;  // null when the text is in `buffer`
        char buffer[ANY_TEXT_BUFFER];
    };
    static constexpr int width = 1;
    static constexpr int results = 0;
    template <class L>
    static Value read(typename L::State state, int index)
    {
        Value value{};
        const char* text = L::arg_any_as_text(state, index, value.buffer, Rule);
        // The value is copied out of this frame: remember the buffer by position, not address.
        value.text = text == value.buffer ? nullptr : text;
        return value;
    }
    static const char* pass(Value& value) { return value.text ? value.text : value.buffer; }
    template <class L>
    static int push(typename L::State, const Value&)
    {
        return 0;
    }
};
using AnyAsText = AnyAsTextBy<ShowRule::Values>;
using AnyAsGuiText = AnyAsTextBy<ShowRule::Gui>;

// A wide text shown whatever its argument's type (arg_any_as_wide_text).
struct AnyAsWideText {
    struct Value {
        const wchar_t* text;  // null when the text is in `buffer`
        wchar_t buffer[ANY_WIDE_TEXT_BUFFER];
    };
    static constexpr int width = 1;
    static constexpr int results = 0;
    template <class L>
    static Value read(typename L::State state, int index)
    {
        Value value{};
        const wchar_t* text = L::arg_any_as_wide_text(state, index, value.buffer);
        value.text = text == value.buffer ? nullptr : text;
        return value;
    }
    static const wchar_t* pass(Value& value) { return value.text ? value.text : value.buffer; }
    template <class L>
    static int push(typename L::State, const Value&)
    {
        return 0;
    }
};

// N values of Element read from N arguments in a row (absent ones read as none), passed as an
// array the call owns (writable, for the exports that take their arrays without const).
template <class Element, size_t N>
struct NumberRow {
    using T = typename Element::Value;
    using Value = std::array<T, N>;
    static constexpr int width = static_cast<int>(N);
    static constexpr int results = 0;
    template <class L>
    static Value read(typename L::State state, int first)
    {
        Value values{};
        for (size_t i = 0; i < N; ++i)
            values[i] = Element::template read<L>(state, first + static_cast<int>(i));
        return values;
    }
    static T* pass(Value& values) { return values.data(); }
    template <class L>
    static int push(typename L::State, const Value&)
    {
        return 0;
    }
};

template <size_t N>
using Floats = NumberRow<In<float>, N>;
template <size_t N>
using Ints = NumberRow<In<int>, N>;

// K read from argument Index, whatever the parameters before it read: for an export whose
// parameters come in another order than the script's arguments. It takes no place in the row.
template <int Index, class K>
struct ArgAt : K {
    static constexpr int width = 0;
    template <class L>
    static typename K::Value read(typename L::State state, int)
    {
        return K::template read<L>(state, Index);
    }
};

// As ArgAt, but counted in the row's arguments with K's width: for languages that check the
// number of arguments, when every argument of a row is read out of the script's order. The
// arguments are then read, and a bad one reported, in the export's order.
template <int Index, class K>
struct ArgAtCounted : ArgAt<Index, K> {
    static constexpr int width = K::width;
};

// The length of the text at argument Argument, read again by the same rule as the text itself,
// for the exports that take a length after the text; a missing text gives 0.
template <int Argument, ShowRule Rule = ShowRule::Values>
struct AnyTextLength {
    using Value = unsigned long;
    static constexpr int width = 0;
    static constexpr int results = 0;
    template <class L>
    static Value read(typename L::State state, int)
    {
        char buffer[ANY_TEXT_BUFFER] = {};
        return std::strlen(L::arg_any_as_text(state, Argument, buffer, Rule));
    }
    static unsigned long pass(Value& value) { return value; }
    template <class L>
    static int push(typename L::State, const Value&)
    {
        return 0;
    }
};

// The same for a text read by the string rule (arg_string).
template <int Argument>
struct StringLength : AnyTextLength<Argument> {
    template <class L>
    static unsigned long read(typename L::State state, int)
    {
        const char* text = L::arg_string(state, Argument);
        return text ? std::strlen(text) : 0;
    }
};

// What TableArray hands on: the elements made from the table (null when there are none) and
// their count, and the count the script asked for, so that what takes them can say what it
// cut.
template <class T>
struct TableElements {
    const T* values;
    int count;
    int asked;
};

// An array filled from a table: a count argument, then the table, whose type is checked first
// (the one failure a reader raises). Elements of Components values of T (int, float or
// unsigned long long; only float has 2 to 4 components). The script's count is held to Limit
// before anything is made, so that a count never sizes a block past what it may fill: a count
// not above 0 makes no elements.
template <class T, int Components, int Limit>
struct TableArray {
    using Value = TableElements<T>;
    static constexpr int width = 2;
    static constexpr int results = 0;
    template <class L>
    static Value read(typename L::State state, int first)
    {
        L::check_table(state, first + 1);
        const int asked = L::arg_int(state, first);
        const int count = asked < 1 ? 0 : asked < Limit ? asked : Limit;
        return {elements<L>(state, first + 1, count), count, asked};
    }
    static Value pass(Value& value) { return value; }
    template <class L>
    static int push(typename L::State, const Value&)
    {
        return 0;
    }

private:
    template <class L>
    static const T* elements(typename L::State state, int table, int count)
    {
        if constexpr (Components > 1) {
            static_assert(std::is_same_v<T, float>, "vectors are of floats");
            return L::arg_table_vectors(state, table, count, Components);
        } else if constexpr (std::is_same_v<T, int>) {
            return L::arg_table_ints(state, table, count);
        } else if constexpr (std::is_same_v<T, float>) {
            return L::arg_table_floats(state, table, count);
        } else {
            static_assert(std::is_same_v<T, unsigned long long>,
                          "no table reader for this element");
            return L::arg_table_sizes(state, table, count);
        }
    }
};

// A pointer the script holds, passed as T* to the exports that take a typed block.
template <class T>
struct PointerTo : In<void*> {
    static T* pass(Value& value) { return static_cast<T*>(value); }
};

// A byte count for the pointer at argument PointerArgument, read as a 64-bit size and held to
// the bytes of a block the language owns (arg_pointer_room), so that the export never reads
// past a script's own block; beside a pointer the script only names, the count is as given.
template <int PointerArgument>
struct SizeWithin : In<unsigned long> {
    template <class L>
    static unsigned long read(typename L::State state, int index)
    {
        const unsigned long size = static_cast<unsigned long>(L::arg_size(state, index));
        const auto room = L::arg_pointer_room(state, PointerArgument);
        return size < room ? size : static_cast<unsigned long>(room);
    }
};

// An element of CountedTable: a colour of three bytes, red, green and blue.
struct Rgb8 {};

// An array filled from the table at the kind's own argument, `count` elements long, the count
// read as an int from argument CountArgument. Only a count of 1 to Limit reads the table, and
// checks its type first (the one failure a reader raises); otherwise the export receives null.
// A count past Limit is the export's to refuse: the array is never made, so a script's count
// takes no memory the export would not use. Elements: int (each value read as an int) or Rgb8
// (the values that are tables, from their fields "x", "y", "z", truncated to integers and cut
// to 8 bits).
template <class Element, int CountArgument, unsigned long Limit = 0x7FFFFFFFul>
struct CountedTable {
    using Pointer = std::conditional_t<std::is_same_v<Element, Rgb8>, unsigned char*, Element*>;
    struct Value {
        Pointer values;
    };
    static constexpr int width = 1;
    static constexpr int results = 0;
    template <class L>
    static Value read(typename L::State state, int index)
    {
        const int count = L::arg_int(state, CountArgument);
        if (count < 1 || static_cast<unsigned long>(count) > Limit)
            return {nullptr};
        L::check_table(state, index);
        if constexpr (std::is_same_v<Element, Rgb8>) {
            return {L::arg_table_colour_bytes(state, index, count)};
        } else {
            static_assert(std::is_same_v<Element, int>, "no counted table of this element");
            return {L::arg_table_ints(state, index, count)};
        }
    }
    static Pointer pass(Value& value) { return value.values; }
    template <class L>
    static int push(typename L::State, const Value&)
    {
        return 0;
    }
};

// A block of bytes with its length, as arg_bytes gives it.
struct ByteRun {
    const char* bytes;  // null when the argument is missing or refused
    size_t length;
};

// The bytes of one argument (arg_bytes), passed as T* to the exports that read a buffer; its
// length goes to the export's next parameter through BytesLength. The exports only read them.
template <class T>
struct Bytes {
    using Value = ByteRun;
    static constexpr int width = 1;
    static constexpr int results = 0;
    template <class L>
    static Value read(typename L::State state, int index)
    {
        return L::arg_bytes(state, index);
    }
    static T* pass(Value& value)
    {
        return static_cast<T*>(static_cast<void*>(const_cast<char*>(value.bytes)));
    }
    template <class L>
    static int push(typename L::State, const Value&)
    {
        return 0;
    }
};

// The length of the bytes at argument Argument, read again by the same rule; 0 when they are
// missing or refused.
template <int Argument>
struct BytesLength {
    using Value = unsigned long;
    static constexpr int width = 0;
    static constexpr int results = 0;
    template <class L>
    static Value read(typename L::State state, int)
    {
        return static_cast<unsigned long>(L::arg_bytes(state, Argument).length);
    }
    static unsigned long pass(Value& value) { return value; }
    template <class L>
    static int push(typename L::State, const Value&)
    {
        return 0;
    }
};

// ---- Values the script does not give ----

// A constant.
template <int V>
struct Fixed {
    using Value = NoValue;
    static constexpr int width = 0;
    static constexpr int results = 0;
    template <class L>
    static Value read(typename L::State, int)
    {
        return {};
    }
    static int pass(Value&) { return V; }
    template <class L>
    static int push(typename L::State, const Value&)
    {
        return 0;
    }
};
using CurrentWindow = Fixed<0>;

// A null pointer.
struct NullPointer : Fixed<0> {
    static std::nullptr_t pass(Value&) { return nullptr; }
};

// ---- Outputs ----

// An output through a pointer: starts at zero, given back after the call.
template <class T>
struct Out {
    using Value = T;
    static constexpr int width = 0;
    static constexpr int results = 1;
    template <class L>
    static Value read(typename L::State, int)
    {
        return Value{};
    }
    static T* pass(Value& value) { return &value; }
    template <class L>
    static int push(typename L::State state, const Value& value)
    {
        return push_value<L>(state, value);
    }
};

// An output given back by the language's integer pusher instead of as a number, for the
// libraries whose ids and counts reach scripts as integers.
template <class T>
struct IntegerOut : Out<T> {
    template <class L>
    static int push(typename L::State state, const T& value)
    {
        return L::push_integer(state, static_cast<long long>(value));
    }
};

// An output through a reference.
template <class T>
struct OutRef : Out<T> {
    static T& pass(T& value) { return value; }
};

// An output that starts at Start instead of 0, for getters whose "nothing found" is not 0.
// Start is any integral constant converted to T, so that float outputs can start at -1 too.
template <class T, auto Start>
struct OutFrom : Out<T> {
    template <class L>
    static T read(typename L::State, int)
    {
        return static_cast<T>(Start);
    }
};

// N floats written through one pointer, given back in order.
template <size_t N>
struct FloatsOut {
    using Value = std::array<float, N>;
    static constexpr int width = 0;
    static constexpr int results = static_cast<int>(N);
    template <class L>
    static Value read(typename L::State, int)
    {
        return Value{};
    }
    static float* pass(Value& values) { return values.data(); }
    template <class L>
    static int push(typename L::State state, const Value& values)
    {
        for (float value : values)
            L::push_number(state, value);
        return results;
    }
};

// N floats read from N arguments in a row, which the export edits in place, given back in
// order: what the script passed when the export leaves them alone.
template <size_t N>
struct FloatsEdited : Floats<N> {
    using Value = typename Floats<N>::Value;
    static constexpr int results = static_cast<int>(N);
    template <class L>
    static int push(typename L::State state, const Value& values)
    {
        for (float value : values)
            L::push_number(state, value);
        return results;
    }
};

// A text the export copies into a cleared buffer of N characters, given back as a text.
template <size_t N>
struct TextOut {
    using Value = std::array<char, N>;
    static constexpr int width = 0;
    static constexpr int results = 1;
    template <class L>
    static Value read(typename L::State, int)
    {
        return Value{};
    }
    static char* pass(Value& text) { return text.data(); }
    template <class L>
    static int push(typename L::State state, const Value& text)
    {
        // The export may have filled the buffer to its end.
        return L::push_text_of_length(state, text.data(), length_within(text));
    }
    static size_t length_within(const Value& text)
    {
        size_t length = 0;
        while (length < N && text[length] != '\0')
            ++length;
        return length;
    }
};

// ---- Values the script does not give (continued) ----

// A float of Tenths tenths in place of an argument: the fixed numbers a row hands on where the
// export takes more than the script gives.
template <int Tenths>
struct FixedTenths : Fixed<0> {
    static float pass(Value&) { return static_cast<float>(Tenths) / 10.0f; }
};

// An output the export writes as T and the row gives back as As, for rows whose result is
// narrower than the export's out-value: a 64-bit count given as a 32-bit int keeps its low 32
// bits.
template <class T, class As>
struct OutAs : Out<T> {
    template <class L>
    static int push(typename L::State state, const T& value)
    {
        return push_value<L>(state, static_cast<As>(value));
    }
};

}  // namespace binding
}  // namespace qoz
