// The library reports errors by calling back, and its error callback never returns: it jumps
// back into decode_into with longjmp. So the frame that calls setjmp keeps its state in a
// session its caller owns, holds nothing with a destructor, and lets no C++ exception cross
// the library's frames.
#include "core/gpu/png_decoder.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/gpu/channel_conversion.h"

namespace vyk {
namespace png_decoder {

namespace {

const unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// What one ancillary chunk (text, colour profile) may take once inflated, and how many such
// chunks are kept: none of them is used, and a small file must not grow them without bound.
constexpr png_alloc_size_t MAX_CHUNK_BYTES = 8u << 20;
constexpr png_uint_32 MAX_CACHED_CHUNKS = 128;

struct Session {
    png_structp png;
    png_infop info;
    const unsigned char* data;
    size_t size;
    size_t at;
    char message[256];
    // The samples of a 16-bit file, which go to `out` only once converted.
    std::vector<uint16_t> wide;
    bool is_16_bit;
    // Row starts in the pixels, for the library's interlaced read.
    std::vector<png_bytep> rows;
};

Session* session_of(png_structp png)
{
    return static_cast<Session*>(png_get_error_ptr(png));
}

[[noreturn]] void on_error(png_structp png, png_const_charp message)
{
    Session* session = session_of(png);
    std::snprintf(session->message, sizeof session->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are about ancillary data the decoder already left out.
void on_warning(png_structp, png_const_charp) {}

void read_data(png_structp png, png_bytep into, png_size_t length)
{
    auto* session = static_cast<Session*>(png_get_io_ptr(png));
    if (length > session->size - session->at)
        png_error(png, "the data ends before the image does");
    std::memcpy(into, session->data + session->at, length);
    session->at += length;
}

template <typename T>
bool resize(std::vector<T>* items, size_t count) noexcept
{
    try {
        items->resize(count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The transforms that leave 1 to 4 channels of 8 or 16 bits, 16-bit ones in host order.
void ask_for_plain_samples(png_structp png, png_infop info)
{
    png_set_expand(png);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    png_set_swap(png);
#endif
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// Leaves the file's own channels in `out`; every failure jumps back here.
bool decode_into(Session* s, DecodedPixels* out)
{
    if (setjmp(png_jmpbuf(s->png))) {
        png_destroy_read_struct(&s->png, &s->info, nullptr);
        return false;
    }
    png_set_user_limits(s->png, DecodedPixels::MAX_SIDE, DecodedPixels::MAX_SIDE);
    png_set_chunk_malloc_max(s->png, MAX_CHUNK_BYTES);
    png_set_chunk_cache_max(s->png, MAX_CACHED_CHUNKS);
    png_set_read_fn(s->png, s, read_data);
    png_read_info(s->png, s->info);
    const png_uint_32 width = png_get_image_width(s->png, s->info);
    const png_uint_32 height = png_get_image_height(s->png, s->info);
    if (!DecodedPixels::size_allowed(width, height))
        png_error(s->png, "the image is too large");
    ask_for_plain_samples(s->png, s->info);
    s->is_16_bit = png_get_bit_depth(s->png, s->info) == 16;
    const size_t row_size = png_get_rowbytes(s->png, s->info);
    const bool sized = s->is_16_bit ? resize(&s->wide, row_size / 2 * height)
                                    : out->resize(row_size * height);
    if (!sized || !resize(&s->rows, height))
        png_error(s->png, "not enough memory for the pixels");
    auto* first = s->is_16_bit ? reinterpret_cast<png_bytep>(s->wide.data()) : out->bytes.data();
    for (png_uint_32 y = 0; y < height; ++y)
        s->rows[y] = first + row_size * y;
    png_read_image(s->png, s->rows.data());
    // Reads on to the end chunk, so that data cut after the image data is refused too.
    png_read_end(s->png, nullptr);
    out->width = width;
    out->height = height;
    out->channels = png_get_channels(s->png, s->info);
    png_destroy_read_struct(&s->png, &s->info, nullptr);
    return true;
}

// 16-bit samples are converted first and cut to their high byte after, as they always were.
bool convert_16_bit(const std::vector<uint16_t>& samples, DecodedPixels* pixels, int channels)
{
    const size_t count = size_t{pixels->width} * pixels->height;
    std::vector<uint16_t> wide;
    if (!resize(&wide, count * channels) || !pixels->resize(count * channels))
        return false;
    channel_conversion::convert(samples.data(), pixels->channels, wide.data(), channels, count);
    for (size_t i = 0; i < wide.size(); ++i)
        pixels->bytes[i] = static_cast<unsigned char>(wide[i] >> 8);
    pixels->channels = channels;
    return true;
}

}  // namespace

bool recognises(const unsigned char* data, size_t size)
{
    return size >= sizeof SIGNATURE && std::memcmp(data, SIGNATURE, sizeof SIGNATURE) == 0;
}

bool decode(const unsigned char* data, size_t size, int channels, DecodedPixels* out,
            std::string* error)
{
    Session session{};
    session.data = data;
    session.size = size;
    session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, on_error, on_warning);
    if (session.png)
        session.info = png_create_info_struct(session.png);
    if (!session.info) {
        png_destroy_read_struct(&session.png, nullptr, nullptr);
        *error = "not enough memory for the decoder";
        return false;
    }
    if (!decode_into(&session, out)) {
        *error = session.message;
        out->bytes.clear();
        return false;
    }
    const bool converted = session.is_16_bit ? convert_16_bit(session.wide, out, channels)
                                             : out->convert_channels(channels);
    if (!converted)
        *error = "not enough memory for the pixels";
    return converted;
}

}  // namespace png_decoder
}  // namespace vyk
