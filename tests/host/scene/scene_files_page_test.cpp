// The scene-file page against the reader's own tables: the page lists every element, attribute,
// word and child element the reader takes, with the kind of value it reads, and nothing else;
// and every scene of the documents loads without a warning of the reader.
//
// How the page is read: a heading that holds an element in backticks (`<window>`) opens that
// element's section, up to the next heading of its level or higher. Within it, a table whose
// header begins with "Attribute" lists attributes (every name in backticks in a row's first
// cell, its kind of value in the "Value" column); a table whose header begins with an attribute
// in backticks lists that attribute's words (in backticks, first cells); a table whose header
// begins with "Child element" lists child elements (`<name>`, first cells). Fenced blocks are
// not read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "host/base/utils.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_xml_reader.h"

namespace scene_files_page_test {

namespace {

using Vocabulary = qoz::SceneXmlReader::Vocabulary;
using ValueType = qoz::SceneXmlReader::ValueType;
using Names = std::set<std::string>;

// Relative to the source folder; the failure messages print it in this short form.
const std::string PAGE = "docs/scene-files.md";

// A file that cannot be opened gives an empty string, not an error, so a caller that needs the
// file has to check for it first.
std::string read_text(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Strips spaces and tabs at both ends. A text of nothing else is caught through begin, since there
// is no first character to cut from.
std::string trimmed(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t");
    const size_t end = text.find_last_not_of(" \t");
    return begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
}

// ---- Reading the page ----

std::vector<std::string> table_cells(const std::string& line)
{
    std::vector<std::string> cells;
    // Dropping the leading bar keeps an empty cell from appearing in front of the first one. The
    // line must not be empty, which holds because read_page passes only lines that begin with a
    // bar.
    std::stringstream row(line.substr(1));
    std::string cell;
    // Nothing follows the closing bar, so it adds no cell: "| a | b |" gives "a" and "b".
    while (std::getline(row, cell, '|'))
        cells.push_back(trimmed(cell));
    return cells;
}

std::vector<std::string> backticked(const std::string& text)
{
    std::vector<std::string> names;
    // Backticks are taken in pairs, and the search goes on behind the closing one, so that it is
    // not mistaken for the next opening. The cell "`width`, `height`" gives width and height; a
    // last backtick without a partner is ignored.
    for (size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open)) {
        const size_t close = text.find('`', open + 1);
        if (close == std::string::npos)
            break;
        names.push_back(text.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return names;
}

// "<window>" gives "window"; anything else gives nothing.
std::string element_name(const std::string& token)
{
    // Fewer than three characters cannot hold a name between the brackets, so an empty pair of
    // brackets is no element either.
    if (token.size() < 3 || token.front() != '<' || token.back() != '>')
        return "";
    return token.substr(1, token.size() - 2);
}

// One table of the page while it is being gathered. The row of dashes under the header is not
// kept, so rows holds data alone.
struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// What the page says of one element.
struct PageElement {
    std::string name;
    std::map<std::string, std::string> values;  // attribute: its "Value" cell
    std::map<std::string, Names> words;         // attribute: its words
    Names children;
    // Attributes whose name was already in values when they came up again; the value listed first
    // stays.
    std::vector<std::string> listed_twice;
};

// Files a finished table under the element according to its first header cell. A table that fits
// none of the three kinds is ignored, so a section may hold other tables as well.
void add_table(PageElement& element, const Table& table)
{
    // read_page ends the table at each line that is not part of one, so this is often called with
    // nothing gathered.
    if (table.header.empty())
        return;
    const std::string& first = table.header[0];
    const auto value_column = std::find(table.header.begin(), table.header.end(), "Value");
    if (first == "Attribute" && value_column != table.header.end()) {
        // The position is taken from the header, so the Value column may stand anywhere in the
        // table. A row too short to reach it counts as having an empty value, which then fails the
        // comparison with the reader.
        const size_t column = value_column - table.header.begin();
        for (const auto& row : table.rows) {
            for (const std::string& name : backticked(row[0])) {
                // emplace refuses a name that is already there, which is how a second listing is
                // noticed, whether in the same table or in a later one of the section.
                if (!element.values.emplace(name, column < row.size() ? row[column] : "").second)
                    element.listed_twice.push_back(name);
            }
        }
    } else if (first == "Child element") {
        for (const auto& row : table.rows)
            for (const std::string& token : backticked(row[0]))
                element.children.insert(element_name(token));
    } else if (backticked(first).size() == 1 && first.front() == '`' &&
               element_name(backticked(first)[0]).empty()) {
        // Looking the attribute up creates its entry even when the table has no words, so a word
        // table for an attribute the reader does not take is still noticed later.
        Names& words = element.words[backticked(first)[0]];
        for (const auto& row : table.rows)
            for (const std::string& word : backticked(row[0]))
                words.insert(word);
    }
}

// Returns the number of leading # signs if a space follows, and 0 for any other line: "## Values"
// gives 2, "#tag" gives 0, and so does a line of # signs alone.
int heading_level(const std::string& line)
{
    size_t level = line.find_first_not_of('#');
    return level != std::string::npos && level > 0 && line[level] == ' ' ? static_cast<int>(level)
                                                                         : 0;
}

// Goes through the page line by line with three pieces of state: the open section, the table being
// gathered and whether a fence is open. Tables collect line by line and are filed under the open
// section once a line outside the table, or the end of the text, shows that they are complete.
std::vector<PageElement> read_page(const std::string& text)
{
    std::vector<PageElement> elements;
    PageElement* current = nullptr;
    int current_level = 0;
    Table table;
    bool in_fence = false;
    auto end_table = [&] {
        // A table outside any element's section is dropped, but still cleared, so that its header
        // cannot be taken for that of the next table.
        if (current)
            add_table(*current, table);
        table = Table();
    };
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The same mark opens and closes a block, so it just flips the state. This comes before
        // the table and heading tests, which would otherwise read the examples inside a block as
        // part of the page.
        if (line.rfind("```", 0) == 0) {
            in_fence = !in_fence;
            continue;
        }
        if (in_fence)
            continue;
        if (line.rfind("|", 0) == 0) {
            std::vector<std::string> cells = table_cells(line);
            // The first line of a table becomes its header; later lines become rows, except the
            // one whose first cell begins with dashes.
            if (table.header.empty())
                table.header = cells;
            else if (cells.empty() || cells[0].rfind("---", 0) != 0)
                table.rows.push_back(cells);
            continue;
        }
        // Must come before the heading is looked at: the table belongs to the section that was
        // open above this line, and a heading may change current.
        end_table();
        const int level = heading_level(line);
        if (level == 0)
            continue;
        // The first token in backticks that is an element names the section; other words in
        // backticks in the heading are passed over.
        std::string name;
        for (const std::string& token : backticked(line))
            if (name.empty())
                name = element_name(token);
        if (!name.empty()) {
            elements.push_back(PageElement{name, {}, {}, {}, {}});
            // Adding an element may move the vector's storage, which would leave current dangling,
            // so it is pointed at the new last entry right after each addition.
            current = &elements.back();
            current_level = level;
        } else if (level <= current_level) {
            // A heading without an element closes the section if it is of the same level or
            // higher. Under a section of level 2, "### Words" keeps it open and "## Values" ends
            // it.
            current = nullptr;
            current_level = 0;
        }
    }
    // The text may end inside a table, with no further line to complete it.
    end_table();
    return elements;
}

// ---- What the reader takes ----

// The words the page uses for each kind of value.
std::string value_word(const Vocabulary::Attribute& attribute)
{
    // An attribute with a list of words counts as "word" whatever its type, so this has to be
    // asked before the type.
    if (!attribute.words.empty())
        return "word";
    switch (attribute.type) {
    case ValueType::INTEGER: return "integer";
    case ValueType::UNSIGNED: return "integer ≥ 0";
    case ValueType::DECIMAL: return "decimal";
    case ValueType::FLAG: return "0 or 1";
    case ValueType::TEXT: return "text";
    }
    return "";
}

std::string joined(const Names& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Fails once per side that holds names the other lacks.
void expect_same(const Names& page, const Names& reader, const std::string& what)
{
    Names only_page, only_reader;
    // set_difference needs sorted ranges, which the sets provide. It is run once in each
    // direction, so names missing from the page and names unknown to the reader are kept apart.
    std::set_difference(page.begin(), page.end(), reader.begin(), reader.end(),
                        std::inserter(only_page, only_page.end()));
    std::set_difference(reader.begin(), reader.end(), page.begin(), page.end(),
                        std::inserter(only_reader, only_reader.end()));
    // Both checks are non-fatal, so one run shows the differences of both sides.
    EXPECT_TRUE(only_page.empty()) << PAGE << " lists " << what
                                   << " that the reader does not take: " << joined(only_page);
    EXPECT_TRUE(only_reader.empty()) << "the reader takes " << what << " that " << PAGE
                                     << " does not list: " << joined(only_reader);
}

// The page's element and the reader's, side by side.
void expect_element_matches(const PageElement& page,
                            const std::vector<Vocabulary::Attribute>& attributes,
                            const std::vector<std::string>& children)
{
    SCOPED_TRACE("<" + page.name + ">");
    // The streamed message is evaluated only when the check fails, so the first entry is not
    // touched while the list is empty.
    EXPECT_TRUE(page.listed_twice.empty()) << "listed twice: " << page.listed_twice[0];
    Names page_attributes, reader_attributes;
    for (const auto& entry : page.values)
        page_attributes.insert(entry.first);
    for (const Vocabulary::Attribute& attribute : attributes) {
        reader_attributes.insert(attribute.name);
        const auto listed = page.values.find(attribute.name);
        // An attribute missing from the page is left to the comparison of all attributes below,
        // which reports it once.
        if (listed != page.values.end()) {
            EXPECT_EQ(listed->second, value_word(attribute)) << "the Value of " << attribute.name;
        }
        Names reader_words(attribute.words.begin(), attribute.words.end());
        const auto words = page.words.find(attribute.name);
        // Runs for attributes without words too, with an empty set for a missing table. The page
        // therefore fails both when it omits the words of an attribute and when it lists words for
        // one that takes none.
        expect_same(words == page.words.end() ? Names{} : words->second, reader_words,
                    "words of " + attribute.name);
    }
    expect_same(page_attributes, reader_attributes, "attributes");
    // The loop above follows the reader's attributes, so it cannot see a word table for a name the
    // reader does not know. This pass goes through the page's word tables instead.
    Names page_word_lists;
    for (const auto& entry : page.words)
        page_word_lists.insert(entry.first);
    for (const std::string& name : page_word_lists)
        EXPECT_TRUE(reader_attributes.count(name))
            << PAGE << " lists words of " << name << ", which the reader does not take";
    // As sets, the order of the children and repeated entries do not matter.
    expect_same(page.children, Names(children.begin(), children.end()), "child elements");
}

class SceneFilesPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path path = std::filesystem::path(ZORVANE_SOURCE_DIR) / PAGE;
        // A fatal failure here keeps the test body from running, so a missing page is reported as
        // such and not as a long list of missing elements.
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        page_ = read_page(read_text(path));
    }

    // Gives the first section with this name, or null if the page has none. The pointer leads into
    // page_ and holds as long as page_ is not changed.
    const PageElement* find(const std::string& name) const
    {
        for (const PageElement& element : page_)
            if (element.name == name)
                return &element;
        return nullptr;
    }

    std::vector<PageElement> page_;
    const Vocabulary& reader_ = qoz::SceneXmlReader::vocabulary();
};

TEST_F(SceneFilesPage, DescribesTheRootAndEveryElementTheReaderTakesAndNoOther)
{
    Names page_elements, reader_elements;
    for (const PageElement& element : page_)
        page_elements.insert(element.name);
    // The reader's list keeps the root apart, with its attributes in root_attributes, so the
    // root's section is taken out of the comparison and asked for on its own at the end.
    page_elements.erase("zorvane");
    for (const Vocabulary::Element& element : reader_.elements)
        reader_elements.insert(element.name);
    expect_same(page_elements, reader_elements, "elements");
    EXPECT_NE(find("zorvane"), nullptr) << PAGE << " has no section for the root <zorvane>";
}

TEST_F(SceneFilesPage, ListsEachElementsAttributesWordsAndChildrenAsTheReaderTakesThem)
{
    // A section that does not exist is skipped without a failure, since the test before this one
    // reports it. The empty list for the root means that its section may not list child elements.
    if (const PageElement* root = find("zorvane"))
        expect_element_matches(*root, reader_.root_attributes, {});
    for (const Vocabulary::Element& element : reader_.elements) {
        if (const PageElement* page = find(element.name))
            expect_element_matches(*page, element.attributes, element.children);
    }
}

// The reading of the page itself, on a small page with each kind of table.
TEST(SceneFilesPageReading, FindsSectionsTablesAndNamesOutsideFencedBlocks)
{
    // The deeper "### Words" heading leaves the window section open, so the msaa table still
    // belongs to it. The fenced lines look like a table row and a heading and must vanish, "##
    // Values" closes the section so that "outside" is filed nowhere, and the script heading opens
    // the second and last section.
    const std::vector<PageElement> page = read_page(
        "# Scenes\n"
        "## The `<window>` element\n"
        "| Attribute | Value | Default |\n|---|---|---|\n"
        "| `width`, `height` | integer | `800` |\n"
        "### Words\n"
        "| `msaa` | Samples |\n|---|---|\n| `Off` | 1 |\n| `2X MSAA` | 2 |\n"
        "```xml\n| `hidden` | text |\n## `<hidden>`\n```\n"
        "## Values\n"
        "| Attribute | Value |\n|---|---|\n| `outside` | text |\n"
        "## `<script>`\n"
        "| Child element | Holds |\n|---|---|\n| `<raw_data>` | source |\n");
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].name, "window");
    EXPECT_EQ(page[0].values, (std::map<std::string, std::string>{{"height", "integer"},
                                                                   {"width", "integer"}}));
    EXPECT_EQ(page[0].words.at("msaa"), (Names{"Off", "2X MSAA"}));
    EXPECT_TRUE(page[0].children.empty());
    EXPECT_EQ(page[1].name, "script");
    EXPECT_TRUE(page[1].values.empty());
    EXPECT_EQ(page[1].children, Names{"raw_data"});
}

