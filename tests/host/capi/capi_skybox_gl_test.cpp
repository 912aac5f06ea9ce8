// Skyboxes made through the script API on a real headless window, called on the thread that
// renders it, from six 2 x 2 PNG faces of their own colours: the sky drawn through a camera
// shows the face ahead in the order the names were given, a resized quad covers only its part
// of the view, and a creation that cannot succeed leaves no skybox behind.
#include "host/capi/capi_skybox.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <functional>
#include <string>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/texture_mgr.h"
#include "core/scene/skybox.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_light.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_object.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace capi_skybox_gl_test {

namespace {

using hosttest::Pixel;

// The window, the viewport and the frame read back all use this one size. They are square, which
// matches the camera's aspect of 1.
const int SIZE = 32;
// Differs from the -1 that a failed load writes, so the tests can tell an id that was set to -1
// from one that was not written.
const int UNTOUCHED = -7;

// In the order +X, -X, +Y, -Y, +Z, -Z.
const Pixel FACE_COLOURS[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                               {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}};
// Entry i is painted with FACE_COLOURS[i], so both arrays must keep the same order.
const char* const FACE_FILES[6] = {"px.png", "nx.png", "py.png", "ny.png", "pz.png", "nz.png"};
// The enumerators count from 0 in the order of the two arrays and serve as indexes into them.
enum Face { POS_X, NEG_X, POS_Y, NEG_Y, POS_Z, NEG_Z };
const Pixel BLACK = {0, 0, 0, 255};

class CapiSkyboxGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        // The wrapper is needed because a failed ASSERT inside a helper returns only from that
        // helper; without it the set-up would go on without a window.
        ASSERT_NO_FATAL_FAILURE(open_window("skybox", SIZE, SIZE));
        // As the engine kernel's start does: the stb codec decodes the faces.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        for (int face = 0; face < 6; ++face)
            write_face(FACE_FILES[face], FACE_COLOURS[face]);
        // Makes the temporary folder the scene's directory, against which the relative face names
        // are resolved. Only the path of scene.xml matters; the fixture does not write that file.
        ASSERT_TRUE(core->init_script_directory(folder.path("scene.xml").c_str()));
        store = core->get_scene3d()->get_scene_data();
    }

    void write_face(const char* name, const Pixel& colour)
    {
        // Four pixels of three bytes each, twelve in all; the alpha of the colour is dropped.
        std::vector<unsigned char> rgb;
        for (int i = 0; i < 4; ++i)
            rgb.insert(rgb.end(), {static_cast<unsigned char>(colour[0]),
                                   static_cast<unsigned char>(colour[1]),
                                   static_cast<unsigned char>(colour[2])});
        // The last argument is the row stride: 2 pixels of 3 bytes make 6.
        ASSERT_TRUE(stbi_write_png(folder.path(name).c_str(), 2, 2, 3, rgb.data(), 6));
    }

    size_t skyboxes_listed() const { return store->get_num_nodes(qoz::SCENE_NODE_TYPE_SKYBOX); }
    // The window has its own scene data beside the store, and a skybox is listed in both, so a
    // failed creation has to be checked in both places.
    size_t skyboxes_in_window() const
    {
        return window->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_SKYBOX);
    }

    // A 60-degree camera over the view at the origin, looking at the point, then the sky drawn
    // alone.
    void draw_sky(int skybox, float x, float y, float z)
    {
        // Each call makes and binds a fresh camera, so no view inherits the direction of the one
        // before.
        int camera = 0;
        ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&camera, 60, 1, 0.1f, 100), 1);
        ASSERT_EQ(QOZ_C_Camera_Set_Viewport(camera, 0, 0, SIZE, SIZE), 1);
        ASSERT_EQ(qoz_camera_set_position(camera, 0, 0, 0), 1);
        ASSERT_EQ(qoz_camera_set_lookat(camera, x, y, z, 1), 1);
        ASSERT_EQ(qoz_camera_bind(0, camera), 1);
        // Without the depth test, nothing in the depth buffer can hide the sky.
        glDisable(GL_DEPTH_TEST);
        // Black is none of the face colours, so parts the sky does not cover can be recognised.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ASSERT_EQ(qoz_object_render(0, skybox), 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // How many pixels differ from what is expected of them by more than 2 steps a channel.
    static int pixels_unlike(const std::function<Pixel(int x, int y)>& expected)
    {
        const std::vector<Pixel> frame = hosttest::read_frame(SIZE, SIZE);
        int unlike = 0;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                const Pixel& seen = frame[static_cast<size_t>(y * SIZE + x)];
                const Pixel wanted = expected(x, y);
                // Only red, green and blue are compared. With 255 wanted, 253 passes and 252
                // counts as different.
                for (int c = 0; c < 3; ++c)
                    if (seen[c] < wanted[c] - 2 || seen[c] > wanted[c] + 2) {
                        ++unlike;
                        // Leaves the channel loop, so a pixel that is off in several channels
                        // counts once.
                        break;
                    }
            }
        return unlike;
    }

    // Expects one colour everywhere. Capturing by reference is fine, since the lambda is used only
    // during the call.
    static int pixels_unlike(const Pixel& colour)
    {
        return pixels_unlike([&colour](int, int) { return colour; });
    }

    TempFolder folder;
    qoz::SceneData* store = nullptr;
};

