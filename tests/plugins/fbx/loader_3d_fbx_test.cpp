// The FBX loader on files the tests write: FBX through Assimp's exporter (its text form, which
// this Assimp reads back) and OBJ; the kernel hands it files by the loader name "FBX".
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/engine/kernel.h"
#include "core/gpu/face_u16.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/model.h"
#include "core/scene/camera.h"
#include "core/scene/scene.h"
#include "plugins/fbx/loader_3d_fbx.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/plugins/fbx/fbx_files.h"

namespace loader_3d_fbx_test {

// Models are given up through release() instead of delete. unique_ptr does not call its deleter
// for a null pointer, so an OwnedModel may also hold the null result of a failed load.
struct ReleaseModel {
    void operator()(vyk::Model* model) const { model->release(nullptr, nullptr); }
};
using OwnedModel = std::unique_ptr<vyk::Model, ReleaseModel>;

// Gives each call in the process another name, such as "fbx_quad_1" and then "fbx_nested_2", since
// all stems share the counter. A material already known by name is attached without reading its
// colours again, so a repeated name would let one test see another's material.
std::string unique_name(const char* stem)
{
    static int counter = 0;
    return std::string("fbx_") + stem + "_" + std::to_string(++counter);
}

// A null child and a child of another type both come back as nullptr, so the static_cast is
// reached only for real meshes.
vyk::Mesh* mesh_child(vyk::Node* parent, uint64_t index)
{
    vyk::Node* child = parent->get_child(index);
    return child && child->is_type_of(vyk::NODE_TYPE_MESH) ? static_cast<vyk::Mesh*>(child)
                                                            : nullptr;
}

// A unit quad, one material, in a mesh node moved by (5, 0, 0) below a null node.
void export_quad_scene(const std::string& path, const std::string& material_name)
{
    // The inner flag keeps its default of false, so the file holds a single mesh node.
    fbx_files::QuadScene quad{material_name, 1.0f, {5.0f, 0.0f, 0.0f}};
    std::string error;
    // A failed ASSERT returns from this helper only; the calling test is marked failed but runs
    // on.
    ASSERT_TRUE(fbx_files::export_quad_scene(path, quad, &error)) << error;
}

// Each test gets a fresh temporary folder, log capture, loader and empty model. The loader's model
// directory is the folder, so tests write with folder.path(name) but load by the bare name.
// Members are destroyed in reverse order: the model is released first, while the loader and the
// folder still exist.
class LoaderFBXTest : public ::testing::Test {
protected:
    void SetUp() override { loader.set_model_dir(folder.path("").c_str()); }

