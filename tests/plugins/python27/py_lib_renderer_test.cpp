// The renderer module on a headless window: its usage texts, what the state rows leave in the
// window's GL context, the frames its draws paint (read back pixel by pixel), what
// the information rows read, and arguments that are refused before the renderer is reached.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/capi/capi_gpu_program.h"
#include "platform/platform_gl.h"
#include "plugins/python27/py_lib_renderer.h"
#include "tests/host/gl_quad.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_doc_texts.h"

namespace py_lib_renderer_test {

using hosttest::BLUE;
using hosttest::Pixel;
using hosttest::read_pixel;
using hosttest::RED;
using py_outcome::outcome_of;

// `call` is a Python expression run in the test module; `outcome` is the text expected back,
// either the result's repr, so a string keeps its quotes as in 'GL_NO_ERROR', or "ErrorType:
// message" when the call raises.
struct Case {
    std::string call;
    std::string outcome;
};

// Runs the calls in list order and goes on after a mismatch. The order matters to callers whose
// rows change state, such as the two error reads that expect 1280 and then 0.
void expect_cases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
}

// Only for names with a single value, since GL writes straight into one int. The polygon mode may
// have two, so its test brings its own buffer.
GLint gl_integer(GLenum name)
{
    // GL leaves the variable alone when it refuses the name, so a failed query shows as -1 instead
    // of a believable 0.
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Reads one to four values. A single one such as the polygon offset factor lands in [0], the depth
// range fills [0] and [1], and the rest stay zero.
std::array<float, 4> gl_floats(GLenum name)
{
    std::array<float, 4> values{};
    glGetFloatv(name, values.data());
    return values;
}

std::string gl_text(GLenum name)
{
    const GLubyte* text = glGetString(name);
    // A null answer from GL becomes an empty text, as std::string must not be built from null. The
    // cut at 127 characters holds the module's texts to that length when they are compared with
    // this one.
    return text ? std::string(reinterpret_cast<const char*>(text)).substr(0, 127) : "";
}

class PyLibRendererTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        // An ASSERT inside the base SetUp only leaves that function. The wrapper makes this one
        // return too, so no Python runs on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        // Both names stay as Python globals: `r` for the calls in the tests, `kq_renderer` for
        // listing the module's contents.
        ASSERT_TRUE(python_test::run("import kq_renderer\nr = kq_renderer"));
    }
};

// The names themselves, in order, are checked with every module's in the registry test.
TEST_F(PyLibRendererTest, RowsCarryTheirUsageTextsAndScriptsReadTheDescriptions)
{
    // The type filter keeps the module's functions and drops attributes such as __name__, so the
    // length is the number of callable rows.
    ASSERT_TRUE(python_test::run(
        "methods = [name for name, value in vars(kq_renderer).items()\n"
        "           if type(value).__name__ == 'builtin_function_or_method']\n"));
    ASSERT_EQ(outcome_of("len(methods)"), "173");
    // The usage texts are read from the C++ table because scripts are given other texts for the
    // same functions, as the end of this test shows.
    const PyMethodDef* rows = qoz::PyLibQozRenderer::ROWS;
    using py_doc_texts::row_doc;
    EXPECT_EQ(row_doc(rows, "set_viewport"), "(x, y, width, height) - Sets the viewport.");
    EXPECT_EQ(row_doc(rows, "line"), "() - WIREFRAME or LINE rendering mode.");
    EXPECT_EQ(row_doc(rows, "wireframe"), row_doc(rows, "line"));
    EXPECT_EQ(row_doc(rows, "update_fixed_mvp_matrices"),
              "(camera_id, object_id) - Updates the fixed modelview and projection matrices from "
              "a camera and an object. No GPU program is required for the rendering of the "
              "object.");
    EXPECT_EQ(row_doc(rows, "get_gpu_memory_total_available_kb_amd"),
              "(gpu_index) - Gets total gpu memory available (AMD only) in KB.");
    EXPECT_EQ(row_doc(rows, "force_buffer_object_usage"), "See shadow mapping code sample.");
    EXPECT_EQ(row_doc(rows, "get_type"), "");
    EXPECT_EQ(row_doc(rows, "blending"), "");
    // 51 usage texts, each an argument list, a dash and a sentence; 5 point to the sample; the
    // other 117 have none.
    int usage = 0, sample = 0, empty = 0;
    // The table ends at the row whose name is null. A row's doc has to be at least an empty text,
    // since a null one could not be turned into a std::string.
    for (const PyMethodDef* row = rows; row->ml_name; ++row) {
        const std::string text = row->ml_doc;
        // rfind with position 0 can only match at the very start, so this asks whether the text
        // begins with a parenthesis, without scanning the rest of it.
        usage += text.rfind("(", 0) == 0 && text.find(" - ") != std::string::npos ? 1 : 0;
        sample += text == "See shadow mapping code sample." ? 1 : 0;
        empty += text.empty() ? 1 : 0;
    }
    // The three kinds cannot overlap, and 51 + 5 + 117 = 173, the number of functions counted
    // above. A new row changes that total and one of these counts.
    EXPECT_EQ(usage, 51);
    EXPECT_EQ(sample, 5);
    EXPECT_EQ(empty, 117);
    // Scripts read each function's description instead, and every one has its own.
    for (const char* name : {"set_viewport", "line", "get_type", "force_buffer_object_usage"})
        EXPECT_EQ(py_doc_texts::doc_of("renderer", name),
                  py_doc_texts::described("renderer", name))
            << name;
    // The description of each of the 173 functions opens with its argument list, including those
    // whose usage text in the table is empty.
    expect_cases({{"sum(1 for name in methods if getattr(r, name).__doc__.startswith('('))",
                   "173"}});
}

