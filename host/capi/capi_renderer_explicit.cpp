// The script API's explicit-API renderer functions and the Vulkan information functions. Each
// renderer function is a row of the tables below: its parameters, when its arguments are
// refused, and its call on the window's renderer; the walks that find a node or fill a new
// record come first. The Vulkan functions follow the tables.
#include "host/capi/capi_renderer_explicit.h"

#include <cstring>
#include <type_traits>

#include "core/base/mat4.h"
#include "core/engine/core_facade.h"
#include "core/foundation/gpu_command_list.h"
#include "core/foundation/gpu_pipeline_state.h"
#include "core/foundation/renderer.h"
#include "core/foundation/texture_sampler.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/object.h"
#include "core/gpu/sampler_addressing_mode.h"
#include "core/gpu/sampler_filtering_mode.h"
#include "core/gpu/texture.h"
#include "core/scene/camera.h"
#include "host/capi/capi_lookup.h"
#include "host/scene/window_3d.h"

namespace qoz {
namespace capi {
namespace {

using vyk::Renderer;
using vyk::RendererGpu;

// ---- The mechanism ----

// Runs `call` with the window's renderer, the window and its current renderer GPU: 0 without
// a renderer or when the caller's arguments are refused, else the call's answer, or 1 for a
// call that answers nothing.
template <class Call>
int run(int window_id, bool refused, Call&& call)
{
    // An unknown window and a window without a renderer both end as a null renderer, so the single
    // test below covers both.
    Window3D* found = window(window_id);
    Renderer* renderer = found ? found->get_renderer() : nullptr;
    // Both `refused` and the two pointers are settled before `call` runs. A row can therefore
    // write through an out pointer in its call without testing it again, as long as its refusal
    // column names that pointer. A refused call leaves the caller's outputs untouched.
    if (!renderer || refused)
        return 0;
    // Read on every call rather than kept, so a row works on the GPU that is current for the
    // window at that moment. It is passed on as returned; only the window and the renderer are
    // tested here.
    RendererGpu* gpu = found->get_renderer_gpu();
    // The branch is chosen at compile time from what the row's lambda returns. It has to be `if
    // constexpr`: a void answer cannot be tested as a condition, so the other branch would not
    // compile for such rows.
    if constexpr (std::is_void_v<std::invoke_result_t<Call&, Renderer&, Window3D&, RendererGpu*>>) {
        // Here 1 means only that the call was made. A row written as
        // `(void)renderer.descriptorset_kill(id)` lands here too, so it answers 1 whatever the
        // renderer returned.
        call(*renderer, *found, gpu);
        return 1;
    } else {
        // The answer is folded to 0 or 1, so a script never sees the renderer's raw value: an
        // answer of 3 or of -1 would both come out as 1. A row whose number matters has to hand it
        // out through a pointer instead.
        return call(*renderer, *found, gpu) ? 1 : 0;
    }
}

// Writes an optional output: a null pointer means the caller does not want the value, and is no
// error. The value is worked out before the call, so the work behind it happens even when the
// pointer is null. T is deduced from both arguments, so their types must agree exactly, which is
// why some callers cast first.
template <class T>
void put_if(T* out, T value)
{
    if (out)
        *out = value;
}

// ---- New records: the renderer makes them, the id goes out only for one it made ----

bool create_pipeline_state(Renderer& renderer, Window3D& window, RendererGpu* gpu, int* id,
                           const char* name, int gpu_program_id)
{
    // The program is looked up before anything is made, so a bad program id answers 0 and leaves
    // no half-filled pipeline state behind in the renderer.
    auto* program = node_in_as<vyk::GpuProgram>(&window, gpu_program_id,
                                                 vyk::NODE_TYPE_GPU_PROGRAM);
    if (!program)
        return false;
    vyk::GpuPipelineState* state = renderer.pipeline_state_create(gpu);
    if (!state)
        return false;
    // The bind and build rows pass the renderer only the state and plain integers, so the program
    // has to travel inside the state. Filling it in before the id goes out means a script cannot
    // reach the state before this is done.
    state->program = program->get_data_ptr();
    // A null or empty name is accepted and leaves the name field as the renderer made it.
    if (name && *name) {
        // strncpy adds no terminator when the text fills the whole limit, so the copy stops one
        // short of the field and the last byte is set by hand. A name of exactly NAME_SIZE
        // characters loses its final character; a shorter one is kept whole.
        strncpy(state->name, name, vyk::GpuPipelineState::NAME_SIZE - 1);
        state->name[vyk::GpuPipelineState::NAME_SIZE - 1] = '\0';
    }
    // Success does not depend on `id`: with a null pointer the state still exists and the answer
    // is still 1, but the caller has not learned its id.
    put_if(id, state->getid());
    return true;
}

// Serves two rows that differ only in the GPU: one passes the window's current GPU, the other
// looks one up from an id the script gives. `kind` goes to the renderer unchanged. When no list is
// made, the caller's id is left as it was and the answer is 0.
bool create_command_list(Renderer& renderer, RendererGpu* gpu, int* id, int kind)
{
    vyk::GpuCommandList* list = renderer.command_list_create(gpu, kind);
    if (list)
        put_if(id, list->getid());
    return list != nullptr;
}

// One row of a name table. The code is a plain int so that `code_of` can serve two unrelated
// enums; `create_sampler` casts the result back to the enum that belongs to the table it used.
struct NamedSetting {
    const char* name;
    int code;
};

// Bilinear has no row because it is the fallback passed by `create_sampler`. "NONE" gives nearest,
// while null, "BILINEAR" and a lower-case "trilinear" all give bilinear.
const NamedSetting FILTERINGS[] = {
    {"NONE", vyk::SAMPLER_FILTERING_MODE_NEAREST},
    {"TRILINEAR", vyk::SAMPLER_FILTERING_MODE_TRILINEAR},
};

// "REPEAT" and "WRAP" are two spellings of one mode, which is also the fallback in
// `create_sampler`. So "CLAMP" and "MIRROR" are the only names that change the outcome; something
// like "CLAMP_TO_EDGE" matches no row and gives repeat.
const NamedSetting ADDRESSINGS[] = {
    {"CLAMP", vyk::SAMPLER_ADDRESSING_MODE_CLAMP_TO_EDGE},
    {"MIRROR", vyk::SAMPLER_ADDRESSING_MODE_MIRRORED_REPEAT},
    {"REPEAT", vyk::SAMPLER_ADDRESSING_MODE_REPEAT},
    {"WRAP", vyk::SAMPLER_ADDRESSING_MODE_REPEAT},
};

// Exact names; null or any other name is the fallback.
template <size_t N>
int code_of(const NamedSetting (&table)[N], const char* name, int fallback)
{
    // strcmp must not be given null, so a null name skips the search. Taking the table by
    // reference lets N follow its length, so a new row needs no count changed. For "WRAP", the
    // loop passes CLAMP, MIRROR and REPEAT and returns from the fourth row.
    if (name)
        for (const NamedSetting& entry : table)
            if (strcmp(entry.name, name) == 0)
                return entry.code;
    // A misspelt name is not reported: the caller gets the fallback and cannot tell from the
    // answer that its text was not recognised.
    return fallback;
}

// Turns the two setting names into renderer codes, makes the sampler on the given GPU, and hands
// out its id. Neither name can make the call fail; only the renderer returning no sampler does,
// and then the caller's id is left alone.
bool create_sampler(Renderer& renderer, RendererGpu* gpu, int* id, const char* filtering,
                    const char* addressing, float anisotropy, unsigned long parameter)
{
    const auto filter = static_cast<vyk::SAMPLER_FILTERING_MODE>(
        code_of(FILTERINGS, filtering, vyk::SAMPLER_FILTERING_MODE_BILINEAR));
    const auto address = static_cast<vyk::SAMPLER_ADDRESSING_MODE>(
        code_of(ADDRESSINGS, addressing, vyk::SAMPLER_ADDRESSING_MODE_REPEAT));
    // The addressing mode is passed twice, on either side of `parameter`, so one name from the
    // script sets both arguments and they cannot differ. The order also changes on the way: the
    // script gives anisotropy before `parameter`, the renderer takes it last.
    vyk::TextureSampler* sampler =
        renderer.texture_sampler_create(gpu, filter, address, parameter, address, anisotropy);
    if (sampler)
        put_if(id, sampler->getid());
    return sampler != nullptr;
}

// ---- Pipeline-state attributes: the first name that matches writes its field ----

struct IntAttribute {
    const char* name;
    // A function rather than a member pointer, because the fields have different types and one
    // attribute writes two of them. The lambdas in the table capture nothing, which is what lets
    // them convert to this plain function pointer; one with a capture would not compile.
    void (*write)(vyk::GpuPipelineState& state, int x, int y);
};

// The switches take any nonzero x as true, so 1, 2 and -1 all turn a switch on.
// BLENDING_FACTORS_COLOR is the only row that reads y; the others ignore it. Names are matched
// exactly, including case.
const IntAttribute INT_ATTRIBUTES[] = {
    {"DEPTH_TEST", [](vyk::GpuPipelineState& s, int x, int) { s.depth_test = x != 0; }},
    {"DEPTH_READ_ONLY", [](vyk::GpuPipelineState& s, int x, int) { s.depth_read_only = x != 0; }},
    {"BLENDING", [](vyk::GpuPipelineState& s, int x, int) { s.blending = x != 0; }},
    {"BLENDING_FACTORS_COLOR",
     [](vyk::GpuPipelineState& s, int x, int y) {
         // Both factors are written in one call, source from x and destination from y. To change
         // only one of them, a script has to pass the other again with its present value.
         s.blend_source = static_cast<vyk::RENDERER_BLEND_FACTOR>(x);
         s.blend_destination = static_cast<vyk::RENDERER_BLEND_FACTOR>(y);
     }},
    {"FILL_MODE",
     [](vyk::GpuPipelineState& s, int x, int) {
         // The script's integer becomes the enum by a plain cast with no range test, so it has to
         // be a value of this enum already. The same holds for the blend factors above and for the
         // primitive type and cull mode below.
         s.fill_mode = static_cast<vyk::RENDERER_POLYGON_MODE>(x);
     }},
    {"PRIMITIVE_TYPE",
     [](vyk::GpuPipelineState& s, int x, int) {
         s.primitive_type = static_cast<vyk::PRIMITIVE_TYPE>(x);
     }},
    {"CULL_MODE",
     [](vyk::GpuPipelineState& s, int x, int) {
         s.cull_mode = static_cast<vyk::RENDERER_POLYGON_FACE>(x);
     }},
    {"CCW", [](vyk::GpuPipelineState& s, int x, int) { s.counter_clockwise = x != 0; }},
};

struct FloatAttribute {
    const char* name;
    // A member pointer is enough here because each of these attributes is a single float copied as
    // it is. An attribute that needs a conversion or a second value belongs in a table of write
    // functions like the one above.
    float vyk::GpuPipelineState::*field;
};

// These names are known only to the float setter. "LINE_WIDTH" sent to the integer setter matches
// nothing there and answers 0, and "DEPTH_TEST" sent to the float setter does the same.
const FloatAttribute FLOAT_ATTRIBUTES[] = {
    {"DEPTH_BIAS", &vyk::GpuPipelineState::depth_bias},
    {"DEPTH_BIAS_CLAMP", &vyk::GpuPipelineState::depth_bias_clamp},
    {"DEPTH_BIAS_SLOPE_SCALED", &vyk::GpuPipelineState::slope_scaled_depth_bias},
    {"LINE_WIDTH", &vyk::GpuPipelineState::line_width},
};

// Finds the attribute by name and lets its row do the write. The name must not be null, since it
// goes straight to strcmp; the exported row ensures this by refusing with `no_name` before the
// call is made. The script's z and w never get this far.
bool set_int_attribute(vyk::GpuPipelineState* state, const char* name, int x, int y)
{
    // The caller passes the result of an id lookup directly, so this is where a null result of
    // that lookup turns into the answer 0.
    if (!state)
        return false;
    for (const IntAttribute& attribute : INT_ATTRIBUTES) {
        if (strcmp(attribute.name, name) == 0) {
            attribute.write(*state, x, y);
            return true;
        }
    }
    // An unknown name changes nothing in the state and is reported as 0, unlike an unknown sampler
    // setting, which quietly takes a fallback.
    return false;
}

// The float counterpart of `set_int_attribute`, with the same precondition that the name is not
// null. Only the first of the script's four floats is passed in.
bool set_float_attribute(vyk::GpuPipelineState* state, const char* name, float x)
{
    if (!state)
        return false;
    for (const FloatAttribute& attribute : FLOAT_ATTRIBUTES) {
        if (strcmp(attribute.name, name) == 0) {
            // The dot binds tighter than `->*`, so this reads as the state's member chosen by
            // `attribute.field`. The value is stored with no range test or clamping.
            state->*attribute.field = x;
            return true;
        }
    }
    return false;
}

// The null test has to come first, as the second half reads the first character. It is a refusal
// test for the attribute rows, whereas `evga_osd_init` uses it to choose a default instead of
// refusing.
bool no_name(const char* name) { return !name || !*name; }

// ---- Resources of descriptor sets: nothing reaches the renderer without the resource ----

vyk::GpuBufferData* gpu_buffer_data(Window3D& window, int id)
{
    // Two cases end as null here: no such buffer node for the window, and a buffer whose data is
    // null. `add_resource` and `update_resource` treat both alike and answer 0 without calling the
    // renderer.
    auto* buffer = node_in_as<vyk::GpuBuffer>(&window, id, vyk::NODE_TYPE_GPU_BUFFER);
    return buffer ? buffer->get_data() : nullptr;
}

vyk::TextureData* texture_data(Window3D& window, int id)
{
    // Works like `gpu_buffer_data`: a missing texture node and a texture with null data both come
    // back as null, so the rows that use this need no test of their own.
    auto* texture = node_in_as<vyk::Texture>(&window, id, vyk::NODE_TYPE_TEXTURE);
    return texture ? texture->get_data_ptr() : nullptr;
}

// Writes the resource's index in the set when asked.
template <class Resource, class Add>
bool add_resource(Resource* resource, unsigned long* index, Add&& add)
{
    // Tested before `add` runs, so a missing resource neither changes the set nor touches the
    // caller's index.
    if (!resource)
        return false;
    // The add happens even when `index` is null; the caller then just does not learn the position.
    // The cast makes the value's type match the pointer, as `put_if` requires. The value itself is
    // not tested, so an index of 0 still goes with an answer of 1.
    put_if(index, static_cast<unsigned long>(add(resource)));
    return true;
}

// The counterpart of `add_resource` for an entry that is already in a set. The index comes from
// the script and is captured by the row's lambda, so it does not appear here.
template <class Resource, class Update>
bool update_resource(Resource* resource, Update&& update)
{
    // The short circuit keeps `update` from running with a null resource. Otherwise the renderer's
    // own answer decides the result, whereas `add_resource` answers true once the add was called.
    return resource && update(resource);
}

// ---- Push constants ----

constexpr size_t MATRIX_BYTES = 16 * sizeof(float);

// Pushes an object's transform as the constant, so a script need not copy the matrix out and back
// in. False means no object was found for the id, and then nothing is pushed.
bool push_object_matrix(Renderer& renderer, Window3D& window, int set, int object_id,
                        unsigned long size_parameter, int int_parameter)
{
    auto* object = node_in_as<vyk::Object>(&window, object_id, vyk::NODE_TYPE_OBJECT);
    if (!object)
        return false;
    // Held in a local so that the pointer taken from it on the next line stays good until the push
    // has returned.
    const vyk::mat4 transform = object->get_transform();
    // The size is that of sixteen floats, which is 16 * 4 = 64 bytes with a four-byte float. The
    // size and int parameters are the script's, passed on untouched.
    renderer.descriptorset_push_constant(set, transform.ptr(), MATRIX_BYTES, size_parameter,
                                         int_parameter);
    return true;
}

// Serves both camera rows: the view row passes false for `projection` and the projection row
// passes true. In a call this flag sits between the camera id and the size parameter, so it is
// easily overlooked when editing the rows.
bool push_camera_matrix(Renderer& renderer, Window3D& window, int set, int camera_id,
                        bool projection, unsigned long size_parameter, int int_parameter)
{
    auto* camera = node_in_as<vyk::Camera>(&window, camera_id, vyk::NODE_TYPE_CAMERA);
    if (!camera)
        return false;
    // Both accessors give a pointer to floats, so the push below is the same for either matrix and
    // reads 64 bytes from whichever was chosen. No copy is made here, unlike the object's
    // transform.
    const float* matrix = projection ? camera->get_projection_matrix_float_ptr()
                                     : camera->get_view_matrix_float_ptr();
    renderer.descriptorset_push_constant(set, matrix, MATRIX_BYTES, size_parameter,
                                         int_parameter);
    return true;
}

// ---- The on-screen display ----

bool evga_osd_init(Renderer& renderer, int command_list_id, const char* text, float parameter)
{
    // The list is looked up first because both calls below need it, with or without a text. The
    // lookup's result is passed on as it is.
    vyk::GpuCommandList* list = renderer.command_list_get(command_list_id);
    // Without a text the caller's `parameter` is dropped as well: an empty text with 12.5 reaches
    // the renderer as nullptr and 0.0f. Null and empty are thus the same request, and neither is
    // refused.
    if (no_name(text))
        return renderer.evga_osd_init(list, nullptr, 0.0f);
    return renderer.evga_osd_init(list, text, parameter);
}

}  // namespace
}  // namespace capi
}  // namespace qoz

