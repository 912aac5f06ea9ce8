// Mesh: its shared data, allocation of vertices and faces, and the path through the renderer.
#include "core/mesh/mesh.h"

#include <cstdio>
#include <new>

#include "core/base/log_mgr.h"
#include "core/base/shared_record.h"
#include "core/foundation/renderer.h"
#include "core/foundation/vyk_api3d.h"
#include "core/gpu/generated_geometry_budget.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/material.h"
#include "core/gpu/material_subset.h"
#include "core/gpu/memory_refusal.h"
#include "core/gpu/mesh_face_triangle_type.h"
#include "core/gpu/vertex_attrib_array.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/user_geometry.h"

namespace vyk {

// ---- Life ----

Mesh::Mesh() : Mesh(VERTEX_FORMAT_STANDARD) {}

Mesh::Mesh(VERTEX_FORMAT format)
{
    set_type(NODE_TYPE_MESH);
    init_mesh_data(nullptr, format);
}

Mesh::~Mesh() = default;

bool Mesh::_cleanup(Renderer* renderer)
{
    cleanup_mesh_data(renderer);
    return Object::_cleanup(renderer);
}

bool Mesh::_kill(Renderer* renderer)
{
    cleanup_mesh_data(renderer);
    return Object::_kill(renderer);
}

int32_t Mesh::get_renderer_id() { return data_ ? static_cast<int32_t>(data_->renderer_id) : 0; }

void Mesh::set_tessellation_state(bool on, Node* node)
{
    if (data_)
        data_->tessellation = on;
    Object::set_tessellation_state(on, node);
}

uint64_t Mesh::get_num_vertices(Node*) { return data_ ? data_->get_num_vertices() : 0; }

uint64_t Mesh::get_num_faces(Node*) { return data_ ? data_->get_num_faces() : 0; }

// ---- Mesh data ----

bool Mesh::init_mesh_data(Renderer* renderer, VERTEX_FORMAT format)
{
    MeshData* data = nullptr;
    if (format == VERTEX_FORMAT_STANDARD) {
        data = new (std::nothrow) MeshData;
        if (!data)
            LogMgr::get()->tracef_error("Mesh %s::%d - mesh data allocation failed.", get_name(),
                                        getid());
    }
    _set_mesh_data(renderer, data);
    return true;
}

bool Mesh::_set_mesh_data(Renderer* renderer, MeshData* data)
{
    const bool changed = hand_over_shared_record(data_, data, [renderer](MeshData* last) {
        if (renderer)
            renderer->vertex_buffer_gcore_kill(last);
        last->free_data();
    });
    if (changed && data_)
        data_->owner_id = static_cast<uint32_t>(getid());
    return true;
}

bool Mesh::share_mesh_data(Renderer* renderer, Mesh* other)
{
    if (!other)
        return false;
    return _set_mesh_data(renderer, other->get_mesh_data());
}

bool Mesh::cleanup_mesh_data(Renderer* renderer) { return _set_mesh_data(renderer, nullptr); }

bool Mesh::free_mesh_data() { return data_ ? data_->free_data() : false; }

bool Mesh::clear_cpu_gpu_data(Renderer* renderer, bool free_cpu, bool kill_gpu)
{
    if (!data_)
        return false;
    if (renderer && kill_gpu)
        renderer->vertex_buffer_gcore_kill(data_);
    if (free_cpu)
        data_->free_data();
    return true;
}

// ---- Allocation ----

bool Mesh::set_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params)
{
    return data_ ? data_->set_vertex_alloc_params(params) : false;
}

MeshDataVertexAttribsAllocParams Mesh::get_vertex_alloc_params()
{
    return data_ ? data_->get_vertex_alloc_params() : MeshDataVertexAttribsAllocParams();
}

void Mesh::set_vertex_alloc_params_num_vertices(unsigned long n)
{
    if (data_)
        data_->set_vertex_alloc_params_num_vertices(n);
}

void Mesh::set_vertex_alloc_params_num_user_attribs(unsigned long n)
{
    if (data_)
        data_->set_vertex_alloc_params_num_user_attribs(n);
}

