// The audio plug-in's library beside the program: its two entry points make and destroy the
// plug-in the host keeps in its audio slot, which plays without a sound card.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/foundation/audio.h"
#include "tests/support/scoped_env.h"

namespace fmod_module_test {

TEST(FmodModuleThreads, TheLibraryMakesAnAudioPluginThatInitialisesWithoutASoundCard)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    void* library = dlopen(ZORVANE_FMOD_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Create = vyk::Plugin* (*)();
    using Destroy = int (*)(vyk::Plugin*);
    Create create = reinterpret_cast<Create>(dlsym(library, "vyk_plugin_create"));
    Destroy destroy = reinterpret_cast<Destroy>(dlsym(library, "vyk_plugin_destroy"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(destroy, nullptr);
    vyk::Plugin* plugin = create();
    ASSERT_NE(plugin, nullptr);
    EXPECT_STREQ(plugin->get_name(), "FMOD");
    EXPECT_STREQ(plugin->get_description(), "FMOD audio engine plugin");
    EXPECT_EQ(plugin->get_type(), vyk::PLUGIN_TYPE_AUDIO);
    EXPECT_TRUE(plugin->start());
    EXPECT_TRUE(plugin->is_initialized());
    EXPECT_TRUE(static_cast<vyk::Audio*>(plugin)->update());
    EXPECT_EQ(destroy(plugin), 1);
    EXPECT_EQ(destroy(nullptr), 0);
    dlclose(library);
}

}  // namespace fmod_module_test
