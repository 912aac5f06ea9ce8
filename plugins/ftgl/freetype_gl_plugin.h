// The text plug-in: TrueType fonts rasterised by FreeType into texture atlases, texts laid out
// as glyph quads in a vertex buffer per text node and drawn with a GPU program of its own.
//
// Fonts and text data are shared records in two guarded lists, so any thread may ask: a font
// killed while nodes still use it leaves the list at once and goes with its last text data.
// A node's plug-in data holds the id of its text data, not its address: a node whose data was
// freed (killall_resources, terminate) is then refused, never read through a dangling pointer.
// The text data is the node's: a watch on the node frees it when the node dies.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "core/plugin_api/freetype_gl_plugin_interface.h"

class FTGLFontTexture;
class FTGLTextData;
class TextNodeWatch;
struct texture_atlas_t;
struct vertex_buffer_t;

namespace vyk {
struct vec3;
struct vec4;
}  // namespace vyk

class FreeTypeGLPlugin : public vyk::FreeTypeGLPluginInterface {
public:
    // Formatted texts longer than this are cut.
    static constexpr size_t MAX_FORMATTED_CHARS = 1023;

    FreeTypeGLPlugin();
    ~FreeTypeGLPlugin() override;

    // ---- Life cycle ----
    bool initialize() override;
    // Frees the fonts and the text data the nodes left, and lets go of the font program: with
    // no renderer to delete its GL object, the GPU program manager keeps it for the release of
    // the renderer that made it.
    bool terminate() override;
    // The next font load initialises GLEW again.
    bool start() override;
    bool stop() override;
    // Fonts, text data (the nodes that held it are refused from then on) and the font program.
    bool killall_resources(vyk::Renderer* renderer) override;

    // ---- Fonts ----
    // An id from the process-wide counter, 0 on failure (logged): GLEW, an atlas beyond the
    // texture limit or memory, a file FreeType cannot read.
    int font_load(vyk::Renderer* renderer, const char* filename, float size, size_t atlas_width,
                  size_t atlas_height, int render_mode, float outline_thickness) override;
    // The id is unknown from then on; texts laid out with the font keep it until they go.
    bool font_kill(vyk::Renderer* renderer, int font) override;
    bool font_killall(vyk::Renderer* renderer) override;

    // ---- Text nodes ----
    bool text2d_init(vyk::Font* node, int font, const char* vertex_format) override;
    bool text2d_cleanup(vyk::Renderer* renderer, vyk::Font* node) override;
    // The add operations answer false for a null text, a null node or one without text data.
    // UTF-8 texts; bytes that form no character are left out.
    bool text2d_add(vyk::Font* node, float x, float y, float r, float g, float b, float a,
                    const char* text) override;
    bool text2d_addw(vyk::Font* node, float x, float y, float r, float g, float b, float a,
                     const wchar_t* text) override;
    bool text2d_addf(vyk::Font* node, float x, float y, float r, float g, float b, float a,
                     const char* format, ...) override __attribute__((format(printf, 9, 10)));
    bool text3d_add(vyk::Font* node, float x, float y, float z, float r, float g, float b,
                    float a, const char* text) override;
    bool text3d_addw(vyk::Font* node, float x, float y, float z, float r, float g, float b,
                     float a, const wchar_t* text) override;
    bool text3d_addf(vyk::Font* node, float x, float y, float z, float r, float g, float b,
                     float a, const char* format, ...) override
        __attribute__((format(printf, 10, 11)));
    bool text2d_clear(vyk::Renderer* renderer, vyk::Font* node) override;

    // ---- Drawing ----
    bool text2d_render(vyk::Renderer* renderer, vyk::Font* node) override;
    bool text2d_render_setup(vyk::Renderer* renderer, vyk::GpuProgram* program) override;
    bool text2d_render_draw(vyk::Renderer* renderer, vyk::Font* node,
                            vyk::GpuProgram* program) override;
    bool text2d_render_finish(vyk::Renderer* renderer) override;

    // ---- Demo ----
    // False for a font file that cannot be opened. A second start replaces the first demo.
    bool demo_start(vyk::Renderer* renderer, const char* font_filename) override;
    bool demo_stop(vyk::Renderer* renderer) override;
    // False without a demo.
    bool demo_render(vyk::Renderer* renderer) override;

    // ---- For readers ----
    size_t get_num_fonts();
    // Text data still held, by nodes or by nobody.
    size_t get_num_text_data();
    vyk::GpuProgram* get_font_gpu_program();

private:
    bool init_glew();
    bool atlas_size_fits(vyk::Renderer* renderer, size_t width, size_t height);
    void make_font_program(vyk::Renderer* renderer);
    void release_font_program(vyk::Renderer* renderer);
    // The record of the id in one of the two lists, null when the id is not there.
    template <typename Record>
    std::shared_ptr<Record> record_with_id(const std::map<int, std::shared_ptr<Record>>& records,
                                           int id);
    std::shared_ptr<FTGLTextData> text_data_of(vyk::Font* node);
    // The text data of that id and its watch leave the lists; freed by the caller's return,
    // after the lock.
    void forget_text(int id);
    bool add(vyk::Font* node, const vyk::vec3& pen, const vyk::vec4& colour,
             const wchar_t* text);
    void free_demo();

    std::atomic<bool> glew_ready_{false};

    // Guards the two lists and the font program.
    std::mutex lists_lock_;
    // Both by id.
    std::map<int, std::shared_ptr<FTGLFontTexture>> fonts_;
    std::map<int, std::shared_ptr<FTGLTextData>> texts_;
    // By the id of the text data they free.
    std::map<int, std::unique_ptr<TextNodeWatch>> watches_;
    // The plug-in holds a reference of its own: a window's end releases its renderer's
    // programs, and this one must not go from under the plug-in.
    vyk::GpuProgram* font_program_ = nullptr;

    std::mutex demo_lock_;
    texture_atlas_t* demo_atlas_ = nullptr;
    vertex_buffer_t* demo_buffer_ = nullptr;
};
