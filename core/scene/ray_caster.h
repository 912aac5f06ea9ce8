// Picking: the world-space ray through a window pixel of a camera, the nearest (or first)
// triangle of a mesh that a ray meets, and the window position of an object.
//
// Pixels handed to the ray builders count rows downwards from the viewport's top; the window
// positions answered count y upwards from the viewport's bottom.
#pragma once

namespace vyk {

class Camera;
class Mesh;
class Object;
class Viewport;
struct Ray;
struct RayObjectIntersection;
struct mat4;
struct vec4;

// Holds no state: callers make one on the stack for each query.
class RayCaster {
public:
    RayCaster();
    ~RayCaster();

    // ---- Rays through a pixel ----
    // A unit ray from the near plane of a perspective camera. False for a null camera or a
    // viewport less than 2 pixels wide or high.
    bool get_ray(Camera* camera, int x, int y, Ray& ray);
    // A ray along the view of an orthographic camera, starting one unit in front of it. False
    // for a null camera or an empty viewport.
    bool get_ray_ortho_cam(Camera* camera, int x, int y, Ray& ray);

    // ---- Rays against meshes ----
    // False for a null object or one that is not a mesh; otherwise the mesh cast.
    bool cast_ray_object_v2(const Ray& ray, Object* object, RayObjectIntersection& result,
                            bool bounding_sphere_test);
    bool cast_ray_object(const Ray& ray, Object* object, RayObjectIntersection& result);
    // Every triangle in front of the ray's origin, in the mesh's absolute transform, each face
    // array read as it is kept (16-bit, 32-bit or a flat triangle list). The answer is whether
    // one was hit. False with the record untouched for a null mesh, one without vertices or
    // triangles, or one whose flat index list is not a triangle list. With the sphere test on,
    // a ray that misses the absolute bounding sphere only clears `hit`. Otherwise the record
    // gets `distance` (1e13 for no hit), `face_index` and `hit`, and on a hit also `object` and
    // `point`.
    bool _cast_ray_mesh_v2(const Ray& ray, Mesh* mesh, RayObjectIntersection& result, bool bounding_sphere_test);
    bool _cast_ray_mesh(const Ray& ray, Mesh* mesh, RayObjectIntersection& result);

    // ---- Window positions (see Math::project_3d_to_2d) ----
    // Where the object's absolute position appears in the camera's viewport. False for a null
    // camera or object, or a position in the camera's eye plane.
    bool project_object_position_into_viewport(Camera* camera, Object* object, vec4& out);
    // position under projection × view × model; false only in the eye plane.
    bool project_object_position_into_viewport_v2(const mat4& projection, const mat4& view,
                                                  const Viewport& viewport, const mat4& model,
                                                  const vec4& position, vec4& out);
};

}  // namespace vyk
