// The scene reader: one fixture per element with every attribute, the reading rules of the
// attribute types, the broken scenes and their exact messages, the warnings for what the reader
// does not take, the built-in scenes, and the scripts that read their files.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "core/foundation/node.h"
#include "host/base/utils.h"
#include "host/core/core_3d.h"
#include "host/plugin_api/kmod_script.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/script.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/support/names_not_files.h"

namespace scene_xml_reader_test {

namespace {

using qoz::Core3D;
using qoz::SceneNodeGpuProgram;
using qoz::SceneNodeScript;
using qoz::SceneNodeTexture;
using qoz::SceneNodeWindow;
using qoz::Utils;
using Lines = std::vector<std::string>;

// Loads small scenes, from text or from files in a temporary folder, and compares the nodes left
// in the scene store and the exact lines logged on the way. One fixture serves the tests: it owns
// a core with a scene, collects warnings and errors as lines, and offers typed access to the nodes
// by index. Loads add up, because the reader never clears a scene, so loops that look up nodes by
// index remove the old ones with kill_nodes first and empty lines_ where they compare the log.
// Tables pair each fragment with its expected outcome.
std::string scene(const std::string& body, const std::string& root = "zorvane")
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<" + root + ">" +
           body + "</" + root + ">\n";
}

// A core with its scene; warnings and errors of the default log are collected as lines.
class XmlReader : public ::testing::Test {
protected:
    // Order matters: the log is started and filtered before the callback goes in, and the scene is
    // made last, since a load without a scene is refused.
    void SetUp() override
    {
        vyk::LogMgr::get()->start(nullptr, true);
        // Anything below a warning is filtered out, because many tests compare lines_ as a whole
        // and an informational line would break them.
        vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_WARNING);
        // The log keeps a pointer to lines_ until TearDown removes the callback.
        Utils::trace_install_callback(&collect, &lines_);
        core_.set_xml_scene_root_name("zorvane");
        ASSERT_TRUE(core_.create_scene3d());
    }
    // Must run before the fixture is destroyed; otherwise whatever the core logs while it is torn
    // down would be written through a pointer to a member that is going away.
    void TearDown() override { Utils::trace_uninstall_callback(); }

    // Static, because the log takes a plain function; the fixture's lines come back through
    // user_data.
    static void collect(const char* text, void* user_data)
    {
        static_cast<Lines*>(user_data)->push_back(text);
    }

    bool load(const std::string& text)
    {
        // The null scene means the core's own. The size of 640 by 480 is meant for the default
        // scene and must not show up in scenes that bring their own text.
        return core_.load_xml_scene_graph_from_memory(text.c_str(), nullptr, 640, 480);
    }

    // Writes the content into the temporary folder and returns the full path, which the messages
    // about that file repeat.
    std::string file(const std::string& name, const std::string& content)
    {
        std::string path = folder_.path(name);
        TempFolder::write(path, content);
        return path;
    }

    // Asked for anew on each call, so no test holds on to a store across loads.
    qoz::SceneData* store() { return core_.get_scene3d()->get_scene_data(); }
    size_t count(qoz::SCENE_NODE_TYPE type) { return store()->get_num_nodes(type); }
    // Adds up the four kinds the reader makes; 0 means that a load left nothing behind.
    size_t count_all()
    {
        return count(qoz::SCENE_NODE_TYPE_WINDOW) + count(qoz::SCENE_NODE_TYPE_GPU_PROGRAM) +
               count(qoz::SCENE_NODE_TYPE_TEXTURE) + count(qoz::SCENE_NODE_TYPE_SCRIPT);
    }

    template <class Node>
    Node* node(size_t index)
    {
        // The cast is sound because the index counts only nodes filed under Node::TYPE. Index 0 is
        // the oldest node of its kind.
        return static_cast<Node*>(store()->get_node_by_index(Node::TYPE, index));
    }
    SceneNodeWindow* window(size_t index = 0) { return node<SceneNodeWindow>(index); }
    SceneNodeGpuProgram* program(size_t index = 0) { return node<SceneNodeGpuProgram>(index); }
    SceneNodeTexture* texture(size_t index = 0) { return node<SceneNodeTexture>(index); }
    SceneNodeScript* script(size_t index = 0) { return node<SceneNodeScript>(index); }

    // The first element of its kind in a scene of its own.
    template <class Node>
    Node* load_one(const std::string& element)
    {
        // Without this, index 0 would still be the node of the case before, since loads only add.
        core_.get_scene3d()->kill_nodes(nullptr);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        // Callers check the returned pointer for null themselves.
        EXPECT_TRUE(load(scene(element)));
        return node<Node>(0);
    }

    static std::string source(const SceneNodeScript* node)
    {
        const char* text = node->get_script()->get_source_code();
        // A script without a source returns null here, which std::string must not be built from.
        return text ? text : "";
    }

    // Declared first, so it is destroyed last, after the folder and the core.
    Lines lines_;
    TempFolder folder_;
    Core3D core_;
};

// ---- Window ----

TEST_F(XmlReader, WindowElementSetsEveryAttributeOfItsTable)
{
    // The values are chosen away from the known defaults, such as 1024 for 800 or "Vulkan" for
    // "OpenGL", so that an attribute the reader passes over is noticed. The child <object/> is
    // there to draw the one warning checked at the end.
    ASSERT_TRUE(load(scene(
        "<window name=\"main\" layer=\"2\" title=\"My &amp; demo\" resizable=\"0\" style=\"3\" "
        "menubar=\"0\" build_opengl_extensions_list=\"0\" display_progress_bar=\"1\" "
        "init_delay=\"250\" gl_version_major=\"4\" gl_version_minor=\"5\" gl_core_profile=\"1\" "
        "gl_debug_profile=\"1\" sw_renderer=\"1\" width=\"1024\" height=\"768\" x_offset=\"10\" "
        "y_offset=\"-20\" msaa=\"4X MSAA\" renderer_type=\"Vulkan\" gpu_index=\"2\" "
        "color_bits=\"24\" "
        "depth_bits=\"32\" shared_window=\"other\" fullscreen=\"1\" update_title_bar=\"0\" "
        "use_desktop_resolution=\"1\" alpha=\"0.5\" rpi_alpha_flag=\"0\" "
        "render_timer_interval=\"16\" separate_render_thread=\"0\" osx_syphon_enabled=\"0\" "
        "vsync=\"0\" vulkan_instance_layers=\"VK_LAYER_a VK_LAYER_b\" "
        "vulkan_instance_extensions=\"VK_ie\" vulkan_device_layers=\"VK_dl\" "
        "vulkan_device_extensions=\"VK_de\"><object/></window>")));
    ASSERT_EQ(count(qoz::SCENE_NODE_TYPE_WINDOW), 1u);
    const SceneNodeWindow* w = window();
    EXPECT_STREQ(w->get_name(), "main");
    EXPECT_EQ(w->get_layer_id(), 2);
    // The entity is decoded before the title is stored.
    EXPECT_STREQ(w->get_caption(), "My & demo");
    EXPECT_FALSE(w->resizable);
    EXPECT_EQ(w->style, 3);
    EXPECT_FALSE(w->menubar);
    EXPECT_FALSE(w->get_build_gl_ext_list());
    EXPECT_TRUE(w->display_progress_bar);
    EXPECT_EQ(w->get_init_delay(), 250);
    EXPECT_EQ(w->get_gl_version_major(), 4);
    EXPECT_EQ(w->get_gl_version_minor(), 5);
    EXPECT_TRUE(w->gl_core_profile);
    EXPECT_TRUE(w->gl_debug_profile);
    EXPECT_TRUE(w->sw_renderer);
    EXPECT_EQ(w->get_width(), 1024);
    EXPECT_EQ(w->get_height(), 768);
    EXPECT_EQ(w->x_offset, 10);
    // Offsets are signed, so a window may be placed left of or above the origin.
    EXPECT_EQ(w->y_offset, -20);
    EXPECT_STREQ(w->get_msaa(), "4X MSAA");
    EXPECT_STREQ(w->renderer_type, "Vulkan");
    EXPECT_EQ(w->gpu_index, 2u);
    EXPECT_EQ(w->get_color_bits(), 24);
    EXPECT_EQ(w->get_depth_bits(), 32);
    EXPECT_STREQ(w->get_shared_win3d_name(), "other");
    EXPECT_TRUE(w->get_fullscreen());
    EXPECT_FALSE(w->update_title_bar);
    EXPECT_TRUE(w->use_desktop_resolution);
    EXPECT_FLOAT_EQ(w->get_alpha(), 0.5f);
    EXPECT_EQ(w->rpi_alpha_flag, 0);
    EXPECT_EQ(w->render_timer_interval, 16);
    EXPECT_FALSE(w->separate_render_thread);
    EXPECT_FALSE(w->osx_syphon_enabled);
    EXPECT_FALSE(w->get_vsync_state());
    // The Vulkan lists are stored as the one text given; the reader does not split them at the
    // blanks.
    EXPECT_EQ(w->vulkan_instance_layers, "VK_LAYER_a VK_LAYER_b");
    EXPECT_EQ(w->vulkan_instance_extensions, "VK_ie");
    EXPECT_EQ(w->vulkan_device_layers, "VK_dl");
    EXPECT_EQ(w->vulkan_device_extensions, "VK_de");
    // A window has no child elements.
    EXPECT_EQ(lines_, Lines{"XML scene parser - scene text:2: <object>: unknown element in "
                            "<window>; skipped."});
}

