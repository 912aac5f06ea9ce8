/*
 * Draws the GPU monitor's panel: a darkened background with a grid, usage bars, temperature or
 * load curves and, on top, text lines for the GPUs and the CPU. `init` builds the engine objects
 * and both shader programs, `set_viewport` then sets up the camera that the drawing depends on,
 * and `cleanup` gives everything back through the renderer. `draw_v1` paints the graph itself; the
 * other numbered variants call it first and then write text by different font paths, sharing one
 * line layout. The readings come from the monitor's GPU records at draw time, while the viewport
 * and the grid's cell counts are state kept between calls.
 */
#include "plugins/gpumon/gpu_monitor_graphs.h"

#include <algorithm>

#include "core/foundation/renderer.h"
#include "core/foundation/renderer_blend_factor.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/texture.h"
#include "core/mesh/mesh_quad.h"
#include "core/plugin_api/freetype_gl_plugin_interface.h"
#include "core/scene/camera.h"
#include "core/scene/curve.h"
#include "core/scene/font.h"
#include "core/scene/graph2d.h"
#include "core/scene/grid.h"
#include "host/plugin_api/gpu.h"
#include "host/plugin_api/gpu_monitor.h"

namespace {

using vyk::vec4;

// The sources come in pairs, line and quad, each for GLSL 150 and 120; `create_programs` picks by
// `glsl150_`. The pixel shaders multiply the vertex colour by the uniform `color`, so a mesh's own
// colours survive only while `color` is white.
const char* const LINE_VERTEX_150 =
    "#version 150\nin vec4 qoz3d_Position;\nin vec4 qoz3d_Color;\nout vec4 Vertex_Color;\nout "
    "vec4 Vertex_UV;\nuniform mat4 qoz3d_ModelViewProjectionMatrix;\nvoid main()\n{\ngl_Position "
    "= qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\nVertex_Color = qoz3d_Color;\n}";
const char* const LINE_PIXEL_150 =
    "#version 150\nin vec4 Vertex_Color;\nout vec4 Out_Color;\nuniform float time;\nuniform vec4 "
    "color;\nvoid main(void)\n{\n    Out_Color = color * Vertex_Color;\t\n}";
// This source takes its matrix from the built-in gl_ModelViewProjectionMatrix, while the other
// vertex shaders read the uniform qoz3d_ModelViewProjectionMatrix.
const char* const LINE_VERTEX_120 =
    "#version 120\nvoid main()\n{\t\n  gl_Position = gl_ModelViewProjectionMatrix * "
    "gl_Vertex;\n  gl_FrontColor = gl_Color;\n}";
const char* const LINE_PIXEL_120 =
    "#version 120\nuniform float time;\nuniform vec4 color;\nvoid main(void)\n{\n    "
    "gl_FragColor = color * gl_Color;\t\n}";
const char* const QUAD_VERTEX_150 =
    "#version 150\nin vec4 qoz3d_Position;\nin vec4 qoz3d_Color;\nout vec4 Vertex_Color;\nuniform "
    "mat4 qoz3d_ModelViewProjectionMatrix;\nvoid main()\n{\ngl_Position = "
    "qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\nVertex_Color = qoz3d_Color;\n}";
const char* const QUAD_PIXEL_150 =
    "#version 150\nin vec4 Vertex_Color;\nout vec4 Out_Color;\nuniform vec4 color;\nvoid "
    "main(void)\n{\n    Out_Color = color * Vertex_Color;\t\n}";
const char* const QUAD_VERTEX_120 =
    "#version 120\nvarying vec4 Vertex_Color;\nuniform mat4 qoz3d_ModelViewProjectionMatrix;\nvoid "
    "main()\n{\ngl_Position = qoz3d_ModelViewProjectionMatrix * gl_Vertex;\nVertex_Color = "
    "gl_Color;\n}";
const char* const QUAD_PIXEL_120 =
    "#version 120\nvarying vec4 Vertex_Color;\nuniform vec4 color;\nvoid main(void)\n{\n    "
    "gl_FragColor = color * Vertex_Color;\t\n}";

// The neutral value of the uniform `color`: multiplied by white, vertex colours pass unchanged.
const vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
// The alpha matters because the grid is blended additively with source alpha: at 0.5 a line adds
// about (0.05, 0.10, 0.075) to the picture behind it.
const vec4 GRID_COLOR{0.1f, 0.2f, 0.15f, 0.5f};
const vec4 AXIS_COLOR{0.0f, 0.8f, 1.0f, 1.0f};
const vec4 AXIS_Y_END_COLOR{1.0f, 0.0f, 0.0f, 1.0f};
const vec4 BAR_COLOR{0.1f, 0.2f, 0.4f, 1.0f};
const vec4 BAR_FILL_COLOR{0.0f, 1.0f, 0.0f, 1.0f};
const vec4 CPU_TEXT_COLOR{0.0f, 1.0f, 0.0f, 1.0f};
// Only the size the quad is built with; `draw_background` resizes it to the panel on each draw.
const float BKG_QUAD_WIDTH = 300.0f;
const float BKG_QUAD_HEIGHT = 160.0f;
const float BAR_WIDTH = 100.0f;
const float BAR_HEIGHT = 10.0f;
// Lower than BAR_HEIGHT and centred on the same row, so 2 units of the bar's frame stay visible
// above and below the fill.
const float BAR_FILL_HEIGHT = 6.0f;
// Target cell size in pixels. `draw_grid` divides the panel by it to get whole cell counts, so the
// drawn cells can come out slightly larger than this.
const int GRID_CELL_WIDTH = 20;
const int GRID_CELL_HEIGHT = 10;

// The reference taken here is the one `release_node` gives back; the two belong together for each
// node the panel owns.
template <typename T>
T* new_node()
{
    T* node = new T;
    node->add_ref();
    return node;
}

// Takes the pointer by reference and nulls it, so a second `cleanup` finds nothing to release and
// `init` can tell that the node is gone.
template <typename T>
void release_node(vyk::Renderer* renderer, T*& node)
{
    if (node)
        node->release(renderer, nullptr);
    node = nullptr;
}

// Programs are created by the program manager and therefore go back through it, not by a direct
// release as the nodes do.
void release_program(vyk::Renderer* renderer, vyk::GpuProgram*& program)
{
    if (program)
        vyk::GpuProgramMgr::get()->release_resource(renderer, program, nullptr);
    program = nullptr;
}

void set_blend_factors(vyk::Renderer* renderer, vyk::RENDERER_BLEND_FACTOR src,
                       vyk::RENDERER_BLEND_FACTOR dst)
{
    renderer->set_blend_factors(src, dst);
}

// Cuts towards zero for the %d texts: a reading of 67.9 is shown as 67.
int int_of(float value) { return static_cast<int>(value); }

// One grid cell of a length: integer division by the stored count. A panel narrower than a
// cell leaves a count of 0 behind, which gives no inset rather than a division by zero.
int cell_of(int length, uint64_t count)
{
    // The counts are 0 after `draw_grid` has seen a panel under 20 wide or 10 high.
    if (count == 0)
        return 0;
    // With w = 310 the grid has 310 / 20 = 15 columns, and a cell is 310 / 15 = 20 pixels, the
    // remainder dropped.
    return static_cast<int>(static_cast<int64_t>(length) / static_cast<int64_t>(count));
}

// The text variants' lines, top down from y: for each monitorable GPU its temperature line,
// then (with show_usage) its usage line, each where `write(gpu, number, usage_line, y)` puts
// it, step apart. Answers the y below the last line.
template <class WriteLine>
int write_gpu_lines(vyk::GpuMonitor& monitor, int y, int step, bool show_usage, WriteLine write)
{
    for (size_t i = 0; i < monitor.get_num_gpus(); ++i) {
        const vyk::GPU* gpu = monitor.get_gpu(i);
        if (!gpu->monitorable)
            continue;
        // Numbered from 1 by place in the monitor's list, skipped GPUs included, so a GPU keeps
        // its number when one before it is not monitorable.
        const int number = static_cast<int>(i + 1);
        if (gpu->core_temperature_valid) {
            write(*gpu, number, false, y);
            y += step;
        }
        // `y` moves only after a line was written, so a missing reading leaves no gap. From y =
        // 450 with step 15, two GPUs with both readings use 450, 465, 480 and 495, and 510 is
        // returned.
        if (show_usage && gpu->usage_valid) {
            write(*gpu, number, true, y);
            y += step;
        }
    }
    return y;
}

}  // namespace

