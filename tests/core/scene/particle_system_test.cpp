// Particle systems on the CPU: the pool's allocation, emitters that owe their rate and carry the
// fraction, point spawns drawn from the seeded generator, gravity and size actions, ageing, the
// live particles packed into the vertex pool with their fading alpha, and a system without a
// pool or with a lifetime of 0 that answers without dividing by it.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "core/base/math.h"
#include "core/base/vec4.h"
#include "core/foundation/node_type.h"
#include "core/gpu/vertex_pool.h"
#include "core/gpu/vertex_pool_data.h"
#include "core/scene/particle_action.h"
#include "core/scene/particle_emitter.h"
#include "core/scene/particle_pool.h"
#include "core/scene/particle_system.h"
#include "tests/support/recording_renderer.h"

namespace {

using vyk::Math;
using vyk::ParticleAction;
using vyk::ParticleEmitter;
using vyk::ParticlePool;
using vyk::ParticleSystem;
using vyk::vec3;
using vyk::vec4;

// Tests that check random results seed with this value twice: just before the code under test
// draws, and again before the expected values are drawn. Both sides then consume the same
// sequence, so the order and number of draws is part of what is checked.
const unsigned int SEED = 1234;
// Ordered comparisons with this value are false, so a guard written as "<= 0" lets it through
// while one written as "> 0" stops it. It serves below as a rate and as a lifetime.
const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// An emitter that puts every particle exactly on its own position, still: slots show which
// emitter spawned them, and no random number is drawn that a test did not expect.
ParticleEmitter* still_emitter(ParticleSystem& system, float rate, const vec3& at)
{
    ParticleEmitter* emitter = system.create_emitter();
    emitter->set_particle_rate(rate);
    emitter->set_position(at.x, at.y, at.z);
    // Equal bounds shrink the spawn box to a point, so the offset added to the emitter's position
    // is zero.
    emitter->set_spawn_positions(vec3(), vec3());
    // A zero direction gives a zero velocity whatever the speed is. A test that wants motion sets
    // its own direction afterwards, as the gravity test does.
    emitter->set_spawn_directions(vec3(), vec3());
    // With no variance the speed is exact, which matters once a test replaces the zero direction:
    // a direction of (1, 2, 0) at speed 3 then gives exactly (3, 6, 0).
    emitter->set_particle_speed_variance(0.0f);
    return emitter;
}

std::vector<size_t> spawned_slots(ParticlePool* pool)
{
    // Copies the slots taken by the latest emission pass out of the pool's own array, so the
    // result does not change when a later pass rewrites that array. A count of 0 gives an empty
    // vector.
    return std::vector<size_t>(pool->get_spawned(), pool->get_spawned() + pool->get_num_spawned());
}

std::vector<size_t> spawned_copy_slots(ParticlePool* pool)
{
    const size_t* slots = pool->get_spawned_copy();
    return std::vector<size_t>(slots, slots + pool->get_num_spawned_copy());
}

void expect_vec3(const vec3& got, const vec3& expected)
{
    // The comparison allows a few units in the last place, since the expected values are often
    // recomputed in the test. It does not stop the test on a mismatch, so all three components are
    // reported.
    EXPECT_FLOAT_EQ(got.x, expected.x);
    EXPECT_FLOAT_EQ(got.y, expected.y);
    EXPECT_FLOAT_EQ(got.z, expected.z);
}

// ---- Objects and the pool ----

TEST(ParticleSystemTest, SystemEmittersAndActionsAreObjectsOfTheirOwnTypesWithTheirDefaults)
{
    ParticleSystem system;
    EXPECT_EQ(system.get_type(), vyk::NODE_TYPE_PARTICLE_SYSTEM);
    EXPECT_TRUE(system.is_type_of(vyk::NODE_TYPE_OBJECT));
    EXPECT_FLOAT_EQ(system.get_particle_lifetime(), 1.0f);
    // The pool comes into being in initialize, so until then the getter answers null and callers
    // have to check it.
    EXPECT_EQ(system.get_particle_pool(), nullptr);

    ParticleEmitter* emitter = system.create_emitter();
    EXPECT_EQ(emitter->get_type(), vyk::NODE_TYPE_PARTICLE_EMITTER);
    EXPECT_TRUE(emitter->is_type_of(vyk::NODE_TYPE_OBJECT));
    EXPECT_EQ(emitter->get_emitter_type(), vyk::PARTICLE_EMITTER_TYPE_POINT);
    // The test with another emitter type leaves this default in place and relies on it: 50 per
    // second over 0.05 s is 2.5 particles.
    EXPECT_FLOAT_EQ(emitter->get_particle_rate(), 50.0f);
    EXPECT_FLOAT_EQ(emitter->get_spawn_carry(), 0.0f);

    ParticleAction* action = system.create_action();
    EXPECT_EQ(action->get_type(), vyk::NODE_TYPE_PARTICLE_ACTION);
    EXPECT_TRUE(action->is_type_of(vyk::NODE_TYPE_OBJECT));
    EXPECT_EQ(action->get_action_type(), vyk::PARTICLE_ACTION_TYPE_GRAVITY);
    expect_vec3(action->get_gravity(), vec3(0.0f, -9.81f, 0.0f));
    EXPECT_EQ(action->get_num_sizes(), 0u);
}

TEST(ParticleSystemTest, APoolStartsDeadStillAndScatteredWithTheSystemsLifetime)
{
    const size_t n = 16;
    ParticleSystem system;
    system.set_particle_lifetime(2.5f);
    // Seeded directly before initialize, so that the scatter of the positions takes the first
    // numbers of the sequence.
    Math::srnd(SEED);
    ASSERT_TRUE(system.initialize(n));
    ParticlePool* pool = system.get_particle_pool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->get_num_particles(), n);
    EXPECT_FLOAT_EQ(pool->get_lifetime(), 2.5f);
    EXPECT_EQ(pool->get_spawn_cursor(), 0u);
    EXPECT_EQ(pool->get_num_spawned(), 0u);
    EXPECT_EQ(pool->get_num_spawned_copy(), 0u);
    EXPECT_EQ(pool->get_spare_count(), 0u);

