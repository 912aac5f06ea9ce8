/*
 * Records fills, strokes and triangles as calls over shared arrays of vertices, path ranges and
 * uniform blocks, then draws them with OpenGL. Recording copies its input and issues no draw;
 * flush() uploads the arrays once, replays the calls in the order they came and empties the frame,
 * while cancel() empties it undrawn. Textures are made and updated at once, but one deleted while
 * calls are waiting lives on until the frame is forgotten. init() has to load the GL functions
 * before anything can be recorded or a texture made.
 */
#include "core/gui/vg/vg_gl3.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/base/log_mgr.h"
#include "core/gui/vg/vg_context.h"
#include "core/gui/vg/vg_gl3_state_guard.h"
#include "core/gui/vg/vg_gl3_uniforms.h"

namespace vyk {

namespace {

// A stroke's first stencil pass keeps only fragments that cover their pixel fully (to within
// half a level of 8-bit colour); the partly covered edge follows where nothing was drawn yet.
const float FULL_COVERAGE_THRESHOLD = 1.0f - 0.5f / 255.0f;
// Coverage runs from 0 to 1, so no fragment lies below this.
const float NO_THRESHOLD = -1.0f;

// With a buffer bound, the GL reads the pointer argument of glVertexAttribPointer as a byte offset
// into that buffer.
const void* byte_offset(size_t offset) { return reinterpret_cast<const void*>(offset); }

}  // namespace

VgGL3Renderer::VgGL3Renderer(int flags) : flags_(flags) {}

VgGL3Renderer::~VgGL3Renderer()
{
    // Until init() has loaded the functions no GL object can have been made, and gl_ must not be
    // called.
    if (!functions_loaded_)
        return;
    // Textures deleted while calls were waiting have already left textures_, so only this frees
    // them.
    forget_frame();
    for (const auto& entry : textures_)
        glDeleteTextures(1, &entry.second.name);
    // init() may have stopped halfway, so each object is deleted only if it was made.
    if (vertex_array_)
        gl_.glDeleteVertexArrays(1, &vertex_array_);
    const GLuint buffers[2] = {vertex_buffer_, uniform_buffer_};
    for (GLuint buffer : buffers) {
        if (buffer)
            gl_.glDeleteBuffers(1, &buffer);
    }
    program_.destroy(gl_);
}

// ---- Set-up ----

bool VgGL3Renderer::glsl_150_available()
{
    const char* text = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    if (!text) {
        LogMgr::get()->tracef_error("NanoVG GL3 - no GLSL version to read: is a GL context current?");
        return false;
    }
    // Skips any text before the version, which starts at the first digit.
    const char* digits = text;
    while (*digits && (*digits < '0' || *digits > '9'))
        ++digits;
    int major = 0;
    int minor = 0;
    // "1.50" gives 1 * 100 + 50 = 150 and passes, "1.40" gives 140 and is refused. A missing minor
    // number stays 0.
    if (sscanf(digits, "%d.%d", &major, &minor) < 1 || major * 100 + minor < 150) {
        LogMgr::get()->tracef_error("NanoVG GL3 - GLSL 1.50 is needed, the context offers \"%s\"", text);
        return false;
    }
    return true;
}

// On failure the names that were made stay in the members, where the destructor finds them.
bool VgGL3Renderer::make_buffers()
{
    gl_.glGenVertexArrays(1, &vertex_array_);
    gl_.glGenBuffers(1, &vertex_buffer_);
    gl_.glGenBuffers(1, &uniform_buffer_);
    if (!vertex_array_ || !vertex_buffer_ || !uniform_buffer_) {
        LogMgr::get()->tracef_error("NanoVG GL3 - the vertex array or buffers could not be made");
        return false;
    }
    // The object keeps the attribute layout over the one buffer that every frame refills.
    gl_.glBindVertexArray(vertex_array_);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    gl_.glEnableVertexAttribArray(VgGL3Program::POSITION_ATTRIBUTE);
    gl_.glEnableVertexAttribArray(VgGL3Program::TEXCOORD_ATTRIBUTE);
    // The pointer call stores whichever buffer is bound to GL_ARRAY_BUFFER at that moment, so the
    // bind above has to come first. Refilling the buffer later keeps its name, and the layout
    // stays valid.
    gl_.glVertexAttribPointer(VgGL3Program::POSITION_ATTRIBUTE, 2, GL_FLOAT, GL_FALSE, sizeof(VgVertex),
                              byte_offset(offsetof(VgVertex, x)));
    gl_.glVertexAttribPointer(VgGL3Program::TEXCOORD_ATTRIBUTE, 2, GL_FLOAT, GL_FALSE, sizeof(VgVertex),
                              byte_offset(offsetof(VgVertex, u)));
    return true;
}

bool VgGL3Renderer::init()
{
    // The hand-over first: without it the GL may not even be current.
    if (!gl_.load() || !glsl_150_available())
        return false;
    // Set before the program and buffers are made, so that the destructor frees what a failed
    // init() leaves behind.
    functions_loaded_ = true;

    GLint alignment = 0;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    // The 1 keeps the division below defined if the query yields nothing.
    const size_t align = alignment > 0 ? static_cast<size_t>(alignment) : 1;
    // Rounds the block size up to a multiple of the alignment, since each block is bound at its
    // own offset. With an alignment of 256, a block of 200 bytes would take (200 + 255) / 256 *
    // 256 = 256 bytes and one of 300 would take 512.
    uniform_stride_ = (sizeof(VgGL3Uniforms) + align - 1) / align * align;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);

