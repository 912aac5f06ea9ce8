// The GPU-program library in a script state of a headless window: stored uniforms after a live
// edit, the arrays read from Lua tables and the single-value rows' readings (the logs, stored
// against sent uniforms and the block queries are tested in both languages).
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_uniform.h"
#include "host/capi/capi_gpu_program.h"
#include "platform/platform_gl.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/gl_quad.h"
#include "tests/host/held_uniforms.h"
#include "tests/host/lua/lua_memory_cap.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

// The main function reads these uniforms in its output, because a linker may drop a uniform that
// cannot affect the result and its held value could then not be read back. `weights` has three
// elements and `points` two, and the count tests rely on those sizes. Names such as `quads`,
// `ints` and `handles` are not declared here, so the tests check them in the stored record and not
// in the GL program.
const char* const PIXEL_SHADER =
    "#version 330\n"
    "uniform float level;\n"
    "uniform float weights[3];\n"
    "uniform vec3 points[2];\n"
    "layout(std140) uniform Tint { vec4 tint; };\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    colour = tint + vec4(points[0] + points[1], level + weights[0] + weights[1] + weights[2]);\n"
    "}\n";

// Gives each test one program, made and bound by the script itself. Scripts reach it through the
// Lua global `id`, C++ code through `program`. The helpers offer two views of a uniform:
// `stored_floats` reads what the library keeps, `held` reads what the linked GL program has, and
// the two agree only after `bind_uniforms` has sent the values.
class LuaLibGpuProgramGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        // A fatal assertion only leaves the function it stands in, so without this wrapper a
        // failed base set-up would go on here with an unusable `state`.
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        set_global("VS", hosttest::QUAD_VERTEX_SHADER);
        set_global("PS", PIXEL_SHADER);
        set_global("BAD_PS", hosttest::BROKEN_PIXEL_SHADER);
        // `id` is made a global on purpose, since later chunks run in the same state and name it.
        // The check on `math.type` fixes that ids are pushed as floats, even though their values
        // are whole.
        ASSERT_TRUE(lua_runs(state, "id = kq_gpu_program.create(VS, PS)\n"
                                    "assert(id ~= 0 and math.type(id) == 'float')\n"
                                    "kq_gpu_program.bind(id)"));
        // The id is a Lua float, and `lua_tointeger` converts it because its value is whole. The
        // pop leaves the stack as it was before the read.
        lua_getglobal(state, "id");
        program = static_cast<int>(lua_tointeger(state, -1));
        lua_pop(state, 1);
        ASSERT_NE(gl_program(), 0u) << "linked by the bind";
    }

    void set_global(const char* name, const char* text)
    {
        lua_pushstring(state, text);
        lua_setglobal(state, name);
    }

    vyk::GpuProgramData* record() const { return hosttest::program_record(window, program); }
    // Looked up anew at each call, because a live edit replaces the GL program while the id stays
    // the same.
    GLuint gl_program() const { return hosttest::gl_program_of(window, program); }

    // What the linked program holds for the uniform, as the GL reports it.
    std::vector<float> held(const char* name, size_t count) const
    {
        return hosttest::held_floats(gl_program(), name, count);
    }

    // The stored array of the uniform: its elements' scalars; empty when nothing is stored.
    std::vector<float> stored_floats(const char* name)
    {
        vyk::GpuProgramUniform* uniform = record()->find_uniform(name);
        // A name never stored and a uniform holding no float array both give an empty vector, so
        // an empty result does not tell the two apart. `f_array_size` counts scalars, not
        // elements: one vec4 element gives four floats.
        if (!uniform || !uniform->f_array)
            return {};
        return std::vector<float>(uniform->f_array, uniform->f_array + uniform->f_array_size);
    }

    // Kept for the record lookups and for the id that the expected warnings contain. It is 0 until
    // SetUp has read it from the script.
    int program = 0;
};