// The second names of a row call the very function of the first.
TEST(PyLibRendererRows, SecondNamesCallOneFunction)
{
    // Searches the static table by name and gives null for an unknown one. No interpreter or
    // window is needed, which is why this test uses no fixture.
    auto function_of = [](const std::string& name) -> PyCFunction {
        for (const PyMethodDef* row = qoz::PyLibQozRenderer::ROWS; row->ml_name; ++row)
            if (name == row->ml_name)
                return row->ml_meth;
        return nullptr;
    };
    const std::pair<const char*, const char*> aliases[] = {
        {"set_vsync", "vsync"},
        {"wireframe", "line"},
        {"blending", "blending_on"},
        {"d3d12_texture_sampler_bind_root", "texture_sampler_d3d12_bind_root"},
    };
    for (const auto& [first, second] : aliases) {
        // Checked first because two missing names would both give null and then compare as equal.
        ASSERT_NE(function_of(first), nullptr) << first;
        EXPECT_EQ(function_of(first), function_of(second)) << second;
    }
}

// The window is painted red, then calls that would paint it blue or switch blending on are
// refused. A red pixel and blending still off show that none of them had an effect.
TEST_F(PyLibRendererTest, BadArgumentsLeaveTheFrameAsItWas)
{
    // With the scissor test on, a clear is limited to the scissor box; switching it off makes the
    // red reach the pixel that is read later.
    ASSERT_TRUE(python_test::run("r.set_scissor_state(0)\n"
                                 "r.clear_color_buffer(1, 0, 0, 1)\n"));
    expect_cases({
        {"r.clear_color_buffer(0, 0, 1)", "TypeError: function takes exactly 4 arguments (3 given)"},
        {"r.clear_color_buffer(0, 0, 1, '1')", "TypeError: must be real number, not str"},
        {"r.clear_color_depth_stencil_buffers(0, 0, 1, 1, 1, 2**40)",
         "OverflowError: signed integer is greater than maximum"},
        {"r.clear_color_depth_stencil_buffers(0, 0, 1, 1, 1, None)",
         "TypeError: 'NoneType' object cannot be interpreted as an integer"},
        {"r.blending(b'additive')", "TypeError: argument 1 must be str, not bytes"},
        {"r.blending_on(5)", "TypeError: argument 1 must be str, not int"},
        {"r.solid(1)", "TypeError: function takes exactly 0 arguments (1 given)"},
        {"r.material_set_ambient('front', 1, 0, 0, 1)",
         "TypeError: 'str' object cannot be interpreted as an integer"},
        {"r.material_set_shininess(0)", "TypeError: function takes exactly 2 arguments (1 given)"},
    });
    EXPECT_EQ(read_pixel(32, 24), RED);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
}

