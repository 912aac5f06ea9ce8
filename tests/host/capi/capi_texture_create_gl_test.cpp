// The texture creators on a real headless window, called on the thread that renders it: a
// rectangle of a texture made into a texture of its own and drawn, the source left as it was,
// and which creators leave their pixels on the GPU, read back as pixels and GL state.
#include "host/capi/capi_texture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/gpu_render_target.h"
#include "core/foundation/pixel_format.h"
#include "core/foundation/renderer.h"
#include "core/gpu/sampler_filtering_mode.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/capi/builtin_font.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_lookup.h"
#include "platform/platform_gl.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/capi/tga_file.h"
#include "tests/host/gl_quad.h"

namespace {

namespace capi = qoz::capi;
using hosttest::Pixel;

// Creates textures through the C API in a real GL context and checks them by reading back texture
// memory and drawn pixels. The fixture opens a 32 × 32 window, takes its renderer and writes a 4 ×
// 4 TGA whose texels differ from one another; helpers then turn an id into a texture, its GPU
// bytes or the colours it draws. One test follows a cut-out rectangle from creation to the screen,
// the other runs a table of creators and compares what they leave on the GPU and in CPU memory.
// The GL calls depend on the context that SetUp opens.
const int VIEW = 32;
const int SIDE = 4;
const int RGBA = vyk::PIXEL_FORMAT_RGBA_U8;

using hosttest::gl_proc;
using hosttest::SAMPLING_PIXEL_SHADER;

// A different colour for every texel of a SIDE × SIDE image, first row first.
std::vector<unsigned char> distinct_texels()
{
    // Red depends only on the column (40, 100, 160, 220) and green only on the row (30, 100, 170,
    // 240), so a shifted, flipped or transposed image cannot pass for the right one. Texel (1, 2)
    // is {100, 170, 170, 255}.
    std::vector<unsigned char> texels;
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            texels.insert(texels.end(), {static_cast<unsigned char>(40 + 60 * x),
                                         static_cast<unsigned char>(30 + 70 * y),
                                         static_cast<unsigned char>(200 - 10 * (x + y)), 255});
    return texels;
}

Pixel texel_at(const std::vector<unsigned char>& texels, int width, int x, int y)
{
    // Four bytes a texel and no padding between rows: texel (1, 2) of an image 4 wide starts at
    // byte (2 × 4 + 1) × 4 = 36.
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return {texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
}

class CapiTextureCreateGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        // Stops SetUp when the window fails to open, because the next line dereferences it.
        ASSERT_NO_FATAL_FAILURE(open_window("texture creation", VIEW, VIEW));
        renderer = window->get_renderer();
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        TempFolder::write(folder.path("source.tga"),
                          capitest::tga_bytes(SIDE, SIDE, 4, source_texels.data()));
    }

    vyk::Texture* texture(int id)
    {
        return capi::node_as<vyk::Texture>(0, id, vyk::NODE_TYPE_TEXTURE);
    }

    // The source image as a texture of the window, sent to the GPU by its creator.
    int source_texture()
    {
        int id = 0;
        // EXPECT is used because ASSERT needs a function that returns void. The last argument,
        // false, keeps the CPU copy, which the sub-texture test reads at its end.
        EXPECT_EQ(qoz_texture_create_from_file(0, &id, folder.path("source.tga").c_str(), RGBA,
                                               true, false, false, false, false), 1);
        return id;
    }

    // The texture's level 0 as the GPU holds it, first row first.
    static std::vector<unsigned char> gpu_texels(vyk::Texture* texture)
    {
        std::vector<unsigned char> texels(texture->get_width() * texture->get_height() * 4);
        glBindTexture(GL_TEXTURE_2D, texture->get_data_ptr()->opengl_texture_id);
        // With alignment 1 GL pads no row, so exactly width × height × 4 bytes land in the vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return texels;
    }

    // Draws the texture over the whole view with nearest sampling; the colours at the middles of
    // the view's four quarters, bottom row first.
    void draw(vyk::Texture* texture, Pixel (&quarters)[4])
    {
        // A failed step ends only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE;
        // without that they would go on to compare colours that were never written.
        int program = 0;
        ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program, nullptr, hosttest::QUAD_VERTEX_SHADER,
                                          SAMPLING_PIXEL_SHADER, nullptr, nullptr, nullptr,
                                          nullptr), 1);
        ASSERT_EQ(qoz_gpu_program_bind(0, program), 1);
        texture->set_filtering_mode(renderer, vyk::SAMPLER_FILTERING_MODE_NEAREST);
        ASSERT_TRUE(texture->bind(renderer, 0));
        hosttest::draw_quad_quarters(VIEW, quarters);
    }

    vyk::Renderer* renderer = nullptr;
    TempFolder folder;
    // Filled when the fixture is constructed, so SetUp writes the same bytes to the file that the
    // tests later compare with.
    const std::vector<unsigned char> source_texels = distinct_texels();
};

