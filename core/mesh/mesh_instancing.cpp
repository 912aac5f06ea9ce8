// Mesh instancing: per-instance vec4 arrays among the data's generic arrays, read by GPU
// programs as attributes that advance once per instance, and instance transforms on the CPU.
//
// Stream k is the generic array at the data's first per-instance index + k (an index among
// the generic arrays, not an attribute location); position, rotation, scale, colour and misc
// are streams 0 to 4, so every named accessor is one row over the stream accessors.
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "core/base/log_mgr.h"
#include "core/base/mat4.h"
#include "core/base/quat.h"
#include "core/base/tripod.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/vertex_attrib_array.h"
#include "core/mesh/instancing_init_params.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

enum InstanceStream : unsigned long {
    STREAM_POSITION = 0,
    STREAM_ROTATION = 1,
    STREAM_SCALE = 2,
    STREAM_COLOR = 3,
    STREAM_MISC = 4,
};

// Names GPU programs read the first five streams by, in stream order.
const char* const BUILT_IN_NAMES[] = {"qoz3d_Instance_Position", "qoz3d_Instance_Rotation",
                                      "qoz3d_Instance_Scale", "qoz3d_Instance_Color",
                                      "qoz3d_Instance_Misc"};
constexpr unsigned long NUM_BUILT_IN_NAMES = sizeof BUILT_IN_NAMES / sizeof BUILT_IN_NAMES[0];

// Position, texture coordinate, normal and colour of an interleaved vertex.
constexpr int NUM_INTERLEAVED_LOCATIONS = 4;

// Where stream k sits among the data's generic arrays (its attribute location may differ).
unsigned long stream_index(const GeometryCore* data, unsigned long k)
{
    return static_cast<unsigned long>(data->first_instance_attrib_location) + k;
}

}  // namespace

// ---- Set-up and counts ----

namespace {

// The most instances whose vec4 array's byte size still fits the arrays' 32-bit size: past it
// the size wraps and the GPU buffer would come out smaller than the array it holds.
constexpr unsigned long MAX_INSTANCES = UINT32_MAX / sizeof(vec4);

__attribute__((format(printf, 2, 3))) void log_instancing_failure(Mesh& mesh,
                                                                   const char* reason, ...)
{
    char text[160];
    va_list args;
    va_start(args, reason);
    vsnprintf(text, sizeof text, reason, args);
    va_end(args);
    LogMgr::get()->tracef_error("Mesh %s::%d - instancing init failed - %s", mesh.get_name(),
                                mesh.getid(), text);
}

// Logs why a set-up cannot be made, before anything is allocated: the mesh stays as it is.
// `first_set` is the position array of an earlier set-up still in use, or null.
bool refuse_instancing(Mesh& mesh, MeshData* data, const VertexAttribArray* first_set,
                       unsigned long num_instances, unsigned long num_arrays)
{
    if (!data) {
        log_instancing_failure(mesh, "the mesh has no data (%lu instances, %lu arrays).",
                               num_instances, num_arrays);
        return true;
    }
    if (num_instances == 0 || num_arrays == 0) {
        log_instancing_failure(mesh, "%lu instances of %lu arrays: nothing to create.",
                               num_instances, num_arrays);
        return true;
    }
    if (num_instances > MAX_INSTANCES) {
        log_instancing_failure(mesh, "%lu instances required, an instance array holds %lu.",
                               num_instances, MAX_INSTANCES);
        return true;
    }
    // The first set stays the one every accessor and the draw use: a later set-up may
    // re-count the instances but never beyond what that set holds, or writes and the
    // instanced draw would run past its arrays.
    if (first_set && num_instances > first_set->get_num_elements()) {
        log_instancing_failure(mesh, "%lu instances required, the instance arrays hold %u.",
                               num_instances, first_set->get_num_elements());
        return true;
    }
    const unsigned long room =
        GeometryCore::MAX_VERTEX_ATTRIBS - data->get_num_vertex_attrib_arrays();
    if (num_arrays > room) {
        log_instancing_failure(mesh, "%lu instance arrays required, room for %lu more.",
                               num_arrays, room);
        return true;
    }
    return false;
}

void name_instance_array(VertexAttribArray& array, unsigned long index, unsigned long k,
                         bool built_in_names, bool interleaved)
{
    array.set_divisor(1);
    // The interleaved vertex feeds locations 0 to 3 itself: per-instance arrays go to the
    // slots after them, where GPU programs bind the built-in instance names (4 to 8).
    if (interleaved)
        array.set_location(static_cast<int>(index) + NUM_INTERLEAVED_LOCATIONS);
    if (built_in_names) {
        array.set_name(k < NUM_BUILT_IN_NAMES ? BUILT_IN_NAMES[k] : "");
    } else {
        char name[VertexAttribArray::NAME_SIZE];
        snprintf(name, sizeof name, "qoz3d_Instance_Attrib%d", array.get_location());
        array.set_name(name);
    }
}

}  // namespace

