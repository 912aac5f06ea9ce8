// The script API's helper objects on a window of the recording renderer: what the creators file
// and hand out, spline keyframes and the positions asked outside them, wire shapes sized and
// placed, and every shape function refusing an object of another kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/base/vec3.h"
#include "core/foundation/node.h"
#include "core/foundation/node_type.h"
#include "core/gpu/object.h"
#include "core/scene/polyline.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_utils_helpers.h"
#include "host/scene/scene_node.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_utils_helpers_test {

namespace {

using capitest::StartedCore;
using vyk::vec3;
namespace capi = qoz::capi;

// Put into an id before a call, so that an id the call never wrote shows up; also passed as an id
// that names no object.
const int NO_ID = -7;
const int NO_WINDOW = 99;

class CapiHelpers : public StartedCore {
protected:
    void SetUp() override
    {
        // The base fixture runs first because window() is asked for right after it.
        StartedCore::SetUp();
        win = window();
        ASSERT_NE(win, nullptr);
    }

    // Boxes, circles and lines draw through the polyline they are.
    vyk::Polyline* polyline(int id)
    {
        // The lookup accepts any object, so the type is checked before the cast. The result is
        // null for an id that finds nothing and for an object that is not itself a polyline, and
        // callers that dereference it rely on having passed a box, circle or line.
        vyk::Node* found = capi::node(0, id, vyk::NODE_TYPE_OBJECT);
        return found && found->is_type_of(vyk::NODE_TYPE_POLYLINE)
                   ? static_cast<vyk::Polyline*>(found)
                   : nullptr;
    }

    // Set in SetUp, where a null window ends the test before its body runs.
    qoz::Window3D* win = nullptr;
};

// ---- Creators ----

struct Creator {
    const char* what;
    // Answers 1 or 0 and hands the new id out through the pointer, which may be null.
    std::function<int(int window_id, int* id)> create;
    // The exact type the made node must report, not merely a type it derives from.
    vyk::NODE_TYPE kind;
};

// The lambdas fix sizes, segment counts and colours so that every creator fits the same
// two-argument call and one loop can test them all.
const Creator CREATORS[] = {
    {"spline", qoz_utils_create_spline, vyk::NODE_TYPE_MINI_SPLINE},
    {"grid", qoz_utils_grid_create, vyk::NODE_TYPE_GRID},
    {"box", [](int w, int* id) { return qoz_utils_box_create(w, id, 1, 2, 3, 1, 0, 0, 1); },
     vyk::NODE_TYPE_BOX},
    {"sphere", [](int w, int* id) { return qoz_utils_sphere_create(w, id, 2, 8, 0, 1, 0, 1); },
     vyk::NODE_TYPE_SPHERE},
    {"circle", [](int w, int* id) { return qoz_utils_circle_create(w, id, 2, 8, 0, 0, 1, 1); },
     vyk::NODE_TYPE_CIRCLE},
    {"line", qoz_utils_line_create, vyk::NODE_TYPE_LINE},
};

// Adds up the nodes of every scene node kind, so a node filed under an unexpected kind still
// changes the total.
size_t nodes_in(qoz::SceneData* data)
{
    size_t count = 0;
    for (int kind = 0; kind < qoz::NUM_SCENE_NODE_TYPES; ++kind)
        count += data->get_num_nodes(static_cast<qoz::SCENE_NODE_TYPE>(kind));
    return count;
}

TEST_F(CapiHelpers, ACreatorFilesItsShapeInTheWindowUnderTheIdItHandsOut)
{
    for (const Creator& c : CREATORS) {
        int id = NO_ID;
        ASSERT_EQ(c.create(0, &id), 1) << c.what;
        vyk::Node* made = capi::node(0, id, vyk::NODE_TYPE_OBJECT);
        ASSERT_NE(made, nullptr) << c.what;
        EXPECT_EQ(made->get_type(), c.kind) << c.what;
        // Comparing pointers shows that the window's scene data and the general lookup reach the
        // same node under this id, not two alike.
        EXPECT_EQ(win->get_scene_data()->get_node(id)->get_VYK_node(), made) << c.what;
    }
}

TEST_F(CapiHelpers, ACreatorWithANullIdPointerStillCreates)
{
    for (const Creator& c : CREATORS) {
        // Without an id there is nothing to look up, so creation is seen in the node count, which
        // must grow by exactly one.
        const size_t before = nodes_in(win->get_scene_data());
        EXPECT_EQ(c.create(0, nullptr), 1) << c.what;
        EXPECT_EQ(nodes_in(win->get_scene_data()), before + 1) << c.what;
    }
}

TEST_F(CapiHelpers, ACreatorForAMissingWindowMakesNothing)
{
    for (const Creator& c : CREATORS) {
        // There is no window whose scene data could be counted, so the check is made on the
        // fixture's store: the count must stay the same and the id must keep its preset value.
        const size_t before = nodes_in(store);
        int id = NO_ID;
        EXPECT_EQ(c.create(NO_WINDOW, &id), 0) << c.what;
        EXPECT_EQ(id, NO_ID) << c.what;
        EXPECT_EQ(nodes_in(store), before) << c.what;
    }
}

// The wire shapes replace the plain object their node was made with: no lookup may still find
// that object, freed, under the id it had.
TEST_F(CapiHelpers, NoIdBeforeAWireShapesIdNamesAFreedObject)
{
    for (const Creator& c : CREATORS) {
        int id = NO_ID;
        ASSERT_EQ(c.create(0, &id), 1) << c.what;
        // Walks every id from 1 up to the one before the new shape's, in both the store and the
        // window's scene data, since a stale entry could remain in either. An id that finds
        // nothing is fine; one that finds a node must find a live one.
        for (int earlier = 1; earlier < id; ++earlier) {
            for (qoz::SceneData* data : {store, win->get_scene_data()}) {
                vyk::Node* found = data->get_VYK_node(earlier);
                EXPECT_TRUE(found == nullptr || vyk::Node::is_live(found))
                    << c.what << ": id " << earlier;
            }
        }
    }
}

// ---- Splines ----

class CapiSpline : public CapiHelpers {
protected:
    void SetUp() override
    {
        CapiHelpers::SetUp();
        // Each test starts with a spline that has no keyframes; those that need a curve call
        // add_keys themselves.
        ASSERT_EQ(qoz_utils_create_spline(0, &spline), 1);
    }

