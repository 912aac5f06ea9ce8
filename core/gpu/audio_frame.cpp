/*
 * Frames take an id when created and free their buffer, which must come from new[].
 */
#include "core/gpu/audio_frame.h"

#include "core/base/utils.h"

namespace vyk {

AudioFrame::AudioFrame() : id(utils::gen_id()) {}

AudioFrame::~AudioFrame() { delete[] buffer; }

}  // namespace vyk