// Nothing is built here: the engine objects wait for `init`, which needs a renderer and a
// monitorable GPU.
GpuMonitorGraphs::GpuMonitorGraphs(vyk::GpuMonitor& monitor) : monitor_(monitor) {}

// The engine objects need a renderer to go; an owner that forgot `cleanup` still frees them.
GpuMonitorGraphs::~GpuMonitorGraphs() { cleanup(nullptr); }

bool GpuMonitorGraphs::has_monitorable_gpu() const
{
    for (size_t i = 0; i < monitor_.get_num_gpus(); ++i)
        if (monitor_.get_gpu(i)->monitorable)
            return true;
    return false;
}

// Must come before `set_viewport`, which configures the camera and graphs only once they exist.
// False before anything is created when there is no renderer or no monitorable GPU.
bool GpuMonitorGraphs::init(vyk::Renderer* renderer)
{
    // `gpu_graph_` doubles as the mark of an initialised panel: a repeated call keeps the existing
    // objects instead of replacing them and losing their references. `cleanup` nulls it, after
    // which `init` builds anew.
    if (gpu_graph_)
        return true;
    if (!renderer || !has_monitorable_gpu())
        return false;

    camera_ = new_node<vyk::Camera>();

    grid_ = new_node<vyk::Grid>();
    grid_->set_size(200.0f, 100.0f);
    grid_->set_num_subdiv(static_cast<int>(grid_columns_), static_cast<int>(grid_columns_));
    // The ordinary lines, the main lines and both centre axes get one colour, so the grid shows no
    // emphasised cross; the graph draws its own axes over it.
    grid_->set_lines_color(GRID_COLOR.x, GRID_COLOR.y, GRID_COLOR.z, GRID_COLOR.w);
    grid_->set_main_lines_color(GRID_COLOR.x, GRID_COLOR.y, GRID_COLOR.z, GRID_COLOR.w);
    grid_->set_main_x_axis_color(GRID_COLOR.x, GRID_COLOR.y, GRID_COLOR.z, GRID_COLOR.w);
    grid_->set_main_z_axis_color(GRID_COLOR.x, GRID_COLOR.y, GRID_COLOR.z, GRID_COLOR.w);
    grid_->set_display_lines_options(true, true);

    curve_length_ = CURVE_LENGTH;
    gpu_graph_ = new_node<vyk::Graph2d>();
    for (size_t i = 0; i < monitor_.get_num_gpus(); ++i)
        if (monitor_.get_gpu(i)->monitorable)
            gpu_graph_->create_curve(static_cast<size_t>(curve_length_));

    bkg_quad_ = new_node<vyk::MeshQuad>();
    bkg_quad_->_build_quad(BKG_QUAD_WIDTH, BKG_QUAD_HEIGHT);
    bar_quad_ = new_node<vyk::MeshQuad>();
    bar_quad_->_build_quad(BAR_WIDTH, BAR_HEIGHT);

    cpu_graph_ = new_node<vyk::Graph2d>();
    cpu_graph_->create_curve(static_cast<size_t>(curve_length_));
    // Has to follow the creation of `cpu_graph_`, since `set_cpu_data_color` ignores the call
    // while there is no graph.
    set_cpu_data_color(0, 0.0f, 1.0f, 0.0f, 1.0f);

    int major = 0;
    int minor = 0;
    renderer->get_opengl_version(&major, &minor);
    // Version 2.1 gives false and selects the GLSL 120 sources, 4.1 gives true. Needed before
    // `create_programs`, and read again when `draw_v1` binds the camera.
    glsl150_ = major > 2;
    return create_programs(renderer);
}

