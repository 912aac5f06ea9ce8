#include "plugins/ftgl/ftgl/texture_atlas.h"

#include <GL/glew.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace texture_atlas_cpp {

// Empty texels kept between packed rectangles and along the atlas's edges.
constexpr size_t GAP = 1;
// No atlas takes more than this, whatever a script asks for: beyond it the texels would not be
// uploaded in reasonable time, if the allocation succeeded at all.
constexpr size_t MAX_BYTES = size_t(1) << 30;

bool valid_depth(size_t depth) { return depth == 1 || depth == 3 || depth == 4; }

// The largest texture side the current context takes; 0 when no context answers.
size_t gl_texture_size_limit()
{
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    return limit > 0 ? static_cast<size_t>(limit) : 0;
}

texture_atlas_t* make(size_t width, size_t height, size_t depth, bool cpu_only)
{
    if (width == 0 || height == 0 || !valid_depth(depth))
        return nullptr;
    // Checked side by side first, so that the product below cannot wrap.
    if (width > MAX_BYTES || height > MAX_BYTES || width * height > MAX_BYTES / depth)
        return nullptr;
    if (!cpu_only) {
        const size_t limit = gl_texture_size_limit();
        if (limit != 0 && (width > limit || height > limit))
            return nullptr;
    }
    auto* data = static_cast<unsigned char*>(calloc(width * height, depth));
    if (!data)
        return nullptr;
    return new texture_atlas_t{width, height, depth, data, 0, cpu_only, {}};
}

// Where a rectangle of that size would stand on the shelf; false when it does not fit there.
// The last shelf may grow downwards while the atlas has room below it.
bool fits_on(const texture_atlas_t& atlas, const texture_atlas_shelf_t& shelf, bool last,
             size_t width, size_t height)
{
    if (GAP + shelf.used_width + width + GAP > atlas.width)
        return false;
    if (height <= shelf.height)
        return true;
    return last && shelf.y + height + GAP <= atlas.height;
}

// The shelf that wastes the fewest rows on the rectangle; -1 when none has room.
long best_shelf(const texture_atlas_t& atlas, size_t width, size_t height)
{
    long best = -1;
    size_t best_waste = SIZE_MAX;
    for (size_t i = 0; i < atlas.shelves.size(); ++i) {
        const texture_atlas_shelf_t& shelf = atlas.shelves[i];
        if (!fits_on(atlas, shelf, i + 1 == atlas.shelves.size(), width, height))
            continue;
        const size_t waste = shelf.height >= height ? shelf.height - height : 0;
        if (waste < best_waste) {
            best = static_cast<long>(i);
            best_waste = waste;
        }
    }
    return best;
}

// The first row below the shelves, for a new one.
size_t next_shelf_y(const texture_atlas_t& atlas)
{
    if (atlas.shelves.empty())
        return GAP;
    const texture_atlas_shelf_t& last = atlas.shelves.back();
    return last.y + last.height + GAP;
}

struct PixelStore {
    GLenum name;
    GLint value;  // what the upload needs
};

// The unpack state that decides how the texels are read: tightly packed rows from the start.
constexpr PixelStore UPLOAD_PIXEL_STORE[] = {
    {GL_UNPACK_ALIGNMENT, 1},
    {GL_UNPACK_ROW_LENGTH, 0},
    {GL_UNPACK_SKIP_ROWS, 0},
    {GL_UNPACK_SKIP_PIXELS, 0},
};
constexpr size_t PIXEL_STORE_COUNT = sizeof UPLOAD_PIXEL_STORE / sizeof UPLOAD_PIXEL_STORE[0];

struct Formats {
    GLint internal;
    GLenum external;
};

Formats formats_for(size_t depth)
{
    switch (depth) {
    case 1: return {GL_R8, GL_RED};
    case 3: return {GL_RGB8, GL_RGB};
    default: return {GL_RGBA8, GL_RGBA};
    }
}

// The caller's unpack buffer would turn the texel pointer into an offset into that buffer.
GLint unbind_unpack_buffer()
{
    GLint buffer = 0;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &buffer);
    if (buffer != 0 && glBindBuffer)
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    return buffer;
}