// The counts change only once every array exists: a set-up that fails half way gives back
// the arrays it made, so the draw never counts instances that arrays it reads do not hold.
bool Mesh::instancing_init(unsigned long num_instances, InstancingInitParams& params)
{
    VertexAttribArray* first_set = instance_array(STREAM_POSITION);
    // The arrays of an earlier set-up went with the vertex data: this one starts afresh.
    if (first_set && first_set->get_divisor() == 0)
        first_set = nullptr;
    if (refuse_instancing(*this, data_, first_set, num_instances, params.num_vertex_attribs))
        return false;

    const unsigned long first_new = data_->get_num_vertex_attrib_arrays();
    for (unsigned long k = 0; k < params.num_vertex_attribs; ++k) {
        VertexAttribArray* array = data_->alloc_new_vertex_attrib_array(num_instances);
        // An array without data (a slot whose dimension is not 1 to 4) holds no instance.
        if (!array || !array->get_data_ptr()) {
            data_->free_vertex_attrib_arrays_from(first_new);
            log_instancing_failure(*this, "instance array %lu of %lu could not be made.", k + 1,
                                   static_cast<unsigned long>(params.num_vertex_attribs));
            return false;
        }
        name_instance_array(*array, first_new + k, k, params.use_built_in_names,
                            data_->get_vertex_ptr() != nullptr);
    }
    if (!first_set)
        data_->first_instance_attrib_location = static_cast<int32_t>(first_new);
    data_->num_instances = num_instances;
    data_->num_instances_to_draw = num_instances;
    return true;
}

unsigned long Mesh::get_num_instances() { return data_ ? data_->num_instances : 0; }

void Mesh::instancing_set_num_instances_to_render(unsigned long n)
{
    if (data_ && n <= data_->num_instances)
        data_->num_instances_to_draw = n;
}

int Mesh::instance_va_index(int k)
{
    if (!data_ || data_->first_instance_attrib_location < 0)
        return -1;
    return data_->first_instance_attrib_location + k;
}

int Mesh::get_instance_pos_va_index() { return instance_va_index(STREAM_POSITION); }
int Mesh::get_instance_rot_va_index() { return instance_va_index(STREAM_ROTATION); }
int Mesh::get_instance_scale_va_index() { return instance_va_index(STREAM_SCALE); }
int Mesh::get_instance_color_va_index() { return instance_va_index(STREAM_COLOR); }
int Mesh::get_instance_misc_va_index() { return instance_va_index(STREAM_MISC); }

// ---- Streams ----

VertexAttribArray* Mesh::instance_array(unsigned long k)
{
    if (!data_ || data_->first_instance_attrib_location < 0)
        return nullptr;
    return data_->get_vertex_attrib_array(stream_index(data_, k));
}

void Mesh::set_instance_user_vertex_stream_value(unsigned long k, unsigned long i, const vec4& value)
{
    VertexAttribArray* array = instance_array(k);
    if (array && i < data_->num_instances)
        data_->set_vertex_attrib_element(stream_index(data_, k), i, value);
}

