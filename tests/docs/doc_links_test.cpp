// The documents hold together: every link between them reaches a page and a heading, a page's
// contents list is its headings, docs/README.md leads to every page, and the shader interface
// page names every vertex input and uniform the engine binds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/docs/child_process.h"

namespace doc_links_test {

namespace fs = std::filesystem;
using docs_test::read_text;

const fs::path source_root{ZORVANE_SOURCE_DIR};

// README.md and every .md file under docs/, as paths from the source folder.
std::vector<std::string> documents()
{
    std::vector<std::string> found = {"README.md"};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source_root / "docs")) {
        if (entry.is_regular_file() && entry.path().extension() == ".md")
            found.push_back(fs::relative(entry.path(), source_root).string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The lines of a document outside its fenced blocks.
std::vector<std::string> prose_lines(const std::string& markdown)
{
    std::istringstream in(markdown);
    std::vector<std::string> lines;
    bool fenced = false;
    for (std::string line; std::getline(in, line);) {
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line.compare(first, 3, "```") == 0) {
            fenced = !fenced;
            continue;
        }
        if (!fenced)
            lines.push_back(line);
    }
    return lines;
}

struct Heading {
    int level;
    std::string text;
};

std::vector<Heading> headings(const std::string& markdown)
{
    std::vector<Heading> found;
    for (const std::string& line : prose_lines(markdown)) {
        const size_t hashes = line.find_first_not_of('#');
        if (hashes == 0 || hashes == std::string::npos || line[hashes] != ' ')
            continue;
        found.push_back({static_cast<int>(hashes), line.substr(hashes + 1)});
    }
    return found;
}

// The anchor a heading gets where the pages are read: lower case, punctuation dropped but for
// hyphens and underscores, blanks turned into hyphens.
std::string anchor_of(const std::string& heading)
{
    std::string anchor;
    for (unsigned char c : heading) {
        if (std::isalnum(c) || c == '-' || c == '_')
            anchor += static_cast<char>(std::tolower(c));
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

std::set<std::string> anchors(const std::string& markdown)
{
    std::set<std::string> found;
    for (const Heading& heading : headings(markdown))
        found.insert(anchor_of(heading.text));
    return found;
}

struct Link {
    std::string target;
    std::string line;
};

// The targets of the inline links [text](target) outside code spans and blocks.
std::vector<Link> links(const std::string& markdown)
{
    static const std::regex link(R"(\]\(([^)\s]+)\))");
    std::vector<Link> found;
    for (const std::string& line : prose_lines(markdown)) {
        std::string outside_code;
        bool in_code = false;
        for (char c : line) {
            if (c == '`')
                in_code = !in_code;
            else if (!in_code)
                outside_code += c;
        }
        for (std::sregex_iterator it(outside_code.begin(), outside_code.end(), link), end;
             it != end; ++it)
            found.push_back({(*it)[1].str(), line});
    }
    return found;
}

bool is_outside_link(const std::string& target)
{
    return target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0 ||
           target.rfind("mailto:", 0) == 0;
}

TEST(DocLinks, EveryLinkBetweenTheDocumentsReachesAPageAndAHeading)
{
    size_t checked = 0;
    for (const std::string& document : documents()) {
        const fs::path path = source_root / document;
        const std::string markdown = read_text(path.string());
        for (const Link& link : links(markdown)) {
            if (is_outside_link(link.target))
                continue;
            ++checked;
            const size_t hash = link.target.find('#');
            const std::string file = link.target.substr(0, hash);
            const fs::path target = file.empty() ? path : path.parent_path() / file;
            if (!fs::exists(target)) {
                ADD_FAILURE() << document << " links to " << link.target
                              << ", which is no file: " << link.line;
                continue;
            }
            if (hash == std::string::npos)
                continue;
            const std::string anchor = link.target.substr(hash + 1);
            EXPECT_EQ(anchors(read_text(target.string())).count(anchor), 1u)
                << document << " links to " << link.target << ", and " << file
                << " has no heading with that anchor: " << link.line;
        }
    }
    // The contents lists and the reading order alone hold dozens.
    EXPECT_GT(checked, 50u);
}

// "- [Heading](#anchor)" lines, indented two blanks per level below "##".
std::vector<std::string> contents_list(const std::string& markdown)
{
    std::vector<std::string> listed;
    bool inside = false;
    for (const std::string& line : prose_lines(markdown)) {
        if (line.rfind("## ", 0) == 0) {
            if (inside)
                break;
            inside = line == "## Contents";
            continue;
        }
        if (inside && line.find("- [") != std::string::npos)
            listed.push_back(line);
    }
    return listed;
}

// A page that opens with its contents lists each of its "##" and "###" headings, in order
// and at its level, so that a heading added later cannot be left out of it.
TEST(DocLinks, AContentsListNamesEveryHeadingOfItsPageInOrder)
{
    const std::vector<std::string> long_pages = {"docs/scene-files.md", "docs/command-line.md",
                                                 "docs/live-coding.md",
                                                 "docs/shader-interface.md"};
    for (const std::string& document : documents()) {
        const std::string markdown = read_text((source_root / document).string());
        const std::vector<std::string> listed = contents_list(markdown);
        const bool is_long = std::count(long_pages.begin(), long_pages.end(), document) > 0;
        if (is_long) {
            EXPECT_FALSE(listed.empty()) << document << " opens with no contents list";
        }
        if (listed.empty())
            continue;
        std::vector<std::string> expected;
        for (const Heading& heading : headings(markdown)) {
            if (heading.level < 2 || heading.level > 3 || heading.text == "Contents")
                continue;
            expected.push_back(std::string(2 * (heading.level - 2), ' ') + "- [" + heading.text +
                               "](#" + anchor_of(heading.text) + ")");
        }
        EXPECT_EQ(listed, expected) << document << "'s contents list differs from its headings";
    }
}

// docs/README.md gives the reading order: it names every page but the library pages, which
// the scripting index lists.
TEST(DocLinks, TheReadingOrderLeadsToEveryPage)
{
    const std::string order = read_text((source_root / "docs" / "README.md").string());
    std::set<std::string> linked;
    for (const Link& link : links(order))
        linked.insert(link.target.substr(0, link.target.find('#')));
    for (const std::string& document : documents()) {
        if (document == "docs/README.md" || document.rfind("docs/scripting/kq_", 0) == 0)
            continue;
        const std::string from_docs = fs::relative(source_root / document, source_root / "docs");
        EXPECT_EQ(linked.count(from_docs), 1u)
            << "docs/README.md does not lead to " << document;
    }
}

// ---- The shader interface ----

// Every qoz3d_ name written in a string of the engine, the host and the plug-ins; a name the
// code completes with a number ("qoz3d_Attrib%d", or the prefix alone) as "qoz3d_Attrib<n>".
std::set<std::string> bound_names()
{
    static const std::regex literal(R"re("(qoz3d_[A-Za-z0-9_]*)(%d|%lu)?)re");
    std::set<std::string> names;
    for (const char* folder : {"core", "host", "plugins"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source_root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() ||
                (extension != ".cpp" && extension != ".h" && extension != ".def"))
                continue;
            const std::string text = read_text(entry.path().string());
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
                std::string name = (*it)[1].str();
                const bool numbered = (*it)[2].matched ||
                                      name == "qoz3d_Attrib" || name == "qoz3d_Instance_Attrib";
                names.insert(numbered ? name + "<n>" : name);
            }
        }
    }
    return names;
}

TEST(DocLinks, TheShaderInterfacePageNamesEveryInputAndUniformTheEngineBinds)
{
    const std::string page = read_text((source_root / "docs" / "shader-interface.md").string());
    const std::set<std::string> names = bound_names();
    // The four vertex inputs, the seven matrices and the viewport at the least.
    EXPECT_GE(names.size(), 12u);
    for (const std::string& name : names)
        EXPECT_NE(page.find("`" + name + "`"), std::string::npos)
            << "the engine binds " << name << ", and docs/shader-interface.md does not list it";
}

}  // namespace doc_links_test
