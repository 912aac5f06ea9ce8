// The GPU monitor's overlay panel: a background quad multiplied over the scene, a grid, one
// usage bar per monitorable GPU, a graph with a curve per monitorable GPU and a CPU curve, and
// text lines (platform bitmap font, bitmap text batch, the text plug-in or a baked TrueType
// font). The engine objects live between `init` and `cleanup`; everything passed to the
// drawing operations belongs to the caller. Render thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/base/vec4.h"
#include "core/base/viewport.h"

namespace vyk {
class Camera;
class Font;
class FreeTypeGLPluginInterface;
class GpuMonitor;
class GpuProgramData;
class GpuProgram;
class Graph2d;
class Grid;
class MeshQuad;
class RenderWindow;
class Renderer;
struct GPU;
}  // namespace vyk

// Where and how the texts of the batch variants go (caller's font, program and camera).
struct GpuPanelText {
    vyk::Font* font = nullptr;
    vyk::GpuProgram* program = nullptr;
    vyk::Camera* camera = nullptr;
    float scale = 1.0f;
    int x = 0;
    int y = 0;
    int step = 0;
};

class GpuMonitorGraphs {
public:
    static constexpr uint64_t INITIAL_GRID_COLUMNS = 20;
    static constexpr uint64_t INITIAL_GRID_ROWS = 10;
    static constexpr int64_t INITIAL_CURVE_LENGTH = 1000;
    static constexpr int64_t CURVE_LENGTH = 600;

    // `monitor` gives the GPU list, the CPU temperature and the error trace.
    explicit GpuMonitorGraphs(vyk::GpuMonitor& monitor);
    ~GpuMonitorGraphs();
    GpuMonitorGraphs(const GpuMonitorGraphs&) = delete;
    GpuMonitorGraphs& operator=(const GpuMonitorGraphs&) = delete;

    // True at once when built; false for a null renderer, no monitorable GPU, or a program
    // that compiled but cannot be activated.
    bool init(vyk::Renderer* renderer);
    bool cleanup(vyk::Renderer* renderer);
    void set_viewport(int x, int y, int width, int height);
    vyk::Viewport get_viewport() const { return viewport_; }

    bool draw_info_simplified(vyk::Renderer* renderer, vyk::RenderWindow* window,
                              vyk::Font* font, int x, int y, int step);
    bool draw_v1(vyk::Renderer* renderer, int x, int y, int w, int h, bool draw_bars);
    bool draw_v2(vyk::Renderer* renderer, int x, int y, int w, int h, vyk::RenderWindow* window,
                 vyk::Font* font);
    bool draw_v3(vyk::Renderer* renderer, int x, int y, int w, int h, const GpuPanelText& text);
    bool draw_v4(vyk::Renderer* renderer, int x, int y, int w, int h,
                 vyk::FreeTypeGLPluginInterface* text_plugin, const GpuPanelText& text);
    bool draw_v5(vyk::Renderer* renderer, int x, int y, int w, int h, const GpuPanelText& text,
                 bool show_usage);

    void set_bkg_quad_color(float r, float g, float b, float a);
    void set_bkg_quad_vertex_color(size_t vertex, float r, float g, float b, float a);
    void set_gpu_data_color(size_t gpu, float r, float g, float b, float a);
    void set_cpu_data_color(size_t curve, float r, float g, float b, float a);

    // ---- Outside the interface ----
    uint64_t grid_columns() const { return grid_columns_; }
    uint64_t grid_rows() const { return grid_rows_; }
    int64_t curve_length() const { return curve_length_; }
    vyk::Graph2d* gpu_graph() const { return gpu_graph_; }
    vyk::Graph2d* cpu_graph() const { return cpu_graph_; }
    bool is_glsl150() const { return glsl150_; }

private:
    bool has_monitorable_gpu() const;
    bool create_programs(vyk::Renderer* renderer);
    bool create_program(vyk::Renderer* renderer, vyk::GpuProgram*& program, const char* vertex,
                        const char* pixel, const char* error_with_log,
                        const char* error_without_log);
    void set_axes(vyk::Graph2d* graph, int x, int y, int w, int h) const;
    void draw_background(vyk::Renderer* renderer, int x, int y, int w, int h);
    void draw_grid(vyk::Renderer* renderer, const vyk::vec4& where, int w, int h);
    void draw_bars(vyk::Renderer* renderer, int x, int y, int h);
    void set_quad_color(vyk::Renderer* renderer, const vyk::vec4& color);
    // Camera (when given), depth test off, the active program saved and deactivated, blending
    // (when asked), the caller's program bound; `finish_text_pass` undoes it.
    void begin_text_pass(vyk::Renderer* renderer, const GpuPanelText& text, bool blend);
    void finish_text_pass(vyk::Renderer* renderer, bool blend);

    vyk::GpuMonitor& monitor_;

    vyk::Viewport viewport_;
    vyk::Camera* camera_ = nullptr;
    vyk::Graph2d* gpu_graph_ = nullptr;
    vyk::Graph2d* cpu_graph_ = nullptr;
    uint64_t grid_columns_ = INITIAL_GRID_COLUMNS;
    uint64_t grid_rows_ = INITIAL_GRID_ROWS;
    vyk::Grid* grid_ = nullptr;
    int64_t curve_length_ = INITIAL_CURVE_LENGTH;
    vyk::GpuProgram* line_program_ = nullptr;
    vyk::MeshQuad* bkg_quad_ = nullptr;
    vyk::MeshQuad* bar_quad_ = nullptr;
    vyk::GpuProgram* quad_program_ = nullptr;
    vyk::vec4 bkg_color_{0.0f, 0.0f, 0.0f, 1.0f};
    bool glsl150_ = false;
    // The program active before a text pass, given back after it.
    vyk::GpuProgramData* saved_program_ = nullptr;
};
