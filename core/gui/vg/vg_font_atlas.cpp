// The font atlas: shelf packing, growth, and the texture that mirrors it.
#include "core/gui/vg/vg_font_atlas.h"

#include <algorithm>
#include <cstring>

#include "core/gui/vg/vg_render.h"

namespace vyk {

// A glyph never touches its neighbour, nor the atlas edge: sampling between texels under a
// transform then reads blank texels, not another glyph.
const int GUTTER = 1;

VgFontAtlas::VgFontAtlas(VgRenderer& renderer)
    : renderer_(renderer), pixels_(size_t(START_SIZE) * START_SIZE, 0)
{
    dirty_[0] = dirty_[1] = dirty_[2] = dirty_[3] = 0;
}

VgFontAtlas::~VgFontAtlas()
{
    for (int texture : retired_earlier_)
        renderer_.delete_texture(texture);
    for (int texture : retired_)
        renderer_.delete_texture(texture);
    if (texture_ != 0)
        renderer_.delete_texture(texture_);
}

bool VgFontAtlas::place(int w, int h, int* x, int* y)
{
    if (w <= 0 || h <= 0 || w + 2 * GUTTER > MAX_SIZE || h + 2 * GUTTER > MAX_SIZE)
        return false;
    for (;;) {
        int shelf = find_shelf(w, h);
        if (shelf < 0 && open_shelf(w, h))
            shelf = int(shelves_.size()) - 1;
        if (shelf >= 0) {
            *x = shelves_[shelf].next_x;
            *y = shelves_[shelf].y;
            shelves_[shelf].next_x += w + GUTTER;
            return true;
        }
        if (!grow(w, h))
            return false;
    }
}

// The shelf that fits the image with the least height to spare.
int VgFontAtlas::find_shelf(int w, int h) const
{
    int best = -1;
    for (size_t i = 0; i < shelves_.size(); ++i) {
        const Shelf& shelf = shelves_[i];
        if (shelf.height < h || shelf.next_x + w + GUTTER > width_)
            continue;
        // A much taller shelf would waste most of its height on this image.
        if (shelf.height > h * 2 && shelf.height > h + 4)
            continue;
        if (best < 0 || shelf.height < shelves_[best].height)
            best = int(i);
    }
    return best;
}

bool VgFontAtlas::open_shelf(int w, int h)
{
    if (next_shelf_y_ + h + GUTTER > height_ || GUTTER + w + GUTTER > width_)
        return false;
    shelves_.push_back(Shelf{next_shelf_y_, h, GUTTER});
    next_shelf_y_ += h + GUTTER;
    return true;
}

// Doubles the side that lacks room. The old texture keeps the old image for the quads already
// laid out on it; shelves stay where they are, so every placed glyph keeps its texels.
bool VgFontAtlas::grow(int w, int h)
{
    const bool too_narrow = w + 2 * GUTTER > width_;
    const bool widen = too_narrow || (width_ < height_ && h + 2 * GUTTER <= height_);
    const int new_width = widen ? width_ * 2 : width_;
    const int new_height = widen ? height_ : height_ * 2;
    if (new_width > MAX_SIZE || new_height > MAX_SIZE)
        return false;
    retire_texture();
    std::vector<unsigned char> grown(size_t(new_width) * new_height, 0);
    for (int row = 0; row < height_; ++row)
        memcpy(&grown[size_t(row) * new_width], &pixels_[size_t(row) * width_], width_);
    pixels_.swap(grown);
    width_ = new_width;
    height_ = new_height;
    return true;
}

void VgFontAtlas::write(int x, int y, int w, int h, const unsigned char* image)
{
    for (int row = 0; row < h; ++row)
        memcpy(&pixels_[size_t(y + row) * width_ + x], image + size_t(row) * w, w);
    mark_dirty(x, y, x + w, y + h);
}

void VgFontAtlas::clear()
{
    retire_texture();
    width_ = height_ = START_SIZE;
    pixels_.assign(size_t(width_) * height_, 0);
    shelves_.clear();
    next_shelf_y_ = GUTTER;
}

int VgFontAtlas::texture()
{
    if (texture_ == 0) {
        texture_ = renderer_.create_alpha_texture(width_, height_, pixels_.data());
        if (texture_ != 0)
            dirty_[0] = dirty_[2] = 0;
    }
    return texture_;
}

void VgFontAtlas::flush()
{
    upload();
    for (int texture : retired_earlier_)
        renderer_.delete_texture(texture);
    retired_earlier_.swap(retired_);
    retired_.clear();
}

void VgFontAtlas::upload()
{
    if (texture_ != 0 && dirty_[0] < dirty_[2])
        renderer_.update_texture(texture_, dirty_[0], dirty_[1], dirty_[2] - dirty_[0],
                                 dirty_[3] - dirty_[1], pixels_.data());
    dirty_[0] = dirty_[2] = 0;
}

// The texture goes on serving the quads laid out on it, so it gets the image as it stands now.
void VgFontAtlas::retire_texture()
{
    if (texture_ == 0)
        return;
    upload();
    retired_.push_back(texture_);
    texture_ = 0;
}

void VgFontAtlas::mark_dirty(int x0, int y0, int x1, int y1)
{
    if (dirty_[0] >= dirty_[2]) {
        dirty_[0] = x0;
        dirty_[1] = y0;
        dirty_[2] = x1;
        dirty_[3] = y1;
        return;
    }
    dirty_[0] = std::min(dirty_[0], x0);
    dirty_[1] = std::min(dirty_[1], y0);
    dirty_[2] = std::max(dirty_[2], x1);
    dirty_[3] = std::max(dirty_[3], y1);
}

}  // namespace vyk