    // Replays the scatter. The loop has to draw exactly three numbers per particle, x then y then
    // z, because one draw more or less would shift the expected positions of the particles after
    // it.
    Math::srnd(SEED);
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pool->get_indices()[i], i);
        // A life of 0 means dead. The particles already have positions inside the -10 to 10 cube,
        // but they are neither counted as alive nor drawn.
        EXPECT_EQ(pool->get_life()[i], 0.0f);
        EXPECT_EQ(pool->get_sizes()[i], 1.0f);
        expect_vec3(pool->get_velocities()[i], vec3());
        // Each draw gets its own statement because C++ does not fix the order in which constructor
        // arguments in parentheses are evaluated. Drawing inside vec3(...) could swap the axes.
        const float x = Math::rnd(-10.0f, 10.0f);
        const float y = Math::rnd(-10.0f, 10.0f);
        const float z = Math::rnd(-10.0f, 10.0f);
        expect_vec3(pool->get_positions()[i], vec3(x, y, z));
        EXPECT_EQ(pool->get_spare_ints()[i], 0);
        expect_vec3(pool->get_spare_vectors_a()[i], vec3());
        expect_vec3(pool->get_spare_vectors_b()[i], vec3());
    }
    EXPECT_EQ(system.get_num_alive_particles(), 0u);

    // Points with one array per attribute, as many as particles.
    vyk::VertexPool* points = pool->get_vertex_pool();
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->get_pool_size(), n);
    EXPECT_NE(points->get_position_ptr(), nullptr);
    EXPECT_EQ(points->get_pool_ptr(), nullptr);
    EXPECT_EQ(points->get_vertex_pool_data()->get_primitive_type(), vyk::PRIMITIVE_TYPE_POINTS);
}

TEST(ParticleSystemTest, ASecondInitializeKeepsThePoolAndAFailedOneLeavesNone)
{
    ParticleSystem system;
    ASSERT_TRUE(system.initialize(8));
    ParticlePool* pool = system.get_particle_pool();
    // The second call answers true without allocating: 100 particles are asked for, yet the same
    // pool of 8 stays. To get another size the system has to be terminated first.
    EXPECT_TRUE(system.initialize(100));
    EXPECT_EQ(system.get_particle_pool(), pool);
    EXPECT_EQ(pool->get_num_particles(), 8u);

    ParticleSystem empty;
    // A count of 0 is refused and leaves the pool pointer null. That is why the next initialize
    // with 4 allocates instead of being taken for a repeated call.
    EXPECT_FALSE(empty.initialize(0));
    EXPECT_EQ(empty.get_particle_pool(), nullptr);
    ASSERT_TRUE(empty.initialize(4));
    EXPECT_EQ(empty.get_particle_pool()->get_num_particles(), 4u);
}

TEST(ParticleSystemTest, TheLifetimeReachesThePoolBeforeAndAfterInitialize)
{
    ParticleSystem system;
    system.set_particle_lifetime(3.0f);
    ASSERT_TRUE(system.initialize(4));
    EXPECT_FLOAT_EQ(system.get_particle_pool()->get_lifetime(), 3.0f);
    // The pool holds its own lifetime, so the setter has to pass a change on to an existing pool
    // as well as keep it for a pool made later.
    system.set_particle_lifetime(0.25f);
    EXPECT_FLOAT_EQ(system.get_particle_lifetime(), 0.25f);
    EXPECT_FLOAT_EQ(system.get_particle_pool()->get_lifetime(), 0.25f);
}

