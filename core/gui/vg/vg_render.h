// What the vector-graphics context hands its back end: flattened paths as vertex ranges, paints
// and scissors in window space, and the font atlas as an 8-bit texture. The back end records the
// calls of a frame and draws them, in order, at flush.
#pragma once

#include "core/gui/vg/vg.h"

namespace vyk {

// Position in window pixels; u, v: for fringes and strokes, u runs 0..1 across the stroke
// (0.5 on its centre line) and v is 1 inside and 0 on the fringe's outer edge; for text they
// are atlas coordinates in 0..1.
struct VgVertex {
    float x, y, u, v;
};

// The scissor rectangle centred on the origin of its own space (half extents), xform mapping
// that space to window pixels; extent below zero: no scissor.
struct VgScissor {
    float xform[6];
    float extent[2];
};

// One flattened sub-path's vertices: a triangle fan for its interior, a triangle strip for its
// fringe or stroke (either may be empty).
struct VgPathDraw {
    const VgVertex* fill;
    int fill_count;
    const VgVertex* stroke;
    int stroke_count;
    bool convex;
};

class VgRenderer {
public:
    virtual ~VgRenderer() = default;

    // One-channel textures (the font atlas): id above 0, or 0 when it cannot be made.
    virtual int create_alpha_texture(int width, int height, const unsigned char* data) = 0;
    virtual void delete_texture(int texture) = 0;
    // Replaces the rectangle (x, y, width, height) of the texture from `data`, the whole image
    // at the texture's size (its rows are the texture's width long).
    virtual bool update_texture(int texture, int x, int y, int width, int height,
                                const unsigned char* data) = 0;

    // A frame starts: its size in window pixels and the framebuffer's pixels per window pixel.
    virtual void viewport(float width, float height, float ratio) = 0;
    // Drops what was recorded since viewport.
    virtual void cancel() = 0;
    // Draws what was recorded, puts back the GL state it touched and forgets the calls.
    virtual void flush() = 0;

    // Nonzero fill of all paths together (a single convex path may be drawn directly); bounds:
    // min x, min y, max x, max y of the paths' points. Fringe strips are drawn outside the fill.
    virtual void fill(const NVGpaint& paint, const VgScissor& scissor, float fringe,
                      const float* bounds, const VgPathDraw* paths, int npaths) = 0;
    // Stroke strips; with stencil strokes each pixel is blended once.
    virtual void stroke(const NVGpaint& paint, const VgScissor& scissor, float fringe,
                        float stroke_width, const VgPathDraw* paths, int npaths) = 0;
    // Plain triangles (text): coverage from the texture's single channel times the paint.
    virtual void triangles(const NVGpaint& paint, const VgScissor& scissor, int texture,
                           const VgVertex* verts, int nverts, float fringe) = 0;
};

}  // namespace vyk
