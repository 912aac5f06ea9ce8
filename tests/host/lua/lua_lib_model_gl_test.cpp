// The model library in a script state of a headless window, with model loaders made in the test
// process beside the kernel's built-in ones (which decline every file so far): which loader
// each row asks, what a load pushes, scene files with their two ids, the OBJ loader name, the
// textures of a loaded model and its subsets.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/node_type.h"
#include "core/mesh/mesh.h"
#include "core/mesh/model.h"
#include "core/scene/camera.h"
#include "host/capi/capi_lookup.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/capi/fake_model_loader.h"
#include "tests/host/lua/lua_script_gl_fixture.h"
#include "tests/host/lua/lua_test_util.h"

namespace {

namespace capi = qoz::capi;
using capitest::FakeLoader;
using Names = std::vector<std::string>;

const char* const BUILT_IN_3DS = "VYK_plugin_core_lib3ds";
const char* const BUILT_IN_OBJ = "ObjLoaderV1";
const char* const BUILT_IN_OBJ_V2 = "ObjLoaderV2";
const char* const BUILT_IN_STL = "STL";
const char* const BUILT_IN_NAMES[] = {BUILT_IN_3DS, BUILT_IN_OBJ, BUILT_IN_OBJ_V2, BUILT_IN_STL};

// One red pixel.
const unsigned char PNG[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xc9, 0xfe, 0x92,
    0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

class LuaLibModelGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        vyk::Kernel::get()->load_core_loader3d_plugins();
        vyk::Kernel::get()->set_current_3d_obj_loader_name(BUILT_IN_OBJ);
        mark_built_in_dirs();
    }
    void TearDown() override
    {
        luatest::LuaScriptGLTest::TearDown();
        for (FakeLoader* fake : fakes)
            vyk::PluginMgr::get()->unload_plugin(fake);
    }

    // Listed after the loaders listed already; the plug-in manager owns it.
    FakeLoader* add_fake(const char* name, bool takes)
    {
        FakeLoader* fake = new FakeLoader(name, takes, &journal);
        vyk::PluginMgr::get()->insert_plugin(fake);
        fakes.push_back(fake);
        return fake;
    }

    // The kernel gives a loader the caller's model folder before it asks it: a built-in loader
    // that keeps this mark was not asked.
    static void mark_built_in_dirs()
    {
        for (const char* name : BUILT_IN_NAMES)
            vyk::built_in_loader(name)->set_model_dir("unset/");
    }

    // The built-in loaders given the folder "models/", in their order.
    static Names built_ins_asked()
    {
        Names asked;
        for (const char* name : BUILT_IN_NAMES)
            if (std::string("models/") == vyk::built_in_loader(name)->get_model_dir())
                asked.push_back(name);
        return asked;
    }

    // Runs one load after forgetting what earlier loads asked.
    ::testing::AssertionResult load(const std::string& code)
    {
        journal.clear();
        mark_built_in_dirs();
        return lua_runs(state, code);
    }

    int global(const char* name)
    {
        lua_getglobal(state, name);
        const int value = static_cast<int>(lua_tonumber(state, -1));
        lua_pop(state, 1);
        return value;
    }

    std::vector<FakeLoader*> fakes;
    Names journal;
};

TEST_F(LuaLibModelGLTest, CreateFromFileOffersTheFileToEveryLoaderInOrderAndPushesTheTakersModel)
{
    add_fake("Refuses", false);
    FakeLoader* takes = add_fake("Takes", true);
    FakeLoader* later = add_fake("Later", true);
    ASSERT_TRUE(load("m = kq_model.create_from_file('ship.fake', 'models/', 'res/', 'ignored')\n"
                     "assert(m ~= 0 and math.type(m) == 'float')"));
    EXPECT_EQ(journal, (Names{"Refuses", "Takes"}));
    EXPECT_EQ(built_ins_asked().size(), 4u) << "listed first, each asked and declined";
    ASSERT_EQ(takes->calls.size(), 1u);
    EXPECT_EQ(takes->calls[0].entry, "load_from_file");
    EXPECT_EQ(takes->calls[0].filename, "ship.fake");
    EXPECT_EQ(takes->calls[0].model_dir, "models/");
    EXPECT_TRUE(later->calls.empty());
    auto* model = capi::node_as<vyk::Model>(0, global("m"), vyk::NODE_TYPE_MODEL);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->get_num_children(), 1u) << "the mesh the loader made";
}

