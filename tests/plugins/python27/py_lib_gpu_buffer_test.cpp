// The GPU-buffer module on a headless window: sub-data copies round trip at each width, readers
// of an unknown buffer give their presets, creation makes the three script types and a vertex
// buffer for any other type name, values go in through a mapping, matrices chosen by their
// texts, atomic counters, ranged and base bindings, and calls the parser refuses. The buffers
// are read back past the module.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/foundation/mat4.h"
#include "core/foundation/object.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture.h"
#include "host/core/window_3d.h"
#include "host/scene/scene_node_type.h"
#include "tests/host/gl_quad.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_gpu_buffer_test {

using hosttest::gl_proc;
using py_outcome::outcome_of;

std::string python_floats(const float* values, int count)
{
    std::ostringstream text;
    for (int i = 0; i < count; ++i)
        text << (i ? ", " : "") << values[i];
    return text.str();
}

unsigned long buffer_count()
{
    unsigned long count = 0;
    qoz::capi::scene_node_count(qoz::SCENE_NODE_TYPE_GPU_BUFFER, &count);
    return count;
}

class PyLibGpuBufferTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_gpu_buffer, kq_camera, kq_object\n"
                                     "gb = kq_gpu_buffer"));
    }

    // The int a Python expression gives; -1 and a failure when it gives anything else.
    static int int_of(const std::string& expression)
    {
        const std::string outcome = outcome_of(expression);
        if (outcome.empty() || outcome.find_first_not_of("0123456789") != std::string::npos) {
            ADD_FAILURE() << expression << " gave " << outcome;
            return -1;
        }
        return std::stoi(outcome);
    }

    vyk::GpuBufferData* data_of(int id) const
    {
        vyk::GpuBuffer* buffer = window->fetch_VYK_gpu_buffer(id);
        return buffer ? buffer->get_data() : nullptr;
    }

    // A uniform buffer of `bytes` bytes made by the script as the global `name`, bound, every
    // float set to `fill`.
    int filled_buffer(const char* name, unsigned bytes, float fill)
    {
        const std::string n = name;
        EXPECT_TRUE(python_test::run(
            n + " = gb.create('UNIFORM', 'GL_DYNAMIC_DRAW', " + std::to_string(bytes) +
            ", '')\n" + "gb.bind(" + n + ")\n" + "for o in range(0, " + std::to_string(bytes) +
            ", 4): gb.sub_data_write_1f(" + n + ", o, " + std::to_string(fill) + ")"));
        const int id = int_of(n);
        EXPECT_NE(data_of(id), nullptr);
        return id;
    }

    // The buffer's floats as the GL holds them.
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
};

