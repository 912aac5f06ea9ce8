// The engine's whole GPU interface. A renderer is a plug-in of kind 1, found, counted,
// started and unloaded like any other; everything that touches the graphics API is one of
// its operations, listed once in renderer_ops.def.
//
// Included nearly everywhere: it only declares the types its operations pass. Include the
// headers of the types and enumerations you use.
#pragma once

#include <cstddef>

#include "core/foundation/plugin.h"

struct ImDrawData;

namespace vyk {

class RenderWindow;
struct RenderWindowData;
class RendererGpu;
class GpuRenderTarget;
class GeometryCore;
class GeometrySlab;
class GpuProgramData;
class GpuBufferData;
class TextureData;
class FontData;
class GpuCommandList;
class TextureSampler;
class GpuPipelineState;
struct vec2;
struct vec3;
struct vec4;
struct mat4;
struct UniformValue;
struct UniformPlace;

enum VYK_API3D : int;
enum PIXEL_FORMAT : int;
enum GPU_SHADER_TYPE : int;
enum GPU_BUFFER_TYPE : int;
enum BUFFER_OBJECT_USAGE : int;
enum CUBEMAP_FACE : int;
enum SAMPLER_ADDRESSING_MODE : int;
enum SAMPLER_FILTERING_MODE : int;
enum DATA_ACCESS_TYPE : int;
enum RENDERER_CMP_FUNC : int;
enum RENDERER_BLEND_FACTOR : int;
enum RENDERER_POLYGON_FACE : int;
enum RENDERER_POLYGON_MODE : int;
enum RENDERER_CLIP_CONTROL_ORIGIN : int;
enum RENDERER_CLIP_CONTROL_DEPTH_MODE : int;

class Renderer : public Plugin {
public:
    Renderer();
    // Frees the render targets still listed without releasing their API objects: the
    // implementation's part of the object is gone by now. Owners kill them first.
    ~Renderer() override;

    // Cleared, then at most 127 characters kept; null leaves it empty.
    void set_api_name(const char* name);
    const char* get_api_name() const;
    void set_api_type(VYK_API3D type);
    VYK_API3D get_api_type() const;
    void set_current_render_window(RenderWindow* window);
    RenderWindow* get_current_render_window() const;
    bool enable_init_detailed_info(bool on);

    // What the immediate-mode GUI registers with the renderer it starts against. The GUI
    // stands above the back ends: they call these instead of naming it.
    struct GuiHooks {
        using DrawFunction = void (*)(ImDrawData* data);
        // Takes the back end's function that draws a finished GUI frame; its imgui_initialize
        // hands it over.
        void (*take_draw_function)(DrawFunction draw) = nullptr;
        // The back end's stop calls it first, with its context still current: the GUI ends
        // before the names of its draw resources die.
        void (*renderer_stopping)(Renderer* renderer) = nullptr;
    };
    void set_gui_hooks(const GuiHooks& hooks) { gui_hooks_ = hooks; }
    const GuiHooks& get_gui_hooks() const { return gui_hooks_; }

#define VYK_RENDERER_OP(result, name, params, args, answer) virtual result name params = 0;
#define VYK_RENDERER_DEFAULTED_OP(result, name, params, args, answer) virtual result name params;
#define VYK_RENDERER_BASE_OP(result, name, params) virtual result name params;
// The uniform setters are not virtual: each sends its value, tagged, through
// gpu_program_send_uniform, the one uniform operation an implementation overrides.
#define VYK_RENDERER_UNIFORM_OP(name, params, args, place, value, key, sent) bool name params;
#include "core/foundation/renderer_ops.def"

protected:
    // An identity matrix owned by this renderer, reset at every call: the matrix getters'
    // answer in implementations that keep no matrices.
    mat4& default_matrix();

private:
    struct Data;
    Data* d;
    RenderWindow* current_render_window_ = nullptr;
    bool init_detailed_info_ = false;
    GuiHooks gui_hooks_;

    bool lists(const GpuRenderTarget* target) const;
};

}  // namespace vyk
