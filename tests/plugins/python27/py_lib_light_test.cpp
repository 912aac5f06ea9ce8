// The light module's usage texts, and its functions without a core. What both languages share
// is tested in tests/host/script_docs/light_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "host/capi/capi_lookup.h"
#include "plugins/python27/py_lib_light.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_doc_texts.h"

namespace py_lib_light_test {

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
