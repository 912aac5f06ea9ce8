// The calls a misuse sweep makes of a library: each function with no arguments, with ordinary
// ones, and then with one argument at a time put to each misuse that fits its role while the
// others keep their ordinary values. The list is the same in the process that runs the calls
// and in the one that watches them, which names a failing call by its place in the list.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "tests/host/binding/sweep/sweep_functions.h"
#include "tests/host/binding/sweep/sweep_language.h"
#include "tests/host/binding/sweep/sweep_pool.h"

namespace sweep {

enum class Misuse {
    Ordinary,     // every argument its ordinary value
    NoArguments,
    Nil,
    MinusOne,
    Zero,
    TwoTo31,
    TwoTo53,
    BelowInt32,   // -2^31 - 1
    NaN,
    EmptyText,
    LargeText,    // LARGE_TEXT_BYTES
    EmptyTable,
    Flag,         // true
    WrongType,    // a text for a number, a function value for a text or a table
    NeverMade,    // an id no object ever had, a count of that size
    Killed,       // the id or address of a killed object of the kind
    OtherKind,    // the address of a live object of another kind
    Dot,          // "." where a file belongs
    Folder,       // the absolute name of a folder where a file belongs
};

struct Case {
    size_t function;
    // The argument put to the misuse; -1 when the misuse is the whole list.
    int position;
    Misuse misuse;
};

// The cases of every function of `library` but those in `left_out`, in table order.
std::vector<Case> cases_of(const Library& library, const std::set<std::string>& left_out);

// The misuses each role meets.
const std::vector<Misuse>& misuses_of(Role role);

// The values of a case's arguments. `folder` is the absolute name of a folder that exists.
std::vector<Value> arguments_of(const Function& function, const Case& c, const Pool& pool,
                                const std::string& folder);

// The call as a script of the library's language would read, the pool's objects named by kind:
// kq_texture.create_2d(2^31, 1, 1).
std::string text_of(const Library& library, const Case& c);

}  // namespace sweep
