// The script API's particle-system and polyline functions on a window of the recording
// renderer: where creators file their nodes and what a failed set-up leaves, emitters and
// actions found by their ids at once and told apart, the update stages, polyline vertices with
// the engine's answers, draw ranges, wide-line points, and counts past what the object made can
// hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/gpu/vertex_pool.h"
#include "core/scene/particle_action.h"
#include "core/scene/particle_emitter.h"
#include "core/scene/particle_pool.h"
#include "core/scene/particle_system.h"
#include "core/scene/polyline.h"
#include "core/scene/polyline_data.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_polyline.h"
#include "host/capi/capi_ps.h"
#include "host/capi/capi_vertex_pool.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_ps_polyline_test {

namespace {

using capitest::StartedCore;
using vyk::vec3;
using vyk::vec4;
namespace capi = qoz::capi;

// Calls the script API by id and checks the result on the engine objects behind those ids. Two
// fixtures start the core and keep its window: one adds a ready particle system, the other has
// helpers to make and look up polylines. Creators answer 1 and write an id, or answer 0 and must
// leave the caller's variable alone. That is why ids start as NO_ID, so an unwanted write shows.
// Tests of refusals also compare node counts in the scene's store or the object's values, since an
// answer of 0 alone would not show that nothing was left behind.
const int NO_ID = -7;
// Matches no window of the core. It goes to calls that must succeed whatever window id they get,
// whereas the emitter and action setters do look the window up and refuse an unknown one.
const int UNREAD_WINDOW = 4242;

// One labelled call of a table. The call is stored and made later in the loop, so a failure there
// can be reported with its label.
struct Case {
    const char* what;
    std::function<int()> call;
};

// Plain float vectors compare with == and are printed component by component when an expectation
// fails.
std::vector<float> floats_of(const vec4& v) { return {v.x, v.y, v.z, v.w}; }
std::vector<float> floats_of(const vec3& v) { return {v.x, v.y, v.z}; }

// Holds a system of 16 particles that live 2 seconds, made through the API in window 0. Tests
// drive it by system_id and inspect it through the system pointer, which belongs to the core and
// is not freed here.
class CapiParticles : public StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        win = window();
        ASSERT_NE(win, nullptr);
        ASSERT_EQ(qoz_ps_create(0, &system_id, 16, 2.0f), 1);
        // The id is resolved through window 0, so this also proves that the creator filed the
        // system in that window.
        system = capi::node_as<vyk::ParticleSystem>(0, system_id, vyk::NODE_TYPE_PARTICLE_SYSTEM);
        ASSERT_NE(system, nullptr);
    }

    // Counts in the scene's store, where a system made for an unknown window is listed too. The
    // fixture's own system makes the count start at 1.
    size_t systems_listed() { return store->get_num_nodes(qoz::SCENE_NODE_TYPE_PARTICLE_SYSTEM); }

    qoz::Window3D* win = nullptr;
    int system_id = NO_ID;
    vyk::ParticleSystem* system = nullptr;
};

// ---- Particle systems ----

TEST_F(CapiParticles, ASystemIsMadeWithItsPoolAndLifetimeInTheWindowGivenOrTheSceneOnly)
{
    EXPECT_EQ(system->get_particle_pool()->get_num_particles(), 16u);
    EXPECT_EQ(system->get_particle_lifetime(), 2.0f);
    EXPECT_EQ(system->get_particle_pool()->get_lifetime(), 2.0f);

    int elsewhere = NO_ID;
    ASSERT_EQ(qoz_ps_create(99, &elsewhere, 4, 1.0f), 1) << "no such window: the scene only";
    EXPECT_EQ(win->fetch_VYK_particle_system(elsewhere), nullptr);
    EXPECT_EQ(qoz_ps_create(0, nullptr, 4, 1.0f), 1) << "the id pointer may be null";
    // The fixture's system, the one filed in the scene only and the one whose id was not asked
    // for.
    EXPECT_EQ(systems_listed(), 3u);
}

TEST_F(CapiParticles, ASystemWithoutAParticlePoolAnswersZeroAndLeavesNoNode)
{
    // Both ways of filing are tried, with a window and in the scene only, since each could leave
    // its own node behind. The one system still listed is the fixture's.
    for (int window_id : {0, 99}) {
        int id = NO_ID;
        EXPECT_EQ(qoz_ps_create(window_id, &id, 0, 1.0f), 0) << "window " << window_id;
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(systems_listed(), 1u) << "window " << window_id;
    }
}

