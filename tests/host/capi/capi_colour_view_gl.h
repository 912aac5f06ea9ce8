// Test support for drawing scene objects through the script API on real headless OpenGL: a
// 64 x 64 window seen by an orthographic camera over -1 to 1, so that a point at the clip-space
// centre of a pixel lights that pixel, and a program drawing the vertex colours made current.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "host/capi/capi_camera.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_renderer.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace capitest {

// Every lit pixel of a view with its colour, by its (x, y).
using LitColours = std::map<std::pair<int, int>, hosttest::Pixel>;

// Binds an orthographic camera that shows x from left to right and y from bottom to top on the
// whole width x height view.
inline void bind_ortho_camera(float left, float right, float bottom, float top, int width,
                              int height)
{
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Ortho(&camera, left, right, bottom, top, 1, 100), 1);
    ASSERT_EQ(QOZ_C_Camera_Set_Viewport(camera, 0, 0, width, height), 1);
    ASSERT_EQ(qoz_camera_bind(0, camera), 1);
}

// Makes current, with the depth test off, a new program that draws the vertex colours.
inline void activate_vertex_colours(int* program)
{
    ASSERT_EQ(QOZ_C_GpuProgram_Create(0, program, "vertex colour",
                                      hosttest::COLOURED_MVP_VERTEX_SHADER,
                                      hosttest::COLOURED_PIXEL_SHADER, nullptr, nullptr, nullptr,
                                      nullptr),
              1);
    ASSERT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
    ASSERT_EQ(QOZ_C_GpuProgram_Activate(0, *program), 1);
}

// The lit pixels of the view as the GL work so far left it.
inline LitColours lit_colours(int width, int height)
{
    const std::vector<unsigned char> rgba = hosttest::read_pixels(width, height);
    LitColours found;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const hosttest::Pixel p = hosttest::pixel_of(rgba, width, x, y);
            if (p[0] || p[1] || p[2])
                found[{x, y}] = p;
        }
    return found;
}

class ColourViewGL : public CapiGLTest {
protected:
    static constexpr int VIEW = 64;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("colour view", VIEW, VIEW));
        ASSERT_NO_FATAL_FAILURE(bind_ortho_camera(-1, 1, -1, 1, VIEW, VIEW));
        ASSERT_NO_FATAL_FAILURE(activate_vertex_colours(&program));
        clear();
    }

    void clear() { ASSERT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1); }

    // The clip-space centre of pixel p along either axis.
    static float ndc(int p) { return (static_cast<float>(p) + 0.5f) * 2.0f / VIEW - 1.0f; }

    // Every lit pixel with its colour, after the GL work so far; no GL error may be pending.
    LitColours lit()
    {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return lit_colours(VIEW, VIEW);
    }

    int program = 0;
};

}  // namespace capitest
