/*
 * Holds what a surface is drawn with (one GPU program, a list of textures and a set of colours)
 * and hands it to a renderer. Binding and unbinding both read the current state and remember
 * nothing of an earlier call, so a change shows at the next bind and should not fall between a
 * bind and its unbind. Program and textures are reference-counted: the setters take a reference,
 * and clean-up and destructor give it back through the same removal methods. File names can also
 * be queued first and turned into textures later by one processing call, which puts them in the
 * list that binding walks.
 */
#include "core/gpu/material.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/base/utils.h"
#include "core/foundation/held_node.h"
#include "core/foundation/held_nodes.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"

namespace vyk {

namespace {

// The bare file name of a deferred texture holds at most 255 characters.
constexpr unsigned long FILE_NAME_SIZE = 256;

}  // namespace

// The methods below do the reference counting by hand with add_ref and release. New code that
// fills or empties the program or the texture list must do the same, or a node leaks or goes too
// early.
struct Material::Data {
    HeldNode<GpuProgram> gpu_program;  // holds one reference
    HeldNodes<Texture> textures;       // each entry holds one reference
    // Names waiting to be loaded, as recorded; processing joins them to a folder and then empties
    // the list.
    std::vector<std::string> texture_filenames;
    // Sends the colours as uniforms of the program. It is independent of
    // use_fixed_material_colors, which hands them to the renderer instead; both may be on.
    bool apply_colors_to_gpu_program = false;
    vec4 ambient{0.5f, 0.5f, 0.6f, 1.0f};
    vec4 diffuse{0.9f, 0.9f, 0.9f, 1.0f};
    vec4 specular{0.9f, 0.9f, 0.9f, 1.0f};
    float shininess = 16.0f;
    float opacity = 1.0f;
    bool use_fixed_material_colors = false;
    // Unit of the first texture; the others follow in list order.
    unsigned long texture_unit_offset = 0;
};

Material::Material() : d(std::make_unique<Data>()) { set_type(NODE_TYPE_MATERIAL); }

// After a clean-up both are empty and this gives back nothing.
Material::~Material()
{
    set_gpu_program(nullptr);
    remove_all_textures();
}

bool Material::_cleanup(Renderer* renderer)
{
    // Colours, switches and unit offset keep their values; only the held nodes and the queued
    // names go. The base class comes last and gives the result.
    set_gpu_program(nullptr);
    remove_all_textures();
    async_loading_clear_texture_filenames_list();
    LogMgr::get()->tracef("material: %s[%d] cleaned up.", get_name(), get_id());
    return Resource::_cleanup(renderer);
}

// ---- GPU program ----

// The new program is referenced before the old one is released: when they are the same and
// only this material holds it, releasing first would destroy it.
void Material::set_gpu_program(GpuProgram* program)
{
    if (program)
        program->add_ref();
    GpuProgram* previous = d->gpu_program.take();
    d->gpu_program.set(program);
    // Setting the same program again at a count of 1 takes it to 2 and back to 1. By now the new
    // program is in place, so a clean-up started by this release does not find the old one here.
    if (previous)
        previous->release(nullptr, nullptr);
}

// No reference is added for the caller: one who keeps the pointer beyond the material's hold must
// add its own.
GpuProgram* Material::get_gpu_program() const { return d->gpu_program.get(); }

// ---- Textures ----

bool Material::add_texture(Texture* texture)
{
    if (!texture)
        return false;
    // This reference belongs to the list entry and is given back when the texture is removed; the
    // caller's own is untouched.
    texture->add_ref();
    d->textures.push_back(texture);
    return true;
}

// Taken out of the list before it is released, so that its clean-up never sees it listed.
bool Material::remove_texture(int32_t id)
{
    Texture* texture = get_texture(id);
    if (!texture)
        return false;
    d->textures.remove(texture);
    texture->release(nullptr, nullptr);
    return true;
}

bool Material::remove_all_textures()
{
    // The whole list is taken out before the first release, so a texture's clean-up finds the
    // material already without textures. An empty list is a success too.
    for (Texture* texture : d->textures.take_all())
        texture->release(nullptr, nullptr);
    return true;
}

unsigned long Material::get_num_textures() const { return d->textures.size(); }

Texture* Material::get_texture_by_index(unsigned long index) const
{
    return d->textures.at(index);
}

Texture* Material::get_texture(int32_t id) const
{
    // A linear search: the first entry with the id wins, and an unknown id gives null.
    for (Texture* texture : d->textures)
        if (texture->get_id() == id)
            return texture;
    return nullptr;
}

void Material::set_texture_unit_offset(unsigned long offset) { d->texture_unit_offset = offset; }

// ---- Colours ----

void Material::set_ambient(float r, float g, float b, float a) { d->ambient.set(r, g, b, a); }
void Material::set_ambient(const vec4& color) { d->ambient = color; }
void Material::set_diffuse(float r, float g, float b, float a) { d->diffuse.set(r, g, b, a); }
void Material::set_diffuse(const vec4& color) { d->diffuse = color; }
void Material::set_specular(float r, float g, float b, float a) { d->specular.set(r, g, b, a); }
void Material::set_specular(const vec4& color) { d->specular = color; }
const vec4& Material::get_ambient() const { return d->ambient; }
const vec4& Material::get_diffuse() const { return d->diffuse; }
const vec4& Material::get_specular() const { return d->specular; }
void Material::set_shininess(float shininess) { d->shininess = shininess; }
float Material::get_shininess() const { return d->shininess; }
void Material::set_opacity(float opacity) { d->opacity = opacity; }
float Material::get_opacity() const { return d->opacity; }
void Material::gpu_program_apply_material_colors(bool apply)
{
    d->apply_colors_to_gpu_program = apply;
}
void Material::set_use_fixed_material_colors_state(bool use) { d->use_fixed_material_colors = use; }
bool Material::get_use_fixed_material_colors_state() const { return d->use_fixed_material_colors; }

// ---- Binding ----

void Material::bind(Renderer* renderer)
{
    bind_gpu_program(renderer);
    bind_textures(renderer);
    if (d->use_fixed_material_colors)
        fixed_pipeline_bind_colors(renderer);
}

void Material::unbind(Renderer* renderer)
{
    // Works on the program, list and offset as they are now. If the offset went from 2 to 0 since
    // the bind, units from 0 up would be unbound and not those from 2 up.
    unbind_gpu_program(renderer);
    unbind_textures(renderer);
}

// The colours go with the renderer, so they reach the program just made current.
void Material::bind_gpu_program(Renderer* renderer)
{
    GpuProgram* program = d->gpu_program.get();
    if (!program)
        return;
    program->bind(renderer);
    if (!d->apply_colors_to_gpu_program)
        return;
    // These names are a contract with the shaders: renaming one here means renaming it in each
    // program that uses it.
    program->set_uniform_4f_v2(renderer, "material_diffuse", d->diffuse);
    program->set_uniform_4f_v2(renderer, "material_ambient", d->ambient);
    program->set_uniform_4f_v2(renderer, "material_specular", d->specular);
    program->set_uniform_1f(renderer, "material_shininess", d->shininess);
}

void Material::bind_textures(Renderer* renderer)
{
    // With an offset of 2, three textures go to units 2, 3 and 4.
    for (size_t i = 0; i < d->textures.size(); ++i)
        d->textures[i]->bind(renderer, d->texture_unit_offset + i);
}

void Material::fixed_pipeline_bind_colors(Renderer* renderer)
{
    renderer->material_set_colors(d->ambient, d->diffuse, d->specular, d->shininess);
}

void Material::unbind_gpu_program(Renderer* renderer)
{
    if (d->gpu_program)
        d->gpu_program->unbind(renderer);
}

void Material::unbind_textures(Renderer* renderer)
{
    for (size_t i = 0; i < d->textures.size(); ++i)
        d->textures[i]->unbind(renderer, d->texture_unit_offset + i);
}

// ---- Deferred texture loading ----

bool Material::async_loading_add_texture_filename(const char* filename)
{
    if (!filename)
        return false;
    // Copied, so the caller's buffer may go. Only null is refused; an empty name is queued like
    // another.
    d->texture_filenames.emplace_back(filename);
    return true;
}

unsigned long Material::async_loading_get_num_texture_filenames() const
{
    return d->texture_filenames.size();
}

const char* Material::async_loading_get_texture_filename(unsigned long index) const
{
    // The pointer lies in the list's own string: adding a name, clearing the list or processing it
    // can make it invalid.
    return index < d->texture_filenames.size() ? d->texture_filenames[index].c_str() : nullptr;
}

bool Material::async_loading_clear_texture_filenames_list()
{
    d->texture_filenames.clear();
    return true;
}

// Loaders record names as the modelling tool saved them, often with a folder of another
// machine; the second attempt looks for the bare file name in the given directory.
uint64_t Material::async_loading_process_all_texture_filenames(Renderer* renderer,
                                                               const char* directory,
                                                               PIXEL_FORMAT format, bool flag)
{
    const std::string folder = directory ? directory : "";
    uint64_t loaded = 0;
    for (size_t i = 0; i < d->texture_filenames.size(); ++i) {
        const long index = static_cast<long>(i);
        // Joined without a separator, so the directory must end in its own: "models/" and
        // "wood.png" give "models/wood.png". A null directory leaves the names as recorded.
        const std::string path = folder + d->texture_filenames[i];
        if (load_queued_texture(renderer, path.c_str(), index, format, flag)) {
            ++loaded;
            continue;
        }
        LogMgr::get()->tracef_error("Material %s: texture %ld (%s) loading FAILED.", get_name(),
                                    index, path.c_str());
        LogMgr::get()->tracef_error("Material %s: let's do a second attempt...", get_name());

        // A path without separator has no file-name part: the second path is the folder alone.
        char name[FILE_NAME_SIZE] = "";
        ExtractFilenameFromPath(path.c_str(), nullptr, 0, name, sizeof name);
        // For "models/" and "old/art/wood.png" the first path is "models/old/art/wood.png" and the
        // second "models/wood.png".
        const std::string second = folder + name;
        if (load_queued_texture(renderer, second.c_str(), index, format, flag))
            ++loaded;
        else
            LogMgr::get()->tracef_error("Material %s: texture %ld (%s) loading FAILED, no hope!",
                                        get_name(), index, second.c_str());
    }
    // Names that failed twice go as well, so a second call loads nothing until new names are
    // queued. Of three names with one failure, the result is 2.
    d->texture_filenames.clear();
    return loaded;
}

bool Material::load_queued_texture(Renderer* renderer, const char* path, long index,
                                   PIXEL_FORMAT format, bool flag)
{
    Texture* texture = load_texture(renderer, path, format, flag);
    if (!texture)
        return false;
    // Records the path that worked, which after a second attempt is not the one first queued.
    texture->set_filename(path);
    LogMgr::get()->tracef("Material %s: texture %ld (%s) loaded ok.", get_name(), index, path);
    return true;
}

Texture* Material::load_texture(Renderer* renderer, const char* path, PIXEL_FORMAT format, bool)
{
    Texture* texture = TextureMgr::get()->create_texture_2d_from_file(path, false, format);
    if (!texture)
        return nullptr;
    // Listed only once it exists, so a failed attempt leaves the material unchanged and the next
    // attempt adds no duplicate.
    add_texture(texture);
    texture->update_pixel_format(format);
    // Without a renderer the texture is still listed and returned, but not uploaded here.
    if (renderer)
        texture->upload(renderer, 0, false);
    return texture;
}

}  // namespace vyk
