// The model library loading real files through the kernel's own loaders in a script state of a
// headless window: an OBJ model with its material library, a binary STL model and a 3DS model,
// each loaded by the row that asks every loader and by the row of its own loader, drawn through
// a perspective camera and a GPU program and found on screen where its vertices put it; the
// choice of OBJ loader, whole 3DS scenes with and without a camera, the rows of the other
// loaders, absent files and the textures an OBJ material names.
#include <gtest/gtest.h>
#include <lib3ds/camera.h>
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>
#include <lua.hpp>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/node_type.h"
#include "core/gpu/material.h"
#include "core/mesh/mesh.h"
#include "core/mesh/model.h"
#include "core/scene/camera.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_renderer.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/core/loaders/stl_writer.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"
#include "tests/host/lua/lua_test_util.h"
#include "tests/support/built_in_loader.h"
#include "tests/support/image_encoders.h"

namespace lua_lib_model_files_gl_test {

namespace {

namespace capi = qoz::capi;

const char* const MVP_VERTEX_SHADER =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position; }\n";

// A unit square facing +z, centred at (x, 0, 0), counter-clockwise seen from the camera.
std::string obj_square(float x, const std::string& material)
{
    const std::string l = std::to_string(x - 0.5f);
    const std::string r = std::to_string(x + 0.5f);
    return "mtllib square.mtl\n"
           "v " + l + " -0.5 0\nv " + r + " -0.5 0\nv " + r + " 0.5 0\nv " + l + " 0.5 0\n"
           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
           "vn 0 0 1\n"
           "g square\nusemtl " + material + "\n"
           "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";
}

// The same square in STL terms, whose z is the engine's up: the file's (x, y, z) is the
// engine's (x, -z, y), so the square lies in the file's y = 0 plane, facing +y.
std::string stl_square(float x)
{
    using stl_writer::Record;
    const float l = x - 0.5f;
    const float r = x + 0.5f;
    return stl_writer::bytes({
        Record{{0, 1, 0}, {{l, 0, 0.5f}, {r, 0, 0.5f}, {r, 0, -0.5f}}},
        Record{{0, 1, 0}, {{l, 0, 0.5f}, {r, 0, -0.5f}, {l, 0, -0.5f}}},
    });
}

// The same square as a 3DS file, whose z is the engine's up: the file's (x, y, z) is the
// engine's (x, z, -y), so the square lies in the file's y = 0 plane. With a camera when asked.
void save_3ds_square(const std::string& path, float x, bool with_camera)
{
    Lib3dsFile* file = lib3ds_file_new();
    Lib3dsMesh* mesh = lib3ds_mesh_new("square");
    const std::array<std::array<float, 3>, 4> points = {
        {{x - 0.5f, 0, -0.5f}, {x + 0.5f, 0, -0.5f}, {x + 0.5f, 0, 0.5f}, {x - 0.5f, 0, 0.5f}}};
    lib3ds_mesh_new_point_list(mesh, 4);
    for (size_t i = 0; i < points.size(); ++i)
        for (int a = 0; a < 3; ++a)
            mesh->pointL[i].pos[a] = points[i][a];
    lib3ds_mesh_new_face_list(mesh, 2);
    const Lib3dsWord faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int f = 0; f < 2; ++f) {
        for (int k = 0; k < 3; ++k)
            mesh->faceL[f].points[k] = faces[f][k];
        mesh->faceL[f].smoothing = 1;
    }
    lib3ds_file_insert_mesh(file, mesh);
    if (with_camera) {
        Lib3dsCamera* camera = lib3ds_camera_new("view");
        camera->position[1] = -5.0f;  // the engine's z = 5, looking at the origin
        camera->fov = 60.0f;
        camera->near_range = 0.1f;
        camera->far_range = 100.0f;
        lib3ds_file_insert_camera(file, camera);
    }
    const bool saved = lib3ds_file_save(file, path.c_str());
    lib3ds_file_free(file);
    ASSERT_TRUE(saved) << path;
}

// Materials live in a process-wide manager: each test names its own.
std::string unique_material(const char* stem)
{
    static int counter = 0;
    return std::string("model_files_") + stem + "_" + std::to_string(++counter);
}