// ---- Emitting ----

TEST(ParticleSystemTest, AnEmitterCarriesTheFractionOfAParticleItOwes)
{
    // What one emission call is expected to spawn, and the fraction left over for the next call.
    struct Step {
        size_t spawned;
        float carry;
    };
    struct Case {
        float rate, dt;
        std::vector<Step> steps;
    };
    // Row one: 50 * 0.05 = 2.5, so 2 spawn and 0.5 is carried; then 2.5 + 0.5 = 3 spawn and
    // nothing is left; then 2.5 again. In row two a single call owes only half a particle, so the
    // first one appears on the second call.
    const Case cases[] = {
        {50.0f, 0.05f, {{2, 0.5f}, {3, 0.0f}, {2, 0.5f}}},
        {50.0f, 0.01f, {{0, 0.5f}, {1, 0.0f}}},
        {10.0f, 0.25f, {{2, 0.5f}, {3, 0.0f}}},
        {0.0f, 1.0f, {{0, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", dt " << c.dt);
        ParticleSystem system;
        // Room for 100 keeps a full pool from cutting the counts short; the longest row spawns 7
        // in all.
        ASSERT_TRUE(system.initialize(100));
        ParticleEmitter* emitter = still_emitter(system, c.rate, vec3());
        size_t alive = 0;
        for (const Step& step : c.steps) {
            EXPECT_EQ(system.process_particle_emitters(c.dt), step.spawned);
            EXPECT_FLOAT_EQ(emitter->get_spawn_carry(), step.carry);
            // The counts add up because this call emits without ageing, so nothing dies between
            // the steps.
            alive += step.spawned;
            EXPECT_EQ(system.get_num_alive_particles(), alive);
        }
    }
}

TEST(ParticleSystemTest, RatesThatOweNoWholeParticleSpawnNoneAndKeepTheCarryANumber)
{
    struct Case {
        const char* name;
        float rate, dt;
        int owed;
        float carry;
    };
    // Both negative rows multiply to -2.5, which owes 0 particles but leaves a carry of 0.5, not a
    // negative one. The last two rows exceed what an int can hold; converting such a float to int
    // is undefined in C++, so the count has to be limited to INT_MAX before the conversion, and
    // the carry is reset to 0.
    const Case cases[] = {
        {"negative rate", -50.0f, 0.05f, 0, 0.5f},
        {"negative time", 50.0f, -0.05f, 0, 0.5f},
        {"rate not a number", NOT_A_NUMBER, 0.1f, 0, 0.0f},
        {"infinite rate", std::numeric_limits<float>::infinity(), 0.1f, INT_MAX, 0.0f},
        {"more than an int counts", 1e30f, 1.0f, INT_MAX, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The emitter is asked directly, without a system or pool, so the count it owes is seen
        // before a pool's room can limit it.
        ParticleEmitter* emitter = new ParticleEmitter;
        emitter->set_particle_rate(c.rate);
        EXPECT_EQ(emitter->get_num_particles_to_spawn(c.dt), c.owed);
        EXPECT_FLOAT_EQ(emitter->get_spawn_carry(), c.carry);
        emitter->release(nullptr, nullptr);
    }
}

TEST(ParticleSystemTest, EmittersShareOneScanOfThePoolInListOrder)
{
    ParticleSystem system;
    // Two emitters owe 8 each, 16 in all, for 10 slots. The first takes slots 0 to 7, and the
    // second continues from there and gets only 8 and 9.
    ASSERT_TRUE(system.initialize(10));
    still_emitter(system, 8.0f, vec3(1, 0, 0));
    still_emitter(system, 8.0f, vec3(2, 0, 0));
    ParticlePool* pool = system.get_particle_pool();

    EXPECT_EQ(system.process_particle_emitters(1.0f), 10u);
    const std::vector<size_t> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(spawned_slots(pool), all);
    EXPECT_EQ(spawned_copy_slots(pool), all);
    // The cursor stands one past the last slot looked at, here the end of the pool.
    EXPECT_EQ(pool->get_spawn_cursor(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(pool->get_positions()[i].x, i < 8 ? 1.0f : 2.0f);
        EXPECT_FLOAT_EQ(pool->get_life()[i], 1.0f);
    }

    // A full pool: what finds no dead slot is neither spawned nor owed afterwards.
    EXPECT_EQ(system.process_particle_emitters(1.0f), 0u);
    EXPECT_EQ(pool->get_num_spawned(), 0u);
    // The second emitter went short twice, by 6 and then by 8. A carry of 0 shows that the
    // shortfall is dropped, so a crowded pool does not cause a burst once slots become free.
    EXPECT_FLOAT_EQ(system.get_emitter_by_index(1)->get_spawn_carry(), 0.0f);

    // Slots freed in the middle are found again, from the front.
    pool->get_life()[3] = 0.0f;
    // Ageing goes on below zero for dead particles, so a slot with negative life has to count as
    // free just like one at exactly 0.
    pool->get_life()[6] = -0.5f;
    EXPECT_EQ(system.process_particle_emitters(1.0f), 2u);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(spawned_slots(pool), (std::vector<size_t>{3, 6}));
    // The scan starts at the front again on each call. The first emitter wants 8, finds 2 and so
    // runs on to the end of the pool.
    EXPECT_EQ(pool->get_spawn_cursor(), 10u);
}

TEST(ParticleSystemTest, APointEmitterPlacesAndLaunchesFromItsOwnPositionWithSeededDraws)
{
    const vec3 at(5, -2, 1);
    // The bounds differ from axis to axis, so a mixed-up axis or a swapped minimum and maximum
    // changes the result.
    const vec3 position_min(-1, -2, -3), position_max(1, 2, 3);
    const vec3 direction_min(-1, 0, -0.5f), direction_max(1, 2, 0.5f);
    const float speed = 4.0f, variance = 1.5f;
    ParticleSystem system;
    system.set_particle_lifetime(3.0f);
    ASSERT_TRUE(system.initialize(4));
    ParticleEmitter* emitter = system.create_emitter();
    emitter->set_position(at.x, at.y, at.z);
    emitter->set_spawn_positions(position_min, position_max);
    emitter->set_spawn_directions(direction_min, direction_max);
    emitter->set_particle_speed(speed);
    emitter->set_particle_speed_variance(variance);
    emitter->set_particle_rate(2.0f);

    // Has to come after initialize, which itself draws three numbers per particle for the scatter.
    Math::srnd(SEED);
    ASSERT_EQ(system.process_particle_emitters(1.0f), 2u);

    Math::srnd(SEED);
    ParticlePool* pool = system.get_particle_pool();
    // Seven draws per particle in a fixed order: position x, y, z, then direction x, y, z, then
    // the speed. The second particle's values are right only if the first used exactly seven.
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const float px = at.x + Math::rnd(position_min.x, position_max.x);
        const float py = at.y + Math::rnd(position_min.y, position_max.y);
        const float pz = at.z + Math::rnd(position_min.z, position_max.z);
        const float dx = Math::rnd(direction_min.x, direction_max.x);
        const float dy = Math::rnd(direction_min.y, direction_max.y);
        const float dz = Math::rnd(direction_min.z, direction_max.z);
        // One speed, here between 2.5 and 5.5, scales all three components. The direction is used
        // as drawn, without normalising, so its length also affects how fast the particle moves.
        const float s = speed + Math::rnd(-variance, variance);
        expect_vec3(pool->get_positions()[i], vec3(px, py, pz));
        expect_vec3(pool->get_velocities()[i], vec3(dx * s, dy * s, dz * s));
        EXPECT_FLOAT_EQ(pool->get_life()[i], 3.0f);
    }
}

TEST(ParticleSystemTest, AnEmitterOfAnotherTypeOwesItsRateAndMarksSlotsAliveWithoutPlacingThem)
{
    ParticleSystem system;
    system.set_particle_lifetime(2.0f);
    ASSERT_TRUE(system.initialize(6));
    ParticlePool* pool = system.get_particle_pool();
    // Taken before emitting, so the scattered positions can be compared with those after the slots
    // were marked alive.
    const std::vector<vec3> scattered(pool->get_positions(), pool->get_positions() + 6);
    ParticleEmitter* emitter = system.create_emitter();
    emitter->set_emitter_type(1);
    emitter->set_position(100, 100, 100);

    EXPECT_EQ(system.process_particle_emitters(0.05f), 2u);
    EXPECT_FLOAT_EQ(emitter->get_spawn_carry(), 0.5f);
    EXPECT_EQ(spawned_slots(pool), (std::vector<size_t>{0, 1}));
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(pool->get_life()[i], i < 2 ? 2.0f : 0.0f);
        expect_vec3(pool->get_positions()[i], scattered[i]);
        expect_vec3(pool->get_velocities()[i], vec3());
    }

    // Called directly, outside the pool, a spawn leaves everything as it was.
    ParticleEmitter* point = system.create_emitter();
    // Index 6 is one past the last slot, and the next line tries the largest index there is. Both
    // have to be ignored rather than written next to slot 5.
    point->spawn_particle(*pool, 6);
    point->spawn_particle(*pool, static_cast<size_t>(-1));
    expect_vec3(pool->get_positions()[5], scattered[5]);
}

// ---- Actions and ageing ----

TEST(ParticleSystemTest, GravityPullsTheLiveParticlesAndMovesThemWithTheNewVelocity)
{
    const vec3 direction(1, 2, 0);
    const float speed = 3.0f, dt = 0.5f;
    const vec3 gravity(0, -10, 2);
    ParticleSystem system;
    // Three slots for two particles: the third stays dead and shows that the action skips it.
    ASSERT_TRUE(system.initialize(3));
    ParticleEmitter* emitter = still_emitter(system, 2.0f, vec3(1, 1, 1));
    emitter->set_spawn_directions(direction, direction);
    emitter->set_particle_speed(speed);
    ParticleAction* action = system.create_action();
    action->set_gravity(gravity);
    ASSERT_EQ(system.process_particle_emitters(1.0f), 2u);
    ParticlePool* pool = system.get_particle_pool();
    const vec3 dead_position = pool->get_positions()[2];

    EXPECT_TRUE(system.process_particle_actions(dt));
    // Worked out: (3, 6, 0) + (0, -10, 2) * 0.5 = (3, 1, 1), and the position becomes 1 + v * 0.5
    // = (2.5, 1.5, 1.5). Moving with the old velocity would put y at 4 instead.
    const vec3 v(direction.x * speed + gravity.x * dt, direction.y * speed + gravity.y * dt,
                 direction.z * speed + gravity.z * dt);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        expect_vec3(pool->get_velocities()[i], v);
        expect_vec3(pool->get_positions()[i], vec3(1 + v.x * dt, 1 + v.y * dt, 1 + v.z * dt));
    }
    expect_vec3(pool->get_velocities()[2], vec3());
    expect_vec3(pool->get_positions()[2], dead_position);

    // The vector form and the three-float form set the same pull; an unknown type does nothing.
    action->set_gravity(4, 5, 6);
    expect_vec3(action->get_gravity(), vec3(4, 5, 6));
    action->set_action_type(7);
    const vec3 before = pool->get_positions()[0];
    // The particles still have velocity (3, 1, 1), so an unchanged position shows that movement is
    // done by the gravity action. Without one, particles stay where they are, and the call still
    // answers true.
    EXPECT_TRUE(system.process_particle_actions(dt));
    expect_vec3(pool->get_positions()[0], before);
}

TEST(ParticleSystemTest, ASizeActionReadsItsSizesFromTheEndOfLifeToBirth)
{
    const float lifetime = 2.0f;
    struct Case {
        const char* name;
        std::vector<float> sizes;
        float life_share;
        float expected;
    };
    // Differs from the pool's initial size of 1 and from the expected results of the sized cases,
    // so an untouched size can be told from a computed one.
    const float kept = 7.0f;
    // The share of life left picks a place along the list, first size at death and last at birth.
    // For {0, 10, 20, 40} at 0.5 that is 0.5 * 3 = 1.5, halfway between 10 and 20, so 15. A share
    // of 3 lies past the last size and answers 100, neither the last size nor an extrapolated 7.
    const Case cases[] = {
        {"newborn", {1, 3}, 1.0f, 3.0f},
        {"at half its life", {1, 3}, 0.5f, 2.0f},
        {"about to die", {1, 3}, 0.001f, 1.002f},
        {"between the later sizes", {0, 10, 20, 40}, 0.5f, 15.0f},
        {"one size", {5}, 0.3f, 5.0f},
        {"no size", {}, 0.5f, kept},
        {"life beyond the curve after the lifetime shrank", {1, 3}, 3.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem system;
        system.set_particle_lifetime(lifetime);
        ASSERT_TRUE(system.initialize(2));
        ParticleAction* action = system.create_action();
        action->set_action_type(vyk::PARTICLE_ACTION_TYPE_SIZE);
        for (float size : c.sizes)
            action->add_size(size);
        ParticlePool* pool = system.get_particle_pool();
        // Life is written directly instead of by an emitter, so a particle can hold any share,
        // including 6 with a lifetime of 2.
        pool->get_life()[0] = c.life_share * lifetime;
        pool->get_sizes()[0] = kept;
        pool->get_sizes()[1] = kept;
        // No time has to pass: the size depends on the life left, not on the time step.
        EXPECT_TRUE(system.process_particle_actions(0.0f));
        EXPECT_FLOAT_EQ(pool->get_sizes()[0], c.expected);
        EXPECT_FLOAT_EQ(pool->get_sizes()[1], kept) << "a dead particle keeps its size";
    }
}

TEST(ParticleSystemTest, AnUpdateSpawnsThenActsThenAgesEveryParticle)
{
    ParticleSystem system;
    system.set_particle_lifetime(2.0f);
    ASSERT_TRUE(system.initialize(4));
    still_emitter(system, 2.0f, vec3());
    ParticleAction* size = system.create_action();
    size->set_action_type(vyk::PARTICLE_ACTION_TYPE_SIZE);
    size->add_size(1);
    size->add_size(3);
    ParticlePool* pool = system.get_particle_pool();

    // The emitter owes 2 * 0.5 = 1 particle, born with life 2. It is sized at full life, giving 3,
    // and only then aged to 1.5. Ageing before the action would leave a share of 0.75 and a size
    // of 2.5.
    EXPECT_TRUE(system._update(0.5f));
    // Sized as newborns before they aged; the dead ones aged too.
    const float life[] = {1.5f, -0.5f, -0.5f, -0.5f};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(pool->get_life()[i], life[i]) << i;
    EXPECT_FLOAT_EQ(pool->get_sizes()[0], 3.0f);
    EXPECT_EQ(system.get_num_alive_particles(), 1u);
}

// ---- Drawing ----

TEST(ParticleSystemTest, LiveParticlesArePackedToTheFrontOfTheVertexPoolAndFadeWithTheirLife)
{
    ParticleSystem system;
    system.set_particle_lifetime(2.0f);
    ASSERT_TRUE(system.initialize(8));
    ParticleEmitter* emitter = still_emitter(system, 1.0f, vec3(1, 2, 3));
    ParticlePool* pool = system.get_particle_pool();
    vyk::VertexPool* points = pool->get_vertex_pool();
    vyk::VertexPoolData* core = points->get_vertex_pool_data();

    ASSERT_EQ(system.process_particle_emitters(1.0f), 1u);
    // Ageing is called by itself here so that no emission interferes: 2 - 0.5 = 1.5 life left, and
    // 1.5 / 2 gives the alpha of 0.75.
    EXPECT_TRUE(system.update_particles_lifetime(0.5f));
    EXPECT_EQ(system.vertex_pool_prepare_render(), 1u);
    EXPECT_EQ(points->get_vertex_color(0), vec4(1, 1, 1, 0.75f));
    EXPECT_EQ(points->get_vertex_position(0), vec4(1, 2, 3, 1));
    EXPECT_EQ(core->draw_range_first, 0u);
    EXPECT_EQ(core->draw_range_count, 1u);

    // A second particle from elsewhere; then the first dies at exactly 0 life.
    emitter->set_position(4, 5, 6);
    ASSERT_EQ(system.process_particle_emitters(1.0f), 1u);
    EXPECT_EQ(system.vertex_pool_prepare_render(), 2u);
    // The first particle goes from 1.5 to exactly 0 and counts as dead; the second goes from 2 to
    // 0.5, an alpha of 0.25. The survivor sits in slot 1 but is packed into vertex 0, so vertex
    // numbers are not slot numbers.
    EXPECT_TRUE(system.update_particles_lifetime(1.5f));
    EXPECT_EQ(system.get_num_alive_particles(), 1u);
    EXPECT_EQ(system.vertex_pool_prepare_render(), 1u);
    EXPECT_EQ(points->get_vertex_position(0), vec4(4, 5, 6, 1));
    EXPECT_EQ(points->get_vertex_color(0), vec4(1, 1, 1, 0.25f));
    EXPECT_EQ(core->draw_range_count, 1u);

    // The dead slot is spawned into again.
    emitter->set_position(7, 8, 9);
    ASSERT_EQ(system.process_particle_emitters(1.0f), 1u);
    EXPECT_EQ(spawned_slots(pool), std::vector<size_t>{0});
    // Packing follows slot order, not age: the newborn in slot 0 becomes vertex 0 and the older
    // particle moves back to vertex 1.
    EXPECT_EQ(system.vertex_pool_prepare_render(), 2u);
    EXPECT_EQ(points->get_vertex_position(0), vec4(7, 8, 9, 1));
    EXPECT_EQ(points->get_vertex_color(0), vec4(1, 1, 1, 1));
}

TEST(ParticleSystemTest, ARenderDrawsTheLiveParticlesAsPointsOfTheVertexPool)
{
    vyk::RecordingRenderer renderer;
    ParticleSystem system;
    ASSERT_TRUE(system.initialize(8));
    still_emitter(system, 3.0f, vec3());
    // Emits without _update, which would also age by 1 s and, with the default lifetime of 1,
    // leave none alive to draw.
    ASSERT_EQ(system.process_particle_emitters(1.0f), 3u);
    vyk::VertexPoolData* core = system.get_particle_pool()->get_vertex_pool()->get_vertex_pool_data();

    // No prepare call comes first: rendering packs the live particles and sets the draw range by
    // itself.
    system._render(&renderer);
    const std::string core_text = vyk::RecordingRenderer::arg_text(static_cast<vyk::GeometryCore*>(core));
    const std::vector<vyk::RendererCall> draws = renderer.calls_of("vertex_buffer_gcore_draw");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args, std::vector<std::string>{core_text});
    EXPECT_EQ(core->get_primitive_type(), vyk::PRIMITIVE_TYPE_POINTS);
    EXPECT_EQ(core->draw_range_count, 3u);
}

TEST(ParticleSystemTest, TheGl2AndGl3StatesReachTheVertexPool)
{
    ParticleSystem system;
    system.set_opengl_2_3_rendering_states(true, nullptr);  // no pool yet: the system alone
    EXPECT_TRUE(system.get_use_gl2_vertex_array_state());
    ASSERT_TRUE(system.initialize(2));
    vyk::VertexPool* points = system.get_particle_pool()->get_vertex_pool();
    // Switching on, off and on again catches a state that can be set but not cleared.
    for (bool gl2 : {true, false, true}) {
        system.set_opengl_2_3_rendering_states(gl2, nullptr);
        EXPECT_EQ(points->get_use_gl2_vertex_array_state(), gl2);
        EXPECT_EQ(system.get_use_gl2_vertex_array_state(), gl2);
    }
}

// ---- Emitters and actions by index and id ----

TEST(ParticleSystemTest, EmittersAndActionsAreFoundByIndexAndIdAndKilledById)
{
    vyk::RecordingRenderer renderer;
    ParticleSystem system;
    // Braced lists are evaluated from left to right, so the array order is the order of creation,
    // which the index checks below rely on.
    ParticleEmitter* emitters[] = {system.create_emitter(), system.create_emitter(), system.create_emitter()};
    ParticleAction* actions[] = {system.create_action(), system.create_action()};
    ASSERT_EQ(system.get_num_emitters(), 3);
    ASSERT_EQ(system.get_num_actions(), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(system.get_emitter_by_index(i), emitters[i]);
        EXPECT_EQ(system.get_emitter(emitters[i]->getid()), emitters[i]);
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(system.get_action_by_index(i), actions[i]);
        EXPECT_EQ(system.get_action(actions[i]->getid()), actions[i]);
    }
    for (int outside : {-1, 3, INT_MAX})
        EXPECT_EQ(system.get_emitter_by_index(outside), nullptr) << outside;
    for (int outside : {-1, 2})
        EXPECT_EQ(system.get_action_by_index(outside), nullptr) << outside;

    // An id that is not listed (an action's is not an emitter's) changes nothing.
    const int unknown = actions[1]->getid() + 1000;
    EXPECT_FALSE(system.kill_emitter(&renderer, unknown));
    // Emitters and actions are looked up in separate lists, so an id of one kind finds nothing in
    // the other.
    EXPECT_FALSE(system.kill_emitter(&renderer, actions[0]->getid()));
    EXPECT_FALSE(system.kill_action(&renderer, emitters[0]->getid()));
    EXPECT_EQ(system.get_emitter(unknown), nullptr);
    ASSERT_EQ(system.get_num_emitters(), 3);
    ASSERT_EQ(system.get_num_actions(), 2);

    // The id is read before the kill, because the emitter must not be touched through its pointer
    // afterwards.
    const int middle = emitters[1]->getid();
    EXPECT_TRUE(system.kill_emitter(&renderer, middle));
    EXPECT_FALSE(system.kill_emitter(&renderer, middle));
    EXPECT_EQ(system.get_num_emitters(), 2);
    EXPECT_EQ(system.get_emitter_by_index(0), emitters[0]);
    // The list closes up and keeps its order, so the third emitter moves to index 1. An index held
    // across a kill can point to another emitter, while an id cannot.
    EXPECT_EQ(system.get_emitter_by_index(1), emitters[2]);
    EXPECT_EQ(system.get_emitter(middle), nullptr);

    EXPECT_TRUE(system.kill_action(&renderer, actions[0]->getid()));
    EXPECT_EQ(system.get_num_actions(), 1);
    EXPECT_EQ(system.get_action_by_index(0), actions[1]);
}

// ---- End of life ----

TEST(ParticleSystemTest, TerminateGivesEverythingBackAndTheSystemCanStartAgain)
{
    vyk::RecordingRenderer renderer;
    ParticleSystem* system = new ParticleSystem;
    ASSERT_TRUE(system->initialize(8));
    still_emitter(*system, 4.0f, vec3());
    system->create_action();
    system->_update(1.0f);
    system->_render(&renderer);
    vyk::GeometryCore* core = system->get_particle_pool()->get_vertex_pool()->get_vertex_pool_data();
    // The text is taken while the vertex data still exists; after terminate it serves only for
    // comparison.
    const std::string core_text = vyk::RecordingRenderer::arg_text(core);

    EXPECT_TRUE(system->terminate(&renderer));
    EXPECT_EQ(system->get_num_emitters(), 0);
    EXPECT_EQ(system->get_num_actions(), 0);
    EXPECT_EQ(system->get_particle_pool(), nullptr);
    // The vertex pool's GPU buffers went back to the renderer that drew them.
    const std::vector<vyk::RendererCall> kills = renderer.calls_of("vertex_buffer_gcore_kill");
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].args, std::vector<std::string>{core_text});

    ASSERT_TRUE(system->initialize(2));
    // Terminate dropped the emitters along with the pool, so the restarted system needs a new one.
    still_emitter(*system, 1.0f, vec3());
    EXPECT_EQ(system->process_particle_emitters(1.0f), 1u);
    system->add_ref();
    // The count reaches 0 and the system ends itself, pool included. That brings the kills to two:
    // one from terminate and one from here.
    EXPECT_EQ(system->release(&renderer, nullptr), 0);
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_kill"), 2u);
}

