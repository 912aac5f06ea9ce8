// The GPU-buffer library in a script state of a headless window: creators and what they make,
// sub-data copies, values through a whole or ranged mapping (and nothing outside the mapped
// range), atomic counters, a compute program and a quad fed from buffers, matrices chosen by
// their selector texts, and every row called without arguments.
#include "host/lua/lua_lib_gpu_buffer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/foundation/mat4.h"
#include "core/foundation/object.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/capi/capi_texture.h"
#include "host/core/window_3d.h"
#include "tests/host/gl_quad.h"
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

const char* const GPU_BUFFER_FILL_COMPUTE_SHADER =
    "#version 430\n"
    "layout(local_size_x = 4) in;\n"
    "layout(std430, binding = 0) buffer Out { float values[]; };\n"
    "void main() { values[gl_GlobalInvocationID.x] = 0.5 + float(gl_GlobalInvocationID.x); }\n";

class LuaLibGpuBufferGL : public luatest::LuaScriptGLTest {
protected:
    // Compute programs and storage buffers need a core context of 4.3 or later.
    int gl_major() const override { return 4; }

    // The numbers that `code` returns, in order; a Lua error fails the test.
    GpuBufferNumbers returns_of(const std::string& code)
    {
        const int top = lua_gettop(state);
        GpuBufferNumbers numbers;
        if (luaL_loadstring(state, code.c_str()) != LUA_OK ||
            lua_pcall(state, 0, LUA_MULTRET, 0) != LUA_OK) {
            ADD_FAILURE() << code << ": " << lua_tostring(state, -1);
        } else {
            for (int i = top + 1; i <= lua_gettop(state); ++i) {
                EXPECT_EQ(lua_type(state, i), LUA_TNUMBER) << code << ", result " << i - top;
                numbers.push_back(lua_tonumber(state, i));
            }
        }
        lua_settop(state, top);
        return numbers;
    }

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

    void set_global(const char* name, const char* text)
    {
        lua_pushstring(state, text);
        lua_setglobal(state, name);
    }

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
        const vyk::GpuBufferData* data = data_of(id);
        if (!data || !data->is_allocated())
            return {};
        std::vector<float> values(data->size / sizeof(float));
        gl_proc<PFNGLBINDBUFFERPROC>("glBindBuffer")(GL_COPY_READ_BUFFER, data->buffer_object);
        gl_proc<PFNGLGETBUFFERSUBDATAPROC>("glGetBufferSubData")(
            GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(values.size() * sizeof(float)),
            values.data());
        gl_proc<PFNGLBINDBUFFERPROC>("glBindBuffer")(GL_COPY_READ_BUFFER, 0);
        return values;
    }

    static GLint buffer_parameter(const vyk::GpuBufferData* data, GLenum target, GLenum name)
    {
        GLint value = 0;
        gl_proc<PFNGLBINDBUFFERPROC>("glBindBuffer")(target, data->buffer_object);
        gl_proc<PFNGLGETBUFFERPARAMETERIVPROC>("glGetBufferParameteriv")(target, name, &value);
        gl_proc<PFNGLBINDBUFFERPROC>("glBindBuffer")(target, 0);
        return value;
    }
};

std::string gpu_buffer_lua_list(const float* values, int count)
{
    std::ostringstream text;
    for (int i = 0; i < count; ++i)
        text << (i ? ", " : "") << values[i];
    return text.str();
}

// ---- Sub-data copies ----

