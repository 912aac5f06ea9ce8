// The GPU-buffer functions of the script API: creators, binding, mapping, counters, sub-data
// copies and values into mapped memory.
#include "host/capi/capi_gpu_buffer.h"

#include <cstring>

#include "core/base/mat4.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/scene/camera.h"
#include "host/base/utils.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::GpuBuffer;
using vyk::Renderer;

// ---- Names of types and usages ----

// Kept: names are compared on at most this many characters.
constexpr size_t NAME_COMPARED = 63;

// Pairs the spelling a script passes with the engine's buffer type. type_named walks the table and
// takes the first entry that matches, so a new script-made type needs only a new row.
struct TypeName {
    const char* name;
    vyk::GPU_BUFFER_TYPE type;
};

const TypeName TYPE_NAMES[] = {
    {"UNIFORM", vyk::GPU_BUFFER_TYPE_UNIFORM},
    {"SHADER_STORAGE", vyk::GPU_BUFFER_TYPE_SHADER_STORAGE},
    {"ATOMIC_COUNTER", vyk::GPU_BUFFER_TYPE_ATOMIC_COUNTER},
};

// The same pairing for usages, read by usage_named. The names are compared as text and with case,
// so "gl_static_draw" matches no row and falls to the caller's `unknown`.
struct UsageName {
    const char* name;
    vyk::BUFFER_OBJECT_USAGE usage;
};

const UsageName USAGE_NAMES[] = {
    {"GL_STATIC_DRAW", vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW},
    {"GL_STATIC_READ", vyk::BUFFER_OBJECT_USAGE_STATIC_READ},
    {"GL_STATIC_COPY", vyk::BUFFER_OBJECT_USAGE_STATIC_COPY},
    {"GL_DYNAMIC_DRAW", vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW},
    {"GL_DYNAMIC_READ", vyk::BUFFER_OBJECT_USAGE_DYNAMIC_READ},
    {"GL_DYNAMIC_COPY", vyk::BUFFER_OBJECT_USAGE_DYNAMIC_COPY},
    {"GL_STREAM_DRAW", vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW},
    {"GL_STREAM_READ", vyk::BUFFER_OBJECT_USAGE_STREAM_READ},
    {"GL_STREAM_COPY", vyk::BUFFER_OBJECT_USAGE_STREAM_COPY},
};

// A text naming none of the three script-made types makes a plain vertex buffer.
vyk::GPU_BUFFER_TYPE type_named(const char* text)
{
    // The limit of 63 is longer than each name in the table, so the entry's terminator takes part
    // in the comparison and only the full name matches: "UNIFORM" gives the uniform type, while
    // "UNIFORM_2" and "uniform" run through the loop and end as a vertex buffer. A name of 63
    // characters or more would be matched on its beginning alone.
    for (const TypeName& entry : TYPE_NAMES)
        if (strncmp(text, entry.name, NAME_COMPARED) == 0)
            return entry.type;
    return vyk::GPU_BUFFER_TYPE_VERTEX;
}

// No text reads static; `unknown` is what a text naming no usage gives, which the two creators
// answer differently.
vyk::BUFFER_OBJECT_USAGE usage_named(const char* text, vyk::BUFFER_OBJECT_USAGE unknown)
{
    // This has to come before the loop, as strncmp may not be given a null pointer. It also keeps
    // a missing text apart from an unknown one: null gives static read here for both creators,
    // while "GL_FOO" gives whatever `unknown` holds.
    if (!text)
        return vyk::BUFFER_OBJECT_USAGE_STATIC_READ;
    for (const UsageName& entry : USAGE_NAMES)
        if (strncmp(text, entry.name, NAME_COMPARED) == 0)
            return entry.usage;
    return unknown;
}

// ---- Creating ----

