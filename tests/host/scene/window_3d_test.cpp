// The 3D window on the recording renderer plug-in: defaults, signals, the set-up steps the
// renderer is told about, the scene-node operations and the typed engine-node lookups.
#include "host/scene/window_3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/node.h"
#include "core/foundation/plugin_mgr.h"
#include "core/foundation/render_window_data.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/mesh/mesh.h"
#include "core/scene/camera.h"
#include "core/scene/curve.h"
#include "core/scene/grid.h"
#include "core/scene/line.h"
#include "core/scene/mad_led_bar.h"
#include "core/scene/mini_spline.h"
#include "core/scene/polyline.h"
#include "core/scene/skybox.h"
#include "host/scene/scene_data.h"
#include "tests/host/core/recording_window.h"

namespace {

using hosttest::RECORDING_RENDERER;
using hosttest::recording_of;
using qoz::Window3D;

// A window set up on the recording renderer, with its renderer made first so that a test can
// hook its calls before init_v2 runs.
class RecordingWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The plug-in folder is registered before the renderer is asked for by name. If the
        // assertion fails, googletest skips the test body but still runs TearDown.
        hosttest::add_test_plugin_dir();
        ASSERT_TRUE(window.init_renderer(RECORDING_RENDERER, true));
    }
    // Some tests clean the window up themselves, so this is often a second cleanup in a row and
    // has to be harmless on a window already emptied.
    void TearDown() override { window.cleanup(); }

    // The fixed values here are the ones the tests compare against: a 64 by 48 window and API
    // version 3.2. The result is returned rather than asserted, because one test needs a failing
    // init.
    bool init(const char* msaa = "Off", qoz::create_window3d_params* params = nullptr)
    {
        return window.init_v2(RECORDING_RENDERER, vyk::Thread(), nullptr, nullptr, 64, 48, msaa,
                              nullptr, 3, 2, false, false, false, false, 0, params);
    }

    Window3D window;
};

// Gives the first argument of each recorded call of that name, in the order the recording lists
// them. Text arguments are recorded with their quotes, so expected words are written as "\"one\"".
// A call recorded without arguments would throw from at(0).
std::vector<std::string> first_args(vyk::RecordingRendererBase* renderer, const char* name)
{
    std::vector<std::string> words;
    for (const vyk::RendererCall& call : renderer->calls_of(name))
        words.push_back(call.args.at(0));
    return words;
}

TEST(Window3DTest, ANewWindowHasItsDefaults)
{
    Window3D window;
    // The default name is built from the window's id, so it can only be checked against the id the
    // window was given.
    EXPECT_EQ(std::string(window.get_name()), "window3d_" + std::to_string(window.getid()));
    EXPECT_NE(window.getid(), 0);
    // The four components are compared as one vector, so that a failure prints the whole colour
    // and not just the component that differs.
    const vyk::vec4 background = window.get_bgcolor();
    EXPECT_EQ(std::vector<float>({background.x, background.y, background.z, background.w}),
              std::vector<float>({0, 0, 0, 1}));
    EXPECT_TRUE(window.scripts_init_pending);
    EXPECT_FALSE(window.scripts_size_pending);
    EXPECT_TRUE(window.scripts_frame_enabled);
    EXPECT_TRUE(window.scripts_frame2_enabled);
    EXPECT_TRUE(window.can_run_scripts_timer);
    EXPECT_EQ(window.get_renderer(), nullptr);
    EXPECT_EQ(window.get_scene_data(), nullptr);
    EXPECT_FALSE(window.get_core_profile_state());
}

TEST(Window3DTest, WithoutARenderWindowContextOperationsAnswerNothing)
{
    Window3D window;
    EXPECT_FALSE(window.apply_ctx(true));
    EXPECT_FALSE(window.set_vsync(true));
    EXPECT_FALSE(window.update_size(10, 10));
    EXPECT_EQ(window.get_width(), 0);
    EXPECT_EQ(window.get_height(), 0);
    EXPECT_FALSE(window.display_framebuffer());
    // Values no call would plausibly write: the failing getters must leave the caller's variables
    // as they were, so 11 and 12 have to survive both of them.
    int x = 11, y = 12;
    EXPECT_FALSE(window.set_position(1, 2));
    EXPECT_FALSE(window.get_position(&x, &y));
    EXPECT_FALSE(window.get_screen_size(&x, &y));
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 12);
    EXPECT_EQ(window.syphon_get_texture_name(), 0u);
    EXPECT_FALSE(window.syphon_blit_render_target_color_buffer());
}

