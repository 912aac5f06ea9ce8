// kq_renderer's explicit-API, Vulkan and overlay functions in both languages on a headless window:
// what a script gets back from the OpenGL renderer, which has no explicit API and answers each
// of them with a fixed value, and the old name of the pipeline barrier's warning.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/foundation/pixel_format.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_gpu_buffer.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_render_target.h"
#include "host/capi/capi_texture.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/gl_quad.h"
#include "tests/host/gl_state.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"

namespace renderer_test {

using script_languages::In;
using script_languages::Outcome;

// Each test body runs against one script language at a time. outcome() evaluates a call in that
// language and gives its result as text; expected() picks the matching side of an Outcome, Lua's
// first and Python's second, and an Outcome built from a single text serves both.
// ScriptLanguagesGLTest brings the window, the GL context and the script state.
class RendererTest : public script_languages::ScriptLanguagesGLTest {
protected:
    std::string libraries() const override { return "kq_renderer"; }

    // A node of every kind the rows look up, its id published as a global of that name.
    void publish_existing_nodes()
    {
        int program = 0;
        // The rows clear to blue and read the centre pixel back at the end, so a draw made with
        // this red program would show there.
        const std::string red = hosttest::solid_pixel_shader("1.0, 0.0, 0.0, 1.0");
        // ASSERT macros return from this helper alone, so a failed creation ends the publishing
        // but not the test; the caller has to wrap the call in ASSERT_NO_FATAL_FAILURE to stop as
        // well.
        ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program, "explicit", hosttest::QUAD_VERTEX_SHADER,
                                          red.c_str(), nullptr, nullptr, nullptr, nullptr),
                  1);
        int buffer = 0;
        ASSERT_EQ(qoz_gpu_buffer_create(0, &buffer, "UNIFORM", nullptr, 64, nullptr), 1);
        int texture = 0;
        ASSERT_EQ(qoz_texture_create_2d(0, &texture, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, false), 1);
        int target = 0;
        ASSERT_EQ(qoz_gpu_render_target_create(0, &target, 8, 8, vyk::PIXEL_FORMAT_RGBA_U8, 1,
                                               false, false, 0, false),
                  1);
        int object = 0;
        ASSERT_EQ(qoz_object_create(&object), 1);
        int camera = 0;
        ASSERT_EQ(QOZ_C_Camera_Create_Ortho_Default_Settings(&camera), 1);
        // The names are the identifiers that the rows write in their argument texts, so renaming
        // one here means changing those rows too.
        const struct {
            const char* name;
            int id;
        } ids[] = {{"program", program}, {"buffer", buffer}, {"texture", texture},
                   {"target", target},   {"object", object}, {"camera", camera}};
        // An assignment such as "buffer = 5" is a valid statement in Lua and in Python, so one
        // text publishes the id in both.
        for (const auto& id : ids)
            ASSERT_TRUE(run(std::string(id.name) + " = " + std::to_string(id.id)));
    }
};

// One call and its answer. The test pastes the texts into "kq_renderer.name(arguments)", so a row
// marked In::Both needs arguments that both languages can parse; single-quoted strings and plain
// numbers qualify, while None or 2**40 belongs in a Python row.
struct ExplicitRow {
    In in;
    // Kept without the module prefix because the same text is looked up later among the names of
    // Python's module table.
    const char* name;
    const char* arguments;
    // Whole numbers as Python shows them (Lua gives floats); a text answer shows as itself.
    const char* gives;
    // What Lua's call without arguments gives, when it differs: an absent argument reads as
    // none there, and every row still answers.
    const char* bare_gives = nullptr;
};