TEST_F(CapiParticles, AnEmittersIdWorksAtOnceWhateverWindowIdItWasMadeWith)
{
    int emitter_id = NO_ID;
    ASSERT_EQ(qoz_ps_create_emitter_point(UNREAD_WINDOW, system_id, &emitter_id), 1);
    ASSERT_NE(emitter_id, NO_ID);
    ASSERT_EQ(system->get_num_emitters(), 1);
    vyk::ParticleEmitter* emitter = system->get_emitter(emitter_id);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->get_emitter_type(), vyk::PARTICLE_EMITTER_TYPE_POINT);

    // Window 0 and the window's real id must both lead to the emitter straight after its creation,
    // with no update or draw in between.
    EXPECT_EQ(qoz_ps_emitter_set_particle_rate_and_speed(0, emitter_id, 4.0f, 0.0f), 1);
    EXPECT_EQ(qoz_ps_emitter_set_particle_rate_and_speed(win->getid(), emitter_id, 4.0f, 0.0f), 1);
    EXPECT_EQ(emitter->get_particle_rate(), 4.0f);
    EXPECT_EQ(capi::scene_data()->get_VYK_node(emitter_id), emitter)
        << "filed in the scene's store too, which windows copy from";

    float at[3] = {1, 2, 3};
    float still[3] = {0, 0, 0};
    ASSERT_EQ(qoz_ps_emitter_set_spawn_positions(0, emitter_id, at, at), 1);
    ASSERT_EQ(qoz_ps_emitter_set_spawn_directions(0, emitter_id, still, still), 1);
    // One second at a rate of 4 gives 4 particles, which fit the pool of 16 and are still within
    // their lifetime of 2.
    ASSERT_EQ(qoz_ps_process_particle_emitters(UNREAD_WINDOW, system_id, 1.0f), 1);
    unsigned long alive = 0;
    ASSERT_EQ(qoz_ps_get_num_alive_particles(UNREAD_WINDOW, system_id, &alive), 1);
    ASSERT_EQ(alive, 4u);
    vyk::ParticlePool* pool = system->get_particle_pool();
    for (size_t slot = 0; slot < pool->get_num_particles(); ++slot) {
        // Slots with no life left hold no particle, so their positions mean nothing and are
        // skipped. The live ones must sit exactly on the point, as minimum and maximum are equal
        // and the speed is zero.
        if (pool->get_life()[slot] > 0.0f) {
            EXPECT_EQ(floats_of(pool->get_positions()[slot]), (std::vector<float>{1, 2, 3}))
                << "slot " << slot;
        }
    }
}

