// The OBJ reader's records, its three walks over OBJ text (the one-pass path, and the two
// passes of the other path) and the MTL reader. The grammar of OBJ text is the statement
// reader's; this file says what each statement does to the records.
#include "core/loaders/loader_3d_obj_reader.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/base/regular_file.h"
#include "core/loaders/loader_3d_common.h"
#include "core/loaders/obj_statement_reader.h"

namespace vyk {

namespace {

constexpr size_t TEXTURE_NAME_CHARS = 255;
// MTL lines longer than this continue as the next line.
constexpr int MTL_LINE_BUFFER = 256;

const char* const DEFAULT_MATERIAL = "VYK_obj_default_material";
const char* const DEFAULT_GROUP = "obj_default_group";
const char* const TWO_PASS_DEFAULT_GROUP = "VYK_obj_default_group";

std::string clipped(const std::string& text, size_t chars)
{
    return text.size() > chars ? text.substr(0, chars) : text;
}

bool same_name(const std::string& stored, const char* name)
{
    return std::strncmp(stored.c_str(), name, OBJ_NAME_CHARS) == 0;
}

void set_colour(float* colour, float r, float g, float b, float a)
{
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    colour[3] = a;
}

// The MTL starting values of a "newmtl" line, which differ from those of a material that only
// a "usemtl" named.
void set_newmtl_values(OBJ_Material* material)
{
    set_colour(material->ambient, 0.4f, 0.4f, 0.4f, 1.0f);
    set_colour(material->diffuse, 0.7f, 0.7f, 0.8f, 1.0f);
    set_colour(material->specular, 0.2f, 0.2f, 0.2f, 1.0f);
    material->specular_exponent = 24.0f;
    material->opacity = 1.0f;
}

// The characters after the keyword and one separating character, up to the line's end or
// `chars` characters. The separator is skipped only when there is one: a keyword that fills
// the line to its end gives an empty text instead of a read past the line.
std::string text_after(const char* line, const char* keyword, size_t chars)
{
    const char* p = std::strstr(line, keyword);
    if (!p)
        return std::string();
    p += std::strlen(keyword);
    if (*p)
        ++p;
    std::string text;
    while (*p && *p != '\n' && *p != '\r' && text.size() < chars)
        text += *p++;
    return text;
}

int read_colour(const char* line, float* colour)
{
    char word[MTL_LINE_BUFFER];
    float rgb[3];
    const int read = std::sscanf(line, "%255s %f %f %f", word, &rgb[0], &rgb[1], &rgb[2]);
    for (int i = 0; i < read - 1; ++i)
        colour[i] = rgb[i];
    colour[3] = 1.0f;
    return read > 0 ? read : 0;
}

int read_single(const char* line, float* value)
{
    char word[MTL_LINE_BUFFER];
    float read_value;
    const int read = std::sscanf(line, "%255s %f", word, &read_value);
    if (read == 2)
        *value = read_value;
    return read > 0 ? read : 0;
}

}  // namespace

Loader3D_OBJ_Reader::Loader3D_OBJ_Reader(const char* model_dir)
    : model_dir_(model_dir ? model_dir : "")
{
}

// ---- Records ----

OBJ_Group* Loader3D_OBJ_Reader::get_group(OBJ_Model* model, const char* name)
{
    if (!model || !name)
        return nullptr;
    for (const auto& group : model->groups)
        if (same_name(group->name, name))
            return group.get();
    return nullptr;
}

OBJ_Group* Loader3D_OBJ_Reader::add_group(OBJ_Model* model, const char* name)
{
    if (!model || !name)
        return nullptr;
    if (OBJ_Group* group = get_group(model, name))
        return group;
    auto group = std::make_unique<OBJ_Group>();
    group->name = clipped(name, OBJ_NAME_CHARS);
    group->index = static_cast<uint32_t>(model->groups.size());
    model->groups.push_back(std::move(group));
    return model->groups.back().get();
}

OBJ_Material* Loader3D_OBJ_Reader::get_material(OBJ_Model* model, const char* name)
{
    if (!model || !name)
        return nullptr;
    for (const auto& material : model->materials)
        if (same_name(material->name, name))
            return material.get();
    return nullptr;
}

OBJ_Material* Loader3D_OBJ_Reader::add_material(OBJ_Model* model, const char* name)
{
    if (!model)
        return nullptr;
    if (OBJ_Material* material = get_material(model, name))
        return material;
    auto material = std::make_unique<OBJ_Material>();
    if (name)
        material->name = clipped(name, OBJ_NAME_CHARS);
    set_colour(material->ambient, 0.6f, 0.6f, 0.6f, 1.0f);
    set_colour(material->diffuse, 0.8f, 0.8f, 0.8f, 1.0f);
    set_colour(material->specular, 0.6f, 0.6f, 0.6f, 1.0f);
    material->specular_exponent = 24.0f;
    material->opacity = 1.0f;
    material->index = model->materials.size();
    model->materials.push_back(std::move(material));
    return model->materials.back().get();
}

OBJ_Material* Loader3D_OBJ_Reader::get_first_material(OBJ_Model* model)
{
    if (!model || model->materials.empty())
        return nullptr;
    if (model->materials.size() == 1)
        return model->materials[0].get();
    return model->materials[1].get();
}

OBJ_Material* Loader3D_OBJ_Reader::get_group_first_material(OBJ_Group* group)
{
    if (!group || group->materials.empty())
        return nullptr;
    return group->materials.front();
}

// ---- OBJ files ----

bool Loader3D_OBJ_Reader::read_text_file(const char* path, std::string& text)
{
    if (!path)
        return false;
    // Anything but a regular file is no model, as a missing file is none; the caller names it.
    return utils::read_regular_file(path, &text);
}

std::unique_ptr<OBJ_Model> Loader3D_OBJ_Reader::read_obj_file(const char* path)
{
    std::string text;
    if (!read_text_file(path, text))
        return nullptr;
    auto model = std::make_unique<OBJ_Model>();
    read_obj_text(model.get(), text);
    return model;
}

// ---- The one-pass path ----

namespace {

// Fills the model's lists in file order; "usemtl" opens a group of its own, and faces before
// any group land in the default group.
class OnePass : public ObjStatementReader::Handler {
public:
    OnePass(Loader3D_OBJ_Reader& reader, OBJ_Model* model)
        : reader_(reader),
          model_(model),
          material_(Loader3D_OBJ_Reader::add_material(model, DEFAULT_MATERIAL))
    {
    }

