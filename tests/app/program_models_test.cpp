// The program's main, in a child of the test with the model-loader plug-ins delivered beside
// the program, runs a scene whose scripts load models the test wrote through the loader codes
// that reach the plug-ins (5: Assimp, 3: FBX, for a model and, in Lua, for a whole scene file)
// and draw them with a program that shows each vertex's colour: the loaders make uncoloured
// vertices white. The render thread's frame hook reads each model's place and the clear colour
// around them.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/app/frame_hook_run.h"
#include "tests/app/scene_fixtures.h"
#include "tests/plugins/fbx/fbx_files.h"

namespace program_models_test {

using apptest::AppFolder;
using apptest::Point;
using apptest::PythonScript;
using apptest::Scene;

const hosttest::Pixel MODEL_COLOUR = {255, 255, 255, 255};
const hosttest::Pixel CLEAR_COLOUR = {51, 102, 204, 255};

// The camera maps one unit to one pixel with the origin at the window's centre (128, 96): each
// model is a 48-unit square centred on y = 0, the OBJ at x -112..-64 (pixels 16..64), the FBX
// model at -16..32 (112..160), the FBX scene's at 64..112 (192..240).
const Point OBJ_CENTRE = {40, 96};
const Point FBX_MODEL_CENTRE = {136, 96};
const Point FBX_SCENE_CENTRE = {216, 96};
const Point OUTSIDE[] = {{88, 96}, {176, 96}, {128, 20}, {128, 170}, {4, 4}};

const char* const OBJ_SQUARE = "v -112 -24 0\nv -64 -24 0\nv -64 24 0\nv -112 24 0\n"
                               "o square\nf 1 2 3 4\n";

// The files of the scene, in the folder the scripts read them from.
void WriteModels(const AppFolder& folder)
{
    folder.write("square.obj", OBJ_SQUARE);
    std::string error;
    ASSERT_TRUE(fbx_files::export_quad_scene(folder.file("model.fbx"),
                                             {"model_quad", 48.0f, {-16.0f, -24.0f, 0.0f}}, &error))
        << error;
    ASSERT_TRUE(fbx_files::export_quad_scene(folder.file("scene.fbx"),
                                             {"scene_quad", 48.0f, {64.0f, -24.0f, 0.0f}}, &error))
        << error;
}

const char* const VERTEX_SHADER =
    "#version 150\\nin vec4 qoz3d_Position;\\nin vec4 qoz3d_Color;\\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\\nout vec4 colour;\\n"
    "void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\\n"
    "  colour = qoz3d_Color; }\\n";
const char* const PIXEL_SHADER =
    "#version 150\\nin vec4 colour;\\nout vec4 frag;\\nvoid main() { frag = colour; }\\n";

// Each language's scripts, given the models' folder (ending in '/'), and whether its model
// module loads whole scene files.
struct ModelScripts {
    const char* language;
    std::string (*scripts)(const std::string& dir);
    bool loads_scenes;
};

// The lines both languages write alike. The window's size, the folder and the two models both
// load; then the program and the camera that draw them, and a frame counter.
std::string LoadModels(const std::string& dir)
{
    return "w, h = kq_window.getsize(0)\n"
           "dir = '" + dir + "'\n"
           "obj = kq_model.create_from_file_loader_assimp('square.obj', dir, dir)\n"
           "fbx = kq_model.create_from_file_loader_fbx('model.fbx', dir, dir)\n";
}

std::string CreateProgramAndCamera()
{
    return std::string("colours = kq_gpu_program.create('") + VERTEX_SHADER + "', '" +
           PIXEL_SHADER + "')\n"
           "cam = kq_camera.create_ortho(-w / 2, w / 2, -h / 2, h / 2, 0.1, 10.0)\n"
           "kq_camera.set_position(cam, 0, 0, 5)\n"
           "kq_camera.set_lookat(cam, 0, 0, 0, 1)\n"
           "kq_camera.set_viewport(cam, 0, 0, w, h)\n"
           "frames = 0\n";
}

// A frame's clear and the two models both load, drawn with the program bound.
const char* const DRAW_MODELS =
    "kq_renderer.set_viewport_scissor(0, 0, w, h)\n"
    "kq_renderer.clear_color_depth_buffers(0.2, 0.4, 0.8, 1.0, 1.0)\n"
    "kq_renderer.set_depth_test_state(0)\n"
    "kq_camera.bind(cam)\n"
    "kq_gpu_program.bind(colours)\n"
    "kq_object.render(obj)\n"
    "kq_object.render(fbx)\n";

std::string LuaScripts(const std::string& dir)
{
    const std::string init =
        "\n" + LoadModels(dir) +
        "scene_model, scene_camera = kq_model.create_from_file_loader_fbx_v3('scene.fbx', dir, dir)\n"
        "kq_utils.trace(string.format('models %d %d %d, camera %d', obj, fbx, scene_model,\n"
        "                             scene_camera))\n" +
        CreateProgramAndCamera();
    const std::string frame =
        std::string("\nframes = frames + 1\n") + DRAW_MODELS +
        "kq_object.render(scene_model)\n"
        "kq_gpu_program.unbind(colours)\n"
        "if frames == " + std::to_string(apptest::SHOT_FRAME) + " then kq_app.stop_demo() end\n";
    return apptest::Script("init", "INIT", init) + apptest::Script("frame", "FRAME", frame);
}

std::string PythonScripts(const std::string& dir)
{
    const std::string init =
        "\nimport kq_window, kq_model, kq_gpu_program, kq_camera, kq_utils\n" + LoadModels(dir) +
        "kq_utils.trace('models %d %d' % (obj, fbx))\n" + CreateProgramAndCamera();
    const std::string frame =
        std::string("\nimport kq_renderer, kq_gpu_program, kq_camera, kq_object, kq_app\n"
                    "frames += 1\n") +
        DRAW_MODELS +
        "kq_gpu_program.bind(0)\n"
        "if frames == " + std::to_string(apptest::SHOT_FRAME) + ":\n"
        "    kq_app.stop_demo()\n";
    return PythonScript("init", "INIT", init) + PythonScript("frame", "FRAME", frame);
}

const ModelScripts LANGUAGES[] = {
    {"Lua", &LuaScripts, true},
    {"Python", &PythonScripts, false},
};

TEST(ZorvaneProgramModelsDeathTest, ModelsLoadedThroughTheLoaderPluginsAreDrawnWhereTheyLie)
{
    for (const ModelScripts& language : LANGUAGES) {
        SCOPED_TRACE(language.language);
        AppFolder folder;
        ASSERT_NO_FATAL_FAILURE(WriteModels(folder));
        const std::string scene = folder.write(
            "scene.xml",
            Scene(apptest::HookedWindow("Models") + language.scripts(folder.path() + "/")));
        std::vector<Point> points = {OBJ_CENTRE, FBX_MODEL_CENTRE, FBX_SCENE_CENTRE};
        points.insert(points.end(), std::begin(OUTSIDE), std::end(OUTSIDE));
        EXPECT_EXIT(apptest::RunSceneWithTheFrameHook(folder, scene, points),
                    ::testing::ExitedWithCode(0), "");
        const std::string log = folder.log();
        EXPECT_NE(log.find("[Assimp] initialization ok."), std::string::npos) << log;
        EXPECT_NE(log.find("[FBX] initialization ok."), std::string::npos) << log;
        EXPECT_EQ(log.find("error"), std::string::npos) << log;

        const std::vector<hosttest::Pixel> read =
            apptest::ReadHookColours(folder.file("hook.txt"));
        ASSERT_EQ(read.size(), points.size())
            << "the hook read no frame " << apptest::SHOT_FRAME << "\n" << log;
        EXPECT_EQ(read[0], MODEL_COLOUR) << "the OBJ through Assimp\n" << log;
        EXPECT_EQ(read[1], MODEL_COLOUR) << "the FBX model\n" << log;
        EXPECT_EQ(read[2], language.loads_scenes ? MODEL_COLOUR : CLEAR_COLOUR)
            << "the FBX scene's model\n" << log;
        for (size_t i = 3; i < read.size(); ++i)
            EXPECT_EQ(read[i], CLEAR_COLOUR) << "at " << points[i].x << ", " << points[i].y;
    }
}

}  // namespace program_models_test