bool GpuMonitorGraphs::create_programs(vyk::Renderer* renderer)
{
    // The && stops at the first failure: if the line program cannot be activated, the quad program
    // is not created.
    return create_program(renderer, line_program_, glsl150_ ? LINE_VERTEX_150 : LINE_VERTEX_120,
                          glsl150_ ? LINE_PIXEL_150 : LINE_PIXEL_120,
                          "line GPU program error: %s", "- line GPU program has erros") &&
           create_program(renderer, quad_program_, glsl150_ ? QUAD_VERTEX_150 : QUAD_VERTEX_120,
                          glsl150_ ? QUAD_PIXEL_150 : QUAD_PIXEL_120,
                          "- quad GPU program error: %s", "- quad GPU program has erros");
}

// A program that does not compile is reported and kept: drawing binds it as it is.
bool GpuMonitorGraphs::create_program(vyk::Renderer* renderer, vyk::GpuProgram*& program,
                                      const char* vertex, const char* pixel,
                                      const char* error_with_log, const char* error_without_log)
{
    // An existing program is kept, so its reference is not overwritten.
    if (program)
        return true;
    program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
        renderer, vertex, pixel, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!program)
        return true;
    if (!program->is_valid()) {
        // `error_with_log` is used as the format and must hold exactly one %s for the log;
        // `error_without_log` is passed as an argument and may hold any text.
        const char* log = program->get_shaders_info_log();
        if (log && log[0])
            monitor_.tracef_error(error_with_log, log);
        else
            monitor_.tracef_error("%s", error_without_log);
        return true;
    }
    if (!program->activate(renderer))
        return false;
    program->unbind(renderer);
    program->bind(renderer);
    // GLSL uniforms start at zero, which would make the product in the pixel shader black. White
    // is set once here, and `draw_v1` relies on it, since it binds the line program without
    // setting a colour.
    program->set_uniform_4f_v2(renderer, "color", WHITE);
    program->unbind(renderer);
    return true;
}

