// Interface of the audio plug-in, made from its operation table (audio_ops.def). Sounds are
// integer ids that the plug-in hands out (0 on failure); a channel index chooses one playing
// instance of a sound.
#pragma once

#include <cstddef>

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_ops.h"

namespace vyk {

class AudioData;

class Audio : public Plugin {
public:
    Audio();
    ~Audio() override;

#define VYK_PLUGIN_OP VYK_PLUGIN_PURE_OP
#include "core/plugin_api/audio_ops.def"
};

}  // namespace vyk
