// A GPU program of the first window that colours every pixel white, for tests that look for
// where geometry was drawn, and the pixels a draw under it lights.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_renderer.h"
#include "tests/host/gl_quad.h"

namespace hosttest {

// 0 (and a failed expectation) when it does not build.
inline int white_program(const char* vertex_shader)
{
    const std::string white = solid_pixel_shader("1.0, 1.0, 1.0, 1.0");
    int program = 0;
    EXPECT_EQ(QOZ_C_GpuProgram_Create(0, &program, "white", vertex_shader, white.c_str(), nullptr,
                                      nullptr, nullptr, nullptr),
              1);
    return program;
}

// Clears a view x view square of the first window, runs `draw` with the program current and
// gives the square's lit pixels; a GL error left behind fails the test.
inline PixelSet lit_by_draw(int view, int program, const std::function<void()>& draw)
{
    glViewport(0, 0, view, view);
    EXPECT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
    EXPECT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
    EXPECT_EQ(QOZ_C_GpuProgram_Activate(0, program), 1);
    draw();
    EXPECT_EQ(QOZ_C_GpuProgram_Deactivate(0, program), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return lit_pixels(view, view);
}

}  // namespace hosttest
