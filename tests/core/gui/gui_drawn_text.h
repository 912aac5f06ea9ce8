// What a finished GUI frame shows as text: the glyph quads of its draw lists read back into
// characters with their screen places, so that tests can check what a window shows and click
// on a widget by its label.
#pragma once

#include <string>
#include <vector>

struct ImDrawData;

namespace vyk {
namespace test {

struct DrawnGlyph {
    char character;
    float x, y;  // top-left corner on screen
};

struct DrawnList {
    std::string owner;  // the window that drew the list
    std::vector<DrawnGlyph> glyphs;

    // The glyphs in draw order; a line break where the baseline moves, a space at a gap wider
    // than a few pixels.
    std::string text() const;
    // Where the first glyph of `text` (spaces ignored) was drawn; false when it was not.
    bool find(const std::string& text, float* x, float* y) const;
};

// Reads the current font's glyphs out of the lists of the last rendered frame (null: ImGui's).
std::vector<DrawnList> drawn_lists(ImDrawData* data = nullptr);
// The text of every list whose owner's name begins with `window` (all lists for "").
std::string drawn_text(const std::string& window = "");
// Where the first glyph of `text` lies in the lists of `window`; false when it is not drawn.
bool drawn_text_position(const std::string& window, const std::string& text, float* x, float* y);

}  // namespace test
}  // namespace vyk
