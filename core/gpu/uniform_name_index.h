// A GPU program's uniform records by name. Scripts store uniform values by name at every draw;
// with the index each store finds its record in one hash look-up instead of a walk over the
// record list comparing names, and most stores find it even before: a script passes the same
// name text (its constant string) at every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "core/gpu/gpu_program_uniform.h"

namespace vyk {

class alignas(64) UniformNameIndex {
public:
    // The record of that name, compared on the characters a record keeps; null when none.
    GpuProgramUniform* find(const char* name) const
    {
        const Recent& recent = recent_for(name);
        if (recent.name == name && recent.record && kept_name_is(recent.record, name))
            return recent.record;
        return find_by_hash(name);
    }
    // Indexes every named record of a list, up to its first null slot. Of two records of one
    // name the first is found, as a walk over the list would find it.
    void rebuild(GpuProgramUniform* const* records, uint64_t slots);
    // A record named after the index was built; it must be the only one of its name.
    void add(GpuProgramUniform* record);
    void clear();

private:
    // A name's address as last passed for a record. The address alone proves nothing (the text
    // there may have been freed and replaced), so the record's name is compared on every use.
    struct Recent {
        const char* name = nullptr;
        GpuProgramUniform* record = nullptr;
    };
    static constexpr size_t NUM_RECENT = 8;

    // Strings come from allocators that align them to 8 or 16 bytes.
    Recent& recent_for(const char* name) const
    {
        return recent_[(reinterpret_cast<uintptr_t>(name) >> 4) % NUM_RECENT];
    }
    static bool kept_name_is(const GpuProgramUniform* record, const char* name)
    {
        return strncmp(record->name, name, GpuProgramUniform::NAME_SIZE - 1) == 0;
    }
    GpuProgramUniform* find_by_hash(const char* name) const;
    void forget_recent();

    // The length and the first and last eight characters: the names of one program differ
    // there, and the rare names that do not are told apart by the comparison that follows.
    struct NameHash {
        size_t operator()(std::string_view name) const noexcept;
    };

    // By address; a look-up is a read of the records, so it may note what it found here. First,
    // in an index aligned to a cache line: a draw's look-up reads one line of it.
    mutable Recent recent_[NUM_RECENT];
    // The keys view the records' own names, which live as long as the records.
    std::unordered_map<std::string_view, GpuProgramUniform*, NameHash> records_;
};

}  // namespace vyk
