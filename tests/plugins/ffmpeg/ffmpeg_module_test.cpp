// The video plug-in's library beside the program: its two entry points make and destroy the
// plug-in the host keeps in its video slot.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "core/foundation/plugin.h"

namespace ffmpeg_module_test {

TEST(FFmpegModuleTest, TheLibraryMakesAndDestroysTheVideoPlugin)
{
    void* library = dlopen(ZORVANE_FFMPEG_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Create = vyk::Plugin* (*)();
    using Destroy = int (*)(vyk::Plugin*);
    Create create = reinterpret_cast<Create>(dlsym(library, "vyk_plugin_create"));
    Destroy destroy = reinterpret_cast<Destroy>(dlsym(library, "vyk_plugin_destroy"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(destroy, nullptr);
    vyk::Plugin* plugin = create();
    ASSERT_NE(plugin, nullptr);
    EXPECT_STREQ(plugin->get_name(), "FFmpeg");
    EXPECT_EQ(plugin->get_type(), vyk::PLUGIN_TYPE_VIDEO);
    EXPECT_EQ(destroy(plugin), 1);
    EXPECT_EQ(destroy(nullptr), 0);
    dlclose(library);
}

}  // namespace ffmpeg_module_test