// ---- The scenes of the documents ----

// The fenced blocks of one kind in a Markdown text, with the line each begins on.
std::vector<std::pair<int, std::string>> fenced_blocks(const std::string& text,
                                                       const std::string& info)
{
    // Pairs of the line number of the opening fence, counted from 1, and the text between the
    // fences.
    std::vector<std::pair<int, std::string>> blocks;
    std::stringstream lines(text);
    int number = 0;
    bool inside = false, wanted = false;
    std::string body;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.rfind("```", 0) != 0) {
            if (inside && wanted)
                body += line + "\n";
            continue;
        }
        // At a closing fence the gathered text goes into the entry that was added, still empty, at
        // the opening one.
        if (inside && wanted)
            blocks.back().second = body;
        inside = !inside;
        // inside has just been flipped, so a closing fence is not taken for the start of a block.
        // The rest of the line must equal info as a whole: "xml" does not match a fence marked
        // "xml2".
        wanted = inside && trimmed(line.substr(3)) == info;
        body.clear();
        if (wanted)
            blocks.push_back({number, ""});
    }
    return blocks;
}

std::vector<std::filesystem::path> documents()
{
    const std::filesystem::path source(ZORVANE_SOURCE_DIR);
    std::vector<std::filesystem::path> paths{source / "README.md"};
    // The directory iterator throws when the folder does not exist, hence the question first.
    if (std::filesystem::exists(source / "docs"))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source / "docs"))
            if (entry.path().extension() == ".md")
                paths.push_back(entry.path());
    return paths;
}

