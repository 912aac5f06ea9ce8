// The two scenes built into the host, as scene texts: the default scene shown when no
// scene is named, in its quill_scope and zorvane variants, and the error scene shown after a
// scene failed to load.
//
// The templates read like the scene files they become. "${name}" marks a value filled in
// when the text is made: the window size, the font, the application name, the error window's
// title and "lib", the script-library prefix in force. The scripts must call the libraries by
// the names the Lua host registers, and it registers them under that prefix only.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/scene/builtin_scenes.h"

namespace qoz {

namespace {

// Builds scene texts in memory by filling values into one of three fixed templates. A public
// method picks the template and pairs each placeholder name with its value, and fill copies the
// template into a new string, swapping in the values as it goes. Only the application name passes
// through lua_string_content first; the other values go in as they are. The templates are
// constants and the methods keep no state between calls, so calls may come in any order. The names
// in a method's value list must match those in its template, because a placeholder without a value
// stays in the text.
constexpr const char* FONT_NAME = "Helvetica";

// The colour program is the same in both variants: the quad is given in clip coordinates.
#define QOZ_DEFAULT_SCENE_COLOR_PROG                                                               \
    "<gpu_program name=\"color_prog\">\n"                                                          \
    "<raw_data_vs><![CDATA[#version 120\n"                                                         \
    "varying vec4 Vertex_Color;\n"                                                                 \
    "void main()\n"                                                                                \
    "{\n"                                                                                          \
    "  gl_Position = gl_Vertex;\n"                                                                 \
    "  Vertex_Color = gl_Color;\n"                                                                 \
    "}\n"                                                                                          \
    "]]></raw_data_vs>\n"                                                                          \
    "<raw_data_ps><![CDATA[#version 120\n"                                                         \
    "varying vec4 Vertex_Color;\n"                                                                 \
    "void main()\n"                                                                                \
    "{\n"                                                                                          \
    "  gl_FragColor = Vertex_Color;\n"                                                             \
    "}\n"                                                                                          \
    "]]></raw_data_ps>\n"                                                                          \
    "</gpu_program>\n"

// A macro rather than a constant, so that the compiler can join it with the neighbouring string
// literals into one template. XML allows a declaration only at the very start of a document, so
// each template must begin with it, with no blank or newline before.
#define QOZ_BUILTIN_SCENE_DECLARATION                                                              \
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"

// The INIT script assigns its results without "local", and the FRAME and SIZE scripts read them by
// the same names, so a rename has to be made in all three. The name given to node.getid must equal
// the name of the gpu_program element. That program passes vertices through without a matrix, so
// the camera does not move the quad; what matters here is its viewport, which the SIZE script sets
// again after a resize. GLSL 1.20 in the shaders goes with the OpenGL 2.1 asked for by the window
// element. Vertices 0 and 1 share the dark colour (10/255 is about 0.04), 2 and 3 the lighter one.
constexpr const char* DEFAULT_SCENE_QUILL_SCOPE =
    QOZ_BUILTIN_SCENE_DECLARATION
    "<quill_scope>\n"
    "<window name=\"main_window3d\" title=\"scene::default\" width=\"${width}\" "
    "height=\"${height}\" gl_version_major=\"2\" gl_version_minor=\"1\" />\n"
    QOZ_DEFAULT_SCENE_COLOR_PROG
    "<script name=\"init_scene\" run_mode=\"INIT\">\n"
    "<raw_data><![CDATA[\n"
    "kq_winW, kq_winH = ${lib}window.getsize(0)\n"
    "kq_default_font = ${lib}utils.font_create(\"${font}\", 14)\n"
    "camera_ortho = ${lib}camera.create_ortho(-1, 1, -1, 1, 1.0, 10.0)\n"
    "${lib}camera.set_viewport(camera_ortho, 0, 0, kq_winW, kq_winH)\n"
    "${lib}camera.set_position(camera_ortho, 0, 0, 4)\n"
    "mesh_quad = ${lib}mesh.create_quad(2, 2)\n"
    "${lib}mesh.set_vertex_color(mesh_quad, 0, 10/255, 10/255, 10/255, 1)\n"
    "${lib}mesh.set_vertex_color(mesh_quad, 1, 10/255, 10/255, 10/255, 1)\n"
    "${lib}mesh.set_vertex_color(mesh_quad, 2, 50/255, 100/255, 100/255, 1)\n"
    "${lib}mesh.set_vertex_color(mesh_quad, 3, 50/255, 100/255, 100/255, 1)\n"
    "color_prog = ${lib}node.getid(\"color_prog\")\n"
    "${lib}renderer.set_vsync(0)\n"
    "${lib}renderer.set_scissor_state(0)\n"
    "${lib}renderer.set_depth_test_state(0)\n"
    "kq_frame_counter = 0\n"
    "kq_pb_size = 0\n"
    "kq_init_percent = 0\n"
    "]]></raw_data>\n"
    "</script>\n"
    "<script name=\"update_scene\" run_mode=\"FRAME\">\n"
    "<raw_data><![CDATA[\n"
    "local elapsed_time = ${lib}utils.get_elapsed_time()\n"
    "${lib}camera.bind(camera_ortho)\n"
    "${lib}gpu_program.bind(color_prog)\n"
    "${lib}object.render(mesh_quad)\n"
    "${lib}utils.font_set_viewport_info(kq_default_font, 0, 0, kq_winW, kq_winH)\n"
    "local renderer_model = ${lib}renderer.get_renderer_model()\n"
    "local api_version = ${lib}renderer.get_api_version()\n"
    "local glsl_version = ${lib}renderer.get_shading_language_version()\n"
    "${lib}utils.font_render(kq_default_font, 10, 20, 1.0, 1.0, 1.0, 1.0, "
    "\"${app} - Pixel Hacking with GLSL, Lua and Python\")\n"
    "${lib}utils.font_render(kq_default_font, 10, 60, 0.8, 0.8, 0.8, 1.0, \"OpenGL info:\")\n"
    "${lib}utils.font_render(kq_default_font, 20, 80, 1.0, 0.8, 0.0, 1.0, "
    "\"- GL_RENDERER: \" .. renderer_model)\n"
    "${lib}utils.font_render(kq_default_font, 20, 100, 1.0, 0.8, 0.0, 1.0, "
    "\"- GL_VERSION: \" .. api_version)\n"
    "${lib}utils.font_render(kq_default_font, 20, 120, 1.0, 0.8, 0.0, 1.0, "
    "\"- GL_SHADING_LANGUAGE_VERSION: \" .. glsl_version)\n"
    "${lib}utils.font_render(kq_default_font, 20, 140, 0.8, 0.7, 0.5, 1.0, "
    "string.format(\"- OpenGL extensions: %d\", ${lib}renderer.get_num_opengl_extensions()))\n"
    "${lib}utils.font_render(kq_default_font, 10, 180, 0.8, 0.8, 0.8, 1.0, "
    "string.format(\"Elapsed time: %.3f sec.\", elapsed_time))\n"
    "]]></raw_data>\n"
    "</script>\n"
    "<script name=\"resize_scene\" run_mode=\"SIZE\">\n"
    "<raw_data><![CDATA[\n"
    "kq_winW, kq_winH = ${lib}window.getsize(0)\n"
    "${lib}camera.set_viewport(camera_ortho, 0, 0, kq_winW, kq_winH)\n"
    "]]></raw_data>\n"
    "</script>\n"
    "</quill_scope>\n";

// Same structure as the quill_scope template, but a separate text: a change to a library call has
// to be made in both. It differs in the root element, in script variables without the kq_ prefix,
// in a scissor state of 1 instead of 0, and in the quad's colours, where vertices 0 and 3 form one
// pair and 1 and 2 the other.
constexpr const char* DEFAULT_SCENE_ZORVANE =
    QOZ_BUILTIN_SCENE_DECLARATION
    "<zorvane>\n"
    "<window name=\"main_window3d\" title=\"scene::default\" width=\"${width}\" "
    "height=\"${height}\" gl_version_major=\"2\" gl_version_minor=\"1\" />\n"
    QOZ_DEFAULT_SCENE_COLOR_PROG
    "<script name=\"init_scene\" run_mode=\"INIT\">\n"
    "<raw_data><![CDATA[\n"
    "winW, winH = ${lib}window.getsize(0)\n"
    "default_font = ${lib}utils.font_create(\"${font}\", 14)\n"
    "camera_ortho = ${lib}camera.create_ortho(-1, 1, -1, 1, 1.0, 10.0)\n"
    "${lib}camera.set_viewport(camera_ortho, 0, 0, winW, winH)\n"
    "${lib}camera.set_position(camera_ortho, 0, 0, 4)\n"
    "mesh_quad = ${lib}mesh.create_quad(2, 2)\n"
    "${lib}mesh.set_vertex_color(mesh_quad, 0, 0.2, 0.45, 0.65, 1)\n"
    "${lib}mesh.set_vertex_color(mesh_quad, 1, 0.4, 0.4, 0.45, 1)\n"
    "${lib}mesh.set_vertex_color(mesh_quad, 2, 0.4, 0.4, 0.45, 1)\n"
    "${lib}mesh.set_vertex_color(mesh_quad, 3, 0.2, 0.45, 0.65, 1)\n"
    "color_prog = ${lib}node.getid(\"color_prog\")\n"
    "${lib}renderer.set_vsync(0)\n"
    "${lib}renderer.set_scissor_state(1)\n"
    "${lib}renderer.set_depth_test_state(0)\n"
    "]]></raw_data>\n"
    "</script>\n"
    "<script name=\"update_scene\" run_mode=\"FRAME\">\n"
    "<raw_data><![CDATA[\n"
    "local elapsed_time = ${lib}utils.get_elapsed_time()\n"
    "${lib}camera.bind(camera_ortho)\n"
    "${lib}gpu_program.bind(color_prog)\n"
    "${lib}object.render(mesh_quad)\n"
    "${lib}utils.font_set_viewport_info(default_font, 0, 0, winW, winH)\n"
    "${lib}utils.font_render(default_font, 10, 20, 1.0, 1.0, 1.0, 1.0, "
    "\"${app} - Demo Coding and Pixel Hacking with GLSL (OpenGL), HLSL (Direct3D 12), Lua and "
    "Python\")\n"
    "${lib}utils.font_render(default_font, 10, 60, 0.8, 0.8, 0.8, 1.0, \"OpenGL info:\")\n"
    "${lib}utils.font_render(default_font, 20, 80, 1.0, 0.8, 0.0, 1.0, "
    "\"- GL_RENDERER: \" .. ${lib}renderer.get_renderer_model())\n"
    "${lib}utils.font_render(default_font, 20, 100, 1.0, 0.8, 0.0, 1.0, "
    "\"- GL_VERSION: \" .. ${lib}renderer.get_api_version())\n"
    "${lib}utils.font_render(default_font, 20, 120, 1.0, 0.8, 0.0, 1.0, "
    "\"- GL_SHADING_LANGUAGE_VERSION: \" .. ${lib}renderer.get_shading_language_version())\n"
    "${lib}utils.font_render(default_font, 20, 140, 0.8, 0.7, 0.5, 1.0, "
    "string.format(\"- OpenGL extensions: %d\", ${lib}renderer.get_num_opengl_extensions()))\n"
    "${lib}utils.font_render(default_font, 10, 180, 0.8, 0.8, 0.8, 1.0, "
    "string.format(\"Elapsed time: %.3f sec.\", elapsed_time))\n"
    "]]></raw_data>\n"
    "</script>\n"
    "<script name=\"resize_scene\" run_mode=\"SIZE\">\n"
    "<raw_data><![CDATA[\n"
    "winW, winH = ${lib}window.getsize(0)\n"
    "${lib}camera.set_viewport(camera_ortho, 0, 0, winW, winH)\n"
    "${lib}utils.font_set_viewport_info(default_font, 0, 0, winW, winH)\n"
    "]]></raw_data>\n"
    "</script>\n"
    "</zorvane>\n";

// Needs no GPU program, mesh or camera: each frame it sets the viewport and scissor, clears to a
// dark red and draws text. Because the FRAME script passes the window size on every time, the SIZE
// script only has to refresh the two size variables. The window size is fixed at 850 by 300, so
// this template has no width or height placeholder. The root element is quill_scope whichever
// application is running.
constexpr const char* ERROR_SCENE =
    QOZ_BUILTIN_SCENE_DECLARATION
    "<quill_scope>\n"
    "<window name=\"win3d01\" title=\"${title}\" width=\"850\" height=\"300\" "
    "gl_version_major=\"2\" gl_version_minor=\"1\" />\n"
    "<script name=\"init_scene\" run_mode=\"INIT\">\n"
    "<raw_data><![CDATA[\n"
    "kq_winW, kq_winH = ${lib}window.getsize(0)\n"
    "kq_default_font = ${lib}utils.font_create(\"${font}\", 14)\n"
    "${lib}renderer.set_vsync(0)\n"
    "${lib}renderer.set_scissor_state(1)\n"
    "${lib}renderer.set_depth_test_state(0)\n"
    "kq_frame_counter = 0\n"
    "kq_pb_size = 0\n"
    "kq_init_percent = 0\n"
    "]]></raw_data>\n"
    "</script>\n"
    "<script name=\"update_scene\" run_mode=\"FRAME\">\n"
    "<raw_data><![CDATA[\n"
    "kq_elapsed_time = ${lib}utils.get_elapsed_time()\n"
    "${lib}renderer.set_viewport_scissor(0, 0, kq_winW, kq_winH)\n"
    "${lib}renderer.clear_color_depth_buffers(0.2, 0.1, 0.1, 1.0, 1.0)\n"
    "${lib}utils.font_set_viewport_info(kq_default_font, 0, 0, kq_winW, kq_winH)\n"
    "local renderer_model = ${lib}renderer.get_renderer_model()\n"
    "local api_version = ${lib}renderer.get_api_version()\n"
    "local glsl_version = ${lib}renderer.get_shading_language_version()\n"
    "local num_extensions = ${lib}renderer.get_num_opengl_extensions()\n"
    "${lib}utils.font_render(kq_default_font, 10, 20, 1.0, 0.0, 0.0, 1.0, "
    "\"*** LOADING SCENE FAILED *** See the log file for details.\")\n"
    "${lib}utils.font_render(kq_default_font, 40, 80, 0.0, 1.0, 0.0, 1.0, \"OpenGL info:\")\n"
    "${lib}utils.font_render(kq_default_font, 40, 100, 0.8, 0.8, 0.0, 1.0, "
    "\"- GL_RENDERER: \" .. renderer_model)\n"
    "${lib}utils.font_render(kq_default_font, 40, 120, 0.8, 0.8, 0.0, 1.0, "
    "\"- GL_VERSION: \" .. api_version)\n"
    "${lib}utils.font_render(kq_default_font, 40, 140, 0.8, 0.8, 0.0, 1.0, "
    "\"- GL_SHADING_LANGUAGE_VERSION: \" .. glsl_version)\n"
    "${lib}utils.font_render(kq_default_font, 40, 160, 0.8, 0.8, 0.0, 1.0, "
    "string.format(\"- OpenGL extensions: %d\", num_extensions))\n"
    "${lib}utils.font_render(kq_default_font, 40, 180, 0.0, 0.5, 0.0, 1.0, "
    "\"Elapsed time: \" .. kq_elapsed_time)\n"
    "]]></raw_data>\n"
    "</script>\n"
    "<script name=\"resize_scene\" run_mode=\"SIZE\">\n"
    "<raw_data><![CDATA[\n"
    "kq_winW, kq_winH = ${lib}window.getsize(0)\n"
    "]]></raw_data>\n"
    "</script>\n"
    "</quill_scope>\n";

#undef QOZ_DEFAULT_SCENE_COLOR_PROG
#undef QOZ_BUILTIN_SCENE_DECLARATION

using Values = std::vector<std::pair<const char*, std::string>>;

// One pass over the template: a filled-in value is never read as a template itself, so an
// application name holding "${lib}" stays as it is.
std::string fill(const char* templ, const Values& values)
{
    // Copies the template from left to right, and p moves either past a whole placeholder or by
    // one character. With lib set to "x_", "${lib}window" becomes "x_window": the value is
    // appended, p jumps behind the brace, and "window" follows character by character.
    std::string text;
    for (const char* p = templ; *p;) {
        // The closing brace is searched for only at a "${", so the plain braces of the shader code
        // are copied as text. Without a closing brace in the rest of the template, close stays
        // null and nothing matches.
        const char* close = strncmp(p, "${", 2) == 0 ? strchr(p, '}') : nullptr;
        const std::pair<const char*, std::string>* value = nullptr;
        // The name lies between p + 2 and close: for "${lib}" close is p + 5, which gives a length
        // of 3. Comparing lengths first keeps a shorter name from matching as a prefix, such as
        // "${w}" against "width". The loop does not stop at a match, so if a name were listed
        // twice, the later value would be used.
        for (const auto& candidate : values)
            if (close && strlen(candidate.first) == static_cast<size_t>(close - p - 2) &&
                strncmp(candidate.first, p + 2, close - p - 2) == 0)
                value = &candidate;
        // Tests whether a pair was found, not whether its text is empty: an empty value still
        // removes the placeholder, so an empty library prefix turns "${lib}window" into "window".
        if (value) {
            text += value->second;
            p = close + 1;
        } else {
            // An unknown or unclosed placeholder also lands here: its "$" is copied, the scan
            // resumes at the "{", and the whole placeholder appears unchanged in the result.
            text += *p++;
        }
    }
    return text;
}

// The application name sits inside a quoted Lua string inside a CDATA section: quotes,
// backslashes and control characters would end the string, and "]]>" the section. Lua's
// decimal escapes keep such a name intact; an ordinary name is copied unchanged.
std::string lua_string_content(const char* text)
{
    std::string content;
    // Read as unsigned char so that bytes from 128 up compare as large values. Where plain char is
    // signed they would be negative, pass the "less than 32" test and be escaped. The text must be
    // a valid terminated string, as the loop reads it without a null check.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        // Escaping each "]" is enough to break up "]]>", so the ">" can stay: "a]]>b" becomes
        // "a\093\093>b", which Lua turns back into the original name when it reads the string.
        if (*c == '"' || *c == '\\' || *c == ']' || *c < 32 || *c == 127) {
            // The longest escape is a backslash, three digits and the terminator, 5 bytes, since
            // an unsigned char does not exceed 255.
            char escape[8];
            // Always three digits, because Lua reads up to three after the backslash. A byte of
            // value 1 followed by the character "2" gives "\0012", read back as those two
            // characters; an unpadded "\12" would be read as a single newline.
            snprintf(escape, sizeof escape, "\\%03u", static_cast<unsigned>(*c));
            content += escape;
        } else {
            content += static_cast<char>(*c);
        }
    }
    return content;
}

}  // namespace