// Can be called repeatedly, and before `init`: each helper skips a null pointer and leaves null
// behind. The destructor calls it with a null renderer.
bool GpuMonitorGraphs::cleanup(vyk::Renderer* renderer)
{
    release_program(renderer, line_program_);
    release_program(renderer, quad_program_);
    release_node(renderer, camera_);
    release_node(renderer, bkg_quad_);
    release_node(renderer, bar_quad_);
    release_node(renderer, grid_);
    release_node(renderer, gpu_graph_);
    release_node(renderer, cpu_graph_);
    return true;
}

void GpuMonitorGraphs::set_viewport(int x, int y, int width, int height)
{
    // Stored even without a camera, because the drawing code uses the viewport's size to place
    // quads and texts. The camera keeps no trace of a call made before `init`, so the call has to
    // be repeated afterwards.
    viewport_.set(x, y, width, height);
    if (camera_) {
        camera_->set_viewport(x, y, width, height);
        const float hw = static_cast<float>(width) / 2.0f;
        const float hh = static_cast<float>(height) / 2.0f;
        // One unit is one pixel with the origin in the middle of the viewport: 800 x 600 spans
        // -400 to 400 and -300 to 300. Positions counted from the lower left corner need half the
        // viewport subtracted, as `draw_background` does.
        camera_->build_projection_ortho(-hw, hw, -hh, hh, 1.0f, 10.0f, true);
        // The eye stands at z = 4 looking at the origin, so the plane z = 0 that the quads and the
        // grid lie in is 4 away, inside the near and far limits of 1 and 10.
        camera_->set_view_params(vec4(0.0f, 0.0f, 4.0f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 1.0f),
                                 vec4(0.0f, 1.0f, 0.0f, 0.0f), true);
    }
    if (gpu_graph_)
        gpu_graph_->set_viewport(x, y, width, height);
    if (cpu_graph_)
        cpu_graph_->set_viewport(x, y, width, height);
    if (grid_)
        grid_->set_size(static_cast<float>(width), static_cast<float>(height));
}

void GpuMonitorGraphs::set_bkg_quad_color(float r, float g, float b, float a)
{
    // Takes effect at the next draw, which hands the colour to the quad program; it can be set
    // before `init`.
    bkg_color_ = vec4(r, g, b, a);
}

void GpuMonitorGraphs::set_bkg_quad_vertex_color(size_t vertex, float r, float g, float b,
                                                 float a)
{
    // Multiplied by the background colour in the shader, so the four corners can shade the panel
    // unevenly. Without a quad, before `init`, the colour is dropped.
    if (bkg_quad_)
        bkg_quad_->set_vertex_color(static_cast<unsigned long>(vertex), vec4(r, g, b, a));
}

void GpuMonitorGraphs::set_gpu_data_color(size_t gpu, float r, float g, float b, float a)
{
    if (gpu_graph_)
        gpu_graph_->set_curve_color(gpu, r, g, b, a);
    // The record keeps the colour as well, because the text variants take the colour of a GPU's
    // lines from `data_color`.
    if (gpu < monitor_.get_num_gpus())
        monitor_.get_gpu(gpu)->data_color = vec4(r, g, b, a);
}

void GpuMonitorGraphs::set_cpu_data_color(size_t curve, float r, float g, float b, float a)
{
    if (cpu_graph_)
        cpu_graph_->set_curve_color(curve, r, g, b, a);
}

// ---- The panel ----

