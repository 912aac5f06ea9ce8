#include "plugins/python27/py_lib_object.h"

#include "host/capi/capi_object.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::ArgAt;
using binding::CurrentWindow;
using binding::FloatsOut;
using binding::In;
using binding::NullPointer;
using binding::UnsignedIndex;

namespace {

using Axis = FloatsOut<3>;

template <int Index>
using IntFrom = binding::ArgAtCounted<Index, Int>;

// The orientation-vector getters: all three axes, or the Z axis alone.
template <auto F>
constexpr PyCFunction axes = py_fn<F, Int, Axis, Axis, Axis>;
template <auto F>
constexpr PyCFunction axis_z = py_fn<F, Int, NullPointer, NullPointer, Axis>;

// Methods bound under two names.
constexpr PyCFunction average_vertices_normal = py_fn<qoz_object_average_vertices_normal>;
constexpr PyCFunction set_object_position = py_fn<QOZ_C_Object_Set_Position>;
constexpr PyCFunction get_object_position = py_fn<qoz_object_get_position>;

}  // namespace

PyMethodDef PyLibQozObject::ROWS[] = {
    {"add_material", py_fn<qoz_object_add_material>, METH_VARARGS,
     "(object_id, material_id) - Adds a material to an object."},
    {"average_vertices_normal", average_vertices_normal, METH_VARARGS,
     "(object_id, epsilon) - Averages the normals of the vertices that share a position."},
    {"compute_faces_normal", py_fn<qoz_object_compute_faces_normal>, METH_VARARGS,
     "(object_id) - Computes the normal of each face."},
    {"compute_vertices_normal", py_fn<qoz_object_compute_vertices_normal>, METH_VARARGS,
     "(object_id) - Computes the normal of each vertex."},
    // The script names the source first; the export takes the destination first.
    {"copy_transform", py_fn<qoz_object_copy_transform, IntFrom<2>, IntFrom<1>>, METH_VARARGS,
     "(src_object_id, dst_object_id) - Copies the transform of the first object onto the "
     "second one."},
    {"create", py_fn_creator<qoz_object_create>, METH_VARARGS,
     "() - Create a minimal object that can be rendered with a tripod (its local space)."},
    {"flip_faces", py_fn<qoz_object_flip_faces>, METH_VARARGS,
     "(object_id) - Flips the winding of the faces."},
    {"flip_vertex_normals", py_fn<qoz_object_flip_vertex_normals>, METH_VARARGS,
     "(object_id) - Flips the normal of each vertex."},
    {"get_absolute_orientation", py_fn<qoz_object_get_absolute_orientation, Int, FloatsOut<4>>,
     METH_VARARGS, "(object_id) - Gets the absolute orientation (quaternion: x, y, z, w)."},
    {"get_absolute_orientation_euler_angles",
     py_fn<qoz_object_get_absolute_orientation_euler_angles>, METH_VARARGS,
     "(object_id) - Gets the absolute orientation as Euler's angles (pitch, yaw, roll)."},
    {"get_absolute_orientation_vectors", axes<qoz_object_get_absolute_orientation_vectors>,
     METH_VARARGS, "(object_id) - Gets the absolute X, Y and Z axis vectors."},
    {"get_absolute_orientation_vector_z", axis_z<qoz_object_get_absolute_orientation_vectors>,
     METH_VARARGS, ""},
    {"get_absolute_position", py_fn<qoz_object_get_absolute_position>, METH_VARARGS,
     "(object_id) - Gets the absolute position."},
    {"get_distance", py_fn<qoz_c_object_get_distance>, METH_VARARGS,
     "(object1_id, object2_id) - Gets the distance between two objects."},
    {"get_material", py_fn<qoz_object_get_material, Int, UnsignedIndex>, METH_VARARGS,
     "(object_id, material_index) - Gets a material from its index (0 ; "
     "get_num_materials()-1)."},
    {"get_num_faces", py_fn<qoz_object_get_num_faces>, METH_VARARGS,
     "(object_id) - Gets the number of faces."},
    {"get_num_faces_v2", py_fn<qoz_object_get_num_faces_v2>, METH_VARARGS, ""},
    {"get_num_materials", py_fn<qoz_object_get_num_materials>, METH_VARARGS,
     "(object_id) - Gets the number of materials."},
    {"get_num_vertices", py_fn<qoz_object_get_num_vertices>, METH_VARARGS,
     "(object_id) - Gets the number of vertices."},
    {"get_num_vertices_v2", py_fn<qoz_object_get_num_vertices_v2>, METH_VARARGS, ""},
    {"get_orientation", py_fn<qoz_object_get_orientation>, METH_VARARGS,
     "(object_id) - Gets the relative orientation (quaternion: x, y, z,w)."},
    {"get_orientation_euler_angles", py_fn<qoz_object_get_orientation_euler_angles>,
     METH_VARARGS,
     "(object_id) - Gets the relative orientation as Euler's angles (pitch, yaw, roll)."},
    {"get_orientation_vectors", axes<qoz_object_get_orientation_vectors>, METH_VARARGS,
     "(object_id) - Gets the relative X, Y and Z axis vectors."},
    {"get_orientation_vector_z", axis_z<qoz_object_get_orientation_vectors>, METH_VARARGS, ""},
    {"get_plane_equation", py_fn<qoz_object_get_plane_equation>, METH_VARARGS,
     "(object_id) - Gets the plane equation (a, b, c, d)."},
    {"get_position", get_object_position, METH_VARARGS,
     "(object_id) - Gets the relative position."},
    {"remove_material", py_fn<qoz_object_remove_material>, METH_VARARGS,
     "(object_id, material_id) - Removes a material from an object."},
    {"remove_all_materials", py_fn<qoz_object_remove_all_materials>, METH_VARARGS,
     "(object_id) - Removes all materials from an object."},
    {"render", on_window<qoz_object_render>, METH_VARARGS,
     "(object_id) - Renders an object. This function supposes that kq_camera.bind() (or "
     "kq_camera.bind_ptr) has been called."},
    {"render_geometry", on_window<qoz_object_render_geometry>, METH_VARARGS,
     "(object_id) - Renders only the object geometry. Transformation matrix or "
     "material/textures/gpu program are not bound, you have to manually bind them before "
     "calling render_geometry()."},
    {"render_geometry_draw", on_window<qoz_object_render_geometry_draw>, METH_VARARGS, ""},
    {"render_geometry_finish", on_window<qoz_object_render_geometry_finish>, METH_VARARGS, ""},
    {"render_geometry_prepare", on_window<qoz_object_render_geometry_prepare>, METH_VARARGS, ""},
    {"rotate_vertices_position", py_fn<qoz_object_rotate_vertices_quaternion>, METH_VARARGS,
     "(object_id, x, y, z, w) - rotates all vertices with a quaternion."},
    {"rotate_vertices_position_euler_xyz", py_fn<qoz_object_rotate_vertices_euler_xyz>,
     METH_VARARGS, "(object_id, x, y, z) - rotates all vertices with Euler's angles."},
    {"scale_vertices_position", py_fn<qoz_object_scale_vertices_position>, METH_VARARGS,
     "(object_id, x, y, z) - Scales the position of all vertices."},
    {"set_absolute_transform_update_mode", py_fn<qoz_object_set_absolute_transform_update_mode>,
     METH_VARARGS,
     "(object_id, mode) - Sets how the absolute transform is updated from the parents."},
    {"set_automatic_uniform_state", py_fn<qoz_object_set_automatic_uniform_state>, METH_VARARGS,
     ""},
    {"set_euler_angles", py_fn<QOZ_C_Object_Set_Orientation_Euler>, METH_VARARGS,
     "(object_id, pitch, yaw, roll) - Sets the orientation with Euler's angles."},
    {"set_materials_texture_unit_offset",
     py_fn<qoz_object_set_all_materials_texture_unit_offset, Int, In<unsigned int>>,
     METH_VARARGS, ""},
    {"set_orientation", py_fn<qoz_object_set_orientation>, METH_VARARGS,
     "(object_id, x, y, z, w) - Sets the orientation with a quaternion."},
    {"set_orientation_v2", py_fn<qoz_object_set_orientation_v2>, METH_VARARGS,
     "(object_id, vx0, vy0, vz0, vx1, vy1, vz1) - set the orientation from two direction "
     "vectors."},
    {"set_position", set_object_position, METH_VARARGS,
     "(object_id, x, y, z) - Sets the relative position."},
    {"set_scale", py_fn<QOZ_C_Object_Set_Scale>, METH_VARARGS,
     "(object_id, x, y, z) - Sets the scale."},
    {"set_tessellation_state", py_fn<qoz_object_set_tessellation_state>, METH_VARARGS,
     "(object_id, state) - Enables or disables OpenGL 4 tessellation state."},
    {"set_transform_order", py_fn<qoz_object_set_transform_order>, METH_VARARGS,
     "(object_id, transform_order) - Sets the order of internal transformation: "
     "trans/rot/scale (0) or rot/trans//scale (1)."},
    {"set_vertices_color", py_fn<qoz_object_set_vertices_color>, METH_VARARGS,
     "(object_id, r, g, b, a) - Sets the color of all vertices."},
    {"smooth_vertices_normal", average_vertices_normal, METH_VARARGS, ""},
    {"transform_update_scale", py_fn<qoz_object_transform_update_scale>, METH_VARARGS, ""},
    {"translate_vertices_position", py_fn<qoz_object_translate_vertices_position>, METH_VARARGS,
     "(object_id, x, y, z) - Translates the position of all vertices."},
    {"update_automatic_uniforms", on_window<qoz_object_update_automatic_uniforms>, METH_VARARGS,
     ""},
    {"use_fixed_mvp_matrices", py_fn<qoz_object_set_use_fixed_mvp_matrices_state>, METH_VARARGS,
     "(object_id, state) - Tells QuillScope to update OpenGL fixed matrices (modelview) with "
     "the object transform matrice when this object is rendered. By default QuillScope expects "
     "an OpenGL 3+ (full shader) rendering."},
    {"display_tripod", on_window<qoz_object_display_tripod>, METH_VARARGS,
     "(object_id, x_len, y_len, z_len) - Draws the tripod of an object."},
    {"set_display_tripod_state", py_fn<qoz_object_set_display_tripod_state>, METH_VARARGS,
     "(object_id, state) - Sets the display state of the object tripod. This function has a "
     "meaning when the render() function is used to render an object. If you use "
     "render_geometry(), you have to use display_tripod() to draw the tripod."},
    {"set_tripod_size", py_fn<qoz_object_set_tripod_size>, METH_VARARGS,
     "(object_id, x_len, y_len, z_len) - Sets the size of the object tripod."},
    {"set_grid_params", py_fn<qoz_object_set_grid_params>, METH_VARARGS,
     "(object_id, width, depth, num_segs_x, num_segs_z, display_lines, display_outlines) - "
     "Sets the parameters of the object grid."},
    {"display_grid", on_window<qoz_object_display_grid>, METH_VARARGS,
     "(object_id) - Draws the grid of an object."},
    {"set_display_grid_state", py_fn<qoz_object_set_display_grid_state>, METH_VARARGS,
     "(object_id, state) - Sets the display state of the object grid. This function has a "
     "meaning when the render() function is used to render an object. If you use "
     "render_geometry(), you have to use display_grid() to draw the grid."},
    {"setpos", set_object_position, METH_VARARGS, ""},
    {"getpos", get_object_position, METH_VARARGS, ""},
    {"bounding_volume_update", py_fn<qoz_object_bounding_volume_update>, METH_VARARGS, ""},
    {"bounding_volume_get_center_radius",
     py_fn<qoz_object_bounding_volume_get_center_radius, Int, FloatsOut<4>>, METH_VARARGS, ""},
    {"bounding_volume_get_size", py_fn<qoz_object_bounding_volume_get_size, Int, Axis>,
     METH_VARARGS, ""},
    {"bounding_volume_set_radius", py_fn<qoz_object_bounding_volume_set_radius>, METH_VARARGS,
     ""},
    {"bounding_volume_set_aabb_min", py_fn<qoz_object_bounding_volume_set_aabb_min>,
     METH_VARARGS, ""},
    {"bounding_volume_set_aabb_max", py_fn<qoz_object_bounding_volume_set_aabb_max>,
     METH_VARARGS, ""},
    {"use_opengl21", py_fn<qoz_object_use_old_opengl>, METH_VARARGS,
     "(object_id, state) - Specifies if an object (usually a mesh) uses built-in vertex "
     "attributes or not for the rendering. If built-in vertex attributes are used, a GLSL "
     "shader is not required for the rendering (old OpenGL style)."},
    {"use_gl2_vertex_array", py_fn<qoz_object_use_gl2_vertex_array>, METH_VARARGS,
     "(object_id, state) - Specifies if an object (usually a mesh) uses built-in vertex "
     "attributes or not for the rendering. If built-in vertex attributes are used, a GLSL "
     "shader is not required for the rendering (old OpenGL style)."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
