// The script API's vertex-pool functions on a window of the recording renderer: creation and
// what a failed allocation leaves, the gravitational step and the checks of the n-body
// functions, points by index, the mapped vertex buffer's records and their bounds, and a draw
// over a script's range.
#include "host/capi/capi_vertex_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/vertex.h"
#include "core/gpu/vertex_pool.h"
#include "core/gpu/vertex_pool_data.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_polyline.h"
#include "host/scene/scene_node_vertex_pool.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_vertex_pool_test {

namespace {

using capitest::StartedCore;
using vyk::vec4;
namespace capi = qoz::capi;

// A value the tests put in an id before the call, so an id that still holds it afterwards shows
// that a refused creation wrote nothing.
const int NO_ID = -7;
// Metres in one astronomical unit. The n-body arrays hold metres, and the step divides by this
// length when it places the drawn points.
const float AU = 1.4959788e11f;

// Gives each test a started core with a window and its recording renderer. The helpers reach one
// pool from two sides: pool() gives the engine object that holds the drawn points, and pool_node()
// gives the scene node that holds the n-body arrays. Tests of the step need both, because the two
// hold different positions for the same index.
class CapiVertexPool : public StartedCore {
protected:
    // The base class has to run first, since it starts the core that window() relies on. The
    // assertion ends the set-up before recording_of() is given a null window.
    void SetUp() override
    {
        StartedCore::SetUp();
        win = window();
        ASSERT_NE(win, nullptr);
        recording = hosttest::recording_of(win);
    }

    // Counts in the scene's store rather than through the script API, so a node left behind by a
    // failed creation is seen even though the script never got its id.
    size_t pools_listed() { return store->get_num_nodes(qoz::SCENE_NODE_TYPE_VERTEX_POOL); }

    // Uses EXPECT and not ASSERT because a fatal assertion cannot be used in a function that
    // returns a value. If creation fails without writing the id, the caller gets NO_ID.
    int new_pool(unsigned long count, bool nbody)
    {
        int id = NO_ID;
        EXPECT_EQ(QOZ_C_VertexPool_Init(count, nbody, &id), 1);
        return id;
    }

    // Looks the id up with its node type, so the id of another kind of node is not taken for a
    // pool. Most callers use the result at once, so they must pass the id of a living pool.
    vyk::VertexPool* pool(int id)
    {
        return capi::node_as<vyk::VertexPool>(0, id, vyk::NODE_TYPE_VERTEX_POOL);
    }

    // The cast gives null when the id belongs to another kind of scene node.
    qoz::SceneNodeVertexPool* pool_node(int id)
    {
        return dynamic_cast<qoz::SceneNodeVertexPool*>(store->get_node(id));
    }

    // Where the pool draws its point: the engine's record, w included.
    vec4 drawn(int id, unsigned long index) { return pool(id)->get_vertex(index)->position; }

    qoz::Window3D* win = nullptr;
    vyk::RecordingRendererBase* recording = nullptr;
};

// Compares the four components exactly, with no tolerance. Putting them in vectors makes a failure
// print both points whole instead of one component.
void expect_vec4_eq(const vec4& actual, const vec4& expected, const std::string& what)
{
    EXPECT_EQ((std::vector<float>{actual.x, actual.y, actual.z, actual.w}),
              (std::vector<float>{expected.x, expected.y, expected.z, expected.w}))
        << what;
}

// ---- Creation ----

TEST_F(CapiVertexPool, APoolIsMadeInTheCurrentWindowWithTheNBodyArraysOnlyWhenAsked)
{
    // Both pools have the same size and differ only in the flag, so the arrays found on one node
    // and missing on the other can come only from it.
    const int plain = new_pool(5, false);
    const int bodies = new_pool(5, true);
    ASSERT_NE(pool(plain), nullptr);
    ASSERT_NE(pool(bodies), nullptr);
    EXPECT_EQ(pool(plain)->get_pool_size(), 5u);
    EXPECT_EQ(pool_node(plain)->nbody_positions, nullptr);
    EXPECT_EQ(pool_node(bodies)->nbody_size(), 5u);
    EXPECT_NE(pool_node(bodies)->nbody_masses, nullptr);
    EXPECT_EQ(QOZ_C_VertexPool_Init(3, false, nullptr), 1) << "the id pointer may be null";
    EXPECT_EQ(pools_listed(), 3u);
}

// A failed creation must undo its own work: the node has to be gone from the store and from the
// window's scene data, and the script's id must stay unwritten. Both counts are checked because a
// node could be removed from one and stay in the other.
TEST_F(CapiVertexPool, APoolWhosePointsCannotBeAllocatedAnswersZeroAndLeavesNoNode)
{
    struct Case {
        const char* what;
        unsigned long count;
        bool nbody;
    };
    // The cast wraps -1 to the largest unsigned long, so that case asks for more points than
    // memory can hold, while zero asks for none. Each count runs with and without the n-body
    // arrays, since the flag adds allocations that also have to be undone.
    const Case cases[] = {{"no points", 0, false},
                          {"no points, n-body", 0, true},
                          {"a script's -1", static_cast<unsigned long>(-1), false},
                          {"a script's -1, n-body", static_cast<unsigned long>(-1), true}};
    for (const Case& c : cases) {
        // Set afresh for each case, so an id written by one case cannot hide in the next.
        int id = NO_ID;
        EXPECT_EQ(QOZ_C_VertexPool_Init(c.count, c.nbody, &id), 0) << c.what;
        EXPECT_EQ(id, NO_ID) << c.what;
        EXPECT_EQ(pools_listed(), 0u) << c.what;
        EXPECT_EQ(win->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_VERTEX_POOL), 0u)
            << c.what;
    }
}