// ---- The tables ----
// Row: exported name, its parameters, when the call is refused, the call on `renderer` (with
// `window` and its current `gpu`). A call answering nothing answers 1; one written with (void)
// drops the renderer's answer, which the function does not pass on; any other call's answer
// is the function's.

#define QOZ_PIPELINE_STATE_FUNCTIONS(X)                                                           \
    X(qoz_renderer_pipeline_state_create,                                                         \
      (int window_id, int* id, const char* name, int gpu_program_id, const char* /*unused*/),     \
      false, create_pipeline_state(renderer, window, gpu, id, name, gpu_program_id))              \
    X(qoz_renderer_pipeline_state_kill, (int window_id, int id), false,                           \
      renderer.pipeline_state_kill(renderer.pipeline_state_get(id)))                              \
    X(qoz_renderer_pipeline_state_build, (int window_id, int id, int parameter), false,           \
      renderer.pipeline_state_build(renderer.pipeline_state_get(id), parameter))                  \
    X(qoz_renderer_pipeline_state_build_v3,                                                       \
      (int window_id, int id, int parameter, int second_parameter), false,                        \
      renderer.pipeline_state_build_v3(renderer.pipeline_state_get(id), parameter,                \
                                       second_parameter))                                         \
    X(qoz_renderer_pipeline_state_bind, (int window_id, int id), false,                           \
      renderer.pipeline_state_bind(renderer.pipeline_state_get(id)))                              \
    X(qoz_renderer_pipeline_state_set_attrib_4i,                                                  \
      (int window_id, int id, const char* name, int x, int y, int /*z*/, int /*w*/),              \
      no_name(name), set_int_attribute(renderer.pipeline_state_get(id), name, x, y))              \
    X(qoz_renderer_pipeline_state_set_attrib_4f,                                                  \
      (int window_id, int id, const char* name, float x, float /*y*/, float /*z*/,                \
       float /*w*/),                                                                              \
      no_name(name), set_float_attribute(renderer.pipeline_state_get(id), name, x))

