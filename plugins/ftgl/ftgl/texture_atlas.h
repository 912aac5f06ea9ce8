// A texture atlas: the texels of one 2D texture kept on the CPU, filled rectangle by rectangle
// by a shelf packer, and the GL texture they are uploaded into.
#pragma once

#include <cstddef>
#include <vector>

// The GL name type without a GL header, so that this header mixes with either <GL/gl.h> or
// <GL/glew.h> (which refuses to follow gl.h) in one translation unit.
typedef unsigned int GLuint;

// One row of the packer: rectangles stand side by side on it, left to right.
struct texture_atlas_shelf_t {
    size_t y;
    size_t height;
    size_t used_width;
};

struct texture_atlas_t {
    size_t width;
    size_t height;
    size_t depth;  // bytes per texel: 1 (coverage), 3 (RGB coverage) or 4
    unsigned char* data;  // width * height * depth bytes, rows top to bottom, zeroed at first
    GLuint id;            // the GL texture, 0 until the first upload
    bool cpu_only;        // never uploaded: the atlas of a process without GL
    std::vector<texture_atlas_shelf_t> shelves;
};

// Null when the size is zero, cannot be held in memory or lies beyond the current GL context's
// texture size limit, or when the depth is not 1, 3 or 4.
texture_atlas_t* texture_atlas_new(size_t width, size_t height, size_t depth);
// The same atlas for the CPU alone: no GL limit is asked for and texture_atlas_upload does
// nothing, so it works without a GL context.
texture_atlas_t* texture_atlas_new_cpu_only(size_t width, size_t height, size_t depth);
// Deletes the GL texture too when there is one (with its context current).
void texture_atlas_delete(texture_atlas_t* atlas);

// Finds room for a width x height rectangle, keeping a one-texel gap to every other rectangle
// and to the atlas's edges, so that linear filtering never blends two glyphs. False when the
// atlas has no room left for it.
bool texture_atlas_get_region(texture_atlas_t* atlas, size_t width, size_t height, size_t* x,
                              size_t* y);
// Copies `height` rows of width * depth bytes, `stride` bytes apart, into the rectangle at
// (x, y). False, with nothing written, when the rectangle does not lie inside the atlas.
bool texture_atlas_set_region(texture_atlas_t* atlas, size_t x, size_t y, size_t width,
                              size_t height, const unsigned char* rows, size_t stride);

// Makes or refreshes the GL 2D texture from the texels: clamped to the edge, linear filtering,
// depth 1 as GL_RED, 3 as GL_RGB, 4 as GL_RGBA. Needs the atlas's GL context current; leaves the
// texture binding and the pixel-store state as it found them.
void texture_atlas_upload(texture_atlas_t* atlas);
