// Meshes and textures from data libraries, and textures from the height-map plug-in, through
// the script API on a window of the recording renderer: what is read from the library and in
// which order, where the library is looked for, and that every refusal or failure leaves no
// node and no id behind.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/cubemap_face.h"
#include "core/gpu/image.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_type.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_texture.h"
#include "host/core/kernel.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/capi/datalib/request_record.h"
#include "tests/support/names_not_files.h"

namespace capi_datalib_test {

namespace {

using capitest::StartedCore;
namespace capi = qoz::capi;

// Put into every id variable before a call, so a refused call that wrote anything at all, even 0
// or -1, shows up as a difference.
const int NO_ID = -7;
// Must stay an id that no window has: the "missing window" rows depend on it.
const int NO_WINDOW = 999;

// File names are appended with no separator, here and where "scene.xml" is added to it, so the
// value has to end in a slash.
const std::string LIBRARY_FOLDER = ZORVANE_TEST_DATALIB_DIR;

// Gives the bare file name, for example "all" becomes datalib_test_all_x64.so. The scene directory
// test needs it without the folder, to see what the API puts in front.
std::string library_file(const char* variant)
{
    return std::string("datalib_test_") + variant + "_x64.so";
}

std::string library_path(const char* variant) { return LIBRARY_FOLDER + library_file(variant); }

// Has to come after LIBRARY_FOLDER: both are initialised at start-up in the order they are
// written, and library_path() reads the folder while this string is being built.
const std::string FULL_LIBRARY = library_path("all");
const std::string MISSING_LIBRARY = LIBRARY_FOLDER + "no_such_library.so";

// Adds a window, the image codecs and the library's request record to a started core. The tests
// call the script API and then judge it by the node counts, the captured log and the recorded
// requests.
class CapiDatalib : public StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        // As the engine kernel's start does: the codecs decode the library's image files.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        // A fatal failure in SetUp keeps the test body from running, so the tests use win without
        // checking it again.
        win = window();
        ASSERT_NE(win, nullptr);
        // The record is built with the fixture object, before SetUp runs, so a library that did
        // not open is reported here with the loader's own text.
        ASSERT_TRUE(record.ready()) << dlerror();
        // Requests are compared as one whole string, so anything recorded earlier would stand in
        // front of the test's own.
        record.clear();
    }

    // How many nodes of the kind the scene and the window list: a failure must leave both as
    // they were.
    std::pair<size_t, size_t> listed(qoz::SCENE_NODE_TYPE kind)
    {
        // The scene's store comes first and the window's scene data second. Tests compare the
        // whole pair, so a node added to one list but left out of the other fails as well.
        return {store->get_num_nodes(kind), win->get_scene_data()->get_num_nodes(kind)};
    }

    // Picks out the lines that count as errors by their wording, "***" or "Unable"; other lines
    // are let through. A row that expects no error therefore still allows ordinary log output.
    std::vector<std::string> errors(LogCapture& log)
    {
        std::vector<std::string> found;
        for (const std::string& line : log.lines())
            if (line.find("***") != std::string::npos || line.find("Unable") != std::string::npos)
                found.push_back(line);
        return found;
    }

    vyk::Texture* texture(int id)
    {
        return capi::node_as<vyk::Texture>(0, id, vyk::NODE_TYPE_TEXTURE);
    }

    // Answers false for an id that no node has, so a test may call it without looking the node up
    // first.
    bool compiled(int id)
    {
        qoz::SceneNode* node = store->get_node(id);
        return node && node->is_compiled();
    }

    qoz::Window3D* win = nullptr;
    // Opened on the same path the tests hand to the API; the tests that expect requests therefore
    // name FULL_LIBRARY and no other variant.
    RequestRecord record{FULL_LIBRARY};
};

// ---- Meshes ----

