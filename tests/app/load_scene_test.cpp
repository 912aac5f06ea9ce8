// Scene-file loading: the program version that scene files ask for, and the guards of the
// sequences that replace the main demo.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/demo.h"
#include "app/load_scene.h"
#include "app/structures.h"
#include "host/core/app_engine.h"
#include "tests/app/fresh_globals.h"

namespace {

TEST(SceneVersionRule, ComparesFromTheMajorNumberAndStopsAtAnAbsentPart)
{
    struct Case {
        int major, minor, patch, build;
        bool supported;
    };
    // -1 stands for a part the scene leaves out: 0.22.-1.-1 passes because nothing after the minor
    // number is compared, and 0.23.-1.-1 fails before an absent part is reached.
    const Case cases[] = {
        {0, 22, 1, 0, true},    {0, 21, 9, 9, true},   {0, 22, 0, -1, true},
        {-1, -1, -1, -1, true}, {0, 22, -1, -1, true}, {0, 22, 1, 1, false},
        {0, 22, 2, -1, false},  {0, 23, -1, -1, false}, {1, 0, 0, 0, false},
        // A part below zero ends the comparison, whatever follows it.
        {0, -2, 99, 99, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + "." +
                     std::to_string(c.patch) + "." + std::to_string(c.build));
        EXPECT_EQ(IsVersionSupported(c.major, c.minor, c.patch, c.build), c.supported);
    }
}

// A fresh G, a started engine and a folder for scene files.
class SceneFiles : public FreshGlobals {
protected:
    void SetUp() override
    {
        // The base goes first, so that the engine starts on a rebuilt G and what it logs while
        // starting is collected in lines_.
        FreshGlobals::SetUp();
        QOZ = new qoz::AppEngine;
        ASSERT_TRUE(QOZ->init());
        // Has to match the root element that scene() writes; a file with another root is one of
        // the unreadable cases below.
        QOZ->set_xml_root_node_name("quill_scope");
        // An array rather than a pointer to a literal, since mkdtemp writes the folder's final
        // name over the X's.
        char pattern[] = "/tmp/zorvane_scenes_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder_ = made;
    }
    // GoogleTest calls this also after a failed ASSERT in SetUp, when folder_ may still be empty.
    void TearDown() override
    {
        std::system(("rm -rf '" + folder_ + "'").c_str());
        if (QOZ) {
            QOZ->cleanup();
            delete QOZ;
            QOZ = nullptr;
        }
        // Last, so that lines logged during the engine's cleanup still reach lines_; the callback
        // holds that vector's address and must be gone before the fixture is destroyed.
        FreshGlobals::TearDown();
    }

    // A scene file whose root carries the given attributes.
    std::string scene(const std::string& attributes)
    {
        // The counter gives each call within a test its own file: scene1.xml, scene2.xml and so
        // on.
        const std::string path = folder_ + "/scene" + std::to_string(++count_) + ".xml";
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the path is returned.
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<quill_scope " << attributes
                            << "></quill_scope>\n";
        return path;
    }

    static std::string version(const char* major, const char* minor, const char* patch,
                               const char* build)
    {
        std::string text;
        const char* names[] = {"major", "minor", "patch", "build"};
        const char* values[] = {major, minor, patch, build};
        for (int i = 0; i < 4; ++i) {
            // A null part writes no attribute at all, which is how a case leaves a part out; "-2"
            // is written like any other value.
            if (values[i])
                text += std::string(" required_version_") + names[i] + "=\"" + values[i] + "\"";
        }
        return text;
    }