TEST_F(CapiParticles, ActionsAreMadeOfTheirTypeAndTheSettersTellEmittersFromActions)
{
    int gravity_id = NO_ID;
    int size_id = NO_ID;
    int emitter_id = NO_ID;
    ASSERT_EQ(qoz_ps_create_action_gravity(0, system_id, &gravity_id), 1);
    ASSERT_EQ(qoz_ps_create_action_size(0, system_id, &size_id), 1);
    ASSERT_EQ(qoz_ps_create_emitter_point(0, system_id, &emitter_id), 1);
    vyk::ParticleAction* gravity = system->get_action(gravity_id);
    vyk::ParticleAction* sizes = system->get_action(size_id);
    ASSERT_NE(gravity, nullptr);
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(gravity->get_action_type(), vyk::PARTICLE_ACTION_TYPE_GRAVITY);
    EXPECT_EQ(sizes->get_action_type(), vyk::PARTICLE_ACTION_TYPE_SIZE);

    // Valid values go in first, so that the checks after the refused calls have something to find
    // unchanged.
    float down[3] = {0, -1, 0};
    ASSERT_EQ(qoz_ps_action_set_gravity(0, gravity_id, down), 1);
    ASSERT_EQ(qoz_ps_action_add_size(0, size_id, 2.0f), 1);
    EXPECT_EQ(sizes->get_num_sizes(), 1u);

    // Differs from the gravity already set, so a refused call that wrote its argument all the same
    // would show up below.
    float v[3] = {5, 5, 5};
    // Emitters, actions and the system are all nodes with ids of the same kind, so a setter has to
    // check the type behind the id and not just that the node exists. The last two entries are
    // creators given a parent that is missing or is not a system.
    const Case refused[] = {
        {"spawn positions of an action", [&] { return qoz_ps_emitter_set_spawn_positions(0, gravity_id, v, v); }},
        {"spawn directions of an action", [&] { return qoz_ps_emitter_set_spawn_directions(0, size_id, v, v); }},
        {"rate of an action", [&] { return qoz_ps_emitter_set_particle_rate_and_speed(0, gravity_id, 1, 1); }},
        {"rate of the system", [&] { return qoz_ps_emitter_set_particle_rate_and_speed(0, system_id, 1, 1); }},
        {"gravity of an emitter", [&] { return qoz_ps_action_set_gravity(0, emitter_id, v); }},
        {"size of an emitter", [&] { return qoz_ps_action_add_size(0, emitter_id, 1); }},
        {"null minimum", [&] { return qoz_ps_emitter_set_spawn_positions(0, emitter_id, nullptr, v); }},
        {"null maximum", [&] { return qoz_ps_emitter_set_spawn_directions(0, emitter_id, v, nullptr); }},
        {"null gravity", [&] { return qoz_ps_action_set_gravity(0, gravity_id, nullptr); }},
        {"an unknown window", [&] { return qoz_ps_action_add_size(99, size_id, 1); }},
        {"an emitter of a missing system", [&] { return qoz_ps_create_emitter_point(0, system_id + 1000, &emitter_id); }},
        {"an action of an emitter", [&] { return qoz_ps_create_action_size(0, emitter_id, &size_id); }},
    };
    for (const Case& c : refused)
        EXPECT_EQ(c.call(), 0) << c.what;
    // Still the first gravity, one size, one emitter and two actions: no refused call changed a
    // value or attached a node to the system.
    EXPECT_EQ(floats_of(gravity->get_gravity()), (std::vector<float>{0, -1, 0}));
    EXPECT_EQ(sizes->get_num_sizes(), 1u);
    EXPECT_EQ(system->get_num_emitters(), 1);
    EXPECT_EQ(system->get_num_actions(), 2);
}

TEST_F(CapiParticles, TheStagesAgeAndCountTheParticlesAndANullCountIsRefused)
{
    int emitter_id = NO_ID;
    ASSERT_EQ(qoz_ps_create_emitter_point(0, system_id, &emitter_id), 1);
    ASSERT_EQ(qoz_ps_emitter_set_particle_rate_and_speed(0, emitter_id, 3.0f, 1.0f), 1);
    // Starts at a value the system cannot reach, so a call that answered 1 without writing the
    // count would fail the check.
    unsigned long alive = 99;
    // Three particles are spawned in this second and their life goes from 2 to 1. The later
    // lifetime update takes the remaining second, which leaves none alive.
    ASSERT_EQ(qoz_ps_process_particles(0, system_id, 1.0f), 1);
    ASSERT_EQ(qoz_ps_get_num_alive_particles(0, system_id, &alive), 1);
    EXPECT_EQ(alive, 3u) << "spawned, then a second of their two";
    ASSERT_EQ(qoz_ps_process_particle_actions(0, system_id, 1.0f), 1);
    ASSERT_EQ(qoz_ps_update_particles_lifetime(0, system_id, 1.0f), 1);
    ASSERT_EQ(qoz_ps_get_num_alive_particles(0, system_id, &alive), 1);
    EXPECT_EQ(alive, 0u);

    EXPECT_EQ(qoz_ps_get_num_alive_particles(0, system_id, nullptr), 0);
    EXPECT_EQ(qoz_ps_process_particles(0, system_id + 1000, 1.0f), 0);
    // The id is valid but names an emitter, so it is the type check that refuses it.
    EXPECT_EQ(qoz_ps_update_particles_lifetime(0, emitter_id, 1.0f), 0) << "an emitter's id";
    EXPECT_EQ(qoz_ps_render_particles(0, system_id + 1000), 0);
    EXPECT_EQ(qoz_ps_render_particles(UNREAD_WINDOW, system_id), 1);
}

// ---- Polylines ----

