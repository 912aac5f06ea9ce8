// The documents' code blocks as the documentation tests find them: a block missed here is a
// snippet no test runs.
#include "tests/docs/fenced_blocks.h"

#include <gtest/gtest.h>

namespace fenced_blocks_test {

using docs_test::FencedBlock;
using docs_test::read_fenced_blocks;

// One document and the blocks it must give, in document order; an empty list means that nothing in
// it counts as a fence.
struct Case {
    const char* what;
    const char* markdown;
    // The cases fill each block by position, so they depend on the order of FencedBlock's fields:
    // language, file, text, line.
    std::vector<FencedBlock> blocks;
};

// The size is asserted before the loop because a missing block would make it index past the end of
// the expected list. A failed assertion leaves only this function, so the cases after it still
// run.
void expect_blocks(const Case& c)
{
    SCOPED_TRACE(c.what);
    const std::vector<FencedBlock> blocks = read_fenced_blocks(c.markdown);
    ASSERT_EQ(blocks.size(), c.blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(blocks[i].language, c.blocks[i].language);
        EXPECT_EQ(blocks[i].file, c.blocks[i].file);
        EXPECT_EQ(blocks[i].text, c.blocks[i].text);
        EXPECT_EQ(blocks[i].line, c.blocks[i].line);
    }
}

TEST(FencedBlocks, EachBlockComesWithItsLanguageFileTextAndLine)
{
    const Case cases[] = {
        {"languages, a file name, the opening fence's line",
         "# Title\n\n```xml\n<zorvane/>\n```\ntext\n```lua file=frame.lua\nx = 1\n\ny = 2\n```\n",
         {{"xml", "", "<zorvane/>\n", 3}, {"lua", "frame.lua", "x = 1\n\ny = 2\n", 7}}},
        {"no info string, an empty block",
         "```\nplain\n```\n```sh\n```\n",
         {{"", "", "plain\n", 1}, {"sh", "", "", 4}}},
        {"a longer fence holds a shorter one; tildes hold backticks",
         "````md\n```xml\n<a/>\n```\n````\n~~~\n```\n~~~\n",
         {{"md", "", "```xml\n<a/>\n```\n", 1}, {"", "", "```\n", 6}}},
        {"inside a list item: the fence's indentation comes off the lines",
         "- run this:\n\n  ```python\n  import kq_utils\n    indented = 1\n  ```\n",
         {{"python", "", "import kq_utils\n  indented = 1\n", 3}}},
        {"line ends of CR LF",
         "text\r\n```lua\r\nx = 1\r\n```\r\n",
         {{"lua", "", "x = 1\n", 2}}},
        {"a block left open runs to the end",
         "```xml\n<zorvane>\n",
         {{"xml", "", "<zorvane>\n", 1}}},
        {"backticks after a backtick fence make inline code; two backticks are no fence",
         "``` `make run` ```\n``\nnot code\n",
         {}},
    };
    for (const Case& c : cases)
        expect_blocks(c);
}

}  // namespace fenced_blocks_test