    // Each row of KEYS is a time followed by x, y and z. A failed assertion here leaves only this
    // helper, not the test that called it.
    void add_keys()
    {
        for (const float* key : KEYS)
            ASSERT_EQ(qoz_utils_spline_add_keyframe(0, spline, key[0], key[1], key[2], key[3],
                                                    nullptr),
                      1);
    }

    // Keys at times 0 to 3; the curve passes through every one.
    static constexpr float KEYS[4][4] = {
        {0, 0, 0, 0}, {1, 10, 0, 0}, {2, 20, 10, 0}, {3, 30, 10, 5}};
    int spline = NO_ID;
};

// Before C++17 a static constexpr array that is indexed or looped over needs this definition
// outside the class to link; from C++17 on it is redundant but allowed.
constexpr float CapiSpline::KEYS[4][4];

TEST_F(CapiSpline, KeyframesGetTheIndicesZeroOneTwoAndTheIndexPointerMayBeNull)
{
    // The counter serves both as the key's time and as the index expected back, so the keys are
    // added in rising time order.
    for (unsigned long expected = 0; expected < 3; ++expected) {
        unsigned long index = 99;
        ASSERT_EQ(qoz_utils_spline_add_keyframe(0, spline, float(expected), 1, 2, 3, &index), 1);
        EXPECT_EQ(index, expected);
    }
    EXPECT_EQ(qoz_utils_spline_add_keyframe(0, spline, 3, 1, 2, 3, nullptr), 1);
    // Index 3 went to the key added with a null pointer, so the next key must get 4: leaving out
    // the pointer does not skip the count. The preset 99 keeps an unwritten index from passing.
    unsigned long index = 99;
    ASSERT_EQ(qoz_utils_spline_add_keyframe(0, spline, 4, 1, 2, 3, &index), 1);
    EXPECT_EQ(index, 4u);
}

TEST_F(CapiSpline, GetValueWithANullPositionAnswersZero)
{
    // With four keys in place and a time between two of them, the null position is the only reason
    // left for the first call to answer 0. The second call has a bad window and id as well, and
    // must answer 0 all the same.
    add_keys();
    EXPECT_EQ(qoz_utils_spline_get_value(0, spline, 1.5f, nullptr), 0);
    EXPECT_EQ(qoz_utils_spline_get_value(NO_WINDOW, NO_ID, 1.5f, nullptr), 0);
}

TEST_F(CapiSpline, ASplineOfFewerThanTwoKeyframesAnswersZeroAndWritesNothing)
{
    // The key is added at the end of the round, so the first round asks a spline with no keys and
    // the second a spline with one. The preset -1, -2, -3 must survive both refusals.
    for (int keys = 0; keys < 2; ++keys) {
        float position[3] = {-1, -2, -3};
        EXPECT_EQ(qoz_utils_spline_get_value(0, spline, 0.0f, position), 0) << keys << " keys";
        EXPECT_EQ(std::vector<float>(position, position + 3), (std::vector<float>{-1, -2, -3}))
            << keys << " keys";
        ASSERT_EQ(qoz_utils_spline_add_keyframe(0, spline, 0, 5, 5, 5, nullptr), 1);
    }
}

TEST_F(CapiSpline, TimesAtAndOutsideTheKeyframesGiveTheKeyPositionsNearest)
{
    add_keys();
    // NaN compares false with every number, so no ordinary range check catches it; the expected
    // answer is the first key's position.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        float time;
        // Row of KEYS whose position is expected. Times before 0 give row 0 and times past 3 give
        // row 3, so the curve is held at its ends and not extended.
        int key;
    } cases[] = {
        {"before the first key", -5.0f, 0},
        {"at the first key", 0.0f, 0},
        {"at an inner key", 1.0f, 1},
        {"at another inner key", 2.0f, 2},
        {"at the last key", 3.0f, 3},
        {"past the last key", 7.0f, 3},
        {"far past the last key", 1e30f, 3},
        {"NaN", nan, 0},
    };
    for (const auto& c : cases) {
        float position[3] = {-1, -1, -1};
        ASSERT_EQ(qoz_utils_spline_get_value(0, spline, c.time, position), 1) << c.what;
        // Column 0 of a row is the time, so axis 0 is compared with column 1; at time 7 the
        // expected position is (30, 10, 5).
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(position[axis], KEYS[c.key][axis + 1], 1e-4f) << c.what << ", axis " << axis;
    }
}