class DocumentScenes : public ::testing::Test {
protected:
    void SetUp() override
    {
        vyk::LogMgr::get()->start(nullptr, true);
        // Warnings have to pass the threshold, or the tests below would find nothing in lines_
        // however faulty a scene is.
        vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_WARNING);
        qoz::Utils::trace_install_callback(&collect, &lines_);
        ASSERT_TRUE(core_.create_scene3d());
    }
    void TearDown() override { qoz::Utils::trace_uninstall_callback(); }

    static void collect(const char* text, void* user_data)
    {
        static_cast<std::vector<std::string>*>(user_data)->push_back(text);
    }

    std::vector<std::string> lines_;
    qoz::Core3D core_;
};

TEST_F(DocumentScenes, LoadWithoutAWarningOfTheReader)
{
    size_t scenes = 0;
    for (const std::filesystem::path& path : documents()) {
        for (const auto& [line, scene] : fenced_blocks(read_text(path), "xml")) {
            SCOPED_TRACE(path.string() + ":" + std::to_string(line));
            ++scenes;
            // One core loads all scenes in turn, so the messages and nodes of the scene before are
            // cleared first; otherwise they would count against the present one.
            lines_.clear();
            core_.get_scene3d()->kill_nodes(nullptr);
            EXPECT_TRUE(core_.load_xml_scene_graph_from_memory(scene.c_str(), nullptr, 320, 200));
            // Only lines that begin with the reader's own prefix fail the test; messages from
            // other parts of the program are let through.
            for (const std::string& logged : lines_)
                EXPECT_NE(logged.rfind("XML scene parser", 0), 0u) << logged;
        }
    }
    // Without this the test would pass if no xml block were found at all.
    EXPECT_GT(scenes, 0u);
}

