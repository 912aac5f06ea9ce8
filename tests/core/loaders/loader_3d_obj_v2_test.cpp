// The second OBJ loader: tinyobjloader's shapes and materials become meshes and engine
// materials. Files are written by the tests into a folder of their own; the parser's records
// are also built by hand where the parser cannot produce them.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <tiny_obj_loader.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/loaders/loader_3d_obj_v2.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/model.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/object_test_util.h"
#include "tests/core/loaders/model_folder.h"

namespace loader_3d_obj_v2_test {

using object_test::make;
using loadertest::Folder;
using object_test::Owned;
using object_test::vectors_near;
using vyk::GeometryCore;
using vyk::Loader3D_OBJ_V2;
using vyk::Mesh;
using vyk::Model;
using vyk::vec4;

// Runs OBJ and MTL text through Loader3D_OBJ_V2 and checks what comes back: the success flag, the
// meshes, the materials and the log lines. Most tests write into a Folder and go through load_text
// or load, which pair the flag with the model so that a failed load can be inspected too. mesh_at
// then picks a child, and vertex_defaults supplies the values expected where the file gives none.
// Engine materials outlive a single load and are found by name, so tests share that state and take
// their names from unique_name. The last test calls build_material and build_mesh directly.
struct Load {
    bool ok = false;
    Owned<Model> model;
};

// Each call uses a new loader, so no loader state passes from one load to the next, and the loader
// is already gone when a test reads the model. The name is relative to the folder, which has to be
// set before load_from_file runs.
Load load(const Folder& folder, const char* name)
{
    Loader3D_OBJ_V2 loader;
    loader.set_model_dir(folder.dir().c_str());
    Load result;
    result.model = make<Model>();
    result.ok = loader.load_from_file(result.model.get(), name);
    return result;
}

// The load happens at once, so an MTL file that the text refers to must be in the folder before
// this call.
Load load_text(const Folder& folder, const std::string& obj)
{
    folder.write("model.obj", obj);
    return load(folder, "model.obj");
}

// Gives null both for an index past the children and for a child that is not a Mesh, so callers
// check the result before using it.
Mesh* mesh_at(Model& model, unsigned long i)
{
    return i < model.get_num_children() ? dynamic_cast<Mesh*>(model.get_child(i)) : nullptr;
}

// Material names are known process-wide once built: each test names its own.
std::string unique_name(const char* stem)
{
    // One counter serves every stem, so two calls with the same stem still differ: the first call
    // in the process ends in "_v2_1", the next in "_v2_2".
    static int counter = 0;
    return std::string(stem) + "_v2_" + std::to_string(++counter);
}

// What a freshly allocated vertex holds before a loader writes to it.
struct Defaults {
    vec4 position, uv0, normal;
};

// Reads the defaults from a real one-vertex mesh instead of repeating numbers here, so the tests
// that compare against them follow the engine if its defaults change.
Defaults vertex_defaults()
{
    Owned<Model> model = make<Model>();
    Mesh* mesh = model->create_mesh();
    // The count must be set before the allocation, which refuses zero vertices.
    mesh->set_vertex_alloc_params_num_vertices(1);
    EXPECT_TRUE(mesh->alloc_vertex_data());
    GeometryCore* data = mesh->get_mesh_data();
    // The values are copied out before the mesh is killed, because data belongs to that mesh.
    Defaults d{data->get_position_4f(0), data->get_uv0(0), data->get_normal(0)};
    mesh->kill(nullptr, nullptr);
    return d;
}

// The loader's own information lines, without the plug-in's prefix.
std::vector<std::string> loader_lines(LogCapture& log)
{
    std::vector<std::string> lines;
    const std::string prefix = "[ObjLoaderV2] ";
    // Lines without the prefix are dropped, so messages from other parts of the engine do not
    // upset the exact line counts below. Whatever stands before the prefix goes as well, which
    // leaves text such as "# of meshes: 1".
    for (const std::string& line : log.lines()) {
        const size_t at = line.find(prefix);
        if (at != std::string::npos)
            lines.push_back(line.substr(at + prefix.size()));
    }
    return lines;
}

// Positions and one face only: no normals, texture coordinates, object name or material.
const char* const kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

// ---- Names, paths and failures ----

TEST(ObjLoaderV2Test, TakesNamesEndingInObjAndRefusesOthersSilently)
{
    Folder folder;
    struct Case {
        const char* name;
        bool taken;
    };
    // "modelobj" shows that the dot is not needed and "model.OBJ" that case does not matter, while
    // ".obj" shows that a name made of nothing but the extension is refused.
    const Case cases[] = {
        {"model.OBJ", true}, {"modelobj", true}, {".obj", false}, {"a.ob", false}, {"model.stl", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is written for the refused names too, so a refusal can only come from the name
        // and not from a missing file.
        folder.write(c.name, kTriangle);
        LogCapture log;
        Load loaded = load(folder, c.name);
        EXPECT_EQ(loaded.ok, c.taken);
        EXPECT_EQ(loaded.model->get_num_children(), c.taken ? 1u : 0u);
        // Silence is checked for refused names only, since a load that is taken prints its traces.
        if (!c.taken) {
            EXPECT_TRUE(loader_lines(log).empty());
        }
    }

    // The file is valid, so the null argument is the only reason for each failure. The same model
    // goes on to the last call, and its single child at the end shows that the failed calls added
    // nothing and that the option string does not stop a load.
    Folder other;
    other.write("m.obj", kTriangle);
    Loader3D_OBJ_V2 loader;
    loader.set_model_dir(other.dir().c_str());
    Owned<Model> model = make<Model>();
    EXPECT_FALSE(loader.load_from_file(model.get(), nullptr));
    EXPECT_FALSE(loader.load_from_file(nullptr, "m.obj"));
    EXPECT_FALSE(loader.buid_from_file(model.get(), nullptr));
    EXPECT_FALSE(loader.load_scene_from_file(nullptr, "m.obj", nullptr));
    EXPECT_TRUE(loader.load_from_file_v2(model.get(), "m.obj", "triangulate_off"));
    EXPECT_EQ(model->get_num_children(), 1u);
}

TEST(ObjLoaderV2Test, AFileThatCannotBeParsedIsReportedAndLeavesTheModelUntouched)
{
    Folder folder;
    LogCapture log;
    Load loaded = load(folder, "absent.obj");
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.model->get_num_children(), 0u);
    EXPECT_EQ(loaded.model->get_num_materials(), 0u);
    const std::vector<std::string> lines = loader_lines(log);
    // The exact count guards the indexing below. The rfind call with position 0 is a prefix test:
    // it can match only at the very start of the line.
    ASSERT_EQ(lines.size(), 2u);
    // The parser's own text first, then the path that failed.
    EXPECT_EQ(lines[0].rfind("error: ", 0), 0u) << lines[0];
    // The folder and the name are joined with nothing between them, so dir() has to end in a
    // separator.
    EXPECT_EQ(lines[1], "failed to load / parse " + folder.dir() + "absent.obj");
}

TEST(ObjLoaderV2Test, TracesCountFloatsShapesAndMaterials)
{
    Folder folder;
    const std::string name = unique_name("traced");
    folder.write("m.mtl", "newmtl " + name +
                              "\nKa 0.1 0.2 0.3\nKd 0.5 0.5 0.5\nNs 10\nillum 2\nmap_Kd k.png\n"
                              "zorvane_key some value\n");
    std::string obj = "mtllib m.mtl\n";
    // The three low bits of i become x, y and z, which gives the eight corners of a unit cube: i =
    // 5 gives 1 0 1.
    for (int i = 0; i < 8; ++i)
        obj += "v " + std::to_string(i & 1) + " " + std::to_string((i >> 1) & 1) + " " +
               std::to_string(i >> 2) + "\n";
    obj += "vt 0 0\nvn 0 0 1\no box\nusemtl " + name + "\nf 1 2 4 3\nf 5 6 7\n";
    LogCapture log;
    Load loaded = load_text(folder, obj);
    ASSERT_TRUE(loaded.ok);
    const std::vector<std::string> lines = loader_lines(log);
    // The first three counts are of floats, not of elements: 8 positions make 24, one normal makes
    // 3 and one texture coordinate makes 2. The quad is split in two and joins the triangle, so
    // there are 3 faces with 9 indices and 3 material ids.
    const std::vector<std::string> expected = {
        "# of vertices: 24",
        "# of normals: 3",
        "# of texcoords: 2",
        "# of meshes: 1",
        "meshes[0].name = box",
        "meshes[0].num_faces = 3",
        "meshes[0].indices: 9",
        "meshes[0].material_ids: 3",
        "# of materials: 1",
        "material[0].name = " + name,
        "  material.Ka = (0.100000, 0.200000 ,0.300000)",
        "  material.Kd = (0.500000, 0.500000 ,0.500000)",
    };
    // Without this check the range taken below could run past the end of lines.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
    // These lines may stand anywhere but must appear exactly once, so the test does not fix the
    // order of the remaining material traces. The last one shows that a key the parser has no
    // field for is traced as well.
    for (const char* line : {"  material.Ns = 10.000000", "  material.illum = 2",
                             "  material.map_Kd = k.png", "  material.zorvane_key = some value"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(line)), 1) << line;
}

// ---- Meshes ----

TEST(ObjLoaderV2Test, EachTriangleGetsThreeWhiteVerticesOfItsOwn)
{
    Folder folder;
    Load loaded = load_text(folder,
                            "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0.5 0.25\nvn 0 0 1\n"
                            "o quad\nf 1/1/1 2/1/1 3/1/1 4/1/1\n");
    ASSERT_TRUE(loaded.ok);
    ASSERT_EQ(loaded.model->get_num_children(), 1u);
    Mesh* mesh = mesh_at(*loaded.model, 0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->get_name(), "quad");
    // The quad's four corners become six vertices because triangles share none, even where
    // position, texture coordinate and normal are all the same.
    GeometryCore* data = mesh->get_mesh_data();
    ASSERT_EQ(data->get_num_vertices(), 6u);
    ASSERT_EQ(data->get_num_faces(), 2u);
    // Points carry w = 1 and normals w = 0; a texture coordinate gets 1 in both components the
    // file does not give.
    const vec4 corners[] = {vec4(0, 0, 0, 1), vec4(1, 0, 0, 1), vec4(1, 1, 0, 1), vec4(0, 1, 0, 1)};
    // Counting uses leaves open which diagonal the parser cuts along. A cut from corner 0 to
    // corner 2 gives 2, 1, 2, 1, and the other cut gives 1, 2, 1, 2; both sort to 1, 1, 2, 2.
    int uses[4] = {0, 0, 0, 0};
    for (unsigned long k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const vec4 p = data->get_position_4f(k);
        for (int c = 0; c < 4; ++c)
            uses[c] += vectors_near(p, corners[c]) ? 1 : 0;
        EXPECT_TRUE(vectors_near(data->get_color(k), vec4(1, 1, 1, 1)));
        EXPECT_TRUE(vectors_near(data->get_uv0(k), vec4(0.5f, 0.25f, 1, 1)));
        EXPECT_TRUE(vectors_near(data->get_normal(k), vec4(0, 0, 1, 0)));
    }
    // Two triangles over the four corners: one diagonal's ends twice, the others once.
    std::sort(std::begin(uses), std::end(uses));
    EXPECT_EQ(std::vector<int>(std::begin(uses), std::end(uses)), (std::vector<int>{1, 1, 2, 2}));
    for (unsigned long f = 0; f < 2; ++f) {
        // The start value 9 is no valid index among six vertices, so an output that is never
        // written fails the checks. Face 1 must give 3, 4 and 5.
        unsigned int a = 9, b = 9, c = 9;
        ASSERT_TRUE(mesh->get_face_indexes(f, &a, &b, &c));
        EXPECT_EQ(a, 3 * f);
        EXPECT_EQ(b, 3 * f + 1);
        EXPECT_EQ(c, 3 * f + 2);
    }
}

TEST(ObjLoaderV2Test, AttributesTheFileLacksKeepTheVertexDefaults)
{
    const Defaults d = vertex_defaults();
    Folder folder;
    Load loaded = load_text(folder, kTriangle);
    ASSERT_TRUE(loaded.ok);
    Mesh* mesh = mesh_at(*loaded.model, 0);
    ASSERT_NE(mesh, nullptr);
    GeometryCore* data = mesh->get_mesh_data();
    for (unsigned long k = 0; k < 3; ++k) {
        EXPECT_TRUE(vectors_near(data->get_uv0(k), d.uv0));
        EXPECT_TRUE(vectors_near(data->get_normal(k), d.normal));
    }
    // The position check proves that vertices were really written, so the matches above are not
    // just those of an untouched mesh.
    EXPECT_TRUE(vectors_near(data->get_position_4f(1), vec4(1, 0, 0, 1)));
}

TEST(ObjLoaderV2Test, IndicesResolveFromTheEndOrKeepTheDefaultOutsideTheirArrays)
{
    const Defaults d = vertex_defaults();
    const vec4 p1(1, 2, 3, 1), p2(4, 5, 6, 1), p3(7, 8, 9, 1);
    const vec4 t1(0.1f, 0.2f, 1, 1), t2(0.3f, 0.4f, 1, 1);
    const vec4 n1(0, 1, 0, 0), n2(1, 0, 0, 0);
    // The expected values are listed per corner, in the order in which the face names its corners.
    struct Case {
        const char* face;
        vec4 position[3], uv[3], normal[3];
    };
    // OBJ indices count from 1, and negative ones count back from the last element read so far.
    // With three positions -1 is p3 and -3 is p1; with two texture coordinates -3 falls before the
    // start, so the default stays.
    const Case cases[] = {
        {"f 1/1/1 2/2/2 3/1/2\n", {p1, p2, p3}, {t1, t2, t1}, {n1, n2, n2}},
        {"f -1/-1/-1 -2/-2/-2 -3/-1/-2\n", {p3, p2, p1}, {t2, t1, t2}, {n2, n1, n1}},
        // Texture and normal indices past their arrays.
        {"f 1/3/3 2/9/9 3/2147483647/2147483647\n", {p1, p2, p3}, {d.uv0, d.uv0, d.uv0},
         {d.normal, d.normal, d.normal}},
        // Relative indices reaching before the start.
        {"f 1/-3/-3 2/-9/-9 3/-1/-1\n", {p1, p2, p3}, {d.uv0, d.uv0, t2}, {d.normal, d.normal, n2}},
        // A position index past the array, in a triangle the parser passes on as written.
        {"f 1 4 99\n", {p1, d.position, d.position}, {d.uv0, d.uv0, d.uv0},
         {d.normal, d.normal, d.normal}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        Folder folder;
        Load loaded = load_text(folder,
                                std::string("v 1 2 3\nv 4 5 6\nv 7 8 9\nvt 0.1 0.2\nvt 0.3 0.4\n"
                                            "vn 0 1 0\nvn 1 0 0\n") +
                                    c.face);
        // A bad index costs only the attribute it names: the load still succeeds, and the other
        // attributes of the same corner are kept.
        ASSERT_TRUE(loaded.ok);
        Mesh* mesh = mesh_at(*loaded.model, 0);
        ASSERT_NE(mesh, nullptr);
        GeometryCore* data = mesh->get_mesh_data();
        ASSERT_EQ(data->get_num_vertices(), 3u);
        for (unsigned long k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(vectors_near(data->get_position_4f(k), c.position[k]));
            EXPECT_TRUE(vectors_near(data->get_uv0(k), c.uv[k]));
            EXPECT_TRUE(vectors_near(data->get_normal(k), c.normal[k]));
        }
    }
}

TEST(ObjLoaderV2Test, FilesWithoutMeshesStillLoad)
{
    struct Case {
        const char* what;
        const char* obj;
    };
    // A face needs at least three corners and some positions to refer to, so none of these texts
    // yields a triangle.
    const Case cases[] = {
        {"faces without positions", "f 1 2 3\nf 4 5 6 7\n"},
        {"no faces", "v 0 0 0\nv 1 0 0\n"},
        {"empty", ""},
        {"objects without faces", "o a\no b\nusemtl m\n"},
        {"faces of two corners", "v 0 0 0\nv 1 0 0\nf 1 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        Load loaded = load_text(folder, c.obj);
        // Success here means that the file was parsed, not that there is a mesh, so a caller must
        // look at the number of children before using the first one.
        EXPECT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.model->get_num_children(), 0u);
    }
}

TEST(ObjLoaderV2Test, MalformedFilesLoadWithoutAFault)
{
    std::string bytes;
    // A fixed seed makes the same 4096 bytes on every run, so a failure can be repeated. The
    // arithmetic is unsigned, where overflow wraps and is well defined.
    unsigned int seed = 4321;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast<char>((seed >> 16) & 0xff);
    }
    // The entry with a zero byte passes its length, 17, because a string built from the literal
    // alone would stop at that byte and lose the " 1" after it.
    const std::string cases[] = {
        "f",
        "f 1/",
        "v",
        "vt 1",
        "mtllib",
        "usemtl",
        "v 1 2 3\nf 1/2/3 //// 1//1//1 -/-/- 1 2 3\n",
        "v 1e40 nan inf\nf 1 1 1\n",
        "v 0 0 0\nf 0 0 0\n",
        // Polygons the parser triangulates itself, with corners past the positions.
        "v 0 0 0\nv 1 0 0\nf 1 2 7 8\n",
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3 9 10\n",
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nf -1 -2 -3 -4 -5 -6\n",
        "v 0 0 0\nf " + std::string(2000, '1') + " 1 1\n",
        std::string("v 0 0 0\nf 1 1\0 1\n", 17),
        bytes,
        "v 0 0 0\n" + bytes,
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(i);
        Folder folder;
        // The result is left unchecked on purpose: the test passes if the loader comes back at
        // all, whether it accepts or refuses the text.
        load_text(folder, cases[i]);
        // The same input as the MTL of a well-formed file, and cut copies of that file.
        const std::string whole =
            "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl q\nf 1/1 2/1 3/1\n";
        folder.write("m.mtl", cases[i]);
        // The cuts fall every 7 bytes, so they land inside keywords and numbers as well as between
        // them. From the 14-byte cut on the mtllib line is whole, and the malformed MTL comes into
        // play.
        for (size_t length = 0; length <= whole.size(); length += 7)
            load_text(folder, whole.substr(0, length));
    }
}

// ---- Materials ----

TEST(ObjLoaderV2Test, MtlValuesBecomeTheEngineMaterial)
{
    struct Case {
        const char* what;
        const char* lines;
        float shininess;
        float opacity;
        std::vector<std::string> textures;
    };
    // The exponent is scaled from 0..1000 to 0..128: 1000 gives 128, 500 gives 64 and 1 gives
    // 0.128. An exponent of 0 gives 1 instead of 0. In the third case the opacity is 0.25, the
    // first Tf value, and the 0.5 of d has no effect.
    const Case cases[] = {
        // Without "Tf" the parser's transmittance is black: opacity 0.
        {"exponent 0", "Ns 0\n", 1.0f, 0.0f, {}},
        {"exponent 1000", "Ns 1000\n", 128.0f, 0.0f, {}},
        {"opacity from the transmittance, not d", "Ns 500\nd 0.5\nTf 0.25 0.5 0.75\n", 64.0f,
         0.25f, {}},
        // The parser's starting exponent is 1.
        {"textures: ambient, diffuse, specular", "map_Ks s.png\nmap_Kd d.png\nmap_Ka a.png\n",
         0.128f, 0.0f, {"a.png", "d.png", "s.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        // Every case needs a new name, because a name the engine already knows would bring back
        // the earlier case's material with its old values.
        const std::string name = unique_name("mtl_values");
        folder.write("m.mtl", "newmtl " + name +
                                  "\nKa 0.1 0.2 0.3\nKd 0.4 0.5 0.6\nKs 0.7 0.8 0.9\n" + c.lines);
        Load loaded = load_text(folder, "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl " + name +
                                            "\nf 1 2 3\n");
        ASSERT_TRUE(loaded.ok);
        vyk::Material* m = loaded.model->get_material_by_name(name.c_str());
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(vectors_near(m->get_ambient(), vec4(0.1f, 0.2f, 0.3f, 1)));
        EXPECT_TRUE(vectors_near(m->get_diffuse(), vec4(0.4f, 0.5f, 0.6f, 1)));
        EXPECT_TRUE(vectors_near(m->get_specular(), vec4(0.7f, 0.8f, 0.9f, 1)));
        EXPECT_FLOAT_EQ(m->get_shininess(), c.shininess);
        EXPECT_FLOAT_EQ(m->get_opacity(), c.opacity);
        // The names are compared in order. The MTL lists specular, diffuse, ambient, yet the
        // engine must hold ambient, diffuse, specular, so the order comes from the loader and not
        // from the file.
        std::vector<std::string> textures;
        for (unsigned long i = 0; i < m->async_loading_get_num_texture_filenames(); ++i)
            textures.push_back(m->async_loading_get_texture_filename(i));
        EXPECT_EQ(textures, c.textures);
    }
}

TEST(ObjLoaderV2Test, FacesCarryTheirMaterialOrNone)
{
    Folder folder;
    const std::string red = unique_name("red");
    const std::string green = unique_name("green");
    const std::string unused = unique_name("unused");
    folder.write("m.mtl", "newmtl " + red + "\nKd 1 0 0\nnewmtl " + green + "\nKd 0 1 0\nnewmtl " +
                              unused + "\n");
    // A usemtl line applies to the faces after it. The face of "plain" and the first of "coloured"
    // come before any such line, and the last face follows a name that no MTL defines; all three
    // must end up with no material.
    Load loaded = load_text(folder, "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                    "o plain\nf 1 2 3\n"
                                    "o coloured\nf 1 2 3\nusemtl " + green + "\nf 1 2 3\n"
                                    "usemtl " + red + "\nf 1 2 3\nusemtl no_such_material\nf 1 2 3\n");
    ASSERT_TRUE(loaded.ok);
    // Every parsed material is the model's, used or not.
    EXPECT_EQ(loaded.model->get_num_materials(), 3u);
    vyk::Material* r = loaded.model->get_material_by_name(red.c_str());
    vyk::Material* g = loaded.model->get_material_by_name(green.c_str());
    ASSERT_NE(r, nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_NE(loaded.model->get_material_by_name(unused.c_str()), nullptr);

    ASSERT_EQ(loaded.model->get_num_children(), 2u);
    Mesh* plain = mesh_at(*loaded.model, 0);
    Mesh* coloured = mesh_at(*loaded.model, 1);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(coloured, nullptr);
    EXPECT_EQ(plain->get_num_materials(), 0u);
    // An id of -1 marks a face without a material.
    EXPECT_EQ(plain->get_mesh_data()->get_face_material_ids()[0], -1);

    const int32_t* ids = coloured->get_mesh_data()->get_face_material_ids();
    ASSERT_EQ(coloured->get_mesh_data()->get_num_faces(), 4u);
    // The ids are those of the engine materials, not positions in the MTL file, so they are taken
    // from getid.
    const int32_t expected[] = {-1, static_cast<int32_t>(g->getid()),
                                static_cast<int32_t>(r->getid()), -1};
    for (unsigned long f = 0; f < 4; ++f)
        EXPECT_EQ(ids[f], expected[f]) << f;
    // The mesh holds only the materials its own faces use, in the order in which the faces bring
    // them up: green comes first here although the MTL lists red first.
    ASSERT_EQ(coloured->get_num_materials(), 2u);
    EXPECT_EQ(coloured->get_material_by_index(0), g);
    EXPECT_EQ(coloured->get_material_by_index(1), r);
}

TEST(ObjLoaderV2Test, AKnownMaterialIsReusedWithItsOldValues)
{
    Folder folder;
    const std::string name = unique_name("reused");
    const std::string obj =
        "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl " + name + "\nf 1 2 3\n";
    folder.write("m.mtl", "newmtl " + name + "\nKd 1 0 0\n");
    Load first = load_text(folder, obj);
    // Only the colour changes; the name stays the same, and first still holds its model during the
    // second load.
    folder.write("m.mtl", "newmtl " + name + "\nKd 0 1 0\n");
    Load second = load_text(folder, obj);
    ASSERT_TRUE(first.ok);
    ASSERT_TRUE(second.ok);
    vyk::Material* m = second.model->get_material_by_name(name.c_str());
    ASSERT_NE(m, nullptr);
    // Both models hold the very same object, so a change made to the material through one of them
    // shows in the other.
    EXPECT_EQ(m, first.model->get_material_by_name(name.c_str()));
    EXPECT_TRUE(vectors_near(m->get_diffuse(), vec4(1, 0, 0, 1)));
}

// Records the parser never makes: material ids past the list and index values past every
// array go through the mesh builder without a fault.
TEST(ObjLoaderV2Test, BuildMeshChecksMaterialIdsAndIndicesItIsGiven)
{
    const Defaults d = vertex_defaults();
    const std::string name = unique_name("listed");
    tinyobj::material_t listed{};
    listed.name = name;
    Loader3D_OBJ_V2 loader;
    // The engine material is built before any mesh, so that its id can be compared further down
    // with the one the faces receive.
    vyk::Material* engine = loader.build_material(listed);
    ASSERT_NE(engine, nullptr);

    tinyobj::attrib_t attrib;
    attrib.vertices = {1, 2, 3, 4, 5, 6};
    attrib.normals = {0, 0, 1};
    attrib.texcoords = {0.5f};  // Half a coordinate: no whole one.
    // Indices in these records count from 0, unlike those in the file, so 0 is the first element
    // and any negative value lies outside.
    tinyobj::shape_t shape;
    shape.name = "handmade";
    // The arrays hold two positions and one normal, so only positions 0 and 1 and normal 0 exist.
    // {1, 5, 0} keeps its position and loses its normal, while {2, 0, -2} does the reverse. The
    // seventh index completes no triangle and is dropped.
    shape.mesh.indices = {{0, 0, 0},  {1, 5, 0},   {2, 0, -2},           {-7, -1, -1},
                          {1, -1, 0}, {0, 1, 2147483647}, {0, 0, 0}};
    // Three faces listed, two whole triples given: two faces are built.
    shape.mesh.num_face_vertices = {3, 3, 3};
    shape.mesh.material_ids = {1, -5};  // Past the list, then below it.
    Owned<Model> model = make<Model>();
    Mesh* mesh = loader.build_mesh(attrib, shape, model.get(), {listed});
    ASSERT_NE(mesh, nullptr);
    GeometryCore* data = mesh->get_mesh_data();
    ASSERT_EQ(data->get_num_faces(), 2u);
    ASSERT_EQ(data->get_num_vertices(), 6u);
    EXPECT_EQ(mesh->get_num_materials(), 0u);
    EXPECT_EQ(data->get_face_material_ids()[0], -1);
    EXPECT_EQ(data->get_face_material_ids()[1], -1);
    const vec4 positions[] = {vec4(1, 2, 3, 1), vec4(4, 5, 6, 1), d.position,
                              d.position,       vec4(4, 5, 6, 1), vec4(1, 2, 3, 1)};
    // Triples are (position, normal, texture coordinate).
    const vec4 normals[] = {vec4(0, 0, 1, 0), d.normal, vec4(0, 0, 1, 0),
                            d.normal,         d.normal, d.normal};
    for (unsigned long k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(vectors_near(data->get_position_4f(k), positions[k]));
        EXPECT_TRUE(vectors_near(data->get_normal(k), normals[k]));
        // Even index 0 keeps the default here, since a texture coordinate needs two floats and the
        // array holds one.
        EXPECT_TRUE(vectors_near(data->get_uv0(k), d.uv0));
    }
    // build_mesh is given the model but leaves adding the mesh to its caller.
    model->add_child(mesh);

    // A valid id names the material and gives it to the mesh once.
    shape.mesh.material_ids = {0, 0};
    Mesh* with_material = loader.build_mesh(attrib, shape, model.get(), {listed});
    ASSERT_NE(with_material, nullptr);
    model->add_child(with_material);
    EXPECT_EQ(with_material->get_num_materials(), 1u);
    EXPECT_EQ(with_material->get_mesh_data()->get_face_material_ids()[1],
              static_cast<int32_t>(engine->getid()));

    // Nothing to build from.
    tinyobj::attrib_t empty;
    // Each call lacks one thing: positions, faces or the model. All three give null, so a caller
    // must check the result before adding it.
    EXPECT_EQ(loader.build_mesh(empty, shape, model.get(), {}), nullptr);
    EXPECT_EQ(loader.build_mesh(attrib, tinyobj::shape_t(), model.get(), {}), nullptr);
    EXPECT_EQ(loader.build_mesh(attrib, shape, nullptr, {}), nullptr);
}

}  // namespace loader_3d_obj_v2_test