TEST_F(CapiSpline, SetKeyframeReplacesAKeyAndAnIndexPastThemChangesNothingButAnswersOne)
{
    add_keys();
    // Four keys have the indices 0 to 3, so 4 is the first one past them. The two large values
    // would turn into 0 and -1 if cut to a 32-bit int; 1ul << 32 itself needs a 64-bit unsigned
    // long.
    const struct {
        const char* what;
        unsigned long index;
        bool replaces;
    } cases[] = {
        {"an inner key", 1, true},
        {"the count", 4, false},
        {"an index that wraps to 0 in int", 1ul << 32, false},
        {"the largest index", ULONG_MAX, false},
    };
    for (const auto& c : cases) {
        float at_first[3] = {};
        float at_second[3] = {};
        // The call answers 1 whether or not it replaced a key, so only the positions read back
        // tell the cases apart.
        ASSERT_EQ(qoz_utils_spline_set_keyframe(0, spline, c.index, 1, 50, 60, 70), 1) << c.what;
        ASSERT_EQ(qoz_utils_spline_get_value(0, spline, 0, at_first), 1);
        ASSERT_EQ(qoz_utils_spline_get_value(0, spline, 1, at_second), 1);
        // An index wrapped to 0 would have overwritten the first key with (50, 60, 70), and x at
        // time 0 would no longer be 0.
        EXPECT_NEAR(at_first[0], 0.0f, 1e-4f) << c.what << ": the first key stays";
        EXPECT_NEAR(at_second[0], c.replaces ? 50.0f : 10.0f, 1e-4f) << c.what;
        // Puts the second key back to time 1 at (10, 0, 0), so that the next case starts from the
        // same curve.
        ASSERT_EQ(qoz_utils_spline_set_keyframe(0, spline, 1, 1, 10, 0, 0), 1);
    }
}

