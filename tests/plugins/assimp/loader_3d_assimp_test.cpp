// The Assimp loader on files the tests write (OBJ with its MTL, binary STL) and on scenes built
// in memory where a file cannot hold the case (a material without a diffuse key, two materials
// of one name, point and line faces).
#include <gtest/gtest.h>

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>
#include <lib3ds/camera.h>
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/tripod.h"
#include "core/base/vec4.h"
#include "core/gpu/face_u16.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/loaders/lib3ds_adapter.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/model.h"
#include "plugins/assimp/loader_3d_assimp.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/core/loaders/stl_writer.h"

namespace loader_3d_assimp_test {

// Tests the loader along two paths. File tests write into a temporary folder and call
// load_from_file, which looks in the folder that SetUp hands to the loader. Scene tests build an
// aiScene by hand and call build_material, build_model or processNode directly, with no file
// involved. Both end in a vyk::Model whose children are then inspected, and in materials found by
// name in the process-wide MaterialMgr. Since that manager outlives each test, material names must
// not be reused between tests.
struct ReleaseModel {
    void operator()(vyk::Model* model) const { model->release(nullptr, nullptr); }
};
using OwnedModel = std::unique_ptr<vyk::Model, ReleaseModel>;

// Material names are known process-wide once built: each test names its own.
std::string unique_name(const char* stem)
{
    // One counter serves every stem, so the names differ even when two tests use the same stem:
    // "red" may give assimp_red_1 and the following "blue" assimp_blue_2.
    static int counter = 0;
    return std::string("assimp_") + stem + "_" + std::to_string(++counter);
}

std::string line_of(const std::string& message) { return "[Assimp] " + message; }

// The tolerance is absolute, 1e-5 for each component, so a failure names the component that is
// off.
void expect_vec4(const vyk::vec4& got, float x, float y, float z, float w)
{
    EXPECT_NEAR(got.x, x, 1e-5f);
    EXPECT_NEAR(got.y, y, 1e-5f);
    EXPECT_NEAR(got.z, z, 1e-5f);
    EXPECT_NEAR(got.w, w, 1e-5f);
}

// Answers null both for a missing child and for a child that is not a mesh. The node walk test
// relies on the second case to recognise a plain object.
vyk::Mesh* mesh_child(vyk::Node* parent, uint64_t index)
{
    vyk::Node* child = parent->get_child(index);
    return child && child->is_type_of(vyk::NODE_TYPE_MESH) ? static_cast<vyk::Mesh*>(child)
                                                            : nullptr;
}

// Gives null when no resource has the name, so callers assert on the result before they read
// through it. The cast relies on the material manager holding materials only.
vyk::Material* named_material(const std::string& name)
{
    return static_cast<vyk::Material*>(vyk::MaterialMgr::get()->get_resource(name.c_str()));
}

// ---- Scenes built in memory (aiScene frees what its arrays hold) ----

aiMaterial* material_named(const std::string& name)
{
    // Carries a name and no other key, so whatever else a test reads from it is a default. The
    // caller owns the result until scene_of or a unique_ptr takes it.
    aiMaterial* material = new aiMaterial;
    const aiString text(name);
    material->AddProperty(&text, AI_MATKEY_NAME);
    return material;
}

// A mesh of `vertices` points along x and one face per entry of `faces`.
aiMesh* mesh_of(unsigned int vertices, const std::vector<std::vector<unsigned int>>& faces,
                unsigned int material_index)
{
    // Normals, colours, texture coordinates and mPrimitiveTypes stay unset; a test that needs one
    // of them adds it. The faces may have any number of indices, which is how points and lines get
    // in.
    aiMesh* mesh = new aiMesh;
    mesh->mNumVertices = vertices;
    // Allocated with new[] because aiMesh frees its arrays with delete[]; the same holds for the
    // faces and for the indices of each face.
    mesh->mVertices = new aiVector3D[vertices];
    for (unsigned int i = 0; i < vertices; ++i)
        mesh->mVertices[i] = aiVector3D(static_cast<float>(i), 0.0f, 0.0f);
    mesh->mNumFaces = static_cast<unsigned int>(faces.size());
    mesh->mFaces = new aiFace[faces.size()];
    for (size_t f = 0; f < faces.size(); ++f) {
        mesh->mFaces[f].mNumIndices = static_cast<unsigned int>(faces[f].size());
        mesh->mFaces[f].mIndices = new unsigned int[faces[f].size()];
        for (size_t k = 0; k < faces[f].size(); ++k)
            mesh->mFaces[f].mIndices[k] = faces[f][k];
    }
    // An index into the scene's material array, so it must fit the order of the materials given to
    // scene_of.
    mesh->mMaterialIndex = material_index;
    return mesh;
}

// Takes over the raw pointers: from here on the scene frees the materials and meshes, and a caller
// must not. The root node lists no mesh, so a test that goes through the nodes has to fill in
// mNumMeshes and mMeshes itself. build_model works without that, as the tests that call it show.
std::unique_ptr<aiScene> scene_of(std::vector<aiMaterial*> materials, std::vector<aiMesh*> meshes)
{
    std::unique_ptr<aiScene> scene(new aiScene);
    scene->mNumMaterials = static_cast<unsigned int>(materials.size());
    // Only the pointer arrays are new here; the objects they point to are the caller's, handed
    // over.
    scene->mMaterials = new aiMaterial*[materials.size()];
    for (size_t i = 0; i < materials.size(); ++i)
        scene->mMaterials[i] = materials[i];
    scene->mNumMeshes = static_cast<unsigned int>(meshes.size());
    scene->mMeshes = new aiMesh*[meshes.size()];
    for (size_t i = 0; i < meshes.size(); ++i)
        scene->mMeshes[i] = meshes[i];
    scene->mRootNode = new aiNode("root");
    return scene;
}

class LoaderAssimpTest : public ::testing::Test {
protected:
    // The path of the empty name ends in a separator. Without it "part.obj" would be glued to the
    // folder's own name and not be found.
    void SetUp() override { loader.set_model_dir(folder.path("").c_str()); }

