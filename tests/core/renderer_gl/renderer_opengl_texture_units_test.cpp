// Texture units and sampler state of the OpenGL renderer on a real context: what a bind
// records and binds, unbinding and resets, image bindings, the raw binds, and the filtering,
// addressing and anisotropy a texture gets.
#include <string>
#include <vector>

#include "core/gpu/texture.h"
#include "tests/core/renderer_gl/renderer_gl_texture_helpers.h"

namespace {

using gltest::gl_int;
using gltest::texture_data_2d;
using vyk::TextureData;

// Binds are checked from two sides: the renderer's own record in state().ctx, and what the GL
// answers when asked. The two can drift apart, so a test that read only one of them would miss it.
class TextureUnitTest : public gltest::TextureGLTest {
protected:
    // A loaded texture of the type, 4 texels a side.
    std::unique_ptr<TextureData> loaded(vyk::TEXTURE_TYPE type)
    {
        std::unique_ptr<TextureData> data(new TextureData);
        // texture_load is given no type of its own, so the type has to be on the data before the
        // load, along with pixels in the member that belongs to that type.
        data->type = type;
        switch (type) {
        case vyk::TEXTURE_TYPE_CUBEMAP:
            for (vyk::Image& face : data->cubemap_images)
                gltest::fill_image(face, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8);
            break;
        case vyk::TEXTURE_TYPE_2D_ARRAY:
            data->texture_array.layers = new vyk::Image[2];
            // num_layers has to agree with the array just allocated: two images, two layers.
            data->texture_array.num_layers = 2;
            for (uint64_t i = 0; i < 2; ++i)
                gltest::fill_image(data->texture_array.layers[i], 4, 4, vyk::PIXEL_FORMAT_RGBA_U8);
            break;
        default:
            // A 1D texture is one row, so it gets 4 x 1 texels where a 2D one gets 4 x 4.
            gltest::fill_image(data->image, 4, type == vyk::TEXTURE_TYPE_1D ? 1 : 4,
                               vyk::PIXEL_FORMAT_RGBA_U8);
        }
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The load goes through unit 0, so tests look at other units, or bind
        // again, to see the effect of the call they are about.
        EXPECT_TRUE(renderer_->texture_load(nullptr, data.get(), 0));
        return data;
    }

    GLuint multisample_texture()
    {
        // Makes a 4 x 4 texture with 4 samples and leaves it bound on whichever unit is active, so
        // callers select the unit first.
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, name);
        state().func.glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, 4, GL_RGBA8, 4, 4, GL_TRUE);
        return name;
    }

    GLint image_binding(GLenum name, size_t unit)
    {
        // A query the GL refuses leaves value as it is, so a bad unit would read as 0, the same as
        // nothing bound.
        GLint value = 0;
        state().func.glGetIntegeri_v(name, static_cast<GLuint>(unit), &value);
        return value;
    }

    void tear_down_textures(std::vector<GLuint> names)
    {
        // The GL ignores names that are 0 or already deleted, so the list may hold either.
        glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    }
};

