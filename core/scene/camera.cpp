// Camera: projection, view, reflection, turns and moves, frustum and binding.
#include "core/scene/camera.h"

#include <cmath>

#include "core/base/math.h"
#include "core/base/vec3.h"
#include "core/base/viewport.h"
#include "core/foundation/bounding_volume.h"
#include "core/foundation/node_type.h"
#include "core/foundation/renderer.h"
#include "core/gpu/cubemap_face.h"
#include "core/scene/frustum.h"

namespace vyk {

namespace {

// Keeps the right-handed perspective finite when the far plane is at infinity.
constexpr float INFINITE_FAR_EPSILON = 1e-5f;
// The camera's checks always include the far plane.
constexpr bool SKIP_FAR_PLANE = false;

// The angle is in degrees and std::tan wants radians: a fov of 60 gives tan 30°, about 0.577.
float half_fov_tangent(float fov) { return std::tan(0.5f * fov * Math::DEG_TO_RAD); }

bool is_zero_xyz(const vec4& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// A cached inverse, made again only after its source changed.
const mat4* cached_inverse(const mat4& source, mat4& inverse, bool& dirty)
{
    // The flag is raised only when the source matrix is replaced, so callers must bring the source
    // up to date before they pass the flag in.
    if (dirty) {
        inverse = source;
        inverse.inverse();
        dirty = false;
    }
    return &inverse;
}

// Where each cube-map face looks and which way is up on it; w 0 makes both directions.
struct CubemapView {
    vec4 direction;
    vec4 up;
};
// The face value is the index into this table, so the order of the rows matters. The Y faces take
// a Z axis as up, because an up of −Y would be parallel to their view direction.
constexpr CubemapView CUBEMAP_VIEWS[] = {
    {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f, 0.0f}},   // +X
    {{-1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f, 0.0f}},  // −X
    {{0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}},    // +Y
    {{0.0f, -1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f}},  // −Y
    {{0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f, 0.0f}},   // +Z
    {{0.0f, 0.0f, -1.0f, 0.0f}, {0.0f, -1.0f, 0.0f, 0.0f}},  // −Z
};
constexpr int CUBEMAP_FACE_COUNT = sizeof(CUBEMAP_VIEWS) / sizeof(CUBEMAP_VIEWS[0]);

}  // namespace

// Two levels of dirty flags: projection_dirty and view_dirty say that parameters are newer than
// their matrix; the inverse and view_projection flags say that a matrix is newer than what is
// derived from it. They all start raised, so the first getter builds what it returns.
struct Camera::Data {
    Viewport viewport;
    float fov = 60.0f;
    float tan_half_fov = half_fov_tangent(60.0f);
    float aspect = 16.0f / 9.0f;
    float znear = 1.0f;
    float zfar = 1000.0f;
    bool perspective = true;
    bool projection_dirty = true;
    mat4 projection;
    bool projection_rh = true;
    mat4 view;
    mat4 reflection;
    mat4 inv_view;
    mat4 inv_projection;
    // Recorded for callers; the view is built the same way for both.
    bool view_rh = true;
    mat4 view_projection;
    bool view_projection_dirty = true;
    bool fixed_yaw = true;
    vec4 yaw_axis{0.0f, 1.0f, 0.0f, 1.0f};
    quat orientation;
    // The last angle handed to each setter, not the attitude of the camera; that is held by
    // orientation alone.
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    // Running totals of the mouse orbit, kept apart from pitch and yaw above.
    float orbit_yaw = 0.0f;
    float orbit_pitch = 0.0f;
    int32_t last_mouse_x = 0;
    int32_t last_mouse_y = 0;
    float pitch_upper_limit = 80.0f;
    float pitch_lower_limit = -80.0f;
    vec4 position{0.0f, 0.0f, 10.0f, 1.0f};
    vec4 lookat{0.0f, 0.0f, 0.0f, 1.0f};
    bool view_dirty = true;
    bool inv_view_dirty = true;
    bool inv_projection_dirty = true;
    Frustum frustum;
};

// The defaults stay out of the tripod: only the setters mirror position and orientation there.
Camera::Camera() : d_(std::make_unique<Data>()) { set_type(NODE_TYPE_CAMERA); }

Camera::~Camera() = default;

// To be called whenever the projection matrix has been replaced. It marks only the derived
// matrices; projection_dirty is left to the caller.
void Camera::projection_changed()
{
    d_->inv_projection_dirty = true;
    d_->view_projection_dirty = true;
}

// The counterpart for the view: without it the inverse view and the view-projection would keep
// serving the former matrix.
void Camera::view_changed()
{
    d_->inv_view_dirty = true;
    d_->view_projection_dirty = true;
}

vec4 Camera::local_axis(float x, float y, float z) const { return d_->orientation * vec4(x, y, z, 1.0f); }

// ---- Viewport ----

void Camera::set_viewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    d_->viewport.set(x, y, width, height);
}

