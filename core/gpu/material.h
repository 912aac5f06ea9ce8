// How an object's surface is shaded: colours, textures and a GPU program, shared by the
// objects that hold a reference on it and kept by the material manager. Model loaders only
// record texture file names here; the textures are loaded later, where a renderer is current.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/vec4.h"
#include "core/foundation/resource.h"

namespace vyk {

class GpuProgram;
class Texture;
enum PIXEL_FORMAT : int;

// No lock: building a material needs no renderer, but loading its textures, binding and
// clean-up run on the thread of the renderer's context.
class Material : public Resource {
public:
    Material();
    // Gives back what a clean-up has not (a material killed without being released), so that
    // its program and textures are never left with a reference nobody holds.
    ~Material() override;

    // Releases the program and the textures and forgets the queued file names.
    bool _cleanup(Renderer* renderer) override;

    // ---- GPU program: one reference held ----
    // Null lets go of the program.
    void set_gpu_program(GpuProgram* program);
    GpuProgram* get_gpu_program() const;

    // ---- Textures: entry i is bound on unit offset + i, each entry holds one reference ----
    // The same texture may be added twice.
    bool add_texture(Texture* texture);
    // The first texture with that node id; the later ones move down one unit.
    bool remove_texture(int32_t id);
    bool remove_all_textures();
    unsigned long get_num_textures() const;
    Texture* get_texture_by_index(unsigned long index) const;
    Texture* get_texture(int32_t id) const;
    // The first texture unit on which the material's textures are bound.
    void set_texture_unit_offset(unsigned long offset);

    // ---- Colours ----
    void set_ambient(float r, float g, float b, float a);
    void set_ambient(const vec4& color);
    void set_diffuse(float r, float g, float b, float a);
    void set_diffuse(const vec4& color);
    void set_specular(float r, float g, float b, float a);
    void set_specular(const vec4& color);
    const vec4& get_ambient() const;
    const vec4& get_diffuse() const;
    const vec4& get_specular() const;
    void set_shininess(float shininess);
    float get_shininess() const;
    // Kept for the material's users; bind does not send it.
    void set_opacity(float opacity);
    float get_opacity() const;
    // Whether bind sends the colours to the program as the material uniforms.
    void gpu_program_apply_material_colors(bool apply);
    // Whether bind sends the colours to the fixed-function pipeline.
    void set_use_fixed_material_colors_state(bool use);
    bool get_use_fixed_material_colors_state() const;

    // ---- Binding: the renderer must not be null ----
    // Program, then textures, then fixed-function colours; unbind leaves those colours set.
    void bind(Renderer* renderer);
    void unbind(Renderer* renderer);
    void bind_gpu_program(Renderer* renderer);
    void bind_textures(Renderer* renderer);
    void fixed_pipeline_bind_colors(Renderer* renderer);
    void unbind_gpu_program(Renderer* renderer);
    void unbind_textures(Renderer* renderer);

    // ---- Deferred texture loading ----
    // A name may be queued more than once.
    bool async_loading_add_texture_filename(const char* filename);
    unsigned long async_loading_get_num_texture_filenames() const;
    const char* async_loading_get_texture_filename(unsigned long index) const;
    bool async_loading_clear_texture_filenames_list();
    // Loads every queued name (directory + name; the directory ends with its separator), tries
    // the bare file name once more when that fails, then empties the queue whatever the
    // outcome. Answers how many textures were loaded; they take consecutive units. The flag is
    // not used.
    uint64_t async_loading_process_all_texture_filenames(Renderer* renderer, const char* directory,
                                                         PIXEL_FORMAT format, bool flag);
    // Creates a 2D texture from the file through the texture manager, attaches it, converts it
    // to the format and, with a renderer, uploads it. Null when the file cannot be loaded. The
    // flag is not used.
    Texture* load_texture(Renderer* renderer, const char* path, PIXEL_FORMAT format, bool flag);

private:
    struct Data;
    std::unique_ptr<Data> d;

    // One attempt of the deferred loading; logs success with the path that worked.
    bool load_queued_texture(Renderer* renderer, const char* path, long index,
                             PIXEL_FORMAT format, bool flag);
};

}  // namespace vyk
