// What the texture tests of the OpenGL renderer share: a started renderer whose texture limits
// come from the GL, texture data filled with recognisable texels, and GL reads of a unit's
// bindings and of a texture's pixels.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/gpu/image.h"
#include "core/gpu/texture_data.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace gltest {

// The float layout that a 16-bit float code keeps on the CPU; other codes keep their own.
inline vyk::PIXEL_FORMAT stored_format(vyk::PIXEL_FORMAT code)
{
    switch (code) {
    case vyk::PIXEL_FORMAT_RGB_F16: return vyk::PIXEL_FORMAT_RGB_F32;
    case vyk::PIXEL_FORMAT_RGBA_F16: return vyk::PIXEL_FORMAT_RGBA_F32;
    case vyk::PIXEL_FORMAT_R_F16: return vyk::PIXEL_FORMAT_R_F32;
    default: return code;
    }
}

// Gives the image w × h texels of the code whose components differ from their neighbours'
// (`seed` tells images apart). Float components are multiples of 1/8 below 8, which 16-bit
// floats hold exactly.
inline void fill_image(vyk::Image& image, uint64_t w, uint64_t h, vyk::PIXEL_FORMAT code, unsigned seed = 1)
{
    ASSERT_TRUE(image.create(w, h, 1, stored_format(code), true, true)) << "code " << code;
    const uint64_t components = w * h * image.get_pixel_format_num_channels();
    image.format = code;
    if (image.get_u8_ptr()) {
        for (uint64_t i = 0; i < components; ++i)
            image.get_u8_ptr()[i] = static_cast<unsigned char>(i * 7 + seed);
    } else {
        for (uint64_t i = 0; i < components; ++i)
            image.get_f32_ptr()[i] = static_cast<float>((i + seed) % 64) / 8.0f;
    }
}

inline std::unique_ptr<vyk::TextureData> texture_data_2d(uint64_t w, uint64_t h, vyk::PIXEL_FORMAT code,
                                                         unsigned seed = 1)
{
    std::unique_ptr<vyk::TextureData> data(new vyk::TextureData);
    fill_image(data->image, w, h, code, seed);
    return data;
}

class TextureGLTest : public RendererGLTest {
protected:
    void SetUp() override
    {
        RendererGLTest::SetUp();
        start(3);
    }

    void start(int major)
    {
        renderer_ = start_renderer(major);
        ASSERT_NE(renderer_, nullptr);
        // As the render-state reset at start does: the limits are the GL's own.
        renderer_->state().ctx.init_texture_units(static_cast<size_t>(gl_int(GL_MAX_TEXTURE_SIZE)),
                                                  static_cast<size_t>(gl_int(GL_MAX_TEXTURE_IMAGE_UNITS)),
                                                  static_cast<size_t>(gl_int(GL_MAX_IMAGE_UNITS)));
        drain_gl_errors();
    }

    vyk::RendererOpenGLState& state() { return renderer_->state(); }
    size_t units() { return state().ctx.texture_units.size(); }

    void active_texture(size_t unit)
    {
        state().func.glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    }

    // The GL's binding query on the unit; the active unit is left as it was.
    GLint bound_on_unit(GLenum binding, size_t unit)
    {
        const GLint previous = gl_int(GL_ACTIVE_TEXTURE);
        active_texture(unit);
        const GLint name = gl_int(binding);
        state().func.glActiveTexture(static_cast<GLenum>(previous));
        return name;
    }

    // Level 0 of the texture bound to the target, tightly packed.
    std::vector<unsigned char> read_level(GLenum target, GLenum format, GLenum type, size_t bytes)
    {
        std::vector<unsigned char> pixels(bytes);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(target, 0, format, type, pixels.data());
        return pixels;
    }

    GLint level_parameter(GLenum target, GLenum name, GLint level = 0)
    {
        GLint value = 0;
        glGetTexLevelParameteriv(target, level, name, &value);
        return value;
    }

    GLint parameter(GLenum target, GLenum name)
    {
        GLint value = 0;
        glGetTexParameteriv(target, name, &value);
        return value;
    }

    InspectableRenderer* renderer_ = nullptr;
};

}  // namespace gltest