    void write(const std::string& name, const std::string& content)
    {
        TempFolder::write(folder.path(name), content);
    }

    // Members are destroyed in reverse order: the model is released first, then the loader goes,
    // and the log capture and the folder outlive both.
    TempFolder folder;
    LogCapture log;
    Loader3D_Assimp loader;
    OwnedModel model{new vyk::Model};
};

// ---- Files ----

TEST_F(LoaderAssimpTest, AnObjWithItsMtlGivesOneMeshPerMaterialWithTheFilesColours)
{
    // Kept in variables because the same name goes into the MTL, into the OBJ's usemtl and into
    // the lookup afterwards.
    const std::string red = unique_name("red");
    const std::string blue = unique_name("blue");
    // The two materials differ where the loader has a choice to make: red has a shininess of 0 and
    // a texture, blue a shininess of 40 and no texture.
    write("part.mtl", "newmtl " + red +
                          "\nKd 1 0 0\nKs 0.25 0.5 0.75\nKa 0.1 0.2 0.3\nd 0.5\nNs 0\n"
                          "map_Kd bricks.png\n"
                          "newmtl " + blue + "\nKd 0 0 1\nNs 40\n");
    // Corners are written as position//normal with no texture coordinate, which is why uv0 is
    // expected to keep its allocated value further down.
    write("part.obj",
          "mtllib part.mtl\n"
          "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\n"
          "o quad\nusemtl " + red + "\nf 1//1 2//1 3//1 4//1\n"
          "o tri\nusemtl " + blue + "\nf 1//1 2//1 3//1\n");
    ASSERT_TRUE(loader.load_from_file(model.get(), "part.obj"));

    vyk::Material* red_material = named_material(red);
    vyk::Material* blue_material = named_material(blue);
    ASSERT_NE(red_material, nullptr);
    ASSERT_NE(blue_material, nullptr);
    // The fourth component is 1 although the MTL says "d 0.5": the file's opacity does not reach
    // the diffuse colour.
    expect_vec4(red_material->get_diffuse(), 1, 0, 0, 1);
    EXPECT_FLOAT_EQ(red_material->get_shininess(), 1.0f) << "a shininess of 0 becomes 1";
    EXPECT_FLOAT_EQ(blue_material->get_shininess(), 40.0f);
    ASSERT_EQ(red_material->async_loading_get_num_texture_filenames(), 1u);
    EXPECT_STREQ(red_material->async_loading_get_texture_filename(0), "bricks.png");
    EXPECT_EQ(blue_material->async_loading_get_num_texture_filenames(), 0u);

    ASSERT_EQ(model->get_num_children(), 2u);
    int quads = 0, triangles = 0;
    // The order of the children is not relied on; each mesh is recognised by its material.
    for (uint64_t c = 0; c < model->get_num_children(); ++c) {
        vyk::Mesh* mesh = mesh_child(model.get(), c);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->get_num_materials(), 1u);
        vyk::Material* material = mesh->get_material_by_index(0);
        vyk::GeometryCore* data = mesh->get_mesh_data();
        const unsigned long faces = data->get_num_faces();
        if (material == red_material) {
            ++quads;
            EXPECT_EQ(faces, 2u) << "the quad is triangulated";
        } else {
            ++triangles;
            EXPECT_EQ(material, blue_material);
            EXPECT_EQ(faces, 1u);
        }
        // Faces carry the engine material's id, not Assimp's index into the scene's materials.
        for (unsigned long f = 0; f < faces; ++f)
            EXPECT_EQ(data->get_face_material_ids()[f], material->getid());
        for (unsigned long k = 0; k < data->get_num_vertices(); ++k) {
            SCOPED_TRACE("vertex " + std::to_string(k));
            // The OBJ gives no vertex colours, so every vertex is white.
            expect_vec4(data->get_color(k), 1, 1, 1, 1);
            expect_vec4(data->get_uv0(k), 0, 0, 0, 1);  // as allocated
            expect_vec4(data->get_normal(k), 0, 0, 1, 0);
        }
    }
    // One of each, so the two children cannot both be the same part.
    EXPECT_EQ(quads, 1);
    EXPECT_EQ(triangles, 1);
}

