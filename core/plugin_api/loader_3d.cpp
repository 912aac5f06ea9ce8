/*
 * Keeps a loader's name, description and two folders as strings in a private structure that lives
 * as long as the loader. The setters share one copying helper, and the getters return pointers
 * into the strings, which stay valid only until that field is set again or the loader is
 * destroyed.
 */
#include "core/plugin_api/loader_3d.h"

#include <string>

namespace vyk {

struct Loader3D::Data {
    std::string loader_name;
    std::string loader_description;
    std::string model_dir;
    std::string resource_dir;
};

namespace {

void copy_text(std::string& field, const char* text)
{
    // Assigning a null pointer to std::string is undefined behaviour, hence the test.
    if (text)
        field = text;
}

}  // namespace

Loader3D::Loader3D() : d(new Data) {}

Loader3D::~Loader3D() { delete d; }

void Loader3D::set_resource_dir(const char* dir) { copy_text(d->resource_dir, dir); }
const char* Loader3D::get_resource_dir() const { return d->resource_dir.c_str(); }
void Loader3D::set_model_dir(const char* dir) { copy_text(d->model_dir, dir); }
const char* Loader3D::get_model_dir() const { return d->model_dir.c_str(); }
void Loader3D::set_loader_name(const char* name) { copy_text(d->loader_name, name); }
const char* Loader3D::get_loader_name() const { return d->loader_name.c_str(); }
void Loader3D::set_loader_description(const char* description)
{
    copy_text(d->loader_description, description);
}
const char* Loader3D::get_loader_description() const { return d->loader_description.c_str(); }

}  // namespace vyk