// A script's -1 arrives as the largest 32-bit size: refused with the limit before a node or GPU
// memory is made for it.
bool gpu_buffer_size_allowed(const char* function, Renderer* renderer, unsigned int size)
{
    // Zero needs its own test, because the limit check below is only about sizes that are too
    // large. `function` is the creator's name and goes into the log line, so the script's author
    // sees which call was refused.
    if (size == 0) {
        qoz::Utils::tracef_error("%s: a GPU buffer of 0 bytes", function);
        return false;
    }
    // The limit comes from the window's renderer, so a caller must have found the window before
    // asking. A size of 4294967295, which is what -1 turns into, is measured against that limit as
    // an ordinary count.
    return capi::count_fits(function, size, "bytes", capi::gpu_buffer_size_limit(renderer),
                            "a GPU buffer");
}

// Files a new buffer node in the window, switches on its state flags and lets `allocate` give
// it memory. What `allocate` answers does not matter: the node stays, as the script knows it
// by its id and may free or reuse it.
template <class Allocate>
int create_buffer(qoz::Window3D* window, int* id, const char* state, Allocate allocate)
{
    qoz::Core3D* core = capi::core();
    // A missing core gives a null node as well, so the one test below covers both failures.
    // Nothing has been filed and *id is untouched when 0 is returned there.
    qoz::SceneNodeGpuBuffer* node =
        core ? core->_scene_graph_create_default_node_gpu_buffer(nullptr) : nullptr;
    if (!node)
        return 0;
    // The node joins the window before its memory is allocated. From here on there is no failing
    // return: the caller gets its id and an answer of 1 even if `allocate` obtains nothing.
    window->add_scene_node(node);
    GpuBuffer* buffer = static_cast<GpuBuffer*>(node->get_VYK_node());
    // The flags must be set before `allocate` runs, since they are meant to be in place when the
    // memory is made. A null text leaves the node's default flags alone.
    if (state)
        buffer->set_state(state, true);
    allocate(window->get_renderer(), buffer);
    *id = buffer->getid();
    return 1;
}

// ---- Finding buffers ----

// Calls action(renderer, buffer) with the window's renderer and the buffer it holds; 0 when
// either is missing.
template <class Action>
int with_buffer(int window_id, int buffer_id, Action action)
{
    qoz::Window3D* window = capi::window(window_id);
    // The window may be null at this point. The test on the buffer stands for both lookups, so
    // window->get_renderer() below is reached only with a buffer that was found in that window.
    GpuBuffer* buffer = capi::node_in_as<GpuBuffer>(window, buffer_id, vyk::NODE_TYPE_GPU_BUFFER);
    if (!buffer)
        return 0;
    return action(window->get_renderer(), buffer);
}

// As with_buffer, for the calls the renderer carries out on whatever buffer is bound to the
// type's target: the buffer is bound first, so the call reaches the buffer the id names rather
// than the one bound last (the creator's or the script's). It stays bound, as after a map.
template <class Action>
int with_bound_buffer(int window_id, int buffer_id, Action action)
{
    // The outer lambda captures by reference, which holds because with_buffer calls it before
    // returning. The action's answer is passed back unchanged, and 0 still means that the window
    // or the buffer was not found, in which case nothing is bound.
    return with_buffer(window_id, buffer_id, [&](Renderer* renderer, GpuBuffer* buffer) {
        buffer->bind(renderer);
        return action(renderer, buffer);
    });
}

// ---- Sub-data copies ----

// Reading into the caller's values from a buffer with no memory would report values that
// never came: both directions answer 0 then.
int sub_data_write(int window_id, int buffer_id, unsigned long offset, const void* source,
                   unsigned long size)
{
    if (!source)
        return 0;
    // The test for memory comes after the bind, so a buffer without memory has already been handed
    // to bind when the answer is 0. The sizes passed in are byte counts, and `offset` counts bytes
    // from the start of the buffer.
    return with_bound_buffer(window_id, buffer_id, [&](Renderer* renderer, GpuBuffer* buffer) {
        if (!renderer || !buffer->get_data()->is_allocated())
            return 0;
        buffer->sub_data_write(renderer, offset, size, source);
        return 1;
    });
}

