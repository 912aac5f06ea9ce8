// The GPU-program module on a headless window: programs made from texts and files with their
// ids and names, binding, arrays and matrices in the program's cache, vertex-attribute names,
// and bad arguments that make nothing (the logs, the stored against the sent uniform setters and
// the block queries are tested in both languages).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_uniform.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_object.h"
#include "platform/platform_gl.h"
#include "plugins/python27/py_lib_gpu_program.h"
#include "tests/host/held_uniforms.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_doc_texts.h"

namespace py_lib_gpu_program_test {

using py_outcome::outcome_of;

// GLSL 1.50: the window's context is a GL 3.2 one.
const char* const VERTEX_SHADER =
    "#version 150\n"
    "void main() {\n"
    "    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;\n"
    "    gl_Position = vec4(corner, 0.0, 1.0);\n"
    "}\n";

// The matrix the camera and object rows send.
const char* const PIXEL_SHADER =
    "#version 150\n"
    "uniform mat4 mvp;\n"
    "out vec4 colour;\n"
    "void main() { colour = mvp[0]; }\n";

// One row of a table: `call` is a Python expression run in the test's interpreter, and `outcome`
// is the text expected back. That text is the result's repr, or the exception's type and message
// when the call raises, so `'texts'` keeps its quotes while `None` and `0` stand bare.
struct Case {
    std::string call;
    std::string outcome;
};

// Runs the rows in order in the same interpreter, so a row may rely on what an earlier one set. A
// mismatch does not stop the loop, and the failing call is printed with it.
void expect_cases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
}

// Each test starts with one linked and bound program, known as `program` in C++ and as `id` in
// scripts. Both hold the same number, so what a script does can be checked on the engine's and on
// GL's side.
class PyLibGpuProgramTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns only from that function. The macro makes
        // this one return too, before it runs scripts on a window that may not exist.
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        // The shader texts go into triple-quoted Python literals because they span several lines.
        // A shader with three single quotes in a row or a backslash would change meaning here.
        ASSERT_TRUE(python_test::run(std::string("import kq_gpu_program as gpu\n") +
                                     "VS = '''" + VERTEX_SHADER + "'''\n" +
                                     "PS = '''" + PIXEL_SHADER + "'''\n" +
                                     "id = gpu.create(VS, PS)\n"
                                     "gpu.bind(id)"));
        program = std::stoi(python_test::global_repr("id"));
        ASSERT_GT(program, 0);
        ASSERT_NE(gl_program(), 0u) << "linked by the bind";
    }

    // Looks up any program by id, not just the fixture's. The cast is unchecked and the result may
    // be null, so callers assert on it before use.
    vyk::GpuProgram* engine_program(int id) const
    {
        return static_cast<vyk::GpuProgram*>(window->fetch_VYK_gpu_program(id));
    }
    // Fetched anew on each call rather than kept, so the tests read the record as it is after the
    // script's last call.
    vyk::GpuProgramData* record() const { return hosttest::program_record(window, program); }
    GLuint gl_program() const { return hosttest::gl_program_of(window, program); }

    static GLint current_program()
    {
        // GL leaves the variable untouched when the query fails. Starting at -1 keeps such a
        // failure apart from 0, which means that no program is current.
        GLint current = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        return current;
    }

    int program = 0;
};

