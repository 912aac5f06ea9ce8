// The one way the engine says that it refused to allocate what a count planned: the object, the
// kind of memory, what was planned, its bytes and the limit they passed, in one error line.
// Generated meshes, textures and render targets say it alike, so a reader of the log finds
// every such refusal by the same words.
#pragma once

#include <cstdint>

namespace vyk {

// "<subject> - <kind> memory allocation refused - <planned> take <bytes> bytes, more than the
// <limit> bytes <holder> takes."
void log_memory_refusal(const char* subject, const char* kind, const char* planned,
                        uint64_t bytes, uint64_t limit, const char* holder);

}  // namespace vyk