// The built-in loaders decline every file so far, and no FBX or Assimp plug-in is loaded: the
// rows with a code of their own push 0, having asked only their loader.
TEST_F(LuaLibModelGLTest, EachLoaderRowAsksOnlyTheLoaderOfItsCode)
{
    add_fake("Takes", true);
    const struct {
        const char* row;
        Names asked;
    } cases[] = {
        {"create_from_file_loader_3ds", {BUILT_IN_3DS}},
        {"create_from_file_loader_obj", {BUILT_IN_OBJ}},
        {"create_from_file_loader_stl", {BUILT_IN_STL}},
        {"create_from_file_loader_fbx", {}},
        {"create_from_file_loader_fbx_v2", {}},
        {"create_from_file_loader_assimp", {}},
        {"create_from_file_loader_assimp_v2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(load(std::string("local id = kq_model.") + c.row +
                         "('ship.fake', 'models/', 'res/', 'options')\n"
                         "assert(id == 0 and math.type(id) == 'float')"));
        EXPECT_EQ(built_ins_asked(), c.asked);
        EXPECT_TRUE(journal.empty()) << "the generic loader was not asked";
    }
}

// The kernel's OBJ rows use its own OBJ loaders only: a listed loader carrying the chosen name
// does not stand in for them.
TEST_F(LuaLibModelGLTest, TheObjLoaderNameChangesOnlyWhatTheObjRowAsks)
{
    FakeLoader* named = add_fake("FakeObj", true);
    ASSERT_TRUE(load("kq_model.set_current_3d_obj_loader('ObjLoaderV2')\n"
                     "assert(kq_model.create_from_file_loader_obj('a.obj', 'models/') == 0)"));
    EXPECT_STREQ(vyk::Kernel::get()->get_current_3d_obj_loader_name(), BUILT_IN_OBJ_V2);
    EXPECT_EQ(built_ins_asked(), Names{BUILT_IN_OBJ_V2});

    ASSERT_TRUE(load("kq_model.set_current_3d_obj_loader()\n"
                     "kq_model.set_current_3d_obj_loader('FakeObj')\n"
                     "assert(kq_model.create_from_file_loader_obj('a.obj', 'models/') == 0)"));
    EXPECT_STREQ(vyk::Kernel::get()->get_current_3d_obj_loader_name(), "FakeObj");
    EXPECT_TRUE(built_ins_asked().empty());
    EXPECT_TRUE(named->calls.empty());

    // Every loader in turn, as before.
    ASSERT_TRUE(load("assert(kq_model.create_from_file('a.obj', 'models/') ~= 0)"));
    EXPECT_EQ(journal, Names{"FakeObj"});
    EXPECT_EQ(built_ins_asked().size(), 4u);
}

TEST_F(LuaLibModelGLTest, AFileNoLoaderTakesAndMissingArgumentsPushZeros)
{
    add_fake("Refuses", false);
    EXPECT_TRUE(load("assert(kq_model.create_from_file('absent.obj', 'models/', 'res/') == 0)\n"
                     "assert(kq_model.create_from_file() == 0)\n"
                     "assert(kq_model.create_from_file_loader_obj('absent.obj') == 0)\n"
                     "assert(select('#', kq_model.create_from_file_loader_3ds_v3()) == 2)\n"
                     "local m, c = kq_model.create_from_file_loader_fbx_v3('absent.fbx')\n"
                     "assert(m == 0 and c == 0)\n"
                     "assert(kq_model.load_textures() == 0)\n"
                     "assert(select('#', kq_model.init_subsets()) == 0)\n"
                     "for name, f in pairs(kq_model) do\n"
                     "  local results = {f()}\n"
                     "  for _, value in ipairs(results) do assert(value == 0, name) end\n"
                     "end"));
    EXPECT_EQ(journal, Names{"Refuses"});
}