// Ids 0 and 7 name nothing the renderer made; the resource adders give the renderer's index for
// an existing node, else the preset.
const std::vector<ExplicitRow>& explicit_rows()
{
    // A function may have several rows, for instance one with a published node and one with the
    // unknown id 999999, which gives 4294967295, the value of -1 read as an unsigned 32-bit
    // number. The table is built on the first call and lives until the program ends, so the
    // returned reference stays valid. A row for a function not yet listed that runs in Python also
    // changes the count of 67 that the test checks.
    static const std::vector<ExplicitRow> rows = {
        {In::Both, "vk_descriptorset_create", "", "-1"},
        {In::Both, "vk_descriptorset_kill", "1", ""},
        {In::Both, "vk_descriptorset_bind", "1", ""},
        {In::Both, "vk_descriptorset_build", "1", ""},
        {In::Both, "vk_descriptorset_update", "1", ""},
        {In::Both, "vk_descriptorset_add_resource_gpu_buffer", "1, buffer, 0, 0", "0",
         "4294967295"},
        {In::Both, "vk_descriptorset_add_resource_gpu_buffer", "1, 999999, 0, 0", "4294967295"},
        {In::Both, "vk_descriptorset_update_resource_gpu_buffer", "1, 0, buffer, 0, 0", ""},
        {In::Both, "vk_descriptorset_add_resource_texture", "1, texture, 0, 0, 0", "0",
         "4294967295"},
        {In::Both, "vk_descriptorset_add_resource_texture", "1, 999999, 0, 0, 0", "4294967295"},
        // Python's unsigned reader takes -1 without a range check.
        {In::PythonOnly, "vk_descriptorset_add_resource_texture", "1, texture, 0, -1, 0", "0"},
        {In::Both, "vk_descriptorset_update_resource_texture", "1, 0, texture, 0, 0, 0", ""},
        {In::Both, "vk_descriptorset_add_resource_rt_color", "1, target, 0, 0, 0, 0", "1",
         "4294967295"},
        {In::Both, "vk_descriptorset_add_resource_rt_color", "1, 999999, 0, 0, 0, 0",
         "4294967295"},
        {In::Both, "vk_descriptorset_update_resource_rt_color", "1, 0, target, 0, 0, 0, 0", ""},
        {In::Both, "vk_descriptorset_add_push_constant_range", "1, 0, 64, 0", ""},
        {In::Both, "vk_descriptorset_push_constant_1f", "1, 0.5, 0, 0", ""},
        {In::Both, "vk_descriptorset_push_constant_4f", "1, 1, 2, 3, 4, 0, 0", ""},
        {In::Both, "vk_descriptorset_push_constant_4x4f",
         "1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0", ""},
        {In::Both, "vk_descriptorset_push_constant_1i", "1, 7, 0, 0", ""},
        {In::Both, "vk_descriptorset_push_constant_4i", "1, 1, 2, 3, 4, 0, 0", ""},
        {In::Both, "vk_descriptorset_push_constant_object_matrix", "1, object, 0, 0", ""},
        {In::Both, "vk_descriptorset_push_constant_camera_view_matrix", "1, camera, 0, 0", ""},
        {In::Both, "vk_descriptorset_push_constant_camera_projection_matrix", "1, camera, 0, 0",
         ""},
        {In::Both, "vk_pipeline_state_build", "7, 0", "1"},
        {In::Both, "vk_pipeline_state_build_v3", "7, 0, 0", "1"},
        {In::Both, "pipeline_state_bind", "7", ""},
        {In::Both, "pipeline_state_create", "'state', program, 'unused'", "0"},
        {In::Both, "pipeline_state_kill", "7", ""},
        {In::Both, "pipeline_state_build", "7", "1"},
        {In::Both, "pipeline_state_set_attrib_4i", "7, 'DEPTH_TEST', 1, 0, 0, 0", ""},
        {In::Both, "pipeline_state_set_attrib_4i", "0, 'DEPTH_TEST', 1, 0, 0, 0", ""},
        {In::Both, "pipeline_state_set_attrib_4f", "7, 'LINE_WIDTH', 2, 0, 0, 0", ""},
        {In::Both, "pipeline_state_set_attrib_4f", "0, 'LINE_WIDTH', 2, 0, 0, 0", ""},
        {In::Both, "wait_for_gpu", "", ""},
        {In::Both, "command_list_create", "", "0"},
        {In::LuaOnly, "command_list_create", "1", "0"},
        {In::LuaOnly, "command_list_create", "'1'", "0"},
        {In::Both, "command_list_kill", "0", ""},
        {In::Both, "command_list_set_current", "0", ""},
        {In::Both, "command_list_open", "0", ""},
        {In::Both, "command_list_close", "0", ""},
        {In::Both, "command_list_frame_begin", "0", ""},
        {In::Both, "command_list_frame_end", "0", ""},
        {In::Both, "command_list_execute", "0", ""},
        {In::Both, "command_list_create_bundle", "", "0"},
        {In::Both, "command_list_bundle_begin", "0", ""},
        {In::Both, "command_list_bundle_end", "0", ""},
        {In::Both, "vk_command_list_execute_secondary_cmd", "0, 0", ""},
        {In::Both, "vk_command_list_execute_all_secondary_cmds", "0", ""},
        {In::Both, "vk_command_list_render_pass_begin", "0, 1", ""},
        {In::Both, "vk_command_list_render_pass_end", "0", ""},
        {In::Both, "vk_command_list_render_pass_begin_v2", "0, 0, 1", ""},
        {In::Both, "vk_swapchain_get_buffer_count", "", "0"},
        {In::Both, "vk_swapchain_get_current_buffer_index", "", "0"},
        // No Vulkan renderer: the initial values.
        {In::Both, "vk_instance_get_num_extensions", "", "0"},
        {In::Both, "vk_instance_get_extension_name", "0", ""},
        {In::Both, "vk_get_num_gpus", "", "0"},
        {In::Both, "vk_gpu_get_name", "0", ""},
        {In::Both, "vk_gpu_get_device_id", "0", "0, 0"},
        {In::Both, "vk_gpu_get_num_extensions", "0", "0"},
        {In::Both, "vk_gpu_get_extension_name", "0, 0", ""},
        {In::Both, "vk_gpu_get_api_version", "0", "0, 0, 0"},
        // Python's unsigned reader takes -1 as the largest index.
        {In::PythonOnly, "vk_gpu_get_api_version", "-1", "0, 0, 0"},
        {In::Both, "texture_sampler_create", "'TRILINEAR', 'CLAMP', 16, 0", "0"},
        {In::Both, "texture_sampler_kill", "0", ""},
        {In::Both, "texture_sampler_bind", "0", ""},
        {In::Both, "d3d12_texture_sampler_bind_root", "", ""},
        {In::Both, "d3d12_bind_framebuffer", "0", ""},
        {In::Both, "d3d12_set_graphics_root_constant_u32", "0, 1", ""},
        {In::Both, "d3d12_font_create", "'Arial', 12, 'a', 'b', 0", "0"},
        {In::Both, "d3d12_font_add_text", "0, 1, 2, 1, 1, 1, 1, 'text'", ""},
        {In::Both, "d3d12_font_reset_all_text_counters", "", ""},
        {In::Both, "d3d12_font_reset_text_counter", "0", ""},
        {In::LuaOnly, "osd_init", "0, 'Arial', 12", "0"},
        {In::LuaOnly, "osd_terminate", "", ""},
        {In::LuaOnly, "osd_text_reset", "", ""},
        {In::LuaOnly, "osd_text2d", "1, 2, 1, 1, 1, 1, 'text'", ""},
        {In::LuaOnly, "osd_draw_font", "0, 1, 2", ""},
        {In::LuaOnly, "osd_draw_triangle", "0", ""},
        {In::Both, "texture_sampler_d3d12_bind_root", "", ""},
        {In::LuaOnly, "vk_render_pass_begin", "0, 1", ""},
        {In::LuaOnly, "vk_render_pass_end", "0", ""},
        {In::LuaOnly, "vk_render_pass_begin_v2", "0, 0, 1", ""},
        {In::LuaOnly, "vk_render_pass_begin_v3", "0, 0.1, 0.2, 0.3, 1, 1, 0, 1", ""},
        {In::LuaOnly, "vk_command_buffer_create", "0, 0", "0"},
        {In::LuaOnly, "vk_command_buffer_kill", "0", ""},
        {In::LuaOnly, "vk_command_buffer_begin", "0", ""},
        {In::LuaOnly, "vk_command_buffer_end", "0", ""},
        {In::LuaOnly, "vk_command_buffer_reset", "0", ""},
        {In::LuaOnly, "vk_command_buffer_execute", "0", ""},
        {In::LuaOnly, "vk_command_buffer_execute_secondary_cmd", "0, 0", ""},
        {In::LuaOnly, "command_list_reset", "0", ""},
        {In::Both, "vk_command_list_pipeline_barrier", "", ""},
        // Refused by Python's parser before the renderer is reached.
        {In::PythonOnly, "vk_descriptorset_add_resource_rt_color", "1, target, 0, 0, 0, 0, 0",
         "TypeError: function takes exactly 6 arguments (7 given)"},
        {In::PythonOnly, "vk_command_list_pipeline_barrier", "0",
         "TypeError: function takes exactly 0 arguments (1 given)"},
        {In::PythonOnly, "vk_descriptorset_push_constant_4x4f", "1, *range(15), 0, 0",
         "TypeError: function takes exactly 19 arguments (18 given)"},
        {In::PythonOnly, "vk_descriptorset_add_resource_texture", "1, 2**40, 0, 0, 0",
         "OverflowError: signed integer is greater than maximum"},
        {In::PythonOnly, "vk_gpu_get_api_version", "None",
         "TypeError: 'NoneType' object cannot be interpreted as an integer"},
        // Past 32 bits an index would wrap into another one.
        {In::PythonOnly, "vk_gpu_get_api_version", "2**64 + 1",
         "OverflowError: kq_renderer.vk_gpu_get_api_version() argument 1: 18446744073709551617 "
         "is out of the range of a 32-bit integer"},
        {In::PythonOnly, "pipeline_state_create", "b'state', program, 'unused'",
         "TypeError: argument 1 must be str, not bytes"},
        {In::PythonOnly, "d3d12_font_add_text", "0, 1, 2, 1, 1, 1, 1, None",
         "TypeError: argument 8 must be str, not None"},
    };
    return rows;
}

