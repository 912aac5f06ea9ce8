// kq_gpu_buffer in both languages on a headless window: sub-data copies round trip at each
// width, readers of an unknown buffer give their presets, creation makes the three script types
// and a vertex buffer for any other type text, values go in through a whole or ranged mapping
// and nothing outside it, matrices chosen by their texts, atomic counters. The buffers are read
// back past the library. What only one language has (Lua's compute program and its calls
// without arguments, Python's parser refusals) is tested in that language's own tests.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture.h"
#include "host/scene/scene_node_type.h"
#include "host/scene/window_3d.h"
#include "tests/host/gl_quad.h"
#include "tests/host/gpu_buffer_probes.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"

namespace gpu_buffer_test {

// The second vector of the block colours the quad; std140 makes the block 32 bytes.
const char* const GPU_BUFFER_TINT_PIXEL_SHADER =
    "#version 330\n"
    "layout(std140) uniform Tint { vec4 unused; vec4 tint; };\n"
    "out vec4 colour;\n"
    "void main() { colour = tint; }\n";

using hosttest::gl_proc;
using script_languages::Outcome;

std::string number_list(const float* values, int count)
{
    std::ostringstream text;
    for (int i = 0; i < count; ++i)
        text << (i ? ", " : "") << values[i];
    return text.str();
}

class GpuBufferTest : public script_languages::ScriptLanguagesGLTest {
protected:
    // Storage buffers need a core context of 4.3 or later.
    int gl_major() const override { return 4; }

    std::string libraries() const override { return "kq_gpu_buffer, kq_gpu_program, kq_camera, kq_object"; }

    vyk::GpuBufferData* data_of(int id) const
    {
        vyk::GpuBuffer* buffer = window->fetch_VYK_gpu_buffer(id);
        return buffer ? buffer->get_data() : nullptr;
    }

    // A storage buffer of `bytes` bytes made by the script as the global `name`, bound, every
    // float set to `fill`; its id.
    int filled_buffer(const std::string& name, unsigned bytes, float fill)
    {
        EXPECT_TRUE(run(name + " = kq_gpu_buffer.create('SHADER_STORAGE', 'GL_DYNAMIC_COPY', " +
                        std::to_string(bytes) + ", '')\nkq_gpu_buffer.bind(" + name + ")"));
        for (unsigned offset = 0; offset < bytes; offset += 4)
            run("kq_gpu_buffer.sub_data_write_1f(" + name + ", " + std::to_string(offset) + ", " +
                std::to_string(fill) + ")");
        const int id = whole_number(name);
        EXPECT_NE(data_of(id), nullptr);
        return id;
    }