TEST_F(LuaLibModelGLTest, SceneRowsPushTheScenesFirstModelAndCamera)
{
    FakeLoader* fbx = add_fake("FBX", true);
    ASSERT_TRUE(load("m, c = kq_model.create_from_file_loader_fbx_v3('city.fbx', 'models/')\n"
                     "assert(m ~= 0 and c ~= 0 and m ~= c)"));
    EXPECT_NE(capi::node_as<vyk::Model>(0, global("m"), vyk::NODE_TYPE_MODEL), nullptr);
    EXPECT_NE(capi::node_as<vyk::Camera>(0, global("c"), vyk::NODE_TYPE_CAMERA), nullptr);
    ASSERT_EQ(fbx->calls.size(), 1u);
    EXPECT_EQ(fbx->calls[0].entry, "load_scene_from_file");

    fbx->scene_has_camera = false;
    EXPECT_TRUE(load("local m, c = kq_model.create_from_file_loader_fbx_v3('city.fbx')\n"
                     "assert(m ~= 0 and c == 0)"));
    // The built-in 3DS loader declines: both ids are 0.
    EXPECT_TRUE(load("local m, c = kq_model.create_from_file_loader_3ds_v3('city.3ds', 'models/')\n"
                     "assert(m == 0 and c == 0)"));
    EXPECT_EQ(built_ins_asked(), Names{BUILT_IN_3DS});
}

TEST_F(LuaLibModelGLTest, SubsetsAreBuiltForTheModelsMeshes)
{
    add_fake("Takes", true);
    ASSERT_TRUE(load("m = kq_model.create_from_file('ship.fake')"));
    auto* model = capi::node_as<vyk::Model>(0, global("m"), vyk::NODE_TYPE_MODEL);
    ASSERT_NE(model, nullptr);
    auto* mesh = static_cast<vyk::Mesh*>(model->get_child(0));
    ASSERT_EQ(mesh->get_num_subsets(), 0u);
    ASSERT_TRUE(lua_runs(state, "kq_model.init_subsets(m + 1000)"));
    EXPECT_EQ(mesh->get_num_subsets(), 0u);
    ASSERT_TRUE(lua_runs(state, "kq_model.init_subsets(m)"));
    EXPECT_EQ(mesh->get_num_subsets(), 1u);
}

// The texture folder is always the scene's when none is given: a third argument, which the
// script API would take as "the folder is an absolute path", is not read.
TEST_F(LuaLibModelGLTest, LoadTexturesPushesTheCountAndIgnoresAThirdArgument)
{
    TempFolder folder;
    ASSERT_EQ(mkdir(folder.path("scene").c_str(), 0700), 0);
    TempFolder::write(folder.path("scene/wall.png"),
                      std::string(reinterpret_cast<const char*>(PNG), sizeof PNG));
    vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
    ASSERT_TRUE(core->init_script_directory(folder.path("scene/demo.xml").c_str()));
    FakeLoader* takes = add_fake("Takes", true);

    ASSERT_TRUE(load("local m = kq_model.create_from_file('ship.fake')\n"
                     "local n = kq_model.load_textures(m, '', 1)\n"
                     "assert(n == 1 and math.type(n) == 'float', n)\n"
                     "assert(kq_model.load_textures(m + 1000, '') == 0)"));
    takes->texture_file = "absent.png";
    EXPECT_TRUE(load("local m = kq_model.create_from_file('ship.fake')\n"
                     "assert(kq_model.load_textures(m, '') == 0)"));
}

}  // namespace