// Create refuses a null id because it writes through the pointer directly; kill refuses id 0.
// Samplers are looked up inside the lambdas, so only once the main resource is known to exist. The
// 1f and 1i rows push the address of their own parameter, which is good because the push ends
// before the function returns. The 4f and 4i rows read four values and the 4x4f row sixteen, so
// the caller's array must hold that many; only null is refused.
#define QOZ_DESCRIPTOR_SET_FUNCTIONS(X)                                                           \
    X(qoz_renderer_descriptorset_create, (int window_id, int* id), !id,                           \
      (void)(*id = renderer.descriptorset_create(gpu)))                                           \
    X(qoz_renderer_descriptorset_kill, (int window_id, int id), id == 0,                          \
      (void)renderer.descriptorset_kill(id))                                                      \
    X(qoz_renderer_descriptorset_add_resource_gpu_buffer,                                         \
      (int window_id, int set, int gpu_buffer_id, unsigned long size_parameter,                   \
       int int_parameter, unsigned long* index),                                                  \
      false,                                                                                      \
      add_resource(gpu_buffer_data(window, gpu_buffer_id), index,                                 \
                   [&](vyk::GpuBufferData* buffer) {                                              \
                       return renderer.descriptorset_add_resource_gpu_buffer(                     \
                           set, buffer, size_parameter, int_parameter);                           \
                   }))                                                                            \
    X(qoz_renderer_descriptorset_update_resource_gpu_buffer,                                      \
      (int window_id, int set, unsigned long index, int gpu_buffer_id,                            \
       unsigned long size_parameter, int int_parameter),                                          \
      false,                                                                                      \
      update_resource(gpu_buffer_data(window, gpu_buffer_id),                                     \
                      [&](vyk::GpuBufferData* buffer) {                                           \
                          return renderer.descriptorset_update_resource_gpu_buffer(               \
                              set, index, buffer, size_parameter, int_parameter);                 \
                      }))                                                                         \
    X(qoz_renderer_descriptorset_add_resource_texture,                                            \
      (int window_id, int set, int texture_id, int sampler_id, unsigned long size_parameter,      \
       int int_parameter, unsigned long* index),                                                  \
      false,                                                                                      \
      add_resource(texture_data(window, texture_id), index,                                       \
                   [&](vyk::TextureData* texture) {                                               \
                       return renderer.descriptorset_add_resource_texture(                        \
                           set, texture, renderer.texture_sampler_get(sampler_id),                \
                           size_parameter, int_parameter);                                        \
                   }))                                                                            \
    X(qoz_renderer_descriptorset_update_resource_texture,                                         \
      (int window_id, int set, unsigned long index, int texture_id, int sampler_id,               \
       unsigned long size_parameter, int int_parameter),                                          \
      false,                                                                                      \
      update_resource(texture_data(window, texture_id),                                           \
                      [&](vyk::TextureData* texture) {                                            \
                          return renderer.descriptorset_update_resource_texture(                  \
                              set, index, texture, renderer.texture_sampler_get(sampler_id),      \
                              size_parameter, int_parameter);                                     \
                      }))                                                                         \
    X(qoz_renderer_descriptorset_add_resource_rt_color,                                           \
      (int window_id, int set, int render_target_id, unsigned long size_parameter,                \
       int sampler_id, unsigned long second_size_parameter, int int_parameter,                    \
       unsigned long* index),                                                                     \
      false,                                                                                      \
      add_resource(renderer.gpu_render_target_get(render_target_id), index,                       \
                   [&](vyk::GpuRenderTarget* target) {                                            \
                       return renderer.descriptorset_add_resource_rt_color(                       \
                           set, target, size_parameter, renderer.texture_sampler_get(sampler_id), \
                           second_size_parameter, int_parameter);                                 \
                   }))                                                                            \
    X(qoz_renderer_descriptorset_update_resource_rt_color,                                        \
      (int window_id, int set, unsigned long index, int render_target_id,                         \
       unsigned long size_parameter, int sampler_id, unsigned long second_size_parameter,         \
       int int_parameter),                                                                        \
      false,                                                                                      \
      update_resource(renderer.gpu_render_target_get(render_target_id),                           \
                      [&](vyk::GpuRenderTarget* target) {                                         \
                          return renderer.descriptorset_update_resource_rt_color(                 \
                              set, index, target, size_parameter,                                 \
                              renderer.texture_sampler_get(sampler_id), second_size_parameter,    \
                              int_parameter);                                                     \
                      }))                                                                         \
    X(qoz_renderer_descriptorset_build, (int window_id, int set), false,                          \
      renderer.descriptorset_build(set))                                                          \
    X(qoz_renderer_descriptorset_update, (int window_id, int set), false,                         \
      renderer.descriptorset_update(set))                                                         \
    X(qoz_renderer_descriptorset_bind, (int window_id, int set), false,                           \
      renderer.descriptorset_bind(set))                                                           \
    X(qoz_renderer_descriptorset_add_push_constant_range,                                         \
      (int window_id, int set, unsigned long size_parameter, unsigned long second_size_parameter, \
       int int_parameter),                                                                        \
      false,                                                                                      \
      renderer.descriptorset_add_push_constant_range(set, size_parameter, second_size_parameter,  \
                                                     int_parameter))                              \
    X(qoz_renderer_descriptorset_push_constant_1f,                                                \
      (int window_id, int set, float value, unsigned long size_parameter, int int_parameter),     \
      false,                                                                                      \
      renderer.descriptorset_push_constant(set, &value, sizeof value, size_parameter,             \
                                           int_parameter))                                        \
    X(qoz_renderer_descriptorset_push_constant_1i,                                                \
      (int window_id, int set, int value, unsigned long size_parameter, int int_parameter),       \
      false,                                                                                      \
      renderer.descriptorset_push_constant(set, &value, sizeof value, size_parameter,             \
                                           int_parameter))                                        \
    X(qoz_renderer_descriptorset_push_constant_4f,                                                \
      (int window_id, int set, const float* values, unsigned long size_parameter,                 \
       int int_parameter),                                                                        \
      !values,                                                                                    \
      renderer.descriptorset_push_constant(set, values, 4 * sizeof(float), size_parameter,        \
                                           int_parameter))                                        \
    X(qoz_renderer_descriptorset_push_constant_4i,                                                \
      (int window_id, int set, const int* values, unsigned long size_parameter,                   \
       int int_parameter),                                                                        \
      !values,                                                                                    \
      renderer.descriptorset_push_constant(set, values, 4 * sizeof(int), size_parameter,          \
                                           int_parameter))                                        \
    X(qoz_renderer_descriptorset_push_constant_4x4f,                                              \
      (int window_id, int set, const float* matrix, unsigned long size_parameter,                 \
       int int_parameter),                                                                        \
      !matrix,                                                                                    \
      renderer.descriptorset_push_constant(set, matrix, MATRIX_BYTES, size_parameter,             \
                                           int_parameter))                                        \
    X(qoz_renderer_descriptorset_push_constant_object_matrix,                                     \
      (int window_id, int set, int object_id, unsigned long size_parameter, int int_parameter),   \
      false,                                                                                      \
      push_object_matrix(renderer, window, set, object_id, size_parameter, int_parameter))        \
    X(qoz_renderer_descriptorset_push_constant_camera_view_matrix,                                \
      (int window_id, int set, int camera_id, unsigned long size_parameter, int int_parameter),   \
      false,                                                                                      \
      push_camera_matrix(renderer, window, set, camera_id, false, size_parameter,                 \
                         int_parameter))                                                          \
    X(qoz_renderer_descriptorset_push_constant_camera_projection_matrix,                          \
      (int window_id, int set, int camera_id, unsigned long size_parameter, int int_parameter),   \
      false,                                                                                      \
      push_camera_matrix(renderer, window, set, camera_id, true, size_parameter, int_parameter))

