// 3DS files written with lib3ds, loaded into engine materials, meshes placed by the file's
// node hierarchy, and, for whole scenes, cameras.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/loaders/lib3ds_adapter.h"
#include "core/loaders/lib3ds_input_check.h"
#include "core/loaders/loader_3d_lib3ds.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/model.h"
#include "core/scene/camera.h"
#include "core/scene/scene.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"

namespace loader_3d_lib3ds_test {

namespace ad = vyk::lib3ds_adapter;

struct ReleaseModel {
    void operator()(vyk::Model* model) const { model->release(nullptr, nullptr); }
};
using OwnedModel = std::unique_ptr<vyk::Model, ReleaseModel>;

// Material names are known process-wide once built: each test names its own.
std::string unique_name(const char* stem)
{
    static int counter = 0;
    return std::string("3ds_") + stem + "_" + std::to_string(++counter);
}

void expect_vec4(const vyk::vec4& got, float x, float y, float z, float w)
{
    EXPECT_NEAR(got.x, x, 1e-5f);
    EXPECT_NEAR(got.y, y, 1e-5f);
    EXPECT_NEAR(got.z, z, 1e-5f);
    EXPECT_NEAR(got.w, w, 1e-5f);
}

struct MaterialShape {
    std::string name;
    float shininess = 0.0f;
    float transparency = 0.0f;
    std::string texture;
};

struct FaceShape {
    uint16_t a, b, c;
    std::string material;
};

struct MeshShape {
    std::string name;
    std::vector<std::array<float, 3>> points;
    std::vector<FaceShape> faces;
    std::vector<std::array<float, 2>> texels;
};

// A 3DS file built in memory through lib3ds and saved where the test asks.
class File3DS {
public:
    File3DS() : file_(lib3ds_file_new()) {}
    ~File3DS() { lib3ds_file_free(file_); }
    File3DS(const File3DS&) = delete;
    File3DS& operator=(const File3DS&) = delete;

    Lib3dsMaterial* add_material(const MaterialShape& shape)
    {
        Lib3dsMaterial* m = lib3ds_material_new();
        std::strncpy(m->name, shape.name.c_str(), sizeof m->name - 1);
        for (int c = 0; c < 3; ++c) {
            // The file keeps colours in bytes: fifths of 1 survive the trip.
            m->ambient[c] = 0.2f * (c + 1);
            m->diffuse[c] = 0.2f * (c + 2);
            m->specular[c] = 0.2f * (c + 3);
        }
        m->shininess = shape.shininess;
        m->transparency = shape.transparency;
        std::strncpy(m->texture1_map.name, shape.texture.c_str(), sizeof m->texture1_map.name - 1);
        lib3ds_file_insert_material(file_, m);
        return m;
    }

    Lib3dsMesh* add_mesh(const MeshShape& shape)
    {
        Lib3dsMesh* mesh = lib3ds_mesh_new(shape.name.c_str());
        lib3ds_mesh_new_point_list(mesh, static_cast<Lib3dsDword>(shape.points.size()));
        for (size_t i = 0; i < shape.points.size(); ++i)
            for (int a = 0; a < 3; ++a)
                mesh->pointL[i].pos[a] = shape.points[i][a];
        if (!shape.texels.empty()) {
            lib3ds_mesh_new_texel_list(mesh, static_cast<Lib3dsDword>(shape.texels.size()));
            for (size_t i = 0; i < shape.texels.size(); ++i) {
                mesh->texelL[i][0] = shape.texels[i][0];
                mesh->texelL[i][1] = shape.texels[i][1];
            }
        }
        lib3ds_mesh_new_face_list(mesh, static_cast<Lib3dsDword>(shape.faces.size()));
        for (size_t f = 0; f < shape.faces.size(); ++f) {
            Lib3dsFace& face = mesh->faceL[f];
            face.points[0] = shape.faces[f].a;
            face.points[1] = shape.faces[f].b;
            face.points[2] = shape.faces[f].c;
            face.smoothing = 1;
            std::strncpy(face.material, shape.faces[f].material.c_str(), sizeof face.material - 1);
        }
        lib3ds_file_insert_mesh(file_, mesh);
        return mesh;
    }

    Lib3dsNode* add_node(const char* mesh, const char* instance, std::array<float, 3> at,
                         Lib3dsNode* parent = nullptr)
    {
        return ad::add_object_node(file_, mesh, instance, at.data(), parent);
    }

    void add_camera(const char* name, std::array<float, 3> position, std::array<float, 3> target,
                    float fov, float near_range, float far_range)
    {
        Lib3dsCamera* camera = lib3ds_camera_new(name);
        for (int a = 0; a < 3; ++a) {
            camera->position[a] = position[a];
            camera->target[a] = target[a];
        }
        camera->fov = fov;
        camera->near_range = near_range;
        camera->far_range = far_range;
        lib3ds_file_insert_camera(file_, camera);
    }

    void save(const std::string& path) { ASSERT_TRUE(lib3ds_file_save(file_, path.c_str())); }

private:
    Lib3dsFile* file_;
};

MeshShape triangle(const std::string& name, const std::string& material = "")
{
    return {name, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, material}}, {}};
}

