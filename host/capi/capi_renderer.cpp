// The renderer functions of the script API. Most of them hand their values to one renderer
// operation: those are rows of the tables below, each generating its exported function (and
// its `_ptr` twin where there is one) over one mechanism. The few with a walk of their own
// (matrices, shadow passes, the progress bar) follow the tables.
#include "host/capi/capi_renderer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/foundation/renderer.h"
#include "core/foundation/renderer_blend_factor.h"
#include "core/foundation/renderer_clip_control_depth_mode.h"
#include "core/foundation/renderer_clip_control_origin.h"
#include "core/foundation/renderer_cmp_func.h"
#include "core/foundation/renderer_polygon_face.h"
#include "core/foundation/renderer_polygon_mode.h"
#include "core/foundation/vyk_api3d.h"
#include "core/gpu/buffer_object_usage.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/object.h"
#include "core/renderer_gl/renderer_gpu.h"
#include "core/scene/camera.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/window_3d.h"

namespace qoz {
namespace capi {
namespace {

using vyk::Renderer;

// ---- The mechanism ----

// Runs `call` on the renderer: 0 without a renderer or when the caller's arguments are
// refused, else the call's answer, or 1 for a call that answers nothing.
template <class Call>
int run(Renderer* renderer, bool refused, Call&& call)
{
    // The test comes before the call because the rows' calls dereference the script's pointers
    // without looking again: qoz_renderer_get_type writes through `code` only because `!code`
    // arrived here as `refused`. The 0 is the same for a missing renderer and for refused
    // arguments, so a script cannot tell the two apart.
    if (!renderer || refused)
        return 0;
    // A call without a value cannot stand in the conditional expression of the other branch, so
    // the choice is made at compile time and the branch not taken is never instantiated. The type
    // is asked for `Call&` because `call` is a named variable here and is invoked as an lvalue.
    if constexpr (std::is_void_v<std::invoke_result_t<Call&, Renderer&>>) {
        // Reached too by the rows that cast their expression to void: the cast turns a bool or an
        // int answer into no answer, and the function then reports 1 whatever the renderer said.
        call(*renderer);
        return 1;
    } else {
        // The answer is reduced to 0 or 1, so a number or a pointer cannot get out through the
        // return value. A row that has a number to deliver writes it through an out parameter
        // instead.
        return call(*renderer) ? 1 : 0;
    }
}

// Null both when the lookup finds no window and when the window found has no renderer; run() turns
// either into the answer 0, so the rows need no window check of their own.
Renderer* renderer_of(int window_id)
{
    Window3D* found = window(window_id);
    return found ? found->get_renderer() : nullptr;
}

// The counterpart of renderer_of for the calls that take the render window as their first
// argument; null under the same two conditions, for the window or for its render window.
vyk::RenderWindow* render_window_of(int window_id)
{
    Window3D* found = window(window_id);
    return found ? found->get_render_window() : nullptr;
}

// ---- Values in and out ----

constexpr size_t TEXT_CHARACTERS = 127;

// At most 127 characters, terminated, into the caller's 128 bytes; false, nothing written,
// for a null text.
bool copy_text(char* out, const char* text)
{
    // A renderer string that is null thus becomes the function's answer 0, with the caller's
    // buffer still holding what it held before.
    if (!text)
        return false;
    // strncpy fills the rest of the 127 bytes with zeros and adds no terminator when the text has
    // 127 characters or more, hence the explicit zero after it. For "4.6" it writes three
    // characters and 124 zeros, so the caller must own all 128 bytes even when the text is short.
    strncpy(out, text, TEXT_CHARACTERS);
    out[TEXT_CHARACTERS] = '\0';
    return true;
}

// At most size - 1 characters, terminated: the buffer's own size is the limit.
bool copy_text(char* out, unsigned long size, const char* text)
{
    if (!text)
        return false;
    // `size` must be at least 1: with 0 the subtraction would wrap to the largest value and the
    // limit would be gone, which is why the row using this refuses a size of 0. With size 8 and a
    // text of 16 characters, 7 are copied and the zero goes to out[7]. Nothing behind the
    // terminator is touched, unlike in the 128-byte form.
    const size_t length = std::min<size_t>(strlen(text), size - 1);
    memcpy(out, text, length);
    out[length] = '\0';
    return true;
}

// Called only inside the light and material rows' calls, so the row's null test on the array has
// already passed. The script's floats are read during the call, and the renderer is handed the
// vector, not the script's pointer.
vyk::vec4 vec4_of(const float* values)
{
    vyk::vec4 v;
    v.from_float_array(values);
    return v;
}

// Drivers without the NVIDIA memory figures report 0; scripts look for -1.
int reported_or_minus_one(int kb) { return kb > 0 ? kb : -1; }

// The test comes before the cast because a negative int turned into an unsigned long becomes huge:
// -1 would reach the script as the largest possible count instead of 0.
unsigned long count_of(int value) { return value > 0 ? static_cast<unsigned long>(value) : 0; }

// ---- Rasterizer recipes: the combined setters store and apply at once ----

void cull(Renderer& renderer, vyk::RENDERER_POLYGON_FACE face, int state)
{
    // The face is stored even when `state` is 0, so qoz_renderer_back_face_culling with 0 turns
    // culling off and still leaves back as the chosen face. The apply call has to stay last, after
    // both values are stored.
    renderer.rasterizer_set_cull_face(face);
    renderer.rasterizer_set_cull_state(state != 0);
    renderer.rasterizer_apply_state();
}

void fill_both_faces(Renderer& renderer, vyk::RENDERER_POLYGON_MODE mode)
{
    // One call sets front and back together, so qoz_renderer_point, qoz_renderer_wireframe and
    // qoz_renderer_solid replace a mode chosen earlier for one face alone through
    // qoz_renderer_rasterizer_set_polygon_mode.
    renderer.rasterizer_set_polygon_mode(vyk::RENDERER_POLYGON_FACE_FRONT_AND_BACK, mode);
    renderer.rasterizer_apply_state();
}

// ---- Named values ----

struct BlendPreset {
    // Compared over its own length only, so "additive_glow" still picks "additive". No word here
    // is the beginning of another; a new one that extends an existing word must stand above it, or
    // the shorter one would take its names.
    const char* word;
    // Multiplies the incoming colour, while `destination` multiplies the colour already in the
    // framebuffer; with the usual adding blend equation the two products are summed. For "alpha2"
    // and a source alpha of 0.25 the result is 0.25 of the new colour plus 0.75 of the old one.
    vyk::RENDERER_BLEND_FACTOR source;
    vyk::RENDERER_BLEND_FACTOR destination;
};

// In matching order: the first word the name begins with wins.
const BlendPreset BLEND_PRESETS[] = {
    {"additive", vyk::BLEND_FACTOR_ONE, vyk::BLEND_FACTOR_ONE},
    {"multiplicative", vyk::BLEND_FACTOR_DST_COLOR, vyk::BLEND_FACTOR_ZERO},
    {"alpha1", vyk::BLEND_FACTOR_SRC_ALPHA, vyk::BLEND_FACTOR_ONE},
    {"alpha2", vyk::BLEND_FACTOR_SRC_ALPHA, vyk::BLEND_FACTOR_ONE_MINUS_SRC_ALPHA},
};

// Blending goes on whatever the name. The empty text is the additive preset; it must not be
// matched as a prefix, or it would take every name.
void blend_preset(Renderer& renderer, const char* name)
{
    // Switched on before the name is looked at, so a name that matches nothing still leaves
    // blending on, working with whatever factors were set last.
    renderer.set_blend_state(true);
    // `name` is not null here: the row for qoz_renderer_do_blending refuses a null preset before
    // this runs.
    if (!*name) {
        renderer.set_blend_factors(vyk::BLEND_FACTOR_ONE, vyk::BLEND_FACTOR_ONE);
        return;
    }
    for (const BlendPreset& preset : BLEND_PRESETS) {
        // The comparison is case sensitive and runs over the word's full length, so a name shorter
        // than the word fails at its terminator: "alpha" matches neither "alpha1" nor "alpha2".
        // When no word fits, the loop ends without touching the factors.
        if (strncmp(name, preset.word, strlen(preset.word)) == 0) {
            renderer.set_blend_factors(preset.source, preset.destination);
            return;
        }
    }
}

// The code is a plain int so that one lookup serves tables built from different enums;
// set_clip_control casts it back to the enum its table was filled from.
struct NamedCode {
    const char* name;
    int code;
};

// The names are what scripts pass as text, so renaming one makes existing scripts fall to code 0
// without an error.
const NamedCode CLIP_ORIGINS[] = {
    {"ORIGIN_LOWER_LEFT", vyk::RENDERER_CLIP_CONTROL_ORIGIN_LOWER_LEFT},
    {"ORIGIN_UPPER_LEFT", vyk::RENDERER_CLIP_CONTROL_ORIGIN_UPPER_LEFT},
};

// Must stay paired with the depth mode argument of set_clip_control: both tables have the same
// type, so the compiler would not notice if they were swapped.
const NamedCode CLIP_DEPTH_MODES[] = {
    {"DEPTH_MODE_NEGATIVE_ONE_TO_ONE", vyk::RENDERER_CLIP_CONTROL_DEPTH_MODE_NEGATIVE_ONE_TO_ONE},
    {"DEPTH_MODE_ZERO_TO_ONE", vyk::RENDERER_CLIP_CONTROL_DEPTH_MODE_ZERO_TO_ONE},
};

// Exact names; any other is code 0.
template <size_t N>
int code_of(const NamedCode (&table)[N], const char* name)
{
    // The array is taken by reference so that its length is deduced and the loop covers exactly
    // the table's entries. `name` must not be null, since strcmp reads it; the clip control row
    // refuses the call when either of its two texts is null.
    for (const NamedCode& entry : table)
        if (strcmp(entry.name, name) == 0)
            return entry.code;
    return 0;
}

// Returns nothing, so the row answers 1 even when a name was not recognised and code 0 was used in
// its place. Each name is looked up on its own: a misspelt origin does not stop a correct depth
// mode from being passed on.
void set_clip_control(Renderer& renderer, const char* origin, const char* depth_mode)
{
    renderer.set_clip_control(
        static_cast<vyk::RENDERER_CLIP_CONTROL_ORIGIN>(code_of(CLIP_ORIGINS, origin)),
        static_cast<vyk::RENDERER_CLIP_CONTROL_DEPTH_MODE>(code_of(CLIP_DEPTH_MODES, depth_mode)));
}

// The renderer types as scripts number them.
struct TypeCode {
    // The engine's value is compared, never handed out; the script sees only `code`, so the enum
    // can be renumbered without changing what scripts receive.
    vyk::VYK_API3D api;
    int code;
};

// The codes are part of the script API: add new ones, but leave the existing numbers alone, since
// scripts compare against them.
const TypeCode TYPE_CODES[] = {
    {vyk::VYK_API3D_OPENGL, 1},
    {vyk::VYK_API3D_DIRECT3D12, 2},
    {vyk::VYK_API3D_VULKAN, 3},
};

// Another API type writes nothing.
void write_type_code(Renderer& renderer, int* code)
{
    // The function answers nothing, so the row reports 1 even when no entry matched and `*code`
    // was left alone. A caller that has to notice such a renderer must put a value of its own into
    // the variable first, for example 0, which the table does not use.
    for (const TypeCode& entry : TYPE_CODES)
        if (entry.api == renderer.get_api_type())
            *code = entry.code;
}

// ---- Queries with answers of their own ----

bool select_gpu(Renderer& renderer, unsigned long index)
{
    // The lookup result is tested before it is made current, so an index the renderer has no GPU
    // for answers 0 and keeps the current GPU as it was.
    vyk::RendererGpu* gpu = renderer.renderer_gpu_get_by_index(index);
    if (gpu)
        renderer.renderer_gpu_set_current(gpu);
    return gpu != nullptr;
}

bool write_current_gpu(Renderer& renderer, unsigned long* index)
{
    // Without a current GPU the answer is 0 and `*index` stays unwritten, so the script must look
    // at the answer before using the index.
    vyk::RendererGpu* gpu = renderer.renderer_gpu_get_current();
    if (gpu)
        *index = static_cast<unsigned long>(gpu->getindex());
    return gpu != nullptr;
}

// Written only when the renderer reports success.
bool write_vsync(Renderer& renderer, vyk::RenderWindow* render_window, int* interval)
{
    // The renderer writes into a local first, so even if it stored something before reporting
    // failure, the script's variable would not change.
    int value = 0;
    if (!renderer.render_window_get_vsync(render_window, &value))
        return false;
    *interval = value;
    return true;
}

// The first of the capability's values, 0 when it is not registered.
void write_first_value(Renderer& renderer, const char* capability, int* value)
{
    // The capability call's own answer is dropped, and the starting 0 stands when nothing is
    // written. The row therefore answers 1 either way; qoz_renderer_check_capability is the way to
    // tell an unregistered capability from one whose value is 0. The three null pointers are for
    // the values not wanted here.
    int first = 0;
    renderer.capability_get_4i(capability, &first, nullptr, nullptr, nullptr);
    *value = first;
}

// Reading deletes the timer, so it is read even when nobody takes the value.
void read_timer(Renderer& renderer, unsigned int id, unsigned int* elapsed)
{
    // The row does not refuse a null `elapsed`, so the null test sits here, after the read. Moving
    // the read inside that test would leave the timer undeleted for a caller that only wants to
    // get rid of it.
    const unsigned int value = renderer.gpu_timer_read(id);
    if (elapsed)
        *elapsed = value;
}

}  // namespace
}  // namespace capi
}  // namespace qoz