TEST_F(CapiSpline, SplineAndGridFunctionsRefuseEachOthersIdsAndMissingWindows)
{
    int grid = NO_ID;
    ASSERT_EQ(qoz_utils_grid_create(0, &grid), 1);
    // Needed for the get value case: with fewer than two keys the spline would answer 0 even to a
    // call with its own id.
    add_keys();
    float position[3] = {};
    unsigned long index = 0;
    const struct {
        const char* what;
        // Takes both ids and uses the one its function is for, so passing them in swapped order
        // hands every function an object of the wrong kind.
        std::function<int(int window_id, int spline_id, int grid_id)> call;
    } cases[] = {
        {"add keyframe",
         [&](int w, int s, int) { return qoz_utils_spline_add_keyframe(w, s, 9, 0, 0, 0, &index); }},
        {"set keyframe", [](int w, int s, int) { return qoz_utils_spline_set_keyframe(w, s, 0, 0, 0, 0, 0); }},
        {"get value",
         [&](int w, int s, int) { return qoz_utils_spline_get_value(w, s, 0.5f, position); }},
        {"geometry", [](int w, int, int g) { return qoz_utils_grid_set_geometry_params(w, g, 4, 4, 2, 2); }},
        {"lines colour", [](int w, int, int g) { return qoz_utils_grid_set_lines_color(w, g, 1, 1, 1, 1); }},
        {"main lines colour",
         [](int w, int, int g) { return qoz_utils_grid_set_main_lines_color(w, g, 1, 1, 1, 1); }},
        {"x axis colour",
         [](int w, int, int g) { return qoz_utils_grid_set_main_x_axis_color(w, g, 1, 1, 1, 1); }},
        {"z axis colour",
         [](int w, int, int g) { return qoz_utils_grid_set_main_z_axis_color(w, g, 1, 1, 1, 1); }},
        {"display options",
         [](int w, int, int g) { return qoz_utils_grid_set_display_lines_options(w, g, true, false); }},
    };
    for (const auto& c : cases) {
        // The call with the right id shows that the arguments are acceptable, so the zeros that
        // follow come from the id or the window alone.
        EXPECT_EQ(c.call(0, spline, grid), 1) << c.what << ": its own kind";
        EXPECT_EQ(c.call(0, grid, spline), 0) << c.what << ": the other kind";
        EXPECT_EQ(c.call(NO_WINDOW, spline, grid), 0) << c.what << ": no window";
    }
}

// ---- Wire shapes ----

// The smallest and largest coordinates over the polyline's vertices.
struct Extent {
    // Smallest value on each axis taken separately, so the corner need not be a vertex of the
    // shape.
    vec3 min;
    vec3 max;
};

// The first vertex seeds both corners, so the shape must have at least one; the loop then starts
// at the second. Seeding with zeros instead would give a wrong extent to a shape that does not
// reach the origin, such as a box from 1.5 to 2.5 in x.
Extent extent_of(vyk::Polyline& shape)
{
    Extent e{shape.get_vertex_position(0), shape.get_vertex_position(0)};
    for (unsigned long k = 1; k < shape.get_num_vertices(nullptr); ++k) {
        const vec3 p = shape.get_vertex_position(k);
        e.min = vec3(std::min(e.min.x, p.x), std::min(e.min.y, p.y), std::min(e.min.z, p.z));
        e.max = vec3(std::max(e.max.x, p.x), std::max(e.max.y, p.y), std::max(e.max.z, p.z));
    }
    return e;
}

// Uses checks that do not stop the test, so one run reports every side that is off, each under the
// caller's label.
void expect_extent(vyk::Polyline& shape, const vec3& min, const vec3& max, const char* what)
{
    const Extent e = extent_of(shape);
    EXPECT_NEAR(e.min.x, min.x, 1e-4f) << what;
    EXPECT_NEAR(e.min.y, min.y, 1e-4f) << what;
    EXPECT_NEAR(e.min.z, min.z, 1e-4f) << what;
    EXPECT_NEAR(e.max.x, max.x, 1e-4f) << what;
    EXPECT_NEAR(e.max.y, max.y, 1e-4f) << what;
    EXPECT_NEAR(e.max.z, max.z, 1e-4f) << what;
}

