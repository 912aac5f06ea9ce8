// The GPU monitor as the program has it: its module file loaded by name from the output folder
// through the engine's plug-in manager into the "GpuMonitor" slot, with its shared record found
// by name in the loaded library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "core/foundation/plugin_type.h"
#include "host/plugin_api/gpu_monitor.h"
#include "plugins/gpumon/qoz_rt_monitoring.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_plugin_fixture.h"

namespace gpumon_module_test {

const char* const MODULE = "plugin_vyk_gpumon_x64.so";

class GpuMonitorModule : public capitest::PluginCore {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PluginCore::SetUp());
        ASSERT_TRUE(kernel()->add_dir_to_plugin_search_path(ZORVANE_GPUMON_MODULE_DIR));
    }
};

TEST_F(GpuMonitorModule, TheModuleLoadsByNameIntoTheGpuMonitorSlot)
{
    LogCapture log;
    const int id = kernel()->load_plugin(MODULE);
    ASSERT_GT(id, 0);
    vyk::GpuMonitor* monitor = kernel()->get_plugin_gpumon();
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->getid(), id);
    EXPECT_STREQ(monitor->get_name(), "GpuMonitor");
    EXPECT_EQ(monitor->get_type(), vyk::PLUGIN_TYPE_GPU_MONITOR);
    EXPECT_EQ(log.count("[GpuMonitor] Num GPUs found: 0"), 1u);
    EXPECT_EQ(log.count("[GpuMonitor] initialization ok."), 1u);
    EXPECT_EQ(std::string(monitor->get_os_name()).rfind("Linux ", 0), 0u);

    // The library's own record, by its C name.
    void* library = dlopen((std::string(ZORVANE_GPUMON_MODULE_DIR) + MODULE).c_str(),
                           RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << dlerror();
    auto* record = static_cast<gpumon::qozRTMonitoring*>(dlsym(library, "RTM"));
    ASSERT_NE(record, nullptr) << dlerror();
    EXPECT_NE(record, &gpumon_rt_record());
    EXPECT_EQ(record->signature, gpumon::qozRTMonitoring::SIGNATURE_MA);
    EXPECT_EQ(record->mapped_view, nullptr);
    EXPECT_EQ(record->num_gpus, 0u);
    dlclose(library);
    size_t count = 9;
    EXPECT_TRUE(monitor->rt_get_num_gpus(&count));
    EXPECT_EQ(count, 0u);
}

}  // namespace gpumon_module_test