    void position(const OBJ_VertexPosition& position) override
    {
        model_->positions.push_back(position);
        ++model_->num_positions;
    }

    void normal(const OBJ_VertexNormal& normal) override
    {
        model_->normals.push_back(normal);
        ++model_->num_normals;
    }

    void texcoord(const OBJ_VertexTexCoord& texcoord) override
    {
        model_->texcoords.push_back(texcoord);
        ++model_->num_texcoords;
    }

    void material_library(const char* file_name) override
    {
        reader_.read_material_file(model_, file_name);
    }

    void group(const std::string& name) override
    {
        const std::string group_name =
            name.empty() ? "obj_group_" + std::to_string(group_counter_) : name;
        group_ = Loader3D_OBJ_Reader::add_group(model_, group_name.c_str());
        ++group_counter_;
    }

    void use_material(const std::string& name) override
    {
        if (name.empty())
            return;
        const std::string group_name =
            "obj_group_" + name + "_" + std::to_string(group_counter_);
        group_ = Loader3D_OBJ_Reader::add_group(model_, group_name.c_str());
        ++group_counter_;
        material_ = Loader3D_OBJ_Reader::add_material(model_, name.c_str());
        group_->materials.push_back(material_);
    }

    void face() override
    {
        ++material_->face_count;
        ++model_->num_faces;
        if (!group_)
            group_ = Loader3D_OBJ_Reader::add_group(model_, DEFAULT_GROUP);
    }

