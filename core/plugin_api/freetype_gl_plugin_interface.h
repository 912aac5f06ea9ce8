// Interface of the text plug-in: fonts baked into texture atlases, text laid out into the
// vertex buffer of a font node and drawn in batches. Fonts are integer ids that font_load
// hands out.
#pragma once

#include <cstddef>

#include "core/foundation/plugin.h"

namespace vyk {

class Font;
class GpuProgram;
class Renderer;

class FreeTypeGLPluginInterface : public Plugin {
public:
    FreeTypeGLPluginInterface();
    ~FreeTypeGLPluginInterface() override;

    // The text plug-in must give its own life cycle.
    bool initialize() override = 0;
    bool terminate() override = 0;
    bool start() override = 0;
    bool stop() override = 0;

    virtual bool killall_resources(Renderer* renderer) = 0;
    virtual int font_load(Renderer* renderer, const char* filename, float size, size_t atlas_width,
                          size_t atlas_height, int render_mode, float outline_thickness) = 0;
    virtual bool font_kill(Renderer* renderer, int font) = 0;
    virtual bool font_killall(Renderer* renderer) = 0;
    // Prepares a font node to hold text of a loaded font; a null format takes the default.
    virtual bool text2d_init(Font* node, int font, const char* vertex_format) = 0;
    virtual bool text2d_cleanup(Renderer* renderer, Font* node) = 0;
    virtual bool text2d_add(Font* node, float x, float y, float r, float g, float b, float a,
                            const char* text) = 0;
    virtual bool text2d_addw(Font* node, float x, float y, float r, float g, float b, float a,
                             const wchar_t* text) = 0;
    virtual bool text2d_addf(Font* node, float x, float y, float r, float g, float b, float a,
                             const char* format, ...) __attribute__((format(printf, 9, 10))) = 0;
    virtual bool text3d_add(Font* node, float x, float y, float z, float r, float g, float b,
                            float a, const char* text) = 0;
    virtual bool text3d_addw(Font* node, float x, float y, float z, float r, float g, float b,
                             float a, const wchar_t* text) = 0;
    virtual bool text3d_addf(Font* node, float x, float y, float z, float r, float g, float b,
                             float a, const char* format, ...)
        __attribute__((format(printf, 10, 11))) = 0;
    virtual bool text2d_render(Renderer* renderer, Font* node) = 0;
    virtual bool text2d_clear(Renderer* renderer, Font* node) = 0;
    // Setup, draw for each node, finish: several texts drawn with one program.
    virtual bool text2d_render_setup(Renderer* renderer, GpuProgram* program) = 0;
    virtual bool text2d_render_draw(Renderer* renderer, Font* node, GpuProgram* program) = 0;
    virtual bool text2d_render_finish(Renderer* renderer) = 0;
    virtual bool demo_start(Renderer* renderer, const char* font_filename) = 0;
    virtual bool demo_stop(Renderer* renderer) = 0;
    virtual bool demo_render(Renderer* renderer) = 0;
};

}  // namespace vyk