class CapiPolyline : public StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        win = window();
        ASSERT_NE(win, nullptr);
    }

    // Counts in the scene's store, so lines filed without a window are included. This fixture
    // makes none itself, and the count starts at 0.
    size_t polylines_listed() { return store->get_num_nodes(qoz::SCENE_NODE_TYPE_POLYLINE); }

    // Looks in window 0 only. A line that was filed just in the scene gives null here, although
    // polylines_listed() counts it.
    vyk::Polyline* polyline(int id)
    {
        return capi::node_as<vyk::Polyline>(0, id, vyk::NODE_TYPE_POLYLINE);
    }

    // Makes a line strip of n vertices in window 0. It uses EXPECT because gtest's ASSERT macros
    // return without a value and so cannot stand in a function that returns one. After a failure
    // the caller gets NO_ID.
    int new_polyline(unsigned long n)
    {
        int id = NO_ID;
        EXPECT_EQ(qoz_polyline_create_v2(0, &id, n, 1), 1);
        return id;
    }

    qoz::Window3D* win = nullptr;
};

TEST_F(CapiPolyline, CreatorsFileInTheWindowGivenAndAFailedAllocationLeavesNoNode)
{
    int plain = NO_ID;
    ASSERT_EQ(qoz_polyline_create(0, &plain), 1);
    ASSERT_NE(polyline(plain), nullptr);
    // The plain creator allocates no vertices, so the line exists as a node with a count of 0.
    EXPECT_EQ(polyline(plain)->get_num_vertices(nullptr), 0u);
    const int strip = new_polyline(5);
    EXPECT_EQ(polyline(strip)->get_num_vertices(nullptr), 5u);
    EXPECT_EQ(polyline(strip)->get_polyline_data()->get_primitive_type(),
              vyk::PRIMITIVE_TYPE_LINE_STRIP);
    int elsewhere = NO_ID;
    ASSERT_EQ(qoz_polyline_create(99, &elsewhere), 1) << "no such window: the scene only";
    EXPECT_EQ(polyline(elsewhere), nullptr);
    // The empty line, the strip and the one filed in the scene only.
    EXPECT_EQ(polylines_listed(), 3u);

    // A script's -1 arrives as the largest unsigned long. Neither that nor 0 can be allocated, and
    // the node count must stay at the three made above.
    for (unsigned long n : {0ul, static_cast<unsigned long>(-1)}) {
        int id = NO_ID;
        EXPECT_EQ(qoz_polyline_create_v2(0, &id, n, 0), 0) << n << " vertices";
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(polylines_listed(), 3u) << n << " vertices";
    }
}

TEST_F(CapiPolyline, VertexSettersAnswerWhatTheEngineAnswered)
{
    const int id = new_polyline(3);
    float p[4] = {1, 2, 3, 1};
    float c[4] = {0, 1, 0, 1};
    EXPECT_EQ(qoz_polyline_set_vertex_position(id, 2, 4, 5, 6, 1), 1);
    EXPECT_EQ(qoz_polyline_set_vertex_color(id, 2, 1, 0, 0, 1), 1);
    EXPECT_EQ(qoz_polyline_set_vertex_position_color(id, 1, p, c), 1);
    EXPECT_EQ(floats_of(polyline(id)->get_vertex_color(1)), (std::vector<float>{0, 1, 0, 1}));
    EXPECT_EQ(floats_of(polyline(id)->get_vertex_position(1)), (std::vector<float>{1, 2, 3}));

    // The line has vertices 0 to 2, so index 3 is the first one refused.
    const Case refused[] = {
        {"position past the vertices", [&] { return qoz_polyline_set_vertex_position(id, 3, 0, 0, 0, 1); }},
        {"colour past the vertices", [&] { return qoz_polyline_set_vertex_color(id, 3, 0, 0, 0, 1); }},
        {"both past the vertices", [&] { return qoz_polyline_set_vertex_position_color(id, 3, p, c); }},
        {"null position", [&] { return qoz_polyline_set_vertex_position_color(id, 0, nullptr, c); }},
        {"null colour", [&] { return qoz_polyline_set_vertex_position_color(id, 0, p, nullptr); }},
        {"null positions", [&] { return qoz_polyline_set_vertices_position(id, nullptr, 0, 1); }},
        {"null colours", [&] { return qoz_polyline_set_vertices_color(id, nullptr, 0, 1); }},
        {"a missing polyline", [&] { return qoz_polyline_set_vertex_position(id + 1000, 0, 0, 0, 0, 1); }},
        {"a missing polyline's pair", [&] { return qoz_polyline_set_vertex_position_color(id + 1000, 0, p, c); }},
    };
    for (const Case& r : refused)
        EXPECT_EQ(r.call(), 0) << r.what;
    // The null colour case came with a valid position of 1, 2, 3 for this vertex. That it still
    // reads zero shows the pair is checked as a whole before either half is written.
    EXPECT_EQ(floats_of(polyline(id)->get_vertex_position(0)), (std::vector<float>{0, 0, 0}))
        << "untouched by the refused calls";
}