    VgGL3StateGuard guard(gl_, VgGL3StateGuard::DRAW);
    return program_.build(gl_, (flags_ & NVG_ANTIALIAS) != 0) && make_buffers();
}

// ---- Textures ----

const VgGL3Renderer::Texture* VgGL3Renderer::find_texture(int texture, const char* operation) const
{
    const auto found = textures_.find(texture);
    if (found != textures_.end())
        return &found->second;
    LogMgr::get()->tracef_error("NanoVG GL3 - %s: no texture %d", operation, texture);
    return nullptr;
}

// Returns an id of this renderer's own, not the GL name, or 0 on failure. Data holds width *
// height bytes with no padding between rows.
int VgGL3Renderer::create_alpha_texture(int width, int height, const unsigned char* data)
{
    if (!functions_loaded_ || width <= 0 || height <= 0 || width > max_texture_size_ ||
        height > max_texture_size_) {
        LogMgr::get()->tracef_error("NanoVG GL3 - cannot make a %d x %d texture", width, height);
        return 0;
    }
    // Without data the texture starts empty, not with whatever the driver's memory held.
    std::vector<unsigned char> zeros;
    if (!data) {
        zeros.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        data = zeros.data();
    }
    VgGL3StateGuard guard(gl_, VgGL3StateGuard::UPLOAD);
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name) {
        LogMgr::get()->tracef_error("NanoVG GL3 - the GL made no texture");
        return 0;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    // With a buffer bound here the GL would take data for an offset into it instead of an address.
    gl_.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // Rows are packed bytes. Under the GL's default alignment of 4, a row of 5 bytes would be read
    // as if it took 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, data);
    // There is only one mipmap level, and the GL's default minifying filter would need them all.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The counter only goes up here, so a deleted id is not handed out again for another texture.
    const int id = next_texture_id_++;
    textures_[id] = Texture{name, width, height};
    return id;
}

void VgGL3Renderer::delete_texture(int texture)
{
    const Texture* found = find_texture(texture, "delete_texture");
    if (!found)
        return;
    // Waiting calls may hold this GL name, so it is deleted at once only when there are none;
    // otherwise forget_frame() does it after the draws.
    if (calls_.empty())
        glDeleteTextures(1, &found->name);
    else
        textures_to_delete_.push_back(found->name);
    // Comes last because found points into the entry. From here on the id is unknown, even if the
    // GL texture still waits to be drawn.
    textures_.erase(texture);
}

// Data is the whole image, as wide as the texture, not just the changed rectangle. The change
// takes effect at once, so calls already recorded with this texture will also draw the new texels.
bool VgGL3Renderer::update_texture(int texture, int x, int y, int width, int height,
                                   const unsigned char* data)
{
    const Texture* found = find_texture(texture, "update_texture");
    if (!found)
        return false;
    if (!data || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > found->width ||
        y + height > found->height) {
        LogMgr::get()->tracef_error("NanoVG GL3 - update_texture: (%d, %d, %d x %d) is not inside texture %d",
                                    x, y, width, height, texture);
        return false;
    }
    VgGL3StateGuard guard(gl_, VgGL3StateGuard::UPLOAD);
    glBindTexture(GL_TEXTURE_2D, found->name);
    gl_.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row length and skips let the GL pick the rectangle out of the full image. In a texture 512
    // wide, a rectangle at (10, 3) is read from byte 3 * 512 + 10 = 1546.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, found->width);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, x);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, y);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, data);
    return true;
}

