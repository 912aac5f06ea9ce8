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
#include "tests/support/plugin_call_log.h"

namespace vyk {

// One call: the operation's name, the objects it was given (null where it takes none or got
// null), its font id (an int before any other number), its text argument (file name, vertex
// format or text, wide texts narrowed; `text_given` false for a null one) and its other numbers
// in argument order.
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

inline void note_argument(TextPluginCall& call, Renderer* renderer) { call.renderer = renderer; }
inline void note_argument(TextPluginCall& call, Font* node) { call.node = node; }
inline void note_argument(TextPluginCall& call, GpuProgram* program) { call.program = program; }
void note_argument(TextPluginCall& call, int number);
void note_argument(TextPluginCall& call, const char* text);
void note_argument(TextPluginCall& call, const wchar_t* text);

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

    // Every operation of freetype_gl_ops.def, recorded and then answered by its hook
    // `on_<name>`. The constructor sets hooks that keep fonts and text data as the real plug-in
    // does; a test may replace one. The two formatting operations are written by hand.
#define VYK_PLUGIN_OP VYK_RECORDING_PLUGIN_OP
#include "core/plugin_api/freetype_gl_ops.def"
    bool text2d_addf(Font* node, float x, float y, float r, float g, float b, float a,
                     const char* format, ...) override __attribute__((format(printf, 9, 10)));
    bool text3d_addf(Font* node, float x, float y, float z, float r, float g, float b, float a,
                     const char* format, ...) override __attribute__((format(printf, 10, 11)));

private:
    CallRecorder<TextPluginCall> record(const char* operation)
    {
        return CallRecorder<TextPluginCall>(&calls, operation);
    }
    // The hooks by area.
    void keep_fonts();
    void keep_texts();
    void keep_drawing();
    // Places the text when the node carries text data.
    bool place(Font* node, const PlacedText& placed);
    bool draw(Font* node);

    std::map<int, std::string> fonts_;
    // The text data of every node the plug-in prepared, owned here: a node may go first.
    std::vector<std::unique_ptr<RecordingTextData>> data_;
    int next_font_ = 1;
};

}  // namespace vyk