// Most rows turn an id into a list with `command_list_get` and pass the result straight on,
// leaving the answer to the renderer. The v2 and v3 render pass rows feed the single `flag` to two
// renderer arguments, so a script cannot set them apart. The two swapchain rows hand their number
// out through a pointer, refuse a null one, and use (void) so that a count or index of 0 still
// answers 1.
#define QOZ_COMMAND_LIST_FUNCTIONS(X)                                                             \
    X(qoz_renderer_command_list_create, (int window_id, int* id, int kind), false,                \
      create_command_list(renderer, gpu, id, kind))                                               \
    X(qoz_renderer_vk_command_buffer_create,                                                      \
      (int window_id, int renderer_gpu_id, int* id, int kind), false,                             \
      create_command_list(renderer, renderer.renderer_gpu_get(renderer_gpu_id), id, kind))        \
    X(qoz_renderer_command_list_kill, (int window_id, int id), false,                             \
      renderer.command_list_kill(renderer.command_list_get(id)))                                  \
    X(qoz_renderer_command_list_set_current, (int window_id, int id), false,                      \
      renderer.command_list_set_current(gpu, renderer.command_list_get(id)))                      \
    X(qoz_renderer_command_list_open, (int window_id, int id), false,                             \
      renderer.command_list_open(renderer.command_list_get(id)))                                  \
    X(qoz_renderer_command_list_close, (int window_id, int id), false,                            \
      renderer.command_list_close(renderer.command_list_get(id)))                                 \
    X(qoz_renderer_command_list_reset, (int window_id, int id), false,                            \
      renderer.command_list_reset(renderer.command_list_get(id)))                                 \
    X(qoz_renderer_command_list_execute, (int window_id, int id), false,                          \
      renderer.command_list_execute(renderer.command_list_get(id)))                               \
    X(qoz_renderer_command_list_execute_secondary_cmd,                                            \
      (int window_id, int primary_id, int secondary_id), false,                                   \
      renderer.command_list_execute_secondary_cmd(renderer.command_list_get(primary_id),          \
                                                  renderer.command_list_get(secondary_id)))       \
    X(qoz_renderer_command_list_execute_all_secondary_cmds, (int window_id, int id), false,       \
      renderer.command_list_execute_all_secondary_cmds(renderer.command_list_get(id)))            \
    X(qoz_renderer_command_list_frame_begin, (int window_id, int id), false,                      \
      renderer.command_list_frame_begin(renderer.command_list_get(id)))                           \
    X(qoz_renderer_command_list_frame_end, (int window_id, int id), false,                        \
      renderer.command_list_frame_end(renderer.command_list_get(id)))                             \
    X(qoz_renderer_command_list_bundle_begin, (int window_id, int id), false,                     \
      renderer.command_list_bundle_begin(renderer.command_list_get(id)))                          \
    X(qoz_renderer_command_list_bundle_end, (int window_id, int id), false,                       \
      renderer.command_list_bundle_end(renderer.command_list_get(id)))                            \
    X(qoz_renderer_command_list_render_pass_begin, (int window_id, int id, int flag), false,      \
      renderer.command_list_render_pass_begin(renderer.command_list_get(id), flag != 0))          \
    X(qoz_renderer_command_list_render_pass_begin_v2,                                             \
      (int window_id, int id, unsigned int parameter, int flag), false,                           \
      renderer.command_list_render_pass_begin_v2(renderer.command_list_get(id), parameter,        \
                                                 flag != 0, flag != 0))                           \
    X(qoz_renderer_command_list_render_pass_begin_v3,                                             \
      (int window_id, int id, const float* clear_rgba, unsigned int parameter, int flag), false,  \
      renderer.command_list_render_pass_begin_v3(renderer.command_list_get(id), clear_rgba,       \
                                                 parameter, flag != 0, flag != 0))                \
    X(qoz_renderer_command_list_render_pass_end, (int window_id, int id), false,                  \
      renderer.command_list_render_pass_end(renderer.command_list_get(id)))                       \
    X(qoz_renderer_command_list_pipeline_barrier, (int window_id, int id), false,                 \
      renderer.command_list_pipeline_barrier(renderer.command_list_get(id)))                      \
    X(qoz_renderer_swapchain_get_buffer_count, (int window_id, unsigned int* count), !count,      \
      (void)(*count = renderer.swapchain_get_buffer_count(gpu)))                                  \
    X(qoz_renderer_swapchain_get_current_buffer_index, (int window_id, unsigned int* index),      \
      !index, (void)(*index = renderer.swapchain_get_current_buffer_index(gpu)))                  \
    X(qoz_renderer_wait_for_gpu_completion, (int window_id), false,                               \
      renderer.wait_for_gpu_completion(gpu))