// The nodes have to exist before the first row runs, since the argument texts use their globals.
// After the rows come three wider checks: the type of the empty answers, the completeness of the
// table against Python's module, and the frame and GL state, which must still be what the opening
// script set.
TEST_P(RendererTest, EveryRowGivesTheOpenGlRenderersFixedAnswer)
{
    // Stops the test if a node could not be made; otherwise rows would fail on undefined globals
    // and hide the real cause.
    ASSERT_NO_FATAL_FAILURE(publish_existing_nodes());
    // Sets the baseline compared at the end. The scissor goes off before the clear, so that blue
    // fills the frame, and depth test and blending go off so that a row turning either on is
    // noticed.
    ASSERT_TRUE(run("kq_renderer.set_viewport(0, 0, 64, 48)\n"
                    "kq_renderer.set_scissor_state(0)\n"
                    "kq_renderer.set_depth_test_state(0)\n"
                    "kq_renderer.set_blending_state(0)\n"
                    "kq_renderer.clear_color_buffer(0, 0, 1, 1)"));
    // A set, because several rows may share a function and the comparison with Python's table
    // counts distinct names.
    std::set<std::string> called;
    for (const ExplicitRow& row : explicit_rows()) {
        // Skipped before the name is recorded, so a function with rows for Lua alone does not
        // enter the set when Python runs and cannot upset its count.
        if (!runs_here(row.in))
            continue;
        called.insert(row.name);
        const std::string function = std::string("kq_renderer.") + row.name;
        SCOPED_TRACE(function + "(" + row.arguments + ")");
        // The trace above puts the full call into a failure message; without it a mismatch such as
        // "0" against "1" would not tell which row it came from.
        EXPECT_EQ(outcome(function + "(" + row.arguments + ")"),
                  expected(Outcome::wholes(row.gives)));
        // Lua alone can be called without the arguments, as Python's parser refuses a wrong count.
        // For the buffer adder the full call gives 0, but the bare one has no buffer to find and
        // gives 4294967295, which is why that row fills bare_gives.
        if (lua()) {
            // A null bare_gives means that the bare call answers like the full one, so rows name a
            // second answer just where the two differ.
            EXPECT_EQ(outcome(function + "()"),
                      expected(Outcome::wholes(row.bare_gives ? row.bare_gives : row.gives)));
        }
    }
    // The empty texts are texts, not nothing.
    for (const char* call : {"kq_renderer.vk_instance_get_extension_name(0)",
                             "kq_renderer.vk_gpu_get_name(0)",
                             "kq_renderer.vk_gpu_get_extension_name(0, 0)"}) {
        // In the rows an empty text stands both for a call that returns nothing and for one that
        // returns an empty string, so the type is asked for separately. The inner expected() picks
        // Lua's type(call) or Python's type(call).__name__, and the outer one picks "string" or
        // "str".
        EXPECT_EQ(outcome(expected({std::string("type(") + call + ")",
                                    std::string("type(") + call + ").__name__"})),
                  expected({"string", "str"}))
            << call;
    }
    // The script keeps the module's built-in functions, those with the type of len, in the order
    // of the module's dictionary, and takes what follows material_set_shininess. This relies on
    // the dictionary keeping insertion order and on that function being the last before these
    // families; a function registered after it joins the count.
    if (!lua()) {
        // Python's table holds every row of the families: those after the fixed-function ones.
        ASSERT_TRUE(run("names = [name for name, value in vars(kq_renderer).items()\n"
                        "         if type(value) is type(len)]\n"
                        "families = names[names.index('material_set_shininess') + 1:]"));
        // The size, the membership of each called name and the size of the called set work
        // together. Called names are distinct and all lie in families, so with 67 on both sides
        // the two sets are equal: no function lacks a row and no row names a function from
        // elsewhere.
        EXPECT_EQ(outcome("len(families)"), "67");
        for (const std::string& name : called)
            EXPECT_EQ(outcome("'" + name + "' in families"), "True") << name;
        // Fails when a function has lost its last row that runs in Python, which the membership
        // loop alone would not notice.
        EXPECT_EQ(called.size(), 67u);
    }
    // Nothing of it reached the frame or the context's states.
    EXPECT_EQ(hosttest::read_pixel(32, 24), hosttest::BLUE);
    // Together with the blend check, this shows that rows such as the one setting 'DEPTH_TEST' on
    // a pipeline state did not reach the context.
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    // GL keeps an error flag until it is read, so this one check at the end covers the calls made
    // before it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Lua reads extra arguments as nothing; Python refuses them, and the refused call warns of
// nothing.
TEST_P(RendererTest, ThePipelineBarrierWarnsAtEveryCallUnderTheOldName)
{
    // The message names the function without the vk_ prefix that the scripts call it by, so the
    // text to look for is not the name used in the calls below.
    const std::string warning = "kq_renderer.command_list_pipeline_barrier() is DEPRECATED.";
    // Has to exist before the first call, as it collects the lines logged from here on.
    LogCapture log;
    // The list is laid out so that both languages end at three warnings. Lua runs the two shared
    // calls and the one with extra arguments; Python runs the two shared calls and its own last
    // one, while its call with an argument is refused and does not count. Adding a call means
    // keeping the two sums equal or splitting the final check.
    const struct {
        In in;
        const char* arguments;
        // Lua needs no field of its own, because its answer is nothing in each of these calls.
        const char* python_outcome;
    } calls[] = {
        {In::Both, "", ""},
        {In::LuaOnly, "1, 2", ""},
        {In::PythonOnly, "1", "TypeError: function takes exactly 0 arguments (1 given)"},
        {In::Both, "", ""},
        {In::PythonOnly, "", ""},
    };
    for (const auto& c : calls) {
        if (runs_here(c.in)) {
            EXPECT_EQ(outcome(std::string("kq_renderer.vk_command_list_pipeline_barrier(") +
                              c.arguments + ")"),
                      expected({"", c.python_outcome}));
        }
    }
    // Lines are counted by the bare word and then checked for the whole message, so a deprecation
    // warning about another function fails the test as well instead of being passed over.
    size_t warnings = 0;
    for (const std::string& line : log.lines()) {
        if (line.find("DEPRECATED") != std::string::npos) {
            ++warnings;
            EXPECT_NE(line.find(warning), std::string::npos) << line;
        }
    }
    // Three successful calls give three lines, so a warning that is logged once and then kept
    // quiet would fail here.
    EXPECT_EQ(warnings, 3u);
}

// ---- Clears and the scissor ----

// A clear paints the scissor rectangle alone while the scissor is on (any number but 0), the
// whole frame once it is off; Lua's true is no number, an argument error that leaves the scissor
// as it was, and Lua's pointer form clears as the plain one does, or nothing without a renderer. The depth and stencil clear values stay set;
// clear_depth_f sets the value alone.
TEST_P(RendererTest, ClearsPaintTheScissorOnlyWhileItIsOn)
{
    using hosttest::BLUE;
    using hosttest::GREEN;
    using hosttest::RED;
    using hosttest::read_pixel;
    // Starts at -1, a depth that no step of this test sets, so a query that wrote nothing cannot
    // pass for a real value.
    const auto depth_clear = [] {
        GLfloat value = -1;
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &value);
        return value;
    };
    const auto stencil_clear = [] {
        GLint value = -1;
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &value);
        return value;
    };
    // 2 is tried beside 1 to show that the switch takes any number other than 0 as on, not just 1.
    for (const char* on : {"1", "2"}) {
        SCOPED_TRACE(on);
        // The order matters: red has to cover the whole frame with the scissor off before the
        // small rectangle is set, because the red pixels outside it are what proves that the blue
        // clear was cut. The second round starts with the scissor still on from the first and must
        // therefore switch it off again.
        ASSERT_TRUE(run("kq_renderer.set_viewport_scissor(0, 0, 64, 48)\n"
                        "kq_renderer.set_scissor_state(0)\n"
                        "kq_renderer.clear_color_buffer(1, 0, 0, 1)\n"
                        "kq_renderer.set_scissor(0, 0, 16, 16)\n"
                        "kq_renderer.set_scissor_state(" + std::string(on) + ")\n"
                        "kq_renderer.clear_color_buffer(0, 0, 1, 1)"));
        EXPECT_EQ(read_pixel(4, 4), BLUE);
        // A 16 by 16 rectangle at the origin covers pixels 0 to 15, so (15, 15) is the last one
        // inside and (16, 4) the first column outside.
        EXPECT_EQ(read_pixel(15, 15), BLUE);
        EXPECT_EQ(read_pixel(16, 4), RED);
        EXPECT_EQ(read_pixel(40, 30), RED);
    }
    if (lua()) {
        // The pointer form takes the renderer itself, so it is handed to Lua as a light userdata,
        // a bare address that Lua neither owns nor frees.
        lua_pushlightuserdata(state, window->get_renderer());
        lua_setglobal(state, "renderer");
        // rfind with position 0 matches at the start alone, so this asks whether the text begins
        // with the error; the wording after the argument number is left open.
        EXPECT_EQ(outcome("kq_renderer.set_scissor_state(true)").rfind("error: bad argument #1", 0),
                  0u);
        // The loop left the scissor on, so finding it still on shows that the refused call did not
        // switch it.
        EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_TRUE);
        // The nil call comes last on purpose: if it cleared, the frame would be white and the
        // green checks below would fail.
        ASSERT_TRUE(run("kq_renderer.set_scissor_state(0)\n"
                        "kq_renderer.clear_color_buffer_ptr(renderer, 0, 1, 0, 1)\n"
                        "kq_renderer.clear_color_buffer_ptr(nil, 1, 1, 1, 1)"));
        EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
        EXPECT_EQ(read_pixel(4, 4), GREEN);
        EXPECT_EQ(read_pixel(40, 30), GREEN);
        // Paints over the green that the Lua steps left; the next clear is green too, and its
        // pixel checks would pass without it having done anything.
        ASSERT_TRUE(run("kq_renderer.clear_color_buffer(1, 0, 0, 1)"));
    }
    // Python reaches this line with the scissor still on from the loop, so it has to be switched
    // off here for the clear to fill the frame.
    ASSERT_TRUE(run("kq_renderer.set_scissor_state(0)\n"
                    "kq_renderer.clear_color_depth_buffers(0, 1, 0, 1, 0.25)"));
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
    EXPECT_EQ(read_pixel(4, 4), GREEN);
    // The far corner of the 64 by 48 area, outside the earlier scissor rectangle, shows that the
    // clear covered the whole of it.
    EXPECT_EQ(read_pixel(63, 47), GREEN);
    EXPECT_FLOAT_EQ(depth_clear(), 0.25f);

    // Each value differs from the one before, depth 0.25 to 0.75 and green to red, so a call that
    // left one of them alone would be caught.
    ASSERT_TRUE(run("kq_renderer.clear_color_depth_stencil_buffers(1, 0, 0, 1, 0.75, 7)"));
    EXPECT_EQ(read_pixel(32, 24), RED);
    EXPECT_FLOAT_EQ(depth_clear(), 0.75f);
    EXPECT_EQ(stencil_clear(), 7);
    ASSERT_TRUE(run("kq_renderer.clear_stencil_buffer(3)\n"
                    "kq_renderer.clear_depth_buffer(0.5)"));
    EXPECT_EQ(stencil_clear(), 3);
    EXPECT_FLOAT_EQ(depth_clear(), 0.5f);
    ASSERT_TRUE(run("kq_renderer.clear_depth_f(0.125)"));
    EXPECT_FLOAT_EQ(depth_clear(), 0.125f);
    // Still red from the three-buffer clear, so the stencil and depth clears after it did not
    // touch the colour.
    EXPECT_EQ(read_pixel(32, 24), RED);

    ASSERT_TRUE(run("kq_renderer.set_viewport(8, 4, 32, 16)"));
    // GL writes the viewport as x, y, width and height, the same order in which the script passes
    // them.
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{8, 4, 32, 16}));
}