TEST_F(CapiPolyline, ArrayFormsCopyOnlyTheVerticesThePolylineHas)
{
    const int id = new_polyline(3);
    // Each array holds two vertices of four floats, with the second starting at element 4. The
    // source is read from its beginning whatever the first vertex to write is.
    const float positions[8] = {1, 1, 1, 1, 2, 2, 2, 1};
    const float colours[8] = {1, 0, 0, 1, 0, 0, 1, 1};
    struct Range {
        unsigned long first;
        unsigned long count;
    };
    // Past the vertices nothing is written, also for a script's -1 as first or count.
    const Range ranges[] = {{3, 2}, {static_cast<unsigned long>(-1), 2},
                            {static_cast<unsigned long>(INT_MAX) + 5, 2}};
    // These calls answer 1 although they write nothing: a range wholly outside the line is an
    // empty copy, not an error. The start INT_MAX + 5 would become negative if it were narrowed to
    // an int, and so could slip past a check against the vertex count.
    for (const Range& r : ranges) {
        EXPECT_EQ(qoz_polyline_set_vertices_position(id, const_cast<float*>(positions), r.first, r.count), 1);
        EXPECT_EQ(qoz_polyline_set_vertices_color(id, const_cast<float*>(colours), r.first, r.count), 1);
    }
    EXPECT_EQ(floats_of(polyline(id)->get_vertex_position(2)), (std::vector<float>{0, 0, 0}));
    // From vertex 2 of 3 there is room for one vertex, so only the first four floats are read.
    // Without that limit the copy would run past both the line and the array.
    ASSERT_EQ(qoz_polyline_set_vertices_position(id, const_cast<float*>(positions), 2,
                                                 static_cast<unsigned long>(-1)),
              1)
        << "a count past the vertices stops at the last one";
    EXPECT_EQ(floats_of(polyline(id)->get_vertex_position(2)), (std::vector<float>{1, 1, 1}));
    // Array vertices 0 and 1 go to line vertices 1 and 2, so vertex 2 takes the second colour,
    // blue.
    ASSERT_EQ(qoz_polyline_set_vertices_color(id, const_cast<float*>(colours), 1, 2), 1);
    EXPECT_EQ(floats_of(polyline(id)->get_vertex_color(2)), (std::vector<float>{0, 0, 1, 1}));
}

TEST_F(CapiPolyline, OffsetsAreClampedAndADrawRangeIsKeptAsGiven)
{
    const int id = new_polyline(10);
    // The same data object is read after each call, so the setters have to change it in place.
    vyk::PolylineData* data = polyline(id)->get_polyline_data();
    struct Offsets {
        int start;
        int end;
        uint32_t first;
        uint32_t count;
    };
    // The offsets are numbers of vertices left out at the start and at the end. Of 10 vertices, 2
    // and 3 leave 10 - 2 - 3 = 5 from vertex 2. A start of -4 counts as 0, and 12 stops at 10 with
    // nothing left. With 4 and 20 the count would be negative and becomes 0, which matters because
    // the field is unsigned and would wrap to a huge number.
    const Offsets cases[] = {{2, 3, 2, 5}, {-4, 0, 0, 10}, {12, 0, 10, 0}, {4, 20, 4, 0}};
    for (const Offsets& c : cases) {
        ASSERT_EQ(qoz_polyline_set_vertex_offsets(id, c.start, c.end), 1);
        EXPECT_EQ(data->draw_range_first, c.first) << c.start << ", " << c.end;
        EXPECT_EQ(data->draw_range_count, c.count) << c.start << ", " << c.end;
    }
    // Unlike the offsets, a draw range is stored without clamping, so 1000 stays in the data even
    // though only 7 vertices follow vertex 3.
    ASSERT_EQ(qoz_polyline_set_vertex_draw_range(id, 3, 1000), 1);
    EXPECT_EQ(data->draw_range_first, 3u);
    EXPECT_EQ(data->draw_range_count, 1000u) << "the draw keeps within the vertices";
    EXPECT_EQ(qoz_polyline_set_vertex_draw_range(id + 1000, 0, 1), 0);
    EXPECT_EQ(qoz_polyline_set_vertex_offsets(id + 1000, 0, 1), 0);
}