// ---- Without a pool, and with a lifetime that divides nothing ----

TEST(ParticleSystemTest, WithoutAPoolEveryOperationAnswersNothingAndDrawsNothing)
{
    vyk::RecordingRenderer renderer;
    ParticleSystem system;
    ParticleEmitter* emitter = system.create_emitter();
    ParticleAction* action = system.create_action();
    action->set_action_type(vyk::PARTICLE_ACTION_TYPE_SIZE);
    action->add_size(2);
    system.set_particle_lifetime(0.0f);

    EXPECT_EQ(system.process_particle_emitters(1.0f), 0u);
    EXPECT_EQ(system.spawn_particles_emitter(emitter, 1.0f), 0u);
    EXPECT_EQ(system.spawn_particles_emitter(nullptr, 1.0f), 0u);
    EXPECT_FLOAT_EQ(emitter->get_spawn_carry(), 0.0f) << "nothing was owed";
    EXPECT_FALSE(system.process_particle_actions(1.0f));
    EXPECT_FALSE(system.update_particles_lifetime(1.0f));
    EXPECT_EQ(system.get_num_alive_particles(), 0u);
    EXPECT_EQ(system.vertex_pool_prepare_render(), 0u);
    // The single steps answer false without a pool, but the whole update still answers true.
    EXPECT_TRUE(system._update(1.0f));
    system._render(&renderer);
    system.vertex_pool_render(&renderer);
    system.set_opengl_2_3_rendering_states(false, nullptr);
    EXPECT_EQ(renderer.calls().size(), 0u);
    EXPECT_EQ(system.get_particle_pool(), nullptr);
    EXPECT_TRUE(system.terminate(&renderer));
    EXPECT_EQ(system.get_num_emitters(), 0);
}

