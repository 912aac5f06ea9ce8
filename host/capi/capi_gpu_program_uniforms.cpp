// The GPU-program functions of the script API that feed a program: uniform values sent at once
// or stored for the next uniform bind, block queries and bindings, the vertex-attribute slots,
// and the matrices of cameras and objects.
#include "host/capi/capi_gpu_program_uniforms.h"
#include "host/capi/capi_gpu_program_sized.h"

#include <cstring>

#include "core/base/mat4.h"
#include "core/engine/core_facade.h"
#include "core/foundation/renderer.h"
#include "core/foundation/uniform_value.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/scene/camera.h"
#include "host/base/utils.h"
#include "host/capi/capi_lookup.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::Camera;
using vyk::GpuProgram;
using vyk::GpuProgramData;
using vyk::mat4;
using vyk::Object;
using vyk::Renderer;
using vyk::UniformValue;
using vyk::uniform_vector;

// The most a slot's name takes of the caller's buffer, which must hold at least this many bytes.
// The terminator is not counted in it: a name of 127 characters or more fills all of them, so a
// 128th byte that the caller has zeroed is what ends the string.
constexpr size_t ATTRIB_NAME_COPIED = 127;

// ---- Finding what a function works on ----

// The window's program and the renderer it draws with; a miss leaves `program` null.
struct Target {
    // Null is the one sign of a miss. A renderer may be set beside a null program, when the window
    // exists and the program id does not, so callers test this field and not the other.
    GpuProgram* program = nullptr;
    // Null with a program present is no failure: set_uniform then stores the value. Functions that
    // call the renderer itself get their target from drawing_target_of, which rules this case out.
    Renderer* renderer = nullptr;

    // Dereferences the program without a test, so it may be called only after the target was found
    // to hold one. A const Target still gives a record that can be changed, which the stored
    // setters rely on.
    GpuProgramData* data() const { return program->get_data_ptr(); }
};

// Looks the window up once and takes both the program and the renderer from it. An unknown window
// gives two nulls. A window without a renderer still gives its program, which is enough for the
// functions that work on the record alone.
[[gnu::always_inline]] inline Target target_of(int window_id, int program_id)
{
    Target found;
    qoz::Window3D* window = capi::window(window_id);
    if (!window)
        return found;
    found.program = capi::node_in_as<GpuProgram>(window, program_id, vyk::NODE_TYPE_GPU_PROGRAM);
    found.renderer = window->get_renderer();
    return found;
}

// The same for operations that cannot do without the renderer.
Target drawing_target_of(int window_id, int program_id)
{
    Target found = target_of(window_id, program_id);
    // Dropping the program folds both misses into one, so that a caller who has tested the program
    // may use the renderer without a second test.
    if (!found.renderer)
        found.program = nullptr;
    return found;
}

// The pointer forms' road: a null renderer means "store", any other must be one that a live
// window draws with; the program must be a live engine program. A miss leaves `program` null.
Target live_target_of(void* renderer, void* program)
{
    Target found;
    if (renderer) {
        found.renderer = capi::live_renderer(renderer);
        // Leaves before the program is looked up. Going on would return a program with a null
        // renderer, which set_uniform reads as "store", and a value meant for an unknown renderer
        // would land in the record instead of being refused.
        if (!found.renderer)
            return found;
    }
    found.program = capi::live_node_as<GpuProgram>(program, vyk::NODE_TYPE_GPU_PROGRAM);
    return found;
}

// A pointer that may be null; any other value must be a live node of the kind. False for a
// pointer that is neither, so that the caller touches nothing.
template <class T>
bool optional_live(void* pointer, vyk::NODE_TYPE kind, T** found)
{
    *found = pointer ? capi::live_node_as<T>(pointer, kind) : nullptr;
    // A null pointer gives true with null found, a live node of the kind gives true with the node,
    // and anything else gives false with null found. A null result alone thus does not tell "left
    // out" from "refused"; the return value does.
    return !pointer || *found;
}

// ---- Uniform values: one road for every setter ----

// The window's program, with the renderer to send through only when the value goes at once.
// Inlined, as the setter below, into every single-value setter: scripts call those per draw.
[[gnu::always_inline]] inline Target sent_if(int window_id, int program_id, bool send_now)
{
    // The window may turn out to have no renderer. The program then comes back with a null one,
    // and set_uniform stores the value instead of refusing it.
    if (send_now)
        return target_of(window_id, program_id);
    // Stored: the window's program alone, which its window id finds in one lookup.
    Target found;
    // The renderer stays null on purpose: that is what sends set_uniform down its storing branch.
    found.program = capi::node_as<GpuProgram>(window_id, program_id, vyk::NODE_TYPE_GPU_PROGRAM);
    return found;
}