void GpuMonitorGraphs::set_axes(vyk::Graph2d* graph, int x, int y, int w, int h) const
{
    // The axes are inset by one grid cell on each side, using the counts `draw_grid` last stored.
    // For 300 x 160 with 15 columns and 16 rows the cell is 20 x 10, so the origin is (x + 20, y +
    // 10) and the x axis ends at x + 280.
    const float cw = static_cast<float>(cell_of(w, grid_columns_));
    const float ch = static_cast<float>(cell_of(h, grid_rows_));
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const vec4 origin(fx + cw, fy + ch, 0.0f, 1.0f);
    graph->set_x_axis_positions(origin, vec4(fx + static_cast<float>(w) - cw, fy + ch, 0.0f, 1.0f));
    graph->set_y_axis_positions(origin, vec4(fx + cw, fy + static_cast<float>(h) - ch, 0.0f, 1.0f));
    graph->set_x_axis_color(AXIS_COLOR, AXIS_COLOR);
    // The y axis runs from the common axis colour at the origin to red at its upper end, marking
    // high readings.
    graph->set_y_axis_color(AXIS_COLOR, AXIS_Y_END_COLOR);
}

bool GpuMonitorGraphs::draw_v1(vyk::Renderer* renderer, int x, int y, int w, int h,
                               bool draw_bars_too)
{
    // The camera, GPU graph and line program are indispensable. The background quad, grid and CPU
    // graph are optional and tested where they are used.
    if (monitor_.get_num_gpus() == 0 || !renderer || !camera_ || !gpu_graph_ || !line_program_)
        return false;
    set_axes(gpu_graph_, x, y, w, h);

    camera_->bind(renderer, true, false, true, true, !glsl150_);
    // The quads and the grid share the plane z = 0, so depth cannot order them. With the test off
    // the drawing order decides: background, grid, bars, then curves on top.
    renderer->set_depth_test_state(false);
    if (bkg_quad_) {
        // Has to precede the bars: it binds the quad program that `draw_bars` draws with but does
        // not bind itself.
        draw_background(renderer, x, y, w, h);
        if (draw_bars_too)
            draw_bars(renderer, x, y, h);
    }

    line_program_->bind(renderer);
    gpu_graph_->render(renderer, nullptr);
    vyk::Curve* cpu_curve = cpu_graph_ ? cpu_graph_->get_curve(0) : nullptr;
    // An empty CPU curve is left out. Otherwise the CPU graph gets its axes from the same panel
    // rectangle, so its curve lies over the GPU curves.
    if (cpu_curve && cpu_curve->get_num_points() > 0) {
        set_axes(cpu_graph_, x, y, w, h);
        cpu_graph_->draw_curve(renderer, 0);
    }
    // Switched on whatever its state was before the call; a caller that draws without depth
    // testing must turn it off again.
    renderer->set_depth_test_state(true);
    return true;
}

void GpuMonitorGraphs::set_quad_color(vyk::Renderer* renderer, const vec4& color)
{
    // Expects the quad program to be bound already, as it is from `draw_background` onwards.
    if (quad_program_)
        quad_program_->set_uniform_4f_v2(renderer, "color", color);
}

void GpuMonitorGraphs::draw_background(vyk::Renderer* renderer, int x, int y, int w, int h)
{
    renderer->set_blend_state(true);
    // Zero times the source plus the destination times the source colour: the quad multiplies what
    // is already on screen. A background colour of 0.5 halves the brightness behind the panel, and
    // white leaves it unchanged.
    set_blend_factors(renderer, vyk::BLEND_FACTOR_ZERO, vyk::BLEND_FACTOR_SRC_COLOR);
    bkg_quad_->update_params(static_cast<float>(w), static_cast<float>(h));
    if (quad_program_)
        quad_program_->bind(renderer);
    set_quad_color(renderer, bkg_color_);
    // The centre of the panel in the camera's centred coordinates, from its lower left corner.
    // With an 800 x 600 viewport and x = 10, y = 20, w = 300, h = 160 it is (-400 + 150 + 10, -300
    // + 80 + 20) = (-240, -200).
    const vec4 where(static_cast<float>(-viewport_.width / 2 + w / 2 + x),
                     static_cast<float>(-viewport_.height / 2 + h / 2 + y), 0.0f, 1.0f);
    bkg_quad_->set_position(where);
    bkg_quad_->render(renderer, nullptr);

    set_blend_factors(renderer, vyk::BLEND_FACTOR_SRC_ALPHA, vyk::BLEND_FACTOR_ONE);
    // The grid is drawn with the quad program still bound; without white its lines would be tinted
    // by the background colour.
    set_quad_color(renderer, WHITE);
    if (grid_)
        draw_grid(renderer, where, w, h);
    renderer->set_blend_state(false);
}