TEST_F(XmlReader, WindowElementWithoutAttributesKeepsTheInitialValues)
{
    ASSERT_TRUE(load(scene("<window/>")));
    const SceneNodeWindow* w = window();
    // The caption is compared with a node made directly, so the expected text need not be repeated
    // here.
    SceneNodeWindow fresh;
    EXPECT_EQ(w->get_width(), 800);
    EXPECT_EQ(w->get_height(), 600);
    EXPECT_STREQ(w->get_caption(), fresh.get_caption());
    EXPECT_STREQ(w->get_msaa(), "Off");
    EXPECT_STREQ(w->renderer_type, "OpenGL");
    EXPECT_EQ(w->render_timer_interval, -1);
    EXPECT_FLOAT_EQ(w->get_alpha(), 1.0f);
    EXPECT_TRUE(w->get_vsync_state());
    EXPECT_EQ(w->get_gl_version_major(), 2);
    EXPECT_EQ(w->get_gl_version_minor(), 1);
}

// ---- Reading rules of the attribute types, shown on window attributes ----

struct ValueCase {
    // Pasted into a <window .../> tag as it stands, quotes included.
    const char* attributes;
    // Reads the one field under test as a double, so that integers, flags and decimals fit one
    // column. A double holds 32-bit integers exactly.
    std::function<double(const SceneNodeWindow&)> read;
    double expected;
};

double width(const SceneNodeWindow& w) { return w.get_width(); }
double fullscreen(const SceneNodeWindow& w) { return w.get_fullscreen(); }
double vsync(const SceneNodeWindow& w) { return w.get_vsync_state(); }
double timer(const SceneNodeWindow& w) { return w.render_timer_interval; }
double alpha(const SceneNodeWindow& w) { return w.get_alpha(); }
// Converted by hand, since the index may be wider than a double can hold exactly; the values used
// here fit.
double gpu_index(const SceneNodeWindow& w) { return static_cast<double>(w.gpu_index); }

// A text that does not read leaves the default, so width 800, alpha 1, vsync 1 and fullscreen 0 in
// the last column can mean "unchanged". "0x10" is different: base 10 reads the 0 and stops at the
// x. Integers out of range are held at the limit, as 99999999999 becomes INT_MAX, whereas the
// decimal "1e999" does not read at all. "3e" gives 3 because the unfinished exponent is ignored.
const ValueCase VALUE_CASES[] = {
    // int: base 10, leading blanks and a sign, anything after the number ignored
    {"width=\"1280\"", width, 1280},
    {"width=\" +12abc\"", width, 12},
    {"width=\"-7\"", width, -7},
    {"width=\"0x10\"", width, 0},
    {"width=\"010\"", width, 10},
    {"width=\"abc\"", width, 800},
    {"width=\"\"", width, 800},
    {"width=\"99999999999\"", width, INT_MAX},
    {"width=\"-99999999999\"", width, INT_MIN},
    // boolean: an integer, 0 false, any other true; words do not read
    {"fullscreen=\"2\"", fullscreen, 1},
    {"fullscreen=\"-1\"", fullscreen, 1},
    {"fullscreen=\"true\"", fullscreen, 0},
    {"vsync=\"0\"", vsync, 0},
    {"vsync=\"false\"", vsync, 1},
    // the render timer: below 1 means none
    {"render_timer_interval=\"16\"", timer, 16},
    {"render_timer_interval=\"1\"", timer, 1},
    {"render_timer_interval=\"0\"", timer, -1},
    {"render_timer_interval=\"-5\"", timer, -1},
    // float: decimal only
    {"alpha=\"0.25xyz\"", alpha, 0.25},
    {"alpha=\" .5\"", alpha, 0.5},
    {"alpha=\"-2\"", alpha, -2},
    {"alpha=\"25e-2\"", alpha, 0.25},
    {"alpha=\"3e\"", alpha, 3},
    {"alpha=\"0x1p3\"", alpha, 0},
    {"alpha=\"nan\"", alpha, 1},
    {"alpha=\"inf\"", alpha, 1},
    {"alpha=\"1e999\"", alpha, 1},
    {"alpha=\".\"", alpha, 1},
    // unsigned: 32 bits widened; negative numbers do not read
    {"gpu_index=\"4294967295\"", gpu_index, 4294967295.0},
    {"gpu_index=\"4294967296\"", gpu_index, 4294967295.0},
    {"gpu_index=\" 7\"", gpu_index, 7},
    {"gpu_index=\"-1\"", gpu_index, 0},
};

TEST_F(XmlReader, AttributeTextsReadAsTheirTypeOrChangeNothing)
{
    for (const ValueCase& c : VALUE_CASES) {
        SCOPED_TRACE(c.attributes);
        // A fresh window for each case, so a default left in place cannot be a value from the case
        // before.
        const SceneNodeWindow* w = load_one<SceneNodeWindow>(std::string("<window ") +
                                                             c.attributes + "/>");
        ASSERT_NE(w, nullptr);
        // The expected decimals, such as 0.25 and 0.5, are exact in float too, so widening to
        // double adds no error.
        EXPECT_DOUBLE_EQ(c.read(*w), c.expected);
    }
}

TEST_F(XmlReader, TextAttributesAreCutToTheirFields)
{
    // Longer than the largest fixed field, so each of those fields has to cut it.
    std::string long_text(400, 'x');
    ASSERT_TRUE(load(scene("<window title=\"" + long_text + "\" renderer_type=\"" + long_text +
                           "\" msaa=\"" + long_text + "\" shared_window=\"" + long_text +
                           "\" vulkan_device_extensions=\"" + long_text + "\"/>")));
    const SceneNodeWindow* w = window();
    EXPECT_EQ(std::string(w->get_caption()), std::string(255, 'x'));
    // Each field has its own limit: 31 here, 127 for msaa and 255 for the two names.
    EXPECT_EQ(std::string(w->renderer_type), std::string(31, 'x'));
    EXPECT_EQ(std::string(w->get_msaa()), std::string(127, 'x'));
    EXPECT_EQ(std::string(w->get_shared_win3d_name()), std::string(255, 'x'));
    // The Vulkan lists have no fixed size and keep all 400 characters.
    EXPECT_EQ(w->vulkan_device_extensions, long_text);
}

// ---- GPU program ----

