// What the vector-graphics context hands its back end: flattened paths as vertex ranges, paints
// and scissors in window space, and the font atlas as an 8-bit texture. The back end records the
// calls of a frame and draws them, in order, at flush.
#pragma once

#include "core/gui/vg/vg.h"

namespace vyk {

// Position in window pixels and (u, v). For fills and strokes the back end's coverage, with
// NVG_ANTIALIAS only, is min(1, (1 - |2u - 1|) * stroke_mult) * min(1, v): u runs 0..1 across a
// stroke strip (0.5 on its centre line), a fill's interior and the inner edge of its fringe have
// u = 0.5 and the fringe's outer edge u = 0; v is 1 except at the far end of a cap's fringe (0).
// stroke_mult is 1 for fills and (stroke_width / 2 + fringe / 2) / fringe for strokes. For text,
// (u, v) are atlas coordinates in 0..1 and coverage is the atlas texel.
struct VgVertex {
    float x, y, u, v;
};

// The scissor rectangle centred on the origin of its own space, extent its half width and half
// height, xform mapping that space to window pixels; extent[0] below zero: no scissor.
//
// Paints (NVGpaint) map the same way: xform maps paint space to window pixels; at a pixel p,
// with q = inverse(xform) p and d the signed distance (negative inside) from q to the box of
// half extents `extent` and corner radius `radius` centred on the origin, the colour is
// mix(innerColor, outerColor, clamp((d + feather / 2) / feather, 0, 1)). Colours arrive
// straight (not premultiplied) and already include the global alpha; the back end
// premultiplies and blends with (ONE, ONE_MINUS_SRC_ALPHA).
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