// ---- Recording ----

void VgGL3Renderer::viewport(float width, float height, float ratio)
{
    (void)ratio;  // the context folds the ratio into the fringe; pixels stay window pixels
    // Zero, negative and NaN sizes all fail the comparison and become 1, so the program is never
    // given an empty view.
    view_width_ = width > 0.0f ? width : 1.0f;
    view_height_ = height > 0.0f ? height : 1.0f;
}

// Returns an index, not a pointer, because vertices_ may move as it grows. When nothing is added
// the index is the current end, and callers keep a count of 0 with it.
GLint VgGL3Renderer::add_vertices(const VgVertex* verts, int count)
{
    const GLint first = static_cast<GLint>(vertices_.size());
    if (verts && count > 0)
        vertices_.insert(vertices_.end(), verts, verts + count);
    return first;
}

// The vertices are copied, so the caller may reuse its own, as vg_expand_stroke() does when it
// clears cache.verts for the next stroke.
int VgGL3Renderer::add_paths(const VgPathDraw* paths, int npaths)
{
    const int first = static_cast<int>(paths_.size());
    for (int i = 0; i < npaths; ++i) {
        const VgPathDraw& path = paths[i];
        PathRange range;
        // A null pointer or negative count becomes 0, which the draw loops skip.
        range.fill_count = path.fill && path.fill_count > 0 ? path.fill_count : 0;
        range.fill_first = add_vertices(path.fill, range.fill_count);
        range.stroke_count = path.stroke && path.stroke_count > 0 ? path.stroke_count : 0;
        range.stroke_first = add_vertices(path.stroke, range.stroke_count);
        paths_.push_back(range);
    }
    return first;
}

int VgGL3Renderer::add_uniforms(const VgGL3Uniforms& uniforms)
{
    const size_t at = uniforms_.size();
    // Grows by a whole stride, zero-filled, so that a block's index times the stride is its byte
    // offset.
    uniforms_.resize(at + uniform_stride_, 0);
    std::memcpy(uniforms_.data() + at, uniforms.data, sizeof uniforms.data);
    return static_cast<int>(at / uniform_stride_);
}

void VgGL3Renderer::fill(const NVGpaint& paint, const VgScissor& scissor, float fringe,
                         const float* bounds, const VgPathDraw* paths, int npaths)
{
    if (!functions_loaded_ || !paths || npaths <= 0 || !bounds)
        return;
    Call call = {};
    // The fan of a single convex path covers its inside without overlap and can be blended
    // directly. Several paths, or a concave one, have overlapping fans and need the stencil.
    call.kind = npaths == 1 && paths[0].convex ? CallKind::CONVEX_FILL : CallKind::FILL;
    call.first_path = add_paths(paths, npaths);
    call.path_count = npaths;
    if (call.kind == CallKind::FILL) {
        // The quad that paints where the stencil counted the paths, and clears it.
        const VgVertex quad[4] = {{bounds[2], bounds[3], 0.5f, 1.0f},
                                  {bounds[2], bounds[1], 0.5f, 1.0f},
                                  {bounds[0], bounds[3], 0.5f, 1.0f},
                                  {bounds[0], bounds[1], 0.5f, 1.0f}};
        // The corners zigzag from right to left, as a strip of two triangles needs. The
        // coordinates 0.5 and 1 stand for full coverage, as at the centre of a round cap.
        call.first_vertex = add_vertices(quad, 4);
        call.vertex_count = 4;
    }
    call.uniform_index = add_uniforms(VgGL3Uniforms::for_paint(paint, scissor, fringe, 1.0f, NO_THRESHOLD));
    calls_.push_back(call);
}