// The module's own result shapes and the material rows' extra leading number, 10,000 calls
// each: the interpreter's block count and None's reference count come back to where they were.
TEST_F(PyLibRendererTest, NoReferenceIsLeftBehindByTheModulesShapes)
{
    // Each tuple is a function followed by its arguments. The failing forms break at different
    // points: in the last one, 15 matrix values parse before 'x' is refused as the sixteenth.
    ASSERT_TRUE(python_test::run(python_test::growth_over_calls(
        "    (r.get_api_version,), (r.get_capability_4i, 'GL_MAX_VERTEX_ATTRIBS'),\n"
        "    (r.opengl_error_code_to_str, 1282), (r.get_vsync,), (r.check_capability, 'x'),\n"
        "    (r.material_set_shininess, 0, 8), (r.material_set_shininess, 'x', 8),\n"
        "    (r.material_set_shininess, 0, 'x'), (r.material_set_diffuse, 0, 1, 1, 1, None),\n"
        "    (r.material_set_diffuse, -1, 1, 1, 1, 1), (r.query_start, 0, None),\n"
        "    (r.vk_gpu_get_api_version, 0), (r.vk_gpu_get_name, 0),\n"
        "    (r.vk_descriptorset_add_resource_texture, 1, 999999, 0, 0, 0),\n"
        "    (r.vk_descriptorset_push_constant_4x4f, 1, *range(16), 0, 0),\n"
        "    (r.vk_descriptorset_push_constant_4x4f, 1, *range(15), 'x', 0, 0),\n")));
    // Small allowances for the interpreter's own movement. One block or one None lost per call
    // would show as a growth of about 10,000, far above 8 or 2.
    EXPECT_LE(std::abs(std::stoi(python_test::global_repr("block_growth"))), 8);
    EXPECT_LE(std::abs(std::stoi(python_test::global_repr("none_growth"))), 2);
}

