// The particle-system library in a script state of a headless window: ids and counts pushed as
// Lua integers and id arguments read by Lua's integer rule, the setters reaching their emitter
// or action, and the three update steps against the whole update on a reseeded generator.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <vector>

#include "core/base/math.h"
#include "core/base/vec3.h"
#include "core/foundation/node_type.h"
#include "core/scene/particle_action.h"
#include "core/scene/particle_emitter.h"
#include "core/scene/particle_pool.h"
#include "core/scene/particle_system.h"
#include "host/capi/capi_lookup.h"
#include "tests/host/lua/lua_script_gl_fixture.h"
#include "tests/host/lua/lua_test_util.h"

namespace {

namespace capi = qoz::capi;

using Floats = std::vector<float>;

// Turns a vector into a list of floats, so that a test compares all three components exactly in
// one expectation and a failure prints their numbers.
Floats floats_of(const vyk::vec3& v) { return {v.x, v.y, v.z}; }

// Adds the way back from a script to the engine: a script leaves an id in a global, global() reads
// it, and found() or system() turns it into the node to inspect.
class LuaLibPsGLTest : public luatest::LuaScriptGLTest {
protected:
    // A global that is unset or not a number reads as 0, the same value the library gives for a
    // failed creation, so the lookups that follow must be checked for null.
    int global(const char* name)
    {
        // The push here and the pop below balance, so the stack is as it was for the next script.
        lua_getglobal(state, name);
        const int value = static_cast<int>(lua_tointeger(state, -1));
        lua_pop(state, 1);
        return value;
    }

