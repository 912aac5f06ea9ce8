// The vertex-pool functions of the script API: creation, the n-body simulation, points by
// index, the mapped vertex buffer, GPU-buffer copies and the raw arrays.
#include "host/capi/capi_vertex_pool.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/base/vec4.h"
#include "core/foundation/node_type.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/vertex.h"
#include "core/gpu/vertex_attrib_array.h"
#include "core/gpu/vertex_pool.h"
#include "core/gpu/vertex_pool_data.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_vertex_pool_sized.h"
#include "host/capi/live_blocks.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_vertex_pool.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using capi::put;
using capi::put_all;
using vyk::vec4;
using vyk::VertexPool;

// ---- Lookups ----

VertexPool* current_pool(int pool_id)
{
    // Window id 0 is the current window, so the functions that take only a pool id work on that
    // window's pools.
    return capi::node_as<VertexPool>(0, pool_id, vyk::NODE_TYPE_VERTEX_POOL);
}

VertexPool* pool_in(int window_id, int pool_id)
{
    return capi::node_as<VertexPool>(window_id, pool_id, vyk::NODE_TYPE_VERTEX_POOL);
}

// A script hands over a bare address, so it goes through the live-node lookup instead of a plain
// cast. The callers take null as a refusal and answer 0.
VertexPool* live_pool(void* pointer)
{
    return capi::live_node_as<VertexPool>(pointer, vyk::NODE_TYPE_VERTEX_POOL);
}

// Lets the pool through only when the index names one of its points: with 100 points, 99 passes
// and 100 gives null. A null pool stays null, so callers need a single test for both cases.
VertexPool* with_point(VertexPool* pool, unsigned long index)
{
    return pool && index < pool->get_pool_size() ? pool : nullptr;
}

// ---- The raw arrays handed out ----

// Where each of a pool's blocks lies now, for the check of live blocks: a pool that reallocates,
// unmaps or dies no longer holds what it handed out.
capi::BlockSpan pool_attribute_array(VertexPool& pool, unsigned long index)
{
    vyk::VertexAttribArray* array = pool.get_vertex_pool_data()->get_vertex_attrib_array(index);
    // An array that is missing or has no memory gives an empty span.
    if (!array || !array->get_data_ptr())
        return {};
    // Both factors are widened before the multiplication, so the byte count is formed in 64 bits:
    // 300,000,000 elements of 16 bytes are 4,800,000,000 bytes, more than 32 bits hold.
    return {array->get_data_ptr(),
            uint64_t{array->get_element_size()} * uint64_t{array->get_num_elements()}};
}

// The standard attributes' order in separate arrays: position, uv0, normal, colour.
constexpr unsigned long POSITION_ARRAY = 0;
constexpr unsigned long COLOUR_ARRAY = 3;

// This and the three functions after it share the Locate signature, so that each can be registered
// with a block and asked again where it lies. The cast holds because the only owner registered
// with them is a VertexPool.
capi::BlockSpan pool_positions(vyk::Node* owner)
{
    VertexPool& pool = *static_cast<VertexPool*>(owner);
    return pool.get_position_ptr() ? pool_attribute_array(pool, POSITION_ARRAY) : capi::BlockSpan{};
}

capi::BlockSpan pool_colours(vyk::Node* owner)
{
    VertexPool& pool = *static_cast<VertexPool*>(owner);
    // The colour pointer is tested first, so array 3 is looked at only when the pool has colours
    // to hand out.
    return pool.get_color_ptr() ? pool_attribute_array(pool, COLOUR_ARRAY) : capi::BlockSpan{};
}

capi::BlockSpan pool_records(vyk::Node* owner)
{
    VertexPool& pool = *static_cast<VertexPool*>(owner);
    // The span covers the whole interleaved array in bytes, not a count of records.
    return {pool.get_pool_ptr(), pool.get_vertex_pool_data()->get_interleaved_vertex_array_size()};
}

capi::BlockSpan pool_mapping(vyk::Node* owner)
{
    VertexPool& pool = *static_cast<VertexPool*>(owner);
    vyk::GpuBufferData* source = pool.get_vertex_pool_data()->get_vb_source();
    void* mapped = pool.get_mapped_vertex_buffer();
    // The length comes from the buffer the pool draws from, since that one may be smaller than the
    // pool. Without a mapping or a source it is 0.
    return {mapped, mapped && source ? source->mapped_length : 0};
}