TEST_F(PyLibRendererTest, StateRowsSetTheContextsStates)
{
    // `state` is the GL name queried after `code` has run, and `expected` is its value, with
    // GL_TRUE or GL_FALSE for on/off states.
    struct StateCase {
        const char* code;
        GLenum state;
        GLint expected;
    };
    // Rows run in order on one context and build on each other. 'GL_NOTHING' expects depth testing
    // to be off because the row before switched it off, so an unknown name is shown to change
    // nothing.
    const StateCase cases[] = {
        {"r.set_depth_test_state(3)", GL_DEPTH_TEST, GL_TRUE},
        {"r.set_depth_test_state(0)", GL_DEPTH_TEST, GL_FALSE},
        {"r.enable_state('GL_DEPTH_TEST')", GL_DEPTH_TEST, GL_TRUE},
        {"r.disable_state('GL_DEPTH_TEST')", GL_DEPTH_TEST, GL_FALSE},
        {"r.enable_state('GL_NOTHING')", GL_DEPTH_TEST, GL_FALSE},
        {"r.set_depth_buffer_writing_state(0)", GL_DEPTH_WRITEMASK, GL_FALSE},
        {"r.set_depth_buffer_writing_state(-1)", GL_DEPTH_WRITEMASK, GL_TRUE},
        {"r.set_blending_state(1)", GL_BLEND, GL_TRUE},
        {"r.set_blending_state(0)", GL_BLEND, GL_FALSE},
        {"r.blending('alpha2')", GL_BLEND_DST_RGB, GL_ONE_MINUS_SRC_ALPHA},
        {"r.blending_on('additive')", GL_BLEND_DST_RGB, GL_ONE},
        {"r.blending_off()", GL_BLEND, GL_FALSE},
        {"r.set_depth_bias_state(1)", GL_POLYGON_OFFSET_FILL, GL_TRUE},
        {"r.set_depth_bias_state(0)", GL_POLYGON_OFFSET_FILL, GL_FALSE},
        {"r.msaa(0)", GL_MULTISAMPLE, GL_FALSE},
        {"r.msaa(1)", GL_MULTISAMPLE, GL_TRUE},
        {"r.ccw(0)", GL_FRONT_FACE, GL_CW},
        {"r.ccw(1)", GL_FRONT_FACE, GL_CCW},
    };
    for (const StateCase& c : cases) {
        ASSERT_TRUE(python_test::run(c.code)) << c.code;
        // These three are values or masks, not capabilities. glIsEnabled would refuse them with
        // GL_INVALID_ENUM and return false, and the error check at the end of the test would then
        // fail.
        const GLint got = c.state == GL_BLEND_DST_RGB || c.state == GL_DEPTH_WRITEMASK ||
                                  c.state == GL_FRONT_FACE
                              ? gl_integer(c.state)
                              : glIsEnabled(c.state);
        EXPECT_EQ(got, c.expected) << c.code;
    }
    // Additive blending already has GL_ONE as its destination factor, so the source factor is the
    // one that can show the new pair arriving. The other pairs use two different numbers, so
    // swapped arguments would be noticed.
    ASSERT_TRUE(python_test::run("r.blending('additive')\n"
                                 "r.set_blending_factors(0, 1)\n"
                                 "r.set_depth_bias_factors(2.0, 3.0)\n"
                                 "r.set_depth_range_f(0.25, 0.75)\n"));
    EXPECT_EQ(gl_integer(GL_BLEND_SRC_RGB), GL_ZERO);
    EXPECT_EQ(gl_integer(GL_BLEND_DST_RGB), GL_ONE);
    EXPECT_FLOAT_EQ(gl_floats(GL_POLYGON_OFFSET_FACTOR)[0], 2.0f);
    EXPECT_FLOAT_EQ(gl_floats(GL_POLYGON_OFFSET_UNITS)[0], 3.0f);
    const std::array<float, 4> range = gl_floats(GL_DEPTH_RANGE);
    EXPECT_FLOAT_EQ(range[0], 0.25f);
    EXPECT_FLOAT_EQ(range[1], 0.75f);
    // Covers the whole test: GL keeps an error flag until it is read, so an error raised by an
    // earlier row would still show here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PyLibRendererTest, PolygonModesApplyAtOnceAndTheRasterizerSettersWaitForApply)
{
    // GL may write a front and a back mode for this name, so the buffer needs two ints. Only the
    // first is compared.
    auto polygon_mode = [] {
        GLint modes[2] = {-1, -1};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        return modes[0];
    };
    // Solid comes between the other modes, so each of them has to change the state from GL_FILL
    // and cannot pass on what an earlier row left.
    const std::vector<std::pair<const char*, GLint>> modes = {
        {"r.point()", GL_POINT}, {"r.solid()", GL_FILL}, {"r.wireframe()", GL_LINE},
        {"r.solid()", GL_FILL},  {"r.line()", GL_LINE},  {"r.solid()", GL_FILL},
    };
    for (const auto& [code, mode] : modes) {
        ASSERT_TRUE(python_test::run(code)) << code;
        EXPECT_EQ(polygon_mode(), mode) << code;
    }

    // Kept until applied.
    ASSERT_TRUE(python_test::run("r.ccw(1)\n"
                                 "r.rasterizer_set_ccw(0)\n"
                                 "r.rasterizer_set_cull_state(1)\n"
                                 "r.rasterizer_set_cull_face(2)\n"
                                 "r.rasterizer_set_polygon_mode(0, 1)\n"));
    // The setters asked for the opposite winding, culling and another polygon mode, yet the
    // context still holds the old values: so far they are only stored.
    EXPECT_EQ(gl_integer(GL_FRONT_FACE), GL_CCW);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
    EXPECT_EQ(polygon_mode(), GL_FILL);
    ASSERT_TRUE(python_test::run("r.rasterizer_apply_states()"));
    EXPECT_EQ(gl_integer(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    // Face number 2 stands for the front faces, the same number the v2 shadow pass takes.
    EXPECT_EQ(gl_integer(GL_CULL_FACE_MODE), GL_FRONT);
    // Only a move away from filled polygons is required here, not a particular mode.
    EXPECT_NE(polygon_mode(), GL_FILL);
    // Culling is switched off through the stored states and another apply. The immediate calls
    // come after it, so the stored winding and polygon mode cannot replace what they set.
    ASSERT_TRUE(python_test::run("r.rasterizer_set_cull_state(0)\n"
                                 "r.rasterizer_apply_states()\n"
                                 "r.solid()\n"
                                 "r.ccw(1)\n"));
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
}

TEST_F(PyLibRendererTest, DepthOnlyPassesKeepColourOutOfTheFrameUntilDisabled)
{
    // GL writes four booleans, one for each colour channel, so the array must hold four. The red
    // channel stands for them all in these checks.
    auto colour_writes = [] {
        GLboolean mask[4] = {};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        return mask[0];
    };
    // glClear obeys the colour mask, so the blue clear inside the pass must leave the red of the
    // clear before it.
    ASSERT_TRUE(python_test::run("r.set_scissor_state(0)\n"
                                 "r.clear_color_buffer(1, 0, 0, 1)\n"
                                 "r.shadow_mapping_enable_zpass_states()\n"
                                 "r.clear_color_buffer(0, 0, 1, 1)\n"));
    EXPECT_EQ(colour_writes(), GL_FALSE);
    EXPECT_EQ(gl_integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(read_pixel(32, 24), RED);
    // The same blue clear now lands, which shows that the mask, and not the clear itself, kept the
    // frame red before.
    ASSERT_TRUE(python_test::run("r.shadow_mapping_disable_zpass_states()\n"
                                 "r.clear_color_buffer(0, 0, 1, 1)\n"));
    EXPECT_EQ(colour_writes(), GL_TRUE);
    EXPECT_EQ(read_pixel(32, 24), BLUE);

    // The v2 forms take the culled faces: 2 the front ones.
    ASSERT_TRUE(python_test::run("r.shadow_mapping_enable_zpass_states_v2(2)"));
    EXPECT_EQ(colour_writes(), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    EXPECT_EQ(gl_integer(GL_CULL_FACE_MODE), GL_FRONT);
    // Face number 0 leaves culling switched off once the pass has ended.
    ASSERT_TRUE(python_test::run("r.shadow_mapping_disable_zpass_states_v2(0)"));
    EXPECT_EQ(colour_writes(), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
}

TEST_F(PyLibRendererTest, PassThroughRowsReachTheRenderer)
{
    // A result of None only shows that the arguments were accepted, so patch size and clip control
    // are also read back from the context below.
    expect_cases({
        {"r.tessellation_set_num_patch_vertices(4)", "None"},
        {"r.set_clip_control('ORIGIN_UPPER_LEFT', 'DEPTH_MODE_ZERO_TO_ONE')", "None"},
        {"r.memory_barrier('GL_ALL_BARRIER_BITS')", "None"},
        {"r.force_buffer_object_usage(0, 0)", "None"},
        {"r.set_depth_bounds(0.0, 1.0)", "None"},
        // Unknown targets, cameras and programs: the pass runs with none.
        {"r.shadow_mapping_prepare_light_pass(999, 2, 999, 999)", "None"},
        {"r.shadow_mapping_finish_light_pass(999, 2)", "None"},
        {"r.shadow_mapping_prepare_light_pass(999, 2, 999)",
         "TypeError: function takes exactly 4 arguments (3 given)"},
    });
    EXPECT_EQ(gl_integer(GL_PATCH_VERTICES), 4);
    EXPECT_EQ(gl_integer(GL_CLIP_ORIGIN), GL_UPPER_LEFT);
    EXPECT_EQ(gl_integer(GL_CLIP_DEPTH_MODE), GL_ZERO_TO_ONE);
    // Shows the other origin arriving as well, and returns clip control to GL's defaults so that
    // the context is not left with a flipped origin.
    ASSERT_TRUE(python_test::run("r.set_clip_control('ORIGIN_LOWER_LEFT', "
                                 "'DEPTH_MODE_NEGATIVE_ONE_TO_ONE')"));
    EXPECT_EQ(gl_integer(GL_CLIP_ORIGIN), GL_LOWER_LEFT);
}

TEST_F(PyLibRendererTest, VsyncTakesAnyNonZeroForOnAndIsNeverReported)
{
    // The number is reduced to on or off: 2 and -3 both give a swap interval of 1, and 0 gives 0.
    // A negative value does not reach the platform as a negative interval.
    ASSERT_TRUE(python_test::run("r.set_vsync(2)"));
    EXPECT_EQ(platform::gl_get_swap_interval(), 1);
    ASSERT_TRUE(python_test::run("r.vsync(0)"));
    EXPECT_EQ(platform::gl_get_swap_interval(), 0);
    ASSERT_TRUE(python_test::run("r.vsync(-3)"));
    EXPECT_EQ(platform::gl_get_swap_interval(), 1);
    // -1 is the answer even though the call just before switched vsync on, so a script cannot use
    // it to learn the current setting.
    expect_cases({
        {"r.get_vsync()", "-1"},
        // The swap delay is NVIDIA's: refused here.
        {"r.delay_before_swap_nv(1.5)", "0"},
    });
}

TEST_F(PyLibRendererTest, InformationIsTheWindowsContextsInIntsAndTexts)
{
    // Outcomes are reprs, so the texts read from GL are wrapped in single quotes before they are
    // compared.
    const std::string q = "'";
    // Expected versions and names come from the same context at run time, so the test is not tied
    // to one driver. Where the figure depends on the machine, only its type is checked.
    expect_cases({
        {"r.get_type()", "1"},
        {"r.is_opengl_es()", "0"},
        {"r.get_api_version()", q + gl_text(GL_VERSION) + q},
        {"r.get_renderer_model()", q + gl_text(GL_RENDERER) + q},
        {"r.get_renderer_vendor()", q + gl_text(GL_VENDOR) + q},
        {"r.get_shading_language_version()", q + gl_text(GL_SHADING_LANGUAGE_VERSION) + q},
        {"r.get_api_version_major()", std::to_string(gl_integer(GL_MAJOR_VERSION))},
        {"r.get_api_version_minor()", std::to_string(gl_integer(GL_MINOR_VERSION))},
        {"type(r.get_api_name()) is str and r.get_api_name() != ''", "True"},
        // No NVIDIA figures on this renderer: the script API's -1.
        {"r.get_gpu_memory_total_available_kb_nv()", "-1"},
        {"r.get_gpu_memory_current_available_kb_nv()", "-1"},
        {"r.get_gpu_memory_usage_kb_nv()", "-1"},
        {"type(r.get_gpu_memory_total_available_kb_amd(0))", "<class 'int'>"},
        {"type(r.get_num_gpus_amd())", "<class 'int'>"},
        {"type(r.get_virtual_screen())", "<class 'int'>"},
        {"r.set_virtual_screen(0)", "None"},
        {"r.update_virtual_screen()", "None"},
    });
}

TEST_F(PyLibRendererTest, ExtensionsAndCapabilitiesAreReadByIndexAndName)
{
    // Kept as Python globals because the expressions below use them again, both as valid indexes
    // and as limits.
    ASSERT_TRUE(python_test::run("n = r.get_num_opengl_extensions()\n"
                                 "first = r.get_opengl_extension(0)\n"
                                 "caps = r.get_num_capabilities()\n"));
    // Asked from the context because the limit differs between implementations.
    const std::string attribs = std::to_string(gl_integer(GL_MAX_VERTEX_ATTRIBS));
    // Valid indexes run from 0 to n - 1, so n and -1 are both outside and give an empty text, not
    // an exception. Names must match exactly: one trailing space makes a known extension unknown,
    // and an unknown capability reads as four zeros.
    expect_cases({
        {"type(n) is int and n > 0", "True"},
        {"type(first) is str and first != ''", "True"},
        {"r.check_opengl_extension(first)", "1"},
        {"r.check_opengl_extension(first + ' ')", "0"},
        {"r.get_opengl_extension(n)", "''"},
        {"r.get_opengl_extension(-1)", "''"},
        {"r.check_opengl_extension(5)", "TypeError: argument 1 must be str, not int"},
        {"type(caps) is int and caps > 0", "True"},
        {"r.get_capability_name(caps - 1) != ''", "True"},
        {"r.get_capability_name(caps)", "''"},
        {"r.check_capability('GL_MAX_VERTEX_ATTRIBS')", "1"},
        {"r.check_capability('GL_NOTHING')", "0"},
        {"r.get_capability_4i('GL_MAX_VERTEX_ATTRIBS')[0]", attribs},
        {"r.get_capability_4i('GL_NOTHING')", "(0, 0, 0, 0)"},
    });
}

TEST_F(PyLibRendererTest, ErrorCodesAreNamedAndReadOneAtATime)
{
    // The code may be a float and loses its fraction, so 1282.9 is named as 1282. Numbers that are
    // no GL error, negative ones included, share one fallback name.
    expect_cases({
        {"r.opengl_error_code_to_str(0)", "'GL_NO_ERROR'"},
        {"r.opengl_error_code_to_str(1280)", "'GL_INVALID_ENUM'"},
        {"r.opengl_error_code_to_str(1282)", "'GL_INVALID_OPERATION'"},
        {"r.opengl_error_code_to_str(7)", "'GL_UNKNOWN_ERROR'"},
        {"r.opengl_error_code_to_str(-1)", "'GL_UNKNOWN_ERROR'"},
        {"r.opengl_error_code_to_str(1282.9)", "'GL_INVALID_OPERATION'"},
    });
    // Reading an error clears it, so this loop empties whatever is pending. A leftover would
    // otherwise be reported in place of the one raised next.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Not a capability GL knows, so the call records GL_INVALID_ENUM, which is 1280.
    glEnable(0x1234);
    // The first read returns the error and clears it, so the second finds 0. Swapping or repeating
    // the rows would break the expectation.
    expect_cases({{"r.get_opengl_error()", "1280"}, {"r.get_opengl_error()", "0"}});
}

// Adds what a draw needs: a bound program that paints triangle i red in column i, and a vertex
// array. The set of lit columns then tells which primitives a call has drawn.
class PyLibRendererDrawTest : public PyLibRendererTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PyLibRendererTest::SetUp());
        int program = 0;
        ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program, "columns",
                                          hosttest::COLUMN_TRIANGLES_VERTEX_SHADER,
                                          hosttest::solid_pixel_shader("1.0, 0.0, 0.0, 1.0").c_str(),
                                          nullptr, nullptr, nullptr, nullptr),
                  1);
        ASSERT_EQ(qoz_gpu_program_bind(0, program), 1);
        // The renderer draws with the vertex array bound through it; core profiles need one.
        hosttest::gl_proc<PFNGLGENVERTEXARRAYSPROC>("glGenVertexArrays")(1, &array);
        window->get_renderer()->vertex_buffer_bind_vao_gl(array);
    }

    void TearDown() override
    {
        // TearDown also runs after a SetUp that failed early, when there may be no window yet.
        // Unbinding through the renderer comes before the delete, so it is not left with a deleted
        // array.
        if (window)
            window->get_renderer()->vertex_buffer_bind_vao_gl(0);
        hosttest::gl_proc<PFNGLDELETEVERTEXARRAYSPROC>("glDeleteVertexArrays")(1, &array);
        // The base class comes last because deleting the vertex array needs the GL context.
        PyLibRendererTest::TearDown();
    }

    // The lit columns after `code` ran over a view cleared black.
    std::set<int> columns_lit_by(const std::string& code)
    {
        // EXPECT is used because ASSERT cannot return from a function with a result. The viewport,
        // tests and clear are set again on each call, so no case sees the pixels or states of the
        // one before.
        EXPECT_TRUE(python_test::run("r.set_viewport(0, 0, 64, 48)\n"
                                     "r.set_depth_test_state(0)\n"
                                     "r.set_scissor_state(0)\n"
                                     "r.clear_color_buffer(0, 0, 0, 1)\n" +
                                     code))
            << code;
        return hosttest::lit_columns(WIDTH, HEIGHT);
    }

    // Name of the vertex array; 0, which GL ignores on deletion, until SetUp generates one.
    GLuint array = 0;
};

TEST_F(PyLibRendererDrawTest, DrawsTakeTheCountThenTheFirstPrimitive)
{
    // Vertex v belongs to column v / 3, so point 4 lights column 1. draw_primitives takes the
    // first vertex before the count: (0, 3, 6) covers vertices 3 to 8, columns 1 and 2. A
    // fractional first primitive of 2.9 counts as 2. Both oversized cases reach 4294967298
    // vertices, 2147483649 * 2 and 1431655766 * 3, which is 2 more than 2^32.
    const std::vector<std::pair<std::string, std::set<int>>> cases = {
        {"r.draw_triangles(3, 0)", {0, 1, 2}},
        // Triangles 1 and 2: vertices 3 to 8.
        {"r.draw_triangles(2, 1)", {1, 2}},
        {"r.draw_triangles(1, 2.9)", {2}},
        {"r.draw_points(0, 5)", {}},
        {"r.draw_points(1, 4)", {1}},
        // Line 3: vertices 6 and 7.
        {"r.draw_lines(1, 3)", {2}},
        {"r.draw_primitives(0, 3, 6)", {1, 2}},
        {"r.draw_primitives(8, 6, 1)", {2}},
        // Vertex counts past what a draw takes, which 32 bits would wrap to 2: nothing drawn.
        {"r.draw_lines(2147483649, 0)", {}},
        {"r.draw_triangles(1, 1431655766)", {}},
        // Refused before the draw.
        {"try:\n    r.draw_triangles(3)\nexcept TypeError:\n    pass\n", {}},
        {"try:\n    r.draw_triangles(3, 'x')\nexcept TypeError:\n    pass\n", {}},
    };
    for (const auto& [code, lit] : cases)
        EXPECT_EQ(columns_lit_by(code), lit) << code;
    // The empty, oversized and refused draws must also leave no GL error behind, not just an unlit
    // frame.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PyLibRendererDrawTest, QueriesAndTimersMeasureWhatRunsBetweenStartAndStop)
{
    // The query encloses just the one draw and the timer encloses both. The ids stay as Python
    // globals for the reads below.
    ASSERT_TRUE(python_test::run("timer = r.gpu_timer_start()\n"
                                 "query = r.query_create()\n"
                                 "r.query_start(query, 'GL_PRIMITIVES_SUBMITTED_ARB')\n"
                                 "r.draw_triangles(2, 0)\n"
                                 "r.query_stop(query, 'GL_PRIMITIVES_SUBMITTED_ARB')\n"
                                 "r.gpu_timer_stop(timer)\n"));
    // Waits until the GPU has done the work. Without it the query might not be available yet, and
    // the row that expects 1 would depend on timing.
    platform::gl_finish();
    // The order counts: the query is read before it is killed. Its result of 2 is the two
    // triangles submitted. The lambda lets the type and the range be checked on a single timer
    // reading, since a second read would find the timer gone.
    expect_cases({
        {"type(timer) is int and timer > 0", "True"},
        {"type(query) is int and query > 0", "True"},
        {"r.query_is_available(query)", "1"},
        {"r.query_get(query)", "2"},
        {"r.query_kill(query)", "None"},
        // Read once: the timer goes with its reading.
        {"(lambda t: type(t) is int and t >= 0)(r.gpu_timer_read(timer))", "True"},
        {"r.query_start(1, 5)", "TypeError: argument 2 must be str, not int"},
    });
}

TEST_F(PyLibRendererDrawTest, TheProgressBarDrawsRedOverBlack)
{
    ASSERT_TRUE(python_test::run("r.display_progress_bar(50.0)"));
    // Lower edge of the bar, which is centred on the height. With a height of 48 it is 14, so the
    // rows read are 19 and 33 inside the bar and 35 just above it.
    const int bottom = HEIGHT / 2 - 10;
    EXPECT_EQ(read_pixel(2, bottom + 5), RED);
    // At 50 percent the red ends at half the width: with a width of 64, pixel 31 is red and pixel
    // 33 is still black.
    EXPECT_EQ(read_pixel(WIDTH / 2 - 1, bottom + 19), RED);
    EXPECT_EQ(read_pixel(WIDTH / 2 + 1, bottom + 5), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(read_pixel(2, bottom + 21), (Pixel{0, 0, 0, 255}));
}

}  // namespace py_lib_renderer_test
