// The library reports errors by calling back, and its callbacks never return: they jump back
// into decode_into with longjmp. So the frame that calls setjmp keeps its state in a session
// its caller owns, holds nothing with a destructor, and lets no C++ exception cross the
// library's frames.
#include "core/gpu/jpeg_decoder.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>

#include "core/gpu/channel_conversion.h"

namespace vyk {
namespace jpeg_decoder {

namespace {

// Legitimate progressive files have about ten scans; each scan of a crafted file with hardly
// any data still costs a pass over the whole image.
constexpr int MAX_SCANS = 256;
constexpr int ROWS_PER_READ = 16;

struct Session {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // The library can only hand CMYK over as it is, whatever was asked.
    bool cmyk;
};

Session* session_of(j_common_ptr info)
{
    return static_cast<Session*>(info->client_data);
}

[[noreturn]] void stop(j_common_ptr info)
{
    Session* session = session_of(info);
    (*info->err->format_message)(info, session->message);
    std::longjmp(session->jump, 1);
}

// Level -1 is a warning about corrupt or missing data: the library would go on with made-up
// samples. Higher levels are trace messages, not wanted.
void on_message(j_common_ptr info, int level)
{
    if (level < 0)
        stop(info);
}

void on_progress(j_common_ptr info)
{
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number <= MAX_SCANS)
        return;
    Session* session = session_of(info);
    std::snprintf(session->message, sizeof session->message, "more than %d scans", MAX_SCANS);
    std::longjmp(session->jump, 1);
}

// CMYK as Adobe writes it (inverted): each colour times the black, as the codecs always did.
unsigned char times_black(unsigned char colour, unsigned char black)
{
    const unsigned t = colour * black + 128u;
    return static_cast<unsigned char>((t + (t >> 8)) >> 8);
}

void cmyk_to_rgb(DecodedPixels* pixels)
{
    const size_t count = size_t{pixels->width} * pixels->height;
    unsigned char* p = pixels->bytes.data();
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            p[i * 3 + c] = times_black(p[i * 4 + c], p[i * 4 + 3]);
    pixels->bytes.resize(count * 3);
    pixels->channels = 3;
}

// What the library is asked to put out for the wanted channel count: it converts between
// grey and colour itself.
J_COLOR_SPACE output_space(J_COLOR_SPACE in_file, int channels)
{
    if (in_file == JCS_CMYK || in_file == JCS_YCCK)
        return JCS_CMYK;
    if (channels <= 2)
        return JCS_GRAYSCALE;
    return channels == 4 ? JCS_EXT_RGBA : JCS_RGB;
}

// Leaves the library's own channels in `out`; every failure jumps back here.
bool decode_into(Session* s, const unsigned char* data, size_t size, int channels,
                 DecodedPixels* out)
{
    if (setjmp(s->jump)) {
        jpeg_destroy_decompress(&s->info);
        return false;
    }
    s->info.err = jpeg_std_error(&s->errors);
    s->errors.error_exit = stop;
    s->errors.emit_message = on_message;
    // Kept by the library's set-up, so that its first error already finds the session.
    s->info.client_data = s;
    jpeg_create_decompress(&s->info);
    s->info.mem->max_memory_to_use = DecodedPixels::MAX_DECODER_MEMORY;
    s->progress.progress_monitor = on_progress;
    s->info.progress = &s->progress;
    jpeg_mem_src(&s->info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s->info, TRUE);
    if (!DecodedPixels::size_allowed(s->info.image_width, s->info.image_height)) {
        std::snprintf(s->message, sizeof s->message, "an image of %u x %u pixels is too large",
                      s->info.image_width, s->info.image_height);
        std::longjmp(s->jump, 1);
    }
    s->info.out_color_space = output_space(s->info.jpeg_color_space, channels);
    s->cmyk = s->info.out_color_space == JCS_CMYK;
    jpeg_start_decompress(&s->info);
    const size_t row_size = size_t{s->info.output_width} * s->info.output_components;
    if (!out->resize(row_size * s->info.output_height)) {
        std::snprintf(s->message, sizeof s->message, "not enough memory for the pixels");
        std::longjmp(s->jump, 1);
    }
    while (s->info.output_scanline < s->info.output_height) {
        const JDIMENSION left = s->info.output_height - s->info.output_scanline;
        const JDIMENSION count = left < ROWS_PER_READ ? left : ROWS_PER_READ;
        JSAMPROW rows[ROWS_PER_READ];
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = out->bytes.data() + row_size * (s->info.output_scanline + i);
        jpeg_read_scanlines(&s->info, rows, count);
    }
    // Reads on to the end marker, so that data cut after the last row is refused too.
    jpeg_finish_decompress(&s->info);
    out->width = s->info.output_width;
    out->height = s->info.output_height;
    out->channels = s->info.output_components;
    jpeg_destroy_decompress(&s->info);
    return true;
}

}  // namespace

bool recognises(const unsigned char* data, size_t size)
{
    size_t at = 0;
    while (at < size && data[at] == 0xff)
        ++at;
    return at > 0 && at < size && data[at] == 0xd8;
}

bool decode(const unsigned char* data, size_t size, int channels, DecodedPixels* out,
            std::string* error)
{
    // The library wants the start marker first: the fill bytes before it are skipped.
    size_t start = 0;
    while (start + 1 < size && data[start + 1] == 0xff)
        ++start;
    // Zeroed, so that a failure inside the library's set-up finds nothing to free.
    Session session{};
    if (!decode_into(&session, data + start, size - start, channels, out)) {
        *error = session.message;
        out->bytes.clear();
        return false;
    }
    if (session.cmyk)
        cmyk_to_rgb(out);
    if (!out->convert_channels(channels)) {
        *error = "not enough memory for the pixels";
        return false;
    }
    return true;
}

}  // namespace jpeg_decoder
}  // namespace vyk