class LuaLibModelFilesGLTest : public luatest::LuaScriptGLTest {
protected:
    // At 5 units from the squares, a 60-degree view 48 pixels high puts their centres at
    // x = 1.5 near pixel columns 32 +- 12.5, about 8 pixels a unit.
    static constexpr float OBJ_X = -1.5f;
    static constexpr float STL_X = 1.5f;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        vyk::Kernel::get()->load_core_loader3d_plugins();
        vyk::Kernel::get()->set_current_3d_obj_loader_name("ObjLoaderV1");
        material = unique_material("red");
        TempFolder::write(folder.path("square.obj"), obj_square(OBJ_X, material));
        TempFolder::write(folder.path("square.mtl"),
                          "newmtl " + material + "\nKa 0 0 0\nKd 1 0 0\nKs 0 0 0\n");
        TempFolder::write(folder.path("square.stl"), stl_square(STL_X));
        ASSERT_NO_FATAL_FAILURE(save_3ds_square(folder.path("square.3ds"), STL_X, false));
        ASSERT_NO_FATAL_FAILURE(save_3ds_square(folder.path("viewed.3ds"), OBJ_X, true));
        dir = folder.path("");
        lua_pushstring(state, dir.c_str());
        lua_setglobal(state, "dir");
        lua_pushstring(state, MVP_VERTEX_SHADER);
        lua_setglobal(state, "vertex_shader");
        lua_pushstring(state, hosttest::solid_pixel_shader("1.0, 1.0, 1.0, 1.0").c_str());
        lua_setglobal(state, "pixel_shader");
        ASSERT_TRUE(lua_runs(state,
                             "cam = kq_camera.create_persp(60, 64 / 48, 0.1, 100)\n"
                             "kq_camera.set_position(cam, 0, 0, 5)\n"
                             "kq_camera.set_lookat(cam, 0, 0, 0)\n"
                             "kq_camera.set_viewport(cam, 0, 0, 64, 48)\n"
                             "prog = kq_gpu_program.create_v2('white', vertex_shader, pixel_shader)\n"
                             "assert(cam ~= 0 and prog ~= 0)"));
    }

    int global(const char* name)
    {
        lua_getglobal(state, name);
        const int value = static_cast<int>(lua_tonumber(state, -1));
        lua_pop(state, 1);
        return value;
    }

    // Draws the model the global names alone, through the camera the other global names, and
    // reads the lit pixels.
    hosttest::PixelSet draw(const char* model_global, const char* camera_global = "cam")
    {
        EXPECT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
        EXPECT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
        EXPECT_TRUE(lua_runs(state, std::string("kq_camera.bind(") + camera_global +
                                        ")\n"
                                        "kq_gpu_program.bind(prog)\n"
                                        "kq_object.render(" +
                                        model_global +
                                        ")\n"
                                        "kq_gpu_program.unbind(prog)"));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return hosttest::lit_pixels(WIDTH, HEIGHT);
    }

    TempFolder folder;
    std::string dir;
    std::string material;
};

// Where a unit square at x = +-1.5 lands: its centre pixel lit, the mirror one dark, every lit
// pixel on its own side and about the square's 8 x 8 pixels.
void expect_square_at(const hosttest::PixelSet& lit, float x)
{
    const int centre = x < 0 ? 19 : 44;
    const int mirror = 63 - centre;
    EXPECT_EQ(lit.count({centre, 24}), 1u) << "the square's centre";
    EXPECT_EQ(lit.count({mirror, 24}), 0u) << "the other side";
    for (const auto& [px, py] : lit) {
        EXPECT_EQ(px < 32, x < 0) << px << "," << py;
        EXPECT_NEAR(py, 24, 6) << px << "," << py;
    }
    EXPECT_GT(lit.size(), 40u);
    EXPECT_LT(lit.size(), 110u);
}