// Uses a plain TEST because the fixture would make a window. It therefore has to start the kernel,
// clean it up and kill it by itself.
TEST(CapiVertexPoolNoWindow, WithoutAWindowThePoolLivesInTheSceneAndAFailedOneGoesFromThere)
{
    ASSERT_TRUE(qoz::Kernel::get()->init());
    ASSERT_TRUE(qoz::Kernel::get()->start_core3d());
    qoz::SceneData* scene = capi::scene_data();
    ASSERT_NE(scene, nullptr);
    int id = NO_ID;
    EXPECT_EQ(QOZ_C_VertexPool_Init(4, true, &id), 1);
    EXPECT_NE(id, NO_ID);
    EXPECT_EQ(scene->get_num_nodes(qoz::SCENE_NODE_TYPE_VERTEX_POOL), 1u);
    int failed = NO_ID;
    // The good pool from before is still there, so a count that stays at 1 shows that the failed
    // creation removed its own node and no other.
    EXPECT_EQ(QOZ_C_VertexPool_Init(0, true, &failed), 0);
    EXPECT_EQ(failed, NO_ID);
    EXPECT_EQ(scene->get_num_nodes(qoz::SCENE_NODE_TYPE_VERTEX_POOL), 1u);
    qoz::Kernel::get()->cleanup();
    qoz::Kernel::kill();
    // The kernel has been killed by now, so the call has to notice that there is no core and
    // answer 0.
    EXPECT_EQ(QOZ_C_VertexPool_Init(4, false, &failed), 0) << "no core";
}

// ---- The gravitational step ----

// Two bodies of 1e24 kg 1e9 m apart on the x axis, and a third point of any mass: the last
// point is no body.
TEST_F(CapiVertexPool, TwoHeavyBodiesPullEachOtherAndTheLastPointTakesNoPart)
{
    // The third point lies as far from body 0 as body 1 does but is a million times heavier. If it
    // took part, body 0 would gain about 67 m/s along y in the one second, which the checks for a
    // y of exactly zero would catch.
    const int id = new_pool(3, true);
    const vec4 third(0.0f, 1e9f, 0.0f, 1.0f);
    ASSERT_EQ(qoz_vertexpool_nbody_set_position(0, id, 0, vec4(0, 0, 0, 1)), 1);
    ASSERT_EQ(qoz_vertexpool_nbody_set_position(0, id, 1, vec4(1e9f, 0, 0, 1)), 1);
    ASSERT_EQ(qoz_vertexpool_nbody_set_position(0, id, 2, third), 1);
    float masses[3] = {1e24f, 1e24f, 1e30f};
    ASSERT_EQ(qoz_vertexpool_nbody_set_masses(0, id, masses), 1);
    // The drawn point gets a place unlike its array entry. A step that copied the last entry to
    // the drawn points would replace 7, 8, 9 and be noticed.
    ASSERT_EQ(QOZ_C_VertexPool_SetVertexPosition(id, 2, 7, 8, 9, 1), 1);

    // One step of 1 second, drawn with a display scale of 2.
    ASSERT_EQ(qoz_vertexpool_nbody_run_gravitational_simulation_step(0, id, 1.0f, 2.0f), 1);
    qoz::SceneNodeVertexPool* node = pool_node(id);
    // The speed gained in one second: G * m / r^2 = 6.67428e-11 * 1e24 / (1e9)^2 = 6.67428e-5 m/s.
    // The masses are equal, so body 1 gains the same speed in the other direction.
    const float speed = 6.67428e-5f;
    EXPECT_NEAR(node->nbody_velocities[0].x, speed, speed * 1e-4f);
    EXPECT_NEAR(node->nbody_velocities[1].x, -speed, speed * 1e-4f);
    // The velocity is updated before the position, so body 0 moves 6.67e-5 m in this very step.
    // Moving with the old velocity would leave it at 0.
    EXPECT_NEAR(node->nbody_positions[0].x, speed, speed * 1e-4f) << "moved with the new speed";
    // Neighbouring floats near 1e9 are 64 apart, so a move of 6.67e-5 m is lost in rounding. The
    // tolerance is one such step.
    EXPECT_NEAR(node->nbody_positions[1].x, 1e9f, 64.0f);
    for (int body = 0; body < 2; ++body) {
        EXPECT_EQ(node->nbody_velocities[body].y, 0.0f) << "the third point pulls nobody";
        EXPECT_EQ(node->nbody_forces[body].w, 0.0f);
    }
    expect_vec4_eq(node->nbody_positions[2], third, "the third point's array entry");
    expect_vec4_eq(drawn(id, 2), vec4(7, 8, 9, 1), "the third point as drawn");
    // The expected value is about 6.67e-5 * 2 / 1.496e11 = 8.9e-16, so the tolerance has to be
    // this tiny to mean anything: it allows about one part in 90,000.
    EXPECT_NEAR(drawn(id, 0).x, node->nbody_positions[0].x * 2.0f / AU, 1e-20f)
        << "drawn at its scaled position";
}