// What a warning says, without its place (the scene file and the line).
std::string without_place(const std::string& warning)
{
    // Cuts behind the first colon and blank that precede an opening bracket, so the result begins
    // with the element. A line without that mark is returned whole, which lets an unexpected
    // message show up in the comparison.
    const size_t message = warning.find(": <");
    return message == std::string::npos ? warning : warning.substr(message + 2);
}

// The page shows an element with mistakes in one text block, and what it logs in the next.
TEST_F(DocumentScenes, ThePagesWarningExampleIsWhatTheReaderLogs)
{
    const auto blocks = fenced_blocks(
        read_text(std::filesystem::path(ZORVANE_SOURCE_DIR) / PAGE), "text");
    size_t example = 0;
    // Looks for two neighbouring blocks, the first starting with an element and the second holding
    // reader messages. Writing the bound as example + 1 keeps it correct for an empty list, where
    // size() - 1 would wrap around.
    while (example + 1 < blocks.size() &&
           (blocks[example].second.rfind("<", 0) != 0 ||
            blocks[example + 1].second.find("XML scene parser - ") == std::string::npos))
        ++example;
    ASSERT_LT(example + 1, blocks.size()) << PAGE << " shows no warning example";
    const std::string& shown_element = blocks[example].second;
    // The first line of the block is taken as the opening tag; any lines after it are not used.
    const std::string element = trimmed(shown_element.substr(0, shown_element.find('\n')));
    // The name runs from behind the bracket to the first blank. With that blank at index 7, six
    // characters are taken, as for "window".
    const std::string name = element.substr(1, element.find(' ') - 1);
    // The shown tag has no end, so it is closed here and wrapped in a root to give a complete
    // scene. The load itself must succeed: the mistakes cost warnings, not the scene.
    ASSERT_TRUE(core_.load_xml_scene_graph_from_memory(
        ("<zorvane>" + element + "</" + name + "></zorvane>").c_str(), nullptr, 320, 200));

    std::vector<std::string> shown;
    std::stringstream lines(blocks[example + 1].second);
    for (std::string line; std::getline(lines, line);)
        shown.push_back(without_place(line));
    std::vector<std::string> logged;
    // Everything logged since SetUp is compared, without filtering by prefix, so any additional
    // line fails the test too.
    for (const std::string& line : lines_)
        logged.push_back(without_place(line));
    EXPECT_EQ(shown, logged);
}

}  // namespace

}  // namespace scene_files_page_test