TEST_F(CapiPolyline, AWideLineNeedsAWindowWithARendererBeforeAnythingIsMade)
{
    int id = NO_ID;
    // A plain polyline falls back to the scene when the window is unknown, but a wide line is
    // refused.
    EXPECT_EQ(qoz_polyline_wideline_create(99, &id, 8, 2.0f), 0) << "no such window";
    EXPECT_EQ(id, NO_ID);
    EXPECT_EQ(polylines_listed(), 0u);

    ASSERT_EQ(qoz_polyline_wideline_create(0, &id, 8, 2.0f), 1);
    EXPECT_EQ(polyline(id)->get_polyline_data()->get_primitive_type(),
              vyk::PRIMITIVE_TYPE_LINE_STRIP_ADJACENCY);
    int failed = NO_ID;
    EXPECT_EQ(qoz_polyline_wideline_create(0, &failed, 0, 2.0f), 0) << "no vertices";
    EXPECT_EQ(failed, NO_ID);
    EXPECT_EQ(polylines_listed(), 1u);

    const int window_id = win->getid();
    ASSERT_TRUE(core->cleanup_window3d(window_id));
    // The window has to be still there and only its renderer gone. Otherwise the refusal below
    // would merely repeat the unknown window case from the start of the test.
    ASSERT_EQ(capi::window(window_id), win);
    ASSERT_EQ(win->get_renderer(), nullptr);
    EXPECT_EQ(qoz_polyline_wideline_create(window_id, &failed, 8, 2.0f), 0) << "no renderer";
    EXPECT_EQ(failed, NO_ID);
    // The one line listed is the good one made earlier; neither failed call added another.
    EXPECT_EQ(polylines_listed(), 1u);
}

TEST_F(CapiPolyline, WideLinePointsWithoutAColourAreWhiteAndTheFirstGivesMinusOne)
{
    int id = NO_ID;
    ASSERT_EQ(qoz_polyline_wideline_create(0, &id, 8, 2.0f), 1);
    vyk::Polyline* line = polyline(id);
    // The whole line is painted red first, so white found later must have been written by adding a
    // point and cannot be a starting value.
    for (unsigned long k = 0; k < 8; ++k)
        ASSERT_EQ(qoz_polyline_set_vertex_color(id, k, 1, 0, 0, 1), 1);

    float first[4] = {0, 0, 0, 1};
    float second[4] = {1, 0, 0, 1};
    float third[4] = {1, 1, 0, 1};
    float green[4] = {0, 1, 0, 1};
    int index = 99;
    ASSERT_EQ(qoz_polyline_wideline_add_point(id, first, nullptr, &index), 1);
    EXPECT_EQ(index, -1);
    ASSERT_EQ(qoz_polyline_wideline_add_point(id, second, nullptr, &index), 1);
    // The loop below and the check of the green vertex both count from this index, so a negative
    // one has to stop the test here.
    ASSERT_GE(index, 0);
    // Runs to one past the index returned, because adding a point also fills the vertex after it.
    for (int k = 0; k <= index + 1; ++k)
        EXPECT_EQ(floats_of(line->get_vertex_color(k)), (std::vector<float>{1, 1, 1, 1}))
            << "vertex " << k;
    ASSERT_EQ(qoz_polyline_wideline_add_point(id, third, green, nullptr), 1)
        << "the index pointer may be null";
    // The third call was given no index pointer, so index still holds the second point's answer.
    // The vertex after it was white a moment ago and now has the third point's green, so a new
    // point overwrites the end vertex that the one before it left.
    EXPECT_EQ(floats_of(line->get_vertex_color(index + 1)), (std::vector<float>{0, 1, 0, 1}));

    index = 99;
    EXPECT_EQ(qoz_polyline_wideline_add_point(id, nullptr, green, &index), 0);
    // A refused point leaves the caller's index as it was.
    EXPECT_EQ(index, 99);
    EXPECT_EQ(qoz_polyline_wideline_add_point(id + 1000, first, nullptr, &index), 0);
    // Starting over means the next point has no predecessor to form a segment with, hence -1 once
    // more.
    ASSERT_EQ(qoz_polyline_wideline_reset_points(id), 1);
    ASSERT_EQ(qoz_polyline_wideline_add_point(id, first, nullptr, &index), 1);
    EXPECT_EQ(index, -1) << "the first point again after a reset";
    EXPECT_EQ(qoz_polyline_wideline_reset_points(id + 1000), 0);
}

