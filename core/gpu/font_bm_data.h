// The string queue of a font, shared by bitmap and TrueType text: a fixed number of records
// filled in order each frame. Records keep their storage and contents when the queue is reset;
// queuing a string overwrites the next record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/vec4.h"

namespace vyk {

// One queued string.
struct FontBmString {
    static constexpr size_t WIDE_TEXT_SIZE = 256;

    // Where the string starts.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Given to every vertex of the string.
    vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string text;
    // At most WIDE_TEXT_SIZE - 1 characters.
    wchar_t wide_text[WIDE_TEXT_SIZE] = {};
    // 0: the string is the 8-bit text.
    uint64_t wide_length = 0;
    // The last string width measured for this string.
    uint64_t width = 0;
    // TrueType text starts this string at its own position; false continues after the previous
    // string.
    bool new_origin = true;

    // The wide length, else the 8-bit text's length.
    unsigned long get_num_chars() const;
};

class FontBmData {
public:
    // No records until alloc_strings.
    FontBmData();
    ~FontBmData();
    FontBmData(const FontBmData&) = delete;
    FontBmData& operator=(const FontBmData&) = delete;

    // Fill the next record; false for a null text, when every record is in use or when memory
    // runs out.
    bool add_string_v2(float x, float y, float z, float r, float g, float b, float a,
                       const char* text, bool new_origin);
    // Keeps the first WIDE_TEXT_SIZE - 1 characters.
    bool add_wstring(float x, float y, float z, float r, float g, float b, float a,
                     const wchar_t* text, bool new_origin);
    // Records in use.
    unsigned long get_string_counter() const;
    // Any record below the capacity, in use or not; null past it.
    FontBmString* get_string(unsigned long index);
    // Total := the characters of the records in use.
    void update_num_chars();
    unsigned long get_num_chars();
    void reset_string_counter();
    // n records at their initial values; the counters start again. False when memory runs out
    // (no records then).
    bool alloc_strings(unsigned long n);
    void free_strings();
    unsigned long get_capacity() const;

    // The character count for which the TrueType text mesh was last sized.
    unsigned long get_truetype_size_mark() const;
    void set_truetype_size_mark(unsigned long num_chars);

private:
    // The next record with the fields every string sets, not yet counted; null when every
    // record is in use.
    FontBmString* next_record(float x, float y, float z, float r, float g, float b, float a,
                              bool new_origin);

    std::vector<FontBmString> strings_;
    unsigned long counter_ = 0;
    unsigned long num_chars_ = 0;
    unsigned long truetype_size_mark_ = 0;
};

}  // namespace vyk