TEST_F(LuaLibGpuBufferGL, SubDataWritesReadBackThroughEachWidth)
{
    set_global("id", filled_buffer(64, 0));
    EXPECT_EQ(returns_of("kq_gpu_buffer.sub_data_write_4f(id, 0, 1, 2, 3, 4)\n"
                         "return kq_gpu_buffer.sub_data_read_4f(id, 0)"),
              (GpuBufferNumbers{1, 2, 3, 4}));

    struct Case {
        const char* code;
        GpuBufferNumbers expected;
    };
    const Case cases[] = {
        {"kq_gpu_buffer.sub_data_write_1f(id, 16, 1.5)\n"
         "return kq_gpu_buffer.sub_data_read_4f(id, 16)",
         {1.5, 0, 0, 0}},
        {"kq_gpu_buffer.sub_data_write_2f(id, 32, 1.5, 2.5)\n"
         "return kq_gpu_buffer.sub_data_read_2f(id, 32)",
         {1.5, 2.5}},
        {"kq_gpu_buffer.sub_data_write_3f(id, 48, 5, 6, 7)\n"
         "return kq_gpu_buffer.sub_data_read_3f(id, 48)",
         {5, 6, 7}},
        {"return kq_gpu_buffer.sub_data_read_1f(id, 4)", {2}},
        // Unsigned values wrap modulo 2^32.
        {"kq_gpu_buffer.sub_data_write_1ui(id, 60, -1)\n"
         "return kq_gpu_buffer.sub_data_read_1ui(id, 60)",
         {4294967295.0}},
        // A missing value writes 0.
        {"kq_gpu_buffer.sub_data_write_4f(id, 0, 9)\n"
         "return kq_gpu_buffer.sub_data_read_4f(id, 0)",
         {9, 0, 0, 0}},
        // A copy past the buffer's end is refused by the GL: the read pushes zeros.
        {"kq_gpu_buffer.sub_data_write_4f(id, 56, 1, 1, 1, 1)\n"
         "return kq_gpu_buffer.sub_data_read_4f(id, 56)",
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(returns_of(c.code), c.expected) << c.code;
    EXPECT_FLOAT_EQ(held_floats(static_cast<int>(number_of("id")))[14], 7.0f)
        << "the copy past the end left bytes 56 to 59 alone";
    EXPECT_TRUE(lua_runs(state, "assert(math.type(kq_gpu_buffer.sub_data_read_1ui(id, 60)) =="
                                " 'float')"));
}

TEST_F(LuaLibGpuBufferGL, ReadersOfAnUnknownBufferPushZerosAndTheCounterAllBitsSet)
{
    set_global("id", filled_buffer(16, 3));
    struct Case {
        const char* code;
        GpuBufferNumbers expected;
    };
    const Case cases[] = {
        {"return kq_gpu_buffer.sub_data_read_4f(12345, 0)", {0, 0, 0, 0}},
        {"return kq_gpu_buffer.sub_data_read_3f(12345, 0)", {0, 0, 0}},
        {"return kq_gpu_buffer.sub_data_read_1ui(12345, 0)", {0}},
        {"return kq_gpu_buffer.atomic_counter_get_value(12345, 0)", {4294967295.0}},
        {"return kq_gpu_buffer.map(12345, 'GL_READ_WRITE')", {0}},
        {"return kq_gpu_buffer.map_range(12345, 0, 4, 'GL_MAP_WRITE_BIT')", {0}},
        // The buffer itself still reads.
        {"return kq_gpu_buffer.sub_data_read_2f(id, 8)", {3, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(returns_of(c.code), c.expected) << c.code;
}

// ---- Creating ----

TEST_F(LuaLibGpuBufferGL, CreatorsMakeTheBufferTheirTextsAskForOrPushZero)
{
    set_global("VS", hosttest::QUAD_VERTEX_SHADER);
    set_global("PS", GPU_BUFFER_TINT_PIXEL_SHADER);
    ASSERT_TRUE(lua_runs(state, "program = kq_gpu_program.create(VS, PS)\n"
                                "kq_gpu_program.bind(program)\n"
                                "kq_gpu_program.bind(0)"));
    vyk::GpuProgram* program =
        window->fetch_VYK_gpu_program(static_cast<int>(number_of("program")));
    ASSERT_NE(program, nullptr);
    GLint block_size = 0;
    gl_proc<PFNGLGETACTIVEUNIFORMBLOCKIVPROC>("glGetActiveUniformBlockiv")(
        program->get_data_ptr()->program_object, 0, GL_UNIFORM_BLOCK_DATA_SIZE, &block_size);
    ASSERT_GT(block_size, 0);

    struct Made {
        bool made;
        vyk::GPU_BUFFER_TYPE type;
        GLenum target;
        GLint size;
        GLint usage;
    };
    const Made NOT_MADE = {false, vyk::GPU_BUFFER_TYPE_VERTEX, 0, 0, 0};
    struct Case {
        const char* code;
        Made made;
    };
    const Case cases[] = {
        {"kq_gpu_buffer.create('UNIFORM', 'GL_DYNAMIC_DRAW', 0, nil)", NOT_MADE},
        {"kq_gpu_buffer.create(nil, 'GL_DYNAMIC_DRAW', 16, nil)", NOT_MADE},
        {"kq_gpu_buffer.create()", NOT_MADE},
        {"kq_gpu_buffer.create_from_uniform_block('GL_DYNAMIC_DRAW', program + 1000, 0, nil)",
         NOT_MADE},
        {"kq_gpu_buffer.create('UNIFORM', 'GL_DYNAMIC_DRAW', 48, nil)",
         {true, vyk::GPU_BUFFER_TYPE_UNIFORM, GL_UNIFORM_BUFFER, 48, GL_DYNAMIC_DRAW}},
        // No usage reads static-read; a size wraps modulo 2^32.
        {"kq_gpu_buffer.create('ATOMIC_COUNTER', nil, 4294967296 + 64)",
         {true, vyk::GPU_BUFFER_TYPE_ATOMIC_COUNTER, GL_ATOMIC_COUNTER_BUFFER, 64,
          GL_STATIC_READ}},
        {"kq_gpu_buffer.create('SHADER_STORAGE', 'GL_STREAM_COPY', 32, 'map_read')",
         {true, vyk::GPU_BUFFER_TYPE_SHADER_STORAGE, GL_SHADER_STORAGE_BUFFER, 32,
          GL_STREAM_COPY}},
        // Any other type text makes a plain vertex buffer.
        {"kq_gpu_buffer.create('INDEX', 'GL_STATIC_DRAW', 24)",
         {true, vyk::GPU_BUFFER_TYPE_VERTEX, GL_ARRAY_BUFFER, 24, GL_STATIC_DRAW}},
        {"kq_gpu_buffer.create('uniform', 'GL_DYNAMIC_DRAW', 20)",
         {true, vyk::GPU_BUFFER_TYPE_VERTEX, GL_ARRAY_BUFFER, 20, GL_DYNAMIC_DRAW}},
        {"kq_gpu_buffer.create_from_uniform_block('GL_STREAM_DRAW', program, 0, nil)",
         {true, vyk::GPU_BUFFER_TYPE_UNIFORM, GL_UNIFORM_BUFFER, block_size, GL_STREAM_DRAW}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const GpuBufferNumbers pushed = returns_of(std::string("return ") + c.code);
        ASSERT_EQ(pushed.size(), 1u);
        const int id = static_cast<int>(pushed[0]);
        if (!c.made.made) {
            EXPECT_EQ(id, 0);
            continue;
        }
        vyk::GpuBufferData* data = data_of(id);
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(data->is_allocated());
        EXPECT_EQ(data->type, c.made.type);
        EXPECT_EQ(buffer_parameter(data, c.made.target, GL_BUFFER_SIZE), c.made.size);
        EXPECT_EQ(buffer_parameter(data, c.made.target, GL_BUFFER_USAGE), c.made.usage);
    }
    EXPECT_TRUE(lua_runs(state, "local id = kq_gpu_buffer.create('UNIFORM', nil, 16)\n"
                                "assert(id > 0 and math.type(id) == 'float')"));
}

TEST_F(LuaLibGpuBufferGL, StateWordsAskForImmutableStorage)
{
    const int id = static_cast<int>(number_of(
        "kq_gpu_buffer.create('SHADER_STORAGE', 'GL_DYNAMIC_DRAW', 32,"
        " 'immutable_storage map_write dynamic_storage')"));
    vyk::GpuBufferData* data = data_of(id);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(buffer_parameter(data, GL_SHADER_STORAGE_BUFFER, GL_BUFFER_IMMUTABLE_STORAGE),
              GL_TRUE);
}

// ---- Values through a mapping ----

TEST_F(LuaLibGpuBufferGL, SettersWriteOnlyWhileTheBufferIsMapped)
{
    const int id = filled_buffer(64, 9);
    set_global("id", id);
    int texture = 0;
    ASSERT_EQ(qoz_texture_create_2d(0, &texture, 2, 2, 3, false), 1);
    window->fetch_VYK_texture(texture)->get_data_ptr()->bindless_handle = 0x3F8000003F800000ull;
    set_global("texture", texture);

    ASSERT_TRUE(lua_runs(state, "kq_gpu_buffer.set_value_1f(id, 0, 5)"));
    EXPECT_EQ(held_floats(id)[0], 9.0f) << "unmapped: nothing written";

    ASSERT_TRUE(lua_runs(state, "assert(kq_gpu_buffer.map(id, 'GL_WRITE_ONLY') == 1)\n"
                                "kq_gpu_buffer.set_value_1f(id, 0, 5)\n"
                                "kq_gpu_buffer.set_value_2f(id, 8, 6, 7)\n"
                                "kq_gpu_buffer.set_value_3f(id, 16, 1, 2, 3)\n"
                                "kq_gpu_buffer.set_value_4f(id, 32, 4, 5, 6, 7)\n"
                                "kq_gpu_buffer.set_value_1ui(id, 48, 1065353216)\n"
                                "kq_gpu_buffer.set_value_1ui64_bindless_texture(id, 56, texture)\n"
                                "kq_gpu_buffer.unmap(id)\n"
                                "kq_gpu_buffer.set_value_1f(id, 4, 5)"));
    // 1065353216 is the bit pattern of 1.0f; the handle holds it twice.
    const std::vector<float> expected = {5, 9, 6, 7, 1, 2, 3, 9, 4, 5, 6, 7, 1, 9, 1, 1};
    EXPECT_EQ(held_floats(id), expected);

    // A number as access is its text, which names no access: write only.
    EXPECT_EQ(number_of("kq_gpu_buffer.map(id, 5)"), 1);
    EXPECT_TRUE(lua_runs(state, "kq_gpu_buffer.unmap(id)"));
}

TEST_F(LuaLibGpuBufferGL, WritesPastTheMappedRangeChangeNothing)
{
    const int id = filled_buffer(64, 9);
    set_global("id", id);
    int texture = 0;
    ASSERT_EQ(qoz_texture_create_2d(0, &texture, 2, 2, 3, false), 1);
    set_global("texture", texture);
    ASSERT_TRUE(lua_runs(state, "camera = kq_camera.create_persp(60, 1, 1, 100)"));

    // Bytes 16 to 31 mapped: offsets count from the range's start.
    ASSERT_EQ(number_of("kq_gpu_buffer.map_range(id, 16, 16, 'GL_MAP_WRITE_BIT')"), 1);
    const char* const outside[] = {
        "kq_gpu_buffer.set_value_4f(id, 4, 1, 1, 1, 1)",
        "kq_gpu_buffer.set_value_3f(id, 8, 1, 1, 1)",
        "kq_gpu_buffer.set_value_2f(id, 12, 1, 1)",
        "kq_gpu_buffer.set_value_1f(id, 16, 1)",
        "kq_gpu_buffer.set_value_1ui(id, 13, 1)",
        "kq_gpu_buffer.set_value_1ui64_bindless_texture(id, 12, texture)",
        "kq_gpu_buffer.set_matrix4x4(id, 0, camera, 'camera view')",
        // Offsets wrap to the top of the 64-bit range.
        "kq_gpu_buffer.set_value_1f(id, -1, 1)",
        "kq_gpu_buffer.set_value_4f(id, -8, 1, 1, 1, 1)",
        "kq_gpu_buffer.set_value_1f(id, 2^32 + 12, 1)",
    };
    for (const char* code : outside)
        EXPECT_TRUE(lua_runs(state, code)) << code;
    ASSERT_TRUE(lua_runs(state, "kq_gpu_buffer.set_value_1f(id, 12, 5)\n"
                                "kq_gpu_buffer.unmap(id)"));
    std::vector<float> expected(16, 9.0f);
    expected[7] = 5;
    EXPECT_EQ(held_floats(id), expected);

    // The whole buffer mapped: its end is the limit.
    ASSERT_EQ(number_of("kq_gpu_buffer.map(id, 'GL_READ_WRITE')"), 1);
    ASSERT_TRUE(lua_runs(state, "kq_gpu_buffer.set_value_4f(id, 52, 1, 1, 1, 1)\n"
                                "kq_gpu_buffer.set_matrix4x4(id, 4, camera, 'camera view')\n"
                                "kq_gpu_buffer.set_value_1ui(id, 64, 1)\n"
                                "kq_gpu_buffer.set_value_1f(id, 60, 6)\n"
                                "kq_gpu_buffer.unmap(id)"));
    expected[15] = 6;
    EXPECT_EQ(held_floats(id), expected);
}

TEST_F(LuaLibGpuBufferGL, RangeMappingsTheGLRefusesPushZeroAndWriteNothing)
{
    const int id = filled_buffer(32, 9);
    set_global("id", id);
    struct Case {
        const char* code;
        double expected;
    };
    const Case cases[] = {
        // -1 reads as offset 4294967295, past the buffer.
        {"kq_gpu_buffer.map_range(id, -1, 16, 'GL_MAP_WRITE_BIT')", 0},
        {"kq_gpu_buffer.map_range(id, 0, -1, 'GL_MAP_WRITE_BIT')", 0},
        {"kq_gpu_buffer.map_range(id, 16, 32, 'GL_MAP_WRITE_BIT')", 0},
        {"kq_gpu_buffer.map_range(id, 0, 16, 'no bits')", 0},
        {"kq_gpu_buffer.map_range(id, 0, 16)", 0},
        {"kq_gpu_buffer.map_range(id, 16, 16, 'GL_MAP_READ_BIT|GL_MAP_WRITE_BIT')", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number_of(c.code), c.expected) << c.code;
        EXPECT_TRUE(lua_runs(state, "kq_gpu_buffer.set_value_1f(id, 0, 1)\n"
                                    "kq_gpu_buffer.unmap(id)"));
    }
    std::vector<float> expected(8, 9.0f);
    expected[4] = 1;  // the one range mapped, at its start
    EXPECT_EQ(held_floats(id), expected);
}

// ---- Counters, compute and binding ----

TEST_F(LuaLibGpuBufferGL, AtomicCountersReadWhatWasSet)
{
    EXPECT_EQ(returns_of("id = kq_gpu_buffer.create('ATOMIC_COUNTER', 'GL_DYNAMIC_DRAW', 16)\n"
                         "kq_gpu_buffer.bind(id)\n"
                         "kq_gpu_buffer.atomic_counter_set_value(id, 2, 7)\n"
                         "kq_gpu_buffer.atomic_counter_set_value(id, 0, -2)\n"
                         "return kq_gpu_buffer.atomic_counter_get_value(id, 2),\n"
                         "       kq_gpu_buffer.atomic_counter_get_value(id, 0),\n"
                         "       kq_gpu_buffer.atomic_counter_get_value(id, 4),\n"
                         "       kq_gpu_buffer.atomic_counter_get_value(12345, 0),\n"
                         "       kq_gpu_buffer.sub_data_read_1ui(id, 8)"),
              (GpuBufferNumbers{7, 4294967294.0, 4294967295.0, 4294967295.0, 7}));
}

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
    gl_proc<PFNGLMEMORYBARRIERPROC>("glMemoryBarrier")(GL_BUFFER_UPDATE_BARRIER_BIT);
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
    ASSERT_TRUE(lua_runs(state, "program = kq_gpu_program.create(VS, PS)\n"
                                "kq_gpu_program.bind(program)\n"
                                "kq_gpu_program.bind(0)\n"
                                "kq_gpu_program.set_uniform_block_binding(program, 0, 2)\n"
                                "id = kq_gpu_buffer.create('UNIFORM', 'GL_DYNAMIC_DRAW', 512)\n"
                                "kq_gpu_buffer.bind(id)\n"
                                "kq_gpu_buffer.sub_data_write_4f(id, 16, 1, 0, 0, 1)\n"
                                "kq_gpu_buffer.sub_data_write_4f(id, 272, 0, 1, 0, 1)"));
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
    ASSERT_TRUE(lua_runs(state, "kq_gpu_buffer.bind_range(id, 2, 256, 32)"));
    EXPECT_EQ(hosttest::draw_quad_with(window->get_renderer(), program, HEIGHT), hosttest::GREEN);
    ASSERT_TRUE(lua_runs(state, "kq_gpu_buffer.bind_base(id, 2)"));
    EXPECT_EQ(hosttest::draw_quad_with(window->get_renderer(), program, HEIGHT), hosttest::RED);
}

// ---- Matrices ----

TEST_F(LuaLibGpuBufferGL, MatrixTextsChooseTheMatrixWritten)
{
    const float view_values[16] = {1, 2, 0, 0, 0, 1, 3, 0, 4, 0, 1, 0, 5, 6, 7, 1};
    const float projection_values[16] = {2, 0, 1, 0, 0, 3, 0, 2, 1, 0, 4, 0, 0, 1, 0, 1};
    vyk::mat4 view, projection;
    view.from_float_array(view_values);
    projection.from_float_array(projection_values);
    ASSERT_TRUE(lua_runs(state, "camera = kq_camera.create_persp(60, 1, 1, 100)\n"
                                "kq_camera.set_view_matrix_4x4(camera, " +
                                    gpu_buffer_lua_list(view_values, 16) +
                                    ")\n"
                                    "kq_camera.set_projection_matrix_4x4(camera, " +
                                    gpu_buffer_lua_list(projection_values, 16) +
                                    ")\n"
                                    "object = kq_object.create()\n"
                                    "kq_object.set_position(object, 1, 2, 3)"));
    vyk::Object* object = window->fetch_VYK_object(static_cast<int>(number_of("object")));
    ASSERT_NE(object, nullptr);

    struct Case {
        const char* selector;
        const char* node;
        bool written;
        vyk::mat4 expected;
    };
    const Case cases[] = {
        {"camera view_projection", "camera", true, projection * view},
        {"camera view", "camera", true, view},
        {"camera projection", "camera", true, projection},
        // "camera" is looked for first: the node is taken as a camera.
        {"camera object view", "camera", true, view},
        {"camera object local_transform", "object", false, {}},
        {"camera", "camera", false, {}},
        {"object local_transform", "object", true, object->get_transform()},
        {"object global_transform", "id", false, {}},
        {"view_projection", "camera", false, {}},
    };
    set_global("id", filled_buffer(80, -1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        set_global("selector", c.selector);
        ASSERT_TRUE(lua_runs(state, std::string("kq_gpu_buffer.map(id)\n"
                                                "for o = 0, 76, 4 do kq_gpu_buffer.set_value_1f"
                                                "(id, o, -1) end\n"
                                                "kq_gpu_buffer.set_matrix4x4(id, 16, ") +
                                        c.node + ", selector)\nkq_gpu_buffer.unmap(id)"));
        const GpuBufferNumbers stored =
            returns_of("kq_gpu_buffer.bind(id)\n"
                       "local m = {}\n"
                       "for o = 16, 64, 16 do\n"
                       "  for _, v in ipairs({kq_gpu_buffer.sub_data_read_4f(id, o)}) do\n"
                       "    m[#m + 1] = v\n"
                       "  end\n"
                       "end\n"
                       "return kq_gpu_buffer.sub_data_read_1f(id, 12), table.unpack(m)");
        ASSERT_EQ(stored.size(), 17u);
        EXPECT_EQ(stored[0], -1) << "before the offset";
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(stored[1 + i], c.written ? c.expected.ptr()[i] : -1.0f) << i;
    }
}

// ---- Bad arguments ----

TEST_F(LuaLibGpuBufferGL, EveryRowCalledWithoutArgumentsPushesItsPresets)
{
    // Rows not named here push nothing.
    struct Preset {
        const char* row;
        GpuBufferNumbers pushed;
    };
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
    const int id = filled_buffer(16, 9);
    for (const luaL_Reg* row = qoz::LuaLibQozGpuBuffer::ROWS; row->name; ++row) {
        GpuBufferNumbers expected;
        for (const Preset& preset : presets)
            if (strcmp(preset.row, row->name) == 0)
                expected = preset.pushed;
        EXPECT_EQ(returns_of(std::string("return kq_gpu_buffer.") + row->name + "()"), expected)
            << row->name;
        // Values of the wrong types read as none.
        EXPECT_TRUE(lua_runs(state, std::string("kq_gpu_buffer.") + row->name +
                                        "({}, print, 'x', true, nil, {})"))
            << row->name;
    }
    EXPECT_EQ(held_floats(id), (std::vector<float>{9, 9, 9, 9}));
}

}  // namespace
