// The script reference, docs/scripting/: one page per library (kq_<library>.md) with its text
// and every function a script can call, its argument and result names, the kinds each language
// reads and gives back where the row tells them, the languages that have it and what it does;
// and the index, README.md: a hand-written opening, then the libraries with their counts.
// Written from the libraries' rows (ScriptRows) and the description tables (ScriptDocs).
#pragma once

#include <string>
#include <vector>

#include "tools/script_reference/script_rows.h"

namespace qoz {

struct ScriptReferencePage {
    // The file name inside docs/scripting/.
    std::string file;
    std::string text;
};

class ScriptReference {
public:
    // The prefix the program registers the libraries under.
    static constexpr const char* PREFIX = "kq_";
    // The command that writes the pages into the source tree.
    static constexpr const char* COMMAND = "make docs";

    // Every page: the index first, then one per library in the order of `libraries`. `opening`
    // is the index's hand-written part.
    static std::vector<ScriptReferencePage> pages(const std::vector<ScriptLibraryRows>& libraries,
                                                  const std::string& opening);
    // One library's page.
    static std::string library_page(const ScriptLibraryRows& library);
    static std::string page_file(const std::string& library);
};

}  // namespace qoz
