#include "core/gpu/uniform_name_index.h"

#include <cstring>

#include "core/gpu/gpu_program_uniform.h"

namespace vyk {

namespace {

// Names are compared and kept on this many characters.
constexpr size_t NAME_CHARS = GpuProgramUniform::NAME_SIZE - 1;

std::string_view key_of(const char* name) { return std::string_view(name, strnlen(name, NAME_CHARS)); }

}  // namespace

size_t UniformNameIndex::NameHash::operator()(std::string_view name) const noexcept
{
    uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

GpuProgramUniform* UniformNameIndex::find(const char* name) const
{
    const auto found = records_.find(key_of(name));
    return found == records_.end() ? nullptr : found->second;
}

void UniformNameIndex::rebuild(GpuProgramUniform* const* records, uint64_t slots)
{
    records_.clear();
    for (uint64_t slot = 0; slot < slots && records[slot]; ++slot)
        add(records[slot]);
}

void UniformNameIndex::add(GpuProgramUniform* record)
{
    // Keyed records are found by key only.
    if (!record->keyed)
        records_.emplace(key_of(record->name), record);
}

}  // namespace vyk
