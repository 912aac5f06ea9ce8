// What one wait screen draws with: a renderer and render window of its own on the host window's
// second view, the caption's font, and the size and title taken once when it opens.
#pragma once

#include <string>

namespace vyk {
class Font;
class RenderWindow;
class Renderer;
}  // namespace vyk

struct WaitscreenSurface {
    vyk::Renderer* renderer = nullptr;
    vyk::RenderWindow* render_window = nullptr;
    vyk::Font* font = nullptr;
    int width = 0;
    int height = 0;
    // The text shown while the engine has no caption for the window.
    std::string idle_caption;
};
