// FBX files whose model nodes are their own ancestors: found in both encodings, refused by both
// Assimp-backed loaders with an error (Assimp itself recurses down such a loop until the stack
// runs out), while files whose models only share parents or hang in long chains load as before.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/mesh/model.h"
#include "plugins/assimp/loader_3d_assimp.h"
#include "plugins/common/fbx_hierarchy_check.h"
#include "plugins/fbx/loader_3d_fbx.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"

namespace fbx_hierarchy_check_test {

using plugin_common::FbxHierarchyCheck;

// A triangle's geometry and two models; the last link makes each model the other's parent.
// Cut down from a file that took the program down through Assimp.
const char* const LOOPED_FBX = R"(; FBX 7.5.0 project file
FBXHeaderExtension:  {
	FBXVersion: 7500
}
Objects:  {
	Geometry: 1000001, "Geometry::", "Mesh" {
		Vertices: *9 {
			a: 0,0,0,1,0,0,1,1,0
		}
		PolygonVertexIndex: *3 {
			a: 0,1,-3
		}
		GeometryVersion: 124
	}
	Model: 1000003, "Model::null", "Null" {
		Version: 232
	}
	Model: 1000004, "Model::quad", "Mesh" {
		Version: 232
	}
}
Connections:  {
	C: "OO", 1000003, 0
	C: "OO", 1000004, 1000003
	C: "OO", 1000001, 1000004
	C: "OO", 1000003, 1000004
}
)";

// The geometry's ids are below 1000, the models' from 1000.
std::string ascii_file(const std::vector<int64_t>& models, const std::string& connections)
{
    // The last index of a polygon is stored as -(index + 1), which also marks its end: 0, 1, -3 is
    // the triangle 0, 1, 2.
    std::string text = "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\n"
                       "Objects:  {\n"
                       "\tGeometry: 1, \"Geometry::\", \"Mesh\" {\n"
                       "\t\tVertices: *9 {\n\t\t\ta: 0,0,0,1,0,0,1,1,0\n\t\t}\n"
                       "\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n\t\t}\n\t}\n";
    // Models are declared without any links. The caller's connections text goes in untouched, so a
    // test can write it in unusual ways.
    for (int64_t id : models)
        text += "\tModel: " + std::to_string(id) + ", \"Model::m" + std::to_string(id) +
                "\", \"Mesh\" {\n\t\tVersion: 232\n\t}\n";
    return text + "}\nConnections:  {\n" + connections + "}\n";
}

// The child comes first, then the parent; parent 0 stands for the root of the scene.
std::string oo(int64_t child, int64_t parent)
{
    return "\tC: \"OO\", " + std::to_string(child) + ", " + std::to_string(parent) + "\n";
}

// Models 1000 .. 1000 + depth - 1, each below the one before, the geometry on the last.
std::string chain_file(int depth)
{
    std::vector<int64_t> models;
    // A depth of 3 gives the links 1000 to 0, 1001 to 1000, 1002 to 1001, and at last geometry 1
    // to 1002. The depth must be at least 1, since model 1000 is linked whatever the depth.
    std::string connections = oo(1000, 0);
    for (int i = 0; i < depth; ++i) {
        models.push_back(1000 + i);
        if (i > 0)
            connections += oo(1000 + i, 1000 + i - 1);
    }
    return ascii_file(models, connections + oo(1, 1000 + depth - 1));
}

// ---- Binary files ----

std::string little_endian(uint64_t value, int bytes)
{
    // Lowest byte first: 7500 is 0x1d4c, so four bytes give 4c 1d 00 00. Bits above the requested
    // width are dropped.
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
    return out;
}

// The type letter followed by eight bytes, nine in all. A negative value keeps its bit pattern
// through the cast.
std::string long_property(int64_t value) { return "L" + little_endian(uint64_t(value), 8); }

std::string string_property(const std::string& text)
{
    // The length stands in front and there is no terminator, so the text may hold zero bytes, as
    // the model names below do.
    return "S" + little_endian(text.size(), 4) + text;
}

