// The skybox module on a headless window: six face PNGs written here make a skybox that is
// drawn over the view, a face that cannot be loaded gives -1 and leaves no skybox, and all
// eight arguments are required.
#include <gtest/gtest.h>

#include <string>

#include "core/engine/kernel.h"
#include "core/foundation/node_type.h"
#include "core/scene/skybox.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_renderer.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/window_3d.h"
#include "plugins/python27/py_lib_skybox.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/gl_quad.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/support/image_encoders.h"

namespace py_lib_skybox_test {

using py_outcome::outcome_of;

class PyLibSkyboxTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        // As the engine kernel's start does: the image codecs decode the faces.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        for (const char* name : {"px.png", "nx.png", "py.png", "ny.png", "pz.png", "nz.png"})
            TempFolder::write(folder.path(name), testimg::rgb_png_file(2, 2));
        ASSERT_TRUE(core->init_script_directory(folder.path("scene.xml").c_str()));
        // The globals outlive the test in the shared interpreter: none shadows a builtin.
        ASSERT_TRUE(python_test::run("import kq_skybox, kq_camera, kq_object\n"
                                     "faces = ['px.png', 'nx.png', 'py.png', 'ny.png', "
                                     "'pz.png', 'nz.png']\n"
                                     "folder = '" + folder.path("") + "'\n"));
    }

    size_t skyboxes() const
    {
        return window->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_SKYBOX);
    }

    TempFolder folder;
};

TEST_F(PyLibSkyboxTest, SixFacePicturesMakeASkyboxThatIsDrawn)
{
    // RGB_U8 is pixel format 1 of the engine's list; the relative names follow the scene's
    // directory, the absolute ones are taken as they are.
    for (const char* create : {"kq_skybox.create(*faces, 0, 1)",
                               "kq_skybox.create(*[folder + f for f in faces], 1, 1)"}) {
        SCOPED_TRACE(create);
        ASSERT_TRUE(python_test::run(std::string("sky = ") + create + "\n"));
        const int id = std::stoi(python_test::global_repr("sky"));
        ASSERT_GT(id, 0);
        ASSERT_NE(qoz::capi::node_as<vyk::Skybox>(0, id, vyk::NODE_TYPE_SKYBOX), nullptr);
        ASSERT_TRUE(python_test::run("cam = kq_camera.create_persp(60, 64 / 48, 0.1, 100)\n"
                                     "kq_camera.set_viewport(cam, 0, 0, 64, 48)\n"
                                     "kq_camera.set_position(cam, 0, 0, 0)\n"
                                     "kq_camera.set_lookat(cam, 0, 0, -1, 1)\n"
                                     "kq_skybox.resize(sky, 2, 2)\n"));
        EXPECT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
        EXPECT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
        ASSERT_TRUE(python_test::run("kq_camera.bind(cam)\nkq_object.render(sky)\n"));
        EXPECT_GT(hosttest::lit_pixels(WIDTH, HEIGHT).size(),
                  static_cast<size_t>(WIDTH * HEIGHT / 2));
    }
    EXPECT_EQ(skyboxes(), 2u);
}

TEST_F(PyLibSkyboxTest, AFaceThatDoesNotLoadGivesMinusOneAndNoSkybox)
{
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"kq_skybox.create('px.png', 'nx.png', 'py.png', 'absent.png', 'pz.png', 'nz.png', 0, 1)",
         "-1"},
        {"kq_skybox.create(*faces[:5], 'px.png', 1, 1)", "-1"},
        // An empty name: nothing starts.
        {"kq_skybox.create(*faces[:5], '', 0, 1)", "0"},
        {"kq_skybox.create(*faces, 0)", "TypeError: function takes exactly 8 arguments (7 given)"},
        {"kq_skybox.create(*faces[:5], 3, 0, 1)", "TypeError: argument 6 must be str, not int"},
        {"kq_skybox.resize(999, 1, 1)", "None"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
    EXPECT_EQ(skyboxes(), 0u);
}

}  // namespace py_lib_skybox_test
