// The video plug-in's library beside the program: its two entry points make and destroy the
// plug-in the host keeps in its video slot.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "core/foundation/plugin.h"
#include "tests/support/plugin_module_entries.h"

namespace ffmpeg_module_test {

TEST(FFmpegModuleTest, TheLibraryMakesAndDestroysTheVideoPlugin)
{
    const PluginModuleEntries module(ZORVANE_FFMPEG_MODULE);
    ASSERT_NE(module.library, nullptr) << dlerror();
    ASSERT_NE(module.create, nullptr);
    ASSERT_NE(module.destroy, nullptr);
    vyk::Plugin* plugin = module.create();
    ASSERT_NE(plugin, nullptr);
    EXPECT_STREQ(plugin->get_name(), "FFmpeg");
    EXPECT_EQ(plugin->get_type(), vyk::PLUGIN_TYPE_VIDEO);
    EXPECT_EQ(module.destroy(plugin), 1);
    EXPECT_EQ(module.destroy(nullptr), 0);
}

}  // namespace ffmpeg_module_test
