// The GPU-buffer library in a script state of a headless window, where Lua alone is tested: a
// compute program and a quad fed from buffers, and every row called without arguments. What
// both languages do is tested once for both (tests/host/script_docs/gpu_buffer_test.cpp).
#include "host/lua/lua_lib_gpu_buffer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "host/scene/window_3d.h"
#include "tests/host/gl_quad.h"
#include "tests/host/gpu_buffer_probes.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

using hosttest::gl_proc;
using GpuBufferNumbers = std::vector<double>;

// The second vector of the block colours the quad; std140 makes the block 32 bytes.
const char* const GPU_BUFFER_TINT_PIXEL_SHADER =
    "#version 330\n"
    "layout(std140) uniform Tint { vec4 unused; vec4 tint; };\n"
    "out vec4 colour;\n"
    "void main() { colour = tint; }\n";

// Invocation i writes i + 0.5 into element i. With four invocations to a group, a dispatch of 2 x
// 1 x 1 groups fills eight floats, 0.5 to 7.5, which is exactly 32 bytes.
const char* const GPU_BUFFER_FILL_COMPUTE_SHADER =
    "#version 430\n"
    "layout(local_size_x = 4) in;\n"
    "layout(std430, binding = 0) buffer Out { float values[]; };\n"
    "void main() { values[gl_GlobalInvocationID.x] = 0.5 + float(gl_GlobalInvocationID.x); }\n";

// Values go into the script as globals and come back as the results of a chunk, so a test can set
// up with lua_runs and then check numbers through returns_of or number_of. Globals such as `id`
// and `program` outlive the chunk that set them, and later chunks in the same test rely on that.
class LuaLibGpuBufferGL : public luatest::LuaScriptGLTest {
protected:
    // Compute programs and storage buffers need a core context of 4.3 or later.
    int gl_major() const override { return 4; }

    // The numbers that `code` returns, in order; a Lua error fails the test.
    GpuBufferNumbers returns_of(const std::string& code)
    {
        // Results are counted from this height, so whatever already lies on the stack is neither
        // read nor removed.
        const int top = lua_gettop(state);
        GpuBufferNumbers numbers;
        // A chunk that fails to load is never called. Either failure leaves its message on top of
        // the stack, where the next line reads it.
        if (luaL_loadstring(state, code.c_str()) != LUA_OK ||
            lua_pcall(state, 0, LUA_MULTRET, 0) != LUA_OK) {
            ADD_FAILURE() << code << ": " << lua_tostring(state, -1);
        } else {
            for (int i = top + 1; i <= lua_gettop(state); ++i) {
                // The type itself is checked because lua_tonumber would also accept a numeric
                // string and would turn other values into 0. The number is stored even after a
                // mismatch, so later results keep their positions.
                EXPECT_EQ(lua_type(state, i), LUA_TNUMBER) << code << ", result " << i - top;
                numbers.push_back(lua_tonumber(state, i));
            }
        }
        // Drops the results or the error message, so repeated calls don't let the stack grow.
        lua_settop(state, top);
        return numbers;
    }

    // `code` must be an expression, since "return " is put before it; statements have to be
    // wrapped in a function that is called at once. No result gives -1 beside the recorded
    // failure, and of several results the first is returned.
    double number_of(const std::string& code)
    {
        const GpuBufferNumbers numbers = returns_of("return " + code);
        EXPECT_EQ(numbers.size(), 1u) << code;
        return numbers.empty() ? -1 : numbers.front();
    }

    void set_global(const char* name, double value)
    {
        lua_pushnumber(state, value);
        lua_setglobal(state, name);
    }

    // Passing shader source as a global avoids quoting its line breaks inside a Lua literal.
    void set_global(const char* name, const char* text)
    {
        lua_pushstring(state, text);
        lua_setglobal(state, name);
    }

