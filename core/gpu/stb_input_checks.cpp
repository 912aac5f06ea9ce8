// Inputs that Debian's stb decoder mishandles, found by fuzzing the image loads: each check
// walks just enough of the data to recognise its case and passes every other input through.
#include "core/gpu/stb_input_checks.h"

#include <stb/stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vyk {
namespace stb_input {

namespace {

// ---- JPEG Huffman tables ----
// The decoder writes a Huffman table's code lengths and symbols into tables of 256 entries
// without checking the counts the file declares (at most 16 × 255), so a file that declares
// more writes past them, over the decoder's other state. Such files are refused before they
// reach it; the walk follows the markers as the decoder does, scans included, because a
// progressive file defines tables between its scans.

constexpr size_t JPEG_MAX_HUFFMAN_CODES = 256;

bool is_standalone_jpeg_marker(unsigned char marker)
{
    // Start and end of image, restart markers and TEM carry no length.
    return marker == 0xd8 || marker == 0xd9 || (marker >= 0xd0 && marker <= 0xd7) ||
           marker == 0x01;
}

// The DHT segment's tables as the decoder reads them: a class and id byte, 16 counts, then as
// many symbols as the counts add up to, while the segment's length lasts.
bool huffman_segment_fits(const unsigned char* data, size_t size, size_t at, long length)
{
    while (length > 0) {
        if (at >= size)
            return true;
        // Past the end of the data the decoder reads zeros: a cut table counts what it has.
        size_t codes = 0;
        for (size_t i = 1; i <= 16 && at + i < size; ++i)
            codes += data[at + i];
        if (codes > JPEG_MAX_HUFFMAN_CODES)
            return false;
        at += 17 + codes;
        length -= static_cast<long>(17 + codes);
    }
    return true;
}

// False only for a JPEG (by its start marker) with a Huffman table of more than 256 codes.
bool jpeg_huffman_tables_fit(const unsigned char* data, size_t size)
{
    // The start marker, after as many fill bytes as come.
    size_t at = 0;
    while (at < size && data[at] == 0xff)
        ++at;
    if (at < 1 || at >= size || data[at] != 0xd8)
        return true;
    ++at;
    bool in_scan = false;
    while (at + 1 < size) {
        if (data[at] != 0xff) {
            ++at;
            continue;
        }
        const unsigned char marker = data[at + 1];
        // Fill bytes; inside a scan, stuffed zero bytes and restart markers are scan data.
        if (marker == 0xff) {
            ++at;
            continue;
        }
        if (in_scan && (marker == 0x00 || (marker >= 0xd0 && marker <= 0xd7))) {
            at += 2;
            continue;
        }
        at += 2;
        if (marker == 0xd9)
            return true;
        if (is_standalone_jpeg_marker(marker))
            continue;
        if (at + 2 > size)
            return true;
        const long length = (static_cast<long>(data[at]) << 8) | data[at + 1];
        if (marker == 0xc4 && !huffman_segment_fits(data, size, at + 2, length - 2))
            return false;
        at += static_cast<size_t>(length < 2 ? 2 : length);
        in_scan = marker == 0xda;
    }
    return true;
}

// ---- PNG chunk lengths ----
// The decoder sizes its buffer for the image data by the length a chunk declares before it
// reads the data, so a chunk that claims more bytes than the file holds costs up to 2 GiB
// before the load fails. The walk follows the chunks (a 4-byte big-endian length, a 4-byte
// type, the data and a 4-byte CRC) up to IEND, whose length and CRC the decoder never reads,
// and refuses the file at a chunk whose data runs past the end. Such a file cannot be decoded
// anyway: past the end the decoder reads zeros, never an IEND. CRCs are not checked, as the
// decoder does not check them, and bytes after IEND are left alone.

const unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t PNG_CHUNK_HEADER = 8;
constexpr size_t PNG_CHUNK_CRC = 4;

uint32_t big_endian_u32(const unsigned char* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

// False only for a PNG (by its signature) with a chunk whose data runs past the end.
bool png_chunks_fit(const unsigned char* data, size_t size)
{
    if (size < sizeof PNG_SIGNATURE || std::memcmp(data, PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0)
        return true;
    size_t at = sizeof PNG_SIGNATURE;
    // Past a header or CRC cut short the decoder reads zeros, which it refuses by itself.
    while (size - at >= PNG_CHUNK_HEADER) {
        const size_t length = big_endian_u32(data + at);
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        at += PNG_CHUNK_HEADER;
        if (length > size - at)
            return false;
        at += length;
        if (size - at < PNG_CHUNK_CRC)
            return true;
        at += PNG_CHUNK_CRC;
    }
    return true;
}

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
    while (!reader.line().empty()) {
    }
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
    return jpeg_huffman_tables_fit(data, size) && png_chunks_fit(data, size) &&
           hdr_runs_advance(data, size) && pnm_channels_fit(data, size, channels);
}

}  // namespace stb_input
}  // namespace vyk