TEST_F(PyLibGpuProgramTest, MethodsCarryTheirUsageTexts)
{
    // The rows whose usage text is empty. The loop below checks both ways: a listed row that has a
    // text fails, and so does an unlisted row without one, so a new row without text has to be
    // added here.
    const std::vector<std::string> without_text = {
        "create_from_file_v3", "create_from_shader_files", "d3d_create_from_file",
        "d3d_create_from_memory", "vk_create_from_spirv_module_file", "get_shader_info_log",
        "get_info_log", "uniform_4x4f", "set_uniform_subroutine", "uniform_camera_matrices",
        "uniform_object_matrix", "get_interface_block_index", "get_uniform_block_size",
        "set_uniform_block_binding", "get_uniform_size_and_offset", "get_uniform_array_stride",
        "set_shader_storage_block_binding"};
    // The table ends at the entry with a null name, as Python's method tables do.
    for (const PyMethodDef* row = qoz::PyLibQozGpuProgram::ROWS; row->ml_name; ++row) {
        const std::string name = row->ml_name;
        const bool empty = std::find(without_text.begin(), without_text.end(), name) !=
                           without_text.end();
        // Building a string from a null pointer is undefined, so a row without usage text must
        // carry an empty string and not null.
        EXPECT_EQ(std::string(row->ml_doc).empty(), empty) << name;
        // Usage texts start with the argument list.
        if (!empty) {
            EXPECT_EQ(row->ml_doc[0], '(') << name;
        }
    }
    const PyMethodDef* rows = qoz::PyLibQozGpuProgram::ROWS;
    // Compared character for character, with the stray full stop at the end, so tidying the
    // wording in the table fails here.
    EXPECT_EQ(py_doc_texts::row_doc(rows, "unbind"),
              "(gpu_program_id) - Unbinds (makes it inactive) the GPU program from the "
              "renderer. .");
    EXPECT_EQ(py_doc_texts::row_doc(rows, "uniform4f_array"),
              "(gpu_program_id, uniform_name, x, y, z, w) - Sets the value of a 4 elements array "
              "of real (uniform float xyzw[4]) uniform variable.");
    // Scripts read each function's description instead.
    for (const char* name : {"unbind", "uniform4f_array", "uniform_4x4f"})
        EXPECT_EQ(py_doc_texts::doc_of("gpu_program", name),
                  py_doc_texts::described("gpu_program", name))
            << name;
}

TEST_F(PyLibGpuProgramTest, ProgramsComeFromTextsAndFilesUnderTheirNames)
{
    // The file names are appended as they are, which relies on the folder ending in a separator.
    const std::string folder = testing::TempDir();
    const std::string one_file = folder + "py_gpu_one_file.glsl";
    const std::string vertex_file = folder + "py_gpu_vertex.glsl";
    const std::string pixel_file = folder + "py_gpu_pixel.glsl";
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the
    // whole file is on disk before a script opens it.
    std::ofstream(one_file) << "[Vertex_Shader]\n"
                            << VERTEX_SHADER << "[Pixel_Shader]\n"
                            << PIXEL_SHADER;
    std::ofstream(vertex_file) << VERTEX_SHADER;
    std::ofstream(pixel_file) << PIXEL_SHADER;
    ASSERT_TRUE(python_test::run("ONE = '" + one_file + "'\nVF = '" + vertex_file +
                                 "'\nPF = '" + pixel_file + "'"));
    // One row for each way of making a program that works on this renderer. Python sees the paths
    // as ONE, VF and PF.
    const struct {
        const char* call;
        const char* name;  // null: the program's name is not the script's
    } cases[] = {
        {"gpu.create_v2('texts', VS, PS)", "texts"},
        // An empty stage is an absent one.
        {"gpu.create(VS, PS, '', '')", nullptr},
        {"gpu.create_from_file(ONE, 1)", nullptr},
        {"gpu.create_from_file_v2(ONE, 'from file', 1)", "from file"},
        {"gpu.create_from_file_v3(ONE, 'one file')", "one file"},
        {"gpu.create_from_shader_files('stages', VF, PF, '', '', '', '')", "stages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string outcome = outcome_of(c.call);
        // `atoi` turns an exception's text into 0, so a call that raised fails the next check with
        // its message shown. `stoi` would throw instead and lose it.
        const int id = std::atoi(outcome.c_str());
        ASSERT_GT(id, 0) << outcome;
        vyk::GpuProgram* made = engine_program(id);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->is_valid());
        if (c.name) {
            EXPECT_STREQ(made->get_name(), c.name);
        }
    }
    // A file that cannot be read gives 0 without an exception, whereas a wrong number of arguments
    // raises.
    expect_cases({
        {"gpu.create_from_file('/nonexistent/program.glsl', 1)", "0"},
        {"gpu.create_from_file_v3('/nonexistent/program.glsl', 'missing')", "0"},
        {"gpu.create_from_file(ONE)", "TypeError: function takes exactly 2 arguments (1 given)"},
        {"gpu.create_from_shader_files('stages', VF, PF)",
         "TypeError: function takes exactly 7 arguments (3 given)"},
    });
    std::remove(one_file.c_str());
    std::remove(vertex_file.c_str());
    std::remove(pixel_file.c_str());
}