TEST_F(CapiTextureCreateGL, SubTextureUploadedAndDrawnShowsItsRectangleAndTheSourceStays)
{
    const int source = source_texture();
    ASSERT_EQ(gpu_texels(texture(source)), source_texels);

    // The rectangle covers columns 1 and 2 of rows 2 and 3. Its corner has unequal coordinates, so
    // swapping x and y would give other colours.
    const int x = 1, y = 2;
    int id = 0;
    ASSERT_EQ(qoz_texture_create_from_sub_texture(0, source, &id, x, y, 2, 2), 1);
    vyk::Texture* sub = texture(id);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->get_width(), 2u);
    EXPECT_EQ(sub->get_height(), 2u);
    EXPECT_EQ(sub->get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_U8);
    EXPECT_FALSE(sub->is_loaded_in_gpu_memory()) << "the pixels are the CPU copy's";

    // The creator left the pixels in CPU memory only, so the upload has to come before the
    // drawing.
    sub->gen_mipmaps(false);
    ASSERT_TRUE(sub->upload(renderer, 0, false));
    Pixel drawn[4];
    ASSERT_NO_FATAL_FAILURE(draw(sub, drawn));
    // Quarter 0 shows source texel (1, 2) and quarter 3 shows texel (2, 3), which is {160, 240,
    // 150, 255}.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(drawn[i], texel_at(source_texels, SIDE, x + i % 2, y + i / 2)) << "quarter " << i;

    EXPECT_EQ(gpu_texels(texture(source)), source_texels);
    const unsigned char* cpu = texture(source)->get_pixmap_u8_ptr();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(cpu, cpu + source_texels.size()), source_texels);
}

// The loads and the empty textures are sent at once, the array and the render target's
// texture take nothing, the third generation only when asked; a freed CPU copy leaves the GPU's.
TEST_F(CapiTextureCreateGL, CreatorsLeaveThePixelsOnTheGpuAsTheyAreAsked)
{
    const std::string path = folder.path("source.tga");
    const capi::BuiltinFont& font = capi::BUILTIN_FONTS[0];
    // The string is built with an explicit length, so zero bytes inside the font do not cut the
    // file short.
    TempFolder::write(folder.path("font.ttf"),
                      std::string(reinterpret_cast<const char*>(font.data), font.size));
    const std::string font_path = folder.path("font.ttf");
    vyk::GpuRenderTarget* target = renderer->gpu_render_target_create_2d(
        window->get_renderer_gpu(), 8, 8, vyk::PIXEL_FORMAT_RGBA_U8, 1, false, true, true, 0);
    ASSERT_NE(target, nullptr);
    struct Case {
        const char* what;
        std::function<int(int*)> create;
        bool on_gpu;
        bool cpu_copy;
    };
    // The first two rows both ask for the CPU copy to be freed. The second never uploads, so its
    // CPU pixels are the only ones and are expected to stay.
    const Case cases[] = {
        {"file, CPU copy freed",
         [&](int* id) {
             return qoz_texture_create_from_file(0, id, path.c_str(), RGBA, true, 0, 0, 0, 1);
         },
         true, false},
        {"file v3 without the upload",
         [&](int* id) {
             return qoz_texture_create_from_file_v3(0, id, path.c_str(), 0, RGBA, 0, 0, 0,
                                                    nullptr, 1);
         },
         false, true},
        {"TrueType",
         [&](int* id) {
             return qoz_texture_create_from_truetype_file(0, id, font_path.c_str(), 16, 64, 64);
         },
         true, false},
        {"2D", [](int* id) { return qoz_texture_create_2d(0, id, 4, 4, RGBA, 0); }, true, true},
        {"1D", [](int* id) { return qoz_texture_create_1d(0, id, 4, RGBA); }, true, true},
        {"cube map", [](int* id) { return qoz_texture_create_cubemap(0, id, 4, RGBA, 0); }, true,
         false},
        {"2D array", [](int* id) { return qoz_texture_create_2d_array(0, id, 4, 4, 2, RGBA); },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int id = 0;
        ASSERT_EQ(c.create(&id), 1);
        vyk::Texture* made = texture(id);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->is_loaded_in_gpu_memory(), c.on_gpu);
        EXPECT_EQ(made->get_data_ptr()->opengl_texture_id != 0, c.on_gpu);
        vyk::TextureData* data = made->get_data_ptr();
        // An array holds its pixels layer by layer, so a texture with layers is asked for layer 0
        // and one without for its single pixmap.
        const bool cpu = data->get_num_layers() ? data->get_layer_pixmap_ptr(0) != nullptr
                                                : data->get_pixmap_ptr() != nullptr;
        EXPECT_EQ(cpu, c.cpu_copy);
    }
    // GL keeps an error flag set until it is read, so this one call covers the whole loop.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    int freed = 0;
    ASSERT_EQ(qoz_texture_create_from_file(0, &freed, path.c_str(), RGBA, true, 0, 0, 0, 1), 1);
    EXPECT_EQ(gpu_texels(texture(freed)), source_texels);

    int adopted = 0;
    ASSERT_EQ(qoz_texture_create_2d_from_rt(0, &adopted, target->getid(), 0), 1);
    // Equal GL names mean the new texture shares the target's attachment and holds no copy of it.
    EXPECT_EQ(texture(adopted)->get_data_ptr()->opengl_texture_id, target->gl_get_color_texture(0));
    EXPECT_EQ(texture(adopted)->get_width(), 8u);
}

}  // namespace
