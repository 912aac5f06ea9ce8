// The font atlas: one 8-bit image that glyphs are packed into on shelves, mirrored in a texture
// of the back end. The atlas grows when full; a frame's quads recorded before the growth keep
// the texture they were laid out on, which stays alive until the frame after.
#pragma once

#include <vector>

namespace vyk {

class VgRenderer;

class VgFontAtlas {
public:
    static constexpr int START_SIZE = 512;
    static constexpr int MAX_SIZE = 4096;

    explicit VgFontAtlas(VgRenderer& renderer);
    ~VgFontAtlas();
    VgFontAtlas(const VgFontAtlas&) = delete;
    VgFontAtlas& operator=(const VgFontAtlas&) = delete;

    // Room for a w x h image, its top-left in *x, *y, with a blank texel row and column between
    // neighbours; grows the atlas when needed. False when even the largest atlas has no room.
    bool place(int w, int h, int* x, int* y);
    // Copies a w x h image (rows w long) to (x, y) and marks it for upload.
    void write(int x, int y, int w, int h, const unsigned char* image);
    // Empties the atlas; quads already laid out keep their texture as on growth.
    void clear();

    // The texture holding the atlas, made when there is none yet (0 when the back end cannot).
    int texture();
    // Sends what changed since the last upload to the texture and frees the textures retired
    // before the previous call, whose frames the back end has drawn by now.
    void flush();

    int width() const { return width_; }
    int height() const { return height_; }
    const unsigned char* pixels() const { return pixels_.data(); }

private:
    struct Shelf {
        int y, height, next_x;
    };

    int find_shelf(int w, int h) const;
    bool open_shelf(int w, int h);
    bool grow(int w, int h);
    void upload();
    void retire_texture();
    void mark_dirty(int x0, int y0, int x1, int y1);

    VgRenderer& renderer_;
    int width_ = START_SIZE;
    int height_ = START_SIZE;
    std::vector<unsigned char> pixels_;
    std::vector<Shelf> shelves_;
    int next_shelf_y_ = 1;
    int texture_ = 0;
    int dirty_[4];  // x0, y0, x1, y1; empty when x0 >= x1
    std::vector<int> retired_;           // retired during the frame being recorded
    std::vector<int> retired_earlier_;  // retired during the frame before: drawn by now
};

}  // namespace vyk