TEST_F(TextureUnitTest, ABindRecordsTheNameAndBindsTheTargetOfTheType)
{
    struct Case {
        vyk::TEXTURE_TYPE type;
        // The name glGet takes for the binding, which is a different constant from the target
        // passed to glBindTexture.
        GLenum binding;
    };
    const Case cases[] = {
        {vyk::TEXTURE_TYPE_2D, GL_TEXTURE_BINDING_2D},
        {vyk::TEXTURE_TYPE_1D, GL_TEXTURE_BINDING_1D},
        {vyk::TEXTURE_TYPE_CUBEMAP, GL_TEXTURE_BINDING_CUBE_MAP},
        {vyk::TEXTURE_TYPE_2D_ARRAY, GL_TEXTURE_BINDING_2D_ARRAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        std::unique_ptr<TextureData> data = loaded(c.type);
        // Unit 3 is not the unit the load used, so entry 3 and the active unit can only come from
        // this bind.
        ASSERT_TRUE(renderer_->texture_bind(data.get(), 3));
        EXPECT_EQ(state().ctx.texture_units[3], data->opengl_texture_id);
        EXPECT_EQ(state().ctx.active_texture_unit, 3u);
        EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
        // Binding queries answer for the active unit, so this reads unit 3 only because the bind
        // left that unit active.
        EXPECT_EQ(gl_int(c.binding), static_cast<GLint>(data->opengl_texture_id));
        // Activation keeps the same record as a bind. It goes to unit 4 because entry 3 already
        // holds the name and would prove nothing.
        EXPECT_TRUE(renderer_->texture_activate(data.get(), 4));
        EXPECT_EQ(state().ctx.texture_units[4], data->opengl_texture_id);
        renderer_->texture_unload(data.get());
    }
}

TEST_F(TextureUnitTest, RefusedBindsChangeNothing)
{
    std::unique_ptr<TextureData> bound = loaded(vyk::TEXTURE_TYPE_2D);
    // Sets the state that the refused calls below must leave: unit 1 active, with this texture on
    // it.
    ASSERT_TRUE(renderer_->texture_bind(bound.get(), 1));
    std::unique_ptr<TextureData> unloaded = texture_data_2d(4, 4, vyk::PIXEL_FORMAT_RGBA_U8);
    // Valid units run from 0 to units() - 1, so units() itself is the first one refused.
    const size_t past_end = units();

    EXPECT_FALSE(renderer_->texture_bind(unloaded.get(), 1)) << "no GL name";
    EXPECT_FALSE(renderer_->texture_bind(bound.get(), past_end));
    // Null data means unbind, and the unit is still checked before anything is cleared.
    EXPECT_FALSE(renderer_->texture_bind(nullptr, past_end));
    // Unit 2 is valid and has no record yet, so the check of entry 2 below shows that name 0 was
    // not recorded there.
    EXPECT_FALSE(renderer_->texture_activate_rt(0, 2)) << "name 0";
    EXPECT_FALSE(renderer_->texture_activate_rt(bound->opengl_texture_id, past_end));
    EXPECT_FALSE(renderer_->reset_texture_unit(past_end));
    EXPECT_FALSE(renderer_->image_texture_bind(unloaded.get(), 0, vyk::DATA_ACCESS_TYPE_READ_ONLY));
    EXPECT_FALSE(renderer_->image_texture_bind(bound.get(), past_end, vyk::DATA_ACCESS_TYPE_READ_ONLY));

    EXPECT_EQ(state().ctx.active_texture_unit, 1u);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_EQ(gl_int(GL_TEXTURE_BINDING_2D), static_cast<GLint>(bound->opengl_texture_id));
    EXPECT_EQ(state().ctx.texture_units[1], bound->opengl_texture_id);
    EXPECT_EQ(state().ctx.texture_units[2], 0u);
    // No error means the renderer turned these calls down itself and did not leave it to the GL.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer_->texture_unload(bound.get());
}

TEST_F(TextureUnitTest, RenderTargetActivationsBindTheirTargets)
{
    struct Case {
        const char* what;
        // The activations share one signature, a GL name and then a unit, so a pointer to member
        // lets one loop run them.
        bool (vyk::RendererOpenGL::*activate)(unsigned int, size_t);
        GLenum target;
        GLenum binding;
    };
    const Case cases[] = {
        {"cube", &vyk::RendererOpenGL::texture_activate_cube_rt, GL_TEXTURE_CUBE_MAP,
         GL_TEXTURE_BINDING_CUBE_MAP},
        {"2D", &vyk::RendererOpenGL::texture_activate_rt, GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D},
        {"multisample", &vyk::RendererOpenGL::texture_activate_rt_ms, GL_TEXTURE_2D_MULTISAMPLE,
         GL_TEXTURE_BINDING_2D_MULTISAMPLE},
        {"rectangle", &vyk::RendererOpenGL::texture_activate_rect_rt, GL_TEXTURE_RECTANGLE,
         GL_TEXTURE_BINDING_RECTANGLE},
        {"2D array", &vyk::RendererOpenGL::texture_activate_rt_2d_array, GL_TEXTURE_2D_ARRAY,
         GL_TEXTURE_BINDING_2D_ARRAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLuint name = 0;
        // A fresh name for each case: the first bind fixes a texture's target for good, and the GL
        // refuses the same name on another target.
        glGenTextures(1, &name);
        // The parentheses around renderer_->*c.activate are needed, since a call binds tighter
        // than ->*.
        ASSERT_TRUE((renderer_->*c.activate)(name, 6));
        EXPECT_EQ(state().ctx.texture_units[6], name);
        EXPECT_EQ(state().ctx.active_texture_unit, 6u);
        EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE6);
        EXPECT_EQ(gl_int(c.binding), static_cast<GLint>(name));
        glBindTexture(c.target, 0);
        glDeleteTextures(1, &name);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureUnitTest, UnbindingClearsSevenTargetsAndAResetSixWithTheImageUnit)
{
    // Entry i here is the query for targets[i] below, so the two arrays must stay in the same
    // order. Multisample is left out because an unbind clears it and a reset does not.
    const GLenum bindings[] = {GL_TEXTURE_BINDING_1D,       GL_TEXTURE_BINDING_2D,
                               GL_TEXTURE_BINDING_2D_ARRAY, GL_TEXTURE_BINDING_3D,
                               GL_TEXTURE_BINDING_CUBE_MAP, GL_TEXTURE_BINDING_RECTANGLE};
    const GLenum targets[] = {GL_TEXTURE_1D, GL_TEXTURE_2D,       GL_TEXTURE_2D_ARRAY,
                              GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_RECTANGLE};
    std::vector<GLuint> names(6);
    glGenTextures(6, names.data());
    // Fills seven targets of unit 2 directly through the GL, so nothing is recorded. Each call
    // makes a new multisample texture and adds it to names, which therefore holds eight names
    // after two calls, ready for the clean-up.
    auto bind_everything = [&] {
        active_texture(2);
        for (size_t i = 0; i < 6; ++i)
            glBindTexture(targets[i], names[i]);
        const GLuint multisample = multisample_texture();
        names.push_back(multisample);
        return multisample;
    };

    bind_everything();
    // names[1] is the 2D texture. Activating it puts a name in entry 2, otherwise the check for 0
    // after the unbind would hold without the unbind doing anything.
    ASSERT_TRUE(renderer_->texture_activate_rt(names[1], 2));
    ASSERT_TRUE(renderer_->texture_bind(nullptr, 2));
    EXPECT_EQ(state().ctx.texture_units[2], 0u);
    // An unbind leaves its unit active, where the reset further down goes back to unit 0.
    EXPECT_EQ(state().ctx.active_texture_unit, 2u);
    for (GLenum binding : bindings)
        EXPECT_EQ(bound_on_unit(binding, 2), 0) << std::hex << binding;
    EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_2D_MULTISAMPLE, 2), 0);

    const GLuint multisample = bind_everything();
    // Loaded through unit 0, so the textures just bound on unit 2 stay where they are.
    std::unique_ptr<TextureData> image = loaded(vyk::TEXTURE_TYPE_2D);
    // Image unit 2 is a separate binding point from texture unit 2, and one reset has to clear
    // both.
    ASSERT_TRUE(renderer_->image_texture_bind(image.get(), 2, vyk::DATA_ACCESS_TYPE_READ_ONLY));
    // Entry 2 was cleared by the unbind above, so it is filled again to give the reset something
    // to clear.
    ASSERT_TRUE(renderer_->texture_activate_rt(names[1], 2));
    ASSERT_TRUE(renderer_->reset_texture_unit(2));
    EXPECT_EQ(state().ctx.texture_units[2], 0u);
    EXPECT_EQ(state().ctx.active_texture_unit, 0u);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    for (GLenum binding : bindings)
        EXPECT_EQ(bound_on_unit(binding, 2), 0) << std::hex << binding;
    EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_2D_MULTISAMPLE, 2), static_cast<GLint>(multisample))
        << "a reset leaves the multisample target";
    EXPECT_EQ(image_binding(GL_IMAGE_BINDING_NAME, 2), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "no fixed-function calls on a core context";

    // The reset only unbinds, so the image is still loaded and can be bound again, here on a unit
    // not used so far.
    ASSERT_TRUE(renderer_->texture_bind(image.get(), 7));
    EXPECT_TRUE(renderer_->reset_all_texture_units());
    // ASSERT stops at the first wrong entry instead of printing a failure for each unit.
    for (unsigned int recorded : state().ctx.texture_units)
        ASSERT_EQ(recorded, 0u);
    EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_2D, 7), 0);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer_->texture_unload(image.get());
    tear_down_textures(names);
}