vyk::Mesh* mesh_child(vyk::Model* model, unsigned long index)
{
    vyk::Node* child = model->get_child(index);
    return child && child->is_type_of(vyk::NODE_TYPE_MESH) ? static_cast<vyk::Mesh*>(child)
                                                           : nullptr;
}

class Loader3DLib3dsTest : public ::testing::Test {
protected:
    void SetUp() override { loader.set_model_dir(folder.path("").c_str()); }

    bool load(File3DS& file, const char* name = "model.3ds")
    {
        file.save(folder.path(name));
        return loader.load_from_file(model.get(), name);
    }

    TempFolder folder;
    LogCapture log;
    vyk::Loader3D_Lib3ds loader;
    OwnedModel model{new vyk::Model};
};

TEST_F(Loader3DLib3dsTest, AMeshWithoutNodesLoadsInTheEngineAxesWithSharedWhiteVertices)
{
    File3DS file;
    MeshShape shape{"quad",
                  {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 2, 3}},
                  {{0, 1, 2, ""}, {0, 2, 3, ""}},
                  {{0.5f, 0.25f}, {1, 0}, {1, 1}, {0, 1}, {0.75f, 0.125f}}};
    file.add_mesh(shape);
    ASSERT_TRUE(load(file));

    ASSERT_EQ(model->get_num_children(), 1u);
    vyk::Mesh* mesh = mesh_child(model.get(), 0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->get_name(), "quad");
    vyk::MeshData* data = mesh->get_mesh_data();
    ASSERT_EQ(data->get_num_vertices(), 5u) << "vertices are shared by the faces";
    ASSERT_EQ(data->get_num_faces(), 2u);
    // (x, y, z) in the file is (x, z, -y) in the engine.
    expect_vec4(data->get_position_4f(4), 1, 3, -2, 1);
    expect_vec4(data->get_position_4f(2), 1, 0, -1, 1);
    expect_vec4(data->get_uv0(0), 0.5f, 0.25f, 0, 1);
    expect_vec4(data->get_uv0(4), 0.75f, 0.125f, 0, 1);
    for (unsigned long k = 0; k < 5; ++k)
        expect_vec4(data->get_color(k), 1, 1, 1, 1);
    // The faces lie in the file's z = 0 plane: their normals point along the engine's y axis,
    // and so do the normals of the vertices they use.
    for (unsigned long f = 0; f < 2; ++f) {
        const vyk::vec4 n = data->get_face_normals()[f];
        EXPECT_NEAR(std::fabs(n.y), 1.0f, 1e-5f);
        EXPECT_NEAR(n.x, 0.0f, 1e-5f);
        EXPECT_NEAR(n.z, 0.0f, 1e-5f);
    }
    const vyk::vec4 n0 = data->get_normal(0);
    EXPECT_NEAR(std::fabs(n0.y), 1.0f, 1e-5f);
    EXPECT_NEAR(std::sqrt(n0.x * n0.x + n0.y * n0.y + n0.z * n0.z), 1.0f, 1e-5f);
    EXPECT_TRUE(log.lines().empty());
}

// Each row: the materials of the file, and what the engine materials hold after the load.
TEST_F(Loader3DLib3dsTest, MaterialsKeepDistinctNamesTurnFractionsIntoExponentsAndOpacity)
{
    struct Row {
        const char* what;
        bool duplicate;
    };
    for (const Row& row : {Row{"distinct names", false}, Row{"one shared name", true}}) {
        SCOPED_TRACE(row.what);
        model.reset(new vyk::Model);
        const std::string a = unique_name("a");
        const std::string b = row.duplicate ? a : unique_name("b");
        const std::string c = unique_name("c");
        File3DS file;
        file.add_material({a, 0.5f, 0.25f, "wood.png"});
        file.add_material({b, 0.0f, 0.0f, ""});
        file.add_material({c, 1.0f, 1.0f, ""});
        file.add_mesh(triangle(unique_name("m"), c));
        ASSERT_TRUE(load(file));

        const std::vector<std::string> names =
            row.duplicate ? std::vector<std::string>{"VYK_mat_0", "VYK_mat_1", "VYK_mat_2"}
                          : std::vector<std::string>{a, b, c};
        ASSERT_EQ(model->get_num_materials(), 3u);
        vyk::Material* first = model->get_material_by_name(names[0].c_str());
        vyk::Material* second = model->get_material_by_name(names[1].c_str());
        vyk::Material* third = model->get_material_by_name(names[2].c_str());
        ASSERT_TRUE(first && second && third);
        if (row.duplicate)
            continue;  // the renamed materials were made by an earlier row or test
        EXPECT_FLOAT_EQ(first->get_shininess(), 64.0f);
        EXPECT_FLOAT_EQ(second->get_shininess(), 2.0f);
        EXPECT_FLOAT_EQ(third->get_shininess(), 2048.0f);
        EXPECT_FLOAT_EQ(first->get_opacity(), 0.75f);
        EXPECT_FLOAT_EQ(third->get_opacity(), 0.0f);
        expect_vec4(first->get_ambient(), 0.2f, 0.4f, 0.6f, 1);
        expect_vec4(first->get_diffuse(), 0.4f, 0.6f, 0.8f, 1);
        expect_vec4(first->get_specular(), 0.6f, 0.8f, 1.0f, 1);
        ASSERT_EQ(first->async_loading_get_num_texture_filenames(), 1u);
        EXPECT_STREQ(first->async_loading_get_texture_filename(0), "wood.png");
        EXPECT_EQ(second->async_loading_get_num_texture_filenames(), 0u);

        // The face names the third material.
        vyk::Mesh* mesh = mesh_child(model.get(), 0);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->get_mesh_data()->get_face_material_ids()[0], third->getid());
        EXPECT_EQ(mesh->get_num_materials(), 1u);
    }
}

