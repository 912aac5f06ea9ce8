// The base of the axis-tripod drawers that a 3D window keeps: three axes, x red, y green and
// z blue, in a polyline of their own drawn with a built-in program chosen by the GL version.
// Not a node: `init` makes what is missing, `cleanup` gives it back.
#pragma once

namespace vyk {

class GpuProgram;
class Polyline;
class Renderer;

namespace aux {

class TripodVisualizer {
public:
    TripodVisualizer();
    // Gives nothing back: cleanup does.
    virtual ~TripodVisualizer();
    TripodVisualizer(const TripodVisualizer&) = delete;
    TripodVisualizer& operator=(const TripodVisualizer&) = delete;

    // Makes the program and the axes when missing; true when both exist afterwards. A failed
    // program is tried again by the next call.
    virtual bool init(Renderer* renderer);
    // Gives back the program and the axes. Always true.
    virtual bool cleanup(Renderer* renderer);
    // Axes of length `scale`; nothing before init.
    void set_scale(float scale);

    GpuProgram* get_gpu_program() const { return program_; }
    Polyline* get_polyline() const { return polyline_; }
    // GL 3 or more: the program reads generic vertex attributes and the matrices are its own.
    bool is_modern_gl() const { return modern_gl_; }

protected:
    // Binds the program and draws the axes with the camera and tripod transform in force.
    void draw_axes(Renderer* renderer);

    GpuProgram* program_ = nullptr;
    Polyline* polyline_ = nullptr;
    bool modern_gl_ = false;

private:
    bool create_program(Renderer* renderer);
    void create_polyline();
};

}  // namespace aux
}  // namespace vyk