TEST_F(TextureUnitTest, ImageBindingsTakeTheAccessAndTheFormatOfThePixels)
{
    struct Case {
        vyk::PIXEL_FORMAT code;
        vyk::DATA_ACCESS_TYPE access;
        GLint gl_access;
        GLint gl_format;
    };
    // BGRA pixels bind as GL_RGBA8, since the GL has no BGRA image format. The access value cast
    // from 9 is expected to end as read-write.
    const Case cases[] = {
        {vyk::PIXEL_FORMAT_R_F32, vyk::DATA_ACCESS_TYPE_READ_ONLY, GL_READ_ONLY, GL_R32F},
        {vyk::PIXEL_FORMAT_BGRA_U8, vyk::DATA_ACCESS_TYPE_READ_WRITE, GL_READ_WRITE, GL_RGBA8},
        {vyk::PIXEL_FORMAT_RGBA_F32, static_cast<vyk::DATA_ACCESS_TYPE>(9), GL_READ_WRITE, GL_RGBA32F},
        {vyk::PIXEL_FORMAT_R_U8, vyk::DATA_ACCESS_TYPE_READ_ONLY, GL_READ_ONLY, GL_R8},
        {vyk::PIXEL_FORMAT_RG_U8, vyk::DATA_ACCESS_TYPE_READ_ONLY, GL_READ_ONLY, GL_RG8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        std::unique_ptr<TextureData> data = texture_data_2d(4, 4, c.code);
        ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 0));
        // Copied after the load, which writes its own entry in the table, so that a difference can
        // only come from the image bind.
        const std::vector<unsigned int> table_before = state().ctx.texture_units;
        ASSERT_TRUE(renderer_->image_texture_bind(data.get(), 1, c.access));
        EXPECT_EQ(image_binding(GL_IMAGE_BINDING_NAME, 1), static_cast<GLint>(data->opengl_texture_id));
        EXPECT_EQ(image_binding(GL_IMAGE_BINDING_ACCESS, 1), c.gl_access);
        EXPECT_EQ(image_binding(GL_IMAGE_BINDING_FORMAT, 1), c.gl_format);
        EXPECT_EQ(image_binding(GL_IMAGE_BINDING_LAYERED, 1), GL_FALSE);
        EXPECT_EQ(state().ctx.texture_units, table_before) << "image units are not texture units";
        renderer_->texture_unload(data.get());
    }

    // No image format holds three components, nor the float data of 16-bit float textures:
    // the GL would refuse them.
    const vyk::PIXEL_FORMAT refused[] = {vyk::PIXEL_FORMAT_RGB_U8, vyk::PIXEL_FORMAT_RGB_F32,
                                         vyk::PIXEL_FORMAT_RGBA_F16};
    for (vyk::PIXEL_FORMAT code : refused) {
        SCOPED_TRACE("code " + std::to_string(code));
        std::unique_ptr<TextureData> data = texture_data_2d(4, 4, code);
        ASSERT_TRUE(renderer_->texture_2d_load(nullptr, data.get(), 0));
        // The load before this succeeds, so the refusal is about the image format alone. Nothing
        // in this test has bound image unit 2, so its name must still be 0.
        EXPECT_FALSE(renderer_->image_texture_bind(data.get(), 2, vyk::DATA_ACCESS_TYPE_READ_ONLY));
        EXPECT_EQ(image_binding(GL_IMAGE_BINDING_NAME, 2), 0);
        renderer_->texture_unload(data.get());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    ASSERT_TRUE(renderer_->image_texture_bind(nullptr, 1, vyk::DATA_ACCESS_TYPE_READ_ONLY));
    EXPECT_EQ(image_binding(GL_IMAGE_BINDING_NAME, 1), 0);
    // For null data the access argument does not reach the GL: read-only is passed and write-only
    // is found.
    EXPECT_EQ(image_binding(GL_IMAGE_BINDING_ACCESS, 1), GL_WRITE_ONLY);
}