vec4 Mesh::get_instance_user_vertex_stream_value(unsigned long k, unsigned long i)
{
    VertexAttribArray* array = instance_array(k);
    if (!array || i >= data_->num_instances)
        return vec4();
    return array->get_element_vec4(i);
}

bool Mesh::set_instance_user_vertex_stream(unsigned long k, vec4* values)
{
    VertexAttribArray* array = instance_array(k);
    if (!array)
        return false;
    return data_->update_vertex_attrib_subbuffer(stream_index(data_, k),
                                                 values, 0, data_->num_instances);
}

bool Mesh::set_instance_user_vertex_stream_sub(unsigned long k, vec4* values, unsigned long start,
                                               unsigned long count)
{
    VertexAttribArray* array = instance_array(k);
    if (!array)
        return false;
    return data_->update_vertex_attrib_subbuffer(stream_index(data_, k),
                                                 values, start, count);
}

vec4* Mesh::get_instance_user_vertex_stream(unsigned long k)
{
    VertexAttribArray* array = instance_array(k);
    return array ? array->get_data_vec4_ptr() : nullptr;
}

// ---- The named streams ----

#define VYK_MESH_INSTANCE_STREAM(one, many, stream)                                              \
    void Mesh::set_instance_##one(unsigned long i, const vec4& value)                            \
    {                                                                                            \
        set_instance_user_vertex_stream_value(stream, i, value);                                 \
    }                                                                                            \
    vec4 Mesh::get_instance_##one(unsigned long i)                                               \
    {                                                                                            \
        return get_instance_user_vertex_stream_value(stream, i);                                 \
    }                                                                                            \
    vec4* Mesh::get_instance_##many##_vec4_ptr() { return get_instance_user_vertex_stream(stream); } \
    float* Mesh::get_instance_##many##_float_ptr()                                               \
    {                                                                                            \
        VertexAttribArray* array = instance_array(stream);                                       \
        return array ? array->get_data_f32_ptr() : nullptr;                                      \
    }                                                                                            \
    bool Mesh::set_instance_##many(vec4* values)                                                 \
    {                                                                                            \
        return set_instance_user_vertex_stream(stream, values);                                  \
    }                                                                                            \
    bool Mesh::set_instance_##many##_sub(vec4* values, unsigned long start, unsigned long count) \
    {                                                                                            \
        return set_instance_user_vertex_stream_sub(stream, values, start, count);                \
    }

VYK_MESH_INSTANCE_STREAM(position, positions, STREAM_POSITION)
VYK_MESH_INSTANCE_STREAM(rotation, rotations, STREAM_ROTATION)
VYK_MESH_INSTANCE_STREAM(scale, scales, STREAM_SCALE)
VYK_MESH_INSTANCE_STREAM(color, colors, STREAM_COLOR)
VYK_MESH_INSTANCE_STREAM(misc, miscs, STREAM_MISC)

#undef VYK_MESH_INSTANCE_STREAM

// ---- Transform ----

mat4 Mesh::get_instance_transform(unsigned long i, TRANSFORM_ORDER order)
{
    mat4 transform;
    VertexAttribArray* positions = instance_array(STREAM_POSITION);
    VertexAttribArray* rotations = instance_array(STREAM_ROTATION);
    VertexAttribArray* scales = instance_array(STREAM_SCALE);
    if (!positions || !rotations || !scales || i >= data_->num_instances)
        return transform;
    const vec4 r = rotations->get_element_vec4(i);
    mat4 t, s, rotation;
    t.init_translate(positions->get_element_vec4(i));
    rotation.from_quat(quat(r.x, r.y, r.z, r.w));
    s.init_scale(scales->get_element_vec4(i));
    // Factors left to right, indexed by the order.
    const mat4* const factors[4][3] = {
        {&t, &rotation, &s}, {&rotation, &t, &s}, {&t, &s, &rotation}, {&rotation, &s, &t}};
    if (order >= TRANSFORM_ORDER_TRS && order <= TRANSFORM_ORDER_RST) {
        const mat4* const* f = factors[order];
        transform = (*f[0] * *f[1]) * *f[2];
    }
    return transform;
}

}  // namespace vyk
