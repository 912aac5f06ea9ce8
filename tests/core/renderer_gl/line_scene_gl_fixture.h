// The fixture of the tests that draw scene objects made of lines on a real context: a started
// renderer over the whole view, no depth test, a program that colours by vertex colour in the
// GLSL its entry offers (1.50, or 1.20 on the GL 2.1 entry), and the frame read back, which
// tests drawing with programs of their own read as well.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "platform/platform_gl.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace gltest {

// The centre of pixel p in clip space, on a view projected by identity.
inline float ndc(int p) { return (static_cast<float>(p) + 0.5f) * 2.0f / VIEW_SIZE - 1.0f; }

// Frames are read as RGBA rows from the bottom of the view.
class LineFrame {
public:
    LineFrame() : rgba_(VIEW_SIZE * VIEW_SIZE * 4)
    {
        platform::gl_finish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, VIEW_SIZE, VIEW_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    }

    bool is_lit(int x, int y) const
    {
        const unsigned char* p = at(x, y);
        return p[0] || p[1] || p[2];
    }

    // Each channel full (1) or empty (0).
    ::testing::AssertionResult is(int x, int y, const vyk::vec4& expected) const
    {
        const unsigned char* p = at(x, y);
        const float wanted[3] = {expected.x, expected.y, expected.z};
        for (int c = 0; c < 3; ++c)
            if (wanted[c] > 0.5f ? p[c] < 250 : p[c] > 5)
                return ::testing::AssertionFailure() << describe(x, y);
        return ::testing::AssertionSuccess();
    }

    // Each channel within `tolerance` of 255 times the expected one.
    ::testing::AssertionResult near(int x, int y, const vyk::vec4& expected, int tolerance) const
    {
        const unsigned char* p = at(x, y);
        const float wanted[3] = {expected.x, expected.y, expected.z};
        for (int c = 0; c < 3; ++c) {
            const int difference = static_cast<int>(p[c]) - static_cast<int>(wanted[c] * 255.0f + 0.5f);
            if (difference > tolerance || difference < -tolerance)
                return ::testing::AssertionFailure() << describe(x, y);
        }
        return ::testing::AssertionSuccess();
    }

    int lit_count() const
    {
        int lit = 0;
        for (int y = 0; y < VIEW_SIZE; ++y)
            for (int x = 0; x < VIEW_SIZE; ++x)
                lit += is_lit(x, y) ? 1 : 0;
        return lit;
    }

    bool operator==(const LineFrame& other) const { return rgba_ == other.rgba_; }

    std::string describe(int x, int y) const
    {
        const unsigned char* p = at(x, y);
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p[0]) + ", " +
               std::to_string(p[1]) + ", " + std::to_string(p[2]);
    }

    // Every lit pixel is one that `allowed` accepts.
    template <class Allowed>
    ::testing::AssertionResult lit_only_where(Allowed allowed) const
    {
        for (int y = 0; y < VIEW_SIZE; ++y)
            for (int x = 0; x < VIEW_SIZE; ++x)
                if (is_lit(x, y) && !allowed(x, y))
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is lit";
        return ::testing::AssertionSuccess();
    }

private:
    const unsigned char* at(int x, int y) const { return &rgba_[static_cast<size_t>((y * VIEW_SIZE + x) * 4)]; }

    std::vector<unsigned char> rgba_;
};

class LineSceneGLTest : public RendererGLTest {
protected:
    // Starts the renderer on the entry of the given major version; on the GL 2.1 entry only.
    void start(int major)
    {
        renderer_ = start_renderer(major);
        ASSERT_NE(renderer_, nullptr);
        if (major < 3) {
            const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            if (version.rfind("2.1", 0) != 0)
                GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
        }
        renderer_->state().max_vertex_attribs = gl_int(GL_MAX_VERTEX_ATTRIBS);
        renderer_->set_depth_test_state(false);
        ASSERT_TRUE(renderer_->set_viewport(nullptr, 0, 0, VIEW_SIZE, VIEW_SIZE));
        set_projection(vyk::mat4());
        renderer_->set_view_matrix(vyk::mat4(), false);
        bind_vertex_colour_program(major);
        clear();
    }

    void TearDown() override
    {
        if (program_)
            vyk::GpuProgramMgr::get()->release_resource(renderer_, program_, nullptr);
        RendererGLTest::TearDown();
    }

    void set_projection(const vyk::mat4& projection) { renderer_->set_projection_matrix(projection, false); }

    void clear() { renderer_->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f); }

    // Whether a vertex buffer and a vertex-array object (0 for none) are gone from the context.
    bool gl_buffers_gone(unsigned int vertex_buffer, unsigned int vertex_array)
    {
        const PFNGLISBUFFERPROC is_buffer =
            reinterpret_cast<PFNGLISBUFFERPROC>(platform::gl_get_proc_address("glIsBuffer"));
        const vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->state().func;
        const bool array_gone = vertex_array == 0 || !gl.glIsVertexArray || !gl.glIsVertexArray(vertex_array);
        return !is_buffer(vertex_buffer) && array_gone;
    }

    InspectableRenderer* renderer_ = nullptr;

private:
    void bind_vertex_colour_program(int major)
    {
        static const char* const VERTEX_150 =
            "#version 150\n"
            "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
            "in vec4 qoz3d_Position;\n"
            "in vec4 qoz3d_Color;\n"
            "out vec4 colour;\n"
            "void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position; colour = qoz3d_Color; }\n";
        static const char* const FRAGMENT_150 =
            "#version 150\n"
            "in vec4 colour;\n"
            "out vec4 frag_colour;\n"
            "void main() { frag_colour = vec4(colour.rgb, 1.0); }\n";
        static const char* const VERTEX_120 =
            "#version 120\n"
            "varying vec4 colour;\n"
            "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; colour = gl_Color; }\n";
        static const char* const FRAGMENT_120 =
            "#version 120\n"
            "varying vec4 colour;\n"
            "void main() { gl_FragColor = vec4(colour.rgb, 1.0); }\n";
        const bool legacy = major < 3;
        program_ = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
            renderer_, legacy ? VERTEX_120 : VERTEX_150, legacy ? FRAGMENT_120 : FRAGMENT_150, nullptr, nullptr,
            nullptr, nullptr, legacy ? "line_scene_colour_120" : "line_scene_colour_150");
        ASSERT_NE(program_, nullptr);
        ASSERT_TRUE(program_->is_valid());
        ASSERT_TRUE(program_->bind(renderer_));
    }

    vyk::GpuProgram* program_ = nullptr;
};

}  // namespace gltest
