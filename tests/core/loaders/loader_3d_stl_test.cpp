// Binary STL files, written by the test, loaded into one white mesh in the engine's axes; files
// whose triangle count the rest of the file cannot hold are refused before anything is sized
// from that count.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/loaders/loader_3d_stl.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/model.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/core/loaders/stl_writer.h"
#include "tests/support/allocation_count.h"

namespace loader_3d_stl_test {

using stl_writer::Record;

// Feeds byte strings to the binary STL loader through files in a temporary folder and compares the
// resulting mesh, the log and the largest allocation with what the bytes call for. The fixture's
// load writes the content and then loads it into the current model, so a test that loads several
// times resets the model whenever a mesh may have been added. The file layout behind the numbers
// is an 80-byte header, a 4-byte count and 50 bytes per triangle. Models are given up through
// release instead of delete, which is what the deleter here is for.
struct ReleaseModel {
    void operator()(vyk::Model* model) const { model->release(nullptr, nullptr); }
};
using OwnedModel = std::unique_ptr<vyk::Model, ReleaseModel>;

// Checks each component on its own, so a failure names the axis that is wrong; the comparison
// allows for float rounding.
void expect_vec4(const vyk::vec4& got, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(got.x, x);
    EXPECT_FLOAT_EQ(got.y, y);
    EXPECT_FLOAT_EQ(got.z, z);
    EXPECT_FLOAT_EQ(got.w, w);
}

// n records whose numbers all differ, so that a swapped axis or record shows.
std::vector<Record> numbered_records(int n)
{
    std::vector<Record> records(n);
    for (int r = 0; r < n; ++r) {
        // Hundreds give the record, tens the vertex and units the axis: record 1, vertex 2, axis 0
        // is 100 + 20 + 0 + 1 = 121. The fractions set normals apart from positions.
        const float base = 100.0f * r;
        records[r].normal[0] = base + 0.25f;
        records[r].normal[1] = base + 0.5f;
        records[r].normal[2] = base + 0.75f;
        for (int v = 0; v < 3; ++v)
            for (int a = 0; a < 3; ++a)
                records[r].vertices[v][a] = base + 10.0f * v + a + 1.0f;
        // A nonzero value in the two trailing bytes of a record makes a loader that takes them for
        // coordinates, or steps by the wrong size, fail.
        records[r].attribute_byte_count = static_cast<uint16_t>(0xbeef + r);
    }
    return records;
}

class Loader3DSTLTest : public ::testing::Test {
protected:
    void SetUp() override { loader.set_model_dir((folder.path("")).c_str()); }

    // The name is passed on bare, so the loader has to put the folder from SetUp in front of it.
    // The model is not reset here.
    bool load(const std::string& name, const std::string& content)
    {
        TempFolder::write(folder.path(name), content);
        return loader.load_from_file(model.get(), name.c_str());
    }

