// The object and node functions seen in pixels on a real headless window whose render thread is
// the test's: transforms set through the script API move a quad on screen, a parent's
// transform carries its child, and killing a parent or a child leaves a tree that still draws
// exactly what is alive.
#include "host/capi/capi_object.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/foundation/node.h"
#include "core/gpu/object.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/mesh_quad.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_renderer.h"
#include "host/core/core_3d.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace capi_object_gl_test {

namespace {

const int SIZE = 64;

// Where the view is probed, in pixels; the camera, from its default place on the Z axis, maps
// -1..1 onto the 64 pixels.
struct Probe {
    const char* name;
    int x;
    int y;
};

const Probe CENTRE{"centre", 32, 32};
const Probe ABOVE_CENTRE{"above the centre", 32, 52};  // inside a diamond of the quad, not the quad
const Probe TOP_RIGHT{"top right", 56, 56};
const Probe TOP_LEFT{"top left", 8, 56};
const Probe BOTTOM_LEFT{"bottom left", 8, 8};
const Probe BOTTOM_RIGHT{"bottom right", 56, 8};
const Probe PROBES[] = {CENTRE, ABOVE_CENTRE, TOP_RIGHT, TOP_LEFT, BOTTOM_LEFT, BOTTOM_RIGHT};

class CapiObjectGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("object", SIZE, SIZE));
        ASSERT_EQ(QOZ_C_Camera_Create_Ortho(&camera, -1, 1, -1, 1, 1, 100), 1);
        ASSERT_EQ(QOZ_C_Camera_Set_Viewport(camera, 0, 0, SIZE, SIZE), 1);
        ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program, "vertex colour",
                                          hosttest::COLOURED_MVP_VERTEX_SHADER,
                                          hosttest::COLOURED_PIXEL_SHADER, nullptr, nullptr,
                                          nullptr, nullptr),
                  1);
    }

    // A red 1 by 1 quad around its origin.
    int red_quad()
    {
        int id = 0;
        EXPECT_EQ(QOZ_C_Mesh_Create_Quad(0, &id, 1, 1), 1);
        EXPECT_EQ(qoz_object_set_vertices_color(id, 1, 0, 0, 1), 1);
        return id;
    }

    // Draws the object as a script's frame does and reads the probes: the names of those lit.
    std::vector<std::string> draw(int object_id)
    {
        EXPECT_EQ(qoz_camera_bind(0, camera), 1);
        EXPECT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
        EXPECT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
        EXPECT_EQ(QOZ_C_GpuProgram_Activate(0, program), 1);
        EXPECT_EQ(qoz_object_render(0, object_id), 1);
        EXPECT_EQ(QOZ_C_GpuProgram_Deactivate(0, program), 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<std::string> lit;
        for (const Probe& probe : PROBES) {
            if (hosttest::read_pixel(probe.x, probe.y)[0] > 128)
                lit.push_back(probe.name);
        }
        return lit;
    }

    static std::vector<std::string> names(std::initializer_list<Probe> probes)
    {
        std::vector<std::string> out;
        for (const Probe& probe : PROBES)
            for (const Probe& wanted : probes)
                if (std::string(wanted.name) == probe.name)
                    out.push_back(probe.name);
        return out;
    }

    int camera = 0;
    int program = 0;
};