// Properties are held already encoded, each with its type letter, so a record only has to count
// and join them.
struct BinaryNode {
    std::string name;
    std::vector<std::string> properties;
    std::vector<BinaryNode> children;
};

// Node records as the binary encoding lays them out from `offset`: offsets and counts 32-bit
// before version 7500, 64-bit from it; a list of children closes with an all-zero record.
std::string records(const std::vector<BinaryNode>& nodes, uint64_t offset, uint32_t version)
{
    const int width = version >= 7500 ? 8 : 4;
    // Three numbers and the name's length byte, all zero: 13 bytes before version 7500, 25 from
    // it.
    const std::string closing(3 * width + 1, '\0');
    std::string out;
    for (const BinaryNode& node : nodes) {
        std::string properties;
        for (const std::string& p : node.properties)
            properties += p;
        // Offsets count from the start of the file, not of the list, so each record has to know
        // where it begins.
        const uint64_t start = offset + out.size();
        // The children's place must be known before they are encoded, because their records hold
        // file offsets too. In front of them lie three numbers, the length byte, the name and the
        // properties.
        const uint64_t children_at = start + 3 * width + 1 + node.name.size() + properties.size();
        std::string children;
        // A node without children gets no closing record; its record ends right after its
        // properties.
        if (!node.children.empty())
            children = records(node.children, children_at, version) + closing;
        // The order is fixed: end offset, number of properties, their size in bytes, length of the
        // name, name. The name's length has a single byte, so a name may have at most 255
        // characters.
        out += little_endian(children_at + children.size(), width) +
               little_endian(node.properties.size(), width) +
               little_endian(properties.size(), width) + char(node.name.size()) + node.name +
               properties + children;
    }
    return out;
}

std::string binary_file(uint32_t version, const std::vector<int64_t>& models,
                        const std::vector<std::pair<int64_t, int64_t>>& links)
{
    BinaryNode objects{"Objects", {}, {}};
    // In the binary encoding a name and its class are joined by the bytes 0 and 1. The length 8 is
    // passed explicitly, since a plain C string would stop after the "m".
    for (int64_t id : models)
        objects.children.push_back(
            {"Model",
             {long_property(id), string_property(std::string("m\0\1Model", 8)),
              string_property("Null")},
             {}});
    BinaryNode connections{"Connections", {}, {}};
    for (const auto& [child, parent] : links)
        connections.children.push_back(
            {"C", {string_property("OO"), long_property(child), long_property(parent)}, {}});
    // The explicit 23 keeps the zero bytes inside the mark. With the four bytes of the version the
    // header is 27 bytes long.
    const std::string header =
        std::string("Kaydara FBX Binary  \0\x1a\0", 23) + little_endian(version, 4);
    const BinaryNode version_node{"FBXVersion", {"I" + little_endian(version, 4)}, {}};
    const int width = version >= 7500 ? 8 : 4;
    // The records start behind the header, so its size is their first offset. A closing record
    // also ends the outermost list.
    return header + records({version_node, objects, connections}, header.size(), version) +
           std::string(3 * width + 1, '\0');
}

void write_file(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps the bytes as they are. The stream is a temporary, so the file is flushed
    // and closed before the function returns, ready for the check to read.
    std::ofstream(path, std::ios::binary) << bytes;
}

// ---- The check ----

