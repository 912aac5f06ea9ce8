// Cameras: projection builders and their lazy rebuild, the view from position, orientation and
// mirror, turns and moves, the mouse orbit, cube-map faces, projection of points to the window
// and back, the frustum on the camera's own matrices, and what bind hands the renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/quat.h"
#include "core/base/tripod.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/base/viewport.h"
#include "core/foundation/bounding_volume.h"
#include "core/foundation/node_type.h"
#include "core/gpu/cubemap_face.h"
#include "core/scene/camera.h"
#include "tests/support/recording_renderer.h"

namespace camera_test {

namespace {

using vyk::Camera;
using vyk::mat4;
using vyk::quat;
using vyk::vec3;
using vyk::vec4;

using Step = std::function<void(Camera&)>;

// Sine and cosine of the ten-degree turns in the mouse orbit cases: a camera looking down −Z and
// pitched up by 10° looks along (0, SIN10, −COS10).
const float SIN10 = 0.17364818f, COS10 = 0.98480775f;
// Tangent of half the default 60° field of view. Its reciprocal is SQRT3, which is why SQRT3
// stands in element 5 of the projections with a 60° vertical fov.
const float TAN30 = 0.57735027f;
const float SQRT3 = 1.7320508f;
const float HALF_SQRT2 = 0.70710678f;

// ---- Comparisons ----

::testing::AssertionResult matrices_near(const mat4& actual, const mat4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i) {
        // The tolerance is absolute for expected values up to 1 in size and relative above that.
        // With 1e-5, an expected 0.5 may be off by 1e-5, while an expected −10 may be off by 1e-4.
        const float scale = std::max(1.0f, std::fabs(expected.m[i]));
        // Written as a negated "within tolerance", so that a NaN element fails: a comparison with
        // NaN is false, and the plain form "greater than tolerance" would let it pass.
        if (!(std::fabs(actual.m[i] - expected.m[i]) <= tolerance * scale))
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual.m[i] << ", expected " << expected.m[i];
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult xyz_near(const vec4& actual, const vec4& expected, float tolerance = 1e-5f)
{
    // The w components are left out of the comparison and may differ unnoticed. A test that cares
    // about w has to check it separately, as the move cases do.
    const float a[3] = {actual.x, actual.y, actual.z};
    const float e[3] = {expected.x, expected.y, expected.z};
    for (int i = 0; i < 3; ++i) {
        const float scale = std::max(1.0f, std::fabs(e[i]));
        if (!(std::fabs(a[i] - e[i]) <= tolerance * scale))
            return ::testing::AssertionFailure() << "(" << a[0] << ", " << a[1] << ", " << a[2] << "), expected ("
                                                 << e[0] << ", " << e[1] << ", " << e[2] << ")";
    }
    return ::testing::AssertionSuccess();
}

// A quaternion and its negation are the same turn.
::testing::AssertionResult same_rotation(const quat& actual, const quat& expected)
{
    // For unit quaternions this dot product is the cosine of half the angle between the two turns,
    // so it is 1 or −1 when they agree. The 1e-5 allowance lets turns up to about half a degree
    // apart count as the same. Both arguments must have unit length for the result to mean
    // anything.
    const float d = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    if (std::fabs(std::fabs(d) - 1.0f) <= 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", "
                                         << actual.w << ") is not the turn (" << expected.x << ", " << expected.y
                                         << ", " << expected.z << ", " << expected.w << ")";
}

// A matrix with only the named elements set.
mat4 elements(std::initializer_list<std::pair<int, float>> values)
{
    // The matrix has to be cleared first, because a default-constructed mat4 is used here as the
    // identity and its diagonal would otherwise remain. Elements are stored column by column:
    // index 12 to 14 hold the translation, and 11 is the z term of the resulting w.
    mat4 m;
    m.zero();
    for (const auto& [index, value] : values)
        m.m[index] = value;
    return m;
}

// Takes its argument by value because inverse() works in place; the caller's constant stays as it
// was.
mat4 inverse_of(mat4 m)
{
    m.inverse();
    return m;
}

// Relies on the default constructor of mat4 producing the identity.
const mat4 IDENTITY;

// Default projection: fov 60 vertical, aspect 16/9, near 1, far 1000, right-handed.
const float DEFAULT_M0 = 1.0f / (16.0f / 9.0f * TAN30);
// With near 1 and far 1000, element 10 is −(far + near) / (far − near) = −1001 / 999 and element
// 14 is −2 · far · near / (far − near) = −2000 / 999. Element 11 of −1 makes the clip w equal to
// the distance in front of the camera, and element 0 comes to about 0.974.
const mat4 DEFAULT_PROJECTION =
    elements({{0, DEFAULT_M0}, {5, SQRT3}, {10, -1001.0f / 999.0f}, {11, -1.0f}, {14, -2000.0f / 999.0f}});

// Orthographic onto x in [0, 4], y in [−1, 3], near 1, far 5.
const mat4 ORTHO = elements({{0, 0.5f}, {5, 0.5f}, {10, -0.5f}, {12, -1.0f}, {13, -0.5f}, {14, -1.5f}, {15, 1.0f}});
// The numbers are left, right, bottom, top, near and far. ORTHO then takes x 0 to 0.5 · 0 − 1 = −1
// and x 4 to 1, y −1 to −1 and y 3 to 1, z −1 to −1 and z −5 to 1, with w left at 1.
void build_ortho(Camera& c, bool right_handed) { c.build_projection_ortho(0, 4, -1, 3, 1, 5, right_handed); }

// An arbitrary projection that no builder makes.
const mat4 CUSTOM_PROJECTION = elements({{0, 2.0f}, {5, 3.0f}, {10, -1.5f}, {11, -1.0f}, {14, -4.0f}, {12, 0.25f}});

// ---- The camera as an object ----

TEST(CameraTest, IsAnObjectOfTheCameraTypeWithItsDefaults)
{
    Camera camera;
    EXPECT_TRUE(camera.is_type_of(vyk::NODE_TYPE_CAMERA));
    EXPECT_TRUE(camera.is_type_of(vyk::NODE_TYPE_OBJECT));
    EXPECT_FLOAT_EQ(camera.get_fov(), 60.0f);
    // The tangent of the half angle is answered by its own getter next to the fov, so the two must
    // agree from construction on.
    EXPECT_NEAR(camera.get_tanfovdiv2(), TAN30, 1e-6f);
    EXPECT_FLOAT_EQ(camera.get_aspect(), 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(camera.get_znear(), 1.0f);
    EXPECT_FLOAT_EQ(camera.get_zfar(), 1000.0f);
    EXPECT_TRUE(camera.is_perspective_projection());
    EXPECT_FALSE(camera.is_ortho_projection());
    EXPECT_TRUE(camera.get_rotate_around_fixed_yaw_axis());
    EXPECT_TRUE(same_rotation(camera.get_orientation(), quat()));
    EXPECT_TRUE(matrices_near(camera.get_reflection_matrix(), IDENTITY, 0.0f));
    // The viewport starts empty. Code that divides by its width or height, as from_window does,
    // needs set_viewport first.
    const vyk::Viewport* viewport = camera.get_viewport();
    EXPECT_EQ(viewport->x, 0);
    EXPECT_EQ(viewport->y, 0);
    EXPECT_EQ(viewport->width, 0);
    EXPECT_EQ(viewport->height, 0);
}

TEST(CameraTest, ViewportIsTheCamerasOwnRectangle)
{
    Camera camera;
    camera.set_viewport(10, 20, 640, 480);
    // Compares addresses, not contents: both getters must hand out the camera's one rectangle.
    EXPECT_EQ(camera.get_viewport(), camera.get_viewport_ptr());
    EXPECT_EQ(camera.get_viewport()->x, 10);
    EXPECT_EQ(camera.get_viewport()->height, 480);

    vyk::Viewport other;
    other.set(-5, 7, 320, 200);
    camera.set_viewport(other);
    // Changing the source after the call shows that set_viewport copied the values and kept no
    // reference to the caller's object.
    other.set(0, 0, 1, 1);
    const vyk::Viewport* kept = camera.get_viewport_ptr();
    EXPECT_EQ(kept->x, -5);
    EXPECT_EQ(kept->y, 7);
    EXPECT_EQ(kept->width, 320);
    EXPECT_EQ(kept->height, 200);
}

TEST(CameraTest, PositionAndOrientationReachTheObjectTransformOnlyThroughSetters)
{
    Camera camera;
    // Calls through this reference reach the position and orientation kept by the Object base,
    // which are distinct from the ones the camera's getters answer. On a new camera they differ:
    // the base is at the origin while the camera sits at (0, 0, 10).
    vyk::Object& object = camera;
    EXPECT_TRUE(xyz_near(object.get_position(), vec4(0, 0, 0, 1))) << "defaults are not mirrored";

    camera.set_position(vec4(3, 4, 5, 1));
    EXPECT_TRUE(xyz_near(object.get_position(), vec4(3, 4, 5, 1)));
    camera.set_lookat(vec4(3, 4, 0, 1));
    EXPECT_TRUE(same_rotation(object.get_orientation(), camera.get_orientation()));
    camera.set_yaw(90);
    EXPECT_TRUE(same_rotation(object.get_orientation(), camera.get_orientation()));

    mat4 view;
    view.buildRHUVNCameraMatrix(vec4(-2, 1, 7, 1), vec4(1, -3, 2, 1), vec4(0, 1, 0, 0));
    camera.set_view_matrix(view);
    // The position has to be recovered from the view matrix by arithmetic, so it gets a wider
    // tolerance than one that was simply passed on.
    EXPECT_TRUE(xyz_near(object.get_position(), vec4(-2, 1, 7, 1), 1e-4f));
    EXPECT_TRUE(same_rotation(object.get_orientation(), camera.get_orientation()));
}

// Moved through the object's own setters, as the object library moves any object, a camera
// sees from where it was put: its view is the one its camera setters give.
TEST(CameraTest, ObjectSettersMoveTheViewAsTheCamerasOwnDo)
{
    vyk::Tripod turned;
    // A Tripod given the same three angles supplies the expected quaternion, so the Euler case
    // compares the camera with another class's conversion and not with itself.
    turned.set_orientation_euler_angles(30, 60, 10);
    const quat euler_turn = turned.get_orientation();
    vec4 axis(1, 2, 3, 0);
    axis.normalize();
    quat turn;
    turn.from_axis_angle(40, axis, false);
    mat4 placed;
    placed.init_translate(vec4(-2, 1, 7, 1));

    // Each case holds the same move twice, once through the Object base and once through the
    // camera's own setters. They run on two separate cameras, and the second serves as the
    // expected result.
    const struct {
        const char* name;
        std::function<void(vyk::Object&)> object_move;
        Step camera_move;
    } cases[] = {
        {"position from three floats", [](vyk::Object& o) { o.set_position(1, 2, 3); },
         [](Camera& c) { c.set_position(vec4(1, 2, 3, 1)); }},
        {"position from a vec4", [](vyk::Object& o) { o.set_position(vec4(-4, 0.5f, 2, 1)); },
         [](Camera& c) { c.set_position(vec4(-4, 0.5f, 2, 1)); }},
        {"orientation", [&](vyk::Object& o) { o.set_orientation(turn); },
         [&](Camera& c) { c.set_orientation(turn); }},
        {"Euler angles", [](vyk::Object& o) { o.set_orientation_euler_xyz(30, 60, 10); },
         [&](Camera& c) { c.set_orientation(euler_turn); }},
        {"transform with its parts",
         [&](vyk::Object& o) { o.set_transform_v2(placed, vec4(-2, 1, 7, 1), turn); },
         [&](Camera& c) {
             c.set_position(vec4(-2, 1, 7, 1));
             c.set_orientation(turn);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera by_object, by_camera;
        // Reading the view before the move also leaves it built and clean. An object setter that
        // failed to mark it for rebuild would then hand back this old matrix, and the comparison
        // below would fail.
        const mat4 before = *by_object.get_view_matrix();
        c.object_move(by_object);
        c.camera_move(by_camera);
        const mat4 expected = *by_camera.get_view_matrix();
        // Guards against an empty success: if neither form moved the camera, the two views would
        // agree without proving anything.
        EXPECT_FALSE(matrices_near(expected, before)) << "the move changes the view";
        EXPECT_TRUE(matrices_near(*by_object.get_view_matrix(), expected));
        EXPECT_TRUE(matrices_near(*by_object.get_view_projection_matrix(),
                                  *by_camera.get_view_projection_matrix()));
        EXPECT_TRUE(xyz_near(by_object.get_view_vector(), by_camera.get_view_vector()));
        vyk::Object& object = by_object;
        EXPECT_TRUE(xyz_near(object.get_position(), by_camera.get_position()));
    }
}

// ---- Projection ----

struct ProjectionBuildCase {
    const char* name;
    // Runs on a new camera, so parameters that the builder does not store keep their defaults: fov
    // 60, aspect 16/9, near 1, far 1000.
    Step build;
    mat4 expected;
    bool perspective;
    // Stored afterwards.
    float fov, tan_half_fov, aspect, znear, zfar;
};

// Builds a projection on a new camera and reads back the matrix and the stored parameters. The two
// can disagree on purpose: the horizontal fov case gives elements 0 and 5 as 1 and 2, whereas a
// rebuild from its stored fov 90 and aspect 2 would give 0.5 and 1. The getter must therefore
// return the builder's matrix and not rebuild it.
TEST(CameraTest, ProjectionBuildersMakeTheirMatrixAtOnceAndStoreTheirParameters)
{
    // For a right-handed projection a far value of −1 stands for infinity. Element 10 is then a
    // hair above −1, so the depth of ever more distant points tends to 1 − 1e-5 and stays inside
    // the clip range.
    const float INF_M10 = 1e-5f - 1.0f;
    // Most numbers come from fov 90, near 1 and far 3: 1 / tan 45° = 1, element 10 is −(3 + 1) /
    // (3 − 1) = −2 and element 14 is −2 · 3 · 1 / 2 = −3. A vertical fov divides element 0 by the
    // aspect, so aspect 2 gives 0.5 and 1; a horizontal fov multiplies element 5 by it, giving 1
    // and 2.
    const ProjectionBuildCase cases[] = {
        {"right-handed", [](Camera& c) { c.build_projection_persp(90, 1, 1, 3, true); },
         elements({{0, 1}, {5, 1}, {10, -2}, {11, -1}, {14, -3}}), true, 90, 1, 1, 1, 3},
        {"right-handed, far plane at infinity", [](Camera& c) { c.build_projection_persp(90, 1, 2, -1, true); },
         elements({{0, 1}, {5, 1}, {10, INF_M10}, {11, -1}, {14, 2 * (1e-5f - 2)}}), true, 90, 1, 1, 2, -1},
        {"left-handed", [](Camera& c) { c.build_projection_persp(90, 2, 1, 3, false); },
         elements({{0, 0.5f}, {5, 1}, {10, -2}, {11, 1}, {14, -3}}), true, 90, 1, 2, 1, 3},
        {"left-handed, far −1 is an ordinary far plane", [](Camera& c) { c.build_projection_persp(90, 1, 1, -1, false); },
         elements({{0, 1}, {5, 1}, {10, 0}, {11, 1}, {14, -1}}), true, 90, 1, 1, 1, -1},
        {"v2, vertical fov", [](Camera& c) { c.build_projection_persp_v2(90, true, 2, 1, 3, true); },
         elements({{0, 0.5f}, {5, 1}, {10, -2}, {11, -1}, {14, -3}}), true, 90, 1, 2, 1, 3},
        {"v2, horizontal fov", [](Camera& c) { c.build_projection_persp_v2(90, false, 2, 1, 3, true); },
         elements({{0, 1}, {5, 2}, {10, -2}, {11, -1}, {14, -3}}), true, 90, 1, 2, 1, 3},
        {"v2, left-handed ignores the fov flag", [](Camera& c) { c.build_projection_persp_v2(90, false, 2, 1, 3, false); },
         elements({{0, 0.5f}, {5, 1}, {10, -2}, {11, 1}, {14, -3}}), true, 90, 1, 2, 1, 3},
        {"v3, right-handed takes both fovs and ignores the aspect",
         [](Camera& c) { c.build_projection_persp_v3(90, 60, 5, 1, 3, true); },
         elements({{0, 1}, {5, SQRT3}, {10, -2}, {11, -1}, {14, -3}}), true, 60, TAN30, 5, 1, 3},
        {"v3, right-handed, far plane at infinity", [](Camera& c) { c.build_projection_persp_v3(90, 90, 1, 2, -1, true); },
         elements({{0, 1}, {5, 1}, {10, INF_M10}, {11, -1}, {14, 2 * (1e-5f - 2)}}), true, 90, 1, 1, 2, -1},
        {"v3, left-handed uses the vertical fov and the aspect",
         [](Camera& c) { c.build_projection_persp_v3(30, 90, 2, 1, 3, false); },
         elements({{0, 0.5f}, {5, 1}, {10, -2}, {11, 1}, {14, -3}}), true, 90, 1, 2, 1, 3},
        {"orthographic keeps the perspective parameters", [](Camera& c) { build_ortho(c, true); }, ORTHO, false, 60,
         TAN30, 16.0f / 9.0f, 1, 1000},
        {"orthographic, left-handed is the same matrix", [](Camera& c) { build_ortho(c, false); }, ORTHO, false, 60,
         TAN30, 16.0f / 9.0f, 1, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new camera for each case, so that parameters stored by one builder cannot reach the
        // next.
        Camera camera;
        c.build(camera);
        EXPECT_TRUE(matrices_near(*camera.get_projection_matrix(), c.expected));
        EXPECT_EQ(camera.is_perspective_projection(), c.perspective);
        EXPECT_EQ(camera.is_ortho_projection(), !c.perspective);
        // The stored fov is the vertical one where a builder takes two: v3 called with 90 and 60
        // stores 60, and the half-angle tangent follows it.
        EXPECT_FLOAT_EQ(camera.get_fov(), c.fov);
        EXPECT_NEAR(camera.get_tanfovdiv2(), c.tan_half_fov, 1e-6f);
        EXPECT_FLOAT_EQ(camera.get_aspect(), c.aspect);
        EXPECT_FLOAT_EQ(camera.get_znear(), c.znear);
        EXPECT_FLOAT_EQ(camera.get_zfar(), c.zfar);
    }
}

struct LazyProjectionCase {
    const char* name;
    // Leaves the projection either marked for rebuild or clean; the first getter afterwards
    // decides which matrix comes out.
    Step setup;
    mat4 expected;
    bool perspective;
};

// Parameter setters only mark the projection, and the getter rebuilds it as a perspective from the
// stored values. A builder or set_projection_matrix leaves a finished matrix that stands until the
// next parameter setter. The final checks make sure that the getter cleared the mark and that the
// three getters answer the same storage.
TEST(CameraTest, ProjectionGettersRebuildADirtyPerspectiveFromTheStoredParameters)
{
    // At fov 90 the half-angle tangent is 1, so element 0 is just the reciprocal of the default
    // aspect, 9 / 16 = 0.5625.
    const float M0_FOV90 = 1.0f / (16.0f / 9.0f);
    const LazyProjectionCase cases[] = {
        {"a new camera", [](Camera&) {}, DEFAULT_PROJECTION, true},
        {"far −1 on a right-handed camera", [](Camera& c) { c.set_zfar(-1); },
         elements({{0, DEFAULT_M0}, {5, SQRT3}, {10, -0.99999f}, {11, -1}, {14, -1.99999f}}), true},
        {"far −1 on a left-handed camera", [](Camera& c) {
             // The handedness is set while the projection is still waiting for its first build, so
             // that build already uses it.
             c.set_proj_rh_state(false);
             c.set_zfar(-1);
         },
         elements({{0, DEFAULT_M0}, {5, SQRT3}, {10, 0}, {11, 1}, {14, -1}}), true},
        {"each parameter setter", [](Camera& c) {
             // These are the same four values as in the builder cases, so the lazy rebuild must
             // arrive at the matrix that a vertical-fov build makes at once.
             c.set_fov(90);
             c.set_aspect(2);
             c.set_znear(1);
             c.set_zfar(3);
         },
         elements({{0, 0.5f}, {5, 1}, {10, -2}, {11, -1}, {14, -3}}), true},
        {"an orthographic build is never rebuilt", [](Camera& c) { build_ortho(c, true); }, ORTHO, false},
        {"a setter after an orthographic build makes it perspective again", [](Camera& c) {
             // The orthographic build leaves the stored perspective parameters alone. After
             // set_fov the rebuild combines the new fov with the default aspect, near and far, and
             // the camera reports a perspective projection again.
             build_ortho(c, true);
             c.set_fov(90);
         },
         elements({{0, M0_FOV90}, {5, 1}, {10, -1001.0f / 999.0f}, {11, -1}, {14, -2000.0f / 999.0f}}), true},
        {"a builder's handedness steers later rebuilds", [](Camera& c) {
             // The builder also stores its handedness flag: the rebuild that set_fov causes has 1
             // in element 11, not −1.
             build_ortho(c, false);
             c.set_fov(90);
         },
         elements({{0, M0_FOV90}, {5, 1}, {10, -1001.0f / 999.0f}, {11, 1}, {14, -2000.0f / 999.0f}}), true},
        {"handedness alone does not rebuild a clean projection", [](Camera& c) {
             // Fetching the matrix first builds it and clears the mark. Without this call the
             // projection would still be pending and the new handedness would show in it.
             c.get_projection_matrix();
             c.set_proj_rh_state(false);
         },
         DEFAULT_PROJECTION, true},
        {"a matrix set directly stands", [](Camera& c) { c.set_projection_matrix(CUSTOM_PROJECTION); },
         CUSTOM_PROJECTION, true},
        {"a parameter replaces a matrix set directly", [](Camera& c) {
             // The directly set matrix is dropped as a whole, not adjusted. The result is the
             // default perspective with near 2, so element 10 is −1002 / 998 and element 14 is −2
             // · 1000 · 2 / 998.
             c.set_projection_matrix(CUSTOM_PROJECTION);
             c.set_znear(2);
         },
         elements({{0, DEFAULT_M0}, {5, SQRT3}, {10, -1002.0f / 998.0f}, {11, -1}, {14, -4000.0f / 998.0f}}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        c.setup(camera);
        const mat4* projection = camera.get_projection_matrix();
        EXPECT_TRUE(matrices_near(*projection, c.expected));
        EXPECT_EQ(camera.is_perspective_projection(), c.perspective);
        // All three getters must lead to the same stored matrix, the last one as a pointer to its
        // first float.
        EXPECT_EQ(camera.get_projection_matrix_ptr(), projection);
        EXPECT_EQ(camera.get_projection_matrix_float_ptr(), projection->m);
        EXPECT_FALSE(camera.update_projection_matrix()) << "the getter left nothing to rebuild";
    }
}

TEST(CameraTest, UpdateProjectionMatrixAnswersWhetherItRebuilt)
{
    Camera camera;
    // A new camera has not built its projection yet, so the first update does the work and the
    // second finds nothing to do.
    EXPECT_TRUE(camera.update_projection_matrix());
    EXPECT_FALSE(camera.update_projection_matrix());
    camera.set_aspect(1);
    EXPECT_TRUE(camera.update_projection_matrix());
    build_ortho(camera, true);
    // An orthographic build must clear the mark left by earlier setters, or this update would
    // replace it with a perspective.
    EXPECT_FALSE(camera.update_projection_matrix());
}

TEST(CameraTest, InverseProjectionFollowsAMatrixSetDirectly)
{
    Camera camera;
    // Asking for the inverse before the change fills it once, so a stale inverse would show up
    // after set_projection_matrix. The value is copied because the getter answers a pointer to the
    // camera's own matrix.
    const mat4 first_inverse = *camera.get_inv_projection_matrix();
    EXPECT_TRUE(matrices_near(first_inverse, inverse_of(DEFAULT_PROJECTION)));

    camera.set_projection_matrix(CUSTOM_PROJECTION);
    EXPECT_TRUE(matrices_near(*camera.get_projection_matrix(), CUSTOM_PROJECTION, 0.0f));
    EXPECT_TRUE(matrices_near(*camera.get_inv_projection_matrix(), inverse_of(CUSTOM_PROJECTION)));
    // Computing the inverse must not trigger a rebuild from the stored parameters, which would
    // overwrite the custom matrix.
    EXPECT_TRUE(matrices_near(*camera.get_projection_matrix(), CUSTOM_PROJECTION, 0.0f)) << "later getters too";
}

// Each step changes the camera further; after each, every derived matrix must match the
// matrices it derives from, so a change that forgets to invalidate a cache shows here.
TEST(CameraTest, DerivedMatricesFollowEveryChange)
{
    mat4 foreign_view;
    foreign_view.buildRHUVNCameraMatrix(vec4(-2, 1, 7, 1), vec4(1, -3, 2, 1), vec4(0, 1, 0, 0));
    quat tilted;
    tilted.from_axis_angle(35, vec4(1, 1, 0, 0), true);
    // The order matters, since all steps act on one camera. The direct matrices are followed by
    // setters and turns that must replace or extend them, and the orthographic build is followed
    // by view changes that must leave it alone.
    const std::vector<std::pair<const char*, Step>> steps = {
        {"new camera", [](Camera&) {}},
        {"fov", [](Camera& c) { c.set_fov(45); }},
        {"position", [](Camera& c) { c.set_position(vec4(3, 4, 5, 1)); }},
        {"look-at", [](Camera& c) { c.set_lookat(vec4(0, 0, 0, 1)); }},
        {"orthographic build", [](Camera& c) { build_ortho(c, true); }},
        {"reflection", [](Camera& c) { c.set_reflection_matrix(vec4(0, 1, 0, -1)); }},
        {"orientation", [tilted](Camera& c) { c.set_orientation(tilted); }},
        {"view matrix", [foreign_view](Camera& c) { c.set_view_matrix(foreign_view); }},
        {"projection matrix", [](Camera& c) { c.set_projection_matrix(CUSTOM_PROJECTION); }},
        {"rotation", [](Camera& c) { c.rotate(30, vec4(0, 0, 1, 0)); }},
        {"perspective build", [](Camera& c) { c.build_projection_persp_v2(70, false, 1.5f, 0.5f, 50, false); }},
        {"up and yaw", [](Camera& c) {
             // The new up becomes the axis of the yaw that follows, so the pair checks that the
             // view notices a turn about a changed axis.
             c.set_up(vec4(0, 0, 1, 0));
             c.set_yaw(20);
         }},
        {"move", [](Camera& c) { c.move_along_view(3); }},
        {"znear", [](Camera& c) { c.set_znear(2); }},
    };
    Camera camera;
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step(camera);
        // The derived ones first, so each must bring its sources up to date itself.
        const mat4 view_projection = *camera.get_view_projection_matrix();
        // Copies are taken because the getters answer pointers into the camera; a later getter
        // that changed one of these matrices would otherwise change both sides of the comparison.
        const mat4 inv_view = *camera.get_inv_view_matrix();
        const mat4 inv_projection = *camera.get_inv_projection_matrix();
        const mat4 view = *camera.get_view_matrix();
        const mat4 projection = *camera.get_projection_matrix();
        // Vectors are multiplied on the right, so the view acts first and stands next to the
        // point.
        EXPECT_TRUE(matrices_near(view_projection, projection * view, 1e-6f));
        // Inverses are checked by multiplying back to the identity, which needs no second
        // inversion. The tolerance is wider because the rounding of the inversion and of the
        // product add up.
        EXPECT_TRUE(matrices_near(inv_view * view, IDENTITY, 1e-4f));
        EXPECT_TRUE(matrices_near(inv_projection * projection, IDENTITY, 1e-4f));
    }
}

// ---- View ----

TEST(CameraTest, NewCameraSitsAtTenOnZLookingDownMinusZ)
{
    Camera camera;
    const mat4* view = camera.get_view_matrix();
    // The view moves the world by the negated camera position, so a camera at z 10 has −10 in
    // element 14.
    EXPECT_TRUE(matrices_near(*view, elements({{0, 1}, {5, 1}, {10, 1}, {14, -10}, {15, 1}}), 0.0f));
    EXPECT_EQ(camera.get_view_matrix_ptr(), view);
    EXPECT_EQ(camera.get_view_matrix_float_ptr(), view->m);
    EXPECT_TRUE(xyz_near(camera.get_view_vector(), vec4(0, 0, -1, 0)));
    EXPECT_TRUE(xyz_near(camera.get_up_vector(), vec4(0, 1, 0, 0)));
    // The getters above have already built the view, so nothing is pending until set_position
    // marks it again.
    EXPECT_FALSE(camera.update_view_matrix());
    camera.set_position(vec4(0, 0, 4, 1));
    EXPECT_TRUE(camera.update_view_matrix());
    EXPECT_FLOAT_EQ(camera.get_view_matrix()->m[14], -4.0f);
}

struct LookAtCase {
    const char* name;
    Step before;  // on a camera at (0, 0, 10) with the fixed yaw axis on
    // The w component selects the meaning: 1 is a point in the world, 0 is a direction, and
    // another value is stored without turning the camera.
    vec4 point;
    vec4 view_vector;
    vec4 up_vector;
};

// A turn uses the camera's position, its yaw axis and the fixed-axis flag as they are at the
// moment of the call, so each case prepares them beforehand. The cases include the degenerate
// ones, where the direction is parallel to the yaw axis, opposite to the present view, or of zero
// length.
TEST(CameraTest, LookAtTurnsTheCameraTowardsAPointOrAlongADirection)
{
    const vec4 FORWARD(0, 0, -1, 0), UP(0, 1, 0, 0);
    // The point is captured by value, because the returned step is run later, after the parameter
    // p has gone.
    const auto at = [](vec4 p) { return [p](Camera& c) { c.set_position(p); }; };
    const auto free_turn = [](Camera& c) { c.set_rotate_around_fixed_yaw_axis(false); };
    // For the point off the axes the direction is (4, 6, 3) − (1, 2, 3) = (3, 4, 0), of length 5,
    // hence (0.6, 0.8, 0); the up vector is the perpendicular to it nearest the yaw axis. In the
    // last case the yaw of 30° gives (−sin 30°, 0, −cos 30°), which the look-at at the camera's
    // own position must leave alone.
    const LookAtCase cases[] = {
        {"straight ahead keeps the identity", [](Camera&) {}, vec4(0, 0, 0, 1), FORWARD, UP},
        {"from +X towards the origin", at(vec4(10, 0, 0, 1)), vec4(0, 0, 0, 1), vec4(-1, 0, 0, 0), UP},
        {"a point off the axes", at(vec4(1, 2, 3, 1)), vec4(4, 6, 3, 1), vec4(0.6f, 0.8f, 0, 0),
         vec4(-0.8f, 0.6f, 0, 0)},
        {"w 0 is a direction", at(vec4(7, 7, 7, 1)), vec4(0, 0, 1, 0), vec4(0, 0, 1, 0), UP},
        {"any other w only stores the point", [](Camera&) {}, vec4(5, 0, 0, 0.5f), FORWARD, UP},
        {"an up set beforehand steers the turn", [](Camera& c) { c.set_up(vec4(1, 0, 0, 0)); }, vec4(0, 0, 0, 1),
         FORWARD, vec4(1, 0, 0, 0)},
        {"the fixed yaw axis rights a rolled camera", [](Camera& c) { c.set_roll(90); }, vec4(1, 0, 0, 0),
         vec4(1, 0, 0, 0), UP},
        {"a free turn keeps the roll", [free_turn](Camera& c) {
             // The roll turns the camera's up to −X. The free turn from −Z to +X is then a quarter
             // turn about Y, which carries that up on to −Z instead of righting it.
             c.set_roll(90);
             free_turn(c);
         },
         vec4(1, 0, 0, 0), vec4(1, 0, 0, 0), vec4(0, 0, -1, 0)},
        {"a free half turn goes about the camera's up", free_turn, vec4(0, 0, 1, 0), vec4(0, 0, 1, 0), UP},
        {"along the yaw axis the camera still looks that way", [](Camera&) {}, vec4(0, -1, 0, 0),
         vec4(0, -1, 0, 0), vec4(0, 0, -1, 0)},
        {"at its own position the camera keeps its orientation", [](Camera& c) { c.set_yaw(30); },
         vec4(0, 0, 10, 1), vec4(-0.5f, 0, -0.8660254f, 0), UP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        c.before(camera);
        camera.set_lookat(c.point);
        EXPECT_TRUE(xyz_near(camera.get_view_vector(), c.view_vector));
        EXPECT_TRUE(xyz_near(camera.get_up_vector(), c.up_vector));
        const quat& q = camera.get_orientation();
        // Matching vectors alone would not prove a usable orientation. The squared length must be
        // 1, and a NaN from a zero-length axis or direction fails here too.
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f) << "a proper rotation";
    }
}

// Checks the quaternion itself and not just the vectors. A turn of 90° about Y has sin 45° in y
// and cos 45° in w, and it takes −Z to −X.
TEST(CameraTest, LookAtFromPlusXIsAQuarterTurnAboutY)
{
    Camera camera;
    camera.set_position(vec4(10, 0, 0, 1));
    camera.set_lookat(vec4(0, 0, 0, 1));
    EXPECT_TRUE(same_rotation(camera.get_orientation(), quat(0, HALF_SQRT2, 0, HALF_SQRT2)));

    Camera straight;
    straight.set_lookat(vec4(0, 0, 0, 1));
    EXPECT_TRUE(same_rotation(straight.get_orientation(), quat()));
}

// The up vector handed over is stored after the turn towards the target. It shows its effect at
// the next look-at, which is why the same target has to be given twice.
TEST(CameraTest, ViewParamsTakeTheirUpVectorForTheNextTurn)
{
    Camera camera;
    camera.set_view_params(vec4(0, 0, 10, 1), vec4(0, 0, 0, 1), vec4(1, 0, 0, 0), true);
    EXPECT_TRUE(xyz_near(camera.get_up_vector(), vec4(0, 1, 0, 0))) << "this turn used the old up";
    camera.set_lookat(vec4(0, 0, 0, 1));
    EXPECT_TRUE(xyz_near(camera.get_up_vector(), vec4(1, 0, 0, 0)));
}

struct EyeTargetUp {
    vec4 eye, target, up;
};

// Builds the camera through its setters and compares its view with a matrix made directly from
// eye, target and up. The cases cover slanted views, a Z up, and a half turn to face +Z.
TEST(CameraTest, ViewMatrixIsTheRigidInverseOfTheCamera)
{
    const EyeTargetUp cases[] = {
        {vec4(3, 4, 5, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0)},
        {vec4(-2, 1, 7, 1), vec4(1, -3, 2, 1), vec4(0, 1, 0, 0)},
        {vec4(1, 2, 3, 1), vec4(4, 2, 3, 1), vec4(0, 0, 1, 0)},
        {vec4(0, 0, -6, 1), vec4(0, 0, 6, 1), vec4(0, 1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "eye " << c.eye.x << " " << c.eye.y << " " << c.eye.z);
        Camera camera;
        // The up must be in place before set_lookat, which reads it while turning.
        camera.set_up(c.up);
        camera.set_position(c.eye);
        camera.set_lookat(c.target);
        mat4 expected;
        expected.buildRHUVNCameraMatrix(c.eye, c.target, c.up);
        const mat4 view = *camera.get_view_matrix();
        EXPECT_TRUE(matrices_near(view, expected));
        vec4 d = c.target;
        d.make_vec(c.target, c.eye);
        // The target must end up on the negative z axis at its distance from the eye. From (3, 4,
        // 5) to the origin that is √50, so it maps to (0, 0, −7.071).
        EXPECT_TRUE(xyz_near(view * c.target, vec4(0, 0, -d.length(), 1), 1e-5f)) << "the target lies ahead";
        EXPECT_TRUE(xyz_near(view * c.eye, vec4(0, 0, 0, 1), 1e-5f));
    }
}

// A given view matrix is kept as it is, and position and orientation are worked out from it. The
// last part then forces a rebuild from those two, so the stored matrix and the recovered parts
// must describe the same camera.
TEST(CameraTest, SetViewMatrixTakesPositionAndOrientationFromIt)
{
    Camera camera;
    camera.set_position(vec4(3, 4, 5, 1));
    camera.set_lookat(vec4(0, 0, 0, 1));
    const mat4 current = *camera.get_view_matrix();
    const quat orientation = camera.get_orientation();
    // Feeding a camera its own view must be a round trip: neither the matrix nor the position or
    // orientation may drift.
    camera.set_view_matrix(current);
    EXPECT_TRUE(matrices_near(*camera.get_view_matrix(), current, 0.0f));
    EXPECT_TRUE(xyz_near(camera.get_position(), vec4(3, 4, 5, 1), 1e-5f));
    EXPECT_TRUE(same_rotation(camera.get_orientation(), orientation));

    mat4 foreign;
    foreign.buildRHUVNCameraMatrix(vec4(-2, 1, 7, 1), vec4(1, -3, 2, 1), vec4(0, 1, 0, 0));
    Camera other;
    other.set_view_matrix(foreign);
    EXPECT_TRUE(matrices_near(*other.get_view_matrix(), foreign, 0.0f)) << "stored as given";
    EXPECT_TRUE(matrices_near(*other.get_inv_view_matrix() * foreign, IDENTITY, 1e-5f));
    // The direction from (−2, 1, 7) to (1, −3, 2) is (3, −4, −5), and its length is √50 =
    // 7.0710678.
    EXPECT_TRUE(xyz_near(other.get_view_vector(), vec4(3.0f / 7.0710678f, -4.0f / 7.0710678f, -5.0f / 7.0710678f, 0),
                         1e-5f));
    // A rebuild from the recovered position and orientation gives the matrix back.
    other.set_position(other.get_position());
    // Setting the position marks the view for rebuild even though the value is the one the camera
    // already had.
    EXPECT_TRUE(other.update_view_matrix());
    EXPECT_TRUE(matrices_near(*other.get_view_matrix(), foreign, 1e-5f));
}

// ---- Reflection ----

struct ReflectionCase {
    const char* name;
    Step mirror;
    mat4 reflection;
};

// The reflection is multiplied onto the right of the view, so a world point is mirrored first and
// then seen by the unchanged camera. The position and orientation take no part in it.
TEST(CameraTest, ReflectionMirrorsWorldPointsBeforeTheView)
{
    const mat4 FLIP_Y = elements({{0, 1}, {5, -1}, {10, 1}, {15, 1}});
    // Mirroring at y = 2 maps y to 4 − y, so the shift in element 13 is twice the plane's distance
    // from the origin; a point at y 3 goes to 1.
    const mat4 FLIP_Y_ABOUT_2 = elements({{0, 1}, {5, -1}, {10, 1}, {13, 4}, {15, 1}});
    // A plain shift is no mirror at all; it shows that a matrix is taken without being turned into
    // a reflection.
    const mat4 SHIFT = elements({{0, 1}, {5, 1}, {10, 1}, {12, 2}, {15, 1}});
    const ReflectionCase cases[] = {
        {"the plane y = 0", [](Camera& c) { c.set_reflection_matrix(vec4(0, 1, 0, 0)); }, FLIP_Y},
        {"the plane y − 2 = 0", [](Camera& c) { c.set_reflection_matrix(vec4(0, 1, 0, -2)); }, FLIP_Y_ABOUT_2},
        {"a point and a normal", [](Camera& c) { c.set_reflection_matrix(vec4(5, 2, -1, 1), vec4(0, 1, 0, 0)); },
         FLIP_Y_ABOUT_2},
        {"a matrix, stored as it is", [SHIFT](Camera& c) { c.set_reflection_matrix(SHIFT); }, SHIFT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        camera.set_position(vec4(1, 3, 8, 1));
        camera.set_lookat(vec4(0, 1, 0, 1));
        // Copied before the mirror is applied, because the pointer from the getter leads to the
        // matrix that is about to change.
        const mat4 plain = *camera.get_view_matrix();
        c.mirror(camera);
        EXPECT_TRUE(matrices_near(camera.get_reflection_matrix(), c.reflection, 1e-6f));
        EXPECT_TRUE(matrices_near(*camera.get_view_matrix(), plain * c.reflection, 1e-6f));
        camera.set_reflection_matrix(IDENTITY);
        EXPECT_TRUE(matrices_near(*camera.get_view_matrix(), plain, 1e-6f)) << "the identity mirrors nothing";
    }
}

// ---- Turns ----

struct TurnCase {
    const char* name;
    Step turn;  // on a new camera
    vec4 view_vector;
    vec4 up_vector;
};

// Each angle setter adds a turn to the present orientation. Pitch and roll go about the camera's
// own side and view axes, while yaw goes about the fixed axis or, with that switched off, about
// the camera's present up.
TEST(CameraTest, TurnsAreRelativeAboutTheCamerasOwnAxesOrTheFixedYawAxis)
{
    // In the non-unit axis case the angle is 2 · atan 2 = 126.87°, with cosine −0.6 and sine 0.8,
    // so the view −Z goes to (−0.8, 0, 0.6).
    const TurnCase cases[] = {
        {"pitch", [](Camera& c) { c.set_pitch(90); }, vec4(0, 1, 0, 0), vec4(0, 0, 1, 0)},
        {"yaw", [](Camera& c) { c.set_yaw(90); }, vec4(-1, 0, 0, 0), vec4(0, 1, 0, 0)},
        {"roll", [](Camera& c) { c.set_roll(90); }, vec4(0, 0, -1, 0), vec4(-1, 0, 0, 0)},
        {"pitch about the turned camera's side", [](Camera& c) {
             // After the yaw the view is −X and the camera's side is −Z, so the pitch raises the
             // view to +Y and lays the up over to +X.
             c.set_yaw(90);
             c.set_pitch(90);
         },
         vec4(0, 1, 0, 0), vec4(1, 0, 0, 0)},
        {"roll about the pitched camera's view", [](Camera& c) {
             c.set_pitch(90);
             c.set_roll(90);
         },
         vec4(0, 1, 0, 0), vec4(-1, 0, 0, 0)},
        {"yaw about the fixed axis after a roll", [](Camera& c) {
             // The roll puts the up on −X, but the yaw still goes about the world's Y: the view
             // turns to −X and the up to +Z.
             c.set_roll(90);
             c.set_yaw(90);
         },
         vec4(-1, 0, 0, 0), vec4(0, 0, 1, 0)},
        {"yaw about the camera's up without the fixed axis", [](Camera& c) {
             // The same roll and yaw as before with the fixed axis off. The yaw now goes about the
             // rolled up, −X, and takes the view down to −Y while the up stays.
             c.set_roll(90);
             c.set_rotate_around_fixed_yaw_axis(false);
             c.set_yaw(90);
         },
         vec4(0, -1, 0, 0), vec4(-1, 0, 0, 0)},
        {"yaw about an up that was set", [](Camera& c) {
             c.set_up(vec4(1, 0, 0, 0));
             c.set_yaw(90);
         },
         vec4(0, 1, 0, 0), vec4(0, 0, 1, 0)},
        {"pitch twice adds up", [](Camera& c) {
             // The orientation collects both turns, so the view is raised by 20°: sin 20° = 0.342
             // and cos 20° = 0.940.
             c.set_pitch(10);
             c.set_pitch(10);
         },
         vec4(0, 0.34202014f, -0.93969262f, 0), vec4(0, 0.93969262f, 0.34202014f, 0)},
        {"rotate by a quaternion", [](Camera& c) { c.rotate(quat(0, 0, HALF_SQRT2, HALF_SQRT2)); },
         vec4(0, 0, -1, 0), vec4(-1, 0, 0, 0)},
        // The axis is taken as given: twice the unit y axis turns by 2·atan(2·tan 45°), not 90°.
        {"rotate about an axis that is not unit", [](Camera& c) { c.rotate(90, vec4(0, 2, 0, 0)); },
         vec4(-0.8f, 0, 0.6f, 0), vec4(0, 1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        c.turn(camera);
        EXPECT_TRUE(xyz_near(camera.get_view_vector(), c.view_vector));
        EXPECT_TRUE(xyz_near(camera.get_up_vector(), c.up_vector));
    }
}

// The getters repeat the last argument of their setter and do not measure the orientation: after
// two pitches of 10° the camera is raised by 20° but get_pitch answers 10.
TEST(CameraTest, AngleGettersAnswerTheLastAngleGiven)
{
    Camera camera;
    camera.set_pitch(10);
    camera.set_pitch(10);
    camera.set_roll(-15);
    EXPECT_FLOAT_EQ(camera.get_pitch(), 10.0f);
    EXPECT_FLOAT_EQ(camera.get_roll(), -15.0f);

    Camera by_parts;
    by_parts.set_yaw(40);
    by_parts.set_pitch(25);
    Camera together;
    together.rotate_view(25, 40);
    // Yaw about the fixed axis acts from the world's side and pitch from the camera's own, so
    // rotate_view, which takes pitch first and yaw second, has to match the two separate calls.
    EXPECT_TRUE(same_rotation(together.get_orientation(), by_parts.get_orientation()));
    EXPECT_FLOAT_EQ(together.get_pitch(), 25.0f);
    EXPECT_FLOAT_EQ(together.get_yaw(), 40.0f);
}

TEST(CameraTest, OrientationMatrixFillsOnlyTheUpperThreeByThree)
{
    Camera camera;
    camera.set_yaw(90);
    // The sevens are markers in the last row and column that must survive the call. The upper
    // three by three starts at zero, so its ones must come from the call: a yaw of 90° sends X to
    // −Z (element 2) and Z to X (element 8).
    mat4 m = elements({{3, 7}, {7, 7}, {11, 7}, {12, 7}, {13, 7}, {14, 7}, {15, 7}});
    camera.get_orientation_matrix(m);
    EXPECT_TRUE(matrices_near(m, elements({{2, -1}, {5, 1}, {8, 1}, {3, 7}, {7, 7}, {11, 7}, {12, 7}, {13, 7},
                                           {14, 7}, {15, 7}}),
                              1e-6f));
}

// ---- Moves ----

struct MoveCase {
    const char* name;
    Step move;  // on a new camera, at (0, 0, 10)
    vec4 position;
};

// Each move shifts the position along the present view, side or up vector, so a turn made
// beforehand changes where it leads. The view matrix has to follow, which is checked by mapping
// the new position to the eye's origin.
TEST(CameraTest, MovesFollowTheViewAndUpVectors)
{
    const float SIN30 = 0.5f, COS30 = 0.8660254f;
    const MoveCase cases[] = {
        {"along the view", [](Camera& c) { c.move_along_view(4); }, vec4(0, 0, 6, 1)},
        {"along a turned view", [](Camera& c) {
             c.set_yaw(90);
             c.move_along_view(2);
         },
         vec4(-2, 0, 10, 1)},
        {"along a pitched view", [](Camera& c) {
             // The view is (0, sin 30°, −cos 30°), so two units along it raise the camera by 1 and
             // bring it 1.732 nearer.
             c.set_pitch(30);
             c.move_along_view(2);
         },
         vec4(0, 2 * SIN30, 10 - 2 * COS30, 1)},
        {"along a pitched view, in x and z only", [](Camera& c) {
             // The height part is dropped without stretching the rest: z still changes by 2 · cos
             // 30° = 1.732, not by the full 2.
             c.set_pitch(30);
             c.move_along_view_xz(2);
         },
         vec4(0, 0, 10 - 2 * COS30, 1)},
        {"strafe towards the camera's −X", [](Camera& c) { c.strafe_h(2, false); }, vec4(-2, 0, 10, 1)},
        {"strafe after a yaw", [](Camera& c) {
             // After the yaw the camera's −X side points along the world's +Z, so z grows from 10
             // to 12.
             c.set_yaw(90);
             c.strafe_h(2, false);
         },
         vec4(0, 0, 12, 1)},
        {"strafe up", [](Camera& c) { c.strafe_v(3, false); }, vec4(0, 3, 10, 1)},
        {"strafe up after a roll", [](Camera& c) {
             // The roll has turned the up to −X, so a strafe "up" moves the camera sideways in the
             // world.
             c.set_roll(90);
             c.strafe_v(3, false);
         },
         vec4(-3, 0, 10, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        c.move(camera);
        const vec4 turned = camera.get_view_vector();
        EXPECT_TRUE(xyz_near(camera.get_position(), c.position));
        // Needed because xyz_near skips w: a move must add to the coordinates and leave the
        // position a point.
        EXPECT_FLOAT_EQ(camera.get_position().w, 1.0f);
        const mat4& view = *camera.get_view_matrix();
        EXPECT_TRUE(xyz_near(view * c.position, vec4(0, 0, 0, 1), 1e-5f)) << "the view follows";
        EXPECT_TRUE(xyz_near(camera.get_view_vector(), turned)) << "a move does not turn";
    }
}

// With the flag set, a strafe shifts the stored look-at point by the same amount and then turns
// towards it. The points are given with w 0.5 so that storing them does not already turn the
// camera; the turn seen is then the strafe's own.
TEST(CameraTest, StrafingWithTheLookAtPointTurnsTowardsItsNewPlace)
{
    Camera camera;
    camera.set_lookat(vec4(5, 0, 0, 0.5f));
    EXPECT_TRUE(xyz_near(camera.get_view_vector(), vec4(0, 0, -1, 0))) << "stored, no turn";
    camera.strafe_h(2, true);
    EXPECT_TRUE(xyz_near(camera.get_position(), vec4(-2, 0, 10, 1)));
    // The point moved with the camera to (3, 0, 0) and now counts as a point.
    EXPECT_TRUE(xyz_near(camera.get_view_vector(), vec4(0.4472136f, 0, -0.8944272f, 0)));

    Camera lifted;
    lifted.set_lookat(vec4(0, -4, 0, 0.5f));
    lifted.strafe_v(3, true);
    EXPECT_TRUE(xyz_near(lifted.get_position(), vec4(0, 3, 10, 1)));
    // The point rises from y −4 to −1 while the camera rises to y 3, so the direction is (0, −4,
    // −10) divided by √116 = 10.770.
    EXPECT_TRUE(xyz_near(lifted.get_view_vector(), vec4(0, -0.37139068f, -0.92847669f, 0)));

    Camera still;
    still.set_lookat(vec4(5, 0, 0, 0.5f));
    still.strafe_h(2, false);
    // Neither a strafe without the flag nor a move along the view may turn the camera towards the
    // stored point.
    still.move_along_view(1);
    EXPECT_TRUE(xyz_near(still.get_view_vector(), vec4(0, 0, -1, 0))) << "the point stays behind";
}

// ---- Mouse orbit ----

struct MouseStep {
    // Absolute mouse position, not a distance; the camera takes the difference from the position
    // it saw last.
    int32_t x, y;
    // Degrees per unit of mouse motion: 20 units at speed 0.5 make 10°.
    float speed;
};

struct OrbitCase {
    const char* name;
    float upper, lower;
    float pitch, yaw;  // given to init, with the mouse at (init_x, init_y)
    int32_t init_x, init_y;
    std::vector<MouseStep> steps;
    // What the angle getters answer at the end. They stay 0 when the one step is stopped by a
    // limit, because no turn was made.
    float get_pitch, get_yaw;
    vec4 view_vector;
};

// Horizontal motion adds to an accumulated pitch and vertical motion is subtracted from an
// accumulated yaw. Each call then turns the camera by the whole accumulated angles, relative to
// where it stands. When the pitch reaches or passes a limit it is held at the limit and that call
// makes no turn.
TEST(CameraTest, MouseOrbitTurnsByTheAccumulatedAnglesWithinThePitchLimits)
{
    const vec4 FORWARD(0, 0, -1, 0);
    // In the restart case the pitch goes 75 + 10 = 85, is held at 80 and nothing turns; the mouse
    // then goes from 10 back to 9, so the next call turns by 79°. The position must be remembered
    // even on a stopped call, or the second step would count as +9 and hit the limit again. The
    // lower limit mirrors this: −25 − 10 is held at −30, then −29.
    const OrbitCase cases[] = {
        {"horizontal motion pitches", 80, -80, 0, 0, 100, 100, {{110, 100, 1}}, 10, 0, vec4(0, SIN10, -COS10, 0)},
        {"each call turns by the whole accumulated angle", 80, -80, 0, 0, 100, 100,
         {{110, 100, 1}, {110, 100, 1}}, 10, 0, vec4(0, 0.34202014f, -0.93969262f, 0)},
        {"vertical motion yaws the other way", 80, -80, 0, 0, 0, 0, {{0, 20, 0.5f}}, 0, -10,
         vec4(SIN10, 0, -COS10, 0)},
        {"reaching the upper limit stops without a turn", 80, -80, 70, 0, 0, 0, {{10, 0, 1}}, 0, 0, FORWARD},
        {"past the upper limit the accumulator restarts from it", 80, -80, 75, 0, 0, 0, {{10, 0, 1}, {9, 0, 1}}, 79,
         0, vec4(0, 0.98162718f, -0.19080900f, 0)},
        {"the lower limit", 30, -30, -25, 0, 0, 0, {{-10, 0, 1}}, 0, 0, FORWARD},
        {"past the lower limit the accumulator restarts from it", 30, -30, -25, 0, 0, 0, {{-10, 0, 1}, {-9, 0, 1}},
         -29, 0, vec4(0, -0.48480962f, -0.87461971f, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        camera.set_pitch_angle_limits(c.upper, c.lower);
        // Sets the accumulated angles and the mouse's starting position without turning the
        // camera, which is why a stopped first step leaves the view at −Z even with an initial
        // pitch of 70.
        camera.init_rotate_position_around_point(c.pitch, c.yaw, c.init_x, c.init_y);
        for (const auto& step : c.steps)
            camera.rotate_position_around_point_by_mouse(vec4(50, 50, 50, 1), step.x, step.y, step.speed);
        EXPECT_FLOAT_EQ(camera.get_pitch(), c.get_pitch);
        EXPECT_FLOAT_EQ(camera.get_yaw(), c.get_yaw);
        EXPECT_TRUE(xyz_near(camera.get_view_vector(), c.view_vector));
        EXPECT_TRUE(xyz_near(*camera.get_view_matrix() * vec4(0, 0, 10, 1), vec4(0, 0, 0, 1), 1e-5f))
            << "the camera turns in place";
    }
}

// ---- Cube-map faces ----

struct CubemapCase {
    vyk::CUBEMAP_FACE face;
    vec4 view_vector;
    vec4 up_vector;
};

// The directions and ups are those of the OpenGL cube-map faces, where the side faces have −Y as
// up and the two Y faces use +Z and −Z. Each face is an absolute orientation, and the camera's
// position is kept.
TEST(CameraTest, CubemapFacesLookAlongTheirAxisWithTheirUp)
{
    const CubemapCase cases[] = {
        {vyk::CUBEMAP_FACE_POSITIVE_X, vec4(1, 0, 0, 0), vec4(0, -1, 0, 0)},
        {vyk::CUBEMAP_FACE_NEGATIVE_X, vec4(-1, 0, 0, 0), vec4(0, -1, 0, 0)},
        {vyk::CUBEMAP_FACE_POSITIVE_Y, vec4(0, 1, 0, 0), vec4(0, 0, 1, 0)},
        {vyk::CUBEMAP_FACE_NEGATIVE_Y, vec4(0, -1, 0, 0), vec4(0, 0, -1, 0)},
        {vyk::CUBEMAP_FACE_POSITIVE_Z, vec4(0, 0, 1, 0), vec4(0, -1, 0, 0)},
        {vyk::CUBEMAP_FACE_NEGATIVE_Z, vec4(0, 0, -1, 0), vec4(0, -1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "face " << c.face);
        Camera camera;
        camera.set_position(vec4(1, 2, 3, 1));
        camera.set_yaw(33);  // the face's turn does not depend on where the camera looked before
        EXPECT_TRUE(camera.set_orientation_cubemap(c.face));
        EXPECT_TRUE(xyz_near(camera.get_view_vector(), c.view_vector));
        EXPECT_TRUE(xyz_near(camera.get_up_vector(), c.up_vector));
        EXPECT_TRUE(xyz_near(camera.get_position(), vec4(1, 2, 3, 1)));
    }
}

TEST(CameraTest, CubemapFaceLeavesItsUpAsTheYawAxis)
{
    Camera camera;
    camera.set_orientation_cubemap(vyk::CUBEMAP_FACE_POSITIVE_Y);
    camera.set_yaw(90);
    // About (0, 0, 1): the +Y view turns to −X; about the default (0, 1, 0) it would not move.
    EXPECT_TRUE(xyz_near(camera.get_view_vector(), vec4(-1, 0, 0, 0)));
    // The yaw goes about this very axis, so the up must come out unchanged.
    EXPECT_TRUE(xyz_near(camera.get_up_vector(), vec4(0, 0, 1, 0)));
}

TEST(CameraTest, CubemapFaceOutsideZeroToFiveChangesNothing)
{
    // One past the last face, one before the first, and one far outside.
    for (int face : {6, -1, 1000}) {
        SCOPED_TRACE(::testing::Message() << "face " << face);
        Camera camera;
        camera.set_lookat(vec4(3, 1, 0, 1));
        // Fetching the view also clears its rebuild mark, so the update check further down can
        // tell whether the rejected call set it.
        const mat4 view = *camera.get_view_matrix();
        const quat orientation = camera.get_orientation();
        EXPECT_FALSE(camera.set_orientation_cubemap(static_cast<vyk::CUBEMAP_FACE>(face)));
        EXPECT_FALSE(camera.update_view_matrix()) << "nothing was marked for rebuild";
        EXPECT_TRUE(matrices_near(*camera.get_view_matrix(), view, 0.0f));
        EXPECT_TRUE(same_rotation(camera.get_orientation(), orientation));
        // The yaw axis is still the default one.
        Camera reference;
        reference.set_lookat(vec4(3, 1, 0, 1));
        // Both cameras get the same look-at and the same yaw. Had the rejected face replaced the
        // yaw axis, this yaw would take them to different views.
        reference.set_yaw(90);
        camera.set_yaw(90);
        EXPECT_TRUE(xyz_near(camera.get_view_vector(), reference.get_view_vector()));
    }
}

// ---- Projection to the window and back ----

// Window position of a world point through the camera's view-projection and viewport: the clip
// position is divided by its w, then x and y map onto the viewport and z onto [0, 1].
vec4 to_window(Camera& camera, const vec4& point)
{
    // The camera is passed without const because its getters may have to rebuild their matrices
    // first.
    const vec4 clip = *camera.get_view_projection_matrix() * point;
    const vyk::Viewport& v = *camera.get_viewport();
    // For a 90° square projection with near 1 and far 3, the point (1, 0, −2) has clip x 1 and w
    // 2, so x lands at 10 + 200 · 1.5 · 0.5 = 160. Its clip z is 4 − 3 = 1, which gives a depth of
    // (1 + 0.5) · 0.5 = 0.75. The clip w must not be zero, so points in the camera's own plane
    // cannot be mapped.
    return vec4(v.x + v.width * (1 + clip.x / clip.w) * 0.5f, v.y + v.height * (1 + clip.y / clip.w) * 0.5f,
                (1 + clip.z / clip.w) * 0.5f, 1);
}

// The world point at a window position and depth, through the camera's inverse matrices.
vec4 from_window(Camera& camera, const vec4& window)
{
    const vyk::Viewport& v = *camera.get_viewport();
    // Undoes the viewport and depth mapping: window x 160 gives 2 · 150 / 200 − 1 = 0.5. The
    // viewport must have a width and a height other than zero.
    const vec4 ndc(2 * (window.x - v.x) / v.width - 1, 2 * (window.y - v.y) / v.height - 1, 2 * window.z - 1, 1);
    vec4 eye = *camera.get_inv_projection_matrix() * ndc;
    // The inverse projection leaves a w other than 1 for a perspective, so the point has to be
    // divided by it before the inverse view, whose translation counts on w being 1.
    eye = vec4(eye.x / eye.w, eye.y / eye.w, eye.z / eye.w, 1);
    return *camera.get_inv_view_matrix() * eye;
}

struct WindowCase {
    const char* name;
    Step setup;  // the viewport is (10, 20, 200, 100)
    vec4 point;
    vec4 window;
};

TEST(CameraTest, PointsProjectToTheWindowThroughTheDivideByW)
{
    // At the origin with no turn, a point's world coordinates are also its coordinates in front of
    // the camera, which keeps the expected numbers simple.
    const auto persp_90_at_origin = [](Camera& c) {
        c.build_projection_persp(90, 1, 1, 3, true);
        c.set_position(vec4(0, 0, 0, 1));
    };
    // Depth of a point 10 in front of the default camera: clip z is 8010 / 999 = 8.018, divided by
    // w 10 gives 0.802, and the window depth is about 0.901.
    const float default_depth_at_10 = (1 + (10 * 1001.0f / 999.0f - 2000.0f / 999.0f) / 10) * 0.5f;
    const WindowCase cases[] = {
        {"off the axis at distance 2 lands three quarters across", persp_90_at_origin, vec4(1, 0, -2, 1),
         vec4(10 + 0.75f * 200, 70, 0.75f, 1)},
        {"on the view axis, the viewport's centre", [](Camera&) {}, vec4(0, 0, 0, 1),
         vec4(110, 70, default_depth_at_10, 1)},
        {"on the near plane, depth 0", [](Camera&) {}, vec4(0, 0, 9, 1), vec4(110, 70, 0, 1)},
        {"on the far plane, depth 1", [](Camera&) {}, vec4(0, 0, -990, 1), vec4(110, 70, 1, 1)},
        {"the top edge of the vertical fov", [](Camera&) {}, vec4(0, 10 * TAN30, 0, 1),
         vec4(110, 120, default_depth_at_10, 1)},
        {"the right edge widened by the aspect", [](Camera&) {}, vec4(10 * TAN30 * 16 / 9, 0, 0, 1),
         vec4(210, 70, default_depth_at_10, 1)},
        {"orthographic", [](Camera& c) {
             // With ORTHO the point (3, 2, −3) gets x 0.5, y 0.5 and z 0, so the window position
             // is 160, 95 and depth 0.5; w is 1 and the divide changes nothing.
             build_ortho(c, true);
             c.set_position(vec4(0, 0, 0, 1));
         },
         vec4(3, 2, -3, 1), vec4(160, 95, 0.5f, 1)},
        {"a turned camera", [](Camera& c) {
             // Seen from (10, 0, 0) towards the origin, the camera's right is −Z, so the point
             // lies 5 to the right at distance 10. Aspect 2 halves that to 2.5, the divide makes
             // it 0.25, and x is 10 + 200 · 1.25 · 0.5 = 135.
             c.build_projection_persp(90, 2, 1, 100, true);
             c.set_position(vec4(10, 0, 0, 1));
             c.set_lookat(vec4(0, 0, 0, 1));
         },
         vec4(0, 0, -5, 1), vec4(135, 70, (1 + (10 * 101.0f / 99.0f - 200.0f / 99.0f) / 10) * 0.5f, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        camera.set_viewport(10, 20, 200, 100);
        c.setup(camera);
        const vec4 window = to_window(camera, c.point);
        EXPECT_TRUE(xyz_near(window, c.window, 1e-5f));
        // The way back is given a wide tolerance because a perspective squeezes distant depths
        // close to 1, where a tiny rounding error in depth means a large one in distance. The
        // point at z −990 is the extreme case.
        EXPECT_TRUE(xyz_near(from_window(camera, window), c.point, 1e-3f)) << "and back";
    }
}

// ---- Frustum ----

TEST(CameraTest, FrustumUsesTheCamerasUpToDateMatricesWhenNoneAreGiven)
{
    Camera camera;
    EXPECT_TRUE(camera.frustum_check_point(0, 0, 20)) << "never updated: nothing is culled";

    // Null for a matrix means the camera's own, brought up to date first. The checks themselves
    // use the planes from the last update, so each change to the camera needs another call.
    camera.frustum_update(nullptr, nullptr);
    EXPECT_TRUE(camera.frustum_check_point(0, 0, 0));
    // At distance 10 the default view is 10 · tan 30° · 16 / 9 = 10.3 wide to each side, so x 5 is
    // inside. With fov 10 the half width shrinks to about 1.6 and the same point is out.
    EXPECT_TRUE(camera.frustum_check_point(5, 0, 0));
    EXPECT_FALSE(camera.frustum_check_point(0, 0, 20)) << "behind the camera";

    camera.set_fov(10);
    camera.frustum_update(nullptr, nullptr);
    EXPECT_FALSE(camera.frustum_check_point(5, 0, 0)) << "the narrower fov was rebuilt first";

    camera.set_position(vec4(5, 0, 10, 1));
    camera.frustum_update(nullptr, nullptr);
    EXPECT_TRUE(camera.frustum_check_point(5, 0, 0)) << "and the moved view";

    // An orthographic projection given, with the camera's own view (at (5, 0, 10)): the box
    // x in [5, 9], y in [−1, 3], z in [5, 9].
    camera.frustum_update(&ORTHO, nullptr);
    // Seen from (5, 0, 10) this point is at (2, 1, −3), inside the box; the next one is at z −13,
    // past the far distance of 5.
    EXPECT_TRUE(camera.frustum_check_point(vec3(7, 1, 7)));
    EXPECT_FALSE(camera.frustum_check_point(vec3(7, 1, -3)));
    // With both matrices given, the camera's own position no longer counts and the point is tested
    // directly against ORTHO's box.
    camera.frustum_update(&ORTHO, &IDENTITY);
    EXPECT_TRUE(camera.frustum_check_point(vec3(2, 1, -3)));
}

// A volume whose absolute box is centre ± half and whose absolute sphere has the radius.
vyk::BoundingVolume volume(const vec4& centre, float half, float radius)
{
    vyk::BoundingVolume bv;
    // Box and sphere are set independently and around the local origin, so a case can make one of
    // them large and the other small and see which one a check uses.
    bv.set_aabb_min(vec4(-half, -half, -half, 1));
    bv.set_aabb_max(vec4(half, half, half, 1));
    bv.set_sphere_radius(radius);
    mat4 at;
    at.init_translate(centre);
    // Moves the local box and sphere to the centre; this has to come after they are set, as it
    // derives the absolute ones from them.
    bv.update(at);
    return bv;
}

struct FarPlaneCase {
    const char* name;
    // Takes the camera as const: a check reads the planes that frustum_update stored and rebuilds
    // nothing.
    std::function<bool(const Camera&)> check;
    bool visible;
};

// The camera sits at (0, 0, 10) with its far plane 1000 away, at z = −990.
TEST(CameraTest, FrustumChecksAlwaysIncludeTheFarPlane)
{
    // Five units past the far plane. A radius or half size of 10 reaches back to z −985 and is
    // partly visible; one of 1 ends at −994 and is wholly outside.
    const vec4 BEYOND(0, 0, -995, 1);
    const FarPlaneCase cases[] = {
        {"point before the far plane", [](const Camera& c) { return c.frustum_check_point(0, 0, -985); }, true},
        {"point beyond the far plane", [](const Camera& c) { return c.frustum_check_point(0, 0, -995); }, false},
        {"point beyond, as vec4", [BEYOND](const Camera& c) { return c.frustum_check_point(BEYOND); }, false},
        {"point beyond, as vec3", [](const Camera& c) { return c.frustum_check_point(vec3(0, 0, -995)); }, false},
        {"sphere reaching back over the far plane",
         [BEYOND](const Camera& c) { return c.frustum_check_sphere(BEYOND, 10); }, true},
        {"sphere wholly beyond", [BEYOND](const Camera& c) { return c.frustum_check_sphere(BEYOND, 1); }, false},
        {"volume's sphere reaching back",
         [BEYOND](const Camera& c) { return c.frustum_check_sphere(volume(BEYOND, 1, 10)); }, true},
        {"volume's sphere wholly beyond",
         [BEYOND](const Camera& c) { return c.frustum_check_sphere(volume(BEYOND, 10, 1)); }, false},
        {"box reaching back", [BEYOND](const Camera& c) { return c.frustum_check_aa_box(volume(BEYOND, 10, 1)); },
         true},
        {"box wholly beyond", [BEYOND](const Camera& c) { return c.frustum_check_aa_box(volume(BEYOND, 1, 10)); },
         false},
    };
    Camera camera;
    // Must come before the checks, since a camera whose frustum was never updated culls nothing
    // and the cases expecting false would fail.
    camera.frustum_update(nullptr, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.check(camera), c.visible);
    }
}

// ---- Binding ----

struct BindCase {
    const char* name;
    // The flags stand in the order in which bind takes them after the renderer; the last one is
    // passed on with each matrix and sends nothing by itself.
    bool viewport, scissor, projection, view, fixed;
    std::vector<std::string> calls;
};

// Compares the recorded calls as text, so their arguments, their number and their order all count:
// viewport, scissor, projection, then view. The scissor gets the same rectangle as the viewport.
TEST(CameraTest, BindHandsTheRendererWhatItsFlagsAsk)
{
    using vyk::RecordingRendererBase;
    // An untouched camera has the same default matrices as the one bound below, so its matrices
    // supply the texts expected in the calls.
    Camera reference;
    const std::string P = RecordingRendererBase::arg_text(*reference.get_projection_matrix());
    const std::string V = RecordingRendererBase::arg_text(*reference.get_view_matrix());
    const std::string VIEWPORT = "set_viewport(null, 10, 20, 640, 480)";
    const std::string SCISSOR = "set_scissor(null, 10, 20, 640, 480)";
    const std::string PROJECTION = "set_projection_matrix(" + P + ", true)";
    const std::string VIEW = "set_view_matrix(" + V + ", true)";
    const BindCase cases[] = {
        {"everything", true, true, true, true, true, {VIEWPORT, SCISSOR, PROJECTION, VIEW}},
        {"nothing", false, false, false, false, true, {}},
        {"only the scissor", false, true, false, false, true, {SCISSOR}},
        {"only the viewport", true, false, false, false, false, {VIEWPORT}},
        {"matrices without the fixed pipeline", false, false, true, true, false,
         {"set_projection_matrix(" + P + ", false)", "set_view_matrix(" + V + ", false)"}},
        {"viewport and view", true, false, false, true, true, {VIEWPORT, VIEW}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        camera.set_viewport(10, 20, 640, 480);
        // A new recorder for each case, so that the list holds the calls of one bind.
        vyk::RecordingRenderer renderer;
        camera.bind(&renderer, c.viewport, c.scissor, c.projection, c.view, c.fixed);
        EXPECT_EQ(renderer.call_texts(), c.calls);
    }
}

TEST(CameraTest, BindSendsTheMatricesAsTheyAreNow)
{
    Camera camera;
    camera.set_viewport(0, 0, 320, 200);
    camera.bind(nullptr, true, true, true, true, true);  // nothing to hand anything to

    vyk::RecordingRenderer renderer;
    camera.bind(&renderer, true, true, true, true, true);
    EXPECT_TRUE(matrices_near(renderer.get_projection_matrix(), DEFAULT_PROJECTION));
    // The pointer leads to four integers, x, y, width and height; the range copies them into a
    // vector that can be compared at once.
    EXPECT_EQ(std::vector<int>(renderer.get_viewport_ptr(nullptr), renderer.get_viewport_ptr(nullptr) + 4),
              (std::vector<int>{0, 0, 320, 200}));

    // Both matrices are left waiting for a rebuild, and bind is the first to need them; it must
    // bring them up to date before handing them on.
    camera.set_fov(90);
    camera.set_position(vec4(1, 2, 3, 1));
    camera.bind(&renderer, false, false, true, true, true);
    EXPECT_TRUE(matrices_near(renderer.get_projection_matrix(), *camera.get_projection_matrix(), 0.0f));
    // A fixed number next to the comparison with the camera: at fov 90 the element is 1, while the
    // old projection had 1.732. Two equally stale matrices would agree above but fail here.
    EXPECT_FLOAT_EQ(renderer.get_projection_matrix().m[5], 1.0f);
    EXPECT_TRUE(matrices_near(renderer.get_view_matrix(), *camera.get_view_matrix(), 0.0f));
    EXPECT_FLOAT_EQ(renderer.get_view_matrix().m[12], -1.0f);
}

}  // namespace

}  // namespace camera_test
