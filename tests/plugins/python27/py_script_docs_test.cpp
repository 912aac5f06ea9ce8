// The description tables on the Python side and across the languages: every function a Python
// module offers under a described library has its row, a row names nothing that no language
// offers, a library still listed as undescribed is not complete, Python's rows that describe
// themselves agree with their names, and the modules show the tables in help(). The Lua side:
// tests/host/script_docs/.
#include "host/script_docs/script_docs.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "host/binding/row_descriptions.h"
#include "host/lua/lua_lib_registry.h"
#include "plugins/python27/py_lib_registry.h"
#include "tests/host/script_docs/script_docs_lists.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_script_docs_test {

using qoz::ScriptDocRowKind;
using qoz::ScriptDocs;
using qoz::ScriptFunctionDoc;
using Functions = std::map<std::string, std::set<std::string>>;

// A name found among the Lua rows that functions_in_the_lua_rows leaves out, so the tests do not
// treat it as a function needing a description.
constexpr const char* LISTING_MARKER = "_stop_dump_";

// The callables of every module the interpreter holds under "kq_", by library. Other tests
// leave globals of any name in `__main__`: the listing takes its builtins by module.
Functions functions_in_the_interpreter()
{
    // Each callable becomes one line of text with the three characters of "kq_" cut off: getsize
    // in kq_window is listed as "window.getsize". Names starting with a double underscore are
    // skipped, as are attributes that cannot be called.
    const bool listed = python_test::run(
        "import builtins as _builtins, sys as _sys\n"
        "_offered = '\\n'.join(name[3:] + '.' + attribute\n"
        "    for name, module in _builtins.sorted(_sys.modules.items())\n"
        "    if name.startswith('kq_')\n"
        "    for attribute in _builtins.dir(module)\n"
        "    if not attribute.startswith('__') and\n"
        "        _builtins.callable(_builtins.getattr(module, attribute)))\n");
    Functions libraries;
    // The failure is recorded without ending the test, and the caller goes on with an empty map.
    if (!listed) {
        ADD_FAILURE() << "the modules cannot be listed";
        return libraries;
    }
    std::istringstream lines(py_outcome::global_text("_offered"));
    for (std::string line; std::getline(lines, line);) {
        // The first dot separates library from function, so "window.getsize" files "getsize" under
        // "window". A module without callables produces no line and therefore gets no entry in the
        // map.
        const size_t dot = line.find('.');
        libraries[line.substr(0, dot)].insert(line.substr(dot + 1));
    }
    return libraries;
}

// The functions of every Lua library's rows, which a Lua state registers as they are.
Functions functions_in_the_lua_rows()
{
    Functions libraries;
    for (size_t i = 0; i < qoz::lua_libs_count(); ++i) {
        const qoz::LuaLibRows& rows = *qoz::lua_libs_rows(i);
        // Indexing creates the entry even if no function is added, so a Lua library without
        // functions still counts as an existing library.
        std::set<std::string>& functions = libraries[qoz::lua_libs_name(i)];
        for (size_t r = 0; r < rows.count; ++r) {
            if (std::strcmp(rows.rows[r].name, LISTING_MARKER) != 0)
                functions.insert(rows.rows[r].name);
        }
    }
    return libraries;
}

bool offers(const Functions& libraries, const std::string& library, const std::string& function)
{
    // A lookup with find leaves the map unchanged, and an unknown library simply gives false.
    const auto found = libraries.find(library);
    return found != libraries.end() && found->second.count(function) > 0;
}

class PyScriptDocsTest : public py_outcome::PyModulesTest {};

TEST_F(PyScriptDocsTest, EveryFunctionAModuleOffersUnderADescribedLibraryHasItsRow)
{
    const Functions modules = functions_in_the_interpreter();
    // Without this count, a module missing from the listing would be passed over by the loop below
    // and its functions would go unchecked.
    ASSERT_EQ(modules.size(), qoz::py_libs_count());
    for (const auto& [library, functions] : modules) {
        // Libraries still on the undescribed list may lack rows;
        // ALibraryListedAsUndescribedIsNotCompleteYet covers them instead.
        if (script_docs_lists::undescribed(library))
            continue;
        ScriptFunctionDoc doc;
        for (const std::string& function : functions)
            EXPECT_TRUE(ScriptDocs::find(library.c_str(), function.c_str(), &doc))
                << "host/script_docs/" << library << ".def has no row for kq_" << library << "."
                << function;
    }
}

