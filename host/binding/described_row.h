// The description of a row as a language composes it (row_description.h), made at compile
// time from the row's kinds, and the list entry that makes it reachable from the composed
// function's address (row_descriptions.h). A language's composing function names its entry:
//
//     (void)&binding::DescribedRow<LuaLanguage, R, &lua_fn<F, Kinds...>>::entry;
//
// Naming it emits no code in the call: the entry is made and linked once, when the library
// that holds the function is loaded.
//
// Each kind's words follow from what it reads: a kind of binding_kinds.h has its own where its
// value type does not tell; a kind written beside a library's rows takes the word of its value
// type (or of an array's elements), else Value. Results take the word of what the language
// pushes for their type: integral values are Integer in a language that gives whole numbers
// back as its own integers (push_int64), Number in the others.
//
// Everything here is hidden in the library it is compiled into: each library keeps its own
// list, and loading it resolves no symbol of these.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"
#include "host/binding/row_description.h"
#include "host/binding/row_descriptions.h"

namespace qoz {
namespace binding {

#pragma GCC visibility push(hidden)

// ---- The word of a value type ----

template <class T>
struct ArrayElement {
    using type = void;
};
template <class T, size_t N>
struct ArrayElement<std::array<T, N>> {
    using type = T;
};

// The word of an argument read into a T.
template <class T>
constexpr KindWord argument_word()
{
    if constexpr (std::is_same_v<T, bool>)
        return KindWord::Flag;
    else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
        return KindWord::Text;
    else if constexpr (std::is_pointer_v<T>)
        return KindWord::Pointer;
    else if constexpr (std::is_integral_v<T>)
        return KindWord::Integer;
    else if constexpr (std::is_floating_point_v<T>)
        return KindWord::Number;
    else if constexpr (!std::is_void_v<typename ArrayElement<T>::type>)
        return argument_word<typename ArrayElement<T>::type>();
    else
        return KindWord::Value;
}

// The word of a T that language L pushes, as push_value pushes it: as an argument's, except
// that a language without whole numbers gives integers back as numbers.
template <class L, class T>
constexpr KindWord result_word()
{
    constexpr KindWord word = argument_word<T>();
    if constexpr (word == KindWord::Integer && !gives_whole_numbers_v<L>)
        return KindWord::Number;
    else
        return word;
}

template <size_t N>
using Words = std::array<KindWord, N>;

template <size_t N>
constexpr Words<N> repeated_word(KindWord word)
{
    Words<N> words{};
    for (size_t i = 0; i < N; ++i)
        words[i] = word;
    return words;
}

// ---- The words of one kind ----

template <class K>
constexpr size_t width_of = static_cast<size_t>(K::width);
template <class K>
constexpr size_t results_of = static_cast<size_t>(K::results);

// The words of the arguments K reads, in order.
template <class K>
struct ArgumentWords {
    static constexpr Words<width_of<K>> get()
    {
        return repeated_word<width_of<K>>(argument_word<typename K::Value>());
    }
};
template <ShowRule Rule>
struct ArgumentWords<AnyAsTextBy<Rule>> {
    static constexpr Words<1> get() { return {KindWord::Any}; }
};
template <>
struct ArgumentWords<AnyAsWideText> {
    static constexpr Words<1> get() { return {KindWord::Any}; }
};
template <class T, int Components, int Limit>
struct ArgumentWords<TableArray<T, Components, Limit>> {
    static constexpr Words<2> get() { return {KindWord::Integer, KindWord::Table}; }
};
template <class Element, int CountArgument, unsigned long Limit>
struct ArgumentWords<CountedTable<Element, CountArgument, Limit>> {
    static constexpr Words<1> get() { return {KindWord::Table}; }
};
template <class T>
struct ArgumentWords<Bytes<T>> {
    static constexpr Words<1> get() { return {KindWord::Bytes}; }
};
template <class K>
struct ArgumentWords<Optional<K>> : ArgumentWords<K> {};
// Read from its own place, whether or not the row counts it.
template <int Index, class K>
struct ArgumentWords<ArgAt<Index, K>> : ArgumentWords<K> {};
template <int Index, class K>
struct ArgumentWords<ArgAtCounted<Index, K>> : ArgumentWords<K> {};

// The argument a kind reads from whatever comes before it; 0 for the next in the row.
template <class K>
constexpr int fixed_position_v = 0;
template <int Index, class K>
constexpr int fixed_position_v<ArgAt<Index, K>> = Index;
template <int Index, class K>
constexpr int fixed_position_v<ArgAtCounted<Index, K>> = Index;

// The words of the values K gives back, for language L.
template <class L, class K>
struct ResultWords {
    static constexpr Words<results_of<K>> get()
    {
        return repeated_word<results_of<K>>(result_word<L, typename K::Value>());
    }
};
template <class L, size_t N>
struct ResultWords<L, TextOut<N>> {
    static constexpr Words<1> get() { return {KindWord::Text}; }
};
template <class L, class T>
struct ResultWords<L, IntegerOut<T>> {
    static constexpr Words<1> get() { return {KindWord::Integer}; }
};
template <class L, class T, class As>
struct ResultWords<L, OutAs<T, As>> {
    static constexpr Words<1> get() { return {result_word<L, As>()}; }
};

// ---- The words of a row ----

// The first argument K reads (counted from 1), given the place the row's order gives it.
template <class K>
constexpr int first_argument(int next_position)
{
    return fixed_position_v<K> > 0 ? fixed_position_v<K> : next_position;
}

// The last argument K reads; 0 for a kind that reads none.
template <class K>
constexpr size_t last_argument(int next_position)
{
    constexpr size_t count = ArgumentWords<K>::get().size();
    return count == 0 ? 0 : static_cast<size_t>(first_argument<K>(next_position)) + count - 1;
}

// K's words at the argument it starts at; a place some kind before it took keeps its word.
template <class K, size_t N>
constexpr void place_argument_words(Words<N>& words, std::array<bool, N>& placed,
                                    int next_position)
{
    constexpr auto own = ArgumentWords<K>::get();
    const int start = first_argument<K>(next_position);
    for (size_t i = 0; i < own.size(); ++i) {
        const size_t at = static_cast<size_t>(start - 1) + i;
        if (start > 0 && at < N && !placed[at]) {
            words[at] = own[i];
            placed[at] = true;
        }
    }
}

template <class L, class K, size_t N>
constexpr void append_result_words(Words<N>& words, size_t& next)
{
    constexpr auto own = ResultWords<L, K>::get();
    for (size_t i = 0; i < own.size() && next < N; ++i)
        words[next++] = own[i];
}

template <class L, class R, class Kinds = typename R::Kinds>
struct RowWords;
template <class L, class R, class... K>
struct RowWords<L, R, std::tuple<K...>> {
    // The arguments the row counts, or more where a kind reads one past them out of order (a
    // language that does not check the count reads those too).
    static constexpr size_t read_arguments()
    {
        size_t last = static_cast<size_t>(R::arguments);
        constexpr std::array<int, sizeof...(K)> first = first_positions<K...>();
        size_t kind = 0;
        ((last = std::max(last, last_argument<K>(first[kind++]))), ...);
        (void)first;
        (void)kind;
        return last;
    }
    static constexpr size_t ARGUMENTS = read_arguments();
    static constexpr size_t RESULTS = static_cast<size_t>(R::results);

