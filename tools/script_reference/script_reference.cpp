/*
 * Turns the collected library rows and the description tables into Markdown held in memory;
 * writing it to disk is left to the caller. The page list starts with the index, then each
 * library's page is put together from its text, its examples, its counts and one section per
 * function. A section joins two sources: ScriptDocs supplies names and prose, while the row's
 * description supplies the number and kinds of values. Where either has nothing to give, fixed
 * wording takes its place, so an undescribed function or library still appears.
 */
#include "tools/script_reference/script_reference.h"

#include <cstring>

#include "host/script_docs/script_docs.h"

namespace qoz {

namespace {

using binding::RowDescription;

// ---- Names and kinds ----

std::string code(const std::string& text) { return "`" + text + "`"; }

// Splits at commas, trims spaces and drops empty pieces: "x, y ,,name" gives x, y and name, and ""
// gives no names at all. The text must not be null.
std::vector<std::string> split_names(const char* text)
{
    std::vector<std::string> names;
    std::string name;
    // The terminator is handled like a comma, so the last name is stored before the loop returns.
    for (const char* c = text; ; ++c) {
        if (*c == ',' || *c == '\0') {
            const size_t first = name.find_first_not_of(' ');
            const size_t last = name.find_last_not_of(' ');
            if (first != std::string::npos)
                names.push_back(name.substr(first, last - first + 1));
            name.clear();
            if (*c == '\0')
                return names;
        } else {
            name += *c;
        }
    }
}

// Without a table of words, each value gets the general word of KindWord::Value. A table that is
// given must have an entry for each index below the row's count.
const char* word_at(const binding::KindWord* words, int index)
{
    return binding::text_of(words ? words[index] : binding::KindWord::Value);
}

// The kinds of `count` values: beside their names where the names match them one for one
// ("`x`, `y` number; `name` text"), else the words alone.
std::string kinds_phrase(const std::vector<std::string>& names, int count,
                         const binding::KindWord* words)
{
    if (count == 0)
        return "nothing";
    // Names are trusted only when there is exactly one per value. A "..." stands for an unknown
    // number of arguments, so even a lone "..." beside a count of 1 turns pairing off.
    bool paired = names.size() == static_cast<size_t>(count);
    for (const std::string& name : names)
        paired = paired && name != "...";
    std::string phrase;
    // Each pass handles one run of neighbouring values with the same word. The value at `first`
    // always matches itself, so `end` moves on by at least one and the loop finishes. With pairing
    // the word is said once after the run's names; without it the word is repeated per value, as
    // in "number, number, text".
    for (int first = 0; first < count;) {
        const char* word = word_at(words, first);
        int end = first;
        std::string group;
        while (end < count && std::strcmp(word_at(words, end), word) == 0) {
            group += (end > first ? ", " : "") + (paired ? code(names[end]) : word);
            ++end;
        }
        phrase += (phrase.empty() ? "" : paired ? "; " : ", ") + group;
        if (paired)
            phrase += std::string(" ") + word;
        first = end;
    }
    return phrase;
}

// What one language's row reads and gives back, or that its row does not tell.
std::string language_phrase(const RowDescription* row, const char* arguments, const char* results)
{
    // A hand-written function has no description, so nothing is known about its values, not even
    // how many there are.
    if (!row)
        return "kinds not listed";
    std::string phrase = "takes " +
        kinds_phrase(split_names(arguments), row->arguments, row->argument_kinds) + "; gives " +
        kinds_phrase(split_names(results), row->results, row->result_kinds);
    // The note is left out when there are no results, since there would be nothing to be 0.
    if (row->zeros_on_failure && row->results > 0)
        phrase += row->results == 1 ? " (0 when it fails)" : " (all 0 when it fails)";
    return phrase;
}

// Gives, for instance, `kq_mesh.load(name) -> id`. With empty results the arrow is dropped. Both
// texts must be non-null.
std::string signature(const std::string& library, const std::string& function,
                      const char* arguments, const char* results)
{
    std::string text = ScriptReference::PREFIX + library + "." + function + "(" + arguments + ")";
    if (*results)
        text += std::string(" -> ") + results;
    return code(text);
}

// ---- One function ----

struct FunctionEntry {
    std::string name;
    // Both pointers lead into the ScriptLibraryRows the entry was made from, so that object must
    // outlive the entry and stay unchanged. One is null when that language lacks the function,
    // never both.
    const ScriptFunctionRow* lua;
    const ScriptFunctionRow* python;
};

// Lua's functions in row order, then those only Python has.
std::vector<FunctionEntry> functions_of(const ScriptLibraryRows& library)
{
    // A function in both languages is listed once: Lua's load and save with Python's save and free
    // give load, save, free.
    std::vector<FunctionEntry> functions;
    for (const ScriptFunctionRow& row : library.lua)
        functions.push_back({row.name, &row, ScriptRows::find(library.python, row.name)});
    for (const ScriptFunctionRow& row : library.python) {
        if (!ScriptRows::find(library.lua, row.name))
            functions.push_back({row.name, nullptr, &row});
    }
    return functions;
}

// Writes the heading, signature, description and kinds of one function. The heading is the bare
// name because library_page links to it by that name.
std::string function_section(const std::string& library, const FunctionEntry& function)
{
    ScriptFunctionDoc doc{};
    const bool described = ScriptDocs::find(library.c_str(), function.name.c_str(), &doc);
    // With "..." as the argument names, kinds_phrase falls back to the words alone, so the kinds
    // are still given when the row knows them.
    if (!described)
        doc = {function.name.c_str(), "...", "", "", "...", ""};
    const bool python_differs = std::strcmp(doc.arguments, doc.python_arguments) != 0 ||
                                std::strcmp(doc.results, doc.python_results) != 0;
    std::string text = "## " + function.name + "\n\n";
    // Two signatures appear only when both languages have the function and their names differ.
    // Otherwise a single one is written, with Python's own names when only Python has the
    // function.
    if (python_differs && function.lua && function.python) {
        text += "Lua: " + signature(library, function.name, doc.arguments, doc.results) + "\n\n";
        text += "Python: " +
            signature(library, function.name, doc.python_arguments, doc.python_results) + "\n\n";
    } else if (function.lua) {
        text += signature(library, function.name, doc.arguments, doc.results) + "\n\n";
    } else {
        text += signature(library, function.name, doc.python_arguments, doc.python_results) +
            "\n\n";
    }
    text += described ? std::string(doc.description) + "\n\n" : "Not described yet.\n\n";
    // A library that is not available as a whole says so once, at its top.
    if (doc.not_available && doc.not_available != ScriptDocs::library_not_available(library.c_str()))
        text += "Not available here: " + std::string(doc.not_available) + ".\n\n";

    const std::string lua = function.lua
        ? language_phrase(function.lua->description, doc.arguments, doc.results)
        : "";
    const std::string python = function.python
        ? language_phrase(function.python->description, doc.python_arguments, doc.python_results)
        : "";
    // The finished phrases are compared, names included. Equal kinds under different argument
    // names therefore still give two lines.
    if (function.lua && function.python && lua == python)
        text += "- Lua and Python: " + lua + "\n";
    else if (function.lua && function.python)
        text += "- Lua: " + lua + "\n- Python: " + python + "\n";
    else if (function.lua)
        text += "- Lua only: " + lua + "\n";
    else
        text += "- Python only: " + python + "\n";
    return text;
}

// ---- The pages ----

std::string counted(size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string where_found(const ScriptLibraryRows& library)
{
    const std::string name = ScriptReference::PREFIX + library.name;
    std::string text;
    if (!library.lua.empty())
        text += "Lua: " + counted(library.lua.size(), "function", "functions") +
            " in the global table " + code(name) + ". ";
    else
        text += "Lua: none. ";
    if (!library.python.empty())
        text += "Python: " + counted(library.python.size(), "function", "functions") +
            " in the module " + code(name) + " (" + code("import " + name) + ").";
    else
        text += "Python: none.";
    return text + "\n\n";
}

// The first sentence of a library's text, for the index: up to the first full stop before a
// space that does not end an ellipsis ("units 0, 1, 2 ... in order" goes on).
std::string first_sentence(const char* text)
{
    if (!text)
        return "Not described yet.";
    const std::string all = text;
    // In "Loads meshes. Then more." the stop is at 12 and 13 characters are returned, full stop
    // included. A text of one sentence has no space after its last stop, so it falls through and
    // is returned whole.
    for (size_t stop = all.find(". "); stop != std::string::npos; stop = all.find(". ", stop + 1)) {
        if (stop == 0 || all[stop - 1] != '.')
            return all.substr(0, stop + 1);
    }
    return all;
}

// The notice is an HTML comment, which stays out of the rendered page but is seen by whoever opens
// the source.
std::string written_from(const std::string& sources)
{
    return "<!-- Written by `" + std::string(ScriptReference::COMMAND) + "` from " + sources +
        ": edit those, not this page. -->\n";
}

std::string index_page(const std::vector<ScriptLibraryRows>& libraries, const std::string& opening)
{
    std::string text = written_from("host/script_docs/reference_opening.md and the libraries' "
                                    "rows") +
        opening;
    // The opening may lack a final newline. Adding it here lets the newline that starts the next
    // piece form a blank line before the heading.
    if (!text.empty() && text.back() != '\n')
        text += "\n";
    text += "\n## Libraries\n\n"
            "| Library | Lua | Python | What it is for |\n"
            "|---|---:|---:|---|\n";
    size_t lua_total = 0, python_total = 0, lua_libraries = 0, python_modules = 0;
    for (const ScriptLibraryRows& library : libraries) {
        const std::string name = ScriptReference::PREFIX + library.name;
        text += "| [" + name + "](" + ScriptReference::page_file(library.name) + ") | " +
            std::to_string(library.lua.size()) + " | " + std::to_string(library.python.size()) +
            " | " + first_sentence(ScriptDocs::library_text(library.name.c_str())) + " |\n";
        lua_total += library.lua.size();
        python_total += library.python.size();
        // A library counts towards a language only if it has functions there, so one with both
        // counts in both totals, and one without Lua functions still has its table row, showing 0.
        lua_libraries += library.lua.empty() ? 0 : 1;
        python_modules += library.python.empty() ? 0 : 1;
    }
    text += "\nIn all, " + counted(lua_total, "Lua function", "Lua functions") + " in " +
        counted(lua_libraries, "library", "libraries") + " and " +
        counted(python_total, "Python function", "Python functions") + " in " +
        counted(python_modules, "module", "modules") + ".\n";
    return text;
}

// The library's text, what makes it unavailable here, then its examples: the first as it is,
// the Python one after it under a line that names the language.
std::string library_opening(const std::string& library)
{
    const char* library_text = ScriptDocs::library_text(library.c_str());
    std::string text = std::string(library_text ? library_text
                                                : "This library is not described yet.") +
        "\n\n";
    if (const char* reason = ScriptDocs::library_not_available(library.c_str()))
        text += "**Not available here:** " + std::string(reason) + ".\n\n";
    const std::vector<ScriptExample> examples = ScriptDocs::examples(library.c_str());
    for (size_t i = 0; i < examples.size(); ++i) {
        if (i > 0 && std::strcmp(examples[i].language, "python") == 0)
            text += "In Python:\n\n";
        // The closing fence is appended directly to the code, so each example's code has to end
        // with a newline.
        text += "```" + std::string(examples[i].language) + "\n" + examples[i].code + "```\n\n";
    }
    return text;
}

}  // namespace

// "mesh" gives "kq_mesh.md". The index links and the page list both use this, which keeps links
// and file names in step.
std::string ScriptReference::page_file(const std::string& library)
{
    return PREFIX + library + ".md";
}

std::string ScriptReference::library_page(const ScriptLibraryRows& library)
{
    std::string text = written_from("the library's rows and host/script_docs/" + library.name +
                                    ".def") +
        "# " + std::string(PREFIX) + library.name + "\n\n" + library_opening(library.name) +
        where_found(library);
    const std::vector<FunctionEntry> functions = functions_of(library);
    // Each link targets the heading function_section writes for the same name, so the two must
    // change together.
    std::string links;
    for (const FunctionEntry& function : functions)
        links += (links.empty() ? "" : ", ") + ("[" + function.name + "](#" + function.name + ")");
    text += "Functions: " + links + ".\n\n";
    // index_page writes no heading for the marker itself; the link relies on the opening text
    // containing one.
    if (library.lua_listing_marker)
        text += "Lua's table also holds `" + std::string(ScriptRows::LISTING_MARKER) +
            "`, a function that does nothing ([why](README.md#" + ScriptRows::LISTING_MARKER +
            ")).\n\n";
    text += "Back to the [list of libraries](README.md).\n";
    for (const FunctionEntry& function : functions)
        text += "\n" + function_section(library.name, function);
    return text;
}

std::vector<ScriptReferencePage> ScriptReference::pages(
    const std::vector<ScriptLibraryRows>& libraries, const std::string& opening)
{
    std::vector<ScriptReferencePage> pages;
    // The index's name lacks the library prefix, which keeps it apart from the library pages.
    pages.push_back({"README.md", index_page(libraries, opening)});
    for (const ScriptLibraryRows& library : libraries)
        pages.push_back({page_file(library.name), library_page(library)});
    return pages;
}

}  // namespace qoz
