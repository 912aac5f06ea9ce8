// Opening a data library and calling its entry points by name.
#include "host/capi/capi_datalib.h"

#include <dlfcn.h>

#include <cstring>

#include "core/base/regular_file.h"
#include "core/base/unread_file_log.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"

namespace qoz {
namespace capi {

namespace {

const char* const ENTRY_POINT_PREFIX = "qoz_datalib_";

std::string library_path(const char* filename, bool absolute_path)
{
    std::string path;
    if (!absolute_path)
        if (Core3D* the_core = core())
            path = the_core->get_scenegraph_directory();
    path += filename ? filename : "";
    // A name without a slash would send the loader through the system's library folders: a
    // data library is always a file, here one in the working directory.
    if (path.find('/') == std::string::npos)
        path = "./" + path;
    return path;
}

}  // namespace

DataLibrary::DataLibrary(const char* filename, bool absolute_path)
    : path_(library_path(filename, absolute_path))
{
    if (!filename || !*filename)
        return;
    // The loader opens the name itself, and would wait on a named pipe: it gets only a name
    // that is a regular file.
    const char* refusal = nullptr;
    if (!vyk::utils::is_regular_file(path_.c_str(), &refusal)) {
        vyk::utils::log_unread_file("Data library", path_.c_str(), refusal);
        return;
    }
    // RTLD_LOCAL: the entry points of one library never answer for another opened later.
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
}

DataLibrary::~DataLibrary()
{
    if (handle_)
        dlclose(handle_);
}

template <class Result>
Result DataLibrary::call(const char* entry_point, const char* resource)
{
    if (!handle_ || !resource)
        return Result();
    const std::string symbol = std::string(ENTRY_POINT_PREFIX) + entry_point;
    void* found = dlsym(handle_, symbol.c_str());
    if (!found)
        return Result();
    return reinterpret_cast<Result (*)(const char*)>(found)(resource);
}

unsigned long DataLibrary::get_size(const char* resource)
{
    return call<unsigned long>("get_size", resource);
}

unsigned char* DataLibrary::get_data(const char* resource)
{
    return call<unsigned char*>("get_data", resource);
}

unsigned long DataLibrary::get_num_vertices(const char* resource)
{
    return call<unsigned long>("get_num_vertices", resource);
}

unsigned long DataLibrary::get_num_faces(const char* resource)
{
    return call<unsigned long>("get_num_faces", resource);
}

const DatalibVertex* DataLibrary::get_vertices(const char* resource)
{
    return static_cast<const DatalibVertex*>(call<const void*>("get_vertices", resource));
}

const DatalibFace* DataLibrary::get_faces(const char* resource)
{
    return static_cast<const DatalibFace*>(call<const void*>("get_faces", resource));
}

bool DataLibrary::get_text(const char* resource, std::string& text)
{
    const unsigned long size = get_size(resource);
    const unsigned char* data = get_data(resource);
    if (!size || !data)
        return false;
    const char* characters = reinterpret_cast<const char*>(data);
    text.assign(characters, strnlen(characters, size));
    return true;
}

}  // namespace capi
}  // namespace qoz