void GpuMonitorGraphs::draw_grid(vyk::Renderer* renderer, const vec4& where, int w, int h)
{
    grid_->set_size(static_cast<float>(w), static_cast<float>(h));
    // A negative size counts no cells.
    grid_columns_ = static_cast<uint64_t>(std::max(0, w / GRID_CELL_WIDTH));
    // Both counts are members because `set_axes` and `draw_v5` align themselves to the grid. A 300
    // x 160 panel gives 15 columns and 16 rows.
    grid_rows_ = static_cast<uint64_t>(std::max(0, h / GRID_CELL_HEIGHT));
    grid_->set_num_subdiv(static_cast<int>(grid_columns_), static_cast<int>(grid_rows_));
    grid_->set_position(where);
    // The grid lies along x and z; a quarter turn about x brings it upright, into the plane the
    // camera faces.
    grid_->set_orientation_euler_xyz(90.0f, 0.0f, 0.0f);
    grid_->render(renderer, nullptr);
}

// One bar per monitorable GPU with a usage, stacked downwards from the panel's top.
void GpuMonitorGraphs::draw_bars(vyk::Renderer* renderer, int x, int y, int h)
{
    renderer->set_blend_state(true);
    const size_t count = monitor_.get_num_gpus();
    const int half_w = viewport_.width / 2;
    const int half_h = viewport_.height / 2;
    for (size_t i = 0; i < count; ++i) {
        const vyk::GPU* gpu = monitor_.get_gpu(i);
        if (!gpu->monitorable || !gpu->usage_valid)
            continue;
        // Rows are 30 apart and the block starts higher the more GPUs there are: for two GPUs the
        // offsets are 20 and -10. The index counts skipped GPUs too, so their rows stay empty.
        const int stack = 10 * static_cast<int>(count) - 30 * static_cast<int>(i);
        const float row = static_cast<float>(-half_h + h + y + stack - 85);
        bar_quad_->update_params(BAR_WIDTH, BAR_HEIGHT);
        // The quad is placed by its centre, hence half of BAR_WIDTH plus a margin of 10 from the
        // panel's left side.
        bar_quad_->set_position(static_cast<float>(-half_w + 50 + x + 10), row, 0.0f);
        set_quad_color(renderer, BAR_COLOR);
        set_blend_factors(renderer, vyk::BLEND_FACTOR_ONE, vyk::BLEND_FACTOR_ONE);
        bar_quad_->render(renderer, nullptr);

        // Usage is a percentage and the bar is 100 units wide, so the fill's width equals the
        // usage.
        const float fill = 100.0f * gpu->core_usage / 100.0f;
        bar_quad_->update_params(fill, BAR_FILL_HEIGHT);
        // Adding half the fill keeps its left edge fixed while the width changes. For a viewport
        // 800 wide, x = 10 and 40 % usage the centre is -400 + 20 + 20 = -360 and the left edge
        // -380, the same as the frame's.
        const float fill_x = static_cast<float>(-half_w) + fill / 2.0f + static_cast<float>(x + 10);
        bar_quad_->set_position(fill_x, row, 0.0f);
        set_quad_color(renderer, BAR_FILL_COLOR);
        // The source colour is multiplied by itself and the destination dropped, so the fill
        // replaces the frame beneath it; pure green squared stays pure green.
        set_blend_factors(renderer, vyk::BLEND_FACTOR_SRC_COLOR, vyk::BLEND_FACTOR_ZERO);
        bar_quad_->render(renderer, nullptr);
    }
    renderer->set_blend_state(false);
}

// ---- Texts ----

void GpuMonitorGraphs::begin_text_pass(vyk::Renderer* renderer, const GpuPanelText& text,
                                       bool blend)
{
    if (text.camera)
        text.camera->bind(renderer, true, false, true, true, false);
    renderer->set_depth_test_state(false);
    // Kept in a member until `finish_text_pass` activates it again, so passes cannot be nested.
    saved_program_ = renderer->gpu_program_get_active_program();
    if (saved_program_)
        renderer->gpu_program_deactivate(saved_program_);
    if (blend) {
        renderer->set_blend_state(true);
        set_blend_factors(renderer, vyk::BLEND_FACTOR_ONE, vyk::BLEND_FACTOR_ONE);
    }
    // Not tested for null here: the draw variants enter a text pass only when the caller supplied
    // a program.
    text.program->bind(renderer);
}

