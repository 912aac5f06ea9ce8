// The GPU-buffer module on a headless window, where Python alone is tested: ranged and base
// bindings read back from the GL, and calls the parser refuses. What both languages do is
// tested once for both (tests/host/script_docs/gpu_buffer_test.cpp).
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_buffer_data.h"
#include "host/capi/capi_lookup.h"
#include "host/scene/scene_node_type.h"
#include "host/scene/window_3d.h"
#include "tests/host/gl_quad.h"
#include "tests/host/gpu_buffer_probes.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_gpu_buffer_test {

using hosttest::gl_proc;
using py_outcome::outcome_of;

// Buffers are made by scripts and then examined from C++, through the window's node for the id and
// through the GL itself.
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
        // Only plain digits pass, so "12" gives 12 while "-3", "None" or an exception's text fails
        // the test. The empty text needs its own check: find_first_not_of finds nothing wrong with
        // it, and stoi would throw.
        const std::string outcome = outcome_of(expression);
        if (outcome.empty() || outcome.find_first_not_of("0123456789") != std::string::npos) {
            ADD_FAILURE() << expression << " gave " << outcome;
            return -1;
        }
        return std::stoi(outcome);
    }

    // Null when the window has no such buffer. filled_buffer checks for that, so the tests use the
    // result directly afterwards.
    vyk::GpuBufferData* data_of(int id) const
    {
        vyk::GpuBuffer* buffer = window->fetch_VYK_gpu_buffer(id);
        return buffer ? buffer->get_data() : nullptr;
    }

    // A uniform buffer of `bytes` bytes made by the script as the global `name`, bound, every
    // float set to `fill`.
    int filled_buffer(const char* name, unsigned bytes, float fill)
    {
        // The loop writes one float every 4 bytes: 16 bytes take the offsets 0, 4, 8 and 12. The
        // checks are EXPECT and not ASSERT because the function returns a value, and ASSERT works
        // only in void functions. The buffer is left bound.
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
        return hosttest::gpu_buffer_floats(data_of(id));
    }
};

TEST_F(PyLibGpuBufferTest, RangeAndBaseBindingsNameTheBufferAtTheBindingPoint)
{
    const int id = filled_buffer("buf", 1024, 0);
    // The GL knows the buffer by this name, not by the id that the script holds.
    const GLuint name = data_of(id)->buffer_object;
    GLint alignment = 0;
    // The GL refuses a range whose start is not a multiple of this alignment. 256 is a multiple of
    // every power of two up to itself, such as 64.
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    ASSERT_LE(alignment, 256) << "the range below starts at byte 256";
    // value starts at -1, so a query that fails and writes nothing cannot pass for a start of 0.
    const auto indexed = [](GLenum what, GLuint index) {
        GLint64 value = -1;
        gl_proc<PFNGLGETINTEGER64I_VPROC>("glGetInteger64i_v")(what, index, &value);
        return value;
    };
    // Binding point 2 gets the 512 bytes from byte 256 on, which end at 768 and so fit in the
    // buffer's 1024.
    ASSERT_TRUE(python_test::run("gb.bind_range(buf, 2, 256, 512)"));
    EXPECT_EQ(indexed(GL_UNIFORM_BUFFER_BINDING, 2), static_cast<GLint64>(name));
    EXPECT_EQ(indexed(GL_UNIFORM_BUFFER_START, 2), 256);
    EXPECT_EQ(indexed(GL_UNIFORM_BUFFER_SIZE, 2), 512);
    // A different point from the one above, so the answers cannot be left over from the range. The
    // whole buffer is bound, hence the start of 0.
    ASSERT_TRUE(python_test::run("gb.bind_base(buf, 3)"));
    EXPECT_EQ(indexed(GL_UNIFORM_BUFFER_BINDING, 3), static_cast<GLint64>(name));
    EXPECT_EQ(indexed(GL_UNIFORM_BUFFER_START, 3), 0);

    // The general uniform binding is read without an index. It must hold the buffer after bind and
    // 0 after unbind.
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
    // 16 bytes hold four floats, all set to 2, so a stray write of another value would show at the
    // end.
    const int id = filled_buffer("buf", 16, 2);
    const unsigned long before = hosttest::gpu_buffer_count();
    // Most of these use a real buffer and good leading arguments, so a call that got past the
    // parser would have something to act on.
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
    // The count would reveal a buffer made by one of the refused creations, the floats a write by
    // one of the refused writes.
    EXPECT_EQ(hosttest::gpu_buffer_count(), before);
    EXPECT_EQ(held_floats(id), std::vector<float>(4, 2.0f));
}

}  // namespace py_lib_gpu_buffer_test