    template <class T>
    static T* found(int id, vyk::NODE_TYPE kind)
    {
        // The id is looked up as a plain object first and its kind is checked afterwards, which
        // makes the cast below valid. An id of another kind gives null instead of a wrongly typed
        // pointer.
        vyk::Node* node = capi::node(0, id, vyk::NODE_TYPE_OBJECT);
        return node && node->is_type_of(kind) ? static_cast<T*>(node) : nullptr;
    }
    static vyk::ParticleSystem* system(int id)
    {
        return capi::node_as<vyk::ParticleSystem>(0, id, vyk::NODE_TYPE_PARTICLE_SYSTEM);
    }
};

TEST_F(LuaLibPsGLTest, IdsAndCountsArePushedAsLuaIntegersAndIdsReadAsIntegers)
{
    // For each of the three creators, the id is accepted as an integer, as a float with an
    // integral value and as numeric text. Nil or no argument reads as id 0 and gives 0 back. A
    // fraction, a boolean, other text and 2^32 + ps raise an error; cut to 32 bits, that last one
    // would have become ps itself. The variable ps stays global so that the C++ side can read it.
    ASSERT_TRUE(lua_runs(state,
                         "ps = kq_ps.create(100, 2)\n"
                         "assert(ps ~= 0 and math.type(ps) == 'integer')\n"
                         "local failed = kq_ps.create(0, 1)\n"
                         "assert(failed == 0 and math.type(failed) == 'integer')\n"
                         "for _, name in ipairs({'create_emitter_point', 'create_action_gravity',\n"
                         "                       'create_action_size'}) do\n"
                         "  local create = kq_ps[name]\n"
                         "  local id = create(ps)\n"
                         "  assert(id ~= 0 and id ~= ps and math.type(id) == 'integer', name)\n"
                         "  assert(create(ps + 0.0) ~= 0 and create(tostring(ps)) ~= 0, name)\n"
                         "  local none = create(nil)\n"
                         "  assert(none == 0 and math.type(none) == 'integer', name)\n"
                         "  for _, odd in ipairs({ps + 0.5, 3.5, 2^32 + ps, true, 'ps'}) do\n"
                         "    assert(not pcall(create, odd), name)\n"
                         "  end\n"
                         "  assert(create() == 0, name)\n"
                         "end\n"
                         "local alive = kq_ps.get_num_alive_particles(ps)\n"
                         "assert(alive == 0 and math.type(alive) == 'integer')\n"
                         "local none = kq_ps.get_num_alive_particles(ps + 1000)\n"
                         "assert(none == 0 and math.type(none) == 'integer')"));
    vyk::ParticleSystem* made = system(global("ps"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get_particle_pool()->get_num_particles(), 100u);
    EXPECT_EQ(made->get_particle_lifetime(), 2.0f);
    // Only the emitter creator adds here; the two action creators run the same calls without
    // changing this count. The refused and zero ids add nothing either.
    EXPECT_EQ(made->get_num_emitters(), 3) << "three were made with ps, ps + 0.0 and its text";
}

TEST_F(LuaLibPsGLTest, SettersReachTheirEmitterOrActionAndNoOtherKind)
{
    // One step of 1 second at a rate of 4 gives 4 particles, well within the 16 slots, and a
    // lifetime of 10 keeps them all alive. The calls meant to change nothing come before that
    // step, so a rate of 9 reaching the emitter would show in the count as well as in the getter.
    ASSERT_TRUE(lua_runs(state,
                         "ps = kq_ps.create(16, 10)\n"
                         "e = kq_ps.create_emitter_point(ps)\n"
                         "g = kq_ps.create_action_gravity(ps)\n"
                         "s = kq_ps.create_action_size(ps)\n"
                         "kq_ps.emitter_set_particle_rate_and_speed(e, 4, 2)\n"
                         "kq_ps.emitter_set_spawn_positions(e, 1, 2, 3, 1, 2, 3)\n"
                         "kq_ps.emitter_set_spawn_directions(e, 0, 1, 0, 0, 1, 0)\n"
                         "kq_ps.action_set_gravity(g, 0, -10, 0)\n"
                         "kq_ps.action_add_size(s, 2)\n"
                         "kq_ps.action_add_size(s, 3)\n"
                         // The wrong kind of node, ids read as 0 and ids refused change
                         // nothing.
                         "kq_ps.action_set_gravity(e, 5, 5, 5)\n"
                         "kq_ps.emitter_set_particle_rate_and_speed(g, 9, 9)\n"
                         "kq_ps.emitter_set_particle_rate_and_speed(nil, 9, 9)\n"
                         "assert(not pcall(kq_ps.emitter_set_particle_rate_and_speed, true, 9, 9))\n"
                         "assert(not pcall(kq_ps.emitter_set_particle_rate_and_speed, e + 0.5, 9, 9))\n"
                         "assert(not pcall(kq_ps.action_add_size, g + 0.5, 9))\n"
                         "kq_ps.process_particle_emitters(ps, 1)\n"
                         "assert(kq_ps.get_num_alive_particles(ps) == 4)"));
    auto* emitter = found<vyk::ParticleEmitter>(global("e"), vyk::NODE_TYPE_PARTICLE_EMITTER);
    auto* gravity = found<vyk::ParticleAction>(global("g"), vyk::NODE_TYPE_PARTICLE_ACTION);
    auto* size = found<vyk::ParticleAction>(global("s"), vyk::NODE_TYPE_PARTICLE_ACTION);
    ASSERT_TRUE(emitter && gravity && size);
    EXPECT_EQ(emitter->get_particle_rate(), 4.0f);
    EXPECT_EQ(floats_of(gravity->get_gravity()), (Floats{0, -10, 0}));
    // One entry for each of the two calls on the size action. The refused call with g + 0.5 must
    // not have been rounded to the gravity action, whose count stays 0.
    EXPECT_EQ(size->get_num_sizes(), 2u);
    EXPECT_EQ(gravity->get_num_sizes(), 0u);

    // Equal bounds: every new particle at the same place, with the same direction (its speed
    // varies by the emitter's own variance).
    vyk::ParticlePool* pool = system(global("ps"))->get_particle_pool();
    int spawned = 0;
    for (size_t i = 0; i < pool->get_num_particles(); ++i) {
        // A slot whose life is 0 or less holds no living particle. The whole pool is scanned, so
        // nothing is assumed about which slots the emitter fills.
        if (pool->get_life()[i] <= 0)
            continue;
        ++spawned;
        EXPECT_EQ(floats_of(pool->get_positions()[i]), (Floats{1, 2, 3}));
        const vyk::vec3 velocity = pool->get_velocities()[i];
        // Both direction bounds are (0, 1, 0), so x and z are exactly 0, while y is only known to
        // be positive because the speed varies.
        EXPECT_EQ(velocity.x, 0.0f);
        EXPECT_EQ(velocity.z, 0.0f);
        EXPECT_GT(velocity.y, 0.0f);
    }
    EXPECT_EQ(spawned, 4);

    // Only the id: the gravity becomes (0, 0, 0).
    ASSERT_TRUE(lua_runs(state, "kq_ps.action_set_gravity(g)"));
    // The pointer fetched before the script ran is used again: the call changes the existing
    // action, and each missing component reads as 0.
    EXPECT_EQ(floats_of(gravity->get_gravity()), (Floats{0, 0, 0}));
}

TEST_F(LuaLibPsGLTest, NoArgumentsPushIntegerZerosAndRaiseNothing)
{
    // Walks whatever the table holds, so a function added later is covered too. One that returns
    // nothing passes, since its result list is empty; an error raised by any of them fails the
    // whole script.
    EXPECT_TRUE(lua_runs(state,
                         "for name, f in pairs(kq_ps) do\n"
                         "  local results = {f()}\n"
                         "  for _, value in ipairs(results) do\n"
                         "    assert(value == 0 and math.type(value) == 'integer', name)\n"
                         "  end\n"
                         "end"));
}

// With the generator reseeded, the three steps one after another leave every particle as one
// whole update does.
TEST_F(LuaLibPsGLTest, ReseededTheThreeStepsEqualOneProcessParticles)
{
    // Both runs build their system through this one function, so they make the same calls in the
    // same order and differ only in how they are updated.
    ASSERT_TRUE(lua_runs(state,
                         "function build()\n"
                         "  local ps = kq_ps.create(64, 1.5)\n"
                         "  local e = kq_ps.create_emitter_point(ps)\n"
                         "  kq_ps.emitter_set_particle_rate_and_speed(e, 20, 3)\n"
                         "  kq_ps.emitter_set_spawn_positions(e, -1, -1, -1, 1, 1, 1)\n"
                         "  kq_ps.emitter_set_spawn_directions(e, -1, 0, -1, 1, 1, 1)\n"
                         "  kq_ps.action_set_gravity(kq_ps.create_action_gravity(ps), 0, -9.8, 0)\n"
                         "  local s = kq_ps.create_action_size(ps)\n"
                         "  kq_ps.action_add_size(s, 1)\n"
                         "  kq_ps.action_add_size(s, 4)\n"
                         "  return ps\n"
                         "end"));
    const int seed = 1234;
    // Seeded before the build, so that any number drawn while building is repeated as well. The
    // first run must finish before the second seeding, because both draw from the same generator.
    vyk::Math::srnd(seed);
    ASSERT_TRUE(lua_runs(state,
                         "whole = build()\n"
                         "for i = 1, 8 do kq_ps.process_particles(whole, 0.25) end"));
    vyk::Math::srnd(seed);
    // The order emitters, actions, lifetime is part of what is compared, and each step gets the
    // same 0.25 seconds as the whole update.
    ASSERT_TRUE(lua_runs(state,
                         "staged = build()\n"
                         "for i = 1, 8 do\n"
                         "  kq_ps.process_particle_emitters(staged, 0.25)\n"
                         "  kq_ps.process_particle_actions(staged, 0.25)\n"
                         "  kq_ps.update_particles_lifetime(staged, 0.25)\n"
                         "end\n"
                         "alive = kq_ps.get_num_alive_particles(staged)\n"
                         "assert(alive == kq_ps.get_num_alive_particles(whole))"));
    EXPECT_GT(global("alive"), 0);
    // Eight steps of 0.25 seconds at a rate of 20 give 5 births a step, 40 in all. Two seconds
    // exceed the lifetime of 1.5, so the earliest are gone by the end and the comparison covers
    // deaths too.
    EXPECT_LT(global("alive"), 40) << "particles were born and died";
    vyk::ParticlePool* whole = system(global("whole"))->get_particle_pool();
    vyk::ParticlePool* staged = system(global("staged"))->get_particle_pool();
    // Every slot is compared, dead ones included, and without a tolerance: the same operations on
    // the same random numbers must give the same bits.
    for (size_t i = 0; i < whole->get_num_particles(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(floats_of(whole->get_positions()[i]), floats_of(staged->get_positions()[i]));
        EXPECT_EQ(floats_of(whole->get_velocities()[i]), floats_of(staged->get_velocities()[i]));
        EXPECT_EQ(whole->get_life()[i], staged->get_life()[i]);
        EXPECT_EQ(whole->get_sizes()[i], staged->get_sizes()[i]);
    }
}

}  // namespace
