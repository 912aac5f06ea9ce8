// The vector-graphics context: the state stack, the current path's commands, the flattening
// cache, the back end and the text machinery. Internal to the layer.
#pragma once

#include <memory>
#include <vector>

#include "core/gui/vg/vg.h"
#include "core/gui/vg/vg_path.h"
#include "core/gui/vg/vg_render.h"

namespace vyk {

class VgText;

const int VG_MAX_STATES = 32;

struct VgState {
    NVGpaint fill;
    NVGpaint stroke;
    float stroke_width;
    float miter_limit;
    int line_join;
    int line_cap;
    float alpha;
    float xform[6];
    VgScissor scissor;
    float font_size;
    float letter_spacing;
    float line_height;
    float font_blur;
    int text_align;
    int font_id;  // -1: no face chosen
};

struct NVGcontext {
    std::unique_ptr<VgRenderer> renderer;
    int flags = 0;

    std::vector<float> commands;  // the current path, in window space
    float command_x = 0, command_y = 0;
    bool cache_current = false;  // the cache holds these commands flattened

    VgState states[VG_MAX_STATES];
    int nstates = 0;

    VgPathCache cache;

    float tess_tol = 0.25f;
    float dist_tol = 0.01f;
    float fringe_width = 1.0f;
    float device_px_ratio = 1.0f;

    std::unique_ptr<VgText> text;

    NVGcontext();
    ~NVGcontext();
};

// A context over the given back end (flags: NVG_ANTIALIAS, NVG_STENCIL_STROKES); null when the
// back end is null. vg_delete_context frees it with its back end and text.
NVGcontext* vg_create_context(std::unique_ptr<VgRenderer> renderer, int flags);
void vg_delete_context(NVGcontext* ctx);

// The state on top of the stack.
VgState& vg_state(NVGcontext* ctx);

// ---- paints shared by fills, strokes and text ----
// A solid colour: identity transform, no extent, radius 0, feather 1, inner = outer.
NVGpaint vg_color_paint(NVGcolor color);
// The paint as made in the state's space, carried to window space (nvgFillPaint, nvgStrokePaint).
NVGpaint vg_paint_to_window(const NVGpaint& paint, const VgState& state);
// Both colours' alpha times `alpha` (the global alpha, a thin stroke's share).
NVGpaint vg_paint_times_alpha(const NVGpaint& paint, float alpha);

}  // namespace vyk