// ---- The tables ----
// Row: exported name, parameters after the window id, when the call is refused, the call on
// `renderer`. A call answering nothing answers 1; one written with (void) drops the renderer's
// answer, which the function does not pass on; any other call's answer is the function's.

// With a `_ptr` twin of the same name plus "_ptr".
#define QOZ_RENDERER_FUNCTIONS_WITH_PTR(X)                                                        \
    X(QOZ_C_Renderer_SetViewport, (int x, int y, int width, int height), false,                   \
      (void)renderer.set_viewport(nullptr, x, y, width, height))                                  \
    X(QOZ_C_Renderer_SetScissor, (int x, int y, int width, int height), false,                    \
      (void)renderer.set_scissor(nullptr, x, y, width, height))                                   \
    X(QOZ_C_Renderer_SetViewportScissor, (int x, int y, int width, int height), false,            \
      (void)renderer.set_viewport_scissor(nullptr, x, y, width, height))                          \
    X(QOZ_C_Renderer_ClearColorBuffer, (float red, float green, float blue, float alpha), false,  \
      renderer.clear_color_buffer(vyk::vec4(red, green, blue, alpha)))                            \
    X(QOZ_C_Renderer_ClearDepthBuffer, (float depth), false, renderer.clear_depth_buffer(depth))  \
    X(QOZ_C_Renderer_ClearColorDepthBuffers,                                                      \
      (float red, float green, float blue, float alpha, float depth), false,                      \
      renderer.clear_color_depth_buffers(red, green, blue, alpha, depth))                         \
    X(QOZ_C_Renderer_SetDepthTestState, (bool state), false, renderer.set_depth_test_state(state)) \
    X(qoz_renderer_rasterizer_set_polygon_mode, (int face, int mode), false,                      \
      renderer.rasterizer_set_polygon_mode(static_cast<vyk::RENDERER_POLYGON_FACE>(face),         \
                                           static_cast<vyk::RENDERER_POLYGON_MODE>(mode)))        \
    X(qoz_renderer_rasterizer_apply_states, (), false, (void)renderer.rasterizer_apply_state())   \
    X(QOZ_C_Renderer_SetBlendingState, (bool state), false, renderer.set_blend_state(state))      \
    X(QOZ_C_Renderer_SetBlendingFactors, (int source, int destination), false,                    \
      renderer.set_blend_factors(static_cast<vyk::RENDERER_BLEND_FACTOR>(source),                 \
                                 static_cast<vyk::RENDERER_BLEND_FACTOR>(destination)))           \
    X(qoz_renderer_set_texture2d_state, (bool state), false, renderer.set_texture2d_state(state))

