// Binary scene files: a scene's window, script, GPU-program and texture nodes in one file,
// optionally scrambled with two byte keys, read back into a scene, and the magic test.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qoz {

class Scene3D;
class SceneHost;
class SceneNode;

class BinarySceneFile {
public:
    // The host hears of every file an import reads.
    explicit BinarySceneFile(SceneHost& host) : host(host) {}

    // A scene's window, script, GPU-program and texture nodes in one file, optionally
    // scrambled with two byte keys; a null key or a length of 0 scrambles nothing. Export
    // answers false, leaving no partial file behind, when the file cannot be written whole.
    bool export_scene_file(const char* filename, Scene3D* scene, unsigned char* key1,
                           unsigned long key1_len, unsigned char* key2, unsigned long key2_len);
    // Adds the file's nodes to the scene. True when the records end exactly at the end of the
    // data; nodes read before a failure stay. The scene directory and file name are set from
    // the file name as soon as the file is read.
    bool import_scene_file(const char* filename, Scene3D* scene, unsigned char* key1,
                           unsigned long key1_len, unsigned char* key2, unsigned long key2_len);
    // At least 9 bytes, starting with the magic.
    bool check_binary_scene_file(const char* filename);

private:
    // Sizes are 64-bit here so that a scene too large for the file's 32-bit fields is caught.
    uint64_t _get_scene_buffer_size(Scene3D* scene);
    uint64_t _get_total_size_window_nodes(Scene3D* scene);
    uint64_t _get_total_size_script_nodes(Scene3D* scene);
    uint64_t _get_total_size_gpu_program_nodes(Scene3D* scene);
    uint64_t _get_total_size_texture_nodes(Scene3D* scene);
    unsigned char* _alloc_scene_buffer(size_t size);
    size_t _write_file_header_to_scene_buffer(Scene3D* scene, unsigned char* buffer,
                                              size_t total_size, size_t offset);
    size_t _write_window_nodes_to_scene_buffer(Scene3D* scene, unsigned char* buffer,
                                               size_t offset);
    size_t _write_script_nodes_to_scene_buffer(Scene3D* scene, unsigned char* buffer,
                                               size_t offset);
    size_t _write_gpu_program_nodes_to_scene_buffer(Scene3D* scene, unsigned char* buffer,
                                                    size_t offset);
    size_t _write_texture_nodes_to_scene_buffer(Scene3D* scene, unsigned char* buffer,
                                                size_t offset);
    bool _crypt_scene_buffer(unsigned char* buffer, size_t size, size_t start,
                             const unsigned char* key, unsigned long key_len);
    bool _write_scene_buffer_to_file(const char* filename, const unsigned char* buffer,
                                     size_t size);
    void _free_scene_buffer(unsigned char* buffer);
    unsigned char* _read_scene_buffer_from_file(const char* filename, size_t* size);
    size_t _get_file_header_size();
    bool _read_all_nodes_from_scene_buffer(Scene3D* scene, const unsigned char* buffer,
                                           size_t size);
    // Each reads one record body at offset, within size, and answers through consumed the
    // bytes it took; false when the body would reach past the end of the data.
    bool _read_window_node_from_scene_buffer(Scene3D* scene, const unsigned char* buffer,
                                             size_t size, size_t offset, const char* name,
                                             size_t* consumed);
    bool _read_script_node_from_scene_buffer(Scene3D* scene, const unsigned char* buffer,
                                             size_t size, size_t offset, const char* name,
                                             size_t* consumed);
    // The body size of the record header tells whether stage texts follow an all-stages text.
    bool _read_gpu_program_node_from_scene_buffer(Scene3D* scene, const unsigned char* buffer,
                                                  size_t size, size_t offset, const char* name,
                                                  uint32_t body_size, size_t* consumed);
    bool _read_texture_node_from_scene_buffer(Scene3D* scene, const unsigned char* buffer,
                                              size_t size, size_t offset, const char* name,
                                              size_t* consumed);
    bool _write_data_to_scene_buffer(unsigned char* buffer, const void* source, size_t size,
                                     size_t offset);
    // False, nothing copied, when the bytes would reach past size.
    bool _read_data_from_scene_buffer(const unsigned char* buffer, size_t buffer_size,
                                      void* destination, size_t size, size_t offset);
    // A new node of the kind (window, script, GPU program, texture) filed into the scene,
    // with its engine object where the kind has one; null without scene data.
    SceneNode* _binary_scene_create_node(Scene3D* scene, int kind);

    SceneHost& host;
};

}  // namespace qoz