    TempFolder folder;
    // Declared before the loader and the model, so it is destroyed after them and still exists
    // while they are torn down.
    LogCapture log;
    vyk::Loader3D_STL loader;
    OwnedModel model{new vyk::Model};
};

TEST_F(Loader3DSTLTest, EachRecordGivesThreeWhiteVerticesWithItsNormalInTheEngineAxes)
{
    for (int n : {1, 2, 5}) {
        SCOPED_TRACE(std::to_string(n) + " records");
        // The new model releases the previous one and brings the child count back to zero, so the
        // check for one child holds in every round.
        model.reset(new vyk::Model);
        const std::vector<Record> records = numbered_records(n);
        ASSERT_TRUE(load("part.stl", stl_writer::bytes(records)));

        ASSERT_EQ(model->get_num_children(), 1u);
        vyk::Node* child = model->get_child(0);
        // The type is checked first because the static_cast below checks nothing itself.
        ASSERT_TRUE(child->is_type_of(vyk::NODE_TYPE_MESH));
        vyk::Mesh* mesh = static_cast<vyk::Mesh*>(child);
        vyk::MeshData* data = mesh->get_mesh_data();
        ASSERT_EQ(data->get_num_vertices(), 3ul * n);
        EXPECT_EQ(data->get_num_faces(), 0u) << "the vertices form the triangles in order";
        for (int r = 0; r < n; ++r)
            for (int v = 0; v < 3; ++v) {
                SCOPED_TRACE("record " + std::to_string(r) + " vertex " + std::to_string(v));
                // Vertices follow the file order without sharing: record 1, vertex 2 is vertex 5.
                const unsigned long k = 3ul * r + v;
                const Record& rec = records[r];
                expect_vec4(data->get_color(k), 1, 1, 1, 1);
                // The file's (x, y, z) becomes (x, -z, y), a quarter turn about x, which keeps the
                // winding of the triangles. Record 0's normal (0.25, 0.5, 0.75) must arrive as
                // (0.25, -0.75, 0.5). Normals get w = 0 and points w = 1.
                expect_vec4(data->get_normal(k), rec.normal[0], -rec.normal[2], rec.normal[1], 0);
                const float* p = rec.vertices[v];
                expect_vec4(data->get_position_4f(k), p[0], -p[2], p[1], 1);
            }
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Loader3DSTLTest, UpNormalAndPointTurnAsTheFileAxesAsk)
{
    // Plain numbers pin the turn down without the formula used above: the file's up direction +z
    // must come out as -y.
    Record record{{0, 0, 1}, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}};
    ASSERT_TRUE(load("one.stl", stl_writer::bytes({record})));
    ASSERT_EQ(model->get_num_children(), 1u);
    vyk::MeshData* data = static_cast<vyk::Mesh*>(model->get_child(0))->get_mesh_data();
    expect_vec4(data->get_normal(0), 0, -1, 0, 0);
    expect_vec4(data->get_position_4f(0), 1, -3, 2, 1);
}

// Names and options choose nothing: every spelling of the extension loads the same file, and
// the second entry ignores its options.
TEST_F(Loader3DSTLTest, ExtensionInAnyCaseAndTheOptionsEntryLoadTheSameMesh)
{
    const std::string content = stl_writer::bytes(numbered_records(2));
    for (const char* name : {"a.stl", "b.STL", "c.sTl", "modelstl"}) {
        for (bool v2 : {false, true}) {
            SCOPED_TRACE(std::string(name) + (v2 ? " through the options entry" : ""));
            model.reset(new vyk::Model);
            TempFolder::write(folder.path(name), content);
            EXPECT_TRUE(v2 ? loader.load_from_file_v2(model.get(), name, "triangulate_off")
                           : loader.load_from_file(model.get(), name));
            ASSERT_EQ(model->get_num_children(), 1u);
            EXPECT_EQ(static_cast<vyk::Mesh*>(model->get_child(0))->get_mesh_data()
                          ->get_num_vertices(),
                      6u);
        }
    }
}

TEST_F(Loader3DSTLTest, CountZeroAddsNoMeshAndStillSucceeds)
{
    // A true result therefore does not promise a child; callers have to check the count.
    EXPECT_TRUE(load("empty.stl", stl_writer::bytes({})));
    EXPECT_EQ(model->get_num_children(), 0u);
    // The mesh allocation refuses zero vertices and says so; the loader adds nothing of its own.
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("number of vertices is 0."), std::string::npos) << lines[0];
}

TEST_F(Loader3DSTLTest, BytesAfterTheCountedRecordsAreLeftUnread)
{
    // The second argument is the count written to the file in place of the real number of records.
    // Three records with a count of 2 give 6 vertices.
    std::string content = stl_writer::bytes(numbered_records(3), 2);
    EXPECT_TRUE(load("extra.stl", content));
    ASSERT_EQ(model->get_num_children(), 1u);
    EXPECT_EQ(static_cast<vyk::Mesh*>(model->get_child(0))->get_mesh_data()->get_num_vertices(),
              6u);
}

// A count the file cannot hold comes from a cut file, a wrong count or a text STL file read as
// binary; trusting it would size a block of up to 200 GB and build from unread bytes.
TEST_F(Loader3DSTLTest, FilesTooShortForTheirCountAreRefusedWithNothingAllocatedFromIt)
{
    // Two records make 80 + 4 + 2 * 50 = 184 bytes, so the cuts below leave 183 bytes, 84 (header
    // and count) and 83 (one byte of the count missing).
    const std::string two = stl_writer::bytes(numbered_records(2));
    const std::string text =
        "solid cube\n"
        "  facet normal 0 0 1\n"
        "    outer loop\n"
        "      vertex 0 0 0\n"
        "      vertex 1 0 0\n"
        "      vertex 1 1 0\n"
        "    endloop\n"
        "  endfacet\n"
        "endsolid cube\n";
    // For 4294967295 triangles the needed size, 84 + 50 * count, passes 32 bits and would wrap to
    // 34, which the 134-byte file seems to satisfy, so the check has to be made in 64 bits. In the
    // text case the count is made of four letters or blanks of the text, so only the words after
    // the number are compared.
    const struct {
        const char* what;
        std::string content;
        const char* count_text;  // what the error line says of the count; null: none was read
    } cases[] = {
        {"one record short", stl_writer::bytes(numbered_records(2), 3), "3 triangles"},
        {"cut inside the last record", two.substr(0, two.size() - 1), "2 triangles"},
        {"count past four billion records", stl_writer::bytes(numbered_records(1), 0xffffffffu),
         "4294967295 triangles"},
        {"text STL", text, " triangles need "},
        {"count only, no records", two.substr(0, 84), "2 triangles"},
        {"header without count", two.substr(0, 83), nullptr},
        {"empty file", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // Reset for each case, so that the largest block measured belongs to this load and not to
        // an earlier one.
        allocation_count::reset_largest_allocation();
        const std::string name = "bad.stl";
        EXPECT_FALSE(load(name, c.content));

        // One MiB leaves room for file buffers and strings but not for a block sized from the
        // largest count.
        EXPECT_LT(allocation_count::largest_allocation(), 1u << 20);
        EXPECT_EQ(model->get_num_children(), 0u);
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("[STL] file " + folder.path(name), 0), 0u) << lines[0];
        if (c.count_text) {
            EXPECT_NE(lines[0].find(c.count_text), std::string::npos) << lines[0];
        }
    }
}