// Functions by window id only. Two actions in one row are joined by a comma inside parentheses, as
// in qoz_renderer_enable_msaa, since a bare comma would start another macro argument. Integer
// codes are cast to the engine's enums unchecked. Null texts differ: qoz_renderer_enable_state and
// qoz_renderer_disable_state do nothing and answer 1, qoz_renderer_memory_barrier goes on with
// mask 0, and qoz_renderer_do_blending and qoz_renderer_set_clip_control refuse.
#define QOZ_RENDERER_STATE_FUNCTIONS(X)                                                           \
    X(QOZ_C_Renderer_SetScissorState, (bool state), false, renderer.set_scissor_state(state))     \
    X(qoz_renderer_clear_stencil_buffer, (int value), false, renderer.clear_stencil_buffer(value)) \
    X(qoz_renderer_clear_color_depth_stencil_buffers,                                             \
      (float red, float green, float blue, float alpha, float depth, int stencil), false,         \
      renderer.clear_color_depth_stencil_buffers(red, green, blue, alpha, depth, stencil))        \
    X(qoz_renderer_clear_depth_f, (float depth), false, renderer.clear_depth_f(depth))            \
    X(qoz_renderer_set_depth_buffer_writing_state, (bool state), false,                           \
      renderer.set_depth_buffer_writing_state(state))                                             \
    X(QOZ_C_Renderer_SetDepthTestFunc, (int func), false,                                         \
      renderer.set_depth_test_func(static_cast<vyk::RENDERER_CMP_FUNC>(func)))                    \
    X(qoz_renderer_set_depth_bias_factors, (float factor, float units), false,                    \
      renderer.set_depth_bias_factors(factor, units))                                             \
    X(qoz_renderer_set_depth_bias_state, (bool state), false,                                     \
      renderer.set_depth_bias_state(state))                                                       \
    X(qoz_renderer_set_depth_range_f, (float near_value, float far_value), false,                 \
      renderer.set_depth_range_f(near_value, far_value))                                          \
    X(qoz_renderer_set_depth_bounds, (float min_depth, float max_depth), false,                   \
      renderer.set_depth_bounds(min_depth, max_depth))                                            \
    X(qoz_renderer_set_clip_control, (const char* origin, const char* depth_mode),                \
      !origin || !depth_mode, set_clip_control(renderer, origin, depth_mode))                     \
    X(QOZ_C_Renderer_Rasterizer_SetCullState, (bool state), false,                                \
      renderer.rasterizer_set_cull_state(state))                                                  \
    X(QOZ_C_Renderer_Rasterizer_SetCullFace, (int face), false,                                   \
      renderer.rasterizer_set_cull_face(static_cast<vyk::RENDERER_POLYGON_FACE>(face)))           \
    X(qoz_renderer_rasterizer_set_ccw, (int state), false,                                        \
      renderer.rasterizer_set_ccw(state != 0))                                                    \
    X(qoz_renderer_rasterizer_set_msaa_state, (bool state), false,                                \
      renderer.rasterizer_set_msaa_state(state))                                                  \
    X(qoz_renderer_back_face_culling, (int state), false,                                         \
      cull(renderer, vyk::RENDERER_POLYGON_FACE_BACK, state))                                     \
    X(qoz_renderer_front_face_culling, (int state), false,                                        \
      cull(renderer, vyk::RENDERER_POLYGON_FACE_FRONT, state))                                    \
    X(qoz_renderer_enable_msaa, (bool state), false,                                              \
      (renderer.rasterizer_set_msaa_state(state), (void)renderer.rasterizer_apply_state()))       \
    X(qoz_renderer_set_ccw, (int state), false,                                                   \
      (renderer.rasterizer_set_ccw(state != 0), (void)renderer.rasterizer_apply_state()))         \
    X(qoz_renderer_point, (), false, fill_both_faces(renderer, vyk::RENDERER_POLYGON_MODE_POINT)) \
    X(qoz_renderer_wireframe, (), false,                                                          \
      fill_both_faces(renderer, vyk::RENDERER_POLYGON_MODE_LINE))                                 \
    X(qoz_renderer_solid, (), false, fill_both_faces(renderer, vyk::RENDERER_POLYGON_MODE_FILL))  \
    X(qoz_renderer_do_blending, (const char* preset), !preset, blend_preset(renderer, preset))    \
    X(qoz_renderer_blending_off, (), false, renderer.set_blend_state(false))                      \
    X(qoz_renderer_light_set_ambient, (unsigned int light, const float* rgba), !rgba,             \
      renderer.light_set_ambient(light, vec4_of(rgba)))                                           \
    X(qoz_renderer_light_set_diffuse, (unsigned int light, const float* rgba), !rgba,             \
      renderer.light_set_diffuse(light, vec4_of(rgba)))                                           \
    X(qoz_renderer_light_set_specular, (unsigned int light, const float* rgba), !rgba,            \
      renderer.light_set_specular(light, vec4_of(rgba)))                                          \
    X(qoz_renderer_light_set_position, (unsigned int light, const float* xyzw), !xyzw,            \
      renderer.light_set_position(light, vec4_of(xyzw)))                                          \
    X(qoz_renderer_light_model_double_side, (bool state), false,                                  \
      renderer.light_model_double_side(state))                                                    \
    X(qoz_renderer_material_set_ambient, (const float* rgba, int face), !rgba,                    \
      renderer.material_set_ambient(vec4_of(rgba), static_cast<vyk::RENDERER_POLYGON_FACE>(face))) \
    X(qoz_renderer_material_set_diffuse, (const float* rgba, int face), !rgba,                    \
      renderer.material_set_diffuse(vec4_of(rgba), static_cast<vyk::RENDERER_POLYGON_FACE>(face))) \
    X(qoz_renderer_material_set_specular, (const float* rgba, int face), !rgba,                   \
      renderer.material_set_specular(vec4_of(rgba),                                               \
                                     static_cast<vyk::RENDERER_POLYGON_FACE>(face)))              \
    X(qoz_renderer_material_set_shininess, (float shininess), false,                              \
      renderer.material_set_shininess(shininess))                                                 \
    X(qoz_renderer_enable_state, (const char* name), false,                                       \
      name ? renderer.enable_state(name) : true)                                                  \
    X(qoz_renderer_disable_state, (const char* name), false,                                      \
      name ? renderer.disable_state(name) : true)                                                 \
    X(qoz_renderer_memory_barrier, (const char* names), false,                                    \
      renderer.memory_barrier_v2(names ? renderer.memory_barrier_mask_from_str(names) : 0))       \
    X(qoz_renderer_force_buffer_object_usage,                                                     \
      (unsigned int vertex_usage, unsigned int index_usage), false,                               \
      renderer.force_buffer_object_usage(static_cast<vyk::BUFFER_OBJECT_USAGE>(vertex_usage),     \
                                         static_cast<vyk::BUFFER_OBJECT_USAGE>(index_usage)))     \
    X(qoz_renderer_shadow_mapping_enable_zpass_states, (), false,                                 \
      renderer.shadow_mapping_enable_zpass_states())                                              \
    X(qoz_renderer_shadow_mapping_disable_zpass_states, (), false,                                \
      renderer.shadow_mapping_disable_zpass_states())                                             \
    X(qoz_renderer_shadow_mapping_enable_zpass_states_v2, (int cull_mode), false,                 \
      renderer.shadow_mapping_enable_zpass_states_v2(cull_mode))                                  \
    X(qoz_renderer_shadow_mapping_disable_zpass_states_v2, (int cull_mode), false,                \
      renderer.shadow_mapping_disable_zpass_states_v2(cull_mode))

