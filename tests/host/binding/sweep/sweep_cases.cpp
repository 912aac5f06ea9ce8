/*
 * Plans the calls of a library's sweep and gives each its arguments and its wording for the
 * report. cases_of lists the calls as a function index, an argument position and a misuse;
 * arguments_of turns one such case into values with the help of the pool, and text_of writes the
 * same case out without a pool. At most one argument of a call is misused and the others stay
 * ordinary, so a failure points at one cause. The order of the list depends on the library and the
 * left-out names alone, which lets separate processes mean the same call by the same index.
 */
#include "tests/host/binding/sweep/sweep_cases.h"

#include <cmath>
#include <limits>

namespace sweep {

namespace {

const long long NEVER_MADE_ID = 987654;
const char* const ORDINARY_TEXT = "sweep";
// A name no file has, in the folder the calls run in.
const char* const MISSING_FILE = "none.sweep";

// The value for an argument that is not the one under test, chosen so that the call can get past
// its checks and reach the misused one.
Value ordinary_value(const Argument& argument, const Pool& pool)
{
    switch (argument.role) {
    case Role::Number:
        return Value::of_integer(argument.ordinary_number);
    case Role::Id: {
        const Value id = pool.live_id(argument.object);
        // Without a live object of the kind, the id falls back to 1, so the argument is still an
        // integer. A pointer has no such fallback and is whatever the pool gives.
        return id.type == ValueType::Nil ? Value::of_integer(1) : id;
    }
    case Role::Pointer:
        return pool.live_pointer(argument.object);
    case Role::Text:
        return Value::of_text(ORDINARY_TEXT);
    case Role::File:
        return Value::of_text(MISSING_FILE);
    case Role::Table:
        return Value::of(ValueType::NumberTable);
    }
    return Value::nil();
}

Value misused_value(const Argument& argument, Misuse misuse, const Pool& pool,
              const std::string& folder)
{
    // A table argument counts with the texts here: its wrong type is a function, while a number,
    // id or pointer gets a text. shown_value repeats this choice and must change with it.
    const bool takes_text =
        argument.role == Role::Text || argument.role == Role::File || argument.role == Role::Table;
    switch (misuse) {
    // These two describe a whole call, not one argument. cases_of gives them position -1, so
    // arguments_of does not ask for them here.
    case Misuse::Ordinary:
    case Misuse::NoArguments:
        break;
    case Misuse::Nil:
        return Value::nil();
    case Misuse::MinusOne:
        return Value::of_integer(-1);
    case Misuse::Zero:
        return Value::of_integer(0);
    case Misuse::TwoTo31:
        // 2147483648, one more than a signed 32-bit integer holds. The LL matters, as the shift
        // would not fit an int.
        return Value::of_integer(1LL << 31);
    case Misuse::TwoTo53:
        // 9007199254740992, the end of the range in which a double holds every integer exactly.
        return Value::of_integer(1LL << 53);
    case Misuse::BelowInt32:
        // -2147483649, one less than the smallest signed 32-bit integer.
        return Value::of_integer(-(1LL << 31) - 1);
    case Misuse::NaN:
        return Value::of_number(std::numeric_limits<double>::quiet_NaN());
    case Misuse::EmptyText:
        return Value::of_text("");
    case Misuse::LargeText:
        return Value::of(ValueType::LargeText);
    case Misuse::EmptyTable:
        return Value::of(ValueType::EmptyTable);
    case Misuse::Flag:
        return Value::of(ValueType::Flag);
    case Misuse::WrongType:
        return takes_text ? Value::of(ValueType::Function) : Value::of_text(ORDINARY_TEXT);
    case Misuse::NeverMade:
        return Value::of_integer(NEVER_MADE_ID);
    case Misuse::Killed:
        // Pointers get the address of a killed object, and the other role with this misuse, the
        // id, gets its number.
        return argument.role == Role::Pointer ? pool.killed_pointer(argument.object)
                                              : pool.killed_id(argument.object);
    case Misuse::OtherKind:
        return pool.other_pointer(argument.object);
    case Misuse::Dot:
        return Value::of_text(".");
    case Misuse::Folder:
        return Value::of_text(folder);
    }
    return Value::nil();
}

// How a value reads in the report.
std::string shown_value(const Library& library, const Argument& argument, Misuse misuse)
{
    // Only the spelling of nil, tables and flags differs by language. Objects are shown by kind,
    // such as <mesh>, since their ids and addresses are known only where a pool exists.
    const bool lua = library.language == "lua";
    const std::string& object = argument.object;
    switch (misuse) {
    case Misuse::Ordinary:
    case Misuse::NoArguments:
        switch (argument.role) {
        case Role::Number:
            return std::to_string(argument.ordinary_number);
        case Role::Id:
            return object.empty() ? "1" : "<" + object + ">";
        case Role::Pointer:
            return "<" + (object.empty() ? std::string("no") : object) + " address>";
        case Role::Text:
            return std::string("\"") + ORDINARY_TEXT + "\"";
        case Role::File:
            return std::string("\"") + MISSING_FILE + "\"";
        case Role::Table:
            return lua ? "{1, 2, 3, 4}" : "[1, 2, 3, 4]";
        }
        break;
    case Misuse::Nil:
        return lua ? "nil" : "None";
    case Misuse::MinusOne:
        return "-1";
    case Misuse::Zero:
        return "0";
    case Misuse::TwoTo31:
        return "2^31";
    case Misuse::TwoTo53:
        return "2^53";
    case Misuse::BelowInt32:
        return "-2^31-1";
    case Misuse::NaN:
        return "NaN";
    case Misuse::EmptyText:
        return "\"\"";
    case Misuse::LargeText:
        return "<1 MB text>";
    case Misuse::EmptyTable:
        return lua ? "{}" : "[]";
    case Misuse::Flag:
        return lua ? "true" : "True";
    case Misuse::WrongType:
        return argument.role == Role::Text || argument.role == Role::File ||
                       argument.role == Role::Table
                   ? "<function>"
                   : std::string("\"") + ORDINARY_TEXT + "\"";
    case Misuse::NeverMade:
        return std::to_string(NEVER_MADE_ID);
    case Misuse::Killed:
        return "<killed " + (object.empty() ? std::string("mesh") : object) +
               (argument.role == Role::Pointer ? " address>" : ">");
    case Misuse::OtherKind:
        // Shows a kind other than the argument's own: mesh for a gpu_buffer, gpu_buffer for
        // everything else.
        return std::string("<") + (object == "gpu_buffer" ? "mesh" : "gpu_buffer") + " address>";
    case Misuse::Dot:
        return "\".\"";
    case Misuse::Folder:
        return "\"<folder>\"";
    }
    return "?";
}

}  // namespace

// The lists are built once, at the first call, and live until the program ends, so the returned
// reference stays valid. Each longer list starts as a copy of a shorter one, so a misuse added to
// texts reaches every role. The order of the definitions matters: ids copies numbers, which must
// be built before it.
const std::vector<Misuse>& misuses_of(Role role)
{
    static const std::vector<Misuse> texts = {
        Misuse::Nil,       Misuse::MinusOne,   Misuse::Zero,      Misuse::TwoTo31,
        Misuse::TwoTo53,   Misuse::BelowInt32, Misuse::NaN,       Misuse::EmptyText,
        Misuse::LargeText, Misuse::EmptyTable, Misuse::Flag,      Misuse::WrongType};
    // A count of no object made yet: large enough to cost gigabytes, small enough for every
    // check of a 32-bit range.
    static const std::vector<Misuse> numbers = [] {
        std::vector<Misuse> list = texts;
        list.push_back(Misuse::NeverMade);
        return list;
    }();
    static const std::vector<Misuse> ids = [] {
        std::vector<Misuse> list = numbers;
        list.push_back(Misuse::Killed);
        return list;
    }();
    static const std::vector<Misuse> pointers = [] {
        std::vector<Misuse> list = texts;
        list.push_back(Misuse::Killed);
        list.push_back(Misuse::OtherKind);
        return list;
    }();
    static const std::vector<Misuse> files = [] {
        std::vector<Misuse> list = texts;
        list.push_back(Misuse::Dot);
        list.push_back(Misuse::Folder);
        return list;
    }();
    switch (role) {
    case Role::Id:
        return ids;
    case Role::Pointer:
        return pointers;
    case Role::File:
        return files;
    case Role::Number:
        return numbers;
    case Role::Text:
    case Role::Table:
        break;
    }
    return texts;
}

// A function with an id and a text argument gives 28 cases: one without arguments, one ordinary,
// 14 misuses of the id and 12 of the text. A function that takes nothing gives one.
std::vector<Case> cases_of(const Library& library, const std::set<std::string>& left_out)
{
    std::vector<Case> cases;
    for (size_t f = 0; f < library.functions.size(); ++f) {
        const Function& function = library.functions[f];
        // Skipping leaves f untouched, so a case still holds the function's index in the full
        // library and not in a shortened list.
        if (left_out.count(function.name))
            continue;
        cases.push_back({f, -1, Misuse::NoArguments});
        // With no arguments to fill in, an ordinary call would repeat the one just added.
        if (function.arguments.empty())
            continue;
        cases.push_back({f, -1, Misuse::Ordinary});
        for (size_t p = 0; p < function.arguments.size(); ++p) {
            for (Misuse misuse : misuses_of(function.arguments[p].role))
                cases.push_back({f, static_cast<int>(p), misuse});
        }
    }
    return cases;
}

std::vector<Value> arguments_of(const Function& function, const Case& c, const Pool& pool,
                                const std::string& folder)
{
    std::vector<Value> values;
    if (c.misuse == Misuse::NoArguments)
        return values;
    for (size_t p = 0; p < function.arguments.size(); ++p) {
        const Argument& argument = function.arguments[p];
        // An ordinary case has position -1, which matches no argument, so all of them get ordinary
        // values. With position 1 and TwoTo31, a function of three arguments gets an ordinary
        // value, 2147483648 and an ordinary value.
        values.push_back(static_cast<int>(p) == c.position
                             ? misused_value(argument, c.misuse, pool, folder)
                             : ordinary_value(argument, pool));
    }
    return values;
}

// The case must come from this same library, as its function index is used unchecked. A function f
// of the texture library with a texture id and a number, misused by TwoTo31 at position 1, reads
// kq_texture.f(<texture>, 2^31).
std::string text_of(const Library& library, const Case& c)
{
    const Function& function = library.functions[c.function];
    std::string text = "kq_" + library.name + "." + function.name + "(";
    if (c.misuse != Misuse::NoArguments) {
        for (size_t p = 0; p < function.arguments.size(); ++p) {
            if (p > 0)
                text += ", ";
            // The same test of the position as in arguments_of, so that the text shows the misuse
            // at the argument that received it.
            const Misuse misuse = static_cast<int>(p) == c.position ? c.misuse : Misuse::Ordinary;
            text += shown_value(library, function.arguments[p], misuse);
        }
    }
    return text + ")";
}

}  // namespace sweep