TEST_F(TextureUnitTest, RawBindsLeaveTheRecordAlone)
{
    GLuint names[2] = {};
    glGenTextures(2, names);
    // Set by hand to a unit that no call below uses, so a raw bind that wrote the record would
    // show.
    state().ctx.active_texture_unit = 1;

    renderer_->gl_texture_2d_bind(names[0], 4);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE4);
    EXPECT_EQ(gl_int(GL_TEXTURE_BINDING_2D), static_cast<GLint>(names[0]));
    // Asked by unit number, and the answer is the 2D name bound there.
    EXPECT_EQ(renderer_->gl_texture_get_current(4), names[0]);
    renderer_->gl_texture_2d_rectangle_bind(names[1], 5);
    EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_RECTANGLE, 5), static_cast<GLint>(names[1]));

    active_texture(3);
    // The 5 does not choose the unit: the bind lands on unit 3, made active just before. Unit 5
    // holds names[1] on its rectangle target, which leaves its 2D target at 0.
    renderer_->texture_bind_gl(names[0], 5);
    EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_2D, 3), static_cast<GLint>(names[0]))
        << "on the unit active before";
    EXPECT_EQ(bound_on_unit(GL_TEXTURE_BINDING_2D, 5), 0);

    EXPECT_EQ(state().ctx.active_texture_unit, 1u);
    for (unsigned int recorded : state().ctx.texture_units)
        ASSERT_EQ(recorded, 0u);
    glDeleteTextures(2, names);
}

