/*
 * Maps flag names to the record's booleans through a table of member pointers, keeps earlier
 * buffer kinds on a stack, and steps a block index that wraps.
 */
#include "core/gpu/gpu_buffer_data.h"

#include <cstring>

#include "core/base/utils.h"

namespace vyk {

namespace {

struct StateFlag {
    const char* name;
    bool GpuBufferData::*flag;
};

// No name occurs inside another, so each is found only where it is meant.
const StateFlag STATE_FLAGS[] = {
    {"map_read", &GpuBufferData::map_read},
    {"map_write", &GpuBufferData::map_write},
    {"map_invalidate_range", &GpuBufferData::map_invalidate_range},
    {"map_invalidate_buffer", &GpuBufferData::map_invalidate_buffer},
    {"map_flush_explicit", &GpuBufferData::map_flush_explicit},
    {"map_unsynchronized", &GpuBufferData::map_unsynchronized},
    {"map_persistent", &GpuBufferData::map_persistent},
    {"map_coherent", &GpuBufferData::map_coherent},
    {"immutable_storage", &GpuBufferData::immutable_storage},
    {"dynamic_storage", &GpuBufferData::dynamic_storage},
    {"client_storage", &GpuBufferData::client_storage},
};

}  // namespace

GpuBufferData::GpuBufferData() : id(utils::gen_id()) {}

GpuBufferData::~GpuBufferData() = default;

bool GpuBufferData::set_state(const char* names, bool value)
{
    if (names == nullptr)
        return false;
    // With "map_read|map_write" two rows match and both flags take the value. A word that matches
    // no row is ignored and the answer is still true.
    for (const StateFlag& f : STATE_FLAGS)
        if (strstr(names, f.name) != nullptr)
            this->*f.flag = value;
    return true;
}

void GpuBufferData::push_buffer_type() { type_stack_.push_back(type); }

void GpuBufferData::pop_buffer_type()
{
    if (type_stack_.empty())
        return;
    type = type_stack_.back();
    type_stack_.pop_back();
}

void GpuBufferData::inc_block_index()
{
    // The limit is itself reached: with block_limit 2 the index runs 0, 1, 2, 0, and with the
    // default limit 0 it stays at 0.
    if (current_block_index < block_limit)
        ++current_block_index;
    else
        current_block_index = 0;
}

}  // namespace vyk