void Camera::set_viewport(const Viewport& viewport)
{
    d_->viewport.set(viewport.x, viewport.y, viewport.width, viewport.height);
}

// Points into the camera's own data: a change made through it shows at the next bind, and the
// pointer must not outlive the camera.
Viewport* Camera::get_viewport() { return &d_->viewport; }

Viewport* Camera::get_viewport_ptr() { return &d_->viewport; }

// ---- Projection parameters ----

void Camera::set_fov(float fov)
{
    d_->fov = fov;
    // Updated at once, so get_tanfovdiv2 is right even before the matrix is rebuilt.
    d_->tan_half_fov = half_fov_tangent(fov);
    d_->projection_dirty = true;
    d_->perspective = true;
}

void Camera::set_znear(float znear)
{
    d_->znear = znear;
    d_->projection_dirty = true;
    d_->perspective = true;
}

void Camera::set_zfar(float zfar)
{
    d_->zfar = zfar;
    d_->projection_dirty = true;
    d_->perspective = true;
}

void Camera::set_aspect(float aspect)
{
    d_->aspect = aspect;
    d_->projection_dirty = true;
    d_->perspective = true;
}

float Camera::get_fov() const { return d_->fov; }
float Camera::get_tanfovdiv2() const { return d_->tan_half_fov; }
float Camera::get_znear() const { return d_->znear; }
float Camera::get_zfar() const { return d_->zfar; }
float Camera::get_aspect() const { return d_->aspect; }

// Raises no dirty flag: the present matrix keeps its handedness until something else causes a
// rebuild.
void Camera::set_proj_rh_state(bool right_handed) { d_->projection_rh = right_handed; }

bool Camera::is_perspective_projection() const { return d_->perspective; }

bool Camera::is_ortho_projection() const { return !d_->perspective; }

// ---- Projection builders ----

void Camera::store_perspective(float fov, float aspect, float znear, float zfar, bool right_handed)
{
    d_->fov = fov;
    d_->tan_half_fov = half_fov_tangent(fov);
    d_->aspect = aspect;
    d_->znear = znear;
    d_->zfar = zfar;
    d_->projection_rh = right_handed;
    // The matrix was just built from these values. Left raised, the flag would make the next
    // getter replace it with the plain single-fov form, losing what the v2 and v3 builders were
    // given.
    d_->projection_dirty = false;
    d_->perspective = true;
    projection_changed();
}

void Camera::build_projection_persp(float fov, float aspect, float znear, float zfar, bool right_handed)
{
    build_projection_persp_v2(fov, true, aspect, znear, zfar, right_handed);
}

void Camera::build_projection_persp_v2(float fov, bool vertical_fov, float aspect, float znear, float zfar,
                                       bool right_handed)
{
    if (right_handed)
        d_->projection.buildRHPerspectiveProjectionMatrix_v2(fov, vertical_fov, aspect, znear, zfar,
                                                             INFINITE_FAR_EPSILON);
    else
        d_->projection.buildLHPerspectiveProjectionMatrix(fov, aspect, znear, zfar);
    store_perspective(fov, aspect, znear, zfar, right_handed);
}

