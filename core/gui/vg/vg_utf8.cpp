// UTF-8 decoding for the vector-graphics layer's text.
#include "core/gui/vg/vg_utf8.h"

namespace vyk {

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence a lead byte opens and the bits it carries; 0 for a byte that cannot lead.
int sequence_length(unsigned char lead, uint32_t* bits)
{
    if (lead < 0x80) {
        *bits = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        *bits = lead & 0x1F;
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        *bits = lead & 0x0F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        *bits = lead & 0x07;
        return 4;
    }
    return 0;
}

// The smallest code point each length may encode: anything below is an overlong form.
const uint32_t MIN_CODE_POINT[5] = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

uint32_t vg_utf8_next(const char** p, const char* end)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(*p);
    const unsigned char* limit = reinterpret_cast<const unsigned char*>(end);
    uint32_t code = 0;
    const int length = sequence_length(s[0], &code);
    ++*p;
    if (length == 0)
        return VG_REPLACEMENT_CHAR;
    if (limit - s < length)
        return VG_REPLACEMENT_CHAR;
    for (int i = 1; i < length; ++i) {
        if (!is_continuation(s[i]))
            return VG_REPLACEMENT_CHAR;
        code = (code << 6) | (s[i] & 0x3F);
    }
    if (code < MIN_CODE_POINT[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return VG_REPLACEMENT_CHAR;
    *p += length - 1;
    return code;
}

}  // namespace vyk