// The create row refuses nothing up front, because `create_sampler` already copes with null names
// through its fallbacks and with a null id through `put_if`. The descriptor-set rows for textures
// and render targets take sampler ids too and look them up with the same `texture_sampler_get`.
#define QOZ_SAMPLER_FUNCTIONS(X)                                                                  \
    X(qoz_renderer_texture_sampler_create,                                                        \
      (int window_id, int* id, const char* filtering, const char* addressing, float anisotropy,   \
       unsigned long parameter),                                                                  \
      false, create_sampler(renderer, gpu, id, filtering, addressing, anisotropy, parameter))     \
    X(qoz_renderer_texture_sampler_kill, (int window_id, int id), false,                          \
      renderer.texture_sampler_kill(renderer.texture_sampler_get(id)))                            \
    X(qoz_renderer_texture_sampler_bind, (int window_id, int id), false,                          \
      renderer.texture_sampler_kill(renderer.texture_sampler_get(id)))                            \
    X(qoz_renderer_texture_sampler_d3d12_bind_root, (int window_id), false,                       \
      renderer.texture_sampler_d3d12_bind_root())

// Several rows reorder arguments between the script and the renderer: the font's size moves to the
// end, and the text of the text rows moves forward, ahead of the floats. The font row ends in
// `put_if`, which returns nothing, so it answers 1 whatever id the renderer gave, and the font is
// requested even when `id` is null. The id written there is the way to learn the result.
#define QOZ_D3D12_AND_EVGA_FUNCTIONS(X)                                                           \
    X(qoz_renderer_d3d12_set_graphics_root_constant_u32,                                          \
      (int window_id, unsigned int index, unsigned int value), false,                             \
      renderer.d3d12_set_graphics_root_constant_u32(index, value))                                \
    X(qoz_renderer_d3d12_bind_framebuffer, (int window_id, int command_list_id), false,           \
      renderer.d3d12_bind_framebuffer(renderer.command_list_get(command_list_id)))                \
    X(qoz_renderer_d3d12_font_create,                                                             \
      (int window_id, int* id, const char* font_name, float size, const char* second_text,        \
       const char* third_text, unsigned long parameter),                                          \
      false,                                                                                      \
      put_if(id, renderer.d3d12_font_create(font_name, second_text, third_text, parameter,        \
                                            size)))                                               \
    X(qoz_renderer_d3d12_add_text,                                                                \
      (int window_id, int font_id, float a, float b, float c, float d, float e, float f,          \
       const char* text),                                                                         \
      false, renderer.d3d12_add_text(font_id, text, a, b, c, d, e, f))                            \
    X(qoz_renderer_d3d12_font_reset_all_text_counters, (int window_id), false,                    \
      renderer.d3d12_font_reset_all_text_counters())                                              \
    X(qoz_renderer_d3d12_font_reset_text_counter, (int window_id, int font_id), false,            \
      renderer.d3d12_font_reset_text_counter(font_id))                                            \
    X(qoz_renderer_evga_osd_init,                                                                 \
      (int window_id, int command_list_id, const char* text, float parameter), false,             \
      evga_osd_init(renderer, command_list_id, text, parameter))                                  \
    X(qoz_renderer_evga_osd_terminate, (int window_id), false,                                    \
      (void)renderer.evga_osd_terminate())                                                        \
    X(qoz_renderer_evga_osd_text_reset, (int window_id), false, renderer.evga_osd_text_reset())   \
    X(qoz_renderer_evga_osd_text2d,                                                               \
      (int window_id, int x, int y, float r, float g, float b, float a, const char* text), false, \
      renderer.evga_osd_text2d(x, y, text, r, g, b, a))                                           \
    X(qoz_renderer_evga_osd_draw_font,                                                            \
      (int window_id, int command_list_id, int parameter, int second_parameter), false,           \
      renderer.evga_osd_draw_font(renderer.command_list_get(command_list_id), parameter,          \
                                  second_parameter))                                              \
    X(qoz_renderer_evga_osd_draw_traingle, (int window_id, int command_list_id), false,           \
      renderer.evga_osd_draw_triangle(renderer.command_list_get(command_list_id)))