void Camera::build_projection_persp_v3(float fov_h, float fov_v, float aspect, float znear, float zfar,
                                       bool right_handed)
{
    if (right_handed)
        d_->projection.buildRHTwoFovPerspectiveProjectionMatrix(fov_h, fov_v, aspect, znear, zfar,
                                                                INFINITE_FAR_EPSILON);
    else
        d_->projection.buildLHPerspectiveProjectionMatrix(fov_v, aspect, znear, zfar);
    // Only the vertical fov is stored, so a later parameter setter rebuilds from fov_v and the
    // aspect, without fov_h.
    store_perspective(fov_v, aspect, znear, zfar, right_handed);
}

// fov, aspect and the clip distances keep their values: they describe the last perspective.
void Camera::build_projection_ortho(float left, float right, float bottom, float top, float znear, float zfar,
                                    bool right_handed)
{
    if (right_handed)
        d_->projection.buildRHOrthographicProjectionMatrix(left, right, bottom, top, znear, zfar);
    else
        d_->projection.buildLHOrthographicProjectionMatrix(left, right, bottom, top, znear, zfar);
    d_->projection_rh = right_handed;
    d_->projection_dirty = false;
    // Together with the check in update_projection_matrix this keeps the orthographic matrix from
    // being replaced by a lazy perspective rebuild.
    d_->perspective = false;
    projection_changed();
}

void Camera::set_projection_matrix(const mat4& m)
{
    // The stored fov, aspect and clip distances are not derived from m, and the perspective flag
    // keeps its last value, so the getters may describe an earlier projection.
    d_->projection = m;
    d_->projection_dirty = false;
    projection_changed();
}

// An orthographic camera is never rebuilt here: a parameter setter first makes it perspective.
bool Camera::update_projection_matrix()
{
    if (!d_->projection_dirty || !d_->perspective)
        return false;
    if (d_->projection_rh)
        d_->projection.buildRHPerspectiveProjectionMatrix(d_->fov, d_->aspect, d_->znear, d_->zfar,
                                                          INFINITE_FAR_EPSILON);
    else
        d_->projection.buildLHPerspectiveProjectionMatrix(d_->fov, d_->aspect, d_->znear, d_->zfar);
    d_->projection_dirty = false;
    projection_changed();
    return true;
}

const mat4* Camera::get_projection_matrix()
{
    update_projection_matrix();
    return &d_->projection;
}

const mat4* Camera::get_projection_matrix_ptr() { return get_projection_matrix(); }

const float* Camera::get_projection_matrix_float_ptr() { return get_projection_matrix()->ptr(); }

const mat4* Camera::get_inv_projection_matrix()
{
    // Must come first: a rebuild here raises inv_projection_dirty, which the next line reads.
    update_projection_matrix();
    return cached_inverse(d_->projection, d_->inv_projection, d_->inv_projection_dirty);
}

// ---- View ----

void Camera::set_position(const vec4& position)
{
    d_->position = position;
    // The qualified call reaches the tripod's own setter; unqualified it would come back to this
    // override without end.
    Object::set_position(position);
    d_->view_dirty = true;
}

void Camera::set_lookat(const vec4& point)
{
    // Stored as a record only: later moves do not turn the camera towards it unless set_lookat is
    // called again.
    d_->lookat = point;
    vec4 direction;  // (0, 0, 0, 1): no turn
    if (point.w == 1.0f)
        direction = point - d_->position;
    else if (point.w == 0.0f)
        direction = point;
    update_direction(direction);
}

void Camera::set_up(const vec4& up)
{
    d_->yaw_axis = up;
    d_->view_dirty = true;
}