TEST_F(CapiDatalib, MeshTakesTheLibrarysVerticesAndFacesInWhite)
{
    // The counts are taken before the call and compared as differences, so nodes that the fixture
    // itself put in the scene do not matter.
    const auto before = listed(qoz::SCENE_NODE_TYPE_MESH);
    int id = NO_ID;
    ASSERT_EQ(qoz_mesh_create_from_dynlib(0, FULL_LIBRARY.c_str(), true, "triangle", &id), 1);
    // Both counts are asked for before either array. The exact string also fails on a repeated or
    // an extra request, and each entry ends in a space.
    EXPECT_EQ(record.requests(), "get_num_vertices(triangle) get_num_faces(triangle) "
                                 "get_vertices(triangle) get_faces(triangle) ");
    EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_MESH),
              std::make_pair(before.first + 1, before.second + 1));

    // Only x and y are listed, as z is 0 and w is 1 for each vertex. Every number here is exact in
    // binary, which is why the floats can be compared for equality.
    const float positions[3][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}};
    const float uvs[3][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}};
    for (unsigned long k = 0; k < 3; ++k) {
        float p[4] = {};
        ASSERT_EQ(qoz_mesh_get_vertex_position(id, k, &p[0], &p[1], &p[2], &p[3]), 1);
        EXPECT_EQ(std::vector<float>(p, p + 4),
                  (std::vector<float>{positions[k][0], positions[k][1], 0.0f, 1.0f}))
            << "vertex " << k;
        float n[3] = {};
        ASSERT_EQ(qoz_mesh_get_vertex_normal(id, k, &n[0], &n[1], &n[2]), 1);
        EXPECT_EQ(std::vector<float>(n, n + 3), (std::vector<float>{0.0f, 0.0f, 1.0f}));
        // Starts at 9, which is none of the expected coordinates, so a value the call did not
        // write cannot pass for 0. Only the first two of the four are compared.
        float uv[4] = {9, 9, 9, 9};
        ASSERT_EQ(qoz_mesh_get_vertex_uv(id, k, 0, &uv[0], &uv[1], &uv[2], &uv[3]), 1);
        EXPECT_EQ(uv[0], uvs[k][0]) << "vertex " << k;
        EXPECT_EQ(uv[1], uvs[k][1]) << "vertex " << k;
        // Starts at zero, so the white expected below must have been written by the call.
        float c[4] = {};
        ASSERT_EQ(qoz_mesh_get_vertex_color(id, k, &c[0], &c[1], &c[2], &c[3]), 1);
        EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{1, 1, 1, 1}));
    }
    // The library's face carries bits above the low 32 of its middle slot: they do not count.
    unsigned int a = 9, b = 9, c = 9;
    // The three variables hold 9 beforehand, so index 0 cannot be matched by one that was left
    // alone.
    ASSERT_EQ(qoz_mesh_get_face_indexes(id, 0, &a, &b, &c), 1);
    EXPECT_EQ(std::vector<unsigned int>({a, b, c}), (std::vector<unsigned int>{0, 1, 2}));
    // Faces count from 0, so with one face index 1 is the first one out of range and must answer
    // 0.
    EXPECT_EQ(qoz_mesh_get_face_indexes(id, 1, &a, &b, &c), 0) << "one face only";
}

TEST_F(CapiDatalib, LibraryIsTheSceneDirectoryFollowedByTheNameUnlessThePathIsAbsolute)
{
    // One row serves the mesh and the texture function alike, since both have to find the library
    // by the same rule.
    struct Case {
        const char* scene_folder;
        std::string library;
        bool absolute;
        int result;
    };
    const std::string in_folder = library_file("all");
    // The first two rows differ in the folder alone, so the refusal of the second shows that the
    // scene directory is really used. The third keeps the bad folder and succeeds, which shows
    // that an absolute path leaves it out.
    const Case cases[] = {
        {LIBRARY_FOLDER.c_str(), in_folder, false, 1},
        {"/no/such/folder/", in_folder, false, 0},
        {"/no/such/folder/", FULL_LIBRARY, true, 1},
        // Not absolute: the folder goes in front of the full path too.
        {LIBRARY_FOLDER.c_str(), FULL_LIBRARY, false, 0},
    };
    for (const Case& c : cases) {
        // The directory is taken from the path of a scene file. The folder need not exist for
        // that: two of the rows name /no/such/folder/ and the call must still accept it.
        const std::string scene_file = std::string(c.scene_folder) + "scene.xml";
        ASSERT_TRUE(core->init_script_directory(scene_file.c_str()));
        int mesh = NO_ID;
        int tex = NO_ID;
        // EXPECT rather than ASSERT, so a row that fails does not hide the ones after it; the
        // message carries the folder, the name and the flag to tell them apart.
        EXPECT_EQ(qoz_mesh_create_from_dynlib(0, c.library.c_str(), c.absolute, "triangle", &mesh),
                  c.result)
            << c.scene_folder << " + " << c.library << (c.absolute ? " absolute" : "");
        EXPECT_EQ(qoz_texture_create_from_dynlib(0, c.library.c_str(), c.absolute, "rgba.png",
                                                 &tex, vyk::PIXEL_FORMAT_RGB_U8),
                  c.result)
            << c.scene_folder << " + " << c.library << (c.absolute ? " absolute" : "");
    }
}