#define QOZ_RENDERER_QUERY_FUNCTIONS(X)                                                           \
    X(qoz_renderer_set_current_renderer_gpu, (unsigned long index), false,                        \
      select_gpu(renderer, index))                                                                \
    X(qoz_renderer_get_current_renderer_gpu, (unsigned long* index), !index,                      \
      write_current_gpu(renderer, index))                                                         \
    X(qoz_renderer_get_type, (int* code), !code, write_type_code(renderer, code))                 \
    X(qoz_renderer_get_api_name, (char* name), !name, copy_text(name, renderer.get_api_name()))   \
    X(qoz_renderer_enable_gpu_bugfixes, (const char* gpu_name, bool state), false,                \
      (void)renderer.enable_all_gpu_bugfixes(gpu_name, state))                                    \
    X(qoz_renderer_get_api_version, (char* version), !version,                                    \
      copy_text(version, renderer.get_api_version()))                                             \
    X(qoz_renderer_get_renderer_vendor, (char* vendor), !vendor,                                  \
      copy_text(vendor, renderer.get_renderer_vendor()))                                          \
    X(qoz_renderer_get_shading_language_version, (char* version), !version,                       \
      copy_text(version, renderer.get_shading_language_version()))                                \
    X(qoz_renderer_get_renderer_model, (char* model), !model,                                     \
      (void)copy_text(model, renderer.get_renderer_model()))                                      \
    X(qoz_renderer_is_opengl_es, (), false, renderer.is_opengl_es())                              \
    X(qoz_renderer_get_api_version_major, (int* major), !major,                                   \
      (void)(*major = renderer.get_api_version_major()))                                          \
    X(qoz_renderer_get_api_version_minor, (int* minor), !minor,                                   \
      (void)(*minor = renderer.get_api_version_minor()))                                          \
    X(qoz_renderer_get_opengl_error, (int* code), !code,                                          \
      (void)(*code = static_cast<int>(renderer.get_opengl_error(false, nullptr))))                \
    X(qoz_renderer_get_opengl_error_code_str, (int code, char* name, unsigned long size),         \
      !name || size == 0,                                                                         \
      copy_text(name, size, renderer.opengl_error_code_to_str(static_cast<unsigned int>(code))))  \
    X(qoz_renderer_get_gpu_memory_total_available_kb_nv, (int* kb), !kb,                          \
      (void)(*kb = reported_or_minus_one(renderer.get_gpu_memory_total_available_kb_nv())))       \
    X(qoz_renderer_get_gpu_memory_current_available_kb_nv, (int* kb), !kb,                        \
      (void)(*kb = reported_or_minus_one(renderer.get_gpu_memory_current_available_kb_nv())))     \
    X(qoz_renderer_get_gpu_memory_usage_kb_nv, (int* kb), !kb,                                    \
      (void)(*kb = reported_or_minus_one(renderer.get_gpu_memory_usage_kb_nv())))                 \
    X(qoz_renderer_get_num_gpus_amd, (unsigned long* count), !count,                              \
      (void)(*count = count_of(renderer.get_num_gpus_amd())))                                     \
    X(qoz_renderer_get_gpu_memory_total_available_kb_amd, (unsigned long gpu, unsigned long* kb), \
      !kb, (void)(*kb = count_of(renderer.get_gpu_memory_total_available_kb_amd(gpu))))           \
    X(qoz_renderer_get_num_capabilities, (unsigned long* count), !count,                          \
      (void)(*count = renderer.capability_get_num()))                                             \
    X(qoz_renderer_get_capability_name, (unsigned long index, char* name), !name,                 \
      copy_text(name, renderer.capability_get_name(index)))                                       \
    X(qoz_renderer_check_capability, (const char* name), !name,                                   \
      renderer.capability_is_registered(name))                                                    \
    X(qoz_renderer_get_capability_4i, (const char* name, int* x, int* y, int* z, int* w), !name,  \
      renderer.capability_get_4i(name, x, y, z, w))                                               \
    X(qoz_renderer_get_max_subroutines, (int* value), !value,                                     \
      write_first_value(renderer, "GL_MAX_SUBROUTINES", value))                                   \
    X(qoz_renderer_get_max_vertex_attribs, (int* value), !value,                                  \
      write_first_value(renderer, "GL_MAX_VERTEX_ATTRIBS", value))                                \
    X(qoz_renderer_query_create, (unsigned int* id), !id, (void)(*id = renderer.query_create()))  \
    X(qoz_renderer_query_kill, (unsigned int id), false, renderer.query_kill(id))                 \
    X(qoz_renderer_query_start, (unsigned int id, const char* kind), !kind,                       \
      renderer.query_start(id, kind))                                                             \
    X(qoz_renderer_query_stop, (unsigned int id, const char* kind), !kind,                        \
      renderer.query_stop(id, kind))                                                              \
    X(qoz_renderer_query_is_available, (unsigned int id, bool* available), !available,            \
      (void)(*available = renderer.query_is_available(id)))                                       \
    X(qoz_renderer_query_get, (unsigned int id, int* value), !value,                              \
      (void)(*value = static_cast<int>(renderer.query_get(id))))                                  \
    X(qoz_renderer_gpu_timer_start, (unsigned int* id), !id,                                      \
      (void)(*id = renderer.gpu_timer_begin()))                                                   \
    X(qoz_renderer_gpu_timer_stop, (unsigned int id), false, renderer.gpu_timer_end(id))          \
    X(qoz_renderer_gpu_timer_read, (unsigned int id, unsigned int* elapsed), false,               \
      read_timer(renderer, id, elapsed))