TEST_F(CapiVertexPool, TheDisplayScaleMapsOneAstronomicalUnitAndScalesWByATwentieth)
{
    // The point lies one unit out with a w of 3. At scale 2 it is drawn at x = 2 with w = 3 * 2 /
    // 20 = 0.3, and at scale 20 at x = 20 with w = 3 * 20 / 20 = 3.
    const struct {
        float scale;
        float x;
        float w;
    } cases[] = {{2.0f, 2.0f, 0.3f}, {20.0f, 20.0f, 3.0f}};
    for (const auto& c : cases) {
        // With two points, and the last one being no body, point 0 has nothing to pull it. It
        // stays exactly where it was put, which is why the array can be compared with AU without a
        // tolerance.
        const int id = new_pool(2, true);
        float masses[2] = {1.0f, 1.0f};
        ASSERT_EQ(qoz_vertexpool_nbody_set_masses(0, id, masses), 1);
        ASSERT_EQ(qoz_vertexpool_nbody_set_position(0, id, 0, vec4(AU, 0, 0, 3)), 1);
        ASSERT_EQ(qoz_vertexpool_nbody_run_gravitational_simulation_step(0, id, 1.0f, c.scale), 1);
        EXPECT_FLOAT_EQ(drawn(id, 0).x, c.x) << "scale " << c.scale;
        EXPECT_FLOAT_EQ(drawn(id, 0).w, c.w) << "scale " << c.scale;
        EXPECT_EQ(pool_node(id)->nbody_positions[0].x, AU) << "the array keeps metres";
    }
}

// Runs the same step with three damping values and compares the outcomes bit for bit with the
// undamped one. The pool is new in each round, so no round starts from the result of another.
TEST_F(CapiVertexPool, DampingNeverChangesAStep)
{
    std::vector<vec4> results;
    for (float damping : {0.0f, 0.5f, 1e6f}) {
        const int id = new_pool(4, true);
        // Four points give three moving bodies, since the last one takes no part. That is why the
        // results are gathered for indices 0 to 2 only.
        vec4 positions[4] = {vec4(0, 0, 0, 1), vec4(1e9f, 0, 0, 1), vec4(0, 2e9f, 0, 1),
                             vec4(5, 5, 5, 1)};
        vec4 velocities[4] = {vec4(1, 0, 0, 1), vec4(0, 1, 0, 1), vec4(0, 0, 1, 1),
                              vec4(0, 0, 0, 1)};
        float masses[4] = {1e22f, 2e22f, 3e22f, 1.0f};
        float dampings[4] = {damping, damping, damping, damping};
        ASSERT_EQ(qoz_vertexpool_nbody_set_positions(0, id, positions), 1);
        ASSERT_EQ(qoz_vertexpool_nbody_set_velocities(0, id, velocities), 1);
        ASSERT_EQ(qoz_vertexpool_nbody_set_masses(0, id, masses), 1);
        ASSERT_EQ(qoz_vertexpool_nbody_set_vel_damping(0, id, dampings), 1);
        // Shows that the damping did reach the node, so the equal results below do not come from a
        // setter that stored nothing.
        EXPECT_EQ(pool_node(id)->nbody_vel_damping[3], damping);
        ASSERT_EQ(qoz_vertexpool_nbody_run_gravitational_simulation_step(0, id, 10.0f, 1.0f), 1);
        for (int body = 0; body < 3; ++body) {
            // Each round adds six entries, a position and a velocity for each of three bodies.
            // Damping 0 therefore fills 0 to 5, damping 0.5 fills 6 to 11 and damping 1e6 fills 12
            // to 17.
            results.push_back(pool_node(id)->nbody_positions[body]);
            results.push_back(pool_node(id)->nbody_velocities[body]);
        }
    }
    // Entry k of the undamped round matches k + 6 and k + 12. For example, body 1's velocity is
    // entry 3, and is compared with entries 9 and 15.
    for (size_t k = 0; k < 6; ++k) {
        expect_vec4_eq(results[k + 6], results[k], "damping 0.5, entry " + std::to_string(k));
        expect_vec4_eq(results[k + 12], results[k], "damping 1e6, entry " + std::to_string(k));
    }
}

