// What the text plug-in keeps for one text node: the glyph quads of its texts in a vertex
// buffer of its own, and a share of the font they were laid out with.
#pragma once

#include <memory>
#include <mutex>

#include "core/base/vec3.h"
#include "core/base/vec4.h"

class FTGLFontTexture;
struct vertex_buffer_t;

class FTGLTextData {
public:
    // Takes the buffer; the id comes from the process-wide id counter.
    FTGLTextData(vertex_buffer_t* buffer, std::shared_ptr<FTGLFontTexture> font);
    ~FTGLTextData();
    FTGLTextData(const FTGLTextData&) = delete;
    FTGLTextData& operator=(const FTGLTextData&) = delete;

    int getid() const { return id_; }
    FTGLFontTexture& font() const { return *font_; }

    // Lays the text out from the pen, after the texts added before.
    void add(const vyk::vec3& pen, const vyk::vec4& colour, const wchar_t* text);
    void clear();
    // The texts as triangles, with the GPU program in use; the atlas's GL texture name, 0 while
    // it has none.
    unsigned int atlas_texture();
    void draw();

private:
    int id_;
    vertex_buffer_t* buffer_;
    std::shared_ptr<FTGLFontTexture> font_;
    // The node's window may be drawn by one thread while another adds to it.
    std::mutex lock_;
};
