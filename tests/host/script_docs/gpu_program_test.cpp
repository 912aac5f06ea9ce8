// kq_gpu_program in both languages on a headless window: a failed compile and the logs it
// leaves, the stored uniform setters against the sent ones as the GL then holds them, and the
// block queries with their nothing-found values.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_uniform.h"
#include "host/capi/capi_gpu_program.h"
#include "host/core/core_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/gl_quad.h"
#include "tests/host/held_uniforms.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"
#include "tests/support/names_not_files.h"

namespace gpu_program_test {

using script_languages::Case;
using script_languages::In;
using script_languages::Outcome;
using script_languages::ZERO;

const Outcome NOTHING_FOUND = Outcome::whole("4294967295");

// Every uniform is used, so that the linker keeps it.
const char* const PIXEL_SHADER =
    "#version 330\n"
    "uniform float f1;\n"
    "uniform vec2 f2;\n"
    "uniform vec3 f3;\n"
    "uniform vec4 f4;\n"
    "uniform int i1;\n"
    "uniform ivec2 i2;\n"
    "uniform ivec3 i3;\n"
    "uniform ivec4 i4;\n"
    "uniform mat4 mvp;\n"
    "uniform float level;\n"
    "uniform float weights[3];\n"
    "uniform vec3 points[2];\n"
    "layout(std140) uniform Tint { vec4 tint; float gains[3]; };\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    colour = tint + f4 + vec4(f3, f1) + vec4(f2, gains[2], 0.0) + mvp[0]\n"
    "           + vec4(ivec4(i1, i2, 0) + ivec4(i3, 0) + i4)\n"
    "           + vec4(points[0] + points[1], level + weights[0] + weights[1] + weights[2]);\n"
    "}\n";

// A program made and bound by the script, its id in `id`; the library is `gpu` too.
class GpuProgramTest : public script_languages::ScriptLanguagesGLTest {
protected:
    std::string libraries() const override { return "kq_gpu_program as gpu"; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(script_languages::ScriptLanguagesGLTest::SetUp());
        set_text("VS", hosttest::QUAD_VERTEX_SHADER);
        set_text("PS", PIXEL_SHADER);
        set_text("BAD_PS", hosttest::BROKEN_PIXEL_SHADER);
        ASSERT_TRUE(run("id = gpu.create(VS, PS)\n"
                        "gpu.bind(id)"));
        program = whole_number("id");
        ASSERT_GT(program, 0);
        ASSERT_NE(gl_program(), 0u) << "linked by the bind";
    }

    vyk::GpuProgramData* record() const { return hosttest::program_record(window, program); }
    GLuint gl_program() const { return hosttest::gl_program_of(window, program); }

    int program = 0;
};

// The script gets 0; the program stays listed with its logs. Stage names are compared as they
// are: another name reads the vertex stage, which compiled. Lua reads a missing or numeric
// stage as none, Python's parser refuses it.
TEST_P(GpuProgramTest, AFailedCompileGivesZeroAndLeavesItsLogToRead)
{
    LogCapture log;
    EXPECT_EQ(outcome("gpu.create(VS, BAD_PS)"), expected(Outcome::whole("0")));
    EXPECT_GT(log.count_containing("no_such_value"), 0u)
        << "the compiler's message reaches the log";
    unsigned long count = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_GetNumOf(&count), 1);
    ASSERT_EQ(count, 2u);
    int broken = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(1, &broken), 1);
    ASSERT_TRUE(run("broken = " + std::to_string(broken)));
    expect_outcomes({
        {In::Both,
         {"gpu.get_shader_info_log(broken, 'pixel'):find('no_such_value') ~= nil",
          "'no_such_value' in gpu.get_shader_info_log(broken, 'pixel')"},
         {"true", "True"}},
        {In::Both,
         {"type(gpu.get_shader_info_log(broken, 'pixel'))",
          "type(gpu.get_shader_info_log(broken, 'pixel')).__name__"},
         {"string", "str"}},
        {In::Both, "gpu.get_shader_info_log(broken, 'Pixel')", ""},
        {In::Both, "gpu.get_shader_info_log(999, 'pixel')", ""},
        {In::Both, "gpu.get_info_log(999)", ""},
        {In::Both, "gpu.get_shader_info_log(broken)",
         {"", "TypeError: function takes exactly 2 arguments (1 given)"}},
        {In::Both, "gpu.get_shader_info_log(broken, 1)",
         {"", "TypeError: argument 2 must be str, not int"}},
    });

    // A log longer than the buffer comes back cut to 4,095 characters.
    std::string many_errors = "#version 150\nout vec4 c;\nvoid main() {\n";
    for (int k = 0; k < 400; ++k)
        many_errors += "c = undeclared_value_" + std::to_string(k) + ";\n";
    set_text("MANY_ERRORS", (many_errors + "}\n").c_str());
    ASSERT_TRUE(run("gpu.create(VS, MANY_ERRORS)"));
    int verbose = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(2, &verbose), 1);
    ASSERT_TRUE(run("verbose = " + std::to_string(verbose)));
    expect_outcomes({
        {In::Both,
         {"#gpu.get_shader_info_log(verbose, 'pixel')",
          "len(gpu.get_shader_info_log(verbose, 'pixel'))"},
         "4095"},
        {In::Both,
         {"gpu.get_shader_info_log(verbose, 'pixel'):find('undeclared_value_0') ~= nil",
          "'undeclared_value_0' in gpu.get_shader_info_log(verbose, 'pixel')"},
         {"true", "True"}},
    });
}

