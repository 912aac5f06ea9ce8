// The OBJ reader reads the file into memory and walks it with a cursor that reads tokens,
// numbers and literal characters the way formatted C input does: numbers skip any white space
// before them, line breaks included, and a failed read leaves the cursor at the character that
// did not match. Files written by hand depend on that, for example faces whose references
// continue on the next line.
#include "core/loaders/loader_3d_obj_reader.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/loaders/loader_3d_common.h"

namespace vyk {

namespace {

constexpr size_t OBJ_NAME_CHARS = 127;
constexpr size_t TEXTURE_NAME_CHARS = 255;
// A token, and the rest of a line, hold at most this many characters.
constexpr size_t TOKEN_CHARS = 511;
// MTL lines longer than this continue as the next line.
constexpr int MTL_LINE_BUFFER = 256;

const char* const DEFAULT_MATERIAL = "VYK_obj_default_material";
const char* const DEFAULT_GROUP = "obj_default_group";

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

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

class Cursor {
public:
    // The text must stay alive and end with a terminating zero (std::string guarantees it).
    explicit Cursor(const std::string& text)
        : p_(text.c_str()), end_(text.c_str() + text.size()) {}

    bool at_end() const { return p_ >= end_; }

    void skip_space()
    {
        while (p_ < end_ && is_space(*p_))
            ++p_;
    }

    // A run of non-blank characters; false at the end of the text.
    bool token(std::string& out)
    {
        out.clear();
        skip_space();
        if (at_end())
            return false;
        while (p_ < end_ && !is_space(*p_) && out.size() < TOKEN_CHARS)
            out += *p_++;
        return true;
    }

    // Up to TOKEN_CHARS characters, up to and including the next line feed.
    std::string rest_of_line()
    {
        std::string line;
        while (p_ < end_ && line.size() < TOKEN_CHARS) {
            const char c = *p_++;
            line += c;
            if (c == '\n')
                break;
        }
        return line;
    }

    void skip_line() { rest_of_line(); }

    bool literal(char c)
    {
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }

    // A decimal integer after optional white space; values beyond 32 bits are clamped.
    bool read_int(int32_t& value)
    {
        skip_space();
        bool negative = false;
        if (p_ < end_ && (*p_ == '-' || *p_ == '+'))
            negative = *p_++ == '-';
        if (p_ >= end_ || !is_digit(*p_))
            return false;
        long long magnitude = 0;
        while (p_ < end_ && is_digit(*p_)) {
            if (magnitude <= static_cast<long long>(INT_MAX) + 1)
                magnitude = magnitude * 10 + (*p_ - '0');
            ++p_;
        }
        long long signed_value = negative ? -magnitude : magnitude;
        if (signed_value > INT_MAX)
            signed_value = INT_MAX;
        if (signed_value < INT_MIN)
            signed_value = INT_MIN;
        value = static_cast<int32_t>(signed_value);
        return true;
    }

