// The GPU monitor's OpenGL snapshot on llvmpipe: the driver's texts, the extension list and the
// limits as the driver itself answers them, read back by name.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/platform_gl.h"
#include "plugins/gpumon/gpu_monitor_quorv.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace gpu_monitor_opengl_info_test {

// Preloaded into outputs before a call. The expected results here are zero or positive, so a
// leftover -7 shows that the call wrote nothing.
const int CANARY = -7;

// Needs a current GL context. A null answer becomes an empty text, because building a std::string
// from a null pointer is undefined.
std::string gl_text(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

class GpuMonitorOpenGL : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        // A fatal assertion inside the base SetUp only returns from that function; this wrapper
        // makes the failure end this SetUp too, before a renderer is started.
        ASSERT_NO_FATAL_FAILURE(RendererGLTest::SetUp());
        renderer_ = start_renderer(3, &window_);
        ASSERT_NE(renderer_, nullptr);
    }

    gltest::InspectableRenderer* renderer_ = nullptr;
    vyk::RenderWindow* window_ = nullptr;
    GpuMonitorQUORV monitor_;
};

TEST_F(GpuMonitorOpenGL, BeforeInitNothingIsKnown)
{
    EXPECT_EQ(monitor_.opengl_get_num_extensions(), 0u);
    EXPECT_EQ(monitor_.opengl_get_extension(0), nullptr);
    EXPECT_STREQ(monitor_.opengl_get_vendor(), "");
    EXPECT_STREQ(monitor_.opengl_get_version(), "");
    int a = CANARY;
    // An unknown limit is still a successful call: the output is overwritten with 0, and the null
    // outputs are skipped.
    EXPECT_TRUE(monitor_.opengl_get_capability_4i("GL_MAX_TEXTURE_SIZE", &a, nullptr, nullptr,
                                                  nullptr));
    EXPECT_EQ(a, 0);
    EXPECT_FALSE(monitor_.opengl_init(nullptr, nullptr));
}

TEST_F(GpuMonitorOpenGL, TextsAndExtensionsAreTheDriversOwn)
{
    ASSERT_TRUE(monitor_.opengl_init(renderer_, window_));
    // The right side is a std::string, so these compare characters and not pointers.
    EXPECT_EQ(monitor_.opengl_get_vendor(), gl_text(GL_VENDOR));
    EXPECT_EQ(monitor_.opengl_get_renderer(), gl_text(GL_RENDERER));
    EXPECT_EQ(monitor_.opengl_get_version(), gl_text(GL_VERSION));
    EXPECT_EQ(monitor_.opengl_get_version_major(), gltest::gl_int(GL_MAJOR_VERSION));
    EXPECT_EQ(monitor_.opengl_get_version_minor(), gltest::gl_int(GL_MINOR_VERSION));

    const GLint count = gltest::gl_int(GL_NUM_EXTENSIONS);
    // Without at least one extension the loop below would check nothing and still pass.
    ASSERT_GT(count, 0);
    ASSERT_EQ(monitor_.opengl_get_num_extensions(), static_cast<size_t>(count));
    auto get_stringi =
        reinterpret_cast<PFNGLGETSTRINGIPROC>(platform::gl_get_proc_address("glGetStringi"));
    ASSERT_NE(get_stringi, nullptr);
    for (GLint i = 0; i < count; ++i) {
        // Entries keep 63 characters; no driver name is longer.
        const std::string expected = reinterpret_cast<const char*>(get_stringi(GL_EXTENSIONS, i));
        EXPECT_EQ(monitor_.opengl_get_extension(static_cast<size_t>(i)), expected.substr(0, 63));
    }
    // Valid indices run from 0 to count - 1, so count itself is the first one that must give null.
    EXPECT_EQ(monitor_.opengl_get_extension(static_cast<size_t>(count)), nullptr);
}

