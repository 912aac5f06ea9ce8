// Draws the bars' ImGui draw lists with GL objects of its own: one program (GLSL 1.50 on a core
// context, 1.20 on a compatibility one), the font texture, a vertex and an index buffer, and on a
// core context a vertex array object. Every GL state it changes is put back after each draw.
#pragma once

#include <string>

struct ImDrawData;

class TwGlRenderer {
public:
    TwGlRenderer() = default;
    ~TwGlRenderer() = default;
    TwGlRenderer(const TwGlRenderer&) = delete;
    TwGlRenderer& operator=(const TwGlRenderer&) = delete;

    // With the GL context current and the bars' ImGui context current (its font atlas becomes
    // the texture). False, with the reason in `error`, when GL or the program fails.
    bool init(bool core, std::string& error);
    // With the same GL context current.
    void release();
    // Forgets the GL names without deleting them: their context is not current here.
    void abandon();
    bool ready() const { return program_ != 0; }

    void draw(const ImDrawData& data);

private:
    bool build_program(std::string& error);
    void set_up_state(const ImDrawData& data, int fb_width, int fb_height);

    bool core_ = false;
    unsigned int program_ = 0;
    unsigned int font_texture_ = 0;
    unsigned int vertex_buffer_ = 0;
    unsigned int index_buffer_ = 0;
    unsigned int vertex_array_ = 0;
    int projection_location_ = -1;
    int texture_location_ = -1;
};
