// Keeps FFmpeg's decoder library loaded for the rest of the process, for the modules that
// decode with it.
#pragma once

namespace plugin_common {

// libavcodec brings libraries that must stay for the rest of the process once loaded (OpenMP's
// runtime keeps threads and memory of its own): unloading a plug-in must not take them along,
// so its module pins the decoder library the first time the plug-in is made.
void pin_decoder_library();

}  // namespace plugin_common
