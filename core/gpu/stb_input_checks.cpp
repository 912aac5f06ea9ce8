// Inputs that Debian's stb decoder mishandles, found by fuzzing the image loads: each check
// walks just enough of the data to recognise its case and passes every other input through.
// JPEG and PNG data never reach the decoder (the codec hands them to libjpeg-turbo and libpng).
#include "core/gpu/stb_input_checks.h"

#include <stb/stb_image.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace vyk {
namespace stb_input {

namespace {

// ---- 16-bit PNM ----
// The decoder converts a 16-bit PNM to other channel counts as if its samples were 8-bit, and
// its 16-to-8-bit step then reads twice the converted buffer. Such a file is decoded only into
// its own channel count and refused for any other.

bool pnm_channels_fit(const unsigned char* data, size_t size, int channels)
{
    if (size < 2 || data[0] != 'P' || (data[1] != '5' && data[1] != '6'))
        return true;
    if (!stbi_is_16_bit_from_memory(data, static_cast<int>(size)))
        return true;
    int width = 0;
    int height = 0;
    int in_file = 0;
    return stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &in_file) && in_file == channels;
}

// ---- Radiance HDR runs ----
// The decoder reads a run-length scanline until it has the row's width, and a literal run of
// length 0 does not advance it: such a run (also the zeros it reads past the end of cut data)
// makes it loop for ever. The walk follows the header lines and the scanlines as the decoder
// does and refuses the file at the first such run.

struct ByteReader {
    const unsigned char* data;
    size_t size;
    size_t at = 0;
    // Zero past the end, as the decoder reads.
    unsigned char next() { return at < size ? data[at++] : 0; }
    std::string line()
    {
        std::string text;
        while (at < size && data[at] != '\n')
            text += static_cast<char>(data[at++]);
        if (at < size)
            ++at;
        return text;
    }
};

// The width of a "-Y <height> +X <width>" line, read as the decoder reads it; 0 otherwise.
long hdr_width(const std::string& line, long* height)
{
    if (line.compare(0, 3, "-Y ") != 0)
        return 0;
    char* end = nullptr;
    *height = std::strtol(line.c_str() + 3, &end, 10);
    while (*end == ' ')
        ++end;
    if (std::strncmp(end, "+X ", 3) != 0)
        return 0;
    return std::strtol(end + 3, nullptr, 10);
}

// Whether one run-length scanline's four channel passes all advance.
bool hdr_scanline_advances(ByteReader& reader, long width)
{
    for (int channel = 0; channel < 4; ++channel) {
        long filled = 0;
        while (filled < width) {
            long count = reader.next();
            if (count > 128) {
                reader.next();
                count -= 128;
            } else if (count == 0) {
                return false;
            } else {
                reader.at += static_cast<size_t>(count);
            }
            // A run past the row is an error the decoder reports: it stops there.
            if (count > width - filled)
                return true;
            filled += count;
        }
    }
    return true;
}

// False only for Radiance data with a run that would not advance the decoder.
bool hdr_runs_advance(const unsigned char* data, size_t size)
{
    // Other formats are passed over without reading them as text lines.
    if (size < 2 || data[0] != '#' || data[1] != '?')
        return true;
    ByteReader reader{data, size};
    const std::string magic = reader.line();
    if (magic != "#?RADIANCE" && magic != "#?RGBE")
        return true;
    // The decoder reads each line as a C string: one that starts with a zero byte ends the
    // header as an empty one does.
    for (std::string line = reader.line(); !line.empty() && line[0] != '\0';)
        line = reader.line();
    long height = 0;
    const long width = hdr_width(reader.line(), &height);
    // Narrow and very wide images are stored flat, without runs.
    if (width < 8 || width >= 32768)
        return true;
    for (long row = 0; row < height; ++row) {
        const unsigned char c1 = reader.next();
        const unsigned char c2 = reader.next();
        const unsigned char high = reader.next();
        // Not run-length coded: the decoder reads the rest flat.
        if (c1 != 2 || c2 != 2 || (high & 0x80))
            return true;
        if (((static_cast<long>(high) << 8) | reader.next()) != width)
            return true;
        if (!hdr_scanline_advances(reader, width))
            return false;
        if (reader.at >= size)
            return true;
    }
    return true;
}

}  // namespace

bool decodes_safely(const unsigned char* data, size_t size, int channels)
{
    return hdr_runs_advance(data, size) && pnm_channels_fit(data, size, channels);
}

}  // namespace stb_input
}  // namespace vyk