// Registers the fixture's TEST_P bodies for Lua and for Python; without it they would be compiled
// but not run.
INSTANTIATE_IN_BOTH_LANGUAGES(RendererTest);

// ---- Fixed-function lights, materials and matrices, on a GL 2 context ----

class RendererFixedFunctionTest : public script_languages::ScriptLanguagesGLTest {
protected:
    std::string libraries() const override { return "kq_renderer as r"; }
    // Asks for a GL 2 context, where lights, materials and the matrix stacks exist and can be read
    // back.
    int gl_major() const override { return 2; }
};

// Each setter takes the light's index, then four values; a position is taken through the
// model-view matrix in force. Lua reads a text of digits as its number, Python refuses it.
TEST_P(RendererFixedFunctionTest, LightSettersSetTheLightOfTheirIndex)
{
    // GL multiplies a light's position by the model-view matrix at the moment it is set. With the
    // identity loaded, (1, 2, 3, 0) reads back unchanged; a matrix left by something else would
    // alter it.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Each case uses its own pair of light and parameter, so a setter that reached the wrong light
    // or the wrong parameter leaves the expected one at its old value.
    const struct {
        const char* call;
        Outcome outcome;
        GLenum light;
        GLenum name;
        std::array<float, 4> expected;
    } cases[] = {
        {"r.light_set_ambient(1, 0.1, 0.2, 0.3, 0.4)", "", GL_LIGHT1, GL_AMBIENT,
         {0.1f, 0.2f, 0.3f, 0.4f}},
        {"r.light_set_diffuse(0, 0.5, 0.25, 0.125, 1)", "", GL_LIGHT0, GL_DIFFUSE,
         {0.5f, 0.25f, 0.125f, 1.0f}},
        {"r.light_set_specular(2, 0.75, 0, 1, 0.5)", "", GL_LIGHT2, GL_SPECULAR,
         {0.75f, 0.0f, 1.0f, 0.5f}},
        {"r.light_set_specular(3, '0.75', 0, 1, 0.5)",
         {"", "TypeError: must be real number, not str"}, GL_LIGHT3, GL_SPECULAR,
         {0.75f, 0.0f, 1.0f, 0.5f}},
        {"r.light_set_position(3, 1, 2, 3, 0)", "", GL_LIGHT3, GL_POSITION,
         {1.0f, 2.0f, 3.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(outcome(c.call), expected(c.outcome));
        // The state is compared just where the call is expected to succeed; the text '0.75' is an
        // error in Python, and the light it would have set is checked after the loop.
        if (expected(c.outcome).empty()) {
            EXPECT_EQ(gl_state::light(c.light, c.name), c.expected);
        }
    }
    // Light 0 keeps its own ambient colour.
    EXPECT_EQ(gl_state::light(GL_LIGHT0, GL_AMBIENT), (std::array<float, 4>{0, 0, 0, 1}));
    // Black with alpha 1 is GL's initial specular colour for the lights other than light 0, so
    // reading it back means that light 3 was not written.
    if (!lua()) {
        EXPECT_EQ(gl_state::light(GL_LIGHT3, GL_SPECULAR), (std::array<float, 4>{0, 0, 0, 1}))
            << "the refused setter set nothing";
    }

    // Any other number than 0 switches two-sided lighting and texturing on.
    const struct {
        const char* call;
        GLenum state;
        bool on;
    } switches[] = {
        {"r.light_model_double_side(1)", GL_LIGHT_MODEL_TWO_SIDE, true},
        {"r.light_model_double_side(0)", GL_LIGHT_MODEL_TWO_SIDE, false},
        {"r.light_model_double_side(5)", GL_LIGHT_MODEL_TWO_SIDE, true},
        {"r.light_model_double_side(0)", GL_LIGHT_MODEL_TWO_SIDE, false},
        {"r.set_texture2d_state(1)", GL_TEXTURE_2D, true},
        {"r.set_texture2d_state(0)", GL_TEXTURE_2D, false},
    };
    // The switches alternate between on and off, so a setter that does nothing fails at the first
    // change it should have made.
    for (const auto& s : switches) {
        EXPECT_EQ(outcome(s.call), "");
        GLint value = -1;
        // glGetIntegerv answers for both kinds of state. Two-sided lighting is a light-model
        // parameter and not a capability, so glIsEnabled could not be used for it.
        glGetIntegerv(s.state, &value);
        EXPECT_EQ(value, s.on ? GL_TRUE : GL_FALSE) << s.call;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The colour setters reach the faces a code names (1 back, 2 front, any other both), where Lua
// takes the code last and Python takes a number first that it does not use, setting both faces.
// Shininess goes to both faces, after Python's unused number.
TEST_P(RendererFixedFunctionTest, MaterialColoursGoToTheFacesTheirCodeNames)
{
    // The starting colour is loaded again before each call, so a face that still shows it was not
    // written by that call.
    const std::array<float, 4> start = {0.0f, 0.0f, 0.0f, 1.0f};
    // The red, green and blue values differ, so swapped arguments would show, and all are exact in
    // binary, which lets the arrays be compared without a tolerance.
    const std::array<float, 4> colour = {0.25f, 0.5f, 0.75f, 1.0f};
    const struct {
        const char* setter;
        GLenum name;
    } setters[] = {{"ambient", GL_AMBIENT}, {"diffuse", GL_DIFFUSE}, {"specular", GL_SPECULAR}};
    for (const auto& s : setters) {
        // 0, 5 and 7 stand for the codes that name no single face and so reach both.
        for (const std::string code : {"0", "1", "2", "5", "7"}) {
            const std::string setter = std::string("r.material_set_") + s.setter;
            // The same code goes into Lua's last place and Python's first, so the two texts
            // describe one case despite the different argument order.
            const Outcome call = {setter + "(0.25, 0.5, 0.75, 1, " + code + ")",
                                  setter + "(" + code + ", 0.25, 0.5, 0.75, 1)"};
            SCOPED_TRACE(expected(call));
            glMaterialfv(GL_FRONT_AND_BACK, s.name, start.data());
            EXPECT_EQ(outcome(expected(call)), "");
            // In Lua code 1 means the back, so the front keeps the start colour and the back takes
            // the new one; code 2 does the reverse. Python does not use the number, so both faces
            // change for each code.
            EXPECT_EQ(gl_state::material(GL_FRONT, s.name), !lua() || code != "1" ? colour : start);
            EXPECT_EQ(gl_state::material(GL_BACK, s.name), !lua() || code != "2" ? colour : start);
        }
    }
    EXPECT_EQ(outcome(expected({"r.material_set_shininess(32)", "r.material_set_shininess(1, 32)"})),
              "");
    // Shininess is a single number, so the first element of the array is the one that counts.
    EXPECT_EQ(gl_state::material(GL_FRONT, GL_SHININESS)[0], 32.0f);
    EXPECT_EQ(gl_state::material(GL_BACK, GL_SHININESS)[0], 32.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The camera's projection and view, and the object's place, loaded into the fixed-function
// matrices: no camera leaves the projection, no object leaves the view alone, neither loads
// nothing. Lua reads a missing object as none; Python's parser wants it. Lua's pointer forms
// take the renderer too.
TEST_P(RendererFixedFunctionTest, MatricesComeFromTheCameraAndTheObject)
{
    using Matrix = std::array<float, 16>;
    // The matrices are written column by column, as glLoadMatrixf reads them, so a translation
    // stands in elements 12 to 14. The values are exact in binary, which lets the results be
    // compared for equality.
    const Matrix projection = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, -1, -1, 0, 0, -0.5f, 0};
    // The view moves the world 5 back; the object stands at (1, 2, 3).
    const Matrix view = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1};
    const Matrix object_alone = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    // The model-view matrix is the view times the object's matrix. Here both are translations and
    // add up: x 0 + 1 = 1, y 0 + 2 = 2, z -5 + 3 = -2.
    const Matrix viewed_object = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, -2, 1};
    // A scale by 3 that none of the expected results contains, so finding it after a call means
    // that the matrix was not loaded.
    const Matrix kept = {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1};
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&camera, 60.0f, 1.0f, 0.1f, 10.0f), 1);
    // Replaces the projection that the camera was created with by the known one, so the expected
    // matrix does not depend on how an angle of 60 degrees is computed.
    ASSERT_EQ(qoz_camera_set_projection_matrix(camera, projection.data()), 1);
    ASSERT_EQ(qoz_camera_set_view_matrix(camera, view.data()), 1);
    int object = 0;
    ASSERT_EQ(qoz_object_create(&object), 1);
    ASSERT_TRUE(run("cam = " + std::to_string(camera) + "\nobj = " + std::to_string(object)));
    ASSERT_TRUE(use_libraries("kq_object"));
    ASSERT_TRUE(run("kq_object.set_position(obj, 1, 2, 3)"));
    // The pointer forms exist for Lua's cases alone, so Python needs neither the renderer nor the
    // node pointers. They are fetched while both nodes are alive, and obj_ptr is used again after
    // its object is killed.
    if (lua()) {
        lua_pushlightuserdata(state, window->get_renderer());
        lua_setglobal(state, "renderer");
        ASSERT_TRUE(run("cam_ptr = kq_node.getptr(cam)\n"
                        "obj_ptr = kq_node.getptr(obj)"));
    }
    // The two matrices are what GL must hold after the call. The ids 987654 and 987655 name no
    // node: beside a valid camera such an id counts as no object, and when both are unknown each
    // matrix stays as kept.
    const struct {
        In in;
        const char* call;
        Outcome gives;
        Matrix projection;
        Matrix model_view;
    } cases[] = {
        {In::Both, "r.update_fixed_mvp_matrices(cam, obj)", "", projection, viewed_object},
        {In::Both, "r.update_fixed_mvp_matrices(0, obj)", "", kept, object_alone},
        {In::Both, "r.update_fixed_mvp_matrices(cam, 0)", "", projection, view},
        {In::Both, "r.update_fixed_mvp_matrices(cam, 987654)", "", projection, view},
        {In::Both, "r.update_fixed_mvp_matrices(987654, 987655)", "", kept, kept},
        {In::LuaOnly, "r.update_fixed_mvp_matrices(cam)", "", projection, view},
        {In::PythonOnly, "r.update_fixed_mvp_matrices(cam)",
         "TypeError: function takes exactly 2 arguments (1 given)", kept, kept},
        {In::LuaOnly, "r.update_fixed_mvp_matrices_ptr(renderer, cam_ptr, obj_ptr)", "",
         projection, viewed_object},
        {In::LuaOnly, "r.update_fixed_mvp_matrices_ptr(renderer, nil, obj_ptr)", "", kept,
         object_alone},
    };
    // Loads the marker into both stacks and leaves the matrix mode at model-view.
    const auto load_kept = [&] {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(kept.data());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(kept.data());
    };
    for (const auto& c : cases) {
        if (!runs_here(c.in))
            continue;
        SCOPED_TRACE(c.call);
        // Done again for each case; otherwise a matrix loaded by the case before could pass for
        // this one's result.
        load_kept();
        EXPECT_EQ(outcome(c.call), expected(c.gives));
        EXPECT_EQ(gl_state::matrix(GL_PROJECTION_MATRIX), c.projection);
        EXPECT_EQ(gl_state::matrix(GL_MODELVIEW_MATRIX), c.model_view);
    }
    // What follows uses pointers, which Python's functions do not take.
    if (!lua())
        return;
    // A stale object pointer, a renderer pointer that is none: nothing is loaded.
    ASSERT_TRUE(run("kq_node.kill(obj)"));
    // The id 987654 still let the camera be loaded, but a stale pointer stops the whole call: the
    // first line passes a valid camera and the projection must stay as it was. One check after the
    // three calls is enough, since a load by any of them would replace the marker.
    load_kept();
    ASSERT_TRUE(run("r.update_fixed_mvp_matrices_ptr(renderer, cam_ptr, obj_ptr)\n"
                    "r.update_fixed_mvp_matrices_ptr(cam_ptr, cam_ptr, nil)\n"
                    "r.update_fixed_mvp_matrices_ptr()"));
    EXPECT_EQ(gl_state::matrix(GL_PROJECTION_MATRIX), kept);
    EXPECT_EQ(gl_state::matrix(GL_MODELVIEW_MATRIX), kept);
}

// As above, one run of the fixed-function tests for each language.
INSTANTIATE_IN_BOTH_LANGUAGES(RendererFixedFunctionTest);

// ---- The same functions on a core-profile window ----

class RendererCoreProfileTest : public script_languages::ScriptLanguagesGLTest {
protected:
    // kq_light is loaded as well, because binding a light through it also ends in a fixed-function
    // call that the renderer refuses.
    std::string libraries() const override { return "kq_renderer as r, kq_light"; }
};

// Outlines for the faces given, applied: two calls, nothing answered.
Outcome polygon_mode_applied(int face)
{
    // The setting reaches GL when the states are applied, so the setter alone would not show a
    // refusal or a changed mode.
    const std::string set = "r.rasterizer_set_polygon_mode(" + std::to_string(face) + ", 1)";
    // outcome() evaluates one expression, so the two calls have to be joined into one. Lua wraps
    // them in a function that is called on the spot. Python uses "or": the setter returns None,
    // which is false, so the second call runs too and its None is the result.
    return {"(function() " + set + " r.rasterizer_apply_states() end)()",
            set + " or r.rasterizer_apply_states()"};
}

// A core profile has no fixed-function pipeline. A script calling these every frame changes
// nothing and raises nothing, leaves no GL error for the next check (its own or the engine's),
// and the window says so once per function.
TEST_P(RendererCoreProfileTest, FixedFunctionCallsLeaveNoGLErrorAndAreSaidOncePerFunction)
{
    // A real camera is needed for the matrix case: without a camera or an object there would be
    // nothing to load, and the refusal would not be reached.
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&camera, 60.0f, 1.0f, 0.1f, 10.0f), 1);
    ASSERT_TRUE(run("cam = " + std::to_string(camera) + "\nlight = kq_light.create(1)"));
    const struct {
        Outcome call;
        // As the window's renderer names it when it refuses the call.
        const char* refused;
    } cases[] = {
        {"r.light_set_ambient(1, 0.1, 0.2, 0.3, 0.4)", "light_set_ambient"},
        {"r.light_set_diffuse(1, 0.1, 0.2, 0.3, 0.4)", "light_set_diffuse"},
        {"r.light_set_specular(1, 0.1, 0.2, 0.3, 0.4)", "light_set_specular"},
        {"r.light_set_position(1, 1, 2, 3, 0)", "light_set_position"},
        {"r.light_model_double_side(1)", "light_model_double_side"},
        {{"r.material_set_ambient(0.25, 0.5, 0.75, 1, 3)",
          "r.material_set_ambient(3, 0.25, 0.5, 0.75, 1)"},
         "material_set_ambient"},
        {{"r.material_set_diffuse(0.25, 0.5, 0.75, 1, 3)",
          "r.material_set_diffuse(3, 0.25, 0.5, 0.75, 1)"},
         "material_set_diffuse"},
        {{"r.material_set_specular(0.25, 0.5, 0.75, 1, 3)",
          "r.material_set_specular(3, 0.25, 0.5, 0.75, 1)"},
         "material_set_specular"},
        {{"r.material_set_shininess(32)", "r.material_set_shininess(1, 32)"},
         "material_set_shininess"},
        {"r.set_texture2d_state(1)", "set_texture2d_state"},
        {"r.enable_state('GL_LIGHTING')", "enable_state(GL_LIGHTING)"},
        {"r.disable_state('GL_LIGHT0')", "disable_state(GL_LIGHT0)"},
        {"r.update_fixed_mvp_matrices(cam, 0)", "gl2_matrix_load"},
        {"kq_light.bind(light)", "light_set_colors"},
        {polygon_mode_applied(2), "rasterizer_set_polygon_mode for one face"},
    };
    // Created before the first refused call, since a refusal is logged a single time and one
    // missed here would not come again.
    LogCapture log;
    // glGetError hands back one recorded flag per call, so it is read until none is left; an error
    // from the set-up would otherwise be blamed on the first case.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Three rounds stand in for three frames: 15 cases make 45 calls, yet 15 log lines are
    // expected. With one round, a message logged at every call would pass too.
    for (int frame = 0; frame < 3; ++frame)
        for (const auto& c : cases) {
            EXPECT_EQ(outcome(expected(c.call)), "") << expected(c.call);
            // Read after each call rather than once at the end, so that a failure names the call
            // that left the error.
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << expected(c.call);
        }
    const std::string refusal = ": a core-profile context has no fixed-function pipeline";
    // The text before the name fixes where it starts and the refusal fixes where it ends, so a
    // longer name that contains this one is not counted for it.
    for (const auto& c : cases)
        EXPECT_EQ(log.count_containing(std::string(" - ") + c.refused + refusal), 1u)
            << c.refused;
    // With each case found once, an equal total means that no other function was refused along the
    // way.
    EXPECT_EQ(log.count_containing(refusal), std::size(cases));

    // A state the core profile has is switched as before.
    EXPECT_EQ(outcome("r.enable_state('GL_BLEND')"), "");
    // Shows that the refusal depends on the state asked for, and that enable_state as a whole is
    // not turned off in a core profile.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // So is the polygon mode of both faces.
    EXPECT_EQ(outcome(expected(polygon_mode_applied(3))), "");
    // The query may write two values, one for the front and one for the back, so a single integer
    // could be overrun.
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    // Face 2 alone was refused above, while 3 names both faces and is applied; the second
    // argument, 1, becomes GL_LINE.
    EXPECT_EQ(modes[0], GL_LINE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The core-profile test, too, runs once in Lua and once in Python.
INSTANTIATE_IN_BOTH_LANGUAGES(RendererCoreProfileTest);

}  // namespace renderer_test
