// A GPU program of the first window that colours every pixel white, for tests that look for
// where geometry was drawn; 0 (and a failed expectation) when it does not build.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/capi/capi_gpu_program.h"
#include "tests/host/gl_quad.h"

namespace hosttest {

inline int white_program(const char* vertex_shader)
{
    const std::string white = solid_pixel_shader("1.0, 1.0, 1.0, 1.0");
    int program = 0;
    EXPECT_EQ(QOZ_C_GpuProgram_Create(0, &program, "white", vertex_shader, white.c_str(), nullptr,
                                      nullptr, nullptr, nullptr),
              1);
    return program;
}

}  // namespace hosttest
