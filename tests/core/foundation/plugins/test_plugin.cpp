// A plug-in library for the manager's tests. One source builds every variant: the
// definitions given to each library leave out an entry point or make creation fail.
#include "core/foundation/plugin.h"

namespace {

#ifndef TEST_PLUGIN_NAME
#define TEST_PLUGIN_NAME "TestPlugin"
#endif

class TestPlugin : public vyk::Plugin {
public:
    TestPlugin()
    {
        set_type(vyk::PLUGIN_TYPE_GENERAL);
        set_name(TEST_PLUGIN_NAME);
        set_description("plug-in of the manager's tests");
        set_author("Zorvane");
        set_build_info("BUILD_DATE: [" __DATE__ "] - BUILD_TIME: [" __TIME__ "]");
        set_version(0, 1, 0);
    }
    // The tests count this line to see how often the object was destroyed.
    ~TestPlugin() override { tracef("destroyed"); }
};

}  // namespace

#ifndef TEST_PLUGIN_NO_CREATE
extern "C" vyk::Plugin* vyk_plugin_create()
{
#ifdef TEST_PLUGIN_NULL_CREATE
    return nullptr;
#else
    return new TestPlugin;
#endif
}
#endif

#ifndef TEST_PLUGIN_NO_DESTROY
extern "C" int vyk_plugin_destroy(vyk::Plugin* plugin)
{
    if (!plugin)
        return 0;
    delete plugin;
    return 1;
}
#endif
