// The 3D core's scene-file checks: the required-version rule, the root-name rule of the scene
// test and the version read, the XML test and the exact messages of the file forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "host/base/qoz_globals.h"
#include "host/base/utils.h"
#include "host/core/core_3d.h"
#include "tests/core/gpu/temp_folder.h"

namespace {

using qoz::Core3D;
using qoz::G;
using qoz::Utils;

// Components in the order major, minor, patch, build, so a brace list such as {1, 2, -1, -1} reads
// as version 1.2 with patch and build not given. The same struct holds required versions,
// application versions and the values expected after a read.
struct Version {
    int major, minor, patch, build;
};

// ---- Required-version rule ----

struct VersionCase {
    const char* name;
    Version required;
    Version application;
    // Expected answer of is_required_version_supported() for this pair of versions.
    bool supported;
};

const VersionCase VERSION_CASES[] = {
    {"nothing required", {-1, -1, -1, -1}, {0, 0, 0, 0}, true},
    {"nothing required, any version", {-1, -1, -1, -1}, {9, 9, 9, 9}, true},
    {"1.2 against 1.2.0.5", {1, 2, -1, -1}, {1, 2, 0, 5}, true},
    {"1.2 against 1.1.9.9", {1, 2, -1, -1}, {1, 1, 9, 9}, false},
    {"1.2 against 2.0.0.0", {1, 2, -1, -1}, {2, 0, 0, 0}, true},
    {"1.2.3.4 against itself", {1, 2, 3, 4}, {1, 2, 3, 4}, true},
    {"1.2.3.4 against 1.2.3.3", {1, 2, 3, 4}, {1, 2, 3, 3}, false},
    {"1.2.3.4 against 1.2.4.0", {1, 2, 3, 4}, {1, 2, 4, 0}, true},
    {"1.2.3.4 against 1.2.2.9", {1, 2, 3, 4}, {1, 2, 2, 9}, false},
    {"major above decides", {1, 9, 9, 9}, {2, 0, 0, 0}, true},
    {"major below decides", {3, 0, 0, 0}, {2, 9, 9, 9}, false},
    {"minor without major ends at once", {-1, 5, 5, 5}, {0, 0, 0, 0}, true},
    {"patch without minor ends at the minor", {1, -1, 9, 9}, {1, 0, 0, 0}, true},
};

TEST(SceneChecksVersionRule, ApplicationVersionMustReachTheRequiredComponentsGiven)
{
    for (const VersionCase& c : VERSION_CASES) {
        SCOPED_TRACE(c.name);
        // A new core for each row keeps the required version of one row out of the next.
        Core3D core;
        core.set_engine_version_required(c.required.major, c.required.minor, c.required.patch,
                                         c.required.build);
        // The application version is not part of the core, so a new core does not reset it; each
        // row has to set it before the rule is asked.
        G.set_qoz_version(c.application.major, c.application.minor, c.application.patch,
                          c.application.build);
        EXPECT_EQ(core.is_required_version_supported(), c.supported);
    }
}

// ---- Root-name rule ----

std::string scene_with_root(const std::string& root, const std::string& attributes = "")
{
    // The attributes are glued straight onto the root name, so a non-empty string must begin with
    // a space. The root name is used for the opening and the closing tag, which keeps the text
    // well-formed for whichever name is passed.
    return "<?xml version=\"1.0\"?>\n<" + root + attributes + "><window name=\"w\"/></" + root +
           ">\n";
}

struct RootCase {
    const char* root;
    const char* configured_root;
    // Expected answer of both the scene test and the version read; the two must not disagree about
    // a root.
    bool scene;
};

// Scene files of both application names are accepted, and so is the configured name; no other.
const RootCase ROOT_CASES[] = {
    {"zorvane", "zorvane", true},
    {"quill_scope", "zorvane", true},
    {"zorvane", "quill_scope", true},
    {"quill_scope", "quill_scope", true},
    {"my_demo", "my_demo", true},
    {"zorvane", "my_demo", true},
    {"quill_scope", "my_demo", true},
    {"scene", "zorvane", false},
    {"Zorvane", "zorvane", false},
    {"zorvane2", "zorvane", false},
    {"quill", "quill_scope", false},
};

// Each root is tried under both application names with the same expected answer, so the
// application name must have no say in which roots are accepted. The rows also fix that names are
// compared whole and with their case: a capital letter, an added digit or a shortened name is
// refused.
TEST(SceneChecksRootRule, SceneTestAndVersionReadAcceptTheSameRoots)
{
    for (const RootCase& c : ROOT_CASES) {
        for (const char* app_name : {"Zorvane", "QuillScope"}) {
            SCOPED_TRACE(std::string(c.root) + " with " + c.configured_root + " as " + app_name);
            Core3D core;
            core.set_app_name(app_name);
            core.set_xml_scene_root_name(c.configured_root);
            // The attribute gives the version read something to store, so its effect can be seen
            // as well as its answer.
            std::string text = scene_with_root(c.root, " required_version_major=\"3\"");
            EXPECT_EQ(core.is_xml_scene_graph_from_memory(text.c_str()), c.scene);
            EXPECT_EQ(core.read_xml_scene_version_required_from_memory(text.c_str()), c.scene);
            // An accepted root stores the 3 of the attribute. A refused one must leave the major
            // at -1, the value a new core starts with.
            EXPECT_EQ(core.get_engine_version_required_major(), c.scene ? 3 : -1);
        }
    }
}

TEST(SceneChecksRootRule, OnlyTheFirstDocumentElementIsTheRoot)
{
    Core3D core;
    // An accepted name in second place does not rescue the text: the first element is the one
    // judged.
    std::string text = "<scene/><zorvane/>";
    EXPECT_FALSE(core.is_xml_scene_graph_from_memory(text.c_str()));
    EXPECT_FALSE(core.read_xml_scene_version_required_from_memory(text.c_str()));
    // A comment before the first element is passed over, and the refused name that follows the
    // root does no harm.
    text = "<!-- a scene --><zorvane/><scene/>";
    EXPECT_TRUE(core.is_xml_scene_graph_from_memory(text.c_str()));
    EXPECT_TRUE(core.read_xml_scene_version_required_from_memory(text.c_str()));
}

TEST(SceneChecksRootRule, TextsThatAreNoScenesAnswerFalse)
{
    Core3D core;
    // The first three texts hold no element at all; the others are an unclosed root, plain words,
    // and an accepted root closed by another name. A known root name is therefore not enough when
    // the text does not parse.
    for (const char* text : {"", "   \n", "<!-- only a comment -->", "<zorvane>", "not xml",
                             "<zorvane></quill_scope>"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(core.is_xml_scene_graph_from_memory(text));
        EXPECT_FALSE(core.read_xml_scene_version_required_from_memory(text));
    }
    EXPECT_FALSE(core.is_xml_scene_graph_from_memory(nullptr));
    EXPECT_FALSE(core.read_xml_scene_version_required_from_memory(nullptr));
}

// ---- Version read ----

struct VersionReadCase {
    const char* attributes;
    // What the four getters must return after the read, with -1 where the attribute is missing or
    // does not start with a number.
    Version stored;
};

// Numbers are read base-10 from the attribute text, scanf-style.
const VersionReadCase VERSION_READ_CASES[] = {
    {"", {-1, -1, -1, -1}},
    {" required_version_major=\"1\" required_version_minor=\"2\" required_version_patch=\"3\" "
     "required_version_build=\"4\"",
     {1, 2, 3, 4}},
    {" required_version_build=\"7\" required_version_major=\"5\"", {5, -1, -1, 7}},
    {" required_version_major=\" +2\" required_version_minor=\"-3\"", {2, -3, -1, -1}},
    {" required_version_major=\"0x10\" required_version_minor=\"12abc\"", {0, 12, -1, -1}},
    {" required_version_major=\"true\" required_version_minor=\"\" required_version_patch=\"x1\"",
     {-1, -1, -1, -1}},
    {" required_version_major=\"010\"", {10, -1, -1, -1}},
    {" required_version_major=\"99999999999\" required_version_minor=\"-99999999999\"",
     {2147483647, -2147483647 - 1, -1, -1}},
};

// Reading stops at the first character that does not belong to a decimal number: "12abc" gives 12
// and "0x10" gives 0, while "010" is 10 and not octal. Leading blanks and a sign are taken, so "
// +2" gives 2. Text without leading digits counts as missing, and numbers too large for an int end
// at its limits, as 99999999999 does at 2147483647.
TEST(SceneChecksVersionRead, StoresTheFourComponentsOfTheRootWithMinusOneForMissingOnes)
{
    for (const VersionReadCase& c : VERSION_READ_CASES) {
        SCOPED_TRACE(c.attributes);
        Core3D core;
        // Every component starts at 8, so a missing attribute has to be written as -1; a read that
        // merely skipped it would leave the 8 and fail the row.
        core.set_engine_version_required(8, 8, 8, 8);
        std::string text = scene_with_root("zorvane", c.attributes);
        // A failed read would leave the 8s in place, so the test stops here instead of reporting
        // four misleading differences.
        ASSERT_TRUE(core.read_xml_scene_version_required_from_memory(text.c_str()));
        EXPECT_EQ(core.get_engine_version_required_major(), c.stored.major);
        EXPECT_EQ(core.get_engine_version_required_minor(), c.stored.minor);
        EXPECT_EQ(core.get_engine_version_required_patch(), c.stored.patch);
        EXPECT_EQ(core.get_engine_version_required_build(), c.stored.build);
    }
}

// Two ways to fail are tried in a row: a well-formed text whose root is refused although it
// carries a major of 9, and a text that does not parse. The components are compared after both, so
// neither may store anything, not even in part.
TEST(SceneChecksVersionRead, AFailedReadLeavesTheStoredVersion)
{
    Core3D core;
    core.set_engine_version_required(1, 2, 3, 4);
    std::string text = scene_with_root("scene", " required_version_major=\"9\"");
    EXPECT_FALSE(core.read_xml_scene_version_required_from_memory(text.c_str()));
    EXPECT_FALSE(core.read_xml_scene_version_required_from_memory("<zorvane"));
    EXPECT_EQ(core.get_engine_version_required_major(), 1);
    EXPECT_EQ(core.get_engine_version_required_minor(), 2);
    EXPECT_EQ(core.get_engine_version_required_patch(), 3);
    EXPECT_EQ(core.get_engine_version_required_build(), 4);
}

TEST(SceneChecksVersionRead, TheReadVersionDecidesTheRule)
{
    Core3D core;
    G.set_qoz_version(1, 2, 0, 5);
    std::string text = scene_with_root(
        "quill_scope", " required_version_major=\"1\" required_version_minor=\"3\"");
    ASSERT_TRUE(core.read_xml_scene_version_required_from_memory(text.c_str()));
    EXPECT_FALSE(core.is_required_version_supported());
    // The same core is used again on purpose: a root without version attributes must replace the
    // earlier 1.3 with four times -1, after which nothing is required and the rule says yes.
    text = scene_with_root("quill_scope");
    ASSERT_TRUE(core.read_xml_scene_version_required_from_memory(text.c_str()));
    EXPECT_TRUE(core.is_required_version_supported());
}

// ---- XML test ----

TEST(SceneChecksXml, AnyWellFormedTextWithARootIsXml)
{
    Core3D core;
    EXPECT_TRUE(core.is_xml_valid_from_memory("<scene/>"));
    // A declaration, an entity and a second top-level element are all accepted; what the test asks
    // for is text that parses and holds an element, whatever its name.
    EXPECT_TRUE(core.is_xml_valid_from_memory("<?xml version=\"1.0\"?><a>&amp;</a><b/>"));
    EXPECT_FALSE(core.is_xml_valid_from_memory(nullptr));
    EXPECT_FALSE(core.is_xml_valid_from_memory("<a><b></a>"));
    EXPECT_FALSE(core.is_xml_valid_from_memory(""));
}

// ---- Messages ----

// Collects the messages of the default log, which lets only errors through.
class SceneChecksMessages : public ::testing::Test {
protected:
    // The log manager is started before its default log is fetched and given a threshold, and the
    // callback comes last, so the lines collected belong to the test body.
    void SetUp() override
    {
        vyk::LogMgr::get()->start(nullptr, true);
        vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_ERROR);
        // The callback keeps the address of lines_, a member of this fixture, which is why it has
        // to be taken out again before the fixture is destroyed.
        Utils::trace_install_callback(&collect, &lines_);
    }
    void TearDown() override { Utils::trace_uninstall_callback(); }

    // Static, so that it can be passed as a plain function; the fixture's vector comes back
    // through user_data, which must be the pointer given at installation. The text is stored as a
    // string of its own and does not depend on the caller's buffer.
    static void collect(const char* text, void* user_data)
    {
        static_cast<std::vector<std::string>*>(user_data)->push_back(text);
    }

    // Returns the full path because the expected messages contain it exactly as it was passed to
    // the check.
    std::string file(const std::string& name, const std::string& content)
    {
        std::string path = folder_.path(name);
        TempFolder::write(path, content);
        return path;
    }

    // Messages in the order they arrived. The tests compare the whole vector, so an extra, missing
    // or reordered line fails them.
    std::vector<std::string> lines_;
    TempFolder folder_;
    Core3D core_;
};

using Lines = std::vector<std::string>;

// Both reasons for a no are tried, a syntax error and a refused root, and neither may log anything
// when the text comes from memory.
TEST_F(SceneChecksMessages, TextFormsOfTheSceneTestAndVersionReadSayNothing)
{
    EXPECT_FALSE(core_.is_xml_scene_graph_from_memory("<broken"));
    EXPECT_FALSE(core_.is_xml_scene_graph_from_memory("<scene/>"));
    EXPECT_FALSE(core_.read_xml_scene_version_required_from_memory("<broken"));
    EXPECT_FALSE(core_.read_xml_scene_version_required_from_memory("<scene/>"));
    EXPECT_EQ(lines_, Lines{});
}

// Unlike the scene test on text, this one explains its answer, and it tells a text that does not
// parse from one that parses but holds no element.
TEST_F(SceneChecksMessages, XmlTextTestNamesSyntaxErrorsAndAMissingRoot)
{
    EXPECT_FALSE(core_.is_xml_valid_from_memory("<a><b></a>"));
    EXPECT_FALSE(core_.is_xml_valid_from_memory("<!-- no element -->"));
    EXPECT_EQ(lines_, (Lines{"XML parser - XML buffer has syntax errors.",
                             "XML parser - invalid XML buffer (no root element)."}));
}

// The file form reports twice: first the line also given for a broken text in memory, which does
// not know the file, then a line that names the path.
TEST_F(SceneChecksMessages, EmptyFileFailsTheXmlFileTestWithTwoLines)
{
    std::string path = file("empty.xml", "");
    EXPECT_FALSE(core_.is_xml_valid(path.c_str()));
    EXPECT_EQ(lines_, (Lines{"XML parser - XML buffer has syntax errors.",
                             "XML parser - " + path + " is an ivalid XML file. Loading failed."}));
}

// The single expected line comes from the scene test; the XML test before it passes and must stay
// silent.
TEST_F(SceneChecksMessages, WellFormedFileWithAnotherRootIsXmlButNoScene)
{
    std::string path = file("other.xml", scene_with_root("scene"));
    EXPECT_TRUE(core_.is_xml_valid(path.c_str()));
    EXPECT_FALSE(core_.is_xml_scene_graph(path.c_str()));
    EXPECT_EQ(lines_,
              (Lines{"XML scene parser - " + path + " is not a valid Zorvane file. Loading failed."}));
}

TEST_F(SceneChecksMessages, SceneFilesOfEitherRootPassTheFileChecksSilently)
{
    G.set_qoz_version(1, 0, 0, 0);
    for (const char* root : {"zorvane", "quill_scope"}) {
        SCOPED_TRACE(root);
        std::string path = file(std::string(root) + ".xml",
                                scene_with_root(root, " required_version_major=\"1\""));
        EXPECT_TRUE(core_.is_xml_valid(path.c_str()));
        EXPECT_TRUE(core_.is_xml_scene_graph(path.c_str()));
        // The fixture's core serves both roots, so the major of 1 read from the first file would
        // satisfy the check for the second if it were not cleared here.
        core_.set_engine_version_required(-1, -1, -1, -1);
        EXPECT_TRUE(core_.read_xml_scene_version_required(path.c_str()));
        EXPECT_EQ(core_.get_engine_version_required_major(), 1);
    }
    EXPECT_EQ(lines_, Lines{});
}

// A NUL byte in a file ends its text, as for the scene reader.
TEST_F(SceneChecksMessages, ANulByteEndsTheFileText)
{
    // The length is given because a string built from the bare literal would end at the zero byte.
    // It counts 10 characters for the first element, 1 for the zero byte and 8 for the second
    // element, 19 in all.
    std::string path = file("nul.xml", std::string("<zorvane/>\0<scene/>", 19));
    EXPECT_TRUE(core_.is_xml_scene_graph(path.c_str()));
    EXPECT_EQ(lines_, Lines{});
}

// The version is read just before the file is loaded: the load says that the file is missing,
// once.
TEST_F(SceneChecksMessages, MissingFilesNameTheCheckThatFailedAndTheVersionReadIsSilent)
{
    // The path lies in the temporary folder but nothing is written there. Three checks fail and
    // two lines are expected.
    std::string path = folder_.path("missing.xml");
    EXPECT_FALSE(core_.is_xml_valid(path.c_str()));
    EXPECT_FALSE(core_.is_xml_scene_graph(path.c_str()));
    EXPECT_FALSE(core_.read_xml_scene_version_required(path.c_str()));
    EXPECT_EQ(lines_,
              (Lines{"XML parser - unable to open the file " + path + ". Loading XML file failed.",
                     "XML scene parser - unable to open the file " + path +
                         ". Checking XML file aborted."}));
}

TEST_F(SceneChecksMessages, NullOrEmptyFileNamesAnswerFalseSilently)
{
    // The cast gives both list entries the type const char*; a bare nullptr beside a string
    // literal would leave the loop without a common type.
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_FALSE(core_.is_xml_valid(name));
        EXPECT_FALSE(core_.is_xml_scene_graph(name));
        EXPECT_FALSE(core_.read_xml_scene_version_required(name));
    }
    EXPECT_EQ(lines_, Lines{});
}

// A file name is traced as an argument, never as a format.
TEST_F(SceneChecksMessages, FileNamesWithPercentSignsAreTracedVerbatim)
{
    // Used as a format, this name would make the log look for arguments that were not passed, and
    // %n would even write through one. The file does not exist, so the name has to appear in the
    // message, character for character.
    std::string path = folder_.path("%s%n%d.xml");
    EXPECT_FALSE(core_.is_xml_scene_graph(path.c_str()));
    EXPECT_EQ(lines_, (Lines{"XML scene parser - unable to open the file " + path +
                             ". Checking XML file aborted."}));
}

}  // namespace