// Each call must raise while the arguments are parsed. The number of programs, counted before and
// after, shows that none was left behind.
TEST_F(PyLibGpuProgramTest, BadArgumentsMakeNoProgram)
{
    unsigned long before = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_GetNumOf(&before), 1);
    // The limits are probed just outside: one text where `create` takes two to six, then seven. In
    // the null-character row C++ passes on a backslash and a zero, from which Python makes a real
    // NUL; read as a plain C string, that text would end after its first letter.
    expect_cases({
        {"gpu.create(VS)", "TypeError: function takes at least 2 arguments (1 given)"},
        {"gpu.create(VS, PS, '', '', '', '', '')",
         "TypeError: function takes at most 6 arguments (7 given)"},
        {"gpu.create(VS, b'x')", "TypeError: argument 2 must be str, not bytes"},
        {"gpu.create(VS, PS, None)", "TypeError: argument 3 must be str, not None"},
        {"gpu.create_v2('n', VS, 'a\\0b')", "ValueError: embedded null character"},
        {"gpu.d3d_create_from_file('n', 'v.hlsl', 'main')",
         "TypeError: function takes at least 4 arguments (3 given)"},
        {"gpu.vk_create_from_spirv_module_file(*(['x'] * 14))",
         "TypeError: function takes at most 13 arguments (14 given)"},
    });
    unsigned long after = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_GetNumOf(&after), 1);
    EXPECT_EQ(after, before);
}

// The current program is read from GL itself, so the test sees what the driver holds and not only
// what the engine remembers.
TEST_F(PyLibGpuProgramTest, BindMakesTheProgramCurrentAndZeroOrUnbindLeavesNone)
{
    ASSERT_EQ(current_program(), static_cast<GLint>(gl_program()));
    expect_cases({{"gpu.bind(0)", "None"}});
    EXPECT_EQ(current_program(), 0);
    // Bound again so that the unbind below has something to undo. After `bind(0)` the current
    // program is 0 already, and `unbind` would pass without doing anything.
    expect_cases({{"gpu.bind(id)", "None"}});
    EXPECT_EQ(current_program(), static_cast<GLint>(gl_program()));
    expect_cases({{"gpu.unbind(id)", "None"}});
    EXPECT_EQ(current_program(), 0);
}

TEST_F(PyLibGpuProgramTest, ArraysMatricesAnd64BitValuesAreCached)
{
    // The integer row truncates 2.7 to 2. 4294967295 is 2**32 - 1, the largest value accepted,
    // while 2**32 + 5 would have become 5 if wrapped. `range(15)` with the id and the name makes
    // 17 arguments, one short of 18.
    expect_cases({
        {"gpu.uniform4i_array(id, 'tex', 1, 2.7, -3, 4)", "None"},
        {"gpu.uniform4f_array(id, 'xyzw', 0.5, 1, 2, 3)", "None"},
        {"gpu.uniform_4x4f(id, 'm', *range(16))", "None"},
        {"gpu.uniform1ui64(id, 'big', 4294967295)", "None"},
        // Read as 32 bits: a value past them is refused rather than wrapped.
        {"gpu.uniform1ui64(id, 'wrapped', 2**32 + 5)",
         "OverflowError: kq_gpu_program.uniform1ui64() argument 3: 4294967301 is out of the "
         "range of a 32-bit integer"},
        {"gpu.uniform_4x4f(id, 'short', *range(15))",
         "TypeError: function takes exactly 18 arguments (17 given)"},
    });
    vyk::GpuProgramUniform* ints = record()->find_uniform("tex");
    ASSERT_NE(ints, nullptr);
    // The count is in groups of four: one element here stands for the four values read below.
    ASSERT_EQ(ints->num_elements, 1);
    EXPECT_EQ(std::vector<int>(ints->i_array, ints->i_array + 4), (std::vector<int>{1, 2, -3, 4}));
    vyk::GpuProgramUniform* floats = record()->find_uniform("xyzw");
    ASSERT_NE(floats, nullptr);
    ASSERT_EQ(floats->num_elements, 1);
    EXPECT_EQ(std::vector<float>(floats->f_array, floats->f_array + 4),
              (std::vector<float>{0.5f, 1, 2, 3}));
    // The sixteen values stay in the order the script gave them, with no transposing: element k
    // holds k.
    const float* m = record()->find_uniform("m")->m4x4f;
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(m[k], static_cast<float>(k)) << "element " << k;
    EXPECT_EQ(record()->find_uniform("big")->ui64_value, 4294967295ull);
    // The two refused calls must leave no entry at all, not even one with a default value.
    EXPECT_EQ(record()->find_uniform("wrapped"), nullptr);
    EXPECT_EQ(record()->find_uniform("short"), nullptr);
}