TEST_F(CapiObjectGL, TransformsSetThroughTheObjectFunctionsShowInThePixels)
{
    const float half_turn_sine = std::sin(3.14159265f / 8.0f);
    const float half_turn_cosine = std::cos(3.14159265f / 8.0f);
    const struct {
        const char* what;
        std::function<int(int)> transform;
        std::vector<std::string> lit;
    } cases[] = {
        {"none", [](int) { return 1; }, names({CENTRE})},
        {"position", [](int q) { return QOZ_C_Object_Set_Position(q, 0.75f, 0.75f, 0.0f); },
         names({TOP_RIGHT})},
        {"scale", [](int q) { return QOZ_C_Object_Set_Scale(q, 4.0f, 4.0f, 1.0f); },
         names({CENTRE, ABOVE_CENTRE, TOP_RIGHT, TOP_LEFT, BOTTOM_LEFT, BOTTOM_RIGHT})},
        {"matrix scale", [](int q) { return qoz_object_transform_update_scale(q, 4.0f, 4.0f, 1.0f); },
         names({CENTRE, ABOVE_CENTRE, TOP_RIGHT, TOP_LEFT, BOTTOM_LEFT, BOTTOM_RIGHT})},
        {"an eighth of a turn about z",
         [&](int q) { return qoz_object_set_orientation(q, 0, 0, half_turn_sine, half_turn_cosine); },
         names({CENTRE, ABOVE_CENTRE})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int quad = red_quad();
        ASSERT_EQ(c.transform(quad), 1);
        EXPECT_EQ(draw(quad), c.lit);
        ASSERT_EQ(qoz_node_kill(0, quad), 1);
    }
}

// A camera is an object too: moved or turned through the object functions, by id or by pointer,
// it sees what the same move through the camera functions shows.
TEST_F(CapiObjectGL, ACameraMovedByTheObjectFunctionsSeesWhatItsOwnMoveShows)
{
    const float eighth_turn_sine = std::sin(3.14159265f / 8.0f);
    const float eighth_turn_cosine = std::cos(3.14159265f / 8.0f);
    const auto pointer_of = [](int id) {
        void* pointer = nullptr;
        EXPECT_EQ(qoz_node_getptr(id, &pointer), 1);
        return pointer;
    };
    const struct {
        const char* what;
        std::function<int(int)> by_object;
        std::function<int(int)> by_camera;
        std::vector<std::string> lit;
    } cases[] = {
        {"moved down and left",
         [](int c) { return QOZ_C_Object_Set_Position(c, -0.75f, -0.75f, 10.0f); },
         [](int c) { return qoz_camera_set_position(c, -0.75f, -0.75f, 10.0f); },
         names({TOP_RIGHT})},
        {"moved by pointer",
         [&](int c) { return QOZ_C_Object_Set_Position_ptr(pointer_of(c), 0.75f, 0.75f, 10.0f); },
         [](int c) { return qoz_camera_set_position(c, 0.75f, 0.75f, 10.0f); },
         names({BOTTOM_LEFT})},
        {"rolled by a quaternion",
         [&](int c) {
             return qoz_object_set_orientation(c, 0, 0, eighth_turn_sine, eighth_turn_cosine);
         },
         [](int c) { return qoz_camera_set_roll(c, 45.0f); }, names({CENTRE, ABOVE_CENTRE})},
        {"rolled by Euler angles",
         [](int c) { return QOZ_C_Object_Set_Orientation_Euler(c, 0, 0, 45.0f); },
         [](int c) { return qoz_camera_set_roll(c, 45.0f); }, names({CENTRE, ABOVE_CENTRE})},
        {"rolled by Euler angles by pointer",
         [&](int c) { return QOZ_C_Object_Set_Orientation_Euler_ptr(pointer_of(c), 0, 0, 45.0f); },
         [](int c) { return qoz_camera_set_roll(c, 45.0f); }, names({CENTRE, ABOVE_CENTRE})},
    };
    const int quad = red_quad();
    // What a fresh camera, moved by `move`, shows of the quad.
    const auto seen_after = [&](const std::function<int(int)>& move) {
        EXPECT_EQ(QOZ_C_Camera_Create_Ortho(&camera, -1, 1, -1, 1, 1, 100), 1);
        EXPECT_EQ(QOZ_C_Camera_Set_Viewport(camera, 0, 0, SIZE, SIZE), 1);
        EXPECT_EQ(move(camera), 1);
        return draw(quad);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(seen_after(c.by_camera), c.lit);
        EXPECT_EQ(seen_after(c.by_object), c.lit);
    }
}

// The child draws where its parent puts it; once the parent is killed the child, held by its
// own scene node, stands alone at its own place and still draws.
TEST_F(CapiObjectGL, AKilledParentsChildDrawsAloneAtItsOwnPlace)
{
    int parent = 0;
    ASSERT_EQ(qoz_object_create(&parent), 1);
    ASSERT_EQ(QOZ_C_Object_Set_Position(parent, 0.75f, 0.75f, 0.0f), 1);
    const int quad = red_quad();
    ASSERT_EQ(qoz_node_add_child(parent, quad), 1);
    EXPECT_EQ(draw(parent), names({TOP_RIGHT}));
    EXPECT_EQ(draw(quad), names({TOP_RIGHT})) << "the child alone, placed by its parent";

    ASSERT_EQ(qoz_node_kill(0, parent), 1);
    EXPECT_EQ(draw(quad), names({CENTRE}));
    float x = -1, y = -1;
    ASSERT_EQ(qoz_object_get_absolute_position(quad, &x, &y, nullptr), 1);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

// A child that no scene node holds, hung below a parent by the engine and reached by id: the
// kill destroys it and takes it out of the parent, which then draws nothing.
TEST_F(CapiObjectGL, AKilledEngineOnlyChildIsNoLongerDrawnByItsParent)
{
    int parent = 0;
    ASSERT_EQ(qoz_object_create(&parent), 1);
    auto* engine_parent = qoz::capi::node_as<vyk::Object>(0, parent, vyk::NODE_TYPE_OBJECT);
    ASSERT_NE(engine_parent, nullptr);
    const vyk::MeshDataVertexAttribsAllocParams params = core->get_mesh_vertex_alloc_params();
    auto* engine_quad = new vyk::MeshQuad(params.vertex_format);
    engine_quad->set_vertex_alloc_params(params);
    engine_quad->init(nullptr, nullptr);
    engine_quad->set_build_params(1, 1);
    ASSERT_TRUE(engine_quad->build(nullptr));
    engine_parent->add_child(engine_quad);
    int child = -1;
    ASSERT_EQ(qoz_node_get_child_by_index(parent, 0, &child), 1);
    ASSERT_EQ(child, engine_quad->getid());
    ASSERT_EQ(qoz_object_set_vertices_color(child, 1, 0, 0, 1), 1);
    EXPECT_EQ(draw(parent), names({CENTRE}));

    ASSERT_EQ(qoz_node_kill(0, child), 1);
    EXPECT_FALSE(vyk::Node::is_live(engine_quad));
    unsigned long count = 99;
    ASSERT_EQ(qoz_node_get_num_children(parent, &count), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(draw(parent), names({}));
}

}  // namespace

}  // namespace capi_object_gl_test
