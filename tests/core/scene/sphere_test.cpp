// Wire spheres: one circle of their own, made at the first build, drawn flat, turned about X
// and turned about Z, in the sphere's colour or in each axis's; the circle is a child, drawn
// once more by a pass over the children, and given back with the renderer.
#include <gtest/gtest.h>

#include <vector>

#include "core/base/quat.h"
#include "core/foundation/node_type.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/object.h"
#include "core/scene/circle.h"
#include "core/scene/polyline_data.h"
#include "core/scene/sphere.h"
#include "tests/support/recording_renderer.h"

namespace {

using vyk::vec4;

const float TOLERANCE = 1e-4f;

vyk::Circle* circle_of(vyk::Sphere& sphere)
{
    if (sphere.get_num_children() != 1)
        return nullptr;
    vyk::Node* child = sphere.get_child(0);
    return child->get_type() == vyk::NODE_TYPE_CIRCLE ? static_cast<vyk::Circle*>(child) : nullptr;
}

// What the circle looked like at each of its draws.
struct Ring {
    vyk::quat orientation;
    vec4 colour;
};

// A sphere on the heap, as nodes live, and the rings its draws show.
class SphereTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sphere = new vyk::Sphere;
        sphere->add_ref();
        renderer.set_hook("vertex_buffer_gcore_draw", [this](vyk::GeometryCore* core) {
            vyk::Circle* circle = circle_of(*sphere);
            ASSERT_NE(circle, nullptr);
            EXPECT_EQ(core, circle->get_polyline_data());
            rings.push_back({circle->get_orientation(), core->get_color(0)});
        });
    }

    void TearDown() override
    {
        if (sphere)
            sphere->release(&renderer, nullptr);
    }

    vyk::RecordingRenderer renderer;
    vyk::Sphere* sphere = nullptr;
    std::vector<Ring> rings;
};

vyk::quat orientation_of(float x, float y, float z)
{
    vyk::Object reference;
    reference.set_orientation_euler_xyz(x, y, z);
    return reference.get_orientation();
}

void expect_ring(const Ring& ring, const vyk::quat& orientation, const vec4& colour)
{
    EXPECT_FLOAT_EQ(ring.orientation.x, orientation.x);
    EXPECT_FLOAT_EQ(ring.orientation.y, orientation.y);
    EXPECT_FLOAT_EQ(ring.orientation.z, orientation.z);
    EXPECT_FLOAT_EQ(ring.orientation.w, orientation.w);
    EXPECT_FLOAT_EQ(ring.colour.x, colour.x);
    EXPECT_FLOAT_EQ(ring.colour.y, colour.y);
    EXPECT_FLOAT_EQ(ring.colour.z, colour.z);
    EXPECT_FLOAT_EQ(ring.colour.w, colour.w);
}

TEST_F(SphereTest, TheFirstBuildMakesItsCircleAsAChildWithTheSpheresParameters)
{
    EXPECT_EQ(sphere->get_type(), vyk::NODE_TYPE_SPHERE);
    EXPECT_TRUE(sphere->is_type_of(vyk::NODE_TYPE_OBJECT));
    // Nothing to draw before the first build.
    sphere->render(&renderer, nullptr);
    EXPECT_EQ(sphere->get_num_children(), 0u);
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_draw"), 0u);

    sphere->set_params(2, 4, 1, 0.5f, 0, 1);
    ASSERT_TRUE(sphere->build(nullptr));
    vyk::Circle* circle = circle_of(*sphere);
    ASSERT_NE(circle, nullptr);
    // Held by the sphere and listed as its child.
    EXPECT_EQ(circle->get_ref(), 2);
    EXPECT_EQ(circle->get_parent(), sphere);
    EXPECT_EQ(circle->get_num_vertices(nullptr), 4u);
    EXPECT_NEAR(circle->get_vertex_position(1).z, 2.0f, TOLERANCE);
    EXPECT_FLOAT_EQ(circle->get_vertex_color(3).y, 0.5f);

    // A second build without a change keeps the circle as it is; with one, the same circle is
    // rebuilt.
    circle->set_vertex_position(0, 9, 9, 9);
    ASSERT_TRUE(sphere->build(nullptr));
    EXPECT_FLOAT_EQ(circle->get_vertex_position(0).x, 9.0f);
    sphere->set_params(3, 2, 0, 0, 1, 1);
    ASSERT_TRUE(sphere->build(nullptr));
    EXPECT_EQ(circle_of(*sphere), circle);
    EXPECT_EQ(circle->get_num_vertices(nullptr), 3u);
    EXPECT_NEAR(circle->get_vertex_position(0).x, 3.0f, TOLERANCE);
}