// The gpu_ setters send to the bound program at once; the others store in the program's cache,
// which its uniform bind sends, and a value sent at once leaves the stored one as it was.
TEST_P(GpuProgramTest, StoredSettersWaitForTheUniformBindWhileGpuSettersSendAtOnce)
{
    const struct {
        const char* call;
        const char* uniform;
        std::vector<float> values;
        bool ints;
        bool sent;
    } cases[] = {
        {"gpu.uniform4f(id, 'f4', 1, 2, 3, 4)", "f4", {1, 2, 3, 4}, false, false},
        {"gpu.gpu_uniform4f(id, 'f4', 5, 6, 7, 8)", "f4", {5, 6, 7, 8}, false, true},
        {"gpu.gpu_uniform3f(id, 'f3', 0.5, 1.5, 2.5)", "f3", {0.5f, 1.5f, 2.5f}, false, true},
        {"gpu.uniform3f(id, 'f3', 3, 2, 1)", "f3", {3, 2, 1}, false, false},
        {"gpu.gpu_uniform2f(id, 'f2', 0.25, -2)", "f2", {0.25f, -2}, false, true},
        {"gpu.uniform2f(id, 'f2', 9, 8)", "f2", {9, 8}, false, false},
        {"gpu.gpu_uniform1f(id, 'f1', 0.75)", "f1", {0.75f}, false, true},
        {"gpu.uniform1f(id, 'f1', 2)", "f1", {2}, false, false},
        {"gpu.gpu_uniform4i(id, 'i4', 1, -2, 3, 4)", "i4", {1, -2, 3, 4}, true, true},
        {"gpu.uniform4i(id, 'i4', 5, 6, 7, 8)", "i4", {5, 6, 7, 8}, true, false},
        {"gpu.gpu_uniform3i(id, 'i3', 7, 8, 9)", "i3", {7, 8, 9}, true, true},
        {"gpu.uniform3i(id, 'i3', 1, 2, 3)", "i3", {1, 2, 3}, true, false},
        {"gpu.gpu_uniform2i(id, 'i2', -5, 5)", "i2", {-5, 5}, true, true},
        {"gpu.uniform2i(id, 'i2', 2.9, -2.9)", "i2", {2, -2}, true, false},
        {"gpu.gpu_uniform1i(id, 'i1', 42)", "i1", {42}, true, true},
        {"gpu.uniform1i(id, 'i1', 7)", "i1", {7}, true, false},
        {"gpu.uniform1f(id, 'level', 0.5)", "level", {0.5f}, false, false},
        {"gpu.gpu_uniform1f(id, 'level', 0.25)", "level", {0.25f}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const size_t n = c.values.size();
        auto held = [&] {
            return c.ints ? hosttest::held_ints(gl_program(), c.uniform, n)
                          : hosttest::held_floats(gl_program(), c.uniform, n);
        };
        const std::vector<float> before = held();
        EXPECT_EQ(outcome(c.call), "");
        if (c.sent) {
            EXPECT_EQ(held(), c.values);
        } else {
            EXPECT_EQ(held(), before) << "stored, not sent";
            EXPECT_EQ(outcome("gpu.bind_uniforms(id)"), "");
            EXPECT_EQ(held(), c.values);
        }
    }
    EXPECT_EQ(record()->find_uniform("level")->f_values[0], 0.5f) << "the stored value stays";
    // A bad argument stores nothing.
    expect_outcomes({
        {In::PythonOnly, "gpu.uniform4f(id, 'f4', 1, 2, 3)",
         "TypeError: function takes exactly 6 arguments (5 given)"},
        {In::PythonOnly, "gpu.uniform4f(id, 'f4', 1, 2, 3, 'w')",
         "TypeError: must be real number, not str"},
    });
    EXPECT_EQ(record()->find_uniform("f4")->f_values[0], 1.0f);
}

// Tint holds a vec4 and an array of three floats: 64 bytes in std140, the array at 16 with a
// stride of 16. Block indexes are unsigned: nothing found is the largest.
TEST_P(GpuProgramTest, BlockQueriesGiveTheirNothingFoundValues)
{
    expect_outcomes({
        {In::Both, "gpu.get_interface_block_index(id, 'MY_UNIFORM', 'Tint')", Outcome::whole("0")},
        {In::Both, "gpu.get_interface_block_index(id, 'buffer', 'Tint')", NOTHING_FOUND},
        {In::Both, "gpu.get_interface_block_index(id, 'SHADER_STORAGE', 'Tint')", NOTHING_FOUND},
        {In::Both, "gpu.get_interface_block_index(999, 'UNIFORM', 'Tint')", NOTHING_FOUND},
        {In::LuaOnly, "gpu.get_interface_block_index(id, 'UNIFORM_BLOCK')", NOTHING_FOUND},
        {In::Both, "gpu.get_uniform_block_size(id, 0)", Outcome::whole("64")},
        {In::Both, "gpu.get_uniform_block_size(999, 0)", Outcome::whole("0")},
        {In::Both, "gpu.set_uniform_block_binding(id, 0, 2)", ""},
        {In::Both, "gpu.set_shader_storage_block_binding(id, 0, 1)", ""},
        {In::Both, "gpu.get_uniform_size_and_offset(id, 'gains')", Outcome::wholes("3, 16")},
        {In::Both, "gpu.get_uniform_size_and_offset(999, 'gains')", Outcome::wholes("0, 0")},
        {In::Both, "gpu.get_uniform_array_stride(id, 'gains')", Outcome::whole("16")},
        {In::Both, "gpu.get_uniform_array_stride(999, 'gains')", Outcome::whole("0")},
        {In::LuaOnly, "gpu.get_vertex_attrib_location(999, 'x')", Outcome::whole("-1")},
        {In::Both, "gpu.get_vertex_attrib_name(id, 16)", ""},
    });
}

// A shader file's name taken by a folder, a named pipe, a device or nothing: every creator from
// files gives 0 with one line naming the file, and none waits on the pipe. A relative name is
// read from the scene's folder, which "" and "." name themselves: a folder, whose size once
// passed for a file's and took the program down.
TEST_P(GpuProgramTest, ShaderFileNamesThatAreNoRegularFileGiveZeroAndOneLineNamingThem)
{
    TempFolder folder;
    ASSERT_TRUE(core->_set_scenegraph_directory(folder.path("").c_str()));
    const std::string pixel_file = folder.path("fine.frag");
    TempFolder::write(pixel_file, PIXEL_SHADER);
    const auto quoted = [](const std::string& text) { return "'" + text + "'"; };
    // Each creator, given the file's name relative to the scene's folder and whole.
    const std::vector<std::string (*)(const std::string&, const std::string&, const std::string&,
                                      bool)>
        creators = {
            [](const std::string& relative, const std::string&, const std::string&, bool) {
                return "gpu.create_from_file(" + relative + ", 0)";
            },
            [](const std::string&, const std::string& path, const std::string&, bool) {
                return "gpu.create_from_file(" + path + ", 1)";
            },
            [](const std::string&, const std::string& path, const std::string&, bool) {
                return "gpu.create_from_file_v2(" + path + ", 'p', 1)";
            },
            [](const std::string&, const std::string& path, const std::string&, bool py) {
                return py ? "gpu.create_from_file_v3(" + path + ", 'p')"
                          : "gpu.create_from_file_v3('p', " + path + ")";
            },
            [](const std::string&, const std::string& path, const std::string& fine, bool) {
                return "gpu.d3d_create_from_file('p', " + path + ", 'main', " + fine + ")";
            },
            [](const std::string&, const std::string& path, const std::string& fine, bool) {
                return "gpu.vk_create_from_spirv_module_file('p', " + path + ", 'main', " + fine +
                       ")";
            },
        };
    const NamesNotFiles names(folder.path(""), "shader.glsl");
    for (const NameInPlace& name : names.all()) {
        for (const auto& creator : creators) {
            const std::string call = creator(quoted(name.relative), quoted(name.path),
                                             quoted(pixel_file), !lua());
            SCOPED_TRACE(std::string(name.kind) + ": " + call);
            LogCapture log;
            std::string shown;
            EXPECT_TRUE(returns_without_waiting(name, [&] { shown = outcome(call); }));
            EXPECT_EQ(shown, expected(ZERO));
            EXPECT_EQ(log.count_containing(name.relative), 1u)
                << ::testing::PrintToString(log.lines());
        }
    }
    for (const char* relative : {"''", "'.'"}) {
        SCOPED_TRACE(relative);
        LogCapture log;
        EXPECT_EQ(outcome("gpu.create_from_file(" + std::string(relative) + ", 0)"),
                  expected(ZERO));
        EXPECT_EQ(log.count_containing("could not be read: a folder, not a file."), 1u)
            << ::testing::PrintToString(log.lines());
    }
}

INSTANTIATE_IN_BOTH_LANGUAGES(GpuProgramTest);

}  // namespace gpu_program_test
