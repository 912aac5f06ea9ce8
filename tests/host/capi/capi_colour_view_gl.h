// Test support for drawing scene objects through the script API on real headless OpenGL: a
// 64 x 64 window seen by an orthographic camera over -1 to 1, so that a point at the clip-space
// centre of a pixel lights that pixel, and a program drawing the vertex colours made current.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "host/capi/capi_camera.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_renderer.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace capitest {

class ColourViewGL : public CapiGLTest {
protected:
    static constexpr int VIEW = 64;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("colour view", VIEW, VIEW));
        int camera = 0;
        ASSERT_EQ(QOZ_C_Camera_Create_Ortho(&camera, -1, 1, -1, 1, 1, 100), 1);
        ASSERT_EQ(QOZ_C_Camera_Set_Viewport(camera, 0, 0, VIEW, VIEW), 1);
        ASSERT_EQ(qoz_camera_bind(0, camera), 1);
        ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program, "vertex colour",
                                          hosttest::COLOURED_MVP_VERTEX_SHADER,
                                          hosttest::COLOURED_PIXEL_SHADER, nullptr, nullptr,
                                          nullptr, nullptr),
                  1);
        ASSERT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
        clear();
        ASSERT_EQ(QOZ_C_GpuProgram_Activate(0, program), 1);
    }

    void clear() { ASSERT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1); }

    // The clip-space centre of pixel p along either axis.
    static float ndc(int p) { return (static_cast<float>(p) + 0.5f) * 2.0f / VIEW - 1.0f; }

    // Every lit pixel with its colour, after the GL work so far; no GL error may be pending.
    std::map<std::pair<int, int>, hosttest::Pixel> lit()
    {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const std::vector<unsigned char> rgba = hosttest::read_pixels(VIEW, VIEW);
        std::map<std::pair<int, int>, hosttest::Pixel> found;
        for (int y = 0; y < VIEW; ++y)
            for (int x = 0; x < VIEW; ++x) {
                const hosttest::Pixel p = hosttest::pixel_of(rgba, VIEW, x, y);
                if (p[0] || p[1] || p[2])
                    found[{x, y}] = p;
            }
        return found;
    }

    int program = 0;
};

}  // namespace capitest
