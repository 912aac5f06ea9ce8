// The functions a misuse sweep calls, read from the code's own tables: each language's library
// rows (host/lua/lua_libs.def, plugins/python27/py_libs.def), the descriptions the binding layer
// composes for them (host/binding/row_descriptions.h: how many arguments, the kind of each) and
// the argument names of the description tables (host/script_docs/<library>.def). A function
// added to a table is swept without anyone naming it here.
#pragma once

#include <string>
#include <vector>

#include "host/binding/row_description.h"

namespace sweep {

// What an argument stands for, which picks its ordinary value and the misuses that fit it.
enum class Role {
    Number,   // a count, a size, a flag, a coordinate
    Id,       // names an object of the window
    Pointer,  // an address a function handed out
    Text,
    File,     // the name of a file or folder to read or write
    Table,
};

struct Argument {
    std::string name;
    Role role = Role::Number;
    // For Id and Pointer: the kind of object it names (sweep_pool.h), "" when none is known.
    std::string object;
    // For Number: the value of an ordinary call.
    long long ordinary_number = 1;
};

struct Function {
    std::string name;
    std::vector<Argument> arguments;
};

struct Library {
    std::string language;
    std::string name;
    std::vector<Function> functions;
};

// The languages' libraries, in their registration order.
std::vector<std::string> library_names(const std::string& language);
Library library(const std::string& language, const std::string& name);

// The role of an argument of a library's function: from the kind its row reads where the
// function is composed from a row (null for a hand-written one), refined by its name.
Argument argument_from(const std::string& library, const std::string& name,
                       const qoz::binding::KindWord* kind);

}  // namespace sweep