void VgGL3Renderer::stroke(const NVGpaint& paint, const VgScissor& scissor, float fringe,
                           float stroke_width, const VgPathDraw* paths, int npaths)
{
    if (!functions_loaded_ || !paths || npaths <= 0)
        return;
    Call call = {};
    call.kind = (flags_ & NVG_STENCIL_STROKES) ? CallKind::STENCIL_STROKE : CallKind::STROKE;
    call.first_path = add_paths(paths, npaths);
    call.path_count = npaths;
    // Without a fringe, 1 stands in to keep the division below defined.
    const float edge = fringe > 0.0f ? fringe : 1.0f;
    // The strip's half width measured in fringes: a stroke 4 wide with a fringe of 1 gives (2 +
    // 0.5) / 1 = 2.5.
    const float stroke_mult = (stroke_width * 0.5f + edge * 0.5f) / edge;
    call.uniform_index = add_uniforms(VgGL3Uniforms::for_paint(paint, scissor, fringe, stroke_mult, NO_THRESHOLD));
    // Must directly follow the block above, because draw_stencil_stroke() finds it at
    // uniform_index + 1.
    if (call.kind == CallKind::STENCIL_STROKE)
        add_uniforms(VgGL3Uniforms::for_paint(paint, scissor, fringe, stroke_mult, FULL_COVERAGE_THRESHOLD));
    calls_.push_back(call);
}

void VgGL3Renderer::triangles(const NVGpaint& paint, const VgScissor& scissor, int texture,
                              const VgVertex* verts, int nverts, float fringe)
{
    if (!functions_loaded_ || !verts || nverts <= 0)
        return;
    const Texture* found = find_texture(texture, "triangles");
    if (!found)
        return;
    Call call = {};
    call.kind = CallKind::TRIANGLES;
    // Keeps the GL name instead of the id, so the call can still be drawn if the texture is
    // deleted before flush().
    call.texture = found->name;
    call.first_vertex = add_vertices(verts, nverts);
    call.vertex_count = nverts;
    call.uniform_index = add_uniforms(VgGL3Uniforms::for_texture(paint, scissor, fringe));
    calls_.push_back(call);
}

// ---- Drawing ----

void VgGL3Renderer::cancel() { forget_frame(); }

void VgGL3Renderer::forget_frame()
{
    calls_.clear();
    paths_.clear();
    vertices_.clear();
    uniforms_.clear();
    // With nothing waiting no GL call is made, so cancel() also works before init().
    if (!textures_to_delete_.empty())
        glDeleteTextures(static_cast<GLsizei>(textures_to_delete_.size()), textures_to_delete_.data());
    textures_to_delete_.clear();
}

void VgGL3Renderer::upload_frame()
{
    gl_.glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    // New storage for each frame lets the GL hand out fresh memory rather than wait for draws
    // still reading the old.
    gl_.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(VgVertex)),
                     vertices_.data(), GL_STREAM_DRAW);
    gl_.glBindBuffer(GL_UNIFORM_BUFFER, uniform_buffer_);
    gl_.glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(uniforms_.size()), uniforms_.data(),
                     GL_STREAM_DRAW);
}

// Sets everything the draws rely on, whatever the application left behind. The draw methods that
// change stencil or colour mask put back what later calls need.
void VgGL3Renderer::set_draw_state()
{
    gl_.glUseProgram(program_.name());
    gl_.glUniform2f(program_.view_size_location(), view_width_, view_height_);
    glEnable(GL_BLEND);
    // Expects colours already multiplied by their alpha: 0.5 at alpha 0.5 over 0.2 gives 0.5 + 0.2
    // * 0.5 = 0.6.
    gl_.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    // Back-facing triangles have to be drawn too, as draw_fill() counts them down.
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glStencilMask(0xff);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    gl_.glBindVertexArray(vertex_array_);
}

void VgGL3Renderer::bind_uniforms(int index)
{
    gl_.glBindBufferRange(GL_UNIFORM_BUFFER, VgGL3Program::UNIFORM_BINDING, uniform_buffer_,
                             static_cast<GLintptr>(static_cast<size_t>(index) * uniform_stride_),
                             static_cast<GLsizeiptr>(sizeof(VgGL3Uniforms)));
}

void VgGL3Renderer::draw_fans(const Call& call)
{
    for (int i = call.first_path; i < call.first_path + call.path_count; ++i) {
        if (paths_[i].fill_count > 0)
            glDrawArrays(GL_TRIANGLE_FAN, paths_[i].fill_first, paths_[i].fill_count);
    }
}

void VgGL3Renderer::draw_strips(const Call& call)
{
    for (int i = call.first_path; i < call.first_path + call.path_count; ++i) {
        if (paths_[i].stroke_count > 0)
            glDrawArrays(GL_TRIANGLE_STRIP, paths_[i].stroke_first, paths_[i].stroke_count);
    }
}