// Measured in the vertices' own coordinates, whatever the object's position. For a ring around the
// origin this is its radius, but it does not show that every vertex lies that far out. A shape
// without vertices gives 0.
float largest_distance_from_origin(vyk::Polyline& shape)
{
    float largest = 0.0f;
    for (unsigned long k = 0; k < shape.get_num_vertices(nullptr); ++k) {
        const vec3 p = shape.get_vertex_position(k);
        largest = std::max(largest, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
    }
    return largest;
}

TEST_F(CapiHelpers, ABoxIsBuiltAroundTheOriginAndResizedInPlace)
{
    int box = NO_ID;
    ASSERT_EQ(qoz_utils_box_create(0, &box, 2, 4, 6, 1, 0, 0, 1), 1);
    vyk::Polyline* shape = polyline(box);
    ASSERT_NE(shape, nullptr);
    // Two vertices for each of a box's twelve edges.
    EXPECT_EQ(shape->get_num_vertices(nullptr), 24u);
    // The sizes are full widths: 2 x 4 x 6 reaches 1, 2 and 3 to either side of the origin.
    expect_extent(*shape, vec3(-1, -2, -3), vec3(1, 2, 3), "as made");
    ASSERT_EQ(qoz_utils_box_update_size(0, box, 4, 2, 2), 1);
    // Read through the pointer taken before the resize, so the same polyline must carry the new
    // vertices.
    expect_extent(*shape, vec3(-2, -1, -1), vec3(2, 1, 1), "resized");
}

TEST_F(CapiHelpers, ABoxFromAMeshsBoundingVolumeTakesItsWorldSizeAroundItsWorldCentre)
{
    int mesh = NO_ID;
    ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &mesh, 1, 2, 3, 1, 1, 1), 1);
    ASSERT_EQ(QOZ_C_Object_Set_Position(mesh, 2, 0, 0), 1);
    // Comes after the move, so that the world volume includes the position (2, 0, 0).
    ASSERT_EQ(qoz_object_bounding_volume_update(mesh, 1), 1);
    int box = NO_ID;
    // Made as a 10-unit cube around the origin, so both its size and its centre have to change for
    // the check to pass.
    ASSERT_EQ(qoz_utils_box_create(0, &box, 10, 10, 10, 1, 1, 1, 1), 1);

    ASSERT_EQ(qoz_utils_box_update_size_from_bv(0, box, mesh), 1);
    // Half of 1 x 2 x 3 around (2, 0, 0): x runs from 2 - 0.5 = 1.5 to 2.5, y from -1 to 1 and z
    // from -1.5 to 1.5. The vertices themselves carry the offset.
    expect_extent(*polyline(box), vec3(1.5f, -1, -1.5f), vec3(2.5f, 1, 1.5f), "1 x 2 x 3 at (2, 0, 0)");
}

TEST_F(CapiHelpers, ASphereFromAMeshsBoundingVolumeTakesItsWorldSphereRadius)
{
    int mesh = NO_ID;
    ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &mesh, 2, 2, 2, 1, 1, 1), 1);
    ASSERT_EQ(QOZ_C_Object_Set_Position(mesh, 5, 0, 0), 1);
    ASSERT_EQ(qoz_object_bounding_volume_update(mesh, 1), 1);
    auto* object = capi::node_as<vyk::Object>(0, mesh, vyk::NODE_TYPE_OBJECT);
    // Asked from the mesh instead of written as a number, so the test does not depend on how the
    // bounding sphere is worked out. The check that follows rules out a zero radius, which would
    // make the comparison meaningless.
    const float radius = object->get_absolute_bounding_sphere_radius();
    ASSERT_GT(radius, 0.0f);
    int sphere = NO_ID;
    ASSERT_EQ(qoz_utils_sphere_create(0, &sphere, 10, 16, 1, 1, 1, 1), 1);
    auto* made = capi::node_as<vyk::Object>(0, sphere, vyk::NODE_TYPE_OBJECT);
    ASSERT_EQ(made->get_num_children(), 1u) << "the sphere's ring";
    // Unlike a box or circle, the sphere keeps its vertices in a child polyline, so it is measured
    // through that child. The cast is unchecked and relies on the child being a polyline.
    auto* ring = static_cast<vyk::Polyline*>(made->get_child(0));
    EXPECT_NEAR(largest_distance_from_origin(*ring), 10.0f, 1e-3f);

    ASSERT_EQ(qoz_utils_sphere_update_radius_from_bv(0, sphere, mesh), 1);
    // Only the radius is compared: the ring is measured around its own origin, so the mesh's place
    // at x = 5 plays no part.
    EXPECT_NEAR(largest_distance_from_origin(*ring), radius, 1e-3f);
    ASSERT_EQ(qoz_utils_sphere_update_radius(0, sphere, 3), 1);
    EXPECT_NEAR(largest_distance_from_origin(*ring), 3.0f, 1e-3f);
}