bool Mesh::alloc_vertex_data()
{
    if (!data_)
        return false;
    const unsigned long n = data_->get_alloc_params()->get_num_vertices();
    if (n == 0) {
        LogMgr::get()->tracef_error(
            "Mesh %s::%d - vertices memory allocation failed - number of vertices is 0.", get_name(),
            getid());
        return false;
    }
    if (!data_->alloc_vertex_data()) {
        // Kept: "%id" prints the id followed by the letter d.
        LogMgr::get()->tracef_error(
            "Mesh %s::%id - vertices memory allocation failed (bad alloc - %lu vertices required).",
            get_name(), getid(), n);
        return false;
    }
    return true;
}

bool Mesh::alloc_face_data(unsigned long num_faces, bool force_u32)
{
    if (!data_)
        return false;
    if (!data_->alloc_face_data(num_faces, force_u32)) {
        LogMgr::get()->tracef_error("Mesh %s - faces memory allocation failed.", get_name());
        return false;
    }
    return true;
}

bool Mesh::alloc_face_data_v2(unsigned long num_indices, MESH_FACE_TRIANGLE_TYPE type)
{
    if (!data_)
        return false;
    if (!data_->alloc_face_data_v2(num_indices, type)) {
        LogMgr::get()->tracef_error("Mesh %s - faces memory allocation failed.", get_name());
        return false;
    }
    return true;
}

Mesh::GeometryCounts Mesh::planned_geometry() { return {}; }

namespace {

// The standard attributes of the separate layout: position, texture coordinate 0, normal and
// colour in the first generic arrays.
constexpr unsigned long STANDARD_ARRAYS = 4;

// A generic array of another dimension is made without data.
uint64_t element_bytes(int32_t dim)
{
    return dim >= 1 && dim <= 4 ? static_cast<uint64_t>(dim) * sizeof(float) : 0;
}

// What alloc_vertex_data makes for one vertex with these parameters: the standard attributes
// in one record or in the first generic arrays, the script's generic arrays after them, the
// particle.
uint64_t vertex_bytes(const MeshDataVertexAttribsAllocParams& params)
{
    uint64_t bytes = 0;
    unsigned long arrays = 0;
    if (params.use_std_attribs && params.use_separate_arrays) {
        for (; arrays < STANDARD_ARRAYS; ++arrays)
            bytes += element_bytes(params.vertex_attrib_dim[arrays]);
    } else if (params.use_std_attribs) {
        bytes += sizeof(Vertex);
    }
    for (uint64_t i = 0; i < params.num_user_attribs &&
                         arrays < GeometryCoreAllocParams::MAX_VERTEX_ATTRIBS;
         ++i, ++arrays)
        bytes += element_bytes(params.vertex_attrib_dim[arrays]);
    if (params.use_vertex_particles)
        bytes += sizeof(vec4);
    return bytes;
}

// Each face (each index of a flat list) also has a normal and a material id.
constexpr uint64_t FACE_EXTRA_BYTES = sizeof(vec4) + sizeof(int32_t);

}  // namespace

uint64_t Mesh::planned_bytes(const GeometryCounts& counts)
{
    if (counts.vertices > MAX_VERTICES || counts.indices > MAX_INDICES ||
        counts.quad_edges > MAX_INDICES)
        return UINT64_MAX;
    const MeshDataVertexAttribsAllocParams params = get_vertex_alloc_params();
    uint64_t index_bytes = 0;
    if (counts.index_list) {
        index_bytes = counts.indices * (sizeof(uint32_t) + FACE_EXTRA_BYTES);
    } else {
        // The width alloc_face_data picks.
        const uint64_t width = params.force_face_u32 || counts.vertices >= 65536
                                   ? sizeof(uint32_t)
                                   : sizeof(uint16_t);
        index_bytes = counts.indices / 3 * (3 * width + FACE_EXTRA_BYTES);
    }
    return counts.vertices * vertex_bytes(params) + index_bytes +
           counts.quad_edges * sizeof(uint32_t);
}

