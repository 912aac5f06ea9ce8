// The description tables on the Lua side: each table is well formed, every function a Lua state
// offers under a described library has its row, and where a row describes itself its names
// count what it reads and gives back. The Python side: tests/plugins/python27/.
#include "host/script_docs/script_docs.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cctype>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/binding/row_descriptions.h"
#include "host/lua/kmod_lua.h"
#include "host/lua/lua_lib_registry.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/script_docs/script_docs_lists.h"

namespace script_docs_test {

using qoz::ScriptDocRow;
using qoz::ScriptDocRowKind;
using qoz::ScriptDocs;
using qoz::ScriptDocTable;
using qoz::ScriptFunctionDoc;

// functions_in_a_lua_state compares and skips this prefix with a literal 3, so a prefix of another
// length needs both of those places changed with it.
constexpr const char* PREFIX = "kq_";
// A function of this name needs no row: the coverage test accepts it before it looks in the
// tables.
constexpr const char* LISTING_MARKER = "_stop_dump_";

// ---- What a Lua state offers ----

// The functions of every table a new Lua state holds under the prefix, by library.
std::map<std::string, std::set<std::string>> functions_in_a_lua_state()
{
    LogCapture log;
    qoz::Kmod_Lua host;
    std::map<std::string, std::set<std::string>> libraries;
    // Both early returns give an empty map. The coverage test compares the map's size with the
    // number of registered libraries before it loops, so a host that did not start cannot pass as
    // "nothing left undescribed".
    if (!host.start())
        return libraries;
    lua_State* state = static_cast<lua_State*>(host.create_new_script_state());
    if (!state)
        return libraries;
    // The walk keeps the table just under the key: lua_next(state, -2) takes the key from the top
    // and pushes the next key and its value, or pushes nothing at the end.
    lua_pushglobaltable(state);
    lua_pushnil(state);
    while (lua_next(state, -2)) {
        // The key's type is tested before lua_tostring is called, because lua_tostring turns a
        // number key into a string in place and the next lua_next would then lose its position.
        const bool library = lua_type(state, -2) == LUA_TSTRING && lua_istable(state, -1) &&
                             std::strncmp(lua_tostring(state, -2), PREFIX, 3) == 0;
        if (library) {
            // The name is filed without its prefix, so "kq_sample" becomes "sample", the form the
            // tables and the registry use. The reference also creates the entry for a library
            // table that holds no functions, which keeps the library count right.
            std::set<std::string>& functions = libraries[lua_tostring(state, -2) + 3];
            // The library's table is on top here, so this first nil key puts it at -2 for the
            // inner walk. When that walk ends, its last key is gone and the table is on top again,
            // ready for the outer pop.
            lua_pushnil(state);
            while (lua_next(state, -2)) {
                if (lua_type(state, -2) == LUA_TSTRING && lua_isfunction(state, -1))
                    functions.insert(lua_tostring(state, -2));
                // Pops the value and leaves the key, which lua_next needs to find the following
                // entry. The same holds for the outer loop's pop.
                lua_pop(state, 1);
            }
        }
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    // The names were copied into std::string, so the returned map does not depend on the state
    // that ends here.
    host.kill_script_state(state);
    host.stop();
    return libraries;
}

// ---- The tables' shape ----

bool is_name(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name) {
        // The cast matters because the <cctype> functions are undefined for negative values, which
        // a plain char can hold for bytes above 0x7f.
        if (!std::islower(static_cast<unsigned char>(c)) &&
            !std::isdigit(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

// The faults of a names text: each name lower case with underscores, optional ones in square
// brackets after the others, "..." only last.
std::string names_fault(const std::string& text)
{
    if (text.empty())
        return "";
    bool optional_seen = false, tail_seen = false;
    size_t start = 0;
    // The bound includes text.size() so that a trailing separator is caught: "id, " gives "id",
    // then start is 4, equal to the size, and the empty name read there fails is_name. After the
    // last name start becomes size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(", ", start);
        // With no further separator, npos is passed as the length and takes the rest of the text.
        // For "id, [name]" the first pass takes "id" and moves start to 4, the second takes
        // "[name]" and moves it to 11, past the size of 10.
        const std::string name = text.substr(start, end == std::string::npos ? end : end - start);
        start = end == std::string::npos ? text.size() + 1 : end + 2;
        if (tail_seen)
            return "a name after \"...\" in \"" + text + "\"";
        if (name == "...") {
            tail_seen = true;
        } else if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
            // The size test above keeps "[]" out of this branch, so it is refused further down as
            // a plain name. A "..." may still follow an optional name, since the tail is tested
            // first.
            optional_seen = true;
            if (!is_name(name.substr(1, name.size() - 2)))
                return "\"" + name + "\" in \"" + text + "\" is no name";
        } else if (optional_seen) {
            return "\"" + name + "\" follows an optional name in \"" + text + "\"";
        } else if (!is_name(name)) {
            return "\"" + name + "\" in \"" + text + "\" is no name (lower case, \", \" between)";
        }
    }
    return "";
}

std::string text_fault(const char* text)
{
    const std::string all = text;
    // The empty text has to leave here, because front() and back() below need at least one
    // character.
    if (all.empty())
        return "an empty text";
    if (all.front() == ' ' || all.back() == ' ' || all.find("  ") != std::string::npos)
        return "stray spaces in \"" + all + "\"";
    for (char c : all) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            return "a character that is not plain ASCII in \"" + all + "\"";
    }
    return "";
}

// An example is a block of the documents: a language the documents' test runs, lines of plain
// ASCII, each ended (no blank line first, none last).
std::string example_fault(const std::string& language, const std::string& code)
{
    if (language != "lua" && language != "python" && language != "xml")
        return "\"" + language + "\" is no language the documents run (lua, python, xml)";
    // The order of these tests protects size() - 2: an empty text and a lone "\n" are refused
    // first, and any other single character fails the back() test, so at least two characters
    // remain. Searching from there looks at the last two alone, so "x = 1\n\n" is refused while a
    // blank line in the middle is allowed.
    if (code.empty() || code.front() == '\n' || code.back() != '\n' ||
        code.find("\n\n", code.size() - 2) != std::string::npos)
        return "an example that does not start on its first line and end with one line end";
    for (char c : code) {
        if (c != '\n' && (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e))
            return "a character that is not plain ASCII in the example";
    }
    // In Markdown a fence within the code could close the block around it early.
    if (code.find("```") != std::string::npos)
        return "a fence inside the example";
    return "";
}

// Every fault of one table, one line each.
std::vector<std::string> table_faults(const ScriptDocTable& table)
{
    std::vector<std::string> faults;
    // An empty text means no fault and adds nothing, so the result of a check can be passed
    // straight in without a test at each call.
    auto fault = [&](const std::string& where, const std::string& what) {
        if (!what.empty())
            faults.push_back(std::string(table.library) + ".def: " + where + ": " + what);
    };
    std::set<std::string> described;
    std::set<std::string> example_languages;
    for (size_t i = 0; i < table.count; ++i) {
        const ScriptDocRow& row = table.rows[i];
        const std::string where = "row " + std::to_string(i + 1) + " (" + row.name + ")";
        switch (row.kind) {
        case ScriptDocRowKind::Library:
            fault(where, i == 0 ? text_fault(row.text) : "SCRIPT_LIBRARY after the first row");
            break;
        case ScriptDocRowKind::Function:
            // insert().second is false when the name is already in the set. The row's other checks
            // still run, so one row can add several faults.
            fault(where, described.insert(row.name).second ? "" : "described twice");
            fault(where, is_name(row.name) ? "" : "no function name");
            // The two results are joined, so a row whose arguments and results are both wrong
            // gives one line that holds both messages.
            fault(where, names_fault(row.arguments) + names_fault(row.results));
            fault(where, text_fault(row.text));
            break;
        case ScriptDocRowKind::Python: {
            // i > 0 comes first so that the first row never reads the row before it.
            const bool after_its_function = i > 0 &&
                table.rows[i - 1].kind == ScriptDocRowKind::Function &&
                std::strcmp(table.rows[i - 1].name, row.name) == 0;
            fault(where, after_its_function ? "" : "SCRIPT_FUNCTION_PYTHON not right after its "
                                                   "function's row");
            fault(where, names_fault(row.arguments) + names_fault(row.results));
            break;
        }
        case ScriptDocRowKind::Example: {
            // The first right after the library's text, the others right after it.
            const ScriptDocRowKind before = i > 0 ? table.rows[i - 1].kind
                                                  : ScriptDocRowKind::NotAvailable;
            // Examples form a chain that must start at the second row. Only the link to the
            // previous row is tested, so in a misplaced run the first example is reported and
            // those after it are not.
            const bool placed = (i == 1 && before == ScriptDocRowKind::Library) ||
                                (i > 1 && before == ScriptDocRowKind::Example);
            fault(where, placed ? "" : "SCRIPT_EXAMPLE not right after the SCRIPT_LIBRARY row");
            fault(where, example_languages.insert(row.name).second
                             ? ""
                             : "a second example in \"" + std::string(row.name) + "\"");
            fault(where, example_fault(row.name, row.text));
            break;
        }
        case ScriptDocRowKind::NotAvailable: {
            // NotAvailable also stands for "no row before", so a mark on the first row and a mark
            // right after another mark give the same fault.
            const ScriptDocRowKind before = i > 0 ? table.rows[i - 1].kind
                                                  : ScriptDocRowKind::NotAvailable;
            fault(where, before == ScriptDocRowKind::NotAvailable
                             ? "SCRIPT_NOT_AVAILABLE after no library, example or function row"
                             : "");
            fault(where, text_fault(row.text));
            break;
        }
        }
    }
    // This stands outside the loop so that an empty table is reported too. The count is tested
    // first, so rows[0] is not read when there are no rows.
    if (table.count == 0 || table.rows[0].kind != ScriptDocRowKind::Library)
        fault("row 1", "the table opens without its SCRIPT_LIBRARY row");
    return faults;
}

// ---- Tests ----

TEST(ScriptDocsTest, EveryTableOpensWithItsTextAndDescribesEachFunctionOnceInPlainWords)
{
    for (size_t i = 0; i < ScriptDocs::library_count(); ++i) {
        for (const std::string& fault : table_faults(ScriptDocs::table_at(i)))
            ADD_FAILURE() << fault;
    }
}

// The sample rows give twelve faults, some rows two (a bad names text and a stray space in the
// second), while the seventh gives none because it follows another example. Each expected part
// must be found and the totals must match, so a new check that fires on these rows needs its part
// added here.
TEST(ScriptDocsTest, TheShapeCheckFindsEachKindOfFault)
{
    const ScriptDocRow rows[] = {
        {ScriptDocRowKind::NotAvailable, "", "", "", "Nothing to mark."},
        {ScriptDocRowKind::Function, "first", "id, [name], x", "", "Does it. "},
        {ScriptDocRowKind::Library, "", "", "", "Late."},
        {ScriptDocRowKind::Function, "first", "Id", "...", "Again."},
        {ScriptDocRowKind::Python, "other", "", "", ""},
        {ScriptDocRowKind::Example, "glsl", "", "", "void main() {}\n"},
        {ScriptDocRowKind::Example, "lua", "", "", "x = 1\n"},
        {ScriptDocRowKind::Example, "lua", "", "", "x = 2\n"},
        {ScriptDocRowKind::NotAvailable, "", "", "", "twice  spaced"},
    };
    const std::vector<std::string> faults = table_faults({"sample", rows, std::size(rows)});
    const std::vector<std::string> expected_parts = {
        "\"x\" follows an optional name", "stray spaces in \"Does",
        "SCRIPT_LIBRARY after the first row", "described twice",
        "\"Id\" in \"Id\" is no name", "not right after its function's row",
        "opens without its SCRIPT_LIBRARY row", "SCRIPT_EXAMPLE not right after",
        "\"glsl\" is no language", "a second example in \"lua\"",
        "after no library, example or function row",
        "stray spaces in \"twice",
    };
    for (const std::string& part : expected_parts) {
        bool found = false;
        for (const std::string& fault : faults)
            found = found || fault.find(part) != std::string::npos;
        EXPECT_TRUE(found) << part;
    }
    EXPECT_EQ(faults.size(), expected_parts.size());
}

// A misspelt name in the list would match no library in undescribed() and so excuse nothing; this
// test makes such an entry visible.
TEST(ScriptDocsTest, TheLibrariesLeftToDescribeAreLuaLibraries)
{
    std::set<std::string> libraries;
    for (size_t i = 0; i < qoz::lua_libs_count(); ++i)
        libraries.insert(qoz::lua_libs_name(i));
    for (const std::string& name : script_docs_lists::UNDESCRIBED_LIBRARIES)
        EXPECT_EQ(libraries.count(name), 1u) << name;
}

// The Python side of a listed library is checked with the Python modules; here only that a
// described library leaves no Lua function out.
TEST(ScriptDocsTest, EveryFunctionALuaStateOffersUnderADescribedLibraryHasItsRow)
{
    const auto libraries = functions_in_a_lua_state();
    // This must stop the test rather than just record a failure, since the loop below would pass
    // without checking anything on an empty map.
    ASSERT_EQ(libraries.size(), qoz::lua_libs_count());
    for (const auto& [library, functions] : libraries) {
        if (script_docs_lists::undescribed(library))
            continue;
        ScriptFunctionDoc doc;
        for (const std::string& function : functions) {
            const bool described = function == LISTING_MARKER ||
                                   ScriptDocs::find(library.c_str(), function.c_str(), &doc);
            EXPECT_TRUE(described) << "host/script_docs/" << library << ".def has no row for "
                                   << PREFIX << library << "." << function;
        }
    }
}

TEST(ScriptDocsTest, LuaRowsThatDescribeThemselvesReadAsManyArgumentsAsTheirRowsName)
{
    for (size_t i = 0; i < qoz::lua_libs_count(); ++i) {
        const char* library = qoz::lua_libs_name(i);
        const qoz::LuaLibRows& rows = *qoz::lua_libs_rows(i);
        for (size_t r = 0; r < rows.count; ++r) {
            const qoz::binding::RowDescription* row =
                qoz::binding::RowDescriptions::of(rows.rows[r].func);
            ScriptFunctionDoc doc;
            // The order matters: find fills doc, and count_exception then reads doc.name.
            // Functions without a self-description or without a row are skipped here.
            if (!row || !ScriptDocs::find(library, rows.rows[r].name, &doc) ||
                script_docs_lists::count_exception(library, doc.name, "lua"))
                continue;
            // The false selects the Lua rule, where plain and optional names are added together:
            // "id, [name]" counts as 2 and agrees with a row that reads 2 arguments, however many
            // of them the row calls optional.
            const std::string mismatch =
                script_docs_lists::count_mismatch(doc.arguments, doc.results, *row, false);
            // Comparing with "" instead of testing empty() makes a failure print the mismatch text
            // itself.
            EXPECT_EQ(mismatch, "") << library << ".def, " << doc.name << " in Lua";
        }
    }
}

TEST(ScriptDocsTest, AnUnknownLibraryOrFunctionHasNoDescription)
{
    ScriptFunctionDoc doc;
    EXPECT_FALSE(ScriptDocs::find("no_such_library", "create", &doc));
    EXPECT_FALSE(ScriptDocs::find(nullptr, "create", &doc));
    EXPECT_EQ(ScriptDocs::library_text("no_such_library"), nullptr);
    EXPECT_EQ(ScriptDocs::table("no_such_library").count, 0u);
}

// A mark after a function's rows (its Python row included) is that function's; one before the
// first function is the whole library's and reaches every function without a mark of its own.
TEST(ScriptDocsTest, AFunctionIsNotAvailableByItsOwnMarkOrByTheLibrarys)
{
    // "absent" has a Python row between its own row and the mark, so the mark has to be found past
    // it. "works" and "after" stand on either side and show that the mark spreads neither
    // backwards nor forwards.
    const ScriptDocRow marked_functions[] = {
        {ScriptDocRowKind::Library, "", "", "", "A library."},
        {ScriptDocRowKind::Example, "lua", "", "", "kq_sample.works()\n"},
        {ScriptDocRowKind::Function, "works", "", "", "Works."},
        {ScriptDocRowKind::Function, "absent", "id", "", "Would do it."},
        {ScriptDocRowKind::Python, "absent", "sample_id", "", ""},
        {ScriptDocRowKind::NotAvailable, "", "", "", "no device here"},
        {ScriptDocRowKind::Function, "after", "", "", "Works too."},
    };
    const ScriptDocRow marked_library[] = {
        {ScriptDocRowKind::Library, "", "", "", "A library."},
        {ScriptDocRowKind::NotAvailable, "", "", "", "no plug-in here"},
        {ScriptDocRowKind::Function, "absent", "", "", "Would do it."},
    };
    const ScriptDocTable functions = {"sample", marked_functions, std::size(marked_functions)};
    const ScriptDocTable library = {"sample", marked_library, std::size(marked_library)};
    // The samples must be well formed themselves, so that the cases below test the lookup on
    // tables the shape check accepts.
    EXPECT_EQ(table_faults(functions), std::vector<std::string>{});
    EXPECT_EQ(table_faults(library), std::vector<std::string>{});

    struct Case {
        const ScriptDocTable* table;
        const char* function;
        const char* reason;
    };
    const Case cases[] = {{&functions, "works", nullptr},
                          {&functions, "absent", "no device here"},
                          {&functions, "after", nullptr},
                          {&library, "absent", "no plug-in here"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        ScriptFunctionDoc doc;
        ASSERT_TRUE(ScriptDocs::find(*c.table, c.function, &doc));
        // A null reason means available. Replacing null with a word on both sides gives a readable
        // failure when one side has a reason and the other has none.
        EXPECT_STREQ(doc.not_available ? doc.not_available : "(available)",
                     c.reason ? c.reason : "(available)");
    }
}

// The last two texts of doc are the names Python shows; the second and third are the function
// row's own.
struct PythonDocCase {
    ScriptFunctionDoc doc;
    const char* text;
};

TEST(ScriptDocsTest, PythonsDocTextShowsItsOwnNamesAndLeavesOutTheArrowWithoutResults)
{
    // The last case is the one whose two sets of names differ: the row's results are "x, y" but
    // the text must show "pair". The "set" case has no results and so no arrow, while "count"
    // keeps its empty brackets.
    const PythonDocCase cases[] = {
        {{"create_box", "w, h", "mesh_id", "Makes it.", "w, h", "mesh_id"},
         "(w, h) -> mesh_id - Makes it."},
        {{"set", "id, x", "", "Sets it.", "id, x", ""}, "(id, x) - Sets it."},
        {{"count", "", "n", "Counts.", "", "n"}, "() -> n - Counts."},
        {{"get", "id", "x, y", "Gets it.", "id", "pair"}, "(id) -> pair - Gets it."},
    };
    for (const PythonDocCase& c : cases)
        EXPECT_EQ(ScriptDocs::python_doc(c.doc), c.text);
}

}  // namespace script_docs_test