// The only point is also the last one, so no body is left to move. The step still answers 1, and
// it copies nothing: the array keeps 4, 5, 6 while the drawn point keeps 1, 2, 3.
TEST_F(CapiVertexPool, APoolOfOnePointStepsWithoutChange)
{
    const int id = new_pool(1, true);
    ASSERT_EQ(qoz_vertexpool_nbody_set_position(0, id, 0, vec4(4, 5, 6, 1)), 1);
    ASSERT_EQ(qoz_vertexpool_nbody_set_mass(0, id, 0, 1e24f), 1);
    ASSERT_EQ(QOZ_C_VertexPool_SetVertexPosition(id, 0, 1, 2, 3, 1), 1);
    EXPECT_EQ(qoz_vertexpool_nbody_run_gravitational_simulation_step(0, id, 1.0f, 1.0f), 1);
    expect_vec4_eq(pool_node(id)->nbody_positions[0], vec4(4, 5, 6, 1), "the array");
    expect_vec4_eq(drawn(id, 0), vec4(1, 2, 3, 1), "the point");
}

// Each call must answer 0 and leave the arrays of the n-body pool as they were.
TEST_F(CapiVertexPool, NBodyFunctionsNeedAnNBodyPoolAnIndexBelowNAndTheirArrays)
{
    const int bodies = new_pool(3, true);
    const int plain = new_pool(3, false);
    int polyline = NO_ID;
    // The polyline and the mesh are real nodes with valid ids, so the calls on them can be refused
    // only because of the node's type, not because the lookup finds nothing.
    ASSERT_EQ(qoz_polyline_create_v2(0, &polyline, 3, 0), 1);
    int mesh = NO_ID;
    ASSERT_EQ(qoz_mesh_create_v2(0, &mesh), 1);
    const vec4 p(1, 2, 3, 1);
    vec4 four[4];
    float floats[4] = {};

    struct Case {
        const char* what;
        std::function<int()> call;
    };
    // The calls are wrapped in lambdas so that functions with different parameters fit one table.
    // The cases vary one thing at a time: the index, the array pointer, the kind of pool, the kind
    // of node, the id and the window.
    const Case cases[] = {
        {"position at index n", [&] { return qoz_vertexpool_nbody_set_position(0, bodies, 3, p); }},
        {"velocity at index n", [&] { return qoz_vertexpool_nbody_set_velocity(0, bodies, 3, p); }},
        {"mass at index n", [&] { return qoz_vertexpool_nbody_set_mass(0, bodies, 3, 1.0f); }},
        {"a script's -1", [&] { return qoz_vertexpool_nbody_set_mass(0, bodies, static_cast<unsigned long>(-1), 1.0f); }},
        {"null positions", [&] { return qoz_vertexpool_nbody_set_positions(0, bodies, nullptr); }},
        {"null velocities", [&] { return qoz_vertexpool_nbody_set_velocities(0, bodies, nullptr); }},
        {"null masses", [&] { return qoz_vertexpool_nbody_set_masses(0, bodies, nullptr); }},
        {"null damping", [&] { return qoz_vertexpool_nbody_set_vel_damping(0, bodies, nullptr); }},
        {"a pool without arrays", [&] { return qoz_vertexpool_nbody_set_positions(0, plain, four); }},
        {"one body of a pool without arrays", [&] { return qoz_vertexpool_nbody_set_position(0, plain, 0, p); }},
        {"a step without arrays", [&] { return qoz_vertexpool_nbody_run_gravitational_simulation_step(0, plain, 1, 1); }},
        {"a polyline", [&] { return qoz_vertexpool_nbody_set_masses(0, polyline, floats); }},
        {"a polyline's step", [&] { return qoz_vertexpool_nbody_run_gravitational_simulation_step(0, polyline, 1, 1); }},
        {"a mesh", [&] { return qoz_vertexpool_nbody_set_velocities(0, mesh, four); }},
        {"an unknown id", [&] { return qoz_vertexpool_nbody_set_position(0, bodies + 1000, 0, p); }},
        {"an unknown window", [&] { return qoz_vertexpool_nbody_set_position(99, bodies, 0, p); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), 0) << c.what;
    // A new pool's entries are default vectors and zero masses. The values passed above for p and
    // the mass differ from these, so a refused call that wrote within the arrays anyway would show
    // here.
    qoz::SceneNodeVertexPool* node = pool_node(bodies);
    for (int i = 0; i < 3; ++i) {
        expect_vec4_eq(node->nbody_positions[i], vec4(), "position " + std::to_string(i));
        expect_vec4_eq(node->nbody_velocities[i], vec4(), "velocity " + std::to_string(i));
        EXPECT_EQ(node->nbody_masses[i], 0.0f) << i;
    }
    // The other side of the limit: with three points index 3 was refused, and index 2 must be
    // accepted.
    EXPECT_EQ(qoz_vertexpool_nbody_set_position(0, bodies, 2, p), 1) << "index n - 1";
    EXPECT_EQ(qoz_vertexpool_nbody_set_mass(win->getid(), bodies, 2, 5.0f), 1)
        << "the window by its own id";
    EXPECT_EQ(node->nbody_masses[2], 5.0f);
}

// ---- Points ----

TEST_F(CapiVertexPool, PointSettersAnswerWhetherThePoolTookTheIndex)
{
    // Point 1 is set through the pool's id and point 0 through the engine pointer, so both ways in
    // are read back separately.
    const int id = new_pool(2, false);
    vyk::VertexPool* engine = pool(id);
    EXPECT_EQ(QOZ_C_VertexPool_SetVertexPosition(id, 1, 1, 2, 3, 1), 1);
    EXPECT_EQ(QOZ_C_VertexPool_SetVertexColor(id, 1, 0.5f, 0.25f, 1, 1), 1);
    EXPECT_EQ(QOZ_C_VertexPool_SetVertexPosition_ptr(engine, 0, 4, 5, 6, 1), 1);
    EXPECT_EQ(QOZ_C_VertexPool_SetVertexColor_ptr(engine, 0, 1, 0, 0, 1), 1);
    // Writes over the 4, 5, 6 that the pointer setter stored at point 0. The read below has to
    // give 7, 8, 9, which shows that the fast setter reaches the same points.
    EXPECT_EQ(qoz_vertexpool_set_vertex_position_fast(id, 0, 7, 8, 9, 1), 1);
    float out[4] = {};
    ASSERT_EQ(qoz_vertex_pool_get_vertex_position(id, 1, out), 1);
    EXPECT_EQ((std::vector<float>(out, out + 4)), (std::vector<float>{1, 2, 3, 1}));
    ASSERT_EQ(qoz_vertex_pool_get_vertex_color(id, 1, out), 1);
    EXPECT_EQ((std::vector<float>(out, out + 4)), (std::vector<float>{0.5f, 0.25f, 1, 1}));
    ASSERT_EQ(qoz_vertex_pool_get_vertex_position(id, 0, out), 1);
    EXPECT_EQ((std::vector<float>(out, out + 4)), (std::vector<float>{7, 8, 9, 1}));

    auto* dead = new vyk::VertexPool;
    delete dead;
    struct Case {
        const char* what;
        std::function<int()> call;
    };
    // The pool has two points, so index 2 is the first one that must be refused.
    const Case refused[] = {
        {"position past the pool", [&] { return QOZ_C_VertexPool_SetVertexPosition(id, 2, 0, 0, 0, 1); }},
        {"colour past the pool", [&] { return QOZ_C_VertexPool_SetVertexColor(id, 2, 0, 0, 0, 1); }},
        {"fast past the pool", [&] { return qoz_vertexpool_set_vertex_position_fast(id, 2, 0, 0, 0, 1); }},
        {"pointer past the pool", [&] { return QOZ_C_VertexPool_SetVertexPosition_ptr(engine, 2, 0, 0, 0, 1); }},
        {"read past the pool", [&] { return qoz_vertex_pool_get_vertex_position(id, 2, out); }},
        {"colour read past the pool", [&] { return qoz_vertex_pool_get_vertex_color(id, 2, out); }},
        {"null position out-pointer", [&] { return qoz_vertex_pool_get_vertex_position(id, 0, nullptr); }},
        {"null colour out-pointer", [&] { return qoz_vertex_pool_get_vertex_color(id, 0, nullptr); }},
        {"missing pool", [&] { return QOZ_C_VertexPool_SetVertexPosition(id + 1000, 0, 0, 0, 0, 1); }},
        {"null pointer", [&] { return QOZ_C_VertexPool_SetVertexColor_ptr(nullptr, 0, 0, 0, 0, 1); }},
        {"freed pointer", [&] { return QOZ_C_VertexPool_SetVertexPosition_ptr(dead, 0, 0, 0, 0, 1); }},
    };
    for (const Case& c : refused)
        EXPECT_EQ(c.call(), 0) << c.what;
    // Point 0's colour was set once, through the pointer setter. Reading the same red now shows
    // that the refused colour calls did not disturb it.
    ASSERT_EQ(qoz_vertex_pool_get_vertex_color(id, 0, out), 1);
    EXPECT_EQ((std::vector<float>(out, out + 4)), (std::vector<float>{1, 0, 0, 1}));
}

TEST_F(CapiVertexPool, ARenderKeepsTheScriptsRangeAndDrawsWithTheWindowsRenderer)
{
    const int id = new_pool(3, false);
    // Forgets what the renderer recorded until now, so the count below holds this call's draw
    // alone.
    recording->clear_calls();
    // The range starts at 1 and asks for 1000 points of a pool that has 3. The call accepts it and
    // stores both numbers unchanged.
    ASSERT_EQ(QOZ_C_VertexPool_Render(0, id, 1, 1000), 1);
    EXPECT_EQ(pool(id)->get_vertex_pool_data()->draw_range_first, 1u);
    EXPECT_EQ(pool(id)->get_vertex_pool_data()->draw_range_count, 1000u)
        << "kept as given: the renderer keeps the draw within the points";
    EXPECT_EQ(recording->count("vertex_buffer_gcore_draw"), 1u);
    EXPECT_EQ(QOZ_C_VertexPool_Render(99, id, 0, 3), 0);
    EXPECT_EQ(QOZ_C_VertexPool_Render(0, id + 1000, 0, 3), 0);
}

// In this layout one array holds whole vertex records, so only the vertex buffer has an address.
// The position and colour functions answer null because no separate arrays exist.
TEST_F(CapiVertexPool, AddressesAreTheLayoutsOwnArraysOrNull)
{
    const int id = new_pool(2, false);
    EXPECT_EQ(qoz_vertex_pool_get_vertex_buffer(0, id), pool(id)->get_pool_ptr());
    EXPECT_NE(qoz_vertex_pool_get_vertex_buffer(0, id), nullptr);
    EXPECT_EQ(qoz_vertex_pool_get_position_buffer(0, id), nullptr) << "interleaved records";
    EXPECT_EQ(qoz_vertex_pool_get_color_buffer(0, id), nullptr);
    EXPECT_EQ(qoz_vertex_pool_get_mapped_vertex_buffer(0, id), nullptr) << "not mapped";
    EXPECT_EQ(qoz_vertex_pool_get_vertex_buffer(0, id + 1000), nullptr);
    EXPECT_EQ(qoz_vertex_pool_get_vertex_buffer(99, id), nullptr);
    // The state is an int in the script API but a bool in the pool: a nonzero value such as 7
    // switches it on, and 0 switches it off.
    EXPECT_EQ(qoz_vertex_pool_set_point_sprite_state(0, id, 7), 1);
    EXPECT_TRUE(pool(id)->get_point_sprite_state());
    EXPECT_EQ(qoz_vertex_pool_set_point_sprite_state(0, id, 0), 1);
    EXPECT_FALSE(pool(id)->get_point_sprite_state());
}

// ---- The mapped vertex buffer ----

// The renderer maps `records` in place of a GPU buffer of that many bytes.
class CapiVertexPoolMapped : public CapiVertexPool {
protected:
    // Must run before the pool is mapped, because the hook acts when the renderer is asked for the
    // address. There are eight records whatever size is reported, so with four mapped, a write
    // just past the mapping lands in memory the test owns and can compare.
    void map_records(size_t mapped_records)
    {
        records.assign(8, vyk::Vertex());
        recording->set_hook("gpu_buffer_map",
                            [this, mapped_records](vyk::GpuBufferData* buffer, const char*) -> void* {
                                // The byte size given to the buffer is what limits access later:
                                // four mapped records make 4 * sizeof(Vertex) bytes.
                                buffer->size = static_cast<uint32_t>(mapped_records * sizeof(vyk::Vertex));
                                return records.data();
                            });
    }

    // The mapping hands out this vector's address, so it must not be resized or assigned again
    // while a pool is mapped.
    std::vector<vyk::Vertex> records;
};

TEST_F(CapiVertexPoolMapped, RecordsAreWrittenAndReadThroughTheMappingOnly)
{
    const int id = new_pool(4, false);
    map_records(4);
    // Installing the hook maps nothing by itself, so an access before the map call still has to be
    // refused.
    EXPECT_EQ(qoz_vertex_pool_vb_set_color(0, id, 2, 1, 0, 0, 1), 0) << "not mapped";
    ASSERT_EQ(qoz_vertex_pool_map_vb(0, id), 1);
    EXPECT_EQ(qoz_vertex_pool_get_mapped_vertex_buffer(0, id), records.data());
    // Position, colour and normal get different values in the same record, so a write at the wrong
    // offset would spoil a field that is read back below.
    ASSERT_EQ(qoz_vertex_pool_vb_set_position(0, id, 2, 1, 2, 3, 4), 1);
    ASSERT_EQ(qoz_vertex_pool_vb_set_color(0, id, 2, 0.5f, 0.25f, 0.125f, 1), 1);
    ASSERT_EQ(qoz_vertex_pool_vb_set_normal(0, id, 2, 0, 1, 0, 0), 1);
    ASSERT_EQ(qoz_vertex_pool_vb_set_position_ptr(pool(id), 3, 5, 6, 7, 8), 1);
    ASSERT_EQ(qoz_vertex_pool_vb_set_color_ptr(pool(id), 3, 0, 1, 0, 1), 1);

    float r = 0, g = 0, b = 0, a = 0;
    ASSERT_EQ(qoz_vertex_pool_vb_get_color(0, id, 2, &r, &g, &b, &a), 1);
    EXPECT_EQ((std::vector<float>{r, g, b, a}), (std::vector<float>{0.5f, 0.25f, 0.125f, 1}));
    float x = 0, y = 0, z = 0, w = 0;
    ASSERT_EQ(qoz_vertex_pool_vb_get_position(0, id, 2, &x, &y, &z, &w), 1);
    EXPECT_EQ((std::vector<float>{x, y, z, w}), (std::vector<float>{1, 2, 3, 4}))
        << "the colour leaves the position";
    // The normal was set to 0, 1, 0, 0, so y must change from the 2 left by the position read to
    // 1.
    ASSERT_EQ(qoz_vertex_pool_vb_get_normal(0, id, 2, nullptr, &y, nullptr, nullptr), 1)
        << "null out-pointers are skipped";
    EXPECT_EQ(y, 1.0f);
    ASSERT_EQ(qoz_vertex_pool_vb_get_position_ptr(pool(id), 3, &x, nullptr, nullptr, &w), 1);
    EXPECT_EQ((std::vector<float>{x, w}), (std::vector<float>{5, 8}));
    ASSERT_EQ(qoz_vertex_pool_vb_get_color_ptr(pool(id), 3, nullptr, &g, nullptr, nullptr), 1);
    EXPECT_EQ(g, 1.0f);
    expect_vec4_eq(records[2].normal, vec4(0, 1, 0, 0), "the record's normal at bytes 32 to 47");
    expect_vec4_eq(records[2].uv0, vec4(), "the field at bytes 16 to 31 is left alone");

    float out[4] = {};
    // The mapped records and the pool's own points are separate storage. Point 2 was written only
    // through the mapping, so the pool still gives its starting value of 0, 0, 0, 1.
    ASSERT_EQ(qoz_vertex_pool_get_vertex_position(id, 2, out), 1);
    EXPECT_EQ((std::vector<float>(out, out + 4)), (std::vector<float>{0, 0, 0, 1}))
        << "the pool's own points are not written";

    // Unmapping closes access both by id and by engine pointer. The refused calls that follow must
    // not unmap again, so the renderer sees one unmap in total.
    ASSERT_EQ(qoz_vertex_pool_unmap_vb(0, id), 1);
    EXPECT_EQ(qoz_vertex_pool_vb_get_color(0, id, 2, &r, &g, &b, &a), 0) << "unmapped";
    EXPECT_EQ(qoz_vertex_pool_vb_set_position_ptr(pool(id), 2, 0, 0, 0, 1), 0) << "unmapped";
    EXPECT_EQ(recording->count("gpu_buffer_unmap"), 1u);
}

// Each access must answer 0 and leave every record as it was.
TEST_F(CapiVertexPoolMapped, NoRecordIsReachedPastThePoolOrPastTheMapping)
{
    // Two limits apply to an index, and the lower one counts. This pool has four points and four
    // mapped records; the next has six points but also only four mapped records, so index 4 is
    // refused there although the pool has that point.
    const int id = new_pool(4, false);
    const int small = new_pool(6, false);
    map_records(4);
    ASSERT_EQ(qoz_vertex_pool_map_vb(0, id), 1);
    ASSERT_EQ(qoz_vertex_pool_map_vb(0, small), 1) << "six points, four records mapped";
    // Both pools are mapped onto the same records, so one copy is enough to check the refused
    // writes of either.
    const std::vector<vyk::Vertex> before = records;
    float v = 0;
    auto* dead = new vyk::VertexPool;
    delete dead;

    struct Case {
        const char* what;
        std::function<int()> call;
    };
    // The writes use 1 in each component so that a stray one differs from the default record. The
    // tangent calls are refused even at index 0, which is within both limits, so their answer does
    // not depend on the index.
    const Case cases[] = {
        {"position at the pool size", [&] { return qoz_vertex_pool_vb_set_position(0, id, 4, 1, 1, 1, 1); }},
        {"colour at the pool size", [&] { return qoz_vertex_pool_vb_set_color(0, id, 4, 1, 1, 1, 1); }},
        {"normal at the pool size", [&] { return qoz_vertex_pool_vb_set_normal(0, id, 4, 1, 1, 1, 1); }},
        {"pointer position at the pool size", [&] { return qoz_vertex_pool_vb_set_position_ptr(pool(id), 4, 1, 1, 1, 1); }},
        {"pointer colour at the pool size", [&] { return qoz_vertex_pool_vb_set_color_ptr(pool(id), 4, 1, 1, 1, 1); }},
        {"a script's -1", [&] { return qoz_vertex_pool_vb_set_color(0, id, static_cast<unsigned long>(-1), 1, 1, 1, 1); }},
        {"read at the pool size", [&] { return qoz_vertex_pool_vb_get_position(0, id, 4, &v, &v, &v, &v); }},
        {"colour read at the pool size", [&] { return qoz_vertex_pool_vb_get_color(0, id, 4, &v, &v, &v, &v); }},
        {"normal read at the pool size", [&] { return qoz_vertex_pool_vb_get_normal(0, id, 4, &v, &v, &v, &v); }},
        {"pointer read at the pool size", [&] { return qoz_vertex_pool_vb_get_position_ptr(pool(id), 4, &v, &v, &v, &v); }},
        {"pointer colour read at the pool size", [&] { return qoz_vertex_pool_vb_get_color_ptr(pool(id), 4, &v, &v, &v, &v); }},
        {"a point of the pool past the mapping", [&] { return qoz_vertex_pool_vb_set_position(0, small, 4, 1, 1, 1, 1); }},
        {"tangent", [&] { return qoz_vertex_pool_vb_set_tangent(0, id, 0, 1, 1, 1, 1); }},
        {"tangent read", [&] { return qoz_vertex_pool_vb_get_tangent(0, id, 0, &v, &v, &v, &v); }},
        {"freed pointer", [&] { return qoz_vertex_pool_vb_set_color_ptr(dead, 0, 1, 1, 1, 1); }},
        {"null pointer", [&] { return qoz_vertex_pool_vb_get_color_ptr(nullptr, 0, &v, &v, &v, &v); }},
        {"unknown window", [&] { return qoz_vertex_pool_vb_set_color(99, id, 0, 1, 1, 1, 1); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), 0) << c.what;
    // Compares all eight records, including the four beyond the mapping, where a write at index 4
    // would have landed.
    EXPECT_EQ(memcmp(records.data(), before.data(), records.size() * sizeof(vyk::Vertex)), 0);
    // Index 3 is the last one within four mapped records, so the limit taken from the byte size is
    // not one too low.
    EXPECT_EQ(qoz_vertex_pool_vb_set_position(0, small, 3, 1, 1, 1, 1), 1)
        << "the last record mapped";
}

TEST_F(CapiVertexPoolMapped, MapAnswersWhetherTheRendererGaveAnAddress)
{
    const int id = new_pool(2, false);
    // The renderer answers a null address, so the map call has to report 0 for a pool that does
    // exist. The calls after it use an id that has no pool.
    recording->set_answer("gpu_buffer_map", static_cast<void*>(nullptr));
    EXPECT_EQ(qoz_vertex_pool_map_vb(0, id), 0);
    EXPECT_EQ(qoz_vertex_pool_map_vb(0, id + 1000), 0);
    EXPECT_EQ(qoz_vertex_pool_unmap_vb(0, id + 1000), 0);
}

}  // namespace

}  // namespace capi_vertex_pool_test
