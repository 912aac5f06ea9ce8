#include "core/gpu/audio_frame.h"

#include "core/foundation/utils.h"

namespace vyk {

AudioFrame::AudioFrame() : id(utils::gen_id()) {}

AudioFrame::~AudioFrame() { delete[] buffer; }

}  // namespace vyk
