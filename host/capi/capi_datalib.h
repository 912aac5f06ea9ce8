// Data libraries: shared libraries that carry a demo's resources compiled in (image files,
// meshes) and hand them out by resource name, so that a demo ships one file instead of loose
// ones. The script functions that build textures and meshes from them read through this class.
//
// A data library is native code: opening one runs its initialisers inside the program, as a
// plug-in's do. Scripts name the library, so a scene runs whatever library it names.
//
// Each entry point is an `extern "C"` function of the library taking the resource name:
//   unsigned long qoz_datalib_get_size(const char*)          the resource's byte count
//   unsigned char* qoz_datalib_get_data(const char*)         its bytes
//   unsigned long qoz_datalib_get_num_vertices(const char*)  a mesh's vertex count
//   unsigned long qoz_datalib_get_num_faces(const char*)     a mesh's triangle count
//   const void* qoz_datalib_get_vertices(const char*)        its DatalibVertex records
//   const void* qoz_datalib_get_faces(const char*)           its DatalibFace records
// answering 0 or null for a resource the library does not have. The library keeps what it
// hands out; the host reads it while the library is open and keeps no pointer into it.
#pragma once

#include <cstdint>
#include <string>

namespace qoz {
namespace capi {

// One vertex of a library's mesh, 32 bytes.
struct DatalibVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

// One triangle of a library's mesh, 32 bytes: each index sits in an 8-byte slot of which the
// low 32 bits count; the last slot is not read.
struct DatalibFace {
    uint64_t index[3];
    uint64_t unused;
};

static_assert(sizeof(DatalibVertex) == 32, "a library's vertex record is 32 bytes");
static_assert(sizeof(DatalibFace) == 32, "a library's face record is 32 bytes");

// One data library, open from construction to destruction: what it hands out stays valid that
// long. A library that cannot be opened, or that lacks an entry point, answers every call to
// that entry point as for a resource it does not have. Nothing is logged: a missing resource
// is the caller's to report.
class DataLibrary {
public:
    // The library's file is the file name itself when `absolute_path` is set, else the scene
    // directory followed directly by the file name.
    DataLibrary(const char* filename, bool absolute_path);
    ~DataLibrary();
    DataLibrary(const DataLibrary&) = delete;
    DataLibrary& operator=(const DataLibrary&) = delete;

    unsigned long get_size(const char* resource);
    unsigned char* get_data(const char* resource);
    unsigned long get_num_vertices(const char* resource);
    unsigned long get_num_faces(const char* resource);
    const DatalibVertex* get_vertices(const char* resource);
    const DatalibFace* get_faces(const char* resource);

    // A text resource (a font description, a script), asked as size then bytes and read up to
    // its first zero but never past its size, so a text that lacks its final zero ends with
    // its last byte. False, with `text` untouched, when either answer is 0.
    bool get_text(const char* resource, std::string& text);

    // The file that was opened, or tried.
    const std::string& get_path() const { return path_; }

private:
    template <class Result>
    Result call(const char* entry_point, const char* resource);

    std::string path_;
    void* handle_ = nullptr;
};

}  // namespace capi
}  // namespace qoz
