/*
 * Loads a font file into a buffer of its own and tests whether font data can be opened. The two
 * entry points are independent: loading refuses an empty file but does not look at the contents,
 * while truetype_data_opens() checks the table directory first and only then lets stb_truetype
 * parse the data.
 */
#include "core/gpu/truetype_file.h"

#include <stb/stb_truetype.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "core/base/regular_file.h"

namespace vyk {

namespace {

uint32_t read_u32_be(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// A 12-byte header is followed by one 16-byte entry per table, so a font of 10 tables needs at
// least 172 bytes before any entry is read.
bool font_tables_fit(const unsigned char* data, size_t size)
{
    if (size < 12)
        return false;
    const uint32_t tag = read_u32_be(data);
    if (tag != 0x00010000 && tag != 0x74727565 /* true */ && tag != 0x4F54544F /* OTTO */ &&
        tag != 0x74797031 /* typ1 */)
        return false;
    const size_t num_tables = (size_t{data[4]} << 8) | data[5];
    if (12 + 16 * num_tables > size)
        return false;
    for (size_t i = 0; i < num_tables; ++i) {
        const unsigned char* entry = data + 12 + 16 * i;
        const uint64_t offset = read_u32_be(entry + 8);
        const uint64_t length = read_u32_be(entry + 12);
        // The offset is tested first so that the subtraction cannot wrap: with size 1000 and
        // offset 900, a length of 100 passes and 101 fails.
        if (offset > size || length > size - offset)
            return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<unsigned char[]> truetype_read_file(const char* filename, size_t* size,
                                                   const char** refusal)
{
    *size = 0;
    std::vector<unsigned char> bytes;
    if (!utils::read_regular_file(filename, &bytes, refusal))
        return nullptr;
    if (bytes.empty()) {
        if (refusal)
            *refusal = "the file is empty";
        return nullptr;
    }
    // The nothrow form turns a failed allocation here into a refusal instead of an exception.
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[bytes.size()]);
    if (!buffer) {
        if (refusal)
            *refusal = "too large to hold in memory";
        return nullptr;
    }
    std::memcpy(buffer.get(), bytes.data(), bytes.size());
    *size = bytes.size();
    return buffer;
}

bool truetype_data_opens(const unsigned char* data, size_t size)
{
    if (!data || !font_tables_fit(data, size))
        return false;
    stbtt_fontinfo info;
    return stbtt_InitFont(&info, data, 0) != 0;
}

}  // namespace vyk