// These also need the window's render window, `render_window` in the call.
#define QOZ_RENDER_WINDOW_FUNCTIONS(X)                                                            \
    X(QOZ_C_Renderer_SetVsync, (bool state), false,                                               \
      renderer.render_window_vsync(render_window, state))                                         \
    X(qoz_renderer_get_vsync, (int* interval), !interval,                                         \
      write_vsync(renderer, render_window, interval))                                             \
    X(qoz_c_renderer_delay_before_swap_nv, (float delay), false,                                  \
      renderer.render_window_opengl_delay_before_swap(render_window, delay))                      \
    X(qoz_renderer_get_virtual_screen, (int* screen), !screen,                                    \
      (void)(*screen = renderer.osx_get_current_virtual_screen(render_window)))                   \
    X(qoz_renderer_set_virtual_screen, (int screen), false,                                       \
      renderer.osx_set_current_virtual_screen(render_window, screen))                             \
    X(qoz_renderer_get_num_virtual_screens, (int* count), !count,                                 \
      (void)(*count = renderer.osx_get_num_of_virtual_screens(render_window)))                    \
    X(qoz_renderer_update_virtual_screen_ctx, (), false,                                          \
      renderer.osx_update_current_virtual_screen_ctx(render_window))                              \
    X(qoz_renderer_get_num_opengl_extensions, (unsigned long* count), !count,                     \
      (void)(*count = renderer.get_num_opengl_extensions(render_window)))                         \
    X(qoz_renderer_get_opengl_extension, (unsigned long index, char* name), !name,                \
      copy_text(name, renderer.get_opengl_extension(render_window, index)))                       \
    X(qoz_renderer_check_opengl_extension, (const char* name, int* found), !name || !found,       \
      (void)(*found = renderer.check_opengl_extension(render_window, name) ? 1 : 0))              \
    X(qoz_renderer_get_gpu_total_physical_memory_kb_amd, (int* kb), !kb,                          \
      (void)(*kb = renderer.get_gpu_total_physical_memory_amd()))                                 \
    X(qoz_renderer_get_gpu_free_texture_memory_kb_amd, (int* kb), !kb,                            \
      (void)(*kb = renderer.get_gpu_free_texture_memory_amd()))                                   \
    X(qoz_renderer_get_gpu_free_vbo_memory_kb_amd, (int* kb), !kb,                                \
      (void)(*kb = renderer.get_gpu_free_vbo_memory_amd()))                                       \
    X(qoz_renderer_get_gpu_free_renderbuffer_memory_kb_amd, (int* kb), !kb,                       \
      (void)(*kb = renderer.get_gpu_free_renderbuffer_memory_amd()))                              \
    X(qoz_renderer_get_gpu_memory_usage_kb_amd, (int* kb), !kb,                                   \
      (void)(*kb = renderer.get_gpu_memory_usage_kb_amd()))

