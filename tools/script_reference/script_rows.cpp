/*
 * Reads the registered Lua and Python function tables and merges them into one list of libraries,
 * keyed by name. Each table is first reduced to rows without repeated names, and each function
 * pointer is looked up in RowDescriptions for its description. Lua is read first, which sets the
 * order of the libraries.
 */
#include "tools/script_reference/script_rows.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <lua.hpp>

#include <cstring>

#include "host/binding/row_descriptions.h"
#include "host/lua/lua_lib_registry.h"
#include "plugins/python27/py_lib_registry.h"

namespace qoz {

namespace {

// Replacing in place keeps the first position: rows a, b, a give a, b, with a's description from
// the third row.
void add_row(std::vector<ScriptFunctionRow>& rows, const char* name,
             const binding::RowDescription* description)
{
    for (ScriptFunctionRow& row : rows) {
        if (row.name == name) {
            row.description = description;
            return;
        }
    }
    rows.push_back({name, description});
}

// The flag is only ever set to true, so the caller must start it as false.
std::vector<ScriptFunctionRow> lua_rows(const LuaLibRows& table, bool* listing_marker)
{
    std::vector<ScriptFunctionRow> rows;
    for (size_t i = 0; i < table.count; ++i) {
        const luaL_Reg& row = table.rows[i];
        // The count bounds this table, so a row without a name is skipped rather than taken as the
        // end.
        if (!row.name)
            continue;
        if (std::strcmp(row.name, ScriptRows::LISTING_MARKER) == 0)
            *listing_marker = true;
        else
            add_row(rows, row.name, binding::RowDescriptions::of(row.func));
    }
    return rows;
}

// Here a null name ends the table, and a null table gives no rows.
std::vector<ScriptFunctionRow> python_rows(const PyMethodDef* table)
{
    std::vector<ScriptFunctionRow> rows;
    for (const PyMethodDef* row = table; row && row->ml_name; ++row)
        add_row(rows, row->ml_name, binding::RowDescriptions::of(row->ml_meth));
    return rows;
}

// Finds or appends. The reference points into the vector, so it must not be kept across another
// call, which may move the elements.
ScriptLibraryRows& library_named(std::vector<ScriptLibraryRows>& libraries, const char* name)
{
    for (ScriptLibraryRows& library : libraries) {
        if (library.name == name)
            return library;
    }
    libraries.push_back({name, {}, {}});
    return libraries.back();
}

}  // namespace

std::vector<ScriptLibraryRows> ScriptRows::collect()
{
    std::vector<ScriptLibraryRows> libraries;
    for (size_t i = 0; i < lua_libs_count(); ++i) {
        ScriptLibraryRows& library = library_named(libraries, lua_libs_name(i));
        library.lua = lua_rows(*lua_libs_rows(i), &library.lua_listing_marker);
    }
    for (size_t i = 0; i < py_libs_count(); ++i) {
        const PyLibTable table = py_libs_table(i);
        // A module named like a Lua library joins that entry; any other is appended after the Lua
        // ones.
        library_named(libraries, table.name).python = python_rows(table.rows);
    }
    return libraries;
}

// The result points into `rows` and is valid only while that vector is unchanged.
const ScriptFunctionRow* ScriptRows::find(const std::vector<ScriptFunctionRow>& rows,
                                          const std::string& name)
{
    for (const ScriptFunctionRow& row : rows) {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

}  // namespace qoz
