// Every scene and script block of the documents runs: README.md and docs/**/*.md, each block by
// the documentation's conventions (tests/docs/snippet_runner.h).
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "tests/docs/child_process.h"
#include "tests/docs/snippet_runner.h"

namespace doc_snippets_test {

namespace fs = std::filesystem;
using docs_test::read_text;
using docs_test::Snippet;
using docs_test::SnippetRunner;
using docs_test::SnippetSettings;

// README.md, then every .md file under docs/, as paths from the source folder.
std::vector<std::string> documents()
{
    std::vector<std::string> found = {"README.md"};
    const fs::path docs = fs::path(ZORVANE_SOURCE_DIR) / "docs";
    std::vector<std::string> pages;
    if (fs::is_directory(docs)) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(docs)) {
            if (entry.is_regular_file() && entry.path().extension() == ".md")
                pages.push_back(fs::relative(entry.path(), ZORVANE_SOURCE_DIR).string());
        }
    }
    std::sort(pages.begin(), pages.end());
    found.insert(found.end(), pages.begin(), pages.end());
    return found;
}

// Each run is mostly the program starting and llvmpipe drawing: a few side by side.
SnippetSettings settings()
{
    SnippetSettings settings;
    settings.program = ZORVANE_PROGRAM;
    settings.examples_folder = std::string(ZORVANE_SOURCE_DIR) + "/examples";
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    settings.runs_at_once = std::clamp(cores / 2, 2, 4);
    return settings;
}

TEST(DocSnippets, EveryXmlLuaAndPythonBlockOfTheDocumentsRuns)
{
    std::vector<Snippet> snippets;
    std::vector<std::string> problems;
    for (const std::string& document : documents()) {
        const std::string markdown = read_text(std::string(ZORVANE_SOURCE_DIR) + "/" + document);
        ASSERT_FALSE(markdown.empty()) << document;
        for (Snippet& snippet : SnippetRunner::snippets_of(document, markdown, &problems))
            snippets.push_back(std::move(snippet));
    }
    // The README shows a first scene: none found would mean that the blocks were not read.
    EXPECT_TRUE(std::any_of(snippets.begin(), snippets.end(), [](const Snippet& snippet) {
        return snippet.where.rfind("README.md:", 0) == 0;
    }));
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
    for (const std::string& failure : SnippetRunner(settings()).run(snippets))
        ADD_FAILURE() << failure;
}

// Where a picture shows the text colour of the font page's scene: the bounds and the count.
struct TextPixels {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
};

TextPixels text_pixels(const std::string& jpeg, int* width, int* height)
{
    TextPixels found;
    int channels = 0;
    unsigned char* rgb = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(jpeg.data()),
                                               static_cast<int>(jpeg.size()), width, height,
                                               &channels, 3);
    if (!rgb)
        return found;
    for (int y = 0; y < *height; ++y) {
        for (int x = 0; x < *width; ++x) {
            const unsigned char* p = rgb + 3 * (static_cast<size_t>(y) * *width + x);
            // The scene's orange (255, 204, 51) on its dark blue, within JPEG's error.
            if (p[0] < 180 || p[1] < 140 || p[2] > 130)
                continue;
            ++found.count;
            found.left = std::min(found.left, x);
            found.right = std::max(found.right, x);
            found.top = std::min(found.top, y);
            found.bottom = std::max(found.bottom, y);
        }
    }
    stbi_image_free(rgb);
    return found;
}

