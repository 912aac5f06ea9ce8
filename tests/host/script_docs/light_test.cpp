// kq_light in both languages on a headless window with the compatibility context, where a bound
// light sets the fixed-function light of its slot: the slot a creation gives, colours read back
// and sent to GL, two-sided lighting (Lua only), and ids that name nothing.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_type.h"
#include "tests/host/gl_state.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"

namespace light_test {

using gl_state::fixed_light;
using script_languages::In;
using script_languages::Outcome;

class LightTest : public script_languages::ScriptLanguagesGLTest {
protected:
    int gl_major() const override { return 2; }

    std::string libraries() const override { return "kq_light"; }

    size_t num_lights()
    {
        return core->get_scene3d()->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_LIGHT);
    }
};

// The diffuse colour set by the script reaches GL's light of the slot the creation gave. Lua
// reads the slot as a 64-bit size cut to 32 bits: fractions truncate, a numeric text converts,
// and none (or a value that is no number) gives slot 0; Python's parser takes ints.
TEST_P(LightTest, CreateGivesTheLightTheSlotOfItsArgument)
{
    const struct {
        In in;
        const char* argument;
        int slot;
    } cases[] = {
        {In::Both, "0", 0},        {In::Both, "2", 2},       {In::Both, "3.9", 3},
        {In::Both, "7", 7},        {In::LuaOnly, "", 0},     {In::LuaOnly, "'4'", 4},
        {In::LuaOnly, "nil", 0},   {In::LuaOnly, "4294967301", 5},
    };
    float shade = 0.0f;
    for (const auto& c : cases) {
        if (!runs_here(c.in))
            continue;
        SCOPED_TRACE(c.argument);
        shade += 0.0625f;
        ASSERT_TRUE(run(std::string("light = kq_light.create(") + c.argument + ")"));
        EXPECT_GT(whole_number("light"), 0);
        // An id is a float in Lua, an int in Python.
        EXPECT_EQ(outcome(expected({"math.type(light)", "type(light).__name__"})),
                  expected({"float", "int"}));
        EXPECT_EQ(outcome("kq_light.set_diffuse(light, " + std::to_string(shade) +
                          ", 0.5, 0.25, 1)"),
                  "");
        EXPECT_EQ(outcome("kq_light.bind(light)"), "");
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(fixed_light(c.slot, GL_DIFFUSE), (std::vector<float>{shade, 0.5f, 0.25f, 1}));
    }
}

TEST_P(LightTest, SetIndexMovesTheLightToAnotherSlot)
{
    ASSERT_TRUE(run("light = kq_light.create(2)\n"
                    "kq_light.set_diffuse(light, 0.25, 0.5, 0.75, 1)\n"
                    "kq_light.bind(light)"));
    EXPECT_EQ(fixed_light(2, GL_DIFFUSE), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(outcome("kq_light.set_index(999, 6)"), "");
    EXPECT_EQ(outcome("kq_light.set_index(light, 5)"), "");
    ASSERT_TRUE(run("kq_light.set_diffuse(light, 0.75, 0.5, 0.25, 1)\n"
                    "kq_light.bind(light)"));
    EXPECT_EQ(fixed_light(5, GL_DIFFUSE), (std::vector<float>{0.75f, 0.5f, 0.25f, 1}));
    EXPECT_EQ(fixed_light(2, GL_DIFFUSE), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}))
        << "the old slot keeps what it was given";
    EXPECT_EQ(fixed_light(6, GL_DIFFUSE), fixed_light(7, GL_DIFFUSE))
        << "an id that names no light moves nothing";
}