bool Mesh::geometry_fits(const GeometryCounts& counts)
{
    return counts.vertices <= MAX_VERTICES && counts.indices <= MAX_INDICES &&
           planned_bytes(counts) <= MAX_GEOMETRY_BYTES;
}

// The allocation's own messages, which scripts and logs know, with the limit that refused them.
bool Mesh::refuse_geometry_counts(const GeometryCounts& counts)
{
    if (counts.vertices > MAX_VERTICES) {
        LogMgr::get()->tracef_error(
            "Mesh %s::%id - vertices memory allocation failed (bad alloc - %lu vertices "
            "required). A mesh holds at most %lu vertices.",
            get_name(), getid(), static_cast<unsigned long>(counts.vertices),
            static_cast<unsigned long>(MAX_VERTICES));
        return true;
    }
    if (counts.indices > MAX_INDICES) {
        LogMgr::get()->tracef_error(
            "Mesh %s - faces memory allocation failed. A mesh holds at most %lu indices, three a "
            "face.",
            get_name(), static_cast<unsigned long>(MAX_INDICES));
        return true;
    }
    const uint64_t bytes = planned_bytes(counts);
    if (bytes > MAX_GEOMETRY_BYTES) {
        char subject[160];
        snprintf(subject, sizeof subject, "Mesh %s::%d", get_name(), getid());
        char planned[96];
        snprintf(planned, sizeof planned, "%llu vertices and %llu indices",
                 static_cast<unsigned long long>(counts.vertices),
                 static_cast<unsigned long long>(counts.indices));
        log_memory_refusal(subject, "geometry", planned, bytes, MAX_GEOMETRY_BYTES,
                           "a generated mesh");
        return true;
    }
    return false;
}

bool Mesh::hold_planned_bytes(const GeometryCounts& counts)
{
    const uint64_t bytes = planned_bytes(counts);
    if (!data_ || data_->hold_generated_bytes(bytes))
        return true;
    LogMgr::get()->tracef_error(
        "Mesh %s::%d - geometry memory allocation refused - %llu vertices and %llu indices take "
        "%llu bytes, and the generated meshes already hold %llu of the %llu bytes they may hold "
        "together.",
        get_name(), getid(), static_cast<unsigned long long>(counts.vertices),
        static_cast<unsigned long long>(counts.indices), static_cast<unsigned long long>(bytes),
        static_cast<unsigned long long>(GeneratedGeometryBudget::held()),
        static_cast<unsigned long long>(GeneratedGeometryBudget::LIMIT));
    return false;
}

namespace {

// Three indices a face; past the limit's reach the count saturates, and is refused all the same.
uint64_t indices_of_faces(uint64_t num_faces)
{
    return num_faces > Mesh::MAX_INDICES ? UINT64_MAX : 3 * num_faces;
}

}  // namespace

bool Mesh::alloc_geometry(uint64_t num_vertices, uint64_t num_faces)
{
    return alloc_planned_geometry({num_vertices, indices_of_faces(num_faces)});
}

bool Mesh::alloc_planned_geometry(const GeometryCounts& counts)
{
    free_mesh_data();
    if (refuse_geometry_counts(counts) || !hold_planned_bytes(counts))
        return false;
    set_vertex_alloc_params_num_vertices(static_cast<unsigned long>(counts.vertices));
    return alloc_vertex_data() &&
           alloc_face_data(static_cast<unsigned long>(counts.indices / 3), false);
}

Mesh::GeometryCounts Mesh::quad_grid_counts(uint64_t columns, uint64_t rows)
{
    return {(columns + 1) * (rows + 1), 6 * columns * rows, 8 * columns * rows};
}

bool Mesh::alloc_geometry_v2(uint64_t num_vertices, uint64_t num_indices,
                             MESH_FACE_TRIANGLE_TYPE type)
{
    free_mesh_data();
    const GeometryCounts counts{num_vertices, num_indices, 0, true};
    if (refuse_geometry_counts(counts) || !hold_planned_bytes(counts))
        return false;
    set_vertex_alloc_params_num_vertices(static_cast<unsigned long>(num_vertices));
    return alloc_vertex_data() &&
           alloc_face_data_v2(static_cast<unsigned long>(num_indices), type);
}

