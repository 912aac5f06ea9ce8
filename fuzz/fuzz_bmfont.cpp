// BMFont descriptions: a character-set text read into a font, then every 8-bit character laid
// out with the glyphs it describes into the bitmap text mesh, against the recording renderer
// that the CPU tests use.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/scene/font.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/recording_renderer.h"

namespace {

vyk::RecordingRenderer* renderer = nullptr;
vyk::Font* font = nullptr;
std::string every_character;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    renderer = new vyk::RecordingRenderer;
    font = new vyk::Font;
    font->add_ref();
    for (int c = 1; c < 256; ++c)
        every_character += static_cast<char>(c);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = fuzz::as_text(data, size);
    if (!font->bm_load_charset_from_memory(text.c_str()))
        return 0;
    font->bm_get_charset_image_filename();
    font->bm_draw_reset();
    font->bm_draw_text_2d(3, 5, 1.0f, 1.0f, 1.0f, 1.0f, every_character.c_str());
    font->bm_draw_text_3d(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, " A ");
    font->bm_update_vb(renderer, false);
    return 0;
}