    // A place no kind reads is Unused.
    static constexpr Words<ARGUMENTS> arguments()
    {
        Words<ARGUMENTS> words = repeated_word<ARGUMENTS>(KindWord::Unused);
        std::array<bool, ARGUMENTS> placed{};
        constexpr std::array<int, sizeof...(K)> first = first_positions<K...>();
        size_t kind = 0;
        (place_argument_words<K>(words, placed, first[kind++]), ...);
        (void)first;
        (void)placed;
        (void)kind;
        return words;
    }

    static constexpr Words<RESULTS> results()
    {
        Words<RESULTS> words{};
        size_t next = 0;
        if constexpr (R::answer == Answer::Result)
            words[next++] = result_word<L, typename R::Result>();
        (append_result_words<L, K>(words, next), ...);
        return words;
    }
};

// The description of row R as language L composes it.
template <class L, class R>
struct DescriptionOf {
    static constexpr auto argument_kinds = RowWords<L, R>::arguments();
    static constexpr auto result_kinds = RowWords<L, R>::results();
    static constexpr RowDescription value = {
        static_cast<int>(argument_kinds.size()),
        R::optional_arguments,
        argument_kinds.data(),
        R::results,
        result_kinds.data(),
        R::answer == Answer::Result,
        R::answer == Answer::Creator,
    };
};

// ---- The entries ----

// The list of the library this header is compiled into, and the object that makes it known
// while the library is loaded. The list's head is constant-initialised: entries may link
// themselves before or after the object is made.
inline RowDescriptions::Entry* this_library_first_row = nullptr;
inline const RowDescriptions::Library this_library_rows{&this_library_first_row};

inline RowDescriptions::Entry*& this_library_row_list()
{
    (void)&this_library_rows;
    return this_library_first_row;
}

template <auto Function>
RowDescriptions::Key row_key()
{
    return reinterpret_cast<RowDescriptions::Key>(Function);
}

// Function, composed by language L from row R.
template <class L, class R, auto Function>
struct DescribedRow {
    static inline const RowDescriptions::Entry entry{
        row_key<Function>(), &DescriptionOf<L, R>::value, this_library_row_list()};
};

// Function, which hands its arguments on to SameAs when it calls anything.
template <auto Function, auto SameAs>
struct ForwardedRow {
    static inline const RowDescriptions::Entry entry{row_key<Function>(), row_key<SameAs>(),
                                                     this_library_row_list()};
};

#pragma GCC visibility pop

}  // namespace binding
}  // namespace qoz
