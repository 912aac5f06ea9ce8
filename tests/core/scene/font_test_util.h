// What the font tests share: a hand-written bitmap-font description of three glyphs, its page
// image made at test time, and the TrueType file they bake.
#pragma once

#include <stb/stb_image_write.h>

#include <cstdio>
#include <vector>

namespace fonttest {

const char* const DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

const int PAGE_SIZE = 64;

// 'A' and 'B' sit on the page's first rows; the space has no rectangle. Padding, spacing, line
// height and base are values no other field has.
const char* const BMFONT_XML =
    "<?xml version=\"1.0\"?>\n"
    "<font>\n"
    "  <info face=\"Test\" size=\"16\" padding=\"1,2,3,4\" spacing=\"3,1\"/>\n"
    "  <common lineHeight=\"18\" base=\"14\" scaleW=\"64\" scaleH=\"64\" pages=\"1\"/>\n"
    "  <pages>\n"
    "    <page id=\"0\" file=\"page.png\"/>\n"
    "  </pages>\n"
    "  <chars count=\"3\">\n"
    "    <char id=\"65\" x=\"0\" y=\"0\" width=\"10\" height=\"12\" xoffset=\"1\" yoffset=\"2\""
    " xadvance=\"12\" page=\"0\"/>\n"
    "    <char id=\"66\" x=\"16\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"-2\" yoffset=\"3\""
    " xadvance=\"9\" page=\"0\"/>\n"
    "    <char id=\"32\" x=\"32\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\""
    " xadvance=\"5\" page=\"0\"/>\n"
    "  </chars>\n"
    "</font>\n";

struct PageRect {
    int x, y, width, height;
};

// The rectangles of 'A' and 'B' in BMFONT_XML.
const PageRect GLYPH_RECTS[2] = {{0, 0, 10, 12}, {16, 0, 8, 12}};

inline void append_bytes(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* first = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

// A PNG of the page: RGB, white inside the glyph rectangles, black elsewhere. Each rectangle is
// also painted upside down, so that the page looks the same whichever row the texture starts
// from.
inline std::vector<unsigned char> page_png()
{
    std::vector<unsigned char> rgb(PAGE_SIZE * PAGE_SIZE * 3, 0);
    for (const PageRect& rect : GLYPH_RECTS)
        for (int y = rect.y; y < rect.y + rect.height; ++y)
            for (int x = rect.x; x < rect.x + rect.width; ++x)
                for (int row : {y, PAGE_SIZE - 1 - y})
                    for (int c = 0; c < 3; ++c)
                        rgb[(row * PAGE_SIZE + x) * 3 + c] = 255;
    std::vector<unsigned char> png;
    stbi_write_png_to_func(append_bytes, &png, PAGE_SIZE, PAGE_SIZE, 3, rgb.data(), PAGE_SIZE * 3);
    return png;
}

inline std::vector<unsigned char> read_file(const char* path)
{
    std::vector<unsigned char> bytes;
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return bytes;
    unsigned char buffer[65536];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + read);
    std::fclose(file);
    return bytes;
}

}  // namespace fonttest
