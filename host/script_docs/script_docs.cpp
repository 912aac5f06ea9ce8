/*
 * Turns the per-library tables into static arrays of rows and answers lookups on them by library
 * and function name. The same table list is included twice under different macro definitions:
 * first to build each library's rows, then to build the index that pairs a library's name with its
 * rows and their number. Every lookup by library name scans that index and then walks the rows in
 * order, so the order of rows carries meaning: a Python or not-available row belongs to whatever
 * stands before it.
 */
#include "host/script_docs/script_docs.h"

#include <cstring>
#include <iterator>

namespace qoz {

// ---- The tables, one array of rows per library ----

namespace script_docs_tables {

#define SCRIPT_DOCS_BEGIN(library) const ScriptDocRow library##_rows[] = {
#define SCRIPT_DOCS_END(library) };
#define SCRIPT_LIBRARY(text) {ScriptDocRowKind::Library, "", "", "", text},
#define SCRIPT_EXAMPLE(language, code) {ScriptDocRowKind::Example, language, "", "", code},
#define SCRIPT_NOT_AVAILABLE(reason) {ScriptDocRowKind::NotAvailable, "", "", "", reason},
// A function's row is the same whichever languages bind it; the forms are the bindings' own.
#define SCRIPT_FUNCTION(name, arguments, results, description, ...)                                \
    {ScriptDocRowKind::Function, #name, arguments, results, description},
#define SCRIPT_FUNCTION_EACH(name, arguments, results, description, lua, python)                  \
    SCRIPT_FUNCTION(name, arguments, results, description)
#define SCRIPT_LUA_ONLY SCRIPT_FUNCTION
#define SCRIPT_PYTHON_ONLY SCRIPT_FUNCTION
// This row and the next two expand to nothing, so they cannot come between a function's row and
// the Python or not-available row that the lookup expects right after it.
#define SCRIPT_ROW_LUA(name, ...)
#define SCRIPT_PYTHON_TEXT(name, text)
#define SCRIPT_PYTHON_ORDER(...)
#define SCRIPT_FUNCTION_PYTHON(name, arguments, results)                                           \
    {ScriptDocRowKind::Python, #name, arguments, results, ""},
#include "script_docs/script_docs_tables.inc"
#undef SCRIPT_DOCS_BEGIN
#undef SCRIPT_DOCS_END
#include "host/binding/script_table_end.h"

// The same list again, read for the libraries' names; closed by an empty table so that it
// compiles while no table exists.
#define SCRIPT_DOCS_BEGIN(library) {#library, library##_rows, std::size(library##_rows)},
// From here on each row expands to nothing, leaving one index entry per table.
#define SCRIPT_DOCS_END(library)
#define SCRIPT_LIBRARY(text)
#define SCRIPT_EXAMPLE(language, code)
#define SCRIPT_NOT_AVAILABLE(reason)
#define SCRIPT_FUNCTION(...)
#define SCRIPT_FUNCTION_EACH(...)
#define SCRIPT_LUA_ONLY(...)
#define SCRIPT_PYTHON_ONLY(...)
#define SCRIPT_ROW_LUA(...)
#define SCRIPT_PYTHON_TEXT(name, text)
#define SCRIPT_PYTHON_ORDER(...)
#define SCRIPT_FUNCTION_PYTHON(name, arguments, results)
const ScriptDocTable TABLES[] = {
#include "script_docs/script_docs_tables.inc"
    {"", nullptr, 0},
};
#undef SCRIPT_DOCS_BEGIN
#undef SCRIPT_DOCS_END
#include "host/binding/script_table_end.h"

// Leaves out the closing empty table, which stays reachable only as the answer to an index out of
// range.
constexpr size_t TABLE_COUNT = std::size(TABLES) - 1;

const ScriptDocTable* find_table(const char* library)
{
    if (!library)
        return nullptr;
    for (size_t i = 0; i < TABLE_COUNT; ++i) {
        if (std::strcmp(TABLES[i].library, library) == 0)
            return &TABLES[i];
    }
    return nullptr;
}

// The mark before the first function's row is the library's.
const char* whole_library_mark(const ScriptDocTable& table)
{
    // Stopping at the first function keeps a single function's mark from being taken for the
    // library's: Library, NotAvailable, Function gives the reason, while Library, Function,
    // NotAvailable gives null.
    for (size_t i = 0; i < table.count; ++i) {
        if (table.rows[i].kind == ScriptDocRowKind::Function)
            return nullptr;
        if (table.rows[i].kind == ScriptDocRowKind::NotAvailable)
            return table.rows[i].text;
    }
    return nullptr;
}

}  // namespace script_docs_tables

// ---- Lookups ----

size_t ScriptDocs::library_count() { return script_docs_tables::TABLE_COUNT; }

const ScriptDocTable& ScriptDocs::table_at(size_t index)
{
    using script_docs_tables::TABLES;
    return index < script_docs_tables::TABLE_COUNT ? TABLES[index]
                                                   : TABLES[script_docs_tables::TABLE_COUNT];
}

ScriptDocTable ScriptDocs::table(const char* library)
{
    const ScriptDocTable* found = script_docs_tables::find_table(library);
    // The empty table keeps the caller's own pointer as its name, so that string must outlive the
    // result. Its null rows are never read, because the count is 0.
    return found ? *found : ScriptDocTable{library ? library : "", nullptr, 0};
}

const char* ScriptDocs::library_text(const char* library)
{
    // The class name is needed here: the local variable already hides the function of the same
    // name in its own initializer.
    const ScriptDocTable table = ScriptDocs::table(library);
    for (size_t i = 0; i < table.count; ++i) {
        if (table.rows[i].kind == ScriptDocRowKind::Library)
            return table.rows[i].text;
    }
    return nullptr;
}

std::vector<ScriptExample> ScriptDocs::examples(const char* library)
{
    const ScriptDocTable table = ScriptDocs::table(library);
    std::vector<ScriptExample> found;
    for (size_t i = 0; i < table.count; ++i) {
        if (table.rows[i].kind == ScriptDocRowKind::Example)
            found.push_back({table.rows[i].name, table.rows[i].text});
    }
    return found;
}

const char* ScriptDocs::library_not_available(const char* library)
{
    return script_docs_tables::whole_library_mark(table(library));
}

bool ScriptDocs::find(const char* library, const char* function, ScriptFunctionDoc* doc)
{
    return find(table(library), function, doc);
}

bool ScriptDocs::find(const ScriptDocTable& table, const char* function, ScriptFunctionDoc* doc)
{
    // On every false return the caller's doc is left unwritten.
    if (!function || !doc)
        return false;
    for (size_t i = 0; i < table.count; ++i) {
        const ScriptDocRow& row = table.rows[i];
        // The kind is tested as well as the name, since a Python row carries its function's name
        // too. The first match wins.
        if (row.kind != ScriptDocRowKind::Function || std::strcmp(row.name, function) != 0)
            continue;
        *doc = {row.name, row.arguments, row.results, row.text, row.arguments, row.results};
        // Python's own names, when given, follow their function's row, and the mark of a
        // function that is not available here follows both.
        size_t next = i + 1;
        // With the function at row 5, a Python row at 6 moves next to 7, where the mark is then
        // looked for; without one, row 6 itself is tested for the mark.
        if (next < table.count && table.rows[next].kind == ScriptDocRowKind::Python &&
            std::strcmp(table.rows[next].name, function) == 0) {
            doc->python_arguments = table.rows[next].arguments;
            doc->python_results = table.rows[next].results;
            ++next;
        }
        // The function's own reason takes precedence over the library's.
        if (next < table.count && table.rows[next].kind == ScriptDocRowKind::NotAvailable)
            doc->not_available = table.rows[next].text;
        else
            doc->not_available = script_docs_tables::whole_library_mark(table);
        return true;
    }
    return false;
}

std::string ScriptDocs::python_doc(const ScriptFunctionDoc& doc)
{
    std::string text = "(";
    text += doc.python_arguments;
    text += ")";
    // Empty results drop the arrow: "x, y" with "id" starts "(x, y) -> id - ", with "" it starts
    // "(x, y) - ".
    if (*doc.python_results) {
        text += " -> ";
        text += doc.python_results;
    }
    text += " - ";
    text += doc.description;
    return text;
}

}  // namespace qoz