// The target for setters that have no send_now argument. The value waits in the record until the
// program's uniforms are bound.
Target stored_in(int window_id, int program_id) { return sent_if(window_id, program_id, false); }

// The program's setter: sent when the target has a renderer, else stored in its record list
// straight away, as the program's setter would. 0 for a null name, a missing program, or a
// value the program refuses (a null array or matrix, a negative count).
[[gnu::always_inline]] inline int set_uniform(const Target& target, const char* name,
                                               const UniformValue& value)
{
    // Both tests come before the branch because either road goes through the program, and a
    // missing window, program or live pointer has by now become a null program.
    if (!name || !target.program)
        return 0;
    // Goes to the record directly. A false from it, as for a refused array, becomes 0 just as a
    // missing program does, so the caller cannot tell the two apart.
    if (!target.renderer)
        return target.data()->set_uniform(name, value) ? 1 : 0;
    // The value is a temporary of the calling setter and lives until this call returns, which is
    // long enough for the reference taken here.
    return target.program->set_uniform(target.renderer, name, value) ? 1 : 0;
}

// The answer of an operation of the program's record: its uniform list, whose setters store
// and refuse a null name or values and a negative count themselves, or its attribute slots.
template <class Operation, class... Values>
int with_record(int window_id, int program_id, Operation operation, Values... values)
{
    // Takes the plain target and not the drawing one, so these functions also work in a window
    // that has no renderer yet.
    const Target target = target_of(window_id, program_id);
    if (!target.program)
        return 0;
    // Calls the member function handed in as a pointer on the program's record and turns its
    // result into 1 or 0. The values are taken by copy with the types of the caller's arguments,
    // so a caller casts first where the operation wants another type, as the subroutine setter
    // does with its stage.
    return (target.data()->*operation)(values...) ? 1 : 0;
}

// ---- Matrices ----

const mat4& view_of(Camera* camera) { return *camera->get_view_matrix(); }
// Like view_of, needs a camera that is not null and returns a reference to the camera's own
// matrix, not a copy. Whoever wants to change the result copies it first, as set_mvp does.
const mat4& projection_of(Camera* camera) { return *camera->get_projection_matrix(); }

// False for null and for an empty text alike. Where the two must differ, as with the view name in
// set_model_view_projection, the pointer is tested by itself.
bool uniform_named(const char* name) { return name && *name; }

// Passes one matrix under the name. The renderer may be null, as it is from the pointer forms
// without one and from the camera and object setters, which hand in null themselves. The answer of
// the program is not passed back.
void set_matrix(GpuProgram* program, Renderer* renderer, const char* name, const mat4& m)
{
    program->set_uniform_4x4fv(renderer, name, m.ptr(), 1);
}

// Projection x view x model; without an object the model is the identity.
void set_mvp(GpuProgram* program, Renderer* renderer, const char* name, Camera* camera,
             Object* object)
{
    // A copy, so that multiplying the object's transform in leaves the camera's own view matrix as
    // it was.
    mat4 model_view = view_of(camera);
    // The object goes on the right, so its transform applies to a vertex before the view does.
    // With a view that shifts by -5 along z and an object placed at z = 2, model_view shifts by
    // -3.
    if (object)
        model_view = model_view * object->get_absolute_transform();
    // The projection goes on the left because it must apply last. Matrix products do not commute,
    // so swapping the operands would give another matrix.
    set_matrix(program, renderer, name, projection_of(camera) * model_view);
}

// The projection goes only with a view name, even an empty one: kept, scripts pass "" to send
// the projection alone.
void set_model_view_projection(GpuProgram* program, Renderer* renderer, Camera* camera,
                               const char* view_name, const char* projection_name, Object* object,
                               const char* model_name)
{
    // A null view name skips the projection too: null with "proj" sends nothing, "" with "proj"
    // sends the projection, and "view" with "proj" sends both.
    if (camera && view_name) {
        if (*view_name)
            set_matrix(program, renderer, view_name, view_of(camera));
        if (uniform_named(projection_name))
            set_matrix(program, renderer, projection_name, projection_of(camera));
    }
    // Does not depend on the camera part. A call without a camera can still send the model matrix,
    // and a missing object leaves the view and projection as sent.
    if (object && uniform_named(model_name))
        set_matrix(program, renderer, model_name, object->get_absolute_transform());
}

}  // namespace

