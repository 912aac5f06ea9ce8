// The first OBJ loader: the reader's statements, groups and faces; the MTL reader; and the
// meshes and materials built from what they read. Files are written by the tests into a
// folder of their own.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/loaders/loader_3d_obj.h"
#include "core/loaders/loader_3d_obj_reader.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/model.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/object_test_util.h"
#include "tests/core/loaders/model_folder.h"

namespace loader_3d_obj_test {

using object_test::make;
using loadertest::Folder;
using object_test::Owned;
using object_test::vectors_near;
using vyk::Loader3D_OBJ;
using vyk::Loader3D_OBJ_Reader;
using vyk::Mesh;
using vyk::Model;
using vyk::OBJ_Material;
using vyk::OBJ_Model;
using vyk::vec4;

// Pairs the loader's answer with the model it was given, so a test can also look at what a refused
// or failed load left in the model. The model is made in both cases, so it can be read even when
// ok is false.
struct Load {
    bool ok = false;
    Owned<Model> model;
};

// The reader's two paths, which the loader tests run alike.
enum class ObjPath { ONE_PASS, TWO_PASS };

// Each call makes a new loader and a new model, so nothing carries over from one load to the next
// except what the engine keeps process-wide, such as built materials. An empty model_dir stands
// for the test's own folder; a caller that passes one gets exactly that text put in front of the
// file name.
Load load_through(ObjPath path, const Folder& folder, const char* name,
                  const std::string& model_dir = "")
{
    Loader3D_OBJ loader;
    loader.set_model_dir(model_dir.empty() ? folder.dir().c_str() : model_dir.c_str());
    Load result;
    result.model = make<Model>();
    result.ok = path == ObjPath::ONE_PASS
                    ? loader.load_from_file(result.model.get(), name)
                    : loader.load_from_file_two_pass(result.model.get(), name);
    return result;
}

// The text goes to the same file name on each call. Tests that run both paths on one text write it
// twice into the same folder, and the second load reads the second copy.
Load load_text_through(ObjPath path, const Folder& folder, const std::string& obj)
{
    folder.write("model.obj", obj);
    return load_through(path, folder, "model.obj");
}

// Every TEST_P of this fixture runs once for each path, with the same text and the same
// expectations. Where the paths are meant to differ, the test asks two_pass() and picks the
// expected value; a new difference between the paths belongs there and not in a second copy of the
// test.
class ObjLoaderTest : public testing::TestWithParam<ObjPath> {
protected:
    bool two_pass() const { return GetParam() == ObjPath::TWO_PASS; }
    Load load(const Folder& folder, const char* name, const std::string& model_dir = "")
    {
        return load_through(GetParam(), folder, name, model_dir);
    }
    Load load_text(const Folder& folder, const std::string& obj)
    {
        return load_text_through(GetParam(), folder, obj);
    }
};

// The name generator gives each run a readable suffix, so one path can be picked with a test
// filter. googletest accepts only letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(BothPaths, ObjLoaderTest,
                         testing::Values(ObjPath::ONE_PASS, ObjPath::TWO_PASS),
                         [](const testing::TestParamInfo<ObjPath>& info) {
                             return info.param == ObjPath::ONE_PASS ? "OnePass" : "TwoPass";
                         });

// Gives null both for an index past the last child and for a child that is not a Mesh, so callers
// check the pointer before they use it. The mesh still belongs to the model, and the pointer must
// not outlive it.
Mesh* mesh_at(Model& model, unsigned long i)
{
    return i < model.get_num_children() ? dynamic_cast<Mesh*>(model.get_child(i)) : nullptr;
}

// Runs the one-pass reader alone on a text in memory. No mesh is built, so the indices seen by the
// tests are those the reader stored, before any range check. The folder name is empty because the
// texts given here name no MTL file.
std::unique_ptr<OBJ_Model> read(const std::string& obj)
{
    auto model = std::make_unique<OBJ_Model>();
    Loader3D_OBJ_Reader reader("");
    reader.read_obj_text(model.get(), obj);
    return model;
}

// Positions come back with w = 1, so expected values are written as vec4(x, y, z, 1).
vec4 position(Mesh& mesh, unsigned long k) { return mesh.get_mesh_data()->get_position_4f(k); }

// Material names are known process-wide once built: each test names its own.
std::string unique_name(const char* stem)
{
    // The counter is shared by all tests in the process, and so by the two runs of one TEST_P. The
    // two-pass run therefore gets another name than the one-pass run and cannot pick up the
    // material that run has built.
    static int counter = 0;
    return std::string(stem) + "_" + std::to_string(++counter);
}

// ---- The reader: statements, groups and faces ----

struct FaceCase {
    // Shown by SCOPED_TRACE when a check fails, since the loop would otherwise not tell which row
    // it was on.
    const char* what;
    const char* obj;
    // Each group in list order with the position indices of its triangles.
    std::vector<std::pair<std::string, std::vector<std::vector<int>>>> groups;
};

// A face of n corners gives n - 2 triangles, which share the first corner: 1 2 3 4 5 becomes
// (1,2,3), (1,3,4), (1,4,5). Corners are read until something that is not a reference turns up, so
// a line break does not end the face but the next statement word does. Two corners still give one
// triangle, whose third index stays 0.
TEST(ObjReaderTest, FacesBecomeFansOfTrianglesInTheirGroups)
{
    // The group counter moves on for named groups too, although their names do not show it: "g"
    // takes 0, "g x" takes 1, so "usemtl steel" opens obj_group_steel_2. Rows list the groups in
    // the order they were first opened, and a group without faces stays in the list with no
    // triangles.
    const FaceCase cases[] = {
        {"quad", "f 1 2 3 4\n", {{"obj_default_group", {{1, 2, 3}, {1, 3, 4}}}}},
        {"pentagon",
         "f 1 2 3 4 5\n",
         {{"obj_default_group", {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}}}}},
        {"two references", "f 1 2\nv 0 0 0\n", {{"obj_default_group", {{1, 2, 0}}}}},
        {"line breaks do not end a face",
         "f 1 2\n3\n4 # end\n",
         {{"obj_default_group", {{1, 2, 3}, {1, 3, 4}}}}},
        {"negative indices kept", "f -3 -2 -1\n", {{"obj_default_group", {{-3, -2, -1}}}}},
        {"unreadable reference", "f x y z\nf 1 2 3\n", {{"obj_default_group", {{1, 2, 3}}}}},
        {"nameless groups",
         "g\nf 1 2 3\ng \nf 2 3 4\n",
         {{"obj_group_0", {{1, 2, 3}}}, {"obj_group_1", {{2, 3, 4}}}}},
        {"a name selects its group again",
         "g a\nf 1 2 3\ng b\nf 4 5 6\ng a\nf 7 8 9\n",
         {{"a", {{1, 2, 3}, {7, 8, 9}}}, {"b", {{4, 5, 6}}}}},
        {"usemtl opens a group numbered by the shared counter",
         "g\ng x\nusemtl steel\nf 1 2 3\n",
         {{"obj_group_0", {}}, {"x", {}}, {"obj_group_steel_2", {{1, 2, 3}}}}},
        {"the same material again opens another group",
         "usemtl a\nf 1 2 3\nusemtl a\nf 2 3 4\n",
         {{"obj_group_a_0", {{1, 2, 3}}}, {"obj_group_a_1", {{2, 3, 4}}}}},
        {"usemtl without a name changes nothing",
         "g k\nusemtl \nf 1 2 3\n",
         {{"k", {{1, 2, 3}}}}},
        {"a group name keeps tabs and ends at the line break",
         "g \tname  \r\nf 1 2 3\n",
         {{"\tname  ", {{1, 2, 3}}}}},
        {"other u and v words are read as tokens",
         "vp 1 2 3\nux 4\nf 1 2 3\n",
         {{"obj_default_group", {{1, 2, 3}}}}},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<OBJ_Model> model = read(c.obj);
        // The loop below indexes model->groups by the expected count, so a differing size has to
        // end the test here.
        ASSERT_EQ(model->groups.size(), c.groups.size());
        for (size_t g = 0; g < c.groups.size(); ++g) {
            const vyk::OBJ_Group& group = *model->groups[g];
            EXPECT_EQ(group.name, c.groups[g].first);
            // A group's index is its place in the list, also when a later "g" selects it again.
            EXPECT_EQ(group.index, g);
            // The triangles are copied into plain vectors so that one comparison covers their
            // number, order and corners, and a failure prints both lists in full.
            std::vector<std::vector<int>> triangles;
            for (const vyk::OBJ_Triangle& t : group.triangles)
                triangles.push_back({t.position[0], t.position[1], t.position[2]});
            EXPECT_EQ(triangles, c.groups[g].second);
        }
    }
}