    TempFolder folder;
    LogCapture log;
    vyk::Loader3D_FBX loader;
    OwnedModel model{new vyk::Model};
};

TEST(LoaderFBXNames, OnlyLongEnoughNamesEndingInAKnownExtensionAreTaken)
{
    struct Case {
        const char* name;
        bool taken;
    };
    // The cases fit a rule of at least five characters of which the last three, in either case,
    // name a known format. The dot is not required: "modelobj" is taken, while "afbx" and ".fbx"
    // fail with four characters. A trailing space counts as part of the ending, so "a.fbx " is
    // refused.
    const Case cases[] = {
        {"a.fbx", true},   {"a.FBX", true},   {"a.Obj", true},     {"a.3DS", true},
        {"a.3ds", true},   {"modelobj", true}, {"a.fBx", true},    {".fbx", false},
        {"afbx", false},   {"fbx", false},     {"a.dae", false},   {"a.fbx ", false},
        {"a.stl", false},  {"", false},        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        EXPECT_EQ(vyk::Loader3D_FBX::accepts_file_name(c.name), c.taken);
    }
}

// Covers a null target, an unknown extension, a file that does not exist and a null scene. Callers
// learn of these refusals from the return value alone, as the captured log has to stay empty.
TEST_F(LoaderFBXTest, RefusalsAnswerFalseWithoutAMessage)
{
    EXPECT_FALSE(loader.load_from_file(nullptr, "scene.fbx"));
    EXPECT_FALSE(loader.load_from_file(model.get(), "scene.dae"));
    EXPECT_FALSE(loader.load_from_file(model.get(), "missing.fbx"));
    EXPECT_FALSE(loader.load_scene_from_file(nullptr, "scene.fbx", nullptr));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LoaderFBXTest, QuadsAreTriangulatedUnlessTheWholeOptionTextSwitchesItOff)
{
    const std::string material_name = unique_name("quad");
    export_quad_scene(folder.path("quad.fbx"), material_name);
    struct Case {
        const char* options;
        unsigned long faces;
    };
    // The option must match as a whole: one leading space is enough for it to be ignored, and the
    // quad still becomes two triangles.
    const Case cases[] = {{nullptr, 2}, {" triangulate_off", 2}, {"triangulate_off", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options ? c.options : "null");
        // A new model for each case, so that the count of one child below is not raised by earlier
        // loads.
        OwnedModel target(new vyk::Model);
        ASSERT_TRUE(loader.load_from_file_v2(target.get(), "quad.fbx", c.options));
        ASSERT_EQ(target->get_num_children(), 1u) << "the mesh under a null node joins the model";
        vyk::Mesh* mesh = mesh_child(target.get(), 0);
        ASSERT_NE(mesh, nullptr);
        vyk::GeometryCore* data = mesh->get_mesh_data();
        ASSERT_EQ(data->get_num_faces(), c.faces);
        const vyk::FaceU16* faces = data->get_faces_u16();
        ASSERT_NE(faces, nullptr);
        // With triangulation off the quad stays one face of four corners, which does not fit a
        // three-index face: it is counted, but its indices stay zero.
        if (c.faces == 1) {
            EXPECT_EQ(faces[0].a, 0);
            EXPECT_EQ(faces[0].b, 0);
            EXPECT_EQ(faces[0].c, 0);
        } else {
            // The triangles share no vertices: the first uses 0 to 2 and the second 3 to 5. The
            // second runs over the quad's corners 0, 2 and 3, so vertex 4 is corner 2, at (1, 1).
            EXPECT_EQ(faces[1].a, 3);
            EXPECT_EQ(faces[1].c, 5);
            const vyk::vec4 corner = data->get_position_4f(4);
            EXPECT_FLOAT_EQ(corner.x, 1.0f);
            EXPECT_FLOAT_EQ(corner.y, 1.0f);
        }
        EXPECT_FLOAT_EQ(mesh->get_position().x, 5.0f);
        vyk::Material* material = mesh->get_material_by_index(0);
        ASSERT_NE(material, nullptr);
        EXPECT_STREQ(material->get_name(), material_name.c_str());
    }
}

TEST_F(LoaderFBXTest, AMeshNodeUnderAMeshNodeJoinsThatMeshWithItsGlobalPlacement)
{
    fbx_files::QuadScene quad{unique_name("nested"), 1.0f, {5.0f, 0.0f, 0.0f}};
    quad.inner = true;
    std::string error;
    ASSERT_TRUE(fbx_files::export_quad_scene(folder.path("nested.fbx"), quad, &error)) << error;
    ASSERT_TRUE(loader.load_from_file(model.get(), "nested.fbx"));
    ASSERT_EQ(model->get_num_children(), 1u);
    vyk::Mesh* outer = mesh_child(model.get(), 0);
    ASSERT_NE(outer, nullptr);
    EXPECT_FLOAT_EQ(outer->get_position().x, 5.0f);
    ASSERT_EQ(outer->get_num_children(), 1u);
    vyk::Mesh* inner = mesh_child(outer, 0);
    ASSERT_NE(inner, nullptr);
    // The inner mesh is a child of the outer one, yet its position is not relative to it: the
    // file's local move of 1 is added to the parent's 5, giving 6.
    EXPECT_FLOAT_EQ(inner->get_position().x, 6.0f) << "the node's global placement";
    EXPECT_EQ(inner->get_mesh_data()->get_num_faces(), 2u);
}

TEST_F(LoaderFBXTest, PhongMaterialsGiveTheirColoursOnceAndTheirTextureName)
{
    const std::string name = unique_name("phong");
    // No bricks.png is written: the test checks only that the material records the texture's file
    // name. The material name is spliced into both files, because usemtl finds its newmtl entry by
    // that name.
    TempFolder::write(folder.path("part.mtl"), "newmtl " + name +
                                                   "\nillum 2\nKd 0.25 0.5 0.75\nKs 0.5 0.5 0.5\n"
                                                   "Ns 8\nmap_Kd bricks.png\n");
    TempFolder::write(folder.path("part.obj"), "mtllib part.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                               "usemtl " + name + "\nf 1 2 3\n");
    ASSERT_TRUE(loader.load_from_file(model.get(), "part.obj"));
    ASSERT_EQ(model->get_num_children(), 1u);
    vyk::Material* material = mesh_child(model.get(), 0)->get_material_by_index(0);
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->get_name(), name.c_str());
    EXPECT_FLOAT_EQ(material->get_diffuse().y, 0.5f);
    EXPECT_FLOAT_EQ(material->get_shininess(), 8.0f);
    ASSERT_EQ(material->async_loading_get_num_texture_filenames(), 1u);
    EXPECT_STREQ(material->async_loading_get_texture_filename(0), "bricks.png");
    EXPECT_EQ(model->get_material_by_name(name.c_str()), material);

    // Known by name: a second load attaches it and does not read its colours again.
    material->set_shininess(3.0f);
    OwnedModel second(new vyk::Model);
    ASSERT_TRUE(loader.load_from_file(second.get(), "part.obj"));
    EXPECT_EQ(mesh_child(second.get(), 0)->get_material_by_index(0), material);
    EXPECT_FLOAT_EQ(material->get_shininess(), 3.0f);
}

// The file is y-up, and the expected values map its (x, y, z) to the engine's (x, -z, y). The
// position (1, 2, 3) thus becomes (1, -3, 2), and the direction (-1, -2, -3) becomes (-1, 3, -2).
TEST_F(LoaderFBXTest, ASceneLoadMakesTheModelAndTheCamerasInTheEngineAxes)
{
    TempFolder::write(folder.path("eye.fbx"), fbx_files::CAMERA_FBX);
    vyk::Scene scene;
    ASSERT_TRUE(loader.load_scene_from_file(&scene, "eye.fbx", "material + mesh + camera"));
    // The file has no mesh, but the scene load still adds one model.
    EXPECT_EQ(scene.model_get_num(), 1u);
    ASSERT_EQ(scene.camera_get_num(), 1u);
    vyk::Camera* camera = scene.camera_get_by_index(0);
    EXPECT_STREQ(camera->get_name(), "eye");
    const vyk::vec4 position = camera->get_position();
    EXPECT_NEAR(position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(position.y, -3.0f, 1e-4f);
    EXPECT_NEAR(position.z, 2.0f, 1e-4f);
    // Towards the origin: the engine's (-1, 3, -2), normalised.
    const vyk::vec4 view = camera->get_view_vector();
    // The length of (-1, 3, -2): 1 + 9 + 4 = 14 under the root.
    const float length = std::sqrt(14.0f);
    EXPECT_NEAR(view.x, -1.0f / length, 1e-3f);
    EXPECT_NEAR(view.y, 3.0f / length, 1e-3f);
    EXPECT_NEAR(view.z, -2.0f / length, 1e-3f);
    // The camera text gives no aspect ratio. The tolerance is tight enough to tell 1.333 from 4/3,
    // which is about 0.0003 larger.
    EXPECT_NEAR(camera->get_aspect(), 1.333f, 1e-6f);
    EXPECT_NEAR(camera->get_fov(), 60.0f, 1e-3f);
    EXPECT_NEAR(camera->get_znear(), 0.5f, 1e-6f);

    OwnedModel model_only(new vyk::Model);
    EXPECT_TRUE(loader.load_from_file(model_only.get(), "eye.fbx"));
    EXPECT_EQ(model_only->get_num_children(), 0u) << "model loads make no cameras";
}

// Goes through the kernel instead of the fixture's loader, so the directory is passed with the
// call. The order matters: the module is loaded and initialised before the kernel is asked for a
// model, and terminated before it is unloaded.
TEST_F(LoaderFBXTest, TheKernelLoadsThroughTheModuleByItsLoaderName)
{
    export_quad_scene(folder.path("quad.fbx"), unique_name("kernel"));
    vyk::Kernel* kernel = vyk::Kernel::get();
    vyk::Plugin* plugin = kernel->load_plugin(ZORVANE_FBX_MODULE, false, false);
    ASSERT_NE(plugin, nullptr);
    EXPECT_STREQ(plugin->get_name(), "FBX");
    EXPECT_EQ(plugin->get_type(), vyk::PLUGIN_TYPE_LOADER_3D);
    ASSERT_TRUE(plugin->initialize());
    vyk::MeshDataVertexAttribsAllocParams params;
    const std::string dir = folder.path("");
    // Released at the end of the test, after the module has been unloaded, so the model has to
    // outlive the plugin that filled it.
    OwnedModel loaded(kernel->load_model_from_file_fbx(params, "quad.fbx", dir.c_str(),
                                                       dir.c_str()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->get_num_children(), 1u);
    plugin->terminate();
    EXPECT_GE(kernel->unload_plugin(plugin), 0);
}

}  // namespace loader_3d_fbx_test