// The parameter lists of the rows after a first parameter; an empty list adds nothing. A list
// is empty when it holds no comma and yet the marker before it meets the parentheses after it,
// which only happens with nothing in between (rows have at most six parameters).
#define QOZ_CONCAT(a, b) QOZ_CONCAT_EXPANDED(a, b)
// The second step is needed because ## pastes its operands unexpanded. Passing through QOZ_CONCAT
// first expands them, so QOZ_LIST_SHAPE has become 01, 00 or 11 before it is joined to
// QOZ_PARAMETERS_.
#define QOZ_CONCAT_EXPANDED(a, b) a##b
// Yields whatever stands in the eighth place; arguments put in front of a fixed tail shift that
// tail to the right and so decide which of its values lands there.
#define QOZ_EIGHTH(a1, a2, a3, a4, a5, a6, a7, a8, ...) a8
// With one argument the six 1s fill places two to seven and the eighth is 0; with two they fill
// three to eight, giving 1, and it stays 1 up to seven arguments. An eighth would itself be
// picked, so longer lists need more 1s here and a later place picked above. The last 0 keeps the
// variadic part from being empty. An empty list counts as one empty argument: 0.
#define QOZ_HAS_COMMA(...) QOZ_EIGHTH(__VA_ARGS__, 1, 1, 1, 1, 1, 1, 0, 0)
// A function-like macro expands only when parentheses follow its name. In `QOZ_COMMA_WHEN_CALLED
// ()` they do, and a comma appears; in `QOZ_COMMA_WHEN_CALLED int x()` the word `int` stands
// between, so the name stays as it is and brings no comma.
#define QOZ_COMMA_WHEN_CALLED(...) ,
// 01 for an empty list, 00 for one parameter, 11 for several.
#define QOZ_LIST_SHAPE(...)                                                                       \
    QOZ_CONCAT(QOZ_HAS_COMMA(__VA_ARGS__), QOZ_HAS_COMMA(QOZ_COMMA_WHEN_CALLED __VA_ARGS__()))
// Drops the empty rest. Keeping it would produce `(int window_id, )`, which is not a valid
// parameter list; this way qoz_renderer_solid becomes a function of the window id alone.
#define QOZ_PARAMETERS_01(first, ...) (first)
// Chosen for a single parameter such as `int face`: the list itself has no comma, and the marker
// in front of it does not expand, so both digits are 0.
#define QOZ_PARAMETERS_00(first, ...) (first, __VA_ARGS__)
// The same text as the form for one parameter, but needed under its own name, because the shape is
// pasted into the macro's name. For `int x, int y` the list's own comma shows up in both tests,
// hence 11; 10 cannot come up, since a comma in the list is also seen by the second test.
#define QOZ_PARAMETERS_11(first, ...) (first, __VA_ARGS__)
// `int window_id` followed by `int source, int destination` has the shape 11, so this becomes
// QOZ_PARAMETERS_11 and then `(int window_id, int source, int destination)`. The parentheses are
// part of the result, which is why the generators below write none after the function name.
#define QOZ_PARAMETERS(first, ...)                                                                \
    QOZ_CONCAT(QOZ_PARAMETERS_, QOZ_LIST_SHAPE(__VA_ARGS__))(first, __VA_ARGS__)
// Takes the parentheses off a row's parameter list. The rows need them so that the commas inside
// do not split the list into several macro arguments; the function's signature needs them gone.
#define QOZ_UNPACK(...) __VA_ARGS__

// `refused` is evaluated as an argument of run(), before the lambda can run, so it may use the
// function's parameters but not `renderer`, which exists only inside the lambda. The lambda
// captures by reference, which holds because run() calls it before returning. The using directive
// stands in each body because the functions are generated outside the namespace while the rows
// name helpers such as cull and copy_text without qualification.
#define QOZ_ON_WINDOW(name, params, refused, call)                                                \
    QOZ_API int name QOZ_PARAMETERS(int window_id, QOZ_UNPACK params)                             \
    {                                                                                             \
        using namespace qoz::capi;                                                                \
        return run(renderer_of(window_id), refused,                                               \
                   [&](vyk::Renderer& renderer) { return call; });                                \
    }