// A data library's name taken by a folder, a named pipe, a device or nothing: no mesh, one line
// naming the library, and no wait on the pipe, which the loader's own open would make.
TEST_F(CapiDatalib, ALibraryNameThatIsNoRegularFileIsRefusedWithOneLineNamingIt)
{
    // Declared before the names placed in it, so that it is destroyed after them.
    TempFolder folder;
    const NamesNotFiles names(folder.path(""), "data.so");
    for (const NameInPlace& name : names.all()) {
        SCOPED_TRACE(name.kind);
        const auto before = listed(qoz::SCENE_NODE_TYPE_MESH);
        // A new capture for each name, so the count of one line below belongs to this name alone.
        LogCapture log;
        int id = NO_ID;
        // Starts at -1, so the 0 expected below can only have come from the call.
        int answer = -1;
        // Opening a named pipe for reading normally blocks until a writer turns up. The call is
        // therefore handed to a helper as a function, and the helper reports whether it came back
        // without waiting.
        EXPECT_TRUE(returns_without_waiting(name, [&] {
            answer = qoz_mesh_create_from_dynlib(0, name.path.c_str(), true, "triangle", &id);
        }));
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_MESH), before);
        // With the next check this pins down the whole log: there is one line, and it is the one
        // that names the library. The reason after the colon is not compared.
        EXPECT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(log.count_containing("Data library " + name.path + " could not be read: "), 1u);
    }
}

// Each row spoils one thing in a call that otherwise succeeds, or asks for a resource with one bad
// property, and must leave the id, the scene and the window as they were.
TEST_F(CapiDatalib, MeshThatCannotBeMadeLeavesNoNodeAndNoId)
{
    struct Case {
        const char* what;
        const char* library;
        const char* resource;
        int window_id;
        const char* error;  // the start of the one error logged, or null for none
    };
    // Kept in a variable because the rows hold only the pointer from c_str(); a temporary string
    // would be gone before the loop reads it.
    const std::string no_meshes = library_path("no_meshes");
    // The rows that name an error are those where the resource was found but its contents cannot
    // be used. In the bad face row, 3 vertices allow the indexes 0 to 2, so the 3 in (0, 1, 3) is
    // the first value past the end.
    const Case cases[] = {
        {"null library name", nullptr, "triangle", 0, nullptr},
        {"null resource name", FULL_LIBRARY.c_str(), nullptr, 0, nullptr},
        {"missing library", MISSING_LIBRARY.c_str(), "triangle", 0, nullptr},
        {"library without mesh entry points", no_meshes.c_str(), "triangle", 0, nullptr},
        {"unknown resource", FULL_LIBRARY.c_str(), "pyramid", 0, nullptr},
        {"zero faces", FULL_LIBRARY.c_str(), "triangle_no_faces", 0, nullptr},
        {"missing window", FULL_LIBRARY.c_str(), "triangle", NO_WINDOW, nullptr},
        {"face index equal to the vertex count", FULL_LIBRARY.c_str(), "triangle_bad_face", 0,
         "face 0 (0, 1, 3) names a vertex past the 3 vertices - resource triangle_bad_face"},
        {"vertex count no mesh is allocated for", FULL_LIBRARY.c_str(),
         "triangle_too_many_vertices", 0,
         "vertex or face memory allocation failed - resource triangle_too_many_vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = listed(qoz::SCENE_NODE_TYPE_MESH);
        // Created anew for each row, so a message from an earlier row can neither satisfy nor
        // break this one.
        LogCapture log;
        int id = NO_ID;
        EXPECT_EQ(qoz_mesh_create_from_dynlib(c.window_id, c.library, true, c.resource, &id), 0);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_MESH), before);
        // Set when at least one line holds the expected text; a row without an expected text
        // leaves it false.
        bool named = false;
        for (const std::string& line : log.lines())
            named |= c.error && line.find(c.error) != std::string::npos;
        // With an error expected, other lines may be logged beside it; with none expected, no line
        // may look like an error. The front() in the message is evaluated only when the check
        // fails, that is, when the list has an element.
        if (c.error)
            EXPECT_TRUE(named) << "no error naming: " << c.error;
        else
            EXPECT_TRUE(errors(log).empty()) << errors(log).front();
    }
}

