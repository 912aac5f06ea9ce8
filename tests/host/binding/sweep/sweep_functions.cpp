/*
 * Builds the list of functions to call from the registration tables of the Lua and Python
 * libraries. lua_library and python_library walk the rows of one library; for each row
 * function_from joins the argument count and kinds of the row's description with the argument
 * names of its documentation, and argument_from turns name and kind into a role and, for ids and
 * addresses, a kind of object. Where a row has no description, the documented names alone decide.
 * No state is kept between calls: a Library is built anew whenever it is asked for.
 */
#include "tests/host/binding/sweep/sweep_functions.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <lua.hpp>

#include <cctype>
#include <cstring>
#include <utility>

#include "host/binding/row_descriptions.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/script_docs.h"
#include "plugins/python27/py_lib_registry.h"

namespace sweep {

namespace {

using qoz::binding::KindWord;

// The word an argument's name ends in before "_id" or "_ptr", and the kind of object it names;
// longer words first, where one ends in another.
const std::pair<const char*, const char*> OBJECT_WORDS[] = {
    {"render_window", "render_window"},
    {"render_target", "render_target"},
    {"vertex_pool", "vertex_pool"},
    {"gpu_program", "gpu_program"},
    {"gpu_buffer", "gpu_buffer"},
    {"material", "material"},
    {"polyline", "polyline"},
    {"renderer", "renderer"},
    {"texture", "texture"},
    {"program", "gpu_program"},
    {"buffer", "gpu_buffer"},
    {"camera", "camera"},
    {"object", "mesh"},
    {"parent", "mesh"},
    {"window", "window"},
    {"light", "light"},
    {"child", "mesh"},
    {"other", "mesh"},
    {"mesh", "mesh"},
    {"node", "mesh"},
    {"font", "font"},
    {"rt", "render_target"},
    {"vp", "vertex_pool"},
    {"ps", "ps"},
};

// A library's own objects, named by a plain "id" or "ptr" argument.
const std::pair<const char*, const char*> LIBRARY_OBJECTS[] = {
    {"texture", "texture"},         {"mesh", "mesh"},
    {"gpu_program", "gpu_program"}, {"gpu_buffer", "gpu_buffer"},
    {"camera", "camera"},           {"light", "light"},
    {"material", "material"},       {"render_target", "render_target"},
    {"vertex_pool", "vertex_pool"}, {"ps", "ps"},
    {"polyline", "polyline"},       {"font", "font"},
    {"node", "mesh"},               {"object", "mesh"},
    {"window", "window"},
};

// Words of the names of texts that name a file or folder; a flag such as absolute_path is a
// number, which its kind or the word "absolute" says.
const char* const FILE_WORDS[] = {"file", "path", "dir", "folder", "directory"};
// Words of the names of other texts, for the functions whose rows do not say their kinds.
const char* const TEXT_WORDS[] = {"name", "text", "caption", "definition", "message", "vs", "ps",
                                  "gs", "tcs", "tes", "cs", "source", "code", "string", "url",
                                  "command", "parameters", "filters", "title", "type", "usage",
                                  "state", "entry", "format", "label", "options"};

bool name_ends_with(const std::string& text, const std::string& end)
{
    // The size test comes first because the subtraction would wrap round for a text shorter than
    // the end it is compared with.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Finds a word only between underscores or the ends of the name, though a digit may follow it:
// "file_name" and "name2" have the word "name", "filename" does not.
bool name_has_word(const std::string& name, const char* word)
{
    const std::string w = word;
    size_t at = name.find(w);
    while (at != std::string::npos) {
        const bool starts = at == 0 || name[at - 1] == '_';
        const size_t after = at + w.size();
        const bool ends = after == name.size() || name[after] == '_' || isdigit(name[after]);
        if (starts && ends)
            return true;
        // A match inside a longer word does not end the search: in "rename_name" the one at 2
        // fails and the one at 7 counts.
        at = name.find(w, at + 1);
    }
    return false;
}

bool name_contains(const std::string& name, const char* part)
{
    return name.find(part) != std::string::npos;
}

// The object named by `name` without its "_id"/"_ptr" end ("" for a plain "id"), else the
// library's own.
std::string object_of(const std::string& library, const std::string& stem)
{
    // The first match wins, so the table's order matters: "main_render_window" ends in both
    // "_render_window" and "_window" and has to stop at the former.
    for (const auto& [word, object] : OBJECT_WORDS) {
        if (stem == word || name_ends_with(stem, std::string("_") + word))
            return object;
    }
    // Reached for a plain "id" or "ptr" and for a stem whose last word is not in OBJECT_WORDS. An
    // "id" of the library "node" thus names a mesh.
    for (const auto& [name, object] : LIBRARY_OBJECTS) {
        if (library == name)
            return object;
    }
    return "";
}

bool names_a_file(const std::string& name)
{
    if (name_contains(name, "absolute"))
        return false;
    // The words count anywhere in the name, so "filename" is a file as much as "file_name" is.
    for (const char* word : FILE_WORDS) {
        if (name_contains(name, word))
            return true;
    }
    return false;
}

// Takes whole words only, since some are just two letters long: "steps" contains "ps" but names no
// text.
bool names_a_text(const std::string& name)
{
    for (const char* word : TEXT_WORDS) {
        if (name_has_word(name, word))
            return true;
    }
    return false;
}

// The ordinary byte count of a function that reads through an address.
constexpr long long ADDRESS_BYTE_COUNT = 64;

bool names_a_byte_count(const std::string& name)
{
    // The plain words must be the whole name, so "size_x" keeps the ordinary value 1; "byte" may
    // stand anywhere, as in "num_bytes".
    return name == "size" || name == "count" || name == "length" || name_contains(name, "byte");
}

// "a, b, [c]" as {"a", "b", "c"}.
std::vector<std::string> argument_names(const char* text)
{
    std::vector<std::string> names;
    std::string name;
    for (const char* c = text; ; ++c) {
        // The closing zero ends a name just as a comma does, so the last name is kept too. Empty
        // names are dropped, and an empty text gives an empty list. The text itself must not be
        // null.
        if (*c == ',' || *c == '\0') {
            if (!name.empty())
                names.push_back(name);
            name.clear();
            if (*c == '\0')
                break;
        } else if (*c != ' ' && *c != '[' && *c != ']') {
            name += *c;
        }
    }
    return names;
}

Function function_from(const std::string& library, const char* name,
                       const qoz::binding::RowDescription* description, bool python,
                       bool takes_no_arguments)
{
    Function function{name, {}};
    qoz::ScriptFunctionDoc doc{};
    std::vector<std::string> names;
    if (qoz::ScriptDocs::find(library.c_str(), name, &doc))
        names = argument_names(python ? doc.python_arguments : doc.arguments);
    // A description's count wins over the number of documented names: names that are lacking
    // become "" below and surplus ones are ignored. With neither description nor documentation the
    // function is taken to have no arguments.
    size_t count = description ? static_cast<size_t>(description->arguments) : names.size();
    if (takes_no_arguments)
        count = 0;
    bool takes_an_address = false;
    for (size_t i = 0; i < count; ++i) {
        const KindWord* kind = description ? &description->argument_kinds[i] : nullptr;
        function.arguments.push_back(
            argument_from(library, i < names.size() ? names[i] : "", kind));
        takes_an_address = takes_an_address || function.arguments.back().role == Role::Pointer;
    }
    // The byte count beside an address: enough to read past a small block, or into a freed one,
    // where a count of 1 is refused as too short for what is read.
    for (Argument& argument : function.arguments) {
        // This needs a pass of its own because the address may come after its count. For "size,
        // ptr" the first pass leaves size at 1, and this one raises it to 64 once ptr is known to
        // be a Pointer.
        if (takes_an_address && argument.role == Role::Number && names_a_byte_count(argument.name))
            argument.ordinary_number = ADDRESS_BYTE_COUNT;
    }
    return function;
}

// A later row of a name takes the place of an earlier one, as registration does.
void add_function(std::vector<Function>& functions, Function function)
{
    // The replacement goes into the earlier row's slot, so the function keeps its place in the
    // order and each name appears once.
    for (Function& known : functions) {
        if (known.name == function.name) {
            known = std::move(function);
            return;
        }
    }
    functions.push_back(std::move(function));
}

// The walk goes on after a match, so tables registered under the same name end up in one Library.
// A name that no table has gives a Library without functions, not an error.
Library lua_library(const std::string& name)
{
    Library library{"lua", name, {}};
    for (size_t i = 0; i < qoz::lua_libs_count(); ++i) {
        if (name != qoz::lua_libs_name(i))
            continue;
        const qoz::LuaLibRows& rows = *qoz::lua_libs_rows(i);
        for (size_t r = 0; r < rows.count; ++r) {
            const luaL_Reg& row = rows.rows[r];
            // A row without a name is passed over and does not end the walk; the count does that
            // here.
            if (row.name)
                add_function(library.functions,
                             function_from(name, row.name,
                                           qoz::binding::RowDescriptions::of(row.func), false,
                                           false));
        }
    }
    return library;
}

Library python_library(const std::string& name)
{
    Library library{"python", name, {}};
    for (size_t i = 0; i < qoz::py_libs_count(); ++i) {
        const qoz::PyLibTable table = qoz::py_libs_table(i);
        if (name != table.name)
            continue;
        // Python's tables carry no count: a null name closes them, and null rows are read as an
        // empty table.
        for (const PyMethodDef* row = table.rows; row && row->ml_name; ++row)
            add_function(library.functions,
                         function_from(name, row->ml_name,
                                       qoz::binding::RowDescriptions::of(row->ml_meth), true,
                                       (row->ml_flags & METH_NOARGS) != 0));
    }
    return library;
}

}  // namespace

// The kind limits the roles and the name picks among them: a number kind becomes Number or Id, a
// text kind Text or File. Only Value, Unused or a null kind leave the choice wholly to the name.
Argument argument_from(const std::string& library, const std::string& name, const KindWord* kind)
{
    Argument argument{name, Role::Number, ""};
    const bool id = name == "id" || name_ends_with(name, "_id");
    const bool pointer = name == "ptr" || name_ends_with(name, "_ptr");
    // The stem still has its underscore here: "texture_id" less two characters is "texture_", and
    // a plain "id" gives "". The trimming further down takes the underscore off.
    const std::string stem = id        ? name.substr(0, name.size() - 2)
                             : pointer ? name.substr(0, name.size() - 3)
                                       : "";
    switch (kind ? *kind : KindWord::Value) {
    case KindWord::Integer:
    case KindWord::Number:
    case KindWord::Flag:
        argument.role = id ? Role::Id : Role::Number;
        break;
    case KindWord::Text:
    case KindWord::Bytes:
    case KindWord::Any:
        argument.role = names_a_file(name) ? Role::File : Role::Text;
        break;
    case KindWord::Pointer:
        argument.role = Role::Pointer;
        break;
    case KindWord::Table:
        argument.role = Role::Table;
        break;
    case KindWord::Value:
    case KindWord::Unused:
        // The order of the tests settles names that fit several roles: "file_name" has the word
        // "name" but is a File, since that test comes before the one for texts. A name that fits
        // nothing, "" included, is a Number.
        argument.role = pointer            ? Role::Pointer
                        : id               ? Role::Id
                        : names_a_file(name) ? Role::File
                        : names_a_text(name) ? Role::Text
                                             : Role::Number;
        break;
    }
    // An argument whose kind is Pointer but whose name lacks "_ptr" has an empty stem, so it gets
    // the library's own object.
    if (argument.role == Role::Id || argument.role == Role::Pointer) {
        std::string trimmed = stem;
        while (!trimmed.empty() && trimmed.back() == '_')
            trimmed.pop_back();
        argument.object = object_of(library, trimmed);
    }
    return argument;
}

// Any language but "lua" is read as Python, here and in library().
std::vector<std::string> library_names(const std::string& language)
{
    std::vector<std::string> names;
    if (language == "lua") {
        for (size_t i = 0; i < qoz::lua_libs_count(); ++i)
            names.push_back(qoz::lua_libs_name(i));
    } else {
        for (size_t i = 0; i < qoz::py_libs_count(); ++i)
            names.push_back(qoz::py_libs_table(i).name);
    }
    return names;
}

Library library(const std::string& language, const std::string& name)
{
    return language == "lua" ? lua_library(name) : python_library(name);
}

}  // namespace sweep