TEST(Window3DTest, WithoutSceneDataNodeOperationsFail)
{
    Window3D window;
    qoz::SceneData scene;
    // The scene passed in is valid. The update fails because the window has no scene data of its
    // own before init, which is also why the lookups by id and by name answer null.
    EXPECT_FALSE(window.update_scene_data(&scene));
    EXPECT_FALSE(window.cleanup_scripts());
    EXPECT_EQ(window.fetch_scene_node_from_cache(1), nullptr);
    EXPECT_EQ(window.fetch_scene_node_from_cache("a"), nullptr);
    EXPECT_EQ(window.fetch_VYK_node_from_cache(1), nullptr);
}

TEST(Window3DTest, SignalsComeOutInPostingOrderAndZeroIsRefused)
{
    Window3D window;
    // Zero is the answer for an empty queue, from taking and from peeking alike. That is why
    // posting a zero is refused: a reader could not tell it from no signal.
    EXPECT_EQ(window.get_signal(), 0);
    EXPECT_EQ(window.peek_signal(), 0);
    EXPECT_FALSE(window.post_signal(0));
    for (int code : {7, 8, 9})
        EXPECT_TRUE(window.post_signal(code));
    // Peeking leaves the signal in the queue, so the loop below still takes 7 first.
    EXPECT_EQ(window.peek_signal(), 7);
    std::vector<int> taken;
    // Four takes for three posted signals: the last one shows that the drained queue answers 0
    // again.
    for (int i = 0; i < 4; ++i)
        taken.push_back(window.get_signal());
    EXPECT_EQ(taken, std::vector<int>({7, 8, 9, 0}));
}

TEST(Window3DTest, ElapsedTimeSumsTheFrameTimes)
{
    Window3D window;
    // The two calls tell the sum from the latest step: elapsed time becomes 0.5 + 0.25 = 0.75,
    // while dt holds only the last 0.25.
    window.update_elapsed_time(0.5f);
    window.update_elapsed_time(0.25f);
    EXPECT_FLOAT_EQ(window.get_elapsed_time(), 0.75f);
    EXPECT_FLOAT_EQ(window.get_dt(), 0.25f);
}

TEST(Window3DTest, TheProgressCaptionKeeps255Characters)
{
    Window3D window;
    window.set_progress_bar_caption(std::string(300, 'c').c_str());
    // A null caption is ignored. If it cleared the text, the 255 characters expected below would
    // be gone.
    window.set_progress_bar_caption(nullptr);
    // The buffer is larger than the 300 characters handed in, so the cut to 255 comes from the
    // window's own limit and not from the size passed to the getter.
    char caption[400] = {};
    window.get_progress_bar_caption(caption, sizeof caption);
    EXPECT_EQ(std::string(caption), std::string(255, 'c'));
}

TEST(Window3DTest, ARendererNameOfAnotherPluginKindFailsInit)
{
    hosttest::add_test_plugin_dir();
    Window3D window;
    EXPECT_FALSE(window.init_v2("plugin_test_good_x64.so", vyk::Thread(), nullptr, nullptr, 4, 4,
                                "Off", nullptr, 3, 2, false, false, false, false, 0, nullptr));
    EXPECT_EQ(window.get_renderer(), nullptr);
    // Cleanup also has to work after a failed init, when the window holds no renderer.
    window.cleanup();
}

TEST_F(RecordingWindowTest, InitHandsTheRendererItsDescription)
{
    vyk::RenderWindowData described;
    // The hook can be set before init because SetUp has already made the renderer. It copies the
    // whole description during the call, so the checks can run once init_v2 has returned.
    recording_of(&window)->set_hook(
        "render_window_initialize",
        [&described](vyk::RenderWindow*, vyk::RenderWindowData* data, vyk::RenderWindow*) {
            described = *data;
        });
    // The colour and depth bits are not parameters of init_v2. They must be set on the window
    // beforehand to reach the description.
    window.set_color_bits(24);
    window.set_depth_bits(16);
    // An empty MSAA mode is passed here, and the renderer is expected to be told "Off".
    ASSERT_TRUE(init(""));
    EXPECT_EQ(described.width, 64);
    EXPECT_EQ(described.height, 48);
    EXPECT_EQ(described.api_version_major, 3);
    EXPECT_EQ(described.api_version_minor, 2);
    EXPECT_EQ(described.color_bits, 24);
    EXPECT_EQ(described.depth_bits, 16);
    EXPECT_STREQ(described.msaa_mode, "Off");
    // A new window answers false here, so the true comes from the init with version 3.2.
    EXPECT_TRUE(window.get_core_profile_state());
    ASSERT_NE(window.get_scene_data(), nullptr);
    EXPECT_TRUE(window.get_scene_data()->get_view_mode());
}

