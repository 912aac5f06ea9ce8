// Drawing a font's queued texts on a window with a program of its own, for the font scripts'
// GL tests: the glyphs' coverage is read from a texture's first channel and shown as grey, so
// the lit pixels tell where a script's text was drawn.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "core/foundation/node_type.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/capi/capi_lookup.h"
#include "host/scene/window_3d.h"
#include "tests/host/gl_quad.h"

namespace font_text {

// Text positions are window pixels of the 64 x 48 view, x from the left edge and y from the
// top edge.
inline const char* const TEXT_VERTEX_SHADER =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_TexCoord0;\n"
    "out vec2 uv;\n"
    "void main() {\n"
    "    gl_Position = vec4(qoz3d_Position.x * 2.0 / 64.0 - 1.0,\n"
    "                       qoz3d_Position.y * 2.0 / 48.0 + 1.0, 0.0, 1.0);\n"
    "    uv = qoz3d_TexCoord0.xy;\n"
    "}\n";
inline const char* const TEXT_PIXEL_SHADER =
    "#version 150\n"
    "uniform sampler2D glyphs;\n"
    "in vec2 uv;\n"
    "out vec4 result;\n"
    "void main() { result = vec4(vec3(texture(glyphs, uv).r), 1.0); }\n";

class TextDrawing {
public:
    // Makes the text program on the window's renderer. Call through ASSERT_NO_FATAL_FAILURE.
    void make(qoz::Window3D* window)
    {
        renderer = window->get_renderer();
        ASSERT_NE(renderer, nullptr);
        program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
            renderer, TEXT_VERTEX_SHADER, TEXT_PIXEL_SHADER, nullptr, nullptr, nullptr, nullptr,
            "font text");
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->is_valid());
    }

    // Runs `queue` on a black view, then, with the texture `texture_id` of the first window
    // and the program bound, `draw`; the view's lit pixels.
    hosttest::PixelSet lit_after(int width, int height, const std::string& queue, int texture_id,
                                 const std::string& draw, const hosttest::ScriptRunner& run)
    {
        glViewport(0, 0, width, height);
        renderer->set_depth_test_state(false);
        renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_TRUE(run(queue)) << queue;
        auto* texture = qoz::capi::node_as<vyk::Texture>(0, texture_id, vyk::NODE_TYPE_TEXTURE);
        EXPECT_NE(texture, nullptr);
        if (!texture)
            return {};
        glBindTexture(GL_TEXTURE_2D, texture->get_data_ptr()->opengl_texture_id);
        EXPECT_TRUE(program->bind(renderer));
        EXPECT_TRUE(run(draw)) << draw;
        program->unbind(renderer);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return hosttest::lit_pixels(width, height);
    }

private:
    vyk::Renderer* renderer = nullptr;
    vyk::GpuProgram* program = nullptr;
};

}  // namespace font_text
