// A text plug-in for tests: it keeps fonts by id and attaches text data to font nodes as the
// real plug-in does, lays texts out as positions instead of glyphs, draws nothing, and records
// every call with what it was handed. Built into test plug-in libraries, so a test loads it as
// the host loads the real one and reads the record through the pointer the host hands out.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/plugin_api/freetype_gl_plugin_interface.h"

namespace vyk {

// One call: the operation's name, the objects it was given (null where it takes none or got
// null), its font id, its text argument (file name, vertex format or text; `text_given` false
// for a null one) and its numbers in argument order.
struct TextPluginCall {
    std::string operation;
    const Renderer* renderer = nullptr;
    const Font* node = nullptr;
    const GpuProgram* program = nullptr;
    int font = 0;
    std::string text;
    bool text_given = false;
    std::vector<double> numbers;
};

// A text as the plug-in placed it in the font node's space.
struct PlacedText {
    float x, y, z;
    float r, g, b, a;
    std::string text;
};

// What the plug-in attaches to a font node.
struct RecordingTextData {
    int font = 0;
    std::string vertex_format;
    std::vector<PlacedText> texts;
    int draws = 0;
};

class RecordingTextPlugin : public FreeTypeGLPluginInterface {
public:
    // The vertex format a null one stands for.
    static constexpr const char* DEFAULT_VERTEX_FORMAT =
        "qoz3d_Position:4f,qoz3d_TexCoord0:4f,qoz3d_Color:4f";

    RecordingTextPlugin();
    ~RecordingTextPlugin() override;

    // ---- What it answers from ----
    // Files no font can be loaded from.
    std::set<std::string> unreadable_files;

    // ---- What was called ----
    std::vector<TextPluginCall> calls;
    std::vector<std::string> operations() const;
    // The loaded fonts: id to file name.
    const std::map<int, std::string>& fonts() const { return fonts_; }
    // What the node carries; null without text data.
    static const RecordingTextData* data_of(Font* node);

    bool initialize() override;
    bool terminate() override;
    bool start() override;
    bool stop() override;

    bool killall_resources(Renderer* renderer) override;
    int font_load(Renderer* renderer, const char* filename, float size, size_t atlas_width,
                  size_t atlas_height, int render_mode, float outline_thickness) override;
    bool font_kill(Renderer* renderer, int font) override;
    bool font_killall(Renderer* renderer) override;
    bool text2d_init(Font* node, int font, const char* vertex_format) override;
    bool text2d_cleanup(Renderer* renderer, Font* node) override;
    bool text2d_add(Font* node, float x, float y, float r, float g, float b, float a,
                    const char* text) override;
    bool text2d_addw(Font* node, float x, float y, float r, float g, float b, float a,
                     const wchar_t* text) override;
    bool text2d_addf(Font* node, float x, float y, float r, float g, float b, float a,
                     const char* format, ...) override __attribute__((format(printf, 9, 10)));
    bool text3d_add(Font* node, float x, float y, float z, float r, float g, float b, float a,
                    const char* text) override;
    bool text3d_addw(Font* node, float x, float y, float z, float r, float g, float b, float a,
                     const wchar_t* text) override;
    bool text3d_addf(Font* node, float x, float y, float z, float r, float g, float b, float a,
                     const char* format, ...) override __attribute__((format(printf, 10, 11)));
    bool text2d_render(Renderer* renderer, Font* node) override;
    bool text2d_clear(Renderer* renderer, Font* node) override;
    bool text2d_render_setup(Renderer* renderer, GpuProgram* program) override;
    bool text2d_render_draw(Renderer* renderer, Font* node, GpuProgram* program) override;
    bool text2d_render_finish(Renderer* renderer) override;
    bool demo_start(Renderer* renderer, const char* font_filename) override;
    bool demo_stop(Renderer* renderer) override;
    bool demo_render(Renderer* renderer) override;

private:
    TextPluginCall& record(const char* operation, const Renderer* renderer = nullptr,
                           const Font* node = nullptr);
    // Places the text when the node carries text data.
    bool place(Font* node, const PlacedText& placed);
    bool draw(Font* node);

    std::map<int, std::string> fonts_;
    // The text data of every node the plug-in prepared, owned here: a node may go first.
    std::vector<std::unique_ptr<RecordingTextData>> data_;
    int next_font_ = 1;
};

}  // namespace vyk
