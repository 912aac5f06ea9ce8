// The light module on a headless window with the compatibility context, where a bound light
// sets the fixed-function light of its slot: the slot a creation gives, colours read back as
// floats and through GL, and ids that name nothing.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/capi/capi_lookup.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_type.h"
#include "plugins/python27/py_lib_light.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_state.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_doc_texts.h"

namespace py_lib_light_test {

using gl_state::fixed_light;
using py_outcome::outcome_of;

class PyLibLightTest : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("python light", 64, 48, 2));
        ASSERT_TRUE(python_test::host().is_started());
        ASSERT_TRUE(python_test::host().init_libs());
        ASSERT_TRUE(python_test::run("import kq_light"));
    }

    size_t num_lights()
    {
        return core->get_scene3d()->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_LIGHT);
    }
};

TEST_F(PyLibLightTest, MethodsCarryTheirUsageTexts)
{
    std::string texts;
    for (const char* name : {"create", "bind", "set_index", "set_specular", "get_ambient"})
        texts += py_doc_texts::row_doc(qoz::PyLibQozLight::ROWS, name) + "|";
    EXPECT_EQ(texts,
              "() - Creates a light.|(light_id) - Bind the light to the renderer: light colors "
              "are applied.|(light_id, light_index)|(light_id, r, g, b, a)|(light_id)|");
    // Scripts read each function's description instead.
    for (const char* name : {"create", "bind", "set_index", "set_specular", "get_ambient"})
        EXPECT_EQ(py_doc_texts::doc_of("light", name), py_doc_texts::described("light", name))
            << name;
    // create reads the slot, which its description names though its row's text does not.
    EXPECT_EQ(py_doc_texts::doc_of("light", "create").rfind("(index) -> light_id - ", 0), 0u);
}

// The diffuse colour set from Python reaches GL's light of the slot the creation gave.
TEST_F(PyLibLightTest, CreateGivesTheLightTheSlotOfItsArgument)
{
    const struct {
        const char* slot;
        int expected;
    } cases[] = {{"0", 0}, {"2", 2}, {"3.9", 3}, {"7", 7}};
    float shade = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        shade += 0.125f;
        ASSERT_TRUE(python_test::run(std::string("light = kq_light.create(") + c.slot + ")"));
        EXPECT_EQ(outcome_of("type(light) is int and light > 0"), "True");
        EXPECT_EQ(outcome_of("kq_light.set_diffuse(light, " + std::to_string(shade) +
                             ", 0.5, 0.25, 1)"),
                  "None");
        EXPECT_EQ(outcome_of("kq_light.bind(light)"), "None");
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(fixed_light(c.expected, GL_DIFFUSE),
                  (std::vector<float>{shade, 0.5f, 0.25f, 1.0f}));
    }
}

TEST_F(PyLibLightTest, SetIndexMovesTheLightToAnotherSlot)
{
    ASSERT_TRUE(python_test::run("light = kq_light.create(2)\n"
                                 "kq_light.set_diffuse(light, 0.25, 0.5, 0.75, 1)\n"
                                 "kq_light.bind(light)\n"));
    EXPECT_EQ(fixed_light(2, GL_DIFFUSE), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(outcome_of("kq_light.set_index(999, 6)"), "None");
    EXPECT_EQ(outcome_of("kq_light.set_index(light, 5)"), "None");
    ASSERT_TRUE(python_test::run("kq_light.set_diffuse(light, 0.75, 0.5, 0.25, 1)\n"
                                 "kq_light.bind(light)\n"));
    EXPECT_EQ(fixed_light(5, GL_DIFFUSE), (std::vector<float>{0.75f, 0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(fixed_light(2, GL_DIFFUSE), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}))
        << "the old slot keeps what it was given";
    EXPECT_EQ(fixed_light(6, GL_DIFFUSE), fixed_light(7, GL_DIFFUSE))
        << "an id that names no light moves nothing";
}

TEST_F(PyLibLightTest, ColoursReadBackAsFloatsAndReachTheFixedFunctionLight)
{
    const struct {
        const char* name;
        GLenum what;
    } colours[] = {{"ambient", GL_AMBIENT}, {"diffuse", GL_DIFFUSE}, {"specular", GL_SPECULAR}};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.name);
        const std::string set = std::string("kq_light.set_") + c.name;
        const std::string get = std::string("kq_light.get_") + c.name;
        ASSERT_TRUE(python_test::run("light = kq_light.create(3)\n" + set +
                                     "(light, 0.125, 0.25, 0.5, 0.75)\n" + set +
                                     "(999, 1, 1, 1, 1)\n"));
        EXPECT_EQ(outcome_of(get + "(light)"), "(0.125, 0.25, 0.5, 0.75)");
        EXPECT_EQ(outcome_of(get + "(999)"), "(0.0, 0.0, 0.0, 0.0)");
        EXPECT_EQ(outcome_of(set + "(light, 1, 1, 1)"),
                  "TypeError: function takes exactly 5 arguments (4 given)");
        EXPECT_EQ(outcome_of(set + "(light, 1, 1, 1, '1')"),
                  "TypeError: must be real number, not str");
        EXPECT_EQ(outcome_of(get + "(light)"), "(0.125, 0.25, 0.5, 0.75)")
            << "a failed parse sets nothing";
        EXPECT_EQ(outcome_of("kq_light.bind(999)"), "None");
        EXPECT_EQ(outcome_of("kq_light.bind(light)"), "None");
        EXPECT_EQ(fixed_light(3, c.what), (std::vector<float>{0.125f, 0.25f, 0.5f, 0.75f}));
    }
}

TEST_F(PyLibLightTest, CreateWithoutItsIndexFailsInParsingAndMakesNoLight)
{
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
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
    EXPECT_EQ(num_lights(), before);
    EXPECT_EQ(outcome_of("kq_light.create(1) > 0"), "True");
    EXPECT_EQ(num_lights(), before + 1);
}

// create is written by hand over the readers: no path of it keeps a reference.
TEST_F(PyLibLightTest, CreateLeavesNoReferenceBehindOnAnyPath)
{
    ASSERT_TRUE(python_test::run(
        "import sys\n"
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
    EXPECT_EQ(outcome_of("all(abs(d) < 10 for d in grown) or grown"), "True");
}

// Without a core nothing is made: the creation gives 0, getters zeros.
class PyLibLightNoCoreTest : public py_outcome::PyModulesTest {};

TEST_F(PyLibLightNoCoreTest, CreateGivesZeroAndGettersZeros)
{
    ASSERT_EQ(qoz::capi::core(), nullptr);
    ASSERT_TRUE(python_test::run("import kq_light"));
    EXPECT_EQ(outcome_of("kq_light.create(1)"), "0");
    EXPECT_EQ(outcome_of("kq_light.get_diffuse(1)"), "(0.0, 0.0, 0.0, 0.0)");
    EXPECT_EQ(outcome_of("kq_light.bind(1)"), "None");
}

}  // namespace py_lib_light_test