TEST_F(XmlReader, GpuProgramElementSetsItsTableAndRawDataParts)
{
    // Mixes the forms a source can take: CDATA, CDATA after a line break and blanks, plain text
    // with an entity, the same element twice, and different line endings. The stages also set
    // different subsets of their flags, so a value stored at the wrong stage shows.
    ASSERT_TRUE(load(scene(
        "<gpu_program name=\"prog\" layer=\"1\" window=\"w1\" filename=\"all.glsl\" "
        "absolute_path=\"1\" livecoding_from_file_update_delay=\"0.5\" "
        "filename_vs=\"a.vert\" absolute_path_vs=\"1\" livecoding_from_file_vs=\"1\" "
        "filename_ps=\"a.frag\" livecoding_ps=\"1\" "
        "filename_gs=\"a.geom\" absolute_path_gs=\"0\" "
        "filename_tcs=\"a.tesc\" filename_tes=\"a.tese\" "
        "filename_cs=\"a.comp\" absolute_path_cs=\"1\" livecoding_from_file_cs=\"1\" "
        "livecoding_cs=\"0\">\n"
        "  <raw_data><![CDATA[all stages]]></raw_data>\n"
        "  <raw_data_vs>\n   <![CDATA[vs <code> & more]]></raw_data_vs>\n"
        "  <raw_data_ps>ps &lt; 1</raw_data_ps>\n"
        "  <raw_data_gs><![CDATA[gs first]]></raw_data_gs>\n"
        "  <raw_data_gs><![CDATA[gs second]]></raw_data_gs>\n"
        "  <raw_data_tcs><![CDATA[tcs\r\nline\rend]]></raw_data_tcs>\n"
        "  <raw_data_tes><![CDATA[tes]]></raw_data_tes>\n"
        "  <raw_data_cs><![CDATA[cs]]></raw_data_cs>\n"
        "  <raw_data_xs><![CDATA[skipped]]></raw_data_xs>\n"
        "</gpu_program>")));
    ASSERT_EQ(count(qoz::SCENE_NODE_TYPE_GPU_PROGRAM), 1u);
    const SceneNodeGpuProgram* p = program();
    EXPECT_STREQ(p->get_name(), "prog");
    // The name must reach the engine object as well, which the node already has when loading ends.
    EXPECT_STREQ(p->get_VYK_node()->get_name(), "prog");
    EXPECT_EQ(p->get_layer_id(), 1);
    EXPECT_STREQ(p->get_window3d_name(), "w1");
    EXPECT_EQ(p->filename, "all.glsl");
    EXPECT_TRUE(p->absolute_path);
    // The element without a stage suffix fills the program's own source; the stages keep theirs.
    EXPECT_EQ(p->source_code, "all stages");

    // What one stage should hold after loading, in the order of the assertions below.
    struct StageExpected {
        const char* filename;
        bool absolute_path;
        // The outcome of both live-coding names. For the compute stage the first says 1 and the
        // second 0, so it is off.
        bool live;
        const char* source;
    };
    // Indexed by stage, so the rows must stay in the order of the shader type codes: vertex,
    // pixel, geometry, the two tessellation stages, compute. For the geometry stage the second
    // raw_data_gs replaces the first, and the tcs row shows both "\r\n" and a lone "\r" turned
    // into "\n".
    const StageExpected expected[qoz::NUM_GPU_SHADER_TYPES] = {
        {"a.vert", true, true, "vs <code> & more"},
        {"a.frag", false, true, "ps < 1"},
        {"a.geom", false, false, "gs second"},
        {"a.tesc", false, false, "tcs\nline\nend"},
        {"a.tese", false, false, "tes"},
        {"a.comp", true, false, "cs"},
    };
    for (int stage = 0; stage < qoz::NUM_GPU_SHADER_TYPES; ++stage) {
        SCOPED_TRACE(stage);
        const SceneNodeGpuProgram::Stage& s = p->stages[stage];
        EXPECT_EQ(s.filename, expected[stage].filename);
        EXPECT_EQ(s.absolute_path, expected[stage].absolute_path);
        EXPECT_EQ(s.update_from_file, expected[stage].live);
        EXPECT_EQ(s.source_code, expected[stage].source);
        // The program has one delay attribute, and its 0.5 is handed to all stages.
        EXPECT_FLOAT_EQ(s.frame_update_delay, 0.5f);
    }
    EXPECT_EQ(lines_, Lines{"XML scene parser - scene text:13: <raw_data_xs>: unknown element in "
                            "<gpu_program>; skipped."});
}

struct LiveCodingCase {
    // Only the vertex stage's names appear here; the loop also checks that the others stay off.
    const char* attributes;
    bool live;
};

// The two names of a stage's live-coding flag: when both read, the second one decides.
const LiveCodingCase LIVE_CODING_CASES[] = {
    {"", false},
    {"livecoding_from_file_vs=\"1\"", true},
    {"livecoding_vs=\"1\"", true},
    {"livecoding_from_file_vs=\"1\" livecoding_vs=\"0\"", false},
    {"livecoding_vs=\"0\" livecoding_from_file_vs=\"1\"", false},
    {"livecoding_from_file_vs=\"0\" livecoding_vs=\"1\"", true},
    {"livecoding_from_file_vs=\"1\" livecoding_vs=\"on\"", true},
    {"livecoding_from_file_vs=\"yes\" livecoding_vs=\"on\"", false},
};

TEST_F(XmlReader, SecondLiveCodingNameOfAStageDecides)
{
    for (const LiveCodingCase& c : LIVE_CODING_CASES) {
        SCOPED_TRACE(c.attributes);
        const SceneNodeGpuProgram* p =
            load_one<SceneNodeGpuProgram>(std::string("<gpu_program ") + c.attributes + "/>");
        ASSERT_NE(p, nullptr);
        // With "1" followed by "on" the flag stays true, because "on" is no number and so leaves
        // the first name's value. With "1" followed by "0" both read and the later 0 stands.
        EXPECT_EQ(p->stages[qoz::GPU_SHADER_TYPE_VERTEX].update_from_file, c.live);
        // Begins after the vertex stage: a name ending in _vs must not switch on any other one.
        for (int stage = 1; stage < qoz::NUM_GPU_SHADER_TYPES; ++stage)
            EXPECT_FALSE(p->stages[stage].update_from_file);
    }
}

TEST_F(XmlReader, EmptyOrNonTextRawDataGivesAnEmptyText)
{
    // Three ways to end up empty: a later empty element replaces "old", a comment comes before the
    // text, and an element stands in its place. Only the first thing inside raw_data counts, so
    // the x after the comment is not picked up.
    ASSERT_TRUE(load(scene("<gpu_program><raw_data_vs><![CDATA[old]]></raw_data_vs>"
                           "<raw_data_vs/><raw_data_ps><!-- c --><![CDATA[x]]></raw_data_ps>"
                           "<raw_data_gs><b/></raw_data_gs></gpu_program>"
                           "<script><raw_data/></script>")));
    const SceneNodeGpuProgram* p = program();
    EXPECT_EQ(p->stages[0].source_code, "");
    EXPECT_EQ(p->stages[1].source_code, "");
    EXPECT_EQ(p->stages[2].source_code, "");
    // A script source is given a leading line break whenever a raw_data element exists, even an
    // empty one.
    EXPECT_EQ(source(script()), "\r\n");
}

// One set of attributes for a program that may be meant for another platform.
struct PlatformCase {
    const char* attributes;
    bool loaded;
    // The complete log output; an empty list means silence.
    Lines lines;
};

// The platform must be exactly "osx" or be left out. "OSX" in capitals and an empty value both
// refuse the program. The refusal is only logged when the program has a name. The row with "%s%n"
// makes sure that names and platforms go into the message as plain text and are not taken as
// format directives.
const PlatformCase PLATFORM_CASES[] = {
    {"name=\"p\"", true, {}},
    {"name=\"p\" target_platform=\"osx\"", true, {}},
    {"target_platform=\"osx\"", true, {}},
    {"name=\"p\" target_platform=\"OSX\"", false,
     {"GPU program p can be compiled on OSX platform only."}},
    {"name=\"p\" target_platform=\"windows\"", false,
     {"GPU program p can be compiled on windows platform only."}},
    {"name=\"%s%n\" target_platform=\"%d\"", false,
     {"GPU program %s%n can be compiled on %d platform only."}},
    {"target_platform=\"windows\"", false, {}},
    {"name=\"p\" target_platform=\"\"", false,
     {"GPU program p can be compiled on  platform only."}},
};

TEST_F(XmlReader, GpuProgramForAnotherPlatformIsSkippedAndLoadingGoesOn)
{
    for (const PlatformCase& c : PLATFORM_CASES) {
        SCOPED_TRACE(c.attributes);
        core_.get_scene3d()->kill_nodes(nullptr);
        lines_.clear();
        // The script after the program shows that a refused program does not end the load, which
        // still answers true.
        EXPECT_TRUE(load(scene(std::string("<gpu_program ") + c.attributes +
                               "><raw_data_vs>v</raw_data_vs></gpu_program>"
                               "<script name=\"after\"><raw_data>x</raw_data></script>")));
        EXPECT_EQ(count(qoz::SCENE_NODE_TYPE_GPU_PROGRAM), c.loaded ? 1u : 0u);
        EXPECT_EQ(count(qoz::SCENE_NODE_TYPE_SCRIPT), 1u);
        // The lines are compared whole, so a warning about the skipped program's raw_data would
        // fail as well.
        EXPECT_EQ(lines_, c.lines);
    }
}

// ---- Texture ----

