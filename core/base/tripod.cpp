#include "core/base/tripod.h"

namespace vyk {

struct Tripod::Data {
    quat orientation;
    quat rotation_x, rotation_y, rotation_z;
    vec4 euler_angles;
    vec4 position;
    vec4 scale = vec4::ONE;
    mat4 transform;
    bool transform_dirty = true;
    bool euler_dirty = true;
    mat4 translation_matrix, scale_matrix, rotation_matrix;
    TRANSFORM_ORDER transform_order = TRANSFORM_ORDER_TRS;
};

Tripod::Tripod() : d_(new Data) {}

Tripod::~Tripod() = default;

// ---- Position ----

void Tripod::set_position(float x, float y, float z, float w)
{
    d_->position.set(x, y, z, w);
    d_->transform_dirty = true;
    changed();
}

void Tripod::set_position(const vec4& p) { set_position(p.x, p.y, p.z, p.w); }

const vec4& Tripod::get_position() const { return d_->position; }
float* Tripod::get_position_ptr()
{
    changed();
    return &d_->position.x;
}

vec4* Tripod::get_position_vec4_ptr()
{
    changed();
    return &d_->position;
}

// ---- Orientation ----

void Tripod::set_orientation(const quat& q)
{
    d_->orientation = q;
    d_->euler_dirty = false;
    d_->transform_dirty = true;
    changed();
}

const quat& Tripod::get_orientation()
{
    update_orientation();
    return d_->orientation;
}

void Tripod::update_orientation()
{
    if (!d_->euler_dirty)
        return;
    // Not the order of quat::from_euler: here X is outermost, so Z applies first.
    d_->rotation_x.from_euler(d_->euler_angles.x, 0.0f, 0.0f);
    d_->rotation_y.from_euler(0.0f, d_->euler_angles.y, 0.0f);
    d_->rotation_z.from_euler(0.0f, 0.0f, d_->euler_angles.z);
    d_->orientation = (d_->rotation_x * d_->rotation_y) * d_->rotation_z;
    d_->euler_dirty = false;
}

void Tripod::set_orientation_euler_angles(float x, float y, float z)
{
    d_->euler_angles.set(x, y, z, 1.0f);
    d_->euler_dirty = true;
    d_->transform_dirty = true;
    changed();
}

const vec4& Tripod::get_orientation_euler_angles() const { return d_->euler_angles; }

void Tripod::get_orientation_vectors(vec4* x, vec4* y, vec4* z)
{
    update_orientation();
    const quat& q = d_->orientation;
    if (x)
        *x = q * vec4::UNIT_X_AXIS;
    if (y)
        *y = q * vec4::UNIT_Y_AXIS;
    if (z)
        *z = q * vec4::UNIT_Z_AXIS;
}

// ---- Scale ----

void Tripod::set_scale(float x, float y, float z) { set_scale(vec4(x, y, z, 1.0f)); }

void Tripod::set_scale(const vec4& s)
{
    d_->scale = s;
    d_->transform_dirty = true;
    changed();
}

const vec4& Tripod::get_scale() const { return d_->scale; }
float* Tripod::get_scale_ptr()
{
    changed();
    return &d_->scale.x;
}

vec4* Tripod::get_scale_vec4_ptr()
{
    changed();
    return &d_->scale;
}

// ---- Transform ----

void Tripod::set_transform_order(TRANSFORM_ORDER order)
{
    d_->transform_order = order;
    d_->transform_dirty = true;
    changed();
}

TRANSFORM_ORDER Tripod::get_transform_order() const { return d_->transform_order; }

void Tripod::update_transform()
{
    Data& d = *d_;
    if (!d.transform_dirty)
        return;
    d.translation_matrix.init_translate(d.position);
    update_orientation();
    d.rotation_matrix.from_quat(d.orientation);
    d.scale_matrix.init_scale(d.scale);

    const mat4* T = &d.translation_matrix;
    const mat4* R = &d.rotation_matrix;
    const mat4* S = &d.scale_matrix;
    // Factors left to right, indexed by TRANSFORM_ORDER.
    const mat4* const FACTORS[4][3] = {{T, R, S}, {R, T, S}, {T, S, R}, {R, S, T}};
    const int order = d.transform_order;
    if (order >= 0 && order < 4) {
        const mat4* const* f = FACTORS[order];
        d.transform = (*f[0] * *f[1]) * *f[2];
    }
    d.transform_dirty = false;
}

const mat4& Tripod::get_transform()
{
    update_transform();
    return d_->transform;
}

float* Tripod::get_transform_ptr()
{
    update_transform();
    changed();
    return d_->transform.m;
}

mat4* Tripod::get_transform_mat4_ptr()
{
    update_transform();
    changed();
    return &d_->transform;
}

void Tripod::set_transform(const mat4& m)
{
    d_->transform = m;
    d_->transform_dirty = false;
    changed();
}

void Tripod::set_transform(const float* m)
{
    if (!m)
        return;
    d_->transform.from_float_array(m);
    d_->transform_dirty = false;
    changed();
}

void Tripod::set_transform_v2(const mat4& m, const vec4& position, const quat& orientation)
{
    d_->transform = m;
    set_orientation(orientation);
    set_position(position);
    set_scale(1.0f, 1.0f, 1.0f);
    d_->transform_dirty = false;
    changed();
}

}  // namespace vyk
