// Export as C source: the exact text appended for a mesh, its triangles read through every face
// layout, and the refusals that leave the file as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gpu/mesh_face_triangle_type.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/core/mesh/mesh_test_util.h"
#include "tests/support/names_not_files.h"

namespace {

using mesh_test::make;
using mesh_test::make_mesh;
using mesh_test::Owned;
using vyk::Mesh;
using vyk::vec4;

// The text starts with a line feed and ends without one, as each block after it does. The blocks
// can then be joined as they are, and an export starts on a new line even after text that lacks a
// final line feed.
const char* const TYPES =
    "\ntypedef struct MeshVertexStruct {\n\tfloat x, y, z; // Position\n\tfloat nx, ny, nz; // Normal"
    "\n\tfloat u, v; // UV Map\n} MeshVertex;\n\ntypedef struct MeshFaceStruct {"
    "\n\tlong a, b, c; // Vertices list indexes\n\tint material_index;\n} MeshFace;";

// The one-triangle mesh whose text is below: positions with w 7 (not written), normals and
// texture coordinates with third and fourth components that are not written either.
Owned<Mesh> one_triangle()
{
    // The odd w of 7, like the 5s below, would be easy to spot in the text if a component that
    // does not belong there were printed.
    Owned<Mesh> mesh = make_mesh({vec4(0, 0, 0, 7), vec4(1.5f, 0, 0, 7), vec4(0, -2.25f, 0.125f, 7)}, {{0, 1, 2}});
    for (unsigned long k = 0; k < 3; ++k)
        mesh->set_vertex_normal(k, vec4(0, 0, 1, 0));
    // Vertex 0 is given no texture coordinates, and its row must then show zeros for both.
    mesh->set_vertex_uv(1, vec4(1, 0, 5, 5), 0);
    mesh->set_vertex_uv(2, vec4(0.5f, 1, 5, 5), 0);
    return mesh;
}

// Each vertex row is position, normal and uv, eight numbers with six decimals. The values chosen,
// such as -2.25 and 0.125, are exact in binary, so no rounding can alter the text. The fourth
// number of a face is its material index.
const std::string ONE_TRIANGLE = std::string(TYPES) +
                                 "\n\nstatic MeshVertex vertices_list[] = {"
                                 "\n\t{0.000000f,0.000000f,0.000000f,0.000000f,0.000000f,1.000000f,0.000000f,0.000000f},"
                                 "\n\t{1.500000f,0.000000f,0.000000f,0.000000f,0.000000f,1.000000f,1.000000f,0.000000f},"
                                 "\n\t{0.000000f,-2.250000f,0.125000f,0.000000f,0.000000f,1.000000f,0.500000f,1.000000f},"
                                 "\n};"
                                 "\n\nstatic MeshFace faces_list[] = {"
                                 "\n\t{0,1,2,0},"
                                 "\n};";

// Goes through the raw bytes, so that a stray carriage return or zero byte would show in a
// comparison.
std::string text_of(const std::string& path)
{
    const std::vector<unsigned char> bytes = TempFolder::read(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(MeshExportTest, OneTriangleGivesTheTextByteForByteAndASecondExportAppendsACopy)
{
    TempFolder folder;
    const std::string path = folder.path("mesh.c");
    auto mesh = one_triangle();
    ASSERT_TRUE(mesh->export_to_c(path.c_str()));
    EXPECT_EQ(text_of(path), ONE_TRIANGLE) << "no line feed after the last brace";
    ASSERT_TRUE(mesh->export_to_c(path.c_str()));
    EXPECT_EQ(text_of(path), ONE_TRIANGLE + ONE_TRIANGLE);
}

TEST(MeshExportTest, ExportAppendsToWhatTheFileHolds)
{
    TempFolder folder;
    const std::string path = folder.path("mesh.c");
    // Written without a line feed, so the expected text also shows that the export adds nothing of
    // its own between the old content and its first block.
    TempFolder::write(path, "// mine");
    ASSERT_TRUE(one_triangle()->export_to_c(path.c_str()));
    EXPECT_EQ(text_of(path), "// mine" + ONE_TRIANGLE);
}

// A flat triangle list once printed each of its indices as a face of indices never written.
TEST(MeshExportTest, EveryFaceLayoutExportsItsTriangles)
{
    // Five vertices, so that the highest index used, 4, is valid. They are all alike because only
    // the faces are compared.
    const std::vector<vec4> positions(5, vec4(0, 0, 0, 1));
    const std::string faces = "\n\nstatic MeshFace faces_list[] = {\n\t{4,0,2,0},\n\t{1,3,4,0},\n};";
    struct Case {
        const char* what;
        Owned<Mesh> mesh;
    };
    Case cases[] = {
        {"16-bit faces", make_mesh(positions, {{4, 0, 2}, {1, 3, 4}})},
        {"32-bit faces", make_mesh(positions)},
        {"flat triangle list", make_mesh(positions)},
    };
    // The second argument asks for 32-bit indices, which so small a mesh would not need. Both this
    // mesh and the next get their indices after allocation, since the arrays must exist first.
    ASSERT_TRUE(cases[1].mesh->alloc_face_data(2, true));
    cases[1].mesh->set_face_indexes(0, 4, 0, 2);
    cases[1].mesh->set_face_indexes(1, 1, 3, 4);
    ASSERT_TRUE(cases[2].mesh->alloc_face_data_v2(6, vyk::MESH_FACE_TRIANGLE_TYPE_LIST));
    // Six indices in a row stand for two triangles, (4, 0, 2) and (1, 3, 4), the same as in the
    // other two layouts.
    const uint32_t flat[6] = {4, 0, 2, 1, 3, 4};
    std::copy(flat, flat + 6, cases[2].mesh->get_mesh_data()->get_primitive_indices());
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.path("mesh.c");
        ASSERT_TRUE(c.mesh->export_to_c(path.c_str()));
        const std::string text = text_of(path);
        // Checked first because the sizes are unsigned: with a shorter text the subtraction below
        // would wrap to a huge offset.
        ASSERT_GE(text.size(), faces.size());
        EXPECT_EQ(text.substr(text.size() - faces.size()), faces);
    }
}

TEST(MeshExportTest, AMeshWithoutFacesExportsAnEmptyFaceList)
{
    TempFolder folder;
    const std::string path = folder.path("mesh.c");
    // Normal and uv were never set on this vertex and print as zeros. Both lists keep their
    // opening and closing lines even when there is nothing between them.
    ASSERT_TRUE(make_mesh({vec4(1, 2, 3, 1)})->export_to_c(path.c_str()));
    EXPECT_EQ(text_of(path), std::string(TYPES) +
                                 "\n\nstatic MeshVertex vertices_list[] = {"
                                 "\n\t{1.000000f,2.000000f,3.000000f,0.000000f,0.000000f,0.000000f,0.000000f,0.000000f},"
                                 "\n};\n\nstatic MeshFace faces_list[] = {\n};");
}

TEST(MeshExportTest, RefusalsLogTheirReasonAndLeaveTheFileAsItWas)
{
    TempFolder folder;
    const std::string kept = folder.path("kept.c");
    // Known content in the file makes a refusal that truncates it, or appends part of an export,
    // show up.
    TempFolder::write(kept, "// mine");
    auto strip = make_mesh(std::vector<vec4>(4, vec4(0, 0, 0, 1)));
    ASSERT_TRUE(strip->alloc_face_data_v2(4, vyk::MESH_FACE_TRIANGLE_TYPE_STRIP));
    auto no_data = make<Mesh>(static_cast<vyk::VERTEX_FORMAT>(1));
    auto mesh = one_triangle();
    const std::string missing = folder.path("missing.c");
    struct Case {
        const char* what;
        Mesh* mesh;
        std::string path;
        bool named;
    };
    // The strip is tried on a file that exists and on one that does not, so a refusal may neither
    // change a file nor create one. The last case passes a null name; its path is only there to
    // check that nothing appeared.
    const Case cases[] = {
        {"a strip into a file", strip.get(), kept, true},
        {"a strip into no file", strip.get(), missing, true},
        {"a mesh without data", no_data.get(), missing, true},
        {"a folder that does not exist", mesh.get(), folder.path("no/such/folder.c"), true},
        {"a folder", mesh.get(), folder.path(""), true},
        {"no file name", mesh.get(), missing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state is taken for each case just before the call, so the same two checks serve for
        // paths that exist and paths that do not.
        const bool existed = TempFolder::exists(c.path);
        const std::string before = text_of(c.path);
        LogCapture capture;
        EXPECT_FALSE(c.mesh->export_to_c(c.named ? c.path.c_str() : nullptr));
        EXPECT_TRUE(capture.has_line_starting("Mesh ")) << "the refusal is logged";
        EXPECT_EQ(TempFolder::exists(c.path), existed);
        EXPECT_EQ(text_of(c.path), before);
    }
}

// A name held by a named pipe or a device (a link to /dev/null) is refused with its reason,
// never waited on, and keeps what it holds.
TEST(MeshExportTest, AnExportToANamedPipeOrADeviceIsRefusedAndNeverWaitsOnIt)
{
    TempFolder folder;
    auto mesh = one_triangle();
    const NamesNotFiles names(folder.path(""), "mesh.c");
    for (const NameInPlace& name : names.all()) {
        // Nothing stands at this name, so there is no entry for lstat to describe and no refusal
        // to expect.
        if (std::string(name.kind) == "missing")
            continue;
        SCOPED_TRACE(name.kind);
        struct stat before;
        // Unlike stat, lstat describes a link itself and not its target. The mode includes the
        // type of the entry, so comparing it afterwards shows that a pipe is still a pipe and a
        // link still a link, not replaced by a regular file.
        ASSERT_EQ(lstat(name.path.c_str(), &before), 0);
        LogCapture capture;
        // Starts as true so that a call that never gets to store its answer fails the check below
        // instead of passing as a refusal.
        bool exported = true;
        EXPECT_TRUE(returns_without_waiting(
            name, [&] { exported = mesh->export_to_c(name.path.c_str()); }));
        EXPECT_FALSE(exported);
        struct stat after;
        ASSERT_EQ(lstat(name.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        // Exactly one line must hold the full message, with the path and the reason that belongs
        // to this kind of name.
        EXPECT_EQ(capture.count_containing("export to C failed: cannot open " + name.path + ": " +
                                           name.reason + "."),
                  1u)
            << ::testing::PrintToString(capture.lines());
    }
}

}  // namespace
