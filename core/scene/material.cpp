#include "core/scene/material.h"

namespace vyk {

Material::Material() { set_type(NODE_TYPE_MATERIAL); }

Material::~Material() = default;

const vec4& Material::get_ambient() const { return ambient_; }

const vec4& Material::get_diffuse() const { return diffuse_; }

// No file is ever queued yet: the queue comes with texture loading.
uint64_t Material::async_loading_process_all_texture_filenames(Renderer*, const char*, PIXEL_FORMAT,
                                                               bool)
{
    return 0;
}

void Material::set_texture_unit_offset(unsigned long offset) { texture_unit_offset_ = offset; }

}  // namespace vyk
