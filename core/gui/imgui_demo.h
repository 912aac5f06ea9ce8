// The GUI's built-in demonstration frame: two windows that show what the GUI can do.
#pragma once

namespace vyk {
namespace imgui {

// Draws the two demo windows inside an open frame and advances the plots' wave by `elapsed`.
void frame_demo(float elapsed);

}  // namespace imgui
}  // namespace vyk
