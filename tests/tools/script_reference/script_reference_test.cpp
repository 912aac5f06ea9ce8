// The script reference: the committed pages of docs/scripting/ are what the writer makes of the
// rows and tables now, and each page shows a function's call, kinds and languages as its rows
// and its table tell them.
#include "tools/script_reference/script_reference.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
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

// ---- What is not available here ----

// "kq_library.function" of every function a table marks as not available here, its library's
// mark included, in either language.
std::set<std::string> marked_not_available()
{
    std::set<std::string> marked;
    for (const qoz::ScriptLibraryRows& library : qoz::ScriptRows::collect()) {
        for (const auto* rows : {&library.lua, &library.python}) {
            for (const qoz::ScriptFunctionRow& row : *rows) {
                qoz::ScriptFunctionDoc doc{};
                if (qoz::ScriptDocs::find(library.name.c_str(), row.name.c_str(), &doc) &&
                    doc.not_available)
                    marked.insert(ScriptReference::PREFIX + library.name + "." + row.name);
            }
        }
    }
    return marked;
}

// The names in backticks that begin with the prefix, in the README's section "Not there yet".
std::vector<std::string> readme_names_not_there_yet()
{
    const std::string readme = file_text(SOURCE_DIR / "README.md");
    const size_t start = readme.find("\n## Not there yet\n");
    if (start == std::string::npos)
        return {};
    const size_t end = readme.find("\n## ", start + 1);
    const std::string section = readme.substr(start, end - start);
    std::vector<std::string> names;
    for (size_t open = section.find('`'); open != std::string::npos;
         open = section.find('`', open)) {
        const size_t close = section.find('`', open + 1);
        if (close == std::string::npos)
            break;
        const std::string name = section.substr(open + 1, close - open - 1);
        if (name.rfind(ScriptReference::PREFIX, 0) == 0)
            names.push_back(name);
        open = close + 1;
    }
    return names;
}

// A README name covers a library ("kq_rpi"), a function ("kq_utils.sys_exec") or the functions
// that begin alike ("kq_utils.webcam_*").
bool covers(const std::string& name, const std::string& function)
{
    if (name.find('.') == std::string::npos)
        return function.rfind(name + ".", 0) == 0;
    if (!name.empty() && name.back() == '*')
        return function.rfind(name.substr(0, name.size() - 1), 0) == 0;
    return function == name;
}

// README.md says what a user cannot have here: the functions it names under "Not there yet" are
// exactly those whose tables say they answer "not available" on this platform.
TEST(ScriptReferenceTest, TheReadmesNotThereYetNamesEveryFunctionThatIsNotAvailableHereAndNoOther)
{
    const std::set<std::string> marked = marked_not_available();
    const std::vector<std::string> names = readme_names_not_there_yet();
    ASSERT_FALSE(names.empty()) << "README.md has no section \"Not there yet\" naming functions";
    std::set<std::string> functions;
    for (const qoz::ScriptLibraryRows& library : qoz::ScriptRows::collect()) {
        for (const auto* rows : {&library.lua, &library.python}) {
            for (const qoz::ScriptFunctionRow& row : *rows)
                functions.insert(ScriptReference::PREFIX + library.name + "." + row.name);
        }
    }
    for (const std::string& name : names) {
        size_t covered = 0;
        for (const std::string& function : functions) {
            if (!covers(name, function))
                continue;
            ++covered;
            EXPECT_EQ(marked.count(function), 1u)
                << "README.md's \"Not there yet\" names " << name << ", but " << function
                << " is available: its table has no SCRIPT_NOT_AVAILABLE row for it";
        }
        EXPECT_GT(covered, 0u) << "README.md's \"Not there yet\" names " << name
                               << ", which is no script function";
    }
    for (const std::string& function : marked) {
        bool named = false;
        for (const std::string& name : names)
            named = named || covers(name, function);
        EXPECT_TRUE(named) << function << " is not available here, and README.md's \"Not there "
                           << "yet\" does not say so";
    }
}

// A library that needs an outside plug-in which does not come with Zorvane is marked whole,
// and its page opens with the reason.
TEST(ScriptReferenceTest, ALibraryWhosePluginDoesNotComeWithZorvaneIsNotAvailableAsAWhole)
{
    size_t outside = 0;
    for (const qoz::ScriptLibraryRows& library : qoz::ScriptRows::collect()) {
        const char* text = qoz::ScriptDocs::library_text(library.name.c_str());
        if (!text || !std::strstr(text, "which Zorvane does not ship"))
            continue;
        ++outside;
        const char* reason = qoz::ScriptDocs::library_not_available(library.name.c_str());
        ASSERT_NE(reason, nullptr) << library.name;
        expect_lines(ScriptReference::library_page(library),
                     {std::string("**Not available here:** ") + reason + "."});
    }
    EXPECT_EQ(outside, 8u);
    // A function marked alone shows its reason in its entry.
    expect_lines(ScriptReference::library_page(library_named("utils")),
                 {"Not available here: this platform has no webcam capture."});
}

}  // namespace script_reference_test

