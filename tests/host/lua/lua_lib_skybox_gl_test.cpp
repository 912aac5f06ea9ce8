// The skybox library in a script state of a headless window: a sky made from six PNG faces of
// their own colours shows the face ahead, resizing shrinks the quad it is drawn on, and a
// creation that cannot succeed pushes 0 and leaves no skybox behind.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <stb/stb_image_write.h>

#include <string>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/pixel_format.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/window_3d.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

using hosttest::Pixel;

// In the order +X, -X, +Y, -Y, +Z, -Z.
const Pixel FACE_COLOURS[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                               {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}};
const char* const FACE_FILES[6] = {"px.png", "nx.png", "py.png", "ny.png", "pz.png", "nz.png"};
const Pixel POS_Z = FACE_COLOURS[4];

class LuaLibSkyboxGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        // As the engine kernel's start does: the stb codec decodes the faces.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        for (int face = 0; face < 6; ++face)
            ASSERT_NO_FATAL_FAILURE(write_face(FACE_FILES[face], FACE_COLOURS[face]));
        ASSERT_TRUE(core->init_script_directory(folder.path("scene.xml").c_str()));
        lua_pushstring(state, folder.path("").c_str());
        lua_setglobal(state, "dir");
        lua_pushinteger(state, vyk::PIXEL_FORMAT_RGB_U8);
        lua_setglobal(state, "RGB");
        // A camera at the origin looking along +Z, over the whole view.
        ASSERT_TRUE(lua_runs(state,
                             "cam = kq_camera.create_persp(60, 64 / 48, 0.1, 100)\n"
                             "kq_camera.set_viewport(cam, 0, 0, 64, 48)\n"
                             "kq_camera.set_position(cam, 0, 0, 0)\n"
                             "kq_camera.set_lookat(cam, 0, 0, 1)"));
    }

    void write_face(const char* name, const Pixel& colour)
    {
        std::vector<unsigned char> rgb;
        for (int i = 0; i < 4; ++i)
            rgb.insert(rgb.end(), {static_cast<unsigned char>(colour[0]),
                                   static_cast<unsigned char>(colour[1]),
                                   static_cast<unsigned char>(colour[2])});
        ASSERT_TRUE(stbi_write_png(folder.path(name).c_str(), 2, 2, 3, rgb.data(), 6));
    }

    // How many pixels show the colour after the sky `id` (a Lua expression) was drawn alone.
    size_t sky_pixels_of(const std::string& id, const Pixel& colour)
    {
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        EXPECT_TRUE(lua_runs(state, "kq_camera.bind(cam)\nkq_object.render(" + id + ")"));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        size_t count = 0;
        for (const Pixel& seen : hosttest::read_frame(WIDTH, HEIGHT)) {
            bool alike = true;
            for (int c = 0; c < 3; ++c)
                alike = alike && seen[c] >= colour[c] - 2 && seen[c] <= colour[c] + 2;
            count += alike ? 1 : 0;
        }
        return count;
    }

    size_t skyboxes() const
    {
        return window->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_SKYBOX);
    }

    static constexpr size_t ALL = static_cast<size_t>(WIDTH) * static_cast<size_t>(HEIGHT);
    TempFolder folder;
};

TEST_F(LuaLibSkyboxGLTest, ASkyOfSixFacesShowsItsPlusZFaceAhead)
{
    const struct {
        const char* what;
        const char* create;
    } namings[] = {
        {"relative to the scene's directory",
         "kq_skybox.create('px.png', 'nx.png', 'py.png', 'ny.png', 'pz.png', 'nz.png', 0, RGB)"},
        {"absolute",
         "kq_skybox.create(dir .. 'px.png', dir .. 'nx.png', dir .. 'py.png', dir .. 'ny.png',"
         " dir .. 'pz.png', dir .. 'nz.png', 1, RGB)"},
    };
    size_t made = 0;
    for (const auto& naming : namings) {
        SCOPED_TRACE(naming.what);
        ASSERT_TRUE(lua_runs(state, std::string("sky = ") + naming.create +
                                        "\nassert(sky ~= 0 and math.type(sky) == 'float')"));
        EXPECT_EQ(skyboxes(), ++made);
        EXPECT_EQ(sky_pixels_of("sky", POS_Z), ALL);
    }
}

// 1 x 1 spans the middle half of clip space both ways.
TEST_F(LuaLibSkyboxGLTest, ResizeShrinksTheQuadTheSkyIsDrawnOn)
{
    ASSERT_TRUE(lua_runs(state,
                         "sky = kq_skybox.create('px.png', 'nx.png', 'py.png', 'ny.png', "
                         "'pz.png', 'nz.png', 0, RGB)\n"
                         "assert(select('#', kq_skybox.resize(sky, 1, 1)) == 0)\n"
                         "kq_skybox.resize(999, 2, 2)"));
    EXPECT_EQ(sky_pixels_of("sky", POS_Z), ALL / 4);
    ASSERT_TRUE(lua_runs(state, "kq_skybox.resize(sky, '2', 2)"));
    EXPECT_EQ(sky_pixels_of("sky", POS_Z), ALL);
}

// The operation writes -1 when faces fail to load; the script sees 0 all the same.
TEST_F(LuaLibSkyboxGLTest, ASkyThatCannotBeMadePushesZeroAndLeavesNoSkybox)
{
    const char* const creations[] = {
        "kq_skybox.create('px.png', 'nx.png', 'py.png', 'ny.png', 'pz.png', 0, RGB)",
        "kq_skybox.create('px.png', 'nx.png', 'py.png', 'ny.png', 'pz.png')",
        "kq_skybox.create('px.png', 'nx.png', 'py.png', 'absent.png', 'pz.png', 'nz.png', 0, "
        "RGB)",
        "kq_skybox.create('px.png', 'nx.png', 'py.png', {}, 'pz.png', 'nz.png', 0, RGB)",
        "kq_skybox.create('px.png', 'nx.png', 'py.png', 'ny.png', 'pz.png', 'nz.png', 1, RGB)",
        "kq_skybox.create()",
    };
    for (const char* creation : creations) {
        SCOPED_TRACE(creation);
        EXPECT_TRUE(lua_runs(state, std::string("local sky = ") + creation +
                                        "\nassert(sky == 0 and math.type(sky) == 'float', "
                                        "tostring(sky))\n"
                                        "assert(select('#', " +
                                        creation + ") == 1)"));
        EXPECT_EQ(skyboxes(), 0u);
    }
}

}  // namespace
