// The GL driver's libraries, kept loaded until the process ends.
#pragma once

namespace platform {

// Marks the GL driver's libraries loaded so far (the EGL vendor library and the DRI driver)
// never to be unloaded. Called whenever a GL window is made: both are in by then.
void keep_gl_driver_loaded();

}  // namespace platform