// Lua converts a numeric text and reads what is missing as 0; Python's parser refuses both,
// and a refused call sets nothing.
TEST_P(LightTest, ColoursReadBackAndReachTheFixedFunctionLight)
{
    const struct {
        const char* name;
        GLenum what;
    } colours[] = {{"ambient", GL_AMBIENT}, {"diffuse", GL_DIFFUSE}, {"specular", GL_SPECULAR}};
    const Outcome set_colour = {"(light, 0.125, '0.25', 0.5, 0.75)",
                                "(light, 0.125, 0.25, 0.5, 0.75)"};
    const Outcome zeros = {"0.0, 0.0, 0.0, 0.0", "0.0, 0.0, 0.0, 0.0"};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.name);
        const std::string set = std::string("kq_light.set_") + c.name;
        const std::string get = std::string("kq_light.get_") + c.name;
        ASSERT_TRUE(run("light = kq_light.create(3)\n" + set + expected(set_colour) + "\n" + set +
                        "(999, 1, 1, 1, 1)"));
        expect_outcomes({
            {In::Both, get + "(light)", "0.125, 0.25, 0.5, 0.75"},
            {In::Both, get + "(999)", zeros},
            {In::LuaOnly, get + "()", zeros},
            {In::PythonOnly, set + "(light, 1, 1, 1)",
             "TypeError: function takes exactly 5 arguments (4 given)"},
            {In::PythonOnly, set + "(light, 1, 1, 1, '1')",
             "TypeError: must be real number, not str"},
            {In::Both, get + "(light)", "0.125, 0.25, 0.5, 0.75"},
            {In::Both, "kq_light.bind(999)", ""},
            {In::Both, "kq_light.bind(light)", ""},
        });
        EXPECT_EQ(fixed_light(3, c.what), (std::vector<float>{0.125f, 0.25f, 0.5f, 0.75f}));
    }
}

TEST_P(LightTest, DoubleSideSwitchesTheLightModelsTwoSidedLightingInLua)
{
    if (!lua())
        GTEST_SKIP() << "Python's module has no enable_double_side";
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
        EXPECT_EQ(outcome(step.call), "") << step.call;
        GLint two_sided = -1;
        glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &two_sided);
        EXPECT_EQ(two_sided, step.two_sided) << step.call;
    }
}

TEST_P(LightTest, PythonsCreateWithoutItsIndexFailsInParsingAndMakesNoLight)
{
    if (lua())
        GTEST_SKIP() << "Lua reads a missing index as slot 0";
    const size_t before = num_lights();
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"kq_light.create()", "TypeError: function takes exactly 1 argument (0 given)"},
        {"kq_light.create(1, 2)", "TypeError: function takes exactly 1 argument (2 given)"},
        {"kq_light.create('1')", "TypeError: 'str' object cannot be interpreted as an integer"},
        {"kq_light.create(2**40)", "OverflowError: signed integer is greater than maximum"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(c.call), c.outcome) << c.call;
    EXPECT_EQ(num_lights(), before);
    EXPECT_EQ(outcome("kq_light.create(1) > 0"), "True");
    EXPECT_EQ(num_lights(), before + 1);
}

// Python's create is written by hand over the readers: no path of it keeps a reference.
TEST_P(LightTest, PythonsCreateLeavesNoReferenceBehindOnAnyPath)
{
    if (lua())
        GTEST_SKIP() << "reference counts are Python's";
    ASSERT_TRUE(run("import sys\n"
                    "def create_calls(n):\n"
                    "    for i in range(n):\n"
                    "        kq_light.create(i % 8)\n"
                    "        for bad in ((), ('1',), (1, 2), (2**40,)):\n"
                    "            try:\n"
                    "                kq_light.create(*bad)\n"
                    "            except (TypeError, OverflowError):\n"
                    "                pass\n"
                    "create_calls(10)\n"
                    "blocks, nones = sys.getallocatedblocks(), sys.getrefcount(None)\n"
                    "create_calls(1000)\n"
                    "grown = sys.getallocatedblocks() - blocks, sys.getrefcount(None) - nones\n"));
    EXPECT_EQ(outcome("all(abs(d) < 10 for d in grown) or grown"), "True");
}

INSTANTIATE_IN_BOTH_LANGUAGES(LightTest);

}  // namespace light_test