// Finds the block, registers it together with the pool and the function that found it, then
// returns its start. Registering the function as well as the address is what lets a later check
// notice that the pool has moved or dropped the block.
void* pool_block_handed_out(VertexPool* pool, capi::LiveBlocks::Locate locate)
{
    if (!pool)
        return nullptr;
    const capi::BlockSpan block = locate(pool);
    capi::LiveBlocks::get().hand_out(block, pool, locate);
    // The span keeps a const address, while scripts get a pointer they may write through.
    return const_cast<void*>(block.start);
}

// A pool's scene node when it has the n-body arrays and its engine pool.
qoz::SceneNodeVertexPool* nbody_node(int window_id, int pool_id)
{
    qoz::Window3D* window = capi::window(window_id);
    qoz::SceneNode* node = window ? window->fetch_scene_node_from_cache(pool_id) : nullptr;
    // The cast gives null both for a missing node and for a node of another class, so one test
    // below covers the two.
    auto* pool_node = dynamic_cast<qoz::SceneNodeVertexPool*>(node);
    // The positions stand for the whole set: the setters below go on to the velocities, masses and
    // damping without testing those pointers, so these arrays must exist whenever the positions
    // do.
    if (!pool_node || !pool_node->nbody_positions)
        return nullptr;
    // The kind is tested here because engine_pool casts without a check.
    const bool has_pool =
        capi::passes_kind_test(pool_node->get_VYK_node(), vyk::NODE_TYPE_VERTEX_POOL);
    return has_pool ? pool_node : nullptr;
}

// Only for a node that came through nbody_node, which has already tested that its engine node is a
// vertex pool.
VertexPool* engine_pool(qoz::SceneNodeVertexPool* node)
{
    return static_cast<VertexPool*>(node->get_VYK_node());
}

// The bodies the arrays and the pool both have.
size_t nbody_count(qoz::SceneNodeVertexPool* node)
{
    // The smaller of the two sizes, so that neither side is overrun: 1,000 bodies over a pool of
    // 800 points count as 800.
    const size_t points = engine_pool(node)->get_pool_size();
    return node->nbody_size() < points ? node->nbody_size() : points;
}

// A whole array of the node from the caller's n elements.
template <class T>
int nbody_copy_in(int window_id, int pool_id, T* qoz::SceneNodeVertexPool::*array,
                  const T* source)
{
    // A null source skips the lookup and ends in the same 0 as an unknown pool.
    qoz::SceneNodeVertexPool* node = source ? nbody_node(window_id, pool_id) : nullptr;
    if (!node)
        return 0;
    // No length comes with the source, so the caller must supply at least nbody_count elements;
    // vertex_pool_nbody_get_count gives that number. For 1,000 bodies the masses take 4,000 bytes.
    memcpy(node->*array, source, nbody_count(node) * sizeof(T));
    return 1;
}

// The member pointer chooses the array, so one template serves the vector arrays and the float
// arrays alike.
template <class T>
int nbody_set_one(int window_id, int pool_id, T* qoz::SceneNodeVertexPool::*array,
                  unsigned long index, const T& value)
{
    qoz::SceneNodeVertexPool* node = nbody_node(window_id, pool_id);
    // The index is unsigned, so a negative number from a script arrives as a huge one and is
    // refused here too.
    if (!node || index >= nbody_count(node))
        return 0;
    (node->*array)[index] = value;
    return 1;
}

// ---- Points ----

int set_point_position(VertexPool* pool, unsigned long index, const vec4& position)
{
    // The index is not tested here: the pool's setter judges it, and its answer becomes the 1 or
    // 0.
    return pool && pool->set_vertex_position(index, position) ? 1 : 0;
}

int set_point_color(VertexPool* pool, unsigned long index, const vec4& color)
{
    return pool && pool->set_vertex_color(index, color) ? 1 : 0;
}

// ---- The mapped vertex buffer ----

