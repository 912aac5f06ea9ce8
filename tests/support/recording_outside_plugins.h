// Recording fakes of the plug-ins outside this system, each its interface's operation table
// turned into recorded calls with hooks (tests/support/plugin_call_log.h). Built into test
// plug-in libraries, so a test loads a fake as the host would load the plug-in and reaches it
// through the pointer the host hands out.
#pragma once

#include "host/plugin_api/artifact_scanner_interface.h"
#include "host/plugin_api/asus_aura_sdk_interface.h"
#include "host/plugin_api/demo_lib_plugin.h"
#include "host/plugin_api/image_magick_interface.h"
#include "host/plugin_api/logitech_led_sdk_interface.h"
#include "host/plugin_api/open_vr_interface.h"
#include "host/plugin_api/physx3_plugin.h"
#include "host/plugin_api/spout_interface.h"
#include "host/plugin_api/sqlite3_interface.h"
#include "tests/support/plugin_call_log.h"

namespace vyk {

#define VYK_RECORDING_OUTSIDE_PLUGIN(Fake, Interface, TABLE)                                    \
    class Fake : public Interface, public PluginCallLog {                                       \
    public:                                                                                     \
        VYK_RECORDING_PLUGIN_OPS(TABLE)                                                         \
    };

VYK_RECORDING_OUTSIDE_PLUGIN(RecordingPhysX3, PhysX3Plugin, VYK_PHYSX3_OPS)
VYK_RECORDING_OUTSIDE_PLUGIN(RecordingDemoLib, DemoLibPlugin, VYK_DEMO_LIB_OPS)
VYK_RECORDING_OUTSIDE_PLUGIN(RecordingArtifactScanner, ::ArtifactScannerInterface,
                             VYK_ARTIFACT_SCANNER_OPS)
VYK_RECORDING_OUTSIDE_PLUGIN(RecordingAsusAuraSdk, ::AsusAuraSdkInterface, VYK_ASUS_AURA_SDK_OPS)
VYK_RECORDING_OUTSIDE_PLUGIN(RecordingLogitechLedSdk, ::LogitechLedSdkInterface,
                             VYK_LOGITECH_LED_SDK_OPS)
VYK_RECORDING_OUTSIDE_PLUGIN(RecordingSQLite3, ::SQLite3Interface, VYK_SQLITE3_OPS)
VYK_RECORDING_OUTSIDE_PLUGIN(RecordingSpout, ::SpoutInterface, VYK_SPOUT_OPS)
VYK_RECORDING_OUTSIDE_PLUGIN(RecordingImageMagick, ::ImageMagickInterface, VYK_IMAGE_MAGICK_OPS)
VYK_RECORDING_OUTSIDE_PLUGIN(RecordingOpenVR, ::OpenVRInterface, VYK_OPEN_VR_OPS)

#undef VYK_RECORDING_OUTSIDE_PLUGIN

}  // namespace vyk