// ---- Sampler state ----

TEST_F(TextureUnitTest, FilteringFollowsTheModeAndTheMipmapLevels)
{
    struct Case {
        // Plain integers, so that values such as 0 and 7 can be cast in. Both are expected to act
        // like mode 2.
        int mode;
        int max_level;
        GLint mag;
        GLint min;
    };
    const Case cases[] = {
        {1, 0, GL_NEAREST, GL_NEAREST},
        {1, 9, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
        {2, 0, GL_LINEAR, GL_LINEAR},
        {2, 9, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
        {3, 0, GL_LINEAR, GL_LINEAR},
        {3, 9, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
        {0, 9, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
        {7, 0, GL_LINEAR, GL_LINEAR},
    };
    std::unique_ptr<TextureData> data = loaded(vyk::TEXTURE_TYPE_2D);
    ASSERT_TRUE(renderer_->texture_bind(data.get(), 0));
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", last level " + std::to_string(c.max_level));
        // Written straight into the data: 0 selects a minifying filter without mipmaps, anything
        // above 0 one with them. A 4 x 4 texture has no level 9, but only the parameters are read
        // here and nothing is drawn.
        data->mipmap_max_level = c.max_level;
        renderer_->set_texture_filtering_mode(data.get(), static_cast<vyk::SAMPLER_FILTERING_MODE>(c.mode));
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), c.mag);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), c.min);
    }
    // The last case left the filter linear, so a call that acted on null data would turn it to
    // nearest.
    renderer_->set_texture_filtering_mode(nullptr, vyk::SAMPLER_FILTERING_MODE_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR) << "nothing without data";

    // A cube map's own target gets them.
    std::unique_ptr<TextureData> cube = loaded(vyk::TEXTURE_TYPE_CUBEMAP);
    ASSERT_TRUE(renderer_->texture_bind(cube.get(), 0));
    // A cube map loads with nearest sampling, so linear here can only come from this call reaching
    // the cube map target.
    renderer_->set_texture_filtering_mode(cube.get(), vyk::SAMPLER_FILTERING_MODE_BILINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer_->texture_unload(cube.get());
    renderer_->texture_unload(data.get());
}

