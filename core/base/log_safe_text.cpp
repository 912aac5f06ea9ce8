// Escaping outside text for the log: a UTF-8 reader that keeps what is printable and writes
// everything else as an escape.
#include "core/base/log_safe_text.h"

#include <cstdint>
#include <cstdio>

namespace vyk {

namespace {

// The length of the valid UTF-8 sequence that starts at `text` (at most `left` bytes), 0 when
// none starts there: overlong forms, surrogates and code points past U+10FFFF are not valid.
size_t log_utf8_sequence_length(const unsigned char* text, size_t left)
{
    const unsigned char lead = text[0];
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (length > left || text[1] < low || text[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (text[i] < 0x80 || text[i] > 0xBF)
            return 0;
    }
    return length;
}

// U+0080 to U+009F: terminals may take them as the start of a control sequence.
bool is_log_c1_control(const unsigned char* text, size_t length)
{
    return length == 2 && text[0] == 0xC2 && text[1] <= 0x9F;
}

void append_log_hex_escapes(std::string& out, const unsigned char* text, size_t length)
{
    char escape[5];
    for (size_t i = 0; i < length; ++i) {
        snprintf(escape, sizeof escape, "\\x%02X", text[i]);
        out += escape;
    }
}

void append_log_ascii(std::string& out, unsigned char c)
{
    switch (c) {
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\\':
        out += "\\\\";
        return;
    default:
        break;
    }
    if (c < 0x20 || c == 0x7F)
        append_log_hex_escapes(out, &c, 1);
    else
        out += static_cast<char>(c);
}

}  // namespace

std::string log_safe_text(const char* bytes, size_t length, size_t limit)
{
    std::string out;
    if (!bytes)
        return out;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(bytes);
    const size_t shown_limit = length < limit ? length : limit;
    out.reserve(shown_limit);
    size_t i = 0;
    while (i < shown_limit) {
        if (text[i] < 0x80) {
            append_log_ascii(out, text[i]);
            ++i;
            continue;
        }
        const size_t sequence = log_utf8_sequence_length(text + i, length - i);
        if (sequence == 0) {
            append_log_hex_escapes(out, text + i, 1);
            ++i;
            continue;
        }
        if (i + sequence > shown_limit)
            break;
        if (is_log_c1_control(text + i, sequence))
            append_log_hex_escapes(out, text + i, sequence);
        else
            out.append(bytes + i, sequence);
        i += sequence;
    }
    if (i < length)
        out += "... (" + std::to_string(length) + " bytes)";
    return out;
}

std::string log_safe_text(const std::string& text, size_t limit)
{
    return log_safe_text(text.data(), text.size(), limit);
}

}  // namespace vyk