// ---- 2D textures ----

TEST_F(CapiDatalib, TextureIsDecodedAsRgbSoFormat3LosesTheFilesAlpha)
{
    const auto before = listed(qoz::SCENE_NODE_TYPE_TEXTURE);
    int id = NO_ID;
    ASSERT_EQ(qoz_texture_create_from_dynlib(0, FULL_LIBRARY.c_str(), true, "rgba.png", &id,
                                             vyk::PIXEL_FORMAT_RGBA_U8),
              1);
    // The size is asked for before the data, and each just once.
    EXPECT_EQ(record.requests(), "get_size(rgba.png) get_data(rgba.png) ");
    EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_TEXTURE),
              std::make_pair(before.first + 1, before.second + 1));
    EXPECT_TRUE(compiled(id));
    vyk::Texture* made = texture(id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_U8);
    // Fatal checks, because the loop below reads four texels and relies on the image being 2 by 2.
    ASSERT_EQ(made->get_width(), 2u);
    ASSERT_EQ(made->get_height(), 2u);
    ASSERT_NE(made->get_pixmap_u8_ptr(), nullptr) << "the CPU copy stays";
    // The file's colours with alphas 0, 64, 128 and 192, in some row order.
    std::vector<std::vector<float>> texels;
    for (unsigned long i = 0; i < 4; ++i) {
        float t[4] = {};
        ASSERT_TRUE(made->get_texel_2d_v1(i, t));
        texels.push_back({t[0], t[1], t[2], t[3]});
    }
    // Sorting takes the row order out of the comparison: vectors compare element by element, so
    // blue (0, 0, 1) comes first and white last. Alpha is 1 in all four, where the file's own
    // values would have given four different ones.
    std::sort(texels.begin(), texels.end());
    EXPECT_EQ(texels, (std::vector<std::vector<float>>{
                          {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}, {1, 1, 1, 1}}));
}

// The texture counterpart of the mesh refusals, with the steps in the same order: the names, the
// library, its entry points, the resource, the window and then the decoding.
TEST_F(CapiDatalib, TextureThatCannotBeMadeLeavesNoNodeAndNoId)
{
    struct Case {
        const char* what;
        const char* library;
        const char* resource;
        int window_id;
        const char* error;  // the one error logged, or null for none
    };
    // Held in a variable for as long as the rows point into it.
    const std::string no_bytes = library_path("no_bytes");
    // Only the last row gets as far as the decoder, and it is the only one that must log an error;
    // the rows before it are refused quietly.
    const Case cases[] = {
        {"null library name", nullptr, "rgba.png", 0, nullptr},
        {"null resource name", FULL_LIBRARY.c_str(), nullptr, 0, nullptr},
        {"missing library", MISSING_LIBRARY.c_str(), "rgba.png", 0, nullptr},
        {"library without byte entry points", no_bytes.c_str(), "rgba.png", 0, nullptr},
        {"unknown resource", FULL_LIBRARY.c_str(), "none.png", 0, nullptr},
        // The size decides, whatever the data entry point answers.
        {"size 0 with bytes", FULL_LIBRARY.c_str(), "sizeless.png", 0, nullptr},
        {"missing window", FULL_LIBRARY.c_str(), "rgba.png", NO_WINDOW, nullptr},
        {"bytes no codec decodes", FULL_LIBRARY.c_str(), "garbage.png", 0,
         "Unable to load a texture (garbage.png) from dynlib."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = listed(qoz::SCENE_NODE_TYPE_TEXTURE);
        LogCapture log;
        int id = NO_ID;
        EXPECT_EQ(qoz_texture_create_from_dynlib(c.window_id, c.library, true, c.resource, &id,
                                                 vyk::PIXEL_FORMAT_RGBA_U8),
                  0);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_TEXTURE), before);
        if (c.error)
            EXPECT_EQ(log.count(c.error), 1u);
        else
            EXPECT_TRUE(errors(log).empty()) << errors(log).front();
    }
}

