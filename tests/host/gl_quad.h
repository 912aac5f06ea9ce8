// Reading a view's pixels back (one by one, counted by colour, or where lit), and drawing one GPU
// program on a quad over the whole view, for the host's and the plug-ins' GL tests that check
// what they drew. The quad, like the column triangles, comes from the vertex index alone, so no
// vertex data is set up.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "platform/platform_gl.h"

namespace hosttest {

using Pixel = std::array<int, 4>;

const Pixel RED = {255, 0, 0, 255};
const Pixel GREEN = {0, 255, 0, 255};
const Pixel BLUE = {0, 0, 255, 255};

inline const char* const QUAD_VERTEX_SHADER =
    "#version 330\n"
    "void main() {\n"
    "    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;\n"
    "    gl_Position = vec4(corner, 0.0, 1.0);\n"
    "}\n";

inline const char* const BROKEN_PIXEL_SHADER =
    "#version 330\n"
    "out vec4 colour;\n"
    "void main() { colour = no_such_value; }\n";

// Compiles, but calls a function declared and never defined: only the link finds it.
inline const char* const UNLINKED_PIXEL_SHADER =
    "#version 330\n"
    "out vec4 colour;\n"
    "vec4 undefined_tint();\n"
    "void main() { colour = undefined_tint(); }\n";

// Meshes drawn with their vertex colours, as the engine feeds its attributes; the second form
// places them by the matrices an object sends to its program.
inline const char* const COLOURED_VERTEX_SHADER =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Color;\n"
    "out vec4 colour;\n"
    "void main() { gl_Position = qoz3d_Position; colour = qoz3d_Color; }\n";

inline const char* const COLOURED_MVP_VERTEX_SHADER =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Color;\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\n"
    "    colour = qoz3d_Color;\n"
    "}\n";

inline const char* const COLOURED_PIXEL_SHADER =
    "#version 150\n"
    "in vec4 colour;\n"
    "out vec4 frag_colour;\n"
    "void main() { frag_colour = vec4(colour.rgb, 1.0); }\n";

// Samples the texture `picture` names across a 32-pixel square view: each texel of a
// 2 x 2 texture fills one quarter.
inline const char* const SAMPLING_PIXEL_SHADER =
    "#version 330\n"
    "uniform sampler2D picture;\n"
    "out vec4 colour;\n"
    "void main() { colour = texture(picture, gl_FragCoord.xy / 32.0); }\n";

// Triangle t of the vertex index stands in column t of three, its corners well inside the
// column, so points and lines through its corners stay in that column too.
inline const char* const COLUMN_TRIANGLES_VERTEX_SHADER =
    "#version 330\n"
    "void main() {\n"
    "    int column = gl_VertexID / 3;\n"
    "    int corner = gl_VertexID % 3;\n"
    "    float left = -1.0 + float(column) * 2.0 / 3.0;\n"
    "    vec2 at = vec2(left + 0.1, -0.5);\n"
    "    if (corner == 1) at.x = left + 0.55;\n"
    "    if (corner == 2) at.y = 0.5;\n"
    "    gl_Position = vec4(at, 0.0, 1.0);\n"
    "}\n";

// Sends the camera's view matrix only while the object sends camera matrices.
inline const char* const VIEW_MATRIX_VERTEX_SHADER =
    "#version 330\n"
    "in vec4 qoz3d_Position;\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "uniform mat4 qoz3d_ViewMatrix;\n"
    "void main() {\n"
    "    gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_ViewMatrix * qoz3d_Position;\n"
    "}\n";

// A GL entry point by name, for the ones the system's GL header does not declare.
template <class F>
F gl_proc(const char* name)
{
    return reinterpret_cast<F>(platform::gl_get_proc_address(name));
}

// A pixel shader writing one colour, given as four GLSL floats ("1.0, 0.0, 0.0, 1.0").
inline std::string solid_pixel_shader(const char* colour)
{
    return std::string("#version 330\nout vec4 colour;\nvoid main() { colour = vec4(") + colour +
           "); }\n";
}

// ---- Reading pixels back, after the GL work so far has finished ----

// The view's RGBA bytes from its bottom-left corner, row after row.
inline std::vector<unsigned char> read_pixels(int width, int height)
{
    platform::gl_finish();
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// One pixel of what read_pixels read for a view of that width.
inline Pixel pixel_of(const std::vector<unsigned char>& rgba, int width, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

// The view's pixels from its bottom-left corner, row after row.
inline std::vector<Pixel> read_frame(int width, int height)
{
    const std::vector<unsigned char> rgba = read_pixels(width, height);
    std::vector<Pixel> pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(pixel_of(rgba, width, x, y));
    return pixels;
}

inline Pixel read_pixel(int x, int y)
{
    platform::gl_finish();
    unsigned char rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// The colour at the middle of a square view.
inline Pixel read_middle_pixel(int view_size)
{
    return read_pixel(view_size / 2, view_size / 2);
}

// The colours at the middles of a square view's four quarters, bottom row first.
inline void read_quarters(int view_size, Pixel (&quarters)[4])
{
    for (int i = 0; i < 4; ++i)
        quarters[i] = read_pixel((i % 2) * view_size / 2 + view_size / 4,
                                 (i / 2) * view_size / 2 + view_size / 4);
}

// Draws the quad with the program bound now through a vertex array of its own (core profiles
// draw nothing without one).
inline void draw_quad_array()
{
    auto gen = gl_proc<PFNGLGENVERTEXARRAYSPROC>("glGenVertexArrays");
    auto bind = gl_proc<PFNGLBINDVERTEXARRAYPROC>("glBindVertexArray");
    auto del = gl_proc<PFNGLDELETEVERTEXARRAYSPROC>("glDeleteVertexArrays");
    GLuint array = 0;
    gen(1, &array);
    bind(array);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    bind(0);
    del(1, &array);
}

// Clears a square view and draws the quad with the program bound now; the colours at the
// middles of its quarters.
inline void draw_quad_quarters(int view_size, Pixel (&quarters)[4])
{
    glViewport(0, 0, view_size, view_size);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_quad_array();
    read_quarters(view_size, quarters);
}

// A program drawing the quad with the given pixel shader; the program manager frees it with
// the window.
inline vyk::GpuProgram* quad_program(vyk::Renderer* renderer, const std::string& pixel_shader)
{
    auto* made = new vyk::GpuProgram;
    EXPECT_TRUE(vyk::GpuProgramMgr::get()->init_gpu_program_from_shaders(
        renderer, made, QUAD_VERTEX_SHADER, pixel_shader.c_str(), nullptr, nullptr, nullptr,
        nullptr, "test_quad"));
    return made;
}

// Draws the quad with the program through the renderer into that part of whatever framebuffer
// is bound, depth testing off.
inline void draw_quad_in(vyk::Renderer* renderer, vyk::GpuProgram* program, int x, int y,
                         int width, int height)
{
    glDisable(GL_DEPTH_TEST);
    glViewport(x, y, width, height);
    ASSERT_TRUE(renderer->gpu_program_bind(program->get_data_ptr()));
    draw_quad_array();
    renderer->gpu_program_unbind(program->get_data_ptr());
}

// How many pixels of what read_pixels read show the colour, within 3 steps a channel.
inline size_t pixels_of(const std::vector<unsigned char>& rgba, int r, int g, int b)
{
    size_t count = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (std::abs(rgba[i] - r) <= 3 && std::abs(rgba[i + 1] - g) <= 3 &&
            std::abs(rgba[i + 2] - b) <= 3)
            ++count;
    return count;
}

// Runs script text, its failure carrying the script's error.
using ScriptRunner = std::function<::testing::AssertionResult(const std::string&)>;

// The view after `code` ran through `run` on the view cleared black; a GL error the code left
// fails the test.
inline std::vector<unsigned char> view_after(int width, int height, const std::string& code,
                                             const ScriptRunner& run)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_TRUE(run(code)) << code;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << code;
    return read_pixels(width, height);
}

// Where the view is not black, as (x, y) from its bottom-left corner.
using PixelSet = std::set<std::pair<int, int>>;

inline PixelSet lit_pixels(int width, int height)
{
    const std::vector<unsigned char> rgba = read_pixels(width, height);
    PixelSet lit;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Pixel p = pixel_of(rgba, width, x, y);
            if (p[0] || p[1] || p[2])
                lit.insert({x, y});
        }
    return lit;
}

// The columns of three across the view that hold a lit pixel, leftmost 0: where the column
// triangles were drawn.
inline std::set<int> lit_columns(int width, int height)
{
    std::set<int> columns;
    for (const auto& at : lit_pixels(width, height))
        columns.insert(at.first * 3 / width);
    return columns;
}

// Clears the view, draws the quad with the program through the renderer and reads the middle.
// Depth testing goes off first: a frame's render-state reset may have switched it on.
inline Pixel draw_quad_with(vyk::Renderer* renderer, vyk::GpuProgram* program, int view_size)
{
    glViewport(0, 0, view_size, view_size);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_TRUE(renderer->gpu_program_bind(program->get_data_ptr()));
    draw_quad_array();
    renderer->gpu_program_unbind(program->get_data_ptr());
    return read_middle_pixel(view_size);
}

}  // namespace hosttest
