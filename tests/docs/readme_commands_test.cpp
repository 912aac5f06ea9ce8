// The README's commands as a reader types them: its shell blocks run in a copy of a built
// checkout, the screenshot recipe among them, and `make run` is checked, without running it, to
// build the program and its plug-ins and no test program.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/app/jpeg_samples.h"
#include "tests/docs/child_process.h"
#include "tests/docs/fenced_blocks.h"

namespace readme_commands_test {

namespace fs = std::filesystem;
using docs_test::error_lines;
using docs_test::FencedBlock;
using docs_test::last_lines;
using docs_test::read_fenced_blocks;
using docs_test::read_text;
using docs_test::run_child;

std::string make_folder(const char* name)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "_XXXXXX")).string();
    return mkdtemp(pattern.data()) ? pattern : "";
}

// A folder laid out as a built checkout: build/bin holds the program and its libraries and
// plug-ins (hard links to the build's, or copies across file systems), examples/ a copy of the
// examples. The program's folder holds an init0.xml whose benchmark duration ends a scene that
// does not end by itself: a backstop far longer than any of the README's runs.
class Checkout {
public:
    Checkout() : root_(make_folder("zorvane_readme"))
    {
        fs::create_directories(bin());
        for (const fs::directory_entry& entry : fs::directory_iterator(ZORVANE_OUTPUT_DIR)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && (name == "zorvane" || entry.path().extension() == ".so"))
                link_or_copy(entry.path(), bin() / name);
        }
        fs::copy(fs::path(ZORVANE_SOURCE_DIR) / "examples", fs::path(root_) / "examples",
                 fs::copy_options::recursive);
        std::ofstream(bin() / "init0.xml") << "<zorvane_init benchmark_duration_ms=\"60000\" />\n";
    }
    ~Checkout()
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    Checkout(const Checkout&) = delete;
    Checkout& operator=(const Checkout&) = delete;

    const std::string& path() const { return root_; }
    fs::path bin() const { return fs::path(root_) / "build" / "bin"; }

private:
    static void link_or_copy(const fs::path& from, const fs::path& to)
    {
        std::error_code linked;
        fs::create_hard_link(from, to, linked);
        if (linked)
            fs::copy_file(from, to);
    }

    std::string root_;
};

// A block that runs make: `make run` and `make test` build and install, which no test does.
bool calls_make(const std::string& commands)
{
    std::istringstream lines(commands);
    std::string word;
    for (std::string line; std::getline(lines, line);) {
        if (std::istringstream(line) >> word && word == "make")
            return true;
    }
    return false;
}

// The screenshot example's picture the right way up: sky on top, ground below, the sun high in
// the right half. Upside down, the top row would be the ground's green.
void expect_upright_screenshot(const std::string& path, const std::string& log)
{
    jpeg_samples::Image image;
    ASSERT_NO_FATAL_FAILURE(jpeg_samples::load(path, log, &image));
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 360);
    jpeg_samples::expect_samples(image, {{"sky, top row", 320, 4, 51, 102, 204},
                                         {"sun", 510, 90, 255, 153, 51},
                                         {"ground, bottom row", 320, 355, 51, 153, 51}});
}

// The logs of the runs since the last call, wherever the commands put the application folder,
// and then removed.
std::string take_logs(const Checkout& checkout)
{
    std::string logs;
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(checkout.path())) {
        if (entry.path().filename() == "_zorvane_log.txt")
            found.push_back(entry.path());
    }
    for (const fs::path& log : found) {
        logs += read_text(log.string());
        fs::remove(log);
    }
    return logs;
}

// The example scenes the commands name, as the log names them when they start: by their first
// window's title. A scene whose option lost its quotes on the way is not the one that runs.
std::vector<std::string> started_scene_lines(const std::string& commands)
{
    static const std::regex scene_file("examples/([A-Za-z0-9_]+\\.xml)");
    static const std::regex window_title("<window[^>]*title=\"([^\"]*)\"");
    std::vector<std::string> lines;
    for (std::sregex_iterator it(commands.begin(), commands.end(), scene_file), end; it != end;
         ++it) {
        const std::string scene = read_text(ZORVANE_SOURCE_DIR "/examples/" + (*it)[1].str());
        std::smatch title;
        EXPECT_TRUE(std::regex_search(scene, title, window_title)) << (*it)[1];
        lines.push_back(title[1].str() + " - demo started");
    }
    return lines;
}