// The record a script names, when it lies within the pool and within what the mapping
// reaches: a pool may draw from an external buffer smaller than itself.
vyk::Vertex* mapped_record(VertexPool* pool, unsigned long index)
{
    // Without an earlier map call the pointer is null, which is how every access to an unmapped
    // pool ends in 0.
    auto* mapped = pool ? static_cast<vyk::Vertex*>(pool->get_mapped_vertex_buffer()) : nullptr;
    if (!mapped || index >= pool->get_pool_size())
        return nullptr;
    vyk::GpuBufferData* source = pool->get_vertex_pool_data()->get_vb_source();
    // The division drops a record that is only partly mapped. With records of 64 bytes, a mapping
    // of 6,500 bytes reaches 101 of them, so index 100 is accepted and 101 refused, even in a pool
    // of 1,000 points.
    const size_t reachable = source ? source->mapped_length / sizeof(vyk::Vertex) : 0;
    return index < reachable ? mapped + index : nullptr;
}

using RecordField = vec4 vyk::Vertex::*;

// The field is a member pointer, so position, colour and normal share this function and its bounds
// test.
int write_record(VertexPool* pool, unsigned long index, RecordField field, const vec4& value)
{
    vyk::Vertex* record = mapped_record(pool, index);
    if (!record)
        return 0;
    // The value goes straight into the mapped memory and not through the pool's own setters.
    record->*field = value;
    return 1;
}

int read_record(VertexPool* pool, unsigned long index, RecordField field, float* x, float* y,
                float* z, float* w)
{
    vyk::Vertex* record = mapped_record(pool, index);
    // Without a record the outputs are left as they were.
    return record ? put_all(record->*field, x, y, z, w) : 0;
}

// ---- GPU work ----

// The pool and the renderer of the window, both there.
struct Drawing {
    VertexPool* pool = nullptr;
    vyk::Renderer* renderer = nullptr;
    // Kept so that a buffer can be looked up in the very window that gave the pool and the
    // renderer.
    qoz::Window3D* window = nullptr;

    // The window needs no test of its own, because a renderer is only ever taken from a window
    // that was found.
    explicit operator bool() const { return pool && renderer; }
};

// Looks the window up once and takes both the pool and the renderer from it, so the two cannot
// come from different windows even when the id is 0 and means the current one. What is not found
// stays null; callers test the whole, or the pool alone.
Drawing drawing(int window_id, int pool_id)
{
    Drawing found;
    found.window = capi::window(window_id);
    found.pool = capi::node_in_as<VertexPool>(found.window, pool_id, vyk::NODE_TYPE_VERTEX_POOL);
    found.renderer = found.window ? found.window->get_renderer() : nullptr;
    return found;
}

vyk::GpuBuffer* buffer_in(qoz::Window3D* window, int buffer_id)
{
    return capi::node_in_as<vyk::GpuBuffer>(window, buffer_id, vyk::NODE_TYPE_GPU_BUFFER);
}

using BufferCopy = bool (VertexPool::*)(vyk::Renderer*, vyk::GpuBuffer*);

// The member pointer decides the direction of the copy; the lookups and refusals are the same for
// both.
int copy_with_buffer(int window_id, int pool_id, int buffer_id, BufferCopy copy)
{
    Drawing found = drawing(window_id, pool_id);
    // The buffer is looked up only once the pool and the renderer are there, so a non-null buffer
    // below vouches for all three.
    vyk::GpuBuffer* buffer = found ? buffer_in(found.window, buffer_id) : nullptr;
    return buffer && (found.pool->*copy)(found.renderer, buffer) ? 1 : 0;
}

}  // namespace