// Differs from the window form only in where the renderer comes from: the script's raw pointer
// goes through live_renderer, and when that answers null the call ends as 0 like any missing
// renderer. The rows are shared, so a row must not mention `window_id`, which has no meaning here.
#define QOZ_ON_POINTER(name, params, refused, call)                                               \
    QOZ_API int name##_ptr QOZ_PARAMETERS(void* renderer_pointer, QOZ_UNPACK params)              \
    {                                                                                             \
        using namespace qoz::capi;                                                                \
        return run(live_renderer(renderer_pointer), refused,                                      \
                   [&](vyk::Renderer& renderer) { return call; });                                \
    }

// The render window is looked up first, and without one run() gets a null renderer, so the
// function answers 0 and a row can pass `render_window` on without testing it. The same condition
// holds for rows that do not use it, such as the AMD memory figures: they too need the window to
// have a render window.
#define QOZ_ON_RENDER_WINDOW(name, params, refused, call)                                         \
    QOZ_API int name QOZ_PARAMETERS(int window_id, QOZ_UNPACK params)                             \
    {                                                                                             \
        using namespace qoz::capi;                                                                \
        vyk::RenderWindow* render_window = render_window_of(window_id);                           \
        return run(render_window ? renderer_of(window_id) : nullptr, refused,                     \
                   [&](vyk::Renderer& renderer) { return call; });                                \
    }

extern "C" {

// The first table is expanded twice, once for each generator, so a function and its `_ptr` twin
// come from one row and a change to the row reaches both. The render window table needs its own
// generator, because its calls name a variable that the others do not declare.
QOZ_RENDERER_FUNCTIONS_WITH_PTR(QOZ_ON_WINDOW)
QOZ_RENDERER_FUNCTIONS_WITH_PTR(QOZ_ON_POINTER)
QOZ_RENDERER_STATE_FUNCTIONS(QOZ_ON_WINDOW)
QOZ_RENDERER_QUERY_FUNCTIONS(QOZ_ON_WINDOW)
QOZ_RENDER_WINDOW_FUNCTIONS(QOZ_ON_RENDER_WINDOW)

}  // extern "C"

// ---- Functions with a walk of their own ----

namespace qoz {
namespace capi {
namespace {

// The projection when asked, and the model-view matrix: the view when asked, times the
// object's absolute transform when there is an object. A matrix with nothing to load stays.
// The renderer's answer: false when its context has no fixed-function matrices.
bool load_fixed_matrices(Renderer& renderer, vyk::Camera* camera, bool projection, bool view,
                         vyk::Object* object)
{
    // Null stands for a matrix that is not to be loaded, and both start that way. Without a camera
    // the projection stays null even when `projection` is set.
    const float* projection_matrix = nullptr;
    const float* view_matrix = nullptr;
    if (camera) {
        if (projection)
            projection_matrix = camera->get_projection_matrix_float_ptr();
        if (view)
            view_matrix = camera->get_view_matrix_float_ptr();
    }
    // Declared outside the block below because `view_matrix` may point into it until the load at
    // the end; inside the block it would be gone before the renderer reads it.
    vyk::mat4 model_view;
    // With an object the model-view is loaded even when `view` is false. Camera, view and object
    // give view times transform; an object with no view gives the transform alone; a view with no
    // object gives the camera's matrix as it is; neither leaves the pointer null.
    if (object) {
        model_view = view_matrix ? vyk::mat4(view_matrix) * object->get_absolute_transform()
                                 : object->get_absolute_transform();
        // From here on the pointer means the combined model-view matrix and no longer the camera's
        // view, so the load below needs no case for the object.
        view_matrix = model_view.m;
    }
    return renderer.gl2_matrix_load(projection_matrix, view_matrix, nullptr, nullptr);
}

// A null pointer is no camera or object; a pointer to anything else is refused.
template <class T>
bool live_or_null(void* pointer, vyk::NODE_TYPE kind, T** out)
{
    *out = live_node_as<T>(pointer, kind);
    // True for a null pointer, and for a pointer that live_node_as resolves as the wanted kind;
    // false for a pointer that is given but not resolved. The caller can so tell a camera left out
    // on purpose from a wrong one.
    return !pointer || *out;
}

// Within 0 to 100; NaN is 0.
float bar_percent(float percent)
{
    // Written as a negated comparison on purpose of NaN: each comparison with NaN is false, so the
    // negation sends it to 0 together with negative values. `percent <= 0.0f` would let it
    // through, and converting it to an int pixel length later would be undefined.
    if (!(percent > 0.0f))
        return 0.0f;
    // 250 becomes 100 and 37.5 stays as it is, so the bar is at most as long as the window is
    // wide.
    return std::min(percent, 100.0f);
}

}  // namespace
}  // namespace capi
}  // namespace qoz

