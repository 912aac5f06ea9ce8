/*
 * Turns window pixels into world-space rays, tests such rays against mesh triangles, and projects
 * positions back into the viewport. The perspective and orthographic ray makers both build the ray
 * in eye space and carry it into the world with the camera's inverse view matrix. The casts all
 * end in one mesh routine, which may first reject by bounding sphere and then walks the triangles,
 * filling the caller's result. That result is also an input: its first-hit flag decides whether
 * the walk stops early. No state is kept between calls.
 */
#include "core/scene/ray_caster.h"

#include <cstdint>

#include "core/base/mat4.h"
#include "core/base/math.h"
#include "core/base/ray.h"
#include "core/base/ray_object_intersection.h"
#include "core/base/vec4.h"
#include "core/base/viewport.h"
#include "core/foundation/node_type.h"
#include "core/gpu/object.h"
#include "core/gpu/triangle_reader.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/scene/camera.h"

namespace vyk {

namespace {

// The distance a cast reports when it meets nothing.
constexpr float NO_HIT_DISTANCE = 1e13f;

}  // namespace

RayCaster::RayCaster() = default;

RayCaster::~RayCaster() = default;

// ---- Rays through a pixel ----

bool RayCaster::get_ray(Camera* camera, int x, int y, Ray& ray)
{
    if (!camera)
        return false;
    const Viewport viewport = *camera->get_viewport();
    const float aspect = camera->get_aspect();
    const int half_width = viewport.width / 2;
    const int half_height = viewport.height / 2;
    // The halves are integer quotients, so a viewport one pixel wide or high is refused here too;
    // it would otherwise divide by zero below.
    if (half_width <= 0 || half_height <= 0)
        return false;
    const float tan_half_fov = camera->get_tanfovdiv2();
    // Runs from +1 at the left edge to -1 at the right, before scaling; the sign is turned back
    // where the eye-space point is made. In a viewport 800 wide starting at 0, x = 200 gives 0.5,
    // so the ray leans left of the centre.
    const float sx =
        (1.0f - static_cast<float>(x - viewport.x) / static_cast<float>(half_width)) * aspect * tan_half_fov;
    const float sy = (static_cast<float>(y - viewport.y) / static_cast<float>(half_height) - 1.0f) * tan_half_fov;
    const float znear = camera->get_znear();
    const mat4& inverse_view = *camera->get_inv_view_matrix();
    // The point on the near plane: w is 1 so that the camera's position is added, while the
    // direction below has w 0 and is only turned.
    ray.origin = inverse_view * vec4(-znear * sx, -znear * sy, -znear, 1.0f);
    // The direction from the near point to the far one, taken without the far point: a far
    // plane at infinity (−1) would turn it around.
    vec4 direction = inverse_view * vec4(-sx, -sy, -1.0f, 0.0f);
    direction.normalize();
    ray.direction = direction;
    return true;
}

bool RayCaster::get_ray_ortho_cam(Camera* camera, int x, int y, Ray& ray)
{
    if (!camera)
        return false;
    const Viewport viewport = *camera->get_viewport();
    if (viewport.width <= 0 || viewport.height <= 0)
        return false;
    // Maps the pixel to -1..1 with y flipped, since window y grows downwards: in an 800 by 600
    // viewport at 0, 0, pixel (200, 150) becomes (-0.5, 0.5).
    const float nx = 2.0f * static_cast<float>(x - viewport.x) / static_cast<float>(viewport.width) - 1.0f;
    const float ny = 1.0f - 2.0f * static_cast<float>(y - viewport.y) / static_cast<float>(viewport.height);
    vec4 eye = *camera->get_inv_projection_matrix() * vec4(nx, ny, -1.0f, 1.0f);
    // Only x and y are taken from the unprojected point; the origin is placed one unit in front of
    // the camera whatever the near plane is.
    eye.z = -1.0f;
    eye.w = 1.0f;
    // Both through the whole inverse view, so a camera that moved or turned casts from where
    // it is, along where it looks.
    const mat4& inverse_view = *camera->get_inv_view_matrix();
    ray.origin = inverse_view * eye;
    vec4 direction = inverse_view * vec4(0.0f, 0.0f, -1.0f, 0.0f);
    direction.normalize();
    ray.direction = direction;
    return true;
}

// ---- Rays against meshes ----

bool RayCaster::cast_ray_object_v2(const Ray& ray, Object* object, RayObjectIntersection& result,
                                   bool bounding_sphere_test)
{
    // The type check is what makes the downcast to a mesh below valid.
    if (!object || !object->is_type_of(NODE_TYPE_MESH))
        return false;
    return _cast_ray_mesh_v2(ray, static_cast<Mesh*>(object), result, bounding_sphere_test);
}

bool RayCaster::cast_ray_object(const Ray& ray, Object* object, RayObjectIntersection& result)
{
    return cast_ray_object_v2(ray, object, result, true);
}

bool RayCaster::_cast_ray_mesh_v2(const Ray& ray, Mesh* mesh, RayObjectIntersection& result,
                                  bool bounding_sphere_test)
{
    MeshData* data = mesh ? mesh->get_mesh_data() : nullptr;
    TriangleReader triangles;
    // The order matters: the data must exist before it is read, and the triangle count is asked
    // for only after a successful read.
    if (!data || data->get_num_vertices() == 0 || !triangles.read(*data) || triangles.count() == 0)
        return false;
    // Spares the triangle walk when the ray misses the mesh's world-space sphere; only the hit
    // flag is written then, the other result fields keep their values.
    if (bounding_sphere_test &&
        !Math::check_ray_sphere_intersection(ray.origin, ray.direction, mesh->get_absolute_bounding_volume_center(),
                                             mesh->get_absolute_bounding_sphere_radius())) {
        result.hit = false;
        return false;
    }

    // Corners are brought into world space, where the ray already is, so the distances found need
    // no conversion back.
    const mat4 transform = mesh->get_absolute_transform();
    float best = NO_HIT_DISTANCE;
    bool found = false;
    result.face_index = 0;
    for (uint64_t f = 0; f < triangles.count(); ++f) {
        uint32_t index[3];
        triangles.indices(f, index);
        vec4 corner[3];
        for (int k = 0; k < 3; ++k)
            corner[k] = transform * vec4(data->get_position(index[k]));
        float t = NO_HIT_DISTANCE;
        // Faces behind the origin (t ≤ 0) do not count.
        if (!Math::ray_triangle_intersection(ray.origin, ray.direction, corner[0], corner[1], corner[2], &t) ||
            !(t > 0.0f))
            continue;
        // Strictly nearer, so of two faces at the same distance the one with the lower index is
        // kept.
        if (t < best) {
            best = t;
            result.face_index = f;
            found = true;
        }
        // Stops at the first face in index order that lies in front of the origin, which need not
        // be the nearest one.
        if (result.first_hit_only)
            break;
    }

    // On a miss this is the no-hit distance, and the object and point below are left as they were.
    result.distance = best;
    result.hit = found;
    if (found) {
        result.object = mesh;
        // The distance is measured in lengths of the ray's direction, so it equals world units
        // only for a unit direction, as the ray makers above produce.
        result.point.x = ray.origin.x + best * ray.direction.x;
        result.point.y = ray.origin.y + best * ray.direction.y;
        result.point.z = ray.origin.z + best * ray.direction.z;
    }
    return found;
}

bool RayCaster::_cast_ray_mesh(const Ray& ray, Mesh* mesh, RayObjectIntersection& result)
{
    return _cast_ray_mesh_v2(ray, mesh, result, true);
}

// ---- Window positions ----

bool RayCaster::project_object_position_into_viewport(Camera* camera, Object* object, vec4& out)
{
    if (!camera || !object)
        return false;
    const mat4 projection = *camera->get_projection_matrix();
    const mat4 view = *camera->get_view_matrix();
    // The origin of the object's own space: its local position is already part of the
    // absolute transform, so projecting that position again would count it twice.
    return Math::project_3d_to_2d_v2(projection, view, object->get_absolute_transform(), *camera->get_viewport(),
                                     vec4(0.0f, 0.0f, 0.0f, 1.0f), &out);
}

bool RayCaster::project_object_position_into_viewport_v2(const mat4& projection, const mat4& view,
                                                         const Viewport& viewport, const mat4& model,
                                                         const vec4& position, vec4& out)
{
    return Math::project_3d_to_2d_v2(projection, view, model, viewport, position, &out);
}

}  // namespace vyk
