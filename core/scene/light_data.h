// The values of one light: its slot, range and colours, the base names under which a GPU
// program receives them, and which of the two ways `Light::bind` sends them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/base/vec4.h"

namespace vyk {

class LightData {
public:
    // No uniform names: a light gives itself the built-in ones.
    LightData();
    ~LightData();
    LightData(const LightData&) = delete;
    LightData& operator=(const LightData&) = delete;

    // The fixed-function light number and the suffix of the uniform names.
    uint32_t index = 0;
    float radius = 10000.0f;
    // A null name means that value is never sent.
    std::unique_ptr<std::string> position_uniform_name;
    std::unique_ptr<std::string> radius_uniform_name;
    vec4 ambient{0.2f, 0.2f, 0.2f, 1.0f};
    std::unique_ptr<std::string> ambient_uniform_name;
    vec4 diffuse{1.0f, 1.0f, 0.8f, 1.0f};
    std::unique_ptr<std::string> diffuse_uniform_name;
    vec4 specular{0.6f, 0.6f, 0.6f, 1.0f};
    std::unique_ptr<std::string> specular_uniform_name;
    // Set: bind sets the renderer's fixed-function light; clear: the active program's uniforms.
    bool fixed_pipeline = true;
};

}  // namespace vyk