// The first corner settles which of the four forms the reader expects for the whole face. An index
// kind that the form lacks stays 0. That 0 is no valid OBJ index, as those count from 1; when
// meshes are built it leads to the first element of the list.
TEST(ObjReaderTest, TheFirstReferenceChoosesTheFormOfTheFace)
{
    struct Case {
        const char* obj;
        // One value for each of the triangle's three corners, kept apart by index kind as in
        // OBJ_Triangle.
        std::vector<int> position, texcoord, normal;
    };
    const Case cases[] = {
        {"f 1//4 2//5 3//6\n", {1, 2, 3}, {0, 0, 0}, {4, 5, 6}},
        {"f 1/4 2/5 3/6\n", {1, 2, 3}, {4, 5, 6}, {0, 0, 0}},
        {"f 1/4/7 2/5/8 3/6/9\n", {1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
        {"f 1 2 3\n", {1, 2, 3}, {0, 0, 0}, {0, 0, 0}},
        // Later references read in part keep 0 where they stop.
        {"f 1/4/7 2/5 3\n", {1, 2, 3}, {4, 5, 0}, {7, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obj);
        std::unique_ptr<OBJ_Model> model = read(c.obj);
        ASSERT_EQ(model->groups.size(), 1u);
        // The lines below read triangle 0, so there has to be exactly one.
        ASSERT_EQ(model->groups[0]->triangles.size(), 1u);
        const vyk::OBJ_Triangle& t = model->groups[0]->triangles[0];
        EXPECT_EQ(std::vector<int>(t.position, t.position + 3), c.position);
        EXPECT_EQ(std::vector<int>(t.texcoord, t.texcoord + 3), c.texcoord);
        EXPECT_EQ(std::vector<int>(t.normal, t.normal + 3), c.normal);
    }
}

// The indices are chosen so that a mix-up shows: corner n has texcoord 10 + n and normal 20 + n.
// The second fan triangle uses corners 1, 3 and 4, so each kind has to skip corner 2 in the same
// way.
TEST(ObjReaderTest, FanTrianglesCarryEveryIndexKindOfTheirCorners)
{
    std::unique_ptr<OBJ_Model> model = read("f 1/11/21 2/12/22 3/13/23 4/14/24\n");
    ASSERT_EQ(model->groups[0]->triangles.size(), 2u);
    const vyk::OBJ_Triangle& fan = model->groups[0]->triangles[1];
    EXPECT_EQ(std::vector<int>(fan.position, fan.position + 3), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(std::vector<int>(fan.texcoord, fan.texcoord + 3), (std::vector<int>{11, 13, 14}));
    EXPECT_EQ(std::vector<int>(fan.normal, fan.normal + 3), (std::vector<int>{21, 23, 24}));
    // A face counts once however many triangles it is cut into: one quad is 1 face and 2
    // triangles.
    EXPECT_EQ(model->num_faces, 1u);
    EXPECT_EQ(model->num_triangles, 2u);
}

// The text mixes statements that are kept with ones that are passed over: a "v" inside a comment,
// "o" and "s". The face names position 3 although only two are defined; the reader stores and
// counts it all the same, because indices are checked only when meshes are built.
TEST(ObjReaderTest, VertexStatementsFillTheirListsAndCounters)
{
    std::unique_ptr<OBJ_Model> model = read(
        "# a comment v 9 9 9\n"
        "v 1 2 3 # the rest is skipped 7\n"
        "v 4 abc 6\n"
        "vt 0.25 0.5 0.75\n"
        "vn 0 0 1\n"
        "o object\n"
        "s 1\n"
        "f 1 2 3\n");
    // The list and its counter are separate values, so both are checked; the size comes first
    // because the elements are read below.
    ASSERT_EQ(model->positions.size(), 2u);
    EXPECT_EQ(model->num_positions, 2u);
    EXPECT_FLOAT_EQ(model->positions[0].x, 1.0f);
    EXPECT_FLOAT_EQ(model->positions[0].z, 3.0f);
    // An unreadable number stays 0 and the rest of its line is skipped as an unknown word.
    EXPECT_FLOAT_EQ(model->positions[1].x, 4.0f);
    EXPECT_FLOAT_EQ(model->positions[1].y, 0.0f);
    // The file has a 6 here, but reading the line's numbers stopped at "abc", so z is not taken
    // from the word after it.
    EXPECT_FLOAT_EQ(model->positions[1].z, 0.0f);
    ASSERT_EQ(model->texcoords.size(), 1u);
    EXPECT_EQ(model->num_texcoords, 1u);
    EXPECT_FLOAT_EQ(model->texcoords[0].u, 0.25f);
    EXPECT_FLOAT_EQ(model->texcoords[0].v, 0.5f);
    // The text gives 0.75 as a third value; only u and v are kept.
    EXPECT_FLOAT_EQ(model->texcoords[0].w, 0.0f);
    ASSERT_EQ(model->normals.size(), 1u);
    EXPECT_EQ(model->num_normals, 1u);
    EXPECT_FLOAT_EQ(model->normals[0].z, 1.0f);
    EXPECT_EQ(model->num_faces, 1u);
    EXPECT_EQ(model->num_triangles, 1u);
    // Only the default material; its face count holds the face read while it was current.
    ASSERT_EQ(model->materials.size(), 1u);
    EXPECT_EQ(model->materials[0]->name, "VYK_obj_default_material");
    EXPECT_EQ(model->materials[0]->face_count, 1u);
}

// face_count counts faces and not triangles: after "usemtl red" come a triangle and a quad, which
// makes 2, while the face before it stays with the default material.
TEST(ObjReaderTest, UsemtlNamesAMaterialForItsGroupAndCountsItsFaces)
{
    std::unique_ptr<OBJ_Model> model = read("f 1 2 3\nusemtl red\nf 1 2 3\nf 1 2 3 4\n");
    ASSERT_EQ(model->materials.size(), 2u);
    // The default material takes place 0 as the text is read, so the first named material is at 1.
    const OBJ_Material& red = *model->materials[1];
    EXPECT_EQ(red.name, "red");
    EXPECT_EQ(red.index, 1u);
    EXPECT_EQ(red.face_count, 2u);
    EXPECT_EQ(model->materials[0]->face_count, 1u);
    // Named by a usemtl only: the starting values of materials no MTL file defined.
    EXPECT_FLOAT_EQ(red.ambient[0], 0.6f);
    EXPECT_FLOAT_EQ(red.diffuse[2], 0.8f);
    EXPECT_FLOAT_EQ(red.specular[1], 0.6f);
    EXPECT_FLOAT_EQ(red.specular_exponent, 24.0f);
    EXPECT_FLOAT_EQ(red.opacity, 1.0f);
    ASSERT_EQ(model->groups.size(), 2u);
    ASSERT_EQ(model->groups[1]->materials.size(), 1u);
    // The group holds a pointer to the material that the model owns, not a copy, so the addresses
    // are compared.
    EXPECT_EQ(model->groups[1]->materials[0], &red);
    // The first material here means the first one after the default, which is the one used for
    // faces that have no material of their own.
    EXPECT_EQ(Loader3D_OBJ_Reader::get_first_material(model.get()), &red);
}

// The two names differ only at character 201. Both are cut to the same 127 characters before the
// lookup, so the second "g" selects the first group again and both triangles end up in it.
TEST(ObjReaderTest, NamesAreCutTo127Characters)
{
    const std::string long_name(200, 'n');
    std::unique_ptr<OBJ_Model> model =
        read("g " + long_name + "\nf 1 2 3\ng " + long_name + "x\nf 1 2 3\n");
    ASSERT_EQ(model->groups.size(), 1u);
    EXPECT_EQ(model->groups[0]->name, std::string(127, 'n'));
    EXPECT_EQ(model->groups[0]->triangles.size(), 2u);
}

// ---- The reader's two-pass path ----

std::unique_ptr<OBJ_Model> read_two_pass(const std::string& obj)
{
    // The order of the three calls matters: the first pass counts the records,
    // allocate_model_memory sizes the arrays from those counts, and the second pass fills them.
    // Both passes need the same text, or the counts do not fit what is stored.
    auto model = std::make_unique<OBJ_Model>();
    Loader3D_OBJ_Reader reader("");
    reader.read_obj_text_first_pass(model.get(), obj);
    // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and so
    // cannot be used in a function that returns one.
    EXPECT_TRUE(reader.allocate_model_memory(model.get()));
    reader.read_obj_text_second_pass(model.get(), obj);
    return model;
}

// The position indices of a group's triangles, through its triangle numbers.
std::vector<std::vector<int>> two_pass_triangles(const OBJ_Model& model,
                                                 const vyk::OBJ_Group& group)
{
    std::vector<std::vector<int>> triangles;
    // The loop follows num_triangles and not the size of the number list, so the two have to
    // agree: a count that is too small gives a shorter result, and one that is too large makes
    // at() throw.
    for (uint32_t i = 0; i < group.num_triangles; ++i) {
        // at() checks both steps, the group's list and the flat array, so a wrong number fails the
        // test instead of reading past the end.
        const vyk::OBJ_Triangle& t = model.flat_triangles.at(group.triangle_numbers.at(i));
        triangles.push_back({t.position[0], t.position[1], t.position[2]});
    }
    return triangles;
}

// Unlike the one-pass path, the default group is there from the start and stays first even when no
// face falls into it, which is why rows with a named group begin with an empty default one. A "g"
// without a name and a "usemtl" leave the current group as it is, and negative indices lose their
// sign on reading.
TEST(ObjReaderTest, TheTwoPassPathGroupsFacesByNamedGroupsOnly)
{
    // The default group's name differs from the one-pass path, which calls it obj_default_group.
    const char* const d = "VYK_obj_default_group";
    const FaceCase cases[] = {
        {"quad", "f 1 2 3 4\n", {{d, {{1, 2, 3}, {1, 3, 4}}}}},
        {"pentagon", "f 1 2 3 4 5\n", {{d, {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}}}}},
        {"two references", "f 1 2\nv 0 0 0\n", {{d, {{1, 2, 0}}}}},
        {"line breaks do not end a face", "f 1 2\n3\n4 # end\n", {{d, {{1, 2, 3}, {1, 3, 4}}}}},
        {"negative indices made positive", "f -3 -2 -1\n", {{d, {{3, 2, 1}}}}},
        {"unreadable reference", "f x y z\nf 1 2 3\n", {{d, {{1, 2, 3}}}}},
        {"nameless groups change nothing", "g\nf 1 2 3\ng \nf 2 3 4\n",
         {{d, {{1, 2, 3}, {2, 3, 4}}}}},
        {"a name selects its group again",
         "g a\nf 1 2 3\ng b\nf 4 5 6\ng a\nf 7 8 9\n",
         {{d, {}}, {"a", {{1, 2, 3}, {7, 8, 9}}}, {"b", {{4, 5, 6}}}}},
        {"usemtl keeps the group", "g x\nf 1 2 3\nusemtl steel\nf 2 3 4\n",
         {{d, {}}, {"x", {{1, 2, 3}, {2, 3, 4}}}}},
        {"other u and v words are read as tokens", "vp 1 2 3\nux 4\nf 1 2 3\n",
         {{d, {{1, 2, 3}}}}},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<OBJ_Model> model = read_two_pass(c.obj);
        ASSERT_TRUE(model->read_in_two_passes);
        ASSERT_EQ(model->groups.size(), c.groups.size());
        for (size_t g = 0; g < c.groups.size(); ++g) {
            const vyk::OBJ_Group& group = *model->groups[g];
            EXPECT_EQ(group.name, c.groups[g].first);
            EXPECT_EQ(group.index, g);
            EXPECT_TRUE(group.triangles.empty()) << "no lists in this path";
            // The triangles of a group are found only through its numbers into the flat array, so
            // the comparison goes through the helper.
            EXPECT_EQ(two_pass_triangles(*model, group), c.groups[g].second);
        }
    }
}

// Positions, texcoords and normals are stored from element 1, which matches the 1-based indices of
// OBJ files: index 2 in a face is element 2 of the array, with nothing subtracted. Triangles have
// no such gap; they are numbered from 0.
TEST(ObjReaderTest, TheTwoPassArraysHoldTheNthRecordAtElementN)
{
    // The order of the last statements is what the checks at the end rely on: one face with the
    // default material, then "usemtl red" while the default group is still current, then "g a",
    // then a quad.
    std::unique_ptr<OBJ_Model> model = read_two_pass(
        "v 1 2 3\nv 4 5 6\nvt 0.25 0.5\nvn 0 0 1\nvn 0 1 0\nvn 1 0 0\n"
        "f 1/1/1 2/1/2 1/1/3\nusemtl red\ng a\nf 2 1 2 1\n");
    EXPECT_EQ(model->num_positions, 2u);
    EXPECT_EQ(model->num_texcoords, 1u);
    EXPECT_EQ(model->num_normals, 3u);
    EXPECT_EQ(model->num_faces, 2u);
    EXPECT_EQ(model->num_triangles, 3u);
    EXPECT_TRUE(model->positions.empty() && model->normals.empty() && model->texcoords.empty());
    // One element more than counted: element 0 is never written.
    ASSERT_EQ(model->flat_positions.size(), 3u);
    ASSERT_EQ(model->flat_texcoords.size(), 2u);
    ASSERT_EQ(model->flat_normals.size(), 4u);
    // Three triangles and three elements: one from the first face and two from the quad, with no
    // spare element in front.
    ASSERT_EQ(model->flat_triangles.size(), 3u);
    EXPECT_FLOAT_EQ(model->flat_positions[0].x, 0.0f);
    EXPECT_FLOAT_EQ(model->flat_positions[1].z, 3.0f);
    EXPECT_FLOAT_EQ(model->flat_positions[2].x, 4.0f);
    EXPECT_FLOAT_EQ(model->flat_texcoords[1].v, 0.5f);
    EXPECT_FLOAT_EQ(model->flat_normals[3].x, 1.0f);
    const int32_t* normals = model->flat_triangles[0].normal;
    EXPECT_EQ(std::vector<int>(normals, normals + 3), (std::vector<int>{1, 2, 3}));

    // Each triangle carries the material current when it was read; "g" and "usemtl" name the
    // current material for the current group.
    ASSERT_EQ(model->materials.size(), 2u);
    const OBJ_Material* red = model->materials[1].get();
    EXPECT_EQ(red->name, "red");
    // Here material is a place in model->materials: 0 is the default and 1 is "red". Both
    // triangles of the quad carry the 1.
    EXPECT_EQ(model->flat_triangles[0].material, 0);
    EXPECT_EQ(model->flat_triangles[1].material, 1);
    EXPECT_EQ(model->flat_triangles[2].material, 1);
    EXPECT_EQ(model->materials[0]->face_count, 1u);
    EXPECT_EQ(red->face_count, 1u);
    ASSERT_EQ(model->groups.size(), 2u);
    // The numbers are places in flat_triangles: the first face is triangle 0, the quad is
    // triangles 1 and 2.
    EXPECT_EQ(model->groups[0]->triangle_numbers, (std::vector<uint32_t>{0}));
    EXPECT_EQ(model->groups[1]->triangle_numbers, (std::vector<uint32_t>{1, 2}));
    // The default group lists "red" although its one triangle was read earlier with the default
    // material. The "usemtl" came while this group was current, and that alone adds the material
    // to it.
    EXPECT_EQ(model->groups[0]->materials, (std::vector<OBJ_Material*>{model->materials[1].get()}));
    // This group gets "red" from its own "g a", because that material was current at that moment;
    // no "usemtl" follows the "g".
    EXPECT_EQ(model->groups[1]->materials, (std::vector<OBJ_Material*>{model->materials[1].get()}));
}

// The second pass never grows an array. What does not fit into the space made from the counts of
// the first pass is dropped, whatever the text holds.
TEST(ObjReaderTest, TheSecondPassStoresOnlyIntoTheArraysOfTheFirst)
{
    // One reader serves all three models in turn, so the results also depend on each run keeping
    // nothing from the model before.
    Loader3D_OBJ_Reader reader("");
    OBJ_Model unallocated;
    reader.read_obj_text_first_pass(&unallocated, "v 1 2 3\nf 1 1 1\n");
    // allocate_model_memory was left out on purpose: the counts are there but the arrays are
    // empty, so the pass has nowhere to store the position or the triangle.
    reader.read_obj_text_second_pass(&unallocated, "v 1 2 3\nf 1 1 1\n");
    EXPECT_TRUE(unallocated.flat_positions.empty());
    // The first pass has already made the default group, so groups[0] exists; a triangle that
    // could not be stored must not leave its number behind.
    EXPECT_TRUE(unallocated.groups[0]->triangle_numbers.empty());

    // A text that holds more than was counted fills the arrays and stops there.
    OBJ_Model model;
    reader.read_obj_text_first_pass(&model, "v 1 2 3\nf 1 1 1\n");
    ASSERT_TRUE(reader.allocate_model_memory(&model));
    // Counted were one position and one triangle, while this text holds two positions and three
    // triangles. The first of each is stored; the second "v" and both triangles of the quad are
    // left out.
    reader.read_obj_text_second_pass(&model, "v 1 2 3\nv 4 5 6\nf 1 1 1\nf 1 1 1 1\n");
    // The unused element 0 and the one counted position.
    ASSERT_EQ(model.flat_positions.size(), 2u);
    EXPECT_FLOAT_EQ(model.flat_positions[1].x, 1.0f);
    ASSERT_EQ(model.flat_triangles.size(), 1u);
    // The group's count follows what was stored and not what was read, so it never points past
    // flat_triangles.
    EXPECT_EQ(model.groups[0]->num_triangles, 1u);
    EXPECT_EQ(model.groups[0]->triangle_numbers, (std::vector<uint32_t>{0}));

    // Arrays made without a first pass: no group or material to start from.
    OBJ_Model uncounted;
    // All counts are 0 here, and making the arrays still succeeds.
    ASSERT_TRUE(reader.allocate_model_memory(&uncounted));
    reader.read_obj_text_second_pass(&uncounted, "v 1 2 3\ng a\nusemtl m\nf 1 1 1\n");
    // Groups and materials are set up by the first pass. Without it there is no current group, and
    // "g a" must not create one or follow a null pointer.
    EXPECT_TRUE(uncounted.groups.empty());
    EXPECT_TRUE(uncounted.flat_triangles.empty());

    // A null model is refused by the call that has a result and quietly ignored by the two that
    // have none.
    EXPECT_FALSE(reader.allocate_model_memory(nullptr));
    reader.read_obj_text_first_pass(nullptr, "v 1 2 3\n");
    reader.read_obj_text_second_pass(nullptr, "v 1 2 3\n");
}

// -INT32_MAX still has a positive counterpart and is simply negated. INT32_MIN has none in 32
// bits, and negating it would overflow, which C++ leaves undefined for signed integers, so it
// needs its own answer.
TEST(ObjReaderTest, FilteredFaceIndicesAreAbsoluteValues)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 0}, {5, 5}, {-5, 5}, {INT32_MAX, INT32_MAX}, {-INT32_MAX, INT32_MAX},
        // No positive counterpart: the largest index, which addresses nothing either.
        {INT32_MIN, INT32_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(Loader3D_OBJ_Reader::filter_face_index(c.first), c.second) << c.first;
}

// ---- The MTL reader ----

struct MtlCase {
    const char* what;
    std::string mtl;
    // The values of the material "m" after reading.
    std::vector<float> ambient, diffuse, specular;
    // The exponent as the file gives it; it is scaled to the engine's shininess only when the
    // material is built.
    float exponent;
    // Set by "d" and by "Tr" alike, with the number taken unchanged in both cases.
    float opacity;
    // All four slots, with an empty string for each unused one.
    std::vector<std::string> textures;
};

// Numbers on a line are stored one by one until one cannot be read: "Kd 0.1 x 0.3" changes red
// only, and 0.7 and 0.8 remain from the starting colour. "Ks" counts only after an "illum 2" in
// the same material, so the order of these two lines decides the result. A repeated "newmtl" puts
// all values and texture slots back to the start.
TEST(MtlReaderTest, LinesSetTheValuesOfTheCurrentMaterial)
{
    // The starting values of a material opened by "newmtl". One that is known only from a "usemtl"
    // starts with other values, as the reader and loader tests check.
    const std::vector<float> a0 = {0.4f, 0.4f, 0.4f, 1.0f};
    const std::vector<float> d0 = {0.7f, 0.7f, 0.8f, 1.0f};
    const std::vector<float> s0 = {0.2f, 0.2f, 0.2f, 1.0f};
    const std::vector<std::string> none = {"", "", "", ""};
    const MtlCase cases[] = {
        {"starting values", "newmtl m\n", a0, d0, s0, 24.0f, 1.0f, none},
        {"colours and exponent",
         "newmtl m\nKa 0.1 0.2 0.3\nKd 0.4 0.5 0.6\nNs 96\n",
         {0.1f, 0.2f, 0.3f, 1.0f}, {0.4f, 0.5f, 0.6f, 1.0f}, s0, 96.0f, 1.0f, none},
        {"values that cannot be read stay", "newmtl m\nKd 0.1 x 0.3\n",
         a0, {0.1f, 0.7f, 0.8f, 1.0f}, s0, 24.0f, 1.0f, none},
        {"Ks after illum 2", "newmtl m\nillum 2\nKs 0.9 0.8 0.7\n",
         a0, d0, {0.9f, 0.8f, 0.7f, 1.0f}, 24.0f, 1.0f, none},
        {"Ks before illum 2", "newmtl m\nKs 0.9 0.8 0.7\nillum 2\n", a0, d0, s0, 24.0f, 1.0f, none},
        {"Ks after another illum", "newmtl m\nillum 1\nKs 0.9 0.8 0.7\n", a0, d0, s0, 24.0f, 1.0f,
         none},
        {"d", "newmtl m\nd 0.5\n", a0, d0, s0, 24.0f, 0.5f, none},
        {"Tr taken as it stands", "newmtl m\nTr 0.25\n", a0, d0, s0, 24.0f, 0.25f, none},
        {"other texture lines read no values",
         "newmtl m\nmap_Ka amb.png\nmap_Ks shine.png\nmap_d alpha.png\n", a0, d0, s0, 24.0f, 1.0f,
         none},
        {"five diffuse maps keep the first four",
         "newmtl m\nmap_Kd a.png\nmap_Kd b.png\nmap_Kd c.png\nmap_Kd d.png\nmap_Kd e.png\n",
         a0, d0, s0, 24.0f, 1.0f, {"a.png", "b.png", "c.png", "d.png"}},
        {"the last line keeps its name without a line break", "newmtl m\nmap_Kd last.png",
         a0, d0, s0, 24.0f, 1.0f, {"last.png", "", "", ""}},
        {"a name with spaces ends at the carriage return", "newmtl m\r\nmap_Kd my tex.png\r\n",
         a0, d0, s0, 24.0f, 1.0f, {"my tex.png", "", "", ""}},
        {"lines before the first newmtl are ignored", "Kd 0 0 0\nmap_Kd x.png\nnewmtl m\n",
         a0, d0, s0, 24.0f, 1.0f, none},
        {"comments and blank lines", "# Kd 0 0 0\n\nnewmtl m\n# d 0.1\n\r\n", a0, d0, s0, 24.0f,
         1.0f, none},
        {"a second newmtl of the name starts it again",
         "newmtl m\nKd 0 0 0\nmap_Kd a.png\nnewmtl m\nmap_Kd b.png\n",
         a0, d0, s0, 24.0f, 1.0f, {"b.png", "", "", ""}},
    };
    for (const MtlCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder, model and reader for each row, so a row cannot see the materials of the
        // one before.
        Folder folder;
        folder.write("m.mtl", c.mtl);
        OBJ_Model model;
        Loader3D_OBJ_Reader reader(folder.dir().c_str());
        reader.read_material_file(&model, "m.mtl");
        const OBJ_Material* m = Loader3D_OBJ_Reader::get_material(&model, "m");
        // get_material gives null for an unknown name, and the values are read through the pointer
        // below.
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(std::vector<float>(m->ambient, m->ambient + 4), c.ambient);
        EXPECT_EQ(std::vector<float>(m->diffuse, m->diffuse + 4), c.diffuse);
        EXPECT_EQ(std::vector<float>(m->specular, m->specular + 4), c.specular);
        EXPECT_FLOAT_EQ(m->specular_exponent, c.exponent);
        EXPECT_FLOAT_EQ(m->opacity, c.opacity);
        // Comparing all four slots shows both that unused ones stay empty and that the fifth map
        // of a material is dropped without moving the others.
        EXPECT_EQ(std::vector<std::string>(m->textures, m->textures + 4), c.textures);
    }
}

// 249 characters and the 6 of "newmtl" make 255, so the read stops right behind the keyword and
// "Kd 0.5 0.5 0.5" arrives as a line of its own. The keyword is found although other characters
// stand before it; its name is empty because nothing follows it on that line.
TEST(MtlReaderTest, NewmtlEndingAFullLineGivesAnEmptyName)
{
    Folder folder;
    // 249 characters and the keyword fill the line buffer; the next line is read on its own.
    folder.write("m.mtl", std::string(249, 'x') + "newmtl" + "Kd 0.5 0.5 0.5\nnewmtl after\n");
    OBJ_Model model;
    Loader3D_OBJ_Reader reader(folder.dir().c_str());
    reader.read_material_file(&model, "m.mtl");
    // No OBJ text was read, so there is no default material and the first "newmtl" takes place 0.
    ASSERT_EQ(model.materials.size(), 2u);
    EXPECT_EQ(model.materials[0]->name, "");
    // The colour belongs to the nameless material, which is current from the moment its "newmtl"
    // is read.
    EXPECT_FLOAT_EQ(model.materials[0]->diffuse[0], 0.5f);
    EXPECT_EQ(model.materials[1]->name, "after");
    EXPECT_EQ(model.materials[1]->index, 1u);

    // Nothing after the keyword, or just the space, has to end the search for a name without
    // reading past the string. The third call shows that blanks before the keyword are skipped and
    // that the line break is not part of the name.
    EXPECT_EQ(Loader3D_OBJ_Reader::read_material_name("newmtl"), "");
    EXPECT_EQ(Loader3D_OBJ_Reader::read_material_name("newmtl "), "");
    EXPECT_EQ(Loader3D_OBJ_Reader::read_material_name("  newmtl abc\n"), "abc");
}

// An MTL file is optional for an OBJ file, so failing to open it is no error: the reader returns
// with the model unchanged, and a null name is treated in the same way.
TEST(MtlReaderTest, AMissingFileAddsNothingAndLogsNothing)
{
    Folder folder;
    // Made before the reader is called, since it has to be in place when a line would be written.
    LogCapture log;
    OBJ_Model model;
    Loader3D_OBJ_Reader reader(folder.dir().c_str());
    reader.read_material_file(&model, "absent.mtl");
    reader.read_material_file(&model, nullptr);
    EXPECT_TRUE(model.materials.empty());
    EXPECT_TRUE(log.lines().empty());
}

// ---- Loading: names, files and traces ----

TEST_P(ObjLoaderTest, TakesNamesEndingInObjInEitherCase)
{
    // Only the last letters decide, not the dot: "modelobj" is taken. ".obj" is refused although
    // it ends in the right letters, because nothing stands before the extension.
    Folder folder;
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    struct Case {
        const char* name;
        bool taken;
    };
    const Case cases[] = {
        {"model.OBJ", true}, {"model.Obj", true}, {"modelobj", true},
        {".obj", false},     {"a.ob", false},     {"model.stl", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is written for refused names too, so a refusal can only come from the name and
        // not from a missing file.
        folder.write(c.name, obj);
        LogCapture log;
        Load loaded = load(folder, c.name);
        EXPECT_EQ(loaded.ok, c.taken);
        EXPECT_EQ(loaded.model->get_num_children(), c.taken ? 1u : 0u);
        if (!c.taken) {
            EXPECT_TRUE(log.lines().empty());
            // Not even the default material is made, because the name is checked before anything
            // is read.
            EXPECT_EQ(loaded.model->get_num_materials(), 0u);
        }
    }

    // The null checks call both entry points directly instead of going through the helper, which
    // always passes a model.
    Loader3D_OBJ loader;
    Owned<Model> model = make<Model>();
    EXPECT_FALSE(loader.load_from_file(model.get(), nullptr));
    EXPECT_FALSE(loader.load_from_file(nullptr, "model.obj"));
    EXPECT_FALSE(loader.load_from_file_two_pass(model.get(), nullptr));
    EXPECT_FALSE(loader.load_from_file_two_pass(nullptr, "model.obj"));
    EXPECT_FALSE(loader.load_scene_from_file(nullptr, "model.obj", nullptr));
}

TEST_P(ObjLoaderTest, OpensTheModelFolderFollowedDirectlyByTheName)
{
    // The folder name and the file name are joined with nothing in between: a folder name ending
    // in "pre" and the file "fix.obj" open "prefix.obj". A caller whose folder name lacks its
    // closing separator therefore opens another file than intended.
    Folder folder;
    // The diffuse colour is checked below, so the name must be new: a material already known to
    // the engine would keep its earlier values.
    const std::string name = unique_name("joined");
    folder.write("prefix.obj",
                 "mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl " + name + "\nf 1 2 3\n");
    folder.write("prelib.mtl", "newmtl " + name + "\nKd 0.1 0.2 0.3\n");

    Load loaded = load(folder, "fix.obj", folder.dir() + "pre");
    ASSERT_TRUE(loaded.ok);
    ASSERT_EQ(loaded.model->get_num_children(), 1u);
    // The MTL file is found the same way.
    vyk::Material* m = loaded.model->get_material_by_name(name.c_str());
    ASSERT_NE(m, nullptr);
    // These values stand only in prelib.mtl, so they prove that "lib.mtl" was joined to the same
    // prefix.
    EXPECT_TRUE(vectors_near(m->get_diffuse(), vec4(0.1f, 0.2f, 0.3f, 1)));
}

TEST_P(ObjLoaderTest, AFileThatCannotBeOpenedOrReadFailsSilently)
{
    Folder folder;
    // A folder named like an OBJ file passes the check of the name. Some systems, Linux among
    // them, let a folder be opened for reading and fail only at the read, so this row reaches the
    // second way to fail.
    ASSERT_TRUE(std::filesystem::create_directory(folder.dir() + "folder.obj"));
    for (const char* name : {"absent.obj", "folder.obj"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        Load loaded = load(folder, name);
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.model->get_num_children(), 0u);
        EXPECT_TRUE(log.lines().empty());
    }
}

// The lines come in a fixed order. Faces are counted as "f" statements, so the quad counts once,
// and the materials are the default one and the one named by "usemtl".
TEST_P(ObjLoaderTest, LoadingWritesSixCountLines)
{
    Folder folder;
    LogCapture log;
    const std::string usemtl = unique_name("counted");
    Load loaded = load_text(folder,
                            "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvn 0 0 1\n"
                            "f 1 2 3 4\ng other\nusemtl " + usemtl + "\nf 1 2 3\n");
    ASSERT_TRUE(loaded.ok);
    // The meshes are the groups: the two-pass path opens none for "usemtl".
    const char* meshes = two_pass() ? "# of meshes: 2" : "# of meshes: 3";
    const char* expected[] = {"# of positions: 4", "# of texccords: 2", "# of normals: 1",
                              "# of faces: 2",     meshes,              "# of materials: 2"};
    // Other log lines may come in between, so only those with the loader's tag are kept, and the
    // part before "# of " is cut off.
    std::vector<std::string> traces;
    for (const std::string& line : log.lines())
        if (line.find("[ObjLoaderV1] # of ") != std::string::npos)
            traces.push_back(line.substr(line.find("# of ")));
    EXPECT_EQ(traces, std::vector<std::string>(std::begin(expected), std::end(expected)));
}

// ---- Building meshes ----

TEST_P(ObjLoaderTest, EachTriangleGetsThreeWhiteVerticesOfItsOwn)
{
    // Corners are not shared between triangles: the quad has 4 positions but gives 2 * 3 = 6
    // vertices. That lets each triangle carry its own normals, and it makes face f use exactly the
    // vertices 3f, 3f + 1 and 3f + 2.
    Folder folder;
    Load loaded = load_text(folder,
                            "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0.5 0.25\n"
                            "g quad\nf 1/1 2/1 3/1 4/1\n");
    ASSERT_TRUE(loaded.ok);
    ASSERT_EQ(loaded.model->get_num_children(), 1u);
    Mesh* mesh = mesh_at(*loaded.model, 0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->get_name(), "quad");
    vyk::GeometryCore* data = mesh->get_mesh_data();
    ASSERT_EQ(data->get_num_vertices(), 6u);
    ASSERT_EQ(data->get_num_faces(), 2u);
    // The fan (1,2,3), (1,3,4) written out: positions 1 and 3 appear twice.
    const vec4 expected[] = {vec4(0, 0, 0, 1), vec4(1, 0, 0, 1), vec4(1, 1, 0, 1),
                             vec4(0, 0, 0, 1), vec4(1, 1, 0, 1), vec4(0, 1, 0, 1)};
    for (unsigned long k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(vectors_near(position(*mesh, k), expected[k]));
        EXPECT_TRUE(vectors_near(data->get_color(k), vec4(1, 1, 1, 1)));
        EXPECT_TRUE(vectors_near(data->get_uv0(k), vec4(0.5f, 0.25f, 0, 1)));
        // No normals in the file: the flat normal of the face, here +z.
        EXPECT_TRUE(vectors_near(data->get_normal(k), vec4(0, 0, 1, 0)));
    }
    for (unsigned long f = 0; f < 2; ++f) {
        // 9 is no vertex of this mesh, whose indices run from 0 to 5, so an output that was not
        // written cannot pass by chance.
        unsigned int a = 9, b = 9, c = 9;
        ASSERT_TRUE(mesh->get_face_indexes(f, &a, &b, &c));
        EXPECT_EQ(a, 3 * f);
        EXPECT_EQ(b, 3 * f + 1);
        EXPECT_EQ(c, 3 * f + 2);
        EXPECT_EQ(data->get_face_normals()[f].z, 1.0f);
    }
}

TEST_P(ObjLoaderTest, FileNormalsGoToTheVerticesAndTheirMeanToTheFace)
{
    Folder folder;
    Load loaded = load_text(folder,
                            "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 1 0 0\nvn 0 1 0\nvn 0 0 1\n"
                            "f 1//1 2//2 3//3\n"
                            // Without normal indices a face takes the first normal.
                            "f 1 2 3\n");
    ASSERT_TRUE(loaded.ok);
    Mesh* mesh = mesh_at(*loaded.model, 0);
    ASSERT_NE(mesh, nullptr);
    vyk::GeometryCore* data = mesh->get_mesh_data();
    EXPECT_TRUE(vectors_near(data->get_normal(0), vec4(1, 0, 0, 0)));
    EXPECT_TRUE(vectors_near(data->get_normal(1), vec4(0, 1, 0, 0)));
    EXPECT_TRUE(vectors_near(data->get_normal(2), vec4(0, 0, 1, 0)));
    // The sum of the three vertex normals divided by 3, so each part is 1/3. It is not brought to
    // length 1 afterwards; a change that normalises it would give about 0.577 and fail here.
    const vec4 mean = data->get_face_normals()[0];
    EXPECT_FLOAT_EQ(mean.x, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(mean.y, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(mean.z, 1.0f / 3.0f);
    // Vertices 3 to 5 belong to the second face. Its normal indices are 0, and the file does have
    // normals, so the first one is taken and no flat normal is worked out.
    for (unsigned long k = 3; k < 6; ++k)
        EXPECT_TRUE(vectors_near(data->get_normal(k), vec4(1, 0, 0, 0)));
}

TEST_P(ObjLoaderTest, IndicesOutsideTheirListTakeTheFirstElement)
{
    struct Case {
        const char* face;
        // Which of the two records each corner takes; the two-pass path reads a negative
        // index as its absolute value.
        int one_pass[3];
        // With two records in each list, -1 becomes 1 and takes the first, -2 becomes 2 and takes
        // the second, and -3 becomes 3, which is outside, and falls back to the first. The
        // one-pass path keeps the sign, so all three are outside for it; neither path counts back
        // from the end of the list as OBJ files mean it.
        int two_pass[3];
    };
    const Case cases[] = {{"f 0/0/0 0/0/0 0/0/0\n", {0, 0, 0}, {0, 0, 0}},
                          {"f -1/-1/-1 -2/-2/-2 -3/-3/-3\n", {0, 0, 0}, {0, 1, 0}},
                          {"f 9/9/9 99/99/99 2147483647/5/5\n", {0, 0, 0}, {0, 0, 0}},
                          {"f -2147483648/1/1 1/1/1 1/1/1\n", {0, 0, 0}, {0, 0, 0}}};
    // The two records of each list differ clearly, so the vertex shows which one was taken.
    const vec4 positions[] = {vec4(1, 2, 3, 1), vec4(4, 5, 6, 1)};
    const vec4 uvs[] = {vec4(0.1f, 0.2f, 0, 1), vec4(0.3f, 0.4f, 0, 1)};
    const vec4 normals[] = {vec4(0, 1, 0, 0), vec4(1, 0, 0, 0)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        Folder folder;
        Load loaded = load_text(folder,
                                std::string("v 1 2 3\nv 4 5 6\nvt 0.1 0.2\nvt 0.3 0.4\n"
                                            "vn 0 1 0\nvn 1 0 0\n") + c.face);
        ASSERT_TRUE(loaded.ok);
        Mesh* mesh = mesh_at(*loaded.model, 0);
        ASSERT_NE(mesh, nullptr);
        vyk::GeometryCore* data = mesh->get_mesh_data();
        for (unsigned long k = 0; k < 3; ++k) {
            // One number serves for position, uv and normal, because each row uses the same kind
            // of index in all three lists or one with the same outcome.
            const int r = two_pass() ? c.two_pass[k] : c.one_pass[k];
            EXPECT_TRUE(vectors_near(position(*mesh, k), positions[r])) << "corner " << k;
            EXPECT_TRUE(vectors_near(data->get_uv0(k), uvs[r])) << "corner " << k;
            EXPECT_TRUE(vectors_near(data->get_normal(k), normals[r])) << "corner " << k;
        }
    }
}

TEST_P(ObjLoaderTest, FilesWithoutMeshesStillLoad)
{
    // The result says that the file was read, not that it holds something to draw. Groups without
    // triangles get no mesh, and faces without any position have no first element to fall back on,
    // so the model stays without children.
    struct Case {
        const char* what;
        const char* obj;
    };
    const Case cases[] = {
        {"faces without positions", "f 1 2 3\nf 4 5 6 7\n"},
        {"no faces", "v 0 0 0\nv 1 0 0\n"},
        {"empty", ""},
        {"groups without faces", "g a\ng b\nusemtl m\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        Load loaded = load_text(folder, c.obj);
        EXPECT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.model->get_num_children(), 0u);
    }
}

TEST_P(ObjLoaderTest, MalformedFilesLoadWithoutAFault)
{
    // A fixed seed gives the same 4096 bytes on each run, so a failure can be repeated. The
    // multiplication is meant to overflow, which is well defined for unsigned integers.
    std::string bytes;
    unsigned int seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast<char>((seed >> 16) & 0xff);
    }
    const std::string long_line(3000, 'g');
    // The rows stop in the middle of a statement, leave out names, hold numbers too large for
    // their type or overrun the length kept for names. The row with a zero byte passes its length,
    // 17, because a std::string made from the plain literal would end at that byte.
    const std::string cases[] = {
        "f",
        "f 1/",
        "v",
        "vt 1",
        "g",
        "usemtl",
        "mtllib",
        "mtllib \n",
        "v 1 2 3\nf 1/2/3 //// 1//1//1 -/-/- 1 2 3\n",
        "v 1e40 nan inf\nf 1 1 1\n",
        "v 0 0 0\nf " + std::string(2000, '1') + " 1 1\n",
        "g " + long_line + "\nusemtl " + long_line + "\nf 1 2 3\n",
        std::string("v 0 0 0\nf 1 1\0 1\n", 17),
        bytes,
        "v 0 0 0\n" + bytes,
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(i);
        Folder folder;
        Load loaded = load_text(folder, cases[i]);
        // Malformed content is read as far as it goes and is no reason to report failure.
        EXPECT_TRUE(loaded.ok);
        // Cut copies of a well-formed file load too.
        const std::string whole = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl q\nf 1/1 2/1 3/1\n";
        // The malformed text now serves as the MTL file, so the material reader meets it as well.
        // The well-formed text has 60 characters, so the loop tries 9 lengths from 0 to 56; from
        // 14 on its "mtllib" line is complete.
        folder.write("m.mtl", cases[i]);
        for (size_t length = 0; length <= whole.size(); length += 7)
            EXPECT_TRUE(load_text(folder, whole.substr(0, length)).ok);
    }
}

// ---- Building materials ----

TEST_P(ObjLoaderTest, WithoutMaterialsEveryMeshUsesTheDefaultMaterial)
{
    Folder folder;
    Load loaded = load_text(folder, "v 0 0 0\nv 1 0 0\nv 0 1 0\ng a\nf 1 2 3\ng b\nf 1 2 3\n");
    ASSERT_TRUE(loaded.ok);
    // One child for each group with faces, in the order of the groups.
    ASSERT_EQ(loaded.model->get_num_children(), 2u);
    vyk::Material* material = loaded.model->get_material_by_name("VYK_obj_default_material");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(loaded.model->get_num_materials(), 1u);
    EXPECT_TRUE(vectors_near(material->get_diffuse(), vec4(0.8f, 0.8f, 0.8f, 1)));
    for (unsigned long i = 0; i < 2; ++i) {
        Mesh* mesh = mesh_at(*loaded.model, i);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->get_num_materials(), 1u);
        // Both meshes point to the same material object; it is not built once for each mesh.
        EXPECT_EQ(mesh->get_material_by_index(0), material);
        // The faces carry the id the engine gave the material, not its place in the mesh or in the
        // file.
        EXPECT_EQ(mesh->get_mesh_data()->get_face_material_ids()[0],
                  static_cast<int32_t>(material->getid()));
    }
}

TEST_P(ObjLoaderTest, MtlValuesBecomeTheEngineMaterial)
{
    // The exponent's range up to 1000 is mapped to a shininess of up to 128, and the result is
    // kept at 1 or above: 0 gives 1, 1000 gives 128, and the starting 24 gives 24 / 1000 * 128 =
    // 3.072.
    struct Case {
        const char* what;
        const char* lines;
        float shininess;
        float opacity;
        std::vector<std::string> textures;
    };
    const Case cases[] = {
        {"exponent 0", "Ns 0\n", 1.0f, 1.0f, {}},
        {"exponent 1000", "Ns 1000\n", 128.0f, 1.0f, {}},
        {"exponent 24", "", 24.0f / 1000.0f * 128.0f, 1.0f, {}},
        {"opacity and textures in slot order", "d 0.5\nmap_Kd tex/a.png\nmap_Kd b.png\n", 3.072f,
         0.5f, {"tex/a.png", "b.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        // A new name for each row; with a shared one, the second row would get the first row's
        // material back and see its old values.
        const std::string name = unique_name("mtl_values");
        folder.write("m.mtl", "newmtl " + name + "\nKa 0.1 0.2 0.3\nKd 0.4 0.5 0.6\n" + c.lines);
        Load loaded = load_text(folder,
                                "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl " + name +
                                    "\nf 1 2 3\n");
        ASSERT_TRUE(loaded.ok);
        vyk::Material* m = loaded.model->get_material_by_name(name.c_str());
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(vectors_near(m->get_ambient(), vec4(0.1f, 0.2f, 0.3f, 1)));
        EXPECT_TRUE(vectors_near(m->get_diffuse(), vec4(0.4f, 0.5f, 0.6f, 1)));
        // No row has a "Ks", so this is the starting value of a material opened by "newmtl".
        EXPECT_TRUE(vectors_near(m->get_specular(), vec4(0.2f, 0.2f, 0.2f, 1)));
        EXPECT_FLOAT_EQ(m->get_shininess(), c.shininess);
        EXPECT_FLOAT_EQ(m->get_opacity(), c.opacity);
        // The material holds the names of its textures for loading later. They are compared as
        // written in the MTL file, without the folder in front, and no image file has to exist for
        // this test.
        std::vector<std::string> textures;
        for (unsigned long i = 0; i < m->async_loading_get_num_texture_filenames(); ++i)
            textures.push_back(m->async_loading_get_texture_filename(i));
        EXPECT_EQ(textures, c.textures);
        Mesh* mesh = mesh_at(*loaded.model, 0);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->get_material_by_index(0), m);
    }
}

TEST_P(ObjLoaderTest, FacesBeforeTheFirstUsemtlUseTheFirstMaterialAfterTheDefault)
{
    // The default group has no material of its own here, as no "usemtl" was read, so both paths
    // fall back to the first material after the default.
    Folder folder;
    const std::string a = unique_name("first_a");
    const std::string b = unique_name("first_b");
    folder.write("m.mtl", "newmtl " + a + "\nKd 1 0 0\nnewmtl " + b + "\nKd 0 1 0\n");
    Load loaded = load_text(folder, "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ASSERT_TRUE(loaded.ok);
    Mesh* mesh = mesh_at(*loaded.model, 0);
    ASSERT_NE(mesh, nullptr);
    vyk::Material* used = mesh->get_material_by_index(0);
    ASSERT_NE(used, nullptr);
    EXPECT_STREQ(used->get_name(), a.c_str());
    EXPECT_TRUE(vectors_near(used->get_diffuse(), vec4(1, 0, 0, 1)));
    // The faces were counted for the default material: it is the model's, A is not.
    EXPECT_EQ(loaded.model->get_num_materials(), 1u);
    EXPECT_NE(loaded.model->get_material_by_name("VYK_obj_default_material"), nullptr);
    EXPECT_EQ(loaded.model->get_material_by_name(a.c_str()), nullptr);
    // The second material has no faces and no mesh uses it, so it is never built and the manager
    // does not know it.
    EXPECT_EQ(vyk::MaterialMgr::get()->get_resource(b.c_str()), nullptr);
}

TEST_P(ObjLoaderTest, AKnownMaterialIsReusedWithItsOldValues)
{
    Folder folder;
    // The one name is used for both loads on purpose, while unique_name still keeps it apart from
    // other tests.
    const std::string name = unique_name("reused");
    const std::string obj =
        "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl " + name + "\nf 1 2 3\n";
    folder.write("m.mtl", "newmtl " + name + "\nKd 1 0 0\n");
    Load first = load_text(folder, obj);
    // Only the colour changes, from red to green, so the colour found afterwards tells which file
    // the material came from.
    folder.write("m.mtl", "newmtl " + name + "\nKd 0 1 0\n");
    Load second = load_text(folder, obj);
    ASSERT_TRUE(first.ok);
    ASSERT_TRUE(second.ok);
    vyk::Material* m = second.model->get_material_by_name(name.c_str());
    ASSERT_NE(m, nullptr);
    // The same object in both models: the second load finds the name already known and does not
    // build it again. The first model is still alive at this point.
    EXPECT_EQ(m, first.model->get_material_by_name(name.c_str()));
    // Red, from the first file: the values read by the second load are not written to the known
    // material, so editing an MTL file has no effect while its material is known.
    EXPECT_TRUE(vectors_near(m->get_diffuse(), vec4(1, 0, 0, 1)));
}

TEST_P(ObjLoaderTest, AMissingMtlFileLeavesUsemtlMaterialsWithTheirStartingValues)
{
    Folder folder;
    // In place before the load, so a line about the MTL file would be caught.
    LogCapture log;
    const std::string name = unique_name("unlisted");
    Load loaded = load_text(folder, "mtllib absent.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl " +
                                        name + "\nf 1 2 3\n");
    ASSERT_TRUE(loaded.ok);
    vyk::Material* m = loaded.model->get_material_by_name(name.c_str());
    ASSERT_NE(m, nullptr);
    // The starting values of a material known only from a "usemtl": 0.6, 0.8 and 0.6. A "newmtl"
    // would have begun with 0.4, 0.7 / 0.7 / 0.8 and 0.2, so these also show that no MTL file was
    // used.
    EXPECT_TRUE(vectors_near(m->get_ambient(), vec4(0.6f, 0.6f, 0.6f, 1)));
    EXPECT_TRUE(vectors_near(m->get_diffuse(), vec4(0.8f, 0.8f, 0.8f, 1)));
    EXPECT_TRUE(vectors_near(m->get_specular(), vec4(0.6f, 0.6f, 0.6f, 1)));
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("absent"), std::string::npos) << line;
}

// ---- Both reading paths, side by side ----

std::string corpus_file(const char* name)
{
    // The build defines the corpus folder. Binary mode keeps carriage returns as they stand in the
    // file, on every platform.
    std::ifstream in(std::string(ZORVANE_TEST_OBJ_CORPUS) + "/" + name, std::ios::binary);
    // The function returns a value, so it cannot use ASSERT. A missing file leaves an empty text,
    // which the tests then load as an OBJ file without meshes.
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> mesh_names(Model& model)
{
    // The names come in child order, so comparing two lists also compares the order of the meshes.
    std::vector<std::string> names;
    for (unsigned long i = 0; i < model.get_num_children(); ++i)
        names.push_back(model.get_child(i)->get_name());
    return names;
}

// Everything a built mesh holds that a reading path decides.
void expect_same_mesh(Mesh& one, Mesh& two)
{
    // Values are compared with == and no tolerance: both paths are expected to hand the same
    // numbers to the same steps, so even a small difference means that one of them read or chose
    // something else.
    vyk::GeometryCore* a = one.get_mesh_data();
    vyk::GeometryCore* b = two.get_mesh_data();
    // The loops below run to the counts of the first mesh and use them on the second, so unequal
    // counts have to stop here. ASSERT leaves only this function; the calling test goes on with
    // its next mesh.
    ASSERT_EQ(a->get_num_vertices(), b->get_num_vertices());
    ASSERT_EQ(a->get_num_faces(), b->get_num_faces());
    for (unsigned long k = 0; k < a->get_num_vertices(); ++k) {
        SCOPED_TRACE(testing::Message() << "vertex " << k);
        EXPECT_EQ(a->get_position_4f(k), b->get_position_4f(k));
        EXPECT_EQ(a->get_uv0(k), b->get_uv0(k));
        EXPECT_EQ(a->get_normal(k), b->get_normal(k));
        EXPECT_EQ(a->get_color(k), b->get_color(k));
    }
    for (unsigned long f = 0; f < a->get_num_faces(); ++f) {
        SCOPED_TRACE(testing::Message() << "face " << f);
        // Left unset, as get_face_indexes fills them; the ASSERTs keep them from being read when
        // it reports failure.
        unsigned int fa[3], fb[3];
        ASSERT_TRUE(one.get_face_indexes(f, &fa[0], &fa[1], &fa[2]));
        ASSERT_TRUE(two.get_face_indexes(f, &fb[0], &fb[1], &fb[2]));
        EXPECT_EQ(std::vector<unsigned int>(fa, fa + 3), std::vector<unsigned int>(fb, fb + 3));
        EXPECT_EQ(a->get_face_normals()[f], b->get_face_normals()[f]);
        // The ids can match across two separate loads because the second one reuses the materials
        // the first has built, found by name.
        EXPECT_EQ(a->get_face_material_ids()[f], b->get_face_material_ids()[f]);
    }
    ASSERT_EQ(one.get_num_materials(), two.get_num_materials());
    // Addresses are compared, for the same reason: a material built twice would show up here even
    // with equal values.
    for (unsigned long m = 0; m < one.get_num_materials(); ++m)
        EXPECT_EQ(one.get_material_by_index(m), two.get_material_by_index(m));
}

// Files whose faces sit in named groups, or before any group, load to the same meshes; only
// the default group's name differs between the paths.
TEST(ObjPathsTest, BothPathsBuildTheSameMeshesFromTheSameFiles)
{
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    struct Case {
        const char* what;
        std::string obj;
    };
    // The rows written here avoid what the paths treat differently: nameless groups, "usemtl" and
    // negative indices. The last one has three positions and one texcoord, so all its indices fall
    // outside their lists or name the first element.
    const Case cases[] = {
        {"corpus quad.obj", corpus_file("quad.obj")},
        {"corpus bad_indices.obj", corpus_file("bad_indices.obj")},
        {"faces before any group", triangle + "vt 0.5 0.25\nf 1/1 2/1 3/1 1/1\n"},
        {"file normals", triangle + "vn 1 0 0\nvn 0 1 0\nf 1//1 2//2 3//2\nf 1 2 3\n"},
        {"named groups, one named twice",
         triangle + "g a\nf 1 2 3\ng b\nf 3 2 1\ng a\nf 2 3 1\n"},
        {"indices outside their lists", triangle + "vt 0 1\nf 0/9 4/0 2147483647/1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        Load one = load_text_through(ObjPath::ONE_PASS, folder, c.obj);
        Load two = load_text_through(ObjPath::TWO_PASS, folder, c.obj);
        ASSERT_TRUE(one.ok);
        ASSERT_TRUE(two.ok);
        // The default group is renamed in the expected list only, so any other difference in names
        // still fails.
        std::vector<std::string> expected_names = mesh_names(*one.model);
        for (std::string& name : expected_names)
            if (name == "obj_default_group")
                name = "VYK_obj_default_group";
        EXPECT_EQ(mesh_names(*two.model), expected_names);
        ASSERT_EQ(one.model->get_num_children(), two.model->get_num_children());
        // Two empty models would agree in everything, so at least one mesh is required for the
        // comparison to mean something.
        ASSERT_GT(one.model->get_num_children(), 0u);
        for (unsigned long i = 0; i < one.model->get_num_children(); ++i) {
            SCOPED_TRACE(testing::Message() << "mesh " << i);
            expect_same_mesh(*mesh_at(*one.model, i), *mesh_at(*two.model, i));
        }
        EXPECT_EQ(one.model->get_num_materials(), two.model->get_num_materials());
    }
}

// Where the paths group faces their own way: "usemtl" opens a group only in the one-pass path,
// a "g" without a name only there too; and a group of the two-pass path is drawn with the
// material current at its "g", where the one-pass path takes the library's first material.
TEST(ObjPathsTest, UsemtlNamelessGroupsAndGroupMaterialsDifferBetweenThePaths)
{
    // Three positions, enough for each face written in the rows below.
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // Only the row with "mtllib" among the texts written here refers to it. The name is unique
    // because the material outlives the test inside the engine.
    const std::string library = unique_name("library");
    const std::string d = "VYK_obj_default_material";
    struct Case {
        const char* what;
        std::string obj;
        std::vector<std::string> one_pass;
        std::vector<std::string> two_pass;
        // The material of the first mesh on each path.
        std::string one_pass_material;
        std::string two_pass_material;
    };
    // In the first row "g x" takes number 0 in the one-pass path and stays empty, so the only mesh
    // is obj_group_m_1 with material m. The two-pass path keeps the face in x and draws it with
    // the default material, which was current at the "g". In the third row neither path sees a
    // "usemtl": one-pass takes the library's material, two-pass again the default.
    const Case cases[] = {
        {"usemtl after a group", triangle + "g x\nusemtl m\nf 1 2 3\n", {"obj_group_m_1"},
         {"x"}, "m", d},
        {"nameless groups", triangle + "g\nf 1 2 3\ng\nf 1 2 3\n",
         {"obj_group_0", "obj_group_1"}, {"VYK_obj_default_group"}, d, d},
        {"a group before any usemtl", "mtllib m.mtl\n" + triangle + "g a\nf 1 2 3\n", {"a"},
         {"a"}, library, d},
        {"corpus objects.obj", corpus_file("objects.obj"), {"obj_group_red_0"},
         {"VYK_obj_default_group"}, "red", "red"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        folder.write("m.mtl", "newmtl " + library + "\nKd 0.5 0.25 1\n");
        Load one = load_text_through(ObjPath::ONE_PASS, folder, c.obj);
        Load two = load_text_through(ObjPath::TWO_PASS, folder, c.obj);
        ASSERT_TRUE(one.ok);
        ASSERT_TRUE(two.ok);
        // The full list of names is compared, so a group without faces that still became a mesh
        // would fail here.
        EXPECT_EQ(mesh_names(*one.model), c.one_pass);
        EXPECT_EQ(mesh_names(*two.model), c.two_pass);
        // Names are compared and not addresses, because a fixed name such as "red" or "m" may
        // already be known to the engine from another load.
        EXPECT_STREQ(mesh_at(*one.model, 0)->get_material_by_index(0)->get_name(),
                     c.one_pass_material.c_str());
        EXPECT_STREQ(mesh_at(*two.model, 0)->get_material_by_index(0)->get_name(),
                     c.two_pass_material.c_str());
    }
}

}  // namespace loader_3d_obj_test