// A live edit makes a new program, where the uniform sits elsewhere: what the script stored goes
// there at the next uniform bind, and what it stores afterwards follows.
TEST_F(LuaLibGpuProgramGLTest, StoredUniformReachesTheProgramMadeByALiveEdit)
{
    ASSERT_TRUE(lua_runs(state, "kq_gpu_program.uniform1f(id, 'level', 0.5)\n"
                                "kq_gpu_program.bind_uniforms(id)"));
    // Shows that the value did reach the first program, so the later reading tests the edit and
    // not the first send.
    ASSERT_EQ(held("level", 1), std::vector<float>{0.5f});

    // `shift` is declared ahead of `level` and the other uniforms are gone, which lets the GL give
    // `level` a different location. A location remembered from the first program could then write
    // to the wrong uniform.
    const char* const edited =
        "#version 330\n"
        "uniform float shift;\n"
        "uniform float level;\n"
        "out vec4 colour;\n"
        "void main() { colour = vec4(shift, level, 0.0, 1.0); }\n";
    // Remembered so that the comparison after the update proves another GL program is in use.
    // Reading 0.5 from the old one would show nothing.
    const GLuint before = gl_program();
    ASSERT_TRUE(window->get_renderer()->gpu_program_update_shader(
        record(), vyk::GPU_SHADER_TYPE_PIXEL, edited, strlen(edited)));
    ASSERT_NE(gl_program(), before);
    // A freshly linked program starts with its uniforms at 0, so the 0.5 read below can only come
    // from the stored record being sent again. The script does not set it a second time.
    ASSERT_TRUE(lua_runs(state, "kq_gpu_program.bind(id)\n"
                                "kq_gpu_program.bind_uniforms(id)"));
    EXPECT_EQ(held("level", 1), std::vector<float>{0.5f}) << "stored before the edit";
    // The values 0.25, 0.5 and 0.75 are exact in binary, which is why the readings can be compared
    // with plain equality.
    ASSERT_TRUE(lua_runs(state, "kq_gpu_program.uniform1f(id, 'shift', 0.25)\n"
                                "kq_gpu_program.uniform1f(id, 'level', 0.75)\n"
                                "kq_gpu_program.bind_uniforms(id)"));
    EXPECT_EQ(held("level", 1), std::vector<float>{0.75f}) << "stored after the edit";
    EXPECT_EQ(held("shift", 1), std::vector<float>{0.25f}) << "a name new to the program";
}