// Whatever the bytes, a load either refuses the file or builds the one mesh the count asks for.
TEST_F(Loader3DSTLTest, CutAndRandomFilesGiveFalseOrTheCountedMeshNeverAFault)
{
    const std::string whole = stl_writer::bytes(numbered_records(3));
    std::vector<std::string> inputs;
    // The bound is inclusive: of these lengths only the last, 234 bytes, holds all three counted
    // records and may load.
    for (size_t length = 0; length <= whole.size(); ++length)
        inputs.push_back(whole.substr(0, length));
    unsigned seed = 7;
    // The seed is captured by reference, so the sequence runs on from one size to the next, and
    // the fixed start value repeats the same noise in every run.
    auto next_byte = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<char>(seed >> 16);
    };
    // The sizes lie around the borders: 83 cuts the count, 84 ends right after it, 85 adds a stray
    // byte and 134 holds exactly one record.
    for (size_t size : {1, 83, 84, 85, 134, 300, 1000}) {
        std::string bytes;
        for (size_t i = 0; i < size; ++i)
            bytes += next_byte();
        inputs.push_back(bytes);
        // The same noise behind a count that fits it.
        if (size >= 84) {
            // Whole records that fit behind the 84 bytes: 300 gives 216 / 50 = 4, while 84 and 85
            // give 0. The count is then written lowest byte first, as the format stores it.
            const uint32_t fits = static_cast<uint32_t>((size - 84) / 50);
            for (int i = 0; i < 4; ++i)
                bytes[80 + i] = static_cast<char>((fits >> (8 * i)) & 0xff);
            inputs.push_back(bytes);
        }
    }
    for (const std::string& input : inputs) {
        SCOPED_TRACE(std::to_string(input.size()) + " bytes");
        model.reset(new vyk::Model);
        const bool loaded = load("noise.stl", input);
        // The test works out the count from the bytes itself. The cast to unsigned char keeps
        // bytes of 0x80 and above from being sign-extended over the higher bits. For inputs under
        // 84 bytes the value may be partial, but the size check below rules them out anyway.
        uint32_t count = 0;
        for (int i = 0; i < 4 && 80 + i < static_cast<int>(input.size()); ++i)
            count |= static_cast<uint32_t>(static_cast<unsigned char>(input[80 + i])) << (8 * i);
        const bool fits = input.size() >= 84 && 84 + 50ull * count <= input.size();
        EXPECT_EQ(loaded, fits);
        // A count of 0 loads successfully yet adds no mesh, so success alone does not decide the
        // number of children.
        EXPECT_EQ(model->get_num_children(), loaded && count > 0 ? 1u : 0u);
    }
}

TEST_F(Loader3DSTLTest, MissingFileIsReportedWithTheFullPath)
{
    EXPECT_FALSE(loader.load_from_file(model.get(), "absent.stl"));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"[STL] unable to load file: " + folder.path("absent.stl")});
    EXPECT_EQ(model->get_num_children(), 0u);

    // A folder of that name opens but reads nothing.
    log.clear();
    // This takes another way to fail than the missing file: the open succeeds and the first read
    // does not. One log line is required, but its wording is left open.
    ASSERT_EQ(mkdir(folder.path("dir.stl").c_str(), 0700), 0);
    EXPECT_FALSE(loader.load_from_file(model.get(), "dir.stl"));
    EXPECT_EQ(model->get_num_children(), 0u);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace loader_3d_stl_test
