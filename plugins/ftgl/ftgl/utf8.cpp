#include "plugins/ftgl/ftgl/utf8.h"

#include <cstddef>
#include <cstdint>

namespace ftgl {

namespace {

struct LeadByte {
    uint8_t mask;       // the bits that tell the lead byte's kind
    uint8_t value;      // what those bits hold for this kind
    int continuations;  // bytes that follow it
    uint32_t smallest;  // below this the sequence is overlong
};

constexpr LeadByte LEAD_BYTES[] = {
    {0x80, 0x00, 0, 0},
    {0xE0, 0xC0, 1, 0x80},
    {0xF0, 0xE0, 2, 0x800},
    {0xF8, 0xF0, 3, 0x10000},
};

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point at `text`, its length in `length`; false when the bytes there are not one.
bool decode_one(const unsigned char* text, size_t* length, uint32_t* code_point)
{
    for (const LeadByte& lead : LEAD_BYTES) {
        if ((text[0] & lead.mask) != lead.value)
            continue;
        uint32_t value = text[0] & uint8_t(~lead.mask);
        for (int i = 1; i <= lead.continuations; ++i) {
            // The terminator is no continuation byte, so a cut sequence stops here.
            if (!is_continuation(text[i]))
                return false;
            value = (value << 6) | (text[i] & 0x3F);
        }
        const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
        if (value < lead.smallest || surrogate || value > 0x10FFFF)
            return false;
        *length = size_t(lead.continuations) + 1;
        *code_point = value;
        return true;
    }
    return false;
}

}  // namespace

std::wstring utf8_to_wide(const char* text)
{
    std::wstring wide;
    if (!text)
        return wide;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes) {
        size_t length = 1;
        uint32_t code_point = 0;
        if (decode_one(bytes, &length, &code_point))
            wide.push_back(wchar_t(code_point));
        bytes += length;
    }
    return wide;
}

}  // namespace ftgl
