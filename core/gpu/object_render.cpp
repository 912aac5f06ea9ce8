// Object rendering: the automatic matrix uniforms, the fixed-function matrices of the GL 2 way,
// and the debug tripod and grid.
#include <cstddef>
#include <cstdint>

#include "core/base/log_mgr.h"
#include "core/base/matrix_products.h"
#include "core/foundation/renderer.h"
#include "core/foundation/vyk_api3d.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/object.h"

namespace vyk {

namespace {

const vec4 ORIGIN(0.0f, 0.0f, 0.0f, 1.0f);
const vec4 RED(1.0f, 0.0f, 0.0f, 1.0f);
const vec4 GREEN(0.0f, 1.0f, 0.0f, 1.0f);
const vec4 BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const vec4 GRID_LINE_COLOR(0.7f, 0.7f, 0.7f, 1.0f);
const vec4 GRID_BORDER_COLOR(1.0f, 1.0f, 0.0f, 1.0f);

void line(Renderer* renderer, const vec4& from, const vec4& to, const vec4& color)
{
    renderer->render_line(from, color, to, color);
}

// Draws in the object's local space with no program active: the fixed-function matrices are
// loaded for the object, and the program that was active comes back afterwards.
template <typename Draw>
void draw_debug_aid(Object* object, Renderer* renderer, Draw draw)
{
    GpuProgramData* active = renderer->gpu_program_get_active_program();
    renderer->gpu_program_deactivate(nullptr);
    object->bind_gpu_program_uniforms(renderer, nullptr, true);
    draw();
    if (active)
        renderer->gpu_program_activate(active);
}

// A built-in matrix uniform and the product that it receives.
struct PublishedMatrix {
    GpuProgramData::BUILTIN_UNIFORM which;
    const mat4& (*value)(MatrixProducts&);
};

const PublishedMatrix OBJECT_MATRICES[] = {
    {GpuProgramData::BUILTIN_MODEL_VIEW_PROJECTION_MATRIX,
     [](MatrixProducts& p) -> const mat4& { return p.model_view_projection(); }},
    {GpuProgramData::BUILTIN_MODEL_MATRIX, [](MatrixProducts& p) -> const mat4& { return p.model(); }},
    {GpuProgramData::BUILTIN_MODEL_VIEW_MATRIX,
     [](MatrixProducts& p) -> const mat4& { return p.model_view(); }},
};

const PublishedMatrix CAMERA_MATRICES[] = {
    {GpuProgramData::BUILTIN_VIEW_MATRIX, [](MatrixProducts& p) -> const mat4& { return p.view(); }},
    {GpuProgramData::BUILTIN_PROJECTION_MATRIX,
     [](MatrixProducts& p) -> const mat4& { return p.projection(); }},
    {GpuProgramData::BUILTIN_VIEW_PROJECTION_MATRIX,
     [](MatrixProducts& p) -> const mat4& { return p.view_projection(); }},
};

bool wants(unsigned int wanted, GpuProgramData::BUILTIN_UNIFORM which)
{
    return (wanted & (1u << which)) != 0;
}

// Only what the program takes is published, and a product is made only then.
template <size_t N>
void publish(GpuProgramData* data, unsigned int wanted, MatrixProducts& products,
             const PublishedMatrix (&matrices)[N])
{
    for (const PublishedMatrix& matrix : matrices)
        if (wants(wanted, matrix.which))
            data->set_builtin_uniform_4x4f(matrix.which, matrix.value(products).ptr());
}

}  // namespace

void Object::_render(Renderer* renderer)
{
    if (display_grid_)
        display_grid(renderer, nullptr);
    if (get_display_tripod_state())
        display_tripod(renderer, nullptr);
    Node::_render(renderer);
}

void Object::render_geometry(Renderer*) {}
void Object::render_geometry_prepare(Renderer*) {}
void Object::render_geometry_draw(Renderer*) {}
void Object::render_geometry_finish(Renderer*) {}

void Object::draw_bound_geometry(Renderer* renderer, GeometryCore* core)
{
    if (renderer && core && !renderer->vertex_buffer_gcore_draw(core))
        LogMgr::get()->tracef_error("Object %s: its geometry is not bound for drawing "
                                    "(render_geometry_prepare binds it) - nothing drawn",
                                    get_name());
}

// ---- Automatic uniforms ----

void Object::automatic_uniform_send_camera_matrices(bool state) { send_camera_matrices_ = state; }

// Hot: every draw runs it (see Mesh::render for why functions are marked so).
[[gnu::hot]]
void Object::bind_gpu_program_uniforms(Renderer* renderer, GpuProgramData* data, bool fixed)
{
    if (!renderer)
        return;
    // The explicit APIs feed the matrices through paths of their own.
    const VYK_API3D api = renderer->get_api_type();
    if (api == VYK_API3D_DIRECT3D12 || api == VYK_API3D_VULKAN)
        return;
    _update_automatic_uniforms(renderer, data, fixed);
    renderer->gpu_program_bind_uniforms(data);
}

// Runs for every draw. Only what goes somewhere is computed, and a product only when one of its
// factors changed since the last draw.
[[gnu::hot]]
void Object::_update_automatic_uniforms(Renderer* renderer, GpuProgramData* data, bool fixed)
{
    if (!renderer)
        return;
    const bool load_fixed = fixed || !data;
    const unsigned int wanted = data ? data->wanted_builtin_uniforms(send_camera_matrices_) : 0;
    if (!load_fixed && wanted == 0) {
        // Nothing to publish; a baking update mode still rewrites the local transform.
        if (bakes_absolute_transform())
            get_absolute_transform();
        return;
    }
    MatrixProducts& products = automatic_matrices(renderer);
    if (load_fixed)
        renderer->gl2_matrix_load(products.projection().ptr(), products.model_view().ptr(), nullptr,
                                  nullptr);
    if (!data)
        return;

    // `wanted` holds the names the program gives, less those the linked program lacks and, without
    // camera matrices, the camera's.
    publish(data, wanted, products, OBJECT_MATRICES);
    publish(data, wanted, products, CAMERA_MATRICES);
    if (!wants(wanted, GpuProgramData::BUILTIN_VIEWPORT))
        return;
    // A renderer that keeps no viewport answers none; there is then nothing to publish.
    const int* viewport = renderer->get_viewport_ptr(nullptr);
    if (viewport)
        data->set_builtin_uniform_4f(GpuProgramData::BUILTIN_VIEWPORT, static_cast<float>(viewport[0]),
                                     static_cast<float>(viewport[1]), static_cast<float>(viewport[2]),
                                     static_cast<float>(viewport[3]));
}

void Object::_update_automatic_uniforms_gpu_buffer(Renderer* renderer, GpuProgramData*)
{
    if (!renderer)
        return;
    MatrixProducts& products = automatic_matrices(renderer);
    matrix_block.model_view_projection = products.model_view_projection();
    matrix_block.model = products.model();
    matrix_block.model_view = products.model_view();
    if (!send_camera_matrices_)
        return;
    matrix_block.view = products.view();
    matrix_block.projection = products.projection();
    matrix_block.view_projection = products.view_projection();
}

// ---- Tripod ----

void Object::display_tripod(Renderer* renderer, Node* node)
{
    if (!renderer)
        return;
    draw_debug_aid(this, renderer, [&] { render_tripod(renderer, get_tripod_size()); });
    for_each_object_child(node, [renderer](Object* child) { child->display_tripod(renderer, child); });
}

void Object::render_tripod(Renderer* renderer, const vec4& size)
{
    if (!renderer)
        return;
    renderer->set_line_width(2.0f);
    line(renderer, ORIGIN, vec4(size.x, 0.0f, 0.0f, 1.0f), RED);
    line(renderer, ORIGIN, vec4(0.0f, size.y, 0.0f, 1.0f), GREEN);
    line(renderer, ORIGIN, vec4(0.0f, 0.0f, size.z, 1.0f), BLUE);
    renderer->set_line_width(1.0f);
}

// ---- Grid ----

void Object::set_display_grid_state(bool state, Node* node)
{
    display_grid_ = state;
    for_each_object_child(node, [state](Object* child) { child->set_display_grid_state(state, child); });
}

bool Object::get_display_grid_state() const { return display_grid_; }

bool Object::set_grid_params(float size_x, float size_z, int subdiv_x, int subdiv_z, bool lines, bool border)
{
    grid_size_x_ = size_x;
    grid_size_z_ = size_z;
    grid_subdiv_x_ = subdiv_x;
    grid_subdiv_z_ = subdiv_z;
    grid_lines_ = lines;
    grid_border_ = border;
    return true;
}

void Object::display_grid(Renderer* renderer, Node* node)
{
    if (!renderer)
        return;
    draw_debug_aid(this, renderer, [&] {
        render_grid(renderer, grid_size_x_, grid_size_z_, grid_subdiv_x_, grid_subdiv_z_, grid_lines_,
                    grid_border_);
    });
    // Children draw their grid whatever their own display flag: the caller asked for the subtree.
    for_each_object_child(node, [renderer](Object* child) { child->display_grid(renderer, child); });
}

// In the local xz plane, centred on the origin. A family of lines with 0 subdivisions is one
// line at the negative edge; a negative count draws none.
void Object::render_grid(Renderer* renderer, float size_x, float size_z, int subdiv_x, int subdiv_z,
                         bool lines, bool border)
{
    if (!renderer)
        return;
    const float hx = size_x / 2.0f;
    const float hz = size_z / 2.0f;
    if (lines) {
        renderer->set_line_width(1.0f);
        const float step_x = size_x / static_cast<float>(subdiv_x);
        const float step_z = size_z / static_cast<float>(subdiv_z);
        // Each line is the previous one moved by a step (never i × step, which is NaN for an
        // infinite step); a 64-bit count stays finite for the largest subdivision count.
        float x = -hx;
        for (int64_t i = 0; i <= subdiv_x; ++i, x += step_x)
            line(renderer, vec4(x, 0.0f, -hz, 1.0f), vec4(x, 0.0f, hz, 1.0f), GRID_LINE_COLOR);
        float z = -hz;
        for (int64_t i = 0; i <= subdiv_z; ++i, z += step_z)
            line(renderer, vec4(-hx, 0.0f, z, 1.0f), vec4(hx, 0.0f, z, 1.0f), GRID_LINE_COLOR);
        renderer->set_line_width(1.0f);
    }
    if (border) {
        renderer->set_line_width(2.0f);
        const vec4 corners[4] = {vec4(-hx, 0.0f, -hz, 1.0f), vec4(hx, 0.0f, -hz, 1.0f),
                                 vec4(-hx, 0.0f, hz, 1.0f), vec4(hx, 0.0f, hz, 1.0f)};
        line(renderer, corners[0], corners[2], GRID_BORDER_COLOR);
        line(renderer, corners[1], corners[3], GRID_BORDER_COLOR);
        line(renderer, corners[0], corners[1], GRID_BORDER_COLOR);
        line(renderer, corners[2], corners[3], GRID_BORDER_COLOR);
        line(renderer, vec4(-hx, 0.0f, 0.0f, 1.0f), vec4(hx, 0.0f, 0.0f, 1.0f), GRID_BORDER_COLOR);
        line(renderer, vec4(0.0f, 0.0f, -hz, 1.0f), vec4(0.0f, 0.0f, hz, 1.0f), GRID_BORDER_COLOR);
        renderer->set_line_width(1.0f);
    }
}

}  // namespace vyk