// ---- Drawing ----

TEST_F(CapiSkyboxGL, ASkyboxFromSixFilesShowsTheFaceAheadInTheOrderTheNamesWereGiven)
{
    std::vector<std::string> absolute;
    for (const char* name : FACE_FILES)
        absolute.push_back(folder.path(name));
    // The pointers are taken only after all the strings are stored, because growing the vector
    // moves the strings and could leave earlier pointers dangling.
    std::vector<const char*> absolute_names;
    for (const std::string& path : absolute)
        absolute_names.push_back(path.c_str());
    const struct {
        const char* what;
        const char** names;
        bool is_absolute_path;
    } namings[] = {
        {"relative to the scene's directory", const_cast<const char**>(FACE_FILES), false},
        {"absolute", absolute_names.data(), true},
    };
    // The skybox of the first naming still exists when the second is made, so the expected counts
    // go from 1 to 2.
    size_t made = 0;
    for (const auto& naming : namings) {
        SCOPED_TRACE(naming.what);
        int id = UNTOUCHED;
        ASSERT_EQ(qoz_skybox_create(0, &id, naming.names, naming.is_absolute_path,
                                    vyk::PIXEL_FORMAT_RGB_U8),
                  1);
        ++made;
        ASSERT_NE(window->fetch_VYK_skybox(id), nullptr);
        EXPECT_EQ(skyboxes_listed(), made);
        EXPECT_EQ(skyboxes_in_window(), made);
        // Clip space runs from -1 to 1, so a 2 x 2 quad covers the whole view.
        ASSERT_EQ(qoz_skybox_resize(12345, id, 2, 2), 1) << "the window id is not read";

        // The sky mirrors x: looking along -X shows the +X face.
        const struct {
            const char* along;
            float x, y, z;
            Face ahead;
        } views[] = {
            {"-Z", 0, 0, -1, NEG_Z},
            {"+Z", 0, 0, 1, POS_Z},
            {"-X", -1, 0, 0, POS_X},
            {"+X", 1, 0, 0, NEG_X},
        };
        // A face spans 90 degrees and the camera sees 60, so the face ahead must fill all 32 x 32
        // pixels without a neighbour showing at the edges.
        for (const auto& view : views) {
            SCOPED_TRACE(view.along);
            ASSERT_NO_FATAL_FAILURE(draw_sky(id, view.x, view.y, view.z));
            EXPECT_EQ(pixels_unlike(FACE_COLOURS[view.ahead]), 0);
        }
    }
}

