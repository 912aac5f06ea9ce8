// Composes a script-library function from a script-API export, the shared argument readers
// (lua_args) and the result pushers (lua_results). Included by the library sources only, so
// that the templates stay out of every other file.
//
// A row names the export and, where the export's parameter types do not already say how the
// script's value is read, the kinds of its first parameters:
//
//     {"getsize",  lua_fn<QOZ_C_Window_GetSize>},             // (int id, int* w, int* h)
//     {"get_view", lua_fn<qoz_camera_get_view, Integer>},     // id read as a Lua integer
//     {"bind",     lua_fn<qoz_camera_bind, CurrentWindow>},   // window 0, then the camera id
//     {"get_name", lua_fn<qoz_node_get_name, In<int>, TextOut<128>>},
//
// Parameters without a given kind take the default of their type: a value type is read from
// the next argument, a pointer or reference to a number is an output that starts at 0 and is
// pushed after the call. Outputs are pushed in parameter order, whatever the export answered,
// so a failed getter gives its zeros. `lua_fn_result` pushes the export's answer first;
// `lua_fn_creator` pushes the outputs only when the export answered non-zero, else zeros.
//
// Lua raises argument errors by longjmp: every value a composed function holds is trivially
// destructible, and all arguments are read (and checked) before the export is called.
#pragma once

#include <lua.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "host/lua/lua_args.h"
#include "host/lua/lua_results.h"

