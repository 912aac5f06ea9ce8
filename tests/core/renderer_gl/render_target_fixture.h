// Shared by the tests of render targets and framebuffer blits: a started renderer and raw GL
// read-backs of framebuffers and textures, independent of the operations under test.
#pragma once

#include <string>
#include <vector>

#include "core/foundation/gpu_render_target.h"
#include "core/renderer_gl/gl_functions.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace gltest {

struct Rgba {
    float r, g, b, a;
};

// A GL function that the renderer's table does not carry, looked up by name.
template <class F>
F gl_proc(const char* name)
{
    return reinterpret_cast<F>(vyk::_VYK_get_proc_address(name));
}

inline bool near(float a, float b, float tolerance = 1.0f / 255.0f)
{
    return a > b - tolerance && a < b + tolerance;
}

inline ::testing::AssertionResult rgba_near(const Rgba& actual, const Rgba& expected,
                                            float tolerance = 1.0f / 255.0f)
{
    if (near(actual.r, expected.r, tolerance) && near(actual.g, expected.g, tolerance) &&
        near(actual.b, expected.b, tolerance) && near(actual.a, expected.a, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a << ") instead of ("
           << expected.r << ", " << expected.g << ", " << expected.b << ", " << expected.a << ")";
}

class RenderTargetGLTest : public RendererGLTest {
protected:
    // Mesa's newest compatibility context for 2, its core profile for 3.
    void start(int major)
    {
        renderer_ = start_renderer(major);
        ASSERT_NE(renderer_, nullptr) << platform::last_error();
        drain_gl_errors();
    }

    // Skips unless the context is capped at GL 2.1 (the legacy test entry).
    void start_legacy()
    {
        start(2);
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (std::string(version).rfind("2.1", 0) != 0)
            GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
    }

    const vyk::VYK_Renderer_OpenGL_Func& gl() { return renderer_->state().func; }

    // Pixels of a colour attachment (or of the window for framebuffer 0), bottom row first.
    std::vector<Rgba> read_color(GLuint fbo, GLenum attachment, int x, int y, int width, int height)
    {
        std::vector<Rgba> pixels(static_cast<size_t>(width * height));
        gl().glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glReadBuffer(attachment);
        glReadPixels(x, y, width, height, GL_RGBA, GL_FLOAT, pixels.data());
        gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    }

    Rgba read_color_pixel(GLuint fbo, GLenum attachment, int x, int y)
    {
        return read_color(fbo, attachment, x, y, 1, 1)[0];
    }

    float read_depth_pixel(GLuint fbo, int x, int y)
    {
        float depth = -1.0f;
        gl().glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return depth;
    }

    // Clears the bound draw framebuffer's colour buffer `index` and its depth through raw GL.
    void raw_clear(GLuint fbo, int index, const Rgba& color, float depth)
    {
        gl().glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        const GLfloat values[4] = {color.r, color.g, color.b, color.a};
        gl().glClearBufferfv(GL_COLOR, index, values);
        gl().glClearBufferfv(GL_DEPTH, 0, &depth);
        gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    GLint bound(GLenum binding) { return gl_int(binding); }

    InspectableRenderer* renderer_ = nullptr;
};

}  // namespace gltest
