// One loaded font of the text plug-in: a FreeType font with a texture atlas of its own. The
// plug-in's font list and every text node's data share it, so a font killed while texts still
// use it lives on, unlisted, until the last of them goes.
#pragma once

#include <mutex>

struct texture_atlas_t;
struct texture_font_t;

class FTGLFontTexture {
public:
    // Takes both; the id comes from the process-wide id counter.
    FTGLFontTexture(texture_atlas_t* atlas, texture_font_t* font);
    // The font first: it draws in the atlas.
    ~FTGLFontTexture();
    FTGLFontTexture(const FTGLFontTexture&) = delete;
    FTGLFontTexture& operator=(const FTGLFontTexture&) = delete;

    int getid() const { return id_; }
    texture_font_t* font() const { return font_; }
    texture_atlas_t* atlas() const { return atlas_; }
    // Held while glyphs are looked up or loaded: loading changes the glyph cache and the atlas,
    // which the texts of every window share.
    std::mutex& glyph_lock() { return glyph_lock_; }

private:
    int id_;
    texture_atlas_t* atlas_;
    texture_font_t* font_;
    std::mutex glyph_lock_;
};
