// The GL capabilities (what glEnable and glDisable switch) that only a compatibility context
// has: the fixed-function pipeline's. A core profile answers GL_INVALID_ENUM for each of them,
// so the renderer's states by name and the scripts' `gl` table refuse them there before the GL
// sees them.
#pragma once

namespace vyk {

// True for a capability of the fixed-function pipeline (GL_LIGHTING, GL_TEXTURE_2D, ...).
bool gl_capability_is_fixed_function(unsigned int capability);

}  // namespace vyk
