// A light of the scene graph. It does nothing while the scene is drawn; `bind` hands it to the
// renderer, either as the fixed-function light of its slot or as uniforms of the GPU program
// active at that moment, named after a base name and the slot ("vyk_light_diffuse_2").
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/vec4.h"
#include "core/gpu/object.h"

namespace vyk {

class LightData;
class Renderer;

class Light : public Object {
public:
    Light();
    ~Light() override;

    LightData* get_light_data();

    void set_index(unsigned int index);
    unsigned int get_index() const;
    void set_radius(float radius);
    float get_radius() const;

    void set_ambient(const vec4& color);
    void set_ambient(float r, float g, float b, float a);
    const vec4& get_ambient() const;
    void set_diffuse(const vec4& color);
    void set_diffuse(float r, float g, float b, float a);
    const vec4& get_diffuse() const;
    void set_specular(const vec4& color);
    void set_specular(float r, float g, float b, float a);
    const vec4& get_specular() const;

    // Base names of the uniforms; null means the value is not sent.
    void set_position_uniform_name(const char* name);
    void set_radius_uniform_name(const char* name);
    void set_ambient_uniform_name(const char* name);
    void set_diffuse_uniform_name(const char* name);
    void set_specular_uniform_name(const char* name);
    const char* get_position_uniform_name() const;
    const char* get_radius_uniform_name() const;
    const char* get_ambient_uniform_name() const;
    const char* get_diffuse_uniform_name() const;
    const char* get_specular_uniform_name() const;

    void enable_fixed_pipeline(bool on);

    // Sends the light to the renderer; nothing without a renderer, or on the uniform path
    // without an active program. The position sent is the local one, not the absolute one.
    // False without a renderer, or when the renderer refused the fixed-function light (a
    // core-profile context, a slot past the GL's lights), which it logs.
    bool bind(Renderer* renderer);

private:
    // The order in which bind sends the uniforms.
    enum UniformSlot { POSITION, RADIUS, AMBIENT, DIFFUSE, SPECULAR, NUM_UNIFORM_SLOTS };

    std::unique_ptr<LightData> data_;
    // Slots whose built name was too long and has been reported: bind usually runs every
    // frame, so each name is reported once until it or the index changes.
    uint32_t reported_long_names_ = 0;

    void set_uniform_name(UniformSlot slot, const char* name);
    const char* get_uniform_name(UniformSlot slot) const;
    // Writes "<base>_<index>" into name (128 bytes); false, with a warning, when it does not fit.
    bool build_uniform_name(UniformSlot slot, const char* base, char* name);
};

}  // namespace vyk