TEST(FbxHierarchyCheck, AsciiFilesAreRefusedExactlyWhenAModelIsItsOwnAncestor)
{
    struct Case {
        const char* what;
        const char* name;
        std::string text;
        bool loops;
    };
    const std::vector<int64_t> three = {1000, 1001, 1002};
    // A row is true only where "OO" links lead from a model through models back to itself, as in
    // 1000 below 1002 below 1001 below 1000. Most false rows take one part of that away: the
    // link's kind, a model at one end, or the place inside the connections block. The chain of
    // 20000 shows that depth alone is no loop.
    const Case cases[] = {
        {"two models each other's parent", "a.fbx", LOOPED_FBX, true},
        {"a model its own parent", "a.fbx", ascii_file({1000}, oo(1000, 0) + oo(1000, 1000)), true},
        {"a loop of three below the root", "a.fbx",
         ascii_file(three, oo(1000, 0) + oo(1001, 1000) + oo(1002, 1001) + oo(1000, 1002)), true},
        {"a loop no root link reaches", "a.fbx",
         ascii_file(three, oo(1000, 0) + oo(1001, 1002) + oo(1002, 1001)), true},
        {"links written across lines and without spaces", "a.fbx",
         ascii_file(three, "C:\"OO\",1001,1002\nC: \"OO\",\n 1002,\n 1001\n"), true},
        {"named otherwise but saying FBX in its head", "a.bin", LOOPED_FBX, true},
        {"a model below two parents", "a.fbx",
         ascii_file(three, oo(1000, 0) + oo(1001, 0) + oo(1002, 1000) + oo(1002, 1001)), false},
        {"a link written twice", "a.fbx", ascii_file(three, oo(1000, 0) + oo(1001, 1000) +
                                                                oo(1001, 1000)), false},
        {"a loop through a geometry, which no node walk follows", "a.fbx",
         ascii_file({1000}, oo(1000, 0) + oo(1, 1000) + oo(1000, 1)), false},
        {"a loop of property links", "a.fbx",
         ascii_file(three, "\tC: \"OP\", 1000, 1001, \"p\"\n"
                           "\tC: \"OP\", 1001, 1000, \"p\"\n"),
         false},
        {"the links commented out", "a.fbx",
         ascii_file(three, ";" + oo(1001, 1002) + ";" + oo(1002, 1001)), false},
        {"a loop outside the connections block", "a.fbx",
         ascii_file(three, "") + "Other: {\n" + oo(1001, 1002) + oo(1002, 1001) + "}\n", false},
        {"another format's file", "a.obj", "v 0 0 0\nC: \"OO\", 1, 1\n", false},
        {"unbalanced braces", "a.fbx", "}\n" + ascii_file({1000}, oo(1000, 1000)), false},
        {"a long chain", "a.fbx", chain_file(20000), false},
    };
    // All rows share the folder, and most of them the name a.fbx: each write replaces the file of
    // the row before.
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(folder.path(c.name), c.text);
        EXPECT_EQ(FbxHierarchyCheck::hierarchy_loops(folder.path(c.name)), c.loops);
    }
    // A file that cannot be opened is not reported as a loop.
    EXPECT_FALSE(FbxHierarchyCheck::hierarchy_loops(folder.path("missing.fbx")));
}

