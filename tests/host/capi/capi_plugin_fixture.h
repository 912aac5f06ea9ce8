// A started core with one window on the recording renderer, into which a test loads the
// recording fake of a plug-in as the host loads the real one, and reaches it through the
// core's slot. The core's plug-ins go at the end; the window's renderer goes with the window.
#pragma once

#include <string>

#include "core/foundation/plugin.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_fixture.h"

namespace capitest {

class PluginCore : public StartedCore {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedCore::SetUp());
        kernel()->add_dir_to_plugin_search_path(ZORVANE_TEST_HOST_PLUGIN_DIR);
        win = window();
        ASSERT_NE(win, nullptr);
    }
    void TearDown() override
    {
        kernel()->unload_all_plugins();
        StartedCore::TearDown();
    }

    static qoz::Kernel* kernel() { return qoz::Kernel::get(); }

    // The plug-in id, or 0 and below when it did not load.
    int load(const std::string& base) { return kernel()->load_plugin((base + "_x64.so").c_str()); }

    // The fake that `slot` (a call of the core's getter, made once the library `base` is
    // loaded) hands out; null when the library did not load.
    template <class Fake, class SlotGetter>
    Fake* load_fake(const std::string& base, SlotGetter slot)
    {
        if (load(base) <= 0)
            return nullptr;
        return dynamic_cast<Fake*>(slot());
    }

    qoz::Window3D* win = nullptr;
};

}  // namespace capitest