// ---- Cube textures ----

const char* const FACES[6] = {"posx.png", "negx.png", "posy.png",
                              "negy.png", "posz.png", "negz.png"};

// Builds the record that asking for these names in turn leaves behind: {"posx.png"} gives
// "get_size(posx.png) get_data(posx.png) ". The closing space belongs to the format, and no names
// give an empty string.
std::string asked_for(const std::vector<std::string>& names)
{
    std::string requests;
    for (const std::string& name : names)
        requests += "get_size(" + name + ") get_data(" + name + ") ";
    return requests;
}

TEST_F(CapiDatalib, CubeTakesItsSixFacesInOrderFromPlusX)
{
    // Copied into a vector because the function takes a pointer to plain const char* entries,
    // while the entries of FACES are themselves const.
    std::vector<const char*> names(FACES, FACES + 6);
    int id = NO_ID;
    ASSERT_EQ(qoz_texture_cube_create_from_dynlib(0, FULL_LIBRARY.c_str(), true, names.data(), &id,
                                                  vyk::PIXEL_FORMAT_RGBA_U8),
              1);
    // The braces hold a range, not two names: pointers into FACES do not convert to std::string,
    // so the vector is filled from first to last.
    EXPECT_EQ(record.requests(), asked_for({FACES, FACES + 6}));
    EXPECT_TRUE(compiled(id));
    vyk::Texture* cube = texture(id);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->get_type(), vyk::TEXTURE_TYPE_CUBEMAP);
    // In the order of FACES and all different, so two faces that changed places would be noticed.
    const float colours[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                 {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    // The cast needs the face constants to run from 0 to 5 in the order of FACES; the loop number
    // picks both the image and its expected colour.
    for (int face = 0; face < 6; ++face) {
        vyk::Image* image = cube->get_cubemap_image_ptr(static_cast<vyk::CUBEMAP_FACE>(face));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->get_pixel_format_num_channels(), 4u) << "face " << face;
        float t[4] = {};
        ASSERT_TRUE(image->get_pixel(0, t));
        EXPECT_EQ(std::vector<float>(t, t + 4),
                  (std::vector<float>{colours[face][0], colours[face][1], colours[face][2], 1}))
            << "face " << face;
    }
}