// The mirror of sub_data_write, with the copy running from the buffer to the caller. On an answer
// of 0 the destination keeps its old contents, so a script must look at the answer before it uses
// the values.
int sub_data_read(int window_id, int buffer_id, unsigned long offset, void* destination,
                  unsigned long size)
{
    if (!destination)
        return 0;
    return with_bound_buffer(window_id, buffer_id, [&](Renderer* renderer, GpuBuffer* buffer) {
        if (!renderer || !buffer->get_data()->is_allocated())
            return 0;
        buffer->sub_data_read(renderer, offset, size, destination);
        return 1;
    });
}

// ---- Matrices ----

bool holds(const char* text, const char* word) { return strstr(text, word) != nullptr; }

// The camera matrix the text selects; false for a text that selects none.
bool camera_matrix(vyk::Camera& camera, const char* text, vyk::mat4* matrix)
{
    // The longest phrase has to be tested first, because "view_projection" also holds "view" and
    // "projection". With "view" in front, "camera_view_projection" would give the plain view
    // matrix. Only the exact phrase counts: "projection_view" holds "view" and therefore selects
    // the view matrix.
    if (holds(text, "view_projection"))
        *matrix = *camera.get_projection_matrix() * *camera.get_view_matrix();
    else if (holds(text, "view"))
        *matrix = *camera.get_view_matrix();
    else if (holds(text, "projection"))
        *matrix = *camera.get_projection_matrix();
    else
        return false;
    return true;
}

// The counterpart of camera_matrix for objects, with the same contract: *matrix is written only
// when the answer is true. The two phrases do not contain each other, so their order matters only
// for a text holding both, which gives the local transform.
bool object_matrix(vyk::Object& object, const char* text, vyk::mat4* matrix)
{
    if (holds(text, "local_transform"))
        *matrix = object.get_transform();
    else if (holds(text, "global_transform"))
        *matrix = object.get_absolute_transform();
    else
        return false;
    return true;
}

// The matrix of the window's node that the text selects: "camera" is tested before "object".
bool selected_matrix(qoz::Window3D* window, int node_id, const char* text, vyk::mat4* matrix)
{
    // The word picks the kind of node as well as the group of matrices. Once "camera" is found the
    // answer is final: if node_id is not a camera the result is false, and the object branch is
    // not tried. "camera" alone, without a matrix word, also gives false.
    if (holds(text, "camera")) {
        auto* camera = capi::node_in_as<vyk::Camera>(window, node_id, vyk::NODE_TYPE_CAMERA);
        return camera && camera_matrix(*camera, text, matrix);
    }
    // For example, "object_global_transform" with an object's id arrives here, passes the lookup
    // and gets the absolute transform. The same text with a camera's id fails the lookup and gives
    // false.
    if (holds(text, "object")) {
        auto* object = capi::node_in_as<vyk::Object>(window, node_id, vyk::NODE_TYPE_OBJECT);
        return object && object_matrix(*object, text, matrix);
    }
    return false;
}

}  // namespace

