#include "core/gpu/vertex_attrib_array.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "core/base/utils.h"
#include "core/base/vec2.h"
#include "core/base/vec3.h"

namespace vyk {

namespace {

// ---- Storage of one dimension ----

// Plain arrays are value-initialised, so every new element has its type's initial value
// (floats 0). A count whose bytes do not fit answers null rather than a short block; the
// bound is the signed one, past which an array new throws even in its nothrow form.
template <typename T>
T* new_plain(unsigned long count)
{
    if (count > static_cast<size_t>(std::numeric_limits<ptrdiff_t>::max()) / sizeof(T))
        return nullptr;
    return new (std::nothrow) T[count]();
}

struct Block {
    void* data = nullptr;
    unsigned char* raw = nullptr;
};

// One float per element is always plain: the renderer reads it tightly packed either way.
Block new_block(uint32_t dimension, unsigned long count, int alignment)
{
    Block b;
    const bool aligned = alignment > 0 && dimension > 1;
    switch (dimension) {
    case 1:
        b.data = new_plain<float>(count);
        break;
    case 2:
        b.data = aligned ? AlignedNew_vec2(count, alignment, &b.raw) : new_plain<vec2>(count);
        break;
    case 3:
        b.data = aligned ? AlignedNew_vec3(count, alignment, &b.raw) : new_plain<vec3>(count);
        break;
    case 4:
        b.data = aligned ? AlignedNew_vec4(count, alignment, &b.raw) : new_plain<vec4>(count);
        break;
    default:
        break;
    }
    return b;
}

template <typename T>
void delete_typed(void* data, unsigned long count, unsigned char** raw,
                  void (*aligned_delete)(T**, unsigned long, unsigned char**))
{
    T* typed = static_cast<T*>(data);
    if (*raw != nullptr)
        aligned_delete(&typed, count, raw);
    else
        delete[] typed;
}

void delete_block(uint32_t dimension, void* data, unsigned long count, unsigned char** raw)
{
    switch (dimension) {
    case 1:
        delete[] static_cast<float*>(data);
        break;
    case 2:
        delete_typed<vec2>(data, count, raw, AlignedDelete_vec2);
        break;
    case 3:
        delete_typed<vec3>(data, count, raw, AlignedDelete_vec3);
        break;
    case 4:
        delete_typed<vec4>(data, count, raw, AlignedDelete_vec4);
        break;
    default:
        break;
    }
}

}  // namespace

// ---- Life cycle ----

VertexAttribArray::VertexAttribArray() : location_(-1), divisor_(0)
{
    name_[0] = '\0';
    reset();
}

VertexAttribArray::~VertexAttribArray()
{
    free_data();
}

void VertexAttribArray::reset()
{
    num_elements_ = 0;
    element_dim_ = 0;
    element_size_ = 0;
    alignment_ = 0;
    update_needed_ = false;
    aligned_block_ = nullptr;
    data_ = nullptr;
}

// ---- Allocation ----

bool VertexAttribArray::alloc_data(unsigned long count, int alignment)
{
    return alloc_data_v2(4, count, alignment);
}

bool VertexAttribArray::alloc_data_v2(int dimension, unsigned long count, int alignment)
{
    if (count == 0)
        return alloc_data_default();
    if (dimension < 1 || dimension > 4)
        return false;
    return install(static_cast<uint32_t>(dimension), count, alignment);
}

bool VertexAttribArray::alloc_data_default()
{
    if (num_elements_ == 0)
        return false;
    return install(4, num_elements_, alignment_);
}

// The new block is made before the old one goes, so a failure leaves the array as it was.
// Replacing the block is no upload of its own: the update mark stays as it was.
bool VertexAttribArray::install(uint32_t dimension, unsigned long count, int alignment)
{
    Block b = new_block(dimension, count, alignment);
    if (b.data == nullptr)
        return false;
    const bool update = update_needed_;
    free_data();
    update_needed_ = update;
    num_elements_ = count;
    alignment_ = alignment;
    element_dim_ = dimension;
    element_size_ = dimension * static_cast<uint32_t>(sizeof(float));
    aligned_block_ = b.raw;
    data_ = b.data;
    return true;
}

void VertexAttribArray::free_data()
{
    if (data_ != nullptr)
        delete_block(element_dim_, data_, num_elements_, &aligned_block_);
    reset();
}

// ---- Contents ----

bool VertexAttribArray::copy(const VertexAttribArray* src)
{
    if (src == nullptr || src == this || data_ == nullptr || src->data_ == nullptr)
        return false;
    // Compared in full: sizes that differ only above 32 bits must not pass as equal.
    const uint64_t bytes = uint64_t(element_size_) * num_elements_;
    if (bytes != uint64_t(src->element_size_) * src->num_elements_)
        return false;
    memcpy(data_, src->data_, bytes);
    location_ = src->location_;
    divisor_ = src->divisor_;
    update_needed_ = true;
    set_name(src->name_);
    return true;
}

uint32_t VertexAttribArray::get_size() const
{
    return static_cast<uint32_t>(element_size_ * num_elements_);
}

void VertexAttribArray::set_name(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return;
    memset(name_, 0, sizeof name_);
    snprintf(name_, sizeof name_, "%s", name);
}

void VertexAttribArray::set_name_and_loc(const char* name, int location)
{
    set_name(name);
    location_ = location;
}

// ---- Elements ----

vec4 VertexAttribArray::get_element_vec4(unsigned long index) const
{
    vec4 v;
    if (index >= num_elements_)
        return v;
    switch (element_dim_) {
    case 4:
        v = get_data_vec4_ptr()[index];
        break;
    case 3:
        v = get_data_vec3_ptr()[index];
        break;
    case 2:
        v = get_data_vec2_ptr()[index];
        break;
    case 1:
        v.x = get_data_f32_ptr()[index];
        break;
    default:
        break;
    }
    return v;
}

void VertexAttribArray::set_element_vec4(unsigned long index, const vec4& v)
{
    if (index >= num_elements_)
        return;
    switch (element_dim_) {
    case 4:
        get_data_vec4_ptr()[index] = v;
        break;
    case 3:
        get_data_vec3_ptr()[index] = v.get_vec3();
        break;
    case 2:
        get_data_vec2_ptr()[index] = v.get_vec2();
        break;
    case 1:
        get_data_f32_ptr()[index] = v.x;
        break;
    default:
        break;
    }
    update_needed_ = true;
}

}  // namespace vyk