// The up vector is stored last, so it steers the next turn rather than this one.
void Camera::set_view_params(const vec4& position, const vec4& lookat, const vec4& up, bool right_handed)
{
    // The position goes first, because set_lookat subtracts it from the point to find the
    // direction.
    set_position(position);
    set_lookat(lookat);
    set_up(up);
    d_->view_rh = right_handed;
    d_->view_dirty = true;
}

void Camera::set_view_rh_state(bool right_handed) { d_->view_rh = right_handed; }

// Turns the camera to look along a direction. With a fixed yaw axis the orientation is built
// afresh from three axes, which keeps the horizon level; otherwise, or when looking straight along
// that axis, the shortest turn from the present view is added to the present orientation.
void Camera::update_direction(const vec4& direction)
{
    if (direction == vec4(0.0f, 0.0f, 0.0f, 1.0f))
        return;
    // The camera looks along its local −Z, so its Z axis points away from what it looks at.
    vec4 z = -direction;
    z.normalize();
    // A zero direction names no view: the camera keeps its orientation.
    if (is_zero_xyz(z))
        return;
    if (d_->fixed_yaw) {
        // Side from yaw axis × Z, then up from Z × side, gives a right-handed set. Looking along
        // (0, 0, −1) with yaw axis (0, 1, 0): z is (0, 0, 1), x is (1, 0, 0) and y is (0, 1, 0),
        // the unturned camera.
        vec4 x = d_->yaw_axis.cross(z);
        x.normalize();
        // Looking along the yaw axis leaves no side axis to build from; the free turn below
        // still looks the right way.
        if (!is_zero_xyz(x)) {
            vec4 y = z.cross(x);
            y.normalize();
            quat q;
            mat4().from_axes_to_quaternion(x, y, z, q);
            set_orientation(q);
            return;
        }
    }
    vec4 cur_x, cur_y, cur_z;
    mat4().from_quaternion_to_axes(d_->orientation, cur_x, cur_y, cur_z);
    quat turn;
    // Opposite vectors have no single axis of rotation between them, so the half turn is made
    // about the camera's own up axis.
    if (-z.x == cur_z.x && -z.y == cur_z.y && -z.z == cur_z.z)
        turn.from_axis_angle(180.0f, cur_y, false);
    else
        turn.from_vector_rotation(cur_z, z);
    // The turn stands on the left, so it acts after the present orientation, in world space, where
    // both vectors were measured.
    set_orientation(turn * d_->orientation);
}

bool Camera::update_view_matrix() { return update_view_matrix_v2(); }

// Rebuilds the view from orientation, position and mirror. The rotation's columns are the camera's
// axes in world space; written as rows they undo the turn, and the negated dot products undo the
// move. For the default camera at (0, 0, 10) the last is −10, so the world origin lands at z =
// −10, in front of the camera.
bool Camera::update_view_matrix_v2()
{
    if (!d_->view_dirty)
        return false;
    mat4 rotation;
    rotation.from_quat(d_->orientation);
    // With w 0 the axes are directions, so the position's w of 1 adds nothing to the dot products
    // below.
    const vec4 x(rotation.m[0], rotation.m[1], rotation.m[2], 0.0f);
    const vec4 y(rotation.m[4], rotation.m[5], rotation.m[6], 0.0f);
    const vec4 z(rotation.m[8], rotation.m[9], rotation.m[10], 0.0f);
    const vec4& p = d_->position;
    // The rigid inverse of the camera: its axes as rows.
    const mat4 rigid(x.x, y.x, z.x, 0.0f, x.y, y.y, z.y, 0.0f, x.z, y.z, z.z, 0.0f, -x.dot(p), -y.dot(p), -z.dot(p),
                     1.0f);
    // The mirror acts on world points first, so a mirror camera sees the reflected scene.
    d_->view = rigid * d_->reflection;
    d_->view_dirty = false;
    view_changed();
    return true;
}

