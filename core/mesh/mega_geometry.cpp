/*
 * Packs many geometries into one GeometryCore. Sizing the vertex and index stores opens room,
 * alloc_slab reserves the next consecutive range of each, and upload_slab copies a geometry into
 * its range on the CPU side. upload then hands the store to the renderer, and slabs are drawn
 * between bind and unbind. The next offsets only grow, so ranges never overlap, even after slabs
 * are killed or a store is sized again.
 */
#include "core/mesh/mega_geometry.h"

#include <algorithm>
#include <cstring>

#include "core/base/log_mgr.h"
#include "core/base/utils.h"
#include "core/foundation/renderer.h"
#include "core/gpu/face_u32.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/vertex.h"

namespace vyk {

namespace {

// The room a store of `capacity` has left after what was handed out before: a store sized
// again never hands out room twice.
unsigned long room_left(unsigned long capacity, unsigned long next_offset)
{
    // The comparison keeps the unsigned subtraction from wrapping: with 60 handed out, a capacity
    // of 100 leaves 40 and a capacity of 50 leaves 0.
    return capacity > next_offset ? capacity - next_offset : 0;
}

}  // namespace

MegaGeometry::MegaGeometry() : id_(utils::gen_id()), big_(new GeometryCore) {}

MegaGeometry::~MegaGeometry()
{
    killall_slabs();
    cleanup(nullptr);
    // Last, because cleanup still works through big_.
    delete big_;
}

// ---- Stores ----

bool MegaGeometry::alloc_vb(Renderer* renderer, unsigned long num_vertices, bool separate_arrays)
{
    // Starts from the current parameters, so those not set here keep their values.
    GeometryCoreAllocParams params = *big_->get_alloc_params();
    params.num_vertices = num_vertices;
    params.use_separate_arrays = separate_arrays;
    big_->set_alloc_params(params);
    const bool allocated = big_->alloc_vertex_data();
    // A failed allocation counts as capacity 0, which leaves no room, so alloc_slab refuses any
    // geometry that has vertices.
    vertex_capacity_ = allocated ? num_vertices : 0;
    free_vertices_ = room_left(vertex_capacity_, next_vertex_offset_);
    // With a renderer the result is that of the GPU buffer, while the room set above depends on
    // the CPU store alone.
    if (renderer)
        return renderer->vertex_buffer_gcore_alloc(nullptr, big_);
    return allocated;
}

// Always 32-bit: slabs are copied with their indices moved by the vertex offset.
bool MegaGeometry::alloc_ib(Renderer* renderer, unsigned long num_faces)
{
    const bool allocated = big_->alloc_face_data(num_faces, true);
    face_capacity_ = allocated ? num_faces : 0;
    free_faces_ = room_left(face_capacity_, next_face_offset_);
    if (renderer)
        return renderer->index_buffer_gcore_alloc(nullptr, big_);
    return allocated;
}

// ---- Slabs ----

GeometrySlab* MegaGeometry::alloc_slab(GeometryCore* geometry)
{
    if (!geometry || !geometry->get_vertex_ptr())
        return nullptr;
    // The vertex count itself: the buffer size would count the generic arrays too.
    const unsigned long num_vertices = geometry->get_num_vertices();
    // Both room checks come before any offset moves, so a refusal changes nothing. An exact fit is
    // accepted.
    if (free_vertices_ < num_vertices)
        return nullptr;
    unsigned long num_faces = 0;
    if (geometry->get_total_index_buffer_size() > 0) {
        // A flat index list has no triples to copy; 16-bit faces are not copied.
        if (geometry->get_primitive_indices() || geometry->get_face_index_width() != 32)
            return nullptr;
        num_faces = geometry->get_num_faces();
        if (free_faces_ < num_faces)
            return nullptr;
    }

    auto* slab = new GeometrySlab;
    slab->id = utils::gen_id();
    // Borrowed, not copied: the geometry must stay alive until upload_slab has read it.
    slab->geometry = geometry;
    slab->store = big_;
    slab->num_vertices = num_vertices;
    slab->vertex_offset = next_vertex_offset_;
    slab->num_faces = num_faces;
    slab->face_offset = next_face_offset_;
    slab->primitive_type = geometry->get_primitive_type();
    slab->tessellation = geometry->tessellation;
    slab->draw_range_first = geometry->draw_range_first;
    slab->draw_range_count = geometry->draw_range_count;
    slab->num_instances = geometry->num_instances;
    slab->num_instances_to_draw = geometry->num_instances_to_draw;
    slabs_.push_back(slab);

    // Two geometries of 24 vertices and 12 faces land at vertex offsets 0 and 24 and face offsets
    // 0 and 12.
    next_vertex_offset_ += num_vertices;
    free_vertices_ -= num_vertices;
    next_face_offset_ += num_faces;
    free_faces_ -= num_faces;
    return slab;
}

void MegaGeometry::upload_slab(GeometrySlab* slab)
{
    if (!slab || !slab->geometry || !big_->get_vertex_ptr())
        return;
    GeometryCore* source = slab->geometry;
    // The source may have changed since placement, and the stores may have been sized again:
    // copy only what both still hold.
    const bool vertices_fit =
        source->get_vertex_ptr() && source->get_num_vertices() >= slab->num_vertices &&
        slab->vertex_offset + slab->num_vertices <= big_->get_num_vertices();
    // A slab without faces passes even when there is no index store.
    const bool faces_fit =
        slab->num_faces == 0 ||
        (source->get_faces_u32() && source->get_num_faces() >= slab->num_faces &&
         big_->get_faces_u32() && slab->face_offset + slab->num_faces <= big_->get_num_faces());
    // The source stays attached, so the call can be repeated once both sides fit.
    if (!vertices_fit || !faces_fit)
        return;

    memcpy(big_->get_vertex_ptr() + slab->vertex_offset, source->get_vertex_ptr(),
           slab->num_vertices * sizeof(Vertex));
    const FaceU32* from = source->get_faces_u32();
    FaceU32* to = big_->get_faces_u32() + slab->face_offset;
    // Indices count from the source's own first vertex: at vertex offset 24, face (0, 1, 2)
    // becomes (24, 25, 26).
    const auto offset = static_cast<uint32_t>(slab->vertex_offset);
    for (unsigned long f = 0; f < slab->num_faces; ++f)
        to[f] = FaceU32{from[f].a + offset, from[f].b + offset, from[f].c + offset};

    // Slabs written after an earlier upload are sent too.
    big_->update_interleaved_vertex_array_set_state(true);
    if (slab->num_faces > 0)
        big_->ib_update_faces_list_set_state(true);
    // A second call for this slab now returns at the first check.
    slab->geometry = nullptr;
}

GeometrySlab* MegaGeometry::get_slab(int id)
{
    for (GeometrySlab* slab : slabs_)
        if (slab->id == id)
            return slab;
    return nullptr;
}

bool MegaGeometry::kill_slab(GeometrySlab* slab)
{
    // Looked up by address without reading the slab, so null or a pointer not in the list just
    // gives false. After a successful call the caller's pointer is dangling.
    auto found = std::find(slabs_.begin(), slabs_.end(), slab);
    if (found == slabs_.end())
        return false;
    delete *found;
    slabs_.erase(found);
    return true;
}

void MegaGeometry::killall_slabs()
{
    for (GeometrySlab* slab : slabs_)
        delete slab;
    // Emptied so that the destructor's own call does not delete the slabs twice.
    slabs_.clear();
}

// ---- GPU side ----

void MegaGeometry::upload(Renderer* renderer)
{
    if (renderer && big_->get_total_vertex_buffer_size() > 0)
        renderer->vertex_buffer_gcore_update(big_);
}

void MegaGeometry::bind(Renderer* renderer)
{
    if (renderer)
        renderer->vertex_buffer_gcore_bind(big_);
}

void MegaGeometry::unbind(Renderer* renderer)
{
    if (renderer)
        renderer->vertex_buffer_gcore_unbind(big_);
}

void MegaGeometry::draw_slab(Renderer* renderer, GeometrySlab* slab)
{
    // A null renderer or slab is skipped silently; only a draw the renderer turns down is logged.
    if (renderer && slab && !renderer->vertex_buffer_gcore_draw_slab(slab))
        LogMgr::get()->tracef_error("Mega geometry %d: slab %d not drawn: the mega geometry is "
                                    "not bound for drawing (mega_geometry_bind binds it)",
                                    id_, slab->id);
}

bool MegaGeometry::cleanup(Renderer* renderer)
{
    if (renderer)
        renderer->vertex_buffer_gcore_kill(big_);
    const bool freed = big_->free_data();
    // The slab records stay listed; only the kill functions delete them.
    vertex_capacity_ = free_vertices_ = 0;
    face_capacity_ = free_faces_ = 0;
    return freed;
}

}  // namespace vyk