TEST_F(XmlReader, TextureElementSetsItsTableAndIgnoresItsChildren)
{
    // Three textures: one with the full set of attributes, one with an unlisted pixel format and
    // one with none.
    ASSERT_TRUE(load(scene("<texture name=\"tex\" layer=\"3\" window=\"w2\" filename=\"img/a.png\" "
                           "absolute_path=\"0\" pixel_format=\"3\"><raw_data>x</raw_data>"
                           "</texture><texture filename=\"/abs/b.png\" pixel_format=\"99\"/>"
                           "<texture/>")));
    ASSERT_EQ(count(qoz::SCENE_NODE_TYPE_TEXTURE), 3u);
    const SceneNodeTexture* t = texture(0);
    EXPECT_STREQ(t->get_name(), "tex");
    // As with programs, the name is passed on to the engine object.
    EXPECT_STREQ(t->get_VYK_node()->get_name(), "tex");
    EXPECT_EQ(t->get_layer_id(), 3);
    EXPECT_STREQ(t->get_window3d_name(), "w2");
    EXPECT_EQ(t->filename, "img/a.png");
    EXPECT_FALSE(t->absolute_path);
    EXPECT_EQ(t->pixel_format, vyk::PIXEL_FORMAT_RGBA_U8);
    // Loading stores only the file's name; no image bytes are read at this point, so the files
    // need not exist.
    EXPECT_EQ(t->file_data, nullptr);
    // Texture files are absolute unless told otherwise; any pixel-format code is kept.
    EXPECT_TRUE(texture(1)->absolute_path);
    EXPECT_EQ(static_cast<int>(texture(1)->pixel_format), 99);
    // Without an attribute the format stays at the node's initial value.
    EXPECT_EQ(texture(2)->pixel_format, vyk::PIXEL_FORMAT_RGB_U8);
    EXPECT_TRUE(texture(2)->filename.empty());
}

// ---- Script ----

TEST_F(XmlReader, ScriptElementSetsItsTable)
{
    // The attributes are given out of the order in which they are checked, and active is 0 because
    // a script is active by default.
    ASSERT_TRUE(load(scene("<script name=\"init\" livecoding_from_file=\"1\" "
                           "livecoding_from_file_update_delay=\"1.5\" layer=\"4\" active=\"0\" "
                           "window=\"w3\" run_mode=\"INIT\" language=\"PYTHON\" "
                           "filename=\"init.py\" absolute_path=\"1\" lua_create_new_state=\"1\">"
                           "<raw_data><![CDATA[print(1)]]></raw_data></script>")));
    ASSERT_EQ(count(qoz::SCENE_NODE_TYPE_SCRIPT), 1u);
    const SceneNodeScript* s = script();
    // The node wraps a script record. Some settings live on the node, some on the record, and the
    // name and window on both.
    const qoz::Script* record = s->get_script();
    EXPECT_STREQ(s->get_name(), "init");
    EXPECT_STREQ(record->get_name(), "init");
    EXPECT_TRUE(record->get_update_from_file_every_frame());
    EXPECT_FLOAT_EQ(record->get_frame_update_delay(), 1.5f);
    EXPECT_EQ(s->get_layer_id(), 4);
    EXPECT_FALSE(s->get_active_state());
    EXPECT_STREQ(s->get_window3d_name(), "w3");
    // The window's name is copied to the record as well; a change that updates only the node would
    // leave the two apart.
    EXPECT_STREQ(record->get_window3d_name(), "w3");
    EXPECT_EQ(s->get_run_mode(), qoz::SCRIPT_RUN_MODE_INIT);
    EXPECT_EQ(s->get_language(), qoz::SCRIPT_LANGUAGE_PYTHON);
    EXPECT_STREQ(record->get_filename(), "init.py");
    EXPECT_TRUE(record->get_absolute_path());
    EXPECT_TRUE(record->get_lua_create_new_state());
    // The line break in front is added by the loader and is not part of the document's text.
    EXPECT_EQ(source(s), "\r\nprint(1)");
    EXPECT_EQ(lines_, Lines{});
}

TEST_F(XmlReader, ScriptElementWithoutAttributesIsAnActiveLuaZombie)
{
    ASSERT_TRUE(load(scene("<script/>")));
    const SceneNodeScript* s = script();
    // Without a run_mode the script gets no moment to run in; it waits in the zombie mode.
    EXPECT_EQ(s->get_run_mode(), qoz::SCRIPT_RUN_MODE_ZOMBIE);
    EXPECT_EQ(s->get_language(), qoz::SCRIPT_LANGUAGE_LUA);
    EXPECT_TRUE(s->get_active_state());
    EXPECT_FALSE(s->get_script()->get_update_from_file_every_frame());
    EXPECT_FLOAT_EQ(s->get_script()->get_frame_update_delay(), 0.2f);
    // With neither raw_data nor a file the source is truly empty: not even the leading line break
    // is added.
    EXPECT_EQ(s->get_script()->get_source_code_len(), 0u);
    EXPECT_EQ(lines_, Lines{});
}

struct KeywordCase {
    const char* attributes;
    // Written as numbers, so that a renumbering of the codes is noticed here.
    int run_mode;
    int language;
};

// Words that do not match exactly leave the defaults, which are 1 for both columns. A different
// case, a trailing blank and a longer word such as "PYTHON3" all count as no match.
const KeywordCase KEYWORD_CASES[] = {
    {"run_mode=\"INIT\"", 2, 1},
    {"run_mode=\"FRAME\"", 3, 1},
    {"run_mode=\"FRAME2\"", 4, 1},
    {"run_mode=\"SIZE\"", 5, 1},
    {"run_mode=\"ZOMBIE\"", 1, 1},
    {"run_mode=\"DRAG_N_DROP\"", 8, 1},
    {"run_mode=\"TERMINATE\"", 7, 1},
    {"run_mode=\"TIMER\"", 9, 1},
    {"run_mode=\"frame\"", 1, 1},
    {"run_mode=\"FRAME \"", 1, 1},
    {"run_mode=\"\"", 1, 1},
    {"language=\"LUA\"", 1, 1},
    {"language=\"PYTHON\"", 1, 2},
    {"language=\"python\"", 1, 1},
    {"language=\"PYTHON3\"", 1, 1},
};

TEST_F(XmlReader, RunModeAndLanguageKeywordsAreExactWords)
{
    for (const KeywordCase& c : KEYWORD_CASES) {
        SCOPED_TRACE(c.attributes);
        const SceneNodeScript* s =
            load_one<SceneNodeScript>(std::string("<script ") + c.attributes + "/>");
        ASSERT_NE(s, nullptr);
        // Cast to int because the table holds the plain codes.
        EXPECT_EQ(static_cast<int>(s->get_run_mode()), c.run_mode);
        EXPECT_EQ(static_cast<int>(s->get_language()), c.language);
    }
}

struct ReloadCase {
    // Up to two of the three names, in the order the document gives them.
    const char* attributes;
    bool reload;
};

// Three names for one flag, read in a fixed order whatever the document's: the last one
// that reads wins.
const ReloadCase RELOAD_CASES[] = {
    {"update_from_file_every_frame=\"1\"", true},
    {"livecoding_from_file=\"1\"", true},
    {"livecoding=\"1\"", true},
    {"update_from_file_every_frame=\"1\" livecoding_from_file=\"0\"", false},
    {"livecoding=\"1\" update_from_file_every_frame=\"0\"", true},
    {"livecoding_from_file=\"1\" livecoding=\"0\"", false},
    {"livecoding_from_file=\"1\" livecoding=\"yes\"", true},
};

TEST_F(XmlReader, LastReloadNameThatReadsWins)
{
    for (const ReloadCase& c : RELOAD_CASES) {
        SCOPED_TRACE(c.attributes);
        const SceneNodeScript* s =
            load_one<SceneNodeScript>(std::string("<script ") + c.attributes + "/>");
        ASSERT_NE(s, nullptr);
        // The reading order is update_from_file_every_frame, livecoding_from_file, livecoding. So
        // livecoding="1" beats a 0 that stands after it in the document, and livecoding="yes" does
        // not read and leaves the 1 set before it.
        EXPECT_EQ(s->get_script()->get_update_from_file_every_frame(), c.reload);
    }
}

TEST_F(XmlReader, EmptyScriptNameNamesTheNodeButNotTheScript)
{
    ASSERT_TRUE(load(scene("<script name=\"\"><raw_data>x</raw_data></script>")));
    EXPECT_STREQ(script()->get_name(), "");
    // An empty name is stored on the node but is not passed to the record, whose name stays null.
    // Code that prints a script's name has to allow for that.
    EXPECT_EQ(script()->get_script()->get_name(), nullptr);
}

