/*
 * Holds a light's index, radius, colours and uniform base names in a LightData block and sends
 * them to the renderer on bind. With the fixed pipeline enabled, bind passes the index and the
 * three colours to the renderer. Otherwise it sends five uniforms to the active program, each
 * named from its base name and the index, so several lights can share base names. Names too long
 * for the buffer are left out and reported once, and the setters of index and names clear that
 * record.
 */
#include "core/scene/light.h"

#include <cstdio>

#include "core/base/log_mgr.h"
#include "core/foundation/renderer.h"
#include "core/scene/light_data.h"

namespace vyk {

namespace {

// Counts the terminating zero, so the longest full name has 127 characters.
constexpr size_t UNIFORM_NAME_SIZE = 128;

// The base-name field of each uniform slot, in the order of Light::UniformSlot.
std::unique_ptr<std::string> LightData::* const NAME_FIELDS[] = {
    &LightData::position_uniform_name, &LightData::radius_uniform_name,
    &LightData::ambient_uniform_name,  &LightData::diffuse_uniform_name,
    &LightData::specular_uniform_name,
};

}  // namespace

// The data block is made in the initialiser list because each setter called below writes through
// it.
Light::Light() : data_(std::make_unique<LightData>())
{
    set_type(NODE_TYPE_LIGHT);
    set_radius(10000.0f);
    set_ambient(0.2f, 0.2f, 0.2f, 1.0f);
    set_diffuse(1.0f, 1.0f, 0.8f, 1.0f);
    set_specular(0.6f, 0.6f, 0.6f, 1.0f);
    set_position_uniform_name("vyk_light_position");
    set_radius_uniform_name("vyk_light_radius");
    set_ambient_uniform_name("vyk_light_ambient");
    set_diffuse_uniform_name("vyk_light_diffuse");
    set_specular_uniform_name("vyk_light_specular");
}

Light::~Light() = default;

// The light keeps ownership. An index or name changed through this pointer does not clear the
// record of reported names, as the setters do.
LightData* Light::get_light_data() { return data_.get(); }

// ---- Slot, range and colours ----

void Light::set_index(unsigned int index)
{
    data_->index = index;
    // The index is part of each name, so a new one can change which names fit: a base of 125
    // characters fits with index 9 (127 in all) but not with 10 (128). Each slot may therefore
    // warn again.
    reported_long_names_ = 0;
}

unsigned int Light::get_index() const { return data_->index; }

void Light::set_radius(float radius) { data_->radius = radius; }

float Light::get_radius() const { return data_->radius; }

void Light::set_ambient(const vec4& color) { data_->ambient = color; }

void Light::set_ambient(float r, float g, float b, float a) { data_->ambient.set(r, g, b, a); }

const vec4& Light::get_ambient() const { return data_->ambient; }

void Light::set_diffuse(const vec4& color) { data_->diffuse = color; }

void Light::set_diffuse(float r, float g, float b, float a) { data_->diffuse.set(r, g, b, a); }

const vec4& Light::get_diffuse() const { return data_->diffuse; }

void Light::set_specular(const vec4& color) { data_->specular = color; }

void Light::set_specular(float r, float g, float b, float a) { data_->specular.set(r, g, b, a); }

const vec4& Light::get_specular() const { return data_->specular; }

// Decides which path bind takes. On the fixed path the uniform names are not used.
void Light::enable_fixed_pipeline(bool on) { data_->fixed_pipeline = on; }

// ---- Uniform base names ----

void Light::set_uniform_name(UniformSlot slot, const char* name)
{
    std::unique_ptr<std::string>& field = (*data_).*NAME_FIELDS[slot];
    // A null name clears the field, and bind then skips that uniform. The new string is built
    // before the old one is freed, so a name obtained from this light's own getter can be passed
    // in.
    field = name ? std::make_unique<std::string>(name) : nullptr;
    // Clears this slot's bit alone: diffuse is entry 3, so its mask is 8 and the other slots stay
    // reported.
    reported_long_names_ &= ~(1u << slot);
}

const char* Light::get_uniform_name(UniformSlot slot) const
{
    const std::unique_ptr<std::string>& field = (*data_).*NAME_FIELDS[slot];
    // The pointer belongs to the stored string and is valid until that slot's name is set again or
    // the light is destroyed.
    return field ? field->c_str() : nullptr;
}

void Light::set_position_uniform_name(const char* name) { set_uniform_name(POSITION, name); }
void Light::set_radius_uniform_name(const char* name) { set_uniform_name(RADIUS, name); }
void Light::set_ambient_uniform_name(const char* name) { set_uniform_name(AMBIENT, name); }
void Light::set_diffuse_uniform_name(const char* name) { set_uniform_name(DIFFUSE, name); }
void Light::set_specular_uniform_name(const char* name) { set_uniform_name(SPECULAR, name); }
const char* Light::get_position_uniform_name() const { return get_uniform_name(POSITION); }
const char* Light::get_radius_uniform_name() const { return get_uniform_name(RADIUS); }
const char* Light::get_ambient_uniform_name() const { return get_uniform_name(AMBIENT); }
const char* Light::get_diffuse_uniform_name() const { return get_uniform_name(DIFFUSE); }
const char* Light::get_specular_uniform_name() const { return get_uniform_name(SPECULAR); }

// ---- Binding ----

// The index is written unsigned: a signed form would turn slots above 2^31 into names with a
// minus sign, which no program can declare.
bool Light::build_uniform_name(UniformSlot slot, const char* base, char* name)
{
    // snprintf returns the length the full text needs, even when it cuts it off. The base
    // "vyk_light_radius" with index 2 gives "vyk_light_radius_2", 18 characters. A result of 128
    // or more means the name was cut, and a cut name could match some other uniform.
    const int length = std::snprintf(name, UNIFORM_NAME_SIZE, "%s_%u", base, data_->index);
    if (length >= 0 && static_cast<size_t>(length) < UNIFORM_NAME_SIZE)
        return true;
    const uint32_t bit = 1u << slot;
    // A light may be bound many times with the same name, so each slot warns once until its name
    // or the index changes.
    if (!(reported_long_names_ & bit)) {
        reported_long_names_ |= bit;
        // The precision limits keep the message bounded, since the base name is itself what may be
        // too long.
        LogMgr::get()->tracef_warning(
            "Light %.128s - uniform name %.48s..._%u is longer than %zu characters, not sent",
            get_name(), base, data_->index, UNIFORM_NAME_SIZE - 1);
    }
    return false;
}

bool Light::bind(Renderer* renderer)
{
    if (!renderer)
        return false;
    const LightData& d = *data_;
    if (d.fixed_pipeline)
        return renderer->light_set_colors(d.index, d.ambient, d.diffuse, d.specular);
    GpuProgramData* program = renderer->gpu_program_get_active_program();
    // Having no program in use counts as success, although nothing is sent.
    if (!program)
        return true;

    // Straight to the program in use, not through its cached uniforms: only the program active
    // now receives the light, and at once.
    struct Value {
        UniformSlot slot;
        vec4 value;
        bool scalar;
    };
    // The position comes from the node itself, not from the data block. The radius is carried in
    // x, and the scalar flag makes the loop send that component alone.
    const Value values[NUM_UNIFORM_SLOTS] = {
        {POSITION, get_position(), false},
        {RADIUS, vec4(d.radius, 0.0f, 0.0f, 1.0f), true},
        {AMBIENT, d.ambient, false},
        {DIFFUSE, d.diffuse, false},
        {SPECULAR, d.specular, false},
    };
    for (const Value& v : values) {
        const char* base = get_uniform_name(v.slot);
        char name[UNIFORM_NAME_SIZE] = {};
        // A slot without a usable name is passed over and the others are still sent. The return
        // value does not tell the caller about it.
        if (!base || !build_uniform_name(v.slot, base, name))
            continue;
        if (v.scalar)
            renderer->gpu_program_set_uniform_1f(program, name, v.value.x);
        else
            renderer->gpu_program_set_uniform_4f(program, name, v.value.x, v.value.y, v.value.z,
                                                 v.value.w);
    }
    return true;
}

}  // namespace vyk
