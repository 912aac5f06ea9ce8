// A 2 x 2 texture of a window's scene and the program that samples a texture unit across the
// quad of gl_quad.h, for the texture binds' GL tests: drawn in a 32-pixel square view, each
// texel fills one quarter, so the quarters read back show which texture a unit held.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "core/foundation/pixel_format.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/sampler_filtering_mode.h"
#include "core/gpu/texture.h"
#include "host/capi/capi_gpu_program.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/window_3d.h"
#include "tests/host/gl_quad.h"

namespace sampled_texture {

inline void set_texel(vyk::Texture* texture, unsigned long i, const hosttest::Pixel& texel)
{
    float rgba[4] = {float(texel[0]), float(texel[1]), float(texel[2]), float(texel[3])};
    EXPECT_TRUE(texture->set_texel_2d_v3(i, rgba));
}

// A texture node of the window's scene, 2 x 2 with the four texels (bottom row first) sampled
// by nearest texel, on the GPU when `upload` holds. Call through ASSERT_NO_FATAL_FAILURE;
// `made` is set as soon as the texture exists.
inline void make(qoz::Core3D* core, qoz::Window3D* window, const hosttest::Pixel (&texels)[4],
                 bool upload, vyk::Texture** made)
{
    qoz::SceneNodeTexture* node = core->_scene_graph_create_default_node_texture(nullptr);
    ASSERT_NE(node, nullptr);
    window->add_scene_node(node);
    auto* texture = static_cast<vyk::Texture*>(node->get_VYK_node());
    *made = texture;
    ASSERT_TRUE(texture->create_2d(2, 2, vyk::PIXEL_FORMAT_RGBA_U8, true));
    texture->gen_mipmaps(false);
    texture->set_filtering_mode(nullptr, vyk::SAMPLER_FILTERING_MODE_NEAREST);
    for (unsigned long i = 0; i < 4; ++i)
        set_texel(texture, i, texels[i]);
    if (upload) {
        ASSERT_TRUE(texture->upload(window->get_renderer(), 0, false));
    }
}

// Makes a program of the first window that samples `picture` from the texture unit across the
// quad and makes it current; its id in `id`. Call through ASSERT_NO_FATAL_FAILURE.
inline void bind_sampling_program(int unit, int* id)
{
    ASSERT_EQ(QOZ_C_GpuProgram_Create(0, id, nullptr, hosttest::QUAD_VERTEX_SHADER,
                                      hosttest::SAMPLING_PIXEL_SHADER, nullptr, nullptr, nullptr,
                                      nullptr),
              1);
    // A uniform keeps its value in the program object, through the draw's own bind.
    ASSERT_EQ(qoz_gpu_program_bind(0, *id), 1);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    const GLint location = hosttest::gl_proc<PFNGLGETUNIFORMLOCATIONPROC>("glGetUniformLocation")(
        static_cast<GLuint>(current), "picture");
    ASSERT_GE(location, 0);
    hosttest::gl_proc<PFNGLUNIFORM1IPROC>("glUniform1i")(location, unit);
}

// The same program, as the program node of the first window's scene; null when it failed.
inline vyk::GpuProgram* sampling_program(int unit)
{
    int id = 0;
    bind_sampling_program(unit, &id);
    if (::testing::Test::HasFatalFailure())
        return nullptr;
    qoz::Core3D* core = qoz::Kernel::get()->get_core3d();
    return static_cast<vyk::GpuProgram*>(core->get_scene3d()->get_scene_data()->get_VYK_node(id));
}

}  // namespace sampled_texture