// Closes `begin_text_pass` and must get the same `blend` value, or blending would stay on after
// the texts.
void GpuMonitorGraphs::finish_text_pass(vyk::Renderer* renderer, bool blend)
{
    renderer->set_depth_test_state(true);
    if (blend)
        renderer->set_blend_state(false);
    if (saved_program_)
        renderer->gpu_program_activate(saved_program_);
    saved_program_ = nullptr;
}

bool GpuMonitorGraphs::draw_v2(vyk::Renderer* renderer, int x, int y, int w, int h,
                               vyk::RenderWindow* window, vyk::Font* font)
{
    if (monitor_.get_num_gpus() == 0 || !draw_v1(renderer, x, y, w, h, true))
        return false;
    // The graph is already drawn, so a missing window or font only costs the texts and still
    // counts as success.
    if (!window || !font)
        return true;
    // `draw_v1` leaves the line program bound. The program the renderer reports as active is taken
    // off while the bitmap font writes, then put back.
    vyk::GpuProgramData* saved = renderer->gpu_program_get_active_program();
    if (saved)
        renderer->gpu_program_deactivate(saved);
    const int step = 15;
    // Text y counts down from the top while the panel's y counts up from the bottom: with a
    // viewport 600 high, y = 20 and h = 160, the first line is at 420, the panel's upper edge.
    write_gpu_lines(monitor_, viewport_.height - (y + h), step, true,
                    [&](const vyk::GPU& gpu, int number, bool usage_line, int text_y) {
                        const vec4& c = gpu.data_color;
                        if (usage_line)
                            font->bitmap_font_linux_renderf(renderer, window, x + 120, text_y, c.x,
                                                            c.y, c.z, c.w, "%d%%",
                                                            int_of(gpu.core_usage));
                        else
                            font->bitmap_font_linux_renderf(
                                renderer, window, x + 10, text_y, c.x, c.y, c.z, c.w,
                                "- GPU%d: %s - core:%ddegC", number, gpu.name,
                                int_of(gpu.core_temperature.current));
                    });
    if (saved)
        renderer->gpu_program_activate(saved);
    return true;
}

bool GpuMonitorGraphs::draw_v3(vyk::Renderer* renderer, int x, int y, int w, int h,
                               const GpuPanelText& text)
{
    if (monitor_.get_num_gpus() == 0 || !draw_v1(renderer, x, y, w, h, true))
        return false;
    vyk::Font* font = text.font;
    if (!font)
        return true;
    // The lines are first collected in the font, then moved to its vertex buffer and rendered in
    // one pass; the reset comes first so that each draw starts with no old lines.
    font->bm_draw_reset();
    write_gpu_lines(monitor_, text.y, text.step, true,
                    [&](const vyk::GPU& gpu, int number, bool usage_line, int ty) {
                        const vec4& c = gpu.data_color;
                        if (usage_line)
                            font->bm_draw_text_2df(text.x + 300, ty, c.x, c.y, c.z, c.w, "%d%%",
                                                   int_of(gpu.core_usage));
                        else
                            font->bm_draw_text_2df(text.x, ty, c.x, c.y, c.z, c.w,
                                                   "- GPU%d: %s - core:%d degC", number, gpu.name,
                                                   int_of(gpu.core_temperature.current));
                    });
    font->bm_update_vb(renderer, false);
    font->set_scale(text.scale, text.scale, text.scale);
    // Without a text program the lines are prepared but not rendered, and the call still succeeds.
    if (text.program) {
        begin_text_pass(renderer, text, true);
        font->bm_render_vb(renderer);
        finish_text_pass(renderer, true);
    }
    return true;
}

bool GpuMonitorGraphs::draw_v4(vyk::Renderer* renderer, int x, int y, int w, int h,
                               vyk::FreeTypeGLPluginInterface* text_plugin,
                               const GpuPanelText& text)
{
    if (monitor_.get_num_gpus() == 0 || !draw_v1(renderer, x, y, w, h, true))
        return false;
    vyk::Font* font = text.font;
    if (!text_plugin || !font)
        return true;
    // The same sequence as in `draw_v3`, with the text plug-in collecting and rendering the lines;
    // its pass leaves the blend state alone.
    text_plugin->text2d_clear(renderer, font);
    write_gpu_lines(monitor_, text.y, text.step, true,
                    [&](const vyk::GPU& gpu, int number, bool usage_line, int ty) {
                        const vec4& c = gpu.data_color;
                        if (usage_line)
                            text_plugin->text2d_addf(font, static_cast<float>(text.x + 120),
                                                     static_cast<float>(ty), c.x, c.y, c.z, c.w,
                                                     "usage:%d%%", int_of(gpu.core_usage));
                        else
                            text_plugin->text2d_addf(font, static_cast<float>(text.x),
                                                     static_cast<float>(ty), c.x, c.y, c.z, c.w,
                                                     "GPU%d: %s - core:%d degC", number, gpu.name,
                                                     int_of(gpu.core_temperature.current));
                    });
    font->set_scale(text.scale, text.scale, text.scale);
    if (text.program) {
        begin_text_pass(renderer, text, false);
        text_plugin->text2d_render(renderer, font);
        finish_text_pass(renderer, false);
    }
    return true;
}

