// What a frame-cost frame draws, shared by the scene the engine runs and by the raw twin: one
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

    // The engine's scene: an 800x600 window with a GL 3.2 core context, the program, an INIT
    // script that makes the quad and the draw table, and a FRAME script that draws the table
    // and finishes the frame with gl.Finish().
    std::string scene_xml() const;

    // The quad of kq_mesh.create_quad(size, size) as the engine lays it out: four interleaved
    // 64-byte vertices (position, uv0, normal, colour) and two triangles of 16-bit indices.
    static std::vector<float> quad_vertices(double size = QUAD_SIZE);
    static std::vector<unsigned short> quad_indices();

private:
    std::vector<Draw> draws_;
};

}  // namespace bench