TEST_F(LoaderAssimpTest, TextureCoordinatesAndVertexPositionsComeFromTheFile)
{
    // The three corners use positions and coordinates 1, 2 and 3 in that order, so vertex 1 is (2,
    // 0, 0) with uv (0.75, 0.5).
    write("uv.obj", "v 0 0 0\nv 2 0 0\nv 0 3 0\nvt 0.25 0.5\nvt 0.75 0.5\nvt 0.25 1\n"
                    "f 1/1 2/2 3/3\n");
    ASSERT_TRUE(loader.load_from_file(model.get(), "uv.obj"));
    ASSERT_EQ(model->get_num_children(), 1u);
    vyk::GeometryCore* data = mesh_child(model.get(), 0)->get_mesh_data();
    ASSERT_EQ(data->get_num_vertices(), 3u);
    expect_vec4(data->get_position_4f(1), 2, 0, 0, 1);
    // A uv taken from the file has z and w of 1, unlike the (0, 0, 0, 1) that an unset one keeps.
    expect_vec4(data->get_uv0(1), 0.75f, 0.5f, 1, 1);
    expect_vec4(data->get_uv0(2), 0.25f, 1, 1, 1);
}

TEST_F(LoaderAssimpTest, ABinaryStlLoadsAsOneMesh)
{
    // The braces zero the whole record, so only the corners and the normal's z need filling in.
    stl_writer::Record record{};
    const float corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Nine floats go over in one block, three for each corner, so the record's vertices must be
    // laid out like this array.
    std::memcpy(record.vertices, corners, sizeof corners);
    record.normal[2] = 1.0f;
    write("part.stl", stl_writer::bytes({record}));
    ASSERT_TRUE(loader.load_from_file(model.get(), "part.stl"));
    ASSERT_EQ(model->get_num_children(), 1u);
    EXPECT_EQ(mesh_child(model.get(), 0)->get_mesh_data()->get_num_faces(), 1u);
}

TEST_F(LoaderAssimpTest, A3dsFileLoadsWithItsMaterialColours)
{
    const std::string name = unique_name("3ds");
    std::unique_ptr<aiScene> scene =
        scene_of({material_named(name)}, {mesh_of(3, {{0, 1, 2}}, 0)});
    const aiColor3D diffuse(0.25f, 0.5f, 0.75f);
    scene->mMaterials[0]->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    // An importer would work this out from the faces; a mesh built by hand has to state it before
    // it is exported.
    scene->mMeshes[0]->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    // Hangs mesh 0 on the root, which scene_of leaves empty, so that the node tree refers to the
    // mesh being exported.
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned int[1]{0};
    Assimp::Exporter exporter;
    // Written by Assimp itself, so a failure here is about making the file, not about the loader;
    // hence the assertion with the exporter's own message.
    ASSERT_EQ(exporter.Export(scene.get(), "3ds", folder.path("part.3ds")), AI_SUCCESS)
        << exporter.GetErrorString();

    ASSERT_TRUE(loader.load_from_file(model.get(), "part.3ds"));
    ASSERT_EQ(model->get_num_children(), 1u);
    vyk::Mesh* mesh = mesh_child(model.get(), 0);
    EXPECT_EQ(mesh->get_mesh_data()->get_num_faces(), 1u);
    // The material is reached through the mesh, so the check does not depend on the name it bears
    // in the file.
    ASSERT_EQ(mesh->get_num_materials(), 1u);
    expect_vec4(mesh->get_material_by_index(0)->get_diffuse(), 0.25f, 0.5f, 0.75f, 1);
}

