// The particle-system module on a headless window: a system made from Python spawns at its
// emitter's rate, ages its particles stage by stage, takes its gravity, and answers 0 for ids
// that name nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/foundation/node_type.h"
#include "core/scene/particle_action.h"
#include "core/scene/particle_system.h"
#include "host/capi/capi_lookup.h"
#include "plugins/python27/py_lib_ps.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_ps_test {

using py_outcome::outcome_of;

// The Python globals ps, e and g made here are what the test's script calls name, while the C++
// pointer gives access to the same system for values that are read from the engine directly.
class PyLibPsTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function, so the wrapper is
        // needed to stop here before any script runs.
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        // 0 is the answer for a failed creation, and the set has three members only if no two ids
        // are equal.
        ASSERT_TRUE(python_test::run("import kq_ps\n"
                                     "ps = kq_ps.create(16, 2.0)\n"
                                     "e = kq_ps.create_emitter_point(ps)\n"
                                     "g = kq_ps.create_action_gravity(ps)\n"
                                     "assert 0 not in (ps, e, g) and len({ps, e, g}) == 3\n"));
        // The repr of a Python int is its plain digits, so stoi turns it back into the id.
        system = qoz::capi::node_as<vyk::ParticleSystem>(
            0, std::stoi(python_test::global_repr("ps")), vyk::NODE_TYPE_PARTICLE_SYSTEM);
        ASSERT_NE(system, nullptr);
    }

    // Found by id in SetUp and never deleted here.
    vyk::ParticleSystem* system = nullptr;
};

TEST_F(PyLibPsTest, ASystemSpawnsAtItsRateAndAgesStageByStage)
{
    // The rows share one system and run in order, so moving one changes the counts after it. At
    // rate 3, process_particles over 1.0 leaves 3 alive with one of their 2.0 seconds used;
    // update_particles_lifetime uses the other and leaves 0; the emitter stage alone then brings 3
    // back.
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"kq_ps.emitter_set_particle_rate_and_speed(e, 3, 1)", "None"},
        {"kq_ps.emitter_set_spawn_directions(e, 0, 1, 0, 0, 1, 0)", "None"},
        {"kq_ps.get_num_alive_particles(ps)", "0"},
        // Spawned, then a second of their two.
        {"kq_ps.process_particles(ps, 1.0)", "None"},
        {"kq_ps.get_num_alive_particles(ps)", "3"},
        {"kq_ps.process_particle_actions(ps, 1.0)", "None"},
        {"kq_ps.update_particles_lifetime(ps, 1.0)", "None"},
        {"kq_ps.get_num_alive_particles(ps)", "0"},
        {"kq_ps.process_particle_emitters(ps, 1.0)", "None"},
        {"kq_ps.get_num_alive_particles(ps)", "3"},
        {"kq_ps.action_set_gravity(g, 0, -2, 0.5)", "None"},
        {"kq_ps.create(0, 2.0)", "0"},
        {"kq_ps.create_emitter_point(ps + 999)", "0"},
        {"kq_ps.create_action_gravity(ps + 999)", "0"},
        {"kq_ps.get_num_alive_particles(ps + 999)", "0"},
        {"kq_ps.process_particles(ps + 999, 1.0)", "None"},
        {"kq_ps.action_set_gravity(e, 5, 5, 5)", "None"},
        {"kq_ps.emitter_set_spawn_directions(e, 0, 1, 0, 0, 1)",
         "TypeError: function takes exactly 7 arguments (6 given)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
    // Read after all rows, so it also shows that setting 5, 5, 5 through the emitter's id left
    // this action alone.
    vyk::ParticleAction* gravity = system->get_action(std::stoi(python_test::global_repr("g")));
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->get_gravity().x, 0.0f);
    EXPECT_EQ(gravity->get_gravity().y, -2.0f);
    EXPECT_EQ(gravity->get_gravity().z, 0.5f);
}

}  // namespace py_lib_ps_test
