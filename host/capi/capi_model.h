// The script API's model functions: models loaded from files by a loader chosen by code, the
// textures their materials name, whole scene files with their first model and camera, and
// the material subsets of a model's meshes.
//
// The functions take the window id first and answer 0, without effect, when the core or the
// window is missing; lookups that miss are not logged. A loaded model and camera are filed in
// the scene and the window under the engine node's id, and the textures and materials a load
// made become reachable by id in the current window.
//
// Loader codes: 1 the built-in 3DS loader, 2 the built-in OBJ loader that carries the current
// OBJ loader name, 3 the "FBX" loader with the options, 4 the built-in STL loader, 5 the
// "Assimp" loader with the options; any other code tries every model loader in the order they
// were registered, and the first that takes the file loads it.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- The OBJ loader name: for every window and every later load with code 2 ----
// The window id is not read. 0 for a null name, which changes nothing.
QOZ_API int qoz_model_set_current_3d_obj_loader(int window_id, const char* name);

// ---- Models ----
// A file that no loader takes answers 0, logged: no node is made and no id written.
QOZ_API int qoz_model_create_from_file(int window_id, int* model_id, const char* model_filename,
                                       const char* model_directory,
                                       const char* resource_directory, int loader);
QOZ_API int qoz_model_create_from_file_v2(int window_id, int* model_id,
                                          const char* model_filename,
                                          const char* model_directory,
                                          const char* resource_directory, int loader,
                                          const char* pp_options);
// Loads the textures that the materials of the model (any engine object) and of its
// descendants name, from texture_directory, or the scene's directory when it is null or empty,
// and writes how many were loaded when num_textures is not null. 0 while the window has no
// renderer.
QOZ_API int qoz_model_load_textures(int window_id, int model_id, const char* texture_directory,
                                    bool is_absolute_path, unsigned long* num_textures);
// Builds the material subsets of the model's meshes; 0 for a node that is no model.
QOZ_API int qoz_model_init_subsets(int window_id, int model_id);

// ---- Scene files ----
// Loader 1 reads a 3DS scene, 3 an FBX scene; the scene's first model and first camera are
// filed and their ids written where the pointer is not null (nothing for one the scene lacks).
// A file that cannot be loaded and any other loader code answer 0 and write no id.
QOZ_API int qoz_scene_load_from_file_v1(int window_id, int* model_id, int* camera_id,
                                        const char* filename, const char* model_directory,
                                        const char* resource_directory, int loader);

}  // extern "C"