TEST_F(PyLibGpuBufferTest, SubDataWritesReadBackThroughEachWidth)
{
    filled_buffer("buf", 64, 0);
    EXPECT_EQ(outcome_of("(gb.sub_data_write_4f(buf, 0, 1, 2, 3, 4), gb.sub_data_read_4f(buf, 0))"),
              "(None, (1.0, 2.0, 3.0, 4.0))");
    struct Case {
        const char* code;
        const char* outcome;
    };
    const Case cases[] = {
        {"gb.sub_data_read_1f(buf, 4)", "2.0"},
        {"(gb.sub_data_write_1f(buf, 16, 1.5), gb.sub_data_read_4f(buf, 16))[1]",
         "(1.5, 0.0, 0.0, 0.0)"},
        {"(gb.sub_data_write_2f(buf, 32, 1.5, 2.5), gb.sub_data_read_2f(buf, 32))[1]",
         "(1.5, 2.5)"},
        {"(gb.sub_data_write_3f(buf, 48, 5, 6, 7), gb.sub_data_read_3f(buf, 48))[1]",
         "(5.0, 6.0, 7.0)"},
        // "I" takes -1 modulo 2^32; the value comes back as an int.
        {"(gb.sub_data_write_1ui(buf, 60, -1), gb.sub_data_read_1ui(buf, 60))[1]", "4294967295"},
        // A copy past the buffer's end is refused by the GL: the read gives zeros.
        {"(gb.sub_data_write_4f(buf, 56, 1, 1, 1, 1), gb.sub_data_read_4f(buf, 56))[1]",
         "(0.0, 0.0, 0.0, 0.0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.code), c.outcome) << c.code;
    EXPECT_FLOAT_EQ(held_floats(int_of("buf"))[14], 7.0f)
        << "the copy past the end left bytes 56 to 59 alone";
}

TEST_F(PyLibGpuBufferTest, ReadersOfAnUnknownBufferGiveTheirPresets)
{
    filled_buffer("buf", 16, 3);
    struct Case {
        const char* code;
        const char* outcome;
    };
    const Case cases[] = {
        {"gb.sub_data_read_3f(12345, 0)", "(0.0, 0.0, 0.0)"},
        {"gb.sub_data_read_1f(12345, 0)", "0.0"},
        {"gb.sub_data_read_1ui(12345, 0)", "0"},
        {"gb.atomic_counter_get_value(12345, 0)", "4294967295"},
        {"gb.map(12345, 'GL_READ_WRITE')", "0"},
        {"gb.map_range(12345, 0, 4, 'GL_MAP_WRITE_BIT')", "0"},
        {"gb.set_matrix4x4(12345, 0, 1, 'camera view')", "None"},
        // The buffer itself still reads.
        {"gb.sub_data_read_2f(buf, 8)", "(3.0, 3.0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.code), c.outcome) << c.code;
}

// The three script types make their buffers and any other type text a vertex buffer; a size of
// 0 or a missing program makes none and gives 0.
TEST_F(PyLibGpuBufferTest, CreatorsMakeTheScriptTypesAVertexBufferForOtherNamesAndZeroOtherwise)
{
    struct Case {
        const char* code;
        bool made;
        vyk::GPU_BUFFER_TYPE type;
        GLenum target;
        GLint size;
        GLint usage;
    };
    const Case cases[] = {
        {"gb.create('UNIFORM', 'GL_DYNAMIC_DRAW', 48, '')", true, vyk::GPU_BUFFER_TYPE_UNIFORM,
         GL_UNIFORM_BUFFER, 48, GL_DYNAMIC_DRAW},
        {"gb.create('ATOMIC_COUNTER', 'GL_STREAM_READ', 16, '')", true,
         vyk::GPU_BUFFER_TYPE_ATOMIC_COUNTER, GL_ATOMIC_COUNTER_BUFFER, 16, GL_STREAM_READ},
        // "I" takes the size modulo 2^32.
        {"gb.create('SHADER_STORAGE', 'GL_STREAM_COPY', 2**32 + 32, 'map_read')", true,
         vyk::GPU_BUFFER_TYPE_SHADER_STORAGE, GL_SHADER_STORAGE_BUFFER, 32, GL_STREAM_COPY},
        {"gb.create('VERTEX', 'GL_STATIC_DRAW', 24, '')", true, vyk::GPU_BUFFER_TYPE_VERTEX,
         GL_ARRAY_BUFFER, 24, GL_STATIC_DRAW},
        {"gb.create('INDEX', 'GL_DYNAMIC_DRAW', 20, '')", true, vyk::GPU_BUFFER_TYPE_VERTEX,
         GL_ARRAY_BUFFER, 20, GL_DYNAMIC_DRAW},
        {"gb.create('UNIFORM_', 'GL_STATIC_DRAW', 24, '')", true, vyk::GPU_BUFFER_TYPE_VERTEX,
         GL_ARRAY_BUFFER, 24, GL_STATIC_DRAW},
        {"gb.create('uniform', 'GL_STATIC_DRAW', 24, '')", true, vyk::GPU_BUFFER_TYPE_VERTEX,
         GL_ARRAY_BUFFER, 24, GL_STATIC_DRAW},
        {"gb.create('', 'GL_STATIC_DRAW', 24, '')", true, vyk::GPU_BUFFER_TYPE_VERTEX,
         GL_ARRAY_BUFFER, 24, GL_STATIC_DRAW},
        {"gb.create('UNIFORM', 'GL_DYNAMIC_DRAW', 0, '')", false, {}, 0, 0, 0},
        {"gb.create_from_uniform_block('GL_STATIC_DRAW', 12345, 0, '')", false, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const unsigned long before = buffer_count();
        const int id = int_of(c.code);
        EXPECT_EQ(buffer_count(), before + (c.made ? 1 : 0));
        if (!c.made) {
            EXPECT_EQ(id, 0);
            continue;
        }
        vyk::GpuBufferData* data = data_of(id);
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(data->is_allocated());
        EXPECT_EQ(data->type, c.type);
        GLint size = 0, usage = 0;
        gl_proc<PFNGLBINDBUFFERPROC>("glBindBuffer")(c.target, data->buffer_object);
        gl_proc<PFNGLGETBUFFERPARAMETERIVPROC>("glGetBufferParameteriv")(c.target,
                                                                        GL_BUFFER_SIZE, &size);
        gl_proc<PFNGLGETBUFFERPARAMETERIVPROC>("glGetBufferParameteriv")(c.target,
                                                                        GL_BUFFER_USAGE, &usage);
        gl_proc<PFNGLBINDBUFFERPROC>("glBindBuffer")(c.target, 0);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(usage, c.usage);
    }
}

TEST_F(PyLibGpuBufferTest, SettersWriteThroughTheMapping)
{
    const int id = filled_buffer("buf", 56, 9);
    int texture = 0;
    ASSERT_EQ(qoz_texture_create_2d(0, &texture, 2, 2, 3, false), 1);
    // A handle whose two halves read as 1.0f.
    window->fetch_VYK_texture(texture)->get_data_ptr()->bindless_handle = 0x3F8000003F800000ull;
    ASSERT_TRUE(python_test::run("texture = " + std::to_string(texture) + "\n" +
                                 "gb.set_value_1f(buf, 0, 5)"));
    EXPECT_EQ(held_floats(id)[0], 9.0f) << "unmapped: nothing written";
    EXPECT_EQ(outcome_of("gb.map(buf, 'GL_WRITE_ONLY')"), "1");
    ASSERT_TRUE(python_test::run("gb.set_value_1f(buf, 0, 5)\n"
                                 "gb.set_value_2f(buf, 8, 6, 7)\n"
                                 "gb.set_value_3f(buf, 16, 1, 2, 3)\n"
                                 "gb.set_value_4f(buf, 28, 4, 5, 6, 7)\n"
                                 "gb.set_value_1ui(buf, 44, 1065353216)\n"
                                 "gb.set_value_1ui64_bindless_texture(buf, 48, texture)\n"
                                 "gb.unmap(buf)\n"
                                 "gb.set_value_1f(buf, 4, 5)"));
    // 1065353216 is the bit pattern of 1.0f.
    const std::vector<float> expected = {5, 9, 6, 7, 1, 2, 3, 4, 5, 6, 7, 1, 1, 1};
    EXPECT_EQ(held_floats(id), expected);
    // A range mapping the GL refuses (past the end) gives 0.
    EXPECT_EQ(outcome_of("gb.map_range(buf, 48, 16, 'GL_MAP_WRITE_BIT')"), "0");
    // Bytes 16 to 31 mapped: offsets count from the range's start, and stay inside it.
    EXPECT_EQ(outcome_of("gb.map_range(buf, 16, 16, 'GL_MAP_WRITE_BIT')"), "1");
    ASSERT_TRUE(python_test::run("gb.set_value_1f(buf, 0, 8)\n"
                                 "gb.set_value_1f(buf, 16, 8)\n"
                                 "gb.set_value_2f(buf, 12, 8, 8)\n"
                                 "gb.unmap(buf)"));
    std::vector<float> ranged = expected;
    ranged[4] = 8;
    EXPECT_EQ(held_floats(id), ranged);
}

TEST_F(PyLibGpuBufferTest, MatrixTextsChooseTheMatrixWritten)
{
    const float view_values[16] = {1, 2, 0, 0, 0, 1, 3, 0, 4, 0, 1, 0, 5, 6, 7, 1};
    const float projection_values[16] = {2, 0, 1, 0, 0, 3, 0, 2, 1, 0, 4, 0, 0, 1, 0, 1};
    vyk::mat4 view, projection;
    view.from_float_array(view_values);
    projection.from_float_array(projection_values);
    ASSERT_TRUE(python_test::run(
        "camera = kq_camera.create_persp(60, 1, 1, 100)\n"
        "kq_camera.set_view_matrix_4x4(camera, " + python_floats(view_values, 16) + ")\n" +
        "kq_camera.set_projection_matrix_4x4(camera, " + python_floats(projection_values, 16) +
        ")\n" + "obj = kq_object.create()\n" + "kq_object.set_position(obj, 1, 2, 3)"));
    vyk::Object* object = window->fetch_VYK_object(int_of("obj"));
    ASSERT_NE(object, nullptr);

    struct Case {
        const char* kind;
        const char* node;
        bool written;
        vyk::mat4 expected;
    };
    const Case cases[] = {
        {"camera view_projection", "camera", true, projection * view},
        {"camera_view", "camera", true, view},
        {"camera projection", "camera", true, projection},
        {"object local_transform", "obj", true, object->get_transform()},
        {"camera local_transform", "obj", false, {}},
        {"view_projection", "camera", false, {}},
    };
    const int id = filled_buffer("buf", 80, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(python_test::run(std::string("gb.map(buf, 'GL_READ_WRITE')\n"
                                                 "for o in range(0, 80, 4): "
                                                 "gb.set_value_1f(buf, o, -1)\n"
                                                 "gb.set_matrix4x4(buf, 16, ") +
                                     c.node + ", '" + c.kind + "')\ngb.unmap(buf)"));
        const std::vector<float> held = held_floats(id);
        ASSERT_EQ(held.size(), 20u);
        EXPECT_EQ(held[3], -1.0f) << "before the offset";
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(held[4 + i], c.written ? c.expected.ptr()[i] : -1.0f) << i;
    }
}

TEST_F(PyLibGpuBufferTest, AtomicCountersReadWhatWasSet)
{
    ASSERT_TRUE(python_test::run("counters = gb.create('ATOMIC_COUNTER', 'GL_DYNAMIC_DRAW', 16, '')\n"
                                 "gb.bind(counters)\n"
                                 "gb.atomic_counter_set_value(counters, 2, 7)\n"
                                 "gb.atomic_counter_set_value(counters, 0, -2)"));
    EXPECT_EQ(outcome_of("(gb.atomic_counter_get_value(counters, 2),"
                         " gb.atomic_counter_get_value(counters, 0),"
                         " gb.atomic_counter_get_value(counters, 4),"
                         " gb.sub_data_read_1ui(counters, 8))"),
              "(7, 4294967294, 4294967295, 7)");
}

TEST_F(PyLibGpuBufferTest, RangeAndBaseBindingsNameTheBufferAtTheBindingPoint)
{
    const int id = filled_buffer("buf", 1024, 0);
    const GLuint name = data_of(id)->buffer_object;
    GLint alignment = 0;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    ASSERT_LE(alignment, 256) << "the range below starts at byte 256";
    const auto indexed = [](GLenum what, GLuint index) {
        GLint64 value = -1;
        gl_proc<PFNGLGETINTEGER64I_VPROC>("glGetInteger64i_v")(what, index, &value);
        return value;
    };
    ASSERT_TRUE(python_test::run("gb.bind_range(buf, 2, 256, 512)"));
    EXPECT_EQ(indexed(GL_UNIFORM_BUFFER_BINDING, 2), static_cast<GLint64>(name));
    EXPECT_EQ(indexed(GL_UNIFORM_BUFFER_START, 2), 256);
    EXPECT_EQ(indexed(GL_UNIFORM_BUFFER_SIZE, 2), 512);
    ASSERT_TRUE(python_test::run("gb.bind_base(buf, 3)"));
    EXPECT_EQ(indexed(GL_UNIFORM_BUFFER_BINDING, 3), static_cast<GLint64>(name));
    EXPECT_EQ(indexed(GL_UNIFORM_BUFFER_START, 3), 0);

    GLint bound = -1;
    ASSERT_TRUE(python_test::run("gb.bind(buf)"));
    glGetIntegerv(GL_UNIFORM_BUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), name);
    ASSERT_TRUE(python_test::run("gb.unbind(buf)"));
    glGetIntegerv(GL_UNIFORM_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(PyLibGpuBufferTest, CallsTheParserRefusesWriteNothing)
{
    const int id = filled_buffer("buf", 16, 2);
    const unsigned long before = buffer_count();
    const char* const refused[] = {
        "gb.create('UNIFORM', 'GL_DYNAMIC_DRAW', 16)",
        "gb.create(b'UNIFORM', 'GL_DYNAMIC_DRAW', 16, '')",
        "gb.create_from_uniform_block('GL_DYNAMIC_DRAW', 1, 0)",
        "gb.sub_data_write_4f(buf, 0, 1, 1, 1)",
        "gb.sub_data_write_1f(buf, 0, '1')",
        "gb.set_matrix4x4(buf, 0, 1, 2)",
        "gb.map(buf)",
        "gb.bind_range(buf, 0, 0)",
    };
    for (const char* call : refused) {
        const std::string outcome = outcome_of(call);
        EXPECT_EQ(outcome.rfind("TypeError: ", 0), 0u) << call << ": " << outcome;
    }
    EXPECT_EQ(buffer_count(), before);
    EXPECT_EQ(held_floats(id), std::vector<float>(4, 2.0f));
}

}  // namespace py_lib_gpu_buffer_test