// ---- Counts past what the object holds ----

// Every polyline vertex, wide-line point and particle is a vertex of a buffer whose bytes the
// renderer counts in 32 bits: a creator given more refuses with one line naming itself, the
// count and the limit, before it takes memory or files a node.
TEST_F(CapiPolyline, CountsPastWhatTheObjectHoldsAreRefusedWithOneLineBeforeAnythingIsMade)
{
    // This is 2^26 - 1, written out because the expected messages contain it as text. The two
    // asserts tie it to the engine's constants, so a changed limit stops the test here and not in
    // a mismatch of messages.
    const unsigned long limit = 67108863;
    ASSERT_EQ(vyk::Polyline::MAX_VERTICES, limit);
    ASSERT_EQ(vyk::VertexPool::MAX_VERTICES, limit);
    // Pairs each creator with the message it must log, as a format whose %lu takes the refused
    // count. The lambdas bring the different parameter orders into one shape, with the id pointer
    // first and the count second.
    const struct {
        const char* told;
        std::function<int(int*, unsigned long)> create;
    } creators[] = {
        {"qoz_polyline_create_v2: %lu vertices, more than the 67108863 a polyline holds",
         [](int* id, unsigned long n) { return qoz_polyline_create_v2(0, id, n, 1); }},
        {"qoz_polyline_wideline_create: %lu points, more than the 67108863 a polyline holds",
         [](int* id, unsigned long n) { return qoz_polyline_wideline_create(0, id, n, 2.0f); }},
        {"qoz_ps_create: %lu particles, more than the 67108863 a particle system holds",
         [](int* id, unsigned long n) { return qoz_ps_create(0, id, n, 1.0f); }},
        {"QOZ_C_VertexPool_Init: %lu vertices, more than the 67108863 a vertex pool holds",
         [](int* id, unsigned long n) { return QOZ_C_VertexPool_Init(n, true, id); }},
    };
    // Sums over all node types, because the creators make different kinds and a stray node of any
    // type has to be noticed.
    const auto nodes_listed = [this] {
        size_t count = 0;
        for (int kind = 0; kind < qoz::NUM_SCENE_NODE_TYPES; ++kind)
            count += store->get_num_nodes(static_cast<qoz::SCENE_NODE_TYPE>(kind));
        return count;
    };
    LogCapture log;
    for (const auto& creator : creators) {
        // Tries the smallest count that must be refused, 67108864, and one far above it,
        // 268435456.
        for (unsigned long count : {limit + 1, 1ul << 28}) {
            char told[160];
            std::snprintf(told, sizeof told, creator.told, count);
            SCOPED_TRACE(told);
            // Taken anew in each round, so the comparison holds whatever the scene listed before.
            const size_t listed = nodes_listed();
            int id = NO_ID;
            EXPECT_EQ(creator.create(&id, count), 0);
            EXPECT_EQ(id, NO_ID);
            EXPECT_EQ(nodes_listed(), listed);
            const std::vector<std::string> lines = log.lines();
            // One capture runs through all rounds, but the text differs in each by the creator's
            // name or the count. Lines logged by earlier rounds therefore do not match, and
            // exactly one means the refusal was told once and not repeated by a deeper call.
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) {
                                        // A substring is enough, so anything the log puts around
                                        // the message does not matter.
                                        return line.find(told) != std::string::npos;
                                    }),
                      1);
        }
    }
}

}  // namespace

}  // namespace capi_ps_polyline_test
