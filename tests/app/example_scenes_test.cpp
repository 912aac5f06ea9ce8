// The example scenes draw what they say. Each runs as the program runs it, as a copy beside
// copies of the files it reads, with one more FRAME script that saves the window the right way
// up after a few frames and ends the run; the test reads the picture back. The GUI example's
// run also shows where the GUI keeps its settings file, and docs/examples.md is held to the
// examples it describes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/jpeg_samples.h"
#include "tests/app/scene_fixtures.h"
#include "tests/app/zorvane_process.h"

namespace example_scenes_test {

namespace {

using apptest::AppFolder;
using apptest::ReadFile;
using apptest::ZorvaneProcess;

namespace fs = std::filesystem;

const char* const PICTURE_NAME = "picture.jpg";

// Saves the whole window once the scene has drawn three frames, then ends the run.
std::string PictureScript(const std::string& picture)
{
    return "<script name=\"example_picture\" run_mode=\"FRAME\"><raw_data><![CDATA[\n"
           "example_picture_frames = (example_picture_frames or 0) + 1\n"
           "if example_picture_frames == 3 then\n"
           "  local w, h = kq_window.getsize(0)\n"
           "  kq_renderer.set_viewport_scissor(0, 0, w, h)\n"
           "  kq_utils.do_screenshot_v2(\"" +
           picture +
           "\", 1)\n"
           "  kq_utils.stop_demo()\n"
           "end\n"
           "]]></raw_data></script>\n";
}

// Copies the files of the example's folder into `folder` and writes there the example's scene
// with the picture script before its closing tag. Answers the copy's path.
std::string CopyExample(const AppFolder& folder, const std::string& examples_dir,
                        const std::string& name)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(examples_dir)) {
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), folder.file(entry.path().filename().string()),
                          fs::copy_options::overwrite_existing);
    }
    std::string scene = ReadFile(examples_dir + "/" + name + ".xml");
    const std::string closing = "</zorvane>";
    const std::string::size_type end = scene.rfind(closing);
    if (end == std::string::npos)
        return "";
    scene.insert(end, PictureScript(folder.file(PICTURE_NAME)));
    return folder.write(name + ".xml", scene);
}

// Runs the example from `examples_dir` and reads its picture into `picture`. Call through
// ASSERT_NO_FATAL_FAILURE.
void RunExample(const AppFolder& folder, const std::string& examples_dir, const std::string& name,
                jpeg_samples::Image* picture, const std::string& working_folder = "")
{
    const std::string scene = CopyExample(folder, examples_dir, name);
    ASSERT_FALSE(scene.empty()) << name << ".xml has no closing tag";
    ZorvaneProcess program(folder,
                           {"/demofile=\"" + scene + "\"", "/benchmark_duration_ms=20000"},
                           working_folder);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.wait_for_end(), 0) << folder.log();
    ASSERT_NO_FATAL_FAILURE(jpeg_samples::load(folder.file(PICTURE_NAME), name, picture));
}

const unsigned char* PixelAt(const jpeg_samples::Image& image, int x, int y)
{
    return &image.rgb[3 * (static_cast<size_t>(y) * image.width + x)];
}

// ---- The model example ----

// The scene's clear colour, (0.1, 0.12, 0.16), in bytes.
const int MODEL_BACKGROUND[3] = {26, 31, 41};

// Whether the pixel shows a model rather than the clear colour, beyond JPEG's error.
bool ShowsModel(const jpeg_samples::Image& image, int x, int y)
{
    const unsigned char* p = PixelAt(image, x, y);
    for (int c = 0; c < 3; ++c) {
        if (std::abs(p[c] - MODEL_BACKGROUND[c]) > 24)
            return true;
    }
    return false;
}

// The model pixels of one row between two columns.
int ModelWidth(const jpeg_samples::Image& image, int y, int from_x, int to_x)
{
    int width = 0;
    for (int x = from_x; x < to_x; ++x)
        width += ShowsModel(image, x, y) ? 1 : 0;
    return width;
}

