// Render targets of the OpenGL renderer on a real context: every kind set up, cleared and read
// back through raw GL, the limits read from the GL, resize, release, read-back and the texture
// data that adopts a target's textures.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/pixel_format.h"
#include "core/gpu/cubemap_face.h"
#include "core/gpu/texture_data.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/renderer_gl/render_target_fixture.h"

namespace renderer_opengl_render_targets_test {

namespace {

using gltest::drain_gl_errors;
using gltest::gl_int;
using gltest::gl_proc;
using gltest::InspectableRenderer;
using gltest::Rgba;
using gltest::rgba_near;
using vyk::GpuRenderTarget;

// The typed copy gives EXPECT_EQ an unsigned value to set against the GLenum from glGetError();
// the bare macro is a plain int literal and would mix signed and unsigned in the comparison.
const GLenum NO_ERROR = GL_NO_ERROR;

// Asks level 0 of a texture for one property. A cube map has to be passed as
// GL_TEXTURE_CUBE_MAP_POSITIVE_X: level queries take a face, while binding takes the whole cube,
// so that one value is translated for both binds. The other five faces are not translated. The
// result stays 0 when the GL rejects the query, and the target is left with no texture bound.
GLint texture_level_parameter(GLenum target, GLuint texture, GLenum name)
{
    GLint value = 0;
    glBindTexture(target == GL_TEXTURE_CUBE_MAP_POSITIVE_X ? GL_TEXTURE_CUBE_MAP : target, texture);
    glGetTexLevelParameteriv(target, 0, name, &value);
    glBindTexture(target == GL_TEXTURE_CUBE_MAP_POSITIVE_X ? GL_TEXTURE_CUBE_MAP : target, 0);
    return value;
}

// Reads sampler state, which belongs to the whole texture. A cube map is therefore passed as
// GL_TEXTURE_CUBE_MAP here, unlike in texture_level_parameter, which wants a face. A rejected
// query answers 0.
GLint texture_parameter(GLenum target, GLuint texture, GLenum name)
{
    GLint value = 0;
    glBindTexture(target, texture);
    glGetTexParameteriv(target, name, &value);
    glBindTexture(target, 0);
    return value;
}

// Every texel of level 0 of a texture (a whole 2D array, or one cube face), as RGBA floats.
std::vector<Rgba> texture_texels(GLenum target, GLuint texture, size_t count)
{
    // The six face values are consecutive, so a range check recognises any of them. A face can be
    // read with glGetTexImage but not bound; the cube it belongs to is bound instead.
    const GLenum binding = target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z
                               ? GL_TEXTURE_CUBE_MAP
                               : target;
    // glGetTexImage gets no buffer size, so count must cover every texel of level 0, or the GL
    // writes past the vector. A 4x4 array of 3 layers needs 3 * 16 = 48, one 8x8 cube face needs
    // 64. The memory is filled raw, which requires Rgba to be four consecutive floats.
    std::vector<Rgba> texels(count);
    glBindTexture(binding, texture);
    // One RGBA float texel takes 16 bytes, so every row is already a multiple of 4 and no padding
    // is added between rows. The setting stays in force after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(target, 0, GL_RGBA, GL_FLOAT, texels.data());
    glBindTexture(binding, 0);
    return texels;
}

// Reads level 0 of a depth texture as floats. As in texture_texels, count must cover the whole
// level, because the GL does not check the size of the buffer.
std::vector<float> depth_texels(GLenum target, GLuint texture, size_t count)
{
    // Depth values lie in 0..1, so -1 marks a texel that the GL never wrote. A failed read then
    // shows up as a mismatch instead of passing as a depth of 0.
    std::vector<float> texels(count, -1.0f);
    glBindTexture(target, texture);
    glGetTexImage(target, 0, GL_DEPTH_COMPONENT, GL_FLOAT, texels.data());
    glBindTexture(target, 0);
    return texels;
}

::testing::AssertionResult all_near(const std::vector<Rgba>& texels, size_t first, size_t count,
                                    const Rgba& expected)
{
    // The range must lie inside the vector; an empty range succeeds. The index reported is the one
    // in the whole vector, so with 4x4 layers a failure at texel 37 is texel 5 of layer 2 (37 = 2
    // * 16 + 5).
    for (size_t i = first; i < first + count; ++i) {
        ::testing::AssertionResult result = rgba_near(texels[i], expected);
        if (!result)
            return result << " at texel " << i;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult all_depths(const std::vector<float>& texels, float expected)
{
    // The tolerance of 1e-4 absorbs the rounding of fixed-point depth formats; even a 16-bit
    // buffer has steps of only about 1.5e-5. An empty vector counts as success, so callers have to
    // pass a real texel count.
    for (size_t i = 0; i < texels.size(); ++i)
        if (!gltest::near(texels[i], expected, 1e-4f))
            return ::testing::AssertionFailure() << "depth " << texels[i] << " at texel " << i;
    return ::testing::AssertionSuccess();
}

// Reads one property of a render buffer by binding it first, since the query acts on the bound
// object. The binding is put back to 0 afterwards, and 0 is also the answer when the query fails.
GLint render_buffer_parameter(const vyk::VYK_Renderer_OpenGL_Func& gl, GLuint name, GLenum parameter)
{
    // The function pointer is looked up on the first call only and kept for the rest of the
    // process, so every later test uses the same one.
    static const auto get = gl_proc<PFNGLGETRENDERBUFFERPARAMETERIVPROC>("glGetRenderbufferParameteriv");
    GLint value = 0;
    gl.glBindRenderbuffer(GL_RENDERBUFFER, name);
    get(GL_RENDERBUFFER, parameter, &value);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return value;
}

// The GL answers true only for a name that has been bound at least once and not yet deleted. A
// name that was merely generated, and the name 0, both answer false.
bool is_render_buffer(GLuint name)
{
    static const auto is = gl_proc<PFNGLISRENDERBUFFERPROC>("glIsRenderbuffer");
    return is(name) == GL_TRUE;
}

// Follows the same rule as is_render_buffer: a framebuffer name counts as existing from its first
// bind until its deletion, and 0 never does.
bool is_framebuffer(GLuint name)
{
    static const auto is = gl_proc<PFNGLISFRAMEBUFFERPROC>("glIsFramebuffer");
    return is(name) == GL_TRUE;
}

// The GL names a target holds, whatever its kind.
struct Names {
    std::vector<GLuint> textures;
    std::vector<GLuint> render_buffers;
    // 0 means that the target has no framebuffer of its own; none_exists accepts that, since 0 is
    // never reported as a framebuffer object.
    GLuint fbo = 0;
};

// Takes a copy of the names, so that a test can still ask the GL about them after a release has
// zeroed the record. Zero entries are skipped. The fields are walked in a fixed order, which lets
// two snapshots of one target be compared element by element, as the resize test does.
Names names_of(const GpuRenderTarget& target)
{
    Names names;
    const GpuRenderTarget::ApiObjects& api = target.api;
    for (GLuint name : api.color_textures)
        if (name)
            names.textures.push_back(name);
    // For a 2D target array_texture can repeat color_textures[0], as the four-texture test below
    // checks, so one name may be listed twice. That does no harm here: the users of the list only
    // check existence, sizes or equality with another snapshot.
    for (GLuint name : {api.array_texture, api.color_cube_texture, api.depth_cube_texture, api.depth_texture})
        if (name)
            names.textures.push_back(name);
    for (GLuint name : api.color_render_buffers)
        if (name)
            names.render_buffers.push_back(name);
    if (api.depth_render_buffer)
        names.render_buffers.push_back(api.depth_render_buffer);
    names.fbo = api.fbo;
    return names;
}

::testing::AssertionResult none_exists(const Names& names)
{
    // Asks the GL itself whether the objects are gone and stops at the first survivor. The names
    // must come from a snapshot made before the release, because a cleared record would give an
    // empty list and the check would pass without proving anything.
    for (GLuint name : names.textures)
        if (glIsTexture(name))
            return ::testing::AssertionFailure() << "texture " << name << " still exists";
    for (GLuint name : names.render_buffers)
        if (is_render_buffer(name))
            return ::testing::AssertionFailure() << "render buffer " << name << " still exists";
    if (is_framebuffer(names.fbo))
        return ::testing::AssertionFailure() << "framebuffer " << names.fbo << " still exists";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult api_objects_cleared(const GpuRenderTarget& target)
{
    // Looks only at the fields of the record, not at the GL. It complements none_exists: a release
    // could delete the objects and leave stale names behind, or zero the names and leak the
    // objects, and each check catches one of the two.
    const Names names = names_of(target);
    if (!names.textures.empty() || !names.render_buffers.empty() || names.fbo)
        return ::testing::AssertionFailure() << "the record still names GL objects";
    return ::testing::AssertionSuccess();
}

// Each test of this suite begins after SetUp has run start(2), so the bodies use renderer_ and
// gl() directly. The targets they create are mostly left to the renderer and not freed by the
// test.
class RenderTargetsTest : public gltest::RenderTargetGLTest {
protected:
    void SetUp() override
    {
        // The fixture's own set-up has to come first, since start() works on what it prepares.
        RenderTargetGLTest::SetUp();
        start(2);
    }

    // The framebuffer status of a target, bound through raw GL.
    GLenum status_of(const GpuRenderTarget& target)
    {
        // Completeness can only be asked of a bound framebuffer. Binding through raw GL keeps the
        // renderer's own bind, which creates a framebuffer when there is none, out of the answer.
        // Framebuffer 0 is bound again at the end.
        gl().glBindFramebuffer(GL_FRAMEBUFFER, target.api.fbo);
        const GLenum status = gl().glCheckFramebufferStatus(GL_FRAMEBUFFER);
        gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return status;
    }

    // Resolves the target's colour attachment 0 into a single-sampled render buffer of the same
    // size and reads it back.
    std::vector<Rgba> resolve_and_read(const GpuRenderTarget& target)
    {
        // A multisampled texture cannot be read with glGetTexImage, nor its framebuffer with
        // glReadPixels. The samples are therefore first resolved by a blit into a temporary
        // single-sampled framebuffer, which is read and deleted again.
        const vyk::VYK_Renderer_OpenGL_Func& f = gl();
        GLuint buffer = 0, fbo = 0;
        f.glGenRenderbuffers(1, &buffer);
        f.glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        // The storage is RGBA8, the same format as the RGBA_U8 target passed in. A multisample
        // resolve can be rejected when the two formats differ, so a target of another format would
        // need other storage here.
        f.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, target.width, target.height);
        f.glGenFramebuffers(1, &fbo);
        f.glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        f.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffer);
        // The bind to GL_FRAMEBUFFER above set both the read and the draw side to the temporary
        // framebuffer, so the read side is now pointed at the target. The order matters: another
        // GL_FRAMEBUFFER bind after this would undo it.
        f.glBindFramebuffer(GL_READ_FRAMEBUFFER, target.api.fbo);
        f.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        // When the source is multisampled, source and destination rectangles must have the same
        // size, so the resolve cannot scale; that is why the temporary buffer takes the target's
        // width and height.
        f.glBlitFramebuffer(0, 0, target.width, target.height, 0, 0, target.width, target.height,
                            GL_COLOR_BUFFER_BIT, GL_NEAREST);
        std::vector<Rgba> pixels = read_color(fbo, GL_COLOR_ATTACHMENT0, 0, 0, target.width, target.height);
        // The pixels have already been copied into the vector, so both temporary objects can go.
        // Deleting a framebuffer that is still bound puts its binding back to 0.
        f.glDeleteFramebuffers(1, &fbo);
        f.glDeleteRenderbuffers(1, &buffer);
        return pixels;
    }

    // Short form of the 2D creation with linear filtering and clamping both switched on. With
    // depth_as_render_buffer false the depth goes into a texture, which tests need when they read
    // or adopt it. The result is null when the set-up fails, so callers check it.
    GpuRenderTarget* make_2d(int width, int height, vyk::PIXEL_FORMAT format, size_t colors,
                             bool depth_as_render_buffer, int samples)
    {
        return renderer_->gpu_render_target_create_2d(nullptr, width, height, format, colors,
                                                      depth_as_render_buffer, true, true, samples);
    }
};

// ---- Every kind: set up, cleared through the renderer, read back through raw GL ----

TEST_F(RenderTargetsTest, TwoDTargetWithFourFloatTargetsKeepsFloatValuesPerAttachment)
{
    // Plants a wrong name in the renderer's record of what is bound on unit 0. Creating the target
    // binds textures there, so the record has to be reset to 0 afterwards; without the planted
    // value the later check could pass on an entry that was 0 all along.
    renderer_->state().ctx.texture_units[0] = 99;
    GpuRenderTarget* target = renderer_->gpu_render_target_create_2d(
        nullptr, 16, 8, vyk::PIXEL_FORMAT_RGBA_F32, 4, false, true, false, 0);
    ASSERT_NE(target, nullptr);
    // glGetError returns a recorded error and clears it, so this covers everything since the last
    // check. The checks that follow show that creation also leaves framebuffer 0 bound.
    EXPECT_EQ(glGetError(), NO_ERROR);
    EXPECT_EQ(gl_int(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(renderer_->state().ctx.texture_units[0], 0u);

    const GpuRenderTarget::ApiObjects& api = target->api;
    ASSERT_EQ(target->num_color_targets, 4u);
    // A target without layers still fills array_texture, as a second name for colour texture 0. It
    // is no additional object, so code that deletes both fields must expect the same name twice.
    EXPECT_EQ(api.array_texture, api.color_textures[0]);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(api.color_textures[i], 0u);
        EXPECT_EQ(texture_level_parameter(GL_TEXTURE_2D, api.color_textures[i], GL_TEXTURE_INTERNAL_FORMAT),
                  GL_RGBA32F);
        // Filter and wrap follow the two flags given at creation: true asked for linear filtering,
        // false for no clamping, hence GL_REPEAT. The depth texture ignores the second flag and
        // clamps anyway, as checked below.
        EXPECT_EQ(texture_parameter(GL_TEXTURE_2D, api.color_textures[i], GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(texture_parameter(GL_TEXTURE_2D, api.color_textures[i], GL_TEXTURE_WRAP_S), GL_REPEAT);
    }
    ASSERT_NE(api.depth_texture, 0u);
    EXPECT_EQ(texture_level_parameter(GL_TEXTURE_2D, api.depth_texture, GL_TEXTURE_INTERNAL_FORMAT),
              GL_DEPTH_COMPONENT32);
    EXPECT_EQ(texture_parameter(GL_TEXTURE_2D, api.depth_texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

    ASSERT_TRUE(renderer_->gpu_render_target_bind(target));
    for (int i = 0; i < 4; ++i) {
        // Both enum ranges are consecutive, so draw buffer i has to map to attachment i. If all
        // slots pointed at attachment 0, the other three textures would never receive their clear.
        EXPECT_EQ(gl_int(GL_DRAW_BUFFER0 + i), GL_COLOR_ATTACHMENT0 + i);
        // Values outside 0..1 survive only in a float format.
        EXPECT_TRUE(renderer_->gpu_render_target_clear_color_buffer(target, i, 1.5f + i, -2.0f, 0.25f, 1.0f));
    }
    EXPECT_TRUE(renderer_->gpu_render_target_clear_depth_buffer(target, 0.25f));
    EXPECT_TRUE(renderer_->gpu_render_target_unbind(target));
    EXPECT_EQ(gl_int(GL_FRAMEBUFFER_BINDING), 0);

    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::vector<Rgba> texels = texture_texels(GL_TEXTURE_2D, api.color_textures[i], 16 * 8);
        // The red value differs per attachment, 1.5, 2.5, 3.5 and 4.5 for i = 0 to 3, so a clear
        // that reached the wrong texture is seen, and not only one that did not happen.
        EXPECT_TRUE(all_near(texels, 0, texels.size(), {1.5f + i, -2.0f, 0.25f, 1.0f}));
    }
    EXPECT_TRUE(all_depths(depth_texels(GL_TEXTURE_2D, api.depth_texture, 16 * 8), 0.25f));
    EXPECT_EQ(glGetError(), NO_ERROR);
}

TEST_F(RenderTargetsTest, MultisampledTargetUsesSampleTexturesWithNearestFilteringAndResolvesItsClear)
{
    GpuRenderTarget* target = make_2d(16, 8, vyk::PIXEL_FORMAT_RGBA_U8, 1, true, 4);
    ASSERT_NE(target, nullptr);
    // No sampler state goes to a multisampled texture, so no GL error is left behind.
    EXPECT_EQ(glGetError(), NO_ERROR);
    const GpuRenderTarget::ApiObjects& api = target->api;
    EXPECT_EQ(api.gl_target, static_cast<unsigned int>(GL_TEXTURE_2D_MULTISAMPLE));
    EXPECT_EQ(api.color_filter, static_cast<unsigned int>(GL_NEAREST)) << "even though linear filtering was asked for";
    EXPECT_EQ(texture_level_parameter(GL_TEXTURE_2D_MULTISAMPLE, api.color_textures[0], GL_TEXTURE_SAMPLES), 4);
    ASSERT_NE(api.depth_render_buffer, 0u);
    // A framebuffer is complete only if all its attachments have the same number of samples, so
    // the depth buffer must follow the 4 samples of the colour texture.
    EXPECT_EQ(render_buffer_parameter(gl(), api.depth_render_buffer, GL_RENDERBUFFER_SAMPLES), 4);

    ASSERT_TRUE(renderer_->gpu_render_target_bind(target));
    EXPECT_TRUE(renderer_->gpu_render_target_clear_color_buffer(target, 0, 0.0f, 1.0f, 0.0f, 1.0f));
    renderer_->gpu_render_target_unbind(target);
    // All samples of a pixel hold the same cleared colour, so averaging them in the resolve gives
    // back exactly that colour and the comparison needs no allowance for edges.
    const std::vector<Rgba> pixels = resolve_and_read(*target);
    EXPECT_TRUE(all_near(pixels, 0, pixels.size(), {0.0f, 1.0f, 0.0f, 1.0f}));
}

TEST_F(RenderTargetsTest, RenderBufferTargetsTakeTheRenderBufferFormatAndClearEachBuffer)
{
    // A render buffer has a storage format but no client channel order, so BGR ends up as plain
    // GL_RGB8. The depth-only case asks for 3 colour buffers with with_color off, which must give
    // none; its internal_format of 0 is never compared, because the loops over the buffers then
    // run zero times.
    const struct {
        const char* name;
        vyk::PIXEL_FORMAT format;
        bool with_color;
        size_t colors;
        GLint internal_format;
    } cases[] = {
        {"two BGR buffers with depth", vyk::PIXEL_FORMAT_BGR_U8, true, 2, GL_RGB8},
        {"three half-float buffers with depth", vyk::PIXEL_FORMAT_RGBA_F16, true, 3, GL_RGBA16F},
        {"depth only", vyk::PIXEL_FORMAT_RGBA_U8, false, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GpuRenderTarget* target =
            renderer_->gpu_render_target_create_rb(nullptr, 8, 4, c.format, c.with_color, c.colors, true, 0);
        ASSERT_NE(target, nullptr);
        const GpuRenderTarget::ApiObjects& api = target->api;
        const size_t expected_buffers = c.with_color ? c.colors : 0;
        ASSERT_EQ(api.num_color_render_buffers, expected_buffers);
        // Render-buffer targets must leave the texture fields at 0, since other methods use those
        // fields to decide whether a target has textures to bind, read or adopt.
        EXPECT_EQ(api.color_textures[0], 0u);
        EXPECT_EQ(api.depth_texture, 0u);
        ASSERT_NE(api.depth_render_buffer, 0u);

        ASSERT_TRUE(renderer_->gpu_render_target_bind(target));
        for (size_t i = 0; i < expected_buffers; ++i) {
            EXPECT_EQ(render_buffer_parameter(gl(), api.color_render_buffers[i], GL_RENDERBUFFER_INTERNAL_FORMAT),
                      c.internal_format);
            // Green is 0, 0.5 and 1 for buffers 0, 1 and 2. In 8 bits 0.5 becomes 127.5, stored as
            // 127 or 128, and the tolerance of 2/255 used for the read-back accepts either.
            EXPECT_TRUE(renderer_->gpu_render_target_clear_color_buffer(target, static_cast<int>(i), 0.0f,
                                                                        0.5f * i, 1.0f, 1.0f));
        }
        EXPECT_TRUE(renderer_->gpu_render_target_clear_depth_buffer(target, 0.75f));
        renderer_->gpu_render_target_unbind(target);
        for (size_t i = 0; i < expected_buffers; ++i)
            EXPECT_TRUE(rgba_near(read_color_pixel(api.fbo, static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i), 7, 3),
                                  {0.0f, 0.5f * i, 1.0f, 1.0f}, 2.0f / 255.0f))
                << "buffer " << i;
        // Pixel (7, 3) is the last one of the 8x4 target, the corner farthest from the origin, so
        // a clear that covers only part of the buffer would miss it.
        EXPECT_TRUE(gltest::near(read_depth_pixel(api.fbo, 7, 3), 0.75f, 1e-4f));
    }
}

TEST_F(RenderTargetsTest, ArrayTargetWithOneAttachmentPerLayerClearsEachLayer)
{
    // With one attachment per layer the 3 layers count as 3 colour targets and are all attached at
    // once, so no draw layer has to be chosen. Depth kind 3 asks for a depth texture.
    GpuRenderTarget* target =
        renderer_->gpu_render_target_create_2d_array(nullptr, 3, true, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 3, true, true);
    ASSERT_NE(target, nullptr);
    const GpuRenderTarget::ApiObjects& api = target->api;
    EXPECT_EQ(target->num_color_targets, 3u);
    EXPECT_EQ(api.num_layers, 3u);
    // The layers live in the single array texture, so the per-target texture fields stay empty and
    // the pixels are read through array_texture.
    EXPECT_EQ(api.color_textures[0], 0u);
    // 8-bit arrays keep the unsized internal format.
    EXPECT_EQ(api.color_internal_format, static_cast<unsigned int>(GL_RGBA));
    ASSERT_NE(api.depth_texture, 0u);

    ASSERT_TRUE(renderer_->gpu_render_target_bind(target));
    const Rgba colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(gl_int(GL_DRAW_BUFFER0 + layer), GL_COLOR_ATTACHMENT0 + layer);
        // The colour target index doubles as the layer index: clearing index 2 must fill layer 2
        // and leave the other layers alone.
        renderer_->gpu_render_target_clear_color_buffer(target, layer, colors[layer].r, colors[layer].g,
                                                        colors[layer].b, colors[layer].a);
    }
    renderer_->gpu_render_target_clear_depth_buffer(target, 0.5f);
    renderer_->gpu_render_target_unbind(target);

    // The whole array comes back in one read, layer after layer. Layer 2 therefore occupies texels
    // 32 to 47, which is the range all_near is given below.
    const std::vector<Rgba> texels = texture_texels(GL_TEXTURE_2D_ARRAY, api.array_texture, 3 * 16);
    for (size_t layer = 0; layer < 3; ++layer)
        EXPECT_TRUE(all_near(texels, layer * 16, 16, colors[layer])) << "layer " << layer;
    // The 16 texels are those of a single 4x4 depth texture, shared by all three layers, not one
    // depth image per layer.
    EXPECT_TRUE(all_depths(depth_texels(GL_TEXTURE_2D, api.depth_texture, 16), 0.5f));
}

TEST_F(RenderTargetsTest, ArrayTargetWithOneAttachmentDrawsIntoTheLayerChosen)
{
    GpuRenderTarget* target =
        renderer_->gpu_render_target_create_2d_array(nullptr, 4, false, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 2, true, true);
    ASSERT_NE(target, nullptr);
    // Without an attachment per layer there is one colour target however many layers exist. Every
    // clear below therefore uses index 0, and set_draw_layer decides where it goes.
    EXPECT_EQ(target->num_color_targets, 1u);
    ASSERT_TRUE(renderer_->gpu_render_target_bind(target));
    for (size_t layer = 0; layer < 4; ++layer) {
        // The target must be bound, because the call changes the attachment of the current
        // framebuffer. Red rises by 0.25 per layer, so a layer change that did not take effect
        // leaves an earlier layer with the wrong colour: layer 1 would receive the 0.5 meant for
        // layer 2.
        ASSERT_TRUE(renderer_->gpu_render_target_texture_2d_array_set_draw_layer(target, layer));
        renderer_->gpu_render_target_clear_color_buffer(target, 0, 0.25f * layer, 1.0f, 0.0f, 1.0f);
    }
    renderer_->gpu_render_target_unbind(target);

    const std::vector<Rgba> texels = texture_texels(GL_TEXTURE_2D_ARRAY, target->api.array_texture, 4 * 16);
    for (size_t layer = 0; layer < 4; ++layer)
        EXPECT_TRUE(all_near(texels, layer * 16, 16, {0.25f * layer, 1.0f, 0.0f, 1.0f})) << "layer " << layer;
}

TEST_F(RenderTargetsTest, DrawLayerIsCheckedAgainstTheGLLimitNotTheTargetsLayers)
{
    static const auto attachment_parameter =
        gl_proc<PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC>("glGetFramebufferAttachmentParameteriv");
    int max_layers = 0;
    ASSERT_TRUE(renderer_->capability_get_4i("GL_MAX_ARRAY_TEXTURE_LAYERS", &max_layers, nullptr, nullptr, nullptr));
    GpuRenderTarget* target =
        renderer_->gpu_render_target_create_2d_array(nullptr, 2, false, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 0, false, true);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(renderer_->gpu_render_target_bind(target));
    // Asks the currently bound framebuffer which layer its colour attachment uses. The target has
    // to stay bound for as long as this is called; the start value of -1 cannot be mistaken for a
    // layer.
    const auto attached_layer = [&] {
        GLint layer = -1;
        attachment_parameter(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER, &layer);
        return layer;
    };

    // The array has only 2 layers, yet layer 5 is accepted and attached, since the index is
    // compared with GL_MAX_ARRAY_TEXTURE_LAYERS alone. Keeping the index below the target's own
    // layer count is up to the caller.
    EXPECT_TRUE(renderer_->gpu_render_target_texture_2d_array_set_draw_layer(target, 5));
    EXPECT_EQ(attached_layer(), 5);
    // Layers are numbered from 0, so the limit itself is the first index refused. The refusal
    // comes before the attachment is touched, which is why layer 5 is still attached afterwards.
    EXPECT_FALSE(renderer_->gpu_render_target_texture_2d_array_set_draw_layer(target, static_cast<size_t>(max_layers)));
    EXPECT_EQ(attached_layer(), 5);
    EXPECT_FALSE(renderer_->gpu_render_target_texture_2d_array_set_draw_layer(nullptr, 1));
    GpuRenderTarget* cube = renderer_->gpu_render_target_create_cube(nullptr, 4, vyk::PIXEL_FORMAT_RGBA_U8, true, 2, false, true);
    ASSERT_NE(cube, nullptr);
    EXPECT_FALSE(renderer_->gpu_render_target_texture_2d_array_set_draw_layer(cube, 1)) << "no array texture";
    renderer_->gpu_render_target_unbind(target);
    // The out-of-range layer may leave errors in the GL queue. They are emptied here, so that they
    // do not surface in a later glGetError check.
    drain_gl_errors();
}

TEST_F(RenderTargetsTest, ArrayDepthKindsMakeTheirAttachment)
{
    // For array targets kinds 0 and 1 give no depth at all, 2 a render buffer and 3 a 2D texture.
    // Cube targets read the same numbers differently, as their own test shows.
    const struct {
        int kind;
        bool render_buffer;
        bool texture;
    } cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {3, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        GpuRenderTarget* target = renderer_->gpu_render_target_create_2d_array(
            nullptr, 2, false, 4, 4, vyk::PIXEL_FORMAT_RGBA_UI32, c.kind, false, true);
        ASSERT_NE(target, nullptr);
        const GpuRenderTarget::ApiObjects& api = target->api;
        EXPECT_EQ(api.depth_render_buffer != 0, c.render_buffer);
        EXPECT_EQ(api.depth_texture != 0, c.texture);
        EXPECT_EQ(api.depth_cube_texture, 0u);
        EXPECT_EQ(texture_level_parameter(GL_TEXTURE_2D_ARRAY, api.array_texture, GL_TEXTURE_INTERNAL_FORMAT),
                  GL_RGBA32UI);
        // Integer textures accept pixel data only in the _INTEGER formats; plain GL_RGBA with
        // GL_RGBA32UI storage is an error even when no pixels are passed. The record therefore has
        // to keep this pair together.
        EXPECT_EQ(api.color_format, static_cast<unsigned int>(GL_RGBA_INTEGER));
        EXPECT_EQ(api.color_type, static_cast<unsigned int>(GL_UNSIGNED_INT));
    }
}

TEST_F(RenderTargetsTest, CubeTargetDrawsIntoEachFaceChosen)
{
    // The last two arguments ask for linear filtering and for repeating. A cube ignores the latter
    // and clamps, and its one size argument of 8 fills both width and height.
    GpuRenderTarget* target =
        renderer_->gpu_render_target_create_cube(nullptr, 8, vyk::PIXEL_FORMAT_RGBA_U8, true, 2, true, false);
    ASSERT_NE(target, nullptr);
    const GpuRenderTarget::ApiObjects& api = target->api;
    ASSERT_NE(api.color_cube_texture, 0u);
    EXPECT_EQ(texture_parameter(GL_TEXTURE_CUBE_MAP, api.color_cube_texture, GL_TEXTURE_WRAP_R), GL_CLAMP_TO_EDGE)
        << "cube faces clamp even when repeating was asked for";
    EXPECT_EQ(target->width, 8);
    EXPECT_EQ(target->height, 8);

    ASSERT_TRUE(renderer_->gpu_render_target_bind(target));
    for (int face = 0; face < 6; ++face) {
        // The face number is used twice, as CUBEMAP_FACE here and as an offset from
        // GL_TEXTURE_CUBE_MAP_POSITIVE_X in the read-back, so the two orders must agree. Face 2
        // gets red 0.4 and green 0.6 and has to be found in GL_TEXTURE_CUBE_MAP_POSITIVE_Y.
        ASSERT_TRUE(renderer_->gpu_render_target_cubemap_set_draw_face(target, static_cast<vyk::CUBEMAP_FACE>(face)));
        renderer_->gpu_render_target_clear_color_buffer(target, 0, face / 5.0f, 1.0f - face / 5.0f, 0.0f, 1.0f);
    }
    renderer_->gpu_render_target_unbind(target);
    for (GLenum face = 0; face < 6; ++face) {
        // Each face is read separately with its 8 * 8 = 64 texels, since glGetTexImage does not
        // return a whole cube in one call.
        const std::vector<Rgba> texels = texture_texels(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, api.color_cube_texture, 64);
        EXPECT_TRUE(all_near(texels, 0, 64, {face / 5.0f, 1.0f - face / 5.0f, 0.0f, 1.0f}))
            << "face " << face;
    }
    EXPECT_EQ(glGetError(), NO_ERROR);
}

TEST_F(RenderTargetsTest, CubeDepthKindsOneAndThreeBecomeRenderBuffersOnDesktopGL)
{
    // The table below holds only while this extension, which belongs to OpenGL ES, is absent. The
    // assertion stops the test with a clear cause if a context ever reports it.
    ASSERT_FALSE(renderer_->check_gl_extension("GL_OES_depth_texture"));
    // Every kind except 0 must end as a render buffer, with both depth texture fields empty. The
    // last row repeats kind 1 without colour, so that the depth buffer is the only attachment of
    // the framebuffer.
    const struct {
        int kind;
        bool with_color;
        bool render_buffer;
    } cases[] = {{0, true, false}, {1, true, true}, {2, true, true}, {3, true, true}, {1, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.with_color ? " with colour" : " without colour"));
        GpuRenderTarget* target =
            renderer_->gpu_render_target_create_cube(nullptr, 8, vyk::PIXEL_FORMAT_RGBA_U8, c.with_color, c.kind, true, true);
        ASSERT_NE(target, nullptr);
        const GpuRenderTarget::ApiObjects& api = target->api;
        EXPECT_EQ(api.depth_render_buffer != 0, c.render_buffer);
        EXPECT_EQ(api.depth_cube_texture, 0u);
        EXPECT_EQ(api.depth_texture, 0u);
        // Kind 0 has no depth to clear, so only the other rows go through the clear and the
        // read-back at the far corner of the 8x8 target.
        if (c.render_buffer) {
            ASSERT_TRUE(renderer_->gpu_render_target_bind(target));
            renderer_->gpu_render_target_clear_depth_buffer(target, 0.125f);
            renderer_->gpu_render_target_unbind(target);
            EXPECT_TRUE(gltest::near(read_depth_pixel(api.fbo, 7, 7), 0.125f, 1e-4f));
        }
    }
}

TEST_F(RenderTargetsTest, DepthOnlyTargetsClearTheirDepthTexture)
{
    // The GL target picks the create call and is then checked against the record. The linear flag
    // differs between the rows, so both filter settings are covered as well.
    const struct {
        const char* name;
        GLenum gl_target;
        bool linear;
    } cases[] = {{"2D", GL_TEXTURE_2D, true}, {"rectangle", GL_TEXTURE_RECTANGLE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GpuRenderTarget* target = c.gl_target == GL_TEXTURE_2D
                                      ? renderer_->gpu_render_target_create_depth_2d(nullptr, 8, 4, c.linear, true)
                                      : renderer_->gpu_render_target_create_depth_rect(nullptr, 8, 4, c.linear, true);
        ASSERT_NE(target, nullptr);
        const GpuRenderTarget::ApiObjects& api = target->api;
        EXPECT_EQ(api.gl_target, static_cast<unsigned int>(c.gl_target));
        EXPECT_EQ(api.is_rectangle, c.gl_target == GL_TEXTURE_RECTANGLE);
        EXPECT_EQ(target->pixel_format, vyk::PIXEL_FORMAT_R_F32);
        EXPECT_EQ(target->num_color_targets, 0u);
        EXPECT_EQ(texture_parameter(c.gl_target, api.depth_texture, GL_TEXTURE_MIN_FILTER),
                  c.linear ? GL_LINEAR : GL_NEAREST);
        // GL_DEPTH_TEXTURE_MODE was removed from the core profile, where this query would raise an
        // error; it can only be asked in a suite with the older state, not in the core profile
        // suite below.
        EXPECT_EQ(texture_parameter(c.gl_target, api.depth_texture, GL_DEPTH_TEXTURE_MODE), GL_LUMINANCE);

        ASSERT_TRUE(renderer_->gpu_render_target_bind(target));
        // There is no colour attachment, so the draw buffer must be GL_NONE. Older GL versions
        // call a framebuffer incomplete when a draw buffer points at an attachment that is empty.
        EXPECT_EQ(gl_int(GL_DRAW_BUFFER), GL_NONE);
        renderer_->gpu_render_target_clear_depth_buffer(target, 0.25f);
        renderer_->gpu_render_target_unbind(target);
        EXPECT_TRUE(all_depths(depth_texels(c.gl_target, api.depth_texture, 32), 0.25f));
        EXPECT_EQ(glGetError(), NO_ERROR);
    }
}

// ---- Formats ----

TEST_F(RenderTargetsTest, ColourFormatsFollowTheTableForTexturesRenderBuffersAndArrays)
{
    // One row per format code, with the internal, transfer and type values for textures, then the
    // render buffer format and the array's internal format. Codes 0, 31 and -1 have no entry of
    // their own and must fall back to 8-bit RGBA. Codes 1 to 4 differ between the columns:
    // textures are stored as GL_RGBA8, while arrays keep an unsized format. A new pixel format
    // needs a row here.
    const struct {
        int code;
        GLenum internal_format, format, type, render_buffer_format, array_internal_format;
    } cases[] = {
        {1, GL_RGBA8, GL_RGB, GL_UNSIGNED_BYTE, GL_RGB8, GL_RGB},
        {2, GL_RGBA8, GL_BGR, GL_UNSIGNED_BYTE, GL_RGB8, GL_RGB},
        {3, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8, GL_RGBA},
        {4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, GL_RGBA8, GL_RGBA},
        {5, GL_RGB32F, GL_RGB, GL_FLOAT, GL_RGB32F, GL_RGB32F},
        {6, GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_RGBA32F, GL_RGBA32F},
        {7, GL_R32F, GL_RED, GL_FLOAT, GL_R32F, GL_R32F},
        {8, GL_RGB16F, GL_RGB, GL_FLOAT, GL_RGB16F, GL_RGB16F},
        {9, GL_RGBA16F, GL_RGBA, GL_FLOAT, GL_RGBA16F, GL_RGBA16F},
        {10, GL_R16F, GL_RED, GL_FLOAT, GL_R16F, GL_R16F},
        {11, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8, GL_RGBA8},
        {12, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8, GL_RGBA8},
        {13, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, GL_R32UI, GL_R32UI},
        {14, GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT, GL_RG32UI, GL_RG32UI},
        {15, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, GL_RGBA32UI, GL_RGBA32UI},
        {16, GL_R32I, GL_RED_INTEGER, GL_INT, GL_R32I, GL_R32I},
        {17, GL_RG32I, GL_RG_INTEGER, GL_INT, GL_RG32I, GL_RG32I},
        {18, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, GL_RGBA32I, GL_RGBA32I},
        {19, GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, GL_R16UI, GL_R16UI},
        {20, GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT, GL_RG16UI, GL_RG16UI},
        {21, GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT, GL_RGBA16UI, GL_RGBA16UI},
        {22, GL_R16I, GL_RED_INTEGER, GL_SHORT, GL_R16I, GL_R16I},
        {23, GL_RG16I, GL_RG_INTEGER, GL_SHORT, GL_RG16I, GL_RG16I},
        {24, GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT, GL_RGBA16I, GL_RGBA16I},
        {25, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, GL_R8UI, GL_R8UI},
        {26, GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE, GL_RG8UI, GL_RG8UI},
        {27, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, GL_RGBA8UI, GL_RGBA8UI},
        {28, GL_R8I, GL_RED_INTEGER, GL_BYTE, GL_R8I, GL_R8I},
        {29, GL_RG8I, GL_RG_INTEGER, GL_BYTE, GL_RG8I, GL_RG8I},
        {30, GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE, GL_RGBA8I, GL_RGBA8I},
        {0, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8, GL_RGBA8},
        {31, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8, GL_RGBA8},
        {-1, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8, GL_RGBA8},
    };
    // One record serves all rows and all three kinds. Each set-up releases what the one before it
    // made, so nothing piles up over the loop.
    GpuRenderTarget* target = renderer_->gpu_render_target_alloc();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const vyk::PIXEL_FORMAT format = static_cast<vyk::PIXEL_FORMAT>(c.code);
        // A reference, not a copy: the same name shows the new values after each of the three
        // set-ups below.
        const GpuRenderTarget::ApiObjects& api = target->api;

        // The answer is not checked, because a GL need not be able to render to every format in
        // the table. The formats are recorded all the same, and those are what the row compares.
        renderer_->gpu_render_target_initialize_2d(nullptr, target, 4, 4, format, 1, true, false, true, 0);
        EXPECT_EQ(api.color_internal_format, static_cast<unsigned int>(c.internal_format));
        EXPECT_EQ(api.color_format, static_cast<unsigned int>(c.format));
        EXPECT_EQ(api.color_type, static_cast<unsigned int>(c.type));
        // The record only says what was asked for; this query makes the GL confirm what it
        // allocated.
        EXPECT_EQ(texture_level_parameter(GL_TEXTURE_2D, api.color_textures[0], GL_TEXTURE_INTERNAL_FORMAT),
                  static_cast<GLint>(c.internal_format));

        renderer_->gpu_render_target_initialize_rb(nullptr, target, 4, 4, format, true, 1, false, 0);
        EXPECT_EQ(api.color_internal_format, static_cast<unsigned int>(c.render_buffer_format));
        EXPECT_EQ(render_buffer_parameter(gl(), api.color_render_buffers[0], GL_RENDERBUFFER_INTERNAL_FORMAT),
                  static_cast<GLint>(c.render_buffer_format));

        renderer_->gpu_render_target_initialize_texture_2d_array(nullptr, target, 2, false, 4, 4, format, 0, false,
                                                                 true);
        EXPECT_EQ(api.color_internal_format, static_cast<unsigned int>(c.array_internal_format));
        EXPECT_EQ(api.color_format, static_cast<unsigned int>(c.format));
        EXPECT_EQ(api.color_type, static_cast<unsigned int>(c.type));
    }
    // Formats that the driver does not accept may have left errors behind, which are no concern of
    // this test.
    drain_gl_errors();
}

// ---- Limits read from the GL ----

TEST_F(RenderTargetsTest, ColourTargetsBeyondTheAttachmentLimitAreCut)
{
    // The count is cut to the smaller of 8 and the GL's own limit. Asking for 12 gives 8 on a GL
    // with 8 or more attachments, and 4 on one that has only 4.
    const size_t limit = std::min<size_t>(8, static_cast<size_t>(gl_int(GL_MAX_COLOR_ATTACHMENTS)));
    GpuRenderTarget* target = make_2d(4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 12, false, 0);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->num_color_targets, limit);
    // The last permitted texture must exist and have its own draw buffer, which rules out a count
    // that is right while the arrays behind it were filled only in part.
    EXPECT_NE(target->api.color_textures[limit - 1], 0u);
    ASSERT_TRUE(renderer_->gpu_render_target_bind(target));
    EXPECT_EQ(gl_int(GL_DRAW_BUFFER0 + static_cast<GLenum>(limit) - 1),
              static_cast<GLint>(GL_COLOR_ATTACHMENT0 + limit - 1));
    renderer_->gpu_render_target_unbind(target);

    GpuRenderTarget* buffers = renderer_->gpu_render_target_create_rb(nullptr, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, true,
                                                                      12, false, 0);
    ASSERT_NE(buffers, nullptr);
    EXPECT_EQ(buffers->api.num_color_render_buffers, limit);
}

TEST_F(RenderTargetsTest, SamplesOfRenderBufferTargetsAreCutToTheGLLimit)
{
    // The request is four times the limit: with GL_MAX_SAMPLES at 8 it asks for 32 and must get 8.
    // The record has to hold the reduced number, since a later resize is checked against it.
    const int limit = gl_int(GL_MAX_SAMPLES);
    GpuRenderTarget* target = renderer_->gpu_render_target_create_rb(nullptr, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, true, 1,
                                                                     true, limit * 4);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->samples, limit);
    EXPECT_EQ(render_buffer_parameter(gl(), target->api.color_render_buffers[0], GL_RENDERBUFFER_SAMPLES), limit);
}

TEST_F(RenderTargetsTest, ArrayLayersBeyondTheLimitWarnAndMakeNothing)
{
    int max_layers = 0;
    ASSERT_TRUE(renderer_->capability_get_4i("GL_MAX_ARRAY_TEXTURE_LAYERS", &max_layers, nullptr, nullptr, nullptr));
    const int max_attachments = gl_int(GL_MAX_COLOR_ATTACHMENTS);
    // Two limits apply. Layers in general are bound by the array texture limit; with an attachment
    // for each layer the smaller number of colour attachments counts instead. The limit column is
    // what the warning and the record must show.
    const struct {
        const char* name;
        size_t layers;
        bool one_attachment_per_layer;
        int limit;
    } cases[] = {
        {"more layers than the GL has", static_cast<size_t>(max_layers) * 2, false, max_layers},
        {"more attachments than the GL has", static_cast<size_t>(max_attachments) + 4, true, max_attachments},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture per row, so the count of exactly one warning below applies to this set-up
        // alone.
        LogCapture log;
        // The record is allocated separately, because the create call returns only null on failure
        // and would leave nothing to look at.
        GpuRenderTarget* target = renderer_->gpu_render_target_alloc();
        EXPECT_FALSE(renderer_->gpu_render_target_initialize_texture_2d_array(
            nullptr, target, c.layers, c.one_attachment_per_layer, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 3, false, true));
        // The set-up fails, yet the record already holds the reduced layer count. A num_layers
        // above 0 is therefore no sign that an array texture exists.
        EXPECT_EQ(target->api.num_layers, static_cast<size_t>(c.limit));
        EXPECT_EQ(log.count("OpenGL renderer - number of layers limited to " + std::to_string(c.limit)), 1u);
        EXPECT_TRUE(api_objects_cleared(*target));
        renderer_->gpu_render_target_free(nullptr, target);
    }
    // One layer over the limit is the smallest excess, so this pins the boundary, and it shows
    // that the create call turns the failed set-up into null.
    EXPECT_EQ(renderer_->gpu_render_target_create_2d_array(nullptr, static_cast<size_t>(max_layers) + 1, false, 4, 4,
                                                           vyk::PIXEL_FORMAT_RGBA_U8, 0, false, true),
              nullptr);
}

// ---- Refusals and incomplete framebuffers ----

TEST_F(RenderTargetsTest, MultisampledRectangleTargetIsRefusedBeforeAnyGLObjectExists)
{
    LogCapture log;
    GpuRenderTarget* target = renderer_->gpu_render_target_alloc();
    // The GL has no multisampled rectangle textures, so 4 samples are refused up front. Nothing
    // may have been generated by then, which the empty record confirms.
    EXPECT_FALSE(renderer_->gpu_render_target_initialize_rect(nullptr, target, 8, 8, vyk::PIXEL_FORMAT_RGBA_U8, 1,
                                                              false, false, true, 4));
    EXPECT_TRUE(api_objects_cleared(*target));
    EXPECT_TRUE(log.has_line_starting("[OpenGL] GPU render target " + std::to_string(target->getid()) +
                                      " - rectangle targets cannot be multisampled"));
    renderer_->gpu_render_target_free(nullptr, target);

    EXPECT_EQ(renderer_->gpu_render_target_create_rect(nullptr, 8, 8, vyk::PIXEL_FORMAT_RGBA_U8, 1, false, false,
                                                       true, 2),
              nullptr);
    // With 0 samples the same arguments work, so the refusals above come from the sample count and
    // not from the rectangle kind.
    GpuRenderTarget* single = renderer_->gpu_render_target_create_rect(nullptr, 8, 8, vyk::PIXEL_FORMAT_RGBA_U8, 1,
                                                                       false, false, true, 0);
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(single->api.is_rectangle);
    EXPECT_EQ(texture_level_parameter(GL_TEXTURE_RECTANGLE, single->api.color_textures[0], GL_TEXTURE_WIDTH), 8);
}

TEST_F(RenderTargetsTest, IncompleteFramebufferIsReportedWithItsStatusAndLeavesNoGLObject)
{
    using Setup = std::function<bool(GpuRenderTarget*)>;
    // A size of 0x0 is how each kind is made to fail: an attachment without any pixels makes the
    // framebuffer incomplete. The log prints the status in hex, and 8CD6 is
    // GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT. The lines are compared literally, so a changed wording
    // has to be changed here too.
    const struct {
        const char* name;
        Setup setup;
        const char* line;
    } cases[] = {
        {"2D",
         [&](GpuRenderTarget* t) {
             return renderer_->gpu_render_target_initialize_2d(nullptr, t, 0, 0, vyk::PIXEL_FORMAT_RGBA_U8, 1, false,
                                                               true, true, 0);
         },
         "[OpenGL] GPU render target - FBO creation error: 8CD6"},
        {"render buffers",
         [&](GpuRenderTarget* t) {
             return renderer_->gpu_render_target_initialize_rb(nullptr, t, 0, 0, vyk::PIXEL_FORMAT_RGBA_U8, true, 1,
                                                               true, 0);
         },
         "[OpenGL] [OpenGL] GPU render target - FBO creation error: 8CD6"},
        {"depth only",
         [&](GpuRenderTarget* t) { return renderer_->gpu_render_target_initialize_depth_2d(nullptr, t, 0, 0, true, true); },
         "[OpenGL] GPU render target - create depth only target - FBO creation error: 8CD6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        GpuRenderTarget* target = renderer_->gpu_render_target_alloc();
        // The lambda runs only now, after the capture has started, so the log holds this failure
        // and nothing from the other rows.
        EXPECT_FALSE(c.setup(target));
        EXPECT_EQ(log.count(c.line), 1u);
        // The failing path also has to unbind, or later drawing would go to the incomplete
        // framebuffer.
        EXPECT_EQ(gl_int(GL_FRAMEBUFFER_BINDING), 0);
        // The snapshot has to be taken between the failure and the release: afterwards the record
        // is empty and there would be nothing left to check for leaks.
        const Names names = names_of(*target);
        EXPECT_NE(names.fbo, 0u) << "the failed set-up keeps what it made until released";
        // What the base does with a target whose set-up failed.
        EXPECT_TRUE(renderer_->gpu_render_target_release(nullptr, target));
        EXPECT_TRUE(none_exists(names));
        renderer_->gpu_render_target_free(nullptr, target);
    }
    drain_gl_errors();
}

// ---- Resize ----

TEST_F(RenderTargetsTest, ResizeKeepsEveryNameAndReallocatesTheStorage)
{
    // The lambdas put off each creation until the loop reaches its row, so that a failure inside
    // carries the name of the row. texture_target is the target for the size queries; GL_NONE
    // suits the render buffer row, which has no textures to query.
    const struct {
        const char* name;
        std::function<GpuRenderTarget*()> make;
        GLenum texture_target;
    } cases[] = {
        {"2D with a depth texture", [&] { return make_2d(8, 8, vyk::PIXEL_FORMAT_RGBA_F32, 2, false, 0); },
         GL_TEXTURE_2D},
        {"rectangle",
         [&] {
             return renderer_->gpu_render_target_create_rect(nullptr, 8, 8, vyk::PIXEL_FORMAT_RGBA_U8, 1, false, false,
                                                             true, 0);
         },
         GL_TEXTURE_RECTANGLE},
        {"multisampled", [&] { return make_2d(8, 8, vyk::PIXEL_FORMAT_RGBA_U8, 1, false, 4); },
         GL_TEXTURE_2D_MULTISAMPLE},
        {"render buffers",
         [&] {
             return renderer_->gpu_render_target_create_rb(nullptr, 8, 8, vyk::PIXEL_FORMAT_RGB_U8, true, 2, true, 4);
         },
         GL_NONE},
        {"depth only", [&] { return renderer_->gpu_render_target_create_depth_2d(nullptr, 8, 8, false, true); },
         GL_TEXTURE_2D},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GpuRenderTarget* target = c.make();
        ASSERT_NE(target, nullptr);
        const Names before = names_of(*target);
        // Both numbers grow from 8 and differ from each other, so swapped or unchanged dimensions
        // are noticed.
        ASSERT_TRUE(renderer_->gpu_render_target_resize(target, 48, 40));
        EXPECT_EQ(target->width, 48);
        EXPECT_EQ(target->height, 40);
        const Names after = names_of(*target);
        // The names must survive, because others may hold copies of them, such as texture data
        // that adopted one of the textures. A resize that deleted and recreated the objects would
        // leave those copies stale.
        EXPECT_EQ(after.textures, before.textures);
        EXPECT_EQ(after.render_buffers, before.render_buffers);
        EXPECT_EQ(after.fbo, before.fbo);
        for (GLuint texture : after.textures) {
            EXPECT_EQ(texture_level_parameter(c.texture_target, texture, GL_TEXTURE_WIDTH), 48);
            EXPECT_EQ(texture_level_parameter(c.texture_target, texture, GL_TEXTURE_HEIGHT), 40);
        }
        for (GLuint buffer : after.render_buffers) {
            EXPECT_EQ(render_buffer_parameter(gl(), buffer, GL_RENDERBUFFER_WIDTH), 48);
            // New storage must keep the sample count. Losing it would give buffers of the right
            // size that no longer fit the other attachments of a multisampled target.
            EXPECT_EQ(render_buffer_parameter(gl(), buffer, GL_RENDERBUFFER_SAMPLES), target->samples);
        }
        // Completeness needs the attachments to agree in their samples and to have valid storage,
        // so this covers the set as a whole after the single checks above.
        EXPECT_EQ(status_of(*target), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        EXPECT_EQ(glGetError(), NO_ERROR);
    }
}

// ---- Release ----

TEST_F(RenderTargetsTest, ReleaseDeletesEveryGLObjectOfEveryKind)
{
    // One row for each way a target holds its objects: textures, multisampled textures, render
    // buffers, array, cube and depth only. A kind with new fields in the record needs a row here
    // and an entry in names_of.
    const struct {
        const char* name;
        std::function<GpuRenderTarget*()> make;
    } cases[] = {
        {"2D with a depth texture", [&] { return make_2d(4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 3, false, 0); }},
        {"multisampled", [&] { return make_2d(4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 2, false, 4); }},
        {"render buffers",
         [&] {
             return renderer_->gpu_render_target_create_rb(nullptr, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, true, 3, true, 0);
         }},
        {"array with a depth texture",
         [&] {
             return renderer_->gpu_render_target_create_2d_array(nullptr, 3, true, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 3,
                                                                 false, true);
         }},
        {"cube with colour and depth",
         [&] {
             return renderer_->gpu_render_target_create_cube(nullptr, 4, vyk::PIXEL_FORMAT_RGBA_U8, true, 2, false,
                                                             true);
         }},
        {"depth-only rectangle",
         [&] { return renderer_->gpu_render_target_create_depth_rect(nullptr, 4, 4, false, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GpuRenderTarget* target = c.make();
        ASSERT_NE(target, nullptr);
        const Names names = names_of(*target);
        // Guards the checks that follow: with an empty snapshot none_exists would succeed although
        // nothing had been deleted.
        ASSERT_FALSE(names.textures.empty() && names.render_buffers.empty());
        for (GLuint name : names.textures)
            ASSERT_TRUE(glIsTexture(name));
        ASSERT_TRUE(is_framebuffer(names.fbo));

        EXPECT_TRUE(renderer_->gpu_render_target_release(nullptr, target));
        EXPECT_TRUE(none_exists(names));
        EXPECT_TRUE(api_objects_cleared(*target));
        // Release must be repeatable, since a record can be released by hand and again by a new
        // set-up. The zeroed fields are what makes the second call find nothing.
        EXPECT_TRUE(renderer_->gpu_render_target_release(nullptr, target)) << "a second release finds nothing";
        EXPECT_EQ(glGetError(), NO_ERROR);
    }
}

TEST_F(RenderTargetsTest, ReleaseDeletesADepthCubeMapAndKillDeletesEverything)
{
    // Desktop GL never makes a depth cube map, so one is handed to the record directly.
    GpuRenderTarget* target = renderer_->gpu_render_target_alloc();
    glGenTextures(1, &target->api.depth_cube_texture);
    // glGenTextures only reserves a name; the first bind creates the texture. Without it
    // glIsTexture would answer false from the start, and the check after the release would prove
    // nothing.
    glBindTexture(GL_TEXTURE_CUBE_MAP, target->api.depth_cube_texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // Copied before the release, which sets the field in the record to 0.
    const GLuint depth_cube = target->api.depth_cube_texture;
    EXPECT_TRUE(renderer_->gpu_render_target_release(nullptr, target));
    EXPECT_FALSE(glIsTexture(depth_cube));
    EXPECT_EQ(target->api.depth_cube_texture, 0u);

    GpuRenderTarget* killed = make_2d(4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 2, false, 0);
    ASSERT_NE(killed, nullptr);
    const Names names = names_of(*killed);
    // Names and id are taken first, because the record must not be touched once it has been
    // killed. Kill goes further than release: besides the GL objects, the id can no longer be
    // looked up.
    const int id = killed->getid();
    EXPECT_TRUE(renderer_->gpu_render_target_kill(nullptr, killed));
    EXPECT_EQ(renderer_->gpu_render_target_get(id), nullptr);
    EXPECT_TRUE(none_exists(names));
}

TEST_F(RenderTargetsTest, SecondSetUpOfARecordReleasesTheFirst)
{
    GpuRenderTarget* target = make_2d(4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 2, false, 0);
    ASSERT_NE(target, nullptr);
    const Names first = names_of(*target);

    // The new set-up is of another kind, so it would not overwrite the old colour textures by
    // itself. Unless it releases first, they would stay in the record and leak.
    ASSERT_TRUE(renderer_->gpu_render_target_initialize_cube(nullptr, target, 4, vyk::PIXEL_FORMAT_RGBA_U8, true, 2,
                                                             false, true));
    EXPECT_TRUE(none_exists(first));
    EXPECT_EQ(target->api.color_textures[0], 0u);
    EXPECT_NE(target->api.color_cube_texture, 0u);

    const Names second = names_of(*target);
    // The same in the other direction, from cube to 2D, shows that the cube fields are cleared as
    // well.
    ASSERT_TRUE(renderer_->gpu_render_target_initialize_2d(nullptr, target, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 1, true,
                                                           false, true, 0));
    EXPECT_TRUE(none_exists(second));
    EXPECT_EQ(target->api.color_cube_texture, 0u);
}

// ---- Colour read-back ----

TEST_F(RenderTargetsTest, ReadBackWritesTheWholeColourTextureOfA2DTargetOnly)
{
    // The width of 5 is chosen for the RGB case: a row takes 15 bytes, which is no multiple of 4.
    // With a pack alignment of 4 the rows would be padded to 16 bytes, shifting rows 2 and 3 and
    // writing 2 bytes past the 45 of the image.
    GpuRenderTarget* target = make_2d(5, 3, vyk::PIXEL_FORMAT_RGBA_U8, 1, true, 0);
    ASSERT_NE(target, nullptr);
    raw_clear(target->api.fbo, 0, {1.0f, 0.0f, 1.0f, 1.0f}, 1.0f);

    for (const bool rgba : {false, true}) {
        SCOPED_TRACE(rgba ? "RGBA" : "RGB");
        const size_t size = 5 * 3 * (rgba ? 4 : 3);
        // The 8 extra bytes act as a guard zone. 0xAB is neither 0 nor 255, so bytes that were
        // never written are told apart from the image's, inside it and behind it.
        std::vector<unsigned char> pixels(size + 8, 0xAB);
        ASSERT_TRUE(rgba ? renderer_->gpu_render_target_read_color_pixmap_rgba_u8(target, pixels.data())
                         : renderer_->gpu_render_target_read_color_pixmap_rgb_u8(target, pixels.data()));
        for (size_t i = 0; i < size; i += rgba ? 4 : 3) {
            ASSERT_EQ(pixels[i], 255) << i;
            ASSERT_EQ(pixels[i + 1], 0) << i;
            ASSERT_EQ(pixels[i + 2], 255) << i;
        }
        for (size_t i = size; i < pixels.size(); ++i)
            EXPECT_EQ(pixels[i], 0xAB) << "byte " << i << " is past the image";
    }
}

TEST_F(RenderTargetsTest, ReadBackAnswersFalseForTargetsWithoutA2DColourTexture)
{
    // All but the last row lack a plain 2D colour texture. The last one has such a texture, but
    // integer texels cannot be converted to normalised bytes by glGetTexImage, so it has to be
    // refused as well.
    const struct {
        const char* name;
        std::function<GpuRenderTarget*()> make;
    } cases[] = {
        {"multisampled", [&] { return make_2d(4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 1, true, 4); }},
        {"rectangle",
         [&] {
             return renderer_->gpu_render_target_create_rect(nullptr, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 1, true, false,
                                                             true, 0);
         }},
        {"array",
         [&] {
             return renderer_->gpu_render_target_create_2d_array(nullptr, 2, false, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 0,
                                                                 false, true);
         }},
        {"cube",
         [&] {
             return renderer_->gpu_render_target_create_cube(nullptr, 4, vyk::PIXEL_FORMAT_RGBA_U8, true, 0, false,
                                                             true);
         }},
        {"depth only", [&] { return renderer_->gpu_render_target_create_depth_2d(nullptr, 4, 4, false, true); }},
        {"render buffers",
         [&] {
             return renderer_->gpu_render_target_create_rb(nullptr, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, true, 1, true, 0);
         }},
        {"integer texels", [&] { return make_2d(4, 4, vyk::PIXEL_FORMAT_RGBA_UI8, 1, true, 0); }},
    };
    // A texture larger than any of these, bound where a wrong read would find it.
    GLuint decoy = 0;
    // If a read were attempted without binding the right texture, glGetTexImage would copy
    // whatever is bound to GL_TEXTURE_2D. The 64x64 decoy filled with 7 makes such a read visible.
    glGenTextures(1, &decoy);
    glBindTexture(GL_TEXTURE_2D, decoy);
    std::vector<unsigned char> decoy_pixels(64 * 64 * 4, 7);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, decoy_pixels.data());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GpuRenderTarget* target = c.make();
        ASSERT_NE(target, nullptr);
        // Bound again for every row, since creating the target changes the texture binding.
        glBindTexture(GL_TEXTURE_2D, decoy);
        // Room for the decoy, so that a wrong read shows as changed bytes, not as a crash.
        std::vector<unsigned char> pixels(decoy_pixels.size(), 0xAB);
        EXPECT_FALSE(renderer_->gpu_render_target_read_color_pixmap_rgba_u8(target, pixels.data()));
        EXPECT_FALSE(renderer_->gpu_render_target_read_color_pixmap_rgb_u8(target, pixels.data()));
        // A refusal must come before the buffer is touched, so all 16384 bytes still have their
        // fill value.
        EXPECT_EQ(pixels, std::vector<unsigned char>(decoy_pixels.size(), 0xAB));
    }
    GpuRenderTarget* readable = make_2d(4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 1, true, 0);
    // A usable target with no buffer and a usable buffer with no target are both refused, so each
    // argument is checked by itself.
    EXPECT_FALSE(renderer_->gpu_render_target_read_color_pixmap_rgba_u8(readable, nullptr));
    EXPECT_FALSE(renderer_->gpu_render_target_read_color_pixmap_rgba_u8(nullptr, decoy_pixels.data()));
    // This getter answers null even for a target whose colour can be read, so callers have to
    // supply their own buffer to the read functions.
    EXPECT_EQ(renderer_->gpu_render_target_get_color_pixmap_rgba_u8(readable), nullptr);
    glDeleteTextures(1, &decoy);
}

// ---- Textures on units ----

// Records the render-target activations instead of binding.
class RecordingRenderer : public InspectableRenderer {
public:
    // One activation: which of the five functions was called, with which texture name and on which
    // unit.
    struct Call {
        std::string kind;
        unsigned int name;
        size_t unit;
        bool operator==(const Call& other) const
        {
            return kind == other.kind && name == other.name && unit == other.unit;
        }
    };

    // None of the overrides passes the call on, so no GL binding changes and invented names can be
    // used. The answer is true, as for an activation that worked. They rely on the renderer
    // reaching these functions by virtual call.
    bool texture_activate_rt(unsigned int name, size_t unit) override { return record("2D", name, unit); }
    bool texture_activate_rt_ms(unsigned int name, size_t unit) override { return record("multisample", name, unit); }
    bool texture_activate_rt_2d_array(unsigned int name, size_t unit) override { return record("array", name, unit); }
    bool texture_activate_cube_rt(unsigned int name, size_t unit) override { return record("cube", name, unit); }
    bool texture_activate_rect_rt(unsigned int name, size_t unit) override { return record("rectangle", name, unit); }

    std::vector<Call> calls;

private:
    bool record(const char* kind, unsigned int name, size_t unit)
    {
        calls.push_back({kind, name, unit});
        return true;
    }
};

// Built on the plain renderer fixture, because the test has to bring its own renderer subclass and
// start it itself.
class RenderTargetUnitsTest : public gltest::RendererGLTest {};

TEST_F(RenderTargetUnitsTest, TexturesAreBoundOnUnitsByTheTargetsKind)
{
    // The fixture's list owns the renderer; the raw pointer beside it only gives access to the
    // recorded calls and is valid as long as the entry stays in the list.
    renderers_.emplace_back(new RecordingRenderer);
    RecordingRenderer* renderer = static_cast<RecordingRenderer*>(renderers_.back().get());
    vyk::RenderWindow* window = renderer->render_window_create();
    vyk::RenderWindowData data = gltest::window_data(make_view(), 2);
    // The window has to be initialised before the renderer starts, and both must succeed before
    // any target is created.
    ASSERT_TRUE(renderer->render_window_initialize(window, &data, nullptr));
    ASSERT_TRUE(renderer->start());

    GpuRenderTarget* plain =
        renderer->gpu_render_target_create_2d(nullptr, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 2, false, true, true, 0);
    GpuRenderTarget* multi =
        renderer->gpu_render_target_create_2d(nullptr, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 1, false, true, true, 4);
    GpuRenderTarget* array = renderer->gpu_render_target_create_2d_array(nullptr, 2, false, 4, 4,
                                                                        vyk::PIXEL_FORMAT_RGBA_U8, 0, false, true);
    GpuRenderTarget* cube =
        renderer->gpu_render_target_create_cube(nullptr, 4, vyk::PIXEL_FORMAT_RGBA_U8, true, 2, false, true);
    // The table below reads names out of all four records while it is being built, so a null
    // target has to stop the test here.
    ASSERT_TRUE(plain && multi && array && cube);
    // A cube target of a GL with depth cube maps.
    cube->api.depth_cube_texture = 4321;

    using Call = RecordingRenderer::Call;
    // An array target ignores the colour index: index 5 still yields the one array texture. An
    // index beyond the textures of a 2D target is not dropped either; colour 9 leads to an
    // activation with name 0, which leaves the unit without a texture.
    const struct {
        const char* name;
        std::function<void()> bind;
        Call expected;
    } cases[] = {
        {"colour 1 of a 2D target", [&] { renderer->gpu_render_target_bind_color_tex(plain, 1, 3); },
         {"2D", plain->api.color_textures[1], 3}},
        {"depth of a 2D target", [&] { renderer->gpu_render_target_bind_depth_tex(plain, 2); },
         {"2D", plain->api.depth_texture, 2}},
        {"colour of a multisampled target", [&] { renderer->gpu_render_target_bind_color_tex(multi, 0, 1); },
         {"multisample", multi->api.color_textures[0], 1}},
        {"depth of a multisampled target", [&] { renderer->gpu_render_target_bind_depth_tex(multi, 4); },
         {"multisample", multi->api.depth_texture, 4}},
        {"colour of an array target", [&] { renderer->gpu_render_target_bind_color_tex(array, 5, 0); },
         {"array", array->api.array_texture, 0}},
        {"colour cube map", [&] { renderer->gpu_render_target_bind_color_cubemap(cube, 6); },
         {"cube", cube->api.color_cube_texture, 6}},
        {"depth cube map", [&] { renderer->gpu_render_target_bind_depth_cubemap(cube, 7); }, {"cube", 4321, 7}},
        {"colour 9 of a 2D target", [&] { renderer->gpu_render_target_bind_color_tex(plain, 9, 0); }, {"2D", 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so that exactly one call must come from the bind just made.
        renderer->calls.clear();
        c.bind();
        ASSERT_EQ(renderer->calls.size(), 1u);
        EXPECT_EQ(renderer->calls[0].kind, c.expected.kind);
        EXPECT_EQ(renderer->calls[0].name, c.expected.name);
        EXPECT_EQ(renderer->calls[0].unit, c.expected.unit);
    }
    // The invented name is taken out again. A release deletes whatever this field names, and 4321
    // was never generated by the GL.
    cube->api.depth_cube_texture = 0;

    // A null target causes no activation at all, in contrast to an index out of range, which
    // activates name 0.
    renderer->calls.clear();
    renderer->gpu_render_target_bind_color_tex(nullptr, 0, 0);
    renderer->gpu_render_target_bind_depth_tex(nullptr, 0);
    renderer->gpu_render_target_bind_color_cubemap(nullptr, 0);
    renderer->gpu_render_target_bind_depth_cubemap(nullptr, 0);
    EXPECT_TRUE(renderer->calls.empty());
}

// ---- Texture data on a target's textures ----

TEST_F(RenderTargetsTest, TextureDataAdoptsATargetsTextureWithItsSizeAndFormat)
{
    // The size, the half-float format and the two colour textures all differ from the 2x2 image
    // the data starts with, so every value taken over from the target can be recognised.
    GpuRenderTarget* target = make_2d(12, 6, vyk::PIXEL_FORMAT_RGBA_F16, 2, false, 0);
    GpuRenderTarget* buffers =
        renderer_->gpu_render_target_create_rb(nullptr, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, true, 1, true, 0);
    ASSERT_TRUE(target && buffers);
    // An expected name of 0 means that the adoption must be refused. Index 2 is the first one past
    // the two colour textures, and the render-buffer target has no texture to offer for either
    // colour or depth.
    const struct {
        const char* name;
        std::function<bool(vyk::TextureData*)> adopt;
        GLuint expected;
    } cases[] = {
        {"colour 1",
         [&](vyk::TextureData* d) { return renderer_->texture_2d_init_from_color_render_target(nullptr, d, target, 1); },
         target->api.color_textures[1]},
        {"depth",
         [&](vyk::TextureData* d) { return renderer_->texture_2d_init_from_depth_render_target(nullptr, d, target); },
         target->api.depth_texture},
        {"colour 2 of a target with two",
         [&](vyk::TextureData* d) { return renderer_->texture_2d_init_from_color_render_target(nullptr, d, target, 2); },
         0},
        {"colour 9",
         [&](vyk::TextureData* d) { return renderer_->texture_2d_init_from_color_render_target(nullptr, d, target, 9); },
         0},
        {"colour of a render-buffer target",
         [&](vyk::TextureData* d) { return renderer_->texture_2d_init_from_color_render_target(nullptr, d, buffers, 0); },
         0},
        {"depth of a render-buffer target",
         [&](vyk::TextureData* d) { return renderer_->texture_2d_init_from_depth_render_target(nullptr, d, buffers); },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vyk::TextureData data;
        // The data starts as a cube map with a small image of its own. After a refusal exactly
        // this must still be there; after an adoption none of it may be left.
        data.type = vyk::TEXTURE_TYPE_CUBEMAP;
        ASSERT_TRUE(data.image.create(2, 2, 1, vyk::PIXEL_FORMAT_RGBA_U8, true, true));
        const bool adopted = c.adopt(&data);
        EXPECT_EQ(adopted, c.expected != 0);
        if (adopted) {
            // The data refers to the target's own texture, not to a copy. Releasing the target
            // deletes that texture, so the data must not be used for drawing after that.
            EXPECT_EQ(data.opengl_texture_id, c.expected);
            // No upload may be pending: the data has no pixels of its own, and the content of the
            // texture comes from rendering into the target.
            EXPECT_FALSE(data.gpu_update_needed);
            EXPECT_EQ(data.type, vyk::TEXTURE_TYPE_2D);
            EXPECT_TRUE(data.is_loaded_in_gpu_memory());
            EXPECT_EQ(data.get_width(), 12u);
            EXPECT_EQ(data.get_height(), 6u);
            EXPECT_EQ(data.get_depth(), 1u);
            EXPECT_EQ(data.get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_F16);
            EXPECT_EQ(data.get_pixmap_u8_ptr(), nullptr) << "the pixels live in the target's texture";
        } else {
            EXPECT_EQ(data.opengl_texture_id, 0u);
            EXPECT_EQ(data.type, vyk::TEXTURE_TYPE_CUBEMAP);
            EXPECT_FALSE(data.is_loaded_in_gpu_memory());
            EXPECT_EQ(data.get_width(), 2u);
        }
    }
    // A missing target and a missing data record are refused separately, so neither argument
    // relies on the other being valid.
    vyk::TextureData data;
    EXPECT_FALSE(renderer_->texture_2d_init_from_color_render_target(nullptr, &data, nullptr, 0));
    EXPECT_FALSE(renderer_->texture_2d_init_from_color_render_target(nullptr, nullptr, target, 0));
    EXPECT_FALSE(renderer_->texture_2d_init_from_depth_render_target(nullptr, nullptr, target));
}

// ---- Null records and missing features ----

TEST_F(RenderTargetsTest, NullRecordsAndMissingFeaturesAnswerFalse)
{
    // The calls are made while the table is being built, so all of them have run before the first
    // answer is checked. A crash in one would thus appear before any row is reported.
    const struct {
        const char* name;
        bool answer;
    } cases[] = {
        {"release", renderer_->gpu_render_target_release(nullptr, nullptr)},
        {"2D", renderer_->gpu_render_target_initialize_2d(nullptr, nullptr, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 1, true,
                                                          true, true, 0)},
        {"rectangle", renderer_->gpu_render_target_initialize_rect(nullptr, nullptr, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 1,
                                                                   true, true, true, 0)},
        {"render buffers", renderer_->gpu_render_target_initialize_rb(nullptr, nullptr, 4, 4,
                                                                      vyk::PIXEL_FORMAT_RGBA_U8, true, 1, true, 0)},
        {"cube", renderer_->gpu_render_target_initialize_cube(nullptr, nullptr, 4, vyk::PIXEL_FORMAT_RGBA_U8, true, 2,
                                                              true, true)},
        {"depth 2D", renderer_->gpu_render_target_initialize_depth_2d(nullptr, nullptr, 4, 4, true, true)},
        {"depth rectangle", renderer_->gpu_render_target_initialize_depth_rect(nullptr, nullptr, 4, 4, true, true)},
        {"array", renderer_->gpu_render_target_initialize_texture_2d_array(nullptr, nullptr, 2, false, 4, 4,
                                                                           vyk::PIXEL_FORMAT_RGBA_U8, 0, true, true)},
        {"bind", renderer_->gpu_render_target_bind(nullptr)},
        {"face", renderer_->gpu_render_target_cubemap_set_draw_face(nullptr, vyk::CUBEMAP_FACE_POSITIVE_X)},
        {"resize", renderer_->gpu_render_target_resize(nullptr, 4, 4)},
        {"init data", renderer_->_gpu_render_target_init_data(nullptr)},
        {"create framebuffer", renderer_->_gpu_render_target_create_fbo(nullptr)},
        // Mesa does not offer the Intel anti-aliasing filter.
        {"CMAA", renderer_->gpu_render_target_apply_cmaa_intel()},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.answer) << c.name;
    // Unbinding needs no record: it goes back to framebuffer 0, and so succeeds with null where
    // bind does not.
    EXPECT_TRUE(renderer_->gpu_render_target_unbind(nullptr));
    EXPECT_EQ(gl_int(GL_FRAMEBUFFER_BINDING), 0);
}

TEST_F(RenderTargetsTest, BindingAReleasedRecordMakesANewEmptyFramebuffer)
{
    GpuRenderTarget* target = make_2d(4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 1, true, 0);
    ASSERT_NE(target, nullptr);
    // Release sets the framebuffer name to 0 but keeps the record usable. The bind that follows
    // sees the 0 and generates a new framebuffer instead of failing.
    renderer_->gpu_render_target_release(nullptr, target);
    ASSERT_TRUE(renderer_->gpu_render_target_bind(target));
    EXPECT_NE(target->api.fbo, 0u);
    EXPECT_EQ(gl_int(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(target->api.fbo));
    // The new framebuffer has no attachments, since the released textures are not made again, and
    // the GL never calls such a framebuffer complete. The target needs a new set-up before it can
    // be drawn into.
    EXPECT_NE(gl().glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    renderer_->gpu_render_target_unbind(target);
}

// ---- Core profile and GL 2.1 ----

class RenderTargetsCoreProfileTest : public gltest::RenderTargetGLTest {
protected:
    void SetUp() override
    {
        RenderTargetGLTest::SetUp();
        // Differs from the main suite only in the argument to start, which here selects the core
        // profile.
        start(3);
    }
};

// The core profile turns the use of removed state into GL errors, which the main suite would not
// notice. Hence every kind is created once with its depth attachment, and the error queue is the
// actual check.
TEST_F(RenderTargetsCoreProfileTest, EveryKindSetsUpWithoutGLErrors)
{
    vyk::RendererOpenGL* r = renderer_;
    const struct {
        const char* name;
        std::function<GpuRenderTarget*()> make;
    } cases[] = {
        {"2D", [&] { return r->gpu_render_target_create_2d(nullptr, 4, 4, vyk::PIXEL_FORMAT_RGBA_F32, 2, false, true, true, 0); }},
        {"multisampled", [&] { return r->gpu_render_target_create_2d(nullptr, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 1, false, true, true, 4); }},
        {"rectangle", [&] { return r->gpu_render_target_create_rect(nullptr, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 1, false, true, true, 0); }},
        {"render buffers", [&] { return r->gpu_render_target_create_rb(nullptr, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, true, 2, true, 4); }},
        {"array", [&] { return r->gpu_render_target_create_2d_array(nullptr, 3, true, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 3, true, true); }},
        {"cube", [&] { return r->gpu_render_target_create_cube(nullptr, 4, vyk::PIXEL_FORMAT_RGBA_U8, true, 3, true, true); }},
        {"depth 2D", [&] { return r->gpu_render_target_create_depth_2d(nullptr, 4, 4, true, true); }},
        {"depth rectangle", [&] { return r->gpu_render_target_create_depth_rect(nullptr, 4, 4, true, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Errors from starting the renderer or from the row before are removed first, so that what
        // is found after the creation belongs to this kind.
        drain_gl_errors();
        EXPECT_NE(c.make(), nullptr);
        EXPECT_EQ(glGetError(), NO_ERROR);
    }
}

class RenderTargetsGL21Test : public gltest::RenderTargetGLTest {
protected:
    void SetUp() override
    {
        RenderTargetGLTest::SetUp();
        // Starts the renderer on the old GL instead of through start(), so that the paths without
        // newer entry points are taken.
        start_legacy();
    }
};

TEST_F(RenderTargetsGL21Test, TwoDTargetWorksAndTheBufferClearsAnswerFalse)
{
    GpuRenderTarget* target = renderer_->gpu_render_target_create_2d(nullptr, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, 1,
                                                                      false, true, true, 0);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(renderer_->gpu_render_target_bind(target));
    // Clearing a single buffer needs glClearBuffer, which came with GL 3.0, so here both calls
    // must answer false. The target stays bound, and the plain glClear below fills it instead.
    EXPECT_FALSE(renderer_->gpu_render_target_clear_color_buffer(target, 0, 1, 0, 0, 1));
    EXPECT_FALSE(renderer_->gpu_render_target_clear_depth_buffer(target, 0.5f));
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer_->gpu_render_target_unbind(target);
    std::vector<unsigned char> pixels(4 * 4 * 4, 0);
    // Reading back works on this GL as well and needs no bound framebuffer. The buffer starts at
    // 0, so the 255 checked below can only come from the read.
    ASSERT_TRUE(renderer_->gpu_render_target_read_color_pixmap_rgba_u8(target, pixels.data()));
    // In RGBA order blue is byte 2 and red is byte 0. Clearing to pure blue therefore also shows a
    // swap of the two channels, which would put the 255 into byte 0.
    EXPECT_EQ(pixels[2], 255);
    EXPECT_EQ(pixels[0], 0);
}

}  // namespace

}  // namespace renderer_opengl_render_targets_test