TEST_F(LuaLibGpuProgramGLTest, VectorArrayTakesOnlyTablesAndZeroesMissingFields)
{
    // The count is 2 but the table has four entries. The number 5 is passed over without using up
    // an element, so {1, 2, 3} becomes element 0 and {x = 4} becomes element 1 with y and z at 0.
    // The fourth entry lies past the count and is ignored.
    ASSERT_TRUE(lua_runs(state, "kq_gpu_program.uniform3fv(id, 'points', 2,\n"
                                "    {5, {x = 1, y = 2, z = 3}, {x = 4}, {x = 7, y = 7, z = 7}})\n"
                                "kq_gpu_program.bind_uniforms(id)"));
    EXPECT_EQ(held("points[0]", 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(held("points[1]", 3), (std::vector<float>{4, 0, 0}));

    // An empty table still gives the one element asked for, and its w is 1 while x, y and z are 0.
    ASSERT_TRUE(lua_runs(state, "kq_gpu_program.uniform4fv(id, 'quads', 1, {})"));
    EXPECT_EQ(stored_floats("quads"), (std::vector<float>{0, 0, 0, 1}));
}

TEST_F(LuaLibGpuProgramGLTest, ArrayRowsRaiseTheArgumentErrorForANonTable)
{
    // `pcall` lets the script examine the error instead of ending on it. The argument number
    // counts from `id`, so the 5 after the count is number 4. The final `true` makes `find` search
    // for plain text and not a pattern.
    ASSERT_TRUE(lua_runs(state, "local ok, message = pcall(kq_gpu_program.uniform1iv, id, 'n', 2, 5)\n"
                                "assert(not ok)\n"
                                "assert(message:find('bad argument #4', 1, true), message)\n"
                                "assert(message:find('table expected, got number', 1, true))"));
    // The error comes before anything is stored, so the name has no record at all.
    EXPECT_EQ(record()->find_uniform("n"), nullptr);
}

TEST_F(LuaLibGpuProgramGLTest, ArrayCountBelowOneStoresNothingAndUnfilledElementsAreZero)
{
    // The first call keeps three of its five values. The calls with counts 0, -2 and -1 must then
    // leave that array alone, the last one even though it asks for another element type.
    ASSERT_TRUE(lua_runs(state, "local gpu = kq_gpu_program\n"
                                "gpu.uniform1fv(id, 'weights', 3, {1, 2, 3, 4, 5})\n"
                                "gpu.uniform1fv(id, 'weights', 0, {9, 9, 9})\n"
                                "gpu.uniform1fv(id, 'weights', -2, {9, 9, 9})\n"
                                "gpu.uniform3fv(id, 'weights', -1, {})\n"
                                "gpu.bind_uniforms(id)"));
    EXPECT_EQ(stored_floats("weights"), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(held("weights[2]", 1), std::vector<float>{3});

    // Here the name has not been used before, so a count below one must not create an empty record
    // either. The rows cover float, int, 64-bit and vector arrays.
    for (const char* row : {"uniform1fv", "uniform1iv", "uniform1ui64v", "uniform2fv"})
        EXPECT_TRUE(lua_runs(state, std::string("kq_gpu_program.") + row + "(id, 'never', 0, {1})\n"
                                    "kq_gpu_program." + row + "(id, 'never', -5, {1})"))
            << row;
    EXPECT_EQ(record()->find_uniform("never"), nullptr);

    // `weights` held {1, 2, 3}, so the zeros read below show that a short table clears the
    // elements it does not reach instead of leaving old values there. The text 'x' is no number
    // and becomes 0, and -1 wraps to the largest 64-bit value.
    ASSERT_TRUE(lua_runs(state, "local gpu = kq_gpu_program\n"
                                "gpu.uniform1fv(id, 'weights', 3, {7})\n"
                                "gpu.uniform1iv(id, 'ints', 3, {4, 'x'})\n"
                                "gpu.uniform1ui64v(id, 'handles', 2, {-1})\n"
                                "gpu.bind_uniforms(id)"));
    EXPECT_EQ(held("weights[1]", 1), std::vector<float>{0});
    EXPECT_EQ(held("weights[2]", 1), std::vector<float>{0});
    vyk::GpuProgramUniform* ints = record()->find_uniform("ints");
    ASSERT_NE(ints, nullptr);
    // Checked as fatal, since the next line reads three ints straight from the array.
    ASSERT_EQ(ints->num_elements, 3);
    EXPECT_EQ(std::vector<int>(ints->i_array, ints->i_array + 3), (std::vector<int>{4, 0, 0}));
    vyk::GpuProgramUniform* handles = record()->find_uniform("handles");
    ASSERT_NE(handles, nullptr);
    ASSERT_EQ(handles->num_elements, 2);
    EXPECT_EQ(handles->ui64_array[0], ~0ull);
    EXPECT_EQ(handles->ui64_array[1], 0ull);
}

// A count sized the array made from the table with no limit: 2^31 - 1 asked for 32 GiB, 2^26
// took 2.1 GiB. The elements made are held to what an array value is ever kept at, and what is
// stored to what the linked program's uniform takes once the renderer has found it; one warning
// says what was cut.
TEST_F(LuaLibGpuProgramGLTest, ArrayCountsAreHeldToWhatTheUniformTakes)
{
    // `weights` found by a bind: three elements.
    ASSERT_TRUE(lua_runs(state, "kq_gpu_program.uniform1fv(id, 'weights', 3, {0, 0, 0})\n"
                                "kq_gpu_program.bind_uniforms(id)"));
    const int most = vyk::GpuProgramData::MAX_UNIFORM_ARRAY_ELEMENTS;
    // The rows run in order on one program and their effects stay: the second `weights` row leaves
    // two elements, which is checked after the loop. An empty `warning` means the count fitted and
    // nothing may be logged. The 16385 row sits one above the limit of 16384.
    struct Case {
        const char* call;
        const char* uniform;
        size_t floats;  // the scalars stored
        std::string warning;
    } const cases[] = {
        {"uniform1fv(id, 'weights', 2^26, {1, 2, 3, 4, 5})", "weights", 3,
         "weights: 67108864 elements asked, 3 stored (the uniform takes 3)"},
        {"uniform1fv(id, 'weights', 2, {6, 7, 8})", "weights", 2, ""},
        {"uniform4fv(id, 'quads', 2^31 - 1, {})", "quads", size_t(most) * 4,
         "quads: 2147483647 elements asked, 16384 stored (the uniform takes 16384)"},
        {"uniform1iv(id, 'ints', 2^31 - 1, {4})", "ints", size_t(most), "ints: 2147483647 "
         "elements asked, 16384 stored (the uniform takes 16384)"},
        {"uniform1ui64v(id, 'handles', 2^30, {1})", "handles", size_t(most), "handles: "
         "1073741824 elements asked, 16384 stored (the uniform takes 16384)"},
        {"uniform_1ui64v(id, 'handles', 16385, {1})", "handles", size_t(most), "handles: 16385 "
         "elements asked, 16384 stored (the uniform takes 16384)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Made inside the loop, so the warning of one row is not counted for the next.
        LogCapture log;
        {
            // The limit is 2 MiB and the growth must stay below 1 MiB. The largest array kept is
            // `quads` with 16384 * 4 = 65536 floats, or 256 KiB, while an array sized by the count
            // asked for would go far beyond the limit.
            LuaMemoryCap cap(state, 2u << 20);
            ASSERT_TRUE(lua_runs(state, std::string("kq_gpu_program.") + c.call));
            EXPECT_LT(cap.peak_growth(), 1u << 20);
        }
        EXPECT_EQ(log.count_containing("GPU program"), c.warning.empty() ? 0u : 1u);
        if (!c.warning.empty())
            EXPECT_EQ(log.count_containing("::" + std::to_string(program) + " - uniform " +
                                           c.warning),
                      1u);
        const vyk::GpuProgramUniform* stored = record()->find_uniform(c.uniform);
        ASSERT_NE(stored, nullptr);
        // The sum works for all the rows because a uniform is expected to fill only the array of
        // its own type, with the other two sizes at 0.
        EXPECT_EQ(stored->f_array_size + stored->i_array_size + stored->ui64_array_size,
                  c.floats);
    }
    EXPECT_EQ(stored_floats("weights"), (std::vector<float>{6, 7}));
    // The stored array had shrunk to two elements, so this also shows that it grows again. Of the
    // 9 elements asked for, three are kept, and the third one reaches the GL without leaving an
    // error flag.
    ASSERT_TRUE(lua_runs(state, "kq_gpu_program.uniform1fv(id, 'weights', 9, {1, 2, 3})\n"
                                "kq_gpu_program.bind_uniforms(id)"));
    EXPECT_EQ(held("weights[2]", 1), std::vector<float>{3});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LuaLibGpuProgramGLTest, SingleValueRowsReadTheirComponentsAsTheirTypes)
{
    // As an unsigned 32-bit value -1 becomes 4294967295. In the int row 2.7 is cut to 2, -3 keeps
    // its sign and the missing fourth component is 0.
    ASSERT_TRUE(lua_runs(state, "local gpu = kq_gpu_program\n"
                                "gpu.uniform1ui(id, 'u', -1)\n"
                                "gpu.uniform4i_array(id, 'v', 1, 2.7, -3)\n"
                                "gpu.uniform_4x4f(id, 'm', 1, 2, 3)\n"
                                "gpu.uniform_2d(id, 'd', 0.1, 2)"));
    EXPECT_EQ(record()->find_uniform("u")->ui_values[0], 4294967295u);
    vyk::GpuProgramUniform* v = record()->find_uniform("v");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->num_elements, 1);
    EXPECT_EQ(std::vector<int>(v->i_array, v->i_array + 4), (std::vector<int>{1, 2, -3, 0}));
    // The matrix has sixteen floats and the script gave three, so both the fourth and the very
    // last one are checked for 0.
    const float* m = record()->find_uniform("m")->m4x4f;
    EXPECT_EQ(std::vector<float>(m, m + 4), (std::vector<float>{1, 2, 3, 0}));
    EXPECT_EQ(m[15], 0.0f) << "missing elements are 0";
    // 0.1 has no exact binary form, and its float and double roundings differ. Plain equality
    // would therefore fail if the value had passed through a float on its way.
    EXPECT_EQ(record()->find_uniform("d")->d_values[0], 0.1) << "doubles unrounded";
}

TEST_F(LuaLibGpuProgramGLTest, TextureMatrixTakesTheProgramFirstAndItsNameOnlyAsAString)
{
    // Lua usually converts a number to text where a string is wanted, which would give a uniform
    // named "5". The row has to test the type itself: with the number it falls back to
    // `VYK_TextureMatrix`, and only the real string names the uniform.
    ASSERT_TRUE(lua_runs(state, "local light = kq_camera.create_persp(60, 1, 1, 100)\n"
                                "kq_gpu_program.uniform_texture_matrix(id, 0, light, 5)\n"
                                "kq_gpu_program.uniform_texture_matrix(id, 0, light, 'shadow')"));
    EXPECT_NE(record()->find_uniform("VYK_TextureMatrix"), nullptr);
    EXPECT_NE(record()->find_uniform("shadow"), nullptr);
    EXPECT_EQ(record()->find_uniform("5"), nullptr);
}

}  // namespace