TEST_F(LuaLibModelFilesGLTest, EachFileLoadsByEveryLoaderInTurnAndByItsOwnLoaderAndIsDrawn)
{
    const struct {
        const char* load;
        float x;
    } cases[] = {
        {"kq_model.create_from_file('square.obj', dir, dir)", OBJ_X},
        {"kq_model.create_from_file_loader_obj('square.obj', dir, dir)", OBJ_X},
        {"kq_model.create_from_file('square.stl', dir)", STL_X},
        {"kq_model.create_from_file_loader_stl('square.stl', dir, dir)", STL_X},
        {"kq_model.create_from_file('square.3ds', dir, dir)", STL_X},
        {"kq_model.create_from_file_loader_3ds('square.3ds', dir, dir)", STL_X},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        ASSERT_TRUE(lua_runs(state, std::string("m = ") + c.load +
                                        "\nassert(m ~= 0 and math.type(m) == 'float', m)"));
        auto* model = capi::node_as<vyk::Model>(0, global("m"), vyk::NODE_TYPE_MODEL);
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->get_num_children(), 1u);
        ASSERT_NO_FATAL_FAILURE(expect_square_at(draw("m"), c.x));
        if (c.x == OBJ_X) {
            auto* mesh = static_cast<vyk::Mesh*>(model->get_child(0));
            vyk::Material* used = mesh->get_material_by_index(0);
            ASSERT_NE(used, nullptr);
            EXPECT_EQ(used->get_name(), material);
            const vyk::vec4 diffuse = used->get_diffuse();
            EXPECT_FLOAT_EQ(diffuse.x, 1.0f);
            EXPECT_FLOAT_EQ(diffuse.y, 0.0f);
            EXPECT_FLOAT_EQ(diffuse.z, 0.0f);
        }
    }
    // Both at once, each where it stands.
    ASSERT_TRUE(lua_runs(state, "o = kq_model.create_from_file('square.obj', dir)\n"
                                "s = kq_model.create_from_file('square.stl', dir)\n"
                                "assert(o ~= 0 and s ~= 0 and o ~= s)"));
    EXPECT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
    ASSERT_TRUE(lua_runs(state, "kq_camera.bind(cam)\n"
                                "kq_gpu_program.bind(prog)\n"
                                "kq_object.render(o)\n"
                                "kq_object.render(s)\n"
                                "kq_gpu_program.unbind(prog)"));
    const hosttest::PixelSet both = hosttest::lit_pixels(WIDTH, HEIGHT);
    EXPECT_EQ(both.count({19, 24}), 1u);
    EXPECT_EQ(both.count({44, 24}), 1u);
    EXPECT_EQ(both.count({32, 24}), 0u) << "nothing between them";
}

// A loader asked for a file it does not read, a loader that is not there, or a file that is
// not there: the id 0 and nothing added.
TEST_F(LuaLibModelFilesGLTest, RowsThatCannotLoadTheFilePushZero)
{
    const char* const loads[] = {
        "kq_model.create_from_file_loader_obj('square.stl', dir, dir)",
        "kq_model.create_from_file_loader_stl('square.obj', dir, dir)",
        "kq_model.create_from_file_loader_3ds('square.obj', dir, dir)",
        "kq_model.create_from_file_loader_3ds('absent.3ds', dir, dir)",
        "kq_model.create_from_file_loader_obj('square.3ds', dir, dir)",
        "kq_model.create_from_file_loader_fbx('square.obj', dir, dir)",
        "kq_model.create_from_file_loader_assimp('square.stl', dir, dir)",
        "kq_model.create_from_file_loader_fbx_v2('square.obj', dir, dir, '')",
        "kq_model.create_from_file_loader_assimp_v2('square.stl', dir, dir, '')",
        "kq_model.create_from_file('absent.obj', dir, dir)",
        "kq_model.create_from_file('absent.stl', dir, dir)",
        "kq_model.create_from_file_loader_obj('absent.obj', dir, dir)",
        "kq_model.create_from_file_loader_stl('absent.stl', dir, dir)",
        "kq_model.create_from_file('square.obj', dir .. 'elsewhere/', dir)",
    };
    for (const char* load : loads) {
        SCOPED_TRACE(load);
        EXPECT_TRUE(lua_runs(state, std::string("local m = ") + load +
                                        "\nassert(m == 0 and math.type(m) == 'float', m)"));
    }
}

// The current OBJ loader's name picks the loader of the OBJ row only; asking every loader in
// turn still reaches the own OBJ reader first. Each loader keeps the folder it was last given.
TEST_F(LuaLibModelFilesGLTest, SwitchingTheObjLoaderChangesOnlyTheObjRow)
{
    const struct {
        const char* current;
        const char* load;
        const char* asked;
    } cases[] = {
        {"ObjLoaderV1", "kq_model.create_from_file_loader_obj('square.obj', dir, dir)", "ObjLoaderV1"},
        {"ObjLoaderV2", "kq_model.create_from_file_loader_obj('square.obj', dir, dir)", "ObjLoaderV2"},
        {"ObjLoaderV2", "kq_model.create_from_file('square.obj', dir, dir)", "ObjLoaderV1"},
        {"ObjLoaderV1", "kq_model.create_from_file('square.obj', dir, dir)", "ObjLoaderV1"},
    };
    const char* const obj_loaders[] = {"ObjLoaderV1", "ObjLoaderV2"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + ": " + c.load);
        for (const char* name : obj_loaders) {
            ASSERT_NE(vyk::built_in_loader(name), nullptr) << name;
            vyk::built_in_loader(name)->set_model_dir("unset/");
        }
        ASSERT_TRUE(lua_runs(state, std::string("kq_model.set_current_3d_obj_loader('") +
                                        c.current + "')\nm = " + c.load + "\nassert(m ~= 0, m)"));
        EXPECT_STREQ(vyk::Kernel::get()->get_current_3d_obj_loader_name(), c.current);
        for (const char* name : obj_loaders)
            EXPECT_EQ(vyk::built_in_loader(name)->get_model_dir() == dir,
                      std::strcmp(name, c.asked) == 0)
                << name;
        auto* model = capi::node_as<vyk::Model>(0, global("m"), vyk::NODE_TYPE_MODEL);
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->get_num_children(), 1u);
        ASSERT_NO_FATAL_FAILURE(expect_square_at(draw("m"), OBJ_X));
    }
}