// Besides the id and the node counts, each row checks how far the requests got, which tells a
// refusal made before the library was asked from one made after.
TEST_F(CapiDatalib, CubeThatCannotBeMadeLeavesNoNodeAndNoId)
{
    struct Case {
        const char* what;
        const char* library;
        std::vector<const char*> names;  // empty: a null array
        std::string asked;
        const char* error;  // the one error logged, or null for none
    };
    const char* const null_name = nullptr;
    // A null anywhere in the arguments stops the call before any request, even where good names
    // stand in front of it. For a missing face the data is still asked for after the size, so
    // "none.png" appears twice in the expected text. The undecodable fifth face does not stop the
    // sixth from being requested.
    const Case cases[] = {
        {"null array", FULL_LIBRARY.c_str(), {}, "", nullptr},
        {"a null name among the six", FULL_LIBRARY.c_str(),
         {FACES[0], FACES[1], FACES[2], null_name, FACES[4], FACES[5]}, "", nullptr},
        {"null library name", nullptr, {FACES, FACES + 6}, "", nullptr},
        {"missing library", MISSING_LIBRARY.c_str(), {FACES, FACES + 6}, "", nullptr},
        // Asking stops at the first face missing.
        {"missing third face", FULL_LIBRARY.c_str(),
         {FACES[0], FACES[1], "none.png", FACES[3], FACES[4], FACES[5]},
         asked_for({FACES[0], FACES[1], "none.png"}), nullptr},
        // Every face is there; one does not decode, and the message names +X whichever it was.
        {"fifth face does not decode", FULL_LIBRARY.c_str(),
         {FACES[0], FACES[1], FACES[2], FACES[3], "garbage.png", FACES[5]},
         asked_for({FACES[0], FACES[1], FACES[2], FACES[3], "garbage.png", FACES[5]}),
         "Unable to load cube texture (posx name: posx.png) from dynlib."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = listed(qoz::SCENE_NODE_TYPE_TEXTURE);
        // The record keeps growing until it is cleared, and each row compares all of it.
        record.clear();
        LogCapture log;
        int id = NO_ID;
        // An empty list stands for a null array and is turned into one here. The cast is needed
        // because the row is const, which makes the vector's entries const too.
        const char** names =
            c.names.empty() ? nullptr : const_cast<const char**>(c.names.data());
        EXPECT_EQ(qoz_texture_cube_create_from_dynlib(0, c.library, true, names, &id,
                                                      vyk::PIXEL_FORMAT_RGB_U8),
                  0);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_TEXTURE), before);
        EXPECT_EQ(record.requests(), c.asked);
        if (c.error)
            EXPECT_EQ(log.count(c.error), 1u);
        else
            EXPECT_TRUE(errors(log).empty()) << errors(log).front();
    }
}

// ---- The height-map plug-in ----

const char* const GENERATION_FAILED = "***Texture creation / loading failed";

using MapFunction = int (*)(int, int*, int*, int*, int, int, int, int, int*, unsigned char*);

// The index in colour_of counts triples of bytes. With the bytes 1 to 9, the island's first
// texture takes 1, 2, 3 and the planet's first takes 7, 8, 9.
const struct {
    const char* name;
    MapFunction make;
    // Which colour of the bytes each of the three textures takes from the test plug-in.
    int colour_of[3];
} MAPS[] = {
    {"island", &qoz_texture_heman_generate_island_map, {0, 1, 2}},
    {"planet", &qoz_texture_heman_generate_planet_map, {2, 1, 0}},
};

// Runs on the base fixture, which does not load the plug-in. The absence must be answered with 0
// and without an error in the log.
TEST_F(CapiDatalib, WithoutTheHeightMapPlugInNothingIsMade)
{
    const auto before = listed(qoz::SCENE_NODE_TYPE_TEXTURE);
    LogCapture log;
    int positions[2] = {0, 1};
    unsigned char colours[9] = {};
    int id = NO_ID;
    EXPECT_EQ(qoz_texture_heman_generate_color_gradient(0, &id, 2, 2, positions, colours), 0);
    EXPECT_EQ(id, NO_ID);
    for (const auto& map : MAPS) {
        int ids[3] = {NO_ID, NO_ID, NO_ID};
        EXPECT_EQ(map.make(0, &ids[0], &ids[1], &ids[2], 2, 2, 0, 0, positions, colours), 0)
            << map.name;
        EXPECT_EQ(std::vector<int>(ids, ids + 3), std::vector<int>(3, NO_ID)) << map.name;
    }
    EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_TEXTURE), before);
    EXPECT_TRUE(errors(log).empty()) << errors(log).front();
}

