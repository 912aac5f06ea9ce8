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
#include <vector>

#include "host/script_docs/script_docs.h"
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

qoz::ScriptLibraryRows library_named(const std::string& name)
{
    for (const qoz::ScriptLibraryRows& library : qoz::ScriptRows::collect()) {
        if (library.name == name)
            return library;
    }
    return {};
}

void expect_lines(const std::string& page, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        EXPECT_NE(page.find("\n" + line + "\n"), std::string::npos) << line;
}

TEST(ScriptReferenceTest, AnEntryShowsTheCallWhatEachLanguageTakesAndGivesAndTheDescription)
{
    expect_lines(ScriptReference::library_page(library_named("light")),
                 {
                     "# kq_light",
                     "Lua: 10 functions in the global table `kq_light`. Python: 9 functions in "
                     "the module `kq_light` (`import kq_light`).",
                     // Python's own names; an argument Lua may leave out is bracketed.
                     "Lua: `kq_light.create([index]) -> light_id`",
                     "Python: `kq_light.create(index) -> light_id`",
                     "- Lua: takes `[index]` integer; gives `light_id` number (0 when it fails)",
                     "- Python: takes `index` integer; gives `light_id` integer (0 when it fails)",
                     "`kq_light.set_ambient(light_id, r, g, b, a)`",
                     "- Lua and Python: takes `light_id` integer; `r`, `g`, `b`, `a` number; "
                     "gives nothing",
                     "- Lua only: takes `state` integer; gives nothing",
                 });
    // A hand-written function's kinds are left out.
    expect_lines(ScriptReference::library_page(library_named("av")),
                 {
                     "`kq_av.get_streams_index(decoder_id) -> video_stream, audio_stream`",
                     "- Lua and Python: kinds not listed",
                 });
    // Lua gives whole numbers back as floats; a creator gives 0 when it fails.
    expect_lines(ScriptReference::library_page(library_named("material")),
                 {
                     "`kq_material.create() -> material_id`",
                     "- Lua: takes nothing; gives `material_id` number (0 when it fails)",
                     "- Python: takes nothing; gives `material_id` integer (0 when it fails)",
                 });
}

TEST(ScriptReferenceTest, AFunctionNoTableDescribesShowsItsKindsWithoutNames)
{
    const qoz::binding::KindWord reads[] = {qoz::binding::KindWord::Integer,
                                            qoz::binding::KindWord::Number};
    const qoz::binding::RowDescription row = {2, 0, reads, 0, nullptr, false, false};
    const qoz::ScriptLibraryRows sample = {"no_such_library", {{"alpha", &row}},
                                           {{"alpha", nullptr}, {"beta", nullptr}}};
    expect_lines(ScriptReference::library_page(sample),
                 {
                     "This library is not described yet.",
                     "Functions: [alpha](#alpha), [beta](#beta).",
                     "`kq_no_such_library.alpha(...)`",
                     "Not described yet.",
                     "- Lua: takes integer, number; gives nothing",
                     "- Python: kinds not listed",
                     "- Python only: kinds not listed",
                 });
}

// Twenty Lua tables hold the listing marker; their pages, and only theirs, point to the index's
// word on it, and the index has that heading.
TEST(ScriptReferenceTest, APageWhoseLuaTableHoldsTheListingMarkerSaysSoAndTheIndexExplainsIt)
{
    const std::string line = "Lua's table also holds `_stop_dump_`, a function that does "
                             "nothing ([why](README.md#_stop_dump_)).";
    size_t marked = 0;
    for (const qoz::ScriptLibraryRows& library : qoz::ScriptRows::collect()) {
        const std::string page = ScriptReference::library_page(library);
        EXPECT_EQ(page.find("\n" + line + "\n") != std::string::npos, library.lua_listing_marker)
            << library.name;
        marked += library.lua_listing_marker ? 1 : 0;
    }
    EXPECT_EQ(marked, 20u);
    const std::string opening = file_text(SOURCE_DIR / "host/script_docs/reference_opening.md");
    EXPECT_NE(opening.find("\n## `_stop_dump_`\n"), std::string::npos);
}

TEST(ScriptReferenceTest, TheIndexLinksEveryLibraryWithItsCountsAfterTheOpening)
{
    const std::string index =
        ScriptReference::pages(qoz::ScriptRows::collect(), "# Opening\n").front().text;
    EXPECT_NE(index.find("\n# Opening\n"), std::string::npos);
    expect_lines(index, {"| [kq_window](kq_window.md) | 17 | 12 | The 3D windows of a scene: "
                         "their drawing size, a stopwatch, a queue of signals and the state of "
                         "the keyboard. |"});
    // A library only Lua has.
    EXPECT_NE(index.find("\n| [kq_as](kq_as.md) | 6 | 0 | "), std::string::npos);
    EXPECT_NE(index.find("Lua functions in 39 libraries and "), std::string::npos);
    EXPECT_NE(index.find("Python functions in 36 modules."), std::string::npos);
}

}  // namespace script_reference_test
