/*
 * Draws three coloured axes as a six-vertex line list, with a small shader pair picked by GL
 * version. Initialisation creates the program first, because that step records whether the GL is
 * modern, and the polyline is then set up to match. Both stay in raw pointers until cleanup, which
 * needs the renderer to release them. Derived classes set the polyline's transform and see to the
 * camera, then call the shared draw step, which tests neither pointer itself.
 */
#include "core/scene/tripod_visualizer.h"

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/scene/overlay_program.h"
#include "core/scene/polyline.h"

namespace vyk {
namespace aux {

namespace {

// This pair reads the fixed gl_Vertex and gl_Color inputs, while the later ones read named
// attributes, so the polyline's state must match the pair chosen.
const char* const TRIPOD_VERTEX_120 =
    "#version 120\nuniform mat4 qoz3d_ModelViewProjectionMatrix;\nvoid main()\n{\n  gl_Position = "
    "qoz3d_ModelViewProjectionMatrix * gl_Vertex;\n  gl_FrontColor = gl_Color;\n}";
const char* const TRIPOD_PIXEL_120 = "#version 120\nvoid main()\n{\n  gl_FragColor = gl_Color; \n}";

// Starts with a newline because the #version text is pasted directly in front, and that directive
// needs a line of its own.
#define TRIPOD_VERTEX_BODY                                                                              \
    "\nin vec4 qoz3d_Position;\nin vec4 qoz3d_Color;\nout vec4 Vertex_Color;\nuniform mat4 "            \
    "qoz3d_ModelViewProjectionMatrix;\nvoid main()\n{\n  gl_Position = qoz3d_ModelViewProjectionMatrix " \
    "* qoz3d_Position;\n  Vertex_Color = qoz3d_Color;\n}"
#define TRIPOD_PIXEL_BODY "\nin vec4 Vertex_Color;\nout vec4 Out_Color;\nvoid main()\n{\n  Out_Color = Vertex_Color; \n}"

const char* const TRIPOD_VERTEX_130 = "#version 130" TRIPOD_VERTEX_BODY;
const char* const TRIPOD_PIXEL_130 = "#version 130" TRIPOD_PIXEL_BODY;
const char* const TRIPOD_VERTEX_150 = "#version 150" TRIPOD_VERTEX_BODY;
const char* const TRIPOD_PIXEL_150 = "#version 150" TRIPOD_PIXEL_BODY;
// Kept to this file: the library compiles its files in batches.
#undef TRIPOD_VERTEX_BODY
#undef TRIPOD_PIXEL_BODY

// Kept: the texts as the engine has always logged them.
const OverlayProgramTexts TRIPOD_PROGRAM_TEXTS = {
    "- tripod visualizer GPU program error: ",
    "- tripod visualizer GPU program has erros",
    "- unable to create the GPU program for the tripod visualizer.",
};

// Origin and tip of each axis, in the axis's colour.
const vec4 AXIS_COLORS[3] = {vec4(1, 0, 0, 1), vec4(0, 1, 0, 1), vec4(0, 0, 1, 1)};

// Axis 1 with length 2 gives (0, 2, 0).
vec3 axis_tip(int axis, float length)
{
    return vec3(axis == 0 ? length : 0.0f, axis == 1 ? length : 0.0f, axis == 2 ? length : 0.0f);
}

}  // namespace

TripodVisualizer::TripodVisualizer() = default;

TripodVisualizer::~TripodVisualizer() = default;

bool TripodVisualizer::init(Renderer* renderer)
{
    if (!program_ && !create_program(renderer))
        return false;
    if (!polyline_)
        create_polyline();
    return true;
}

bool TripodVisualizer::cleanup(Renderer* renderer)
{
    release_overlay_program(renderer, program_);
    program_ = nullptr;
    if (polyline_)
        polyline_->release(renderer, nullptr);
    // With both pointers null, a later init creates the program and the axes afresh, at length 1
    // until set_scale is called again.
    polyline_ = nullptr;
    return true;
}

void TripodVisualizer::set_scale(float scale)
{
    if (!polyline_)
        return;
    // Each axis owns the vertex pair 2 * axis and 2 * axis + 1, so z moves vertices 4 and 5.
    // Colours are left alone.
    for (int axis = 0; axis < 3; ++axis) {
        polyline_->set_vertex_position(2 * axis, vec3(0, 0, 0));
        polyline_->set_vertex_position(2 * axis + 1, axis_tip(axis, scale));
    }
}

// GL 3.0 and 3.1 take the GLSL 1.30 pair; 3.2 and later the 1.50 one.
bool TripodVisualizer::create_program(Renderer* renderer)
{
    // Without a renderer the version stays 0.0, which selects the 1.20 pair.
    int major = 0, minor = 0;
    if (renderer)
        renderer->get_opengl_version(&major, &minor);
    modern_gl_ = major >= 3;
    // 3.1 gives false and 3.2 true; 4.0 passes on its major number, although its minor is 0.
    const bool glsl_150 = major >= 4 || (major == 3 && minor > 1);
    const char* vertex = !modern_gl_ ? TRIPOD_VERTEX_120 : glsl_150 ? TRIPOD_VERTEX_150 : TRIPOD_VERTEX_130;
    const char* pixel = !modern_gl_ ? TRIPOD_PIXEL_120 : glsl_150 ? TRIPOD_PIXEL_150 : TRIPOD_PIXEL_130;
    GpuProgram* program = create_active_overlay_program(renderer, vertex, pixel, TRIPOD_PROGRAM_TEXTS);
    if (!program)
        return false;
    // Creation need not leave the program in use, since draw_axes binds it for every draw.
    program->deactivate(renderer);
    program_ = program;
    return true;
}

void TripodVisualizer::create_polyline()
{
    polyline_ = new Polyline;
    // This reference is the one cleanup gives back.
    polyline_->add_ref();
    polyline_->set_opengl_2_3_rendering_states(!modern_gl_, nullptr);
    // Line mode takes the vertices two at a time, so six make three separate segments.
    polyline_->initialize(6, LINE_RENDER_MODE_LINES);
    for (int axis = 0; axis < 3; ++axis) {
        polyline_->set_vertex_position(2 * axis, vec3(0, 0, 0));
        polyline_->set_vertex_position(2 * axis + 1, axis_tip(axis, 1.0f));
        polyline_->set_vertex_color(2 * axis, AXIS_COLORS[axis]);
        polyline_->set_vertex_color(2 * axis + 1, AXIS_COLORS[axis]);
    }
}

// The polyline's transform and the camera must be set before this call, as the matrices are handed
// to the program here, after it is bound and before the lines are drawn.
void TripodVisualizer::draw_axes(Renderer* renderer)
{
    program_->bind(renderer);
    polyline_->bind_gpu_program_uniforms(renderer, program_->get_data_ptr(), !modern_gl_);
    polyline_->render(renderer, nullptr);
}

}  // namespace aux
}  // namespace vyk