// A whole 3DS scene: its first model and its first camera, each a node of the window; the
// file's camera shows the model where the file puts it.
TEST_F(LuaLibModelFilesGLTest, TheSceneRowPushesTheModelAndTheCameraOfTheFile)
{
    ASSERT_TRUE(lua_runs(state, "m, c = kq_model.create_from_file_loader_3ds_v3('viewed.3ds', dir, dir)\n"
                                "assert(m ~= 0 and c ~= 0 and m ~= c, tostring(m) .. ' ' .. tostring(c))\n"
                                "assert(math.type(m) == 'float' and math.type(c) == 'float')"));
    auto* model = capi::node_as<vyk::Model>(0, global("m"), vyk::NODE_TYPE_MODEL);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->get_num_children(), 1u);
    ASSERT_NE(capi::node_as<vyk::Camera>(0, global("c"), vyk::NODE_TYPE_CAMERA), nullptr);
    const hosttest::PixelSet seen = draw("m");
    ASSERT_NO_FATAL_FAILURE(expect_square_at(seen, OBJ_X));
    // The file's camera stands where the test's own does: the same picture, pixel for pixel.
    ASSERT_TRUE(lua_runs(state, "kq_camera.set_viewport(c, 0, 0, 64, 48)"));
    EXPECT_EQ(draw("m", "c"), seen);

    const struct {
        const char* load;
        bool model;
    } cases[] = {
        {"kq_model.create_from_file_loader_3ds_v3('square.3ds', dir, dir)", true},
        {"kq_model.create_from_file_loader_3ds_v3('absent.3ds', dir, dir)", false},
        {"kq_model.create_from_file_loader_3ds_v3('square.obj', dir, dir)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        ASSERT_TRUE(lua_runs(state, std::string("local n = select('#', ") + c.load +
                                        ")\nassert(n == 2, n)\n"
                                        "m, c = " + c.load + "\nassert(c == 0, c)"));
        EXPECT_EQ(global("m") != 0, c.model);
        if (c.model) {
            ASSERT_NO_FATAL_FAILURE(expect_square_at(draw("m"), STL_X));
        }
    }
}

// The material's map_Kd picture, looked for in the scene's folder.
TEST_F(LuaLibModelFilesGLTest, LoadTexturesLoadsThePictureTheObjMaterialNames)
{
    ASSERT_EQ(mkdir(folder.path("scene").c_str(), 0700), 0);
    TempFolder::write(folder.path("scene/wall.png"), testimg::rgb_png_file(2, 2));
    const std::string textured = unique_material("textured");
    TempFolder::write(folder.path("square.mtl"),
                      "newmtl " + textured + "\nKd 1 1 1\nmap_Kd wall.png\n");
    TempFolder::write(folder.path("square.obj"), obj_square(OBJ_X, textured));
    vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
    ASSERT_TRUE(core->init_script_directory(folder.path("scene/demo.xml").c_str()));

    EXPECT_TRUE(lua_runs(state, "local m = kq_model.create_from_file_loader_obj('square.obj', dir)\n"
                                "assert(m ~= 0)\n"
                                "local n = kq_model.load_textures(m, '')\n"
                                "assert(n == 1 and math.type(n) == 'float', n)\n"
                                "local s = kq_model.create_from_file('square.stl', dir)\n"
                                "assert(kq_model.load_textures(s, '') == 0, 'no material picture')"));

    // A picture that is not there loads nothing.
    const std::string missing = unique_material("missing");
    TempFolder::write(folder.path("square.mtl"),
                      "newmtl " + missing + "\nKd 1 1 1\nmap_Kd absent.png\n");
    TempFolder::write(folder.path("square.obj"), obj_square(OBJ_X, missing));
    EXPECT_TRUE(lua_runs(state, "local m = kq_model.create_from_file('square.obj', dir)\n"
                                "assert(m ~= 0)\n"
                                "assert(kq_model.load_textures(m, '') == 0)"));
}

}  // namespace

}  // namespace lua_lib_model_files_gl_test