const mat4* Camera::get_view_matrix()
{
    update_view_matrix_v2();
    return &d_->view;
}

const mat4* Camera::get_view_matrix_ptr() { return get_view_matrix(); }

const float* Camera::get_view_matrix_float_ptr() { return get_view_matrix()->ptr(); }

const mat4* Camera::get_inv_view_matrix()
{
    // The view is brought up to date first, since a rebuild raises inv_view_dirty. The inverse
    // undoes the mirror as well, which is part of the view.
    update_view_matrix_v2();
    return cached_inverse(d_->view, d_->inv_view, d_->inv_view_dirty);
}

const mat4* Camera::get_view_projection_matrix()
{
    // Both updates come before the test: either may raise view_projection_dirty. In the product
    // the view stands on the right, so it acts on world points before the projection.
    update_projection_matrix();
    update_view_matrix_v2();
    if (d_->view_projection_dirty)
        d_->view_projection = d_->projection * d_->view;
    d_->view_projection_dirty = false;
    return &d_->view_projection;
}

void Camera::set_view_matrix(const mat4& m)
{
    d_->view = m;
    // The inverse of a view places the camera in the world: its fourth column is the position and
    // its upper 3×3 the orientation.
    mat4 camera = m;
    camera.inverse();
    d_->position = vec4(camera.m[12], camera.m[13], camera.m[14], 1.0f);
    Object::set_position(d_->position);
    camera.to_quat(d_->orientation);
    Object::set_orientation(d_->orientation);
    // The matrix given is itself the view from here on, until a setter marks the view dirty.
    d_->view_dirty = false;
    view_changed();
}

// ---- Reflection ----

void Camera::set_reflection_matrix(const mat4& m)
{
    d_->reflection = m;
    // The mirror is folded into the view matrix, so a new one needs a view rebuild.
    d_->view_dirty = true;
}

void Camera::set_reflection_matrix(const vec4& point, const vec4& normal)
{
    d_->reflection.build_reflection_matrix(point, normal);
    d_->view_dirty = true;
}

void Camera::set_reflection_matrix(const vec4& plane)
{
    d_->reflection.build_reflection_matrix(plane);
    d_->view_dirty = true;
}

const mat4& Camera::get_reflection_matrix() const { return d_->reflection; }

// ---- Orientation ----

void Camera::set_orientation(const quat& q)
{
    d_->orientation = q;
    Object::set_orientation(q);
    d_->view_dirty = true;
}

void Camera::set_orientation_euler_xyz(float x, float y, float z)
{
    Object::set_orientation_euler_xyz(x, y, z);
    // Read back after the tripod has converted the angles, so that both hold the same quaternion.
    d_->orientation = Object::get_orientation();
    d_->view_dirty = true;
}

void Camera::set_transform_v2(const mat4& m, const vec4& position, const quat& orientation)
{
    Object::set_transform_v2(m, position, orientation);
    d_->position = position;
    d_->orientation = orientation;
    d_->view_dirty = true;
}

const quat& Camera::get_orientation() const { return d_->orientation; }

void Camera::get_orientation_matrix(mat4& m) const { m.from_quat(d_->orientation); }

// Passing through set_orientation keeps the tripod in step and marks the view dirty.
void Camera::rotate(const quat& q) { set_orientation(q * d_->orientation); }

void Camera::rotate(float angle, const vec4& axis)
{
    quat q;
    q.from_axis_angle(angle, axis, false);
    rotate(q);
}

// Does not turn the camera now; it changes how later calls of update_direction and set_yaw choose
// their axis.
void Camera::set_rotate_around_fixed_yaw_axis(bool on) { d_->fixed_yaw = on; }

bool Camera::get_rotate_around_fixed_yaw_axis() const { return d_->fixed_yaw; }

vec4 Camera::get_view_vector() const { return local_axis(0.0f, 0.0f, -1.0f); }