TEST_F(XmlReader, ScriptSourceIsCrLfAndTheLastRawData)
{
    // The first script has two sources with an unknown element between them; the second has plain
    // text with entities.
    ASSERT_TRUE(load(scene("<script><raw_data><![CDATA[first]]></raw_data><other>no</other>"
                           "<raw_data>\n  <![CDATA[a < b\r\nc]]></raw_data></script>"
                           "<script><raw_data>x &amp;&amp; y</raw_data></script>")));
    // Only the last raw_data is kept. The blanks before its CDATA are dropped and the "\r\n"
    // inside becomes "\n", so the single "\r" left is the one put in front.
    EXPECT_EQ(source(script(0)), "\r\na < b\nc");
    EXPECT_EQ(source(script(1)), "\r\nx && y");
}

// ---- Script files ----

TEST_F(XmlReader, InlineSourceWinsOverTheScriptFile)
{
    // The file exists and can be read, so only the order of preference can keep its text out.
    file("s.lua", "from the file");
    std::string path = file("scene.xml", scene("<script filename=\"s.lua\">"
                                               "<raw_data><![CDATA[inline]]></raw_data></script>"));
    ASSERT_TRUE(core_.load_xml_scene_graph(path.c_str(), nullptr, 640, 480));
    EXPECT_EQ(source(script()), "\r\ninline");
    // The file's name is still recorded although the inline text was used.
    EXPECT_STREQ(script()->get_script()->get_filename(), "s.lua");
    EXPECT_EQ(lines_, Lines{});
}

TEST_F(XmlReader, RelativeScriptFileIsReadFromTheSceneDirectory)
{
    file("s.lua", "print('file')\n");
    // Given with its full path and absolute_path="1", so it must not be joined to the scene's
    // directory.
    std::string absolute = file("abs.lua", "print('abs')");
    std::string path = file("scene.xml",
                            scene("<script filename=\"s.lua\"/><script filename=\"" + absolute +
                                  "\" absolute_path=\"1\"/>"));
    ASSERT_TRUE(core_.load_xml_scene_graph(path.c_str(), nullptr, 640, 480));
    // The same leading line break goes in front of a source from a file; the file's own last line
    // break is kept.
    EXPECT_EQ(source(script(0)), "\r\nprint('file')\n");
    EXPECT_EQ(source(script(1)), "\r\nprint('abs')");
    EXPECT_EQ(lines_, Lines{});
}

TEST_F(XmlReader, MissingScriptFileLeavesTheScriptDeactivatedAndLoadingGoesOn)
{
    // The second script is there to show that the load carries on after the failure.
    std::string path = file("scene.xml", scene("<script filename=\"missing.lua\"/><script/>"));
    ASSERT_TRUE(core_.load_xml_scene_graph(path.c_str(), nullptr, 640, 480));
    ASSERT_EQ(count(qoz::SCENE_NODE_TYPE_SCRIPT), 2u);
    // Switched off, so that a script without a source is not run.
    EXPECT_FALSE(script(0)->get_active_state());
    EXPECT_EQ(script(0)->get_script()->get_source_code_len(), 0u);
    EXPECT_TRUE(script(1)->get_active_state());
    // The line gives the joined full path and not the bare name from the document, followed by the
    // system's own words for the error.
    EXPECT_EQ(lines_, Lines{"Lua/Python - loading " + folder_.path("missing.lua") +
                            " failed - No such file or directory."});
}

// A scene file's or a script file's name taken by a folder, a named pipe, a device or nothing:
// the scene is not loaded, the script is left off, each with its one line naming the file, and
// neither waits on the pipe.
TEST_F(XmlReader, SceneAndScriptNamesThatAreNoRegularFileAreRefusedWithOneLineNamingThem)
{
    // Puts the unsuitable names into the temporary folder, where the loader will meet them.
    const NamesNotFiles scenes(folder_.path(""), "scene.xml");
    for (const NameInPlace& name : scenes.all()) {
        SCOPED_TRACE(std::string("scene, ") + name.kind);
        lines_.clear();
        // Starts as true, the wrong answer, so a load that never assigned its result cannot pass.
        bool loaded = true;
        // Opening a named pipe for reading can block until someone writes to it, so the load runs
        // under a guard that notices the wait.
        EXPECT_TRUE(returns_without_waiting(name, [&] {
            loaded = core_.load_xml_scene_graph(name.path.c_str(), nullptr, 640, 480);
        }));
        EXPECT_FALSE(loaded);
        EXPECT_EQ(lines_, Lines{"XML scene parser - unable to open the file " + name.path +
                                ". Loading aborted."});
    }
    const NamesNotFiles scripts(folder_.path(""), "live.lua");
    for (const NameInPlace& name : scripts.all()) {
        SCOPED_TRACE(std::string("script, ") + name.kind);
        lines_.clear();
        // Each case needs its script at index 0 and a count of exactly 1.
        core_.get_scene3d()->kill_nodes(nullptr);
        // The script is named relative to the scene, so the loader has to build the full path that
        // the message repeats.
        const std::string path =
            file("script_scene.xml", scene("<script filename=\"" + name.relative + "\"/>"));
        // Starts as false here, because for scripts the load is expected to succeed.
        bool loaded = false;
        EXPECT_TRUE(returns_without_waiting(name, [&] {
            loaded = core_.load_xml_scene_graph(path.c_str(), nullptr, 640, 480);
        }));
        EXPECT_TRUE(loaded);
        ASSERT_EQ(count(qoz::SCENE_NODE_TYPE_SCRIPT), 1u);
        EXPECT_FALSE(script(0)->get_active_state());
        // The reason differs between a folder, a pipe, a device and a missing name, so it comes
        // from the case.
        EXPECT_EQ(lines_, Lines{"Lua/Python - loading " + name.path + " failed - " +
                                name.reason + "."});
    }
}

// ---- Root and version ----

struct VersionCase {
    // Appended straight after the tag's name, so a text that is not empty must begin with a blank.
    const char* attributes;
    int major, minor, patch, build;
};

// A part that is absent or does not read is stored as -1. "0x2" reads as 0, because base 10 stops
// at the x, while "x" has no digit at all and gives -1.
const VersionCase VERSION_CASES[] = {
    {"", -1, -1, -1, -1},
    {" required_version_major=\"1\" required_version_minor=\"2\" required_version_patch=\"3\" "
     "required_version_build=\"4\"",
     1, 2, 3, 4},
    {" required_version_build=\"7\" required_version_major=\"5\"", 5, -1, -1, 7},
    {" required_version_major=\"0x2\" required_version_minor=\"x\"", 0, -1, -1, -1},
};

TEST_F(XmlReader, RootVersionAttributesAreAlwaysStored)
{
    for (const VersionCase& c : VERSION_CASES) {
        SCOPED_TRACE(c.attributes);
        // Sets all four to 9 first, so a part the reader leaves untouched shows as 9 where -1 is
        // expected.
        core_.set_engine_version_required(9, 9, 9, 9);
        ASSERT_TRUE(load(std::string("<scene") + c.attributes + "><window/></scene>"));
        EXPECT_EQ(core_.get_engine_version_required_major(), c.major);
        EXPECT_EQ(core_.get_engine_version_required_minor(), c.minor);
        EXPECT_EQ(core_.get_engine_version_required_patch(), c.patch);
        EXPECT_EQ(core_.get_engine_version_required_build(), c.build);
    }
}

TEST_F(XmlReader, AnyRootNameLoadsAndOnlyItsOwnChildrenCount)
{
    // The root holds unknown elements, a comment, loose text, a group with known elements inside,
    // a tag in the wrong case and one texture.
    ASSERT_TRUE(load(scene("<object/><mesh name=\"m\"/><!-- c -->text<group><window/><script/>"
                           "</group><Window/><texture/>",
                           "scene")));
    EXPECT_EQ(count(qoz::SCENE_NODE_TYPE_TEXTURE), 1u);
    // The script inside the group was skipped along with it.
    EXPECT_EQ(count(qoz::SCENE_NODE_TYPE_SCRIPT), 0u);
    // The nested window does not count: the scene gets a window of its own.
    EXPECT_EQ(count(qoz::SCENE_NODE_TYPE_WINDOW), 1u);
    // What an unknown element holds is skipped with it, without words of its own.
    const std::string place = "XML scene parser - scene text:2: ";
    // Four lines for four elements. Neither the comment nor the loose text in the root adds one,
    // and <Window> counts as unknown because element names are case sensitive.
    EXPECT_EQ(lines_, (Lines{place + "<object>: unknown element in <scene>; skipped.",
                             place + "<mesh>: unknown element in <scene>; skipped.",
                             place + "<group>: unknown element in <scene>; skipped.",
                             place + "<Window>: unknown element in <scene>; skipped."}));
}

