// A vector-graphics back end that records what the context hands it, for tests that check the
// context's work on the CPU: each fill, stroke and triangles call keeps copies of its paint,
// scissor and vertices (the context reuses its buffers from call to call).
#pragma once

#include <memory>
#include <vector>

#include "core/gui/vg/vg_context.h"
#include "core/gui/vg/vg_render.h"

namespace vgtest {

// Owned copies of one path's vertices, which stay readable after the context has refilled its
// buffers.
struct RecordedPath {
    std::vector<vyk::VgVertex> fill;
    std::vector<vyk::VgVertex> stroke;
    bool convex = false;
};

enum class CallKind { FILL, STROKE, TRIANGLES };

// One record serves all three kinds of call, and what a kind does not supply keeps its default:
// bounds are filled in for fills only, stroke_width for strokes only, texture and triangles for
// triangles only.
struct RecordedCall {
    CallKind kind;
    vyk::NVGpaint paint;
    vyk::VgScissor scissor;
    float fringe = 0.0f;
    float stroke_width = 0.0f;
    float bounds[4] = {0, 0, 0, 0};
    int texture = 0;
    std::vector<RecordedPath> paths;
    std::vector<vyk::VgVertex> triangles;
};

// One byte per pixel, row after row without padding, so pixel (x, y) is at y * width + x.
struct RecordedTexture {
    int width, height;
    std::vector<unsigned char> data;
};

// Draw calls collect in one list until a flush moves them to a second, so a test can tell work
// that is pending from work that was sent. Textures live in a list of their own that flushing does
// not touch.
class VgRecordingRenderer : public vyk::VgRenderer {
public:
    // The id handed back is the position in the list plus one, so the first texture is 1 and 0
    // never names one. Without data the pixels start at zero.
    int create_alpha_texture(int width, int height, const unsigned char* data) override
    {
        // The width is widened before multiplying so that the product is not computed in int.
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height, 0);
        if (data)
            pixels.assign(data, data + pixels.size());
        textures.push_back(RecordedTexture{width, height, pixels});
        return static_cast<int>(textures.size());
    }

    // Only notes the id. The entry stays in the list, because removing it would shift the ids of
    // the textures after it.
    void delete_texture(int texture) override { deleted_textures.push_back(texture); }

    // The data covers the whole texture, not just the changed rectangle, so source and target use
    // the same index: with a width of 8, pixel (2, 1) is read from and written to byte 10. Parts
    // beyond the right or bottom edge are skipped, and a refused update is not counted.
    bool update_texture(int texture, int x, int y, int width, int height,
                        const unsigned char* data) override
    {
        if (texture < 1 || texture > static_cast<int>(textures.size()) || !data)
            return false;
        RecordedTexture& t = textures[texture - 1];
        for (int row = y; row < y + height && row < t.height; ++row)
            for (int col = x; col < x + width && col < t.width; ++col)
                t.data[row * t.width + col] = data[row * t.width + col];
        ++texture_updates;
        return true;
    }

    void viewport(float width, float height, float ratio) override
    {
        view[0] = width;
        view[1] = height;
        view[2] = ratio;
        ++viewports;
    }

    // Drops pending calls only; what earlier flushes sent is kept.
    void cancel() override { calls.clear(); }

    void flush() override
    {
        // Appended rather than replaced, so the list runs across frames in drawing order.
        flushed.insert(flushed.end(), calls.begin(), calls.end());
        calls.clear();
        ++flushes;
    }

    void fill(const vyk::NVGpaint& paint, const vyk::VgScissor& scissor, float fringe,
              const float* bounds, const vyk::VgPathDraw* paths, int npaths) override
    {
        RecordedCall call = record(CallKind::FILL, paint, scissor, fringe, paths, npaths);
        for (int i = 0; i < 4; ++i)
            call.bounds[i] = bounds[i];
        calls.push_back(call);
    }

    void stroke(const vyk::NVGpaint& paint, const vyk::VgScissor& scissor, float fringe,
                float stroke_width, const vyk::VgPathDraw* paths, int npaths) override
    {
        RecordedCall call = record(CallKind::STROKE, paint, scissor, fringe, paths, npaths);
        call.stroke_width = stroke_width;
        calls.push_back(call);
    }

    void triangles(const vyk::NVGpaint& paint, const vyk::VgScissor& scissor, int texture,
                   const vyk::VgVertex* verts, int nverts, float fringe) override
    {
        // Triangles come without paths, and a count of 0 keeps the shared helper from reading the
        // null pointer.
        RecordedCall call = record(CallKind::TRIANGLES, paint, scissor, fringe, nullptr, 0);
        call.texture = texture;
        call.triangles.assign(verts, verts + nverts);
        calls.push_back(call);
    }

    // Calls recorded since the last flush, then those flushed, in order.
    std::vector<RecordedCall> calls;
    std::vector<RecordedCall> flushed;
    std::vector<RecordedTexture> textures;
    std::vector<int> deleted_textures;
    // Width, height and pixel ratio from the latest viewport call.
    float view[3] = {0, 0, 0};
    int viewports = 0;
    int flushes = 0;
    int texture_updates = 0;

private:
    // Copies the parts shared by the three kinds of call; the caller then adds its own fields
    // before storing the record.
    static RecordedCall record(CallKind kind, const vyk::NVGpaint& paint,
                               const vyk::VgScissor& scissor, float fringe,
                               const vyk::VgPathDraw* paths, int npaths)
    {
        RecordedCall call;
        call.kind = kind;
        call.paint = paint;
        call.scissor = scissor;
        call.fringe = fringe;
        for (int i = 0; i < npaths; ++i) {
            RecordedPath path;
            path.fill.assign(paths[i].fill, paths[i].fill + paths[i].fill_count);
            path.stroke.assign(paths[i].stroke, paths[i].stroke + paths[i].stroke_count);
            path.convex = paths[i].convex;
            call.paths.push_back(path);
        }
        return call;
    }
};

// A context over a recording back end, deleted with it.
class RecordingContext {
public:
    explicit RecordingContext(int flags = vyk::NVG_ANTIALIAS | vyk::NVG_STENCIL_STROKES)
    {
        std::unique_ptr<VgRecordingRenderer> renderer(new VgRecordingRenderer);
        // The plain pointer has to be taken before the move, which leaves the unique_ptr empty. It
        // is valid for as long as the context lives.
        recorder_ = renderer.get();
        ctx_ = vyk::vg_create_context(std::move(renderer), flags);
    }
    ~RecordingContext() { vyk::vg_delete_context(ctx_); }
    // A copy would delete the same context a second time.
    RecordingContext(const RecordingContext&) = delete;
    RecordingContext& operator=(const RecordingContext&) = delete;

    vyk::NVGcontext* ctx() const { return ctx_; }
    VgRecordingRenderer& recorder() const { return *recorder_; }

private:
    vyk::NVGcontext* ctx_ = nullptr;
    VgRecordingRenderer* recorder_ = nullptr;
};

}  // namespace vgtest
