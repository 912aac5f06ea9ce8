/*
 * Builds one repeatable frame, a grid of coloured quads, as numbers and as the text of an engine
 * scene. The constructor computes every draw once; init_script() prints them as a Lua table, and
 * frame_script() reads each row back as d[1] to d[8]. scene_xml() wraps the shaders and both
 * scripts, while the quad functions give the same mesh to a caller that draws by itself. The
 * uniform names, the order of the row and the indexes in the script have to change together.
 */
#include "bench/frame_workload.h"

#include <cmath>
#include <cstdio>

namespace bench {

namespace {

// The result is already in clip space: a corner at x 0.5 with scale 0.2 and offset -0.5 lands at
// -0.4.
const char* const VERTEX_SHADER = R"(#version 150
in vec4 qoz3d_Position;
uniform vec4 placement;
void main()
{
  gl_Position = vec4(qoz3d_Position.xy * placement.zw + placement.xy, 0.0, 1.0);
}
)";

const char* const PIXEL_SHADER = R"(#version 150
uniform vec4 color;
out vec4 frag_color;
void main()
{
  frag_color = color;
}
)";

// %.17g gives back the same double when Lua reads it.
std::string number(double value)
{
    // The longest output has 24 characters (sign, 17 digits, point and an exponent such as e-308),
    // so 32 leave room for the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The quad's corners in the engine's order, each with its texture coordinate.
constexpr float CORNERS[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

}  // namespace

// Needs at least one draw, since the column count is a divisor below.
FrameWorkload::FrameWorkload(int draws)
{
    // A grid of about the window's aspect; each quad fills 80% of its cell.
    const int columns = static_cast<int>(std::ceil(std::sqrt(draws * 4.0 / 3.0)));
    // Division rounded up, so the last row may be partly filled: 100 draws give 12 columns and
    // (100 + 11) / 12 = 9 rows, 108 cells.
    const int rows = (draws + columns - 1) / columns;
    // Clip space runs from -1 to 1, hence a width of 2 to share out.
    const double cell_w = 2.0 / columns;
    const double cell_h = 2.0 / rows;
    for (int i = 0; i < draws; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        // The offset is the cell's centre: with 12 columns, column 0 sits at -1 + 0.5 / 6, about
        // -0.917. The quad is one unit wide, so its scale is its final width. The colour factors
        // are odd, so each channel takes all 256 values before it repeats; draw 5 gets 9, 53 and
        // 49 over 255.
        Draw draw = {{-1.0 + (column + 0.5) * cell_w, -1.0 + (row + 0.5) * cell_h, 0.8 * cell_w,
                      0.8 * cell_h},
                     {((i * 53) % 256) / 255.0, ((i * 97 + 80) % 256) / 255.0,
                      ((i * 29 + 160) % 256) / 255.0, 1.0}};
        draws_.push_back(draw);
    }
}

const char* FrameWorkload::vertex_shader() { return VERTEX_SHADER; }
const char* FrameWorkload::pixel_shader() { return PIXEL_SHADER; }

std::string FrameWorkload::init_script() const
{
    std::string table = "draws = {\n";
    for (const Draw& draw : draws_) {
        // Placement goes first, then colour, which fixes the meaning of d[1] to d[8]. Lua accepts
        // the comma after the last value.
        table += "{";
        for (double value : draw.placement)
            table += number(value) + ",";
        for (double value : draw.color)
            table += number(value) + ",";
        table += "},\n";
    }
    table += "}\n";
    const std::string size = number(QUAD_SIZE);
    // These are globals because the frame script is a separate chunk and could not see locals of
    // this one.
    return "quad = kq_mesh.create_quad(" + size + ", " + size + ")\n" +
           "prog = kq_node.getid(\"" + PROGRAM_NAME + "\")\n" +
           "kq_renderer.set_scissor_state(0)\n"
           "kq_renderer.set_depth_test_state(0)\n" +
           table;
}

std::string FrameWorkload::frame_script()
{
    // The program is bound before the loop because GL's plain uniform calls act on the program in
    // use. Both uniforms are replaced ahead of each render, and gl.Finish() holds the script until
    // the frame's drawing is complete.
    return "kq_renderer.set_viewport(0, 0, " + std::to_string(WIDTH) + ", " +
           std::to_string(HEIGHT) + ")\n" + "kq_renderer.clear_color_depth_buffers(" +
           number(CLEAR[0]) + ", " + number(CLEAR[1]) + ", " + number(CLEAR[2]) + ", " +
           number(CLEAR[3]) + ", 1.0)\n" +
           "kq_gpu_program.bind(prog)\n"
           "for i = 1, #draws do\n"
           "  local d = draws[i]\n"
           "  kq_gpu_program.uniform4f(prog, \"placement\", d[1], d[2], d[3], d[4])\n"
           "  kq_gpu_program.uniform4f(prog, \"color\", d[5], d[6], d[7], d[8])\n"
           "  kq_object.render(quad)\n"
           "end\n"
           "gl.Finish()\n";
}

std::string FrameWorkload::scene_xml() const
{
    std::string xml = "<?xml version=\"1.0\"?>\n<zorvane>\n";
    xml += "<window name=\"bench_window\" title=\"frame cost\" width=\"" + std::to_string(WIDTH) +
           "\" height=\"" + std::to_string(HEIGHT) +
           "\" gl_version_major=\"3\" gl_version_minor=\"2\" gl_core_profile=\"1\" "
           "vsync=\"0\" resizable=\"0\" />\n";
    // CDATA lets shader and script text hold < and & unescaped; the text itself must not contain
    // the closing mark.
    xml += std::string("<gpu_program name=\"") + PROGRAM_NAME + "\">\n<raw_data_vs><![CDATA[";
    xml += VERTEX_SHADER;
    xml += "]]></raw_data_vs>\n<raw_data_ps><![CDATA[";
    xml += PIXEL_SHADER;
    xml += "]]></raw_data_ps>\n</gpu_program>\n";
    xml += "<script name=\"init_scene\" run_mode=\"INIT\"><raw_data><![CDATA[\n";
    xml += init_script();
    xml += "]]></raw_data></script>\n";
    xml += "<script name=\"draw_scene\" run_mode=\"FRAME\"><raw_data><![CDATA[\n";
    xml += frame_script();
    xml += "]]></raw_data></script>\n</zorvane>\n";
    return xml;
}

std::vector<float> FrameWorkload::quad_vertices(double size)
{
    const float half = static_cast<float>(size / 2.0);
    std::vector<float> vertices;
    for (const auto& corner : CORNERS) {
        // Sixteen floats in fours: position, texture coordinate, a normal along +z and opaque
        // white. With size 1 the first corner is at (-0.5, -0.5).
        const float record[16] = {corner[0] == 0 ? -half : half,
                                  corner[1] == 0 ? -half : half,
                                  0.0f,
                                  1.0f,
                                  corner[0],
                                  corner[1],
                                  1.0f,
                                  1.0f,
                                  0.0f,
                                  0.0f,
                                  1.0f,
                                  0.0f,
                                  1.0f,
                                  1.0f,
                                  1.0f,
                                  1.0f};
        vertices.insert(vertices.end(), record, record + 16);
    }
    return vertices;
}

// Both triangles share the diagonal from corner 0 to corner 2 and run clockwise with y up, so
// culling back faces under GL's default winding would drop them.
std::vector<unsigned short> FrameWorkload::quad_indices() { return {0, 1, 2, 2, 3, 0}; }

}  // namespace bench