TEST_F(XmlReader, SceneWithoutWindowGetsOneOfTheInitialSize)
{
    ASSERT_TRUE(load(scene("<script/>")));
    ASSERT_EQ(count(qoz::SCENE_NODE_TYPE_WINDOW), 1u);
    // The default size of a node, not the 640 by 480 passed to the load.
    EXPECT_EQ(window()->get_width(), 800);
    EXPECT_EQ(window()->get_height(), 600);
    EXPECT_STREQ(window()->get_caption(), SceneNodeWindow().get_caption());
    // A window from an earlier load counts: the reader never clears the scene.
    ASSERT_TRUE(load(scene("<script/>")));
    // Still one window, although the second text has none either; the scripts have gone up to 2.
    EXPECT_EQ(count(qoz::SCENE_NODE_TYPE_WINDOW), 1u);
    EXPECT_EQ(count(qoz::SCENE_NODE_TYPE_SCRIPT), 2u);
}

TEST_F(XmlReader, NodesAreNeverMergedAndEachIsFiledInDocumentOrder)
{
    // The pairs share their names on purpose: equal names must not join two elements into one
    // node.
    ASSERT_TRUE(load(scene("<window name=\"a\"/><script name=\"s\"/><window name=\"a\"/>"
                           "<script name=\"s\"/>")));
    ASSERT_TRUE(load(scene("<window name=\"b\"/>")));
    ASSERT_EQ(count(qoz::SCENE_NODE_TYPE_WINDOW), 3u);
    // The index follows the document, and a later load continues after the earlier ones: a, a, b.
    EXPECT_STREQ(window(0)->get_name(), "a");
    EXPECT_STREQ(window(1)->get_name(), "a");
    EXPECT_STREQ(window(2)->get_name(), "b");
    // Two nodes with the same name are told apart by id.
    EXPECT_NE(window(0)->getid(), window(1)->getid());
    EXPECT_EQ(count(qoz::SCENE_NODE_TYPE_SCRIPT), 2u);
}

TEST_F(XmlReader, NodesGoIntoTheSceneGiven)
{
    // A scene outside the core, passed in explicitly, has to receive all nodes.
    qoz::Scene3D other;
    ASSERT_TRUE(core_.load_xml_scene_graph_from_memory(scene("<script/>").c_str(), &other, 0, 0));
    EXPECT_EQ(other.get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_SCRIPT), 1u);
    // The added window goes to the given scene too, as that is the one without a window.
    EXPECT_EQ(other.get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_WINDOW), 1u);
    // The core's own scene stays empty.
    EXPECT_EQ(count_all(), 0u);
}

TEST_F(XmlReader, LengthLimitsTheTextAndZeroMeansUpToTheNul)
{
    std::string valid = scene("<window name=\"w\"/>");
    // The tail makes the whole text invalid, so success depends on stopping at the right byte.
    std::string text = valid + "<broken";
    ASSERT_TRUE(
        core_.load_xml_scene_graph_from_memory_v2(text.c_str(), valid.size(), nullptr, 0, 0));
    EXPECT_EQ(count(qoz::SCENE_NODE_TYPE_WINDOW), 1u);
    EXPECT_EQ(lines_, Lines{});
    // A length of 0 does not mean an empty text: the reader goes on to the terminating zero, meets
    // the broken tail and fails.
    EXPECT_FALSE(core_.load_xml_scene_graph_from_memory_v2(text.c_str(), 0, nullptr, 0, 0));
}

TEST_F(XmlReader, WithoutAnySceneNothingLoads)
{
    // A second core on which create_scene3d was not called.
    Core3D bare;
    EXPECT_FALSE(bare.load_xml_scene_graph_from_memory(scene("<window/>").c_str(), nullptr, 0, 0));
    EXPECT_FALSE(bare.load_default_error_xml_scene_graph(nullptr));
    const std::string no_scene =
        "XML scene parser - there is no scene to load into. Loading aborted.";
    // The lines reach the fixture although another core wrote them, since both use the same log.
    // Each refused load leaves one.
    EXPECT_EQ(lines_, (Lines{no_scene, no_scene}));
}

// The script hosts register their libraries under the prefix in force before any node is
// made, so that the scene's scripts find them; a text that does not parse changes nothing.
TEST_F(XmlReader, LoadingRegistersTheLibrariesUnderThePrefixInForce)
{
    // The libraries need a running Lua host to be registered in.
    ASSERT_NE(core_.load_lua_core_plugin(), 0);
    qoz::KmodScript* lua = core_.get_lua_module();
    // An unusual prefix, so that the global looked for cannot exist already.
    core_.set_scripting_lib_prefix("zz_");
    ASSERT_FALSE(load("<zorvane><window>"));
    // The text failed to parse, so the libraries must not have been registered yet under the new
    // prefix.
    EXPECT_TRUE(lua->execute_string("assert(zz_window == nil)", false));
    ASSERT_TRUE(load(scene("<window/>")));
    // After a successful load the library is there as a table, even though this scene has no
    // script.
    EXPECT_TRUE(lua->execute_string("assert(type(zz_window) == 'table')", false));
    EXPECT_TRUE(core_.unload_lua_core_plugin());
}

// ---- Broken scenes ----

struct BrokenCase {
    const char* name;
    const char* text;  // null: a file that does not exist
    // A scene with extra roots or a program for another platform still loads; only the others
    // answer false.
    bool result;
    Lines lines;
    // Windows in the store afterwards; a scene that is refused must leave none.
    size_t windows;
};

// The "@" stands for the path, which is only known at run time. The error texts are compared in
// full, including number and line, so they also depend on the wording of the XML library.
const BrokenCase BROKEN_CASES[] = {
    {"missing file", nullptr, false,
     {"XML scene parser - unable to open the file @. Loading aborted."}, 0},
    {"syntax error", "<zorvane><window></zorvane>", false,
     {"XML scene parser: the xml code has some syntax errors.",
      "XML error name:XML_ERROR_MISMATCHED_ELEMENT",
      "XML error 1:Error=XML_ERROR_MISMATCHED_ELEMENT ErrorID=14 (0xe) Line number=1: "
      "XMLElement name=window"},
     0},
    {"no root", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n", false,
     {"XML scene parser - unable to find the XML root element. Loading aborted."}, 0},
    {"extra root", "<zorvane><window name=\"a\"/></zorvane><other><window name=\"b\"/></other>",
     true,
     {"**********************************************",
      "XML scene parser - the XML has some nodes outside root node <my_root>. Check the XML file "
      "for extra root nodes.",
      "**********************************************"},
     1},
    {"other platform",
     "<zorvane><gpu_program name=\"p\" target_platform=\"win\"/><window/></zorvane>", true,
     {"GPU program p can be compiled on win platform only."}, 1},
    {"empty text", "", false,
     {"XML scene parser: the xml code has some syntax errors.",
      "XML error name:XML_ERROR_EMPTY_DOCUMENT",
      "XML error 1:Error=XML_ERROR_EMPTY_DOCUMENT ErrorID=13 (0xd) Line number=0"},
     0},
};

TEST_F(XmlReader, BrokenScenesAnswerWithTheirExactMessages)
{
    // Differs from the root in the table's texts: the message about extra roots names the one set
    // here and not the one found in the document.
    core_.set_xml_scene_root_name("my_root");
    for (const BrokenCase& c : BROKEN_CASES) {
        SCOPED_TRACE(c.name);
        core_.get_scene3d()->kill_nodes(nullptr);
        lines_.clear();
        // A copy, because the path has to be put into the message and the table is constant.
        Lines expected = c.lines;
        bool result;
        if (c.text) {
            result = load(c.text);
        } else {
            std::string path = folder_.path("missing.xml");
            expected[0].replace(expected[0].find('@'), 1, path);
            result = core_.load_xml_scene_graph(path.c_str(), nullptr, 640, 480);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(lines_, expected);
        EXPECT_EQ(count(qoz::SCENE_NODE_TYPE_WINDOW), c.windows);
        // The same number for all kinds together: nothing but the expected window may be left, so
        // the refused program is not there either.
        EXPECT_EQ(count_all(), c.windows);
        if (c.windows == 1) {
            // The window named "b" stands outside the first root and must not be the one that was
            // loaded.
            EXPECT_STRNE(window()->get_name(), "b");
        }
    }
}

TEST_F(XmlReader, ErrorSceneLoadsAfterABrokenScene)
{
    // The core has just refused a text, which must not get in the way of the next load.
    ASSERT_FALSE(load("<zorvane><window>"));
    ASSERT_TRUE(core_.load_default_error_xml_scene_graph(nullptr));
    ASSERT_EQ(count(qoz::SCENE_NODE_TYPE_WINDOW), 1u);
    EXPECT_STREQ(window()->get_name(), "win3d01");
    EXPECT_STREQ(window()->get_caption(), "scene::error");
    // Both the literal and the constant are checked, so a change to one alone is noticed.
    EXPECT_STREQ(window()->get_caption(), Core3D::ERROR_SCENE_TITLE);
    EXPECT_EQ(window()->get_width(), 850);
    EXPECT_EQ(window()->get_height(), 300);
    // This scene brings no shader, so showing an error does not depend on a program being
    // compiled.
    EXPECT_EQ(count(qoz::SCENE_NODE_TYPE_GPU_PROGRAM), 0u);
    ASSERT_EQ(count(qoz::SCENE_NODE_TYPE_SCRIPT), 3u);
    // Names and modes are matched by index, so the order of the scripts in the scene counts:
    // start, frame, size.
    const char* names[] = {"init_scene", "update_scene", "resize_scene"};
    const qoz::SCRIPT_RUN_MODE modes[] = {qoz::SCRIPT_RUN_MODE_INIT, qoz::SCRIPT_RUN_MODE_FRAME,
                                          qoz::SCRIPT_RUN_MODE_SIZE};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(script(i)->get_name(), names[i]);
        EXPECT_EQ(script(i)->get_run_mode(), modes[i]);
        EXPECT_EQ(source(script(i)).compare(0, 2, "\r\n"), 0);
        // Each script calls the libraries under the prefix in force, which nothing has changed
        // from "kq_" here.
        EXPECT_NE(source(script(i)).find("kq_"), std::string::npos);
    }
    EXPECT_NE(source(script(2)).find("kq_window.getsize(0)"), std::string::npos);
}