extern "C" {

// ---- Creating ----

QOZ_API int qoz_gpu_buffer_create(int window_id, int* id, const char* type, const char* usage,
                                  unsigned int size, const char* state)
{
    // The id pointer and the type are required; usage and state may be null, as usage_named and
    // create_buffer deal with that.
    if (!id || !type)
        return 0;
    const vyk::GPU_BUFFER_TYPE buffer_type = type_named(type);
    qoz::Window3D* window = capi::window(window_id);
    // The window is tested first because the size limit is asked of its renderer. __func__ passes
    // this function's name on for the log.
    if (!window || !gpu_buffer_size_allowed(__func__, window->get_renderer(), size))
        return 0;
    // The first of the two answers to an unknown usage text: here it is the renderer's default, in
    // the uniform creator it is static read.
    const vyk::BUFFER_OBJECT_USAGE buffer_usage =
        usage_named(usage, vyk::BUFFER_OBJECT_USAGE_DEFAULT);
    return create_buffer(window, id, state, [&](Renderer* renderer, GpuBuffer* buffer) {
        buffer->alloc(renderer, buffer_type, buffer_usage, size, nullptr);
    });
}

// Takes neither a type nor a size: the allocation gets both from the call itself and from the
// program's uniform block. The program is looked up in the same window that will hold the buffer,
// so a program of another window answers 0 and no node is made.
QOZ_API int qoz_gpu_buffer_create_uniform(int window_id, int* id, const char* usage,
                                          int program_id, unsigned int block_index,
                                          const char* state)
{
    if (!id)
        return 0;
    qoz::Window3D* window = capi::window(window_id);
    auto* program =
        capi::node_in_as<vyk::GpuProgram>(window, program_id, vyk::NODE_TYPE_GPU_PROGRAM);
    if (!program)
        return 0;
    const vyk::BUFFER_OBJECT_USAGE buffer_usage =
        usage_named(usage, vyk::BUFFER_OBJECT_USAGE_STATIC_READ);
    // The lambda may hold references to the local variables because create_buffer runs it before
    // returning. A block index that the program does not have is not noticed in the answer, which
    // is 1 once the node is filed.
    return create_buffer(window, id, state, [&](Renderer* renderer, GpuBuffer* buffer) {
        buffer->alloc_uniform_buffer_v2(renderer, buffer_usage, program->get_data_ptr(),
                                        block_index, nullptr);
    });
}

// ---- Binding ----

QOZ_API int qoz_gpu_buffer_bind(int window_id, int buffer_id)
{
    return with_buffer(window_id, buffer_id, [](Renderer* renderer, GpuBuffer* buffer) {
        buffer->bind(renderer);
        return 1;
    });
}

// Acts through the buffer node, so the script names the buffer it wants to release rather than a
// target.
QOZ_API int qoz_gpu_buffer_unbind(int window_id, int buffer_id)
{
    return with_buffer(window_id, buffer_id, [](Renderer* renderer, GpuBuffer* buffer) {
        buffer->unbind(renderer);
        return 1;
    });
}

QOZ_API int qoz_gpu_buffer_bind_base(int window_id, int buffer_id, unsigned int index)
{
    return with_buffer(window_id, buffer_id, [=](Renderer* renderer, GpuBuffer* buffer) {
        buffer->bind_base(renderer, index);
        return 1;
    });
}

// Offset and size are in bytes: offset 256 with size 64 covers bytes 256 to 319. For uniform
// buffers OpenGL wants the offset to be a multiple of its uniform buffer offset alignment, which
// is up to the caller. The answer of 1 says only that the buffer was found.
QOZ_API int qoz_gpu_buffer_bind_range(int window_id, int buffer_id, unsigned int index,
                                      int offset, unsigned int size)
{
    return with_buffer(window_id, buffer_id, [=](Renderer* renderer, GpuBuffer* buffer) {
        buffer->bind_range(renderer, index, offset, size);
        return 1;
    });
}

// ---- Mapping ----

QOZ_API int qoz_gpu_buffer_map(int window_id, int buffer_id, const char* access)
{
    // Uses with_buffer, not with_bound_buffer, unlike the range form and unmap below. `access`
    // goes on as it came, null included.
    return with_buffer(window_id, buffer_id, [=](Renderer* renderer, GpuBuffer* buffer) {
        return buffer->map(renderer, access) ? 1 : 0;
    });
}

QOZ_API int qoz_gpu_buffer_map_range(int window_id, int buffer_id, unsigned long offset,
                                     unsigned long length, const char* access)
{
    return with_bound_buffer(window_id, buffer_id, [=](Renderer* renderer, GpuBuffer* buffer) {
        return buffer->map_range(renderer, offset, length, access) ? 1 : 0;
    });
}

QOZ_API int qoz_gpu_buffer_unmap(int window_id, int buffer_id)
{
    // Bound first, because unmapping works on the buffer at the type's target. Without it, a
    // script that bound another buffer of this type after the map would release the wrong mapping.
    return with_bound_buffer(window_id, buffer_id, [](Renderer* renderer, GpuBuffer* buffer) {
        buffer->unmap(renderer);
        return 1;
    });
}

// ---- Atomic counters ----

QOZ_API int qoz_gpu_buffer_atomic_counter_set_value(int window_id, int buffer_id,
                                                    unsigned long counter, unsigned int value)
{
    // `counter` is an index, not a byte offset as in the other functions: counter 3 lies in bytes
    // 12 to 15.
    return with_bound_buffer(window_id, buffer_id, [=](Renderer* renderer, GpuBuffer* buffer) {
        return buffer->atomic_counter_set_value(renderer, counter, value) ? 1 : 0;
    });
}

QOZ_API int qoz_gpu_buffer_atomic_counter_get_value(int window_id, int buffer_id,
                                                    unsigned long counter, unsigned int* value)
{
    // Tested before the lookup, so a call with no place for the result leaves the bindings as they
    // were.
    if (!value)
        return 0;
    return with_bound_buffer(window_id, buffer_id, [=](Renderer* renderer, GpuBuffer* buffer) {
        return buffer->atomic_counter_get_value(renderer, counter, value) ? 1 : 0;
    });
}

// ---- Sub-data copies ----

QOZ_API int qoz_gpu_buffer_sub_data_write_1ui(int window_id, int buffer_id, unsigned long offset,
                                              const unsigned int* value)
{
    // The 1ui to 4f forms below differ only in the number of bytes they pass on; the null test,
    // the bind and the test for memory are all in sub_data_write and sub_data_read.
    return sub_data_write(window_id, buffer_id, offset, value, sizeof(unsigned int));
}

QOZ_API int qoz_gpu_buffer_sub_data_read_1ui(int window_id, int buffer_id, unsigned long offset,
                                             unsigned int* value)
{
    return sub_data_read(window_id, buffer_id, offset, value, sizeof(unsigned int));
}

QOZ_API int qoz_gpu_buffer_sub_data_write_1f(int window_id, int buffer_id, unsigned long offset,
                                             const float* values)
{
    return sub_data_write(window_id, buffer_id, offset, values, sizeof(float));
}

QOZ_API int qoz_gpu_buffer_sub_data_read_1f(int window_id, int buffer_id, unsigned long offset,
                                            float* values)
{
    return sub_data_read(window_id, buffer_id, offset, values, sizeof(float));
}

QOZ_API int qoz_gpu_buffer_sub_data_write_2f(int window_id, int buffer_id, unsigned long offset,
                                             const float* values)
{
    return sub_data_write(window_id, buffer_id, offset, values, 2 * sizeof(float));
}

QOZ_API int qoz_gpu_buffer_sub_data_read_2f(int window_id, int buffer_id, unsigned long offset,
                                            float* values)
{
    return sub_data_read(window_id, buffer_id, offset, values, 2 * sizeof(float));
}

// Moves exactly 12 bytes and adds no padding. In a std140 array of vec3 the elements lie 16 bytes
// apart, so each one needs its own call, at offsets 0, 16, 32 and so on.
QOZ_API int qoz_gpu_buffer_sub_data_write_3f(int window_id, int buffer_id, unsigned long offset,
                                             const float* values)
{
    return sub_data_write(window_id, buffer_id, offset, values, 3 * sizeof(float));
}

QOZ_API int qoz_gpu_buffer_sub_data_read_3f(int window_id, int buffer_id, unsigned long offset,
                                            float* values)
{
    return sub_data_read(window_id, buffer_id, offset, values, 3 * sizeof(float));
}

QOZ_API int qoz_gpu_buffer_sub_data_write_4f(int window_id, int buffer_id, unsigned long offset,
                                             const float* values)
{
    return sub_data_write(window_id, buffer_id, offset, values, 4 * sizeof(float));
}

// The caller's array must have room for 4 floats, as 16 bytes are written to it.
QOZ_API int qoz_gpu_buffer_sub_data_read_4f(int window_id, int buffer_id, unsigned long offset,
                                            float* values)
{
    return sub_data_read(window_id, buffer_id, offset, values, 4 * sizeof(float));
}

// ---- Values into mapped memory ----

QOZ_API int qoz_gpu_buffer_set_value_1ui(int window_id, int buffer_id, unsigned long offset,
                                         unsigned int value)
{
    // The set_value forms use with_buffer without a bind: they write through the pointer of an
    // earlier map, so the script's order is map, set values, unmap.
    return with_buffer(window_id, buffer_id, [=](Renderer* renderer, GpuBuffer* buffer) {
        return buffer->set_value_1ui(renderer, offset, value) ? 1 : 0;
    });
}

QOZ_API int qoz_gpu_buffer_set_value_1f(int window_id, int buffer_id, unsigned long offset,
                                        float x)
{
    return with_buffer(window_id, buffer_id, [=](Renderer* renderer, GpuBuffer* buffer) {
        return buffer->set_value_1f(renderer, offset, x) ? 1 : 0;
    });
}

QOZ_API int qoz_gpu_buffer_set_value_2f(int window_id, int buffer_id, unsigned long offset,
                                        float x, float y)
{
    return with_buffer(window_id, buffer_id, [=](Renderer* renderer, GpuBuffer* buffer) {
        return buffer->set_value_2f(renderer, offset, x, y) ? 1 : 0;
    });
}

QOZ_API int qoz_gpu_buffer_set_value_3f(int window_id, int buffer_id, unsigned long offset,
                                        float x, float y, float z)
{
    return with_buffer(window_id, buffer_id, [=](Renderer* renderer, GpuBuffer* buffer) {
        return buffer->set_value_3f(renderer, offset, x, y, z) ? 1 : 0;
    });
}

QOZ_API int qoz_gpu_buffer_set_value_4f(int window_id, int buffer_id, unsigned long offset,
                                        float x, float y, float z, float w)
{
    return with_buffer(window_id, buffer_id, [=](Renderer* renderer, GpuBuffer* buffer) {
        return buffer->set_value_4f(renderer, offset, x, y, z, w) ? 1 : 0;
    });
}

QOZ_API int qoz_gpu_buffer_set_value_1ui64_bindless_texture(int window_id, int buffer_id,
                                                            unsigned long offset, int texture_id)
{
    auto* texture = capi::node_as<vyk::Texture>(window_id, texture_id, vyk::NODE_TYPE_TEXTURE);
    if (!texture)
        return 0;
    // The handle is copied out before the buffer is looked up and is written as 8 bytes. It is not
    // tested here, so an answer of 1 also comes when the handle written was still 0.
    const uint64_t handle = texture->get_data_ptr()->bindless_handle;
    return with_buffer(window_id, buffer_id, [=](Renderer* renderer, GpuBuffer* buffer) {
        return buffer->set_value_ui64(renderer, offset, handle) ? 1 : 0;
    });
}

QOZ_API int qoz_gpu_buffer_set_matrix4x4(int window_id, int buffer_id, unsigned long offset,
                                         int node_id, const char* matrix)
{
    if (!matrix)
        return 0;
    return with_buffer(window_id, buffer_id, [&](Renderer* renderer, GpuBuffer* buffer) {
        // The matrix is built in a local and written only once it has been selected, so a text or
        // node that selects nothing leaves the mapped memory unchanged. A matrix takes 64 bytes:
        // at offset 64 it fills bytes 64 to 127.
        vyk::mat4 chosen;
        if (!selected_matrix(capi::window(window_id), node_id, matrix, &chosen))
            return 0;
        return buffer->set_value_mat4(renderer, offset, chosen) ? 1 : 0;
    });
}

}  // extern "C"