    void triangle(const OBJ_Triangle& triangle) override
    {
        group_->triangles.push_back(triangle);
        ++group_->num_triangles;
        ++model_->num_triangles;
    }

private:
    Loader3D_OBJ_Reader& reader_;
    OBJ_Model* model_;
    OBJ_Group* group_ = nullptr;
    OBJ_Material* material_;
    int group_counter_ = 0;
};

}  // namespace

void Loader3D_OBJ_Reader::read_obj_text(OBJ_Model* model, const std::string& text)
{
    if (!model)
        return;
    OnePass pass(*this, model);
    ObjStatementReader::read(text, pass);
}

// ---- The two-pass path ----

namespace {

// Counts what the second pass will store, and makes the groups and materials: a group only
// for a "g" with a name, a material for each name "usemtl" gives. Faces count for the current
// material, as in the one-pass path, so that the same materials are built.
class FirstPass : public ObjStatementReader::Handler {
public:
    FirstPass(Loader3D_OBJ_Reader& reader, OBJ_Model* model)
        : reader_(reader),
          model_(model),
          group_(Loader3D_OBJ_Reader::add_group(model, TWO_PASS_DEFAULT_GROUP)),
          material_(Loader3D_OBJ_Reader::add_material(model, DEFAULT_MATERIAL))
    {
    }

    void position(const OBJ_VertexPosition&) override { ++model_->num_positions; }
    void normal(const OBJ_VertexNormal&) override { ++model_->num_normals; }
    void texcoord(const OBJ_VertexTexCoord&) override { ++model_->num_texcoords; }

    void material_library(const char* file_name) override
    {
        reader_.read_material_file(model_, file_name);
    }

    void group(const std::string& name) override
    {
        if (!name.empty())
            group_ = Loader3D_OBJ_Reader::add_group(model_, name.c_str());
    }

    void use_material(const std::string& name) override
    {
        if (!name.empty())
            material_ = Loader3D_OBJ_Reader::add_material(model_, name.c_str());
    }

    void face() override
    {
        ++material_->face_count;
        ++model_->num_faces;
    }

    void triangle(const OBJ_Triangle&) override
    {
        ++group_->num_triangles;
        ++model_->num_triangles;
    }

private:
    Loader3D_OBJ_Reader& reader_;
    OBJ_Model* model_;
    OBJ_Group* group_;
    OBJ_Material* material_;
};

// Stores into the arrays the first pass sized. Every store is checked against them: the same
// text gives the same counts, but the arrays are never trusted to fit.
class SecondPass : public ObjStatementReader::Handler {
public:
    explicit SecondPass(OBJ_Model* model)
        : model_(model),
          group_(Loader3D_OBJ_Reader::get_group(model, TWO_PASS_DEFAULT_GROUP)),
          material_(Loader3D_OBJ_Reader::get_material(model, DEFAULT_MATERIAL))
    {
    }

    void position(const OBJ_VertexPosition& position) override
    {
        store(model_->flat_positions, next_position_, position);
    }

    void normal(const OBJ_VertexNormal& normal) override
    {
        store(model_->flat_normals, next_normal_, normal);
    }

    void texcoord(const OBJ_VertexTexCoord& texcoord) override
    {
        store(model_->flat_texcoords, next_texcoord_, texcoord);
    }

    // The first pass has read the libraries.
    void material_library(const char*) override {}

    void group(const std::string& name) override
    {
        OBJ_Group* group =
            name.empty() ? nullptr : Loader3D_OBJ_Reader::get_group(model_, name.c_str());
        if (!group)
            return;
        group_ = group;
        group_->materials.push_back(material_);
    }