// ---- Warnings for what the reader does not take ----

struct WarningCase {
    // Shown when a case fails, to tell the rows apart.
    const char* name;
    // The lines after the root's opening tag, which stands on line 2.
    const char* body;
    // "@" stands for the scene file's path.
    const char* warning;
    // The root's opening tag without its brackets.
    const char* root = "zorvane";
};

const WarningCase WARNING_CASES[] = {
    {"misspelt attribute", "\n<window name=\"w\" widht=\"320\"/>",
     "@:3: <window widht=\"320\">: unknown attribute widht; ignored."},
    {"misspelt run mode", "\n\n<script name=\"s\" run_mode=\"EXECUTE_EVERY_FRAME\"/>",
     "@:4: <script run_mode=\"EXECUTE_EVERY_FRAME\">: run_mode is not one of INIT, FRAME, "
     "FRAME2, SIZE, ZOMBIE, DRAG_N_DROP, TERMINATE, TIMER."},
    {"run mode in lower case", "\n<script name=\"s\" run_mode=\"frame\"/>",
     "@:3: <script run_mode=\"frame\">: run_mode is not one of INIT, FRAME, FRAME2, SIZE, "
     "ZOMBIE, DRAG_N_DROP, TERMINATE, TIMER."},
    {"unknown language", "\n<script name=\"s\" language=\"JAVASCRIPT\"/>",
     "@:3: <script language=\"JAVASCRIPT\">: language is not one of LUA, PYTHON."},
    {"unknown stage attribute", "\n<gpu_program name=\"p\" filename_fs=\"a.frag\"/>",
     "@:3: <gpu_program filename_fs=\"a.frag\">: unknown attribute filename_fs; ignored."},
    {"unknown stage element",
     "\n<gpu_program name=\"p\">\n<raw_data_fs>x</raw_data_fs>\n</gpu_program>",
     "@:4: <raw_data_fs>: unknown element in <gpu_program>; skipped."},
    {"unknown element", "\n<mesh name=\"m\"><window/></mesh>",
     "@:3: <mesh>: unknown element in <zorvane>; skipped."},
    {"misspelt element", "\n<scirpt name=\"s\" run_mode=\"INIT\"/>",
     "@:3: <scirpt>: unknown element in <zorvane>; skipped."},
    {"child of a texture", "\n<texture name=\"t\">\n\n<raw_data>x</raw_data></texture>",
     "@:5: <raw_data>: unknown element in <texture>; skipped."},
    {"script text without its raw_data", "\n<script name=\"s\">\n  print(1)\n</script>",
     "@:4: <script>: text \"print(1)\" outside any element; ignored. A source belongs in "
     "<raw_data>."},
    {"shader source straight in its program",
     "\n<gpu_program name=\"p\"><![CDATA[void main() {}]]></gpu_program>",
     "@:3: <gpu_program>: text \"void main() {}\" outside any element; ignored. A source "
     "belongs in <raw_data>, <raw_data_vs>, <raw_data_ps>, <raw_data_gs>, <raw_data_tcs>, "
     "<raw_data_tes>, <raw_data_cs>."},
    {"text in a window", "\n<window name=\"w\">big</window>",
     "@:3: <window>: text \"big\" outside any element; ignored."},
    {"unknown root attribute", "<window/>",
     "@:2: <zorvane required_version=\"1\">: unknown attribute required_version; ignored.",
     "zorvane required_version=\"1\""},
    {"flag as a word", "\n<window fullscreen=\"true\"/>",
     "@:3: <window fullscreen=\"true\">: fullscreen is not a number (0 off, 1 on); ignored."},
    {"integer as a word", "\n<window width=\"wide\"/>",
     "@:3: <window width=\"wide\">: width is not an integer; ignored."},
    {"negative unsigned", "\n<window gpu_index=\"-1\"/>",
     "@:3: <window gpu_index=\"-1\">: gpu_index is not an integer of 0 or more; ignored."},
    {"decimal as a word", "\n<window alpha=\"half\"/>",
     "@:3: <window alpha=\"half\">: alpha is not a decimal number; ignored."},
    {"unknown MSAA text", "\n<window msaa=\"4X\"/>",
     "@:3: <window msaa=\"4X\">: msaa is not one of Off, 2X MSAA, 4X MSAA, 8X MSAA."},
    {"unknown renderer", "\n<window renderer_type=\"Metal\"/>",
     "@:3: <window renderer_type=\"Metal\">: renderer_type is not one of OpenGL, Vulkan, "
     "Direct3D12."},
    {"attribute on a later line of its element", "\n<window name=\"w\"\n\n  hieght=\"200\"/>",
     "@:5: <window hieght=\"200\">: unknown attribute hieght; ignored."},
    {"value read as text, never as a format", "\n<script language=\"%s%n\"/>",
     "@:3: <script language=\"%s%n\">: language is not one of LUA, PYTHON."},
    {"long value cut on one line",
     "\n<script run_mode=\"FRAME\nXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"
     "XXXXXX\"/>",
     "@:3: <script run_mode=\"FRAME XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX...\">: "
     "run_mode is not one of INIT, FRAME, FRAME2, SIZE, ZOMBIE, DRAG_N_DROP, TERMINATE, TIMER."},
};

TEST_F(XmlReader, EachThingTheReaderDoesNotTakeGetsOneWarningWithItsPlace)
{
    for (const WarningCase& c : WARNING_CASES) {
        SCOPED_TRACE(c.name);
        core_.get_scene3d()->kill_nodes(nullptr);
        lines_.clear();
        // Written to a file, because the place in a warning begins with the file's path. The same
        // name is overwritten for each case.
        const std::string path = file("scene.xml", scene(c.body, c.root));
        ASSERT_TRUE(core_.load_xml_scene_graph(path.c_str(), nullptr, 640, 480));
        std::string expected = std::string("XML scene parser - ") + c.warning;
        // Only the first "@" is replaced; it comes before any text taken from the document.
        expected.replace(expected.find('@'), 1, path);
        // Exactly one line: a warning given twice, or a second one that follows from the first,
        // fails.
        EXPECT_EQ(lines_, Lines{expected});
    }
}

TEST_F(XmlReader, WarningsComeInDocumentOrderBeforeWhatTheElementsStepsLog)
{
    // Each of the two elements draws both a reader warning and a message from its own loading
    // step, which fixes the order between the two sorts.
    std::string path = file("scene.xml",
                            scene("\n<gpu_program name=\"p\" target_platform=\"windows\" "
                                  "layr=\"1\"><raw_data_vs>v</raw_data_vs><vs/></gpu_program>"
                                  "\n<script name=\"s\" run_mode=\"Init\" "
                                  "filename=\"none.lua\"/>"));
    ASSERT_TRUE(core_.load_xml_scene_graph(path.c_str(), nullptr, 640, 480));
    const std::string place = "XML scene parser - " + path;
    // All warnings of an element come first, attributes before children, then what its step logs,
    // and only then the next element. A program meant for another platform is still checked for
    // spelling before it is refused.
    EXPECT_EQ(lines_,
              (Lines{place + ":3: <gpu_program layr=\"1\">: unknown attribute layr; ignored.",
                     place + ":3: <vs>: unknown element in <gpu_program>; skipped.",
                     "GPU program p can be compiled on windows platform only.",
                     place + ":4: <script run_mode=\"Init\">: run_mode is not one of INIT, FRAME, "
                             "FRAME2, SIZE, ZOMBIE, DRAG_N_DROP, TERMINATE, TIMER.",
                     "Lua/Python - loading " + folder_.path("none.lua") +
                         " failed - No such file or directory."}));
}

