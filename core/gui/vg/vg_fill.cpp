// Fills: the interior fans of the flattened paths, the antialiasing fringe around them, and
// nvgFill handing both to the back end.
#include <cmath>

#include "core/gui/vg/vg_context.h"
#include "core/base/math_constants.h"
#include "core/gui/vg/vg_geometry.h"

namespace vyk {

namespace {

float turn_cross(const VgPoint& in, const VgPoint& out) { return in.dx * out.dy - in.dy * out.dx; }

// All turns one way and one turn in all: a self-crossing loop such as a pentagram turns the
// same way at every corner but twice around, and its fan alone would not fill it right.
bool is_convex(const VgPoint* pts, int count)
{
    bool left = false, right = false;
    float turning = 0.0f;
    for (int i = 0; i < count; ++i) {
        const VgPoint& in = pts[(i + count - 1) % count];
        const VgPoint& out = pts[i];
        const float cross = turn_cross(in, out);
        left = left || cross > 1e-6f;
        right = right || cross < -1e-6f;
        turning += std::atan2(cross, in.dx * out.dx + in.dy * out.dy);
    }
    return !(left && right) && std::fabs(turning) < 3.0f * PI;
}

// The fringe lies to the side (-dy, dx) of every segment: outside a solid loop, which runs
// counter-clockwise on screen, and inside a hole's, which runs the other way.
struct FringeEmitter {
    std::vector<VgVertex>& verts;
    float fringe;
    bool miter;
    float miter_limit;

    void pair(const VgPoint& p, float ox, float oy)
    {
        verts.push_back(VgVertex{p.x, p.y, 0.5f, 1.0f});
        verts.push_back(VgVertex{p.x + ox * fringe, p.y + oy * fringe, 0.0f, 1.0f});
    }

    // Where the outline turns away from the fringe a long miter is cut to a bevel; where it
    // turns toward it the offset edges meet inside the corner, and the miter is only shortened.
    void corner(const VgPoint& in, const VgPoint& p)
    {
        const float n0x = -in.dy, n0y = in.dx;
        const float n1x = -p.dy, n1y = p.dx;
        float dmx = (n0x + n1x) * 0.5f;
        float dmy = (n0y + n1y) * 0.5f;
        const float dmr2 = dmx * dmx + dmy * dmy;
        const bool outer = turn_cross(in, p) <= 0.0f;
        const bool too_long = dmr2 * miter_limit * miter_limit < 1.0f;
        if (dmr2 < 1e-6f || (outer && (too_long || !miter))) {
            pair(p, n0x, n0y);
            pair(p, n1x, n1y);
            return;
        }
        float scale = 1.0f / dmr2;
        if (too_long)
            scale = miter_limit / std::sqrt(dmr2);
        dmx *= scale;
        dmy *= scale;
        pair(p, dmx, dmy);
    }

    void strip(const VgPoint* pts, int count)
    {
        const size_t first = verts.size();
        for (int i = 0; i < count; ++i)
            corner(pts[(i + count - 1) % count], pts[i]);
        verts.push_back(verts[first]);
        verts.push_back(verts[first + 1]);
    }
};

}  // namespace

bool vg_expand_fill(VgPathCache& cache, float fringe, int line_join, float miter_limit)
{
    cache.verts.clear();
    cache.draws.clear();
    FringeEmitter emitter{cache.verts, fringe, line_join == NVG_MITER, miter_limit};
    for (VgPath& path : cache.paths) {
        const VgPoint* pts = cache.points.data() + path.first;
        const bool fillable = path.count >= 3;
        path.convex = fillable && is_convex(pts, path.count);
        path.fill_first = static_cast<int>(cache.verts.size());
        path.fill_count = fillable ? path.count : 0;
        for (int i = 0; i < path.fill_count; ++i)
            cache.verts.push_back(VgVertex{pts[i].x, pts[i].y, 0.5f, 1.0f});
        path.stroke_first = static_cast<int>(cache.verts.size());
        if (fillable && fringe > 0.0f)
            emitter.strip(pts, path.count);
        path.stroke_count = static_cast<int>(cache.verts.size()) - path.stroke_first;
    }
    // The vertices have all been written: only now do their addresses hold still.
    for (const VgPath& path : cache.paths) {
        if (path.fill_count == 0)
            continue;
        cache.draws.push_back(VgPathDraw{cache.verts.data() + path.fill_first, path.fill_count,
                                         cache.verts.data() + path.stroke_first, path.stroke_count,
                                         path.convex});
    }
    return !cache.draws.empty();
}

void nvgFill(NVGcontext* ctx)
{
    if (!ctx)
        return;
    const VgState& state = vg_state(ctx);
    vg_flatten_paths(ctx);
    const float fringe = (ctx->flags & NVG_ANTIALIAS) ? ctx->fringe_width : 0.0f;
    if (!vg_expand_fill(ctx->cache, fringe, NVG_MITER, 2.4f))
        return;
    const NVGpaint paint = vg_paint_times_alpha(state.fill, state.alpha);
    ctx->renderer->fill(paint, state.scissor, ctx->fringe_width, ctx->cache.bounds, ctx->cache.draws.data(),
                        static_cast<int>(ctx->cache.draws.size()));
}

}  // namespace vyk
