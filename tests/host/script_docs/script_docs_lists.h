// What the script reference's tests hold the description tables (host/script_docs/*.def) to:
// the libraries not described yet, the rows whose names may disagree with what their row reads,
// and how a table's names are counted. Shared by the Lua checks (test_host) and the Python and
// cross-language checks (test_plugins).
#pragma once

#include <string>
#include <vector>

#include "host/binding/row_description.h"

namespace script_docs_lists {

// The libraries whose tables are not finished: every other library must describe every
// function a script can call in it, and a library listed here fails the tests once its table
// is complete, so that the list only shrinks.
inline const std::vector<std::string> UNDESCRIBED_LIBRARIES = {};

inline bool undescribed(const std::string& library)
{
    for (const std::string& name : UNDESCRIBED_LIBRARIES) {
        if (library == name)
            return true;
    }
    return false;
}

// Rows whose argument or result names do not match what the row reads or gives back, each
// with the reason; language "lua" or "python".
struct CountException {
    const char* library;
    const char* function;
    const char* language;
    const char* reason;
};
inline const std::vector<CountException> COUNT_EXCEPTIONS = {};

inline bool count_exception(const std::string& library, const std::string& function,
                            const std::string& language)
{
    for (const CountException& exception : COUNT_EXCEPTIONS) {
        if (library == exception.library && function == exception.function &&
            language == exception.language)
            return true;
    }
    return false;
}

// The names of a table's argument or result text: the plain ones, the optional ones (in
// square brackets) and whether a repeating tail ("...") ends them.
struct NameCount {
    int plain = 0;
    int optional = 0;
    bool repeating = false;
};

inline NameCount count_names(const char* text)
{
    NameCount count;
    std::string name;
    for (const char* c = text;; ++c) {
        if (*c == ',' || *c == '\0') {
            const size_t first = name.find_first_not_of(' ');
            if (first != std::string::npos) {
                const std::string trimmed =
                    name.substr(first, name.find_last_not_of(' ') - first + 1);
                if (trimmed == "...")
                    count.repeating = true;
                else if (trimmed.front() == '[')
                    ++count.optional;
                else
                    ++count.plain;
            }
            name.clear();
            if (*c == '\0')
                return count;
        } else {
            name += *c;
        }
    }
}

// Where a row describes itself, what its table's names get wrong: the argument names against
// the row's arguments, the result names against its results; "" when they agree. A language
// that checks the number of arguments (Python) must also find the optional ones where the row
// has them; a language that does not (Lua) reads every argument the same way, and its table
// may mark in square brackets the ones a script can leave out.
inline std::string count_mismatch(const char* arguments, const char* results,
                                  const qoz::binding::RowDescription& row, bool counted)
{
    const NameCount given = count_names(arguments);
    const NameCount back = count_names(results);
    const int required = row.arguments - row.optional_arguments;
    std::string problems;
    if (given.repeating)
        problems += "names a repeating tail, the row reads " + std::to_string(row.arguments) +
            " arguments; ";
    else if (counted && (given.plain != required || given.optional != row.optional_arguments))
        problems += "names " + std::to_string(given.plain) + " arguments and " +
            std::to_string(given.optional) + " optional, the row reads " +
            std::to_string(required) + " and " + std::to_string(row.optional_arguments) +
            " optional; ";
    else if (!counted && given.plain + given.optional != row.arguments)
        problems += "names " + std::to_string(given.plain + given.optional) +
            " arguments, the row reads " + std::to_string(row.arguments) + "; ";
    if (back.repeating || back.optional || back.plain != row.results)
        problems += "names " + std::to_string(back.plain + back.optional) +
            " results, the row gives " + std::to_string(row.results) + "; ";
    return problems;
}

}  // namespace script_docs_lists
