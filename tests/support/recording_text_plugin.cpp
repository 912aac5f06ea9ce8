/*
 * Stands in for a text plug-in by keeping fonts, texts and draw counts in memory instead of
 * drawing. The constructor fills the hooks that decide what the operations do. The usual path is a
 * font load, which gives a number; text2d_init, which needs that number and attaches a data record
 * to the node; then add, clear and render, which find the record through the node; and cleanup,
 * which frees it. The formatted adds are written out as methods, since they take variable
 * arguments.
 */
#include "tests/support/recording_text_plugin.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "core/scene/font.h"

namespace vyk {

namespace {

std::string narrow(const wchar_t* text)
{
    std::string out;
    // Codes from 128 up become one '?' each, so L"café" gives "caf?".
    for (; *text; ++text)
        out += *text < 128 ? char(*text) : '?';
    return out;
}

std::string formatted(const char* format, va_list args)
{
    char line[512];
    // Longer results are cut to 511 characters plus the terminator.
    vsnprintf(line, sizeof line, format, args);
    return line;
}

RecordingTextData* text_data(Font* node)
{
    // The cast relies on the node's slot holding nothing but a record that on_text2d_init put
    // there.
    return node ? static_cast<RecordingTextData*>(node->get_ftgl_data()) : nullptr;
}

}  // namespace

void note_argument(TextPluginCall& call, int number)
{
    // An int that arrives while numbers is still empty is taken as the font and not added to the
    // list; later ones are appended.
    if (call.numbers.empty())
        call.font = number;
    else
        call.numbers.push_back(number);
}

void note_argument(TextPluginCall& call, const char* text)
{
    // Tells a null text from an empty one, as both leave text empty.
    call.text_given = text != nullptr;
    call.text = text ? text : "";
}

void note_argument(TextPluginCall& call, const wchar_t* text)
{
    call.text_given = text != nullptr;
    call.text = text ? narrow(text) : "";
}

RecordingTextPlugin::RecordingTextPlugin()
{
    keep_fonts();
    keep_texts();
    keep_drawing();
}

RecordingTextPlugin::~RecordingTextPlugin() = default;

std::vector<std::string> RecordingTextPlugin::operations() const
{
    std::vector<std::string> names;
    for (const TextPluginCall& call : calls)
        names.push_back(call.operation);
    return names;
}

const RecordingTextData* RecordingTextPlugin::data_of(Font* node) { return text_data(node); }

bool RecordingTextPlugin::place(Font* node, const PlacedText& placed)
{
    RecordingTextData* data = text_data(node);
    if (!data)
        return false;
    data->texts.push_back(placed);
    return true;
}

bool RecordingTextPlugin::draw(Font* node)
{
    RecordingTextData* data = text_data(node);
    if (!data)
        return false;
    ++data->draws;
    return true;
}

// ---- Life cycle ----

bool RecordingTextPlugin::initialize() { return Plugin::initialize(); }
bool RecordingTextPlugin::terminate() { return Plugin::terminate(); }
bool RecordingTextPlugin::start() { return Plugin::start(); }
bool RecordingTextPlugin::stop() { return Plugin::stop(); }

void RecordingTextPlugin::keep_fonts()
{
    on_killall_resources = [this](Renderer*) {
        // Only the fonts go; nodes keep their data records.
        fonts_.clear();
        return true;
    };
    on_font_load = [this](Renderer*, const char* filename, float, size_t, size_t, int, float) {
        if (!filename || unreadable_files.count(filename))
            return 0;
        // Killing fonts does not turn next_font_ back, so a new font does not take over an old
        // number. A failed load answers 0 and uses up no number.
        fonts_[next_font_] = filename;
        return next_font_++;
    };
    on_font_kill = [this](Renderer*, int font) { return fonts_.erase(font) > 0; };
    on_font_killall = [this](Renderer*) {
        fonts_.clear();
        return true;
    };
    // Checks that the font could be read but loads none.
    on_demo_start = [this](Renderer*, const char* font_filename) {
        return font_filename && !unreadable_files.count(font_filename);
    };
}

void RecordingTextPlugin::keep_texts()
{
    on_text2d_init = [this](Font* node, int font, const char* vertex_format) {
        if (!node || !fonts_.count(font))
            return false;
        // A second init succeeds but changes nothing: the first font, format and texts stay, even
        // when another loaded font is given.
        if (text_data(node))
            return true;
        auto data = std::make_unique<RecordingTextData>();
        data->font = font;
        data->vertex_format = vertex_format ? vertex_format : DEFAULT_VERTEX_FORMAT;
        // The node gets a bare pointer while data_ owns the record. Growth of the vector moves the
        // unique_ptrs, not the records, so the pointer holds until cleanup.
        node->set_ftgl_data(data.get());
        data_.push_back(std::move(data));
        return true;
    };
    on_text2d_cleanup = [this](Renderer*, Font* node) {
        if (!node)
            return false;
        // Read before the slot is cleared, as this pointer is the key for finding the record in
        // data_. A node without a record matches nothing and still answers true.
        RecordingTextData* data = text_data(node);
        node->set_ftgl_data(nullptr);
        data_.erase(std::remove_if(data_.begin(), data_.end(),
                                   [data](const auto& kept) { return kept.get() == data; }),
                    data_.end());
        return true;
    };
    // A script's y grows downwards; the node's space grows upwards.
    on_text2d_add = [this](Font* node, float x, float y, float r, float g, float b, float a,
                           const char* text) {
        // A y of 20 is kept as -20. The null check comes first, since the text is turned into a
        // string.
        return text && place(node, {x, -y, 0.0f, r, g, b, a, text});
    };
    on_text2d_addw = [this](Font* node, float x, float y, float r, float g, float b, float a,
                            const wchar_t* text) {
        return text && place(node, {x, -y, 0.0f, r, g, b, a, narrow(text)});
    };
    on_text3d_add = [this](Font* node, float x, float y, float z, float r, float g, float b,
                           float a, const char* text) {
        return text && place(node, {x, y, z, r, g, b, a, text});
    };
    on_text3d_addw = [this](Font* node, float x, float y, float z, float r, float g, float b,
                            float a, const wchar_t* text) {
        return text && place(node, {x, y, z, r, g, b, a, narrow(text)});
    };
    on_text2d_clear = [](Renderer*, Font* node) {
        RecordingTextData* data = text_data(node);
        if (data)
            data->texts.clear();
        return data != nullptr;
    };
}

void RecordingTextPlugin::keep_drawing()
{
    // Setup, draw and finish: a node without text data draws nothing, and the whole still
    // answers 1.
    on_text2d_render = [this](Renderer*, Font* node) {
        draw(node);
        return true;
    };
    on_text2d_render_setup = [](Renderer*, GpuProgram*) { return true; };
    // Unlike on_text2d_render, this reports whether the node had data.
    on_text2d_render_draw = [this](Renderer*, Font* node, GpuProgram*) { return draw(node); };
    on_text2d_render_finish = [](Renderer*) { return true; };
    on_demo_stop = [](Renderer*) { return true; };
    on_demo_render = [](Renderer*) { return true; };
}

bool RecordingTextPlugin::text2d_addf(Font* node, float x, float y, float r, float g, float b,
                                      float a, const char* format, ...)
{
    // Logged before the format is checked, so a call with a null format still appears in calls
    // although nothing is placed.
    record("text2d_addf")(node, x, y, r, g, b, a, format);
    if (!format)
        return false;
    va_list args;
    va_start(args, format);
    // The call just recorded is the last entry, and its text becomes the expanded one, so a test
    // sees "score 5" rather than "score %d".
    calls.back().text = formatted(format, args);
    va_end(args);
    return place(node, {x, -y, 0.0f, r, g, b, a, calls.back().text});
}

bool RecordingTextPlugin::text3d_addf(Font* node, float x, float y, float z, float r, float g,
                                      float b, float a, const char* format, ...)
{
    record("text3d_addf")(node, x, y, z, r, g, b, a, format);
    if (!format)
        return false;
    va_list args;
    va_start(args, format);
    calls.back().text = formatted(format, args);
    va_end(args);
    // Same steps as the 2D form, but y keeps its sign.
    return place(node, {x, y, z, r, g, b, a, calls.back().text});
}

}  // namespace vyk
