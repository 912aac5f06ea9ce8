// One named array of per-vertex values of 1 to 4 floats, uploaded by the renderer and bound
// to its attribute location.
#pragma once

#include <cstdint>

#include "core/base/vec4.h"

namespace vyk {

// Used from the render thread of its window only: no locks. Failures answer false without
// logging. Whenever the array holds data, its element count is above 0 and its dimension is
// 1 to 4; an empty array has count, dimension and size 0.
class VertexAttribArray {
public:
    VertexAttribArray();
    // Releases any data still held, so an owner that forgets free_data() does not leak.
    ~VertexAttribArray();
    // The element block is owned: a shallow copy would free it twice. copy() copies contents.
    VertexAttribArray(const VertexAttribArray&) = delete;
    VertexAttribArray& operator=(const VertexAttribArray&) = delete;

    // Forgets the data without releasing it (free_data() releases first); name, location and
    // divisor stay.
    void reset();

    // alloc_data_v2 with four floats per element.
    bool alloc_data(unsigned long count, int alignment);
    // New elements are (0, 0, 0, 1) for four floats and zero otherwise; an alignment above 0
    // puts dimensions 2 to 4 on that byte boundary (a power of two), one float never. A count
    // of 0 re-allocates the recorded count as four floats. On failure the array is unchanged;
    // on success an earlier array is released.
    bool alloc_data_v2(int dimension, unsigned long count, int alignment);
    // Four floats per element for the recorded count and alignment; false when none recorded.
    bool alloc_data_default();
    void free_data();

    // False for a null source, this array itself, an array without data, or a different byte
    // size; otherwise copies the bytes, the location, the divisor and a non-empty name, and
    // marks the array for upload.
    bool copy(const VertexAttribArray* src);

    // Bytes of data, cut to 32 bits.
    uint32_t get_size() const;

    // A null or empty name keeps the old one; longer names keep their first 63 characters.
    void set_name(const char* name);
    const char* get_name() const { return name_; }
    void set_name_and_loc(const char* name, int location);

    void set_location(int location) { location_ = location; }
    int get_location() const { return location_; }
    int get_attrib_location() const { return location_; }
    void set_divisor(int divisor) { divisor_ = divisor; }
    int get_divisor() const { return divisor_; }

    // Missing components come from (0, 0, 0, 1); past the end the whole answer does.
    vec4 get_element_vec4(unsigned long index) const;
    // Stores as many components as an element has and marks the array for upload; past the
    // end nothing changes, not even the mark.
    void set_element_vec4(unsigned long index, const vec4& v);

    bool update_needed(bool needed) { return update_needed_ = needed; }
    bool is_update_needed() const { return update_needed_; }

    // The same address whatever the dimension: read it by get_element_dim(). Null when empty.
    void* get_data_ptr() const { return data_; }
    vec4* get_data_vec4_ptr() const { return static_cast<vec4*>(data_); }
    vec3* get_data_vec3_ptr() const { return static_cast<vec3*>(data_); }
    vec2* get_data_vec2_ptr() const { return static_cast<vec2*>(data_); }
    float* get_data_f32_ptr() const { return static_cast<float*>(data_); }

    uint32_t get_element_size() const { return element_size_; }
    uint32_t get_element_dim() const { return element_dim_; }
    // Cut to 32 bits.
    uint32_t get_num_elements() const { return static_cast<uint32_t>(num_elements_); }

    static constexpr int NAME_SIZE = 64;

private:
    bool install(uint32_t dimension, unsigned long count, int alignment);

    uint64_t num_elements_;
    uint32_t element_dim_;
    uint32_t element_size_;
    unsigned char* aligned_block_;
    int location_;
    int divisor_;
    bool update_needed_;
    int alignment_;
    char name_[NAME_SIZE];
    void* data_;
};

}  // namespace vyk
