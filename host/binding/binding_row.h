// A row of a script library, whatever the language: the script-API export it calls, one kind
// per parameter (binding_kinds.h), and what the call gives back. A language composes its script
// functions from rows with `call` and its own readers and pushers; the rows, the kinds and
// their deduction from the export's signature are the same for every language.
//
// A row names the export and, where the export's parameter types do not already say how the
// script's value is read, the kinds of its first parameters:
//
//     Row<QOZ_C_Window_GetSize, Answer::Outputs>                 // (int id, int* w, int* h)
//     Row<qoz_camera_get_view, Answer::Outputs, Integer>         // id by the integer rule
//     Row<qoz_camera_bind, Answer::Outputs, CurrentWindow>       // window 0, then the camera id
//
// Parameters without a given kind take the default of their type: a value type is read from
// the next argument, a pointer or reference to a number is an output that starts at 0 and is
// given back after the call. Outputs are given back in parameter order, whatever the export
// answered, so a failed getter gives its zeros.
//
// A language may leave a call by a jump (Lua raises its errors by longjmp): every value a call
// holds is trivially destructible, and all arguments are read (and checked) before the export
// is called. A language that cannot jump (Python) marks a failed read in its state instead
// (`failed`, binding_kinds.h): the call then answers CALL_FAILED without calling the export.
#pragma once

#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "host/binding/binding_kinds.h"

namespace qoz {
namespace binding {

// What a call gives back.
enum class Answer {
    Outputs,  // the outputs
    Result,   // the export's answer, then the outputs
    Creator,  // the outputs when the export answered non-zero, else as many zeros
};

// ---- The kind of a parameter that the row leaves out ----

template <class P>
constexpr bool is_read_type_v =
    std::is_same_v<P, int> || std::is_same_v<P, float> || std::is_same_v<P, double> ||
    std::is_same_v<P, bool> || std::is_same_v<P, unsigned char> ||
    std::is_same_v<P, unsigned int> || std::is_same_v<P, unsigned long> ||
    std::is_same_v<P, unsigned long long> || std::is_same_v<P, long> ||
    std::is_same_v<P, long long> || std::is_same_v<P, const char*> ||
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

template <class Function>
struct Signature;
template <class R, class... P>
struct Signature<R (*)(P...)> {
    using Result = R;
    using Params = std::tuple<P...>;
};

template <auto F>
constexpr size_t parameter_count_v =
    std::tuple_size_v<typename Signature<decltype(F)>::Params>;

template <auto F, class Given, class Sequence>
struct Deduce;
template <auto F, class... Given, size_t... I>
struct Deduce<F, std::tuple<Given...>, std::index_sequence<I...>> {
    using Params = typename Signature<decltype(F)>::Params;
    static_assert(sizeof...(Given) <= std::tuple_size_v<Params>, "more kinds than parameters");
    using type = std::tuple<typename KindAt<I, std::tuple<Given...>, Params>::type...>;
};

// One kind per parameter of F: the given ones first, then the defaults of the types.
template <auto F, class... Given>
using DeducedKinds = typename Deduce<F, std::tuple<Given...>,
                                     std::make_index_sequence<parameter_count_v<F>>>::type;

// ---- A parameter each language reads by its own rule ----

// The languages a library's table binds its rows in.
enum class ScriptLanguage { Lua, Python };

// A parameter that the two languages read by rules of their own, kept as they were chosen
// (Python's parser format against Lua's coercions): LuaKind in Lua, PythonKind in Python. A
// language names itself as LANGUAGE; the kinds of a composed row go through KindIn.
template <class LuaKind, class PythonKind>
struct ByLanguage {};

template <class L, class K>
struct KindInLanguage {
    using type = K;
};
template <class L, class LuaKind, class PythonKind>
struct KindInLanguage<L, ByLanguage<LuaKind, PythonKind>> {
    using type =
        std::conditional_t<L::LANGUAGE == ScriptLanguage::Lua, LuaKind, PythonKind>;
};
// K as language L reads it.
template <class L, class K>
using KindIn = typename KindInLanguage<L, K>::type;

// ---- The row ----

template <class Kinds>
struct KindTotals;
template <class... K>
struct KindTotals<std::tuple<K...>> {
    static constexpr int arguments = (0 + ... + K::width);
    static constexpr int optional_arguments = (0 + ... + (IsOptional<K>::value ? K::width : 0));
    static constexpr int outputs = (0 + ... + K::results);
};

template <auto F, Answer A, class... Given>
struct Row {
    static constexpr auto function = F;
    static constexpr Answer answer = A;
    // The export's own answer, given back by its type (push_value) for Answer::Result.
    using Result = typename Signature<decltype(F)>::Result;
    using Kinds = DeducedKinds<F, Given...>;
    // The script arguments the row reads in its run (kinds placed by ArgAt take none).
    static constexpr int arguments = KindTotals<Kinds>::arguments;
    // Of those, the ones the script may leave out (Optional), the last ones.
    static constexpr int optional_arguments = KindTotals<Kinds>::optional_arguments;
    // The values it gives back: the outputs, after the export's answer for Answer::Result.
    static constexpr int results = KindTotals<Kinds>::outputs + (A == Answer::Result ? 1 : 0);
};

// ---- Calling ----

// What `call` answers when a read failed and the export was not called.
constexpr int CALL_FAILED = -1;

template <class L, class = void>
struct ReadsCanFail : std::false_type {};
template <class L>
struct ReadsCanFail<L, std::void_t<decltype(L::failed(std::declval<typename L::State>()))>>
    : std::true_type {};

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

template <class L, auto F, Answer A, class... K, size_t... I>
int call_kinds(typename L::State state, std::tuple<K...>*, std::index_sequence<I...>)
{
    constexpr std::array<int, sizeof...(K)> first = first_positions<K...>();
    (void)first;
    constexpr int most_pushed = 1 + (0 + ... + K::results);
    if constexpr (most_pushed > L::RESULT_ROOM)
        L::reserve_results(state, most_pushed);
    // Braces: the arguments are read in order, and all before the call.
    std::tuple<typename K::Value...> values{K::template read<L>(state, first[I])...};
    static_assert(std::is_trivially_destructible_v<decltype(values)>,
                  "a language may jump over this frame");
    if constexpr (ReadsCanFail<L>::value) {
        if (L::failed(state))
            return CALL_FAILED;
    }
    using Result = decltype(F(K::pass(std::get<I>(values))...));
    int pushed = 0;
    if constexpr (A == Answer::Outputs) {
        F(K::pass(std::get<I>(values))...);
    } else {
        static_assert(!std::is_void_v<Result>, "the export answers nothing");
        Result result = F(K::pass(std::get<I>(values))...);
        if constexpr (A == Answer::Creator) {
            if (!result) {
                // Where integers and floats differ, each output gives the zero of its type.
                if constexpr (gives_whole_numbers_v<L>) {
                    ((pushed += K::template push<L>(state, typename K::Value{})), ...);
                    return pushed;
                } else
                    return L::push_zeros(state, (0 + ... + K::results));
            }
        } else {
            pushed += push_value<L>(state, result);
        }
    }
    ((pushed += K::template push<L>(state, std::get<I>(values))), ...);
    return pushed;
}

// Reads the row's arguments through language L, calls its export and gives back what the row
// answers; the number of values pushed, or CALL_FAILED.
template <class L, class R>
int call(typename L::State state)
{
    return call_kinds<L, R::function, R::answer>(
        state, static_cast<typename R::Kinds*>(nullptr),
        std::make_index_sequence<std::tuple_size_v<typename R::Kinds>>());
}

}  // namespace binding
}  // namespace qoz
