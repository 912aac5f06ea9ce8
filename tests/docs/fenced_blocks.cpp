/*
 * Splits Markdown into its fenced code blocks in one pass over the lines. The loop is either
 * outside a block, where read_fence looks for an opening fence, or inside one, where closes tests
 * each line against that opening and the other lines become text. The opening fence must stay
 * unchanged while a block is open, since its mark, length and indentation decide where the block
 * ends and what is stripped from its lines.
 */
#include "tests/docs/fenced_blocks.h"

#include <sstream>

namespace docs_test {

// Unity batches put this file beside others: its helpers keep a namespace of their own.
namespace fenced_blocks_parts {

struct Fence {
    size_t indent = 0;
    char mark = 0;
    size_t length = 0;
    // What follows the fence on its line, trimmed.
    std::string rest;
};

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The fence is filled in before the last check, so its values count only when this returns true. A
// tab before the mark makes the line no fence, as only spaces are skipped.
bool read_fence(const std::string& line, Fence* fence)
{
    const size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || (line[indent] != '`' && line[indent] != '~'))
        return false;
    const char mark = line[indent];
    size_t end = indent;
    while (end < line.size() && line[end] == mark)
        ++end;
    if (end - indent < 3)
        return false;
    fence->indent = indent;
    fence->mark = mark;
    fence->length = end - indent;
    fence->rest = trimmed(line.substr(end));
    // A run of backticks followed by more backticks in its text is inline code, not a fence.
    return mark != '`' || fence->rest.find('`') == std::string::npos;
}

// A fence with words after it cannot close a block: three backticks and "xml" inside an open block
// are text.
bool closes(const Fence& opening, const std::string& line)
{
    Fence fence;
    return read_fence(line, &fence) && fence.mark == opening.mark &&
           fence.length >= opening.length && fence.rest.empty();
}

// The line without at most `indent` leading spaces.
std::string unindented(const std::string& line, size_t indent)
{
    size_t taken = 0;
    while (taken < indent && taken < line.size() && line[taken] == ' ')
        ++taken;
    return line.substr(taken);
}

// The first word becomes the language even if it starts with "file="; of several later "file="
// words the last one wins.
void read_info(const std::string& info, FencedBlock* block)
{
    std::istringstream words(info);
    std::string word;
    if (words >> word)
        block->language = word;
    while (words >> word) {
        if (word.rfind("file=", 0) == 0)
            block->file = word.substr(5);
    }
}

}  // namespace fenced_blocks_parts

std::vector<FencedBlock> read_fenced_blocks(const std::string& markdown)
{
    using namespace fenced_blocks_parts;
    std::vector<FencedBlock> blocks;
    std::istringstream lines(markdown);
    std::string line;
    int number = 0;
    bool inside = false;
    Fence opening;
    FencedBlock block;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!inside) {
            if (read_fence(line, &opening)) {
                inside = true;
                block = FencedBlock();
                block.line = number;
                read_info(opening.rest, &block);
            }
        } else if (closes(opening, line)) {
            inside = false;
            blocks.push_back(block);
        } else {
            // Every line gets a newline back, so the text ends in one even where the document does
            // not.
            block.text += unindented(line, opening.indent) + "\n";
        }
    }
    if (inside)
        blocks.push_back(block);
    return blocks;
}

}  // namespace docs_test
