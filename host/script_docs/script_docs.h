// The descriptions of the script functions, compiled from one table per library
// (host/script_docs/<library>.def): the library's text, then per function its argument and
// result names and one or two sentences of what it does, with Python's own names where they
// differ from Lua's. The Python modules take their doc texts from here when they are made; the
// script reference (docs/scripting/) and its tests read the tables whole.
//
// A table's rows:
//     SCRIPT_LIBRARY("text")
//     SCRIPT_EXAMPLE("language", R"(code)")
//         the library's common use, which its reference page opens with and the documents'
//         test runs: "lua" or "python" (a window's INIT script) or "xml" (a whole scene); a
//         library whose Python module has functions gives a Python one after the first, each
//         language once
//     SCRIPT_FUNCTION(name, "arguments", "results", "description"[, form])
//     SCRIPT_FUNCTION_PYTHON(name, "arguments", "results")    right after its function's row
//     SCRIPT_NOT_AVAILABLE("reason")
//         after the SCRIPT_LIBRARY row (and the example): no function of the library works on
//         this platform; after a function's rows: that function. The reason is a few words
//         (README.md's "Not there yet" names the same functions, and a test holds it to them).
// A library whose table also binds its functions gives each row its form, and the variants of
// host/binding/script_table_begin.h (one language only, a form per language); both languages'
// rows are expanded from it, and here only the descriptions count.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qoz {

enum class ScriptDocRowKind : unsigned char { Library, Function, Python, Example, NotAvailable };

// One row of a table as written; the texts a row does not have are empty. An example's
// language is its name.
struct ScriptDocRow {
    ScriptDocRowKind kind;
    const char* name;
    const char* arguments;
    const char* results;
    const char* text;
};

struct ScriptDocTable {
    const char* library;
    const ScriptDocRow* rows;
    size_t count;
};

// One function as the languages see it: names comma-separated, "" for none, optional trailing
// arguments in square brackets, a repeating tail as "...".
struct ScriptFunctionDoc {
    const char* name;
    const char* arguments;
    const char* results;
    const char* description;
    // Python's own names where its row says so, else the same texts as above.
    const char* python_arguments;
    const char* python_results;
    // Why the function does nothing on this platform, the library's reason when the whole
    // library is not available; null when it works.
    const char* not_available = nullptr;
};

struct ScriptExample {
    // "lua", "python" or "xml".
    const char* language;
    const char* code;
};

class ScriptDocs {
public:
    // The libraries that have a table, in name order.
    static size_t library_count();
    static const ScriptDocTable& table_at(size_t index);
    // The library's table; an empty one (no rows) when it has none.
    static ScriptDocTable table(const char* library);
    // The text of the library's SCRIPT_LIBRARY row; null without one.
    static const char* library_text(const char* library);
    // The library's examples in their rows' order; none without a row.
    static std::vector<ScriptExample> examples(const char* library);
    // Why no function of the library works here; null when the library is not marked whole.
    static const char* library_not_available(const char* library);
    // library.function as its table describes it; false when no row names it.
    static bool find(const char* library, const char* function, ScriptFunctionDoc* doc);
    // The same in a table already found, for a caller that asks for many of its functions.
    static bool find(const ScriptDocTable& table, const char* function, ScriptFunctionDoc* doc);
    // Python's doc text of a function: "(arguments) -> results - description", the arrow and
    // results left out when it gives nothing back.
    static std::string python_doc(const ScriptFunctionDoc& doc);
};

}  // namespace qoz