    void use_material(const std::string& name) override
    {
        OBJ_Material* material =
            name.empty() ? nullptr : Loader3D_OBJ_Reader::get_material(model_, name.c_str());
        if (!material)
            return;
        material_ = material;
        group_->materials.push_back(material_);
    }

    void face() override {}

    void triangle(const OBJ_Triangle& triangle) override
    {
        if (next_triangle_ >= model_->flat_triangles.size() ||
            group_->num_triangles >= group_->triangle_numbers.size())
            return;
        OBJ_Triangle& stored = model_->flat_triangles[next_triangle_];
        for (int k = 0; k < 3; ++k) {
            stored.position[k] = Loader3D_OBJ_Reader::filter_face_index(triangle.position[k]);
            stored.normal[k] = Loader3D_OBJ_Reader::filter_face_index(triangle.normal[k]);
            stored.texcoord[k] = Loader3D_OBJ_Reader::filter_face_index(triangle.texcoord[k]);
        }
        stored.material = static_cast<int32_t>(material_->index);
        group_->triangle_numbers[group_->num_triangles++] = static_cast<uint32_t>(next_triangle_);
        ++next_triangle_;
    }

private:
    // The n-th record goes to element n: element 0 stays unused.
    template <class T>
    static void store(std::vector<T>& array, size_t& next, const T& value)
    {
        if (next < array.size())
            array[next++] = value;
    }

