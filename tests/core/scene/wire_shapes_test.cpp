// Generated wire shapes (box, bone, circle, pyramid): the vertices each build lays out from its
// parameters, the colour every vertex takes, builds that happen only after a parameter change,
// and the update operations that move or recolour the vertices built without reallocating them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "core/base/mat4.h"
#include "core/foundation/bounding_volume.h"
#include "core/foundation/node_type.h"
#include "core/scene/bone.h"
#include "core/scene/box.h"
#include "core/scene/circle.h"
#include "core/scene/polyline_data.h"
#include "core/scene/pyramid.h"

namespace wire_shapes_test {

namespace {

using vyk::Polyline;
using vyk::vec3;
using vyk::vec4;

// The shapes turn degrees into radians with a factor a little short of pi / 180.
const float ANGLE_TOLERANCE = 1e-4f;

// One expected vertex: its place in the shape's store and where it should be.
struct Vertex {
    unsigned long index;
    vec3 position;
};

// Reads the position as four components and also requires w to be 1. The default tolerance suits
// vertices computed from angles.
void expect_position(Polyline& shape, unsigned long i, const vec3& p, float tolerance = ANGLE_TOLERANCE)
{
    SCOPED_TRACE(i);
    const vec4 v = shape.get_polyline_data()->get_position_4f(i);
    EXPECT_NEAR(v.x, p.x, tolerance);
    EXPECT_NEAR(v.y, p.y, tolerance);
    EXPECT_NEAR(v.z, p.z, tolerance);
    EXPECT_FLOAT_EQ(v.w, 1.0f);
}

// Takes the count from the store, so with no vertices it checks nothing. The layout test checks
// the counts separately.
void expect_all_coloured(Polyline& shape, const vec4& c)
{
    const unsigned long n = shape.get_polyline_data()->get_num_vertices();
    for (unsigned long i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const vec4 v = shape.get_vertex_color(i);
        EXPECT_FLOAT_EQ(v.x, c.x);
        EXPECT_FLOAT_EQ(v.y, c.y);
        EXPECT_FLOAT_EQ(v.z, c.z);
        EXPECT_FLOAT_EQ(v.w, c.w);
    }
}

// Returns a maker and not a shape, because the tables are filled from copied std::function values
// and a unique_ptr cannot be copied. Each call gives a fresh shape, already built, with the
// optional setter run first so that the build uses its parameters. The setter is captured by value
// since the maker outlives this call.
template <class Shape>
std::function<std::unique_ptr<Polyline>()> built(std::function<void(Shape&)> set = nullptr)
{
    return [set] {
        std::unique_ptr<Shape> shape(new Shape);
        if (set)
            set(*shape);
        // The build gets no renderer, and the checks read the vertices from the polyline's data.
        // ASSERT_TRUE would not compile here, as it returns without a value from a lambda that
        // returns a pointer.
        EXPECT_TRUE(shape->build(nullptr));
        // The shape is deleted through Polyline from here on, which needs a virtual destructor
        // there.
        return std::unique_ptr<Polyline>(std::move(shape));
    };
}

const vec4 BLACK(0, 0, 0, 1);
// Four different components, so that swapped channels or a lost alpha are noticed.
const vec4 ORANGE(1, 0.5f, 0, 0.25f);
// A shape built with 3 segments steps by 120 degrees, so these two place its second and third
// vertices.
const float COS_120 = -0.5f;
const float SIN_120 = 0.8660254f;

TEST(WireShapesTest, EachBuildLaysOutItsVerticesFromItsParameters)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<Polyline>()> make;
        vyk::NODE_TYPE type;
        // A box has 12 edges of 2 vertices, 24 in all. A bone has three rings of n pairs and a
        // cone of 16 vertices: 76 for 10 segments, 40 for 4, and 34 for 3. With a length of 0 the
        // cone is left out, which gives 60 for 10 segments.
        unsigned long vertices;
        // Circles and pyramids are line loops, which close themselves: a circle needs one vertex
        // per segment and no repeated first one. Boxes and bones use separate pairs.
        vyk::PRIMITIVE_TYPE primitive;
        // Selected vertices that pin the layout. Sizes are centred, so a box of 2 x 4 x 6 reaches
        // 1, 2 and 3 from the origin. A bone's apex is at radius plus length, 2 + 10 = 12 by
        // default, and its cone's square stands at the height of the radius, with corners 0.75 of
        // the radius out. A pyramid's apex is at base height plus length, 1 + 2 = 3 for the raised
        // one.
        std::vector<Vertex> chosen;
        vec4 colour;
    } cases[] = {
        {"default box", built<vyk::Box>(), vyk::NODE_TYPE_BOX, 24, vyk::PRIMITIVE_TYPE_LINES,
         {{0, {-5, -5, 5}}, {1, {-5, -5, -5}}, {9, {-5, 5, 5}}, {15, {5, 5, 5}}, {23, {-5, 5, 5}}}, BLACK},
        {"box 2 x 4 x 6", built<vyk::Box>([](vyk::Box& b) { b.set_build_params(2, 4, 6, 1, 0.5f, 0, 0.25f); }),
         vyk::NODE_TYPE_BOX, 24, vyk::PRIMITIVE_TYPE_LINES, {{3, {1, -2, -3}}, {13, {1, 2, -3}}, {16, {-1, 2, 3}}},
         ORANGE},
        {"circle of 2 segments, built with 3",
         built<vyk::Circle>([](vyk::Circle& c) { c.set_params(10, 2, 1, 0.5f, 0, 0.25f); }), vyk::NODE_TYPE_CIRCLE, 3,
         vyk::PRIMITIVE_TYPE_LINE_LOOP, {{0, {10, 0, 0}}, {1, {10 * COS_120, 0, 10 * SIN_120}}, {2, {10 * COS_120, 0, -10 * SIN_120}}},
         ORANGE},
        {"circle of radius 1 and 4 segments", built<vyk::Circle>([](vyk::Circle& c) { c.set_params(1, 4, 0, 0, 0, 1); }),
         vyk::NODE_TYPE_CIRCLE, 4, vyk::PRIMITIVE_TYPE_LINE_LOOP,
         {{0, {1, 0, 0}}, {1, {0, 0, 1}}, {2, {-1, 0, 0}}, {3, {0, 0, -1}}}, BLACK},
        {"default circle", built<vyk::Circle>(), vyk::NODE_TYPE_CIRCLE, 10, vyk::PRIMITIVE_TYPE_LINE_LOOP,
         {{0, {10, 0, 0}}, {5, {-10, 0, 0}}}, BLACK},
        // Rings: segment j of each ring is the vertex pair (2j, 2j + 1); the cone follows at 6n.
        {"default bone", built<vyk::Bone>(), vyk::NODE_TYPE_BONE, 76, vyk::PRIMITIVE_TYPE_LINES,
         {{0, {2, 0, 0}},
          {10, {-2, 0, 0}},
          {19, {2, 0, 0}},
          {20, {0, 2, 0}},
          {30, {0, -2, 0}},
          {40, {2, 0, 0}},
          {50, {-2, 0, 0}},
          {60, {-1.5f, 2, 1.5f}},
          {61, {-1.5f, 2, -1.5f}},
          {63, {1.5f, 2, -1.5f}},
          {65, {1.5f, 2, 1.5f}},
          {67, {-1.5f, 2, 1.5f}},
          {68, {-1.5f, 2, 1.5f}},
          {69, {0, 12, 0}},
          {72, {1.5f, 2, -1.5f}},
          {75, {0, 12, 0}}},
         BLACK},
        {"bone of 4 segments", built<vyk::Bone>([](vyk::Bone& b) { b.set_build_params(1, 4, 3, 1, 0.5f, 0, 0.25f); }),
         vyk::NODE_TYPE_BONE, 40, vyk::PRIMITIVE_TYPE_LINES,
         {{1, {0, 0, 1}}, {9, {0, 0, 1}}, {17, {0, 1, 0}}, {23, {1, 0, 0}}, {24, {-0.75f, 1, 0.75f}}, {39, {0, 4, 0}}},
         ORANGE},
        {"bone of length 0, rings only", built<vyk::Bone>([](vyk::Bone& b) { b.set_build_params(2, 10, 0, 0, 0, 0, 1); }),
         vyk::NODE_TYPE_BONE, 60, vyk::PRIMITIVE_TYPE_LINES, {{59, {2, 0, 0}}}, BLACK},
        {"bone of 2 segments, built with 3", built<vyk::Bone>([](vyk::Bone& b) { b.set_build_params(2, 2, 10, 0, 0, 0, 1); }),
         vyk::NODE_TYPE_BONE, 34, vyk::PRIMITIVE_TYPE_LINES, {{1, {2 * COS_120, 0, 2 * SIN_120}}, {33, {0, 12, 0}}}, BLACK},
        // Room for the cone is kept, though nothing is written there.
        {"bone of negative length", built<vyk::Bone>([](vyk::Bone& b) { b.set_build_params(2, 3, -1, 0, 0, 0, 1); }),
         vyk::NODE_TYPE_BONE, 34, vyk::PRIMITIVE_TYPE_LINES, {{17, {2, 0, 0}}}, BLACK},
        {"default pyramid", built<vyk::Pyramid>(), vyk::NODE_TYPE_PYRAMID, 16, vyk::PRIMITIVE_TYPE_LINE_LOOP,
         {{0, {-2, 0, 2}},
          {1, {-2, 0, -2}},
          {3, {2, 0, -2}},
          {5, {2, 0, 2}},
          {7, {-2, 0, 2}},
          {8, {-2, 0, 2}},
          {9, {0, 10, 0}},
          {10, {-2, 0, -2}},
          {11, {0, 10, 0}},
          {12, {2, 0, -2}},
          {13, {0, 10, 0}},
          {14, {2, 0, 2}},
          {15, {0, 10, 0}}},
         BLACK},
        {"pyramid on a raised base",
         built<vyk::Pyramid>([](vyk::Pyramid& p) { p.set_params_v2(6, 2, 1, 1, 0.5f, 0, 0.25f); }), vyk::NODE_TYPE_PYRAMID,
         16, vyk::PRIMITIVE_TYPE_LINE_LOOP, {{2, {-3, 1, -3}}, {4, {3, 1, -3}}, {15, {0, 3, 0}}}, ORANGE},
        {"pyramid whose first form puts the base at 0",
         built<vyk::Pyramid>([](vyk::Pyramid& p) {
             p.set_params_v2(6, 2, 1, 0, 0, 0, 1);
             // This form takes no base height and sets it back to 0. If the 1 from the call before
             // remained, vertex 0 would be at y = 1 and the apex at 1 + 5 = 6 instead of 5.
             p.set_params(8, 5, 0, 0, 0, 1);
         }),
         vyk::NODE_TYPE_PYRAMID, 16, vyk::PRIMITIVE_TYPE_LINE_LOOP, {{0, {-4, 0, 4}}, {9, {0, 5, 0}}}, BLACK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Polyline> shape = c.make();
        EXPECT_EQ(shape->get_type(), c.type);
        // A shape reports its own type above and still counts as a polyline.
        EXPECT_TRUE(shape->is_type_of(vyk::NODE_TYPE_POLYLINE));
        EXPECT_EQ(shape->get_num_vertices(nullptr), c.vertices);
        EXPECT_EQ(shape->get_polyline_data()->get_primitive_type(), c.primitive);
        for (const Vertex& v : c.chosen)
            expect_position(*shape, v.index, v.position);
        expect_all_coloured(*shape, c.colour);
    }
}

// Every pair of vertices is one edge of the box: twelve different edges, each along one axis.
TEST(WireShapesTest, ABoxDrawsEachOfItsTwelveEdgesOnce)
{
    vyk::Box box;
    // Three different sizes, so the length of an edge tells which axis it must run along.
    box.set_build_params(2, 4, 6, 1, 1, 1, 1);
    ASSERT_TRUE(box.build(nullptr));
    const float sizes[3] = {2, 4, 6};
    std::set<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>> edges;
    for (unsigned long k = 0; k < 24; k += 2) {
        SCOPED_TRACE(k);
        const vec3 a = box.get_vertex_position(k);
        const vec3 b = box.get_vertex_position(k + 1);
        const float d[3] = {std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(b.z - a.z)};
        int axes = 0;
        for (int axis = 0; axis < 3; ++axis) {
            // Exact comparison with zero works because the corners lie at 1, 2 and 3 from the
            // origin, which floats hold exactly. An edge must differ along one axis only, by the
            // full size.
            if (d[axis] != 0.0f) {
                EXPECT_FLOAT_EQ(d[axis], sizes[axis]);
                ++axes;
            }
        }
        EXPECT_EQ(axes, 1);
        auto ta = std::make_tuple(a.x, a.y, a.z);
        auto tb = std::make_tuple(b.x, b.y, b.z);
        // The two ends are put in a fixed order, so an edge drawn from b to a counts as the same
        // edge as one from a to b. A repeated edge then leaves the set with fewer than 12 entries.
        edges.insert(ta < tb ? std::make_pair(ta, tb) : std::make_pair(tb, ta));
    }
    EXPECT_EQ(edges.size(), 12u);
}

// A build regenerates only after a parameter change: a vertex moved by hand survives a build
// without one, and a parameter setter touches no vertex until the next build.
TEST(WireShapesTest, ABuildRegeneratesOnlyAfterAParameterChange)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<Polyline>()> make;
        std::function<void(Polyline&)> set_params;
        // Where vertex 0 belongs once the new parameters are built: half the size for the box and
        // the pyramid, so 2 gives 1, and the radius along x for the bone and the circle.
        vec3 vertex0_after;
    } cases[] = {
        {"box", built<vyk::Box>(), [](Polyline& s) { static_cast<vyk::Box&>(s).set_build_params(2, 2, 2, 0, 0, 0, 1); },
         {-1, -1, 1}},
        {"bone", built<vyk::Bone>(),
         [](Polyline& s) { static_cast<vyk::Bone&>(s).set_build_params(3, 10, 10, 0, 0, 0, 1); }, {3, 0, 0}},
        {"circle", built<vyk::Circle>(), [](Polyline& s) { static_cast<vyk::Circle&>(s).set_params(4, 10, 0, 0, 0, 1); },
         {4, 0, 0}},
        {"pyramid", built<vyk::Pyramid>(), [](Polyline& s) { static_cast<vyk::Pyramid&>(s).set_params(2, 5, 0, 0, 0, 1); },
         {-1, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Polyline> shape = c.make();
        // A marker far outside every generated shape, so that it cannot be mistaken for a
        // regenerated vertex.
        ASSERT_TRUE(shape->set_vertex_position(0, vec3(99, 99, 99)));
        EXPECT_TRUE(shape->build(nullptr));
        expect_position(*shape, 0, {99, 99, 99});
        c.set_params(*shape);
        // The marker is still there after the setter, which shows that the setter only stores the
        // parameters for the next build.
        expect_position(*shape, 0, {99, 99, 99});
        EXPECT_TRUE(shape->build(nullptr));
        expect_position(*shape, 0, c.vertex0_after);
    }

    // A box decides in _build itself, so a direct call without a change builds nothing either.
    vyk::Box box;
    ASSERT_TRUE(box.build(nullptr));
    box.set_vertex_position(0, vec3(99, 99, 99));
    EXPECT_TRUE(box._build());
    expect_position(box, 0, {99, 99, 99});
}

// What an update moves, checked on the vertices kept: same store, same arrays, same count.
TEST(WireShapesTest, UpdatesMoveTheBuiltVerticesInPlace)
{
    vyk::BoundingVolume volume;
    // The bounds run from (1, 1, 1) to (3, 5, 7), a box of 2 x 4 x 6 that is not centred on the
    // origin. The box must take the corners themselves: vertex 0 goes to (1, 1, 7), where sizing
    // alone would put it at (-1, -2, 3).
    volume.set_aabb_min(vec4(1, 1, 1, 1));
    volume.set_aabb_max(vec4(3, 5, 7, 1));
    // The identity matrix leaves the bounds where they were set.
    volume.update(vyk::mat4());

    const struct {
        const char* name;
        std::function<std::unique_ptr<Polyline>()> make;
        // Answers with the update's own result in the bone and pyramid rows. The other rows simply
        // answer true, and their positions are what counts.
        std::function<bool(Polyline&)> update;
        // The new apex follows from the kept part of the shape: 2 + 5 = 7 for the bone, whose
        // radius stays 2, and 1 + 3 = 4 for the pyramid, whose base stays at height 1. The unmoved
        // base vertices are listed as well.
        std::vector<Vertex> moved;
    } cases[] = {
        {"box size", built<vyk::Box>(),
         [](Polyline& s) {
             static_cast<vyk::Box&>(s).update_size(2, 4, 6);
             return true;
         },
         {{0, {-1, -2, 3}}, {15, {1, 2, 3}}}},
        {"box from a bounding volume", built<vyk::Box>(),
         [&volume](Polyline& s) {
             static_cast<vyk::Box&>(s).update_size_from_bv(volume);
             return true;
         },
         {{0, {1, 1, 7}}, {1, {1, 1, 1}}, {15, {3, 5, 7}}}},
        {"circle radius", built<vyk::Circle>([](vyk::Circle& c) { c.set_params(1, 4, 0, 0, 0, 1); }),
         [](Polyline& s) {
             static_cast<vyk::Circle&>(s).update_radius(5);
             return true;
         },
         {{0, {5, 0, 0}}, {1, {0, 0, 5}}, {2, {-5, 0, 0}}, {3, {0, 0, -5}}}},
        // Only the apex moves: the square stays at the radius.
        {"bone length", built<vyk::Bone>(), [](Polyline& s) { return static_cast<vyk::Bone&>(s).update_bone_length(5); },
         {{60, {-1.5f, 2, 1.5f}}, {68, {-1.5f, 2, 1.5f}}, {69, {0, 7, 0}}, {71, {0, 7, 0}}, {73, {0, 7, 0}}, {75, {0, 7, 0}}}},
        {"pyramid length", built<vyk::Pyramid>([](vyk::Pyramid& p) { p.set_params_v2(4, 10, 1, 0, 0, 0, 1); }),
         [](Polyline& s) { return static_cast<vyk::Pyramid&>(s).update_length(3); },
         {{0, {-2, 1, 2}}, {9, {0, 4, 0}}, {15, {0, 4, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Polyline> shape = c.make();
        // Store, position array and count are noted before the update. The same addresses
        // afterwards show that the vertices were rewritten where they lay, so pointers taken
        // earlier still point at the live data.
        vyk::PolylineData* store = shape->get_polyline_data();
        const float* positions = store->get_position_ptr();
        const uint64_t count = shape->get_num_vertices(nullptr);
        EXPECT_TRUE(c.update(*shape));
        EXPECT_EQ(shape->get_polyline_data(), store);
        EXPECT_EQ(store->get_position_ptr(), positions);
        EXPECT_EQ(shape->get_num_vertices(nullptr), count);
        for (const Vertex& v : c.moved)
            expect_position(*shape, v.index, v.position);
        // The update is kept in the parameters: regenerating from them gives the same vertices
        // (a box regenerates only after a parameter setter, so it keeps them as they are).
        EXPECT_TRUE(shape->_build());
        for (const Vertex& v : c.moved)
            expect_position(*shape, v.index, v.position);
    }
}

TEST(WireShapesTest, ABoneOfLength0HasNoApexToMove)
{
    vyk::Bone bone;
    bone.set_build_params(2, 10, 0, 0, 0, 0, 1);
    ASSERT_TRUE(bone.build(nullptr));
    // Refused, because a bone built with length 0 has rings alone, 60 vertices, and no apex to
    // move.
    EXPECT_FALSE(bone.update_bone_length(5));
    EXPECT_EQ(bone.get_num_vertices(nullptr), 60u);
    // The length stays 0: a rebuild still makes the rings alone.
    bone.set_build_params(2, 10, 0, 0, 0, 0, 1);
    // The refusal falls between the setter and the build on purpose. Had the call stored the 5 all
    // the same, the build below would add the cone and give 60 + 16 = 76 vertices.
    EXPECT_FALSE(bone.update_bone_length(5));
    ASSERT_TRUE(bone.build(nullptr));
    EXPECT_EQ(bone.get_num_vertices(nullptr), 60u);
}

TEST(WireShapesTest, UpdateColorRecoloursEveryVertexAndLastsThroughARebuild)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<Polyline>()> make;
        std::function<void(Polyline&, const vec4&)> update_color;
        // Changes the shape after recolouring, to show that moving the vertices leaves their
        // colours alone.
        std::function<void(Polyline&)> change;
    } cases[] = {
        {"box", built<vyk::Box>(),
         [](Polyline& s, const vec4& c) { static_cast<vyk::Box&>(s).update_color(c.x, c.y, c.z, c.w); },
         [](Polyline& s) { static_cast<vyk::Box&>(s).update_size(1, 1, 1); }},
        {"bone", built<vyk::Bone>(),
         [](Polyline& s, const vec4& c) { static_cast<vyk::Bone&>(s).update_color(c.x, c.y, c.z, c.w); },
         [](Polyline& s) { static_cast<vyk::Bone&>(s).update_bone_length(1); }},
        {"circle", built<vyk::Circle>(),
         [](Polyline& s, const vec4& c) { static_cast<vyk::Circle&>(s).update_color(c.x, c.y, c.z, c.w); },
         [](Polyline& s) { static_cast<vyk::Circle&>(s).update_radius(1); }},
        {"pyramid", built<vyk::Pyramid>(),
         [](Polyline& s, const vec4& c) { static_cast<vyk::Pyramid&>(s).update_color(c.x, c.y, c.z, c.w); },
         [](Polyline& s) { static_cast<vyk::Pyramid&>(s).update_length(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Polyline> shape = c.make();
        // The shapes are built in black, so every vertex has to change for the check below to
        // pass.
        c.update_color(*shape, ORANGE);
        expect_all_coloured(*shape, ORANGE);
        c.change(*shape);
        expect_all_coloured(*shape, ORANGE);
        // The shape's _build regenerates whatever its flag says, in the colour kept.
        ASSERT_TRUE(shape->_build());
        // Had update_color touched only the vertices and not the stored parameters, a regeneration
        // would bring black back here.
        expect_all_coloured(*shape, ORANGE);
    }
}

TEST(WireShapesTest, AShapeCleanedUpHasNoStoreToRebuild)
{
    vyk::Circle circle;
    ASSERT_TRUE(circle.build(nullptr));
    EXPECT_TRUE(circle._cleanup(nullptr));
    // Marks the circle as changed. A build without a change has nothing to regenerate, so it would
    // not show that the store is gone.
    circle.set_params(1, 4, 0, 0, 0, 1);
    EXPECT_FALSE(circle.build(nullptr));
    // The count can still be asked for after the cleanup and is 0, and the failed build has not
    // created a new store.
    EXPECT_EQ(circle.get_num_vertices(nullptr), 0u);
}

}  // namespace

}  // namespace wire_shapes_test