TEST_F(PyLibGpuProgramTest, CameraAndObjectMatricesReachTheProgram)
{
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&camera, 60, 1, 1, 100), 1);
    int object = 0;
    ASSERT_EQ(qoz_object_create(&object), 1);
    // Hands both ids to Python, the object as `thing`, so the rows below can name them.
    ASSERT_TRUE(python_test::run("camera = " + std::to_string(camera) +
                                 "\nthing = " + std::to_string(object)));
    // The last row leaves two of its matrix names empty and must still answer None.
    expect_cases({
        {"gpu.uniform_camera_matrices(id, camera, 'view', 'projection')", "None"},
        {"gpu.uniform_object_matrix(id, thing, 'model')", "None"},
        {"gpu.update_modelviewproj_matrices(id, camera, 'v', '', thing, '')", "None"},
    });
    // Only the presence of the entries is checked here; their values are not.
    EXPECT_NE(record()->find_uniform("view"), nullptr);
    EXPECT_NE(record()->find_uniform("projection"), nullptr);
    EXPECT_NE(record()->find_uniform("model"), nullptr);

    // Sent at once: the projection's first column is no longer zero.
    ASSERT_EQ(hosttest::held_floats(gl_program(), "mvp", 4), (std::vector<float>{0, 0, 0, 0}));
    expect_cases({{"gpu.update_mvp_matrix(id, 'mvp', camera, thing)", "None"}});
    // Read back from the GL program and not from the cache, so a matrix that was stored but not
    // sent would fail. The pixel shader reads `mvp[0]`, which keeps the uniform active; a linker
    // may drop an unused one.
    EXPECT_NE(hosttest::held_floats(gl_program(), "mvp", 4), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(PyLibGpuProgramTest, AttributeNamesAndStatesComeBackAsSet)
{
    // The rows depend on their order, as each getter reads what the setter before it wrote. A
    // 300-character name comes back cut to 127 at most. Indices 16 and -1 and the unknown program
    // 999 give an empty name, not an error. The state goes to 1 and back to 0, so a getter with a
    // fixed answer would fail.
    expect_cases({
        {"gpu.set_vertex_attrib_name(id, 3, 'my_weights')", "None"},
        {"gpu.get_vertex_attrib_name(id, 3)", "'my_weights'"},
        {"gpu.set_vertex_attrib_name(id, 4, 'n' * 300)", "None"},
        {"len(gpu.get_vertex_attrib_name(id, 4)) <= 127", "True"},
        {"gpu.get_vertex_attrib_name(id, 16)", "''"},
        {"gpu.get_vertex_attrib_name(id, -1)", "''"},
        {"gpu.get_vertex_attrib_name(999, 0)", "''"},
        {"gpu.set_generic_vertex_attribs_state(id, 1)", "None"},
        {"gpu.get_generic_vertex_attribs_state(id)", "1"},
        {"gpu.set_generic_vertex_attribs_state(id, 0)", "None"},
        {"gpu.get_generic_vertex_attribs_state(id)", "0"},
        {"gpu.get_generic_vertex_attribs_state(999)", "0"},
    });
}

// Rows whose work this renderer cannot show: they answer None or 0 and raise nothing.
TEST_F(PyLibGpuProgramTest, OtherRowsAnswerTheirDefaults)
{
    // The Direct3D and Vulkan rows get enough arguments to parse, four being the least
    // `d3d_create_from_file` takes. Their 0 therefore comes from the creation and not from a
    // refused call.
    expect_cases({
        {"gpu.set_max_compiler_threads(2)", "None"},
        {"gpu.run_compute(id, 1, 1, 1)", "None"},
        {"gpu.uniform_1ui64_bindless_texture(id, 'handle', 999)", "None"},
        {"gpu.set_uniform_subroutine(id, 1, 'pick', 'red')", "None"},
        {"gpu.d3d_create_from_file('n', 'v.hlsl', 'main', 'p.hlsl')", "0"},
        {"gpu.d3d_create_from_memory('n', 'v', 'main', 'p', 'main')", "0"},
        {"gpu.vk_create_from_spirv_module_file('n', 'v.spv', 'main', 'p.spv')", "0"},
    });
}

}  // namespace py_lib_gpu_program_test