// The order of the numbers differs between rows: points, lines and triangles take the count first,
// `draw_primitives` takes the first vertex and then the count. Three vertices from the start are
// 3, 0 in the former and 0, 3 in the latter. The primitive type is passed as a plain int, with no
// cast or range test here.
#define QOZ_DRAW_FUNCTIONS(X)                                                                     \
    X(qoz_renderer_tessellation_set_num_patch_vertices, (int window_id, int count), false,        \
      renderer.tessellation_set_num_patch_vertices(count))                                        \
    X(qoz_renderer_draw_points, (int window_id, unsigned int count, unsigned int first), false,   \
      renderer.draw_points(count, first))                                                         \
    X(qoz_renderer_draw_lines, (int window_id, unsigned int count, unsigned int first), false,    \
      renderer.draw_lines(count, first))                                                          \
    X(qoz_renderer_draw_triangles, (int window_id, unsigned int count, unsigned int first),       \
      false, renderer.draw_triangles(count, first))                                               \
    X(qoz_renderer_draw_primitives,                                                               \
      (int window_id, int primitive_type, int first_vertex, int vertex_count), false,             \
      renderer.draw_primitives(primitive_type, first_vertex, vertex_count))

// Turns a row into an exported function. Each parameter list must name its first parameter
// `window_id`. The refusal is evaluated outside the lambda, so it may use the parameters but not
// `renderer` or `gpu`; the call may use all of them. The using directive makes the helpers above
// visible at global scope. Capturing by reference is sound because `run` finishes with the lambda
// before it returns. A comma in a row must lie inside parentheses, or the preprocessor splits the
// argument there.
#define QOZ_ON_WINDOW(name, params, refused, call)                                                \
    QOZ_API int name params                                                                       \
    {                                                                                             \
        using namespace qoz::capi;                                                                \
        return run(window_id, refused,                                                            \
                   [&](vyk::Renderer& renderer, [[maybe_unused]] qoz::Window3D& window,           \
                       [[maybe_unused]] vyk::RendererGpu* gpu) { return call; });                 \
    }