// Loads the height-map plug-in for each test and unloads it afterwards, so the tests on
// CapiDatalib itself still run without one.
class CapiHeightMaps : public CapiDatalib {
protected:
    void SetUp() override
    {
        CapiDatalib::SetUp();
        qoz::Kernel* kernel = qoz::Kernel::get();
        // Must come before the load, which gives only a file name and leaves the folder to the
        // search path.
        ASSERT_TRUE(kernel->add_dir_to_plugin_search_path(ZORVANE_TEST_HOST_PLUGIN_DIR));
        plugin_id = kernel->load_plugin("plugin_slot_heman_x64.so");
        ASSERT_GT(plugin_id, 0);
        ASSERT_NE(core->get_plugin_heman(), nullptr);
    }
    // Only the test's own plug-in: the windows' renderer is a plug-in too.
    void TearDown() override
    {
        // TearDown runs even when SetUp stopped early; the id is then still 0 and there is nothing
        // to unload. The unloading comes before the base class takes down the core.
        if (plugin_id > 0)
            qoz::Kernel::get()->unload_plugin(plugin_id);
        CapiDatalib::TearDown();
    }

    // The texture's RGB 8-bit texels, row after row.
    std::vector<unsigned char> texels(int id)
    {
        // A missing texture or one without a CPU copy gives an empty list, so the comparison in
        // the test fails instead of reading through a null pointer.
        vyk::Texture* t = texture(id);
        if (!t || !t->get_pixmap_u8_ptr())
            return {};
        const unsigned char* first = t->get_pixmap_u8_ptr();
        // Three bytes a texel: a texture 4 wide and 1 high gives 12. A format with another texel
        // size would be cut at the wrong place.
        return std::vector<unsigned char>(first, first + t->get_width() * t->get_height() * 3);
    }

    int plugin_id = 0;
};

TEST_F(CapiHeightMaps, GradientGetsTheScriptsArgumentsAndIsSent)
{
    // The second colour starts at position 2, so of the 4 texels 0 and 1 are (10, 20, 30) and
    // texels 2 and 3 are (40, 50, 60).
    int positions[2] = {0, 2};
    unsigned char colours[6] = {10, 20, 30, 40, 50, 60};
    int id = NO_ID;
    ASSERT_EQ(qoz_texture_heman_generate_color_gradient(0, &id, 4, 2, positions, colours), 1);
    EXPECT_TRUE(compiled(id));
    EXPECT_EQ(texels(id),
              (std::vector<unsigned char>{10, 20, 30, 10, 20, 30, 40, 50, 60, 40, 50, 60}));
}

TEST_F(CapiHeightMaps, MapsFillTheirThreeTexturesInTheOrderTheyWereMade)
{
    // Nine different values, so each expected triple can come from one place only.
    unsigned char colours[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (const auto& map : MAPS) {
        SCOPED_TRACE(map.name);
        const auto before = listed(qoz::SCENE_NODE_TYPE_TEXTURE);
        int ids[3] = {NO_ID, NO_ID, NO_ID};
        ASSERT_EQ(map.make(0, &ids[0], &ids[1], &ids[2], 2, 1, 7, 3, nullptr, colours), 1);
        EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_TEXTURE),
                  std::make_pair(before.first + 3, before.second + 3));
        // Growing ids show that the first texture was made first, which the order of the output
        // arguments is meant to follow.
        EXPECT_LT(ids[0], ids[1]);
        EXPECT_LT(ids[1], ids[2]);
        for (int i = 0; i < 3; ++i) {
            // Three bytes a colour: island texture 1 starts at byte 3 and is 4, 5, 6, and planet
            // texture 2 starts at byte 0 and is 1, 2, 3. The maps are 2 by 1, so the triple is
            // expected twice.
            const unsigned char* c = &colours[map.colour_of[i] * 3];
            EXPECT_EQ(texels(ids[i]), (std::vector<unsigned char>{c[0], c[1], c[2], c[0], c[1],
                                                                  c[2]}))
                << "texture " << i;
            EXPECT_TRUE(compiled(ids[i])) << "texture " << i;
        }
        // An id that is not asked for is not written; the textures are made all the same.
        const auto three_made = listed(qoz::SCENE_NODE_TYPE_TEXTURE);
        int first = NO_ID;
        int third = NO_ID;
        ASSERT_EQ(map.make(0, &first, nullptr, &third, 1, 1, 0, 0, nullptr, colours), 1);
        EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_TEXTURE),
                  std::make_pair(three_made.first + 3, three_made.second + 3));
        // Leaving out the second id must not shift the third: it still gets its own colour, 7, 8,
        // 9 for the island and 1, 2, 3 for the planet.
        const unsigned char* c = &colours[map.colour_of[2] * 3];
        EXPECT_EQ(texels(third), (std::vector<unsigned char>{c[0], c[1], c[2]}));
    }
}