// The rows of the first and last model pixel between two columns.
void ModelRows(const jpeg_samples::Image& image, int from_x, int to_x, int* top, int* bottom)
{
    *top = -1;
    *bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        if (ModelWidth(image, y, from_x, to_x) == 0)
            continue;
        if (*top < 0)
            *top = y;
        *bottom = y;
    }
}

// The OBJ pyramid stands left of the window's centre, the STL one right, turning by opposite
// angles under a camera on the centre plane: one is the other's mirror image, and both narrow
// towards their apex at the top.
TEST(ExampleScenes, TheStlPyramidStandsAsTheObjPyramidDoes)
{
    AppFolder folder;
    jpeg_samples::Image picture;
    ASSERT_NO_FATAL_FAILURE(RunExample(folder, ZORVANE_BUILD_EXAMPLES_DIR, "model", &picture));
    const int half = picture.width / 2;

    struct Side {
        const char* name;
        int from_x, to_x;
    };
    const Side sides[] = {{"OBJ, left", 0, half}, {"STL, right", half, picture.width}};
    for (const Side& side : sides) {
        SCOPED_TRACE(side.name);
        int top = 0;
        int bottom = 0;
        ModelRows(picture, side.from_x, side.to_x, &top, &bottom);
        ASSERT_GE(top, 0) << "no pyramid";
        ASSERT_GT(bottom - top, 40) << "the pyramid is too small to judge";
        const int quarter = (bottom - top) / 4;
        EXPECT_LT(ModelWidth(picture, top + quarter, side.from_x, side.to_x),
                  ModelWidth(picture, bottom - quarter, side.from_x, side.to_x))
            << "the pyramid is wider near its top than near its base";
    }

    int obj_pixels = 0;
    int unmatched = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < half; ++x) {
            const bool obj = ShowsModel(picture, x, y);
            obj_pixels += obj ? 1 : 0;
            unmatched += obj != ShowsModel(picture, picture.width - 1 - x, y) ? 1 : 0;
        }
    }
    EXPECT_LT(unmatched, obj_pixels / 8) << "of " << obj_pixels << " OBJ pixels";
}

// ---- The vector-graphics example ----

// The check box's row of the demonstration's panel: its label starts 28 pixels right of the
// box at x = 60, the "Sign in" button's face at x = 199; the text's middle is at y = 292.
constexpr int LABEL_FIRST_X = 88;
constexpr int BUTTON_FIRST_X = 199;
constexpr int LABEL_TOP_Y = 284;
constexpr int LABEL_BOTTOM_Y = 300;

// The label's light grey text, as against the dark panel and the blue button.
bool ShowsLabelText(const jpeg_samples::Image& image, int x, int y)
{
    const unsigned char* p = PixelAt(image, x, y);
    return p[0] > 110 && p[1] > 110 && p[2] > 110;
}

int LabelTextPixels(const jpeg_samples::Image& image, int from_x, int to_x)
{
    int count = 0;
    for (int y = LABEL_TOP_Y; y <= LABEL_BOTTOM_Y; ++y) {
        for (int x = from_x; x < to_x; ++x)
            count += ShowsLabelText(image, x, y) ? 1 : 0;
    }
    return count;
}

// The "Sign in" button's icon stands left of its text, light on the blue face: x from 218 to
// 240 holds the icon and nothing else, the text starting further right.
constexpr int ICON_FIRST_X = 218;
constexpr int ICON_LAST_X = 240;

int IconPixels(const jpeg_samples::Image& image)
{
    int count = 0;
    for (int y = LABEL_TOP_Y - 2; y <= LABEL_BOTTOM_Y; ++y) {
        for (int x = ICON_FIRST_X; x < ICON_LAST_X; ++x)
            count += PixelAt(image, x, y)[0] > 70 ? 1 : 0;
    }
    return count;
}