bool GpuMonitorGraphs::draw_v5(vyk::Renderer* renderer, int x, int y, int w, int h,
                               const GpuPanelText& text, bool show_usage)
{
    // `show_usage` governs the bars and the usage lines together.
    if (monitor_.get_num_gpus() == 0 || !draw_v1(renderer, x, y, w, h, show_usage))
        return false;
    vyk::Font* font = text.font;
    if (!font)
        return true;
    font->bm_draw_reset();
    // Beside the graph's y axis, from the panel's top; the caller's text x is not used.
    const int tx = x + cell_of(w, grid_columns_) + 10;
    int ty = write_gpu_lines(
        monitor_, viewport_.height - y - h + 30, text.step, show_usage,
        [&](const vyk::GPU& gpu, int number, bool usage_line, int line_y) {
            const vec4& c = gpu.data_color;
            if (usage_line)
                font->bm_draw_text_2df(tx + 120, line_y, c.x, c.y, c.z, c.w, "usage:%d%%",
                                       int_of(gpu.core_usage));
            else
                font->bm_draw_text_2df(tx, line_y, c.x, c.y, c.z, c.w, "GPU%d: %s - core:%d\xB0"
                                       "C", number, gpu.name, int_of(gpu.core_temperature.current));
        });
    float cpu_temperature = 0.0f;
    float cpu_usage = 0.0f;
    monitor_.rt_get_cpu_temperature_and_usage(0, &cpu_temperature, &cpu_usage);
    // The reading starts at 0, so the line is left out when the monitor supplies no temperature.
    // It goes to the y that `write_gpu_lines` returned, directly below the last GPU line.
    if (cpu_temperature > 0.0f) {
        // The literal is split after \xB0, the degree sign in Latin-1, because C is a hex digit
        // too and would otherwise be read as part of the escape.
        font->bm_draw_text_2df(tx, ty, CPU_TEXT_COLOR.x, CPU_TEXT_COLOR.y, CPU_TEXT_COLOR.z,
                               CPU_TEXT_COLOR.w, "CPU temperature: %.1f\xB0"
                               "C", static_cast<double>(cpu_temperature));
        ty += text.step;
    }
    font->set_scale(text.scale, text.scale, text.scale);
    if (text.program) {
        begin_text_pass(renderer, text, true);
        if (vyk::Texture* texture = font->stbttf_get_font_texture())
            texture->bind(renderer, 0);
        font->stbtt_update_vb(renderer, false);
        font->stbtt_render_vb(renderer);
        finish_text_pass(renderer, true);
    }
    return true;
}

bool GpuMonitorGraphs::draw_info_simplified(vyk::Renderer* renderer, vyk::RenderWindow* window,
                                            vyk::Font* font, int x, int y, int step)
{
    if (!renderer || !window || !font)
        return false;
    // Having no GPU is a success here, unlike in the panel variants. This list uses none of the
    // objects `init` creates, so it works without the graphs.
    if (monitor_.get_num_gpus() == 0)
        return true;
    vyk::GpuProgramData* saved = renderer->gpu_program_get_active_program();
    if (saved)
        renderer->gpu_program_deactivate(saved);
    for (size_t i = 0; i < monitor_.get_num_gpus(); ++i) {
        const vyk::GPU* gpu = monitor_.get_gpu(i);
        const vec4& c = gpu->data_color;
        // Each GPU gets a line whether or not it is monitorable or its readings are marked valid.
        // A core count the GPU database does not give arrives as -1 and is printed so.
        font->bitmap_font_linux_renderf(renderer, window, x, y, c.x, c.y, c.z, c.w,
                                        "- GPU%d: %s (%d cores, %d degC, %d%%)",
                                        static_cast<int>(i + 1), gpu->name, gpu->num_cores,
                                        int_of(gpu->core_temperature.current),
                                        int_of(gpu->core_usage));
        y += step;
    }
    if (saved)
        renderer->gpu_program_activate(saved);
    return true;
}