// A face names a material of the file, none, or one the file lacks; the last two take the
// file's first material. A file without materials gives every face its mesh's fallback.
TEST_F(Loader3DLib3dsTest, FacesTakeTheirMaterialTheFirstOneOrTheFallback)
{
    const std::string first = unique_name("first");
    const std::string second = unique_name("second");
    File3DS file;
    file.add_material({first, 0, 0, ""});
    file.add_material({second, 0, 0, ""});
    file.add_mesh({"faces",
                   {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                   {{0, 1, 2, second}, {0, 1, 2, ""}, {0, 1, 2, "not_in_the_file"}},
                   {}});
    ASSERT_TRUE(load(file));
    vyk::Mesh* mesh = mesh_child(model.get(), 0);
    ASSERT_NE(mesh, nullptr);
    const int32_t* ids = mesh->get_mesh_data()->get_face_material_ids();
    const int32_t first_id = model->get_material_by_name(first.c_str())->getid();
    EXPECT_EQ(ids[0], model->get_material_by_name(second.c_str())->getid());
    EXPECT_EQ(ids[1], first_id);
    EXPECT_EQ(ids[2], first_id);
    EXPECT_EQ(mesh->get_num_materials(), 2u) << "each material is added to the mesh once";

    model.reset(new vyk::Model);
    File3DS bare;
    bare.add_mesh(triangle("bare"));
    ASSERT_TRUE(load(bare, "bare.3ds"));
    mesh = mesh_child(model.get(), 0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(model->get_num_materials(), 0u);
    ASSERT_EQ(mesh->get_num_materials(), 1u);
    vyk::Material* fallback = mesh->get_material_by_index(0);
    EXPECT_EQ(mesh->get_mesh_data()->get_face_material_ids()[0], fallback->getid());
    EXPECT_EQ(vyk::MaterialMgr::get()->get_resource(fallback->getid()), fallback);
}

TEST_F(Loader3DLib3dsTest, ASecondLoadReusesTheMaterialsOfTheFirst)
{
    const std::string name = unique_name("reused");
    File3DS file;
    file.add_material({name, 0.5f, 0.25f, ""});
    file.add_mesh(triangle("reuse", name));
    ASSERT_TRUE(load(file));
    vyk::Material* made = model->get_material_by_name(name.c_str());
    ASSERT_NE(made, nullptr);
    made->set_opacity(0.5f);

    OwnedModel again(new vyk::Model);
    ASSERT_TRUE(loader.load_from_file(again.get(), "model.3ds"));
    EXPECT_EQ(again->get_material_by_name(name.c_str()), made);
    EXPECT_FLOAT_EQ(made->get_opacity(), 0.5f) << "the file's values are not applied again";
    EXPECT_EQ(mesh_child(again.get(), 0)->get_mesh_data()->get_face_material_ids()[0],
              made->getid());
}

// One mesh placed by two nodes, one of them a child: each instance starts from the file's
// points, so each stands at its own node's place; an empty instance name gives the node's.
TEST_F(Loader3DLib3dsTest, EachInstanceOfAMeshStandsAtItsOwnNode)
{
    File3DS file;
    file.add_mesh({"shared", {{1, 2, 3}, {2, 2, 3}, {1, 3, 3}}, {{0, 1, 2, ""}}, {}});
    Lib3dsNode* left = file.add_node("shared", "left", {10, 0, 0});
    file.add_node("shared", "", {0, 20, 0}, left);
    ASSERT_TRUE(load(file));

    ASSERT_EQ(model->get_num_children(), 2u);
    vyk::Mesh* a = mesh_child(model.get(), 0);
    vyk::Mesh* b = mesh_child(model.get(), 1);
    ASSERT_TRUE(a && b);
    EXPECT_STREQ(a->get_name(), "left");
    EXPECT_STREQ(b->get_name(), "shared");
    expect_vec4(a->get_mesh_data()->get_position_4f(0), 11, 3, -2, 1);
    // The child's place is its parent's and its own.
    expect_vec4(b->get_mesh_data()->get_position_4f(0), 11, 3, -22, 1);
}

// Damaged meshes lib3ds reads safely: fewer texels than points, too few points.
TEST_F(Loader3DLib3dsTest, MeshesShortOfTexelsOrPointsLoadWhatTheyCan)
{
    File3DS file;
    file.add_mesh({"few_texels",
                   {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                   {{0, 1, 2, ""}, {1, 3, 2, ""}},
                   {{0.5f, 0.5f}}});
    file.add_mesh({"two_points", {{0, 0, 0}, {1, 0, 0}}, {{0, 1, 1, ""}}, {}});
    file.add_mesh({"no_faces", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}});
    ASSERT_TRUE(load(file));

    ASSERT_EQ(model->get_num_children(), 1u);
    vyk::Mesh* few = mesh_child(model.get(), 0);
    ASSERT_NE(few, nullptr);
    EXPECT_STREQ(few->get_name(), "few_texels");
    EXPECT_EQ(few->get_mesh_data()->get_num_faces(), 2u);
    for (unsigned long k = 0; k < 4; ++k)
        expect_vec4(few->get_mesh_data()->get_uv0(k), 0, 0, 0, 1);  // left as allocated
}

// lib3ds computes face normals while it reads, through the face's point indices, so a face
// naming a point the mesh lacks is refused before lib3ds sees the file.
TEST_F(Loader3DLib3dsTest, FacesNamingMissingPointsAreRefusedBeforeLib3dsReadsThem)
{
    const std::vector<FaceShape> bad_faces[] = {
        {{0, 1, 3, ""}},
        {{0, 1, 2, ""}, {60000, 1, 2, ""}},
        {{0, 1, 2, ""}, {0, 65535, 2, ""}},
    };
    for (const std::vector<FaceShape>& faces : bad_faces) {
        SCOPED_TRACE(faces.back().a + faces.back().b + faces.back().c);
        File3DS file;
        file.add_mesh(triangle("good"));
        file.add_mesh({"bad", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, faces, {}});
        EXPECT_FALSE(load(file));
        EXPECT_EQ(model->get_num_children(), 0u);
        EXPECT_EQ(model->get_num_materials(), 0u);
    }
}

// A chunk: its header (with the length of the whole chunk unless told) and its body.
std::string chunk(uint16_t id, const std::string& body, int64_t length = -1)
{
    const uint32_t told = length < 0 ? static_cast<uint32_t>(6 + body.size())
                                     : static_cast<uint32_t>(length);
    std::string out;
    out += static_cast<char>(id & 0xFF);
    out += static_cast<char>(id >> 8);
    for (int b = 0; b < 4; ++b)
        out += static_cast<char>(told >> (8 * b) & 0xFF);
    return out + body;
}

std::string text(const char* s) { return std::string(s, std::strlen(s) + 1); }

std::string whole_file(const std::string& mdata)
{
    return chunk(0x4D4D, chunk(0x0002, std::string("\3\0\0\0", 4)) + chunk(0x3D3D, mdata));
}

std::string material(const std::string& body)
{
    return chunk(0xAFFF, chunk(0xA000, text("m")) + body);
}

bool safe(const std::string& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    return vyk::lib3ds_input_check::refusal(data, bytes.size()).empty();
}

// lib3ds steps through the chunks of a container by their lengths: a chunk of length 0 in
// any container it reads (materials and their colours, percentages and maps, lights, spot
// lights, cameras) would hold it on the same chunk for ever, a length running past its
// container would wrap its position, and a tail shorter than a header is read as one. Such
// files are refused; the same files with a well-formed chunk in that place are read.
TEST_F(Loader3DLib3dsTest, ChunksOfNoLengthOrOverlongInsideMaterialsLightsAndCamerasAreRefused)
{
    struct Row {
        const char* where;
        std::string (*place)(const std::string& inner);
    };
    const Row rows[] = {
        {"material",
         [](const std::string& in) { return material(chunk(0xA010, chunk(0x0011, "abc")) + in); }},
        {"material colour",
         [](const std::string& in) { return material(chunk(0xA020, chunk(0x0011, "abc") + in)); }},
        {"material percentage",
         [](const std::string& in) { return material(chunk(0xA040, chunk(0x0030, "2\0") + in)); }},
        {"texture map",
         [](const std::string& in) {
             return material(
                 chunk(0xA200, chunk(0x0030, text("d")) + chunk(0xA300, text("t.png")) + in));
         }},
        {"camera",
         [](const std::string& in) {
             return chunk(0x4000, text("c") + chunk(0x4700, std::string(32, '\0') + in));
         }},
        {"light",
         [](const std::string& in) {
             return chunk(0x4000, text("l") + chunk(0x4600, std::string(12, '\0') + in));
         }},
        {"spot light",
         [](const std::string& in) {
             const std::string spot = chunk(0x4610, std::string(20, '\0') + in);
             return chunk(0x4000, text("s") + chunk(0x4600, std::string(12, '\0') + spot));
         }},
    };
    const std::string good = chunk(0x0800, "");
    // The last: a tail shorter than a header, which lib3ds completes from what follows.
    const std::string bad[] = {chunk(0x0800, "", 0), chunk(0x0800, "", 0xFFFFFFF0),
                               std::string(3, '\x01')};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        const std::string read = whole_file(row.place(good));
        EXPECT_TRUE(safe(read));
        TempFolder::write(folder.path("good.3ds"), read);
        {
            vyk::Scene scene;
            EXPECT_TRUE(loader.load_scene_from_file(&scene, "good.3ds", "material + camera"));
        }
        for (const std::string& inner : bad) {
            const std::string refused = whole_file(row.place(inner));
            EXPECT_FALSE(safe(refused));
            TempFolder::write(folder.path("bad.3ds"), refused);
            EXPECT_FALSE(loader.load_from_file(model.get(), "bad.3ds"));
            vyk::Scene scene;
            EXPECT_FALSE(loader.load_scene_from_file(&scene, "bad.3ds", "material + camera"));
        }
    }
}

// Object nodes given by id and parent id (lib3ds's "no parent" is 65535), the id in an id
// chunk and the parent in a header chunk unless told; a chunk of kind 0 first when told.
struct NodeShape {
    uint16_t id, parent;
    bool header = true;
    bool short_header = false;
    bool id_chunk = true;
    bool kind_zero_first = false;
};

std::string with_nodes(const std::vector<NodeShape>& nodes)
{
    auto word = [](uint16_t w) {
        return std::string{static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
    };
    std::string kfdata;
    for (const NodeShape& node : nodes) {
        const std::string header = chunk(0xB010, text("n") + word(0) + word(0) + word(node.parent));
        const std::string cut = chunk(0xB010, text("n")) + chunk(0xB020, std::string(32, '\0'));
        kfdata += chunk(0xB002, (node.kind_zero_first ? chunk(0x0000, word(0)) : "") +
                                    (node.id_chunk ? chunk(0xB030, word(node.id)) : "") +
                                    (node.short_header ? cut : node.header ? header : ""));
    }
    return chunk(0x4D4D, chunk(0x0002, std::string("\3\0\0\0", 4)) +
                             chunk(0x3D3D, chunk(0x0100, std::string(4, '\0'))) +
                             chunk(0xB000, kfdata));
}

// lib3ds hangs each node under its parent and the nodes already read under the node naming
// them: a node that is its own ancestor would recurse without end. Ids are unique too, and
// known as lib3ds knows them.
TEST_F(Loader3DLib3dsTest, NodesThatAreTheirOwnAncestorsOrShareAnIdAreRefused)
{
    constexpr uint16_t NONE = 65535;
    struct Row {
        const char* what;
        std::vector<NodeShape> nodes;
        bool safe;
    };
    const Row rows[] = {
        {"a chain", {{0, NONE}, {1, 0}, {2, 1}}, true},
        {"children before their parent", {{2, 1}, {1, 0}, {0, NONE}}, true},
        {"a parent missing", {{0, 7}, {1, 0}}, true},
        {"its own parent", {{0, 0}}, false},
        {"a loop of two", {{0, NONE}, {1, 2}, {2, 1}}, false},
        {"a loop of three", {{0, 2}, {1, 0}, {2, 1}}, false},
        {"one id twice", {{0, NONE}, {0, NONE}}, false},
        // Without a header the parent is 0.
        {"no header", {{1, NONE}, {2, 1, false}}, true},
        {"no header on node 0", {{0, NONE, false}, {1, 0}}, false},
        // A header short of its parent's id: lib3ds would read it from the next chunk.
        {"a short header", {{0, NONE, true, true}}, false},
        // Without an id chunk a node is numbered by its place among the nodes.
        {"no id chunk, apart from its parent", {{0, NONE}, {9, 0, true, false, false}}, true},
        {"no id chunk, its place its parent", {{0, NONE}, {9, 1, true, false, false}}, false},
        {"no id chunk, its place another's id", {{1, NONE}, {9, NONE, true, false, false}}, false},
        // lib3ds stops reading a node at a chunk of kind 0: it never sees the header or id.
        {"a chunk of kind 0 first", {{0, NONE, true, false, true, true}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string bytes = with_nodes(row.nodes);
        EXPECT_EQ(safe(bytes), row.safe);
        TempFolder::write(folder.path("nodes.3ds"), bytes);
        vyk::Scene scene;
        EXPECT_EQ(loader.load_scene_from_file(&scene, "nodes.3ds", "mesh"), row.safe);
    }
}

// lib3ds reads names into buffers of 64 characters (13 for the file's own name) and fails the
// whole read, leaking what it had read, when a name has no end or overflows: such files are
// refused. Each row is one name in its chunk, at its longest and one past it.
TEST_F(Loader3DLib3dsTest, NamesWithoutEndOrTooLongForLib3dsAreRefused)
{
    struct Row {
        const char* where;
        size_t longest;
        std::string (*place)(const std::string& name);
    };
    const Row rows[] = {
        {"object", 63, [](const std::string& n) { return chunk(0x3D3D, chunk(0x4000, n)); }},
        {"material", 63,
         [](const std::string& n) { return chunk(0x3D3D, chunk(0xAFFF, chunk(0xA000, n))); }},
        {"texture map", 63,
         [](const std::string& n) {
             return chunk(0x3D3D, material(chunk(0xA200, chunk(0xA300, n))));
         }},
        {"keyframe header", 12,
         [](const std::string& n) {
             return chunk(0xB000, chunk(0xB00A, std::string(2, '\0') + n));
         }},
        {"node header", 63,
         [](const std::string& n) {
             return chunk(0xB000, chunk(0xB002, chunk(0xB010, n + std::string(6, '\xFF'))));
         }},
        {"instance", 63,
         [](const std::string& n) {
             const std::string root = chunk(0xB010, text("n") + std::string(6, '\xFF'));
             return chunk(0xB000, chunk(0xB002, root + chunk(0xB011, n)));
         }},
        // One key with its tension given: the name comes after the frame, flags and float.
        {"morph key", 63,
         [](const std::string& n) {
             const std::string root = chunk(0xB010, text("n") + std::string(6, '\xFF'));
             const std::string track = std::string(10, '\0') + std::string("\1\0\0\0", 4) +
                                       std::string(4, '\0') + std::string("\1\0", 2) +
                                       std::string(4, '\0') + n;
             return chunk(0xB000, chunk(0xB002, root + chunk(0xB026, track)));
         }},
    };
    auto file = [](const std::string& body) {
        return chunk(0x4D4D, chunk(0x0002, std::string("\3\0\0\0", 4)) + body);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        EXPECT_TRUE(safe(file(row.place(std::string(row.longest, 'n') + '\0'))));
        EXPECT_FALSE(safe(file(row.place(std::string(row.longest + 1, 'n') + '\0'))));
        const std::string unended = file(row.place("name"));
        EXPECT_FALSE(safe(unended));
        TempFolder::write(folder.path("names.3ds"), unended);
        EXPECT_FALSE(loader.load_from_file(model.get(), "names.3ds"));
    }
}

// A key at frame, its flags naming the spline parameters that follow it, then its value.
std::string key(uint16_t flags, size_t value_bytes, int32_t frame = 0)
{
    std::string k;
    for (int b = 0; b < 4; ++b)
        k += static_cast<char>(static_cast<uint32_t>(frame) >> (8 * b) & 0xFF);
    k += static_cast<char>(flags & 0xFF);
    k += static_cast<char>(flags >> 8);
    size_t floats = 0;
    for (int bit = 0; bit < 5; ++bit)
        floats += (flags >> bit) & 1u;
    return k + std::string(4 * floats + value_bytes, '\0');
}

// A key track chunk of kind id: its flags, eight unknown bytes, the key count, the keys.
std::string track_chunk(uint16_t id, uint32_t count, const std::string& keys,
                        uint16_t track_flags = 0)
{
    std::string body;
    body += static_cast<char>(track_flags & 0xFF);
    body += static_cast<char>(track_flags >> 8);
    body += std::string(8, '\0');
    for (int b = 0; b < 4; ++b)
        body += static_cast<char>(count >> (8 * b) & 0xFF);
    return chunk(id, body + keys);
}

// A file of one node (an object node unless told), a root, holding the given chunks after its
// header.
std::string file_with_node(const std::string& chunks, uint16_t node = 0xB002)
{
    const std::string root = chunk(0xB010, text("n") + std::string(6, '\xFF'));
    return chunk(0x4D4D, chunk(0x0002, std::string("\3\0\0\0", 4)) +
                             chunk(0xB000, chunk(node, root + chunks)));
}

// lib3ds reads as many keys as a track's count says, past the track's end if need be: keys
// then come from the next chunk, or from nothing, and evaluating such a track faulted.
TEST_F(Loader3DLib3dsTest, TracksWhoseKeysRunPastTheirChunkAreRefused)
{
    auto track = [](uint16_t id, uint32_t count, const std::string& keys) {
        return file_with_node(track_chunk(id, count, keys));
    };
    struct Row {
        const char* what;
        uint16_t id;
        size_t value_bytes;
    };
    const Row rows[] = {
        {"position", 0xB020, 12}, {"rotation", 0xB021, 16}, {"scale", 0xB022, 12},
        {"field of view", 0xB023, 4}, {"colour", 0xB025, 12}, {"hide", 0xB029, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Tension and bias given: two floats before the value.
        const std::string two = key(0, row.value_bytes) + key(0x0005, row.value_bytes);
        EXPECT_TRUE(safe(track(row.id, 2, two)));
        EXPECT_FALSE(safe(track(row.id, 3, two)));
        EXPECT_FALSE(safe(track(row.id, 2, two.substr(0, two.size() - 1))));
    }
    const std::string cut = track(0xB022, 3, key(0, 12));
    TempFolder::write(folder.path("keys.3ds"), cut);
    EXPECT_FALSE(loader.load_from_file(model.get(), "keys.3ds"));
    EXPECT_EQ(model->get_num_children(), 0u);
}

// lib3ds wraps the time of a repeating track into the span of its keys, in floats: keys that
// span no frames, or frames a float rounds, leave it without a key to start from, and it reads
// through a null pointer. A second track of a kind in one node adds its keys to the first (a
// second morph track faults while it is read). The tracks it interpolates are checked; the
// others, and tracks that do not repeat, evaluate.
TEST_F(Loader3DLib3dsTest, RepeatingTracksWithoutSpanAndSecondTracksOfAKindAreRefused)
{
    constexpr uint16_t REPEAT = 0x0001;
    struct Row {
        const char* what;
        std::string chunks;
        bool safe;
        uint16_t node = 0xB002;
    };
    const std::string at_0 = key(0, 12, 0);
    const std::string pair_at_0 = at_0 + at_0;
    const std::string hide_pair = key(0, 0, 0) + key(0, 0, 0);
    const std::string morph_key = key(0, 0, 0) + text("m");
    const Row rows[] = {
        {"repeating, keys at one frame", track_chunk(0xB020, 2, pair_at_0, REPEAT), false},
        {"repeating, keys at one later frame",
         track_chunk(0xB022, 3, key(0, 12, 5) + key(0, 12, 5) + key(0, 12, 5), REPEAT), false},
        {"repeating rotation at one frame",
         track_chunk(0xB021, 2, key(0, 16, 0) + key(0, 16, 0), REPEAT), false},
        {"repeating field of view of a camera at one frame",
         track_chunk(0xB023, 2, key(0, 4, -3) + key(0, 4, -3), REPEAT | 0x0002), false, 0xB003},
        {"repeating, a frame a float rounds",
         track_chunk(0xB020, 2, key(0, 12, -16777217) + at_0, REPEAT), false},
        {"repeating over frames a float holds",
         track_chunk(0xB020, 2, key(0, 12, -16777216) + key(0, 12, 16777216), REPEAT), true},
        {"repeating over two frames", track_chunk(0xB020, 2, at_0 + key(0, 12, 1), REPEAT), true},
        {"repeating, one key", track_chunk(0xB020, 1, at_0, REPEAT), true},
        {"keys at one frame, not repeating", track_chunk(0xB020, 2, pair_at_0), true},
        {"repeating hide keys at one frame", track_chunk(0xB029, 2, hide_pair, REPEAT), true},
        {"a second position track",
         track_chunk(0xB020, 1, at_0) + track_chunk(0xB020, 1, at_0, REPEAT), false},
        {"a second morph track",
         track_chunk(0xB026, 1, morph_key) + track_chunk(0xB026, 1, morph_key), false},
        {"a second hide track",
         track_chunk(0xB029, 1, key(0, 0)) + track_chunk(0xB029, 1, key(0, 0)), false},
        {"one track of each kind",
         track_chunk(0xB020, 1, at_0) + track_chunk(0xB021, 1, key(0, 16)) +
             track_chunk(0xB022, 1, at_0) + track_chunk(0xB026, 1, morph_key) +
             track_chunk(0xB029, 1, key(0, 0)),
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string bytes = file_with_node(row.chunks, row.node);
        EXPECT_EQ(safe(bytes), row.safe);
        TempFolder::write(folder.path("tracks.3ds"), bytes);
        vyk::Scene scene;
        EXPECT_EQ(loader.load_scene_from_file(&scene, "tracks.3ds", "mesh"), row.safe);
    }
}

TEST_F(Loader3DLib3dsTest, RefusedAndMissingFilesLeaveTheModelUntouchedAndLogNothing)
{
    File3DS file;
    file.add_mesh(triangle("kept"));
    file.save(folder.path("real.3ds"));
    file.save(folder.path("real.obj"));
    // A folder opens as a file on Linux; reading it fails.
    std::filesystem::create_directory(folder.path("folder.3ds"));
    const char* const names[] = {"real.obj", "x.3ds", "3ds", "folder.3ds", nullptr};
    for (const char* name : names) {
        SCOPED_TRACE(name ? name : "(null)");
        EXPECT_FALSE(loader.load_from_file(model.get(), name));
        EXPECT_FALSE(loader.load_from_file_v2(model.get(), name, ""));
        vyk::Scene scene;
        EXPECT_FALSE(loader.load_scene_from_file(&scene, name, "material + mesh + camera"));
        EXPECT_EQ(scene.model_get_num(), 0u);
    }
    EXPECT_FALSE(loader.load_from_file(nullptr, "real.3ds"));
    EXPECT_FALSE(loader.load_scene_from_file(nullptr, "real.3ds", "mesh"));
    EXPECT_EQ(model->get_num_children(), 0u);
    EXPECT_EQ(model->get_num_materials(), 0u);
    EXPECT_TRUE(log.lines().empty());
    // Names end in "3ds" in any case.
    EXPECT_TRUE(loader.load_from_file_v2(model.get(), "real.3ds", "ignored"));
    EXPECT_EQ(model->get_num_children(), 1u);
}

// Files on which lib3ds ended the program, kept as fuzzing found them: in one, a chunk of kind
// 0 hides a node's id and header from lib3ds, which then takes the node for its own parent; in
// the other a node's second position track, repeating, leaves lib3ds two keys at one frame to
// evaluate. Each load is refused and says which file and why.
TEST_F(Loader3DLib3dsTest, FilesThatFaultedLib3dsAreRefusedWithTheFileAndTheReason)
{
    struct Row {
        const char* file;
        const char* reason;
    };
    const Row rows[] = {
        {"3ds-node-parent-cycle.3ds", "a chunk is of kind 0, where lib3ds stops reading its container"},
        {"3ds-track-eval-null.3ds", "a node has two key tracks of one kind"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const std::vector<unsigned char> bytes =
            TempFolder::read(std::string(ZORVANE_TEST_LOADER_FIXTURES) + "/" + row.file);
        ASSERT_FALSE(bytes.empty());
        TempFolder::write(folder.path(row.file), std::string(bytes.begin(), bytes.end()));
        log.clear();
        EXPECT_FALSE(loader.load_from_file(model.get(), row.file));
        vyk::Scene scene;
        EXPECT_FALSE(loader.load_scene_from_file(&scene, row.file, "material + mesh + camera"));
        EXPECT_EQ(scene.model_get_num(), 0u);
        EXPECT_EQ(model->get_num_children(), 0u);
        const std::string line = "[VYK_plugin_core_lib3ds] file " + folder.path(row.file) +
                                 " refused: " + row.reason + ".";
        EXPECT_EQ(log.count(line), 2u) << ::testing::PrintToString(log.lines());
    }
}

// ---- Whole scenes ----

TEST_F(Loader3DLib3dsTest, SceneOptionsChooseMaterialsMeshesAndCameras)
{
    const std::string material = unique_name("scene");
    File3DS file;
    file.add_material({material, 0, 0, ""});
    file.add_mesh(triangle("body", material));
    file.add_camera("cam", {1, 2, 3}, {4, 5, 6}, 45.0f, 0.5f, 500.0f);
    file.save(folder.path("scene.3ds"));

    struct Row {
        const char* options;
        unsigned models, cameras;
        bool material_used;
    };
    const Row rows[] = {
        {"material + mesh + camera", 1, 1, true},
        {"mesh", 1, 0, false},
        {"camera", 0, 1, false},
        {"materialmeshcamera", 1, 1, true},
        {"lights only", 0, 0, false},
        {nullptr, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options ? row.options : "(null)");
        vyk::Scene scene;
        ASSERT_TRUE(loader.load_scene_from_file(&scene, "scene.3ds", row.options));
        ASSERT_EQ(scene.model_get_num(), row.models);
        ASSERT_EQ(scene.camera_get_num(), row.cameras);
        if (row.models) {
            vyk::Model* m = scene.model_get_by_index(0);
            ASSERT_EQ(m->get_num_children(), 1u);
            vyk::Mesh* mesh = mesh_child(m, 0);
            ASSERT_EQ(mesh->get_num_materials(), 1u);
            vyk::Material* used = mesh->get_material_by_index(0);
            EXPECT_EQ(std::string(used->get_name() ? used->get_name() : "") == material,
                      row.material_used);
            EXPECT_EQ(m->get_num_materials(), row.material_used ? 1u : 0u);
        }
    }
}

TEST_F(Loader3DLib3dsTest, ACameraTakesItsPlaceTargetFieldOfViewAndRangeInTheEngineAxes)
{
    File3DS file;
    file.add_camera("cam", {1, 2, 3}, {1, 12, 3}, 60.0f, 0.25f, 300.0f);
    file.save(folder.path("camera.3ds"));
    vyk::Scene scene;
    ASSERT_TRUE(loader.load_scene_from_file(&scene, "camera.3ds", "camera"));
    ASSERT_EQ(scene.camera_get_num(), 1u);
    vyk::Camera* camera = scene.camera_get_by_index(0);
    expect_vec4(camera->get_position(), 1, 3, -2, 1);
    EXPECT_NEAR(camera->get_aspect(), 1.333f, 1e-6f);
    EXPECT_NEAR(camera->get_fov(), 60.0f, 1e-4f);
    EXPECT_NEAR(camera->get_znear(), 0.25f, 1e-6f);
    EXPECT_NEAR(camera->get_zfar(), 300.0f, 1e-3f);
    // The target, 10 along the file's y, lies 10 along the engine's -z.
    const vyk::vec4 view = camera->get_view_vector();
    EXPECT_NEAR(view.x, 0.0f, 1e-4f);
    EXPECT_NEAR(view.y, 0.0f, 1e-4f);
    EXPECT_NEAR(view.z, -1.0f, 1e-4f);
}

// ---- Malformed files ----

std::string file_bytes(const std::string& path)
{
    const std::vector<unsigned char> bytes = TempFolder::read(path);
    return std::string(bytes.begin(), bytes.end());
}

// A full file cut at many lengths, emptied, or scrambled: false or a partial model, no fault.
TEST_F(Loader3DLib3dsTest, CutAndScrambledFilesNeverFault)
{
    const std::string material = unique_name("cut");
    File3DS file;
    file.add_material({material, 0.5f, 0.25f, "t.png"});
    file.add_mesh({"cut",
                   {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                   {{0, 1, 2, material}, {0, 2, 3, ""}},
                   {{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
    file.add_node("cut", "placed", {1, 2, 3});
    file.add_camera("cam", {1, 2, 3}, {0, 0, 0}, 45, 1, 100);
    file.save(folder.path("whole.3ds"));
    const std::string whole = file_bytes(folder.path("whole.3ds"));
    ASSERT_GT(whole.size(), 100u);

    std::vector<std::string> inputs = {"", "MM", std::string(6, '\0')};
    for (size_t cut = 1; cut < whole.size(); cut += 7)
        inputs.push_back(whole.substr(0, cut));
    uint32_t seed = 12345;
    for (int round = 0; round < 40; ++round) {
        std::string scrambled = whole;
        for (int k = 0; k < 4; ++k) {
            seed = seed * 1664525u + 1013904223u;
            scrambled[6 + (seed >> 8) % (whole.size() - 6)] = static_cast<char>(seed >> 24);
        }
        inputs.push_back(scrambled);
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE("input " + std::to_string(i));
        TempFolder::write(folder.path("bad.3ds"), inputs[i]);
        OwnedModel target(new vyk::Model);
        loader.load_from_file(target.get(), "bad.3ds");
        vyk::Scene scene;
        loader.load_scene_from_file(&scene, "bad.3ds", "material + mesh + camera");
    }
}

}  // namespace loader_3d_lib3ds_test
