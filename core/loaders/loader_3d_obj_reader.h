// The reader that fills the OBJ records (obj_records.h) from an OBJ file and the MTL files it
// names, along either of the two reading paths.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/loaders/obj_records.h"

namespace vyk {

// Reads one OBJ file, and every MTL file it names, into a model record. Names of files are
// opened as the model folder followed directly by the name.
class Loader3D_OBJ_Reader {
public:
    explicit Loader3D_OBJ_Reader(const char* model_dir);

    // The one-pass path. Null for a null path or a file that cannot be opened; nothing is
    // logged.
    std::unique_ptr<OBJ_Model> read_obj_file(const char* path);
    // Reads OBJ text already in memory.
    void read_obj_text(OBJ_Model* model, const std::string& text);

    // The two-pass path: null as above, and when the counted records cannot be allocated
    // (logged).
    std::unique_ptr<OBJ_Model> read_obj_file_two_pass(const char* path);
    // Counts records, makes the groups and materials and reads the MTL files.
    void read_obj_text_first_pass(OBJ_Model* model, const std::string& text);
    // Makes the flat arrays for the counts; false, logged, when memory runs out.
    bool allocate_model_memory(OBJ_Model* model);
    // Reads the same text again into the arrays; nothing without them.
    void read_obj_text_second_pass(OBJ_Model* model, const std::string& text);
    // A negative face index becomes its absolute value.
    static int32_t filter_face_index(int32_t index);
    // A file that cannot be opened is skipped without a message.
    void read_material_file(OBJ_Model* model, const char* file_name);

    // The group or material whose name equals the given one in its first 127 characters.
    static OBJ_Group* get_group(OBJ_Model* model, const char* name);
    static OBJ_Group* add_group(OBJ_Model* model, const char* name);
    static OBJ_Material* get_material(OBJ_Model* model, const char* name);
    // A new material takes the starting values of a material that no MTL file defined.
    static OBJ_Material* add_material(OBJ_Model* model, const char* name);
    // The first material after the default one; the default when it is alone; null when none.
    static OBJ_Material* get_first_material(OBJ_Model* model);
    static OBJ_Material* get_group_first_material(OBJ_Group* group);

    // The name that follows "newmtl" and one separating character, up to the line's end or
    // 127 characters; empty when the keyword ends the line.
    static std::string read_material_name(const char* line);
    // The same after "map_Kd", up to 255 characters, into texture slot 0 to 3.
    static void read_material_diffuse_map(const char* line, OBJ_Material* material, int slot);
    // "<word> r g b": the values read replace red, green and blue, alpha becomes 1. Each answers
    // the number of fields read, the word included.
    static int read_material_diffuse(const char* line, OBJ_Material* material);
    static int read_material_ambient(const char* line, OBJ_Material* material);
    static int read_material_specular(const char* line, OBJ_Material* material);
    static int read_material_specular_exp(const char* line, OBJ_Material* material);
    static int read_material_opacity(const char* line, OBJ_Material* material);
    // The illumination number, 1 when the line has none.
    static int read_material_illum(const char* line);

private:
    // The whole file; false when it cannot be opened or read.
    static bool read_text_file(const char* path, std::string& text);

    std::string model_dir_;
};

}  // namespace vyk