vec4 Camera::get_up_vector() const { return local_axis(0.0f, 1.0f, 0.0f); }

// ---- Turns and moves ----

void Camera::set_pitch(float angle)
{
    rotate(angle, local_axis(1.0f, 0.0f, 0.0f));
    // Overwritten, not summed: set_pitch(10) twice turns the camera by 20 degrees, yet get_pitch
    // answers 10.
    d_->pitch = angle;
}

void Camera::set_yaw(float angle)
{
    // Turning about the fixed axis rather than the camera's own up keeps a pitched camera from
    // gaining roll.
    rotate(angle, d_->fixed_yaw ? d_->yaw_axis : local_axis(0.0f, 1.0f, 0.0f));
    d_->yaw = angle;
}

void Camera::set_roll(float angle)
{
    rotate(angle, local_axis(0.0f, 0.0f, 1.0f));
    d_->roll = angle;
}

void Camera::rotate_view(float pitch, float yaw)
{
    // Yaw goes first, so the pitch turns about the side axis that the yaw has just moved.
    set_yaw(yaw);
    set_pitch(pitch);
}

float Camera::get_pitch() const { return d_->pitch; }
float Camera::get_yaw() const { return d_->yaw; }
float Camera::get_roll() const { return d_->roll; }

void Camera::move_along_view(float distance)
{
    vec4 p = d_->position;
    p += get_view_vector() * distance;
    // The position must stay a point, whatever w the sum produced.
    p.w = 1.0f;
    set_position(p);
}

void Camera::move_along_view_xz(float distance)
{
    const vec4 v = get_view_vector();
    vec4 p = d_->position;
    // The horizontal part of the view vector is not rescaled: looking 60° down, its length is 0.5,
    // so a distance of 10 moves the camera by 5. The height stays.
    p.x += distance * v.x;
    p.z += distance * v.z;
    set_position(p);
}

void Camera::strafe_h(float distance, bool move_lookat)
{
    // Local Z × local Y is local −X: an unturned camera gets (−1, 0, 0).
    const vec4 side = (-get_view_vector()).cross(get_up_vector());
    vec4 p = d_->position;
    p += side * distance;
    p.w = 1.0f;
    set_position(p);
    if (!move_lookat)
        return;
    vec4 l = d_->lookat;
    l += side * distance;
    l.w = 1.0f;
    // The camera has already moved, so the look-at point shifts by the same amount and the
    // direction between them is kept. set_lookat also turns the camera back to that point if it
    // was rotated away since.
    set_lookat(l);
}

void Camera::strafe_v(float distance, bool move_lookat)
{
    const vec4 up = get_up_vector();
    vec4 p = d_->position;
    p += up * distance;
    p.w = 1.0f;
    set_position(p);
    if (!move_lookat)
        return;
    vec4 l = d_->lookat;
    l += up * distance;
    l.w = 1.0f;
    // As in strafe_h, this comes after the move, so the aim is taken from the new position.
    set_lookat(l);
}

// ---- Mouse orbit ----

void Camera::init_rotate_position_around_point(float pitch, float yaw, int32_t mouse_x, int32_t mouse_y)
{
    // Call this when a drag begins: the first motion is measured from the mouse position stored
    // here.
    d_->orbit_pitch = pitch;
    d_->orbit_yaw = yaw;
    d_->last_mouse_x = mouse_x;
    d_->last_mouse_y = mouse_y;
}