    // Null when the window finds no buffer for `id`, so callers check before they dereference.
    vyk::GpuBufferData* data_of(int id) const
    {
        vyk::GpuBuffer* buffer = window->fetch_VYK_gpu_buffer(id);
        return buffer ? buffer->get_data() : nullptr;
    }

    // A storage buffer of `bytes` bytes made from Lua, each float set to `fill`; its id.
    int filled_buffer(unsigned bytes, float fill)
    {
        set_global("fill", fill);
        set_global("bytes", bytes);
        // The loop steps one float at a time and ends at the last whole one: 16 bytes give offsets
        // 0, 4, 8 and 12. The buffer is bound before the writes and is not unbound here.
        const int id = static_cast<int>(
            number_of("(function()\n"
                      "  local id = kq_gpu_buffer.create('SHADER_STORAGE', 'GL_DYNAMIC_COPY',"
                      " bytes, nil)\n"
                      "  kq_gpu_buffer.bind(id)\n"
                      "  for o = 0, bytes - 4, 4 do kq_gpu_buffer.sub_data_write_1f(id, o, fill)"
                      " end\n"
                      "  return id\n"
                      "end)()"));
        EXPECT_NE(data_of(id), nullptr);
        return id;
    }

    // The buffer's floats as the GL holds them, read past the library.
    std::vector<float> held_floats(int id) const
    {
        return hosttest::gpu_buffer_floats(data_of(id));
    }

};

// ---- Compute and binding ----

TEST_F(LuaLibGpuBufferGL, ComputeProgramFillsAStorageBufferReadBackBySubData)
{
    set_global("CS", GPU_BUFFER_FILL_COMPUTE_SHADER);
    ASSERT_TRUE(lua_runs(state, "program = kq_gpu_program.create(nil, nil, nil, nil, nil, CS)\n"
                                "assert(program > 0)\n"
                                "id = kq_gpu_buffer.create('SHADER_STORAGE', 'GL_DYNAMIC_COPY',"
                                " 32)\n"
                                "kq_gpu_buffer.bind_base(id, 0)\n"
                                "kq_gpu_program.bind(program)\n"
                                "kq_gpu_program.run_compute(program, 2, 1, 1)"));
    // Shader writes to a storage buffer are not ordered with later buffer reads by themselves.
    // Without this barrier the sub-data reads below could return what the buffer held before the
    // dispatch.
    gl_proc<PFNGLMEMORYBARRIERPROC>("glMemoryBarrier")(GL_BUFFER_UPDATE_BARRIER_BIT);
    // Lua cuts a call in the middle of a return list to one value, so the first four floats go
    // through locals, while the last call passes on all four of its own.
    EXPECT_EQ(returns_of("kq_gpu_program.bind(0)\n"
                         "kq_gpu_buffer.bind(id)\n"
                         "local a, b, c, d = kq_gpu_buffer.sub_data_read_4f(id, 0)\n"
                         "return a, b, c, d, kq_gpu_buffer.sub_data_read_4f(id, 16)"),
              (GpuBufferNumbers{0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5}));
}