// Returns the complete default scene for the given window size. The three strings must not be
// null, as they are read without a check. The two forms of the name serve different ends: app_name
// is the one displayed, while app_name_lower only selects the variant. lib_prefix is joined
// directly to the library names, so it has to bring its own separator.
std::string BuiltinScenes::default_scene_text(const char* app_name, const char* app_name_lower,
                                              const char* lib_prefix, int width, int height)
{
    // Only the first 7 characters count, so a longer name such as "zorvane_x64" also selects this
    // variant. The comparison is case-sensitive, hence the lower-case name; any other name, an
    // empty one included, gets the quill_scope scene.
    const char* templ = strncmp(app_name_lower, "zorvane", 7) == 0 ? DEFAULT_SCENE_ZORVANE
                                                                    : DEFAULT_SCENE_QUILL_SCOPE;
    // The application name is the one value here that needs escaping, as free text inside a Lua
    // string. The prefix must stay unescaped because it becomes part of the Lua code itself.
    return fill(templ, {{"width", std::to_string(width)},
                        {"height", std::to_string(height)},
                        {"font", FONT_NAME},
                        {"app", lua_string_content(app_name)},
                        {"lib", lib_prefix}});
}

// Takes neither a size nor an application name, since the error template uses neither. lib_prefix
// follows the same rules as for the default scene: not null, and with its own separator.
std::string BuiltinScenes::error_scene_text(const char* lib_prefix)
{
    // The title lands in an XML attribute, not in a Lua string, and is inserted unescaped, so its
    // text has to be valid there: no double quote, "<" or bare "&".
    return fill(ERROR_SCENE,
                {{"title", ERROR_SCENE_TITLE}, {"font", FONT_NAME}, {"lib", lib_prefix}});
}

}  // namespace qoz
