// The 3D core's resources: model loading with its vertex-allocation parameters, those
// parameters, mega geometries, the next-scene request, the scene directory and the lookups in
// the core scene.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/plugin_mgr.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "core/mesh/mega_geometry.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/model.h"
#include "core/plugin_api/loader_3d.h"
#include "core/scene/scene.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/window_3d.h"
#include "tests/host/core/recording_window.h"
#include "tests/support/built_in_loader.h"

namespace {

using qoz::Core3D;
using vyk::MeshDataVertexAttribsAllocParams;

// ---- Vertex-allocation parameters ----

void expect_defaults(const MeshDataVertexAttribsAllocParams& p)
{
    // These are EXPECT checks, so one run reports every field that differs instead of stopping at
    // the first.
    EXPECT_TRUE(p.use_std_attribs);
    EXPECT_FALSE(p.use_separate_arrays);
    EXPECT_FALSE(p.force_face_u32);
    EXPECT_EQ(p.vertex_alignment, 0);
    for (int dim : p.vertex_attrib_dim)
        EXPECT_EQ(dim, 4);
    EXPECT_EQ(p.num_vertices, 0u);
    EXPECT_EQ(p.num_user_attribs, 0u);
    EXPECT_TRUE(p.use_vertex_particles);
}

TEST(Core3DAllocParams, AResetRestoresEveryDefault)
{
    // A new core is checked before anything is set, so the reset below is measured against the
    // state a core really starts in.
    Core3D core;
    expect_defaults(core.get_mesh_vertex_alloc_params());

    // Every value set here differs from its default, for example false for the two flags that
    // start true, so a field the reset forgot would show in the last check.
    core.set_mesh_vertex_alloc_params_use_std_attribs(false);
    core.set_mesh_vertex_alloc_params_use_separate_arrays(true);
    core.set_mesh_vertex_alloc_params_force_face_u32(true);
    core.set_mesh_vertex_alloc_params_alignment(16);
    for (unsigned long i = 0; i < 16; ++i)
        core.set_mesh_vertex_alloc_params_set_vertex_attrib_dim(i, 2);
    core.set_mesh_vertex_alloc_params_num_vertices(1000);
    core.set_mesh_vertex_alloc_params_num_user_attribs(3);
    core.set_mesh_vertex_alloc_params_use_vertex_particles(false);
    core.reset_mesh_vertex_alloc_params();

    expect_defaults(core.get_mesh_vertex_alloc_params());
}

TEST(Core3DAllocParams, EachSetterChangesItsOwnFieldOnly)
{
    using Params = MeshDataVertexAttribsAllocParams;
    // One row describes the same change twice: `set` makes it through the core's setter, `expect`
    // makes it directly on a plain parameter struct.
    struct Case {
        const char* what;
        std::function<void(Core3D&)> set;
        std::function<void(Params&)> expect;
    };
    // The values are chosen to expose lost range. The alignment -8 must keep its sign, and
    // 5000000000 is above 4294967296, so a count cut to 32 bits would come back as 705032704.
    // Dimension indexes run from 0 to 15. The row with index 16 leaves the expected struct
    // untouched, so that call must change nothing.
    const Case cases[] = {
        {"standard attributes",
         [](Core3D& c) { c.set_mesh_vertex_alloc_params_use_std_attribs(false); },
         [](Params& p) { p.use_std_attribs = false; }},
        {"separate arrays",
         [](Core3D& c) { c.set_mesh_vertex_alloc_params_use_separate_arrays(true); },
         [](Params& p) { p.use_separate_arrays = true; }},
        {"32-bit faces", [](Core3D& c) { c.set_mesh_vertex_alloc_params_force_face_u32(true); },
         [](Params& p) { p.force_face_u32 = true; }},
        {"alignment", [](Core3D& c) { c.set_mesh_vertex_alloc_params_alignment(-8); },
         [](Params& p) { p.vertex_alignment = -8; }},
        {"first dimension",
         [](Core3D& c) { c.set_mesh_vertex_alloc_params_set_vertex_attrib_dim(0, 1); },
         [](Params& p) { p.vertex_attrib_dim[0] = 1; }},
        {"last dimension",
         [](Core3D& c) { c.set_mesh_vertex_alloc_params_set_vertex_attrib_dim(15, 3); },
         [](Params& p) { p.vertex_attrib_dim[15] = 3; }},
        {"dimension past the end",
         [](Core3D& c) { c.set_mesh_vertex_alloc_params_set_vertex_attrib_dim(16, 3); },
         [](Params&) {}},
        {"vertices", [](Core3D& c) { c.set_mesh_vertex_alloc_params_num_vertices(5000000000ul); },
         [](Params& p) { p.num_vertices = 5000000000ul; }},
        {"user attributes", [](Core3D& c) { c.set_mesh_vertex_alloc_params_num_user_attribs(7); },
         [](Params& p) { p.num_user_attribs = 7; }},
        {"vertex particles",
         [](Core3D& c) { c.set_mesh_vertex_alloc_params_use_vertex_particles(false); },
         [](Params& p) { p.use_vertex_particles = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new core for each row keeps one setter's change out of the next row's comparison.
        Core3D core;
        // The expectation starts from the struct's own defaults and then takes the one edit. A row
        // therefore also fails if a new core and a default-made struct disagree.
        Params expected;
        c.expect(expected);
        c.set(core);
        const Params got = core.get_mesh_vertex_alloc_params();
        EXPECT_EQ(got.use_std_attribs, expected.use_std_attribs);
        EXPECT_EQ(got.use_separate_arrays, expected.use_separate_arrays);
        EXPECT_EQ(got.force_face_u32, expected.force_face_u32);
        EXPECT_EQ(got.vertex_alignment, expected.vertex_alignment);
        // All sixteen dimensions are compared, so a setter that wrote to a neighbouring slot would
        // be caught as well.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(got.vertex_attrib_dim[i], expected.vertex_attrib_dim[i]) << "index " << i;
        EXPECT_EQ(got.num_vertices, expected.num_vertices);
        EXPECT_EQ(got.num_user_attribs, expected.num_user_attribs);
        EXPECT_EQ(got.use_vertex_particles, expected.use_vertex_particles);
    }
}

// ---- Model and model-scene loading ----

struct LoadCall {
    // The name of the loader method that was reached, which tells a load with options from one
    // without.
    std::string entry;
    std::string filename;
    // Holds the text "(null)" when the loader got a null pointer or when the method takes no
    // options.
    std::string options;
    // Both folders are read from the loader while the load call runs, so they show what had been
    // set before the loader was asked.
    std::string model_dir;
    std::string resource_dir;
};

// A loader plug-in that takes every file and records how it was asked.
class RecordingLoader : public vyk::Loader3D {
public:
    // The name is a parameter because the tests register this one class under the names the core
    // looks for, such as "FBX" and "Assimp".
    explicit RecordingLoader(const char* name)
    {
        set_type(vyk::PLUGIN_TYPE_LOADER_3D);
        set_name(name);
    }
    bool load_from_file(vyk::Model*, const char* filename) override
    {
        return record("load_from_file", filename, nullptr);
    }
    bool load_from_file_v2(vyk::Model*, const char* filename, const char* options) override
    {
        return record("load_from_file_v2", filename, options);
    }
    bool load_scene_from_file(vyk::Scene*, const char* filename, const char* options) override
    {
        return record("load_scene_from_file", filename, options);
    }

    std::vector<LoadCall> calls;

private:
    // The strings are copied, so the record stays valid after the caller's pointers are gone. Only
    // `options` may be null here: it is replaced by a text because a std::string cannot be built
    // from a null pointer. The answer is true, so the core sees a successful load although the
    // model or scene is left as it was.
    bool record(const char* entry, const char* filename, const char* options)
    {
        calls.push_back({entry, filename, options ? options : "(null)", get_model_dir(),
                         get_resource_dir()});
        return true;
    }
};

// Models are given back through `release` rather than a plain delete. A unique_ptr does not call
// its deleter for null, so a failed load can be wrapped as well.
struct ReleaseModel {
    void operator()(vyk::Model* model) const { model->release(nullptr, nullptr); }
};
using OwnedModel = std::unique_ptr<vyk::Model, ReleaseModel>;

// The kernel runs only between SetUp and TearDown, while the core is a member: it is built before
// the kernel starts and destroyed after the kernel has stopped and the plug-ins are unloaded.
class Core3DLoading : public ::testing::Test {
protected:
    void SetUp() override { vyk::Kernel::get()->start(); }
    void TearDown() override
    {
        vyk::Kernel::get()->stop();
        vyk::PluginMgr::get()->unload_all_plugins();
    }

    static vyk::Loader3D* built_in(const char* name) { return vyk::built_in_loader(name); }

    // Listed after the built-in loaders; the plug-in manager owns it.
    RecordingLoader* add_loader(const char* name)
    {
        // The returned pointer is borrowed and is good only until `unload_all_plugins`, which runs
        // in TearDown and, in the looping test, at the end of each row.
        auto* loader = new RecordingLoader(name);
        vyk::PluginMgr::get()->insert_plugin(loader);
        return loader;
    }

    Core3D core;
};

// Each row registers a recorder under the name its load function needs, loads through the core,
// then reads from the recorder which method was reached and with what.
TEST_F(Core3DLoading, LoadersReceiveTheFileTheFoldersAndTheCoresParameters)
{
    using Load = std::function<vyk::Model*(Core3D&)>;
    struct Case {
        const char* what;
        const char* loader_name;
        Load load;
        const char* entry;
        const char* options;
    };
    // The first row registers the recorder as "Other": `load_model3d` names no loader, yet the
    // call still has to reach it.
    const Case cases[] = {
        {"any loader", "Other", [](Core3D& c) { return c.load_model3d("ship.x", "m/", "r/"); },
         "load_from_file", "(null)"},
        {"FBX", "FBX", [](Core3D& c) { return c.load_model3d_fbx("ship.x", "m/", "r/"); },
         "load_from_file", "(null)"},
        {"FBX with options", "FBX",
         [](Core3D& c) { return c.load_model3d_fbx_v2("ship.x", "m/", "r/", "scale=2"); },
         "load_from_file_v2", "scale=2"},
        {"Assimp", "Assimp", [](Core3D& c) { return c.load_model3d_assimp("ship.x", "m/", "r/"); },
         "load_from_file", "(null)"},
        {"Assimp with options", "Assimp",
         [](Core3D& c) { return c.load_model3d_assimp_v2("ship.x", "m/", "r/", "flip"); },
         "load_from_file_v2", "flip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingLoader* loader = add_loader(c.loader_name);
        // Both values differ from the defaults of 0 and false, so finding them on the model proves
        // that the core passed its own parameters on.
        core.set_mesh_vertex_alloc_params_alignment(32);
        core.set_mesh_vertex_alloc_params_use_separate_arrays(true);

        OwnedModel model(c.load(core));

        // A fatal check, since the lines below follow the pointer.
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->get_vertex_alignment(), 32);
        EXPECT_TRUE(model->get_separate_vertex_arrays_state());
        ASSERT_EQ(loader->calls.size(), 1u);
        EXPECT_EQ(loader->calls[0].entry, c.entry);
        EXPECT_EQ(loader->calls[0].filename, "ship.x");
        EXPECT_EQ(loader->calls[0].options, c.options);
        EXPECT_EQ(loader->calls[0].model_dir, "m/");
        EXPECT_EQ(loader->calls[0].resource_dir, "r/");
        // The model is released by hand before the plug-ins go. Left to the end of the loop body,
        // its release would come after the loader that was given it had been destroyed. The next
        // row then starts without this row's recorder.
        model.reset();
        vyk::PluginMgr::get()->unload_all_plugins();
    }
}

// The built-in loaders read no such file, but they are the ones asked, with the folders given.
TEST_F(Core3DLoading, BuiltInLoadsGoToTheKernelsOwnLoaders)
{
    // Only the scene row uses this, through a captured reference. The other rows wrap the result
    // in an OwnedModel, so a model that came back against expectation would fail the check without
    // leaking.
    vyk::Scene scene;
    const struct {
        const char* what;
        const char* loader;
        std::function<bool(Core3D&)> load;
    } cases[] = {
        {"3ds", "VYK_plugin_core_lib3ds",
         [](Core3D& c) { return OwnedModel(c.load_model3d_3ds("a.3ds", "m/", "r/")) != nullptr; }},
        {"stl", "STL",
         [](Core3D& c) { return OwnedModel(c.load_model3d_stl("a.stl", "m/", "r/")) != nullptr; }},
        {"obj", "ObjLoaderV1",
         [](Core3D& c) { return OwnedModel(c.load_model3d_obj("a.obj", "m/", "r/")) != nullptr; }},
        {"3ds scene", "VYK_plugin_core_lib3ds",
         [&scene](Core3D& c) { return c.load_scene_3ds(&scene, "a.3ds", "m/", "r/"); }},
    };
    // Must name the same loader as the "obj" row, because that row looks for its folders on this
    // one.
    vyk::Kernel::get()->set_current_3d_obj_loader_name("ObjLoaderV1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vyk::Loader3D* loader = built_in(c.loader);
        ASSERT_NE(loader, nullptr);
        // The first and the last row share one loader. Without this marker the last row would find
        // the "m/" left by the first and pass even if the scene load had set no folder.
        loader->set_model_dir("unset/");

        EXPECT_FALSE(c.load(core));
        EXPECT_STREQ(loader->get_model_dir(), "m/");
        EXPECT_STREQ(loader->get_resource_dir(), "r/");
    }
}

TEST_F(Core3DLoading, ANullFileNameOrAMissingLoaderGivesNull)
{
    // Only an Assimp loader is added. The two FBX calls below therefore fail for want of a loader
    // although they have a file name, while the Assimp call fails for its null name although its
    // loader is there.
    RecordingLoader* assimp = add_loader("Assimp");

    EXPECT_EQ(core.load_model3d_fbx_v2("ship.fbx", nullptr, nullptr, "opts"), nullptr);
    EXPECT_EQ(core.load_model3d_fbx("ship.fbx", nullptr, nullptr), nullptr);
    EXPECT_EQ(core.load_model3d(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(core.load_model3d_assimp_v2(nullptr, nullptr, nullptr, "opts"), nullptr);
    EXPECT_EQ(core.load_model3d_3ds(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(core.load_model3d_obj(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(core.load_model3d_stl(nullptr, nullptr, nullptr), nullptr);
    // The null name was turned down before the loader was asked.
    EXPECT_TRUE(assimp->calls.empty());
}

TEST_F(Core3DLoading, ModelScenesGoToTheNamedLoaderAndNeedASceneAndAFileName)
{
    RecordingLoader* fbx = add_loader("FBX");
    vyk::Scene scene;

    // The FBX recorder is already registered, so these refusals come from the null scene or the
    // null name and not from a missing loader.
    EXPECT_FALSE(core.load_scene_fbx(nullptr, "level.fbx", "m/", "r/"));
    EXPECT_FALSE(core.load_scene_fbx(&scene, nullptr, "m/", "r/"));
    EXPECT_FALSE(core.load_scene_3ds(nullptr, "level.3ds", "m/", "r/"));
    EXPECT_TRUE(fbx->calls.empty());

    EXPECT_TRUE(core.load_scene_fbx(&scene, "level.fbx", "m/", "r/"));
    ASSERT_EQ(fbx->calls.size(), 1u);
    EXPECT_EQ(fbx->calls[0].entry, "load_scene_from_file");
    EXPECT_EQ(fbx->calls[0].filename, "level.fbx");
    EXPECT_EQ(fbx->calls[0].model_dir, "m/");
}

// ---- Mega geometries ----

TEST(Core3DMegaGeometries, KillingOneKeepsTheOthersAndASecondKillFails)
{
    Core3D core;
    auto* first = new vyk::MegaGeometry;
    auto* second = new vyk::MegaGeometry;
    EXPECT_FALSE(core.mega_geometry_add(nullptr));
    ASSERT_TRUE(core.mega_geometry_add(first));
    ASSERT_TRUE(core.mega_geometry_add(second));
    // The ids are copied while both objects are alive, so the lookups after a kill need not follow
    // a pointer to a killed geometry.
    const int first_id = first->getid();
    const int second_id = second->getid();
    ASSERT_NE(first_id, second_id);
    EXPECT_EQ(core.mega_geometry_get(first_id), first);

    EXPECT_TRUE(core.mega_geometry_kill(first_id));
    EXPECT_EQ(core.mega_geometry_get(first_id), nullptr);
    // Removing the first leaves the second under its old id: ids do not move up to fill the gap.
    EXPECT_EQ(core.mega_geometry_get(second_id), second);
    EXPECT_FALSE(core.mega_geometry_kill(first_id));

    EXPECT_TRUE(core.mega_geometry_kill(second_id));
    EXPECT_EQ(core.mega_geometry_get(second_id), nullptr);
}

// ---- Next-scene request ----

TEST(Core3DNextScene, AnEmptyOrNullNameClearsTheRequest)
{
    Core3D core;
    EXPECT_EQ(core.load_new_scene_get_filename_len(), 0u);

    core.load_new_scene_set_filename("next/level2.xml");
    EXPECT_EQ(core.load_new_scene_get_filename(), "next/level2.xml");
    // The length counts characters without a terminator: 5 for "next/", 6 for "level2" and 4 for
    // ".xml" make 15.
    EXPECT_EQ(core.load_new_scene_get_filename_len(), 15u);

    core.load_new_scene_set_filename("");
    EXPECT_EQ(core.load_new_scene_get_filename(), "");
    EXPECT_EQ(core.load_new_scene_get_filename_len(), 0u);

    // A name is set again first, so that the null has something to clear; after the empty name
    // above, the length would be 0 anyway.
    core.load_new_scene_set_filename("a.xml");
    core.load_new_scene_set_filename(nullptr);
    EXPECT_EQ(core.load_new_scene_get_filename_len(), 0u);
}

// A script's render thread writes while the host polls: the host sees whole names only.
TEST(Core3DNextScene, TheHostNeverReadsAHalfWrittenName)
{
    Core3D core;
    // The two names differ in every character position and in length, 300 against 5, so a mixture
    // or a cut copy equals neither.
    const std::string a(300, 'a');
    const std::string b = "b.xml";
    std::thread script([&] {
        for (int i = 0; i < 3000; ++i)
            core.load_new_scene_set_filename(i % 2 ? a.c_str() : b.c_str());
    });
    // Only this thread touches the flag, so it needs no lock. A fatal check inside the loop would
    // leave the test with the thread still joinable, which ends the program.
    bool torn = false;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = core.load_new_scene_get_filename();
        // An empty name is allowed, because the host may poll before the script's first write.
        if (!name.empty() && name != a && name != b)
            torn = true;
    }
    // The join comes before the end of the scope, since the thread uses `core`, `a` and `b` by
    // reference.
    script.join();
    EXPECT_FALSE(torn);
}

// ---- Scene directory ----

TEST(Core3DSceneDirectory, TheDirectoryIsTheFolderOfTheSceneFileWithATrailingSlash)
{
    // The folder is what stands before the last slash, or "." when there is none, and a slash is
    // then added. So "demo.xml" gives "./", and "/demo.xml", whose folder is "/", gives "//".
    const struct {
        const char* path;
        const char* directory;
    } cases[] = {
        {"demo.xml", "./"},
        {"/scenes/a/demo.xml", "/scenes/a/"},
        {"scenes/demo.xml", "scenes/"},
        {"/demo.xml", "//"},
        {"", "./"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Core3D core;
        const std::string path = c.path;
        EXPECT_TRUE(core.init_script_directory(path.c_str()));
        EXPECT_STREQ(core.get_scenegraph_directory(), c.directory);
        // Finding the folder must not shorten or alter the caller's own string.
        EXPECT_EQ(path, c.path);
    }
}

TEST(Core3DSceneDirectory, ANullPathKeepsThePreviousDirectory)
{
    Core3D core;
    ASSERT_TRUE(core.init_script_directory("/scenes/a/demo.xml"));
    EXPECT_FALSE(core.init_script_directory(nullptr));
    EXPECT_STREQ(core.get_scenegraph_directory(), "/scenes/a/");
}

// ---- Lookups in the core scene ----

TEST(Core3DSceneLookups, WithoutASceneNothingIsFoundOrAdded)
{
    // No `create_scene3d` here: each lookup and each change has to answer null or false instead of
    // reaching into a scene that does not exist.
    Core3D core;
    vyk::Node node;
    EXPECT_EQ(core.get_node(node.getid()), nullptr);
    EXPECT_FALSE(core.add_vyk_node_to_scene_data_cache(&node));
    EXPECT_FALSE(core.remove_vyk_node_from_scene_data_cache(&node));
    EXPECT_EQ(core.fetch_vyk_node_from_scene_data_cache(node.getid()), nullptr);
    EXPECT_FALSE(core.VYK_add_node_to_scene_graph(&node));
}

TEST(Core3DSceneLookups, TheEngineNodeCacheAddsFindsAndForgetsAndCountsAsAChange)
{
    Core3D core;
    ASSERT_TRUE(core.create_scene3d());
    qoz::SceneData* data = core.get_scene3d()->get_scene_data();
    // The node lives on the stack and goes before the core does, so the test takes it out of the
    // cache before it ends.
    vyk::Node node;

    // Only a rise of the version is required, not a step of one.
    const int version = data->get_data_version();
    EXPECT_TRUE(core.add_vyk_node_to_scene_data_cache(&node));
    EXPECT_GT(data->get_data_version(), version);
    EXPECT_EQ(core.fetch_vyk_node_from_scene_data_cache(node.getid()), &node);

    // Read again after the add, which has already raised the version. Compared with the older
    // number, the removal would seem to count even if it changed nothing.
    const int added = data->get_data_version();
    EXPECT_TRUE(core.remove_vyk_node_from_scene_data_cache(&node));
    EXPECT_GT(data->get_data_version(), added);
    EXPECT_EQ(core.fetch_vyk_node_from_scene_data_cache(node.getid()), nullptr);
}

TEST(Core3DSceneLookups, SceneNodesAreFoundByIdInTheCoreScene)
{
    Core3D core;
    ASSERT_TRUE(core.create_scene3d());
    // A node of a listed kind: the scene's store destroys it.
    auto* node = new qoz::SceneNodeScript;
    ASSERT_TRUE(core.get_scene3d()->get_scene_data()->add_node(node));

    EXPECT_EQ(core.get_node(node->getid()), node);
    // An id 1000 above that of the added node stands for one the scene does not know.
    EXPECT_EQ(core.get_node(node->getid() + 1000), nullptr);
}

// Here the core has its scene, unlike the test without one, but no engine scene was set up, and
// that alone is enough for the refusal.
TEST(Core3DSceneLookups, NoEngineSceneMeansNoNodeJoinsTheSceneGraph)
{
    Core3D core;
    ASSERT_TRUE(core.create_scene3d());
    vyk::Node node;
    EXPECT_FALSE(core.VYK_add_node_to_scene_graph(&node));
}

// ---- Textures and materials made reachable by id ----

class Core3DLoaderResources : public ::testing::Test {
protected:
    void TearDown() override
    {
        core.remove_win3d(&window);
        // The managers are reached through a global `get()` and outlast the test, so what a test
        // created in them is released here and does not show up in the next one.
        vyk::TextureMgr::get()->release_all_textures(nullptr, nullptr);
        vyk::MaterialMgr::get()->release_all_resources(nullptr, nullptr);
    }

    Core3D core;
    qoz::Window3D window;
};

TEST_F(Core3DLoaderResources, WithoutACurrentWindowNothingIsRegistered)
{
    ASSERT_TRUE(core.create_scene3d());
    // A texture is waiting to be registered, so the false below is due to the missing window and
    // not to an empty manager.
    vyk::Texture* texture = vyk::TextureMgr::get()->create_texture();

    EXPECT_FALSE(core.update_scenegraph_material_texture_nodes());
    EXPECT_EQ(core.fetch_vyk_node_from_scene_data_cache(texture->getid()), nullptr);
}

// The current window is the one the registry made on this thread.
TEST_F(Core3DLoaderResources, TexturesAndMaterialsOfTheManagersBecomeReachableById)
{
    ASSERT_TRUE(core.create_scene3d());
    qoz::Window3D* current = hosttest::create_recording_window(core);
    ASSERT_NE(current, nullptr);
    vyk::Texture* texture = vyk::TextureMgr::get()->create_texture();
    vyk::Material* material = vyk::MaterialMgr::get()->create_material("hull");

    // One call has to serve both places checked below: the scene's node cache, and the current
    // window's own lookups of textures and materials.
    EXPECT_TRUE(core.update_scenegraph_material_texture_nodes());

    EXPECT_EQ(core.fetch_vyk_node_from_scene_data_cache(texture->getid()), texture);
    EXPECT_EQ(core.fetch_vyk_node_from_scene_data_cache(material->getid()), material);
    EXPECT_EQ(current->fetch_VYK_texture(texture->getid()), texture);
    EXPECT_EQ(current->fetch_VYK_material(material->getid()), material);
    // The window was made by this test, so the test ends it, while the textures and materials it
    // was given still exist; TearDown releases those afterwards.
    EXPECT_TRUE(core.kill_window3d(current->getid()));
}

}  // namespace
