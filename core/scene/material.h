// How an object's surface is shaded: colours, textures and a GPU program, shared by the
// objects that hold a reference on it and kept by the material manager.
#pragma once

#include <cstdint>

#include "core/foundation/resource.h"
#include "core/foundation/vec4.h"

namespace vyk {

class Renderer;
enum PIXEL_FORMAT : int;

class Material : public Resource {
public:
    Material();
    ~Material() override;

    const vec4& get_ambient() const;
    const vec4& get_diffuse() const;

    // Loads the texture files queued for deferred loading; answers how many were loaded.
    uint64_t async_loading_process_all_texture_filenames(Renderer* renderer, const char* directory,
                                                         PIXEL_FORMAT format, bool flag);
    // The first texture unit on which the material's textures are bound.
    void set_texture_unit_offset(unsigned long offset);

private:
    vec4 ambient_{0.5f, 0.5f, 0.6f, 1.0f};
    vec4 diffuse_{0.9f, 0.9f, 0.9f, 1.0f};
    unsigned long texture_unit_offset_ = 0;
};

}  // namespace vyk