// A label that runs under the button has its text up to the button's edge; one that stands
// clear ends short of it. The button shows its icon: the example's icon face has it.
TEST(ExampleScenes, TheRememberMeLabelEndsBeforeTheSignInButtonWhichShowsItsIcon)
{
    AppFolder folder;
    jpeg_samples::Image picture;
    ASSERT_NO_FATAL_FAILURE(RunExample(folder, ZORVANE_EXAMPLES_DIR, "vector_graphics", &picture));
    ASSERT_EQ(picture.width, 960);
    ASSERT_EQ(picture.height, 600);

    EXPECT_GT(LabelTextPixels(picture, LABEL_FIRST_X, BUTTON_FIRST_X - 20), 100)
        << "no label text";
    EXPECT_EQ(LabelTextPixels(picture, BUTTON_FIRST_X - 8, BUTTON_FIRST_X), 0)
        << "the label's text reaches the button";
    EXPECT_GT(IconPixels(picture), 40) << "no icon on the button";
}

// ---- The GUI example ----

// The GUI keeps its window layout with the program's other files, not wherever the program was
// started.
TEST(ExampleScenes, TheGuiKeepsItsSettingsFileInTheApplicationFolder)
{
    AppFolder folder;
    AppFolder working_folder;
    jpeg_samples::Image picture;
    ASSERT_NO_FATAL_FAILURE(
        RunExample(folder, ZORVANE_EXAMPLES_DIR, "gui", &picture, working_folder.path()));

    EXPECT_TRUE(fs::is_regular_file(folder.file("imgui.ini")));
    EXPECT_FALSE(fs::exists(working_folder.file("imgui.ini")));
}

// ---- The examples page ----

// The part of `text` under the heading that starts with `heading`, up to the next heading.
std::string Section(const std::string& text, const std::string& heading)
{
    const std::string::size_type start = text.find("\n" + heading);
    if (start == std::string::npos)
        return "";
    const std::string::size_type end = text.find("\n## ", start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The `kq_library.function` names of a section's "Script functions:" paragraph.
std::vector<std::string> ListedFunctions(const std::string& section)
{
    std::vector<std::string> names;
    const std::string::size_type list = section.find("Script functions:");
    if (list == std::string::npos)
        return names;
    const std::string paragraph = section.substr(list, section.find("\n\n", list) - list);
    for (std::string::size_type open = paragraph.find('`'); open != std::string::npos;) {
        const std::string::size_type close = paragraph.find('`', open + 1);
        if (close == std::string::npos)
            break;
        names.push_back(paragraph.substr(open + 1, close - open - 1));
        open = paragraph.find('`', close + 1);
    }
    return names;
}

// Each example has its section on docs/examples.md with its picture, and the script functions
// the section lists are ones the example calls: the page follows the examples as they change.
TEST(ExampleScenes, TheExamplesPageShowsEachExampleAndTheFunctionsItCalls)
{
    const std::string docs = std::string(ZORVANE_EXAMPLES_DIR) + "/../docs/";
    const std::string page = ReadFile(docs + "examples.md");
    ASSERT_FALSE(page.empty());
    int examples = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(ZORVANE_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".xml")
            continue;
        ++examples;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const std::string section = Section(page, "## " + name + ".xml:");
        ASSERT_FALSE(section.empty()) << "no section";
        const std::string picture = "images/" + name + ".jpg";
        EXPECT_NE(section.find("](" + picture + ")"), std::string::npos) << "no picture";
        EXPECT_TRUE(fs::is_regular_file(docs + picture));

        const std::string scene = ReadFile(entry.path().string());
        const std::vector<std::string> functions = ListedFunctions(section);
        EXPECT_FALSE(functions.empty());
        for (const std::string& function : functions)
            EXPECT_NE(scene.find(function + "("), std::string::npos) << function;
    }
    EXPECT_GT(examples, 0);
}

}  // namespace

}  // namespace example_scenes_test
