// A local transform kept as position, orientation, scale and an order of
// composition; the composed matrix is cached until a setter changes a part.
//
// Every change is counted, so that whoever keeps a product of the matrix (the absolute
// transform of an object and of its descendants) can tell whether it still holds. Handing out
// a writable pointer counts as a change: the caller may write through it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/mat4.h"
#include "core/base/quat.h"
#include "core/base/vec4.h"

namespace vyk {

// T translation, R rotation, S scale; the rightmost factor applies first.
enum TRANSFORM_ORDER : int32_t {
    TRANSFORM_ORDER_TRS = 0,
    TRANSFORM_ORDER_RTS = 1,
    TRANSFORM_ORDER_TSR = 2,
    TRANSFORM_ORDER_RST = 3,
};

class Tripod {
public:
    Tripod();
    virtual ~Tripod();
    // Owners hold their tripod by pointer; a copy would have to decide which cache stands.
    Tripod(const Tripod&) = delete;
    Tripod& operator=(const Tripod&) = delete;

    // ---- Position ----
    void set_position(float x, float y, float z, float w);
    void set_position(const vec4& p);
    const vec4& get_position() const;
    float* get_position_ptr();
    vec4* get_position_vec4_ptr();

    // ---- Orientation ----
    // From now on the quaternion rules, not the Euler angles.
    void set_orientation(const quat& q);
    const quat& get_orientation();
    void update_orientation();
    // Degrees about X, Y and Z, applied in the order Z, Y, X.
    void set_orientation_euler_angles(float x, float y, float z);
    // As last set, whatever quaternion was given since.
    const vec4& get_orientation_euler_angles() const;
    // The unit axes turned by the orientation; null outputs are skipped.
    void get_orientation_vectors(vec4* x, vec4* y, vec4* z);

    // ---- Scale ----
    void set_scale(float x, float y, float z);
    void set_scale(const vec4& s);
    const vec4& get_scale() const;
    float* get_scale_ptr();
    vec4* get_scale_vec4_ptr();

    // ---- Transform ----
    void set_transform_order(TRANSFORM_ORDER order);
    TRANSFORM_ORDER get_transform_order() const;
    void update_transform();
    const mat4& get_transform();
    float* get_transform_ptr();
    mat4* get_transform_mat4_ptr();
    // The matrix stands until a setter changes position, orientation or scale.
    void set_transform(const mat4& m);
    // Sixteen floats; a null pointer changes nothing.
    void set_transform(const float* m);
    // The matrix stands, described by the given position and orientation with scale 1.
    void set_transform_v2(const mat4& m, const vec4& position, const quat& orientation);

    // ---- Changes ----
    // Grows with every change of a part, the order or the matrix; never goes back.
    uint64_t get_change_count() const { return changes_; }

private:
    void changed() { ++changes_; }

    uint64_t changes_ = 0;
    struct Data;
    std::unique_ptr<Data> d_;
};

}  // namespace vyk
