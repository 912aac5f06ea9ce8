/*
 * Looks up uniform records by name in a hash table, behind a small cache keyed by the address of
 * the name text. find_by_hash() runs when the cache has no answer and notes its find there for the
 * next call; rebuild() empties both before adding the records of a list.
 */
#include "core/gpu/uniform_name_index.h"

#include <cstdint>
#include <cstring>

namespace vyk {

namespace {

// Names are compared and kept on this many characters.
constexpr size_t NAME_CHARS = GpuProgramUniform::NAME_SIZE - 1;

std::string_view key_of(const char* name) { return std::string_view(name, strnlen(name, NAME_CHARS)); }

}  // namespace

// From 8 characters on, head and tail may overlap: a name of 10 gives bytes 0 to 7 and 2 to 9.
// Shorter names go whole into head, so "ab" gives 0x6261.
size_t UniformNameIndex::NameHash::operator()(std::string_view name) const noexcept
{
    const size_t length = name.size();
    uint64_t head = 0;
    uint64_t tail = 0;
    if (length >= sizeof head) {
        memcpy(&head, name.data(), sizeof head);
        memcpy(&tail, name.data() + length - sizeof tail, sizeof tail);
    } else {
        for (size_t i = 0; i < length; ++i)
            head |= static_cast<uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
    }
    uint64_t hash = head * 0x9E3779B97F4A7C15ull ^ tail * 0xC2B2AE3D27D4EB4Full ^ length;
    hash ^= hash >> 29;
    return static_cast<size_t>(hash);
}

GpuProgramUniform* UniformNameIndex::find_by_hash(const char* name) const
{
    const auto found = records_.find(key_of(name));
    if (found == records_.end())
        return nullptr;
    recent_for(name) = {name, found->second};
    return found->second;
}

void UniformNameIndex::clear()
{
    records_.clear();
    // Cached pointers must go with the table, or find() would still answer with records no longer
    // indexed.
    forget_recent();
}

void UniformNameIndex::forget_recent()
{
    for (Recent& recent : recent_)
        recent = Recent();
}

void UniformNameIndex::rebuild(GpuProgramUniform* const* records, uint64_t slots)
{
    clear();
    for (uint64_t slot = 0; slot < slots && records[slot]; ++slot)
        add(records[slot]);
}

// emplace leaves an existing entry alone, which is how the first of two equal names wins.
void UniformNameIndex::add(GpuProgramUniform* record)
{
    // Keyed records are found by key only.
    if (!record->keyed)
        records_.emplace(key_of(record->name), record);
}

}  // namespace vyk