TEST_F(RecordingWindowTest, ParameterListsGiveTheirWordsWithoutEmptyOnes)
{
    const std::string long_word(200, 'w');
    // Leading, doubled and trailing spaces would each give an empty word in a plain split at
    // spaces. Only three words may reach the renderer. The string is a named variable because
    // params keeps just a pointer to its characters, which must stay alive through init.
    const std::string instance_layers = "  one  two " + long_word + " ";
    qoz::create_window3d_params params;
    params.instance_layers = instance_layers.c_str();
    params.instance_extensions = "ext";
    params.device_layers = "";
    params.device_extensions = "d1  d2";
    ASSERT_TRUE(init("Off", &params));
    vyk::RecordingRendererBase* renderer = recording_of(&window);
    // The long word goes in with 200 characters and comes out cut to its first 127; the words
    // before it are untouched.
    EXPECT_EQ(first_args(renderer, "vk_instance_add_layer"),
              std::vector<std::string>(
                  {"\"one\"", "\"two\"", "\"" + std::string(127, 'w') + "\""}));
    EXPECT_EQ(first_args(renderer, "vk_instance_add_extension"),
              std::vector<std::string>({"\"ext\""}));
    // An empty list leads to no call at all, rather than to one call with an empty name.
    EXPECT_TRUE(first_args(renderer, "vk_device_add_layer").empty());
    EXPECT_EQ(first_args(renderer, "vk_device_add_extension"),
              std::vector<std::string>({"\"d1\"", "\"d2\""}));
    // Numbers are recorded as text too, so the second argument is compared with a string.
    EXPECT_EQ(renderer->calls_of("vk_device_add_extension").at(0).args.at(1), "-1");
}

TEST_F(RecordingWindowTest, AFailingRenderWindowFailsInitAndIsKilled)
{
    // The recording renderer normally lets this step succeed; the set answer makes it fail. Init
    // must then kill the render window exactly once and leave neither a render window nor scene
    // data behind, while the renderer itself stays reachable for the count.
    recording_of(&window)->set_answer("render_window_initialize", false);
    EXPECT_FALSE(init());
    EXPECT_EQ(recording_of(&window)->count("render_window_kill"), 1u);
    EXPECT_EQ(window.get_render_window(), nullptr);
    EXPECT_EQ(window.get_scene_data(), nullptr);
}

TEST_F(RecordingWindowTest, CleanupReleasesTheRendererPlugin)
{
    ASSERT_TRUE(init());
    // Counted after init, so the recording renderer's plug-in is included and cleanup has to lower
    // the count by exactly one.
    const size_t plugins = vyk::PluginMgr::get()->get_num_plugins();
    EXPECT_TRUE(window.cleanup());
    EXPECT_EQ(vyk::PluginMgr::get()->get_num_plugins(), plugins - 1);
    EXPECT_EQ(window.get_renderer(), nullptr);
    EXPECT_EQ(window.get_scene_data(), nullptr);
}

TEST_F(RecordingWindowTest, TypedLookupsTestTheKindOrTheTypeChain)
{
    ASSERT_TRUE(init());
    vyk::Node* texture = new vyk::Texture;
    vyk::Node* mesh = new vyk::Mesh;
    vyk::Node* camera = new vyk::Camera;
    for (vyk::Node* node : {texture, mesh, camera}) {
        // The test holds a reference of its own, so the nodes outlive their stay in the window and
        // can be released at the end, after they have been removed.
        node->add_ref();
        ASSERT_TRUE(window.add_VYK_node(node));
    }
    // The id belongs to a node the window does hold, so the null comes from the type check and not
    // from a missing entry.
    EXPECT_EQ(window.fetch_VYK_camera(texture->getid()), nullptr);
    EXPECT_EQ(window.fetch_VYK_camera(camera->getid()), camera);
    EXPECT_EQ(window.fetch_VYK_texture(texture->getid()), texture);
    EXPECT_EQ(window.fetch_VYK_object(mesh->getid()), mesh);
    // A camera and a mesh both count as objects through their type chain; a texture does not.
    EXPECT_EQ(window.fetch_VYK_object(camera->getid()), camera);
    EXPECT_EQ(window.fetch_VYK_object(texture->getid()), nullptr);
    EXPECT_EQ(window.fetch_VYK_mesh(mesh->getid()), mesh);
    EXPECT_EQ(window.fetch_VYK_gpu_buffer(mesh->getid()), nullptr);
    for (vyk::Node* node : {texture, mesh, camera}) {
        EXPECT_TRUE(window.remove_VYK_node(node));
        node->release(nullptr, nullptr);
    }
}

