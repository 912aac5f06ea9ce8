// Residency of bindless texture handles. Mesa's llvmpipe offers no bindless textures, so the
// real context shows the refusals; stand-in entry points show what reaches the GL otherwise.
#include <string>
#include <utility>
#include <vector>

#include "core/gpu/texture_data.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace renderer_opengl_bindless_test {

namespace {

using gltest::InspectableRenderer;

const GLenum NO_ERROR = GL_NO_ERROR;

// ---- Stand-in entry points: they record the calls the renderer makes ----

std::vector<std::pair<std::string, GLuint64>> g_calls;
// What the handle query answers; 0 plays a texture the GL cannot give a handle.
GLuint64 g_handle = 0;

GLuint64 APIENTRY fake_get_texture_handle(GLuint texture)
{
    g_calls.emplace_back("get handle", texture);
    return g_handle;
}

void APIENTRY fake_make_resident(GLuint64 handle) { g_calls.emplace_back("resident", handle); }

void APIENTRY fake_make_non_resident(GLuint64 handle) { g_calls.emplace_back("non-resident", handle); }

class BindlessTextureTest : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        renderer_ = start_renderer(3);
        ASSERT_NE(renderer_, nullptr) << platform::last_error();
        glGenTextures(1, &texture_name_);
        glBindTexture(GL_TEXTURE_2D, texture_name_);
        const unsigned char texel[4] = {255, 0, 0, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        g_calls.clear();
        g_handle = 0;
    }

    void TearDown() override
    {
        glDeleteTextures(1, &texture_name_);
        gltest::RendererGLTest::TearDown();
    }

    void use_fake_entry_points()
    {
        vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->state().func;
        gl.glGetTextureHandleARB = fake_get_texture_handle;
        gl.glMakeTextureHandleResidentARB = fake_make_resident;
        gl.glMakeTextureHandleNonResidentARB = fake_make_non_resident;
    }

    InspectableRenderer* renderer_ = nullptr;
    GLuint texture_name_ = 0;
};

TEST_F(BindlessTextureTest, AContextWithoutBindlessTexturesRefusesBothAndKeepsTheHandle)
{
    ASSERT_EQ(renderer_->gl_functions().glMakeTextureHandleResidentARB, nullptr)
        << "this context offers bindless textures: the refusal cannot be seen here";
    vyk::TextureData texture;
    texture.opengl_texture_id = texture_name_;
    texture.bindless_handle = 77;
    EXPECT_FALSE(renderer_->bindless_texture_make_resident(&texture));
    EXPECT_FALSE(renderer_->bindless_texture_make_non_resident(&texture));
    EXPECT_EQ(texture.bindless_handle, 77u);
    EXPECT_FALSE(renderer_->bindless_texture_make_resident(nullptr));
    EXPECT_FALSE(renderer_->bindless_texture_make_non_resident(nullptr));
    EXPECT_EQ(glGetError(), NO_ERROR);
}

TEST_F(BindlessTextureTest, ResidencyGoesThroughTheHandleTheGLGivesForTheTexture)
{
    use_fake_entry_points();
    g_handle = 0x1234567890ull;
    vyk::TextureData texture;
    texture.opengl_texture_id = texture_name_;

    ASSERT_TRUE(renderer_->bindless_texture_make_resident(&texture));
    EXPECT_EQ(texture.bindless_handle, g_handle);
    // Twice non-resident means two calls: the GL, not the renderer, objects to the second.
    EXPECT_TRUE(renderer_->bindless_texture_make_non_resident(&texture));
    EXPECT_TRUE(renderer_->bindless_texture_make_non_resident(&texture));
    EXPECT_EQ(texture.bindless_handle, g_handle) << "the handle outlives its residency";
    const std::vector<std::pair<std::string, GLuint64>> expected = {
        {"get handle", texture_name_},
        {"resident", g_handle},
        {"non-resident", g_handle},
        {"non-resident", g_handle},
    };
    EXPECT_EQ(g_calls, expected);
}

TEST_F(BindlessTextureTest, NothingBecomesResidentWithoutATextureAndAHandle)
{
    use_fake_entry_points();
    const GLuint64 earlier_handle = 99;
    const struct {
        const char* name;
        bool null_texture;
        bool has_gl_texture;
        GLuint64 gl_handle;
        std::vector<std::string> calls;
        GLuint64 stored_handle;
    } cases[] = {
        {"no texture", true, true, 5, {}, earlier_handle},
        {"a texture not on the GPU", false, false, 5, {}, earlier_handle},
        // An answer of 0 from the GL is no handle: reporting success would hide the failure.
        {"a texture the GL gives no handle", false, true, 0, {"get handle"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        g_handle = c.gl_handle;
        vyk::TextureData texture;
        texture.opengl_texture_id = c.has_gl_texture ? texture_name_ : 0;
        texture.bindless_handle = earlier_handle;
        EXPECT_FALSE(renderer_->bindless_texture_make_resident(c.null_texture ? nullptr : &texture));
        std::vector<std::string> calls;
        for (const auto& call : g_calls)
            calls.push_back(call.first);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(texture.bindless_handle, c.stored_handle);
    }

    // Going non-resident needs a texture; one without a handle has nothing to give up.
    g_calls.clear();
    EXPECT_FALSE(renderer_->bindless_texture_make_non_resident(nullptr));
    vyk::TextureData never_resident;
    EXPECT_TRUE(renderer_->bindless_texture_make_non_resident(&never_resident));
    EXPECT_TRUE(g_calls.empty());
}

}  // namespace

}  // namespace renderer_opengl_bindless_test