TEST(ReadmeCommands, TheShellBlocksRunAsWrittenAndTheScreenshotRecipeLeavesAnUprightPicture)
{
    Checkout checkout;
    const std::string output = checkout.path() + "/.shell_output.txt";
    int blocks_run = 0;
    bool screenshot_recipe = false;
    for (const FencedBlock& block : read_fenced_blocks(read_text(ZORVANE_SOURCE_DIR "/README.md"))) {
        if (block.language != "sh" || calls_make(block.text))
            continue;
        SCOPED_TRACE("README.md:" + std::to_string(block.line) + ":\n" + block.text);
        ++blocks_run;
        // No display in the environment: the program renders offscreen, as on a headless machine.
        const int status = run_child({"/bin/sh", "-e", "-c", block.text},
                                     {"PATH=/usr/bin:/bin", "HOME=" + checkout.path()},
                                     checkout.path(), output);
        const std::string logs = take_logs(checkout);
        EXPECT_EQ(status, 0) << last_lines(read_text(output), 10) << error_lines(logs);
        EXPECT_EQ(error_lines(logs), "");
        for (const std::string& started : started_scene_lines(block.text))
            EXPECT_NE(logs.find(started), std::string::npos) << started << "\n" << logs;
        if (block.text.find("examples/screenshot.xml") != std::string::npos) {
            screenshot_recipe = true;
            // The scene ended itself: the backstop's end logs a score.
            EXPECT_EQ(logs.find("[Benchmark_Score]"), std::string::npos) << logs;
            expect_upright_screenshot(checkout.path() + "/zorvane_frame.jpg", logs);
        }
    }
    EXPECT_GT(blocks_run, 0);
    EXPECT_TRUE(screenshot_recipe) << "no shell block of the README runs examples/screenshot.xml";
}

// The names every build command of `make run` gives after --target.
std::vector<std::string> built_targets(const std::string& make_output)
{
    std::vector<std::string> targets;
    std::istringstream lines(make_output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("cmake --build") == std::string::npos)
            continue;
        std::istringstream words(line);
        bool named = false;
        for (std::string word; words >> word;) {
            if (named)
                targets.push_back(word);
            else
                named = word == "--target";
        }
        EXPECT_TRUE(named) << "a build of everything: " << line;
    }
    return targets;
}

TEST(ReadmeCommands, MakeRunBuildsTheProgramAndItsPluginsAndNoTestProgram)
{
    if (std::string(ZORVANE_GENERATOR) != "Ninja")
        GTEST_SKIP() << "the build commands are read from Ninja's files";
    const std::string folder = make_folder("zorvane_make_run");
    const std::string output = folder + "/output.txt";
    const std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + folder};

    // -n prints the commands and runs none of them.
    ASSERT_EQ(run_child({"/usr/bin/make", "-n", "-C", ZORVANE_SOURCE_DIR, "run",
                         "BUILD_DIR=" ZORVANE_BINARY_DIR},
                        environment, folder, output),
              0)
        << read_text(output);
    const std::string plan = read_text(output);
    EXPECT_NE(plan.find("scripts/install-run-deps.sh"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("scripts/install-deps.sh"), std::string::npos) << plan;
    const std::vector<std::string> targets = built_targets(plan);
    ASSERT_FALSE(targets.empty()) << plan;

    // Every command that building those targets takes, and none of the tests' sources, objects
    // or GoogleTest.
    std::vector<std::string> ninja = {ZORVANE_MAKE_PROGRAM, "-C", ZORVANE_BINARY_DIR, "-t",
                                      "commands"};
    ninja.insert(ninja.end(), targets.begin(), targets.end());
    ASSERT_EQ(run_child(ninja, environment, folder, output), 0) << read_text(output);
    const std::string commands = read_text(output);
    fs::remove_all(folder);
    for (const char* built : {"bin/zorvane ", "bin/libvyk.so", "bin/libqoz.so",
                              "bin/plugin_qoz_python_27_x64.so", "bin/plugin_vyk_ftgl_x64.so"})
        EXPECT_NE(commands.find(built), std::string::npos) << built;
    for (const std::string& test_part :
         {std::string(ZORVANE_SOURCE_DIR) + "/tests/", std::string("tests/CMakeFiles/"),
          std::string("gtest")})
        EXPECT_EQ(commands.find(test_part), std::string::npos)
            << test_part << " in:\n" << last_lines(commands.substr(0, commands.find(test_part) + 200), 3);
}

}  // namespace readme_commands_test