    OBJ_Model* model_;
    OBJ_Group* group_;
    OBJ_Material* material_;
    size_t next_position_ = 1;
    size_t next_normal_ = 1;
    size_t next_texcoord_ = 1;
    size_t next_triangle_ = 0;
};

}  // namespace

std::unique_ptr<OBJ_Model> Loader3D_OBJ_Reader::read_obj_file_two_pass(const char* path)
{
    std::string text;
    if (!read_text_file(path, text))
        return nullptr;
    auto model = std::make_unique<OBJ_Model>();
    read_obj_text_first_pass(model.get(), text);
    if (!allocate_model_memory(model.get()))
        return nullptr;
    read_obj_text_second_pass(model.get(), text);
    return model;
}

void Loader3D_OBJ_Reader::read_obj_text_first_pass(OBJ_Model* model, const std::string& text)
{
    if (!model)
        return;
    FirstPass pass(*this, model);
    ObjStatementReader::read(text, pass);
}

bool Loader3D_OBJ_Reader::allocate_model_memory(OBJ_Model* model)
{
    if (!model)
        return false;
    try {
        model->flat_positions.assign(size_t{model->num_positions} + 1, OBJ_VertexPosition());
        model->flat_texcoords.assign(size_t{model->num_texcoords} + 1, OBJ_VertexTexCoord());
        model->flat_normals.assign(size_t{model->num_normals} + 1, OBJ_VertexNormal());
        model->flat_triangles.assign(model->num_triangles, OBJ_Triangle());
        for (const auto& group : model->groups) {
            group->triangle_numbers.assign(group->num_triangles, 0);
            group->num_triangles = 0;
        }
    } catch (const std::exception& e) {
        LogMgr::get()->tracef_error("OBJ reader - %u triangles could not be allocated: %s",
                                    model->num_triangles, e.what());
        return false;
    }
    model->read_in_two_passes = true;
    return true;
}

void Loader3D_OBJ_Reader::read_obj_text_second_pass(OBJ_Model* model, const std::string& text)
{
    // The first pass makes the default group and material the second starts from.
    if (!model || !model->read_in_two_passes || !get_group(model, TWO_PASS_DEFAULT_GROUP) ||
        !get_material(model, DEFAULT_MATERIAL))
        return;
    SecondPass pass(model);
    ObjStatementReader::read(text, pass);
}

// The most negative index has no positive counterpart: it becomes the largest one, which
// addresses nothing either.
int32_t Loader3D_OBJ_Reader::filter_face_index(int32_t index)
{
    if (index >= 0)
        return index;
    return index == INT32_MIN ? INT32_MAX : -index;
}

// ---- MTL files ----

void Loader3D_OBJ_Reader::read_material_file(OBJ_Model* model, const char* file_name)
{
    if (!model || !file_name)
        return;
    const std::string path = loader_3d_model_path(model_dir_.c_str(), file_name);
    // A material file that is not there, or is no regular file, leaves the materials as they are.
    FILE* file = utils::open_regular_file(path.c_str());
    if (!file)
        return;

    OBJ_Material* material = nullptr;
    int texture_slot = 0;
    int illum = 1;
    char line[MTL_LINE_BUFFER];
    for (;;) {
        std::memset(line, 0, sizeof(line));
        if (!std::fgets(line, sizeof(line), file))
            break;
        if (line[0] == '#' || line[0] == '\n' || line[0] == '\r')
            continue;

        // A line is taken by the first test it passes, so "map_Ka" reaches the ambient test
        // and reads nothing there; kept, files rely on this order.
        if (std::strstr(line, "newmtl")) {
            const std::string name = read_material_name(line);
            material = get_material(model, name.c_str());
            if (!material) {
                auto made = std::make_unique<OBJ_Material>();
                made->index = model->materials.size();
                model->materials.push_back(std::move(made));
                material = model->materials.back().get();
            }
            material->name = clipped(name, OBJ_NAME_CHARS);
            set_newmtl_values(material);
            texture_slot = 0;
            illum = 1;
        } else if (material && std::strstr(line, "map_Kd")) {
            read_material_diffuse_map(line, material, texture_slot);
            ++texture_slot;
        } else if (material && std::strstr(line, "Kd")) {
            read_material_diffuse(line, material);
        } else if (material && std::strstr(line, "Ns")) {
            read_material_specular_exp(line, material);
        } else if (material && std::strstr(line, "Ka")) {
            read_material_ambient(line, material);
        } else if (material && std::strstr(line, "illum ")) {
            illum = read_material_illum(line);
        } else if (material && illum == 2 && std::strstr(line, "Ks")) {
            read_material_specular(line, material);
        } else if (material && (std::strstr(line, "d ") || std::strstr(line, "Tr "))) {
            // "Tr" is taken as it stands, not as one minus the opacity.
            read_material_opacity(line, material);
        }
    }
    std::fclose(file);
}

std::string Loader3D_OBJ_Reader::read_material_name(const char* line)
{
    return line ? text_after(line, "newmtl", OBJ_NAME_CHARS) : std::string();
}

void Loader3D_OBJ_Reader::read_material_diffuse_map(const char* line, OBJ_Material* material,
                                                    int slot)
{
    if (!line || !material || slot < 0 || slot > 3)
        return;
    material->textures[slot] = text_after(line, "map_Kd", TEXTURE_NAME_CHARS);
}

int Loader3D_OBJ_Reader::read_material_diffuse(const char* line, OBJ_Material* material)
{
    return line && material ? read_colour(line, material->diffuse) : 0;
}

int Loader3D_OBJ_Reader::read_material_ambient(const char* line, OBJ_Material* material)
{
    return line && material ? read_colour(line, material->ambient) : 0;
}

int Loader3D_OBJ_Reader::read_material_specular(const char* line, OBJ_Material* material)
{
    return line && material ? read_colour(line, material->specular) : 0;
}

int Loader3D_OBJ_Reader::read_material_specular_exp(const char* line, OBJ_Material* material)
{
    return line && material ? read_single(line, &material->specular_exponent) : 0;
}

int Loader3D_OBJ_Reader::read_material_opacity(const char* line, OBJ_Material* material)
{
    return line && material ? read_single(line, &material->opacity) : 0;
}

int Loader3D_OBJ_Reader::read_material_illum(const char* line)
{
    if (!line)
        return 1;
    char word[MTL_LINE_BUFFER];
    int value = 0;
    return std::sscanf(line, "%255s %d", word, &value) == 2 ? value : 1;
}

}  // namespace vyk