void send_texels(texture_atlas_t* atlas)
{
    const Formats formats = formats_for(atlas->depth);
    const auto width = static_cast<GLsizei>(atlas->width);
    const auto height = static_cast<GLsizei>(atlas->height);
    if (atlas->id == 0) {
        glGenTextures(1, &atlas->id);
        glBindTexture(GL_TEXTURE_2D, atlas->id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, formats.internal, width, height, 0, formats.external,
                     GL_UNSIGNED_BYTE, atlas->data);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, atlas->id);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, formats.external, GL_UNSIGNED_BYTE,
                    atlas->data);
}

// Puts the rectangle on the best shelf, or on a new one below the others.
bool place(texture_atlas_t& atlas, size_t width, size_t height, size_t* x, size_t* y)
{
    if (width > atlas.width || atlas.width - width < 2 * GAP || height > atlas.height ||
        atlas.height - height < 2 * GAP)
        return false;
    long shelf = best_shelf(atlas, width, height);
    if (shelf < 0) {
        const size_t top = next_shelf_y(atlas);
        if (top + height + GAP > atlas.height)
            return false;
        atlas.shelves.push_back({top, height, 0});
        shelf = static_cast<long>(atlas.shelves.size() - 1);
    }
    texture_atlas_shelf_t& chosen = atlas.shelves[static_cast<size_t>(shelf)];
    if (height > chosen.height)
        chosen.height = height;
    *x = GAP + chosen.used_width;
    *y = chosen.y;
    chosen.used_width += width + GAP;
    return true;
}

// The caller's texture binding and unpack state are put back afterwards: the text batch tracks
// which atlas it bound, and other uploads of the engine expect their own settings.
void upload_keeping_state(texture_atlas_t* atlas)
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLint saved[PIXEL_STORE_COUNT];
    for (size_t i = 0; i < PIXEL_STORE_COUNT; ++i) {
        glGetIntegerv(UPLOAD_PIXEL_STORE[i].name, &saved[i]);
        glPixelStorei(UPLOAD_PIXEL_STORE[i].name, UPLOAD_PIXEL_STORE[i].value);
    }
    const GLint unpack_buffer = unbind_unpack_buffer();

    send_texels(atlas);

    if (unpack_buffer != 0 && glBindBuffer)
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpack_buffer));
    for (size_t i = 0; i < PIXEL_STORE_COUNT; ++i)
        glPixelStorei(UPLOAD_PIXEL_STORE[i].name, saved[i]);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

}  // namespace texture_atlas_cpp

texture_atlas_t* texture_atlas_new(size_t width, size_t height, size_t depth)
{
    return texture_atlas_cpp::make(width, height, depth, false);
}

texture_atlas_t* texture_atlas_new_cpu_only(size_t width, size_t height, size_t depth)
{
    return texture_atlas_cpp::make(width, height, depth, true);
}

void texture_atlas_delete(texture_atlas_t* atlas)
{
    if (!atlas)
        return;
    if (atlas->id != 0)
        glDeleteTextures(1, &atlas->id);
    free(atlas->data);
    delete atlas;
}

bool texture_atlas_get_region(texture_atlas_t* atlas, size_t width, size_t height, size_t* x,
                              size_t* y)
{
    if (!atlas || !x || !y)
        return false;
    if (width == 0 || height == 0) {
        *x = 0;
        *y = 0;
        return true;
    }
    return texture_atlas_cpp::place(*atlas, width, height, x, y);
}

bool texture_atlas_set_region(texture_atlas_t* atlas, size_t x, size_t y, size_t width,
                              size_t height, const unsigned char* rows, size_t stride)
{
    if (!atlas)
        return false;
    if (x > atlas->width || width > atlas->width - x || y > atlas->height ||
        height > atlas->height - y)
        return false;
    // A glyph without coverage (a space, or an outline of no width) comes with rows of no
    // bytes and often no buffer at all: there is nothing to copy, and memcpy takes no null.
    if (width == 0 || height == 0)
        return true;
    if (!rows)
        return false;
    const size_t row_bytes = width * atlas->depth;
    if (height > 1 && stride < row_bytes)
        return false;
    for (size_t row = 0; row < height; ++row)
        memcpy(atlas->data + ((y + row) * atlas->width + x) * atlas->depth, rows + row * stride,
               row_bytes);
    return true;
}

void texture_atlas_upload(texture_atlas_t* atlas)
{
    if (atlas && !atlas->cpu_only)
        texture_atlas_cpp::upload_keeping_state(atlas);
}
