// The texture binds on a real headless window, called on the thread that renders it: a bound
// texture sampled in a draw, units left empty by ids that name nothing, image access from its
// text, units the renderer does not have, and render targets' textures on units, read back as
// pixels and GL state.
#include "host/capi/capi_texture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>

#include "core/foundation/gpu_render_target.h"
#include "core/foundation/pixel_format.h"
#include "core/foundation/renderer.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/capi/capi_gpu_program.h"
#include "host/core/core_3d.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"
#include "tests/host/gl_state.h"
#include "tests/host/sampled_texture.h"

namespace capi_texture_gl_test {

namespace {

using hosttest::Pixel;

// Both sides of the square window, and the size handed to the quad helper that reads the pixels
// back. The two uses have to agree, or the sampled points would not be the middles of the
// quarters.
const int SIZE = 32;
// Not 0, the value a sampler uniform starts with, so the draws show the right texels only when the
// sampler setting and the bind both honour the unit they are given.
const int SAMPLED_UNIT = 3;

using gl_state::binding_on;
using gl_state::image_state;
using hosttest::SAMPLING_PIXEL_SHADER;
using sampled_texture::set_texel;

// Opens a fresh window for each test. The calls that take ids name that window as 0 and use 999
// for a window that does not exist; the `_ptr` calls take the renderer fetched here instead.
class CapiTextureGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        // A fatal assertion only returns from the function it stands in. The wrapper makes SetUp
        // return as well, so `window` is not dereferenced after a failed open.
        ASSERT_NO_FATAL_FAILURE(open_window("texture", SIZE, SIZE));
        renderer = window->get_renderer();
    }

    // A 2 × 2 texture of the window with the four texels (bottom row first), on the GPU when
    // `upload` holds.
    vyk::Texture* make_texture(const Pixel (&texels)[4], bool upload = true)
    {
        vyk::Texture* texture = nullptr;
        sampled_texture::make(core, window, texels, upload, &texture);
        return texture;
    }

    // The GL's own name for the texture, as opposed to the id from `getid()` that the C calls
    // take. GL state queries answer with GLint, hence the casts where the two are compared.
    static GLuint gl_name(vyk::Texture* texture) { return texture->get_data_ptr()->opengl_texture_id; }

    // Makes the sampling program current, its sampler reading `unit`.
    void use_sampling_program(int unit)
    {
        // The id is dropped on return. The program stays current in the GL context, which is how a
        // later `draw` comes to use it.
        int program = 0;
        sampled_texture::bind_sampling_program(unit, &program);
    }

    // Draws the quad with the current program; the colours at the middles of the four quarters,
    // bottom row first.
    static void draw(Pixel (&quarters)[4])
    {
        hosttest::draw_quad_quarters(SIZE, quarters);
    }

    // Borrowed from the window and never released here.
    vyk::Renderer* renderer = nullptr;
};