// A 3DS file as lib3ds writes it: a triangle placed by its keyframe node, and a camera that no
// node places, which Assimp's pre-transform step would abort on.
void save_3ds_with_unplaced_camera(const std::string& path)
{
    // The file owns whatever is inserted into it, so the one lib3ds_file_free at the end also
    // frees the mesh and the camera.
    Lib3dsFile* file = lib3ds_file_new();
    Lib3dsMesh* mesh = lib3ds_mesh_new("tri");
    lib3ds_mesh_new_point_list(mesh, 3);
    const float points[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i)
        for (int a = 0; a < 3; ++a)
            mesh->pointL[i].pos[a] = points[i][a];
    lib3ds_mesh_new_face_list(mesh, 1);
    for (int c = 0; c < 3; ++c)
        mesh->faceL[0].points[c] = static_cast<Lib3dsWord>(c);
    lib3ds_file_insert_mesh(file, mesh);
    const float origin[3] = {0, 0, 0};
    // The node finds its object by name, so "tri" must match the name the mesh was made with.
    vyk::lib3ds_adapter::add_object_node(file, "tri", nullptr, origin, nullptr);
    // No add_object_node call follows for "eye": that lack is the case under test.
    Lib3dsCamera* camera = lib3ds_camera_new("eye");
    camera->position[1] = -10.0f;
    camera->fov = 45.0f;
    lib3ds_file_insert_camera(file, camera);
    // The result is kept so that the file is freed before the assertion, which returns from the
    // function when it fails.
    const bool saved = lib3ds_file_save(file, path.c_str()) != 0;
    lib3ds_file_free(file);
    ASSERT_TRUE(saved);
}

TEST_F(LoaderAssimpTest, A3dsFileWithACameraNoNodePlacesLoadsItsMesh)
{
    // A fatal failure in a helper leaves only the helper. This wrapper stops the test too, so it
    // never goes on to load a file that was not saved.
    ASSERT_NO_FATAL_FAILURE(save_3ds_with_unplaced_camera(folder.path("eye.3ds")));
    ASSERT_TRUE(loader.load_from_file(model.get(), "eye.3ds"));
    ASSERT_EQ(model->get_num_children(), 1u);
    EXPECT_EQ(mesh_child(model.get(), 0)->get_mesh_data()->get_num_faces(), 1u);
}

TEST_F(LoaderAssimpTest, TheModelFolderAndTheNameAreJoinedWithoutASeparator)
{
    write("prefix.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    struct Case {
        std::string dir;
        const char* file;
        bool loads;
    };
    // The second row splits the name: ".../pre" + "fix.obj" is again ".../prefix.obj" and loads.
    // The third drops the last character, the separator, so the folder's name runs straight into
    // "prefix.obj" and no such file exists.
    const Case cases[] = {
        {folder.path(""), "prefix.obj", true},
        {folder.path("pre"), "fix.obj", true},
        {folder.path("").substr(0, folder.path("").size() - 1), "prefix.obj", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir + " + " + c.file);
        // A new model for each row, or the children of earlier rows would be counted again.
        OwnedModel target(new vyk::Model);
        // Emptied so that an error logged for one row cannot answer for the next.
        log.clear();
        loader.set_model_dir(c.dir.c_str());
        EXPECT_EQ(loader.load_from_file(target.get(), c.file), c.loads);
        EXPECT_EQ(target->get_num_children(), c.loads ? 1u : 0u);
        // Tested both ways: a row that loads must not log the error, and a row that fails must.
        EXPECT_EQ(log.has_line_starting(line_of(std::string("loading ") + c.file + " failed: ")),
                  !c.loads)
            << "the error names the file as given, not the joined path";
    }
}

