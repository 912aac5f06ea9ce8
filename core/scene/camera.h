// The scene object through which a 3D view is drawn: a perspective or orthographic projection,
// a view built from a position and an orientation (optionally mirrored), a viewport rectangle
// and a view frustum for culling.
//
// Derived matrices are rebuilt lazily: setters store parameters and raise dirty flags, every
// matrix getter brings its matrix up to date first. The camera keeps its own position and
// orientation for the view; its setters mirror both into the object's tripod, and override the
// object's, so that a camera moved as any object moves its view too. The camera looks along its
// local −Z with its local +Y up. Angles are in degrees.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/mat4.h"
#include "core/base/quat.h"
#include "core/base/vec4.h"
#include "core/gpu/object.h"

namespace vyk {

class BoundingVolume;
class Renderer;
class Viewport;
struct vec3;
enum CUBEMAP_FACE : int;

class Camera : public Object {
public:
    Camera();
    ~Camera() override;

    // ---- Viewport ----
    void set_viewport(int32_t x, int32_t y, int32_t width, int32_t height);
    void set_viewport(const Viewport& viewport);
    Viewport* get_viewport();
    Viewport* get_viewport_ptr();

    // ---- Projection parameters: each setter makes the next lazy rebuild a perspective one ----
    void set_fov(float fov);
    void set_znear(float znear);
    // −1 puts the far plane at infinity in the right-handed perspective.
    void set_zfar(float zfar);
    void set_aspect(float aspect);
    float get_fov() const;
    float get_tanfovdiv2() const;
    float get_znear() const;
    float get_zfar() const;
    float get_aspect() const;
    void set_proj_rh_state(bool right_handed);
    bool is_perspective_projection() const;
    bool is_ortho_projection() const;

    // ---- Projection builders: the matrix is built at once ----
    void build_projection_persp(float fov, float aspect, float znear, float zfar, bool right_handed);
    // A horizontal fov only matters to the right-handed form.
    void build_projection_persp_v2(float fov, bool vertical_fov, float aspect, float znear, float zfar,
                                   bool right_handed);
    // The right-handed form takes both fields of view and ignores the aspect.
    void build_projection_persp_v3(float fov_h, float fov_v, float aspect, float znear, float zfar,
                                   bool right_handed);
    void build_projection_ortho(float left, float right, float bottom, float top, float znear, float zfar,
                                bool right_handed);
    // Stands until a projection parameter changes.
    void set_projection_matrix(const mat4& m);
    // Rebuilds a dirty perspective projection from the stored parameters; true when it did.
    bool update_projection_matrix();
    const mat4* get_projection_matrix();
    const mat4* get_projection_matrix_ptr();
    const float* get_projection_matrix_float_ptr();
    const mat4* get_inv_projection_matrix();

    // ---- View ----
    using Object::set_position;
    void set_position(const vec4& position) override;
    // A point (w 1) turns the camera towards it, a direction (w 0) along it; any other w only
    // stores the point.
    void set_lookat(const vec4& point);
    // The fixed yaw axis for later turns; the current orientation stays.
    void set_up(const vec4& up);
    void set_view_params(const vec4& position, const vec4& lookat, const vec4& up, bool right_handed);
    void set_view_rh_state(bool right_handed);
    void update_direction(const vec4& direction);
    // Both rebuild a dirty view; true when they did.
    bool update_view_matrix();
    bool update_view_matrix_v2();
    const mat4* get_view_matrix();
    const mat4* get_view_matrix_ptr();
    const float* get_view_matrix_float_ptr();
    const mat4* get_inv_view_matrix();
    const mat4* get_view_projection_matrix();
    // Position and orientation are taken from the matrix, so a rebuild gives it back.
    void set_view_matrix(const mat4& m);

    // ---- Reflection, applied to world points before the view; the identity mirrors nothing ----
    void set_reflection_matrix(const mat4& m);
    // The plane through point with a unit normal.
    void set_reflection_matrix(const vec4& point, const vec4& normal);
    // The plane a·x + b·y + c·z + d = 0 with (a, b, c) of unit length.
    void set_reflection_matrix(const vec4& plane);
    const mat4& get_reflection_matrix() const;

    // ---- Orientation ----
    void set_orientation(const quat& q) override;
    // The object's Euler angles (degrees, Z applied first), as the tripod turns them into a
    // quaternion.
    void set_orientation_euler_xyz(float x, float y, float z) override;
    // The matrix stands in the tripod; the view takes the position and orientation given.
    void set_transform_v2(const mat4& m, const vec4& position, const quat& orientation) override;
    const quat& get_orientation() const;
    // Writes the upper 3×3 only.
    void get_orientation_matrix(mat4& m) const;
    // q is applied after the current orientation.
    void rotate(const quat& q);
    // The axis is taken as it is, not normalised.
    void rotate(float angle, const vec4& axis);
    void set_rotate_around_fixed_yaw_axis(bool on);
    bool get_rotate_around_fixed_yaw_axis() const;
    vec4 get_view_vector() const;
    vec4 get_up_vector() const;

    // ---- Turns and moves: relative; the getters answer the last angle given ----
    void set_pitch(float angle);
    void set_yaw(float angle);
    void set_roll(float angle);
    void rotate_view(float pitch, float yaw);
    float get_pitch() const;
    float get_yaw() const;
    float get_roll() const;
    void move_along_view(float distance);
    void move_along_view_xz(float distance);
    // A positive distance moves towards the camera's local −X.
    void strafe_h(float distance, bool move_lookat);
    void strafe_v(float distance, bool move_lookat);

    // ---- Mouse orbit ----
    void init_rotate_position_around_point(float pitch, float yaw, int32_t mouse_x, int32_t mouse_y);
    // The point is not used: the turn is about the camera itself.
    void rotate_position_around_point_by_mouse(const vec4& point, int32_t mouse_x, int32_t mouse_y, float speed);
    void set_pitch_angle_limits(float upper, float lower);

    // Looks through one face of a cube map; false, and nothing changes, for a value outside 0 to 5.
    bool set_orientation_cubemap(CUBEMAP_FACE face);

    // ---- Frustum: every check tests all six planes and answers true when the shape is visible ----
    // A null matrix stands for the camera's own, brought up to date.
    void frustum_update(const mat4* projection, const mat4* view);
    bool frustum_check_point(float x, float y, float z) const;
    bool frustum_check_point(const vec4& p) const;
    bool frustum_check_point(const vec3& p) const;
    bool frustum_check_sphere(const vec4& center, float radius) const;
    bool frustum_check_sphere(const BoundingVolume& bv) const;
    bool frustum_check_aa_box(const BoundingVolume& bv) const;

    // Hands the renderer, as the flags say, the viewport, the same rectangle as scissor, and the
    // projection and view with the fixed-pipeline flag; nothing without a renderer.
    void bind(Renderer* renderer, bool viewport, bool scissor, bool projection, bool view, bool fixed_pipeline);

private:
    struct Data;
    std::unique_ptr<Data> d_;

    // Stores the perspective parameters after a perspective build.
    void store_perspective(float fov, float aspect, float znear, float zfar, bool right_handed);
    void projection_changed();
    void view_changed();
    // The orientation applied to a local axis.
    vec4 local_axis(float x, float y, float z) const;
};

}  // namespace vyk
