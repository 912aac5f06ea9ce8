// Test support for the reference pages of docs/: a page's text, its fenced blocks, the rows of
// its tables under their headings, and the names that table cells open with, so that a test can
// hold a page's lists against the code's own tables.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace doc_page {

// The page's text; a test failure and an empty text when it does not open.
inline std::string read(const std::string& name)
{
    const std::string path = std::string(ZORVANE_DOCS_DIR) + "/" + name;
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << "cannot open " << path;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

inline bool starts_with(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A fenced block: its info string ("xml", "glsl file=wave.frag"), its text with a line end
// after every line, and the page line of its opening fence.
struct Block {
    std::string info;
    std::string text;
    int line = 0;
};

inline std::vector<Block> blocks(const std::string& page)
{
    std::vector<Block> found;
    const std::vector<std::string> lines = lines_of(page);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!starts_with(lines[i], "```"))
            continue;
        Block block;
        block.info = lines[i].substr(3);
        block.line = static_cast<int>(i) + 1;
        for (++i; i < lines.size() && !starts_with(lines[i], "```"); ++i)
            block.text += lines[i] + "\n";
        found.push_back(block);
    }
    return found;
}

// A table row outside the fenced blocks, with the "##" and "###" headings above it; the
// header row is one, the row of dashes under it is not.
struct Row {
    std::string section;
    std::string subsection;
    std::vector<std::string> cells;
    int line = 0;
};

inline std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The cells between the bars; a bar written "\|" belongs to its cell.
inline std::vector<std::string> cells_of(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '|' && line[i - 1] != '\\') {
            cells.push_back(trimmed(cell));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

inline std::vector<Row> table_rows(const std::string& page)
{
    std::vector<Row> rows;
    std::string section;
    std::string subsection;
    bool in_block = false;
    const std::vector<std::string> lines = lines_of(page);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (starts_with(line, "```"))
            in_block = !in_block;
        if (in_block)
            continue;
        if (starts_with(line, "## ")) {
            section = line.substr(3);
            subsection.clear();
        } else if (starts_with(line, "### ")) {
            subsection = line.substr(4);
        } else if (starts_with(line, "|") && !starts_with(line, "|---")) {
            rows.push_back({section, subsection, cells_of(line), static_cast<int>(i) + 1});
        }
    }
    return rows;
}

// The name a cell opens with when it begins with code: "`/width=<pixels>`" gives "/width",
// "`window_offset_x`" gives "window_offset_x"; empty for any other cell.
inline std::string code_name(const std::string& cell)
{
    if (cell.empty() || cell[0] != '`')
        return "";
    size_t end = 1;
    while (end < cell.size() &&
           (std::isalnum(static_cast<unsigned char>(cell[end])) || cell[end] == '_' ||
            cell[end] == '/'))
        ++end;
    return cell.substr(1, end - 1);
}

// A name as the code searches for it, without the "=" and the quote that open its value.
inline std::string bare_name(std::string name)
{
    while (!name.empty() && (name.back() == '"' || name.back() == '='))
        name.pop_back();
    return name;
}

inline std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// The names of `listed` that `others` lacks, for a failure message.
inline std::string lacking(const std::vector<std::string>& listed,
                           const std::vector<std::string>& others)
{
    std::string text;
    for (const std::string& name : listed) {
        if (std::find(others.begin(), others.end(), name) == others.end())
            text += " " + name;
    }
    return text.empty() ? " (none)" : text;
}

}  // namespace doc_page
