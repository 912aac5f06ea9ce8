// Meshes from data libraries through the script API on a window of the recording renderer:
// what is read from the library and in which order, where the library is looked for, and that
// every refusal or failure leaves no node and no id behind.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/kernel.h"
#include "core/gpu/cubemap_face.h"
#include "core/gpu/image.h"
#include "core/gpu/pixel_format.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_type.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_texture.h"
#include "host/core/kernel.h"
#include "host/core/window_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node.h"
#include "tests/core/foundation/log_capture.h"
#include "tests/host/capi/capi_fixture.h"

namespace {

using capitest::StartedCore;
namespace capi = qoz::capi;

const int NO_ID = -7;
const int NO_WINDOW = 999;

const std::string LIBRARY_FOLDER = ZORVANE_TEST_DATALIB_DIR;

std::string library_file(const char* variant)
{
    return std::string("datalib_test_") + variant + "_x64.so";
}

std::string library_path(const char* variant) { return LIBRARY_FOLDER + library_file(variant); }

const std::string FULL_LIBRARY = library_path("all");
const std::string MISSING_LIBRARY = LIBRARY_FOLDER + "no_such_library.so";

// The test library's record of the entry points asked, read through a handle of the test's own:
// it keeps the library loaded while the host opens and closes it.
class RequestRecord {
public:
    RequestRecord() : handle_(dlopen(FULL_LIBRARY.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle_)
            return;
        read_ = reinterpret_cast<const char* (*)()>(dlsym(handle_, "datalib_test_requests"));
        clear_ = reinterpret_cast<void (*)()>(dlsym(handle_, "datalib_test_clear_requests"));
    }
    ~RequestRecord()
    {
        if (handle_)
            dlclose(handle_);
    }
    RequestRecord(const RequestRecord&) = delete;
    RequestRecord& operator=(const RequestRecord&) = delete;

    bool ready() const { return read_ && clear_; }
    std::string requests() const { return read_(); }
    void clear() const { clear_(); }

private:
    void* handle_;
    const char* (*read_)() = nullptr;
    void (*clear_)() = nullptr;
};

class CapiDatalib : public StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        // As the engine kernel's start does: the codecs decode the library's image files.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        win = window();
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(record.ready()) << dlerror();
        record.clear();
    }

    // How many nodes of the kind the scene and the window list: a failure must leave both as
    // they were.
    std::pair<size_t, size_t> listed(qoz::SCENE_NODE_TYPE kind)
    {
        return {store->get_num_nodes(kind), win->get_scene_data()->get_num_nodes(kind)};
    }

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

    bool compiled(int id)
    {
        qoz::SceneNode* node = store->get_node(id);
        return node && node->is_compiled();
    }

    qoz::Window3D* win = nullptr;
    RequestRecord record;
};

// ---- Meshes ----

TEST_F(CapiDatalib, MeshTakesTheLibrarysVerticesAndFacesInWhite)
{
    const auto before = listed(qoz::SCENE_NODE_TYPE_MESH);
    int id = NO_ID;
    ASSERT_EQ(qoz_mesh_create_from_dynlib(0, FULL_LIBRARY.c_str(), true, "triangle", &id), 1);
    EXPECT_EQ(record.requests(), "get_num_vertices(triangle) get_num_faces(triangle) "
                                 "get_vertices(triangle) get_faces(triangle) ");
    EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_MESH),
              std::make_pair(before.first + 1, before.second + 1));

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
        float uv[4] = {9, 9, 9, 9};
        ASSERT_EQ(qoz_mesh_get_vertex_uv(id, k, 0, &uv[0], &uv[1], &uv[2], &uv[3]), 1);
        EXPECT_EQ(uv[0], uvs[k][0]) << "vertex " << k;
        EXPECT_EQ(uv[1], uvs[k][1]) << "vertex " << k;
        float c[4] = {};
        ASSERT_EQ(qoz_mesh_get_vertex_color(id, k, &c[0], &c[1], &c[2], &c[3]), 1);
        EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{1, 1, 1, 1}));
    }
    // The library's face carries bits above the low 32 of its middle slot: they do not count.
    unsigned int a = 9, b = 9, c = 9;
    ASSERT_EQ(qoz_mesh_get_face_indexes(id, 0, &a, &b, &c), 1);
    EXPECT_EQ(std::vector<unsigned int>({a, b, c}), (std::vector<unsigned int>{0, 1, 2}));
    EXPECT_EQ(qoz_mesh_get_face_indexes(id, 1, &a, &b, &c), 0) << "one face only";
}

TEST_F(CapiDatalib, LibraryIsTheSceneDirectoryFollowedByTheNameUnlessThePathIsAbsolute)
{
    struct Case {
        const char* scene_folder;
        std::string library;
        bool absolute;
        int result;
    };
    const std::string in_folder = library_file("all");
    const Case cases[] = {
        {LIBRARY_FOLDER.c_str(), in_folder, false, 1},
        {"/no/such/folder/", in_folder, false, 0},
        {"/no/such/folder/", FULL_LIBRARY, true, 1},
        // Not absolute: the folder goes in front of the full path too.
        {LIBRARY_FOLDER.c_str(), FULL_LIBRARY, false, 0},
    };
    for (const Case& c : cases) {
        const std::string scene_file = std::string(c.scene_folder) + "scene.xml";
        ASSERT_TRUE(core->init_script_directory(scene_file.c_str()));
        int mesh = NO_ID;
        EXPECT_EQ(qoz_mesh_create_from_dynlib(0, c.library.c_str(), c.absolute, "triangle", &mesh),
                  c.result)
            << c.scene_folder << " + " << c.library << (c.absolute ? " absolute" : "");
    }
}

TEST_F(CapiDatalib, MeshThatCannotBeMadeLeavesNoNodeAndNoId)
{
    struct Case {
        const char* what;
        const char* library;
        const char* resource;
        int window_id;
        const char* error;  // the start of the one error logged, or null for none
    };
    const std::string no_meshes = library_path("no_meshes");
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
        LogCapture log;
        int id = NO_ID;
        EXPECT_EQ(qoz_mesh_create_from_dynlib(c.window_id, c.library, true, c.resource, &id), 0);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_MESH), before);
        bool named = false;
        for (const std::string& line : log.lines())
            named |= c.error && line.find(c.error) != std::string::npos;
        if (c.error)
            EXPECT_TRUE(named) << "no error naming: " << c.error;
        else
            EXPECT_TRUE(errors(log).empty()) << errors(log).front();
    }
}

}  // namespace