TEST_F(RecordingWindowTest, TheDrawableKindsAreFoundByTheirOwnLookupsOnly)
{
    ASSERT_TRUE(init());
    vyk::Node* texture = new vyk::Texture;
    vyk::Node* polyline = new vyk::Polyline;
    vyk::Node* spline = new vyk::MiniSpline;
    vyk::Node* skybox = new vyk::Skybox;
    vyk::Node* led_bar = new vyk::MadLedBar;
    vyk::Node* grid = new vyk::Grid;
    // Shapes built on a polyline: the window's polyline lookup takes them along the type chain.
    vyk::Node* line = new vyk::Line;
    vyk::Node* curve = new vyk::Curve;
    // The texture is in no lookup's expected list: it is the node that each of them has to turn
    // down.
    const std::vector<vyk::Node*> nodes = {texture, polyline, spline, skybox, led_bar, grid, line, curve};
    for (vyk::Node* node : nodes) {
        node->add_ref();
        ASSERT_TRUE(window.add_VYK_node(node));
    }
    struct Lookup {
        const char* name;
        // The nodes this lookup must answer. For the other nodes in the window it must answer
        // null.
        std::vector<vyk::Node*> found;
        std::function<vyk::Node*(Window3D&, int)> fetch;
    };
    // clang-format off
    const Lookup lookups[] = {
        {"polyline", {polyline, line, curve}, [](Window3D& w, int id) -> vyk::Node* { return w.fetch_VYK_polyline(id); }},
        {"spline", {spline}, [](Window3D& w, int id) -> vyk::Node* { return w.fetch_VYK_spline(id); }},
        {"skybox", {skybox}, [](Window3D& w, int id) -> vyk::Node* { return w.fetch_VYK_skybox(id); }},
        {"led_bar", {led_bar}, [](Window3D& w, int id) -> vyk::Node* { return w.fetch_VYK_led_bar(id); }},
        {"grid", {grid}, [](Window3D& w, int id) -> vyk::Node* { return w.fetch_VYK_grid(id); }},
    };
    // clang-format on
    for (const Lookup& lookup : lookups) {
        SCOPED_TRACE(lookup.name);
        for (vyk::Node* node : nodes) {
            // Each of the five lookups is tried with each of the eight nodes, 40 pairs in all, so
            // a lookup that accepts too much fails just as one that misses its own kind does.
            const bool found = std::find(lookup.found.begin(), lookup.found.end(), node) != lookup.found.end();
            EXPECT_EQ(lookup.fetch(window, node->getid()), found ? node : nullptr) << node->get_name();
            // Each drawable is an object.
            if (found) {
                EXPECT_EQ(window.fetch_VYK_object(node->getid()), node);
            }
        }
        // An id that none of the added nodes is expected to have: an unknown id answers null as
        // well.
        EXPECT_EQ(lookup.fetch(window, 987654), nullptr);
    }
    for (vyk::Node* node : nodes) {
        EXPECT_TRUE(window.remove_VYK_node(node));
        node->release(nullptr, nullptr);
    }
}