TEST_F(PyScriptDocsTest, EveryDescribedFunctionIsOfferedInLuaOrPython)
{
    const Functions lua = functions_in_the_lua_rows();
    const Functions python = functions_in_the_interpreter();
    for (size_t i = 0; i < ScriptDocs::library_count(); ++i) {
        const qoz::ScriptDocTable& table = ScriptDocs::table_at(i);
        EXPECT_TRUE(lua.count(table.library) || python.count(table.library))
            << "host/script_docs/" << table.library << ".def: no library of that name";
        for (size_t r = 0; r < table.count; ++r) {
            const qoz::ScriptDocRow& row = table.rows[r];
            const bool in_python = offers(python, table.library, row.name);
            const bool in_lua = offers(lua, table.library, row.name);
            // Each condition reads as "if the row is of this kind, then". A Function row passes
            // when either language offers the name, so one found only in Lua is fine, whereas a
            // Python row needs Python itself. Rows of other kinds pass both checks.
            EXPECT_TRUE(row.kind != ScriptDocRowKind::Function || in_lua || in_python)
                << table.library << ".def describes " << row.name << ", which no language offers";
            EXPECT_TRUE(row.kind != ScriptDocRowKind::Python || in_python)
                << table.library << ".def gives Python's names of " << row.name
                << ", which Python does not offer";
        }
    }
}

TEST_F(PyScriptDocsTest, ALibraryListedAsUndescribedIsNotCompleteYet)
{
    // The Lua functions are the starting point and Python's are merged in. Since the values are
    // sets, a name offered by both languages is looked up once.
    Functions everything = functions_in_the_lua_rows();
    for (const auto& [library, functions] : functions_in_the_interpreter())
        everything[library].insert(functions.begin(), functions.end());
    for (const std::string& library : script_docs_lists::UNDESCRIBED_LIBRARIES) {
        // One function without a row turns this false, and the && then skips the remaining
        // lookups. It stays true for a listed name that neither language has, because indexing the
        // map yields an empty set, so a stale entry in the list fails the test too.
        bool complete = true;
        ScriptFunctionDoc doc;
        for (const std::string& function : everything[library])
            complete = complete && ScriptDocs::find(library.c_str(), function.c_str(), &doc);
        EXPECT_FALSE(complete) << library << " is described in full: take it off "
                               << "UNDESCRIBED_LIBRARIES in tests/host/script_docs/"
                               << "script_docs_lists.h";
    }
}

TEST_F(PyScriptDocsTest, PythonRowsThatDescribeThemselvesReadAsManyArgumentsAsTheirRowsName)
{
    for (size_t i = 0; i < qoz::py_libs_count(); ++i) {
        const qoz::PyLibTable table = qoz::py_libs_table(i);
        // The rows have no count here: a null ml_name marks the end of the table.
        for (const PyMethodDef* method = table.rows; method->ml_name; ++method) {
            // The description is looked up by the function pointer, while the documentation below
            // is looked up by library and method name. The test compares what these two
            // independent lookups say about the same row.
            const qoz::binding::RowDescription* row =
                qoz::binding::RowDescriptions::of(method->ml_meth);
            ScriptFunctionDoc doc;
            // The order of these conditions matters: find fills doc, and count_exception then
            // reads doc.name. Rows without a description of their own, rows without documentation
            // and listed exceptions are all skipped.
            if (!row || !ScriptDocs::find(table.name, method->ml_name, &doc) ||
                script_docs_lists::count_exception(table.name, doc.name, "python"))
                continue;
            // An empty string means the counts agree; otherwise the text says what differs and
            // appears in the failure message.
            const std::string mismatch = script_docs_lists::count_mismatch(
                doc.python_arguments, doc.python_results, *row, true);
            EXPECT_EQ(mismatch, "") << table.name << ".def, " << doc.name << " in Python";
        }
    }
}

// A row the tables do not describe keeps the text it was written with.
TEST_F(PyScriptDocsTest, EachFunctionsDocTextIsItsDescriptionAndEachModulesItsLibrarysText)
{
    // The module expressions below go through _sys.modules, so this import must succeed before the
    // loop starts.
    ASSERT_TRUE(python_test::run("import sys as _sys"));
    for (size_t i = 0; i < qoz::py_libs_count(); ++i) {
        const qoz::PyLibTable table = qoz::py_libs_table(i);
        // For a library called window this gives "_sys.modules['kq_window']", an expression that
        // reaches the module without importing it by name into the globals.
        const std::string module = std::string("_sys.modules['kq_") + table.name + "']";
        const char* library_text = ScriptDocs::library_text(table.name);
        // A missing docstring is None in Python; "or ''" turns it into an empty string, matching
        // the empty string expected when library_text is null.
        python_test::run("_doc = " + module + ".__doc__ or ''");
        EXPECT_EQ(py_outcome::global_text("_doc"), library_text ? library_text : "")
            << table.name;
        for (const PyMethodDef* method = table.rows; method->ml_name; ++method) {
            ScriptFunctionDoc doc;
            // find runs before either branch is chosen, so python_doc only reads a doc that has
            // been filled. Without a row, the expected text is the method table's own ml_doc.
            const std::string expected = ScriptDocs::find(table.name, method->ml_name, &doc)
                ? ScriptDocs::python_doc(doc)
                : method->ml_doc;
            // _doc is overwritten for every method, so it has to be read back before the next pass
            // of the loop.
            python_test::run("_doc = " + module + "." + method->ml_name + ".__doc__ or ''");
            EXPECT_EQ(py_outcome::global_text("_doc"), expected)
                << "kq_" << table.name << "." << method->ml_name;
        }
    }
}

}  // namespace py_script_docs_test
