// The audio plug-in's library beside the program: its two entry points make and destroy the
// plug-in the host keeps in its audio slot, which plays without a sound card.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/plugin_api/audio.h"
#include "tests/support/plugin_module_entries.h"
#include "tests/support/scoped_env.h"

namespace fmod_module_test {

TEST(FmodModuleThreads, TheLibraryMakesAnAudioPluginThatInitialisesWithoutASoundCard)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    const PluginModuleEntries module(ZORVANE_FMOD_MODULE);
    ASSERT_NE(module.library, nullptr) << dlerror();
    ASSERT_NE(module.create, nullptr);
    ASSERT_NE(module.destroy, nullptr);
    vyk::Plugin* plugin = module.create();
    ASSERT_NE(plugin, nullptr);
    EXPECT_STREQ(plugin->get_name(), "FMOD");
    EXPECT_STREQ(plugin->get_description(), "FMOD audio engine plugin");
    EXPECT_EQ(plugin->get_type(), vyk::PLUGIN_TYPE_AUDIO);
    EXPECT_TRUE(plugin->start());
    EXPECT_TRUE(plugin->is_initialized());
    EXPECT_TRUE(static_cast<vyk::Audio*>(plugin)->update());
    EXPECT_EQ(module.destroy(plugin), 1);
    EXPECT_EQ(module.destroy(nullptr), 0);
}

}  // namespace fmod_module_test