TEST_F(GpuMonitorOpenGL, LimitsReadBackByName)
{
    ASSERT_TRUE(monitor_.opengl_init(renderer_, window_));
    int v[4] = {CANARY, CANARY, CANARY, CANARY};

    // The driver writes two integers for this limit, so a single GLint would be overrun.
    GLint viewport[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    EXPECT_TRUE(monitor_.opengl_get_capability_4i("GL_MAX_VIEWPORT_DIMS", &v[0], &v[1], &v[2],
                                                  &v[3]));
    EXPECT_EQ(v[0], viewport[0]);
    EXPECT_GT(v[0], 0);
    // Only the first viewport dimension is reported under this name; the other three outputs are
    // set to 0, replacing the canary.
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[3], 0);

    EXPECT_TRUE(monitor_.opengl_get_capability_4i("GL_MAX_TEXTURE_SIZE", &v[0], &v[1], &v[2],
                                                  &v[3]));
    EXPECT_EQ(v[0], gltest::gl_int(GL_MAX_TEXTURE_SIZE));

    auto get_indexed =
        reinterpret_cast<PFNGLGETINTEGERI_VPROC>(platform::gl_get_proc_address("glGetIntegeri_v"));
    ASSERT_NE(get_indexed, nullptr);
    EXPECT_TRUE(monitor_.opengl_get_capability_4i("GL_MAX_COMPUTE_WORK_GROUP_COUNT", &v[0], &v[1],
                                                  &v[2], &v[3]));
    // This limit is indexed, with one value per axis: axes 0, 1 and 2 land in v[0], v[1] and v[2],
    // and the unused fourth output becomes 0.
    for (GLuint axis = 0; axis < 3; ++axis) {
        GLint count = 0;
        get_indexed(GL_MAX_COMPUTE_WORK_GROUP_COUNT, axis, &count);
        EXPECT_EQ(v[axis], count) << axis;
        EXPECT_GT(v[axis], 0) << axis;
    }
    EXPECT_EQ(v[3], 0);

    int kept = CANARY;
    // The first three outputs still hold positive work group counts here, so four zeros prove that
    // an unknown name clears them.
    EXPECT_TRUE(monitor_.opengl_get_capability_4i("GL_NOT_A_LIMIT", &v[0], &v[1], &v[2], &v[3]));
    EXPECT_TRUE(v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0);
    // A null name is handled like an unknown one: success, with the output set to 0.
    EXPECT_TRUE(monitor_.opengl_get_capability_4i(nullptr, &kept, nullptr, nullptr, nullptr));
    EXPECT_EQ(kept, 0);
}

TEST_F(GpuMonitorOpenGL, WithoutAWindowTheExtensionTableIsKept)
{
    ASSERT_TRUE(monitor_.opengl_init(renderer_, window_));
    const size_t count = monitor_.opengl_get_num_extensions();
    ASSERT_GT(count, 0u);
    // Copied, so the later comparison uses the text from the first init whatever the second does
    // to the storage behind the pointer.
    const std::string first = monitor_.opengl_get_extension(0);
    ASSERT_TRUE(monitor_.opengl_init(renderer_, nullptr));
    EXPECT_EQ(monitor_.opengl_get_num_extensions(), count);
    EXPECT_EQ(monitor_.opengl_get_extension(0), first);
    EXPECT_EQ(monitor_.opengl_get_vendor(), gl_text(GL_VENDOR));
    // A window alone has nothing to ask: nothing changes, and the call succeeds.
    EXPECT_TRUE(monitor_.opengl_init(nullptr, window_));
    EXPECT_EQ(monitor_.opengl_get_num_extensions(), count);
}

TEST_F(GpuMonitorOpenGL, TerminateFreesTheExtensionTable)
{
    // The other tests call only opengl_init; here the object is initialized as well, so that
    // terminate has a fully started monitor to take down.
    ASSERT_TRUE(monitor_.initialize());
    ASSERT_TRUE(monitor_.opengl_init(renderer_, window_));
    ASSERT_GT(monitor_.opengl_get_num_extensions(), 0u);
    ASSERT_TRUE(monitor_.terminate());
    // The count must drop together with the table, or index 0 would still pass as valid after the
    // entries are freed.
    EXPECT_EQ(monitor_.opengl_get_num_extensions(), 0u);
    EXPECT_EQ(monitor_.opengl_get_extension(0), nullptr);
}

}  // namespace gpu_monitor_opengl_info_test