extern "C" {

// ---- Creation ----

QOZ_API int QOZ_C_VertexPool_Init(unsigned long num_vertices, bool nbody, int* pool_id)
{
    // Tested before anything is created, so a refused count leaves no node to clean up.
    if (!capi::count_fits("QOZ_C_VertexPool_Init", num_vertices, "vertices",
                          VertexPool::MAX_VERTICES, "a vertex pool"))
        return 0;
    qoz::Core3D* core = capi::core();
    qoz::SceneNodeVertexPool* node =
        core ? core->_scene_graph_create_default_node_vertex_pool(nullptr) : nullptr;
    // The cast has no kind test: it relies on the call above creating nodes whose engine node is a
    // vertex pool.
    auto* pool = node ? static_cast<VertexPool*>(node->get_VYK_node()) : nullptr;
    if (!pool)
        return 0;
    qoz::Window3D* window = capi::window(0);
    // The node joins the window before its memory is allocated, so a failure further down has to
    // take it out again. Without a current window it is still created, but added to none.
    if (window)
        window->add_scene_node(node);
    // The core and the arrays log why they could not be allocated.
    if (!pool->init_pool(num_vertices, false) || (nbody && !node->nbody_alloc(num_vertices))) {
        // The window goes along because the node was already added to it. This path serves both
        // failures: the pool's own memory and, when asked for, the n-body arrays.
        capi::discard_node(window, node);
        return 0;
    }
    // Written last, so that a failed creation never leaves the caller with the id of a discarded
    // pool.
    if (pool_id)
        *pool_id = pool->getid();
    return 1;
}

// ---- The n-body simulation ----

QOZ_API int qoz_vertexpool_nbody_set_positions(int window_id, int pool_id, vyk::vec4* positions)
{
    // Copies as many vectors as the pool has bodies, so the caller's array must be at least that
    // long.
    return nbody_copy_in(window_id, pool_id, &qoz::SceneNodeVertexPool::nbody_positions,
                         positions);
}

QOZ_API int qoz_vertexpool_nbody_set_position(int window_id, int pool_id, unsigned long index,
                                              const vyk::vec4& position)
{
    // Unlike the whole-array form, an index at or past the body count is refused and nothing is
    // written.
    return nbody_set_one(window_id, pool_id, &qoz::SceneNodeVertexPool::nbody_positions, index,
                         position);
}

QOZ_API int qoz_vertexpool_nbody_set_velocities(int window_id, int pool_id,
                                                vyk::vec4* velocities)
{
    return nbody_copy_in(window_id, pool_id, &qoz::SceneNodeVertexPool::nbody_velocities,
                         velocities);
}

QOZ_API int qoz_vertexpool_nbody_set_velocity(int window_id, int pool_id, unsigned long index,
                                              const vyk::vec4& velocity)
{
    return nbody_set_one(window_id, pool_id, &qoz::SceneNodeVertexPool::nbody_velocities, index,
                         velocity);
}

QOZ_API int qoz_vertexpool_nbody_set_masses(int window_id, int pool_id, float* masses)
{
    return nbody_copy_in(window_id, pool_id, &qoz::SceneNodeVertexPool::nbody_masses, masses);
}

QOZ_API int qoz_vertexpool_nbody_set_mass(int window_id, int pool_id, unsigned long index,
                                          float mass)
{
    return nbody_set_one(window_id, pool_id, &qoz::SceneNodeVertexPool::nbody_masses, index,
                         mass);
}

QOZ_API int qoz_vertexpool_nbody_set_vel_damping(int window_id, int pool_id, float* damping)
{
    // One float for each body, just like the masses.
    return nbody_copy_in(window_id, pool_id, &qoz::SceneNodeVertexPool::nbody_vel_damping,
                         damping);
}

QOZ_API int qoz_vertexpool_nbody_run_gravitational_simulation_step(int window_id, int pool_id,
                                                                   float dt,
                                                                   float display_scale)
{
    qoz::SceneNodeVertexPool* node = nbody_node(window_id, pool_id);
    // The node is tested first because engine_pool reads through it. The time step and the display
    // scale go on unchanged.
    return node && node->nbody_gravitational_step(engine_pool(node), dt, display_scale) ? 1 : 0;
}

// ---- Points ----

QOZ_API int QOZ_C_VertexPool_SetVertexPosition(int pool_id, unsigned long index, float x,
                                               float y, float z, float w)
{
    return set_point_position(current_pool(pool_id), index, vec4(x, y, z, w));
}

QOZ_API int qoz_vertexpool_set_vertex_position_fast(int pool_id, unsigned long index, float x,
                                                    float y, float z, float w)
{
    VertexPool* pool = with_point(current_pool(pool_id), index);
    // The fast setter gives no answer to pass on, so the index and the pool's memory are tested
    // here, before the call.
    if (!pool || !pool->get_pool_ptr())
        return 0;
    pool->set_vertex_position_fast(index, vec4(x, y, z, w));
    return 1;
}

QOZ_API int QOZ_C_VertexPool_SetVertexPosition_ptr(void* pool, unsigned long index, float x,
                                                   float y, float z, float w)
{
    // The same work as the form with an id, but the pool comes from a pointer and so does not
    // depend on which window is current.
    return set_point_position(live_pool(pool), index, vec4(x, y, z, w));
}

QOZ_API int qoz_vertex_pool_get_vertex_position(int pool_id, unsigned long index, float* xyzw)
{
    // Has to come first: the addresses of the four elements are formed from this pointer below.
    if (!xyzw)
        return 0;
    // The getter returns a vector and no status, so a bad index must be caught before it is
    // called.
    VertexPool* pool = with_point(current_pool(pool_id), index);
    return pool ? put_all(pool->get_vertex_position(index), &xyzw[0], &xyzw[1], &xyzw[2],
                          &xyzw[3])
                : 0;
}

QOZ_API int QOZ_C_VertexPool_SetVertexColor(int pool_id, unsigned long index, float r, float g,
                                            float b, float a)
{
    return set_point_color(current_pool(pool_id), index, vec4(r, g, b, a));
}

QOZ_API int QOZ_C_VertexPool_SetVertexColor_ptr(void* pool, unsigned long index, float r,
                                                float g, float b, float a)
{
    return set_point_color(live_pool(pool), index, vec4(r, g, b, a));
}

QOZ_API int qoz_vertex_pool_get_vertex_color(int pool_id, unsigned long index, float* rgba)
{
    if (!rgba)
        return 0;
    // As for the position, the index is tested beforehand because the colour getter cannot report
    // a refusal.
    VertexPool* pool = with_point(current_pool(pool_id), index);
    return pool ? put_all(pool->get_vertex_color(index), &rgba[0], &rgba[1], &rgba[2], &rgba[3])
                : 0;
}

QOZ_API int QOZ_C_VertexPool_Render(int window_id, int pool_id, int first_vertex,
                                    int num_vertices)
{
    Drawing found = drawing(window_id, pool_id);
    if (!found)
        return 0;
    // The range is handed over through the pool's setters rather than as arguments of render, so
    // both calls must come before it. First vertex and count go on unchecked.
    found.pool->set_render_start_offset(first_vertex);
    found.pool->set_render_num_vertices(num_vertices);
    found.pool->render(found.renderer, nullptr);
    // Says that the pool and the renderer were found and render was called, not that something was
    // drawn.
    return 1;
}

// ---- The mapped vertex buffer ----

QOZ_API int qoz_vertex_pool_map_vb(int window_id, int pool_id)
{
    Drawing found = drawing(window_id, pool_id);
    // Has to succeed before the vb accessors below can reach a record; until then they answer 0.
    return found && found.pool->map_vertex_buffer(found.renderer) ? 1 : 0;
}

QOZ_API int qoz_vertex_pool_unmap_vb(int window_id, int pool_id)
{
    Drawing found = drawing(window_id, pool_id);
    // Only the pool is required here, not the whole of found as when mapping, so that the call
    // goes on without a renderer.
    if (!found.pool)
        return 0;
    // Without a renderer the pointer is still forgotten, so that no accessor writes through it.
    found.pool->unmap_vertex_buffer(found.renderer);
    // 0 here tells the caller that there was no renderer, although the pool has let go of its
    // pointer.
    return found.renderer ? 1 : 0;
}

QOZ_API int qoz_vertex_pool_vb_set_position(int window_id, int pool_id, unsigned long index,
                                            float x, float y, float z, float w)
{
    // Needs the buffer mapped, and an index within both the pool and the mapping.
    return write_record(pool_in(window_id, pool_id), index, &vyk::Vertex::position,
                        vec4(x, y, z, w));
}

QOZ_API int qoz_vertex_pool_vb_set_position_ptr(void* pool, unsigned long index, float x,
                                                float y, float z, float w)
{
    return write_record(live_pool(pool), index, &vyk::Vertex::position, vec4(x, y, z, w));
}

QOZ_API int qoz_vertex_pool_vb_get_position(int window_id, int pool_id, unsigned long index,
                                            float* x, float* y, float* z, float* w)
{
    // Reads what the mapping holds, not the pool's own arrays, which the plain position getter
    // goes to.
    return read_record(pool_in(window_id, pool_id), index, &vyk::Vertex::position, x, y, z, w);
}

QOZ_API int qoz_vertex_pool_vb_get_position_ptr(void* pool, unsigned long index, float* x,
                                                float* y, float* z, float* w)
{
    return read_record(live_pool(pool), index, &vyk::Vertex::position, x, y, z, w);
}

QOZ_API int qoz_vertex_pool_vb_set_color(int window_id, int pool_id, unsigned long index,
                                         float r, float g, float b, float a)
{
    // Same path as the position; only the member pointer differs, so the same bounds hold.
    return write_record(pool_in(window_id, pool_id), index, &vyk::Vertex::color,
                        vec4(r, g, b, a));
}

QOZ_API int qoz_vertex_pool_vb_set_color_ptr(void* pool, unsigned long index, float r, float g,
                                             float b, float a)
{
    return write_record(live_pool(pool), index, &vyk::Vertex::color, vec4(r, g, b, a));
}

QOZ_API int qoz_vertex_pool_vb_get_color(int window_id, int pool_id, unsigned long index,
                                         float* r, float* g, float* b, float* a)
{
    return read_record(pool_in(window_id, pool_id), index, &vyk::Vertex::color, r, g, b, a);
}

QOZ_API int qoz_vertex_pool_vb_get_color_ptr(void* pool, unsigned long index, float* r,
                                             float* g, float* b, float* a)
{
    // The live-pointer check comes before the mapping is looked at, so an address that is no live
    // pool gives 0 with the outputs untouched.
    return read_record(live_pool(pool), index, &vyk::Vertex::color, r, g, b, a);
}

QOZ_API int qoz_vertex_pool_vb_set_normal(int window_id, int pool_id, unsigned long index,
                                          float x, float y, float z, float w)
{
    // The fourth component is stored along with the other three, as the field is a full vec4.
    return write_record(pool_in(window_id, pool_id), index, &vyk::Vertex::normal,
                        vec4(x, y, z, w));
}

QOZ_API int qoz_vertex_pool_vb_get_normal(int window_id, int pool_id, unsigned long index,
                                          float* x, float* y, float* z, float* w)
{
    return read_record(pool_in(window_id, pool_id), index, &vyk::Vertex::normal, x, y, z, w);
}

// Answers 0 whether or not the buffer is mapped; neither the pool nor the index is looked at.
QOZ_API int qoz_vertex_pool_vb_set_tangent(int, int, unsigned long, float, float, float, float)
{
    return 0;
}

// The four outputs are not written, so the caller's floats keep their earlier values.
QOZ_API int qoz_vertex_pool_vb_get_tangent(int, int, unsigned long, float*, float*, float*,
                                           float*)
{
    return 0;
}

// ---- GPU buffers, point sprites and the raw arrays ----

QOZ_API int qoz_vertex_pool_vertices_to_gpu_buffer(int window_id, int pool_id, int buffer_id)
{
    // From the pool into the buffer; both are looked up in the same window.
    return copy_with_buffer(window_id, pool_id, buffer_id, &VertexPool::vertices_to_gpu_buffer);
}

QOZ_API int qoz_vertex_pool_vertices_from_gpu_buffer(int window_id, int pool_id, int buffer_id)
{
    // The opposite direction: the buffer's contents go into the pool.
    return copy_with_buffer(window_id, pool_id, buffer_id,
                            &VertexPool::vertices_from_gpu_buffer);
}

QOZ_API int qoz_vertex_pool_set_vertex_source(int window_id, int pool_id, int buffer_id)
{
    // Changing the source involves no renderer, so the lookups are made directly and the call also
    // works for a window that has none.
    qoz::Window3D* window = capi::window(window_id);
    VertexPool* pool = capi::node_in_as<VertexPool>(window, pool_id, vyk::NODE_TYPE_VERTEX_POOL);
    vyk::GpuBuffer* buffer = pool ? buffer_in(window, buffer_id) : nullptr;
    return buffer && pool->set_vertex_source(buffer) ? 1 : 0;
}

QOZ_API int qoz_vertex_pool_set_point_sprite_state(int window_id, int pool_id, int state)
{
    VertexPool* pool = pool_in(window_id, pool_id);
    if (!pool)
        return 0;
    // Any value other than 0 turns the state on, -1 and 2 as well as 1.
    pool->set_point_sprite_state(state != 0);
    return 1;
}

QOZ_API void* qoz_vertex_pool_get_position_buffer(int window_id, int pool_id)
{
    // Null for an unknown pool and for one without a separate position array.
    return pool_block_handed_out(pool_in(window_id, pool_id), pool_positions);
}

QOZ_API void* qoz_vertex_pool_get_color_buffer(int window_id, int pool_id)
{
    return pool_block_handed_out(pool_in(window_id, pool_id), pool_colours);
}

QOZ_API void* qoz_vertex_pool_get_vertex_buffer(int window_id, int pool_id)
{
    return pool_block_handed_out(pool_in(window_id, pool_id), pool_records);
}

QOZ_API void* qoz_vertex_pool_get_mapped_vertex_buffer(int window_id, int pool_id)
{
    // Null until the buffer is mapped, so the map call has to come first.
    return pool_block_handed_out(pool_in(window_id, pool_id), pool_mapping);
}

}  // extern "C"