TEST_F(CapiSkyboxGL, AResizedQuadCoversOnlyItsPartOfTheView)
{
    int id = 0;
    ASSERT_EQ(qoz_skybox_create(0, &id, const_cast<const char**>(FACE_FILES), false,
                                vyk::PIXEL_FORMAT_RGB_U8),
              1);
    // 1 x 1 spans the middle half of clip space both ways: the view's middle 16 x 16 pixels.
    ASSERT_EQ(qoz_skybox_resize(0, id, 1, 1), 1);
    ASSERT_NO_FATAL_FAILURE(draw_sky(id, 0, 0, -1));
    // With a size of 32 the bounds are 8 and 24, so pixels 8 to 23 show the sky and the rest keep
    // the clear colour. The square is centred, so the result is the same whichever row is read
    // first.
    EXPECT_EQ(pixels_unlike([](int x, int y) {
                  const bool inside = x >= SIZE / 4 && x < SIZE * 3 / 4 && y >= SIZE / 4 &&
                                      y < SIZE * 3 / 4;
                  return inside ? FACE_COLOURS[NEG_Z] : BLACK;
              }),
              0);

    // A light has a valid id of another type, so the resize must check what the id stands for and
    // not only that it exists.
    int light = 0;
    ASSERT_EQ(qoz_light_create(0, &light), 1);
    EXPECT_EQ(qoz_skybox_resize(0, light, 2, 2), 0) << "a light is no skybox";
    EXPECT_EQ(qoz_skybox_resize(0, 0, 2, 2), 0);
}

// ---- What a failed creation leaves ----

TEST_F(CapiSkyboxGL, FacesThatCannotBeLoadedGiveMinusOneAndLeaveNoSkyboxHoweverOftenTried)
{
    // Works on a copy, so the table shared by the other tests stays intact.
    std::vector<const char*> names(FACE_FILES, FACE_FILES + 6);
    // The missing file is fourth in the list, with good faces before and after it, so a load that
    // gets partway must also give back the textures it made.
    names[NEG_Y] = "absent.png";
    // Compared after each attempt: a texture left behind by one failure would raise the count.
    const uint64_t textures_before = vyk::TextureMgr::get()->get_num_resources();
    // Starts capturing before the first attempt, so that the message of the failed creation is
    // caught.
    LogCapture log;
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        int id = UNTOUCHED;
        EXPECT_EQ(qoz_skybox_create(0, &id, names.data(), false, vyk::PIXEL_FORMAT_RGB_U8), 0);
        // Once the creation has begun, failure writes -1 over the preset.
        EXPECT_EQ(id, -1);
        EXPECT_EQ(skyboxes_listed(), 0u);
        EXPECT_EQ(skyboxes_in_window(), 0u);
        EXPECT_EQ(vyk::TextureMgr::get()->get_num_resources(), textures_before);
    }
    EXPECT_TRUE(log.has_line_starting("Skybox (id="));
    // A null id output also answers 0 and must leave nothing listed.
    EXPECT_EQ(qoz_skybox_create(0, nullptr, names.data(), false, vyk::PIXEL_FORMAT_RGB_U8), 0);
    EXPECT_EQ(skyboxes_listed(), 0u);
}

TEST_F(CapiSkyboxGL, MissingNamesOrWindowAnswerZeroBeforeAnythingIsMade)
{
    std::vector<const char*> null_name(FACE_FILES, FACE_FILES + 6);
    null_name[POS_Z] = nullptr;
    // An empty name is tried both as a relative and as an absolute one, since only the relative
    // form is joined to the scene's directory.
    std::vector<const char*> empty_name(FACE_FILES, FACE_FILES + 6);
    empty_name[NEG_X] = "";
    // Each row has one thing wrong. The last has six good names, so only its window id can make it
    // fail.
    const struct {
        const char* what;
        int window_id;
        const char** names;
        bool is_absolute_path;
    } cases[] = {
        {"null array", 0, nullptr, false},
        {"null name", 0, null_name.data(), false},
        {"empty name", 0, empty_name.data(), false},
        {"empty absolute name", 0, empty_name.data(), true},
        {"no such window", 999, const_cast<const char**>(FACE_FILES), false},
    };
    const uint64_t textures_before = vyk::TextureMgr::get()->get_num_resources();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int id = UNTOUCHED;
        EXPECT_EQ(qoz_skybox_create(c.window_id, &id, c.names, c.is_absolute_path,
                                    vyk::PIXEL_FORMAT_RGB_U8),
                  0);
        // The preset survives, unlike after a failed load, which writes -1: these arguments are
        // refused before the output is touched.
        EXPECT_EQ(id, UNTOUCHED);
        EXPECT_EQ(skyboxes_listed(), 0u);
        EXPECT_EQ(vyk::TextureMgr::get()->get_num_resources(), textures_before);
    }
}

}  // namespace

}  // namespace capi_skybox_gl_test