extern "C" {

// Each table is expanded once, so adding a row to a table is enough to define its function. With C
// linkage there is no overloading: two rows may not share a name, even with different parameters,
// which is why variants carry suffixes such as _v2 and _v3.
QOZ_PIPELINE_STATE_FUNCTIONS(QOZ_ON_WINDOW)
QOZ_DESCRIPTOR_SET_FUNCTIONS(QOZ_ON_WINDOW)
QOZ_COMMAND_LIST_FUNCTIONS(QOZ_ON_WINDOW)
QOZ_SAMPLER_FUNCTIONS(QOZ_ON_WINDOW)
QOZ_D3D12_AND_EVGA_FUNCTIONS(QOZ_ON_WINDOW)
QOZ_DRAW_FUNCTIONS(QOZ_ON_WINDOW)

}  // extern "C"

// ---- Vulkan information ----

namespace qoz {
namespace capi {
namespace {

// Also the position of the terminator: characters fill places 0 to 62 and the zero goes to place
// 63, which makes 64 bytes in all.
constexpr size_t VK_TEXT_CHARACTERS = 63;

// At most 63 characters and a terminator into the caller's 64 bytes; false, nothing written,
// without a buffer or a text.
bool copy_vk_text(char* out, const char* text)
{
    if (!out || !text)
        return false;
    // strncpy fills the rest of its range with zeros, so all 64 bytes are written even for a short
    // text: a name of 10 characters gives 10 characters, 53 zeros and then the terminator. A
    // caller with a smaller buffer would be overrun however short the name is. Longer texts are
    // cut without notice.
    strncpy(out, text, VK_TEXT_CHARACTERS);
    out[VK_TEXT_CHARACTERS] = '\0';
    return true;
}

// Writes the count when there is a Vulkan renderer and somewhere to write it.
template <class Read>
int write_vk_count(unsigned long* count, Read&& read)
{
    // These functions do not go through `run`: they ask for the Vulkan renderer itself, not the
    // renderer of a window, so no window id is needed.
    Renderer* vulkan = vyk::aux::vk_get_renderer();
    // Tested before `read`, so with nowhere to write the renderer is not asked at all. The answer
    // says whether the count was written, not whether it is above zero: a count of 0 still answers
    // 1.
    if (!vulkan || !count)
        return 0;
    *count = static_cast<unsigned long>(read(*vulkan));
    return 1;
}

// Fetches one text from the Vulkan renderer and copies it into the caller's 64-byte buffer. The
// answer is 0 without a renderer, without a buffer, or when the renderer gives a null text, and in
// those cases the buffer is left as it was.
template <class Read>
int write_vk_text(char* out, Read&& read)
{
    Renderer* vulkan = vyk::aux::vk_get_renderer();
    // The conditional applies to the whole `&&` expression, and the short circuit keeps `read`
    // from running without a renderer. Unlike in `write_vk_count`, the renderer is asked before
    // the buffer is tested, since the text is an argument of the copy.
    return vulkan && copy_vk_text(out, read(*vulkan)) ? 1 : 0;
}

}  // namespace
}  // namespace capi
}  // namespace qoz