// ---- The sized forms ----

namespace qoz {
namespace capi {

// Gives the interleaved records as plain floats. The count is in records, not floats: 100 means
// 1,600 floats may be written. A caller with a null result has nothing to write and gets a count
// of 0.
float* vertex_pool_write_vertex_buffer(int window_id, int pool_id, size_t* count)
{
    VertexPool* pool = pool_in(window_id, pool_id);
    vyk::Vertex* records = pool ? pool->get_pool_ptr() : nullptr;
    // Set on refusal as well, so a loop bounded by the count does nothing when there are no
    // records.
    if (count)
        *count = records ? pool->get_pool_size() : 0;
    // Written behind the pool's setters, which would have marked what they changed.
    if (records)
        pool->get_vertex_pool_data()->update_interleaved_vertex_array_set_state(true);
    // Callers step through the records in strides of 16 floats. Another field or some padding
    // would shift every record after the first, so a change of the struct stops the build here.
    static_assert(sizeof(vyk::Vertex) == 16 * sizeof(float), "records of 16 floats");
    return records ? &records->position.x : nullptr;
}

// The count alone, without marking the records as changed, which vertex_pool_write_vertex_buffer
// does.
size_t vertex_pool_record_count(int window_id, int pool_id)
{
    VertexPool* pool = pool_in(window_id, pool_id);
    return pool && pool->get_pool_ptr() ? pool->get_pool_size() : 0;
}

size_t vertex_pool_write_vectors(int window_id, int pool_id, size_t first_float,
                                 const float* vectors, size_t count)
{
    constexpr size_t RECORD_FLOATS = sizeof(vyk::Vertex) / sizeof(float);
    constexpr size_t VECTOR_FLOATS = 4;
    // A vector must end inside its record. The limit is 16 - 4 = 12: 12 fills floats 12 to 15,
    // while 13 would spill into the next record. Subtracting on the constant side keeps a huge
    // first_float from wrapping round.
    if (!vectors || first_float > RECORD_FLOATS - VECTOR_FLOATS)
        return 0;
    size_t records = 0;
    // This also marks the records as changed, so the copies below need no mark of their own.
    float* floats = vertex_pool_write_vertex_buffer(window_id, pool_id, &records);
    // The shorter side decides: 500 vectors for a pool of 300 records write 300, and the caller
    // learns of the cut from the result.
    const size_t written = floats ? std::min(count, records) : 0;
    // Source and target advance by different strides, 4 and 16 floats. For i = 2 and first_float =
    // 4, floats 8 to 11 of the source land in floats 36 to 39 of the records.
    for (size_t i = 0; i < written; ++i)
        std::memcpy(floats + i * RECORD_FLOATS + first_float, vectors + i * VECTOR_FLOATS,
                    VECTOR_FLOATS * sizeof(float));
    return written;
}

size_t vertex_pool_nbody_get_count(int window_id, int pool_id)
{
    qoz::SceneNodeVertexPool* node = nbody_node(window_id, pool_id);
    // The same count that bounds the whole-array copies, so a caller can size its array by it
    // before handing it over.
    return node ? nbody_count(node) : 0;
}

}  // namespace capi
}  // namespace qoz