namespace script_reference_test {

// ---- Names the hand-written documents give ----

// The "kq_library.function" names in the code spans of a document's prose (its fenced blocks
// run in the documents' test instead); a name followed by "*" stands for the functions it
// begins.
std::vector<std::string> function_names_in(const std::string& markdown)
{
    std::vector<std::string> names;
    std::istringstream in(markdown);
    bool fenced = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("```") != std::string::npos) {
            fenced = !fenced;
            continue;
        }
        if (fenced)
            continue;
        for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open)) {
            const size_t close = line.find('`', open + 1);
            if (close == std::string::npos)
                break;
            const std::string span = line.substr(open + 1, close - open - 1);
            for (size_t at = span.find(ScriptReference::PREFIX); at != std::string::npos;
                 at = span.find(ScriptReference::PREFIX, at + 1)) {
                size_t end = at;
                while (end < span.size() &&
                       (std::isalnum(static_cast<unsigned char>(span[end])) || span[end] == '_' ||
                        span[end] == '.' || span[end] == '*'))
                    ++end;
                std::string name = span.substr(at, end - at);
                // "kq_window.getsize.__doc__" names kq_window.getsize.
                const size_t dot = name.find('.');
                name = name.substr(0, name.find('.', dot == std::string::npos ? dot : dot + 1));
                // "kq_library.function" is the pattern the index explains, not a name.
                if (dot != std::string::npos && name != "kq_library.function")
                    names.push_back(name);
            }
            open = close + 1;
        }
    }
    return names;
}

// The README, the pages of docs/ written by hand and the opening of the scripting index name
// only functions that the tables hold, so a renamed or misspelt function cannot send a reader
// to nothing.
TEST(ScriptReferenceTest, TheFunctionsTheHandWrittenDocumentsNameExist)
{
    std::set<std::string> functions;
    for (const qoz::ScriptLibraryRows& library : qoz::ScriptRows::collect()) {
        for (const auto* rows : {&library.lua, &library.python}) {
            for (const qoz::ScriptFunctionRow& row : *rows)
                functions.insert(ScriptReference::PREFIX + library.name + "." + row.name);
        }
    }
    std::vector<fs::path> documents = {SOURCE_DIR / "README.md",
                                       SOURCE_DIR / "host" / "script_docs" / "reference_opening.md"};
    for (const fs::directory_entry& entry : fs::directory_iterator(SOURCE_DIR / "docs")) {
        if (entry.path().extension() == ".md")
            documents.push_back(entry.path());
    }
    size_t checked = 0;
    for (const fs::path& document : documents) {
        for (const std::string& name : function_names_in(file_text(document))) {
            ++checked;
            if (name.back() == '*') {
                const std::string start = name.substr(0, name.size() - 1);
                const auto first = functions.lower_bound(start);
                EXPECT_TRUE(first != functions.end() && first->rfind(start, 0) == 0)
                    << document.filename() << " names " << name << ", and no function begins so";
                continue;
            }
            EXPECT_EQ(functions.count(name), 1u)
                << document.filename() << " names " << name << ", which is no script function";
        }
    }
    // The task index alone names over a hundred.
    EXPECT_GT(checked, 200u);
}

}  // namespace script_reference_test

namespace script_reference_test {

// Each library's page opens with a short example of its common use in Lua (or a whole scene),
// and, when its Python module has functions, one in Python, which the documents' test runs like
// every block of the pages.
TEST(ScriptReferenceTest, EveryLibraryPageOpensWithAnExampleInEachOfItsLanguages)
{
    for (const qoz::ScriptLibraryRows& library : qoz::ScriptRows::collect()) {
        SCOPED_TRACE(library.name);
        const std::vector<qoz::ScriptExample> examples =
            qoz::ScriptDocs::examples(library.name.c_str());
        ASSERT_FALSE(examples.empty());
        const std::string first = examples.front().language;
        EXPECT_TRUE(first == "lua" || first == "xml") << first;
        size_t python = 0;
        const std::string page = ScriptReference::library_page(library);
        for (const qoz::ScriptExample& example : examples) {
            python += std::strcmp(example.language, "python") == 0 ? 1 : 0;
            const size_t block = page.find("```" + std::string(example.language) + "\n" +
                                           example.code + "```\n");
            ASSERT_NE(block, std::string::npos) << example.language;
            // Before the first entry.
            EXPECT_LT(block, page.find("\n## ")) << example.language;
        }
        EXPECT_EQ(python, library.python.empty() ? 0u : 1u);
    }
}

}  // namespace script_reference_test