// Both tripods draw once made and answer so; under the leak checker this also shows that
// cleanup gives both tripods back.
TEST_F(RecordingWindowTest, TripodsAreMadeOnFirstUseAndGoWithCleanup)
{
    ASSERT_TRUE(init());
    vyk::RecordingRendererBase* renderer = recording_of(&window);
    ASSERT_NE(renderer, nullptr);
    vyk::Camera camera;
    vyk::Object object;
    window.tripod_camera_set_scale(2.0f);
    // Cleared after the scale is set, so that only calls made by the renders below are counted.
    renderer->clear_calls();
    EXPECT_TRUE(window.render_tripod_camera(&camera, 0, 0, 64, 48));
    EXPECT_TRUE(window.render_tripod_camera(&camera, 0, 0, 64, 48));
    EXPECT_TRUE(window.render_tripod_object(&object));
    // One draw for each render: two for the camera tripod and one for the object tripod.
    EXPECT_EQ(renderer->count("vertex_buffer_gcore_draw"), 3u);
    window.tripod_object_set_scale(0.5f);
    // Counted outside: cleanup ends the renderer too.
    int kills = 0;
    renderer->set_hook("vertex_buffer_gcore_kill", [&kills](vyk::GeometryCore*) { ++kills; });
    EXPECT_TRUE(window.cleanup());
    // One kill for the camera tripod and one for the object tripod. The second camera render
    // reused the first one's axes; a tripod made anew each time would give three.
    EXPECT_EQ(kills, 2) << "each tripod's axes";
    // A window cleaned up makes them again on use, and cleanup again frees them.
    window.tripod_object_set_scale(1.0f);
    EXPECT_TRUE(window.cleanup());
}

// A tripod first used while its program could not be built draws once it can, with the length
// set before it ever drew.
TEST_F(RecordingWindowTest, ATripodWhoseFirstUseFailedDrawsLaterWithTheLengthSetMeanwhile)
{
    ASSERT_TRUE(init());
    vyk::RecordingRendererBase* renderer = recording_of(&window);
    vyk::Camera camera;
    vyk::Object object;
    const struct {
        const char* what;
        std::function<void(float)> scale;
        std::function<bool()> render;
    } kinds[] = {
        {"camera", [&](float s) { window.tripod_camera_set_scale(s); },
         [&] { return window.render_tripod_camera(&camera, 0, 0, 64, 48); }},
        {"object", [&](float s) { window.tripod_object_set_scale(s); },
         [&] { return window.render_tripod_object(&object); }},
    };
    // Both tripods go through the same steps: fail once with length 0.5, draw with it, then change
    // to 2.0 and draw again.
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        // With shader loading refused the program cannot be built, so the render below answers
        // false. The length set in between must be remembered all the same.
        renderer->set_answer("gpu_program_load_shader_from_memory", false);
        kind.scale(0.5f);
        EXPECT_FALSE(kind.render());
        renderer->clear_answer("gpu_program_load_shader_from_memory");
        // The x axis's tip is the second vertex.
        float tip_x = 0.0f;
        renderer->set_hook("vertex_buffer_gcore_draw", [&tip_x](vyk::GeometryCore* core) {
            // Positions lie in one flat float array, so the index equal to the vector size is the
            // x of the second vertex. With three floats a vertex, entries 0 to 2 are the first
            // vertex and entry 3 is the tip's x.
            tip_x = core->get_position_ptr()[core->get_position_vector_dim()];
        });
        EXPECT_TRUE(kind.render());
        EXPECT_EQ(tip_x, 0.5f);
        // Now the tripod exists and has drawn; a new length must still reach the vertices by the
        // next draw.
        kind.scale(2.0f);
        EXPECT_TRUE(kind.render());
        EXPECT_EQ(tip_x, 2.0f);
        // The hook writes to tip_x, which ends with this pass of the loop, so it is removed before
        // a later draw could call it.
        renderer->clear_hook("vertex_buffer_gcore_draw");
    }
}

TEST_F(RecordingWindowTest, SceneDataIsCopiedOnlyWhenItsVersionDiffers)
{
    ASSERT_TRUE(init());
    qoz::SceneData scene;
    vyk::Node* texture = new vyk::Texture;
    texture->add_ref();
    scene.add_VYK_node(texture);
    // The scene now holds a texture the window lacks, but both carry the same version. The update
    // answers true without copying, and the lookup finds nothing.
    scene.set_data_version(window.get_scene_data()->get_data_version());
    EXPECT_TRUE(window.update_scene_data(&scene));
    EXPECT_EQ(window.fetch_VYK_node_from_cache(texture->getid()), nullptr);
    // Raising the version by one makes the two differ, so the same call now brings the texture
    // into the window.
    scene.inc_data_version();
    EXPECT_TRUE(window.update_scene_data(&scene));
    EXPECT_EQ(window.fetch_VYK_node_from_cache(texture->getid()), texture);
    // After the copy both the window and the scene list the texture, so it is taken out of both
    // before the test gives up its reference.
    window.remove_VYK_node(texture);
    scene.remove_VYK_node(texture);
    texture->release(nullptr, nullptr);
}

}  // namespace
