// The script reference: the committed pages of docs/scripting/ are what the writer makes of the
// rows and tables now, and each page shows a function's call, kinds and languages as its rows
// and its table tell them.
#include "tools/script_reference/script_reference.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tools/script_reference/script_rows.h"

namespace script_reference_test {

namespace fs = std::filesystem;
using qoz::ScriptReference;
using qoz::ScriptReferencePage;

const fs::path SOURCE_DIR = ZORVANE_SOURCE_DIR;
const fs::path PAGES_DIR = SOURCE_DIR / "docs" / "scripting";

std::string file_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in ? text.str() : "<missing>";
}

TEST(ScriptReferenceTest, TheCommittedPagesAreWhatTheWriterMakesNow)
{
    const std::string opening = file_text(SOURCE_DIR / "host/script_docs/reference_opening.md");
    std::set<std::string> files;
    for (const ScriptReferencePage& page :
         ScriptReference::pages(qoz::ScriptRows::collect(), opening)) {
        files.insert(page.file);
        EXPECT_TRUE(file_text(PAGES_DIR / page.file) == page.text)
            << "docs/scripting/" << page.file << " is not what the rows and tables give now: run `"
            << ScriptReference::COMMAND << "` and commit the pages";
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(PAGES_DIR)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(files.count(name) || name.rfind(ScriptReference::PREFIX, 0) != 0)
            << "docs/scripting/" << name << " names no library: run `" << ScriptReference::COMMAND
            << "`, which removes it";
    }
}

}  // namespace script_reference_test
