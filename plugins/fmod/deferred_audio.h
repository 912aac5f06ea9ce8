// The audio plug-in as the host loads it: the sound system, its device and the file decoders
// (FFmpeg) stay in the work library (AudioFmod in plugin_vyk_fmod_work), opened at the plug-in's
// first operation. A run that plays no sound opens no audio device and maps no FFmpeg library;
// on a machine without a sound card it never tries the drivers.
#pragma once

#include "core/plugin_api/audio.h"
#include "plugins/common/deferred_plugin.h"

namespace vyk {

class DeferredAudio : public plugin_common::DeferredPlugin<Audio> {
public:
    DeferredAudio();

#define VYK_PLUGIN_OP(result, name, params, args, answer) result name params override;
#include "core/plugin_api/audio_ops.def"
};

}  // namespace vyk