// Kept as scripts know it: horizontal mouse motion feeds the pitch, vertical the yaw, and the
// turns are by the whole accumulated angles.
void Camera::rotate_position_around_point_by_mouse(const vec4& /*point*/, int32_t mouse_x, int32_t mouse_y,
                                                   float speed)
{
    const int32_t dx = mouse_x - d_->last_mouse_x;
    const int32_t dy = mouse_y - d_->last_mouse_y;
    // Stored before the limit checks can return, so motion made at a limit is not counted again by
    // the next call.
    d_->last_mouse_x = mouse_x;
    d_->last_mouse_y = mouse_y;
    d_->orbit_yaw -= static_cast<float>(dy) * speed;
    d_->orbit_pitch += static_cast<float>(dx) * speed;
    // Reaching a limit skips the whole turn, yaw included. With the limit at 80, a pitch of 78 and
    // a motion worth 5 give 83: 80 is stored and the camera stays as it is.
    if (d_->orbit_pitch >= d_->pitch_upper_limit) {
        d_->orbit_pitch = d_->pitch_upper_limit;
        return;
    }
    if (d_->orbit_pitch <= d_->pitch_lower_limit) {
        d_->orbit_pitch = d_->pitch_lower_limit;
        return;
    }
    set_yaw(d_->orbit_yaw);
    set_pitch(d_->orbit_pitch);
}

void Camera::set_pitch_angle_limits(float upper, float lower)
{
    // The upper limit must be greater than the lower; otherwise any pitch meets one of the two
    // checks and the mouse never turns the camera. A pitch already accumulated is clamped only at
    // the next motion.
    d_->pitch_upper_limit = upper;
    d_->pitch_lower_limit = lower;
}

// The face comes from scripts: outside the table it names no face.
bool Camera::set_orientation_cubemap(CUBEMAP_FACE face)
{
    const int index = static_cast<int>(face);
    if (index < 0 || index >= CUBEMAP_FACE_COUNT)
        return false;
    // Up goes first because, with a fixed yaw axis, set_lookat builds the orientation from it. It
    // remains the yaw axis for later turns too.
    set_up(CUBEMAP_VIEWS[index].up);
    set_lookat(CUBEMAP_VIEWS[index].direction);
    return true;
}

// ---- Frustum ----

void Camera::frustum_update(const mat4* projection, const mat4* view)
{
    // The planes are a snapshot: they do not follow the camera, so this must be called again after
    // it moves or its projection changes, before the checks are used.
    if (!projection)
        projection = get_projection_matrix();
    if (!view)
        view = get_view_matrix();
    d_->frustum.update(projection, view);
}

bool Camera::frustum_check_point(float x, float y, float z) const
{
    // Tests against the planes of the last frustum_update; a const check brings nothing up to
    // date.
    return d_->frustum.check_point(x, y, z, SKIP_FAR_PLANE);
}

bool Camera::frustum_check_point(const vec4& p) const { return d_->frustum.check_point(p, SKIP_FAR_PLANE); }

bool Camera::frustum_check_point(const vec3& p) const { return d_->frustum.check_point(p, SKIP_FAR_PLANE); }

bool Camera::frustum_check_sphere(const vec4& center, float radius) const
{
    return d_->frustum.check_sphere(center, radius, SKIP_FAR_PLANE);
}

bool Camera::frustum_check_sphere(const BoundingVolume& bv) const
{
    return d_->frustum.check_sphere(bv, SKIP_FAR_PLANE);
}

bool Camera::frustum_check_aa_box(const BoundingVolume& bv) const
{
    return d_->frustum.check_axis_aligned_box(bv, SKIP_FAR_PLANE);
}

// ---- Binding ----

void Camera::bind(Renderer* renderer, bool viewport, bool scissor, bool projection, bool view, bool fixed_pipeline)
{
    if (!renderer)
        return;
    const Viewport& v = d_->viewport;
    if (viewport)
        renderer->set_viewport(nullptr, v.x, v.y, v.width, v.height);
    if (scissor)
        renderer->set_scissor(nullptr, v.x, v.y, v.width, v.height);
    // The getter rebuilds a dirty matrix before it is handed over, so no update call is needed
    // before bind.
    if (projection)
        renderer->set_projection_matrix(*get_projection_matrix(), fixed_pipeline);
    if (view)
        renderer->set_view_matrix(*get_view_matrix(), fixed_pipeline);
}

}  // namespace vyk