TEST_F(SphereTest, RingsAreDrawnFlatThenAboutXThenAboutZInOneColourOrTheirAxisColours)
{
    const vyk::quat flat = orientation_of(0, 0, 0);
    const vyk::quat about_x = orientation_of(90, 0, 0);
    const vyk::quat about_z = orientation_of(0, 0, 90);
    const vec4 sphere_colour(1, 0.5f, 0.25f, 1);
    const vec4 green(0, 1, 0, 1), blue(0, 0, 1, 1), red(1, 0, 0, 1);
    sphere->set_params(5, 8, sphere_colour.x, sphere_colour.y, sphere_colour.z, sphere_colour.w);
    ASSERT_TRUE(sphere->build(nullptr));

    sphere->_render(&renderer);
    ASSERT_EQ(rings.size(), 3u);
    expect_ring(rings[0], flat, sphere_colour);
    expect_ring(rings[1], about_x, sphere_colour);
    expect_ring(rings[2], about_z, sphere_colour);

    rings.clear();
    sphere->enable_rgb_color(true);
    sphere->_render(&renderer);
    ASSERT_EQ(rings.size(), 3u);
    expect_ring(rings[0], flat, green);
    expect_ring(rings[1], about_x, blue);
    expect_ring(rings[2], about_z, red);

    // Turned off, the rings keep the colour the last one was given, until the sphere's colour
    // is set again.
    rings.clear();
    sphere->enable_rgb_color(false);
    sphere->_render(&renderer);
    ASSERT_EQ(rings.size(), 3u);
    expect_ring(rings[0], flat, red);
    sphere->update_color(0, 1, 1, 1);
    rings.clear();
    sphere->_render(&renderer);
    ASSERT_EQ(rings.size(), 3u);
    expect_ring(rings[2], about_z, vec4(0, 1, 1, 1));

    // A pass over the children draws the circle once more, as the last ring left it.
    rings.clear();
    sphere->enable_rgb_color(true);
    sphere->render(&renderer, nullptr);
    ASSERT_EQ(rings.size(), 4u);
    expect_ring(rings[3], about_z, red);
}

TEST_F(SphereTest, UpdatesChangeTheCircleBuiltInPlaceAndAreKeptForTheNextBuild)
{
    // Before the first build they only store.
    sphere->update_radius(4);
    sphere->update_color(0, 0, 1, 1);
    ASSERT_TRUE(sphere->build(nullptr));
    vyk::Circle* circle = circle_of(*sphere);
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->get_vertex_position(0).x, 4.0f, TOLERANCE);
    EXPECT_FLOAT_EQ(circle->get_vertex_color(0).z, 1.0f);

    vyk::PolylineData* store = circle->get_polyline_data();
    const float* positions = store->get_position_ptr();
    sphere->update_radius(7);
    sphere->update_color(1, 0, 0, 1);
    EXPECT_EQ(store->get_position_ptr(), positions);
    EXPECT_EQ(circle->get_num_vertices(nullptr), 10u);
    EXPECT_NEAR(circle->get_vertex_position(5).x, -7.0f, TOLERANCE);
    for (unsigned long i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(circle->get_vertex_color(i).x, 1.0f);
}

TEST_F(SphereTest, ACleanUpGivesTheCircleBackWithTheRendererAndTheNextBuildMakesANewOne)
{
    ASSERT_TRUE(sphere->build(nullptr));
    sphere->_render(&renderer);
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_upload"), 3u);

    EXPECT_TRUE(sphere->_cleanup(&renderer));
    EXPECT_EQ(sphere->get_num_children(), 0u);
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_kill"), 1u);
    sphere->render(&renderer, nullptr);
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_draw"), 3u);

    ASSERT_TRUE(sphere->build(nullptr));
    ASSERT_NE(circle_of(*sphere), nullptr);
    EXPECT_EQ(circle_of(*sphere)->get_num_vertices(nullptr), 10u);
}

// Each way a sphere ends destroys its circle exactly once (the address checker watches).
TEST(SphereEndTest, EveryEndDestroysTheCircleOnce)
{
    vyk::RecordingRenderer renderer;
    const struct {
        const char* name;
        void (*end)(vyk::Sphere*, vyk::Renderer*);
        size_t kills;
    } ends[] = {
        {"released", [](vyk::Sphere* s, vyk::Renderer* r) { s->release(r, nullptr); }, 1},
        {"cleaned up, then released", [](vyk::Sphere* s, vyk::Renderer* r) {
             s->cleanup(r, nullptr);
             s->release(r, nullptr);
         }, 1},
        {"killed", [](vyk::Sphere* s, vyk::Renderer* r) { s->kill(r, nullptr); }, 0},
        {"deleted", [](vyk::Sphere* s, vyk::Renderer*) { delete s; }, 0},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        renderer.clear_calls();
        vyk::Sphere* sphere = new vyk::Sphere;
        sphere->add_ref();
        ASSERT_TRUE(sphere->build(nullptr));
        sphere->render(&renderer, nullptr);
        vyk::Circle* circle = circle_of(*sphere);
        ASSERT_NE(circle, nullptr);
        e.end(sphere, &renderer);
        EXPECT_FALSE(vyk::Node::is_live(sphere));
        EXPECT_FALSE(vyk::Node::is_live(circle));
        EXPECT_EQ(renderer.count("vertex_buffer_gcore_kill"), e.kills);
    }
}

}  // namespace
