// The names each language's running script sees, as kept beside the tests in
// tests/host/binding/script_names.txt: one line per name, "lua kq_window.getsize" or
// "python kq_window.getsize", with " (type)" after an entry that is not a function. The names
// test holds the running scripts to it; the listing tests read each library's names from it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace script_names_kept {

// The kept lines of one language ("lua " or "python "), in the file's order.
inline std::vector<std::string> lines(const std::string& language)
{
    std::ifstream file(ZORVANE_SOURCE_DIR "/tests/host/binding/script_names.txt");
    EXPECT_TRUE(file.good()) << "tests/host/binding/script_names.txt cannot be read";
    std::vector<std::string> names;
    for (std::string line; std::getline(file, line);)
        if (line.rfind(language, 0) == 0)
            names.push_back(line);
    return names;
}

// The function names of one library (its table or module name, "kq_window") in one language,
// without the library, sorted.
inline std::vector<std::string> functions(const std::string& language, const std::string& library)
{
    const std::string start = language + library + ".";
    std::vector<std::string> names;
    for (const std::string& line : lines(language))
        if (line.rfind(start, 0) == 0 && line.find(' ', start.size()) == std::string::npos)
            names.push_back(line.substr(start.size()));
    std::sort(names.begin(), names.end());
    return names;
}

// The libraries that have a kept name in one language ("kq_window", ...).
inline std::set<std::string> libraries(const std::string& language)
{
    std::set<std::string> names;
    for (const std::string& line : lines(language))
        names.insert(line.substr(language.size(), line.find('.') - language.size()));
    return names;
}

// `names` sorted, each once: what a library's table holds, a name given twice counted once.
inline std::vector<std::string> distinct(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace script_names_kept
