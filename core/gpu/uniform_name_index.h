// A GPU program's uniform records by name. Scripts store uniform values by name at every draw;
// with the index each store finds its record in one hash look-up instead of a walk over the
// record list comparing names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace vyk {

struct GpuProgramUniform;

class UniformNameIndex {
public:
    // The record of that name, compared on the characters a record keeps; null when none.
    GpuProgramUniform* find(const char* name) const;
    // Indexes every named record of a list, up to its first null slot. Of two records of one
    // name the first is found, as a walk over the list would find it.
    void rebuild(GpuProgramUniform* const* records, uint64_t slots);
    // A record named after the index was built; it must be the only one of its name.
    void add(GpuProgramUniform* record);
    void clear() { records_.clear(); }

private:
    // The length and the first and last eight characters: the names of one program differ
    // there, and the rare names that do not are told apart by the comparison that follows.
    struct NameHash {
        size_t operator()(std::string_view name) const noexcept;
    };

    // The keys view the records' own names, which live as long as the records.
    std::unordered_map<std::string_view, GpuProgramUniform*, NameHash> records_;
};

}  // namespace vyk