void VgGL3Renderer::draw_convex_fill(const Call& call)
{
    bind_uniforms(call.uniform_index);
    draw_fans(call);
    if (flags_ & NVG_ANTIALIAS)
        draw_strips(call);
}

// Relies on the stencil being 0 where the paths lie, and leaves it so for the next call.
void VgGL3Renderer::draw_fill(const Call& call)
{
    bind_uniforms(call.uniform_index);
    // Nonzero winding: front-facing triangles count up, back-facing ones down, wrapping.
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xff);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Two outlines wound the same way count 2 and are filled; a hole wound against its outline
    // counts 1 - 1 = 0 and stays empty. Wrapping matters when a back face comes first: 0 goes to
    // 255, and a later front face brings it back to 0, where clamping would leave 1.
    gl_.glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
    gl_.glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
    draw_fans(call);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // The fringes only outside the fill, then the fill itself, zeroing the count behind it.
    if (flags_ & NVG_ANTIALIAS) {
        // The fringe straddles the outline; without this test its inner half would be blended
        // under the fill and show twice.
        glStencilFunc(GL_EQUAL, 0, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        draw_strips(call);
    }
    glStencilFunc(GL_NOTEQUAL, 0, 0xff);
    // Zeroes the count whether the test passes or fails. The quad has to cover all the paths, or
    // counts outside it would spoil later calls.
    glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
    glDrawArrays(GL_TRIANGLE_STRIP, call.first_vertex, call.vertex_count);
    glDisable(GL_STENCIL_TEST);
}

// A single pass without the stencil, so a translucent stroke that crosses itself is blended twice
// at the crossing; draw_stencil_stroke() avoids that for fully covered pixels.
void VgGL3Renderer::draw_stroke(const Call& call)
{
    bind_uniforms(call.uniform_index);
    draw_strips(call);
}

void VgGL3Renderer::draw_stencil_stroke(const Call& call)
{
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xff);
    // Fully covered pixels first, each marked as it is blended so that a crossing skips it.
    bind_uniforms(call.uniform_index + 1);
    glStencilFunc(GL_EQUAL, 0, 0xff);
    // The first fragment to pass raises the mark from 0 to 1, and a later one at the same pixel
    // then fails the test for 0.
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    draw_strips(call);
    // The antialiased edge where nothing was blended yet.
    bind_uniforms(call.uniform_index);
    // The test for 0 still stands from the first pass, so marked pixels are left out.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    draw_strips(call);
    // Colour off: the strip once more, zeroing the marks.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    // The block without a threshold is still bound, so this pass reaches the marked pixels.
    glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
    draw_strips(call);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
}

void VgGL3Renderer::draw_triangles(const Call& call)
{
    glBindTexture(GL_TEXTURE_2D, call.texture);
    bind_uniforms(call.uniform_index);
    glDrawArrays(GL_TRIANGLES, call.first_vertex, call.vertex_count);
}

void VgGL3Renderer::flush()
{
    // A frame without calls leaves the GL state alone, but still goes through forget_frame().
    if (!calls_.empty()) {
        VgGL3StateGuard guard(gl_, VgGL3StateGuard::DRAW);
        set_draw_state();
        upload_frame();
        // Calls are blended in the order they were recorded, so later ones lie on top.
        for (const Call& call : calls_) {
            switch (call.kind) {
            case CallKind::CONVEX_FILL: draw_convex_fill(call); break;
            case CallKind::FILL: draw_fill(call); break;
            case CallKind::STROKE: draw_stroke(call); break;
            case CallKind::STENCIL_STROKE: draw_stencil_stroke(call); break;
            case CallKind::TRIANGLES: draw_triangles(call); break;
            }
        }
    }
    forget_frame();
}

// ---- Contexts ----

NVGcontext* nvgCreateGL3(int flags)
{
    std::unique_ptr<VgGL3Renderer> renderer(new VgGL3Renderer(flags));
    // On failure the unique_ptr destroys the renderer, which frees whatever init() had made.
    if (!renderer->init())
        return nullptr;
    return vg_create_context(std::move(renderer), flags);
}

void nvgDeleteGL3(NVGcontext* ctx)
{
    if (ctx)
        vg_delete_context(ctx);
}

}  // namespace vyk
