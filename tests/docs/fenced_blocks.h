// The fenced code blocks of a Markdown document, as the documentation tests read them: each
// block's language and file name (from its info string, "lua file=frame.lua"), its text and the
// line of its opening fence.
#pragma once

#include <string>
#include <vector>

namespace docs_test {

struct FencedBlock {
    // The info string's first word; empty for a block without one.
    std::string language;
    // The value of a "file=" word of the info string; empty without one.
    std::string file;
    std::string text;
    // 1 for the document's first line.
    int line = 0;
};

// Fences of three or more backticks or tildes, at any indentation (blocks inside list items
// count), closed by a fence of the same character at least as long; the indentation of the
// opening fence is taken off the block's lines. A block left open runs to the document's end.
std::vector<FencedBlock> read_fenced_blocks(const std::string& markdown);

}  // namespace docs_test