// The textures exist before the plug-in paints them, so a failure has to take all three away again
// from the scene and from the window.
TEST_F(CapiHeightMaps, FailedMapLeavesNoneOfItsTexturesAndNoIds)
{
    unsigned char colours[9] = {};
    for (const auto& map : MAPS) {
        SCOPED_TRACE(map.name);
        const auto before = listed(qoz::SCENE_NODE_TYPE_TEXTURE);
        LogCapture log;
        int ids[3] = {NO_ID, NO_ID, NO_ID};
        // The test plug-in paints nothing 0 texels wide.
        EXPECT_EQ(map.make(0, &ids[0], &ids[1], &ids[2], 0, 4, 0, 0, nullptr, colours), 0);
        EXPECT_EQ(std::vector<int>(ids, ids + 3), std::vector<int>(3, NO_ID));
        EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_TEXTURE), before);
        EXPECT_EQ(log.count(GENERATION_FAILED), 1u);
    }
    const auto before = listed(qoz::SCENE_NODE_TYPE_TEXTURE);
    int id = NO_ID;
    EXPECT_EQ(qoz_texture_heman_generate_color_gradient(0, &id, 0, 1, nullptr, colours), 0);
    EXPECT_EQ(id, NO_ID);
    EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_TEXTURE), before);
}

// A count of positions and colours past what a height map takes is refused before anything is
// made or the plug-in is asked, with one line naming the function, the count and the limit.
TEST_F(CapiHeightMaps, ACountPastTheLimitIsRefusedWithOneLineAndNothingMade)
{
    const auto before = listed(qoz::SCENE_NODE_TYPE_TEXTURE);
    // One more than the limit, so 65537, the smallest count to be refused. The message below
    // spells out 65536, so a changed constant fails this test until the text is changed with it.
    const int past = static_cast<int>(qoz::capi::HEMAN_MAX_COUNT) + 1;
    // Puts the expected line together, for example "qoz_texture_heman_generate_planet_map: 65537
    // positions and colours, more than the 65536 a height map holds".
    const auto refusal = [](const std::string& function, int count) {
        return function + ": " + std::to_string(count) +
               " positions and colours, more than the 65536 a height map holds";
    };
    // The largest int is tried as well because three bytes for each colour would no longer fit an
    // int there; the count itself has to be compared with the limit.
    for (int count : {past, INT_MAX}) {
        SCOPED_TRACE(count);
        LogCapture log;
        int id = NO_ID;
        // Both arrays are null, as no entry should be read for a count that is refused.
        EXPECT_EQ(qoz_texture_heman_generate_color_gradient(0, &id, 4, count, nullptr, nullptr),
                  0);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(log.count_containing(
                      refusal("qoz_texture_heman_generate_color_gradient", count)),
                  1u);
        for (const auto& map : MAPS) {
            int ids[3] = {NO_ID, NO_ID, NO_ID};
            EXPECT_EQ(map.make(0, &ids[0], &ids[1], &ids[2], 2, 2, 0, count, nullptr, nullptr), 0);
            EXPECT_EQ(std::vector<int>(ids, ids + 3), std::vector<int>(3, NO_ID)) << map.name;
            // The table's short name completes the function's name: "island" gives
            // qoz_texture_heman_generate_island_map.
            const std::string function =
                std::string("qoz_texture_heman_generate_") + map.name + "_map";
            EXPECT_EQ(log.count_containing(refusal(function, count)), 1u) << map.name;
        }
        EXPECT_EQ(log.count_containing(GENERATION_FAILED), 0u) << "the plug-in is not asked";
    }
    // Compared once after the loop, so it covers both counts and all the functions called with
    // them.
    EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_TEXTURE), before);
}

}  // namespace

}  // namespace capi_datalib_test