TEST(FbxHierarchyCheck, BinaryFilesOfBothRecordWidthsAreRead)
{
    const std::vector<int64_t> models = {1000, 1001, 1002};
    // Models 1000 and 1001 are each below the other; the tree instead puts 1001 and 1002 side by
    // side below 1000.
    const std::vector<std::pair<int64_t, int64_t>> looped = {{1000, 0}, {1001, 1000}, {1000, 1001}};
    const std::vector<std::pair<int64_t, int64_t>> tree = {{1000, 0}, {1001, 1000}, {1002, 1000}};
    TempFolder folder;
    // 7400 has 32-bit records, 7500 is the first version with 64-bit ones, and 7700 lies beyond
    // that border.
    for (uint32_t version : {7400u, 7500u, 7700u}) {
        SCOPED_TRACE(version);
        const std::string loop = binary_file(version, models, looped);
        struct Case {
            const char* what;
            std::string bytes;
            bool loops;
        };
        // The third row declares only 1001 as a model, so the same links no longer join two
        // models. The last row keeps 23 + 4 = 27 bytes, which leaves no record at all.
        const Case cases[] = {
            {"models each other's parent", loop, true},
            {"a tree", binary_file(version, models, tree), false},
            {"the loop's links on a geometry", binary_file(version, {1001}, looped), false},
            // Cut inside the connections: their records end past the file.
            {"a truncated file", loop.substr(0, loop.size() - 40), false},
            {"only the header", loop.substr(0, 27), false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            write_file(folder.path("b.fbx"), c.bytes);
            EXPECT_EQ(FbxHierarchyCheck::hierarchy_loops(folder.path("b.fbx")), c.loops);
        }
        // Assimp picks its FBX reader by this header whatever the file's name.
        write_file(folder.path("b.3ds"), loop);
        // The check, too, must go by the header, or a loop under another extension would get
        // through to Assimp.
        EXPECT_TRUE(FbxHierarchyCheck::hierarchy_loops(folder.path("b.3ds")));
    }
}

// ---- The loaders ----

struct ReleaseModel {
    // Models are given up through release, not delete, also when an assertion leaves the test
    // early.
    void operator()(vyk::Model* model) const { model->release(nullptr, nullptr); }
};
using OwnedModel = std::unique_ptr<vyk::Model, ReleaseModel>;

// Holds both loaders side by side on one folder and one log, so that each file is tried by both
// and their errors can be counted together.
class FbxHierarchyLoaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        assimp.set_model_dir(folder.path("").c_str());
        fbx.set_model_dir(folder.path("").c_str());
    }

    // Both loaders' answers for the file, each into a fresh model.
    std::vector<bool> load_with_both(const char* name)
    {
        std::vector<bool> loaded;
        // The casts give both pointers the common base type, which the braced list needs. The
        // order, Assimp loader first, is the order of the answers.
        for (vyk::Loader3D* loader : {static_cast<vyk::Loader3D*>(&assimp),
                                      static_cast<vyk::Loader3D*>(&fbx)}) {
            // Fresh for each loader, so the second does not add to what the first has built.
            OwnedModel model(new vyk::Model);
            loaded.push_back(loader->load_from_file(model.get(), name));
        }
        return loaded;
    }

    TempFolder folder;
    LogCapture log;
    Loader3D_Assimp assimp;
    vyk::Loader3D_FBX fbx;
};

TEST_F(FbxHierarchyLoaders, BothLoadersRefuseALoopedFileInEitherEncodingWithAnError)
{
    write_file(folder.path("looped.fbx"), LOOPED_FBX);
    // The same model links as in LOOPED_FBX, but in 64-bit binary records and without the
    // geometry.
    write_file(folder.path("looped_binary.fbx"),
               binary_file(7500, {1000003, 1000004},
                           {{1000003, 0}, {1000004, 1000003}, {1000003, 1000004}}));
    for (const char* name : {"looped.fbx", "looped_binary.fbx"}) {
        SCOPED_TRACE(name);
        // Without this the errors for the first file would stay in the log while the second is
        // checked.
        log.clear();
        EXPECT_EQ(load_with_both(name), std::vector<bool>({false, false}));
        // Two lines, one from each loader. The search is for a part of the line, so whatever a
        // loader puts in front of it does not matter.
        EXPECT_EQ(log.count_containing(std::string("loading ") + name +
                                       " failed: its node hierarchy loops"),
                  2u);
    }
}

TEST_F(FbxHierarchyLoaders, ModelsInADeepChainOrUnderTwoParentsStillLoad)
{
    // Here the whole chain is really loaded, and Assimp goes one call deeper for each level, so it
    // is kept to 64 models.
    write_file(folder.path("chain.fbx"), chain_file(64));
    // Model 1002 hangs below both 1000 and 1001 and carries the geometry: two ways lead down to
    // it, but none leads back up.
    write_file(folder.path("shared.fbx"),
               ascii_file({1000, 1001, 1002}, oo(1000, 0) + oo(1001, 0) + oo(1002, 1000) +
                                                  oo(1002, 1001) + oo(1, 1002)));
    for (const char* name : {"chain.fbx", "shared.fbx"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(load_with_both(name), std::vector<bool>({true, true}));
    }
    // The log is not cleared between the files, so this one count covers both files and both
    // loaders.
    EXPECT_EQ(log.count_containing("node hierarchy loops"), 0u);
}

}  // namespace fbx_hierarchy_check_test