void Mesh::free_vertex_attrib_array(VertexAttribArray& array) { array.free_data(); }

bool Mesh::copy_geometry(Mesh* source)
{
    if (!source || !data_)
        return false;
    MeshData* from = source->get_mesh_data();
    if (!from || from->get_num_faces() == 0 || from->get_num_vertices() == 0)
        return false;
    // The same data (itself, or shared): freeing it first would lose the very arrays to copy.
    if (from == data_)
        return true;
    // Flat index lists are not copied: refused before this mesh's arrays go.
    if (!from->get_faces_u16() && !from->get_faces_u32())
        return false;
    free_mesh_data();
    if (!data_->copy_vertex_data(from, true) || !alloc_face_data(from->get_num_faces(), false))
        return false;
    return data_->copy_face_data(from, true);
}

// ---- Faces and drawing state ----

void Mesh::set_draw_start_end_vertex(unsigned long start, unsigned long end)
{
    if (data_)
        data_->set_vertex_draw_range(static_cast<int>(start), static_cast<int>(end - start));
}

bool Mesh::set_face_material(int material_id, unsigned long face)
{
    if (!data_ || face >= data_->get_num_faces() || !data_->get_face_material_ids())
        return false;
    data_->get_face_material_ids()[face] = material_id;
    return true;
}

void Mesh::set_material_to_all_faces(int material_id)
{
    if (!data_ || !data_->get_face_material_ids())
        return;
    for (unsigned long f = 0; f < data_->get_num_faces(); ++f)
        data_->get_face_material_ids()[f] = material_id;
}

void Mesh::set_render_wireframe_quad_state(bool on)
{
    if (data_)
        data_->wireframe_quads = on;
}

bool Mesh::get_render_wireframe_quad_state() { return data_ ? data_->wireframe_quads : false; }

unsigned int Mesh::get_vertex_buffer_opengl_id() { return data_ ? data_->vb()->buffer_object : 0; }

unsigned int Mesh::get_index_buffer_opengl_id() { return data_ ? data_->get_ibo() : 0; }

// ---- Direct writes into the GPU vertex buffer ----

void* Mesh::map_vertex_buffer(Renderer* renderer)
{
    if (!renderer || !data_)
        return nullptr;
    data_->mapped_vertex_buffer = renderer->gpu_buffer_map(data_->vb(), "GL_WRITE_ONLY");
    return data_->mapped_vertex_buffer;
}

// Only separate arrays hold positions as consecutive vec4s.
void* Mesh::map_vertex_buffer_vec4(Renderer* renderer)
{
    if (!data_ || !data_->get_alloc_params()->use_separate_arrays)
        return nullptr;
    return map_vertex_buffer(renderer);
}

bool Mesh::unmap_vertex_buffer(Renderer* renderer)
{
    if (!renderer || !data_)
        return false;
    renderer->gpu_buffer_unmap(data_->vb());
    data_->mapped_vertex_buffer = nullptr;
    return true;
}

void* Mesh::get_mapped_vertex_buffer_vec4() { return data_ ? data_->mapped_vertex_buffer : nullptr; }

void* Mesh::get_map_vertex_buffer() { return data_ ? data_->mapped_vertex_buffer : nullptr; }

// ---- Build ----

bool Mesh::_build()
{
    if (get_build_state()) {
        update_build_state(false);
        // A mesh filled through its vertex and face setters has nothing more to build.
        if (user_geometry_ && !_user_geometry_build())
            return false;
    }
    return Object::_build();
}

// ---- Rendering ----