TEST_F(TextureUnitTest, AddressingSetsBothWrapsAndUnknownModesClamp)
{
    const struct {
        // Modes 0 and 9 fall back to clamping at the edge, the same result as mode 2.
        int mode;
        GLint wrap;
    } cases[] = {{1, GL_REPEAT},          {2, GL_CLAMP_TO_EDGE}, {3, GL_MIRRORED_REPEAT},
                 {4, GL_CLAMP_TO_BORDER}, {0, GL_CLAMP_TO_EDGE}, {9, GL_CLAMP_TO_EDGE}};
    std::unique_ptr<TextureData> data = loaded(vyk::TEXTURE_TYPE_2D);
    ASSERT_TRUE(renderer_->texture_bind(data.get(), 0));
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        renderer_->set_texture_addressing_mode(data.get(), static_cast<vyk::SAMPLER_ADDRESSING_MODE>(c.mode));
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), c.wrap);
    }
    // Without data the 2D target is used, so the texture still bound there changes. The last case
    // left it clamped, which makes mirrored repeat the proof.
    renderer_->set_texture_addressing_mode(nullptr, vyk::SAMPLER_ADDRESSING_MODE_MIRRORED_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_MIRRORED_REPEAT) << "2D without data";
    renderer_->texture_unload(data.get());
}

TEST_F(TextureUnitTest, AnisotropyIsKeptBetweenOneAndTheMaximum)
{
    const float maximum = renderer_->get_max_texture_anisotropy();
    // The middle row asks for 2 and expects 2, which a lower maximum would cut down.
    ASSERT_GE(maximum, 2.0f);
    const struct {
        float asked;
        // With a maximum of 16, for example, asking for 32 gives 16, and asking for 0.5 gives 1,
        // the lowest value the GL accepts.
        float applied;
    } cases[] = {{0.5f, 1.0f}, {2.0f, 2.0f}, {maximum * 2, maximum}};
    std::unique_ptr<TextureData> data = loaded(vyk::TEXTURE_TYPE_2D);
    ASSERT_TRUE(renderer_->texture_bind(data.get(), 0));
    for (const auto& c : cases) {
        SCOPED_TRACE("asked " + std::to_string(c.asked));
        renderer_->set_texture_anisotropy(data.get(), c.asked);
        // Starts below the lowest legal value, so a query that failed could not pass for a match.
        GLfloat applied = 0.0f;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &applied);
        EXPECT_EQ(applied, c.applied);
    }
    renderer_->texture_unload(data.get());
}

