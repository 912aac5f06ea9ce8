// What a frame-cost frame draws, shared by the scene the engine runs and by its twins: one
// GLSL program, one quad of the engine's own vertex layout, and per draw two uniform vectors
// (placement and colour) followed by the draw. The values are computed once, in double, and
// reach both sides as the same floats: the engine's scripts read them back from decimal text
// that round-trips exactly.
#pragma once

#include <string>
#include <vector>

namespace bench {

class FrameWorkload {
public:
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 600;
    // The quad the scene makes with kq_mesh.create_quad(QUAD_SIZE, QUAD_SIZE).
    static constexpr double QUAD_SIZE = 1.0;
    static constexpr double CLEAR[4] = {0.1, 0.12, 0.16, 1.0};
    static constexpr const char* PROGRAM_NAME = "flat_prog";

    struct Draw {
        // x, y offset and x, y scale of the quad, then the colour.
        double placement[4];
        double color[4];
    };

    explicit FrameWorkload(int draws);

    int draw_count() const { return static_cast<int>(draws_.size()); }
    const std::vector<Draw>& draws() const { return draws_; }

    static const char* vertex_shader();
    static const char* pixel_shader();

    // The INIT script: makes the quad, finds the program by name, switches the scissor and
    // depth tests off and fills the global table `draws`.
    std::string init_script() const;
    // The FRAME script: viewport, clear, the program bound, per draw its two uniform vectors and
    // the quad, then gl.Finish(). The Lua twin runs this very text.
    static std::string frame_script();

    // The engine's scene: an 800x600 window with a GL 3.2 core context, the program and the two
    // scripts.
    std::string scene_xml() const;

    // The quad of kq_mesh.create_quad(size, size) as the engine lays it out: four interleaved
    // 64-byte vertices (position, uv0, normal, colour) and two triangles of 16-bit indices.
    static std::vector<float> quad_vertices(double size = QUAD_SIZE);
    static std::vector<unsigned short> quad_indices();

private:
    std::vector<Draw> draws_;
};

}  // namespace bench