extern "C" {

// ---- Uniform values ----

QOZ_API int QOZ_C_GpuProgram_Set_Uniform_1i(int window_id, int program_id, const char* name, int x,
                                            bool send_now)
{
    // The pattern of the setters below: sent_if picks the road from send_now, uniform_vector packs
    // the components, and set_uniform does all the refusing. The template argument names the
    // component type outright, so the integer setters and the float ones differ by it and not by
    // deduction.
    return set_uniform(sent_if(window_id, program_id, send_now), name, uniform_vector<int>(x));
}

QOZ_API int QOZ_C_GpuProgram_Set_Uniform_2i(int window_id, int program_id, const char* name, int x,
                                            int y, bool send_now)
{
    return set_uniform(sent_if(window_id, program_id, send_now), name, uniform_vector<int>(x, y));
}

QOZ_API int QOZ_C_GpuProgram_Set_Uniform_3i(int window_id, int program_id, const char* name, int x,
                                            int y, int z, bool send_now)
{
    // The number of arguments sets the width of the vector, so three components here make a
    // three-component value and not a four-component one with a zero.
    return set_uniform(sent_if(window_id, program_id, send_now), name,
                       uniform_vector<int>(x, y, z));
}

QOZ_API int QOZ_C_GpuProgram_Set_Uniform_4i(int window_id, int program_id, const char* name, int x,
                                            int y, int z, int w, bool send_now)
{
    return set_uniform(sent_if(window_id, program_id, send_now), name,
                       uniform_vector<int>(x, y, z, w));
}

QOZ_API int QOZ_C_GpuProgram_Set_Uniform_1f(int window_id, int program_id, const char* name,
                                            float x, bool send_now)
{
    // The float counterpart of the 1i setter. The two are not interchangeable in a shader: a float
    // uniform wants this one even for a whole number.
    return set_uniform(sent_if(window_id, program_id, send_now), name, uniform_vector<float>(x));
}

QOZ_API int qoz_gpu_program_set_uniform2f(int window_id, int program_id, const char* name, float x,
                                          float y, bool send_now)
{
    return set_uniform(sent_if(window_id, program_id, send_now), name, uniform_vector<float>(x, y));
}

QOZ_API int qoz_gpu_program_set_uniform3f(int window_id, int program_id, const char* name, float x,
                                          float y, float z, bool send_now)
{
    return set_uniform(sent_if(window_id, program_id, send_now), name,
                       uniform_vector<float>(x, y, z));
}

// Hot: every draw runs it (see Mesh::render for why functions are marked so).
[[gnu::hot]]
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_4f(int window_id, int program_id, const char* name,
                                            float x, float y, float z, float w, bool send_now)
{
    // Takes the same inlined road as the other single-value setters. With send_now off it costs
    // one program lookup and a store in the record, without asking the window for its renderer.
    return set_uniform(sent_if(window_id, program_id, send_now), name,
                       uniform_vector<float>(x, y, z, w));
}

// The unsigned setters have no send_now argument: the value goes to the record and waits for the
// next uniform bind. They need a type of their own because a value such as 4000000000 is beyond
// the largest int, 2147483647.
QOZ_API int qoz_gpu_program_set_uniform_1ui(int window_id, int program_id, const char* name,
                                            unsigned int x)
{
    return set_uniform(stored_in(window_id, program_id), name, uniform_vector<unsigned int>(x));
}

QOZ_API int qoz_gpu_program_set_uniform_2ui(int window_id, int program_id, const char* name,
                                            unsigned int x, unsigned int y)
{
    return set_uniform(stored_in(window_id, program_id), name, uniform_vector<unsigned int>(x, y));
}

QOZ_API int qoz_gpu_program_set_uniform_3ui(int window_id, int program_id, const char* name,
                                            unsigned int x, unsigned int y, unsigned int z)
{
    return set_uniform(stored_in(window_id, program_id), name,
                       uniform_vector<unsigned int>(x, y, z));
}

QOZ_API int qoz_gpu_program_set_uniform_4ui(int window_id, int program_id, const char* name,
                                            unsigned int x, unsigned int y, unsigned int z,
                                            unsigned int w)
{
    return set_uniform(stored_in(window_id, program_id), name,
                       uniform_vector<unsigned int>(x, y, z, w));
}

// Stored like the unsigned setters. The component stays a double all the way into the value:
// passed through a float, 16777217 would come out as 16777216.
QOZ_API int qoz_gpu_program_set_uniform_1d(int window_id, int program_id, const char* name,
                                           double x)
{
    return set_uniform(stored_in(window_id, program_id), name, uniform_vector<double>(x));
}

QOZ_API int qoz_gpu_program_set_uniform_2d(int window_id, int program_id, const char* name,
                                           double x, double y)
{
    return set_uniform(stored_in(window_id, program_id), name, uniform_vector<double>(x, y));
}

QOZ_API int qoz_gpu_program_set_uniform_3d(int window_id, int program_id, const char* name,
                                           double x, double y, double z)
{
    return set_uniform(stored_in(window_id, program_id), name, uniform_vector<double>(x, y, z));
}

QOZ_API int qoz_gpu_program_set_uniform_4d(int window_id, int program_id, const char* name,
                                           double x, double y, double z, double w)
{
    return set_uniform(stored_in(window_id, program_id), name, uniform_vector<double>(x, y, z, w));
}

// Carries a full 64-bit number, which the bindless texture setter below needs for its handle. A
// 32-bit setter would cut off the upper half.
QOZ_API int qoz_gpu_program_set_uniform_1ui64(int window_id, int program_id, const char* name,
                                              unsigned long long x)
{
    return set_uniform(stored_in(window_id, program_id), name,
                       uniform_vector<unsigned long long>(x));
}

QOZ_API int qoz_gpu_program_set_uniform_4x4_matrix(int window_id, int program_id, const char* name,
                                                   const float* m)
{
    // One matrix of size 4, so m must point to 16 floats. A null m is refused by the record and
    // answers 0.
    return set_uniform(stored_in(window_id, program_id), name, UniformValue::matrices(m, 1, 4));
}

// In the array setters `count` is a number of elements, not of scalars, and the last argument of
// UniformValue::array is the components per element. Here they are the same; with two components
// and a count of 3 the caller must provide 6 ints.
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_1iv(int window_id, int program_id, const char* name,
                                             const int* values, int count)
{
    return set_uniform(stored_in(window_id, program_id), name,
                       UniformValue::array(values, count, 1));
}

QOZ_API int QOZ_C_GpuProgram_Set_Uniform_2iv(int window_id, int program_id, const char* name,
                                             const int* values, int count)
{
    return set_uniform(stored_in(window_id, program_id), name,
                       UniformValue::array(values, count, 2));
}

// Three components per element, packed without padding: a count of 2 stands for 6 ints in a row. A
// fourth, unused int per element would shift all the elements after the first.
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_3iv(int window_id, int program_id, const char* name,
                                             const int* values, int count)
{
    return set_uniform(stored_in(window_id, program_id), name,
                       UniformValue::array(values, count, 3));
}

QOZ_API int QOZ_C_GpuProgram_Set_Uniform_4iv(int window_id, int program_id, const char* name,
                                             const int* values, int count)
{
    return set_uniform(stored_in(window_id, program_id), name,
                       UniformValue::array(values, count, 4));
}

// The float arrays follow the int ones. The element type comes from the pointer, so only the
// component count is written out in each of the four.
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_1fv(int window_id, int program_id, const char* name,
                                             const float* values, int count)
{
    return set_uniform(stored_in(window_id, program_id), name,
                       UniformValue::array(values, count, 1));
}

QOZ_API int QOZ_C_GpuProgram_Set_Uniform_2fv(int window_id, int program_id, const char* name,
                                             const float* values, int count)
{
    return set_uniform(stored_in(window_id, program_id), name,
                       UniformValue::array(values, count, 2));
}

QOZ_API int QOZ_C_GpuProgram_Set_Uniform_3fv(int window_id, int program_id, const char* name,
                                             const float* values, int count)
{
    return set_uniform(stored_in(window_id, program_id), name,
                       UniformValue::array(values, count, 3));
}

// Four floats per element, so a count of 8 needs 32 floats behind the pointer. None of these
// setters limits the count itself or warns; script callers first ask
// gpu_program_uniform_array_count how many elements to pass.
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_4fv(int window_id, int program_id, const char* name,
                                             const float* values, int count)
{
    return set_uniform(stored_in(window_id, program_id), name,
                       UniformValue::array(values, count, 4));
}

QOZ_API int qoz_gpu_program_set_uniform_1ui64v(int window_id, int program_id, const char* name,
                                               const unsigned long long* values, int count)
{
    return set_uniform(stored_in(window_id, program_id), name,
                       UniformValue::array(values, count, 1));
}

// The pointer forms have no send_now argument. The renderer pointer takes that part: null stores
// the value, a live renderer sends it at once, and an unknown one answers 0 without storing.
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_1i_ptr(void* renderer, void* program, const char* name,
                                                int x)
{
    return set_uniform(live_target_of(renderer, program), name, uniform_vector<int>(x));
}

QOZ_API int QOZ_C_GpuProgram_Set_Uniform_1f_ptr(void* renderer, void* program, const char* name,
                                                float x)
{
    return set_uniform(live_target_of(renderer, program), name, uniform_vector<float>(x));
}

QOZ_API int qoz_gpu_program_set_uniform2f_ptr(void* renderer, void* program, const char* name,
                                              float x, float y)
{
    return set_uniform(live_target_of(renderer, program), name, uniform_vector<float>(x, y));
}

QOZ_API int qoz_gpu_program_set_uniform3f_ptr(void* renderer, void* program, const char* name,
                                              float x, float y, float z)
{
    return set_uniform(live_target_of(renderer, program), name, uniform_vector<float>(x, y, z));
}

// A program pointer that is not a live GPU program gives a null program in the target, so the call
// answers 0 whatever the renderer was.
QOZ_API int QOZ_C_GpuProgram_Set_Uniform_4f_ptr(void* renderer, void* program, const char* name,
                                                float x, float y, float z, float w)
{
    return set_uniform(live_target_of(renderer, program), name, uniform_vector<float>(x, y, z, w));
}

QOZ_API int qoz_gpu_program_set_uniform_1ui64_bindless_texture(int window_id, int program_id,
                                                               const char* name, int texture_id)
{
    // The texture is looked up in the same window as the program. An unknown id and a node of
    // another kind both come back as null.
    auto* texture = capi::node_as<vyk::Texture>(window_id, texture_id, vyk::NODE_TYPE_TEXTURE);
    vyk::TextureData* texture_data = texture ? texture->get_data_ptr() : nullptr;
    if (!texture_data) return 0;
    // Passes on the handle as it stands at this moment. The record gets a plain number with no tie
    // to the texture, so a texture whose handle changes later needs another call. The program and
    // the name are checked by the setter called here.
    return qoz_gpu_program_set_uniform_1ui64(window_id, program_id, name,
                                             texture_data->bindless_handle);
}

QOZ_API int qoz_gpu_program_set_uniform_subroutine(int window_id, int program_id, int shader_type,
                                                   const char* uniform_name,
                                                   const char* subroutine_name)
{
    // The stage indexes the program's per-stage subroutine tables: the record refuses any
    // stage outside 0 to 5.
    return with_record(window_id, program_id, &GpuProgramData::set_uniform_subroutine,
                       static_cast<vyk::GPU_SHADER_TYPE>(shader_type), uniform_name,
                       subroutine_name);
}

// The key names the place in the record and is passed on as it comes. The three gpu_buffer setters
// differ only in the value they carry and answer what the record answers.
QOZ_API int qoz_gpu_program_gpu_buffer_set_uniform_1i(int window_id, int program_id,
                                                      unsigned long key, int x)
{
    return with_record(window_id, program_id, &GpuProgramData::gpu_buffer_set_uniform_1i, key, x);
}

QOZ_API int qoz_gpu_program_gpu_buffer_set_uniform_1f(int window_id, int program_id,
                                                      unsigned long key, float x)
{
    return with_record(window_id, program_id, &GpuProgramData::gpu_buffer_set_uniform_1f, key, x);
}

QOZ_API int qoz_gpu_program_gpu_buffer_set_uniform_4f(int window_id, int program_id,
                                                      unsigned long key, float x, float y, float z,
                                                      float w)
{
    return with_record(window_id, program_id, &GpuProgramData::gpu_buffer_set_uniform_4f, key, x, y,
                       z, w);
}

QOZ_API int qoz_gpu_program_bind_uniforms(int window_id, int program_id)
{
    const Target target = drawing_target_of(window_id, program_id);
    // The test of the program comes first and also vouches for the renderer, since
    // drawing_target_of clears the program when there is none. This is the step that sends what
    // the storing setters have gathered in the record.
    return target.program && target.program->bind_uniforms(target.renderer) ? 1 : 0;
}

// ---- Blocks ----

QOZ_API int qoz_gpu_program_get_uniform_block_size(int window_id, int program_id,
                                                   const char* block_name, unsigned int block_index,
                                                   unsigned long* size)
{
    const Target target = drawing_target_of(window_id, program_id);
    // On a refusal the size is left untouched, so the caller should read it only after an answer
    // of 1.
    if (!size || !target.program)
        return 0;
    *size = static_cast<unsigned long>(
        target.program->get_uniform_block_size(target.renderer, block_name, block_index));
    // Says that there was a program and a renderer to ask, not that the block was found. What the
    // program gives for an unknown block ends up in `size` like any other result.
    return 1;
}

QOZ_API int qoz_gpu_program_set_uniform_block_binding(int window_id, int program_id,
                                                      unsigned int block_index,
                                                      unsigned int binding_point)
{
    const Target target = drawing_target_of(window_id, program_id);
    // The answer is the program's own. The index is the linked program's number for the block, as
    // qoz_gpu_program_get_interface_block_index can give it; the binding point is the slot that a
    // buffer is attached to.
    return target.program && target.program->set_uniform_block_binding(target.renderer, block_index,
                                                                       binding_point)
               ? 1
               : 0;
}

QOZ_API int qoz_gpu_program_set_shader_storage_block_binding(int window_id, int program_id,
                                                             unsigned int block_index,
                                                             unsigned int binding_point)
{
    const Target target = drawing_target_of(window_id, program_id);
    // Works as the uniform-block form above does, but for storage blocks. The two kinds are
    // numbered apart, so an index asked for one kind must not be used with the other.
    return target.program && target.program->set_shader_storage_block_binding(
                                 target.renderer, block_index, binding_point)
               ? 1
               : 0;
}

QOZ_API int qoz_gpu_program_get_interface_block_index(int window_id, int program_id,
                                                      const char* kind, const char* block_name,
                                                      unsigned int* index)
{
    const Target target = drawing_target_of(window_id, program_id);
    // All the pointers are tested before the program is asked, so a refused call leaves the
    // caller's index as it was.
    if (!kind || !block_name || !index || !target.program)
        return 0;
    *index = target.program->get_interface_block_index(target.renderer, kind, block_name);
    return 1;
}

QOZ_API int qoz_gpu_program_get_uniform_size_and_offset(int window_id, int program_id,
                                                        const char* name, int* size, int* offset)
{
    const Target target = drawing_target_of(window_id, program_id);
    // Here 1 depends on the program's own answer too, unlike the block-size query, which answers 1
    // once the program has been asked.
    return name && target.program &&
                   target.program->get_uniform_size_and_offset(target.renderer, name, size, offset)
               ? 1
               : 0;
}

QOZ_API int qoz_gpu_program_get_uniform_array_stride(int window_id, int program_id,
                                                     const char* name, int* stride)
{
    const Target target = drawing_target_of(window_id, program_id);
    return name && target.program &&
                   target.program->get_uniform_array_stride(target.renderer, name, stride)
               ? 1
               : 0;
}

// ---- Vertex-attribute slots ----

QOZ_API int qoz_gpu_program_init_vertex_attribs_name_and_loc(int window_id, int program_id,
                                                             int named)
{
    // Any nonzero number counts as true, negative ones included. Writing the comparison also gives
    // the template a bool to deduce, which is the argument the operation gets.
    return with_record(window_id, program_id, &GpuProgramData::init_default_vertex_attribs,
                       named != 0);
}

QOZ_API int qoz_gpu_program_set_vertex_attrib(int window_id, int program_id, const char* name,
                                              int index)
{
    return with_record(window_id, program_id, &GpuProgramData::set_vertex_attrib, name, index);
}

QOZ_API int qoz_gpu_program_set_vertex_attrib_name(int window_id, int program_id,
                                                   unsigned long index, const char* name)
{
    return with_record(window_id, program_id, &GpuProgramData::set_vertex_attrib_name, index, name);
}

QOZ_API int qoz_gpu_program_get_vertex_attrib_name(int window_id, int program_id,
                                                   unsigned long index, char* name)
{
    const Target target = target_of(window_id, program_id);
    // One null stands for two misses, no program and no name from the program at that index. Both
    // answer 0 below, before anything is written to the buffer.
    const char* slot = target.program ? target.program->get_vertex_attrib_name(index) : nullptr;
    if (!name || !slot)
        return 0;
    // strncpy writes exactly 127 bytes: a name of 8 characters is followed by 119 zeros, while a
    // name of 127 or more gets no terminator. The byte after them is not touched.
    strncpy(name, slot, ATTRIB_NAME_COPIED);
    return 1;
}

QOZ_API int qoz_gpu_program_bind_vertex_attrib_location(int window_id, int program_id,
                                                        const char* name, int location)
{
    const Target target = drawing_target_of(window_id, program_id);
    // Goes straight to the renderer with the program's record instead of through the program. The
    // && order matters, as target.data() and the renderer may be used only once the program is
    // known to be there.
    return name && target.program &&
                   target.renderer->gpu_program_bind_vertex_attrib_location(target.data(), name,
                                                                            location)
               ? 1
               : 0;
}

QOZ_API int qoz_gpu_program_get_vertex_attrib_location(int window_id, int program_id,
                                                       const char* name, int* location)
{
    const Target target = drawing_target_of(window_id, program_id);
    // Only the output pointer and the target are tested. The location is written as the program
    // gives it and the answer is 1 whatever the value, so the caller has to look at the location
    // itself.
    if (!location || !target.program)
        return 0;
    *location = target.program->get_vertex_attrib_location(target.renderer, name);
    return 1;
}

QOZ_API int qoz_gpu_program_set_generic_vertex_attribs_state(int window_id, int program_id,
                                                             int state)
{
    const Target target = target_of(window_id, program_id);
    if (!target.program)
        return 0;
    // The program's setter gives nothing back to report, so finding the program is what the answer
    // of 1 stands for. No renderer is needed, as this is a flag of the program.
    target.program->set_use_generic_vertex_attribs_state(state != 0);
    return 1;
}

QOZ_API int qoz_gpu_program_get_generic_vertex_attribs_state(int window_id, int program_id,
                                                             int* state)
{
    const Target target = target_of(window_id, program_id);
    if (!state || !target.program)
        return 0;
    *state = target.program->get_use_generic_vertex_attribs_state() ? 1 : 0;
    return 1;
}

// ---- Camera and object matrices ----

QOZ_API int qoz_gpu_program_set_uniform_camera_matrices(int window_id, int program_id,
                                                        int camera_id, const char* view_name,
                                                        const char* projection_name)
{
    // The window must have a renderer for the call to be accepted, although the matrices below are
    // handed over without it.
    const Target target = drawing_target_of(window_id, program_id);
    Camera* camera = capi::node_as<Camera>(window_id, camera_id, vyk::NODE_TYPE_CAMERA);
    if (!target.program || !camera)
        return 0;
    // Each name is tested for null alone and by itself, so the view or the projection can go
    // without the other. With both names null the call sets nothing and still answers 1.
    if (view_name)
        set_matrix(target.program, nullptr, view_name, view_of(camera));
    if (projection_name)
        set_matrix(target.program, nullptr, projection_name, projection_of(camera));
    return 1;
}

QOZ_API int qoz_gpu_program_set_uniform_object_matrix(int window_id, int program_id, int object_id,
                                                      const char* name)
{
    const Target target = drawing_target_of(window_id, program_id);
    Object* object = capi::node_as<Object>(window_id, object_id, vyk::NODE_TYPE_OBJECT);
    if (!target.program || !object)
        return 0;
    // Uses get_transform, where the model matrices further down use get_absolute_transform.
    // Program and object must exist even when the name is null.
    if (name)
        set_matrix(target.program, nullptr, name, object->get_transform());
    return 1;
}

QOZ_API int QOZ_C_GpuProgram_Update_MVP_Matrix(int window_id, int program_id, const char* name,
                                               int camera_id, int object_id)
{
    const Target target = drawing_target_of(window_id, program_id);
    Camera* camera = capi::node_as<Camera>(window_id, camera_id, vyk::NODE_TYPE_CAMERA);
    Object* object = capi::node_as<Object>(window_id, object_id, vyk::NODE_TYPE_OBJECT);
    // The camera and the object are both required here, so an unknown object id answers 0. In the
    // pointer form below a null object is allowed and means an identity model.
    if (!name || !target.program || !camera || !object)
        return 0;
    set_mvp(target.program, target.renderer, name, camera, object);
    return 1;
}

QOZ_API int QOZ_C_GpuProgram_Update_MVP_Matrix_ptr(void* renderer, void* program, const char* name,
                                                   void* camera, void* object)
{
    const Target target = live_target_of(renderer, program);
    Camera* live_camera = capi::live_node_as<Camera>(camera, vyk::NODE_TYPE_CAMERA);
    Object* live_object = nullptr;
    // The object is checked last and may be null, which leaves projection x view. A pointer that
    // is neither null nor a live object refuses the whole call before a matrix is computed.
    if (!name || !target.program || !live_camera ||
        !optional_live(object, vyk::NODE_TYPE_OBJECT, &live_object))
        return 0;
    set_mvp(target.program, target.renderer, name, live_camera, live_object);
    return 1;
}

QOZ_API int QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices(int window_id, int program_id,
                                                             int camera_id, const char* view_name,
                                                             const char* projection_name,
                                                             int object_id, const char* model_name)
{
    const Target target = drawing_target_of(window_id, program_id);
    if (!target.program)
        return 0;
    // Missing nodes are passed on as nulls and not refused: an unknown camera id drops the view
    // and projection, an unknown object id the model. A script can use this to update only one
    // part, and the answer is 1 as long as the program and renderer exist.
    set_model_view_projection(target.program, target.renderer,
                              capi::node_as<Camera>(window_id, camera_id, vyk::NODE_TYPE_CAMERA),
                              view_name, projection_name,
                              capi::node_as<Object>(window_id, object_id, vyk::NODE_TYPE_OBJECT),
                              model_name);
    return 1;
}

QOZ_API int QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices_ptr(
    void* renderer, void* program, void* camera, const char* view_name, const char* projection_name,
    void* object, const char* model_name)
{
    const Target target = live_target_of(renderer, program);
    Camera* live_camera = nullptr;
    Object* live_object = nullptr;
    // Both pointers are checked before the first matrix is set. A bad object pointer therefore
    // cannot leave the program with a new view and projection beside an old model matrix.
    if (!target.program || !optional_live(camera, vyk::NODE_TYPE_CAMERA, &live_camera) ||
        !optional_live(object, vyk::NODE_TYPE_OBJECT, &live_object))
        return 0;
    set_model_view_projection(target.program, target.renderer, live_camera, view_name,
                              projection_name, live_object, model_name);
    return 1;
}

QOZ_API int qoz_gpu_program_shadow_mapping_set_texture_matrix(int window_id, int camera_id,
                                                              int light_camera_id, int program_id,
                                                              const char* name)
{
    Camera* light = capi::node_as<Camera>(window_id, light_camera_id, vyk::NODE_TYPE_CAMERA);
    // The light camera is the one node this call cannot do without, since both of its matrices go
    // into the result. The viewing camera and the program may be missing.
    if (!light)
        return 0;
    const mat4 light_projection = projection_of(light);
    const mat4 light_view = view_of(light);
    Camera* viewer = capi::node_as<Camera>(window_id, camera_id, vyk::NODE_TYPE_CAMERA);
    mat4 viewer_view;
    // Filled only when there is a viewing camera. Otherwise a null pointer is passed below, so the
    // matrix declared above is not read.
    if (viewer)
        viewer_view = view_of(viewer);
    const Target target = target_of(window_id, program_id);
    vyk::aux::shadow_mapping_compute_texture_matrix(
        light_projection, light_view, viewer ? &viewer_view : nullptr,
        target.program ? target.data() : nullptr, name, nullptr);
    // Tells that the light camera was found. A missing program reaches the computation as a null
    // record and does not change the answer.
    return 1;
}

}  // extern "C"

int qoz::capi::gpu_program_uniform_array_count(int window_id, int program_id, const char* name,
                                               int count, int asked)
{
    const Target target = stored_in(window_id, program_id);
    // No warning is given here, since there is no program to name. The setter that the caller runs
    // next refuses the same missing program or null name and answers 0.
    if (!name || !target.program)
        return count;
    const int room = target.data()->uniform_array_room(name);
    // The smaller of what the script's table supplied and what the uniform takes. With a count of
    // 10 and room for 8, 8 are kept; with room for 16, all 10.
    const int kept = count < room ? count : room;
    // Compares with what the script asked for and not with `count`. A script that asks for 12 with
    // a table of 10 is warned even when the uniform has room for 16, because 10 remain; asking for
    // 4 and keeping 4 stays silent.
    if (kept < asked)
        Utils::tracef_warning("GPU program %s::%d - uniform %s: %d elements asked, %d stored (the "
                              "uniform takes %d)",
                              target.program->get_name(), target.program->getid(), name, asked,
                              kept, room);
    return kept;
}