    bool read_float(float& value)
    {
        skip_space();
        if (at_end())
            return false;
        char* stop = nullptr;
        const float read = std::strtof(p_, &stop);
        if (stop == p_ || stop > end_)
            return false;
        p_ = stop;
        value = read;
        return true;
    }

private:
    const char* p_;
    const char* end_;
};

// The four shapes a face's vertex reference can take, chosen by its first reference.
enum class RefForm { POSITION, POSITION_TEXCOORD, POSITION_TEXCOORD_NORMAL, POSITION_NORMAL };

struct Corner {
    int32_t position = 0;
    int32_t texcoord = 0;
    int32_t normal = 0;
};

// The number of integers read, as formatted input counts them; a later component that cannot
// be read stays 0.
int read_reference(Cursor& cursor, RefForm form, Corner& corner)
{
    if (!cursor.read_int(corner.position))
        return 0;
    switch (form) {
    case RefForm::POSITION:
        return 1;
    case RefForm::POSITION_TEXCOORD:
        return cursor.literal('/') && cursor.read_int(corner.texcoord) ? 2 : 1;
    case RefForm::POSITION_TEXCOORD_NORMAL:
        if (!cursor.literal('/') || !cursor.read_int(corner.texcoord))
            return 1;
        return cursor.literal('/') && cursor.read_int(corner.normal) ? 3 : 2;
    case RefForm::POSITION_NORMAL:
        return cursor.literal('/') && cursor.literal('/') && cursor.read_int(corner.normal) ? 2
                                                                                             : 1;
    }
    return 0;
}

// Chooses the form from the first reference of a face and reads that reference with it.
bool first_reference(const std::string& token, RefForm& form, Corner& corner)
{
    struct Try {
        RefForm form;
        int needed;
    };
    const Try tries[] = {{RefForm::POSITION_TEXCOORD_NORMAL, 3},
                         {RefForm::POSITION_TEXCOORD, 2},
                         {RefForm::POSITION, 1}};
    if (token.find("//") != std::string::npos) {
        form = RefForm::POSITION_NORMAL;
        corner = Corner();
        Cursor cursor(token);
        read_reference(cursor, form, corner);
        return true;
    }
    for (const Try& t : tries) {
        corner = Corner();
        Cursor cursor(token);
        if (read_reference(cursor, t.form, corner) == t.needed) {
            form = t.form;
            return true;
        }
    }
    return false;
}

void set_corner(OBJ_Triangle& triangle, int k, const Corner& corner)
{
    triangle.position[k] = corner.position;
    triangle.texcoord[k] = corner.texcoord;
    triangle.normal[k] = corner.normal;
}

Corner corner_of(const OBJ_Triangle& triangle, int k)
{
    Corner corner;
    corner.position = triangle.position[k];
    corner.texcoord = triangle.texcoord[k];
    corner.normal = triangle.normal[k];
    return corner;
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

// `_readString`: leading blanks (not tabs) skipped, then up to a line break or 127 characters.
std::string read_string(const std::string& source)
{
    size_t i = 0;
    while (i < source.size() && source[i] == ' ')
        ++i;
    std::string text;
    while (i < source.size() && source[i] != '\n' && source[i] != '\r' && source[i] != '\0' &&
           text.size() < OBJ_NAME_CHARS)
        text += source[i++];
    return text;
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

std::unique_ptr<OBJ_Model> Loader3D_OBJ_Reader::read_obj_file(const char* path)
{
    if (!path)
        return nullptr;
    FILE* file = std::fopen(path, "r");
    if (!file)
        return nullptr;
    std::string text;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        text.append(chunk, got);
    // A folder opens but cannot be read: it is no model, as a missing file is none.
    const bool unreadable = std::ferror(file) != 0;
    std::fclose(file);
    if (unreadable)
        return nullptr;

    auto model = std::make_unique<OBJ_Model>();
    read_obj_text(model.get(), text);
    return model;
}

void Loader3D_OBJ_Reader::read_obj_text(OBJ_Model* model, const std::string& text)
{
    if (!model)
        return;
    Cursor cursor(text);
    OBJ_Group* group = nullptr;
    OBJ_Material* material = add_material(model, DEFAULT_MATERIAL);
    int group_counter = 0;
    std::string token;

    while (cursor.token(token)) {
        const char first = token[0];
        if (first == '#') {
            cursor.skip_line();
        } else if (first == 'v') {
            // "v" followed by another letter is no statement: its numbers come next as tokens.
            if (token.size() == 1) {
                OBJ_VertexPosition position;
                cursor.read_float(position.x);
                cursor.read_float(position.y);
                cursor.read_float(position.z);
                model->positions.push_back(position);
                ++model->num_positions;
            } else if (token[1] == 'n') {
                OBJ_VertexNormal normal;
                cursor.read_float(normal.x);
                cursor.read_float(normal.y);
                cursor.read_float(normal.z);
                model->normals.push_back(normal);
                ++model->num_normals;
            } else if (token[1] == 't') {
                OBJ_VertexTexCoord texcoord;
                cursor.read_float(texcoord.u);
                cursor.read_float(texcoord.v);
                model->texcoords.push_back(texcoord);
                ++model->num_texcoords;
            }
        } else if (first == 'm') {
            const std::string rest = cursor.rest_of_line();
            char name[TOKEN_CHARS + 1];
            if (std::sscanf(rest.c_str(), "%511s", name) == 1)
                read_material_file(model, name);
        } else if (first == 'g') {
            std::string name = read_string(cursor.rest_of_line());
            if (name.empty())
                name = "obj_group_" + std::to_string(group_counter);
            group = add_group(model, name.c_str());
            ++group_counter;
        } else if (first == 'u') {
            // Only "usemtl" acts; any other "u" word leaves the rest of its line to be read
            // as tokens.
            if (token.compare(0, 6, "usemtl") == 0) {
                const std::string name = read_string(cursor.rest_of_line());
                if (!name.empty()) {
                    const std::string group_name =
                        "obj_group_" + name + "_" + std::to_string(group_counter);
                    group = add_group(model, group_name.c_str());
                    ++group_counter;
                    material = add_material(model, name.c_str());
                    group->materials.push_back(material);
                }
            }
        } else if (first == 'f') {
            std::string reference;
            cursor.token(reference);
            ++material->face_count;
            ++model->num_faces;
            if (!group)
                group = add_group(model, DEFAULT_GROUP);

            RefForm form;
            Corner first_corner;
            if (!first_reference(reference, form, first_corner))
                continue;
            OBJ_Triangle triangle;
            set_corner(triangle, 0, first_corner);
            for (int k = 1; k < 3; ++k) {
                Corner corner;
                read_reference(cursor, form, corner);
                set_corner(triangle, k, corner);
            }
            group->triangles.push_back(triangle);
            ++model->num_triangles;

            // Further references make a fan around the first corner. The face ends at the
            // first text that is not a number, whatever line it is on.
            Corner corner;
            while (read_reference(cursor, form, corner) >= 1) {
                OBJ_Triangle fan;
                set_corner(fan, 0, first_corner);
                set_corner(fan, 1, corner_of(group->triangles.back(), 2));
                set_corner(fan, 2, corner);
                group->triangles.push_back(fan);
                ++model->num_triangles;
                corner = Corner();
            }
        } else {
            cursor.skip_line();
        }
    }
}

// ---- MTL files ----

void Loader3D_OBJ_Reader::read_material_file(OBJ_Model* model, const char* file_name)
{
    if (!model || !file_name)
        return;
    const std::string path = loader_3d_model_path(model_dir_.c_str(), file_name);
    FILE* file = std::fopen(path.c_str(), "rt");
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
