// Binary STL files for tests: an 80-byte header, a triangle count and 50-byte records, written
// byte by byte in little-endian order as the format lays them out.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace stl_writer {

struct Record {
    float normal[3];
    float vertices[3][3];
    uint16_t attribute_byte_count = 0;
};

inline void put_u32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

inline void put_float(std::string& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put_u32(out, bits);
}

// The count written is the number of records unless one is given: a count the records do not
// fill makes a truncated or over-counted file.
inline std::string bytes(const std::vector<Record>& records, int64_t count = -1,
                         const std::string& header = "zorvane test model")
{
    std::string out = header.substr(0, 80);
    out.resize(80, '\0');
    put_u32(out, count < 0 ? static_cast<uint32_t>(records.size()) : static_cast<uint32_t>(count));
    for (const Record& r : records) {
        for (float f : r.normal)
            put_float(out, f);
        for (const auto& v : r.vertices)
            for (float f : v)
                put_float(out, f);
        out += static_cast<char>(r.attribute_byte_count & 0xff);
        out += static_cast<char>(r.attribute_byte_count >> 8);
    }
    return out;
}

}  // namespace stl_writer