    // The buffer's floats as the GL holds them.
    std::vector<float> held_floats(int id) const
    {
        return hosttest::gpu_buffer_floats(data_of(id));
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

struct Case {
    const char* code;  // statements run first, "" for none
    const char* call;
    Outcome outcome;
};

TEST_P(GpuBufferTest, SubDataWritesReadBackThroughEachWidth)
{
    const int id = filled_buffer("buf", 64, 0);
    const Case cases[] = {
        {"kq_gpu_buffer.sub_data_write_4f(buf, 0, 1, 2, 3, 4)",
         "kq_gpu_buffer.sub_data_read_4f(buf, 0)", "1.0, 2.0, 3.0, 4.0"},
        {"", "kq_gpu_buffer.sub_data_read_1f(buf, 4)", "2.0"},
        {"kq_gpu_buffer.sub_data_write_1f(buf, 16, 1.5)",
         "kq_gpu_buffer.sub_data_read_4f(buf, 16)", "1.5, 0.0, 0.0, 0.0"},
        {"kq_gpu_buffer.sub_data_write_2f(buf, 32, 1.5, 2.5)",
         "kq_gpu_buffer.sub_data_read_2f(buf, 32)", "1.5, 2.5"},
        {"kq_gpu_buffer.sub_data_write_3f(buf, 48, 5, 6, 7)",
         "kq_gpu_buffer.sub_data_read_3f(buf, 48)", "5.0, 6.0, 7.0"},
        // Unsigned values wrap modulo 2^32; Lua gives numbers, Python ints.
        {"kq_gpu_buffer.sub_data_write_1ui(buf, 60, -1)",
         "kq_gpu_buffer.sub_data_read_1ui(buf, 60)", {"4294967295.0", "4294967295"}},
        // A copy past the buffer's end is refused by the GL: the read gives zeros.
        {"kq_gpu_buffer.sub_data_write_4f(buf, 56, 1, 1, 1, 1)",
         "kq_gpu_buffer.sub_data_read_4f(buf, 56)", "0.0, 0.0, 0.0, 0.0"},
        // A missing value: Lua writes 0, Python's parser refuses the call.
        {"", "kq_gpu_buffer.sub_data_write_4f(buf, 0, 9)",
         {"", "TypeError: function takes exactly 6 arguments (3 given)"}},
        {"", "kq_gpu_buffer.sub_data_read_4f(buf, 0)",
         {"9.0, 0.0, 0.0, 0.0", "1.0, 2.0, 3.0, 4.0"}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(run(c.code)) << c.code;
        EXPECT_EQ(outcome(c.call), expected(c.outcome)) << c.code << "\n" << c.call;
    }
    EXPECT_FLOAT_EQ(held_floats(id)[14], 7.0f) << "the copy past the end left bytes 56 to 59 alone";
}

TEST_P(GpuBufferTest, ReadersOfAnUnknownBufferGiveTheirPresets)
{
    filled_buffer("buf", 16, 3);
    const Case cases[] = {
        {"", "kq_gpu_buffer.sub_data_read_4f(12345, 0)", "0.0, 0.0, 0.0, 0.0"},
        {"", "kq_gpu_buffer.sub_data_read_3f(12345, 0)", "0.0, 0.0, 0.0"},
        {"", "kq_gpu_buffer.sub_data_read_1f(12345, 0)", "0.0"},
        {"", "kq_gpu_buffer.sub_data_read_1ui(12345, 0)", {"0.0", "0"}},
        {"", "kq_gpu_buffer.atomic_counter_get_value(12345, 0)", {"4294967295.0", "4294967295"}},
        {"", "kq_gpu_buffer.map(12345, 'GL_READ_WRITE')", {"0.0", "0"}},
        {"", "kq_gpu_buffer.map_range(12345, 0, 4, 'GL_MAP_WRITE_BIT')", {"0.0", "0"}},
        {"", "kq_gpu_buffer.set_matrix4x4(12345, 0, 1, 'camera view')", {"", ""}},
        // A creator that makes nothing gives 0: a number in Lua, an int in Python.
        {"", "kq_gpu_buffer.create('UNIFORM', 'GL_DYNAMIC_DRAW', 0, '')", {"0.0", "0"}},
        // The buffer itself still reads.
        {"", "kq_gpu_buffer.sub_data_read_2f(buf, 8)", "3.0, 3.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome(c.call), expected(c.outcome)) << c.call;
}

// The three script types make their buffers and any other type text a vertex buffer; a size of
// 0 or a missing program makes none and gives 0.
TEST_P(GpuBufferTest, CreatorsMakeTheScriptTypesAVertexBufferForOtherNamesAndZeroOtherwise)
{
    set_text("VS", hosttest::QUAD_VERTEX_SHADER);
    set_text("PS", GPU_BUFFER_TINT_PIXEL_SHADER);
    ASSERT_TRUE(run("program = kq_gpu_program.create(VS, PS)\n"
                    "kq_gpu_program.bind(program)\n"
                    "kq_gpu_program.bind(0)"));
    vyk::GpuProgram* program = window->fetch_VYK_gpu_program(whole_number("program"));
    ASSERT_NE(program, nullptr);
    GLint block_size = 0;
    gl_proc<PFNGLGETACTIVEUNIFORMBLOCKIVPROC>("glGetActiveUniformBlockiv")(
        program->get_data_ptr()->program_object, 0, GL_UNIFORM_BLOCK_DATA_SIZE, &block_size);
    ASSERT_GT(block_size, 0);

    struct Made {
        const char* call;
        bool lua_only;  // Python refuses the call: its parser, or nil, which it does not have
        bool made;
        vyk::GPU_BUFFER_TYPE type;
        GLenum target;
        GLint size;
        GLint usage;
    };
    const Made cases[] = {
        {"kq_gpu_buffer.create('UNIFORM', 'GL_DYNAMIC_DRAW', 48, '')", false, true,
         vyk::GPU_BUFFER_TYPE_UNIFORM, GL_UNIFORM_BUFFER, 48, GL_DYNAMIC_DRAW},
        {"kq_gpu_buffer.create('ATOMIC_COUNTER', 'GL_STREAM_READ', 16, '')", false, true,
         vyk::GPU_BUFFER_TYPE_ATOMIC_COUNTER, GL_ATOMIC_COUNTER_BUFFER, 16, GL_STREAM_READ},
        {"kq_gpu_buffer.create('SHADER_STORAGE', 'GL_STREAM_COPY', 32, 'map_read')", false,
         true, vyk::GPU_BUFFER_TYPE_SHADER_STORAGE, GL_SHADER_STORAGE_BUFFER, 32,
         GL_STREAM_COPY},
        {"kq_gpu_buffer.create('VERTEX', 'GL_STATIC_DRAW', 24, '')", false, true,
         vyk::GPU_BUFFER_TYPE_VERTEX, GL_ARRAY_BUFFER, 24, GL_STATIC_DRAW},
        {"kq_gpu_buffer.create('INDEX', 'GL_DYNAMIC_DRAW', 20, '')", false, true,
         vyk::GPU_BUFFER_TYPE_VERTEX, GL_ARRAY_BUFFER, 20, GL_DYNAMIC_DRAW},
        {"kq_gpu_buffer.create('UNIFORM_', 'GL_STATIC_DRAW', 24, '')", false, true,
         vyk::GPU_BUFFER_TYPE_VERTEX, GL_ARRAY_BUFFER, 24, GL_STATIC_DRAW},
        {"kq_gpu_buffer.create('uniform', 'GL_STATIC_DRAW', 24, '')", false, true,
         vyk::GPU_BUFFER_TYPE_VERTEX, GL_ARRAY_BUFFER, 24, GL_STATIC_DRAW},
        {"kq_gpu_buffer.create('', 'GL_STATIC_DRAW', 24, '')", false, true,
         vyk::GPU_BUFFER_TYPE_VERTEX, GL_ARRAY_BUFFER, 24, GL_STATIC_DRAW},
        {"kq_gpu_buffer.create('UNIFORM', 'GL_DYNAMIC_DRAW', 0, '')", false, false, {}, 0, 0, 0},
        {"kq_gpu_buffer.create_from_uniform_block('GL_STATIC_DRAW', 12345, 0, '')", false, false,
         {}, 0, 0, 0},
        {"kq_gpu_buffer.create_from_uniform_block('GL_STREAM_DRAW', program, 0, '')", false,
         true, vyk::GPU_BUFFER_TYPE_UNIFORM, GL_UNIFORM_BUFFER, block_size, GL_STREAM_DRAW},
        // No usage reads static read in Lua, where texts and the state may be left out.
        {"kq_gpu_buffer.create('ATOMIC_COUNTER', nil, 64)", true, true,
         vyk::GPU_BUFFER_TYPE_ATOMIC_COUNTER, GL_ATOMIC_COUNTER_BUFFER, 64, GL_STATIC_READ},
        {"kq_gpu_buffer.create(nil, 'GL_DYNAMIC_DRAW', 16, nil)", true, false, {}, 0, 0, 0},
        {"kq_gpu_buffer.create()", true, false, {}, 0, 0, 0},
    };
    for (const Made& c : cases) {
        SCOPED_TRACE(c.call);
        const unsigned long before = hosttest::gpu_buffer_count();
        if (c.lua_only && !lua()) {
            EXPECT_NE(outcome(c.call).find("Error: "), std::string::npos);
            EXPECT_EQ(hosttest::gpu_buffer_count(), before);
            continue;
        }
        const int id = whole_number(c.call);
        EXPECT_EQ(hosttest::gpu_buffer_count(), before + (c.made ? 1 : 0));
        if (!c.made) {
            EXPECT_EQ(id, 0);
            continue;
        }
        vyk::GpuBufferData* data = data_of(id);
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(data->is_allocated());
        EXPECT_EQ(data->type, c.type);
        EXPECT_EQ(buffer_parameter(data, c.target, GL_BUFFER_SIZE), c.size);
        EXPECT_EQ(buffer_parameter(data, c.target, GL_BUFFER_USAGE), c.usage);
    }
    // A size past 32 bits would wrap into a small one: the call is refused and makes nothing.
    const unsigned long before = hosttest::gpu_buffer_count();
    EXPECT_TRUE(refuses_number(
        "kq_gpu_buffer.create('SHADER_STORAGE', 'GL_STREAM_COPY', 4294967296 + 32, '')"));
    EXPECT_EQ(hosttest::gpu_buffer_count(), before);
}

TEST_P(GpuBufferTest, StateWordsAskForImmutableStorage)
{
    const int id = whole_number("kq_gpu_buffer.create('SHADER_STORAGE', 'GL_DYNAMIC_DRAW', 32,"
                                " 'immutable_storage map_write dynamic_storage')");
    vyk::GpuBufferData* data = data_of(id);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(buffer_parameter(data, GL_SHADER_STORAGE_BUFFER, GL_BUFFER_IMMUTABLE_STORAGE),
              GL_TRUE);
}

TEST_P(GpuBufferTest, SettersWriteOnlyWhileTheBufferIsMapped)
{
    const int id = filled_buffer("buf", 64, 9);
    int texture = 0;
    ASSERT_EQ(qoz_texture_create_2d(0, &texture, 2, 2, 3, false), 1);
    // A handle whose two halves read as 1.0f.
    window->fetch_VYK_texture(texture)->get_data_ptr()->bindless_handle = 0x3F8000003F800000ull;
    ASSERT_TRUE(run("texture = " + std::to_string(texture) + "\n" +
                    "kq_gpu_buffer.set_value_1f(buf, 0, 5)"));
    EXPECT_EQ(held_floats(id)[0], 9.0f) << "unmapped: nothing written";

    EXPECT_EQ(outcome("kq_gpu_buffer.map(buf, 'GL_WRITE_ONLY')"), expected({"1.0", "1"}));
    ASSERT_TRUE(run("kq_gpu_buffer.set_value_1f(buf, 0, 5)\n"
                    "kq_gpu_buffer.set_value_2f(buf, 8, 6, 7)\n"
                    "kq_gpu_buffer.set_value_3f(buf, 16, 1, 2, 3)\n"
                    "kq_gpu_buffer.set_value_4f(buf, 32, 4, 5, 6, 7)\n"
                    "kq_gpu_buffer.set_value_1ui(buf, 48, 1065353216)\n"
                    "kq_gpu_buffer.set_value_1ui64_bindless_texture(buf, 56, texture)\n"
                    "kq_gpu_buffer.unmap(buf)\n"
                    "kq_gpu_buffer.set_value_1f(buf, 4, 5)"));
    // 1065353216 is the bit pattern of 1.0f; the handle holds it twice.
    const std::vector<float> expected_floats = {5, 9, 6, 7, 1, 2, 3, 9, 4, 5, 6, 7, 1, 9, 1, 1};
    EXPECT_EQ(held_floats(id), expected_floats);

    // A number as access is its text in Lua, which names no access: write only. Python's
    // parser refuses it.
    EXPECT_EQ(outcome("kq_gpu_buffer.map(buf, 5)"),
              expected({"1.0", "TypeError: argument 2 must be str, not int"}));
    EXPECT_TRUE(run("kq_gpu_buffer.unmap(buf)"));
}

TEST_P(GpuBufferTest, WritesPastTheMappedRangeChangeNothing)
{
    const int id = filled_buffer("buf", 64, 9);
    int texture = 0;
    ASSERT_EQ(qoz_texture_create_2d(0, &texture, 2, 2, 3, false), 1);
    ASSERT_TRUE(run("texture = " + std::to_string(texture) + "\n" +
                    "camera = kq_camera.create_persp(60, 1, 1, 100)"));

    // Bytes 16 to 31 mapped: offsets count from the range's start.
    ASSERT_EQ(whole_number("kq_gpu_buffer.map_range(buf, 16, 16, 'GL_MAP_WRITE_BIT')"), 1);
    const char* const outside[] = {
        "kq_gpu_buffer.set_value_4f(buf, 4, 1, 1, 1, 1)",
        "kq_gpu_buffer.set_value_3f(buf, 8, 1, 1, 1)",
        "kq_gpu_buffer.set_value_2f(buf, 12, 1, 1)",
        "kq_gpu_buffer.set_value_1f(buf, 16, 1)",
        "kq_gpu_buffer.set_value_1ui(buf, 13, 1)",
        "kq_gpu_buffer.set_value_1ui64_bindless_texture(buf, 12, texture)",
        "kq_gpu_buffer.set_matrix4x4(buf, 0, camera, 'camera view')",
        // Lua's offsets wrap to the top of the 64-bit range, Python's to the top of 32 bits.
        "kq_gpu_buffer.set_value_1f(buf, -1, 1)",
        "kq_gpu_buffer.set_value_4f(buf, -8, 1, 1, 1, 1)",
    };
    for (const char* code : outside)
        EXPECT_TRUE(run(code)) << code;
    // 2^32 + 8: past the range in Lua; Python refuses it rather than wrap it to offset 8.
    if (lua())
        EXPECT_TRUE(run("kq_gpu_buffer.set_value_1f(buf, 4294967296 + 8, 4)"));
    else
        EXPECT_TRUE(refuses_number("kq_gpu_buffer.set_value_1f(buf, 4294967296 + 8, 4)"));
    ASSERT_TRUE(run("kq_gpu_buffer.set_value_1f(buf, 12, 5)\n"
                    "kq_gpu_buffer.unmap(buf)"));
    std::vector<float> expected_floats(16, 9.0f);
    expected_floats[7] = 5;
    EXPECT_EQ(held_floats(id), expected_floats);

    // The whole buffer mapped: its end is the limit.
    ASSERT_EQ(whole_number("kq_gpu_buffer.map(buf, 'GL_READ_WRITE')"), 1);
    ASSERT_TRUE(run("kq_gpu_buffer.set_value_4f(buf, 52, 1, 1, 1, 1)\n"
                    "kq_gpu_buffer.set_matrix4x4(buf, 4, camera, 'camera view')\n"
                    "kq_gpu_buffer.set_value_1ui(buf, 64, 1)\n"
                    "kq_gpu_buffer.set_value_1f(buf, 60, 6)\n"
                    "kq_gpu_buffer.unmap(buf)"));
    expected_floats[15] = 6;
    EXPECT_EQ(held_floats(id), expected_floats);
}

TEST_P(GpuBufferTest, RangeMappingsTheGLRefusesGiveZeroAndWriteNothing)
{
    const int id = filled_buffer("buf", 32, 9);
    const Case cases[] = {
        // -1 reads as offset or length 4294967295, past the buffer.
        {"", "kq_gpu_buffer.map_range(buf, -1, 16, 'GL_MAP_WRITE_BIT')", {"0.0", "0"}},
        {"", "kq_gpu_buffer.map_range(buf, 0, -1, 'GL_MAP_WRITE_BIT')", {"0.0", "0"}},
        {"", "kq_gpu_buffer.map_range(buf, 16, 32, 'GL_MAP_WRITE_BIT')", {"0.0", "0"}},
        {"", "kq_gpu_buffer.map_range(buf, 0, 16, 'no bits')", {"0.0", "0"}},
        // No access: Lua maps nothing, Python's parser refuses the call.
        {"", "kq_gpu_buffer.map_range(buf, 0, 16)",
         {"0.0", "TypeError: function takes exactly 4 arguments (3 given)"}},
        {"", "kq_gpu_buffer.map_range(buf, 16, 16, 'GL_MAP_READ_BIT|GL_MAP_WRITE_BIT')",
         {"1.0", "1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(c.call), expected(c.outcome)) << c.call;
        EXPECT_TRUE(run("kq_gpu_buffer.set_value_1f(buf, 0, 1)\nkq_gpu_buffer.unmap(buf)"));
    }
    std::vector<float> expected_floats(8, 9.0f);
    expected_floats[4] = 1;  // the one range mapped, at its start
    EXPECT_EQ(held_floats(id), expected_floats);
}

TEST_P(GpuBufferTest, AtomicCountersReadWhatWasSet)
{
    ASSERT_TRUE(run("counters = kq_gpu_buffer.create('ATOMIC_COUNTER', 'GL_DYNAMIC_DRAW', 16, '')\n"
                    "kq_gpu_buffer.bind(counters)\n"
                    "kq_gpu_buffer.atomic_counter_set_value(counters, 2, 7)\n"
                    "kq_gpu_buffer.atomic_counter_set_value(counters, 0, -2)"));
    const Case cases[] = {
        {"", "kq_gpu_buffer.atomic_counter_get_value(counters, 2)", {"7.0", "7"}},
        {"", "kq_gpu_buffer.atomic_counter_get_value(counters, 0)",
         {"4294967294.0", "4294967294"}},
        // Past the buffer's end: all bits set.
        {"", "kq_gpu_buffer.atomic_counter_get_value(counters, 4)",
         {"4294967295.0", "4294967295"}},
        {"", "kq_gpu_buffer.sub_data_read_1ui(counters, 8)", {"7.0", "7"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome(c.call), expected(c.outcome)) << c.call;
}

TEST_P(GpuBufferTest, MatrixTextsChooseTheMatrixWritten)
{
    const float view_values[16] = {1, 2, 0, 0, 0, 1, 3, 0, 4, 0, 1, 0, 5, 6, 7, 1};
    const float projection_values[16] = {2, 0, 1, 0, 0, 3, 0, 2, 1, 0, 4, 0, 0, 1, 0, 1};
    vyk::mat4 view, projection;
    view.from_float_array(view_values);
    projection.from_float_array(projection_values);
    ASSERT_TRUE(run("camera = kq_camera.create_persp(60, 1, 1, 100)\n"
                    "kq_camera.set_view_matrix_4x4(camera, " + number_list(view_values, 16) +
                    ")\nkq_camera.set_projection_matrix_4x4(camera, " +
                    number_list(projection_values, 16) + ")\nobj = kq_object.create()\n" +
                    "kq_object.set_position(obj, 1, 2, 3)"));
    vyk::Object* object = window->fetch_VYK_object(whole_number("obj"));
    ASSERT_NE(object, nullptr);

    struct Selection {
        const char* selector;
        const char* node;
        bool written;
        vyk::mat4 expected;
    };
    const Selection cases[] = {
        {"camera view_projection", "camera", true, projection * view},
        {"camera view", "camera", true, view},
        {"camera_view", "camera", true, view},
        {"camera projection", "camera", true, projection},
        // "camera" is looked for first: the node is taken as a camera.
        {"camera object view", "camera", true, view},
        {"camera object local_transform", "obj", false, {}},
        {"camera local_transform", "obj", false, {}},
        {"camera", "camera", false, {}},
        {"object local_transform", "obj", true, object->get_transform()},
        {"object global_transform", "buf", false, {}},
        {"view_projection", "camera", false, {}},
    };
    const int id = filled_buffer("buf", 80, -1);
    for (const Selection& c : cases) {
        SCOPED_TRACE(c.selector);
        ASSERT_TRUE(run("kq_gpu_buffer.map(buf, 'GL_READ_WRITE')"));
        for (int offset = 0; offset < 80; offset += 4)
            run("kq_gpu_buffer.set_value_1f(buf, " + std::to_string(offset) + ", -1)");
        ASSERT_TRUE(run(std::string("kq_gpu_buffer.set_matrix4x4(buf, 16, ") + c.node + ", '" +
                        c.selector + "')\nkq_gpu_buffer.unmap(buf)"));
        const std::vector<float> held = held_floats(id);
        ASSERT_EQ(held.size(), 20u);
        EXPECT_EQ(held[3], -1.0f) << "before the offset";
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(held[4 + i], c.written ? c.expected.ptr()[i] : -1.0f) << i;
    }
}

INSTANTIATE_IN_BOTH_LANGUAGES(GpuBufferTest);

}  // namespace gpu_buffer_test
