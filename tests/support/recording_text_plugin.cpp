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
    for (; *text; ++text)
        out += *text < 128 ? char(*text) : '?';
    return out;
}

std::string formatted(const char* format, va_list args)
{
    char line[512];
    vsnprintf(line, sizeof line, format, args);
    return line;
}

RecordingTextData* text_data(Font* node)
{
    return node ? static_cast<RecordingTextData*>(node->get_ftgl_data()) : nullptr;
}

}  // namespace

RecordingTextPlugin::RecordingTextPlugin() = default;
RecordingTextPlugin::~RecordingTextPlugin() = default;

std::vector<std::string> RecordingTextPlugin::operations() const
{
    std::vector<std::string> names;
    for (const TextPluginCall& call : calls)
        names.push_back(call.operation);
    return names;
}

const RecordingTextData* RecordingTextPlugin::data_of(Font* node) { return text_data(node); }

TextPluginCall& RecordingTextPlugin::record(const char* operation, const Renderer* renderer,
                                            const Font* node)
{
    TextPluginCall call;
    call.operation = operation;
    call.renderer = renderer;
    call.node = node;
    calls.push_back(call);
    return calls.back();
}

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

// ---- Fonts ----

bool RecordingTextPlugin::killall_resources(Renderer* renderer)
{
    record("killall_resources", renderer);
    fonts_.clear();
    return true;
}

int RecordingTextPlugin::font_load(Renderer* renderer, const char* filename, float size,
                                   size_t atlas_width, size_t atlas_height, int render_mode,
                                   float outline_thickness)
{
    TextPluginCall& call = record("font_load", renderer);
    call.text_given = filename != nullptr;
    call.text = filename ? filename : "";
    call.numbers = {size, double(atlas_width), double(atlas_height), double(render_mode),
                    outline_thickness};
    if (!filename || unreadable_files.count(filename))
        return 0;
    fonts_[next_font_] = filename;
    return next_font_++;
}

bool RecordingTextPlugin::font_kill(Renderer* renderer, int font)
{
    record("font_kill", renderer).font = font;
    return fonts_.erase(font) > 0;
}

bool RecordingTextPlugin::font_killall(Renderer* renderer)
{
    record("font_killall", renderer);
    fonts_.clear();
    return true;
}

// ---- Text objects ----

bool RecordingTextPlugin::text2d_init(Font* node, int font, const char* vertex_format)
{
    TextPluginCall& call = record("text2d_init", nullptr, node);
    call.font = font;
    call.text_given = vertex_format != nullptr;
    call.text = vertex_format ? vertex_format : "";
    if (!node || !fonts_.count(font))
        return false;
    if (text_data(node))
        return true;
    auto data = std::make_unique<RecordingTextData>();
    data->font = font;
    data->vertex_format = vertex_format ? vertex_format : DEFAULT_VERTEX_FORMAT;
    node->set_ftgl_data(data.get());
    data_.push_back(std::move(data));
    return true;
}

bool RecordingTextPlugin::text2d_cleanup(Renderer* renderer, Font* node)
{
    record("text2d_cleanup", renderer, node);
    if (!node)
        return false;
    RecordingTextData* data = text_data(node);
    node->set_ftgl_data(nullptr);
    data_.erase(std::remove_if(data_.begin(), data_.end(),
                               [data](const auto& kept) { return kept.get() == data; }),
                data_.end());
    return true;
}

bool RecordingTextPlugin::text2d_add(Font* node, float x, float y, float r, float g, float b,
                                     float a, const char* text)
{
    TextPluginCall& call = record("text2d_add", nullptr, node);
    call.numbers = {x, y, r, g, b, a};
    call.text_given = text != nullptr;
    call.text = text ? text : "";
    // A script's y grows downwards; the node's space grows upwards.
    return text && place(node, {x, -y, 0.0f, r, g, b, a, text});
}