TEST_F(LuaLibGpuBufferGL, BaseAndRangeBindingsFeedTheUniformBlockAndUnbindEmptiesTheTarget)
{
    set_global("VS", hosttest::QUAD_VERTEX_SHADER);
    set_global("PS", GPU_BUFFER_TINT_PIXEL_SHADER);
    // `tint` lies 16 bytes into the block, after `unused`. The write at 16 therefore makes it red
    // for a block starting at byte 0, and the write at 272 = 256 + 16 makes it green for one
    // starting at 256.
    ASSERT_TRUE(lua_runs(state, "program = kq_gpu_program.create(VS, PS)\n"
                                "kq_gpu_program.bind(program)\n"
                                "kq_gpu_program.bind(0)\n"
                                "kq_gpu_program.set_uniform_block_binding(program, 0, 2)\n"
                                "id = kq_gpu_buffer.create('UNIFORM', 'GL_DYNAMIC_DRAW', 512)\n"
                                "kq_gpu_buffer.bind(id)\n"
                                "kq_gpu_buffer.sub_data_write_4f(id, 16, 1, 0, 0, 1)\n"
                                "kq_gpu_buffer.sub_data_write_4f(id, 272, 0, 1, 0, 1)"));
    // GL rejects a uniform range whose offset is not a multiple of this alignment, so a larger
    // value would make the range test meaningless.
    GLint alignment = 0;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    ASSERT_LE(alignment, 256) << "the range below starts at byte 256";
    const vyk::GpuBufferData* data = data_of(static_cast<int>(number_of("id")));
    ASSERT_NE(data, nullptr);
    GLint bound = 0;
    glGetIntegerv(GL_UNIFORM_BUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), data->buffer_object);
    ASSERT_TRUE(lua_runs(state, "kq_gpu_buffer.unbind(id)"));
    glGetIntegerv(GL_UNIFORM_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    vyk::GpuProgram* program =
        window->fetch_VYK_gpu_program(static_cast<int>(number_of("program")));
    ASSERT_NE(program, nullptr);
    // Binding point 2 is the one given to the block above. The range covers bytes 256 to 287, just
    // the 32 bytes of the block, so the quad is green.
    ASSERT_TRUE(lua_runs(state, "kq_gpu_buffer.bind_range(id, 2, 256, 32)"));
    EXPECT_EQ(hosttest::draw_quad_with(window->get_renderer(), program, HEIGHT), hosttest::GREEN);
    // Replaces the range at the same binding point with the whole buffer, so the block starts at
    // byte 0 and the quad turns red.
    ASSERT_TRUE(lua_runs(state, "kq_gpu_buffer.bind_base(id, 2)"));
    EXPECT_EQ(hosttest::draw_quad_with(window->get_renderer(), program, HEIGHT), hosttest::RED);
}

// ---- Bad arguments ----

TEST_F(LuaLibGpuBufferGL, EveryRowCalledWithoutArgumentsPushesItsPresets)
{
    // Rows not named here push nothing.
    struct Preset {
        const char* row;
        GpuBufferNumbers pushed;
    };
    // The counter's preset 4294967295 is the largest 32-bit unsigned value, 2^32 - 1.
    const Preset presets[] = {
        {"atomic_counter_get_value", {4294967295.0}},
        {"create", {0}},
        {"create_from_uniform_block", {0}},
        {"map", {0}},
        {"map_range", {0}},
        {"sub_data_read_1f", {0}},
        {"sub_data_read_2f", {0, 0}},
        {"sub_data_read_3f", {0, 0, 0}},
        {"sub_data_read_4f", {0, 0, 0, 0}},
        {"sub_data_read_1ui", {0}},
    };
    // Holds known values while the rows are called with bad arguments, so a stray write would show
    // in the last check.
    const int id = filled_buffer(16, 9);
    // The table ends with an entry whose name is null.
    for (const luaL_Reg* row = qoz::LuaLibQozGpuBuffer::ROWS; row->name; ++row) {
        GpuBufferNumbers expected;
        for (const Preset& preset : presets)
            if (strcmp(preset.row, row->name) == 0)
                expected = preset.pushed;
        // Returning the call directly passes on exactly what the row pushed, so the number of
        // results is compared as well as their values; an unlisted row must give an empty list.
        EXPECT_EQ(returns_of(std::string("return kq_gpu_buffer.") + row->name + "()"), expected)
            << row->name;
        // Values of the wrong types where a number is read are argument errors.
        EXPECT_FALSE(lua_runs(state, std::string("kq_gpu_buffer.") + row->name +
                                         "({}, print, 'x', true, nil, {})"))
            << row->name;
    }
    EXPECT_EQ(held_floats(id), (std::vector<float>{9, 9, 9, 9}));
}

}  // namespace