// The words of a text attribute only warn: the text is stored as before.
TEST_F(XmlReader, AWarnedValueLoadsAsItDidWithoutTheWarning)
{
    ASSERT_TRUE(load(scene("<window msaa=\"4X\" renderer_type=\"Metal\" width=\"wide\" "
                           "fullscreen=\"true\"/>"
                           "<script run_mode=\"frame\" language=\"python\"/>")));
    // Four from the window and two from the script, one for each value that does not fit.
    EXPECT_EQ(lines_.size(), 6u);
    EXPECT_STREQ(window()->get_msaa(), "4X");
    EXPECT_STREQ(window()->renderer_type, "Metal");
    // A number or flag that does not read keeps its default, whereas the two texts above are
    // stored as written.
    EXPECT_EQ(window()->get_width(), 800);
    EXPECT_FALSE(window()->get_fullscreen());
    // Keywords behave like numbers: no match, no change.
    EXPECT_EQ(script()->get_run_mode(), qoz::SCRIPT_RUN_MODE_ZOMBIE);
    EXPECT_EQ(script()->get_language(), qoz::SCRIPT_LANGUAGE_LUA);
}

// The repository's examples and the built-in scenes are what correct scenes look like.
TEST_F(XmlReader, CorrectScenesGiveNoWarning)
{
    // Counted, so that an empty or wrong folder cannot pass as "no warnings".
    size_t examples = 0;
    // The directory comes in as a macro that has to be defined when the test is built.
    for (const auto& entry : std::filesystem::directory_iterator(ZORVANE_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".xml")
            continue;
        SCOPED_TRACE(entry.path().string());
        ++examples;
        // The scenes pile up in the store, which does no harm because only the log is compared.
        ASSERT_TRUE(core_.load_xml_scene_graph(entry.path().c_str(), nullptr, 640, 480));
    }
    EXPECT_GT(examples, 0u);
    // The default scene is loaded under two application names, since neither may bring in a
    // warning.
    for (const char* app_name : {"Zorvane", "QuillScope"}) {
        core_.set_app_name(app_name);
        ASSERT_TRUE(core_.load_default_xml_scene_graph(nullptr, 640, 480));
    }
    ASSERT_TRUE(core_.load_default_error_xml_scene_graph(nullptr));
    // One check for all loads together; a line from any of them fails it, and the text of the line
    // tells where it came from.
    EXPECT_EQ(lines_, Lines{});
}

// ---- Files ----

TEST_F(XmlReader, SceneFileRecordsItsNameAndDirectoryEvenWhenItDoesNotParse)
{
    std::string broken = file("broken.xml", "<zorvane><window>");
    // The file can be opened but not parsed. Its name and directory are recorded all the same.
    EXPECT_FALSE(core_.load_xml_scene_graph(broken.c_str(), nullptr, 0, 0));
    EXPECT_STREQ(core_._get_scenegraph_filename(), broken.c_str());
    EXPECT_EQ(std::string(core_.get_scenegraph_directory()), folder_.path(""));

    // A marker that shows whether the loads below touch the recorded name.
    core_._set_scenegraph_filename("before.xml");
    EXPECT_FALSE(core_.load_xml_scene_graph(folder_.path("missing.xml").c_str(), nullptr, 0, 0));
    // A folder cannot be read as a scene file and, like the missing file, leaves the name as it
    // was.
    EXPECT_FALSE(core_.load_xml_scene_graph(folder_.path("").c_str(), nullptr, 0, 0));
    EXPECT_STREQ(core_._get_scenegraph_filename(), "before.xml");
    EXPECT_EQ(count_all(), 0u);
}

TEST_F(XmlReader, NulByteInASceneFileEndsItsText)
{
    // The length is given because the text has a zero byte inside: 28 characters of scene, the
    // zero, and "<x>" make 32. Without it the string would end at the zero and nothing would be
    // tested.
    std::string path = file("nul.xml", std::string("<zorvane><window/></zorvane>\0<x>", 32));
    ASSERT_TRUE(core_.load_xml_scene_graph(path.c_str(), nullptr, 0, 0));
    EXPECT_EQ(count(qoz::SCENE_NODE_TYPE_WINDOW), 1u);
    // Had the bytes after the zero been parsed, the open <x> would have produced an error.
    EXPECT_EQ(lines_, Lines{});
}

// ---- Default scene ----

struct DefaultCase {
    const char* app_name;
    const char* prefix;
    // A call that the first and the last script must contain.
    const char* called;
    // Text that must not occur in any of the scripts, as a sign of a prefix left fixed in the
    // source.
    const char* not_called;
};

// The scripts call the libraries under the prefix in force whatever the application name.
const DefaultCase DEFAULT_CASES[] = {
    {"Zorvane", "kq_", "kq_window.getsize(0)", "qoz_"},
    {"Zorvane", "qoz_", "qoz_window.getsize(0)", "kq_window"},
    {"QuillScope", "kq_", "kq_window.getsize(0)", "qoz_"},
};

TEST_F(XmlReader, DefaultSceneTakesTheSizePassedInAndThePrefixInForce)
{
    for (const DefaultCase& c : DEFAULT_CASES) {
        SCOPED_TRACE(std::string(c.app_name) + " " + c.prefix);
        core_.get_scene3d()->kill_nodes(nullptr);
        core_.set_app_name(c.app_name);
        // Set before loading, because the scripts' text is made with the prefix in force at that
        // time.
        core_.set_scripting_lib_prefix(c.prefix);
        // An empty file name asks for the default scene, and here the size passed in does count.
        ASSERT_TRUE(core_.load_xml_scene_graph("", nullptr, 1024, 768));
        ASSERT_EQ(count(qoz::SCENE_NODE_TYPE_WINDOW), 1u);
        EXPECT_STREQ(window()->get_name(), "main_window3d");
        EXPECT_STREQ(window()->get_caption(), "scene::default");
        EXPECT_EQ(window()->get_width(), 1024);
        EXPECT_EQ(window()->get_height(), 768);
        ASSERT_EQ(count(qoz::SCENE_NODE_TYPE_GPU_PROGRAM), 1u);
        EXPECT_STREQ(program()->get_name(), "color_prog");
        for (qoz::GPU_SHADER_TYPE stage : {qoz::GPU_SHADER_TYPE_VERTEX, qoz::GPU_SHADER_TYPE_PIXEL})
            EXPECT_EQ(program()->stages[stage].source_code.rfind("#version 120", 0), 0u);
        ASSERT_EQ(count(qoz::SCENE_NODE_TYPE_SCRIPT), 3u);
        for (size_t i = 0; i < 3; ++i) {
            std::string text = source(script(i));
            EXPECT_EQ(text.compare(0, 2, "\r\n"), 0);
            EXPECT_EQ(text.find(c.not_called), std::string::npos) << text;
        }
        // The second script is left out: it is only checked for the wrong prefix, not for this
        // call.
        EXPECT_NE(source(script(0)).find(c.called), std::string::npos);
        EXPECT_NE(source(script(2)).find(c.called), std::string::npos);
        EXPECT_EQ(lines_, Lines{});
    }
}

TEST_F(XmlReader, NullTextAndNullFileNameLoadTheDefaultScene)
{
    // Null text and a null file name lead to the same scene as the empty name, each with the size
    // of its own call.
    ASSERT_TRUE(core_.load_xml_scene_graph_from_memory(nullptr, nullptr, 320, 200));
    ASSERT_TRUE(core_.load_xml_scene_graph(nullptr, nullptr, 300, 100));
    // Both loads went into one scene, so the windows stand in the order of the calls.
    ASSERT_EQ(count(qoz::SCENE_NODE_TYPE_WINDOW), 2u);
    EXPECT_EQ(window(0)->get_width(), 320);
    EXPECT_EQ(window(0)->get_height(), 200);
    EXPECT_EQ(window(1)->get_width(), 300);
    // Three scripts for each of the two loads.
    EXPECT_EQ(count(qoz::SCENE_NODE_TYPE_SCRIPT), 6u);
}

}  // namespace

}  // namespace scene_xml_reader_test
