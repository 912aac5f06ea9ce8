/*
 * Keeps the vertices, faces and quad edges of one mesh in memory and lays them out for a vertex
 * and an index buffer. alloc_vertex_data builds from the stored parameters, so set_alloc_params
 * comes before it; it makes either interleaved Vertex records or one generic array per attribute.
 * Faces are best allocated after the vertices, because the vertex count helps to choose the index
 * width. The accessors of the standard attributes pass an index to shared helpers, which pick the
 * layout, while texture coordinate 1 and tangent live in vectors of their own, sized at the first
 * write. Setters of records and generic arrays raise update flags, and vertex_arrays_to_memory
 * writes the records first and the arrays behind them.
 */
#include "core/gpu/geometry_core.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "core/base/log_mgr.h"
#include "core/base/utils.h"
#include "core/gpu/face_u16.h"
#include "core/gpu/face_u32.h"
#include "core/gpu/generated_geometry_budget.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/material_subset.h"
#include "core/gpu/vertex.h"
#include "core/gpu/vertex_attrib_array.h"

namespace vyk {

namespace {

// Position, texture coordinate 0, normal, colour: the same index in the vertex record, the
// standard records and the generic arrays of the separate layout.
constexpr unsigned long NUM_STD = 4;
// Texture coordinate 1 and tangent, after the four in the standard records.
constexpr unsigned long EXTRA_UV1 = 0;
constexpr unsigned long EXTRA_TANGENT = 1;
// Pointers to members, so that one helper can reach a field by its number. The accessors further
// down pass the literal numbers 0 to 3, so a change of order here must be made there and in
// STD_NAMES too.
vec4 Vertex::*const STD_FIELDS[NUM_STD] = {&Vertex::position, &Vertex::uv0, &Vertex::normal,
                                           &Vertex::color};
const char* const STD_NAMES[NUM_STD] = {"qoz3d_Position", "qoz3d_TexCoord0", "qoz3d_Normal",
                                        "qoz3d_Color"};

// The pointer is set to null after the delete, and deleting null does nothing, so the free
// functions can run twice or on a half-finished allocation.
template <typename T>
void delete_array(T*& p)
{
    delete[] p;
    p = nullptr;
}

// Writes one vector into an element of 1 to 4 floats: its leading components.
void store_components(float* element, uint32_t dim, const vec4& v)
{
    // Gathers the components in one array, so that the copy reads contiguous floats. With dim 3 it
    // writes x, y and z, 12 bytes, and drops w; a dim above 4 would read past the array, so
    // callers must keep to 1 to 4.
    const float values[4] = {v.x, v.y, v.z, v.w};
    memcpy(element, values, dim * sizeof(float));
}

}  // namespace

// ---- Life ----

GeometryCore::GeometryCore() : vb_(new GpuBufferData), vb_source_(vb_), id_(utils::gen_id())
{
    // The location of a standard attribute starts out equal to its index;
    // assign_vertex_attrib_name_and_location can change it later for an interleaved core.
    for (unsigned long a = 0; a < NUM_STD; ++a) {
        std_attribs_[a].set_name(STD_NAMES[a]);
        std_attribs_[a].location = static_cast<int32_t>(a);
    }
}

// Deletes vb_, the buffer made in the constructor, and not vb_source_, which may point to a buffer
// handed in through set_vb_source and owned elsewhere.
GeometryCore::~GeometryCore()
{
    free_data();
    delete vb_;
}

// Empties the core but leaves it usable: the allocation parameters and the buffer objects stay, so
// alloc_vertex_data can follow directly.
bool GeometryCore::free_data()
{
    free_vertex_data();
    free_face_data();
    free_quad_edge_data();
    delete_array(material_subsets);
    num_material_subsets = 0;
    // It pointed into the subsets just freed.
    current_subset = nullptr;
    release_generated_bytes();
    return true;
}

// Zeroing the amount keeps the budget right when this runs again, for instance from free_data and
// then from the destructor: the second call gives back 0 bytes.
void GeometryCore::release_generated_bytes()
{
    GeneratedGeometryBudget::release(generated_bytes_);
    generated_bytes_ = 0;
}

// Replaces the reservation rather than adding to it. The old amount goes back first, so the new
// one can draw on it; if the budget then refuses, the core holds nothing. A core holding 100 bytes
// that asks for 300 in vain ends with generated_bytes_ at 0.
bool GeometryCore::hold_generated_bytes(uint64_t bytes)
{
    release_generated_bytes();
    if (!GeneratedGeometryBudget::reserve(bytes))
        return false;
    generated_bytes_ = bytes;
    return true;
}

// Stores the parameters and allocates nothing. Vertices already there keep their layout, because
// alloc_vertex_data copied the layout settings into members; later calls that append an array or
// allocate faces do read the new values.
bool GeometryCore::set_alloc_params(const GeometryCoreAllocParams& params)
{
    params_ = params;
    return true;
}

// The range is taken unchecked, so the caller keeps it within the vertex count. A negative
// argument wraps to a large unsigned value: -1 becomes 4294967295. A successful alloc_vertex_data
// sets the range back to the whole mesh.
void GeometryCore::set_vertex_draw_range(int first, int count)
{
    draw_range_first = static_cast<uint32_t>(first);
    draw_range_count = static_cast<uint32_t>(count);
}

// The count stops at 0 instead of wrapping, and reaching 0 deletes nothing here: that is left to
// whoever owns the core.
void GeometryCore::dec_ref()
{
    if (ref_count_ > 0)
        --ref_count_;
}

bool GeometryCore::check_thread() const { return Thread() == thread_; }

// ---- Vertex storage ----

bool GeometryCore::alloc_vertex_data()
{
    const uint64_t n = params_.num_vertices;
    if (n == 0) {
        LogMgr::get()->trace_error("Geometry core data allocation failed - num_vertices is 0");
        return false;
    }
    // Comes after the test for 0, so a request for no vertices fails with the old ones still in
    // place, while the failures from here on leave the core empty.
    free_vertex_data();
    // Refused as a failed allocation is: the core is left without vertices.
    if (n > MAX_VERTICES) {
        LogMgr::get()->tracef_error(
            "Geometry core allocation failed - %llu vertices required - more than the %llu a "
            "vertex buffer holds",
            static_cast<unsigned long long>(n), static_cast<unsigned long long>(MAX_VERTICES));
        // The old range counted vertices that were freed a moment ago.
        draw_range_first = 0;
        draw_range_count = 0;
        return false;
    }
    // These members must be set before alloc_vertex_arrays, which reads the layout from them and
    // not from the parameters.
    num_vertices_ = n;
    has_std_attribs_ = params_.use_std_attribs;
    // force_interleaved_ outranks the parameters: with it set, a request for separate arrays still
    // gives records.
    has_separate_arrays_ = params_.use_separate_arrays && !force_interleaved_;
    vertex_alignment_ = params_.vertex_alignment;
    draw_range_first = 0;
    draw_range_count = static_cast<uint32_t>(n);
    if (alloc_vertex_arrays(n))
        return true;
    // A count without the arrays behind it would send every access, upload and draw to data
    // that is not there: the core is left empty instead.
    free_vertex_data();
    draw_range_count = 0;
    return false;
}

// Leaves whatever it managed to allocate in place when it fails; alloc_vertex_data, its caller
// here, then frees the remains. The standard attributes go first, which fixes the numbering: with
// separate arrays the user attributes start at index 4, with records at index 0.
bool GeometryCore::alloc_vertex_arrays(uint64_t n)
{
    try {
        if (has_std_attribs_) {
            if (has_separate_arrays_) {
                if (!init_standard_vertex_attrib_arrays(n))
                    return false;
            } else if (vertex_alignment_ <= 0) {
                // The record count is kept apart from num_vertices_ and set only once the records
                // exist. It stays 0 in the separate layout, so a bounds test against it also
                // covers the case of no records.
                interleaved_ = new Vertex[n];
                num_interleaved_ = n;
            } else {
                // Aligned records are left as allocated: their users fill every one.
                interleaved_ = AlignedNew_Vertex(n, vertex_alignment_, &aligned_block_);
                // A null result is a failure of its own here, besides the exceptions caught below.
                if (interleaved_ == nullptr) {
                    LogMgr::get()->tracef_error(
                        "Geometry core allocation failed - %zu vertices required - unknown "
                        "error.",
                        static_cast<size_t>(n));
                    return false;
                }
                num_interleaved_ = n;
            }
        }
        // Must stay behind the standard attributes: init_standard_vertex_attrib_arrays starts by
        // freeing the generic arrays, which would take user arrays appended earlier with it.
        if (params_.num_user_attribs != 0)
            init_user_vertex_attribs_arrays(n);
        if (params_.use_vertex_particles)
            vertex_particles_ = new vec4[n];
    } catch (const std::exception& e) {
        LogMgr::get()->tracef_error(
            "Geometry core allocation failed - %zu vertices required - error: %s",
            static_cast<size_t>(n), e.what());
        return false;
    } catch (...) {
        LogMgr::get()->tracef_error(
            "Geometry core allocation failed - %zu vertices required - unknown error.",
            static_cast<size_t>(n));
        return false;
    }
    return true;
}

// aligned_block_ tells which allocation made the records, since memory from AlignedNew_Vertex must
// not go to delete[]. The aligned delete needs the record count, so that is zeroed afterwards.
void GeometryCore::free_interleaved_array()
{
    if (aligned_block_ != nullptr)
        AlignedDelete_Vertex(&interleaved_, num_interleaved_, &aligned_block_);
    else
        delete[] interleaved_;
    interleaved_ = nullptr;
    num_interleaved_ = 0;
}

// Goes by what is allocated, not by the count: arrays appended to a core without vertices
// are freed too.
void GeometryCore::free_vertex_data()
{
    free_interleaved_array();
    free_vertex_attrib_arrays();
    delete_array(vertex_particles_);
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    for (std::vector<vec4>& array : extra_attribs_)
        std::vector<vec4>().swap(array);
    // The draw range is left as it was, so a caller that does not allocate again has to reset it,
    // as alloc_vertex_data does when it fails.
    num_vertices_ = 0;
}

// ---- Face storage ----

namespace {

// Only indices is tested against the limit; count and things serve the message, so that it can
// speak of faces when the limit is in indices.
bool geometry_indices_fit(uint64_t indices, uint64_t count, const char* things)
{
    if (indices <= GeometryCore::MAX_INDICES)
        return true;
    LogMgr::get()->tracef_error(
        "Geometry core - faces memory allocation failed: %llu %s, more than the %llu indices "
        "an index buffer holds",
        static_cast<unsigned long long>(count), things,
        static_cast<unsigned long long>(GeometryCore::MAX_INDICES));
    return false;
}

}  // namespace

// A refused count leaves no faces, as a failed allocation does.
bool GeometryCore::alloc_face_data(unsigned long n, bool force_u32)
{
    // The old faces go before the new count is looked at, so a refusal or a count of 0 also ends
    // with an empty face list.
    free_face_data();
    // Three indices per face could wrap around for a huge n. With a 64-bit unsigned long, n =
    // 6148914691236517206 times 3 wraps to 2 and would pass; a count above MAX_INDICES is
    // therefore turned into the largest value, which is refused.
    if (!geometry_indices_fit(n > MAX_INDICES ? UINT64_MAX : 3 * uint64_t{n}, n, "faces"))
        return false;
    num_faces_ = n;
    if (n == 0)
        return true;
    // Uses the vertex count of this moment, so vertices should be allocated first: a core still
    // without them gets 16-bit faces unless one of the three switches asks for 32. With 65535
    // vertices the highest index is 65534 and the faces stay at 16 bits; 65536 vertices switch to
    // 32.
    const bool u32 = force_u32 || force_face_u32_ || params_.force_face_u32 ||
                     num_vertices_ >= 65536;
    try {
        if (u32)
            faces_u32_ = new FaceU32[n];
        else
            faces_u16_ = new FaceU16[n];
        // set_face_indices and get_index_buffer_data_ptr choose the array by this width, so it
        // must match the one just allocated.
        face_index_width_ = u32 ? 32 : 16;
        face_normals_ = new vec4[n];
        // No material (node ids start above 0) until the owner says: material subsets read
        // every face's id, also of faces nobody gave one.
        face_material_ids_ = new int32_t[n]();
    } catch (const std::exception& e) {
        LogMgr::get()->tracef_error("Geometry core - faces memory allocation failed: %s",
                                    e.what());
        // An earlier allocation of this attempt may have succeeded. Freeing drops it and sets the
        // count back to 0, so no count stands without its arrays.
        free_face_data();
        return false;
    }
    return true;
}

// Strips are the one special case; another type value is treated as a plain triangle list.
bool GeometryCore::alloc_face_data_v2(unsigned long n, MESH_FACE_TRIANGLE_TYPE type)
{
    return alloc_face_data_v3(n, type == MESH_FACE_TRIANGLE_TYPE_STRIP
                                     ? PRIMITIVE_TYPE_TRIANGLE_STRIP
                                     : PRIMITIVE_TYPE_TRIANGLES);
}

// Here n counts indices, not triangles, and num_faces_ takes that number: a strip of 4 triangles
// needs 6 indices, so it is 6, with 6 normals and 6 material ids. The indices live in
// primitive_indices_ and both face arrays stay null, so set_face_indices and copy_faces_from
// return false on such a core.
bool GeometryCore::alloc_face_data_v3(unsigned long n, PRIMITIVE_TYPE type)
{
    free_face_data();
    if (!geometry_indices_fit(n, n, "indices"))
        return false;
    num_faces_ = n;
    if (n == 0)
        return true;
    try {
        primitive_indices_ = new uint32_t[n];
        // Matches the uint32_t indices, whatever the vertex count is.
        face_index_width_ = 32;
        primitive_type_ = type;
        face_normals_ = new vec4[n];
        // No material until the owner says, as above.
        face_material_ids_ = new int32_t[n]();
    } catch (const std::exception& e) {
        LogMgr::get()->tracef_error("Geometry core - faces memory allocation failed: %s",
                                    e.what());
        free_face_data();
        return false;
    }
    return true;
}

// Goes by what is allocated: a face count set to 0 hides nothing.
void GeometryCore::free_face_data()
{
    // face_index_width_ keeps its last value. That does no harm while the arrays are null, as the
    // users of the width meet a null pointer or a face count of 0.
    delete_array(primitive_indices_);
    delete_array(faces_u16_);
    delete_array(faces_u32_);
    delete_array(face_normals_);
    delete_array(face_material_ids_);
    num_faces_ = 0;
}

// n counts indices, not edges. The old data goes first, which also switches wireframe_quads off,
// so a caller that wants that mode has to set it after this call.
bool GeometryCore::alloc_quad_edge_data(unsigned long n)
{
    free_quad_edge_data();
    if (n == 0)
        return true;
    try {
        quad_edges_ = new uint32_t[n];
    } catch (const std::exception&) {
        return false;
    }
    // Set only after the allocation, so a failure leaves a count of 0 beside the null pointer.
    num_quad_edge_indices_ = n;
    return true;
}

void GeometryCore::free_quad_edge_data()
{
    delete_array(quad_edges_);
    num_quad_edge_indices_ = 0;
    // Without edge indices there is nothing for this mode to draw.
    wireframe_quads = false;
}

// ---- Copies between cores ----

bool GeometryCore::copy_vertex_data(GeometryCore* src, bool realloc)
{
    // An empty source is refused before the destination is touched, so its vertices survive the
    // failed call.
    if (src == nullptr || src->get_num_vertices() == 0)
        return false;
    // Already in place; freeing first would lose the very data to copy.
    if (src == this)
        return true;
    const uint64_t n = src->get_num_vertices();
    // With realloc the core takes over the source's parameters and starts afresh. Without it the
    // core must already have room for the source's vertices, and vertices beyond the source's
    // count keep their values.
    if (realloc) {
        free_vertex_data();
        set_alloc_params(*src->get_alloc_params());
        if (!alloc_vertex_data())
            return false;
    } else if (num_vertices_ < n) {
        return false;
    }
    // Records have nowhere to go in a core without an interleaved array that holds them.
    const bool records = src->interleaved_ != nullptr;
    // Tested before the first write, so that without realloc a refusal leaves the destination as
    // it was.
    if (records && (interleaved_ == nullptr || num_interleaved_ < src->num_interleaved_))
        return false;
    // A failure here is remembered but does not stop the copy: records and extra attributes still
    // follow. A false result can therefore come with part of the data copied.
    bool copied = copy_vertex_attrib_arrays(src);
    if (records) {
        memcpy(interleaved_, src->interleaved_,
               src->num_interleaved_ * static_cast<size_t>(src->get_vertex_elt_size()));
        interleaved_update_needed_ = true;
    }
    // The copied vertices take the source's texture coordinate 1 and tangent, also where the
    // source never had any.
    for (unsigned long e = 0; e < NUM_EXTRA_ATTRIBS; ++e) {
        const std::vector<vec4>& from = src->extra_attribs_[e];
        std::vector<vec4>& to = extra_attribs_[e];
        // The update is called before copied is read, because with the operands the other way
        // round an earlier failure would skip this copy. If the source lacks the attribute, only
        // the copied vertices are reset: with 6 source vertices in a core of 10, elements 0 to 5
        // become default and 6 to 9 stay.
        if (!from.empty())
            copied = update_extra_attrib_subbuffer(e, from.data(), 0, from.size()) && copied;
        else if (!to.empty())
            std::fill(to.begin(), to.begin() + static_cast<std::ptrdiff_t>(n), vec4());
    }
    return copied;
}

// Unlike with vertices, the face counts must be equal; a larger destination is not enough.
bool GeometryCore::copy_face_data(GeometryCore* src, bool realloc)
{
    if (src == nullptr || src->get_num_faces() == 0)
        return false;
    if (src == this)
        return true;
    const uint64_t n = src->get_num_faces();
    if (realloc) {
        free_face_data();
        // The index width follows this core's own switches and vertex count, not the source's. The
        // result needs no test here, because a failure leaves num_faces_ at 0 and the comparison
        // below catches it.
        alloc_face_data(n, false);
    }
    if (num_faces_ != n)
        return false;
    return copy_faces_from(src);
}

// Indices convert between the two widths (cut to 16 bits like set_face_indices); normals and
// material ids follow when both cores have them.
bool GeometryCore::copy_faces_from(const GeometryCore* src)
{
    // Works on triangle faces only. A source filled by alloc_face_data_v3 has neither array, so
    // the copy is refused.
    const bool src_has_faces = src->faces_u16_ != nullptr || src->faces_u32_ != nullptr;
    const bool has_faces = faces_u16_ != nullptr || faces_u32_ != nullptr;
    if (!src_has_faces || !has_faces)
        return false;
    const uint64_t n = num_faces_;
    // Equal widths allow a plain block copy; the loop below is for mixed widths.
    if (faces_u16_ != nullptr && src->faces_u16_ != nullptr) {
        memcpy(faces_u16_, src->faces_u16_, n * sizeof(FaceU16));
    } else if (faces_u32_ != nullptr && src->faces_u32_ != nullptr) {
        memcpy(faces_u32_, src->faces_u32_, n * sizeof(FaceU32));
    } else {
        for (uint64_t f = 0; f < n; ++f) {
            // The source face is widened to 32 bits first, so that set_face_indices can store it
            // in whichever width this core has.
            const FaceU32 face = src->faces_u32_ ? src->faces_u32_[f]
                                                 : FaceU32{src->faces_u16_[f].a,
                                                           src->faces_u16_[f].b,
                                                           src->faces_u16_[f].c};
            set_face_indices(f, face.a, face.b, face.c);
        }
    }
    if (face_normals_ != nullptr && src->face_normals_ != nullptr)
        memcpy(face_normals_, src->face_normals_, n * sizeof(vec4));
    if (face_material_ids_ != nullptr && src->face_material_ids_ != nullptr)
        memcpy(face_material_ids_, src->face_material_ids_, n * sizeof(int32_t));
    return true;
}

// ---- Generic arrays ----

VertexAttribArray* GeometryCore::alloc_new_vertex_attrib_array(unsigned long num_elements)
{
    // Appends to the first free slot. Slots are filled without gaps, so the count is also the
    // index of the new array.
    const unsigned long n = num_vertex_attrib_arrays_;
    if (n >= MAX_VERTEX_ATTRIBS) {
        LogMgr::get()->tracef_warning(
            "Geometry core allocation failed for vertex attrib array %lu - max number of vertex "
            "attribs reached (%d)",
            n + 1, static_cast<int>(MAX_VERTEX_ATTRIBS));
        return nullptr;
    }
    // Owned here until it is in its slot: a throw on the way must not lose it.
    std::unique_ptr<VertexAttribArray> array;
    try {
        array.reset(new VertexAttribArray);
    } catch (const std::exception& e) {
        LogMgr::get()->tracef_error(
            "Geometry core allocation failed for vertex attrib array %lu - %lu vertices "
            "required - error: %s",
            n + 1, num_elements, e.what());
        return nullptr;
    }
    // The default name and location come from the slot: the array in slot 4 is called
    // qoz3d_Attrib4 and gets location 4. init_standard_vertex_attrib_arrays renames the first four
    // afterwards.
    char name[VertexAttribArray::NAME_SIZE];
    snprintf(name, sizeof name, "qoz3d_Attrib%lu", n);
    array->set_name_and_loc(name, static_cast<int>(n));
    // A dimension outside 1 to 4 or no elements leaves the array without data, which the
    // element operations refuse; only running out of memory is a failure.
    const int dim = params_.vertex_attrib_dim[n];
    const bool allocatable = dim >= 1 && dim <= 4 && num_elements > 0;
    if (!array->alloc_data_v2(dim, num_elements, params_.vertex_alignment) && allocatable) {
        LogMgr::get()->tracef_error(
            "Geometry core allocation failed for vertex attrib array %lu - %lu vertices "
            "required - unknown error",
            n + 1, num_elements);
        return nullptr;
    }
    // Past the last point of failure, so ownership can move to the slot. The count rises only with
    // the slot filled, which is why loops up to the count use the pointers without a null test.
    vertex_attrib_arrays_[n] = array.release();
    num_vertex_attrib_arrays_ = n + 1;
    return vertex_attrib_arrays_[n];
}

// Replaces the existing arrays. The result is true even if fewer were made than asked for, through
// the cap or a failed allocation, so a caller that needs an exact number must compare
// num_vertex_attrib_arrays_.
bool GeometryCore::alloc_vertex_attrib_arrays(unsigned long count, unsigned long num_elements)
{
    free_vertex_attrib_arrays();
    const unsigned long wanted = count < MAX_VERTEX_ATTRIBS ? count : MAX_VERTEX_ATTRIBS;
    for (unsigned long i = 0; i < wanted; ++i)
        if (alloc_new_vertex_attrib_array(num_elements) == nullptr)
            break;
    return true;
}

void GeometryCore::free_vertex_attrib_arrays() { free_vertex_attrib_arrays_from(0); }

// Walks over the whole slot table, which costs little as deleting null does nothing. With 6 arrays
// and first = 4, slots 4 and 5 are freed and the count becomes 4; a first at or above the count
// changes nothing.
void GeometryCore::free_vertex_attrib_arrays_from(unsigned long first)
{
    for (unsigned long i = first; i < MAX_VERTEX_ATTRIBS; ++i) {
        delete vertex_attrib_arrays_[i];
        vertex_attrib_arrays_[i] = nullptr;
    }
    if (num_vertex_attrib_arrays_ > first)
        num_vertex_attrib_arrays_ = first;
}

// Drops the generic arrays present before, user attributes included, so that the standard ones
// land in slots 0 to 3.
bool GeometryCore::init_standard_vertex_attrib_arrays(unsigned long n)
{
    if (!params_.use_std_attribs)
        return false;
    alloc_vertex_attrib_arrays(NUM_STD, n);
    // The call above reports true even when it stopped early, so the count is what shows whether
    // the four arrays exist.
    if (num_vertex_attrib_arrays_ != NUM_STD)
        return false;
    for (unsigned long a = 0; a < NUM_STD; ++a)
        vertex_attrib_arrays_[a]->set_name_and_loc(STD_NAMES[a], static_cast<int>(a));
    return true;
}

// Appends behind the arrays already there. Running out of slots or memory ends the loop but is not
// reported as a failure: the core then simply has fewer user attributes, which
// num_vertex_attrib_arrays_ shows.
bool GeometryCore::init_user_vertex_attribs_arrays(unsigned long n)
{
    for (uint64_t i = 0; i < params_.num_user_attribs; ++i)
        if (alloc_new_vertex_attrib_array(n) == nullptr)
            break;
    return true;
}

// Pairs arrays by index. Arrays the destination has beyond the source's count are left alone.
bool GeometryCore::copy_vertex_attrib_arrays(GeometryCore* src)
{
    if (src == nullptr || src->get_num_vertices() == 0)
        return false;
    bool all = true;
    for (unsigned long i = 0; i < src->num_vertex_attrib_arrays_; ++i) {
        const VertexAttribArray* from = src->vertex_attrib_arrays_[i];
        VertexAttribArray* to = get_vertex_attrib_array(i);
        if (to == nullptr) {
            // The loop climbs from 0, so the first missing index equals the current count and the
            // appended array lands exactly in slot i.
            to = alloc_new_vertex_attrib_array(src->get_num_vertices());
            if (to == nullptr)
                return false;
            // Shaped like the source's, whatever this core's parameters say.
            if (from->get_data_ptr() != nullptr)
                to->alloc_data_v2(static_cast<int>(from->get_element_dim()),
                                  from->get_num_elements(), params_.vertex_alignment);
        }
        // An array without data in the source is passed over and is no failure. If one array
        // cannot be copied, the others still are, and the result turns false.
        if (from->get_data_ptr() != nullptr && !to->copy(from))
            all = false;
    }
    return all;
}

// Also returns an array that has no data; array_with_data is the stricter lookup for code that is
// about to touch elements.
VertexAttribArray* GeometryCore::get_vertex_attrib_array(unsigned long i)
{
    return i < num_vertex_attrib_arrays_ ? vertex_attrib_arrays_[i] : nullptr;
}

VertexAttribArray* GeometryCore::array_with_data(unsigned long i) const
{
    if (i >= num_vertex_attrib_arrays_ || vertex_attrib_arrays_[i]->get_data_ptr() == nullptr)
        return nullptr;
    return vertex_attrib_arrays_[i];
}

// The element index is tested against the array's own length, not num_vertices_, because an array
// can be appended with a different number of elements.
bool GeometryCore::set_vertex_attrib_element(unsigned long i, unsigned long k, const vec4& v)
{
    VertexAttribArray* array = array_with_data(i);
    if (array == nullptr || k >= array->get_num_elements())
        return false;
    array->set_element_vec4(k, v);
    return true;
}

// Fills w with 1, as for a point, whatever the array holds; set_normal fills in 0 instead, so
// directions should be passed as vec4 here.
bool GeometryCore::set_vertex_attrib_element(unsigned long i, unsigned long k, const vec3& v)
{
    return set_vertex_attrib_element(i, k, vec4(v.x, v.y, v.z, 1.0f));
}

bool GeometryCore::set_vertex_attrib_element(unsigned long i, unsigned long k, float x, float y,
                                             float z, float w)
{
    return set_vertex_attrib_element(i, k, vec4(x, y, z, w));
}

// A missing array, an array without data or an index out of range gives a default vec4, which the
// caller cannot tell from a stored one.
vec4 GeometryCore::get_vertex_attrib_element(unsigned long i, unsigned long k)
{
    VertexAttribArray* array = array_with_data(i);
    if (array == nullptr || k >= array->get_num_elements())
        return vec4();
    return array->get_element_vec4(k);
}

vec3 GeometryCore::get_vertex_attrib_element_vec3(unsigned long i, unsigned long k)
{
    return get_vertex_attrib_element(i, k).get_vec3();
}

// Stepping through the result as vec4 suits an array of dimension 4; for narrower ones the float
// pointer below is the one to use, as update_vertex_attrib_subbuffer does.
vec4* GeometryCore::get_vertex_attrib_buffer(unsigned long i)
{
    VertexAttribArray* array = get_vertex_attrib_array(i);
    return array ? array->get_data_vec4_ptr() : nullptr;
}

float* GeometryCore::get_vertex_attrib_buffer_float_ptr(unsigned long i)
{
    VertexAttribArray* array = get_vertex_attrib_array(i);
    return array ? array->get_data_f32_ptr() : nullptr;
}

bool GeometryCore::update_vertex_attrib_subbuffer(unsigned long i, vec4* src, unsigned long start,
                                                  unsigned long count)
{
    VertexAttribArray* array = array_with_data(i);
    if (array == nullptr || src == nullptr)
        return false;
    const unsigned long elements = array->get_num_elements();
    // Subtracting instead of adding avoids overflow, and the first test keeps the subtraction from
    // going below 0. With 100 elements and start 90, a count of 10 passes and 11 is refused. A
    // count of 0 passes while start is in range.
    if (start >= elements || count > elements - start)
        return false;
    const uint32_t dim = array->get_element_dim();
    // The source has one vec4 per element whatever the dimension of the array. Dimension 4 matches
    // it and is copied as a block; otherwise the elements are packed one by one, so with dim 3
    // element 5 begins at float 15.
    if (dim == 4) {
        memcpy(array->get_data_vec4_ptr() + start, src, count * sizeof(vec4));
    } else {
        float* first = array->get_data_f32_ptr() + start * dim;
        for (unsigned long e = 0; e < count; ++e)
            store_components(first + e * dim, dim, src[e]);
    }
    // Marks the array as changed, which is_update_separate_vertex_arrays_needed then reports.
    array->update_needed(true);
    return true;
}

// src must hold num_vertices_ vectors. An array shorter than that refuses the whole update rather
// than taking a part of it.
bool GeometryCore::update_vertex_attrib_buffer(unsigned long i, vec4* src)
{
    return update_vertex_attrib_subbuffer(i, src, 0, num_vertices_);
}

bool GeometryCore::assign_vertex_attrib_name_and_location(unsigned long i, const char* name,
                                                          int location)
{
    // With records in use the index means a standard attribute, so 4 and above are refused, and a
    // null or empty name changes the location alone. Without records the index means a generic
    // array, and the name is passed on as it is.
    if (interleaved_ != nullptr) {
        if (i >= NUM_STD)
            return false;
        std_attribs_[i].location = location;
        if (name != nullptr && name[0] != '\0')
            std_attribs_[i].set_name(name);
        return true;
    }
    VertexAttribArray* array = get_vertex_attrib_array(i);
    if (array == nullptr)
        return false;
    array->set_name_and_loc(name, location);
    return true;
}

// ---- Standard attributes ----

bool GeometryCore::set_std_attrib(unsigned long a, unsigned long k, const vec4& v)
{
    // Standard attribute a has the same index in both layouts, so it can be passed straight on. It
    // is not range-checked for the records: the callers here give constants from 0 to 3.
    if (has_separate_arrays_)
        return set_vertex_attrib_element(a, k, v);
    if (k >= num_interleaved_)
        return false;
    interleaved_[k].*STD_FIELDS[a] = v;
    interleaved_update_needed_ = true;
    return true;
}

// Mirrors set_std_attrib; an index out of range gives a default vec4 in both layouts.
vec4 GeometryCore::get_std_attrib(unsigned long a, unsigned long k)
{
    if (has_separate_arrays_)
        return get_vertex_attrib_element(a, k);
    if (k >= num_interleaved_)
        return vec4();
    return interleaved_[k].*STD_FIELDS[a];
}

// An interleaved core keeps the attribute in its records, never in a generic array of the
// same index (that one is a user attribute).
bool GeometryCore::update_std_attrib_subbuffer(unsigned long a, vec4* src, unsigned long start,
                                               unsigned long count)
{
    if (interleaved_ == nullptr)
        return update_vertex_attrib_subbuffer(a, src, start, count);
    // The same overflow-proof range test as for generic arrays, here against the number of
    // records.
    if (src == nullptr || start >= num_interleaved_ || count > num_interleaved_ - start)
        return false;
    // The attribute is spread over the records, so it is written field by field and its neighbours
    // in each record stay untouched.
    for (unsigned long e = 0; e < count; ++e)
        interleaved_[start + e].*STD_FIELDS[a] = src[e];
    interleaved_update_needed_ = true;
    return true;
}

bool GeometryCore::update_std_attrib_buffer(unsigned long a, vec4* src)
{
    return update_std_attrib_subbuffer(a, src, 0, num_vertices_);
}

// The standard attributes live in the generic arrays 0 to 3 only in the separate layout with
// arrays in use; otherwise the standard records describe them (a new core included), and
// there is no packed array of one attribute to size or point at.
bool GeometryCore::std_attribs_in_arrays() const
{
    return interleaved_ == nullptr && has_separate_arrays_ && num_vertex_attrib_arrays_ > 0;
}

// A result of 0 here, or null from get_std_attrib_ptr, tells the caller that the attribute has no
// packed array, as is the case for a core with records.
unsigned int GeometryCore::get_std_attrib_size(unsigned long a)
{
    VertexAttribArray* array = std_attribs_in_arrays() ? get_vertex_attrib_array(a) : nullptr;
    return array ? array->get_size() : 0;
}

float* GeometryCore::get_std_attrib_ptr(unsigned long a)
{
    VertexAttribArray* array = std_attribs_in_arrays() ? get_vertex_attrib_array(a) : nullptr;
    return array ? array->get_data_f32_ptr() : nullptr;
}

// Has an answer in both layouts, unlike the size and the pointer: the standard record describes
// the field when no array does.
int GeometryCore::get_std_attrib_dim(unsigned long a)
{
    if (!std_attribs_in_arrays())
        return static_cast<int>(std_attribs_[a].dim);
    VertexAttribArray* array = get_vertex_attrib_array(a);
    return array ? static_cast<int>(array->get_element_dim()) : 0;
}

int GeometryCore::get_std_attrib_elt_size(unsigned long a)
{
    if (!std_attribs_in_arrays())
        return static_cast<int>(std_attribs_[a].get_element_size());
    VertexAttribArray* array = get_vertex_attrib_array(a);
    return array ? static_cast<int>(array->get_element_size()) : 0;
}

int GeometryCore::get_std_attrib_location(unsigned long a)
{
    if (!std_attribs_in_arrays())
        return std_attribs_[a].location;
    VertexAttribArray* array = get_vertex_attrib_array(a);
    // -1 stands for an attribute without an array, for instance when fewer than four exist.
    return array ? array->get_location() : -1;
}

// ---- Vertex records ----

Vertex* GeometryCore::get_vertex(unsigned long k)
{
    // Points into the live records, so it is void after the next allocation or release of
    // vertices. Writing through it does not raise interleaved_update_needed_, which the setters
    // do.
    return k < num_interleaved_ ? interleaved_ + k : nullptr;
}

// Returns a copy and works in both layouts, whereas get_vertex gives null when there are no
// records.
Vertex GeometryCore::get_vertex_v2(unsigned long k)
{
    Vertex v;
    if (interleaved_ != nullptr) {
        if (k < num_interleaved_)
            v = interleaved_[k];
        return v;
    }
    // Gathers one vertex from the standard arrays. The first bound keeps user arrays out, the
    // second leaves fields without an array at their defaults.
    for (unsigned long a = 0; a < NUM_STD && a < num_vertex_attrib_arrays_; ++a)
        v.*STD_FIELDS[a] = get_vertex_attrib_element(a, k);
    return v;
}

Vertex* GeometryCore::get_vertex_ptr() { return interleaved_; }

// ---- Per-attribute operations: one row per attribute over the shared helpers ----

unsigned int GeometryCore::get_position_size() { return get_std_attrib_size(0); }
// The numbers in these rows are indices into STD_FIELDS: 0 position, 1 texture coordinate 0, 2
// normal, 3 colour. Texture coordinate 1 and tangent take the path through extra_attribs_ instead.
unsigned int GeometryCore::get_uv0_size() { return get_std_attrib_size(1); }
unsigned int GeometryCore::get_normal_size() { return get_std_attrib_size(2); }
unsigned int GeometryCore::get_color_size() { return get_std_attrib_size(3); }
unsigned int GeometryCore::get_uv1_size() { return get_extra_attrib_size(EXTRA_UV1); }
unsigned int GeometryCore::get_tangent_size() { return get_extra_attrib_size(EXTRA_TANGENT); }

int GeometryCore::get_position_vector_dim() { return get_std_attrib_dim(0); }
int GeometryCore::get_uv0_vector_dim() { return get_std_attrib_dim(1); }
int GeometryCore::get_normal_vector_dim() { return get_std_attrib_dim(2); }
int GeometryCore::get_color_vector_dim() { return get_std_attrib_dim(3); }
int GeometryCore::get_uv1_vector_dim() { return get_extra_attrib_dim(EXTRA_UV1); }
int GeometryCore::get_tangent_vector_dim() { return get_extra_attrib_dim(EXTRA_TANGENT); }

int GeometryCore::get_position_elt_size() { return get_std_attrib_elt_size(0); }
int GeometryCore::get_uv0_elt_size() { return get_std_attrib_elt_size(1); }
int GeometryCore::get_normal_elt_size() { return get_std_attrib_elt_size(2); }
int GeometryCore::get_color_elt_size() { return get_std_attrib_elt_size(3); }
int GeometryCore::get_uv1_elt_size() { return get_extra_attrib_elt_size(EXTRA_UV1); }
int GeometryCore::get_tangent_elt_size() { return get_extra_attrib_elt_size(EXTRA_TANGENT); }

float* GeometryCore::get_position_ptr() { return get_std_attrib_ptr(0); }
float* GeometryCore::get_uv0_ptr() { return get_std_attrib_ptr(1); }
float* GeometryCore::get_normal_ptr() { return get_std_attrib_ptr(2); }
float* GeometryCore::get_color_ptr() { return get_std_attrib_ptr(3); }
float* GeometryCore::get_uv1_ptr() { return get_extra_attrib_ptr(EXTRA_UV1); }
float* GeometryCore::get_tangent_ptr() { return get_extra_attrib_ptr(EXTRA_TANGENT); }

int GeometryCore::get_position_attrib_location() { return get_std_attrib_location(0); }
int GeometryCore::get_uv0_attrib_location() { return get_std_attrib_location(1); }
int GeometryCore::get_normal_attrib_location() { return get_std_attrib_location(2); }
int GeometryCore::get_color_attrib_location() { return get_std_attrib_location(3); }

bool GeometryCore::update_position_buffer(vec4* src) { return update_std_attrib_buffer(0, src); }
bool GeometryCore::update_position_subbuffer(vec4* src, unsigned long start, unsigned long count)
{
    return update_std_attrib_subbuffer(0, src, start, count);
}

// Skips the choice of layout and gives no result. In the separate layout there are no records, so
// the call does nothing; set_position covers both cases.
void GeometryCore::set_vertex_position_fast(unsigned long k, const vec4& v)
{
    if (k < num_interleaved_) {
        interleaved_[k].position = v;
        interleaved_update_needed_ = true;
    }
}

// w becomes 1, which makes the vector a point that a 4x4 matrix can translate.
bool GeometryCore::set_position(unsigned long k, const vec3& v)
{
    return set_position(k, vec4(v.x, v.y, v.z, 1.0f));
}
bool GeometryCore::set_position(unsigned long k, const vec4& v) { return set_std_attrib(0, k, v); }
bool GeometryCore::set_position(unsigned long k, float x, float y, float z, float w)
{
    return set_position(k, vec4(x, y, z, w));
}
vec3 GeometryCore::get_position(unsigned long k) { return get_position_4f(k).get_vec3(); }
vec4 GeometryCore::get_position_4f(unsigned long k) { return get_std_attrib(0, k); }

bool GeometryCore::update_color_buffer(vec4* src) { return update_std_attrib_buffer(3, src); }
bool GeometryCore::update_color_subbuffer(vec4* src, unsigned long start, unsigned long count)
{
    return update_std_attrib_subbuffer(3, src, start, count);
}

// Like set_vertex_position_fast, has an effect on records only; set_color serves both layouts.
void GeometryCore::set_vertex_color_fast(unsigned long k, const vec4& v)
{
    if (k < num_interleaved_) {
        interleaved_[k].color = v;
        interleaved_update_needed_ = true;
    }
}

bool GeometryCore::set_color(unsigned long k, const vec4& v) { return set_std_attrib(3, k, v); }
bool GeometryCore::set_color(unsigned long k, float r, float g, float b, float a)
{
    return set_color(k, vec4(r, g, b, a));
}
vec4 GeometryCore::get_color(unsigned long k) { return get_std_attrib(3, k); }

bool GeometryCore::update_normal_buffer(vec4* src) { return update_std_attrib_buffer(2, src); }
bool GeometryCore::update_normal_subbuffer(vec4* src, unsigned long start, unsigned long count)
{
    return update_std_attrib_subbuffer(2, src, start, count);
}
// w becomes 0, as a normal is a direction that the translation in a 4x4 matrix must not shift.
bool GeometryCore::set_normal(unsigned long k, const vec3& v)
{
    return set_normal(k, vec4(v.x, v.y, v.z, 0.0f));
}
bool GeometryCore::set_normal(unsigned long k, const vec4& v) { return set_std_attrib(2, k, v); }
vec4 GeometryCore::get_normal(unsigned long k) { return get_std_attrib(2, k); }
vec3 GeometryCore::get_normal_vec3(unsigned long k) { return get_normal(k).get_vec3(); }

bool GeometryCore::update_uv0_buffer(vec4* src) { return update_std_attrib_buffer(1, src); }
bool GeometryCore::update_uv0_subbuffer(vec4* src, unsigned long start, unsigned long count)
{
    return update_std_attrib_subbuffer(1, src, start, count);
}
bool GeometryCore::set_uv0(unsigned long k, const vec4& v) { return set_std_attrib(1, k, v); }
vec4 GeometryCore::get_uv0(unsigned long k) { return get_std_attrib(1, k); }

// src must hold num_vertices_ vectors. The target is a vector beside the vertex storage, in both
// layouts, and the first successful write creates it.
bool GeometryCore::update_uv1_buffer(vec4* src)
{
    return update_extra_attrib_subbuffer(EXTRA_UV1, src, 0, num_vertices_);
}
bool GeometryCore::update_uv1_subbuffer(vec4* src, unsigned long start, unsigned long count)
{
    return update_extra_attrib_subbuffer(EXTRA_UV1, src, start, count);
}
bool GeometryCore::set_uv1(unsigned long k, const vec4& v)
{
    return set_extra_attrib(EXTRA_UV1, k, v);
}
// Reading does not create the array: before the first write the result is a default vec4.
vec4 GeometryCore::get_uv1(unsigned long k) { return get_extra_attrib(EXTRA_UV1, k); }

bool GeometryCore::update_tangent_buffer(vec4* src)
{
    return update_extra_attrib_subbuffer(EXTRA_TANGENT, src, 0, num_vertices_);
}
bool GeometryCore::update_tangent_subbuffer(vec4* src, unsigned long start, unsigned long count)
{
    return update_extra_attrib_subbuffer(EXTRA_TANGENT, src, start, count);
}
bool GeometryCore::set_tangent(unsigned long k, const vec4& v)
{
    return set_extra_attrib(EXTRA_TANGENT, k, v);
}
vec4 GeometryCore::get_tangent(unsigned long k) { return get_extra_attrib(EXTRA_TANGENT, k); }

// ---- Texture coordinate 1 and tangent ----

bool GeometryCore::alloc_extra_attrib(unsigned long e)
{
    // Makes the array on demand, one element per vertex. If the size differs, assign resets the
    // whole content and not just the new part. With no vertices this succeeds with an empty array,
    // so callers must test their index against num_vertices_ first.
    std::vector<vec4>& array = extra_attribs_[e];
    if (array.size() == num_vertices_)
        return true;
    try {
        array.assign(num_vertices_, vec4());
    } catch (const std::exception& ex) {
        LogMgr::get()->tracef_error(
            "Geometry core allocation failed - %zu vertices required - error: %s",
            static_cast<size_t>(num_vertices_), ex.what());
        return false;
    }
    return true;
}

bool GeometryCore::set_extra_attrib(unsigned long e, unsigned long k, const vec4& v)
{
    // The range test stands first, so a refused index does not allocate an array. Unlike the
    // setters of records and generic arrays, this raises no update flag: extra attributes are not
    // part of what vertex_arrays_to_memory writes.
    if (k >= num_vertices_ || !alloc_extra_attrib(e))
        return false;
    extra_attribs_[e][k] = v;
    return true;
}

vec4 GeometryCore::get_extra_attrib(unsigned long e, unsigned long k) const
{
    // Compared with the array's size and not num_vertices_, because the array is empty until
    // something is written to it.
    const std::vector<vec4>& array = extra_attribs_[e];
    return k < array.size() ? array[k] : vec4();
}

bool GeometryCore::update_extra_attrib_subbuffer(unsigned long e, const vec4* src,
                                                 unsigned long start, unsigned long count)
{
    // Written so that start + count cannot wrap around.
    if (src == nullptr || start >= num_vertices_ || count > num_vertices_ - start)
        return false;
    // Comes after the range test and before the copy, which needs the array at its full length.
    if (!alloc_extra_attrib(e))
        return false;
    std::copy(src, src + count, extra_attribs_[e].begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

unsigned int GeometryCore::get_extra_attrib_size(unsigned long e) const
{
    return static_cast<unsigned int>(extra_attribs_[e].size() * sizeof(vec4));
}

int GeometryCore::get_extra_attrib_dim(unsigned long e) const
{
    // The descriptions of the extra attributes follow the four standard ones, so texture
    // coordinate 1 is entry 4 and tangent entry 5. A dimension of 0 means that the attribute has
    // not been written yet.
    return extra_attribs_[e].empty() ? 0 : static_cast<int>(std_attribs_[NUM_STD + e].dim);
}

int GeometryCore::get_extra_attrib_elt_size(unsigned long e) const
{
    return extra_attribs_[e].empty()
               ? 0
               : static_cast<int>(std_attribs_[NUM_STD + e].get_element_size());
}

float* GeometryCore::get_extra_attrib_ptr(unsigned long e)
{
    std::vector<vec4>& array = extra_attribs_[e];
    // front() on an empty vector is undefined, hence the test. The pointer is void once the array
    // is sized anew or the vertices are freed.
    return array.empty() ? nullptr : &array.front().x;
}

// ---- GPU buffer state ----

void GeometryCore::set_vb_source(GpuBufferData* source) { vb_source_ = source ? source : vb_; }

// Adds up the same sizes by which separate_vertex_arrays_to_memory advances, so the total is the
// room the arrays take in the image.
unsigned long GeometryCore::get_separate_vertex_arrays_size() const
{
    unsigned long total = 0;
    for (unsigned long i = 0; i < num_vertex_attrib_arrays_; ++i)
        total += vertex_attrib_arrays_[i]->get_size();
    return total;
}

// The number of bytes the destination of vertex_arrays_to_memory must have.
uint32_t GeometryCore::get_total_vertex_buffer_size()
{
    return static_cast<uint32_t>(get_interleaved_vertex_array_size() +
                                 get_separate_vertex_arrays_size());
}

void* GeometryCore::get_index_buffer_data_ptr() const
{
    // Must be asked first: a core from alloc_face_data_v3 also has a width of 32, but its
    // faces_u32_ is null. Without faces the result is null.
    if (primitive_indices_ != nullptr)
        return primitive_indices_;
    if (face_index_width_ == 16)
        return faces_u16_;
    return faces_u32_;
}

// Covers the generic arrays; changes to the records are kept in interleaved_update_needed_.
bool GeometryCore::is_update_separate_vertex_arrays_needed() const
{
    for (unsigned long i = 0; i < num_vertex_attrib_arrays_; ++i)
        if (vertex_attrib_arrays_[i]->is_update_needed())
            return true;
    return false;
}

bool GeometryCore::set_face_indices(unsigned long face, unsigned int a, unsigned int b,
                                    unsigned int c)
{
    if (face >= num_faces_)
        return false;
    if (face_index_width_ == 32) {
        // Null with a valid face index when the core holds plain primitive indices, which cannot
        // be set as triangles.
        if (faces_u32_ == nullptr)
            return false;
        faces_u32_[face] = FaceU32{a, b, c};
        return true;
    }
    if (faces_u16_ == nullptr)
        return false;
    // Each index keeps its low 16 bits: 70000 would be stored as 4464. Vertex indices from 65536
    // up need a core with 32-bit faces.
    faces_u16_[face] = FaceU16{static_cast<uint16_t>(a), static_cast<uint16_t>(b),
                               static_cast<uint16_t>(c)};
    return true;
}

// ---- The vertex buffer image in memory ----

bool GeometryCore::interleaved_vertex_array_to_memory(void* dst)
{
    if (dst == nullptr || interleaved_ == nullptr)
        return false;
    memcpy(dst, interleaved_, get_interleaved_vertex_array_size());
    return true;
}

bool GeometryCore::separate_vertex_arrays_to_memory(void* dst)
{
    if (dst == nullptr)
        return false;
    // The arrays start behind the room of the records and follow each other in slot order without
    // gaps. With 1000 bytes of records and arrays of 160 and 120 bytes, they start at 1000 and
    // 1160 and end at 1280. dst is thus the start of the whole image, also when this is called on
    // its own.
    unsigned char* out = static_cast<unsigned char*>(dst) + get_interleaved_vertex_array_size();
    for (unsigned long i = 0; i < num_vertex_attrib_arrays_; ++i) {
        const VertexAttribArray* array = vertex_attrib_arrays_[i];
        const uint32_t size = array->get_size();
        // memcpy must not be given a null pointer even for 0 bytes, so an array without data is
        // skipped.
        if (size != 0)
            memcpy(out, array->get_data_ptr(), size);
        out += size;
    }
    return true;
}

bool GeometryCore::vertex_arrays_to_memory(void* dst)
{
    if (dst == nullptr)
        return false;
    // The result is ignored on purpose of the layout: a core without records gets false here, and
    // its arrays still have to be written.
    interleaved_vertex_array_to_memory(dst);
    separate_vertex_arrays_to_memory(dst);
    return true;
}

bool GeometryCore::interleaved_vertex_array_from_memory(const void* src)
{
    if (src == nullptr || interleaved_ == nullptr)
        return false;
    // There is no size to check against, so the caller guarantees that src holds a full set of
    // records in this core's layout.
    memcpy(interleaved_, src, get_interleaved_vertex_array_size());
    interleaved_update_needed_ = true;
    return true;
}

bool GeometryCore::separate_vertex_arrays_from_memory(const void* src)
{
    if (src == nullptr)
        return false;
    // Reads with the same offsets as separate_vertex_arrays_to_memory writes, so an image fits
    // only a core whose records and arrays have the same sizes and order.
    const unsigned char* in =
        static_cast<const unsigned char*>(src) + get_interleaved_vertex_array_size();
    for (unsigned long i = 0; i < num_vertex_attrib_arrays_; ++i) {
        VertexAttribArray* array = vertex_attrib_arrays_[i];
        const uint32_t size = array->get_size();
        if (size != 0) {
            memcpy(array->get_data_ptr(), in, size);
            // Only arrays that received data are marked for an update.
            array->update_needed(true);
        }
        in += size;
    }
    return true;
}

bool GeometryCore::vertex_arrays_from_memory(const void* src)
{
    if (src == nullptr)
        return false;
    // As when writing, false from a core without records does not end the call, and the arrays are
    // still read.
    interleaved_vertex_array_from_memory(src);
    separate_vertex_arrays_from_memory(src);
    return true;
}

}  // namespace vyk
