// What the misuse sweep hands a script function and how it calls one: a value of the few types
// scripts can pass, and a language that calls library.function with such values the way a
// script's own call would.
#pragma once

#include <string>
#include <vector>

namespace sweep {

enum class ValueType {
    Nil,         // nil in Lua, None in Python
    Integer,
    Number,      // a float
    Text,
    LargeText,   // the one text of LARGE_TEXT_BYTES the language keeps
    EmptyTable,  // {} in Lua, [] in Python
    NumberTable, // {1, 2, 3, 4}
    Flag,        // true
    Function,    // a value no function reads: a Lua function, a Python built-in
    Pointer,     // an address a function handed out (Lua light userdata)
};

constexpr size_t LARGE_TEXT_BYTES = 1 << 20;

struct Value {
    ValueType type = ValueType::Nil;
    long long integer = 0;
    double number = 0;
    std::string text;
    void* pointer = nullptr;

    static Value nil() { return {}; }
    static Value of_integer(long long value) { return {ValueType::Integer, value, 0, {}, nullptr}; }
    static Value of_number(double value) { return {ValueType::Number, 0, value, {}, nullptr}; }
    static Value of_text(const std::string& value)
    {
        return {ValueType::Text, 0, 0, value, nullptr};
    }
    static Value of_pointer(void* value) { return {ValueType::Pointer, 0, 0, {}, value}; }
    static Value of(ValueType type) { return {type, 0, 0, {}, nullptr}; }
};

// What one call did: returned its values or raised a script error. `causeless` marks a Python
// function that failed without setting its exception, or returned while one was set: the
// interpreter then raises SystemError in its place.
struct CallResult {
    bool returned = false;
    bool causeless = false;
    std::string error;
    std::vector<Value> results;
};

class Language {
public:
    virtual ~Language() = default;
    // "lua" or "python".
    virtual const char* name() const = 0;
    // The state or interpreter with every library registered under the prefix "kq_"; false
    // with the reason when it could not be made.
    virtual bool start(std::string* why) = 0;
    // Calls kq_<library>.<function>(arguments...) as a script would. Nothing here catches a C++
    // exception: one that leaves the call ends the program, as it would a script's.
    virtual CallResult call(const std::string& library, const std::string& function,
                            const std::vector<Value>& arguments) noexcept = 0;
};

}  // namespace sweep
