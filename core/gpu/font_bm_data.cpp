/*
 * Queues strings in a fixed array of records, with counter_ marking the next one to fill. Both add
 * methods get a record from next_record, store their text and only then advance the counter, so a
 * failed add leaves the count unchanged. Resetting the counter makes the same records available
 * again, and alloc_strings must run before anything can be queued.
 */
#include "core/gpu/font_bm_data.h"

#include <exception>

namespace vyk {

unsigned long FontBmString::get_num_chars() const
{
    return wide_length != 0 ? static_cast<unsigned long>(wide_length) : text.size();
}

FontBmData::FontBmData() = default;

FontBmData::~FontBmData() = default;

FontBmString* FontBmData::next_record(float x, float y, float z, float r, float g, float b,
                                      float a, bool new_origin)
{
    // With two records, the third add gets null until the counter is reset.
    if (counter_ >= strings_.size())
        return nullptr;
    FontBmString& record = strings_[counter_];
    record.x = x;
    record.y = y;
    record.z = z;
    record.color = vec4(r, g, b, a);
    record.new_origin = new_origin;
    // A width measured for the string that held the record before no longer applies.
    record.width = 0;
    return &record;
}

bool FontBmData::add_string_v2(float x, float y, float z, float r, float g, float b, float a,
                               const char* text, bool new_origin)
{
    if (!text)
        return false;
    FontBmString* record = next_record(x, y, z, r, g, b, a, new_origin);
    if (!record)
        return false;
    try {
        record->text = text;
    } catch (const std::exception&) {
        // The record is not counted: the queue stays as it was.
        record->text.clear();
        return false;
    }
    // Makes the 8-bit text count again if the record last held a wide string, whose characters
    // stay in wide_text.
    record->wide_length = 0;
    num_chars_ += record->text.size();
    ++counter_;
    return true;
}

bool FontBmData::add_wstring(float x, float y, float z, float r, float g, float b, float a,
                             const wchar_t* text, bool new_origin)
{
    if (!text)
        return false;
    FontBmString* record = next_record(x, y, z, r, g, b, a, new_origin);
    if (!record)
        return false;
    size_t length = 0;
    // Stops one short of the array to leave room for the terminator: of 300 characters, 255 are
    // kept.
    while (length < FontBmString::WIDE_TEXT_SIZE - 1 && text[length] != L'\0') {
        record->wide_text[length] = text[length];
        ++length;
    }
    record->wide_text[length] = L'\0';
    record->wide_length = length;
    // An empty wide string must not let the record's earlier 8-bit text show through.
    record->text.clear();
    num_chars_ += length;
    ++counter_;
    return true;
}

unsigned long FontBmData::get_string_counter() const { return counter_; }

// The pointer is valid only until alloc_strings or free_strings replaces the records.
FontBmString* FontBmData::get_string(unsigned long index)
{
    return index < strings_.size() ? &strings_[index] : nullptr;
}

void FontBmData::update_num_chars()
{
    num_chars_ = 0;
    for (unsigned long i = 0; i < counter_; ++i)
        num_chars_ += strings_[i].get_num_chars();
}

unsigned long FontBmData::get_num_chars()
{
    // Recounted because reset_string_counter clears only counter_ and leaves the old total in
    // num_chars_.
    update_num_chars();
    return num_chars_;
}

void FontBmData::reset_string_counter() { counter_ = 0; }

bool FontBmData::alloc_strings(unsigned long n)
{
    // Dropping the old records first means that resize builds all n afresh, with no earlier text
    // or colour left in them.
    free_strings();
    try {
        strings_.resize(n);
    } catch (const std::exception&) {
        strings_.clear();
        return false;
    }
    return true;
}

void FontBmData::free_strings()
{
    // Swapping with an empty vector releases the storage, which clear() alone would keep.
    std::vector<FontBmString>().swap(strings_);
    counter_ = 0;
    num_chars_ = 0;
}

unsigned long FontBmData::get_capacity() const { return strings_.size(); }

unsigned long FontBmData::get_truetype_size_mark() const { return truetype_size_mark_; }

void FontBmData::set_truetype_size_mark(unsigned long num_chars)
{
    truetype_size_mark_ = num_chars;
}

}  // namespace vyk