bool RecordingTextPlugin::text2d_addw(Font* node, float x, float y, float r, float g, float b,
                                      float a, const wchar_t* text)
{
    TextPluginCall& call = record("text2d_addw", nullptr, node);
    call.numbers = {x, y, r, g, b, a};
    call.text_given = text != nullptr;
    call.text = text ? narrow(text) : "";
    return text && place(node, {x, -y, 0.0f, r, g, b, a, call.text});
}

bool RecordingTextPlugin::text2d_addf(Font* node, float x, float y, float r, float g, float b,
                                      float a, const char* format, ...)
{
    TextPluginCall& call = record("text2d_addf", nullptr, node);
    call.numbers = {x, y, r, g, b, a};
    call.text_given = format != nullptr;
    if (format) {
        va_list args;
        va_start(args, format);
        call.text = formatted(format, args);
        va_end(args);
    }
    return format && place(node, {x, -y, 0.0f, r, g, b, a, call.text});
}

bool RecordingTextPlugin::text3d_add(Font* node, float x, float y, float z, float r, float g,
                                     float b, float a, const char* text)
{
    TextPluginCall& call = record("text3d_add", nullptr, node);
    call.numbers = {x, y, z, r, g, b, a};
    call.text_given = text != nullptr;
    call.text = text ? text : "";
    return text && place(node, {x, y, z, r, g, b, a, text});
}

bool RecordingTextPlugin::text3d_addw(Font* node, float x, float y, float z, float r, float g,
                                      float b, float a, const wchar_t* text)
{
    TextPluginCall& call = record("text3d_addw", nullptr, node);
    call.numbers = {x, y, z, r, g, b, a};
    call.text_given = text != nullptr;
    call.text = text ? narrow(text) : "";
    return text && place(node, {x, y, z, r, g, b, a, call.text});
}

bool RecordingTextPlugin::text3d_addf(Font* node, float x, float y, float z, float r, float g,
                                      float b, float a, const char* format, ...)
{
    TextPluginCall& call = record("text3d_addf", nullptr, node);
    call.numbers = {x, y, z, r, g, b, a};
    call.text_given = format != nullptr;
    if (format) {
        va_list args;
        va_start(args, format);
        call.text = formatted(format, args);
        va_end(args);
    }
    return format && place(node, {x, y, z, r, g, b, a, call.text});
}

bool RecordingTextPlugin::text2d_clear(Renderer* renderer, Font* node)
{
    record("text2d_clear", renderer, node);
    RecordingTextData* data = text_data(node);
    if (!data)
        return false;
    data->texts.clear();
    return true;
}

// ---- Drawing ----

bool RecordingTextPlugin::text2d_render(Renderer* renderer, Font* node)
{
    record("text2d_render", renderer, node);
    // Setup, draw and finish: a node without text data draws nothing, and the whole still
    // answers 1.
    draw(node);
    return true;
}

bool RecordingTextPlugin::text2d_render_setup(Renderer* renderer, GpuProgram* program)
{
    record("text2d_render_setup", renderer).program = program;
    return true;
}

bool RecordingTextPlugin::text2d_render_draw(Renderer* renderer, Font* node, GpuProgram* program)
{
    record("text2d_render_draw", renderer, node).program = program;
    return draw(node);
}

bool RecordingTextPlugin::text2d_render_finish(Renderer* renderer)
{
    record("text2d_render_finish", renderer);
    return true;
}

// ---- Demo ----

bool RecordingTextPlugin::demo_start(Renderer* renderer, const char* font_filename)
{
    TextPluginCall& call = record("demo_start", renderer);
    call.text_given = font_filename != nullptr;
    call.text = font_filename ? font_filename : "";
    return font_filename && !unreadable_files.count(font_filename);
}

bool RecordingTextPlugin::demo_stop(Renderer* renderer)
{
    record("demo_stop", renderer);
    return true;
}

bool RecordingTextPlugin::demo_render(Renderer* renderer)
{
    record("demo_render", renderer);
    return true;
}

}  // namespace vyk