TEST_F(CapiHelpers, ACircleIsBuiltWithAtLeastThreeSegmentsAndResizedInPlace)
{
    int circle = NO_ID;
    // Asks for a single segment, which is raised to three, the fewest that enclose an area, and
    // not refused.
    ASSERT_EQ(qoz_utils_circle_create(0, &circle, 2, 1, 1, 1, 1, 1), 1);
    vyk::Polyline* shape = polyline(circle);
    EXPECT_EQ(shape->get_num_vertices(nullptr), 3u);
    EXPECT_NEAR(largest_distance_from_origin(*shape), 2.0f, 1e-4f);
    // The radius changes while the polyline stays the same object, which is why the earlier
    // pointer can be read again.
    ASSERT_EQ(qoz_utils_circle_update_radius(0, circle, 7), 1);
    EXPECT_NEAR(largest_distance_from_origin(*shape), 7.0f, 1e-4f);
}

// A ring holds one vertex per segment: a count past what its vertex store holds is refused with
// one line naming the function, the count and the limit, before any memory or node is taken.
TEST_F(CapiHelpers, RingsOfMoreSegmentsThanAVertexStoreHoldsAreRefusedBeforeAnythingIsMade)
{
    // 67108863 is 2^26 - 1. The value is pinned because the message expected below spells it out;
    // a change to the limit should fail here first.
    const unsigned long limit = vyk::Polyline::MAX_VERTICES;
    ASSERT_EQ(limit, 67108863u);
    const struct {
        const char* function;
        std::function<int(int*, unsigned long)> create;
    } rings[] = {
        {"qoz_utils_circle_create",
         [](int* id, unsigned long n) { return qoz_utils_circle_create(0, id, 2, n, 1, 1, 1, 1); }},
        {"qoz_utils_sphere_create",
         [](int* id, unsigned long n) { return qoz_utils_sphere_create(0, id, 2, n, 1, 1, 1, 1); }},
    };
    LogCapture log;
    for (const auto& ring : rings) {
        // The first count past the limit, 67108864, then 2^28 = 268435456, then the largest value,
        // where adding even one would wrap to 0 and could slip under a limit tested too late.
        for (unsigned long segments : {limit + 1, 1ul << 28, ULONG_MAX}) {
            SCOPED_TRACE(std::string(ring.function) + " " + std::to_string(segments));
            // Both counts are taken before the call, since a half-made ring could be left in the
            // store, in the window's scene data or in both.
            const size_t filed = nodes_in(store), shown = nodes_in(win->get_scene_data());
            int id = NO_ID;
            EXPECT_EQ(ring.create(&id, segments), 0);
            EXPECT_EQ(id, NO_ID);
            EXPECT_EQ(nodes_in(store), filed);
            EXPECT_EQ(nodes_in(win->get_scene_data()), shown);
            // For the first round this reads "qoz_utils_circle_create: 67108864 segments, more
            // than the 67108863 a wire circle holds".
            const std::string told = std::string(ring.function) + ": " + std::to_string(segments) +
                                     " segments, more than the 67108863 a wire circle holds";
            // One log covers all six rounds; the function name and the count in the text keep a
            // line of one round from being counted in another.
            const std::vector<std::string> lines = log.lines();
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) {
                                        return line.find(told) != std::string::npos;
                                    }),
                      1);
        }
    }
    // After the refusals a count well under the limit still works and is kept exactly, with one
    // vertex for each of the 4096 segments.
    int id = NO_ID;
    EXPECT_EQ(qoz_utils_circle_create(0, &id, 2, 4096, 1, 1, 1, 1), 1) << "a fine ring is made";
    ASSERT_NE(polyline(id), nullptr);
    EXPECT_EQ(polyline(id)->get_num_vertices(nullptr), 4096u);
}