// Marked hot, as is every function a draw runs (the mesh's, the renderer's, the uniform store's,
// the script calls' lookups): the compiler keeps hot functions side by side, so a draw's code
// takes a few instruction-cache lines together instead of lines spread over the libraries,
// which would also push the driver's own per-draw code out of the cache.
[[gnu::hot]]
void Mesh::render(Renderer* renderer, Node* node)
{
    // Once its subsets are built, a mesh draws its faces material by material, and only those.
    if (get_render_state()) {
        const unsigned long subsets = get_num_subsets();
        if (subsets == 0)
            _render(renderer);
        for (unsigned long i = 0; i < subsets; ++i)
            render_subset(renderer, i);
    }
    if (!get_children_render_state())
        return;
    Node* parent = node ? node : this;
    for (uint64_t i = 0; i < parent->get_num_children(); ++i) {
        Node* child = parent->get_child(i);
        child->render(renderer, child);
    }
}

// The tripod and the grid of the object are not drawn for a mesh.
[[gnu::hot]]
void Mesh::_render(Renderer* renderer)
{
    if (!renderer)
        return;
    const MaterialSubset* subset = data_ ? data_->current_subset : nullptr;
    Material* material = subset ? get_material(static_cast<int32_t>(subset->material_id))
                                : get_material_by_index(0);
    if (material)
        material->bind(renderer);

    // Read after the material's bind, which may have activated its program.
    GpuProgramData* program = renderer->gpu_program_get_active_program();
    bool fixed = true;
    const bool opengl = renderer->get_api_type() == VYK_API3D_OPENGL;
    // Without a program, textures reach the fixed-function pipeline only when it is told.
    const bool fixed_texturing = opengl && !program && material && material->get_num_textures() > 0;
    if (fixed_texturing)
        renderer->set_texture2d_state(true);
    if (opengl && program) {
        fixed = !program->get_use_generic_vertex_attribs_state();
        set_opengl_2_3_rendering_states(fixed, nullptr);
    }

    bind_gpu_program_uniforms(renderer, program, fixed);
    // render_geometry's steps, with the API and the program read above: nothing between
    // changes them. The geometry's five renderer steps go as one call, which a back end may
    // shorten when the draw repeats the last one.
    if (opengl)
        prepare_vertex_attribs_for(program);
    if (data_ && mega_geometry_slab_id == -1)
        renderer->vertex_buffer_gcore_render(data_);

    if (material) {
        material->unbind(renderer);
        if (fixed_texturing)
            renderer->set_texture2d_state(false);
    }
}

void Mesh::render_prepare_vertex_attribs(Renderer* renderer)
{
    if (renderer && renderer->get_api_type() == VYK_API3D_OPENGL)
        prepare_vertex_attribs_for(renderer->gpu_program_get_active_program());
}

void Mesh::prepare_vertex_attribs_for(GpuProgramData* program)
{
    if (!data_)
        return;
    if (program) {
        data_->set_use_generic_vertex_attribs_state(program->get_use_generic_vertex_attribs_state());
    } else {
        data_->set_use_generic_vertex_attribs_state(false);
        data_->use_gl2_built_in_vertex_attribs_set_state(true);
    }
}

void Mesh::render_geometry(Renderer* renderer)
{
    render_geometry_prepare(renderer);
    render_geometry_draw(renderer);
    render_geometry_finish(renderer);
}

// A mesh placed in a mega geometry is uploaded and drawn through its slab, never on its own.
void Mesh::render_geometry_prepare(Renderer* renderer)
{
    render_prepare_vertex_attribs(renderer);
    send_and_bind_geometry(renderer);
}

void Mesh::send_and_bind_geometry(Renderer* renderer)
{
    if (!renderer || !data_ || mega_geometry_slab_id != -1)
        return;
    renderer->vertex_buffer_gcore_upload(nullptr, data_);
    renderer->vertex_buffer_gcore_update(data_);
    renderer->vertex_buffer_gcore_bind(data_);
}

void Mesh::render_geometry_draw(Renderer* renderer)
{
    if (mega_geometry_slab_id == -1)
        draw_bound_geometry(renderer, data_);
}

void Mesh::render_geometry_finish(Renderer* renderer)
{
    if (renderer && data_ && mega_geometry_slab_id == -1)
        renderer->vertex_buffer_gcore_unbind(data_);
}

}  // namespace vyk
