/*
 * Fills a folder with numbered shaders, images and Lua scripts, then writes a scene that embeds
 * the shader and script text and refers to the images by file name. Content depends on the index
 * alone, so every run produces the same set. write_files() writes the loose files first and reads
 * the text back for the scene, which keeps the two in agreement. The path methods only compose
 * names and work before the files exist.
 */
#include "bench/load_workload.h"

#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

namespace bench {

namespace {

// The factor makes each source different, so a shader cache keyed by text finds no earlier program
// of the set: index 2 multiplies by 3.0.
std::string vertex_shader(int i)
{
    return "#version 150\n"
           "in vec4 qoz3d_Position;\n"
           "in vec4 qoz3d_TexCoord0;\n"
           "out vec2 uv;\n"
           "void main()\n"
           "{\n"
           "  uv = qoz3d_TexCoord0.xy * " + std::to_string(i + 1) + ".0;\n"
           "  gl_Position = vec4(qoz3d_Position.xy, 0.0, 1.0);\n"
           "}\n";
}

// The blue factor repeats every ten indexes: 3 and 13 both give 3.0 / 10.0. Such programs still
// differ in their vertex shader.
std::string pixel_shader(int i)
{
    return "#version 150\n"
           "uniform sampler2D tex0;\n"
           "in vec2 uv;\n"
           "out vec4 frag_color;\n"
           "void main()\n"
           "{\n"
           "  frag_color = texture(tex0, uv) * vec4(1.0, 1.0, " + std::to_string(i % 10) +
           ".0 / 10.0, 1.0);\n"
           "}\n";
}

std::string script(int i)
{
    // The quad is a global because the scene's last script draws it. With a count of 1 that last
    // script is this one, so the quad is still made before it is drawn.
    if (i == 0)
        return "quad = kq_mesh.create_quad(2.0, 2.0)\n";
    const std::string n = std::to_string(i);
    return "local t = {}\n"
           "for k = 1, 200 do t[k] = k * " + n + " end\n"
           "value_" + n + " = #t\n";
}

// A P6 image of its own pattern for each texture.
std::string image(int i)
{
    const int size = LoadWorkload::TEXTURE_SIZE;
    // The header is 15 bytes at size 128, and 128 * 128 * 3 = 49152 bytes of pixels follow.
    std::string bytes = "P6\n" + std::to_string(size) + " " + std::to_string(size) + "\n255\n";
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The mask wraps each channel into a byte: in image 3 the pixel at x 127, y 0 has red
            // 257 & 255 = 1, green 21 and blue 127 + 39 = 166.
            bytes += static_cast<char>((x * 2 + i) & 0xff);
            bytes += static_cast<char>((y * 2 + i * 7) & 0xff);
            bytes += static_cast<char>(((x ^ y) + i * 13) & 0xff);
        }
    return bytes;
}

bool write(const std::string& path, const std::string& text)
{
    // Binary mode keeps image bytes that equal a line end from being translated.
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

std::string read(const std::string& path)
{
    // A file that does not open reads as an empty string with no other sign, so write_files()
    // reads back only after its writes have reported success.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

LoadWorkload::LoadWorkload(std::string folder, int count) : folder_(std::move(folder)), count_(count)
{
}

std::string LoadWorkload::file(const std::string& name, int i, const char* extension) const
{
    // Padded to three digits, as in program_007.vert; larger numbers keep all their digits.
    char number[16];
    std::snprintf(number, sizeof number, "%03d", i);
    return folder_ + "/" + name + "_" + number + extension;
}

std::string LoadWorkload::vertex_shader_path(int i) const { return file("program", i, ".vert"); }
std::string LoadWorkload::pixel_shader_path(int i) const { return file("program", i, ".frag"); }
std::string LoadWorkload::texture_path(int i) const { return file("texture", i, ".ppm"); }
std::string LoadWorkload::script_path(int i) const { return file("script", i, ".lua"); }
std::string LoadWorkload::scene_path() const { return folder_ + "/load_scene.xml"; }

std::string LoadWorkload::texture_name(int i) const
{
    const std::string path = texture_path(i);
    // file() always puts a slash before the name, so the search finds one whatever the folder is.
    return path.substr(path.find_last_of('/') + 1);
}

bool LoadWorkload::write_files() const
{
    bool written = true;
    for (int i = 0; i < count_; ++i) {
        // After the first failure && skips every later write. The folder has to exist already, as
        // opening a stream does not create it.
        written = written && write(vertex_shader_path(i), vertex_shader(i)) &&
                  write(pixel_shader_path(i), pixel_shader(i)) &&
                  write(texture_path(i), image(i)) && write(script_path(i), script(i));
    }
    if (!written)
        return false;

    std::string xml = "<?xml version=\"1.0\"?>\n<zorvane>\n"
                      "<window name=\"bench_window\" title=\"scene load\" width=\"800\" "
                      "height=\"600\" gl_version_major=\"3\" gl_version_minor=\"2\" "
                      "gl_core_profile=\"1\" vsync=\"0\" resizable=\"0\" />\n";
    for (int i = 0; i < count_; ++i) {
        // Node names use the plain number, prog_7, unlike the padded file names.
        const std::string n = std::to_string(i);
        xml += "<gpu_program name=\"prog_" + n + "\">\n<raw_data_vs><![CDATA[" +
               read(vertex_shader_path(i)) + "]]></raw_data_vs>\n<raw_data_ps><![CDATA[" +
               read(pixel_shader_path(i)) + "]]></raw_data_ps>\n</gpu_program>\n";
        xml += "<texture name=\"tex_" + n + "\" filename=\"" + texture_name(i) +
               "\" absolute_path=\"0\" />\n";
    }
    // The last script is left out here because it opens the FRAME script below. The count has to
    // be at least 1, since that script names prog_0, tex_0 and the quad.
    for (int i = 0; i < count_ - 1; ++i)
        xml += "<script name=\"init_" + std::to_string(i) + "\" run_mode=\"INIT\"><raw_data><![CDATA[" +
               read(script_path(i)) + "]]></raw_data></script>\n";
    // gl.Finish() comes before the request to stop, so the first frame's drawing is complete by
    // then.
    xml += "<script name=\"first_frame\" run_mode=\"FRAME\"><raw_data><![CDATA[\n" +
           read(script_path(count_ - 1)) +
           "kq_renderer.clear_color_depth_buffers(0.1, 0.12, 0.16, 1.0, 1.0)\n"
           "kq_texture.bind(kq_node.getid(\"tex_0\"), 0)\n"
           "local prog = kq_node.getid(\"prog_0\")\n"
           "kq_gpu_program.uniform1i(prog, \"tex0\", 0)\n"
           "kq_gpu_program.bind(prog)\n"
           "kq_object.render(quad)\n"
           "gl.Finish()\n"
           "kq_utils.stop_demo()\n"
           "]]></raw_data></script>\n</zorvane>\n";
    return write(scene_path(), xml);
}

}  // namespace bench