TEST_F(CapiHelpers, ANewLineRunsWhiteFromMinusFiveToFiveAndItsEndsMoveAndRecolourApart)
{
    int line = NO_ID;
    ASSERT_EQ(qoz_utils_line_create(0, &line), 1);
    vyk::Polyline* shape = polyline(line);
    ASSERT_EQ(shape->get_num_vertices(nullptr), 2u);
    // Turns a vertex into a plain vector so that a single comparison checks, and on failure
    // prints, all of its components. The values are compared exactly because they are set, not
    // computed.
    const auto position = [&](unsigned long k) {
        const vec3 p = shape->get_vertex_position(k);
        return std::vector<float>{p.x, p.y, p.z};
    };
    const auto colour = [&](unsigned long k) {
        const vyk::vec4 c = shape->get_vertex_color(k);
        return std::vector<float>{c.x, c.y, c.z, c.w};
    };
    EXPECT_EQ(position(0), (std::vector<float>{-5, 0, 0}));
    EXPECT_EQ(position(1), (std::vector<float>{5, 0, 0}));
    EXPECT_EQ(colour(0), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(colour(1), (std::vector<float>{1, 1, 1, 1}));

    // Vertex 0 is the start and vertex 1 the end. One end is recoloured and the other moved before
    // anything is read, so a setter that touches the wrong vertex or the wrong attribute shows up.
    ASSERT_EQ(qoz_utils_line_set_start_color(0, line, 1, 0, 0, 1), 1);
    ASSERT_EQ(qoz_utils_line_set_end_position(0, line, 0, 4, 0), 1);
    EXPECT_EQ(position(0), (std::vector<float>{-5, 0, 0})) << "a colour moves nothing";
    EXPECT_EQ(colour(0), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(position(1), (std::vector<float>{0, 4, 0}));
    EXPECT_EQ(colour(1), (std::vector<float>{1, 1, 1, 1})) << "a move recolours nothing";
    // The same with the roles swapped: now the start moves and the end changes colour.
    ASSERT_EQ(qoz_utils_line_set_start_position(0, line, 1, 2, 3), 1);
    ASSERT_EQ(qoz_utils_line_set_end_color(0, line, 0, 0, 1, 1), 1);
    EXPECT_EQ(position(0), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(colour(1), (std::vector<float>{0, 0, 1, 1}));
}

// Every shape function given a mesh, a plain object or another shape: 0, and the shape it was
// meant for left as it was.
TEST_F(CapiHelpers, ShapeFunctionsRefuseObjectsOfAnotherKindAndChangeNothing)
{
    int box = NO_ID, sphere = NO_ID, circle = NO_ID, line = NO_ID, mesh = NO_ID, plain = NO_ID;
    ASSERT_EQ(qoz_utils_box_create(0, &box, 2, 2, 2, 1, 1, 1, 1), 1);
    ASSERT_EQ(qoz_utils_sphere_create(0, &sphere, 2, 8, 1, 1, 1, 1), 1);
    ASSERT_EQ(qoz_utils_circle_create(0, &circle, 2, 8, 1, 1, 1, 1), 1);
    ASSERT_EQ(qoz_utils_line_create(0, &line), 1);
    ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &mesh, 1, 1, 1, 1, 1, 1), 1);
    ASSERT_EQ(qoz_object_create(&plain), 1);
    // The mesh is the source for the two cases that size from a volume, so its volume is brought
    // up to date before any of them runs.
    ASSERT_EQ(qoz_object_bounding_volume_update(mesh, 1), 1);

    const struct {
        const char* what;
        // The one id the function must accept; each other id in the list below must be refused.
        int own;
        std::function<int(int id)> call;
    } cases[] = {
        {"box size", box, [](int id) { return qoz_utils_box_update_size(0, id, 9, 9, 9); }},
        {"box from volume",
         box, [&](int id) { return qoz_utils_box_update_size_from_bv(0, id, mesh); }},
        {"sphere radius", sphere, [](int id) { return qoz_utils_sphere_update_radius(0, id, 9); }},
        {"sphere from volume",
         sphere, [&](int id) { return qoz_utils_sphere_update_radius_from_bv(0, id, mesh); }},
        {"circle radius", circle, [](int id) { return qoz_utils_circle_update_radius(0, id, 9); }},
        {"line start", line, [](int id) { return qoz_utils_line_set_start_position(0, id, 9, 9, 9); }},
        {"line end", line, [](int id) { return qoz_utils_line_set_end_position(0, id, 9, 9, 9); }},
        {"line start colour",
         line, [](int id) { return qoz_utils_line_set_start_color(0, id, 0, 0, 0, 0); }},
        {"line end colour", line, [](int id) { return qoz_utils_line_set_end_color(0, id, 0, 0, 0, 0); }},
    };
    // The sphere is missing because its vertices are in a child that polyline() does not reach;
    // its ring is measured separately.
    const int shapes[] = {box, circle, line};
    std::vector<Extent> before;
    for (int shape : shapes)
        before.push_back(extent_of(*polyline(shape)));
    const float sphere_ring = largest_distance_from_origin(
        *static_cast<vyk::Polyline*>(capi::node(0, sphere, vyk::NODE_TYPE_OBJECT)->get_child(0)));

    for (const auto& c : cases)
        for (int other : {mesh, plain, box, sphere, circle, line, NO_ID}) {
            // Nine functions each get six of the seven ids, so 54 calls must be refused. A shape's
            // own id is skipped here because it would change the shape before the comparison.
            if (other != c.own) {
                EXPECT_EQ(c.call(other), 0) << c.what << " given id " << other;
            }
        }
    for (size_t k = 0; k < before.size(); ++k) {
        const Extent now = extent_of(*polyline(shapes[k]));
        // Two sides are enough to notice a stray call: on the line, a start moved to (9, 9, 9)
        // would raise the smallest x from -5 to 5, and an end moved there would raise the largest
        // y from 0 to 9.
        EXPECT_EQ(now.min.x, before[k].min.x) << "shape " << k;
        EXPECT_EQ(now.max.y, before[k].max.y) << "shape " << k;
    }
    EXPECT_EQ(largest_distance_from_origin(*static_cast<vyk::Polyline*>(
                  capi::node(0, sphere, vyk::NODE_TYPE_OBJECT)->get_child(0))),
              sphere_ring);
    // The refused colour calls carry alpha 0 while a new line has alpha 1, so a colour that got
    // through to the start would show here.
    EXPECT_EQ(polyline(line)->get_vertex_color(0).w, 1.0f) << "no colour reached the line";

    // Runs last because these calls do change the shapes. It shows that the same arguments work
    // with the right id, so the zeros above were due to the kind of object.
    for (const auto& c : cases)
        EXPECT_EQ(c.call(c.own), 1) << c.what << " on its own kind";
}

TEST_F(CapiHelpers, ShapeFunctionsNeedTheirWindow)
{
    int box = NO_ID, mesh = NO_ID;
    ASSERT_EQ(qoz_utils_box_create(0, &box, 2, 2, 2, 1, 1, 1, 1), 1);
    ASSERT_EQ(QOZ_C_Mesh_Create_Box(0, &mesh, 1, 1, 1, 1, 1, 1), 1);
    // The size 9 differs from the box's 2, so a resize carried out despite the refusal would show
    // in the extent checked at the end.
    EXPECT_EQ(qoz_utils_box_update_size(NO_WINDOW, box, 9, 9, 9), 0);
    EXPECT_EQ(qoz_utils_box_update_size_from_bv(NO_WINDOW, box, mesh), 0);
    // Here the window and the box are both good and only the object to measure is missing; the box
    // must keep its size.
    EXPECT_EQ(qoz_utils_box_update_size_from_bv(0, box, NO_ID), 0) << "no object to size from";
    expect_extent(*polyline(box), vec3(-1, -1, -1), vec3(1, 1, 1), "unchanged");
}

// ---- Tripods ----

TEST_F(CapiHelpers, TripodFunctionsNeedTheWindowAndTheCameraOrObject)
{
    // A box serves as an object that exists but is not a camera, so a refusal can be put down to
    // its kind and not to an unknown id.
    int box = NO_ID;
    ASSERT_EQ(qoz_utils_box_create(0, &box, 2, 2, 2, 1, 1, 1, 1), 1);
    EXPECT_EQ(qoz_utils_tripod_visualizer_camera_scale(NO_WINDOW, 2), 0);
    EXPECT_EQ(qoz_utils_tripod_visualizer_object_scale(NO_WINDOW, 2), 0);
    EXPECT_EQ(qoz_utils_tripod_visualizer_camera_render(NO_WINDOW, box, 0, 0, 8, 8), 0);
    // The window is present this time, which leaves the kind of object as the reason for the 0.
    EXPECT_EQ(qoz_utils_tripod_visualizer_camera_render(0, box, 0, 0, 8, 8), 0) << "not a camera";
    // Window and object are taken away in turn: first an unknown id in a good window, then a good
    // object with no window.
    EXPECT_EQ(qoz_utils_tripod_visualizer_object_render(0, NO_ID), 0);
    EXPECT_EQ(qoz_utils_tripod_visualizer_object_render(NO_WINDOW, box), 0);
}

}  // namespace

}  // namespace capi_utils_helpers_test