// Red, green, blue and yellow: four different colours, so a swapped or flipped quarter shows up.
// None of them is the white written later or the black of an empty unit.
const Pixel TEXELS[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

TEST_F(CapiTextureGL, BoundTextureIsSampledInTheDrawWithItsLatestTexels)
{
    vyk::Texture* texture = make_texture(TEXELS);
    ASSERT_NO_FATAL_FAILURE(use_sampling_program(SAMPLED_UNIT));

    ASSERT_EQ(QOZ_C_Texture_Activate(0, texture->getid(), SAMPLED_UNIT), 1);
    Pixel drawn[4];
    draw(drawn);
    // Both arrays run bottom row first, so index 2 is in the top row in each and has to come back
    // blue.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(drawn[i], TEXELS[i]) << "quarter " << i;

    // A texel changed on the CPU side reaches the GPU with the next bind.
    const Pixel white = {255, 255, 255, 255};
    set_texel(texture, 0, white);
    // Makes sure the change is still waiting on the CPU side. Otherwise the check after the bind,
    // that the flag is down, would pass without any upload.
    ASSERT_TRUE(texture->get_data_ptr()->gpu_update_needed);
    ASSERT_EQ(QOZ_C_Texture_Activate_ptr(renderer, texture, SAMPLED_UNIT), 1);
    EXPECT_FALSE(texture->get_data_ptr()->gpu_update_needed);
    draw(drawn);
    // Only texel 0 was rewritten: its quarter turns white while quarter 3 keeps its yellow.
    EXPECT_EQ(drawn[0], white);
    EXPECT_EQ(drawn[3], TEXELS[3]);

    // The program still reads this unit, so the next draw samples a unit with no texture. The GL
    // answers that with zero colour and full alpha, hence 0, 0, 0, 255 and not four zeros.
    ASSERT_EQ(QOZ_C_Texture_Deactivate(0, texture->getid(), SAMPLED_UNIT), 1);
    draw(drawn);
    EXPECT_EQ(drawn[0], (Pixel{0, 0, 0, 255})) << "an empty unit samples black";
}

TEST_F(CapiTextureGL, IdThatNamesNoTextureLeavesTheUnitEmpty)
{
    vyk::Texture* texture = make_texture(TEXELS);
    int program = 0;
    // Gives the test an id that is in use but belongs to another kind of object, a different case
    // from id 0 or an unused number.
    ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program, nullptr, hosttest::QUAD_VERTEX_SHADER,
                                      SAMPLING_PIXEL_SHADER, nullptr, nullptr, nullptr, nullptr),
              1);
    // Its address is not null, yet there is no texture or renderer behind it. It serves as the bad
    // texture pointer in the table and as the bad renderer pointer further down.
    int not_a_texture = 42;

    // The lambdas capture nothing, because they must convert to plain function pointers.
    // Everything a case needs therefore arrives as a parameter, used or not.
    const struct {
        const char* what;
        int (*clear)(vyk::Renderer* renderer, int unit, int program, void* stale);
    } cases[] = {
        {"id 0", [](vyk::Renderer*, int unit, int, void*) { return QOZ_C_Texture_Activate(0, 0, unit); }},
        {"a program's id",
         [](vyk::Renderer*, int unit, int program, void*) { return QOZ_C_Texture_Activate(0, program, unit); }},
        {"unbinding an id that names nothing",
         [](vyk::Renderer*, int unit, int, void*) { return QOZ_C_Texture_Deactivate(0, 12345, unit); }},
        {"a null texture pointer",
         [](vyk::Renderer* r, int unit, int, void*) { return QOZ_C_Texture_Activate_ptr(r, nullptr, unit); }},
        {"a pointer to no texture",
         [](vyk::Renderer* r, int unit, int, void* stale) { return QOZ_C_Texture_Activate_ptr(r, stale, unit); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an occupied unit, so the 0 read afterwards can only come from
        // that case's own call.
        ASSERT_EQ(QOZ_C_Texture_Activate(0, texture->getid(), 2), 1);
        ASSERT_EQ(binding_on(2), static_cast<GLint>(gl_name(texture)));
        // Emptying the unit counts as success: the answer is 1 although no texture was found.
        EXPECT_EQ(c.clear(renderer, 2, program, &not_a_texture), 1);
        EXPECT_EQ(binding_on(2), 0);
    }

    // Without a live window's renderer nothing happens.
    ASSERT_EQ(QOZ_C_Texture_Activate(0, texture->getid(), 2), 1);
    // A bad renderer pointer, a null one and an unknown window all answer 0 and leave the unit
    // alone. The binding made just above must still be there after the three calls.
    EXPECT_EQ(QOZ_C_Texture_Activate_ptr(&not_a_texture, nullptr, 2), 0);
    EXPECT_EQ(QOZ_C_Texture_Deactivate_ptr(nullptr, texture, 2), 0);
    EXPECT_EQ(QOZ_C_Texture_Activate(999, 0, 2), 0);
    EXPECT_EQ(binding_on(2), static_cast<GLint>(gl_name(texture)));
    EXPECT_EQ(QOZ_C_Texture_Deactivate_ptr(renderer, texture, 2), 1);
    EXPECT_EQ(binding_on(2), 0);
}

TEST_F(CapiTextureGL, UnitsTheRendererDoesNotHaveAreRefused)
{
    vyk::Texture* texture = make_texture(TEXELS);
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    ASSERT_GT(units, 2);
    const int id = texture->getid();

    // Valid units run from 0 to `units - 1`. With 16 units, 15 is accepted while 16 and -1 are
    // refused.
    EXPECT_EQ(QOZ_C_Texture_Activate(0, id, units - 1), 1);
    EXPECT_EQ(QOZ_C_Texture_Activate(0, id, units), 0);
    EXPECT_EQ(QOZ_C_Texture_Activate(0, id, -1), 0);
    EXPECT_EQ(QOZ_C_Texture_Activate_ptr(renderer, texture, units), 0);
    // Id 0 would empty a valid unit and answer 1. Here it answers 0, so the range rule covers
    // clearing as well as binding.
    EXPECT_EQ(QOZ_C_Texture_Activate(0, 0, units), 0);
    EXPECT_EQ(QOZ_C_Texture_Deactivate(0, id, units), 0);
    EXPECT_EQ(QOZ_C_Texture_ResetTextureUnit(0, static_cast<unsigned long>(units)), 0);
    EXPECT_EQ(QOZ_C_Texture_ResetTextureUnit_ptr(renderer, static_cast<unsigned long>(units)), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "refused before reaching the GL";

    // A texture that is not on the GPU yet binds nothing either.
    vyk::Texture* pending = make_texture(TEXELS, false);
    ASSERT_EQ(QOZ_C_Texture_Activate(0, id, 2), 1);
    // Unlike an id that names nothing, a texture that exists but is not uploaded leaves the
    // earlier binding in place.
    EXPECT_EQ(QOZ_C_Texture_Activate(0, pending->getid(), 2), 0);
    EXPECT_EQ(binding_on(2), static_cast<GLint>(gl_name(texture)));

    // The unit reset empties the unit.
    EXPECT_EQ(QOZ_C_Texture_ResetTextureUnit(0, 2), 1);
    EXPECT_EQ(binding_on(2), 0);
    ASSERT_EQ(QOZ_C_Texture_Activate(0, id, 2), 1);
    EXPECT_EQ(QOZ_C_Texture_ResetTextureUnit_ptr(renderer, 2), 1);
    EXPECT_EQ(binding_on(2), 0);
    // The address of a local integer again plays a renderer that is not one.
    EXPECT_EQ(QOZ_C_Texture_ResetTextureUnit_ptr(&units, 2), 0);
}

TEST_F(CapiTextureGL, ImageAccessIsReadFromTheTextsPrefix)
{
    GLint image_units = 0;
    glGetIntegerv(GL_MAX_IMAGE_UNITS, &image_units);
    // The test works on image unit 1, so it needs at least two units.
    if (image_units < 2)
        GTEST_SKIP() << "the context has no image units";
    vyk::Texture* texture = make_texture(TEXELS);
    const int id = texture->getid();

    // The near misses pin down how much text decides. GL_READ_OWN counts as read-only and
    // GL_READ_WRITE does not, so the deciding prefix is "GL_READ_O". GL_WRITE alone is too short
    // for write-only, while GL_WRITE_ONCE is enough. What matches neither, null included, becomes
    // read-write.
    const struct {
        const char* text;
        GLenum access;
    } texts[] = {
        {"GL_WRITE_ONLY", GL_WRITE_ONLY}, {"GL_WRITE_ONCE", GL_WRITE_ONLY},
        {"GL_READ_ONLY", GL_READ_ONLY},   {"GL_READ_OWN", GL_READ_ONLY},
        {"GL_READ_WRITE", GL_READ_WRITE}, {"GL_WRITE", GL_READ_WRITE},
        {"", GL_READ_WRITE},              {nullptr, GL_READ_WRITE},
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.text ? c.text : "null");
        ASSERT_EQ(qoz_texture_image_bind(0, id, 1, c.text), 1);
        EXPECT_EQ(image_state(GL_IMAGE_BINDING_NAME, 1), static_cast<GLint>(gl_name(texture)));
        EXPECT_EQ(image_state(GL_IMAGE_BINDING_ACCESS, 1), static_cast<GLint>(c.access));
        ASSERT_EQ(qoz_texture_image_unbind(0, id, 1, c.text), 1);
        EXPECT_EQ(image_state(GL_IMAGE_BINDING_NAME, 1), 0);
    }

    // The pointer call takes a number instead of text: 1 is write-only, 2 is read-only, and the
    // other codes tried, 0 and 7, fall back to read-write. Each bind replaces the access of the
    // one before, so no unbind is needed between rounds.
    const struct {
        int code;
        GLenum access;
    } codes[] = {{1, GL_WRITE_ONLY}, {2, GL_READ_ONLY}, {0, GL_READ_WRITE}, {7, GL_READ_WRITE}};
    for (const auto& c : codes) {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(qoz_texture_image_bind_ptr(renderer, texture, 1, c.code), 1);
        EXPECT_EQ(image_state(GL_IMAGE_BINDING_ACCESS, 1), static_cast<GLint>(c.access));
    }

    // Without a texture the image unit is cleared.
    ASSERT_EQ(qoz_texture_image_bind(0, id, 1, "GL_READ_ONLY"), 1);
    EXPECT_EQ(qoz_texture_image_bind(0, 0, 1, "GL_READ_ONLY"), 1);
    EXPECT_EQ(image_state(GL_IMAGE_BINDING_NAME, 1), 0);
    ASSERT_EQ(qoz_texture_image_bind_ptr(renderer, texture, 1, 2), 1);
    EXPECT_EQ(qoz_texture_image_unbind_ptr(renderer, nullptr, 1, 2), 1);
    EXPECT_EQ(image_state(GL_IMAGE_BINDING_NAME, 1), 0);
    EXPECT_EQ(qoz_texture_image_bind(999, id, 1, "GL_READ_ONLY"), 0);
}

TEST_F(CapiTextureGL, ImageBindsStopAtTheImageUnitsAndResetsLeaveNoError)
{
    GLint image_units = 0;
    glGetIntegerv(GL_MAX_IMAGE_UNITS, &image_units);
    if (image_units < 2)
        GTEST_SKIP() << "the context has no image units";
    vyk::Texture* texture = make_texture(TEXELS);
    const int id = texture->getid();
    const unsigned long limit = static_cast<unsigned long>(image_units);

    // Image units are counted apart from texture units.
    EXPECT_EQ(qoz_texture_image_bind(0, id, limit - 1, "GL_READ_ONLY"), 1);
    EXPECT_EQ(image_state(GL_IMAGE_BINDING_NAME, static_cast<GLuint>(limit - 1)),
              static_cast<GLint>(gl_name(texture)));
    // With 8 image units, 7 is the last one accepted and 8 is refused, even where the renderer has
    // a texture unit 8. Clearing and unbinding at the limit are refused too.
    EXPECT_EQ(qoz_texture_image_bind(0, id, limit, "GL_READ_ONLY"), 0);
    EXPECT_EQ(qoz_texture_image_bind(0, 0, limit, nullptr), 0);
    EXPECT_EQ(qoz_texture_image_unbind(0, id, limit, nullptr), 0);
    EXPECT_EQ(qoz_texture_image_bind_ptr(renderer, texture, limit, 2), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    ASSERT_EQ(qoz_texture_image_bind(0, id, 1, "GL_READ_ONLY"), 1);
    GLint texture_units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &texture_units);
    // Resetting a texture unit also empties the image unit of the same number, which is why image
    // unit 1 ends up clear. There may be more texture units than image units, and binding an image
    // past the limit raises GL_INVALID_VALUE, so the loop runs through all of them before the
    // error check.
    for (GLint unit = 0; unit < texture_units; ++unit)
        ASSERT_EQ(QOZ_C_Texture_ResetTextureUnit(0, static_cast<unsigned long>(unit)), 1) << unit;
    EXPECT_EQ(image_state(GL_IMAGE_BINDING_NAME, 1), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CapiTextureGL, RenderTargetTexturesGoOnUnitsAndMissingTargetsResetThem)
{
    vyk::Texture* texture = make_texture(TEXELS);
    vyk::GpuRenderTarget* target = renderer->gpu_render_target_create_2d(
        window->get_renderer_gpu(), 8, 8, vyk::PIXEL_FORMAT_RGBA_U8, 1, false, true, true, 0);
    ASSERT_NE(target, nullptr);
    // An empty unit reads back as 0, so the comparisons below prove a bind only if both names are
    // non-zero.
    ASSERT_NE(target->gl_get_color_texture(0), 0u);
    ASSERT_NE(target->gl_get_depth_texture(), 0u);
    const int unit = 4;

    EXPECT_EQ(QOZ_C_Texture_Activate_RT_Color(0, target->getid(), 0, unit), 1);
    EXPECT_EQ(binding_on(unit), static_cast<GLint>(target->gl_get_color_texture(0)));
    EXPECT_EQ(QOZ_C_Texture_Activate_RT_Depth(0, target->getid(), unit), 1);
    EXPECT_EQ(binding_on(unit), static_cast<GLint>(target->gl_get_depth_texture()));
    EXPECT_EQ(QOZ_C_Texture_Activate_RT_Color(0, target->getid(), 9, unit), 1)
        << "a colour index past the attachments binds nothing, yet the target was found";

    // The script libraries unbind with target id 0.
    const struct {
        const char* what;
        int (*bind)(int target_id, int unit);
    } missing[] = {
        {"colour", [](int t, int u) { return QOZ_C_Texture_Activate_RT_Color(0, t, 0, u); }},
        {"depth", [](int t, int u) { return QOZ_C_Texture_Activate_RT_Depth(0, t, u); }},
        {"colour cube map", [](int t, int u) { return qoz_texture_bind_rt_color_cubemap(0, t, u); }},
        {"depth cube map", [](int t, int u) { return qoz_texture_bind_rt_depth_cubemap(0, t, u); }},
        {"rectangle", [](int t, int u) { return QOZ_C_Texture_Activate_Rect_RT_Color(0, t, u); }},
    };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(QOZ_C_Texture_Activate(0, texture->getid(), unit), 1);
        // A missing target answers 0 although the unit is emptied, whereas a plain texture bind
        // with id 0 answers 1. Callers cannot take 0 here to mean that the unit was left
        // untouched.
        EXPECT_EQ(c.bind(0, unit), 0);
        // This reads the same binding point that held the plain texture, so the cube map and
        // rectangle calls must empty it too, not just their own.
        EXPECT_EQ(binding_on(unit), 0);
    }
    EXPECT_EQ(QOZ_C_Texture_Activate_RT_Color(999, target->getid(), 0, unit), 0);

    vyk::GpuRenderTarget* rectangle = renderer->gpu_render_target_create_rect(
        window->get_renderer_gpu(), 8, 8, vyk::PIXEL_FORMAT_RGBA_U8, 1, true, true, true, 0);
    ASSERT_NE(rectangle, nullptr);
    EXPECT_EQ(QOZ_C_Texture_Activate_Rect_RT_Color(0, rectangle->getid(), unit), 1);
    // A unit keeps a separate binding for each texture target, so the rectangle texture has to be
    // looked up under its own binding, as does the cube map below.
    EXPECT_EQ(binding_on(unit, GL_TEXTURE_BINDING_RECTANGLE),
              static_cast<GLint>(rectangle->gl_get_color_texture(0)));
    EXPECT_EQ(QOZ_C_Texture_Activate_Rect_RT_Color(0, rectangle->getid(), -1), 0)
        << "the renderer's refusal of the unit";

    vyk::GpuRenderTarget* cube = renderer->gpu_render_target_create_cube(
        window->get_renderer_gpu(), 8, vyk::PIXEL_FORMAT_RGBA_U8, true, 0, true, true);
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(cube->gl_get_color_cube_texture(), 0u);
    EXPECT_EQ(qoz_texture_bind_rt_color_cubemap(0, cube->getid(), unit), 1);
    EXPECT_EQ(binding_on(unit, GL_TEXTURE_BINDING_CUBE_MAP),
              static_cast<GLint>(cube->gl_get_color_cube_texture()));
}

TEST_F(CapiTextureGL, ResidencyAnswersTheRendererAndNeedsATexture)
{
    vyk::Texture* texture = make_texture(TEXELS);
    // Bindless support depends on the driver. Taking the expected answer from the renderer lets
    // the test hold with the extension and without it.
    const int offered = renderer->check_gl_extension("GL_ARB_bindless_texture") ? 1 : 0;
    EXPECT_EQ(qoz_texture_bindless_make_resident(0, texture->getid(), 1), offered);
    // Ends residency again, with the same answer as starting it.
    EXPECT_EQ(qoz_texture_bindless_make_resident(0, texture->getid(), 0), offered);
    EXPECT_EQ(qoz_texture_bindless_make_resident(0, 0, 1), 0);
    EXPECT_EQ(qoz_texture_bindless_make_resident(999, texture->getid(), 1), 0);

    // The renderer here is an OpenGL one, so only the return value is checked: 1 for a live
    // window, 0 for an unknown one.
    EXPECT_EQ(qoz_texture_d3d12_bind_root(0), 1);
    EXPECT_EQ(qoz_texture_d3d12_bind_root(999), 0);
}

}  // namespace

}  // namespace capi_texture_gl_test