extern "C" {

// Passes on the outcome as 0 or 1, unlike the cleanup below, whose outcome is not reported.
QOZ_API int qoz_vk_init() { return vyk::aux::vk_init() ? 1 : 0; }

// Answers 1 in every case, so a script cannot use it to learn whether there was anything to clean
// up.
QOZ_API int qoz_vk_cleanup()
{
    (void)vyk::aux::vk_cleanup();
    return 1;
}

// The first argument has no effect, here and in the functions below that take one, but it must
// still be passed because it holds a place in the exported signature.
QOZ_API int qoz_vk_instance_get_num_extensions(int /*unused*/, unsigned long* count)
{
    return qoz::capi::write_vk_count(
        count, [](vyk::Renderer& vulkan) { return vulkan.vk_instance_get_num_extensions(); });
}

QOZ_API int qoz_vk_instance_get_extension_name(int /*unused*/, unsigned long index, char* name)
{
    // The index goes to the renderer without a range test here. If the renderer answers with null,
    // `copy_vk_text` turns that into 0. Capturing by reference is fine, as the lambda is used only
    // during this call.
    return qoz::capi::write_vk_text(name, [&](vyk::Renderer& vulkan) {
        return vulkan.vk_instance_get_extension_name(index);
    });
}

// Gives the number of GPUs the Vulkan renderer reports. The functions below take a `gpu` value to
// say which one they ask about.
QOZ_API int qoz_vk_get_num_gpus(int /*unused*/, unsigned long* count)
{
    return qoz::capi::write_vk_count(
        count, [](vyk::Renderer& vulkan) { return vulkan.vk_get_num_gpus(); });
}

QOZ_API int qoz_vk_gpu_get_name(int /*unused*/, unsigned long gpu, char* name)
{
    // The name is cut at 63 characters by the shared copy, so two long names that differ only
    // after that point look the same to a script.
    return qoz::capi::write_vk_text(
        name, [&](vyk::Renderer& vulkan) { return vulkan.vk_gpu_get_name(gpu); });
}

// Gives two numbers in one call, each of them optional, which is why it does not use
// `write_vk_count`: that helper refuses a null pointer.
QOZ_API int qoz_vk_gpu_get_device_id(int /*unused*/, unsigned long gpu, unsigned long* vendor_id,
                                     unsigned long* device_id)
{
    vyk::Renderer* vulkan = vyk::aux::vk_get_renderer();
    if (!vulkan)
        return 0;
    // Each number is asked for only when it has somewhere to go. With both pointers null, nothing
    // is asked and the answer is still 1, as long as there is a Vulkan renderer.
    if (vendor_id)
        *vendor_id = static_cast<unsigned long>(vulkan->vk_gpu_get_vendor_id(gpu));
    if (device_id)
        *device_id = static_cast<unsigned long>(vulkan->vk_gpu_get_device_id(gpu));
    return 1;
}

QOZ_API int qoz_vk_gpu_get_num_extensions(int /*unused*/, unsigned long gpu,
                                          unsigned long* count)
{
    // Counts the extensions of one GPU, where `qoz_vk_instance_get_num_extensions` counts those of
    // the instance. The two lists are separate, so a count from one does not bound an index into
    // the other.
    return qoz::capi::write_vk_count(
        count, [&](vyk::Renderer& vulkan) { return vulkan.vk_gpu_get_num_extensions(gpu); });
}

// Takes two numbers of the same type, the GPU first and then the extension. Swapping them compiles
// without complaint, so the order needs care here and in the lambda.
QOZ_API int qoz_vk_gpu_get_extension_name(int /*unused*/, unsigned long gpu, unsigned long index,
                                          char* name)
{
    return qoz::capi::write_vk_text(name, [&](vyk::Renderer& vulkan) {
        return vulkan.vk_gpu_get_extension_name(gpu, index);
    });
}

QOZ_API int qoz_vk_gpu_get_api_version(int /*unused*/, unsigned long gpu, unsigned int* major,
                                       unsigned int* minor, unsigned int* patch)
{
    vyk::Renderer* vulkan = vyk::aux::vk_get_renderer();
    // The three pointers go to the renderer as given, with no null test here, and its own answer
    // decides the result. Without a Vulkan renderer the short circuit answers 0 and the three
    // values stay as they were.
    return vulkan && vulkan->vk_gpu_get_api_version(gpu, major, minor, patch) ? 1 : 0;
}

}  // extern "C"

// This file's macros end here: the library compiles its files in batches, one translation
// unit a batch.
#undef QOZ_PIPELINE_STATE_FUNCTIONS
#undef QOZ_DESCRIPTOR_SET_FUNCTIONS
#undef QOZ_COMMAND_LIST_FUNCTIONS
#undef QOZ_SAMPLER_FUNCTIONS
#undef QOZ_D3D12_AND_EVGA_FUNCTIONS
#undef QOZ_DRAW_FUNCTIONS
#undef QOZ_ON_WINDOW
