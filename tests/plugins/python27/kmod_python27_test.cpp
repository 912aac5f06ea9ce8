#include "plugins/python27/kmod_python27.h"

#include <gtest/gtest.h>

#include "tests/plugins/python27/python_test_fixture.h"

namespace kmod_python27_test {

TEST(KmodPython27Identity, IsTheScriptLanguagePluginNamedPython27)
{
    qoz::Kmod_Python27 host;
    EXPECT_EQ(host.get_type(), vyk::PLUGIN_TYPE_SCRIPT_LANGUAGE);
    EXPECT_STREQ(host.get_name(), "Python27");
    EXPECT_EQ(host.get_language(), qoz::SCRIPT_LANGUAGE_PYTHON);
    EXPECT_EQ(host.get_version_major(), 0);
    EXPECT_EQ(host.get_version_minor(), 1);
    EXPECT_FALSE(host.is_started());
}

using python_test::PythonTest;

TEST_F(PythonTest, CommandsShareOneMainDictionary)
{
    ASSERT_TRUE(python_test::run("shared_value = 6 * 7"));
    ASSERT_TRUE(python_test::run("shared_value += 1"));
    EXPECT_EQ(python_test::global_repr("shared_value"), "43");
}

}  // namespace kmod_python27_test