    std::string folder_;
    int count_ = 0;
};

// The required version is named when the scene asks one; a scene without a major version asks
// none, and has no such line.
TEST_F(SceneFiles, AcceptedVersionsLogTheProgramAndTheRequiredVersion)
{
    struct Case {
        std::string attributes;
        const char* required_line;  // null: none
    };
    const Case cases[] = {
        {"", nullptr},
        {version(nullptr, "22", "1", nullptr), nullptr},
        {version("0", "22", "1", "0"), "Scene file requires Zorvane version 0.22.1.0"},
        {version("0", "20", nullptr, nullptr), "Scene file requires Zorvane version 0.20.x.x"},
        {version("0", "22", "0", nullptr), "Scene file requires Zorvane version 0.22.0.x"},
        {version("0", nullptr, nullptr, nullptr), "Scene file requires Zorvane version 0.x.x.x"},
        // Only -1 shows as x.
        {version("0", "-2", nullptr, nullptr), "Scene file requires Zorvane version 0.-2.x.x"},
    };
    // Searches anywhere in a line, where logged() compares only the ending, so a requirement line
    // with an unexpected version is counted too.
    const auto requirement_lines = [this] {
        int count = 0;
        for (const std::string& line : lines_)
            count += line.find("Scene file requires") != std::string::npos;
        return count;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Lines of the previous row would otherwise add to the exact counts below.
        lines_.clear();
        EXPECT_TRUE(CheckSceneFileVersion(scene(c.attributes).c_str()));
        EXPECT_EQ(logged("Current Zorvane version is 0.22.1.0."), 1);
        if (c.required_line) {
            EXPECT_EQ(logged(c.required_line), 1);
        }
        EXPECT_EQ(requirement_lines(), c.required_line ? 1 : 0);
        EXPECT_FALSE(G.run_failed);
    }
}

TEST_F(SceneFiles, NewerRequiredVersionIsRefusedAndToldAndFailsTheRun)
{
    // Differs from the program's version only in the build number, by one.
    const std::string file = scene(version("0", "22", "1", "1"));
    EXPECT_FALSE(CheckSceneFileVersion(file.c_str()));
    // Must arrive as one logged text, line breaks included, because logged() compares the ending
    // of single entries.
    EXPECT_EQ(logged("Scene file requires Zorvane version 0.22.1.1.\n\rCurrent Zorvane version "
                     "is 0.22.1.0.\n\rLoading scene file stopped."),
              1);
    EXPECT_EQ(logged("Scene file requires Zorvane version 0.22.1.1: " + file +
                     " is not loaded, this is version 0.22.1.0."),
              1);
    // The refusal holds this sentence too, but in its middle, so logged() does not count it there;
    // zero means the line of an accepted scene was not written.
    EXPECT_EQ(logged("Current Zorvane version is 0.22.1.0."), 0);
    EXPECT_TRUE(G.run_failed);
    EXPECT_EQ(G.main_demo.load(), nullptr);
}

TEST_F(SceneFiles, UnreadableFilesPassTheCheckForTheLoadToReport)
{
    const std::string broken = folder_ + "/broken.xml";
    // The tag is never closed. Major version 9 would be refused if it were read, so passing shows
    // that the attribute had no effect.
    std::ofstream(broken) << "<quill_scope required_version_major=\"9\"";
    const std::string wrong_root = folder_ + "/other.xml";
    std::ofstream(wrong_root) << "<other required_version_major=\"9\"/>";
    for (const std::string& file : {folder_ + "/missing.xml", broken, wrong_root, std::string()}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(CheckSceneFileVersion(file.c_str()));
    }
    // Null is the exception: it is refused, yet without marking the run as failed.
    EXPECT_FALSE(CheckSceneFileVersion(nullptr));
    EXPECT_FALSE(G.run_failed);
}

TEST_F(SceneFiles, NullFileNameLoadsNothingAndLeavesTheMainDemo)
{
    QOZAPP_Demo demo;
    G.main_demo = &demo;
    EXPECT_FALSE(LoadSceneFile(nullptr));
    EXPECT_EQ(G.main_demo.load(), &demo);
    // The demo lives on this test's stack, and G outlasts it.
    G.main_demo = nullptr;
}

// A scene started beside a thread that nobody controls would share the engine with it.
TEST_F(SceneFiles, NoSceneStartsWhileARenderThreadIsLeftRunning)
{
    QOZAPP_Demo* old = new QOZAPP_Demo;
    G.demo_list = {old};
    G.main_demo = old;
    // Not set back here; the next fixture's SetUp rebuilds G.
    G.thread_left_running = true;
    // The scene is one the version check accepts, so the refusal comes from the flag.
    EXPECT_FALSE(LoadSceneFile(scene("").c_str()));
    EXPECT_EQ(G.main_demo.load(), nullptr);
    EXPECT_TRUE(G.run_failed);
    EXPECT_EQ(logged("No scene is started while a thread of the last scene is left running."), 1);
    // The old demo is neither stopped nor destroyed, and no new one was made.
    ASSERT_EQ(G.demo_list.size(), 1u);
    EXPECT_EQ(G.demo_list[0], old);
    // Emptied before the delete, so that the teardown finds no pointer to a destroyed demo in G.
    G.demo_list.clear();
    delete old;
}

TEST_F(SceneFiles, BinaryScenesNeverLoad)
{
    // The files exist and pass the version check, so neither a missing file nor its version
    // explains the false results.
    EXPECT_FALSE(LoadSceneFile_BIN(scene("").c_str()));
    EXPECT_FALSE(ExportSceneFile_BIN(scene("").c_str()));
    EXPECT_FALSE(QOZAPP_Main_Demo_Import_BIN(scene("").c_str()));
}

}  // namespace