extern "C" {

// The window id is accepted and ignored: the matrices go to the renderer of the calling thread's
// window, and the camera and object ids are looked up in that same window.
QOZ_API int qoz_renderer_update_fixed_mvp_matrices(int /*window_id*/, int camera_id,
                                                   bool projection, bool view, int object_id)
{
    using namespace qoz::capi;
    // Kept beside the renderer because the node lookups need this window's id; using the id passed
    // in could pick nodes belonging to another window.
    qoz::Window3D* mine = window_of_calling_thread();
    vyk::Renderer* renderer = renderer_of_calling_thread();
    if (!renderer)
        return 0;
    // A camera or object id that node_as answers null for counts as none, and the rest is still
    // loaded. The pointer form is stricter and refuses the whole call when a pointer that was
    // given does not resolve.
    return load_fixed_matrices(
               *renderer, node_as<vyk::Camera>(mine->getid(), camera_id, vyk::NODE_TYPE_CAMERA),
               projection, view,
               node_as<vyk::Object>(mine->getid(), object_id, vyk::NODE_TYPE_OBJECT))
               ? 1
               : 0;
}

// The form that takes pointers in place of ids. Each pointer arrives untyped from the script, so
// it is used only through what the live lookups answer for it, never cast directly.
QOZ_API int qoz_renderer_update_fixed_mvp_matrices_ptr(void* renderer, void* camera,
                                                       bool projection, bool view, void* object)
{
    using namespace qoz::capi;
    vyk::Renderer* live = live_renderer(renderer);
    vyk::Camera* the_camera = nullptr;
    vyk::Object* the_object = nullptr;
    // All three checks are made before anything is loaded, so a refused call leaves both matrices
    // as they were. The renderer is tested first, and the first failure ends the chain, so later
    // pointers are then not looked up.
    if (!live || !live_or_null(camera, vyk::NODE_TYPE_CAMERA, &the_camera) ||
        !live_or_null(object, vyk::NODE_TYPE_OBJECT, &the_object))
        return 0;
    // 0 has two meanings here: a pointer was refused above, or the renderer itself answered false.
    return load_fixed_matrices(*live, the_camera, projection, view, the_object) ? 1 : 0;
}

// Works on the window given by id, unlike the fixed matrix functions above, which use the calling
// thread's window. Only a missing renderer gives 0; the camera and the program may both be absent.
QOZ_API int qoz_renderer_shadow_mapping_prepare_light_pass(int window_id, int render_target_id,
                                                           unsigned int texture_unit,
                                                           int camera_id, int program_id)
{
    using namespace qoz::capi;
    vyk::Renderer* renderer = renderer_of(window_id);
    if (!renderer)
        return 0;
    vyk::Camera* camera = node_as<vyk::Camera>(window_id, camera_id, vyk::NODE_TYPE_CAMERA);
    vyk::GpuProgram* program =
        node_as<vyk::GpuProgram>(window_id, program_id, vyk::NODE_TYPE_GPU_PROGRAM);
    // Without a camera these go to the renderer as their constructor leaves them. Copies are taken
    // when there is one, so the camera's own matrices are not exposed to the call.
    vyk::mat4 light_projection;
    vyk::mat4 light_view;
    if (camera) {
        light_projection = *camera->get_projection_matrix();
        light_view = *camera->get_view_matrix();
    }
    // What the lookup answers for the render target id is passed on untested, and the call's
    // outcome is not reported, so 1 means only that the window had a renderer. The matrices are
    // passed separately from the program, whose data pointer is null when there is no program.
    renderer->shadow_mapping_prepare_light_pass(renderer->gpu_render_target_get(render_target_id),
                                                texture_unit, light_projection, light_view,
                                                program ? program->get_data_ptr() : nullptr);
    return 1;
}

// Nothing is remembered here between the two light pass calls, so the script hands over the render
// target and the texture unit again.
QOZ_API int qoz_renderer_shadow_mapping_finish_light_pass(int window_id, int render_target_id,
                                                          unsigned int texture_unit)
{
    using namespace qoz::capi;
    vyk::Renderer* renderer = renderer_of(window_id);
    // Without a renderer the call is skipped but the answer is still 1, so unlike the prepare
    // function this one does not tell a script that the window was not found.
    if (renderer)
        renderer->shadow_mapping_finish_light_pass(
            renderer->gpu_render_target_get(render_target_id), texture_unit);
    return 1;
}

// Draws the bar with clears alone, a black one for the window and a red one limited by the scissor
// box, so it needs no shader, texture or geometry and can run before a script has loaded any. It
// presents the result itself, so one call puts one whole frame on the screen.
QOZ_API int qoz_renderer_display_progress_bar(int window_id, float percent)
{
    using namespace qoz::capi;
    // The window is kept and not only its renderer, since its context, size and frame display are
    // needed as well.
    qoz::Window3D* shown = window(window_id);
    vyk::Renderer* renderer = shown ? shown->get_renderer() : nullptr;
    if (!renderer)
        return 0;
    // Has to come before the first renderer call, because GL commands act on the context that is
    // current on the calling thread.
    shown->apply_ctx(true);
    const int width = shown->get_width();
    const int height = shown->get_height();
    renderer->set_viewport(nullptr, 0, 0, width, height);
    renderer->clear_color_buffer(vyk::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // A percent outside 0 to 100 would give the scissor a negative width, which GL refuses,
    // and the red clear would then fill the old scissor box.
    const int length = static_cast<int>(bar_percent(percent) * width / 100.0f);
    // Centres the bar, 20 pixels high, on the middle of the window: a height of 480 gives 230, so
    // it covers rows 230 to 249. The 10 is half of the 20 used in the two calls below; change them
    // together.
    const int bottom = height / 2 - 10;
    // In OpenGL a clear ignores the viewport and obeys the scissor box, so it is the scissor that
    // gives the bar its shape; without it the red clear would cover the whole window.
    renderer->set_scissor_state(true);
    // For a window 800 by 480 and 25 percent the box starts at 0, 230 and is 200 by 20. At 0
    // percent its width is 0, so the red clear changes no pixel and only the black remains.
    renderer->set_scissor(nullptr, 0, bottom, length, 20);
    renderer->set_viewport(nullptr, 0, bottom, length, 20);
    renderer->clear_color_buffer(vyk::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // Turned off so that later clears and drawing are not confined to the bar. The viewport is not
    // set back here, so code that draws after this sets the one it needs.
    renderer->set_scissor_state(false);
    // Comes after both clears, since it shows what has been drawn so far; the bar then appears
    // while the script is still busy and has not reached the end of a frame.
    shown->display_framebuffer();
    return 1;
}

}  // extern "C"

// This file's macros end here: the library compiles its files in batches, one translation
// unit a batch.
#undef QOZ_RENDERER_FUNCTIONS_WITH_PTR
#undef QOZ_RENDERER_STATE_FUNCTIONS
#undef QOZ_RENDERER_QUERY_FUNCTIONS
#undef QOZ_RENDER_WINDOW_FUNCTIONS
#undef QOZ_CONCAT
#undef QOZ_CONCAT_EXPANDED
#undef QOZ_EIGHTH
#undef QOZ_HAS_COMMA
#undef QOZ_COMMA_WHEN_CALLED
#undef QOZ_LIST_SHAPE
#undef QOZ_PARAMETERS_01
#undef QOZ_PARAMETERS_00
#undef QOZ_PARAMETERS_11
#undef QOZ_PARAMETERS
#undef QOZ_UNPACK
#undef QOZ_ON_WINDOW
#undef QOZ_ON_POINTER
#undef QOZ_ON_RENDER_WINDOW