TEST_F(LoaderAssimpTest, RefusalsAnswerFalse)
{
    write("part.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    write("broken.obj", "this is no model\n");
    // A null model and a null name are answered with false, not dereferenced.
    EXPECT_FALSE(loader.load_from_file(nullptr, "part.obj"));
    EXPECT_FALSE(loader.load_from_file(model.get(), nullptr));
    EXPECT_FALSE(loader.load_from_file(model.get(), "missing.obj"));
    EXPECT_TRUE(log.has_line_starting(line_of("loading missing.obj failed: ")));
    // The keyword adds 0x400000 to the default 0x108, which gives the 0x400108 that the error
    // names.
    EXPECT_FALSE(loader.load_from_file_v2(model.get(), "part.obj", "aiProcess_OptimizeGraph"))
        << "Assimp refuses to optimise a graph it pre-transforms";
    EXPECT_EQ(log.count(line_of("loading part.obj failed: post-processing flags 0x400108 are "
                                "not valid together")),
              1u);
    // None of the refusals above left anything in the model, so it can be used for the load that
    // follows.
    EXPECT_EQ(model->get_num_children(), 0u);
    // The same file now loads with another keyword, so the refusal above was due to the flags and
    // not to the file.
    EXPECT_TRUE(loader.load_from_file_v2(model.get(), "part.obj", "aiProcess_GenNormals"));
    EXPECT_EQ(model->get_num_children(), 1u);

    EXPECT_FALSE(loader.load_scene_from_file(nullptr, "part.obj", nullptr));
    EXPECT_EQ(log.count(line_of("load_scene_from_file - not implemented")), 1u);
}

// ---- Scenes built in memory ----

TEST_F(LoaderAssimpTest, KeysAMaterialLacksTakeTheirDefaults)
{
    const std::string name = unique_name("bare");
    // No scene takes this material, so the test owns it itself.
    std::unique_ptr<aiMaterial> source(material_named(name));
    ASSERT_TRUE(loader.build_material(source.get(), model.get()));
    vyk::Material* material = named_material(name);
    ASSERT_NE(material, nullptr);
    // A missing diffuse key gives a light grey, and a missing shininess gives 16. That differs
    // from a shininess present but 0, which becomes 1.
    expect_vec4(material->get_diffuse(), 0.9f, 0.9f, 0.9f, 1);
    EXPECT_FLOAT_EQ(material->get_shininess(), 16.0f);
    EXPECT_EQ(material->async_loading_get_num_texture_filenames(), 0u);

    // Known by name: the second material's colour is not read.
    std::unique_ptr<aiMaterial> again(material_named(name));
    const aiColor4D green(0, 1, 0, 1);
    again->AddProperty(&green, 1, AI_MATKEY_COLOR_DIFFUSE);
    ASSERT_TRUE(loader.build_material(again.get(), model.get()));
    // Still the grey of the first call: build_material answered true for the second source but
    // kept the existing material, not its green.
    expect_vec4(material->get_diffuse(), 0.9f, 0.9f, 0.9f, 1);
    EXPECT_FALSE(loader.build_material(nullptr, model.get()));
}

TEST_F(LoaderAssimpTest, TwoMaterialsOfOneNameGiveOneEngineMaterialToBothMeshes)
{
    const std::string name = unique_name("shared");
    // The materials sit at index 0 and 1 and each mesh uses its own index, so sharing can come
    // only from the name.
    std::unique_ptr<aiScene> scene =
        scene_of({material_named(name), material_named(name)},
                 {mesh_of(3, {{0, 1, 2}}, 0), mesh_of(3, {{0, 1, 2}}, 1)});
    // Counted beforehand because the manager may already hold materials from other tests; only the
    // difference means something.
    const unsigned long before = vyk::MaterialMgr::get()->get_num_resources();
    ASSERT_TRUE(loader.build_model(model.get(), scene.get()));
    EXPECT_EQ(vyk::MaterialMgr::get()->get_num_resources(), before + 1);
    ASSERT_EQ(model->get_num_children(), 2u);
    vyk::Material* material = named_material(name);
    EXPECT_EQ(mesh_child(model.get(), 0)->get_material_by_index(0), material);
    EXPECT_EQ(mesh_child(model.get(), 1)->get_material_by_index(0), material);
}

TEST_F(LoaderAssimpTest, PointAndLineFacesAreLeftOutOfTheTriangles)
{
    // The first mesh mixes two points, a line and two triangles; the second has a point and a line
    // and no triangle.
    std::unique_ptr<aiScene> scene = scene_of(
        {material_named(unique_name("lines"))},
        {mesh_of(4, {{0}, {1, 2}, {0, 1, 2}, {3}, {1, 2, 3}}, 0), mesh_of(3, {{0}, {0, 1}}, 0)});
    ASSERT_TRUE(loader.build_model(model.get(), scene.get()));
    ASSERT_EQ(model->get_num_children(), 1u) << "a mesh of points and lines only makes nothing";
    vyk::GeometryCore* data = mesh_child(model.get(), 0)->get_mesh_data();
    // Of five faces the third and the fifth remain and move up to places 0 and 1. Their vertex
    // indices stay as they were, so the second triangle is still 1, 2, 3.
    ASSERT_EQ(data->get_num_faces(), 2u);
    const vyk::FaceU16* faces = data->get_faces_u16();
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces[0].a, 0);
    EXPECT_EQ(faces[0].b, 1);
    EXPECT_EQ(faces[0].c, 2);
    EXPECT_EQ(faces[1].a, 1);
    EXPECT_EQ(faces[1].c, 3);
}