TEST_F(TextureUnitTest, FixedFunctionEnablesAreLeftAloneOnACoreContext)
{
    renderer_->set_texture2d_state(true);
    renderer_->set_texture_cube_state(true);
    renderer_->set_texture_state(nullptr, false);
    // A core context refuses glEnable on a texture target with an error, so a clean error state
    // shows that the calls never reached the GL.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- On a GL 2.1 context, where the fixed-function texture state exists ----

class TextureUnitGL21Test : public gltest::TextureGLTest {
protected:
    void SetUp() override
    {
        // Calls the set-up of RendererGLTest directly, so that this class starts its own context
        // on the next line.
        gltest::RendererGLTest::SetUp();
        start(2);
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // rfind with position 0 is a prefix test: "2.1 Mesa" passes, and a "2.1" later in the
        // string does not. A skip in SetUp also keeps the test body from running.
        if (std::string(version).rfind("2.1", 0) != 0)
            GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
    }
};

TEST_F(TextureUnitGL21Test, EnablesFollowTheCallsAndAResetTurnsThemOff)
{
    const struct {
        void (vyk::RendererOpenGL::*set)(bool);
        GLenum target;
    } cases[] = {{&vyk::RendererOpenGL::set_texture1d_state, GL_TEXTURE_1D},
                 {&vyk::RendererOpenGL::set_texture2d_state, GL_TEXTURE_2D},
                 {&vyk::RendererOpenGL::set_texture3d_state, GL_TEXTURE_3D},
                 {&vyk::RendererOpenGL::set_texture_cube_state, GL_TEXTURE_CUBE_MAP}};
    // Texture enables belong to the active unit, and glIsEnabled reads them from there too.
    active_texture(1);
    for (const auto& c : cases) {
        (renderer_->*c.set)(true);
        EXPECT_TRUE(glIsEnabled(c.target)) << std::hex << c.target;
        (renderer_->*c.set)(false);
        EXPECT_FALSE(glIsEnabled(c.target)) << std::hex << c.target;
    }
    std::unique_ptr<TextureData> cube(new TextureData);
    // Never loaded: only its type is needed to choose the target to enable.
    cube->type = vyk::TEXTURE_TYPE_CUBEMAP;
    renderer_->set_texture_state(cube.get(), true);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));

    renderer_->set_texture2d_state(true);
    // The client side has its own unit selector. The coordinate array is enabled for unit 1 and
    // the selector then moved back to 0, so the reset has to select unit 1 itself to turn it off.
    state().func.glClientActiveTexture(GL_TEXTURE1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    state().func.glClientActiveTexture(GL_TEXTURE0);
    ASSERT_TRUE(renderer_->reset_texture_unit(1));
    // The reset leaves unit 0 active, so unit 1 is selected again before its enables are read.
    active_texture(1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_EQ(gl_int(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE1) << "the client unit stays on the reset one";
    // Read for the client's active unit, which the line above has just shown to be unit 1.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    // Past the fixed-function units only the bindings are reset.
    EXPECT_TRUE(renderer_->reset_all_texture_units());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureUnitGL21Test, TexturesLoadBindAndComeBack)
{
    // Rows of 6 x 3 = 18 bytes are no multiple of the GL's default alignment of 4, so a load that
    // kept the default would skew them.
    std::unique_ptr<TextureData> data = texture_data_2d(6, 5, vyk::PIXEL_FORMAT_RGB_U8);
    ASSERT_TRUE(renderer_->texture_load(nullptr, data.get(), 2));
    ASSERT_TRUE(renderer_->texture_bind(data.get(), 2));
    EXPECT_EQ(read_level(GL_TEXTURE_2D, GL_RGB, GL_UNSIGNED_BYTE, 6 * 5 * 3),
              std::vector<unsigned char>(data->get_pixmap_u8_ptr(), data->get_pixmap_u8_ptr() + 6 * 5 * 3));
    TextureData destination;
    ASSERT_TRUE(renderer_->texture_2d_read_sub_pixmap(data.get(), &destination, 1, 1, 2, 2));
    // The region starts at column 1, row 1, which is texel 1 x 6 + 1 = 7 of the source, at byte
    // 21.
    EXPECT_EQ(destination.get_pixmap_u8_ptr()[0], data->get_pixmap_u8_ptr()[(6 + 1) * 3]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer_->texture_unload(data.get());
}

}  // namespace
