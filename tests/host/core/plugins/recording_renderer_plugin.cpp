// A renderer plug-in library that records its calls: windows of the host's tests get it by
// file name, as they would get any renderer plug-in, and the tests read back what it was told.
#include "tests/support/recording_renderer.h"

namespace {

class RecordingRendererPlugin : public vyk::RecordingRenderer {
public:
    RecordingRendererPlugin()
    {
        set_name("RecordingRenderer");
        set_description("renderer plug-in of the host's tests");
        set_version(0, 1, 0);
    }
};

}  // namespace

extern "C" vyk::Plugin* vyk_plugin_create() { return new RecordingRendererPlugin; }

extern "C" int vyk_plugin_destroy(vyk::Plugin* plugin)
{
    if (!plugin)
        return 0;
    delete plugin;
    return 1;
}