namespace qoz {
namespace lua_bind {

// ---- Pushing one output ----

template <class T>
int push_value(lua_State* state, const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return lua_push_flag(state, value);
    else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
        return lua_push_text(state, value);
    else if constexpr (std::is_pointer_v<T>)
        return lua_push_pointer(state, value);
    else
        return lua_push_number(state, static_cast<double>(value));
}

// ---- Kinds ----
// Each kind tells for one parameter of the export:
//   Value                       what the composed function keeps for it, zeroed at the start
//   width                       how many arguments it reads
//   results                     how many values it pushes after the call
//   read(state, first)          its value, from the arguments first .. first + width - 1
//   pass(value)                 what the export receives
//   push(state, value)          the values pushed after the call

struct NoValue {};

// A value read from one argument by the reader of its type.
template <class T>
struct In {
    using Value = T;
    static constexpr int width = 1;
    static constexpr int results = 0;
    static Value read(lua_State* state, int index)
    {
        if constexpr (std::is_same_v<T, int>)
            return lua_arg_int(state, index);
        else if constexpr (std::is_same_v<T, float>)
            return lua_arg_float(state, index);
        else if constexpr (std::is_same_v<T, double>)
            return lua_arg_number(state, index);
        else if constexpr (std::is_same_v<T, bool>)
            return lua_arg_flag(state, index);
        else if constexpr (std::is_same_v<T, unsigned char>)
            return lua_arg_byte(state, index);
        else if constexpr (std::is_same_v<T, unsigned int>)
            return lua_arg_u32(state, index);
        else if constexpr (std::is_same_v<T, unsigned long> || std::is_same_v<T, unsigned long long>)
            return static_cast<T>(lua_arg_size(state, index));
        else if constexpr (std::is_same_v<T, const char*>)
            return lua_arg_string(state, index);
        else if constexpr (std::is_same_v<T, void*>)
            return lua_arg_pointer(state, index);
        else
            static_assert(sizeof(T) == 0, "no reader for this parameter type");
    }
    static T pass(Value& value) { return value; }
    static int push(lua_State*, const Value&) { return 0; }
};

// An int read with Lua's integer conversion: 2.5 and booleans read 0.
struct Integer : In<int> {
    static int read(lua_State* state, int index) { return lua_arg_integer(state, index); }
};

// A float taken only from an argument whose Lua type is number, else Fallback.
template <int Fallback>
struct FloatIfNumber : In<float> {
    static float read(lua_State* state, int index)
    {
        return lua_arg_float_if_number(state, index, static_cast<float>(Fallback));
    }
};

// A constant the script does not give.
template <int V>
struct Fixed {
    using Value = NoValue;
    static constexpr int width = 0;
    static constexpr int results = 0;
    static Value read(lua_State*, int) { return {}; }
    static int pass(Value&) { return V; }
    static int push(lua_State*, const Value&) { return 0; }
};
using CurrentWindow = Fixed<0>;

// A null pointer the script does not give.
struct NullPointer : Fixed<0> {
    static std::nullptr_t pass(Value&) { return nullptr; }
};

// N numbers of type T from N arguments in a row, each read by ReadOne (absent ones read 0),
// passed as an array.
template <class T, size_t N, T (*ReadOne)(lua_State*, int)>
struct NumberRow {
    using Value = std::array<T, N>;
    static constexpr int width = static_cast<int>(N);
    static constexpr int results = 0;
    static Value read(lua_State* state, int first)
    {
        Value values{};
        for (size_t i = 0; i < N; ++i)
            values[i] = ReadOne(state, first + static_cast<int>(i));
        return values;
    }
    static const T* pass(Value& values) { return values.data(); }
    static int push(lua_State*, const Value&) { return 0; }
};

template <size_t N>
using Floats = NumberRow<float, N, lua_arg_float>;

// A text shown whatever its argument's type (lua_arg_any_as_text).
struct AnyAsText {
    struct Value {
        const char* text;  // null when the text is in `buffer`
        char buffer[LUA_ARG_TEXT_BUFFER];
    };
    static constexpr int width = 1;
    static constexpr int results = 0;
    static Value read(lua_State* state, int index)
    {
        Value value{};
        const char* text = lua_arg_any_as_text(state, index, value.buffer);
        // The value is copied out of this frame: remember the buffer by position, not address.
        value.text = text == value.buffer ? nullptr : text;
        return value;
    }
    static const char* pass(Value& value) { return value.text ? value.text : value.buffer; }
    static int push(lua_State*, const Value&) { return 0; }
};

// An output through a pointer: starts at zero, pushed after the call.
template <class T>
struct Out {
    using Value = T;
    static constexpr int width = 0;
    static constexpr int results = 1;
    static Value read(lua_State*, int) { return Value{}; }
    static T* pass(Value& value) { return &value; }
    static int push(lua_State* state, const Value& value) { return push_value(state, value); }
};

// An output through a reference.
template <class T>
struct OutRef : Out<T> {
    static T& pass(T& value) { return value; }
};

// N floats written through one pointer, pushed in order.
template <size_t N>
struct FloatsOut {
    using Value = std::array<float, N>;
    static constexpr int width = 0;
    static constexpr int results = static_cast<int>(N);
    static Value read(lua_State*, int) { return Value{}; }
    static float* pass(Value& values) { return values.data(); }
    static int push(lua_State* state, const Value& values)
    {
        for (float value : values)
            lua_push_number(state, value);
        return results;
    }
};

// A text the export copies into a cleared buffer of N characters, pushed as a string.
template <size_t N>
struct TextOut {
    using Value = std::array<char, N>;
    static constexpr int width = 0;
    static constexpr int results = 1;
    static Value read(lua_State*, int) { return Value{}; }
    static char* pass(Value& text) { return text.data(); }
    static int push(lua_State* state, const Value& text)
    {
        // The export may have filled the buffer to its end.
        lua_pushlstring(state, text.data(), strnlen_bounded(text));
        return 1;
    }
    static size_t strnlen_bounded(const Value& text)
    {
        size_t length = 0;
        while (length < N && text[length] != '\0')
            ++length;
        return length;
    }
};

// ---- The kind of a parameter that the row leaves out ----

template <class P>
constexpr bool is_read_type_v =
    std::is_same_v<P, int> || std::is_same_v<P, float> || std::is_same_v<P, double> ||
    std::is_same_v<P, bool> || std::is_same_v<P, unsigned char> ||
    std::is_same_v<P, unsigned int> || std::is_same_v<P, unsigned long> ||
    std::is_same_v<P, unsigned long long> || std::is_same_v<P, const char*> ||
    std::is_same_v<P, void*>;

template <class P>
constexpr bool is_number_out_v = std::is_pointer_v<P> &&
                                 std::is_arithmetic_v<std::remove_pointer_t<P>> &&
                                 !std::is_const_v<std::remove_pointer_t<P>> &&
                                 !std::is_same_v<std::remove_pointer_t<P>, char>;

template <class P, class = void>
struct DefaultKind {
    static_assert(sizeof(P) == 0, "give this parameter its kind in the row");
};
template <class P>
struct DefaultKind<P, std::enable_if_t<is_read_type_v<P>>> {
    using type = In<P>;
};
template <class P>
struct DefaultKind<P, std::enable_if_t<is_number_out_v<P>>> {
    using type = Out<std::remove_pointer_t<P>>;
};
template <>
struct DefaultKind<void**> {
    using type = Out<void*>;
};
template <class T>
struct DefaultKind<T&, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_const_v<T>>> {
    using type = OutRef<T>;
};

template <size_t I, class Given, class Params, bool given = (I < std::tuple_size_v<Given>)>
struct KindAt {
    using type = std::tuple_element_t<I, Given>;
};
template <size_t I, class Given, class Params>
struct KindAt<I, Given, Params, false> {
    using type = typename DefaultKind<std::tuple_element_t<I, Params>>::type;
};

// ---- Calling ----

enum class Answer {
    Outputs,  // the outputs
    Result,   // the export's answer, then the outputs
    Creator,  // the outputs when the export answered non-zero, else as many zeros
};

template <class... K>
constexpr std::array<int, sizeof...(K)> first_positions()
{
    constexpr int widths[] = {K::width..., 0};
    std::array<int, sizeof...(K)> first{};
    int position = 1;
    for (size_t i = 0; i < sizeof...(K); ++i) {
        first[i] = position;
        position += widths[i];
    }
    return first;
}

template <auto F, Answer A, class... K, size_t... I>
int call_with(lua_State* state, std::index_sequence<I...>)
{
    constexpr std::array<int, sizeof...(K)> first = first_positions<K...>();
    (void)first;
    // Lua guarantees a C function room for LUA_MINSTACK values only.
    constexpr int most_pushed = 1 + (0 + ... + K::results);
    if constexpr (most_pushed > LUA_MINSTACK)
        luaL_checkstack(state, most_pushed, "too many results");
    // Braces: the arguments are read in order, and all before the call.
    std::tuple<typename K::Value...> values{K::read(state, first[I])...};
    static_assert(std::is_trivially_destructible_v<decltype(values)>,
                  "a Lua error may longjmp over this frame");
    using Result = decltype(F(K::pass(std::get<I>(values))...));
    int pushed = 0;
    if constexpr (A == Answer::Outputs) {
        F(K::pass(std::get<I>(values))...);
    } else {
        static_assert(!std::is_void_v<Result>, "the export answers nothing");
        Result result = F(K::pass(std::get<I>(values))...);
        if constexpr (A == Answer::Creator) {
            if (!result)
                return lua_push_zeros(state, (0 + ... + K::results));
        } else {
            pushed += push_value(state, result);
        }
    }
    ((pushed += K::push(state, std::get<I>(values))), ...);
    return pushed;
}

template <class Function>
struct Signature;
template <class R, class... P>
struct Signature<R (*)(P...)> {
    using Params = std::tuple<P...>;
};

template <auto F, Answer A, class... Given, size_t... I>
int call_deduced(lua_State* state, std::index_sequence<I...> sequence)
{
    using Params = typename Signature<decltype(F)>::Params;
    static_assert(sizeof...(Given) <= std::tuple_size_v<Params>, "more kinds than parameters");
    return call_with<F, A, typename KindAt<I, std::tuple<Given...>, Params>::type...>(state,
                                                                                    sequence);
}

template <auto F>
constexpr size_t parameter_count_v =
    std::tuple_size_v<typename Signature<decltype(F)>::Params>;

}  // namespace lua_bind

// ---- What a row names ----

// Reads the arguments, calls F and pushes its outputs.
template <auto F, class... Kinds>
int lua_fn(lua_State* state)
{
    return lua_bind::call_deduced<F, lua_bind::Answer::Outputs, Kinds...>(
        state, std::make_index_sequence<lua_bind::parameter_count_v<F>>());
}

// As lua_fn, with F's answer pushed first.
template <auto F, class... Kinds>
int lua_fn_result(lua_State* state)
{
    return lua_bind::call_deduced<F, lua_bind::Answer::Result, Kinds...>(
        state, std::make_index_sequence<lua_bind::parameter_count_v<F>>());
}

// As lua_fn, but a failed creation pushes zeros whatever F left in its outputs.
template <auto F, class... Kinds>
int lua_fn_creator(lua_State* state)
{
    return lua_bind::call_deduced<F, lua_bind::Answer::Creator, Kinds...>(
        state, std::make_index_sequence<lua_bind::parameter_count_v<F>>());
}

// ---- Text lengths, and calls guarded by the argument's Lua type ----

namespace lua_bind {


// The text rows that pass a length after the text read the text argument again, at its fixed
// position, by the same rule as the text itself; a missing text gives 0, which draws nothing.
template <int Argument>
struct AnyTextLength {
    using Value = unsigned long;
    static constexpr int width = 0;
    static constexpr int results = 0;
    static Value read(lua_State* state, int)
    {
        char buffer[LUA_ARG_TEXT_BUFFER] = {};
        return std::strlen(lua_arg_any_as_text(state, Argument, buffer));
    }
    static unsigned long pass(Value& value) { return value; }
    static int push(lua_State*, const Value&) { return 0; }
};

// The same for a text read with Lua's string conversion.
template <int Argument>
struct StringLength : AnyTextLength<Argument> {
    static unsigned long read(lua_State* state, int)
    {
        const char* text = lua_arg_string(state, Argument);
        return text ? std::strlen(text) : 0;
    }
};

}  // namespace lua_bind

// Runs Function only when the first argument is a Lua string; a number, though Lua would
// convert it, or no argument calls nothing and pushes `Zeros` zeros.
template <int (*Function)(lua_State*), int Zeros = 0>
int lua_if_string(lua_State* state)
{
    if (!lua_arg_is_string(state, 1))
        return lua_push_zeros(state, Zeros);
    return Function(state);
}

// ---- Kinds for texts taken by type, arguments out of order, start values and table arrays ----
namespace lua_bind {

// A text only from an argument whose Lua type is string (lua_arg_string_only), else null.
struct StringOnly : In<const char*> {
    static const char* read(lua_State* state, int index)
    {
        return lua_arg_string_only(state, index);
    }
};

// K read from argument Index, whatever the parameters before it read: for an export whose
// parameters come in another order than the script's arguments. It takes no place in the row.
template <int Index, class K>
struct ArgAt : K {
    static constexpr int width = 0;
    static typename K::Value read(lua_State* state, int) { return K::read(state, Index); }
};

// An output that starts at Start instead of 0, for getters whose "nothing found" is not 0.
template <class T, T Start>
struct OutFrom : Out<T> {
    static T read(lua_State*, int) { return Start; }
};

// N 32-bit integers from N arguments in a row.
template <size_t N>
using Ints = NumberRow<int, N, lua_arg_int>;

// An array filled from a table: a count argument, then the table, whose type is checked first
// (the Lua argument error). Elements of Components values of T (int, float or unsigned long
// long; only float has 2 to 4 components). Passes null when the count is not above 0, so that
// the export stores nothing; the count itself goes to the export through ArgAt.
template <class T, int Components>
struct TableArray {
    struct Value {
        T* values;
    };
    static constexpr int width = 2;
    static constexpr int results = 0;
    static Value read(lua_State* state, int first)
    {
        lua_arg_check_table(state, first + 1);
        int count = lua_arg_int(state, first);
        if constexpr (Components > 1) {
            static_assert(std::is_same_v<T, float>, "vectors are of floats");
            return {lua_arg_table_vectors(state, first + 1, count, Components)};
        } else if constexpr (std::is_same_v<T, int>) {
            return {lua_arg_table_ints(state, first + 1, count)};
        } else if constexpr (std::is_same_v<T, float>) {
            return {lua_arg_table_floats(state, first + 1, count)};
        } else {
            static_assert(std::is_same_v<T, unsigned long long>, "no table reader for this element");
            return {lua_arg_table_sizes(state, first + 1, count)};
        }
    }
    static const T* pass(Value& value) { return value.values; }
    static int push(lua_State*, const Value&) { return 0; }
};

}  // namespace lua_bind
}  // namespace qoz