TEST_F(LoaderAssimpTest, VertexColoursComeFromColourSetZero)
{
    aiMesh* mesh = mesh_of(3, {{0, 1, 2}}, 0);
    // Set 0 needs one colour for each vertex, and the mesh frees the array along with its others.
    mesh->mColors[0] = new aiColor4D[3];
    for (unsigned int i = 0; i < 3; ++i)
        mesh->mColors[0][i] = aiColor4D(0.25f * i, 0.5f, 0.75f, 0.5f);
    std::unique_ptr<aiScene> scene = scene_of({material_named(unique_name("coloured"))}, {mesh});
    ASSERT_TRUE(loader.build_model(model.get(), scene.get()));
    vyk::GeometryCore* data = mesh_child(model.get(), 0)->get_mesh_data();
    // Red grows with the vertex, 0.25 * 2 = 0.5 here, so a colour taken from a neighbour would
    // show. The alpha of 0.5 is kept as well.
    expect_vec4(data->get_color(2), 0.5f, 0.5f, 0.75f, 0.5f);
}

TEST_F(LoaderAssimpTest, TheNodeWalkPutsEachChildNodeUnderAnObjectOfItsOwn)
{
    std::unique_ptr<aiScene> scene =
        scene_of({material_named(unique_name("walk"))},
                 {mesh_of(3, {{0, 1, 2}}, 0), mesh_of(3, {{0, 1, 2}}, 0)});
    // The root uses mesh 0 and its child mesh 1, so each mesh hangs on exactly one node.
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned int[1]{0};
    aiNode* child = new aiNode("child");
    child->mNumMeshes = 1;
    child->mMeshes = new unsigned int[1]{1};
    aiMatrix4x4::Translation(aiVector3D(1, 2, 3), child->mTransformation);
    // The root takes over the child, and the scene frees it together with the root.
    scene->mRootNode->addChildren(1, &child);

    ASSERT_TRUE(loader.processNode(scene->mRootNode, scene.get(), model.get(), model.get()));
    ASSERT_EQ(model->get_num_children(), 2u);
    ASSERT_NE(mesh_child(model.get(), 0), nullptr);
    // The root's own mesh comes first, at index 0, and the object for the child node follows at
    // index 1.
    vyk::Node* object = model->get_child(1);
    ASSERT_EQ(mesh_child(model.get(), 1), nullptr) << "a plain object holds the child node";
    ASSERT_EQ(object->get_num_children(), 1u);
    // Assimp keeps the translation at the end of each row, at flat places 3, 7 and 11. After the
    // transposition it stands at 12, 13 and 14.
    const float* m = mesh_child(object, 0)->get_tripod()->get_transform_ptr();
    EXPECT_FLOAT_EQ(m[12], 1.0f) << "Assimp's rows become columns: the translation is last";
    EXPECT_FLOAT_EQ(m[13], 2.0f);
    EXPECT_FLOAT_EQ(m[14], 3.0f);

    // A missing node is a failure, whereas a missing scene is answered with true.
    EXPECT_FALSE(loader.process_meshes(nullptr, scene.get(), model.get(), model.get()));
    EXPECT_TRUE(loader.process_meshes(scene->mRootNode, nullptr, model.get(), model.get()));
}

TEST_F(LoaderAssimpTest, InitializeLogsTheVersionAndTheFormatsOnce)
{
    EXPECT_TRUE(loader.initialize());
    // The second call also answers true but does no work again: the count below still finds one
    // "initialization ok." line.
    EXPECT_TRUE(loader.initialize());
    EXPECT_TRUE(log.has_line_starting(line_of("version: ")));
    EXPECT_TRUE(log.has_line_starting(line_of("supported 3D formats: *.")));
    EXPECT_EQ(log.count(line_of("initialization ok.")), 1u);
    EXPECT_TRUE(loader.terminate());
    EXPECT_FALSE(loader.is_initialized());
}

}  // namespace loader_3d_assimp_test