TEST(ParticleSystemTest, ALifetimeOfZeroOrLessDrawsLiveParticlesTransparentAndKeepsTheirSizes)
{
    for (float lifetime : {0.0f, -1.0f, NOT_A_NUMBER}) {
        SCOPED_TRACE(lifetime);
        ParticleSystem system;
        ASSERT_TRUE(system.initialize(4));
        still_emitter(system, 2.0f, vec3());
        ParticleAction* action = system.create_action();
        action->set_action_type(vyk::PARTICLE_ACTION_TYPE_SIZE);
        action->add_size(1);
        action->add_size(3);
        // These two are born under the default lifetime of 1 and keep that life when the lifetime
        // changes below. Changing it first would leave nothing alive to size or draw.
        ASSERT_EQ(system.process_particle_emitters(1.0f), 2u);
        ParticlePool* pool = system.get_particle_pool();
        pool->get_sizes()[0] = 6.0f;

        system.set_particle_lifetime(lifetime);
        // Dividing the life of 1 by a lifetime of 0 would give infinity, so the size action has to
        // leave sizes alone: slot 0 keeps 6 and slot 1 its initial 1.
        EXPECT_TRUE(system.process_particle_actions(0.1f));
        EXPECT_EQ(pool->get_sizes()[0], 6.0f);
        EXPECT_EQ(pool->get_sizes()[1], 1.0f);
        ASSERT_EQ(system.vertex_pool_prepare_render(), 2u);
        for (unsigned long v = 0; v < 2; ++v)
            EXPECT_EQ(pool->get_vertex_pool()->get_vertex_color(v), vec4(1, 1, 1, 0)) << v;

        // Born with no life: they spawn into their slots but never live.
        EXPECT_EQ(system.process_particle_emitters(1.0f), 2u);
        EXPECT_EQ(system.get_num_alive_particles(), 2u);
        // A step of 0 owes no particles and takes no life, so the first two are still there to be
        // packed.
        EXPECT_TRUE(system._update(0.0f));
        EXPECT_EQ(system.vertex_pool_prepare_render(), 2u);
    }
}

}  // namespace