// The font page's scene, copied as it stands, draws "Hello" where its coordinates say: the
// baseline 70 pixels below the window's top edge, the first glyph from 20 pixels off its left
// edge, the letters 48 pixels high at most. Its picture is read back.
TEST(DocSnippets, TheFontPagesSceneDrawsItsTextWhereItsCoordinatesSay)
{
    const std::string document = "docs/scripting/kq_font.md";
    std::vector<std::string> problems;
    const std::vector<Snippet> snippets = SnippetRunner::snippets_of(
        document, read_text(std::string(ZORVANE_SOURCE_DIR) + "/" + document), &problems);
    const auto scene = std::find_if(snippets.begin(), snippets.end(), [](const Snippet& snippet) {
        return snippet.where.find("(xml)") != std::string::npos;
    });
    ASSERT_NE(scene, snippets.end()) << document << " has no scene";
    std::string picture;
    EXPECT_EQ(SnippetRunner(settings()).run_keeping(*scene, "text.jpg", &picture), "");
    ASSERT_FALSE(picture.empty()) << scene->where << " left no text.jpg";

    int width = 0, height = 0;
    const TextPixels text = text_pixels(picture, &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 120);
    EXPECT_GT(text.count, 300);
    EXPECT_GE(text.left, 20);
    EXPECT_LE(text.left, 26);
    EXPECT_GE(text.bottom, 64);
    EXPECT_LE(text.bottom, 70);
    EXPECT_GE(text.top, 70 - 48);
    EXPECT_LE(text.top, 45);
    EXPECT_GE(text.right, 90);
    EXPECT_LE(text.right, 160);
}

// A document of its own, with blocks that pass and blocks that fail: the failures, and only
// they, come back with the document's name, the block's line and the reason from the log.
TEST(DocSnippets, AFailingBlockIsReportedWithItsLineAndTheLogsErrors)
{
    const std::string markdown =
        "# Trial\n"                                                       // 1
        "\n"                                                              // 2
        "```lua file=init.lua\n"                                          // 3
        "kq_utils.trace('read from the file beside the scene')\n"         // 4
        "```\n"                                                           // 5
        "```xml\n"                                                        // 6
        "<zorvane>\n"                                                     // 7
        "<window name=\"w\" title=\"trial\" width=\"64\" height=\"64\" />\n"
        "<script name=\"init\" run_mode=\"INIT\" filename=\"init.lua\" />\n"
        "<script name=\"end\" run_mode=\"FRAME\"><raw_data>kq_utils.stop_demo()"
        "</raw_data></script>\n"
        "</zorvane>\n"
        "```\n"                                                           // 12
        "```lua\n"                                                        // 13
        "kq_utils.no_such_function()\n"
        "```\n"                                                           // 15
        "```python\n"                                                     // 16
        "import kq_utils\n"
        "kq_utils.trace('python, ' + ']]>' + ' and all')\n"
        "```\n"                                                           // 19
        "```xml\n"                                                        // 20
        "<zorvane><window name=\"w\" title=\"t\" width=\"64\" height=\"64\" />\n"
        "<script name=\"init\" run_mode=\"INIT\"><raw_data>"
        "kq_texture.create_from_file('missing.png', 3, 0)</raw_data></script>\n"
        "</zorvane>\n"
        "```\n"
        "```text\n"
        "not run\n"
        "```\n"
        "```glsl file=../outside.frag\n"                                  // 28
        "```\n";

    std::vector<std::string> problems;
    const std::vector<Snippet> snippets = SnippetRunner::snippets_of("trial.md", markdown, &problems);
    ASSERT_EQ(snippets.size(), 4u);
    EXPECT_EQ(snippets[0].where, "trial.md:6 (xml)");
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "trial.md:28 (glsl): file=../outside.frag is not a plain file name",
                            "trial.md:28 (glsl): no xml block follows this file block"}));

    const std::vector<std::string> failures = SnippetRunner(settings()).run(snippets);
    ASSERT_EQ(failures.size(), 2u) << ::testing::PrintToString(failures);
    EXPECT_EQ(failures[0].rfind("trial.md:13 (lua): exit status 1; the log's error lines:", 0), 0u)
        << failures[0];
    EXPECT_NE(failures[0].find("no_such_function"), std::string::npos) << failures[0];
    EXPECT_EQ(failures[1].rfind("trial.md:20 (xml): exit status 0; the log's error lines:", 0), 0u)
        << failures[1];
    // The scene runs to its end, but its log has an error: the block fails all the same.
    EXPECT_NE(failures[1].find("missing.png"), std::string::npos) << failures[1];
}

}  // namespace doc_snippets_test
