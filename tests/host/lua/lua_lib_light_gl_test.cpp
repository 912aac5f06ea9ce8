// The light library in a script state of a headless window on the compatibility context, where
// a bound light sets the fixed-function light of its slot: the slot a creation gives, colours
// read back and sent to the renderer, two-sided lighting, and ids that name nothing.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "tests/host/gl_state.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace lua_lib_light_gl_test {

namespace {

using gl_state::fixed_light;

// Asserts that a call pushed exactly n zeros: zeros(n, call(...)).
const char* const ZEROS =
    "function zeros(n, ...)\n"
    "  assert(select('#', ...) == n, 'pushed ' .. select('#', ...) .. ' values')\n"
    "  for i = 1, n do assert(select(i, ...) == 0, 'value ' .. i) end\n"
    "end\n";

// Creates lights from Lua, gives them colours, binds them, and reads the result back from OpenGL
// with fixed_light rather than trusting the library's own getters alone. A colour is looked for in
// a slot only after bind, so each script sets its colours first and binds last. The zeros helper
// is a Lua global, defined once per test in that test's own state.
class LuaLibLightGLTest : public luatest::LuaScriptGLTest {
protected:
    // The fixed-function light state that these tests query does not exist in a core-profile
    // context, so a newer context could not stand in here.
    int gl_major() const override { return 2; }

    void SetUp() override
    {
        // The base has to run first because it provides the script state. A fatal failure inside
        // it only returns from the base's function, so the wrapper is what stops this one as well.
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        ASSERT_TRUE(lua_runs(state, ZEROS));
    }
};

// The slot argument is a 64-bit size cut to 32 bits: fractions truncate, a numeric text
// converts, and none (or a value that is no number) gives slot 0.
TEST_F(LuaLibLightGLTest, CreateGivesTheLightTheSlotOfItsArgument)
{
    // 4294967301 is 2^32 + 5, so the cut to 32 bits leaves slot 5. The empty text makes a call
    // with no argument.
    const struct {
        const char* argument;
        int slot;
    } cases[] = {
        {"", 0}, {"2", 2}, {"3.9", 3}, {"'4'", 4}, {"true", 0}, {"4294967301", 5},
    };
    // Each case gets its own shade, from 0.125 up to 0.75. Slot 0 is used by three kinds of thing
    // at most once per shade: the missing argument writes 0.125 there and true writes 0.625, so
    // the later case cannot pass on the earlier one's colour. Multiples of 0.125 are exact in
    // binary and in the six decimals of to_string, which lets the floats be compared with ==.
    float shade = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        shade += 0.125f;
        const std::string colour = std::to_string(shade) + ", 0.5, 0.25, 1";
        ASSERT_TRUE(lua_runs(state, std::string("light = kq_light.create(") + c.argument +
                                        ")\n"
                                        "assert(light ~= 0 and math.type(light) == 'float')\n"
                                        "kq_light.set_diffuse(light, " +
                                        colour +
                                        ")\n"
                                        "assert(select('#', kq_light.bind(light)) == 0)"));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(fixed_light(c.slot, GL_DIFFUSE), (std::vector<float>{shade, 0.5f, 0.25f, 1}));
    }
}

TEST_F(LuaLibLightGLTest, SetIndexMovesTheLightToAnotherSlot)
{
    ASSERT_TRUE(lua_runs(state,
                         "light = kq_light.create(2)\n"
                         "kq_light.set_diffuse(light, 0.25, 0.5, 0.75, 1)\n"
                         "kq_light.bind(light)"));
    EXPECT_EQ(fixed_light(2, GL_DIFFUSE), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    // Moving the unknown id 999 must neither fail nor disturb the light. The diffuse colour is
    // then reversed before the second bind, so slots 5 and 2 hold different values and can be told
    // apart.
    ASSERT_TRUE(lua_runs(state,
                         "kq_light.set_index(999, 6)\n"
                         "kq_light.set_index(light, 5)\n"
                         "kq_light.set_diffuse(light, 0.75, 0.5, 0.25, 1)\n"
                         "kq_light.bind(light)"));
    EXPECT_EQ(fixed_light(5, GL_DIFFUSE), (std::vector<float>{0.75f, 0.5f, 0.25f, 1}));
    EXPECT_EQ(fixed_light(2, GL_DIFFUSE), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}))
        << "the old slot keeps what it was given";
}

TEST_F(LuaLibLightGLTest, ColoursReadBackAndReachTheFixedFunctionLight)
{
    // The name completes both the setter and the getter in the script, and the enum picks the same
    // colour in OpenGL.
    const struct {
        const char* name;
        GLenum what;
    } colours[] = {{"ambient", GL_AMBIENT}, {"diffuse", GL_DIFFUSE}, {"specular", GL_SPECULAR}};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.name);
        const std::string set = std::string("kq_light.set_") + c.name;
        const std::string get = std::string("kq_light.get_") + c.name;
        // The writes and the bind for id 999 come between the real light's own steps, so any
        // effect on it would show in the values read back. Reading an unknown id, or none, must
        // still push four numbers. The components are exact in binary, so Lua can compare them
        // with == after their trip through floats.
        ASSERT_TRUE(lua_runs(state, "light = kq_light.create(3)\n" + set +
                                        "(light, 0.125, '0.25', 0.5, 0.75)\n" + set +
                                        "(999, 1, 1, 1, 1)\n"
                                        "local r, g, b, a = " + get + "(light)\n"
                                        "assert(r == 0.125 and g == 0.25 and b == 0.5)\n"
                                        "assert(a == 0.75)\n"
                                        "assert(select('#', " + get + "(light)) == 4)\n"
                                        "zeros(4, " + get + "(999))\n"
                                        "zeros(4, " + get + "())\n"
                                        "kq_light.bind(999)\n"
                                        "kq_light.bind(light)"));
        EXPECT_EQ(fixed_light(3, c.what), (std::vector<float>{0.125f, 0.25f, 0.5f, 0.75f}));
    }
}

TEST_F(LuaLibLightGLTest, DoubleSideSwitchesTheLightModelsTwoSidedLighting)
{
    // On and off alternate, starting from OpenGL's initial off, so a call that did nothing would
    // fail its step. Any number but 0 turns the lighting on, as 7 shows, and a missing argument
    // counts as 0.
    const struct {
        const char* call;
        GLint two_sided;
    } steps[] = {
        {"kq_light.enable_double_side(1)", GL_TRUE},
        {"kq_light.enable_double_side(0)", GL_FALSE},
        {"kq_light.enable_double_side(7)", GL_TRUE},
        {"kq_light.enable_double_side()", GL_FALSE},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(lua_runs(state, std::string("assert(select('#', ") + step.call + ") == 0)"));
        // Starts at a value that is neither GL_TRUE nor GL_FALSE, so a query that wrote nothing
        // cannot pass.
        GLint two_sided = -1;
        glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &two_sided);
        EXPECT_EQ(two_sided, step.two_sided) << step.call;
    }
}

}  // namespace

}  // namespace lua_lib_light_gl_test
